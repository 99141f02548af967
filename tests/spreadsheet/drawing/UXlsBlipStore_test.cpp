// Pictures: typing by signature, OLE headers, the conversions to PNG, the store entries with their
// digests, order and reference counts, and reading pictures back out.
#include <gtest/gtest.h>

#include "BitOps.h"
#include "PDF.Crypto.h"
#include "UEscherDwgRecords.h"
#include "UImageUtils.h"
#include "UXlsBlipStore.h"
#include "spreadsheet/XlsTestSupport.h"
#include "spreadsheet/drawing/DrawingDoubles.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;

namespace {

const TBytes kPngSignature = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// A 3 × 2 BMP file of 24 or 32 bits per pixel.
TBytes Bmp(int bits) {
  // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits take 9 bytes and become 12,
  // while 32 bits need exactly 12. Both files are therefore 54 + 2 × 12 = 78 bytes long.
  const int width = 3, height = 2, row = ((width * bits / 8) + 3) / 4 * 4;
  TBytes file(54 + size_t(row * height));
  file[0] = 'B', file[1] = 'M';
  BitOps::SetCardinal(file, 2, int64_t(file.size()));
  // The pixels start after the 14-byte file header and the 40-byte info header.
  BitOps::SetCardinal(file, 10, 54);
  BitOps::SetCardinal(file, 14, 40);
  BitOps::SetCardinal(file, 18, width);
  BitOps::SetCardinal(file, 22, height);
  BitOps::SetWord(file, 26, 1);
  BitOps::SetWord(file, 28, bits);
  // The six pixels all differ, so a swapped row or column shows. The highest value is 40 × 2 + 90
  // + 20 × 3 + 5 = 235, which still fits a byte.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < bits / 8; ++c) file[54 + size_t(y * row + x * bits / 8 + c)] = uint8_t(40 * x + 90 * y + 20 * c + 5);
  return file;
}

// The same with the colour masks of an alpha bitmap after a 40-byte header.
TBytes BitfieldsBmp() {
  TBytes file = Bmp(32);
  // Compression 3 says that colour masks follow the header.
  BitOps::SetCardinal(file, 30, 3);
  TBytes masks(12);
  BitOps::SetCardinal(masks, 0, 0x00FF0000);
  BitOps::SetCardinal(masks, 4, 0x0000FF00);
  BitOps::SetCardinal(masks, 8, 0x000000FF);
  file.insert(file.begin() + 54, masks.begin(), masks.end());
  // The 12 mask bytes move the pixels from 54 to 66 and lengthen the file to 90 bytes, so both
  // header fields have to be written again.
  BitOps::SetCardinal(file, 10, 66);
  BitOps::SetCardinal(file, 2, int64_t(file.size()));
  return file;
}

// Only the signature is real; the rest is filler that no decoder would accept. Different seeds
// give pictures of equal length with different digests. Kinds other than PNG get the JPEG
// signature.
TBytes Picture(TXlsImgType kind, size_t length, uint8_t seed) {
  TBytes data = kind == TXlsImgType::Png ? kPngSignature : TBytes{0xFF, 0xD8, 0xFF, 0xE0};
  for (size_t i = data.size(); i < length; ++i) data.push_back(uint8_t(seed + i * 13));
  return data;
}

TEST(ImageUtils, SignaturesNeedOneMoreByte) {
  TBytes emf(60, 0);
  // The data starts like a JPEG picture, yet the EMF mark at offset 40 must decide its kind.
  emf[0] = 0xFF, emf[1] = 0xD8, emf[2] = 0xFF;
  std::copy_n(" EMF", 4, emf.begin() + 40);
  struct {
    TBytes Data;
    TXlsImgType Kind;
  } const cases[] = {
      {{'G', 'I', 'F'}, TXlsImgType::Unrecognised},
      {{'G', 'I', 'F', '8'}, TXlsImgType::Gif},
      {kPngSignature, TXlsImgType::Unrecognised},
      {Join({kPngSignature, {0}}), TXlsImgType::Png},
      {{0xFF, 0xD8, 0xFF, 0xE0}, TXlsImgType::Jpeg},
      {{0xD7, 0xCD, 0xC6, 0x9A, 0}, TXlsImgType::Wmf},
      {{1, 0, 9, 0, 0, 3, 0}, TXlsImgType::Unrecognised},  // a WMF without the placeable key
      {{'B', 'M', 0}, TXlsImgType::Bmp},
      {{'M', 'M', 0, 0x2A, 0}, TXlsImgType::Tiff},
      {{'I', 'I', 0x2A, 0, 0}, TXlsImgType::Tiff},
      {emf, TXlsImgType::Emf},
      {{}, TXlsImgType::Unrecognised},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(TImageUtils::GetImageType(cases[i].Data), cases[i].Kind) << i;
  // Typing a stream must leave its position where it was, so that the caller can go on to read the
  // picture.
  TMemoryStream stream(std::string(kPngSignature.begin(), kPngSignature.end()) + "xyz");
  stream.SetPosition(0);
  EXPECT_EQ(TImageUtils::GetImageType(stream), TXlsImgType::Png);
  EXPECT_EQ(stream.GetPosition(), 0);
}

TEST(ImageUtils, OleHeadersAreStrippedWhereAPictureFollowsClosely) {
  const TBytes png = Join({kPngSignature, {1, 2, 3}});
  // Builds a header whose little-endian length word stands in bytes 2 and 3, and puts the picture
  // gap bytes after position length_word - 1. With 20 and 0 the picture starts at byte 19.
  auto ole = [&](uint16_t length_word, size_t gap) {
    TBytes data = {0x15, 0x1C, uint8_t(length_word), uint8_t(length_word >> 8)};
    data.resize(size_t(length_word > 0 ? length_word - 1 : 0) + gap, 0);
    return Join({data, png});
  };
  EXPECT_EQ(TImageUtils::StripOLEHeader(ole(20, 0)), png);
  // The search covers 512 start positions from the one the length word gives: a gap of 511 is
  // found, and a gap of 512 leaves the data as it is.
  EXPECT_EQ(TImageUtils::StripOLEHeader(ole(20, 511)), png);
  const TBytes far = ole(20, 512);
  EXPECT_EQ(TImageUtils::StripOLEHeader(far), far);
  // A length word of 0 would put the start at -1; the data comes back unchanged although a picture
  // follows at byte 8.
  const TBytes minus_one = ole(0, 8);
  EXPECT_EQ(TImageUtils::StripOLEHeader(minus_one), minus_one);
  // The length word 255 points beyond these five bytes, so nothing is stripped.
  const TBytes past_end = {0x15, 0x1C, 0xFF, 0x00, 1};
  EXPECT_EQ(TImageUtils::StripOLEHeader(past_end), past_end);
  EXPECT_EQ(TImageUtils::StripOLEHeader(png), png);
}

TEST(ImageUtils, BitmapsConvertByTheirDepthAndPath) {
  // The keep flag lets a 24-bit bitmap stay as it is; a 32-bit one becomes PNG with either
  // setting.
  for (const auto& [bits, keep, stays_bmp] :
       {std::tuple{24, false, false}, std::tuple{24, true, true}, std::tuple{32, false, false}, std::tuple{32, true, false}}) {
    TBytes data = Bmp(bits);
    TXlsImgType kind = TXlsImgType::Bmp;
    TImageUtils::CheckImgValid(data, kind, keep);
    EXPECT_EQ(kind == TXlsImgType::Bmp, stays_bmp) << bits << keep;
    // Data and kind have to change together, or the entry would be stored under the wrong type.
    EXPECT_EQ(TImageUtils::GetImageType(data), kind) << bits << keep;
  }
  TBytes bitfields = BitfieldsBmp();
  TXlsImgType bitfields_kind = TXlsImgType::Bmp;
  TImageUtils::CheckImgValid(bitfields, bitfields_kind, true);
  EXPECT_EQ(bitfields_kind, TXlsImgType::Png);
  // The signature is enough for typing, but there is no picture to decode. The conversion raises
  // and leaves the kind at Gif.
  TBytes gif = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
  TXlsImgType kind = TXlsImgType::Gif;
  ExpectRaised([&] { TImageUtils::CheckImgValid(gif, kind, false); }, 44, {"Image is invalid."});
  EXPECT_EQ(kind, TXlsImgType::Gif);
  TBytes wmf = {1, 0, 9, 0, 0, 3, 0, 0};
  kind = TImageUtils::GetImageType(wmf);
  ExpectRaised([&] { TImageUtils::CheckImgValid(wmf, kind, true); }, 44);
  // A PNG picture passes unchanged even though only its signature is genuine, so this step does
  // not decode PNG data.
  TBytes png = Picture(TXlsImgType::Png, 40, 1);
  kind = TXlsImgType::Png;
  TImageUtils::CheckImgValid(png, kind, false);
  EXPECT_EQ(png, Picture(TXlsImgType::Png, 40, 1));
}

TEST(ImageUtils, BitmapHeaders) {
  const TBytes bmp = Bmp(24);
  EXPECT_FALSE(TImageUtils::Is32BitBitmap(bmp, 0));
  EXPECT_TRUE(TImageUtils::Is32BitBitmap(Bmp(32), 0));
  // The result counts from the info header at 14, not from the start of the file: 14 + 40 = 54.
  EXPECT_EQ(TImageUtils::CalcBitOfs(bmp, 14), 40);
  const TBytes dib(bmp.begin() + 14, bmp.end());
  // The 14-byte file header can be rebuilt from the rest, down to the file size and the pixel
  // offset.
  EXPECT_EQ(TImageUtils::DibToBmp(dib, 0), bmp);
  TMemoryStream core;
  EXPECT_TRUE(TImageUtils::BmpToDibCoreHeader(bmp, core));
  // A 12-byte core header replaces the 54 bytes of both old headers, leaving 12 + 24 = 36 bytes.
  EXPECT_EQ(core.GetSize(), int64_t(12 + bmp.size() - 54));
  EXPECT_THROW(TImageUtils::DibToBmp(TBytes(6), 0), ERangeError);
}

struct TStore {
  // Declared before the store, so that it is built first and destroyed last; the store is given
  // its address.
  TEscherDwgGroupCache group;
  std::unique_ptr<TEscherBStoreRecord> store = std::make_unique<TEscherBStoreRecord>(
      TEscherRecordHeader::Create(0x0F, TEscherBStoreRecord::Type, 0), nullptr, nullptr, &group);

  TEscherBSERecord* Add(const TBytes& data, TXlsImgType kind) {
    return store->AddEntry(EscherGraphToBSE::Convert(data, kind, &group, nullptr));
  }
};

TEST(BlipStore, EntryLayoutAndReadingBack) {
  const TBytes png = Picture(TXlsImgType::Png, 100, 3);
  // Without a group or a parent an entry can still be built and read back on its own.
  std::unique_ptr<TEscherBSERecord> entry = EscherGraphToBSE::Convert(png, TXlsImgType::Png, nullptr, nullptr);
  const TBytes& data = entry->Data;
  const RawByteString digest = crypto::Md5(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  // The low four bits hold the version 2, the bits above them the picture type 6: 2 + 96 = 98.
  EXPECT_EQ(entry->Pre, 2 | (6 << 4));
  // An entry is 36 bytes of its own fields, the 8-byte header of the picture record, 16 digest
  // bytes with one tag byte, and the picture: 161 in all.
  EXPECT_EQ(entry->DataSize, 36u + 8 + 17 + 100);
  EXPECT_TRUE(entry->Loaded());
  EXPECT_EQ(data[0], 6);
  EXPECT_EQ(data[1], 4);
  EXPECT_EQ(std::string(data.begin() + 2, data.begin() + 18), digest);
  EXPECT_EQ(BitOps::GetWord(data, 18), 0xFF);
  // This size leaves out the 36 bytes of the entry's own fields: 8 + 17 + 100 = 125.
  EXPECT_EQ(BitOps::GetCardinal(data, 20), 8u + 17 + 100);
  EXPECT_EQ(BitOps::GetWord(data, 36), 0x6E0 << 4);
  EXPECT_EQ(BitOps::GetWord(data, 38), 0xF01E);
  // The digest stands in the entry and again at the start of the picture record, at 36 + 8 = 44.
  // The tag byte follows at 60 and the picture at 61.
  EXPECT_EQ(std::string(data.begin() + 44, data.begin() + 60), digest);
  EXPECT_EQ(data[60], 0xFF);
  TMemoryStream back;
  TXlsImgType kind = TXlsImgType::Unrecognised;
  entry->SaveGraphicToStream(&back, kind);
  EXPECT_EQ(kind, TXlsImgType::Png);
  EXPECT_EQ(back.Data(), std::string(png.begin(), png.end()));
  // A null stream must be accepted; the step passes if nothing is raised.
  entry->SaveGraphicToStream(nullptr, kind);

  const TBytes bmp = Bmp(24);
  std::unique_ptr<TEscherBSERecord> bitmap = EscherGraphToBSE::Convert(bmp, TXlsImgType::Bmp, nullptr, nullptr);
  // Bitmaps are stored without their 14-byte file header, and reading back restores it, so the
  // bytes below equal the source again.
  EXPECT_EQ(bitmap->DataSize, 36u + 8 + 17 + bmp.size() - 14);
  TMemoryStream bitmap_back;
  bitmap->SaveGraphicToStream(&bitmap_back, kind);
  EXPECT_EQ(kind, TXlsImgType::Bmp);
  EXPECT_EQ(bitmap_back.Data(), std::string(bmp.begin(), bmp.end()));
  ExpectRaised([&] { entry->CopyFromData(TBytes(36), TBytes(8), TBytes(3)); }, 0);
}

TEST(BlipStore, EqualPicturesShareOneCountedEntry) {
  TStore store;
  const TBytes png = Picture(TXlsImgType::Png, 64, 1);
  TEscherBSERecord* first = store.Add(png, TXlsImgType::Png);
  EXPECT_EQ(store.Add(png, TXlsImgType::Png), first);
  EXPECT_EQ(store.store->Get_Count(), 1);
  // The second Add raised the count of the existing entry instead of making a new one.
  EXPECT_EQ(first->Get_References(), 2u);
  EXPECT_EQ(first->Get_Parent(), store.store.get());
  EXPECT_TRUE(store.store->Loaded());
  first->Release();
  EXPECT_EQ(store.store->Get_Count(), 1);
  // The count reaches 0 here and the entry leaves the store, so first must not be used after this.
  first->Release();
  EXPECT_EQ(store.store->Get_Count(), 0);
  EXPECT_TRUE(store.store->Loaded());
}

TEST(BlipStore, ALoadedCountOfZeroStaysZero) {
  TStore store;
  TEscherBSERecord* entry = store.Add(Picture(TXlsImgType::Jpeg, 50, 2), TXlsImgType::Jpeg);
  // The reference count is the 32-bit value at offset 24. Releasing at 0 must neither wrap to
  // 4294967295 nor remove the entry; one more AddRef and Release takes it from 1 to 0 and does
  // remove it.
  BitOps::SetCardinal(entry->Data, 24, 0);  // under-counted in a file
  entry->Release();
  EXPECT_EQ(entry->Get_References(), 0u);
  EXPECT_EQ(store.store->Get_Count(), 1);
  entry->AddRef();
  entry->Release();
  EXPECT_EQ(store.store->Get_Count(), 0);
}

TEST(BlipStore, EntriesAreOrderedBySizeThenDigest) {
  TStore store;
  std::vector<std::string> digests;
  for (uint8_t seed : {1, 2, 3, 4, 5}) store.Add(Picture(TXlsImgType::Png, 80, seed), TXlsImgType::Png);
  // Added last but shortest, so it has to come first.
  store.Add(Picture(TXlsImgType::Png, 30, 9), TXlsImgType::Png);
  ASSERT_EQ(store.store->Get_Count(), 6);
  EXPECT_EQ(store.store->FRecords.Get_Item(0)->DataSize, 36u + 8 + 17 + 30);
  // Starts at 1 because item 0 is the shorter picture; the other five have equal sizes and are
  // ordered by digest alone.
  for (int32_t i = 1; i < 6; ++i) {
    const TBytes& data = static_cast<TEscherBSERecord*>(store.store->FRecords.Get_Item(i))->Data;
    digests.emplace_back(data.begin() + 2, data.begin() + 18);
  }
  EXPECT_TRUE(std::is_sorted(digests.begin(), digests.end(), [](const std::string& a, const std::string& b) {
    // Digest bytes compare as unsigned. With a signed char, 0x80 would sort before 0x00 and the
    // order would look wrong.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return uint8_t(x) < uint8_t(y); });
  }));
  store.store->FixBSEPositions();
  // Positions count from 1, so item 5 gets 6.
  EXPECT_EQ(static_cast<TEscherBSERecord*>(store.store->FRecords.Get_Item(5))->Position, 6);

  TSheetInfo info;
  TEscherDwgGroupCache other;
  std::unique_ptr<TEscherRecord> copy = TEscherRecord::Clone(store.store.get(), 0, 0, info, &other, nullptr);
  // Cloning into another group makes the copy that group's store, and its counts start at 0 since
  // no shape there refers to a picture yet.
  EXPECT_EQ(other.BStore, copy.get());
  EXPECT_EQ(static_cast<TEscherBSERecord*>(other.BStore->FRecords.Get_Item(0))->Get_References(), 0u);
}

}  // namespace
