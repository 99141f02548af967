// Filled areas of R12 drawings as triangles: the vertices from top to bottom, every diagonal inside
// the polygon that crosses no edge and no earlier diagonal, then triangles of a vertex and two
// connected corners below it.
#include <cmath>

#include "Dxf.Writer.h"
#include "graphic/Graphic.Path.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

constexpr size_t kProgressVertices = 150;

bool SamePoint(const TPdfPoint& A, const TPdfPoint& B) { return A.X == B.X && A.Y == B.Y; }

bool Separated(const TPdfPoint& A, const TPdfPoint& B, const TPdfPoint& C, const TPdfPoint& D) {
  return std::max(A.X, B.X) < std::min(C.X, D.X) || std::max(C.X, D.X) < std::min(A.X, B.X) ||
         std::max(A.Y, B.Y) < std::min(C.Y, D.Y) || std::max(C.Y, D.Y) < std::min(A.Y, B.Y);
}

bool NearEnd(double AValue) { return std::fabs(AValue) <= 1e-4 || std::fabs(AValue - 1) <= 1e-4; }

// Whether A->B crosses C->D in a way that counts: touching at an end does not.
bool CrossingCounts(const TPdfPoint& A, const TPdfPoint& B, const TPdfPoint& C, const TPdfPoint& D) {
  const double v = (D.Y - C.Y) * (B.X - A.X) - (D.X - C.X) * (B.Y - A.Y);
  const double na = (D.X - C.X) * (A.Y - C.Y) - (D.Y - C.Y) * (A.X - C.X);
  const double nb = (B.X - A.X) * (A.Y - C.Y) - (B.Y - A.Y) * (A.X - C.X);
  double ua, ub;
  if (v == 0) {
    if (!(na == 0 && nb == 0) || Separated(A, B, C, D)) return false;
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

bool TDxfWriter::LineInsidePolygon(const TPdfPoints& APolygon, const TPdfPoint& A, const TPdfPoint& B,
                                   bool ACheckMiddle) {
  const size_t n = APolygon.size();
  if (n == 0) return false;
  for (size_t i = 0; i < n; ++i) {
    const TPdfPoint& c = APolygon[i == 0 ? n - 1 : i - 1];
    const TPdfPoint& d = APolygon[i];
    if (SamePoint(c, d)) continue;
    if (CrossingCounts(A, B, c, d)) return false;
  }
  if (!ACheckMiddle) return true;
  const TPdfPoint m{A.X + (B.X - A.X) * 0.5, A.Y + (B.Y - A.Y) * 0.5};
  int32_t left = 0, right = 0;
  for (size_t i = 0; i < n; ++i) {
    const TPdfPoint& c = APolygon[i == 0 ? n - 1 : i - 1];
    const TPdfPoint& d = APolygon[i];
    if (SamePoint(m, d)) return true;
    if (!((c.Y <= m.Y && m.Y < d.Y) || (d.Y <= m.Y && m.Y < c.Y))) continue;
    const double x = c.X + (d.X - c.X) / (d.Y - c.Y) * (m.Y - c.Y);
    if (x == m.X) return true;
    if (x > m.X)
      ++right;
    else
      ++left;
  }
  return left % 2 == 1 && right % 2 == 1;
}

bool TDxfWriter::GetPolygonDiagonals(const TPdfPoints& APolygon, TPdfPointsArray& ADiagonals) {
  const size_t n = APolygon.size();
  const std::vector<int32_t> order = FillSortArray(APolygon);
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
      if (std::abs(order[q] - order[p]) < 2 || SamePoint(P, Q) || !LineInsidePolygon(APolygon, P, Q, true)) continue;
      bool crosses = false;
      for (const TPdfPoints& diagonal : ADiagonals)
        if (CrossingCounts(P, Q, diagonal[0], diagonal[1])) {
          crosses = true;
          break;
        }
      if (!crosses) ADiagonals.push_back({P, Q});
    }
  }
  if (n > kProgressVertices) {
    WriterStatus(TranslateText(u"Seite wird geschrieben..."));
    bool abort = false;
    WriterProgress(0, abort);
  }
  return !FWriterAbort;
}

bool TDxfWriter::GetPolygonTriangles(const TPdfPoints& APolygon, TPdfPointsArray& ATriangles) {
  const int32_t n = static_cast<int32_t>(APolygon.size());
  const std::vector<int32_t> order = FillSortArray(APolygon);
  const TPdfPointsArray diagonals = ATriangles;
  const auto indexFromPoint = [&](const TPdfPoint& APoint) {
    for (int32_t i = 0; i < n; ++i)
      if (SamePoint(APolygon[static_cast<size_t>(i)], APoint)) return i;
    return -1;
  };
  const auto point = [&](int32_t i) -> const TPdfPoint& { return APolygon[static_cast<size_t>(i)]; };
  const auto corners = [&](int32_t b) {
    std::vector<int32_t> list{b == 0 ? n - 1 : b - 1};
    for (const TPdfPoints& d : diagonals) {
      if (SamePoint(d[0], point(b)))
        list.push_back(indexFromPoint(d[1]));
      else if (SamePoint(d[1], point(b)))
        list.push_back(indexFromPoint(d[0]));
    }
    list.push_back(b == n - 1 ? 0 : b + 1);
    return list;
  };
  const auto joins = [&](const TPdfPoint& p, const TPdfPoint& q, const TPdfPoint& a, const TPdfPoint& c) {
    return (SamePoint(p, a) && SamePoint(q, c)) || (SamePoint(p, c) && SamePoint(q, a));
  };
  const auto lineExists = [&](int32_t a, int32_t c) {
    if (std::abs(a - c) == 1 || std::abs(a - c) == n - 1) return true;
    for (const TPdfPoints& d : diagonals)
      if (joins(d[0], d[1], point(a), point(c))) return true;
    for (int32_t j = 0; j + 1 < n; ++j)
      if (joins(point(j), point(j + 1), point(a), point(c))) return true;
    return false;
  };
  const auto below = [&](int32_t c, int32_t i) {
    if (c < 0) return false;
    for (int32_t k = 0; k <= i; ++k)
      if (order[static_cast<size_t>(k)] == c) return false;
    return true;
  };
  ATriangles.clear();
  for (int32_t i = 0; i + 2 < n; ++i) {
    const int32_t b = order[static_cast<size_t>(i)];
    const std::vector<int32_t> list = corners(b);
    for (size_t k1 = 0; k1 + 1 < list.size(); ++k1) {
      if (!below(list[k1], i)) continue;
      for (size_t k2 = k1 + 1; k2 < list.size(); ++k2)
        if (below(list[k2], i) && lineExists(list[k1], list[k2]))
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
