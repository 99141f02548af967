// The page drawn without its text into one bitmap, which the device then collects as the page's
// background image, for exporters that do not rebuild a page's drawings.
#include <cmath>
#include <exception>
#include <memory>

#include "CustomOutputDevice.h"
#include "analysis/Graphic.Page.h"
#include "pdf/core/PDF.ContentStreamInterface.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "platform/ErrorCodes.h"
#include "platform/PdfProgress.h"
#include "platform/TranslateFmtStr.h"
#include "raster/RasterLib.h"
#include "render/PDF.BitmapOutputDevice.h"
#include "render/PS.CommandList.h"
#include "render/PS.GraphicState.h"
#include "render/PdfRender.h"

namespace vl {

namespace {

// A larger background would cost gigabytes; both its inputs come from outside.
constexpr double kMaxBackgroundPixels = double(int64_t{1} << 28);

TPdfRect BackgroundRect(const TBounds& B) { return {B.Left, B.Top, B.Right, B.Bottom}; }

// Gives the page its own output format back however the call ends.
class TPageFormatScope {
 public:
  TPageFormatScope(TGraphicPage& APage, TPdfOutputFormat AFormat) : FPage(APage), FSaved(APage.GetOutputFormat()) {
    APage.SetOutputFormat(AFormat);
  }
  ~TPageFormatScope() { FPage.SetOutputFormat(FSaved); }
  TPageFormatScope(const TPageFormatScope&) = delete;
  TPageFormatScope& operator=(const TPageFormatScope&) = delete;

 private:
  TGraphicPage& FPage;
  TPdfOutputFormat FSaved;
};

std::unique_ptr<TBitmap32OutputDeviceBase> CreateBackgroundDevice() {
  const TOutputDeviceClass deviceClass = FindOutputDeviceClass(TPdfOutputFormat::ofBitmap32);
  std::unique_ptr<TPdfOutputDevice> created = deviceClass ? deviceClass() : nullptr;
  if (!dynamic_cast<TBitmap32OutputDeviceBase*>(created.get())) return nullptr;
  return std::unique_ptr<TBitmap32OutputDeviceBase>(static_cast<TBitmap32OutputDeviceBase*>(created.release()));
}

}  // namespace

void TCustomOutputDevice::PaintBackgroundImage(int32_t APageRotation, TBackgroundImageRenderOptions ARenderOptions,
                                               float AScaleFactor) {
  if (!FDocument) return;
  TPdfObjPageAttributes* page = FDocument->GetPages()->GetPageAttributes(FPageIndex);
  TPdfCustomContentStream* content = page ? page->GetPdfContentStream() : nullptr;
  TPSObjectList* commands = content ? content->GetPostScriptList() : nullptr;
  if (!commands || commands->GetCount() == 0) return;
  FProgress->RaiseStatusDetailEvent(u"Hintergrundbild wird gezeichnet..");
  std::unique_ptr<TBitmap32OutputDeviceBase> device = CreateBackgroundDevice();
  if (!device) return;
  const bool crop = !RenderToMediaBox;
  const double width = std::nearbyint(AScaleFactor * page->GetPageWidth(crop));
  const double height = std::nearbyint(AScaleFactor * page->GetPageHeight(crop));
  if (!(width >= 1 && height >= 1)) return;
  if (width * height > kMaxBackgroundPixels) {
    FProgress->RaiseStatusDetailEvent(TranslateFormat(
        u"Fehler beim Zeichnen der Hintergrundseite: %s",
        {Format(u"%d x %d Pixel", {static_cast<int64_t>(width), static_cast<int64_t>(height)})}));
    return;
  }
  TBitmap32 bitmap;
  RenderBackground(*device, bitmap, static_cast<int32_t>(width), static_cast<int32_t>(height), APageRotation,
                   ARenderOptions, AScaleFactor);
  if (bitmap.Empty()) return;
  TBounds pageBox;
  RenderToMediaBox ? page->GetMediaBox(pageBox) : page->GetCropBox(pageBox);
  const int32_t rotation = ((APageRotation % 360) + 360) % 360;
  const double w = pageBox.Right - pageBox.Left, h = pageBox.Bottom - pageBox.Top;
  const bool turned = rotation != 0 && rotation != 180;
  TPdfImageParams params;
  params.GetTransformParams().SetTransformType(TTransformParamsType::ttNoTransform);
  params.GetTransformParams().SetScaleX(bitmap.GetWidth());
  params.GetTransformParams().SetScaleY(bitmap.GetHeight());
  params.SetBounds(turned ? TBounds(0, 0, h, w) : TBounds(0, 0, w, h));
  params.SetSourceWidth(bitmap.GetWidth());
  params.SetSourceHeight(bitmap.GetHeight());
  params.SetIsBackground(true);
  TPSGraphicState state(pageBox, APageRotation, 1, 1);
  DrawBitmap(state, bitmap, params);
}

void TCustomOutputDevice::RenderBackground(TBitmap32OutputDeviceBase& ADevice, TBitmap32& ABitmap, int32_t AWidth,
                                           int32_t AHeight, int32_t APageRotation,
                                           TBackgroundImageRenderOptions ARenderOptions, float AScaleFactor) {
  TPdfObjPageAttributes* page = FDocument->GetPages()->GetPageAttributes(FPageIndex);
  TPSObjectList* commands = page->GetPdfContentStream()->GetPostScriptList();
  TPageFormatScope format(*FPage, TPdfOutputFormat::ofBitmap32);
  ABitmap.SetSize(AWidth, AHeight);
  ABitmap.Clear(0xFFFFFFFFu);
  ADevice.SetColorRenderer(FColorRenderer);
  ADevice.SetDocument(FDocument);
  ADevice.SetPageIndex(FPageIndex);
  ADevice.SetProgress(FProgress);
  ADevice.SetRenderText(true);
  ADevice.FDisableNormalText = true;
  ADevice.RenderPageImages = ARenderOptions.Contains(TBackgroundImageRenderOption::brImages);
  ADevice.RenderShadings = TPdfShadingRenderType::srtImage;
  ADevice.RenderPatterns = TPdfPatternRenderType::prtImage;
  ADevice.RenderToMediaBox = RenderToMediaBox;
  ADevice.SetBitmap32(&ABitmap);
  ADevice.Initialize();
  TBounds media, cropBox;
  page->GetMediaBox(media);
  page->GetCropBox(cropBox);
  TPdfRenderer renderer(&ADevice, FDocument->GetPdfObjectManager(), FDocument->GetPdfFontManager());
  renderer.SetOutputDev(&ADevice);
  renderer.SetScaleX(AScaleFactor);
  renderer.SetScaleY(AScaleFactor);
  renderer.SetProgress(FProgress);
  try {
    page->InitResources();
    renderer.SetResources(page->GetResources());
    renderer.SetPdfResourceManager(FDocument->GetPdfResourceManager());
    renderer.PaintContent(commands, BackgroundRect(media), BackgroundRect(RenderToMediaBox ? media : cropBox),
                          APageRotation, page->Lookup(u"Group"));
  } catch (const std::exception& error) {
    FProgress->RaiseStatusDetailEvent(
        TranslateFormat(u"Fehler beim Zeichnen der Hintergrundseite: %s", {LocaliseExceptionMsg(&error)}));
  }
  renderer.EndPage();
}

}  // namespace vl
