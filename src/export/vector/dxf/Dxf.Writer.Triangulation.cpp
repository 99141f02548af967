// Filled areas of R12 drawings as triangles: the vertices from top to bottom, every diagonal inside
// the polygon that crosses no edge and no earlier diagonal, then triangles of a vertex and two
// connected corners below it.
#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "Dxf.SegmentGrid.h"
#include "Dxf.Writer.h"
#include "graphic/Graphic.Path.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

constexpr size_t kProgressVertices = 150;

bool SamePoint(const TPdfPoint& A, const TPdfPoint& B) { return A.X == B.X && A.Y == B.Y; }

// The box of a segment.
struct TSegmentBox {
  double Left, Right, Top, Bottom;
  TSegmentBox(const TPdfPoint& A, const TPdfPoint& B)
      : Left(std::min(A.X, B.X)), Right(std::max(A.X, B.X)), Top(std::min(A.Y, B.Y)), Bottom(std::max(A.Y, B.Y)) {}
  bool Apart(const TSegmentBox& O) const {
    return Right < O.Left || O.Right < Left || Bottom < O.Top || O.Bottom < Top;
  }
};

bool Separated(const TPdfPoint& A, const TPdfPoint& B, const TPdfPoint& C, const TPdfPoint& D) {
  return TSegmentBox(A, B).Apart(TSegmentBox(C, D));
}

bool NearEnd(double AValue) { return std::fabs(AValue) <= 1e-4 || std::fabs(AValue - 1) <= 1e-4; }

// Whether A->B crosses C->D in a way that counts: touching at an end does not. Segments whose boxes lie
// apart cannot cross: most pairs of a large polygon end there, before the divisions.
bool CrossingCounts(const TPdfPoint& A, const TPdfPoint& B, const TPdfPoint& C, const TPdfPoint& D) {
  if (Separated(A, B, C, D)) return false;
  const double v = (D.Y - C.Y) * (B.X - A.X) - (D.X - C.X) * (B.Y - A.Y);
  const double na = (D.X - C.X) * (A.Y - C.Y) - (D.Y - C.Y) * (A.X - C.X);
  const double nb = (B.X - A.X) * (A.Y - C.Y) - (B.Y - A.Y) * (A.X - C.X);
  double ua, ub;
  if (v == 0) {
    if (!(na == 0 && nb == 0)) return false;
    // Segments of one line that only meet at an end leave room for both: a diagonal may go on where
    // an edge of the fill ends.
    const bool alongX = std::fabs(B.X - A.X) + std::fabs(D.X - C.X) >= std::fabs(B.Y - A.Y) + std::fabs(D.Y - C.Y);
    const auto low = [alongX](const TPdfPoint& P, const TPdfPoint& Q) { return alongX ? std::min(P.X, Q.X) : std::min(P.Y, Q.Y); };
    const auto high = [alongX](const TPdfPoint& P, const TPdfPoint& Q) { return alongX ? std::max(P.X, Q.X) : std::max(P.Y, Q.Y); };
    if (std::min(high(A, B), high(C, D)) <= std::max(low(A, B), low(C, D))) return false;
    ua = ub = -1;
  } else {
    ua = na / v;
    ub = nb / v;
    const auto inside = [](double u) { return u > 1e-15 && u < 0.999999999999999; };
    if (!inside(ua) || !inside(ub)) return false;
  }
  return !(NearEnd(ua) && NearEnd(ub));
}

}  // namespace

std::vector<int32_t> TDxfWriter::FillSortArray(const TPdfPoints& APolygon) {
  const size_t n = APolygon.size();
  std::vector<size_t> rank(n, 0);
  for (size_t i = 0; i < n; ++i) {
    for (size_t k = 0; k < n; ++k)
      if (k != i && (APolygon[i].Y < APolygon[k].Y || (APolygon[i].Y == APolygon[k].Y && APolygon[i].X > APolygon[k].X)))
        ++rank[i];
    for (size_t k = 0; k < i; ++k)
      if (rank[i] == rank[k]) ++rank[i];
  }
  std::vector<int32_t> order(n, 0);
  std::vector<bool> taken(n, false);
  for (size_t k = 0; k < n; ++k)
    if (rank[k] < n && !taken[rank[k]]) {
      taken[rank[k]] = true;
      order[rank[k]] = static_cast<int32_t>(k);
    }
  return order;
}

namespace {

// A polygon's edges and vertices filed by grid cells: what a line crosses or passes through is asked
// only of the edges and vertices near it. Edge i ends at vertex i; an edge of one point has none.
class TPolygonIndex {
 public:
  explicit TPolygonIndex(const TPdfPoints& APolygon)
      : FPolygon(APolygon), FEdges(APolygon.size()), FEdgeGrid(APolygon, APolygon.size()),
        FVertexGrid(APolygon, APolygon.size()) {
    for (size_t i = 0; i < APolygon.size(); ++i) {
      const auto id = static_cast<int32_t>(i);
      FVertexGrid.Add(id, APolygon[i], APolygon[i]);
      if (SamePoint(EdgeStart(i), APolygon[i])) continue;
      FEdges[i].emplace(EdgeStart(i), APolygon[i]);
      FEdgeGrid.Add(id, EdgeStart(i), APolygon[i]);
    }
  }

  bool LineInside(const TPdfPoint& A, const TPdfPoint& B, bool ACheckMiddle) {
    if (FPolygon.empty() || CrossesAnEdge(A, B)) return false;
    return !ACheckMiddle || MiddleInside(A, B);
  }

  // A diagonal through a third vertex bounds no triangle on that side: the corners it joins see the
  // vertex between them, and the part of the fill beyond it would get no triangle.
  bool PassesThroughVertex(const TPdfPoint& P, const TPdfPoint& Q) {
    const double dx = Q.X - P.X, dy = Q.Y - P.Y, length = dx * dx + dy * dy;
    return FVertexGrid.AnyNear(P, Q, [&](int32_t AVertex) {
      const TPdfPoint& R = FPolygon[static_cast<size_t>(AVertex)];
      if (SamePoint(R, P) || SamePoint(R, Q)) return false;
      const double along = (R.X - P.X) * dx + (R.Y - P.Y) * dy;
      const double across = (R.X - P.X) * dy - (R.Y - P.Y) * dx;
      return along > 0 && along < length && std::abs(across) <= 1e-9 * length;
    });
  }

 private:
  const TPdfPoint& EdgeStart(size_t AEdge) const { return FPolygon[AEdge == 0 ? FPolygon.size() - 1 : AEdge - 1]; }

  bool CrossesAnEdge(const TPdfPoint& A, const TPdfPoint& B) {
    const TSegmentBox line(A, B);
    return FEdgeGrid.AnyNear(A, B, [&](int32_t AEdge) {
      const auto i = static_cast<size_t>(AEdge);
      return !line.Apart(*FEdges[i]) && CrossingCounts(A, B, EdgeStart(i), FPolygon[i]);
    });
  }

  // The middle of A->B lies inside the polygon, or on a vertex or an edge. An edge is crossed by the
  // middle's row where its box spans the row: Top <= y < Bottom holds for one of its two directions.
  bool MiddleInside(const TPdfPoint& A, const TPdfPoint& B) {
    const TPdfPoint m{A.X + (B.X - A.X) * 0.5, A.Y + (B.Y - A.Y) * 0.5};
    int32_t left = 0, right = 0;
    bool onEdge = false;
    FEdgeGrid.ForEachInRow(m.Y, [&](int32_t AEdge) {
      const auto i = static_cast<size_t>(AEdge);
      if (!(FEdges[i]->Top <= m.Y && m.Y < FEdges[i]->Bottom)) return;
      const TPdfPoint& c = EdgeStart(i);
      const TPdfPoint& d = FPolygon[i];
      const double x = c.X + (d.X - c.X) / (d.Y - c.Y) * (m.Y - c.Y);
      onEdge = onEdge || x == m.X;
      ++(x > m.X ? right : left);
    });
    if (onEdge || (left % 2 == 1 && right % 2 == 1)) return true;
    return FVertexGrid.AnyNear(m, m,
                               [&](int32_t AVertex) { return SamePoint(m, FPolygon[static_cast<size_t>(AVertex)]); });
  }

  const TPdfPoints& FPolygon;
  std::vector<std::optional<TSegmentBox>> FEdges;
  TSegmentGrid FEdgeGrid, FVertexGrid;
};

}  // namespace

bool TDxfWriter::LineInsidePolygon(const TPdfPoints& APolygon, const TPdfPoint& A, const TPdfPoint& B,
                                   bool ACheckMiddle) {
  return TPolygonIndex(APolygon).LineInside(A, B, ACheckMiddle);
}

bool TDxfWriter::GetPolygonDiagonals(const TPdfPoints& APolygon, TPdfPointsArray& ADiagonals) {
  const size_t n = APolygon.size();
  const std::vector<int32_t> order = FillSortArray(APolygon);
  TPolygonIndex polygon(APolygon);
  TSegmentGrid found(APolygon, n);
  ADiagonals.clear();
  ADiagonals.reserve(50);
  for (size_t p = 0; p < n; ++p) {
    if (n > kProgressVertices && p % 50 == 0) {
      WriterStatus(TranslateText(u"Füllobjekt wird geschrieben..."));
      bool abort = false;
      WriterProgress(static_cast<int32_t>(std::nearbyint(static_cast<double>(p) / n * 100)), abort);
      if (abort) return false;
    }
    const TPdfPoint& P = APolygon[static_cast<size_t>(order[p])];
    for (size_t q = p + 1; q < n; ++q) {
      const TPdfPoint& Q = APolygon[static_cast<size_t>(order[q])];
      if (std::abs(order[q] - order[p]) < 2 || SamePoint(P, Q)) continue;
      // Most pairs of a convex fill cross a diagonal already found, which is asked first.
      const bool crosses = found.AnyNear(P, Q, [&](int32_t AFound) {
        const TPdfPoints& diagonal = ADiagonals[static_cast<size_t>(AFound)];
        return CrossingCounts(P, Q, diagonal[0], diagonal[1]);
      });
      if (crosses || !polygon.LineInside(P, Q, true) || polygon.PassesThroughVertex(P, Q)) continue;
      found.Add(static_cast<int32_t>(ADiagonals.size()), P, Q);
      ADiagonals.push_back({P, Q});
    }
  }
  if (n > kProgressVertices) {
    WriterStatus(TranslateText(u"Seite wird geschrieben..."));
    bool abort = false;
    WriterProgress(0, abort);
  }
  return !FWriterAbort;
}

namespace {

// Points and unordered pairs of points as keys, equal as SamePoint has them: the two zeros alike, NaN unequal.
size_t PointHash(const TPdfPoint& P) {
  const std::hash<double> hash;
  return hash(P.X + 0.0) * 31 + hash(P.Y + 0.0);
}

struct TPointKey {
  size_t operator()(const TPdfPoint& P) const { return PointHash(P); }
  bool operator()(const TPdfPoint& A, const TPdfPoint& B) const { return SamePoint(A, B); }
};

using TPointPair = std::pair<TPdfPoint, TPdfPoint>;

TPointPair Unordered(const TPdfPoint& A, const TPdfPoint& B) {
  return A.X < B.X || (A.X == B.X && A.Y < B.Y) ? TPointPair{A, B} : TPointPair{B, A};
}

struct TPointPairKey {
  size_t operator()(const TPointPair& P) const { return PointHash(P.first) * 1000003 + PointHash(P.second); }
  bool operator()(const TPointPair& A, const TPointPair& B) const {
    return SamePoint(A.first, B.first) && SamePoint(A.second, B.second);
  }
};

// What the triangles ask of a polygon and its diagonals, found once.
class TTriangulationIndex {
 public:
  TTriangulationIndex(const TPdfPoints& APolygon, const TPdfPointsArray& ADiagonals, const std::vector<int32_t>& AOrder)
      : FCount(static_cast<int32_t>(APolygon.size())), FFirstRank(APolygon.size(), FCount) {
    for (int32_t i = FCount - 1; i >= 0; --i) FFirstIndex[APolygon[static_cast<size_t>(i)]] = i;
    for (const TPdfPoints& d : ADiagonals) {
      FCorners[d[0]].push_back(IndexOf(d[1]));
      if (!SamePoint(d[0], d[1])) FCorners[d[1]].push_back(IndexOf(d[0]));
      FLines.insert(Unordered(d[0], d[1]));
    }
    for (size_t j = 0; j + 1 < APolygon.size(); ++j) FLines.insert(Unordered(APolygon[j], APolygon[j + 1]));
    for (int32_t k = FCount - 1; k >= 0; --k) {
      const int32_t c = AOrder[static_cast<size_t>(k)];
      if (c >= 0 && c < FCount) FFirstRank[static_cast<size_t>(c)] = k;
    }
  }
  // The first vertex at P, -1 for none.
  int32_t IndexOf(const TPdfPoint& P) const {
    const auto found = FFirstIndex.find(P);
    return found == FFirstIndex.end() ? -1 : found->second;
  }
  // The vertices that diagonals join to P, in the diagonals' order.
  const std::vector<int32_t>& CornersAt(const TPdfPoint& P) const {
    static const std::vector<int32_t> none;
    const auto found = FCorners.find(P);
    return found == FCorners.end() ? none : found->second;
  }
  // An edge or a diagonal joins A and B.
  bool Joined(const TPdfPoint& A, const TPdfPoint& B) const { return FLines.contains(Unordered(A, B)); }
  // Vertex C comes after the first Rank + 1 vertices of the order.
  bool Below(int32_t C, int32_t Rank) const { return C >= 0 && FFirstRank[static_cast<size_t>(C)] > Rank; }

 private:
  int32_t FCount;
  std::unordered_map<TPdfPoint, int32_t, TPointKey, TPointKey> FFirstIndex;
  std::unordered_map<TPdfPoint, std::vector<int32_t>, TPointKey, TPointKey> FCorners;
  std::unordered_set<TPointPair, TPointPairKey, TPointPairKey> FLines;
  std::vector<int32_t> FFirstRank;  // the first place of each vertex in the order, the count for none
};

}  // namespace

bool TDxfWriter::GetPolygonTriangles(const TPdfPoints& APolygon, TPdfPointsArray& ATriangles) {
  const int32_t n = static_cast<int32_t>(APolygon.size());
  const std::vector<int32_t> order = FillSortArray(APolygon);
  const TTriangulationIndex index(APolygon, ATriangles, order);
  const auto point = [&](int32_t i) -> const TPdfPoint& { return APolygon[static_cast<size_t>(i)]; };
  const auto lineExists = [&](int32_t a, int32_t c) {
    return std::abs(a - c) == 1 || std::abs(a - c) == n - 1 || index.Joined(point(a), point(c));
  };
  ATriangles.clear();
  std::vector<int32_t> list;
  for (int32_t i = 0; i + 2 < n; ++i) {
    const int32_t b = order[static_cast<size_t>(i)];
    list.assign(1, b == 0 ? n - 1 : b - 1);
    const std::vector<int32_t>& corners = index.CornersAt(point(b));
    list.insert(list.end(), corners.begin(), corners.end());
    list.push_back(b == n - 1 ? 0 : b + 1);
    for (size_t k1 = 0; k1 + 1 < list.size(); ++k1) {
      if (!index.Below(list[k1], i)) continue;
      for (size_t k2 = k1 + 1; k2 < list.size(); ++k2)
        if (index.Below(list[k2], i) && lineExists(list[k1], list[k2]))
          ATriangles.push_back({point(b), point(list[k1]), point(list[k2])});
    }
  }
  return !FWriterAbort;
}

TPdfPointsArray TDxfWriter::PathTriangulation(TPdfPath& APath) {
  TPdfPoints polygon = GetDxfPolygonPoints(MirrorPathShapes(APath.GetShapes()));
  if (!polygon.empty()) polygon.pop_back();
  if (polygon.size() <= 2) return {};
  TPdfPointsArray diagonals;
  if (!GetPolygonDiagonals(polygon, diagonals)) {
    FWriterAbort = true;
    return {};
  }
  TPdfPointsArray triangles = std::move(diagonals);
  if (!GetPolygonTriangles(polygon, triangles)) return {};
  return triangles;
}

}  // namespace vl
