// Tables and lists of known structure, written as flat ODF and set into PDF by LibreOffice, plain
// and tagged, analysed with the recording exporter that wants tables and lists: a ruled table, an
// unruled one aligned by tab stops, one with merged cells and a nested list.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <sstream>

#include "TableAnalysisRun.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

// A source cell: its text and the columns it spans.
struct TSourceCell {
  std::string Text;
  int32_t Span = 1;
};
using TSourceTable = std::vector<std::vector<TSourceCell>>;

// The list is kept flat: an item of level 1 belongs to the nearest item of level 0 above it.
struct TSourceListItem {
  int32_t Level = 0;
  std::string Text;
};

// Every source table is three columns wide, which RuledTableXml declares and TableAgrees checks.
const TSourceTable kRuled = {{{"Animal"}, {"Sound"}, {"Legs"}},
                             {{"Cat"}, {"Meow"}, {"four"}},
                             {{"Duck"}, {"Quack"}, {"two"}},
                             {{"Snake"}, {"Hiss"}, {"none"}}};
// Set without rulings: the second column starts at a left tab stop and the third ends at a right
// one, so its prices line up at their right edge.
const TSourceTable kTabbed = {{{"Product"}, {"Grams"}, {"Price"}},
                              {{"Apples"}, {"250"}, {"1,20"}},
                              {{"Oranges"}, {"1000"}, {"12,50"}},
                              {{"Lemons"}, {"500"}, {"3,05"}}};
// The first row has two cells but still fills three columns, 2 + 1.
const TSourceTable kMerged = {{{"Quarter", 2}, {"Total"}},
                              {{"First"}, {"Second"}, {"Sum"}},
                              {{"1200"}, {"1350"}, {"2550"}}};
// The two inner items follow one parent, so the document has exactly one nested list, as
// ListAgrees expects.
const std::vector<TSourceListItem> kList = {
    {0, "Fruit from the market"}, {1, "Wash the apples"}, {1, "Cut the pears"}, {0, "Bread from the baker"}};

// ODF wants a covered cell for each further column of a span, so a span of 2 is followed by one.
// The text goes in unescaped and must hold no XML markup characters.
std::string CellXml(const TSourceCell& cell) {
  std::string xml = "<table:table-cell table:style-name=\"Cell\" office:value-type=\"string\"";
  if (cell.Span > 1) xml += " table:number-columns-spanned=\"" + std::to_string(cell.Span) + "\"";
  xml += "><text:p>" + cell.Text + "</text:p></table:table-cell>";
  for (int32_t k = 1; k < cell.Span; ++k) xml += "<table:covered-table-cell/>";
  return xml;
}

// The table namespace is declared on the element itself, so the fragment does not depend on the
// document around it for that prefix.
std::string RuledTableXml(const std::string& name, const TSourceTable& table) {
  std::string xml = "<table:table xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" table:name=\"" +
                    name + "\" table:style-name=\"Tbl\"><table:table-column table:number-columns-repeated=\"3\"/>";
  for (const auto& row : table) {
    xml += "<table:table-row>";
    for (const TSourceCell& cell : row) xml += CellXml(cell);
    xml += "</table:table-row>";
  }
  return xml + "</table:table>\n";
}

// The paragraphs before the second and third tables have margins of 2 cm above and below, which
// keep the unruled rows well apart from the ruled tables around them.
std::string TableListDocument() {
  // The list style has bullets at level 1 and numbers at level 2. ListAgrees checks these kinds,
  // so the two must change together.
  const std::string styles =
      "<style:style style:name=\"Tbl\" style:family=\"table\"><style:table-properties style:width=\"12cm\"/>"
      "</style:style>"
      "<style:style style:name=\"Cell\" style:family=\"table-cell\"><style:table-cell-properties "
      "fo:border=\"0.5pt solid #000000\" fo:padding=\"0.1cm\"/></style:style>"
      "<style:style style:name=\"Tabs\" style:family=\"paragraph\"><style:paragraph-properties "
      "fo:margin-bottom=\"0.1cm\"><style:tab-stops><style:tab-stop style:position=\"5cm\"/>"
      "<style:tab-stop style:position=\"11cm\" style:type=\"right\"/></style:tab-stops>"
      "</style:paragraph-properties></style:style>"
      "<style:style style:name=\"Spaced\" style:family=\"paragraph\"><style:paragraph-properties "
      "fo:margin-top=\"2cm\" fo:margin-bottom=\"2cm\"/></style:style>"
      "<text:list-style style:name=\"L1\"><text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"•\">"
      "<style:list-level-properties text:space-before=\"0.5cm\" text:min-label-width=\"0.6cm\"/>"
      "</text:list-level-style-bullet><text:list-level-style-number text:level=\"2\" style:num-format=\"1\" "
      "style:num-suffix=\".\"><style:list-level-properties text:space-before=\"1.5cm\" "
      "text:min-label-width=\"0.6cm\"/></text:list-level-style-number></text:list-style>";
  std::string body = "<text:p>The animals of the farm and what they say.</text:p>\n" + RuledTableXml("Ruled", kRuled);
  body += "<text:p text:style-name=\"Spaced\">Prices of the week, set with tab stops.</text:p>\n";
  for (const auto& row : kTabbed)
    body += "<text:p text:style-name=\"Tabs\">" + row[0].Text + "<text:tab/>" + row[1].Text + "<text:tab/>" +
            row[2].Text + "</text:p>\n";
  body += "<text:p text:style-name=\"Spaced\">Sales of the half year.</text:p>\n" + RuledTableXml("Merged", kMerged);
  body += "<text:p>What to buy and do.</text:p>\n<text:list text:style-name=\"L1\">";
  for (size_t i = 0; i < kList.size(); ++i) {
    // Inner items were already written inside their parent's list item by the loop below.
    if (kList[i].Level > 0) continue;
    body += "<text:list-item><text:p>" + kList[i].Text + "</text:p>";
    if (i + 1 < kList.size() && kList[i + 1].Level > 0) {
      body += "<text:list>";
      // For the first item, i = 0, this writes items 1 and 2 and stops at item 3, which is of
      // level 0 again. The nested list has to close before its parent's list item does.
      for (size_t k = i + 1; k < kList.size() && kList[k].Level > 0; ++k)
        body += "<text:list-item><text:p>" + kList[k].Text + "</text:p></text:list-item>";
      body += "</text:list>";
    }
    body += "</text:list-item>";
  }
  body += "</text:list>\n<text:p>That is all for today.</text:p>\n";
  return FodtDocument(body, "0.3cm", styles);
}

// Texts are compared after squeezing, but rows, cells and spans must agree exactly, with no
// tolerance as in a comparison by share.
bool TableAgrees(const TRecordedTable& found, const TSourceTable& source) {
  if (found.Rows.size() != source.size() || found.Columns != 3) return false;
  for (size_t r = 0; r < source.size(); ++r) {
    // A merged cell must be recorded once. The first row of kMerged needs two recorded cells with
    // spans 2 and 1, and a separate blank cell for the covered column would fail here.
    if (found.Rows[r].size() != source[r].size()) return false;
    for (size_t c = 0; c < source[r].size(); ++c)
      if (SqueezedText(found.Rows[r][c].Text) != SqueezedText(source[r][c].Text) || found.Rows[r][c].Span != source[r][c].Span)
        return false;
  }
  return true;
}

// The levels must number two, one for the outer list and one for the nested list. A list split in
// two by the analysis therefore does not agree, even if its parts hold all the items.
bool ListAgrees(const TRecordedList& found) {
  if (found.Items.size() != kList.size() || found.Levels.size() != 2) return false;
  for (size_t i = 0; i < kList.size(); ++i)
    if (found.Items[i].Level != kList[i].Level || SqueezedText(found.Items[i].Text) != SqueezedText(kList[i].Text)) return false;
  // Levels are recorded outer first, so index 0 is the bulleted list and index 1 the numbered one.
  return found.Levels[0].Kind == TBulletType::btUnnumbered && found.Levels[1].Kind == TBulletType::btNumbered &&
         found.Levels[1].StartAt == 1;
}

// Spans are marked because a row with a merged cell otherwise looks like one that lacks a cell.
std::string Describe(const TRecordedTable& table) {
  std::ostringstream out;
  out << table.Rows.size() << " x " << table.Columns << ":";
  for (const auto& row : table.Rows) {
    out << " |";
    for (const TRecordedCell& cell : row) out << " " << SqueezedText(cell.Text) << (cell.Span > 1 ? "(span)" : "");
  }
  return out.str();
}

}  // namespace

// One result of the tagged export is printed but not required: LibreOffice tags the tab-stop table
// as paragraphs, so the tags say it is text.
TEST(TableGroundTruth, groundtruth_tables_and_lists_of_plain_and_tagged_exports) {
  if (!test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  const std::string fodt = TableListDocument();
  int32_t tablesAgree = 0, tablesTotal = 0, listsAgree = 0, listsTotal = 0;
  std::ostringstream report;
  for (const bool tagged : {false, true}) {
    const fs::path pdf = tagged ? LibreOfficePdf(fodt, kLibreOfficeTaggedPdf) : LibreOfficePdf(fodt);
    ASSERT_FALSE(pdf.empty());
    std::istringstream info(PdfInfoWithBoxes(pdf).Output);
    std::string key, value;
    // Skips word by word to the tag entry, whose next word is yes or no. Without that entry the
    // value stays empty and the check below fails. The check makes sure that the two rounds really
    // analyse different kinds of PDF.
    while (info >> key && key != "Tagged:") {}
    info >> value;
    EXPECT_EQ(value, tagged ? "yes" : "no");
    const TRecordedDocument document =
        AnalyseTablesAndLists(pdf, ScratchDir(std::string("table_groundtruth_") + (tagged ? "tagged" : "plain")),
                              tagged ? TStructureAnalyze::saTaggedPdf : TStructureAnalyze::saAnalyzePP);
    // A failed run may still have recorded some tables, so comparing them would report misleading
    // differences.
    ASSERT_TRUE(document.Succeeded);
    const char* kind = tagged ? "tagged" : "plain";
    for (const TSourceTable* source : {&kRuled, &kTabbed, &kMerged}) {
      ++tablesTotal;
      // The exception covers the tab-stop table in the tagged round alone; in the plain round it
      // must be found. It stays in the total, so the test can pass with 5 of 6 tables agreeing.
      const bool required = !(tagged && source == &kTabbed);
      // One agreeing table is enough, whatever its place in the document, and additional recorded
      // tables do not fail the test.
      const bool agrees = std::any_of(document.Tables.begin(), document.Tables.end(),
                                      [source](const TRecordedTable& t) { return TableAgrees(t, *source); });
      if (agrees) ++tablesAgree;
      else report << "  " << kind << " table starting " << (*source)[0][0].Text << " not found"
                  << (required ? "" : " (known: tagged as paragraphs)") << "\n";
      EXPECT_TRUE(agrees || !required) << kind << " table starting " << (*source)[0][0].Text;
    }
    // Everything recorded is printed, so a table that was not found can be compared with what the
    // analysis made of it.
    for (const TRecordedTable& table : document.Tables) report << "  " << kind << " table " << Describe(table) << "\n";
    ++listsTotal;
    // As with the tables, further recorded lists do no harm. Unlike the tab-stop table, the list
    // is required in both rounds.
    const bool listAgrees = std::any_of(document.Lists.begin(), document.Lists.end(), ListAgrees);
    if (listAgrees) ++listsAgree;
    else report << "  " << kind << " list not found\n";
    EXPECT_TRUE(listAgrees) << kind << " list";
    for (const TRecordedList& list : document.Lists) {
      report << "  " << kind << " list:";
      for (const TRecordedListItem& item : list.Items) report << " [" << item.Level << " " << item.Text << "]";
      for (const TRecordedListLevel& level : list.Levels)
        report << " (level " << level.Level << " kind " << static_cast<int>(level.Kind) << " from " << level.StartAt << ")";
      report << "\n";
    }
  }
  std::printf("tables: %d of %d agree\nlists: %d of %d agree\n%s", tablesAgree, tablesTotal, listsAgree, listsTotal,
              report.str().c_str());
}

}  // namespace vl::test
