/*
 * Recognises BMP and PNG data by signature and converts between bitmap files, device-independent
 * bitmaps and PNG. Header conversions copy the pixel bytes as they are and rebuild only the
 * headers and colour table. ToPng and ToBmp24 instead go through Decode, which fills a 32-bit
 * bitmap that is then written out again. The small read and put helpers handle the little-endian
 * fields for all of them.
 */
#include "PictureStandIn.h"

#include <algorithm>
#include <cstring>

#include "KV_Classes.h"
#include "RasterFormats.h"
#include "RasterLib.h"
#include "RasterLib_PngBitmap32.h"

namespace vl::xls::PictureStandIn {

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr size_t kFileHeader = 14;

uint32_t Read32(const TBytes& data, size_t at) {
  // A read past the end gives 0, which callers then meet as an impossible header size or an empty
  // field. The last byte is widened to unsigned before the shift, since 24 places could reach the
  // sign bit of an int.
  return at + 4 > data.size() ? 0 : data[at] | data[at + 1] << 8 | data[at + 2] << 16 | uint32_t{data[at + 3]} << 24;
}
uint32_t Read16(const TBytes& data, size_t at) { return at + 2 > data.size() ? 0 : data[at] | data[at + 1] << 8; }
void Put32(TBytes& data, uint32_t value) {
  for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void Put16(TBytes& data, uint32_t value) {
  data.push_back(static_cast<uint8_t>(value));
  data.push_back(static_cast<uint8_t>(value >> 8));
}

// Bytes of the colour table behind an info header of the size.
size_t ColorTableSize(const TBytes& data, size_t header_at, uint32_t header_size) {
  // A core header has 16-bit width and height, so its bit count lies at offset 10 instead of 14,
  // and it has no colour count or compression field.
  const bool core = header_size == 12;
  const uint32_t bits = Read16(data, header_at + (core ? 10 : 14));
  uint32_t colors = core ? 0 : Read32(data, header_at + 32);
  // A colour count of zero means a full table: 8 bits give 256 entries, 1024 bytes, or 768 with
  // the 3-byte entries of a core header.
  if (colors == 0 && bits <= 8) colors = 1u << bits;
  size_t size = size_t{colors} * (core ? 3 : 4);
  // With a 40-byte header the three masks follow the header and push the pixels back; longer
  // headers hold them inside.
  if (!core && header_size == 40 && Read32(data, header_at + 16) == 3) size += 12;  // bit-field masks
  return size;
}

// A bitmap file with a core header rewritten with an info header, which the raster library reads.
TBytes WithInfoHeader(const TBytes& bmp) {
  if (Read32(bmp, kFileHeader) != 12) return bmp;
  const size_t table_at = kFileHeader + 12, table_size = ColorTableSize(bmp, kFileHeader, 12);
  const size_t pixels_at = Read32(bmp, 10);
  if (table_at + table_size > bmp.size() || pixels_at > bmp.size()) return bmp;
  // Each 3-byte entry grows to 4. A table of 256 colours goes from 768 to 1024 bytes, so the
  // pixels start at 14 + 40 + 1024 = 1078.
  const size_t new_pixels_at = kFileHeader + 40 + table_size / 3 * 4;
  TBytes file = {'B', 'M'};
  Put32(file, static_cast<uint32_t>(new_pixels_at + bmp.size() - pixels_at));
  Put32(file, 0);
  Put32(file, static_cast<uint32_t>(new_pixels_at));
  for (uint32_t value : {40u, Read16(bmp, kFileHeader + 4), Read16(bmp, kFileHeader + 6)}) Put32(file, value);
  Put16(file, 1);
  Put16(file, Read16(bmp, kFileHeader + 10));
  // Six zero fields: no compression, no stated image size or resolution, and colour counts of
  // zero, which again mean the full table.
  for (int i = 0; i < 6; ++i) Put32(file, 0);
  for (size_t at = table_at; at + 3 <= table_at + table_size; at += 3) {
    file.insert(file.end(), bmp.begin() + static_cast<ptrdiff_t>(at), bmp.begin() + static_cast<ptrdiff_t>(at + 3));
    file.push_back(0);
  }
  file.insert(file.end(), bmp.begin() + static_cast<ptrdiff_t>(pixels_at), bmp.end());
  return file;
}

bool Decode(const TBytes& data, TBitmap32& bitmap) {
  try {
    const TBytes readable = GetImageType(data) == kBmp ? WithInfoHeader(data) : data;
    TMemoryStream stream(std::string(readable.begin(), readable.end()));
    const int32_t type = GetImageType(data);
    if (type == kPng) {
      TPortableNetworkGraphic32 png;
      png.LoadFromStream(stream);
      png.AssignTo(bitmap);
    } else if (type == kBmp) {
      TBMPRasterFormat().LoadImageFromStream(stream, bitmap, 1, 0);
    } else {
      return false;
    }
    // A picture without area counts as a failure, so callers need no check of their own for zero
    // sizes.
    return bitmap.GetWidth() > 0 && bitmap.GetHeight() > 0;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

int32_t GetImageType(const TBytes& data) {
  if (data.size() >= 8 && std::memcmp(data.data(), kPngSignature, 8) == 0) return kPng;
  // Asks for 26 bytes, the file header and the smallest info header, so the fields of a core
  // header are present.
  if (data.size() >= kFileHeader + 12 && data[0] == 'B' && data[1] == 'M') return kBmp;
  return kUnknown;
}

bool Is32BitBitmap(const TBytes& data, size_t offset) {
  // Here the offset points at the file header, whereas DibToBmp takes the offset of the info
  // header. Data cut short reads as 0 bits and gives false.
  const size_t header_at = offset + kFileHeader;
  const uint32_t header_size = Read32(data, header_at);
  return Read16(data, header_at + (header_size == 12 ? 10 : 14)) > 24;
}

TBytes DibToBmp(const TBytes& data, size_t offset) {
  const uint32_t header_size = Read32(data, offset);
  // An offset past the end reads a header size of 0 and leaves here, before the subtraction below
  // could wrap round.
  if (header_size < 12 || offset + header_size > data.size()) return {};
  const size_t dib_size = data.size() - offset;
  const size_t pixels_at = kFileHeader + header_size + ColorTableSize(data, offset, header_size);
  TBytes bmp = {'B', 'M'};
  Put32(bmp, static_cast<uint32_t>(kFileHeader + dib_size));
  Put32(bmp, 0);
  Put32(bmp, static_cast<uint32_t>(pixels_at));
  bmp.insert(bmp.end(), data.begin() + static_cast<ptrdiff_t>(offset), data.end());
  return bmp;
}

bool BmpToDibCoreHeader(const TBytes& bmp, TBytes& dib) {
  const uint32_t header_size = Read32(bmp, kFileHeader);
  if (header_size < 12 || kFileHeader + header_size > bmp.size()) return false;
  const bool core = header_size == 12;
  // Core sizes are unsigned 16-bit values, info sizes signed 32-bit ones. A negative height, which
  // marks rows stored top-down, is refused below because a core header cannot express it.
  const int64_t width = core ? Read16(bmp, kFileHeader + 4) : static_cast<int32_t>(Read32(bmp, kFileHeader + 4));
  const int64_t height = core ? Read16(bmp, kFileHeader + 6) : static_cast<int32_t>(Read32(bmp, kFileHeader + 8));
  const uint32_t bits = Read16(bmp, kFileHeader + (core ? 10 : 14));
  if (width < 0 || width > 32766 || height < 0 || height > 32766) return false;
  if (!core && Read32(bmp, kFileHeader + 16) != 0) return false;
  const size_t table_at = kFileHeader + header_size;
  const size_t table_size = ColorTableSize(bmp, kFileHeader, header_size);
  const size_t pixels_at = Read32(bmp, 10);
  if (table_at + table_size > bmp.size() || pixels_at > bmp.size() || pixels_at < table_at + table_size) return false;
  // Cleared only after the last check, so a false result leaves the caller's bytes untouched.
  dib.clear();
  Put32(dib, 12);
  Put16(dib, static_cast<uint32_t>(width));
  Put16(dib, static_cast<uint32_t>(height));
  Put16(dib, 1);
  Put16(dib, bits);
  const size_t entry = core ? 3 : 4;
  // Copies three bytes of each entry; the fourth byte of an info header's entry has no place in a
  // core table.
  for (size_t at = table_at; at + entry <= table_at + table_size; at += entry)
    dib.insert(dib.end(), bmp.begin() + static_cast<ptrdiff_t>(at), bmp.begin() + static_cast<ptrdiff_t>(at + 3));
  dib.insert(dib.end(), bmp.begin() + static_cast<ptrdiff_t>(pixels_at), bmp.end());
  return true;
}

TBytes ToPng(const TBytes& data, int32_t& type) {
  type = kUnknown;
  // A PNG is handed back byte for byte, without being decoded and encoded again.
  if (GetImageType(data) == kPng) {
    type = kPng;
    return data;
  }
  TBitmap32 bitmap;
  if (!Decode(data, bitmap)) return {};
  TPortableNetworkGraphic32 png;
  png.Assign(bitmap);
  TMemoryStream stream;
  png.SaveToStream(stream);
  type = kPng;
  return TBytes(stream.Data().begin(), stream.Data().end());
}

TBytes ToBmp24(const TBytes& data, int32_t& type) {
  type = kUnknown;
  TBitmap32 bitmap;
  if (!Decode(data, bitmap)) return {};
  const uint32_t width = static_cast<uint32_t>(bitmap.GetWidth()), height = static_cast<uint32_t>(bitmap.GetHeight());
  // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
  const uint32_t stride = (width * 3 + 3) & ~3u;
  TBytes bmp = {'B', 'M'};
  Put32(bmp, 54 + stride * height);
  Put32(bmp, 0);
  Put32(bmp, 54);
  for (uint32_t value : {40u, width, height}) Put32(bmp, value);
  Put16(bmp, 1);
  Put16(bmp, 24);
  for (int i = 0; i < 6; ++i) Put32(bmp, 0);
  // A positive height means the bottom row comes first. The test before the decrement ends the
  // loop after row 0 although y is unsigned.
  for (uint32_t y = height; y-- > 0;) {
    const TColor32* row = bitmap.GetScanLine(static_cast<int32_t>(y));
    for (uint32_t x = 0; x < width; ++x)
      for (int shift : {0, 8, 16}) bmp.push_back(static_cast<uint8_t>(row[x] >> shift));
    bmp.resize(bmp.size() + (stride - width * 3));
  }
  // Set only once the file is complete, so the type stays kUnknown on the failing path above.
  type = kBmp;
  return bmp;
}

}  // namespace vl::xls::PictureStandIn
