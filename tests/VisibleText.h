#pragma once
// The reference text of a PDF as the program shows it by default.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace vl::test {

// Which annotations an export writes the text of.
enum class TAnnotationText { All, FieldsOnly, None };

// The arguments of the copying script for the annotations whose text the export leaves out.
inline std::vector<std::string> VisibleCopyArgs(std::vector<std::string> AArgs, TAnnotationText AAnnotations) {
  AArgs.insert(AArgs.begin(), {"/usr/bin/python3", SourceDir() + "/tests/app/visible_copy.py"});
  if (AAnnotations == TAnnotationText::None) AArgs.push_back("--without-annotations");
  if (AAnnotations == TAnnotationText::FieldsOnly) AArgs.push_back("--only-field-annotations");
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

}  // namespace vl::test
