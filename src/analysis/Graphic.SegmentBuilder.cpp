/*
 * Collects a page's text, paths, images and groups for the current builder mode into
 * FBuilderGraphics, then moves them from there into segments of FSegmentList. Initialize has to
 * come first, since the other steps read the page, the segment list and the tolerance it stores.
 * Collecting sorts the page lists by mode and then filters them, and the two must agree because
 * the filter stops early. Background and group extraction both use up FBuilderGraphics, so an item
 * they put in a segment is no longer there for a later step.
 */
#include "analysis/Graphic.SegmentBuilder.h"

#include <cmath>
#include <vector>

#include "analysis/Graphic.Page.h"
#include "graphic/Graphic.MarkedContent.h"
#include "graphic/Graphic.Path.h"
#include "platform/KV_SysUtils.h"

namespace vl {

namespace {

// Deeper nesting of groups than this is not walked (the page's form XObjects are nested at most so).
constexpr int32_t BuilderMaxGroupDepth = 100000;

TPdfRect BuilderOrdered(const TPdfRect& R) {
  return {std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right),
          std::max(R.Top, R.Bottom)};
}

// A zero rectangle stands for "nothing yet", so the first real one is taken as it is: {0,0,0,0}
// grown by {100,100,200,200} gives {100,100,200,200}, not a box reaching to the origin.
TPdfRect BuilderGrow(const TPdfRect& R, const TPdfRect& Add) { return IsZeroRect(R) ? Add : UnionPdfRect(R, Add); }

// A true result is what makes the static_casts to TPdfCustomGroupRegion below valid. A null
// Graphic gives false.
bool IsGroupRegion(TCustomGraphic* Graphic) {
  auto* region = dynamic_cast<TCustomGraphicRegion*>(Graphic);
  return region && region->FRegionType == TRegionType::rtGroup && dynamic_cast<TPdfCustomGroupRegion*>(Graphic);
}

}  // namespace

// Dropping the lowest bit pairs neighbouring values and is not a tolerance of one: 0x10 and 0x11
// match (both 8), while 0x11 and 0x12 differ (8 and 9).
bool BuilderSameColor(TColor A, TColor B) {
  for (int shift = 0; shift < 24; shift += 8)
    if (((A >> shift) & 0xFF) >> 1 != ((B >> shift) & 0xFF) >> 1) return false;
  return true;
}

TCustomSegmentBuilder::TCustomSegmentBuilder()
    : FBuilderGraphics(std::make_unique<TCustomGraphicList>()), FProgress(std::make_shared<TPdfProgressObject>()) {}

// Frees the group clones still in the list; page items are left alone. Runs backwards because each
// removal shifts the items behind it.
TCustomSegmentBuilder::~TCustomSegmentBuilder() {
  for (int32_t i = FBuilderGraphics->GetCount() - 1; i >= 0; --i)
    if (FBuilderGraphics->GetList(i)->FGraphicType == TGraphicType::gtRegion) DropBuilderGraphic(i);
}

void TCustomSegmentBuilder::Initialize(TGraphicPage* APage, TPdfSegmentList* ASegmentList) {
  FGraphicPage = APage;
  FVertEqualPos = 0.5 * APage->FScaleY;
  FHorzEqualPos = 0.1 * APage->FScaleX;
  FPageRect = APage->FPageRect;
  // The rounded page height, at least 595, sets the tolerance at 0.4 percent: 842 gives 3.368, and
  // anything smaller than 595 gives 2.38. The negated test also sends NaN and negative heights to
  // 595, and the cap below keeps an infinite height finite.
  double height = std::nearbyint(FPageRect.Bottom - FPageRect.Top);
  if (!(height >= 595)) height = 595;
  FToleranceSamePos = std::min(height, 9.0e15) * 0.004;
  FSegmentList = ASegmentList;
  FProgress = APage->FProgress;
  // Comes last so that the derived builder finds all the fields above already set.
  DoInitialize();
}

// Returns false once the run is aborted, without counting. The percentage is clamped because the
// counter can pass FProgressCount: 50 of 200 reports 25, 250 of 200 reports 100, and a total of
// zero reports 0.
bool TCustomSegmentBuilder::SegmentBuilderProgress(int32_t Count) {
  if (FProgress->GetAborted()) return false;
  FProgressCounter += Count;
  int32_t percent = 0;
  if (FProgressCount != 0) {
    const float q = static_cast<float>(FProgressCounter) / static_cast<float>(FProgressCount);
    percent = q < 0 ? 0 : q >= 1 ? 100 : static_cast<int32_t>(std::nearbyint(q * 100));
  }
  FProgress->RaiseProgressDetailEvent(percent);
  return true;
}

std::unique_ptr<TPdfCustomSegment> TCustomSegmentBuilder::NewSegment() const {
  if (FBuilderType == TBuilderType::btTagged) return std::make_unique<TPdfTaggedSegment>();
  return std::make_unique<TPdfUntaggedSegment>();
}

// The type is read after the item has left the list, so DeleteItem must only unlink it. Page items
// survive; only clones are freed here.
void TCustomSegmentBuilder::DropBuilderGraphic(int32_t Index) {
  TCustomGraphic* item = FBuilderGraphics->GetList(Index);
  FBuilderGraphics->DeleteItem(Index);
  if (item->FGraphicType == TGraphicType::gtRegion) delete item;
}

// ---- collection ---------------------------------------------------------------------------------

void TCustomSegmentBuilder::SortGraphicsByBuilderMode() {
  // Apart from plain z-order, the sorts bring the items a mode wants to the front, which lets
  // CollectGraphicsOfType stop at the first one that cannot qualify. A changed sort needs a
  // matching change in that stop condition.
  TGraphicObjects& objects = *FGraphicPage->FGraphicObjects;
  for (TCustomGraphicList* list : {static_cast<TCustomGraphicList*>(objects.FTextList.get()),
                                   static_cast<TCustomGraphicList*>(objects.FPathList.get()),
                                   static_cast<TCustomGraphicList*>(objects.FImageList.get())}) {
    switch (FBuilderMode) {
      case TBuilderMode::bmNormal:
      case TBuilderMode::bmGrouping: list->SortZOrder(); break;
      case TBuilderMode::bmGrouped: list->SortHasGroup(); break;
      case TBuilderMode::bmMarkedContent:
      case TBuilderMode::bmOCGDisabled: list->SortHasMarkedContent(); break;
      case TBuilderMode::bmUnassignedByTag: list->SortNotRegionAssigned(); break;
      case TBuilderMode::bmPageColumns: break;
    }
  }
  // Groups are in z-order whatever the mode, so in bmMarkedContent a group without marked content
  // says nothing about those after it.
  objects.FGroupList->SortZOrder();
}

// Checks the enclosing marked content too, so an item is disabled when any level around it is.
bool TCustomSegmentBuilder::HasDisabledMarkedContentRec(TCustomGraphic* Graphic) const {
  for (const TMarkedContent* mc = Graphic->FMarkedContent; mc; mc = mc->FParent)
    if (mc->OCGDisabled) return true;
  return false;
}

bool TCustomSegmentBuilder::GraphicInBuilderMode(TCustomGraphic* Graphic) {
  using enum TBuilderMode;
  const bool hasMarkedContent = Graphic->FMarkedContent != nullptr;
  // Disabled content is told apart only for PDF output. For other formats bmNormal collects such
  // items like the rest and bmOCGDisabled collects none.
  const bool disabled = hasMarkedContent &&
                        (FBuilderMode == bmNormal || FBuilderMode == bmOCGDisabled || FBuilderMode == bmGrouping) &&
                        FGraphicPage->FOutputFormat == TPdfOutputFormat::ofPdf && HasDisabledMarkedContentRec(Graphic);
  bool hasId = false;
  if (hasMarkedContent && FBuilderMode == bmMarkedContent) {
    const UnicodeString id = Graphic->FMarkedContent->PropertyValue(u"MCID");
    hasId = !Trim(id).empty() && !SameText(id, u"-1");
  } else if (!hasMarkedContent && FBuilderType == TBuilderType::btTagged && FBuilderMode == bmMarkedContent &&
             Graphic->FGraphicType == TGraphicType::gtRegion) {
    // A group without marked content of its own still counts if the segment built for it holds
    // some; -1 asks for any id.
    hasId = IsGroupWithMarkedContentChilds(Graphic, -1);
  }
  const bool inGroup = Graphic->FGroupRegion != nullptr;
  switch (FBuilderMode) {
    case bmNormal:
    case bmGrouping: return !disabled && !inGroup;
    case bmGrouped: return inGroup;
    case bmPageColumns: return false;
    case bmMarkedContent: return hasId && !inGroup;
    case bmUnassignedByTag: return !Graphic->FRegionAssigned && !inGroup;
    case bmOCGDisabled: return disabled && !inGroup;
  }
  return false;
}

// Looks for the segment already built for this group and searches its items for the id. Group
// segments must therefore be in FSegmentList beforehand, otherwise the answer is false.
bool TCustomSegmentBuilder::IsGroupWithMarkedContentChilds(TCustomGraphic* Graphic, int32_t MCID) {
  if (FBuilderType != TBuilderType::btTagged || FBuilderMode != TBuilderMode::bmMarkedContent || !Graphic ||
      Graphic->FGraphicType != TGraphicType::gtRegion || !IsGroupRegion(Graphic))
    return false;
  auto* group = static_cast<TPdfCustomGroupRegion*>(Graphic);
  const UnicodeString id = IntToStr(MCID);
  for (TCustomGraphic* item : FSegmentList->FList) {
    auto* segment = static_cast<TPdfCustomSegment*>(item);
    TPdfCustomGroupRegion* owner = segment->FGroupRegion;
    // Groups are matched by type and z-order, not by pointer, because Graphic may be a clone from
    // FBuilderGraphics while the segment refers to the original.
    if (!owner || owner->FGroupType != group->FGroupType || owner->GetZOrder() != group->GetZOrder()) continue;
    if (MCID == -1 && owner->FMarkedContent) return true;
    for (TCustomGraphic* content : segment->FList) {
      if (!content->FMarkedContent) continue;
      if (MCID == -1 || SameText(content->FMarkedContent->PropertyValue(u"MCID"), id)) return true;
    }
  }
  return false;
}

bool TCustomSegmentBuilder::GroupClonedToBuilderGraphics(TPdfCustomGroupRegion* AGroup) {
  if (!AGroup || AGroup->FGroupType == TPdfGroupType::grtSoftmask || IsZeroRect(AGroup->GetDimRect())) return false;
  // The original stays in the page's group list. The clone loses its nested groups and from then
  // on is held by a raw pointer in FBuilderGraphics, to be freed through DropBuilderGraphic.
  std::unique_ptr<TCustomGraphic> clone = AGroup->Clone();
  static_cast<TPdfCustomGroupRegion*>(clone.get())->DeleteNestedGroups();
  FBuilderGraphics->Add(clone.release());
  return true;
}

// The page transparency group is not collected itself; its direct child groups are cloned in its
// place.
bool TCustomSegmentBuilder::CollectGroup(TPdfCustomGroupRegion* AGroup) {
  auto* transparency = dynamic_cast<TTransparencyGroupRegion*>(AGroup);
  if (!transparency || !transparency->FIsPageTransparencyGroup) return GroupClonedToBuilderGraphics(AGroup);
  bool any = false;
  // The call stands before "|| any" so that short-circuiting cannot skip the groups after the
  // first success.
  for (TCustomGraphic* item : std::vector<TCustomGraphic*>(AGroup->FList))
    if (IsGroupRegion(item)) any = GroupClonedToBuilderGraphics(static_cast<TPdfCustomGroupRegion*>(item)) || any;
  return any;
}

bool TCustomSegmentBuilder::CollectGraphicsOfType(TGraphicType AType) {
  TGraphicObjects& objects = *FGraphicPage->FGraphicObjects;
  TCustomGraphicList* list = nullptr;
  switch (AType) {
    case TGraphicType::gtText: list = objects.FTextList.get(); break;
    case TGraphicType::gtPath: list = objects.FPathList.get(); break;
    case TGraphicType::gtImage: list = objects.FImageList.get(); break;
    case TGraphicType::gtRegion: list = objects.FGroupList.get(); break;
    default: return false;
  }
  bool any = false;
  for (TCustomGraphic* item : std::vector<TCustomGraphic*>(list->FList)) {
    if (GraphicInBuilderMode(item)) {
      if (AType == TGraphicType::gtRegion) {
        any = CollectGroup(static_cast<TPdfCustomGroupRegion*>(item)) || any;
      } else {
        FBuilderGraphics->Add(item);
        any = true;
      }
      continue;
    }
    using enum TBuilderMode;
    // Relies on the order set by SortGraphicsByBuilderMode. An item that has marked content but no
    // usable MCID is merely skipped, since later ones may still have an id.
    const bool ends = (FBuilderMode == bmGrouped && !item->FGroupRegion) ||
                      (FBuilderMode == bmMarkedContent && !item->FMarkedContent &&
                       item->FGraphicType != TGraphicType::gtRegion) ||
                      (FBuilderMode == bmUnassignedByTag && item->FRegionAssigned) ||
                      (FBuilderMode == bmOCGDisabled && !item->FMarkedContent);
    if (ends) break;
  }
  return any;
}

bool TCustomSegmentBuilder::CollectGraphics(TGraphicTypes ATypes) {
  // Clones have to be freed before Clear, which would drop the last pointers to them.
  for (int32_t i = FBuilderGraphics->GetCount() - 1; i >= 0; --i)
    if (FBuilderGraphics->GetList(i)->FGraphicType == TGraphicType::gtRegion) DropBuilderGraphic(i);
  FBuilderGraphics->Clear();
  FBuilderGraphics->SetPageRotation(FGraphicPage->FRotation);
  TGraphicObjects& objects = *FGraphicPage->FGraphicObjects;
  FBuilderGraphics->SetListCapacity(objects.FTextList->GetCount() + objects.FImageList->GetCount() +
                                    objects.FPathList->GetCount() + objects.FGroupList->GetCount());
  SortGraphicsByBuilderMode();
  bool any = false;
  for (int type = 0; type <= static_cast<int>(TGraphicType::gtRegion); ++type)
    if (ATypes.Contains(static_cast<TGraphicType>(type)))
      any = CollectGraphicsOfType(static_cast<TGraphicType>(type)) || any;
  return any;
}

// Takes the segment over, so everything that needs it, including the progress count, happens
// before the move.
void TCustomSegmentBuilder::AddSegmentToList(std::unique_ptr<TPdfCustomSegment> ASegment) {
  ASegment->SetPageRotation(FGraphicPage->FRotation);
  ASegment->FPageDim = FPageRect;
  ASegment->SortZOrder();
  SegmentBuilderProgress(ASegment->GetCount());
  FSegmentList->Add(std::move(ASegment));
}

// ---- background segments ------------------------------------------------------------------------

bool TCustomSegmentBuilder::HasBGDimensions(const TPdfRect& A, const TPdfRect& B) const {
  // One-sided test: A may exceed B by any amount but fall short by at most t per edge. With t =
  // 3.368, an item starting 3 units inside the page edge passes and one starting 4 inside fails.
  // Both rectangles must have ordered edges.
  const double t = FToleranceSamePos;
  return A.Top - B.Top <= t && B.Bottom - A.Bottom <= t && A.Left - B.Left <= t && B.Right - A.Right <= t;
}

bool TCustomSegmentBuilder::IsBackgroundCandidate(TCustomGraphic* Graphic) const {
  if (Graphic->FGraphicType == TGraphicType::gtImage) return true;
  auto* path = dynamic_cast<TPdfPath*>(Graphic);
  if (!path || path->FPathType == TPathType::ptStroke || path->GetVisualForm() != TVisualForm::vfRect) return false;
  // A path that is filled and stroked qualifies only if its border is practically the fill colour,
  // as just the fill colour is kept for the background.
  return path->FPathType != TPathType::ptFillStroke ||
         BuilderSameColor(path->FFill.FColor.RGB, path->FOutline.Color.RGB);
}

// Walks up from the lowest item, giving each covering item a segment of its own, and stops at the
// first item that does not cover. Only the lowest item can become otBackground; those above it get
// otNone.
void TCustomSegmentBuilder::ExtractBackgroundSegments() {
  if (FProgress->GetAborted() || FBuilderGraphics->GetCount() == 0 ||
      !FGraphicPage->FOutputTypes.Contains(TOutputType::otBackground))
    return;
  FBuilderGraphics->SortZOrder();
  const TPdfRect page = BuilderOrdered(FPageRect), clip = BuilderOrdered(FGraphicPage->FPageClipRect);
  const bool clipIsPage = std::fabs(page.Left - clip.Left) <= 0.01 && std::fabs(page.Top - clip.Top) <= 0.01 &&
                          std::fabs(page.Right - clip.Right) <= 0.01 && std::fabs(page.Bottom - clip.Bottom) <= 0.01;
  bool candidate = true;
  for (int32_t i = 0; i < FBuilderGraphics->GetCount();) {
    TCustomGraphic* g = FBuilderGraphics->GetList(i);
    auto* image = dynamic_cast<TPdfImage*>(g);
    if (!(image && image->FImageParams->GetIsBackground())) {
      if (g->FIsExtStateEminent) return;
      TPdfRect r = g->GetDimRect();
      if (g->FObjectClipPath) {
        TPdfRect clipRect;
        // The covered area is known only for a rectangular clip, so any other clip ends the
        // search.
        if (!g->FObjectClipPath->IsRect(clipRect)) return;
        r = IntersectPdfRect(r, clipRect);
      }
      if (HasBGDimensions(r, FPageRect)) {
        candidate = candidate && IsBackgroundCandidate(g);
      } else {
        // An item smaller than the page is still taken if it covers everything collected and the
        // page is not clipped, but never as the background.
        if (!clipIsPage || !HasBGDimensions(r, FBuilderGraphics->GetDimRect())) return;
        candidate = false;
      }
    }
    // Of several backgrounds found in separate passes the lowest wins: an earlier one lying above
    // g is demoted to otNone, otherwise g gives way.
    if (candidate)
      for (TCustomGraphic* item : FSegmentList->FList) {
        auto* earlier = static_cast<TPdfCustomSegment*>(item);
        if (!earlier->IsExplicitOutput() || earlier->GetOutputType() != TOutputType::otBackground) continue;
        if (earlier->GetZOrder() > g->GetZOrder())
          earlier->SetExplicitOutputType(TOutputType::otNone);
        else
          candidate = false;
      }
    const TOutputType kind = candidate ? TOutputType::otBackground : TOutputType::otNone;
    candidate = false;
    // A group clone belongs to the builder and must not go into a segment. It stays in the list,
    // yet it has already used up the one chance for a background.
    if (g->FGraphicType == TGraphicType::gtRegion) {
      ++i;
      continue;
    }
    std::unique_ptr<TPdfCustomSegment> segment = NewSegment();
    segment->Add(g);
    if (auto* path = dynamic_cast<TPdfPath*>(g)) {
      segment->FBackgroundColor = path->FFill.FColor.RGB;
      if (kind == TOutputType::otBackground) FBackgroundColor = path->FFill.FColor.RGB;
    }
    segment->SetExplicitOutputType(kind);
    AddSegmentToList(std::move(segment));
    FBuilderGraphics->DeleteItem(i);
    if (i >= FBuilderGraphics->GetCount()) return;
  }
}

// ---- grouped segments ---------------------------------------------------------------------------

void TCustomSegmentBuilder::AddRegionGraphics(TPdfCustomGroupRegion* AGroup, TPdfCustomSegment& ASegment,
                                              TPdfRect& R) {
  // Cleared before the abort check, so the caller then sees an empty rectangle.
  R = {};
  if (FProgress->GetAborted()) return;
  // Backwards because items are removed on the way. The reversed order does no harm, as
  // AddSegmentToList sorts by z-order.
  for (int32_t i = FBuilderGraphics->GetCount() - 1; i >= 0; --i) {
    TCustomGraphic* g = FBuilderGraphics->GetList(i);
    if (g->FGroupRegion != AGroup) continue;
    FBuilderGraphics->DeleteItem(i);
    // An item drawn upside down keeps its place with its rectangle put in order.
    const TPdfRect gr = BuilderOrdered(g->GetDimRect());
    R = BuilderGrow(R, gr);
    ASegment.Add(g);
  }
}

void TCustomSegmentBuilder::ProcessGroupRec(TPdfCustomGroupRegion* AGroup, TPdfCustomSegment& ASegment,
                                            TPdfRect& R) {
  // Walked with a stack of its own: form XObjects may nest groups very deeply.
  struct TFrame {
    TPdfCustomGroupRegion* Group;
    // Index of the next child to visit, which lets the walk resume here after a nested group is
    // done.
    size_t Next;
    // Extent of the group's own items, widened by each finished child.
    TPdfRect Rect;
  };
  std::vector<TFrame> stack;
  TPdfRect own;
  AddRegionGraphics(AGroup, ASegment, own);
  stack.push_back({AGroup, 0, own});
  while (!stack.empty()) {
    TFrame& top = stack.back();
    // At the depth limit a group counts as finished and its children are not visited.
    if (top.Next < top.Group->FList.size() && stack.size() < static_cast<size_t>(BuilderMaxGroupDepth)) {
      TCustomGraphic* child = top.Group->FList[top.Next++];
      if (!IsGroupRegion(child)) continue;
      auto* group = static_cast<TPdfCustomGroupRegion*>(child);
      TPdfRect childOwn;
      AddRegionGraphics(group, ASegment, childOwn);
      stack.push_back({group, 0, childOwn});
      continue;
    }
    // Copied because pop_back destroys the frame that top refers to.
    const TFrame done = top;
    stack.pop_back();
    // Fits the group to its content: own items {10,10,50,50} and a child {40,40,90,60} give
    // {10,10,90,60}. A group without content keeps its rectangle. Soft mask items join the segment
    // but do not widen the parent.
    if (!IsZeroRect(done.Rect)) done.Group->UpdateGroupDimRect(done.Rect);
    if (stack.empty()) {
      R = done.Rect;
    } else if (!IsZeroRect(done.Rect) && !done.Group->IsSoftmaskGroupRegion()) {
      stack.back().Rect = BuilderGrow(stack.back().Rect, done.Rect);
    }
  }
}

// Items of all nested groups land in one flat segment. False means nothing was found, and the
// callers then delete the group; after true it must be kept, because the segment points to it.
bool TCustomSegmentBuilder::BuildSegmentForGroup(TPdfCustomGroupRegion* AGroup) {
  std::unique_ptr<TPdfCustomSegment> segment = NewSegment();
  TPdfRect r;
  ProcessGroupRec(AGroup, *segment, r);
  if (segment->GetCount() == 0) return false;
  segment->FGroupRegion = AGroup;
  segment->SetExplicitOutputType(TOutputType::otGroup);
  AddSegmentToList(std::move(segment));
  return true;
}

// Gives each child group its own segment instead of one for the whole page. Expects the groups in
// z-order with the page group first; true tells the caller to skip that entry.
bool TCustomSegmentBuilder::ProcessPageTransparencyGroup() {
  TPdfGroupList& groups = *FGraphicPage->FGraphicObjects->FGroupList;
  auto* page = groups.GetCount() > 0 ? dynamic_cast<TTransparencyGroupRegion*>(groups.GetList(0)) : nullptr;
  if (!page || !page->FIsPageTransparencyGroup) return false;
  for (int32_t i = 0; i < page->GetCount();) {
    TCustomGraphic* item = page->GetList(i);
    if (IsGroupRegion(item) && !BuildSegmentForGroup(static_cast<TPdfCustomGroupRegion*>(item))) {
      // The page group owns its nested groups.
      page->FList.erase(page->FList.begin() + i);
      delete item;
      page->ResetListProperties();
    } else {
      ++i;
    }
  }
  return true;
}

void TCustomSegmentBuilder::ExtractGroupedSegments() {
  TPdfGroupList& groups = *FGraphicPage->FGraphicObjects->FGroupList;
  if (groups.GetCount() == 0 || !FProgress->RaiseProgressDetailEvent(0)) return;
  FProgress->RaiseStatusDetailEvent(u"Strukturanalyse: Zusammenfassung gruppierter Objekte....");
  // Which items are taken depends on FBuilderMode, so it must be set before the call. If nothing
  // is collected, the groups stay untouched.
  if (!CollectGraphics({TGraphicType::gtText, TGraphicType::gtPath, TGraphicType::gtImage})) return;
  FProgressCounter = 0;
  FProgressCount = FBuilderGraphics->GetCount();
  groups.SortZOrder();
  // The index moves on only past kept groups, since a deletion brings the next one to the same
  // position.
  for (int32_t i = ProcessPageTransparencyGroup() ? 1 : 0; i < groups.GetCount();) {
    if (BuildSegmentForGroup(groups.GetList(i)))
      ++i;
    else
      groups.DeleteItem(i);
  }
  FProgress->RaiseStatusDetailEvent(u"");
  FProgress->RaiseProgressDetailEvent(0);
}

}  // namespace vl
