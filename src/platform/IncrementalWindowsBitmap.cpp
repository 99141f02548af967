/*
 * Writes and reads uncompressed BMP files one row at a time, converting between the file's 1, 8,
 * 24 or 32 bits and 32-bit pixels in memory. Each direction runs as initialize, then one call per
 * row, then finalize. A stream pointer that is set marks its direction as active; finalizing only
 * drops the pointer, so the caller keeps the stream. The size fields serve both directions, and
 * refused calls show as a false result or, when writing, as calls without effect.
 */
#include "IncrementalWindowsBitmap.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

#include "BufferedStream.h"
#include "KV_Utils.h"

namespace vl {

namespace {

constexpr int32_t kBmpHeaderSize = 54;
constexpr int32_t kBmpInfoSize = 40;

void BmpPut32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool IsBmpDepth(int32_t ABits) { return ABits == 1 || ABits == 8 || ABits == 24 || ABits == 32; }

// Gives 0xAARRGGBB with full alpha: blue 1, green 2, red 3 make 0xFF030201.
TColor32 Opaque(uint8_t ABlue, uint8_t AGreen, uint8_t ARed) {
  return 0xFF000000u | (uint32_t{ARed} << 16) | (uint32_t{AGreen} << 8) | ABlue;
}

}  // namespace

// Rounds the bits up to bytes, then to a multiple of 4 as BMP rows require: 10 pixels at 24 bits
// are 30 bytes, stored as 32. The 64-bit width keeps the product from overflowing.
int64_t TIncrementalWindowsBitmap::RowSize(int64_t AWidth, int32_t ABitCount) {
  return ((AWidth * ABitCount + 7) / 8 + 3) / 4 * 4;
}

void TIncrementalWindowsBitmap::InitializeWrite(TStream* ADestination, int32_t AWidth, int32_t AHeight,
                                                int32_t ABitCount, TRowOrder ASaveMode) {
  if (!ADestination || !IsBmpDepth(ABitCount) || FDestination || ADestination == FSource || AWidth < 0 || AHeight < 0)
    return;
  const int64_t palette = ABitCount == 1 ? 8 : ABitCount == 8 ? 1024 : 0;
  const int64_t row_size = RowSize(AWidth, ABitCount);
  const int64_t image_size = row_size * AHeight;
  // The header stores sizes in 32 bits, so a larger file is refused before a byte is written.
  if (image_size + palette + kBmpHeaderSize > std::numeric_limits<uint32_t>::max()) return;

  std::array<uint8_t, kBmpHeaderSize> header{};
  header[0] = 'B';
  header[1] = 'M';
  BmpPut32(&header[2], static_cast<uint32_t>(image_size + palette + kBmpHeaderSize));
  BmpPut32(&header[10], static_cast<uint32_t>(palette + kBmpHeaderSize));
  BmpPut32(&header[14], kBmpInfoSize);
  BmpPut32(&header[18], static_cast<uint32_t>(AWidth));
  // A negative height marks top-down rows, so 2 rows in that order are stored as -2.
  BmpPut32(&header[22], static_cast<uint32_t>(ASaveMode == TRowOrder::roBottomUp ? AHeight : -AHeight));
  header[26] = 1;
  header[28] = static_cast<uint8_t>(ABitCount);
  BmpPut32(&header[34], static_cast<uint32_t>(image_size));
  std::vector<uint8_t> bytes(header.begin(), header.end());
  if (ABitCount == 8) {
    for (int i = 0; i < 256; ++i) bytes.insert(bytes.end(), {uint8_t(i), uint8_t(i), uint8_t(i), 0});
  } else if (ABitCount == 1) {
    // Entry 0 is black and entry 1 white, so a set bit means a light pixel.
    bytes.insert(bytes.end(), {0, 0, 0, 0, 255, 255, 255, 0});
  }
  ADestination->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));

  FDestination = ADestination;
  FWidth = AWidth;
  FHeight = AHeight;
  FOutputBitCount = ABitCount;
  FSaveMode = ASaveMode;
  FRowsWritten = 0;
  FOutputRow.assign(static_cast<size_t>(row_size), 0);
}

void TIncrementalWindowsBitmap::ConvertRowToFile(const uint8_t* APixels, int32_t ACount) {
  // Needed for every row: the 1-bit case only sets bits, and padding, the fourth byte at 32 bits
  // and pixels past ACount must be 0 and not left from the row before.
  std::fill(FOutputRow.begin(), FOutputRow.end(), 0);
  uint8_t* out = FOutputRow.data();
  const uint8_t* pixel = APixels;  // blue, green, red, alpha
  switch (FOutputBitCount) {
    case 1:
      // Blue alone decides: 128 gives black, 129 white. Pixel 10 is bit 0x20 of byte 1.
      for (int32_t x = 0; x < ACount; ++x, pixel += 4)
        if (pixel[0] > 128) out[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      break;
    case 8:
      for (int32_t x = 0; x < ACount; ++x, pixel += 4) out[x] = pixel[0];
      break;
    case 24:
      for (int32_t x = 0; x < ACount; ++x, pixel += 4, out += 3) std::copy(pixel, pixel + 3, out);
      break;
    default:
      for (int32_t x = 0; x < ACount; ++x, pixel += 4, out += 4) std::copy(pixel, pixel + 3, out);
  }
}

void TIncrementalWindowsBitmap::Write(const void* ARow, int32_t AWidth, int32_t AInputBitCount) {
  if (!FDestination || AInputBitCount != 32 || !ARow) return;
  // A narrower row is filled up with zeros, a wider one cut at FWidth.
  ConvertRowToFile(static_cast<const uint8_t*>(ARow), std::clamp(AWidth, 0, FWidth));
  FDestination->WriteBuffer(FOutputRow.data(), static_cast<int64_t>(FOutputRow.size()));
  ++FRowsWritten;
}

bool TIncrementalWindowsBitmap::FinalizeWrite() {
  FDestination = nullptr;
  // Surplus rows are written and counted too, so both too few and too many give false.
  return FRowsWritten == FHeight;
}

bool TIncrementalWindowsBitmap::ReadHeader(TStream* AStream) {
  FColorTable.clear();
  const int64_t size = AStream->GetSize();
  if (size < kBmpHeaderSize) return false;
  AStream->SetPosition(0);
  std::array<uint8_t, kBmpHeaderSize> h{};
  if (AStream->Read(h.data(), kBmpHeaderSize) != kBmpHeaderSize) return false;
  const int32_t bits = LittleEndianU16(&h[28]);
  const int64_t info_size = LittleEndianU32(&h[14]);
  if (h[0] != 'B' || h[1] != 'M' || LittleEndianU32(&h[6]) != 0 || LittleEndianU16(&h[26]) != 1 || LittleEndianU32(&h[30]) != 0 ||
      !IsBmpDepth(bits) || info_size < kBmpInfoSize)
    return false;
  const int32_t width = static_cast<int32_t>(LittleEndianU32(&h[18]));
  const int32_t stored_height = static_cast<int32_t>(LittleEndianU32(&h[22]));
  // The lowest int32_t has no positive counterpart, so std::abs below could not handle it.
  if (width <= 0 || stored_height == 0 || stored_height == std::numeric_limits<int32_t>::min()) return false;

  int64_t colors = 0;
  if (bits <= 8) {
    colors = LittleEndianU32(&h[46]);
    // A stored 0 means the full table, 2 entries at 1 bit or 256 at 8.
    if (colors == 0) colors = int64_t{1} << bits;
    if (colors > (int64_t{1} << bits)) return false;
  }
  const int64_t table_at = 14 + info_size;
  const int64_t pixels_at = LittleEndianU32(&h[10]);
  const int64_t row_size = RowSize(width, bits);
  // Only the first row has to fit; a file cut off later still opens, and Read fails at the rows
  // that are not there.
  if (table_at + 4 * colors > size || pixels_at < kBmpHeaderSize || pixels_at + row_size > size) return false;
  std::vector<uint8_t> table(static_cast<size_t>(4 * colors));
  AStream->SetPosition(table_at);
  if (!table.empty() && AStream->Read(table.data(), static_cast<int64_t>(table.size())) != static_cast<int64_t>(table.size()))
    return false;
  for (size_t i = 0; i < table.size(); i += 4) FColorTable.push_back(Opaque(table[i], table[i + 1], table[i + 2]));

  FWidth = width;
  FHeight = std::abs(stored_height);
  FInputBitCount = bits;
  FFileOrder = stored_height > 0 ? TRowOrder::roBottomUp : TRowOrder::roTopDown;
  FPixelOffset = pixels_at;
  return true;
}

bool TIncrementalWindowsBitmap::InitializeRead(TStream* ASource) {
  if (!InitializeRead(ASource, TRowOrder::roBottomUp)) return false;
  // Takes the rows as stored, whichever order that is, so Read does not have to seek.
  FReadMode = FFileOrder;
  return true;
}

bool TIncrementalWindowsBitmap::InitializeRead(TStream* ASource, TRowOrder AReadMode) {
  FWidth = FHeight = FInputBitCount = 0;
  if (!ASource || FSource || ASource == FDestination || !ReadHeader(ASource)) {
    FWidth = FHeight = FInputBitCount = 0;
    return false;
  }
  FSource = ASource;
  FSourceSize = ASource->GetSize();
  FRowsRead = 0;
  FReadMode = AReadMode;
  FInputRow.assign(static_cast<size_t>(RowSize(FWidth, FInputBitCount)), 0);
  FSource->SetPosition(FPixelOffset);
  return true;
}

void TIncrementalWindowsBitmap::ConvertRowFromFile(TColor32* ADest, int32_t ACount) const {
  const uint8_t* in = FInputRow.data();
  // A pixel may name an entry beyond a short table; it becomes opaque black.
  const auto from_table = [this](uint32_t AIndex) {
    return AIndex < FColorTable.size() ? FColorTable[AIndex] : Opaque(0, 0, 0);
  };
  for (int32_t x = 0; x < ACount; ++x) {
    switch (FInputBitCount) {
      case 1:
        ADest[x] = from_table((in[x / 8] >> (7 - x % 8)) & 1);
        break;
      case 8:
        ADest[x] = from_table(in[x]);
        break;
      case 24:
        ADest[x] = Opaque(in[3 * x], in[3 * x + 1], in[3 * x + 2]);
        break;
      default:
        ADest[x] = Opaque(in[4 * x], in[4 * x + 1], in[4 * x + 2]);
    }
  }
}

bool TIncrementalWindowsBitmap::Read(void* ARow, int32_t AWidth, int32_t AOutputBitCount) {
  if (!FSource || AOutputBitCount != 32 || FRowsRead >= FHeight) return false;
  const int64_t row_size = static_cast<int64_t>(FInputRow.size());
  if (FReadMode != FFileOrder) {
    // In the opposite order each row is fetched from the far end: with 3 rows, the first call
    // reads at FPixelOffset + 2 * row_size.
    const int64_t at = FPixelOffset + (int64_t{FHeight} - FRowsRead - 1) * row_size;
    if (at + row_size > FSourceSize) return false;
    FSource->SetPosition(at);
  }
  const bool ok = ARow && AWidth >= 0 && AWidth <= FWidth && FSource->Read(FInputRow.data(), row_size) == row_size;
  ++FRowsRead;
  if (!ok) return false;
  ConvertRowFromFile(static_cast<TColor32*>(ARow), AWidth);
  return true;
}

bool TIncrementalWindowsBitmap::FinalizeRead(bool AAllowPartialRead) {
  FSource = nullptr;
  return AAllowPartialRead || FRowsRead == FHeight;
}

// True means only that the file could be opened; one that is no readable bitmap gives true with 0
// by 0, as InitializeRead clears the size.
bool TIncrementalWindowsBitmap::GetBitmapInfo(const UnicodeString& AFileName, int32_t& AWidth, int32_t& AHeight) {
  AWidth = AHeight = 0;
  std::unique_ptr<TStream> file;
  try {
    file = std::make_unique<TFileStream>(AFileName, TFileMode::fmOpenRead);
  } catch (const EFOpenError&) {
    return false;
  }
  TBufferedStream stream(std::move(file));
  TIncrementalWindowsBitmap bitmap;
  bitmap.InitializeRead(&stream);
  bitmap.FinalizeRead(true);
  AWidth = bitmap.GetBitmapWidth();
  AHeight = bitmap.GetBitmapHeight();
  return true;
}

}  // namespace vl
