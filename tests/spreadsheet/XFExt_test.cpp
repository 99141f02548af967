/*
 * Checks the extension record that carries what the 20-byte XF body has no room for (RGB and theme
 * colours, font schemes, indents above 15, gradients) and the check record that is written along
 * with it. The fixture turns a format into a cell XF through the shared globals, saves its
 * extension and strips the four header bytes, so offsets in the tests count from the start of the
 * body. One test goes the other way and applies a hand-built extension to an XF already in the
 * list. The check record test works on bytes alone and needs no fixture.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "BitOps.h"
#include "DataStream.h"
#include "ExcelGradient.h"
#include "FormatGlobalsDouble.h"
#include "XlsTestSupport.h"

using namespace vl;
using namespace vl::xls;
using vl::xls::fixture::ExpectRaised;
using vl::xls::fixture::TFormatGlobalsDouble;

// Formats on an automatic Arial font, whose XFs need an extension only for what the test adds.
class XFExtTest : public ::testing::Test {
 protected:
  static TWbFormat Plain() {
    TWbFormat format = TWbFormat::CreateStandard2007();
    format.Font = TWbFont::Create();
    return format;
  }
  const TXFRecord& XF(const TWbFormat& format) { return *globals.CellXF().Get_Item(globals.AddFormat(format)); }
  // The XFEXT body the XF writes under number 21; empty when it writes none.
  TBytes ExtBody(const TXFRecord& xf) {
    TMemoryDataStream stream;
    xf.SaveXFExt(21, stream, globals);
    const TBytes& bytes = stream.Bytes();
    if (bytes.empty()) return {};
    EXPECT_EQ(BitOps::GetWord(bytes, 0), TXFExtRecord::kId);
    EXPECT_EQ(BitOps::GetWord(bytes, 2), bytes.size() - 4);
    // XFExtLen counts the body without its four header bytes, and must agree with what SaveXFExt
    // really writes.
    EXPECT_EQ(static_cast<int32_t>(bytes.size() - 4), xf.XFExtLen(globals));
    return TBytes(bytes.begin() + 4, bytes.end());
  }
  static uint16_t Word(const TBytes& body, size_t offset) { return BitOps::GetWord(body, offset); }
  static double Double(const TBytes& body, size_t offset) {
    double value;
    // The copy works at any alignment, and gives the right value on a host that is little-endian
    // like the record.
    std::memcpy(&value, body.data() + offset, sizeof value);
    return value;
  }

  TFormatGlobalsDouble globals;
};

TEST_F(XFExtTest, PaletteAndAutomaticColoursNeedNoExtension) {
  TWbFormat format = Plain();
  format.FillPattern = TWbFillPattern::Create(TWbPatternStyle::Solid);
  format.FillPattern.FgColor = TExcelColor::FromIndex(9);
  format.Borders.Left = TWbOneBorder::Create(TWbBorderStyle::Thin, TExcelColor::FromIndex(3));
  // 15 is the largest indent that fits the four bits of the XF body, so it needs no property of
  // its own.
  format.Indent = 15;
  const TXFRecord& xf = XF(format);
  EXPECT_FALSE(xf.NeedsXFExt(globals));
  EXPECT_EQ(xf.XFExtLen(globals), 0);
  EXPECT_TRUE(ExtBody(xf).empty());
}

TEST_F(XFExtTest, RgbFillForegroundAlone) {
  TWbFormat format = Plain();
  format.FillPattern = TWbFillPattern::Create(TWbPatternStyle::Solid);
  format.FillPattern.FgColor = TExcelColor::FromArgb(0xFF123456);
  const TBytes body = ExtBody(XF(format));
  // The fixed part is 20 bytes: the record id again, the XF number 21 at offset 14 and the
  // property count 1 at offset 18. The property follows with type 4, its size 20 including these
  // four bytes, colour type 2 for RGB, a zero tint, then red, green, blue and 0xFF.
  const TBytes expected = {0x7D, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 21, 0, 0, 0, 1, 0,
                           4,    0,    20, 0, 2, 0, 0, 0, 0x12, 0x34, 0x56, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(body, expected);

  globals.biff_version = 1;  // Excel 2003
  EXPECT_FALSE(XF(format).NeedsXFExt(globals));
}

TEST_F(XFExtTest, TintsAreScaledRoundedAndLimited) {
  // Tints are limited to -1..1 and scaled by 32767: 0.5 gives 16383.5, which rounds to 16384, 0.25
  // gives 8191.75 and so 8192, and -3 ends at -32767.
  const std::pair<double, int16_t> tints[] = {{0, 0},           {1, 32767},       {2, 32767},     {-3, -32767},
                                             {-0.5, -16384},   {0.5, 16384},     {-1, -32767},   {0.25, 8192}};
  for (const auto& [tint, expected] : tints) EXPECT_EQ(XFExtTint(tint), expected) << tint;

  TWbFormat format = Plain();
  format.Font.Color = TExcelColor::FromTheme(TThemeColor::Accent2, -0.5);
  const TBytes body = ExtBody(XF(format));
  ASSERT_EQ(body.size(), 40u);
  // Property type 13 is the font colour. Its colour type 3 means a theme colour, so the value at
  // offset 28 is the theme number, 5 for Accent2, and not a colour.
  EXPECT_EQ(Word(body, 20), 13);
  EXPECT_EQ(Word(body, 24), 3);
  EXPECT_EQ(static_cast<int16_t>(Word(body, 26)), -16384);
  EXPECT_EQ(BitOps::GetCardinal(body, 28), 5u);
}

TEST_F(XFExtTest, SchemesAndLargeIndents) {
  TWbFormat format = Plain();
  format.Font.Scheme = TFontScheme::Minor;
  // An indent is split over two records: the XF body holds at most 15, and the extension holds the
  // real value up to 250, which is why 255 comes back as 250.
  format.Indent = 255;
  const TXFRecord& xf = XF(format);
  const TBytes body = ExtBody(xf);
  ASSERT_EQ(body.size(), 20u + 5 + 6);
  EXPECT_EQ(Word(body, 18), 2);
  EXPECT_EQ(body, (TBytes{0x7D, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 21, 0, 0, 0, 2, 0,  //
                          14, 0, 5, 0, 2, 15, 0, 6, 0, 250, 0}));
  TSaveData save = globals.SaveData();
  EXPECT_EQ(xf.SaveToBiff8(save, nullptr)[8] & 0x0F, 15);
}

TEST_F(XFExtTest, GradientProperties) {
  TWbFormat format = Plain();
  format.FillPattern.Set_Gradient(TExcelLinearGradient_Create(
      {TGradientStop::Create(TExcelColor::FromArgb(0xFF102030), 0),
       TGradientStop::Create(TExcelColor::FromTheme(TThemeColor::Accent1, 0.25), 0.5),
       TGradientStop::Create(TExcelColor::FromIndex(5), 1)},
      45));
  const TBytes linear = ExtBody(XF(format));
  // A gradient property takes 52 bytes before its stops and 22 for each stop, so three stops add
  // 66.
  ASSERT_EQ(linear.size(), 20u + 52 + 66);
  EXPECT_EQ(Word(linear, 18), 1);
  EXPECT_EQ(Word(linear, 20), 6);
  EXPECT_EQ(Word(linear, 22), 52 + 66);
  EXPECT_EQ(BitOps::GetCardinal(linear, 24), 0u);
  EXPECT_EQ(Double(linear, 28), 45);
  EXPECT_EQ(BitOps::GetCardinal(linear, 68), 3u);
  // Within a stop the colour type is at 0, the colour value at 2, the position at 6 and the tint
  // at 14, the last two as doubles. The second stop starts at 22, so its position is at 28 and its
  // tint at 36.
  const size_t stop = 72;
  EXPECT_EQ(Word(linear, stop), 2);
  EXPECT_EQ(BitOps::GetCardinal(linear, stop + 2), 0xFF302010u);  // red, green, blue, 0xFF
  EXPECT_EQ(Word(linear, stop + 22), 3);
  EXPECT_EQ(BitOps::GetCardinal(linear, stop + 24), 4u);
  EXPECT_EQ(Double(linear, stop + 28), 0.5);
  EXPECT_EQ(Double(linear, stop + 36), 0.25);
  EXPECT_EQ(Word(linear, stop + 44), 1);
  // Palette index 5 is written as BIFF8 index 12, seven higher.
  EXPECT_EQ(BitOps::GetCardinal(linear, stop + 46), 12u);

  TWbFormat two = Plain();
  two.FillPattern.Set_Gradient(TExcelLinearGradient_Create(
      {TGradientStop::Create(TExcelColor::FromIndex(3), 0), TGradientStop::Create(TExcelColor::FromIndex(4), 1)}, 0));
  EXPECT_EQ(Word(ExtBody(XF(two)), 22), 96);

  TWbFormat rect = Plain();
  // The arguments come in the order top, left, bottom, right, while the body stores left, right,
  // top, bottom. Four different values show a mix-up of any two sides.
  rect.FillPattern.Set_Gradient(TExcelRectangularGradient_Create({}, 0.1, 0.2, 0.3, 0.4));
  const TBytes body = ExtBody(XF(rect));
  ASSERT_EQ(body.size(), 20u + 52);
  EXPECT_EQ(BitOps::GetCardinal(body, 24), 1u);
  EXPECT_EQ(Double(body, 28), 0);
  EXPECT_EQ(Double(body, 36), 0.2);  // left, right, top, bottom
  EXPECT_EQ(Double(body, 44), 0.4);
  EXPECT_EQ(Double(body, 52), 0.1);
  EXPECT_EQ(Double(body, 60), 0.3);
  EXPECT_EQ(BitOps::GetCardinal(body, 68), 0u);
}

TEST_F(XFExtTest, LoadedExtensionsKeepTheFilesPaletteIndex) {
  globals.AddNormal();
  // A solid fill of palette colour 10 (BIFF8 index 10 is palette index 3).
  TBytes xf_body(20, 0);
  xf_body[4] = 0x01;
  xf_body[17] = 1 << 2;  // fls 1
  // The word at offset 18 holds the foreground in its low seven bits and the background in the
  // next seven. Background 0x41 therefore straddles the bytes: its lowest bit is the 0x80 of byte
  // 18 and the rest is byte 19.
  xf_body[18] = 10, xf_body[19] = 0x41 >> 1, xf_body[18] |= 0x80;
  globals.CellXF().Add(std::make_unique<TXFRecord>(TXFRecord::kId, xf_body, globals.Borders(), globals.Patterns(), nullptr));
  const int32_t position = globals.CellXF().Get_Count() - 1;

  TBytes ext(20, 0);
  ext[18] = 3;
  const TBytes fg = {4, 0, 20, 0, 2, 0, 0, 0, 0x12, 0x34, 0x56, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
  // The unknown type sits between two known ones, so the scheme after it is reached only if the
  // reader skips by the stated size.
  const TBytes unknown = {0x63, 0, 6, 0, 1, 2};
  const TBytes scheme = {14, 0, 5, 0, 1};
  for (const TBytes* prop : {&fg, &unknown, &scheme}) ext.insert(ext.end(), prop->begin(), prop->end());
  globals.CellXF().AddExt(TXFExtRecord(TXFExtRecord::kId, ext), position, globals);

  const TXFRecord& xf = *globals.CellXF().Get_Item(position);
  EXPECT_EQ(globals.Patterns().Get_Item(xf.PatternIndex).FgColor, TExcelColor::FromArgb(0xFF123456));
  EXPECT_EQ(globals.Fonts().GetFont(xf.FontIndex).Scheme, TFontScheme::Major);
  TSaveData save = globals.SaveData();
  // The fill in memory is RGB now, but the XF body still has to give index 10, the one it was
  // loaded with.
  EXPECT_EQ(xf.SaveToBiff8(save, nullptr)[18] & 0x7F, 10);
  int32_t found = -1;
  // The extension changed the font and fill of a record already in the list, so the lookup must
  // follow the new content.
  EXPECT_TRUE(globals.CellXF().FindFormat(xf, found));
  EXPECT_EQ(found, position);

  // A property that runs past the body is refused.
  TBytes cut(20, 0);
  cut[18] = 1;
  // The property claims 40 bytes where six are left.
  const TBytes long_prop = {4, 0, 40, 0, 2, 0};
  cut.insert(cut.end(), long_prop.begin(), long_prop.end());
  size_t at = 20;
  ExpectRaised([&] { TXFExtRecord(TXFExtRecord::kId, cut).GetProp(at); }, 4);
}

TEST(XFCRCRecord, CheckValueAndStoredRecords) {
  uint32_t check = 0;
  TXFCRCRecord::UpdateCRC({}, check);
  EXPECT_EQ(check, 0u);
  EXPECT_EQ(TXFCRCRecord::InitCrcCache()[1], 0xAFu);
  EXPECT_EQ(TXFCRCRecord::InitCrcCache()[0], 0u);
  // Each byte b of a zero check value gives table[b].
  TXFCRCRecord::UpdateCRC({0x01}, check);
  EXPECT_EQ(check, 0xAFu);

  TMemoryDataStream stream;
  TXFCRCRecord::Save(stream, 21, 0xA1B2C3D4);
  EXPECT_EQ(stream.Bytes(), (TBytes{0x7C, 0x08, 20, 0, 0x7C, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 21, 0,
                                    0xD4, 0xC3, 0xB2, 0xA1}));
  const TBytes written = stream.Bytes();
  // The constructor takes the body without the four header bytes, as they stand in the stream.
  const TXFCRCRecord stored(TBytes(written.begin() + 4, written.end()));
  EXPECT_EQ(stored.Count(), 21);
  EXPECT_EQ(stored.Crc(), 0xA1B2C3D4u);
  EXPECT_EQ(stored.Get_GetId(), -1);
  TSaveData save;
  // Writing goes through the static Save with a count and a check value, so a stored record
  // refuses to be saved, measured or copied to another workbook; a plain clone works.
  ExpectRaised([&] { stored.SaveToStream(stream, save, 0); }, 0);
  ExpectRaised([&] { stored.TotalSize(); }, 0);
  ExpectRaised([&] { stored.DoCopyTo(nullptr); }, 0);
  EXPECT_EQ(static_cast<const TXFCRCRecord&>(*stored.MemberwiseClone()).Crc(), 0xA1B2C3D4u);
  ExpectRaised([] { TXFCRCRecord(TBytes(19)); }, 4);
}
