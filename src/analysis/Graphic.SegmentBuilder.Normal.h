#pragma once
// The segment builder of untagged pages and the edge arrays its cuts work on: each collected item
// contributes a min and a max record to an x and a y array ordered by position, so that a run of
// an array is a band of the page and a gap between the open edges is white space.
#include <cstdint>
#include <set>
#include <vector>

#include "analysis/Graphic.SegmentBuilder.h"
#include "graphic/Graphic.Path.h"
#include "platform/ArrayTypes.h"
#include "platform/ExportTypes.h"

namespace vl {

// An inclusive index range into one of the edge arrays.
struct XYRange {
  int32_t First = 2147483647;
  int32_t Last = -2147483647;
  XYRange() = default;
  XYRange(int32_t AFirst, int32_t ALast) : First(AFirst), Last(ALast) {}
};

struct XYRect {
  XYRange X;
  XYRange Y;
  XYRect() = default;
  XYRect(const XYRange& AX, const XYRange& AY) : X(AX), Y(AY) {}
};

struct Section {
  TSegmentExtractionType ExtractionType = TSegmentExtractionType::setNone;
  TPdfRect Rect;
  XYRange Range;
  TColor BackgroundColor = clNone;
  int32_t MinZOrder = -1;
  Section() = default;
  Section(const TPdfRect& ARect, const XYRange& ARange) : Rect(ARect), Range(ARange) {}
};

// First < Last, both inside the array.
bool IsValidRange(const XYRange& ARange, const TXYArray& AArray);

class TNormalSegmentBuilder : public TCustomSegmentBuilder {
 public:
  TNormalSegmentBuilder();

  bool PageToSegment();
  bool BuildPageSegment();
  TPdfRect GetGraphicRect(TCustomGraphic* Graphic);
  bool FillObjectArrays();
  bool ObjectsToArrays();
  static void SortMinArray(TXYArray& AArray);
  static void SortMaxArray(TXYArray& AArray);
  void InsertMaxToMinArray(TXYArray& AMinArray, TXYArray& AMaxArray, TXYArray& AResult);
  void FillIndexArrays();
  TPdfPoint CalculateOffset() const;
  static double GetArrayOffset(const TXYArray& AArray);
  TCustomGraphic* GetRecordGraphic(int32_t ZOrder);
  // The record index of the item with the z-order in one of the four arrays below, or -1.
  int32_t GetArrayIndex(const TIntegerDynArray& AIndexArray, int32_t ZOrder) const;
  // The same for the item of a record, through the record's slot.
  int32_t GetRecordArrayIndex(const TIntegerDynArray& AIndexArray, const TXYRecord& ARecord) const {
    return ARecord.Slot < 0 ? -1 : AIndexArray[static_cast<size_t>(ARecord.Slot)];
  }
  static int32_t GetFirstUnassigned(const XYRange& ARange, const TXYArray& AArray);
  static int32_t GetLastUnassigned(const XYRange& ARange, const TXYArray& AArray);
  TPdfRect GetRectDimension(const XYRect& R);
  bool GraphicInRect(int32_t ZOrder, const TPdfRect& R);
  // The two halves of GraphicInRect: the item's x extent, false without an x record, and its
  // y extent, true without a y record.
  bool InRectHorz(int32_t ZOrder, const TPdfRect& R) const;
  bool InRectVert(int32_t ZOrder, const TPdfRect& R) const;
  // GraphicInRect for the item of a record, found through the record's slot.
  bool RecordInRect(const TXYRecord& ARecord, const TPdfRect& R) const;
  void SetGraphicAssigned(int32_t YIndex);
  // The slot of the z-order, given one when it has none; the z-order must lie in FSlotOfZOrder.
  int32_t SlotOfZOrder(int32_t ZOrder);
  // Takes the extent of the slot's item from its min records again.
  void UpdateSlotExtent(size_t ASlot);

  // Segment creation and group segments.
  TPdfUntaggedSegment* CreateSegment(const Section& S);
  void CreateGroupForSegment(TPdfUntaggedSegment* Segment, TPdfGroupType AKind, const XYRect& R);
  void RangeToArray(TXYArray& AArray, TIntegerDynArray& AMinIndex, TIntegerDynArray& AMaxIndex, int32_t ZOrder,
                    const XYRange& ARange);
  TSegmentExtractionType VerifySegmentExtractionType(TPdfUntaggedSegment* Segment);
  bool RemoveGroupFromSegment(TCustomGraphic* Placeholder);
  void VectorGroupGraphicsToSegment(TPdfUntaggedSegment* Segment);
  void SplitAtGroups(TPdfUntaggedSegment* Segment);

  // Grouping of small images and paths, and the recursive cut.
  void GroupImagesAndPaths();
  void SegmentatePage();

  TXYArray FObjXArray;
  TXYArray FObjYArray;
  // The min records of FObjYArray that may hold a background rectangle (images and regions), so that
  // the test for each rectangle looks at them alone, not at every record above it.
  std::set<int32_t> FYHolders;
  // The slot of each z-order in the four arrays after it, -1 for none: z-orders spread much
  // wider than the items, so only this array spans them.
  TIntegerDynArray FSlotOfZOrder;
  TIntegerDynArray FarrMinX;
  TIntegerDynArray FarrMinY;
  TIntegerDynArray FarrMaxX;
  TIntegerDynArray FarrMaxY;
  // Per slot the positions of the min records, read by the cut for every record it looks at.
  struct TSlotExtent {
    bool HasX = false, HasY = false;
    double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
  };
  std::vector<TSlotExtent> FSlotExtents;
  // Whether an item of the extent lies in R across and down: the tests of InRectHorz and InRectVert.
  bool ExtentInRectHorz(const TSlotExtent& e, const TPdfRect& R) const;
  bool ExtentInRectVert(const TSlotExtent& e, const TPdfRect& R) const;
  TPdfPoint FOffset;
  int32_t FWhiteSpaceX = 0;
  int32_t FWhiteSpaceY = 0;
  double FToleranceSmall = 2.0;
  double FToleranceExt = 4.0;

 protected:
  void DoInitialize() override;
  void DoExecute() override;
  void DoMerge() override;

  // Segment creation, the recursive cut and its section criteria.
 public:
  void ExtractPageDimRectSegments();
  void ExtractPageObjectRectSegments();
  // Cuts the piece and every piece cut from it, depth first with an explicit stack.
  void ByWhiteSpaceRec(const XYRect& R);
  int32_t GetWhiteSpaceIndex(bool AxisX, Section& S);
  void SegmentateUnassignedGraphics();

  bool CanSeparateSection(Section& S, const XYRect& P);
  bool GraphicOverlapSection(TCustomGraphic* Graphic, Section& S);
  static bool ShapesOverlapRect(const TPdfShapesList& Shapes, const TPdfRect& R);
  bool AddOverlapAtTop(Section& S, const XYRange& YR);
  bool AddOverlapAtBottom(Section& S, const XYRange& YR);
  bool AddOverlapAtLeftRight(Section& S, const XYRange& YR);

  void ByChartImage(const XYRect& P);
  void CalcChartSection(const XYRect& P, int32_t& I, Section& S, const TPdfRectArray& L);
  bool IsValidChartSection(const Section& S, const XYRect& P);

  void ByBackgroundColor(const XYRect& P);
  void CalcBGSection(const XYRect& P, int32_t& I, Section& S, const TPdfRectArray& L);
  bool BGGraphicIsInside(int32_t I, const XYRange& YR);
  bool BGLeftTopOverlap(const Section& S, const XYRect& P);
  bool IsValidBGSection(Section& S, const XYRect& P);

  void ByBorder(const XYRect& P);
  // Whether a box as high as R stands beside it across no more than a thin gap: R is then a cell of a
  // row of shaded or framed cells, a table, and no frame of its own.
  bool HasBoxBeside(const TPdfRect& R, const XYRect& P);
  bool GetBorderTop(Section& S);
  bool GetBorderBottom(Section& S, const XYRange& YR);
  void RoundedBorderSection(TPdfPath* APath, const Section& S);

  void ByWhitePathFill(const XYRect& P);

 private:
  // Removes the items at the places from FBuilderGraphics in one pass, keeping the order of the rest.
  void RemoveBuilderGraphics(const std::vector<int32_t>& Indices);
  // One split of SplitAtGroups; the segment that took the rest, or null.
  TPdfUntaggedSegment* SplitAtGroupsOnce(TPdfUntaggedSegment* Segment);
  void DissolveLonePlaceholders(TPdfUntaggedSegment& Segment, int32_t Kept);
  void CutPiece(const XYRect& R, std::vector<XYRect>& Pending);
  // The rectangle of an item from the edge arrays; false when it has no x record.
  bool ArrayRect(int32_t ZOrder, TPdfRect& R) const;
  TPdfPath* RecordPath(const TXYRecord& Rec);
  TPdfPath* RecordAsBGPath(int32_t I, const TPdfRect& Q, const XYRect& P, const TPdfRectArray& L);
  int32_t ExtendSectionHorz(Section& C, const TPdfRect& Q, int32_t& I, const XYRect& P, const TPdfRectArray& L);
  bool ExtendSectionVert(Section& C, const TPdfRect& Q, int32_t& I, const XYRect& P, const TPdfRectArray& L);
  bool BGSectionOverlapped(Section& S, const XYRect& P);
  void ApplyBorderBackground(TPdfUntaggedSegment* Segment);
};

// Inline: the cut asks these once per edge record.
inline int32_t TNormalSegmentBuilder::GetArrayIndex(const TIntegerDynArray& AIndexArray, int32_t ZOrder) const {
  if (ZOrder < 0 || static_cast<size_t>(ZOrder) >= FSlotOfZOrder.size()) return -1;
  const int32_t slot = FSlotOfZOrder[static_cast<size_t>(ZOrder)];
  return slot < 0 ? -1 : AIndexArray[static_cast<size_t>(slot)];
}

inline bool TNormalSegmentBuilder::InRectHorz(int32_t ZOrder, const TPdfRect& R) const {
  if (ZOrder < 0 || static_cast<size_t>(ZOrder) >= FSlotOfZOrder.size()) return false;
  const int32_t slot = FSlotOfZOrder[static_cast<size_t>(ZOrder)];
  if (slot < 0) return false;
  return ExtentInRectHorz(FSlotExtents[static_cast<size_t>(slot)], R);
}

inline bool TNormalSegmentBuilder::InRectVert(int32_t ZOrder, const TPdfRect& R) const {
  if (ZOrder < 0 || static_cast<size_t>(ZOrder) >= FSlotOfZOrder.size()) return true;
  const int32_t slot = FSlotOfZOrder[static_cast<size_t>(ZOrder)];
  if (slot < 0) return true;
  return ExtentInRectVert(FSlotExtents[static_cast<size_t>(slot)], R);
}

inline bool TNormalSegmentBuilder::RecordInRect(const TXYRecord& ARecord, const TPdfRect& R) const {
  if (ARecord.Slot < 0) return false;
  const TSlotExtent& e = FSlotExtents[static_cast<size_t>(ARecord.Slot)];
  return ExtentInRectHorz(e, R) && ExtentInRectVert(e, R);
}

inline bool TNormalSegmentBuilder::ExtentInRectHorz(const TSlotExtent& e, const TPdfRect& R) const {
  return e.HasX && e.MinX + FOffset.X - R.Left > -0.01 && e.MaxX + FOffset.X - R.Right < 0.01;
}

inline bool TNormalSegmentBuilder::ExtentInRectVert(const TSlotExtent& e, const TPdfRect& R) const {
  return !e.HasY || (e.MinY + FOffset.Y - R.Top > -0.01 && e.MaxY + FOffset.Y - R.Bottom < 0.01);
}

inline bool TNormalSegmentBuilder::GraphicInRect(int32_t ZOrder, const TPdfRect& R) {
  return InRectHorz(ZOrder, R) && InRectVert(ZOrder, R);
}

}  // namespace vl
