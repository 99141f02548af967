// The text device on regions the tests build: encodings, page separators, layout positions, dot
// leaders, de-hyphenation and the options handed to the device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/Graphic.Page.h"
#include "export/pipeline/TxtFormatOptions.h"
#include "export/pipeline/TxtOutputDevice.h"
#include "graphic/ColumnRegions.h"
#include "graphic/Graphic.Annotation.h"
#include "graphic/Graphic.Objects.h"
#include "graphic/TextRegions.h"

namespace vl {
namespace {

// One word as the tests spell it out. Its height is not given, because each word gets a box 10
// units high. ZOrder matters where a test checks the order in which columns are written; the other
// tests leave it at 0.
struct TxtWord {
  std::u16string Text;
  double Left, Top, Right;
  int32_t ZOrder = 0;
};

// A text item with a box from left to right and 10 units high below top, font size 10.
TPdfText* TxtMakeText(const TxtWord& AWord) {
  // Allocated bare and handed over at once: the line that takes it is set to free its objects, so
  // callers must not delete it.
  auto* text = new TPdfText();
  text->FText = AWord.Text;
  text->FBounds = {AWord.Left, AWord.Top, AWord.Right - AWord.Left, 10};
  // The baseline lies 8 units below the top, so words given the same Top share one baseline.
  text->FBaseLine = {AWord.Left, AWord.Top + 8};
  text->FFontSize = 10;
  text->FRealWidth = AWord.Right - AWord.Left;
  text->FZOrder = AWord.ZOrder;
  return text;
}

// One text line of the given words; the line owns them.
TPdfTextLineRegion* TxtMakeLine(const std::vector<TxtWord>& AWords) {
  auto* line = new TPdfTextLineRegion();
  line->FFreeObjects = true;
  for (const TxtWord& word : AWords) line->Add(TxtMakeText(word));
  return line;
}

// Each inner list is one line. The block frees its lines and each line frees its words, so the
// outermost region carries the whole tree.
TPdfTextBlockRegion* TxtMakeBlock(const std::vector<std::vector<TxtWord>>& ALines) {
  auto* block = new TPdfTextBlockRegion();
  block->FFreeObjects = true;
  for (const auto& words : ALines) block->Add(TxtMakeLine(words));
  return block;
}

// A device on an A4 page whose pages are the given region lists, written as the page writer would.
class TxtDeviceFixture {
 public:
  // Settings are made on this member before Write is called. The tests build a new fixture for
  // each case, so that no setting or output of one case reaches the next.
  TTxtOutputDevice Device;

  TxtDeviceFixture() {
    Device.GetPage().InitPage({0, 0, 595, 842}, {0, 0, 595, 842}, false, 0, 1, 1);
  }

  // Each inner list is one page in writing order. The calls follow a fixed order: document begin,
  // then for each page the page switch, the filled region list, page begin, margin, regions and
  // page end, then document end. The result is the complete byte stream, including any byte order
  // mark.
  std::string Write(const std::vector<std::vector<TCustomGraphicRegion*>>& APages) {
    Device.DoBeginDocument();
    Device.GetPage().ResetOutputPageNo();
    for (size_t page = 0; page < APages.size(); ++page) {
      // Pages are counted from 1 for the device and from 0 in the loop, hence the added 1 here and
      // in the begin and end calls.
      Device.GetPage().NextPage(static_cast<int32_t>(page + 1), static_cast<int32_t>(APages.size()), false);
      TCustomGraphicRegionList& regions = *Device.GetPage().GetGraphicObjects()->FRegionList;
      // The page's list gets the regions of this page alone, and gets them all before DoBeginPage.
      // The layout tests expect columns and rows scaled to the extent of the whole page's content,
      // which a single region passed to DoWriteRegion cannot show.
      regions.Clear();
      for (TCustomGraphicRegion* region : APages[page]) regions.Add(region);
      Device.DoBeginPage(static_cast<int32_t>(page + 1));
      Device.DoWriteMargin();
      for (TCustomGraphicRegion* region : APages[page]) Device.DoWriteRegion(*region);
      Device.DoEndPage(static_cast<int32_t>(page + 1));
    }
    Device.DoEndDocument();
    return Device.GetOutputStream();
  }
};

// The expected bytes of little-endian UTF-16 without a mark: the low byte comes first, so "W"
// (0x0057) gives 57 00.
std::string TxtUtf16Le(const std::u16string& AText) {
  std::string bytes;
  for (char16_t c : AText) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

// One combination of encoding and mode with what the file must show for it. An empty Bom stands
// for an encoding whose output begins directly with text.
struct TxtEncodingCase {
  TTxtCharacterEncoding Encoding;
  TTxtDocumentType Type;
  std::string Bom;
  std::u16string LineBreak;
};

class TxtEncodingTest : public ::testing::TestWithParam<TxtEncodingCase> {};

// UTF-8 is written as Linux programs read it: no mark, lines ending in LF; the others as the format has it.
TEST_P(TxtEncodingTest, TwoPagesHaveTheMarkOneFormFeedAndOneKindOfLineBreak) {
  const TxtEncodingCase& param = GetParam();
  // Both settings run with the same text, since the mark, the form feed and the kind of line break
  // must not depend on whether empty lines are stripped.
  for (bool strip : {true, false}) {
    TxtDeviceFixture f;
    f.Device.SetEncoding(param.Encoding);
    f.Device.SetDocumentType(param.Type);
    f.Device.SetStripEmptyLines(strip);
    f.Device.SetTextFlowCrLf(true);
    const std::string out = f.Write({{TxtMakeBlock({{{u"Seite", 72, 100, 110}}, {{u"eins", 72, 114, 100}}})},
                                     {TxtMakeBlock({{{u"Seite", 72, 100, 110}, {u"zwei", 115, 100, 140}}})}});
    // Fatal on mismatch, because the decoding below starts right after the mark and would read
    // shifted bytes.
    ASSERT_EQ(out.substr(0, param.Bom.size()), param.Bom);
    std::u16string text;
    const std::string body = out.substr(param.Bom.size());
    // The body is decoded back to UTF-16 units, so that the checks after the switch hold for all
    // encodings alike.
    switch (param.Encoding) {
      case TTxtCharacterEncoding::teUnicode:
        ASSERT_EQ(body.size() % 2, 0u);
        // The even size asserted above keeps i + 1 in range. The casts to uint8_t keep a byte of
        // 0x80 or more from being sign-extended into the other half of the unit.
        for (size_t i = 0; i < body.size(); i += 2)
          text += static_cast<char16_t>(static_cast<uint8_t>(body[i]) | static_cast<uint8_t>(body[i + 1]) << 8);
        break;
      case TTxtCharacterEncoding::teUnicodeBigEndian:
        ASSERT_EQ(body.size() % 2, 0u);
        // The length 10 is needed because the literal starts with a zero byte; without it the
        // string would be empty and found anywhere.
        EXPECT_NE(body.find(std::string("\0S\0e\0i\0t\0e", 10)), std::string::npos) << "high byte first";
        for (size_t i = 0; i < body.size(); i += 2)
          text += static_cast<char16_t>(static_cast<uint8_t>(body[i]) << 8 | static_cast<uint8_t>(body[i + 1]));
        break;
      default:
        // This also serves the ANSI cases: the sample words are plain ASCII, which has the same
        // bytes in both encodings.
        text = UTF8ToString(body);
    }
    // Two pages give one form feed. Together with the search for "zwei" behind it, this shows that
    // it stands between the pages and that none follows the last.
    EXPECT_EQ(std::count(text.begin(), text.end(), u'\f'), 1);
    const size_t ff = text.find(u'\f');
    ASSERT_NE(ff, std::u16string::npos);
    EXPECT_NE(text.find(u"zwei", ff), std::u16string::npos);
    const std::u16string& lf = param.LineBreak;
    // In text flow that keeps empty lines, three line breaks stand directly before the form feed.
    // With CR LF the compared piece is 3 * 2 + 1 = 7 units long, with LF alone 4.
    if (param.Type == TTxtDocumentType::txtTextFlow && !strip)
      EXPECT_EQ(text.substr(ff - 3 * lf.size(), 3 * lf.size() + 1), lf + lf + lf + u"\f");
    // The loop checks pairs from both sides: a CR needs CR LF mode and an LF after it, and in that
    // mode an LF needs a CR before it. In LF mode a single CR fails. The index tests come before
    // the accesses, so the first and last unit are checked without leaving the string.
    const bool crLf = lf == u"\r\n";
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u'\r') EXPECT_TRUE(crLf && i + 1 < text.size() && text[i + 1] == u'\n') << "CR at " << i;
      if (text[i] == u'\n') EXPECT_TRUE(!crLf || (i > 0 && text[i - 1] == u'\r')) << "LF alone at " << i;
    }
  }
}

// Four encodings in two modes give eight cases. The two UTF-16 forms carry a mark in their own
// byte order, and UTF-8 is the one encoding here with LF alone.
INSTANTIATE_TEST_SUITE_P(
    EncodingsAndModes, TxtEncodingTest,
    ::testing::Values(
        TxtEncodingCase{TTxtCharacterEncoding::teUnicode, TTxtDocumentType::txtLayout, "\xFF\xFE", u"\r\n"},
        TxtEncodingCase{TTxtCharacterEncoding::teUnicode, TTxtDocumentType::txtTextFlow, "\xFF\xFE", u"\r\n"},
        TxtEncodingCase{TTxtCharacterEncoding::teUnicodeBigEndian, TTxtDocumentType::txtLayout, "\xFE\xFF", u"\r\n"},
        TxtEncodingCase{TTxtCharacterEncoding::teUnicodeBigEndian, TTxtDocumentType::txtTextFlow, "\xFE\xFF", u"\r\n"},
        TxtEncodingCase{TTxtCharacterEncoding::teUTF8, TTxtDocumentType::txtLayout, "", u"\n"},
        TxtEncodingCase{TTxtCharacterEncoding::teUTF8, TTxtDocumentType::txtTextFlow, "", u"\n"},
        TxtEncodingCase{TTxtCharacterEncoding::teANSI, TTxtDocumentType::txtLayout, "", u"\r\n"},
        TxtEncodingCase{TTxtCharacterEncoding::teANSI, TTxtDocumentType::txtTextFlow, "", u"\r\n"}));

TEST(TxtOutputDevice, AnsiWritesWindows1252AndAQuestionMarkForTheRest) {
  TxtDeviceFixture f;
  f.Device.SetEncoding(TTxtCharacterEncoding::teANSI);
  f.Device.SetDocumentType(TTxtDocumentType::txtTextFlow);
  f.Device.SetTextFlowCrLf(true);
  // The euro sign is 0x80 in Windows-1252, while U+4E2D has no place there and becomes the
  // question mark. A hex escape takes every hex digit that follows it, so a digit or a letter from
  // A to F right after \x80 would change the expected bytes.
  EXPECT_EQ(f.Write({{TxtMakeLine({{u"äöü€\u4E2D", 72, 100, 120}})}}), "\xE4\xF6\xFC\x80?\r\n");
}

TEST(TxtOutputDevice, TextFlowPageLosesItsTrailingSpaceAsAWholeCodeUnit) {
  for (auto encoding : {TTxtCharacterEncoding::teUnicode, TTxtCharacterEncoding::teUnicodeBigEndian,
                        TTxtCharacterEncoding::teUTF8}) {
    TxtDeviceFixture f;
    f.Device.SetEncoding(encoding);
    f.Device.SetDocumentType(TTxtDocumentType::txtTextFlow);
    f.Device.SetTextFlowCrLf(false);
    const std::string out = f.Write({{TxtMakeLine({{u"Wort", 72, 100, 120}})}});
    // Without line breaks a line ends in a space, which the page end removes. Four letters leave 2
    // + 4 * 2 = 10 bytes in UTF-16 with its mark and 4 in UTF-8. Taking off one byte instead of
    // one unit would leave 11 in UTF-16.
    const size_t unit = encoding == TTxtCharacterEncoding::teUTF8 ? 1 : 2;
    EXPECT_EQ(out.size(), (encoding == TTxtCharacterEncoding::teUTF8 ? 0u : 2u) + 4 * unit);
    if (encoding == TTxtCharacterEncoding::teUnicode) EXPECT_EQ(out, "\xFF\xFE" + TxtUtf16Le(u"Wort"));
  }
}

TEST(TxtOutputDevice, LayoutIndentsByTheGridColumnAndKeepsLeaderWidth) {
  TxtDeviceFixture f;
  f.Device.SetEncoding(TTxtCharacterEncoding::teUTF8);
  // Content from 72 to 540 over 136 columns: x = 72 is column R(72 * 136 / 468) = 21.
  const std::string out = f.Write({{TxtMakeLine({{u"Kapitel", 72, 100, 140}, {u"7", 530, 100, 540}}),
                                    TxtMakeLine({{u"....", 72, 120, 540}})}});
  const std::string body = out;
  const size_t first = body.find("Kapitel");
  ASSERT_NE(first, std::string::npos);
  // The line starts after the last break before the word, or at 0 when the word is on the first
  // line.
  const size_t lineStart = body.rfind('\n', first) == std::string::npos ? 0 : body.rfind('\n', first) + 1;
  EXPECT_EQ(first - lineStart, 21u);
  const size_t dots = body.find("....");
  ASSERT_NE(dots, std::string::npos);
  const size_t dotsEnd = body.find_first_not_of('.', dots);
  // The leader spans the full content width, so its four dots grow to 136, one for each column.
  EXPECT_EQ(static_cast<int>(dotsEnd - dots), static_cast<int>(std::nearbyint(468 * 136 / 468.0)));
}

// Content from 72 to 540 over 136 columns (0.29 per unit): wide type takes more columns than it
// has characters, and the grid would put a piece of a word further right than the word's end.
TEST(TxtOutputDevice, LayoutKeepsAWordWholeAndALoneLeaderCharacterAsItIs) {
  TxtDeviceFixture f;
  f.Device.SetEncoding(TTxtCharacterEncoding::teUTF8);
  // "Big" starts at column 21 and ends at 24; "Te" starts at R(170 * 136 / 468) = 49, which leaves
  // 25 blanks. "xt" would fall on column 67, but it begins one unit after "Te" ends and so joins
  // it without a blank. The line "end" is there to stretch the content to 540 and so fix the
  // scale.
  const std::string out = f.Write({{TxtMakeLine({{u"Big", 72, 100, 160}, {u"Te", 170, 100, 230}, {u"xt", 231, 100, 290}}),
                                    TxtMakeLine({{u"*", 72, 120, 90}}), TxtMakeLine({{u"end", 500, 140, 540}})}});
  EXPECT_NE(out.find(std::string(21, ' ') + "Big" + std::string(49 - 24, ' ') + "Text\n"), std::string::npos) << out;
  // The star's box is 18 units wide, about 5 columns, yet one star is written: a single leader
  // character is not repeated to fill its width.
  EXPECT_NE(out.find("\n" + std::string(21, ' ') + "*\n"), std::string::npos) << out;
}

TEST(TxtOutputDevice, TextFlowWritesALoneLeaderCharacter) {
  TxtDeviceFixture f;
  f.Device.SetEncoding(TTxtCharacterEncoding::teUTF8);
  f.Device.SetDocumentType(TTxtDocumentType::txtTextFlow);
  f.Device.SetTextFlowCrLf(true);
  const std::string out = f.Write({{TxtMakeLine({{u"*", 72, 100, 90}}), TxtMakeLine({{u"Note", 72, 120, 100}})}});
  EXPECT_EQ(out, "*\nNote\n");
}

TEST(TxtOutputDevice, LayoutWritesAnIndentationWiderThanARowInFull) {
  TxtDeviceFixture f;
  f.Device.SetEncoding(TTxtCharacterEncoding::teUTF8);
  f.Device.SetCharsPerRow(10);
  // Content 10 units wide over 10 columns, scaled from the page origin: x = 500 is column 500.
  const std::string out = f.Write({{TxtMakeLine({{u"b", 500, 100, 510}})}});
  // Breaks above the text are skipped, so that the comparison covers the one line with its 500
  // blanks, fifty times the row width.
  EXPECT_EQ(out.substr(out.find_first_not_of("\n")), std::string(500, ' ') + "b\n");
}

TEST(TxtOutputDevice, LayoutKeepingEmptyLinesEndsThePageAtItsRowCount) {
  TxtDeviceFixture f;
  f.Device.SetEncoding(TTxtCharacterEncoding::teUTF8);
  f.Device.SetStripEmptyLines(false);
  // Content from top 100 to bottom 110 + 200 over 65 rows; the page bottom 842 gives R(842 * 65 / 210) rows.
  const std::string out = f.Write({{TxtMakeLine({{u"oben", 72, 100, 140}}), TxtMakeLine({{u"unten", 72, 300, 140}})}});
  // 842 * 65 / 210 is 260.6, so 261 line breaks are expected, far more than the 65 rows that the
  // content itself covers.
  const auto rows = static_cast<long>(std::nearbyint(842 * 65 / 210.0));
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), rows);
}

TEST(TxtOutputDevice, TextFlowDropsDotLeadersAndExchangesTheVowelSignI) {
  TxtDeviceFixture f;
  f.Device.SetEncoding(TTxtCharacterEncoding::teUTF8);
  f.Device.SetDocumentType(TTxtDocumentType::txtTextFlow);
  f.Device.SetTextFlowCrLf(true);
  // The line of dots leaves nothing behind, not even its line break. In the second line the sign
  // stands between two consonants and moves behind the second.
  const std::string out = f.Write({{TxtMakeLine({{u"........", 72, 100, 300}}),
                                    TxtMakeLine({{u"\u0915\u093F\u0924", 72, 120, 100}})}});
  EXPECT_EQ(out, StringToUTF8(u"\u0915\u0924\u093F") + "\n");
}

TEST(TxtOutputDevice, TheVowelSignIChangesPlaceWithTheFollowingUnitOnce) {
  // An exchanged pair is passed over as a whole, so a sign moves by one place at most. In the last
  // case the first two signs change places with each other, which shows nothing, and the third
  // then changes with "b". A sign at the end has no unit to change with and stays.
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"", u""},
      {u"\u093F", u"\u093F"},
      {u"k\u093F", u"k\u093F"},
      {u"\u093F\u093Fk", u"\u093F\u093Fk"},
      {u"\u093Fk\u093Fm", u"k\u093Fm\u093F"},
      {u"a\u093F\u093F\u093Fb", u"a\u093F\u093Fb\u093F"},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(TTxtOutputDevice::ProcessSpecialChars(text), expected) << StringToUTF8(text);
}

TEST(TxtOutputDevice, TextFlowEndsAFormFieldValueLikeALine) {
  for (bool crLf : {true, false}) {
    TxtDeviceFixture f;
    f.Device.SetEncoding(TTxtCharacterEncoding::teUTF8);
    f.Device.SetDocumentType(TTxtDocumentType::txtTextFlow);
    f.Device.SetTextFlowCrLf(crLf);
    auto* field = new TTextFieldAnnotation();
    field->FFieldProperties.FFieldValue = u"Alice";
    auto* region = new TCustomGraphicRegion();
    region->FFreeObjects = true;
    region->Add(field);
    const std::string out = f.Write({{region, TxtMakeLine({{u"Birthday", 72, 120, 120}})}});
    // The value ends as a text line would: in a break, or in a blank that parts it from the next
    // word. The blank after "Birthday" is gone, since it ends the page.
    EXPECT_EQ(out, crLf ? "Alice\nBirthday\n" : "Alice Birthday");
  }
}

TEST(TxtOutputDevice, APasswordFieldKeepsItsValueToItself) {
  for (TTxtDocumentType type : {TTxtDocumentType::txtTextFlow, TTxtDocumentType::txtLayout}) {
    TxtDeviceFixture f;
    f.Device.SetEncoding(TTxtCharacterEncoding::teUTF8);
    f.Device.SetDocumentType(type);
    auto* field = new TTextFieldAnnotation();
    field->FFieldProperties.FFieldValue = u"secret";
    // The field is marked as a password by this flag alone; its value is stored in the clear like
    // that of other fields.
    field->FTextFieldTypes.Include(TTextFieldType::tftPassword);
    auto* region = new TCustomGraphicRegion();
    region->FFreeObjects = true;
    region->Add(field);
    const std::string out = f.Write({{region, TxtMakeLine({{u"Password", 72, 120, 120}})}});
    EXPECT_EQ(out.find("secret"), std::string::npos);
    // Shows that the page was written, so that the missing value is not merely the effect of empty
    // output.
    EXPECT_NE(out.find("Password"), std::string::npos);
  }
}

TEST(TxtOutputDevice, DeHyphenationJoinsListedHyphensOnly) {
  struct Case {
    std::u16string FirstLineEnd;
    std::u16string Expected;
  } cases[] = {{u"exam-", u"example text"}, {u"exam\u2010", u"example text"}, {u"exam\u2013", u"exam\u2013 Ple text"}};
  // The second line starts with a capital on purpose: joining drops the hyphen and also puts the
  // "P" in lower case. The en dash is not among the joining hyphens, so it stays, a blank follows
  // and the capital is kept.
  for (const Case& c : cases) {
    TxtDeviceFixture f;
    f.Device.SetEncoding(TTxtCharacterEncoding::teUTF8);
    f.Device.SetDocumentType(TTxtDocumentType::txtTextFlow);
    f.Device.SetDeHyphenate(true);
    const std::string out =
        f.Write({{TxtMakeBlock({{{c.FirstLineEnd, 72, 100, 120}}, {{u"Ple", 72, 114, 90}, {u"text", 95, 114, 120}}})}});
    EXPECT_EQ(out, StringToUTF8(c.Expected) + "\n");
  }
}

// A column region of the own blocks and one block per column.
TPdfColumnRegion* TxtMakeColumns(const std::vector<TCustomGraphicRegion*>& AOwn,
                                 const std::vector<TCustomGraphicRegion*>& AColumns) {
  auto* region = new TPdfColumnRegion();
  for (TCustomGraphicRegion* own : AOwn) region->Add(own);
  for (TCustomGraphicRegion* content : AColumns) {
    // Own blocks are added to the region itself, while a column's content goes into the FContent
    // of a new column item. The items keep the order of AColumns, so callers list the columns from
    // left to right.
    region->FColumnItems.FColList.push_back(std::make_unique<TColumnItem>());
    region->FColumnItems.FColList.back()->FContent->Add(content);
  }
  return region;
}

TEST(TxtOutputDevice, TextFlowWritesOwnTextAboveOrBelowTheColumnsInItsPlace) {
  struct Case {
    const char* Name;
    double OwnTop;
    const char* Expected;
  } cases[] = {{"title above", 50, "Title \n\nLeft \nRight \n"},
               {"footnote below", 400, "Left \nRight \n\nTitle \n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TxtDeviceFixture f;
    f.Device.SetEncoding(TTxtCharacterEncoding::teUTF8);
    f.Device.SetDocumentType(TTxtDocumentType::txtTextFlow);
    f.Device.SetTextFlowCrLf(false);
    const std::string out = f.Write({{TxtMakeColumns({TxtMakeBlock({{{u"Title", 72, c.OwnTop, 300, 1}}})},
                                                     {TxtMakeBlock({{{u"Left", 72, 100, 250, 2}}}),
                                                      TxtMakeBlock({{{u"Right", 320, 100, 500, 3}}})})}});
    EXPECT_EQ(out, c.Expected);
  }
}

TEST(TxtOutputDevice, TheSecondColumnGoesFirstWhenItContinuesTheTextWrittenLast) {
  struct Case {
    int32_t SecondZOrder;
    const char* Expected;
  } cases[] = {{10, "Lead\nRight\nLeft\n"}, {30, "Lead\nLeft\nRight\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.SecondZOrder);
    TxtDeviceFixture f;
    f.Device.SetEncoding(TTxtCharacterEncoding::teUTF8);
    f.Device.SetDocumentType(TTxtDocumentType::txtTextFlow);
    f.Device.SetTextFlowCrLf(true);
    const std::string out =
        f.Write({{TxtMakeLine({{u"Lead", 72, 500, 200, 9}}),
                  TxtMakeColumns({}, {TxtMakeLine({{u"Left", 72, 100, 250, 20}}),
                                      TxtMakeLine({{u"Right", 320, 100, 500, c.SecondZOrder}})})}});
    EXPECT_EQ(out, c.Expected);
  }
}

// Own text drawn between the columns is written with them in drawing order, the text of a column
// region nested in a column included.
TEST(TxtOutputDevice, TextFlowWritesNestedColumnsWhenOwnTextAndColumnsInterleave) {
  TxtDeviceFixture f;
  f.Device.SetEncoding(TTxtCharacterEncoding::teUTF8);
  f.Device.SetDocumentType(TTxtDocumentType::txtTextFlow);
  f.Device.SetTextFlowCrLf(true);
  // The own text starts at the same top as the columns, so it is neither above nor below them.
  // Blocks go by the order of their first text: "Left" 1, "Own" 2, "Nested" 3. "Below" has order 4
  // but stays with its block, so it comes before "Own".
  const std::string out =
      f.Write({{TxtMakeColumns({TxtMakeBlock({{{u"Own", 72, 100, 500, 2}}})},
                               {TxtMakeBlock({{{u"Left", 72, 100, 250, 1}}, {{u"Below", 72, 130, 250, 4}}}),
                                TxtMakeColumns({}, {TxtMakeBlock({{{u"Nested", 320, 100, 500, 3}}})})})}});
  EXPECT_EQ(out, "Left\nBelow\nOwn\nNested\n");
}

TEST(TxtOutputDevice, CharsPerRowAndRowsPerPageKeepTheirValueForZeroAndBelow) {
  TTxtOutputDevice device;
  // A value other than the default of 136 comes first, so that the check tells a kept value from
  // one reset to the default.
  device.SetCharsPerRow(80);
  device.SetCharsPerRow(0);
  device.SetCharsPerRow(-5);
  device.SetRowsPerPage(0);
  EXPECT_EQ(device.GetCharsPerRow(), 80);
  EXPECT_EQ(device.GetRowsPerPage(), 65);
}

TEST(TxtFormatOptions, InitializeGivesTheDefaults) {
  TTxtFormatOptions options;
  // Three fields are moved off their defaults first, so that the checks show Initialize setting
  // them again.
  options.FDocumentType = TTxtDocumentType::txtTextFlow;
  options.FCharPerRow = 10;
  options.FEncoding = TTxtCharacterEncoding::teANSI;
  options.Initialize();
  EXPECT_EQ(options.FDocumentType, TTxtDocumentType::txtLayout);
  EXPECT_EQ(options.FCharPerRow, 136);
  EXPECT_EQ(options.FRowsPerPage, 65);
  EXPECT_EQ(options.FEncoding, TTxtCharacterEncoding::teUTF8);
  EXPECT_TRUE(options.FTextFlowCrLf);
  EXPECT_TRUE(options.FStripEmptyLines);
  EXPECT_FALSE(options.FDeHyphenate);
  EXPECT_FALSE(options.FOCRActive);
}

TEST(TxtFormatOptions, OptionsToDeviceByMode) {
  struct Case {
    TTxtDocumentType Type;
    bool UseTags;
    TStructureAnalyze Analyze;
    // The first case asks for tags and still expects saNone: in layout mode the tag setting has no
    // effect. In text flow it chooses between the tagged structure and analysis.
    bool Columns;
  } cases[] = {{TTxtDocumentType::txtLayout, true, TStructureAnalyze::saNone, false},
               {TTxtDocumentType::txtTextFlow, true, TStructureAnalyze::saTaggedPdf, true},
               {TTxtDocumentType::txtTextFlow, false, TStructureAnalyze::saAnalyzePP, true}};
  for (const Case& c : cases) {
    TTxtFormatOptions options;
    options.FDocumentType = c.Type;
    // All three are switched on in every case, so a false value on the device in layout mode comes
    // from the mode and not from the options.
    options.FStripEmptyLines = options.FTextFlowCrLf = options.FDeHyphenate = true;
    // Zero is handed on to a device that ignores values below 1, so its own 136 remains.
    options.FCharPerRow = 0;
    TTxtOutputDevice device;
    ASSERT_TRUE(OptionsToDevice(options, c.UseTags, device));
    const bool flow = c.Type == TTxtDocumentType::txtTextFlow;
    EXPECT_EQ(device.GetStripEmptyLines(), flow);
    EXPECT_EQ(device.GetTextFlowCrLf(), flow);
    EXPECT_EQ(device.GetDeHyphenate(), flow);
    EXPECT_EQ(device.GetCharsPerRow(), 136);
    EXPECT_EQ(device.GetPage().GetStructureAnalyze(), c.Analyze);
    EXPECT_EQ(device.GetPage().GetOutputTypes().Contains(TOutputType::otColumn), c.Columns);
    EXPECT_EQ(device.GetPage().GetTextRegionMerge(),
              flow ? TTextRegionMerge::trmBlocksColumn : TTextRegionMerge::trmBlocksTab);
  }
}

}  // namespace
}  // namespace vl
