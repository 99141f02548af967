/*
 * Pins the names given to shape types, object types and black-and-white modes, and the conversions
 * of drawing lengths to EMU, against literal values. The name tests include numbers on both sides
 * of a gap or limit, where an empty name is expected instead of an error. The length tests cover
 * rounding, 64-bit range and the inputs that must raise.
 */
#include "UShapeTypes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "KV_SysExceptions.h"
#include "WbMessages.h"
#include "UDrawingUnits.h"

namespace vl::xls {
namespace {

TEST(ShapeTypes, NamesOfShapeAndObjectTypes) {
  const std::pair<int32_t, const char16_t*> shapes[] = {
      {0, u"NotPrimitive"}, {202, u"TextBox"}, {1004, u"Dodecagon"}, {1005, u""}, {1006, u"Star6"},
      {1047, u"Trapezoid2007"}, {1048, u""}, {4095, u"Nil"}, {203, u""}, {-1, u""}};
  for (auto [value, name] : shapes) EXPECT_EQ(TShapeTypeRTTI(value), name) << value;
  const std::pair<int32_t, const char16_t*> objects[] = {
      {-1, u"Undefined"}, {10, u""}, {25, u"Comment"}, {30, u"MicrosoftOfficeDrawing"}, {31, u""}};
  for (auto [value, name] : objects) EXPECT_EQ(TObjectTypeRTTI(value), name) << value;
  // Kind 30 is the general drawing object, so the name comes from its shape type; kind 25 keeps
  // its own name whatever the shape.
  EXPECT_EQ(ObjectKindName(30, kShapeRectangle), u"Rectangle");
  EXPECT_EQ(ObjectKindName(25, kShapeRectangle), u"Comment");
}

TEST(ShapeTypes, BlackAndWhiteModesOutsideTwoToTenWriteNothing) {
  EXPECT_EQ(BwModeXlsxName(0), u"");
  EXPECT_EQ(BwModeXlsxName(1), u"");
  EXPECT_EQ(BwModeXlsxName(2), u"gray");
  EXPECT_EQ(BwModeXlsxName(10), u"hidden");
  EXPECT_EQ(BwModeXlsxName(11), u"");
}

TEST(DrawingUnits, ConversionsToEmu) {
  EXPECT_EQ(TDrawingCoordinate::FromPixels(1).Emu, 9525);
  // 96 pixels are one inch: 96 × 9525 = 914400.
  EXPECT_EQ(TDrawingCoordinate::FromPixels(96).Emu, 914400);
  EXPECT_DOUBLE_EQ(TDrawingCoordinate::Create(9525).Get_Pixels(), 1.0);
  EXPECT_EQ(TDrawingCoordinate::FromPoints(0.5).Emu, 6350);
  EXPECT_EQ(TDrawingCoordinate::FromMm(1).Emu, 36000);
  EXPECT_EQ(TDrawingCoordinate::FromPc(1).Emu, 152400);
  EXPECT_EQ(TDrawingCoordinate::FromPi(1).Emu, 152400);
  // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while rounding halves up would
  // give 3 for the first.
  EXPECT_EQ(TDrawingCoordinate::Create(TDrawingUnit::Emu, 2.5).Emu, 2);
  EXPECT_EQ(TDrawingCoordinate::Create(TDrawingUnit::Emu, 3.5).Emu, 4);
  // Both values have zero low 32 bits, so a comparison cut to 32 bits would call them equal.
  EXPECT_FALSE(TDrawingCoordinate::Create(int64_t{1} << 33) == TDrawingCoordinate::Create(int64_t{1} << 34));
  EXPECT_EQ(TDrawingRelativeRect::Create(0.5, 0, 0.5, 1).Get_Width(), 0);
}

TEST(DrawingUnits, ValuesThatAreNoLengthAreRefused) {
  EXPECT_THROW(TDrawingCoordinate::Create(TDrawingUnit::Emu, std::nan("")), ERangeError);
  // 1e30 inches are far beyond what a 64-bit EMU count holds.
  EXPECT_THROW(TDrawingCoordinate::Create(TDrawingUnit::Inch, 1e30), ERangeError);
  EXPECT_THROW(TDrawingCoordinate::Create(static_cast<TDrawingUnit>(7), 1), EDudiDurCoreException);
}

}  // namespace
}  // namespace vl::xls
