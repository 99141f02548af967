// Every corpus file that opens is saved four ways: in full, with object streams, with compressed
// streams and as an incremental update. qpdf must accept each file, and the system's reader and
// pdftotext must find the source's pages, boxes, rotation, content and text in it.
#include <gtest/gtest.h>

#include <cstdio>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>

#include "TestSupport.h"
#include "pdf/core/PDF.DictInfo.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.SaveContext.h"
#include "platform/KV_Classes.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// The splitting of the files, the summing of the figures and the test instances must all use this
// same number, or files would be left out of the totals.
constexpr int kSaveShards = 16;

// What is compared of a page before and after saving. ContentRead tells content that could not be
// read from content that is empty.
struct TRtSavedPage {
  TBounds Media, Crop;
  int32_t Rotate = 0;
  std::string Content;
  bool ContentRead = false;
};

struct TRtVariant {
  const char* Name;
  TPdfSaveOptions Options;
  bool Incremental;
};

// The test addresses these by index and sizes its counters for four, so a new entry needs those
// bounds changed too. The name "object streams" is also compared in RtCheckVariant to choose an
// extra check.
const TRtVariant kRtVariants[] = {
    {"full", {}, false},
    {"object streams", {TPdfSaveOption::soCompressObjectStreams, TPdfSaveOption::soCompressXRef}, false},
    {"compressed streams", {TPdfSaveOption::soCompressStreams}, false},
    {"incremental", {TPdfSaveOption::soIncrementalUpdate}, true},
};

bool RtSameBox(const TBounds& a, const TBounds& b) {
  return std::abs(a.Left - b.Left) < 0.01 && std::abs(a.Top - b.Top) < 0.01 && std::abs(a.Right - b.Right) < 0.01 &&
         std::abs(a.Bottom - b.Bottom) < 0.01;
}

std::vector<TRtSavedPage> RtReadPages(TPdfDocument& document) {
  std::vector<TRtSavedPage> pages;
  for (int32_t i = 0; i < document.GetPageCount(); ++i) {
    TPdfObjPageAttributes* page = document.GetPages()->GetPageAttributes(i);
    TRtSavedPage saved;
    page->GetMediaBox(saved.Media);
    page->GetCropBox(saved.Crop);
    saved.Rotate = page->getPageRotate();
    // Only a failure to read content is tolerated per page. An exception from the boxes or the
    // rotation leaves the function and is handled by the caller.
    try {
      saved.Content = page->GetContentStream()->Data();
      saved.ContentRead = true;
    } catch (const std::exception&) {
      saved.ContentRead = false;
    }
    page->Close();
    pages.push_back(std::move(saved));
  }
  return pages;
}

// pdftotext's text of each page (form feeds end the pages); none when pdftotext cannot read the file.
std::optional<std::vector<std::string>> RtPopplerPages(const fs::path& file, bool source = false) {
  const std::vector<std::string> args = {"pdftotext", "-q", file.string(), "-"};
  const test::TProgramResult result = source ? test::RunReferenceTool(args, file) : test::RunProgram(args);
  if (result.ExitCode != 0) return std::nullopt;
  const std::string& text = result.Output;
  std::vector<std::string> pages;
  std::string page;
  // A page is added only at its form feed, so "a\fb\f" gives two pages, and text after the last
  // form feed is dropped.
  for (char c : text) {
    if (c == '\f') {
      pages.push_back(page);
      page.clear();
    } else {
      page += c;
    }
  }
  return pages;
}

// qpdf's warning and error lines, without the file's name, which they quote.
std::set<std::string> RtQpdfLines(const test::TProgramResult& check, const fs::path& file) {
  std::set<std::string> found;
  std::istringstream lines(check.Output);
  for (std::string line; std::getline(lines, line);) {
    // "rror" matches both "Error" and "error".
    if (line.find("WARNING") == std::string::npos && line.find("rror") == std::string::npos) continue;
    // The success message contains "errors" and would otherwise pass the filter above.
    if (line.find("No syntax or stream encoding errors") != std::string::npos) continue;
    // Source and saved file have different paths, so lines can only be compared once each
    // occurrence of the path is removed.
    for (size_t at; (at = line.find(file.string())) != std::string::npos;) line.erase(at, file.string().size());
    found.insert(line);
  }
  return found;
}

// What qpdf finds wrong in the saved file beyond what it finds in the source already: an update keeps
// the source's bytes, and with them their faults.
std::string RtQpdfProblems(const fs::path& file, const std::set<std::string>& ASourceLines) {
  const test::TProgramResult check = test::RunProgram({"qpdf", "--check", file.string()}, true);
  if (check.ExitCode == 0 && check.Output.find("WARNING") == std::string::npos) return {};
  std::string problems;
  bool fresh = false;
  for (const std::string& line : RtQpdfLines(check, file)) {
    if (ASourceLines.count(line)) continue;
    fresh = true;
    // The length is tested before adding, so the report stops growing soon after 300 characters,
    // while the loop still runs through the rest.
    if (problems.size() < 300) problems += " " + line;
  }
  // Complaints that were all known from the source are accepted. With no source lines to excuse
  // it, a failing check is always reported, by its exit code if no line was recognised, as in "
  // qpdf: exit 2".
  if (!fresh && !ASourceLines.empty()) return {};
  return " qpdf:" + (problems.empty() ? " exit " + std::to_string(check.ExitCode) : problems);
}

// Takes the last startxref, the one in force after earlier updates. The 9 skips the keyword and
// atoll the white space after it, so "startxref\n1234" gives 1234; -1 means there is none.
int64_t RtSourceStartXRef(const std::string& bytes) {
  const size_t at = bytes.rfind("startxref");
  return at == std::string::npos ? -1 : std::atoll(bytes.c_str() + at + 9);
}

// What differs between the source and the saved file; empty when the round trip holds.
std::string RtCheckVariant(const fs::path& source, const std::string& sourceBytes, const TRtVariant& variant,
                         const std::vector<TRtSavedPage>& expected,
                         const std::optional<std::vector<std::string>>& expectedText,
                         const std::set<std::string>& sourceQpdfLines, const fs::path& target) {
  // The source is opened anew for each variant, so the title and rotation set for the update do
  // not reach another variant.
  TPdfDocument document;
  if (!document.OpenDocument(UTF8ToString(source.string()), true)) return " source reopen failed";
  // The save writes in full where the cross-reference is wrong, as for repaired files.
  const bool incremental = variant.Incremental && !document.GetIsRepaired() && !document.GetIsEncrypted() &&
                           document.GetPdfObjectManager()->CrossReferenceIsSound();
  // These edits are made even when the save falls back to a full one. Later checks of title and
  // rotation therefore go by variant.Incremental, those of the file's bytes by the local
  // incremental.
  if (variant.Incremental) {
    document.GetDocumentInfo()->SetTitle(u"Prüfbericht");
    document.GetDocumentInfo()->SetModified(true);
    if (document.GetPageCount() > 0) document.GetPages()->Rotate(0, document.GetPages()->GetPageAttributes(0)->getPageRotate() + 90);
  }
  {
    // The block ends the stream's life before qpdf and the readers below open the target.
    TFileStream out(UTF8ToString(target.string()), TFileMode::fmCreate);
    TPdfSaveContext context;
    if (!document.SaveToStream(&out, &context, variant.Options)) return " save answered false";
  }
  // A full save writes the file anew, so it gets an empty set and none of the source's faults are
  // excused.
  std::string diff = RtQpdfProblems(target, incremental ? sourceQpdfLines : std::set<std::string>{});
  const std::string saved = [&] {
    std::ifstream in(target, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  // An update must leave the source's bytes untouched at the front. The search for /Prev starts
  // behind them, so that an entry from an earlier update of the source is not taken for the new
  // one.
  if (incremental) {
    if (saved.compare(0, sourceBytes.size(), sourceBytes) != 0) diff += " source is no prefix";
    if (saved.find("/Prev " + std::to_string(RtSourceStartXRef(sourceBytes)), sourceBytes.size()) == std::string::npos)
      diff += " /Prev is not the source's startxref";
  }
  if (std::string(variant.Name) == "object streams" &&
      test::RunProgram({"qpdf", "--show-xref", target.string()}).Output.find("compressed;") == std::string::npos &&
      expected.size() > 0)
    diff += " no compressed entries";
  TPdfDocument reread;
  if (!reread.OpenDocument(UTF8ToString(target.string()), true)) return diff + " reopen failed";
  if (reread.GetIsRepaired()) diff += " repaired on reopen";
  const std::vector<TRtSavedPage> pages = RtReadPages(reread);
  // The comparison below pairs pages by index, so a different count ends the check here.
  if (pages.size() != expected.size()) return diff + " pages " + std::to_string(pages.size());
  for (size_t i = 0; i < pages.size(); ++i) {
    // Only page 1 of the update was turned by 90, and the sum wraps: 270 + 90 is expected as 0.
    const int32_t rotate = (expected[i].Rotate + (variant.Incremental && i == 0 ? 90 : 0)) % 360;
    if (!RtSameBox(pages[i].Media, expected[i].Media) || !RtSameBox(pages[i].Crop, expected[i].Crop))
      diff += " boxes of page " + std::to_string(i + 1);
    if (pages[i].Rotate != rotate) diff += " rotation of page " + std::to_string(i + 1);
    if (expected[i].ContentRead && pages[i].Content != expected[i].Content)
      diff += " content of page " + std::to_string(i + 1);
  }
  // Where pdftotext cannot read the source, there is no text to compare with.
  if (expectedText) {
    // If pdftotext fails on the saved file, the empty list shows up as a difference in the page
    // count below.
    const std::vector<std::string> text = RtPopplerPages(target).value_or(std::vector<std::string>{});
    // The update's first page was rotated, so its text is not compared; it still counts in the
    // number of pages.
    for (size_t i = variant.Incremental ? 1 : 0; i < expectedText->size() && i < text.size(); ++i)
      if (text[i] != (*expectedText)[i]) diff += " text of page " + std::to_string(i + 1);
    if (text.size() != expectedText->size()) diff += " text pages " + std::to_string(text.size());
  }
  // pdfinfo checks the update only where it can read the source.
  if (variant.Incremental &&
      test::RunReferenceTool({"pdfinfo", "-f", "1", "-l", "1", source.string()}, source).ExitCode == 0) {
    const std::string info = test::RunProgram({"pdfinfo", "-f", "1", "-l", "1", target.string()}).Output;
    if (info.find("Prüfbericht") == std::string::npos) diff += " title";
    // The search text is 14 characters long, so atoi starts right behind the colon and skips the
    // padding.
    const size_t rot = info.find("Page    1 rot:");
    if (!expected.empty() && (rot == std::string::npos ||
                              std::atoi(info.c_str() + rot + 14) != (expected[0].Rotate + 90) % 360))
      diff += " pdfinfo rotation of page 1";
  }
  return diff;
}

class SaveCorpus : public testing::TestWithParam<int> {};

TEST_P(SaveCorpus, corpus_saved_files_round_trip) {
  const test::TTimedOutFiles left_out;
  VL_SKIP_WITHOUT_CORPUS();
  const fs::path scratch = test::ScratchDir("save-corpus-" + std::to_string(GetParam()));
  // Per variant and for clean and repaired sources: files passed, files tried.
  int passed[4][2] = {}, sources[4][2] = {};
  std::vector<std::string> failures;
  for (const fs::path& file : test::CorpusShard(GetParam(), kSaveShards)) {
    TPdfDocument document;
    // Sources that do not open, or whose pages cannot be read, are not counted as tried.
    if (!document.OpenDocument(UTF8ToString(file.string()), true)) continue;
    std::vector<TRtSavedPage> pages;
    try {
      pages = RtReadPages(document);
    } catch (const std::exception&) {
      continue;
    }
    document.CloseDocument();
    const test::TProgramResult check = test::RunReferenceTool({"qpdf", "--check", file.string()}, file, true);
    // This is an index into the counters: 0 for a source that qpdf passes without warnings, 1 for
    // the others.
    const int clean = check.ExitCode == 0 && check.Output.find("WARNING") == std::string::npos ? 0 : 1;
    const std::set<std::string> sourceLines = RtQpdfLines(check, file);
    const std::optional<std::vector<std::string>> text = RtPopplerPages(file, true);
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    for (int v = 0; v < 4; ++v) {
      ++sources[v][clean];
      std::string diff;
      // An exception counts as a failure of this one variant, and the remaining variants and files
      // still run.
      try {
        diff = RtCheckVariant(file, bytes, kRtVariants[v], pages, text, sourceLines,
                              scratch / ("saved-" + std::to_string(v) + ".pdf"));
      } catch (const std::exception& error) {
        diff = std::string(" raised ") + error.what();
      }
      if (diff.empty())
        ++passed[v][clean];
      else
        failures.push_back(std::string(kRtVariants[v].Name) + " " + file.filename().string() + ":" + diff);
    }
  }
  for (const std::string& failure : failures) std::cout << "  " << failure << "\n";
  // Four figures per variant in a fixed order: passed and tried for clean sources, then for the
  // rest. The reading below relies on it: variant 2 starts at index 8, with its other sources at
  // 10 and 11.
  std::vector<int64_t> figures;
  for (int v = 0; v < 4; ++v)
    for (int c = 0; c < 2; ++c) figures.insert(figures.end(), {passed[v][c], sources[v][c]});
  const auto total = test::SummedShardFigures("save-corpus", GetParam(), kSaveShards, figures);
  std::printf("%s\n", left_out.Line().c_str());
  // The limits apply to the sum over the shards, so a run that gets no total ends without judging
  // them.
  if (!total) return;
  const std::vector<int64_t>& t = *total;
  for (int v = 0; v < 4; ++v) {
    const int64_t* f = &t[static_cast<size_t>(v) * 4];
    std::cout << kRtVariants[v].Name << ": " << f[0] + f[2] << " of " << f[1] + f[3] << " files round-trip (" << f[0]
              << " of " << f[1] << " clean sources)\n";
    // Every source that qpdf passes cleanly, and nine in ten of the rest.
    EXPECT_EQ(f[0], f[1]) << kRtVariants[v].Name;
    // With 25 such sources the limit is 22.5, so 23 must pass; with none it holds trivially.
    EXPECT_GE(f[2], 0.90 * static_cast<double>(f[3])) << kRtVariants[v].Name;
  }
}

// Range leaves out its end, so the shards are 0 to 15.
INSTANTIATE_TEST_SUITE_P(Shards, SaveCorpus, testing::Range(0, kSaveShards));

}  // namespace
}  // namespace vl
