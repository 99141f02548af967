/*
 * Cuts a path down to the part visible through every clipping operator in force. Each sub-path
 * goes through the clip lists in turn: the pieces left by one list are measured again and become
 * the input of the next, so the lists intersect. Within one list, the results of its sub-paths are
 * simply added together. A pair of piece and clip is first tried for a cheap answer, and only then
 * are crossings sought and handed to the stroke or fill cutter. Unmeasured clip lists are measured
 * once, before the cutting starts.
 */
#include "Graphic.PathClip.h"

#include <cmath>
#include <utility>

#include "Graphic.FillClip.h"
#include "Graphic.PathIntersect.h"
#include "Graphic.RectClip.h"
#include "Graphic.StrokeClip.h"
#include "platform/PdfProgress.h"

namespace vl {

namespace {

constexpr double kPcClosedTolerance = 1e-6;
// A fill is given a closing line only beyond this wider tolerance, while a finished piece is
// reported closed only within the narrower one.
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
    // Read before the move below, after which the piece no longer holds its shapes.
    const bool closed = PcIsClosed(piece.Shapes);
    to.push_back({std::move(piece.Shapes), closed});
  }
  from.clear();
}

// The visible parts of one input piece against one clip sub-path, appended to Current.
void PcClipPair(const TMeasuredShapes& measuredPiece, const TMeasuredShapes& measuredClip, TPathType pathType,
                bool singleLine, double halfLineWidth, IPdfProgress* progress, TPdfShapesList& current) {
  const TPdfShapes &piece = measuredPiece.Shapes, &clip = measuredClip.Shapes;
  if (clip.empty() || AreSameShapes(piece, clip, 1.0)) {
    // The false flag here and below is provisional; PcCarryOn works out the real one from the
    // final shapes.
    current.push_back({piece, false});
    return;
  }
  TPdfShapes rectShapes;
  // A true result settles the pair, so an empty rectShapes means that nothing of the piece is
  // visible.
  if (ClipShapesRect(measuredPiece, measuredClip, pathType, rectShapes)) {
    if (!rectShapes.empty()) current.push_back({std::move(rectShapes), false});
    return;
  }
  TPdfInterceptPoints points;
  // Starts false because GetPathIntersections leaves it untouched when it is cancelled.
  bool inside = false;
  GetPathIntersections(measuredPiece, measuredClip, points, inside, progress);
  if (!points.empty()) {
    // A lone line has no area to cut, so it goes through the stroke cutter even in a filled path.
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
  // The roles are swapped to ask whether the clip lies inside the piece: a filled square from 0 to
  // 100 around a clip from 20 to 40 gives the clip's own shapes.
  GetPathIntersections(measuredClip, measuredPiece, points, clipInside, progress);
  if (clipInside) current.push_back({clip, false});
}

bool PcAborted(IPdfProgress* progress) { return progress && progress->GetAborted(); }

// False when cancelled.
bool PcClipSubPath(const TPdfShapesSubPath& subPath, const TMeasuredClip& clipPaths, TPathType pathType,
                   double halfLineWidth, IPdfProgress* progress, TPdfShapesList& result) {
  if (subPath.Shapes.empty()) return true;
  const bool singleLine = PcIsSingleLine(subPath.Shapes);
  TPdfShapesList current(1);
  TPdfShapes& shapes = current.front().Shapes;
  shapes.reserve(subPath.Shapes.size() + 1);
  shapes.assign(subPath.Shapes.begin(), subPath.Shapes.end());
  // A fill reaches up to the line back to its start, so that line is added where the ends lie
  // apart. A pure stroke does not get it, since it would be drawn.
  if (PcIsFill(pathType) && !singleLine &&
      !IsSamePoint(shapes.front().StartPoint, shapes.back().EndPoint, kPcOpenFillTolerance))
    shapes.push_back({TPdfLineType::ltLine, shapes.back().EndPoint, {}, {}, shapes.front().StartPoint});
  TMeasuredShapesList input;
  for (const TMeasuredShapesList* clipList : clipPaths) {
    input.clear();
    for (TPdfShapesSubPath& piece : current)
      if (!piece.Shapes.empty()) input.emplace_back(std::move(piece.Shapes));
    // The pieces have moved to input, and current now collects what this list lets through; a list
    // without sub-paths lets nothing through.
    current.clear();
    for (const TMeasuredShapes& clip : *clipList)
      for (const TMeasuredShapes& piece : input) {
        if (PcAborted(progress)) return false;
        PcClipPair(piece, clip, pathType, singleLine, halfLineWidth, progress, current);
      }
  }
  PcCarryOn(current, result);
  return true;
}

}  // namespace

TMeasuredShapesList MeasureShapesList(const TPdfShapesList& AList) {
  TMeasuredShapesList measured;
  measured.reserve(AList.size());
  for (const TPdfShapesSubPath& subPath : AList) measured.emplace_back(subPath.Shapes);
  return measured;
}

void ClipPath(const TPdfShapesList& ObjectPath, const TPdfShapesListArray& ClipPaths, TPathType PathType,
              double HalfLineWidth, TPdfShapesList& Result) {
  ClipPathRelease(ObjectPath, ClipPaths, PathType, HalfLineWidth, Result);
}

void ClipPathRelease(const TPdfShapesList& ObjectPath, const TPdfShapesListArray& ClipPaths, TPathType PathType,
                     double HalfLineWidth, TPdfShapesList& Result) {
  std::vector<TMeasuredShapesList> lists;
  // clip holds pointers to the elements of lists, so the full capacity is reserved first; growing
  // the vector later would move the elements and leave the pointers dangling.
  lists.reserve(ClipPaths.size());
  TMeasuredClip clip;
  for (const TPdfShapesList& list : ClipPaths) clip.push_back(&lists.emplace_back(MeasureShapesList(list)));
  ClipPathRelease(ObjectPath, clip, PathType, HalfLineWidth, Result);
}

void ClipPath(const TPdfShapesList& ObjectPath, const TMeasuredClip& ClipPaths, TPathType PathType,
              double HalfLineWidth, TPdfShapesList& Result, IPdfProgress* Progress) {
  ClipPathRelease(ObjectPath, ClipPaths, PathType, HalfLineWidth, Result, Progress);
}

void ClipPathRelease(const TPdfShapesList& ObjectPath, const TMeasuredClip& ClipPaths, TPathType PathType,
                     double HalfLineWidth, TPdfShapesList& Result, IPdfProgress* Progress) {
  if (ObjectPath.empty() || ClipPaths.empty()) {
    Result = ObjectPath;
    return;
  }
  // Collected apart from Result, which may therefore be the same list as ObjectPath, and a
  // cancelled run hands out no partial pieces.
  TPdfShapesList result;
  for (const TPdfShapesSubPath& subPath : ObjectPath)
    if (!PcClipSubPath(subPath, ClipPaths, PathType, HalfLineWidth, Progress, result)) {
      Result.clear();
      return;
    }
  Result = std::move(result);
}

}  // namespace vl
