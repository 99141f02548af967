#pragma once
// The clip model of a page: clip paths (one closed sub-path, a rectangle, a clipping text or text
// outlines), commands (the clip paths of one clipping operator with its fill rule) and object clip
// paths (the commands in force for a page item, with the clip of the enclosing saved state as
// parent). Three page lists own them; the others only refer to their parts.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "graphic/Graphic.Elements.h"
#include "graphic/Graphic.PathClip.h"
#include "platform/PdfGraphic.h"
#include "raster/RasterLib.h"
#include "raster/RasterLib_PolygonRuns.h"

namespace vl {

enum class TPdfClipPathType : uint8_t { cptUnknown, cptPath, cptRect, cptText, cptTextOutline };

class TPdfClipPath {
 public:
  void SetClipPath(const TPdfShapes& ClipPath);
  // The rectangle is stored as given, its sides not put in order.
  void SetClipRect(const TPdfRect& ClipRect, TPathDirection PathDirection);
  // Takes ownership of the text list.
  void SetTextClipPath(std::unique_ptr<TCustomGraphicList> ClipText);
  void SetTextOutline(std::shared_ptr<const TArrayOfArrayOfFloatPoint> TextOutline);

  bool IsEqual(const TPdfShapes& AClipPath) const;
  bool IsEqual(const TPdfRect& AClipRect) const;
  bool IsRect(TPdfRect& ClipRect) const;
  TPdfRect GetDimRect() const;

  TPdfClipPathType GetClipPathType() const { return FClipPathType; }
  const TPdfShapes& GetClipPath() const { return FClipPath; }
  // The clip path flattened (ShapesToPoints).
  const TPdfPoints& GetClipPolygon() const { return FClipPolygon; }
  const TPolygonRuns<TPdfPoint>& GetClipPolygonRuns() const { return FClipPolygonRuns; }
  const TPdfRect& GetClipRect() const { return FClipRect; }
  TCustomGraphicList* GetClipText() const { return FClipText.get(); }
  const TArrayOfArrayOfFloatPoint* GetClipTextOutline() const { return FClipTextOutline.get(); }
  bool GetIsClosed() const { return FIsClosed; }
  bool GetHasClipPath() const { return FHasClipPath; }
  TPathDirection GetPathDirection() const { return FPathDirection; }

 private:
  TPdfClipPathType FClipPathType = TPdfClipPathType::cptUnknown;
  TPdfShapes FClipPath;
  // Of FClipPath, computed once: every item under the clip asks for them.
  TPdfRect FClipPathDimRect;
  TPdfPoints FClipPolygon;
  TPolygonRuns<TPdfPoint> FClipPolygonRuns;
  TPdfRect FClipRect;
  std::unique_ptr<TCustomGraphicList> FClipText;
  std::shared_ptr<const TArrayOfArrayOfFloatPoint> FClipTextOutline;  // shared with the caller
  bool FIsClosed = true;
  bool FHasClipPath = false;
  TPathDirection FPathDirection = TPathDirection::pdUnknown;
};

class TPdfClipPathCmd {
 public:
  void Clear();
  void AddClipPath(TPdfClipPath* ClipPath);
  // Same mode and the very same clip path objects in the same order.
  bool IsEqual(const TPdfClipPathCmd& APdfClipPathCmd) const;
  // Equal commands have equal hashes.
  size_t Hash() const;
  // Rectangles of one command are intersected.
  bool IsRect(TPdfRect& ClipRect) const;
  bool HasCurvedClipPath() const;
  TPdfRect GetDimRect() const;
  // One closed sub-path per clip path with an outline, holes joined to their outlines, measured; cached
  // until the command changes. ClippingShapes points at the cache. True when there is a sub-path.
  bool GetCmdClippingShapes(const TMeasuredShapesList*& ClippingShapes);
  const TPdfRectArray& GetHollowSpaceRects() const { return FHollowSpaceRects; }

  int32_t GetCount() const { return static_cast<int32_t>(FClipList.size()); }
  TPdfClipPath* GetItem(int32_t Index) const;  // raises std::out_of_range
  TPdfClipPath* GetList(int32_t Index) const { return FClipList[static_cast<size_t>(Index)]; }
  TGraphicClipMode GetClipMode() const { return FClipMode; }
  void SetClipMode(TGraphicClipMode Value) { FClipMode = Value; }

 private:
  void ProcessHollowSpaces(TPdfShapesList& AShapes);

  std::vector<TPdfClipPath*> FClipList;  // owned by the page's clip path list
  TGraphicClipMode FClipMode = TGraphicClipMode::gcmNone;
  bool FIsCmdClipCalculated = false;
  TMeasuredShapesList FCmdClippingShapes;
  TPdfRectArray FHollowSpaceRects;
};

class TPdfObjectClipPath {
 public:
  void Assign(const TPdfObjectClipPath& PdfObjectClipPath);
  void Clear();
  void AddClipPathCmd(TPdfClipPathCmd* ClipPathCmd);

  bool IsRect(TPdfRect& ClipRect) const;
  bool IsRect() const;
  bool HasCurvedClipPath() const;
  // Looks in the parents too.
  bool HasClippathCmd(const TPdfClipPathCmd& AClippathCmd) const;
  // Parents are not compared.
  bool IsEqual(const TPdfObjectClipPath& APdfObjectClipPath) const;
  // Cached on the first call: an object clip path is complete before anything asks.
  TPdfRect GetDimRect();
  // One shape list per command, the parents' commands first; cached until the object changes. The lists
  // are the commands' own. ClippingShapes points at the cache. True when there is a list.
  bool GetPathClippingShapes(const TMeasuredClip*& ClippingShapes);
  // Removes the sub-paths lying in a hole of the clip (widened by 2); needs the clipping shapes first.
  bool EliminateHollowSpacesFromPaths(TPdfShapesList& APaths) const;

  int32_t GetCount() const { return static_cast<int32_t>(FObjectClipPath.size()); }
  TPdfClipPathCmd* GetItem(int32_t Index) const;  // raises std::out_of_range
  TPdfClipPathCmd* GetList(int32_t Index) const { return FObjectClipPath[static_cast<size_t>(Index)]; }
  TPdfObjectClipPath* GetParent() const { return FParent; }
  void SetParent(TPdfObjectClipPath* Value) { FParent = Value; }
  // This object and its parents, outermost last; a cycle ends it.
  std::vector<const TPdfObjectClipPath*> ParentChain() const;

 private:
  bool IsRectGivenParent(const TPdfRect* parentRect, TPdfRect& ClipRect) const;
  TPdfRect DimRectGivenParent(const TPdfRect& parentRect);

  void InvalidatePathClip();

  std::vector<TPdfClipPathCmd*> FObjectClipPath;  // owned by the page's command list
  TPdfObjectClipPath* FParent = nullptr;
  TPdfRect FDimRect;
  bool FIsPathClipCalculated = false;
  TMeasuredClip FPathClippingShapes;
  TPdfRectArray FHollowSpaceRects;
};

class TPdfClipPathList {
 public:
  // The last clip path when it is an equal path (within 0.01), else a new one.
  TPdfClipPath* AddClipPath(const TPdfShapes& ClipPath);
  // The last clip path when it is an equal rectangle (its direction kept), else a new one.
  TPdfClipPath* AddClipRect(const TPdfRect& ClipRect, TPathDirection PathDirection);
  TPdfClipPath* AddTextClipPath(std::unique_ptr<TCustomGraphicList> ClipText);
  TPdfClipPath* AddTextOutline(std::shared_ptr<const TArrayOfArrayOfFloatPoint> TextOutline);
  void Clear() { FClipPathList.clear(); }
  int32_t GetCount() const { return static_cast<int32_t>(FClipPathList.size()); }
  TPdfClipPath* GetItem(int32_t Index) const { return FClipPathList.at(static_cast<size_t>(Index)).get(); }

 private:
  TPdfClipPath* Append();
  std::vector<std::unique_ptr<TPdfClipPath>> FClipPathList;
};

class TPdfClipPathCmdList {
 public:
  TPdfClipPathCmd* AddClipPathCmd();
  // The first stored command equal to ClippathCmd, else a new copy sharing its clip paths. A command
  // from the overload above is complete before this is called next.
  TPdfClipPathCmd* AddClipPathCmd(const TPdfClipPathCmd& ClippathCmd);
  void Clear();
  int32_t GetCount() const { return static_cast<int32_t>(FClipPathCmdList.size()); }
  TPdfClipPathCmd* GetItem(int32_t Index) const { return FClipPathCmdList.at(static_cast<size_t>(Index)).get(); }

 private:
  TPdfClipPathCmd* FindEqual(const TPdfClipPathCmd& ClippathCmd);

  std::vector<std::unique_ptr<TPdfClipPathCmd>> FClipPathCmdList;
  // The index of the first command with each hash, for the commands before FHashedCount.
  std::unordered_map<size_t, size_t> FFirstByHash;
  size_t FHashedCount = 0;
};

class TPdfObjectClipPathList {
 public:
  TPdfObjectClipPath* AddObjectClipPath();
  void Clear() { FObjectClipPathList.clear(); }
  int32_t GetCount() const { return static_cast<int32_t>(FObjectClipPathList.size()); }
  TPdfObjectClipPath* GetItem(int32_t Index) const {
    return FObjectClipPathList.at(static_cast<size_t>(Index)).get();
  }

 private:
  std::vector<std::unique_ptr<TPdfObjectClipPath>> FObjectClipPathList;
};

}  // namespace vl
