// The Word 2003 XML writer: value helpers, the markup of each element kind in both spellings, section
// placement, shapes and pictures, fields and annotations, and the root's namespaces.
#include <gtest/gtest.h>

#include <functional>

#include "TestSupport.h"
#include "word/Word2003XML.h"
#include "word/WordML.Document.h"
#include "word/WordML.Fields.h"
#include "word/WordML.Styles.h"
#include "word/WordML.Tables.h"

namespace vl {
namespace {

// Writes single nodes, or whole documents, in either spelling.
class TMarkupFiler : public TWord2003XMLFiler {
 public:
  // For the 2007 spelling the output format is set along with the dialect, because some values are
  // chosen by format and not by dialect: ColorToHighLightValue, for instance, gives "darkBlue"
  // only for woDocX.
  explicit TMarkupFiler(TMarkupCompatibility AMarkup = TMarkupCompatibility::mcWord2003) {
    FMarkupCompatibility = AMarkup;
    if (AMarkup == TMarkupCompatibility::mcWord2007) FOutputFormat = TOfficeOutputFormat::woDocX;
  }
  // Writes one item and whatever it contains into memory and returns the bytes as they are. The
  // item is not const because writing may change it: the form field test sees an out-of-range
  // FMaxLength reset to 0.
  std::string Markup(TCustomOfficeML& AItem) {
    TMemoryStream stream;
    WriteMLItem(AItem, stream);
    return stream.Data();
  }
};

// Each call builds a new filer, so nothing a filer collects while writing carries over into the
// next call. What the item itself stores does carry over.
std::string Write2003(TCustomOfficeML& AItem) { return TMarkupFiler().Markup(AItem); }
std::string Write2007(TCustomOfficeML& AItem) { return TMarkupFiler(TMarkupCompatibility::mcWord2007).Markup(AItem); }

// A document with one page section, ready to be written.
struct TTestDocument {
  // The body gets its first section here, so a test can add content through Section at once. Tests
  // that need more sections add them after this one.
  TTestDocument() {
    Document.Initialize();
    Section = Document.FBody->AddSection();
  }
  // The z-order map and the grouped shapes are prepared on the document before it is written. A
  // node written directly through Write2003 skips both steps, which is why the group without a
  // document shows z-index:0 while shapes in a document count from 1.
  std::string Xml() {
    Document.ComputeZOrderMap();
    Document.PrepareGroupedShapes();
    return Write2003(Document);
  }

  TWordMLDocument Document;
  // Points to the section held by Document's body; it is not owned here.
  TWordMLSection* Section;
};

// Moves on by one character after each hit, so overlapping matches count too: "aa" occurs twice in
// "aaa". APart must not be empty, since an empty part matches at every position.
size_t Count(const std::string& AText, const std::string& APart) {
  size_t count = 0;
  for (size_t at = AText.find(APart); at != std::string::npos; at = AText.find(APart, at + 1)) ++count;
  return count;
}

TEST(WordMLValues, HelpersIgnoreTheLocale) {
  const test::ScopedCommaLocale comma;
  // If the comma locale could not be set, the number formatting checks below would pass without
  // proving anything, so this is checked first.
  EXPECT_TRUE(comma.Active());
  // A point is 20 twips or 8 eighths, so twips are divided by 2.5 and rounded to the nearest: 4
  // gives 1.6 and so 2, 6 gives 2.4 and so 2, 7 gives 2.8 and so 3. The way back multiplies: 3
  // eighths are 7.5 twips, rounded to 8.
  EXPECT_EQ(TwipToEightPoint(4), 2);
  EXPECT_EQ(TwipToEightPoint(5), 2);
  EXPECT_EQ(TwipToEightPoint(6), 2);
  EXPECT_EQ(TwipToEightPoint(7), 3);
  EXPECT_EQ(EighthPointToTwip(3), 8);
  EXPECT_EQ(PointToTwip(0.75), 15);
  // A value beyond the 32-bit range is held at the limit, since converting it directly to an
  // integer would be undefined.
  EXPECT_EQ(PointToTwip(1e300), INT32_MAX);
  // 10.25 points are 20.5 half-points. The result 21 shows that a half is rounded up, where
  // rounding to even would give 20.
  EXPECT_EQ(PointToHalfPoint(10.25), 21);
  // Angles are folded into one turn starting at 0: -90 becomes 270, and two full turns become 0.
  EXPECT_EQ(NormalizeAngle(-90), 270);
  EXPECT_EQ(NormalizeAngle(720), 0);
  EXPECT_EQ(FormatDouble(0.75), "0.75");
  // Fractions are written with two decimals and a point, whatever the locale. The sizes in shape
  // styles, such as 20.50pt, have the same form.
  EXPECT_EQ(FormatDouble(12.5), "12.50");
  // Measures come back in points: an inch is 72 and 10 mm are 10 / 25.4 * 72, about 28.35. A unit
  // that is not recognised, px here, gives 0 and no error.
  EXPECT_DOUBLE_EQ(GetMetricValue(u"1in"), 72);
  EXPECT_NEAR(GetMetricValue(u"10mm"), 28.35, 0.005);
  EXPECT_DOUBLE_EQ(GetMetricValue(u"5px"), 0);
  EXPECT_DOUBLE_EQ(GetMetricValue(u"2.5pt"), 2.5);
  // The suffix f marks a fraction in units of 1/65536, so 65536f is exactly 1. Text that is no
  // number gives 0.
  EXPECT_DOUBLE_EQ(GetDoubleValue(u"65536f"), 1);
  EXPECT_DOUBLE_EQ(GetDoubleValue(u"abc"), 0);
  EXPECT_DOUBLE_EQ(GetPercentOrDoubleValue(u"50%"), 0.5);
  TDateTime date = 0;
  TDateTime time = 0;
  ASSERT_TRUE(TryEncodeDate(2009, 3, 2, date));
  // The 700 milliseconds are lost in the string, which stops at whole seconds. The tolerance of
  // 1e-5 days further down is 0.864 seconds, just enough to cover them on the way back.
  ASSERT_TRUE(TryEncodeTime(4, 5, 6, 700, time));
  EXPECT_EQ(ConvertDateTimeToWordMLDateTimeStr(date + time), "2009-03-02T04:05:06Z");
  EXPECT_NEAR(ConvertWordMLDateTimeStrToDateTime(u"2009-03-02T04:05:06Z"), date + time, 1e-5);
  // A date that cannot exist is an error and not a silent 0, unlike the numeric helpers above.
  EXPECT_THROW(ConvertWordMLDateTimeStrToDateTime(u"2009-13-02T04:05:06Z"), EConvertError);
  EXPECT_EQ(EncodeText(u"a<b>&\"'"), "a&lt;b&gt;&amp;&quot;&apos;");
  // Tab and line ends become character references, because an XML parser turns the literal
  // characters into spaces inside an attribute value.
  EXPECT_EQ(EncodeText(u"\t\n\r"), "&#x9;&#xA;&#xD;");
  // XML 1.0 has no way to express U+0001, not even as a reference, so it is dropped.
  EXPECT_EQ(EncodeText(u"\u0001"), "");
  EXPECT_EQ(EncodeText(u"\u00E4"), "\xC3\xA4");
  // Half of a surrogate pair has no UTF-8 form and becomes the replacement character U+FFFD. In
  // the next check a complete pair becomes one four-byte sequence, while the noncharacter U+FFFE
  // turns into a space.
  EXPECT_EQ(EncodeText(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
  EXPECT_EQ(EncodeText(u"\uFFFE\U0001F600"), " \xF0\x9F\x98\x80");
  const TColor dark_blue = 0x800000;  // red in the low byte
  EXPECT_EQ(ColorToHighLightValue(dark_blue, TOfficeOutputFormat::wofXml), "dark-blue");
  EXPECT_EQ(ColorToHighLightValue(dark_blue, TOfficeOutputFormat::woDocX), "darkBlue");
  // RTF has no highlight names in this helper, so even a colour the other two formats know comes
  // back as "none".
  EXPECT_EQ(ColorToHighLightValue(dark_blue, TOfficeOutputFormat::wofRtf), "none");
  EXPECT_EQ(HighLightValueToColor(u"darkBlue", TOfficeOutputFormat::woDocX), dark_blue);
  // A name is read only in the spelling of its own format; the DOCX name under the XML format
  // gives clNone.
  EXPECT_EQ(HighLightValueToColor(u"darkBlue", TOfficeOutputFormat::wofXml), clNone);
}

TEST(WordMLValues, Base64InLinesOf76) {
  EXPECT_EQ(Base64EncodeString(""), "");
  EXPECT_EQ(Base64EncodeString("f"), "Zg==");
  EXPECT_EQ(Base64EncodeString("fo"), "Zm8=");
  EXPECT_EQ(Base64EncodeString("foo"), "Zm9v");
  // 120 bytes make 160 characters, which fill lines of 76, 76 and 8. That gives two breaks of one
  // character each and none after the last line, hence 160 + 2.
  const std::string data(120, '\xFB');
  const std::string encoded = Base64EncodeString(data);
  EXPECT_EQ(encoded.find('\n'), 76u);
  EXPECT_EQ(encoded.size(), 160u + 2);
  // The decoder has to skip the line breaks the encoder put in, or the bytes after the first line
  // would come out wrong.
  EXPECT_EQ(Base64DecodeString(encoded), data);
  EXPECT_EQ(Base64DecodeString("Zm8="), "fo");
}


TEST(Word2003XMLMarkup, ParagraphAndRunProperties) {
  struct TCase {
    const char* Name;
    std::function<void(TWordMLParagraph&)> Set;
    std::string Expected;  // the paragraph's properties, or a part of its markup after "~"
  };
  // Each case starts from a new paragraph with the model's defaults. Most set FAfter to 10 first:
  // with that value the spacing equals the reference the writer compares with, no w:spacing is
  // written, and the expected text shows only the property under test.
  const TCase cases[] = {
      {"model defaults", [](TWordMLParagraph&) {},
       "<w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" w:line-rule=\"auto\"/></w:pPr>"},
      {"after 10 is the reference", [](TWordMLParagraph& p) { p.FProperties.FSpacing.FAfter = 10; }, ""},
      {"bold alone",
       [](TWordMLParagraph& p) {
         p.FProperties.FSpacing.FAfter = 10;
         // Bold on the paragraph is enough to open w:pPr, yet it writes no element inside it, so
         // the pair stays empty.
         p.FProperties.FBold = true;
       },
       "<w:pPr></w:pPr>"},
      {"hanging indent",
       [](TWordMLParagraph& p) {
         p.FProperties.FSpacing.FAfter = 10;
         // A negative first line is written as w:hanging with its absolute value. The left indent
         // is written with it even at 0.
         p.FProperties.FIndentFirstLine = -240;
       },
       "<w:pPr><w:ind w:left=\"0\" w:hanging=\"240\"/></w:pPr>"},
      {"list with indents 0",
       [](TWordMLParagraph& p) {
         p.FProperties.FSpacing.FAfter = 10;
         TWordMLListProperties& list = p.FProperties.FListProperties;
         // A list paragraph writes its indents even when both are 0, while a plain paragraph
         // leaves them out. Without them Word would use the indents of the list level.
         list.FNestingLevel = 0;
         list.FReferenceId = 1;
         list.FItemCharacter = u"\u2022";
         list.FFontName = u"Symbol";
       },
       "<w:pPr><w:listPr><w:ilvl w:val=\"0\"/><w:ilfo w:val=\"1\"/><wx:t wx:val=\"\xE2\x80\xA2\"/>"
       "<wx:font wx:val=\"Symbol\"/></w:listPr><w:ind w:left=\"0\" w:first-line=\"0\"/></w:pPr>"},
      {"auto spacing and alignment",
       [](TWordMLParagraph& p) {
         // The values are before, auto before, after, auto after, line height and line rule. With
         // auto before set, the 0 is written as 100, while the after value, which is not
         // automatic, stays 10.
         p.FProperties.FSpacing = {0, true, 10, false, 276, TWMLLineSpacingRule::wmlLineSpacingRule_AtLeast};
         p.FProperties.FAlignment = TWMLJcValueType::wmlJcValueType_Both;
       },
       "<w:pPr><w:jc w:val=\"both\"/><w:spacing w:before-autospacing=\"on\" w:before=\"100\" w:after=\"10\" "
       "w:line=\"276\" w:line-rule=\"at-least\"/></w:pPr>"},
      {"underline in the text colour",
       [](TWordMLParagraph& p) {
         TWordMLRun* run = p.AddRun();
         // TColor keeps red in the low byte, so 0x0000FF is written as FF0000. The underline has
         // the same colour as the text, so w:u carries no colour of its own.
         run->FProperties.FColor = 0x0000FF;
         run->FProperties.FUnderlineColor = 0x0000FF;
         run->FProperties.FUnderlineStyle = TWMLUnderlineStyle::wmlULStyle_DotDash;
       },
       "~<w:r><w:rPr><w:u w:val=\"dot-dash\"/><w:color w:val=\"FF0000\"/></w:rPr></w:r>"},
      {"orange highlight",
       [](TWordMLParagraph& p) { p.AddRun()->FProperties.FHighLightColor = 0x00A5FF; },
       "~<w:rPr><w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"FFA500\"/></w:rPr>"},
      {"complex-script font without size",
       [](TWordMLParagraph& p) { p.AddRun()->FProperties.FFontCS = u"Arial"; },
       "~<w:rPr><w:rFonts w:cs=\"Arial\"/><w:sz-cs w:val=\"0\"/></w:rPr>"},
      {"one font for ASCII and high ANSI",
       [](TWordMLParagraph& p) {
         TWordMLRunProperties& run = p.AddRun()->FProperties;
         run.FFont = u"A&B";
         // FFont fills both the ASCII and the high ANSI name; the far-east name set here must
         // leave no trace in the markup.
         run.FFontFarEast = u"ignored";
         run.FFontSize = 24;
         // The expected markup has w:i before w:b, whatever the order of the assignments. The
         // complex-script twins of both are absent because no complex-script font is set.
         run.FBold = run.FItalic = true;
       },
       "~<w:rPr><w:i/><w:b/><w:rFonts w:ascii=\"A&amp;B\" w:h-ansi=\"A&amp;B\"/><w:sz w:val=\"24\"/></w:rPr>"},
  };
  for (const TCase& c : cases) {
    TWordMLParagraph paragraph;
    c.Set(paragraph);
    const std::string xml = Write2003(paragraph);
    // A case marked with "~" only has to occur somewhere in the markup. For the others the
    // properties must fill the whole paragraph: the last 6 characters of the output, the length of
    // "</w:p>", are put back after the expected text before comparing.
    if (c.Expected.rfind('~', 0) == 0)
      EXPECT_NE(xml.find(c.Expected.substr(1)), std::string::npos) << c.Name << ": " << xml;
    else
      EXPECT_EQ(xml, "<w:p>" + c.Expected + xml.substr(xml.size() - 6)) << c.Name;
  }
}

TEST(Word2003XMLMarkup, RunContentAndText) {
  TWordMLParagraph paragraph;
  paragraph.FProperties.FSpacing.FAfter = 10;
  TWordMLRun* run = paragraph.AddRun();
  // An empty text still writes its w:t pair; the writer must not drop it.
  run->AddText()->Text = u"";
  // Five kinds go in and four elements come out. CRLF gives the bare w:br, and TextWrapping, which
  // stands between column and tab, writes nothing.
  for (TWMLBreakKind kind : {TWMLBreakKind::wmlBreakKind_CRLF, TWMLBreakKind::wmlBreakKind_Page,
                             TWMLBreakKind::wmlBreakKind_Column, TWMLBreakKind::wmlBreakKind_TextWrapping,
                             TWMLBreakKind::wmlBreakKind_Tab})
    run->AddBreak(kind);
  TWordMLHyperLink* link = paragraph.AddHyperLink();
  link->FDestination = u"http://x/?a=1&b=2";
  link->FScreenTip = u"tip";
  link->AddRun()->AddText()->Text = u"go";
  EXPECT_EQ(Write2003(paragraph),
            "<w:p><w:r><w:t></w:t><w:br/><w:br w:type=\"page\"/><w:br w:type=\"column\"/><w:tab/></w:r>"
            "<w:hlink w:dest=\"http://x/?a=1&amp;b=2\" w:screenTip=\"tip\"><w:r><w:t>go</w:t></w:r></w:hlink></w:p>");
}

TEST(Word2003XMLMarkup, SectionProperties) {
  TWordMLSectionProperties properties;
  // A single column is the default and writes no w:cols, so two are needed to see the element.
  // Equal columns give one common w:space and the number, with no w:col children.
  properties.FColsNum = 2;
  TMarkupFiler filer;
  TWordMLParagraph paragraph;  // a reference of one column
  EXPECT_EQ(filer.Markup(properties),
            "<w:sectPr><w:type w:val=\"next-page\"/><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1417\" "
            "w:left=\"1417\" w:bottom=\"1134\" w:right=\"1417\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/>"
            "<w:cols w:space=\"708\" w:num=\"2\"/></w:sectPr>");
  // With unequal widths the common w:space gives way to one w:col for each column, so the list
  // filled below must have as many entries as FColsNum.
  properties.FColsEqualWidth = false;
  properties.FColumnSeparator = true;
  // Landscape only adds w:orient; width and height are written as they stand and are not swapped.
  properties.FOrientation = TWMLPageOrientation::wmlPageOrientationLandscape;
  properties.FSectionType = TWMLSectionType::wmlSectionType_EvenPage;
  for (int i = 0; i < 2; ++i) {
    TWordMLColElement* column = properties.FColumnList.AddColumn();
    // The widths 4000 and 4001 tell the columns apart. Both have a space of 300, but the last one
    // is written without it, as no column follows.
    column->FColWidth = 4000 + i;
    column->FColSpace = 300;
  }
  const std::string xml = filer.Markup(properties);
  EXPECT_NE(xml.find("<w:type w:val=\"even-page\"/><w:pgSz w:w=\"11906\" w:h=\"16838\" w:orient=\"landscape\"/>"),
            std::string::npos);
  EXPECT_NE(xml.find("<w:cols w:num=\"2\" w:equalWidth=\"off\" w:sep=\"on\"><w:col w:w=\"4000\" w:space=\"300\"/>"
                     "<w:col w:w=\"4001\"/></w:cols>"),
            std::string::npos);
  EXPECT_NE(Write2007(properties).find("<w:type w:val=\"evenPage\"/>"), std::string::npos);
}

// The body of a whole document, between "<w:body>" and "</w:body>".
std::string BodyOf(const std::string& AXml) {
  // The result keeps both tags: 9 is the length of "</w:body>". Positions found in it therefore
  // count from the start of "<w:body>". If either tag is absent the result is empty, and the
  // searches of the caller fail.
  const size_t start = AXml.find("<w:body>");
  const size_t end = AXml.find("</w:body>");
  return start == std::string::npos || end == std::string::npos ? std::string() : AXml.substr(start, end + 9 - start);
}

TEST(Word2003XMLMarkup, SectionPropertiesLandInTheLastParagraphOfEachSection) {
  // Left without its closing tag on purpose, so that a check has to say what follows the spacing
  // inside w:pPr.
  const std::string kPlain = "<w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" w:line-rule=\"auto\"/>";
  {
    TTestDocument one;
    one.Section->AddParagraph();
    const std::string body = BodyOf(one.Xml());
    EXPECT_EQ(Count(body, "<w:sectPr>"), 1u);
    // The paragraph must come first in the body: 8 characters of "<w:body>" and 9 of "<wx:sect>"
    // stand before it. The position also proves that nothing else was written ahead of it.
    EXPECT_EQ(body.find("<w:p>" + kPlain + "</w:pPr></w:p></wx:sect><w:sectPr>"), 8u + 9) << body;
    EXPECT_NE(body.find("</w:sectPr></w:body>"), std::string::npos);
  }
  {
    TTestDocument two;
    two.Section->AddParagraph();
    // The width 12240 tells the second section's properties from the first one's, which keep the
    // default 11906. The first set must sit inside a paragraph, the second after the closing
    // wx:sect.
    two.Document.FBody->AddSection()->FProperties.FPageWidth = 12240;
    two.Document.FBody->AddParagraph();
    const std::string body = BodyOf(two.Xml());
    EXPECT_EQ(Count(body, "<w:sectPr>"), 2u);
    EXPECT_NE(body.find("<w:p><w:pPr><w:sectPr><w:type w:val=\"next-page\"/><w:pgSz w:w=\"11906\""), std::string::npos);
    EXPECT_NE(body.find("</wx:sect><w:sectPr><w:type w:val=\"next-page\"/><w:pgSz w:w=\"12240\""), std::string::npos);
  }
  {
    TTestDocument tables;
    tables.Section->AddTable();
    tables.Document.FBody->AddSection(TWMLSectionType::wmlSectionType_Continuous)->AddTable();
    // Three sections give only two sets of properties, because the continuous one in the middle
    // writes none.
    tables.Document.FBody->AddSection()->AddTable();
    const std::string body = BodyOf(tables.Xml());
    // The page section gets a paragraph that carries its properties, the continuous one nothing; the
    // last one's trailing paragraph has none, its properties close the body.
    EXPECT_NE(body.find("</w:tbl><w:p><w:pPr><w:sectPr><w:type w:val=\"next-page\"/>"), std::string::npos) << body;
    EXPECT_NE(body.find("<wx:sect><w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr></w:tbl></wx:sect>"),
              std::string::npos);
    EXPECT_NE(body.find("</w:tbl><w:p>" + kPlain + "</w:pPr></w:p></wx:sect><w:sectPr>"), std::string::npos);
    EXPECT_EQ(Count(body, "<w:sectPr>"), 2u);
  }
  {
    // The last section's columns close the body; the first section's one column writes none.
    TTestDocument columns;
    columns.Section->AddParagraph();
    TWordMLSection* last = columns.Document.FBody->AddSection();
    last->FProperties.FColsNum = 2;
    last->AddParagraph();
    const std::string body = BodyOf(columns.Xml());
    EXPECT_EQ(Count(body, "<w:cols"), 1u) << body;
    EXPECT_NE(body.find(" w:num=\"2\"/></w:sectPr></w:body>"), std::string::npos) << body;
  }
  TTestDocument empty;
  // Without a section there are no closing properties either, so the body must come out empty
  // rather than fail on a last section that does not exist.
  empty.Document.FBody->Clear();
  EXPECT_EQ(BodyOf(empty.Xml()), "<w:body></w:body>");
}

// Readers that ignore section breaks still start each page section on a page of its own; the DOCX
// spelling has no need of it. Exact line heights are at least heights, which such readers show.
TEST(Word2003XMLMarkup, EveryPageSectionAfterTheFirstOpensAPageAndLinesHaveAtLeastTheirHeight) {
  TTestDocument pages;
  pages.Section->AddParagraph()->FProperties.FSpacing.FLineRule = TWMLLineSpacingRule::wmlLineSpacingRule_Exact;
  // The first section needs no break and the continuous one must not have any, so the single
  // w:pageBreakBefore expected belongs to the third section.
  pages.Document.FBody->AddSection(TWMLSectionType::wmlSectionType_Continuous)->AddParagraph();
  pages.Document.FBody->AddSection()->AddParagraph();
  const std::string body = BodyOf(pages.Xml());
  EXPECT_EQ(Count(body, "<w:pageBreakBefore/>"), 1u) << body;
  EXPECT_NE(body.find("</wx:sect><wx:sect><w:p><w:pPr><w:pageBreakBefore/>"), std::string::npos) << body;
  EXPECT_NE(body.find("w:line-rule=\"at-least\""), std::string::npos) << body;
  EXPECT_EQ(body.find("w:line-rule=\"exact\""), std::string::npos) << body;
  // The same document is written again after the 2003 run. That w:lineRule is still "exact" shows
  // that the change to at-least happens in the output and leaves the model alone.
  const std::string docx = TMarkupFiler(TMarkupCompatibility::mcWord2007).Markup(pages.Document);
  EXPECT_EQ(docx.find("pageBreakBefore"), std::string::npos);
  EXPECT_NE(docx.find("w:lineRule=\"exact\""), std::string::npos);
}

TEST(Word2003XMLMarkup, TableBordersAreWrittenWhereTheyDiffer) {
  TWordMLTable table;
  table.AddColumn()->FWidth = 2000;
  table.AddColumn()->FWidth = 3000;
  TWordMLTableProperties& properties = table.FTableProperties;
  for (TWordMLTableBorderProperties* border :
       {&properties.FTopBorder, &properties.FLeftBorder, &properties.FBottomBorder, &properties.FRightBorder,
        &properties.FInsideHBorder, &properties.FInsideVBorder}) {
    border->FLineWidth = 4;
    // A fixed colour is written as a number, here 000000. The cell borders below keep the
    // automatic one, and that difference alone does not make them write borders of their own, as
    // the count of one w:tcBorders shows.
    border->FAutoColor = false;
  }
  for (int r = 0; r < 2; ++r) {
    TWordMLTableRow* row = table.AddRow();
    for (int c = 0; c < 2; ++c) {
      TWordMLTableCellProperties& cell = row->AddCell()->FProperties;
      for (TWordMLCellBorderProperties* border :
           {&cell.FLeftBorder, &cell.FRightBorder, &cell.FTopBorder, &cell.FBottomBorder})
        border->FLineWidth = 4;
    }
  }
  TWordMLTableCellProperties& odd = table.GetRow(1)->GetCell(1)->FProperties;
  // Only the left border of this cell gets another line style, so w:tcBorders holds w:left alone
  // and the three other borders stay with the table. Its width of 4 twips appears as w:sz 2 in
  // eighths of a point, and unconverted in wx:bdrwidth.
  odd.FLeftBorder.FLineStyle = TWMLTableBorderLineStyle::wmlTableBorderLineStyle_ThinThickThinSmallGap;
  odd.FGridSpan = 2;
  odd.FVMerge = TWMLVMergeType::wmlVMergeType_ReStart;
  odd.FShadingProperties.FShadingType = TWMLShadingType::wmlShadingType_Clear;
  odd.FShadingProperties.FFillColor = 0xC0C0C0;
  // The fixed layout is one of the values whose case differs: "Fixed" in the 2003 spelling,
  // "fixed" in the 2007 one.
  properties.FLayoutType = TWMLTableLayoutType::wmlTableLayoutType_Fixed;
  const std::string xml = Write2003(table);
  EXPECT_NE(xml.find("<w:tblLayout w:type=\"Fixed\"/><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders><w:top "
                     "w:val=\"single\" w:sz=\"2\" wx:bdrwidth=\"4\" w:color=\"000000\"/><w:left "),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>"), std::string::npos);
  EXPECT_EQ(Count(xml, "<w:tcBorders>"), 1u);
  EXPECT_NE(xml.find("<w:tcBorders><w:left w:val=\"thin-thick-thin-small-gap\" w:sz=\"2\" wx:bdrwidth=\"4\" "
                     "w:color=\"auto\"/></w:tcBorders><w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"C0C0C0\"/>"
                     "<w:gridSpan w:val=\"2\"/><w:vmerge w:val=\"restart\"/></w:tcPr>"),
            std::string::npos);
  // Rows without properties still write an empty w:trPr, one for each of the two rows.
  EXPECT_EQ(Count(xml, "<w:trPr></w:trPr>"), 2u);
  const std::string docx = Write2007(table);
  EXPECT_NE(docx.find("<w:tblLayout w:type=\"fixed\"/>"), std::string::npos);
  EXPECT_NE(docx.find("w:val=\"thinThickThinSmallGap\" w:sz=\"2\" w:color=\"auto\"/>"), std::string::npos);
  EXPECT_NE(docx.find("<w:vMerge w:val=\"restart\"/>"), std::string::npos);
  EXPECT_EQ(docx.find("wx:"), std::string::npos);

  TWordMLTable floating;
  floating.FTableProperties.FTableTextWrap = TWMLTableTextWrap::wmlTableTextWrap_Circumfluent;
  // These two anchors need no attribute, so w:tblpPr stays empty but is still written, because it
  // is what marks the table as floating.
  floating.FTableProperties.FPosition.FTableAnchorX = TWMLTableHorzAnchor::wmlTableHorzAnchor_PageMargin;
  floating.FTableProperties.FPosition.FTableAnchorY = TWMLVAnchorValue::wmlVAnchorValue_Margin;
  EXPECT_NE(Write2003(floating).find("<w:tblPr><w:tblpPr/>"), std::string::npos);
  // With the text as vertical anchor the offset is written even at 0. The anchor itself is
  // "paragraph" in the 2003 spelling and "text" in the 2007 one.
  floating.FTableProperties.FPosition.FTableAnchorY = TWMLVAnchorValue::wmlVAnchorValue_Text;
  EXPECT_NE(Write2003(floating).find("<w:tblpPr w:vertAnchor=\"paragraph\" w:tblpY=\"0\"/>"), std::string::npos);
  EXPECT_NE(Write2007(floating).find("<w:tblpPr w:vertAnchor=\"text\" w:tblpY=\"0\"/>"), std::string::npos);
}

// The 2007 spellings, and no auxiliary element, where the dialects differ.
TEST(Word2003XMLMarkup, Word2007Spellings) {
  TWordMLParagraph paragraph;
  TWordMLParagraphProperties& properties = paragraph.FProperties;
  // Both automatic flags replace the stored values, so before and after are each written as 100
  // next to their flag.
  properties.FSpacing.FBeforeAuto = properties.FSpacing.FAfterAuto = true;
  properties.FPositionFrame.FUseFrame = true;
  properties.FPositionFrame.FHSpace = properties.FPositionFrame.FVSpace = 10;
  properties.FPositionFrame.FHrule = TWMLHeightRuleType::wmlHeightRuleType_Exact;
  properties.FListProperties.FNestingLevel = 1;
  properties.FListProperties.FReferenceId = 2;
  // The item text and its font are hints for the 2003 output only, where they become wx:t and
  // wx:font. The 2007 output has the level and the number in w:numPr and must hold no wx: name at
  // all.
  properties.FListProperties.FItemCharacter = u"1.";
  properties.FListProperties.FFontName = u"Arial";
  properties.FIndentFirstLine = 100;
  paragraph.AddTab()->FTabType = TWMLTabJcValue::wmlTabJcValue_List;
  const std::string docx = Write2007(paragraph);
  for (const char* part :
       {"w:beforeAutospacing=\"on\" w:before=\"100\" w:afterAutospacing=\"on\" w:after=\"100\"",
        "w:hSpace=\"10\" w:vSpace=\"10\" w:hRule=\"exact\" w:vAnchor=\"page\" w:hAnchor=\"page\"",
        "<w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"2\"/></w:numPr><w:ind w:left=\"0\" w:firstLine=\"100\"/>",
        "<w:tab w:val=\"num\" w:pos=\"0\"/>", "w:lineRule=\"auto\""})
    EXPECT_NE(docx.find(part), std::string::npos) << part << " in " << docx;
  EXPECT_EQ(docx.find("wx:"), std::string::npos);
  // The same paragraph serves both spellings, so the first write must not have changed it.
  const std::string xml = Write2003(paragraph);
  for (const char* part : {"w:before-autospacing=\"on\"", "w:hspace=\"10\" w:vspace=\"10\" w:h-rule=\"exact\" "
                           "w:vanchor=\"page\" w:hanchor=\"page\"",
                           "<w:tab w:val=\"list\" w:pos=\"0\"/>", "<wx:t wx:val=\"1.\"/>"})
    EXPECT_NE(xml.find(part), std::string::npos) << part << " in " << xml;
}

TEST(Word2003XMLMarkup, ShapesPathsAndTextBoxes) {
  TTestDocument document;
  TWordMLParagraph* paragraph = document.Section->AddParagraph();
  TWordMLRect* rect = paragraph->AddRect();
  rect->FLeft = 10;
  rect->FTop = 20.5;
  rect->FWidth = 100;
  rect->FHeight = 50;
  TWordMLPath* path = paragraph->AddPath();
  // Points become twentieths: 10 is written as 200 and 5 as 100, and zeros are left out. So the
  // move to (0,0) is "m,", the line to (10,0) "l200,", the line to (10,5) adds ",200,100", and "e"
  // ends the path.
  path->FPath.MoveTo(0, 0);
  path->FPath.LineTo(10, 0);
  path->FPath.LineTo(10, 5);
  TWordMLRect* stroked = paragraph->AddRect();
  // Filled and stroked shapes write neither attribute, since only "f" has to be spelled out. The
  // stroke brings a v:stroke child, and z-index 3 comes from being the third shape added.
  stroked->FFilled = true;
  stroked->FStroked = true;
  TWordMLTextBox* box = paragraph->AddTextBox();
  // A single margin is enough for the inset attribute; the sides left at 0 are empty between the
  // commas.
  box->FLeftMargin = 5;
  box->AddParagraph()->AddRun()->AddText()->Text = u"inside";
  TWordMLTextBox* plain_box = paragraph->AddTextBox();
  // Without margins there is no inset at all, only the style that fits the shape to its text.
  plain_box->FFitStyle = TVMLTextBoxFitStyle::vmlTextBoxFit_ShapeToText;
  const std::string xml = document.Xml();
  EXPECT_NE(xml.find("<w:pict><v:rect style=\"position:absolute;margin-left:10.00pt;margin-top:20.50pt;width:100.00pt;"
                     "height:50.00pt;z-index:1\" filled=\"f\" stroked=\"f\"></v:rect></w:pict>"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("path=\"m,l200,,200,100e\""), std::string::npos);
  EXPECT_NE(xml.find("z-index:3\"><v:stroke joinstyle=\"miter\" miterlimit=\"8.00\"/></v:rect>"), std::string::npos);
  EXPECT_NE(xml.find("<v:textbox inset=\"5.00pt,,,\"><w:txbxContent><w:p>"), std::string::npos);
  EXPECT_NE(xml.find("<v:textbox style=\"mso-fit-shape-to-text:t\"><w:txbxContent></w:txbxContent></v:textbox>"),
            std::string::npos);
  // The shape type for text boxes is written once for each box, not once for the document.
  EXPECT_EQ(Count(xml, "<v:shapetype id=\"_x0000_t202\""), 2u);
  // These prefixes are declared because the document contains shapes; the root namespace test
  // checks that a document without them has no xmlns:v.
  EXPECT_NE(xml.find("xmlns:o="), std::string::npos);
  EXPECT_NE(xml.find("xmlns:v="), std::string::npos);

  TWordMLShapeGroup empty_groups;
  // Two empty groups nested in a third leave only the outermost v:group, with nothing inside.
  empty_groups.AddGroup()->AddGroup();
  EXPECT_EQ(Write2003(empty_groups),
            "<w:pict><v:group style=\"position:absolute;margin-left:0.00pt;margin-top:0.00pt;width:0.00pt;"
            "height:0.00pt;z-index:0\"></v:group></w:pict>");
  TWordMLShapeGroup group;
  // Inside a group the children are measured in the units of the group. The path therefore has
  // left, top, width and height without "pt" or margins, and no from attribute may appear.
  group.AddLine()->FWidth = 10;
  group.AddPath();
  const std::string grouped = Write2003(group);
  EXPECT_EQ(grouped.find("from="), std::string::npos);
  EXPECT_NE(grouped.find("<v:shape style=\"position:absolute;left:0;top:0;width:0;height:0\" coordsize=\"1000,1000\""),
            std::string::npos)
      << grouped;
}

TEST(Word2003XMLMarkup, PictureBytesAreEmbeddedOnce) {
  TTestDocument document;
  TWordMLParagraph* paragraph = document.Section->AddParagraph();
  for (int i = 0; i < 2; ++i) {
    TMemoryStream png(std::string("\x89PNG picture bytes", 18));
    paragraph->AddPicture()->LoadFromStream(png);
  }
  // A picture without bytes keeps its place and title, but its src is empty and no w:binData is
  // written for it.
  paragraph->AddPicture()->FTitle = u"no bytes";
  const std::string xml = document.Xml();
  EXPECT_EQ(Count(xml, "<w:binData "), 1u);
  EXPECT_NE(xml.find("<w:binData w:name=\"wordml://0\" xml:space=\"preserve\">" +
                     Base64EncodeString(std::string("\x89PNG picture bytes", 18)) + "</w:binData>"),
            std::string::npos);
  EXPECT_EQ(Count(xml, "<v:imagedata src=\"wordml://0\" o:title=\"\"/>"), 2u);
  EXPECT_NE(xml.find("<v:imagedata src=\"\" o:title=\"no bytes\"/>"), std::string::npos);
}

// The text must contain a field record. The four characters "////" decode to three bytes of FF,
// and skipping exactly four keeps the rest aligned, as base64 packs three bytes into four
// characters. The record returned therefore starts at its fourth byte, and all offsets in the
// tests count from there.
std::string FieldRecord(const std::string& AXml) {
  const size_t start = AXml.find("////");
  return Base64DecodeString(AXml.substr(start + 4, AXml.find("</w:fldData>") - start - 4));
}

TEST(Word2003XMLMarkup, FormFieldRecords) {
  TWordMLParagraph text_paragraph;
  TWordMLComplexTextField* text = text_paragraph.AddComplexTextField();
  text->FFieldname = u"Name";
  text->FStandardText = u"abc";
  text->FFieldContent.AddRun()->AddText()->Text = u"abc";
  const std::string text_xml = Write2003(text_paragraph);
  // The lengths are given outright because the records contain zero bytes, at which a plain
  // literal would end. The literals are split before letters such as "a" because these are hex
  // digits and would otherwise be read as part of the \x00 before them. The name and the default
  // text each follow a 16-bit length and end with a 16-bit zero.
  EXPECT_EQ(FieldRecord(text_xml), std::string("\xFF\x00\x00\x00\x00\x00\x00"
                                               "\x04\x00N\x00" "a\x00m\x00" "e\x00\x00\x00"
                                               "\x03\x00" "a\x00" "b\x00" "c\x00\x00\x00",
                                               29) +
                                       std::string(12 + 18, '\0'));
  EXPECT_NE(text_xml.find("<w:r><w:instrText>FORMTEXT</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/>"
                          "</w:r><w:r><w:t>abc</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"),
            std::string::npos);

  TWordMLParagraph box_paragraph;
  TWordMLCheckBoxFormField* box = box_paragraph.AddCheckBoxFormField();
  // For a check box both states go into the record itself, so the bytes are what has to be
  // compared here, not the elements around them.
  box->FEnabled = false;
  box->FChecked = true;
  EXPECT_EQ(FieldRecord(Write2003(box_paragraph)),
            std::string("\xFF\x65\x02\x00\x00\x14\x00\x00\x00\x00\x00\x01\x00", 13) + std::string(20, '\0'));

  TWordMLComplexFieldBeginTag begin;
  begin.FBeginTagType = TWMLFieldBeginTagType::wmlBeginTagType_TextField;
  // 40000 is more than a signed 16-bit number can hold. Writing puts 0 into the record and also
  // resets the field in the object, which is checked below.
  begin.FMaxLength = 40000;
  begin.FFieldname = u"\u0416";
  const std::string record = FieldRecord(Write2003(begin));
  EXPECT_EQ(record.substr(3, 2), std::string("\0\0", 2));
  // The name starts after the seven leading bytes: its length 1, then U+0416 with the low byte
  // first.
  EXPECT_EQ(record.substr(7, 4), std::string("\x01\x00\x16\x04", 4));
  EXPECT_EQ(begin.FMaxLength, 0);
  TWordMLComplexFieldInstructionTag instruction;
  // Quotes are escaped in element text as well as in attributes, since both go through the same
  // encoding.
  instruction.FInstruction = u"HYPERLINK \"a<b\"";
  EXPECT_EQ(Write2003(instruction), "<w:instrText>HYPERLINK &quot;a&lt;b&quot;</w:instrText>");
}

TEST(Word2003XMLMarkup, BookmarksAndCommentsShareOneCounter) {
  TTestDocument document;
  // Without document data every comment start is named "Comment0".
  auto* paragraph = static_cast<TWordMLParagraph*>(
      document.Section->GetList(document.Section->Add(std::make_unique<TWordMLParagraph>())));
  paragraph->AddBookmark(u"first");
  paragraph->AddBookmark(u"second");
  paragraph->AddBookmark(u"first");  // a repeated name keeps its first range
  for (int i = 0; i < 2; ++i) {      // two starts named alike without document data
    TWordMLAnnotationCommentStart* start = paragraph->AddCommentStart();
    paragraph->AddRun()->AddText()->Text = u"commented";
    // The end finds its start by name, and here both starts are called "Comment0". The second pair
    // must still get id 3 and not fall back to id 2 of the first.
    paragraph->AddCommentEnd(start->FName);
    TWordMLAnnotationComment* comment = paragraph->AddRun()->AddCommentAnnotation();
    // The comment body is tied to its range by the same name, so it must be copied from the start
    // before writing.
    comment->FName = start->FName;
    comment->FAuthor = u"A&B";
    comment->FContent.AddParagraph()->AddRun()->AddText()->Text = u"note " + IntToStr(i);
  }
  const std::string xml = document.Xml();
  EXPECT_NE(xml.find("<aml:annotation aml:id=\"0\" w:type=\"Word.Bookmark.Start\" w:name=\"first\"/>"
                     "<aml:annotation aml:id=\"0\" w:type=\"Word.Bookmark.End\"/>"
                     "<aml:annotation aml:id=\"1\" w:type=\"Word.Bookmark.Start\" w:name=\"second\"/>"
                     "<aml:annotation aml:id=\"1\" w:type=\"Word.Bookmark.End\"/><aml:annotation aml:id=\"2\" "
                     "w:type=\"Word.Comment.Start\" w:name=\"Comment0\"/>"),
            std::string::npos)
      << xml;
  // Two starts and two ends: the repeated "first" adds neither. Had it taken a number, the
  // comments would not begin at id 2.
  EXPECT_EQ(Count(xml, "Word.Bookmark."), 4u);
  // No date was set, and a TDateTime of 0 is the 30th of December 1899.
  EXPECT_NE(xml.find("<aml:annotation aml:id=\"2\" w:type=\"Word.Comment\" aml:author=\"A&amp;B\" "
                     "aml:createdate=\"1899-12-30T00:00:00Z\"><aml:content><w:p>"),
            std::string::npos);
  EXPECT_NE(xml.find("<aml:annotation aml:id=\"3\" w:type=\"Word.Comment.End\"/>"), std::string::npos);
  EXPECT_NE(xml.find("<aml:annotation aml:id=\"3\" w:type=\"Word.Comment\""), std::string::npos);
  EXPECT_NE(xml.find("xmlns:aml="), std::string::npos);

  // Writes only the first section, or the body if its first child is no section, so the root
  // element is not needed for the 2007 check. Xml() has already run on the document, and the ids
  // are the same as in the 2003 output.
  const std::string docx = Write2007(document.Document.FBody->GetList(0)->FMLType == TOfficeMLType::mltSection
                                         ? *document.Document.FBody->GetList(0)
                                         : *document.Document.FBody);
  EXPECT_NE(docx.find("<w:bookmarkStart w:id=\"0\" w:name=\"first\"/><w:bookmarkEnd w:id=\"0\" />"), std::string::npos);
  // The 2007 spelling has only a reference inside the run; the text of the comment does not stand
  // inline as in the 2003 output.
  EXPECT_NE(docx.find("<w:commentRangeEnd w:id=\"2\"/><w:r><w:commentReference w:id=\"2\"/></w:r>"),
            std::string::npos);
}

TEST(Word2003XMLMarkup, RootNamespacesAndWhatPrecedesTheBody) {
  TTestDocument plain;
  plain.Section->AddParagraph()->AddRun()->AddText()->Text = u"x";
  plain.Document.GetCoreProperties().Initialize();
  // With no creation date and no company there is nothing left to write as document properties.
  // The root must then go straight on to w:docPr and declare only w and wx.
  plain.Document.GetCoreProperties().FCreatedUTC = 0;
  plain.Document.GetExtendedProperties().FCompany.clear();
  const std::string xml = plain.Xml();
  // rfind with position 0 matches only at the very start, so the declaration, the application
  // instruction and the root's attributes are compared exactly and in order.
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<?mso-application "
                      "progid=\"Word.Document\"?>\r\n<w:wordDocument xmlns:w=\"http://schemas.microsoft.com/office/"
                      "word/2003/wordml\" xmlns:wx=\"http://schemas.microsoft.com/office/word/2003/auxHint\" "
                      "xml:space=\"preserve\"><w:docPr><w:view w:val=\"print\"/></w:docPr><w:body>",
                      0),
            0u)
      << xml.substr(0, 400);
  // 17 is the length of the closing root tag, so nothing, not even a line break, may follow it.
  EXPECT_EQ(xml.substr(xml.size() - 17), "</w:wordDocument>");

  TTestDocument full;
  full.Document.GetCoreProperties().Initialize();
  full.Document.GetCoreProperties().FCreatedUTC = 0;
  full.Document.GetCoreProperties().FAuthor = u"Ann";
  TOfficeMLFont* font = full.Document.FFonts->AddFont();
  font->FFontName = u"Times New Roman";
  TWordMLListDefinition* definition = nullptr;
  int32_t reference = 0;
  // AddList fills both arguments: the definition, whose levels are set next, and the reference
  // number. It has to run before definition is used.
  full.Document.FLists->AddList(definition, reference);
  TWordMLListDefLevel* level = definition->FDefLevels.AddLevel();
  // The level index counts from 0, while the placeholder in the level text counts from 1. Index 2
  // with the text ")" is therefore written as "%3)".
  level->FLevelIndex = 2;
  level->FText = u")";
  TWordMLParagraphStyle* style = full.Document.FStyles->AddParagraphStyle();
  style->FStyleID = u"Normal";
  const std::string settings = full.Xml();
  // One string covers the order properties, fonts, lists. The single author is written twice, as
  // o:Author and as o:Creator.
  EXPECT_NE(settings.find("<o:DocumentProperties><o:Author>Ann</o:Author><o:Creator>Ann</o:Creator>"
                          "</o:DocumentProperties><w:fonts><w:font w:name=\"Times New Roman\"><w:charset w:val=\"00\"/>"
                          "</w:font></w:fonts><w:lists><w:listDef w:listDefId=\"0\"><w:lvl w:ilvl=\"2\"><w:start "
                          "w:val=\"1\"/><w:nfc w:val=\"0\"/><w:lvlText w:val=\"%3)\"/>"),
            std::string::npos)
      << settings.substr(0, 900);
  EXPECT_NE(settings.find("<w:list w:ilfo=\"1\"><w:ilst w:val=\"0\"/></w:list></w:lists><w:styles><w:style "
                          "w:type=\"paragraph\" w:styleId=\"Normal\">"),
            std::string::npos);
  // The document properties alone are enough to declare the o prefix; v stays out because there
  // are no shapes.
  EXPECT_NE(settings.find("xmlns:o="), std::string::npos);
  EXPECT_EQ(settings.find("xmlns:v="), std::string::npos);
}

}  // namespace
}  // namespace vl
