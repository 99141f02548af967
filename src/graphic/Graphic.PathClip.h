#pragma once
// Clipping of a drawn path against the clip in force: one shape list per clipping operator,
// outermost first; what remains lies inside all of them.
#include <vector>

#include "graphic/Graphic.ShapeIntersect.h"
#include "platform/ExportTypes.h"
#include "platform/PdfGraphic.h"

namespace vl {

class IPdfProgress;

// The sub-paths of one clipping operator, measured.
using TMeasuredShapesList = std::vector<TMeasuredShapes>;
// The clip in force, one measured list per clipping operator, outermost first; the lists belong to the
// clip model, which measures each once.
using TMeasuredClip = std::vector<const TMeasuredShapesList*>;

TMeasuredShapesList MeasureShapesList(const TPdfShapesList& AList);

// Result is replaced by the visible pieces, each IsClosed by its final shapes. HalfLineWidth is the
// tolerance for lines lying on a clip edge. Without sub-paths or clip lists Result copies ObjectPath.
void ClipPath(const TPdfShapesList& ObjectPath, const TPdfShapesListArray& ClipPaths, TPathType PathType,
              double HalfLineWidth, TPdfShapesList& Result);
void ClipPathRelease(const TPdfShapesList& ObjectPath, const TPdfShapesListArray& ClipPaths, TPathType PathType,
                     double HalfLineWidth, TPdfShapesList& Result);
// The same against a measured clip. A cancelled Progress ends the clipping with an empty Result.
void ClipPath(const TPdfShapesList& ObjectPath, const TMeasuredClip& ClipPaths, TPathType PathType,
              double HalfLineWidth, TPdfShapesList& Result, IPdfProgress* Progress = nullptr);
void ClipPathRelease(const TPdfShapesList& ObjectPath, const TMeasuredClip& ClipPaths, TPathType PathType,
                     double HalfLineWidth, TPdfShapesList& Result, IPdfProgress* Progress = nullptr);

}  // namespace vl
