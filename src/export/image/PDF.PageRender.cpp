/*
 * Paints a PDF page, an annotation appearance or a page's stored thumbnail into a TBitmap32. Page
 * and appearance drawing share one path: a bitmap device is prepared from the document, a renderer
 * is built on that device, and the renderer plays the content with a matrix or scale worked out
 * here. The thumbnail path decodes an image stream straight into the bitmap instead. Two
 * initialisers at namespace scope register these functions with the export pipeline, which then
 * reaches them through a callback and a page source object. Appearance drawing holds one
 * process-wide lock, while page drawing takes no lock here.
 */
#include "export/image/PDF.PageRender.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "export/image/PDF.Bitmap32OutputDevice.h"
#include "export/pipeline/AnnotationAppearance.h"
#include "export/pipeline/PageImageSource.h"
#include "pdf/colour/PsColorRender.h"
#include "pdf/core/PDF.ContentStreamInterface.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.ResourceManager.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_SysUtils.h"
#include "platform/TransformUtils.h"
#include "raster/RasterLib_Resamplers.h"
#include "render/PDF.ImageRenderer.h"
#include "render/PS.GraphicState.h"
#include "render/PdfRender.h"

namespace vl {

namespace {

// The mutex is a function-local static, so it is built on first use and exists even for a caller
// running during static initialisation. It is not recursive: code that runs while an appearance is
// being drawn must not start another one on the same thread.
std::mutex& AnnotationRenderLock() {
  static std::mutex lock;
  return lock;
}

// Gives null when the document's colour renderer is absent or of another type.
TColorRenderer* ColorRendererOf(TPdfDocument& ADocument) {
  return dynamic_cast<TColorRenderer*>(ADocument.GetColorRenderer());
}

TPdfRect RectOf(const TBounds& B) { return {B.Left, B.Top, B.Right, B.Bottom}; }

void PrepareDevice(TBitmap32OutputDevice& ADevice, TPdfDocument& ADocument) {
  ADevice.SetColorRenderer(ColorRendererOf(ADocument));
  ADevice.SetDocument(&ADocument);
  if (ADocument.GetProgress()) ADevice.SetProgress(ADocument.GetProgress());
}

void PrepareRenderer(TPdfRenderer& ARenderer, TPdfDocument& ADocument) {
  ARenderer.SetPdfResourceManager(ADocument.GetPdfResourceManager());
  if (ADocument.GetProgress()) ARenderer.SetProgress(ADocument.GetProgress());
}

}  // namespace

// Picks the bitmap to paint on, sets up device and renderer, plays the content and, if needed,
// stretches the result onto ABitmap. Every size check comes before the bitmap is touched, so a
// raised error or an early return leaves it as it was.
void TPdfPageRender::Render(int32_t APageIndex, TBitmap32& ABitmap, bool ATransparentBackground,
                            int32_t AResolutionDPI) {
  if (!FDocument || APageIndex < 0 || APageIndex >= FDocument->GetPageCount())
    throw Exception(Format(u"Invalid page index: %d", {APageIndex}));
  TPdfObjPageAttributes& page = *FDocument->GetPages()->GetPageAttributes(APageIndex);
  // PDF units are 1/72 inch: at 144 dpi the scale is 2, and a page of 612 x 792 units becomes 1224
  // x 1584 pixels.
  const double scale = AResolutionDPI / 72.0;
  const double W = page.GetPageWidth(FLimitToCropBox) * scale, H = page.GetPageHeight(FLimitToCropBox) * scale;
  // Written as a negated test so that a NaN size is turned away along with a zero one.
  if (!(std::fabs(W) > 0 && std::fabs(H) > 0)) return;
  const double w = std::nearbyint(std::fabs(W)), h = std::nearbyint(std::fabs(H));
  // The product is formed in double, where it cannot overflow as a 32-bit integer would. The
  // separate side limits are still needed: a side that rounds to 0 makes the product 0, which
  // would let any length of the other side through to the cast below.
  if (!(w * h <= double(TBitmap32OutputDevice::MaxBitmapPixels)) || w > INT32_MAX || h > INT32_MAX)
    throw Exception(Format(u"Invalid page size: %s x %s", {FloatToStr(w), FloatToStr(h)}));
  const int32_t width = static_cast<int32_t>(w), height = static_cast<int32_t>(h);
  // A side of less than half a pixel has rounded to 0 by now, and there is nothing to paint.
  if (width == 0 || height == 0) return;
  TBitmap32 scratch;
  // An empty bitmap would take a copy of the scratch bitmap: it is drawn into directly instead.
  if (ABitmap.Empty()) ABitmap.SetSize(width, height);
  // Holds for a bitmap just sized above as well as for one that arrived with the page's size. Only
  // a bitmap of some other size goes through the scratch copy.
  const bool direct = ABitmap.GetWidth() == width && ABitmap.GetHeight() == height;
  TBitmap32& target = direct ? ABitmap : scratch;
  if (!direct) scratch.SetSize(width, height);
  target.Clear(0);
  TBitmap32OutputDevice device;
  // Set before any painting; an opaque page keeps the backdrop the device starts with.
  if (ATransparentBackground) device.FBackdropColor = 0x1FFFFFFFu;
  device.RenderShadings = FShadingRenderType;
  device.RenderPatterns = FPatternRenderType;
  PrepareDevice(device, *FDocument);
  device.SetPageIndex(APageIndex);
  device.SetBitmap32(&target);
  TPdfRenderer renderer(&device, FDocument->GetPdfObjectManager(), FDocument->GetPdfFontManager());
  PrepareRenderer(renderer, *FDocument);
  TBounds media, crop;
  page.GetMediaBox(media);
  page.GetCropBox(crop);
  renderer.SetScaleX(scale);
  renderer.SetScaleY(scale);
  renderer.SetResources(page.GetResources());
  // The device has its bitmap and the renderer its scale and resources, yet nothing is painted, so
  // a hook can still change how the device will draw.
  if (FOnDeviceReady) FOnDeviceReady(device);
  TPdfCustomContentStream* content = page.GetPdfContentStream();
  // A page without content still goes through the renderer, with a null list. The boxes are passed
  // in page units, since the scale was given to the renderer separately.
  renderer.PaintContent(content ? content->GetPostScriptList() : nullptr, RectOf(media),
                        RectOf(FLimitToCropBox ? crop : media), page.getPageRotate(), page.Lookup(u"Group"));
  renderer.EndPage();
  // Runs before the stretch below: when the page was drawn on the scratch bitmap, ABitmap does not
  // hold the page yet at this point.
  if (FOnPageEnded) FOnPageEnded(device);
  if (direct) return;
  auto resampler = std::make_unique<TKernelResampler>();
  resampler->SetKernel(std::make_unique<TLanczosKernel>());
  // The scratch bitmap takes ownership of the resampler, which in turn owns its kernel.
  scratch.SetResampler(std::move(resampler));
  scratch.SetDrawMode(TDrawMode::dmOpaque);
  ABitmap.Draw(ABitmap.BoundsRect(), scratch.BoundsRect(), &scratch);
}

namespace {

// The appearance stream of the state: /N when the entry is missing, the /AS member of a state dictionary.
TPdfStream* AppearanceStream(TPdfDictionary& AAnnotation, TPdfDictionary& AAP, TPdfAppearanceState AState) {
  const char16_t* key = AState == TPdfAppearanceState::asRollover ? u"R" : AState == TPdfAppearanceState::asDown ? u"D" : u"N";
  TPdfBaseObject* entry = AAP.LookupAndResolve(key);
  // The fallback covers a missing entry only. If /R exists as a state dictionary but holds no
  // stream under the /AS name, the result is null and /N is not tried.
  if (!entry) entry = AAP.LookupAndResolve(u"N");
  if (auto* stream = dynamic_cast<TPdfStream*>(entry)) return stream;
  auto* states = dynamic_cast<TPdfDictionary*>(entry);
  UnicodeString name;
  if (!states || !AAnnotation.LookupName(u"AS", name)) return nullptr;
  return dynamic_cast<TPdfStream*>(states->LookupAndResolve(name));
}

// The placement of a page rotation, as PDF matrix a b c d e f; nothing for other angles.
bool RotationPlacement(int32_t ARotation, double sx, double sy, double dw, double dh, TCTM& AMatrix) {
  // Input is the annotation rectangle moved to the origin with y upwards, output is pixels with y
  // downwards. Without rotation, y becomes dh - sy * y: with dh 100 and sy 2, the bottom edge at 0
  // lands on row 100 and a top edge at 50 on row 0.
  switch (ARotation) {
    case 0:
    case 360: AMatrix = {sx, 0, 0, -sy, 0, dh}; return true;
    case 90: AMatrix = {0, -sy, -sx, 0, dw, dh}; return true;
    case 180: AMatrix = {-sx, 0, 0, sy, dw, 0}; return true;
    case 270: AMatrix = {0, sy, sx, 0, 0, 0}; return true;
    default: AMatrix = {0, 0, 0, 0, 0, 0}; return false;
  }
}

}  // namespace

// Chains two mappings: the form's box onto the annotation rectangle, then that rectangle onto
// DstRect. The results false before the bitmap is sized leave it untouched.
bool TPdfAnnotationRenderer::RenderAppearance(TPdfAppearanceState AState, TPdfDictionary* Annotation,
                                              int32_t PageRotation, const TFloatRect& DstRect, TBitmap32& Bitmap32) {
  // Held until the method returns, so the whole drawing is serialised and not just the set-up.
  const std::lock_guard<std::mutex> guard(AnnotationRenderLock());
  if (!Annotation || !FPdfDocument) return false;
  TPdfDictionary* ap = Annotation->LookupDictionary(u"AP");
  TPdfRect rect;
  if (!ap || !Annotation->LookupRect(u"Rect", rect)) return false;
  rect = NormalizeRect(rect);
  const double rw = rect.Right - rect.Left, rh = rect.Bottom - rect.Top;
  const double dw = DstRect.Right - DstRect.Left, dh = DstRect.Bottom - DstRect.Top;
  // Both sides are divisors below, so near-zero and NaN sizes are refused first.
  if (!(rw >= 0.001 && rh >= 0.001)) return false;
  const bool upright = PageRotation == 0 || PageRotation == 180 || PageRotation == 360;
  // At a quarter turn the rectangle's height runs along the destination's width. A rectangle of
  // 100 x 50 shown in 100 x 200 pixels at 90 degrees gives sx = 100 / 50 = 2 and sy = 200 / 100 =
  // 2.
  const double sx = upright ? dw / rw : dw / rh, sy = upright ? dh / rh : dh / rw;
  TPdfStream* stream = AppearanceStream(*Annotation, *ap, AState);
  TPdfRect box;
  if (!stream || !stream->GetDictionary()->LookupRect(u"BBox", box)) return false;
  box = NormalizeRect(box);
  TCTM formMatrix;
  // The form's own matrix can turn or mirror the box, hence the second normalisation before its
  // sides are measured.
  if (stream->GetDictionary()->LookupMatrix(u"Matrix", formMatrix)) box = TransformPdfRect(box, formMatrix);
  box = NormalizeRect(box);
  const double tw = box.Right - box.Left, th = box.Bottom - box.Top;
  if (!(tw >= 0.001 && th >= 0.001)) return false;
  // The transformed box goes onto the annotation rectangle: moved to the origin, then scaled.
  const double ax = rw / tw, ay = rh / th;
  // The offset is multiplied by the scale because a matrix applies its translation last. For a box
  // from 10 to 30 and a rectangle 100 wide, ax is 5 and the offset -50, so 10 maps to 0 and 30 to
  // 100.
  const TCTM fit{ax, 0, 0, ay, -box.Left * ax, -box.Top * ay};
  TCTM placement;
  RotationPlacement(PageRotation, sx, sy, dw, dh, placement);
  TBitmap32OutputDevice device;
  device.FBackdropColor = 0x1FFFFFFFu;
  PrepareDevice(device, *FPdfDocument);
  TPdfRenderer renderer(&device, FPdfDocument->GetPdfObjectManager(), FPdfDocument->GetPdfFontManager());
  PrepareRenderer(renderer, *FPdfDocument);
  const bool sized = Bitmap32.Empty();
  if (sized) {
    // Rounded up so that a fractional rectangle fits whole: 10.2 x 5.5 gives 11 x 6 pixels.
    const double w = std::ceil(dw), h = std::ceil(dh);
    if (!(w >= 1 && h >= 1 && w * h <= double(TBitmap32OutputDevice::MaxBitmapPixels))) return false;
    Bitmap32.SetSize(static_cast<int32_t>(w), static_cast<int32_t>(h));
    Bitmap32.Clear(0);
  }
  device.SetBitmap32(&Bitmap32);
  device.Initialize();
  // The placement matrix ends in a rectangle starting at 0, 0; the position inside a caller's
  // bitmap comes from this offset alone.
  if (!sized) device.SetPageOffset(DstRect.Left, DstRect.Top);
  renderer.RenderAnnotationAppearance(stream, MultiplyCTM(fit, placement));
  return true;
}

namespace {

// The other exporters draw annotation appearances through the pipeline with this renderer.
const bool kAppearanceRenderInstalled = [] {
  // The constant exists for its initialiser, which installs the callback while the module's
  // statics are set up. A renderer holds nothing but the document pointer, so one is made for each
  // call.
  SetAnnotationAppearanceRender([](TPdfDocument* ADocument, TPdfDictionary* AAnnotation, int32_t APageRotation,
                                   const TFloatRect& ADestRect, TBitmap32& ABitmap) {
    return TPdfAnnotationRenderer(ADocument).RenderAppearance(TPdfAppearanceState::asNormal, AAnnotation, APageRotation,
                                                              ADestRect, ABitmap);
  });
  return true;
}();

}  // namespace

// Answers false for every kind of failure, including exceptions derived from std::exception. Until
// the size check has passed, ABitmap keeps its content; after that it may be left resized and
// white.
bool GetThumbnail(TPdfDocument* ADocument, int32_t APageIndex, TBitmap32& ABitmap) {
  if (!ADocument || !ADocument->GetIsOpen() || APageIndex < 0 || APageIndex >= ADocument->GetPageCount()) return false;
  try {
    TPdfObjPageAttributes& page = *ADocument->GetPages()->GetPageAttributes(APageIndex);
    auto* thumb = dynamic_cast<TPdfStream*>(Resolved(page.Lookup(u"Thumb")));
    TPdfResourceManager* resources = ADocument->GetPdfResourceManager();
    if (!thumb || !resources) return false;
    TPdfDictionary& dictionary = *thumb->GetDictionary();
    TPdfBaseObject* cs = dictionary.LookupAndResolve(u"ColorSpace");
    TPsCustomColorSpace* space = cs ? resources->AddColorSpaceResource(cs) : nullptr;
    int32_t width = 0, height = 0, bits = 0;
    if (!space || !dictionary.LookupInteger(u"Width", width) || !dictionary.LookupInteger(u"Height", height) ||
        !dictionary.LookupInteger(u"BitsPerComponent", bits))
      return false;
    // Multiplied in 64 bits: 70000 x 70000 is 4.9 billion, beyond the range of int32_t.
    if (width <= 0 || height <= 0 || int64_t{width} * height > TBitmap32OutputDevice::MaxBitmapPixels) return false;
    ABitmap.SetSize(width, height);
    ABitmap.Clear(0xFFFFFFFFu);
    TBitmap32OutputDevice device;
    PrepareDevice(device, *ADocument);
    TPSGraphicState state(TBounds(0, 0, width, height), 0, 1.0, 1.0);
    TPdfImageRenderer decoder(&device, &state, space, false, ColorRendererOf(*ADocument));
    if (ADocument->GetProgress()) decoder.SetProgress(ADocument->GetProgress());
    return decoder.DecodeImage(*thumb, ABitmap, width, height, bits, TMaskType::mtNoMask);
  } catch (const std::exception&) {
    return false;
  }
}

namespace {

// A bitmap much smaller than the page at the resolution, a thumbnail, gets the page drawn at about
// twice its size: drawn at the resolution only to be shrunk, it cost as much as the page's own image.
int32_t ResolutionFor(TPdfPageRender& ARender, int32_t APageIndex, const TBitmap32& ABitmap, int32_t ADpi) {
  // An index out of range passes through unchanged, so that Render is the one to raise the error
  // for it.
  if (ABitmap.Empty() || APageIndex < 0 || APageIndex >= ARender.FDocument->GetPageCount()) return ADpi;
  TPdfObjPageAttributes& page = *ARender.FDocument->GetPages()->GetPageAttributes(APageIndex);
  const double shorter = std::min(std::fabs(page.GetPageWidth(ARender.FLimitToCropBox)),
                                  std::fabs(page.GetPageHeight(ARender.FLimitToCropBox)));
  // The bitmap's longest side is set against the page's shorter one, which is enough for both
  // directions whichever way either of them lies.
  const double longest = std::max(ABitmap.GetWidth(), ABitmap.GetHeight());
  if (!(shorter > 0)) return ADpi;
  // For a bitmap of 155 x 200 and a page of 612 x 792 this is 72 * 2 * 200 / 612 = 47.06, so 48
  // dpi. At a requested 300 dpi the page is drawn at 48; at a requested 36 it stays at 36.
  const double enough = std::ceil(72.0 * 2 * longest / shorter);
  return enough < ADpi ? std::max(1, static_cast<int32_t>(enough)) : ADpi;
}

// What the other exporters ask of pages and appearances, given to them when this module is loaded.
class TPageRenderSource : public TPageImageSource {
 public:
  // Turns the exceptions of Render into a false result for callers that work with flags. Working
  // out the resolution reads the page too, so it stands inside the same try block.
  bool RenderPage(TPdfDocument& ADocument, int32_t APageIndex, TBitmap32& ABitmap, int32_t ADpi) override {
    TPdfPageRender render(&ADocument);
    render.FShadingRenderType = TPdfShadingRenderType::srtImage;
    render.FPatternRenderType = TPdfPatternRenderType::prtImage;
    try {
      render.Render(APageIndex, ABitmap, false, ResolutionFor(render, APageIndex, ABitmap, ADpi));
    } catch (const std::exception&) {
      return false;
    }
    return true;
  }
  bool Thumbnail(TPdfDocument& ADocument, int32_t APageIndex, TBitmap32& ABitmap) override {
    return GetThumbnail(&ADocument, APageIndex, ABitmap);
  }
  bool RenderAppearance(TPdfDocument& ADocument, TPdfAppearanceState AState, TPdfDictionary* AAnnotation,
                        int32_t APageRotation, const TFloatRect& ARect, TBitmap32& ABitmap) override {
    return TPdfAnnotationRenderer(&ADocument).RenderAppearance(AState, AAnnotation, APageRotation, ARect, ABitmap);
  }
};

[[maybe_unused]] const bool kPageRenderSourceSet = [] {
  // Static because the pipeline is handed a bare pointer, which has to outlive this initialiser.
  static TPageRenderSource source;
  SetPageImageSource(&source);
  return true;
}();

}  // namespace

}  // namespace vl
