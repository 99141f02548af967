// The pieces of a segment's frame that a rule or rectangle draws, as lines running clockwise.
#include <cmath>

#include "Graphic.Path.h"

namespace vl {

namespace {

enum class TBorderKind : uint8_t { bkTop, bkLeft, bkRight, bkBottom };

class TSegmentBorderCollector {
 public:
  // The scale sets how near a piece must lie: with a scale of 1, pieces within 0.1 of the top,
  // left or right edge count, and within 1 of the bottom edge.
  TSegmentBorderCollector(const TPdfRect& segment, TPdfShapes& borders, double scale)
      : FSegment(segment), FBorders(borders), FScale(scale), FTolerance(0.1 * scale) {}

  // A piece is tested against both edges, so in a very flat segment it can yield a top and a
  // bottom line. The lines take the piece's own coordinates, not the segment's.
  void CheckEqualBordersHorizontal(const TPdfRect& d) {
    if (std::fabs(d.Top - FSegment.Top) < FTolerance)
      Insert(FindPosition([&](const TPdfShape& s) { return s.StartPoint.Y > d.Top || s.StartPoint.X > d.Left; }),
             {d.Left, d.Top}, {d.Right, d.Top}, TBorderKind::bkTop);
    if (std::fabs(d.Bottom - FSegment.Bottom) < 10 * FTolerance)
      Insert(FindPosition([&](const TPdfShape& s) {
               // Bottom pieces run right to left, so this one goes before the first line that
               // starts further left at the bottom, or before the first that runs upwards, which
               // belongs to the left side.
               return (s.StartPoint.Y >= d.Bottom && s.StartPoint.X < d.Right) ||
                      (s.StartPoint.Y < d.Bottom && s.StartPoint.Y > s.EndPoint.Y);
             }),
             {d.Right, d.Bottom}, {d.Left, d.Bottom}, TBorderKind::bkBottom);
  }

  void CheckEqualBordersVertical(const TPdfRect& d) {
    // The left side closes the round with Y falling: a piece from 80 goes before a left line that
    // starts at 50, and at the end of the list if there is none.
    if (std::fabs(d.Left - FSegment.Left) < FTolerance)
      Insert(FindPosition([&](const TPdfShape& s) { return s.EndPoint.X <= d.Left && s.StartPoint.Y < d.Bottom; }),
             {d.Left, d.Bottom}, {d.Left, d.Top}, TBorderKind::bkLeft);
    if (std::fabs(d.Right - FSegment.Right) < FTolerance)
      Insert(FindPosition([&](const TPdfShape& s) {
               // A line running left or up belongs to the bottom or left side, and right pieces
               // must precede both; among themselves they are sorted by rising Y.
               return s.StartPoint.X > s.EndPoint.X || s.StartPoint.Y > s.EndPoint.Y ||
                      (s.StartPoint.X >= d.Right && s.StartPoint.Y > d.Top);
             }),
             {d.Right, d.Top}, {d.Right, d.Bottom}, TBorderKind::bkRight);
  }

 private:
  template <typename Test>
  size_t FindPosition(const Test& test) const {
    for (size_t k = 0; k < FBorders.size(); ++k)
      if (test(FBorders[k])) return k;
    return FBorders.size();
  }

  // A piece that starts where a line starts extends that line; the last line is not examined.
  void Insert(size_t k, const TPdfPoint& p, const TPdfPoint& q, TBorderKind kind) {
    const double near = 1e-6 * FScale;
    if (k + 2 <= FBorders.size()) {
      TPdfShape& s = FBorders[k];
      if (std::fabs(s.StartPoint.X - p.X) <= near && std::fabs(s.StartPoint.Y - p.Y) <= near) {
        switch (kind) {
          case TBorderKind::bkTop: s.EndPoint.X = std::max(s.EndPoint.X, q.X); break;
          case TBorderKind::bkLeft: s.EndPoint.Y = std::min(s.EndPoint.Y, q.Y); break;
          case TBorderKind::bkRight: s.EndPoint.Y = std::max(s.EndPoint.Y, q.Y); break;
          case TBorderKind::bkBottom: s.EndPoint.X = std::min(s.EndPoint.X, q.X); break;
        }
        return;
      }
    }
    TPdfShape line;
    line.StartPoint = p;
    line.EndPoint = q;
    FBorders.insert(FBorders.begin() + static_cast<std::ptrdiff_t>(k), line);
  }

  TPdfRect FSegment;
  TPdfShapes& FBorders;
  double FScale;
  double FTolerance;
};

}  // namespace

// Works from the stored FGeometricForm; a form other than these three adds nothing. Lines are
// added to what BorderShapes already holds, so successive paths can build up one frame.
void TPdfPath::GetSegmentBorderShapes(const TPdfRect& ASegmentDimRect, TPdfShapes& BorderShapes, double AScale) {
  const TPdfShapes& shapes = GetShapes();
  if (shapes.empty()) return;
  TSegmentBorderCollector collector(ASegmentDimRect, BorderShapes, AScale);
  switch (FGeometricForm) {
    case TGeometricForm::gfHorzLine:
      collector.CheckEqualBordersHorizontal(GetDimRect());
      break;
    case TGeometricForm::gfVertLine:
      collector.CheckEqualBordersVertical(GetDimRect());
      break;
    case TGeometricForm::gfRect: {
      const TPdfShapes copy = shapes;
      for (const TPdfShape& s : copy) {
        const TGeometricForm g = GetShapeLineGeometricForm(s, 0.01);
        if (g == TGeometricForm::gfHorzLine)
          collector.CheckEqualBordersHorizontal(GetShapeBounds(s));
        else if (g == TGeometricForm::gfVertLine)
          collector.CheckEqualBordersVertical(GetShapeBounds(s));
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace vl
