/*
 * Keeps what a page segment knows about itself: a score per output type, an explicit type that
 * outranks the scores, and who owns the items in its list. AddProbability moves the scores,
 * SetExplicitOutputType puts one at ExplicitScore, and GetOutputType turns the result into a
 * single answer. Assign yields a copy that shares the source's items; cloning runs Assign first
 * and then CloneItemsInto, which replaces the shared pointers with owned clones. The destructor
 * relies on FSharesItems and FFreeObjects to decide which items it may delete, so both flags must
 * match the list's real ownership.
 */
#include "analysis/Graphic.Segment.h"

#include "analysis/Graphic.Page.h"

namespace vl {

namespace {

size_t SegmentTypeIndex(TOutputType AOutputType) { return static_cast<size_t>(AOutputType); }

bool IsSegmentContentType(TGraphicType AType) {
  return AType == TGraphicType::gtText || AType == TGraphicType::gtPath || AType == TGraphicType::gtImage;
}

}  // namespace

// ---- TPdfCustomSegment --------------------------------------------------------------------------

TPdfCustomSegment::~TPdfCustomSegment() {
  // The source still holds the same placeholders, so a sharing copy that went on from here would
  // cause them to be deleted twice.
  if (FSharesItems) return;
  // A region item that a region took belongs to the region list from then on.
  std::erase_if(FList, [](TCustomGraphic* item) {
    return item->FGraphicType == TGraphicType::gtRegion && item->FRegionAssigned;
  });
  // With FFreeObjects set the remaining items are left to the base list. Otherwise just the
  // placeholders are deleted and the others, owned elsewhere, are dropped from the list.
  if (FFreeObjects) return;
  for (TCustomGraphic* item : FList)
    if (item->FGraphicType == TGraphicType::gtRegion) delete item;
  FList.clear();
}

void TPdfCustomSegment::Assign(TPdfCustomSegment& Source) {
  TCustomGraphicList::Assign(Source);
  FSharesItems = true;
  FBase = Source.FBase;
  FExtractionType = Source.FExtractionType;
  FPageDim = Source.FPageDim;
  FExplicitOutputType = Source.FExplicitOutputType;
  for (size_t i = 1; i < FProbabilities.size(); ++i) FProbabilities[i] = Source.FProbabilities[i];
  FBackgroundColor = Source.FBackgroundColor;
}

int32_t TPdfCustomSegment::GetZOrder() {
  FZOrder = TCustomGraphicList::GetZOrder();
  return FZOrder;
}

int32_t TPdfCustomSegment::GetMaxZOrder() {
  FMaxZOrder = TCustomGraphicList::GetMaxZOrder();
  return FMaxZOrder;
}

int32_t TPdfCustomSegment::GetProbability(TOutputType AOutputType) const {
  const int16_t score = FProbabilities[SegmentTypeIndex(AOutputType)];
  return score < 0 ? 0 : score;
}

void TPdfCustomSegment::AddProbability(TOutputType AOutputType, int16_t AValue) {
  int16_t& score = FProbabilities[SegmentTypeIndex(AOutputType)];
  // The sum is cut back to 16 bits, so 32767 plus 1 becomes -32768, which GetProbability then
  // reports as 0.
  score = static_cast<int16_t>(static_cast<uint16_t>(score) + static_cast<uint16_t>(AValue));
}

// Overwrites the score instead of adding to it and leaves the score of an earlier explicit type as
// it was.
void TPdfCustomSegment::SetExplicitOutputType(TOutputType Value) {
  FExplicitOutputType = Value;
  FProbabilities[SegmentTypeIndex(Value)] = ExplicitScore;
}

void TPdfCustomSegment::ExtractTexts(TPdfTextList& TextList, bool CloneText) {
  // Sorting puts the texts first, which lets the loop stop at the first other item. The segment's
  // own list keeps that order afterwards.
  SortGraphicType(TGraphicType::gtText);
  for (TCustomGraphic* item : FList) {
    if (item->FGraphicType != TGraphicType::gtText) break;
    TextList.Add(CloneText ? item->Clone().release() : item);
  }
}

void TPdfCustomSegment::AssignGroupRegion(TPdfCustomGroupRegion* AGroupRegion) {
  FGroupRegion = AGroupRegion;
  for (TCustomGraphic* item : FList) item->FGroupRegion = AGroupRegion;
  // Subtracting the score from itself takes the old type from, say, 500 to 0. With a null or
  // grtSegment group the scores then decide; other groups force otGroup.
  if (IsExplicitOutput()) {
    AddProbability(FExplicitOutputType, static_cast<int16_t>(-GetProbability(FExplicitOutputType)));
    FExplicitOutputType = TOutputType::otNone;
  }
  if (AGroupRegion && AGroupRegion->FGroupType != TPdfGroupType::grtSegment)
    SetExplicitOutputType(TOutputType::otGroup);
}

TOutputType TPdfCustomSegment::GetOutputType() const {
  TOutputType result = FExplicitOutputType;
  if (IsExplicitOutput()) return result;
  // The comparison is strict, so of two types with 30 points the one earlier in the enum wins, and
  // a score has to beat that of the starting type to replace it.
  for (size_t i = SegmentTypeIndex(TOutputType::otTOC); i < FProbabilities.size(); ++i)
    if (FProbabilities[i] > FProbabilities[SegmentTypeIndex(result)]) result = static_cast<TOutputType>(i);
  return result;
}

bool TPdfCustomSegment::IsExplicitOutput() const {
  // Background and group count as explicit whatever their score. Another type set at 500 and then
  // lowered by 1 is no longer explicit, and the scores are compared again.
  return FExplicitOutputType == TOutputType::otBackground || FExplicitOutputType == TOutputType::otGroup ||
         FProbabilities[SegmentTypeIndex(FExplicitOutputType)] >= ExplicitScore;
}

void TPdfCustomSegment::CloneItemsInto(TPdfCustomSegment& Copy) {
  // After Assign the list still points at the source's items, so FFreeObjects is off while it is
  // cleared and goes back on once the list holds clones. Placeholders are not cloned.
  Copy.FFreeObjects = false;
  Copy.Clear();
  for (TCustomGraphic* item : FList)
    if (IsSegmentContentType(item->FGraphicType)) Copy.Add(item->Clone().release());
  Copy.FFreeObjects = true;
  Copy.FSharesItems = false;
}

// ---- TPdfUntaggedSegment ------------------------------------------------------------------------

TPdfUntaggedSegment::TPdfUntaggedSegment() {
  FBase = TSegmentBase::sbUntagged;
  InitClassifyProperties();
}

void TPdfUntaggedSegment::Assign(TPdfUntaggedSegment& Source) {
  TPdfCustomSegment::Assign(Source);
  FPagePos = Source.FPagePos;
  FBorders = Source.FBorders;
  FGraphicInfoArray = Source.FGraphicInfoArray;
  FHorzAlignArray = Source.FHorzAlignArray;
  FVertAlignArray = Source.FVertAlignArray;
  FTabularBand = Source.FTabularBand;
}

std::unique_ptr<TPdfCustomSegment> TPdfUntaggedSegment::DoCloneSegment() {
  auto copy = std::make_unique<TPdfUntaggedSegment>();
  copy->Assign(*this);
  CloneItemsInto(*copy);
  return copy;
}

// Also resets the alignment stored in the items themselves, not just the segment's fields.
// FGraphicInfoArray and FTabularBand keep their values.
void TPdfUntaggedSegment::InitClassifyProperties() {
  FPagePos = TPagePosition::ppUndefined;
  FBorders = {};
  FHorzAlignArray.clear();
  FVertAlignArray.clear();
  for (TCustomGraphic* item : FList) {
    item->FHorzAlign = TGraphicHorzAlign::ghaNone;
    item->FVertAlign = TGraphicVertAlign::gvaNone;
  }
  FBackgroundColor = clNone;
  FProbabilities.fill(0);
  FExplicitOutputType = TOutputType::otNone;
}

namespace {

const TGraphicInfoItem* SegmentInfoItem(const TGraphicInfoArray& AArray, TGraphicType AType) {
  if (!IsSegmentContentType(AType)) return nullptr;
  return &AArray[static_cast<size_t>(AType) - 1];
}

}  // namespace

int32_t TPdfUntaggedSegment::GetAbsolut(TGraphicType AGraphicType, int32_t Index) const {
  const TGraphicInfoItem* info = SegmentInfoItem(FGraphicInfoArray, AGraphicType);
  if (!info) return -1;
  switch (Index) {
    case 0: return info->Count;
    case 1: return info->AlignedCount;
    case 2: return info->SpecialCount;
    default: return -1;
  }
}

// Index 0 relates the type's count to the whole list, 1 and 2 relate to that count: with 10 items,
// 4 of them texts and 3 of those aligned, the results are 0.4 and 0.75. A zero divisor gives -1.
double TPdfUntaggedSegment::GetProportion(TGraphicType AGraphicType, int32_t Index) const {
  const TGraphicInfoItem* info = SegmentInfoItem(FGraphicInfoArray, AGraphicType);
  if (!info) return -1;
  switch (Index) {
    case 0: return FList.empty() ? -1.0 : static_cast<double>(info->Count) / static_cast<double>(FList.size());
    case 1: return info->Count == 0 ? -1.0 : static_cast<double>(info->AlignedCount) / info->Count;
    case 2: return info->Count == 0 ? -1.0 : static_cast<double>(info->SpecialCount) / info->Count;
    default: return -1;
  }
}

// ---- TPdfTaggedSegment --------------------------------------------------------------------------

void TPdfTaggedSegment::Assign(TPdfTaggedSegment& Source) {
  TPdfCustomSegment::Assign(Source);
  FStructElement = Source.FStructElement;
}

std::unique_ptr<TPdfCustomSegment> TPdfTaggedSegment::DoCloneSegment() {
  auto copy = std::make_unique<TPdfTaggedSegment>();
  copy->Assign(*this);
  CloneItemsInto(*copy);
  return copy;
}

// ---- TPdfSegmentList ----------------------------------------------------------------------------

TPdfSegmentList::TPdfSegmentList() : FProgress(std::make_shared<TPdfProgressObject>()) { FFreeObjects = true; }

// A null page leaves the current progress object in place.
void TPdfSegmentList::SetGraphicPage(TGraphicPage* Value) {
  FGraphicPage = Value;
  if (Value) FProgress = Value->FProgress;
}

}  // namespace vl
