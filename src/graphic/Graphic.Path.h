#pragma once
// Path items of the page model: a painted stroke, fill or fill with stroke, with its fill and
// outline, its bounds with or without line width and clip, and the geometric and visual forms it
// is recognised as (lines, rectangles, rounded rectangles, circles, waves), and the border pieces
// it draws for a segment of the page.
#include <cstdint>
#include <memory>

#include "graphic/Graphic.Elements.h"
#include "graphic/Graphic.TextRuns.h"
#include "platform/PdfGraphic.h"

namespace vl {

enum class TPathFillRule : uint8_t { pfrNone, pfrWinding, pfrEvenOdd };
enum class TOutlineCapStyle : uint8_t { ocsButtCap, ocsRoundCap, ocsSquareCap };
enum class TOutlineJoinStyle : uint8_t { ojsMiterJoin, ojsRoundJoin, ojsBevelJoin };

enum class TGeometricForm : uint8_t {
  gfUnknown, gfHorzLine, gfVertLine, gfSlantLine, gfPointLine, gfBezier, gfRect, gfCircle, gfEllipse,
  gfPolyLine, gfFreeForm
};

// The values of TGeometricForm with the same ordinals, and one more.
enum class TVisualForm : uint8_t {
  vfUnknown, vfHorzLine, vfVertLine, vfSlantLine, vfPointLine, vfBezier, vfRect, vfCircle, vfEllipse,
  vfPolyLine, vfFreeForm, vfRoundedRect
};

// The drawing parameters in effect while a page is interpreted.
class TPdfPathState {
 public:
  TPdfPathState() { Initialize(); }
  void Initialize();
  // Of the colours only the RGB values are carried over.
  void Assign(const TPdfPathState& Source);
  void SetDash(const TDash& Value) { FDash = Value; }

  TPathType FPathType;
  TPathFillRule FFillRule;
  TPostscriptColor FStrokeColor;
  TPostscriptColor FFillColor;
  double FStrokeOpacity;
  double FFillOpacity;
  TGraphicBlendMode FBlendMode;
  double FLineWidth;
  TOutlineJoinStyle FLineJoinStyle;
  TOutlineCapStyle FLineCapStyle;
  TDash FDash;
  double FMiterLimit;
  int32_t FExtStateID;
  bool FIsExtStateEminent;
};

class TPathFill {
 public:
  TPathFill() { Initialize(); }
  void Initialize();
  void Assign(const TPathFill& Source) { *this = Source; }

  TPostscriptColor FColor;
  double FOpacity;
  TPathFillRule FFillRule;
};

class TPathOutline {
 public:
  TPathOutline() { Initialize(); }
  void Initialize();
  void Assign(const TPathOutline& Source) { *this = Source; }
  void SetDash(const TDash& Value) { FDash = Value; }

  TDash FDash;
  TPostscriptColor Color;
  double Opacity;
  double LineWidth;
  TOutlineJoinStyle LineJoinStyle;
  TOutlineCapStyle LineCapStyle;
  double MiterLimit;
};

// The zero rectangle for an empty list; Beziers are measured by their flattened points.
TPdfRect GetShapeBounds(const TPdfShape& Shape);
TPdfRect GetShapesBounds(const TPdfShapes& Shapes);
// Degrees in [0, 360), counter-clockwise with y pointing up.
double GetLineDirection(const TPdfShape& Shape);
// Red, green and blue equal after halving; the high byte is ignored.
bool AreSimilarColors(TColor A, TColor B);
TGeometricForm GetShapeLineGeometricForm(const TPdfShape& Shape, double Tolerance);

class TPdfPath : public TCustomGraphic {
 public:
  explicit TPdfPath(TPathType APathType);

  TPdfRect GetDimRect() override;
  std::unique_ptr<TCustomGraphic> Clone() override;
  using TCustomGraphic::Assign;
  void Assign(TPdfPath& Source);

  void Initialize(const TPdfPathState& AState, int32_t AZOrder, TMarkedContent* AMarkedContent,
                  TPdfCustomGroupRegion* AGroupRegion, TPdfObjectClipPath* AObjectClipPath, bool AIsClosed);

  void UpdateShapes(const TPdfShapes& AShapes, bool AIsClosed);
  void UpdateShapesList(const TPdfShapesList& AShapesList);
  void CloseFigure();
  void ClearShapes() { FShapesList.clear(); }
  // The shapes of the first subpath; empty without subpaths.
  const TPdfShapes& GetShapes() const;

  TPdfRect CalcDimRect();
  void CalcDimRectWithClip(const TPdfRect& PageRect);
  double GetDiameter();
  bool SameColor(TColor AColor) const;
  bool GetUseOutline() const;
  bool FlipVertical();
  int32_t RoundingRadiusAbsolut();
  int32_t RoundingRadiusPercent();

  static void ClassifyPath(const TPdfShapes& Shapes, bool& HasLines, bool& HasBeziers);
  TGeometricForm GetGeometricForm();
  bool IsCirclePath(const TPdfShapes& Shapes);

  TVisualForm GetVisualForm();
  TVisualForm GetRectShapesVisualForm(const TPdfShapes& Shapes);
  TVisualForm GetPolylineShapesVisualForm(const TPdfShapes& Shapes);
  bool ShapesAreRoundedRect();
  bool IsWave();

  void GetSegmentBorderShapes(const TPdfRect& ASegmentDimRect, TPdfShapes& BorderShapes, double AScale);

  TPathType FPathType;
  TPdfShapesList FShapesList;
  bool FClosed = false;
  TGeometricForm FGeometricForm = TGeometricForm::gfUnknown;
  TVisualForm FVisualForm = TVisualForm::vfUnknown;
  double FDiameter = -1;
  TPathFill FFill;
  TPathOutline FOutline;
  TGraphicBlendMode FBlendMode = TGraphicBlendMode::gbmNormal;
  bool FIncludeClip = false;
  TPdfRect FIncludeClipRect{-2147483647.0, -2147483647.0, 2147483647.0, 2147483647.0};

 private:
  bool ShortLineToLineWidthSwap(TPdfShapes& Shapes);
  void ChangeLineShapes(const TPdfShapes& Shapes);
  TVisualForm GetSubpathsVisualForm();
};

// The bounds without line width and clip; the stored bounds stay as they are.
TPdfRect ComputePathDimRect(TPdfPath& Path);

}  // namespace vl
