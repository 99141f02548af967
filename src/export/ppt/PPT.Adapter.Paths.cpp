// The shapes of a path: autoshapes for recognised forms, lines, polygons for polylines and a free form
// for everything else, each with the path's line and fill.
#include <algorithm>

#include "PPT.Adapter.Native.h"

namespace vl::ppt {

namespace {

// IsSamePoint gets this tolerance in PointList, so that rounding in the page coordinates does not
// put a needless move to between two joined segments.
constexpr double kPointTolerance = 0.000001;

// PointList fills these in page coordinates, and the callers subtract the shape's origin.
// InsertFreeForm adds a segment of type 1 itself, which PointList does not produce.
struct TPolyDrawPoint {
  double X = 0;
  double Y = 0;
  uint8_t PointType = 0;  // 6 move to, 2 line end point, 4 curve control point
};

// A Bezier curve stays inside the hull of its end and control points, so taking in all four gives
// a box the curve cannot leave, though it may be larger than the curve. From (0,0) to (10,0) with
// controls (0,8) and (10,8) the box is 8 high, while the curve only reaches 6.
TPdfRect BoundsOfShape(const TPdfShape& AShape) {
  std::vector<TPdfPoint> points{AShape.StartPoint, AShape.EndPoint};
  if (AShape.LineType == TPdfLineType::ltBezier) points.insert(points.end(), {AShape.StartCtrlPoint, AShape.EndCtrlPoint});
  TPdfRect rect{points[0].X, points[0].Y, points[0].X, points[0].Y};
  for (const TPdfPoint& p : points) {
    rect.Left = std::min(rect.Left, p.X);
    rect.Top = std::min(rect.Top, p.Y);
    rect.Right = std::max(rect.Right, p.X);
    rect.Bottom = std::max(rect.Bottom, p.Y);
  }
  return rect;
}

// The union starts from the first shape, not from a default rectangle, which would pull its own
// corner into the bounds.
TPdfRect BoundsOfShapes(const TPdfShapes& AShapes) {
  if (AShapes.empty()) return {};
  TPdfRect rect = BoundsOfShape(AShapes[0]);
  for (const TPdfShape& shape : AShapes) {
    const TPdfRect r = BoundsOfShape(shape);
    rect.Left = std::min(rect.Left, r.Left);
    rect.Top = std::min(rect.Top, r.Top);
    rect.Right = std::max(rect.Right, r.Right);
    rect.Bottom = std::max(rect.Bottom, r.Bottom);
  }
  return rect;
}

// Each segment adds its end point, and its start point only where it does not join the one before.
// Lines (0,0)-(10,0) and (10,0)-(10,5) give the types 6, 2, 2; if the second started at (20,0)
// they would be 6, 2, 6, 2. A curve adds 4, 4, 2. Empty input gives no points, otherwise there are
// at least two.
std::vector<TPolyDrawPoint> PointList(const TPdfShapes& AShapes) {
  std::vector<TPolyDrawPoint> points;
  if (AShapes.empty()) return points;
  points.push_back({AShapes[0].StartPoint.X, AShapes[0].StartPoint.Y, 6});
  for (size_t i = 0; i < AShapes.size(); ++i) {
    const TPdfShape& shape = AShapes[i];
    const TPdfPoint last{points.back().X, points.back().Y};
    if (i > 0 && !IsSamePoint(shape.StartPoint, last, kPointTolerance))
      points.push_back({shape.StartPoint.X, shape.StartPoint.Y, 6});
    if (shape.LineType == TPdfLineType::ltBezier) {
      points.push_back({shape.StartCtrlPoint.X, shape.StartCtrlPoint.Y, 4});
      points.push_back({shape.EndCtrlPoint.X, shape.EndCtrlPoint.Y, 4});
    }
    points.push_back({shape.EndPoint.X, shape.EndPoint.Y, 2});
  }
  return points;
}

// SetLineAndFill asks this for filled paths, since a fill that is only a line needs a line colour
// to show.
bool IsLineForm(TGeometricForm AForm) {
  return AForm == TGeometricForm::gfHorzLine || AForm == TGeometricForm::gfVertLine ||
         AForm == TGeometricForm::gfSlantLine || AForm == TGeometricForm::gfPointLine;
}

int32_t CapOf(TOutlineCapStyle ACap) {
  switch (ACap) {
    case TOutlineCapStyle::ocsRoundCap: return 0;
    case TOutlineCapStyle::ocsSquareCap: return 1;
    default: return 2;
  }
}

// Translates the classes of GetLineDash: a pattern of 3 and 3 is class 1 and gives 4, 8 and 8 is
// class 6 and gives 7, 4 and 2 is class 3 and gives 5. With 0, SetLineAndFill leaves the dash
// style alone.
uint8_t DashingOf(uint8_t AClass) {
  switch (AClass) {
    case 1: return 4;
    case 3: return 5;
    case 6: return 7;
    default: return 0;
  }
}

}  // namespace

void TNativePowerPointAdapter::InsertPath(TPdfPath& APath) {
  if (!FCurrentSlide) return;
  TShapes& shapes = FCurrentSlide->GetShapes();
  // A line straddles the edge it is drawn on, so boxes are drawn in by half its width to end at
  // the path's rectangle: with a width of 2, a box from 10 to 50 becomes 11 to 49. A path that is
  // only filled has no outline to allow for.
  const float hw = APath.FPathType == TPathType::ptFill ? 0.0f : static_cast<float>(APath.FOutline.LineWidth / 2);
  const TPdfRect dim = APath.GetDimRect();
  const auto l = static_cast<float>(dim.Left), t = static_cast<float>(dim.Top);
  const auto r = static_cast<float>(dim.Right), b = static_cast<float>(dim.Bottom);
  const TPdfShapes& path_shapes = APath.GetShapes();
  TCustomSimpleShape* shape = nullptr;
  if (APath.GetVisualForm() == TVisualForm::vfRoundedRect) {
    shape = shapes.AddAutoForm(2, l + hw, t + hw, r - hw, b - hw);
    // The cast is unchecked and holds only while AddAutoForm makes a TRoundRectangle for kind 2. A
    // radius of 25 per cent becomes an arc size of 5400.
    static_cast<TRoundRectangle*>(shape)->SetArcSize(APath.RoundingRadiusPercent() * 216);
    SetLineAndFill(APath, *shape);
    return;
  }
  const TGeometricForm form = APath.GetGeometricForm();
  // Uses the first segment alone, and returns null for a path without segments, which is why the
  // shape is tested before it is styled.
  const auto line = [&]() -> TCustomSimpleShape* {
    if (path_shapes.empty()) return nullptr;
    const TPdfPoint& from = path_shapes.front().StartPoint;
    const TPdfPoint& to = path_shapes.front().EndPoint;
    return shapes.AddLine(static_cast<float>(from.X), static_cast<float>(from.Y), static_cast<float>(to.X),
                          static_cast<float>(to.Y));
  };
  switch (form) {
    case TGeometricForm::gfHorzLine:
    case TGeometricForm::gfVertLine:
    case TGeometricForm::gfPointLine:
      // A filled horizontal or vertical line is really a thin box, so only a purely stroked one
      // becomes a line shape.
      shape = APath.FPathType == TPathType::ptStroke ? line() : shapes.AddAutoForm(1, l + hw, t + hw, r - hw, b - hw);
      break;
    case TGeometricForm::gfSlantLine:
      shape = line();
      // Both diagonals of a box have the same bounds, so the direction of the slant is passed on
      // separately.
      if (shape) shape->SetFlipVertical(APath.FlipVertical());
      break;
    case TGeometricForm::gfRect: shape = shapes.AddAutoForm(1, l + hw, t + hw, r - hw, b - hw); break;
    case TGeometricForm::gfCircle:
    case TGeometricForm::gfEllipse: shape = shapes.AddAutoForm(3, l, t, r, b); break;
    // The polygon and free form helpers style their shapes themselves, so these two cases return
    // without reaching the call below.
    case TGeometricForm::gfPolyLine: InsertPolygons(APath, shapes); return;
    default: InsertFreeForm(APath, shapes); return;
  }
  if (shape) SetLineAndFill(APath, *shape);
}

void TNativePowerPointAdapter::InsertPolygons(TPdfPath& APath, TShapes& AShapes) {
  TPdfShapesList runs;
  GetPolylineShapes(APath, runs);
  for (const TPdfShapesSubPath& run : runs) {
    if (run.Shapes.empty()) continue;
    const TPdfRect bounds = BoundsOfShapes(run.Shapes);
    TPolygonPoints points;
    // The points are moved by one and the box by minus one, which cancels out: with a left bound
    // of 100, a point at 130 becomes 31 in a box that starts at 99.
    for (const TPolyDrawPoint& p : PointList(run.Shapes))
      points.push_back({static_cast<float>(p.X - bounds.Left + 1), static_cast<float>(p.Y - bounds.Top + 1)});
    TPolygonShape* polygon =
        AShapes.AddPolygon(points, static_cast<float>(bounds.Left - 1), static_cast<float>(bounds.Top - 1),
                           static_cast<float>(bounds.Right), static_cast<float>(bounds.Bottom));
    polygon->SetIsClosed(run.IsClosed);
    SetLineAndFill(APath, *polygon);
  }
}

void TNativePowerPointAdapter::InsertFreeForm(TPdfPath& APath, TShapes& AShapes) {
  const TPdfShapes& shapes = APath.GetShapes();
  if (shapes.empty()) return;
  const TPdfRect bounds = BoundsOfShapes(shapes);
  TFreeFormShape* free_form =
      AShapes.AddFreeForm(static_cast<float>(bounds.Left), static_cast<float>(bounds.Top),
                          static_cast<float>(bounds.Right), static_cast<float>(bounds.Bottom));
  TFreeFormSegments segments;
  for (const TPolyDrawPoint& p : PointList(shapes)) segments.push_back({p.X - bounds.Left, p.Y - bounds.Top, p.PointType});
  // Closing repeats the first point. The list cannot be empty here, because a path without
  // segments has already returned.
  if (APath.FClosed) segments.push_back({segments.front().X, segments.front().Y, 1});
  free_form->SetSegments(segments);
  SetLineAndFill(APath, *free_form);
}

void TNativePowerPointAdapter::SetLineAndFill(TPdfPath& APath, TCustomSimpleShape& AShape) {
  const TPathOutline& outline = APath.FOutline;
  const auto set_line = [&] {
    AShape.SetLineWidth(outline.LineWidth);
    AShape.SetLineCapStyle(CapOf(outline.LineCapStyle));
    switch (outline.LineJoinStyle) {
      case TOutlineJoinStyle::ojsMiterJoin:
        AShape.SetLineJoinStyle(1);
        AShape.SetMiterLimit(outline.MiterLimit);
        break;
      case TOutlineJoinStyle::ojsRoundJoin: AShape.SetLineJoinStyle(2); break;
      case TOutlineJoinStyle::ojsBevelJoin: AShape.SetLineJoinStyle(0); break;
    }
    if (const uint8_t dashing = DashingOf(GetLineDash(outline.FDash))) AShape.SetLineDashStyle(dashing);
    AShape.SetLineColor(outline.Color.RGB);
    AShape.SetLineOpacity(outline.Opacity);
  };
  const auto set_fill = [&] {
    AShape.Fill().SetForegroundColor(APath.FFill.FColor.RGB);
    AShape.Fill().SetOpacity(APath.FFill.FOpacity);
  };
  switch (APath.FPathType) {
    case TPathType::ptStroke:
      set_line();
      AShape.Fill().SetForegroundColor(clNone);
      break;
    case TPathType::ptFill:
      set_fill();
      if (IsLineForm(APath.GetGeometricForm())) {
        set_line();
        // set_line has just written the outline's colour, so the fill's colour must come after it
        // to win.
        AShape.SetLineColor(APath.FFill.FColor.RGB);
      } else {
        AShape.SetLineColor(clNone);
      }
      break;
    case TPathType::ptFillStroke:
      set_line();
      set_fill();
      break;
  }
}

}  // namespace vl::ppt
