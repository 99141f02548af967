// The export job's trace handler: the DXF export traces images, or the image of a scanned page,
// into paths that it draws into the device as a vector group instead of the image.
#include <cmath>

#include "CustomOutputDevice.h"
#include "ImageTraceService.h"
#include "Vellicor.ExportProducer.h"
#include "analysis/Graphic.Page.h"
#include "pdf/colour/PsColorSpace.Device.h"
#include "platform/TranslateFmtStr.h"
#include "raster/RasterLib.h"
#include "render/PS.GraphicState.h"
#include "render/PdfImageParams.h"

namespace vl {

namespace {

// The graphics state as it was, the device's stroke and fill processing as they were, and the
// vector group closed, whatever happens while the paths are drawn.
class TVectorDrawing {
 public:
  // The initialiser list reads the old stroke and fill switches before the body overwrites them;
  // both are needed again in the destructor.
  TVectorDrawing(TCustomOutputDevice& ADevice, TPSGraphicState& AState, bool AFill, const TBounds& ABounds)
      : FDevice(ADevice), FState(AState), FStrokes(ADevice.GetProcessStrokes()), FFills(ADevice.GetProcessFills()) {
    FState.Save();
    ADevice.SetProcessStrokes(true);
    ADevice.SetProcessFills(AFill);
    ADevice.BeginVectorGroup(ABounds);
  }
  // Runs after a break and during an exception too. Both colour spaces are set to null before
  // Restore because they point at an object local to the caller, which dies soon after this one.
  ~TVectorDrawing() {
    FDevice.EndVectorGroup();
    FDevice.SetProcessStrokes(FStrokes);
    FDevice.SetProcessFills(FFills);
    FState.SetFillColorSpace(nullptr);
    FState.SetStrokeColorSpace(nullptr);
    FState.Restore();
  }
  // A copy would run the destructor twice: the group would be closed twice and Restore would be
  // called twice for one Save.
  TVectorDrawing(const TVectorDrawing&) = delete;
  TVectorDrawing& operator=(const TVectorDrawing&) = delete;

 private:
  TCustomOutputDevice& FDevice;
  TPSGraphicState& FState;
  bool FStrokes, FFills;
};

// A scanned page has an image output setting of its own, so the device's current pass decides
// which of the two settings counts.
bool FillsTracedPaths(const TCustomOutputDevice& ADevice) {
  const bool scanned = ADevice.GetPassNo() == TRenderPass::rpScannedPage;
  return (scanned ? ADevice.GetImageOutputScan() : ADevice.GetImageOutput()) == TDxfImageOutput::ioPathsFill;
}

}  // namespace

// The handler keeps a plain pointer to this producer, so the device must not process images after
// the producer is gone. The cast relies on the sender being the device the handler was set on.
void TExportProducer::AttachTraceImageHandler(TCustomOutputDevice& ADevice) {
  ADevice.SetOnProcessImage([this](TObject* Sender, TPSGraphicState& AGraphicState, TBitmap32& AImage,
                                   TPdfImageParams& AImageParams, bool& Handled) {
    ProcessImageTraceEvent(*static_cast<TCustomOutputDevice*>(Sender), AGraphicState, AImage, AImageParams, Handled);
  });
}

void TExportProducer::ImageTracingProgress(uint8_t APercent) { FProgress->RaiseProgressDetailEvent(APercent); }

void TExportProducer::ProcessImageTraceEvent(TCustomOutputDevice& ADevice, TPSGraphicState& AGraphicState,
                                             TBitmap32& AImage, const TPdfImageParams& AImageParams, bool& Handled) {
  // Each early return below leaves this at false, which tells the device that the image was not
  // replaced by paths.
  Handled = false;
  if (FProcessImageFailure) return;
  const TBounds& b = AImageParams.GetBounds();
  const TPdfRect& clip = ADevice.GetPage().GetPageClipRect();
  if (!(b.Left < clip.Right && b.Right > 0 && b.Top < clip.Bottom && b.Bottom > 0)) return;
  const std::shared_ptr<TImageTraceService> tracer = ImageTraceService();
  if (!tracer) return;
  FProgress->RaiseStatusDetailEvent(TranslateText(u"Bildausgabe: Umwandlung in Vektoren..."));
  FProgress->RaiseProgressDetailEvent(0);
  TTracedPaths paths;
  const int32_t width = AImage.GetWidth(), height = AImage.GetHeight();
  if (!tracer->Execute(AImage, FProgress, [this](uint8_t APercent) { ImageTracingProgress(APercent); }, paths)) {
    // Without the tracer the image stays an image.
    FProgress->RaiseStatusDetailEvent(TranslateText(u"Bildausgabe: Umwandlung in Vektoren fehlgeschlagen"));
    FProgress->RaiseStatusDetailEvent(u"");
    FProgress->RaiseProgressDetailEvent(0);
    return;
  }
  // A cancel during tracing shows up here, before anything is drawn into the device.
  if (FProgress->RaiseProgressDetailEvent(0) && !FProgress->GetAborted())
    DrawVectorPathsToDevice(paths, b, width, height, ADevice, AGraphicState);
  FProgress->RaiseStatusDetailEvent(u"");
  FProgress->RaiseProgressDetailEvent(0);
  // A successful trace counts as handled even if it gave no paths; after an abort the image is
  // reported as not handled.
  Handled = !FProgress->GetAborted();
}

void TExportProducer::DrawVectorPathsToDevice(const std::vector<TPdfShapesList>& APaths, const TBounds& ABounds,
                                              int32_t AImageWidth, int32_t AImageHeight, TCustomOutputDevice& ADevice,
                                              TPSGraphicState& AGraphicState) {
  if (APaths.empty() || AImageWidth <= 0 || AImageHeight <= 0) return;
  FProgress->RaiseStatusDetailEvent(TranslateText(u"Bildausgabe: Schreiben von Vektoren..."));
  const bool fill = FOutputFormat == TPdfOutputFormat::ofDXF && FillsTracedPaths(ADevice);
  // Must be declared before the drawing guard: locals are destroyed in reverse order, so the guard
  // takes this colour space out of the graphics state while it still exists.
  TPsColorSpaceDevGray gray;
  TVectorDrawing drawing(ADevice, AGraphicState, fill, ABounds);
  AGraphicState.SetFillColorSpace(&gray);
  AGraphicState.SetFillColorSpaceResourceID(-1);
  AGraphicState.SetFillColor(TPsColor{});
  ADevice.UpdateFillColor(AGraphicState);
  AGraphicState.SetStrokeColorSpace(&gray);
  AGraphicState.SetStrokeColorSpaceResourceID(-1);
  AGraphicState.SetStrokeColor(TPsColor{});
  ADevice.UpdateStrokeColor(AGraphicState);
  // The smaller of the two ratios keeps the proportions and fits the drawing into the bounds: an
  // image of 400 by 100 pixels in bounds of 200 by 100 gives min(0.5, 1) = 0.5.
  const double s = std::min((ABounds.Right - ABounds.Left) / AImageWidth, (ABounds.Bottom - ABounds.Top) / AImageHeight);
  // The negative vertical scale flips the image's y axis: y = 0 lands on the bottom bound and a
  // growing y moves towards the top bound.
  AGraphicState.SetCTM(s, 0, 0, -s, ADevice.GetPage().GetDimRect().Left + ABounds.Left, ABounds.Bottom);
  if (FOutputFormat == TPdfOutputFormat::ofDXF && s != 0) {
    // The matrix scales the line width too, so dividing by the scale keeps the drawn width at 0.72
    // whatever the image's resolution; with s = 0.5 the width set is 1.44.
    AGraphicState.SetLineWidth(0.72 / std::fabs(s));
    ADevice.UpdateLineWidth(AGraphicState);
  }
  const size_t n = APaths.size();
  for (size_t k = 0; k < n; ++k) {
    const auto percent = static_cast<int32_t>(std::clamp(std::nearbyint(100.0 * k / n), 0.0, 100.0));
    // Leaving the loop here keeps the paths already drawn; the guard still closes the group and
    // restores the state.
    if (!FProgress->RaiseProgressDetailEvent(percent)) break;
    for (const TPdfShapesSubPath& sub : APaths[k]) {
      for (size_t i = 0; i < sub.Shapes.size(); ++i) {
        const TPdfShape& shape = sub.Shapes[i];
        // Only the first shape's start point is used. Later shapes continue from the current
        // point, so a subpath has to list its shapes end to end.
        if (i == 0) AGraphicState.MoveTo(shape.StartPoint.X, shape.StartPoint.Y);
        if (shape.LineType == TPdfLineType::ltBezier)
          AGraphicState.CurveTo(shape.StartCtrlPoint.X, shape.StartCtrlPoint.Y, shape.EndCtrlPoint.X,
                                shape.EndCtrlPoint.Y, shape.EndPoint.X, shape.EndPoint.Y);
        else
          AGraphicState.LineTo(shape.EndPoint.X, shape.EndPoint.Y);
      }
      if (sub.IsClosed) AGraphicState.ClosePath();
    }
    // The subpaths of one list are painted together as a single path, not one by one.
    if (fill)
      ADevice.Fill(AGraphicState);
    else
      ADevice.Stroke(AGraphicState);
    // Without this the next list would be added to the path just painted.
    AGraphicState.ClearPath();
  }
}

}  // namespace vl
