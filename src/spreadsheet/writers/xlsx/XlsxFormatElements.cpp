/*
 * Writes colours, fonts, fills and borders as SpreadsheetML through the writer it is handed,
 * keeping no state of its own. The font, fill and border writers send their colours through
 * WriteColorElement, which opens the element that WriteColor then fills with attributes. A cell
 * format leaves out values that equal the default, while a differential format goes by its mask,
 * so that a marked default can still be written out to override the format beneath. Elements
 * appear in the order of the calls, and attributes have to be written before the first child of
 * their element.
 */
#include "XlsxFormatElements.h"

#include "OpenXmlWriter.h"

namespace vl::xls {

namespace {

// Suits elements whose whole content is one "val" attribute; the value must already be text, so
// numbers go through AttributeNumber first.
void WriteValElement(TOpenXmlWriter& writer, std::u16string_view name, std::u16string_view value) {
  writer.WriteStartElement(name, false);
  writer.WriteAtt(u"val", value);
  writer.WriteEndElement();
}

void WriteColorElement(TOpenXmlWriter& writer, std::u16string_view name, const TExcelColor& color) {
  writer.WriteStartElement(name, false);
  TXlsxColorReaderWriter::WriteColor(writer, color);
  writer.WriteEndElement();
}

// The member applies when there is no mask, or the mask marks it.
bool Applies(const TWbApplyFont& mask, bool member) { return mask.IsNull() || member; }

}  // namespace

// Adds attributes only, so the caller must have opened the colour's element and written no child
// into it yet. A tint of 0 is left out. A colour that is neither RGB, theme nor indexed ends up as
// "auto".
void TXlsxColorReaderWriter::WriteColor(TOpenXmlWriter& writer, const TExcelColor& color) {
  if (color.Tint() != 0) writer.WriteAtt(u"tint", color.Tint());
  switch (color.ColorType()) {
    case TColorType::RGB: writer.WriteAttHexColor(u"rgb", color.Get_RGB(), true); break;
    case TColorType::Theme: writer.WriteAtt(u"theme", static_cast<int32_t>(color.Get_Theme())); break;
    // The workbook's index is 7 below the one in the file: index 1 is written as 8.
    case TColorType::Indexed: writer.WriteAtt(u"indexed", color.Get_Index() + 7); break;
    default: writer.WriteAtt(u"auto", true); break;
  }
}

// Runs the font's parts one after another, so the order of these calls is the order of the
// elements in the file. Each part checks the mask for itself and may write nothing.
void TXlsxFontReaderWriter::WriteFont(TOpenXmlWriter& writer, const TWbFont& font, bool name_form,
                                      const TWbApplyFont& mask) {
  static constexpr std::pair<const char16_t*, TWbFontStyle> kStyleElements[] = {
      {u"b", TWbFontStyle::Bold},         {u"i", TWbFontStyle::Italic},   {u"strike", TWbFontStyle::StrikeOut},
      {u"condense", TWbFontStyle::Condense}, {u"extend", TWbFontStyle::Extend}, {u"outline", TWbFontStyle::Outline},
      {u"shadow", TWbFontStyle::Shadow}};
  // The second argument is true only when a mask marks the style, which tells a style switched off
  // on purpose from one that is merely not set. Subscript and superscript are not in the table
  // because they share the single "vertAlign" element.
  for (const auto& [name, member] : kStyleElements)
    writer.WriteOptionalElement(name, mask.HasValue && mask.StyleMembers.Contains(member), font.Style.Contains(member));
  WriteFontUnderline(writer, font, mask);
  WriteFontVertAlign(writer, font, mask);
  WriteFontSize(writer, font, mask);
  WriteFontColor(writer, font, mask);
  WriteFontName(writer, font, name_form, mask);
  WriteFontFamily(writer, font, mask);
  WriteFontCharSet(writer, font, mask);
  WriteFontScheme(writer, font, mask);
}

void TXlsxFontReaderWriter::WriteFontUnderline(TOpenXmlWriter& writer, const TWbFont& font, const TWbApplyFont& mask) {
  if (!Applies(mask, mask.Underline)) return;
  switch (font.Underline) {
    case TWbUnderline::Single: writer.WriteOptionalElement(u"u", false, true); break;
    case TWbUnderline::Double: WriteValElement(writer, u"u", u"double"); break;
    case TWbUnderline::SingleAccounting: WriteValElement(writer, u"u", u"singleAccounting"); break;
    case TWbUnderline::DoubleAccounting: WriteValElement(writer, u"u", u"doubleAccounting"); break;
    default:
      // Without a mask, no underline means no element; with one that marks the underline, "none"
      // is spelled out to override an inherited underline.
      if (mask.HasValue) WriteValElement(writer, u"u", u"none");
      break;
  }
}

// Subscript is tested first and wins if both styles are set. Either style is written whatever the
// mask says; the mask matters only when neither is set, where marking one of them gives
// "baseline".
void TXlsxFontReaderWriter::WriteFontVertAlign(TOpenXmlWriter& writer, const TWbFont& font, const TWbApplyFont& mask) {
  if (font.Style.Contains(TWbFontStyle::Subscript))
    WriteValElement(writer, u"vertAlign", u"subscript");
  else if (font.Style.Contains(TWbFontStyle::Superscript))
    WriteValElement(writer, u"vertAlign", u"superscript");
  else if (mask.HasValue && (mask.StyleMembers.Contains(TWbFontStyle::Subscript) ||
                             mask.StyleMembers.Contains(TWbFontStyle::Superscript)))
    WriteValElement(writer, u"vertAlign", u"baseline");
}

void TXlsxFontReaderWriter::WriteFontSize(TOpenXmlWriter& writer, const TWbFont& font, const TWbApplyFont& mask) {
  // Size is kept in twentieths of a point: 220 becomes 11. The division is in floating point, so
  // 210 keeps its half and becomes 10.5.
  if (Applies(mask, mask.Size)) WriteValElement(writer, u"sz", TOpenXmlWriter::AttributeNumber(font.Size / 20.0));
}

void TXlsxFontReaderWriter::WriteFontColor(TOpenXmlWriter& writer, const TWbFont& font, const TWbApplyFont& mask) {
  if (Applies(mask, mask.Color)) WriteColorElement(writer, u"color", font.Color);
}

void TXlsxFontReaderWriter::WriteFontName(TOpenXmlWriter& writer, const TWbFont& font, bool name_form,
                                          const TWbApplyFont& mask) {
  // An empty name is left out even when the mask marks it.
  if (Applies(mask, mask.Name) && !font.Name.empty()) WriteValElement(writer, name_form ? u"name" : u"rFont", font.Name);
}

void TXlsxFontReaderWriter::WriteFontFamily(TOpenXmlWriter& writer, const TWbFont& font, const TWbApplyFont& mask) {
  // Family 0 is dropped for a whole font but written when a mask marks it. The character set
  // follows the same rule.
  if (Applies(mask, mask.Family) && (font.Family != 0 || mask.HasValue))
    WriteValElement(writer, u"family", TOpenXmlWriter::AttributeNumber(font.Family));
}

void TXlsxFontReaderWriter::WriteFontCharSet(TOpenXmlWriter& writer, const TWbFont& font, const TWbApplyFont& mask) {
  if (Applies(mask, mask.CharSet) && (font.CharSet != 0 || mask.HasValue))
    WriteValElement(writer, u"charset", TOpenXmlWriter::AttributeNumber(font.CharSet));
}

// A scheme other than minor or major gives "none" under a mask that marks it, and no element for a
// whole font.
void TXlsxFontReaderWriter::WriteFontScheme(TOpenXmlWriter& writer, const TWbFont& font, const TWbApplyFont& mask) {
  if (!Applies(mask, mask.Scheme)) return;
  if (font.Scheme == TFontScheme::Minor)
    WriteValElement(writer, u"scheme", u"minor");
  else if (font.Scheme == TFontScheme::Major)
    WriteValElement(writer, u"scheme", u"major");
  else if (mask.HasValue)
    WriteValElement(writer, u"scheme", u"none");
}

void TXlsxFillReaderWriter::SaveToXml(TOpenXmlWriter& writer, const TWbFillPattern& fill, bool differential,
                                      const TCondFmtApplyFill& mask) {
  if (fill.Pattern != TWbPatternStyle::Gradient) {
    WritePattern(writer, fill, differential, mask);
    return;
  }
  // A gradient pattern that has no gradient object writes nothing at all.
  if (const auto gradient = fill.Get_Gradient()) WriteGradient(writer, *gradient, differential);
}

bool TXlsxFillReaderWriter::Automatic0(const TExcelColor& color) {
  return color.Get_IsAutomatic() && color.Get_AutomaticFillType() == TAutomaticColor::None;
}

// For a differential fill the mask alone decides on the colours, so a marked automatic colour is
// written too. For a cell fill the colour flags are ignored and Automatic0 decides. The pattern
// flag counts in both cases, so a cell fill also needs it set to get its "patternType".
void TXlsxFillReaderWriter::WritePattern(TOpenXmlWriter& writer, const TWbFillPattern& fill, bool differential,
                                         const TCondFmtApplyFill& mask) {
  writer.WriteStartElement(u"patternFill");
  if (mask.Pattern) writer.WriteAtt(u"patternType", GetStyleString(fill.Pattern));
  if (differential ? mask.FgColor : !Automatic0(fill.FgColor)) WriteColorElement(writer, u"fgColor", fill.FgColor);
  if (differential ? mask.BgColor : !Automatic0(fill.BgColor)) WriteColorElement(writer, u"bgColor", fill.BgColor);
  writer.WriteEndElement();
}

// The concrete class of the gradient picks the attributes; a gradient of another class gets its
// stops alone. They come before WriteStops because that call opens child elements.
void TXlsxFillReaderWriter::WriteGradient(TOpenXmlWriter& writer, const IExcelGradient& gradient, bool differential) {
  writer.WriteStartElement(u"gradientFill", false);
  if (const auto* linear = dynamic_cast<const TExcelLinearGradient*>(&gradient)) {
    if (!differential) writer.WriteAtt(u"type", u"linear");
    writer.WriteAtt(u"degree", linear->Get_RotationAngle());
  } else if (const auto* path = dynamic_cast<const TExcelRectangularGradient*>(&gradient)) {
    writer.WriteAtt(u"type", u"path");
    writer.WriteAtt(u"top", path->Get_Top());
    writer.WriteAtt(u"left", path->Get_Left());
    writer.WriteAtt(u"bottom", path->Get_Bottom());
    writer.WriteAtt(u"right", path->Get_Right());
  }
  WriteStops(writer, gradient);
  writer.WriteEndElement();
}

void TXlsxFillReaderWriter::WriteStops(TOpenXmlWriter& writer, const IExcelGradient& gradient) {
  for (const TGradientStop& stop : gradient.Get_Stops()) {
    writer.WriteStartElement(u"stop", false);
    writer.WriteAtt(u"position", stop.Position);
    WriteColorElement(writer, u"color", stop.Color);
    writer.WriteEndElement();
  }
}

// Relies on the numeric order of the enum: value 2 is "solid", 18 is "gray125" and 19 is
// "gray0625". Values outside 2 to 19 give "none", so reordering the enum or the table breaks the
// mapping.
const char16_t* TXlsxFillReaderWriter::GetStyleString(TWbPatternStyle style) {
  static constexpr const char16_t* kNames[] = {
      u"solid",       u"mediumGray",      u"darkGray",      u"lightGray", u"darkHorizontal", u"darkVertical",
      u"darkDown",    u"darkUp",          u"darkGrid",      u"darkTrellis", u"lightHorizontal", u"lightVertical",
      u"lightDown",   u"lightUp",         u"lightGrid",     u"lightTrellis", u"gray125",     u"gray0625"};
  const int32_t value = static_cast<int32_t>(style);
  return value >= 2 && value <= 19 ? kNames[value - 2] : u"none";
}

// Expects the border element to be open and still without children, as the two diagonal attributes
// come first. Both directions share the one "diagonal" line. The inner lines are written only when
// the caller passes them.
void TXlsxBorderReaderWriter::SaveToXml(TOpenXmlWriter& writer, const TWbBorders& borders, const TWbApplyBorders& mask,
                                        bool differential, const TInnerBorderLines* inner) {
  const bool down = borders.DiagonalStyle == TWbDiagonalBorder::DiagDown || borders.DiagonalStyle == TWbDiagonalBorder::Both;
  const bool up = borders.DiagonalStyle == TWbDiagonalBorder::DiagUp || borders.DiagonalStyle == TWbDiagonalBorder::Both;
  // Lets a mask that marks the diagonal have its directions treated as set explicitly, even when
  // they are false.
  const bool direction_marked = mask.HasValue && mask.DiagonalStyle;
  writer.WriteAtt(u"diagonalDown", down, false, direction_marked);
  writer.WriteAtt(u"diagonalUp", up, false, direction_marked);
  WriteBorder(writer, u"left", borders.Left, differential, mask.Left);
  WriteBorder(writer, u"right", borders.Right, differential, mask.Right);
  WriteBorder(writer, u"top", borders.Top, differential, mask.Top);
  WriteBorder(writer, u"bottom", borders.Bottom, differential, mask.Bottom);
  WriteBorder(writer, u"diagonal", borders.Diagonal, differential, mask.Diagonal);
  if (!inner) return;
  WriteBorder(writer, u"vertical", inner->Vertical, differential, inner->ApplyVertical);
  WriteBorder(writer, u"horizontal", inner->Horizontal, differential, inner->ApplyHorizontal);
}

void TXlsxBorderReaderWriter::WriteBorder(TOpenXmlWriter& writer, std::u16string_view name, const TWbOneBorder& line,
                                          bool differential, bool applied) {
  const bool has_style = line.Style != TWbBorderStyle::None;
  // A differential border skips a line only if it is both unmarked and without style. A marked
  // line without style gives an empty element, as does every such line of a cell format.
  if (differential && !applied && !has_style) return;
  writer.WriteStartElement(name, false);
  if (has_style) {
    writer.WriteAtt(u"style", GetBorderString(line.Style));
    WriteColorElement(writer, u"color", line.Color);
  }
  writer.WriteEndElement();
}

// Value 1 is "thin" and 13 is "slantDashDot", so the table must follow the enum's order.
const char16_t* TXlsxBorderReaderWriter::GetBorderString(TWbBorderStyle style) {
  static constexpr const char16_t* kNames[] = {u"thin",         u"medium",        u"dashed",     u"dotted",
                                               u"thick",        u"double",        u"hair",       u"mediumDashed",
                                               u"dashDot",      u"mediumDashDot", u"dashDotDot", u"mediumDashDotDot",
                                               u"slantDashDot"};
  const int32_t value = static_cast<int32_t>(style);
  return value >= 1 && value <= 13 ? kNames[value - 1] : u"none";
}

}  // namespace vl::xls
