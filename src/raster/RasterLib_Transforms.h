#pragma once
// Affine transformations of the plane and the 3 x 3 matrix functions behind them.
#include <array>

#include "RasterLib.h"

namespace vl {

// M[i][j]; a point (x, y) is the row vector (x, y, 1) times the matrix:
// x' = x M[0][0] + y M[1][0] + M[2][0], y' = x M[0][1] + y M[1][1] + M[2][1].
using TFloatMatrix = std::array<std::array<float, 3>, 3>;

inline constexpr TFloatMatrix IdentityMatrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// The product M2 · M1: a point mapped by the result is mapped first by M2, then by M1.
TFloatMatrix Mult(const TFloatMatrix& M1, const TFloatMatrix& M2);

// Accumulates rotations, scalings and translations; each step applies after those before it.
class TAffineTransformation {
 public:
  TAffineTransformation() { Clear(); }

  void Clear() { Matrix = IdentityMatrix; }
  void Translate(float dx, float dy);
  void Scale(float sx, float sy);
  // Alpha in degrees; with y pointing down a positive angle turns counter-clockwise on screen.
  void Rotate(float alpha);
  // The same about the centre (cx, cy).
  void Rotate(float cx, float cy, float alpha);

  TFloatPoint Transform(TFloatPoint p) const;

  TFloatMatrix Matrix;
};

}  // namespace vl
