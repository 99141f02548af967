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

// An upsampled image holds at most the pixels of an A3 page at 300 dpi. A large page, or an image
// whose stated resolution is far below its own, would otherwise grow to hundreds of megabytes and
// cost the engine many times its time with letters already large enough to read.
constexpr double kMaxUpsampledPixels = 3508.0 * 4961.0;

}  // namespace

bool TBitmap32ImageOcrPrepare::Prepare(TBitmap32& ASrcBitmap, TBitmap32& ADstBitmap, int32_t APpiX, int32_t APpiY) {
  if (ASrcBitmap.Empty() || APpiX == 0 || APpiY == 0) return false;
  FUpsamplingScale = 1.0;
  Upsample(ASrcBitmap, ADstBitmap, APpiX, APpiY);
  MakeOpaque(ADstBitmap, 0xFFFFFFFFu);
  FRotationAngle = 0;
  DoStatus(TranslateText(u"Bildumwandlung in Graustufen"));
  AdaptiveTextThreshold(ADstBitmap, ADstBitmap);
  if (FAutoDeskew) {
    if (DoCheckAbort()) return false;
    Deskew(ADstBitmap);
  }
  DoStatus(u"");
  return true;
}

void TBitmap32ImageOcrPrepare::Upsample(TBitmap32& ASrcBitmap, TBitmap32& ADstBitmap, int32_t APpiX, int32_t APpiY) {
  const int32_t ppi = std::min(APpiX, APpiY);
  const double pixels = double(ASrcBitmap.GetWidth()) * ASrcBitmap.GetHeight();
  const double scale = std::min(double(FUpsamplingDPI) / ppi, std::sqrt(kMaxUpsampledPixels / pixels));
  if (FUpsamplingDPI == 0 || (FUpsamplingDPI <= APpiX && FUpsamplingDPI <= APpiY) || scale <= 1) {
    ADstBitmap.Assign(ASrcBitmap);
    return;
  }
  try {
    FUpsamplingScale = scale;
    DoStatus(TranslateFormat(u"Bildneuberechnung auf %d DPI", {static_cast<int32_t>(std::nearbyint(ppi * scale))}));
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
