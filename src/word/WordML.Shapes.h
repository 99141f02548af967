#pragma once
// Drawing objects of the Word model in the vocabulary of VML: the common shape with position, size,
// fill, stroke, shadow, path and text path, and the concrete shapes. Geometry, stroke weights and
// text-box margins are points; the grouped box and coordinate space are twips or coordinate units.
#include <cstdint>
#include <vector>

#include "Office.ML.h"
#include "WordML.BinaryData.h"
#include "platform/ExportTypes.h"

namespace vl {

class TWordMLDocumentData;
class TWordMLParagraph;
class TWordMLSectionProperties;
class TWordMLTable;

enum class TWMLShapeType : uint8_t {
  wmlShapeType_TextBox,
  wmlShapeType_Picture,
  wmlShapeType_Rect,
  wmlShapeType_RoundRect,
  wmlShapeType_Line,
  wmlShapeType_Ellipse,
  wmlShapeType_Path,
  wmlShapeType_TextPath,
  wmlShapeType_Group,
  wmlShapeType_WordArt,
  wmlShapeType_Background,
};
enum class TWMLShapeWrapType : uint8_t { wmlShapeWrapType_AboveText, wmlShapeWrapType_Wrap };
// What FLeft and FTop are measured from.
enum class TCssLeftPosition : uint8_t { cssLeftPosition_Page, cssLeftPosition_Margin, cssLeftPosition_Text };
enum class TCssTopPosition : uint8_t { cssTopPosition_Page, cssTopPosition_Margin, cssTopPosition_Text };
enum class TVMLFillType : uint8_t { vmlFillType_Solid, vmlFillType_Gradient, vmlFillType_GradientRadial };
enum class TVMLStrokeJoinStyle : uint8_t { vmlStrokeJoinStyle_Miter, vmlStrokeJoinStyle_Round, vmlStrokeJoinStyle_Bevel };
enum class TVMLStrokeEndCap : uint8_t { vmlStrokeEndCap_Round, vmlStrokeEndCap_Flat, vmlStrokeEndCap_Square };
enum class TVMLStrokeDashStyle : uint8_t {
  vmlStrokeDashStyle_Solid,
  vmlStrokeDashStyle_Dot,
  vmlStrokeDashStyle_Dash,
  vmlStrokeDashStyle_DashDot,
  vmlStrokeDashStyle_LongDash,
  vmlStrokeDashStyle_LongDashDot,
  vmlStrokeDashStyle_LongDashDotDot,
  vmlStrokeDashStyle_Pattern,  // FDashPattern
};
enum class TVMLStrokeArrowType : uint8_t {
  vmlStrokeArrowType_None,
  vmlStrokeArrowType_Block,
  vmlStrokeArrowType_Classic,
  vmlStrokeArrowType_Diamond,
  vmlStrokeArrowType_Oval,
  vmlStrokeArrowType_Open,
  vmlStrokeArrowType_Chevron,
  vmlStrokeArrowType_DoubleChevron,
};
enum class TCSS_FontWeight : uint8_t { cssFontWeight_Normal, cssFontWeight_Bold };
enum class TCSS_FontStyle : uint8_t { cssFontStyle_Normal, cssFontStyle_Italic, cssFontStyle_Oblique };
enum class TVMLTextBoxFitStyle : uint8_t { vmlTextBoxFit_None, vmlTextBoxFit_ShapeToText, vmlTextBoxFit_TextToShape };
enum class TWordMLPictureFormat : uint8_t { wpfBMP, wpfPNG, wpfJPEG };
enum class TVMLPointType : uint8_t {
  vmlPointType_None,
  vmlPointType_Move,
  vmlPointType_Line,
  vmlPointType_RCurveTo,
  vmlPointType_CurveTo,
  vmlPointType_Close,
  vmlPointType_CornerLine,
  vmlPointType_CornerCurve,
  vmlPointType_AutoCurve,
  vmlPointType_ClockWiseArc,
  vmlPointType_EndPath,
  vmlPointType_AutoLine,
  vmlPointType_NoFill,
  vmlPointType_RLineTo,
};

struct TVMLPoint {
  double X = 0;  // in the shape's coordinate space
  double Y = 0;
  TVMLPointType PointType = TVMLPointType::vmlPointType_None;
};

// Points in drawing order; a curve takes three CurveTo points (two controls, then the end).
class TVMLPath {
 public:
  void AddPoint(const TVMLPoint& APoint) { FPoints.push_back(APoint); }
  void MoveTo(const TVMLPoint& APoint) { MoveTo(APoint.X, APoint.Y); }
  void MoveTo(double AX, double AY) { FPoints.push_back({AX, AY, TVMLPointType::vmlPointType_Move}); }
  void LineTo(const TVMLPoint& APoint) { LineTo(APoint.X, APoint.Y); }
  void LineTo(double AX, double AY) { FPoints.push_back({AX, AY, TVMLPointType::vmlPointType_Line}); }
  void Bezier(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3);
  void ClosePath() { FPoints.push_back({0, 0, TVMLPointType::vmlPointType_Close}); }
  int32_t GetCount() const { return static_cast<int32_t>(FPoints.size()); }
  TVMLPoint GetPoint(int32_t AIndex) const { return FPoints[static_cast<size_t>(AIndex)]; }
  void Clear() { FPoints.clear(); }

  std::vector<TVMLPoint> FPoints;
};

struct TVMLFillProperties {
  TVMLFillType FFillType = TVMLFillType::vmlFillType_Solid;
  TColor FColor2 = 0xFFFFFF;  // second gradient colour
  double FOpacity = 1.0;
  double FOpacity2 = 1.0;  // of the second colour
  int32_t FAngle = 0;      // degrees
  bool FRotate = false;
  double FFocusPositionX = 0;
  double FFocusPositionY = 0;
  double FFocusSizeX = 0;
  double FFocusSizeY = 0;
  int32_t FFocus = 0;  // percent
};

struct TVMLStrokeProperties {
  bool FOn = true;
  double FStrokeWeight = 1.0;
  TColor FColor = 0;
  double FOpacity = 1.0;
  double FMiterLimit = 8.0;
  TVMLStrokeJoinStyle FJoinStyle = TVMLStrokeJoinStyle::vmlStrokeJoinStyle_Miter;
  TVMLStrokeEndCap FEndCap = TVMLStrokeEndCap::vmlStrokeEndCap_Flat;
  TVMLStrokeDashStyle FDashStyle = TVMLStrokeDashStyle::vmlStrokeDashStyle_Solid;
  UnicodeString FDashPattern;
  TVMLStrokeArrowType FStartArrow = TVMLStrokeArrowType::vmlStrokeArrowType_None;
  TVMLStrokeArrowType FEndArrow = TVMLStrokeArrowType::vmlStrokeArrowType_None;
};

struct TVMLShadow {
  TColor FColor = 0x808080;
};

struct TVMLTextPath {
  UnicodeString FFontName = u"Arial";
  double FFontSize = 12.0;
  TCSS_FontWeight FFontWeight = TCSS_FontWeight::cssFontWeight_Normal;
  TCSS_FontStyle FFontStyle = TCSS_FontStyle::cssFontStyle_Normal;
  UnicodeString FText;
  bool FTrim = false;
  bool FFitPath = false;
  bool FFitShape = false;
  bool FTextKerning = false;
};

// Groups keep their members as children, text boxes and WordArt their paragraphs and tables.
class TWordMLShape : public TCustomOfficeMLList {
 public:
  explicit TWordMLShape(TWMLShapeType AType) : TCustomOfficeMLList(TOfficeMLType::mltShape), FShapeType(AType) {}
  void SetFillColor(TColor AValue) {
    FFillColor = AValue;
    FFilled = true;
  }
  void SetStrokeColor(TColor AValue) {
    FStrokeColor = AValue;
    FStroked = true;
  }
  // The members of a group, in order.
  std::vector<std::unique_ptr<TCustomOfficeML>>& Members() { return FList; }

  TCssLeftPosition FLeftPosition = TCssLeftPosition::cssLeftPosition_Margin;
  TCssTopPosition FTopPosition = TCssTopPosition::cssTopPosition_Margin;
  double FLeft = 0;
  double FTop = 0;
  double FWidth = 0;
  double FHeight = 0;
  // The box inside the group's coordinate space, in twips, set for group members.
  int32_t FGroupedLeft = 0;
  int32_t FGroupedTop = 0;
  int32_t FGroupedWidth = 0;
  int32_t FGroupedHeight = 0;
  int32_t FZIndex = 0;  // negative: behind the text
  bool FFilled = false;
  TColor FFillColor = 0xFFFFFF;
  TVMLFillProperties FFillProperties;
  TVMLStrokeProperties FStrokeProperties;
  bool FStroked = false;
  TColor FStrokeColor = 0;
  double FStrokeWeight = 0.75;
  UnicodeString FHyperLink;
  int32_t FCoordSizeX = 1000;
  int32_t FCoordSizeY = 1000;
  int32_t FCoordOriginX = 0;
  int32_t FCoordOriginY = 0;
  TVMLPath FPath;
  bool FFlipX = false;
  bool FFlipY = false;
  int32_t FRotation = 0;  // degrees
  TVMLShadow FShadow;
  TVMLTextPath FTextPath;
  bool FHyperlinkButton = false;
  TWMLShapeWrapType FWrapType = TWMLShapeWrapType::wmlShapeWrapType_AboveText;
  bool FAllowInCell = false;
  bool FAllowOverlap = true;
  const TWMLShapeType FShapeType;
};

class TWordMLTextBox : public TWordMLShape {
 public:
  TWordMLTextBox() : TWordMLShape(TWMLShapeType::wmlShapeType_TextBox) {}
  // Without a document-data link.
  TWordMLParagraph* AddParagraph();
  TWordMLTable* AddTable();

  double FLeftMargin = 7.2;
  double FRightMargin = 7.2;
  double FTopMargin = 3.6;
  double FBottomMargin = 3.6;
  TVMLTextBoxFitStyle FFitStyle = TVMLTextBoxFitStyle::vmlTextBoxFit_None;
  bool FVerticalFlow = false;  // East Asian vertical writing: upright glyphs down columns from the right

 protected:
  explicit TWordMLTextBox(TWMLShapeType AType) : TWordMLShape(AType) {}
};

class TWordMLWordArt : public TWordMLTextBox {
 public:
  TWordMLWordArt() : TWordMLTextBox(TWMLShapeType::wmlShapeType_WordArt) {}
};

class TWordMLPicture : public TWordMLShape {
 public:
  TWordMLPicture() : TWordMLShape(TWMLShapeType::wmlShapeType_Picture) {}
  // On the picture and on its stored bytes.
  void SetInternalDocumentData(TWordMLDocumentData* AData);
  // Stores the whole stream; false without document data. The builder sets FPictureFormat.
  bool LoadFromStream(TStream& APictureData);
  // The stored bytes at the stream's position (none: the stream emptied), then the stream rewound.
  bool SaveToStream(TStream& APictureData);
  // Equal bytes share one id.
  int32_t GetDataID() const { return FBinaryData.FID; }

  TWordMLBinaryData FBinaryData;
  TWordMLPictureFormat FPictureFormat = TWordMLPictureFormat::wpfBMP;
  int32_t FPicWidth = 0;  // pixels of the stored image
  int32_t FPicHeight = 0;
  UnicodeString FFilename;
  UnicodeString FTitle;
  TWordMLDocumentData* FInternalDocumentData = nullptr;
};

class TWordMLRect : public TWordMLShape {
 public:
  TWordMLRect() : TWordMLShape(TWMLShapeType::wmlShapeType_Rect) {}

 protected:
  explicit TWordMLRect(TWMLShapeType AType) : TWordMLShape(AType) {}
};

class TWordMLRoundRect : public TWordMLShape {
 public:
  TWordMLRoundRect() : TWordMLShape(TWMLShapeType::wmlShapeType_RoundRect) {}

  int32_t FArcSizePercent = 20;  // of the shorter side
};

class TWordMLBackground : public TWordMLRect {
 public:
  TWordMLBackground() : TWordMLRect(TWMLShapeType::wmlShapeType_Background) {}
};

class TWordMLLine : public TWordMLShape {
 public:
  TWordMLLine() : TWordMLShape(TWMLShapeType::wmlShapeType_Line) {}
};

class TWordMLEllipse : public TWordMLShape {
 public:
  TWordMLEllipse() : TWordMLShape(TWMLShapeType::wmlShapeType_Ellipse) {}
};

class TWordMLPath : public TWordMLShape {
 public:
  TWordMLPath() : TWordMLShape(TWMLShapeType::wmlShapeType_Path) {}
};

class TWordMLTextPath : public TWordMLShape {
 public:
  TWordMLTextPath() : TWordMLShape(TWMLShapeType::wmlShapeType_TextPath) {}
};

class TWordMLShapeGroup : public TWordMLShape {
 public:
  TWordMLShapeGroup() : TWordMLShape(TWMLShapeType::wmlShapeType_Group) {}

  TWordMLRect* AddRect() { return AddNew<TWordMLRect>(); }
  TWordMLRoundRect* AddRoundRect() { return AddNew<TWordMLRoundRect>(); }
  TWordMLLine* AddLine() { return AddNew<TWordMLLine>(); }
  TWordMLEllipse* AddEllipse() { return AddNew<TWordMLEllipse>(); }
  TWordMLTextBox* AddTextBox() { return AddNew<TWordMLTextBox>(); }
  TWordMLTextPath* AddTextPath() { return AddNew<TWordMLTextPath>(); }
  TWordMLPath* AddPath() { return AddNew<TWordMLPath>(); }
  TWordMLPicture* AddPicture();
  TWordMLShapeGroup* AddGroup();
  void PrepareGroupedShapes(const TWordMLSectionProperties& ASectionProperties);

  TWordMLDocumentData* FInternalDocumentData = nullptr;
};

}  // namespace vl
