#include "Dxf.Entities.h"

#include <cmath>

#include "Dxf.TextEntities.h"

namespace vl {

namespace {

constexpr int32_t kPieceSize = 100000;
constexpr int32_t kProgressStep = 256;

struct TEntityName {
  const char16_t* Type;
  const char16_t* Marker;
};

TEntityName EntityName(TDxfEntityType AType) {
  switch (AType) {
    case TDxfEntityType::etLine: return {u"LINE", u"AcDbLine"};
    case TDxfEntityType::etPolyline: return {u"POLYLINE", u"AcDb2dPolyline"};
    case TDxfEntityType::etText: return {u"TEXT", u"AcDbText"};
    case TDxfEntityType::etMText: return {u"MTEXT", u"AcDbMText"};
    case TDxfEntityType::etSolid: return {u"SOLID", u"AcDbTrace"};
    case TDxfEntityType::etInsert: return {u"INSERT", u"AcDbBlockReference"};
    case TDxfEntityType::etImage: return {u"IMAGE", u"AcDbRasterImage"};
    case TDxfEntityType::etSpline: return {u"SPLINE", u"AcDbSpline"};
    case TDxfEntityType::etCircle: return {u"CIRCLE", u"AcDbCircle"};
    case TDxfEntityType::etLwPolyline: return {u"LWPOLYLINE", u"AcDbPolyline"};
    case TDxfEntityType::etHatch: return {u"HATCH", u"AcDbHatch"};
    case TDxfEntityType::etUnknown: break;
  }
  return {u"", u""};
}

}  // namespace

UnicodeString TDxfCustomEntity::Point(int32_t ACode, const TPdfPoint& APoint) {
  return DxfGroup(ACode, DxfMm(APoint.X)) + DxfGroup(ACode + 10, DxfMm(APoint.Y));
}

UnicodeString TDxfCustomEntity::AsString() {
  if (!FLayerRef) RaiseDxfReferenceError(u"ENTITY", u"LAYER");
  const TEntityName name = EntityName(FEntityType);
  const bool ocg = FLayerRef->GetUseOCG(), hatch = FEntityType == TDxfEntityType::etHatch;
  const TDxfLayerBase base = FLayerRef->GetBase();
  const bool r18 = GetRelease() == TDxfSpecification::dxfR18;
  UnicodeString text = DxfGroup(0, name.Type);
  if (HasHandles()) text += HexHandle() + HexSoftPointer() + DxfGroup(100, u"AcDbEntity");
  text += DxfGroup(8, FLayerRef->GetItemName());
  if (base != TDxfLayerBase::lbColor || ocg || hatch) text += DxfGroup(62, FACIColor);
  if (r18 && FTrueColor != 16777215) text += DxfGroup(420, FTrueColor);
  if (base == TDxfLayerBase::lbNone || ocg || hatch) {
    if (!FLinetypeRef) RaiseDxfReferenceError(u"ENTITY", u"LINETYPE");
    text += DxfGroup(6, FLinetypeRef->GetItemName());
  }
  if (r18 && !(base == TDxfLayerBase::lbLineWidth && !ocg)) text += DxfGroup(370, LineWeightR18(FLineWidth));
  text += DxfGroup(100, name.Marker);
  return text + DoGetAsString();
}

UnicodeString TDxfVertexEntity::AsString() {
  if (!FLayerRef) RaiseDxfReferenceError(u"VERTEX", u"LAYER");
  UnicodeString text = DxfGroup(0, u"VERTEX");
  if (HasHandles()) text += HexHandle() + DxfGroup(100, u"AcDbEntity");
  text += DxfGroup(8, FLayerRef->GetItemName());
  if (HasHandles()) text += DxfGroup(100, u"AcDbVertex");
  return text + DxfGroup(10, DxfMm(FJunction.X)) + DxfGroup(20, DxfMm(FJunction.Y));
}

TDxfVertexEntity& TDxfPolylineEntity::AddVertex() {
  FVertexList.push_back(std::make_unique<TDxfVertexEntity>(GetOwner(), GetRelease()));
  return *FVertexList.back();
}

UnicodeString TDxfPolylineEntity::DoGetAsString() {
  UnicodeString text;
  if (!HasHandles()) text += DxfGroup(66, u"1");
  text += DxfGroup(10, u"0.0") + DxfGroup(20, u"0.0") + DxfGroup(30, u"0.0");
  if (FClosed) text += DxfGroup(70, u"1");
  for (auto& vertex : FVertexList) text += vertex->AsString();
  return text + DxfGroup(0, u"SEQEND");
}

UnicodeString TDxfLwPolylineEntity::DoGetAsString() {
  UnicodeString text = DxfGroup(90, static_cast<int64_t>(FVertices.size()));
  if (FIsClosed) text += DxfGroup(70, u"1");
  text += DxfGroup(43, AsDxfDouble(true, 0));
  for (const TPdfPoint& vertex : FVertices) {
    text += Point(10, vertex);
    if (FBulge != 0) text += DxfGroup(42, AsDxfDouble(false, FBulge));
  }
  return text;
}

UnicodeString TDxfSplineEntity::DoGetAsString() {
  UnicodeString text = DxfGroup(210, u"0.0") + DxfGroup(220, u"0.0") + DxfGroup(230, u"1.0") + DxfGroup(70, u"8") +
                       DxfGroup(71, u"3") + DxfGroup(72, u"8") + DxfGroup(73, u"4") + DxfGroup(74, u"0") +
                       DxfGroup(42, u"0.0000001") + DxfGroup(43, u"0.0000001") + DxfGroup(44, u"0.0000000001");
  for (int i = 0; i < 4; ++i) text += DxfGroup(40, u"0.0");
  for (int i = 0; i < 4; ++i) text += DxfGroup(40, u"1.0");
  for (const TPdfPoint* point : {&FShape.StartPoint, &FShape.StartCtrlPoint, &FShape.EndCtrlPoint, &FShape.EndPoint})
    text += Point(10, *point) + DxfGroup(30, u"0.0");
  return text;
}

UnicodeString TDxfCircleEntity::DoGetAsString() { return Point(10, FMiddlePoint) + DxfGroup(40, DxfMm(FRadius)); }

UnicodeString TDxfHatchEntity::DoGetAsString() {
  UnicodeString text = DxfGroup(10, u"0.0") + DxfGroup(20, u"0.0") + DxfGroup(30, u"0.0") + DxfGroup(210, u"0.0") +
                       DxfGroup(220, u"0.0") + DxfGroup(230, u"1.0") + DxfGroup(2, u"SOLID") + DxfGroup(70, u"1") +
                       DxfGroup(71, u"0") + DxfGroup(91, static_cast<int64_t>(FVerticesArray.size()));
  for (const TPdfPoints& loop : FVerticesArray) {
    const size_t n = loop.size();
    if (n == 0) continue;
    const bool closed = loop[0].X == loop[n - 1].X && loop[0].Y == loop[n - 1].Y;
    text += DxfGroup(92, u"1") + DxfGroup(93, static_cast<int64_t>(closed ? n - 1 : n));
    const auto edge = [&text](const TPdfPoint& a, const TPdfPoint& b) { text += DxfGroup(72, u"1") + Point(10, a) + Point(11, b); };
    for (size_t i = 0; i + 1 < n; ++i) edge(loop[i], loop[i + 1]);
    if (!closed) edge(loop[n - 1], loop[0]);
    text += DxfGroup(97, u"0");
  }
  return text + DxfGroup(75, u"2") + DxfGroup(76, u"1") + DxfGroup(98, u"1") + DxfGroup(10, u"0.0") +
         DxfGroup(20, u"0.0");
}

UnicodeString TDxfInsertEntity::DoGetAsString() {
  if (FBlockItemNameRef.empty()) RaiseDxfReferenceError(u"INSERT", u"BLOCKITEM");
  return DxfGroup(2, FBlockItemNameRef) + DxfGroup(10, u"0.0") + DxfGroup(20, u"0.0") + DxfGroup(30, u"0.0");
}

std::unique_ptr<TDxfCustomEntity> TDXFEntitiesSection::Create(TDxfEntityType AEntityType, int32_t ASoftPointerId) {
  IDxfHandleOwner* owner = GetOwner();
  const TDxfSpecification release = GetRelease();
  std::unique_ptr<TDxfCustomEntity> entity;
  switch (AEntityType) {
    case TDxfEntityType::etLine: entity = std::make_unique<TDxfLineEntity>(owner, release); break;
    case TDxfEntityType::etPolyline: entity = std::make_unique<TDxfPolylineEntity>(owner, release); break;
    case TDxfEntityType::etText: entity = std::make_unique<TDxfTextEntity>(owner, release); break;
    case TDxfEntityType::etMText: entity = std::make_unique<TDxfMTextEntity>(owner, release); break;
    case TDxfEntityType::etSolid: entity = std::make_unique<TDxfSolidEntity>(owner, release); break;
    case TDxfEntityType::etInsert: entity = std::make_unique<TDxfInsertEntity>(owner, release); break;
    case TDxfEntityType::etImage: entity = std::make_unique<TDxfImageEntity>(owner, release); break;
    case TDxfEntityType::etSpline: entity = std::make_unique<TDxfSplineEntity>(owner, release); break;
    case TDxfEntityType::etCircle: entity = std::make_unique<TDxfCircleEntity>(owner, release); break;
    case TDxfEntityType::etLwPolyline: entity = std::make_unique<TDxfLwPolylineEntity>(owner, release); break;
    case TDxfEntityType::etHatch: entity = std::make_unique<TDxfHatchEntity>(owner, release); break;
    case TDxfEntityType::etUnknown: return nullptr;
  }
  if (HasHandles()) entity->SetSoftPointerID(ASoftPointerId);
  return entity;
}

TDxfCustomEntity* TDXFEntitiesSection::Add(TDxfEntityType AEntityType, int32_t ASoftPointerId, bool bAddToList) {
  std::unique_ptr<TDxfCustomEntity> entity = Create(AEntityType, ASoftPointerId);
  if (!entity || !bAddToList) return entity.release();
  FEntitiesList.push_back(std::move(entity));
  return FEntitiesList.back().get();
}

int32_t TDXFEntitiesSection::ProgressPercent(int32_t APosition, int32_t ACount) {
  if (ACount == 0) return 0;
  const float r = static_cast<float>(APosition) / static_cast<float>(ACount);
  if (r < 0) return 0;
  if (r >= 1) return 100;
  return static_cast<int32_t>(std::nearbyint(r * 100.0f));
}

bool TDXFEntitiesSection::Progress(int32_t APercent) {
  bool abort = false;
  if (FOnProgress) FOnProgress(nullptr, APercent, abort);
  return abort;
}

void TDXFEntitiesSection::Clear() {
  const int32_t count = GetCount();
  for (int32_t i = 0; i < count; i += kProgressStep) Progress(ProgressPercent(i, count));
  FEntitiesList.clear();
  FOutputCount = 0;
}

UnicodeString TDXFEntitiesSection::AsString() {
  UnicodeString text;
  if (FOutputCount == 0) text = DxfGroup(0, u"SECTION");
  text += DoGetAsString();
  if (FOutputCount == GetCount()) text += DxfGroup(0, u"ENDSEC");
  return text;
}

UnicodeString TDXFEntitiesSection::DoGetAsString() {
  const int32_t count = GetCount();
  UnicodeString text;
  if (FOutputCount == 0) {
    Progress(0);
    text = DxfGroup(2, u"ENTITIES");
  }
  while (FOutputCount < count) {
    if (FOutputCount % kProgressStep == 0 && FOnProgress && Progress(ProgressPercent(FOutputCount, count))) {
      FOutputCount = count;
      return {};
    }
    text += FEntitiesList[static_cast<size_t>(FOutputCount)]->AsString();
    if (++FOutputCount % kPieceSize == 0) break;
  }
  if (FOutputCount == count) Progress(0);
  return text;
}

}  // namespace vl
