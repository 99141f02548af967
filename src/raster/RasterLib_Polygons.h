#pragma once
// Polygon filling in 16.16 fixed point without antialiasing or by supersampling, the polygon object
// with growing and outlining, and the polygon filler interface.
#include <functional>

#include "RasterLib.h"

namespace vl {

class TTransformation;

enum class TPolyFillMode { pfAlternate = 0, pfWinding = 1 };
enum class TAntialiasMode { am32times = 0, am16times = 1, am8times = 2, am4times = 3, am2times = 4, amNone = 5 };

// One run of target pixels; AlphaValues holds Length coverage values 0..255, or is null for full coverage.
using TFillLineEvent =
    std::function<void(PColor32 Dst, int32_t DstX, int32_t DstY, int32_t Length, const uint32_t* AlphaValues)>;

class TCustomPolygonFiller : public TObject {
 public:
  virtual ~TCustomPolygonFiller() = default;
  virtual TFillLineEvent GetFillLine() = 0;
  TFillLineEvent FillLine() { return GetFillLine(); }
};

}  // namespace vl
