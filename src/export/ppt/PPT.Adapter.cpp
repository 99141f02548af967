/*
 * Keeps the page's dimensions and rotation for the derived adapters, and reads a path's dash
 * pattern and segment joints to tell them how to draw it.
 */
#include "PPT.Adapter.h"

#include <cmath>

namespace vl::ppt {

namespace {

constexpr double kJointTolerance = 0.000001;

bool Joins(const TPdfPoint& AEnd, const TPdfPoint& AStart) {
  return std::fabs(AEnd.X - AStart.X) <= kJointTolerance && std::fabs(AEnd.Y - AStart.Y) <= kJointTolerance;
}

}  // namespace

void TCustomPowerPointAdapter::SetPageDimensions(const TPdfRect& APageDim, int32_t APageRotation) {
  FPageDim = APageDim;
  FPageRotation = APageRotation;
}

uint8_t TCustomPowerPointAdapter::GetLineDash(const TDash& ADash) {
  if (ADash.Pattern.empty()) return 0;
  // Patterns of 6 and 6 give class 6, 5 and 5 give class 1; a single element, even a long one,
  // falls through to 3.
  if (ADash.Pattern.size() == 2 && ADash.Pattern[0] == ADash.Pattern[1]) return ADash.Pattern[0] > 5 ? 6 : 1;
  return 3;
}

void TCustomPowerPointAdapter::GetPolylineShapes(TPdfPath& APath, TPdfShapesList& AList) {
  AList.clear();
  const TPdfShapes& shapes = APath.GetShapes();
  if (APath.FPathType != TPathType::ptStroke) {
    AList.push_back({shapes, APath.FClosed});
    return;
  }
  for (size_t i = 0; i < shapes.size(); ++i) {
    if (i == 0 || !Joins(shapes[i - 1].EndPoint, shapes[i].StartPoint)) AList.push_back({});
    AList.back().Shapes.push_back(shapes[i]);
  }
  // No run is empty, since each gets a segment as soon as it is opened, so back and front are
  // valid.
  for (TPdfShapesSubPath& run : AList)
    run.IsClosed = Joins(run.Shapes.back().EndPoint, run.Shapes.front().StartPoint);
}

}  // namespace vl::ppt
