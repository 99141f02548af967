#include "graphic/Graphic.Objects.h"

#include <algorithm>

namespace vl {

bool RectsOverlap(const TPdfRect& A, const TPdfRect& B, double ToleranceX, double ToleranceY) {
  auto intervals = [](double a1, double a2, double b1, double b2, double t) {
    return (b1 >= a1 - t && b1 <= a2 + t) || (a1 >= b1 - t && a1 <= b2 + t);
  };
  return intervals(A.Left, A.Right, B.Left, B.Right, ToleranceX) &&
         intervals(A.Top, A.Bottom, B.Top, B.Bottom, ToleranceY);
}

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
  SetProgress(std::make_shared<TPdfProgressObject>());
}

TGraphicObjects::~TGraphicObjects() { Clear(); }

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

void TGraphicObjects::SetProgress(std::shared_ptr<IPdfProgress> Value) {
  FProgress = std::move(Value);
  FCharList->SetProgress(FProgress);
  FTextList->SetProgress(FProgress);
  FDuplicatedTextList->SetProgress(FProgress);
  FPathList->FProgress = FProgress;
  FDuplicatedPathList->FProgress = FProgress;
  FImageList->FProgress = FProgress;
}

bool TGraphicObjects::PreprocessLists(TPdfOutputFormat, const TPdfRect&) { return false; }

void TGraphicObjects::InsertTextAnnotations() {}

void TGraphicObjects::DiscardedItemEvent(TObject*, TCustomGraphic*) {}

void TGraphicObjects::CharlistMergeBaselineOffsetItemsEvent(TObject*, TCustomGraphic*, TCustomGraphic*,
                                                            bool& CanMerge) {
  CanMerge = true;
}

}  // namespace vl
