/*
 * Checks rich strings, which are a text and a list of runs, each giving the first character from
 * which a font applies. The tests follow those runs through cutting, replacing and joining,
 * through the BIFF8 byte form and through HTML in both directions. Text before the first run has
 * no font of its own; in the HTML tests it takes the font of the format passed in.
 */
#include <gtest/gtest.h>

#include "KV_Classes.h"
#include "RichString.h"
#include "WorkbookColors.h"
#include "XlsTestSupport.h"

using namespace vl;
using namespace vl::xls;

namespace {

// The fonts differ in name only, so a name is enough to tell which run is which.
TWbFont Named(const char16_t* name) {
  TWbFont font = TWbFont::Create();
  font.Name = name;
  return font;
}

const TWbFont kA = Named(u"A");
const TWbFont kB = Named(u"B");

// The first characters of the runs, and their fonts' names.
std::vector<std::pair<int32_t, UnicodeString>> Runs(const TRichString& s) {
  std::vector<std::pair<int32_t, UnicodeString>> runs;
  for (const TRTFRun& run : s.GetRuns()) runs.emplace_back(run.FirstChar, run.Font.Name);
  return runs;
}

using TRunList = std::vector<std::pair<int32_t, UnicodeString>>;

// Builds a string from pairs of first character and font name, the same shape that Runs gives
// back, so input and expectation read alike.
TRichString Rich(const UnicodeString& text, TRunList runs) {
  TRTFRunList list;
  for (const auto& [first, name] : runs) list.push_back(TRTFRun::Create(first, Named(name.c_str())));
  return TRichString::Create(text, list);
}

TWbFormat PlainFormat() { return TWbFormat::CreateStandard2007(); }

}  // namespace

TEST(RichString, CuttingReplacingAndJoiningKeepRuns) {
  const TRichString abcdefg = Rich(u"abcdefg", {{0, u"A"}, {4, u"B"}});
  // A cut carries over the run in force at its start: Substring(2, 3) puts A at 0 and moves B from
  // 4 to 2. A replacement shifts later runs by the change in length, so "cd" to "XYZ" moves B from
  // 4 to 5. A run that starts inside the replaced text is lost, one at its first character stays,
  // and runs at or past the new end are dropped.
  const struct {
    TRichString Result;
    UnicodeString Text;
    TRunList Runs;
  } cases[] = {
      {abcdefg.Substring(2, 3), u"cde", {{0, u"A"}, {2, u"B"}}},
      {abcdefg.Substring(4, 2), u"ef", {{0, u"B"}}},
      {abcdefg.Substring(5), u"fg", {{0, u"B"}}},
      {Rich(u"ab  ", {{0, u"A"}, {1, u"B"}, {2, u"A"}, {3, u"B"}}).RightTrim(), u"ab", {{0, u"A"}, {1, u"B"}}},
      {Rich(u"   ", {{0, u"A"}}).RightTrim(), u"", {}},
      {Rich(u"abcdef", {{0, u"A"}, {4, u"B"}}).Replace(u"cd", u"XYZ"), u"abXYZef", {{0, u"A"}, {5, u"B"}}},
      {Rich(u"abcdef", {{0, u"A"}, {3, u"B"}}).Replace(u"cd", u"X"), u"abXef", {{0, u"A"}}},
      {Rich(u"abcdef", {{0, u"A"}, {2, u"B"}}).Replace(u"cd", u"X"), u"abXef", {{0, u"A"}, {2, u"B"}}},
      {Rich(u"abcdef", {{0, u"A"}, {4, u"B"}}).Replace(u"zz", u"X"), u"abcdef", {{0, u"A"}, {4, u"B"}}},
      {Rich(u"abcdef", {{0, u"A"}, {4, u"B"}}).Replace(u"", u"X"), u"abcdef", {{0, u"A"}, {4, u"B"}}},
      {Rich(u"abcdef", {{0, u"A"}, {5, u"B"}}).Replace(u"ef", u""), u"abcd", {{0, u"A"}}},
      {Rich(u"aXbx", {{0, u"A"}}).Replace(u"x", u"-", true), u"a-b-", {{0, u"A"}}},
      {Rich(u"ab", {{0, u"A"}}) + Rich(u"cd", {{0, u"B"}}), u"abcd", {{0, u"A"}, {2, u"B"}}},
      {Rich(u"", {}) + Rich(u"cd", {{0, u"B"}}), u"cd", {{0, u"B"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.Result.Text(), c.Text);
    EXPECT_EQ(Runs(c.Result), c.Runs) << StringToUTF8(c.Text);
  }

  // Equality takes in the fonts as well as the text.
  EXPECT_NE(Rich(u"ab", {{0, u"A"}}), Rich(u"ab", {{0, u"B"}}));
  EXPECT_EQ(Rich(u"ab", {{0, u"A"}}), Rich(u"ab", {{0, u"A"}}));
  // The two runs have the indexes 0 and 1, so 2 is just past the end.
  EXPECT_THROW(abcdefg.RTFRun(2), EListError);
  EXPECT_TRUE(TRichString().IsEmpty());
}

TEST(RichString, Biff8Runs) {
  fixture::TFontListDouble fonts;
  const int32_t index_b = fonts.AddFont(kB);
  const int32_t index_a = fonts.AddFont(kA);
  // Given out of order on purpose: the bytes must come out sorted by first character.
  const TRTFRunList runs = {TRTFRun::Create(5, kA), TRTFRun::Create(0, kB)};
  const TBytes bytes = ToRawByteArray(fonts, runs);
  // Each run is two little-endian words, the first character and the font index. The casts hold as
  // long as the indexes stay below 256.
  EXPECT_EQ(bytes, (TBytes{0, 0, static_cast<uint8_t>(index_b), 0, 5, 0, static_cast<uint8_t>(index_a), 0}));

  // Of two runs at one character the last one given stays.
  EXPECT_EQ(ToRawByteArray(fonts, {TRTFRun::Create(2, kA), TRTFRun::Create(2, kB)}),
            (TBytes{2, 0, static_cast<uint8_t>(index_b), 0}));

  TBytes trailing = bytes;
  // One byte is too short for a run, and reading must ignore it.
  trailing.push_back(9);
  const TRichString back = TRichString::Create(u"abcdefg", trailing, fonts);
  EXPECT_EQ(Runs(back), (TRunList{{0, u"B"}, {5, u"A"}}));
}

TEST(RichString, FromHtml) {
  TWorkbookColors workbook;
  const TWbFormat format = PlainFormat();
  auto html = [&](std::u16string_view text) { return TRichString::FromHtml(text, format, &workbook); };

  const TRichString bold = html(u"a<b>b</b>c");
  EXPECT_EQ(bold.Text(), u"abc");
  // Two runs and not three: the leading "a" has the base font and needs none. The second run
  // brings the base font back after the closing tag.
  ASSERT_EQ(bold.RTFRunCount(), 2);
  EXPECT_EQ(bold.RTFRun(0).FirstChar, 1);
  EXPECT_TRUE(bold.RTFRun(0).Font.Style.Contains(TWbFontStyle::Bold));
  EXPECT_EQ(bold.RTFRun(1).FirstChar, 2);
  EXPECT_EQ(bold.RTFRun(1).Font, format.Font);

  const TRichString red = html(u"<font color=#FF0000>x</font>");
  // The closing tag stands at the end of the text, so no run follows to restore the base font.
  ASSERT_EQ(red.RTFRunCount(), 1);
  EXPECT_EQ(red.RTFRun(0).Font.Color.ToColor(&workbook).ToArgb(), static_cast<int32_t>(0xFFFF0000u));

  // Font sizes are in twentieths of a point: 7.5 points give 150 and size 3 gives 240, or 12
  // points. The relative '+1' comes to 280, the same as the big tag.
  const struct {
    std::u16string_view Html;
    int32_t Size;
    bool Bold;
  } sizes[] = {{u"<font size=3>x</font>", 240, false}, {u"<h1>T</h1>", 480, true},
               {u"<font size='+1'>x", 280, false},     {u"<big>x</big>", 280, false},
               {u"<font point-size=\"7.5\">x", 150, false}};
  for (const auto& c : sizes) {
    const TRichString s = html(c.Html);
    // Asserted rather than expected, because the next lines read run 0.
    ASSERT_EQ(s.RTFRunCount(), 1) << StringToUTF8(c.Html);
    EXPECT_EQ(s.RTFRun(0).Font.Size, c.Size) << StringToUTF8(c.Html);
    EXPECT_EQ(s.RTFRun(0).Font.Style.Contains(TWbFontStyle::Bold), c.Bold);
  }

  // Colour names ignore case; an unknown name, a bad size or a tag at the end changes nothing.
  EXPECT_EQ(html(u"<font color=\"Red\">x").RTFRun(0).Font, html(u"<font color=red>x").RTFRun(0).Font);
  for (std::u16string_view plain : {u"<font color=nosuch>x", u"<font size=big>x", u"x<b>", u"<font color>x",
                                    u"<font color='red>x", u"<blink>x</blink>"})
    EXPECT_EQ(html(plain).RTFRunCount(), 0) << StringToUTF8(plain);

  // Entities decode; an unclosed tag stays text.
  EXPECT_EQ(html(u"&lt;a&gt; &amp; &#65;&#x42; &nbsp; &quot;").Text(), u"<a> & AB &nbsp; \"");
  EXPECT_EQ(html(u"a < b").Text(), u"a < b");
  // The tag has no font attribute, yet it sets the font name.
  EXPECT_EQ(html(u"<tt>x</tt>").RTFRun(0).Font.Name, u"Courier New");
}

TEST(RichString, HtmlColours) {
  TWorkbookColors workbook;
  // A number is a palette position offset by 7, so 10 becomes index 3.
  EXPECT_EQ(GetMsHtmlColor(u"10", &workbook), TExcelColor::FromIndex(3));
  EXPECT_EQ(GetMsHtmlColor(u"#00ff00", &workbook), TExcelColor::FromArgb(0xFF00FF00u));
  // The short form doubles each digit, 0f0 to 00ff00. Five digits, as in the last case, fit
  // neither form and give no colour.
  EXPECT_EQ(GetMsHtmlColor(u"#0f0", &workbook), TExcelColor::FromArgb(0xFF00FF00u));
  EXPECT_EQ(GetMsHtmlColor(u"LightGrey", &workbook), TExcelColor::FromArgb(0xFFD3D3D3u));
  EXPECT_FALSE(GetMsHtmlColor(u"86", &workbook));  // 79 after 7: the transparent system colour
  EXPECT_FALSE(GetMsHtmlColor(u"#12345", &workbook));
}

TEST(RichString, ToHtml) {
  TWorkbookColors workbook;
  const TWbFormat format = PlainFormat();
  // Without runs only the escaping shows: no markup is written for the base font.
  EXPECT_EQ(TRichString(u"a<b & 'c'").ToHtml(&workbook, format), u"a&lt;b &amp; &#39;c&#39;");
  EXPECT_EQ(TRichString().ToHtml(&workbook, format), u"");

  TWbFont bold = format.Font;
  bold.Style.Include(TWbFontStyle::Bold);
  TWbFont red = format.Font;
  red.Color = TExcelColor::FromArgb(0xFFFF0000u);
  const TRichString rich(u"abc", {TRTFRun::Create(1, bold), TRTFRun::Create(2, red)});
  // Markup is written just for what differs from the base format: "a" stays bare, bold becomes a
  // tag, and a colour becomes a span style without its alpha part.
  EXPECT_EQ(rich.ToHtml(&workbook, format), u"a<b>b</b><span style = 'color: #FF0000;'>c</span>");

  // Read back, the HTML gives the same runs.
  const TRichString back = TRichString::FromHtml(rich.ToHtml(&workbook, format), format, &workbook);
  EXPECT_EQ(back.Text(), u"abc");
  ASSERT_EQ(back.RTFRunCount(), 2);
  EXPECT_TRUE(back.RTFRun(0).Font.Style.Contains(TWbFontStyle::Bold));
}
