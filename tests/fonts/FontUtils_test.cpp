/*
 * Checks the small helpers under the font readers: byte strings in streams, code point tests,
 * character set conversion, glyph lookup through a cmap subtable, and the lists of character and
 * OCR data. Most tests call one function with a table of inputs and compare plain values. The
 * glyph lookup test instead uses a fake subtable that counts its calls, so it can tell a refused
 * code from one that was looked up in vain.
 */
#include <gtest/gtest.h>

#include "Font.Utils.h"
#include "FontData.h"
#include "FontOCRIntf.h"
#include "TTFCMap.h"

namespace vl {
namespace {

TEST(FontUtils, ReadAndWriteByteStrings) {
  TMemoryStream in(std::string("A\xE9", 2));
  UnicodeString text;
  ReadString(in, 2, text);
  // Each byte becomes one character of the same value, so 0xE9 gives U+00E9.
  EXPECT_EQ(text, (UnicodeString{u'A', u'\u00E9'}));
  // A length of zero must clear the text left by the read before.
  ReadString(in, 0, text);
  EXPECT_TRUE(text.empty());
  TMemoryStream short_read(std::string("B"));
  ReadString(short_read, 3, text);
  // The string keeps the requested length when the stream ends early; the two missing bytes become
  // zeros.
  EXPECT_EQ(text, (UnicodeString{u'B', 0, 0}));
  TMemoryStream out;
  WriteString(out, u"\u20AC");
  // Writing keeps only the low byte of a character: 0x20AC becomes 0xAC.
  EXPECT_EQ(out.Data(), "\xAC");
}

TEST(FontUtils, UsableCodePoints) {
  struct Case {
    uint32_t code;
    // The expected answers with the second argument false and true. The strict form also turns
    // down 0x05D0, 0x3000 and 0x0300, which the plain form accepts.
    bool plain, strict;
  } cases[] = {{0x20, true, true},     {0xA0, false, false},  {0xA1, true, true},     {0xD800, false, false},
               {0x05D0, true, false},  {0x3000, true, false}, {0x3001, true, true},   {0, true, true},
               {0x1F600, true, true},  {0x1F, false, false},  {0x0300, true, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsUnicodeDefined(c.code, false), c.plain) << std::hex << c.code;
    EXPECT_EQ(IsUnicodeDefined(c.code, true), c.strict) << std::hex << c.code;
  }
}

TEST(FontUtils, Windows1252ToMacRoman) {
  // Pairs of a Windows-1252 code and its Mac Roman code, with -1 where there is none or the input
  // is outside a byte. The trademark sign, for example, goes in as 0x99, not as U+2122, and comes
  // out as 0xAA.
  const std::pair<int32_t, int32_t> cases[] = {{0x41, 0x41}, {0x80, -1},  {0xA4, 0xDB}, {0xC4, 0x80}, {0xE9, 0x8E},
                                               {0xFF, 0xD8}, {256, -1},   {-1, -1},     {0x1F, -1},   {0x82, 0xE2},
                                               {0x85, 0xC9}, {0x91, 0xD4}, {0x99, 0xAA}, {0xA0, -1},  {0x81, -1},
                                               {0xA6, -1},   {0xD7, -1},  {0xFE, -1}};
  for (const auto& [code, mac] : cases) EXPECT_EQ(ConvertUnicodeToMacRomanOS_Unicode(code), mac) << std::hex << code;
}

TEST(FontUtils, UnicodeRangesAndBigEndian) {
  EXPECT_EQ(GetUnicodeRange(1).EndCode, 0x7Fu);
  EXPECT_EQ(GetUnicodeRange(9).Bit, 9);
  EXPECT_EQ(GetUnicodeRange(104).StartCode, 0xE0000u);
  EXPECT_EQ(GetUnsigned32BigEndian(0x11223344), 0x44332211u);
}

TEST(FontData, ClearKeepsTriplesAndStyles) {
  TFontData data;
  for (int i = 0; i < 3; ++i) data.AddCharcode(65 + i, i, 500);
  data.FFontStyles = {TFontStyle::fsBold};
  data.FFontName = u"Name";
  data.FAscent = 800;
  // Name and metrics are reset, but a reused object still holds its old character codes and
  // styles.
  data.Clear();
  EXPECT_EQ(data.GetNumCharcodes(), 3);
  EXPECT_TRUE(data.FFontStyles.Contains(TFontStyle::fsBold));
  EXPECT_TRUE(data.FFontName.empty());
  EXPECT_EQ(data.FAscent, 0);
}

TEST(FontData, SortsCompareValuesWithoutOverflow) {
  TCharCodeGlyphIndexList list;
  // The two extremes catch a comparison by subtraction: 2 - INT32_MIN does not fit in 32 bits and
  // would give a wrong order.
  for (int32_t g : {5, 2, 9, INT32_MIN, INT32_MAX}) list.Add(0, g, 0);
  list.SortByGlyphIndex();
  const int32_t expected[] = {INT32_MIN, 2, 5, 9, INT32_MAX};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list.GetGlyphIndex(i), expected[i]);
  EXPECT_THROW(list.GetGlyphIndex(5), EListError);
}

TEST(FontOcr, ItemsAndLookup) {
  TFontOcrDataList list;
  TFontOcrCharacterListItem* first = list.Add(7, 1, true);
  // A second item for glyph 7; the lookup must keep returning the first one.
  list.Add(7, 2, false);
  EXPECT_EQ(list.GetByItemByGlyphIndex(7), first);
  EXPECT_EQ(list.GetByItemByGlyphIndex(8), nullptr);
  TFontOcrCharacterListItem fresh;
  EXPECT_EQ(fresh.GetGlyphIndex(), -1);
  EXPECT_EQ(fresh.GetCID(), -1);
  EXPECT_EQ(fresh.GetCharacterOcrData().OcrCode1, -1);
  EXPECT_EQ(fresh.GetCharacterOcrData().OcrCode2, -1);
  EXPECT_TRUE(fresh.GetHasContours());
}

// Answers -1 for everything but 0xF041 and 0x42, like a symbol font's format 4 subtable.
class TSymbolOnly : public TCustomCMapItem {
 public:
  int asked = 0;

 protected:
  void DoLoadFromStream(TStream&) override {}
  void DoSaveToStream(TStream&) override {}
  int32_t DoCharacterCodeToGlyphIndex(int32_t code) override {
    // Counted before the answer, so a failed lookup counts too.
    ++asked;
    return code == 0xF041 ? 17 : code == 0x42 ? 18 : -1;
  }
  int32_t DoGetNumCharCodes() override { return 0; }
};

TEST(FontUtils, GlyphLookupThroughOneSubtable) {
  TSymbolOnly cmap;
  // 300 does not fit in a byte and is refused here before the subtable is asked, as the counter
  // shows.
  EXPECT_EQ(GetGlyphIndexFromCmap(&cmap, 300, true, false), -1);
  EXPECT_EQ(cmap.asked, 0);
  // The subtable lacks 0x41, so the lookup tries 0xF000 + 0x41 = 0xF041 and gets 17. The next line
  // goes the other way, from 0xF042 to 0x42.
  EXPECT_EQ(GetGlyphIndexFromCmap(&cmap, 0x41, false, true), 17);
  EXPECT_EQ(GetGlyphIndexFromCmap(&cmap, 0xF042, false, true), 18);
  EXPECT_EQ(GetGlyphIndexFromCmap(&cmap, 0x41, false, false), -1);
  // No subtable gives glyph 0, while a code missing from a subtable gives -1.
  EXPECT_EQ(GetGlyphIndexFromCmap(nullptr, 0x41, false, false), 0);
}

}  // namespace
}  // namespace vl
