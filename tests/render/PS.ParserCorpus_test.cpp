// The parser against pikepdf on every page of the corpus, and the stability of the written form.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>

#include "TestSupport.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "render/PDF.ContentStream.h"
#include "render/PS.ObjectCommands.h"
#include "render/PS.Parser.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// Used to split the files, to create the test instances and to add up the figures. The three must
// agree, or files would be left out or the total would never be complete.
constexpr int ContentParserShards = 4;

// One line per page: the operator names, "PARSE-ERROR" when pikepdf cannot parse the page; a
// first line "OPEN-FAILED" when it cannot open the file.
constexpr const char* ReferenceScript = R"(
import sys, pikepdf
try:
    pdf = pikepdf.open(sys.argv[1])
except Exception:
    print("OPEN-FAILED")
    sys.exit(0)
for page in pdf.pages:
    try:
        print(" ".join(str(operator) for _, operator in pikepdf.parse_content_stream(page)))
    except pikepdf.PdfParsingError:
        print("PARSE-ERROR")
    except Exception:
        print("READ-ERROR")
)";

// Runs the script on one file and returns its output line by line, so index 0 is the first page.
// An empty result makes CompareFile pass over the file.
std::vector<std::string> ReferencePages(const fs::path& APdf) {
  const test::TProgramResult run = test::RunReferenceTool({"/usr/bin/python3", "-c", ReferenceScript, APdf.string()}, APdf);
  std::vector<std::string> lines;
  if (run.ExitCode != 0) return lines;  // a run that failed or ran out of time leaves the file out
  std::istringstream stream(run.Output);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The names are gathered once, on the first call. Kinds without an operator text are left out, and
// the loop takes psMarkedContentPointProps as the last kind, so a kind placed after it would not
// be found.
bool InOperatorTable(const std::string& AName) {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (int kind = 1; kind <= static_cast<int>(TPostScriptCommand::psMarkedContentPointProps); ++kind)
      if (*PsOperatorText(static_cast<TPostScriptCommand>(kind))) all.push_back(PsOperatorText(static_cast<TPostScriptCommand>(kind)));
    all.push_back("BI");
    return all;
  }();
  return std::find(names.begin(), names.end(), AName) != names.end();
}

// Reduces a reference line to the operators both sides can have: "q INLINE IMAGE foo Q" becomes q,
// INLINE IMAGE and Q. Unknown words are dropped because our parser makes no command for them.
std::vector<std::string> ReferenceOperators(const std::string& ALine) {
  std::vector<std::string> operators;
  std::istringstream words(ALine);
  for (std::string word; words >> word;) {
    if (word == "INLINE") {
      // The name of an inline image is two words, so splitting at blanks tears it apart; the
      // second half is read here and dropped.
      words >> word;  // "IMAGE"
      operators.push_back("INLINE IMAGE");
    } else if (InOperatorTable(word)) {
      operators.push_back(word);
    }
  }
  return operators;
}

// Names our commands the way ReferenceOperators does, so that the two lists can be compared item
// by item.
std::vector<std::string> OurOperators(const TPSObjectList& AList) {
  std::vector<std::string> operators;
  for (int32_t i = 0; i < AList.GetCount(); ++i) {
    const TPSObjectWrapper& command = *AList.GetItem(i);
    if (command.GetPostScriptType() == TPostScriptCommand::psImageData) {
      operators.push_back("INLINE IMAGE");
      continue;
    }
    // Our parser turns a comment into a command of this kind, for which the reference has no
    // operator. Only the tag PSComment is left out; a real DP still counts.
    if (command.GetPostScriptType() == TPostScriptCommand::psMarkedContentPointProps &&
        static_cast<const TPSMarkedContentPointProps&>(command).GetTagName() == "PSComment")
      continue;
    operators.push_back(PsOperatorText(command.GetPostScriptType()));
  }
  return operators;
}

std::string WrittenForm(TPostScriptParser& AParser) {
  TMemoryStream written;
  AParser.SaveToStream(written);
  return written.Data();
}

// The first line in which the two texts differ, from both.
std::string FirstDifferentLine(const std::string& A, const std::string& B) {
  // Comparing the read results as well as the lines catches a text that merely has more lines than
  // the other. Both ending together means no difference, and the result is empty.
  std::istringstream a(A), b(B);
  for (std::string lineA, lineB;;) {
    const bool moreA = static_cast<bool>(std::getline(a, lineA));
    const bool moreB = static_cast<bool>(std::getline(b, lineB));
    if (!moreA && !moreB) return {};
    if (lineA != lineB || moreA != moreB) return "\"" + lineA.substr(0, 80) + "\" / \"" + lineB.substr(0, 80) + "\"";
  }
}

// Agree is counted out of Compared and StableWrites out of Written. The two totals can differ,
// since a page our side could not read is compared but never written.
struct TCorpusTally {
  int Agree = 0, Compared = 0, Skipped = 0, StableWrites = 0, Written = 0;
  std::vector<std::string> Differences;
};

// The parsed list of every page, or nothing when the page cannot be read.
std::vector<const TPSObjectList*> OurPages(TPdfDocument& ADocument) {
  // The index in this vector is the page index, so an unreadable page gets a null and not a gap.
  // The lists belong to the document, which must stay alive while they are used.
  std::vector<const TPSObjectList*> pages;
  for (int32_t i = 0; i < ADocument.GetPageCount(); ++i) {
    try {
      TPdfObjPageAttributes* page = ADocument.GetPages()->GetPageAttributes(i);
      pages.push_back(page->GetPdfContentStream()->GetPostScriptList());
    } catch (const std::exception&) {
      pages.push_back(nullptr);
    }
  }
  return pages;
}

// Adds one file to the tally. A file that the reference opens and we do not counts as a
// disagreement on each page compared, so failing to open cannot improve the figures.
void CompareFile(const fs::path& APdf, const std::vector<std::string>& AReference, TCorpusTally& ATally) {
  if (AReference.empty() || AReference[0] == "OPEN-FAILED") return;
  TPdfDocument document;
  const bool opened = document.OpenDocument(UTF8ToString(APdf.string()), true);
  const std::vector<const TPSObjectList*> ours = opened ? OurPages(document) : std::vector<const TPSObjectList*>();
  for (size_t page = 0; page < AReference.size(); ++page) {
    if (AReference[page] == "PARSE-ERROR" || AReference[page] == "READ-ERROR") {
      ++ATally.Skipped;
      continue;
    }
    ++ATally.Compared;
    const std::vector<std::string> expected = ReferenceOperators(AReference[page]);
    // The mark matches no operator. An empty list in its place would agree with a page that has no
    // content and hide the failure.
    const std::vector<std::string> actual =
        page < ours.size() && ours[page] ? OurOperators(*ours[page]) : std::vector<std::string>{"<unread>"};
    if (actual == expected) {
      ++ATally.Agree;
    } else {
      // This form of mismatch stops at the end of the shorter list, so either iterator may be at
      // its end and is checked before use. For q Q against q the position is 1, with Q on one side
      // and "<end>" on the other.
      const auto diff = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
      const auto at = diff.first - expected.begin();
      ATally.Differences.push_back(APdf.filename().string() + " page " + std::to_string(page + 1) + " at " +
                                   std::to_string(at) + ": pikepdf " +
                                   (diff.first != expected.end() ? *diff.first : "<end>") + ", ours " +
                                   (diff.second != actual.end() ? *diff.second : "<end>"));
    }
    if (page >= ours.size() || !ours[page]) continue;
    // Written, read again and written again, the text stays the same.
    ++ATally.Written;
    // A fresh parser reads the text, so nothing from the first reading can help the second. The
    // comparison is between the two written texts, which also shows changed operands that the
    // operator names alone would hide; the layout of the source need not survive.
    TPostScriptParser first(nullptr, nullptr);
    TMemoryStream text;
    ours[page]->SaveToStream(text);
    first.LoadFromStream(text);
    const std::string again = WrittenForm(first);
    if (again == text.Data())
      ++ATally.StableWrites;
    else
      ATally.Differences.push_back("round trip differs: " + APdf.filename().string() + " page " +
                                   std::to_string(page + 1) + ": " + FirstDifferentLine(text.Data(), again));
  }
}

// The parameter is the number of the shard.
class ContentParserCorpus : public ::testing::TestWithParam<int> {};

TEST_P(ContentParserCorpus, corpus_operators_agree_with_pikepdf_and_written_form_is_stable) {
  VL_SKIP_WITHOUT_CORPUS();
  // Without the module each reference run would fail and leave its file out, so nothing would be
  // compared.
  if (test::RunProgram({"/usr/bin/python3", "-c", "import pikepdf"}).ExitCode != 0) GTEST_SKIP() << "no pikepdf";
  const std::vector<fs::path> files = test::CorpusShard(GetParam(), ContentParserShards);
  const test::TTimedOutFiles left_out;
  std::vector<std::vector<std::string>> references(files.size());
  std::vector<std::future<void>> workers;
  // The counter hands each index to exactly one worker. The vector already has its full size and
  // each worker writes only to its own elements, so no lock is needed and the results stay in file
  // order.
  std::atomic<size_t> next{0};
  for (int w = 0; w < 2; ++w)
    workers.push_back(std::async(std::launch::async, [&] {
      for (size_t i; (i = next++) < files.size();) references[i] = ReferencePages(files[i]);
    }));
  // Waits for the workers and passes on any exception they threw; the references must not be read
  // before this.
  for (auto& worker : workers) worker.get();

  TCorpusTally tally;
  // Runs on this thread alone, so the tally needs no lock.
  for (size_t i = 0; i < files.size(); ++i) CompareFile(files[i], references[i], tally);
  std::printf("content (shard %d): %d of %d pages agree (%d pages pikepdf could not parse left out)\n", GetParam(),
              tally.Agree, tally.Compared, tally.Skipped);
  std::printf("round trip: %d of %d pages agree\n%s\n", tally.StableWrites, tally.Written, left_out.Line().c_str());
  // At most 40 differences are printed; the counts above still cover them all.
  for (size_t i = 0; i < tally.Differences.size() && i < 40; ++i) std::printf("  %s\n", tally.Differences[i].c_str());
  // The round trip allows no exception, unlike the agreement with pikepdf below.
  EXPECT_EQ(tally.StableWrites, tally.Written);
  // The bar holds for the whole corpus, which the last shard to finish sees.
  const auto total = test::SummedShardFigures("content-parser", GetParam(), ContentParserShards, {tally.Agree, tally.Compared});
  if (!total) return;
  const auto [agree, compared] = std::pair((*total)[0], (*total)[1]);
  std::printf("content: %lld of %lld pages agree\n", static_cast<long long>(agree), static_cast<long long>(compared));
  // With nothing compared the next check would read 0 >= 0 and pass.
  ASSERT_GT(compared, 0);
  // At least 99 percent, in whole numbers without division: 990 of 1000 pages pass, 989 do not.
  EXPECT_GE(agree * 100, compared * 99);
}

// The end of the range is not included, so the shards run from 0 to one below the count.
INSTANTIATE_TEST_SUITE_P(Shards, ContentParserCorpus, ::testing::Range(0, ContentParserShards));

}  // namespace
}  // namespace vl
