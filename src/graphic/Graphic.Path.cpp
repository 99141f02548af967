/*
 * Measures painted paths, classifies their geometry and copies them with their fill and outline.
 * New shapes arrive through UpdateShapes or UpdateShapesList, which drop the remembered forms,
 * classify the shapes, and only then compute bounds and diameter. That order matters, because
 * classification can rewrite both the shapes and the line width that the bounds are built from. An
 * unknown form, a diameter of -1 and a zero rectangle each stand for a value not yet worked out.
 */
#include "Graphic.Path.h"

#include <algorithm>
#include <cmath>

#include "graphic/Graphic.ClipPath.h"
#include "raster/RasterLib.h"

namespace vl {

namespace {

// Joining starts from an inverted box, with huge left and top and hugely negative right and
// bottom, so the first real rectangle replaces all four sides.
constexpr double kPathBoundsLow = 2147483647.0;
constexpr double kPathBoundsHigh = -2147483647.0;
// Sums of two coordinates up to this size cannot overflow.
constexpr double kMidpointSafeRange = 1e300;

TPdfRect JoinRect(const TPdfRect& a, const TPdfRect& b) {
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
}

TPdfRect EndPointsBounds(const TPdfShape& Shape) {
  return {std::min(Shape.StartPoint.X, Shape.EndPoint.X), std::min(Shape.StartPoint.Y, Shape.EndPoint.Y),
          std::max(Shape.StartPoint.X, Shape.EndPoint.X), std::max(Shape.StartPoint.Y, Shape.EndPoint.Y)};
}

bool WithinSpan(double v, double a, double b) { return v >= std::min(a, b) && v <= std::max(a, b); }

bool WithinMidpointRange(const TPdfPoint& p) {
  return std::fabs(p.X) <= kMidpointSafeRange && std::fabs(p.Y) <= kMidpointSafeRange;
}

// Halving keeps every flattened point inside the box of the control points, so such a curve
// spans exactly the box of its ends.
bool ControlPointsWithinEnds(const TPdfShape& Shape) {
  const TPdfPoint &a = Shape.StartPoint, &b = Shape.EndPoint;
  auto within = [&a, &b](const TPdfPoint& p) { return WithinSpan(p.X, a.X, b.X) && WithinSpan(p.Y, a.Y, b.Y); };
  return WithinMidpointRange(a) && WithinMidpointRange(b) && within(Shape.StartCtrlPoint) &&
         within(Shape.EndCtrlPoint);
}

bool WithinPathTolerance(const TPdfPoint& a, const TPdfPoint& b, double tolerance) {
  return std::fabs(a.X - b.X) <= tolerance && std::fabs(a.Y - b.Y) <= tolerance;
}

}  // namespace

void TPdfPathState::Initialize() {
  FPathType = TPathType::ptStroke;
  FFillRule = TPathFillRule::pfrWinding;
  FStrokeColor = NoPostscriptColor();
  FFillColor = NoPostscriptColor();
  FStrokeOpacity = 1.0;
  FFillOpacity = 1.0;
  FBlendMode = TGraphicBlendMode::gbmNormal;
  FLineWidth = 1.0;
  FLineCapStyle = TOutlineCapStyle::ocsButtCap;
  FLineJoinStyle = TOutlineJoinStyle::ojsMiterJoin;
  FMiterLimit = 10.0;
  FDash = TDash();
  FExtStateID = -1;
  FIsExtStateEminent = false;
}

void TPdfPathState::Assign(const TPdfPathState& Source) {
  *this = Source;
  // The copy above brought over every field of the colours, so each is reset first and then given
  // back only its RGB value.
  FStrokeColor = NoPostscriptColor();
  FStrokeColor.RGB = Source.FStrokeColor.RGB;
  FFillColor = NoPostscriptColor();
  FFillColor.RGB = Source.FFillColor.RGB;
}

void TPathFill::Initialize() {
  FColor = NoPostscriptColor();
  FOpacity = 1.0;
  FFillRule = TPathFillRule::pfrWinding;
}

void TPathOutline::Initialize() {
  Color = NoPostscriptColor();
  Opacity = 1.0;
  LineWidth = 1.0;
  LineCapStyle = TOutlineCapStyle::ocsButtCap;
  LineJoinStyle = TOutlineJoinStyle::ojsMiterJoin;
  MiterLimit = 10.0;
  FDash = TDash();
}

TPdfRect GetShapeBounds(const TPdfShape& Shape) {
  if (Shape.LineType == TPdfLineType::ltLine) return EndPointsBounds(Shape);
  if (Shape.LineType != TPdfLineType::ltBezier) return {};
  TPdfRect r{kPathBoundsLow, kPathBoundsLow, kPathBoundsHigh, kPathBoundsHigh};
  if (ControlPointsWithinEnds(Shape)) return JoinRect(r, EndPointsBounds(Shape));
  // Curves that may bulge past their ends are measured point by point. The buffer is kept per
  // thread, so calls can reuse it without locking.
  thread_local TPdfBezierPoints points;
  BezierToPoints(Shape, points);
  for (const TPdfBezierPoint& p : points) r = JoinRect(r, {p.Point.X, p.Point.Y, p.Point.X, p.Point.Y});
  return r;
}

TPdfRect GetShapesBounds(const TPdfShapes& Shapes) {
  if (Shapes.empty()) return {};
  TPdfRect r = GetShapeBounds(Shapes[0]);
  for (size_t i = 1; i < Shapes.size(); ++i) r = JoinRect(r, GetShapeBounds(Shapes[i]));
  return r;
}

// The y difference is negated because the angle counts with y pointing up. From (0,0) to (-10,10),
// dx and dy are both -10, the arctangent is 45 and adding 180 gives 225; from (0,0) to (10,10) it
// is -45, and adding 360 gives 315.
double GetLineDirection(const TPdfShape& Shape) {
  const double dx = Shape.EndPoint.X - Shape.StartPoint.X;
  const double dy = -(Shape.EndPoint.Y - Shape.StartPoint.Y);
  // Vertical lines are answered first, as the quotient below would divide by zero; a line of no
  // length counts as direction 0.
  if (dx == 0) return dy == 0 ? 0 : (dy > 0 ? 90 : 270);
  double a = std::atan(dy / dx) * 180 / M_PI;
  if (dx < 0)
    a += 180;
  else if (dy < 0)
    a += 360;
  return a;
}

// This compares steps of two, not distance: 254 and 255 both halve to 127 and match, while 253 and
// 254 halve to 126 and 127 and do not.
bool AreSimilarColors(TColor A, TColor B) {
  for (int shift = 0; shift < 24; shift += 8)
    if (((A >> shift) & 0xFFu) / 2 != ((B >> shift) & 0xFFu) / 2) return false;
  return true;
}

// TPdfPath

TPdfPath::TPdfPath(TPathType APathType) : FPathType(APathType) { FGraphicType = TGraphicType::gtPath; }

// The path type fixed at construction decides what is taken from AState, whose own FPathType is
// not read. A pure stroke leaves FFill as it was, and a pure fill leaves FOutline as it was.
void TPdfPath::Initialize(const TPdfPathState& AState, int32_t AZOrder, TMarkedContent* AMarkedContent,
                          TPdfCustomGroupRegion* AGroupRegion, TPdfObjectClipPath* AObjectClipPath,
                          bool AIsClosed) {
  FZOrder = AZOrder;
  FMaxZOrder = AZOrder;
  FClosed = AIsClosed;
  FMarkedContent = AMarkedContent;
  FGroupRegion = AGroupRegion;
  FObjectClipPath = AObjectClipPath;
  FBlendMode = AState.FBlendMode;
  if (FPathType != TPathType::ptStroke) {
    FFill.FColor = AState.FFillColor;
    FFill.FOpacity = AState.FFillOpacity;
    FFill.FFillRule = AState.FFillRule;
  }
  FExtendedGraphicStateID = AState.FExtStateID;
  FIsExtStateEminent = AState.FIsExtStateEminent;
  if (FPathType != TPathType::ptFill) {
    FOutline.Color = AState.FStrokeColor;
    FOutline.Opacity = AState.FStrokeOpacity;
    FOutline.LineWidth = AState.FLineWidth;
    FOutline.LineJoinStyle = AState.FLineJoinStyle;
    FOutline.LineCapStyle = AState.FLineCapStyle;
    FOutline.MiterLimit = AState.FMiterLimit;
    FOutline.SetDash(AState.FDash);
  }
}

// Source is not const because its getters may compute and store a form or diameter on request.
// FPathType is not copied, so the target has to be constructed with the right type, as Clone does.
void TPdfPath::Assign(TPdfPath& Source) {
  TCustomGraphic::Assign(Source);
  FShapesList = Source.FShapesList;
  FClosed = Source.FClosed;
  FGeometricForm = Source.GetGeometricForm();
  FVisualForm = Source.GetVisualForm();
  FDiameter = Source.GetDiameter();
  FFill.Assign(Source.FFill);
  FOutline.Assign(Source.FOutline);
  FBlendMode = Source.FBlendMode;
  FIncludeClip = Source.FIncludeClip;
  FIncludeClipRect = Source.FIncludeClipRect;
}

std::unique_ptr<TCustomGraphic> TPdfPath::Clone() {
  auto copy = std::make_unique<TPdfPath>(FPathType);
  copy->Assign(*this);
  return copy;
}

// The static empty list gives callers a valid reference when there are no subpaths. Otherwise the
// reference points into FShapesList and must not be kept once that list is replaced.
const TPdfShapes& TPdfPath::GetShapes() const {
  static const TPdfShapes kNoShapes;
  return FShapesList.empty() ? kNoShapes : FShapesList[0].Shapes;
}

void TPdfPath::UpdateShapes(const TPdfShapes& AShapes, bool AIsClosed) {
  FClosed = AIsClosed;
  FShapesList.assign(1, TPdfShapesSubPath{AShapes, AIsClosed});
  FGeometricForm = TGeometricForm::gfUnknown;
  FVisualForm = TVisualForm::vfUnknown;
  FGeometricForm = GetGeometricForm();
  // Bounds come after the form: CalcDimRect widens a horizontal or vertical line on two sides
  // only, and the classification may have turned a short thick line.
  FDimRect = CalcDimRect();
  FDiameter = -1;
  GetDiameter();
}

void TPdfPath::UpdateShapesList(const TPdfShapesList& AShapesList) {
  // The first subpath speaks for the whole path; an empty list leaves FClosed unchanged, while the
  // form becomes unknown and the bounds zero.
  if (!AShapesList.empty()) FClosed = AShapesList[0].IsClosed;
  FShapesList = AShapesList;
  FGeometricForm = TGeometricForm::gfUnknown;
  FVisualForm = TVisualForm::vfUnknown;
  FGeometricForm = GetGeometricForm();
  FDimRect = CalcDimRect();
  FDiameter = -1;
  GetDiameter();
}

void TPdfPath::CloseFigure() {
  if (FShapesList.empty()) return;
  TPdfShapesSubPath& first = FShapesList[0];
  if (!first.Shapes.empty() && !first.IsClosed) {
    const TPdfPoint end = first.Shapes.back().EndPoint, start = first.Shapes.front().StartPoint;
    // Ends that meet within 0.01 on both axes count as joined, so an end at (0.005,0) with a start
    // at (0,0) gets no closing line.
    if (std::fabs(end.X - start.X) > 0.01 || std::fabs(end.Y - start.Y) > 0.01) {
      TPdfShape closing;
      closing.StartPoint = end;
      closing.EndPoint = start;
      first.Shapes.push_back(closing);
    }
    first.IsClosed = true;
    // The closing line can change the form: three sides of a rectangle are a polyline, but with
    // the fourth added they may become gfRect.
    if (FGeometricForm != TGeometricForm::gfUnknown) {
      FGeometricForm = TGeometricForm::gfUnknown;
      FGeometricForm = GetGeometricForm();
    }
    if (FVisualForm != TVisualForm::vfUnknown) FVisualForm = TVisualForm::vfUnknown;
  }
  FClosed = true;
}

// Joins the subpaths, widens by the line width, then cuts to the clip rectangle, so that the
// widened edge is cut too. The result is returned without being stored in FDimRect.
TPdfRect TPdfPath::CalcDimRect() {
  if (FShapesList.empty()) return {};
  TPdfRect r{kPathBoundsLow, kPathBoundsLow, kPathBoundsHigh, kPathBoundsHigh};
  for (const TPdfShapesSubPath& sub : FShapesList) r = JoinRect(r, GetShapesBounds(sub.Shapes));
  // Half the line width goes on each side, but not on the ends of a horizontal or vertical line. A
  // horizontal line from (10,50) to (90,50) of width 4 gets top 48 and bottom 52 and keeps 10 and
  // 90. An unknown form is widened on all four sides.
  if (FPathType != TPathType::ptFill && FOutline.LineWidth != 0) {
    const float h = static_cast<float>(FOutline.LineWidth * 0.5);
    if (FGeometricForm != TGeometricForm::gfVertLine) {
      r.Top -= h;
      r.Bottom += h;
    }
    if (FGeometricForm != TGeometricForm::gfHorzLine) {
      r.Left -= h;
      r.Right += h;
    }
  }
  if (FIncludeClip) {
    r.Left = r.Left > FIncludeClipRect.Left ? r.Left : FIncludeClipRect.Left;
    r.Top = r.Top > FIncludeClipRect.Top ? r.Top : FIncludeClipRect.Top;
    r.Right = r.Right < FIncludeClipRect.Right ? r.Right : FIncludeClipRect.Right;
    r.Bottom = r.Bottom < FIncludeClipRect.Bottom ? r.Bottom : FIncludeClipRect.Bottom;
    // Without overlap the box collapses to zero width instead of staying inverted. A path from 10
    // to 20 under a clip from 30 to 40 gives left 30 and right 20, and right becomes 30. With a
    // negative right side, left moves to it instead.
    if (r.Right < r.Left) {
      if (r.Right >= 0)
        r.Right = r.Left;
      else
        r.Left = r.Right;
    }
    if (r.Bottom < r.Top) {
      if (r.Bottom >= 0)
        r.Bottom = r.Top;
      else
        r.Top = r.Bottom;
    }
  }
  return r;
}

TPdfRect TPdfPath::GetDimRect() {
  if (IsZeroRect(FDimRect)) FDimRect = CalcDimRect();
  return FDimRect;
}

// Borrows CalcDimRect by switching off line width and clip and putting them back afterwards, so
// the path is changed for the duration and must not be read from another thread meanwhile.
TPdfRect ComputePathDimRect(TPdfPath& Path) {
  const double lineWidth = Path.FOutline.LineWidth;
  const bool includeClip = Path.FIncludeClip;
  Path.FOutline.LineWidth = 0;
  Path.FIncludeClip = false;
  const TPdfRect r = Path.CalcDimRect();
  Path.FOutline.LineWidth = lineWidth;
  Path.FIncludeClip = includeClip;
  return r;
}

// Only sets the clip rectangle, which is the page cut by the bounds of the object's clip path.
// FDimRect is not touched, so the limit takes effect at the next CalcDimRect.
void TPdfPath::CalcDimRectWithClip(const TPdfRect& PageRect) {
  FIncludeClip = true;
  FIncludeClipRect = PageRect;
  if (!FObjectClipPath) return;
  const TPdfRect clip = FObjectClipPath->GetDimRect();
  // Zero clip bounds are taken as no limit, leaving the page rectangle in force.
  if (IsZeroRect(clip)) return;
  FIncludeClipRect.Left = PageRect.Left > clip.Left ? PageRect.Left : clip.Left;
  FIncludeClipRect.Top = PageRect.Top > clip.Top ? PageRect.Top : clip.Top;
  FIncludeClipRect.Right = PageRect.Right < clip.Right ? PageRect.Right : clip.Right;
  FIncludeClipRect.Bottom = PageRect.Bottom < clip.Bottom ? PageRect.Bottom : clip.Bottom;
}

// The diagonal of the stored bounds: a box of 30 by 40 gives 50. A square root is not negative, so
// -1 is free to mark a value still to be computed.
double TPdfPath::GetDiameter() {
  if (FDiameter == -1) {
    const TPdfRect r = GetDimRect();
    FDiameter = std::sqrt((r.Right - r.Left) * (r.Right - r.Left) + (r.Bottom - r.Top) * (r.Bottom - r.Top));
  }
  return FDiameter;
}

bool TPdfPath::SameColor(TColor AColor) const {
  switch (FPathType) {
    case TPathType::ptStroke:
      return AreSimilarColors(FOutline.Color.RGB, AColor);
    case TPathType::ptFill:
      return AreSimilarColors(FFill.FColor.RGB, AColor);
    case TPathType::ptFillStroke:
      return AreSimilarColors(FOutline.Color.RGB, AColor) && AreSimilarColors(FFill.FColor.RGB, AColor);
  }
  return false;
}

bool TPdfPath::GetUseOutline() const {
  if (FPathType == TPathType::ptFill || FOutline.LineWidth == 0 || FOutline.Color.RGB == clNone) return false;
  // With both fill and stroke, an outline too close to the fill colour to stand out is reported as
  // unused.
  return !(FPathType == TPathType::ptFillStroke && AreSimilarColors(FFill.FColor.RGB, FOutline.Color.RGB));
}

// The sign of the slope does not depend on which end comes first: (0,10) to (10,0) gives -10/10
// and (10,0) to (0,10) gives 10/-10, both negative and so true.
bool TPdfPath::FlipVertical() {
  if (GetGeometricForm() != TGeometricForm::gfSlantLine) return false;
  const TPdfShape& s = GetShapes()[0];
  const double dx = s.EndPoint.X - s.StartPoint.X;
  return dx != 0 && (s.EndPoint.Y - s.StartPoint.Y) / dx < 0;
}

// Reads the corner radius from the gap between the box and the start of its straight sides. In a
// box 100 wide and 40 high from x 0, with a top side from x 8 to 92, minX is 8 and so is the
// radius. FVisualForm is read as stored, so it has to be settled beforehand, otherwise the answer
// is 0.
int32_t TPdfPath::RoundingRadiusAbsolut() {
  if (FVisualForm != TVisualForm::vfRoundedRect) return 0;
  const TPdfRect r = ComputePathDimRect(*this);
  double minX = 2147483647.0, minY = 2147483647.0;
  for (const TPdfShape& s : GetShapes()) {
    if (s.LineType != TPdfLineType::ltLine) continue;
    const double a = GetLineDirection(s);
    // The direction tells which end has the smaller coordinate: a line running right starts at its
    // left end, one running left ends there, and one running up ends at its top.
    if (std::fabs(a) < 0.01)
      minX = std::min(minX, s.StartPoint.X);
    else if (std::fabs(a - 180) < 0.01)
      minX = std::min(minX, s.EndPoint.X);
    else if (std::fabs(a - 90) < 0.01)
      minY = std::min(minY, s.EndPoint.Y);
    else if (std::fabs(a - 270) < 0.01)
      minY = std::min(minY, s.StartPoint.Y);
  }
  if (r.Right - r.Left > r.Bottom - r.Top) return minX < 2147483647.0 ? RoundInt(minX - r.Left) : 0;
  return minY < 2147483647.0 ? RoundInt(minY - r.Top) : 0;
}

int32_t TPdfPath::RoundingRadiusPercent() {
  if (FVisualForm != TVisualForm::vfRoundedRect) return 0;
  const TPdfRect r = ComputePathDimRect(*this);
  const double side = r.Right - r.Left > r.Bottom - r.Top ? r.Right - r.Left : r.Bottom - r.Top;
  if (side == 0) return 0;
  // The radius is a share of half the longer side: 8 on a side of 100 gives 8 / 50 * 100 = 16.
  const double p = RoundingRadiusAbsolut() / (side / 2) * 100;
  // The negated comparison also turns NaN into 0 before it can reach the rounding.
  if (!(p <= 100)) return 0;
  return RoundInt(p);
}

// Geometric form

TGeometricForm GetShapeLineGeometricForm(const TPdfShape& Shape, double Tolerance) {
  if (Shape.LineType == TPdfLineType::ltBezier) return TGeometricForm::gfBezier;
  const double dx = std::fabs(Shape.StartPoint.X - Shape.EndPoint.X);
  const double dy = std::fabs(Shape.StartPoint.Y - Shape.EndPoint.Y);
  if (dx <= Tolerance && dy <= Tolerance) return TGeometricForm::gfPointLine;
  if (dx >= Tolerance) return dy >= Tolerance ? TGeometricForm::gfSlantLine : TGeometricForm::gfHorzLine;
  return TGeometricForm::gfVertLine;
}

void TPdfPath::ClassifyPath(const TPdfShapes& Shapes, bool& HasLines, bool& HasBeziers) {
  HasLines = false;
  HasBeziers = false;
  for (const TPdfShape& s : Shapes) {
    if (s.LineType == TPdfLineType::ltLine) HasLines = true;
    if (s.LineType == TPdfLineType::ltBezier) HasBeziers = true;
    if (HasLines && HasBeziers) return;
  }
}

TGeometricForm TPdfPath::GetGeometricForm() {
  if (FGeometricForm != TGeometricForm::gfUnknown) return FGeometricForm;
  if (FShapesList.empty()) return TGeometricForm::gfUnknown;
  // Several subpaths are not matched against the single shapes below: one curve in any of them
  // makes gfFreeForm, otherwise the form is gfPolyLine.
  if (FShapesList.size() > 1) {
    FGeometricForm = TGeometricForm::gfPolyLine;
    for (const TPdfShapesSubPath& sub : FShapesList) {
      bool hasLines, hasBeziers;
      ClassifyPath(sub.Shapes, hasLines, hasBeziers);
      if (hasBeziers) {
        FGeometricForm = TGeometricForm::gfFreeForm;
        break;
      }
    }
    return FGeometricForm;
  }
  // This is a working copy, because the line cases below edit the shapes and then replace
  // FShapesList with them.
  TPdfShapes shapes = FShapesList[0].Shapes;
  bool hasLines, hasBeziers;
  ClassifyPath(shapes, hasLines, hasBeziers);
  if (hasLines && hasBeziers) {
    FGeometricForm = TGeometricForm::gfFreeForm;
  } else if (hasLines) {
    if (shapes.size() == 1) {
      // The form must be stored before the swap, which reads it to know which way the line runs.
      FGeometricForm = GetShapeLineGeometricForm(shapes[0], 0.01);
      ShortLineToLineWidthSwap(shapes);
    } else if (shapes.size() == 2 && WithinPathTolerance(shapes[1].EndPoint, shapes[0].StartPoint, 1e-6)) {
      // A second line that ends where the first began is treated as the way back and dropped. The
      // swap stores the remaining line itself when it applies; otherwise ChangeLineShapes has to.
      shapes.resize(1);
      FGeometricForm = GetShapeLineGeometricForm(shapes[0], 0.01);
      if (!ShortLineToLineWidthSwap(shapes)) ChangeLineShapes(shapes);
    } else if (shapes.size() == 4 && ShapesIsRect(shapes, 0.01)) {
      FGeometricForm = TGeometricForm::gfRect;
    } else {
      FGeometricForm = TGeometricForm::gfPolyLine;
    }
  } else if (IsCirclePath(shapes)) {
    const TPdfRect b = GetShapesBounds(shapes);
    const float w = static_cast<float>(b.Right - b.Left), h = static_cast<float>(b.Bottom - b.Top);
    // IsCirclePath also lets slightly flattened rings through, so the box sides decide: 40 by 40.2
    // is a circle, 40 by 42 an ellipse.
    FGeometricForm = std::fabs(w - h) <= 0.3f ? TGeometricForm::gfCircle : TGeometricForm::gfEllipse;
  } else {
    FGeometricForm = shapes.size() == 1 ? TGeometricForm::gfBezier : TGeometricForm::gfFreeForm;
  }
  return FGeometricForm;
}

// A line shorter than its stroke is wide looks like a line running the other way, so length and
// width change places. From (10,50) to (11,50) with width 20, the result is a vertical line at x
// 10.5 from y 40 to 60 with width 1, which covers the same area with butt caps.
bool TPdfPath::ShortLineToLineWidthSwap(TPdfShapes& Shapes) {
  if (Shapes.size() != 1 || Shapes[0].LineType != TPdfLineType::ltLine) return false;
  TPdfShape& s = Shapes[0];
  const double w = FOutline.LineWidth;
  if (FGeometricForm == TGeometricForm::gfHorzLine) {
    const double len = std::fabs(s.StartPoint.X - s.EndPoint.X);
    // Only a length below 2 with a width above 2 is turned. The new width is then under 2, so a
    // turned line cannot be swapped back.
    if (len >= 2 || !(w > 2 && w > len)) return false;
    FOutline.LineWidth = len;
    FGeometricForm = TGeometricForm::gfVertLine;
    const double x = std::min(s.StartPoint.X, s.EndPoint.X) + len * 0.5;
    const double yc = (s.StartPoint.Y + s.EndPoint.Y) * 0.5;
    s.StartPoint = {x, yc - w * 0.5};
    s.EndPoint = {x, yc + w * 0.5};
  } else if (FGeometricForm == TGeometricForm::gfVertLine) {
    const double len = std::fabs(s.StartPoint.Y - s.EndPoint.Y);
    if (len >= 2 || !(w > 2 && len < w)) return false;
    FOutline.LineWidth = len;
    FGeometricForm = TGeometricForm::gfHorzLine;
    const double xc = (s.StartPoint.X + s.EndPoint.X) * 0.5;
    const double y = std::min(s.StartPoint.Y, s.EndPoint.Y) + len * 0.5;
    s.StartPoint = {xc - w * 0.5, y};
    s.EndPoint = {xc + w * 0.5, y};
  } else {
    return false;
  }
  ChangeLineShapes(Shapes);
  return true;
}

// Replaces all subpaths by one open one and forgets the visual form found for the old shapes.
// FGeometricForm is left alone, since the callers have set it already.
void TPdfPath::ChangeLineShapes(const TPdfShapes& Shapes) {
  FClosed = false;
  FVisualForm = TVisualForm::vfUnknown;
  FShapesList.assign(1, TPdfShapesSubPath{Shapes, false});
}

bool TPdfPath::IsCirclePath(const TPdfShapes& Shapes) {
  if (Shapes.size() < 4 || Shapes.size() > 6) return false;
  for (size_t i = 1; i < Shapes.size(); ++i)
    if (!IsSamePoint(Shapes[i].StartPoint, Shapes[i - 1].EndPoint, 0)) return false;
  if (!IsSamePoint(Shapes.back().EndPoint, Shapes.front().StartPoint, 0)) return false;
  const TPdfRect b = IsZeroRect(FDimRect) ? GetShapesBounds(Shapes) : FDimRect;
  const TPdfPoint c{b.Left + (b.Right - b.Left) / 2, b.Top + (b.Bottom - b.Top) / 2};
  const auto distance = [&c](const TPdfPoint& p) { return std::hypot(p.X - c.X, p.Y - c.Y); };
  // r follows the last sampled distance and is not a fixed radius, so the curve may drift by up to
  // 1 between samples. A quarter with radii 20 and 21 yields about 20, 20.5 and 21 and passes.
  float r = 0;
  for (size_t i = 0; i < Shapes.size(); ++i) {
    const TPdfShape& s = Shapes[i];
    if (i == 0) r = static_cast<float>(distance(s.StartPoint));
    for (double t : {0.0, 0.5, 1.0}) {
      const double u = 1 - t;
      const TPdfPoint p{u * u * u * s.StartPoint.X + 3 * t * u * u * s.StartCtrlPoint.X +
                            3 * t * t * u * s.EndCtrlPoint.X + t * t * t * s.EndPoint.X,
                        u * u * u * s.StartPoint.Y + 3 * t * u * u * s.StartCtrlPoint.Y +
                            3 * t * t * u * s.EndCtrlPoint.Y + t * t * t * s.EndPoint.Y};
      const double d = distance(p);
      if (std::fabs(d - r) > 1) return false;
      r = static_cast<float>(d);
    }
    // The two control points of an even arc lie equally far from the centre; a lopsided curve
    // fails here even when its three samples fit.
    if (std::fabs(distance(s.StartCtrlPoint) - distance(s.EndCtrlPoint)) > 1) return false;
  }
  return true;
}

}  // namespace vl
