// What a path looks like once line width and proportions count: rules, bars, dots, rectangles
// drawn as polylines, rounded rectangles and wavy underlines.
#include <algorithm>
#include <cmath>

#include "Graphic.Path.h"
#include "raster/RasterLib.h"

namespace vl {

namespace {

using TShapeFlags = std::vector<bool>;

bool IsHorzOrVert(TGeometricForm f) { return f == TGeometricForm::gfHorzLine || f == TGeometricForm::gfVertLine; }

bool IsAxisOrPoint(TGeometricForm f) { return IsHorzOrVert(f) || f == TGeometricForm::gfPointLine; }

TPdfShape MakeLineShape(const TPdfPoint& from, const TPdfPoint& to) {
  TPdfShape s;
  s.StartPoint = from;
  s.EndPoint = to;
  return s;
}

TGeometricForm SegmentForm(const TPdfPoint& from, const TPdfPoint& to, double tolerance) {
  return GetShapeLineGeometricForm(MakeLineShape(from, to), tolerance);
}

bool NearPoint(const TPdfPoint& a, const TPdfPoint& b, double tolerance) {
  return std::fabs(a.X - b.X) <= tolerance && std::fabs(a.Y - b.Y) <= tolerance;
}

bool ExactPoint(const TPdfPoint& a, const TPdfPoint& b) { return a.X == b.X && a.Y == b.Y; }

double PointDistance(const TPdfPoint& a, const TPdfPoint& b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

bool IsAxisAligned(double direction) { return RoundInt(direction) % 90 == 0; }

// A difference of directions brought into (0, 90] by steps of 90.
double ReduceBy90(double value) {
  while (value > 90) value -= 90;
  // Quarter turns end at 90, not 0: 270 becomes 180, then 90, the value CalculateOffsetShapes
  // compares with.
  return value;
}

// The ring must close without tolerance, last end to first start included. An empty list is not
// allowed here; ShapesAreRoundedRect checks the size before it calls.
bool ShapesConnectExactly(const TPdfShapes& shapes) {
  for (size_t i = 1; i < shapes.size(); ++i)
    if (!ExactPoint(shapes[i].StartPoint, shapes[i - 1].EndPoint)) return false;
  return ExactPoint(shapes.back().EndPoint, shapes.front().StartPoint);
}

// Runs of consecutive horizontal or vertical shapes; a last run of the first run's form joins it,
// so that a rectangle begun inside a side still has four sides.
TPdfShapes GatherPolylineSides(const TPdfShapes& shapes, const std::vector<TGeometricForm>& forms) {
  TPdfShapes sides;
  std::vector<TGeometricForm> sideForms;
  for (size_t i = 0; i < shapes.size(); ++i) {
    if (!IsHorzOrVert(forms[i])) continue;
    // Only direct neighbours merge. In horizontal, point, horizontal the point is dropped but
    // still splits the run, so two sides result.
    if (!sideForms.empty() && sideForms.back() == forms[i] && i > 0 && forms[i - 1] == forms[i]) {
      sides.back().EndPoint = shapes[i].EndPoint;
      continue;
    }
    sides.push_back(MakeLineShape(shapes[i].StartPoint, shapes[i].EndPoint));
    sideForms.push_back(forms[i]);
  }
  // Horizontal, vertical, horizontal, vertical, horizontal gives five sides; the last is the
  // beginning of the first, so the first takes over its start and four remain.
  if (sides.size() > 1 && sideForms.front() == sideForms.back() && IsHorzOrVert(forms.front()) &&
      forms.front() == forms.back()) {
    sides.front().StartPoint = sides.back().StartPoint;
    sides.pop_back();
  }
  return sides;
}

bool SideTouchesCorner(const TPdfShape& side, const TPdfRect& e) {
  const TPdfPoint corners[4] = {{e.Left, e.Top}, {e.Left, e.Bottom}, {e.Right, e.Top}, {e.Right, e.Bottom}};
  for (const TPdfPoint& c : corners)
    if (NearPoint(side.StartPoint, c, 2) || NearPoint(side.EndPoint, c, 2)) return true;
  return false;
}

// Looks at each run of axis-aligned directions, which must end in the direction it began with. One
// perpendicular jog of length 1 or less is tolerated inside and marked in flags so that later
// steps skip it: 0, 90, 0 passes with the middle one marked, while a run of 0, 90 fails.
bool CalculateOffsetShapes(const TPdfShapes& shapes, const std::vector<double>& a, TShapeFlags& flags) {
  const size_t n = shapes.size();
  size_t i = 0;
  while (i < n) {
    if (!IsAxisAligned(a[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j + 1 < n && IsAxisAligned(a[j + 1])) ++j;
    if (a[j] != a[i]) return false;
    bool hadOffset = false;
    for (size_t k = i + 1; k <= j; ++k) {
      if (a[k] == a[i]) continue;
      if (k == j || hadOffset) return false;
      if (ReduceBy90(std::fabs(a[k] - a[i])) != 90) return false;
      if (PointDistance(shapes[k].StartPoint, shapes[k].EndPoint) > 1) return false;
      flags[k] = true;
      hadOffset = true;
    }
    i = j + 1;
  }
  return true;
}

// Each of the four axis directions must occur in exactly one run, as on a ring passed once. Shapes
// at the front that share the last one's direction are left out, because the side cut by the start
// of the list would otherwise count twice.
bool SingleQuarterAngleSections(const std::vector<double>& a, const TShapeFlags& flags) {
  const size_t n = a.size();
  size_t first = 0;
  while (first < n && std::fabs(a[first] - a[n - 1]) < 0.01) ++first;
  for (double direction : {0.0, 90.0, 180.0, 270.0}) {
    int runs = 0;
    bool previousInRun = false;
    for (size_t k = first; k < n; ++k) {
      // Leaving previousInRun alone here keeps a side with a jog as a single run.
      if (flags[k]) continue;
      const bool inRun = std::fabs(a[k] - direction) < 0.01;
      if (inRun && !previousInRun && ++runs > 1) return false;
      previousInRun = inRun;
    }
    if (runs != 1) return false;
  }
  return true;
}

// Four corner Beziers for the flattened arcs of a polyline; false when the arcs do not fit.
bool BuildArcCorners(const TPdfShapes& shapes, const std::vector<double>& a, TPdfShapes& corners) {
  const size_t n = shapes.size();
  size_t k = 0;
  while (k < n) {
    if (IsAxisAligned(a[k])) {
      ++k;
      continue;
    }
    // An arc needs the straight side before it to place its control point, so a path that begins
    // inside an arc is refused, as is a fifth arc.
    if (k == 0 || corners.size() == 4) return false;
    size_t p = k;
    double sum = 0;
    while (p < n && !IsAxisAligned(a[p])) sum += a[p++];
    if (p - k < 4) return false;
    // An arc symmetric about the diagonal has a mean direction of 45 within its quarter: 9, 27,
    // 45, 63 and 81 average to 45, and in the next quarter 135 is reduced to 45.
    if (std::fabs(ReduceBy90(std::fabs(sum / static_cast<double>(p - k))) - 45) > 0.01) return false;
    const TPdfPoint start = shapes[k].StartPoint;
    const TPdfPoint end = p < n ? shapes[p].StartPoint : shapes[0].StartPoint;
    // Both control points sit on the sharp corner. For an arc from (90, 0) to (100, 10) that is
    // (100, 0) after a horizontal side and (90, 10) after a vertical one.
    const int32_t d = RoundInt(a[k - 1]) % 360;
    const TPdfPoint ctrl = (d == 0 || d == 180) ? TPdfPoint{end.X, start.Y} : TPdfPoint{start.X, end.Y};
    corners.push_back({TPdfLineType::ltBezier, start, ctrl, ctrl, end});
    k = p + 1;
  }
  return corners.size() == 4;
}

// Shapes are replaced only after every test has passed; on false the caller's list is untouched,
// though flags may have been rewritten.
bool ReduceCurveLineShapes(TPdfShapes& shapes, TShapeFlags& flags) {
  std::vector<double> a(shapes.size());
  for (size_t k = 0; k < shapes.size(); ++k) a[k] = GetLineDirection(shapes[k]);
  flags.assign(shapes.size(), false);
  if (!CalculateOffsetShapes(shapes, a, flags) || !SingleQuarterAngleSections(a, flags)) return false;
  TPdfShapes corners;
  if (!BuildArcCorners(shapes, a, corners)) return false;
  TPdfShapes out;
  TShapeFlags outFlags;
  size_t c = 0, i = 0;
  while (i < shapes.size()) {
    // The corner's start was copied from this shape, so the exact comparison finds it. The rest of
    // the arc is then passed over, up to the end of the list if the arc closes the ring.
    if (c < corners.size() && ExactPoint(shapes[i].StartPoint, corners[c].StartPoint)) {
      out.push_back(corners[c]);
      outFlags.push_back(flags[i]);
      ++i;
      while (i < shapes.size() && !NearPoint(shapes[i].StartPoint, corners[c].EndPoint, 1e-6)) ++i;
      ++c;
      continue;
    }
    out.push_back(shapes[i]);
    outFlags.push_back(flags[i]);
    ++i;
  }
  shapes = std::move(out);
  flags = std::move(outFlags);
  return true;
}

// Appends the lines that stand for a Bezier with one degenerate control arm.
void AppendDegenerateBezier(const TPdfShape& s, TGeometricForm a, TGeometricForm k, TPdfShapes& out,
                            int32_t& adjustments) {
  // Both control points coincide and one arm is empty, so all four points reduce to the two ends
  // and the curve is a straight line.
  if (k == TGeometricForm::gfPointLine) {
    out.push_back(MakeLineShape(s.StartPoint, s.EndPoint));
    ++adjustments;
  } else if (a == TGeometricForm::gfPointLine) {
    out.push_back(MakeLineShape(s.StartPoint, s.EndCtrlPoint));
    out.push_back(MakeLineShape(s.EndCtrlPoint, s.EndPoint));
    adjustments += 2;
  } else {
    out.push_back(MakeLineShape(s.StartPoint, s.StartCtrlPoint));
    out.push_back(MakeLineShape(s.StartCtrlPoint, s.EndPoint));
    adjustments += 2;
  }
}

bool AdjustCurveBezierShapes(TPdfShapes& shapes) {
  TPdfShapes out;
  int32_t beziers = 0, adjustments = 0;
  for (const TPdfShape& s : shapes) {
    const TGeometricForm g = GetShapeLineGeometricForm(s, 0.1);
    if (s.LineType != TPdfLineType::ltBezier) {
      if (g != TGeometricForm::gfPointLine) out.push_back(s);
      continue;
    }
    if (++beziers == 5) return false;
    const TGeometricForm a = SegmentForm(s.StartPoint, s.StartCtrlPoint, 0.1);
    const TGeometricForm b = SegmentForm(s.EndCtrlPoint, s.EndPoint, 0.1);
    if (!IsAxisOrPoint(a) || !IsAxisOrPoint(b)) return false;
    const bool aPoint = a == TGeometricForm::gfPointLine, bPoint = b == TGeometricForm::gfPointLine;
    if (aPoint && bPoint) {
      if (!IsAxisOrPoint(SegmentForm(s.StartPoint, s.EndPoint, 0.1))) return false;
    } else if (!aPoint && !bPoint) {
      if (a == b) return false;
      out.push_back(s);
      ++adjustments;
    } else {
      const TGeometricForm k = SegmentForm(s.StartCtrlPoint, s.EndCtrlPoint, 0.1);
      if (!IsAxisOrPoint(k)) return false;
      AppendDegenerateBezier(s, a, k, out, adjustments);
    }
  }
  if (out.size() < 4 || adjustments == 0) return false;
  shapes = std::move(out);
  return true;
}

// Corners are single Beziers whose arms follow the straight sides around them.
bool HasRoundedCornerPattern(const TPdfShapes& shapes, const TShapeFlags& flags) {
  bool previousBezier = false, havePreviousForm = false;
  TGeometricForm previousForm = TGeometricForm::gfUnknown;
  int32_t beziers = 0;
  for (size_t i = 0; i < shapes.size(); ++i) {
    if (i < flags.size() && flags[i]) continue;
    const TPdfShape& s = shapes[i];
    if (s.LineType == TPdfLineType::ltBezier) {
      if (previousBezier || ++beziers == 5) return false;
      const TGeometricForm a = SegmentForm(s.StartPoint, s.StartCtrlPoint, 0.1);
      // The curve has to leave in the axis of the side before it; the first shape of the list has
      // no predecessor to compare.
      if (!IsHorzOrVert(a) || (havePreviousForm && previousForm != a)) return false;
      if (std::fabs(PointDistance(s.StartPoint, s.StartCtrlPoint) - PointDistance(s.EndCtrlPoint, s.EndPoint)) > 0.1)
        return false;
      const TGeometricForm b = SegmentForm(s.EndCtrlPoint, s.EndPoint, 0.1);
      if (!IsHorzOrVert(b) || b == a) return false;
      previousForm = b;
      previousBezier = true;
    } else {
      const TGeometricForm g = GetShapeLineGeometricForm(s, 0.1);
      if (!IsHorzOrVert(g) || (previousBezier && g != previousForm)) return false;
      previousForm = g;
      previousBezier = false;
    }
    havePreviousForm = true;
  }
  return true;
}

// The curve at half its parameter, with weights 1/8, 3/8, 3/8, 1/8: the corner (90, 0), (100, 0),
// (100, 0), (100, 10) gives (98.75, 1.25).
TPdfPoint BezierMiddle(const TPdfShape& s) {
  return {0.125 * s.StartPoint.X + 0.375 * s.StartCtrlPoint.X + 0.375 * s.EndCtrlPoint.X + 0.125 * s.EndPoint.X,
          0.125 * s.StartPoint.Y + 0.375 * s.StartCtrlPoint.Y + 0.375 * s.EndCtrlPoint.Y + 0.125 * s.EndPoint.Y};
}

}  // namespace

TVisualForm TPdfPath::GetVisualForm() {
  // The result is kept, so whatever changes shapes, path type or line width afterwards has to set
  // FVisualForm back to vfUnknown.
  if (FVisualForm != TVisualForm::vfUnknown) return FVisualForm;
  const TGeometricForm gf = GetGeometricForm();
  TVisualForm v = TVisualForm::vfUnknown;
  if (FShapesList.size() == 1) {
    const TPdfShapes& shapes = GetShapes();
    const TPdfRect r = GetDimRect();
    const double w = r.Right - r.Left, h = r.Bottom - r.Top;
    const bool lineOrRect = IsHorzOrVert(gf) || gf == TGeometricForm::gfRect;
    if (lineOrRect && w < 2 && h < 2) {
      v = TVisualForm::vfPointLine;
    } else if (gf == TGeometricForm::gfHorzLine) {
      // A line thicker than it is long turns round: 5 wide and 20 high becomes a rectangle, 1 wide
      // and 20 high a vertical line. Otherwise v stays unknown and the geometric form is taken
      // below.
      if (w < h) v = w > 2 ? TVisualForm::vfRect : TVisualForm::vfVertLine;
    } else if (gf == TGeometricForm::gfVertLine) {
      if (h < w) v = h > 2 ? TVisualForm::vfRect : TVisualForm::vfHorzLine;
    } else if (gf == TGeometricForm::gfPointLine) {
      if (FPathType == TPathType::ptStroke && FOutline.LineWidth > 2) v = TVisualForm::vfCircle;
    } else if (gf == TGeometricForm::gfRect) {
      v = GetRectShapesVisualForm(shapes);
    } else if (gf == TGeometricForm::gfPolyLine) {
      v = GetPolylineShapesVisualForm(shapes);
      if (v == TVisualForm::vfPolyLine && ShapesAreRoundedRect()) v = TVisualForm::vfRoundedRect;
    } else if (gf == TGeometricForm::gfFreeForm) {
      if (ShapesAreRoundedRect()) v = TVisualForm::vfRoundedRect;
    }
  } else if (FShapesList.size() > 1 && gf == TGeometricForm::gfPolyLine) {
    v = GetSubpathsVisualForm();
  }
  // The ordinal is carried over, so TVisualForm and TGeometricForm must number their common forms
  // alike.
  if (v == TVisualForm::vfUnknown) v = static_cast<TVisualForm>(gf);
  FVisualForm = v;
  return v;
}

// A stack of dashes drawn as separate subpaths looks like one line.
TVisualForm TPdfPath::GetSubpathsVisualForm() {
  const TPdfRect r = GetDimRect();
  const bool wide = r.Right - r.Left >= 2, high = r.Bottom - r.Top >= 2;
  // Exactly one extent may reach 2: 40 by 1 goes on, 40 by 30 and 1 by 1 do not. vfUnknown makes
  // the caller fall back to the geometric form.
  if (wide == high || FShapesList[0].Shapes.empty()) return TVisualForm::vfUnknown;
  const TGeometricForm f = GetShapeLineGeometricForm(FShapesList[0].Shapes[0], 0.5);
  for (const TPdfShapesSubPath& sub : FShapesList)
    for (const TPdfShape& s : sub.Shapes) {
      const TGeometricForm g = GetShapeLineGeometricForm(s, 0.5);
      if (g != f && g != TGeometricForm::gfPointLine) return TVisualForm::vfUnknown;
    }
  return static_cast<TVisualForm>(f);
}

TVisualForm TPdfPath::GetRectShapesVisualForm(const TPdfShapes& Shapes) {
  double limit = 2.0;
  // A stroked frame no higher than its pen has no visible inside, so with miter joins the line
  // width is the limit. At 40 by 2.5, a line width of 3 gives a horizontal line, whereas a filled
  // path, with limit 2, stays a rectangle.
  if (FPathType == TPathType::ptStroke) {
    if (FOutline.LineJoinStyle != TOutlineJoinStyle::ojsMiterJoin) return TVisualForm::vfRect;
    limit = FOutline.LineWidth;
  }
  const TPdfRect b = GetShapesBounds(Shapes);
  const double w = b.Right - b.Left, h = b.Bottom - b.Top;
  if (h <= limit && w <= limit) return TVisualForm::vfPointLine;
  if (h <= limit) return TVisualForm::vfHorzLine;
  if (w <= limit) return TVisualForm::vfVertLine;
  return TVisualForm::vfRect;
}

TVisualForm TPdfPath::GetPolylineShapesVisualForm(const TPdfShapes& Shapes) {
  if (Shapes.empty()) return TVisualForm::vfPolyLine;
  std::vector<TGeometricForm> forms(Shapes.size());
  size_t horz = 0, vert = 0, points = 0;
  bool slantAccepted = false;
  const bool filledClosed = FClosed && FPathType != TPathType::ptStroke;
  for (size_t i = 0; i < Shapes.size(); ++i) {
    if (Shapes[i].LineType == TPdfLineType::ltBezier) return TVisualForm::vfPolyLine;
    TGeometricForm g = GetShapeLineGeometricForm(Shapes[i], 0.1);
    // Slightly slanted lines get a second chance at 0.5, only in closed paths that are not merely
    // stroked; they can then yield a rule but not a rectangle.
    if (g == TGeometricForm::gfSlantLine) {
      g = GetShapeLineGeometricForm(Shapes[i], 0.5);
      if (!filledClosed || !IsAxisOrPoint(g)) return TVisualForm::vfPolyLine;
      slantAccepted = true;
    }
    forms[i] = g;
    horz += g == TGeometricForm::gfHorzLine;
    vert += g == TGeometricForm::gfVertLine;
    points += g == TGeometricForm::gfPointLine;
  }
  if (slantAccepted) {
    const TPdfRect r = GetDimRect();
    const double w = r.Right - r.Left, h = r.Bottom - r.Top;
    // One extent must be under 0.5 and the other at least 2: 0.4 by 30 is a vertical line, 0.4 by
    // 1 remains a polyline.
    if ((w < 2) != (h < 2) && (w < 0.5) != (h < 0.5)) return w < 0.5 ? TVisualForm::vfVertLine : TVisualForm::vfHorzLine;
    return TVisualForm::vfPolyLine;
  }
  if (horz + points == Shapes.size()) return TVisualForm::vfHorzLine;
  if (vert + points == Shapes.size()) return TVisualForm::vfVertLine;
  if (!FClosed && !NearPoint(Shapes.front().StartPoint, Shapes.back().EndPoint, 0.1)) return TVisualForm::vfPolyLine;
  for (size_t i = 0; i < Shapes.size(); ++i) {
    // For the first shape this is the end of the last, so the ring has to close within 0.1 even
    // when FClosed is set.
    const TPdfPoint& previousEnd = Shapes[i == 0 ? Shapes.size() - 1 : i - 1].EndPoint;
    if (!NearPoint(Shapes[i].StartPoint, previousEnd, 0.1)) return TVisualForm::vfPolyLine;
  }
  const TPdfShapes sides = GatherPolylineSides(Shapes, forms);
  // Four sides with nothing merged, or another number of sides, are judged only by whether each
  // side has an end within 2 of a corner of the bounds; four sides left after merging must pass
  // ShapesIsRect.
  if (sides.size() != 4 || sides.size() == Shapes.size()) {
    const TPdfRect e = ComputePathDimRect(*this);
    for (const TPdfShape& side : sides)
      if (!SideTouchesCorner(side, e)) return TVisualForm::vfPolyLine;
    return TVisualForm::vfRect;
  }
  return ShapesIsRect(sides, 0.1) ? TVisualForm::vfRect : TVisualForm::vfPolyLine;
}

bool TPdfPath::ShapesAreRoundedRect() {
  if (FShapesList.size() != 1) return false;
  const TPdfShapes& drawn = GetShapes();
  if (drawn.size() < 2 || !ShapesConnectExactly(drawn) || GetDiameter() < 2) return false;
  if (FGeometricForm != TGeometricForm::gfPolyLine && FGeometricForm != TGeometricForm::gfFreeForm) return false;
  TPdfShapes shapes = drawn;
  TShapeFlags flags(shapes.size(), false);
  if (FGeometricForm == TGeometricForm::gfPolyLine) {
    if (!ReduceCurveLineShapes(shapes, flags)) return false;
  } else {
    if (!AdjustCurveBezierShapes(shapes)) return false;
    flags.assign(shapes.size(), false);
  }
  if (!HasRoundedCornerPattern(shapes, flags)) return false;
  const TPdfRect r = GetDimRect();
  const TPdfPoint c{r.Left + (r.Right - r.Left) / 2, r.Top + (r.Bottom - r.Top) / 2};
  bool haveFirst = false;
  double r0 = 0;
  for (const TPdfShape& s : shapes) {
    if (s.LineType != TPdfLineType::ltBezier) continue;
    // Corners of different radius lie at different distances from the centre: in a 100 by 100
    // square, radius 10 gives about 68.9 and radius 20 about 67.2, which differ by more than 1.
    const double d = PointDistance(c, BezierMiddle(s));
    if (!haveFirst) {
      r0 = d;
      haveFirst = true;
    } else if (std::fabs(d - r0) > 1) {
      return false;
    }
  }
  return true;
}

bool TPdfPath::IsWave() {
  if (FShapesList.size() != 1 || FClosed) return false;
  const TPdfShapes& shapes = GetShapes();
  const TVisualForm v = GetVisualForm();
  if ((v != TVisualForm::vfPolyLine && v != TVisualForm::vfFreeForm) || shapes.size() < 5) return false;
  const TPdfRect r = GetDimRect();
  if (r.Bottom - r.Top > 2 || r.Right - r.Left < 2) return false;
  // The ends must alternate between the two heights of the first two shapes: odd indexes meet y1,
  // even ones y0. The last shape is left out, since a wave may break off midway.
  const double y0 = shapes[0].EndPoint.Y, y1 = shapes[1].EndPoint.Y;
  // The step is taken from the second shape to the third, leaving the first shape free to be
  // shorter. Later steps may fall short of it but not exceed it by more than 0.01.
  const double s = shapes[2].StartPoint.X - shapes[1].StartPoint.X;
  for (size_t k = 2; k + 1 < shapes.size(); ++k) {
    if (std::fabs(shapes[k].EndPoint.Y - (k % 2 == 1 ? y1 : y0)) > 0.01) return false;
    const double d = s > 0 ? shapes[k].StartPoint.X - shapes[k - 1].StartPoint.X
                           : shapes[k - 1].StartPoint.X - shapes[k].StartPoint.X;
    if (d - std::fabs(s) > 0.01) return false;
  }
  return true;
}

}  // namespace vl
