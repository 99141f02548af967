#pragma once
// The reference text of a PDF as the program shows it by default.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "export/pipeline/WordCompare.h"
#include "graphic/StextCharReader.h"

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

// The compared words of pdftotext's -bbox words that repeat a word of the same text at its place on its
// page, its box covering most of the earlier's or lying within it: fake bold draws a label several times a
// hair apart, and the page shows it once. A word's pieces, as East Asian characters, take their share of
// its box by their place in it.
inline std::vector<std::string> OverdrawnCopies(const std::string& ABboxXhtml) {
  struct TBox {
    double Left, Top, Right, Bottom;
  };
  const auto covers = [](const TBox& a, const TBox& b) {
    const double w = std::min(a.Right, b.Right) - std::max(a.Left, b.Left);
    const double h = std::min(a.Bottom, b.Bottom) - std::max(a.Top, b.Top);
    const double smaller = std::min((a.Right - a.Left) * (a.Bottom - a.Top), (b.Right - b.Left) * (b.Bottom - b.Top));
    return w > 0 && h > 0 && w * h >= 0.7 * smaller;
  };
  std::vector<std::string> copies;
  for (const std::vector<TToolWord>& page : ReadPdftotextWords(ABboxXhtml)) {
    std::map<std::string, std::vector<TBox>> drawn;
    for (const TToolWord& word : page) {
      const double share = (word.XMax - word.XMin) / std::max<size_t>(word.Text.size(), 1);
      size_t at = 0;
      for (const std::string& piece : ComparedTextWords(StringToUTF8(word.Text))) {
        const UnicodeString text = UTF8ToString(piece);
        if (const size_t found = word.Text.find(text, at); found != UnicodeString::npos) at = found;
        const size_t end = std::min(at + text.size(), word.Text.size());
        const TBox box = {word.XMin + share * static_cast<double>(at), word.YMin,
                          word.XMin + share * static_cast<double>(std::max(end, at + 1)), word.YMax};
        at = end;
        std::vector<TBox>& same = drawn[piece];
        if (std::any_of(same.begin(), same.end(), [&](const TBox& b) { return covers(b, box); }))
          copies.push_back(piece);
        else
          same.push_back(box);
      }
    }
  }
  return copies;
}

// The words less the copies, as multisets.
inline std::vector<std::string> WithoutCopies(std::vector<std::string> AWords,
                                              const std::vector<std::string>& ACopies) {
  std::map<std::string, int> left;
  for (const std::string& copy : ACopies) ++left[copy];
  AWords.erase(std::remove_if(AWords.begin(), AWords.end(), [&](const std::string& w) { return left[w]-- > 0; }),
               AWords.end());
  return AWords;
}

// Which reference the words of an export agree with.
enum class TAgreement { None, First, Second, OneCopy, Rendered };

// How many files agree, and how many of them by each reference after the first.
struct TAgreeing {
  int64_t All = 0, BySecond = 0, ByOneCopy = 0, ByRendering = 0;

  bool Count(TAgreement AAgreement) {
    All += AAgreement != TAgreement::None;
    BySecond += AAgreement == TAgreement::Second;
    ByOneCopy += AAgreement == TAgreement::OneCopy;
    ByRendering += AAgreement == TAgreement::Rendered;
    return AAgreement != TAgreement::None;
  }
};

// The words of an export held against pdftotext's text of the visible copy of the walk's pages and, where
// they disagree, against mutool's, which is asked only then: pdftotext runs TeX formulas, sub- and
// superscripts into their words where the page parts them. Where both disagree, against pdftotext's words
// with each word drawn over itself counted once, as the page shows it: both readers keep copies of fake
// bold. Where that disagrees too, the page as rendered decides the words in dispute: both readers take
// the text a clip hides. A file that a later reference decides is counted apart.
class TCheckedReference {
 public:
  TCheckedReference(std::filesystem::path AFile, std::filesystem::path AScratch, bool AInvisibleTextExported,
                    TAnnotationText AAnnotations)
      : file_(std::move(AFile)), scratch_(std::move(AScratch)), invisible_(AInvisibleTextExported),
        annotations_(AAnnotations),
        first_(VisibleTextReference(file_, scratch_, invisible_, true, annotations_)) {}

  const TProgramResult& First() const { return first_; }

  // Which reference the words agree with at F1 AThreshold, if any.
  TAgreement Agreement(const std::vector<std::string>& AWords, double AThreshold) {
    const std::vector<std::string> first = ComparedTextWords(first_.Output);
    if (WordF1(AWords, first) >= AThreshold) return TAgreement::First;
    if (WordF1(AWords, SecondWords()) >= AThreshold) return TAgreement::Second;
    const std::vector<std::string> once = WithoutCopies(first, Copies());
    if (WordF1(AWords, once) >= AThreshold) return TAgreement::OneCopy;
    if (WordF1(AWords, WithoutCopies(once, UnseenWords(AWords, once))) >= AThreshold) return TAgreement::Rendered;
    return TAgreement::None;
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

  std::vector<std::string> Copies() const {
    const std::filesystem::path read = VisibleCopy(file_, scratch_, invisible_, annotations_);
    const TProgramResult boxes =
        RunReferenceTool(WithWalkPages({"pdftotext", "-bbox", "-cropbox", "-enc", "UTF-8", read.string(), "-"}), read);
    return boxes.ExitCode == 0 ? OverdrawnCopies(boxes.Output) : std::vector<std::string>{};
  }

  // The words of the reference beyond the export's count that the rendered pages holding them do not show,
  // read by tesseract from pdftoppm's rendering; none where the pages are more than a walk's share or
  // tesseract misses more than one in ten of the words the export and the reference share there.
  std::vector<std::string> UnseenWords(const std::vector<std::string>& AWords,
                                       const std::vector<std::string>& AReference) {
    std::map<std::string, int> exported, disputed;
    for (const std::string& w : AWords) ++exported[w];
    for (const std::string& w : AReference) ++disputed[w];
    for (auto& [word, count] : disputed) count = std::max(0, count - exported[word]);
    const std::vector<std::string> pages = SplitPages(first_.Output);
    std::map<std::string, int> shown, shared, unseen;
    int32_t read = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
      std::map<std::string, int> onPage;
      for (const std::string& w : ComparedTextWords(pages[p])) ++onPage[w];
      if (std::none_of(onPage.begin(), onPage.end(), [&](const auto& w) { return disputed[w.first] > 0; })) continue;
      if (++read > kWalkPagesPerFile) return {};
      const std::optional<std::vector<std::string>> ocr = RenderedWords(static_cast<int32_t>(p) + 1);
      if (!ocr) return {};
      std::map<std::string, int> seen;
      for (const std::string& w : *ocr) ++seen[w];
      for (const auto& [word, count] : onPage) {
        const int common = std::min(count, exported[word]);
        shared[word] += common;
        shown[word] += std::min(common, seen[word]);
        unseen[word] += std::max(0, count - seen[word]);
      }
    }
    int64_t sharedCount = 0, shownCount = 0;
    for (const auto& [word, count] : shared) sharedCount += count, shownCount += shown[word];
    if (sharedCount == 0 || shownCount * 10 < sharedCount * 9) return {};
    std::vector<std::string> words;
    for (const auto& [word, count] : disputed)
      for (int k = std::min(count, unseen[word]); k > 0; --k) words.push_back(word);
    return words;
  }

  // The words tesseract reads on the page of the visible copy as pdftoppm renders it at 200 dpi.
  std::optional<std::vector<std::string>> RenderedWords(int32_t APage) const {
    static const std::string script =
        "dir=$(mktemp -d) || exit 1\n"
        "trap 'rm -rf \"$dir\"' EXIT\n"
        "pdftoppm -r 200 -gray -f \"$1\" -l \"$1\" \"$2\" \"$dir/page\" || exit 1\n"
        "for page in \"$dir\"/page*; do tesseract \"$page\" - -l eng+deu 2>/dev/null || exit 1; done\n";
    const std::filesystem::path copy = VisibleCopy(file_, scratch_, invisible_, annotations_);
    const TProgramResult text =
        RunReferenceTool({"sh", "-c", script, "sh", std::to_string(APage), copy.string()}, copy);
    if (text.ExitCode != 0) return std::nullopt;
    return ComparedTextWords(text.Output);
  }

  std::filesystem::path file_, scratch_;
  bool invisible_;
  TAnnotationText annotations_;
  TProgramResult first_;
  std::optional<std::vector<std::string>> second_;
};

}  // namespace vl::test
