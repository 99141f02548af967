/*
 * Turns the vector paths of one segment into row and column lines and decides whether they form a
 * usable grid. DoExecute merges nested fills, then collects lines from filled polylines, single
 * paths and image groups into FRowLines and FColLines, sorts them and passes them through merging
 * and normalising. Polylines take a detour through FMatrix: their boxes are painted into unit
 * cells and read back as runs, once by row and once by column. IsGridPath is the shared gate for
 * polylines and single paths and consults that matrix, so the matrix must be filled before single
 * paths are tested.
 */
#include "analysis/TableLineBuilderPath.h"

#include <algorithm>
#include <cmath>

#include "analysis/Graphic.Segment.h"
#include "graphic/Graphic.PathList.h"
#include "graphic/Graphic.Text.h"
#include "graphic/GroupRegions.h"

namespace vl {

namespace {

// Passes a polyline of straight edges with at most two slanted ones, so a box with two cut corners
// is accepted, while a third slant or a single curve rejects it.
bool TablePathPolylineEdgesOk(const TPdfShapes& Shapes) {
  int32_t slanted = 0;
  for (const TPdfShape& s : Shapes) {
    if (s.LineType != TPdfLineType::ltLine) return false;
    const TGeometricForm form = GetShapeLineGeometricForm(s, 0.01);
    if (form == TGeometricForm::gfHorzLine || form == TGeometricForm::gfVertLine) continue;
    if (form != TGeometricForm::gfSlantLine || ++slanted > 2) return false;
  }
  return true;
}

// The slack of 0.001 on each side keeps a corner that lies on the border inside despite rounding.
bool TablePathPointInRect(double x, double y, const TPdfRect& r) {
  return x - r.Left >= -0.001 && x - r.Right <= 0.001 && y - r.Top >= -0.001 && y - r.Bottom <= 0.001;
}

// Needs a size of at least 1, since no index is valid for size 0; TableMatrixBox rules out an
// empty matrix before calling it.
int32_t TableMatrixClamp(int32_t v, int32_t size) { return v < 0 ? 0 : (v > size - 1 ? size - 1 : v); }

}  // namespace

TPdfRect TablePathShapesRect(const TPdfShapes& Shapes) {
  if (Shapes.empty()) return TPdfRect{};
  // The box starts inside out, so the first point sets all four sides.
  TPdfRect r{2147483647.0, 2147483647.0, -2147483647.0, -2147483647.0};
  auto addPoint = [&r](const TPdfPoint& p) {
    r.Left = std::min(r.Left, p.X);
    r.Top = std::min(r.Top, p.Y);
    r.Right = std::max(r.Right, p.X);
    r.Bottom = std::max(r.Bottom, p.Y);
  };
  for (const TPdfShape& s : Shapes) {
    if (s.LineType == TPdfLineType::ltLine) {
      addPoint(s.StartPoint);
      addPoint(s.EndPoint);
    } else {
      TPdfBezierPoints points;
      BezierToPoints(s, points);
      for (const TPdfBezierPoint& p : points) addPoint(p.Point);
    }
  }
  return r;
}

TTableLineBuilderPath::~TTableLineBuilderPath() = default;

TCustomGraphicList* TTableLineBuilderPath::DoGetGraphics() { return FPathList; }

void TTableLineBuilderPath::DoSetGraphics(TCustomGraphicList* Value) { FPathList = static_cast<TPdfPathList*>(Value); }

bool TTableLineBuilderPath::DoExecute() {
  if (!FPathList || FPathList->GetCount() == 0 || FProgress->GetAborted()) return false;
  // IsGridPath collects tiny rectangles only while this list exists, so it must be made before the
  // build stage and kept until merging and normalising are done.
  FPointRectPaths = std::make_unique<TCustomGraphicList>();
  FStageAborted = false;
  BuildTableLines();
  MergeTableLines();
  NormalizeTablelines();
  FPointRectPaths.reset();
  // TableLinesOverPaths only notes an abort and the remaining build steps still run, so the
  // partial grid is turned down here.
  if (FStageAborted || FProgress->GetAborted()) return false;
  return IsUsefulGrid();
}

// The fill merges come first because they change the path list that the next steps read. Sorting
// must precede the adjustment, which takes the first and last entries as the outermost lines.
void TTableLineBuilderPath::BuildTableLines() {
  MergeNestedFillRects();
  MergeNestedFillRectsWithBorder();
  TableLinesOverPaths();
  TableLinesOverGroups();
  QuickSortTableLines(FRowLines);
  QuickSortTableLines(FColLines);
  AdjustPolylineTableLines(FRowLines);
  AdjustPolylineTableLines(FColLines);
}

// R and LineWidth are meaningful only when the result is true. LineWidth stays 0 unless the
// geometry is a rectangle that is not a pure fill.
bool TTableLineBuilderPath::IsGridPath(TPdfPath* Path, TVisualForm Kind, TPdfRect& R, double& LineWidth) {
  if (!Path || Path->FRegionAssigned) return false;
  const bool lineKind = Kind == TVisualForm::vfHorzLine || Kind == TVisualForm::vfVertLine;
  // A path in the background colour is refused, except when it is asked for as a line and lies
  // closely behind a text.
  if (FSegment && Path->SameColor(FSegment->FBackgroundColor) && !(lineKind && PathIsTextBackground(Path)))
    return false;
  const TVisualForm form = Path->GetVisualForm();
  if (Path->GetDiameter() <= 2) {
    // Paths up to 2 units across never become lines. The rectangles among them are noted on the
    // horizontal query alone, so AddPathLines, which asks for both directions, records each one
    // once.
    if (Kind == TVisualForm::vfHorzLine && form == TVisualForm::vfRect && FPointRectPaths) FPointRectPaths->Add(Path);
    return false;
  }
  switch (Kind) {
    case TVisualForm::vfHorzLine:
    case TVisualForm::vfVertLine:
      if (form != Kind && form != TVisualForm::vfRect) return false;
      break;
    case TVisualForm::vfRect: {
      if (Path->FPathType == TPathType::ptStroke || form != TVisualForm::vfRect) return false;
      const TPdfRect d = Path->GetDimRect();
      // A fill of 200 by 3 is refused as a rectangle here, yet it can still pass when asked for as
      // a line.
      if (d.Bottom - d.Top < 4 || d.Right - d.Left < 4) return false;
      break;
    }
    case TVisualForm::vfPolyLine:
      if (Path->FPathType == TPathType::ptStroke || form != TVisualForm::vfPolyLine ||
          !TablePathPolylineEdgesOk(Path->GetShapes()))
        return false;
      break;
    default:
      return false;
  }
  // The box of the shapes serves only the two tests below; the caller receives the path's own
  // dimension rectangle, assigned at the end.
  R = TablePathShapesRect(Path->GetShapes());
  LineWidth = 0;
  if (Path->GetGeometricForm() == TGeometricForm::gfRect) {
    // A rectangle wholly on painted cells is dropped, because the matrix pass has already made
    // lines for that area.
    if (FMatrixFilled && Kind != TVisualForm::vfPolyLine && IsInsidePolyLine(R)) return false;
    if (PathIsImageBackground(R)) return false;
    if (Path->FPathType != TPathType::ptFill) LineWidth = Path->FOutline.LineWidth;
  }
  R = Path->GetDimRect();
  return true;
}

// With a font size of 12 the margin is 2: the text may start 0 to 2 units right of the fill's left
// side and must lie more than 0 and less than 2 units inside its top and bottom. The right side is
// not tested, so a fill longer than its text still qualifies.
bool TTableLineBuilderPath::PathIsTextBackground(TPdfPath* Path) {
  if (Path->FPathType != TPathType::ptFill || !FSegment) return false;
  TCustomGraphic* next = FSegment->GetItemByZOrder(Path->GetZOrder() + 1);
  if (!next || next->FGraphicType != TGraphicType::gtText) return false;
  const double a = static_cast<TPdfText*>(next)->FFontSize / 6;
  const TPdfRect t = next->GetDimRect();
  const TPdfRect p = Path->GetDimRect();
  const double dl = t.Left - p.Left, dt = t.Top - p.Top, db = p.Bottom - t.Bottom;
  return dl >= 0 && dl <= a && dt > 0 && dt < a && db > 0 && db < a;
}

bool TTableLineBuilderPath::PathIsImageBackground(const TPdfRect& R) {
  if (!FSegment) return false;
  for (int32_t i = 0; i < FSegment->GetCount(); ++i) {
    TCustomGraphic* item = FSegment->GetList(i);
    // The scan ends at the first item that is not an image, so only images at the head of the
    // segment's list are compared.
    if (item->FGraphicType != TGraphicType::gtImage) return false;
    const TPdfRect d = item->GetDimRect();
    if (std::fabs(d.Left - R.Left) < 0.5 && std::fabs(d.Top - R.Top) < 0.5 && std::fabs(d.Right - R.Right) < 0.5 &&
        std::fabs(d.Bottom - R.Bottom) < 0.5)
      return true;
  }
  return false;
}

// Looks only at the path directly next in z-order, which must be a rectangle with all four corners
// inside this path's shapes. FillPolylineMatrix uses the answer to leave such a polyline out of
// the matrix.
bool TTableLineBuilderPath::HasEmbeddedPath(TPdfPath* Path) {
  const int32_t index = FPathList->GetIndexByZOrder(Path->GetZOrder() + 1);
  if (index < 0) return false;
  TPdfPath* next = FPathList->GetPath(index);
  if (next->GetGeometricForm() != TGeometricForm::gfRect) return false;
  const TPdfRect outer = TablePathShapesRect(Path->GetShapes());
  const TPdfRect r = next->GetDimRect();
  return TablePathPointInRect(r.Left, r.Top, outer) && TablePathPointInRect(r.Right, r.Top, outer) &&
         TablePathPointInRect(r.Left, r.Bottom, outer) && TablePathPointInRect(r.Right, r.Bottom, outer);
}

void TTableLineBuilderPath::InitMatrix() {
  FMatrix = TPathMatrix{};
  const TPdfRect r = FPathList->GetDimRect();
  // The 10 extra cells leave an empty margin behind the last path, so that runs end before the
  // matrix does. An extent of 600 by 800 gives 610 by 810, or 494,100 cells.
  const double w = std::nearbyint(r.Right + 10), h = std::nearbyint(r.Bottom + 10);
  // The negated test also catches NaN, and the product is taken in double so that it cannot
  // overflow. Returning here leaves the width at 0, which FillPolylineMatrix reads as no matrix.
  if (!(w > 0 && h > 0) || w * h > static_cast<double>(PathMatrixMaxCells)) return;
  FMatrix.Width = static_cast<int32_t>(w);
  FMatrix.Height = static_cast<int32_t>(h);
  FMatrix.Matrix.assign(static_cast<size_t>(FMatrix.Width),
                        std::vector<uint32_t>(static_cast<size_t>(FMatrix.Height), PathMatrixEmpty));
}

namespace {
bool TableMatrixBox(const TPathMatrix& M, const TPdfRect& R, TPathMatrixBox& Box) {
  if (M.Width <= 0 || M.Height <= 0) return false;
  // The value is limited while still a double, because casting one outside the int32_t range is
  // undefined.
  Box.X0 = TableMatrixClamp(static_cast<int32_t>(std::trunc(std::clamp(R.Left, -1.0, 2.0e9))), M.Width);
  Box.Y0 = TableMatrixClamp(static_cast<int32_t>(std::trunc(std::clamp(R.Top, -1.0, 2.0e9))), M.Height);
  Box.X1 = TableMatrixClamp(static_cast<int32_t>(std::trunc(std::clamp(R.Right + 1, -1.0, 2.0e9))), M.Width);
  Box.Y1 = TableMatrixClamp(static_cast<int32_t>(std::trunc(std::clamp(R.Bottom + 1, -1.0, 2.0e9))), M.Height);
  return true;
}
}  // namespace

void TTableLineBuilderPath::FillMatrix(const TPdfRect& R, uint32_t Value) {
  TPathMatrixBox b;
  if (!TableMatrixBox(FMatrix, R, b)) return;
  for (int32_t x = b.X0; x <= b.X1; ++x)
    for (int32_t y = b.Y0; y <= b.Y1; ++y) FMatrix.Matrix[static_cast<size_t>(x)][static_cast<size_t>(y)] = Value;
}

// One empty cell is enough for a no. Consumed cells still count as covered, and without a matrix
// the answer is false.
bool TTableLineBuilderPath::IsInsidePolyLine(const TPdfRect& R) const {
  TPathMatrixBox b;
  if (!TableMatrixBox(FMatrix, R, b)) return false;
  for (int32_t x = b.X0; x <= b.X1; ++x)
    for (int32_t y = b.Y0; y <= b.Y1; ++y)
      if (FMatrix.Matrix[static_cast<size_t>(x)][static_cast<size_t>(y)] == PathMatrixEmpty) return false;
  return true;
}

bool TTableLineBuilderPath::FillPolylineMatrix() {
  FMatrixFilled = false;
  // The matrix covers the page from its origin: it is made only when a polyline goes into it.
  std::vector<std::pair<TPdfRect, uint32_t>> entries;
  for (int32_t i = 0; i < FPathList->GetCount(); ++i) {
    TPdfPath* path = FPathList->GetPath(i);
    TPdfRect r;
    double lw = 0;
    if (!IsGridPath(path, TVisualForm::vfPolyLine, r, lw)) continue;
    // A box under 4 units both ways is dropped. One of 300 by 3 goes in as thin, one of 300 by 40
    // as an area, and only areas are checked for an embedded rectangle.
    const bool lowH = r.Bottom - r.Top < 4, lowW = r.Right - r.Left < 4;
    if (lowH && lowW) continue;
    if (lowH || lowW)
      entries.emplace_back(r, PathMatrixThin);
    else if (!HasEmbeddedPath(path))
      entries.emplace_back(r, PathMatrixArea);
  }
  if (entries.empty()) return false;
  InitMatrix();
  if (FMatrix.Width <= 0) return false;
  // Boxes are painted in path list order, so where two overlap the later one decides the cell
  // value.
  for (const auto& [r, value] : entries) FillMatrix(r, value);
  FMatrixFilled = true;
  return true;
}

// The caller must keep X and Y in bounds. Counter grows by one for each accepted cell, and HasArea
// is raised here but never cleared.
bool TTableLineBuilderPath::IsLinePos(int32_t X, int32_t Y, int32_t& Counter, bool& HasArea) const {
  const uint32_t v = FMatrix.Matrix[static_cast<size_t>(X)][static_cast<size_t>(Y)];
  if (v != PathMatrixThin && v != PathMatrixArea) return false;
  if (v == PathMatrixArea) HasArea = true;
  ++Counter;
  return true;
}

// Taken cells get values that IsLinePos refuses, so a scan cannot return them again.
void TTableLineBuilderPath::MarkConsumed(const TPathMatrixBox& Box) {
  for (int32_t x = Box.X0; x <= Box.X1; ++x)
    for (int32_t y = Box.Y0; y <= Box.Y1; ++y) {
      uint32_t& v = FMatrix.Matrix[static_cast<size_t>(x)][static_cast<size_t>(y)];
      v = v == PathMatrixThin ? PathMatrixThinConsumed : PathMatrixOtherConsumed;
    }
}

// Gives taken cells values that IsLinePos accepts again, so the next scan can use them.
void TTableLineBuilderPath::RestoreConsumed() {
  for (auto& column : FMatrix.Matrix)
    for (uint32_t& v : column) {
      if (v == PathMatrixThinConsumed) v = PathMatrixThin;
      else if (v == PathMatrixOtherConsumed) v = PathMatrixArea;
    }
}

// Finds the next horizontal run from StartX in Row onwards and returns its row, or -1 when none is
// left. The width comes from that row, the height only from the cells below the run's left end.
// Row and StartX move past the run, so repeated calls walk the whole matrix.
int32_t TTableLineBuilderPath::GetNextMatrixRow(int32_t& StartX, int32_t& Row, bool& HasArea, TPathMatrixBox& Box) {
  HasArea = false;
  int32_t counter = 0;
  const int32_t w = FMatrix.Width, h = FMatrix.Height;
  for (int32_t y = std::max(Row, 0); y < h; ++y) {
    for (int32_t x = y == Row ? std::max(StartX, 0) : 0; x < w; ++x) {
      if (!IsLinePos(x, y, counter, HasArea)) continue;
      Box = TPathMatrixBox{x, y, x, y};
      while (Box.X1 + 1 < w && IsLinePos(Box.X1 + 1, y, counter, HasArea)) ++Box.X1;
      // A run that stops before the right edge needs at least 5 cells; one of 4 is passed over and
      // the search resumes behind it.
      if (Box.X1 < w - 1 && counter < 5) {
        counter = 0;
        x = Box.X1;
        continue;
      }
      while (Box.Y1 + 1 < h && IsLinePos(Box.X0, Box.Y1 + 1, counter, HasArea)) ++Box.Y1;
      Row = y;
      StartX = Box.X1 + 1;
      MarkConsumed(Box);
      return y;
    }
  }
  return -1;
}

// The same walk with the axes exchanged: a run goes down a column, and its width is read along the
// run's top row.
int32_t TTableLineBuilderPath::GetNextMatrixCol(int32_t& StartY, int32_t& Col, bool& HasArea, TPathMatrixBox& Box) {
  HasArea = false;
  int32_t counter = 0;
  const int32_t w = FMatrix.Width, h = FMatrix.Height;
  for (int32_t x = std::max(Col, 0); x < w; ++x) {
    for (int32_t y = x == Col ? std::max(StartY, 0) : 0; y < h; ++y) {
      if (!IsLinePos(x, y, counter, HasArea)) continue;
      Box = TPathMatrixBox{x, y, x, y};
      while (Box.Y1 + 1 < h && IsLinePos(x, Box.Y1 + 1, counter, HasArea)) ++Box.Y1;
      if (Box.Y1 < h - 1 && counter < 5) {
        counter = 0;
        y = Box.Y1;
        continue;
      }
      while (Box.X1 + 1 < w && IsLinePos(Box.X1 + 1, Box.Y0, counter, HasArea)) ++Box.X1;
      Col = x;
      // The cell after the run has already failed IsLinePos or lies outside, so a run ending at 40
      // is resumed at 42.
      StartY = Box.Y1 + 2;
      MarkConsumed(Box);
      return x;
    }
  }
  return -1;
}

void TTableLineBuilderPath::BuildPolyLineRows() {
  if (!FMatrixFilled || FMatrix.Width <= 0) return;
  int32_t count = static_cast<int32_t>(FRowLines.size());
  int32_t startX = 0, row = 0;
  bool hasArea = false;
  TPathMatrixBox b;
  while (GetNextMatrixRow(startX, row, hasArea, b) != -1) {
    const float x0 = static_cast<float>(b.X0), x1 = static_cast<float>(b.X1);
    const float y0 = static_cast<float>(b.Y0), y1 = static_cast<float>(b.Y1);
    // An area from 100 to 140 gives lines without thickness at 100 and 140, while a bar from 100
    // to 102 gives one line of that thickness. The z-order -1 marks matrix lines for
    // AdjustPolylineTableLines.
    if (hasArea && b.Y1 - b.Y0 >= 4) {
      AddTableLine(BuildTableLine(TBorderSide::bsTop, TTableLineSource::tsFill, y0, y0, x0, x1, -1), FRowLines, count, -1);
      AddTableLine(BuildTableLine(TBorderSide::bsBottom, TTableLineSource::tsFill, y1, y1, x0, x1, -1), FRowLines, count, -1);
    } else {
      AddTableLine(BuildTableLine(TBorderSide::bsTop, TTableLineSource::tsStroke, y0, y1, x0, x1, -1), FRowLines, count, -1);
    }
  }
  FRowLines.resize(static_cast<size_t>(count));
  // The row scan took cells that also form columns, so they must be readable again before
  // BuildPolyLineCols runs.
  RestoreConsumed();
}

void TTableLineBuilderPath::BuildPolyLineCols() {
  if (!FMatrixFilled || FMatrix.Width <= 0) return;
  int32_t count = static_cast<int32_t>(FColLines.size());
  int32_t startY = 0, col = 0;
  bool hasArea = false;
  TPathMatrixBox b;
  while (GetNextMatrixCol(startY, col, hasArea, b) != -1) {
    const float x0 = static_cast<float>(b.X0), x1 = static_cast<float>(b.X1);
    const float y0 = static_cast<float>(b.Y0), y1 = static_cast<float>(b.Y1);
    // An area from 50 to 200 gives a left line at 50 and a right line at 200; narrower runs become
    // one line.
    if (hasArea && b.X1 - b.X0 >= 4) {
      AddTableLine(BuildTableLine(TBorderSide::bsLeft, TTableLineSource::tsFill, x0, x0, y0, y1, -1), FColLines, count, -1);
      AddTableLine(BuildTableLine(TBorderSide::bsRight, TTableLineSource::tsFill, x1, x1, y0, y1, -1), FColLines, count, -1);
    } else {
      AddTableLine(BuildTableLine(TBorderSide::bsLeft, TTableLineSource::tsStroke, x0, x1, y0, y1, -1), FColLines, count, -1);
    }
  }
  FColLines.resize(static_cast<size_t>(count));
  RestoreConsumed();
}

TTableLineSource TTableLineBuilderPath::GetSourceType(TPathType APathType) {
  switch (APathType) {
    case TPathType::ptStroke: return TTableLineSource::tsStroke;
    case TPathType::ptFill: return TTableLineSource::tsFill;
    case TPathType::ptFillStroke: return TTableLineSource::tsFillStroke;
  }
  return TTableLineSource::tsUnknown;
}

// Both directions are tried because a path of rectangular form passes either query and can supply
// rows as well as columns.
void TTableLineBuilderPath::AddPathLines(TPdfPath* Path, int32_t& RowCount, int32_t& ColCount) {
  const TTableLineSource source = GetSourceType(Path->FPathType);
  const int32_t z = Path->GetZOrder();
  const bool filled = Path->FPathType != TPathType::ptStroke;
  TPdfRect r;
  double lw = 0;
  auto f = [](double v) { return static_cast<float>(v); };
  if (IsGridPath(Path, TVisualForm::vfHorzLine, r, lw)) {
    if (Path->GetVisualForm() == TVisualForm::vfHorzLine || (filled && r.Bottom - r.Top < 4)) {
      AddTableLine(BuildTableLine(TBorderSide::bsTop, source, f(r.Top), f(r.Bottom), f(r.Left), f(r.Right), z),
                   FRowLines, RowCount, -1);
    } else {
      // With a line width of 1, a rectangle from 10 to 60 gives rows at 10 to 11 and 59 to 60. A
      // pure fill has width 0, so its two lines have no thickness.
      AddTableLine(BuildTableLine(TBorderSide::bsTop, source, f(r.Top), f(r.Top + lw), f(r.Left), f(r.Right), z),
                   FRowLines, RowCount, -1);
      AddTableLine(BuildTableLine(TBorderSide::bsBottom, source, f(r.Bottom - lw), f(r.Bottom), f(r.Left), f(r.Right), z),
                   FRowLines, RowCount, -1);
    }
  }
  if (IsGridPath(Path, TVisualForm::vfVertLine, r, lw)) {
    if (Path->GetVisualForm() == TVisualForm::vfVertLine || (filled && r.Right - r.Left < 4)) {
      AddTableLine(BuildTableLine(TBorderSide::bsLeft, source, f(r.Left), f(r.Right), f(r.Top), f(r.Bottom), z),
                   FColLines, ColCount, -1);
    } else {
      AddTableLine(BuildTableLine(TBorderSide::bsLeft, source, f(r.Left), f(r.Left + lw), f(r.Top), f(r.Bottom), z),
                   FColLines, ColCount, -1);
      AddTableLine(BuildTableLine(TBorderSide::bsRight, source, f(r.Right - lw), f(r.Right), f(r.Top), f(r.Bottom), z),
                   FColLines, ColCount, -1);
    }
  }
}

void TTableLineBuilderPath::TableLinesOverPaths() {
  if (!SetSectionProgressRange(10)) return;
  FMatrixFilled = FillPolylineMatrix();
  if (FMatrixFilled) {
    BuildPolyLineRows();
    BuildPolyLineCols();
  }
  // Counting starts behind the polyline lines, so the path lines are appended to them.
  int32_t rowCount = static_cast<int32_t>(FRowLines.size());
  int32_t colCount = static_cast<int32_t>(FColLines.size());
  const size_t n = static_cast<size_t>(FPathList->GetCount());
  for (size_t i = 0; i < n; ++i) {
    if (!ItemProgress(i, n)) {
      FStageAborted = true;
      break;
    }
    AddPathLines(FPathList->GetPath(static_cast<int32_t>(i)), rowCount, colCount);
  }
  FRowLines.resize(static_cast<size_t>(rowCount));
  FColLines.resize(static_cast<size_t>(colCount));
  // The cells are released, but FMatrixFilled stays as it is because AdjustPolylineTableLines
  // still reads it.
  FMatrix = TPathMatrix{};
}

void TTableLineBuilderPath::TableLinesOverGroups() {
  if (!FSegment) return;
  FSegment->SortGraphicType(TGraphicType::gtRegion);
  for (int32_t i = 0; i < FSegment->GetCount(); ++i) {
    TCustomGraphic* item = FSegment->GetList(i);
    // The sort above puts the regions first, so the first other item ends the search.
    if (item->FGraphicType != TGraphicType::gtRegion) break;
    auto* region = static_cast<TCustomGraphicRegion*>(item);
    if (region->FRegionType != TRegionType::rtGroup) continue;
    auto* group = static_cast<TPdfCustomGroupRegion*>(region);
    if (group->FGroupType != TPdfGroupType::grtSmallImages) continue;
    const TPdfRect r = group->GetDimRect();
    const int32_t z = group->GetZOrder();
    auto f = [](double v) { return static_cast<float>(v); };
    // A group of 100 by 1.5 becomes a row line and one of 1.5 by 100 a column line; the limits
    // exclude each other, so a group never gives both.
    if (r.Right - r.Left > 4 && r.Bottom - r.Top < 2)
      FRowLines.push_back(BuildTableLine(TBorderSide::bsTop, TTableLineSource::tsGroup, f(r.Top), f(r.Bottom),
                                         f(r.Left), f(r.Right), z));
    if (r.Bottom - r.Top > 4 && r.Right - r.Left < 2)
      FColLines.push_back(BuildTableLine(TBorderSide::bsLeft, TTableLineSource::tsGroup, f(r.Left), f(r.Right),
                                         f(r.Top), f(r.Bottom), z));
  }
}

// Aligns the outer matrix lines, whose positions are whole cells, with the nearest path or group
// line. With starts at 100.0 and 100.2 from the matrix and 100.4 from a path, the first two move
// to 100.4. Only MinPos changes.
void TTableLineBuilderPath::AdjustPolylineTableLines(TTableLines& Lines) {
  if (!FMatrixFilled || Lines.empty()) return;
  const size_t n = Lines.size();
  for (size_t i = 1; i < n; ++i) {
    if (Lines[i].ZOrder == -1) continue;
    if (Lines[i].MinPos - Lines[0].MinPos < 0.5f)
      for (size_t k = 0; k < i; ++k) Lines[k].MinPos = Lines[i].MinPos;
    break;
  }
  if (n < 2) return;
  // The same from the far end: a last matrix line at 301 moves to a path line at 300.7.
  for (size_t j = n - 1; j-- > 0;) {
    if (Lines[j].ZOrder == -1) continue;
    if (Lines[n - 1].MinPos - Lines[j].MinPos < 0.5f)
      for (size_t k = j + 1; k < n; ++k) Lines[k].MinPos = Lines[j].MinPos;
    break;
  }
}

// With one line or none in either direction there is nothing to judge and the grid is accepted.
// Otherwise a column line thicker than 30 rejects it, as do more than 30 column lines crossing one
// row gap.
bool TTableLineBuilderPath::IsUsefulGrid() const {
  if (FColLines.size() <= 1 || FRowLines.size() <= 1) return true;
  for (const TTableLine& c : FColLines)
    if (c.MaxPos - c.MinPos > 30) return false;
  for (size_t i = 0; i + 1 < FRowLines.size(); ++i) {
    const float gapStart = FRowLines[i].MaxPos, gapEnd = FRowLines[i + 1].MinPos;
    if (gapEnd - gapStart <= 0) continue;  // touching rows leave no gap to cross
    int32_t crossing = 0;
    for (const TTableLine& c : FColLines)
      if ((std::min(c.ValueTo, gapEnd) - std::max(c.ValueFrom, gapStart)) / (gapEnd - gapStart) > 0.9f) ++crossing;
    if (crossing > 30) return false;
  }
  return true;
}

}  // namespace vl
