#pragma once
// The names of drawing shape types and drawing properties that the record dumps show.
#include <cstdint>

#include "KV_Strings.h"

namespace vl::ppt {

UnicodeString ShapeTypeToStr(uint32_t AShapeType);
UnicodeString EscherPropertyToStr(uint32_t APropID);

}  // namespace vl::ppt
