#pragma once
// The layout analysis of one page: segments, page columns, one region builder per segment, then
// the set-aside duplicates and invisible items put back, the regions sorted and, for a page that is
// one transparency group, wrapped in that group.
#include <cstdint>
#include <memory>

#include "graphic/PageColumn.h"
#include "graphic/Graphic.Elements.h"
#include "platform/ExportTypes.h"
#include "platform/PdfProgress.h"

namespace vl {

class TGraphicPage;
class TPdfSegmentList;
class TPdfCustomSegment;
class TTransparencyGroupRegion;
class TPdfCustomGroupRegion;
class TPdfColumnRegion;

class TGraphicPageAnalyzer {
 public:
  TGraphicPageAnalyzer();
  ~TGraphicPageAnalyzer();
  TGraphicPageAnalyzer(const TGraphicPageAnalyzer&) = delete;
  TGraphicPageAnalyzer& operator=(const TGraphicPageAnalyzer&) = delete;

  void SetPage(TGraphicPage& Value);
  void CalcSegments();
  void CalcColumns();
  void CalcRegions();
  void FinalizeOutput();

  TGraphicPage* GetPage() const { return FPage; }
  TTransparencyGroupRegion* GetPageTransparencyGroup() const { return FPageTransparencyGroup; }
  TPdfSegmentList& GetSegments() const { return *FSegmentList; }
  const TPageColumns& GetTextColumns() const { return FPageColumns; }
  // For thumbnails: the page's regions, and those with the column regions dissolved, by z-order.
  // They view the regions of the page last analysed.
  const TCustomGraphicList& GetPreviewRegionList() const { return FPreviewRegionList; }
  const TCustomGraphicList& GetPreviewOutputList() const { return FPreviewOutputList; }

  // The page columns of the page itself that stand within the rectangle.
  TPageColumns GetDimRectColumns(const TPdfRect& ARect) const;
  TPageColumns GetZOrderColumns(int32_t AZOrderGroup) const;

 private:
  bool Aborted() const { return FProgress->GetAborted(); }
  void CreateSegments(bool Tagged);
  void ClassifySegments(bool Tagged);
  bool BuildRegions();
  void Editor_RemoveGroupsFromTables();
  bool RemoveGroupFromTableSegment(TPdfCustomGroupRegion& APlaceholder);
  void BuildColumnRegions();
  void GraphicsToColumnRegions(TCustomGraphicList& AList, int32_t AZOrderGroup);
  bool Editor_InsertDuplicates();
  bool Editor_InsertInvisibleObjects();
  // The region the plain builder makes of the items, taken out of the region list; none when
  // nothing new came out. With AKeepOnEmptyPage a page that had no region keeps the new one as its own.
  std::unique_ptr<TCustomGraphicRegion> RegionOverItems(TCustomGraphicList& AItems, bool AKeepOnEmptyPage);
  void InsertDuplicateRegionItems(TCustomGraphicRegion& ADuplicates, int32_t ARegionCount);
  void InsertSplittedByZOrder(TCustomGraphicRegion& AInvisibles);
  void SortRegions();
  void ExtractRegions();
  void SortRegionRec(TCustomGraphicRegion& ARegion);
  void SortList(TCustomGraphicList& AList);
  void AssignPageTransparencyGroup();
  void FillPreviewList(TCustomGraphicList& AList, bool ADissolveColumns);
  static void DissolveColumnRegionRec(TCustomGraphicList& AList, TPdfColumnRegion& AColumns);

  TGraphicPage* FPage = nullptr;  // not owned
  TTransparencyGroupRegion* FPageTransparencyGroup = nullptr;  // lives in the page's group list
  bool FIsTagAnalyze = false;
  std::shared_ptr<IPdfProgress> FProgress;
  std::unique_ptr<TPdfSegmentList> FSegmentList;
  TPageColumns FPageColumns;
  TCustomGraphicList FPreviewRegionList;
  TCustomGraphicList FPreviewOutputList;
};

}  // namespace vl
