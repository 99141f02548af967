#pragma once
// Builds the DXF drawing of one page from the device's paths, fills, images and texts: it keeps the
// current layer, line type, text style, colour and width, adds the table entries the page needs and
// writes the drawing, as 7-bit text, to a stream.
#include <memory>

#include "Dxf.Blocks.h"
#include "Dxf.ObjectsSection.h"
#include "Dxf.TextEntities.h"
#include "platform/KV_Classes.h"

namespace vl {

class TPdfPath;

class TDxfWriter : public IDxfHandleOwner, public TObject {
 public:
  TDxfWriter();
  ~TDxfWriter() override;

  void Initialize(TDxfSpecification ASpec, TDxfLayerBase ALayerBase, bool bGrayScale, bool bDisplayLineWidths);
  int32_t GetHandleID() override { return FHandleID++; }
  bool IsInitialized() const { return FHeader != nullptr; }
  bool IsPageEmpty() const { return !FEntities || FEntities->GetCount() == 0; }
  void SaveToStream(TStream& AStream);
  void NewDocument();
  void ClearEntitiesSection();
  void SetPageDimension(const TPdfRect& APageRect);
  void UpdateLineType();
  void UpdateLinetype(const TDash& ADash);
  void UpdateLayer(const UnicodeString& OCGLayerName, bool OCGLayerOff, TColor AGraphicColor, TGraphicType AGraphicType,
                   double ALineWidth, bool GraphicIsFill);
  void UpdateStyle(const UnicodeString& AFileName, const UnicodeString& AFontName);
  void WriteStroke(TPdfPath& APath);
  void WriteFill(TPdfPath& APath);
  void WriteImage(const UnicodeString& AFileName, const TBounds& ClippedBounds, int32_t ImgWidth, int32_t ImgHeight);
  void WriteText(const UnicodeString& AText, double ARotation, double AHeight, double AScaling,
                 const TPdfPoint& StartPoint, const TPdfPoint& EndPoint, const TFontStyles& AFontStyles);
  void WriteUnicodeText(const UnicodeString& AText, const UnicodeString& AFontName, double ARotation, double AHeight,
                        double AWidth, const TPdfPoint& StartPoint, const TPdfPoint& EndPoint,
                        const TFontStyles& AFontStyles);

  // Fill triangulation: triangles of the polygon, vertex k joined to k + 1 and the last to the first.
  TPdfPointsArray PathTriangulation(TPdfPath& APath);
  bool GetPolygonDiagonals(const TPdfPoints& APolygon, TPdfPointsArray& ADiagonals);
  bool GetPolygonTriangles(const TPdfPoints& APolygon, TPdfPointsArray& ATriangles);
  static bool LineInsidePolygon(const TPdfPoints& APolygon, const TPdfPoint& A, const TPdfPoint& B, bool ACheckMiddle);
  static std::vector<int32_t> FillSortArray(const TPdfPoints& APolygon);
  // Points of the shapes, Beziers flattened, a point equal to its successor left out.
  static TPdfPoints GetDxfPolygonPoints(const TPdfShapes& AShapes);

  TDxfSpecification GetSpec() const { return FSpec; }
  bool GetWriterAbort() const { return FWriterAbort; }
  bool GetGrayscale() const { return FGrayscale; }
  TDxfLayerBase GetLayerBase() const { return FLayerBase; }
  // Fills of this document written as outlines: too many vertices to triangulate.
  int32_t GetOutlinedFillCount() const { return FOutlinedFillCount; }
  void SetOnProgress(TProgressEvent Value) { FOnProgress = std::move(Value); }
  void SetOnStatus(TStatusEvent Value) { FOnStatus = std::move(Value); }
  TDXFHeaderSection& GetHeader() { return *FHeader; }
  TDXFTablesSection& GetTables() { return *FTables; }
  TDXFBlocksSection& GetBlocks() { return *FBlocks; }
  TDXFEntitiesSection& GetEntities() { return *FEntities; }
  TDXFObjectsSection& GetObjects() { return *FObjects; }
  TDXFClassesSection& GetClasses() { return *FClasses; }
  TDxfLayerItem* GetCurrentLayer() const { return FCurrentLayer; }
  TDxfLinetypeItem* GetCurrentLineType() const { return FCurrentLineType; }

 private:
  bool HasHandles() const { return FSpec != TDxfSpecification::dxfR12; }
  void SetObjectReferences();
  UnicodeString CreateLayerName(TGraphicType AGraphicType, bool AIsFill, double ALineWidth) const;
  TDxfLayerItem* FindLayer(const UnicodeString& AOCGName, const UnicodeString& AGenerated,
                           TGraphicType AGraphicType, double ALineWidth) const;
  TDxfCustomEntity& AddEntity(TDxfEntityType AType);
  void StyleEntity(TDxfCustomEntity& AEntity) const;
  void AddLineEntity(const TPdfPoint& AFrom, const TPdfPoint& ATo);
  void AddPolylineEntity(const TPdfPoints& APoints, bool AClosed);
  void AddCircleEntity(const TPdfShapes& AShapes);
  void AddLwPolylineEntity(const TPdfShapes& AShapes, bool AClosed);
  void AddSplineEntity(const TPdfShape& AShape);
  void AddHatchEntity(TPdfPath& APath);
  void AddSolidEntityBlock(const TPdfPointsArray& ATriangles);
  void WriteStrokeRun(const TPdfShapes& AShapes, bool AClosed, TPathType APathType);
  TPdfShapes MirrorPathShapes(const TPdfShapes& AShapes) const;
  void WriterProgress(int32_t APercent, bool& AAbort);
  void WriterStatus(const UnicodeString& AText);
  template <typename T>
  T& TextEntity(TDxfEntityType AType, const UnicodeString& AText, double ARotation, double AHeight,
                const TPdfPoint& StartPoint, const TPdfPoint& EndPoint, const TFontStyles& AFontStyles);

  int32_t FHandleID = 1;
  std::unique_ptr<TDXFHeaderSection> FHeader;
  std::unique_ptr<TDXFClassesSection> FClasses;
  std::unique_ptr<TDXFTablesSection> FTables;
  std::unique_ptr<TDXFBlocksSection> FBlocks;
  std::unique_ptr<TDXFEntitiesSection> FEntities;
  std::unique_ptr<TDXFObjectsSection> FObjects;
  TColor FCurrentColor = clNone;
  int32_t FCurrentACIColor = 7;
  int32_t FCurrentTrueColor = 0xFFFFFF;
  double FCurrentLineWidth = 1.0;
  TDxfLinetypeItem* FCurrentLineType = nullptr;
  TDxfLayerItem* FCurrentLayer = nullptr;
  TDxfStyleItem* FCurrentStyle = nullptr;
  TDxfSpecification FSpec = TDxfSpecification::dxfR18;
  TDxfLayerBase FLayerBase = TDxfLayerBase::lbNone;
  bool FGrayscale = false;
  bool FWriterAbort = false;
  int32_t FOutlinedFillCount = 0;
  TProgressEvent FOnProgress;
  TStatusEvent FOnStatus;
};

// The drawing's text as bytes: every code unit above 127 as "\U+XXXX".
std::string DxfAsciiText(std::u16string_view AText);
// A symbol-table name without control characters and the characters DXF names forbid.
UnicodeString DxfSafeName(const UnicodeString& AName);

}  // namespace vl
