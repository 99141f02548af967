#pragma once
// The shapes of one slide: thin views of the shape containers of the slide's drawing, reading and
// writing their properties as drawing records, so that saving the presentation writes them as they
// stand. Bounds are points, stored in master units (8 per point); line widths in EMU (12700 per point);
// opacities, rotations and the miter limit as 16.16 fixed-point numbers.
#include <cstdint>
#include <memory>
#include <vector>

#include "Escher.Records.h"
#include "ExportTypes.h"
#include "PPT.Images.h"

namespace vl::ppt {

class TShapes;
class TActionSettings;
class TSoundFormat;
class TExObjList;
class TExHyperlink;
class TExHyperlink9;
class TSound;

// What the shapes of a slide reach of their presentation.
class TShapesOwner {
 public:
  virtual ~TShapesOwner() = default;
  virtual TPowerPointImages& GetImages() = 0;
  // The picture entries of the document's drawing group.
  virtual TEscherBStoreContainer* GetBStoreContainer() = 0;
  // The name of the font at the index of the font list; empty when there is none.
  virtual UnicodeString GetFontName(int32_t AIndex) = 0;
  // The index of the font in the font list (compared ignoring case), added with character set 0 when it
  // is missing; ACharSet receives its character set.
  virtual int32_t GetFontIndex(const UnicodeString& AName, uint8_t& ACharSet) = 0;
  // A new hyperlink of the presentation: its id, and its two records (the second may be missing).
  virtual int32_t AddHyperlink(TExHyperlink*& AHyperlink, TExHyperlink9*& AHyperlink9) = 0;
  // The document's external object list, created when missing.
  virtual TExObjList* GetExObjList() = 0;
  // A new sound of the presentation and the number of sounds it then has.
  virtual TSound* AddSound(int32_t& ACount) = 0;
};

enum class TFillType : uint8_t {
  ftSolid, ftPattern, ftPicture, ftShade, ftShadeCenter, ftShadeShape, ftShadeScale, ftShadeTitle, ftFillBackground
};
enum class TLineArrowStyle : uint8_t { lasNoEnd, lasArrow, lasArrowStealth, lasArrowDiamond, lasArrowOval, lasArrowOpen };

struct TFloatPoint {
  float X = 0;
  float Y = 0;
};
using TPolygonPoints = std::vector<TFloatPoint>;

// LineType: 6 move to, 2 line to, 4 first point of a curve completed by the next two, 1 close.
struct TFreeFormSegment {
  double X = 0;
  double Y = 0;
  uint8_t LineType = 0;
};
using TFreeFormSegments = std::vector<TFreeFormSegment>;

// The container's first child of the type, appended when missing.
template <class T>
T* GetOrAddChild(TCustomRecordContainer& AContainer, uint16_t AType) {
  if (auto* found = AContainer.FindAs<T>(AType)) return found;
  return AContainer.AddNew<T>();
}

// Request codes of AddAutoForm for shapes written with shape type 0.
constexpr uint32_t kPolygonShapeType = 254;
constexpr uint32_t kFreeFormShapeType = 255;

class TCustomShape {
 public:
  TCustomShape(TShapes& AOwner, TCustomShape* AParent);
  virtual ~TCustomShape();
  TCustomShape(const TCustomShape&) = delete;
  TCustomShape& operator=(const TCustomShape&) = delete;

  // Rebuilds the container as a new shape of this kind.
  virtual void Initialize(TEscherShapesContainer* AContainer);
  void Load(TEscherShapesContainer* AContainer) { FContainer = AContainer; }

  TCustomShape* Parent() const { return FParent; }
  TShapes& Owner() const { return FOwner; }
  TEscherShapesContainer* Container() const { return FContainer; }
  TActionSettings& ActionSettings();
  TSoundFormat& SoundFormat();
  UnicodeString GetName();
  void SetName(const UnicodeString& Value);

  // Property access on the shape's property table; readers give the default when it is absent.
  uint32_t GetProperty(uint16_t AId, uint32_t ADefault);
  void SetProperty(uint16_t AId, uint32_t AValue);
  UnicodeString GetComplexText(uint16_t AId);
  void SetComplexText(uint16_t AId, const UnicodeString& AText);
  // The shape container's first record of the type, appended when missing.
  template <class T>
  T* GetOrAddRecord(uint16_t AType);

 private:
  TCustomShape* FParent;
  TShapes& FOwner;
  TEscherShapesContainer* FContainer = nullptr;
  std::unique_ptr<TActionSettings> FActionSettings;
  std::unique_ptr<TSoundFormat> FSoundFormat;
};

template <class T>
T* TCustomShape::GetOrAddRecord(uint16_t AType) {
  return GetOrAddChild<T>(*FContainer, AType);
}

class TCustomSimpleShape;

class TShapesFill {
 public:
  explicit TShapesFill(TCustomSimpleShape& AShape) : FShape(AShape) {}
  TFillType GetFillType();
  void SetFillType(TFillType Value);
  TColor GetForegroundColor();
  void SetForegroundColor(TColor Value);
  TColor GetBackgroundColor();
  void SetBackgroundColor(TColor Value);
  double GetOpacity();
  void SetOpacity(double Value);

 private:
  TCustomSimpleShape& FShape;
};

class TCustomSimpleShape : public TCustomShape {
 public:
  using TCustomShape::TCustomShape;
  ~TCustomSimpleShape() override;
  void Initialize(TEscherShapesContainer* AContainer) override;
  // Points; without a client anchor nothing is stored or read.
  virtual void SetBounds(float ALeft, float ATop, float ARight, float ABottom);
  virtual void GetBounds(float& ALeft, float& ATop, float& ARight, float& ABottom);

  TShapesFill& Fill();
  uint32_t GetShapeType();
  void SetShapeType(uint32_t Value);
  double GetLineWidth();
  void SetLineWidth(double Value);
  TColor GetLineColor();
  void SetLineColor(TColor Value);
  int32_t GetLineCapStyle() { return static_cast<int32_t>(GetProperty(0x01D7, 0)); }
  void SetLineCapStyle(int32_t Value) { SetProperty(0x01D7, static_cast<uint32_t>(Value)); }
  int32_t GetLineJoinStyle() { return static_cast<int32_t>(GetProperty(0x01D6, 0)); }
  void SetLineJoinStyle(int32_t Value) { SetProperty(0x01D6, static_cast<uint32_t>(Value)); }
  double GetMiterLimit();
  void SetMiterLimit(double Value);
  uint8_t GetLineDashStyle() { return static_cast<uint8_t>(GetProperty(0x01CE, 0)); }
  void SetLineDashStyle(uint8_t Value) { SetProperty(0x01CE, Value); }
  double GetLineOpacity();
  void SetLineOpacity(double Value);
  bool GetFlipHorizontal();
  void SetFlipHorizontal(bool Value);
  bool GetFlipVertical();
  void SetFlipVertical(bool Value);
  int32_t GetRotation();
  void SetRotation(int32_t Value);
  UnicodeString GetAlternativeText() { return GetComplexText(0x0381); }
  void SetAlternativeText(const UnicodeString& Value) { SetComplexText(0x0381, Value); }
  UnicodeString GetTooltip() { return GetComplexText(0x038D); }
  void SetTooltip(const UnicodeString& Value) { SetComplexText(0x038D, Value); }

 private:
  void SetFlag(TEscherShapeFlag AFlag, bool AValue);
  std::unique_ptr<TShapesFill> FFill;
};

class TLineShape : public TCustomSimpleShape {
 public:
  using TCustomSimpleShape::TCustomSimpleShape;
  void Initialize(TEscherShapesContainer* AContainer) override;
  TLineArrowStyle GetArrowStartStyle() { return static_cast<TLineArrowStyle>(GetProperty(0x01D0, 0) & 0xFF); }
  void SetArrowStartStyle(TLineArrowStyle Value) { SetProperty(0x01D0, static_cast<uint32_t>(Value)); }
  TLineArrowStyle GetArrowEndStyle() { return static_cast<TLineArrowStyle>(GetProperty(0x01D1, 0) & 0xFF); }
  void SetArrowEndStyle(TLineArrowStyle Value) { SetProperty(0x01D1, static_cast<uint32_t>(Value)); }
};

class TRoundRectangle : public TCustomSimpleShape {
 public:
  using TCustomSimpleShape::TCustomSimpleShape;
  void Initialize(TEscherShapesContainer* AContainer) override;
  int32_t GetArcSize() { return static_cast<int32_t>(GetProperty(0x0147, 20)); }
  void SetArcSize(int32_t Value) { SetProperty(0x0147, static_cast<uint32_t>(Value)); }
};

class TAutoFormShape : public TCustomSimpleShape {
 public:
  using TCustomSimpleShape::TCustomSimpleShape;
};

class TWordArtShape : public TCustomSimpleShape {
 public:
  using TCustomSimpleShape::TCustomSimpleShape;
  void Initialize(TEscherShapesContainer* AContainer) override;
  UnicodeString GetUnicodeText() { return GetComplexText(0x00C0); }
  void SetUnicodeText(const UnicodeString& Value) { SetComplexText(0x00C0, Value); }
  UnicodeString GetFontName() { return GetComplexText(0x00C5); }
  void SetFontName(const UnicodeString& Value) { SetComplexText(0x00C5, Value); }
  double GetFontSize();
  void SetFontSize(double Value);
};

class TPolygonShape : public TCustomSimpleShape {
 public:
  using TCustomSimpleShape::TCustomSimpleShape;
  void Initialize(TEscherShapesContainer* AContainer) override;
  bool GetIsClosed() { return GetProperty(0x0144, 0) == 1; }
  void SetIsClosed(bool Value) { SetProperty(0x0144, Value ? 1 : 0); }
  // Points relative to the shape's top-left corner.
  void SetPoints(const TPolygonPoints& APoints);
};

class TFreeFormShape : public TCustomSimpleShape {
 public:
  using TCustomSimpleShape::TCustomSimpleShape;
  void Initialize(TEscherShapesContainer* AContainer) override;
  void SetSegments(const TFreeFormSegments& ASegments);
};

class TPictureShape : public TCustomSimpleShape {
 public:
  using TCustomSimpleShape::TCustomSimpleShape;
  void Initialize(TEscherShapesContainer* AContainer) override;
  int32_t GetBlipIndex() { return static_cast<int32_t>(GetProperty(0x0104, 0xFFFFFFFF)); }
  void SetBlipIndex(int32_t Value);
  UnicodeString GetFileName() { return GetComplexText(0x0105); }
  void SetFileName(const UnicodeString& Value) { SetComplexText(0x0105, Value); }
};

class TBackgroundShape : public TCustomSimpleShape {
 public:
  using TCustomSimpleShape::TCustomSimpleShape;
  TColor GetColor() { return Fill().GetForegroundColor(); }
  void SetColor(TColor Value);
};

class TTextBoxShape;

class TShapes {
 public:
  // Loads the shapes of the drawing container (a loaded one may be of the generic container class);
  // raises "EscherDg not found" without a drawing atom.
  TShapes(TCustomRecordContainer* ADgContainer, TShapesOwner* AOwner);
  ~TShapes();
  TShapes(const TShapes&) = delete;
  TShapes& operator=(const TShapes&) = delete;

  void Clear() { FList.clear(); }
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  TCustomShape* GetShape(int32_t Index) const;  // raises EListError out of range
  TBackgroundShape* Background() const { return FBackgroundShape; }
  TShapesOwner* Owner() const { return FOwner; }
  TEscherDrawingRecord* DrawingRecord() const { return FDrawingRecord; }
  int32_t LastShapesID() const { return FLastShapesID; }

  TCustomSimpleShape* AddAutoForm(uint32_t AShapeType, float BeginX, float BeginY, float EndX, float EndY);
  TLineShape* AddLine(float BeginX, float BeginY, float EndX, float EndY);
  TTextBoxShape* AddTextBox(const UnicodeString& AText, float BeginX, float BeginY, float EndX, float EndY);
  TWordArtShape* AddWordArt(const UnicodeString& AText, const UnicodeString& AFontname, double AFontSize,
                            float BeginX, float BeginY, float EndX, float EndY);
  TPolygonShape* AddPolygon(const TPolygonPoints& APoints, float BeginX, float BeginY, float EndX, float EndY);
  TFreeFormShape* AddFreeForm(float BeginX, float BeginY, float EndX, float EndY);
  TPictureShape* AddPicture(const UnicodeString& AFileName, float BeginX, float BeginY, float EndX, float EndY);
  TPictureShape* AddPNGFromBitmap(TBitmap32* ABitmap, float BeginX, float BeginY, float EndX, float EndY);
  TPictureShape* AddJPEGFromBitmap(TBitmap32* ABitmap, float BeginX, float BeginY, float EndX, float EndY);
  // A grey placeholder picture that plays the file when clicked.
  TPictureShape* AddMediaObject(const UnicodeString& AFilename, float ALeft, float ATop, float AWidth, float AHeight);

 private:
  std::unique_ptr<TCustomShape> CreateShape(uint32_t AShapeType, TCustomShape* AParent);
  TCustomSimpleShape* AddShape(uint32_t AShapeType, float BeginX, float BeginY, float EndX, float EndY,
                               bool ASetType);
  TPictureShape* AddBitmapPicture(TBitmap32* ABitmap, bool AJpeg, float BeginX, float BeginY, float EndX, float EndY);
  TEscherGroupShapesContainer* GroupContainer();

  std::vector<std::unique_ptr<TCustomShape>> FList;
  int32_t FLastShapesID = 2050;
  TCustomRecordContainer* FContainer;
  TEscherDrawingRecord* FDrawingRecord = nullptr;
  TBackgroundShape* FBackgroundShape = nullptr;
  TShapesOwner* FOwner;
};

// Points to master units: times 8, plus 0.5, truncated.
int32_t PointsToMaster(double APoints);
// A value as 16.16 fixed point: times 65536, plus 0.5, truncated.
uint32_t ToFixed(double AValue);

}  // namespace vl::ppt
