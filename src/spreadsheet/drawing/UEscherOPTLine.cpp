// The outline of a shape in both forms, its geometry for the XLSX writer, and the block arrows' adjust
// values, which BIFF8 and DrawingML measure differently.
#include <algorithm>
#include <cmath>

#include "UDrawingPresetGeom.h"
#include "UDrawingValuesWorkbook.h"
#include "UEscherAnchorRecords.h"
#include "UEscherOPTRecord.h"
#include "UEscherShapeRecords.h"
#include "UShapePresets.h"

namespace vl::xls {

// Lines

void TEscherOPTRecord::SetLineStyle(const IDrawingValuesWorkbook& workbook, const IShapeLinePtr& line,
                                    TSystemColor default_system) {
  // Kept so that GetLine can return a copy of it instead of decoding the options.
  shape_line_ = line;
  const IFillStylePtr fill = line ? line->GetLineFill(workbook) : nullptr;
  if (const auto* solid = dynamic_cast<const TSolidFill*>(fill.get()))
    SetBiff8Fill(workbook, kOptLineColor, solid->Get_Color(), default_system);
  // A null line, a no-fill style and a line switched off all count as no outline.
  const bool has_line = line && !dynamic_cast<const TNoFill*>(fill.get()) && line->Get_HasLine();
  // Bit 3 is the mask 0x08 that GetLine reads. It is written before the null test so that a null
  // line turns the outline off while its other options stay.
  SetBoolFillProp(has_line, kOptLineBooleans, 3);
  if (!line) return;
  // The last argument is the default. For width and dashing it must match the fallback in GetLine,
  // or an unset option would read back differently.
  SetIntProperty(kOptLineWidth, line->GetWidth(workbook, TLineStyle_DefaultWidth), TLineStyle_DefaultWidth);
  SetIntProperty(kOptLineDashing, static_cast<int32_t>(line->GetDashing(workbook)), 0);
  auto set_arrow = [&](const TLineArrow& arrow, TShapeOption style, TShapeOption length, TShapeOption width) {
    SetIntProperty(style, static_cast<int32_t>(arrow.Style), 0);
    SetIntProperty(length, static_cast<int32_t>(arrow.Len), 1);
    SetIntProperty(width, static_cast<int32_t>(arrow.Width), 1);
  };
  set_arrow(line->GetHeadArrow(workbook), kOptLineStartArrowhead, kOptLineStartArrowLength, kOptLineStartArrowWidth);
  set_arrow(line->GetTailArrow(workbook), kOptLineEndArrowhead, kOptLineEndArrowLength, kOptLineEndArrowWidth);
}

IShapeLinePtr TEscherOPTRecord::GetLine(const IDrawingValuesWorkbook& workbook, bool force_line, bool has_line_default,
                                        bool shadow, int32_t shadow_level) const {
  // The kept line wins over every argument, including force_line and shadow.
  if (shape_line_) return shape_line_->Clone();
  const bool has_line = GetBool(kOptLineBooleans, 0x08, has_line_default);
  if (!force_line && !has_line) return nullptr;
  const int32_t width = GetInt(kOptLineWidth, TLineStyle_DefaultWidth);
  const TDrawingColor transparent = TDrawingColor::Get_Transparent();
  // Passing false makes a palette index beyond the known colours black here, where fills make it
  // white.
  TDrawingColor color = ColorFromLong(kOptLineColor, 0, workbook, 0, false, 1.0);
  if (!force_line && color == transparent) return nullptr;
  // A shadow takes over the colour but keeps the width and dashing of the line. A transparent
  // shadow gives null even when a line is forced.
  if (shadow) {
    color = ColorFromLong(shadow_level > 1 ? kOptShadowHighlight : kOptShadowColor, 0x808080, workbook, 0, true,
                          Get1616(kOptShadowOpacity, 1.0));
    if (color == transparent) return nullptr;
  }
  const auto dashing = static_cast<TLineDashing>(GetInt(kOptLineDashing, 0));
  // A forced line still carries has_line, so the caller can tell that the outline is off.
  return TShapeLine_Create(has_line, std::make_shared<const TLineStyle>(TSolidFill_Create(color), width, std::nullopt,
                                                                        std::nullopt, std::nullopt, dashing));
}

// Geometry

IShapeGeomPtr TEscherOPTRecord::GetGeom(IRowColSize* sizes) const {
  // The kept geometry is shared with the caller, not copied.
  if (geometry_) return geometry_;
  const UnicodeString name = TDrawingPresetGeom::PresetName(Get_ShapeType());
  return name.empty() ? nullptr : CreateGeom(name, sizes);
}

// Starts from the bare preset and adds a guide for each of its adjust values that has a BIFF8
// option. An unknown preset keeps no guides.
IShapeGeomPtr TEscherOPTRecord::CreateGeom(const UnicodeString& preset_name, IRowColSize* sizes) const {
  IShapeGeomPtr geometry = TShapeGeom_Create(preset_name);
  const IShapeGeomPtr preset = TShapePresets::ShapeList(preset_name);
  if (!preset) return geometry;
  const TShapeGuideList& adjusts = preset->AvList();
  for (int32_t i = 0; i < adjusts.Get_Count(); ++i) {
    const UnicodeString& name = adjusts.Get_Item(i)->Name();
    const std::optional<TShapeOption> option = TShapePresets::GetBiff8Adjust(name);
    if (!option) continue;
    const int32_t value = ConvertAdjustFromBiff8(sizes, *option, GetInt(*option, 0));
    geometry->AvList().Add(TShapeGuide_Create(name, std::make_unique<TShapeVal>(value)));
  }
  return geometry;
}

// Builds nothing from the options: without a kept geometry the result is null. Otherwise the
// preset of the shape type is copied with the kept adjust values, or the geometry itself when
// there is no such preset.
IShapeGeomPtr TEscherOPTRecord::GetFinalShapeGeom() const {
  if (!geometry_) return nullptr;
  const IShapeGeomPtr preset = TShapePresets::ShapeList(TDrawingPresetGeom::PresetName(Get_ShapeType()));
  return preset ? preset->Clone(geometry_->AvList()) : geometry_->Clone();
}

// Arrows

bool TEscherOPTRecord::IsArrow(TShapeType type) {
  switch (type) {
    case kShapeArrow: case kShapeThickArrow: case kShapeLeftArrow: case kShapeDownArrow: case kShapeUpArrow:
    case kShapeLeftRightArrow: case kShapeUpDownArrow: case kShapeStripedRightArrow: case kShapeNotchedRightArrow:
    case kShapeRightArrow:
      return true;
    default: return false;
  }
}

// Decides whether CalcArrowDimensions measures the length along the height.
bool TEscherOPTRecord::IsVertArrow(TShapeType type) {
  switch (type) {
    case kShapeDownArrow: case kShapeUpArrow: case kShapeUpDownArrow: case kShapeUpArrowCallout:
    case kShapeDownArrowCallout: case kShapeUpDownArrowCallout:
      return true;
    default: return false;
  }
}

// For these shapes the head is measured from the zero end, so its value is used directly instead
// of being taken from 21600.
bool TEscherOPTRecord::IsReverseArrow(TShapeType type) {
  switch (type) {
    case kShapeLeftArrow: case kShapeUpArrow: case kShapeLeftRightArrow: case kShapeUpDownArrow:
    case kShapeLeftArrowCallout: case kShapeUpArrowCallout:
      return true;
    default: return false;
  }
}

TShapeOption TEscherOPTRecord::GetArrowAdj1(TShapeType type) {
  return type == kShapeUpDownArrow ? kOptAdjustValue2 : kOptAdjustValue1;
}

TShapeOption TEscherOPTRecord::GetArrowAdj2(TShapeType type) {
  return type == kShapeUpDownArrow ? kOptAdjustValue1 : kOptAdjustValue2;
}

// Leaves both results at 0 when the container, image anchor or sizes are missing. Callers must
// test for that before dividing.
void TEscherOPTRecord::CalcArrowDimensions(IRowColSize* sizes, double& length, double& shorter_side) const {
  length = shorter_side = 0;
  const auto* container = dynamic_cast<const TEscherSpContainerRecord*>(Get_Parent());
  const auto* anchor = container ? dynamic_cast<const TEscherImageAnchorRecord*>(container->ClientAnchor) : nullptr;
  if (!anchor || !sizes) return;
  double height = 0, width = 0;
  anchor->GetAnchor().Inc().CalcImageCoords(*sizes, height, width);
  length = IsVertArrow(Get_ShapeType()) ? height : width;
  shorter_side = std::min(height, width);
}

// Converts the head from a share of the shorter side to a position along the length. With 10800,
// length 200 and shorter side 100 the head is 5400, stored as 16200 for a right arrow and 5400 for
// a left one. The shaft value is halved and taken from 10800.
std::map<TShapeOption, uint32_t> TEscherOPTRecord::GetArrowExtra(IRowColSize* sizes) const {
  const TShapeType type = Get_ShapeType();
  double length = 0, shorter = 0;
  CalcArrowDimensions(sizes, length, shorter);
  int32_t head = 0;
  if (length != 0) {
    const double e = std::clamp(GetInt(kOptAdjustValue2, 10800) / length * shorter, 0.0, 21600.0);
    const int32_t rounded = TShapePresets::RoundTo32(e);
    head = IsReverseArrow(type) ? rounded : 21600 - rounded;
  }
  const int32_t shaft = 10800 - GetInt(kOptAdjustValue1, 0) / 2;
  return {{GetArrowAdj1(type), static_cast<uint32_t>(head)}, {GetArrowAdj2(type), static_cast<uint32_t>(shaft)}};
}

// Reverses the head calculation, now in 100000ths of the shorter side: 16200 on a right arrow
// leaves 5400, a quarter of the length, and with length 200 and shorter side 100 gives 50000.
int32_t TEscherOPTRecord::GetArrowAdjust1FromBiff8(int32_t value, IRowColSize* sizes) const {
  double length = 0, shorter = 0;
  CalcArrowDimensions(sizes, length, shorter);
  if (length == 0 || shorter == 0) return 0;
  const double x = IsReverseArrow(Get_ShapeType()) ? value : 21600.0 - value;
  return TShapePresets::RoundTo32(x / 21600 * 100000 * length / shorter);
}

// The two arrow values trade places between the formats, so an arrow ignores the value passed and
// reads the other option. A shaft option of 5400 gives 50000. Other shapes use the general
// conversion.
int32_t TEscherOPTRecord::ConvertAdjustFromBiff8(IRowColSize* sizes, TShapeOption option, int32_t value) const {
  const TShapeType type = Get_ShapeType();
  if (IsArrow(type) && option == GetArrowAdj2(type))
    return GetArrowAdjust1FromBiff8(GetInt(kOptAdjustValue1, 0), sizes);
  if (IsArrow(type) && option == GetArrowAdj1(type))
    return TShapePresets::RoundTo32((10800.0 - GetInt(kOptAdjustValue2, 5400)) / 10800 * 100000);
  return TShapePresets::ConvertAdjustFromBiff8(value);
}

}  // namespace vl::xls
