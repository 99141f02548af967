/*
 * Gives the group regions their z-order range, rectangle, ownership and copying. A group either
 * owns its items or, after `Assign`, merely refers to those of its source, and `FSharesItems`
 * decides which of them may be freed. Cloning a group usually goes through `DoClone`: `Assign`
 * copies the properties and shares the items, then `CloneGroupElements` swaps the shared items for
 * clones that the copy owns. The z-order getters and setters share the same cached fields, where
 * -1 means not yet known.
 */
#include "GroupRegions.h"

#include <cstring>

namespace vl {

namespace {

// The graphic type is tested first because the cast is valid only for regions.
bool IsGroupItem(TCustomGraphic* item) {
  return item->FGraphicType == TGraphicType::gtRegion &&
         static_cast<TCustomGraphicRegion*>(item)->FRegionType == TRegionType::rtGroup;
}

// The target is resized even for an empty source, so that no old pixels stay; only the copying is
// skipped.
void CopyBitmapPixels(TBitmap32& target, const TBitmap32& source) {
  target.SetSize(source.GetWidth(), source.GetHeight());
  if (!source.Empty())
    std::memcpy(target.GetBits(), source.GetBits(),
                sizeof(TColor32) * static_cast<size_t>(source.GetWidth()) * static_cast<size_t>(source.GetHeight()));
}

}  // namespace

// TPdfCustomGroupRegion

TPdfCustomGroupRegion::~TPdfCustomGroupRegion() {
  // The base destructors run after this one, so a sharing copy must let go of the source's items
  // here.
  if (FSharesItems) FList.clear();
}

TPdfRect TPdfCustomGroupRegion::GetDimRect() {
  if (IsZeroRect(FGroupRect)) return TCustomGraphicList::GetDimRect();
  FDimRect = FGroupRect;
  return FDimRect;
}

// The first computed value is kept: items added later don't change it, and a later
// `SetGroupZOrder` has no effect. A result of -1 counts as unknown and is computed again on the
// next call.
int32_t TPdfCustomGroupRegion::GetZOrder() {
  if (FGroupZOrder == -1) FGroupZOrder = TCustomGraphicList::GetZOrder();
  FZOrder = FGroupZOrder;
  return FZOrder;
}

int32_t TPdfCustomGroupRegion::GetMaxZOrder() {
  if (FGroupMaxZOrder == -1) FGroupMaxZOrder = TCustomGraphicList::GetMaxZOrder();
  FMaxZOrder = FGroupMaxZOrder;
  return FMaxZOrder;
}

void TPdfCustomGroupRegion::Clear() {
  // Nested regions are freed even when `FFreeObjects` is off, whereas plain items are then left to
  // their owner. A sharing copy frees nothing.
  if (!FSharesItems)
    for (TCustomGraphic* item : FList)
      if (FFreeObjects || item->FGraphicType == TGraphicType::gtRegion) delete item;
  FList.clear();
  FSharesItems = false;
}

void TPdfCustomGroupRegion::Assign(TPdfCustomGroupRegion& Source) {
  TCustomGraphicRegion::Assign(Source);
  // The list now holds the source's pointers, so the source's items must outlive their use through
  // this copy.
  FSharesItems = true;
  FGroupType = Source.FGroupType;
  FGroupRect = Source.FGroupRect;
  FGroupZOrder = Source.FGroupZOrder;
  FGroupMaxZOrder = Source.FGroupMaxZOrder;
}

void TPdfCustomGroupRegion::SetGroupZOrder(int32_t Value) {
  if (FGroupZOrder != -1) return;
  FGroupZOrder = Value;
  FZOrder = Value;
}

void TPdfCustomGroupRegion::SetGroupMaxZOrder(int32_t Value) {
  if (FGroupMaxZOrder != -1) return;
  FGroupMaxZOrder = Value;
  FMaxZOrder = Value;
}

// Looks only at the direct items; plain regions stay, along with any groups inside them. Walking
// backwards keeps the remaining indexes valid after each erase.
void TPdfCustomGroupRegion::DeleteNestedGroups() {
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    TCustomGraphic* item = FList[static_cast<size_t>(i)];
    if (!IsGroupItem(item)) continue;
    if (!FSharesItems) delete item;
    FList.erase(FList.begin() + i);
  }
}

// The shared pointers are dropped without being freed, since they belong to the source.
// `FSharesItems` must be reset too, or the destructor would empty the list and leak the clones.
// Nested groups are cloned in turn through their own `Clone`.
void TPdfCustomGroupRegion::CloneGroupElements(TPdfCustomGroupRegion& Copy) {
  Copy.FFreeObjects = false;
  Copy.FList.clear();
  Copy.FSharesItems = false;
  // Owned from the first clone on, so that a failing clone leaks nothing.
  Copy.FFreeObjects = true;
  for (TCustomGraphic* item : FList) {
    const TGraphicType type = item->FGraphicType;
    if (type == TGraphicType::gtText || type == TGraphicType::gtPath || type == TGraphicType::gtImage ||
        type == TGraphicType::gtRegion)
      Copy.Add(item->Clone().release());
  }
}

// The kinds

void TTransparencyGroupRegion::Assign(TTransparencyGroupRegion& Source) {
  TPdfCustomGroupRegion::Assign(Source);
  FFillColor = Source.FFillColor;
  FFillOpacity = Source.FFillOpacity;
  FStrokeColor = Source.FStrokeColor;
  FStrokeOpacity = Source.FStrokeOpacity;
  FIsolated = Source.FIsolated;
  FKnockout = Source.FKnockout;
  FBlendMode = Source.FBlendMode;
  FIsPageTransparencyGroup = Source.FIsPageTransparencyGroup;
}

TSoftmaskGroupRegion::TSoftmaskGroupRegion() : FSoftmaskImage(std::make_unique<TBitmap32>()) {
  FGroupType = TPdfGroupType::grtSoftmask;
}

void TSoftmaskGroupRegion::Assign(TSoftmaskGroupRegion& Source) {
  TPdfCustomGroupRegion::Assign(Source);
  FResourceID = Source.FResourceID;
  FIsAlpha = Source.FIsAlpha;
  FBackdropColor = Source.FBackdropColor;
  FTransferFunctionID = Source.FTransferFunctionID;
  // Copies the pixels, so the two groups never share one mask image.
  SetSoftmaskImage(*Source.FSoftmaskImage);
  FSoftmaskBounds = Source.FSoftmaskBounds;
}

void TSoftmaskGroupRegion::SetSoftmaskImage(const TBitmap32& Value) { CopyBitmapPixels(*FSoftmaskImage, Value); }

void TCustomShadingGroupRegion::Assign(TCustomShadingGroupRegion& Source) {
  TPdfCustomGroupRegion::Assign(Source);
  FShadingType = Source.FShadingType;
  FBackgroundColor = Source.FBackgroundColor;
  FFillStartColor = Source.FFillStartColor;
  FFillEndColor = Source.FFillEndColor;
  FAngle = Source.FAngle;
  FFocus = Source.FFocus;
  FDeviceDrawsShading = Source.FDeviceDrawsShading;
  FAntiAlias = Source.FAntiAlias;
  FIsPatternFill = Source.FIsPatternFill;
  FResourceID = Source.FResourceID;
  FTransformParams.Assign(Source.FTransformParams);
  FGraphicOutputType = Source.FGraphicOutputType;
}

void TPatternGroupRegion::Assign(TPatternGroupRegion& Source) {
  TPdfCustomGroupRegion::Assign(Source);
  FPatternResourceID = Source.FPatternResourceID;
  FTransformParams.Assign(Source.FTransformParams);
  FGraphicOutputType = Source.FGraphicOutputType;
  FPatternType = Source.FPatternType;
  FIsColored = Source.FIsColored;
  FUncoloredPattternColor = Source.FUncoloredPattternColor;
}

TCustomGraphic* TPatternGroupRegion::PatternItem(TGraphicType AType) {
  // Three or more items give null even if one of them has the wanted type.
  if (FGraphicOutputType != TGraphicType::gtImage || GetCount() > 2) return nullptr;
  for (TCustomGraphic* item : FList)
    if (item->FGraphicType == AType) return item;
  return nullptr;
}

void TPaginationGroupRegion::Assign(TPaginationGroupRegion& Source) {
  TPdfCustomGroupRegion::Assign(Source);
  FHasFormIds = Source.FHasFormIds;
  FIsFormChild = Source.FIsFormChild;
  FSubType = Source.FSubType;
  FEdgeAttaches = Source.FEdgeAttaches;
  FPieceInfoID = Source.FPieceInfoID;
  FOCID = Source.FOCID;
}

void TPaginationGroupRegion::FillFormIds(int32_t AOCID, int32_t APieceInfoId, bool AIsFormChild) {
  FOCID = AOCID;
  FPieceInfoID = APieceInfoId;
  FIsFormChild = AIsFormChild;
  FHasFormIds = true;
}

// Leaves out `CloneGroupElements`, so the copy goes on sharing the images of this group.
std::unique_ptr<TCustomGraphic> TSmallImageGroupRegion::DoClone() {
  auto copy = std::make_unique<TSmallImageGroupRegion>();
  copy->Assign(*this);
  return copy;
}

void TPdfSegmentGroupRegion::Assign(TPdfSegmentGroupRegion& Source) {
  TPdfCustomGroupRegion::Assign(Source);
  FExtractionType = Source.FExtractionType;
}

std::unique_ptr<TCustomGraphicRegion> TPdfSegmentGroupRegion::AsCustomRegion() {
  auto region = std::make_unique<TCustomGraphicRegion>();
  for (TCustomGraphic* item : FList) region->Add(item);
  // The new region now holds the pointers, so the list is emptied without freeing them.
  FList.clear();
  ResetListProperties();
  return region;
}

TPdfSegmentGroupRegion* AsSegmentGroup(TCustomGraphic* AItem) {
  if (AItem->FGraphicType != TGraphicType::gtRegion ||
      static_cast<TCustomGraphicRegion*>(AItem)->FRegionType != TRegionType::rtGroup)
    return nullptr;
  // Gives null for groups of other kinds.
  return dynamic_cast<TPdfSegmentGroupRegion*>(AItem);
}

// `AGroup` must be the item at `AIndex` and is gone after the call. Ownership is switched on just
// for the deletion, so that the group itself is freed. With three items and the group at index 1,
// the new region is added at index 3 and ends up at 2.
void ReplaceSegmentGroupAt(TCustomGraphicList& AList, int32_t AIndex, TPdfSegmentGroupRegion& AGroup) {
  AList.Add(AGroup.AsCustomRegion().release());
  AList.FFreeObjects = true;
  AList.DeleteItem(AIndex);
  AList.FFreeObjects = false;
}

void TPdfVectorGroupRegion::Assign(TPdfVectorGroupRegion& Source) {
  TPdfCustomGroupRegion::Assign(Source);
  FIsVectorizedImage = Source.FIsVectorizedImage;
  FIsSmallPaths = Source.FIsSmallPaths;
}

// Unlike the base version it overwrites a known value: 10 followed by 25 gives 25, where the base
// would keep 10.
void TType3GroupRegion::SetGroupMaxZOrder(int32_t Value) {
  FGroupMaxZOrder = Value;
  FMaxZOrder = Value;
}

void TType3CharGroupRegion::Assign(TType3CharGroupRegion& Source) {
  TPdfCustomGroupRegion::Assign(Source);
  FCharCode = Source.FCharCode;
  FBaselineLeft = Source.FBaselineLeft;
  FFontItem = Source.FFontItem;
  FFontSize = Source.FFontSize;
  FTextMatrix = Source.FTextMatrix;
  FFillColor = Source.FFillColor;
}

// TPdfGroupList

std::unique_ptr<TCustomGraphic> TPdfGroupList::Clone() {
  auto copy = std::make_unique<TPdfGroupList>();
  copy->Assign(*this);
  // `Assign` has brought in the source's pointers; ownership stays off while they are cleared, so
  // that the source keeps its groups, and is switched on for the clones.
  copy->FFreeObjects = false;
  copy->Clear();
  copy->FFreeObjects = true;
  for (TCustomGraphic* item : FList) {
    if (!IsGroupItem(item)) continue;
    const TPdfGroupType type = static_cast<TPdfCustomGroupRegion*>(item)->FGroupType;
    // Groups without a kind are skipped as well.
    if (type != TPdfGroupType::grtNone && type != TPdfGroupType::grtType3Char) copy->Add(item->Clone().release());
  }
  return copy;
}

}  // namespace vl
