/*
 * Builds the segments of a page that has a structure tree, in two passes. The first walks the tree
 * and moves the graphics carrying an element's marked content ids into a segment for that element;
 * the second gathers what is left into runs that no existing segment interrupts. Items leave
 * FBuilderGraphics as they are taken, so the element that comes first in the tree gets them. The
 * content id memo, the set of seen ids and the item index belong to the first pass and are cleared
 * before and after it.
 */
#include "analysis/Graphic.SegmentBuilder.Tagged.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "analysis/Graphic.Page.h"
#include "graphic/Graphic.MarkedContent.h"

namespace vl {

namespace {

// Elements of other types get no segment of their own; BuildTaggedSegmentsRec passes through them
// to their children.
bool MakesTaggedSegment(TStructElementType type) {
  switch (type) {
    case TStructElementType::setTOC:
    case TStructElementType::setIndex:
    case TStructElementType::setHeading:
    case TStructElementType::setHeadingLevel1:
    case TStructElementType::setHeadingLevel2:
    case TStructElementType::setHeadingLevel3:
    case TStructElementType::setHeadingLevel4:
    case TStructElementType::setHeadingLevel5:
    case TStructElementType::setHeadingLevel6:
    case TStructElementType::setParagraph:
    case TStructElementType::setList:
    case TStructElementType::setTable:
    case TStructElementType::setFigure: return true;
    default: return false;
  }
}

// Pushes the children of an element so that they come off the stack in their order.
void PushChildren(std::vector<TCustomPageStructElement*>& stack, TCustomPageStructElement* element) {
  for (int32_t k = element->GetCount() - 1; k >= 0; --k) stack.push_back(element->GetList(k));
}

// As ItemsWithContentId, for a list whose ids the memo counts: the search ends with the last of them.
std::vector<TCustomGraphic*> CountedItemsWithContentId(TCustomGraphicList& List, int32_t Id, TContentIdMemo& Ids) {
  std::vector<TCustomGraphic*> result;
  // The count must match the list, or the search ends too early or runs to the end; DropTaken
  // reports each removed item to the memo for this reason. An id with a count of 0 costs no
  // search.
  int32_t left = Ids.CountOf(Id);
  for (auto item = List.FList.begin(); left > 0 && item != List.FList.end(); ++item) {
    if (!Ids.HasId(**item, Id)) continue;
    result.push_back(*item);
    --left;
  }
  return result;
}

// Each item is in the list once: the rest of the list only moves up after the last one taken.
void DropTaken(std::vector<TCustomGraphic*>& AList, const std::vector<TCustomGraphic*>& ATaken, TContentIdMemo& AIds) {
  // With A, B, C, D in the list and B taken, A stays, B is skipped, and C and D then move up
  // together. Only pointers are erased, the items themselves live on in the segment.
  auto kept = AList.begin();
  auto item = AList.begin();
  for (size_t left = ATaken.size(); left > 0 && item != AList.end(); ++item) {
    if (std::find(ATaken.begin(), ATaken.end(), *item) == ATaken.end()) {
      *kept++ = *item;
      continue;
    }
    AIds.LeaveOut(**item);
    --left;
  }
  AList.erase(std::move(item, AList.end(), kept), AList.end());
}

// True when a sort with the regions first leaves the list as it is: no two items share a key there.
bool RegionsFirstWithoutTies(const std::vector<TCustomGraphic*>& AList) {
  // Other items are lifted by 2^32, more than the whole range of a 32-bit z-order, so that even a
  // region with the highest z-order comes before them.
  const auto key = [](TCustomGraphic* item) {
    return (item->FGraphicType == TGraphicType::gtRegion ? 0 : int64_t{1} << 32) + item->GetZOrder();
  };
  // Equal keys count as out of order, since a sort might exchange such items.
  for (size_t i = 1; i < AList.size(); ++i)
    if (key(AList[i - 1]) >= key(AList[i])) return false;
  return true;
}

}  // namespace

std::vector<TCustomGraphic*> ItemsWithContentId(TCustomGraphicList& List, int32_t Id, TContentIdMemo& Ids) {
  std::vector<TCustomGraphic*> result;
  for (TCustomGraphic* item : List.FList)
    if (Ids.HasId(*item, Id)) result.push_back(item);
  return result;
}

TTaggedPDFSegmentBuilder::TTaggedPDFSegmentBuilder() { FBuilderType = TBuilderType::btTagged; }

void TTaggedPDFSegmentBuilder::DoInitialize() { FBuilderMode = TBuilderMode::bmMarkedContent; }

void TTaggedPDFSegmentBuilder::DoMerge() { FSegmentList->MergeTaggedAfterBuild(); }

void TTaggedPDFSegmentBuilder::DoExecute() {
  TGraphicPageStructTree* tree = FGraphicPage->GetPageStructTree();
  if (tree == nullptr || tree->GetCount() == 0) return;
  FBuilderMode = TBuilderMode::bmGrouped;
  ExtractGroupedSegments();
  FBuilderMode = TBuilderMode::bmMarkedContent;
  AssignTaggedGraphicsToSegments();
  FBuilderMode = TBuilderMode::bmUnassignedByTag;
  // The flag is set on the assigned graphics for the untagged pass only. It is taken back when
  // that pass throws as well, so it does not outlast this method.
  MarkAssignedGraphics(true);
  try {
    AssignUntaggedGraphicsToSegments();
  } catch (...) {
    MarkAssignedGraphics(false);
    throw;
  }
  MarkAssignedGraphics(false);
}

void TTaggedPDFSegmentBuilder::AssignTaggedGraphicsToSegments() {
  if (!CollectGraphics(TGraphicTypes{TGraphicType::gtText, TGraphicType::gtPath, TGraphicType::gtImage,
                                     TGraphicType::gtRegion}))
    return;
  ExtractBackgroundSegments();
  if (FProgress->GetAborted()) return;
  // Counted after the background segments were extracted, so it covers the items left for the
  // tree.
  FProgressCount = FBuilderGraphics->GetCount();
  if (FProgressCount == 0) return;
  FProgressCounter = 0;
  ClearContentIdState();
  // The memo has to know the ids of the list before the first element is built, because the search
  // for an id relies on its counts.
  FContentIds.CountIds(FBuilderGraphics->FList);
  TGraphicPageStructTree* tree = FGraphicPage->GetPageStructTree();
  for (int32_t k = 0; k < tree->GetCount(); ++k) BuildTaggedSegmentsRec(tree->GetList(k));
  // The index holds plain pointers to items, so it is emptied before leftover regions are dropped.
  ClearContentIdState();
  // Runs backwards because each drop moves the later items down by one.
  for (int32_t k = FBuilderGraphics->GetCount() - 1; k >= 0; --k)
    if (FBuilderGraphics->GetList(k)->FGraphicType == TGraphicType::gtRegion) DropBuilderGraphic(k);
}

void TTaggedPDFSegmentBuilder::BuildTaggedSegmentsRec(TCustomPageStructElement* AElement) {
  std::vector<TCustomPageStructElement*> stack{AElement};
  while (!stack.empty()) {
    auto* element = dynamic_cast<TPageStructElement*>(stack.back());
    stack.pop_back();
    // An element of another class is skipped together with everything below it.
    if (element == nullptr) continue;
    // A built segment has already taken the content of the whole subtree, so the children are
    // visited only when none was made.
    if (MakesTaggedSegment(element->GetStructureType()) && BuildTaggedSegment(element)) continue;
    PushChildren(stack, element);
  }
}

bool TTaggedPDFSegmentBuilder::InContentIdArray(int32_t Id) const { return FSeenContentIds.contains(Id); }

void TTaggedPDFSegmentBuilder::AddContentIdToArray(int32_t Id) { FSeenContentIds.insert(Id); }

// The index and its flag are reset together: with FItemsIndexed left true over an empty map,
// ItemsToTake would find nothing for any id.
void TTaggedPDFSegmentBuilder::ClearContentIdState() {
  FSeenContentIds.clear();
  FItemsByContentId.clear();
  FItemsIndexed = false;
  FContentIds.Clear();
}

// Gathers the content of the element and all its descendants, in tree order, into one segment.
// When no graphic is found the segment is discarded and the result is false.
bool TTaggedPDFSegmentBuilder::BuildTaggedSegment(TPageStructElement* AElement) {
  auto segment = std::make_unique<TPdfTaggedSegment>();
  std::vector<TCustomPageStructElement*> stack{AElement};
  while (!stack.empty()) {
    auto* element = dynamic_cast<TPageStructElement*>(stack.back());
    stack.pop_back();
    if (element == nullptr) continue;
    const int32_t id = element->FMarkedContentID;
    // An id of -1 means no content of its own. Every other id is taken once per pass, and it is
    // noted as seen even when no item carried it.
    if (id != -1 && !InContentIdArray(id)) {
      TakeContentOfId(*segment, id);
      AddContentIdToArray(id);
    }
    PushChildren(stack, element);
  }
  if (segment->GetCount() == 0) return false;
  segment->FStructElement = AElement;
  AddSegmentToList(std::move(segment));
  return true;
}

std::vector<TCustomGraphic*> TTaggedPDFSegmentBuilder::ItemsToTake(int32_t Id) {
  if (!FItemsIndexed) return CountedItemsWithContentId(*FBuilderGraphics, Id, FContentIds);
  const auto found = FItemsByContentId.find(Id);
  if (found == FItemsByContentId.end()) return {};
  // The entry can be moved out and erased because InContentIdArray keeps an id from being asked
  // for twice.
  std::vector<TCustomGraphic*> items = std::move(found->second);
  FItemsByContentId.erase(found);
  return items;
}

// Builds the map from content id to items once the list order is final. Entries keep the order of
// the list, so a lookup gives the same sequence as a search. If two items tie, no index is made
// and the next id sorts and tries again.
void TTaggedPDFSegmentBuilder::IndexWhileOrderKept() {
  // Dropping items keeps such an order, so that the sort would change nothing from here on.
  if (!RegionsFirstWithoutTies(FBuilderGraphics->FList)) return;
  for (TCustomGraphic* item : FBuilderGraphics->FList)
    if (const std::optional<int32_t> id = ContentIdOf(*item)) FItemsByContentId[*id].push_back(item);
  FItemsIndexed = true;
}

// An item can be taken as a group for one id while it is indexed under another. Left in the map,
// it would be handed out a second time.
void TTaggedPDFSegmentBuilder::UnindexItem(TCustomGraphic* AItem) {
  const std::optional<int32_t> id = ContentIdOf(*AItem);
  const auto found = id ? FItemsByContentId.find(*id) : FItemsByContentId.end();
  if (found != FItemsByContentId.end()) std::erase(found->second, AItem);
}

// Moves the items with the id, and then the groups that contain content with it, from the
// builder's list into the segment.
void TTaggedPDFSegmentBuilder::TakeContentOfId(TPdfTaggedSegment& Segment, int32_t Id) {
  std::vector<TCustomGraphic*> taken = ItemsToTake(Id);
  // An index built here still lists the items just taken under Id. That entry is not read again,
  // since BuildTaggedSegment marks the id as seen right after this call.
  if (!FItemsIndexed) {
    FBuilderGraphics->SortGraphicType(TGraphicType::gtRegion);
    IndexWhileOrderKept();
  }
  for (TCustomGraphic* item : FBuilderGraphics->FList) {
    // The regions stand at the front of the list, so the first item of another type ends the
    // search.
    if (item->FGraphicType != TGraphicType::gtRegion) break;
    // A group that carries the id itself is already in taken and must not be added twice.
    if (std::find(taken.begin(), taken.end(), item) != taken.end() || !IsGroupWithMarkedContentChilds(item, Id))
      continue;
    taken.push_back(item);
    if (FItemsIndexed) UnindexItem(item);
  }
  for (TCustomGraphic* item : taken) Segment.Add(item);
  // The list may only shrink after the loop above, which iterates over it.
  DropTaken(FBuilderGraphics->FList, taken, FContentIds);
  FBuilderGraphics->ResetListProperties();
}

void TTaggedPDFSegmentBuilder::MarkAssignedGraphics(bool Value) {
  TPdfGroupList& groups = *FGraphicPage->FGraphicObjects->FGroupList;
  for (int32_t i = 0; i < FSegmentList->GetCount(); ++i) {
    for (TCustomGraphic* item : FSegmentList->GetList(i)->FList) {
      // A region in a segment is a copy, so the flag goes to the group with the same z-order in
      // the page's own list, or to the item itself if there is none.
      TCustomGraphic* group = item->FGraphicType == TGraphicType::gtRegion ? groups.GetItemByZOrder(item->GetZOrder())
                                                                           : nullptr;
      (group != nullptr ? group : item)->FRegionAssigned = Value;
    }
  }
}

void TTaggedPDFSegmentBuilder::AssignUntaggedGraphicsToSegments() {
  // Without a segment from the first pass there is nothing to fit the remaining items around, and
  // they are not collected here.
  if (FSegmentList->GetCount() == 0 ||
      !CollectGraphics(TGraphicTypes{TGraphicType::gtText, TGraphicType::gtPath, TGraphicType::gtImage,
                                     TGraphicType::gtRegion}))
    return;
  ExtractBackgroundSegments();
  if (FProgress->GetAborted()) return;
  FProgressCount = FBuilderGraphics->GetCount();
  FProgressCounter = 0;
  if (FBuilderGraphics->GetCount() == 0) return;
  // The tagged segments are split first, because the runs built next are tested against the
  // segments in the list.
  SplitTaggedSegmentZOrder();
  BuildUntaggedSegmentsRec(0);
}

// Splits a tagged segment where items that no segment has claimed are drawn between its own. With
// z-orders 3, 4 and 9 and an unclaimed item at 6, a new segment with the same structure element
// takes 3 and 4, and the old one keeps 9.
void TTaggedPDFSegmentBuilder::SplitTaggedSegmentZOrder() {
  const int32_t count = FSegmentList->GetCount();
  // Works on a copy of the list, since the parts split off are added to the real one during the
  // loop.
  std::vector<TPdfCustomSegment*> segments(FSegmentList->FList.size());
  for (int32_t i = 0; i < count; ++i) segments[static_cast<size_t>(i)] = FSegmentList->GetList(i);
  for (TPdfCustomSegment* segment : segments) {
    if (segment->FBase != TSegmentBase::sbTagged || segment->GetCount() == 0) continue;
    // Evaluated anew at each use, because the segment's z-order range shrinks when its front items
    // move out.
    const auto unclaimedBetween = [&] {
      return FBuilderGraphics->IsItemZOrderBetween(segment->GetZOrder(), segment->GetMaxZOrder());
    };
    if (!unclaimedBetween()) continue;
    int32_t k = 0;
    while (k < segment->GetCount() - 1) {
      if (segment->GetList(k + 1)->GetZOrder() - segment->GetList(k)->GetMaxZOrder() == 1 || !unclaimedBetween()) {
        ++k;
        continue;
      }
      auto part = std::make_unique<TPdfTaggedSegment>();
      part->FStructElement = static_cast<TPdfTaggedSegment*>(segment)->FStructElement;
      for (int32_t m = k; m >= 0; --m) part->Add(segment->GetList(m));
      // These items come from an existing segment and are not among those counted in
      // FProgressCount.
      FProgressCounter -= part->GetCount();
      AddSegmentToList(std::move(part));
      segment->DeleteItemRange(0, k + 1);
      k = 1;
    }
  }
}

void TTaggedPDFSegmentBuilder::BuildUntaggedSegmentsRec(int32_t AStartIndex) {
  // One run per pass instead of one call per run: the runs can be as many as the items.
  int32_t start = AStartIndex;
  while (start < FBuilderGraphics->GetCount()) {
    auto segment = std::make_unique<TPdfTaggedSegment>();
    segment->Add(FBuilderGraphics->GetList(start));
    // Stays at the item count when the run reaches the end, which also ends the outer loop.
    int32_t next = FBuilderGraphics->GetCount();
    for (int32_t i = start; i < FBuilderGraphics->GetCount() - 1; ++i) {
      TCustomGraphic* a = FBuilderGraphics->GetList(i);
      TCustomGraphic* b = FBuilderGraphics->GetList(i + 1);
      // Z-orders 4 and 5 follow each other directly and need no search. From 4 to 8 the run breaks
      // if a segment holds an item in between.
      const bool drawnApart = b->GetZOrder() - a->GetMaxZOrder() != 1 &&
                              FSegmentList->IsItemZOrderBetween(a->GetMaxZOrder(), b->GetZOrder());
      // Neighbours in z-order are also parted when an item of a segment lies between them on the
      // page; b then opens the next run.
      if (drawnApart || FSegmentList->IsItemRectBetween(a->GetDimRect(), b->GetDimRect())) {
        next = i + 1;
        break;
      }
      segment->Add(b);
    }
    AddSegmentToList(std::move(segment));
    start = next;
  }
  // The segments own the items now; the builder must not free its group copies among them.
  auto& list = FBuilderGraphics->FList;
  // A start index beyond the end of the list is limited to its size, so that nothing is erased.
  list.erase(list.begin() + std::min<std::ptrdiff_t>(AStartIndex, static_cast<std::ptrdiff_t>(list.size())), list.end());
  FBuilderGraphics->ResetListProperties();
}

}  // namespace vl
