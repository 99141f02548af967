/*
 * Builds shared geometry objects from a static table of preset names and adjust defaults, finds
 * the BIFF8 option for an adjust guide name, and scales BIFF8 adjust numbers. The first lookup
 * walks the table once, builds one geometry per row and keeps them in a map; later lookups just
 * read that map. The name list comes straight from the table, so asking for it does not trigger
 * the geometry build. The BIFF8 helpers stand apart from table and map and keep no state. No
 * set-up call is needed, as both statics are built on first use.
 */
#include "UShapePresets.h"

#include <cmath>
#include <map>

#include "KV_SysExceptions.h"

namespace vl::xls {

namespace {

// One adjust guide of a preset. Name points to a string literal and owns nothing, so copying a row
// costs no string copy.
struct TAdjustDefault {
  const char16_t* Name;
  // Signed, because some defaults are negative: adj2 of callout1 is -8333 and adj2 of
  // leftCircularArrow is -1142319.
  int32_t Value;
};

// One row of the table. An empty Adjusts has a meaning: the row still makes its name a known
// preset, so rect yields a geometry with no adjusts added, while a name without a row yields null.
struct TPresetAdjusts {
  const char16_t* Name;
  std::vector<TAdjustDefault> Adjusts;
};

// ECMA-376 preset shape definitions: the adjust guides of each preset with their default values.
const std::vector<TPresetAdjusts>& PresetTable() {
  // Built on the first call and constant from then on; the language makes this initialisation
  // thread-safe. Row order is the order Names returns, and the order inside a row is the order in
  // which guides are added to the geometry. The spelling of a guide matters too: GetBiff8Adjust
  // accepts adj and adj1 to adj10, so of the three guides of star5, adj has a BIFF8 option, while
  // hf and vf have none.
  static const std::vector<TPresetAdjusts> table = {
    {u"line", {}},
    {u"lineInv", {}},
    {u"triangle", {{u"adj", 50000}}},
    {u"rtTriangle", {}},
    {u"rect", {}},
    {u"diamond", {}},
    {u"parallelogram", {{u"adj", 25000}}},
    {u"trapezoid", {{u"adj", 25000}}},
    {u"nonIsoscelesTrapezoid", {{u"adj1", 25000}, {u"adj2", 25000}}},
    {u"pentagon", {{u"hf", 105146}, {u"vf", 110557}}},
    {u"hexagon", {{u"adj", 25000}, {u"vf", 115470}}},
    {u"heptagon", {{u"hf", 102572}, {u"vf", 105210}}},
    {u"octagon", {{u"adj", 29289}}},
    {u"decagon", {{u"vf", 105146}}},
    {u"dodecagon", {}},
    {u"star4", {{u"adj", 12500}}},
    {u"star5", {{u"adj", 19098}, {u"hf", 105146}, {u"vf", 110557}}},
    {u"star6", {{u"adj", 28868}, {u"hf", 115470}}},
    {u"star7", {{u"adj", 34601}, {u"hf", 102572}, {u"vf", 105210}}},
    {u"star8", {{u"adj", 38268}}},
    {u"star10", {{u"adj", 42533}, {u"hf", 105146}}},
    {u"star12", {{u"adj", 37500}}},
    {u"star16", {{u"adj", 37500}}},
    {u"star24", {{u"adj", 37500}}},
    {u"star32", {{u"adj", 37500}}},
    {u"roundRect", {{u"adj", 16667}}},
    {u"round1Rect", {{u"adj", 16667}}},
    {u"round2SameRect", {{u"adj1", 16667}, {u"adj2", 0}}},
    {u"round2DiagRect", {{u"adj1", 16667}, {u"adj2", 0}}},
    {u"snipRoundRect", {{u"adj1", 16667}, {u"adj2", 16667}}},
    {u"snip1Rect", {{u"adj", 16667}}},
    {u"snip2SameRect", {{u"adj1", 16667}, {u"adj2", 0}}},
    {u"snip2DiagRect", {{u"adj1", 0}, {u"adj2", 16667}}},
    {u"plaque", {{u"adj", 16667}}},
    {u"ellipse", {}},
    {u"teardrop", {{u"adj", 100000}}},
    {u"homePlate", {{u"adj", 50000}}},
    {u"chevron", {{u"adj", 50000}}},
    {u"pieWedge", {}},
    {u"pie", {{u"adj1", 0}, {u"adj2", 16200000}}},
    {u"blockArc", {{u"adj1", 10800000}, {u"adj2", 0}, {u"adj3", 25000}}},
    {u"donut", {{u"adj", 25000}}},
    {u"noSmoking", {{u"adj", 18750}}},
    {u"rightArrow", {{u"adj1", 50000}, {u"adj2", 50000}}},
    {u"leftArrow", {{u"adj1", 50000}, {u"adj2", 50000}}},
    {u"upArrow", {{u"adj1", 50000}, {u"adj2", 50000}}},
    {u"downArrow", {{u"adj1", 50000}, {u"adj2", 50000}}},
    {u"stripedRightArrow", {{u"adj1", 50000}, {u"adj2", 50000}}},
    {u"notchedRightArrow", {{u"adj1", 50000}, {u"adj2", 50000}}},
    {u"bentUpArrow", {{u"adj1", 25000}, {u"adj2", 25000}, {u"adj3", 25000}}},
    {u"leftRightArrow", {{u"adj1", 50000}, {u"adj2", 50000}}},
    {u"upDownArrow", {{u"adj1", 50000}, {u"adj2", 50000}}},
    {u"leftUpArrow", {{u"adj1", 25000}, {u"adj2", 25000}, {u"adj3", 25000}}},
    {u"leftRightUpArrow", {{u"adj1", 25000}, {u"adj2", 25000}, {u"adj3", 25000}}},
    {u"quadArrow", {{u"adj1", 22500}, {u"adj2", 22500}, {u"adj3", 22500}}},
    {u"leftArrowCallout", {{u"adj1", 25000}, {u"adj2", 25000}, {u"adj3", 25000}, {u"adj4", 64977}}},
    {u"rightArrowCallout", {{u"adj1", 25000}, {u"adj2", 25000}, {u"adj3", 25000}, {u"adj4", 64977}}},
    {u"upArrowCallout", {{u"adj1", 25000}, {u"adj2", 25000}, {u"adj3", 25000}, {u"adj4", 64977}}},
    {u"downArrowCallout", {{u"adj1", 25000}, {u"adj2", 25000}, {u"adj3", 25000}, {u"adj4", 64977}}},
    {u"leftRightArrowCallout", {{u"adj1", 25000}, {u"adj2", 25000}, {u"adj3", 25000}, {u"adj4", 48123}}},
    {u"upDownArrowCallout", {{u"adj1", 25000}, {u"adj2", 25000}, {u"adj3", 25000}, {u"adj4", 48123}}},
    {u"quadArrowCallout", {{u"adj1", 18515}, {u"adj2", 18515}, {u"adj3", 18515}, {u"adj4", 48123}}},
    {u"bentArrow", {{u"adj1", 25000}, {u"adj2", 25000}, {u"adj3", 25000}, {u"adj4", 43750}}},
    {u"uturnArrow", {{u"adj1", 25000}, {u"adj2", 25000}, {u"adj3", 25000}, {u"adj4", 43750}, {u"adj5", 75000}}},
    {u"circularArrow", {{u"adj1", 12500}, {u"adj2", 1142319}, {u"adj3", 20457681}, {u"adj4", 10800000}, {u"adj5", 12500}}},
    {u"leftCircularArrow", {{u"adj1", 12500}, {u"adj2", -1142319}, {u"adj3", 1142319}, {u"adj4", 10800000}, {u"adj5", 12500}}},
    {u"leftRightCircularArrow", {{u"adj1", 12500}, {u"adj2", 1142319}, {u"adj3", 20457681}, {u"adj4", 11942319}, {u"adj5", 12500}}},
    {u"curvedRightArrow", {{u"adj1", 25000}, {u"adj2", 50000}, {u"adj3", 25000}}},
    {u"curvedLeftArrow", {{u"adj1", 25000}, {u"adj2", 50000}, {u"adj3", 25000}}},
    {u"curvedUpArrow", {{u"adj1", 25000}, {u"adj2", 50000}, {u"adj3", 25000}}},
    {u"curvedDownArrow", {{u"adj1", 25000}, {u"adj2", 50000}, {u"adj3", 25000}}},
    {u"swooshArrow", {{u"adj1", 25000}, {u"adj2", 16667}}},
    {u"cube", {{u"adj", 25000}}},
    {u"can", {{u"adj", 25000}}},
    {u"lightningBolt", {}},
    {u"heart", {}},
    {u"sun", {{u"adj", 25000}}},
    {u"moon", {{u"adj", 50000}}},
    {u"smileyFace", {{u"adj", 4653}}},
    {u"irregularSeal1", {}},
    {u"irregularSeal2", {}},
    {u"foldedCorner", {{u"adj", 16667}}},
    {u"bevel", {{u"adj", 12500}}},
    {u"frame", {{u"adj1", 12500}}},
    {u"halfFrame", {{u"adj1", 33333}, {u"adj2", 33333}}},
    {u"corner", {{u"adj1", 50000}, {u"adj2", 50000}}},
    {u"diagStripe", {{u"adj", 50000}}},
    {u"chord", {{u"adj1", 2700000}, {u"adj2", 16200000}}},
    {u"arc", {{u"adj1", 16200000}, {u"adj2", 0}}},
    {u"leftBracket", {{u"adj", 8333}}},
    {u"rightBracket", {{u"adj", 8333}}},
    {u"leftBrace", {{u"adj1", 8333}, {u"adj2", 50000}}},
    {u"rightBrace", {{u"adj1", 8333}, {u"adj2", 50000}}},
    {u"bracketPair", {{u"adj", 16667}}},
    {u"bracePair", {{u"adj", 8333}}},
    {u"straightConnector1", {}},
    {u"bentConnector2", {}},
    {u"bentConnector3", {{u"adj1", 50000}}},
    {u"bentConnector4", {{u"adj1", 50000}, {u"adj2", 50000}}},
    {u"bentConnector5", {{u"adj1", 50000}, {u"adj2", 50000}, {u"adj3", 50000}}},
    {u"curvedConnector2", {}},
    {u"curvedConnector3", {{u"adj1", 50000}}},
    {u"curvedConnector4", {{u"adj1", 50000}, {u"adj2", 50000}}},
    {u"curvedConnector5", {{u"adj1", 50000}, {u"adj2", 50000}, {u"adj3", 50000}}},
    {u"callout1", {{u"adj1", 18750}, {u"adj2", -8333}, {u"adj3", 112500}, {u"adj4", -38333}}},
    {u"callout2", {{u"adj1", 18750}, {u"adj2", -8333}, {u"adj3", 18750}, {u"adj4", -16667}, {u"adj5", 112500}, {u"adj6", -46667}}},
    {u"callout3", {{u"adj1", 18750}, {u"adj2", -8333}, {u"adj3", 18750}, {u"adj4", -16667}, {u"adj5", 100000}, {u"adj6", -16667}, {u"adj7", 112963}, {u"adj8", -8333}}},
    {u"accentCallout1", {{u"adj1", 18750}, {u"adj2", -8333}, {u"adj3", 112500}, {u"adj4", -38333}}},
    {u"accentCallout2", {{u"adj1", 18750}, {u"adj2", -8333}, {u"adj3", 18750}, {u"adj4", -16667}, {u"adj5", 112500}, {u"adj6", -46667}}},
    {u"accentCallout3", {{u"adj1", 18750}, {u"adj2", -8333}, {u"adj3", 18750}, {u"adj4", -16667}, {u"adj5", 100000}, {u"adj6", -16667}, {u"adj7", 112963}, {u"adj8", -8333}}},
    {u"borderCallout1", {{u"adj1", 18750}, {u"adj2", -8333}, {u"adj3", 112500}, {u"adj4", -38333}}},
    {u"borderCallout2", {{u"adj1", 18750}, {u"adj2", -8333}, {u"adj3", 18750}, {u"adj4", -16667}, {u"adj5", 112500}, {u"adj6", -46667}}},
    {u"borderCallout3", {{u"adj1", 18750}, {u"adj2", -8333}, {u"adj3", 18750}, {u"adj4", -16667}, {u"adj5", 100000}, {u"adj6", -16667}, {u"adj7", 112963}, {u"adj8", -8333}}},
    {u"accentBorderCallout1", {{u"adj1", 18750}, {u"adj2", -8333}, {u"adj3", 112500}, {u"adj4", -38333}}},
    {u"accentBorderCallout2", {{u"adj1", 18750}, {u"adj2", -8333}, {u"adj3", 18750}, {u"adj4", -16667}, {u"adj5", 112500}, {u"adj6", -46667}}},
    {u"accentBorderCallout3", {{u"adj1", 18750}, {u"adj2", -8333}, {u"adj3", 18750}, {u"adj4", -16667}, {u"adj5", 100000}, {u"adj6", -16667}, {u"adj7", 112963}, {u"adj8", -8333}}},
    {u"wedgeRectCallout", {{u"adj1", -20833}, {u"adj2", 62500}}},
    {u"wedgeRoundRectCallout", {{u"adj1", -20833}, {u"adj2", 62500}, {u"adj3", 16667}}},
    {u"wedgeEllipseCallout", {{u"adj1", -20833}, {u"adj2", 62500}}},
    {u"cloudCallout", {{u"adj1", -20833}, {u"adj2", 62500}}},
    {u"cloud", {}},
    {u"ribbon", {{u"adj1", 16667}, {u"adj2", 50000}}},
    {u"ribbon2", {{u"adj1", 16667}, {u"adj2", 50000}}},
    {u"ellipseRibbon", {{u"adj1", 25000}, {u"adj2", 50000}, {u"adj3", 12500}}},
    {u"ellipseRibbon2", {{u"adj1", 25000}, {u"adj2", 50000}, {u"adj3", 12500}}},
    {u"leftRightRibbon", {{u"adj1", 50000}, {u"adj2", 50000}, {u"adj3", 16667}}},
    {u"verticalScroll", {{u"adj", 12500}}},
    {u"horizontalScroll", {{u"adj", 12500}}},
    {u"wave", {{u"adj1", 12500}, {u"adj2", 0}}},
    {u"doubleWave", {{u"adj1", 6250}, {u"adj2", 0}}},
    {u"plus", {{u"adj", 25000}}},
    {u"flowChartProcess", {}},
    {u"flowChartDecision", {}},
    {u"flowChartInputOutput", {}},
    {u"flowChartPredefinedProcess", {}},
    {u"flowChartInternalStorage", {}},
    {u"flowChartDocument", {}},
    {u"flowChartMultidocument", {}},
    {u"flowChartTerminator", {}},
    {u"flowChartPreparation", {}},
    {u"flowChartManualInput", {}},
    {u"flowChartManualOperation", {}},
    {u"flowChartConnector", {}},
    {u"flowChartPunchedCard", {}},
    {u"flowChartPunchedTape", {}},
    {u"flowChartSummingJunction", {}},
    {u"flowChartOr", {}},
    {u"flowChartCollate", {}},
    {u"flowChartSort", {}},
    {u"flowChartExtract", {}},
    {u"flowChartMerge", {}},
    {u"flowChartOfflineStorage", {}},
    {u"flowChartOnlineStorage", {}},
    {u"flowChartMagneticTape", {}},
    {u"flowChartMagneticDisk", {}},
    {u"flowChartMagneticDrum", {}},
    {u"flowChartDisplay", {}},
    {u"flowChartDelay", {}},
    {u"flowChartAlternateProcess", {}},
    {u"flowChartOffpageConnector", {}},
    {u"actionButtonBlank", {}},
    {u"actionButtonHome", {}},
    {u"actionButtonHelp", {}},
    {u"actionButtonInformation", {}},
    {u"actionButtonForwardNext", {}},
    {u"actionButtonBackPrevious", {}},
    {u"actionButtonEnd", {}},
    {u"actionButtonBeginning", {}},
    {u"actionButtonReturn", {}},
    {u"actionButtonDocument", {}},
    {u"actionButtonSound", {}},
    {u"actionButtonMovie", {}},
    {u"gear6", {{u"adj1", 15000}, {u"adj2", 3526}}},
    {u"gear9", {{u"adj1", 10000}, {u"adj2", 1763}}},
    {u"funnel", {}},
    {u"mathPlus", {{u"adj1", 23520}}},
    {u"mathMinus", {{u"adj1", 23520}}},
    {u"mathMultiply", {{u"adj1", 23520}}},
    {u"mathDivide", {{u"adj1", 23520}, {u"adj2", 5880}, {u"adj3", 11760}}},
    {u"mathEqual", {{u"adj1", 23520}, {u"adj2", 11760}}},
    {u"mathNotEqual", {{u"adj1", 23520}, {u"adj2", 6600000}, {u"adj3", 11760}}},
    {u"cornerTabs", {}},
    {u"squareTabs", {}},
    {u"plaqueTabs", {}},
    {u"chartX", {}},
    {u"chartStar", {}},
    {u"chartPlus", {}},
  };
  return table;
}

// Maps each preset name to its one ready geometry. The map is const, but the geometries behind its
// pointers are not, so constness here does not guard them against edits.
const std::map<UnicodeString, IShapeGeomPtr>& Geometries() {
  // The lambda runs on the first call, which lets the map be filled step by step and still be
  // const. If it throws, the static stays uninitialised and the next call builds it again.
  static const std::map<UnicodeString, IShapeGeomPtr> geometries = [] {
    std::map<UnicodeString, IShapeGeomPtr> by_name;
    for (const TPresetAdjusts& preset : PresetTable()) {
      // A geometry per row, so presets with equal defaults, such as rightArrow and leftArrow, each
      // get their own adjust list.
      IShapeGeomPtr geometry = TShapeGeom_Create(preset.Name);
      // Adds the guides in table order, each with its default as the value. For roundRect that is
      // one guide, adj with 16667; for ellipse the loop body does not run.
      for (const TAdjustDefault& adjust : preset.Adjusts)
        geometry->AvList().Add(TShapeGuide_Create(adjust.Name, std::make_unique<TShapeVal>(adjust.Value)));
      // emplace leaves an existing entry alone: were a name listed twice, the first row would win
      // here, while Names would return the name twice. Keep the names in the table unique.
      by_name.emplace(preset.Name, geometry);
    }
    return by_name;
  }();
  return geometries;
}

}  // namespace

// The name is looked up as passed; nothing here trims it or changes its case. The first call pays
// for building all the geometries, later ones cost one map search.
IShapeGeomPtr TShapePresets::ShapeList(const UnicodeString& name) {
  const auto& geometries = Geometries();
  auto found = geometries.find(name);
  // Two calls with the same name return the same object. Callers must test for null before use,
  // since an unknown name is not treated as an error.
  return found == geometries.end() ? nullptr : found->second;
}

// Reads the table rather than the map, so the names come in table order, from line to chartPlus,
// and not sorted. The vector is built anew on each call and belongs to the caller.
std::vector<UnicodeString> TShapePresets::Names() {
  std::vector<UnicodeString> names;
  for (const TPresetAdjusts& preset : PresetTable()) names.emplace_back(preset.Name);
  return names;
}

// Parses the name by hand: the bare adj first, then adj with one or two digits. For adj3 the
// number is 3 and the result is 0x0147 - 1 + 3 = 0x0149.
std::optional<TShapeOption> TShapePresets::GetBiff8Adjust(const UnicodeString& guide_name) {
  constexpr TShapeOption kAdjustValue1 = 0x0147;
  // Must come before the length test, which would reject three characters. adj and adj1 thus share
  // one option, and the table uses both spellings for presets with a single adjust: cube has adj,
  // frame has adj1.
  if (guide_name == u"adj") return kAdjustValue1;
  // One or two characters may follow the prefix. The limit also keeps number at 99 or less, so the
  // sum below cannot overflow, and it turns away short names such as hf and vf.
  if (guide_name.size() < 4 || guide_name.size() > 5 || guide_name.compare(0, 3, u"adj") != 0) return std::nullopt;
  int32_t number = 0;
  for (size_t at = 3; at < guide_name.size(); ++at) {
    // One character that is not an ASCII digit rejects the whole name, so adj1a gives none rather
    // than the option of adj1.
    if (guide_name[at] < u'0' || guide_name[at] > u'9') return std::nullopt;
    number = number * 10 + (guide_name[at] - u'0');
  }
  // adj0 and adj11 to adj99 fall outside the range. The test on the first digit is needed for
  // names like adj05, which would otherwise read as 5 and pass.
  if (number < 1 || number > 10 || guide_name[3] == u'0') return std::nullopt;
  // The options are consecutive and the guide numbers start at 1, hence the minus 1: adj1 gives
  // 0x0147 and adj10 gives 0x0147 + 9 = 0x0150.
  return kAdjustValue1 - 1 + number;
}

// Rounds first and tests the range afterwards, so 2147483647.4 is accepted as 2147483647, while
// 2147483647.5 rounds to 2147483648 and throws. nearbyint follows the current floating-point
// rounding mode; under the default one 2.5 gives 2 and 3.5 gives 4.
int32_t TShapePresets::RoundTo32(double value) {
  const double rounded = std::nearbyint(value);
  // Written as a negated in-range test so that NaN, for which both comparisons are false, throws
  // as well. The check must precede the cast, because casting an out-of-range double to an integer
  // is undefined.
  if (!(rounded >= INT32_MIN && rounded <= INT32_MAX)) throw ERangeError(u"Range check error");
  return static_cast<int32_t>(rounded);
}

// 21600 / 0.216 is 100000, so 5400 gives 25000, and 3600 gives 16666.67, rounded to 16667.
// Rounding also absorbs the small error of dividing by 0.216, which has no exact binary form.
// Inputs beyond roughly 463.8 million in either direction leave the 32-bit range and throw.
int32_t TShapePresets::ConvertAdjustFromBiff8(double value) { return RoundTo32(value / 0.216); }

}  // namespace vl::xls
