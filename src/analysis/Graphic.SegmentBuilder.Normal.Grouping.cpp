// Runs of small images, small paths and thin lines drawn one right after the other become group
// regions before the page is cut, so that they make one segment instead of dozens.
#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_set>
#include <vector>

#include "analysis/Graphic.Page.h"
#include "analysis/Graphic.SegmentBuilder.Normal.h"
#include "analysis/Graphic.SegmentRects.h"
#include "graphic/Graphic.Objects.h"

namespace vl {

namespace {

// A run of items with consecutive z numbers. Both bounds are inclusive, and RangeRect is the union
// of the item rects.
struct TGroupingRange {
  int32_t MinZOrder = 0;
  int32_t MaxZOrder = 0;
  TPdfRect RangeRect;
};
using TGroupingRanges = std::vector<TGroupingRange>;

// Near: both axes overlap with the tolerances given.
bool GroupingNear(const TPdfRect& a, const TPdfRect& b, double tx, double ty) { return RectsOverlap(a, b, tx, ty); }

// The state the grouping kinds share: the collected paths and images, the candidates of the
// current kind and its ranges.
class TSmallItemGrouping {
 public:
  // FP is the tolerance that scales with the page, one fiftieth of its shorter side: a page of 595
  // by 842 gives 595 / 50 = 11.9.
  TSmallItemGrouping(TNormalSegmentBuilder& builder, std::function<void(int32_t)> progress)
      : FBuilder(builder), FGraphics(*builder.FBuilderGraphics), FProgress(std::move(progress)) {
    const TPdfRect& page = builder.FPageRect;
    FP = std::min(RectWidth(page), RectHeight(page)) / 50;
  }

  // The order matters, since an item that got a group from one kind is skipped by the later ones.
  // Kind 1 runs only if kind 0 found fewer than 50 small images; when kind 0 had enough of them
  // but built no group, kind 1 is still not tried.
  void Run() {
    if (!GroupObjects(0, TGraphicType::gtImage)) GroupObjects(1, TGraphicType::gtImage);
    for (int32_t kind = 2; kind <= 5; ++kind) GroupObjects(kind, TGraphicType::gtPath);
  }

 private:
  // The result tells only whether there were enough candidates, not whether a group came out of
  // them. Run relies on that when it chooses between kinds 0 and 1.
  bool GroupObjects(int32_t kind, TGraphicType type) {
    FProgress(15);
    FRanges.clear();
    bool enough = false;
    switch (kind) {
      case 0: enough = FillSmallGraphics(TGraphicType::gtImage, 20); break;
      case 1: enough = FillSmallGraphics(TGraphicType::gtImage, -1); break;
      case 2: enough = FillSmallGraphics(TGraphicType::gtPath, 10); break;
      case 3: enough = FillLinePaths(3, TGeometricForm::gfHorzLine); break;
      default: enough = FillLinePaths(kind, TGeometricForm::gfVertLine); break;
    }
    if (!enough || !FillGroupingRanges(kind)) return enough;
    // Kinds 0 and 2 accept neighbours at a tolerance of 50, so their ranges need a check for
    // holes. It comes after the extension so that the added items are checked too.
    if (kind == 0 || kind == 2) {
      ExtendGroupingRanges(type);
      if (!VerifyDistanceInRanges()) return enough;
    }
    MergeGroupingRanges(kind);
    BuildGraphicGroups(kind);
    return enough;
  }

  // A limit of -1 means any size, and then 5 candidates are enough. Otherwise both sides must fit
  // and 50 are needed: an item of 15 by 25 fails at limit 20 because of its height.
  bool FillSmallGraphics(TGraphicType type, double limit) {
    FGraphics.SortGraphicType(type);
    FCandidates.clear();
    for (TCustomGraphic* item : FGraphics.FList) {
      // Stopping here relies on SortGraphicType having put the wanted type at the front of the
      // list.
      if (item->FGraphicType != type) break;
      if (item->FGroupRegion != nullptr) continue;
      const TPdfRect r = item->GetDimRect();
      if (limit != -1 && (RectWidth(r) > limit || RectHeight(r) > limit)) continue;
      FCandidates.push_back(item);
    }
    return static_cast<int32_t>(FCandidates.size()) >= (limit == -1 ? 5 : 50);
  }

  bool FillLinePaths(int32_t kind, TGeometricForm form) {
    FGraphics.SortGraphicType(TGraphicType::gtPath);
    FCandidates.clear();
    for (TCustomGraphic* item : FGraphics.FList) {
      if (item->FGraphicType != TGraphicType::gtPath) break;
      if (item->FGroupRegion != nullptr) continue;
      auto* path = static_cast<TPdfPath*>(item);
      const TGeometricForm own = path->GetGeometricForm();
      if (own != form && own != TGeometricForm::gfRect) continue;
      const TPdfRect r = path->GetDimRect();
      const double w = RectWidth(r), h = RectHeight(r);
      // Thin means exactly one side under 10, so a speck of 4 by 6 fails for kinds 3 and 4. Kind 5
      // lets it in because its height is under 10, but refuses items taller than 100.
      const bool thin = ((w < 10) != (h < 10)) || (kind == 5 && h < 10);
      if (!thin || (kind == 5 && h > 100)) continue;
      // A rectangle passes for a line only if its thickness is at most FP. With FP at 11.9, one of
      // 100 by 3 is accepted as horizontal and refused as vertical.
      if (own == TGeometricForm::gfRect && (form == TGeometricForm::gfHorzLine ? h > FP : w > FP)) continue;
      FCandidates.push_back(item);
    }
    return FCandidates.size() >= 50;
  }

  void SortCandidatesByZOrder() {
    std::sort(FCandidates.begin(), FCandidates.end(),
              [](TCustomGraphic* a, TCustomGraphic* b) { return a->GetZOrder() < b->GetZOrder(); });
  }

  // r is the union of the run so far and s the next item, so the distance is measured to the whole
  // run and not just to its last item.
  bool RunContinues(int32_t kind, const TPdfRect& r, const TPdfRect& s) const {
    if (kind == 0 || kind == 2) return GroupingNear(r, s, 50, 50);
    const double d = kind == 1 ? 2 : (kind == 5 ? FP : 0.01);
    if (!GroupingNear(r, s, d, d)) return false;
    // Kind 3 must advance downwards at both edges. After a run from 100 to 103, a line from 103 to
    // 106 continues it, while one from 97 to 100 ends it.
    if (kind == 3) return s.Top - r.Top >= d && s.Bottom - r.Bottom >= d;
    // Kind 4 is the same test turned sideways, with the run advancing to the right.
    if (kind == 4) return s.Left - r.Left >= d && s.Right - r.Right >= d;
    // Kind 5 sets no direction but wants more than 2 units of shared height between the run and
    // the next item.
    if (kind == 5) return r.Bottom - s.Top > 2 && s.Bottom - r.Top > 2;
    return true;
  }

  // Cuts the sorted candidates into separate runs. The item that breaks a run starts the next one,
  // so no candidate is passed over.
  bool FillGroupingRanges(int32_t kind) {
    SortCandidatesByZOrder();
    size_t start = 0;
    while (start < FCandidates.size()) {
      TPdfRect r = FCandidates[start]->GetDimRect();
      size_t i = start;
      while (i + 1 < FCandidates.size()) {
        // An item drawn between two candidates leaves a gap in the numbers and ends the run, even
        // if the candidates lie close together.
        if (FCandidates[i + 1]->GetZOrder() - FCandidates[i]->GetMaxZOrder() != 1) break;
        const TPdfRect s = FCandidates[i + 1]->GetDimRect();
        if (!RunContinues(kind, r, s)) break;
        r = UnionPdfRect(r, s);
        ++i;
      }
      // The run must span at least five z numbers: 10 to 14 gives 4 and is kept, 10 to 13 gives 3
      // and is dropped. One item can cover several numbers, so BuildGraphicGroups counts the items
      // again.
      if (FCandidates[i]->GetMaxZOrder() - FCandidates[start]->GetZOrder() >= 4)
        FRanges.push_back({FCandidates[start]->GetZOrder(), FCandidates[i]->GetMaxZOrder(), r});
      start = i + 1;
    }
    return !FRanges.empty();
  }

  TCustomGraphic* ItemOfType(int32_t z, TGraphicType type) {
    TCustomGraphic* item = FGraphics.GetItemByZOrder(z);
    return item != nullptr && item->FGraphicType == type ? item : nullptr;
  }

  // Moves the gap items near A, one after the other, to result; false when they are not consecutive.
  static bool GapBelongsToRange(std::vector<TCustomGraphic*>& gap, std::vector<TCustomGraphic*>& result, TPdfRect a,
                                double t) {
    result.clear();
    // The search starts over after each hit, because the grown rect a may now reach an item that
    // was too far away before. What stays in gap is near neither the range nor the items taken.
    for (bool moved = true; moved;) {
      moved = false;
      for (size_t k = 0; k < gap.size(); ++k) {
        const TPdfRect r = gap[k]->GetDimRect();
        if (!GroupingNear(a, r, t, t)) continue;
        result.push_back(gap[k]);
        gap.erase(gap.begin() + static_cast<std::ptrdiff_t>(k));
        a = UnionPdfRect(a, r);
        moved = true;
        break;
      }
    }
    // Finding nothing counts as success, so callers have to test result for emptiness before they
    // use it.
    if (result.empty()) return true;
    int32_t lo = result[0]->GetZOrder(), hi = result[0]->GetMaxZOrder();
    for (TCustomGraphic* g : result) {
      lo = std::min(lo, g->GetZOrder());
      hi = std::max(hi, g->GetMaxZOrder());
    }
    // Items numbered 5, 7 and 8 give 8 - 5 = 3 against 3 - 1 = 2 and are refused, because a range
    // over them would also enclose number 6.
    return hi - lo == static_cast<int32_t>(result.size()) - 1;
  }

  // This helper and the two below read items[0] first, so the vector must not be empty. They scan
  // the whole vector because GapBelongsToRange delivers the items in the order found, not by z.
  static TPdfRect ItemsRect(const std::vector<TCustomGraphic*>& items) {
    TPdfRect r = items[0]->GetDimRect();
    for (TCustomGraphic* g : items) r = UnionPdfRect(r, g->GetDimRect());
    return r;
  }
  static int32_t ItemsMinZ(const std::vector<TCustomGraphic*>& items) {
    int32_t z = items[0]->GetZOrder();
    for (TCustomGraphic* g : items) z = std::min(z, g->GetZOrder());
    return z;
  }
  static int32_t ItemsMaxZ(const std::vector<TCustomGraphic*>& items) {
    int32_t z = items[0]->GetMaxZOrder();
    for (TCustomGraphic* g : items) z = std::max(z, g->GetMaxZOrder());
    return z;
  }

  // Lets ranges take in neighbouring items of the same type that were, for instance, too large for
  // a candidate or in a run too short for a range. A single range is left as it is.
  void ExtendGroupingRanges(TGraphicType type) {
    if (FRanges.size() < 2) return;
    const std::unordered_set<TCustomGraphic*> candidates(FCandidates.begin(), FCandidates.end());
    std::vector<TCustomGraphic*> gap, before, after, added;
    // A gap item may already be a candidate. Adding it again would put it into its group twice.
    const auto takeNonCandidates = [&](const std::vector<TCustomGraphic*>& items) {
      for (TCustomGraphic* g : items)
        if (candidates.count(g) == 0) added.push_back(g);
    };
    const auto small = [](TCustomGraphic* g) {
      const TPdfRect r = g->GetDimRect();
      return std::hypot(RectWidth(r), RectHeight(r)) <= 200;
    };
    // Ahead of the first range, only items with a diagonal of at most 200 are gathered. They are
    // taken all together or not at all, which is why gap must be empty afterwards.
    gap.clear();
    for (int32_t z = FRanges.front().MinZOrder - 1; z >= 0; --z) {
      TCustomGraphic* g = ItemOfType(z, type);
      if (g == nullptr || !small(g)) break;
      gap.push_back(g);
    }
    if (!gap.empty() && GapBelongsToRange(gap, after, FRanges.front().RangeRect, FP) && gap.empty() && !after.empty()) {
      FRanges.front().MinZOrder = ItemsMinZ(after);
      FRanges.front().RangeRect = UnionPdfRect(FRanges.front().RangeRect, ItemsRect(after));
      takeNonCandidates(after);
    }
    for (size_t v = 0; v + 1 < FRanges.size(); ++v) {
      TGroupingRange& a = FRanges[v];
      TGroupingRange& b = FRanges[v + 1];
      if (b.MinZOrder - a.MaxZOrder < 2) continue;
      gap.clear();
      bool complete = true;
      // A single number without an item of this type leaves both ranges unchanged.
      for (int32_t z = a.MaxZOrder + 1; z < b.MinZOrder && complete; ++z) {
        TCustomGraphic* g = ItemOfType(z, type);
        if (g == nullptr) complete = false;
        else gap.push_back(g);
      }
      if (!complete) continue;
      const TPdfRect aRect = a.RangeRect, bRect = b.RangeRect;
      // Range a picks first, and b picks from what a left over.
      if (!GapBelongsToRange(gap, before, aRect, FP) || !GapBelongsToRange(gap, after, bRect, FP)) continue;
      // Leftover items must not end up enclosed. With a ending at 10, b starting at 15, items 11
      // and 12 near a, 14 near b and 13 near neither, a is extended to 12 and b starts at 14.
      if (!before.empty() && (gap.empty() || ItemsMinZ(gap) > ItemsMaxZ(before))) {
        a.MaxZOrder = ItemsMaxZ(before);
        a.RangeRect = UnionPdfRect(aRect, ItemsRect(before));
        takeNonCandidates(before);
      }
      if (!after.empty() && (gap.empty() || ItemsMaxZ(gap) < ItemsMinZ(after))) {
        b.MinZOrder = ItemsMinZ(after);
        b.RangeRect = UnionPdfRect(bRect, ItemsRect(after));
        takeNonCandidates(after);
      }
    }
    // Behind the last range the items are again taken all together or not at all, here without a
    // limit on the diagonal.
    gap.clear();
    for (int32_t z = FRanges.back().MaxZOrder + 1; z <= FGraphics.GetMaxZOrder(); ++z) {
      TCustomGraphic* g = ItemOfType(z, type);
      if (g == nullptr) break;
      gap.push_back(g);
    }
    if (!gap.empty() && GapBelongsToRange(gap, before, FRanges.back().RangeRect, FP) && gap.empty() &&
        !before.empty()) {
      FRanges.back().MaxZOrder = ItemsMaxZ(before);
      FRanges.back().RangeRect = UnionPdfRect(FRanges.back().RangeRect, ItemsRect(before));
      takeNonCandidates(before);
    }
    // The additions land at the end, out of z order; MergeGroupingRanges sorts again before the
    // candidates are used.
    FCandidates.insert(FCandidates.end(), added.begin(), added.end());
  }

  bool VerifyDistanceInRanges() {
    if (FRanges.empty()) return false;
    std::erase_if(FRanges, [this](const TGroupingRange& range) { return !RangeHasNoHoles(range); });
    return !FRanges.empty();
  }

  // Looks at the items of every type in the number range and compares neighbours along each axis.
  // With FP at 11.9, an item ending at 100 followed by one starting at 110 passes, while a start
  // at 115 is a hole.
  bool RangeHasNoHoles(const TGroupingRange& range) {
    TCustomGraphicList items;
    for (int32_t z = range.MinZOrder; z <= range.MaxZOrder; ++z) {
      TCustomGraphic* g = FGraphics.GetItemByZOrder(z);
      if (g == nullptr) return false;
      items.Add(g);
    }
    items.SortTopLeft();
    for (int32_t k = 1; k < items.GetCount(); ++k)
      if (items.GetList(k)->GetDimRect().Top - items.GetList(k - 1)->GetDimRect().Bottom > FP) return false;
    items.SortLeftTop();
    for (int32_t k = 1; k < items.GetCount(); ++k)
      if (items.GetList(k)->GetDimRect().Left - items.GetList(k - 1)->GetDimRect().Right > FP) return false;
    return true;
  }

  void MergeGroupingRanges(int32_t kind) {
    const double dy = kind == 1 ? 50 : ((kind == 3 || kind == 4) ? 0.01 : FP);
    SortCandidatesByZOrder();
    size_t c = 0;
    while (FRanges.size() > 1 && c + 1 < FRanges.size()) {
      TGroupingRange& a = FRanges[c];
      const TGroupingRange& b = FRanges[c + 1];
      if (b.MinZOrder - a.MaxZOrder == 1 && GroupingNear(a.RangeRect, b.RangeRect, 144, dy)) {
        a.MaxZOrder = b.MaxZOrder;
        a.RangeRect = UnionPdfRect(a.RangeRect, b.RangeRect);
        FRanges.erase(FRanges.begin() + static_cast<std::ptrdiff_t>(c) + 1);
        // The merged range is larger than before, so the range ahead of it may now be near enough
        // and is compared once more.
        if (c > 0) --c;
      } else {
        ++c;
      }
    }
  }

  // A run of small items inside a larger item of the page list is part of that item.
  static bool IsRangeInsideListItemRect(TCustomGraphicList& items, TCustomGraphicList& pageList) {
    if (pageList.GetCount() == 0 || items.GetMaxZOrder() < pageList.GetZOrder()) return false;
    const TPdfRect r = items.GetDimRect();
    // One test against the rect of the whole list can spare the search through its items.
    if (!RectsOverlap(r, pageList.GetDimRect(), 0.0001)) return false;
    return std::any_of(pageList.FList.begin(), pageList.FList.end(),
                       [&r](TCustomGraphic* item) { return RectInsideWithin(r, item->GetDimRect(), 2); });
  }

  void BuildGraphicGroups(int32_t kind) {
    // With more than 50 ranges, this kind builds no groups at all.
    if (FRanges.size() > 50) return;
    TGraphicObjects& objects = *FBuilder.FGraphicPage->FGraphicObjects;
    // The position is kept from range to range. This relies on candidates and ranges both
    // ascending in z, and it lets one pass over the candidates serve all ranges.
    size_t next = 0;
    for (const TGroupingRange& range : FRanges) {
      TCustomGraphicList items;
      while (next < FCandidates.size() && FCandidates[next]->GetZOrder() < range.MinZOrder) ++next;
      while (next < FCandidates.size() && FCandidates[next]->GetZOrder() <= range.MaxZOrder) items.Add(FCandidates[next++]);
      if (items.GetCount() < 5) continue;
      const TPdfRect r = items.GetDimRect();
      // The limit applies to the run as a whole: small items that together measure 250 by 30 stay
      // ungrouped.
      if ((kind == 0 || kind == 2) && (RectHeight(r) > 200 || RectWidth(r) > 200)) continue;
      if (kind <= 2 && (IsRangeInsideListItemRect(items, *objects.FImageList) ||
                        IsRangeInsideListItemRect(items, *objects.FPathList)))
        continue;
      std::unique_ptr<TPdfCustomGroupRegion> group;
      if (kind <= 1) {
        group = std::make_unique<TSmallImageGroupRegion>();
      } else {
        auto vector = std::make_unique<TPdfVectorGroupRegion>();
        vector->FIsSmallPaths = true;
        group = std::move(vector);
      }
      // The items get their pointer while the group is still held here. The later release hands
      // the same object to FGroupList, so the pointer stays valid. A set FGroupRegion also keeps
      // the items out of the later kinds.
      for (TCustomGraphic* item : items.FList) item->FGroupRegion = group.get();
      group->SetGroupZOrder(items.GetZOrder());
      group->SetGroupMaxZOrder(items.GetMaxZOrder());
      group->UpdateGroupDimRect(r);
      objects.FGroupList->Add(group.release());
    }
  }

  TNormalSegmentBuilder& FBuilder;
  // This is the builder's own list, and the Fill methods sort it in place.
  TCustomGraphicList& FGraphics;
  std::function<void(int32_t)> FProgress;
  double FP = 0;
  std::vector<TCustomGraphic*> FCandidates;
  TGroupingRanges FRanges;
};

}  // namespace

void TNormalSegmentBuilder::GroupImagesAndPaths() {
  if (!FProgress->RaiseProgressDetailEvent(0)) return;
  FProgress->RaiseStatusDetailEvent(u"Strukturanalyse: Zusammenfassung gruppierter Objekte....");
  FBuilderMode = TBuilderMode::bmGrouping;
  if (!CollectGraphics(TGraphicTypes{TGraphicType::gtPath, TGraphicType::gtImage})) return;
  FProgressCount = 100;
  // The grouping object lives only for this statement, so neither its reference to the builder nor
  // the captured this can outlast the builder.
  TSmallItemGrouping(*this, [this](int32_t n) { SegmentBuilderProgress(n); }).Run();
  FProgress->RaiseStatusDetailEvent(u"");
  FProgress->RaiseProgressDetailEvent(0);
}

}  // namespace vl
