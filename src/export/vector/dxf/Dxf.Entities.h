#pragma once
// The entities of a DXF drawing (lines, polylines, splines, circles, solids, hatches, block
// references) and the ENTITIES section, which owns them and prints them in pieces.
#include <functional>
#include <memory>
#include <vector>

#include "Dxf.Tables.h"
#include "platform/KV_Object.h"
#include "platform/PdfProgress.h"
#include "platform/PdfGraphic.h"

namespace vl {

enum class TDxfEntityType : uint8_t {
  etUnknown, etLine, etPolyline, etText, etMText, etSolid, etInsert, etImage, etSpline, etCircle, etLwPolyline,
  etHatch
};

class TDxfCustomEntity : public TDxfCustomObject {
 public:
  TDxfCustomEntity(IDxfHandleOwner* AOwner, TDxfSpecification ARelease, TDxfEntityType AType)
      : TDxfCustomObject(AOwner, ARelease), FEntityType(AType) {}
  UnicodeString AsString();

  TDxfLayerItem* GetLayerRef() const { return FLayerRef; }
  void SetLayerRef(TDxfLayerItem* Value) { FLayerRef = Value; }
  void SetLinetypeRef(TDxfLinetypeItem* Value) { FLinetypeRef = Value; }
  int32_t GetACIColor() const { return FACIColor; }
  void SetACIColor(int32_t Value) { FACIColor = Value; }
  int32_t GetTrueColor() const { return FTrueColor; }
  void SetTrueColor(int32_t Value) { FTrueColor = Value; }
  double GetLineWidth() const { return FLineWidth; }
  void SetLineWidth(double Value) { FLineWidth = Value; }
  TDxfEntityType GetEntityType() const { return FEntityType; }

 protected:
  virtual UnicodeString DoGetAsString() = 0;
  static UnicodeString Point(int32_t ACode, const TPdfPoint& APoint);

 private:
  TDxfLayerItem* FLayerRef = nullptr;        // not owned
  TDxfLinetypeItem* FLinetypeRef = nullptr;  // not owned
  int32_t FACIColor = 7;
  int32_t FTrueColor = 16777215;
  double FLineWidth = 1.0;
  TDxfEntityType FEntityType;
};

class TDxfLineEntity : public TDxfCustomEntity {
 public:
  TDxfLineEntity(IDxfHandleOwner* AOwner, TDxfSpecification ARelease)
      : TDxfCustomEntity(AOwner, ARelease, TDxfEntityType::etLine) {}
  TPdfPoint FLineFrom, FLineTo;

 protected:
  UnicodeString DoGetAsString() override { return Point(10, FLineFrom) + Point(11, FLineTo); }
};

class TDxfVertexEntity : public TDxfCustomObject {
 public:
  using TDxfCustomObject::TDxfCustomObject;
  UnicodeString AsString();
  TPdfPoint FJunction;
  TDxfLayerItem* FLayerRef = nullptr;  // not owned
};

class TDxfPolylineEntity : public TDxfCustomEntity {
 public:
  TDxfPolylineEntity(IDxfHandleOwner* AOwner, TDxfSpecification ARelease)
      : TDxfCustomEntity(AOwner, ARelease, TDxfEntityType::etPolyline) {}
  TDxfVertexEntity& AddVertex();
  void Clear() { FVertexList.clear(); }
  int32_t Count() const { return static_cast<int32_t>(FVertexList.size()); }
  bool FClosed = false;

 protected:
  UnicodeString DoGetAsString() override;

 private:
  std::vector<std::unique_ptr<TDxfVertexEntity>> FVertexList;
};

class TDxfLwPolylineEntity : public TDxfCustomEntity {
 public:
  TDxfLwPolylineEntity(IDxfHandleOwner* AOwner, TDxfSpecification ARelease)
      : TDxfCustomEntity(AOwner, ARelease, TDxfEntityType::etLwPolyline) {}
  void SetVertices(const TPdfPoints& Value) { FVertices = Value; }
  TPdfPoints FVertices;
  bool FIsClosed = false;
  double FBulge = 0;

 protected:
  UnicodeString DoGetAsString() override;
};

class TDxfSplineEntity : public TDxfCustomEntity {
 public:
  TDxfSplineEntity(IDxfHandleOwner* AOwner, TDxfSpecification ARelease)
      : TDxfCustomEntity(AOwner, ARelease, TDxfEntityType::etSpline) {}
  TPdfShape FShape;

 protected:
  UnicodeString DoGetAsString() override;
};

class TDxfCircleEntity : public TDxfCustomEntity {
 public:
  TDxfCircleEntity(IDxfHandleOwner* AOwner, TDxfSpecification ARelease)
      : TDxfCustomEntity(AOwner, ARelease, TDxfEntityType::etCircle) {}
  TPdfPoint FMiddlePoint;
  double FRadius = 0;

 protected:
  UnicodeString DoGetAsString() override;
};

class TDxfSolidEntity : public TDxfCustomEntity {
 public:
  TDxfSolidEntity(IDxfHandleOwner* AOwner, TDxfSpecification ARelease)
      : TDxfCustomEntity(AOwner, ARelease, TDxfEntityType::etSolid) {}
  TPdfPoint FPointStart, FPointFirst, FPointSecond, FPointEnd;

 protected:
  UnicodeString DoGetAsString() override {
    return Point(10, FPointStart) + Point(11, FPointFirst) + Point(12, FPointSecond) + Point(13, FPointEnd);
  }
};

class TDxfHatchEntity : public TDxfCustomEntity {
 public:
  TDxfHatchEntity(IDxfHandleOwner* AOwner, TDxfSpecification ARelease)
      : TDxfCustomEntity(AOwner, ARelease, TDxfEntityType::etHatch) {}
  TPdfPointsArray FVerticesArray;

 protected:
  UnicodeString DoGetAsString() override;
};

class TDxfInsertEntity : public TDxfCustomEntity {
 public:
  TDxfInsertEntity(IDxfHandleOwner* AOwner, TDxfSpecification ARelease)
      : TDxfCustomEntity(AOwner, ARelease, TDxfEntityType::etInsert) {}
  UnicodeString FBlockItemNameRef;

 protected:
  UnicodeString DoGetAsString() override;
};

class TDXFEntitiesSection : public TDxfCustomSection {
 public:
  using TDxfCustomSection::TDxfCustomSection;
  // The new entity; the section owns it when ABAddToList, else the caller does.
  TDxfCustomEntity* Add(TDxfEntityType AEntityType, int32_t ASoftPointerId, bool bAddToList);
  std::unique_ptr<TDxfCustomEntity> Create(TDxfEntityType AEntityType, int32_t ASoftPointerId);
  void Clear();
  int32_t GetCount() const { return static_cast<int32_t>(FEntitiesList.size()); }
  int32_t GetOutputCount() const { return FOutputCount; }
  TDxfCustomEntity* GetItem(int32_t AIndex) const { return FEntitiesList[static_cast<size_t>(AIndex)].get(); }
  void SetOnProgress(TProgressEvent Value) { FOnProgress = std::move(Value); }
  // The next piece of at most 100,000 entities.
  UnicodeString AsString() override;
  static int32_t ProgressPercent(int32_t APosition, int32_t ACount);

 protected:
  void DoInitialize() override { Clear(); }
  UnicodeString DoGetAsString() override;

 private:
  bool Progress(int32_t APercent);
  std::vector<std::unique_ptr<TDxfCustomEntity>> FEntitiesList;
  int32_t FOutputCount = 0;
  TProgressEvent FOnProgress;
};

}  // namespace vl
