#pragma once
// Transformations of the plane between a source and a destination, the 3 x 3 matrix functions behind
// them, and the transformation of polygons and whole bitmaps.
#include <array>
#include <concepts>

#include "RasterLib.h"

namespace vl {

// M[i][j]; a point (x, y) is the row vector (x, y, 1) times the matrix:
// x' = x M[0][0] + y M[1][0] + M[2][0], y' = x M[0][1] + y M[1][1] + M[2][1].
using TFloatMatrix = std::array<std::array<float, 3>, 3>;
using TFixedMatrix = std::array<std::array<TFixed, 3>, 3>;
using TVector3f = std::array<float, 3>;

inline constexpr TFloatMatrix IdentityMatrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

float _DET(float a1, float a2, float b1, float b2);
float _DET(float a1, float a2, float a3, float b1, float b2, float b3, float c1, float c2, float c3);
float Determinant(const TFloatMatrix& M);
// M becomes its adjugate (the transposed cofactor matrix).
void Adjoint(TFloatMatrix& M);
void Scale(TFloatMatrix& M, float Factor);
// A matrix whose determinant is below 0.00001 in magnitude becomes the identity.
void Invert(TFloatMatrix& M);
// The product M2 · M1: a point mapped by the result is mapped first by M2, then by M1.
TFloatMatrix Mult(const TFloatMatrix& M1, const TFloatMatrix& M2);
TVector3f VectorTransform(const TFloatMatrix& M, const TVector3f& V);
TFixedMatrix FixedMatrix(const TFloatMatrix& M);

class ETransformNotImplemented : public Exception {
 public:
  using Exception::Exception;
};

// Maps points forward and backward; the prepared data is rebuilt on first use after a change.
class TTransformation : public TNotifiablePersistent {
 public:
  void Changed() override;
  const TFloatRect& GetSrcRect() const { return FSrcRect; }
  void SetSrcRect(const TFloatRect& Value);

  virtual void PrepareTransform() {}
  virtual void ReverseTransformInt(int32_t DstX, int32_t DstY, int32_t& SrcX, int32_t& SrcY);
  virtual void ReverseTransformFixed(TFixed DstX, TFixed DstY, TFixed& SrcX, TFixed& SrcY);
  virtual void ReverseTransformFloat(float DstX, float DstY, float& SrcX, float& SrcY);
  virtual void TransformInt(int32_t SrcX, int32_t SrcY, int32_t& DstX, int32_t& DstY);
  virtual void TransformFixed(TFixed SrcX, TFixed SrcY, TFixed& DstX, TFixed& DstY);
  virtual void TransformFloat(float SrcX, float SrcY, float& DstX, float& DstY);
  virtual bool HasTransformedBounds() const { return true; }
  virtual TFloatRect GetTransformedBounds(const TFloatRect& ASrcRect);
  TFloatRect GetTransformedBounds() { return GetTransformedBounds(FSrcRect); }

  // These prepare on demand. The integer and fixed forms take no braced list, so a braced pair
  // always means a float point.
  template <typename P>
    requires std::same_as<P, TPoint> || std::same_as<P, TFixedPoint>
  P ReverseTransform(const P& Point) {
    Prepare();
    P r;
    if constexpr (std::same_as<P, TPoint>)
      ReverseTransformInt(Point.X, Point.Y, r.X, r.Y);
    else
      ReverseTransformFixed(Point.X, Point.Y, r.X, r.Y);
    return r;
  }
  TFloatPoint ReverseTransform(const TFloatPoint& P);
  template <typename P>
    requires std::same_as<P, TPoint> || std::same_as<P, TFixedPoint>
  P Transform(const P& Point) {
    Prepare();
    P r;
    if constexpr (std::same_as<P, TPoint>)
      TransformInt(Point.X, Point.Y, r.X, r.Y);
    else
      TransformFixed(Point.X, Point.Y, r.X, r.Y);
    return r;
  }
  TFloatPoint Transform(const TFloatPoint& P);

  bool TransformValid = false;

 protected:
  virtual const char16_t* ClassName() const { return u"TTransformation"; }
  TFloatRect FSrcRect;

 private:
  void Prepare() {
    if (!TransformValid) PrepareTransform();
  }
};

// Accumulates rotations, scalings, skews and translations; each step applies after those before it.
class TAffineTransformation : public TTransformation {
 public:
  TAffineTransformation() { Clear(); }

  void Clear();
  void Translate(float Dx, float Dy);
  void Scale(float Sx, float Sy);
  void Scale(float Value) { Scale(Value, Value); }
  // x' = x + Fx y, y' = Fy x + y.
  void Skew(float Fx, float Fy);
  // Alpha in degrees; with y pointing down a positive angle turns counter-clockwise on screen.
  void Rotate(float Alpha);
  // The same about the centre (Cx, Cy).
  void Rotate(float Cx, float Cy, float Alpha);

  void PrepareTransform() override;
  void ReverseTransformFixed(TFixed DstX, TFixed DstY, TFixed& SrcX, TFixed& SrcY) override;
  void ReverseTransformFloat(float DstX, float DstY, float& SrcX, float& SrcY) override;
  void TransformFixed(TFixed SrcX, TFixed SrcY, TFixed& DstX, TFixed& DstY) override;
  void TransformFloat(float SrcX, float SrcY, float& DstX, float& DstY) override;
  TFloatRect GetTransformedBounds(const TFloatRect& ASrcRect) override;
  using TTransformation::GetTransformedBounds;

  TFloatMatrix Matrix;

 protected:
  const char16_t* ClassName() const override { return u"TAffineTransformation"; }

 private:
  void Apply(const TFloatMatrix& Op);
  TFloatMatrix FInverseMatrix{};
  TFixedMatrix FFixedMatrix{};
  TFixedMatrix FInverseFixedMatrix{};
};

class TCustomBitmap32;
class TRasterizer;

// Every point through TransformFixed, after one PrepareTransform.
TArrayOfArrayOfFixedPoint TransformPoints(const TArrayOfArrayOfFixedPoint& Points, TTransformation& Transformation);

// Samples every destination pixel at its centre mapped back through the transformation, with the
// source's resampler; the draw settings come from the source.
void Transform(TCustomBitmap32& Dst, TCustomBitmap32& Src, TTransformation& Transformation);
void Transform(TCustomBitmap32& Dst, TCustomBitmap32& Src, TTransformation& Transformation, TRasterizer& Rasterizer);
void Transform(TCustomBitmap32& Dst, TCustomBitmap32& Src, TTransformation& Transformation, const TRect& DstClip,
               TRasterizer& Rasterizer);

}  // namespace vl
