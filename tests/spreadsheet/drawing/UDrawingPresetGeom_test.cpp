// The preset geometry tables: names by shape type and back, the presets' adjust lists, and the names
// against python3-openpyxl's list of DrawingML preset shapes.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "TestSupport.h"
#include "UDrawingPresetGeom.h"
#include "UShapePresets.h"

using namespace vl;
using namespace vl::xls;

namespace {

// Checks the tables that link shape types, preset names and preset definitions, first against each
// other and then against openpyxl's list. There are 188 shape types but 187 names, since
// kShapeArrow also maps to rightArrow, and that name leads back to kShapeRightArrow only. Lookups
// are case-sensitive; an unknown name gives no type and a type without a preset gives an empty
// name. The name sets are compared whole, so an entry added to one table has to be added to the
// others.
TEST(DrawingPresetGeom, NamesByShapeTypeAndBack) {
  const auto& by_type = TDrawingPresetGeom::ShapeTypeToString();
  EXPECT_EQ(by_type.size(), 188u);
  std::set<UnicodeString> names;
  for (const auto& pair : by_type) names.insert(pair.second);
  EXPECT_EQ(names.size(), 187u);
  EXPECT_EQ(TDrawingPresetGeom::StringToShapeType().size(), 187u);
  EXPECT_EQ(TDrawingPresetGeom::ShapeTypeOf(u"rightArrow"), kShapeRightArrow);
  EXPECT_EQ(TDrawingPresetGeom::PresetName(kShapeArrow), u"rightArrow");
  EXPECT_EQ(TDrawingPresetGeom::ShapeTypeOf(u"rect"), kShapeRectangle);
  EXPECT_EQ(TDrawingPresetGeom::ShapeTypeOf(u"wedgeRoundRectCallout"), 62);
  EXPECT_EQ(TDrawingPresetGeom::ShapeTypeOf(u"Rect"), std::nullopt);
  for (TShapeType none : {kShapeNotPrimitive, kShapePictureFrame, kShapeTextBox, kShapeThickArrow, kShapeNil})
    EXPECT_EQ(TDrawingPresetGeom::PresetName(none), u"") << none;
  // Every preset name has a definition, and every definition a shape type.
  std::set<UnicodeString> defined;
  for (const UnicodeString& name : TShapePresets::Names()) defined.insert(name);
  EXPECT_EQ(defined, names);
}

TEST(DrawingPresetGeom, AdjustGuidesAndTheirOptions) {
  struct TCase {
    const char16_t* Name;
    std::optional<TShapeOption> Option;
  };
  // Guides adj1 to adj10 map to consecutive options from 0x0147, so adj10 is 0x0147 + 9 = 0x0150,
  // and a bare adj equals adj1. A zero, a leading zero or a number above 10 gives no option.
  for (const TCase& c : {TCase{u"adj", 0x0147}, TCase{u"adj1", 0x0147}, TCase{u"adj2", 0x0148}, TCase{u"adj10", 0x0150},
                         TCase{u"adj0", std::nullopt}, TCase{u"adj11", std::nullopt}, TCase{u"adj01", std::nullopt},
                         TCase{u"hf", std::nullopt}, TCase{u"adjx", std::nullopt}, TCase{u"", std::nullopt}})
    EXPECT_EQ(TShapePresets::GetBiff8Adjust(c.Name), c.Option) << StringToUTF8(c.Name);
  // Values scale by 100000 / 21600: 3600 gives 16666.67, rounded to 16667.
  EXPECT_EQ(TShapePresets::ConvertAdjustFromBiff8(3600), 16667);
  EXPECT_EQ(TShapePresets::ConvertAdjustFromBiff8(-2700), -12500);
  // Halves round to the even neighbour, and a result outside int32 raises.
  EXPECT_EQ(TShapePresets::RoundTo32(2.5), 2);
  EXPECT_THROW(TShapePresets::RoundTo32(3e9), ERangeError);
  const IShapeGeomPtr callout = TShapePresets::ShapeList(u"callout3");
  ASSERT_NE(callout, nullptr);
  EXPECT_EQ(callout->AvList().Get_Count(), 8);
  EXPECT_EQ(TShapePresets::ShapeList(u"rect")->AvList().Get_Count(), 0);
  EXPECT_EQ(TShapePresets::ShapeList(u"nothing"), nullptr);
}

TEST(DrawingPresetGeomGroundtruth, NamesEqualOpenpyxlsPresetShapes) {
  const test::TProgramResult listed = test::RunProgram(
      {"/usr/bin/python3", "-c",
       "from openpyxl.drawing.geometry import PresetGeometry2D\nfor n in PresetGeometry2D.prst.values: print(n)"});
  if (listed.ExitCode != 0) GTEST_SKIP() << "python3-openpyxl is not installed";
  std::set<std::string> reference;
  std::istringstream lines(listed.Output);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) reference.insert(line);
  // Confirms the size of the reference first, because the count below is measured against 187.
  ASSERT_EQ(reference.size(), 187u);
  std::set<std::string> ours, table;
  for (const UnicodeString& name : TShapePresets::Names()) ours.insert(StringToUTF8(name));
  for (const auto& pair : TDrawingPresetGeom::StringToShapeType()) table.insert(StringToUTF8(pair.first));
  int agree = 0;
  // A name counts only if both the reference and the shape type table hold it. The count would
  // miss surplus names, which the two set comparisons at the end catch.
  for (const std::string& name : ours) agree += reference.count(name) && table.count(name);
  std::printf("presets: %d of 187 agree\n", agree);
  EXPECT_EQ(agree, 187);
  EXPECT_EQ(ours, reference);
  EXPECT_EQ(table, reference);
}

}  // namespace
