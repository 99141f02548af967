// Content that cannot be seen set aside, and text drawn twice under two clips combined.
#include <algorithm>
#include <cmath>
#include <utility>

#include "graphic/Graphic.Objects.h"
#include "graphic/Graphic.ZOrderGrid.h"

namespace vl {

namespace {

// When any one of these counts is exceeded, OptimizeGraphicItems skips the work on the grid. The
// counts are taken after the PDF passes have set invisible items aside, so only the remaining
// items count.
constexpr int32_t InvisibleMaxChars = 10000;
constexpr int32_t InvisibleMaxPaths = 2000;
constexpr int32_t InvisibleMaxImages = 2000;

bool SidesAgree(double A1, double A2, double B1, double B2) {
  if (A1 > A2) std::swap(A1, A2);
  if (B1 > B2) std::swap(B1, B2);
  return std::fabs(A1 - B1) <= 0.15 && std::fabs(A2 - B2) <= 0.15;
}

bool CornerInUnion(double X, double Y, const TPdfRect& U) {
  return X >= U.Left - 0.1 && X <= U.Right + 0.1 && Y >= U.Top - 0.1 && Y <= U.Bottom + 0.1;
}

}  // namespace

// The item must reach the page and, where it has a clip path, the clip as well. RectsOverlap
// counts touching edges as overlap, so an item just on the border is kept.
bool TGraphicObjects::IsVisible(TCustomGraphic& Item, const TPdfRect& APageRect) {
  const TPdfRect r = Item.GetDimRect();
  if (!RectsOverlap(r, APageRect, 0.0001)) return false;
  if (!Item.FObjectClipPath) return true;
  TPdfRect clip;
  // A clip that is no rectangle is judged by its bounds. An item inside the bounds but outside the
  // shape therefore counts as visible, which errs towards keeping content.
  if (!Item.FObjectClipPath->IsRect(clip)) clip = Item.FObjectClipPath->GetDimRect();
  // The vertical tolerance of 2 keeps items that narrowly miss the clip: with a clip from 100 to
  // 120, an item ending at 98.5 is still visible, one ending at 97 is not.
  return RectsOverlap(r, clip, 0, 2);
}

void TGraphicObjects::OptimizeGraphicItems(TPdfOutputFormat AFormat, const TPdfRect& APageRect) {
  if (IsZeroRect(APageRect)) return;
  if (AFormat == TPdfOutputFormat::ofPdf) {
    DiscardInvisibleTexts(APageRect);
    DiscardInvisibleGraphics(*FPathList, APageRect);
    DiscardInvisibleGraphics(*FImageList, APageRect);
  }
  if (FCharList->GetCount() > InvisibleMaxChars || FPathList->GetCount() > InvisibleMaxPaths ||
      FImageList->GetCount() > InvisibleMaxImages)
    return;
  if (!HasClippedText()) {
    // The groups' bounds are taken here all the same, before the texts in them merge.
    for (TCustomGraphic* group : FGroupList->FList) group->GetDimRect();
    return;
  }
  TGraphicZOrderGrid grid(APageRect, FProgress);
  if (grid.IsEmpty()) return;
  grid.Build(*FCharList, *FPathList, *FGroupList, *FImageList);
  // This has to run before ClipText, which takes rectangular clip paths off the texts; without
  // them no pair could be recognised as drawn under two clips.
  CombineDoubleClippedText(grid, AFormat);
  if (AFormat != TPdfOutputFormat::ofPdf) ClipText(grid);
}

// Only a text under a clip path can be clipped or drawn twice under two clips.
bool TGraphicObjects::HasClippedText() const {
  return std::any_of(FCharList->FList.begin(), FCharList->FList.end(),
                     [](const TCustomGraphic* text) { return text->FObjectClipPath != nullptr; });
}

void TGraphicObjects::DiscardInvisibleTexts(const TPdfRect& APageRect) {
  TPdfTextList invisible;
  invisible.SetProgress(FProgress);
  invisible.SetPageRotation(FCharList->FPageRotation);
  // Neither list frees the texts that move between them; the invisible list owns them at the end.
  struct TOwnershipGuard {
    // The guard is declared after the invisible list and so is destroyed before it. The flags are
    // thus set before that list's own destructor runs, also when an exception ends the method.
    TPdfTextList& Chars;
    TPdfTextList& Moved;
    ~TOwnershipGuard() {
      Chars.FFreeObjects = true;
      Moved.FFreeObjects = false;
    }
  } guard{*FCharList, invisible};
  FCharList->FFreeObjects = false;
  // Walking backwards keeps the indexes still to be visited valid after DeleteItem.
  for (int32_t i = FCharList->GetCount() - 1; i >= 0; --i) {
    TCustomGraphic* text = FCharList->GetList(i);
    if (IsVisible(*text, APageRect)) continue;
    invisible.Add(text);
    FCharList->DeleteItem(i);
  }
  if (invisible.GetCount() == 0) return;
  // The texts are processed as a list of their own, so hidden characters cannot join visible ones.
  // Only the result goes to FInvisibleObjectsList.
  invisible.ProcessList(FListProcesses);
  for (TCustomGraphic* text : invisible.FList) FInvisibleObjectsList->Add(text);
  // The pointers now belong to FInvisibleObjectsList, so they are taken out of the local list.
  invisible.FList.clear();
}

void TGraphicObjects::DiscardInvisibleGraphics(TCustomGraphicList& List, const TPdfRect& APageRect) {
  for (int32_t i = List.GetCount() - 1; i >= 0; --i) {
    TCustomGraphic* item = List.GetList(i);
    if (IsVisible(*item, APageRect)) continue;
    // The copy has to be made before DeleteItem, as the original may not be used after that.
    FInvisibleObjectsList->Add(item->Clone().release());
    List.DeleteItem(i);
  }
}

// Both texts must match in content, font object, colour, baseline and box, and both clips must be
// rectangles. All four corners must then lie in the clips' union: a text from 10 to 90 under clips
// 0 to 50 and 50 to 100 fits, since the union runs from 0 to 100.
bool TGraphicObjects::IsDoubleClippedText(TPdfText* A, TPdfText* B) {
  if (!A || !B || A == B || !A->FObjectClipPath || !B->FObjectClipPath) return false;
  if (A->FText != B->FText || A->FFontInfo.FFont != B->FFontInfo.FFont ||
      A->FFontInfo.FColor.RGB != B->FFontInfo.FColor.RGB || std::fabs(A->FBaseLine.Y - B->FBaseLine.Y) > 0.1)
    return false;
  const TPdfRect ra = A->GetDimRect(), rb = B->GetDimRect();
  if (!SidesAgree(ra.Left, ra.Right, rb.Left, rb.Right) || !SidesAgree(ra.Top, ra.Bottom, rb.Top, rb.Bottom))
    return false;
  TPdfRect ca, cb;
  if (!A->FObjectClipPath->IsRect(ca) || !B->FObjectClipPath->IsRect(cb)) return false;
  const TPdfRect u = UnionPdfRect(ca, cb);
  return CornerInUnion(ra.Left, ra.Top, u) && CornerInUnion(ra.Right, ra.Top, u) &&
         CornerInUnion(ra.Left, ra.Bottom, u) && CornerInUnion(ra.Right, ra.Bottom, u);
}

void TGraphicObjects::CombineDoubleClippedText(TGraphicZOrderGrid& Grid, TPdfOutputFormat AFormat) {
  bool marked = false;
  for (TZOrderData& entry : Grid.FZOrderArray) {
    auto* a = entry.GraphicItem;
    // Only a clipped text can be drawn twice under two clips.
    if (a->FGraphicType != TGraphicType::gtText || !a->FObjectClipPath) continue;
    // Only the cell at the top left of the entry's range is searched for the second copy.
    const TGridData* cell = Grid.GetCell(entry.CellRect.Left, entry.CellRect.Top);
    if (!cell) continue;
    const int32_t z = a->GetZOrder();
    for (size_t i = 0; i < static_cast<size_t>(cell->GraphicItemIndex); ++i) {
      TCustomGraphic* b = cell->GraphicItems[i];
      // The partner must lie higher in the z-order, so the lower copy is the one given up. With
      // copies at 1, 2 and 3 the one at 3 has no partner above it and stays. The search for items
      // in between comes last, after the cheaper tests.
      if (b == a || cell->GraphicItemZOrder[i] <= z || b->FGraphicType != TGraphicType::gtText ||
          !IsDoubleClippedText(static_cast<TPdfText*>(a), static_cast<TPdfText*>(b)) ||
          Grid.IsOverlappingItemBetween(a, b, entry.CellRect))
        continue;
      if (AFormat == TPdfOutputFormat::ofPdf) {
        DiscardedItemEvent(FCharList.get(), a);
      } else {
        // The entry is only marked here because the loop is still walking the array;
        // RefreshZorderArray runs once after it.
        entry.IsRemoved = true;
        marked = true;
      }
      break;
    }
  }
  if (marked) Grid.RefreshZorderArray(*FCharList);
}

void TGraphicObjects::ClipText(TGraphicZOrderGrid& Grid) {
  bool marked = false;
  for (TZOrderData& entry : Grid.FZOrderArray) {
    TCustomGraphic* text = entry.GraphicItem;
    TPdfRect clip;
    if (text->FGraphicType != TGraphicType::gtText || !text->FObjectClipPath ||
        !text->FObjectClipPath->IsRect(clip))
      continue;
    if (!RectsOverlap(text->GetDimRect(), clip, 0, 2)) {
      entry.IsRemoved = true;
      marked = true;
    }
    // The clip goes whether or not the text was marked, so a text partly inside its clip is output
    // whole. Texts under a clip of another shape never get here and keep theirs.
    text->FObjectClipPath = nullptr;
  }
  if (marked) Grid.RefreshZorderArray(*FCharList);
}

}  // namespace vl
