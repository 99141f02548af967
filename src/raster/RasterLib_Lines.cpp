/*
 * Turns polylines in fixed-point coordinates into filled strokes with joins, caps, arrow heads,
 * dashes, stipples and gradients. TLine32 keeps the centre points and a lazily built cache of the
 * two sides; changes to its points or shape settings empty the cache, and Build refills it through
 * TGrow after the arrow heads have shortened the ends. GetOutline joins caps and sides into one
 * polygon, which the plain and patterned Draw overloads fill before the arrows. Stippled and
 * dashed drawing skip the cache and work from the shortened points with TStippledGrow, or with
 * BuildDashedLine and GrowDashedLine.
 */
#include "RasterLib_Lines.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "RasterLib_Misc.h"

namespace vl {

namespace {
namespace strokes {

constexpr float kPi = std::numbers::pi_v<float>;

// A pixel is 65536 fixed units, so 98304 is 1.5 pixels. Geometry is done in pixels and turned back
// by ToFixed.
inline double Px(TFixed V) { return V / 65536.0; }
inline TFixed ToFixed(double Pixels) { return RoundInt(static_cast<long double>(Pixels) * 65536); }
inline TFixedPoint FixedAt(double X, double Y) { return {ToFixed(X), ToFixed(Y)}; }
inline double SquaredDist(const TFixedPoint& A, const TFixedPoint& B) {
  const double dx = Px(A.X) - Px(B.X), dy = Px(A.Y) - Px(B.Y);
  return dx * dx + dy * dy;
}
inline double Dist(const TFixedPoint& A, const TFixedPoint& B) { return std::sqrt(SquaredDist(A, B)); }
inline bool Same(const TFixedPoint& A, const TFixedPoint& B) { return A.X == B.X && A.Y == B.Y; }

// The tip moved by Length toward Target.
TFixedPoint Toward(const TFixedPoint& Tip, const TFixedPoint& Target, double Length) {
  const double d = Dist(Tip, Target);
  // Coinciding points give no direction, and the division below would be by zero. Length is not
  // limited to the distance, so a larger one lands beyond Target.
  if (d == 0) return Tip;
  return FixedAt(Px(Tip.X) + (Px(Target.X) - Px(Tip.X)) * Length / d, Px(Tip.Y) + (Px(Target.Y) - Px(Tip.Y)) * Length / d);
}

TArrayOfFixedPoint Reversed(const TArrayOfFixedPoint& Points) { return {Points.rbegin(), Points.rend()}; }

void Append(TArrayOfFixedPoint& To, const TArrayOfFixedPoint& Points) { To.insert(To.end(), Points.begin(), Points.end()); }

// The two points of a squared cap at P with the unit normal N pointing away from the line.
TArrayOfFixedPoint SquaredCap(const TFixedPoint& P, const TFloatPoint& N, float r) {
  // With N = (0, 1) and r = 5 the corners are P + (-5, 5) and P + (-5, -5): r outward along N
  // turned a quarter, and r to either side.
  const auto offset = [&](float dx, float dy) { return TFixedPoint{P.X + ToFixed(r * dx), P.Y + ToFixed(r * dy)}; };
  return {offset(N.X - N.Y, N.Y + N.X), offset(-(N.X + N.Y), -(N.Y - N.X))};
}

TArrayOfFixedPoint Cap(TEndStyle Style, const TFixedPoint& P, const TFloatPoint& N, float r) {
  if (Style == TEndStyle::esSquared) return SquaredCap(P, N, r);
  if (Style != TEndStyle::esRounded) return {};
  const float a0 = std::atan2(N.Y, N.X);
  float a1 = std::atan2(-N.Y, -N.X);
  // Raising the end angle makes the sweep a positive half turn, from the N side round to the -N
  // side. GetOutline relies on this order to join the cap to the sides.
  if (a1 < a0) a1 += 2 * kPi;
  return BuildArc(P, r, a1, a0);
}

// The dash tolerance: two points closer than half the line width on both axes are the same.
struct TSamePoint {
  double Tolerance;
  // The differences are taken in double because far-apart coordinates could overflow 32 bits.
  // Tolerance is in fixed units: a line width of 4 gives 131072, or 2 pixels.
  bool operator()(const TFixedPoint& A, const TFixedPoint& B) const {
    return std::fabs(static_cast<double>(A.X) - B.X) < Tolerance && std::fabs(static_cast<double>(A.Y) - B.Y) < Tolerance;
  }
};

// The intersection of the lines through A and B; false without one (parallel lines), else I holds
// it and Inside whether it lies where the segments' ends say.
bool LineIntersection(const TFixedPoint& A1, const TFixedPoint& A2, const TFixedPoint& B1, const TFixedPoint& B2,
                      TFixedPoint& I, bool& Inside) {
  const auto slope = [](const TFixedPoint& P1, const TFixedPoint& P2) {
    return static_cast<float>(P2.Y - P1.Y) / static_cast<float>(P2.X - P1.X);
  };
  const auto intercept = [](const TFixedPoint& P, float m) { return static_cast<float>(P.Y) - static_cast<float>(P.X) * m; };
  const auto round = [](float v) { return RoundInt(v); };
  if (A1.X == A2.X) {
    if (B1.X == B2.X) return false;
    const float mB = slope(B1, B2);
    I = {A1.X, round(static_cast<float>(A1.X) * mB + intercept(B1, mB))};
    Inside = (I.Y < A2.Y) == (I.Y > A1.Y);
    return true;
  }
  const float mA = slope(A1, A2), bA = intercept(A1, mA);
  if (B1.X == B2.X) {
    I = {B1.X, round(static_cast<float>(B1.X) * mA + bA)};
    Inside = (I.Y < B1.Y) == (I.Y > B2.Y);
    return true;
  }
  const float mB = slope(B1, B2), bB = intercept(B1, mB);
  // Equal slopes would make the divisor below zero.
  if (mA == mB) return false;
  I.X = round((bB - bA) / (mA - mB));
  I.Y = round(static_cast<float>(I.X) * mA + bA);
  Inside = (I.X < A2.X) == (I.X > A1.X);
  return true;
}

// Cuts one side of a dash at inner vertex m: its two points there become the intersection of the
// neighbouring segments, or the nearest point inside them.
void CutSide(TArrayOfFixedPoint& Side, const TArrayOfFixedPoint& Lt, const TArrayOfFixedPoint& Rt, size_t m,
             bool threePoint, bool strict) {
  // Segment k owns entries 2k and 2k+1 of a side, so a1..a2 is the offset segment before vertex m
  // and b1..b2 the one after it.
  const TFixedPoint a1 = Side[2 * m - 2], a2 = Side[2 * m - 1], b1 = Side[2 * m], b2 = Side[2 * m + 1];
  TFixedPoint i{};
  bool inside = false;
  const bool found = LineIntersection(a1, a2, b1, b2, i, inside);
  if (found && inside) {
    Side[2 * m - 1] = Side[2 * m] = i;
    return;
  }
  TFixedPoint ends{};
  // In a dash of two segments the two end edges may cross each other. The four points of this side
  // then collapse onto that crossing.
  if (threePoint && SegmentIntersect(Lt[0], Rt[0], Rt[3], Lt[3], ends)) {
    std::fill(Side.begin(), Side.begin() + 4, ends);
    return;
  }
  if (!found) return;  // parallel: the points stay uncut
  // The two forms differ when the crossing shares a coordinate with one end of the segment: the
  // strict form rejects it there and the other accepts it.
  const auto within = [strict, &i](const TFixedPoint& p1, const TFixedPoint& p2) {
    return strict ? (p1.X < i.X) == (p2.X > i.X) && (p1.Y < i.Y) == (p2.Y > i.Y)
                  : (p1.X <= i.X) == (p2.X >= i.X) && (p1.Y <= i.Y) == (p2.Y >= i.Y);
  };
  // Each point takes the crossing if its own segment reaches it. Otherwise the first falls back to
  // the start of its segment and the second follows the first.
  Side[2 * m - 1] = within(a1, a2) ? i : a1;
  Side[2 * m] = within(b1, b2) ? i : Side[2 * m - 1];
}

}  // namespace strokes
}  // namespace


// Free operations.

TFixedPoint GetPerpendicularPt(const TFixedPoint& P, const TFloatPoint& N, float d) {
  return strokes::FixedAt(strokes::Px(P.X) + N.X * d, strokes::Px(P.Y) + N.Y * d);
}

TFixedPoint GetVectorPt(const TFixedPoint& P, const TFloatPoint& N, float d) {
  // Moves P along N turned a quarter, (-N.Y, N.X), and so parallel to the segment that N is normal
  // to.
  return strokes::FixedAt(strokes::Px(P.X) - d * N.Y, strokes::Px(P.Y) + d * N.X);
}

TArrayOfFixedPoint BuildArc(const TFixedPoint& Pt, float Radius, float EndAngle, float StartAngle) {
  // The point count grows with the root of the radius: radius 100 over a half turn gives 10 *
  // 3.14, so 31 points, and small arcs still get 6. A negative radius is allowed and puts the
  // points on the opposite side; AddJoin uses this for right sides.
  const int32_t n = std::max(RoundInt(std::sqrt(std::fabs(Radius)) * std::fabs(EndAngle - StartAngle)), 6);
  // Dividing by n - 1 places the first point at StartAngle and the last at EndAngle.
  const float step = (EndAngle - StartAngle) / static_cast<float>(n - 1);
  TArrayOfFixedPoint points;
  points.reserve(static_cast<size_t>(n));
  float a = StartAngle;
  for (int32_t k = 0; k < n; ++k, a += step)
    points.push_back(strokes::FixedAt(strokes::Px(Pt.X) + Radius * std::cos(a), strokes::Px(Pt.Y) + Radius * std::sin(a)));
  return points;
}

TArrayOfFixedPoint OutlineClosedPoints(const TArrayOfFixedPoint& pts, bool singleContour, float width) {
  TArrayOfFixedPoint left, right;
  TGrow grow(&left, &right);
  grow.Grow(pts, width, TJoinStyle::jsMitered, 4, true);
  if (singleContour) return IsClockwise(left) ? left : right;
  // The right side runs backwards, so the two loops turn in opposite directions and enclose a band
  // with a hole. Both end on their own first point, so the seam between them is travelled twice
  // and adds no area.
  strokes::Append(left, strokes::Reversed(right));
  return left;
}

TArrayOfFixedPoint GetArrowHeadPoints(const TFixedPoint& tip, const TFixedPoint& base, TArrowHeadStyle style,
                                      float lineWidth, float size) {
  // alpha points from the tip to the base, so at the base it leads away from the tip. g is half
  // the side of an equilateral triangle of height size: 6.93 for size 12.
  const float alpha = GetAngleOfPt2FromPt1(tip, base), g = size / 1.73205081f;
  const auto at = [](const TFixedPoint& p, float angle, float dist) { return GetPointAtAngleFromPoint(p, angle, dist); };
  const float half = size / 2;
  const TFixedPoint mid = MidPoint(tip, base);
  switch (style) {
    case TArrowHeadStyle::asThreePoint:
      return {at(base, alpha + strokes::kPi / 2, g), tip, at(base, alpha - strokes::kPi / 2, g)};
    case TArrowHeadStyle::asFourPoint:
      // Turning by 60 degrees instead of 90 puts the two barbs behind the base, which becomes a
      // notch.
      return {base, at(base, alpha + strokes::kPi / 3, g), tip, at(base, alpha - strokes::kPi / 3, g)};
    case TArrowHeadStyle::asSquare: {
      // The square stays aligned to the axes and does not turn with the line.
      const TFixed h = strokes::ToFixed(half);
      return {{mid.X - h, mid.Y - h}, {mid.X + h, mid.Y - h}, {mid.X + h, mid.Y + h}, {mid.X - h, mid.Y + h}};
    }
    case TArrowHeadStyle::asDiamond: {
      // w spreads the two base points to about the width of the line, so the diamond starts where
      // the stroke ends; q reaches its side corners.
      const float q = half / 0.8660254f, w = (lineWidth - 1) / 2;
      return {at(base, alpha - strokes::kPi / 2, w), at(base, alpha - strokes::kPi + strokes::kPi / 6, q), tip,
              at(base, alpha - strokes::kPi - strokes::kPi / 6, q), at(base, alpha + strokes::kPi / 2, w)};
    }
    case TArrowHeadStyle::asCircle: {
      const float x = static_cast<float>(strokes::Px(mid.X)), y = static_cast<float>(strokes::Px(mid.Y));
      return GetEllipsePoints(FloatRect(x - half, y - half, x + half, y + half));
    }
    default: return {};
  }
}

bool SegmentIntersect(const TFixedPoint& A1, const TFixedPoint& A2, const TFixedPoint& B1, const TFixedPoint& B2,
                      TFixedPoint& I) {
  bool inside = false;
  return strokes::LineIntersection(A1, A2, B1, B2, I, inside) && inside;
}

int32_t GetAngleType(const TFloatPoint& N0, const TFloatPoint& N1) {
  // A turn with type 2 has its inner side on the left and one with type 1 on the right; 0 means
  // parallel normals, which includes a full about-turn.
  const float cross = N0.X * N1.Y - N1.X * N0.Y;
  return cross > 0 ? 1 : cross == 0 ? 0 : 2;
}

// Growing.

void TGrowBase::DoAddLeft(int32_t Index, const TFixedPoint& Pt) {
  // The first point is kept so that Grow can repeat it at the end of a closed line.
  if (!FHasFirstLeft) FFirstLeft = Pt, FHasFirstLeft = true;
  AddLeft(Index, Pt);
}

void TGrowBase::DoAddRight(int32_t Index, const TFixedPoint& Pt) {
  if (!FHasFirstRight) FFirstRight = Pt, FHasFirstRight = true;
  AddRight(Index, Pt);
}

void TGrowBase::AddJoin(bool Left, int32_t Index, TJoinStyle Style, const TFixedPoint& Prev, const TFixedPoint& P,
                        const TFixedPoint& Next, const TFloatPoint& N0, const TFloatPoint& N1, float d, float RR) {
  const auto add = [&](const TFixedPoint& q) { Left ? DoAddLeft(Index, q) : DoAddRight(Index, q); };
  const double px = strokes::Px(P.X), py = strokes::Px(P.Y);
  // Multiplying by d makes the sign speak for the side being built: d is negative on the right,
  // and a negative product marks the inner side of the turn.
  const float cross = (N0.X * N1.Y - N1.X * N0.Y) * d;
  // One plus the cosine between the normals: 2 going straight on, 1 at a right angle, 0 at an
  // about-turn, where the miter point does not exist.
  const float c = N0.X * N1.X + N0.Y * N1.Y + 1;
  const auto offset = [&](const TFloatPoint& N) { return strokes::FixedAt(px + N.X * d, py + N.Y * d); };
  if (cross < 0 && c != 0) {
    const TFixedPoint a = GetPerpendicularPt(Next, N1, d), b = GetPerpendicularPt(Prev, N0, d);
    const TFixedPoint miter = strokes::FixedAt(px + (N0.X + N1.X) * d / c, py + (N0.Y + N1.Y) * d / c);
    const double dA = strokes::SquaredDist(a, P), dB = strokes::SquaredDist(b, P), dM = strokes::SquaredDist(miter, P);
    // A miter point further off than the offset end of a short neighbour would overshoot that
    // segment. With d = 5 at a right angle the miter has a squared distance of 50; a previous
    // segment 2 long gives 4 + 25 = 29, so the replacement is used.
    if (dM > dB && dB <= dA) {
      // On a tie the left side gets no point at this vertex, so callers must allow for an empty
      // left list.
      if (Left && dB == dA) return;
      const double len = strokes::Dist(Prev, P);
      // The replacement lies on the offset of the next segment, as far from P as the previous
      // segment is long.
      return add(strokes::FixedAt(px - N1.Y * len + N1.X * d, py + N1.X * len + N1.Y * d));
    }
    if (dM > dA) {
      const double len = strokes::Dist(Next, P);
      return add(strokes::FixedAt(px + N0.Y * len + N0.X * d, py - N0.X * len + N0.Y * d));
    }
    return add(miter);
  }
  // c equals twice the squared cosine of half the turn, so this limits the miter length. With
  // limit 4, RR is 0.125, and a right angle with c = 1 keeps its tip.
  if (Style == TJoinStyle::jsMitered && c >= RR)
    return add(strokes::FixedAt(px + (N0.X + N1.X) * d / c, py + (N0.Y + N1.Y) * d / c));
  if (Style == TJoinStyle::jsRounded) {
    const float a0 = std::atan2(N0.Y, N0.X);
    float a1 = std::atan2(N1.Y, N1.X);
    // Left arcs must sweep upwards and right arcs downwards; without the full-turn correction the
    // arc could go the long way round.
    if (Left && a1 < a0) a1 += 2 * strokes::kPi;
    if (!Left && a1 > a0) a1 -= 2 * strokes::kPi;
    // A straight run needs no arc, so a rounded join adds no point here.
    if (a1 == a0) return;
    for (const TFixedPoint& q : BuildArc(P, d, a1, a0)) add(q);
    return;
  }
  add(offset(N0));
  add(offset(N1));
}

void TGrowBase::Grow(const TArrayOfFixedPoint& pts, float lineWidth, TJoinStyle joinStyle, float miterLimit,
                     bool isClosed) {
  // Returns before OnStart, so whatever the sides held earlier stays in place.
  if (pts.size() < 2 || lineWidth < 1) return;
  // Two points cannot enclose an area, so they are treated as an open line.
  isClosed = isClosed && pts.size() > 2;
  FHasFirstLeft = FHasFirstRight = false;
  OnStart();
  const float h = lineWidth / 2;
  if (miterLimit < 1) {
    // A miter is at least as long as the half width, so a smaller limit can only mean a bevel.
    miterLimit = 1;
    if (joinStyle == TJoinStyle::jsMitered) joinStyle = TJoinStyle::jsBevelled;
  }
  const float rr = 2 / (miterLimit * miterLimit);
  size_t last = pts.size() - 1;
  // A closed line may repeat its first point at the end; that copy is left out, because the
  // segment between the two would have no direction.
  if (isClosed && strokes::Same(pts.front(), pts.back())) --last;
  std::vector<TFloatPoint> normals(last + 1);
  for (size_t i = 0; i < last; ++i) normals[i] = GetUnitNormal(pts[i], pts[i + 1]);
  normals[last] = GetUnitNormal(pts[last], pts[0]);
  // The first vertex of a closed line joins onto the closing segment, whose normal is stored at
  // last.
  size_t prev = isClosed ? last : 0;
  for (size_t i = 0; i <= last; ++i) {
    const TFloatPoint n0 = normals[prev];
    const int32_t index = static_cast<int32_t>(i);
    if (isClosed || (i != 0 && i != last)) {
      const size_t next = i == last ? 0 : i + 1;
      AddJoin(true, index, joinStyle, pts[prev], pts[i], pts[next], n0, normals[i], h, rr);
      AddJoin(false, index, joinStyle, pts[prev], pts[i], pts[next], n0, normals[i], -h, rr);
      prev = i;
    } else {
      // At an open end one perpendicular point per side is enough. prev is 0 at the start and the
      // segment before the final vertex at the end.
      DoAddLeft(index, GetPerpendicularPt(pts[i], n0, h));
      DoAddRight(index, GetPerpendicularPt(pts[i], n0, -h));
    }
  }
  if (isClosed) {
    // Calls AddLeft directly, since the first point is already recorded. Each loop now ends where
    // it began.
    if (FHasFirstLeft) AddLeft(static_cast<int32_t>(last), FFirstLeft);
    if (FHasFirstRight) AddRight(static_cast<int32_t>(last), FFirstRight);
  }
  OnFinish();
}

// Appends to vectors owned by the caller and does not empty them first.
void TGrow::AddLeft(int32_t, const TFixedPoint& Pt) { fLeftPts->push_back(Pt); }
void TGrow::AddRight(int32_t, const TFixedPoint& Pt) { fRightPts->push_back(Pt); }

void TStippledGrow::OnStart() {
  fCurrentIndex = -1;
  fList.clear();
}

TStippleItem& TStippledGrow::ItemFor(int32_t Index) {
  // Left and right points of one vertex arrive under the same index and share an item. A new index
  // opens the next one, so items follow the order of the line.
  if (Index != fCurrentIndex || fList.empty()) {
    fCurrentIndex = Index;
    fList.emplace_back();
  }
  return fList.back();
}

void TStippledGrow::AddLeft(int32_t Index, const TFixedPoint& Pt) { ItemFor(Index).left.push_back(Pt); }
void TStippledGrow::AddRight(int32_t Index, const TFixedPoint& Pt) { ItemFor(Index).right.push_back(Pt); }

const TStippleItem& TStippledGrow::GetItem(int32_t Index) const {
  if (Index < 0 || Index >= Count()) throw Exception(u"TStippledGrow.GetItem range error");
  return fList[static_cast<size_t>(Index)];
}

// Arrow heads.

void TArrowPen::SetWidth(float Value) {
  if (Value == fWidth) return;
  fWidth = Value;
  // The pen width adds to the length taken off the line, so the cached sides no longer fit.
  fOwnerArrowHead.Owner().ForceRebuild();
}

void TArrowHead::SetStyle(TArrowHeadStyle Value) {
  if (Value == fStyle) return;
  fStyle = Value;
  fOwnerLine32.ForceRebuild();
}

void TArrowHead::SetSize(float Value) {
  if (Value == fSize) return;
  fSize = Value;
  fOwnerLine32.ForceRebuild();
}

void TArrowHead::SetCustomProc(TCustomArrowHeadProc Value) {
  fCustomProc = std::move(Value);
  // Without a procedure the custom style has nothing to draw, so it falls back to asNone.
  if (!fCustomProc && fStyle == TArrowHeadStyle::asCustom) fStyle = TArrowHeadStyle::asNone;
  fOwnerLine32.ForceRebuild();
}

bool TArrowHead::IsNeeded() const {
  // A closed line has no free ends and one point has no direction, whatever style is set.
  if (fOwnerLine32.Points().size() < 2 || fOwnerLine32.GetEndStyle() == TEndStyle::esClosed) return false;
  if (fStyle == TArrowHeadStyle::asCustom) return static_cast<bool>(fCustomProc);
  return fStyle != TArrowHeadStyle::asNone;
}

bool TArrowHead::GetTipAndBase() {
  const TArrayOfFixedPoint& pts = fOwnerLine32.Points();
  const int32_t count = static_cast<int32_t>(pts.size());
  // Starts from the end point itself. When no arrow is needed, tip and base stay equal and the
  // line keeps its full length.
  fBaseIdx = fIsStartArrow || count == 0 ? 0 : count - 1;
  fTipPoint = count == 0 ? TFixedPoint{} : pts[static_cast<size_t>(fBaseIdx)];
  fBasePoint = fTipPoint;
  if (!IsNeeded()) return false;
  const double len = fSize + fPen.GetWidth();
  double sum = 0;
  if (fIsStartArrow) {
    // Steps over points that the arrow covers. With X at 0, 10 and 30 and len 12, the first
    // segment of 10 is passed, the index becomes 1, and the base falls at 12 on the way to 30.
    while (fBaseIdx < count - 2) {
      sum += strokes::Dist(pts[static_cast<size_t>(fBaseIdx)], pts[static_cast<size_t>(fBaseIdx) + 1]);
      if (sum > len) break;
      ++fBaseIdx;
    }
    // The length is measured straight from the tip, not along the bends, so a curved path still
    // gets an arrow of the full length.
    fBasePoint = strokes::Toward(fTipPoint, pts[static_cast<size_t>(fBaseIdx) + 1], len);
  } else {
    while (fBaseIdx > 1) {
      sum += strokes::Dist(pts[static_cast<size_t>(fBaseIdx)], pts[static_cast<size_t>(fBaseIdx) - 1]);
      if (sum > len) break;
      --fBaseIdx;
    }
    fBasePoint = strokes::Toward(fTipPoint, pts[static_cast<size_t>(fBaseIdx) - 1], len);
  }
  return true;
}

TArrayOfFixedPoint TArrowHead::GetPoints() {
  // Refreshes tip, base and index first, because the line may have changed since they were last
  // computed.
  if (!GetTipAndBase()) return {};
  if (fStyle == TArrowHeadStyle::asCustom)
    return fCustomProc(fTipPoint, fBasePoint, fSize, fOwnerLine32.GetLineWidth(), fStyle);
  return GetArrowHeadPoints(fTipPoint, fBasePoint, fStyle, fOwnerLine32.GetLineWidth(), fSize);
}

TArrayOfFixedPoint TArrowHead::OutlinePoints(float delta) {
  return OutlineClosedPoints(GetPoints(), true, fPen.GetWidth() + delta);
}

void TArrowHead::Draw(TBitmap32& bitmap) {
  if (fStyle == TArrowHeadStyle::asNone || fSize < 4) return;
  const TArrayOfFixedPoint points = GetPoints();
  if (points.empty()) return;
  TPolygon32& polygon = fOwnerLine32.WorkPolygon();
  polygon.Clear();
  polygon.AddPoints(points.data(), static_cast<int32_t>(points.size()));
  polygon.SetFillMode(TPolyFillMode::pfWinding);
  polygon.DrawFill(bitmap, fColor);
  // A wide pen is drawn as a filled band around the head; a thin one traces the points still
  // loaded from the fill.
  if (fPen.GetWidth() >= 1.5f) {
    const TArrayOfFixedPoint ring = OutlineClosedPoints(points, false, fPen.GetWidth());
    polygon.Clear();
    polygon.AddPoints(ring.data(), static_cast<int32_t>(ring.size()));
    polygon.DrawFill(bitmap, fPen.GetColor());
  } else {
    polygon.DrawEdge(bitmap, fPen.GetColor());
  }
}

// The line.

TLine32::TLine32() : fStartArrow(*this, true), fEndArrow(*this, false) {
  fPolygon32.SetClosed(true);
  fPolygon32.SetAntialiased(true);
  fPolygon32.SetAntialiasMode(TAntialiasMode::am16times);
}

void TLine32::ForceRebuild() {
  // Two empty sides are the sign for Build that it has work to do, so whatever alters the stroke's
  // shape must come through here.
  fLeftPoints.clear();
  fRightPoints.clear();
}

void TLine32::Clear() {
  fLinePoints.clear();
  ForceRebuild();
}

void TLine32::SetPoints(const TArrayOfFixedPoint& pts) {
  // pts must not be the line's own point array, because it is emptied before being read. Equal
  // neighbours are then dropped, as they form a segment without a direction.
  Clear();
  for (const TFixedPoint& p : pts)
    if (fLinePoints.empty() || !strokes::Same(p, fLinePoints.back())) fLinePoints.push_back(p);
}

uint32_t TLine32::AddPoints(const TArrayOfFixedPoint& newPts, bool ToEnd) {
  if (fLinePoints.empty()) {
    SetPoints(newPts);
    return static_cast<uint32_t>(fLinePoints.size());
  }
  ForceRebuild();
  uint32_t added = 0;
  if (ToEnd) {
    for (const TFixedPoint& p : newPts)
      if (!strokes::Same(p, fLinePoints.back())) fLinePoints.push_back(p), ++added;
    return added;
  }
  // New points in front lose their trailing copies of the line's first point. Putting (1,1),
  // (1,1), (5,5) before a line starting at (5,5) inserts and counts one point.
  TArrayOfFixedPoint front;
  size_t end = newPts.size();
  while (end > 0 && strokes::Same(newPts[end - 1], fLinePoints.front())) --end;
  for (size_t i = 0; i < end; ++i)
    if (front.empty() || !strokes::Same(newPts[i], front.back())) front.push_back(newPts[i]);
  fLinePoints.insert(fLinePoints.begin(), front.begin(), front.end());
  return static_cast<uint32_t>(front.size());
}

uint32_t TLine32::AddPoints(const TFixedPoint* startPt, int32_t count, bool ToEnd) {
  if (count <= 0) return 0;
  return AddPoints(TArrayOfFixedPoint(startPt, startPt + count), ToEnd);
}

void TLine32::DeletePoints(int32_t count, bool FromEnd) {
  // A count that reaches the size empties the line; this test also keeps the subtraction below
  // from going under zero.
  if (count >= static_cast<int32_t>(fLinePoints.size())) return Clear();
  if (count <= 0) return;
  ForceRebuild();
  if (FromEnd)
    fLinePoints.resize(fLinePoints.size() - static_cast<size_t>(count));
  else
    fLinePoints.erase(fLinePoints.begin(), fLinePoints.begin() + count);
}

void TLine32::SetWidth(float Value) {
  if (Value == fLineWidth) return;
  fLineWidth = Value;
  ForceRebuild();
}

void TLine32::SetJoinStyle(TJoinStyle Value) {
  if (Value == fJoinStyle) return;
  fJoinStyle = Value;
  ForceRebuild();
}

void TLine32::SetMiterLimit(float Value) {
  if (Value == fMiterLimit) return;
  // The value is compared before clamping, so setting 50 stores 40, and setting 50 again rebuilds
  // once more. Limits under 1 make Grow bevel the mitered joins.
  fMiterLimit = std::clamp(Value, 0.0f, 40.0f);
  ForceRebuild();
}

void TLine32::SetEndStyle(TEndStyle Value) {
  if (Value == fEndStyle) return;
  fEndStyle = Value;
  if (Value == TEndStyle::esClosed) {
    // Closing the line removes both arrow heads for good; opening it again does not bring the
    // styles back.
    fStartArrow.SetStyle(TArrowHeadStyle::asNone);
    fEndArrow.SetStyle(TArrowHeadStyle::asNone);
  }
  ForceRebuild();
}

TArrayOfFixedPoint TLine32::GetArrowTruncatedPoints() {
  // Both calls must come first, since they compute the indexes and base points read below,
  // including the unchanged ends where no arrow is needed.
  fStartArrow.GetTipAndBase();
  fEndArrow.GetTipAndBase();
  const int32_t s = fStartArrow.GetBaseIdx(), e = fEndArrow.GetBaseIdx();
  // When the heads leave fewer than two points between them, no stroke remains and Grow receives
  // an empty list.
  if (e - s + 1 < 2) return {};
  TArrayOfFixedPoint result(fLinePoints.begin() + s, fLinePoints.begin() + e + 1);
  result.front() = fStartArrow.GetBasePoint();
  result.back() = fEndArrow.GetBasePoint();
  return result;
}

void TLine32::Build() {
  // Runs once per change: filled sides count as up to date. A line that cannot produce sides is
  // tried again at the next call.
  if (!fLeftPoints.empty() || !fRightPoints.empty() || fLinePoints.size() < 2 || fLineWidth < 1) return;
  TGrow grow(&fLeftPoints, &fRightPoints);
  grow.Grow(GetArrowTruncatedPoints(), fLineWidth, fJoinStyle, fMiterLimit, fEndStyle == TEndStyle::esClosed);
}

const TArrayOfFixedPoint& TLine32::GetLeftPoints() {
  Build();
  return fLeftPoints;
}

const TArrayOfFixedPoint& TLine32::GetRightPoints() {
  Build();
  return fRightPoints;
}

TArrayOfFixedPoint TLine32::GetOutline(float penWidth) {
  // A positive width is stored and stays in force afterwards; 0 or less means the current width.
  if (penWidth > 0) SetWidth(penWidth);
  Build();
  if (fLeftPoints.empty() && fRightPoints.empty()) return {};
  const float r = fLineWidth / 2;
  const size_t n = fLinePoints.size();
  TArrayOfFixedPoint result;
  // Passing the first two points in reverse turns the normal round, so the start cap ends on the
  // left side, where fLeftPoints begins. Filled sides imply at least two points, so both indexes
  // exist. An end with an arrow gets no cap.
  if (!fStartArrow.IsNeeded())
    result = strokes::Cap(fEndStyle, fLinePoints[0], GetUnitNormal(fLinePoints[1], fLinePoints[0]), r);
  strokes::Append(result, fLeftPoints);
  if (!fEndArrow.IsNeeded())
    strokes::Append(result, strokes::Cap(fEndStyle, fLinePoints[n - 1], GetUnitNormal(fLinePoints[n - 2], fLinePoints[n - 1]), r));
  // Walking the right side backwards closes the polygon: start cap, left side, end cap, right
  // side.
  strokes::Append(result, strokes::Reversed(fRightPoints));
  return result;
}

TArrayOfFixedPoint TLine32::GetOuterEdge(float penWidth) {
  if (fEndStyle != TEndStyle::esClosed || fLinePoints.size() <= 2) return GetOutline(penWidth);
  if (penWidth > 0) SetWidth(penWidth);
  Build();
  // A clockwise line has its left side on the outside; in the other direction the sides swap.
  // GetInnerEdge makes the opposite choice.
  TArrayOfFixedPoint edge = IsClockwise(fLinePoints) ? fLeftPoints : fRightPoints;
  // Makes sure that the loop ends on its first point, without doubling the one Grow has added.
  if (edge.size() > 2 && !strokes::Same(edge.front(), edge.back())) edge.push_back(edge.front());
  return edge;
}

TArrayOfFixedPoint TLine32::GetInnerEdge(float penWidth) {
  if (fEndStyle != TEndStyle::esClosed || fLinePoints.size() <= 2) return GetOutline(penWidth);
  if (penWidth > 0) SetWidth(penWidth);
  Build();
  TArrayOfFixedPoint edge = IsClockwise(fLinePoints) ? fRightPoints : fLeftPoints;
  if (edge.size() > 2 && !strokes::Same(edge.front(), edge.back())) edge.push_back(edge.front());
  return edge;
}

TFixedRect TLine32::GetBoundsFixedRect(float penWidth) { return vl::GetBoundsFixedRect(GetOuterEdge(penWidth)); }
TRect TLine32::GetBoundsRect(float penWidth) { return MakeRect(GetBoundsFixedRect(penWidth), TRectRoundingMode::rmOutward); }

void TLine32::Translate(float dx, float dy) {
  // The sides are dropped and not moved along; the next query builds them from the new points.
  ForceRebuild();
  const TFixed fx = strokes::ToFixed(dx), fy = strokes::ToFixed(dy);
  for (TFixedPoint& p : fLinePoints) p = {p.X + fx, p.Y + fy};
}

void TLine32::Scale(float dx, float dy) {
  ForceRebuild();
  // Points may fall together here and are not merged as in SetPoints: a scale of 0 keeps the count
  // and puts every point at the origin.
  for (TFixedPoint& p : fLinePoints) p = {RoundInt(static_cast<long double>(dx) * p.X), RoundInt(static_cast<long double>(dy) * p.Y)};
}

void TLine32::Rotate(const TFloatPoint& origin, float radians) {
  ForceRebuild();
  const long double ox = RoundInt(origin.X * 65536.0L), oy = RoundInt(origin.Y * 65536.0L);
  const long double s = std::sin(static_cast<long double>(radians)), c = std::cos(static_cast<long double>(radians));
  for (TFixedPoint& p : fLinePoints) {
    const long double x = p.X - ox, y = p.Y - oy;
    // With Y growing downwards a positive angle turns counter-clockwise on screen: (1, 0) turned
    // by 90 degrees about the origin becomes (0, -1).
    p = {RoundInt(x * c + y * s + ox), RoundInt(y * c - x * s + oy)};
  }
}

void TLine32::Transform(const TFloatMatrix& m) {
  ForceRebuild();
  for (TFixedPoint& p : fLinePoints) {
    const long double x = strokes::Px(p.X), y = strokes::Px(p.Y);
    // The matrix is indexed column first with the shift in m[2], and it works in pixels, so points
    // are converted before and after.
    p = {RoundInt((m[2][0] + m[0][0] * x + m[1][0] * y) * 65536), RoundInt((m[2][1] + m[0][1] * x + m[1][1] * y) * 65536)};
  }
}

THitTestResult TLine32::DoHitTest(const TFixedPoint& pt, float penWidth) {
  if (fLinePoints.size() < 2) return THitTestResult::htNone;
  const TArrayOfFixedPoint outline = GetOutline(penWidth);
  if (outline.empty()) return THitTestResult::htNone;
  // The arrow heads are tested before the stroke, and the end before the start, so overlapping
  // areas report in that order.
  if (PtInPolygon(pt, fEndArrow.OutlinePoints(0))) return THitTestResult::htEndArrow;
  if (PtInPolygon(pt, fStartArrow.OutlinePoints(0))) return THitTestResult::htStartArrow;
  return PtInPolygon(pt, outline) ? THitTestResult::htLine : THitTestResult::htNone;
}

// Drawing.

void TLine32::FillOutline(TBitmap32& bitmap, const TArrayOfFixedPoint& outline, TColor32 color,
                          TCustomPolygonFiller* filler, TColor32 edgeColor) {
  fPolygon32.Clear();
  fPolygon32.AddPoints(outline.data(), static_cast<int32_t>(outline.size()));
  // Set for each fill, since other drawing may leave a different mode on the polygon.
  fPolygon32.SetFillMode(fFillMode);
  if (filler)
    fPolygon32.DrawFill(bitmap, *filler);
  else
    fPolygon32.DrawFill(bitmap, color);
  // An edge colour with zero alpha means that no edge is drawn.
  if ((edgeColor >> 24) != 0) {
    // A closed outline holds two loops in one list, and tracing it would show the seam between
    // them, so each side is drawn as its own loop.
    if (fEndStyle == TEndStyle::esClosed) {
      vl::SimpleLine(bitmap, fRightPoints, true, edgeColor);
      vl::SimpleLine(bitmap, fLeftPoints, true, edgeColor);
    } else {
      fPolygon32.DrawEdge(bitmap, edgeColor);
    }
  }
  // The arrows come last so that they lie over the end of the stroke.
  DrawArrows(bitmap);
}

void TLine32::Draw(TBitmap32& bitmap, float penWidth, TColor32 color, TColor32 edgeColor) {
  if (fLinePoints.size() < 2) return;
  const TArrayOfFixedPoint outline = GetOutline(penWidth);
  if (!outline.empty()) FillOutline(bitmap, outline, color, nullptr, edgeColor);
}

void TLine32::Draw(TBitmap32& bitmap, float penWidth, TBitmap32& pattern, TColor32 edgeColor) {
  TBitmapPolygonFiller filler;
  filler.SetPattern(&pattern);
  Draw(bitmap, penWidth, filler, edgeColor);
}

void TLine32::Draw(TBitmap32& bitmap, float penWidth, TCustomPolygonFiller& filler, TColor32 edgeColor) {
  if (fLinePoints.size() < 2) return;
  const TArrayOfFixedPoint outline = GetOutline(penWidth);
  // The colour argument is unused when a filler is given.
  if (!outline.empty()) FillOutline(bitmap, outline, 0, &filler, edgeColor);
}

void TLine32::DrawArrows(TBitmap32& bitmap) {
  for (TArrowHead* arrow : {&fStartArrow, &fEndArrow})
    if (arrow->GetStyle() != TArrowHeadStyle::asNone) arrow->Draw(bitmap);
}

void TLine32::Draw(TBitmap32& bitmap, float penWidth, const TArrayOfColor32& colors) {
  // A step below -1 means that the bitmap keeps its own stipple step.
  Draw(bitmap, penWidth, colors, -2.0f);
}

void TLine32::Draw(TBitmap32& bitmap, float penWidth, const TArrayOfColor32& colors, float StippleStep) {
  if (fLinePoints.size() < 2) return;
  if (penWidth > 0) SetWidth(penWidth);
  const float oldStep = bitmap.GetStippleStep();
  const bool setStep = StippleStep >= -1;
  bitmap.SetStipple(colors);
  if (setStep) bitmap.SetStippleStep(std::min(StippleStep, 1.0f));
  // Read before the strokes are drawn, so the round ends get the colour of the pattern's
  // beginning.
  const TColor32 startColor = bitmap.GetStippleColor();
  const int32_t w = RoundInt(fLineWidth);
  TStippledGrow grow;
  // Bevelled joins give the outer side of a bend two points, which the loop below needs to split
  // the band there.
  grow.Grow(GetArrowTruncatedPoints(), fLineWidth, TJoinStyle::jsBevelled, fMiterLimit, fEndStyle == TEndStyle::esClosed);
  const auto along = [w](const TFixedPoint& from, const TFixedPoint& to, int32_t d) {
    return TFixedPoint{from.X + RoundInt(static_cast<long double>(to.X - from.X) * d / w),
                       from.Y + RoundInt(static_cast<long double>(to.Y - from.Y) * d / w)};
  };
  for (int32_t i = 1; i < grow.Count(); ++i) {
    const TStippleItem& before = grow.GetItem(i - 1);
    const TStippleItem& item = grow.GetItem(i);
    if (before.left.empty() || before.right.empty() || item.left.empty() || item.right.empty()) break;
    // Both parts of a split band start from this one counter value; StippleFill moves it on by
    // advance.
    float start = bitmap.GetStippleCounter();
    int32_t width = w;
    TFixedPoint l1 = item.left.front(), r1 = item.right.front(), l0 = before.left.back(), r0 = before.right.back();
    TFloatPoint advance{0, 0};
    // The bend has its outer side on the right. The d parallel lines nearest that edge start along
    // the bevel from joint to r0, and the other w - d lines run from l0 to joint. advance is how
    // far joint lies from l0, so the second part picks up the pattern in step.
    if (before.left.size() < 2 && before.right.size() >= 2) {
      const TFixedPoint joint = before.right.front();
      const int32_t d = RoundInt(DistOfPointFromLine(joint, r0, r1, false));
      const TFixedPoint m = along(r1, l1, d);
      StippleFill(bitmap, joint, m, r0, r1, d, start, {0, 0});
      advance = {static_cast<float>(joint.X - l0.X), static_cast<float>(joint.Y - l0.Y)};
      r0 = joint, r1 = m, width = w - d;
    } else if (before.left.size() >= 2) {
      // The same split with the outer side on the left; here the bevel part is drawn from the
      // outer edge inwards.
      const TFixedPoint joint = before.left.front();
      const int32_t d = RoundInt(DistOfPointFromLine(joint, l0, l1, false));
      const TFixedPoint m = along(l1, r1, d);
      StippleFill(bitmap, l0, l1, joint, m, d, start, {0, 0});
      advance = {static_cast<float>(joint.X - l0.X), static_cast<float>(joint.Y - l0.Y)};
      l0 = joint, l1 = m, width = w - d;
    }
    StippleFill(bitmap, l0, l1, r0, r1, width, start, advance);
  }
  // Thin lines are left without round ends. Wider ones get a solid half disc at each end that has
  // no arrow.
  if (fEndStyle == TEndStyle::esRounded && fLineWidth > 5 && grow.Count() > 0) {
    const auto halfDisc = [&](const TFixedPoint& centre, const TFixedPoint& from, const TFixedPoint& to) {
      const float alpha = GetAngleOfPt2FromPt1(from, to);
      // The angle is negated because BuildArc adds the sine to a Y that grows downwards. Swapping
      // from and to, as the second call does, turns the half disc to the other side.
      const TArrayOfFixedPoint disc = BuildArc(centre, fLineWidth / 2 - 0.5f, -alpha + strokes::kPi, -alpha);
      fPolygon32.Clear();
      fPolygon32.AddPoints(disc.data(), static_cast<int32_t>(disc.size()));
      fPolygon32.SetFillMode(fFillMode);
      fPolygon32.DrawFill(bitmap, startColor);
    };
    const TStippleItem& first = grow.GetItem(0);
    const TStippleItem& last = grow.GetItem(grow.Count() - 1);
    if (!fStartArrow.IsNeeded() && !first.left.empty() && !first.right.empty())
      halfDisc(fLinePoints.front(), first.left.front(), first.right.front());
    if (!fEndArrow.IsNeeded() && !last.left.empty() && !last.right.empty())
      halfDisc(fLinePoints.back(), last.right.front(), last.left.front());
  }
  // Just the step is put back; the stipple colours stay on the bitmap.
  if (setStep) bitmap.SetStippleStep(oldStep);
  DrawArrows(bitmap);
}

void TLine32::Draw(TBitmap32& bitmap, float penWidth, const TArrayOfFloat& dashPattern, TColor32 color,
                   TColor32 edgeColor) {
  if (fLinePoints.size() < 2) return;
  if (penWidth > 0) SetWidth(penWidth);
  const TArrayOfFixedPoint points = GetArrowTruncatedPoints();
  // With fewer than two pattern values the whole line serves as a single dash.
  TArrayOfArrayOfFixedPoint dashes{points};
  if (dashPattern.size() >= 2)
    BuildDashedLine(points, dashPattern, fEndStyle == TEndStyle::esClosed, dashes, fLineWidth, 0);
  if (fLineWidth <= 1.05f) {
    // Thin dashes are drawn as open lines, because BuildDashedLine has already added the closing
    // segment as dashes.
    SimpleLine(bitmap, dashes, color, false, fLineWidth);
  } else {
    TArrayOfArrayOfFixedPoint polygons;
    GrowDashedLine(dashes, polygons, fLineWidth);
    for (const TArrayOfFixedPoint& polygon : polygons) {
      fPolygon32.Clear();
      fPolygon32.AddPoints(polygon.data(), static_cast<int32_t>(polygon.size()));
      fPolygon32.SetFillMode(fFillMode);
      fPolygon32.DrawFill(bitmap, color);
      if (edgeColor != 0) fPolygon32.DrawEdge(bitmap, edgeColor);
    }
  }
  DrawArrows(bitmap);
}

namespace {
namespace strokes {

// An empty pattern of the target's size that merges its pixels.
void BlankPattern(TBitmap32& Pattern, const TBitmap32& Target) {
  // At the target's size a pattern pixel has the same coordinates as the pixel it colours.
  // Whatever a gradient does not cover stays fully transparent.
  Pattern.SetSize(Target.GetWidth(), Target.GetHeight());
  Pattern.Clear(0);
  Pattern.SetDrawMode(TDrawMode::dmBlend);
  Pattern.SetCombineMode(TCombineMode::cmMerge);
}

// The pattern with, inside Bounds, the colour of each column or row.
void GradientPattern(TBitmap32& Pattern, const TBitmap32& Target, const TRect& Bounds, const TArrayOfColor32& Colors,
                     bool Vertical) {
  BlankPattern(Pattern, Target);
  TRect area;
  if (!IntersectRect(area, Bounds, Pattern.BoundsRect())) return;
  // The span is that of the whole line, not of the clipped area, so the colours do not shift when
  // part of the line is off the bitmap. Over 100 columns, column 50 gets 0.5 and the last 0.99.
  const float span = Vertical ? static_cast<float>(Bounds.Bottom - Bounds.Top) : static_cast<float>(Bounds.Right - Bounds.Left);
  for (int32_t y = area.Top; y < area.Bottom; ++y)
    for (int32_t x = area.Left; x < area.Right; ++x) {
      const float t = Vertical ? (y - Bounds.Top) / span : (x - Bounds.Left) / span;
      Pattern.SetPixel(x, y, GetColor(Colors, t));
    }
}

TArrayOfColor32 ReversedColors(const TArrayOfColor32& Colors) { return {Colors.rbegin(), Colors.rend()}; }

}  // namespace strokes
}  // namespace

void TLine32::DrawGradientHorz(TBitmap32& bitmap, float penWidth, const TArrayOfColor32& colors, TColor32 edgeColor) {
  const TRect bounds = GetBoundsRect(penWidth);
  if (bounds.Right <= bounds.Left || bounds.Bottom <= bounds.Top) return;
  TBitmap32 pattern;
  strokes::GradientPattern(pattern, bitmap, bounds, colors, false);
  // Width 0 keeps the width that GetBoundsRect has just stored.
  Draw(bitmap, 0, pattern, edgeColor);
}

void TLine32::DrawGradientVert(TBitmap32& bitmap, float penWidth, const TArrayOfColor32& colors, TColor32 edgeColor) {
  const TRect bounds = GetBoundsRect(penWidth);
  if (bounds.Right <= bounds.Left || bounds.Bottom <= bounds.Top) return;
  TBitmap32 pattern;
  strokes::GradientPattern(pattern, bitmap, bounds, colors, true);
  Draw(bitmap, 0, pattern, edgeColor);
}

void TLine32::DrawGradient(TBitmap32& bitmap, float penWidth, const TArrayOfColor32& colors, int32_t angle_degrees,
                           TColor32 edgeColor) {
  constexpr float kTolerance = 0.08726646f, kPi = strokes::kPi;
  // Brings the angle into 0 to 2 pi: -90 degrees becomes 270 and so picks the vertical gradient in
  // the given order.
  float a = std::fmod(angle_degrees * kPi / 180, 2 * kPi);
  if (a < 0) a += 2 * kPi;
  // Angles within about 5 degrees of an axis use the straight gradients; 93 is drawn as 90.
  const auto near = [&](float target) { return std::fabs(a - target) < kTolerance; };
  if (near(0) || near(2 * kPi)) return DrawGradientHorz(bitmap, penWidth, colors, edgeColor);
  if (near(kPi)) return DrawGradientHorz(bitmap, penWidth, strokes::ReversedColors(colors), edgeColor);
  if (near(kPi / 2)) return DrawGradientVert(bitmap, penWidth, strokes::ReversedColors(colors), edgeColor);
  if (near(3 * kPi / 2)) return DrawGradientVert(bitmap, penWidth, colors, edgeColor);
  DrawGradientRotated(bitmap, penWidth, colors, a, edgeColor);
}

void TLine32::DrawGradientRotated(TBitmap32& bitmap, float penWidth, const TArrayOfColor32& colors, float radians,
                                  TColor32 edgeColor) {
  const TArrayOfFixedPoint outer = GetOuterEdge(penWidth);
  if (outer.empty()) return;
  const TFixedRect bounds = vl::GetBoundsFixedRect(outer);
  const TFixedPoint centre = MidPoint(bounds.TopLeft(), bounds.BottomRight());
  // The outline is turned back by the angle, so a plain horizontal ramp over its box covers the
  // line once the ramp is turned forward again. The extra pixel on each side keeps the rim covered
  // after rounding.
  TRect rotated = vl::GetBoundsRect(RotatePoints(outer, centre, -radians));
  rotated = {rotated.Left - 1, rotated.Top - 1, rotated.Right + 1, rotated.Bottom + 1};
  TBitmap32 ramp;
  ramp.SetSize(rotated.Right - rotated.Left, rotated.Bottom - rotated.Top);
  for (int32_t x = 0; x < ramp.GetWidth(); ++x) {
    const TColor32 c = GetColor(colors, static_cast<float>(x) / static_cast<float>(ramp.GetWidth()));
    for (int32_t y = 0; y < ramp.GetHeight(); ++y) ramp.SetPixel(x, y, c);
  }
  TBitmap32 pattern;
  strokes::BlankPattern(pattern, bitmap);
  TAffineTransformation transformation;
  transformation.SetSrcRect(FloatRect(0, 0, static_cast<float>(ramp.GetWidth()), static_cast<float>(ramp.GetHeight())));
  // The ramp is first put in place on the turned box and then rotated about the centre; the other
  // order would rotate it about the wrong spot. Rotate is given degrees.
  transformation.Translate(static_cast<float>(rotated.Left), static_cast<float>(rotated.Top));
  transformation.Rotate(static_cast<float>(strokes::Px(centre.X)), static_cast<float>(strokes::Px(centre.Y)), radians * 180 / strokes::kPi);
  vl::Transform(pattern, ramp, transformation);
  Draw(bitmap, 0, pattern, edgeColor);
}

// Free drawing operations.

void SimpleLine(TBitmap32& bitmap, const TArrayOfArrayOfFixedPoint& pts, TColor32 color, bool closed, float penWidth) {
  if (penWidth < 1.5f) return vl::SimpleLine(bitmap, pts, closed, color);
  TLine32 line;
  line.SetEndStyle(closed ? TEndStyle::esClosed : TEndStyle::esRounded);
  line.SetJoinStyle(TJoinStyle::jsRounded);
  for (const TArrayOfFixedPoint& polyline : pts) {
    // One line object serves for all polylines, as SetPoints discards the earlier points and
    // sides.
    line.SetPoints(polyline);
    line.Draw(bitmap, penWidth, color, 0);
  }
}

void StippleFill(TBitmap32& bitmap, const TFixedPoint& A, const TFixedPoint& B, const TFixedPoint& C,
                 const TFixedPoint& D, int32_t count, float& start, const TFloatPoint& advance) {
  if (count < 1) return;
  const float angle = GetAngleOfPt2FromPt1(A, B), s = std::sin(angle), c = std::cos(angle);
  // Pattern steps per fixed unit, so distances below need no conversion to pixels.
  const float k = bitmap.GetStippleStep() / 65536;
  start += (advance.X * c - advance.Y * s) * k;
  const float shift = (static_cast<float>(C.Y - A.Y) / count * s - static_cast<float>(C.X - A.X) / count * c) * k;
  for (int32_t n = 0; n < count; ++n) {
    bitmap.SetStippleCounter(start - n * shift);
    // Divides by count, not count - 1, so the edge from C to D itself is left to the neighbouring
    // band: 4 lines lie at 0, 1/4, 1/2 and 3/4.
    const auto at = [&](const TFixedPoint& from, const TFixedPoint& to) {
      return TFixedPoint{from.X + RoundInt(static_cast<long double>(to.X - from.X) * n / count),
                         from.Y + RoundInt(static_cast<long double>(to.Y - from.Y) * n / count)};
    };
    const TFixedPoint p = at(A, C), q = at(B, D);
    bitmap.MoveToX(p.X, p.Y);
    bitmap.LineToXSP(q.X, q.Y);
  }
}

void BuildDashedLine(const TArrayOfFixedPoint& pts, const TArrayOfFloat& dashes, bool closed,
                     TArrayOfArrayOfFixedPoint& result, float lineWidth, float offset) {
  const strokes::TSamePoint same{std::max(lineWidth / 2, 1e-5f) * 65536.0};
  TArrayOfFloat pattern = dashes;
  // Dashes and gaps must alternate, so an odd pattern is doubled: 5, 2, 3 becomes 5, 2, 3, 5, 2,
  // 3.
  if (pattern.size() % 2 == 1) pattern.insert(pattern.end(), dashes.begin(), dashes.end());
  // A zero or negative length could keep the loop below from advancing, so such a pattern gives
  // the undashed line.
  if (pattern.size() < 2 || pts.size() < 2 || std::any_of(pattern.begin(), pattern.end(), [](float v) { return v <= 0; })) {
    result = {pts};
    return;
  }
  double total = 0;
  for (float v : pattern) total += v;
  // r is the distance along the line at which the current pattern entry ends. With 5, 3 and offset
  // 2 it is 3, so the first dash is 3 long.
  double r = std::fmod(pattern[0] - double{offset}, total);
  if (r < 0) r += total;
  size_t i = 0;
  while (r - pattern[i] > 0) r -= pattern[i++];
  result.assign(1, {});
  // Even entries are dashes and odd ones gaps. A line that begins in a gap leaves the first list
  // empty until the gap ends.
  if (i % 2 == 0) result[0].push_back(pts[0]);
  double acc = 0;
  const auto dashLine = [&](const TFixedPoint& p1, const TFixedPoint& p2) {
    const double length = strokes::Dist(p1, p2);
    if (length == 0) return;
    const double ux = (strokes::Px(p2.X) - strokes::Px(p1.X)) / length, uy = (strokes::Px(p2.Y) - strokes::Px(p1.Y)) / length;
    acc += length;
    // Adds a point wherever an entry ends on this segment. With 5, 3 over a length of 12 the cuts
    // fall at 5 and 8, the next end is 13, and the dashes run from 0 to 5 and from 8 to 12. acc
    // and r carry over, so the pattern continues round corners.
    while (acc > r) {
      const double back = acc - r;
      result.back().push_back({p2.X - strokes::ToFixed(ux * back), p2.Y - strokes::ToFixed(uy * back)});
      i = (i + 1) % pattern.size();
      r += pattern[i];
      // An odd entry now means that a dash has just ended, so an empty list is opened for the next
      // one.
      if (i % 2 == 1) result.emplace_back();
    }
    // Inside a dash the corner itself becomes a point, so the dash bends with the line.
    if (i % 2 == 0) result.back().push_back(p2);
  };
  for (size_t k = 0; k + 1 < pts.size(); ++k) dashLine(pts[k], pts[k + 1]);
  if (closed && !same(pts.back(), pts.front())) dashLine(pts.back(), pts.front());
  if (closed) {
    // Ending in a gap leaves an empty list, which must go before back() is read from it below.
    if (result.back().empty()) result.pop_back();
    // When the pattern breaks at the start point of a closed line, the last and first dashes touch
    // there. They are merged without the doubled point, so the corner gets a join instead of two
    // ends.
    if (result.size() >= 2 && same(result.back().back(), result.front().front())) {
      TArrayOfFixedPoint joined(result.back().begin(), result.back().end() - 1);
      strokes::Append(joined, result.front());
      result.front() = std::move(joined);
      result.pop_back();
    }
  }
  if (!result.empty() && result.back().empty()) result.pop_back();
}

void GrowDashedLine(const TArrayOfArrayOfFixedPoint& dashes, TArrayOfArrayOfFixedPoint& result, float lineWidth) {
  const float h = std::fabs(lineWidth) / 2;
  // One polygon per dash, in the same order; a dash with fewer than two points leaves an empty
  // one.
  result.assign(dashes.size(), {});
  for (size_t j = 0; j < dashes.size(); ++j) {
    const TArrayOfFixedPoint& dash = dashes[j];
    if (dash.size() < 2) continue;
    const size_t s = dash.size() - 1;
    TArrayOfFixedPoint lt(2 * s), rt(2 * s);
    std::vector<TFloatPoint> normals(s);
    for (size_t k = 0; k < s; ++k) {
      normals[k] = GetUnitNormal(dash[k], dash[k + 1]);
      // Both ends of segment k take its offset, so every cut sees offset points.
      for (size_t e : {2 * k, 2 * k + 1}) {
        // Even entries start a segment and odd ones end it: for k = 1, entry 2 comes from dash[1]
        // and entry 3 from dash[2].
        lt[e] = rt[e] = dash[k + (e - 2 * k)];
        OffsetPoint(lt[e], h * normals[k].X, h * normals[k].Y);
        OffsetPoint(rt[e], -h * normals[k].X, -h * normals[k].Y);
      }
    }
    for (size_t m = 1; m < s; ++m) {
      const int32_t type = GetAngleType(normals[m - 1], normals[m]);
      // Just the inner side of a bend is cut, as its offset segments cross there. The outer side
      // keeps both points, which gives a bevel.
      if (type == 2) strokes::CutSide(lt, lt, rt, m, s == 2, false);
      if (type == 1) strokes::CutSide(rt, lt, rt, m, s == 2, true);
    }
    TArrayOfFixedPoint& polygon = result[j];
    polygon = lt;
    strokes::Append(polygon, strokes::Reversed(rt));
  }
}

}  // namespace vl
