/*
 * Sorts the graphics of an untagged page into segments and builds the edge arrays that the cutting
 * code searches. DoExecute runs the steps in a fixed order and lets PageToSegment choose between
 * one segment for the whole page and SegmentatePage. For the arrays, FillObjectArrays has each
 * item turned into min and max records, merges these into one sorted array per axis and then gives
 * each item a slot. The slots, the index arrays, the extents and FYHolders all hold or derive from
 * places in FObjXArray and FObjYArray, so moving a record there makes them stale until they are
 * filled again.
 */
#include "analysis/Graphic.SegmentBuilder.Normal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "analysis/Graphic.Page.h"
#include "graphic/Graphic.Path.h"

namespace vl {

namespace {

// PageToSegment tests for more than this number, so 1000 images are still cut up and 1001 make the
// page one segment.
constexpr int32_t NormalMaxSmallItems = 1000;
// Three descents mean at most four ascending runs; from the fourth descent on, std::sort takes
// over from the merge.
constexpr size_t kMaxDescentsToMerge = 3;

// Maps -90 to 270 and 720 to 0. A value that is not finite comes back unchanged and so never
// equals 0, which makes GetGraphicRect treat such text as not upright.
double NormalAngle(double AAngle) {
  if (!std::isfinite(AAngle)) return AAngle;
  AAngle = std::fmod(AAngle, 360.0);
  return AAngle < 0 ? AAngle + 360.0 : AAngle;
}

// The percentage of Index out of Count, as the builders report it.
int32_t NormalPercent(int32_t Index, int32_t Count) {
  // An empty list reports 0 instead of dividing by zero.
  if (Count == 0) return 0;
  const float q = static_cast<float>(Index) / static_cast<float>(Count);
  // In the default rounding mode halves go to the even number: 1 of 8 is 12.5 and gives 12.
  return q < 0 ? 0 : q >= 1 ? 100 : static_cast<int32_t>(std::nearbyint(q * 100));
}

struct TRecordKey {
  double Pos;
  int32_t ZOrder;
  uint32_t Index;
};

// Sorts a cluster by z-order; a cluster in the reverse order is turned round instead.
template <typename It, typename Less>
void SortClusterByZOrder(It first, It last, const Less& byZOrder) {
  if (std::is_sorted(first, last, byZOrder)) return;
  const auto reversed = [&byZOrder](const TRecordKey& a, const TRecordKey& b) { return byZOrder(b, a); };
  // A descending cluster with equal z-orders passes this test too. Their order after the reversal
  // does not matter, because SortRecordsByClusters refuses a cluster with equal z-orders.
  if (std::is_sorted(first, last, reversed))
    std::reverse(first, last);
  else
    std::sort(first, last, byZOrder);
}

// Puts the records in the order of the keys; records already in that order are left as they are.
void ArrangeRecordsByKeys(TXYArray& AArray, const std::vector<TRecordKey>& AKeys) {
  // Counts the records at the front that are already in place; they are copied as a block below.
  size_t k = 0;
  while (k < AKeys.size() && AKeys[k].Index == k) ++k;
  if (k == AKeys.size()) return;
  TXYArray sorted;
  sorted.reserve(AArray.size());
  sorted.insert(sorted.end(), AArray.begin(), AArray.begin() + static_cast<std::ptrdiff_t>(k));
  // Index refers to the old order, so AArray must stay untouched until the last record has been
  // copied.
  for (; k < AKeys.size(); ++k) sorted.push_back(AArray[AKeys[k].Index]);
  AArray = std::move(sorted);
}

// Where the positions fall into clusters narrower than 0.001 and the z-orders within each cluster
// differ, the order below is a strict total order: its one sorted arrangement is the quicksort's too,
// whatever sort finds it.
// False, leaving the records as they were, when the records do not allow it.
bool SortRecordsByClusters(TXYArray& AArray, bool ZOrderAscending) {
  std::vector<TRecordKey> keys;
  keys.reserve(AArray.size());
  for (const TXYRecord& r : AArray) {
    // A NaN would break the ordering that the sorts need, and the difference of two infinities is
    // NaN, so such arrays go to the fallback.
    if (!std::isfinite(r.MinPos)) return false;
    keys.push_back({r.MinPos, r.ZOrder, static_cast<uint32_t>(keys.size())});
  }
  const auto byPos = [](const TRecordKey& a, const TRecordKey& b) { return a.Pos < b.Pos; };
  // Records of items drawn in reading order come in a few ascending runs, which a merge joins.
  size_t descents = 0;
  // The comparison adds 0 or 1, and counting stops as soon as the limit is passed.
  for (size_t k = 1; k < keys.size() && descents <= kMaxDescentsToMerge; ++k) descents += byPos(keys[k], keys[k - 1]);
  if (descents <= kMaxDescentsToMerge)
    SortAscendingRuns(keys.begin(), keys.end(), byPos);
  else
    std::sort(keys.begin(), keys.end(), byPos);
  const auto byZOrder = [ZOrderAscending](const TRecordKey& a, const TRecordKey& b) {
    return ZOrderAscending ? a.ZOrder < b.ZOrder : b.ZOrder < a.ZOrder;
  };
  const auto sameZOrder = [](const TRecordKey& a, const TRecordKey& b) { return a.ZOrder == b.ZOrder; };
  // A cluster grows as long as each position is less than 0.001 from its neighbour, so a chain of
  // close positions can be wider than 0.001 as a whole.
  for (auto first = keys.begin(); first != keys.end();) {
    auto last = std::next(first);
    while (last != keys.end() && last->Pos - std::prev(last)->Pos < 0.001) ++last;
    // Positions 0, 0.0006 and 0.0012 form one chain, yet its ends are 0.0012 apart. The first two
    // and the last two would compare by z-order but the outer two by position, which can
    // contradict each other, so no single order exists.
    if (!(std::prev(last)->Pos - first->Pos < 0.001)) return false;
    SortClusterByZOrder(first, last, byZOrder);
    // The cluster is sorted by z-order, so equal ones are neighbours. With a tie the result would
    // depend on the algorithm.
    if (std::adjacent_find(first, last, sameZOrder) != last) return false;
    first = last;
  }
  // The records are touched only here, after the last possible refusal, which is why a false
  // result leaves them as they were.
  ArrangeRecordsByKeys(AArray, keys);
  return true;
}

// Ascending MinPos; positions within 0.001 by z-order, ascending or descending.
void NormalSortRecords(TXYArray& AArray, bool ZOrderAscending) {
  if (AArray.size() < 2 || SortRecordsByClusters(AArray, ZOrderAscending)) return;
  // The fallback sorts pointers into AArray, so AArray may not change before all the records have
  // been copied out through them.
  std::vector<TXYRecord*> records;
  records.reserve(AArray.size());
  for (TXYRecord& record : AArray) records.push_back(&record);
  QuickSortItems(records, 0, static_cast<int32_t>(records.size()) - 1, [ZOrderAscending](TXYRecord* a, TXYRecord* b) {
    // Closeness within 0.001 does not carry over from pair to pair, so this comparison is no valid
    // ordering for std::sort, whose behaviour would then be undefined.
    if (std::fabs(a->MinPos - b->MinPos) >= 0.001) return a->MinPos < b->MinPos ? -1 : 1;
    return ZOrderAscending ? CompareInt(a->ZOrder, b->ZOrder) : CompareInt(b->ZOrder, a->ZOrder);
  });
  TXYArray sorted;
  sorted.reserve(AArray.size());
  for (TXYRecord* record : records) sorted.push_back(*record);
  AArray = std::move(sorted);
}

// Whether a min record comes after another record of its item; z-orders outside 0..AMaxZ count as
// such. Without one the exchange at the end of InsertMaxToMinArray leaves the records as they are.
bool AnyMinAfterItsItem(const TXYArray& ARecords, int32_t AMaxZ) {
  // At least one entry exists even when AMaxZ is -1; every z-order then fails the range test below
  // before the vector is read.
  std::vector<bool> seen(static_cast<size_t>(std::max(AMaxZ, 0)) + 1, false);
  for (const TXYRecord& record : ARecords) {
    if (record.ZOrder < 0 || record.ZOrder > AMaxZ) return true;
    if (record.IsMin && seen[static_cast<size_t>(record.ZOrder)]) return true;
    seen[static_cast<size_t>(record.ZOrder)] = true;
  }
  return false;
}

}  // namespace

bool IsValidRange(const XYRange& ARange, const TXYArray& AArray) {
  // The sizes are compared as signed 64-bit numbers, so an empty array gives -1 and no range fits.
  // A range of a single record is invalid too, as is a default XYRange.
  return ARange.First < ARange.Last && ARange.First >= 0 &&
         static_cast<int64_t>(ARange.Last) <= static_cast<int64_t>(AArray.size()) - 1;
}

TNormalSegmentBuilder::TNormalSegmentBuilder() {
  FBuilderType = TBuilderType::btUntagged;
  FBuilderMode = TBuilderMode::bmNormal;
}

// The tolerances are scaled in place, so this has to run once per builder: with an FScaleY of 2
// the 4.0 becomes 8.0, and a second call would make it 16.0.
void TNormalSegmentBuilder::DoInitialize() {
  FBuilderMode = TBuilderMode::bmNormal;
  FToleranceExt *= FGraphicPage->FScaleY;
  FToleranceSmall *= FGraphicPage->FScaleY;
}

void TNormalSegmentBuilder::DoExecute() {
  // GetGraphicRect compares edges with the right and bottom of FPageRect, so an empty page
  // rectangle gets a fixed size first.
  if (IsZeroRect(FPageRect)) FPageRect = {0, 0, 595, 842};
  if (FGraphicPage->FStructureAnalyze != TStructureAnalyze::saNone) {
    FBuilderMode = TBuilderMode::bmGrouping;
    GroupImagesAndPaths();
  }
  FBuilderMode = TBuilderMode::bmGrouped;
  ExtractGroupedSegments();
  if (FProgress->GetAborted()) return;
  FProgress->RaiseStatusDetailEvent(u"Strukturanalyse: Bildung von Segmenten...");
  // PDF output gets an extra page segment, built in a mode that leaves regions out. The mode must
  // be set before the call, since BuildPageSegment reads it to choose the types.
  if (FGraphicPage->FOutputFormat == TPdfOutputFormat::ofPdf) {
    FBuilderMode = TBuilderMode::bmOCGDisabled;
    if (!BuildPageSegment()) return;
  }
  FBuilderMode = TBuilderMode::bmNormal;
  if (PageToSegment()) {
    // From here on the page counts as not analysed, and PageToSegment would answer true for it at
    // once.
    FGraphicPage->FStructureAnalyze = TStructureAnalyze::saNone;
    BuildPageSegment();
  } else {
    SegmentatePage();
  }
  FProgress->RaiseStatusDetailEvent(u"");
}

void TNormalSegmentBuilder::DoMerge() {
  FSegmentList->SetPagePositions();
  FSegmentList->MergeUntaggedAfterBuild(false);
}

// True when the page is to become one segment: analysis is off, or there are too many images or
// too many irregular paths to cut. It collects into FBuilderGraphics as a side effect, so callers
// have to collect again for their own types.
bool TNormalSegmentBuilder::PageToSegment() {
  if (FGraphicPage->FStructureAnalyze == TStructureAnalyze::saNone) return true;
  CollectGraphics({TGraphicType::gtImage});
  if (FBuilderGraphics->GetCount() > NormalMaxSmallItems) return true;
  CollectGraphics({TGraphicType::gtPath});
  if (FBuilderGraphics->GetCount() <= NormalMaxSmallItems) return false;
  int32_t small = 0;
  for (TCustomGraphic* item : FBuilderGraphics->FList) {
    auto* path = static_cast<TPdfPath*>(item);
    const TVisualForm form = path->GetVisualForm();
    // Larger lines and rectangles do not count, however many there are: a page with 1500 ruling
    // lines is still cut, while one with 1001 curves or specks is not.
    if (path->GetDiameter() <= 2 ||
        (form != TVisualForm::vfHorzLine && form != TVisualForm::vfVertLine && form != TVisualForm::vfRect))
      if (++small > NormalMaxSmallItems) return true;
  }
  return false;
}

bool TNormalSegmentBuilder::BuildPageSegment() {
  const bool ok = FProgress->RaiseProgressDetailEvent(0);
  if (!ok) return false;
  const bool normal = FBuilderMode == TBuilderMode::bmNormal;
  TGraphicTypes types{TGraphicType::gtText, TGraphicType::gtPath, TGraphicType::gtImage};
  if (normal) types.Include(TGraphicType::gtRegion);
  // Finding nothing to collect is no failure: the result is true and DoExecute goes on.
  if (!CollectGraphics(types)) return ok;
  FProgressCount = FBuilderGraphics->GetCount();
  FProgressCounter = 0;
  auto segment = std::make_unique<TPdfUntaggedSegment>();
  for (TCustomGraphic* item : FBuilderGraphics->FList) segment->Add(item);
  // The group clones now belong to the segment.
  FBuilderGraphics->Clear();
  segment->SetExplicitOutputType(TOutputType::otNone);
  AddSegmentToList(std::move(segment));
  return FProgress->RaiseProgressDetailEvent(0);
}

// The rectangle used for the edge arrays, which can be smaller than the item's own: upright text
// ends at its baseline and stroked paths lose half their line width on each side. Null gives an
// empty rectangle.
TPdfRect TNormalSegmentBuilder::GetGraphicRect(TCustomGraphic* Graphic) {
  if (!Graphic) return {};
  TPdfRect r = Graphic->GetDimRect();
  if (Graphic->FGraphicType == TGraphicType::gtText) {
    auto* text = static_cast<TPdfText*>(Graphic);
    // The two rotations are added, so text turned by 270 on a page turned by 90 counts as upright.
    const double angle = FGraphicPage->FRotation + text->FFontInfo.FAngle;
    // Upright text, the common case, needs no remainder.
    if (angle == 0 || NormalAngle(angle) == 0) r.Bottom = text->FBaseLine.Y;
  } else if (Graphic->FGraphicType == TGraphicType::gtPath) {
    auto* path = static_cast<TPdfPath*>(Graphic);
    const TGeometricForm form = path->GetGeometricForm();
    // Filled paths and point lines keep their full rectangle, as it stands.
    if (path->FPathType == TPathType::ptFill || form == TGeometricForm::gfPointLine) return r;
    // Moves the edges to the middle of the stroke: with a line width of 2, a box from 10 to 20
    // becomes 11 to 19. A path thinner than its stroke gets its edges crossed by this, and the
    // last line of the method puts them in order.
    const double h = path->FOutline.LineWidth / 2;
    // A path that touches the page border within 0.01 on either side keeps both its edges in that
    // direction.
    const bool shrinkY = r.Top > 0.01 && r.Bottom < FPageRect.Bottom - 0.01;
    const bool shrinkX = r.Left > 0.01 && r.Right < FPageRect.Right - 0.01;
    // A line keeps its length: a vertical one is not shortened here, a horizontal one not below.
    if (form != TGeometricForm::gfVertLine && shrinkY) {
      r.Top += h;
      r.Bottom -= h;
    }
    if (form != TGeometricForm::gfHorzLine && shrinkX) {
      r.Left += h;
      r.Right -= h;
    }
  } else {
    return r;
  }
  // Text drawn upside down has its baseline above its top: the rectangle is put in order.
  return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)};
}

// ---- edge arrays ----------------------------------------------------------------------------------

void TNormalSegmentBuilder::SortMinArray(TXYArray& AArray) { NormalSortRecords(AArray, true); }

// Closing edges at one position run in descending z-order, the opposite of the opening ones, so
// that items opened together close like nested brackets.
void TNormalSegmentBuilder::SortMaxArray(TXYArray& AArray) { NormalSortRecords(AArray, false); }

// Turns each item into two records per axis and merges them into FObjXArray and FObjYArray. False
// means that progress was stopped or that no item was left.
bool TNormalSegmentBuilder::ObjectsToArrays() {
  FBuilderGraphics->SortZOrder();
  int32_t n = FBuilderGraphics->GetCount();
  TXYArray minX(static_cast<size_t>(n)), maxX(static_cast<size_t>(n)), minY(static_cast<size_t>(n)),
      maxY(static_cast<size_t>(n));
  for (int32_t i = 0; i < n;) {
    if (i % 10 == 0 && !FProgress->RaiseProgressDetailEvent(NormalPercent(i, n))) return false;
    TCustomGraphic* item = FBuilderGraphics->GetList(i);
    const TPdfRect r = GetGraphicRect(item);
    // An item whose edges are the wrong way round by more than 0.01 is dropped. The next one moves
    // into its place, so i stays and only n shrinks.
    if (r.Left - r.Right > 0.01 || r.Top - r.Bottom > 0.01) {
      DropBuilderGraphic(i);
      --n;
      continue;
    }
    const int32_t z = item->GetZOrder();
    const TGraphicType type = item->FGraphicType;
    const auto k = static_cast<size_t>(i);
    // The min record carries both ends of the item and the max record only its far end, as its
    // MinPos, with -1.0 as a filler. UpdateSlotExtent therefore reads extents from min records
    // alone.
    minX[k] = {z, type, r.Left, r.Right, true, true};
    maxX[k] = {z, type, r.Right, -1.0, false, true};
    minY[k] = {z, type, r.Top, r.Bottom, true, true};
    maxY[k] = {z, type, r.Bottom, -1.0, false, true};
    ++i;
  }
  // The arrays were sized before any item was dropped; this cuts off the unused places at the end.
  for (TXYArray* a : {&minX, &maxX, &minY, &maxY}) a->resize(static_cast<size_t>(n));
  InsertMaxToMinArray(minX, maxX, FObjXArray);
  InsertMaxToMinArray(minY, maxY, FObjYArray);
  FYHolders.clear();
  // FYHolders stores places in the merged array, so it can only be filled after the merge.
  for (size_t k = 0; k < FObjYArray.size(); ++k) {
    const TXYRecord& record = FObjYArray[k];
    if (record.IsMin && (record.GraphicType == TGraphicType::gtImage || record.GraphicType == TGraphicType::gtRegion))
      FYHolders.insert(static_cast<int32_t>(k));
  }
  return n > 0;
}

// Merges opening and closing edges by position so that an item's max does not come before its min.
// AMinArray and AMaxArray are sorted in place on the way.
void TNormalSegmentBuilder::InsertMaxToMinArray(TXYArray& AMinArray, TXYArray& AMaxArray, TXYArray& AResult) {
  SortMinArray(AMinArray);
  SortMaxArray(AMaxArray);
  const int32_t maxZ = FBuilderGraphics->GetCount() > 0 ? FBuilderGraphics->GetMaxZOrder() : -1;
  std::vector<bool> opened(static_cast<size_t>(std::max(maxZ, 0)) + 1, false);
  const auto isOpen = [&opened](int32_t z) { return z >= 0 && static_cast<size_t>(z) < opened.size() && opened[z]; };
  const auto open = [&opened](int32_t z) {
    if (z >= 0 && static_cast<size_t>(z) < opened.size()) opened[static_cast<size_t>(z)] = true;
  };
  AResult.resize(AMinArray.size() + AMaxArray.size());
  size_t out = 0;
  const auto emit = [&AResult, &out](const TXYRecord& r) { AResult[out++] = r; };
  size_t j = 0, i = 0;
  while (j < AMinArray.size() && i < AMaxArray.size()) {
    const TXYRecord m = AMinArray[j], M = AMaxArray[i];
    // An item that ends where another begins closes first: with A from 0 to 10 and B from 10 to
    // 20, A's max is written before B's min. The isOpen test holds back the max of an item with no
    // width, whose min is at the same position and still to come.
    if (M.MinPos - m.MinPos < 0.01 && isOpen(M.ZOrder)) {
      emit(M);
      ++i;
      while (i < AMaxArray.size() && AMaxArray[i].MinPos - M.MinPos <= 0.01 && AMaxArray[i].MinPos <= m.MinPos &&
             isOpen(AMaxArray[i].ZOrder))
        emit(AMaxArray[i++]);
      continue;
    }
    emit(m);
    open(m.ZOrder);
    ++j;
    // Min records within 0.01 of this one follow directly, with no max record between them.
    while (j < AMinArray.size() && AMinArray[j].MinPos - m.MinPos <= 0.01) {
      open(AMinArray[j].ZOrder);
      emit(AMinArray[j++]);
    }
    // Once every item is open, the remaining max records can follow in their sorted order.
    if (j == AMinArray.size()) {
      while (i < AMaxArray.size()) emit(AMaxArray[i++]);
      break;
    }
  }
  AResult.resize(out);
  if (!AnyMinAfterItsItem(AResult, maxZ)) return;
  // A min record trades places with the nearest record of its item before it. Such an exchange keeps
  // the z-order at every place, so that nearest record is known from the start.
  // Each key holds the z-order, shifted to sort as unsigned, above the place.
  std::vector<uint64_t> byItem(AResult.size());
  // The sort puts the records of one item next to each other with their places ascending, so the
  // entry before a record in byItem is its nearest predecessor in AResult.
  for (size_t k = 0; k < AResult.size(); ++k)
    byItem[k] = uint64_t{static_cast<uint32_t>(AResult[k].ZOrder) ^ 0x80000000u} << 32 | k;
  std::sort(byItem.begin(), byItem.end());
  // SIZE_MAX marks a record that is the first of its item.
  std::vector<size_t> previous(AResult.size(), SIZE_MAX);
  for (size_t k = 1; k < byItem.size(); ++k)
    if (byItem[k] >> 32 == byItem[k - 1] >> 32) previous[byItem[k] & 0xFFFFFFFFu] = byItem[k - 1] & 0xFFFFFFFFu;
  for (size_t k = 0; k < AResult.size(); ++k)
    if (AResult[k].IsMin && previous[k] != SIZE_MAX) std::swap(AResult[previous[k]], AResult[k]);
}

// A new slot is the next index after the existing ones. The four index arrays and FSlotExtents
// must grow together, because the same slot number is used in all of them.
int32_t TNormalSegmentBuilder::SlotOfZOrder(int32_t ZOrder) {
  int32_t& slot = FSlotOfZOrder[static_cast<size_t>(ZOrder)];
  if (slot < 0) {
    slot = static_cast<int32_t>(FarrMinX.size());
    for (TIntegerDynArray* a : {&FarrMinX, &FarrMaxX, &FarrMinY, &FarrMaxY}) a->push_back(-1);
    FSlotExtents.emplace_back();
  }
  return slot;
}

// Has to be called again whenever the slot's min records move or change. Without a valid index the
// Has flag turns false and the old positions stay behind unread.
void TNormalSegmentBuilder::UpdateSlotExtent(size_t ASlot) {
  TSlotExtent& e = FSlotExtents[ASlot];
  const int32_t x = FarrMinX[ASlot], y = FarrMinY[ASlot];
  e.HasX = x >= 0 && static_cast<size_t>(x) < FObjXArray.size();
  if (e.HasX) {
    e.MinX = FObjXArray[static_cast<size_t>(x)].MinPos;
    e.MaxX = FObjXArray[static_cast<size_t>(x)].MaxPos;
  }
  e.HasY = y >= 0 && static_cast<size_t>(y) < FObjYArray.size();
  if (e.HasY) {
    e.MinY = FObjYArray[static_cast<size_t>(y)].MinPos;
    e.MaxY = FObjYArray[static_cast<size_t>(y)].MaxPos;
  }
}

void TNormalSegmentBuilder::FillIndexArrays() {
  // Takes the last item's z-order as the largest, so the list must be in z-order; FillObjectArrays
  // sorts it just before the call.
  const int32_t last = FBuilderGraphics->GetCount() > 0
                           ? FBuilderGraphics->GetList(FBuilderGraphics->GetCount() - 1)->GetZOrder()
                           : -1;
  FSlotOfZOrder.assign(static_cast<size_t>(std::max(last, -1) + 1), -1);
  int32_t slots = 0;
  for (TCustomGraphic* item : FBuilderGraphics->FList) {
    const int32_t z = item->GetZOrder();
    // Slots are numbered densely: z-orders 3, 40 and 900 need 901 entries here but only the slots
    // 0, 1 and 2. Items with the same z-order share a slot.
    if (z >= 0 && static_cast<size_t>(z) < FSlotOfZOrder.size() && FSlotOfZOrder[static_cast<size_t>(z)] < 0)
      FSlotOfZOrder[static_cast<size_t>(z)] = slots++;
  }
  for (TIntegerDynArray* a : {&FarrMinX, &FarrMaxX, &FarrMinY, &FarrMaxY}) a->assign(static_cast<size_t>(slots), -1);
  FSlotExtents.assign(static_cast<size_t>(slots), {});
  const auto fill = [this](TXYArray& records, TIntegerDynArray& mins, TIntegerDynArray& maxs) {
    for (size_t k = 0; k < records.size(); ++k) {
      TXYRecord& record = records[k];
      const int32_t z = record.ZOrder;
      // A record whose z-order lies outside the table keeps -1, which GetRecordArrayIndex answers
      // with -1.
      record.Slot = -1;
      if (z < 0 || static_cast<size_t>(z) >= FSlotOfZOrder.size()) continue;
      // Every item has its slot from the loop above; SlotOfZOrder only covers a record without one.
      const int32_t slot = FSlotOfZOrder[static_cast<size_t>(z)];
      record.Slot = slot >= 0 ? slot : SlotOfZOrder(z);
      (record.IsMin ? mins : maxs)[static_cast<size_t>(record.Slot)] = static_cast<int32_t>(k);
    }
  };
  fill(FObjXArray, FarrMinX, FarrMaxX);
  fill(FObjYArray, FarrMinY, FarrMaxY);
  // The extents read the min records of both axes, so both fills must be done.
  for (size_t slot = 0; slot < FSlotExtents.size(); ++slot) UpdateSlotExtent(slot);
}

bool TNormalSegmentBuilder::FillObjectArrays() {
  if (FBuilderGraphics->GetCount() == 0 || !FProgress->RaiseProgressDetailEvent(0)) return false;
  FProgress->RaiseStatusDetailEvent(u"Strukturanalyse: Objekte werden eingelesen...");
  FBuilderGraphics->SortZOrder();
  if (!ObjectsToArrays()) return false;
  FBuilderGraphics->SortZOrder();
  FillIndexArrays();
  return FProgress->RaiseProgressDetailEvent(0);
}

// ---- lookups --------------------------------------------------------------------------------------

double TNormalSegmentBuilder::GetArrayOffset(const TXYArray& AArray) {
  // The front record has the lowest position. If that is -12 the offset is 12, which moves the
  // edge to 0; positions that start at or above 0 are not shifted.
  if (AArray.empty()) return 0;
  const double v = AArray.front().MinPos;
  return v > 0 ? 0 : -v;
}

TPdfPoint TNormalSegmentBuilder::CalculateOffset() const {
  return {GetArrayOffset(FObjXArray), GetArrayOffset(FObjYArray)};
}

TCustomGraphic* TNormalSegmentBuilder::GetRecordGraphic(int32_t ZOrder) {
  return FBuilderGraphics->GetItemByZOrder(ZOrder);
}

// Place of the first min record still unassigned, or -1. A range that reaches beyond the array is
// clipped, and a default XYRange finds nothing.
int32_t TNormalSegmentBuilder::GetFirstUnassigned(const XYRange& ARange, const TXYArray& AArray) {
  for (int32_t k = std::max(ARange.First, 0); k <= ARange.Last && static_cast<size_t>(k) < AArray.size(); ++k)
    if (AArray[static_cast<size_t>(k)].IsMin && AArray[static_cast<size_t>(k)].Unassigned) return k;
  return -1;
}

int32_t TNormalSegmentBuilder::GetLastUnassigned(const XYRange& ARange, const TXYArray& AArray) {
  // For an empty array this is -1 and the loop does not run.
  const int32_t last = std::min<int64_t>(ARange.Last, static_cast<int64_t>(AArray.size()) - 1);
  for (int32_t k = last; k >= ARange.First && k >= 0; --k)
    if (!AArray[static_cast<size_t>(k)].IsMin && AArray[static_cast<size_t>(k)].Unassigned) return k;
  return -1;
}

TPdfRect TNormalSegmentBuilder::GetRectDimension(const XYRect& R) {
  if (!IsValidRange(R.X, FObjXArray) || !IsValidRange(R.Y, FObjYArray)) return {};
  // In arrays sorted by position the first open min record is the near edge of what is left and
  // the last open max record its far edge, so the items need not be measured one by one.
  const int32_t a = GetFirstUnassigned(R.X, FObjXArray), b = GetLastUnassigned(R.X, FObjXArray);
  const int32_t c = GetFirstUnassigned(R.Y, FObjYArray), d = GetLastUnassigned(R.Y, FObjYArray);
  // A range can hold only min or only max records of unassigned items; there is no rectangle then.
  if (a < 0 || b < 0 || c < 0 || d < 0) return {};
  return {FObjXArray[static_cast<size_t>(a)].MinPos + FOffset.X, FObjYArray[static_cast<size_t>(c)].MinPos + FOffset.Y,
          FObjXArray[static_cast<size_t>(b)].MinPos + FOffset.X, FObjYArray[static_cast<size_t>(d)].MinPos + FOffset.Y};
}

// YIndex is meant to be the place of the item's min record. The other three records are found
// through its slot, but the y min record is not looked up.
void TNormalSegmentBuilder::SetGraphicAssigned(int32_t YIndex) {
  if (YIndex < 0 || static_cast<size_t>(YIndex) >= FObjYArray.size()) return;
  TXYRecord& record = FObjYArray[static_cast<size_t>(YIndex)];
  record.Unassigned = false;
  const auto assign = [](TXYArray& records, int32_t index) {
    if (index >= 0 && static_cast<size_t>(index) < records.size()) records[static_cast<size_t>(index)].Unassigned = false;
  };
  assign(FObjYArray, GetRecordArrayIndex(FarrMaxY, record));
  assign(FObjXArray, GetRecordArrayIndex(FarrMinX, record));
  assign(FObjXArray, GetRecordArrayIndex(FarrMaxX, record));
}

}  // namespace vl
