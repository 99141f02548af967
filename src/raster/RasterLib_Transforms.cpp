#include "RasterLib_Transforms.h"

#include <algorithm>
#include <cmath>

#include "RasterLib_Blend.h"
#include "RasterLib_Math.h"
#include "RasterLib_Rasterizers.h"
#include "RasterLib_Resamplers.h"

namespace vl {

namespace {
namespace transforms {

using X = long double;

TFixedPoint TransformFixedBy(const TFixedMatrix& f, TFixed x, TFixed y) {
  const auto add = [](TFixed a, TFixed b, TFixed c) {
    return static_cast<TFixed>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b) + static_cast<uint32_t>(c));
  };
  return {add(FixedMul(x, f[0][0]), FixedMul(y, f[1][0]), f[2][0]), add(FixedMul(x, f[0][1]), FixedMul(y, f[1][1]), f[2][1])};
}

TFloatPoint TransformFloatBy(const TFloatMatrix& m, float x, float y) {
  return {static_cast<float>(X{x} * m[0][0] + X{y} * m[1][0] + m[2][0]),
          static_cast<float>(X{x} * m[0][1] + X{y} * m[1][1] + m[2][1])};
}

// The integer forms through the fixed ones, each result rounded by FixedRound.
template <typename Form>
void ThroughFixed(TTransformation& t, Form form, int32_t x, int32_t y, int32_t& outX, int32_t& outY) {
  TFixed fx = 0, fy = 0;
  (t.*form)(vl::Fixed(x), vl::Fixed(y), fx, fy);
  outX = FixedRound(fx);
  outY = FixedRound(fy);
}

// The fixed forms through the float ones.
template <typename Form>
void ThroughFloat(TTransformation& t, Form form, TFixed x, TFixed y, TFixed& outX, TFixed& outY) {
  float fx = 0, fy = 0;
  (t.*form)(x * (1.0f / 65536), y * (1.0f / 65536), fx, fy);
  outX = vl::Fixed(fx);
  outY = vl::Fixed(fy);
}

}  // namespace transforms
}  // namespace

float _DET(float a1, float a2, float b1, float b2) {
  return static_cast<float>(transforms::X{a1} * b2 - transforms::X{b1} * a2);
}

float _DET(float a1, float a2, float a3, float b1, float b2, float b3, float c1, float c2, float c3) {
  using transforms::X;
  return static_cast<float>((X{a1} * b2 - X{b1} * a2) * c3 - (X{a1} * c2 - X{c1} * a2) * b3 +
                            (X{b1} * c2 - X{c1} * b2) * a3);
}

float Determinant(const TFloatMatrix& M) {
  return _DET(M[0][0], M[0][1], M[0][2], M[1][0], M[1][1], M[1][2], M[2][0], M[2][1], M[2][2]);
}

void Adjoint(TFloatMatrix& M) {
  const TFloatMatrix m = M;
  // Cofactor of row r, column c, from the 2 x 2 minor of the other rows and columns.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const int r1 = (j + 1) % 3, r2 = (j + 2) % 3, c1 = (i + 1) % 3, c2 = (i + 2) % 3;
      M[i][j] = static_cast<float>(transforms::X{m[r1][c1]} * m[r2][c2] - transforms::X{m[r1][c2]} * m[r2][c1]);
    }
  }
}

void Scale(TFloatMatrix& M, float Factor) {
  for (auto& row : M)
    for (float& v : row) v = static_cast<float>(transforms::X{v} * Factor);
}

void Invert(TFloatMatrix& M) {
  const float d = Determinant(M);
  if (std::fabs(d) < 0.00001f) {
    M = IdentityMatrix;
    return;
  }
  Adjoint(M);
  Scale(M, static_cast<float>(1 / transforms::X{d}));
}

TFloatMatrix Mult(const TFloatMatrix& M1, const TFloatMatrix& M2) {
  using transforms::X;
  TFloatMatrix r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r[i][j] = static_cast<float>(X{M2[i][0]} * M1[0][j] + X{M2[i][1]} * M1[1][j] + X{M2[i][2]} * M1[2][j]);
  return r;
}

TVector3f VectorTransform(const TFloatMatrix& M, const TVector3f& V) {
  using transforms::X;
  TVector3f r{};
  for (int j = 0; j < 3; ++j) r[j] = static_cast<float>(X{V[0]} * M[0][j] + X{V[1]} * M[1][j] + X{V[2]} * M[2][j]);
  return r;
}

TFixedMatrix FixedMatrix(const TFloatMatrix& M) {
  TFixedMatrix r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = RoundInt(transforms::X{M[i][j]} * 65536);
  return r;
}

// TTransformation

void TTransformation::Changed() {
  TransformValid = false;
  TNotifiablePersistent::Changed();
}

void TTransformation::SetSrcRect(const TFloatRect& Value) {
  FSrcRect = Value;
  Changed();
}

void TTransformation::ReverseTransformInt(int32_t DstX, int32_t DstY, int32_t& SrcX, int32_t& SrcY) {
  transforms::ThroughFixed(*this, &TTransformation::ReverseTransformFixed, DstX, DstY, SrcX, SrcY);
}

void TTransformation::ReverseTransformFixed(TFixed DstX, TFixed DstY, TFixed& SrcX, TFixed& SrcY) {
  transforms::ThroughFloat(*this, &TTransformation::ReverseTransformFloat, DstX, DstY, SrcX, SrcY);
}

void TTransformation::ReverseTransformFloat(float, float, float&, float&) {
  throw ETransformNotImplemented(u"Reverse transformation is not implemented in " + UnicodeString(ClassName()) + u".");
}

void TTransformation::TransformInt(int32_t SrcX, int32_t SrcY, int32_t& DstX, int32_t& DstY) {
  transforms::ThroughFixed(*this, &TTransformation::TransformFixed, SrcX, SrcY, DstX, DstY);
}

void TTransformation::TransformFixed(TFixed SrcX, TFixed SrcY, TFixed& DstX, TFixed& DstY) {
  transforms::ThroughFloat(*this, &TTransformation::TransformFloat, SrcX, SrcY, DstX, DstY);
}

void TTransformation::TransformFloat(float, float, float&, float&) {
  throw ETransformNotImplemented(u"Forward transformation is not implemented in " + UnicodeString(ClassName()) + u".");
}

TFloatRect TTransformation::GetTransformedBounds(const TFloatRect& ASrcRect) { return ASrcRect; }

TFloatPoint TTransformation::ReverseTransform(const TFloatPoint& P) {
  Prepare();
  TFloatPoint r;
  ReverseTransformFloat(P.X, P.Y, r.X, r.Y);
  return r;
}

TFloatPoint TTransformation::Transform(const TFloatPoint& P) {
  Prepare();
  TFloatPoint r;
  TransformFloat(P.X, P.Y, r.X, r.Y);
  return r;
}

// TAffineTransformation

void TAffineTransformation::Clear() {
  Matrix = IdentityMatrix;
  Changed();
}

void TAffineTransformation::Apply(const TFloatMatrix& Op) {
  Matrix = Mult(Op, Matrix);
  Changed();
}

void TAffineTransformation::Translate(float Dx, float Dy) {
  TFloatMatrix op = IdentityMatrix;
  op[2][0] = Dx;
  op[2][1] = Dy;
  Apply(op);
}

void TAffineTransformation::Scale(float Sx, float Sy) {
  TFloatMatrix op = IdentityMatrix;
  op[0][0] = Sx;
  op[1][1] = Sy;
  Apply(op);
}

void TAffineTransformation::Skew(float Fx, float Fy) {
  TFloatMatrix op = IdentityMatrix;
  op[1][0] = Fx;
  op[0][1] = Fy;
  Apply(op);
}

void TAffineTransformation::Rotate(float Alpha) {
  const float radians = static_cast<float>(transforms::X{Alpha} * 0.017453292519943295L);
  float s = 0, c = 0;
  SinCos(radians, s, c);
  TFloatMatrix op = IdentityMatrix;
  op[0][0] = c;
  op[0][1] = -s;
  op[1][0] = s;
  op[1][1] = c;
  Apply(op);
}

void TAffineTransformation::Rotate(float Cx, float Cy, float Alpha) {
  const bool aroundCentre = Cx != 0 || Cy != 0;
  if (aroundCentre) Translate(-Cx, -Cy);
  Rotate(Alpha);
  if (aroundCentre) Translate(Cx, Cy);
}

void TAffineTransformation::PrepareTransform() {
  FInverseMatrix = Matrix;
  Invert(FInverseMatrix);
  FInverseFixedMatrix = FixedMatrix(FInverseMatrix);
  FFixedMatrix = FixedMatrix(Matrix);
  TransformValid = true;
}

void TAffineTransformation::ReverseTransformFixed(TFixed DstX, TFixed DstY, TFixed& SrcX, TFixed& SrcY) {
  const TFixedPoint p = transforms::TransformFixedBy(FInverseFixedMatrix, DstX, DstY);
  SrcX = p.X;
  SrcY = p.Y;
}

void TAffineTransformation::ReverseTransformFloat(float DstX, float DstY, float& SrcX, float& SrcY) {
  const TFloatPoint p = transforms::TransformFloatBy(FInverseMatrix, DstX, DstY);
  SrcX = p.X;
  SrcY = p.Y;
}

void TAffineTransformation::TransformFixed(TFixed SrcX, TFixed SrcY, TFixed& DstX, TFixed& DstY) {
  const TFixedPoint p = transforms::TransformFixedBy(FFixedMatrix, SrcX, SrcY);
  DstX = p.X;
  DstY = p.Y;
}

void TAffineTransformation::TransformFloat(float SrcX, float SrcY, float& DstX, float& DstY) {
  const TFloatPoint p = transforms::TransformFloatBy(Matrix, SrcX, SrcY);
  DstX = p.X;
  DstY = p.Y;
}

TFloatRect TAffineTransformation::GetTransformedBounds(const TFloatRect& ASrcRect) {
  const TVector3f corners[4] = {VectorTransform(Matrix, {ASrcRect.Left, ASrcRect.Top, 1}),
                                VectorTransform(Matrix, {ASrcRect.Right, ASrcRect.Top, 1}),
                                VectorTransform(Matrix, {ASrcRect.Left, ASrcRect.Bottom, 1}),
                                VectorTransform(Matrix, {ASrcRect.Right, ASrcRect.Bottom, 1})};
  TFloatRect r{corners[0][0], corners[0][1], corners[0][0], corners[0][1]};
  for (const TVector3f& c : corners) {
    r.Left = std::min(r.Left, c[0]);
    r.Top = std::min(r.Top, c[1]);
    r.Right = std::max(r.Right, c[0]);
    r.Bottom = std::max(r.Bottom, c[1]);
  }
  return r;
}

// Whole objects

TArrayOfArrayOfFixedPoint TransformPoints(const TArrayOfArrayOfFixedPoint& Points, TTransformation& Transformation) {
  if (Points.empty()) return {};
  Transformation.PrepareTransform();
  TArrayOfArrayOfFixedPoint result(Points.size());
  for (size_t i = 0; i < Points.size(); ++i) {
    result[i].resize(Points[i].size());
    for (size_t j = 0; j < Points[i].size(); ++j)
      Transformation.TransformFixed(Points[i][j].X, Points[i][j].Y, result[i][j].X, result[i][j].Y);
  }
  return result;
}

void Transform(TCustomBitmap32& Dst, TCustomBitmap32& Src, TTransformation& Transformation) {
  TRegularRasterizer rasterizer;
  Transform(Dst, Src, Transformation, rasterizer);
}

void Transform(TCustomBitmap32& Dst, TCustomBitmap32& Src, TTransformation& Transformation, TRasterizer& Rasterizer) {
  Transform(Dst, Src, Transformation, Dst.BoundsRect(), Rasterizer);
}

void Transform(TCustomBitmap32& Dst, TCustomBitmap32& Src, TTransformation& Transformation, const TRect& DstClip,
               TRasterizer& Rasterizer) {
  TRect dstRect;
  IntersectRect(dstRect, DstClip, Dst.GetClipRect());
  if (dstRect.Right < dstRect.Left || dstRect.Bottom < dstRect.Top) return;
  if (!Dst.GetMeasuringMode()) {
    TTransformer transformer(Src.GetResampler(), &Transformation);
    Rasterizer.SetSampler(&transformer);
    struct Detach {
      TRasterizer& rasterizer;
      ~Detach() { rasterizer.SetSampler(nullptr); }
    } detach{Rasterizer};
    Rasterizer.Rasterize(Dst, dstRect, Src);
    EMMS();
  }
  Dst.Changed(dstRect, AREAINFO_RECT);
}

}  // namespace vl
