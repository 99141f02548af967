/*
 * Cuts a path at given crossings and collects the stretches on the clip's inside. A walk steps
 * from crossing to crossing, switching between collecting and skipping, and copies whole shapes or
 * cuts parts out of them. Positions are a shape index and a parameter on that shape, and they only
 * move forward. Shapes too small to matter are dropped at the end, and what remains is added to
 * the result as one entry.
 */
#include "Graphic.StrokeClip.h"

#include <algorithm>
#include <utility>

#include "Graphic.ShapeIntersect.h"

namespace vl {

namespace {

constexpr double kScDegenerate = 0.1;

TPdfPoint ScLerp(const TPdfPoint& a, const TPdfPoint& b, double t) {
  return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t};
}

TPdfShape ScBezierPart(const TPdfShape& s, double lo, double hi) {
  TPdfShape part{TPdfLineType::ltBezier, {}, {}, {}, {}};
  // A part without length becomes four equal points; leaving here also keeps hi from being zero in
  // the division below.
  if (hi == 0 || lo == hi) {
    const TPdfPoint p = GetBezierPoint(s, hi);
    part.StartPoint = part.StartCtrlPoint = part.EndCtrlPoint = part.EndPoint = p;
    return part;
  }
  const TPdfPoint q0 = ScLerp(s.StartPoint, s.StartCtrlPoint, hi), q1 = ScLerp(s.StartCtrlPoint, s.EndCtrlPoint, hi);
  const TPdfPoint r0 = ScLerp(q0, q1, hi), end = GetBezierPoint(s, hi);
  // The curve is first cut at hi by de Casteljau's construction, then the piece from 0 to hi is
  // cut at k. For a part from 0.25 to 0.5, k is 0.5, the middle of that first piece.
  const double k = lo / hi;
  const TPdfPoint a2 = ScLerp(q0, r0, k), a3 = ScLerp(r0, end, k), b2 = ScLerp(a2, a3, k);
  part.StartPoint = GetBezierPoint(s, lo);
  part.StartCtrlPoint = b2;
  part.EndCtrlPoint = a3;
  part.EndPoint = end;
  return part;
}

bool ScPosAfter(const TPdfShapePosition& a, const TPdfShapePosition& b) {
  return a.Index > b.Index || (a.Index == b.Index && a.Value > b.Value);
}

// The nearest crossing strictly after From along the piece; Index -1 when there is none.
TPdfShapePosition ScNextCrossing(const TPdfInterceptPoints& points, const TPdfShapePosition& from) {
  TPdfShapePosition next{-1, 0};
  // The points need not be sorted, so all are looked at. Strictly after means that the walk cannot
  // stay at the crossing it has just reached.
  for (const TPdfInterceptPoint& p : points) {
    if (ScPosAfter(p.PosOne, from) && (next.Index < 0 || ScPosAfter(next, p.PosOne))) next = p.PosOne;
  }
  return next;
}

bool ScIsDegenerate(const TPdfShape& s) {
  if (!IsSamePoint(s.StartPoint, s.EndPoint, kScDegenerate)) return false;
  // A curve whose ends meet is kept when a control point lies away from them, since it forms a
  // loop.
  return s.LineType == TPdfLineType::ltLine || (IsSamePoint(s.StartPoint, s.StartCtrlPoint, kScDegenerate) &&
                                                IsSamePoint(s.EndPoint, s.EndCtrlPoint, kScDegenerate));
}

bool ScSamePointExactly(const TPdfPoint& a, const TPdfPoint& b) { return a.X == b.X && a.Y == b.Y; }

// Ends must match exactly, without tolerance, and a single shape is never a closed chain.
bool ScIsClosedChain(const TPdfShapes& shapes) {
  if (shapes.size() < 2) return false;
  for (size_t i = 1; i < shapes.size(); ++i)
    if (!ScSamePointExactly(shapes[i - 1].EndPoint, shapes[i].StartPoint)) return false;
  return ScSamePointExactly(shapes.back().EndPoint, shapes.front().StartPoint);
}

// The walk along the piece: inside stretches are collected, the state toggles at every crossing.
class TStrokeClipWalk {
 public:
  TStrokeClipWalk(const TPdfShapes& path, const TPdfInterceptPoints& points) : FPath(path), FPoints(points) {}

  // Good for one call per object, since the collected shapes are moved out. A start outside skips
  // to the first crossing after the beginning and collects from there.
  TPdfShapes Run(bool inside) {
    FInside = inside;
    if (!FInside) {
      const TPdfShapePosition first = ScNextCrossing(FPoints, {0, 0});
      if (first.Index >= 0)
        FPos = first;
      else if (!FPoints.empty())
        FPos = FPoints.front().PosOne;
      FInside = true;
    }
    while (Step()) {
    }
    return std::move(FOut);
  }

 private:
  // For four shapes with crossings at 0.5 of shape 0 and 0.25 of shape 2, a walk starting inside
  // gives shape 0 up to 0.5, shape 2 from 0.25 and the whole of shape 3.
  bool Step() {
    const TPdfShapePosition next = ScNextCrossing(FPoints, FPos);
    if (!FInside) {
      if (next.Index < 0) return false;
      FPos = next;
      FInside = true;
      return true;
    }
    const int32_t last = static_cast<int32_t>(FPath.size()) - 1;
    if (next.Index < 0) {
      // At value 0 nothing of the current shape has been used yet, so AddFullShapes copies it
      // unchanged.
      if (FPos.Value > 0) AddCurrentShapeRest();
      AddFullShapes(last);
      return false;
    }
    if (next.Index != FPos.Index) {
      AddCurrentShapeRest();
      // The bound keeps a crossing index beyond the path from reading past its last shape.
      AddFullShapes(std::min(next.Index, last + 1) - 1);
    }
    AddSplitShape(next.Value);
    FInside = false;
    return true;
  }

  bool ValidIndex(int32_t i) const { return i >= 0 && i < static_cast<int32_t>(FPath.size()); }
  void AddCurrentShapeRest() {
    if (ValidIndex(FPos.Index)) FOut.push_back(GetShapePart(FPath[static_cast<size_t>(FPos.Index)], FPos.Value, 1));
    FPos = {FPos.Index + 1, 0};
  }
  void AddFullShapes(int32_t last) {
    for (int32_t k = std::max(FPos.Index, 0); k <= last; ++k) FOut.push_back(FPath[static_cast<size_t>(k)]);
    FPos = {last + 1, 0};
  }
  void AddSplitShape(double t) {
    if (ValidIndex(FPos.Index)) FOut.push_back(GetShapePart(FPath[static_cast<size_t>(FPos.Index)], FPos.Value, t));
    FPos.Value = t;
  }

  const TPdfShapes& FPath;
  const TPdfInterceptPoints& FPoints;
  TPdfShapePosition FPos{0, 0};
  bool FInside = false;
  TPdfShapes FOut;
};

}  // namespace

// T1 may be greater than T2, which gives the part in reverse direction: a curve has its points
// swapped, while a line needs no extra step.
TPdfShape GetShapePart(const TPdfShape& Shape, double T1, double T2) {
  if (Shape.LineType == TPdfLineType::ltLine)
    return {TPdfLineType::ltLine, ScLerp(Shape.StartPoint, Shape.EndPoint, T1), {}, {},
            ScLerp(Shape.StartPoint, Shape.EndPoint, T2)};
  TPdfShape part = ScBezierPart(Shape, std::min(T1, T2), std::max(T1, T2));
  if (T1 > T2) {
    std::swap(part.StartPoint, part.EndPoint);
    std::swap(part.StartCtrlPoint, part.EndCtrlPoint);
  }
  return part;
}

// Clip is only tested for being empty; the cutting rests on Points, whose PosOne must refer to
// Path. Result is added to, not cleared.
void ClipPathStroke(const TPdfShapes& Path, const TPdfShapes& Clip, const TPdfInterceptPoints& Points, bool Inside,
                    TPdfShapesList& Result) {
  if (Path.empty() || Clip.empty()) return;
  TPdfShapes shapes = TStrokeClipWalk(Path, Points).Run(Inside);
  // Small shapes go before the chain is tested, so a gap left by one makes the chain count as
  // open.
  shapes.erase(std::remove_if(shapes.begin(), shapes.end(), ScIsDegenerate), shapes.end());
  if (shapes.empty()) return;
  const bool closed = ScIsClosedChain(shapes);
  Result.push_back({std::move(shapes), closed});
}

}  // namespace vl
