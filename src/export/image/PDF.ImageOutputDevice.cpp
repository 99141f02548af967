/*
 * Walks the region tree of a page and passes each image through one path: cut the border, convert
 * to grey if asked, scale, encode and write. DoEndPage sends rendered annotations down the same
 * path, so they continue the numbering of the page's images. FImageNo restarts on each page and
 * goes into the file name, while FImageCount runs through the whole document and tells
 * DoEndDocument whether there was anything to write. A file that cannot be written is reported and
 * the export goes on.
 */
#include "PDF.ImageOutputDevice.h"

#include <cmath>
#include <memory>

#include "ImageExportSettings.h"
#include "PDF.PageRender.h"
#include "analysis/Graphic.Page.h"
#include "graphic/Graphic.Annotation.h"
#include "graphic/Graphic.ImageList.h"
#include "graphic/Graphic.Objects.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.ResourceManager.h"
#include "platform/KV_ReplacingFile.h"
#include "platform/PdfProgress.h"
#include "platform/TranslateFmtStr.h"
#include "raster/RasterLib_Resamplers.h"
#include "render/PDF.OutputDeviceRegistration.h"

namespace vl {

void RegisterImageOutputDevice() {
  RegisterOutputDeviceOnce<TImageOutputDevice>(TPdfOutputFormat::ofImage);
}

TImageOutputDevice::TImageOutputDevice() { FOutputFormat = TPdfOutputFormat::ofImage; }

UnicodeString TImageOutputDevice::GetOutputFileExtension() { return ImageFileExtension(FImageFormat, FCompress); }

void TImageOutputDevice::DoUpdateRenderOptions() {
  FProcessText = false;
  FProcessStrokes = false;
  FProcessFills = false;
  RenderShadings = TPdfShadingRenderType::srtNone;
  RenderPatterns = TPdfPatternRenderType::prtNone;
  // The density is copied here, so a later change to FDensity does not reach the rendering
  // resolution until this runs again.
  FdpiX = FdpiY = FDensity;
}

void TImageOutputDevice::DoInitPreprocessing(TListProcesses&, TOutputTypes&) {
  FPage->SetOutputFormat(TPdfOutputFormat::ofImage);
  FPage->SetTextRegionMerge(TTextRegionMerge::trmNone);
}

void TImageOutputDevice::DoBeginDocument() { FImageNo = FImageCount = 0; }

// Numbers can restart because the file name also holds the page number. FImageCount is left alone,
// as it counts for the document.
void TImageOutputDevice::DoBeginPage(int32_t) { FImageNo = 1; }

void TImageOutputDevice::DoWriteRegion(TCustomGraphicRegion& ARegion) {
  // Nested regions come back through this method from WriteElements, so a soft mask is left out
  // with its whole content at whatever depth it lies.
  if (!IsSoftmaskRegion(&ARegion)) WriteElements(ARegion);
}

void TImageOutputDevice::WriteElements(TCustomGraphicRegion& ARegion) {
  for (TCustomGraphic* item : ARegion.FList) {
    if (item->FGraphicType == TGraphicType::gtImage)
      WriteImage(static_cast<TPdfImage&>(*item));
    else if (item->FGraphicType == TGraphicType::gtRegion)
      DoWriteRegion(static_cast<TCustomGraphicRegion&>(*item));
  }
}

void TImageOutputDevice::WriteImage(TPdfImage& AImage) {
  {
    // The cut bitmap is saved back into the image and the source size is updated with it, so the
    // two stay in agreement. The block ends the life of this copy before the image is read again
    // below, which avoids holding two full bitmaps at once.
    TBitmap32 stored;
    TRect border;
    if (AImage.GetBitmap(stored) && GetTransparentImageBorder(stored, border) == 1) {
      CutBitmap(stored, border);
      AImage.SaveBitmap(stored);
      AImage.FSourceWidth = stored.GetWidth();
      AImage.FSourceHeight = stored.GetHeight();
    }
  }
  TBitmap32 bitmap;
  AImage.GetBitmap(bitmap);
  WriteBitmap32(bitmap);
}

void TImageOutputDevice::DoEndPage(int32_t) {
  if (!FExportAnnotations) return;
  TCustomGraphicList& annotations = *FPage->GetGraphicObjects()->FAnnotationList;
  for (int32_t i = 0; i < annotations.GetCount(); ++i) {
    auto* annotation = dynamic_cast<TCustomGraphicAnnotation*>(annotations.GetItem(i));
    if (!annotation) continue;
    const TGraphicAnnotationType type = annotation->FAnnotationType;
    // Other annotation types are passed over and use up no image number.
    if (type == TGraphicAnnotationType::gatStamp || type == TGraphicAnnotationType::gat3D ||
        type == TGraphicAnnotationType::gatRichMedia)
      WriteAnnotation(*annotation);
  }
}

void TImageOutputDevice::WriteAnnotation(TCustomGraphicAnnotation& AAnnotation) {
  const TGraphicAnnotationFlags& flags = AAnnotation.FFlags;
  // Returning before WriteBitmap32 means that an annotation not meant for view leaves no gap in
  // the numbering.
  if (flags.Contains(TGraphicAnnotationFlag::gafInvisible) || flags.Contains(TGraphicAnnotationFlag::gafHidden) ||
      flags.Contains(TGraphicAnnotationFlag::gafNoView))
    return;
  TPdfAnnotationRenderer renderer(FDocument);
  TBitmap32 bitmap;
  const TPdfRect r = AAnnotation.GetDimRect();
  const TFloatRect rect{float(r.Left), float(r.Top), float(r.Right), float(r.Bottom)};
  TPdfResourceManager* resources = FDocument->GetPdfResourceManager();
  // Without a resource manager or a dictionary there is no appearance to render, and the bitmap
  // stays as constructed.
  if (TPdfDictionary* dictionary = resources ? resources->GetPdfAnnotationDictionaryByID(AAnnotation.FResourceID) : nullptr)
    renderer.RenderAppearance(TPdfAppearanceState::asNormal, dictionary, FPage->GetRotation(), rect, bitmap);
  WriteBitmap32(bitmap);
}

UnicodeString TImageOutputDevice::ImageFileName() const {
  UnicodeString source = GetOriginalFileName();
  if (const size_t slash = source.find_last_of(u'/'); slash != UnicodeString::npos) source.erase(0, slash + 1);
  // The search is case-sensitive and removes the first match: "/docs/report.pdf" on page 3, image
  // 2, with the output folder "/out" gives "/out/report Seite_3_Bild_2" and the extension.
  if (const size_t pdf = source.find(u".pdf"); pdf != UnicodeString::npos) source.erase(pdf, 4);
  UnicodeString folder = GetOutputDirectory();
  if (folder.empty() || folder.back() != u'/') folder += u'/';
  return folder + source + u" " +
         Format(u"Seite_%s_Bild_%s", {IntToStr(FPage->GetDocPageNmb()), IntToStr(FImageNo)}) +
         ImageFileExtension(FImageFormat, FCompress);
}

void TImageOutputDevice::ScaleBitmap(TBitmap32& ABitmap, int32_t AResolution) const {
  if (!(std::fabs(FScaleFactor - 1) > 0.01 || AResolution != 72) || ABitmap.Empty()) return;
  // Factor 1 at resolution 144 gives x = 2, so 100 by 50 pixels become 200 by 100. Sizes round up:
  // a width of 101 at x = 0.5 becomes 51. They stay doubles until the bound is checked, so a huge
  // factor cannot overflow an integer.
  const double x = FScaleFactor * AResolution / 72;
  const double width = std::ceil(ABitmap.GetWidth() * x), height = std::ceil(ABitmap.GetHeight() * x);
  // A scaled copy beyond the bitmap bound is not made: the image is saved unscaled.
  if (!(width >= 1 && height >= 1 && width * height <= double(int64_t{1} << 28))) return;
  // ABitmap receives the scaled pixels in the last step, so an exception before that, such as
  // failed memory allocation, leaves its pixels as they were and the image is saved unscaled.
  try {
    TBitmap32 scaled;
    scaled.SetSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
    scaled.Clear(0);
    // Shrinking interpolates between pixels, while enlarging repeats the nearest one and so keeps
    // hard edges.
    if (x < 1)
      ABitmap.SetResampler(std::make_unique<TLinearResampler>());
    else
      ABitmap.SetResampler(std::make_unique<TNearestResampler>());
    ABitmap.SetDrawMode(TDrawMode::dmOpaque);
    scaled.Draw(scaled.BoundsRect(), ABitmap.BoundsRect(), &ABitmap);
    ABitmap.Assign(scaled);
  } catch (const std::exception&) {
  }
}

void TImageOutputDevice::WriteBitmap32(TBitmap32& ABitmap) {
  // The name is taken once, before the counter moves on, so the file and the event carry the same
  // number.
  const UnicodeString name = ImageFileName();
  const int32_t resolution = StoredResolution(FImageFormat, FDensity);
  if (FGrayScale) SetGrayScale(ABitmap);
  ScaleBitmap(ABitmap, resolution);
  TBitmap32ImageConv conv;
  conv.FConvConfig = ImageExportConfig({FImageFormat, FJPGCompressionQuality, FTIFFCompression, FTiffImageFormat,
                                           FCompress, FBmpPixelFormat}, FDensity);
  if (WriteReplacing(name, [&](TStream& AStream) { return conv.SaveToStream(ABitmap, AStream); })) {
    RaiseProcessedFileEvent(name);
  } else {
    const UnicodeString text =
        TranslateFormat(u"Seite %d: Bild %d konnte nicht exportiert werden", {FPage->GetDocPageNmb(), FImageNo});
    FProgress->RaiseStatusDetailEvent(text);
    AddDeviceMessage(text);
  }
  // Both counters move on after a failure too. The number in the failure message is then not
  // reused by the next image, and a document whose images all failed is not reported as having
  // none.
  ++FImageNo;
  ++FImageCount;
}

void TImageOutputDevice::DoEndDocument() {
  if (FImageCount != 0) return;
  const UnicodeString text = TranslateText(u"Dokument enthält keine (Pixel-)Grafiken");
  FProgress->RaiseStatusDetailEvent(text);
  AddDeviceMessage(text);
}

}  // namespace vl
