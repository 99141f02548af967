#pragma once
// The one page an export device is converting: its geometry, numbering, the analysis options the
// exporter chose, every item collected on it and its share of the structure tree.
#include <cstdint>
#include <memory>

#include "graphic/Graphic.Objects.h"
#include "graphic/Graphic.PageStructTree.h"
#include "platform/ExportTypes.h"
#include "platform/PdfGraphic.h"
#include "platform/PdfProgress.h"

namespace vl {

class TGraphicPage : public TObject {
 public:
  TGraphicPage();
  ~TGraphicPage() override;
  TGraphicPage(const TGraphicPage&) = delete;
  TGraphicPage& operator=(const TGraphicPage&) = delete;

  void SetProgress(std::shared_ptr<IPdfProgress> Value);
  // Empties the item lists and the structure tree; geometry, numbering and options stay.
  void ClearContent();
  void ResetOutputPageNo() { FOutputPageNmb = 0; }
  // Before a document page is rendered; a second pass over the same page keeps its output number.
  void NextPage(int32_t ADocumentPageNo, int32_t ADocPageCount, bool IsSingePageExport);
  // PageBox and RangeBox read as Left, Top, Right, Bottom; Rotate as the document states it.
  void InitPage(const TBounds& PageBox, const TBounds& RangeBox, bool IsMediaBox, int32_t Rotate, double AScaleX,
                double AScaleY);
  // The list preprocessing, then the layout analysis into the region list.
  void Analyze();
  // At most one image and nothing else.
  bool GetLooksScanned() const;

  int32_t GetDocPageNmb() const { return FDocPageNmb; }
  int32_t GetDocPageCount() const { return FDocPageCount; }
  int32_t GetOutputPageNmb() const { return FOutputPageNmb; }
  void SetOutputPageNmb(int32_t Value) { FOutputPageNmb = Value; }
  bool GetIsSinglePage() const { return FIsSinglePage; }
  TStructureAnalyze GetStructureAnalyze() const { return FStructureAnalyze; }
  void SetStructureAnalyze(TStructureAnalyze Value) { FStructureAnalyze = Value; }
  TGraphicPageStructTree* GetPageStructTree() const { return FPageStructTree.get(); }
  const TPdfRect& GetDimRect() const { return FPageRect; }
  bool GetUseRange() const { return FUseRange; }
  const TPdfRect& GetPageClipRect() const { return FPageClipRect; }
  const TPdfShapesList& GetPageClipRectShapes() const { return FPageClipRectShapes; }
  int32_t GetRotation() const { return FRotation; }
  TGraphicObjects* GetGraphicObjects() const { return FGraphicObjects.get(); }
  TPdfOutputFormat GetOutputFormat() const { return FOutputFormat; }
  void SetOutputFormat(TPdfOutputFormat Value) { FOutputFormat = Value; }
  TOutputTypes GetOutputTypes() const { return FOutputTypes; }
  void SetOutputTypes(TOutputTypes Value) { FOutputTypes = Value; }
  TItemSort GetOutputSort() const { return FOutputSort; }
  void SetOutputSort(TItemSort Value) { FOutputSort = Value; }
  TTextRegionMerge GetTextRegionMerge() const { return FTextRegionMerge; }
  void SetTextRegionMerge(TTextRegionMerge Value) { FTextRegionMerge = Value; }
  double GetScaleX() const { return FScaleX; }
  double GetScaleY() const { return FScaleY; }
  const std::shared_ptr<IPdfProgress>& GetProgress() const { return FProgress; }

  int32_t FDocPageNmb = -1;
  int32_t FDocPageCount = 0;
  int32_t FOutputPageNmb = 0;
  bool FIsSinglePage = false;
  TStructureAnalyze FStructureAnalyze = TStructureAnalyze::saAnalyzePP;
  std::unique_ptr<TGraphicPageStructTree> FPageStructTree;
  TPdfRect FPageRect;
  bool FUseRange = false;
  TPdfRect FPageClipRect;
  TPdfShapesList FPageClipRectShapes;
  int32_t FRotation = 0;
  std::unique_ptr<TGraphicObjects> FGraphicObjects;
  TPdfOutputFormat FOutputFormat = TPdfOutputFormat::ofWord;
  TOutputTypes FOutputTypes;
  TItemSort FOutputSort = TItemSort::isZOrder;
  TTextRegionMerge FTextRegionMerge = TTextRegionMerge::trmBlocksColumn;
  double FScaleX = 1.0;
  double FScaleY = 1.0;
  std::shared_ptr<IPdfProgress> FProgress;

 private:
  void CalcDimensionAndRange(const TPdfRect& APageBox, const TPdfRect& ARangeBox, int32_t ARotate, bool IsMediaBox);
};

}  // namespace vl
