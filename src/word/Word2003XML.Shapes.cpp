// The VML writers: shapes, groups, text boxes, text paths and pictures. In Word 2003 XML a picture's
// bytes are embedded once, as Base64, and every picture of those bytes refers to them by name.
#include <cmath>

#include "Office.Colors.h"
#include "Word2003XML.h"
#include "WordML.Document.h"

namespace vl {

namespace {

// WriteShape uses the same function for the end tag, so start and end match. Text boxes, pictures,
// text paths, word art and free paths all fall under "shape" and are told apart by their type
// reference or their path.
const char* ShapeElementName(TWMLShapeType AType) {
  switch (AType) {
    case TWMLShapeType::wmlShapeType_Rect:
    case TWMLShapeType::wmlShapeType_Background: return "rect";
    case TWMLShapeType::wmlShapeType_RoundRect: return "roundrect";
    case TWMLShapeType::wmlShapeType_Line: return "line";
    case TWMLShapeType::wmlShapeType_Ellipse: return "oval";
    case TWMLShapeType::wmlShapeType_Group: return "group";
    default: return "shape";
  }
}

// Null means that the shape refers to no predefined type, and ShapeStartTag then leaves the type
// attribute out.
const char* ShapeTypeReference(TWMLShapeType AType) {
  switch (AType) {
    case TWMLShapeType::wmlShapeType_TextBox: return "#_x0000_t202";
    case TWMLShapeType::wmlShapeType_Picture: return "#_x0000_t75";
    case TWMLShapeType::wmlShapeType_TextPath: return "#_x0000_t172";
    case TWMLShapeType::wmlShapeType_WordArt: return "#_x0000_t136";
    default: return nullptr;
  }
}

// The definition of the shape type that a text box, text path or word art refers to, written with each
// shape; readers that do not know the type by heart draw no text along a path it does not define.
RawByteString ShapeTypeDefinition(TWMLShapeType AType) {
  if (AType == TWMLShapeType::wmlShapeType_TextBox)
    return "<v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" path=\"m,l,21600r21600,l21600,xe\">"
           "<v:stroke joinstyle=\"miter\"/><v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/></v:shapetype>";
  // An empty result tells WriteShape that there is no definition to write. This return also keeps
  // types whose reference may be null away from the pointer arithmetic below.
  if (AType != TWMLShapeType::wmlShapeType_TextPath && AType != TWMLShapeType::wmlShapeType_WordArt) return {};
  // The reference "#_x0000_tN" names the type "_x0000_tN" of number N.
  const RawByteString id = ShapeTypeReference(AType) + 1, number = id.substr(id.find('t') + 1);
  // Adding 1 to the reference skips the "#". For "#_x0000_t172" the id is "_x0000_t172", and the
  // part behind its first "t" gives the number 172.
  return "<v:shapetype id=\"" + id + "\" coordsize=\"21600,21600\" o:spt=\"" + number +
         "\" path=\"m,l21600,m,21600l21600,21600e\"><v:path textpathok=\"t\" o:connecttype=\"rect\"/>"
         "<v:textpath on=\"t\" fitshape=\"t\"/><o:lock v:ext=\"edit\" text=\"t\" shapetype=\"t\"/></v:shapetype>";
}

// Indexed by the numeric value of the point type, so the table has to stay in enum order; a value
// past its end would read outside it.
const char* PathCommand(TVMLPointType AType) {
  static constexpr const char* kCommands[] = {"",   "m",  "l",  "v",  "c", "x",  "hc",
                                              "hd", "hb", "wr", "",   "ha", "nf", "r"};
  return kCommands[static_cast<size_t>(AType)];
}

// Commands not named here are written as their letters alone, and GetPathStr ignores X and Y of
// such points.
bool PathCommandHasCoordinates(TVMLPointType AType) {
  return AType == TVMLPointType::vmlPointType_Move || AType == TVMLPointType::vmlPointType_Line ||
         AType == TVMLPointType::vmlPointType_RCurveTo || AType == TVMLPointType::vmlPointType_CurveTo ||
         AType == TVMLPointType::vmlPointType_RLineTo;
}

// Absorbs rounding in stored opacities: 0.9999999 counts as one, 0.99999 does not.
bool NearOne(double AValue) { return std::fabs(AValue - 1) <= 1e-6; }

// The value is put between the quotes without escaping, so callers have to pass text from the
// model through EncodeText first.
void AppendVMLAttribute(RawByteString& ATag, const char* AName, const RawByteString& AValue) {
  ATag += RawByteString(" ") + AName + "=\"" + AValue + "\"";
}

RawByteString Points(double AValue) { return FormatDouble(AValue) + "pt"; }

RawByteString Pair(const RawByteString& A, const RawByteString& B) { return A + "," + B; }

// At any depth, a member that is not itself a group.
bool GroupHasShape(TWordMLShape& AGroup) {
  for (const auto& member : AGroup.Members()) {
    auto* shape = dynamic_cast<TWordMLShape*>(member.get());
    // The order of the tests matters: a member that is no shape at all gives a null pointer and
    // has to be caught before the type is read. A group that holds nothing but empty groups gives
    // false, because the recursion finds no member to answer true.
    if (!shape || shape->FShapeType != TWMLShapeType::wmlShapeType_Group || GroupHasShape(*shape)) return true;
  }
  return false;
}

}  // namespace

// Builds the path in the compact VML form, where a command letter is not repeated for points of
// the same type and a zero coordinate is left blank. A move to (0,0) and lines to (10,0) and
// (10,20), in points, become "m,l200,,200,400e", since a point is 20 twips. The closing "e" ends
// the path and is written even when there are no points.
RawByteString GetPathStr(const TVMLPath& APath) {
  RawByteString text;
  TVMLPointType previous = TVMLPointType::vmlPointType_None;
  for (const TVMLPoint& point : APath.FPoints) {
    // A comma stands in for the repeated letter and separates this point from the coordinates of
    // the one before.
    if (point.PointType == previous)
      text += ',';
    else
      text += PathCommand(point.PointType);
    previous = point.PointType;
    if (!PathCommandHasCoordinates(point.PointType)) continue;
    if (point.X != 0) text += std::to_string(PointToTwip(point.X));
    text += ',';
    if (point.Y != 0) text += std::to_string(PointToTwip(point.Y));
  }
  return text + "e";
}

// Both conditions count: a negative position or a size of zero means that there are no bytes to
// embed. WritePictureData and WriteImageData share this test, so a picture without data gets
// neither an embedded block nor a name.
bool HasPictureBytes(const TWordMLPicture& APicture) {
  return APicture.FBinaryData.FStreamPos >= 0 && APicture.FBinaryData.FStreamSize > 0;
}

// Writes one shape from its start tag to its end tag. The w:pict wrapper belongs to the outermost
// shape alone, as members of a group are already inside one. FShapeType steers the casts below, so
// it has to match the real class of the object; a wrong type would make the static_cast read
// fields that are not there.
void TWord2003XMLFiler::WriteShape(TWordMLShape& AShape, TStream& AStream) {
  FNeedVMLPrefix = true;
  const bool in_group = FCurrentShapeGroup != nullptr;
  const TWMLShapeType type = AShape.FShapeType;
  if (!in_group) WriteString("<w:pict>", AStream);
  // The bytes go out before the shape, because this call registers the name that WriteImageData
  // looks up further down. In the reverse order the first picture of some bytes would get an empty
  // source.
  if (type == TWMLShapeType::wmlShapeType_Picture && FMarkupCompatibility == TMarkupCompatibility::mcWord2003)
    WritePictureData(static_cast<TWordMLPicture&>(AShape), AStream);
  if (const RawByteString definition = ShapeTypeDefinition(type); !definition.empty()) {
    WriteString(definition, AStream);
    // The definition uses attributes with the o: prefix, so the namespace has to be declared.
    FNeedOfficeNameSpace = true;
  }
  WriteString(ShapeStartTag(AShape), AStream);
  // A group has no fill or stroke of its own; its members carry theirs. ShapeStartTag leaves out
  // the colour attributes for the same reason.
  if (type != TWMLShapeType::wmlShapeType_Group) {
    WriteString(FillProperties(AShape), AStream);
    WriteString(StrokeProperties(AShape), AStream);
  }
  switch (type) {
    case TWMLShapeType::wmlShapeType_TextBox: WriteTextBox(static_cast<TWordMLTextBox&>(AShape), AStream); break;
    case TWMLShapeType::wmlShapeType_Picture: WriteImageData(static_cast<TWordMLPicture&>(AShape), AStream); break;
    case TWMLShapeType::wmlShapeType_TextPath:
    case TWMLShapeType::wmlShapeType_WordArt: WriteVMLTextPathElement(AShape.FTextPath, AStream); break;
    case TWMLShapeType::wmlShapeType_Group: WriteShapeGroup(static_cast<TWordMLShapeGroup&>(AShape), AStream); break;
    default: break;
  }
  WriteString(RawByteString("</v:") + ShapeElementName(type) + ">", AStream);
  if (!in_group) WriteString("</w:pict>", AStream);
}

// Attributes at their VML default are left out, which keeps the tag short and makes the
// comparisons below depend on those defaults: origin 0,0, coordinate size 1000,1000, white fill,
// black stroke of 0.75 points. The function also raises the namespace flag, so it is not a pure
// formatter.
RawByteString TWord2003XMLFiler::ShapeStartTag(TWordMLShape& AShape) {
  const TWMLShapeType type = AShape.FShapeType;
  const bool in_group = FCurrentShapeGroup != nullptr;
  const bool group = type == TWMLShapeType::wmlShapeType_Group;
  RawByteString tag = RawByteString("<v:") + ShapeElementName(type);
  if (const char* reference = ShapeTypeReference(type)) AppendVMLAttribute(tag, "type", reference);
  AppendVMLAttribute(tag, "style", ShapeStyle(AShape));
  if (type == TWMLShapeType::wmlShapeType_TextPath) AppendVMLAttribute(tag, "adj", "1");
  if (AShape.FCoordOriginX != 0 || AShape.FCoordOriginY != 0)
    AppendVMLAttribute(tag, "coordorigin",
                       Pair(std::to_string(AShape.FCoordOriginX), std::to_string(AShape.FCoordOriginY)));
  // A free path inside a group gets its coordinate size even when it equals the default.
  if (AShape.FCoordSizeX != 1000 || AShape.FCoordSizeY != 1000 || (type == TWMLShapeType::wmlShapeType_Path && in_group))
    AppendVMLAttribute(tag, "coordsize", Pair(std::to_string(AShape.FCoordSizeX), std::to_string(AShape.FCoordSizeY)));
  if (AShape.FPath.GetCount() > 0) AppendVMLAttribute(tag, "path", GetPathStr(AShape.FPath));
  // A free-standing line is placed by its end points. Left 10, top 20, width 100 and height 0 run
  // from 10,20 to 110,20 points. Inside a group the style gives the position instead.
  if (type == TWMLShapeType::wmlShapeType_Line && !in_group) {
    AppendVMLAttribute(tag, "from", Pair(Points(AShape.FLeft), Points(AShape.FTop)));
    AppendVMLAttribute(tag, "to", Pair(Points(AShape.FLeft + AShape.FWidth), Points(AShape.FTop + AShape.FHeight)));
  }
  if (!group) {
    // Colour and weight matter just for a shape that is filled or stroked; without fill or stroke
    // the "f" attribute switches it off, since VML would otherwise draw both.
    if (AShape.FFilled && AShape.FFillColor != 0xFFFFFF)
      AppendVMLAttribute(tag, "fillcolor", StringToUTF8(VMLColor2String(AShape.FFillColor)));
    if (!AShape.FFilled) AppendVMLAttribute(tag, "filled", "f");
    if (AShape.FStroked && AShape.FStrokeColor != 0)
      AppendVMLAttribute(tag, "strokecolor", StringToUTF8(VMLColor2String(AShape.FStrokeColor)));
    if (AShape.FStroked && AShape.FStrokeWeight != 0.75)
      AppendVMLAttribute(tag, "strokeweight", Points(AShape.FStrokeWeight));
    if (!AShape.FStroked) AppendVMLAttribute(tag, "stroked", "f");
  }
  if (!AShape.FHyperLink.empty()) AppendVMLAttribute(tag, "href", EncodeText(AShape.FHyperLink));
  if (AShape.FHyperlinkButton) AppendVMLAttribute(tag, "o:button", "t");
  if (AShape.FAllowInCell) AppendVMLAttribute(tag, "o:allowincell", "t");
  if (!AShape.FAllowOverlap) AppendVMLAttribute(tag, "o:allowoverlap", "f");
  // Has to cover the conditions of the three o: attributes above; a new attribute with that prefix
  // needs its condition added here.
  if (AShape.FHyperlinkButton || AShape.FAllowInCell || !AShape.FAllowOverlap) FNeedOfficeNameSpace = true;
  // The percentage is a field of TWordMLRoundRect, so the cast is valid just for an object of that
  // class.
  if (type == TWMLShapeType::wmlShapeType_RoundRect)
    AppendVMLAttribute(tag, "arcsize",
                       std::to_string(static_cast<const TWordMLRoundRect&>(AShape).FArcSizePercent) + "%");
  return tag + ">";
}

// Members of a group are placed by plain numbers in the coordinate space of the group,
// free-standing shapes by lengths in points. The current group decides between the two, so it has
// to be set before the members are written and not yet for the group's own tag.
RawByteString TWord2003XMLFiler::ShapeStyle(const TWordMLShape& AShape) const {
  const bool in_group = FCurrentShapeGroup != nullptr;
  const bool wrapped = AShape.FWrapType == TWMLShapeWrapType::wmlShapeWrapType_Wrap;
  RawByteString style;
  // A shape with the Wrap type stands in the text flow, so it gets no absolute position, no
  // offsets and no z-index.
  if (!wrapped) {
    style = "position:absolute";
    if (in_group)
      style += ";left:" + std::to_string(AShape.FGroupedLeft) + ";top:" + std::to_string(AShape.FGroupedTop);
    else if (AShape.FShapeType != TWMLShapeType::wmlShapeType_Line)
      style += ";margin-left:" + Points(AShape.FLeft) + ";margin-top:" + Points(AShape.FTop);
    style += ';';
  }
  if (in_group)
    style += "width:" + std::to_string(AShape.FGroupedWidth) + ";height:" + std::to_string(AShape.FGroupedHeight);
  else
    style += "width:" + Points(AShape.FWidth) + ";height:" + Points(AShape.FHeight);
  if (!wrapped && !in_group) style += ";z-index:" + std::to_string(GetZorder(AShape.FZIndex));
  // The angle is normalised first, so a rotation that comes down to 0 adds nothing.
  if (const int32_t rotation = NormalizeAngle(AShape.FRotation); rotation != 0)
    style += ";rotation:" + std::to_string(rotation);
  if (!in_group) {
    if (AShape.FLeftPosition == TCssLeftPosition::cssLeftPosition_Page)
      style += ";mso-position-horizontal-relative:page";
    if (AShape.FTopPosition == TCssTopPosition::cssTopPosition_Page) style += ";mso-position-vertical-relative:page";
  }
  if (AShape.FFlipX || AShape.FFlipY)
    style += RawByteString(";flip:") + (AShape.FFlipX ? "x" : "") + (AShape.FFlipY ? "y" : "");
  return style;
}

// Returns an empty string when the fill is plain, so that WriteShape adds no element. The test has
// to name each field that the code below can write; a new property missing from it would be lost
// whenever the others are at their defaults.
RawByteString TWord2003XMLFiler::FillProperties(const TWordMLShape& AShape) {
  const TVMLFillProperties& fill = AShape.FFillProperties;
  const bool focus_position = fill.FFocusPositionX != 0 || fill.FFocusPositionY != 0;
  const bool focus_size = fill.FFocusSizeX != 0 || fill.FFocusSizeY != 0;
  if (fill.FFillType == TVMLFillType::vmlFillType_Solid && fill.FColor2 == 0xFFFFFF && NearOne(fill.FOpacity) &&
      NearOne(fill.FOpacity2) && fill.FAngle == 0 && !fill.FRotate && !focus_position && !focus_size &&
      fill.FFocus == 0)
    return {};
  // Indexed by the numeric value of the fill type, so it has to stay in enum order.
  static constexpr const char* kTypes[] = {"solid", "gradient", "gradientRadial"};
  RawByteString tag = "<v:fill";
  AppendVMLAttribute(tag, "type", kTypes[static_cast<size_t>(fill.FFillType)]);
  if (fill.FOpacity < 1) AppendVMLAttribute(tag, "opacity", FormatDouble(fill.FOpacity));
  if (fill.FOpacity2 < 1) {
    AppendVMLAttribute(tag, "o:opacity2", FormatDouble(fill.FOpacity2));
    FNeedOfficeNameSpace = true;
  }
  if (fill.FAngle != 0) AppendVMLAttribute(tag, "angle", std::to_string(fill.FAngle));
  if (fill.FColor2 != 0xFFFFFF) AppendVMLAttribute(tag, "color2", StringToUTF8(Color2String(fill.FColor2)));
  if (fill.FRotate) AppendVMLAttribute(tag, "rotate", "t");
  if (focus_position)
    AppendVMLAttribute(tag, "focusposition", Pair(FormatDouble(fill.FFocusPositionX), FormatDouble(fill.FFocusPositionY)));
  if (focus_size)
    AppendVMLAttribute(tag, "focussize", Pair(FormatDouble(fill.FFocusSizeX), FormatDouble(fill.FFocusSizeY)));
  if (fill.FFocus != 0) AppendVMLAttribute(tag, "focus", std::to_string(fill.FFocus) + "%");
  return tag + "/>";
}

RawByteString TWord2003XMLFiler::StrokeProperties(const TWordMLShape& AShape) const {
  const TVMLStrokeProperties& stroke = AShape.FStrokeProperties;
  // Without a stroke the start tag already says so, and details of the line would have no effect.
  if (!AShape.FStroked) return {};
  // Leaves the element out when the line has the VML defaults: opaque, solid, round joins, flat
  // caps, no arrows. The miter limit needs no test, as it is written just together with the miter
  // join, which already fails this one.
  if (NearOne(stroke.FOpacity) && stroke.FDashStyle == TVMLStrokeDashStyle::vmlStrokeDashStyle_Solid &&
      stroke.FJoinStyle == TVMLStrokeJoinStyle::vmlStrokeJoinStyle_Round &&
      stroke.FEndCap == TVMLStrokeEndCap::vmlStrokeEndCap_Flat &&
      stroke.FStartArrow == TVMLStrokeArrowType::vmlStrokeArrowType_None &&
      stroke.FEndArrow == TVMLStrokeArrowType::vmlStrokeArrowType_None)
    return {};
  // Looked up by the numeric value of the dash style. Solid and Pattern are dealt with before the
  // lookup, Pattern by writing its own dash list, so the entries for the remaining styles have to
  // sit at their enum positions.
  static constexpr const char* kDashes[] = {"",           "dot",         "dash",          "dashDot",
                                            "longDash",   "longDashDot", "longDashDotDot"};
  RawByteString tag = "<v:stroke";
  if (!NearOne(stroke.FOpacity)) AppendVMLAttribute(tag, "opacity", FormatDouble(stroke.FOpacity));
  if (stroke.FDashStyle == TVMLStrokeDashStyle::vmlStrokeDashStyle_Pattern)
    AppendVMLAttribute(tag, "dashstyle", EncodeText(stroke.FDashPattern));
  else if (stroke.FDashStyle != TVMLStrokeDashStyle::vmlStrokeDashStyle_Solid)
    AppendVMLAttribute(tag, "dashstyle", kDashes[static_cast<size_t>(stroke.FDashStyle)]);
  if (stroke.FJoinStyle == TVMLStrokeJoinStyle::vmlStrokeJoinStyle_Miter) {
    AppendVMLAttribute(tag, "joinstyle", "miter");
    AppendVMLAttribute(tag, "miterlimit", FormatDouble(stroke.FMiterLimit));
  }
  if (stroke.FJoinStyle == TVMLStrokeJoinStyle::vmlStrokeJoinStyle_Bevel) AppendVMLAttribute(tag, "joinstyle", "bevel");
  if (stroke.FEndCap == TVMLStrokeEndCap::vmlStrokeEndCap_Round) AppendVMLAttribute(tag, "endcap", "round");
  if (stroke.FEndCap == TVMLStrokeEndCap::vmlStrokeEndCap_Square) AppendVMLAttribute(tag, "endcap", "square");
  if (stroke.FStartArrow != TVMLStrokeArrowType::vmlStrokeArrowType_None)
    AppendVMLAttribute(tag, "startarrow", ArrowTypeToString(stroke.FStartArrow));
  if (stroke.FEndArrow != TVMLStrokeArrowType::vmlStrokeArrowType_None)
    AppendVMLAttribute(tag, "endarrow", ArrowTypeToString(stroke.FEndArrow));
  return tag + "/>";
}

// Makes AGroup the current group while its members are written, which switches WriteShape,
// ShapeStartTag and ShapeStyle to the form for members. The start tag of the group is already out
// by then, so an outermost group is itself placed in points. A group without real shapes writes no
// members.
void TWord2003XMLFiler::WriteShapeGroup(TWordMLShapeGroup& AGroup, TStream& AStream) {
  if (!GroupHasShape(AGroup)) return;
  // Groups nest, so the outer one is kept and put back instead of clearing the pointer; otherwise
  // members that follow an inner group would be written as free-standing shapes.
  TWordMLShapeGroup* const outer = FCurrentShapeGroup;
  FCurrentShapeGroup = &AGroup;
  try {
    WriteMLChildItems(AGroup, AStream);
  } catch (...) {
    // An exception must not leave the pointer on a group that is no longer being written, or later
    // shapes would be taken for its members.
    FCurrentShapeGroup = outer;
    throw;
  }
  FCurrentShapeGroup = outer;
}

// The content between the text box tags consists of ordinary child items, written straight to the
// stream, so the complete start tag has to go out before them.
void TWord2003XMLFiler::WriteTextBox(TWordMLTextBox& ATextBox, TStream& AStream) {
  FNeedVMLPrefix = true;
  RawByteString tag = "<v:textbox";
  RawByteString style;
  if (ATextBox.FVerticalFlow) style = "layout-flow:vertical-ideographic";
  // The separator depends on whether a style is already there, so that fitting without vertical
  // flow does not begin with a semicolon.
  if (ATextBox.FFitStyle == TVMLTextBoxFitStyle::vmlTextBoxFit_ShapeToText)
    style += RawByteString(style.empty() ? "" : ";") + "mso-fit-shape-to-text:t";
  if (ATextBox.FFitStyle == TVMLTextBoxFitStyle::vmlTextBoxFit_TextToShape)
    style += RawByteString(style.empty() ? "" : ";") + "mso-fit-text-to-shape:t";
  if (!style.empty()) AppendVMLAttribute(tag, "style", style);
  const std::pair<double, int32_t> margins[] = {{ATextBox.FLeftMargin, 144},
                                                {ATextBox.FRightMargin, 144},
                                                {ATextBox.FTopMargin, 72},
                                                {ATextBox.FBottomMargin, 72}};
  RawByteString inset;
  bool changed = false;
  for (size_t i = 0; i < 4; ++i) {
    if (i > 0) inset += ',';
    if (PointToTwip(margins[i].first) == margins[i].second) continue;
    inset += Points(margins[i].first);
    changed = true;
  }
  if (changed) AppendVMLAttribute(tag, "inset", inset);
  WriteString(tag + "><w:txbxContent>", AStream);
  WriteMLChildItems(ATextBox, AStream);
  WriteString("</w:txbxContent></v:textbox>", AStream);
}

void TWord2003XMLFiler::WriteVMLTextPathElement(const TVMLTextPath& ATextPath, TStream& AStream) {
  FNeedVMLPrefix = true;
  // The style sits inside a double-quoted attribute, so the quotes around the font name are
  // written as entities; plain ones would end the attribute early.
  RawByteString style = "font-family:&quot;" + EncodeText(ATextPath.FFontName) +
                        "&quot;;font-size:" + Points(ATextPath.FFontSize);
  if (ATextPath.FFontWeight == TCSS_FontWeight::cssFontWeight_Bold) style += ";font-weight:bold";
  if (ATextPath.FFontStyle == TCSS_FontStyle::cssFontStyle_Italic) style += ";font-style:italic";
  if (ATextPath.FTextKerning) style += ";v-text-kern:t";
  RawByteString tag = "<v:textpath";
  AppendVMLAttribute(tag, "style", style);
  if (ATextPath.FTrim) AppendVMLAttribute(tag, "trim", "t");
  if (ATextPath.FFitPath) AppendVMLAttribute(tag, "fitpath", "t");
  AppendVMLAttribute(tag, "string", EncodeText(ATextPath.FText));
  WriteString(tag + "/>", AStream);
}

void TWord2003XMLFiler::WriteImageData(TWordMLPicture& APicture, TStream& AStream) {
  FNeedVMLPrefix = true;
  FNeedOfficeNameSpace = true;
  // The source is the name that WriteBinaryData registered for the data id. A picture without
  // bytes, or an id without a name, gives an empty source, but the element and its title are still
  // written.
  const RawByteString name = HasPictureBytes(APicture) ? GetBinaryDataName(APicture.GetDataID()) : RawByteString();
  WriteString("<v:imagedata src=\"" + name + "\" o:title=\"" + EncodeText(APicture.FTitle) + "\"/>", AStream);
}

// Copies the bytes out of the picture and leaves it to WriteBinaryData to decide whether this data
// id still has to be embedded.
void TWord2003XMLFiler::WritePictureData(TWordMLPicture& APicture, TStream& AStream) {
  if (!HasPictureBytes(APicture)) return;
  TMemoryStream data;
  APicture.SaveToStream(data);
  WriteBinaryData(APicture.GetDataID(), data, AStream);
}

// A name in the dictionary marks the bytes of that id as already written, so further pictures with
// the same id add nothing. For that reason AddBinaryDataName must not be called for the id
// beforehand, or the bytes would be skipped.
void TWord2003XMLFiler::WriteBinaryData(int32_t AID, TStream& AData, TStream& AStream) {
  if (AData.GetSize() == 0 || FBinaryDataIDNameDict.count(AID)) return;
  const RawByteString name = AddBinaryDataName(AID);
  // The caller has just filled the stream, so it is set back to the start before reading.
  AData.SetPosition(0);
  WriteString("<w:binData w:name=\"" + name + "\" xml:space=\"preserve\">" + Base64EncodeString(AData.ReadAll()) +
                  "</w:binData>",
              AStream);
}

RawByteString TWord2003XMLFiler::GetBinaryDataName(int32_t AID) const {
  const auto found = FBinaryDataIDNameDict.find(AID);
  return found == FBinaryDataIDNameDict.end() ? RawByteString() : found->second;
}

RawByteString TWord2003XMLFiler::AddBinaryDataName(int32_t AID) {
  const auto found = FBinaryDataIDNameDict.find(AID);
  if (found != FBinaryDataIDNameDict.end()) return found->second;
  // Names are only made here, numbered on from 0.
  RawByteString name = "wordml://" + std::to_string(FBinaryDataIDNameDict.size());
  FBinaryDataIDNameDict.emplace(AID, name);
  return name;
}

}  // namespace vl
