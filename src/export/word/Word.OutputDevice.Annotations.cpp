// The annotations of a page: comments, text fields and check boxes join the region whose text they
// overlap; annotations with a visible form become shapes or pictures of their appearance; after the
// page every visible text field and check box not yet written becomes a framed form field.
#include "Word.OutputDevice.h"
#include "analysis/Graphic.Page.h"
#include "export/pipeline/AnnotationAppearance.h"
#include "graphic/Graphic.Annotation.h"
#include "graphic/Graphic.Objects.h"
#include "graphic/Graphic.Path.h"
#include "graphic/TextRegions.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.Objects.h"
#include "pdf/core/PDF.ResourceManager.h"
#include "raster/RasterLib_Misc.h"

namespace vl {

namespace {

// One flag of the three is enough. The test is applied when an annotation is written, not when the
// graphic items are counted or filled in, so a hidden annotation may hold a slot in the item array
// and still produce no output.
bool IsInvisible(const TCustomGraphicAnnotation& AAnnotation) {
  const TGraphicAnnotationFlags& flags = AAnnotation.FFlags;
  return flags.Contains(TGraphicAnnotationFlag::gafInvisible) || flags.Contains(TGraphicAnnotationFlag::gafHidden) ||
         flags.Contains(TGraphicAnnotationFlag::gafNoView);
}

// Button fields of another button type fail here, and WriteAnnotation then writes no form field
// for them.
bool IsCheckBox(const TCustomGraphicAnnotation& AAnnotation) {
  const auto* button = dynamic_cast<const TButtonFieldAnnotation*>(&AAnnotation);
  return button && button->FFieldProperties.FFieldType == TWidgetFieldType::wftButton &&
         button->FButtonType == TButtonFieldType::bftCheckbox;
}

bool IsTextField(const TCustomGraphicAnnotation& AAnnotation) {
  // The cast to TTextFieldAnnotation below matters as much as the field type: WriteAnnotation does
  // a static_cast to that class on the strength of this result.
  const auto* widget = dynamic_cast<const TCustomWidgetAnnotation*>(&AAnnotation);
  return widget && dynamic_cast<const TTextFieldAnnotation*>(&AAnnotation) &&
         widget->FFieldProperties.FFieldType == TWidgetFieldType::wftText;
}

// A text comment qualifies by its type alone; a widget has to be a text field or a check box. What
// passes is offered to a region by MergeParagraphbasedAnnotsIntoRegion.
bool IsParagraphBased(const TCustomGraphicAnnotation& AAnnotation) {
  if (AAnnotation.FAnnotationType == TGraphicAnnotationType::gatTextComment) return true;
  if (AAnnotation.FAnnotationType != TGraphicAnnotationType::gatWidget) return false;
  const auto* widget = dynamic_cast<const TCustomWidgetAnnotation*>(&AAnnotation);
  if (!widget) return false;
  if (widget->FWidgetFieldType == TWidgetFieldType::wftText) return true;
  const auto* button = dynamic_cast<const TButtonFieldAnnotation*>(&AAnnotation);
  return button && widget->FWidgetFieldType == TWidgetFieldType::wftButton &&
         button->FButtonType == TButtonFieldType::bftCheckbox;
}

// Searches depth first and stops at the first hit. Only text blocks can answer yes, through a text
// line directly in their list; other regions merely pass the question on to the regions inside
// them, and items that are not regions are skipped.
bool ContainsTextLineIntersecting(TCustomGraphicRegion& ARegion, const TPdfRect& ARect, int32_t ADepth) {
  // Bounds the recursion; a text line nested deeper than the limit counts as not found.
  if (ADepth > kMaxRegionDepth) return false;
  if (ARegion.FRegionType == TRegionType::rtTextBlock) {
    // A block that misses the rectangle is dismissed without looking at its lines.
    if (!WordRectsIntersect(ARegion.GetDimRect(), ARect)) return false;
    for (TCustomGraphic* item : ARegion.FList)
      if (dynamic_cast<TPdfTextLineRegion*>(item) && WordRectsIntersect(item->GetDimRect(), ARect)) return true;
    return false;
  }
  for (TCustomGraphic* item : ARegion.FList)
    if (item->FGraphicType == TGraphicType::gtRegion &&
        ContainsTextLineIntersecting(static_cast<TCustomGraphicRegion&>(*item), ARect, ADepth + 1))
      return true;
  return false;
}

// Null when the entry is not an annotation, so callers have to test the result before using it.
TCustomGraphicAnnotation* AnnotationAt(TGraphicAnnotationList& AList, int32_t AIndex) {
  return dynamic_cast<TCustomGraphicAnnotation*>(AList.GetList(AIndex));
}

}  // namespace

// AHasAppearance matters only for text comments, free text and widgets; the drawn kinds, stamps
// and 3D annotations count without one, and unlisted types never do.
bool IsGraphicAnnotation(TCustomGraphicAnnotation& AAnnotation, bool AHasAppearance) {
  switch (AAnnotation.FAnnotationType) {
    case TGraphicAnnotationType::gatLine:
    case TGraphicAnnotationType::gatSquare:
    case TGraphicAnnotationType::gatCircle:
    case TGraphicAnnotationType::gatPolyLine:
    case TGraphicAnnotationType::gatPolygon:
    case TGraphicAnnotationType::gatStamp:
    case TGraphicAnnotationType::gatInk:
    case TGraphicAnnotationType::gat3D: return true;
    case TGraphicAnnotationType::gatTextComment:
    case TGraphicAnnotationType::gatFreeText:
    case TGraphicAnnotationType::gatWidget: return AHasAppearance;
    default: return false;
  }
}

bool TWordOutputDevice::HasAnnotationDefaultAppearance(TCustomGraphicAnnotation& AAnnotation) {
  return AnnotationHasAppearance(FDocument, AAnnotation);
}

// Uses the same list and the same test as FillAnnotationsToGraphicItemArray. Both must change
// together, or the number of slots counted here no longer matches the number of entries filled in
// there.
int32_t TWordOutputDevice::CountAnnotationGraphicItems() {
  TGraphicAnnotationList& list = *FPage->GetGraphicObjects()->FAnnotationList;
  int32_t count = 0;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    TCustomGraphicAnnotation* annotation = AnnotationAt(list, i);
    if (annotation && IsGraphicAnnotation(*annotation, HasAnnotationDefaultAppearance(*annotation))) ++count;
  }
  FAnnotationRegion->FGraphicItemCount = count;
  return count;
}

// AStartIndex is both input and output: it names the first free slot and is left one past the last
// slot filled. Starting at 4 with three graphic annotations fills 4, 5 and 6 and leaves 7,
// provided the array has room.
void TWordOutputDevice::FillAnnotationsToGraphicItemArray(int32_t& AStartIndex) {
  TGraphicAnnotationList& list = *FPage->GetGraphicObjects()->FAnnotationList;
  // The second condition ends the loop when the array is full, so the remaining annotations are
  // left out rather than written past its end.
  for (int32_t i = 0; i < list.GetCount() && AStartIndex < static_cast<int32_t>(FGraphicItems.size()); ++i) {
    TCustomGraphicAnnotation* annotation = AnnotationAt(list, i);
    if (!annotation || !IsGraphicAnnotation(*annotation, HasAnnotationDefaultAppearance(*annotation))) continue;
    FGraphicItems[static_cast<size_t>(AStartIndex++)] = {annotation, nullptr, 0, FAnnotationRegion.get()};
  }
}

// Gives each paragraph-based annotation to at most one region, the first match in the order of
// FRegions. An annotation that touches no region is not merged at all.
void TWordOutputDevice::MergeParagraphbasedAnnotsIntoRegion() {
  TGraphicAnnotationList& list = *FPage->GetGraphicObjects()->FAnnotationList;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    TCustomGraphicAnnotation* annotation = AnnotationAt(list, i);
    if (!annotation || !IsParagraphBased(*annotation)) continue;
    const TPdfRect rect = annotation->GetDimRect();
    TWordRegionData* target = nullptr;
    // A real text line beats mere overlap: if the first region covers the annotation only with
    // empty space and the second has a line under it, the second gets it.
    for (const auto& data : FRegions)
      if (!target && data->FRegion && ContainsTextLineIntersecting(*data->FRegion, rect, 0)) target = data.get();
    // Runs to effect only when no region had a matching line, and then settles for the first
    // region whose bounds touch the annotation.
    for (const auto& data : FRegions)
      if (!target && data->FRegion && WordRectsIntersect(data->FRegion->GetDimRect(), rect)) target = data.get();
    if (target) target->GetParagraphData().FMergedAnnotations.push_back(annotation);
  }
}

// Splits by how the annotation is reproduced: drawn kinds go out as vector paths, the others as a
// picture of their appearance. Invisible annotations and unlisted types write nothing.
void TWordOutputDevice::WriteAnnotationEntry(TCustomGraphicAnnotation& AAnnotation, int32_t AZOrder) {
  if (IsInvisible(AAnnotation)) return;
  switch (AAnnotation.FAnnotationType) {
    case TGraphicAnnotationType::gatLine:
    case TGraphicAnnotationType::gatSquare:
    case TGraphicAnnotationType::gatCircle:
    case TGraphicAnnotationType::gatPolyLine:
    case TGraphicAnnotationType::gatPolygon:
    case TGraphicAnnotationType::gatInk: {
      auto* shape = dynamic_cast<TCustomPathAnnotation*>(&AAnnotation);
      // The type value does not prove the class, so the cast is checked; a shape without a path is
      // skipped.
      if (!shape || !shape->FPath) return;
      TWordPathItem item;
      item.ZOrder = AZOrder;
      item.PdfPath = shape->FPath.get();
      // Only line annotations carry arrow ends over; other shapes keep the item's defaults.
      if (auto* line = dynamic_cast<TLineAnnotation*>(shape)) {
        item.ArrowStart = line->FArrowStart;
        item.ArrowEnd = line->FArrowEnd;
      }
      // A circle annotation draws the ellipse of its rectangle, whatever curves approximate it.
      if (AAnnotation.FAnnotationType == TGraphicAnnotationType::gatCircle)
        shape->FPath->FGeometricForm = TGeometricForm::gfEllipse;
      // The ellipse form has to be set before this call, because item.PdfPath points at the same
      // path object. The change also stays on the annotation's path afterwards.
      FWordAdapter->WritePath(item);
      return;
    }
    case TGraphicAnnotationType::gatTextComment:
    case TGraphicAnnotationType::gatFreeText:
    case TGraphicAnnotationType::gatStamp:
    case TGraphicAnnotationType::gatWidget:
    case TGraphicAnnotationType::gat3D: WriteAnnotationAppearance(AAnnotation); return;
    default: return;
  }
}

// Gives up without output when the document, its resource manager or the annotation's dictionary
// is missing, or when rendering fails, so one such annotation does not stop the page.
void TWordOutputDevice::WriteAnnotationAppearance(TCustomGraphicAnnotation& AAnnotation) {
  TPdfResourceManager* resources = FDocument ? FDocument->GetPdfResourceManager() : nullptr;
  TPdfDictionary* dictionary = resources ? resources->GetPdfAnnotationDictionaryByID(AAnnotation.FResourceID) : nullptr;
  if (!dictionary) return;
  const TPdfRect r = AAnnotation.GetDimRect();
  const TFloatRect rect{float(r.Left), float(r.Top), float(r.Right), float(r.Bottom)};
  TBitmap32 bitmap;
  if (!RenderAnnotationAppearance(FDocument, dictionary, FPage->GetRotation(), rect, bitmap)) return;
  TWordBitmapItem item;
  item.Format = TWordImageFormat::wifPNG;
  // The item only points at this local bitmap, which is destroyed on return; the adapter must be
  // done with the pixels by the end of WriteBitmap.
  item.Bitmap = &bitmap;
  item.DestRect = {rect.Left, rect.Top, rect.Right, rect.Bottom};
  FWordAdapter->WriteBitmap(item);
}

// Has to come after the regions and tables of the page, which record the fields they write in
// FWrittenFormFields; run earlier, it would claim those fields first and write them framed.
void TWordOutputDevice::WriteAnnotations() {
  TGraphicAnnotationList& list = *FPage->GetGraphicObjects()->FAnnotationList;
  for (int32_t i = 0; i < list.GetCount(); ++i)
    if (TCustomGraphicAnnotation* annotation = AnnotationAt(list, i)) WriteAnnotation(*annotation);
}

void TWordOutputDevice::WriteAnnotation(TCustomGraphicAnnotation& AAnnotation) {
  if (IsInvisible(AAnnotation) || AAnnotation.FAnnotationType != TGraphicAnnotationType::gatWidget) return;
  // The insert both tests and marks: a field already in the set is skipped, and a new one is
  // recorded at once, so a second call writes nothing. Widgets that are neither text field nor
  // check box are marked as well.
  if (!FWrittenFormFields.insert(&AAnnotation).second) return;
  if (IsTextField(AAnnotation)) {
    TWordTextFormFieldItem item;
    item.SetTextFieldAnnotation(static_cast<TTextFieldAnnotation*>(&AAnnotation));
    item.FUseFrame = true;
    FWordAdapter->WriteTextFormField(item);
  } else if (IsCheckBox(AAnnotation)) {
    TWordCheckBoxFormFieldItem item;
    item.SetButtonField(static_cast<TButtonFieldAnnotation*>(&AAnnotation));
    item.FUseFrame = true;
    FWordAdapter->WriteCheckBoxFormField(item);
  }
}

}  // namespace vl
