#pragma once
// A part of the page set in columns: the region's own items span the columns, and each column
// item holds the graphics of one column.
#include <memory>
#include <vector>

#include "PageColumn.h"
#include "graphic/Graphic.Elements.h"

namespace vl {

class TColumnItem {
 public:
  TColumnItem();
  void Assign(TColumnItem& ASource);
  std::unique_ptr<TColumnItem> Clone() const;
  double GetWidth() const { return FRight - FLeft; }
  // The lowest z-order, or the union of the rectangles, of the content's texts, paths, images or
  // annotations of that type, nested regions included; -1 or the zero rectangle for none.
  int32_t GetGraphicZOrder(TGraphicType AGraphicType) const;
  TPdfRect GetGraphicRect(TGraphicType AGraphicType) const;
  // The content's segment groups become plain regions; the content ends sorted by position.
  void ReplaceSegmentRegions();

  double FLeft = 0;
  double FRight = 0;
  std::unique_ptr<TCustomGraphicRegion> FContent;  // does not own its plain items
};

class TColumnItems {
 public:
  // Raises std::out_of_range outside the list.
  TColumnItem* GetColumn(int32_t Index) const;
  int32_t GetCount() const { return static_cast<int32_t>(FColList.size()); }
  void Clear() { FColList.clear(); }

  std::vector<std::unique_ptr<TColumnItem>> FColList;
};

class TPdfColumnRegion : public TCustomGraphicRegion {
 public:
  TPdfColumnRegion() { FRegionType = TRegionType::rtColumn; }

  TPdfRect GetDimRect() override;
  int32_t GetZOrder() override;
  int32_t GetMaxZOrder() override;
  std::unique_ptr<TCustomGraphic> Clone() override;
  using TCustomGraphicRegion::Assign;
  // Own items as a view and the column definitions; the column items are not copied.
  void Assign(TPdfColumnRegion& ASource);
  // A plain region of the own items followed by each column's items, last first; this region
  // keeps its column items with empty contents.
  std::unique_ptr<TCustomGraphicRegion> AsCustomRegion();
  // Its own sub-regions, then those of every column.
  void ReplaceSegmentRegions() override;

  TColumnItems FColumnItems;
  TPageColumns FColumnDefs;
};

// The text-line and text-block regions of the list, found through nested regions of other kinds.
std::vector<TCustomGraphic*> CollectTextRegions(TCustomGraphicList& AList);
// The union of those regions' rectangles; HasTextRect is false for a list without any.
TPdfRect GetMaxRectTextRec(TCustomGraphicList& AList);
bool HasTextRect(const TPdfRect& ARect);

// Sort an index range of column records in place: by Top and then Pos, or by Pos and then Top,
// values closer than 0.01 counting as equal.
void QuickSortColumnsTop(TPageColumns& AColumns, int32_t L, int32_t R);
void QuickSortColumnsPos(TPageColumns& AColumns, int32_t L, int32_t R);

}  // namespace vl
