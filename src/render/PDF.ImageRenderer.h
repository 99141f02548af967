#pragma once
// Decodes an image stream into a 32-bit bitmap through its codec, then merges the masks into the
// alpha, resamples what would not survive drawing and turns it into device orientation.
#include <cstdint>
#include <memory>

#include "platform/ExportTypes.h"

namespace vl {

class IPdfProgress;
class TBitmap32;
class TColorRenderer;
class TPdfImageParams;
class TPdfOutputDevice;
class TPdfStream;
class TPsCustomColorSpace;
class TPSGraphicState;

// Bitmaps are refused beyond this many pixels rather than allocated.
inline constexpr int64_t MaxImagePixels = int64_t{1} << 28;

class TPdfImageRenderer {
 public:
  TPdfImageRenderer(TPdfOutputDevice* ADevice, TPSGraphicState* AGraphicState, TPsCustomColorSpace* AColorSpace,
                    bool AIsInline, TColorRenderer* AColorRender);

  void SetProgress(std::shared_ptr<IPdfProgress> Value) { FProgress = std::move(Value); }
  // True when the bitmap holds the image.
  bool DecodeImage(TPdfStream& AStreamObj, TBitmap32& ABitmap, int32_t AWidth, int32_t AHeight, int32_t ABits,
                   TMaskType AMaskType);
  // AImageMask: the decoded explicit or soft mask, or nothing.
  void TransformImage(TBitmap32& AImage, TBitmap32* AImageMask, TPdfImageParams& AImageParams);

  void DoStencilMasking(TBitmap32& ABitmap);
  void DoExplicitMasking(TBitmap32& AImage, TBitmap32& AMask);
  void DoSoftMasking(TBitmap32& AImage, TBitmap32& ASoftMask);
  void TransformBitmap(TBitmap32& ABitmap, TPdfImageParams& AImageParams);
  // The source's pixels over the whole target, each target pixel from its nearest source pixel.
  static void StretchNearest(TBitmap32& ATarget, TBitmap32& ASource);

 private:
  // Sizes the bitmap, or reports the size it refuses.
  bool SizeBitmap(TBitmap32& ABitmap, int64_t AWidth, int64_t AHeight);
  // False when the device keeps only the images' sizes: their pixels need no work.
  bool PixelsRead() const;

  TPdfOutputDevice* FOutputDevice;
  TPSGraphicState* FGraphicState;
  TPsCustomColorSpace* FColorSpace;
  TColorRenderer* FColorRender;
  std::shared_ptr<IPdfProgress> FProgress;
  bool FIsInline;
};

}  // namespace vl
