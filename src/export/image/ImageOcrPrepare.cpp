#include "ImageOcrPrepare.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/KV_SysUtils.h"
#include "platform/TranslateFmtStr.h"
#include "raster/Bitmap32ImageConv.h"
#include "raster/RasterLib_Resamplers.h"

namespace vl {

namespace {

// Below this skew in degrees the image is left as it is.
constexpr double kMinimumSkew = 1.0;

}  // namespace

bool TBitmap32ImageOcrPrepare::Prepare(TBitmap32& ASrcBitmap, TBitmap32& ADstBitmap, int32_t APpiX, int32_t APpiY) {
  if (ASrcBitmap.Empty() || APpiX == 0 || APpiY == 0) return false;
  FUpsamplingScale = 1.0;
  Upsample(ASrcBitmap, ADstBitmap, APpiX, APpiY);
  MakeOpaque(ADstBitmap, 0xFFFFFFFFu);
  FRotationAngle = 0;
  DoStatus(TranslateText(u"Bildumwandlung in Graustufen"));
  AdaptiveThreshold(ADstBitmap, ADstBitmap);
  if (FAutoDeskew) {
    if (DoCheckAbort()) return false;
    Deskew(ADstBitmap);
  }
  DoStatus(u"");
  return true;
}

void TBitmap32ImageOcrPrepare::Upsample(TBitmap32& ASrcBitmap, TBitmap32& ADstBitmap, int32_t APpiX, int32_t APpiY) {
  if (FUpsamplingDPI == 0 || (FUpsamplingDPI <= APpiX && FUpsamplingDPI <= APpiY)) {
    ADstBitmap.Assign(ASrcBitmap);
    return;
  }
  try {
    FUpsamplingScale = double(FUpsamplingDPI) / std::min(APpiX, APpiY);
    DoStatus(TranslateFormat(u"Bildneuberechnung auf %d DPI", {FUpsamplingDPI}));
    ASrcBitmap.SetResampler(std::make_unique<TLinearResampler>());
    ADstBitmap.SetSize(static_cast<int32_t>(std::nearbyint(ASrcBitmap.GetWidth() * FUpsamplingScale)),
                       static_cast<int32_t>(std::nearbyint(ASrcBitmap.GetHeight() * FUpsamplingScale)));
    ASrcBitmap.SetDrawMode(TDrawMode::dmOpaque);
    ADstBitmap.Draw(ADstBitmap.BoundsRect(), ASrcBitmap.BoundsRect(), &ASrcBitmap);
    DoStatus(u"");
  } catch (const std::exception&) {
    FUpsamplingScale = 1.0;
    ADstBitmap.Assign(ASrcBitmap);
  }
}

// A bitmap whose edges gave no vote (a blank page, a photograph) stays unrotated.
void TBitmap32ImageOcrPrepare::Deskew(TBitmap32& ABitmap) {
  try {
    DoStatus(TranslateText(u"Bildrotation wird ermittelt"));
    int32_t votes = 0;
    const double angle = CalcRotationAngle(ABitmap, 10, 128, &votes);
    if (std::fabs(angle) > kMinimumSkew && votes > 0) {
      DoStatus(TranslateText(u"Bild wird ausgerichtet"));
      TBitmap32 rotated;
      RotateBitmap(ABitmap, rotated, angle);
      FRotationAngle = angle;
      ABitmap.Assign(rotated);
    }
  } catch (const std::exception&) {
  }
}

}  // namespace vl
