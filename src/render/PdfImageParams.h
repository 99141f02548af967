/*
 * Carries the settings of one image draw from the renderer to the output device as a plain value
 * object without drawing logic. TPdfRenderer::FillImageParams fills it from the image dictionary
 * and the graphic state. DrawImage or SizeUndecodedImage then corrects the mask type and source
 * size once the mask is known, and DrawBitmap receives the result next to the bitmap. The setters
 * check nothing, so a value that depends on another has to be written again by the caller when
 * that other one changes.
 */
#pragma once
// What a device knows of one drawn image besides its pixels: origin, placement, encoding, mask
// and rendering settings.
#include <cstdint>
#include <vector>

#include "platform/ExportTypes.h"
#include "platform/KV_GraphicTypes.h"
#include "platform/PdfTypes.h"
#include "raster/TransformParams.h"

namespace vl {

class TPdfCustomFunction;

// The renderer derives this from the stream's filters, so it tells how the source data was encoded
// and not how the decoded bitmap is laid out.
enum class TPdfImageFormat : uint8_t {
  pifNotSpecified, pifFlate, pifJPEG, pifTIFF, pifJPEG2000, pifJBIG2, pifIndexed
};

// With rmDelayed the device is handed an empty bitmap, because DrawImage has then skipped the
// decoding; rmNone marks an image that was dealt with before the call.
enum class TImageRenderingMethod : uint8_t { rmNone, rmDelayed, rmIncremental };

class TPdfImageParams {
 public:
  // Copies every value; the transfer functions are shared, not copied.
  void Assign(const TPdfImageParams& AImageParams) { *this = AImageParams; }

  int32_t GetImageObjectID() const { return FImageObjectID; }
  void SetImageObjectID(int32_t Value) { FImageObjectID = Value; }
  int32_t GetImageGenerationID() const { return FImageGenerationID; }
  void SetImageGenerationID(int32_t Value) { FImageGenerationID = Value; }
  // Set together with the two object numbers, and only when the name resolves to an XObject
  // reference; otherwise it stays empty and GetIsInlineImage answers true.
  const UnicodeString& GetImageName() const { return FImageName; }
  void SetImageName(const UnicodeString& Value) { FImageName = Value; }
  // An image without a resource name.
  bool GetIsInlineImage() const { return FImageName.empty(); }
  int32_t GetDpiX() const { return FDpiX; }
  void SetDpiX(int32_t Value) { FDpiX = Value; }
  int32_t GetDpiY() const { return FDpiY; }
  void SetDpiY(int32_t Value) { FDpiY = Value; }
  int32_t GetResolution() const { return FResolution; }
  void SetResolution(int32_t Value) { FResolution = Value; }
  // Left, top, right, bottom on the page.
  const TBounds& GetBounds() const { return FBounds; }
  void SetBounds(const TBounds& Value) { FBounds = Value; }
  // Not always the width in the image dictionary: an image of 100 pixels with a mask composed at
  // 251 reports 251.
  int32_t GetSourceWidth() const { return FSourceWidth; }
  void SetSourceWidth(int32_t Value) { FSourceWidth = Value; }
  int32_t GetSourceHeight() const { return FSourceHeight; }
  void SetSourceHeight(int32_t Value) { FSourceHeight = Value; }
  TRect GetImageSourceRect() const { return {0, 0, FSourceWidth, FSourceHeight}; }
  const TPdfTransformParams& GetTransformParams() const { return FTransformParams; }
  // Gives write access to the member itself; DrawImage clears the skew through it after the pixels
  // have been transformed.
  TPdfTransformParams& GetTransformParams() { return FTransformParams; }
  void SetTransformParams(const TPdfTransformParams& Value) { FTransformParams.Assign(Value); }
  TMaskType GetMaskType() const { return FMaskType; }
  void SetMaskType(TMaskType Value) { FMaskType = Value; }
  bool GetInterpolate() const { return FInterpolate; }
  void SetInterpolate(bool Value) { FInterpolate = Value; }
  bool GetIsBackground() const { return FIsBackground; }
  void SetIsBackground(bool Value) { FIsBackground = Value; }
  bool GetIsImageMask() const { return FIsImageMask; }
  void SetIsImageMask(bool Value) { FIsImageMask = Value; }
  const RawByteString& GetXMP() const { return FXMP; }
  void SetXMP(const RawByteString& Value) { FXMP = Value; }
  TImageRenderingMethod GetRenderingMethod() const { return FRenderingMethod; }
  void SetRenderingMethod(TImageRenderingMethod Value) { FRenderingMethod = Value; }
  const TPostscriptColor& GetFillColor() const { return FFillColor; }
  void SetFillColor(const TPostscriptColor& Value) { FFillColor = Value; }
  int32_t GetImageResourceID() const { return FImageResourceID; }
  void SetImageResourceID(int32_t Value) { FImageResourceID = Value; }
  TPdfImageFormat GetImageFormat() const { return FImageFormat; }
  void SetImageFormat(TPdfImageFormat Value) { FImageFormat = Value; }
  TPsRenderingIntent GetRenderingIntent() const { return FRenderingIntent; }
  void SetRenderingIntent(TPsRenderingIntent Value) { FRenderingIntent = Value; }
  const std::vector<TPdfCustomFunction*>& GetTransferFunctions() const { return FTransferFunctions; }
  // Keeps the previous functions when every entry is nothing.
  void SetTransferFunctions(const std::vector<TPdfCustomFunction*>& ATransferFunction);

 private:
  // -1 stands for no object, which is what an inline image keeps.
  int32_t FImageObjectID = -1;
  int32_t FImageGenerationID = -1;
  UnicodeString FImageName;
  int32_t FDpiX = 72;
  int32_t FDpiY = 72;
  int32_t FResolution = 100;
  TBounds FBounds;
  int32_t FSourceWidth = 1;
  int32_t FSourceHeight = 1;
  TPdfTransformParams FTransformParams;
  TMaskType FMaskType = TMaskType::mtNoMask;
  bool FInterpolate = false;
  bool FIsBackground = false;
  bool FIsImageMask = false;
  RawByteString FXMP;
  TImageRenderingMethod FRenderingMethod = TImageRenderingMethod::rmNone;
  TPostscriptColor FFillColor;
  int32_t FImageResourceID = -1;
  TPdfImageFormat FImageFormat = TPdfImageFormat::pifNotSpecified;
  TPsRenderingIntent FRenderingIntent = TPsRenderingIntent::riPerceptual;
  // Plain pointers that this class does not delete; copies of the parameters point to the same
  // functions, so these must outlive each copy.
  std::vector<TPdfCustomFunction*> FTransferFunctions;
};

}  // namespace vl
