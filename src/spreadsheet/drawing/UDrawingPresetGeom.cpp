/*
 * Translates between shape types and DrawingML preset geometry names. One table, kPresets, pairs
 * type names with presets; ShapeTypeNamed resolves the type names to values, which gives the
 * forward map, and the reverse map is derived from that one. Both maps are built on first use and
 * only read afterwards, so PresetName and ShapeTypeOf are plain lookups that report a miss through
 * an empty result. The two directions are not exact mirrors, because two types share the preset
 * rightArrow.
 */
#include "UDrawingPresetGeom.h"

#include "KV_SysExceptions.h"

namespace vl::xls {

namespace {

// Types are given by name and not by value, so a pair is tied to its type only when the maps are
// built, and a wrong name shows at run time instead of at compile time.
struct TTypeAndPreset {
  // Must equal what TShapeTypeRTTI returns for the type. It can differ from the preset in more
  // than the first letter, as with Seal4 and star4, or WedgeRRectCallout and
  // wedgeRoundRectCallout.
  const char16_t* TypeName;
  // The text that PresetName hands out and ShapeTypeOf accepts. It must not be empty, since an
  // empty result from PresetName means that the type has no preset.
  const char16_t* Preset;
};

// In the order the table is filled.
constexpr TTypeAndPreset kPresets[] = {
  {u"Line", u"line"}, {u"LineInv", u"lineInv"}, {u"IsocelesTriangle", u"triangle"},
  {u"RightTriangle", u"rtTriangle"}, {u"Rectangle", u"rect"}, {u"Diamond", u"diamond"},
  {u"Parallelogram", u"parallelogram"}, {u"Trapezoid2007", u"trapezoid"},
  {u"NonIsoscelesTrapezoid", u"nonIsoscelesTrapezoid"}, {u"Pentagon", u"pentagon"}, {u"Hexagon", u"hexagon"},
  {u"Heptagon", u"heptagon"}, {u"Octagon", u"octagon"}, {u"Decagon", u"decagon"}, {u"Dodecagon", u"dodecagon"},
  {u"Seal4", u"star4"}, {u"Star", u"star5"}, {u"Star6", u"star6"}, {u"Star7", u"star7"}, {u"Seal8", u"star8"},
  {u"Star10", u"star10"}, {u"Star12", u"star12"}, {u"Seal16", u"star16"}, {u"Seal24", u"star24"},
  {u"Seal32", u"star32"}, {u"RoundRectangle", u"roundRect"}, {u"Round1Rect", u"round1Rect"},
  {u"Round2SameRect", u"round2SameRect"}, {u"Round2DiagRect", u"round2DiagRect"},
  {u"SnipRoundRect", u"snipRoundRect"}, {u"Snip1Rect", u"snip1Rect"}, {u"Snip2SameRect", u"snip2SameRect"},
  {u"Snip2DiagRect", u"snip2DiagRect"}, {u"Plaque", u"plaque"}, {u"Ellipse", u"ellipse"}, {u"Teardrop", u"teardrop"},
  {u"HomePlate", u"homePlate"}, {u"Chevron", u"chevron"}, {u"PieWedge", u"pieWedge"}, {u"Pie", u"pie"},
  {u"BlockArc", u"blockArc"}, {u"Donut", u"donut"}, {u"NoSmoking", u"noSmoking"}, {u"Arrow", u"rightArrow"},
  {u"RightArrow", u"rightArrow"}, {u"LeftArrow", u"leftArrow"}, {u"UpArrow", u"upArrow"},
  {u"DownArrow", u"downArrow"}, {u"StripedRightArrow", u"stripedRightArrow"},
  {u"NotchedRightArrow", u"notchedRightArrow"}, {u"BentUpArrow", u"bentUpArrow"},
  {u"LeftRightArrow", u"leftRightArrow"}, {u"UpDownArrow", u"upDownArrow"}, {u"LeftUpArrow", u"leftUpArrow"},
  {u"LeftRightUpArrow", u"leftRightUpArrow"}, {u"QuadArrow", u"quadArrow"},
  {u"LeftArrowCallout", u"leftArrowCallout"}, {u"RightArrowCallout", u"rightArrowCallout"},
  {u"UpArrowCallout", u"upArrowCallout"}, {u"DownArrowCallout", u"downArrowCallout"},
  {u"LeftRightArrowCallout", u"leftRightArrowCallout"}, {u"UpDownArrowCallout", u"upDownArrowCallout"},
  {u"QuadArrowCallout", u"quadArrowCallout"}, {u"BentArrow", u"bentArrow"}, {u"UturnArrow", u"uturnArrow"},
  {u"CircularArrow", u"circularArrow"}, {u"LeftCircularArrow", u"leftCircularArrow"},
  {u"LeftRightCircularArrow", u"leftRightCircularArrow"}, {u"CurvedRightArrow", u"curvedRightArrow"},
  {u"CurvedLeftArrow", u"curvedLeftArrow"}, {u"CurvedUpArrow", u"curvedUpArrow"},
  {u"CurvedDownArrow", u"curvedDownArrow"}, {u"SwooshArrow", u"swooshArrow"}, {u"Cube", u"cube"}, {u"Can", u"can"},
  {u"LightningBolt", u"lightningBolt"}, {u"Heart", u"heart"}, {u"Sun", u"sun"}, {u"Moon", u"moon"},
  {u"SmileyFace", u"smileyFace"}, {u"IrregularSeal1", u"irregularSeal1"}, {u"IrregularSeal2", u"irregularSeal2"},
  {u"FoldedCorner", u"foldedCorner"}, {u"Bevel", u"bevel"}, {u"Frame", u"frame"}, {u"HalfFrame", u"halfFrame"},
  {u"Corner", u"corner"}, {u"DiagStripe", u"diagStripe"}, {u"Chord", u"chord"}, {u"Arc", u"arc"},
  {u"LeftBracket", u"leftBracket"}, {u"RightBracket", u"rightBracket"}, {u"LeftBrace", u"leftBrace"},
  {u"RightBrace", u"rightBrace"}, {u"BracketPair", u"bracketPair"}, {u"BracePair", u"bracePair"},
  {u"StraightConnector1", u"straightConnector1"}, {u"BentConnector2", u"bentConnector2"},
  {u"BentConnector3", u"bentConnector3"}, {u"BentConnector4", u"bentConnector4"},
  {u"BentConnector5", u"bentConnector5"}, {u"CurvedConnector2", u"curvedConnector2"},
  {u"CurvedConnector3", u"curvedConnector3"}, {u"CurvedConnector4", u"curvedConnector4"},
  {u"CurvedConnector5", u"curvedConnector5"}, {u"Callout1", u"callout1"}, {u"Callout2", u"callout2"},
  {u"Callout3", u"callout3"}, {u"AccentCallout1", u"accentCallout1"}, {u"AccentCallout2", u"accentCallout2"},
  {u"AccentCallout3", u"accentCallout3"}, {u"BorderCallout1", u"borderCallout1"},
  {u"BorderCallout2", u"borderCallout2"}, {u"BorderCallout3", u"borderCallout3"},
  {u"AccentBorderCallout1", u"accentBorderCallout1"}, {u"AccentBorderCallout2", u"accentBorderCallout2"},
  {u"AccentBorderCallout3", u"accentBorderCallout3"}, {u"WedgeRectCallout", u"wedgeRectCallout"},
  {u"WedgeRRectCallout", u"wedgeRoundRectCallout"}, {u"WedgeEllipseCallout", u"wedgeEllipseCallout"},
  {u"CloudCallout", u"cloudCallout"}, {u"Cloud", u"cloud"}, {u"Ribbon", u"ribbon"}, {u"Ribbon2", u"ribbon2"},
  {u"EllipseRibbon", u"ellipseRibbon"}, {u"EllipseRibbon2", u"ellipseRibbon2"},
  {u"LeftRightRibbon", u"leftRightRibbon"}, {u"VerticalScroll", u"verticalScroll"},
  {u"HorizontalScroll", u"horizontalScroll"}, {u"Wave", u"wave"}, {u"DoubleWave", u"doubleWave"}, {u"Plus", u"plus"},
  {u"FlowChartProcess", u"flowChartProcess"}, {u"FlowChartDecision", u"flowChartDecision"},
  {u"FlowChartInputOutput", u"flowChartInputOutput"}, {u"FlowChartPredefinedProcess", u"flowChartPredefinedProcess"},
  {u"FlowChartInternalStorage", u"flowChartInternalStorage"}, {u"FlowChartDocument", u"flowChartDocument"},
  {u"FlowChartMultidocument", u"flowChartMultidocument"}, {u"FlowChartTerminator", u"flowChartTerminator"},
  {u"FlowChartPreparation", u"flowChartPreparation"}, {u"FlowChartManualInput", u"flowChartManualInput"},
  {u"FlowChartManualOperation", u"flowChartManualOperation"}, {u"FlowChartConnector", u"flowChartConnector"},
  {u"FlowChartPunchedCard", u"flowChartPunchedCard"}, {u"FlowChartPunchedTape", u"flowChartPunchedTape"},
  {u"FlowChartSummingJunction", u"flowChartSummingJunction"}, {u"FlowChartOr", u"flowChartOr"},
  {u"FlowChartCollate", u"flowChartCollate"}, {u"FlowChartSort", u"flowChartSort"},
  {u"FlowChartExtract", u"flowChartExtract"}, {u"FlowChartMerge", u"flowChartMerge"},
  {u"FlowChartOfflineStorage", u"flowChartOfflineStorage"}, {u"FlowChartOnlineStorage", u"flowChartOnlineStorage"},
  {u"FlowChartMagneticTape", u"flowChartMagneticTape"}, {u"FlowChartMagneticDisk", u"flowChartMagneticDisk"},
  {u"FlowChartMagneticDrum", u"flowChartMagneticDrum"}, {u"FlowChartDisplay", u"flowChartDisplay"},
  {u"FlowChartDelay", u"flowChartDelay"}, {u"FlowChartAlternateProcess", u"flowChartAlternateProcess"},
  {u"FlowChartOffpageConnector", u"flowChartOffpageConnector"}, {u"ActionButtonBlank", u"actionButtonBlank"},
  {u"ActionButtonHome", u"actionButtonHome"}, {u"ActionButtonHelp", u"actionButtonHelp"},
  {u"ActionButtonInformation", u"actionButtonInformation"}, {u"ActionButtonForwardNext", u"actionButtonForwardNext"},
  {u"ActionButtonBackPrevious", u"actionButtonBackPrevious"}, {u"ActionButtonEnd", u"actionButtonEnd"},
  {u"ActionButtonBeginning", u"actionButtonBeginning"}, {u"ActionButtonReturn", u"actionButtonReturn"},
  {u"ActionButtonDocument", u"actionButtonDocument"}, {u"ActionButtonSound", u"actionButtonSound"},
  {u"ActionButtonMovie", u"actionButtonMovie"}, {u"Gear6", u"gear6"}, {u"Gear9", u"gear9"}, {u"Funnel", u"funnel"},
  {u"MathPlus", u"mathPlus"}, {u"MathMinus", u"mathMinus"}, {u"MathMultiply", u"mathMultiply"},
  {u"MathDivide", u"mathDivide"}, {u"MathEqual", u"mathEqual"}, {u"MathNotEqual", u"mathNotEqual"},
  {u"CornerTabs", u"cornerTabs"}, {u"SquareTabs", u"squareTabs"}, {u"PlaqueTabs", u"plaqueTabs"},
  {u"ChartX", u"chartX"}, {u"ChartStar", u"chartStar"}, {u"ChartPlus", u"chartPlus"}
};

// Finds a type's value by turning TShapeTypeRTTI round: the values from 0 to kShapeNil are asked
// for their names once, and the answers are kept in a map for later calls.
TShapeType ShapeTypeNamed(const UnicodeString& name) {
  static const std::map<UnicodeString, TShapeType> types = [] {
    std::map<UnicodeString, TShapeType> by_name;
    // kShapeNil itself is included. Values without a name are passed over, as they would otherwise
    // compete for the empty key; if two values had the same name, emplace would keep the lower
    // one.
    for (TShapeType type = 0; type <= kShapeNil; ++type)
      if (UnicodeString type_name = TShapeTypeRTTI(type); !type_name.empty()) by_name.emplace(type_name, type);
    return by_name;
  }();
  auto found = types.find(name);
  // A name in kPresets that no type carries stops the building of the forward map. A
  // function-local static whose initializer throws counts as not initialized, so a later call
  // tries again and throws again, and a half-filled table is never handed out.
  if (found == types.end()) throw EAssertionFailed(u"Unknown shape type " + name);
  return found->second;
}

}  // namespace

// The table is a function-local static, so it is initialized once even when several threads arrive
// together, and callers may keep the reference while the program runs.
const std::map<TShapeType, UnicodeString>& TDrawingPresetGeom::ShapeTypeToString() {
  static const std::map<TShapeType, UnicodeString> table = [] {
    std::map<TShapeType, UnicodeString> by_type;
    // emplace ignores a type that is already present, so if a type were listed twice, the earlier
    // pair in kPresets would win. The pair Star, star5 becomes an entry from the value named Star
    // to star5.
    for (const TTypeAndPreset& pair : kPresets) by_type.emplace(ShapeTypeNamed(pair.TypeName), pair.Preset);
    return by_type;
  }();
  return table;
}

// Derived from the forward map and not from kPresets, so type names are resolved in one place; an
// unknown one therefore throws from here as well.
const std::map<UnicodeString, TShapeType>& TDrawingPresetGeom::StringToShapeType() {
  static const std::map<UnicodeString, TShapeType> table = [] {
    std::map<UnicodeString, TShapeType> by_name;
    // The table gives rightArrow to both Arrow and RightArrow, but a map holds a key once. Leaving
    // out kShapeArrow makes the name lead to RightArrow whatever the order of the values; without
    // that, the lower value would take it.
    for (const auto& [type, name] : ShapeTypeToString())
      if (type != kShapeNotPrimitive && type != kShapeArrow) by_name.emplace(name, type);
    return by_name;
  }();
  return table;
}

UnicodeString TDrawingPresetGeom::PresetName(TShapeType type) {
  const auto& table = ShapeTypeToString();
  auto found = table.find(type);
  // A type without a pair gives an empty string and no error, so callers have to test for it
  // before using the name.
  return found == table.end() ? UnicodeString() : found->second;
}

std::optional<TShapeType> TDrawingPresetGeom::ShapeTypeOf(const UnicodeString& name) {
  const auto& table = StringToShapeType();
  auto found = table.find(name);
  // A miss is nullopt and not a special number, because 0 lies within the range of type values.
  // The name is looked up as given, with no trimming or change of case here.
  if (found == table.end()) return std::nullopt;
  // A round trip can change the type: Arrow gives rightArrow, which comes back as RightArrow.
  return found->second;
}

}  // namespace vl::xls
