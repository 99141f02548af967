#pragma once
// The reference text of a PDF as the program shows it by default.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "export/pipeline/WordCompare.h"

namespace vl::test {

// Which annotations an export writes the text of.
enum class TAnnotationText { All, FieldsOnly, FreeTextOnly, None };

// The arguments of the copying script for the annotations whose text the export leaves out.
inline std::vector<std::string> VisibleCopyArgs(std::vector<std::string> AArgs, TAnnotationText AAnnotations) {
  AArgs.insert(AArgs.begin(), {"/usr/bin/python3", SourceDir() + "/tests/app/visible_copy.py"});
  if (AAnnotations == TAnnotationText::None) AArgs.push_back("--without-annotations");
  if (AAnnotations == TAnnotationText::FieldsOnly) AArgs.push_back("--only-field-annotations");
  if (AAnnotations == TAnnotationText::FreeTextOnly) AArgs.push_back("--only-free-text-annotations");
  return AArgs;
}

// Runs the copying script into the scratch folder: the copy, or the file itself where nothing was left out.
inline std::filesystem::path CopiedBy(std::vector<std::string> AArgs, const std::filesystem::path& AFile,
                                      const std::filesystem::path& ACopy) {
  std::filesystem::remove(ACopy);
  const bool changed = RunProgram(AArgs, true).Output.find("saved") != std::string::npos && std::filesystem::exists(ACopy);
  return changed ? ACopy : AFile;
}

// The file as a reader shows what the program writes of it, for a reference tool to read: a copy
// without the text drawn in render mode 7 (and in mode 3 unless the export writes invisible text),
// without fully transparent annotations and without those whose text the export leaves out, which
// pdftotext and mutool read; the file itself where there is nothing to leave out.
inline std::filesystem::path VisibleCopy(const std::filesystem::path& AFile, const std::filesystem::path& AScratch,
                                         bool AInvisibleTextExported, TAnnotationText AAnnotations) {
  const std::filesystem::path copy = AScratch / "visible.pdf";
  std::vector<std::string> args = {AFile.string(), copy.string()};
  if (AInvisibleTextExported) args.push_back("--keep-mode-3");
  return CopiedBy(VisibleCopyArgs(args, AAnnotations), AFile, copy);
}

// The file without the annotations whose text the export leaves out, its text kept as it stands; the file
// itself where it has none, or where the copy, which pikepdf writes anew, holds other pages than qpdf finds
// in the file. Whether it has any is asked once per file, the answer kept with the reference answers, so
// that a walk over every file copies only those that have.
inline std::filesystem::path WithoutLeftOutAnnotations(const std::filesystem::path& AFile,
                                                       const std::filesystem::path& AScratch,
                                                       TAnnotationText AAnnotations) {
  // The script's text goes with the question, so that a changed script is asked afresh.
  std::vector<std::string> args = VisibleCopyArgs({AFile.string(), "--probe"}, AAnnotations);
  std::ifstream script(args[1], std::ios::binary);
  args[1] = std::string(std::istreambuf_iterator<char>(script), {});
  args.insert(args.begin() + 1, "-c");
  const TProgramResult probe = RunReferenceTool(args, AFile);
  if (probe.Output.find("annotations") == std::string::npos) return AFile;
  const std::filesystem::path copy = AScratch / "without-annotations.pdf";
  const std::filesystem::path read =
      CopiedBy(VisibleCopyArgs({AFile.string(), copy.string(), "--annotations-only"}, AAnnotations), AFile, copy);
  return read == AFile || QpdfPageCount(read) == QpdfPageCount(AFile) ? read : AFile;
}

// pdftotext's text of the visible copy inside its crop box; of the walk's pages when asked.
inline TProgramResult VisibleTextReference(const std::filesystem::path& AFile, const std::filesystem::path& AScratch,
                                           bool AInvisibleTextExported, bool AWalkPages = false,
                                           TAnnotationText AAnnotations = TAnnotationText::All) {
  const std::filesystem::path read = VisibleCopy(AFile, AScratch, AInvisibleTextExported, AAnnotations);
  const std::vector<std::string> pdftotext = {"pdftotext", "-cropbox", "-enc", "UTF-8", read.string(), "-"};
  return RunReferenceTool(AWalkPages ? WithWalkPages(pdftotext) : pdftotext, read);
}

// The permissions forbid copying the content: such a file converts only with its owner password.
inline bool ForbidsCopying(const std::filesystem::path& AFile) {
  const TProgramResult shown = RunReferenceTool({"qpdf", "--show-encryption", AFile.string()}, AFile);
  return shown.Output.find("extract for any purpose: not allowed") != std::string::npos;
}

// The words of an export held against pdftotext's text of the visible copy of the walk's pages and, where
// they disagree, against mutool's, which is asked only then: pdftotext runs TeX formulas, sub- and
// superscripts into their words where the page parts them. A file that mutool decides is counted apart.
class TCheckedReference {
 public:
  TCheckedReference(std::filesystem::path AFile, std::filesystem::path AScratch, bool AInvisibleTextExported,
                    TAnnotationText AAnnotations)
      : file_(std::move(AFile)), scratch_(std::move(AScratch)), invisible_(AInvisibleTextExported),
        annotations_(AAnnotations),
        first_(VisibleTextReference(file_, scratch_, invisible_, true, annotations_)) {}

  const TProgramResult& First() const { return first_; }

  // Whether the words agree at F1 AThreshold with pdftotext's, or else with mutool's, which adds to ABySecond.
  bool Agrees(const std::vector<std::string>& AWords, double AThreshold, int64_t& ABySecond) {
    if (WordF1(AWords, ComparedTextWords(first_.Output)) >= AThreshold) return true;
    if (WordF1(AWords, SecondWords()) < AThreshold) return false;
    ++ABySecond;
    return true;
  }

 private:
  const std::vector<std::string>& SecondWords() {
    if (!second_) {
      const std::filesystem::path read = VisibleCopy(file_, scratch_, invisible_, annotations_);
      std::vector<std::string> mutool = {"mutool", "draw", "-q", "-F", "txt", "-o", "-", read.string()};
      if (!WalkPageRange().empty()) mutool.push_back(WalkPageRange());
      const TProgramResult text = RunReferenceTool(mutool, read);
      second_ = text.ExitCode == 0 ? ComparedTextWords(text.Output) : std::vector<std::string>{};
    }
    return *second_;
  }

  std::filesystem::path file_, scratch_;
  bool invisible_;
  TAnnotationText annotations_;
  TProgramResult first_;
  std::optional<std::vector<std::string>> second_;
};

}  // namespace vl::test
