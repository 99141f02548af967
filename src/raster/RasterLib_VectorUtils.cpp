#include "RasterLib_VectorUtils.h"

#include <cmath>

#include "RasterLib_Transforms.h"

namespace vl {

namespace {
namespace vectorutils {

// Bit 0: X >= Left, bit 1: X <= Right, bit 2: Y >= Top, bit 3: Y <= Bottom.
int OutCode(const TFloatPoint& p, const TFloatRect& r) {
  return (p.X >= r.Left ? 1 : 0) | (p.X <= r.Right ? 2 : 0) | (p.Y >= r.Top ? 4 : 0) | (p.Y <= r.Bottom ? 8 : 0);
}

// The point of the edge p1-p2 on the line of side bit (X = Left, X = Right, Y = Top, Y = Bottom).
TFloatPoint Intersect(const TFloatPoint& p1, const TFloatPoint& p2, int bit, const TFloatRect& r) {
  if (bit <= 2) {
    const double x = bit == 1 ? r.Left : r.Right;
    const double t = (x - p1.X) / (double{p2.X} - p1.X);
    return {static_cast<float>(x), static_cast<float>(p1.Y + (double{p2.Y} - p1.Y) * t)};
  }
  const double y = bit == 4 ? r.Top : r.Bottom;
  const double t = (y - p1.Y) / (double{p2.Y} - p1.Y);
  return {static_cast<float>(p1.X + (double{p2.X} - p1.X) * t), static_cast<float>(y)};
}

// The polygon as a ring of linked points; clipped points are unlinked and marked dead.
struct TRing {
  std::vector<TFloatPoint> Points;
  std::vector<size_t> Next;
  std::vector<int> Codes;
  std::vector<bool> Alive;

  void Reserve(size_t n) {
    Points.reserve(n);
    Next.reserve(n);
    Codes.reserve(n);
    Alive.reserve(n);
  }

  size_t Append(const TFloatPoint& p, const TFloatRect& r) {
    Points.push_back(p);
    Next.push_back(0);
    Codes.push_back(OutCode(p, r));
    Alive.push_back(true);
    return Points.size() - 1;
  }

  // False when no point lies inside the side.
  bool ClipSide(int bit, const TFloatRect& r) {
    size_t start = Points.size();
    for (size_t i = 0; i < Points.size() && start == Points.size(); ++i)
      if (Alive[i] && (Codes[i] & bit)) start = i;
    if (start == Points.size()) return false;
    size_t cur = start;
    do {
      const size_t nxt = Next[cur];
      if (Codes[nxt] & bit) {
        cur = nxt;
        continue;
      }
      const size_t entry = Append(Intersect(Points[cur], Points[nxt], bit, r), r);
      size_t last = nxt;
      while (!(Codes[Next[last]] & bit)) {
        Alive[last] = false;
        last = Next[last];
      }
      Alive[last] = false;
      const size_t inside = Next[last];
      const size_t exit = Append(Intersect(Points[last], Points[inside], bit, r), r);
      Next[cur] = entry;
      Next[entry] = exit;
      Next[exit] = inside;
      cur = inside;
    } while (cur != start);
    return true;
  }
};

}  // namespace vectorutils
}  // namespace

int32_t _Round(float& X) { return static_cast<int32_t>(std::lrint(X)); }
int32_t Round(float X) { return _Round(X); }

TArrayOfFloatPoint ClosePolygon(const TArrayOfFloatPoint& Points) {
  if (Points.size() < 2 || (Points.front().X == Points.back().X && Points.front().Y == Points.back().Y)) return Points;
  TArrayOfFloatPoint result = Points;
  result.push_back(Points.front());
  return result;
}

TArrayOfFloatPoint ClipPolygon(const TArrayOfFloatPoint& Points, const TFloatRect& ClipRect) {
  int all = 15, any = 0;
  for (const TFloatPoint& p : Points) {
    const int code = vectorutils::OutCode(p, ClipRect);
    all &= code;
    any |= code;
  }
  if (all == 15) return Points;
  if (any != 15) return {};
  vectorutils::TRing ring;
  ring.Reserve(Points.size() + 16);
  for (const TFloatPoint& p : Points) ring.Append(p, ClipRect);
  for (size_t i = 0; i < Points.size(); ++i) ring.Next[i] = (i + 1) % Points.size();
  for (int bit : {1, 2, 4, 8}) {
    if (all & bit) continue;
    if (!ring.ClipSide(bit, ClipRect)) return {};
  }
  size_t first = 0;
  while (!ring.Alive[first]) ++first;
  TArrayOfFloatPoint result;
  size_t cur = first;
  do {
    result.push_back(ring.Points[cur]);
    cur = ring.Next[cur];
  } while (cur != first && result.size() <= ring.Points.size());
  return result;
}

TArrayOfFloatPoint ScalePolygon(const TArrayOfFloatPoint& Points, float Sx, float Sy) {
  TArrayOfFloatPoint result = Points;
  for (TFloatPoint& p : result) p = {p.X * Sx, p.Y * Sy};
  return result;
}

TArrayOfArrayOfFloatPoint ScalePolyPolygon(const TArrayOfArrayOfFloatPoint& Points, float Sx, float Sy) {
  TArrayOfArrayOfFloatPoint result;
  result.reserve(Points.size());
  for (const TArrayOfFloatPoint& polygon : Points) result.push_back(ScalePolygon(polygon, Sx, Sy));
  return result;
}

TArrayOfFloatPoint TransformPolygon(const TArrayOfFloatPoint& Points, TTransformation& Transformation) {
  TArrayOfFloatPoint result(Points.size());
  for (size_t i = 0; i < Points.size(); ++i)
    Transformation.TransformFloat(Points[i].X, Points[i].Y, result[i].X, result[i].Y);
  return result;
}

TArrayOfArrayOfFloatPoint TransformPolyPolygon(const TArrayOfArrayOfFloatPoint& Points, TTransformation& Transformation) {
  Transformation.PrepareTransform();
  TArrayOfArrayOfFloatPoint result;
  result.reserve(Points.size());
  for (const TArrayOfFloatPoint& polygon : Points) result.push_back(TransformPolygon(polygon, Transformation));
  return result;
}

}  // namespace vl
