// Segments from sections of the edge arrays, with the segment and vector groups that stand for
// finished segments in the rest of the cut, and the dissolving of those placeholders.
#include <algorithm>
#include <vector>

#include "analysis/Graphic.Page.h"
#include "analysis/Graphic.SegmentBuilder.Normal.h"
#include "analysis/Graphic.SegmentRects.h"
#include "graphic/Graphic.Objects.h"
#include "graphic/Graphic.Path.h"

namespace vl {

namespace {

// Checks both type tags before the cast; null and other graphics give null, so callers can pass an
// item unchecked.
TPdfCustomGroupRegion* AsGroup(TCustomGraphic* item) {
  if (item == nullptr || item->FGraphicType != TGraphicType::gtRegion) return nullptr;
  auto* region = static_cast<TCustomGraphicRegion*>(item);
  return region->FRegionType == TRegionType::rtGroup ? static_cast<TPdfCustomGroupRegion*>(region) : nullptr;
}

bool IsGroupOfType(TCustomGraphic* item, TPdfGroupType type) {
  TPdfCustomGroupRegion* group = AsGroup(item);
  return group != nullptr && group->FGroupType == type;
}

bool IsPlaceholder(TCustomGraphic* item) {
  return IsGroupOfType(item, TPdfGroupType::grtSegment) || IsGroupOfType(item, TPdfGroupType::grtVector);
}

// White paths are passed over in SplitAtGroupsOnce, both when looking for the next item and when
// measuring how far down the items reach.
bool IsWhitePath(TCustomGraphic* item) {
  return item->FGraphicType == TGraphicType::gtPath && static_cast<TPdfPath*>(item)->SameColor(0xFFFFFF);
}

// Frees and removes item Index of a segment that does not own its items.
void FreeSegmentItem(TPdfCustomSegment& segment, int32_t index) {
  // Freed before the erase, which drops the pointer from the list. Changing FList directly
  // bypasses the list's own methods, hence the reset of its properties.
  delete segment.FList[static_cast<size_t>(index)];
  segment.FList.erase(segment.FList.begin() + index);
  segment.ResetListProperties();
}

}  // namespace

// Removes the items in one pass without freeing them, as a segment holds them by now. The indices
// must be valid but may come in any order or twice: {2, 0} on A B C D leaves B D.
void TNormalSegmentBuilder::RemoveBuilderGraphics(const std::vector<int32_t>& Indices) {
  if (Indices.empty()) return;
  auto& list = FBuilderGraphics->FList;
  std::vector<bool> taken(list.size(), false);
  for (int32_t index : Indices) taken[static_cast<size_t>(index)] = true;
  size_t kept = 0;
  for (size_t k = 0; k < list.size(); ++k)
    if (!taken[k]) list[kept++] = list[k];
  list.resize(kept);
  const TItemSort sort = FBuilderGraphics->FCurrentSort;
  FBuilderGraphics->ResetListProperties();
  FBuilderGraphics->FCurrentSort = sort;  // removing keeps the order
}

// Moves the unassigned items that start in the range and lie in S.Rect from the builder list to a
// new segment. Null means abort, an invalid range, no items, or a lone placeholder that was
// dissolved. Segments found by a criterion, and those of several pure vector items, also get a
// group that stands for them.
TPdfUntaggedSegment* TNormalSegmentBuilder::CreateSegment(const Section& S) {
  if (FProgress->GetAborted() || !IsValidRange(S.Range, FObjYArray)) return nullptr;
  auto seg = std::make_unique<TPdfUntaggedSegment>();
  seg->FExtractionType = S.ExtractionType;
  XYRect acc;
  bool onlyVector = true, hasVector = false;
  // Places in FBuilderGraphics: the lookups keep its order until the items are removed.
  std::vector<int32_t> taken;
  for (int32_t k = S.Range.First; k <= S.Range.Last; ++k) {
    const TXYRecord rec = FObjYArray[static_cast<size_t>(k)];
    // Each item is met by its lower edge record only, so it is added once. Assigned records belong
    // to earlier segments.
    if (!rec.IsMin || !rec.Unassigned || rec.ZOrder < S.MinZOrder || !RecordInRect(rec, S.Rect)) continue;
    const int32_t index = FBuilderGraphics->GetIndexByZOrder(rec.ZOrder);
    if (index >= 0) {
      TCustomGraphic* g = FBuilderGraphics->GetList(index);
      seg->Add(g);
      taken.push_back(index);
      if (g->FGraphicType != TGraphicType::gtPath) {
        // Paths and vector groups keep onlyVector true; text, images and other groups clear it.
        if (IsGroupOfType(g, TPdfGroupType::grtVector))
          hasVector = true;
        else
          onlyVector = false;
      }
      // The index extent is needed only for a placeholder. Once a section without a criterion
      // contains something other than vector items, it will get none and the lookups are saved.
      if (S.ExtractionType != TSegmentExtractionType::setNone || onlyVector) {
        if (acc.Y.First == 2147483647) acc.Y.First = k;
        acc.Y.Last = std::max(acc.Y.Last, GetRecordArrayIndex(FarrMaxY, rec));
        const int32_t minX = GetRecordArrayIndex(FarrMinX, rec);
        // A missing index of -1 would win the minimum, so it is left out.
        if (minX >= 0) acc.X.First = std::min(acc.X.First, minX);
        acc.X.Last = std::max(acc.X.Last, GetRecordArrayIndex(FarrMaxX, rec));
      }
    }
    // Also done when the builder list no longer has the item, so that no later section tries the
    // record again.
    SetGraphicAssigned(k);
  }
  RemoveBuilderGraphics(taken);
  const int32_t count = seg->GetCount();
  if (count == 0) return nullptr;
  // A segment with just a placeholder would only repeat the segment that the group stands for. If
  // the group can be dissolved, this segment is dropped; otherwise it stays and is output as a
  // group.
  if (count == 1 && AsGroup(seg->GetList(0)) != nullptr) {
    TCustomGraphic* single = seg->GetList(0);
    if (RemoveGroupFromSegment(single)) {
      seg->FList.clear();  // the segment must not look at the group once it is gone
      delete single;
      return nullptr;
    }
    seg->SetExplicitOutputType(TOutputType::otGroup);
  }
  // A single vector item needs no vector group.
  onlyVector = onlyVector && count > 1;
  seg->FBackgroundColor = S.BackgroundColor;
  TPdfUntaggedSegment* result = seg.get();
  AddSegmentToList(std::move(seg));
  if (S.ExtractionType == TSegmentExtractionType::setNone && !onlyVector) return result;
  // Done before the group is created, so that its z-orders and rectangle are taken from the real
  // items and not from nested placeholders.
  if (hasVector) VectorGroupGraphicsToSegment(result);
  TPdfGroupType kind = TPdfGroupType::grtSegment;
  // Pure vector content overrides the criterion that found it. The reset to setNone also leads
  // CreateGroupForSegment into its holder branch.
  if (onlyVector) {
    kind = TPdfGroupType::grtVector;
    result->FExtractionType = TSegmentExtractionType::setNone;
  } else if (result->FExtractionType == TSegmentExtractionType::setWhitePath) {
    result->FExtractionType = VerifySegmentExtractionType(result);
  }
  CreateGroupForSegment(result, kind, acc);
  return result;
}

// Registers a group with the segment's z-orders and rectangle. A vector group then gets a holder
// segment of its own; a segment group is put back into the builder list and the edge arrays, so
// that the further cut meets it like an ordinary item.
void TNormalSegmentBuilder::CreateGroupForSegment(TPdfUntaggedSegment* Segment, TPdfGroupType AKind, const XYRect& R) {
  std::unique_ptr<TPdfCustomGroupRegion> region;
  if (AKind == TPdfGroupType::grtSegment) {
    auto group = std::make_unique<TPdfSegmentGroupRegion>();
    group->SetExtractionType(Segment->FExtractionType);
    region = std::move(group);
  } else if (AKind == TPdfGroupType::grtVector) {
    region = std::make_unique<TPdfVectorGroupRegion>();
  } else {
    return;
  }
  const int32_t z = Segment->GetZOrder();
  region->SetGroupZOrder(z);
  region->SetGroupMaxZOrder(Segment->GetMaxZOrder());
  region->UpdateGroupDimRect(Segment->GetDimRect());
  // The plain pointer is needed further on, after release() has passed the group to the page's
  // group list.
  TPdfCustomGroupRegion* group = region.get();
  FGraphicPage->FGraphicObjects->FGroupList->Add(region.release());
  Segment->AssignGroupRegion(group);
  if (AKind == TPdfGroupType::grtVector && Segment->FExtractionType == TSegmentExtractionType::setNone) {
    auto holder = std::make_unique<TPdfUntaggedSegment>();
    // The clone belongs to nobody else, so the holder is marked to free its objects.
    holder->FFreeObjects = true;
    holder->Add(group->Clone().release());
    holder->SetExplicitOutputType(TOutputType::otGroup);
    // The clone is not among the graphics from which FProgressCount started, so the count is
    // corrected by one.
    --FProgressCounter;
    AddSegmentToList(std::move(holder));
    return;
  }
  if (!IsValidRange(R.X, FObjXArray) || !IsValidRange(R.Y, FObjYArray)) return;
  GroupClonedToBuilderGraphics(group);
  FBuilderGraphics->SortZOrder();
  // The items at these ends have just been assigned, so their records are free to carry the
  // group's edges.
  RangeToArray(FObjXArray, FarrMinX, FarrMaxX, z, R.X);
  RangeToArray(FObjYArray, FarrMinY, FarrMaxY, z, R.Y);
  ++FProgressCount;
}

// Rewrites only the two end records. For a range of 4 to 9, records 4 and 9 become the edges of
// the group and 5 to 8 are left alone.
void TNormalSegmentBuilder::RangeToArray(TXYArray& AArray, TIntegerDynArray& AMinIndex, TIntegerDynArray& AMaxIndex,
                                         int32_t ZOrder, const XYRange& ARange) {
  int32_t slot = -1;
  if (ZOrder >= 0) {
    const auto needed = static_cast<size_t>(ZOrder) + 1;
    // The table may be too short for this z-order; new entries start as -1, which means no slot.
    if (FSlotOfZOrder.size() < needed) FSlotOfZOrder.resize(needed, -1);
    slot = SlotOfZOrder(ZOrder);
  }
  for (int32_t index : {ARange.First, ARange.Last}) {
    TXYRecord& rec = AArray[static_cast<size_t>(index)];
    rec.ZOrder = ZOrder;
    rec.GraphicType = TGraphicType::gtRegion;
    rec.Unassigned = true;
    rec.Slot = slot;
    if (&AArray == &FObjYArray && rec.IsMin) FYHolders.insert(index);
  }
  // The index tables are addressed by slot, so without one there is nothing to enter.
  // UpdateSlotExtent comes after both entries are set.
  if (slot < 0) return;
  AMinIndex[static_cast<size_t>(slot)] = ARange.First;
  AMaxIndex[static_cast<size_t>(slot)] = ARange.Last;
  UpdateSlotExtent(static_cast<size_t>(slot));
}

// Refines setWhitePath by the two lowest items, and only if both span the segment to within 2. An
// image on the path gives setChart, a fill that is not white setColorPath, a white fill with a
// stroke setBorder. A full-size red fill over the white path thus yields setColorPath.
TSegmentExtractionType TNormalSegmentBuilder::VerifySegmentExtractionType(TPdfUntaggedSegment* Segment) {
  if (Segment == nullptr) return TSegmentExtractionType::setNone;
  TSegmentExtractionType result = Segment->FExtractionType;
  if (result != TSegmentExtractionType::setWhitePath || Segment->GetCount() < 2) return result;
  Segment->SortZOrder();
  const TPdfRect r = Segment->GetDimRect();
  TCustomGraphic* first = Segment->GetList(0);
  TCustomGraphic* second = Segment->GetList(1);
  if (first->FGraphicType != TGraphicType::gtPath || !RectInsideWithin(r, first->GetDimRect(), 2) ||
      !RectInsideWithin(r, second->GetDimRect(), 2))
    return result;
  if (second->FGraphicType == TGraphicType::gtImage) return TSegmentExtractionType::setChart;
  if (second->FGraphicType != TGraphicType::gtPath) return result;
  auto* path = static_cast<TPdfPath*>(second);
  // A path that is only stroked shows no fill colour to judge by.
  if (path->FPathType == TPathType::ptStroke) return result;
  if (!BuilderSameColor(path->FFill.FColor.RGB, 0xFFFFFF)) return TSegmentExtractionType::setColorPath;
  return path->FPathType == TPathType::ptFillStroke ? TSegmentExtractionType::setBorder : result;
}

// True tells the caller that it may now free the placeholder, which is not done here. That holds
// when no segment owns the group any more or when the group was dropped from its owner. Vector
// groups marked FIsSmallPaths are kept.
bool TNormalSegmentBuilder::RemoveGroupFromSegment(TCustomGraphic* Placeholder) {
  TPdfCustomGroupRegion* p = AsGroup(Placeholder);
  if (p == nullptr) return false;
  const bool dissolvable =
      p->FGroupType == TPdfGroupType::grtSegment ||
      (p->FGroupType == TPdfGroupType::grtVector && !static_cast<TPdfVectorGroupRegion*>(p)->FIsSmallPaths);
  if (!dissolvable) return false;
  TPdfCustomSegment* owner = FSegmentList->FindGroupSegment(p);
  if (owner == nullptr) return true;
  return TPdfSegmentList::DropGroupRegion(*owner, *FGraphicPage->FGraphicObjects->FGroupList);
}

// Replaces each vector placeholder by the items of the segment it stands for, then deletes that
// segment and its group.
void TNormalSegmentBuilder::VectorGroupGraphicsToSegment(TPdfUntaggedSegment* Segment) {
  Segment->SortGraphicType(TGraphicType::gtRegion);
  TPdfGroupList& groups = *FGraphicPage->FGraphicObjects->FGroupList;
  // Going backwards keeps the lower indices valid: the removal affects only places from k on, and
  // the moved items are appended at the end.
  for (int32_t k = Segment->GetCount() - 1; k >= 0; --k) {
    TCustomGraphic* item = Segment->GetList(k);
    if (!IsGroupOfType(item, TPdfGroupType::grtVector)) continue;
    TPdfCustomSegment* owner = nullptr;
    int32_t ownerIndex = -1;
    for (int32_t i = 0; i < FSegmentList->GetCount() && owner == nullptr; ++i) {
      TPdfCustomSegment* candidate = FSegmentList->GetList(i);
      // The placeholder is a clone, so the owner is found by the group's z-order and not by its
      // pointer.
      if (IsGroupOfType(candidate->FGroupRegion, TPdfGroupType::grtVector) &&
          candidate->FGroupRegion->GetZOrder() == item->GetZOrder()) {
        owner = candidate;
        ownerIndex = i;
      }
    }
    if (owner == nullptr) return;
    FreeSegmentItem(*Segment, k);
    TPdfCustomGroupRegion* group = owner->FGroupRegion;
    for (TCustomGraphic* moved : owner->FList) {
      // The group is deleted below, so the moved items must not keep pointing to it.
      if (moved->FGroupRegion == group) moved->FGroupRegion = nullptr;
      Segment->Add(moved);
    }
    // The items now belong to Segment; the emptied list keeps them out of the deletion of their
    // former owner.
    owner->FList.clear();
    FSegmentList->DeleteItem(ownerIndex);
    const auto it = std::find(groups.FList.begin(), groups.FList.end(), group);
    if (it != groups.FList.end()) groups.DeleteItem(static_cast<int32_t>(it - groups.FList.begin()));
  }
}

void TNormalSegmentBuilder::SplitAtGroups(TPdfUntaggedSegment* Segment) {
  // Each split hands the rest to a new segment, which is split in turn.
  while (Segment != nullptr) Segment = SplitAtGroupsOnce(Segment);
}

// Looks from top to bottom for a placeholder that stands clear of what is above and below it. That
// one is dissolved, Segment keeps the items above and the items below form a new segment, which is
// returned for the next round. Null means there is nothing left to split.
TPdfUntaggedSegment* TNormalSegmentBuilder::SplitAtGroupsOnce(TPdfUntaggedSegment* Segment) {
  // A segment with its own group is represented as a whole, so it is not divided.
  if (Segment->FGroupRegion != nullptr) return nullptr;
  const auto dropSegmentWhenEmpty = [&] {
    if (Segment->GetCount() != 0) return;
    const auto it = std::find(FSegmentList->FList.begin(), FSegmentList->FList.end(), Segment);
    if (it != FSegmentList->FList.end()) FSegmentList->DeleteItem(static_cast<int32_t>(it - FSegmentList->FList.begin()));
  };
  // With nothing but placeholders there is no content to split, so all that allow it are
  // dissolved. This also holds for an empty segment, which is then deleted from the list.
  if (std::all_of(Segment->FList.begin(), Segment->FList.end(), IsPlaceholder)) {
    for (int32_t k = Segment->GetCount() - 1; k >= 0; --k)
      if (RemoveGroupFromSegment(Segment->GetList(k))) FreeSegmentItem(*Segment, k);
    dropSegmentWhenEmpty();
    return nullptr;
  }
  Segment->SortTopLeft();
  int32_t kept = 0;
  // Lowest bottom edge of the items passed so far, white paths excepted.
  double maxBottom = -2147483647.0;
  int32_t i = 0;
  while (i < Segment->GetCount()) {
    TCustomGraphic* g = Segment->GetList(i);
    const TPdfRect r = GetGraphicRect(g);
    bool split = false;
    // With items above down to 200, a placeholder from 210 to 300 qualifies if the next item that
    // is not white starts at 320, but not if it starts at 290. If only white paths follow, there
    // is no split.
    if (r.Top >= maxBottom && IsPlaceholder(g)) {
      if (i == Segment->GetCount() - 1) {
        split = true;
      } else {
        for (int32_t n = i + 1; n < Segment->GetCount(); ++n) {
          TCustomGraphic* next = Segment->GetList(n);
          if (IsWhitePath(next)) continue;
          split = GetGraphicRect(next).Top > r.Bottom;
          break;
        }
      }
      // A group that refuses to be dissolved cancels the split and stays as a normal item.
      if (split) split = RemoveGroupFromSegment(g);
    }
    if (!split) {
      if (IsPlaceholder(g)) ++kept;
      if (!IsWhitePath(g)) maxBottom = std::max(maxBottom, r.Bottom);
      ++i;
      continue;
    }
    // Nothing lies above, so the placeholder is simply removed and the scan goes on in the same
    // segment.
    if (i == 0) {
      FreeSegmentItem(*Segment, 0);
      continue;
    }
    TPdfUntaggedSegment* rest = nullptr;
    if (i < Segment->GetCount() - 1) {
      auto next = std::make_unique<TPdfUntaggedSegment>();
      next->FBackgroundColor = Segment->FBackgroundColor;
      for (int32_t m = Segment->GetCount() - 1; m > i; --m) next->Add(Segment->GetList(m));
      // These items went through AddSegmentToList with Segment before, so their number is taken
      // off ahead of the second call.
      FProgressCounter -= next->GetCount();
      // The placeholder itself remains as the last item until it is freed below.
      Segment->FList.resize(static_cast<size_t>(i) + 1);
      Segment->ResetListProperties();
      rest = next.get();
      AddSegmentToList(std::move(next));
    }
    FreeSegmentItem(*Segment, i);
    return rest;
  }
  DissolveLonePlaceholders(*Segment, kept);
  dropSegmentWhenEmpty();
  return nullptr;
}

// Dissolves the remaining placeholders when they are mixed with other content but overlap neither
// it nor each other. If there are none, or nothing else, the segment stays as it is.
void TNormalSegmentBuilder::DissolveLonePlaceholders(TPdfUntaggedSegment& Segment, int32_t Kept) {
  if (Kept <= 0 || Kept >= Segment.GetCount()) return;
  // Regions come first after this sort, so the first Kept places are taken as the placeholders.
  Segment.SortGraphicType(TGraphicType::gtRegion);
  TPdfRect u = Segment.GetList(0)->GetDimRect();
  for (int32_t k = 1; k < Kept; ++k) {
    const TPdfRect r = Segment.GetList(k)->GetDimRect();
    // The test runs against the union so far, which is stricter than comparing pairs: after boxes
    // at 0 to 100 and 200 to 300 in one row, one at 120 to 180 counts as overlapping.
    if (RectsOverlap(u, r, 0.0001)) return;
    u = UnionPdfRect(u, r);
  }
  TPdfRect v = Segment.GetList(Kept)->GetDimRect();
  for (int32_t k = Kept + 1; k < Segment.GetCount(); ++k) {
    const TPdfRect r = Segment.GetList(k)->GetDimRect();
    if (RectsOverlap(v, r, 0.0001)) return;
    v = UnionPdfRect(v, r);
  }
  if (RectsOverlap(u, v, 0.0001)) return;
  for (int32_t k = Kept - 1; k >= 0; --k)
    if (RemoveGroupFromSegment(Segment.GetList(k))) FreeSegmentItem(Segment, k);
}

}  // namespace vl
