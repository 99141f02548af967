#pragma once
// Group regions: parts of the page's drawing that belong together (transparency groups, soft
// masks, shadings, patterns, pagination artifacts, Type 3 drawing, vectorised images, small images,
// segments and tables), with their own z-order range and an optional fixed rectangle, and the
// page's list of top-level groups.
#include <cstdint>
#include <memory>

#include "graphic/Graphic.Elements.h"
#include "pdf/core/PDF.FontInterface.h"
#include "raster/TransformParams.h"
#include "raster/RasterLib.h"

namespace vl {

class TMarkedContent;

enum class TPdfGroupType : uint8_t {
  grtNone, grtTransparency, grtShading, grtPattern, grtSoftmask, grtPagination, grtSmallImages, grtSegment,
  grtVector, grtType3, grtType3Char, grtTable
};

enum class TPatternGroupType : uint8_t { pgtTiling, pgtShading };
enum class TPaginationSubType : uint8_t {
  pstUnknown, pstUserDefined, pstHeader, pstFooter, pstWatermark, pstPageIdent, pstBates
};
enum class TPaginationEdgeAttach : uint8_t { peaLeft, peaTop, peaRight, peaBottom };
using TPaginationEdgeAttaches = TSet<TPaginationEdgeAttach>;

class TPdfCustomGroupRegion : public TCustomGraphicRegion {
 public:
  TPdfCustomGroupRegion() { FRegionType = TRegionType::rtGroup; }
  ~TPdfCustomGroupRegion() override;

  TPdfRect GetDimRect() override;
  int32_t GetZOrder() override;
  int32_t GetMaxZOrder() override;
  std::unique_ptr<TCustomGraphic> Clone() override { return DoClone(); }
  // Frees the nested groups, and every item of a copy made by cloning.
  void Clear() override;
  using TCustomGraphicRegion::Assign;
  // The copy refers to the source's items and owns none of them.
  void Assign(TPdfCustomGroupRegion& Source);

  // The first value wins.
  void SetGroupZOrder(int32_t Value);
  virtual void SetGroupMaxZOrder(int32_t Value);
  void UpdateGroupDimRect(const TPdfRect& Value) { FGroupRect = Value; }
  void AssignMarkedContent(TMarkedContent* AMarkedContent) { FMarkedContent = AMarkedContent; }
  void DeleteNestedGroups();
  // Fills Copy, assigned from this group, with clones of the texts, paths, images and regions.
  void CloneGroupElements(TPdfCustomGroupRegion& Copy);

  TPdfGroupType FGroupType = TPdfGroupType::grtNone;
  int32_t FGroupZOrder = -1;
  int32_t FGroupMaxZOrder = -1;
  TPdfRect FGroupRect;  // all zero: none

 protected:
  virtual std::unique_ptr<TCustomGraphic> DoClone() = 0;

 private:
  bool FSharesItems = false;  // an Assign copy: the items belong to the source
};

// Copies made by cloning: Create, the kind's Assign and the group's elements.
template <typename TGroup>
std::unique_ptr<TCustomGraphic> CloneGroupWithElements(TGroup& Source);

class TTransparencyGroupRegion : public TPdfCustomGroupRegion {
 public:
  TTransparencyGroupRegion() { FGroupType = TPdfGroupType::grtTransparency; }
  using TPdfCustomGroupRegion::Assign;
  void Assign(TTransparencyGroupRegion& Source);

  TColor FFillColor = clNone;
  double FFillOpacity = 1.0;
  TColor FStrokeColor = clNone;
  double FStrokeOpacity = 1.0;
  bool FIsolated = false;
  bool FKnockout = false;
  TGraphicBlendMode FBlendMode = TGraphicBlendMode::gbmNormal;
  bool FIsPageTransparencyGroup = false;

 protected:
  std::unique_ptr<TCustomGraphic> DoClone() override { return CloneGroupWithElements(*this); }
};

class TSoftmaskGroupRegion : public TPdfCustomGroupRegion {
 public:
  TSoftmaskGroupRegion();
  using TPdfCustomGroupRegion::Assign;
  void Assign(TSoftmaskGroupRegion& Source);
  // Copies the pixels into the group's own mask image.
  void SetSoftmaskImage(const TBitmap32& Value);

  int32_t FResourceID = -1;
  bool FIsAlpha = false;
  TColor FBackdropColor = clNone;
  int32_t FTransferFunctionID = -1;
  std::unique_ptr<TBitmap32> FSoftmaskImage;
  TPdfRect FSoftmaskBounds;

 protected:
  bool DoIsSoftmaskGroupRegion() override { return true; }
  std::unique_ptr<TCustomGraphic> DoClone() override { return CloneGroupWithElements(*this); }
};

class TCustomShadingGroupRegion : public TPdfCustomGroupRegion {
 public:
  TCustomShadingGroupRegion() { FGroupType = TPdfGroupType::grtShading; }
  using TPdfCustomGroupRegion::Assign;
  void Assign(TCustomShadingGroupRegion& Source);

  TGraphicShadingType FShadingType = TGraphicShadingType::gstFunction;
  TColor FBackgroundColor = clNone;
  TColor FFillStartColor = 0xFFFFFF;
  TColor FFillEndColor = 0xFFFFFF;
  int32_t FAngle = 0;
  double FFocus = 1.0;
  bool FDeviceDrawsShading = false;
  bool FAntiAlias = false;
  bool FIsPatternFill = false;
  int32_t FResourceID = -1;
  TPdfTransformParams FTransformParams;
  TGraphicType FGraphicOutputType = TGraphicType::gtNone;

 protected:
  std::unique_ptr<TCustomGraphic> DoClone() override { return CloneGroupWithElements(*this); }
};

class TPatternGroupRegion : public TPdfCustomGroupRegion {
 public:
  TPatternGroupRegion() { FGroupType = TPdfGroupType::grtPattern; }
  using TPdfCustomGroupRegion::Assign;
  void Assign(TPatternGroupRegion& Source);
  // The pattern's image and path item, only for patterns output as images of at most two items.
  TCustomGraphic* GetPatternImage() { return PatternItem(TGraphicType::gtImage); }
  TCustomGraphic* GetPatternPath() { return PatternItem(TGraphicType::gtPath); }

  int32_t FPatternResourceID = -1;
  TPdfTransformParams FTransformParams;
  TGraphicType FGraphicOutputType = TGraphicType::gtNone;
  TPatternGroupType FPatternType = TPatternGroupType::pgtTiling;
  bool FIsColored = false;
  TPostscriptColor FUncoloredPattternColor;

 protected:
  std::unique_ptr<TCustomGraphic> DoClone() override { return CloneGroupWithElements(*this); }

 private:
  TCustomGraphic* PatternItem(TGraphicType AType);
};

class TTilingPatternGroupRegion : public TPatternGroupRegion {
 public:
  TTilingPatternGroupRegion() { FPatternType = TPatternGroupType::pgtTiling; }

 protected:
  std::unique_ptr<TCustomGraphic> DoClone() override { return CloneGroupWithElements(*this); }
};

class TShadingPatternGroupRegion : public TPatternGroupRegion {
 public:
  TShadingPatternGroupRegion() { FPatternType = TPatternGroupType::pgtShading; }

 protected:
  std::unique_ptr<TCustomGraphic> DoClone() override { return CloneGroupWithElements(*this); }
};

class TPaginationGroupRegion : public TPdfCustomGroupRegion {
 public:
  TPaginationGroupRegion() { FGroupType = TPdfGroupType::grtPagination; }
  using TPdfCustomGroupRegion::Assign;
  void Assign(TPaginationGroupRegion& Source);
  void FillFormIds(int32_t AOCID, int32_t APieceInfoId, bool AIsFormChild);

  bool FHasFormIds = false;
  bool FIsFormChild = false;
  TPaginationSubType FSubType = TPaginationSubType::pstUnknown;
  TPaginationEdgeAttaches FEdgeAttaches;
  int32_t FPieceInfoID = -1;
  int32_t FOCID = -1;

 protected:
  std::unique_ptr<TCustomGraphic> DoClone() override { return CloneGroupWithElements(*this); }
};

// Its copy refers to the same images and owns none of them.
class TSmallImageGroupRegion : public TPdfCustomGroupRegion {
 public:
  TSmallImageGroupRegion() { FGroupType = TPdfGroupType::grtSmallImages; }

 protected:
  std::unique_ptr<TCustomGraphic> DoClone() override;
};

class TPdfSegmentGroupRegion : public TPdfCustomGroupRegion {
 public:
  TPdfSegmentGroupRegion() { FGroupType = TPdfGroupType::grtSegment; }
  using TPdfCustomGroupRegion::Assign;
  void Assign(TPdfSegmentGroupRegion& Source);
  void SetExtractionType(TSegmentExtractionType Value) { FExtractionType = Value; }
  // Hands the items over to a new plain region; the items keep their owners.
  std::unique_ptr<TCustomGraphicRegion> AsCustomRegion();

  TSegmentExtractionType FExtractionType = TSegmentExtractionType::setNone;

 protected:
  std::unique_ptr<TCustomGraphic> DoClone() override { return CloneGroupWithElements(*this); }
};

// The item as a segment group; none for any other item.
TPdfSegmentGroupRegion* AsSegmentGroup(TCustomGraphic* AItem);
// Appends the plain region of the segment group at AIndex to AList and frees the emptied group; the
// list owns none of its plain items afterwards.
void ReplaceSegmentGroupAt(TCustomGraphicList& AList, int32_t AIndex, TPdfSegmentGroupRegion& AGroup);

class TPdfVectorGroupRegion : public TPdfCustomGroupRegion {
 public:
  TPdfVectorGroupRegion() { FGroupType = TPdfGroupType::grtVector; }
  using TPdfCustomGroupRegion::Assign;
  void Assign(TPdfVectorGroupRegion& Source);

  bool FIsVectorizedImage = false;
  bool FIsSmallPaths = false;

 protected:
  std::unique_ptr<TCustomGraphic> DoClone() override { return CloneGroupWithElements(*this); }
};

class TType3GroupRegion : public TPdfCustomGroupRegion {
 public:
  TType3GroupRegion() { FGroupType = TPdfGroupType::grtType3; }
  // The last value wins: the device reopens a Type 3 group that the next drawing continues.
  void SetGroupMaxZOrder(int32_t Value) override;

 protected:
  std::unique_ptr<TCustomGraphic> DoClone() override { return CloneGroupWithElements(*this); }
};

class TType3CharGroupRegion : public TPdfCustomGroupRegion {
 public:
  TType3CharGroupRegion() { FGroupType = TPdfGroupType::grtType3Char; }
  using TPdfCustomGroupRegion::Assign;
  void Assign(TType3CharGroupRegion& Source);

  int32_t FCharCode = -1;
  TFloatPoint FBaselineLeft;  // X the glyph's left, Y its baseline
  std::shared_ptr<IFontItem> FFontItem;
  double FFontSize = 0;
  TCTM FTextMatrix{1, 0, 0, 1, 0, 0};
  TPostscriptColor FFillColor;

 protected:
  std::unique_ptr<TCustomGraphic> DoClone() override { return CloneGroupWithElements(*this); }
};

class TTableGroupRegion : public TPdfCustomGroupRegion {
 public:
  TTableGroupRegion() { FGroupType = TPdfGroupType::grtTable; }

 protected:
  std::unique_ptr<TCustomGraphic> DoClone() override { return CloneGroupWithElements(*this); }
};

class TPdfGroupList : public TCustomGraphicList {
 public:
  TPdfGroupList() { FFreeObjects = true; }

  // Copies of the groups; Type 3 glyph groups are left out.
  std::unique_ptr<TCustomGraphic> Clone() override;
  using TCustomGraphicList::Assign;
  void Assign(TPdfGroupList& Source) { TCustomGraphicList::Assign(Source); }
  // Raises std::out_of_range for a bad index.
  TPdfCustomGroupRegion* GetItem(int32_t Index) const {
    return static_cast<TPdfCustomGroupRegion*>(TCustomGraphicList::GetItem(Index));
  }
  TPdfCustomGroupRegion* GetList(int32_t Index) const {
    return static_cast<TPdfCustomGroupRegion*>(TCustomGraphicList::GetList(Index));
  }
};

template <typename TGroup>
std::unique_ptr<TCustomGraphic> CloneGroupWithElements(TGroup& Source) {
  auto copy = std::make_unique<TGroup>();
  copy->Assign(Source);
  Source.CloneGroupElements(*copy);
  return copy;
}

}  // namespace vl
