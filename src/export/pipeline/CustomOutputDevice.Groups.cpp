// Stretches of drawing that belong together become nested group regions; items drawn meanwhile
// record the innermost open one.
#include <algorithm>

#include "CustomOutputDevice.h"
#include "analysis/Graphic.Page.h"
#include "graphic/Graphic.Annotation.h"
#include "graphic/Graphic.ImageList.h"
#include "graphic/Graphic.MarkedContent.h"
#include "graphic/Graphic.Path.h"
#include "graphic/Graphic.PathList.h"
#include "graphic/Graphic.Text.h"
#include "graphic/Graphic.TextList.h"
#include "graphic/GroupRegions.h"
#include "pdf/colour/PsPattern.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.ExtGState.h"
#include "pdf/core/PDF.ResourceManager.h"
#include "platform/TransformUtils.h"
#include "render/PS.GraphicState.h"

namespace vl {

namespace {

TGraphicBlendMode GroupBlendMode(TPdfBlendMode AMode) {
  const auto value = static_cast<uint8_t>(AMode);
  return value >= 1 && value <= 16 ? static_cast<TGraphicBlendMode>(value) : TGraphicBlendMode::gbmNormal;
}

TPdfRect GroupBoundsRect(const TBounds& ABounds) { return {ABounds.Left, ABounds.Top, ABounds.Right, ABounds.Bottom}; }

TGraphicType GroupPatternOutput(TPdfPatternRenderType AType) {
  if (AType == TPdfPatternRenderType::prtImage) return TGraphicType::gtImage;
  if (AType == TPdfPatternRenderType::prtFill) return TGraphicType::gtPath;
  return TGraphicType::gtNone;
}

bool GroupIsType(TCustomGraphic* AItem, TPdfGroupType AType) {
  if (!AItem || AItem->FGraphicType != TGraphicType::gtRegion) return false;
  auto* region = static_cast<TCustomGraphicRegion*>(AItem);
  return region->FRegionType == TRegionType::rtGroup && static_cast<TPdfCustomGroupRegion*>(region)->FGroupType == AType;
}

bool GroupHasChildGroups(TPdfCustomGroupRegion& AGroup) {
  return std::any_of(AGroup.FList.begin(), AGroup.FList.end(), [](TCustomGraphic* item) {
    return item->FGraphicType == TGraphicType::gtRegion &&
           static_cast<TCustomGraphicRegion*>(item)->FRegionType == TRegionType::rtGroup;
  });
}

bool GroupIsPageTransparency(TPdfCustomGroupRegion* AGroup) {
  return AGroup && AGroup->FGroupType == TPdfGroupType::grtTransparency &&
         static_cast<TTransparencyGroupRegion*>(AGroup)->FIsPageTransparencyGroup;
}

// The items of one list drawn after the z-order, scanned from the end.
template <typename TVisit>
void GroupItemsAbove(TCustomGraphicList& AList, int32_t AZOrder, TVisit AVisit) {
  for (int32_t i = AList.GetCount() - 1; i >= 0; --i) {
    TCustomGraphic* item = AList.GetList(i);
    if (item->GetZOrder() <= AZOrder) return;
    if (AVisit(*item)) return;
  }
}

// An item of a dissolved transparency group takes over the alpha the group was composed with.
void FoldGroupAlpha(TCustomGraphic& AItem, const TTransparencyGroupRegion& AGroup) {
  if (auto* path = dynamic_cast<TPdfPath*>(&AItem)) {
    path->FFill.FOpacity *= AGroup.FFillOpacity;
    path->FOutline.Opacity *= AGroup.FStrokeOpacity;
  } else if (auto* text = dynamic_cast<TPdfText*>(&AItem)) {
    text->FFontInfo.FFillOpacity *= AGroup.FFillOpacity;
    text->FFontInfo.FStrokeOpacity *= AGroup.FStrokeOpacity;
  } else if (auto* group = dynamic_cast<TTransparencyGroupRegion*>(&AItem)) {
    group->FFillOpacity *= AGroup.FFillOpacity;
    group->FStrokeOpacity *= AGroup.FStrokeOpacity;
  }
}

}  // namespace

TPdfRect TCustomOutputDevice::GroupClipBox(TPSGraphicState& AGraphicState) const {
  return GroupBoundsRect(TransformBounds(AGraphicState.GetUserClipBBox(), AGraphicState.GetCTM()));
}

void TCustomOutputDevice::OpenGroup(std::unique_ptr<TPdfCustomGroupRegion> AGroup, const TPdfRect& ARect) {
  AGroup->SetGroupZOrder(GetZOrder());
  AGroup->UpdateGroupDimRect(ARect);
  FCurrGroupRegion = AGroup.get();
  FGroupStack.push_back(std::move(AGroup));
}

void TCustomOutputDevice::EndOfGroupRegion() {
  if (!FFillObjectLists || FGroupStack.empty()) return;
  std::unique_ptr<TPdfCustomGroupRegion> group = std::move(FGroupStack.back());
  FGroupStack.pop_back();
  group->SetGroupMaxZOrder(GetZOrder());
  bool empty = group->FGroupMaxZOrder - group->FGroupZOrder == 1;
  if (group->FGroupType == TPdfGroupType::grtType3 &&
      RenderType3Options.Contains(TRenderType3Option::roRenderAsGlyph) && !GroupHasChildGroups(*group))
    empty = true;
  if (!FGroupStack.empty()) {
    FCurrGroupRegion = FGroupStack.back().get();
    if (!empty) FCurrGroupRegion->Add(group.release());
    if (GroupIsPageTransparency(FCurrGroupRegion)) FCurrGroupRegion = nullptr;
  } else {
    if (!empty) FPage->GetGraphicObjects()->FGroupList->Add(group.release());
    FCurrGroupRegion = nullptr;
  }
}

void TCustomOutputDevice::BeginShadingGroup(TPsCustomShading* AShading, const TBounds& ShadingBounds,
                                            int32_t AResourceID, const TPdfTransformParams& TransformParams) {
  if (!FFillObjectLists) return;
  auto group = std::make_unique<TCustomShadingGroupRegion>();
  group->FResourceID = AResourceID;
  const auto type = AShading ? static_cast<uint8_t>(AShading->GetShadingType()) : 0;
  group->FShadingType = type <= 6 ? static_cast<TGraphicShadingType>(type) : TGraphicShadingType::gstFunction;
  group->FTransformParams.Assign(TransformParams);
  if (RenderShadings == TPdfShadingRenderType::srtImage) group->FGraphicOutputType = TGraphicType::gtImage;
  if (RenderShadings == TPdfShadingRenderType::srtFill) group->FGraphicOutputType = TGraphicType::gtPath;
  OpenGroup(std::move(group), GroupBoundsRect(ShadingBounds));
}

void TCustomOutputDevice::BeginTilingPatternGroup(TPSGraphicState& AGraphicState, TPSTilingPattern* APattern,
                                                  const TBounds& PatternBounds,
                                                  const TPostscriptColor& PatternFillColor, int32_t AResourceID,
                                                  const TPdfTransformParams& /*TransformParams*/) {
  if (!FFillObjectLists) return;
  auto group = std::make_unique<TTilingPatternGroupRegion>();
  group->FExtendedGraphicStateID = AGraphicState.GetExtendedGraphicStateID();
  group->FPatternResourceID = AResourceID;
  group->FIsColored = APattern && APattern->FPaintType == TPsPaintType::ptColoredPattern;
  group->FUncoloredPattternColor = PatternFillColor;
  group->FGraphicOutputType = GroupPatternOutput(RenderPatterns);
  OpenGroup(std::move(group), GroupBoundsRect(PatternBounds));
}

void TCustomOutputDevice::BeginShadingPatternGroup(TPSGraphicState& AGraphicState, TPSShadingPattern* /*APattern*/,
                                                   const TBounds& PatternBounds, int32_t AResourceID,
                                                   const TPdfTransformParams& /*TransformParams*/) {
  if (!FFillObjectLists) return;
  auto group = std::make_unique<TShadingPatternGroupRegion>();
  group->FExtendedGraphicStateID = AGraphicState.GetExtendedGraphicStateID();
  group->FPatternResourceID = AResourceID;
  group->FGraphicOutputType = GroupPatternOutput(RenderPatterns);
  group->UpdateGroupDimRect(GroupBoundsRect(PatternBounds));
  SetClipPathForGraphicItem(*group);
  OpenGroup(std::move(group), GroupBoundsRect(PatternBounds));
}

void TCustomOutputDevice::BeginSoftmaskGroup(TPSGraphicState& /*AGraphicState*/, const TBounds& ABounds, bool Alpha,
                                             int32_t TransferFunctionResourceID,
                                             const TPostscriptColor& ABackdropColor, int32_t AResourceId) {
  if (!FFillObjectLists) return;
  auto group = std::make_unique<TSoftmaskGroupRegion>();
  group->FResourceID = AResourceId;
  group->FTransferFunctionID = TransferFunctionResourceID;
  group->FIsAlpha = Alpha;
  group->FBackdropColor = ABackdropColor.RGB;
  group->FSoftmaskBounds = GroupBoundsRect(ABounds);
  OpenGroup(std::move(group), GroupBoundsRect(ABounds));
}

void TCustomOutputDevice::BeginVectorGroup(const TBounds& ABounds) {
  if (!FFillObjectLists) return;
  auto group = std::make_unique<TPdfVectorGroupRegion>();
  group->FIsVectorizedImage = true;
  OpenGroup(std::move(group), GroupBoundsRect(ABounds));
}

// Type 3 groups.

bool TCustomOutputDevice::ReopenType3Group(const TPdfRect& AClipBox) {
  TGraphicObjects& objects = *FPage->GetGraphicObjects();
  TPdfCustomGroupRegion* candidate = nullptr;
  if (!FGroupStack.empty())
    candidate = FGroupStack.back().get();
  else if (objects.FGroupList->GetCount() > 0)
    candidate = objects.FGroupList->GetList(objects.FGroupList->GetCount() - 1);
  if (!GroupIsType(candidate, TPdfGroupType::grtType3) || FZOrder - candidate->GetMaxZOrder() != 1) return false;
  const TPdfRect r = candidate->GetDimRect();
  candidate->UpdateGroupDimRect({std::min(r.Left, AClipBox.Left), std::min(r.Top, AClipBox.Top),
                                 std::max(r.Right, AClipBox.Right), std::max(r.Bottom, AClipBox.Bottom)});
  --FZOrder;
  if (FGroupStack.empty()) {
    objects.FGroupList->FList.pop_back();
    FGroupStack.emplace_back(candidate);
  }
  FCurrGroupRegion = candidate;
  return true;
}

void TCustomOutputDevice::BeginType3Group(TPSGraphicState& AGraphicState, const TBounds& /*ABounds*/) {
  if (!FFillObjectLists || !RenderType3Options.Contains(TRenderType3Option::roRenderAsGlyph)) return;
  const TPdfRect box = GroupClipBox(AGraphicState);
  if (!ReopenType3Group(box)) OpenGroup(std::make_unique<TType3GroupRegion>(), box);
}

void TCustomOutputDevice::EndType3Group() {
  if (RenderType3Options.Contains(TRenderType3Option::roRenderAsGlyph)) EndOfGroupRegion();
}

void TCustomOutputDevice::BeginType3CharGroup(TPSGraphicState& AGraphicState, IFontItem* AType3Font,
                                              int32_t ACharCode, double ALeft, double ABaseLine) {
  if (!FFillObjectLists || !RenderType3Options.Contains(TRenderType3Option::roRenderAsGlyph)) return;
  auto group = std::make_unique<TType3CharGroupRegion>();
  group->FCharCode = ACharCode;
  if (AGraphicState.GetFont().get() == AType3Font) group->FFontItem = AGraphicState.GetFont();
  group->FBaselineLeft = {static_cast<float>(ALeft), static_cast<float>(ABaseLine)};
  const TCTM& t = AGraphicState.GetTextMatrix();
  const TCTM& u = AGraphicState.GetUserCTM();
  group->FTextMatrix = {t[0] * u[0] + t[1] * u[2],        t[0] * u[1] + t[1] * u[3],
                        t[2] * u[0] + t[3] * u[2],        t[2] * u[1] + t[3] * u[3],
                        t[4] * u[0] + t[5] * u[2] + u[4], t[4] * u[1] + t[5] * u[3] + u[5]};
  group->FFontSize = AGraphicState.GetFontSize();
  group->FFillColor = FPathState.FFillColor;
  OpenGroup(std::move(group), GroupClipBox(AGraphicState));
}

// Transparency groups.

void TCustomOutputDevice::BeginTransparencyGroup(TPSGraphicState& AGraphicState, const TBounds& /*ABounds*/,
                                                 TPdfDictionary* AGroupDict, int32_t AExtGraphicStateID,
                                                 bool IsPageGroup) {
  if (!FFillObjectLists) return;
  auto group = std::make_unique<TTransparencyGroupRegion>();
  group->FExtendedGraphicStateID = AExtGraphicStateID;
  group->FFillColor = StateColor(AGraphicState, true).RGB;
  group->FStrokeColor = StateColor(AGraphicState, false).RGB;
  group->FFillOpacity = AGraphicState.GetConstantAlphaFill();
  group->FStrokeOpacity = AGraphicState.GetConstantAlphaStroke();
  group->FBlendMode = GroupBlendMode(AGraphicState.GetBlendMode());
  if (AGroupDict) {
    bool value = false;
    group->FIsolated = AGroupDict->LookupBoolean(u"I", value) && value;
    group->FKnockout = AGroupDict->LookupBoolean(u"K", value) && value;
  }
  group->FIsPageTransparencyGroup = IsPageGroup;
  TPdfCustomGroupRegion* previous = FCurrGroupRegion;
  OpenGroup(std::move(group), GroupClipBox(AGraphicState));
  if (IsPageGroup) FCurrGroupRegion = previous;
}

bool TCustomOutputDevice::ExtStateSignificant(int32_t AExtStateID) const {
  if (AExtStateID == -1 || FPage->GetOutputFormat() != TPdfOutputFormat::ofPdf || !FDocument) return false;
  TPSExtendedGraphicState* state = FDocument->GetPdfResourceManager()->GetExtendedGraphicState(AExtStateID);
  return state && (state->GetBlendMode() != TPdfBlendMode::bmNormal ||
                   std::abs(state->GetConstantAlphaFill() - 1) > 0.001 ||
                   std::abs(state->GetConstantAlphaStroke() - 1) > 0.001 || state->GetSoftmaskResourceID() != -1);
}

bool TCustomOutputDevice::TransparencyGroupNeeded(TPdfCustomGroupRegion& AGroup) {
  if (ExtStateSignificant(AGroup.FExtendedGraphicStateID)) return true;
  auto& group = static_cast<TTransparencyGroupRegion&>(AGroup);
  if (!group.FIsolated && !group.FKnockout) return false;
  for (TCustomGraphic* child : AGroup.FList)
    if (child->GetZOrder() > AGroup.FGroupZOrder && ExtStateSignificant(child->FExtendedGraphicStateID)) return true;
  TGraphicObjects& objects = *FPage->GetGraphicObjects();
  bool found = false;
  auto look = [&](TCustomGraphic& item) { return found = ExtStateSignificant(item.FExtendedGraphicStateID); };
  for (TCustomGraphicList* list : {static_cast<TCustomGraphicList*>(objects.FImageList.get()),
                                   static_cast<TCustomGraphicList*>(objects.FPathList.get()),
                                   static_cast<TCustomGraphicList*>(objects.FCharList.get()),
                                   static_cast<TCustomGraphicList*>(objects.FAnnotationList.get())}) {
    GroupItemsAbove(*list, AGroup.FGroupZOrder, look);
    if (found) return true;
  }
  return false;
}

void TCustomOutputDevice::DissolveTransparencyGroup() {
  std::unique_ptr<TPdfCustomGroupRegion> group = std::move(FGroupStack.back());
  FGroupStack.pop_back();
  FCurrGroupRegion = FGroupStack.empty() ? nullptr : FGroupStack.back().get();
  TCustomGraphicList& target = FCurrGroupRegion ? static_cast<TCustomGraphicList&>(*FCurrGroupRegion)
                                                : *FPage->GetGraphicObjects()->FGroupList;
  const auto& transparency = static_cast<TTransparencyGroupRegion&>(*group);
  for (TCustomGraphic* child : group->FList) {
    if (child->FGraphicType == TGraphicType::gtRegion) FoldGroupAlpha(*child, transparency);
    target.Add(child);
  }
  group->FList.clear();
  if (GroupIsPageTransparency(FCurrGroupRegion)) FCurrGroupRegion = nullptr;
  TGraphicObjects& objects = *FPage->GetGraphicObjects();
  TPdfCustomGroupRegion* dissolved = group.get();
  auto regroup = [&](TCustomGraphic& item) {
    if (item.FGroupRegion != dissolved) return false;
    item.FGroupRegion = FCurrGroupRegion;
    FoldGroupAlpha(item, transparency);
    return false;
  };
  for (TCustomGraphicList* list : {static_cast<TCustomGraphicList*>(objects.FImageList.get()),
                                   static_cast<TCustomGraphicList*>(objects.FPathList.get()),
                                   static_cast<TCustomGraphicList*>(objects.FCharList.get()),
                                   static_cast<TCustomGraphicList*>(objects.FAnnotationList.get())})
    GroupItemsAbove(*list, dissolved->FGroupZOrder, regroup);
}

void TCustomOutputDevice::EndTransparencyGroup(TPSGraphicState& /*AGraphicState*/) {
  if (!FFillObjectLists || FGroupStack.empty()) return;
  TPdfCustomGroupRegion& top = *FGroupStack.back();
  if (top.FGroupType == TPdfGroupType::grtTransparency && FZOrder - top.FGroupZOrder > 1 &&
      !TransparencyGroupNeeded(top))
    DissolveTransparencyGroup();
  else
    EndOfGroupRegion();
}

// Pagination artifacts.

TPaginationSubType TCustomOutputDevice::StringToPaginationSubType(const UnicodeString& AName) {
  const UnicodeString name = LowerCase(Trim(AName));
  if (name.empty()) return TPaginationSubType::pstUnknown;
  if (name == u"header") return TPaginationSubType::pstHeader;
  if (name == u"footer") return TPaginationSubType::pstFooter;
  if (name == u"watermark") return TPaginationSubType::pstWatermark;
  if (name == u"pageident") return TPaginationSubType::pstPageIdent;
  if (name == u"bates" || name == u"batesn") return TPaginationSubType::pstBates;
  return TPaginationSubType::pstUserDefined;
}

void TCustomOutputDevice::BeginPaginationGroup(TPSGraphicState& /*AGraphicState*/, TPdfDictionary* Obj) {
  if (!FFillObjectLists || !Obj) return;
  TPaginationSubType subType = TPaginationSubType::pstUnknown;
  UnicodeString name;
  if (Obj->LookupName(u"Subtype", name)) {
    if (LowerCase(Trim(name)) == u"background") return;
    subType = StringToPaginationSubType(name);
  }
  bool headerPossible = true, footerPossible = true;
  TPaginationEdgeAttaches edges;
  if (TPdfArray* attached = Obj->LookupArray(u"Attached")) {
    for (int32_t i = 0; i < attached->GetCount(); ++i) {
      UnicodeString edge;
      if (!attached->GetNameValue(i, edge)) continue;
      edge = LowerCase(Trim(edge));
      if (edge == u"left" || edge == u"right") {
        edges.Include(edge == u"left" ? TPaginationEdgeAttach::peaLeft : TPaginationEdgeAttach::peaRight);
        headerPossible = footerPossible = false;
      } else if (edge == u"top") {
        edges.Include(TPaginationEdgeAttach::peaTop);
        footerPossible = false;
      } else if (edge == u"bottom") {
        edges.Include(TPaginationEdgeAttach::peaBottom);
        headerPossible = false;
      }
    }
  }
  TMarkedContent* marked = GetMarkedContent();
  if (!edges.Empty()) {
    if (headerPossible == footerPossible) return;
    const TPaginationSubType wanted = headerPossible ? TPaginationSubType::pstHeader : TPaginationSubType::pstFooter;
    if (subType != wanted) {
      Obj->AddName(u"Subtype", headerPossible ? u"Header" : u"Footer");
      if (marked) marked->Properties = Obj->GetAsString();
      subType = wanted;
    }
  } else if (subType == TPaginationSubType::pstUnknown) {
    return;
  }
  auto group = std::make_unique<TPaginationGroupRegion>();
  group->FSubType = subType;
  group->FEdgeAttaches = edges;
  group->AssignMarkedContent(marked);
  TPdfRect box;
  if (!Obj->LookupRect(u"BBox", box)) box = FPage->GetDimRect();
  OpenGroup(std::move(group), box);
}

void TCustomOutputDevice::EndPaginationGroup(TPSGraphicState& /*AGraphicState*/) {
  if (!FGroupStack.empty() && FGroupStack.back()->FGroupType == TPdfGroupType::grtPagination) EndOfGroupRegion();
}

TPdfCustomGroupRegion* TCustomOutputDevice::InnermostPaginationGroup() const {
  if (GroupIsType(FCurrGroupRegion, TPdfGroupType::grtPagination)) return FCurrGroupRegion;
  for (size_t i = FGroupStack.size() > 1 ? FGroupStack.size() - 1 : 0; i-- > 0;)
    if (FGroupStack[i]->FGroupType == TPdfGroupType::grtPagination) return FGroupStack[i].get();
  return nullptr;
}

void TCustomOutputDevice::BeginFormXObject(TPSGraphicState& /*AGraphicState*/, int32_t AOCGID, int32_t APieceInfoID) {
  if (!FFillObjectLists) return;
  auto* pagination = static_cast<TPaginationGroupRegion*>(InnermostPaginationGroup());
  if (!pagination) return;
  bool child = false;
  if (pagination->FHasFormIds) {
    auto group = std::make_unique<TPaginationGroupRegion>();
    group->FSubType = pagination->FSubType;
    TPaginationGroupRegion* made = group.get();
    OpenGroup(std::move(group), pagination->GetDimRect());
    pagination = made;
    child = true;
  }
  pagination->FillFormIds(AOCGID, APieceInfoID, child);
}

void TCustomOutputDevice::EndFormXObject(TPSGraphicState& /*AGraphicState*/) {
  if (FFillObjectLists && GroupIsType(FCurrGroupRegion, TPdfGroupType::grtPagination) &&
      static_cast<TPaginationGroupRegion*>(FCurrGroupRegion)->FIsFormChild)
    EndOfGroupRegion();
}

}  // namespace vl
