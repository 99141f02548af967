#pragma once
// The crossings of a drawn piece with a clip outline, and whether the piece begins inside the clip.
#include "platform/PdfGraphic.h"

namespace vl {

// PosOne lies on Path, PosTwo on Clip. Without crossings Inside tells whether Path lies inside Clip.
// Empty lists leave Points empty and Inside unchanged.
void GetPathIntersections(const TPdfShapes& Path, const TPdfShapes& Clip, TPdfInterceptPoints& Points, bool& Inside);

}  // namespace vl
