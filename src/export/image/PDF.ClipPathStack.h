#pragma once
// The clip of the bitmap device as a stack of levels, one per saved graphics state; a level is the
// intersection of its commands, each a set of polygons in page pixels with a fill rule.
#include <memory>
#include <vector>

#include "platform/PdfTypes.h"
#include "raster/RasterLib.h"
#include "raster/RasterLib_PolygonRuns.h"

namespace vl {

// Four or five points (the fifth closing within 0.001) whose edges alternate vertical and horizontal.
bool IsPolygonRect(const TArrayOfFloatPoint& APolygon);
// A inside B, B's left and top edges included and its right and bottom edges excluded.
bool IsRectInsideRect(const TFloatRect& A, const TFloatRect& B);

class TClippathCmdItem {
 public:
  std::unique_ptr<TClippathCmdItem> Clone() const { return std::make_unique<TClippathCmdItem>(*this); }
  // The polygons are shared, not copied.
  void Assign(const TClippathCmdItem& ASource) { *this = ASource; }
  bool IsEqual(const TClippathCmdItem& AOther) const;
  const TArrayOfArrayOfFloatPoint& GetClippath() const { return *FClippath; }
  // How the command's polygons cover a box of page pixels; crossed when they were not indexed.
  TBoxCover CoverOf(const TRunBox& ABox) const;
  // The polygons as they fill the box, without the points far from it.
  TArrayOfArrayOfFloatPoint ClippathAround(const TRunBox& ABox) const;

  TPdfClipMode FClipmode = TPdfClipMode::pcmNone;
  std::shared_ptr<const TArrayOfArrayOfFloatPoint> FClippath = std::make_shared<TArrayOfArrayOfFloatPoint>();
  bool FIsClipRect = false;
  TFloatRect FClipRect;
  TFloatRect FBounds;  // of the polygons; zeros without points
  // The polygons' edges in runs, shared like the polygons.
  std::shared_ptr<const std::vector<TPolygonRuns<TFloatPoint>>> FRuns;
};

class TClippathStackItem {
 public:
  void Clear();
  // Every command cloned.
  std::unique_ptr<TClippathStackItem> Clone() const;
  void Assign(const TClippathStackItem& ASource);
  // A command equal to the last one is not stored again.
  void AddClipPath(TArrayOfArrayOfFloatPoint APolygons, TPdfClipMode AClipMode);
  void Remove(int32_t AIndex);
  int32_t GetCount() const { return static_cast<int32_t>(FClipCmdList.size()); }
  const TClippathCmdItem& GetItem(int32_t AIndex) const { return *FClipCmdList[static_cast<size_t>(AIndex)]; }
  // The box that the bounds of all commands share, cached: outside it the clip covers nothing. Its
  // right or bottom lies before its left or top when two commands do not meet.
  TFloatRect GetBounds();
  // One command of one closed five-point polygon forming an axis-aligned rectangle.
  bool GetIsRect() const;

 private:
  std::vector<std::unique_ptr<TClippathCmdItem>> FClipCmdList;
  TFloatRect FBounds;
};

class TClippathStack {
 public:
  void Clear();
  void Push(std::unique_ptr<TClippathStackItem> AItem) { FList.push_back(std::move(AItem)); }
  // The top level; an empty stack gives a new level without commands.
  std::unique_ptr<TClippathStackItem> Pop();
  TClippathStackItem& Top() { return FList.empty() ? FEmptyClipPath : *FList.back(); }
  int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }

 private:
  std::vector<std::unique_ptr<TClippathStackItem>> FList;
  TClippathStackItem FEmptyClipPath;
};

}  // namespace vl
