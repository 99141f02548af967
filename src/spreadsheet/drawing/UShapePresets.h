#pragma once
// The DrawingML preset geometries by name, as far as this system uses them: each preset's adjust list
// of names and default values. Named geometries are written by name, so guides and paths are not held.
#include <cstdint>
#include <optional>
#include <vector>

#include "UShapeDef.h"
#include "UShapeOptions.h"

namespace vl::xls {

namespace TShapePresets {
// The preset of the name with its default adjust list; none for a name that is no preset. Shared by
// every caller: clone it before changing it.
IShapeGeomPtr ShapeList(const UnicodeString& name);
std::vector<UnicodeString> Names();
// "adj" is AdjustValue1 (0x0147), "adj1" to "adj10" are 0x0147 to 0x0150; none for other names.
std::optional<TShapeOption> GetBiff8Adjust(const UnicodeString& guide_name);
// A BIFF8 adjust value (21600 units) in DrawingML units; ERangeError outside 32 bits.
int32_t ConvertAdjustFromBiff8(double value);
// Halves to even; ERangeError outside 32 bits.
int32_t RoundTo32(double value);
}  // namespace TShapePresets

}  // namespace vl::xls
