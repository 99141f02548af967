#pragma once
// Holes of filled paths: sub-paths that the fill rule leaves unpainted inside another sub-path, found
// and joined to their enclosing sub-path by a pair of connecting lines, so that one outline describes
// the shape with its holes. Stop requests come from the progress channel passed in (may be null).
#include "graphic/Graphic.Path.h"
#include "platform/ExportTypes.h"
#include "platform/KV_Strings.h"
#include "platform/PdfGraphic.h"
#include "platform/PdfProgress.h"

namespace vl {

// One record per hole, in joining order; a stopped search yields none.
void GetHollowspacePaths(const TPdfShapesList& SubPaths, TPathFillRule FillRule, THollowspaceRecs& Recs,
                         IPdfProgress* Progress);
// Each joined hole leaves SubPaths; a hole that cannot be connected is dropped. AName labels the caller.
void ConnectHollowSpacePaths(TPdfShapesList& SubPaths, THollowspaceRecs Recs, const UnicodeString& AName,
                             IPdfProgress* Progress);
// Both steps; false for fewer than two sub-paths, no hole, or 20 holes or more.
bool AdjustHollowspaces(TPdfShapesList& SubPaths, TPathFillRule FillRule, const UnicodeString& AName,
                        IPdfProgress* Progress);
// Whether Inner's start lies inside Outer; a start on an axis-parallel edge of Outer needs every further
// start of Inner near a start of Outer.
bool InsideOuterPath(const TPdfShapes& Inner, const TPdfShapes& Outer);

}  // namespace vl
