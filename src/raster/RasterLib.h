#pragma once
// Value types of the raster library.

namespace vl {

struct TFloatPoint {
  float X = 0;
  float Y = 0;
};

}  // namespace vl
