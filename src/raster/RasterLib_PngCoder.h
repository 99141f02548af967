#pragma once
// PNG row filters, the colour mapping tables, and the conversion between plain and Adam7 row order.
#include <array>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <vector>

#include "RasterLib.h"
#include "RasterLib_PngChunks.h"

namespace vl {

// The address of row Y's first pixel in the given bitmap.
using TScanLineCallback = std::function<PColor32(TObject* Bitmap, int32_t Y)>;

struct TAdam7Pass {
  int32_t FirstRow, FirstColumn, RowStep, ColumnStep;
};
extern const std::array<TAdam7Pass, 7> Adam7Passes;
// Columns of the pass for the given width, and its data bytes per row (0 for other colour types).
int32_t Adam7PassWidth(const TAdam7Pass& Pass, int32_t Width);
uint32_t Adam7PassRowSize(const TChunkPngImageHeader& Header, int32_t PassWidth);
bool Adam7PassEmpty(const TChunkPngImageHeader& Header, const TAdam7Pass& Pass);

// The PNG Paeth predictor: of left, above and upper left, the one nearest to left + above - upper left.
inline uint8_t PaethPredictor(uint8_t Left, uint8_t Above, uint8_t UpperLeft) {
  const int p = Left + Above - UpperLeft;
  const int pa = std::abs(p - Left), pb = std::abs(p - Above), pc = std::abs(p - UpperLeft);
  if (pa <= pb && pa <= pc) return Left;
  if (pb <= pc) return Above;
  return UpperLeft;
}

// The sum of the row's data bytes 1..Count (byte 0 is the filter type).
uint32_t CalculateRowSum(const uint8_t* Row, uint32_t Count);

class TCustomPngCoder : public TObject {
 public:
  TCustomPngCoder(TStream& Stream, TChunkPngImageHeader& Header, const TChunkPngGamma* Gamma,
                  const TChunkPngPalette* Palette, const TCustomPngTransparency* Transparency);
  virtual ~TCustomPngCoder() = default;

  const std::vector<uint8_t>& MappingTable() const { return FMappingTable; }
  const std::vector<uint8_t>& AlphaTable() const { return FAlphaTable; }

  // Rows hold the filter type at index 0 and the data at 1..BytesInRow.
  static void DecodeFilterRow(uint8_t FilterType, uint8_t* CurrentRow, const uint8_t* PreviousRow,
                              uint32_t BytesPerPixel, uint32_t BytesInRow);
  // Chooses among the header's adaptive filter methods and writes type byte and data into OutputRow.
  void EncodeFilterRow(const uint8_t* CurrentRow, const uint8_t* PreviousRow, uint32_t BytesPerPixel,
                       uint32_t BytesInRow, uint8_t* WorkRow, uint8_t* OutputRow) const;

 protected:
  virtual void BuildMappingTables();
  void ReadRow(uint8_t* Row, uint32_t Size);
  void SwapRows() { std::swap(FRowBuffer[0], FRowBuffer[1]); }

  TStream& FStream;
  TChunkPngImageHeader& FHeader;
  const TChunkPngGamma* FGamma;
  const TChunkPngPalette* FPalette;
  const TCustomPngTransparency* FTransparency;
  std::array<std::vector<uint8_t>, 2> FRowBuffer;
  std::vector<uint8_t> FAlphaTable;
  std::vector<uint8_t> FMappingTable;
};

class TCustomPngDecoder : public TCustomPngCoder {
 public:
  using TCustomPngCoder::TCustomPngCoder;
  virtual void DecodeToScanline(TObject* Bitmap, const TScanLineCallback& ScanLineCallback) = 0;

 protected:
  void NoteFilter(uint8_t FilterType);
  TAvailableAdaptiveFilterMethods FFiltersMet;
};

class TCustomPngEncoder : public TCustomPngCoder {
 public:
  using TCustomPngCoder::TCustomPngCoder;
  virtual void EncodeFromScanline(TObject* Bitmap, const TScanLineCallback& ScanLineCallback) = 0;
};

// Converts the decompressed stream in place; bit depths below 8 raise "Not yet implemented".
class TCustomPngTranscoder : public TCustomPngCoder {
 public:
  TCustomPngTranscoder(TStream& Stream, TChunkPngImageHeader& Header);
  virtual void Transcode() = 0;

 protected:
  void WriteRow(uint8_t* Row, uint32_t Size);
  std::vector<uint8_t> FWorkRow;
  std::vector<uint8_t> FOutputRow;
};

class TPngNonInterlacedToAdam7Transcoder : public TCustomPngTranscoder {
 public:
  using TCustomPngTranscoder::TCustomPngTranscoder;
  void Transcode() override;
};

class TPngAdam7ToNonInterlacedTranscoder : public TCustomPngTranscoder {
 public:
  using TCustomPngTranscoder::TCustomPngTranscoder;
  void Transcode() override;
};

}  // namespace vl
