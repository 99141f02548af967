// Group and nested regions moved into the regions that hold them at the end of a page.
#include <algorithm>
#include <unordered_set>

#include "graphic/ColumnRegions.h"
#include "graphic/Graphic.Elements.h"
#include "graphic/Graphic.Objects.h"
#include "graphic/GroupRegions.h"
#include "graphic/TableRegion.h"

namespace vl {

namespace {

TPdfCustomGroupRegion* NestingGroupOf(TCustomGraphic* AItem) {
  auto* region = dynamic_cast<TCustomGraphicRegion*>(AItem);
  if (!region || region->FRegionType != TRegionType::rtGroup) return nullptr;
  return dynamic_cast<TPdfCustomGroupRegion*>(AItem);
}

// An empty region counts too, while one whose only item is itself a region does not.
// InsertNestedRegion passes over such regions both as parent and as child.
bool IsSingleObjectRegion(TCustomGraphicList& ARegion) {
  return ARegion.GetCount() == 0 ||
         (ARegion.GetCount() == 1 && ARegion.GetList(0)->FGraphicType != TGraphicType::gtRegion);
}

bool IsSoftmaskRegion(TCustomGraphic* ARegion) {
  const TPdfCustomGroupRegion* group = NestingGroupOf(ARegion);
  return group && group->FGroupType == TPdfGroupType::grtSoftmask;
}

// Only A's group type is tested, so the caller must have matched the two types first, as
// GetAccordingGroup does. Groups other than segments pass without a further look.
bool SameSegmentExtraction(TPdfCustomGroupRegion& A, TPdfCustomGroupRegion& B) {
  if (A.FGroupType != TPdfGroupType::grtSegment) return true;
  auto* a = dynamic_cast<TPdfSegmentGroupRegion*>(&A);
  auto* b = dynamic_cast<TPdfSegmentGroupRegion*>(&B);
  return a && b && a->FExtractionType == b->FExtractionType;
}

// One run of the replacement of placeholders by the groups at the head of the page list.
class TGroupPlacing {
 public:
  TGroupPlacing(TCustomGraphicRegionList& AList, int32_t AGroupCount) : FList(AList), FGroupCount(AGroupCount) {}

  // FSettled counts the placeholders removed, whether or not a group was found for them, and the
  // softmask groups passed over. With three groups at the head, one of them a softmask, two
  // removed placeholders end the search.
  bool Done() const { return FSettled == FGroupCount; }
  void Settle() { ++FSettled; }

  // The loop relies on the sort to put regions first, since the first item of another kind ends
  // it. n starts as the count before any group is added and drops with each deletion, so groups
  // appended to R are not searched in this pass. With AllGroups false, a placeholder whose
  // FGroupRegion is set stays where it is.
  void ReplaceInRegionRec(TCustomGraphicList& R, bool AllGroups) {
    if (Done()) return;
    R.SortGraphicType(TGraphicType::gtRegion);
    int32_t n = R.GetCount();
    for (int32_t index = 0; index < n;) {
      TCustomGraphic* item = R.GetList(index);
      if (item->FGraphicType != TGraphicType::gtRegion) return;
      if (ReplaceInContainer(*item)) {
        if (Done()) return;
        ++index;
        continue;
      }
      TPdfCustomGroupRegion* placeholder = NestingGroupOf(item);
      if (!placeholder || (!AllGroups && placeholder->FGroupRegion)) {
        ++index;
        continue;
      }
      if (TPdfCustomGroupRegion* group = GetAccordingGroup(*placeholder)) R.Add(Claim(group));
      // The flag is raised just for DeleteItem, so that the placeholder is freed along with its
      // entry. The restorer puts the old value back at the end of each iteration and on the early
      // return.
      const bool saved = R.FFreeObjects;
      R.FFreeObjects = true;
      struct TRestore {
        TCustomGraphicList& List;
        bool Value;
        ~TRestore() { List.FFreeObjects = Value; }
      } restore{R, saved};
      // index stays as it is, because the next item moves into the freed place.
      R.DeleteItem(index);
      --n;
      Settle();
      if (Done()) return;
    }
  }

  // Tables and column regions hold their content in cells and columns.
  bool ReplaceInContainer(TCustomGraphic& AItem) {
    // The cast relies on the caller having checked that the item is of type gtRegion.
    if (static_cast<TCustomGraphicRegion&>(AItem).FRegionType == TRegionType::rtTable)
      ReplaceInTableCells(static_cast<TTableElement&>(AItem));
    else if (auto* columns = dynamic_cast<TPdfColumnRegion*>(&AItem))
      ReplaceInColumnRegion(*columns);
    else
      return false;
    return true;
  }

  void ReplaceInTableCells(TTableElement& ATable) {
    for (auto& row : ATable.FRowList)
      for (auto& cell : row->FCellList) {
        ReplaceInRegionRec(*cell->FContent, true);
        // Groups were added without regard to order, so the cell is sorted again; column contents
        // are sorted by position instead.
        cell->FContent->SortZOrder();
      }
  }

  void ReplaceInColumnRegion(TPdfColumnRegion& AColumns) {
    ReplaceInRegionRec(AColumns, true);
    for (const auto& column : AColumns.FColumnItems.FColList) {
      ReplaceInRegionRec(*column->FContent, true);
      column->FContent->SortTopLeft();
    }
    AColumns.SortTopLeft();
  }

  // The groups no placeholder took go to the list's keeping.
  void RemoveGroupsFromList() {
    // Going from the back keeps the lower indices valid while entries are erased. Softmask groups
    // stay in the list.
    for (int32_t i = FGroupCount - 1; i >= 0; --i) {
      TCustomGraphic* group = FList.GetList(i);
      if (IsSoftmaskRegion(group)) continue;
      // Erasing the pointer does not free the group: a claimed one now belongs to the region that
      // took it, and the others pass to FUnclaimedGroups.
      FList.FList.erase(FList.FList.begin() + i);
      if (!FClaimed.count(group)) FList.FUnclaimedGroups.emplace_back(group);
    }
    FList.ResetListProperties();
  }

 private:
  TPdfCustomGroupRegion* GetAccordingGroup(TPdfCustomGroupRegion& S) {
    // The first nonempty group of the same type and the same z range is taken. A placeholder
    // spanning 4 to 9 does not match a group spanning 4 to 8.
    for (int32_t i = 0; i < FGroupCount; ++i) {
      TPdfCustomGroupRegion* group = NestingGroupOf(FList.GetList(i));
      if (group && group != &S && group->FGroupType == S.FGroupType && SameSegmentExtraction(*group, S) &&
          group->GetZOrder() == S.GetZOrder() && group->GetMaxZOrder() == S.GetMaxZOrder() && group->GetCount() > 0)
        return group;
    }
    return nullptr;
  }

  // A group taken a second time goes in as a copy: each region owns what it holds.
  TCustomGraphic* Claim(TPdfCustomGroupRegion* AGroup) {
    if (FClaimed.insert(AGroup).second) return AGroup;
    return AGroup->Clone().release();
  }

  TCustomGraphicRegionList& FList;
  int32_t FGroupCount;
  int32_t FSettled = 0;
  std::unordered_set<TCustomGraphic*> FClaimed;
};

// Moves at most one region per call and tells whether it did. The list must be in z order, because
// the scan for children stops at the first item that starts above the parent's highest z.
bool InsertNestedRegion(TCustomGraphicRegionList& AList) {
  for (int32_t p = 0; p < AList.GetCount(); ++p) {
    auto* parent = dynamic_cast<TCustomGraphicRegion*>(AList.GetList(p));
    if (!parent || IsSingleObjectRegion(*parent) || IsSoftmaskRegion(parent)) continue;
    const int32_t maxZ = parent->GetMaxZOrder();
    int32_t found = -1;
    for (int32_t j = p + 1; j < AList.GetCount() && AList.GetList(j)->GetZOrder() <= maxZ; ++j) {
      auto* child = dynamic_cast<TCustomGraphicRegion*>(AList.GetList(j));
      if (!child || IsSingleObjectRegion(*child) || IsSoftmaskRegion(child)) continue;
      // Once one child overlaps the parent, later candidates in the z range need no overlap, so
      // the last of them is moved. With a parent up to z 9 and candidates at 3, overlapping, and
      // 5, the one at 5 goes.
      if (found != -1 || RectsOverlap(child->GetDimRect(), parent->GetDimRect(), 0.0001)) found = j;
    }
    if (found == -1) continue;
    TCustomGraphic* moved = AList.GetList(found);
    AList.FList.erase(AList.FList.begin() + found);
    parent->Add(moved);
    return true;
  }
  return false;
}

}  // namespace

void TCustomGraphicRegionList::Clear() {
  TCustomGraphicList::Clear();
  FUnclaimedGroups.clear();
}

void TCustomGraphicRegion::ReplaceSegmentRegions() {
  if (FRegionType != TRegionType::rtNone && FRegionType != TRegionType::rtColumn) return;
  SortGraphicType(TGraphicType::gtRegion);
  // The index advances only past items that are no segment groups; after a replacement, whatever
  // now stands at that place is examined in turn.
  for (int32_t index = 0; index < GetCount();) {
    TCustomGraphic* item = GetList(index);
    if (item->FGraphicType != TGraphicType::gtRegion) return;
    if (TPdfSegmentGroupRegion* group = AsSegmentGroup(item))
      ReplaceSegmentGroupAt(*this, index, *group);
    else
      ++index;
  }
}

void TCustomGraphicRegionList::ReplaceSegmentRegions() {
  for (int32_t i = 0; i < GetCount(); ++i) GetList(i)->ReplaceSegmentRegions();
}

// AGroupCount only decides whether the group pass runs; that pass counts the groups itself.
void TCustomGraphicRegionList::ShiftRegionsToParent(int32_t AGroupCount) {
  if (AGroupCount > 0) GroupRegionsToParent();
  NestedRegionsToParent();
}

void TCustomGraphicRegionList::SortByGroups() {
  // The partition is stable, so groups and other items each keep their order among themselves.
  if (GetCount() > 1)
    std::stable_partition(FList.begin(), FList.end(), [](TCustomGraphic* item) { return NestingGroupOf(item); });
  ResetCurrentSort();
}

void TCustomGraphicRegionList::GroupRegionsToParent() {
  if (FList.empty()) return;
  SortByGroups();
  int32_t groups = 0;
  while (groups < GetCount() && NestingGroupOf(GetList(groups))) ++groups;
  if (groups == 0) return;
  // The placing finds groups by index in the first entries of this list, so they must stay there
  // until RemoveGroupsFromList takes them out after the loop.
  TGroupPlacing placing(*this, groups);
  for (int32_t i = 0; i < GetCount() && !placing.Done(); ++i) {
    TCustomGraphic* item = FList[static_cast<size_t>(i)];
    if (i < groups) {
      TPdfCustomGroupRegion* group = NestingGroupOf(item);
      if (group->FGroupType == TPdfGroupType::grtSoftmask)
        placing.Settle();
      else if (group->FGroupType == TPdfGroupType::grtSegment || group->FGroupType == TPdfGroupType::grtTable)
        placing.ReplaceInRegionRec(*group, true);
      continue;
    }
    auto* region = dynamic_cast<TCustomGraphicRegion*>(item);
    if (!region || region->FRegionType == TRegionType::rtList || region->FRegionType == TRegionType::rtBackground)
      continue;
    placing.ReplaceInRegionRec(*region, false);
  }
  placing.RemoveGroupsFromList();
}

void TCustomGraphicRegionList::NestedRegionsToParent() {
  // Each move changes the parent's content and the list, so sorting and search start afresh. The
  // loop ends because every move shortens the list by one.
  for (;;) {
    SortZOrder();
    if (!InsertNestedRegion(*this)) return;
    ResetListProperties();
  }
}

}  // namespace vl
