#pragma once
// What the Word device keeps per analysed region of a page: the region, the paragraph data that
// rebuilds its text, its text bounds and the number of objects it places as shapes; the order in
// which the regions are written; and the stacking order of the positioned objects, which decides
// which shapes lie behind the text.
#include <cstdint>
#include <memory>
#include <vector>

#include "Word.Paragraphs.h"

namespace vl {

class TCustomGraphic;
class TCustomGraphicList;
class TCustomGraphicRegion;
class TTableElement;
class TWordRegionData;

namespace worddev {

// One object the device writes as a positioned shape.
struct TWordGraphicItem {
  TCustomGraphic* GraphicItem = nullptr;  // not owned; null for a place left empty
  TTableElement* BelongsToTable = nullptr;
  // While the z-order is computed, non-zero marks an object behind the text; then the final rank.
  int32_t NewZOrder = 0;
  TWordRegionData* RegionData = nullptr;
  // Text painted before the object overlaps it, so that it must stay in front of the text.
  bool TextBelow = false;
};

using TWordGraphicItemArray = std::vector<TWordGraphicItem>;

}  // namespace worddev

class TWordRegionData {
 public:
  TWordRegionData(TPdfDocument* APdfDocument, bool ADehyphenate);
  ~TWordRegionData();
  TWordRegionData(const TWordRegionData&) = delete;
  TWordRegionData& operator=(const TWordRegionData&) = delete;

  void ComputeTextBounds();
  int32_t ComputeGraphicItemCount();
  int32_t CountGraphicItemsInRegion(TCustomGraphicRegion& ARegion, bool AInTable, int32_t ADepth = 0) const;
  void FillGraphicItemsToArray(int32_t& AStartIndex, worddev::TWordGraphicItemArray& AArray);
  // On a failure the text blocks that overlap the object go into FBlocksInConflict.
  bool CheckZorder(int32_t AStartIndex, int32_t AEndIndex, worddev::TWordGraphicItemArray& AArray);
  TWordParagraphProcessingData& GetParagraphData() { return *FParagraphProcessingData; }
  TWordParagraphList& GetParagraphList() { return FParagraphProcessingData->GetParagraphList(); }
  bool InTextBoxMode() const;

  TPdfRect FTextBounds;
  int32_t FCharCount = 0;
  bool FContainsText = false;
  TCustomGraphicRegion* FRegion = nullptr;  // not owned
  int32_t FGraphicItemCount = 0;
  int32_t FRegionIndex = 0;
  // The text blocks a failed z-order check found on both sides of an object: as text boxes of their own
  // they can stand between the page's shapes.
  std::vector<TCustomGraphic*> FBlocksInConflict;

 private:
  int32_t CountGraphicItemsInList(TCustomGraphicList& AList, bool AInTable, int32_t ADepth) const;
  int32_t CountTextBlock(TCustomGraphicRegion& ABlock, bool AInTable) const;
  void Append(worddev::TWordGraphicItemArray& AArray, int32_t& AStartIndex, TCustomGraphic* AItem,
              TTableElement* ATable, int32_t ANewZOrder = 0);
  void FillRegion(TCustomGraphicRegion& ARegion, TTableElement* ATable, worddev::TWordGraphicItemArray& AArray,
                  int32_t& AStartIndex, int32_t ADepth);
  void FillList(TCustomGraphicList& AList, TTableElement* ATable, worddev::TWordGraphicItemArray& AArray,
                int32_t& AStartIndex, int32_t ADepth);
  void FillTextBlock(TCustomGraphicRegion& ABlock, TTableElement* ATable, worddev::TWordGraphicItemArray& AArray,
                     int32_t& AStartIndex);

  std::unique_ptr<TWordParagraphProcessingData> FParagraphProcessingData;
};

using TWordRegionDataList = std::vector<std::unique_ptr<TWordRegionData>>;

// The paragraph model's text against one object: N follows the overlapping text's z-orders; false
// when text lies on both sides of the object.
bool CheckZOrder(TWordParagraphList& AList, TCustomGraphic& AGraphic, int32_t& ANewZOrder);
bool CheckZOrder(TWordTextLine& ALine, TCustomGraphic& AGraphic, int32_t& ANewZOrder);
// The text blocks whose texts in the paragraph model overlap ARect.
void CollectOverlappingBlocks(TWordParagraphList& AList, const TPdfRect& ARect, std::vector<TCustomGraphic*>& ABlocks);
// The text blocks of paragraphs that stand side by side, as the cells of a row, also within the columns
// of a section: the flow would set them one below the other and take the room of all their lines.
void CollectStackedBlocks(TWordParagraphList& AList, std::vector<TCustomGraphic*>& ABlocks);

// The writing order of the regions; the annotation region data, when given, comes after them all.
void SortRegionsByTopLeft(TWordRegionDataList& ARegions, TWordRegionData* AAnnotations);
void SortGraphicItemsArrayByRegionZOrder(worddev::TWordGraphicItemArray& AArray);
void SortGraphicItemsArrayByRegionNewZOrder(TWordRegionDataList& ARegions, TWordRegionData* AAnnotations,
                                            worddev::TWordGraphicItemArray& AArray);
void SortGraphicItemsArrayByZOrder(worddev::TWordGraphicItemArray& AArray);
// False when an object has text on both sides and the page must be written as text boxes.
bool ComputeZOrder(TWordRegionDataList& ARegions, worddev::TWordGraphicItemArray& AArray);

}  // namespace vl
