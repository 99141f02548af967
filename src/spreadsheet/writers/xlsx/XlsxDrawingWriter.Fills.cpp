/*
 * Writes fills, lines and arrowheads as DrawingML. WriteFill opens the element for the fill's type
 * and lets a specialized method add attributes and children before it closes the element; WriteLn
 * reuses it for the line's own fill. The small Get functions map enum values to schema names and
 * mostly fall back to a default name for values they do not know. Attributes are written before
 * children throughout, since XML allows no other order.
 */
#include <array>

#include "OpenXmlWriter.h"
#include "WbMessages.h"
#include "XlsxDrawingWriter.h"

namespace vl::xls {

namespace {

// Indexed directly by the pattern number, so the order is part of the mapping: 0 is pct5, 22 is
// cross and 53 is zigZag. Inserting a name in the middle would shift every pattern after it.
constexpr std::array<const char16_t*, 54> kPatterns = {
    u"pct5",       u"pct10",      u"pct20",      u"pct25",     u"pct30",      u"pct40",      u"pct50",
    u"pct60",      u"pct70",      u"pct75",      u"pct80",     u"pct90",      u"horz",       u"vert",
    u"ltHorz",     u"ltVert",     u"dkHorz",     u"dkVert",    u"narHorz",    u"narVert",    u"dashHorz",
    u"dashVert",   u"cross",      u"dnDiag",     u"upDiag",    u"ltDnDiag",   u"ltUpDiag",   u"dkDnDiag",
    u"dkUpDiag",   u"wdDnDiag",   u"wdUpDiag",   u"dashDnDiag", u"dashUpDiag", u"diagCross", u"smCheck",
    u"lgCheck",    u"smGrid",     u"lgGrid",     u"dotGrid",   u"smConfetti", u"lgConfetti", u"horzBrick",
    u"diagBrick",  u"solidDmnd",  u"openDmnd",   u"dotDmnd",   u"plaid",      u"sphere",     u"weave",
    u"divot",      u"shingle",    u"wave",       u"trellis",   u"zigZag"};

}  // namespace

void TXlsxDrawingWriter::WriteFill(const IFillStylePtr& fill, bool filled) {
  // No fill object means no element at all, which leaves the fill unspecified. That differs from
  // noFill, which states that there is none.
  if (!fill) return;
  // With filled false the style's own type is not even read: a gradient that is switched off comes
  // out as noFill.
  switch (filled ? fill->Get_FillStyleType() : TFillStyleType::NoFill) {
    case TFillStyleType::NoFill:
      writer_.WriteStartElement(u"noFill", false);
      break;
    case TFillStyleType::SolidFill:
      writer_.WriteStartElement(u"solidFill", false);
      // The casts here and below are unchecked, so a fill class must report the type that matches
      // its real class.
      WriteColorDef(static_cast<const TSolidFill&>(*fill).Get_Color());
      break;
    case TFillStyleType::GradientFill:
      writer_.WriteStartElement(u"gradFill", false);
      WriteGradientFill(static_cast<const TGradientFill&>(*fill));
      break;
    case TFillStyleType::BlipFill:
      writer_.WriteStartElement(u"blipFill", false);
      WriteBlipFill(static_cast<const TBlipFill&>(*fill));
      break;
    case TFillStyleType::PatternFill:
      writer_.WriteStartElement(u"pattFill", false);
      WritePatternFill(static_cast<const TPatternFill&>(*fill));
      break;
    case TFillStyleType::GroupFill:
      writer_.WriteStartElement(u"grpFill", false);
      break;
    default:
      // Thrown before any element is opened for this fill.
      TWbMessages::ThrowException(WbErr::feInternalError);
  }
  writer_.WriteEndElement();
}

UnicodeString TXlsxDrawingWriter::GetDrawingPattern(int32_t pattern) {
  // Numbers outside the table, such as -1 or 54, become cross.
  return pattern >= 0 && pattern < static_cast<int32_t>(kPatterns.size()) ? kPatterns[static_cast<size_t>(pattern)]
                                                                          : u"cross";
}

void TXlsxDrawingWriter::WritePatternFill(const TPatternFill& fill) {
  writer_.WriteAtt(u"prst", GetDrawingPattern(fill.Get_Pattern()));
  // Foreground comes before background, as the schema orders them.
  writer_.WriteStartElement(u"fgClr");
  WriteColorDef(fill.Get_FgColor());
  writer_.WriteEndElement();
  writer_.WriteStartElement(u"bgClr");
  WriteColorDef(fill.Get_BgColor());
  writer_.WriteEndElement();
}

UnicodeString TXlsxDrawingWriter::GetFlip(TFlipMode flip) {
  switch (flip) {
    case TFlipMode::X: return u"x";
    case TFlipMode::Y: return u"y";
    case TFlipMode::XY: return u"xy";
    default: return u"none";
  }
}

void TXlsxDrawingWriter::WriteGradientFill(const TGradientFill& fill) {
  // The attribute is left out for None, whereas WriteTile writes flip in every case.
  if (fill.Get_Flip() != TFlipMode::None) writer_.WriteAtt(u"flip", GetFlip(fill.Get_Flip()));
  writer_.WriteAtt(u"rotWithShape", fill.Get_RotateWithShape());
  WriteGsLst(fill.Get_GradientStops());
  // The definition is either linear or a path. If it is neither, or null, the shading element is
  // omitted and the stops stand alone.
  if (const auto* linear = dynamic_cast<const TDrawingLinearGradient*>(fill.Get_GradientDef()))
    WriteLinGrad(*linear);
  else if (const auto* path = dynamic_cast<const TDrawingPathGradient*>(fill.Get_GradientDef()))
    WritePathGrad(*path);
  // A tile rectangle is optional and has to come last, after the stops and the shading.
  if (fill.Get_TileRect()) WriteRelativeRect(u"tileRect", *fill.Get_TileRect());
}

void TXlsxDrawingWriter::WriteGsLst(const std::vector<TDrawingGradientStop>& stops) {
  writer_.WriteStartElement(u"gsLst");
  // Stops are written in list order with no sorting or check of their positions.
  for (const TDrawingGradientStop& stop : stops) {
    writer_.WriteStartElement(u"gs");
    writer_.WriteAttPercent(u"pos", stop.Position);
    WriteColorDef(stop.Color);
    writer_.WriteEndElement();
  }
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WriteLinGrad(const TDrawingLinearGradient& gradient) {
  writer_.WriteStartElement(u"lin");
  writer_.WriteAttAsAngle(u"ang", gradient.Angle);
  writer_.WriteAtt(u"scaled", gradient.Scaled);
  writer_.WriteEndElement();
}

UnicodeString TXlsxDrawingWriter::GetPathShadeType(TPathShadeType path) {
  switch (path) {
    case TPathShadeType::Circle: return u"circle";
    case TPathShadeType::Rect: return u"rect";
    // Unknown path types become shape, the variant that follows the outline.
    default: return u"shape";
  }
}

void TXlsxDrawingWriter::WritePathGrad(const TDrawingPathGradient& gradient) {
  writer_.WriteStartElement(u"path");
  writer_.WriteAtt(u"path", GetPathShadeType(gradient.Path));
  if (gradient.FillToRect) WriteRelativeRect(u"fillToRect", *gradient.FillToRect);
  writer_.WriteEndElement();
}

// Shared by tileRect, fillToRect, srcRect and fillRect. Each side is an inset given as a fraction.
void TXlsxDrawingWriter::WriteRelativeRect(std::u16string_view name, const TDrawingRelativeRect& rect) {
  writer_.WriteStartElement(name, false);
  const std::pair<const char16_t*, double> sides[] = {{u"l", rect.Left}, {u"t", rect.Top}, {u"r", rect.Right}, {u"b", rect.Bottom}};
  // Zero is the schema's default for each side and is left out: insets of 0.25, 0, 0, 0 write only
  // l, and a rectangle of zeros adds no attributes.
  for (const auto& [side, value] : sides)
    if (value != 0) writer_.WriteAttPercent(side, value);
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WriteBlipFill(const TBlipFill& fill) {
  // Zero stands for an unset dpi and is not written.
  if (fill.Get_Dpi() != 0) writer_.WriteAtt(u"dpi", fill.Get_Dpi());
  writer_.WriteAtt(u"rotWithShape", fill.Get_RotateWithShape());
  // The schema wants the blip, then the source rectangle, then the fill mode. The first two are
  // skipped when absent, and a mode that is neither tile nor stretch writes nothing.
  if (fill.Get_Blip()) WriteBlip(*fill.Get_Blip());
  if (fill.Get_SourceRect()) WriteRelativeRect(u"srcRect", *fill.Get_SourceRect());
  if (const auto* tile = dynamic_cast<const TBlipFillTile*>(fill.Get_FillMode()))
    WriteTile(*tile);
  else if (const auto* stretch = dynamic_cast<const TBlipFillStretch*>(fill.Get_FillMode()))
    WriteStretch(*stretch);
}

UnicodeString TXlsxDrawingWriter::GetCompressionState(TBlipCompression state) {
  switch (state) {
    case TBlipCompression::Email: return u"email";
    case TBlipCompression::Screen: return u"screen";
    case TBlipCompression::Print: return u"print";
    case TBlipCompression::HqPrint: return u"hqprint";
    default: return {};
  }
}

void TXlsxDrawingWriter::WriteBlip(const TBlip& blip) {
  writer_.WriteStartElement(u"blip");
  writer_.WriteAtt(u"cstate", GetCompressionState(blip.Get_CompressionState()));
  WriteBlipData(blip.Get_ContentType(), -1, true, blip.Get_PictureData(), blip.Get_BStorePos());
  if (blip.Get_Transforms())
    for (const UnicodeString& fragment : *blip.Get_Transforms()) writer_.WriteRaw(fragment);
  writer_.WriteEndElement();
}

UnicodeString TXlsxDrawingWriter::GetAlign(TDrawingRectAlign align) {
  // The names run row by row from top left to bottom right in the order of the enum: index 4 is
  // ctr and 8 is br. An index outside 0 to 8 falls back to tl.
  static constexpr const char16_t* kNames[] = {u"tl", u"t", u"tr", u"l", u"ctr", u"r", u"bl", u"b", u"br"};
  const auto index = static_cast<int32_t>(align);
  return index >= 0 && index < 9 ? kNames[index] : u"tl";
}

void TXlsxDrawingWriter::WriteTile(const TBlipFillTile& tile) {
  writer_.WriteStartElement(u"tile");
  // The offsets are stored in EMU and go out unconverted; the scales are written as percentages.
  writer_.WriteAtt(u"tx", tile.Tx.Emu);
  writer_.WriteAtt(u"ty", tile.Ty.Emu);
  writer_.WriteAttPercent(u"sx", tile.Sx);
  writer_.WriteAttPercent(u"sy", tile.Sy);
  writer_.WriteAtt(u"flip", GetFlip(tile.Flip));
  writer_.WriteAtt(u"algn", GetAlign(tile.Align));
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WriteStretch(const TBlipFillStretch& stretch) {
  writer_.WriteStartElement(u"stretch");
  // The insets shrink the area the image is stretched over, and with all sides zero it covers the
  // whole shape.
  WriteRelativeRect(u"fillRect", stretch.FillRect);
  writer_.WriteEndElement();
}

UnicodeString TXlsxDrawingWriter::GetLineCap(TLineCap cap) {
  switch (cap) {
    case TLineCap::Round: return u"rnd";
    case TLineCap::Square: return u"sq";
    default: return u"flat";
  }
}

UnicodeString TXlsxDrawingWriter::GetCompoundLineStyle(TCompoundLineType compound) {
  switch (compound) {
    case TCompoundLineType::Double: return u"dbl";
    case TCompoundLineType::ThickThin: return u"thickThin";
    case TCompoundLineType::ThinThick: return u"thinThick";
    case TCompoundLineType::Triple: return u"tri";
    default: return u"sng";
  }
}

// Only Inset has a name of its own; every other alignment is written as centered.
UnicodeString TXlsxDrawingWriter::GetPenAlign(TPenAlignment align) { return align == TPenAlignment::Inset ? u"in" : u"ctr"; }

UnicodeString TXlsxDrawingWriter::GetDashing(TLineDashing dashing) {
  // The order must follow the enum: 0 is solid and 10 is lgDashDotDot. An index of 11 or more, or
  // a negative one, becomes solid.
  static constexpr const char16_t* kNames[] = {u"solid",   u"sysDash", u"sysDot",    u"sysDashDot", u"sysDashDotDot", u"dot",
                                               u"dash",    u"lgDash",  u"dashDot",   u"lgDashDot",  u"lgDashDotDot"};
  const auto index = static_cast<int32_t>(dashing);
  return index >= 0 && index < 11 ? kNames[index] : u"solid";
}

void TXlsxDrawingWriter::WriteLn(const ILineStylePtr& line) {
  // A null line writes nothing, while a line object with nothing set still produces an ln element.
  if (!line) return;
  writer_.WriteStartElement(u"ln");
  // Each property is optional, and an unset one is omitted instead of being replaced by a default,
  // so the reader can still take it from the style.
  if (line->Get_Width()) writer_.WriteAtt(u"w", *line->Get_Width());
  if (line->Get_LineCap()) writer_.WriteAtt(u"cap", GetLineCap(*line->Get_LineCap()));
  if (line->Get_CompoundLineType()) writer_.WriteAtt(u"cmpd", GetCompoundLineStyle(*line->Get_CompoundLineType()));
  if (line->Get_PenAlign()) writer_.WriteAtt(u"algn", GetPenAlign(*line->Get_PenAlign()));
  // The flag is fixed to true, so the fill's own type decides. A line is made invisible by giving
  // it a NoFill style, not by a switch here.
  WriteFill(line->Get_Fill(), true);
  if (line->Get_Dashing()) {
    writer_.WriteStartElement(u"prstDash");
    writer_.WriteAtt(u"val", GetDashing(*line->Get_Dashing()));
    writer_.WriteEndElement();
  }
  // The schema order is fill, dash, join, head end, tail end, so these blocks cannot be
  // rearranged.
  if (line->Get_Join()) {
    switch (*line->Get_Join()) {
      case TLineJoin::Bevel: writer_.WriteStartElement(u"bevel", false); writer_.WriteEndElement(); break;
      case TLineJoin::Miter: writer_.WriteStartElement(u"miter", false); writer_.WriteEndElement(); break;
      case TLineJoin::Round: writer_.WriteStartElement(u"round", false); writer_.WriteEndElement(); break;
    }
  }
  if (line->Get_HeadArrow()) WriteArrow(u"headEnd", *line->Get_HeadArrow());
  if (line->Get_TailArrow()) WriteArrow(u"tailEnd", *line->Get_TailArrow());
  if (line->FExtra())
    for (const UnicodeString& fragment : *line->FExtra()) writer_.WriteRaw(fragment);
  writer_.WriteEndElement();
}

UnicodeString TXlsxDrawingWriter::GetArrowType(TArrowStyle style) {
  switch (style) {
    case TArrowStyle::Triangle: return u"triangle";
    case TArrowStyle::Stealth: return u"stealth";
    case TArrowStyle::Diamond: return u"diamond";
    case TArrowStyle::Oval: return u"oval";
    case TArrowStyle::Arrow: return u"arrow";
    default: return u"none";
  }
}

UnicodeString TXlsxDrawingWriter::GetArrowWidth(TArrowWidth width) {
  // Narrow gives sm and Wide gives lg; anything else counts as medium. GetArrowLen does the same
  // with Short and Long.
  return width == TArrowWidth::Narrow ? u"sm" : width == TArrowWidth::Wide ? u"lg" : u"med";
}

UnicodeString TXlsxDrawingWriter::GetArrowLen(TArrowLen len) {
  return len == TArrowLen::Short ? u"sm" : len == TArrowLen::Long ? u"lg" : u"med";
}

void TXlsxDrawingWriter::WriteArrow(std::u16string_view name, const TLineArrow& arrow) {
  // An arrow with style None adds no element, the same result as an arrow that is not set. The
  // none name in GetArrowType is therefore reached from here only for an unknown style.
  if (arrow.Style == TArrowStyle::None) return;
  writer_.WriteStartElement(name);
  writer_.WriteAtt(u"type", GetArrowType(arrow.Style));
  writer_.WriteAtt(u"w", GetArrowWidth(arrow.Width));
  writer_.WriteAtt(u"len", GetArrowLen(arrow.Len));
  writer_.WriteEndElement();
}

}  // namespace vl::xls
