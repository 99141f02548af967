// The RTF writer: text encoding, the header tables and their numbers, sections, settings and
// information, tables, shapes, fields and annotations. Every file written here passes the token scan.
#include <gtest/gtest.h>

#include "RtfScan.h"
#include "TestSupport.h"
#include "word/RtfFiler.h"
#include "word/WordML.Document.h"
#include "word/WordML.Fields.h"
#include "word/WordML.Shapes.h"
#include "word/WordML.Styles.h"
#include "word/WordML.Tables.h"

namespace vl {
namespace {
namespace rtf {

// A document with one page section and settings that write nothing, ready to be written.
struct TTestDocument {
  // Clears what would add output of its own: with no creation time there is no \info group, and a
  // tab stop of 720 and unshaded form data write no settings. Tests can then match the text around
  // their own part. Section points into Document.
  TTestDocument() {
    Document.Initialize();
    Document.GetCoreProperties().FCreatedUTC = 0;
    Document.FDocumentProperties->FDefaultTabStop = 720;
    Document.FDocumentProperties->FShadeFormData = false;
    Section = Document.FBody->AddSection();
  }
  TWordMLRun* AddText(const UnicodeString& AText) {
    TWordMLRun* run = Section->AddParagraph()->AddRun();
    run->AddText()->Text = AText;
    return run;
  }
  // Z-order and groups are prepared first because the filer is called directly here, not through a
  // save that would do it. Each call uses a new filer, so font and colour numbers start afresh and
  // a test may change the document and write it again.
  std::string Rtf() {
    Document.ComputeZOrderMap();
    Document.PrepareGroupedShapes();
    TRtfFiler filer;
    TMemoryStream stream;
    filer.WriteMLItem(Document, stream);
    EXPECT_EQ(test::RtfProblems(stream.Data()), "") << stream.Data();
    return stream.Data();
  }

  TWordMLDocument Document;
  TWordMLSection* Section;
};

bool Has(const std::string& AText, const std::string& APart) { return AText.find(APart) != std::string::npos; }

size_t Count(const std::string& AText, const std::string& APart) {
  size_t count = 0;
  for (size_t at = AText.find(APart); at != std::string::npos; at = AText.find(APart, at + 1)) ++count;
  return count;
}

TEST(RtfFiler, EncodesTextIn7Bits) {
  const struct {
    const char16_t* Text;
    const char* Written;
  } cases[] = {{u"a{b}\\c", "a\\{b\\}\\\\c"}, {u"\u00E4", "\\'E4"},     {u"\u20AC", "\\u8364x"},
               {u"\t", "\\'09"},            {u"\uFFFD", "\\u65533x"}, {u"\U0001F600", "\\u55357x\\u56832x"},
               {u"~ \x7F", "~ \x7F"}};
  for (const auto& c : cases) EXPECT_EQ(TRtfFiler::EncodeText(c.Text), c.Written) << StringToUTF8(c.Text);
}

// The scan that every other test relies on finds what it should.
TEST(RtfFiler, TokenScanFindsFaults) {
  // In the second case \bin3 makes the next three bytes, }}{, raw data, so the last brace closes
  // the group. Offsets count from 0: in {a}} the surplus brace is at 3. The hex form \'7B is text
  // and opens no group, which leaves depth 2. The last case has neither table, so font 1 and
  // colour 1 have no entry.
  const struct {
    std::string Text;
    const char* Problems;
  } cases[] = {{"{\\fonttbl{\\f0 A;}}{\\colortbl;\\red1\\green2\\blue3;}{\\f0\\cf1\\fs20 \\{x\\}}", ""},
               {std::string("{\\pict\\bin3 }}{}", 16), ""},
               {"{a}}", "closing brace below depth 0 at 3\n"},
               {"{{\\'7B", "brace depth 2 at the end\n"},
               {"{\\f1\\cf1\\fs0 x}", "\\fs0 at 8\nfont 1 without entry\ncolour 1 without entry\n"}};
  for (const auto& c : cases) EXPECT_EQ(test::RtfProblems(c.Text), c.Problems) << c.Text;
}

TEST(RtfFiler, IsRegisteredForDoc) {
  const std::unique_ptr<TCustomWordFiler> filer = CreateWordFiler(TOfficeOutputFormat::wofRtf);
  ASSERT_NE(filer, nullptr);
  EXPECT_NE(dynamic_cast<TRtfFiler*>(filer.get()), nullptr);
  EXPECT_EQ(filer->FOutputFormat, TOfficeOutputFormat::wofRtf);
}

TEST(RtfFiler, DocumentFrameAndSectionEnd) {
  TTestDocument document;
  document.Section->FProperties.FColsSpace = 720;
  document.AddText(u"first");
  document.AddText(u"last");
  const std::string rtf = document.Rtf();
  // rfind with position 0 matches at the start and nowhere else, so this pins the header. The font
  // table is written even when empty, unlike the colour table and \info.
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252\\deflang1031\r\n{\\fonttbl\r\n}\r\n", 0), 0u) << rtf;
  EXPECT_TRUE(Has(rtf, "{\\ltrchr first}\\par\r\n")) << rtf;
  EXPECT_TRUE(Has(rtf, "{\\ltrchr last}\r\n{\\ltrch\\sect}}\r\n")) << rtf;
  EXPECT_FALSE(Has(rtf, "{\\colortbl")) << rtf;
  EXPECT_FALSE(Has(rtf, "{\\info")) << rtf;
  EXPECT_FALSE(Has(rtf, "\\fs")) << rtf;  // no size and no "Normal" style
  EXPECT_FALSE(Has(rtf, "\\cols")) << "one column, spacing 720: " << rtf;
}

TEST(RtfFiler, FontAndColourNumbers) {
  TTestDocument document;
  document.Document.FFonts->AddFont()->FFontName = u"Arial";
  // No run uses this font, so its number comes last: it stands second in the table but is \f3,
  // after the fonts of the runs and of the style. A reader must go by the number, not by the
  // place.
  TOfficeMLFont* embedded = document.Document.FFonts->AddFont();
  embedded->FFontName = u"No Such Font Anywhere";
  embedded->FEmbedded = true;
  document.AddText(u"a")->FProperties.FFont = u"ARIAL";
  TWordMLRunProperties& red = document.AddText(u"b")->FProperties;
  red.FFont = u"arial";
  // A TColor has red in the low byte, so this is red and the underline is green. The underline
  // colour is numbered first: green is 1, red 2 and the style's blue 3. Entry 0 is the empty one
  // before the first semicolon.
  red.FColor = 0x0000FF;
  red.FUnderlineStyle = TWMLUnderlineStyle::wmlULStyle_Single;
  red.FUnderlineColor = 0x00FF00;
  document.AddText(u"c")->FProperties.FFontAscii = u"Unlisted {Sans}";
  // Only the style uses this font and colour.
  TWordMLCharacterStyle* style = document.Document.FStyles->AddCharacterStyle();
  style->FName = u"Strong \u00C4";
  style->FRunProperties.FFont = u"Style Font";
  style->FRunProperties.FColor = 0xFF0000;
  const std::string rtf = document.Rtf();
  EXPECT_TRUE(Has(rtf, "{\\f0 \\fcharset0 Arial;}\r\n{\\f3 No Such Font Anywhere;}\r\n{\\f1\\fnil Unlisted \\{Sans\\};}\r\n"
                       "{\\f2\\fnil Style Font;}\r\n}\r\n")) << rtf;
  EXPECT_EQ(Count(rtf, "\\fcharset0"), 1u);
  EXPECT_TRUE(Has(rtf, "{\\ltrchr\\f0 a}")) << rtf;
  EXPECT_TRUE(Has(rtf, "{\\ltrchr\\f0\\ul\\ulc1\\cf2 b}")) << rtf;
  EXPECT_TRUE(Has(rtf, "{\\colortbl;\\red0\\green255\\blue0;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}")) << rtf;
  EXPECT_TRUE(Has(rtf, "{\\stylesheet{\\*\\cs1\\f2\\cf3 Strong \\'C4;}}")) << rtf;
}

TEST(RtfFiler, NormalStyleStandsInForRunsAndListsHaveTheirTables) {
  TTestDocument document;
  TWordMLParagraphStyle* normal = document.Document.FStyles->AddParagraphStyle();
  normal->FName = u"Normal";
  // Font sizes are in half points, so 24 is 12 pt. The run below sets neither size nor font and
  // gets both from here, in the output and not in the model.
  normal->FRunProperties.FFontSize = 24;
  normal->FRunProperties.FFontAscii = u"Liberation Serif";
  TWordMLListDefinition* definition = nullptr;
  int32_t reference = 0;
  document.Document.FLists->AddList(definition, reference);
  TWordMLListDefLevel* level = definition->FDefLevels.AddLevel();
  // In \leveltext the text is preceded by its length: \'02 for the placeholder and the bracket,
  // then \'00 for level 0. \levelnumbers tells that the placeholder is character 1. The bullet is
  // a single character without placeholder, so its \levelnumbers is empty.
  level->FText = u"%1)";
  level->FParagraphProperties.FIndentFirstLine = -360;
  TWordMLListDefinition* bullets = nullptr;
  int32_t bullet_reference = 0;
  document.Document.FLists->AddList(bullets, bullet_reference);
  TWordMLListDefLevel* bullet = bullets->FDefLevels.AddLevel();
  bullet->FNumberFormat = TWMLNumberingFormat::wmlNumberFormat_Bullet;
  bullet->FText = u"\u2022";
  bullet->FRunProperties.FFont = u"Symbol";
  TWordMLParagraph* numbered = document.Section->AddParagraph();
  TWordMLRun* run = numbered->AddRun();
  run->AddText()->Text = u"item";
  TWordMLListProperties& list = numbered->FProperties.FListProperties;
  list.FNestingLevel = 0;
  // The reference turns into \ls1, and \listoverride ties that to the list id. The id is read from
  // the definition when comparing, because its value is not fixed here.
  list.FReferenceId = reference;
  list.FItemCharacter = u"1)";
  list.FFontName = u"Liberation Sans";
  TWordMLListProperties& bulleted = document.Section->AddParagraph()->FProperties.FListProperties;
  bulleted.FNestingLevel = 0;
  bulleted.FReferenceId = bullet_reference;
  bulleted.FItemCharacter = u"\u00B7";
  bulleted.FFontName = u"Symbol";
  const std::string rtf = document.Rtf();
  EXPECT_EQ(run->FProperties.FFontSize, 0) << "the model stays as it is";
  EXPECT_EQ(run->FProperties.FFontAscii, u"");
  EXPECT_TRUE(Has(rtf, "{\\ltrchr\\loch\\f0\\fs24 item}")) << rtf;
  EXPECT_TRUE(Has(rtf, "{\\*\\listtable{\\list\\listsimple0{\\listlevel\\levelnfc0\\levelnfcn0\\leveljc0\\leveljcn0"
                       "\\levelfollow0\\levelstartat1\\levelspace360\\levelindent0{\\leveltext\\'02\\'00);}"
                       "{\\levelnumbers\\'01;}\\pard\\fi-360"))
      << rtf;
  EXPECT_TRUE(Has(rtf, "{\\leveltext\\'01\\u8226x;}{\\levelnumbers;}")) << rtf;
  EXPECT_TRUE(Has(rtf, "{\\listoverride\\listid" + std::to_string(definition->FListIdRTF) + "\\listoverridecount0\\ls1}"))
      << rtf;
  EXPECT_TRUE(Has(rtf, "\\ls1\\ilvl0{\\listtext\\pard\\plain\\f1 \\loch\\af1\\dbch\\hich\\f1  1)\\tab}")) << rtf;
  EXPECT_TRUE(Has(rtf, "\\ls2\\ilvl0{\\listtext\\pard\\plain\\f2\\fs24 \\loch\\af2\\dbch\\hich\\f2  \\'B7\\tab}")) << rtf;
}

// A paragraph that names no style is read with the spacing of the "Normal" style: its own zeros are
// written where the style's values are not zero.
TEST(RtfFiler, ParagraphsStateTheSpacingTheNormalStyleWouldGiveThem) {
  TTestDocument plain;
  plain.AddText(u"x");
  EXPECT_TRUE(Has(plain.Rtf(), "\\pard{\\ltrchr x}")) << "without a style nothing is inherited";
  TTestDocument styled;
  TWordMLParagraphStyle& normal = *styled.Document.FStyles->AddParagraphStyle();
  normal.FName = u"Normal";
  // In \sl with \slmult1, 240 is one line, so 276 is 1.15 lines. The paragraph sets neither value
  // and would take 200 and 276 from the style when read; \sa0 and \sl240 hold it at no space and
  // single lines. \sb90 is its own.
  normal.FParagraphProperties.FSpacing.FAfter = 200;
  normal.FParagraphProperties.FSpacing.FLine = 276;
  TWordMLParagraph* paragraph = styled.Section->AddParagraph();
  paragraph->FProperties.FSpacing.FBefore = 90;
  paragraph->AddRun()->AddText()->Text = u"x";
  const std::string rtf = styled.Rtf();
  EXPECT_TRUE(Has(rtf, "\\pard\\sb90\\sa0\\sl240\\slmult1")) << rtf;
  EXPECT_TRUE(Has(rtf, "\\pard\\sa200\\sl276\\slmult1")) << "the style itself: " << rtf;
}

TEST(RtfFiler, SettingsAndInformation) {
  TTestDocument document;
  document.Document.FDocumentProperties->FZoom = 150;
  EXPECT_TRUE(Has(document.Rtf(), "}\r\n\\viewscale150\\lnbrkrule\\paperw"));

  TTestDocument defaults;
  // Brings back the settings that TTestDocument silenced, so \deftab708 and \formshade appear.
  defaults.Document.FDocumentProperties->Initialize();
  TWordMLCoreProperties& core = defaults.Document.GetCoreProperties();
  core.FAuthor = u"J\u00FCrgen";
  core.FTitle = u"Report";
  // This is no number, and \version needs one: 1 is written.
  core.FVersion = u"draft";
  // Day 45352 is 1 March 2024 and the half is noon UTC. The file holds local time, so the expected
  // parts go through the same conversion and the test does not depend on the time zone.
  core.FCreatedUTC = 45352.5;
  const TDateTimeParts local = DecodeDateTime(UTCToLocal(core.FCreatedUTC));
  const std::string rtf = defaults.Rtf();
  EXPECT_TRUE(Has(rtf, "{\\info{\\author J\\'FCrgen}{\\creatim\\yr" + std::to_string(local.Year) + "\\mo" +
                           std::to_string(local.Month) + "\\dy" + std::to_string(local.Day) + "\\hr" +
                           std::to_string(local.Hour) + "\\min" + std::to_string(local.Minute) +
                           "}{\\title Report}{\\version1}}\r\n\\deftab708\\formshade\\lnbrkrule"))
      << rtf;
}

TEST(RtfFiler, SectionColumnsAndHyperlinks) {
  TTestDocument document;
  TWordMLSectionProperties& page = document.Section->FProperties;
  page.FColsNum = 2;
  page.FColsEqualWidth = false;
  page.FColumnList.AddColumn()->FColWidth = 3000;
  page.FColumnList.GetColumn(0)->FColSpace = 500;
  page.FColumnList.AddColumn()->FColWidth = 4000;
  TWordMLParagraph* paragraph = document.Section->AddParagraph();
  TWordMLHyperLink* external = paragraph->AddHyperLink();
  // The quote would end the quoted address and becomes %22; backslash and braces get the normal
  // RTF escapes.
  external->FDestination = u"https://example.org/a\"b\\{c}";
  external->AddRun()->AddText()->Text = u"site";
  paragraph->AddHyperLink()->FBookmark = u"Mark \u00E9";
  paragraph->AddHyperLink();
  const std::string rtf = document.Rtf();
  EXPECT_TRUE(Has(rtf, "\\guttersxn0\\cols2\\colno1\\colw3000\\colsr500\\colno2\\colw4000\\pard")) << rtf;
  EXPECT_TRUE(Has(rtf, "{\\ltrchr{\\field\\fldedit{\\*\\fldinst{\\ltrch HYPERLINK \"https://example.org/a%22b\\\\\\{c\\}\"}}"
                       "{\\fldrslt{\\ltrchr site}}}}"))
      << rtf;
  EXPECT_TRUE(Has(rtf, "{\\ltrch HYPERLINK \\\\l \"Mark \\'E9\"}}{\\fldrslt}}}")) << rtf;
}

// Tables.

struct TTestTable {
  // Builds rows of three cells, 1000, 2000 and 1500 twips wide, each with one paragraph holding an
  // x. The table lives in the document's section, so the document must outlast this object.
  explicit TTestTable(TTestDocument& ADocument, int32_t ARows = 2) : Table(ADocument.Section->AddTable()) {
    for (int32_t r = 0; r < ARows; ++r) {
      TWordMLTableRow* row = Table->AddRow();
      for (const int32_t width : {1000, 2000, 1500}) {
        TWordMLTableCell* cell = row->AddCell();
        cell->FProperties.FWidth = width;
        cell->AddParagraph()->AddRun()->AddText()->Text = u"x";
      }
    }
  }
  TWordMLTableCellProperties& Cell(int32_t ARow, int32_t AColumn) {
    return Table->GetRow(ARow)->GetCell(AColumn)->FProperties;
  }

  TWordMLTable* Table;
};

TEST(RtfFiler, TableRowsAndCells) {
  TTestDocument document;
  TTestTable table(document);
  TWordMLTableProperties& properties = table.Table->FTableProperties;
  // \cellx gives the right edge of a cell, summed from the indent: 100 + 1000 = 1100, then 3100
  // and 4600.
  properties.FIndent = 100;
  properties.FIndentType = TWMLTableWidthPropertyType::wmlTableWidthPropertyType_Twips;
  // An exact height is written negative, \trrh-300; the first row, with automatic height, gets no
  // \trrh.
  table.Table->GetRow(1)->FProperties.FHeightRuleType = TWMLHeightRuleType::wmlHeightRuleType_Exact;
  table.Table->GetRow(1)->FProperties.FHeight = 300;
  // A vertical merge needs both marks: \clvmgf on the first cell, \clvmrg on the one below that
  // continues it.
  table.Cell(0, 2).FVMerge = TWMLVMergeType::wmlVMergeType_ReStart;
  table.Cell(1, 2).FVMerge = TWMLVMergeType::wmlVMergeType_Continue;
  std::string rtf = document.Rtf();
  EXPECT_TRUE(Has(rtf, "\\trowd\\trleft100\\trAutoFit1\\clshdrawnil\\clftsWidth3\\clwWidth1000\\cellx1100"
                       "\\pard\\intbl{\\ltrchr x}\r\n\\cell"))
      << rtf;
  EXPECT_TRUE(Has(rtf, "\\clwWidth2000\\cellx3100")) << rtf;
  EXPECT_TRUE(Has(rtf, "\\clvmgf\\clftsWidth3\\clwWidth1500\\cellx4600")) << rtf;
  EXPECT_TRUE(Has(rtf, "\\row\r\n\\trowd\\lastrow\\trleft100\\trAutoFit1\\trrh-300\\clshdrawnil")) << rtf;
  EXPECT_TRUE(Has(rtf, "\\clvmrg\\clftsWidth3")) << rtf;
  EXPECT_EQ(Count(rtf, "\\trrh"), 1u) << "automatic height";
  EXPECT_FALSE(Has(rtf, "\\trpadd")) << rtf;
  EXPECT_FALSE(Has(rtf, "\\clbrdr")) << rtf;
  EXPECT_TRUE(Has(rtf, "\\row\r\n\\pard{\\ltrch\\sect}")) << rtf;

  // The margins of a "Normal Table" style stand in for those of 0 width, the model's stay.
  TWordMLTableStyle* normal = document.Document.FStyles->AddTableStyle();
  normal->FName = u"Normal Table";
  normal->FTableProperties.FTopCellMargin.FWidth = 50;
  normal->FTableProperties.FLeftCellMargin.FWidth = 108;
  // The left margin moves the row start, so \trleft is 100 - 20 = 80. The table's own 20 wins over
  // the style's 108, while its top margin of 0 takes the style's 50.
  properties.FLeftCellMargin.FWidth = 20;
  rtf = document.Rtf();
  EXPECT_TRUE(Has(rtf, "\\trowd\\trleft80\\trAutoFit1\\trpaddt50\\trpaddft3\\trpaddl20\\trpaddfl3\\clshdrawnil"))
      << rtf;
  EXPECT_EQ(properties.FTopCellMargin.FWidth, 0);
}

TEST(RtfFiler, TableBordersAndMargins) {
  TTestDocument document;
  TTestTable table(document, 1);
  TWordMLTableProperties& properties = table.Table->FTableProperties;
  for (auto* border : {&properties.FLeftBorder, &properties.FRightBorder, &properties.FTopBorder,
                       &properties.FBottomBorder, &properties.FInsideHBorder, &properties.FInsideVBorder})
    border->FLineWidth = 4;
  properties.FInsideVBorder.FLineStyle = TWMLTableBorderLineStyle::wmlTableBorderLineStyle_Double;
  properties.FLeftCellMargin.FWidth = 108;
  // The first cell's borders are the table's at its place; the middle one has a left border of its own.
  TWordMLTableCellProperties& first = table.Cell(0, 0);
  // Left, top and bottom match the table's outer borders and the right one its inner vertical
  // border, so this cell writes none.
  for (auto* border : {&first.FLeftBorder, &first.FTopBorder, &first.FBottomBorder, &first.FRightBorder})
    border->FLineWidth = 4;
  first.FRightBorder.FLineStyle = TWMLTableBorderLineStyle::wmlTableBorderLineStyle_Double;
  TWordMLTableCellProperties& middle = table.Cell(0, 1);
  for (auto* border : {&middle.FTopBorder, &middle.FBottomBorder, &middle.FRightBorder}) border->FLineWidth = 4;
  middle.FRightBorder.FLineStyle = TWMLTableBorderLineStyle::wmlTableBorderLineStyle_Double;
  // One differing border makes the cell write all four, even the right one that equals the
  // table's. The third cell has no borders set, so the count is 4.
  middle.FLeftBorder.FLineWidth = 12;
  middle.FLeftBorder.FAutoColor = false;
  middle.FLeftBorder.FColor = 0x0000FF;
  const std::string rtf = document.Rtf();
  EXPECT_TRUE(Has(rtf, "\\trowd\\lastrow\\trleft-108\\trAutoFit1\\trbrdrt\\brdrs\\brdrw4\\trbrdrl\\brdrs\\brdrw4"
                       "\\trbrdrb\\brdrs\\brdrw4\\trbrdrr\\brdrs\\brdrw4\\trbrdrh\\brdrs\\brdrw4\\trbrdrv\\brdrdb\\brdrw4"
                       "\\trpaddl108\\trpaddfl3\\clshdrawnil\\clftsWidth3\\clwWidth1000"))
      << rtf;
  EXPECT_TRUE(Has(rtf, "\\cell\\clbrdrl\\brdrs\\brdrw12\\brdrcf1\\clbrdrt\\brdrs\\brdrw4\\clbrdrb\\brdrs\\brdrw4"
                       "\\clbrdrr\\brdrdb\\brdrw4\\clshdrawnil\\clftsWidth3\\clwWidth2000"))
      << rtf;
  EXPECT_EQ(Count(rtf, "\\clbrdr"), 4u) << "the first cell's borders are the table's: " << rtf;
}

// Shapes.

std::string ShapeRtf(const std::function<void(TWordMLShape&)>& ASetUp, bool APath = false) {
  TTestDocument document;
  TWordMLParagraph* paragraph = document.Section->AddParagraph();
  TWordMLShape* shape = APath ? static_cast<TWordMLShape*>(paragraph->AddPath()) : paragraph->AddRect();
  // Position and size are in points; the writer turns them into twips, 20 to a point. They are set
  // before ASetUp runs, which may change them.
  shape->FLeft = 10;
  shape->FTop = 20;
  shape->FWidth = 100;
  shape->FHeight = 50;
  ASetUp(*shape);
  const std::string rtf = document.Rtf();
  // The result runs from the first shape to the first line end after two closing braces, and keeps
  // both braces. No shape gives an empty string, which fails each Present check.
  const size_t start = rtf.find("{\\shp");
  return start == std::string::npos ? std::string() : rtf.substr(start, rtf.find("}}\r\n", start) + 2 - start);
}

TEST(RtfFiler, ShapeProperties) {
  // Turned by 90, the box is written with width and height swapped around its centre: the centre
  // is 60 across, so 50 wide gives 35 to 85, or 700 to 1700 twips. At 30 it stays as it was.
  // Angles are brought into one turn, -330 to 30, and scaled by 65536. White fill, black stroke
  // and 0.75 pt are defaults and left out; 2 pt is 2 * 12700 = 25400.
  const struct {
    const char* Case;
    std::function<void(TWordMLShape&)> SetUp;
    bool Path;
    std::vector<std::string> Present;
    std::vector<std::string> Absent;
  } cases[] = {
      {"rotated 90", [](TWordMLShape& s) { s.FRotation = 90; }, false,
       {"\\shpleft700\\shptop-99\\shpright1700\\shpbottom1900", "{\\sp{\\sn rotation}{\\sv 5898240}}"}, {}},
      {"rotated 30", [](TWordMLShape& s) { s.FRotation = -330; }, false,
       {"\\shpleft200\\shptop400\\shpright2200\\shpbottom1400", "{\\sv 1966080}"}, {}},
      {"plain", [](TWordMLShape&) {}, false, {"{\\sp{\\sn fFilled}{\\sv 0}}", "{\\sp{\\sn fLine}{\\sv 0}}"},
       {"fillColor", "rotation", "lineWidth", "shpfblwtxt"}},
      {"white fill, stroke 0.75", [](TWordMLShape& s) { s.SetFillColor(0xFFFFFF), s.SetStrokeColor(0x102030); },
       false, {"{\\sp{\\sn lineColor}{\\sv 1056816}}"}, {"fillColor", "fFilled", "lineWidth", "fLine"}},
      {"stroke 2", [](TWordMLShape& s) { s.SetStrokeColor(0), s.FStrokeWeight = 2; }, false,
       {"{\\sp{\\sn lineWidth}{\\sv 25400}}"}, {"lineColor"}},
      {"lines",
       [](TWordMLShape& s) {
         // Path points are scaled by 20, so 5 becomes 100. ClosePath adds no point, hence 3 points
         // from four calls.
         s.FPath.MoveTo(0, 0);
         s.FPath.LineTo(5, 0);
         s.FPath.LineTo(5, 5);
         s.FPath.ClosePath();
       },
       true,
       {"{\\sp{\\sn pVerticies}{\\sv 8;3;(0,0);(100,0);(100,100)}}"
        "{\\sp{\\sn pSegmentInfo}{\\sv 2;5;16384;44544;2;24577;32768}}",
        "{\\sp{\\sn geoLeft}{\\sv 0}}{\\sp{\\sn geoTop}{\\sv 0}}{\\sp{\\sn geoRight}{\\sv 1000}}"},
       {}},
      {"curve",
       [](TWordMLShape& s) {
         s.FPath.MoveTo(0, 0);
         s.FPath.Bezier(1, 1, 2, 2, 3, 3);
       },
       true, {"{\\sv 8;4;(0,0);(20,20);(40,40);(60,60)}}", "{\\sv 2;4;16384;44800;8193;32768}}"}, {}},
      {"relative curve",
       [](TWordMLShape& s) {
         // Relative points are added to the current one: (1,1) plus (2,0) is (3,1), written as
         // (60,20).
         s.FPath.MoveTo(1, 1);
         s.FPath.AddPoint({2, 0, TVMLPointType::vmlPointType_RCurveTo});
       },
       true, {"{\\sv 8;2;(20,20);(60,20)}}"}, {}},
      {"behind, flipped, linked",
       [](TWordMLShape& s) {
         // A negative z-index puts the shape behind the text, which is stated twice, by
         // \shpfblwtxt1 and by fBehindDocument.
         s.FZIndex = -3;
         s.FFlipX = true;
         s.FHyperLink = u"http://x.org/{a}";
         s.FFillProperties.FFillType = TVMLFillType::vmlFillType_Gradient;
         // Opacity is a fraction of 65536, so 0.5 gives 32768.
         s.FFillProperties.FOpacity = 0.5;
       },
       false,
       {"\\shpfblwtxt1", "{\\sp{\\sn fFlipH}{\\sv 1}}{\\sp{\\sn fBehindDocument}{\\sv 1}}",
        "{\\sp{\\sn pihlShape}{\\sv {\\*\\hl{\\hlfr http://x.org/\\{a\\} }{\\hlsrc http://x.org/\\{a\\} }}}}"
        "{\\sp{\\sn fIsButton}{\\sv 0}}",
        "{\\sp{\\sn lineJoinStyle}{\\sv 1}}{\\sp{\\sn lineMiterLimit}{\\sv 524288}}",
        "{\\sp{\\sn fillType}{\\sv 7}}{\\sp{\\sn fillOpacity}{\\sv 32768}}"},
       {}},
  };
  for (const auto& c : cases) {
    const std::string rtf = ShapeRtf(c.SetUp, c.Path);
    for (const std::string& part : c.Present) EXPECT_TRUE(Has(rtf, part)) << c.Case << ": " << part << "\n" << rtf;
    for (const std::string& part : c.Absent) EXPECT_FALSE(Has(rtf, part)) << c.Case << ": " << part << "\n" << rtf;
  }
}

TEST(RtfFiler, PicturesTextBoxesGroupsAndBackground) {
  TTestDocument document;
  document.Document.FDocumentProperties->FDisplayBackGroundShape = true;
  // White counts as no background: the group is written but stays empty.
  document.Document.FBackGroundProperties->FColor = 0xFFFFFF;
  TWordMLParagraph* paragraph = document.Section->AddParagraph();
  for (const auto format : {TWordMLPictureFormat::wpfPNG, TWordMLPictureFormat::wpfJPEG}) {
    TWordMLPicture* picture = paragraph->AddPicture();
    // Braces, a backslash and a zero byte are among the picture data; \bin8 marks them as raw, or
    // the scan would read them as syntax. The explicit length is needed because a string built
    // from a bare literal ends at the zero byte.
    TMemoryStream bytes(format == TWordMLPictureFormat::wpfPNG ? std::string("PNG}{\\\0x", 8) : std::string("JPEG"));
    ASSERT_TRUE(picture->LoadFromStream(bytes));
    picture->FPictureFormat = format;
  }
  TWordMLTextBox* box = paragraph->AddTextBox();
  // Margins are written in units of 12700 to a point: 10 gives 127000. The top margin is not set
  // and its 45720 is 3.6 points.
  box->FLeftMargin = 10;
  box->AddParagraph()->AddRun()->AddText()->Text = u"in box";
  TWordMLShapeGroup* group = paragraph->AddShapeGroup();
  group->FWidth = group->FHeight = 100;
  // A shape within a group is placed by relLeft, relative to the group, and so has no \shpleft of
  // its own.
  group->AddEllipse()->FWidth = 50;
  const std::string rtf = document.Rtf();
  EXPECT_TRUE(Has(rtf, "\\lnbrkrule{\\*\\background}\\paperw")) << rtf;
  EXPECT_TRUE(Has(rtf, std::string("{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\bin8 PNG}{\\\0x}}}}}", 39))) << rtf;
  EXPECT_TRUE(Has(rtf, "{\\sp{\\sn pib}{\\sv {\\pict\\jpegblip\\bin4 JPEG}}}}}")) << rtf;
  EXPECT_TRUE(Has(rtf, "{\\sp{\\sn shapeType}{\\sv 202}}")) << rtf;
  EXPECT_TRUE(Has(rtf, "{\\sp{\\sn dxTextLeft}{\\sv 127000}}{\\sp{\\sn dyTextTop}{\\sv 45720}}")) << rtf;
  EXPECT_TRUE(Has(rtf, "{\\shptxt\\pard{\\ltrchr in box}\\par\r\n}}}")) << rtf;
  EXPECT_TRUE(Has(rtf, "{\\shpgrp{\\*\\shpinst\\shpwr3\\shpleft0")) << rtf;
  EXPECT_TRUE(Has(rtf, "{\\shp{\\*\\shpinst\\shpwr3{\\sp{\\sn shapeType}{\\sv 3}}{\\sp{\\sn relLeft}")) << rtf;

  document.Document.FBackGroundProperties->FColor = 0x00FF00;
  const std::string coloured = document.Rtf();
  EXPECT_TRUE(Has(coloured, "{\\*\\background{\\shp{\\*\\shpinst\\shpwr3\\shpleft0\\shptop0\\shpright0\\shpbottom0"
                            "\\shpfblwtxt1\\shpz0{\\sp{\\sn shapeType}{\\sv 1}}\\shpbxpage\\shpbypage"
                            "{\\sp{\\sn fillColor}{\\sv 65280}}"))
      << coloured;
  EXPECT_TRUE(Has(coloured, "{\\sp{\\sn bWMode}{\\sv 9}}{\\sp{\\sn fBackground}{\\sv 1}}}}}")) << coloured;
}

// Fields and annotations.

TEST(RtfFiler, FormFields) {
  TTestDocument document;
  TWordMLParagraph* paragraph = document.Section->AddParagraph();
  TWordMLComplexTextField* text = paragraph->AddComplexTextField();
  // Too large a length is set to 0 in the model itself once the document is written, and \ffmaxlen
  // is left out.
  text->FMaxLength = 40000;
  text->FFieldname = u"Name";
  // Bold goes to the instruction and the field data; the result comes from a run with properties
  // of its own, so Jane is not bold.
  text->FRunProperties.FBold = true;
  text->FFieldContent.AddRun()->AddText()->Text = u"Jane";
  TWordMLCheckBoxFormField* box = paragraph->AddCheckBoxFormField();
  box->FChecked = true;
  const std::string rtf = document.Rtf();
  EXPECT_EQ(text->FMaxLength, 0);
  EXPECT_FALSE(Has(rtf, "\\ffmaxlen")) << rtf;
  EXPECT_TRUE(Has(rtf, "{\\field{\\*\\fldinst{\\ltrchr\\b FORMTEXT }{\\ltrchr\\b{\\*\\datafield 0000}"
                       "{\\*\\formfield{\\fftype0\\fftypetxt0{\\*\\ffname Name}}}}}{\\fldrslt{\\ltrchr Jane}}}"))
      << rtf;
  EXPECT_TRUE(Has(rtf, "{\\field\\fldpriv{\\*\\fldinst{\\ltrch FORMCHECKBOX }{\\ltrch{\\*\\datafield 0000}"
                       "{\\*\\formfield{\\fftype1\\ffhps20\\ffdefres1\\ffres25}}}}{\\fldrslt }}"))
      << rtf;
  EXPECT_FALSE(Has(rtf, "\\ffsize1")) << rtf;
}

// Each tag in a run of its own, as the model holds complex fields.
void AddComplexField(TWordMLParagraph& AParagraph, TWMLFieldBeginTagType AType, bool ASeparate) {
  // The order is fixed: begin, instruction, then separator and result if wanted, then end. Without
  // a separator the field closes with no result text. The braces in the instruction test the
  // escaping as well.
  AParagraph.AddRun()->AddComplexFieldBeginTag()->FBeginTagType = AType;
  AParagraph.AddRun()->AddComplexFieldInstrTextTag()->FInstruction = u" PAGE {x} ";
  if (ASeparate) {
    AParagraph.AddRun()->AddComplexFieldSeparateTag();
    AParagraph.AddRun()->AddText()->Text = u"7";
  }
  AParagraph.AddRun()->AddComplexFieldEndTag();
}

TEST(RtfFiler, ComplexFieldsKeepTheBracesBalanced) {
  // Text field and check box also write form data, seen as \fftype; the combo box is treated like
  // a plain field. The check box alone starts with \fldpriv.
  const struct {
    TWMLFieldBeginTagType Type;
    bool Separate;
    const char* Start;
  } cases[] = {{TWMLFieldBeginTagType::wmlBeginTagType_None, true, "{\\field{\\*\\fldinst"},
               {TWMLFieldBeginTagType::wmlBeginTagType_ComboBox, true, "{\\field{\\*\\fldinst"},
               {TWMLFieldBeginTagType::wmlBeginTagType_None, false, "{\\field{\\*\\fldinst"},
               {TWMLFieldBeginTagType::wmlBeginTagType_TextField, true, "{\\field{\\*\\fldinst"},
               {TWMLFieldBeginTagType::wmlBeginTagType_TextField, false, "{\\field{\\*\\fldinst"},
               {TWMLFieldBeginTagType::wmlBeginTagType_CheckBox, true, "{\\field\\fldpriv{\\*\\fldinst"},
               {TWMLFieldBeginTagType::wmlBeginTagType_CheckBox, false, "{\\field\\fldpriv{\\*\\fldinst"}};
  for (const auto& c : cases) {
    TTestDocument document;
    TWordMLParagraph* paragraph = document.Section->AddParagraph();
    AddComplexField(*paragraph, c.Type, c.Separate);
    // A field inside the result of another, and tags without an open field.
    TWordMLParagraph* nested = document.Section->AddParagraph();
    // These two come before any begin tag, so they must not close a brace that was never opened;
    // their runs come out empty.
    nested->AddRun()->AddComplexFieldSeparateTag();
    nested->AddRun()->AddComplexFieldEndTag();
    nested->AddRun()->AddComplexFieldBeginTag()->FBeginTagType = c.Type;
    nested->AddRun()->AddComplexFieldSeparateTag();
    // The inner field lies between the separator and the end tag of the outer one, so the writer
    // has to keep track of which field an end tag closes.
    AddComplexField(*nested, c.Type, c.Separate);
    nested->AddRun()->AddComplexFieldEndTag();
    const std::string rtf = document.Rtf();
    // Gives each combination a number of its own: the type doubled, plus 1 with a separator.
    SCOPED_TRACE(static_cast<int>(c.Type) * 2 + c.Separate);
    EXPECT_TRUE(Has(rtf, std::string("{\\ltrchr }") + c.Start + "{\\ltrch}{\\ltrchr  PAGE \\{x\\} }")) << rtf;
    EXPECT_TRUE(Has(rtf, "\\pard{\\ltrchr }{\\ltrchr }{\\ltrchr }")) << "stray tags write nothing: " << rtf;
    EXPECT_EQ(Has(rtf, "\\fftype"), c.Type == TWMLFieldBeginTagType::wmlBeginTagType_CheckBox ||
                                        c.Type == TWMLFieldBeginTagType::wmlBeginTagType_TextField)
        << rtf;
  }
}

TEST(RtfFiler, BookmarksAndComments) {
  TTestDocument document;
  TWordMLParagraph* paragraph = document.Section->AddParagraph();
  paragraph->AddBookmarkStart(u"b{1}");
  paragraph->AddBookmarkEnd(u"b{1}");
  // The start makes up its name; the end and the annotation must carry the same one, because
  // \atrfstart, \atrfend and \atnref are matched by it.
  TWordMLAnnotationCommentStart* start = paragraph->AddCommentStart();
  paragraph->AddCommentEnd(start->FName);
  TWordMLAnnotationComment* comment = paragraph->AddRun()->AddCommentAnnotation();
  comment->FName = start->FName;
  ASSERT_TRUE(TryEncodeDate(2024, 3, 1, comment->FCreateDate));
  comment->FCreateDate += 9.5 / 24;
  comment->FContent.AddParagraph()->AddRun()->AddText()->Text = u"first";
  comment->FContent.AddParagraph()->AddRun()->AddText()->Text = u"second";
  // Author and initials come before the date and are left out where not set, as in the first
  // comment.
  TWordMLAnnotationComment* old = paragraph->AddRun()->AddCommentAnnotation();
  old->FAuthor = u"Ann";
  old->FInitials = u"A";
  const std::string rtf = document.Rtf();
  // The date is packed into one number: minute, hour times 64, day times 2048, month times 65536
  // and years since 1900 times 1048576. The 9.5 / 24 of a day added above is 9:30, and 2024 gives
  // 124.
  const int64_t date = 30 + 9 * 64 + 1 * 2048 + 3 * 65536 + 124 * 1048576;
  EXPECT_TRUE(Has(rtf, "{\\*\\bkmkstart b\\{1\\}}{\\*\\bkmkend b\\{1\\}}")) << rtf;
  EXPECT_TRUE(Has(rtf, "{\\*\\atrfstart " + StringToUTF8(start->FName) + "}{\\*\\atrfend ")) << rtf;
  EXPECT_TRUE(Has(rtf, "{\\ltrchr {\\*\\atndate " + std::to_string(date) + "}\\chatn{\\*\\annotation{\\*\\atnref " +
                           StringToUTF8(start->FName) + "}\\pard{\\ltrchr first}\\par\r\n\\pard{\\ltrchr second}\r\n}}"))
      << rtf;
  EXPECT_TRUE(Has(rtf, "{\\ltrchr {\\*\\atnid A}{\\*\\atnauthor Ann}{\\*\\atndate -(}\\chatn")) << rtf;
}

}  // namespace rtf
}  // namespace
}  // namespace vl
