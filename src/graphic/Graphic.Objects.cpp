/*
 * Owns the lists of one page's content and turns its single characters into texts ready for an
 * output format. PreprocessLists drives the work: it measures the content, sets hidden items
 * aside, processes the characters and attaches annotations and paths to them. RunListProcesses
 * then builds the text list from the character list and processes paths, images and annotations.
 * Later steps depend on earlier ones, and a step that fails or an abort ends the run with false,
 * leaving the lists as far as they got. Discarded and merged items come back through events that
 * are connected only for the duration of a run.
 */
#include "graphic/Graphic.Objects.h"

#include <algorithm>
#include <vector>

namespace vl {

// Two intervals overlap when one starts inside the other, widened by the tolerance on both sides.
// 0 to 10 and 10.5 to 20 overlap with a tolerance of 1, as 10.5 is below 11, but not with 0. The
// sides must be in ascending order.
bool RectsOverlap(const TPdfRect& A, const TPdfRect& B, double ToleranceX, double ToleranceY) {
  auto intervals = [](double a1, double a2, double b1, double b2, double t) {
    return (b1 >= a1 - t && b1 <= a2 + t) || (a1 >= b1 - t && a1 <= b2 + t);
  };
  return intervals(A.Left, A.Right, B.Left, B.Right, ToleranceX) &&
         intervals(A.Top, A.Bottom, B.Top, B.Bottom, ToleranceY);
}

// Rectangles that do not meet give one with swapped sides, not an empty one: 0 to 10 and 20 to 30
// give Left 20 and Right 10. The caller has to check for that.
TPdfRect IntersectPdfRect(const TPdfRect& A, const TPdfRect& B) {
  return {std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
          std::min(A.Bottom, B.Bottom)};
}

TGraphicObjects::TGraphicObjects()
    : FTextList(std::make_unique<TPdfTextList>()),
      FCharList(std::make_unique<TPdfTextList>()),
      FDuplicatedTextList(std::make_unique<TPdfTextList>()),
      FPathList(std::make_unique<TPdfPathList>()),
      FDuplicatedPathList(std::make_unique<TPdfPathList>()),
      FImageList(std::make_unique<TPdfImageList>()),
      FAnnotationList(std::make_unique<TGraphicAnnotationList>()),
      FGroupList(std::make_unique<TPdfGroupList>()),
      FRegionList(std::make_unique<TCustomGraphicRegionList>()),
      FMarkedContentList(std::make_unique<TMarkedContentList>()),
      FClipPathList(std::make_unique<TPdfClipPathList>()),
      FClipPathCmdList(std::make_unique<TPdfClipPathCmdList>()),
      FObjectClipPathList(std::make_unique<TPdfObjectClipPathList>()),
      FInvisibleObjectsList(std::make_unique<TCustomGraphicList>()) {
  FInvisibleObjectsList->FFreeObjects = true;
  // This comes last because it hands the object to lists that must already exist. It also gives
  // PreprocessLists a progress object to call before a caller sets one.
  SetProgress(std::make_shared<TPdfProgressObject>());
}

TGraphicObjects::~TGraphicObjects() { Clear(); }

// Regions go before the annotations because InsertTextAnnotations puts widgets from
// FAnnotationList into them. Exceptions end here, since the destructor calls this method and must
// not let one out.
void TGraphicObjects::Clear() {
  try {
    FRegionList->Clear();
    FGroupList->Clear();
    FTextList->Clear();
    FCharList->Clear();
    FDuplicatedTextList->Clear();
    FPathList->Clear();
    FDuplicatedPathList->Clear();
    FImageList->Clear();
    FAnnotationList->Clear();
    FMarkedContentList->Clear();
    FClipPathList->Clear();
    FClipPathCmdList->Clear();
    FObjectClipPathList->Clear();
    FInvisibleObjectsList->Clear();
  } catch (...) {
  }
}

void TGraphicObjects::PageRotationToLists(int32_t APageRotation) {
  // The casts give the differing list types the one common type that the braced list needs.
  for (TCustomGraphicList* list :
       {static_cast<TCustomGraphicList*>(FRegionList.get()), static_cast<TCustomGraphicList*>(FGroupList.get()),
        static_cast<TCustomGraphicList*>(FTextList.get()), static_cast<TCustomGraphicList*>(FCharList.get()),
        static_cast<TCustomGraphicList*>(FDuplicatedTextList.get()),
        static_cast<TCustomGraphicList*>(FPathList.get()),
        static_cast<TCustomGraphicList*>(FDuplicatedPathList.get()),
        static_cast<TCustomGraphicList*>(FImageList.get()), static_cast<TCustomGraphicList*>(FAnnotationList.get()),
        FInvisibleObjectsList.get()})
    list->SetPageRotation(APageRotation);
}

// The object is shared with the text, path and image lists. It must not be null, as
// PreprocessLists calls it unchecked.
void TGraphicObjects::SetProgress(std::shared_ptr<IPdfProgress> Value) {
  FProgress = std::move(Value);
  FCharList->SetProgress(FProgress);
  FTextList->SetProgress(FProgress);
  FDuplicatedTextList->SetProgress(FProgress);
  FPathList->FProgress = FProgress;
  FDuplicatedPathList->FProgress = FProgress;
  FImageList->FProgress = FProgress;
}

namespace {

// Sets the events of the text and path lists back to none on every way out.
class TPreprocessEventGuard {
 public:
  explicit TPreprocessEventGuard(TGraphicObjects& AObjects) : FObjects(AObjects) {}
  ~TPreprocessEventGuard() {
    FObjects.FCharList->FOnDiscardedItem = nullptr;
    FObjects.FPathList->FOnDiscardedItem = nullptr;
    FObjects.FTextList->SetOnMergeBaselineOffsetItems(nullptr);
  }
  TPreprocessEventGuard(const TPreprocessEventGuard&) = delete;
  TPreprocessEventGuard& operator=(const TPreprocessEventGuard&) = delete;

 private:
  // The guard refers to the whole object and not to its lists, because RunListProcesses replaces
  // FTextList while the guard is alive.
  TGraphicObjects& FObjects;
};

bool ConcatsEqualFonts(TPdfOutputFormat AFormat) {
  using enum TPdfOutputFormat;
  return AFormat == ofRTF || AFormat == ofXLS || AFormat == ofDXF || AFormat == ofPPT || AFormat == ofHTML;
}

bool DecoratesTexts(TPdfOutputFormat AFormat) {
  using enum TPdfOutputFormat;
  return AFormat != ofImage && AFormat != ofXML && AFormat != ofWin && AFormat != ofBitmap32 &&
         AFormat != ofThumbVector && AFormat != ofSVG && AFormat != ofEPUB;
}

// Bounds hold a position and a size, so left 10, top 20, width 30 and height 5 give a rectangle
// from 10, 20 to 40, 25.
TPdfRect ObjectsBoundsToRect(const TBounds& B) { return {B.Left, B.Top, B.Left + B.Width, B.Top + B.Height}; }

}  // namespace

// The geometric forms come first because they can fail, in which case AUnion is left untouched.
// Groups and regions do not count towards the union.
bool TGraphicObjects::ForceDimRectCalculation(TPdfRect& AUnion) {
  if (!FPathList->CalculateGeometricForms()) return false;
  AUnion = FCharList->GetDimRect();
  AUnion = UnionPdfRect(AUnion, FPathList->GetDimRect());
  AUnion = UnionPdfRect(AUnion, FImageList->GetDimRect());
  AUnion = UnionPdfRect(AUnion, FAnnotationList->GetDimRect());
  return true;
}

void TGraphicObjects::ConnectDiscardEvents(bool AConnect) {
  TDiscardedItemEvent handler;
  // The handler holds a plain pointer to this object, so it must not outlive it. An empty handler,
  // passed on when AConnect is false, disconnects both lists.
  if (AConnect) handler = [this](TObject* Sender, TCustomGraphic* Item) { DiscardedItemEvent(Sender, Item); };
  FCharList->FOnDiscardedItem = handler;
  FPathList->FOnDiscardedItem = handler;
}

bool TGraphicObjects::PreprocessLists(TPdfOutputFormat AFormat, const TPdfRect& APageRect) {
  TPreprocessEventGuard guard(*this);
  FProgress->RaiseStatusDetailEvent(u"Strukturanalyse wird vorbereitet....");
  TPdfRect pageItems;
  // A page without any extent ends here with false, just like an abort.
  if (!ForceDimRectCalculation(pageItems) || IsZeroRect(pageItems) || FProgress->GetAborted()) return false;
  FCharList->ReadVerticalColumns();
  FCharList->FillRotationInfo();
  OptimizeGraphicItems(AFormat, APageRect);
  // Only PDF output collects discarded items. The handler is connected after OptimizeGraphicItems,
  // so it reports what the later processing drops, not what that step removed.
  ConnectDiscardEvents(AFormat == TPdfOutputFormat::ofPdf);
  FCharList->SetConcatEqualFont(ConcatsEqualFonts(AFormat));
  if (!FCharList->ProcessCharList(FListProcesses)) return false;
  AssignAnnotations(AFormat);
  if (DecoratesTexts(AFormat)) AssignPathsToTexts(AFormat);
  if (!RunListProcesses()) return false;
  FTextList->SetOnMergeBaselineOffsetItems(nullptr);
  ConnectDiscardEvents(false);
  // Addresses are looked for only now because they need the finished texts in FTextList, not
  // single characters.
  if (FListProcesses.Contains(TListProcess::lpTextDecorateHyperlinks)) AutoAddHyperlinksToTexts();
  if (AFormat == TPdfOutputFormat::ofPdf && FDuplicatedTextList->GetCount() > 0 &&
      !FDuplicatedTextList->ProcessDuplicates(FListProcesses))
    return false;
  if (AFormat != TPdfOutputFormat::ofTxt && AFormat != TPdfOutputFormat::ofImage && AFormat != TPdfOutputFormat::ofPdf &&
      FTextList->GetCount() > 0)
    CreatePathsForDotTextLines();
  return !FProgress->GetAborted();
}

bool TGraphicObjects::RunListProcesses() {
  // Word building copies only the characters it writes; the others stay the character list's.
  FTextList = FCharList->BorrowingClone();
  // The handler has to be set on the new list; one set before the clone would have gone with the
  // old list.
  FTextList->SetOnMergeBaselineOffsetItems(
      [this](TObject* Sender, TCustomGraphic* CurItem, TCustomGraphic* NextItem, bool& CanMerge) {
        CharlistMergeBaselineOffsetItemsEvent(Sender, CurItem, NextItem, CanMerge);
      });
  bool texts = false;
  try {
    texts = FTextList->ProcessList(FListProcesses);
    // This also runs when processing returned false, so the list no longer depends on borrowed
    // characters when the method returns normally.
    FTextList->OwnBorrowedItems();
  } catch (...) {
    // The borrowed characters still belong to FCharList, so the text list has to let go of them
    // before the exception travels on.
    FTextList->DropBorrowedItems();
    throw;
  }
  // The chain stops at the first list that fails, and the lists after it stay unprocessed.
  return texts && FPathList->ProcessList(FListProcesses) && FImageList->ProcessList(FListProcesses) &&
         FAnnotationList->ProcessList(FListProcesses);
}

void TGraphicObjects::InsertTextAnnotations() {
  if (!FListProcesses.Contains(TListProcess::lpInsertAnnotations)) return;
  for (TCustomGraphic* item : std::vector<TCustomGraphic*>(FAnnotationList->FList)) {
    auto* widget = dynamic_cast<TCustomWidgetAnnotation*>(item);
    if (!widget || widget->FAnnotationType != TGraphicAnnotationType::gatWidget ||
        widget->FFieldProperties.FFieldType != TWidgetFieldType::wftText)
      continue;
    auto region = std::make_unique<TCustomGraphicRegion>();
    // Each text field gets a region of its own. The widget also stays in FAnnotationList, so the
    // region refers to the same object and not to a copy.
    region->Add(widget);
    FRegionList->Add(region.release());
  }
}

// Stores a clone, so the copy does not depend on what the sender does with the original. Items
// other than texts and paths are ignored. Besides serving as a list event, it is called directly
// by CombineDoubleClippedText.
void TGraphicObjects::DiscardedItemEvent(TObject*, TCustomGraphic* Item) {
  if (!Item) return;
  if (Item->FGraphicType == TGraphicType::gtText)
    FDuplicatedTextList->Add(Item->Clone().release());
  else if (Item->FGraphicType == TGraphicType::gtPath)
    FDuplicatedPathList->Add(Item->Clone().release());
}

// Two texts may merge unless a path drawn between them touches the box around both, such as a line
// separating them.
void TGraphicObjects::CharlistMergeBaselineOffsetItemsEvent(TObject*, TCustomGraphic* CurItem,
                                                            TCustomGraphic* NextItem, bool& CanMerge) {
  CanMerge = true;
  if (FPathList->GetCount() == 0 || !CurItem || !NextItem) return;
  auto* cur = dynamic_cast<TPdfText*>(CurItem);
  auto* next = dynamic_cast<TPdfText*>(NextItem);
  if (!cur || !next) return;
  const TPdfRect r = UnionPdfRect(ObjectsBoundsToRect(cur->FBounds), ObjectsBoundsToRect(next->FBounds));
  // The range lies strictly between the two texts. With z-orders 5 to 7 and 12 to 14 it runs from
  // 7 + 1 = 8 to 12 - 1 = 11; with 5 to 7 and 8 to 9 it is empty and no path can prevent the
  // merge. The 64-bit type keeps the + 1 and - 1 from overflowing.
  const int64_t zLow = int64_t{std::min(cur->GetMaxZOrder(), next->GetMaxZOrder())} + 1;
  const int64_t zHigh = int64_t{std::max(cur->GetZOrder(), next->GetZOrder())} - 1;
  // The loop below leaves at the first path above the range, which is correct only in ascending
  // z-order.
  FPathList->SortZOrder();
  for (TCustomGraphic* path : FPathList->FList) {
    const int32_t z = path->GetZOrder();
    if (z < zLow) continue;
    if (z > zHigh) break;
    if (RectsOverlap(path->GetDimRect(), r, 0.0001)) {
      CanMerge = false;
      return;
    }
  }
}

}  // namespace vl
