// Shapes as RTF shape groups: the shape instance with its bounds and z-order, a list of shape
// properties "{\sp{\sn name}{\sv value}}", and the content of the kind. Colours of shape properties
// are the model's colour values as decimal numbers.
#include "RtfFiler.h"
#include "Word2003XML.h"
#include "WordML.Document.h"
#include "WordML.Shapes.h"

namespace vl {

namespace {

constexpr TColor kWhite = 0xFFFFFF;

RawByteString Property(const char* AName, const RawByteString& AValue) {
  return RawByteString("{\\sp{\\sn ") + AName + "}{\\sv " + AValue + "}}";
}

RawByteString Property(const char* AName, int64_t AValue) { return Property(AName, std::to_string(AValue)); }

int32_t ShapeTypeNumber(TWMLShapeType AType) {
  switch (AType) {
    case TWMLShapeType::wmlShapeType_TextBox: return 202;
    case TWMLShapeType::wmlShapeType_Picture: return 75;
    case TWMLShapeType::wmlShapeType_Rect: return 1;
    case TWMLShapeType::wmlShapeType_RoundRect: return 2;
    case TWMLShapeType::wmlShapeType_Line: return 32;
    case TWMLShapeType::wmlShapeType_Ellipse: return 3;
    case TWMLShapeType::wmlShapeType_Path: return 0;
    case TWMLShapeType::wmlShapeType_TextPath: return 172;
    case TWMLShapeType::wmlShapeType_WordArt: return 136;
    case TWMLShapeType::wmlShapeType_Background: return 1;
    case TWMLShapeType::wmlShapeType_Group: break;
  }
  return -1;
}

struct TBox {
  double Left, Top, Width, Height;
};

// Turned a quarter around its centre when the rotation is nearer to 90 or 270 degrees.
TBox RotatedBox(TBox ABox, int32_t ARotation) {
  const int32_t angle = NormalizeAngle(ARotation);
  if (!((angle >= 45 && angle <= 134) || (angle >= 225 && angle <= 314))) return ABox;
  return {ABox.Left + (ABox.Width - ABox.Height) / 2, ABox.Top + (ABox.Height - ABox.Width) / 2, ABox.Height,
          ABox.Width};
}

int32_t DashingNumber(const TVMLStrokeProperties& AStroke) {
  switch (AStroke.FDashStyle) {
    case TVMLStrokeDashStyle::vmlStrokeDashStyle_Solid: return -1;
    case TVMLStrokeDashStyle::vmlStrokeDashStyle_Dot: return 5;
    case TVMLStrokeDashStyle::vmlStrokeDashStyle_Dash: return 6;
    case TVMLStrokeDashStyle::vmlStrokeDashStyle_DashDot: return 8;
    case TVMLStrokeDashStyle::vmlStrokeDashStyle_LongDash: return 7;
    case TVMLStrokeDashStyle::vmlStrokeDashStyle_LongDashDot: return 9;
    case TVMLStrokeDashStyle::vmlStrokeDashStyle_LongDashDotDot: return 10;
    case TVMLStrokeDashStyle::vmlStrokeDashStyle_Pattern: break;
  }
  const UnicodeString& pattern = AStroke.FDashPattern;
  if (pattern == u"1 1") return 2;
  if (pattern == u"3 1 1 1") return 3;
  if (pattern == u"3 1 1 1 1 1") return 4;
  if (pattern == u"1 3") return 5;
  return 1;
}

bool IsCurve(TVMLPointType AType) {
  return AType == TVMLPointType::vmlPointType_CurveTo || AType == TVMLPointType::vmlPointType_RCurveTo;
}

RawByteString PathProperties(const TVMLPath& APath) {
  if (APath.GetCount() == 0) return {};
  RawByteString vertices;
  int32_t vertex_count = 0;
  TVMLPoint previous;
  for (const TVMLPoint& point : APath.FPoints) {
    double x = point.X;
    double y = point.Y;
    switch (point.PointType) {
      case TVMLPointType::vmlPointType_RCurveTo:
        x += previous.X;
        y += previous.Y;
        [[fallthrough]];
      case TVMLPointType::vmlPointType_Move:
      case TVMLPointType::vmlPointType_Line:
      case TVMLPointType::vmlPointType_CurveTo:
      case TVMLPointType::vmlPointType_RLineTo:
        vertices += ";(" + std::to_string(PointToTwip(x)) + "," + std::to_string(PointToTwip(y)) + ")";
        ++vertex_count;
        previous = point;
        break;
      default: break;
    }
  }
  RawByteString segments;
  int32_t entries = 0;
  for (size_t i = 0; i < APath.FPoints.size();) {
    const TVMLPointType kind = APath.FPoints[i].PointType;
    size_t end = i + 1;
    while (end < APath.FPoints.size() &&
           (APath.FPoints[end].PointType == kind || (IsCurve(kind) && IsCurve(APath.FPoints[end].PointType))))
      ++end;
    const size_t run = end - i;
    if (kind == TVMLPointType::vmlPointType_Move) {
      segments += ";16384";
      entries += 1;
    } else if (kind == TVMLPointType::vmlPointType_Line) {
      segments += ";44544;" + std::to_string(run);
      entries += 2;
    } else if (IsCurve(kind)) {
      segments += ";44800;" + std::to_string(run / 3 + 8192);
      entries += 2;
    } else if (kind == TVMLPointType::vmlPointType_Close) {
      segments += ";24577";
      entries += 1;
    }
    i = end;
  }
  segments += ";32768";
  ++entries;
  return Property("pVerticies", "8;" + std::to_string(vertex_count) + vertices) +
         Property("pSegmentInfo", "2;" + std::to_string(entries) + segments);
}

RawByteString TextPathProperties(const TVMLTextPath& ATextPath) {
  RawByteString text = Property("gtextUNICODE", TRtfFiler::EncodeText(ATextPath.FText)) +
                       Property("gtextFont", TRtfFiler::EncodeText(ATextPath.FFontName)) +
                       Property("gtextSize", static_cast<int64_t>(TruncateToInt32(ATextPath.FFontSize)) * 65536) +
                       Property("fGtext", 1);
  if (ATextPath.FFontWeight == TCSS_FontWeight::cssFontWeight_Bold) text += Property("gtextFBold", 1);
  if (ATextPath.FFontStyle == TCSS_FontStyle::cssFontStyle_Italic) text += Property("gtextFItalic", 1);
  if (ATextPath.FTextKerning) text += Property("gtextFKern", 1);
  if (ATextPath.FFitShape) text += Property("gtextFStretch", 1);
  if (ATextPath.FFitPath) text += Property("gtextFBestFit", 1);
  if (ATextPath.FTrim) text += Property("gtextFShrinkFit", 1);
  return text;
}

}  // namespace

int32_t TRtfFiler::GetZorder(const TWordMLShape& AShape) {
  ++FZOrderCount;
  if (!FCurrentSection) return AShape.FZIndex;
  return FCurrentSection->MapZorder(AShape.FZIndex) + FCurrentSection->GetNumShapesBehindText() + FDocumentMinZOrder;
}

void TRtfFiler::WriteShape(TWordMLShape& AShape, TStream& AStream) {
  const TWMLShapeType type = AShape.FShapeType;
  const bool group = type == TWMLShapeType::wmlShapeType_Group;
  const bool in_group = FCurrentShapeGroup != nullptr;
  RawByteString text = group ? "{\\shpgrp{\\*\\shpinst\\shpwr3" : "{\\shp{\\*\\shpinst\\shpwr3";
  if (!in_group) {
    const TBox box = RotatedBox({AShape.FLeft, AShape.FTop, AShape.FWidth, AShape.FHeight}, AShape.FRotation);
    text += RtfKeyword("\\shpleft", PointToTwip(box.Left)) + RtfKeyword("\\shptop", PointToTwip(box.Top)) +
            RtfKeyword("\\shpright", PointToTwip(box.Left + box.Width)) +
            RtfKeyword("\\shpbottom", PointToTwip(box.Top + box.Height));
    text += type == TWMLShapeType::wmlShapeType_Background ? RawByteString("\\shpfblwtxt1\\shpz0")
                                                           : RtfKeyword("\\shpz", GetZorder(AShape));
    // Readers take the side of the text from the instance, not from the property below.
    if (type != TWMLShapeType::wmlShapeType_Background && AShape.FZIndex < 0) text += "\\shpfblwtxt1";
  }
  WriteString(text, AStream);
  text.clear();
  if (!group) text += Property("shapeType", ShapeTypeNumber(type));
  if (in_group) {
    const TBox box = RotatedBox({static_cast<double>(AShape.FGroupedLeft), static_cast<double>(AShape.FGroupedTop),
                                 static_cast<double>(AShape.FGroupedWidth), static_cast<double>(AShape.FGroupedHeight)},
                                AShape.FRotation);
    text += Property("relLeft", TruncateToInt32(box.Left)) + Property("relTop", TruncateToInt32(box.Top)) +
            Property("relRight", TruncateToInt32(box.Left + box.Width)) +
            Property("relBottom", TruncateToInt32(box.Top + box.Height));
  } else {
    if (AShape.FLeftPosition == TCssLeftPosition::cssLeftPosition_Page) text += "\\shpbxpage";
    if (AShape.FTopPosition == TCssTopPosition::cssTopPosition_Page) text += "\\shpbypage";
  }
  if (!group) {
    if (!AShape.FFilled)
      text += Property("fFilled", 0);
    else if (AShape.FFillColor != kWhite)
      text += Property("fillColor", AShape.FFillColor);
    if (AShape.FStroked) {
      if (AShape.FStrokeColor != 0) text += Property("lineColor", AShape.FStrokeColor);
      if (AShape.FStrokeWeight != 0.75) text += Property("lineWidth", DoubleToEMU(AShape.FStrokeWeight));
    } else {
      text += Property("fLine", 0);
    }
  }
  if (AShape.FFlipX) text += Property(in_group ? "fRelFlipH" : "fFlipH", 1);
  if (AShape.FFlipY) text += Property(in_group ? "fRelFlipV" : "fFlipV", 1);
  if (AShape.FZIndex < 0) text += Property("fBehindDocument", 1);
  if (const int32_t rotation = NormalizeAngle(AShape.FRotation); rotation != 0)
    text += Property("rotation", static_cast<int64_t>(rotation) * 65536);
  if (AShape.FAllowInCell) text += Property("fLayoutInCell", 1);
  WriteString(text, AStream);
  text.clear();
  const bool origin = AShape.FCoordOriginX != 0 || AShape.FCoordOriginY != 0;
  const bool size = AShape.FCoordSizeX != 1000 || AShape.FCoordSizeY != 1000;
  const bool path = type == TWMLShapeType::wmlShapeType_Path;
  if (group) {
    if (origin || size)
      text += Property("groupLeft", AShape.FCoordOriginX) + Property("groupTop", AShape.FCoordOriginY) +
              Property("groupRight", static_cast<int64_t>(AShape.FCoordOriginX) + AShape.FCoordSizeX) +
              Property("groupBottom", static_cast<int64_t>(AShape.FCoordOriginY) + AShape.FCoordSizeY);
  } else {
    if (origin || path) text += Property("geoLeft", AShape.FCoordOriginX) + Property("geoTop", AShape.FCoordOriginY);
    if (size || path) text += Property("geoRight", AShape.FCoordSizeX) + Property("geoBottom", AShape.FCoordSizeY);
  }
  text += PathProperties(AShape.FPath);
  if (!AShape.FHyperLink.empty()) {
    const RawByteString link = EncodeText(AShape.FHyperLink);
    text += "{\\sp{\\sn pihlShape}{\\sv {\\*\\hl{\\hlfr " + link + " }{\\hlsrc " + link + " }}}}" +
            Property("fIsButton", AShape.FHyperlinkButton ? 1 : 0);
  }
  WriteString(text, AStream);
  if (type == TWMLShapeType::wmlShapeType_Rect || type == TWMLShapeType::wmlShapeType_RoundRect ||
      type == TWMLShapeType::wmlShapeType_Line || type == TWMLShapeType::wmlShapeType_Ellipse || path)
    WriteString(StrokeProperties(AShape), AStream);
  if (!group) WriteString(FillProperties(AShape), AStream);
  if (type == TWMLShapeType::wmlShapeType_Background)
    WriteString(Property("bWMode", 9) + Property("fBackground", 1), AStream);
  WriteShapeContent(AShape, AStream);
  WriteString("}}", AStream);
}

RawByteString TRtfFiler::StrokeProperties(const TWordMLShape& AShape) const {
  const TVMLStrokeProperties& stroke = AShape.FStrokeProperties;
  RawByteString text;
  if (stroke.FEndCap == TVMLStrokeEndCap::vmlStrokeEndCap_Round) text += Property("lineEndCapStyle", 0);
  if (stroke.FEndCap == TVMLStrokeEndCap::vmlStrokeEndCap_Square) text += Property("lineEndCapStyle", 1);
  if (stroke.FJoinStyle == TVMLStrokeJoinStyle::vmlStrokeJoinStyle_Miter)
    text += Property("lineJoinStyle", 1) + Property("lineMiterLimit", DoubleToFixed(stroke.FMiterLimit));
  if (stroke.FJoinStyle == TVMLStrokeJoinStyle::vmlStrokeJoinStyle_Bevel) text += Property("lineJoinStyle", 0);
  if (const int32_t dashing = DashingNumber(stroke); dashing >= 0) text += Property("lineDashing", dashing);
  if (stroke.FStartArrow != TVMLStrokeArrowType::vmlStrokeArrowType_None)
    text += Property("lineStartArrowhead", static_cast<int32_t>(stroke.FStartArrow));
  if (stroke.FEndArrow != TVMLStrokeArrowType::vmlStrokeArrowType_None)
    text += Property("lineEndArrowhead", static_cast<int32_t>(stroke.FEndArrow));
  if (stroke.FOpacity != 1) text += Property("lineOpacity", DoubleToFixed(stroke.FOpacity));
  return text;
}

RawByteString TRtfFiler::FillProperties(const TWordMLShape& AShape) const {
  const TVMLFillProperties& fill = AShape.FFillProperties;
  RawByteString text;
  if (fill.FFillType == TVMLFillType::vmlFillType_Gradient) text += Property("fillType", 7);
  if (fill.FFillType == TVMLFillType::vmlFillType_GradientRadial) text += Property("fillType", 6);
  if (fill.FAngle != 0) text += Property("fillAngle", DoubleToFixed(fill.FAngle));
  if (fill.FRotate) text += Property("fUseShapeAnchor", 1);
  if (fill.FOpacity < 1) text += Property("fillOpacity", DoubleToFixed(fill.FOpacity));
  if (fill.FOpacity2 < 1) text += Property("fillBackOpacity", DoubleToFixed(fill.FOpacity2));
  if (fill.FColor2 != kWhite) text += Property("fillBackColor", fill.FColor2);
  if (fill.FFocusPositionX != 0 || fill.FFocusPositionY != 0 || fill.FFocusSizeX != 0 || fill.FFocusSizeY != 0)
    text += Property("fillToLeft", DoubleToFixed(fill.FFocusPositionX)) +
            Property("fillToTop", DoubleToFixed(fill.FFocusPositionY)) +
            Property("fillToRight", DoubleToFixed(fill.FFocusPositionX + fill.FFocusSizeX)) +
            Property("fillToBottom", DoubleToFixed(fill.FFocusPositionY + fill.FFocusSizeY));
  if (fill.FFocus != 0) text += Property("fillFocus", fill.FFocus);
  return text;
}

void TRtfFiler::WriteShapeContent(TWordMLShape& AShape, TStream& AStream) {
  switch (AShape.FShapeType) {
    case TWMLShapeType::wmlShapeType_TextBox: WriteTextBox(static_cast<TWordMLTextBox&>(AShape), AStream); break;
    case TWMLShapeType::wmlShapeType_Picture: WritePicture(static_cast<TWordMLPicture&>(AShape), AStream); break;
    case TWMLShapeType::wmlShapeType_RoundRect:
      WriteString(Property("adjustValue", static_cast<int64_t>(static_cast<TWordMLRoundRect&>(AShape).FArcSizePercent) * 216),
                  AStream);
      break;
    case TWMLShapeType::wmlShapeType_TextPath:
      WriteString(TextPathProperties(AShape.FTextPath) + Property("adjustValue", 1), AStream);
      break;
    case TWMLShapeType::wmlShapeType_WordArt: WriteString(TextPathProperties(AShape.FTextPath), AStream); break;
    case TWMLShapeType::wmlShapeType_Group: WriteShapeGroup(static_cast<TWordMLShapeGroup&>(AShape), AStream); break;
    default: break;
  }
}

void TRtfFiler::WriteTextBox(TWordMLTextBox& ATextBox, TStream& AStream) {
  // Text flow 1: top to bottom, East Asian glyphs upright.
  RawByteString text = ATextBox.FVerticalFlow ? Property("txflTextFlow", 1) : RawByteString();
  if (ATextBox.FFitStyle == TVMLTextBoxFitStyle::vmlTextBoxFit_ShapeToText) text += Property("fFitShapeToText", 1);
  if (ATextBox.FFitStyle == TVMLTextBoxFitStyle::vmlTextBoxFit_TextToShape) text += Property("fFitTextToShape", 1);
  if (PointToTwip(ATextBox.FLeftMargin) != 144 || PointToTwip(ATextBox.FRightMargin) != 144 ||
      PointToTwip(ATextBox.FTopMargin) != 72 || PointToTwip(ATextBox.FBottomMargin) != 72)
    text += Property("dxTextLeft", DoubleToEMU(ATextBox.FLeftMargin)) +
            Property("dyTextTop", DoubleToEMU(ATextBox.FTopMargin)) +
            Property("dxTextRight", DoubleToEMU(ATextBox.FRightMargin)) +
            Property("dyTextBottom", DoubleToEMU(ATextBox.FBottomMargin));
  WriteString(text + "{\\shptxt", AStream);
  // Readers that do not end the box's last paragraph at its group run it on into the anchoring
  // paragraph, which grows by a line and pushes the page's text down.
  WriteContainerItems(ATextBox, AStream, true);
  WriteString("}", AStream);
}

void TRtfFiler::WritePicture(TWordMLPicture& APicture, TStream& AStream) {
  if (!HasPictureBytes(APicture)) return;
  TMemoryStream data;
  APicture.SaveToStream(data);
  const char* kind = APicture.FPictureFormat == TWordMLPictureFormat::wpfBMP   ? "\\dibitmap0"
                     : APicture.FPictureFormat == TWordMLPictureFormat::wpfPNG ? "\\pngblip"
                                                                                : "\\jpegblip";
  WriteString(RawByteString("{\\sp{\\sn pib}{\\sv {\\pict") + kind + RtfKeyword("\\bin", data.GetSize()) + " ", AStream);
  WriteString(data.Data(), AStream);
  WriteString("}}}", AStream);
}

void TRtfFiler::WriteShapeGroup(TWordMLShapeGroup& AGroup, TStream& AStream) {
  TWordMLShapeGroup* previous = FCurrentShapeGroup;
  FCurrentShapeGroup = &AGroup;
  try {
    WriteMLChildItems(AGroup, AStream);
  } catch (...) {
    FCurrentShapeGroup = previous;
    throw;
  }
  FCurrentShapeGroup = previous;
}

void TRtfFiler::WriteDocumentBackground(const TWordMLDocumentBackGroundProperties& ABackground, TStream& AStream) {
  WriteString("{\\*\\background", AStream);
  if (ABackground.FColor != kWhite) {
    TWordMLBackground shape;
    shape.FLeftPosition = TCssLeftPosition::cssLeftPosition_Page;
    shape.FTopPosition = TCssTopPosition::cssTopPosition_Page;
    shape.SetFillColor(ABackground.FColor);
    shape.FAllowInCell = true;
    WriteShape(shape, AStream);
  }
  WriteString("}", AStream);
}

}  // namespace vl
