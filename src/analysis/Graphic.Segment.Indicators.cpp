// The classify indicators of untagged segments: alignment lines, border lines and frames, and
// item statistics per graphic type.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "analysis/Graphic.Page.h"
#include "analysis/Graphic.Segment.h"
#include "analysis/Graphic.SegmentRects.h"
#include "graphic/Graphic.ImageList.h"
#include "graphic/Graphic.Path.h"
#include "graphic/Graphic.Text.h"

namespace vl {

namespace {

// Gathers figures that describe an untagged segment: shared edge and centre positions, border
// sides and frames, and counts per graphic type. SetClassifyIndicators has one graphic type sorted
// to the front of a segment's list, then UpdateAligns, UpdateBorders and UpdateGraphicsInfoItem
// read that front part and stop at the first item of another type. The alignment marks are written
// onto the items themselves and counted by the statistics, so the statistics come last.
// MatchAlignPositions works on plain numbers and uses sorted runs with counting trees instead of
// comparing all pairs. A progress step comes before each update and can hold it back.
constexpr int32_t kIndicatorStepsPerSegment = 15;

// The three positions of an item on one axis: low edge, centre, high edge.
std::array<double, 3> AlignPositions(const TPdfRect& r, bool vertical) {
  if (vertical) return {r.Top, (r.Top + r.Bottom) / 2, r.Bottom};
  return {r.Left, (r.Left + r.Right) / 2, r.Right};
}

bool HasAlignIn(TCustomGraphic* item, bool vertical) {
  return vertical ? item->FVertAlign != TGraphicVertAlign::gvaNone : item->GetHorzAlign() != TGraphicHorzAlign::ghaNone;
}

using TKindPositions = std::vector<std::pair<double, size_t>>;  // (position, candidate) by position
// Stands for a candidate whose position of some kind is not a number; it is left out of that
// kind's sorted list and so has no place there.
constexpr size_t kNoPlace = SIZE_MAX;

// How many marked places lie in a range of places, and where the first from a place on is; a
// Fenwick tree.
class TPlaceCounter {
 public:
  // The tree counts from one: place 0 is held at index 1 and index 0 stays unused, hence the extra
  // element.
  explicit TPlaceCounter(size_t places) : FTree(places + 1, 0) {}
  void Add(size_t place, int32_t delta) {
    // p & (~p + 1) is the lowest set bit of p, the step to the next node covering the place. With
    // 8 places, place 4 updates the nodes 5, 6 and 8.
    for (size_t p = place + 1; p < FTree.size(); p += p & (~p + 1)) FTree[p] += delta;
  }
  // The range is half open: `from` counts, `to` does not, which fits the runs of MatchingRuns.
  size_t Count(size_t from, size_t to) const { return Before(to) - Before(from); }
  // Only asked when there is a marked place from `from` on.
  size_t FirstFrom(size_t from) const {
    // The rank is the number of marks before `from`; the descent finds the longest prefix holding
    // no more marks than that, and the place right after it is the answer. With marks at 2 and 5
    // and from = 3 the rank is 1, the prefix covers places 0 to 4, and 5 is returned. Without a
    // mark from `from` on, it would run to the end of the tree and return a place that does not
    // exist.
    size_t rank = Before(from), place = 0, step = 1;
    while (2 * step < FTree.size()) step *= 2;
    for (; step > 0; step /= 2)
      if (place + step < FTree.size() && static_cast<size_t>(FTree[place + step]) <= rank) {
        place += step;
        rank -= static_cast<size_t>(FTree[place]);
      }
    return place;
  }

 private:
  size_t Before(size_t end) const {
    int64_t total = 0;
    for (size_t p = end; p > 0; p -= p & (~p + 1)) total += FTree[p];
    return static_cast<size_t>(total);
  }
  std::vector<int32_t> FTree;
};

// For each place, the run of places whose positions lie within the tolerance of its own. The
// positions grow with the place, so both ends of the run only move on and one sweep finds all.
std::vector<std::pair<size_t, size_t>> MatchingRuns(const TKindPositions& byPosition, double ATolerance) {
  // Runs are half open. Positions 10, 10.25 and 10.75 with a tolerance of 0.5 give {0,2}, {0,3}
  // and {1,3}: the middle one matches both others, though they do not match each other.
  std::vector<std::pair<size_t, size_t>> runs(byPosition.size());
  size_t low = 0, high = 0;
  for (size_t place = 0; place < byPosition.size(); ++place) {
    const double p = byPosition[place].first;
    while (low < byPosition.size() && p - byPosition[low].first > ATolerance) ++low;
    high = std::max(high, low);
    while (high < byPosition.size() && byPosition[high].first - p <= ATolerance) ++high;
    runs[place] = {low, high};
  }
  return runs;
}

// A candidate's alignment: the kind of position it shares with Count later candidates, and the
// mark it ends with (0 for none).
struct TAlignMatch {
  // Index into the positions of AlignPositions, 0 to 2; it means something only while Count is
  // above 0.
  size_t Kind = 0;
  size_t Count = 0;
  uint8_t Mark = 0;
};

// Each candidate takes the kind of position that most later candidates share within the tolerance
// (left/top first, then centre) and marks itself and them. A candidate that shares nothing with
// later ones keeps the mark of the last candidate before it that took it in. The candidates are
// walked backwards, so that those still waiting for a mark are the only ones visited.
std::vector<TAlignMatch> MatchAlignPositions(const std::vector<std::array<double, 3>>& positionsOf,
                                             double ATolerance) {
  const size_t n = positionsOf.size();
  std::array<TKindPositions, 3> sorted;
  std::array<std::vector<size_t>, 3> placeOf;
  std::array<std::vector<std::pair<size_t, size_t>>, 3> runOf;
  for (size_t kind = 0; kind < 3; ++kind) {
    sorted[kind].reserve(n);
    // A NaN must not reach the sort, because it compares false with everything and would break the
    // ordering std::sort relies on.
    for (size_t j = 0; j < n; ++j)
      if (!std::isnan(positionsOf[j][kind])) sorted[kind].emplace_back(positionsOf[j][kind], j);
    std::sort(sorted[kind].begin(), sorted[kind].end());
    // The inverse of the sorted list: from a candidate to its place, so that its run can be looked
    // up directly.
    placeOf[kind].assign(n, kNoPlace);
    for (size_t p = 0; p < sorted[kind].size(); ++p) placeOf[kind][sorted[kind][p].second] = p;
    runOf[kind] = MatchingRuns(sorted[kind], ATolerance);
  }
  // `later` marks the candidates already walked, which are those behind i; `waiting` marks the
  // ones among them that have no mark yet. Both are kept per kind because a candidate has a
  // different place in each sorted list.
  std::array<TPlaceCounter, 3> later{TPlaceCounter(n), TPlaceCounter(n), TPlaceCounter(n)};
  std::array<TPlaceCounter, 3> waiting{TPlaceCounter(n), TPlaceCounter(n), TPlaceCounter(n)};
  std::vector<TAlignMatch> matches(n);
  for (size_t i = n; i-- > 0;) {
    std::array<std::pair<size_t, size_t>, 3> runs{};
    std::array<size_t, 3> counts{};
    for (size_t kind = 0; kind < 3; ++kind) {
      if (placeOf[kind][i] == kNoPlace) continue;
      runs[kind] = runOf[kind][placeOf[kind][i]];
      // The candidate itself is not in `later` yet, so its own place, which lies inside its run,
      // is not counted.
      counts[kind] = later[kind].Count(runs[kind].first, runs[kind].second);
    }
    const size_t n0 = counts[0], n1 = counts[1], n2 = counts[2];
    if (n0 + n1 + n2 == 0) {
      for (size_t kind = 0; kind < 3; ++kind)
        if (placeOf[kind][i] != kNoPlace) waiting[kind].Add(placeOf[kind][i], 1);
    } else {
      // Ties go to the lower kind: counts 2, 2, 1 choose left/top, counts 2, 3, 3 choose the
      // centre, and right/bottom wins only when it beats both others.
      const size_t kind = (n0 >= n1 && n0 >= n2) ? 0 : (n1 >= n2 ? 1 : 2);
      const auto mark = static_cast<uint8_t>(kind + 1);  // left/top, centre, right/bottom
      matches[i] = {kind, counts[kind], mark};
      // Walks the waiting candidates in the run one by one. Since i falls, the first candidate to
      // reach a waiting one is the last before it in list order, which is the one whose mark has
      // to stay.
      for (size_t at = runs[kind].first; waiting[kind].Count(at, runs[kind].second) > 0; ++at) {
        at = waiting[kind].FirstFrom(at);
        const size_t j = sorted[kind][at].second;
        matches[j].Mark = mark;
        // One mark settles a candidate, so it leaves the trees of all three kinds; otherwise an
        // earlier candidate could reach it through another kind and overwrite the mark.
        for (size_t other = 0; other < 3; ++other)
          if (placeOf[other][j] != kNoPlace) waiting[other].Add(placeOf[other][j], -1);
      }
    }
    for (size_t kind = 0; kind < 3; ++kind)
      if (placeOf[kind][i] != kNoPlace) later[kind].Add(placeOf[kind][i], 1);
  }
  return matches;
}

// Counts the steps of SetClassifyIndicators and reports their share; false once aborted.
class TIndicatorProgress {
 public:
  TIndicatorProgress(IPdfProgress& progress, int32_t segments)
      : FProgress(progress), FBudget(segments * kIndicatorStepsPerSegment) {}
  bool Step() {
    ++FSteps;
    // The test keeps an empty budget from dividing by zero, and the clamp below keeps the reported
    // share within 0 to 100.
    const double share = FBudget > 0 ? 100.0 * FSteps / FBudget : 0;
    return FProgress.RaiseProgressDetailEvent(static_cast<int32_t>(std::nearbyint(std::min(100.0, std::max(0.0, share)))));
  }

 private:
  IPdfProgress& FProgress;
  int32_t FBudget;
  int32_t FSteps = 0;
};

bool UpdateSegmentGraphics(TPdfUntaggedSegment& segment, TGraphicType type, TIndicatorProgress& progress,
                           const TGraphicPage& page, int32_t& horzCount, int32_t& vertCount) {
  // With no step refused, text takes 3 steps, paths 5 and images 4, so a segment uses 12 steps. A
  // refused later step skips just the update it guards; the segment loop looks at the abort flag
  // before it starts the next segment.
  if (!progress.Step()) return false;
  // The updates below read from the front of the list and stop at the first item of another type,
  // so this sort has to come before them.
  segment.SortGraphicType(type);
  if (progress.Step()) segment.UpdateAligns(type, horzCount, false, page.FScaleX * 0.5);
  if (type != TGraphicType::gtText && progress.Step()) segment.UpdateAligns(type, vertCount, true, page.FScaleY * 0.5);
  if (type == TGraphicType::gtPath && progress.Step()) segment.UpdateBorders(page.FScaleY);
  if (progress.Step()) segment.UpdateGraphicsInfoItem(type);
  return true;
}

}  // namespace

void TPdfSegmentList::SetClassifyIndicators() {
  // The page is dereferenced for the scales below, so a list without one is left untouched.
  if (GetCount() == 0 || FGraphicPage == nullptr) return;
  FProgress->RaiseStatusDetailEvent(u"Strukturanalyse: Indexierung von Segmenten...");
  TIndicatorProgress progress(*FProgress, GetCount());
  SortTopLeft();
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (FProgress->GetAborted()) return;
    auto* segment = dynamic_cast<TPdfUntaggedSegment*>(GetList(i));
    if (segment == nullptr || segment->IsExplicitOutput()) continue;
    // Both arrays are built up over the three graphic types, so they are emptied once per segment
    // and not per type.
    segment->FHorzAlignArray.clear();
    segment->FVertAlignArray.clear();
    segment->FHorzAlignArray.reserve(2 * static_cast<size_t>(segment->GetCount()));
    segment->FVertAlignArray.reserve(2 * static_cast<size_t>(segment->GetCount()));
    int32_t horzCount = 0, vertCount = 0;
    for (TGraphicType type : {TGraphicType::gtText, TGraphicType::gtPath, TGraphicType::gtImage})
      UpdateSegmentGraphics(*segment, type, progress, *FGraphicPage, horzCount, vertCount);
  }
}

// The colour in which a path cannot be seen against the segment: its background, or white when
// none is set. Alignment, borders and statistics all leave out paths of this colour.
TColor TPdfUntaggedSegment::GetIgnoredPathColor() const {
  return FBackgroundColor == clNone ? TColor{0xFFFFFF} : FBackgroundColor;
}

// Collects the items that may align, lets MatchAlignPositions compare them, then writes the marks
// to the items and the alignment lines to the segment's array. Items already aligned on this axis
// are passed over and keep their mark.
void TPdfUntaggedSegment::UpdateAligns(TGraphicType AGraphicType, int32_t& ACount, bool AVertical,
                                       double ATolerance) {
  std::vector<TCustomGraphic*> candidates;
  TPdfRect common;
  for (TCustomGraphic* item : FList) {
    if (item->FGraphicType != AGraphicType) break;
    if (HasAlignIn(item, AVertical)) continue;
    const TPdfRect r = item->GetDimRect();
    if (AGraphicType == TGraphicType::gtText) {
      auto* text = static_cast<TPdfText*>(item);
      // One-character texts are left out, and so are texts that do not run upright once the page
      // rotation is added to their own angle.
      if (text->FText.size() == 1 || NormalizeAngle(FPageRotation + text->FFontInfo.FAngle) != 0) continue;
    } else if (AGraphicType == TGraphicType::gtPath) {
      auto* path = static_cast<TPdfPath*>(item);
      const TVisualForm form = path->GetVisualForm();
      // A line takes part only on the axis it runs along, so its two ends and its middle are
      // compared: horizontal lines for left and right, vertical ones for top and bottom.
      const bool fits = form == TVisualForm::vfRect ||
                        form == (AVertical ? TVisualForm::vfVertLine : TVisualForm::vfHorzLine);
      if (!fits || path->SameColor(GetIgnoredPathColor())) continue;
    } else if (AGraphicType == TGraphicType::gtImage) {
      if (RectWidth(r) < 2 || RectHeight(r) < 2) continue;
    }
    if (candidates.empty()) candidates.reserve(FList.size());
    common = candidates.empty() ? r : UnionPdfRect(common, r);
    candidates.push_back(item);
  }
  if (candidates.size() < 2) return;
  // Paths must together span at least 50 by 30, so a few rules on one row or a small drawing yield
  // no alignment lines.
  if (AGraphicType == TGraphicType::gtPath && (RectWidth(common) < 50 || RectHeight(common) < 30)) return;

  std::vector<std::array<double, 3>> positionsOf;
  positionsOf.reserve(candidates.size());
  for (TCustomGraphic* item : candidates) positionsOf.push_back(AlignPositions(item->GetDimRect(), AVertical));
  const std::vector<TAlignMatch> matches = MatchAlignPositions(positionsOf, ATolerance);
  TAlignArray aligns;
  aligns.reserve(candidates.size());
  for (size_t i = 0; i < candidates.size(); ++i) {
    const TAlignMatch& match = matches[i];
    // The cast relies on marks 1 to 3 having the same order as the enumerators, so the order in
    // AlignPositions and both enums must change together.
    if (match.Mark != 0 && AVertical)
      candidates[i]->FVertAlign = static_cast<TGraphicVertAlign>(match.Mark);
    else if (match.Mark != 0)
      candidates[i]->FHorzAlign = static_cast<TGraphicHorzAlign>(match.Mark);
    // A candidate that was merely taken in has a mark but no line of its own. Three items sharing
    // their left edge and nothing else give two lines: the first with AlignCount 3, the second
    // with 2, the third none.
    if (match.Count == 0) continue;
    TAlignInfo info;
    info.Position = positionsOf[i][match.Kind];
    info.AlignType = AGraphicType;
    info.AlignCount = static_cast<int32_t>(match.Count) + 1;
    info.Align = static_cast<uint8_t>(match.Kind + 1);
    aligns.push_back(info);
    ++ACount;
  }
  InsertAligns(AVertical ? FVertAlignArray : FHorzAlignArray, aligns);
}

// Each goes in before the first entry lying more than 0.01 beyond it. The entries are only nearly
// ordered, but the running maximum of their positions is ordered and passes that bound first at
// the same entry, so the place is found by bisection.
void TPdfUntaggedSegment::InsertAligns(TAlignArray& AArray, const TAlignArray& AInfos) {
  // Entry i holds the largest position among the first i + 1 entries of AArray, and both lists
  // must grow in step for the index k to fit both.
  std::vector<double> runningMax;
  runningMax.reserve(AArray.size() + AInfos.size());
  for (const TAlignInfo& a : AArray)
    runningMax.push_back(runningMax.empty() ? a.Position : std::max(runningMax.back(), a.Position));
  for (const TAlignInfo& info : AInfos) {
    // With entries at 10 and 20, a position of 9.995 goes in after the 10, since 10 lies only
    // 0.005 beyond it; the array is then 10, 9.995, 20 and the running maximum 10, 10, 20.
    const auto at = std::upper_bound(runningMax.begin(), runningMax.end(), info.Position,
                                     [](double p, double highest) { return highest - p > 0.01; });
    const auto k = at - runningMax.begin();
    // The maxima behind the new entry stay right, as they all exceed its position by more than
    // 0.01.
    runningMax.insert(at, k == 0 ? info.Position : std::max(runningMax[k - 1], info.Position));
    AArray.insert(AArray.begin() + k, info);
  }
}

void TPdfUntaggedSegment::UpdateBorders(double AScale) {
  if (GetCount() == 0 || FList[0]->FGraphicType != TGraphicType::gtPath) return;
  const TPdfRect r = GetDimRect();
  // Besides skipping slivers this keeps width and height away from zero, by which BuildBorders
  // divides.
  if (RectWidth(r) < 2 || RectHeight(r) < 2) return;
  TPdfShapes outline;
  PdfRectToShapes(r, outline);
  for (TPdfSegmentBorder kind : {TPdfSegmentBorder::sbStrokeFrame, TPdfSegmentBorder::sbFillFrame}) {
    // A path that is only filled says nothing about a stroked frame and the other way round; a
    // path of any other type takes part in both passes.
    const TPathType excluded = kind == TPdfSegmentBorder::sbStrokeFrame ? TPathType::ptFill : TPathType::ptStroke;
    TPdfShapes pieces;
    for (TCustomGraphic* item : FList) {
      if (item->FGraphicType != TGraphicType::gtPath) break;
      auto* path = static_cast<TPdfPath*>(item);
      if (path->FPathType == excluded || path->SameColor(GetIgnoredPathColor())) continue;
      if (FBorders.Contains(kind)) break;
      // A path that traces the whole outline settles this kind of frame at once; other paths
      // merely hand over their pieces along the border for BuildBorders to join.
      if (AreSameShapes(path->GetShapes(), outline, AScale)) {
        FBorders.Include(kind);
        break;
      }
      path->GetSegmentBorderShapes(r, pieces, AScale);
    }
    BuildBorders(pieces, kind, AScale);
  }
}

// Joins consecutive pieces on one line into longer lines and records a side for each line that is
// long enough. The order of the pieces matters, since a piece is compared just with the line being
// built.
void TPdfUntaggedSegment::BuildBorders(const TPdfShapes& Pieces, TPdfSegmentBorder AFrameKind, double AScale) {
  if (FBorders.Contains(AFrameKind) || Pieces.empty()) return;
  const TPdfRect r = GetDimRect();
  // At an AScale of 1, a segment 200 wide needs a horizontal line longer than 160, and edges and
  // gaps may be off by up to 0.1.
  const double lengthShare = 0.8 * AScale;
  const double edgeTolerance = 0.1 * AScale;
  const auto checkLine = [&](const TPdfPoint& start, const TPdfPoint& end) {
    // A line not at the top is taken as the bottom, and likewise one not at the left as the right,
    // so the pieces must already lie along the border.
    if (start.Y == end.Y && std::fabs(end.X - start.X) / RectWidth(r) > lengthShare)
      FBorders.Include(std::fabs(start.Y - r.Top) < edgeTolerance ? TPdfSegmentBorder::sbTop : TPdfSegmentBorder::sbBottom);
    else if (start.X == end.X && std::fabs(end.Y - start.Y) / RectHeight(r) > lengthShare)
      FBorders.Include(std::fabs(start.X - r.Left) < edgeTolerance ? TPdfSegmentBorder::sbLeft : TPdfSegmentBorder::sbRight);
  };
  TPdfPoint start = Pieces[0].StartPoint, end = Pieces[0].EndPoint;
  bool horizontal = start.Y == end.Y;
  for (size_t k = 1; k < Pieces.size(); ++k) {
    const TPdfShape& p = Pieces[k];
    const bool sameOrientation = horizontal ? p.StartPoint.Y == p.EndPoint.Y : p.StartPoint.X == p.EndPoint.X;
    const double cStart = horizontal ? start.X : start.Y;
    const double cEnd = horizontal ? end.X : end.Y;
    const double pStart = horizontal ? p.StartPoint.X : p.StartPoint.Y;
    const double pEnd = horizontal ? p.EndPoint.X : p.EndPoint.Y;
    const bool ascending = cEnd >= cStart;
    // A parallel piece on another line (the opposite side) does not continue this one.
    const bool sameLine = std::fabs(horizontal ? p.StartPoint.Y - start.Y : p.StartPoint.X - start.X) <= edgeTolerance;
    const bool continues = sameOrientation && sameLine &&
                           (ascending ? pStart - cEnd <= edgeTolerance : cEnd - pStart <= edgeTolerance);
    if (continues) {
      // Taking the farther end keeps a piece that lies within the line from shortening it.
      const double farther = ascending ? std::max(cEnd, pEnd) : std::min(cEnd, pEnd);
      (horizontal ? end.X : end.Y) = farther;
      continue;
    }
    checkLine(start, end);
    start = p.StartPoint;
    end = p.EndPoint;
    if (!sameOrientation) horizontal = !horizontal;
  }
  // No further piece closes the last line, so it is checked here.
  checkLine(start, end);
  int32_t sides = 0;
  for (TPdfSegmentBorder side : {TPdfSegmentBorder::sbTop, TPdfSegmentBorder::sbLeft, TPdfSegmentBorder::sbRight,
                                 TPdfSegmentBorder::sbBottom})
    if (FBorders.Contains(side)) ++sides;
  // Three sides are enough for a stroke frame, whichever kind of pieces was passed in; sides
  // recorded by an earlier call count too.
  if (sides >= 3) FBorders.Include(TPdfSegmentBorder::sbStrokeFrame);
}

void TPdfUntaggedSegment::UpdateGraphicsInfoItem(TGraphicType AGraphicType) {
  // A type of value 0 wraps to the largest size_t and is turned away by the bounds check.
  const auto index = static_cast<size_t>(AGraphicType) - 1;
  if (index >= FGraphicInfoArray.size()) return;
  const TPdfRect r = GetDimRect();
  TGraphicInfoItem info;
  for (TCustomGraphic* item : FList) {
    if (item->FGraphicType != AGraphicType) break;
    // Counted ahead of the filters below, so an item can be aligned without being part of Count.
    if (HasAlignIn(item, false) || HasAlignIn(item, true)) ++info.AlignedCount;
    if (AGraphicType == TGraphicType::gtText) {
      auto* text = static_cast<TPdfText*>(item);
      if (text->FText.size() >= 2) {
        ++info.Count;
        // For text, SpecialCount is the number of short texts, those with fewer than three words.
        if (text->FWordCount < 3) ++info.SpecialCount;
      }
    } else if (AGraphicType == TGraphicType::gtPath) {
      auto* path = static_cast<TPdfPath*>(item);
      if (path->SameColor(GetIgnoredPathColor())) continue;
      ++info.Count;
      const TVisualForm form = path->GetVisualForm();
      if (form == TVisualForm::vfHorzLine || form == TVisualForm::vfVertLine || form == TVisualForm::vfRect)
        ++info.SpecialCount;
    } else {
      const TPdfRect ir = item->GetDimRect();
      if (RectWidth(ir) > 1 && RectHeight(ir) > 1) ++info.Count;
      // For images SpecialCount is a flag, not a number: 1 as soon as one image has the size of
      // the whole segment.
      if (info.SpecialCount == 0 && std::fabs(RectWidth(ir) - RectWidth(r)) < 0.1 &&
          std::fabs(RectHeight(ir) - RectHeight(r)) < 0.1)
        info.SpecialCount = 1;
    }
  }
  FGraphicInfoArray[index] = info;
}

}  // namespace vl
