#include "RasterLib_Transforms.h"

#include <cmath>

namespace vl {

// Sums and products are formed in double precision; each stored result is rounded to single.
TFloatMatrix Mult(const TFloatMatrix& M1, const TFloatMatrix& M2) {
  TFloatMatrix r{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[i][j] = static_cast<float>(double{M2[i][0]} * M1[0][j] + double{M2[i][1]} * M1[1][j] +
                                   double{M2[i][2]} * M1[2][j]);
    }
  }
  return r;
}

void TAffineTransformation::Translate(float dx, float dy) {
  TFloatMatrix op = IdentityMatrix;
  op[2][0] = dx;
  op[2][1] = dy;
  Matrix = Mult(op, Matrix);
}

void TAffineTransformation::Scale(float sx, float sy) {
  TFloatMatrix op = IdentityMatrix;
  op[0][0] = sx;
  op[1][1] = sy;
  Matrix = Mult(op, Matrix);
}

void TAffineTransformation::Rotate(float alpha) {
  const float radians = static_cast<float>(alpha * 0.017453292519943295);
  const float s = static_cast<float>(std::sin(double{radians}));
  const float c = static_cast<float>(std::cos(double{radians}));
  TFloatMatrix op = IdentityMatrix;
  op[0][0] = c;
  op[0][1] = -s;
  op[1][0] = s;
  op[1][1] = c;
  Matrix = Mult(op, Matrix);
}

void TAffineTransformation::Rotate(float cx, float cy, float alpha) {
  const bool aroundCentre = cx != 0 || cy != 0;
  if (aroundCentre) Translate(-cx, -cy);
  Rotate(alpha);
  if (aroundCentre) Translate(cx, cy);
}

TFloatPoint TAffineTransformation::Transform(TFloatPoint p) const {
  const double x = p.X, y = p.Y;
  return {static_cast<float>(x * Matrix[0][0] + y * Matrix[1][0] + Matrix[2][0]),
          static_cast<float>(x * Matrix[0][1] + y * Matrix[1][1] + Matrix[2][1])};
}

}  // namespace vl
