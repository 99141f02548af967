#include "RasterLib.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "KV_Classes.h"

namespace vl {

namespace {

constexpr int kHeaderSize = 54;
constexpr int kInfoHeaderSize = 40;

void PutU16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetU16(const uint8_t* at) { return at[0] | (uint32_t{at[1]} << 8); }

uint32_t GetU32(const uint8_t* at) {
  return at[0] | (uint32_t{at[1]} << 8) | (uint32_t{at[2]} << 16) | (uint32_t{at[3]} << 24);
}

void WriteRow(TStream& stream, const TColor32* row, int32_t width) {
  std::vector<uint8_t> bytes(static_cast<size_t>(width) * 4);
  for (int32_t x = 0; x < width; ++x) PutU32(&bytes[static_cast<size_t>(x) * 4], row[x]);
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void ReadRow(TStream& stream, TColor32* row, int32_t width) {
  std::vector<uint8_t> bytes(static_cast<size_t>(width) * 4);
  stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  for (int32_t x = 0; x < width; ++x) row[x] = GetU32(&bytes[static_cast<size_t>(x) * 4]);
}

}  // namespace

void TCustomBitmap32::SetSize(int32_t AWidth, int32_t AHeight) {
  FWidth = std::max(AWidth, 0);
  FHeight = std::max(AHeight, 0);
  FBits.assign(static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight), 0);
}

void TCustomBitmap32::Assign(const TCustomBitmap32& Source) {
  if (&Source == this) return;
  FWidth = Source.FWidth;
  FHeight = Source.FHeight;
  FBits = Source.FBits;
}

void TCustomBitmap32::ResetAlpha() {
  for (TColor32& pixel : FBits) pixel |= 0xFF000000u;
}

void TCustomBitmap32::SaveToStream(TStream& AStream, bool ASaveTopDown) const {
  const uint32_t image_size = static_cast<uint32_t>(FBits.size() * 4);
  std::array<uint8_t, kHeaderSize> header{};
  header[0] = 'B';
  header[1] = 'M';
  PutU32(&header[2], kHeaderSize + image_size);
  PutU32(&header[10], kHeaderSize);
  PutU32(&header[14], kInfoHeaderSize);
  PutU32(&header[18], static_cast<uint32_t>(FWidth));
  PutU32(&header[22], static_cast<uint32_t>(ASaveTopDown ? FHeight : -FHeight));
  PutU16(&header[26], 1);
  PutU16(&header[28], 32);
  PutU32(&header[34], image_size);
  AStream.WriteBuffer(header.data(), kHeaderSize);
  for (int32_t y = 0; y < FHeight; ++y) {
    const int32_t row = ASaveTopDown ? FHeight - 1 - y : y;
    WriteRow(AStream, FBits.data() + static_cast<size_t>(row) * static_cast<size_t>(FWidth), FWidth);
  }
}

void TCustomBitmap32::LoadFromStream(TStream& AStream) {
  const int64_t start = AStream.GetPosition();
  std::array<uint8_t, kHeaderSize> header{};
  if (AStream.Read(header.data(), kHeaderSize) != kHeaderSize || header[0] != 'B' || header[1] != 'M' ||
      GetU32(&header[14]) < kInfoHeaderSize || GetU16(&header[26]) != 1 || GetU16(&header[28]) != 32 ||
      GetU32(&header[30]) != 0)
    throw EReadError(u"Bitmap-Format wird nicht unterstützt");
  const int32_t width = static_cast<int32_t>(GetU32(&header[18]));
  const int32_t stored_height = static_cast<int32_t>(GetU32(&header[22]));
  const int64_t height = stored_height < 0 ? -int64_t{stored_height} : stored_height;
  const int64_t pixels_at = start + GetU32(&header[10]);
  const int64_t available = AStream.GetSize() - pixels_at;
  if (width < 0 || height > INT32_MAX || available < 0 ||
      (width > 0 && static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > static_cast<uint64_t>(available) / 4))
    throw EReadError(u"Bitmap-Daten sind unvollständig");
  SetSize(width, static_cast<int32_t>(height));
  AStream.SetPosition(pixels_at);
  for (int32_t y = 0; y < FHeight; ++y) {
    const int32_t row = stored_height < 0 ? y : FHeight - 1 - y;
    ReadRow(AStream, FBits.data() + static_cast<size_t>(row) * static_cast<size_t>(FWidth), FWidth);
  }
}

}  // namespace vl
