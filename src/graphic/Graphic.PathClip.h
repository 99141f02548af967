#pragma once
// Clipping of a drawn path against the clip in force: one shape list per clipping operator,
// outermost first; what remains lies inside all of them.
#include "platform/ExportTypes.h"
#include "platform/PdfGraphic.h"

namespace vl {

// Result is replaced by the visible pieces, each IsClosed by its final shapes. HalfLineWidth is the
// tolerance for lines lying on a clip edge. Without sub-paths or clip lists Result copies ObjectPath.
void ClipPath(const TPdfShapesList& ObjectPath, const TPdfShapesListArray& ClipPaths, TPathType PathType,
              double HalfLineWidth, TPdfShapesList& Result);
void ClipPathRelease(const TPdfShapesList& ObjectPath, const TPdfShapesListArray& ClipPaths, TPathType PathType,
                     double HalfLineWidth, TPdfShapesList& Result);

}  // namespace vl
