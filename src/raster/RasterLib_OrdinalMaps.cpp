/*
 * Resizes and fills a grid of 32-bit integers stored row after row.
 */
#include "RasterLib_OrdinalMaps.h"

#include "RasterLib_LowLevel.h"

namespace vl {

void TIntegerMap::ChangeSize(int32_t& Width, int32_t& Height, int32_t NewWidth, int32_t NewHeight) {
  // The casts come before the product, so it is formed in size_t.
  FBits.resize(static_cast<size_t>(NewWidth) * static_cast<size_t>(NewHeight));
  Width = NewWidth;
  Height = NewHeight;
}

void TIntegerMap::Clear(int32_t FillValue) {
  FillLongword(FBits.data(), FWidth * FHeight, static_cast<uint32_t>(FillValue));
  Changed();
}

}  // namespace vl
