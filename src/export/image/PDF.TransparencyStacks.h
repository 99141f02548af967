#pragma once
// The open transparency groups and soft masks of the bitmap device, and the soft masks it has
// rendered, by resource id.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/ExportTypes.h"
#include "raster/RasterLib.h"

namespace vl {

class TPdfCustomFunction;

struct TTransparencyGroupStackItem {
  std::unique_ptr<TBitmap32> FGroupBitmap = std::make_unique<TBitmap32>();
  TBitmap32* FBackDrop = nullptr;      // composited onto when the group ends, not owned
  TBitmap32* FParentBitmap = nullptr;  // the drawing target to restore, not owned
  TFloatPoint FParentGroupOffset;
  // One value per pixel of the group bitmap, row-major.
  std::vector<TFixed> FGroupAlpha;
  std::vector<TFixed> FGroupShape;
  bool FIsolated = false;
  bool FKnockout = false;
  TRect FGroupRect;  // in the backdrop, edges included
  bool FIsEmptyGroup = false;
};

class TTransparencyGroupStack {
 public:
  void Push(std::unique_ptr<TTransparencyGroupStackItem> AItem) { FList.push_back(std::move(AItem)); }
  std::unique_ptr<TTransparencyGroupStackItem> Pop();
  TTransparencyGroupStackItem* Top() const { return FList.empty() ? nullptr : FList.back().get(); }
  bool IsEmpty() const { return FList.empty(); }
  int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }
  void Clear() { FList.clear(); }

 private:
  std::vector<std::unique_ptr<TTransparencyGroupStackItem>> FList;
};

struct TSoftmaskStackItem {
  bool FIsAlpha = false;
  TPdfCustomFunction* FTransferFunction = nullptr;  // not owned
  TPostscriptColor FBackdropColor;
  std::unique_ptr<TBitmap32> FBackdrop = std::make_unique<TBitmap32>();
  // The group that renders the mask: open on the group stack, then owned here once it ended.
  TTransparencyGroupStackItem* FTransparencyGroup = nullptr;
  std::unique_ptr<TTransparencyGroupStackItem> FEndedGroup;
  TRect FSoftmaskRect;
};

class TSoftmaskStack {
 public:
  void Push(std::unique_ptr<TSoftmaskStackItem> AItem) { FList.push_back(std::move(AItem)); }
  std::unique_ptr<TSoftmaskStackItem> Pop();
  TSoftmaskStackItem* Top() const { return FList.empty() ? nullptr : FList.back().get(); }
  bool IsEmpty() const { return FList.empty(); }
  void Clear() { FList.clear(); }

 private:
  std::vector<std::unique_ptr<TSoftmaskStackItem>> FList;
};

struct TSoftmaskCacheItem {
  bool FIsAlpha = false;
  TRect FSoftmaskRect;  // edges included
  // One byte per pixel of the rectangle, row-major.
  std::vector<uint8_t> FSoftmask;
  uint8_t FOutside = 0;  // the value outside the rectangle
};

class TSoftmaskCache {
 public:
  // The item already stored under the id, unchanged, else a new one.
  TSoftmaskCacheItem* Add(int32_t AId, std::vector<uint8_t> AMask, const TRect& ARect, bool AIsAlpha,
                          uint8_t AOutside);
  TSoftmaskCacheItem* Lookup(int32_t AId) const;
  int32_t GetCount() const { return static_cast<int32_t>(FDictionary.size()); }
  void Clear() { FDictionary.clear(); }

 private:
  std::map<int32_t, std::unique_ptr<TSoftmaskCacheItem>> FDictionary;
};

}  // namespace vl
