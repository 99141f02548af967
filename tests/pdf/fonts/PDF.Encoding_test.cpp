// The encoding model and its Unicode assignment, on encodings filled by hand.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>
#include <string>

#include "TestSupport.h"
#include "pdf/core/PDF.FontInterface.h"
#include "pdf/core/PDF.Stream.h"
#include "pdf/fonts/PDF.Encoding.h"
#include "pdf/fonts/PDF.ExternalCMaps.h"
#include "pdf/fonts/PDF.StandardFonts.h"
#include "platform/KV_SysUtils.h"

namespace vl {
namespace {

class TWordRangesFontManager : public IFontManager {
 public:
  bool GetCheckMsWordUnicodeRanges() const override { return true; }
};

std::unique_ptr<TPdfStream> StreamOf(const std::string& text) {
  auto stream = std::make_unique<TPdfStream>();
  stream->GetDecodedStream()->Data() = text;
  stream->SetDecoded(true);
  return stream;
}

void FillEncodingArray(TPdfEncoding& encoding, const TEncodingNames& names) {
  for (int32_t code = 0; code < 256; ++code) encoding.GetEncodingArray().SetItem(code, names[static_cast<size_t>(code)]);
}

// A subset font matched by glyph name: each glyph is named and listed by the encoding at its code.
struct TNamedFont {
  // The encoding does not hold its manager: the font keeps it.
  explicit TNamedFont(std::shared_ptr<IFontManager> manager = nullptr) : manager(manager), encoding(nullptr, manager) {
    encoding.SetEncodingMapType(TEncodingMapType::emtCharName);
  }
  TPdfCharsetEntry* Glyph(const UnicodeString& name, int32_t code, bool space = false) {
    if (code >= 0) encoding.GetEncodingArray().SetItem(code, name);
    TPdfCharsetEntry* entry = encoding.AddCffCharsetEntry(name, {}, encoding.NumCharsetEntries() + 1, 500, space);
    encoding.GetWidths().SetItem(code >= 0 ? code : 0, 500);
    return entry;
  }
  std::shared_ptr<IFontManager> manager;
  TPdfEncoding encoding;
};

TEST(Encoding, StandardHelveticaWithWinAnsi) {
  TPdfEncoding encoding(nullptr, nullptr);
  FillEncodingArray(encoding, WinAnsiEncodingNames);
  encoding.SetStandardFontName(u"Helvetica");
  encoding.InitEncoding(false);
  ASSERT_EQ(encoding.NumCharsetEntries(), 256);
  EXPECT_TRUE(encoding.GetIsStandardFont());
  EXPECT_EQ(encoding.GetCharsetEntry(65)->GetUniCode(), 65);
  EXPECT_EQ(encoding.GetCharsetEntry(65)->GetMappedCharcode(), 65);
  EXPECT_EQ(encoding.GetCharsetEntry(0x80)->GetUniCode(), 0x20AC);
  EXPECT_EQ(encoding.GetCharsetEntry(5)->GetCharname(), u"space");
  EXPECT_EQ(encoding.GetCharsetEntry(5)->GetUniCode(), 32);
  EXPECT_EQ(encoding.GetCharsetEntry(5)->GetMappedCharcode(), 32);
  EXPECT_EQ(encoding.GetUnicode(65, 65), 65);
  EXPECT_EQ(encoding.GetCharacterName(0x80), u"Euro");
  for (int32_t code = 0; code < 256; ++code) {
    const std::u16string_view name = WinAnsiEncodingNames[static_cast<size_t>(code)];
    EXPECT_EQ(encoding.GetCharsetEntry(code)->GetCharname(), name == u".notdef" ? u"space" : name) << code;
  }
}

// Reading a glyph's code, Unicode value and widths at once answers as the separate look-ups do,
// also on a code cut short and past the end.
TEST(Encoding, ReadCharacterAgreesWithTheSeparateLookUps) {
  TPdfEncoding simple(nullptr, nullptr);
  simple.SetEncodingType(TEncodingType::etSimpleFontEncoding);
  FillEncodingArray(simple, WinAnsiEncodingNames);
  simple.SetStandardFontName(u"Helvetica");
  for (int32_t code = 0; code < 256; ++code) simple.GetWidths().SetItem(code, 100 + code);
  simple.InitEncoding(false);
  TPdfEncoding composite(nullptr, nullptr);
  composite.SetCMap(ExternalCMaps().GetCMapByName(u"Identity-H"));
  auto to_unicode = StreamOf("1 beginbfchar\n<0041> <0062>\nendbfchar\n");
  ASSERT_TRUE(composite.ReadToUnicodeCMap(to_unicode.get()));
  composite.InitEncoding(false);
  const std::string text("\x00\x20\x00\x41\x80\xFF\x12\x34\x41", 9);
  for (TPdfEncoding* encoding : {&simple, &composite}) {
    for (int32_t position = 0; position <= static_cast<int32_t>(text.size()) + 1; ++position) {
      const TPdfEncoding::TCharacterRead read = encoding->ReadCharacter(text, position);
      int32_t bytes = 0, cid = -1;
      EXPECT_EQ(read.Charcode, encoding->GetCharcode(text, position, bytes)) << position;
      EXPECT_EQ(read.NumCharCodeBytes, bytes) << position;
      encoding->MapCharcodeToCID(read.Charcode, cid);
      EXPECT_EQ(read.Unicode, encoding->GetUnicode(read.Charcode, cid)) << position;
      EXPECT_EQ(read.PdfWidth, encoding->GetPdfCharacterWidth(cid)) << position;
      EXPECT_EQ(read.FontWidth, encoding->GetFontCharacterWidth(cid)) << position;
    }
  }
}

// The reader of single-byte codes answers for every byte as ReadCharacter does, also for codes
// without a glyph and glyphs without a Unicode value; fonts whose codes it cannot read get none.
TEST(Encoding, ByteCodeReaderAgreesWithReadCharacter) {
  TPdfEncoding standard(nullptr, nullptr);
  FillEncodingArray(standard, WinAnsiEncodingNames);
  standard.SetStandardFontName(u"Helvetica");
  for (int32_t code = 0; code < 256; ++code) standard.GetWidths().SetItem(code, 100 + code);
  standard.InitEncoding(false);
  TNamedFont simple, type3;
  type3.encoding.SetEncodingType(TEncodingType::etType3AsTextEncoding);
  for (TNamedFont* font : {&simple, &type3}) {
    font->Glyph(u"A", 65);
    font->Glyph(u"space", 32, true);
    font->Glyph(u"B", 66);
    font->encoding.InitEncoding(true);
    // As a glyph that lost its display code to another; looked up after the set-up, which moves the entries.
    for (int32_t i = 0; i < font->encoding.NumCharsetEntries(); ++i) {
      TPdfCharsetEntry* entry = font->encoding.GetCharsetEntry(i);
      if (entry->GetCharname() == u"B") entry->SetMappedCharcode(-1);
    }
  }
  for (TPdfEncoding* encoding : {&standard, &simple.encoding, &type3.encoding}) {
    const std::optional<TPdfEncoding::TByteCodeReader> reader = encoding->GetByteCodeReader();
    ASSERT_TRUE(reader);
    for (int32_t code = 0; code < 256; ++code) {
      const TPdfEncoding::TCharacterRead expected = encoding->ReadCharacter(std::string(1, static_cast<char>(code)), 1);
      const TPdfEncoding::TCharacterRead read = reader->Read(static_cast<uint8_t>(code));
      EXPECT_EQ(read.Charcode, expected.Charcode) << code;
      EXPECT_EQ(read.NumCharCodeBytes, expected.NumCharCodeBytes) << code;
      EXPECT_EQ(read.Unicode, expected.Unicode) << code;
      EXPECT_EQ(read.PdfWidth, expected.PdfWidth) << code;
      EXPECT_EQ(read.FontWidth, expected.FontWidth) << code;
    }
  }
  TPdfEncoding composite(nullptr, nullptr);
  composite.SetCMap(ExternalCMaps().GetCMapByName(u"Identity-H"));
  composite.InitEncoding(false);
  EXPECT_FALSE(composite.GetByteCodeReader());
  standard.GetWidths().SetCount(128);
  EXPECT_FALSE(standard.GetByteCodeReader());
}

TEST(Encoding, StandardSymbolFont) {
  TPdfEncoding encoding(nullptr, nullptr);
  FillEncodingArray(encoding, SymbolEncodingNames);
  encoding.SetStandardFontName(u"Symbol");
  encoding.InitEncoding(false);
  const TPdfCharsetEntry* alpha = encoding.GetCharsetEntry(97);
  EXPECT_EQ(alpha->GetCharname(), u"alpha");
  EXPECT_EQ(alpha->GetMappedCharcode(), 97);
  EXPECT_EQ(alpha->GetUniCode(), 0x03B1);
  EXPECT_EQ(encoding.GetCharsetEntry(68)->GetCharname(), u"Delta");
  EXPECT_EQ(encoding.GetCharsetEntry(68)->GetUniCode(), 0x0394);
}

// A standard font whose names repeat the font before takes its values only where nothing else that
// names them differs: each case's two fonts, one after the other, get the values they get after an
// unrelated font.
TEST(Encoding, StandardFontValuesAfterAFontOfTheSameNames) {
  struct TFont {
    std::u16string_view StandardName = u"Helvetica";
    const TEncodingNames* Names = &WinAnsiEncodingNames;
    bool SymbolEncoding = false;
    std::optional<int32_t> FallbackAt200 = std::nullopt;  // code 200 named "xyzzy", which no name list knows
    const char* ToUnicode = nullptr;
  };
  using TValues = std::vector<std::pair<int32_t, int32_t>>;
  const auto valuesOf = [](const TFont& font) {
    TPdfEncoding encoding(nullptr, nullptr);
    FillEncodingArray(encoding, *font.Names);
    encoding.SetStandardFontName(UnicodeString(font.StandardName));
    encoding.SetIsSymbolFontEncoding(font.SymbolEncoding);
    if (font.FallbackAt200) {
      encoding.GetEncodingArray().SetItem(200, u"xyzzy");
      std::array<int32_t, 256> fallback;
      fallback.fill(-1);
      fallback[200] = *font.FallbackAt200;
      encoding.SetFallbackUnicodes(fallback);
    }
    std::unique_ptr<TPdfStream> to_unicode = font.ToUnicode ? StreamOf(font.ToUnicode) : nullptr;
    if (to_unicode) encoding.ReadToUnicodeCMap(to_unicode.get());
    encoding.InitEncoding(false);
    TValues values;
    for (int32_t code = 0; code < 256; ++code)
      values.emplace_back(encoding.GetCharsetEntry(code)->GetUniCode(), encoding.GetCharsetEntry(code)->GetMappedCharcode());
    return values;
  };
  const TFont unrelated{.Names = &MacRomanEncodingNames};
  const struct {
    const char* Differs;
    TFont First, Second;
  } cases[] = {
      {"nothing", {}, {}},
      {"standard font", {.Names = &SymbolEncodingNames}, {u"Symbol", &SymbolEncodingNames}},
      {"dingbats", {.Names = &ZapfDingbatsEncodingNames}, {u"ZapfDingbats", &ZapfDingbatsEncodingNames}},
      {"symbolic encoding", {}, {.SymbolEncoding = true}},
      {"fallback value", {.FallbackAt200 = 0x263A}, {.FallbackAt200 = 0x2603}},
      {"document map", {}, {.ToUnicode = "1 beginbfchar\n<41> <00DF>\nendbfchar\n"}},
  };
  const auto afterUnrelated = [&](const TFont& font) {
    valuesOf(unrelated);
    return valuesOf(font);
  };
  for (const auto& c : cases) {
    const TValues first = afterUnrelated(c.First), second = afterUnrelated(c.Second);
    EXPECT_EQ(valuesOf(c.First), first) << c.Differs;
    EXPECT_EQ(valuesOf(c.Second), second) << c.Differs;
    EXPECT_EQ(valuesOf(c.First), first) << c.Differs;
  }
  EXPECT_EQ(valuesOf({.FallbackAt200 = 0x2603})[200].first, 0x2603);
  EXPECT_EQ(valuesOf({.ToUnicode = "1 beginbfchar\n<41> <00DF>\nendbfchar\n"})[0x41].first, 0xDF);
}

TEST(Encoding, SameUnicodeKeptByTheGlyphAtItsOwnCode) {
  TNamedFont font;
  TPdfCharsetEntry* swash = font.Glyph(u"A.swash", 66);
  TPdfCharsetEntry* plain = font.Glyph(u"A", 65);
  font.encoding.InitEncoding(true);
  EXPECT_EQ(plain->GetMappedCharcode(), 65);
  EXPECT_NE(swash->GetMappedCharcode(), -1);
  EXPECT_NE(swash->GetMappedCharcode(), 65);
  int32_t unicode = -1;
  EXPECT_TRUE(font.encoding.GetUnicode(65, 65, unicode));
  EXPECT_EQ(unicode, 65);
  EXPECT_FALSE(font.encoding.GetUnicode(70, 70, unicode));
  EXPECT_EQ(unicode, -1);
}

TEST(Encoding, BestSpaceGlyphTakesCode32) {
  TPdfEncoding encoding(nullptr, nullptr);
  encoding.GetEncodingArray().SetItem(160, u"uni0020");
  encoding.GetEncodingArray().SetItem(32, u"space");
  TPdfCharsetEntry* other = encoding.AddTrueTypeCharsetEntry(u"uni0020", {}, 5, false, 250, true);
  TPdfCharsetEntry* space = encoding.AddTrueTypeCharsetEntry(u"space", {}, 3, false, 250, true);
  encoding.InitEncoding(true);
  EXPECT_EQ(space->GetMappedCharcode(), 32);
  EXPECT_EQ(space->GetCharcode(), 32);
  EXPECT_NE(other->GetMappedCharcode(), 32);
  EXPECT_EQ(other->GetCharcode(), 160);
}

// A math font without /Encoding: its glyph names, not StandardEncoding's names at the same codes, give the text.
TEST(Encoding, BuiltInGlyphNamesWithoutEncoding) {
  TPdfEncoding encoding(nullptr, nullptr);
  encoding.SetEncodingMapType(TEncodingMapType::emtCharName);
  encoding.SetCanUseUnicodesFromEncoding(false);
  TPdfCharsetEntry* comma = encoding.AddCffCharsetEntry(u"comma", {59}, 1, 278, false);
  TPdfCharsetEntry* gamma = encoding.AddCffCharsetEntry(u"gamma", {13}, 2, 500, false);
  TPdfCharsetEntry* unnamed = encoding.AddCffCharsetEntry(u"g7", {65}, 3, 500, false);
  encoding.InitEncoding(true);
  EXPECT_EQ(comma->GetUniCode(), u',');
  EXPECT_EQ(gamma->GetUniCode(), 0x03B3);
  EXPECT_EQ(unnamed->GetUniCode(), u'A');  // no glyph-list name: StandardEncoding at the code
}

// TeX's math glyphs: a sized form or a symbol the glyph list lacks reads as the character it draws, not
// as a full stop or StandardEncoding's letter at its code; a piece that stretches a brace, an accent or
// a root, or the bar that makes an arrow "maps to", has no text.
TEST(Encoding, MathGlyphNames) {
  struct TCase {
    const char16_t* Name;
    int32_t Code;
    const char16_t* Text;
  } const cases[] = {
      {u"parenleftbig", 0x00, u"("},           {u"bracketrightbigg", 0x15, u"]"},   {u"braceleftBig", 0x6E, u"{"},
      {u"angbracketleftbig", 0x0A, u"\u27E8"}, {u"backslashBigg", 0x2D, u"\\"},   {u"slashbig", 0x0E, u"/"},
      {u"summationtext", 0x50, u"\u2211"},     {u"integraldisplay", 0x5A, u"\u222B"}, {u"radicalbigg", 0x72, u"\u221A"},
      {u"productdisplay", 0x59, u"\u220F"},    {u"uniontext", 0x53, u"\u22C3"},     {u"intersectiondisplay", 0x5C, u"\u22C2"},
      {u"parenlefttp", 0x30, u"\uF8EB"},       {u"hatwide", 0x62, u""},             {u"bracehtipdownleft", 0x7A, u""},
      {u"radicalvertex", 0x75, u""},           {u"angbracketleft", 0x68, u"\u27E8"}, {u"bardbl", 0x6B, u"\u2016"},
      {u"prime", 0x01, u"\u2032"},             {u"negationslash", 0x36, u"/"},
      {u"mapsto", 0x37, u""},
  };
  TPdfEncoding encoding(nullptr, nullptr);
  encoding.SetEncodingMapType(TEncodingMapType::emtCharName);
  encoding.SetCanUseUnicodesFromEncoding(false);
  int32_t glyph = 0;
  for (const TCase& c : cases) encoding.AddCffCharsetEntry(c.Name, {c.Code}, ++glyph, 500, false);
  encoding.InitEncoding(true);
  for (const TCase& c : cases) {
    UnicodeString shown;
    AppendCodePoint(shown, static_cast<uint32_t>(encoding.GetUnicode(c.Code, c.Code)));
    EXPECT_EQ(encoding.MappedCodeStringToUnicodeString(shown, {TCmapToUnicodeMapOption::umoReplaceNonUnicodeLigatures}),
              c.Text)
        << StringToUTF8(c.Name);
  }
}

// Glyphs named "G" and the hexadecimal Windows code read as that code's WinAnsi character, but only
// in a font named that way throughout; beside another name the codes read as StandardEncoding's.
TEST(Encoding, GlyphNamesCarryingWindowsCodes) {
  struct TCase {
    int32_t First;  // the code of the first name; the others follow
    std::vector<std::u16string_view> Names;
    const char16_t* Text;
  } const cases[] = {{1, {u"G48", u"GE9", u"G96", u"G69", u"G20"}, u"H\u00E9\u2013i "},
                     {65, {u"G48", u"GE9", u"x"}, u"ABx"}};
  for (const TCase& c : cases) {
    TNamedFont font;
    for (size_t i = 0; i < c.Names.size(); ++i)
      font.Glyph(UnicodeString(c.Names[i]), c.First + static_cast<int32_t>(i), c.Names[i] == u"G20");
    font.encoding.InitEncoding(true);
    UnicodeString text;
    for (int32_t code = c.First; code < c.First + static_cast<int32_t>(c.Names.size()); ++code) {
      UnicodeString shown;
      AppendCodePoint(shown, static_cast<uint32_t>(font.encoding.GetUnicode(code, code)));
      text += font.encoding.MappedCodeStringToUnicodeString(shown, {TCmapToUnicodeMapOption::umoReplaceNonUnicodeLigatures});
    }
    EXPECT_EQ(text, c.Text) << c.First;
  }
}

TEST(Encoding, FreeCodesForLigaturesAndWordRanges) {
  TNamedFont font(std::make_shared<TWordRangesFontManager>());
  // Glyphs the encoding does not list; the ligature's place would give it 33 + 149 = 0xB6.
  for (int i = 0; i < 149; ++i) font.Glyph(u"g" + IntToStr(i), -1);
  TPdfCharsetEntry* ffi = font.Glyph(u"f_f_i", -1);
  TPdfCharsetEntry* cyrillic = font.Glyph(u"afii10017", 65);
  TPdfCharsetEntry* hebrew = font.Glyph(u"uni05D0", 66);
  font.encoding.InitEncoding(true);
  EXPECT_EQ(ffi->GetLigatures(), u"\uFB03");
  EXPECT_NE(ffi->GetMappedCharcode(), -1);
  EXPECT_NE(ffi->GetMappedCharcode(), 0xB6);
  EXPECT_NE(ffi->GetMappedCharcode(), 0xB7);
  ASSERT_EQ(font.encoding.NumCharsetEntries(), 152);
  EXPECT_EQ(cyrillic->GetMappedCharcode(), 0x0410);
  EXPECT_EQ(hebrew->GetUniCode(), 0x05D0);
  EXPECT_NE(hebrew->GetMappedCharcode(), 0x05D0);
  EXPECT_NE(hebrew->GetMappedCharcode(), -1);
}

// Joined names among a font's numbered glyphs: every name whose parts are glyph names still spells
// its ligature.
TEST(Encoding, LigaturesAmongNumberedGlyphs) {
  TNamedFont font;
  TPdfCharsetEntry* numbered = font.Glyph(u"Char_1", -1);
  TPdfCharsetEntry* fi = font.Glyph(u"f_i", -1);
  font.Glyph(u"Char_2", -1);
  TPdfCharsetEntry* ffl = font.Glyph(u"f_f_l", -1);
  TPdfCharsetEntry* no_first_part = font.Glyph(u"_i", -1);
  TPdfCharsetEntry* st = font.Glyph(u"s_t", -1);
  font.encoding.InitEncoding(true);
  EXPECT_EQ(numbered->GetLigatures(), u"");
  EXPECT_EQ(fi->GetLigatures(), u"\uFB01");
  EXPECT_EQ(ffl->GetLigatures(), u"\uFB04");
  EXPECT_EQ(no_first_part->GetLigatures(), u"");
  EXPECT_EQ(st->GetLigatures(), u"st");
}

TEST(Encoding, LigatureTextOfDisplayCodes) {
  TNamedFont font;
  TPdfCharsetEntry* fi = font.Glyph(u"f_i", 5);
  font.Glyph(u"B", 66);
  font.encoding.InitEncoding(true);
  const UnicodeString shown{static_cast<char16_t>(fi->GetMappedCharcode()), u'B', u'?'};
  using O = TCmapToUnicodeMapOption;
  EXPECT_EQ(font.encoding.MappedCodeStringToUnicodeString(shown, {O::umoReplaceNonUnicodeLigatures}), u"\uFB01B?");
  EXPECT_EQ(font.encoding.MappedCodeStringToUnicodeString(shown, {O::umoReplaceAllLigatures}), u"fiB?");
  EXPECT_EQ(font.encoding.MappedCodeStringToUnicodeString(shown, {}), u"B?");
}

// A ligature spells more letters than it has codes; the codes after it still all come out.
TEST(Encoding, LigatureLettersAmongTheCodesAfter) {
  TNamedFont font;
  const TPdfCharsetEntry* ffl = font.Glyph(u"f_f_l", 5);
  font.Glyph(u"B", 66);
  font.encoding.InitEncoding(true);
  const auto lig = static_cast<char16_t>(ffl->GetMappedCharcode());
  const UnicodeString shown{lig, lig, u'B', lig, u'?', u'B', lig};
  using O = TCmapToUnicodeMapOption;
  EXPECT_EQ(font.encoding.MappedCodeStringToUnicodeString(shown, {O::umoReplaceAllLigatures}), u"fflfflBffl?Bffl");
  EXPECT_EQ(font.encoding.MappedCodeStringToUnicodeString(shown, {O::umoReplaceNonUnicodeLigatures}),
            u"\uFB04\uFB04B\uFB04?B\uFB04");
}

TEST(Encoding, CharacterEncodingByRequestedWidth) {
  for (const auto& [other_width, code] : {std::pair{520, 2}, {600, -1}}) {
    TPdfEncoding encoding(nullptr, nullptr);
    encoding.GetEncodingArray().SetItem(1, u"a");
    encoding.GetEncodingArray().SetItem(2, u"a");
    encoding.GetWidths().SetItem(1, 500);
    encoding.GetWidths().SetItem(2, 500);
    encoding.AddTrueTypeCharsetEntry(u"a", {}, 1, true, 560, false);
    encoding.AddTrueTypeCharsetEntry(u"b", {}, 2, true, 0, false);
    encoding.InitEncoding(true);
    encoding.MapCharcodeToUnicode(2, 'b', other_width);  // code 2 now selects "b"
    int32_t found, bytes, pdf_width, font_width;
    encoding.GetCharacterEncoding('a', 500, found, bytes, pdf_width, font_width);
    EXPECT_EQ(found, code) << other_width;
    EXPECT_EQ(font_width, code == -1 ? 0 : other_width);
    encoding.GetCharacterEncoding('a', 0, found, bytes, pdf_width, font_width);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(font_width, 560);
    EXPECT_EQ(pdf_width, 500);
  }
}

// Names far more than one block of the name store holds, one longer than a block among them, given as
// temporaries: each entry keeps its own name.
TEST(Encoding, CharsetKeepsEveryName) {
  TPdfEncoding encoding(nullptr, nullptr);
  const UnicodeString long_name(5000, u'x');
  for (int32_t g = 0; g < 3000; ++g) {
    const UnicodeString name = g == 1500 ? long_name : g % 2 ? u"glyph" + IntToStr(g) : UnicodeString();
    encoding.AddTrueTypeCharsetEntry(UnicodeString(name), {}, g, true, 500, false);
  }
  for (int32_t g = 0; g < 3000; ++g) {
    const UnicodeString expected = g == 1500 ? long_name : (g % 2 ? u"glyph" : u"Char_") + IntToStr(g);
    ASSERT_EQ(UnicodeString(encoding.GetCharsetEntry(g)->GetCharname()), expected) << g;
  }
}

TEST(Encoding, UnnamedGlyphsAreNamedByTheirNumber) {
  TPdfEncoding encoding(nullptr, nullptr);
  const int32_t glyphs[] = {0, 9, 10, 99, 100, 101, 1000, 12345, 65535, 2147483647, -7, -10, -2147483647 - 1};
  for (int32_t g : glyphs) {
    const TPdfCharsetEntry* entry = encoding.AddTrueTypeCharsetEntry(u"", {}, g, true, 500, false);
    EXPECT_EQ(UnicodeString(entry->GetCharname()), u"Char_" + IntToStr(g));
    EXPECT_TRUE(entry->GetIsUnnamed()) << g;
  }
  EXPECT_FALSE(encoding.AddTrueTypeCharsetEntry(u"Char_5", {}, 5, true, 500, false)->GetIsUnnamed());
}

// A glyph's width is rounded up and kept within a billion; a width that is no number gives 0.
TEST(Encoding, TrueTypeGlyphWidthsRoundUp) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const std::pair<double, int32_t> cases[] = {
      {0, 0},       {0.2, 1},   {499.5, 500},           {500, 500},          {-0.5, 0},
      {-1.5, -1},   {-2, -2},   {999999999.5, 1000000000}, {1e12, 1000000000}, {-1e12, -1000000000},
      {-1e9, -1000000000},      {nan, 0},               {inf, 0},            {-inf, 0},
  };
  TPdfEncoding encoding(nullptr, nullptr);
  for (const auto& [width, expected] : cases)
    EXPECT_EQ(encoding.AddTrueTypeCharsetEntry(u"a", {}, 1, true, width, false)->GetFontWidth(), expected) << width;
}

TEST(Encoding, TrueTypeSubsetWithUnicodeCmap) {
  TPdfEncoding encoding(nullptr, nullptr);
  encoding.SetTTCmap(T_tt_cmap_type::cmt_3_1);
  FillEncodingArray(encoding, WinAnsiEncodingNames);
  encoding.GetEncodingArray().SetItem(67, u"gC");
  encoding.GetWidths().SetItem(0x95, 350);
  auto to_unicode = StreamOf("1 beginbfchar\n<42> <00DF>\nendbfchar\n");
  encoding.ReadToUnicodeCMap(to_unicode.get());
  TPdfCharsetEntry* a = encoding.AddTrueTypeCharsetEntry(u"", {0x41}, 1, true, 600.2, false);
  TPdfCharsetEntry* bullet = encoding.AddTrueTypeCharsetEntry(u"", {0x2022}, 2, true, 0, false);
  TPdfCharsetEntry* b = encoding.AddTrueTypeCharsetEntry(u"", {0x42}, 3, true, 500, false);
  TPdfCharsetEntry* by_name = encoding.AddTrueTypeCharsetEntry(u"gC", {}, 4, true, 500, false);
  encoding.InitEncoding(true);
  EXPECT_EQ(a->GetCharname(), u"Char_1");
  EXPECT_EQ(a->GetCharcodes(), std::vector<int32_t>{65});
  EXPECT_EQ(a->GetFontWidth(), 601);
  // "bullet" gives U+2022 at 127, 129, 141, 143, 144, 149 and 157.
  EXPECT_EQ(bullet->GetCharcodes(), (std::vector<int32_t>{127, 129, 141, 143, 144, 149, 157}));
  EXPECT_EQ(bullet->GetMappedCharcode(), 0x2022);
  EXPECT_EQ(b->GetUniCode(), 0xDF);  // the ToUnicode map first
  EXPECT_EQ(b->GetMappedCharcode(), 0xDF);
  EXPECT_EQ(by_name->GetCharcodes(), std::vector<int32_t>{67});
  EXPECT_EQ(encoding.GetUnicode(66, 66), 0xDF);
  EXPECT_EQ(encoding.GetFontCharacterWidth(65), 601);
}

TEST(Encoding, Type3FontAsText) {
  TPdfEncoding encoding(nullptr, nullptr);
  encoding.SetEncodingType(TEncodingType::etType3AsTextEncoding);
  encoding.GetEncodingArray().SetItem(65, u"A");
  encoding.GetEncodingArray().SetItem(66, u"g17");
  auto to_unicode = StreamOf("2 beginbfchar\n<43> <0063>\n<44> <D835DC00>\nendbfchar\n");
  encoding.ReadToUnicodeCMap(to_unicode.get());
  encoding.InitEncoding(false);
  ASSERT_EQ(encoding.NumCharsetEntries(), 256);
  EXPECT_EQ(encoding.GetCharsetEntry(65)->GetMappedCharcode(), 65);
  EXPECT_EQ(encoding.GetCharsetEntry(66)->GetMappedCharcode(), 66);
  EXPECT_EQ(encoding.GetCharsetEntry(67)->GetMappedCharcode(), 0x63);
  EXPECT_EQ(encoding.GetCharsetEntry(68)->GetMappedCharcode(), 0x1D400);
  EXPECT_EQ(encoding.GetUnicode(68, 68), 0x1D400);
  EXPECT_EQ(encoding.GetToUnicodeCmap()->GetLigature(68), u"");
}

TEST(Encoding, UsedMappingsAnswerFirst) {
  TNamedFont font;
  font.Glyph(u"A", 65);
  font.encoding.InitEncoding(true);
  font.encoding.RememberUsedMapping(7, 1, 'A', 400, 410);
  int32_t code, bytes, pdf_width, font_width;
  font.encoding.GetCharacterEncoding('A', 0, code, bytes, pdf_width, font_width);
  EXPECT_EQ(code, 7);
  EXPECT_EQ(font_width, 410);

  TUsedMappingHashTable table;
  TUsedMappingHashEntry entry;
  table.AddEntry(0x41, 1, 1, 0, 0);
  table.AddEntry(0x841, 2, 1, 0, 0);  // the same bucket
  table.AddEntry(0x41, 3, 2, 0, 0);
  ASSERT_TRUE(table.LookupCharcode(0x41, entry));
  EXPECT_EQ(entry.CharCode, 3);
  EXPECT_FALSE(entry.IsUniqueMapping);
  table.AddEntry(0x41, 3, 2, 9, 9);  // the same code only updates the widths
  TPdfEncoding source(nullptr, nullptr), target(nullptr, nullptr);
  source.RememberUsedMapping(1, 1, 0x41, 0, 0);
  source.RememberUsedMapping(2, 1, 0x841, 0, 0);
  source.RememberUsedMapping(3, 1, 0x41, 0, 0);
  target.CopyUsedMapping(source);
  target.GetCharacterEncoding(0x41, 0, code, bytes, pdf_width, font_width);
  EXPECT_EQ(code, 3);
  target.GetCharacterEncoding(0x841, 0, code, bytes, pdf_width, font_width);
  EXPECT_EQ(code, 2);
  EXPECT_FALSE(TUsedMappingHashTable().LookupCharcode(0x41, entry));
  EXPECT_TRUE(table.LookupCharcode(0x841, entry) && entry.IsUniqueMapping);
}

TEST(Encoding, CompositeFontWithoutProgram) {
  const auto dir = test::ScratchDir("encoding_cmaps");
  WriteFileBytes(UTF8ToString((dir / "Test-UCS2").string()), "1 beginbfchar\n<0099> <0063>\nendbfchar\n");
  const UnicodeString shared_folder = ExternalCMaps().GetCMapDirectory();  // restored for later tests
  ExternalCMaps().SetCMapDirectory(UTF8ToString(dir.string()));

  TPdfEncoding encoding(nullptr, nullptr);
  encoding.SetCMap(ExternalCMaps().GetCMapByName(u"Identity-H"));
  int32_t bytes = 0;
  EXPECT_EQ(encoding.GetCharcode("\x12\x34", 1, bytes), 0x1234);
  EXPECT_EQ(bytes, 2);
  int32_t cid = -1;
  EXPECT_TRUE(encoding.MapCharcodeToCID(0x1234, cid));
  EXPECT_EQ(cid, 0x1234);

  auto to_unicode = StreamOf("1 beginbfchar\n<0041> <0062>\nendbfchar\n");
  ASSERT_TRUE(encoding.ReadToUnicodeCMap(to_unicode.get()));
  encoding.InitEncoding(false);
  EXPECT_EQ(encoding.GetUnicode(0x41, 0x99), 0x62);  // by code
  encoding.SetToUnicodeMap(u"Test-UCS2");
  EXPECT_EQ(encoding.GetUnicode(0x41, 0x99), 0x63);  // by CID
  ExternalCMaps().SetCMapDirectory(shared_folder);
}

// An encoding of a composite font's program under Identity-H, its glyphs found by their CIDs, with the
// ToUnicode map's text.
void UseCompositeProgram(TPdfEncoding& encoding, const std::string& to_unicode) {
  encoding.SetCMap(ExternalCMaps().GetCMapByName(u"Identity-H"));
  encoding.SetEncodingMapType(TEncodingMapType::emtUnicode);
  ASSERT_TRUE(encoding.ReadToUnicodeCMap(StreamOf(to_unicode).get()));
}

// The glyphs of a composite font's program take their values from the ToUnicode map, also at the first
// and the last code it holds and between its ranges; a code that spells letters gives the glyph those.
TEST(Encoding, CompositeGlyphsTakeTheToUnicodeValuesOfTheirCids) {
  TPdfEncoding encoding(nullptr, nullptr);
  UseCompositeProgram(encoding,
                      "1 beginbfrange\n<0003> <0005> <0041>\nendbfrange\n"
                      "2 beginbfchar\n<0009> <005A>\n<000B> <00660069>\nendbfchar\n");
  const std::pair<int32_t, int32_t> cases[] = {{2, -1}, {3, 'A'}, {5, 'C'}, {6, -1}, {9, 'Z'}, {12, -1}};
  std::vector<TPdfCharsetEntry*> glyphs;
  for (const auto& [cid, unicode] : cases)
    glyphs.push_back(encoding.AddTrueTypeCharsetEntry(u"", {cid}, cid, true, 500, false));
  TPdfCharsetEntry* fi = encoding.AddTrueTypeCharsetEntry(u"", {11}, 11, true, 500, false);
  encoding.InitEncoding(true);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    EXPECT_EQ(glyphs[i]->GetUniCode(), cases[i].second) << cases[i].first;
    EXPECT_EQ(glyphs[i]->GetLigatures(), u"") << cases[i].first;
  }
  EXPECT_EQ(fi->GetLigatures(), u"fi");
}

// Glyphs that get only a made-up display code read as the map gives them: a ligature's letters, a
// no-break space; a control the map names is no text, so the glyph's name gives it. U+FFFD stands only
// where nothing gives a character, and there the drawn text keeps the made-up code.
TEST(Encoding, GlyphsOfAMadeUpCodeReadAsTheirMapGivesThem) {
  TPdfEncoding encoding(nullptr, nullptr);
  UseCompositeProgram(encoding,
                      "5 beginbfchar\n<0003> <0041>\n<0004> <062D064E0628>\n<0005> <00A0>\n<0006> <0009>\n"
                      "<0007> <FFFD>\nendbfchar\n");
  struct TCase {
    int32_t Cid;
    UnicodeString Name, Text;
    bool Drawn;  // the drawn text is the glyph's made-up code
  };
  const TCase cases[] = {{3, u"", u"A", false},      {4, u"", u"\u062D\u064E\u0628", false},
                         {5, u"", u"\u00A0", false}, {6, u"nine", u"9", false},
                         {7, u"", u"\uFFFD", true},  {8, u"", u"\uFFFD", true}};
  std::vector<TPdfCharsetEntry*> glyphs;
  for (const TCase& c : cases)
    glyphs.push_back(encoding.AddTrueTypeCharsetEntry(c.Name, {c.Cid}, c.Cid, true, 500, false));
  encoding.InitEncoding(true);
  using O = TCmapToUnicodeMapOption;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const UnicodeString code(1, static_cast<char16_t>(glyphs[i]->GetMappedCharcode()));
    EXPECT_EQ(encoding.MappedCodeStringToUnicodeString(code, {O::umoReplaceAllLigatures}), cases[i].Text)
        << cases[i].Cid;
    EXPECT_EQ(encoding.MappedCodeStringToUnicodeString(code, {O::umoReplaceAllLigatures, O::umoKeepStandInCodes}),
              cases[i].Drawn ? code : cases[i].Text)
        << cases[i].Cid;
  }
}

TEST(Encoding, MoreProbableRecognitionKeepsTheCode) {
  TNamedFont font;
  TPdfCharsetEntry* first = font.Glyph(u"g1", 1);
  TPdfCharsetEntry* second = font.Glyph(u"g2", 2);
  TFontOcrDataList list;
  font.encoding.InitOcrDataList(list, false);
  ASSERT_EQ(list.GetCount(), 2);
  list.GetItem(0)->SetCharacterOcrData({0x41, 0.6f, 0x42, 0.3f});
  list.GetItem(1)->SetCharacterOcrData({0x41, 0.9f, 0x43, 0.2f});
  font.encoding.SetFontOcrUnicodes(list);
  EXPECT_EQ(second->GetOcrCode(), 0x41);
  EXPECT_EQ(first->GetOcrCode(), 0x42);
  font.encoding.InitEncoding(true);
  EXPECT_EQ(second->GetMappedCharcode(), 0x41);
  EXPECT_EQ(first->GetMappedCharcode(), 0x42);
}

// A code list that grows out of its place, loses codes at the front and in the middle and is copied
// at every size keeps its codes in order.
TEST(Encoding, CodeListKeepsOrderWhileGrowingAndShrinking) {
  TCodeList codes;
  std::vector<int32_t> expected;
  for (int32_t code = 10; code < 17; ++code) {
    codes.push_back(code);
    expected.push_back(code);
    ASSERT_TRUE(TCodeList(codes) == expected) << code;
  }
  codes.erase(codes.begin());
  codes.erase(codes.begin() + 2);
  expected.erase(expected.begin());
  expected.erase(expected.begin() + 2);
  EXPECT_TRUE(codes == expected);
  codes.clear();
  codes.push_back(3);
  EXPECT_TRUE(TCodeList(codes) == std::vector<int32_t>{3});
}

// Keys entered, replaced and removed in a table that grows: every look-up agrees with a plain map,
// also for keys whose probe runs crossed the removed ones.
// Also with room made for the keys beforehand.
TEST(Encoding, CharsetTableAgreesWithAMapThroughRemovals) {
  for (const bool reserved : {false, true}) {
    SCOPED_TRACE(reserved);
    std::vector<TPdfCharsetEntry> entries(4);
    TCharsetHashTable table;
    if (reserved) table.Reserve(2999, 3000);
    std::map<int32_t, TPdfCharsetEntry*> expected;
    for (int32_t i = 0; i < 3000; ++i) {
      const int32_t key = i % 3 == 0 ? i * 64 : i;  // some keys share low bits
      table.AddEntry(key, &entries[static_cast<size_t>(i % 4)]);
      expected[key] = &entries[static_cast<size_t>(i % 4)];
    }
    table.AddEntry(7, &entries[0]);
    expected[7] = &entries[0];
    table.AddEntry(-1, &entries[1]);
    table.AddEntry(-5, &entries[2]);
    expected[-5] = &entries[2];
    for (int32_t i = 0; i < 3000; i += 2) {
      const int32_t key = i % 3 == 0 ? i * 64 : i;
      table.RemoveEntry(key);
      expected.erase(key);
    }
    table.RemoveEntry(123456789);
    for (int32_t key = -6; key < 3000 * 64; ++key) {
      const auto found = expected.find(key);
      ASSERT_EQ(table.LookupEntry(key), found == expected.end() ? nullptr : found->second) << key;
    }
    table.Clear();
    EXPECT_EQ(table.LookupEntry(1), nullptr);
    EXPECT_EQ(table.LookupEntry(2999), nullptr);
  }
}

}  // namespace
}  // namespace vl
