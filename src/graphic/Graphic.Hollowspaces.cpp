/*
 * Finds sub-paths that are holes in others and splices each into its enclosing outline through a
 * connecting line run there and back, so that one outline remains. AdjustHollowspaces drives this:
 * GetHollowspacePaths collects nested pairs, sorts them and keeps those the fill rule makes holes,
 * then ConnectHollowSpacePaths joins them one by one. The records refer to sub-paths by index, and
 * each join removes one, so the remaining records are renumbered after every step. A stop request
 * during collection empties the records; during joining it leaves the joins already made.
 */
#include "Graphic.Hollowspaces.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "Graphic.PointInPolygon.h"
#include "Graphic.ShapeIntersect.h"

namespace vl {

namespace {

constexpr double kHsOnOutline = 1e-6;
// Far coarser than the other tolerances; it applies only when the inner path starts on the outer
// outline.
constexpr double kHsStartMatch = 2;
constexpr double kHsOpenTolerance = 0.01;
constexpr size_t kHsMaxHoles = 20;

bool HsStopRequested(IPdfProgress* progress) { return progress && progress->GetAborted(); }

bool HsNear(double a, double b) { return std::fabs(a - b) <= kHsOnOutline; }
bool HsBetween(double v, double a, double b) { return std::min(a, b) <= v && v <= std::max(a, b); }

bool HsBoxWithin(const TPdfRect& inner, const TPdfRect& outer) {
  return inner.Left >= outer.Left && inner.Right <= outer.Right && inner.Top >= outer.Top &&
         inner.Bottom <= outer.Bottom;
}

// Tests the vertices and the horizontal and vertical edges. A point in the middle of a slanted
// edge gives false, and InsideOuterPath then leaves the decision to PtInPolygon.
bool HsOnOutline(const TPdfPoint& p, const TPdfPoints& poly) {
  if (poly.empty()) return false;
  if (IsSamePoint(p, poly[0], kHsOnOutline)) return true;
  for (size_t j = 0; j + 1 < poly.size(); ++j) {
    const TPdfPoint &a = poly[j], &b = poly[j + 1];
    if (HsNear(b.Y, p.Y) && (HsNear(b.X, p.X) || (HsNear(a.Y, p.Y) && HsBetween(p.X, a.X, b.X)))) return true;
    if (HsNear(b.X, p.X) && HsNear(a.X, p.X) && HsBetween(p.Y, a.Y, b.Y)) return true;
  }
  return false;
}

// Under the even-odd rule every path counts 1, so a sum of these values is simply a count of
// paths.
int HsDirectionAsInt(TPathDirection direction, TPathFillRule rule) {
  return direction == TPathDirection::pdCounterClockwise && rule == TPathFillRule::pfrWinding ? -1 : 1;
}

// Compares each pair of sub-paths once, bounding boxes first, since InsideOuterPath has to flatten
// the outer path. Returns false both on a stop request and when nothing is nested; HsSort reads
// the first record and must not get an empty list.
bool HsCollect(const TPdfShapesList& subPaths, THollowspaceRecs& recs, IPdfProgress* progress) {
  recs.clear();
  std::vector<TPdfRect> boxes;
  std::vector<TPathDirection> directions;
  for (const TPdfShapesSubPath& s : subPaths) {
    boxes.push_back(GetShapesBounds(s.Shapes));
    directions.push_back(GetPathDirection(s.Shapes));
  }
  auto add = [&](size_t in, size_t out) {
    recs.push_back({static_cast<int32_t>(in), static_cast<int32_t>(out), directions[in], directions[out]});
  };
  for (size_t i = 0; i < subPaths.size(); ++i) {
    if (i % 10 == 0 && HsStopRequested(progress)) {
      recs.clear();
      return false;
    }
    for (size_t k = i + 1; k < subPaths.size(); ++k) {
      const TPdfRect &bi = boxes[i], &bk = boxes[k];
      if (bi.Left >= bk.Left && bi.Right <= bk.Right) {
        if (bi.Top >= bk.Top && bi.Bottom <= bk.Bottom && InsideOuterPath(subPaths[i].Shapes, subPaths[k].Shapes))
          add(i, k);
      } else if (HsBoxWithin(bk, bi) && InsideOuterPath(subPaths[k].Shapes, subPaths[i].Shapes)) {
        add(k, i);
      }
    }
  }
  return !recs.empty();
}

// Brings records with the same inner sub-path together, as HsRemoveInvalid expects. The first
// record sets the direction: (1,0), (2,0), (2,1) has the outer path before the inner, so it
// becomes (2,1), (2,0), (1,0), and each group opens with the outer index nearest to the inner one.
void HsSort(THollowspaceRecs& recs) {
  const bool ascending = recs.front().InPathIndex < recs.front().OutPathIndex;
  std::sort(recs.begin(), recs.end(), [ascending](const THollowspaceRec& a, const THollowspaceRec& b) {
    const auto ka = std::pair(a.InPathIndex, a.OutPathIndex), kb = std::pair(b.InPathIndex, b.OutPathIndex);
    return ascending ? ka < kb : kb < ka;
  });
}

// Of every group of records sharing an inner sub-path, the first stays when the rule makes it a hole.
void HsRemoveInvalid(THollowspaceRecs& recs, TPathFillRule rule) {
  THollowspaceRecs kept;
  for (size_t first = 0; first < recs.size();) {
    size_t end = first;
    // The sum covers the inner path and everything around it. Even-odd with one enclosing path
    // gives 1 + 1 = 2, a hole; with two it gives 3, a filled island. Under winding, a clockwise
    // path in a counter-clockwise one gives 1 - 1 = 0, a hole, while two of the same direction do
    // not cancel.
    int sum = HsDirectionAsInt(recs[first].InPathDirection, rule);
    for (; end < recs.size() && recs[end].InPathIndex == recs[first].InPathIndex; ++end)
      sum += HsDirectionAsInt(recs[end].OutPathDirection, rule);
    const bool hole = (rule == TPathFillRule::pfrWinding && sum == 0) ||
                      (rule == TPathFillRule::pfrEvenOdd && sum % 2 == 0);
    if (hole) kept.push_back(recs[first]);
    first = end;
  }
  recs = std::move(kept);
}

// The closing line goes at the end, so the indexes of the existing shapes stay valid.
void HsCloseCopy(TPdfShapes& shapes) {
  if (shapes.empty() || IsSamePoint(shapes.back().EndPoint, shapes.front().StartPoint, kHsOpenTolerance)) return;
  shapes.push_back({TPdfLineType::ltLine, shapes.back().EndPoint, {}, {}, shapes.front().StartPoint});
}

TPdfShape HsReversed(TPdfShape s) {
  std::swap(s.StartPoint, s.EndPoint);
  std::swap(s.StartCtrlPoint, s.EndCtrlPoint);
  return s;
}

// Meeting at or near an end point does not count.
bool HsPathPointsIntersect(const TPdfPoint& po, const TPdfPoint& pi, const TPdfPointsArray& obstacles) {
  for (const TPdfPoints& poly : obstacles) {
    for (size_t j = 0; j + 1 < poly.size(); ++j) {
      TPdfInterceptPoint hit;
      if (IntersectSegments(po, pi, poly[j], poly[j + 1], false, hit) ||
          SegmentsOverlapCollinear(po, pi, poly[j], poly[j + 1]))
        return true;
    }
  }
  return false;
}

double HsDistance(const TPdfPoint& a, const TPdfPoint& b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

bool HsValidRecord(const TPdfShapesList& subPaths, const THollowspaceRec& rec) {
  const auto n = static_cast<int32_t>(subPaths.size());
  return rec.InPathIndex >= 0 && rec.InPathIndex < n && rec.OutPathIndex >= 0 && rec.OutPathIndex < n &&
         rec.InPathIndex != rec.OutPathIndex;
}

// The enclosing shape whose end lies nearest the hole's centre, and the hole's shape nearest to that
// end whose connecting line crosses no other sub-path; -1 and -1 when there is none.
void HsFindConnectLinePoints(const TPdfShapesList& subPaths, const THollowspaceRec& rec, int32_t& o, int32_t& n) {
  o = n = -1;
  const TPdfShapes& inner = subPaths[static_cast<size_t>(rec.InPathIndex)].Shapes;
  const TPdfShapes& outer = subPaths[static_cast<size_t>(rec.OutPathIndex)].Shapes;
  if (inner.empty() || outer.empty()) return;
  const TPdfRect box = GetShapesBounds(inner);
  const TPdfPoint centre{(box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2};
  TPdfPointsArray obstacles;
  for (size_t i = 0; i < subPaths.size(); ++i) {
    // The two paths to be joined are no obstacles, as the connecting line has to touch both.
    if (static_cast<int32_t>(i) == rec.InPathIndex || static_cast<int32_t>(i) == rec.OutPathIndex) continue;
    obstacles.emplace_back();
    ShapesToPoints(subPaths[i].Shapes, obstacles.back());
  }
  size_t nearestOuter = 0;
  for (size_t i = 1; i < outer.size(); ++i)
    if (HsDistance(outer[i].EndPoint, centre) < HsDistance(outer[nearestOuter].EndPoint, centre)) nearestOuter = i;
  const TPdfPoint po = outer[nearestOuter].EndPoint;
  std::vector<size_t> order(inner.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return HsDistance(inner[a].StartPoint, po) < HsDistance(inner[b].StartPoint, po);
  });
  // Candidates run from near to far and the first with a free line wins. Only the one outer end is
  // tried, so o and n stay -1 if every line from it is blocked.
  for (size_t candidate : order) {
    if (HsPathPointsIntersect(po, inner[candidate].StartPoint, obstacles)) continue;
    o = static_cast<int32_t>(nearestOuter);
    n = static_cast<int32_t>(candidate);
    return;
  }
}

void HsConnectHollowSpaceShapes(TPdfShapesList& subPaths, const THollowspaceRec& rec) {
  if (!HsValidRecord(subPaths, rec)) return;
  const auto inIndex = static_cast<size_t>(rec.InPathIndex), outIndex = static_cast<size_t>(rec.OutPathIndex);
  TPdfShapes inner = subPaths[inIndex].Shapes, outer = subPaths[outIndex].Shapes;
  HsCloseCopy(inner);
  HsCloseCopy(outer);
  int32_t o = -1, n = -1;
  // The search runs on the stored sub-paths, not on the closed copies, but o and n fit both,
  // because closing only appends a shape.
  HsFindConnectLinePoints(subPaths, rec, o, n);
  if (o >= 0 && n >= 0) {
    const auto oi = static_cast<size_t>(o), ni = static_cast<size_t>(n);
    const TPdfPoint po = outer[oi].EndPoint, pi = inner[ni].StartPoint;
    TPdfShapes joined(outer.begin(), outer.begin() + static_cast<std::ptrdiff_t>(oi + 1));
    joined.push_back({TPdfLineType::ltLine, po, {}, {}, pi});
    // With inner shapes I0, I1, I2 and ni = 1, equal directions add I0, I2, I1, each reversed;
    // otherwise the order is I1, I2, I0. Both start and end at pi, where the connecting line
    // arrives and leaves, provided the hole is closed.
    if (rec.InPathDirection == rec.OutPathDirection) {
      // The hole must run against the outline.
      for (size_t k = 0; k < inner.size(); ++k)
        joined.push_back(HsReversed(inner[(ni + inner.size() - 1 - k) % inner.size()]));
    } else {
      for (size_t k = 0; k < inner.size(); ++k) joined.push_back(inner[(ni + k) % inner.size()]);
    }
    joined.push_back({TPdfLineType::ltLine, pi, {}, {}, po});
    joined.insert(joined.end(), outer.begin() + static_cast<std::ptrdiff_t>(oi + 1), outer.end());
    subPaths[outIndex].Shapes = std::move(joined);
  }
  // Comes after the joined outline is stored, because erasing shifts the later indexes. It also
  // runs when no connecting line was found; the renumbering in ConnectHollowSpacePaths relies on
  // the inner path being gone.
  subPaths.erase(subPaths.begin() + rec.InPathIndex);
}

}  // namespace

// The start point of Inner decides alone unless it lies on the outline of Outer, where a point
// test would be ambiguous. Then every further shape of Inner must start near the start of some
// shape of Outer; an Inner of a single shape passes. Empty paths are never inside.
bool InsideOuterPath(const TPdfShapes& Inner, const TPdfShapes& Outer) {
  if (Inner.empty() || Outer.empty()) return false;
  const TPdfPoint& start = Inner.front().StartPoint;
  TPdfPoints poly;
  ShapesToPoints(Outer, poly);
  if (!HsOnOutline(start, poly)) return PtInPolygon(start, poly);
  return std::all_of(Inner.begin() + 1, Inner.end(), [&](const TPdfShape& s) {
    return std::any_of(Outer.begin(), Outer.end(),
                       [&](const TPdfShape& o) { return IsSamePoint(s.StartPoint, o.StartPoint, kHsStartMatch); });
  });
}

void GetHollowspacePaths(const TPdfShapesList& SubPaths, TPathFillRule FillRule, THollowspaceRecs& Recs,
                         IPdfProgress* Progress) {
  if (!HsCollect(SubPaths, Recs, Progress)) return;
  HsSort(Recs);
  HsRemoveInvalid(Recs, FillRule);
}

// Takes the records by value, because it rewrites their indexes as sub-paths disappear. A stop
// request, an invalid record or an exception ends the loop without undoing earlier joins.
void ConnectHollowSpacePaths(TPdfShapesList& SubPaths, THollowspaceRecs Recs, const UnicodeString& /*AName*/,
                             IPdfProgress* Progress) {
  for (size_t r = 0; r < Recs.size(); ++r) {
    const THollowspaceRec rec = Recs[r];
    if (HsStopRequested(Progress) || !HsValidRecord(SubPaths, rec)) return;
    try {
      HsConnectHollowSpaceShapes(SubPaths, rec);
    } catch (const std::exception&) {
      return;
    }
    // The inner sub-path has left SubPaths.
    const int32_t enclosing = rec.OutPathIndex > rec.InPathIndex ? rec.OutPathIndex - 1 : rec.OutPathIndex;
    for (size_t q = r + 1; q < Recs.size(); ++q) {
      THollowspaceRec& later = Recs[q];
      // A path that lay in the removed one now belongs to the outline that absorbed it. After
      // joining 2 into 0, a record (3,2) becomes (2,0) and (4,3) becomes (3,2).
      if (later.OutPathIndex == rec.InPathIndex)
        later.OutPathIndex = enclosing;
      else if (later.OutPathIndex > rec.InPathIndex)
        --later.OutPathIndex;
      if (later.InPathIndex > rec.InPathIndex) --later.InPathIndex;
    }
  }
}

// True means that holes were found and their number was below the limit, even if a stop request
// kept them from being joined. With 20 or more records SubPaths stays as it was.
bool AdjustHollowspaces(TPdfShapesList& SubPaths, TPathFillRule FillRule, const UnicodeString& AName,
                        IPdfProgress* Progress) {
  if (SubPaths.size() < 2) return false;
  THollowspaceRecs recs;
  GetHollowspacePaths(SubPaths, FillRule, recs, Progress);
  if (recs.empty() || recs.size() >= kHsMaxHoles) return false;
  if (!HsStopRequested(Progress)) ConnectHollowSpacePaths(SubPaths, std::move(recs), AName, Progress);
  return true;
}

}  // namespace vl
