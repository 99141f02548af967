/*
 * Finds a black-and-white threshold by Otsu's method and applies it, to a bitmap in memory or to a
 * bitmap file. The work goes row by row, so a file is handled with a single row buffer. The order
 * is fixed: initialise with the row count, add each row, finalise, then apply. The apply functions
 * refuse to work until finalising has succeeded.
 */
#include "IncrementalBitmapUtils.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/BufferedStream.h"
#include "platform/IncrementalWindowsBitmap.h"
#include "platform/KV_Classes.h"
#include "platform/TempFileManager.h"
#include "raster/Bitmap32ImageConv.h"

namespace vl {

void TIncrementalBitmapOtsuThreshold::InitializeIncrementalComputeThreshold(int32_t ARowCount) {
  FHistogram.fill(0);
  // The reversed start values let the first pixel set both the minimum and the maximum.
  FMin = 255, FMax = 0, FNumPixels = 0;
  FHasValidThreshold = false;
  FRowCount = ARowCount, FCurrentRow = 0;
}

void TIncrementalBitmapOtsuThreshold::IncrementalComputeThreshold(const TColor32* AScanline, int32_t AWidth) {
  FNumPixels += AWidth;
  ++FCurrentRow;
  for (int32_t x = 0; x < AWidth; ++x) {
    const uint8_t i = Intensity(AScanline[x]);
    FHistogram[i] += 1;
    FMin = std::min<int32_t>(FMin, i), FMax = std::max<int32_t>(FMax, i);
  }
}

// Turns the counts into shares in place: 50 of 200 pixels become 0.25. Once the threshold is valid
// a further call is refused, as it would divide the shares again.
bool TIncrementalBitmapOtsuThreshold::FinalizeIncrementalComputeThreshold() {
  if (FNumPixels == 0 || FHasValidThreshold) return false;
  for (float& p : FHistogram) p /= static_cast<float>(FNumPixels);
  // A negative level means that none was found; FLevel then keeps its earlier value.
  if (const int32_t level = OtsuThresholdLevel(FHistogram); level >= 0) FLevel = level;
  // Valid only when as many rows arrived as were announced, so 99 of 100 rows give false.
  FHasValidThreshold = FCurrentRow == FRowCount;
  return FHasValidThreshold;
}

// The level itself belongs to white: at 128, an intensity of 127 turns black and 128 turns white.
// The alpha byte is kept.
void TIncrementalBitmapOtsuThreshold::IncrementalApplyThreshold(TColor32* AScanline, int32_t AWidth) const {
  for (int32_t x = 0; x < AWidth; ++x) {
    const TColor32 alpha = AScanline[x] & 0xFF000000u;
    AScanline[x] = Intensity(AScanline[x]) < FLevel ? alpha : alpha | 0x00FFFFFFu;
  }
}

bool TIncrementalBitmapOtsuThreshold::ComputeThreshold(TBitmap32& ABitmap) {
  InitializeIncrementalComputeThreshold(ABitmap.GetHeight());
  for (int32_t y = 0; y < ABitmap.GetHeight(); ++y) IncrementalComputeThreshold(ABitmap.GetScanLine(y), ABitmap.GetWidth());
  return FinalizeIncrementalComputeThreshold();
}

bool TIncrementalBitmapOtsuThreshold::ComputeThreshold(const UnicodeString& ABitmapFile) {
  try {
    TBufferedStream stream(std::make_unique<TFileStream>(ABitmapFile, TFileMode::fmOpenRead));
    TIncrementalWindowsBitmap reader;
    if (!reader.InitializeRead(&stream)) return false;
    std::vector<TColor32> row(static_cast<size_t>(std::max(reader.GetBitmapWidth(), 0)));
    InitializeIncrementalComputeThreshold(reader.GetBitmapHeight());
    // A failed read ends the loop early, and the row count then makes finalising return false.
    for (int32_t y = 0; y < reader.GetBitmapHeight() && reader.Read(row.data(), reader.GetBitmapWidth()); ++y)
      IncrementalComputeThreshold(row.data(), reader.GetBitmapWidth());
    return FinalizeIncrementalComputeThreshold() && reader.FinalizeRead(false);
  } catch (const EStreamError&) {
    return false;
  }
}

bool TIncrementalBitmapOtsuThreshold::ApplyThreshold(TBitmap32& ABitmap) const {
  if (!FHasValidThreshold) return false;
  for (int32_t y = 0; y < ABitmap.GetHeight(); ++y) IncrementalApplyThreshold(ABitmap.GetScanLine(y), ABitmap.GetWidth());
  return true;
}

// The result replaces the file under its own name. Creating the target empties that file, so the
// rows are read from a temporary copy made beforehand.
bool TIncrementalBitmapOtsuThreshold::ApplyThreshold(const UnicodeString& ABitmapFile, bool ASaveMonochrome) const {
  if (!FHasValidThreshold) return false;
  TTempFileManager files;
  const UnicodeString copy = files.CreateTempFile(u".bmp");
  if (copy.empty()) return false;
  try {
    std::filesystem::copy_file(StringToUTF8(ABitmapFile), StringToUTF8(copy),
                               std::filesystem::copy_options::overwrite_existing);
    TBufferedStream source(std::make_unique<TFileStream>(copy, TFileMode::fmOpenRead));
    TIncrementalWindowsBitmap reader;
    if (!reader.InitializeRead(&source)) return false;
    const int32_t width = reader.GetBitmapWidth(), height = reader.GetBitmapHeight();
    TBufferedStream target(std::make_unique<TFileStream>(ABitmapFile, TFileMode::fmCreate));
    TIncrementalWindowsBitmap writer;
    // Takes over the source's bit depth and save mode unless one bit per pixel is asked for.
    writer.InitializeWrite(&target, width, height, ASaveMonochrome ? 1 : reader.GetBitCount(), reader.GetSaveMode());
    std::vector<TColor32> row(static_cast<size_t>(std::max(width, 0)));
    for (int32_t y = 0; y < height && reader.Read(row.data(), width); ++y) {
      IncrementalApplyThreshold(row.data(), width);
      writer.Write(row.data(), width);
    }
    return writer.FinalizeWrite() && reader.FinalizeRead(false);
  } catch (const std::exception&) {
    return false;
  }
}

// Returns 0 when no valid threshold could be computed, for example for an empty bitmap.
int32_t TIncrementalBitmapOtsuThreshold::GetThreshold(TBitmap32& ABitmap) {
  TIncrementalBitmapOtsuThreshold otsu;
  return otsu.ComputeThreshold(ABitmap) ? otsu.FLevel : 0;
}

int32_t TIncrementalBitmapOtsuThreshold::GetThreshold(const UnicodeString& ABitmapFile) {
  TIncrementalBitmapOtsuThreshold otsu;
  return otsu.ComputeThreshold(ABitmapFile) ? otsu.FLevel : 0;
}

bool TIncrementalBitmapOtsuThreshold::ComputeAndApplyThreshold(TBitmap32& ABitmap) {
  TIncrementalBitmapOtsuThreshold otsu;
  return otsu.ComputeThreshold(ABitmap) && otsu.ApplyThreshold(ABitmap);
}

// The file is read twice, once for the histogram and once to apply the level, since the level is
// known only after the last row. If computing fails, the file is left unchanged.
bool TIncrementalBitmapOtsuThreshold::ComputeAndApplyThreshold(const UnicodeString& ABitmapFile, bool ASaveMonochrome) {
  TIncrementalBitmapOtsuThreshold otsu;
  return otsu.ComputeThreshold(ABitmapFile) && otsu.ApplyThreshold(ABitmapFile, ASaveMonochrome);
}

}  // namespace vl
