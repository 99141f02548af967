/*
 * Checks drawing text: how its attribute, paragraph and run values compare with their empty forms,
 * and how a cell's rich text becomes paragraphs and runs and turns back again. FromRichString
 * splits the text at line feeds and at the starts of font runs, and ToRichString joins the
 * paragraphs with line feeds and rebuilds the runs. The table tests pin single cases of either
 * direction, and the random test then sends whole texts through both. A workbook double supplies
 * the default and theme fonts; several tests pass a null workbook instead.
 */
#include "UDrawingRichString.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "DrawingWorkbookDouble.h"
#include "KV_SysExceptions.h"

namespace vl::xls {
namespace {

// The size is in twentieths of a point, so 200 is 10 points and appears as 1000 in the drawing
// attributes, which count hundredths. With scheme None the name Arial is kept and no theme font
// takes its place.
TWbFont BoldFont() {
  return TWbFont::Create(u"Arial", 200, TExcelColor::FromArgb(0xFF102030u), TWbFontStyles::Of({TWbFontStyle::Bold}),
                         TWbUnderline::None, 2, 0, TFontScheme::None);
}

std::vector<UnicodeString> RunTexts(const TDrawingTextParagraph& p) {
  std::vector<UnicodeString> texts;
  for (const TDrawingTextRun& run : p.Runs()) texts.push_back(run.Text);
  return texts;
}

TEST(DrawingText, EmptyRecordsAndBreaks) {
  EXPECT_EQ(TDrawingTextAttributes::GetEmpty().CompareTo(TDrawingTextAttributes::GetEmpty()), 0);
  TDrawingTextAttributes bookmarked;
  // A bookmark alone must make the attributes differ from the empty ones.
  bookmarked.Bookmark = u"b";
  EXPECT_FALSE(bookmarked == TDrawingTextAttributes::GetEmpty());
  TDrawingParagraphProperties right = TDrawingParagraphProperties::FromAlign(TDrawingAlignment::Right);
  EXPECT_EQ(DrawingAlignmentName(static_cast<int32_t>(right.Alignment)), u"r");
  // Setting the alignment back to Left restores equality, so FromAlign changes nothing but the
  // alignment and Left is the empty state.
  right.Alignment = TDrawingAlignment::Left;
  EXPECT_TRUE(right == TDrawingParagraphProperties::GetEmpty());
  // Empty does not mean that all fields are zero: the left margin has a default of its own.
  EXPECT_EQ(TDrawingParagraphProperties::GetEmpty().LeftMargin, 347663);
  // Only a run that is exactly one line feed counts as a break; with a carriage return before it,
  // it is ordinary text.
  EXPECT_TRUE(TDrawingTextRun::Create(u"\n", {}).Get_IsBreak());
  EXPECT_FALSE(TDrawingTextRun::Create(u"\r\n", {}).Get_IsBreak());
  TDrawingTextParagraph p({TDrawingTextRun::Create(u"ab", {}), TDrawingTextRun::Create(u"cd", {})}, {}, {});
  EXPECT_EQ(p.Get_Text(), u"abcd");
  // The two runs have indexes 0 and 1, so 2 is the first index out of range and must raise.
  EXPECT_THROW(p.TextRun(2), ERangeError);
  TMutableDrawingTextProperties rtl = TMutableDrawingTextProperties::Get_Empty();
  EXPECT_TRUE(rtl.GetProps() == TDrawingTextProperties::GetEmpty());
  // Direction alone is enough to make the properties non-empty, although the attributes and fonts
  // are untouched.
  rtl.RightToLeft = true;
  EXPECT_FALSE(rtl.GetProps().Get_IsEmpty());
  // Create is a separate starting point from Get_Empty: its attributes begin with size 0 and no
  // bold.
  const TMutableDrawingTextProperties zero = TMutableDrawingTextProperties::Create();
  EXPECT_EQ(zero.Attributes.Size, 0);
  EXPECT_FALSE(zero.Attributes.Bold);
}

// Each part a run seldom has is kept alone, reads back, counts in emptiness and order, and copies with
// the properties.
TEST(DrawingText, SeldomPartsCountAlone) {
  TDrawingHyperlink link;
  link.Target = u"https://example.com/";
  const TThemeTextFont font = TThemeTextFont::Create(u"MS Mincho", u"", 0, 128);
  // The order here must match read_back below, because the check pairs them by index. The lambdas
  // that capture by reference use link and font from this function, so they must not outlive it.
  const std::function<void(TMutableDrawingTextProperties&)> parts[] = {
      [](TMutableDrawingTextProperties& p) { p.Effects = TEffectProperties::Create(u"<a:effectLst/>"); },
      [](TMutableDrawingTextProperties& p) { p.Highlight = TDrawingColor::FromRgb(1, 2, 3); },
      [](TMutableDrawingTextProperties& p) { p.Underline = TDrawingUnderline::Create(u"<a:uLn/>", u""); },
      [&](TMutableDrawingTextProperties& p) { p.EastAsian = font; },
      [&](TMutableDrawingTextProperties& p) { p.ComplexScript = font; },
      [&](TMutableDrawingTextProperties& p) { p.Symbol = font; },
      [&](TMutableDrawingTextProperties& p) { p.ClickLink = link; },
      [&](TMutableDrawingTextProperties& p) { p.MouseOverLink = link; },
  };
  for (size_t i = 0; i < std::size(parts); ++i) {
    // Each pass starts again from the empty value, so exactly one part is set when the checks run.
    TMutableDrawingTextProperties mutable_props = TMutableDrawingTextProperties::Get_Empty();
    parts[i](mutable_props);
    const TDrawingTextProperties props = mutable_props.GetProps(), copy = props;
    EXPECT_FALSE(props.Get_IsEmpty()) << i;
    // A set part must sort after the empty value, not merely differ from it.
    EXPECT_GT(props.CompareTo(TDrawingTextProperties::GetEmpty()), 0) << i;
    EXPECT_TRUE(copy == props) << i;
    const bool read_back[] = {props.Effects().Xml == u"<a:effectLst/>",
                              props.Highlight() == TDrawingColor::FromRgb(1, 2, 3),
                              props.Underline().LineXml == u"<a:uLn/>",
                              props.EastAsian() == font,
                              props.ComplexScript() == font,
                              props.Symbol() == font,
                              props.ClickLink() == link,
                              props.MouseOverLink() == link};
    // Exactly the entry with the same index may be true. With i = 3 the East Asian font is set,
    // and the complex script and symbol fonts must stay unset; as all three setters use the same
    // font, a mixed-up slot would show here.
    for (size_t k = 0; k < std::size(read_back); ++k) EXPECT_EQ(read_back[k], k == i) << i << " " << k;
  }
}

TEST(DrawingRichString, LinesBecomeParagraphs) {
  // Run starts count the line feed too: in "ab\ncd" position 1 is b, 2 the line feed and 3 is c.
  // So one list starts inside the first paragraph and the other exactly at the second.
  const TRTFRunList bold_from_1 = {TRTFRun::Create(1, BoldFont())};
  const TRTFRunList bold_from_3 = {TRTFRun::Create(3, BoldFont())};
  struct TCase {
    UnicodeString text;
    TRTFRunList runs;
    std::vector<std::vector<UnicodeString>> paragraphs;
  };
  // There is one paragraph more than there are line feeds, so "a\n" ends in an empty paragraph and
  // "a\n\nb" has one in the middle, both without runs. Bold from 1 splits the first paragraph and
  // carries on into the second, which has no run start of its own. A carriage return stays in the
  // text of its run.
  const TCase cases[] = {{u"ab\ncd", {}, {{u"ab"}, {u"cd"}}},
                         {u"ab\ncd", bold_from_1, {{u"a", u"b"}, {u"cd"}}},
                         {u"ab\ncd", bold_from_3, {{u"ab"}, {u"cd"}}},
                         {u"a\n\nb", {}, {{u"a"}, {}, {u"b"}}},
                         {u"a\n", {}, {{u"a"}, {}}},
                         {u"a\r\nb", {}, {{u"a\r"}, {u"b"}}}};
  for (const TCase& c : cases) {
    const TDrawingRichString rich =
        TDrawingRichString::FromRichString(TRichString(c.text, c.runs), nullptr, TDrawingAlignment::Left);
    ASSERT_EQ(rich.Get_ParagraphCount(), static_cast<int32_t>(c.paragraphs.size())) << StringToUTF8(c.text);
    for (size_t i = 0; i < c.paragraphs.size(); ++i) EXPECT_EQ(RunTexts(rich.Paragraphs()[i]), c.paragraphs[i]);
    // Joining the paragraphs must restore the text exactly, including a trailing line feed.
    EXPECT_EQ(rich.Get_Value(), c.text);
  }
  const TDrawingRichString bold =
      TDrawingRichString::FromRichString(TRichString(u"ab\ncd", bold_from_1), nullptr, TDrawingAlignment::Left);
  // Characters before the first font run get empty properties, not a copy of some default font.
  EXPECT_TRUE(bold.Paragraphs()[0].Runs()[0].Properties.Get_IsEmpty());
  EXPECT_TRUE(bold.Paragraphs()[0].Runs()[1].Properties.Attributes().Bold);
  EXPECT_TRUE(bold.Paragraphs()[1].Runs()[0].Properties.Attributes().Bold);
  EXPECT_EQ(bold.Paragraphs()[1].Runs()[0].Properties.Attributes().Size, 1000);
  // A run that starts at the paragraph boundary leaves the first paragraph plain and adds no empty
  // run to it.
  const TDrawingRichString plain =
      TDrawingRichString::FromRichString(TRichString(u"ab\ncd", bold_from_3), nullptr, TDrawingAlignment::Left);
  EXPECT_TRUE(plain.Paragraphs()[0].Runs()[0].Properties.Get_IsEmpty());
  EXPECT_FALSE(plain.Paragraphs()[1].Runs()[0].Properties.Get_IsEmpty());
}

TEST(DrawingRichString, EmptyTextsAndAlignment) {
  // Empty text with left alignment carries no information and gives a null value. Any content or,
  // as the next case shows, centring needs a real paragraph to hold it.
  EXPECT_TRUE(TDrawingRichString::FromRichString(TRichString(), nullptr, TDrawingAlignment::Left).IsNull());
  const TDrawingRichString centred = TDrawingRichString::FromRichString(TRichString(), nullptr, TDrawingAlignment::Center);
  ASSERT_EQ(centred.Get_ParagraphCount(), 1);
  EXPECT_EQ(centred.Paragraphs()[0].Get_TextRunCount(), 0);
  EXPECT_EQ(centred.Paragraphs()[0].ParagraphProperties().Alignment, TDrawingAlignment::Center);
  // When a template text is given, its alignment wins over the argument: Right is kept for both
  // paragraphs although Center is passed.
  const TDrawingRichString template_text = TDrawingRichString::Create(u"x", TDrawingAlignment::Right);
  const TDrawingRichString result =
      TDrawingRichString::FromRichString(TRichString(u"a\nb"), nullptr, template_text, TDrawingAlignment::Center);
  for (const TDrawingTextParagraph& p : result.Paragraphs())
    EXPECT_EQ(p.ParagraphProperties().Alignment, TDrawingAlignment::Right);
  // Cell alignments without a direct drawing counterpart are mapped to a near one.
  EXPECT_EQ(DrawingHAlignFromAlign(THWbAlignment::CenterAcrossSelection), TDrawingAlignment::Center);
  EXPECT_EQ(DrawingHAlignFromAlign(THWbAlignment::Fill), TDrawingAlignment::Distributed);
}

TEST(DrawingRichString, FontsBackAndForth) {
  fixture::TDrawingValuesWorkbookDouble workbook;
  TWbFont minor = BoldFont();
  minor.Size = 220;
  // A font of the minor scheme is written as the theme reference +mn-lt, so its own name Arial is
  // lost. On the way back the reference resolves to the workbook's minor font, Calibri, and the
  // scheme is restored. The size goes from 220 to 1100 and back.
  minor.Scheme = TFontScheme::Minor;
  const TDrawingRichString rich =
      TDrawingRichString::FromRichString(TRichString(u"x", {TRTFRun::Create(0, minor)}), &workbook, TDrawingAlignment::Left);
  const TDrawingTextProperties& props = rich.Paragraphs()[0].Runs()[0].Properties;
  EXPECT_EQ(props.Attributes().Size, 1100);
  EXPECT_EQ(props.Latin()->Typeface, u"+mn-lt");
  EXPECT_EQ(props.Latin()->PitchFamily, 32);
  const TRichString back = rich.ToRichString(&workbook, nullptr);
  ASSERT_EQ(back.RTFRunCount(), 1);
  EXPECT_EQ(back.RTFRun(0).Font.Name, u"Calibri");
  EXPECT_EQ(back.RTFRun(0).Font.Scheme, TFontScheme::Minor);
  EXPECT_EQ(back.RTFRun(0).Font.Size, 220);

  TDrawingTextAttributes tiny;
  // One hundredth of a point is 0.2 of a cell font unit, which becomes size 0.
  tiny.Size = 1;
  const TDrawingTextProperties small(nullptr, nullptr, {}, {}, {}, {}, {}, {}, {}, {}, {}, false, tiny);
  EXPECT_EQ(TDrawingRichString::GetRTFRun(0, small, nullptr, &workbook).Font.Size, 0);
  // A null text has no run to return, and a first character of -1 says so.
  EXPECT_EQ(TDrawingRichString().FirstRun(&workbook, nullptr).FirstChar, -1);
  // Text without runs comes back without runs, so the round trip does not pin a default font onto
  // it, and a null workbook is accepted in both directions.
  const TRichString plain = TDrawingRichString::FromRichString(TRichString(u"ab\ncd"), nullptr, TDrawingAlignment::Left)
                                .ToRichString(nullptr, nullptr);
  EXPECT_EQ(plain.Text(), u"ab\ncd");
  EXPECT_EQ(plain.RTFRunCount(), 0);
}

// The font in force at each character: the last run starting at or before it, else the base font.
TWbFont FontAt(const TRichString& text, int32_t position, const TWbFont& base) {
  TWbFont font = base;
  // The loop does not stop at the first match, so it relies on runs in ascending order: with
  // starts 0 and 4, position 5 takes the second. A run with a null font switches back to the base
  // font.
  for (const TRTFRun& run : text.GetRuns())
    if (run.FirstChar <= position) font = run.Font.IsNull() ? base : run.Font;
  return font;
}

// Builds 10000 small texts with random runs and checks that text and fonts are unchanged after
// conversion to drawing text and back. The seed is fixed, so a failing round can be repeated with
// the same build.
TEST(DrawingRichString, RandomCellTextsSurviveTheRoundTrip) {
  fixture::TDrawingValuesWorkbookDouble workbook;
  const TWbFont base = workbook.default_font;
  std::mt19937 random(37);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  int checked = 0;
  for (int i = 0; i < 10000; ++i) {
    UnicodeString text;
    // Lengths run from 0 to 11 and about a quarter of the characters are line feeds, which brings
    // in empty texts, empty paragraphs and line feeds at either end.
    for (int n = pick(12); n > 0; --n) text += pick(4) == 0 ? u'\n' : static_cast<char16_t>(u'a' + pick(26));
    TRTFRunList runs;
    // The position grows by 1 to 4 each time, also when the run is skipped, so run starts rise
    // strictly and stay inside the text.
    for (int pos = 0; pos < static_cast<int>(text.size()); pos += 1 + pick(4)) {
      if (pick(2)) continue;
      // Sizes are whole points from 6 to 25, so converting between the two units loses nothing.
      TWbFont font = TWbFont::Create(pick(2) ? u"Arial" : u"Calibri", 20 * (6 + pick(20)),
                                     TExcelColor::FromArgb(0xFF000000u | static_cast<uint32_t>(random() & 0xFFFFFF)),
                                     {}, static_cast<TWbUnderline>(pick(3)), static_cast<uint8_t>(pick(6)),
                                     static_cast<uint8_t>(pick(3)), static_cast<TFontScheme>(pick(2)));
      // A minor scheme font returns under the theme font's name, so it has to carry that name from
      // the start or the comparison would fail for a correct result.
      if (font.Scheme == TFontScheme::Minor) font.Name = u"Calibri";
      for (TWbFontStyle style : {TWbFontStyle::Bold, TWbFontStyle::Italic, TWbFontStyle::StrikeOut})
        if (pick(2)) font.Style.Include(style);
      // Superscript and subscript exclude each other, so at most one is set.
      if (int script = pick(3)) font.Style.Include(script == 1 ? TWbFontStyle::Superscript : TWbFontStyle::Subscript);
      runs.push_back(TRTFRun::Create(pos, font));
    }
    const TRichString source(text, runs);
    const TRichString back = TDrawingRichString::FromRichString(source, &workbook, TDrawingAlignment::Left)
                                 .ToRichString(&workbook, nullptr);
    ASSERT_EQ(back.Text(), text);
    // A line feed is a paragraph mark: it has no run of its own.
    for (int32_t pos = 0; pos < source.Length(); ++pos)
      if (text[static_cast<size_t>(pos)] != u'\n') {
        // Fonts are compared by character, not run by run, so a run that starts on a line feed may
        // come back starting at the next character.
        ASSERT_TRUE(FontAt(source, pos, base) == FontAt(back, pos, base)) << i << " at " << pos;
        ++checked;
      }
  }
  // Guards against a generator change that leaves too few characters to compare.
  EXPECT_GT(checked, 10000);
}

}  // namespace
}  // namespace vl::xls
