#pragma once
// The line clipper of the drawing routines.
#include <cstdint>

namespace vl {

// Clips the segment to the closed rectangle MinX..MaxX x MinY..MaxY; false when nothing is left.
bool ClipLine(int32_t& X1, int32_t& Y1, int32_t& X2, int32_t& Y2, int32_t MinX, int32_t MinY, int32_t MaxX, int32_t MaxY);

}  // namespace vl
