// Glyph names, code tables and the standard fonts.
#include <gtest/gtest.h>

#include "pdf/fonts/PDF.GlyphNames.h"
#include "pdf/fonts/PDF.StandardFonts.h"
#include "platform/KV_Strings.h"

namespace vl {
namespace {

// A failed lookup gives -1. The rows accept uni with four hex digits in either case and u with
// four to six. u0FFFF, a four-digit value padded to five, fails, as does u110000, past the last
// code point. A suffix after a dot is dropped for A.swash but not accepted for uni0041.sc.
TEST(GlyphNames, GetUnicodeForms) {
  const struct {
    const char16_t* name;
    int32_t unicode;
  } cases[] = {
      {u"u0041", 0x41},  {u"uni20AC", 0x20AC}, {u"uni20ac", 0x20AC}, {u"A.swash", 0x41}, {u"uniXYZW", -1},
      {u"u12345", 0x12345}, {u"u1D400", 0x1D400}, {u"u10FFFF", 0x10FFFF}, {u"u110000", -1}, {u"u0FFFF", -1},
      {u"u1234G", -1},   {u"uni0041.sc", -1},  {u".notdef", -1},     {u"afii10017", 0x0410},
      {u"commaaccent", 0xF6C3}, {u"Omega", 0x2126}, {u"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(NameUnicodeMapper().GetUnicode(c.name), c.unicode) << StringToUTF8(c.name);
}

TEST(GlyphNames, GlyphListIsSortedWithOneValuePerName) {
  const auto& rows = GlyphList();
  EXPECT_EQ(rows.size(), 4281u);
  // Strict less-than catches a repeated name as well as a wrong order, and views compare the
  // characters of the names, not addresses.
  for (size_t i = 1; i < rows.size(); ++i)
    ASSERT_LT(std::u16string_view(rows[i - 1].Name), std::u16string_view(rows[i].Name));
}

// Parts between underscores are joined. Where a single ligature character exists it is used, so
// f_f_i gives U+FB03, while T_h is spelled out as two letters. The u1F1EE and u1F1E9 parts lie
// above 0xFFFF and take two UTF-16 units each.
TEST(GlyphNames, TranslateLigature) {
  const struct {
    const char16_t* name;
    UnicodeString text;
  } cases[] = {
      {u"f_i", u"\uFB01"}, {u"f_f_i", u"\uFB03"}, {u"T_h", u"Th"}, {u"f_x", u"fx"},
      {u"f_", u""},        {u"foo_i", u""},       {u"fi", u""},  {u"u1F1EE_u1F1E9", u"\U0001F1EE\U0001F1E9"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NameUnicodeMapper().TranslateLigature(c.name), c.text) << StringToUTF8(c.name);
  EXPECT_EQ(NameUnicodeMapper().GetUnicodeLigature(0xFB05), u"\u017Ft");
  EXPECT_EQ(NameUnicodeMapper().GetUnicodeLigature(0x41), u"");
}

// Runs the other way from GetUnicode: 0x0410 and 0x2126 give back the names that map to them
// there. Values without a name, such as -1 and 0x10000, give .notdef.
TEST(GlyphNames, GetGlyphName) {
  const struct {
    int32_t unicode;
    const char16_t* name;
  } cases[] = {
      {0x20, u"space"}, {0x20AC, u"Euro"}, {0x0410, u"afii10017"}, {0x2126, u"Omega"},
      {-1, u".notdef"}, {0x10000, u".notdef"}, {0xE000, u".notdef"},
  };
  for (const auto& c : cases) EXPECT_EQ(NameUnicodeMapper().GetGlyphName(c.unicode), c.name) << c.unicode;
}

TEST(StandardFonts, IsBuiltInFontNormalisesAliases) {
  const struct {
    const char16_t* name;
    bool builtIn;
    const char16_t* result;
  } cases[] = {
      {u"Helvetica", true, u"Helvetica"},
      {u"ARIAL,BOLD", true, u"Helvetica-Bold"},
      {u"Arial", true, u"Helvetica"},
      {u"Arial,BoldItalic", true, u"Helvetica-BoldOblique"},
      {u"TimesNewRomanPS-BoldItalicMT", true, u"Times-BoldItalic"},
      {u"Times Roman", true, u"times-roman"},
      {u"Verdana", false, u"Verdana"},
  };
  for (const auto& c : cases) {
    // IsBuiltInFont rewrites the name it is given, so each row works on a copy. ARIAL,BOLD becomes
    // Helvetica-Bold, while Verdana, which is not built in, stays as it was.
    UnicodeString name = c.name;
    EXPECT_EQ(BuiltInFonts().IsBuiltInFont(name), c.builtIn) << StringToUTF8(c.name);
    EXPECT_EQ(name, c.result);
  }
}

TEST(StandardFonts, FourteenFontsWithTheirGlyphSets) {
  const struct {
    const char16_t* font;
    int32_t widths;
  } cases[] = {{u"Courier", 261}, {u"Helvetica", 229}, {u"Helvetica-Bold", 230}, {u"Times-Roman", 229},
               {u"Symbol", 190},  {u"ZapfDingbats", 202}};
  EXPECT_EQ(BuiltInFonts().GetCount(), 14);
  for (const auto& c : cases) {
    const TPdfBuiltInFont* font = BuiltInFonts().BuiltInFontByName(c.font);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetWidthCount(), c.widths) << StringToUTF8(c.font);
  }
  // The lookup has to accept this lower-case spelling, because IsBuiltInFont turns Times Roman
  // into it.
  EXPECT_EQ(BuiltInFonts().BuiltInFontByName(u"times-roman"), BuiltInFonts().GetItem(12));
}

TEST(StandardFonts, Widths) {
  const TPdfBuiltInFonts& fonts = BuiltInFonts();
  const TPdfBuiltInFont* helvetica = fonts.BuiltInFontByName(u"Helvetica");
  EXPECT_EQ(helvetica->GetCharWidth(u"A"), 667);
  EXPECT_EQ(helvetica->GetCharWidth(u"comma"), 278);
  // The uint8_t picks the overload that takes a code; 65 is turned into the name A and so has the
  // width checked above.
  EXPECT_EQ(helvetica->GetCharWidth(uint8_t{65}), 667);  // through MacRoman
  EXPECT_EQ(helvetica->GetAvgWidth(), 667);
  EXPECT_EQ(fonts.BuiltInFontByName(u"Helvetica-Oblique")->GetAvgWidth(), 537);
  for (const char16_t* name : {u"A", u"lira", u"nosuchglyph"})
    EXPECT_EQ(fonts.BuiltInFontByName(u"Courier")->GetCharWidth(name), 600);
  EXPECT_EQ(fonts.BuiltInFontByName(u"Helvetica-Bold")->GetCharWidth(u"dbldaggerumlaut"), 556);
  EXPECT_EQ(fonts.BuiltInFontByName(u"Symbol")->GetCharWidth(u"Euro"), 500);
  EXPECT_EQ(fonts.BuiltInFontByName(u"Symbol")->GetCharWidth(u"a"), 600);  // case-sensitive, not "alpha"
}

// An entry counts when it is neither .notdef nor empty. Entries must not be null, since *name
// reads the first character.
int32_t Named(const TEncodingNames& names) {
  int32_t count = 0;
  for (const char16_t* name : names) count += std::u16string_view(name) != u".notdef" && *name;
  return count;
}

TEST(StandardFonts, CodeTables) {
  EXPECT_EQ(Named(WinAnsiEncodingNames), 224);
  EXPECT_EQ(Named(MacRomanEncodingNames), 208);
  EXPECT_EQ(Named(MacExpertEncodingNames), 165);
  EXPECT_EQ(Named(StandardEncodingNames), 149);
  EXPECT_EQ(GetWinSymbolCharCode(u"Euro"), 206);
  EXPECT_EQ(GetWinSymbolCharCode(u"apple"), -1);
  EXPECT_EQ(GetWinSymbolCharCode(u"alpha"), 97);
  EXPECT_EQ(GetWinZapfDingbatsCharCode(u"a89"), 0x28);
  // Results are not limited to a byte: a89 gives 0x28 but a1 gives 0x2701, so they must not be
  // narrowed. An unknown name gives 32 here, where the Symbol lookup gives -1.
  EXPECT_EQ(GetWinZapfDingbatsCharCode(u"a1"), 0x2701);
  EXPECT_EQ(GetWinZapfDingbatsCharCode(u"unknown"), 32);
  EXPECT_EQ(GetMacRomanCode(u"currency"), 219);
  // The two Mac lookups differ at code 219, which is currency in one and Euro in the other, and
  // only this one knows apple.
  EXPECT_EQ(GetMacOSRomanCode(u"Euro"), 219);
  EXPECT_EQ(GetMacOSRomanCode(u"apple"), 240);
  EXPECT_EQ(GetMacRomanCode(u"apple"), -1);
  EXPECT_EQ(std::u16string_view(SymbolEncodingNames[240]), u"space");
  EXPECT_EQ(std::u16string_view(SymbolEncodingNames[160]), u"Euro");
  EXPECT_EQ(std::u16string_view(ZapfDingbatsEncodingNames[142]), u"");
  EXPECT_EQ(std::u16string_view(ZapfDingbatsEncodingNames[10]), u".notdef");
}

}  // namespace
}  // namespace vl
