// The readers of VML shapes, groups, text boxes, text paths and pictures.
#include <cmath>

#include "Office.Colors.h"
#include "Word2003XML.h"
#include "Word2003XML.Reading.h"
#include "WordML.Document.h"
#include "platform/KV_SysUtils.h"

namespace vl {

namespace {

// Compares without regard to ASCII case. Only AName is folded, so ALowerName must be given in
// lower case: "RoundRect" matches "roundrect", but no name could match "RoundRect" as the second
// argument.
bool SameVMLName(std::string_view AName, std::string_view ALowerName) {
  if (AName.size() != ALowerName.size()) return false;
  for (size_t i = 0; i < AName.size(); ++i)
    if (((AName[i] >= 'A' && AName[i] <= 'Z') ? AName[i] + 32 : AName[i]) != ALowerName[i]) return false;
  return true;
}

// The prefix must match exactly; only the local name is free in its case.
bool IsVMLElement(const TXMLNode& ANode, std::string_view ALowerName) {
  return ANode.Prefix() == TWord2003XMLFiler::FWordVMLPrefix && SameVMLName(ANode.LocalName(), ALowerName);
}

bool StartsWith(std::u16string_view AText, std::u16string_view APrefix) {
  // substr cuts the length to what the text has, so a text shorter than the prefix simply compares
  // unequal.
  return AText.substr(0, APrefix.size()) == APrefix;
}

// Text that is not an integer, the empty text included, gives 0 instead of an error. Callers rely
// on this for omitted coordinates.
int32_t DefaultInteger(std::u16string_view AText) { return StrToIntDef(AText, 0); }

// Items at commas; blanks separate too and are dropped; a comma at the end adds an empty item.
std::vector<UnicodeString> CommaList(std::u16string_view AText) {
  // Empty items are kept because callers check the count and go by position: "1,,2" gives three
  // items with an empty one in the middle, "1 2" gives two, "5," gives "5" and an empty item, and
  // blank text gives none.
  std::vector<UnicodeString> items;
  size_t i = 0;
  auto skip_blanks = [&] {
    while (i < AText.size() && AText[i] <= u' ') ++i;
  };
  skip_blanks();
  if (i >= AText.size()) return items;
  for (;;) {
    const size_t start = i;
    while (i < AText.size() && AText[i] != u',' && AText[i] > u' ') ++i;
    items.emplace_back(AText.substr(start, i - start));
    skip_blanks();
    if (i >= AText.size()) break;
    // A comma after an item is consumed together with the blanks around it, so "1 , 2" still gives
    // two items. Without a comma, the blank itself was the separator.
    if (AText[i] == u',') {
      ++i;
      skip_blanks();
      if (i >= AText.size()) {
        items.emplace_back();
        break;
      }
    }
  }
  return items;
}

// Unlike CommaList this drops empty items, and every character of ASeparators separates on its
// own. The results are views, so the string behind AText must outlive them.
std::vector<std::u16string_view> SplitAt(std::u16string_view AText, std::u16string_view ASeparators) {
  std::vector<std::u16string_view> items;
  size_t start = 0;
  // The loop runs one step past the last character, so that the end of the text closes the last
  // item as a separator would.
  for (size_t i = 0; i <= AText.size(); ++i) {
    if (i < AText.size() && ASeparators.find(AText[i]) == std::u16string_view::npos) continue;
    if (i > start) items.push_back(AText.substr(start, i - start));
    start = i + 1;
  }
  return items;
}

// Applies the style items in the order they are written, so a later item can override an earlier
// one. Inside a group, sizes and offsets are plain integers kept in the FGrouped fields; outside,
// they are measures with units: "width:1440" in a group sets FGroupedWidth to 1440, while
// "width:72pt" outside goes through GetMetricValue into FWidth.
void ParseShapeStyle(TWordMLShape& AShape, std::u16string_view AStyle, bool AInGroup) {
  // Both anchors are put back to the margin first, so a style that names none doesn't keep the
  // anchors of an earlier read.
  AShape.FLeftPosition = TCssLeftPosition::cssLeftPosition_Margin;
  AShape.FTopPosition = TCssTopPosition::cssTopPosition_Margin;
  for (std::u16string_view item : SplitAt(AStyle, u"; ")) {
    auto rest = [&](std::u16string_view AKey) { return item.substr(AKey.size()); };
    if (StartsWith(item, u"position:")) {
      // The value after "position:" is not looked at; the item's presence is enough to place the
      // shape above the text.
      AShape.FWrapType = TWMLShapeWrapType::wmlShapeWrapType_AboveText;
    } else if (StartsWith(item, u"margin-left:")) {
      AShape.FLeft = GetMetricValue(rest(u"margin-left:"));
    } else if (StartsWith(item, u"margin-top:")) {
      AShape.FTop = GetMetricValue(rest(u"margin-top:"));
    } else if (StartsWith(item, u"left:")) {
      // Outside a group, left and top are ignored, and the offset comes from margin-left and
      // margin-top.
      if (!AInGroup) continue;
      AShape.FLeftPosition = TCssLeftPosition::cssLeftPosition_Page;
      AShape.FGroupedLeft = DefaultInteger(rest(u"left:"));
    } else if (StartsWith(item, u"top:")) {
      if (!AInGroup) continue;
      AShape.FTopPosition = TCssTopPosition::cssTopPosition_Page;
      AShape.FGroupedTop = DefaultInteger(rest(u"top:"));
    } else if (StartsWith(item, u"width:")) {
      if (AInGroup) AShape.FGroupedWidth = DefaultInteger(rest(u"width:"));
      else AShape.FWidth = GetMetricValue(rest(u"width:"));
    } else if (StartsWith(item, u"height:")) {
      if (AInGroup) AShape.FGroupedHeight = DefaultInteger(rest(u"height:"));
      else AShape.FHeight = GetMetricValue(rest(u"height:"));
    } else if (StartsWith(item, u"z-index:")) {
      AShape.FZIndex = DefaultInteger(rest(u"z-index:"));
    } else if (StartsWith(item, u"flip:")) {
      // Goes letter by letter, so "flip:xy" sets both flags. Flags are only switched on here; for
      // a full shape ResetFullShape has cleared them beforehand.
      for (char16_t c : rest(u"flip:")) {
        if (c == u'x') AShape.FFlipX = true;
        if (c == u'y') AShape.FFlipY = true;
      }
    } else if (StartsWith(item, u"mso-position-horizontal-relative:")) {
      const std::u16string_view value = rest(u"mso-position-horizontal-relative:");
      // Page and text are recognised; any other value falls back to the margin.
      AShape.FLeftPosition = value == u"page"   ? TCssLeftPosition::cssLeftPosition_Page
                             : value == u"text" ? TCssLeftPosition::cssLeftPosition_Text
                                                : TCssLeftPosition::cssLeftPosition_Margin;
    } else if (StartsWith(item, u"mso-position-vertical-relative:")) {
      AShape.FTopPosition = rest(u"mso-position-vertical-relative:") == u"page" ? TCssTopPosition::cssTopPosition_Page
                                                                                : TCssTopPosition::cssTopPosition_Margin;
    } else if (StartsWith(item, u"rotation:")) {
      const int32_t rotation = StrToIntDef(rest(u"rotation:"), -1);
      AShape.FRotation = rotation == -1 ? 0 : rotation;
    }
  }
}

// Maps the one-letter path commands. Digits, commas and the first letters h, w and n give None,
// which ParsePath then handles itself.
TVMLPointType PathCommand(char16_t AChar) {
  switch (AChar) {
    case u'm': return TVMLPointType::vmlPointType_Move;
    case u'l': return TVMLPointType::vmlPointType_Line;
    case u'v': return TVMLPointType::vmlPointType_RCurveTo;
    case u'c': return TVMLPointType::vmlPointType_CurveTo;
    case u'x': return TVMLPointType::vmlPointType_Close;
    case u'e': return TVMLPointType::vmlPointType_EndPath;
    case u'r': return TVMLPointType::vmlPointType_RLineTo;
    default: return TVMLPointType::vmlPointType_None;
  }
}

TVMLPointType PathPairCommand(char16_t AFirst, char16_t ASecond) {
  // Only the second letter is folded to lower case, so "hA" equals "ha", while "Ha" is not seen as
  // a pair.
  const char16_t second = (ASecond >= u'A' && ASecond <= u'Z') ? static_cast<char16_t>(ASecond + 32) : ASecond;
  if (AFirst == u'h') {
    if (second == u'a') return TVMLPointType::vmlPointType_AutoLine;
    if (second == u'b') return TVMLPointType::vmlPointType_AutoCurve;
    if (second == u'c') return TVMLPointType::vmlPointType_CornerLine;
    if (second == u'd') return TVMLPointType::vmlPointType_CornerCurve;
  }
  if (AFirst == u'w' && second == u'r') return TVMLPointType::vmlPointType_ClockWiseArc;
  if (AFirst == u'n' && second == u'f') return TVMLPointType::vmlPointType_NoFill;
  return TVMLPointType::vmlPointType_None;
}

// Turns a path text into points, dividing coordinates by 20. A pair is stored when the next comma
// or command is met, with the command that came before it. "m0,0l20,40xe" gives Move (0, 0), Line
// (1, 2), Close (1, 0) and EndPath (0, 0). A command followed by several pairs yields one point
// for each, all of the same kind.
void ParsePath(TVMLPath& APath, std::u16string_view AText) {
  double number = 0;
  double sign = 1;
  bool expect_x = true;
  double x = 0;
  TVMLPointType kind = TVMLPointType::vmlPointType_None;
  // Ends the number gathered so far. Numbers alternate between x, which is only remembered, and y,
  // which adds the point; an omitted number counts as 0, since number is reset after each use.
  auto complete = [&](bool AForceY) {
    // A command ends the current pair, so the number before it is taken as y, and the next number
    // starts a new pair as x.
    if (AForceY) expect_x = false;
    const double value = number / 20 * sign;
    if (expect_x) x = value;
    else APath.AddPoint({x, value, kind});
    expect_x = !expect_x;
    number = 0;
    sign = 1;
  };
  for (size_t i = 0; i < AText.size(); ++i) {
    const char16_t c = AText[i];
    if (c >= u'0' && c <= u'9') {
      number = number * 10 + (c - u'0');
      continue;
    }
    if (c == u'-') {
      // The sign is held apart from the digits and applied in complete: "-40" gathers 40 and
      // yields -2.
      sign = -1;
      continue;
    }
    TVMLPointType command = PathCommand(c);
    bool is_command = command != TVMLPointType::vmlPointType_None;
    // These letters mean something only with the one after them, so the second is consumed here. A
    // lone letter at the end of the text stops the parsing.
    if (c == u'h' || c == u'w' || c == u'n') {
      if (i + 1 >= AText.size()) break;
      command = PathPairCommand(c, AText[++i]);
      is_command = true;
      if (command == TVMLPointType::vmlPointType_None) continue;  // an unknown pair is ignored
    }
    if (!is_command && c != u',') continue;
    // At index 0 nothing has been gathered yet; without this test, a leading "m" would add a point
    // of kind None at (0, 0).
    if (i > 0) complete(is_command);
    if (!is_command) continue;
    // The kind changes only after complete has run, because the pair just stored still belongs to
    // the previous command.
    kind = command;
    if (command == TVMLPointType::vmlPointType_EndPath) {
      // The end marker is a point of its own with zero coordinates, and whatever text follows the
      // command is not read.
      APath.AddPoint({0, 0, TVMLPointType::vmlPointType_EndPath});
      return;
    }
  }
}

// The last character gives the unit and the rest the number. "25%" gives 25; "10923f" counts in
// 65536ths, so 10923 / 655.36 = 16.67 is rounded to 17.
int32_t ArcSizePercent(std::u16string_view AValue) {
  if (AValue.empty()) return 0;
  const int32_t number = DefaultInteger(AValue.substr(0, AValue.size() - 1));
  switch (AValue.back()) {
    case u'%': return number;
    case u'f': return static_cast<int32_t>(std::nearbyint(number / 655.36));
    default: return 0;
  }
}

// Names must match in their exact case; any other text means no arrow, so an unknown value also
// clears an arrow set before.
TVMLStrokeArrowType ArrowType(std::string_view AValue) {
  if (AValue == "block") return TVMLStrokeArrowType::vmlStrokeArrowType_Block;
  if (AValue == "classic") return TVMLStrokeArrowType::vmlStrokeArrowType_Classic;
  if (AValue == "diamond") return TVMLStrokeArrowType::vmlStrokeArrowType_Diamond;
  if (AValue == "oval") return TVMLStrokeArrowType::vmlStrokeArrowType_Oval;
  if (AValue == "open") return TVMLStrokeArrowType::vmlStrokeArrowType_Open;
  if (AValue == "chevron") return TVMLStrokeArrowType::vmlStrokeArrowType_Chevron;
  if (AValue == "doubleChevron") return TVMLStrokeArrowType::vmlStrokeArrowType_DoubleChevron;
  return TVMLStrokeArrowType::vmlStrokeArrowType_None;
}

// Handles a dash style written as numbers. Texts equal to a known pattern become the matching
// named style, so "4 3 1 3" is stored as DashDot and FDashPattern stays untouched.
void TestDashPattern(TVMLStrokeProperties& AStroke, const UnicodeString& AValue) {
  static const struct {
    const char16_t* Pattern;
    TVMLStrokeDashStyle Style;
  } kPatterns[] = {{u"1 3", TVMLStrokeDashStyle::vmlStrokeDashStyle_Dot},
                   {u"4 3", TVMLStrokeDashStyle::vmlStrokeDashStyle_Dash},
                   {u"4 3 1 3", TVMLStrokeDashStyle::vmlStrokeDashStyle_DashDot},
                   {u"8 3", TVMLStrokeDashStyle::vmlStrokeDashStyle_LongDash},
                   {u"8 3 1 3", TVMLStrokeDashStyle::vmlStrokeDashStyle_LongDashDot},
                   {u"8 3 1 3 1 3", TVMLStrokeDashStyle::vmlStrokeDashStyle_LongDashDotDot}};
  for (const auto& entry : kPatterns) {
    if (AValue != entry.Pattern) continue;
    AStroke.FDashStyle = entry.Style;
    return;
  }
  const std::vector<std::u16string_view> items = SplitAt(AValue, u" ");
  // Dashes and gaps come in pairs, so an odd count such as "4 3 1" is rejected and the style stays
  // as it was.
  if (items.size() % 2 != 0) return;
  for (std::u16string_view item : items)
    if (!(item > std::u16string_view(u"0") && item < std::u16string_view(u"9"))) return;
  AStroke.FDashStyle = TVMLStrokeDashStyle::vmlStrokeDashStyle_Pattern;
  AStroke.FDashPattern = AValue;
}

// Only attributes without a prefix are read. Unknown end caps and join styles keep the present
// value, whereas an unknown arrow name sets None.
void ReadStroke(TVMLStrokeProperties& AStroke, const TXMLNode& ANode) {
  for (const TXMLNode& attribute : ANode.AttributeNodes()) {
    if (!attribute.Prefix().empty()) continue;
    const std::string_view name = attribute.LocalName();
    const std::string_view value = attribute.RawValue();
    if (name == "dashstyle") {
      static const struct {
        const char* Name;
        TVMLStrokeDashStyle Style;
      } kStyles[] = {{"solid", TVMLStrokeDashStyle::vmlStrokeDashStyle_Solid},
                     {"dot", TVMLStrokeDashStyle::vmlStrokeDashStyle_Dot},
                     {"dash", TVMLStrokeDashStyle::vmlStrokeDashStyle_Dash},
                     {"dashDot", TVMLStrokeDashStyle::vmlStrokeDashStyle_DashDot},
                     {"longDash", TVMLStrokeDashStyle::vmlStrokeDashStyle_LongDash},
                     {"longDashDot", TVMLStrokeDashStyle::vmlStrokeDashStyle_LongDashDot},
                     {"longDashDotDot", TVMLStrokeDashStyle::vmlStrokeDashStyle_LongDashDotDot}};
      bool named = false;
      for (const auto& entry : kStyles) {
        if (value != entry.Name) continue;
        AStroke.FDashStyle = entry.Style;
        named = true;
        break;
      }
      // A value that is none of the names may still be a list of dash lengths.
      if (!named) TestDashPattern(AStroke, attribute.Text());
    } else if (name == "endcap") {
      if (value == "round") AStroke.FEndCap = TVMLStrokeEndCap::vmlStrokeEndCap_Round;
      else if (value == "flat") AStroke.FEndCap = TVMLStrokeEndCap::vmlStrokeEndCap_Flat;
      else if (value == "square") AStroke.FEndCap = TVMLStrokeEndCap::vmlStrokeEndCap_Square;
    } else if (name == "joinstyle") {
      if (value == "round") AStroke.FJoinStyle = TVMLStrokeJoinStyle::vmlStrokeJoinStyle_Round;
      else if (value == "miter") AStroke.FJoinStyle = TVMLStrokeJoinStyle::vmlStrokeJoinStyle_Miter;
      else if (value == "bevel") AStroke.FJoinStyle = TVMLStrokeJoinStyle::vmlStrokeJoinStyle_Bevel;
    } else if (name == "miterlimit") {
      double limit = 0;
      // A limit that is not a number throws and so ends the read, unlike the unknown names above,
      // which are passed over.
      if (!TryStrToFloat(attribute.Text(), limit))
        throw EConvertError(Format(u"'%s' is not a valid floating point value", {attribute.Text()}));
      AStroke.FMiterLimit = limit;
    } else if (name == "endarrow") {
      AStroke.FEndArrow = ArrowType(value);
    } else if (name == "startarrow") {
      AStroke.FStartArrow = ArrowType(value);
    }
  }
}

void ReadFillElement(TVMLFillProperties& AFill, const TXMLNode& ANode) {
  for (const TXMLNode& attribute : ANode.AttributeNodes()) {
    const std::string_view prefix = attribute.Prefix();
    const std::string_view name = attribute.LocalName();
    const std::string_view value = attribute.RawValue();
    // This test has to come before the one for an empty prefix, which would otherwise skip
    // opacity2.
    if (prefix == TWord2003XMLFiler::FWordMLOfficePrefix && name == "opacity2") {
      AFill.FOpacity2 = GetDoubleValue(attribute.Text());
      continue;
    }
    if (!prefix.empty()) continue;
    if (name == "type") {
      if (value == "solid") AFill.FFillType = TVMLFillType::vmlFillType_Solid;
      else if (value == "gradient") AFill.FFillType = TVMLFillType::vmlFillType_Gradient;
      else if (value == "gradientRadial") AFill.FFillType = TVMLFillType::vmlFillType_GradientRadial;
    } else if (name == "color2") {
      AFill.FColor2 = String2Color(attribute.Text());
    } else if (name == "opacity") {
      AFill.FOpacity = GetDoubleValue(attribute.Text());
    } else if (name == "angle") {
      ReadIntegerInto(AFill.FAngle, attribute);
    } else if (name == "rotate") {
      AFill.FRotate = ConvertWordMLBoolToBool(attribute.Text());
    } else if (name == "focusposition" || name == "focussize") {
      const std::vector<UnicodeString> items = CommaList(attribute.Text());
      // With one value or three the attribute is ignored as a whole, so a position or size is
      // never half updated.
      if (items.size() != 2) continue;
      // Both attributes share one form, so the references choose the target pair and the
      // conversion is written once.
      double& first = name == "focusposition" ? AFill.FFocusPositionX : AFill.FFocusSizeX;
      double& second = name == "focusposition" ? AFill.FFocusPositionY : AFill.FFocusSizeY;
      first = GetPercentOrDoubleValue(items[0]);
      second = GetPercentOrDoubleValue(items[1]);
    } else if (name == "focus") {
      UnicodeString focus = attribute.Text();
      // The percent sign must go first, since DefaultInteger would turn "50%" into 0; without it
      // the result is 50, and "-50%" gives -50.
      if (!focus.empty() && focus.back() == u'%') focus.pop_back();
      AFill.FFocus = DefaultInteger(focus);
    }
  }
}

void ReadTextPathElement(TVMLTextPath& ATextPath, const TXMLNode& ANode) {
  for (const TXMLNode& attribute : ANode.AttributeNodes()) {
    if (!attribute.Prefix().empty()) continue;
    const std::string_view name = attribute.LocalName();
    if (name == "string") {
      ATextPath.FText = attribute.Text();
    } else if (name == "trim") {
      ATextPath.FTrim = ConvertWordMLBoolToBool(attribute.Text());
    } else if (name == "fitpath") {
      ATextPath.FFitPath = ConvertWordMLBoolToBool(attribute.Text());
    } else if (name == "style") {
      // The items are views into the text, which must outlive the loop.
      const UnicodeString style = attribute.Text();
      // Only semicolons separate here, not blanks as in ParseShapeStyle, so that a font name such
      // as "Times New Roman" stays in one piece.
      for (std::u16string_view item : SplitAt(style, u";")) {
        if (StartsWith(item, u"font-family:")) {
          const std::u16string_view rest = item.substr(12);
          // Cuts the quotes around the name: a quoted Arial is 7 characters long and 5 are kept.
          // An empty pair of quotes has length 2 and leaves the font name alone.
          if (rest.size() > 2) ATextPath.FFontName = UnicodeString(rest.substr(1, rest.size() - 2));
        } else if (StartsWith(item, u"font-size:")) {
          ATextPath.FFontSize = GetMetricValue(item.substr(10));
        } else if (StartsWith(item, u"font-weight:")) {
          if (item.substr(12) == u"bold") ATextPath.FFontWeight = TCSS_FontWeight::cssFontWeight_Bold;
        } else if (StartsWith(item, u"font-style:")) {
          if (item.substr(11) == u"italic") ATextPath.FFontStyle = TCSS_FontStyle::cssFontStyle_Italic;
        } else if (StartsWith(item, u"v-text-kern:")) {
          ATextPath.FTextKerning = ConvertWordMLBoolToBool(item.substr(12));
        }
      }
    }
  }
}

// Puts a full shape back to its starting values before its markup is read, so that attributes
// missing from the element don't leave values from an earlier state. It must run before the
// children and attributes, because it would wipe out the path, colours and flips they set.
void ResetFullShape(TWordMLShape& AShape) {
  AShape.SetStrokeColor(0);
  AShape.FStrokeWeight = 0.75;
  AShape.FStrokeProperties.FDashStyle = TVMLStrokeDashStyle::vmlStrokeDashStyle_Solid;
  AShape.FStrokeProperties.FDashPattern.clear();
  AShape.FStrokeProperties.FEndCap = TVMLStrokeEndCap::vmlStrokeEndCap_Flat;
  AShape.FStrokeProperties.FJoinStyle = TVMLStrokeJoinStyle::vmlStrokeJoinStyle_Round;
  AShape.SetFillColor(0xFFFFFF);
  AShape.FFlipX = false;
  AShape.FFlipY = false;
  AShape.FHyperLink.clear();
  AShape.FPath.Clear();
  AShape.FLeftPosition = TCssLeftPosition::cssLeftPosition_Margin;
  AShape.FTopPosition = TCssTopPosition::cssTopPosition_Margin;
  AShape.FWrapType = TWMLShapeWrapType::wmlShapeWrapType_Wrap;
}

// The first attribute named "type" (no prefix, any case); absent when there is none.
std::optional<std::string_view> ShapeTypeOf(const TXMLNode& ANode) {
  for (const TXMLNode& attribute : ANode.AttributeNodes())
    if (attribute.Prefix().empty() && SameVMLName(attribute.LocalName(), "type")) return attribute.RawValue();
  return std::nullopt;
}

}  // namespace

void TWord2003XMLFiler::ReadShapeAttributes(TWordMLShape& AShape, const TXMLNode& ANode) {
  // A shape is stroked and filled unless its attributes say otherwise, so both flags are raised
  // before the loop.
  AShape.FStroked = true;
  AShape.FFilled = true;
  for (const TXMLNode& attribute : ANode.AttributeNodes()) {
    const std::string_view prefix = attribute.Prefix();
    const std::string_view name = attribute.LocalName();
    if (prefix == FWordMLOfficePrefix) {
      if (name == "button") AShape.FHyperlinkButton = ConvertWordMLBoolToBool(attribute.Text());
      else if (name == "allowincell") AShape.FAllowInCell = ConvertWordMLBoolToBool(attribute.Text());
      else if (name == "allowoverlap") AShape.FAllowOverlap = ConvertWordMLBoolToBool(attribute.Text());
      // Attributes with the office prefix end here, known or not, so that their names can't be
      // mistaken for the unprefixed ones below.
      continue;
    }
    if (!prefix.empty()) continue;
    if (name == "style") {
      // Whether the lengths are group units or measures depends on FCurrentShapeGroup, so this
      // relies on ReadShapeGroup having set it before the member is read.
      ParseShapeStyle(AShape, attribute.Text(), FCurrentShapeGroup != nullptr);
    } else if (name == "filled") {
      AShape.FFilled = ConvertWordMLBoolToBool(attribute.Text());
    } else if (name == "fillcolor") {
      AShape.SetFillColor(String2Color(attribute.Text()));
    } else if (name == "stroked") {
      AShape.FStroked = ConvertWordMLBoolToBool(attribute.Text());
    } else if (name == "strokecolor") {
      AShape.SetStrokeColor(String2Color(attribute.Text()));
    } else if (name == "strokeweight") {
      AShape.FStrokeWeight = GetMetricValue(attribute.Text());
    } else if (name == "href") {
      AShape.FHyperLink = attribute.Text();
    } else if (name == "path") {
      ParsePath(AShape.FPath, attribute.Text());
    } else if (name == "coordsize" || name == "coordorigin") {
      const std::vector<UnicodeString> items = CommaList(attribute.Text());
      // "21600,21600" gives two items and is taken; a single number leaves both fields unchanged.
      if (items.size() != 2) continue;
      const bool size = name == "coordsize";
      (size ? AShape.FCoordSizeX : AShape.FCoordOriginX) = DefaultInteger(items[0]);
      (size ? AShape.FCoordSizeY : AShape.FCoordOriginY) = DefaultInteger(items[1]);
    } else if (name == "arcsize") {
      // Only a round rectangle has a corner size; on other shapes the attribute has no effect.
      if (auto* round_rect = As<TWordMLRoundRect>(&AShape)) round_rect->FArcSizePercent = ArcSizePercent(attribute.Text());
    }
  }
}

// Fills a shape that the caller has already created in the matching class. The element name picks
// the branch, and an element from outside the VML namespace leaves the shape untouched.
void TWord2003XMLFiler::ReadShape(TWordMLShape& AShape, const TXMLNode& ANode) {
  if (ANode.Prefix() != FWordVMLPrefix) return;
  const std::string_view name = ANode.LocalName();
  if (SameVMLName(name, "shape")) {
    // Only the "shape" branch resets; rectangles, ovals and groups keep the values they had for
    // whatever their markup omits.
    ResetFullShape(AShape);
    for (const TXMLNode& child : ANode.ChildNodes()) {
      if (IsVMLElement(child, "textbox")) ReadTextBox(AShape, child);
      else if (IsVMLElement(child, "textpath")) ReadTextPathElement(AShape.FTextPath, child);
      else if (IsVMLElement(child, "imagedata")) ReadImageData(AShape, child);
      else if (IsVMLElement(child, "stroke")) ReadStroke(AShape.FStrokeProperties, child);
      else if (IsVMLElement(child, "fill")) ReadFillElement(AShape.FFillProperties, child);
      else if (IsVMLElement(child, "shadow")) {
        for (const TXMLNode& attribute : child.AttributeNodes())
          if (attribute.Prefix().empty() && attribute.LocalName() == "color")
            AShape.FShadow.FColor = String2Color(attribute.Text());
      }
    }
    ReadShapeAttributes(AShape, ANode);
  } else if (SameVMLName(name, "rect") || SameVMLName(name, "roundrect") || SameVMLName(name, "oval")) {
    ReadShapeAttributes(AShape, ANode);
    for (const TXMLNode& child : ANode.ChildNodes()) {
      if (IsVMLElement(child, "fill")) ReadFillElement(AShape.FFillProperties, child);
      else if (IsVMLElement(child, "stroke")) ReadStroke(AShape.FStrokeProperties, child);
    }
  } else if (SameVMLName(name, "group")) {
    // The group's own attributes are read while FCurrentShapeGroup still refers to the enclosing
    // group. An outermost group is therefore sized in measures and a nested one in the units of
    // its parent.
    ReadShapeAttributes(AShape, ANode);
    if (auto* group = As<TWordMLShapeGroup>(&AShape)) ReadShapeGroup(*group, ANode);
  }
}

// Creates one member for each known child and lets ReadShape fill it. Nested groups come back here
// through ReadShape, so the current group is saved on entry and restored on exit.
void TWord2003XMLFiler::ReadShapeGroup(TWordMLShapeGroup& AGroup, const TXMLNode& ANode) {
  // Group and text box readers take their guard on the same FNestingDepth, so mixed nesting of the
  // two is counted together.
  const TWordMLNestingGuard guard(FNestingDepth);
  TWordMLShapeGroup* const outer = FCurrentShapeGroup;
  FCurrentShapeGroup = &AGroup;
  try {
    for (const TXMLNode& child : ANode.ChildNodes()) {
      const std::string_view prefix = child.Prefix();
      const std::string_view name = child.LocalName();
      TWordMLShape* member = nullptr;
      if (prefix == FWordVMLPrefix && SameVMLName(name, "shape")) {
        const std::optional<std::string_view> type = ShapeTypeOf(child);
        // A shape without a type becomes a free path. One whose type is not in this list gets no
        // member and is skipped with its content.
        if (!type) member = AGroup.AddPath();
        else if (*type == "#_x0000_t32") member = AGroup.AddLine();
        else if (*type == "#_x0000_t202") member = AGroup.AddTextBox();
        else if (*type == "#_x0000_t172") member = AGroup.AddTextPath();
        else if (*type == "#_x0000_t75") member = AGroup.AddPicture();
      } else if (prefix == FWordVMLPrefix) {
        if (name == "rect") member = AGroup.AddRect();
        else if (name == "roundrect") member = AGroup.AddRoundRect();
        else if (name == "oval") member = AGroup.AddEllipse();
        else if (name == "group") member = AGroup.AddGroup();
      } else if (prefix == FWordMLPrefix && name == "binData") {
        // Binary data may stand among the members, and children are read in document order, so
        // data placed ahead of a picture is handled before that picture looks up its name.
        ReadBinData(child);
      }
      if (member) ReadShape(*member, child);
    }
  } catch (...) {
    // The outer group must be restored on failure too; otherwise the field would keep pointing at
    // this group after the exception has left, and later shapes would be read as its members.
    FCurrentShapeGroup = outer;
    throw;
  }
  FCurrentShapeGroup = outer;
}

// Reads the paragraphs for any kind of shape, but the inset margins only for a real text box.
void TWord2003XMLFiler::ReadTextBox(TWordMLShape& AShape, const TXMLNode& ANode) {
  const TWordMLNestingGuard guard(FNestingDepth);
  auto* text_box = As<TWordMLTextBox>(&AShape);
  for (const TXMLNode& child : ANode.ChildNodes()) {
    if (!child.Is(FWordMLPrefix, "txbxContent")) continue;
    for (const TXMLNode& item : child.ChildNodes()) {
      if (!item.Is(FWordMLPrefix, "p")) continue;
      // A text box adds the paragraph through its own AddParagraph, other shapes through the
      // general AddNew. Either way the paragraph exists before ReadParagraph fills it.
      ReadParagraph(text_box ? *text_box->AddParagraph() : *AShape.AddNew<TWordMLParagraph>(), item);
    }
  }
  if (!text_box) return;
  for (const TXMLNode& attribute : ANode.AttributeNodes()) {
    if (!attribute.Prefix().empty() || attribute.LocalName() != "inset") continue;
    const std::vector<UnicodeString> items = CommaList(attribute.Text());
    // Empty items count, so ",,," passes with four and takes the default for each, while "1,2"
    // leaves all margins as they were.
    if (items.size() != 4) continue;
    double* const margins[] = {&text_box->FLeftMargin, &text_box->FRightMargin, &text_box->FTopMargin,
                               &text_box->FBottomMargin};
    const double defaults[] = {7.2, 7.2, 3.6, 3.6};
    for (size_t i = 0; i < 4; ++i) *margins[i] = items[i].empty() ? defaults[i] : GetMetricValue(items[i]);
  }
}

// Links a picture to its data either by the name in src or by a relationship id. Other shapes
// return at once, so image data on them is ignored.
void TWord2003XMLFiler::ReadImageData(TWordMLShape& AShape, const TXMLNode& ANode) {
  auto* picture = As<TWordMLPicture>(&AShape);
  if (!picture) return;
  for (const TXMLNode& attribute : ANode.AttributeNodes()) {
    if (attribute.Is(FWordMLOfficePrefix, "title")) {
      picture->FTitle = attribute.Text();
    } else if (attribute.Prefix().empty() && attribute.LocalName() == "src") {
      const auto found = FBinaryDataNameIDDict.find(attribute.Text());
      // The name must already be in the dictionary when the picture is read; an unknown name ends
      // the read with an exception.
      if (found == FBinaryDataNameIDDict.end()) throw Exception(u"picture data not found");
      // The data is in the document's store already: the picture takes its blob, not a copy.
      const TWordMLBinaryData* data = GetBinaryDataByID(found->second);
      // Position and size mean something only inside one store, so they are handed over only if
      // the picture uses the same store as this document. Otherwise the picture's data fields stay
      // as they are.
      if (data && FDocument && picture->FBinaryData.FInternalDocumentData == FDocument->FInternalData.get()) {
        picture->FBinaryData.FStreamPos = data->FStreamPos;
        picture->FBinaryData.FStreamSize = data->FStreamSize;
        picture->FBinaryData.FID = data->FID;
      }
    } else if (attribute.Is("r", "id")) {
      ReadPictureReference(*picture, attribute.Text());
    }
  }
}

}  // namespace vl
