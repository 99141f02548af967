#pragma once
// The DrawingML preset geometry name of each shape type, and the shape type of each preset name.
#include <map>
#include <optional>

#include "KV_Strings.h"
#include "UShapeTypes.h"

namespace vl::xls {

namespace TDrawingPresetGeom {
// 188 entries: Arrow and RightArrow share "rightArrow".
const std::map<TShapeType, UnicodeString>& ShapeTypeToString();
// Built from the first without NotPrimitive and Arrow, so "rightArrow" reads as RightArrow.
const std::map<UnicodeString, TShapeType>& StringToShapeType();
// Empty for a type without a preset.
UnicodeString PresetName(TShapeType type);
std::optional<TShapeType> ShapeTypeOf(const UnicodeString& name);
}  // namespace TDrawingPresetGeom

}  // namespace vl::xls
