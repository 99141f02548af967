#include "render/PS.GraphicState.h"

#include <algorithm>
#include <cmath>

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.FontInterface.h"
#include "pdf/core/PDF.Objects.h"
#include "raster/RasterLib_Transforms.h"

namespace vl {

namespace {

constexpr double CtmLimit = 1e12;

constexpr std::array<const char16_t*, 17> BlendModeNames{
    u"Normal",    u"Compatible", u"Multiply",   u"Screen",     u"Overlay",   u"Darken",
    u"Lighten",   u"ColorDodge", u"ColorBurn",  u"HardLight",  u"SoftLight", u"Difference",
    u"Exclusion", u"Hue",        u"Saturation", u"Color",      u"Luminosity"};

const std::shared_ptr<TPsCustomColorSpace>& SharedDeviceGray() {
  static const std::shared_ptr<TPsCustomColorSpace> space(CreateColorSpace(TPsColorSpaceType::cstDeviceGray));
  return space;
}

double LimitedCtmValue(double AValue) {
  if (std::isnan(AValue) || AValue > CtmLimit) return CtmLimit;
  return AValue < -CtmLimit ? -CtmLimit : AValue;
}

TCTM Limited(TCTM M) {
  for (double& value : M) value = LimitedCtmValue(value);
  return M;
}

void MapPoint(const TCTM& M, double x, double y, double& AX, double& AY) {
  AX = M[0] * x + M[2] * y + M[4];
  AY = M[1] * x + M[3] * y + M[5];
}

bool Near(double a, double b) { return std::fabs(a - b) <= 1.0; }

bool BlendModeByName(const UnicodeString& AName, TPdfBlendMode& AMode) {
  for (size_t i = 0; i < BlendModeNames.size(); ++i)
    if (SameText(AName, BlendModeNames[i])) {
      AMode = static_cast<TPdfBlendMode>(i);
      return true;
    }
  return false;
}

}  // namespace

TPsRenderingIntent ParseRenderIntent(const UnicodeString& AName) {
  if (SameText(AName, u"AbsoluteColorimetric")) return TPsRenderingIntent::riAbsoluteColorimetric;
  if (SameText(AName, u"RelativeColorimetric")) return TPsRenderingIntent::riRelativeColorimetric;
  if (SameText(AName, u"Saturation")) return TPsRenderingIntent::riSaturation;
  if (SameText(AName, u"Perceptual")) return TPsRenderingIntent::riPerceptual;
  return TPsRenderingIntent::riUnknown;
}

// ---- saved parameters ------------------------------------------------------------------------

TPsGraphicStateBase::TPsGraphicStateBase()
    : FDefaultColorSpace(SharedDeviceGray()),
      FFillColorSpace(FDefaultColorSpace.get()),
      FStrokeColorSpace(FDefaultColorSpace.get()) {}

TPsGraphicStateBase::~TPsGraphicStateBase() = default;

void TPsGraphicStateBase::Assign(const TPsGraphicStateBase& ASource) {
  if (&ASource == this) return;
  const int32_t underColorRemoval = GetUnderColorRemovalResourceID();
  static_cast<TPsGraphicStateParams&>(*this) = ASource;
  SetUnderColorRemovalResourceID(underColorRemoval);
  FCTM = ASource.FCTM;
  FUserCTM = ASource.FUserCTM;
  FClipBBox = ASource.FClipBBox;
  FFillColorSpace = ASource.FFillColorSpace;
  FStrokeColorSpace = ASource.FStrokeColorSpace;
  FStrokeColorSpaceResourceID = ASource.FStrokeColorSpaceResourceID;
  FFillColorSpaceResourceID = ASource.FFillColorSpaceResourceID;
  FFillColor = ASource.FFillColor;
  FStrokeColor = ASource.FStrokeColor;
  FCharSpace = ASource.FCharSpace;
  FWordSpace = ASource.FWordSpace;
  FHorizScaling = ASource.FHorizScaling;
  FLeading = ASource.FLeading;
  if (ASource.FFont) FFont = ASource.FFont;
  FFontSize = ASource.FFontSize;
  FTextRender = ASource.FTextRender;
  FTextRise = ASource.FTextRise;
  FLineWidth = ASource.FLineWidth;
  FLineCapStyle = ASource.FLineCapStyle;
  FLineJoinStyle = ASource.FLineJoinStyle;
  FMiterLimit = ASource.FMiterLimit;
  FLineDash = ASource.FLineDash;
  FBlackGenerationFunction = ASource.FBlackGenerationFunction;
  FFillPattern = ASource.FFillPattern;
  FStrokePattern = ASource.FStrokePattern;
  FExtendedGraphicStateID = ASource.FExtendedGraphicStateID;
  TransferFuncs = ASource.TransferFuncs;
}

void TPsGraphicStateBase::Save() {
  if (FGraphicStack.size() >= static_cast<size_t>(MaxSaveDepth)) {
    ++FUnsavedDepth;
    return;
  }
  auto saved = std::make_unique<TPsGraphicStateBase>();
  saved->Assign(*this);
  FGraphicStack.push_back(std::move(saved));
}

void TPsGraphicStateBase::Restore() {
  if (FUnsavedDepth > 0) {
    --FUnsavedDepth;
    return;
  }
  if (FGraphicStack.empty()) return;
  Assign(*FGraphicStack.back());
  FGraphicStack.pop_back();
}

// ---- interpreter state -----------------------------------------------------------------------

TPSGraphicState::TPSGraphicState(const TBounds& APageBounds, int32_t Rotate, double ScaleX, double ScaleY)
    : FPath(std::make_unique<TPSPath>()), FPageBounds(APageBounds) {
  SetPageSetUp(Rotate, ScaleX, ScaleY);
}

TPSGraphicState::~TPSGraphicState() = default;

void TPSGraphicState::SetPageSetUp(int32_t Rotate, double sx, double sy) {
  const double L = FPageBounds.Left, T = FPageBounds.Top, R = FPageBounds.Right, B = FPageBounds.Bottom;
  switch (Rotate) {
    case 90:
      FCTM = {0, sx, sy, 0, -T, -L};
      FPageWidth = B - T, FPageHeight = R - L;
      break;
    case 180:
      FCTM = {-sx, 0, 0, sy, R, -T};
      FPageWidth = R - L, FPageHeight = B - T;
      break;
    case 270:
      FCTM = {0, -sx, -sy, 0, B, R};
      FPageWidth = B - T, FPageHeight = R - L;
      break;
    default:
      FCTM = {sx, 0, 0, -sy, -L, B};
      FPageWidth = R - L, FPageHeight = B - T;
  }
  FPageWidth = std::fabs(FPageWidth);
  FPageHeight = std::fabs(FPageHeight);
  FUserCTM = {1, 0, 0, 1, 0, 0};
  FPageRotation = Rotate;
  FClipBBox = TBounds(0, 0, FPageWidth, FPageHeight);
  InitCtm = FCTM;
  TFloatMatrix m{{{static_cast<float>(FCTM[0]), static_cast<float>(FCTM[1]), 0},
                  {static_cast<float>(FCTM[2]), static_cast<float>(FCTM[3]), 0},
                  {static_cast<float>(FCTM[4]), static_cast<float>(FCTM[5]), 1}}};
  Invert(m);
  FInversInitCtm = {m[0][0], m[0][1], m[1][0], m[1][1], m[2][0], m[2][1]};
}

std::unique_ptr<TPSGraphicState> TPSGraphicState::Copy() const {
  auto copy = std::make_unique<TPSGraphicState>(FPageBounds, 0, 1, 1);
  copy->Assign(*this);
  return copy;
}

void TPSGraphicState::Assign(const TPSGraphicState& ASource) {
  if (&ASource == this) return;
  TPsGraphicStateBase::Assign(ASource);
  FPath->Assign(*ASource.FPath);
  FcurX = ASource.FcurX;
  FcurY = ASource.FcurY;
  FPageRotation = ASource.FPageRotation;
  FTextMatrix = ASource.FTextMatrix;
  FTextlineMatrix = ASource.FTextlineMatrix;
  FTextMatAndCTM = ASource.FTextMatAndCTM;
  FInversInitCtm = ASource.FInversInitCtm;
  FPageBounds = ASource.FPageBounds;
  FPageWidth = ASource.FPageWidth;
  FPageHeight = ASource.FPageHeight;
}

void TPSGraphicState::MoveTo(double X, double Y) {
  FPath->MoveTo(X, Y);
  FcurX = X, FcurY = Y;
}

void TPSGraphicState::LineTo(double X, double Y) {
  FPath->LineTo(X, Y);
  FcurX = X, FcurY = Y;
}

void TPSGraphicState::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  FPath->CurveTo(x1, y1, x2, y2, x3, y3);
  FcurX = x3, FcurY = y3;
}

void TPSGraphicState::CurrentPointToPathEnd() {
  FcurX = FPath->getLastX();
  FcurY = FPath->getLastY();
}

void TPSGraphicState::ClosePath() {
  if (!FPath->isPath()) return;
  FPath->Close();
  CurrentPointToPathEnd();
}

void TPSGraphicState::CloseSubPaths() {
  if (!FPath->isPath()) return;
  ClosePath();
  for (int32_t i = 0; i < FPath->getNumSubpaths(); ++i) FPath->SubpathList(i)->Close();
}

void TPSGraphicState::RectanglePath(double X, double Y, double W, double H) {
  FPath->Rect(X, Y, W, H);
  CurrentPointToPathEnd();
}

void TPSGraphicState::ClearPath() {
  FPath->Clear();
  FcurX = FcurY = 0;
}

void TPSGraphicState::Clip() {
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool first = true;
  for (int32_t s = 0; s < FPath->getNumSubpaths(); ++s) {
    const TPSSubPath& subpath = *FPath->SubpathList(s);
    for (int32_t i = 0; i < subpath.GetNumPoints(); ++i) {
      double x = 0, y = 0;
      Transform(subpath.getX(i), subpath.getY(i), x, y);
      minX = first ? x : std::min(minX, x);
      maxX = first ? x : std::max(maxX, x);
      minY = first ? y : std::min(minY, y);
      maxY = first ? y : std::max(maxY, y);
      first = false;
    }
  }
  FClipBBox.Left = std::max(FClipBBox.Left, minX);
  FClipBBox.Top = std::max(FClipBBox.Top, minY);
  FClipBBox.Right = std::min(FClipBBox.Right, maxX);
  FClipBBox.Bottom = std::min(FClipBBox.Bottom, maxY);
}

void TPSGraphicState::GetClipBBox(double& cxMin, double& cyMin, double& cxMax, double& cyMax) const {
  cxMin = FClipBBox.Left, cyMin = FClipBBox.Top, cxMax = FClipBBox.Right, cyMax = FClipBBox.Bottom;
}

TBounds TPSGraphicState::GetUserClipBBox() const {
  const TCTM& m = FCTM;
  const double det = m[0] * m[3] - m[1] * m[2];
  if (det == 0) return {};
  const TCTM inverse{m[3] / det, -m[1] / det, -m[2] / det, m[0] / det, (m[2] * m[5] - m[3] * m[4]) / det,
                     (m[1] * m[4] - m[0] * m[5]) / det};
  TPdfRect box{FClipBBox.Left, FClipBBox.Top, FClipBBox.Right, FClipBBox.Bottom};
  double xs[4], ys[4];
  MapPoint(inverse, box.Left, box.Top, xs[0], ys[0]);
  MapPoint(inverse, box.Left, box.Bottom, xs[1], ys[1]);
  MapPoint(inverse, box.Right, box.Top, xs[2], ys[2]);
  MapPoint(inverse, box.Right, box.Bottom, xs[3], ys[3]);
  return TBounds(*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), *std::max_element(xs, xs + 4),
                 *std::max_element(ys, ys + 4));
}

bool TPSGraphicState::PathIsRect(TPdfRect& ARect) const {
  if (FPath->getNumSubpaths() != 1) return false;
  const TPSSubPath& subpath = *FPath->SubpathList(0);
  const int32_t expected = subpath.IsClosed() ? 5 : 4;
  if (subpath.GetNumPoints() != expected) return false;
  double x[4], y[4];
  for (int32_t i = 0; i < 4; ++i) Transform(subpath.getX(i), subpath.getY(i), x[i], y[i]);
  if (Near(x[0], x[1]) && Near(x[2], x[3]) && Near(y[0], y[3]) && Near(y[1], y[2])) {
    ARect = {x[0], y[0], x[2], y[1]};
    return true;
  }
  if (Near(x[0], x[3]) && Near(x[1], x[2]) && Near(y[0], y[1]) && Near(y[2], y[3])) {
    ARect = {x[0], y[0], x[1], y[2]};
    return true;
  }
  return false;
}

void TPSGraphicState::SetCTM(double a, double b, double c, double d, double e, double f) { SetCTM({a, b, c, d, e, f}); }

void TPSGraphicState::SetCTM(const TCTM& M) {
  for (double value : M)
    if (!std::isfinite(value)) return;
  FCTM = M;
  FUserCTM = MultiplyCTM(FCTM, FInversInitCtm);
}

void TPSGraphicState::ConcatCTM(double a, double b, double c, double d, double e, double f) {
  ConcatCTM({a, b, c, d, e, f});
}

void TPSGraphicState::ConcatCTM(const TCTM& M) {
  FCTM = Limited(MultiplyCTM(M, FCTM));
  FUserCTM = Limited(MultiplyCTM(M, FUserCTM));
}

void TPSGraphicState::SetTextMatrix(double a, double b, double c, double d, double e, double f) {
  SetTextMatrix({a, b, c, d, e, f});
}

void TPSGraphicState::SetTextMatrix(const TCTM& M) {
  FTextMatrix = M;
  FTextlineMatrix = M;
  FTextMatAndCTM = MultiplyCTM(M, FCTM);
}

void TPSGraphicState::TextMoveTo(double tx, double ty) {
  double e = 0, f = 0;
  MapPoint(FTextlineMatrix, tx, ty, e, f);
  FTextMatrix[4] = FTextlineMatrix[4] = e;
  FTextMatrix[5] = FTextlineMatrix[5] = f;
}

void TPSGraphicState::TextShift(double tx, double ty) {
  double e = 0, f = 0;
  MapPoint(FTextMatrix, tx, ty, e, f);
  FTextMatrix[4] = e;
  FTextMatrix[5] = f;
}

void TPSGraphicState::SetFont(std::shared_ptr<IFontItem> AFont, double ASize) {
  FFont = std::move(AFont);
  SetFontSize(ASize);
}

void TPSGraphicState::Transform(double X1, double Y1, double& X2, double& Y2) const { MapPoint(FCTM, X1, Y1, X2, Y2); }

void TPSGraphicState::Transform(float X1, float Y1, float& X2, float& Y2) const {
  double x = 0, y = 0;
  MapPoint(FCTM, X1, Y1, x, y);
  X2 = static_cast<float>(x);
  Y2 = static_cast<float>(y);
}

void TPSGraphicState::TransformDelta(double X1, double Y1, double& X2, double& Y2) const {
  X2 = FCTM[0] * X1 + FCTM[2] * Y1;
  Y2 = FCTM[1] * X1 + FCTM[3] * Y1;
}

void TPSGraphicState::TextTransform(double X1, double Y1, double& X2, double& Y2) const {
  MapPoint(FTextMatrix, X1, Y1, X2, Y2);
}

void TPSGraphicState::TextlineTransform(double X1, double Y1, double& X2, double& Y2) const {
  MapPoint(FTextlineMatrix, X1, Y1, X2, Y2);
}

void TPSGraphicState::TextTransformDelta(double X1, double Y1, double& X2, double& Y2) const {
  X2 = FTextMatrix[0] * X1 + FTextMatrix[2] * Y1;
  Y2 = FTextMatrix[1] * X1 + FTextMatrix[3] * Y1;
}

double TPSGraphicState::TextTransformDeltaNorm(double x, double y) const {
  const TCTM m = MultiplyCTM(FTextMatrix, FCTM);
  const double dx = m[0] * x + m[2] * y, dy = m[1] * x + m[3] * y;
  // Most word spacings are zero, and so is the norm of a zero delta.
  return dx == 0 && dy == 0 ? 0 : std::hypot(dx, dy);
}

void TPSGraphicState::GetFontTransMatrix(double& m11, double& m12, double& m21, double& m22) const {
  const TCTM& t = FTextMatrix;
  const TCTM& c = FCTM;
  const double s = GetFontSize();
  m11 = (t[0] * c[0] + t[1] * c[2]) * s;
  m12 = (t[0] * c[1] + t[1] * c[3]) * s;
  m21 = (t[2] * c[0] + t[3] * c[2]) * s;
  m22 = (t[2] * c[1] + t[3] * c[3]) * s;
}

namespace {

// The length of (x, y) mapped by the matrix without its translation, in single precision.
float DeltaLength(const TCTM& M, float x, float y) {
  const float dx = static_cast<float>(M[0]) * x + static_cast<float>(M[2]) * y;
  const float dy = static_cast<float>(M[1]) * x + static_cast<float>(M[3]) * y;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

float TPSGraphicState::getTransformedFontSize() const {
  const auto s = static_cast<float>(GetFontSize());
  return DeltaLength(FCTM, static_cast<float>(FTextMatrix[2]) * s, static_cast<float>(FTextMatrix[3]) * s);
}

float TPSGraphicState::getTransformedFontSizeX() const {
  const auto s = static_cast<float>(GetFontSize());
  return DeltaLength(FCTM, static_cast<float>(FTextMatrix[0]) * s, static_cast<float>(FTextMatrix[1]) * s);
}

double TPSGraphicState::TransformWidth(double w) const {
  const double x = FCTM[0] + FCTM[2];
  const double y = FCTM[1] + FCTM[3];
  return std::sqrt((x * x + y * y) * 0.5) * w;
}

TPdfBlendMode TPSGraphicState::ParseBlendMode(TPdfBaseObject* AObject) {
  TPdfBlendMode mode = TPdfBlendMode::bmNormal;
  TPdfBaseObject* object = AObject ? AObject->GetAsObject() : nullptr;
  if (!object) return mode;
  if (object->GetObjectType() == TPdfObjectType::otName) {
    BlendModeByName(static_cast<TPdfName*>(object)->GetName(), mode);
    return mode;
  }
  if (object->GetObjectType() != TPdfObjectType::otArray) return mode;
  const auto& array = static_cast<TPdfArray&>(*object);
  for (int32_t i = 0; i < array.GetCount(); ++i) {
    UnicodeString name;
    if (array.GetNameValue(i, name) && BlendModeByName(name, mode)) break;
  }
  return mode;
}

}  // namespace vl
