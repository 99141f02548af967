/*
 * Calculates with points, polylines and colours in 16.16 fixed point or float. Geometry helpers
 * turn fixed coordinates into pixels or wider numbers, calculate there and convert back. Angles
 * run counterclockwise on a screen whose Y axis points down. An ellipse becomes a chain of four
 * cubic curves, which recursive halving flattens into a polyline; a dash pattern cuts a polyline
 * into several, and SimpleLine draws either form on a bitmap. The functions hold no state between
 * calls, and input arrays stay unchanged.
 */
#include "RasterLib_Misc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "RasterLib_Math.h"

namespace vl {

namespace {
namespace misc {

constexpr float kFixedToFloat = 1.0f / 65536;
constexpr int kMaxBezierDepth = 32;
// More dash periods than this along a path would only make an endless series of tiny dashes.
constexpr long double kMaxDashPeriods = 1e6L;

inline float ToPixels(TFixed v) { return v * kFixedToFloat; }
inline TFixed ToFixed(long double v) { return RoundInt(v * 65536); }
// Adds as unsigned numbers, so that a sum beyond the 32-bit range wraps instead of being an
// undefined signed overflow.
inline TFixed AddWrapping(TFixed a, int32_t b) {
  return static_cast<TFixed>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

struct TPointF {
  long double X, Y;
};

TPointF Mid(const TPointF& a, const TPointF& b) { return {(a.X + b.X) / 2, (a.Y + b.Y) / 2}; }

// Halves the curve at its middle (de Casteljau) until it is nearly straight, then appends just the
// end point d. The start point is therefore the caller's job, and the left half must go first to
// keep the points in path order.
void FlattenCubic(const TPointF& a, const TPointF& b, const TPointF& c, const TPointF& d, int depth,
                  TArrayOfFixedPoint& out) {
  // Sums how far the control points are from even spacing on a straight line, in pixels. For
  // (0,0), (0,10), (10,10), (10,0) the four terms are 10 each, so f = 40 and the curve is split;
  // below 0.5 it counts as flat.
  const long double f = std::fabs(a.X + c.X - 2 * b.X) + std::fabs(b.X + d.X - 2 * c.X) +
                        std::fabs(a.Y + c.Y - 2 * b.Y) + std::fabs(b.Y + d.Y - 2 * c.Y);
  // The depth limit ends the recursion even if f stays at 0.5 or above.
  if (f >= 0.5L && depth < kMaxBezierDepth) {
    const TPointF ab = Mid(a, b), bc = Mid(b, c), cd = Mid(c, d);
    const TPointF abc = Mid(ab, bc), bcd = Mid(bc, cd), abcd = Mid(abc, bcd);
    FlattenCubic(a, ab, abc, abcd, depth + 1, out);
    FlattenCubic(abcd, bcd, cd, d, depth + 1, out);
    return;
  }
  out.push_back({ToFixed(d.X), ToFixed(d.Y)});
}

TPointF InPixels(const TFixedPoint& p) { return {ToPixels(p.X), ToPixels(p.Y)}; }

// Length in pixels. The differences are taken in 64 bits because two 32-bit coordinates can lie
// further apart than 32 bits can hold. Fewer than two points give 0.
long double PathLength(const TArrayOfFixedPoint& pts) {
  long double length = 0;
  for (size_t k = 1; k < pts.size(); ++k)
    length += std::hypot(static_cast<long double>(int64_t{pts[k].X} - pts[k - 1].X),
                         static_cast<long double>(int64_t{pts[k].Y} - pts[k - 1].Y)) / 65536;
  return length;
}

}  // namespace misc
}  // namespace

TArrayOfFloatPoint AFixedToAFloat(const TArrayOfFixedPoint& pts) {
  TArrayOfFloatPoint result;
  result.reserve(pts.size());
  for (const TFixedPoint& p : pts) result.push_back({misc::ToPixels(p.X), misc::ToPixels(p.Y)});
  return result;
}

TArrayOfFixedPoint AFloatToAFixed(const TArrayOfFloatPoint& pts) {
  TArrayOfFixedPoint result;
  result.reserve(pts.size());
  for (const TFloatPoint& p : pts) result.push_back({misc::ToFixed(p.X), misc::ToFixed(p.Y)});
  return result;
}

bool IsDuplicatePoint(const TFixedPoint& P1, const TFixedPoint& P2) { return P1.X == P2.X && P1.Y == P2.Y; }
bool IsDuplicatePoint(const TFloatPoint& P1, const TFloatPoint& P2) { return P1.X == P2.X && P1.Y == P2.Y; }

bool IsDuplicateRect(const TFloatRect& R1, const TFloatRect& R2) {
  const auto close = [](float a, float b) { return std::fabs(a - b) < 0.001f; };
  return close(R1.Left, R2.Left) && close(R1.Top, R2.Top) && close(R1.Right, R2.Right) && close(R1.Bottom, R2.Bottom);
}

bool NearlyMatch(float tolerance, float a, float b) { return std::fabs(b - a) <= tolerance; }

void OffsetPoint(TFloatPoint& Pt, float dx, float dy) {
  Pt.X += dx;
  Pt.Y += dy;
}

void OffsetPoint(TFixedPoint& Pt, float dx, float dy) {
  Pt.X = misc::AddWrapping(Pt.X, misc::ToFixed(dx));
  Pt.Y = misc::AddWrapping(Pt.Y, misc::ToFixed(dy));
}

TArrayOfFixedPoint ReversePoints(const TArrayOfFixedPoint& pts) { return {pts.rbegin(), pts.rend()}; }

// The sum is formed in 64 bits to avoid overflow; the division truncates toward zero, so raw
// values -1 and 0 give 0.
TFixedPoint MidPoint(const TFixedPoint& P1, const TFixedPoint& P2) {
  return {static_cast<TFixed>((int64_t{P1.X} + P2.X) / 2), static_cast<TFixed>((int64_t{P1.Y} + P2.Y) / 2)};
}

float SquaredDistBetweenPoints(const TFixedPoint& P1, const TFixedPoint& P2) {
  const float dx = misc::ToPixels(P2.X) - misc::ToPixels(P1.X), dy = misc::ToPixels(P2.Y) - misc::ToPixels(P1.Y);
  return dx * dx + dy * dy;
}

float DistBetweenPoints(const TFixedPoint& P1, const TFixedPoint& P2) {
  return Hypot(misc::ToPixels(P2.Y) - misc::ToPixels(P1.Y), misc::ToPixels(P2.X) - misc::ToPixels(P1.X));
}

// The direction from P1 to P2 turned by a quarter: from (0,0) to (10,0) the normal is (0,-1),
// which is up on a screen. Coinciding points have no direction and give (0,0), which also avoids a
// division by zero.
TFloatPoint GetUnitNormal(const TFixedPoint& P1, const TFixedPoint& P2) {
  const float dx = misc::ToPixels(P2.X) - misc::ToPixels(P1.X), dy = misc::ToPixels(P2.Y) - misc::ToPixels(P1.Y);
  if (dx == 0 && dy == 0) return {0, 0};
  const float length = Hypot(dx, dy);
  return {dy / length, -dx / length};
}

float GetAngleOfPt2FromPt1(const TFixedPoint& P1, const TFixedPoint& P2) {
  // Vertical directions are answered with constants; P2 above P1, or equal to it, gives a quarter
  // turn.
  if (P1.X == P2.X) return P2.Y <= P1.Y ? 1.5707964f : 4.712389f;
  const long double dx = misc::ToPixels(P2.X) - misc::ToPixels(P1.X);
  const long double dy = misc::ToPixels(P2.Y) - misc::ToPixels(P1.Y);
  // Negating dy makes Y point up. For dx = 1, dy = 1 atan2 gives about -0.785, which the next step
  // lifts to about 5.498.
  long double angle = std::atan2(-dy, dx);
  if (angle < 0) angle += 2 * std::numbers::pi_v<long double>;
  return static_cast<float>(angle);
}

// The counterpart of GetAngleOfPt2FromPt1: the sine is subtracted because Y points down. From
// (0,0), a quarter turn and a distance of 10 lead to (0,-10).
TFixedPoint GetPointAtAngleFromPoint(const TFixedPoint& P, float angle, float dist) {
  return {misc::AddWrapping(P.X, misc::ToFixed(dist * std::cos(static_cast<long double>(angle)))),
          misc::AddWrapping(P.Y, -misc::ToFixed(dist * std::sin(static_cast<long double>(angle))))};
}

TFloatPoint ClosestPointOnLine(const TFloatPoint& Pt, const TFloatPoint& L1, const TFloatPoint& L2, bool ClampToSegment) {
  // A line of zero length would make the divisor below 0, so its single point is the answer.
  if (L1.X == L2.X && L1.Y == L2.Y) return L1;
  const long double dx = L2.X - L1.X, dy = L2.Y - L1.Y;
  // t is the position of the foot of the perpendicular, 0 at L1 and 1 at L2. For L1 = (0,0), L2 =
  // (10,0) and Pt = (15,5) it is 1.5, giving (15,0), or (10,0) when clamped.
  long double t = ((Pt.X - L1.X) * dx + (Pt.Y - L1.Y) * dy) / (dx * dx + dy * dy);
  if (ClampToSegment) t = std::clamp(t, 0.0L, 1.0L);
  return {static_cast<float>(L1.X * (1 - t) + L2.X * t), static_cast<float>(L1.Y * (1 - t) + L2.Y * t)};
}

float DistOfPointFromLine(const TFloatPoint& Pt, const TFloatPoint& L1, const TFloatPoint& L2, bool ClampToSegment) {
  const TFloatPoint c = ClosestPointOnLine(Pt, L1, L2, ClampToSegment);
  return Hypot(Pt.X - c.X, Pt.Y - c.Y);
}

float DistOfPointFromLine(const TFixedPoint& Pt, const TFixedPoint& L1, const TFixedPoint& L2, bool ClampToSegment) {
  const auto f = [](const TFixedPoint& p) { return TFloatPoint{misc::ToPixels(p.X), misc::ToPixels(p.Y)}; };
  return DistOfPointFromLine(f(Pt), f(L1), f(L2), ClampToSegment);
}

// Even-odd test: a ray from Pt toward larger X flips the result at each edge it crosses. Starting
// j at the last point includes the closing edge.
bool PtInPolygon(const TFixedPoint& Pt, const TArrayOfFixedPoint& pts) {
  bool inside = false;
  if (pts.empty()) return inside;
  const TFixedPoint* j = &pts.back();
  for (const TFixedPoint& i : pts) {
    // An edge counts when just one of its ends has Y <= Pt.Y, so a vertex at the height of Pt is
    // not counted twice for a passing line, and horizontal edges, whose divisor would be 0, drop
    // out. With i = (0,0), j = (10,10) and Pt = (3,4), MulDiv gives 4 > 3, a crossing.
    if ((j->Y <= Pt.Y) != (i.Y <= Pt.Y) && MulDiv(j->X - i.X, Pt.Y - i.Y, j->Y - i.Y) > Pt.X - i.X) inside = !inside;
    j = &i;
  }
  return inside;
}

// Reads the orientation from the turn at one extreme corner, the point with the largest Y and,
// among equals, the largest X. Such a corner sticks outward, so its turn direction is that of the
// whole outline.
bool IsClockwise(const TArrayOfFixedPoint& pts) {
  const size_t n = pts.size();
  if (n < 3) return false;
  size_t top = 0;
  for (size_t i = 1; i < n; ++i)
    if (pts[i].Y > pts[top].Y || (pts[i].Y == pts[top].Y && pts[i].X > pts[top].X)) top = i;
  // Steps over repeated points, which would give zero normals. If the points all coincide, both
  // searches come back to top and the next test returns false.
  size_t prev = top, next = top;
  do prev = (prev + n - 1) % n;
  while (prev != top && IsDuplicatePoint(pts[prev], pts[top]));
  do next = (next + 1) % n;
  while (next != top && IsDuplicatePoint(pts[next], pts[top]));
  if (IsDuplicatePoint(pts[prev], pts[next])) return false;
  const TFloatPoint n1 = GetUnitNormal(pts[prev], pts[top]), n2 = GetUnitNormal(pts[top], pts[next]);
  // The sign of the cross product tells the turn. For (0,0), (10,0), (10,10), (0,10) the corner is
  // (10,10), the normals are (1,0) and (0,1), and the product is 1: clockwise on a screen.
  return n1.X * n2.Y - n2.X * n1.Y > 0;
}

// Positive angles turn counterclockwise on a screen with Y down: a quarter turn moves a point
// right of origin to above it.
TArrayOfFixedPoint RotatePoints(const TArrayOfFixedPoint& pts, const TFixedPoint& origin, float radians) {
  if (radians == 0) return pts;
  const long double s = std::sin(static_cast<long double>(radians)), c = std::cos(static_cast<long double>(radians));
  TArrayOfFixedPoint result;
  result.reserve(pts.size());
  for (const TFixedPoint& p : pts) {
    const long double dx = int64_t{p.X} - origin.X, dy = int64_t{p.Y} - origin.Y;
    result.push_back({RoundInt(dx * c + dy * s + origin.X), RoundInt(dy * c - dx * s + origin.Y)});
  }
  return result;
}

TFixedRect GetBoundsFixedRect(const TArrayOfFixedPoint& pts) {
  if (pts.empty()) return {};
  // Starting from the first point keeps Left <= Right and Top <= Bottom, so a point can widen just
  // one side per axis and the else branches suffice.
  TFixedRect r{pts[0].X, pts[0].Y, pts[0].X, pts[0].Y};
  for (size_t i = 1; i < pts.size(); ++i) {
    if (pts[i].X < r.Left)
      r.Left = pts[i].X;
    else if (pts[i].X > r.Right)
      r.Right = pts[i].X;
    if (pts[i].Y < r.Top)
      r.Top = pts[i].Y;
    else if (pts[i].Y > r.Bottom)
      r.Bottom = pts[i].Y;
  }
  return r;
}

TRect GetBoundsRect(const TArrayOfFixedPoint& pts) {
  return MakeRect(GetBoundsFixedRect(pts), TRectRoundingMode::rmOutward);
}

TArrayOfFixedPoint GetCBezierPoints(const TArrayOfFixedPoint& pts) {
  // Valid sizes are 4, 7, 10 and so on. The first test also keeps size() - 1 from wrapping for an
  // empty array.
  if (pts.size() < 4 || (pts.size() - 1) % 3 != 0) return {};
  TArrayOfFixedPoint result;
  result.reserve(128);
  result.push_back(pts[0]);
  // Neighbouring segments share an end point, hence the step of 3 and the single push of pts[0]
  // beforehand.
  for (size_t k = 0; k + 3 < pts.size(); k += 3)
    misc::FlattenCubic(misc::InPixels(pts[k]), misc::InPixels(pts[k + 1]), misc::InPixels(pts[k + 2]),
                       misc::InPixels(pts[k + 3]), 0, result);
  return result;
}

TArrayOfFixedPoint GetEllipsePoints(const TFloatRect& Rect) {
  const long double l = Rect.Left, t = Rect.Top, r = Rect.Right, b = Rect.Bottom;
  // At most half a pixel in both directions: the ellipse shrinks to a single point.
  if (std::fabs(l - r) <= 0.5L && std::fabs(t - b) <= 0.5L) return {{misc::ToFixed(l), misc::ToFixed(t)}};
  const long double cx = (l + r) / 2, cy = (t + b) / 2, k = 0.2761424L;
  const long double dx = (r - l) * k, dy = (b - t) * k;
  // Thirteen points make four cubic segments, from the right side over top, left and bottom back
  // to the right. Since k scales the full width, a rectangle from 0 to 100 has its upper control
  // points at X of about 77.6 and 22.4.
  const long double control[13][2] = {{r, cy},      {r, cy - dy}, {cx + dx, t}, {cx, t},      {cx - dx, t},
                                      {l, cy - dy}, {l, cy},      {l, cy + dy}, {cx - dx, b}, {cx, b},
                                      {cx + dx, b}, {r, cy + dy}, {r, cy}};
  TArrayOfFixedPoint points;
  for (const auto& p : control) points.push_back({misc::ToFixed(p[0]), misc::ToFixed(p[1])});
  return GetCBezierPoints(points);
}

TColor32 GradientColor(TColor32 C1, TColor32 C2, float t) {
  if (t >= 1) return C2;
  if (t <= 0) return C1;
  TColor32 result = 0;
  // Blends the four 8-bit channels separately: 0 and 200 at t = 0.25 give 50. The exits above
  // return the end colours unchanged.
  for (int shift = 0; shift < 32; shift += 8) {
    const long double a = (C1 >> shift) & 0xFF, b = (C2 >> shift) & 0xFF;
    result |= static_cast<TColor32>(TruncInt((1 - static_cast<long double>(t)) * a + t * b)) << shift;
  }
  return result;
}

TColor32 GetColor(const TArrayOfColor32& colors, float t) {
  if (colors.empty()) return 0;
  if (t >= 1) return colors.back();
  if (t <= 0 || colors.size() == 1) return colors.front();
  // Spreads the colours evenly over 0..1. With three colours, t = 0.75 gives s = 1.5, so colours 1
  // and 2 are mixed half and half. As t is below 1 here, i + 1 is still a valid index.
  const long double s = static_cast<long double>(t) * static_cast<long double>(colors.size() - 1);
  const size_t i = static_cast<size_t>(s);
  return GradientColor(colors[i], colors[i + 1], static_cast<float>(s - static_cast<long double>(i)));
}

TArrayOfArrayOfFixedPoint BuildDashedLine(const TArrayOfFixedPoint& pts, const std::vector<float>& dashArray,
                                          float dashOffset) {
  long double total = 0;
  for (float d : dashArray) total += d;
  if (dashArray.empty() || !(total > 0) || pts.empty()) return {pts};
  if (misc::PathLength(pts) / total > misc::kMaxDashPeriods) return {pts};
  const size_t count = dashArray.size();
  // r is the path distance in pixels at which the present dash entry ends. For {10, 5} and an
  // offset of 12 it starts at -2, becomes 13 and then, past the dash, 3: the path begins in a gap
  // with 3 pixels left.
  long double r = static_cast<long double>(dashArray[0]) - dashOffset;
  if (!std::isfinite(r)) return {pts};
  r = std::fmod(r, total);
  if (r < 0) r += total;
  size_t i = 0;
  while (r - dashArray[i] > 0) {
    r -= dashArray[i];
    i = (i + 1) % count;
  }
  TArrayOfArrayOfFixedPoint result(1);
  // A path that begins in a gap gets its first point later, where that gap ends.
  if (i % 2 == 0) result.back().push_back(pts[0]);
  long double acc = 0;
  for (size_t k = 1; k < pts.size(); ++k) {
    const long double dx = int64_t{pts[k].X} - pts[k - 1].X, dy = int64_t{pts[k].Y} - pts[k - 1].Y;
    const long double len = std::hypot(dx, dy) / 65536;
    if (len == 0) continue;
    // Raw fixed-point units per pixel of path, so that multiplying by d below gives an offset in
    // raw units.
    const long double ux = RoundInt(dx / len), uy = RoundInt(dy / len);
    acc += len;
    // acc is the path length up to pts[k], so cuts are measured back from that point. For a
    // 20-pixel line and {10, 5} they fall at 10 and 15, giving the polylines 0..10 and 15..20.
    while (acc > r) {
      const long double d = acc - r;
      result.back().push_back({misc::AddWrapping(pts[k].X, -RoundInt(ux * d)), misc::AddWrapping(pts[k].Y, -RoundInt(uy * d))});
      i = (i + 1) % count;
      r += dashArray[i];
      // The end of a dash opens an empty polyline for the next one. With an odd number of entries
      // the last and the first are both drawn, so the line runs on across the wrap.
      if (i % 2 == 1) result.emplace_back();
    }
    if (i % 2 == 0) result.back().push_back(pts[k]);
  }
  // Drops the polyline opened after the last dash when no further dash began.
  if (result.back().empty()) result.pop_back();
  return result;
}

void SimpleLine(TBitmap32& bitmap, const TArrayOfFixedPoint& pts, bool closed, TColor32 color) {
  for (size_t i = 1; i < pts.size(); ++i) bitmap.LineXS(pts[i - 1].X, pts[i - 1].Y, pts[i].X, pts[i].Y, color, false);
  // The closing line needs at least two points; the size test also protects back() and pts[0] on
  // an empty array.
  if (closed && pts.size() > 1) bitmap.LineXS(pts.back().X, pts.back().Y, pts[0].X, pts[0].Y, color, false);
}

void SimpleLine(TBitmap32& bitmap, const TArrayOfArrayOfFixedPoint& pts, bool closed, TColor32 color) {
  for (const TArrayOfFixedPoint& line : pts) SimpleLine(bitmap, line, closed, color);
}

}  // namespace vl
