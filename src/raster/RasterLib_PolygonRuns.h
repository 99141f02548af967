#pragma once
// The edges of a closed polygon (the last point joins the first) in runs of consecutive edges, each
// with the box of its points. A long outline asked the same questions by thousands of small boxes or
// points (does an edge reach into the box, how does the outline wind around the point) visits only the
// runs whose boxes come near, and answers as a walk over all edges would.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace vl {

// A closed box of doubles, Left <= Right and Top <= Bottom.
struct TRunBox {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

template <class TPoint>
class TPolygonRuns {
 public:
  static constexpr size_t kRunEdges = 32;
  // Up to this many points a polygon is not indexed: walking it whole costs less.
  static constexpr size_t kShortPolygon = 2 * kRunEdges;

  TPolygonRuns() = default;
  explicit TPolygonRuns(const std::vector<TPoint>& APolygon) {
    const size_t n = APolygon.size();
    if (n <= kShortPolygon) return;
    for (const TPoint& p : APolygon)
      if (!std::isfinite(p.X) || !std::isfinite(p.Y)) return;
    FIndexed = true;
    FRuns.reserve((n + kRunEdges - 1) / kRunEdges);
    for (size_t first = 0; first < n; first += kRunEdges) {
      const size_t last = std::min(first + kRunEdges, n);  // edges first .. last - 1
      TRun run{first, last, {APolygon[first].X, APolygon[first].Y, APolygon[first].X, APolygon[first].Y}};
      for (size_t i = first + 1; i <= last; ++i) Widen(run.Box, APolygon[i % n]);
      FRuns.push_back(run);
    }
  }

  // False for a short polygon and for one with a point that is not finite: the runs answer nothing
  // for them, and the caller walks the polygon itself.
  bool GetIndexed() const { return FIndexed; }

  // Calls AEdge(A, B) for the edges of the runs whose boxes meet ABox: every edge that meets it among them.
  template <class TEdge>
  void ForEdgesNear(const std::vector<TPoint>& APolygon, const TRunBox& ABox, TEdge&& AEdge) const {
    const size_t n = APolygon.size();
    for (const TRun& run : FRuns) {
      if (!Meet(run.Box, ABox)) continue;
      for (size_t i = run.First; i < run.Last; ++i) AEdge(APolygon[i], APolygon[(i + 1) % n]);
    }
  }

  // Some edge's box meets ABox.
  bool ReachesInto(const std::vector<TPoint>& APolygon, const TRunBox& ABox) const {
    bool reaches = false;
    ForEdgesNear(APolygon, ABox, [&](const TPoint& A, const TPoint& B) {
      reaches = reaches || Meet({std::min<double>(A.X, B.X), std::min<double>(A.Y, B.Y), std::max<double>(A.X, B.X),
                                 std::max<double>(A.Y, B.Y)},
                                ABox);
    });
    return reaches;
  }

  // The polygon with every run that lies wholly beyond one side of ABox replaced by the chord of its
  // ends: inside the box it is filled as the polygon is, by either rule, and it has only the points
  // near the box.
  std::vector<TPoint> ReducedAround(const std::vector<TPoint>& APolygon, const TRunBox& ABox) const {
    if (FRuns.empty()) return APolygon;
    std::vector<TPoint> reduced;
    for (const TRun& run : FRuns) {
      const TRunBox& b = run.Box;
      const bool beyond = b.Right < ABox.Left || b.Left > ABox.Right || b.Bottom < ABox.Top || b.Top > ABox.Bottom;
      if (beyond)
        reduced.push_back(APolygon[run.First]);
      else
        reduced.insert(reduced.end(), APolygon.begin() + static_cast<std::ptrdiff_t>(run.First),
                       APolygon.begin() + static_cast<std::ptrdiff_t>(run.Last));
    }
    return reduced;
  }

  // The times the outline winds around (AX, AY), counter-clockwise in a y-up frame positive; the point
  // must not lie on the outline.
  int WindingAt(const std::vector<TPoint>& APolygon, double AX, double AY) const {
    int winding = 0;
    ForEdgesNear(APolygon, {AX, AY, 1e300, AY}, [&](const TPoint& A, const TPoint& B) {
      const double cross = (double(B.X) - A.X) * (AY - A.Y) - (AX - A.X) * (double(B.Y) - A.Y);
      if (A.Y <= AY && B.Y > AY && cross > 0) ++winding;
      if (A.Y > AY && B.Y <= AY && cross < 0) --winding;
    });
    return winding;
  }

 private:
  struct TRun {
    size_t First, Last;
    TRunBox Box;
  };

  static void Widen(TRunBox& ABox, const TPoint& P) {
    ABox.Left = std::min<double>(ABox.Left, P.X);
    ABox.Right = std::max<double>(ABox.Right, P.X);
    ABox.Top = std::min<double>(ABox.Top, P.Y);
    ABox.Bottom = std::max<double>(ABox.Bottom, P.Y);
  }

  static bool Meet(const TRunBox& A, const TRunBox& B) {
    return A.Left <= B.Right && B.Left <= A.Right && A.Top <= B.Bottom && B.Top <= A.Bottom;
  }

  std::vector<TRun> FRuns;
  bool FIndexed = false;
};

// How polygons filled by the even-odd or the nonzero rule cover a box: crossed when an edge reaches
// into it (or a polygon was not indexed), else all of it or none of it.
enum class TBoxCover { bcCrossed, bcInside, bcOutside };

// Adds the times the polygon winds around the box's centre; false when it crosses the box.
template <class TPoint>
bool AddWindingAroundBox(const std::vector<TPoint>& APolygon, const TPolygonRuns<TPoint>& ARuns, const TRunBox& ABox,
                         int& AWinding) {
  if (!ARuns.GetIndexed() || ARuns.ReachesInto(APolygon, ABox)) return false;
  AWinding += ARuns.WindingAt(APolygon, (ABox.Left + ABox.Right) / 2, (ABox.Top + ABox.Bottom) / 2);
  return true;
}

inline TBoxCover CoverByWinding(int AWinding, bool AEvenOdd) {
  return (AEvenOdd ? AWinding % 2 != 0 : AWinding != 0) ? TBoxCover::bcInside : TBoxCover::bcOutside;
}

template <class TPoint>
TBoxCover CoverOfBox(const std::vector<std::vector<TPoint>>& APolygons, const std::vector<TPolygonRuns<TPoint>>& ARuns,
                     bool AEvenOdd, const TRunBox& ABox) {
  if (APolygons.size() != ARuns.size()) return TBoxCover::bcCrossed;
  int winding = 0;
  for (size_t i = 0; i < APolygons.size(); ++i)
    if (!AddWindingAroundBox(APolygons[i], ARuns[i], ABox, winding)) return TBoxCover::bcCrossed;
  return CoverByWinding(winding, AEvenOdd);
}

}  // namespace vl
