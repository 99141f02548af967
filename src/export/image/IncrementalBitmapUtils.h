#pragma once
// Otsu's binarisation row by row, also on BMP files too large to load whole.
#include <array>
#include <cstdint>

#include "platform/KV_Strings.h"
#include "raster/RasterLib.h"

namespace vl {

class TIncrementalBitmapOtsuThreshold {
 public:
  void InitializeIncrementalComputeThreshold(int32_t ARowCount);
  void IncrementalComputeThreshold(const TColor32* AScanline, int32_t AWidth);
  // True once every row was counted and a threshold chosen.
  bool FinalizeIncrementalComputeThreshold();
  // Below the threshold RGB 0, else RGB $FFFFFF; alpha kept.
  void IncrementalApplyThreshold(TColor32* AScanline, int32_t AWidth) const;

  bool ComputeThreshold(TBitmap32& ABitmap);
  bool ComputeThreshold(const UnicodeString& ABitmapFile);
  bool ApplyThreshold(TBitmap32& ABitmap) const;
  // Rewrites the file, of 1 bit per pixel when ASaveMonochrome, else of its own depth.
  bool ApplyThreshold(const UnicodeString& ABitmapFile, bool ASaveMonochrome) const;

  // On a fresh instance each; 0 when no threshold can be computed.
  static int32_t GetThreshold(TBitmap32& ABitmap);
  static int32_t GetThreshold(const UnicodeString& ABitmapFile);
  static bool ComputeAndApplyThreshold(TBitmap32& ABitmap);
  static bool ComputeAndApplyThreshold(const UnicodeString& ABitmapFile, bool ASaveMonochrome);

  int32_t GetLevel() const { return FLevel; }

 private:
  std::array<float, 256> FHistogram{};
  int32_t FMin = 255;
  int32_t FMax = 0;
  int64_t FNumPixels = 0;
  int32_t FLevel = 0;
  int32_t FRowCount = 0;
  int32_t FCurrentRow = 0;
  bool FHasValidThreshold = false;
};

}  // namespace vl
