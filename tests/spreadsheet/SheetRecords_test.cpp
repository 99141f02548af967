// Sheet-wide records: outline gutters, sheet flags, default widths and heights, and the tab colour.
#include <gtest/gtest.h>

#include <array>

#include "BitOps.h"
#include "DataStream.h"
#include "FormatGlobalsDouble.h"
#include "SheetRecords.h"
#include "UImageUtils.h"
#include "XlsTestSupport.h"

using namespace vl;
using namespace vl::xls;
using vl::xls::fixture::WrittenRecords;

namespace {

// Checks sheet-wide records by building them from values or raw bytes, saving them to memory and
// comparing the written bytes, often reading them back as well. The simple records come first:
// outline gutters, flags, default sizes and the tab colour. The rest deals with background
// pictures, which change form on the way: a bitmap or PNG is saved as a bitmap with a 12-byte
// header and comes back out as a PNG. Helpers build the small bitmaps and the long, continued
// records these tests need.
TEST(SheetRecords, GutsStoreTheWidthAndTheLevelPlusOne) {
  // Above zero, the expected widths fit 17 + 12 × the stored level: level 3 is stored as 4 and
  // gives 65, level 7 as 8 and gives 113. Level 12 is held at the same maximum, and zero or
  // negative levels store zeros.
  struct {
    int32_t Level, Width, Stored;
  } const cases[] = {{3, 65, 4}, {0, 0, 0}, {-2, 0, 0}, {7, 113, 8}, {12, 113, 8}};
  for (const auto& c : cases) {
    TGutsRecord guts;
    guts.Set_RowLevel(c.Level);
    guts.Set_ColLevel(c.Level);
    EXPECT_EQ(guts.GetWord(0), c.Width) << c.Level;
    EXPECT_EQ(guts.Get_RowLevel(), c.Stored) << c.Level;
    EXPECT_EQ(guts.GetWord(2), c.Width) << c.Level;
    EXPECT_EQ(guts.Get_ColLevel(), c.Stored) << c.Level;
  }
}

TEST(SheetRecords, ShortBodiesAreExtendedWithZeros) {
  const TGutsRecord guts(TGutsRecord::kId, TBytes{1, 0});
  EXPECT_EQ(guts.Get_ColLevel(), 0);
  // One byte is half of the flags word; the missing half and the height after it read as zero.
  const TDefaultRowHeightRecord height(TDefaultRowHeightRecord::kId, TBytes{1});
  EXPECT_EQ(height.Get_Flags(), 1);
  EXPECT_EQ(height.Get_Height(), 0);
  const TDimensionsRecord dimensions(TDimensionsRecord::kId, TBytes{5, 0, 0, 0});
  EXPECT_EQ(dimensions.FirstRow(), 5);
  EXPECT_EQ(dimensions.LastCol(), 0);
  // A record made without a body starts at 255, so the zero height above comes from the padding.
  EXPECT_EQ(TDefaultRowHeightRecord().Get_Height(), 255);
}

TEST(SheetRecords, WsBoolReadsBothOutlineBitsAndWritesOne) {
  // The bytes form the word 0x0800. Saving the same flag gives 0x0400, so the bit that is read
  // need not be the bit that is written.
  const TWsBool flags = TWsBoolRecord::GetData(TBytes{0x00, 0x08});
  EXPECT_TRUE(flags.ShowOutlineSymbols);
  EXPECT_FALSE(flags.ShowAutoBreaks);
  TMemoryDataStream stream;
  TWsBoolRecord::SaveWsBool(stream, flags);
  EXPECT_EQ(WrittenRecords(stream.Bytes())[0].Body, (TBytes{0x00, 0x04}));
  EXPECT_EQ(TWsBool().ToWord(), 0x04C1);
  // Unlike the records above, a short body is refused here and not padded.
  fixture::ExpectRaised([] { TWsBoolRecord::GetData(TBytes{1}); }, static_cast<int32_t>(XlsErr::xeExcelInvalid));
}

TEST(SheetRecords, DefColWidthIsLimitedToAByte) {
  for (const auto& [width, written] : {std::pair{300, 255}, {-4, 0}, {8, 8}}) {
    TMemoryDataStream stream;
    TDefColWidthRecord::SaveRecord(stream, width);
    const auto records = WrittenRecords(stream.Bytes());
    EXPECT_EQ(records[0].Id, TDefColWidthRecord::kId);
    EXPECT_EQ(BitOps::GetWord(records[0].Body, 0), written) << width;
  }
}

TEST(SheetRecords, TabColourWritesItsKindAndReadsBack) {
  fixture::TFormatGlobalsDouble globals;
  TSaveData save;
  // The save data carries the colour table of the globals, so the globals must outlive the save.
  save.Xls = globals.Colors();
  TMemoryDataStream stream;
  TSheetExtRecord(TExcelColor::FromArgb(11, 22, 33, 0)).SaveToStream(stream, save, 0);
  const auto records = WrittenRecords(stream.Bytes());
  ASSERT_EQ(records.size(), 1u);
  const TBytes& body = records[0].Body;
  ASSERT_EQ(body.size(), 40u);
  EXPECT_EQ(BitOps::GetCardinal(body, 24), 2u);
  // The bytes run red, green, blue, and the fourth is written as 0xFF.
  EXPECT_EQ(TBytes(body.begin() + 28, body.begin() + 32), (TBytes{11, 22, 33, 0xFF}));
  const TSheetExtRecord read(TSheetExtRecord::kId, body);
  // The mask drops the top byte; 0x0B, 0x16 and 0x21 are 11, 22 and 33.
  EXPECT_EQ(read.GetTabColor().Get_RGB() & 0xFFFFFFu, 0x0B1621u);
  EXPECT_TRUE(read.CondFmtCalc());
}

}  // namespace

namespace {

// A bitmap file of 2 × 2 pixels at 24 or 32 bits, bottom row first.
TBytes BitmapFile(uint16_t bits) {
  // The pixels start after a 14-byte file header and a 40-byte info header, so the whole file has
  // 54 + 16 = 70 bytes.
  const uint32_t stride = 8, pixels = 54;  // 2 × 3 bytes padded, or 2 × 4
  TBytes bmp(pixels + stride * 2, 0);
  bmp[0] = 'B', bmp[1] = 'M';
  BitOps::SetCardinal(bmp, 2, static_cast<int64_t>(bmp.size()));
  BitOps::SetCardinal(bmp, 10, pixels);
  BitOps::SetCardinal(bmp, 14, 40);
  BitOps::SetCardinal(bmp, 18, 2);
  BitOps::SetCardinal(bmp, 22, 2);
  BitOps::SetWord(bmp, 26, 1);
  BitOps::SetWord(bmp, 28, bits);
  // Each pixel byte gets a different value, from 0x66 up to 0x75, so swapped rows or channels show
  // up in a comparison.
  for (size_t i = pixels; i < bmp.size(); ++i) bmp[i] = static_cast<uint8_t>(0x30 + i);
  return bmp;
}

// The BKHIM record read from a body of the length: its first 8220 bytes, then CONTINUE pieces of 8212.
TBgPicRecord LoadedBkhim(size_t length, int64_t declared) {
  // The header fields below reach to byte 20, so the length must be at least that.
  TBytes body(length, 0);
  BitOps::SetWord(body, 0, 9);
  BitOps::SetWord(body, 2, 1);
  // This is the size the record claims for what follows its first 8 bytes. Callers pass a wrong
  // value to test the check.
  BitOps::SetCardinal(body, 4, declared);
  BitOps::SetCardinal(body, 8, 12);
  BitOps::SetWord(body, 12, 1);
  BitOps::SetWord(body, 14, 1);
  BitOps::SetWord(body, 16, 1);
  BitOps::SetWord(body, 18, 24);
  const size_t first = std::min<size_t>(length, 8220);
  TxBaseRecord head(TBgPicRecord::kId, TBytes(body.begin(), body.begin() + static_cast<ptrdiff_t>(first)));
  // Each append returns the piece that the next one must hang on, while the head keeps the start
  // of the chain.
  TxBaseRecord* last = &head;
  for (size_t at = first; at < length; at += 8212)
    last = TxBaseRecord::AppendContinuation(*last, 0x003C, TBytes(body.begin() + static_cast<ptrdiff_t>(at),
                                                               body.begin() + static_cast<ptrdiff_t>(std::min(length, at + 8212))));
  return TBgPicRecord(TBgPicRecord::kId, head.Continue(), head.Data());
}

TBytes Saved(const TBaseRecord& record) {
  // The result starts with the 4-byte record header, which callers skip to reach the body.
  TMemoryDataStream stream;
  TSaveData save;
  record.SaveToStream(stream, save, 0);
  return stream.Bytes();
}

}  // namespace

TEST(SheetRecords, BackgroundPicturesContinueAfter8220Bytes) {
  // The lengths sit on the edges: 8220 fits in one record, 8221 needs a CONTINUE for a single
  // byte, and 16433 is 8220 + 8212 + 1, which needs two.
  for (const auto& [length, continues] : {std::pair{8220, 0}, {8221, 1}, {16433, 2}}) {
    const TBgPicRecord picture = LoadedBkhim(static_cast<size_t>(length), length - 8);
    const TBytes saved = Saved(picture);
    const auto records = WrittenRecords(saved);
    ASSERT_EQ(records.size(), static_cast<size_t>(continues + 1)) << length;
    EXPECT_EQ(records[0].Id, 0x00E9);
    if (continues) {
      EXPECT_EQ(records.back().Id, 0x003C);
    }
    // The announced size has to cover the header of each CONTINUE record too.
    EXPECT_EQ(static_cast<size_t>(picture.TotalSize()), saved.size()) << length;
  }
  // Declared sizes that the bytes overrun, or that they do not fill.
  vl::xls::fixture::ExpectRaised([] { LoadedBkhim(9000, 100); }, 4);
  // With 92 bytes present and 500 declared the record still loads; the error comes when it is
  // saved.
  const TBgPicRecord short_of = LoadedBkhim(100, 500);
  vl::xls::fixture::ExpectRaised([&] { Saved(short_of); }, 4);
}

TEST(SheetRecords, BackgroundPicturesAreCoreHeaderBitmapsInTheFileAndPngInXlsx) {
  for (uint16_t bits : {24, 32}) {
    const TBgPicRecord picture(TXlsImgType::Bmp, std::make_shared<const TBytes>(BitmapFile(bits)));
    const TBytes saved = Saved(picture);
    ASSERT_GE(saved.size(), 4u + 8 + 12) << bits;
    const TBytes body(saved.begin() + 4, saved.end());
    EXPECT_EQ(BitOps::GetCardinal(body, 4), body.size() - 8);
    EXPECT_EQ(BitOps::GetCardinal(body, 8), 12u);                        // core header
    // Width and height are 2, and the depth is 24 even when the source had 32 bits.
    EXPECT_EQ((std::array{BitOps::GetWord(body, 12), BitOps::GetWord(body, 14), BitOps::GetWord(body, 18)}),
              (std::array<uint16_t, 3>{2, 2, 24}));
    // Read back from the file, the picture is a PNG of the same size.
    const TBgPicRecord loaded(TBgPicRecord::kId, nullptr, body);
    TXlsImgType type = TXlsImgType::Unrecognised;
    const TBytes png = loaded.GetXlsxData(type);
    EXPECT_EQ(type, TXlsImgType::Png);
    EXPECT_EQ(TImageUtils::GetImageType(png), TXlsImgType::Png);
    const TBytes file = BitmapFile(24);
    // A 24-bit source keeps its pixel bytes, padding included. A 32-bit one is repacked to three
    // bytes a pixel, so it cannot match byte for byte.
    if (bits == 24) {
      EXPECT_EQ(TBytes(body.begin() + 20, body.end()), TBytes(file.begin() + 54, file.end()));
    }
  }
  TXlsImgType type = TXlsImgType::Bmp;
  const TBytes png = TImageUtils::ImgConvert(BitmapFile(24), type);
  const TBgPicRecord from_png(TXlsImgType::Png, std::make_shared<const TBytes>(png));
  // A picture that is already a PNG is handed out unchanged, without being encoded again.
  EXPECT_EQ(from_png.GetXlsxData(type), png);
  EXPECT_EQ(type, TXlsImgType::Png);
  const TBytes from_png_saved = Saved(from_png);
  EXPECT_EQ(BitOps::GetWord(TBytes(from_png_saved.begin() + 4, from_png_saved.end()), 18), 24);
  // What cannot be decoded writes nothing.
  const TBgPicRecord unknown(TXlsImgType::Unrecognised, std::make_shared<const TBytes>(TBytes{1, 2, 3}));
  EXPECT_TRUE(Saved(unknown).empty());
  EXPECT_EQ(unknown.TotalSize(), 0);
}

TEST(SheetRecords, BackgroundPicturesKeepTheirPaletteColours) {
  // 2 × 2 pixels of 8 bits with two of the 256 colours stored: red and blue, bottom row first.
  TBytes bmp(54 + 2 * 4 + 2 * 4, 0);
  bmp[0] = 'B', bmp[1] = 'M';
  BitOps::SetCardinal(bmp, 2, static_cast<int64_t>(bmp.size()));
  // The pixels follow the 54 header bytes and two palette entries of 4 bytes.
  BitOps::SetCardinal(bmp, 10, 62);
  BitOps::SetCardinal(bmp, 14, 40);
  BitOps::SetCardinal(bmp, 18, 2);
  BitOps::SetCardinal(bmp, 22, 2);
  BitOps::SetWord(bmp, 26, 1);
  BitOps::SetWord(bmp, 28, 8);
  BitOps::SetCardinal(bmp, 46, 2);
  // Palette entries are stored blue, green, red. Written low byte first, this value becomes 0, 0,
  // 0xFF, 0, which is red.
  BitOps::SetCardinal(bmp, 54, 0x00FF0000);
  BitOps::SetCardinal(bmp, 58, 0x000000FF);
  // Rows start at 62 and 66. The bottom row holds indexes 0, 1 and the top row 1, 0.
  bmp[63] = 1, bmp[66] = 1;
  const TBytes saved = Saved(TBgPicRecord(TXlsImgType::Bmp, std::make_shared<const TBytes>(bmp)));
  ASSERT_GE(saved.size(), 4u);
  const TBytes body(saved.begin() + 4, saved.end());
  // The saved palette has all 256 entries of three bytes, although the source stored two.
  EXPECT_EQ(body.size(), 8u + 12 + 256 * 3 + 2 * 4);
  EXPECT_EQ(TBytes(body.begin() + 20, body.begin() + 26), (TBytes{0, 0, 0xFF, 0xFF, 0, 0}));
  TXlsImgType type = TXlsImgType::Unrecognised;
  const TBytes png = TBgPicRecord(TBgPicRecord::kId, nullptr, body).GetXlsxData(type);
  ASSERT_EQ(type, TXlsImgType::Png);
  const TBytes shown = TImageUtils::ToBitmap24(png);
  // Each row is 6 bytes of blue, green, red and 2 of padding, so the channel order and the row
  // order are both checked.
  EXPECT_EQ(TBytes(shown.begin() + 54, shown.end()),
            (TBytes{0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0}));  // red, blue; blue, red
}
