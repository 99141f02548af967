#pragma once
// Affine transformations of the plane and the 3 x 3 matrix functions behind them.
#include <array>
#include <cmath>

#include "RasterLib.h"

namespace vl {

// M[i][j]; a point (x, y) is the row vector (x, y, 1) times the matrix:
// x' = x M[0][0] + y M[1][0] + M[2][0], y' = x M[0][1] + y M[1][1] + M[2][1].
using TFloatMatrix = std::array<std::array<float, 3>, 3>;

inline constexpr TFloatMatrix IdentityMatrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// The product M2 · M1: a point mapped by the result is mapped first by M2, then by M1.
TFloatMatrix Mult(const TFloatMatrix& M1, const TFloatMatrix& M2);

// In place: the adjoint over the determinant; a nearly singular matrix becomes the identity.
inline void Invert(TFloatMatrix& M) {
  const float det = M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) -
                    M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0]) +
                    M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0]);
  if (std::fabs(det) < 1e-5f) {
    M = IdentityMatrix;
    return;
  }
  TFloatMatrix adjoint;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // The cofactor of element (j, i), its rows and columns taken cyclically.
      const int r1 = (j + 1) % 3, r2 = (j + 2) % 3, c1 = (i + 1) % 3, c2 = (i + 2) % 3;
      adjoint[i][j] = (M[r1][c1] * M[r2][c2] - M[r1][c2] * M[r2][c1]) / det;
    }
  M = adjoint;
}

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
