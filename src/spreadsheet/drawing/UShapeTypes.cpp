/*
 * Translates numeric shape types, object types and black-and-white modes into their text names.
 * Dense number ranges are served by arrays indexed with the value less a base, and the sparse
 * object types by a searched list of pairs. The functions are pure lookups over constant tables,
 * and a number without a name gives an empty string instead of an error, so callers must be ready
 * for empty text. ObjectKindName sits on top and picks which of two lookups applies.
 */
#include "UShapeTypes.h"

#include <array>
#include <iterator>

namespace vl::xls {

namespace {

// Shape types 0 to 202, in value order.
constexpr const char16_t* kOfficeShapes[] = {
  u"NotPrimitive", u"Rectangle", u"RoundRectangle", u"Ellipse", u"Diamond", u"IsocelesTriangle", u"RightTriangle",
  u"Parallelogram", u"Trapezoid", u"Hexagon", u"Octagon", u"Plus", u"Star", u"Arrow", u"ThickArrow", u"HomePlate",
  u"Cube", u"Balloon", u"Seal", u"Arc", u"Line", u"Plaque", u"Can", u"Donut", u"TextSimple", u"TextOctagon",
  u"TextHexagon", u"TextCurve", u"TextWave", u"TextRing", u"TextOnCurve", u"TextOnRing", u"StraightConnector1",
  u"BentConnector2", u"BentConnector3", u"BentConnector4", u"BentConnector5", u"CurvedConnector2",
  u"CurvedConnector3", u"CurvedConnector4", u"CurvedConnector5", u"Callout1", u"Callout2", u"Callout3",
  u"AccentCallout1", u"AccentCallout2", u"AccentCallout3", u"BorderCallout1", u"BorderCallout2", u"BorderCallout3",
  u"AccentBorderCallout1", u"AccentBorderCallout2", u"AccentBorderCallout3", u"Ribbon", u"Ribbon2", u"Chevron",
  u"Pentagon", u"NoSmoking", u"Seal8", u"Seal16", u"Seal32", u"WedgeRectCallout", u"WedgeRRectCallout",
  u"WedgeEllipseCallout", u"Wave", u"FoldedCorner", u"LeftArrow", u"DownArrow", u"UpArrow", u"LeftRightArrow",
  u"UpDownArrow", u"IrregularSeal1", u"IrregularSeal2", u"LightningBolt", u"Heart", u"PictureFrame", u"QuadArrow",
  u"LeftArrowCallout", u"RightArrowCallout", u"UpArrowCallout", u"DownArrowCallout", u"LeftRightArrowCallout",
  u"UpDownArrowCallout", u"QuadArrowCallout", u"Bevel", u"LeftBracket", u"RightBracket", u"LeftBrace",
  u"RightBrace", u"LeftUpArrow", u"BentUpArrow", u"BentArrow", u"Seal24", u"StripedRightArrow",
  u"NotchedRightArrow", u"BlockArc", u"SmileyFace", u"VerticalScroll", u"HorizontalScroll", u"CircularArrow",
  u"NotchedCircularArrow", u"UturnArrow", u"CurvedRightArrow", u"CurvedLeftArrow", u"CurvedUpArrow",
  u"CurvedDownArrow", u"CloudCallout", u"EllipseRibbon", u"EllipseRibbon2", u"FlowChartProcess",
  u"FlowChartDecision", u"FlowChartInputOutput", u"FlowChartPredefinedProcess", u"FlowChartInternalStorage",
  u"FlowChartDocument", u"FlowChartMultidocument", u"FlowChartTerminator", u"FlowChartPreparation",
  u"FlowChartManualInput", u"FlowChartManualOperation", u"FlowChartConnector", u"FlowChartPunchedCard",
  u"FlowChartPunchedTape", u"FlowChartSummingJunction", u"FlowChartOr", u"FlowChartCollate", u"FlowChartSort",
  u"FlowChartExtract", u"FlowChartMerge", u"FlowChartOfflineStorage", u"FlowChartOnlineStorage",
  u"FlowChartMagneticTape", u"FlowChartMagneticDisk", u"FlowChartMagneticDrum", u"FlowChartDisplay",
  u"FlowChartDelay", u"TextPlainText", u"TextStop", u"TextTriangle", u"TextTriangleInverted", u"TextChevron",
  u"TextChevronInverted", u"TextRingInside", u"TextRingOutside", u"TextArchUpCurve", u"TextArchDownCurve",
  u"TextCircleCurve", u"TextButtonCurve", u"TextArchUpPour", u"TextArchDownPour", u"TextCirclePour",
  u"TextButtonPour", u"TextCurveUp", u"TextCurveDown", u"TextCascadeUp", u"TextCascadeDown", u"TextWave1",
  u"TextWave2", u"TextWave3", u"TextWave4", u"TextInflate", u"TextDeflate", u"TextInflateBottom",
  u"TextDeflateBottom", u"TextInflateTop", u"TextDeflateTop", u"TextDeflateInflate", u"TextDeflateInflateDeflate",
  u"TextFadeRight", u"TextFadeLeft", u"TextFadeUp", u"TextFadeDown", u"TextSlantUp", u"TextSlantDown",
  u"TextCanUp", u"TextCanDown", u"FlowChartAlternateProcess", u"FlowChartOffpageConnector", u"Callout90",
  u"AccentCallout90", u"BorderCallout90", u"AccentBorderCallout90", u"LeftRightUpArrow", u"Sun", u"Moon",
  u"BracketPair", u"BracePair", u"Seal4", u"DoubleWave", u"ActionButtonBlank", u"ActionButtonHome",
  u"ActionButtonHelp", u"ActionButtonInformation", u"ActionButtonForwardNext", u"ActionButtonBackPrevious",
  u"ActionButtonEnd", u"ActionButtonBeginning", u"ActionButtonReturn", u"ActionButtonDocument",
  u"ActionButtonSound", u"ActionButtonMovie", u"HostControl", u"TextBox"};

// Shape types from 1000 on; 1005 has no name.
constexpr const char16_t* kDrawingMLShapes[] = {
  u"LineInv", u"NonIsoscelesTrapezoid", u"Heptagon", u"Decagon", u"Dodecagon", u"", u"Star6", u"Star7", u"Star8",
  u"Star10", u"Star12", u"Round1Rect", u"Round2SameRect", u"Round2DiagRect", u"SnipRoundRect", u"Snip1Rect",
  u"Snip2SameRect", u"Snip2DiagRect", u"Teardrop", u"PieWedge", u"Pie", u"RightArrow", u"LeftCircularArrow",
  u"LeftRightCircularArrow", u"Frame", u"HalfFrame", u"Corner", u"DiagStripe", u"Chord", u"Cloud",
  u"LeftRightRibbon", u"Gear6", u"Gear9", u"Funnel", u"MathPlus", u"MathMinus", u"MathMultiply", u"MathDivide",
  u"MathEqual", u"MathNotEqual", u"CornerTabs", u"SquareTabs", u"PlaqueTabs", u"ChartX", u"ChartStar",
  u"ChartPlus", u"SwooshArrow", u"Trapezoid2007"};

// A number and its name, stored as a pair because object types have gaps and a negative value,
// which rules out plain indexing.
struct TObjectTypeName {
  int32_t Value;
  const char16_t* Name;
};
// Numbers missing here, such as 10 and 21 to 24, have no name. The search compares each entry, so
// the order of rows does not affect the result.
constexpr TObjectTypeName kObjectTypes[] = {
  {-1, u"Undefined"}, {0, u"Group"}, {1, u"Line"}, {2, u"Rectangle"}, {3, u"Oval"}, {4, u"Arc"}, {5, u"Chart"},
  {6, u"Text"}, {7, u"Button"}, {8, u"Picture"}, {9, u"Polygon"}, {11, u"CheckBox"}, {12, u"OptionButton"},
  {13, u"EditBox"}, {14, u"Label"}, {15, u"DialogBox"}, {16, u"Spinner"}, {17, u"ScrollBar"}, {18, u"ListBox"},
  {19, u"GroupBox"}, {20, u"ComboBox"}, {25, u"Comment"}, {30, u"MicrosoftOfficeDrawing"}};

// Position 0 stands for mode 2, so the entries must stay in value order: gray is 2 and hidden is
// 10.
constexpr const char16_t* kBwModes[] = {u"gray", u"ltGray", u"invGray", u"grayWhite", u"blackGray",
                                        u"blackWhite", u"black", u"white", u"hidden"};

}  // namespace

// Tries the two arrays by range, then the nil value. Values in neither array that are not nil,
// such as negative ones, give an empty string.
UnicodeString TShapeTypeRTTI(TShapeType value) {
  // The lower bound keeps negative values from being used as an index. The size is cast to a
  // signed type so that the comparison stays signed. Because the array is indexed directly,
  // inserting or removing a name would shift all later ones: 3 must stay Ellipse.
  if (value >= 0 && value < static_cast<int32_t>(std::size(kOfficeShapes))) return kOfficeShapes[value];
  // The second array starts at 1000, so 1003 reads entry 3, Decagon. Type 1005 is inside the range
  // but its entry is empty, which callers see just like an unknown type; that placeholder keeps
  // 1006 on Star6.
  if (value >= 1000 && value < 1000 + static_cast<int32_t>(std::size(kDrawingMLShapes)))
    return kDrawingMLShapes[value - 1000];
  if (value == kShapeNil) return u"Nil";
  return {};
}

// A linear search over a short list. The parameter is a plain integer, so numbers with no entry
// can be passed: 8 gives Picture, 10 gives an empty string.
UnicodeString TObjectTypeRTTI(int32_t value) {
  for (const TObjectTypeName& entry : kObjectTypes)
    if (entry.Value == value) return entry.Name;
  return {};
}

UnicodeString BwModeXlsxName(int32_t value) {
  // Modes 0 and 1 get no name here, nor does anything above 10. The bounds must match the length
  // of kBwModes, as 10 - 2 = 8 is its last index; adding a mode means changing both.
  if (value < 2 || value > 10) return {};
  return kBwModes[value - 2];
}

// For an Office drawing object the object type says little, so the shape type supplies the name.
// With other object types shape_type is ignored. The result is empty when the chosen lookup has no
// name; there is no fallback from one to the other.
UnicodeString ObjectKindName(int32_t object_type, TShapeType shape_type) {
  if (object_type == static_cast<int32_t>(TObjectType::MicrosoftOfficeDrawing)) return TShapeTypeRTTI(shape_type);
  return TObjectTypeRTTI(object_type);
}

}  // namespace vl::xls
