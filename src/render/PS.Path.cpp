/*
 * Collects path segments as sub-paths of points and computes the box around them. A move is only
 * remembered; the first line or curve after it opens the sub-path, which takes the following
 * segments. Each sub-path keeps coordinates and curve flags in three parallel arrays, where a
 * curve is two flagged control points and an unflagged end point. Cleared sub-paths wait in a
 * small pool, so that later paths can reuse their arrays.
 */
#include "render/PS.Path.h"

#include <algorithm>

#include "platform/KV_Classes.h"
#include "platform/KV_SysUtils.h"
#include "platform/TransformUtils.h"
#include "platform/TranslateFmtStr.h"
#include "render/PS.GraphicState.h"

namespace vl {

namespace {

constexpr int32_t SubPathGrowth = 16;
constexpr size_t MaxSpareSubPaths = 8;

}  // namespace

TPSSubPath::TPSSubPath(double x1, double y1) {
  Reserve(1);
  Append(x1, y1, false);
}

// Only the point count and the flags are reset; the arrays keep their size, which is the gain of
// reusing a sub-path.
void TPSSubPath::Restart(double x1, double y1) {
  Fn = 0;
  FWasLineTo = false;
  FClosed = false;
  Reserve(1);
  Append(x1, y1, false);
}

// The arrays are as long as the capacity FSize, while only the first Fn points count. Growth goes
// in steps of 16: a need of 17 at capacity 16 gives 32.
void TPSSubPath::Reserve(int32_t ANeeded) {
  while (FSize < ANeeded) FSize += SubPathGrowth;
  FX.resize(static_cast<size_t>(FSize));
  FY.resize(static_cast<size_t>(FSize));
  FCurve.resize(static_cast<size_t>(FSize));
}

// Writes without a bounds check, so Reserve must have made room first.
void TPSSubPath::Append(double x, double y, bool ACurve) {
  FX[static_cast<size_t>(Fn)] = x;
  FY[static_cast<size_t>(Fn)] = y;
  FCurve[static_cast<size_t>(Fn)] = ACurve;
  ++Fn;
}

void TPSSubPath::InsertAt(int32_t APosition, double x, double y, bool ACurve) {
  const auto at = static_cast<size_t>(APosition);
  // Copied from the back because source and target overlap. APosition may run from 0 to Fn, and
  // room for one more point is needed.
  std::copy_backward(FX.begin() + at, FX.begin() + Fn, FX.begin() + Fn + 1);
  std::copy_backward(FY.begin() + at, FY.begin() + Fn, FY.begin() + Fn + 1);
  std::copy_backward(FCurve.begin() + at, FCurve.begin() + Fn, FCurve.begin() + Fn + 1);
  FX[at] = x;
  FY[at] = y;
  FCurve[at] = ACurve;
  ++Fn;
}

void TPSSubPath::LineTo(double X1, double Y1) {
  // Only a repeat of a previous line is dropped. From a start at (5,5) a first line to (5,5) is
  // stored, a second one is not.
  if (FWasLineTo && getLastX() == X1 && getLastY() == Y1) return;
  Reserve(Fn + 1);
  Append(X1, Y1, false);
  FWasLineTo = true;
}

void TPSSubPath::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  // Grows one step early, as the point count plus three reaches the capacity.
  if (Fn + 3 >= FSize) Reserve(FSize + 1);
  Append(x1, y1, true);
  Append(x2, y2, true);
  Append(x3, y3, false);
  FWasLineTo = false;
}

void TPSSubPath::LineInsertTo(double x1, double y1, int32_t APosition) {
  Reserve(Fn + 1);
  InsertAt(APosition, x1, y1, false);
}

void TPSSubPath::CurveInsertTo(double x1, double y1, double x2, double y2, double x3, double y3, int32_t APosition) {
  if (Fn + 3 >= FSize) Reserve(FSize + 1);
  // Inserted last point first at the same position, so that the points end up in drawing order.
  InsertAt(APosition, x3, y3, false);
  InsertAt(APosition, x2, y2, true);
  InsertAt(APosition, x1, y1, true);
}

void TPSSubPath::Rectangle(double AWidth, double AHeight) {
  const double x = FX[0];
  const double y = FY[0];
  // The start point serves as the corner, and other points are discarded. From (10,20), 30 by 40
  // adds (40,20), (40,60), (10,60) and (10,20).
  Fn = 1;
  Reserve(5);
  Append(x + AWidth, y, false);
  Append(x + AWidth, y + AHeight, false);
  Append(x, y + AHeight, false);
  Append(x, y, false);
  FClosed = true;
}

void TPSSubPath::Close() {
  // Compared exactly; a start point already reached is not stored twice.
  if (getLastX() != FX[0] || getLastY() != FY[0]) {
    Reserve(Fn + 1);
    Append(FX[0], FY[0], false);
    FWasLineTo = true;
  }
  FClosed = true;
}

std::unique_ptr<TPSPath> TPSPath::Copy() const {
  auto copy = std::make_unique<TPSPath>();
  copy->Assign(*this);
  return copy;
}

void TPSPath::Assign(const TPSPath& ASource) {
  // Without this test Clear would empty the source before it is copied.
  if (&ASource == this) return;
  Clear();
  FJustMoved = ASource.FJustMoved;
  FFirstX = ASource.FFirstX;
  FFirstY = ASource.FFirstY;
  for (const auto& subpath : ASource.FSubPathList) FSubPathList.push_back(subpath->Copy());
}

TPSSubPath* TPSPath::Subpath(int32_t Index) const {
  if (Index < 0 || Index >= getNumSubpaths())
    throw EListError(TranslateFormat(u"Listenindex überschreitet das Maximum (%d)", {Index}));
  return SubpathList(Index);
}

void TPSPath::MoveTo(double X, double Y) {
  // A move to the end of an open sub-path changes nothing, so drawing goes on in it. The empty
  // test must come first, as back() needs an element.
  if (FSubPathList.empty() || X != getLastX() || Y != getLastY() || FSubPathList.back()->IsClosed()) {
    FJustMoved = true;
    FFirstX = X;
    FFirstY = Y;
  }
}

void TPSPath::Clear() {
  // The pool holds at most eight; the remaining sub-paths are freed below.
  while (!FSubPathList.empty() && FSpareSubPaths.size() < MaxSpareSubPaths) {
    FSpareSubPaths.push_back(std::move(FSubPathList.back()));
    FSubPathList.pop_back();
  }
  FSubPathList.clear();
}

void TPSPath::StartSubpath(double X, double Y) {
  if (FSpareSubPaths.empty()) {
    FSubPathList.push_back(std::make_unique<TPSSubPath>(X, Y));
    return;
  }
  FSubPathList.push_back(std::move(FSpareSubPaths.back()));
  FSpareSubPaths.pop_back();
  FSubPathList.back()->Restart(X, Y);
}

TPSSubPath* TPSPath::SegmentTarget() {
  if (FJustMoved) {
    StartSubpath(FFirstX, FFirstY);
    FJustMoved = false;
  }
  // Null when nothing was moved to or drawn yet; LineTo and CurveTo then ignore the segment.
  return FSubPathList.empty() ? nullptr : FSubPathList.back().get();
}

void TPSPath::LineTo(double X, double Y) {
  if (TPSSubPath* target = SegmentTarget()) target->LineTo(X, Y);
}

void TPSPath::CurveTo(double X1, double Y1, double X2, double Y2, double X3, double Y3) {
  if (TPSSubPath* target = SegmentTarget()) target->CurveTo(X1, Y1, X2, Y2, X3, Y3);
}

void TPSPath::Rect(double X, double Y, double Width, double Height) {
  StartSubpath(X, Y);
  FSubPathList.back()->Rectangle(Width, Height);
  // A rectangle brings its own start, so a pending move is dropped.
  FJustMoved = false;
}

void TPSPath::Close() {
  if (FJustMoved || FSubPathList.empty()) return;
  FSubPathList.back()->Close();
}

TPdfRect TPSPath::GetPathBoundingRect(const TPSGraphicState& GraphicState) const {
  if (FSubPathList.empty() || FSubPathList.front()->GetNumPoints() == 0) return {};
  // Starts from a real point, since a zero box would draw the origin in. Control points count too,
  // so the box may be larger than the curve itself.
  TPdfRect box{FSubPathList.front()->getX(0), FSubPathList.front()->getY(0), FSubPathList.front()->getX(0),
               FSubPathList.front()->getY(0)};
  for (const auto& subpath : FSubPathList)
    for (int32_t i = 0; i < subpath->GetNumPoints(); ++i) {
      box.Left = std::min(box.Left, subpath->getX(i));
      box.Right = std::max(box.Right, subpath->getX(i));
      box.Top = std::min(box.Top, subpath->getY(i));
      box.Bottom = std::max(box.Bottom, subpath->getY(i));
    }
  // All four corners: under a rotated CTM the diagonal alone gives a wrong box.
  return TransformPdfRect(box, GraphicState.GetCTM());
}

}  // namespace vl
