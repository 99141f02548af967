#pragma once
// The path items of a page: added by the device, their forms computed before analysis, paths
// drawn twice removed, and paths that belong together merged.
#include <cstdint>
#include <memory>

#include "graphic/Graphic.Path.h"
#include "platform/PdfProgress.h"

namespace vl {

class TPdfPathList : public TCustomGraphicList {
 public:
  TPdfPathList();

  using TCustomGraphicList::Assign;
  void Assign(TPdfPathList& Source) { TCustomGraphicList::Assign(Source); }
  TPdfPath* GetPath(int32_t Index) const { return static_cast<TPdfPath*>(GetList(Index)); }

  TPdfPath* AddPath(const TPdfShapes& AShapes, const TPdfPathState& AState, int32_t AZOrder,
                    TMarkedContent* AMarkedContent, TPdfCustomGroupRegion* AGroupRegion,
                    TPdfObjectClipPath* ObjectClipPath, bool AIsClosed);
  // AShapesList holds at least one subpath.
  TPdfPath* AddPolyPath(const TPdfShapesList& AShapesList, const TPdfPathState& AState, int32_t AZOrder,
                        TMarkedContent* AMarkedContent, TPdfCustomGroupRegion* AGroupRegion,
                        TPdfObjectClipPath* ObjectClipPath);
  bool CalculateGeometricForms();
  bool ProcessList(TListProcesses ListProcesses);
  void DiscardDuplicatedPaths();
  // MergePath joins Path and is freed; the two differ in z-order.
  void MergePaths(TPdfPath* Path, TPdfPath* MergePath);

  std::shared_ptr<IPdfProgress> FProgress;

 private:
  TPdfPath* CreatePath(const TPdfPathState& AState, int32_t AZOrder, TMarkedContent* AMarkedContent,
                       TPdfCustomGroupRegion* AGroupRegion, TPdfObjectClipPath* ObjectClipPath, bool AIsClosed);
  // False when the scan is to stop.
  bool ReportDuplicateProgress(int32_t Index, int32_t& LastPercent);
  // Flags item i or the items after it that repeat it.
  void FlagDuplicatesOf(int32_t i, std::vector<bool>& discard);
};

}  // namespace vl
