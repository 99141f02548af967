// The Word 2003 XML and DOCX readers on small hand-written files: the value tables, the markup of
// both spellings, the failures each names, and hostile files.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <fstream>

#include "TestSupport.h"
#include "word/Office.Document.h"
#include "word/WordML.Document.h"
#include "word/WordML.Fields.h"
#include "word/WordML.Shapes.h"
#include "word/WordML.Styles.h"
#include "word/WordML.Tables.h"
#include "word/ZIPPackage.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// The root element is left open: text added after this has to close w:wordDocument itself. Wrap
// does that, while the tests that put fonts, lists or a very large body in place append the
// closing tags by hand.
const char kRootStart[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<w:wordDocument xmlns:w=\"http://schemas.microsoft.com/office/word/2003/wordml\" "
    "xmlns:wx=\"http://schemas.microsoft.com/office/word/2003/auxHint\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
    "xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:aml=\"http://schemas.microsoft.com/aml/2001/core\" "
    "xmlns:w10=\"urn:schemas-microsoft-com:office:word\">";

// ABefore lands between the root start tag and w:body, where the document properties belong. Both
// arguments go in as raw markup without escaping, so a caller can pass cut or badly nested text
// and have it reach the reader unchanged.
std::string Wrap(const std::string& ABody, const std::string& ABefore = {}) {
  return kRootStart + ABefore + "<w:body>" + ABody + "</w:body></w:wordDocument>";
}

fs::path WriteFile(const std::string& AName, const std::string& AData) {
  // The scratch directory is asked for once, on the first call, and then shared by every test in
  // the process. Two writes under one name therefore hit the same file, and the later one replaces
  // the earlier.
  static const fs::path dir = test::ScratchDir("word_readers");
  const fs::path file = dir / AName;
  // The stream is a temporary, destroyed at the end of this statement, so the data is flushed and
  // the file closed before the path goes back to a caller that opens it. Binary mode keeps line
  // feeds and ZIP bytes as given.
  std::ofstream(file, std::ios::binary) << AData;
  return file;
}

// Each call rewrites doc.xml. In "word = Load(...)" the assignment destroys the previous document,
// so references to its paragraphs, runs or shapes must not be used afterwards. An exception from
// Open is not caught here and fails the test that called.
std::unique_ptr<TWordDocument> Load(const std::string& AXml) {
  auto word = std::make_unique<TWordDocument>();
  word->Open(UTF8ToString(WriteFile("doc.xml", AXml).string()));
  return word;
}

// The message the load fails with; empty when it succeeds.
std::string LoadFailure(const fs::path& AFile) {
  // The document lives inside the try block, so it is gone by the time the function returns,
  // whether or not the load worked. Exceptions not derived from std::exception pass through to the
  // caller.
  try {
    TWordDocument word;
    word.Open(UTF8ToString(AFile.string()));
  } catch (const std::exception& error) {
    // Converted to UTF-8 so that tests can compare the message with plain narrow literals.
    return StringToUTF8(ExceptionMessage(error));
  }
  return {};
}

std::string Repeated(const std::string& AText, int ACount) {
  std::string text;
  for (int i = 0; i < ACount; ++i) text += AText;
  return text;
}

std::string XmlFailure(const std::string& AXml) { return LoadFailure(WriteFile("failing.xml", AXml)); }

// The cast is unchecked and needs a body with at least one section. Body content without any
// w:sectPr still arrives inside a section, which is why paragraphs are reached through here even
// in the smallest files.
TWordMLSection& FirstSection(TWordDocument& AWord) { return *static_cast<TWordMLSection*>(AWord.FDocument->FBody->GetItem(0)); }

// Valid when the body starts with a paragraph. Where it starts with a table, item 0 is a
// TWordMLTable and has to be fetched through FirstSection instead.
TWordMLParagraph& FirstParagraph(TWordDocument& AWord) {
  return *static_cast<TWordMLParagraph*>(FirstSection(AWord).GetItem(0));
}

// Annotations are items of the paragraph too, so a bookmark or comment mark before the first run
// would make this cast wrong.
TWordMLRun& FirstRun(TWordDocument& AWord) { return *static_cast<TWordMLRun*>(FirstParagraph(AWord).GetItem(0)); }

// Holds copies of the values, because the document they are read from is local to RunProperties
// and is destroyed when that returns.
struct TReadRun {
  int32_t FFontSize;
  TColor FColor;
  TWMLUnderlineStyle FUnderlineStyle;
  TColor FShadingColor;
  bool FBold;
};

// The properties of the first run of a paragraph whose "rPr" holds the markup.
TReadRun RunProperties(const std::string& ARunProperties) {
  auto word = Load(Wrap("<w:p><w:r><w:rPr>" + ARunProperties + "</w:rPr><w:t>x</w:t></w:r></w:p>"));
  const TWordMLRunProperties& read = FirstRun(*word).FProperties;
  // Filled by position: the order here has to match the order of the fields in TReadRun.
  return {read.FFontSize, read.FColor, read.FUnderlineStyle, read.FShadingColor, read.FBold};
}

TEST(WordReaders, FontsListsStylesAndTabs) {
  // Fonts, lists and styles stand before w:body, so the file is put together without Wrap. The
  // std::string around the literal is needed because two character arrays cannot be joined with a
  // plus sign.
  auto word = Load(kRootStart + std::string(
      "<w:fonts><w:defaultFonts w:ascii=\"Arial\" w:h-ansi=\"Arial\"/>"
      "<w:font w:name=\"Cyr\"><w:charset w:val=\"CC\"/><w:notTrueType/></w:font>"
      "<w:font w:name=\"Plain\"><w:charset w:val=\"00\"/><w:family w:val=\"Swiss\" w:x=\"1\"/></w:font></w:fonts>"
      "<w:lists><w:listDef w:listDefId=\"3\"><w:lvl w:ilvl=\"0\"><w:nfc w:val=\"23\"/><w:lvlJc w:val=\"CENTER\"/></w:lvl>"
      "<w:lvl w:ilvl=\"1\"><w:numFmt w:val=\"bullet\"/></w:lvl><w:lvl w:ilvl=\"2\"><w:numFmt w:val=\"roman\"/></w:lvl>"
      "</w:listDef><w:list w:ilfo=\"1\"><w:ilst w:val=\"3\"/></w:list>"
      "<w:list w:ilfo=\"2\"><w:ilst w:val=\"3\"/><w:lvlOverride/></w:list></w:lists>"
      "<w:styles><w:style w:type=\"paragraph\" w:default=\"yes\" w:styleId=\"N\"><w:name w:val=\"Normal\"/>"
      "<w:pPr><w:jc w:val=\"center\"/></w:pPr></w:style><w:style x:type=\"paragraph\" xmlns:x=\"u\"/>"
      "<w:style w:type=\"character\" w:default=\"on\"><w:name w:val=\"Emph\"/></w:style></w:styles>"
      "<w:body><w:p><w:pPr><w:tabs><w:tab w:val=\"right\" w:pos=\"100\"/><w:tab w:val=\"Center\" w:pos=\"200\"/>"
      "<w:tab w:val=\"num\" w:pos=\"300\"/></w:tabs></w:pPr></w:p></w:body></w:wordDocument>"));
  const TOfficeMLFontCollection& fonts = *word->FDocument->FFonts;
  ASSERT_EQ(fonts.GetCount(), 2);
  EXPECT_EQ(fonts.FDefaultFontAscii, u"Arial");
  // The charset value is hexadecimal: CC is 12 * 16 + 12 = 204.
  EXPECT_EQ(fonts.GetFont(0)->FCharset, 204);
  // w:notTrueType clears the flag. The second font lacks that element and has the flag set, so a
  // font counts as TrueType unless told otherwise.
  EXPECT_FALSE(fonts.GetFont(0)->FTrueType);
  EXPECT_EQ(fonts.GetFont(1)->FCharset, 0);
  EXPECT_TRUE(fonts.GetFont(1)->FTrueType);
  EXPECT_EQ(fonts.GetFont(1)->FFamily, u"") << "a value element with two attributes changes nothing";

  const TWordMLLists& lists = *word->FDocument->FLists;
  const TWordMLListDefinition& definition = *lists.FListDefs.GetListDef(0);
  EXPECT_EQ(definition.FDefId, 3);
  // Two spellings lead to the same format: the numeric w:nfc with 23 on level 0 and the named
  // w:numFmt "bullet" on level 1. The name "roman" on level 2 comes out as Decimal, with no error.
  EXPECT_EQ(definition.FDefLevels.GetLevel(0)->FNumberFormat, TWMLNumberingFormat::wmlNumberFormat_Bullet);
  // The markup says "CENTER", so this value is matched without regard to case, in contrast to the
  // tab values further down.
  EXPECT_EQ(definition.FDefLevels.GetLevel(0)->FAlign, TWMLJcValueType::wmlJcValueType_Center);
  EXPECT_EQ(definition.FDefLevels.GetLevel(1)->FNumberFormat, TWMLNumberingFormat::wmlNumberFormat_Bullet);
  EXPECT_EQ(definition.FDefLevels.GetLevel(2)->FNumberFormat, TWMLNumberingFormat::wmlNumberFormat_Decimal);
  EXPECT_EQ(lists.FListRefs.GetListRef(0)->FListDefId, 3);
  EXPECT_EQ(lists.FListRefs.GetListRef(1)->FListDefId, 0) << "a reference with a second child keeps its id";

  const TWordMLStyles& styles = *word->FDocument->FStyles;
  ASSERT_EQ(styles.GetCount(), 2) << "a style without a w-prefixed type creates nothing";
  // The markup says w:default="yes", which does not count as true here; the second style says
  // "on", which does.
  EXPECT_FALSE(styles.GetStyle(0)->FDefaultStyle);
  EXPECT_EQ(styles.GetStyle(0)->FStyleID, u"N");
  EXPECT_TRUE(styles.GetStyle(1)->FDefaultStyle);
  // The cast holds because the first style has the type "paragraph"; the style at index 1 is a
  // character style.
  auto& normal = *static_cast<TWordMLParagraphStyle*>(styles.GetStyle(0));
  EXPECT_EQ(normal.FRunProperties.FFontAscii, u"Arial") << "paragraph styles take the default fonts read so far";

  TWordMLParagraph& paragraph = FirstParagraph(*word);
  // The paragraph names no style and has no w:jc of its own, and the style called Normal is not
  // flagged as default, yet its centring is applied.
  EXPECT_EQ(paragraph.FProperties.FAlignment, TWMLJcValueType::wmlJcValueType_Center) << "from Normal";
  const TWordMLTabList& tabs = paragraph.FProperties.FTabList;
  ASSERT_EQ(tabs.GetCount(), 3);
  EXPECT_EQ(tabs.GetTabItem(0)->FTabType, TWMLTabJcValue::wmlTabJcValue_Right);
  // The markup has "Center" with a capital letter, which is not recognised and gives Left rather
  // than an error.
  EXPECT_EQ(tabs.GetTabItem(1)->FTabType, TWMLTabJcValue::wmlTabJcValue_Left) << "tab values keep their case";
  EXPECT_EQ(tabs.GetTabItem(2)->FTabType, TWMLTabJcValue::wmlTabJcValue_List);
}

TEST(WordReaders, DocumentAndSectionProperties) {
  // The list type is deduced from the first element, which is why that one alone spells out
  // std::pair. Zoom is accepted from 10 to 500 with both ends included; 9 and 501 lie just outside
  // and give 100.
  for (const auto& [zoom, expected] : {std::pair{"9", 100}, {"10", 10}, {"500", 500}, {"501", 100}}) {
    auto word = Load(Wrap("", std::string("<w:docPr><w:zoom w:percent=\"") + zoom + "\"/><w:displayBackgroundShape w:val=\"off\"/>"
                                 "<wx:doNotShadeFormData/></w:docPr>"));
    EXPECT_EQ(word->FDocument->FDocumentProperties->FZoom, expected) << zoom;
    // The element is present with the value "off", and the flag is still true.
    EXPECT_TRUE(word->FDocument->FDocumentProperties->FDisplayBackGroundShape);
    EXPECT_TRUE(word->FDocument->FDocumentProperties->FShadeFormData) << "a wx child is skipped";
  }
  // The sectPr closes the body and applies to the paragraph before it. The properties passed as
  // the second argument come before the body and include an empty o:Pages, which loads without an
  // error.
  auto word = Load(Wrap("<w:p/><w:sectPr><w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/>"
                        "<w:cols w:num=\"3\" w:equalWidth=\"off\"><w:col w:w=\"100\" w:space=\"10\"/><w:col w:w=\"200\"/>"
                        "<w:col w:w=\"300\"/></w:cols><w:type w:val=\"next-column\"/></w:sectPr>",
                        "<o:DocumentProperties><o:Author>A</o:Author><o:Creator>C</o:Creator><o:Pages></o:Pages>"
                        "<o:Title></o:Title></o:DocumentProperties>"));
  // Both o:Author and o:Creator are given, and the value of the creator, which comes second, is
  // the one that stays.
  EXPECT_EQ(word->FDocument->GetCoreProperties().FAuthor, u"C");
  EXPECT_EQ(word->FDocument->GetCoreProperties().FTitle, u"");
  const TWordMLSectionProperties& section = FirstSection(*word).FProperties;
  EXPECT_EQ(section.FPageWidth, 16838);
  EXPECT_EQ(section.FOrientation, TWMLPageOrientation::wmlPageOrientationLandscape);
  ASSERT_EQ(section.FColumnList.GetCount(), 3);
  EXPECT_EQ(section.FColumnList.GetColumn(0)->FColSpace, 10);
  EXPECT_EQ(section.FSectionType, TWMLSectionType::wmlSectionType_Page);
  // The same sectPr reaches two places: the properties of the section checked above and those kept
  // by the body itself.
  EXPECT_EQ(word->FDocument->FBody->FSectionProperties.FColsNum, 3);

  // An unknown orientation ends the load rather than falling back to a default.
  EXPECT_EQ(XmlFailure(Wrap("<w:p/><w:sectPr><w:pgSz w:orient=\"sideways\"/></w:sectPr>")), "invalid Word ML");
  // The counterpart of the empty o:Pages above: empty is accepted, while text that is no number is
  // refused.
  EXPECT_EQ(XmlFailure(Wrap("", "<o:DocumentProperties><o:Pages>x</o:Pages></o:DocumentProperties>")), "invalid Word ML");
}

TEST(WordReaders, BookmarksCommentsAndFormFields) {
  auto word = Load(Wrap(
      "<w:p><aml:annotation aml:id=\"0\" w:type=\"Word.Bookmark.Start\" w:name=\"B\"/>"
      "<aml:annotation aml:id=\"0\" w:type=\"Word.Bookmark.End\"/><aml:annotation aml:id=\"7\" w:type=\"Word.Comment.End\"/>"
      "<w:r><aml:annotation w:type=\"Word.Comment.Start\"/></w:r></w:p>"));
  TWordMLParagraph& paragraph = FirstParagraph(*word);
  // The items are the bookmark start, the bookmark end, the comment end and the run, in the order
  // of the markup.
  ASSERT_EQ(paragraph.GetCount(), 4);
  // The end mark carries no name in the markup. It gets "B" from the start with the same aml:id,
  // 0.
  EXPECT_EQ(static_cast<TWordMLAnnotation*>(paragraph.GetItem(1))->FName, u"B");
  EXPECT_EQ(static_cast<TWordMLAnnotation*>(paragraph.GetItem(2))->FName, u"") << "an end of an unknown id";
  EXPECT_EQ(static_cast<TWordMLRun*>(paragraph.GetItem(3))->GetCount(), 0) << "a run takes only comments";

  // The ids 1 and 2 differ, so they are not what repeats in this file; neither start mark has a
  // name.
  EXPECT_EQ(XmlFailure(Wrap("<w:p><aml:annotation aml:id=\"1\" w:type=\"Word.Comment.Start\"/>"
                            "<aml:annotation aml:id=\"2\" w:type=\"Word.Comment.Start\"/></w:p>")),
            "Duplicates not allowed");
  // Bookmarks and comments number apart, as LibreOffice writes them; each kind keeps its ids unique.
  word = Load(Wrap("<w:p><aml:annotation aml:id=\"1\" w:type=\"Word.Bookmark.Start\" w:name=\"target\"/>"
                   "<aml:annotation aml:id=\"1\" w:type=\"Word.Comment.Start\"/>"
                   "<aml:annotation aml:id=\"1\" w:type=\"Word.Bookmark.End\"/>"
                   "<aml:annotation aml:id=\"1\" w:type=\"Word.Comment.End\"/>"
                   "<w:r><aml:annotation aml:id=\"1\" aml:createdate=\"\" w:type=\"Word.Comment\"/></w:r></w:p>"));
  std::vector<UnicodeString> names;
  for (int32_t i = 0; i < 4; ++i) names.push_back(static_cast<TWordMLAnnotation*>(FirstParagraph(*word).GetItem(i))->FName);
  // All four marks use id 1. The bookmark end gets "target" from the bookmark start, while the
  // comment end stays empty, so the lookup by id does not cross from one kind to the other.
  EXPECT_EQ(names, std::vector<UnicodeString>({u"target", u"", u"target", u""}));
  // Item 4 is the run after the four marks. The type "Word.Comment" is kept as an item of the run,
  // unlike the "Word.Comment.Start" in the first file of this test, which left its run empty.
  auto& undated = *static_cast<TWordMLAnnotationComment*>(static_cast<TWordMLRun*>(FirstParagraph(*word).GetItem(4))->GetItem(0));
  EXPECT_EQ(undated.FCreateDate, 0) << "an empty date is no date";
  // Here the names "a" and "b" differ and the id repeats, the reverse of the comment case above.
  EXPECT_EQ(XmlFailure(Wrap("<w:p><aml:annotation aml:id=\"1\" w:type=\"Word.Bookmark.Start\" w:name=\"a\"/>"
                            "<aml:annotation aml:id=\"1\" w:type=\"Word.Bookmark.Start\" w:name=\"b\"/></w:p>")),
            "Duplicates not allowed");

  // Records: a 34-byte text field, a check box with flags 0x46 and an empty name, checked.
  const std::string text34 = "/wAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";
  const std::string check = "/2VGAAAUAAAAAAABAA==";
  // The prefix "////" is four base64 characters, one whole group of three bytes, so the characters
  // after it decode in the same groups as they would alone. The check box is recognised with these
  // extra bytes in front of its record.
  word = Load(Wrap("<w:p><w:r><w:fldChar w:fldCharType=\"begin\"><w:fldData>" + text34 +
                   "</w:fldData></w:fldChar><w:fldChar w:fldCharType=\"begin\"><w:fldData>////" + check +
                   "</w:fldData></w:fldChar><w:fldChar w:fldCharType=\"separate\"><w:fldData>" + check +
                   "</w:fldData></w:fldChar><w:instrText>FORMTEXT</w:instrText></w:r></w:p>"));
  TWordMLRun& run = FirstRun(*word);
  // Each w:fldChar is an item of its own, the separator included, so the instruction text is at
  // index 3.
  ASSERT_EQ(run.GetCount(), 4);
  auto& text = *static_cast<TWordMLComplexFieldBeginTag*>(run.GetItem(0));
  EXPECT_EQ(text.FBeginTagType, TWMLFieldBeginTagType::wmlBeginTagType_TextField);
  EXPECT_TRUE(text.FEnabled) << "34 bytes set only the kind";
  auto& box = *static_cast<TWordMLComplexFieldBeginTag*>(run.GetItem(1));
  EXPECT_EQ(box.FBeginTagType, TWMLFieldBeginTagType::wmlBeginTagType_CheckBox);
  // This and the values that follow come from the decoded record: the markup around it says no
  // more than that a field begins.
  EXPECT_FALSE(box.FEnabled);
  EXPECT_FALSE(box.FUseAutoSize);
  EXPECT_TRUE(box.FReCompute);
  EXPECT_EQ(box.FCheckBoxSize, 20);
  EXPECT_TRUE(box.FChecked);
  EXPECT_EQ(static_cast<TWordMLComplexFieldInstructionTag*>(run.GetItem(3))->FInstruction, u"FORMTEXT");
}

TEST(WordReaders, RunProperties) {
  // A run nested in a run, as LibreOffice writes them in links, joins its text and properties to the outer run.
  auto nested = Load(Wrap("<w:p><w:r><w:rPr><w:b/></w:rPr><w:r><w:rPr><w:i/></w:rPr><w:t>in</w:t></w:r></w:r></w:p>"));
  TWordMLRun& outer = FirstRun(*nested);
  // The inner run adds no item of its own: its text becomes the single item of the outer run. Bold
  // is set by the outer rPr and italic by the inner one, and both end up on the outer run.
  ASSERT_EQ(outer.GetCount(), 1);
  EXPECT_EQ(static_cast<TWordMLText*>(outer.GetItem(0))->Text, u"in");
  EXPECT_TRUE(outer.FProperties.FBold && outer.FProperties.FItalic);

  // The size of a run without w:sz. Sizes are kept in half-points as in the markup, so 22 means 11
  // points.
  EXPECT_EQ(RunProperties("<w:b/>").FFontSize, 22);
  EXPECT_EQ(RunProperties("<w:sz w:val=\"30\"/>").FFontSize, 30);
  // As with the document flags, the element being present sets the property even though its value
  // is "off".
  EXPECT_TRUE(RunProperties("<w:b w:val=\"off\"/>").FBold);
  EXPECT_EQ(RunProperties("<w:u w:val=\"single\"/>").FUnderlineStyle, TWMLUnderlineStyle::wmlULStyle_Single);
  EXPECT_EQ(RunProperties("<w:u w:val=\"dashLong\"/>").FUnderlineStyle, TWMLUnderlineStyle::wmlULStyle_DashLong);
  // The second attribute makes the whole element count for nothing, so even the valid "single" is
  // dropped. This is the rule seen with the font family that had an extra attribute.
  EXPECT_EQ(RunProperties("<w:u w:val=\"single\" w:color=\"FF0000\"/>").FUnderlineStyle,
            TWMLUnderlineStyle::wmlULStyle_None);
  // The markup gives colours as red, green, blue, while a TColor has red in its lowest byte, so
  // FF0000 becomes 0x0000FF.
  EXPECT_EQ(RunProperties("<w:color w:val=\"FF0000\"/>").FColor, 0x0000FFu);
  EXPECT_EQ(RunProperties("<w:color w:val=\"auto\"/>").FColor, 0u);
  // The shading colour is taken from w:color, not from w:fill. With the fill alone, as in the next
  // case, the result is clNone.
  EXPECT_EQ(RunProperties("<w:shd w:val=\"clear\" w:fill=\"00FF00\" w:color=\"0000FF\"/>").FShadingColor,
            String2Color(u"0000FF"));
  EXPECT_EQ(RunProperties("<w:shd w:val=\"clear\" w:fill=\"00FF00\"/>").FShadingColor, clNone);
  EXPECT_EQ(RunProperties("<x:b xmlns:x=\"u\"/>").FBold, false) << "a foreign prefix in rPr is skipped";
  // A colour has to be "auto" or hexadecimal digits; a colour name is an error and not a default.
  EXPECT_EQ(XmlFailure(Wrap("<w:p><w:r><w:rPr><w:color w:val=\"red\"/></w:rPr></w:r></w:p>")), "invalid Word ML");
  EXPECT_EQ(XmlFailure(Wrap("<w:p><w:pPr><w:spacing w:before=\"abc\"/></w:pPr></w:p>")), "invalid Word ML");
}

TEST(WordReaders, FramesTablesAndBorders) {
  using R = TWMLHeightRuleType;
  // The rule depends on which attributes are there: a height with a rule takes that rule, a height
  // alone means AtLeast, and neither means Auto. The second case puts the rule before the height,
  // so a height read later must not replace Exact with AtLeast. It also covers the hRule spelling
  // beside h-rule.
  for (const auto& [frame, rule] : {std::pair{"w:h=\"200\" w:h-rule=\"exact\"", R::wmlHeightRuleType_Exact},
                                    {"w:hRule=\"exact\" w:h=\"200\"", R::wmlHeightRuleType_Exact},
                                    {"w:h=\"200\"", R::wmlHeightRuleType_AtLeast},
                                    {"w:w=\"10\"", R::wmlHeightRuleType_Auto}}) {
    auto word = Load(Wrap(std::string("<w:p><w:pPr><w:framePr ") + frame + " w:hSpace=\"5\"/></w:pPr></w:p>"));
    EXPECT_EQ(FirstParagraph(*word).FProperties.FPositionFrame.FHrule, rule) << frame;
    EXPECT_EQ(FirstParagraph(*word).FProperties.FPositionFrame.FHSpace, 5);
  }
  // One table covers both ends of a merge, written w:vMerge with "restart" in the first row and
  // lower-case w:vmerge without a value in the second. It also has a table inside a cell and four
  // borders that each leave out or vary a different attribute.
  auto word = Load(Wrap(
      "<w:tbl><w:tblPr><w:tblpPr/><w:tblLayout w:type=\"fixed\"/><w:tblBorders><w:top w:sz=\"4\"/>"
      "<w:left w:val=\"thinThickThinSmallGap\" w:color=\"0000FF\"/><w:bottom w:val=\"thinThickSmallGap\"/>"
      "<w:right w:val=\"nil\"/></w:tblBorders></w:tblPr><w:tblGrid><w:gridCol w:w=\"1000\"/></w:tblGrid>"
      "<w:tr><w:tc><w:tcPr><w:vMerge w:val=\"restart\"/><w:tcW w:w=\"5\" w:type=\"nil\"/></w:tcPr><w:p/>"
      "<w:tbl/></w:tc></w:tr><w:tr><w:tc><w:tcPr><w:vmerge/></w:tcPr></w:tc></w:tr></w:tbl>"));
  const TWordMLTable& table = *static_cast<TWordMLTable*>(FirstSection(*word).GetItem(0));
  const TWordMLTableProperties& properties = table.FTableProperties;
  // The mere presence of an empty w:tblpPr turns text wrapping on. The two anchors checked next
  // are what it gives when no attribute names them.
  EXPECT_EQ(properties.FTableTextWrap, TWMLTableTextWrap::wmlTableTextWrap_Circumfluent);
  EXPECT_EQ(properties.FPosition.FTableAnchorX, TWMLTableHorzAnchor::wmlTableHorzAnchor_PageMargin);
  EXPECT_EQ(properties.FPosition.FTableAnchorY, TWMLVAnchorValue::wmlVAnchorValue_Margin);
  EXPECT_EQ(properties.FLayoutType, TWMLTableLayoutType::wmlTableLayoutType_Fixed);
  // Border widths in the markup are eighths of a point and are kept as twips: 4 / 8 = 0.5 point,
  // and 0.5 * 20 = 10.
  EXPECT_EQ(properties.FTopBorder.FLineWidth, 10);
  // The top border has no w:color, which makes its colour automatic.
  EXPECT_TRUE(properties.FTopBorder.FAutoColor);
  // This name and the "thinThickSmallGap" of the bottom border differ by one word and must map to
  // two different styles.
  EXPECT_EQ(properties.FLeftBorder.FLineStyle, TWMLTableBorderLineStyle::wmlTableBorderLineStyle_ThinThickThinSmallGap);
  // The markup has 0000FF, blue, which sits in the highest of the three bytes of a TColor.
  EXPECT_EQ(properties.FLeftBorder.FColor, 0xFF0000u);
  EXPECT_EQ(properties.FBottomBorder.FLineStyle, TWMLTableBorderLineStyle::wmlTableBorderLineStyle_ThinThickSmallGap);
  EXPECT_EQ(properties.FRightBorder.FLineStyle, TWMLTableBorderLineStyle::wmlTableBorderLineStyle_Single);
  ASSERT_EQ(table.GetRowCount(), 2);
  const TWordMLTableCell& first = *table.GetRow(0)->GetCell(0);
  EXPECT_EQ(first.FProperties.FVMerge, TWMLVMergeType::wmlVMergeType_ReStart);
  EXPECT_EQ(first.FProperties.FWidthRule, TWMLTableWidthPropertyType::wmlTableWidthPropertyType_Twips);
  EXPECT_EQ(first.GetCount(), 1) << "a nested table is not read";
  // A merge element without a value continues the merge that "restart" opened in the row above.
  EXPECT_EQ(table.GetRow(1)->GetCell(0)->FProperties.FVMerge, TWMLVMergeType::wmlVMergeType_Continue);
  // Cell shading does not accept "auto", although the colour of a run does. The failure is that of
  // a number conversion, so its message differs from the usual "invalid Word ML".
  EXPECT_EQ(XmlFailure(Wrap("<w:tbl><w:tr><w:tc><w:tcPr><w:shd w:fill=\"auto\"/></w:tcPr></w:tc></w:tr></w:tbl>")),
            "'auto' is not a valid integer value");
}

// Needs a first run whose first item is a shape. Callers cast the result further down to a group,
// text box or picture, so the markup must really produce that kind.
TWordMLShape& FirstShape(TWordDocument& AWord) { return *static_cast<TWordMLShape*>(FirstRun(AWord).GetItem(0)); }

// Puts the markup into the w:pict of a single run, so that each shape in it becomes an item of
// FirstRun.
std::unique_ptr<TWordDocument> LoadPict(const std::string& APict) {
  return Load(Wrap("<w:p><w:r><w:pict>" + APict + "</w:pict></w:r></w:p>"));
}

TEST(WordReaders, VmlShapes) {
  auto word = LoadPict("<v:shapetype/><v:shape style=\"position:absolute;margin-left:72pt;margin-top:1in;width:2in;"
                       "height:36pt;rotation:90\" path=\"m0,0l200,0,200,200xe\"><v:stroke dashstyle=\"1 3\"/></v:shape>");
  // v:shapetype leaves no item behind, so the shape that follows it is item 0.
  ASSERT_EQ(FirstRun(*word).GetCount(), 1);
  TWordMLShape& shape = FirstShape(*word);
  // The shape has no type attribute, and its path makes it a free path.
  EXPECT_EQ(shape.FShapeType, TWMLShapeType::wmlShapeType_Path);
  // Lengths are converted to points whatever their unit: 1in gives 72 and 2in gives 144. All of
  // these are whole numbers, so comparing doubles for equality is sound.
  EXPECT_EQ(std::vector<double>({shape.FLeft, shape.FTop, shape.FWidth, shape.FHeight}),
            std::vector<double>({72, 72, 144, 36}));
  EXPECT_EQ(shape.FWrapType, TWMLShapeWrapType::wmlShapeWrapType_AboveText);
  EXPECT_EQ(shape.FRotation, 90);
  // The dash style "1 3" is recognised as Dot. The "3 1" in the next file matches no named style
  // and is kept as a Pattern together with its text.
  EXPECT_EQ(shape.FStrokeProperties.FDashStyle, TVMLStrokeDashStyle::vmlStrokeDashStyle_Dot);
  using P = TVMLPointType;
  // Path coordinates are divided by 20, so 200 becomes 10. "m" gives the Move, the two pairs after
  // "l" give one Line each, and "x" and "e" each add a point of their own, so the list has five
  // entries for three pairs.
  const std::vector<std::tuple<double, double, P>> expected = {
      {0, 0, P::vmlPointType_Move}, {10, 0, P::vmlPointType_Line}, {10, 10, P::vmlPointType_Line},
      {10, 0, P::vmlPointType_Close}, {0, 0, P::vmlPointType_EndPath}};
  std::vector<std::tuple<double, double, P>> points;
  // Flattened into tuples so that one comparison covers the coordinates, the kinds, the order and
  // the length of the list.
  for (const TVMLPoint& point : shape.FPath.FPoints) points.emplace_back(point.X, point.Y, point.PointType);
  EXPECT_EQ(points, expected);

  word = LoadPict("<v:shape style=\"margin-left: 10pt\"><v:stroke dashstyle=\"3 1\"/></v:shape>");
  EXPECT_EQ(FirstShape(*word).FLeft, 0);
  EXPECT_EQ(FirstShape(*word).FStrokeProperties.FDashStyle, TVMLStrokeDashStyle::vmlStrokeDashStyle_Pattern);
  EXPECT_EQ(FirstShape(*word).FStrokeProperties.FDashPattern, u"3 1");

  word = LoadPict("<v:group style=\"width:100pt;height:100pt\"><v:rect style=\"left:100;top:200;width:300;height:400\"/>"
                  "<v:shape type=\"#_x0000_t136\"/></v:group>");
  auto& group = static_cast<TWordMLShapeGroup&>(FirstShape(*word));
  ASSERT_EQ(group.GetCount(), 1) << "WordArt is not recognised inside groups";
  auto& member = *static_cast<TWordMLShape*>(group.GetItem(0));
  // Inside a group the style values are plain numbers in the coordinates of the group. They go to
  // the FGrouped fields unchanged, while FWidth, checked below, stays 0.
  EXPECT_EQ(std::vector<int32_t>({member.FGroupedLeft, member.FGroupedTop, member.FGroupedWidth, member.FGroupedHeight}),
            std::vector<int32_t>({100, 200, 300, 400}));
  EXPECT_EQ(member.FLeftPosition, TCssLeftPosition::cssLeftPosition_Page);
  EXPECT_EQ(member.FWidth, 0);

  word = LoadPict("<v:shape type=\"#_x0000_t202\"><v:textbox inset=\",,,\"><w:txbxContent><w:p><w:r><w:t>in</w:t>"
                  "</w:r></w:p></w:txbxContent></v:textbox></v:shape>");
  auto& box = static_cast<TWordMLTextBox&>(FirstShape(*word));
  // All four parts of the inset are empty, so each side takes its default: 7.2 points, a tenth of
  // an inch, left and right, and 3.6 points above and below. Note that the vector lists right
  // before top.
  EXPECT_EQ(std::vector<double>({box.FLeftMargin, box.FRightMargin, box.FTopMargin, box.FBottomMargin}),
            std::vector<double>({7.2, 7.2, 3.6, 3.6}));
  EXPECT_EQ(box.GetCount(), 1);

  // The data stands after the shape that refers to it and is not found, so w:binData has to come
  // before its use.
  EXPECT_EQ(XmlFailure(Wrap("<w:p><w:r><w:pict><v:shape type=\"#_x0000_t75\"><v:imagedata src=\"wordml://1.png\"/>"
                            "</v:shape><w:binData w:name=\"wordml://1.png\">iVBO</w:binData></w:pict></w:r></w:p>")),
            "picture data not found");
}

TEST(WordReaders, PictureBytesComeFromTheirBinData) {
  // The base64 text is broken by a line feed between two groups; the break is skipped and both
  // halves are joined in the result.
  auto word = LoadPict("<w:binData w:name=\"wordml://1.png\">QUJD\nREVG</w:binData>"
                       "<v:shape type=\"#_x0000_t75\"><v:imagedata src=\"wordml://1.png\" o:title=\"T\"/></v:shape>");
  auto& picture = static_cast<TWordMLPicture&>(FirstShape(*word));
  EXPECT_EQ(picture.FTitle, u"T");
  TMemoryStream bytes;
  ASSERT_TRUE(picture.SaveToStream(bytes));
  EXPECT_EQ(bytes.Data(), "ABCDEF");

  // Pictures that share one name take the data just before them; equal data under two names is stored once.
  word = LoadPict("<w:binData w:name=\"wordml://\">QUJD</w:binData><v:shape type=\"#_x0000_t75\"><v:imagedata src=\"wordml://\"/></v:shape>"
                  "<w:binData w:name=\"wordml://\">REVG</w:binData><v:shape type=\"#_x0000_t75\"><v:imagedata src=\"wordml://\"/></v:shape>"
                  "<w:binData w:name=\"again\">REVG</w:binData><v:shape type=\"#_x0000_t75\"><v:imagedata src=\"again\"/></v:shape>");
  std::vector<std::string> read;
  // The loop visits every item of the run, so the comparison below also shows that the three
  // w:binData elements add no items of their own.
  for (int32_t i = 0; i < FirstRun(*word).GetCount(); ++i) {
    // A fresh stream for each picture; a shared one would gather the bytes of all of them.
    TMemoryStream each;
    static_cast<TWordMLPicture*>(FirstRun(*word).GetItem(i))->SaveToStream(each);
    read.push_back(each.Data());
  }
  EXPECT_EQ(read, std::vector<std::string>({"ABC", "DEF", "DEF"}));
}

// Hostile files end in a named exception.
TEST(WordReaders, HostileXml) {
  // Ten characters are exactly the length of the expected prefix. The rest of the parser's message
  // is not compared.
  EXPECT_EQ(XmlFailure(Wrap("<w:p><w:r><w:t>cut")).substr(0, 10), "XML-Fehler");
  auto word = Load("<!DOCTYPE d [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>" + Wrap("<w:p><w:r><w:t>&e;</w:t></w:r></w:p>"));
  EXPECT_EQ(static_cast<TWordMLText*>(FirstRun(*word).GetItem(0))->Text, u"&e;") << "no entity is declared or expanded";
  std::string groups;
  // The nesting is well-formed, so what ends the load is the depth and not a syntax error.
  for (int i = 0; i < 200; ++i) groups += "<v:group>";
  for (int i = 0; i < 200; ++i) groups += "</v:group>";
  EXPECT_EQ(XmlFailure(Wrap("<w:p><w:r><w:pict>" + groups + "</w:pict></w:r></w:p>")), "invalid Word ML");
  std::string boxes, ends;
  for (int i = 0; i < 100; ++i) {
    // Each round opens six elements and the matching part of "ends" closes the same six in
    // reverse, so a hundred rounds nest correctly, with every text box inside the one before.
    boxes += "<w:p><w:r><w:pict><v:shape type=\"#_x0000_t202\"><v:textbox><w:txbxContent>";
    ends += "</w:txbxContent></v:textbox></v:shape></w:pict></w:r></w:p>";
  }
  EXPECT_EQ(XmlFailure(Wrap(boxes + ends)), "invalid Word ML");
  // A single run inside a run is accepted, as the RunProperties test shows; a hundred levels are
  // refused.
  EXPECT_EQ(XmlFailure(Wrap("<w:p>" + Repeated("<w:r>", 100) + Repeated("</w:r>", 100) + "</w:p>")), "invalid Word ML");
  // The bound is on depth: as many elements one after another as the bound allows nested, and more, load.
  const std::string flat = Repeated("<w:p><w:r><w:pict><v:shape type=\"#_x0000_t202\"><v:textbox><w:txbxContent>"
                                    "<w:p><w:r><w:t>x</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape></w:pict></w:r></w:p>",
                                    100);
  // An empty result means that the load succeeded.
  EXPECT_EQ(XmlFailure(Wrap(flat)), "");
}

TEST(WordReaders, HugeBinDataDecodesInProportion) {
  std::string xml = kRootStart + std::string("<w:body><w:p><w:r><w:pict><w:binData w:name=\"big\">");
  // 100 MiB of one valid base64 character. The length is a multiple of four, so it forms whole
  // groups and decodes to 75 MiB. No shape refers to the data; the test checks that the load ends
  // without an error.
  xml.append(size_t{100} << 20, 'A');
  xml += "</w:binData></w:pict></w:r></w:p></w:body></w:wordDocument>";
  EXPECT_EQ(LoadFailure(WriteFile("huge.xml", xml)), "");
}

// A package of the given parts.
fs::path WritePackage(const std::string& AName, const std::vector<std::pair<std::string, std::string>>& AParts) {
  // Writes an empty file first, so nothing from an earlier package of the same name is left when
  // the archive is created there.
  const fs::path file = WriteFile(AName, "");
  // Parts are written between SaveToFile and Close, in the order given. Close comes before the
  // path is returned, so the reader opens a finished archive.
  TZIPPackage package;
  package.SaveToFile(UTF8ToString(file.string()));
  for (const auto& [name, text] : AParts) {
    TMemoryStream stream(text);
    package.Write(u"", UTF8ToString(name), stream);
  }
  package.Close();
  return file;
}

// Just the attribute, without a blank before it; callers add one between the element name and this
// text. The prefix is w as in the 2003 files, but the namespace is a different one.
const char kWordNamespace[] = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

std::string ContentTypes(const std::string& AOverrides) {
  return "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">" +
         AOverrides + "</Types>";
}

// Part names here start with a slash, while the entries in the archive do not: "/word/main.xml"
// describes the entry "word/main.xml". AKind completes the content type after its common
// beginning.
std::string Override(const std::string& APart, const std::string& AKind) {
  return "<Override PartName=\"" + APart + "\" ContentType=\"application/vnd.openxmlformats-officedocument." + AKind +
         "\"/>";
}

// Holds no relationship at all, so in packages that use it the main part cannot be found by
// following the package relationships.
const char kRels[] = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>";

TEST(WordReaders, DocxPartsAreFoundByContentType) {
  // The main part is called main.xml and not document.xml, so a reader that relied on the
  // customary name would not find it.
  const fs::path file = WritePackage(
      "parts.docx",
      {{"[Content_Types].xml", ContentTypes(Override("/word/main.xml", "wordprocessingml.document.main+xml") +
                                            Override("/word/styles.xml", "wordprocessingml.styles+xml"))},
       {"_rels/.rels", kRels},
       {"word/main.xml", std::string("<w:document ") + kWordNamespace +
                             "><w:body><w:p><w:r><w:t>Hello</w:t></w:r></w:p></w:body></w:document>"},
       {"word/styles.xml", std::string("<w:styles ") + kWordNamespace +
                               "><w:style w:type=\"paragraph\"><w:name w:val=\"Normal\"/></w:style></w:styles>"}});
  TWordDocument word;
  word.Open(UTF8ToString(file.string()));
  EXPECT_EQ(word.FDocument->FStyles->GetCount(), 1);
  // No font part was declared, yet the collection exists and is empty, so it can be used without a
  // null check.
  EXPECT_EQ(word.FDocument->FFonts->GetCount(), 0);
  EXPECT_EQ(static_cast<TWordMLText*>(FirstRun(word).GetItem(0))->Text, u"Hello");

  const fs::path other = WritePackage(
      "prefix.docx", {{"[Content_Types].xml", ContentTypes(Override("/word/document.xml", "wordprocessingml.document.main+xml"))},
                      {"_rels/.rels", kRels},
                      {"word/document.xml", "<x:document xmlns:x=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                                            "<x:body><x:p/></x:body></x:document>"}});
  TWordDocument skipped;
  skipped.Open(UTF8ToString(other.string()));
  // The namespace is the right one but is bound to x. Elements are recognised by the prefix w, so
  // the body stays empty and the load still succeeds.
  EXPECT_EQ(skipped.FDocument->FBody->GetCount(), 0);

  EXPECT_EQ(LoadFailure(WritePackage("bare.docx", {{"_rels/.rels", kRels}})),
            "Can not find file \"[Content_Types].xml\" in ZIP");
  // Any message will do here: the check is that a file which is no archive does not load quietly.
  EXPECT_NE(LoadFailure(WriteFile("not.docx", "no archive")), "");
}

// The parts the body refers to: numbering, comments, settings and media through the main part's relationships.
TEST(WordReaders, DocxPartsBesideTheBodyAreRead) {
  // Starts with a blank, so it can follow an element name directly.
  const std::string w = std::string(" ") + kWordNamespace;
  // Builds the same package each time except for the relationship id its picture uses. The
  // relationships define rId1 alone, so any other id points nowhere.
  const auto package = [&](const std::string& AName, const std::string& APicture) {
    return WritePackage(
        AName,
        {{"[Content_Types].xml", ContentTypes(Override("/word/document.xml", "wordprocessingml.document.main+xml") +
                                              Override("/word/numbering.xml", "wordprocessingml.numbering+xml") +
                                              Override("/word/comments.xml", "wordprocessingml.comments+xml") +
                                              Override("/word/settings.xml", "wordprocessingml.settings+xml"))},
         {"_rels/.rels", kRels},
         {"word/_rels/document.xml.rels",
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
          "Target=\"media/image1.png\"/></Relationships>"},
         {"word/media/image1.png", "PNGBYTES"},
         {"word/document.xml",
          "<w:document" + w + " xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:r=\"http://schemas.openxmlformats.org/"
          "officeDocument/2006/relationships\"><w:body><w:p><w:r><w:t>Text</w:t></w:r>"
          "<w:r><w:commentReference w:id=\"4\"/></w:r><w:r><w:commentReference w:id=\"9\"/></w:r>"
          "<w:r><w:pict><v:shape type=\"#_x0000_t75\"><v:imagedata r:id=\"" + APicture +
          "\"/></v:shape></w:pict></w:r></w:p></w:body></w:document>"},
         {"word/numbering.xml", "<w:numbering" + w + "><w:abstractNum w:abstractNumId=\"3\"><w:lvl w:ilvl=\"0\">"
                                "<w:numFmt w:val=\"bullet\"/></w:lvl></w:abstractNum>"
                                "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"3\"/></w:num></w:numbering>"},
         {"word/comments.xml", "<w:comments" + w + "><w:comment w:id=\"4\" w:author=\"Ann\" w:date=\"\" w:initials=\"A\">"
                               "<w:p><w:r><w:t>Note</w:t></w:r></w:p></w:comment></w:comments>"},
         {"word/settings.xml", "<w:settings" + w + "><w:displayBackgroundShape w:val=\"on\"/></w:settings>"}});
  };
  TWordDocument word;
  word.Open(UTF8ToString(package("beside.docx", "rId1").string()));
  // Numbering from the separate part ends up in the same lists as in the 2003 format:
  // w:abstractNum as a definition and w:num as a reference to it by id.
  const TWordMLLists& lists = *word.FDocument->FLists;
  ASSERT_EQ(lists.FListDefs.GetCount(), 1);
  EXPECT_EQ(lists.FListDefs.GetListDef(0)->FDefId, 3);
  EXPECT_EQ(lists.FListDefs.GetListDef(0)->FDefLevels.GetLevel(0)->FNumberFormat, TWMLNumberingFormat::wmlNumberFormat_Bullet);
  ASSERT_EQ(lists.FListRefs.GetCount(), 1);
  EXPECT_EQ(lists.FListRefs.GetListRef(0)->FListDefId, 3);
  EXPECT_TRUE(word.FDocument->FDocumentProperties->FDisplayBackGroundShape);
  TWordMLParagraph& paragraph = FirstParagraph(word);
  // One item for each run: the text, the reference to comment 4, the reference to comment 9 and
  // the picture.
  ASSERT_EQ(paragraph.GetCount(), 4);
  auto& reference = *static_cast<TWordMLRun*>(paragraph.GetItem(1));
  ASSERT_EQ(reference.GetCount(), 1);
  // The reference in the body is replaced by the comment itself, with author, initials and content
  // taken from the comments part through id 4.
  auto& comment = *static_cast<TWordMLAnnotationComment*>(reference.GetItem(0));
  EXPECT_EQ(comment.FAuthor, u"Ann");
  EXPECT_EQ(comment.FInitials, u"A");
  EXPECT_EQ(comment.FCreateDate, 0);
  ASSERT_EQ(comment.FContent.GetCount(), 1);
  // Steps down from the comment to its first paragraph and that paragraph's first run, which holds
  // the single text "Note".
  EXPECT_EQ(static_cast<TWordMLRun*>(static_cast<TWordMLParagraph*>(comment.FContent.GetList(0))->GetItem(0))->GetCount(), 1);
  EXPECT_EQ(static_cast<TWordMLRun*>(paragraph.GetItem(2))->GetCount(), 0) << "a reference to no comment adds none";
  auto& picture = *static_cast<TWordMLPicture*>(static_cast<TWordMLRun*>(paragraph.GetItem(3))->GetItem(0));
  TMemoryStream bytes;
  ASSERT_TRUE(picture.SaveToStream(bytes));
  // The target "media/image1.png" is relative to the folder of the main part, so it leads to the
  // entry word/media/image1.png.
  EXPECT_EQ(bytes.Data(), "PNGBYTES");

  // The relationships part is present but has no rId7, and that ends the load instead of leaving a
  // picture without data.
  EXPECT_EQ(LoadFailure(package("unrelated.docx", "rId7")), "picture data not found");
}

// A ZIP archive by hand: each entry's bytes as given (deflated when the method is 8) and its declared sizes.
struct THandEntry {
  std::string Name;
  // Written to the archive as it is. For method 8 it must already be raw deflate data, since
  // HandMadeZip does not compress.
  std::string Data;
  // 0 for stored, 8 for deflate.
  uint16_t Method;
  // Goes into both headers as the uncompressed size and is not compared with Data, so an entry can
  // state a size that its contents do not have.
  uint32_t DeclaredSize;
};

// Lowest byte first, as ZIP wants it: 0x04034b50 in 4 bytes becomes 50 4B 03 04, which starts with
// the letters PK. ABytes must not exceed 8, the width of the value.
void PutLittleEndian(std::string& AOut, uint64_t AValue, int ABytes) {
  for (int i = 0; i < ABytes; ++i) AOut += static_cast<char>((AValue >> (8 * i)) & 0xFF);
}

// Lays out the archive in one pass: a local header and the data for each entry, with the matching
// central headers gathered aside, then the central directory and the end record. There is no ZIP64
// support, so offsets and sizes must fit in 32 bits and the number of entries in 16.
std::string HandMadeZip(const std::vector<THandEntry>& AEntries) {
  std::string archive, directory;
  for (const THandEntry& entry : AEntries) {
    // Taken before the local header is appended, because the central directory has to point at the
    // start of that header.
    const uint32_t offset = static_cast<uint32_t>(archive.size());
    // Both kinds of header share most fields in the same order. The central one has an extra
    // version field after the signature and further fields before the name, giving 46 bytes
    // against 30 ahead of the name.
    const auto header = [&](std::string& AOut, bool ACentral) {
      PutLittleEndian(AOut, ACentral ? 0x02014b50 : 0x04034b50, 4);
      if (ACentral) PutLittleEndian(AOut, 20, 2);
      PutLittleEndian(AOut, 20, 2);
      // With no flags set, the sizes are those in the header and no data descriptor follows the
      // entry.
      PutLittleEndian(AOut, 0, 2);
      PutLittleEndian(AOut, entry.Method, 2);
      PutLittleEndian(AOut, 0, 4);  // time and date
      // The checksum covers the uncompressed bytes. Those are at hand for a stored entry; for a
      // deflated one the field is 0.
      PutLittleEndian(AOut, entry.Method == 0 ? crc32(0, reinterpret_cast<const Bytef*>(entry.Data.data()), entry.Data.size()) : 0, 4);
      // The compressed size is the true length of the data, so the next header is found where it
      // should be. The size after it is merely what the entry declares.
      PutLittleEndian(AOut, entry.Data.size(), 4);
      PutLittleEndian(AOut, entry.DeclaredSize, 4);
      PutLittleEndian(AOut, entry.Name.size(), 2);
      PutLittleEndian(AOut, 0, 2);
      if (ACentral) {
        PutLittleEndian(AOut, 0, 6);  // comment length, disk, internal attributes
        PutLittleEndian(AOut, 0, 4);  // external attributes
        PutLittleEndian(AOut, offset, 4);
      }
      AOut += entry.Name;
    };
    header(archive, false);
    archive += entry.Data;
    // Runs after the archive has grown, which does no harm: the offset was fixed before the local
    // header was written.
    header(directory, true);
  }
  // Must be read before the directory is appended, since the end record gives the position where
  // the directory begins.
  const uint32_t directory_offset = static_cast<uint32_t>(archive.size());
  archive += directory;
  PutLittleEndian(archive, 0x06054b50, 4);
  // Two disk numbers of 2 bytes each, both 0 for an archive in one piece. The entry count then
  // follows twice, once for this disk and once for the whole archive.
  PutLittleEndian(archive, 0, 4);
  PutLittleEndian(archive, AEntries.size(), 2);
  PutLittleEndian(archive, AEntries.size(), 2);
  PutLittleEndian(archive, directory.size(), 4);
  PutLittleEndian(archive, directory_offset, 4);
  PutLittleEndian(archive, 0, 2);
  return archive;
}

// Raw deflate of the given number of zero bytes. A full flush leaves the compressor as it started, so
// every further mebibyte of zeros compresses to the same bytes: one is compressed and repeated.
std::string DeflatedZeros(uint64_t ACount) {
  z_stream stream{};
  // Window bits of -15 ask for raw deflate without the zlib header and trailer, which is the form
  // ZIP entries hold.
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  const std::string zeros(size_t{1} << 20, '\0');
  // Works on the shared stream, so its state carries over from one call to the next.
  const auto compress = [&](size_t count, int flush) {
    std::string out;
    char buffer[1 << 16];
    // zlib takes a non-const pointer here but only reads from it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    stream.avail_in = static_cast<uInt>(count);
    do {
      stream.next_out = reinterpret_cast<Bytef*>(buffer);
      stream.avail_out = sizeof(buffer);
      deflate(&stream, flush);
      // Appends what was produced in this round. A completely filled buffer may mean that more
      // output is waiting, so the loop goes on until some room is left over.
      out.append(buffer, sizeof(buffer) - stream.avail_out);
    } while (stream.avail_out == 0);
    return out;
  };
  std::string out;
  uint64_t left = ACount;
  // Strictly greater, so that a last piece is always left for the finishing call below. For 4 GiB
  // that is 4095 repeated blocks and one final mebibyte; up to 1 MiB the repetition is skipped
  // altogether.
  if (left > zeros.size()) {
    const std::string mebibyte = compress(zeros.size(), Z_FULL_FLUSH);
    for (; left > zeros.size(); left -= zeros.size()) out += mebibyte;
  }
  // Z_FINISH marks the end of the deflate data. Without it the repeated blocks would be an
  // unfinished stream.
  out += compress(static_cast<size_t>(left), Z_FINISH);
  deflateEnd(&stream);
  return out;
}

TEST(WordReaders, ZipBombEndsAtTheDeclaredSize) {
  const std::string types = ContentTypes(Override("/word/document.xml", "wordprocessingml.document.main+xml"));
  // The first two entries are stored and declare their real sizes, so the package is found to be a
  // document before the third is read. That one holds 4 GiB of zeros and declares 10 MiB. The
  // count is a 64-bit value because 4 shifted left by 30 does not fit in 32 bits.
  const std::string archive = HandMadeZip({{"[Content_Types].xml", types, 0, static_cast<uint32_t>(types.size())},
                                           {"_rels/.rels", kRels, 0, static_cast<uint32_t>(std::strlen(kRels))},
                                           {"word/document.xml", DeflatedZeros(uint64_t{4} << 30), 8, 10u << 20}});
  const std::string failure = LoadFailure(WriteFile("bomb.docx", archive));
  // The wording is left open: the test asks that the load ends with an exception, whichever step
  // raises it.
  EXPECT_NE(failure, "") << "ten megabytes of zeros are no XML";
}

}  // namespace
}  // namespace vl
