#include "Graphic.PathClip.h"

#include <cmath>
#include <utility>

#include "Graphic.FillClip.h"
#include "Graphic.PathIntersect.h"
#include "Graphic.RectClip.h"
#include "Graphic.StrokeClip.h"

namespace vl {

namespace {

constexpr double kPcClosedTolerance = 1e-6;
constexpr double kPcOpenFillTolerance = 0.01;

bool PcIsClosed(const TPdfShapes& shapes) {
  return !shapes.empty() && IsSamePoint(shapes.front().StartPoint, shapes.back().EndPoint, kPcClosedTolerance);
}

bool PcIsSingleLine(const TPdfShapes& shapes) {
  return shapes.size() == 1 && shapes[0].LineType == TPdfLineType::ltLine;
}

bool PcIsFill(TPathType type) { return type == TPathType::ptFill || type == TPathType::ptFillStroke; }

// Moves the pieces with shapes on, each closed by its own shapes.
void PcCarryOn(TPdfShapesList& from, TPdfShapesList& to) {
  for (TPdfShapesSubPath& piece : from) {
    if (piece.Shapes.empty()) continue;
    const bool closed = PcIsClosed(piece.Shapes);
    to.push_back({std::move(piece.Shapes), closed});
  }
  from.clear();
}

// The visible parts of one input piece against one clip sub-path, appended to Current.
void PcClipPair(const TPdfShapes& piece, const TPdfShapes& clip, TPathType pathType, bool singleLine,
                double halfLineWidth, TPdfShapesList& current) {
  if (clip.empty() || AreSameShapes(piece, clip, 1.0)) {
    current.push_back({piece, false});
    return;
  }
  TPdfShapes rectShapes;
  if (ClipShapesRect(piece, clip, pathType, rectShapes)) {
    if (!rectShapes.empty()) current.push_back({std::move(rectShapes), false});
    return;
  }
  TPdfInterceptPoints points;
  bool inside = false;
  GetPathIntersections(piece, clip, points, inside);
  if (!points.empty()) {
    if (pathType == TPathType::ptStroke || singleLine)
      ClipPathStroke(piece, clip, points, inside, current);
    else
      ClipPathFill(piece, clip, points, inside, current);
    return;
  }
  if (inside) {
    current.push_back({piece, false});
    return;
  }
  if (singleLine) {
    TPdfShapes line = piece;
    if (CoincidentPath(line, clip, halfLineWidth)) current.push_back({std::move(line), false});
    return;
  }
  if (!PcIsFill(pathType)) return;
  // A filled area holding the whole clip region shows that region.
  bool clipInside = false;
  GetPathIntersections(clip, piece, points, clipInside);
  if (clipInside) current.push_back({clip, false});
}

void PcClipSubPath(const TPdfShapesSubPath& subPath, const TPdfShapesListArray& clipPaths, TPathType pathType,
                   double halfLineWidth, TPdfShapesList& result) {
  if (subPath.Shapes.empty()) return;
  const bool singleLine = PcIsSingleLine(subPath.Shapes);
  TPdfShapesList current(1);
  TPdfShapes& shapes = current.front().Shapes;
  shapes.reserve(subPath.Shapes.size() + 1);
  shapes.assign(subPath.Shapes.begin(), subPath.Shapes.end());
  if (PcIsFill(pathType) && !singleLine &&
      !IsSamePoint(shapes.front().StartPoint, shapes.back().EndPoint, kPcOpenFillTolerance))
    shapes.push_back({TPdfLineType::ltLine, shapes.back().EndPoint, {}, {}, shapes.front().StartPoint});
  TPdfShapesList input;
  for (const TPdfShapesList& clipList : clipPaths) {
    input.swap(current);
    current.clear();
    for (const TPdfShapesSubPath& clip : clipList)
      for (const TPdfShapesSubPath& piece : input)
        if (!piece.Shapes.empty())
          PcClipPair(piece.Shapes, clip.Shapes, pathType, singleLine, halfLineWidth, current);
  }
  PcCarryOn(current, result);
}

}  // namespace

void ClipPath(const TPdfShapesList& ObjectPath, const TPdfShapesListArray& ClipPaths, TPathType PathType,
              double HalfLineWidth, TPdfShapesList& Result) {
  ClipPathRelease(ObjectPath, ClipPaths, PathType, HalfLineWidth, Result);
}

void ClipPathRelease(const TPdfShapesList& ObjectPath, const TPdfShapesListArray& ClipPaths, TPathType PathType,
                     double HalfLineWidth, TPdfShapesList& Result) {
  if (ObjectPath.empty() || ClipPaths.empty()) {
    Result = ObjectPath;
    return;
  }
  TPdfShapesList result;
  for (const TPdfShapesSubPath& subPath : ObjectPath)
    PcClipSubPath(subPath, ClipPaths, PathType, HalfLineWidth, result);
  Result = std::move(result);
}

}  // namespace vl
