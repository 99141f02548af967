#pragma once
// The interpreter's current path in the content's user space: subpaths of points, the control
// points of curves flagged.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/KV_GraphicTypes.h"

namespace vl {

class TPSGraphicState;

class TPSSubPath {
 public:
  TPSSubPath(double x1, double y1);
  // Empties the subpath to its start point, keeping its storage.
  void Restart(double x1, double y1);
  std::unique_ptr<TPSSubPath> Copy() const { return std::make_unique<TPSSubPath>(*this); }

  int32_t GetNumPoints() const { return Fn; }
  int32_t GetCapacity() const { return FSize; }
  bool IsClosed() const { return FClosed; }
  double getX(int32_t i) const { return FX[static_cast<size_t>(i)]; }
  double getY(int32_t i) const { return FY[static_cast<size_t>(i)]; }
  // True for the two control points of a curve.
  bool getCurve(int32_t i) const { return FCurve[static_cast<size_t>(i)] != 0; }
  double getLastX() const { return FX[static_cast<size_t>(Fn - 1)]; }
  double getLastY() const { return FY[static_cast<size_t>(Fn - 1)]; }

  // A line to the point the last line ended at adds nothing.
  void LineTo(double X1, double Y1);
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  void LineInsertTo(double x1, double y1, int32_t APosition);
  void CurveInsertTo(double x1, double y1, double x2, double y2, double x3, double y3, int32_t APosition);
  // Makes this fresh subpath the closed rectangle from its start point.
  void Rectangle(double AWidth, double AHeight);
  // Adds a line back to the first point when the last differs from it.
  void Close();

 private:
  void Reserve(int32_t ANeeded);
  void Append(double x, double y, bool ACurve);
  void InsertAt(int32_t APosition, double x, double y, bool ACurve);

  std::vector<double> FX;
  std::vector<double> FY;
  std::vector<uint8_t> FCurve;
  int32_t Fn = 0;
  int32_t FSize = 0;
  bool FWasLineTo = false;
  bool FClosed = false;
};

class TPSPath {
 public:
  TPSPath() = default;
  TPSPath(const TPSPath&) = delete;
  TPSPath& operator=(const TPSPath&) = delete;

  std::unique_ptr<TPSPath> Copy() const;
  // Drops the subpaths, keeping a few for the next ones; a pending move stays.
  void Clear();
  void Assign(const TPSPath& ASource);

  bool isCurPt() const { return !FSubPathList.empty() || FJustMoved; }
  bool isPath() const { return !FSubPathList.empty(); }
  int32_t getNumSubpaths() const { return static_cast<int32_t>(FSubPathList.size()); }
  // Raises for an index outside the list.
  TPSSubPath* Subpath(int32_t Index) const;
  TPSSubPath* SubpathList(int32_t Index) const { return FSubPathList[static_cast<size_t>(Index)].get(); }
  double getLastX() const { return FSubPathList.back()->getLastX(); }
  double getLastY() const { return FSubPathList.back()->getLastY(); }

  // Only records the start point: a lone move leaves no subpath.
  void MoveTo(double X, double Y);
  void LineTo(double X, double Y);
  void CurveTo(double X1, double Y1, double X2, double Y2, double X3, double Y3);
  void Rect(double X, double Y, double Width, double Height);
  void Close();
  // The device box of every point (control points included) mapped through the state's CTM.
  TPdfRect GetPathBoundingRect(const TPSGraphicState& GraphicState) const;

 private:
  // The subpath a segment goes to: a new one at a pending move, else the last; nothing without.
  TPSSubPath* SegmentTarget();
  // A new subpath at the point, from the spare ones when there are.
  void StartSubpath(double X, double Y);

  bool FJustMoved = false;
  double FFirstX = 0;
  double FFirstY = 0;
  std::vector<std::unique_ptr<TPSSubPath>> FSubPathList;
  // Shadings fill millions of one-subpath pieces: their subpaths are reused, not allocated again.
  std::vector<std::unique_ptr<TPSSubPath>> FSpareSubPaths;
};

}  // namespace vl
