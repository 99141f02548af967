/*
 * Exports pages as raster images by passing drawing calls on to an inner bitmap device, whose
 * bitmap is the page. Beginning a page sizes that bitmap, the forwarded calls fill it, and
 * selected annotations are composited over it when the page ends. After that there are two routes:
 * each page is written to its own image file, or, for a multi-page TIFF, it is parked in a
 * temporary bitmap file and all parked pages are joined in the final save. An oversized page gets
 * an empty bitmap and a flag, and the failure is reported when that page is saved to its own file.
 */
#include "PDF.ThumbOutputDevice.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "ImageExportSettings.h"
#include "PDF.Bitmap32OutputDevice.h"
#include "PDF.BlendFunctions.h"
#include "PDF.PageRender.h"
#include "TiffWrapper.h"
#include "analysis/Graphic.Page.h"
#include "pdf/colour/PsColorRender.h"
#include "pdf/core/PDF.Annotations.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "platform/KV_Classes.h"
#include "platform/PdfProgress.h"
#include "platform/TranslateFmtStr.h"
#include "render/PDF.OutputDeviceRegistration.h"

namespace vl {

namespace {

constexpr TColor32 kTransparentBackdrop = 0x1FFFFFFFu;

// The error_code overload does not throw on a file system error; such a file simply counts as
// absent.
bool FileExists(const UnicodeString& AName) {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::path(StringToUTF8(AName)), ignored);
}

}  // namespace

void RegisterThumbOutputDevice() {
  RegisterOutputDeviceOnce<TThumbOutputDevice>(TPdfOutputFormat::ofThumb);
}

// The inner device is created here and kept for the object's whole life, so the forwarding methods
// use it without a null test.
TThumbOutputDevice::TThumbOutputDevice() : FBitmapDevice(std::make_unique<TBitmap32OutputDevice>()) {
  FOutputFormat = TPdfOutputFormat::ofThumb;
  FRenderImages = true;
  FSupportsSoftmask = true;
  FSupportsIncrementalImageRendering = true;
  FFillObjectLists = false;
  GetTempFileManager().CreateSubpath(u"Thumb");
}

// DoEndDocument does the same; repeating it here covers a device destroyed before its document was
// ended.
TThumbOutputDevice::~TThumbOutputDevice() { FBitmapDevice->ResetFont(); }

TBitmap32* TThumbOutputDevice::GetBitmap32() const { return FBitmapDevice->GetBitmap32(); }

void TThumbOutputDevice::SetImageFormat(TImageFormat Value) {
  // Refused before the assignment, so the format set earlier stays in force.
  if (Value == TImageFormat::ifEMF) throw Exception(u"Metafile not supported with TThumbExOutputDevice");
  FImageFormat = Value;
}

UnicodeString TThumbOutputDevice::GetOutputFileExtension() { return ImageFileExtension(FImageFormat, FCompress); }

// The same condition decides in EndPage whether a page is parked, so the two places cannot
// disagree on the route as long as the settings stay put during a document.
bool TThumbOutputDevice::SavePerPage() { return !MultiPageTiff(); }

double TThumbOutputDevice::DoGetPageScaleFactor(double, double) { return FScaleFactor; }

void TThumbOutputDevice::DoUpdateRenderOptions() {
  RenderType3Options = {TRenderType3Option::roRenderAsGlyph};
  FProcessText = FExportTexts;
  FdpiX = FdpiY = FDensity;
  // Comes last so that the inner device is given the options as they stand after the lines above.
  FBitmapDevice->Assign(*this);
}

// The list of parked pages and the temporary files are emptied together, otherwise a new document
// could pick up pages of the previous one.
void TThumbOutputDevice::DoBeginDocument() {
  GetTempFileManager().Clear();
  FPageBitmaps.clear();
  if (FColorRenderer) FColorRenderer->SetGrayScale(FGrayScale);
}

void TThumbOutputDevice::DoEndDocument() { FBitmapDevice->ResetFont(); }

void TThumbOutputDevice::BeginPage(TPSGraphicState& AGraphicState, const TBounds& APageBounds, int32_t Rotate,
                                   double AScaleX, double AScaleY) {
  TCustomOutputDevice::BeginPage(AGraphicState, APageBounds, Rotate, AScaleX, AScaleY);
  // Colour renderer and clip rectangle are handed over before the inner device begins its page, so
  // it does not start with those of the page before.
  FBitmapDevice->SetColorRenderer(FColorRenderer);
  FBitmapDevice->SetPageClipRect(FPageClipRect);
  FBitmapDevice->BeginPage(AGraphicState, APageBounds, Rotate, AScaleX, AScaleY);
}

// Gives the page its bitmap, with sides rounded to whole pixels.
void TThumbOutputDevice::DoBeginPage(int32_t) {
  FBitmapDevice->FBackdropColor = FTransparentBackground ? kTransparentBackdrop : 0xFFFFFFFFu;
  const TPdfRect& rect = FPage->GetDimRect();
  const double width = std::nearbyint(rect.Right - rect.Left), height = std::nearbyint(rect.Bottom - rect.Top);
  TBitmap32& bitmap = *FBitmapDevice->GetBitmap32();
  // Beyond the bitmap device's bound the page is not drawn and is reported at its save.
  FPageTooLarge = !(width >= 0 && height >= 0 && width * height <= double(TBitmap32OutputDevice::MaxBitmapPixels));
  // The sizes are converted to integers only when the check above has passed; a page beyond the
  // bound gets a bitmap of 0 x 0, which the later steps have to expect.
  bitmap.SetSize(FPageTooLarge ? 0 : static_cast<int32_t>(width), FPageTooLarge ? 0 : static_cast<int32_t>(height));
  // Follows SetSize, so the device is initialised on the bitmap in its new dimensions.
  FBitmapDevice->Initialize();
  bitmap.Clear(0x00FFFFFFu);
}

// For a multi-page TIFF the finished page goes to disk, because the TIFF writer wants the number
// of pages before the first one and the single page bitmap is reused for the next page.
void TThumbOutputDevice::EndPage(int32_t AImageCount) {
  TCustomOutputDevice::EndPage(AImageCount);
  FBitmapDevice->EndPage(AImageCount);
  if (!MultiPageTiff()) return;
  const UnicodeString name = GetTempFileManager().CreateTempFile(u".bmp");
  // Without a temporary file the page is not entered in the list, so it takes no place in the page
  // count of the TIFF.
  if (name.empty()) return;
  GetBitmap32()->SaveToFile(name, true);
  FPageBitmaps.push_back(name);
}

void TThumbOutputDevice::DoEndPage(int32_t) {
  // A page beyond the bound has no pixels to composite onto.
  if (FExportAnnotations && !FPageTooLarge) WriteAnnotations();
}

// Forwarded drawing: the base first, then the bitmap device.
void TThumbOutputDevice::SaveState(TPSGraphicState& S) {
  // Both devices receive the same graphic state object. Saves and restores must reach both, in the
  // same order, or their nesting would drift apart.
  TCustomOutputDevice::SaveState(S);
  FBitmapDevice->SaveState(S);
}
void TThumbOutputDevice::RestoreState(TPSGraphicState& S) {
  TCustomOutputDevice::RestoreState(S);
  FBitmapDevice->RestoreState(S);
}
void TThumbOutputDevice::UpdateCTM(TPSGraphicState& S, double m11, double m12, double m21, double m22, double m31,
                                   double m32) {
  TCustomOutputDevice::UpdateCTM(S, m11, m12, m21, m22, m31, m32);
  FBitmapDevice->UpdateCTM(S, m11, m12, m21, m22, m31, m32);
}
void TThumbOutputDevice::UpdateFillColor(TPSGraphicState& S) {
  TCustomOutputDevice::UpdateFillColor(S);
  FBitmapDevice->UpdateFillColor(S);
}
void TThumbOutputDevice::UpdateStrokeColor(TPSGraphicState& S) {
  TCustomOutputDevice::UpdateStrokeColor(S);
  FBitmapDevice->UpdateStrokeColor(S);
}
// Opacity, like the soft mask and the start of text further down, goes to the inner device alone;
// the base is not called.
void TThumbOutputDevice::UpdateStrokeOpacity(TPSGraphicState& S) { FBitmapDevice->UpdateStrokeOpacity(S); }
void TThumbOutputDevice::UpdateFillOpacity(TPSGraphicState& S) { FBitmapDevice->UpdateFillOpacity(S); }
void TThumbOutputDevice::UpdateBlendMode(TPSGraphicState& S) {
  TCustomOutputDevice::UpdateBlendMode(S);
  FBitmapDevice->UpdateBlendMode(S);
}
void TThumbOutputDevice::UpdateSoftmask(TPSGraphicState& S) { FBitmapDevice->UpdateSoftmask(S); }
void TThumbOutputDevice::BeginText(TPSGraphicState& S) { FBitmapDevice->BeginText(S); }
void TThumbOutputDevice::EndText(TPSGraphicState& S) {
  TCustomOutputDevice::EndText(S);
  FBitmapDevice->EndText(S);
}
void TThumbOutputDevice::UpdateFont(TPSGraphicState& S) {
  TCustomOutputDevice::UpdateFont(S);
  FBitmapDevice->UpdateFont(S);
}
void TThumbOutputDevice::UpdateTextMat(TPSGraphicState& S) {
  TCustomOutputDevice::UpdateTextMat(S);
  FBitmapDevice->UpdateTextMat(S);
}
void TThumbOutputDevice::UpdateHorizScaling(TPSGraphicState& S) {
  TCustomOutputDevice::UpdateHorizScaling(S);
  FBitmapDevice->UpdateHorizScaling(S);
}
void TThumbOutputDevice::Stroke(TPSGraphicState& S) {
  TCustomOutputDevice::Stroke(S);
  FBitmapDevice->Stroke(S);
}
void TThumbOutputDevice::Fill(TPSGraphicState& S) {
  TCustomOutputDevice::Fill(S);
  FBitmapDevice->Fill(S);
}
void TThumbOutputDevice::EoFill(TPSGraphicState& S) {
  TCustomOutputDevice::EoFill(S);
  FBitmapDevice->EoFill(S);
}
void TThumbOutputDevice::FillStroke(TPSGraphicState& S) {
  TCustomOutputDevice::FillStroke(S);
  FBitmapDevice->FillStroke(S);
}
void TThumbOutputDevice::EoFillStroke(TPSGraphicState& S) {
  TCustomOutputDevice::EoFillStroke(S);
  FBitmapDevice->EoFillStroke(S);
}
void TThumbOutputDevice::Clip(TPSGraphicState& S) {
  TCustomOutputDevice::Clip(S);
  FBitmapDevice->Clip(S);
}
void TThumbOutputDevice::EoClip(TPSGraphicState& S) {
  TCustomOutputDevice::EoClip(S);
  FBitmapDevice->EoClip(S);
}
void TThumbOutputDevice::BeginTransparencyGroup(TPSGraphicState& S, const TBounds& ABounds, TPdfDictionary* AGroupDict,
                                                int32_t AExtGraphicStateID, bool IsPageGroup) {
  // Group begin and end are each forwarded with unchanged arguments. A begin passed on without its
  // end would leave the inner device drawing into the group.
  TCustomOutputDevice::BeginTransparencyGroup(S, ABounds, AGroupDict, AExtGraphicStateID, IsPageGroup);
  FBitmapDevice->BeginTransparencyGroup(S, ABounds, AGroupDict, AExtGraphicStateID, IsPageGroup);
}
void TThumbOutputDevice::EndTransparencyGroup(TPSGraphicState& S) {
  TCustomOutputDevice::EndTransparencyGroup(S);
  FBitmapDevice->EndTransparencyGroup(S);
}
void TThumbOutputDevice::BeginSoftmaskGroup(TPSGraphicState& S, const TBounds& ABounds, bool Alpha,
                                            int32_t TransferFunctionResourceID, const TPostscriptColor& ABackdropColor,
                                            int32_t AResourceId) {
  TCustomOutputDevice::BeginSoftmaskGroup(S, ABounds, Alpha, TransferFunctionResourceID, ABackdropColor, AResourceId);
  FBitmapDevice->BeginSoftmaskGroup(S, ABounds, Alpha, TransferFunctionResourceID, ABackdropColor, AResourceId);
}
void TThumbOutputDevice::EndSoftmaskGroup(TPSGraphicState& S) {
  TCustomOutputDevice::EndSoftmaskGroup(S);
  FBitmapDevice->EndSoftmaskGroup(S);
}
void TThumbOutputDevice::DrawChar(TPSGraphicState& S, double X, double Y, int32_t CharCode, int32_t NumCharcodeBytes,
                                  int32_t Unicode, int32_t CharWidth) {
  // Glyphs and images are painted by the inner device only.
  FBitmapDevice->DrawChar(S, X, Y, CharCode, NumCharcodeBytes, Unicode, CharWidth);
}
void TThumbOutputDevice::DrawChars(TPSGraphicState& S, std::span<const TShownGlyph> AGlyphs) {
  FBitmapDevice->DrawChars(S, AGlyphs);
}
void TThumbOutputDevice::DrawBitmap(TPSGraphicState& S, TBitmap32& Image, const TPdfImageParams& ImageParams) {
  FBitmapDevice->DrawBitmap(S, Image, ImageParams);
}
// Marked content begins and ends are sent to the inner device alone, so only that device can tell
// whether the current content is switched off. That is why the questions go there too.
bool TThumbOutputDevice::IsSuppressedContent() { return FBitmapDevice->IsSuppressedContent(); }
bool TThumbOutputDevice::IncludeMarkedContent() { return FBitmapDevice->IncludeMarkedContent(); }
void TThumbOutputDevice::BeginMarkedContentSequence(TPSGraphicState& S, const RawByteString& ATagName) {
  FBitmapDevice->BeginMarkedContentSequence(S, ATagName);
}
void TThumbOutputDevice::BeginMarkedContentSequenceProps(TPSGraphicState& S, const RawByteString& ATagName,
                                                         TPdfBaseObject* AProperties, bool AContentDisabled) {
  FBitmapDevice->BeginMarkedContentSequenceProps(S, ATagName, AProperties, AContentDisabled);
}
void TThumbOutputDevice::EndMarkedContentSequence(TPSGraphicState& S) { FBitmapDevice->EndMarkedContentSequence(S); }

// Maps the annotation's /Rect from page units to pixels of the page bitmap, with y downwards. A
// missing /Rect gives an empty rectangle, which WriteAnnotation then drops for being smaller than
// one pixel.
TFloatRect TThumbOutputDevice::ComputeAnnotBounds(TPdfDictionary& AAnnotation) {
  TPdfRect r;
  if (!AAnnotation.LookupRect(u"Rect", r)) return {};
  // The corners in /Rect may come in either order, so they are sorted before use.
  const double left = std::min(r.Left, r.Right), right = std::max(r.Left, r.Right);
  const double bottom = std::min(r.Top, r.Bottom), top = std::max(r.Top, r.Bottom);
  TPdfObjPageAttributes& page = *FDocument->GetPages()->GetPageAttributes(FPageIndex);
  const bool crop = !RenderToMediaBox;
  // Pixels per page unit: 144 dpi with a scale factor of 1 gives 2. The mapping below reads W and
  // H as the size of the page as displayed, after its rotation.
  const double s = FdpiX / 72 * FScaleFactor, W = page.GetPageWidth(crop), H = page.GetPageHeight(crop);
  double x0 = 0, y0 = 0;
  if (crop) {
    TBounds box;
    page.GetCropBox(box);
    x0 = box.Left, y0 = box.Top;
  }
  // The remainder of a negative number is negative in C++, hence the added 360: -90 becomes 270,
  // and 450 becomes 90.
  const int32_t rotation = ((page.getPageRotate() % 360) + 360) % 360;
  // With s = 2, a displayed height of 792 and the origin at 0, 0, the point 100, 700 lands on 200,
  // 184 on an unrotated page. At 90 degrees the axes change places and it lands on 1400, 200.
  auto map = [&](double x, double y) -> TPdfPoint {
    switch (rotation) {
      case 90: return {s * (y - y0), s * (x - x0)};
      case 180: return {s * (W - (x - x0)), s * (y - y0)};
      case 270: return {s * (W - (y - y0)), s * (H - (x - x0))};
      default: return {s * (x - x0), s * (H - (y - y0))};
    }
  };
  // Rotation changes which corner ends up at the top left, so all four are mapped and the extremes
  // taken.
  const TPdfPoint corners[4] = {map(left, bottom), map(right, bottom), map(left, top), map(right, top)};
  TFloatRect result{float(corners[0].X), float(corners[0].Y), float(corners[0].X), float(corners[0].Y)};
  for (const TPdfPoint& p : corners) {
    result.Left = std::min(result.Left, float(p.X)), result.Right = std::max(result.Right, float(p.X));
    result.Top = std::min(result.Top, float(p.Y)), result.Bottom = std::max(result.Bottom, float(p.Y));
  }
  return result;
}

// Decides by flags, type and available appearance whether an annotation is drawn at all.
bool TThumbOutputDevice::AnnotationSelected(TPdfDictionary& AAnnotation) const {
  UnicodeString subtype;
  if (!AAnnotation.LookupName(u"Subtype", subtype)) return false;
  int32_t flags = 0;
  // In the PDF annotation flags these bits mean invisible, hidden and not viewed. A missing /F
  // leaves flags at 0 and the annotation passes.
  if (AAnnotation.LookupInteger(u"F", flags) && (flags & (1 | 2 | 32))) return false;
  const auto type = static_cast<int32_t>(GetAnnotationType(subtype));
  // Type 13 also lies within 3 to 15, so it is exported when either the stamp or the markup option
  // is on.
  const bool selected = (type == 13 && FExportedAnnotations.Contains(TExportedAnnotationType::toStamp)) ||
                        (type >= 3 && type <= 15 && FExportedAnnotations.Contains(TExportedAnnotationType::toMarkup)) ||
                        (type == 20 && FExportedAnnotations.Contains(TExportedAnnotationType::toWidgets));
  TPdfDictionary* ap = nullptr;
  // WriteAnnotation asks for the normal appearance, so an annotation without /N is left out here,
  // before a bitmap is built for it.
  return selected && AAnnotation.LookupDictionary(u"AP", ap) && ap && ap->LookupAndResolve(u"N");
}

void TThumbOutputDevice::WriteAnnotations() {
  IAnnotations* annotations = FDocument->GetPages()->GetPageAttributes(FPageIndex)->GetAnnotations();
  if (!annotations) return;
  // Drawn in list order, so a later annotation covers an earlier one where they overlap.
  for (int32_t i = 0; i < annotations->GetCount(); ++i)
    if (TPdfDictionary* annotation = annotations->GetAnnotationDict(i)) WriteAnnotation(*annotation);
}

// Works on a copy of the page area under the annotation: the appearance is rendered over that
// copy, and the result is composited back. When rendering reports false, the page is left as it
// was.
void TThumbOutputDevice::WriteAnnotation(TPdfDictionary& AAnnotation) {
  if (!AnnotationSelected(AAnnotation)) return;
  const TFloatRect r = ComputeAnnotBounds(AAnnotation);
  // Widened to whole pixels: 10.3 to 20.6 becomes 10 to 21, a bitmap 11 pixels wide. The fractions
  // are not lost, they return in the target rectangle as 0.3 to 10.6.
  const double left = std::floor(r.Left), top = std::floor(r.Top), right = std::ceil(r.Right), bottom = std::ceil(r.Bottom);
  if (!(right - left >= 1 && bottom - top >= 1 &&
        (right - left) * (bottom - top) <= double(TBitmap32OutputDevice::MaxBitmapPixels)))
    return;
  TBitmap32& page = *GetBitmap32();
  TBitmap32 bitmap;
  bitmap.SetSize(static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top));
  // Parts of the annotation beyond the page edge receive no page pixels in the loop below and keep
  // this fill.
  bitmap.Clear(0);
  const auto l = static_cast<int32_t>(left), t = static_cast<int32_t>(top);
  // Limited to the overlap with the page. With l = -3 the copy starts at page column 0, which is
  // column 3 of the annotation bitmap.
  for (int32_t y = std::max(t, 0); y < std::min(t + bitmap.GetHeight(), page.GetHeight()); ++y)
    for (int32_t x = std::max(l, 0); x < std::min(l + bitmap.GetWidth(), page.GetWidth()); ++x)
      bitmap.SetPixel(x - l, y - t, page.GetPixel(x, y));
  TPdfAnnotationRenderer renderer(FDocument);
  // The bitmap is not empty, so RenderAppearance neither sizes nor clears it and places the
  // drawing by this rectangle, relative to the bitmap's own corner.
  const TFloatRect target{float(r.Left - left), float(r.Top - top), float(r.Right - left), float(r.Bottom - top)};
  const int32_t rotation = FDocument->GetPages()->GetPageAttributes(FPageIndex)->getPageRotate();
  if (renderer.RenderAppearance(TPdfAppearanceState::asNormal, &AAnnotation, rotation, target, bitmap))
    WriteBitmap(bitmap, l, t);
}

// Composites the part of the annotation bitmap that lies on the page, row by row, with the normal
// blend mode.
void TThumbOutputDevice::WriteBitmap(TBitmap32& AAnnotation, int32_t ALeft, int32_t ATop) {
  TBitmap32& page = *GetBitmap32();
  const int32_t x0 = std::max(ALeft, 0), x1 = std::min(ALeft + AAnnotation.GetWidth(), page.GetWidth());
  // Tested before the pointers are formed, since x0 could lie outside a row when the two do not
  // overlap. A vertical miss needs no test: the row loop then runs zero times.
  if (x1 <= x0) return;
  TPdfBlendFunctions2 blend;
  blend.SetBlendMode(TPdfBlendMode::bmNormal);
  // A row is clipped to the page, so the page width is the longest the blender can be given.
  blend.SetMaxLineLength(page.GetWidth());
  for (int32_t y = std::max(ATop, 0); y < std::min(ATop + AAnnotation.GetHeight(), page.GetHeight()); ++y)
    blend.CompositeBasic(page.GetPixelPtr(x0, y), x1 - x0, AAnnotation.GetPixelPtr(x0 - ALeft, y - ATop));
}

// The text goes to the progress listener and into the device's own messages, so it is still there
// once the progress display has moved on.
void TThumbOutputDevice::ReportPageFailure(const UnicodeString& AText) {
  FProgress->RaiseStatusDetailEvent(AText);
  AddDeviceMessage(AText);
}

bool TThumbOutputDevice::SaveImageToFile(const UnicodeString& AFilename) {
  const int32_t pageNo = FPage->GetDocPageNmb();
  TBitmap32& bitmap = *GetBitmap32();
  // Has to come before the test for an empty bitmap: a page beyond the bound was given a 0 x 0
  // bitmap and would otherwise be reported as having no content.
  if (FPageTooLarge) {
    ReportPageFailure(TranslateFormat(u"Seite %d konnte nicht exportiert werden", {pageNo}));
    return false;
  }
  if (bitmap.Empty()) {
    ReportPageFailure(TranslateFormat(u"Seite %d: Kein Seiteninhalt gefunden", {pageNo}));
    return false;
  }
  FProgress->RaiseStatusDetailEvent(TranslateText(u"Bild wird gespeichert.."));
  TBitmap32ImageConv conv;
  conv.FConvConfig = ImageExportConfig({FImageFormat, FJPGCompressionQuality, FTiffCompression, FTiffImageFormat,
                                           FCompress, FBmpPixelFormat}, FDensity);
  if (conv.SaveToFile(bitmap, AFilename)) return true;
  ReportPageFailure(TranslateFormat(u"Seite %d konnte nicht exportiert werden", {pageNo}));
  return false;
}

// Saves either the current page or the whole parked document. The event for a processed file is
// raised only after a successful save.
void TThumbOutputDevice::DoSaveToFile(const UnicodeString& AFilename, const UnicodeString& ATargetName) {
  if (SavePerPage()) {
    const bool saved = SaveImageToFile(AFilename);
    std::error_code ignored;
    // A failed save may leave a partial file behind, which is removed; an error in removing it is
    // ignored.
    if (!saved) std::filesystem::remove(std::filesystem::path(StringToUTF8(AFilename)), ignored);
    if (saved) RaiseProcessedFileEvent(ATargetName);
    // Gives the pixels back once the page is dealt with, whether or not it was saved. Saving again
    // without drawing a new page finds an empty bitmap.
    GetBitmap32()->SetSize(0, 0);
  } else if (SaveMultipageTIFF(AFilename)) {
    RaiseProcessedFileEvent(ATargetName);
  }
}

bool TThumbOutputDevice::SaveMultipageTIFF(const UnicodeString& AFilename) {
  // Parked files that have vanished are dropped before counting, so that the page total given to
  // the writer matches the files left to load.
  std::erase_if(FPageBitmaps, [](const UnicodeString& AName) { return !FileExists(AName); });
  if (FPageBitmaps.empty()) return false;
  // Clears the temporary files on every way out from here on, exceptions included. Being declared
  // before the stream and the writer, it is destroyed after them.
  struct TCleanUp {
    TTempFileManager& Files;
    ~TCleanUp() { Files.Clear(); }
  } cleanUp{GetTempFileManager()};
  TFileStream stream(AFilename, TFileMode::fmCreate);
  const auto count = static_cast<int32_t>(FPageBitmaps.size());
  TTiffWrapper writer;
  if (!writer.New(stream, count)) {
    AddDeviceMessage(TranslateText(u"Die TIFF-Datei konnte nicht geschrieben werden: libtiff fehlt."));
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(StringToUTF8(AFilename)), ignored);
    return false;
  }
  writer.FImageFormat = FTiffImageFormat;
  writer.FCompressionMethod = FTiffCompression;
  // Pages count from 1 for the writer and the messages, while the list starts at 0. An abort is
  // noticed between pages, not within one.
  for (int32_t i = 1; i <= count && !FProgress->GetAborted(); ++i) {
    FProgress->RaiseStatusDetailEvent(TranslateFormat(u"TIFF Bild Seite %d von %d wird gespeichert..", {i, count}));
    // Percentage of pages, rounded: page 2 of 3 reports 67.
    FProgress->RaiseProgressDetailEvent(static_cast<int32_t>(std::nearbyint(100.0 * i / count)));
    // Declared inside the loop so that only one parked page is held in memory at a time.
    TBitmap32 page;
    page.LoadFromFile(FPageBitmaps[static_cast<size_t>(i - 1)]);
    writer.WriteImage(&page, FDensity, FDensity, i);
  }
  // Called while the stream is still open, as the writer was started on that stream.
  writer.Close();
  return true;
}

}  // namespace vl
