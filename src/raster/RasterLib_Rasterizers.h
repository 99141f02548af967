#pragma once
// Rasterizers: visit the pixels of a destination, take each colour from a sampler and write it by a
// draw mode.
#include "RasterLib.h"
#include "RasterLib_Blend.h"

namespace vl {

struct TCombineInfo {
  int32_t SrcAlpha = 255;
  TDrawMode DrawMode = TDrawMode::dmOpaque;
  TCombineMode CombineMode = TCombineMode::cmBlend;
  TPixelCombineEvent CombineCallBack;
  TColor32 TransparentColor = 0xFF000000u;
};

// The draw settings of a source bitmap; dmCustom without a callback becomes dmOpaque.
TCombineInfo CombineInfo(const TCustomBitmap32& Bitmap);

class TRasterizer : public TThreadPersistent {
 public:
  TRasterizer();
  TCustomSampler* GetSampler() const { return FSampler; }
  void SetSampler(TCustomSampler* Value);
  void SetCombineInfo(const TCombineInfo& CombineInfo);
  // The settings of a source bitmap.
  void Assign(const TCustomBitmap32& Source);

  void Rasterize(TCustomBitmap32& Dst);
  void Rasterize(TCustomBitmap32& Dst, const TRect& DstRect);
  void Rasterize(TCustomBitmap32& Dst, const TRect& DstRect, const TCombineInfo& CombineInfo);
  void Rasterize(TCustomBitmap32& Dst, const TRect& DstRect, const TCustomBitmap32& Src);

 protected:
  virtual void DoRasterize(TCustomBitmap32& Dst, const TRect& DstRect) = 0;
  void AssignColor(TColor32& Dst, TColor32 Src) const;

  TCustomSampler* FSampler = nullptr;
  int32_t FSrcAlpha = 255;
  TBlendMemEx FBlendMemEx = nullptr;
  TPixelCombineEvent FCombineCallBack;
  TDrawMode FAssignMode = TDrawMode::dmOpaque;
  TColor32 FTransparentColor = 0xFF000000u;
};

// Rows top to bottom, each left to right; notifies every UpdateRowCount rows (0: once at the end).
class TRegularRasterizer : public TRasterizer {
 public:
  int32_t GetUpdateRowCount() const { return FUpdateRowCount; }
  void SetUpdateRowCount(int32_t Value) { FUpdateRowCount = Value; }

 protected:
  void DoRasterize(TCustomBitmap32& Dst, const TRect& DstRect) override;

 private:
  int32_t FUpdateRowCount = 0;
};

}  // namespace vl
