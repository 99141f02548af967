#pragma once
// The image prepared for recognition: upsampled to the engine's resolution, made opaque on white,
// binarised and, when asked, deskewed.
#include <cstdint>
#include <functional>

#include "platform/KV_Strings.h"

namespace vl {

class TBitmap32;

class TCustomImageOcrPrepare {
 public:
  int32_t FUpsamplingDPI = 300;
  bool FAutoDeskew = false;
  std::function<bool()> FOnCheckAbort;
  std::function<void(const UnicodeString& AText)> FOnStatus;
  double FUpsamplingScale = 1.0;
  double FRotationAngle = 0.0;

 protected:
  void DoStatus(const UnicodeString& AText) const {
    if (FOnStatus) FOnStatus(AText);
  }
  bool DoCheckAbort() const { return FOnCheckAbort && FOnCheckAbort(); }
};

class TBitmap32ImageOcrPrepare : public TCustomImageOcrPrepare {
 public:
  // APpiX and APpiY: the source's pixels per inch. The result carries nothing.
  bool Prepare(TBitmap32& ASrcBitmap, TBitmap32& ADstBitmap, int32_t APpiX, int32_t APpiY);

 private:
  void Upsample(TBitmap32& ASrcBitmap, TBitmap32& ADstBitmap, int32_t APpiX, int32_t APpiY);
  void Deskew(TBitmap32& ABitmap);
};

}  // namespace vl
