/*
 * Turns a drawing color into its DrawingML element with the transforms nested inside.
 * WriteColorDef opens the element that fits the color type and writes its value as attributes,
 * WriteColorTransform adds one child per transform, and a single end call closes the color. The
 * fill writers use it for solid, pattern and gradient colors.
 */
#include "OpenXmlWriter.h"
#include "WbMessages.h"
#include "XlsxDrawingWriter.h"

namespace vl::xls {

namespace {

// Keeps the low 24 bits and so drops alpha: 0xFF336699 becomes 0x336699.
uint32_t RgbOf(int64_t argb) { return static_cast<uint32_t>(argb) & 0xFFFFFF; }

uint32_t RgbOf(TUIColor color) { return (color.Get_R() << 16) | (color.Get_G() << 8) | color.Get_B(); }

}  // namespace

UnicodeString TXlsxDrawingWriter::GetSysColor(TSystemColor system) { return SystemColorDrawingName(system); }

UnicodeString TXlsxDrawingWriter::GetThemeColor(int32_t theme_index) {
  // The index is checked before the cast: -1 is the lowest value let through, while -2 or anything
  // past FollowedHyperLink gives an empty string.
  if (theme_index < -1 || theme_index > static_cast<int32_t>(TThemeColor::FollowedHyperLink)) return {};
  return ThemeColorElementName(static_cast<TThemeColor>(theme_index));
}

UnicodeString TXlsxDrawingWriter::GetPresetColor(TPresetColor preset) { return PresetColorName(preset); }

void TXlsxDrawingWriter::WriteColorDef(const TDrawingColor& color) {
  switch (color.Get_ColorType()) {
    case TDrawingColorType::HSL:
      writer_.WriteStartElement(u"hslClr");
      writer_.WriteAttAsAngle(u"hue", color.Get_HSL().Hue);
      writer_.WriteAttPercent(u"sat", color.Get_HSL().Sat);
      writer_.WriteAttPercent(u"lum", color.Get_HSL().Lum);
      break;
    case TDrawingColorType::Preset:
      writer_.WriteStartElement(u"prstClr");
      writer_.WriteAtt(u"val", GetPresetColor(color.Get_Preset()));
      break;
    case TDrawingColorType::RGB:
      writer_.WriteStartElement(u"srgbClr");
      writer_.WriteAttHexColor(u"val", RgbOf(color.Get_RGB()), false);
      break;
    case TDrawingColorType::scRGB:
      writer_.WriteStartElement(u"scrgbClr");
      writer_.WriteAttPercent(u"r", color.Get_ScRGB().ScR);
      writer_.WriteAttPercent(u"g", color.Get_ScRGB().ScG);
      writer_.WriteAttPercent(u"b", color.Get_ScRGB().ScB);
      break;
    case TDrawingColorType::System:
      writer_.WriteStartElement(u"sysClr");
      writer_.WriteAtt(u"val", GetSysColor(color.Get_System()));
      // lastClr records the RGB value the system color has now, for readers that cannot resolve
      // the name themselves.
      writer_.WriteAttHexColor(u"lastClr", RgbOf(TDrawingColor::GetSystemColor(color.Get_System())), false);
      break;
    case TDrawingColorType::Theme:
      writer_.WriteStartElement(u"schemeClr");
      writer_.WriteAtt(u"val", GetThemeColor(static_cast<int32_t>(color.Get_Theme())));
      break;
    default:
      XlsMessages::ThrowException(XlsErr::xeInternalError);
  }
  // Transforms are children of the color element, so they come after its attributes and before the
  // shared end call. A new color type must leave exactly one element open here.
  WriteColorTransform(color.GetColorTransform());
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WriteColorTransform(const std::vector<TColorTransform>& transforms) {
  // List order is kept because transforms apply one after another, and swapping two of them can
  // change the resulting color.
  for (const TColorTransform& transform : transforms) {
    const TColorTransformType kind = transform.ColorTransformType;
    switch (kind) {
      // These five carry no val attribute, so transform.Value is ignored for them.
      case TColorTransformType::Comp:
      case TColorTransformType::Inv:
      case TColorTransformType::Gray:
      case TColorTransformType::Gamma:
      case TColorTransformType::InvGamma:
        writer_.WriteStartElement(ColorTransformElementName(kind), false);
        break;
      case TColorTransformType::Hue:
      case TColorTransformType::HueOff:
        writer_.WriteStartElement(ColorTransformElementName(kind));
        writer_.WriteAttAsAngle(u"val", transform.Value);
        break;
      default:
        // The range test relies on Tint and InvGamma being the lowest and highest enum values. It
        // runs before the element is opened, and whatever passes is written as a percentage.
        if (kind < TColorTransformType::Tint || kind > TColorTransformType::InvGamma)
          TWbMessages::ThrowException(WbErr::feInternalError);
        writer_.WriteStartElement(ColorTransformElementName(kind));
        writer_.WriteAttPercent(u"val", transform.Value);
    }
    writer_.WriteEndElement();
  }
}

}  // namespace vl::xls
