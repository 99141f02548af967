#pragma once
// The crossings of a drawn piece with a clip outline, and whether the piece begins inside the clip.
#include "graphic/Graphic.ShapeIntersect.h"
#include "platform/PdfGraphic.h"

namespace vl {

// PosOne lies on Path, PosTwo on Clip. Without crossings Inside tells whether Path lies inside Clip.
// Empty lists leave Points empty and Inside unchanged.
void GetPathIntersections(const TPdfShapes& Path, const TPdfShapes& Clip, TPdfInterceptPoints& Points, bool& Inside);
// The same on measured lists; a cancelled Progress ends it without points and with Inside unchanged.
void GetPathIntersections(const TMeasuredShapes& Path, const TMeasuredShapes& Clip, TPdfInterceptPoints& Points,
                          bool& Inside, IPdfProgress* Progress = nullptr);

}  // namespace vl
