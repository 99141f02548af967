#pragma once
// Clipping settled by comparisons when the piece or the clip outline is an axis-parallel rectangle,
// and straight lines that lie on a clip edge.
#include "graphic/Graphic.ShapeIntersect.h"
#include "platform/ExportTypes.h"
#include "platform/PdfGraphic.h"

namespace vl {

// True when the shapes form an axis-parallel rectangle, zero-length lines ignored.
bool IsRectIgnoringPoints(const TPdfShapes& Shapes);
// True: the pair is settled and Shapes is the visible part of Path (maybe empty). False: the general
// clipping must run; Shapes is empty.
bool ClipShapesRect(const TPdfShapes& Path, const TPdfShapes& Clip, TPathType PathType, TPdfShapes& Shapes);
// The same with both lists measured: their boxes and forms are not found again for every pair.
bool ClipShapesRect(const TMeasuredShapes& Path, const TMeasuredShapes& Clip, TPathType PathType, TPdfShapes& Shapes);

// True when Path's first shape, taken as a straight line, lies on a straight edge of Clip (within
// HalfLineWidth above or below for a parallel edge); that shape is then the line cut to the edge.
bool CoincidentPath(TPdfShapes& Path, const TPdfShapes& Clip, double HalfLineWidth);
void ReduceLineXOrY(double& Lo, double& Hi, double Min, double Max);

}  // namespace vl
