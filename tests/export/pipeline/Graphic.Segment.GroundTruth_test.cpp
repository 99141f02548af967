// Documents of known layout, written as flat ODF and set into PDF by LibreOffice, analysed in the
// text-flow configuration of the text export: running headers and footers, two columns, and the
// same columns from a tagged PDF.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "SegmentAnalysisRun.h"
#include "graphic/ColumnRegions.h"
#include "graphic/TextRegions.h"
#include "platform/PDF.Crypto.h"
#include "platform/KV_Utils.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

// Words of paragraph p: "w<p>k<k>", unique in the document.
std::string ParagraphText(int32_t p, int32_t words) {
  // Words are joined by single blanks with k counting from 0, so p = 2 and words = 3 give "w2k0
  // w2k1 w2k2". The number of words sets how much room a paragraph takes on the page.
  std::string text;
  for (int32_t k = 0; k < words; ++k) text += (k ? " w" : "w") + std::to_string(p) + "k" + std::to_string(k);
  return text;
}

// The inverse of ParagraphText: "w10k3" gives 10. The shortest generated word, "w1k0", has four
// characters, so anything shorter, like any word without the leading w or without a k, gives -1.
// Callers that collect paragraphs test for p > 0, which also drops a word such as "wk12", whose
// empty number reads as 0.
int32_t ParagraphOfWord(const std::string& word) {
  if (word.size() < 4 || word[0] != 'w') return -1;
  const size_t k = word.find('k');
  // The first character is a w here, so k is at least 1 and the length k - 1 cannot wrap around.
  return k == std::string::npos ? -1 : std::atoi(word.substr(1, k - 1).c_str());
}

// Six paragraphs on six pages, with a header and a footer that come from the master page and so
// repeat on each of them.
std::string HeaderFooterDocument() {
  const std::string styles =
      "<style:page-layout style:name=\"pm1\"><style:page-layout-properties fo:page-width=\"21cm\" "
      "fo:page-height=\"29.7cm\" fo:margin-top=\"1.5cm\" fo:margin-bottom=\"1.5cm\" fo:margin-left=\"2cm\" "
      "fo:margin-right=\"2cm\"/><style:header-style><style:header-footer-properties fo:min-height=\"0.6cm\" "
      "fo:margin-bottom=\"0.8cm\"/></style:header-style><style:footer-style><style:header-footer-properties "
      "fo:min-height=\"0.6cm\" fo:margin-top=\"0.8cm\"/></style:footer-style></style:page-layout>"
      "<style:style style:name=\"Break\" style:family=\"paragraph\"><style:paragraph-properties "
      "fo:break-before=\"page\"/></style:style>";
  // Page number, slash and page count stand in the footer without blanks, so that they come out as
  // one word such as "3/6", which the test looks up whole.
  const std::string master =
      "<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\">"
      "<style:header><text:p>Seite <text:page-number text:select-page=\"current\">1</text:page-number></text:p>"
      "</style:header><style:footer><text:p><text:page-number text:select-page=\"current\">1</text:page-number>/"
      "<text:page-count>6</text:page-count></text:p></style:footer></style:master-page>";
  std::string body;
  // Paragraphs 2 to 6 carry the page break and the first does not, so paragraph p starts page p.
  for (int32_t p = 1; p <= 6; ++p)
    body += std::string(p == 1 ? "<text:p>" : "<text:p text:style-name=\"Break\">") + ParagraphText(p, 120) +
            "</text:p>\n";
  return test::FodtDocument(body, "0.3cm", styles, master);
}

// Ten paragraphs of 30 words in a section of two columns. The place of the column change is fixed
// here and not left to the layout, because ExpectColumnsApart derives a word's column from its
// paragraph number.
std::string TwoColumnDocument() {
  const std::string styles =
      "<style:style style:name=\"Cols\" style:family=\"section\"><style:section-properties>"
      "<style:columns fo:column-count=\"2\" fo:column-gap=\"1cm\"/></style:section-properties></style:style>"
      "<style:style style:name=\"ColBreak\" style:family=\"paragraph\"><style:paragraph-properties "
      "fo:break-before=\"column\"/></style:style>";
  std::string body = "<text:section text:style-name=\"Cols\" text:name=\"Columns\">\n";
  // The break before paragraph 6 puts 1 to 5 in the first column and 6 to 10 in the second; a
  // change of this number or of the count must be carried over to the limit in ExpectColumnsApart.
  for (int32_t p = 1; p <= 10; ++p)
    body += std::string(p == 6 ? "<text:p text:style-name=\"ColBreak\">" : "<text:p>") + ParagraphText(p, 30) +
            "</text:p>\n";
  return test::FodtDocument(body + "</text:section>\n", "0.3cm", styles);
}

// Paragraph 2 on a light grey background, paragraph 4 in a border, and a rule (an empty paragraph
// with a bottom border) between paragraphs 6 and 7, which otherwise touch.
std::string DecoratedParagraphsDocument() {
  const std::string styles =
      "<style:style style:name=\"Grey\" style:family=\"paragraph\"><style:paragraph-properties "
      "fo:background-color=\"#f0f0f0\"/></style:style>"
      "<style:style style:name=\"Box\" style:family=\"paragraph\"><style:paragraph-properties "
      "fo:border=\"0.06pt solid #000000\" fo:padding=\"0.1cm\"/></style:style>"
      "<style:style style:name=\"Tight\" style:family=\"paragraph\"><style:paragraph-properties "
      "fo:margin-top=\"0cm\" fo:margin-bottom=\"0cm\"/></style:style>"
      "<style:style style:name=\"Rule\" style:family=\"paragraph\"><style:paragraph-properties "
      "fo:margin-top=\"0cm\" fo:margin-bottom=\"0cm\" fo:border-bottom=\"0.06pt solid #000000\" "
      "fo:padding=\"0cm\"/><style:text-properties "
      "fo:font-size=\"4pt\"/></style:style>";
  std::string body;
  for (int32_t p = 1; p <= 7; ++p) {
    // Paragraphs 1, 3 and 5 keep the default style and stand between the decorated ones, so a
    // background or border that takes in a neighbour shows up as words of another paragraph.
    const char* style = p == 2   ? " text:style-name=\"Grey\""
                        : p == 4 ? " text:style-name=\"Box\""
                        : p >= 6 ? " text:style-name=\"Tight\""
                                 : "";
    body += std::string("<text:p") + style + ">" + ParagraphText(p, 40) + "</text:p>\n";
    // The rule's paragraph is empty and adds no word, so paragraphs 6 and 7 can be told apart by
    // their own words alone.
    if (p == 6) body += "<text:p text:style-name=\"Rule\"/>\n";
  }
  return test::FodtDocument(body, "0.3cm", styles);
}

// The paragraphs whose words a text block holds, for every text block written.
void RecordBlockParagraphs(TCustomGraphicRegion& ARegion, std::vector<std::set<int32_t>>& ABlocks) {
  // A text block ends the descent: its lines are read here and it is not searched for nested
  // regions.
  if (auto* block = dynamic_cast<TPdfTextBlockRegion*>(&ARegion)) {
    // The reference stays valid while the lines are read, since nothing is appended to ABlocks
    // before the return. A block without generated words leaves an empty set.
    std::set<int32_t>& paragraphs = ABlocks.emplace_back();
    for (int32_t l = 0; l < block->GetCount(); ++l)
      for (const std::string& word : WordsOf(block->GetTextLineList(l)->GetAsUnicodeText()))
        if (const int32_t p = ParagraphOfWord(word); p > 0) paragraphs.insert(p);
    return;
  }
  // The type is checked before the static cast; items of other types hold no text block to record
  // and are passed over.
  for (TCustomGraphic* item : ARegion.FList)
    if (item->FGraphicType == TGraphicType::gtRegion)
      RecordBlockParagraphs(static_cast<TCustomGraphicRegion&>(*item), ABlocks);
  // A column region also keeps content in its column list, which the walk over FList does not
  // reach; columns without content are skipped.
  if (auto* columns = dynamic_cast<TPdfColumnRegion*>(&ARegion))
    for (auto& column : columns->FColumnItems.FColList)
      if (column->FContent) RecordBlockParagraphs(*column->FContent, ABlocks);
}

// Compares whole words, so "1/6" is not found in a segment that only holds "11/6".
bool HasWord(const TAnalysedSegment& segment, const std::string& word) {
  return std::find(segment.Words.begin(), segment.Words.end(), word) != segment.Words.end();
}

// LibreOffice's plain PDF of one of the suite's documents; the first call converts all of them with
// one start of LibreOffice.
fs::path PlainPdf(const std::string& AFodt) {
  // The static initialiser runs once per process, whichever test comes first. The document
  // functions return the same text on each call, so the text a test passes in equals the one
  // converted here. A new document used through PlainPdf belongs in this list too, or it misses
  // the shared start.
  static const bool batched = [] {
    test::LibreOfficeConvertAll({{HeaderFooterDocument(), "fodt", "pdf"},
                                 {TwoColumnDocument(), "fodt", "pdf"},
                                 {DecoratedParagraphsDocument(), "fodt", "pdf"}});
    return true;
  }();
  (void)batched;
  // The batch's own result is not looked at; a failed conversion shows as an empty path, which the
  // tests assert against.
  return test::LibreOfficePdf(AFodt);
}

class SegmentGroundTruth : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so the tests need no check of their
    // own.
    if (!test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    // The test's name is part of the directory, which keeps the output of one test apart from that
    // of another.
    Out = ScratchDir(std::string("segment_groundtruth_") +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  // This member hides the free function of the same name, hence the qualified call inside. Success
  // is checked with EXPECT because ASSERT can only be used in a function returning void; after a
  // failure the pages are still returned.
  std::vector<TAnalysedPage> AnalyseDocument(const fs::path& APdf, TStructureAnalyze AAnalysis, bool AMerge = true) {
    bool succeeded = false;
    auto pages = test::AnalyseDocument(APdf, AAnalysis, Out, AMerge, &succeeded);
    EXPECT_TRUE(succeeded);
    return pages;
  }
  fs::path Out;
};

TEST_F(SegmentGroundTruth, groundtruth_running_header_and_footer_on_every_page) {
  const fs::path pdf = PlainPdf(HeaderFooterDocument());
  ASSERT_FALSE(pdf.empty()) << "LibreOffice made no PDF";
  const auto pages = AnalyseDocument(pdf, TStructureAnalyze::saAnalyzePP);
  ASSERT_EQ(pages.size(), 6u);
  int32_t good = 0;
  for (size_t n = 0; n < pages.size(); ++n) {
    // n counts from 0, so the first page must show "1/6".
    const std::string footer = std::to_string(n + 1) + "/6";
    bool header = false, footerFound = false;
    // Word and output type must match in the same segment: "Seite" in a segment not typed as
    // header does not count. Header and footer may come in any order among the segments.
    for (const TAnalysedSegment& segment : pages[n]) {
      header = header || (HasWord(segment, "Seite") && segment.OutputType == TOutputType::otHeader);
      footerFound = footerFound || (HasWord(segment, footer) && segment.OutputType == TOutputType::otFooter);
    }
    EXPECT_TRUE(header) << "page " << n + 1;
    EXPECT_TRUE(footerFound) << "page " << n + 1;
    if (!header || !footerFound)
      for (const TAnalysedSegment& segment : pages[n])
        std::printf("  type %d rect %.1f %.1f %.1f %.1f words %zu first %s\n", int(segment.OutputType),
                    segment.Rect.Left, segment.Rect.Top, segment.Rect.Right, segment.Rect.Bottom,
                    segment.Words.size(), segment.Words.empty() ? "" : segment.Words[0].c_str());
    if (header && footerFound) ++good;
  }
  std::printf("header and footer: %d of 6 pages\n", good);
  EXPECT_EQ(good, 6);
}

// Paragraphs 1 to 5 stand in the first column, 6 to 10 in the second.
void ExpectColumnsApart(const std::vector<TAnalysedPage>& pages) {
  for (const TAnalysedPage& page : pages)
    for (const TAnalysedSegment& segment : page) {
      std::set<int32_t> columns;
      // Words that ParagraphText did not make are ignored. A segment with w5k29 and w6k0 yields
      // the columns 1 and 2 and fails; one without generated words yields none, which is why the
      // limit is at most one.
      for (const std::string& word : segment.Words)
        if (const int32_t p = ParagraphOfWord(word); p > 0) columns.insert(p <= 5 ? 1 : 2);
      EXPECT_LE(columns.size(), 1u) << "a segment holds words of both columns";
    }
}

// The segments as the builders made them: the merges of the segment list join side-by-side columns
// and the paragraphs of one parent element drawn one after the other, by design.
TEST_F(SegmentGroundTruth, groundtruth_two_columns_stay_apart) {
  const fs::path pdf = PlainPdf(TwoColumnDocument());
  ASSERT_FALSE(pdf.empty()) << "LibreOffice made no PDF";
  const auto pages = AnalyseDocument(pdf, TStructureAnalyze::saAnalyzePP, false);
  // ExpectColumnsApart finds nothing to object to in an empty list, so pages must be shown to
  // exist first.
  ASSERT_FALSE(pages.empty());
  ExpectColumnsApart(pages);
}

TEST_F(SegmentGroundTruth, groundtruth_tagged_paragraphs_are_one_segment_each) {
  // Does not go through PlainPdf, whose batch makes PDFs without the tagged option.
  const fs::path pdf = test::LibreOfficePdf(TwoColumnDocument(), kLibreOfficeTaggedPdf);
  ASSERT_FALSE(pdf.empty()) << "LibreOffice made no PDF";
  const TProgramResult info = RunProgram({"pdfinfo", pdf.string()});
  const size_t tagged = info.Output.find("Tagged:");
  ASSERT_NE(tagged, std::string::npos) << info.Output;
  // The search for "yes" is confined to the rest of the "Tagged:" line, so a "yes" further down
  // cannot pass for it. If that is the last line and has no line end, the length is simply cut at
  // the end of the output.
  ASSERT_EQ(info.Output.substr(tagged, info.Output.find('\n', tagged) - tagged).find("yes") == std::string::npos, false)
      << info.Output;
  const auto pages = AnalyseDocument(pdf, TStructureAnalyze::saTaggedPdf, false);
  int32_t whole = 0, total = 0;
  for (const TAnalysedPage& page : pages) {
    // The segments each paragraph's words went to on this page.
    std::map<int32_t, std::set<size_t>> segmentsOf;
    // The reverse map is needed as well: segmentsOf shows a paragraph split over several segments,
    // paragraphsIn shows several paragraphs joined in one.
    std::map<size_t, std::set<int32_t>> paragraphsIn;
    for (size_t s = 0; s < page.size(); ++s)
      for (const std::string& word : page[s].Words)
        if (const int32_t p = ParagraphOfWord(word); p > 0) {
          segmentsOf[p].insert(s);
          paragraphsIn[s].insert(p);
        }
    for (const auto& [paragraph, segments] : segmentsOf) {
      // Counted per page, so a paragraph that ran over a page end would count once on each page.
      ++total;
      // Paragraph 3 in segments 2 and 4 fails the first condition; paragraphs 3 and 4 sharing
      // segment 2 both fail the second.
      if (segments.size() == 1 && paragraphsIn[*segments.begin()].size() == 1) ++whole;
    }
  }
  std::printf("tagged: %d of %d paragraphs\n", whole, total);
  // With no paragraph found, whole and total would be equal at 0 and the next check would pass.
  EXPECT_GT(total, 0);
  EXPECT_EQ(whole, total);
}

TEST_F(SegmentGroundTruth, groundtruth_paragraph_background_border_and_rule) {
  const fs::path pdf = PlainPdf(DecoratedParagraphsDocument());
  ASSERT_FALSE(pdf.empty()) << "LibreOffice made no PDF";
  const auto pages = AnalyseDocument(pdf, TStructureAnalyze::saAnalyzePP);
  ASSERT_EQ(pages.size(), 1u);
  // Words are gathered over all grey segments, so the comparison below is about which words are
  // grey, not how many segments hold them. The three colour channels are equal, so their order in
  // the number does not matter.
  std::set<std::string> grey;
  bool border = false;
  for (const TAnalysedSegment& segment : pages[0]) {
    // The border criterion runs before the background one and takes a filled rectangle as a frame
    // whose colour becomes the background.
    if (segment.BackgroundColor == 0xF0F0F0 && (segment.ExtractionType == TSegmentExtractionType::setColorPath ||
                                                segment.ExtractionType == TSegmentExtractionType::setBorder))
      grey.insert(segment.Words.begin(), segment.Words.end());
    // The grey paragraph may be a border segment too, so the type alone proves nothing; a word of
    // paragraph 4 must be in it.
    if (segment.ExtractionType == TSegmentExtractionType::setBorder)
      border = border || std::any_of(segment.Words.begin(), segment.Words.end(),
                                     [](const std::string& w) { return ParagraphOfWord(w) == 4; });
  }
  std::set<std::string> second;
  for (const std::string& word : WordsOf(UTF8ToString(ParagraphText(2, 40)))) second.insert(word);
  EXPECT_EQ(grey, second) << "the grey segment holds exactly the words of paragraph 2";
  EXPECT_TRUE(border) << "the bordered paragraph is a border segment";

  // The text export's blocks, in the text-flow configuration.
  std::vector<std::set<int32_t>> blocks;
  // The callbacks set below hold blocks by reference; it is declared before the producer and
  // therefore outlives it.
  TExportProducer producer;
  UseRecordingExporter(producer, false, [&blocks](TRecordingExporter& ADevice) {
    ADevice.InitPreprocessing(TStructureAnalyze::saAnalyzePP, kTextFlowTypes, false, false);
    // Fills blocks while Execute runs, so they can be read only after it.
    ADevice.OnRegion = [&blocks](TCustomGraphicRegion& ARegion) { RecordBlockParagraphs(ARegion, blocks); };
  });
  producer.GetSettings().PromptReplace = false;
  producer.SetOutputDirectory(UTF8ToString(Out.string()));
  producer.GetInputFiles().Add(UTF8ToString(pdf.string()));
  ASSERT_TRUE(producer.Execute());
  // The check in the loop also holds when no block has either paragraph; these two flags prove
  // that both were really exported.
  bool six = false, seven = false;
  for (const std::set<int32_t>& paragraphs : blocks) {
    EXPECT_FALSE(paragraphs.count(6) && paragraphs.count(7)) << "the rule keeps paragraphs 6 and 7 apart";
    six = six || paragraphs.count(6);
    seven = seven || paragraphs.count(7);
  }
  EXPECT_TRUE(six && seven);
}

}  // namespace
}  // namespace vl::test
