#pragma once
// The interpreter's graphics state: what "q" and "Q" save and restore, and on top of it the page
// set-up, the text matrices, the current path and the transforms the devices use.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "pdf/core/PDF.ColorServices.h"
#include "pdf/core/PDF.GraphicStateBase.h"
#include "platform/KV_GraphicTypes.h"
#include "render/PS.Path.h"

namespace vl {

class IFontItem;
class TPdfBaseObject;

// "AbsoluteColorimetric", "RelativeColorimetric", "Saturation", "Perceptual" in any letter case.
TPsRenderingIntent ParseRenderIntent(const UnicodeString& AName);
// A applied first, then B.
inline TCTM MultiplyCTM(const TCTM& A, const TCTM& B) {
  return {A[0] * B[0] + A[1] * B[2],        A[0] * B[1] + A[1] * B[3],        A[2] * B[0] + A[3] * B[2],
          A[2] * B[1] + A[3] * B[3],        A[4] * B[0] + A[5] * B[2] + B[4], A[4] * B[1] + A[5] * B[3] + B[5]};
}

class TPsGraphicStateBase : public TPsGraphicStateParams {
 public:
  TPsGraphicStateBase();
  ~TPsGraphicStateBase() override;
  TPsGraphicStateBase(const TPsGraphicStateBase&) = delete;
  TPsGraphicStateBase& operator=(const TPsGraphicStateBase&) = delete;

  // Copies what "q" saves; the stack, the clip mode and the under-colour-removal stay. A source
  // without a font leaves the font as it is.
  void Assign(const TPsGraphicStateBase& ASource);
  // Beyond MaxSaveDepth nested saves a save keeps nothing and its restore restores nothing.
  void Save();
  void Restore();
  static constexpr int32_t MaxSaveDepth = 1024;

  const TCTM& GetCTM() const { return FCTM; }
  const TCTM& GetUserCTM() const { return FUserCTM; }
  TPdfClipMode GetClipMode() const { return FClipMode; }
  void SetClipMode(TPdfClipMode Value) { FClipMode = Value; }

  TPsCustomColorSpace* GetFillColorSpace() const { return FFillColorSpace; }
  void SetFillColorSpace(TPsCustomColorSpace* Value) { FFillColorSpace = Value; }
  TPsCustomColorSpace* GetStrokeColorSpace() const { return FStrokeColorSpace; }
  void SetStrokeColorSpace(TPsCustomColorSpace* Value) { FStrokeColorSpace = Value; }
  int32_t GetFillColorSpaceResourceID() const { return FFillColorSpaceResourceID; }
  void SetFillColorSpaceResourceID(int32_t Value) { FFillColorSpaceResourceID = Value; }
  int32_t GetStrokeColorSpaceResourceID() const { return FStrokeColorSpaceResourceID; }
  void SetStrokeColorSpaceResourceID(int32_t Value) { FStrokeColorSpaceResourceID = Value; }
  const TPsColor& GetFillColor() const { return FFillColor; }
  // Through the current colour space's GetColor.
  void SetFillColor(const TPsColor& Value) { FFillColor = FFillColorSpace ? FFillColorSpace->GetColor(Value.Values) : Value; }
  const TPsColor& GetStrokeColor() const { return FStrokeColor; }
  void SetStrokeColor(const TPsColor& Value) {
    FStrokeColor = FStrokeColorSpace ? FStrokeColorSpace->GetColor(Value.Values) : Value;
  }

  double GetCharacterSpacing() const { return FCharSpace; }
  void SetCharacterSpacing(double Value) { FCharSpace = Value; }
  double GetWordSpacing() const { return FWordSpace; }
  void SetWordSpacing(double Value) { FWordSpace = Value; }
  // A factor; set in percent.
  double GetHorizScaling() const { return FHorizScaling; }
  void SetHorizScaling(double APercent) { FHorizScaling = APercent * 0.01; }
  double GetTextLeading() const { return FLeading; }
  void SetTextLeading(double Value) { FLeading = Value; }
  const std::shared_ptr<IFontItem>& GetFont() const { return FFont; }
  double GetFontSize() const { return FFontSize; }
  void SetFontSize(double Value) { FFontSize = Value; }
  int32_t GetTextRender() const { return FTextRender; }
  void SetTextRender(int32_t Value) { FTextRender = Value; }
  double GetTextRise() const { return FTextRise; }
  void SetTextRise(double Value) { FTextRise = Value; }

  double GetLineWidth() const { return FLineWidth; }
  void SetLineWidth(double Value) { FLineWidth = Value; }
  TPdfLineCapStyle GetLineCapStyle() const { return FLineCapStyle; }
  void SetLineCapStyle(TPdfLineCapStyle Value) { FLineCapStyle = Value; }
  TPdfLineJoinStyle GetLineJoinStyle() const { return FLineJoinStyle; }
  void SetLineJoinStyle(TPdfLineJoinStyle Value) { FLineJoinStyle = Value; }
  double GetMiterLimit() const { return FMiterLimit; }
  void SetMiterLimit(double Value) { FMiterLimit = Value; }
  const TDash& GetLineDash() const { return FLineDash; }
  void SetDash(const TDash& Value) { FLineDash = Value; }

  double GetFillOpacity() const { return GetConstantAlphaFill(); }
  double GetStrokeOpacity() const { return GetConstantAlphaStroke(); }
  TPdfCustomFunction* GetBlackGenerationFunction() const { return FBlackGenerationFunction; }
  void SetBlackGenerationFunction(TPdfCustomFunction* Value) { FBlackGenerationFunction = Value; }
  TPSCustomPattern* GetFillPattern() const { return FFillPattern; }
  void SetFillPattern(TPSCustomPattern* Value) { FFillPattern = Value; }
  TPSCustomPattern* GetStrokePattern() const { return FStrokePattern; }
  void SetStrokePattern(TPSCustomPattern* Value) { FStrokePattern = Value; }
  int32_t GetExtendedGraphicStateID() const { return FExtendedGraphicStateID; }
  void SetExtendedGraphicStateID(int32_t Value) { FExtendedGraphicStateID = Value; }

  // One per colour component; owned by the resource manager.
  std::array<TPdfCustomFunction*, 4> TransferFuncs{};

 protected:
  TCTM FCTM{1, 0, 0, 1, 0, 0};
  TCTM FUserCTM{};
  // Left, top, right, bottom in device space.
  TBounds FClipBBox;
  std::shared_ptr<IFontItem> FFont;

 private:
  std::vector<std::unique_ptr<TPsGraphicStateBase>> FGraphicStack;
  int32_t FUnsavedDepth = 0;
  TPdfClipMode FClipMode = TPdfClipMode::pcmNone;
  // Shared by every state, so that a copy never refers to a space freed with another state.
  std::shared_ptr<TPsCustomColorSpace> FDefaultColorSpace;
  TPsCustomColorSpace* FFillColorSpace;
  TPsCustomColorSpace* FStrokeColorSpace;
  int32_t FStrokeColorSpaceResourceID = -1;
  int32_t FFillColorSpaceResourceID = -1;
  TPsColor FFillColor{};
  TPsColor FStrokeColor{};
  double FCharSpace = 0;
  double FWordSpace = 0;
  double FHorizScaling = 1.0;
  double FLeading = 0;
  double FFontSize = 0;
  int32_t FTextRender = 0;
  double FTextRise = 0;
  double FLineWidth = 1.0;
  TPdfLineCapStyle FLineCapStyle = TPdfLineCapStyle::bsButtCap;
  TPdfLineJoinStyle FLineJoinStyle = TPdfLineJoinStyle::ljMiterJoin;
  double FMiterLimit = 10.0;
  TDash FLineDash;
  TPdfCustomFunction* FBlackGenerationFunction = nullptr;
  TPSCustomPattern* FFillPattern = nullptr;
  TPSCustomPattern* FStrokePattern = nullptr;
  int32_t FExtendedGraphicStateID = -1;
};

class TPSGraphicState : public TPsGraphicStateBase {
 public:
  // APageBounds: the page box in device units, x and y minimum in Left and Top, maxima in the
  // third and fourth value.
  TPSGraphicState(const TBounds& APageBounds, int32_t Rotate, double ScaleX, double ScaleY);
  ~TPSGraphicState() override;

  std::unique_ptr<TPSGraphicState> Copy() const;
  using TPsGraphicStateBase::Assign;
  // The base, the path as a deep copy, the current point, the text matrices and the page set-up
  // except InitCtm.
  void Assign(const TPSGraphicState& ASource);

  TPSPath* GetPath() const { return FPath.get(); }
  void SetPath(std::unique_ptr<TPSPath> APath) { FPath = std::move(APath); }
  const TBounds& GetPageBounds() const { return FPageBounds; }
  double GetPageWidth() const { return FPageWidth; }
  double GetPageHeight() const { return FPageHeight; }
  int32_t GetPageRotation() const { return FPageRotation; }
  const TCTM& GetTextMatrix() const { return FTextMatrix; }
  const TCTM& GetTextlineMatrix() const { return FTextlineMatrix; }
  // Puts back matrices kept from GetTextMatrix and GetTextlineMatrix.
  void RestoreTextMatrices(const TCTM& ATextMatrix, const TCTM& ATextlineMatrix) {
    SetTextMatrix(ATextlineMatrix);
    FTextMatrix = ATextMatrix;
  }
  double GetCurrentX() const { return FcurX; }
  void SetCurrentX(double Value) { FcurX = Value; }
  double GetCurrentY() const { return FcurY; }
  void SetCurrentY(double Value) { FcurY = Value; }

  bool isCurPt() const { return FPath->isCurPt(); }
  bool isPath() const { return FPath->isPath(); }
  void MoveTo(double X, double Y);
  void LineTo(double X, double Y);
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  void ClosePath();
  void CloseSubPaths();
  void RectanglePath(double X, double Y, double W, double H);
  void ClearPath();

  // Shrinks the clip box to the device box of the path.
  void Clip();
  void GetClipBBox(double& cxMin, double& cyMin, double& cxMax, double& cyMax) const;
  const TBounds& GetClipBBox() const { return FClipBBox; }
  // For a nested run on a bitmap of its own: the clip box starts as the bitmap.
  void SetClipBBox(const TBounds& ABox) { FClipBBox = ABox; }
  // The clip box brought back into user space; all zero under a singular CTM.
  TBounds GetUserClipBBox() const;
  // One subpath of four corners (five when closed) forming an axis-parallel device rectangle.
  bool PathIsRect(TPdfRect& ARect) const;

  TCTM GetCTM() const { return FCTM; }
  // Ignored when a value is not finite.
  void SetCTM(double a, double b, double c, double d, double e, double f);
  void SetCTM(const TCTM& M);
  // CTM := M x CTM, each value limited to +-1e12.
  void ConcatCTM(double a, double b, double c, double d, double e, double f);
  void ConcatCTM(const TCTM& M);

  void SetTextMatrix(double a, double b, double c, double d, double e, double f);
  void SetTextMatrix(const TCTM& M);
  void TextMoveTo(double tx, double ty);
  void TextShiftHorizontal(double tx) { TextShift(tx, 0); }
  void TextShiftVertical(double ty) { TextShift(0, ty); }
  void TextShift(double tx, double ty);
  // The text matrix's origin; the line matrix stays.
  void SetTextPosition(double e, double f) {
    FTextMatrix[4] = e;
    FTextMatrix[5] = f;
  }
  void SetFont(std::shared_ptr<IFontItem> AFont, double ASize);

  void Transform(double X1, double Y1, double& X2, double& Y2) const;
  void Transform(float X1, float Y1, float& X2, float& Y2) const;
  void TransformDelta(double X1, double Y1, double& X2, double& Y2) const;
  void TextTransform(double X1, double Y1, double& X2, double& Y2) const;
  void TextlineTransform(double X1, double Y1, double& X2, double& Y2) const;
  void TextTransformDelta(double X1, double Y1, double& X2, double& Y2) const;
  double TextTransformDeltaNorm(double x, double y) const;
  void GetFontTransMatrix(double& m11, double& m12, double& m21, double& m22) const;
  float getTransformedFontSize() const;
  float getTransformedFontSizeX() const;
  double TransformWidth(double w) const;
  double GetTransformedLineWidth() const { return TransformWidth(GetLineWidth()); }
  // A blend-mode name or the first known name of an array; bmNormal otherwise.
  static TPdfBlendMode ParseBlendMode(TPdfBaseObject* AObject);

  TCTM InitCtm{};

 private:
  void SetPageSetUp(int32_t Rotate, double ScaleX, double ScaleY);
  void CurrentPointToPathEnd();

  std::unique_ptr<TPSPath> FPath;
  TCTM FInversInitCtm{1, 0, 0, 1, 0, 0};
  TBounds FPageBounds;
  double FPageWidth = 0;
  double FPageHeight = 0;
  int32_t FPageRotation = 0;
  TCTM FTextMatrix{1, 0, 0, 1, 0, 0};
  TCTM FTextlineMatrix{1, 0, 0, 1, 0, 0};
  TCTM FTextMatAndCTM{};
  double FcurX = 0;
  double FcurY = 0;
};

}  // namespace vl
