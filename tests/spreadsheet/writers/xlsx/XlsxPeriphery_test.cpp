// Conditional formats, data validations, tables, auto-filters, external links, connections, pivot and
// query tables, macros and chart parts in the saved package.
#include <gtest/gtest.h>

#include <regex>

#include "WbMessages.h"
#include "XlsxChartParts.h"
#include "spreadsheet/writers/xlsx/DrawingObjectDouble.h"
#include "spreadsheet/writers/xlsx/XlsxPeripheryDoubles.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;

namespace {

// Saves the whole package anew at each call and returns one sheet of it, the first by default.
std::string SheetText(const IXlsxWorkbookSource& source, const std::string& name = "xl/worksheets/sheet1.xml") {
  return PartText(SaveEntries(source), name);
}

// A part written raw, without its byte-order mark.
std::string RawPart(const TEntries& entries, const std::string& name) {
  // The mark is the three bytes EF BB BF, cut off only when present. A missing part gives an empty
  // string, the same as an empty part, so HasPart is the check for presence.
  for (const auto& [entry, bytes] : entries)
    if (entry == name) return bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
  return {};
}

// Returns the text from the first opening through the first closing after it, both included. With
// several matching elements only the first comes back; if either end is missing the result is
// empty.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  const size_t start = text.find(from);
  if (start == std::string::npos) return {};
  const size_t end = text.find(to, start);
  return end == std::string::npos ? std::string() : text.substr(start, end + to.size() - start);
}

// The relationships of a part as "id target" pairs, sorted.
std::vector<std::string> RelationshipTargets(const std::string& rels) {
  std::vector<std::string> found;
  // The pattern needs Id before Target inside one element, and skips whatever stands between them.
  const std::regex relationship("<Relationship [^>]*Id=\"([^\"]+)\"[^>]*Target=\"([^\"]+)\"");
  for (auto it = std::sregex_iterator(rels.begin(), rels.end(), relationship); it != std::sregex_iterator(); ++it)
    found.push_back((*it)[1].str() + " " + (*it)[2].str());
  // Sorting makes the comparison independent of the order in the part. It is by text, so flId10
  // would come before flId2.
  std::sort(found.begin(), found.end());
  return found;
}

std::shared_ptr<TCfRuleDouble> Rule(int32_t kind, UnicodeString formula = {}) {
  auto rule = std::make_shared<TCfRuleDouble>();
  rule->kind = kind;
  // An empty text leaves Formula1 null, which is not the same as a formula that is empty.
  if (!formula.empty()) rule->formula1 = std::make_shared<TFormulaDouble>(formula);
  return rule;
}

// Workbook is declared before Source because members are built in that order and Source is
// constructed from it. Source also keeps pointers to Format and Validations, so the book has to
// stay where it was built.
struct TPeripheryBook {
  std::unique_ptr<TWorkbook> Workbook = Empty();
  TPeripherySourceDouble Source{*Workbook, nullptr};
  TConditionalFormatDouble Format;
  TDataValidationsDouble Validations;

  explicit TPeripheryBook(int32_t sheets = 1) {
    // The empty workbook already has one sheet, so one fewer than asked is inserted.
    if (sheets > 1) Workbook->InsertSheets(-1, nullptr, sheets - 1, 1);
    // Only the first sheet gets an entry. For the others SheetPeriphery gives null until a test
    // adds one.
    Source.sheets[0].ConditionalFormats = {&Format};
    Source.sheets[0].DataValidations = &Validations;
  }
};

TXlsxDataBar Bar(int32_t min_length, int32_t max_length) {
  TXlsxDataBar bar;
  bar.MinLength = min_length;
  bar.MaxLength = max_length;
  // Type 3 is written as the minimum and type 2 as the maximum, and neither needs a value.
  bar.Values = {{3, {}}, {2, {}}};
  bar.FillColor = TExcelColor::FromArgb(0xFF638EC6);
  return bar;
}

}  // namespace

// The default lengths, 10 and 90, are left out of both lists, so 5 and 90 give just minLength. The
// lengths 0 and 100 are left out of the main list but written in the 2010 one, where leaving them
// out would mean 10 and 90.
TEST(XlsxConditionalFormats, data_bar_of_both_lists_shares_its_identifier_and_lengths_follow_their_defaults) {
  const struct {
    int32_t Min, Max;
    const char* MainLengths;
    const char* ExtensionLengths;
  } cases[] = {{0, 100, "<dataBar>", "<x14:dataBar minLength=\"0\" maxLength=\"100\">"},
               {5, 90, "<dataBar minLength=\"5\">", "<x14:dataBar minLength=\"5\">"},
               {10, 50, "<dataBar maxLength=\"50\">", "<x14:dataBar maxLength=\"50\">"}};
  for (const auto& c : cases) {
    TPeripheryBook book;
    auto bar = Rule(3);
    bar->in_2010 = true;
    bar->data_bar = Bar(c.Min, c.Max);
    book.Format.ranges = {Range(u"A1:A5")};
    book.Format.rules = {bar};
    const std::string text = SheetText(book.Source);
    const std::string main = Between(text, "<conditionalFormatting", "</conditionalFormatting>");
    EXPECT_NE(main.find(c.MainLengths), std::string::npos) << c.Min << " " << c.Max << ": " << main;
    std::smatch main_id, ext_id;
    // Braces around 36 characters: 32 hex digits and four hyphens.
    ASSERT_TRUE(std::regex_search(main, main_id, std::regex("<x14:id>(\\{[0-9A-F-]{36}\\})</x14:id>"))) << main;
    const std::string ext = Between(text, "<x14:conditionalFormattings>", "</x14:conditionalFormattings>");
    ASSERT_TRUE(std::regex_search(ext, ext_id, std::regex("<x14:cfRule type=\"dataBar\" id=\"([^\"]+)\">"))) << ext;
    // The identifier is what ties the two entries of one bar together, so a difference here would
    // leave the 2010 settings without their rule.
    EXPECT_EQ(main_id[1], ext_id[1]);
    // The 2010 twin writes the lengths against the defaults, and no fill colour of its own.
    EXPECT_NE(ext.find(c.ExtensionLengths), std::string::npos) << ext;
    EXPECT_EQ(ext.find("fillColor"), std::string::npos);
    // The priority stands on the main entry alone. A rule that exists only in the 2010 list does
    // carry one.
    EXPECT_EQ(ext.find("priority"), std::string::npos);
    EXPECT_NE(ext.find("<xm:sqref>A1:A5</xm:sqref>"), std::string::npos);
  }
}

TEST(XlsxConditionalFormats, rule_kinds_write_their_formulas_from_the_top_left_cell) {
  // The last period, 9, is next week. On a Wednesday WEEKDAY is 4, so the difference in days must
  // be above 3 and below 11: days 4 to 10, from the coming Sunday to the Saturday after it. Period
  // 1 uses FLOOR to drop the time of day before comparing with yesterday.
  const struct {
    int32_t Kind, Period;
    const char* Expected;
  } cases[] = {
      {8, 0,
       "<cfRule type=\"containsText\" priority=\"1\" operator=\"containsText\" "
       "text=\"abc\"><formula>NOT(ISERROR(SEARCH(&quot;abc&quot;,B2)))</formula>"},
      {10, 0, "operator=\"beginsWith\" text=\"abc\"><formula>LEFT(B2,LEN(&quot;abc&quot;))=&quot;abc&quot;</formula>"},
      {12, 0, "<formula>LEN(TRIM(B2))=0</formula>"},
      {13, 0, "<formula>LEN(TRIM(B2))&gt;0</formula>"},
      {15, 0, "<formula>NOT(ISERROR(B2))</formula>"},
      {16, 1, "timePeriod=\"yesterday\"><formula>FLOOR(B2,1)=TODAY()-1</formula>"},
      {16, 9,
       "<formula>AND(ROUNDDOWN(B2,0)-TODAY()&gt;(7-WEEKDAY(TODAY())),ROUNDDOWN(B2,0)-TODAY()&lt;(15-WEEKDAY(TODAY())))</"
       "formula>"},
      {5, 0, "<cfRule type=\"top10\" priority=\"1\" rank=\"0\" />"},
      {17, 0, "<cfRule type=\"aboveAverage\" priority=\"1\" />"},
  };
  for (const auto& c : cases) {
    TPeripheryBook book;
    auto rule = Rule(c.Kind);
    // Every case gets the same text, and the expected strings show which kinds use it. The quoted
    // form goes into the formula and the plain constant into the text attribute.
    rule->formula1 = std::make_shared<TFormulaDouble>(u"\"abc\"", u"abc");
    rule->time_period = c.Period;
    // The first range starts at C3, but the smallest row and column over both ranges give B2, and
    // the formulas must name that cell. The sqref still lists the ranges in the order given.
    book.Format.ranges = {Range(u"C3:C4"), Range(u"B2:C4")};
    book.Format.rules = {rule};
    const std::string text = SheetText(book.Source);
    EXPECT_NE(text.find(c.Expected), std::string::npos)
        << c.Kind << ": " << Between(text, "<conditionalFormatting", "</conditionalFormatting>");
    EXPECT_NE(text.find("<conditionalFormatting sqref=\"C3:C4 B2:C4\">"), std::string::npos);
  }
}

TEST(XlsxConditionalFormats, range_formats_and_the_2010_rules_write_their_parts) {
  TPeripheryBook book;
  auto cell_is = Rule(1, u"10");
  // Operator 1 is between, the case here that needs both formulas.
  cell_is->op = 1;
  cell_is->formula2 = std::make_shared<TFormulaDouble>(u"20");
  cell_is->dxf_id = 2;
  auto scale = Rule(2);
  // The minimum and maximum have no value and so no val attribute; the percentile in the middle
  // carries its 50. There is one colour for each threshold.
  scale->color_scale =
      TXlsxColorScale{{{3, {}}, {5, u"50"}, {2, {}}},
                      {TExcelColor::FromArgb(0xFFF8696B), TExcelColor::FromArgb(0xFFFFEB84), TExcelColor::FromArgb(0xFF63BE7B)}};
  auto icons = Rule(4);
  icons->icon_set = TXlsxIconSet{.IconSet = 4, .Values = {{1, u"0"}, {1, u"33"}, {1, u"67"}}};
  auto custom = Rule(4);
  custom->in_main = false;
  custom->in_2010 = true;
  // Set 19 is written as 3Stars, while the custom icon names set 1, 3Arrows, and its icon 2.
  // Threshold type 7 becomes autoMax, again without a value.
  custom->icon_set = TXlsxIconSet{.IconSet = 19, .Values = {{1, u"0"}, {7, {}}}, .CustomIcons = {{1, 2}}};
  book.Format.ranges = {Range(u"A1:A9")};
  book.Format.rules = {cell_is, scale, icons, custom};
  const std::string text = SheetText(book.Source);
  EXPECT_NE(text.find("<cfRule type=\"cellIs\" dxfId=\"2\" priority=\"1\" "
                      "operator=\"between\"><formula>10</formula><formula>20</formula></cfRule>"),
            std::string::npos);
  EXPECT_NE(text.find("<colorScale><cfvo type=\"min\" /><cfvo type=\"percentile\" val=\"50\" /><cfvo type=\"max\" /><color "
                      "rgb=\"FFF8696B\" />"),
            std::string::npos)
      << text;
  // Set 4 appears without an iconSet attribute, as a default would.
  EXPECT_NE(text.find("<iconSet><cfvo type=\"percent\" val=\"0\" />"), std::string::npos);
  const std::string ext = Between(text, "<x14:conditionalFormattings>", "</x14:conditionalFormattings>");
  EXPECT_NE(ext.find("<x14:iconSet iconSet=\"3Stars\" custom=\"1\"><x14:cfvo type=\"percent\"><xm:f>0</xm:f></x14:cfvo>"
                     "<x14:cfvo type=\"autoMax\" /><x14:cfIcon iconSet=\"3Arrows\" iconId=\"2\" /></x14:iconSet>"),
            std::string::npos)
      << ext;
  // This rule has no entry in the main list to take a priority from, so it carries its own beside
  // the identifier, unlike the twin of a data bar.
  EXPECT_NE(ext.find("priority=\"1\" id=\"{"), std::string::npos);
  // The cell value rule is not flagged for the 2010 list, so sharing a format with a 2010 rule
  // must not pull it in.
  EXPECT_EQ(text.find("<x14:cfRule type=\"cellIs\""), std::string::npos);
}

// Two differential formats: a bold red font with a solid fill, an alignment that only sets a relative
// indent and an applied lock; and one that applies nothing.
std::vector<TDXFRecord> DifferentialFormats() {
  TDXFRecord marked;
  marked.Font = TWbFont::Create();
  // The name has no matching bit in the font mask, so it must not reach the output; the expected
  // font has no name element.
  marked.Font.Name = u"Calibri";
  marked.Font.Style = TWbFontStyles::Of({TWbFontStyle::Bold});
  marked.Font.Color = TExcelColor::FromArgb(0xFFFF0000);
  marked.FontMask = TWbApplyFont::Create();
  // The mask covers italic but the style does not. That means italic is switched off, written as
  // val 0, rather than left alone; bold is in both and is switched on.
  marked.FontMask.StyleMembers = TWbFontStyles::Of({TWbFontStyle::Bold, TWbFontStyle::Italic});
  marked.FontMask.Color = true;
  marked.Fill = TWbFillPattern::Create(TWbPatternStyle::Solid);
  marked.Fill.BgColor = TExcelColor::FromArgb(0xFFFFC7CE);
  marked.FillMask = {.Pattern = true, .BgColor = true};
  marked.Alignment.RelativeIndent = 2;
  marked.ApplyLocked = true;
  // The second record sets no mask, so it becomes an empty dxf element. It still has to be
  // written, because rules count their index through it.
  return {marked, TDXFRecord{}};
}

TEST(XlsxConditionalFormats, differential_formats_go_to_the_styles_part_and_inline_into_2010_rules) {
  // The same children are expected in the styles part and inside the 2010 rule, so one string
  // checks both places.
  const std::string marked_children =
      "<font><b /><i val=\"0\" /><color rgb=\"FFFF0000\" /></font><fill><patternFill patternType=\"solid\">"
      "<bgColor rgb=\"FFFFC7CE\" /></patternFill></fill><alignment relativeIndent=\"2\" /><protection locked=\"1\" />";
  TPeripheryBook book;
  book.Source.dxfs = DifferentialFormats();
  auto main = Rule(1, u"10");
  main->op = 5;
  main->dxf_id = 0;
  // The twin uses record 0 as the main rule does. The main rule refers to it by number, while this
  // one must contain a full copy.
  auto twin = Rule(0, u"Sheet2!A1>0");
  twin->in_main = false;
  twin->in_2010 = true;
  twin->dxf_id = 0;
  auto plain = Rule(0, u"Sheet2!A2>0");
  plain->in_main = false;
  plain->in_2010 = true;
  plain->dxf_id = 1;
  book.Format.ranges = {Range(u"A1:A9")};
  book.Format.rules = {main, twin, plain};
  const TEntries entries = SaveEntries(book.Source);
  EXPECT_NE(PartText(entries, "xl/styles.xml").find("<dxfs count=\"2\"><dxf>" + marked_children + "</dxf><dxf /></dxfs>"),
            std::string::npos)
      << PartText(entries, "xl/styles.xml");
  const std::string text = PartText(entries, "xl/worksheets/sheet1.xml");
  EXPECT_NE(text.find("<cfRule type=\"cellIs\" dxfId=\"0\" priority=\"1\" operator=\"greaterThan\"><formula>10</formula>"
                      "</cfRule>"),
            std::string::npos)
      << text;
  const std::string ext = Between(text, "<x14:conditionalFormattings>", "</x14:conditionalFormattings>");
  EXPECT_NE(ext.find("<xm:f>Sheet2!A1&gt;0</xm:f><x14:dxf>" + marked_children + "</x14:dxf></x14:cfRule>"),
            std::string::npos)
      << ext;
  // A record that applies nothing is still copied inline, as an empty element.
  EXPECT_NE(ext.find("<xm:f>Sheet2!A2&gt;0</xm:f><x14:dxf /></x14:cfRule>"), std::string::npos) << ext;
  EXPECT_EQ(ext.find("dxfId"), std::string::npos);

  // The rule is shared with the format, so the change reaches the next save. Two records allow the
  // indexes 0 and 1; 2 must abandon the save rather than write a reference to nothing.
  plain->dxf_id = 2;  // past the workbook's list
  EXPECT_THROW(SavePackage(book.Source), Exception);
}

TEST(XlsxConditionalFormats, unknown_kinds_abandon_the_save) {
  // Both values are the first past their range: kinds end at 17, and the periods of kind 16 at 9.
  for (const auto& [kind, period] : {std::pair{18, 0}, std::pair{16, 10}}) {
    TPeripheryBook book;
    auto rule = Rule(kind);
    rule->time_period = period;
    book.Format.ranges = {Range(u"A1")};
    book.Format.rules = {rule};
    EXPECT_THROW(SavePackage(book.Source), Exception) << kind;
  }
}

TEST(XlsxDataValidations, values_are_written_in_their_list) {
  TPeripheryBook book;
  TXlsxDataValidationInfo list;
  list.ValidationType = 3;
  // The items are separated by a null character, which would end the text early, so the length is
  // given: = and the opening quote, Yes, the null, No and the closing quote make 9. The file gets
  // a comma instead of the null.
  list.FirstFormula = UnicodeString(u"=\"Yes\0No\"", 9);
  list.ExplicitList = true;
  // Titles are cut to 32 characters, so eight of the 40 must go.
  list.ErrorBoxCaption = UnicodeString(40, u'T');
  list.InputBoxCaption = u"Pick";
  list.ShowErrorBox = true;
  TXlsxDataValidationInfo any;
  // 31 letters and a pair of two units make 33. A cut at 32 would keep the first half of the pair,
  // so the whole pair is dropped and 31 letters remain.
  any.ErrorBoxCaption = UnicodeString(31, u'T') + u"\U0001F600";  // the cut leaves no half of the pair
  TXlsxDataValidationInfo other_sheet;
  other_sheet.ValidationType = 2;
  // Condition 4 is written as greaterThan. The second formula is written as well, though this
  // comparison needs one limit.
  other_sheet.Condition = 4;
  other_sheet.FirstFormula = u"=Other!A1";
  other_sheet.SecondFormula = u"=Other!A2";
  // The true on the last entry sends it to the 2010 list, so the main count is 2 and the other is
  // 1. An entry with several ranges lists them in one sqref.
  book.Validations.entries = {
      {{Range(u"A1:A3"), Range(u"C1")}, list}, {{Range(u"B1")}, any}, {{Range(u"D1")}, other_sheet, true}};
  const std::string text = SheetText(book.Source);
  EXPECT_NE(text.find("<dataValidations count=\"2\"><dataValidation type=\"list\" showErrorMessage=\"1\" errorTitle=\"" +
                      std::string(32, 'T') +
                      "\" promptTitle=\"Pick\" sqref=\"A1:A3 C1\"><formula1>&quot;Yes,No&quot;</formula1></dataValidation>"
                      "<dataValidation errorTitle=\"" + std::string(31, 'T') + "\" sqref=\"B1\" /></dataValidations>"),
            std::string::npos)
      << text;
  // Inside the extension the formulas and ranges are child elements with the xm prefix, not
  // attributes, so both prefixes have to be declared on the way down.
  EXPECT_NE(
      text.find("<ext xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\" "
                "uri=\"{CCE6A557-97BC-4b89-ADB6-D9C93CAAB3DF}\">"
                "<x14:dataValidations xmlns:xm=\"http://schemas.microsoft.com/office/excel/2006/main\" count=\"1\">"
                "<x14:dataValidation type=\"decimal\" operator=\"greaterThan\"><x14:formula1><xm:f>Other!A1</xm:f></x14:formula1>"
                "<x14:formula2><xm:f>Other!A2</xm:f></x14:formula2><xm:sqref>D1</xm:sqref></x14:dataValidation>"),
      std::string::npos)
      << text;
}

TEST(XlsxWorksheetPart, periphery_elements_take_their_places_in_the_sheet) {
  // The schema fixes the order of a worksheet's children, and a reader may reject a sheet that
  // breaks it. The test fills one element of each sort and checks the sequence, not the details.
  TPeripheryBook book;
  book.Format.ranges = {Range(u"A1")};
  book.Format.rules = {Rule(0, u"A1>1")};
  auto bar = Rule(3);
  bar->in_2010 = true;
  bar->data_bar = Bar(0, 100);
  TConditionalFormatDouble bars;
  // A second format, so that two elements must follow each other in list order and the bar adds an
  // entry to the extension list.
  bars.ranges = {Range(u"B1:B3")};
  bars.rules = {bar};
  book.Source.sheets[0].ConditionalFormats.push_back(&bars);
  // One entry for each list, so validations appear both among the sheet's elements and in the
  // extension list.
  book.Validations.entries = {{{Range(u"A1")}, {}}, {{Range(u"A2")}, {}, true}};
  book.Source.sheets[0].Tables.push_back({.Id = 1, .DisplayName = u"T", .Range = Range(u"A1:B2")});
  book.Workbook->Sheets().Get_Item(0)->AutoFilterColumnCount = 2;
  book.Source.auto_filter_sheet = 0;
  // The filter's range comes from the sheet's defined name whose text is the single character
  // 0x0D; A1:B1 here becomes the ref of the element.
  book.Source.names = {{.Name = UnicodeString(1, u'\x0D'), .LocalSheet = 0, .Formula = u"Sheet1!$A$1:$B$1"}};
  // An extension kept from a loaded file goes into the same list as the generated ones and is
  // expected after them.
  book.Source.extras[0].ExtensionList = {
      {.Xml = u"<ext uri=\"{05C60535-1F16-4FD2-B633-F4F36F0B64E0}\" />", .ExtUri = u"{05C60535-1F16-4FD2-B633-F4F36F0B64E0}"}};
  // The link is related before the table, so it takes flId1 and the table part has to be flId2.
  book.Source.extras[0].Hyperlinks = {{Range(u"C1"), 0, u"http://example.com/"}};
  const std::string text = SheetText(book.Source);
  const std::vector<std::string> order = {"<sheetData",
                                          "<autoFilter ref=\"A1:B1\" />",
                                          "<conditionalFormatting sqref=\"A1\">",
                                          "<conditionalFormatting sqref=\"B1:B3\">",
                                          "<dataValidations count=\"1\">",
                                          "<hyperlinks>",
                                          "<pageMargins",
                                          "<tableParts count=\"1\"><tablePart r:id=\"flId2\" /></tableParts>",
                                          "<extLst><ext xmlns:x14",
                                          "{78C0D931-6437-407d-A8EE-F0AAD7539E65}",
                                          "{CCE6A557-97BC-4b89-ADB6-D9C93CAAB3DF}",
                                          "{05C60535-1F16-4FD2-B633-F4F36F0B64E0}"};
  size_t at = 0;
  for (const std::string& element : order) {
    // The search starts where the previous element was found, so an element that exists but comes
    // too early fails as well.
    const size_t found = text.find(element, at);
    ASSERT_NE(found, std::string::npos) << element << " after " << at << " in " << text;
    at = found;
  }
}

TEST(XlsxTables, table_parts_are_numbered_across_sheets_with_their_attributes) {
  TPeripheryBook book(2);
  // DisplayName stays empty and is still written as an empty attribute, next to the name.
  TXlsxTable first{.Id = 1, .Name = u"Sales", .Range = Range(u"A1:C4"), .TotalsRowCount = 1, .TotalsRowShown = false};
  // A column id of 0 means none and is left out, as the expected Region column shows. Function 1
  // is written as sum.
  first.Columns = {{.Id = 0, .Name = u"Region"}, {.Id = 3, .Name = u"Sum", .TotalsRowFunction = 1}};
  first.Columns[1].CalculatedColumnFormula = TXlsxTableFormula{std::make_shared<TFormulaDouble>(u"A2*2"), false};
  first.StyleInfo = TXlsxTableStyleInfo{.Name = u"TableStyleMedium2"};
  first.AutoFilter = TXlsxTableAutoFilter{Range(u"A1:C3")};
  TXlsxTable second{.Id = 2, .Range = Range(u"E1:E2"), .Kind = 2};
  // The query table's XML goes unchanged into a part of its own. It is related from the table's
  // part and not from the sheet, so the sheet's relationships list just the two tables.
  second.QueryTable = u"<queryTable name=\"Q\" />";
  book.Source.sheets[0].Tables = {first, second};
  book.Source.sheets[1].Tables = {TXlsxTable{.Id = 3, .DisplayName = u"Third", .Range = Range(u"A1:A2")}};
  const TEntries entries = SaveEntries(book.Source);
  EXPECT_EQ(PartText(entries, "xl/tables/table1.xml"),
            "<table xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" id=\"1\" name=\"Sales\" displayName=\"\" "
            "ref=\"A1:C4\" totalsRowCount=\"1\" totalsRowShown=\"0\"><autoFilter ref=\"A1:C3\" /><tableColumns count=\"2\">"
            "<tableColumn name=\"Region\" /><tableColumn id=\"3\" name=\"Sum\" totalsRowFunction=\"sum\">"
            "<calculatedColumnFormula>A2*2</calculatedColumnFormula></tableColumn></tableColumns>"
            "<tableStyleInfo name=\"TableStyleMedium2\" showFirstColumn=\"0\" showLastColumn=\"0\" showRowStripes=\"0\" "
            "showColumnStripes=\"0\" /></table>");
  EXPECT_NE(PartText(entries, "xl/tables/table2.xml").find("tableType=\"queryTable\""), std::string::npos);
  EXPECT_NE(PartText(entries, "xl/tables/table3.xml").find("displayName=\"Third\""), std::string::npos);
  EXPECT_EQ(RawPart(entries, "xl/queryTables/queryTable1.xml"), "<queryTable name=\"Q\" />");
  EXPECT_EQ(RelationshipTargets(PartText(entries, "xl/worksheets/_rels/sheet1.xml.rels")),
            (std::vector<std::string>{"flId1 ../tables/table1.xml", "flId2 ../tables/table2.xml"}));
  // Part numbers go on across sheets, hence table3, while the relationship ids start again at
  // flId1 for each sheet.
  EXPECT_EQ(RelationshipTargets(PartText(entries, "xl/worksheets/_rels/sheet2.xml.rels")),
            (std::vector<std::string>{"flId1 ../tables/table3.xml"}));
  EXPECT_EQ(RelationshipTargets(PartText(entries, "xl/tables/_rels/table2.xml.rels")),
            (std::vector<std::string>{"flId1 ../queryTables/queryTable1.xml"}));
  EXPECT_NE(PartText(entries, "[Content_Types].xml").find("spreadsheetml.table+xml"), std::string::npos);
}

TEST(XlsxTables, sheet_auto_filter_is_written_only_inside_the_grid) {
  // A sheet has 1048576 rows. A range that ends on the last row is written; one row more drops the
  // whole element instead of clipping it, and so does a formula that holds no range.
  const struct {
    const char16_t* Formula;
    const char* Expected;
  } cases[] = {{u"Sheet1!$A$1:$C$1048576", "<autoFilter ref=\"A1:C1048576\" />"},
               {u"Sheet1!$A$1:$C$1048577", nullptr},
               {u"Sheet1!$B$3:$D$3", "<autoFilter ref=\"B3:D3\" />"},
               {u"#REF!", nullptr}};
  for (const auto& c : cases) {
    TPeripheryBook book;
    book.Source.auto_filter_sheet = 0;
    book.Source.names = {{.Name = UnicodeString(1, u'\x0D'), .LocalSheet = 0, .Formula = c.Formula}};
    const std::string text = SheetText(book.Source);
    // A null expectation means that no filter element may appear at all.
    if (c.Expected)
      EXPECT_NE(text.find(c.Expected), std::string::npos) << text;
    else
      EXPECT_EQ(text.find("<autoFilter"), std::string::npos) << text;
  }
}

TEST(XlsxExternalLinks, only_records_that_need_saving_get_parts_numbered_by_their_position) {
  TPeripheryBook book(2);
  TXlsxSupBook third{.NeedsSavingXlsx = true, .BookName = u"data\\a b.xlsx", .SheetNames = {u"S1", u"S2"}};
  // A name's SheetIndex counts from 1 and sheetId from 0, so 2 becomes 1. A name without an index
  // belongs to the whole book and gets no sheetId.
  third.ExternalNames = {{.Name = u"Rate", .SheetIndex = 2}, {.Name = u"All"}};
  // The first two records do not need saving but keep their positions, so the third is
  // externalLink3. Closing the gap would change which book a position refers to.
  book.Source.external_references = {TXlsxSupBook{}, TXlsxSupBook{}, third};
  const TEntries entries = SaveEntries(book.Source);
  EXPECT_FALSE(HasPart(entries, "xl/externalLinks/externalLink1.xml"));
  EXPECT_EQ(
      PartText(entries, "xl/externalLinks/externalLink3.xml"),
      "<externalLink xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><externalBook r:id=\"flId1\">"
      "<sheetNames><sheetName val=\"S1\" /><sheetName val=\"S2\" /></sheetNames><definedNames>"
      "<definedName name=\"Rate\" sheetId=\"1\" /><definedName name=\"All\" /></definedNames></externalBook></externalLink>");
  // n = 2: the third record takes n + 2 + 4.
  const std::vector<std::string> workbook_rels = RelationshipTargets(PartText(entries, "xl/_rels/workbook.xml.rels"));
  EXPECT_NE(std::find(workbook_rels.begin(), workbook_rels.end(), "flId8 externalLinks/externalLink3.xml"), workbook_rels.end());
  EXPECT_NE(PartText(entries, "xl/workbook.xml").find("<externalReference r:id=\"flId8\" />"), std::string::npos);
  // In a relative path the backslash becomes a slash and the space %20.
  EXPECT_NE(PartText(entries, "xl/externalLinks/_rels/externalLink3.xml.rels")
                .find("Target=\"data/a%20b.xlsx\" TargetMode=\"External\""),
            std::string::npos);
}

TEST(XlsxExternalLinks, book_paths_and_links_follow_their_kind) {
  const struct {
    TXlsxSupBook Record;
    const char* Link;
    const char* Relationship;
  } cases[] = {
      {{.NeedsSavingXlsx = true, .BookName = u"C:\\x y.xlsx", .IsAddIn = true, .SheetNames = {u"S"}},
       "<externalBook r:id=\"flId1\" />",
       "Target=\"file:///C:\\x%20y.xlsx\""},
      {{.NeedsSavingXlsx = true, .BookName = u"\\\\srv\\share\\#1.xlsx"},
       "<externalBook r:id=\"flId1\" />",
       "Target=\"file:///\\\\srv\\share\\%231.xlsx\""},
      {{.NeedsSavingXlsx = true, .BookName = u"#REF!"},
       "<externalBook r:id=\"flId1\" />",
       "relationships/xlExternalLinkPath/xlPathMissing\" Target=\"#REF!\""},
      {{.NeedsSavingXlsx = true,
        .LinkText = u"Sheet1",
        .ExternalNames = {{.Name = u"R1C1", .Options = 0x000E, .IsDdeLink = true}}},
       "<ddeLink ddeTopic=\"Sheet1\"><ddeItems><ddeItem name=\"R1C1\" advise=\"1\" preferPic=\"1\" ole=\"1\" "
       "/></ddeItems></ddeLink>",
       nullptr},
      {{.NeedsSavingXlsx = true, .LinkText = u"Excel\x0003", .ExternalNames = {{.Name = u"A", .IsDdeLink = true}}},
       "<ddeLink ddeService=\"Excel\"><ddeItems><ddeItem name=\"A\" /></ddeItems></ddeLink>",
       nullptr},
      {{.NeedsSavingXlsx = true,
        .LinkText = u"Word.Document.8\x0003"
                    u"C:\\d.doc",
        .ExternalNames = {{.Name = u"'", .Options = 0x8002}}},
       "<oleLink r:id=\"flId1\" progId=\"Word.Document.8\"><oleItems><oleItem name=\"'\" advise=\"1\" icon=\"1\" "
       "/></oleItems></oleLink>",
       "relationships/oleObject\" Target=\"C:\\d.doc\" TargetMode=\"External\""},
      {{.NeedsSavingXlsx = true, .LinkText = u"Excel\x0003x"},
       "<externalLink xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" />",
       nullptr},
  };
  for (const auto& c : cases) {
    TPeripheryBook book;
    book.Source.external_references = {c.Record};
    const TEntries entries = SaveEntries(book.Source);
    const std::string link = PartText(entries, "xl/externalLinks/externalLink1.xml");
    EXPECT_NE(link.find(c.Link), std::string::npos) << link;
    // A DDE link names its source in attributes and an empty link names none, so neither may have
    // a relationships part; PartText is then empty.
    const std::string rels = PartText(entries, "xl/externalLinks/_rels/externalLink1.xml.rels");
    if (c.Relationship)
      EXPECT_NE(rels.find(c.Relationship), std::string::npos) << rels;
    else
      EXPECT_EQ(rels, "") << link;
  }
}

TEST(XlsxPivotAndQueryTables, parts_skip_pivot_tables_without_a_cache) {
  TPeripheryBook book(2);
  // The empty name marks the table without a cache. It is listed first on the sheet to show that
  // skipping it uses up no number.
  const TPivotTableDouble without(u""), with(u"/xl/pivotCache/pivotCacheDefinition1.xml");
  book.Source.sheets[0].PivotTables = {&without, &with};
  book.Source.sheets[0].QueryTables = {u"<queryTable name=\"A\" />"};
  // The same object on a second sheet gives a second part, pivotTable2. Query tables are counted
  // on through the workbook in the same way.
  book.Source.sheets[1].PivotTables = {&with};
  book.Source.sheets[1].QueryTables = {u"<queryTable name=\"B\" />"};
  const TEntries entries = SaveEntries(book.Source);
  EXPECT_EQ(RelationshipTargets(PartText(entries, "xl/worksheets/_rels/sheet1.xml.rels")),
            (std::vector<std::string>{"flId1 ../pivotTables/pivotTable1.xml", "flId2 ../queryTables/queryTable1.xml"}));
  EXPECT_EQ(RelationshipTargets(PartText(entries, "xl/worksheets/_rels/sheet2.xml.rels")),
            (std::vector<std::string>{"flId1 ../pivotTables/pivotTable2.xml", "flId2 ../queryTables/queryTable2.xml"}));
  EXPECT_FALSE(HasPart(entries, "xl/pivotTables/pivotTable3.xml"));
  // The cache's name is absolute in the package and becomes a target relative to the pivot table's
  // folder.
  EXPECT_EQ(RelationshipTargets(PartText(entries, "xl/pivotTables/_rels/pivotTable1.xml.rels")),
            (std::vector<std::string>{"flId1 ../pivotCache/pivotCacheDefinition1.xml"}));
  EXPECT_NE(PartText(entries, "xl/pivotTables/pivotTable2.xml").find("<pivotTableDefinition"), std::string::npos);
  EXPECT_EQ(RawPart(entries, "xl/queryTables/queryTable2.xml"), "<queryTable name=\"B\" />");
}

TEST(XlsxMacros, macro_part_and_connections_take_their_workbook_numbers) {
  // The part is expected only when there are macro bytes and the save is macro enabled; the other
  // two cases lack one of these. The space after the last escape ends it before the letters that
  // follow.
  const struct {
    const char* Macros;
    bool MacroEnabled;
    bool Expected;
  } cases[] = {{"\xD0\xCF\x11\xE0 bytes", true, true}, {"\xD0\xCF\x11\xE0 bytes", false, false}, {"", true, false}};
  for (const auto& c : cases) {
    TPeripheryBook book;
    book.Source.macros = c.Macros;
    book.Source.connections = u"<connections><connection id=\"1\" /></connections>";
    const TEntries entries = SaveEntries(book.Source, false, c.MacroEnabled);
    ASSERT_EQ(HasPart(entries, "xl/vbaProject.bin"), c.Expected) << c.Macros << c.MacroEnabled;
    const std::vector<std::string> rels = RelationshipTargets(PartText(entries, "xl/_rels/workbook.xml.rels"));
    // n = 1, s = 0: macros n + s + 5, connections n + s + 7.
    EXPECT_EQ(std::find(rels.begin(), rels.end(), "flId6 vbaProject.bin") != rels.end(), c.Expected);
    // The connections keep flId8 with or without a macro part, so the numbers are fixed by
    // position and not handed out as parts appear.
    EXPECT_NE(std::find(rels.begin(), rels.end(), "flId8 connections.xml"), rels.end());
    // A zip archive stores its entry names uncompressed, so the part's name can be found in the
    // raw bytes.
    if (c.Expected) EXPECT_EQ(SavePackage(book.Source, false, true).find("vbaProject.bin") != std::string::npos, true);
    for (const auto& [name, bytes] : entries)
      if (name == "xl/vbaProject.bin") EXPECT_EQ(bytes, c.Macros);
    EXPECT_EQ(RawPart(entries, "xl/connections.xml"), "<connections><connection id=\"1\" /></connections>");
  }
}

TEST(XlsxChartParts, charts_are_numbered_in_frame_order_with_their_chart_drawings) {
  auto workbook = Empty();
  workbook->InsertSheets(-1, nullptr, 1, 1);
  TXlsxModelSourceDouble source(*workbook, nullptr);
  TChartWriterDouble charts;
  source.chart_writer = &charts;
  auto shape = std::make_shared<TDrawingObjectDouble>();
  shape->Kind = 2;
  shape->Id = 9;
  auto plain = std::make_shared<TChartDouble>();
  auto shaped = std::make_shared<TChartDouble>();
  // Four entries, two of which are written: the first by relative corners, the third by a corner
  // and a size. The one flagged as not written and the one without a drawing object must leave no
  // trace. The sizes are in EMU, 914400 to the inch, so one inch by a half.
  shaped->shapes = {{.OptRec = shape.get(), .FromX = 0.25, .FromY = 0.5, .ToX = 0.75, .ToY = 1},
                    {.OptRec = shape.get(), .Written = false},
                    {.OptRec = shape.get(), .AbsoluteSize = true, .FromX = 0.1, .Width = 914400, .Height = 457200},
                    {.OptRec = nullptr}};
  auto skipped = std::make_shared<TChartDouble>();
  // The list is not empty, but nothing in it is written. The chart still refers to a drawing, so
  // that part has to exist with an empty root.
  skipped->shapes = {{.OptRec = shape.get(), .Written = false}};
  auto first = ChartFrame(2, plain), second = ChartFrame(3, shaped), third = ChartFrame(4, skipped);
  // The locked aspect ratio should show up as noChangeAspect on the second frame.
  second->LockAspect = true;
  source.drawings[0] = {first.get(), second.get()};
  source.drawings[1] = {third.get()};
  const TEntries entries = SaveEntries(source);

  EXPECT_EQ(RelationshipTargets(PartText(entries, "xl/drawings/_rels/drawing1.xml.rels")),
            (std::vector<std::string>{"flId1 ../charts/chart1.xml", "flId2 ../charts/chart2.xml"}));
  // The id follows the chart's number through the workbook, so the second drawing starts at flId3
  // and not at flId1.
  EXPECT_EQ(RelationshipTargets(PartText(entries, "xl/drawings/_rels/drawing2.xml.rels")),
            (std::vector<std::string>{"flId3 ../charts/chart3.xml"}));
  EXPECT_NE(PartText(entries, "xl/drawings/drawing1.xml")
                .find("<xdr:graphicFrame><xdr:nvGraphicFramePr><xdr:cNvPr id=\"3\" name=\"Chart 3\" /><xdr:cNvGraphicFramePr>"
                      "<a:graphicFrameLocks noChangeAspect=\"1\" /></xdr:cNvGraphicFramePr></xdr:nvGraphicFramePr>"
                      "<xdr:xfrm><a:off x=\"0\" y=\"0\" /><a:ext cx=\"0\" cy=\"0\" /></xdr:xfrm><a:graphic>"
                      "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\">"
                      "<c:chart xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" r:id=\"flId2\" />"
                      "</a:graphicData></a:graphic></xdr:graphicFrame><xdr:clientData /></xdr:twoCellAnchor>"),
            std::string::npos)
      << PartText(entries, "xl/drawings/drawing1.xml");
  // The entries are the sheet id times 100 plus m. The first sheet's charts got 4 and 5 and the
  // second sheet's got 6, while their parts are chart1 to chart3, so m is a number apart from the
  // part's.
  EXPECT_EQ(charts.written, (std::vector<int32_t>{104, 105, 206}));
  EXPECT_TRUE(HasPart(entries, "xl/charts/chart1.xml"));
  // The plain chart has m 4 and no shapes, so the number 4 is passed over and the drawings are 5
  // and 6.
  EXPECT_FALSE(HasPart(entries, "xl/drawings/chartdrawing4.xml"));
  const char* const root =
      "<c:userShapes xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"";
  const std::string drawing = PartText(entries, "xl/drawings/chartdrawing5.xml");
  EXPECT_TRUE(drawing.starts_with(std::string(root) +
                                  "><cdr:relSizeAnchor "
                                  "xmlns:cdr=\"http://schemas.openxmlformats.org/drawingml/2006/chartDrawing\">"
                                  "<cdr:from><cdr:x>0.25</cdr:x><cdr:y>0.5</cdr:y></cdr:from><cdr:to><cdr:x>0.75</cdr:x>"
                                  "<cdr:y>1</cdr:y></cdr:to><cdr:sp><cdr:nvSpPr><cdr:cNvPr id=\"9\" name=\"Rectangle 9\" />"))
      << drawing;
  // The second written shape follows directly on the first, which shows that the entry between
  // them was skipped. It has one corner and an extent instead of a second corner, and FromY left
  // at 0 is still written.
  EXPECT_NE(drawing.find("</cdr:relSizeAnchor><cdr:absSizeAnchor xmlns:cdr=\"http://schemas.openxmlformats.org/drawingml/"
                         "2006/chartDrawing\"><cdr:from><cdr:x>0.1</cdr:x><cdr:y>0</cdr:y></cdr:from>"
                         "<cdr:ext cx=\"914400\" cy=\"457200\" /><cdr:sp>"),
            std::string::npos)
      << drawing;
  EXPECT_EQ(PartText(entries, "xl/drawings/chartdrawing6.xml"), std::string(root) + " />");
  EXPECT_NE(PartText(entries, "xl/charts/_rels/chart2.xml.rels").find("../drawings/chartdrawing5.xml"), std::string::npos);
  EXPECT_NE(PartText(entries, "[Content_Types].xml").find("drawingml.chartshapes+xml"), std::string::npos);
}

TEST(XlsxChartParts, slicer_frames_keep_their_xml_beside_a_fallback_shape) {
  const struct {
    int32_t Kind, Extension;
    const char* Choice;
    const char* Uri;
  } cases[] = {
      {kObjOfficeDrawing, kExtensionSlicer,
       "<mc:Choice xmlns:a14=\"http://schemas.microsoft.com/office/drawing/2010/main\" Requires=\"a14\">",
       "http://schemas.microsoft.com/office/drawing/2010/slicer"},
      {kObjOfficeDrawing, kExtensionTimelineSlicer,
       "<mc:Choice xmlns:tsle=\"http://schemas.microsoft.com/office/drawing/2012/timeslicer\" Requires=\"tsle\">",
       "http://schemas.microsoft.com/office/drawing/2012/timeslicer"},
  };
  // The escaped ampersand shows whether the text is copied as it stands: escaping it again would
  // give &amp;amp;, and decoding it would break the XML.
  const std::string kept =
      "<sle:slicer xmlns:sle=\"http://schemas.microsoft.com/office/drawing/2010/slicer\" name=\"Region &amp; Area\" />";
  for (const auto& c : cases) {
    auto workbook = Empty();
    TXlsxModelSourceDouble source(*workbook, nullptr);
    auto slicer = std::make_shared<TDrawingObjectDouble>();
    slicer->Kind = c.Kind;
    slicer->Id = 5;
    slicer->Name = u"Region";
    slicer->Extension = c.Extension;
    // The text is handed over as stored XML, to be placed inside graphicData without being parsed
    // into objects.
    slicer->ExtensionText = UTF8ToString(kept);
    source.drawings[0] = {slicer.get()};
    const std::string drawing = PartText(SaveEntries(source), "xl/drawings/drawing1.xml");
    EXPECT_NE(drawing.find(std::string(c.Choice) +
                           "<xdr:graphicFrame><xdr:nvGraphicFramePr><xdr:cNvPr id=\"5\" name=\"Region\" />"),
              std::string::npos)
        << drawing;
    EXPECT_NE(drawing.find("<a:graphicData uri=\"" + std::string(c.Uri) + "\">" + kept + "</a:graphicData>"), std::string::npos)
        << drawing;
    // Readers that do not know the required namespace use the fallback, so it has to describe the
    // same object, with the same id 5.
    EXPECT_NE(drawing.find("</mc:Choice><mc:Fallback><xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"5\""), std::string::npos) << drawing;
  }
}

TEST(XlsxChartParts, charts_that_cannot_be_written_abandon_the_save) {
  auto workbook = Empty();
  TXlsxModelSourceDouble source(*workbook, nullptr);
  // A frame without a chart has nothing to write, and an empty reference in the drawing would make
  // a broken package.
  auto no_chart = ChartFrame(2, nullptr);
  source.drawings[0] = {no_chart.get()};
  EXPECT_THROW(SavePackage(source), Exception);
  auto chart = ChartFrame(2, std::make_shared<TChartDouble>());
  source.drawings[0] = {chart.get()};
  EXPECT_THROW(SavePackage(source), Exception);  // no chart writer
  TChartWriterDouble charts;
  source.chart_writer = &charts;
  // The source is the one that has just failed, with the writer added. Saving now shows that the
  // missing writer was the cause and that a failed save leaves the source usable.
  EXPECT_NO_THROW(SavePackage(source));
}

TEST(XlsxChartParts, a_chart_drawing_may_show_another_chart_but_not_its_own) {
  auto workbook = Empty();
  TXlsxModelSourceDouble source(*workbook, nullptr);
  TChartWriterDouble charts;
  source.chart_writer = &charts;
  auto outer = std::make_shared<TChartDouble>(), inner = std::make_shared<TChartDouble>();
  auto inner_frame = ChartFrame(7, inner), outer_frame = ChartFrame(2, outer);
  // The outer chart's shape is itself a frame that shows the inner chart, so writing the chart's
  // drawing has to lead on to a second chart part.
  outer->shapes = {{.OptRec = inner_frame.get(), .FromX = 0.5, .FromY = 0.5, .ToX = 1, .ToY = 1}};
  source.drawings[0] = {outer_frame.get()};
  const TEntries entries = SaveEntries(source);
  // The inner chart is numbered after the outer one, chart2, and is related from the chart drawing
  // rather than from the sheet's drawing.
  EXPECT_EQ(RelationshipTargets(PartText(entries, "xl/drawings/_rels/chartdrawing2.xml.rels")),
            (std::vector<std::string>{"flId3 ../charts/chart2.xml"}));
  EXPECT_TRUE(HasPart(entries, "xl/charts/chart2.xml"));

  // The frames now lead from outer to inner and back to outer. Following them would recurse
  // without end, so the save must notice the circle and throw.
  inner->shapes = {{.OptRec = outer_frame.get()}};  // back to the outer chart: no end
  EXPECT_THROW(SavePackage(source), Exception);
}
