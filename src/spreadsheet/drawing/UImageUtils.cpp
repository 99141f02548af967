/*
 * Turns picture bytes into forms that can be stored, with a TBitmap32 as the common stage between
 * decoding and encoding. GetImageType names the format by signature, CheckImgValid decides whether
 * the bytes need converting, and ImgConvert decodes them and encodes PNG. Bitmaps bound for either
 * ImgConvert or ToBitmap24 go through LoadBitmapFile, which first rewrites the headers the raster
 * reader refuses. PixelDataOffset is the shared arithmetic of the header conversions, so a change
 * there affects both directions. Nothing is kept between calls except the constant signature
 * table.
 */
#include "UImageUtils.h"

#include <algorithm>

#include "BitOps.h"
#include "KV_SysExceptions.h"
#include "RasterFormats.h"
#include "WbMessages.h"
#include "raster/Bitmap32ImageConv.h"
#include "raster/RasterLib.h"
#include "raster/RasterLib_PngBitmap32.h"

namespace vl::xls {

namespace {

// Literal positions such as 18, 22 and 28 below are counted from the file's start: this size plus
// the field's place in the bitmap header, here 4, 8 and 14.
constexpr size_t BmpFileHeader = 14;

void RequireBytes(const TBytes& data, size_t count) {
  if (data.size() < count) throw ERangeError(u"Range check error");
}

// An offset at or past the end gives false instead of reading beyond the data.
bool StartsWithBM(const TBytes& data, size_t offset) {
  return data.size() >= offset + 2 && data[offset] == 'B' && data[offset + 1] == 'M';
}

// A 32-bit bitmap whose colour masks are the plain blue, green, red (and alpha) bytes, as writers of
// alpha bitmaps store it, in the uncompressed form with a 40-byte header that the reader takes.
TBytes UncompressedBitmap(const TBytes& bmp) {
  constexpr size_t info = BmpFileHeader;
  // The fields read below lie within the first 40 header bytes, so the length is tested before any
  // of them is fetched.
  if (bmp.size() < info + 40 || BitOps::GetWord(bmp, info + 14) != 32) return bmp;
  const uint32_t header_size = BitOps::GetCardinal(bmp, info), compression = BitOps::GetCardinal(bmp, info + 16);
  if (compression != 3 && compression != 6) return bmp;
  // A 40-byte header is followed by its masks and a header of 52 bytes or more contains them, so
  // both cases lead to file offset 54.
  const size_t masks = header_size >= 52 ? info + 40 : info + header_size;
  // The masks stand in the order red, green, blue. With these values the little-endian pixel bytes
  // are already blue, green, red, as in an uncompressed bitmap, so the pixels can be copied
  // untouched. The alpha mask is not compared.
  if (bmp.size() < masks + 12 || BitOps::GetCardinal(bmp, masks) != 0x00FF0000 ||
      BitOps::GetCardinal(bmp, masks + 4) != 0x0000FF00 || BitOps::GetCardinal(bmp, masks + 8) != 0x000000FF)
    return bmp;
  const uint32_t pixels = BitOps::GetCardinal(bmp, 10);
  if (pixels > bmp.size()) return bmp;
  // Width, height and bit count come along with the copied header; the fields that described the
  // longer header or its masks are overwritten next.
  TBytes plain(bmp.begin(), bmp.begin() + info + 40);
  BitOps::SetCardinal(plain, info, 40);
  BitOps::SetCardinal(plain, info + 16, 0);
  BitOps::SetCardinal(plain, info + 32, 0);  // no colour table
  BitOps::SetCardinal(plain, info + 36, 0);
  // Must run before the pixels are appended: the vector's size is then 54, exactly where they will
  // start. The total file size at offset 2 is set after the append for the same reason.
  BitOps::SetCardinal(plain, 10, int64_t(plain.size()));
  plain.insert(plain.end(), bmp.begin() + pixels, bmp.end());
  BitOps::SetCardinal(plain, 2, int64_t(plain.size()));
  return plain;
}

// The raster reader takes neither core headers nor colour masks.
void LoadBitmapFile(const TBytes& file, TBitmap32& bitmap) {
  // The core header is widened first, because UncompressedBitmap reads its fields at the places
  // they have in a 40-byte header.
  const TBytes bmp = UncompressedBitmap(TImageUtils::CoreToInfoHeader(file));
  TMemoryStream source(std::string(bmp.begin(), bmp.end()));
  TBMPRasterFormat().LoadImageFromStream(source, bitmap, 1, 0);
}

TBytes BitmapToPng(TBitmap32& bitmap) {
  TPortableNetworkGraphic32 png;
  png.Assign(bitmap);
  TMemoryStream target;
  png.SaveToStream(target);
  return TBytes(target.Data().begin(), target.Data().end());
}

// Bottom row first, each row padded to four bytes.
TBytes Bitmap24File(TBitmap32& bitmap) {
  const size_t width = static_cast<size_t>(bitmap.GetWidth()), height = static_cast<size_t>(bitmap.GetHeight());
  // Rounds the row up to a multiple of four: a width of 5 gives 15 bytes, 18 after adding 3, and
  // 16 once the low two bits are cleared. The pixels start at 54.
  const size_t stride = (width * 3 + 3) & ~size_t{3}, pixels = BmpFileHeader + 40;
  // The zero fill supplies the row padding and the header fields not set below, among them the
  // compression.
  TBytes bmp(pixels + stride * height, 0);
  bmp[0] = 'B', bmp[1] = 'M';
  BitOps::SetCardinal(bmp, 2, static_cast<int64_t>(bmp.size()));
  BitOps::SetCardinal(bmp, 10, static_cast<int64_t>(pixels));
  BitOps::SetCardinal(bmp, 14, 40);
  BitOps::SetCardinal(bmp, 18, static_cast<int64_t>(width));
  BitOps::SetCardinal(bmp, 22, static_cast<int64_t>(height));
  BitOps::SetWord(bmp, 26, 1);
  BitOps::SetWord(bmp, 28, 24);
  // Here y counts rows in the file, so y = 0 fetches the last scan line.
  for (size_t y = 0; y < height; ++y) {
    const TColor32* row = bitmap.GetScanLine(static_cast<int32_t>(height - 1 - y));
    uint8_t* out = bmp.data() + pixels + y * stride;
    // Writes the three low bytes of the colour, lowest first, and drops the top byte.
    for (size_t x = 0; x < width; ++x)
      for (int shift : {0, 8, 16}) *out++ = static_cast<uint8_t>(row[x] >> shift);
  }
  return bmp;
}

}  // namespace

// The offset is compared with the size before the subtraction, which is unsigned and would
// otherwise wrap. Data that consists of the signature alone does not match.
bool TImageUtils::CompareHeader(const TBytes& data, const TBytes& signature, size_t offset) {
  if (data.empty() || offset >= data.size() || data.size() - offset <= signature.size()) return false;
  return std::equal(signature.begin(), signature.end(), data.begin() + static_cast<ptrdiff_t>(offset));
}

// The first matching entry wins. Shift is where the signature stands inside the picture, so EMF is
// looked for 40 bytes after the offset and needs at least 45 bytes there.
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
  // The longest reach in the table is 45 bytes (40 + 4 + 1), so 256 cover every signature.
  TBytes head(256);
  const int64_t got = stream.Read(head.data(), static_cast<int64_t>(head.size()));
  stream.SetPosition(position);
  // A short read shrinks the buffer so that its zero filler is not examined; a negative count
  // becomes an empty buffer, which is Unrecognised.
  head.resize(static_cast<size_t>(std::max<int64_t>(got, 0)));
  return GetImageType(head);
}

// The header's own length word gives the place to start, less one, and up to 512 positions from
// there are tried until a signature matches. With 600 bytes and a length word of 21 the search
// covers offsets 20 to 531. Data without the two marker bytes, with a start outside the data or
// with no signature found comes back unchanged.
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
  // Short-circuiting matters: the bit count is read only for a BMP that would otherwise be kept.
  const bool convert_bitmap = kind == TXlsImgType::Bmp && (!keep_bitmaps || Is32BitBitmap(data, 0));
  if (kind == TXlsImgType::Unrecognised || kind == TXlsImgType::Gif || kind == TXlsImgType::Tiff || convert_bitmap)
    data = ImgConvert(data, kind);
  if (kind == TXlsImgType::Unrecognised || kind == TXlsImgType::Gif || kind == TXlsImgType::Tiff)
    TWbMessages::ThrowException(WbErr::feInvalidImage);
}

TBytes TImageUtils::ImgConvert(const TBytes& data, TXlsImgType& kind) {
  TBitmap32 bitmap;
  if (kind == TXlsImgType::Gif || kind == TXlsImgType::Tiff) {
    TMemoryStream stream(std::string(data.begin(), data.end()));
    if (!TBitmap32ImageConv().LoadFromStream(stream, bitmap)) TWbMessages::ThrowException(WbErr::feInvalidImage);
  } else if (kind == TXlsImgType::Bmp) {
    // A bitmap may arrive without its file header, as a bare device-independent bitmap; the header
    // is then built first, since the reader is given a file.
    LoadBitmapFile(StartsWithBM(data, 0) ? data : DibToBmp(data, 0), bitmap);
  } else {
    TWbMessages::ThrowException(WbErr::feInvalidImage);
  }
  TBytes png = BitmapToPng(bitmap);
  // Set after encoding has succeeded, so an exception on the way leaves the caller's kind as it
  // was.
  kind = TXlsImgType::Png;
  return png;
}

// Returns the low word of the bitmap header's size, which CalcBitsPerPixel uses to tell a 12-byte
// core header from a longer one.
int32_t TImageUtils::CalcBitOfs(const TBytes& data, size_t offset) { return BitOps::GetWord(data, offset); }

// The bit count stands at 14 in a longer header but at 10 in a core header, whose width and height
// are words.
int32_t TImageUtils::CalcBitsPerPixel(const TBytes& data, size_t offset) {
  return BitOps::GetWord(data, offset + (CalcBitOfs(data, offset) > 12 ? 14 : 10));
}

// Accepts a BMP file or a bare bitmap header at the offset, and is true for any bit count above
// 24.
bool TImageUtils::Is32BitBitmap(const TBytes& data, size_t offset) {
  if (StartsWithBM(data, offset)) offset += BmpFileHeader;
  return CalcBitsPerPixel(data, offset) > 24;
}

TBytes TImageUtils::DibToBmp(const TBytes& data, size_t offset) {
  // The four bytes guarantee that the offset lies inside the data, which the subtraction in
  // DibFileHeader and the iterators below rely on.
  RequireBytes(data, offset + 4);
  TBytes bmp = DibFileHeader(data, offset);
  bmp.insert(bmp.end(), data.begin() + static_cast<ptrdiff_t>(offset), data.end());
  return bmp;
}

TBytes TImageUtils::DibFileHeader(const TBytes& data, size_t offset) {
  const int64_t pixels = PixelDataOffset(data, offset);
  const int64_t length = int64_t{BmpFileHeader} + static_cast<int64_t>(data.size() - offset);
  // Both values go into 32-bit fields, so they are computed in 64 bits and rejected here when they
  // do not fit.
  if (pixels > UINT32_MAX || length > UINT32_MAX) throw ERangeError(u"Range check error");
  TBytes header(BmpFileHeader);
  header[0] = 'B', header[1] = 'M';
  BitOps::SetCardinal(header, 2, length);
  BitOps::SetCardinal(header, 10, pixels);
  return header;
}

// Every check comes before the first write, so a false result leaves the stream untouched. The
// output has no file header.
bool TImageUtils::BmpToDibCoreHeader(const TBytes& bmp, TStream& stream) {
  if (bmp.size() < BmpFileHeader + 12) return false;
  const uint32_t header = BitOps::GetCardinal(bmp, BmpFileHeader);
  const bool core = header == 12;
  if ((!core && header < 40) || header > bmp.size() - BmpFileHeader) return false;
  // A core header holds the size as two words, a longer one as signed 32-bit values. A top-down
  // bitmap has a negative height and is therefore refused below.
  const int64_t width = core ? BitOps::GetWord(bmp, 18) : BitOps::GetInt32(bmp, 18);
  const int64_t height = core ? BitOps::GetWord(bmp, 20) : BitOps::GetInt32(bmp, 22);
  if (width < 0 || width > 32766 || height < 0 || height > 32766) return false;
  if (!core && BitOps::GetCardinal(bmp, 30) != 0) return false;
  const int64_t table_end = PixelDataOffset(bmp, BmpFileHeader), pixels = BitOps::GetCardinal(bmp, 10);
  const int64_t size = static_cast<int64_t>(bmp.size());
  // The pixels may start after the colour table with a gap but must not overlap it.
  if (table_end > size || pixels > size || pixels < table_end) return false;
  // A core header's colour table has all 2^bits entries of three bytes, and none above 8 bits.
  const int32_t bits = CalcBitsPerPixel(bmp, BmpFileHeader);
  const size_t entries = bits <= 8 ? size_t{1} << bits : 0, entry = core ? 3 : 4, table = BmpFileHeader + header;
  // Zero filled because the source may define fewer colours than a core header requires: a 4-bit
  // bitmap using 10 colours still gets 16 entries, 60 bytes in all, the last six black.
  TBytes dib(12 + entries * 3, 0);
  BitOps::SetCardinal(dib, 0, 12);
  BitOps::SetWord(dib, 4, width);
  BitOps::SetWord(dib, 6, height);
  BitOps::SetWord(dib, 8, 1);
  BitOps::SetWord(dib, 10, bits);
  // Copies three bytes per entry and steps over the fourth one of a long header's table; the
  // smaller count guards against tables that are shorter or longer than 2^bits.
  for (size_t i = 0; i < std::min(entries, (static_cast<size_t>(table_end) - table) / entry); ++i)
    std::copy_n(bmp.begin() + static_cast<ptrdiff_t>(table + i * entry), 3, dib.begin() + static_cast<ptrdiff_t>(12 + i * 3));
  stream.WriteBuffer(dib.data(), static_cast<int64_t>(dib.size()));
  stream.WriteBuffer(bmp.data() + pixels, size - pixels);
  return true;
}

TBytes TImageUtils::CoreToInfoHeader(const TBytes& bmp) {
  if (bmp.size() < BmpFileHeader + 12 || BitOps::GetCardinal(bmp, BmpFileHeader) != 12) return bmp;
  const int64_t table = BmpFileHeader + 12, table_end = PixelDataOffset(bmp, BmpFileHeader);
  const int64_t pixels = BitOps::GetCardinal(bmp, 10), size = static_cast<int64_t>(bmp.size());
  if (table_end > size || pixels > size) return bmp;
  // Table entries grow from three bytes to four: a 4-bit file has 48 / 3 = 16 entries, so its
  // pixels move to 14 + 40 + 64 = 118.
  const size_t entries = static_cast<size_t>(table_end - table) / 3, info_pixels = BmpFileHeader + 40 + entries * 4;
  // The colours-used field stays zero, which stands for the full 2^bits table, and so does the
  // fourth byte of each entry.
  TBytes file(info_pixels, 0);
  file[0] = 'B', file[1] = 'M';
  BitOps::SetCardinal(file, 2, static_cast<int64_t>(info_pixels) + size - pixels);
  BitOps::SetCardinal(file, 10, static_cast<int64_t>(info_pixels));
  BitOps::SetCardinal(file, 14, 40);
  BitOps::SetCardinal(file, 18, BitOps::GetWord(bmp, 18));
  BitOps::SetCardinal(file, 22, BitOps::GetWord(bmp, 20));
  BitOps::SetWord(file, 26, 1);
  BitOps::SetWord(file, 28, BitOps::GetWord(bmp, 24));
  for (size_t i = 0; i < entries; ++i)
    std::copy_n(bmp.begin() + table + static_cast<ptrdiff_t>(i * 3), 3, file.begin() + static_cast<ptrdiff_t>(54 + i * 4));
  file.insert(file.end(), bmp.begin() + pixels, bmp.end());
  return file;
}

TBytes TImageUtils::ToBitmap24(const TBytes& data) {
  TBitmap32 bitmap;
  const TXlsImgType kind = GetImageType(data);
  if (kind == TXlsImgType::Png) {
    TMemoryStream source(std::string(data.begin(), data.end()));
    TPortableNetworkGraphic32 png;
    png.LoadFromStream(source);
    png.AssignTo(bitmap);
  } else if (kind == TXlsImgType::Bmp) {
    LoadBitmapFile(data, bitmap);
  }
  // A kind that neither branch handled leaves the bitmap empty and ends here, together with
  // pictures that have no pixels.
  if (bitmap.GetWidth() <= 0 || bitmap.GetHeight() <= 0) TWbMessages::ThrowException(WbErr::feInvalidImage);
  return Bitmap24File(bitmap);
}

// Works in 64 bits because the colour count comes from the file and is multiplied by four. An
// 8-bit bitmap with a 40-byte header and no stated colour count gives 14 + 40 + 1024 = 1078; with
// a core header it gives 14 + 12 + 768 = 794.
int64_t TImageUtils::PixelDataOffset(const TBytes& data, size_t offset) {
  const int64_t header_size = BitOps::GetCardinal(data, offset);
  const int32_t bits = CalcBitsPerPixel(data, offset);
  if (header_size <= 12) return int64_t{BmpFileHeader} + header_size + (bits <= 8 ? (int64_t{1} << bits) * 3 : 0);
  const int64_t colours_used = BitOps::GetCardinal(data, offset + 32);
  const int64_t colours = colours_used ? colours_used : bits <= 8 ? int64_t{1} << bits : 0;
  const uint32_t compression = BitOps::GetCardinal(data, offset + 16);
  // Masks add to the offset only after a 40-byte header, as 12 or 16 bytes; longer headers already
  // count them in their own size.
  const int64_t masks = header_size == 40 && (compression == 3 || compression == 6) ? (compression == 3 ? 12 : 16) : 0;
  return int64_t{BmpFileHeader} + header_size + masks + colours * 4;
}

}  // namespace vl::xls
