#include "UImageUtils.h"

#include "BitOps.h"
#include "KV_SysExceptions.h"
#include "RasterFormats.h"
#include "WbMessages.h"
#include "raster/RasterLib.h"
#include "raster/RasterLib_PngBitmap32.h"

namespace vl::xls {

namespace {

constexpr size_t BmpFileHeader = 14;

void RequireBytes(const TBytes& data, size_t count) {
  if (data.size() < count) throw ERangeError(u"Range check error");
}

bool StartsWithBM(const TBytes& data, size_t offset) {
  return data.size() >= offset + 2 && data[offset] == 'B' && data[offset + 1] == 'M';
}

// A 32-bit bitmap whose colour masks are the plain blue, green, red (and alpha) bytes, as writers of
// alpha bitmaps store it, in the uncompressed form with a 40-byte header that the reader takes.
TBytes UncompressedBitmap(const TBytes& bmp) {
  constexpr size_t info = BmpFileHeader;
  if (bmp.size() < info + 40 || BitOps::GetWord(bmp, info + 14) != 32) return bmp;
  const uint32_t header_size = BitOps::GetCardinal(bmp, info), compression = BitOps::GetCardinal(bmp, info + 16);
  if (compression != 3 && compression != 6) return bmp;
  const size_t masks = header_size >= 52 ? info + 40 : info + header_size;
  if (bmp.size() < masks + 12 || BitOps::GetCardinal(bmp, masks) != 0x00FF0000 ||
      BitOps::GetCardinal(bmp, masks + 4) != 0x0000FF00 || BitOps::GetCardinal(bmp, masks + 8) != 0x000000FF)
    return bmp;
  const uint32_t pixels = BitOps::GetCardinal(bmp, 10);
  if (pixels > bmp.size()) return bmp;
  TBytes plain(bmp.begin(), bmp.begin() + info + 40);
  BitOps::SetCardinal(plain, info, 40);
  BitOps::SetCardinal(plain, info + 16, 0);
  BitOps::SetCardinal(plain, info + 32, 0);  // no colour table
  BitOps::SetCardinal(plain, info + 36, 0);
  BitOps::SetCardinal(plain, 10, int64_t(plain.size()));
  plain.insert(plain.end(), bmp.begin() + pixels, bmp.end());
  BitOps::SetCardinal(plain, 2, int64_t(plain.size()));
  return plain;
}

TBytes BitmapToPng(const TBytes& file) {
  const TBytes bmp = UncompressedBitmap(file);
  TMemoryStream source(std::string(bmp.begin(), bmp.end()));
  TBitmap32 bitmap;
  TBMPRasterFormat().LoadImageFromStream(source, bitmap, 1, 0);
  TPortableNetworkGraphic32 png;
  png.Assign(bitmap);
  TMemoryStream target;
  png.SaveToStream(target);
  return TBytes(target.Data().begin(), target.Data().end());
}

}  // namespace

bool TImageUtils::CompareHeader(const TBytes& data, const TBytes& signature, size_t offset) {
  if (data.empty() || offset >= data.size() || data.size() - offset <= signature.size()) return false;
  return std::equal(signature.begin(), signature.end(), data.begin() + static_cast<ptrdiff_t>(offset));
}

TXlsImgType TImageUtils::GetImageType(const TBytes& data, size_t offset) {
  struct TSign {
    TBytes Bytes;
    size_t Shift;
    TXlsImgType Kind;
  };
  static const TSign signs[] = {
      {{0x20, 0x45, 0x4D, 0x46}, 40, TXlsImgType::Emf},
      {{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}, 0, TXlsImgType::Png},
      {{0xFF, 0xD8, 0xFF}, 0, TXlsImgType::Jpeg},
      {{0xD7, 0xCD, 0xC6, 0x9A}, 0, TXlsImgType::Wmf},
      {{0x42, 0x4D}, 0, TXlsImgType::Bmp},
      {{0x4D, 0x4D, 0x00, 0x2A}, 0, TXlsImgType::Tiff},
      {{0x49, 0x49, 0x2A, 0x00}, 0, TXlsImgType::Tiff},
      {{0x47, 0x49, 0x46}, 0, TXlsImgType::Gif},
  };
  for (const TSign& sign : signs)
    if (CompareHeader(data, sign.Bytes, offset + sign.Shift)) return sign.Kind;
  return TXlsImgType::Unrecognised;
}

TXlsImgType TImageUtils::GetImageType(TStream& stream) {
  const int64_t position = stream.GetPosition();
  TBytes head(256);
  const int64_t got = stream.Read(head.data(), static_cast<int64_t>(head.size()));
  stream.SetPosition(position);
  head.resize(static_cast<size_t>(std::max<int64_t>(got, 0)));
  return GetImageType(head);
}

TBytes TImageUtils::StripOLEHeader(const TBytes& data) {
  if (data.size() < 4 || data[0] != 0x15 || data[1] != 0x1C) return data;
  const int64_t header = int64_t{BitOps::GetWord(data, 2)} - 1;
  const int64_t length = static_cast<int64_t>(data.size());
  if (header < 0 || header >= length) return data;
  for (int64_t n = 0; n < std::min<int64_t>(512, length - header); ++n)
    if (GetImageType(data, static_cast<size_t>(header + n)) != TXlsImgType::Unrecognised)
      return TBytes(data.begin() + header + n, data.end());
  return data;
}

void TImageUtils::CheckImgValid(TBytes& data, TXlsImgType& kind, bool keep_bitmaps) {
  const bool convert_bitmap = kind == TXlsImgType::Bmp && (!keep_bitmaps || Is32BitBitmap(data, 0));
  if (kind == TXlsImgType::Unrecognised || kind == TXlsImgType::Gif || kind == TXlsImgType::Tiff || convert_bitmap)
    data = ImgConvert(data, kind);
  if (kind == TXlsImgType::Unrecognised || kind == TXlsImgType::Gif || kind == TXlsImgType::Tiff)
    TWbMessages::ThrowException(WbErr::feInvalidImage);
}

TBytes TImageUtils::ImgConvert(const TBytes& data, TXlsImgType& kind) {
  if (kind != TXlsImgType::Bmp) TWbMessages::ThrowException(WbErr::feInvalidImage);
  TBytes png = BitmapToPng(StartsWithBM(data, 0) ? data : DibToBmp(data, 0));
  kind = TXlsImgType::Png;
  return png;
}

int32_t TImageUtils::CalcBitOfs(const TBytes& data, size_t offset) { return BitOps::GetWord(data, offset); }

int32_t TImageUtils::CalcBitsPerPixel(const TBytes& data, size_t offset) {
  return BitOps::GetWord(data, offset + (CalcBitOfs(data, offset) > 12 ? 14 : 10));
}

bool TImageUtils::Is32BitBitmap(const TBytes& data, size_t offset) {
  if (StartsWithBM(data, offset)) offset += BmpFileHeader;
  return CalcBitsPerPixel(data, offset) > 24;
}

TBytes TImageUtils::DibToBmp(const TBytes& data, size_t offset) {
  RequireBytes(data, offset + 4);
  const int64_t header_size = BitOps::GetCardinal(data, offset);
  const int32_t bits = CalcBitsPerPixel(data, offset);
  const int64_t palette = (bits < 24 ? int64_t{1} << bits : 0) * (header_size > 12 ? 4 : 3);
  const int64_t pixel_offset = int64_t{BmpFileHeader} + header_size + palette;
  const int64_t length = int64_t{BmpFileHeader} + static_cast<int64_t>(data.size() - offset);
  if (pixel_offset > UINT32_MAX || length > UINT32_MAX) throw ERangeError(u"Range check error");
  TBytes bmp(BmpFileHeader);
  bmp[0] = 'B', bmp[1] = 'M';
  BitOps::SetCardinal(bmp, 2, length);
  BitOps::SetCardinal(bmp, 10, pixel_offset);
  bmp.insert(bmp.end(), data.begin() + static_cast<ptrdiff_t>(offset), data.end());
  return bmp;
}

bool TImageUtils::BmpToDibCoreHeader(const TBytes& bmp, TStream& stream) {
  const int32_t header = CalcBitOfs(bmp, BmpFileHeader);
  if (header < 12) return false;
  if (header == 12) {
    stream.WriteBuffer(bmp.data() + BmpFileHeader, static_cast<int64_t>(bmp.size() - BmpFileHeader));
    return true;
  }
  RequireBytes(bmp, 30);
  static const uint8_t core_size[4] = {12, 0, 0, 0};
  stream.WriteBuffer(core_size, 4);
  const int32_t width = BitOps::GetInt32(bmp, 18), height = BitOps::GetInt32(bmp, 22);
  if (width < 0 || width >= 0x7FFF || height < 0 || height >= 0x7FFF) return false;
  RequireBytes(bmp, BmpFileHeader + static_cast<size_t>(header));
  TBytes core(8);
  BitOps::SetWord(core, 0, width);
  BitOps::SetWord(core, 2, height);
  std::copy(bmp.begin() + 26, bmp.begin() + 30, core.begin() + 4);
  stream.WriteBuffer(core.data(), 8);
  const size_t pixels = BmpFileHeader + static_cast<size_t>(header);
  stream.WriteBuffer(bmp.data() + pixels, static_cast<int64_t>(bmp.size() - pixels));
  return true;
}

int64_t TImageUtils::PixelDataOffset(const TBytes& data, size_t offset) {
  const int64_t header_size = BitOps::GetCardinal(data, offset);
  const int32_t bits = CalcBitsPerPixel(data, offset);
  if (header_size <= 12) return int64_t{BmpFileHeader} + header_size + (bits <= 8 ? (int64_t{1} << bits) * 3 : 0);
  const int64_t colours_used = BitOps::GetCardinal(data, offset + 32);
  const int64_t colours = colours_used ? colours_used : bits <= 8 ? int64_t{1} << bits : 0;
  const uint32_t compression = BitOps::GetCardinal(data, offset + 16);
  const int64_t masks = header_size == 40 && (compression == 3 || compression == 6) ? (compression == 3 ? 12 : 16) : 0;
  return int64_t{BmpFileHeader} + header_size + masks + colours * 4;
}

}  // namespace vl::xls
