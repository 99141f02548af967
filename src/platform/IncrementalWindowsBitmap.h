#pragma once
// Uncompressed BMP files of 1, 8, 24 and 32 bits per pixel, written and read one row at a time so
// that no whole image is held in memory.
#include <cstdint>
#include <vector>

#include "KV_Classes.h"

namespace vl {

using TColor32 = uint32_t;

enum class TIncrementalWindowsBitmapRowOrder { roTopDown, roBottomUp };

class TIncrementalWindowsBitmap {
 public:
  using TRowOrder = TIncrementalWindowsBitmapRowOrder;

  // Only for 1, 8, 24 and 32 bits and with no destination attached; writes the header. The streams
  // are never freed here.
  void InitializeWrite(TStream* ADestination, int32_t AWidth, int32_t AHeight, int32_t ABitCount, TRowOrder ASaveMode);
  // One row of 32-bit colours (the only input bit count taken), in the file's row order.
  void Write(const void* ARow, int32_t AWidth, int32_t AInputBitCount);
  void Write(const TColor32* AScanLine, int32_t AWidth) { Write(AScanLine, AWidth, 32); }
  // Detaches the destination; true when exactly the height's number of rows was written.
  bool FinalizeWrite();

  // In the file's own row order, or in the one given.
  bool InitializeRead(TStream* ASource);
  bool InitializeRead(TStream* ASource, TRowOrder AReadMode);
  // The next row as opaque 32-bit colours (the only output bit count given).
  bool Read(void* ARow, int32_t AWidth, int32_t AOutputBitCount);
  bool Read(TColor32* AScanLine, int32_t AWidth) { return Read(AScanLine, AWidth, 32); }
  bool FinalizeRead(bool AAllowPartialRead);
  // Checks the header and reads the colour table: false for anything this class cannot read.
  bool ReadHeader(TStream* AStream);
  // False when the file cannot be opened; else true, with 0 × 0 for a file that is not readable.
  static bool GetBitmapInfo(const UnicodeString& AFileName, int32_t& AWidth, int32_t& AHeight);

  int32_t GetBitmapWidth() const { return FWidth; }
  int32_t GetBitmapHeight() const { return FHeight; }
  int32_t GetBitCount() const { return FInputBitCount; }
  TRowOrder GetSaveMode() const { return FSaveMode; }
  // The bytes of one row in a file of that width and depth.
  static int64_t RowSize(int64_t AWidth, int32_t ABitCount);

 private:
  void ConvertRowToFile(const uint8_t* APixels, int32_t ACount);
  void ConvertRowFromFile(TColor32* ADest, int32_t ACount) const;

  int32_t FWidth = 0;
  int32_t FHeight = 0;
  TStream* FDestination = nullptr;
  int32_t FOutputBitCount = 0;
  std::vector<uint8_t> FOutputRow;
  int32_t FRowsWritten = 0;
  TRowOrder FSaveMode = TRowOrder::roBottomUp;

  TStream* FSource = nullptr;
  int64_t FSourceSize = 0;
  int32_t FRowsRead = 0;
  int32_t FInputBitCount = 0;
  TRowOrder FFileOrder = TRowOrder::roBottomUp;
  TRowOrder FReadMode = TRowOrder::roBottomUp;
  int64_t FPixelOffset = 0;
  std::vector<uint8_t> FInputRow;
  std::vector<TColor32> FColorTable;
};

}  // namespace vl
