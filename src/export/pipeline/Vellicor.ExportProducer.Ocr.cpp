// The export job's image handlers: pages that look scanned are rendered a second time with their
// image recognised, and with OCR switched on every image of a page is recognised.
#include <cmath>
#include <cstdlib>

#include "CustomOutputDevice.h"
#include "ImageOcrService.h"
#include "Vellicor.ExportProducer.h"
#include "analysis/Graphic.Page.h"
#include "graphic/Graphic.MarkedContent.h"
#include "raster/RasterLib.h"
#include "raster/RasterLib_Transforms.h"
#include "render/PdfImageParams.h"

namespace vl {

namespace {

// For formats not listed here, AttachImageHandlers switches OCR off on the device.
bool OcrCapableFormat(TPdfOutputFormat AFormat) {
  switch (AFormat) {
    case TPdfOutputFormat::ofTxt:
    case TPdfOutputFormat::ofRTF:
    case TPdfOutputFormat::ofXLS:
    case TPdfOutputFormat::ofDXF:
    case TPdfOutputFormat::ofPPT:
    case TPdfOutputFormat::ofWord:
    case TPdfOutputFormat::ofExcel:
      return true;
    default:
      return false;
  }
}

bool IsTracing(TDxfImageOutput AOutput) {
  return AOutput == TDxfImageOutput::ioPathsFill || AOutput == TDxfImageOutput::ioPathsOutline;
}

// Narrower than OcrCapableFormat: RTF, for instance, can have its images recognised when OCR is
// on, but its scanned pages get no second rendering.
bool ScannedPageOcrFormat(TPdfOutputFormat AFormat) {
  return AFormat == TPdfOutputFormat::ofTxt || AFormat == TPdfOutputFormat::ofWord;
}

// The image is drawn turned or mirrored against the page, and the device can take rotated text.
bool OcrImageNeedsTurning(const TCustomOutputDevice& ADevice, const TPdfTransformParams& APlacement) {
  if (!ADevice.GetSupportsRotation() || APlacement.GetTransformType() != TTransformParamsType::ttSimpleTransform ||
      APlacement.GetIsSkewed())
    return false;
  // The image rotation that cancels the page's own: a page turned by 90 needs 270. The double
  // remainder keeps the result within 0 to 359 for negative page rotations too. An image at 270.4
  // then still counts as upright, one at 271 does not.
  const int32_t upright = ((360 - ADevice.GetPage().GetRotation()) % 360 + 360) % 360;
  return std::fabs(APlacement.GetRotation() - upright) >= 1 || APlacement.GetFlipX() || APlacement.GetFlipY();
}

// A scale of practically zero gives 1, which avoids a division by zero and leaves that axis
// unscaled.
float OcrInverseScale(double AScale) { return std::fabs(AScale) <= 1e-8 ? 1.0f : static_cast<float>(1.0 / AScale); }

// Images decoded in full for the second rendering; afterwards the device is as before, in the pass
// the page began in, without an image handler.
class TScannedPageRendering {
 public:
  // The old settings are read in the initializers, before the body overwrites them.
  TScannedPageRendering(TCustomOutputDevice& ADevice, TRenderPass APass)
      : FDevice(ADevice),
        FPass(APass),
        FRenderImages(ADevice.GetRenderImages()),
        FDelayed(ADevice.GetDelayedImageRendering()) {
    ADevice.SetRenderImages(true);
    ADevice.SetDelayedImageRendering(false);
  }
  // Runs on every way out of the rendering, exceptions included. The settings are put back before
  // BeginPass, so that the pass starts with those the page began with.
  ~TScannedPageRendering() {
    FDevice.SetOnProcessImage(nullptr);
    FDevice.SetRenderImages(FRenderImages);
    FDevice.SetDelayedImageRendering(FDelayed);
    FDevice.BeginPass(FPass);
  }
  // A copy would restore the device a second time.
  TScannedPageRendering(const TScannedPageRendering&) = delete;
  TScannedPageRendering& operator=(const TScannedPageRendering&) = delete;

 private:
  TCustomOutputDevice& FDevice;
  TRenderPass FPass;
  bool FRenderImages, FDelayed;
};

// A bitmap the recognition may not allocate.
constexpr double kMaxOcrPixels = double(int64_t{1} << 28);

}  // namespace

void TExportProducer::AttachImageHandlers(TCustomOutputDevice& ADevice) {
  // Asked only when OCR is wanted: loading the engine costs a one-page conversion most of its start.
  if (ADevice.GetUseOCR() && (!OcrCapableFormat(FOutputFormat) || !ImageOcrInstalled())) ADevice.SetUseOCR(false);
  // After a failed recognition no further handler is attached for the rest of the job's devices.
  if (FProcessImageFailure) return;
  if (ADevice.GetUseOCR()) {
    AttachOcrImageHandler(ADevice);
    return;
  }
  // With OCR off, a handler left from an earlier call must not see the images of this one.
  ADevice.SetOnProcessImage(nullptr);
  if (FOutputFormat == TPdfOutputFormat::ofDXF) {
    // When images are traced anyway, each one goes to the tracer and there is no need to look for
    // scanned pages.
    if (IsTracing(ADevice.GetImageOutput()))
      AttachTraceImageHandler(ADevice);
    else
      ADevice.SetOnScannedPage([this](TObject* Sender, int32_t APageIndex, bool& Aborted) {
        ScannedPageEvent(*static_cast<TCustomOutputDevice*>(Sender), APageIndex, Aborted);
      });
    return;
  }
  if (ScannedPageOcrFormat(FOutputFormat))
    ADevice.SetOnScannedPage([this](TObject* Sender, int32_t APageIndex, bool& Aborted) {
      ScannedPageEvent(*static_cast<TCustomOutputDevice*>(Sender), APageIndex, Aborted);
    });
}

void TExportProducer::AttachOcrImageHandler(TCustomOutputDevice& ADevice) {
  // The handler holds the producer by pointer, so the producer must outlive the device's use of
  // it.
  ADevice.SetOnProcessImage([this](TObject* Sender, TPSGraphicState&, TBitmap32& AImage,
                                   TPdfImageParams& AImageParams, bool& Handled) {
    ProcessImageOCREvent(*static_cast<TCustomOutputDevice*>(Sender), AImage, AImageParams, Handled);
  });
}

void TExportProducer::ScannedPageEvent(TCustomOutputDevice& ADevice, int32_t APageIndex, bool& Aborted) {
  // Stays false on the early returns, which leave the page to its normal rendering.
  Aborted = false;
  const bool dxf = FOutputFormat == TPdfOutputFormat::ofDXF;
  if ((!ScannedPageOcrFormat(FOutputFormat) && !dxf) || FProcessImageFailure ||
      ADevice.GetPage().GetOutputFormat() != FOutputFormat)
    return;
  if (dxf) {
    // The device's setting is the answer unless the user gives another, which is stored and
    // becomes the suggestion for the next scanned page.
    TDxfImageOutput answer = ADevice.GetImageOutputScan();
    bool cancel = false;
    if (FSettings.PromptVectorizeScans && OnAskVectorizePage)
      OnAskVectorizePage(&ADevice, FCurrentInputFile, APageIndex, answer, cancel);
    if (cancel)
      CancelExport();
    else if (answer != ADevice.GetImageOutputScan())
      ADevice.SetImageOutputScan(answer);
    // Only a tracing answer calls for the second rendering; a cancelled export also stops the page
    // here.
    Aborted = IsTracing(answer) || cancel;
    return;
  }
  // Without the engine a second rendering would recognise nothing: the page is treated as if no
  // handler were attached, and so are the pages after it. The engine is looked for only when the page
  // would be recognised or the user is asked.
  const bool asks = FSettings.PromptOCRScans && OnAskOCRPage;
  if ((asks || ADevice.GetScannedPageOCR()) && !ImageOcrInstalled()) {
    ADevice.SetOnScannedPage(nullptr);
    return;
  }
  bool answer = ADevice.GetScannedPageOCR(), cancel = false;
  if (asks) OnAskOCRPage(&ADevice, FCurrentInputFile, APageIndex, answer, cancel);
  if (cancel)
    CancelExport();
  else
    ADevice.SetScannedPageOCR(answer);
  // Set when the page is to be recognised in a second rendering, or when the user cancelled. The
  // answer was stored above, so it also holds for later scanned pages unless the user is asked
  // again.
  Aborted = answer || cancel;
}

void TExportProducer::ProcessScannedPage(TPdfDocument& ADocument, TPdfRenderer& ARenderer,
                                         TCustomOutputDevice& ADevice, int32_t AIndex, TRenderPass APass) {
  // Must be made before a handler is attached and live until ProcessPage returns, since its
  // destructor removes the handler and restores the device.
  TScannedPageRendering rendering(ADevice, APass);
  if (FOutputFormat == TPdfOutputFormat::ofDXF)
    AttachTraceImageHandler(ADevice);
  else
    AttachOcrImageHandler(ADevice);
  ProcessPage(ADocument, ARenderer, ADevice, AIndex);
}

void TExportProducer::ProcessImageOCREvent(TCustomOutputDevice& ADevice, TBitmap32& AImage,
                                           const TPdfImageParams& AImageParams, bool& Handled) {
  Handled = false;
  if (FProcessImageFailure) return;
  // The shared pointer keeps the engine alive while it works on this image.
  const std::shared_ptr<TImageOcrService> engine = ImageOcrService();
  if (!engine) return;
  TGraphicPage& page = ADevice.GetPage();
  TImageOcrTarget target;
  target.Progress = FProgress;
  target.Language = ADevice.GetOCRLanguage();
  // The target borrows lists and regions of the current page, so it is valid for this call only.
  target.TextList = page.GetGraphicObjects()->FCharList.get();
  target.MarkedContent = page.GetGraphicObjects()->FMarkedContentList->CurrentMarkedContent();
  target.GroupRegion = ADevice.GetCurrGroupRegion();
  target.SideRotation = page.GetRotation();
  // Recognised text draws its z-order numbers from the device, which places it among the page's
  // other content.
  target.OnGetZOrder = [&ADevice](TObject* Sender, int32_t& Value) { ADevice.GetNextZOrderOCR(Sender, Value); };
  if (OcrImageNeedsTurning(ADevice, AImageParams.GetTransformParams()))
    Handled = TransformAndExecuteOCR(*engine, target, AImage, AImageParams);
  else
    Handled = engine->Execute(target, AImage, AImageParams.GetBounds(), FProcessImageFailure);
  // A failure ends recognition on this device: both handlers go, and the flag turns away later
  // calls. An image merely left unhandled keeps them.
  if (!Handled && FProcessImageFailure) {
    ADevice.SetOnProcessImage(nullptr);
    ADevice.SetOnScannedPage(nullptr);
  }
}

bool TExportProducer::TransformAndExecuteOCR(TImageOcrService& AEngine, const TImageOcrTarget& ATarget,
                                             TBitmap32& AImage, const TPdfImageParams& AImageParams) {
  const TPdfTransformParams& placement = AImageParams.GetTransformParams();
  const TCTM& m = placement.GetMatrix();
  // Divides the placement's scaling out of its matrix, so that the bitmap is turned or mirrored
  // but keeps its pixel resolution: a scale of 2 is met by a factor of 0.5.
  TFloatMatrix scale = IdentityMatrix;
  scale[0][0] = OcrInverseScale(placement.GetScaleX());
  scale[1][1] = OcrInverseScale(placement.GetScaleY());
  // The off-diagonal terms change sign because bitmap rows run downwards while the PDF y axis runs
  // upwards. A matrix of 0 1 -1 0 gives the rows 0 -1 and 1 0.
  const TFloatMatrix orientation{{{static_cast<float>(m[0]), static_cast<float>(-m[1]), 0},
                                  {static_cast<float>(-m[2]), static_cast<float>(m[3]), 0},
                                  {0, 0, 1}}};
  TAffineTransformation transformation;
  transformation.Matrix = Mult(orientation, scale);
  const TFloatRect source{0, 0, static_cast<float>(AImage.GetWidth() - 1), static_cast<float>(AImage.GetHeight() - 1)};
  transformation.SetSrcRect(source);
  transformation.Rotate(0, 0, static_cast<float>(ATarget.SideRotation));
  const TFloatRect bounds = transformation.GetTransformedBounds(source);
  // Turning can move the image to negative coordinates; a left edge at -49 is shifted by 49, so
  // that the result starts at 0, 0.
  transformation.Translate(-bounds.Left, -bounds.Top);
  const double width = std::trunc(bounds.Right - bounds.Left), height = std::trunc(bounds.Bottom - bounds.Top);
  // The negated test also refuses sizes that are not a number. The product is taken in double,
  // where it cannot overflow: 20000 by 20000 is 400 million pixels, above the limit of 268435456,
  // and the image stays unhandled without counting as a failure.
  if (!(width >= 1 && height >= 1) || width * height > kMaxOcrPixels) return false;
  TBitmap32 upright;
  upright.SetSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
  Transform(upright, AImage, transformation);
  // The bounds are still those of the image on the page, as in the direct call; only the bitmap
  // has been turned.
  return AEngine.Execute(ATarget, upright, AImageParams.GetBounds(), FProcessImageFailure);
}

}  // namespace vl
