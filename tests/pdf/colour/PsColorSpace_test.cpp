/*
 * Parses colour spaces from short PDF texts and checks their types, error texts, rendered colours
 * and defaults. Most tests go through Space, which parses the text, hands the object to
 * ParseColorSpace and returns the finished space; the ICC output record is left null, so no
 * display profile takes part. Rendered values are TColor numbers with red in the lowest byte, so
 * 0x0000FF is red. Image rows use another order, with alpha on top and red above green and blue.
 */
#include "pdf/colour/PsColorSpace.h"

#include <gtest/gtest.h>

#include "ColourTestSupport.h"
#include "pdf/colour/PsColorSpace.Cie.h"
#include "pdf/colour/PsColorSpace.Device.h"
#include "pdf/colour/PsColorSpace.Indexed.h"
#include "pdf/colour/PsColorSpace.Separation.h"
#include "pdf/colour/PsPattern.h"
#include "pdf/core/PDF.ResourceManager.h"
#include "pdf/core/TestObjectManager.h"
#include "platform/KV_SysUtils.h"

namespace vl {
namespace {

using test::Obj;

// The parsed object is gone when this returns, so the tests use a space after its source has been
// destroyed. References in the text need an object manager that the caller keeps alive.
std::unique_ptr<TPsCustomColorSpace> Space(const std::string& text, TPdfObjectManager* objects = nullptr) {
  auto object = Obj(text, objects);
  return ParseColorSpace(object.get(), nullptr, {});
}

// An empty result means that nothing was thrown. The expected messages are not empty, so a text
// that parses by mistake fails the comparison.
std::string ParseFailure(const std::string& text) {
  try {
    Space(text);
  } catch (const std::exception& error) {
    return error.what();
  }
  return "";
}

TEST(ColorSpaceModel, FamilyNames) {
  struct {
    const char16_t* name;
    bool found;
    TPsColorSpaceType type;
  } const cases[] = {{u"G", true, TPsColorSpaceType::cstDeviceGray},
                     {u"RGB", true, TPsColorSpaceType::cstDeviceRgb},
                     {u"CMYK", true, TPsColorSpaceType::cstDeviceCmyk},
                     {u"Indexed", true, TPsColorSpaceType::cstIndexed},
                     {u"I", false, TPsColorSpaceType::cstDeviceGray},
                     {u"devicergb", false, TPsColorSpaceType::cstDeviceGray}};
  // The flag starts as the opposite of the expected value, so a call that forgets to set it is
  // noticed. Names are compared with case, and an unknown name yields cstDeviceGray, which is why
  // callers have to look at the flag.
  for (const auto& c : cases) {
    bool found = !c.found;
    EXPECT_EQ(GetColorSpaceType(c.name, found), c.type);
    EXPECT_EQ(found, c.found);
  }
}

TEST(ColorSpaceModel, ParsingAndItsErrors) {
  // The key is matched with case: /Colorspace is read here, while /ColorSpace ends in the first
  // error of the table below.
  EXPECT_EQ(Space("<< /Colorspace /DeviceCMYK >>")->GetColorSpaceType(), TPsColorSpaceType::cstDeviceCmyk);
  EXPECT_EQ(Space("/DeviceRGB")->GetColorComponents(), 3);
  EXPECT_EQ(Space("[/DeviceRGB]")->GetColorComponents(), 3);
  // A Pattern space with an underlying space reports the component count of that space.
  EXPECT_EQ(Space("[/Pattern /DeviceRGB]")->GetColorComponents(), 3);
  struct {
    const char* text;
    const char* message;
  } const cases[] = {
      {"<< /ColorSpace /DeviceRGB >>", "Ungültiges Color Space Array (TPdfDictionary)"},
      {"[]", "Ungültiges Color Space Array (TPdfArray)"},
      {"[5]", "Ungültiges Color Space Array (TPdfArray)"},
      {"5", "Ungültiger Color Space Typ (TPdfNumber)"},
      {"/Foo", "Ungültiger Color Space (Foo)"},
      {"[/CalGray 5]", "Ungültiger Color Space ([/CalGray 5])"},
      {"[/Indexed /Pattern 1 <00>]", "Invalid Base color space"},
      {"[/Indexed /DeviceRGB 1]",
       "Invalid indexed color space parameter count (4 params expected, 3 found).\r\n[/Indexed /DeviceRGB 1]"},
      {"[/Indexed /DeviceRGB /x <00>]", "Bad indexed color space (Hival)"},
      {"[/Indexed /DeviceRGB 1 5]", "Bad indexed color space (Lookup)"},
      {"[/Pattern /DeviceRGB 1]", "Ungültiges Color Space Array ([/Pattern /DeviceRGB 1])"},
      {"[/Separation /A /DeviceGray]", "Ungültiger Separation Color Space"},
      {"[/Separation 5 /DeviceGray /Identity]", "Ungültiger Name für Separation Color Space"},
  };
  // Messages are compared whole, including the class name or object text in parentheses and the
  // line break in the parameter count error. Any change of wording shows up here.
  for (const auto& c : cases) EXPECT_EQ(ParseFailure(c.text), c.message) << c.text;
}

TEST(ColorSpaceModel, BaseTypesAndClones) {
  bool found = false;
  auto indexed = Obj("[/Indexed /DeviceRGB 1 <000000FFFFFF>]");
  // The base type looks through the outer family: the base of an Indexed space, the alternate of a
  // Separation.
  EXPECT_EQ(GetBaseColorSpaceType(indexed.get(), found, {}), TPsColorSpaceType::cstDeviceRgb);
  EXPECT_TRUE(found);
  auto separation = Obj("[/Separation /Spot /DeviceCMYK /Identity]");
  EXPECT_EQ(GetBaseColorSpaceType(separation.get(), found, {}), TPsColorSpaceType::cstDeviceCmyk);
  auto invalid = Obj("[/Nothing]");
  // An unusable space yields cstDeviceRgb with the flag false, unlike the gray that
  // GetColorSpaceType gives for unknown names.
  EXPECT_EQ(GetBaseColorSpaceType(invalid.get(), found, {}), TPsColorSpaceType::cstDeviceRgb);
  EXPECT_FALSE(found);

  // Device and Indexed spaces answer Clone with null, so a caller must be ready to go on without a
  // copy. A Separation gives a real one that is equal and renders alike.
  EXPECT_EQ(Space("/DeviceRGB")->Clone(), nullptr);
  EXPECT_EQ(Space("[/Indexed /DeviceRGB 0 <000000>]")->Clone(), nullptr);
  auto spot = Space("[/Separation /Spot /DeviceCMYK /Identity]");
  auto clone = spot->Clone();
  ASSERT_TRUE(clone);
  EXPECT_TRUE(clone->IsEqual(spot.get()));
  EXPECT_EQ(clone->RenderColor(test::Color({255})), spot->RenderColor(test::Color({255})));
}

TEST(ColorSpaceModel, NestingIsBounded) {
  test::TTestObjectManager objects;
  // Object 3 names itself as its alternate space. Without a bound, parsing would recurse until the
  // stack runs out.
  objects.Put(3, Obj("[/Separation /Loop 3 0 R /Identity]", &objects));
  auto reference = objects.Ref(3);
  EXPECT_THROW(ParseColorSpace(reference.get(), nullptr, {}), Exception);
  TPdfResourceManager manager;
  manager.SetPdfObjectManager(&objects);
  // The resource manager has to stop at the same loop when it is given the reference.
  EXPECT_THROW(manager.AddColorSpaceResource(reference.get()), Exception);
  std::string deep = "/DeviceRGB";
  // Wraps from the inside out, so the last pass adds the outermost array. Twelve Indexed levels
  // must throw and three Separation levels must pass; the exact limit is not fixed by this test.
  for (int i = 0; i < 12; ++i) deep = "[/Indexed " + deep + " 0 <000000>]";
  EXPECT_THROW(Space(deep), Exception);
  std::string shallow = "/DeviceRGB";
  for (int i = 0; i < 3; ++i) shallow = "[/Separation /S" + std::to_string(i) + " " + shallow + " /Identity]";
  EXPECT_NO_THROW(Space(shallow));
}

TEST(DeviceColorSpaces, SingleColours) {
  auto cmyk = Space("/DeviceCMYK");
  struct {
    TPsColor color;
    TColor rendered;
  } const cases[] = {{test::Color({0, 0, 0, 0}), 0xFFFFFF},
                     {test::Color({0, 0, 0, 255}), 0},
                     {test::Color({255, 255, 255, 255}), 0},
                     {test::Color({255, 0, 0, 0}), RGB(0, 173, 239)}};
  for (const auto& c : cases) EXPECT_EQ(cmyk->RenderColor(c.color), c.rendered);
  uint8_t r, g, b;
  // The plain conversion turns full black into 35, 31, 32, while RenderColor gives 0 for the same
  // ink. The two paths differ on purpose in these expectations and must not be merged unnoticed.
  ConvertCmykToRgb(0, 0, 0, 255, r, g, b);
  EXPECT_EQ(RGB(r, g, b), RGB(35, 31, 32));
  EXPECT_EQ(Space("/DeviceGray")->RenderColor(test::Color({128})), 0x808080u);
  // Zero in all four inks would be white, so the default sets black to 255.
  EXPECT_EQ(cmyk->GetDefaultColor(), test::Color({0, 0, 0, 255}));

  TColorValuesF in{1.0f, 0.5f, 0.0f}, out{};
  Space("/DeviceRGB")->RenderColorF(in, out);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  // The float path goes through bytes and cuts off: 0.5 * 255 = 127.5 becomes 127.
  EXPECT_FLOAT_EQ(out[1], 127 / 255.0f);
  EXPECT_FLOAT_EQ(out[2], 0.0f);
}

TEST(DeviceColorSpaces, ImageRows) {
  for (const char* name : {"/DeviceGray", "/DeviceRGB", "/DeviceCMYK"}) {
    auto space = Space(name);
    for (int bits : {4, 16}) {
      // For 4 and 16 bits the setup succeeds but the row call returns false. A caller has to check
      // both results.
      ASSERT_TRUE(space->InitializeImageRowColorRender(2, bits, 255, nullptr, nullptr,
                                                       TPsRenderingIntent::riPerceptual));
      const uint8_t row[8] = {};
      uint32_t pixels[2];
      EXPECT_FALSE(space->RenderColorRowToRGBA(row, pixels, 2)) << name << bits;
    }
  }
  auto cmyk = Space("/DeviceCMYK");
  // The third argument, 0x80, is the alpha that ends up in the top byte of each pixel.
  ASSERT_TRUE(cmyk->InitializeImageRowColorRender(2, 8, 0x80, nullptr, nullptr, TPsRenderingIntent::riUnknown));
  const uint8_t row[8] = {0, 0, 0, 255, 255, 0, 0, 0};
  uint32_t pixels[2];
  EXPECT_TRUE(cmyk->RenderColorRowToRGBA(row, pixels, 2));
  // 0x23, 0x1F, 0x20 are 35, 31, 32: rows take full black from the plain conversion, not the 0 of
  // RenderColor.
  EXPECT_EQ(pixels[0], 0x80231F20u);
  EXPECT_EQ(pixels[1], 0x8000ADEFu);
}

TEST(CieColorSpaces, RenderingAndDefaults) {
  // Full red stays device red although the matrix moves the first component to another axis.
  EXPECT_EQ(Space("[/CalRGB << /Matrix [0 1 0 1 0 0 0 0 1] >>]")->RenderColor(test::Color({255, 0, 0})), 0x0000FFu);
  auto lab = Space("[/Lab << /WhitePoint [0.9505 1 1.089] >>]");
  EXPECT_EQ(lab->RenderColor(test::Color({100, 0, 0})), 0xFFFFFFu);
  // Lightness is stored as its own value from 0 to 100, not scaled to 255. 100 is already white,
  // and 200 gives the same.
  EXPECT_EQ(lab->RenderColor(test::Color({200, 0, 0})), 0xFFFFFFu);
  EXPECT_EQ(lab->GetDefaultColor(), test::Color({0, 0, 0}));
  auto ranged = Space("[/Lab << /WhitePoint [0.9505 1 1.089] /Range [10 50 -100 -20] >>]");
  // The default is the value nearest to 0 within each range: 10 for 10 to 50, and -20 for -100 to
  // -20. The negative one is stored as a wrapped byte, 256 - 20 = 236.
  EXPECT_EQ(ranged->GetDefaultColor(), test::Color({0, 10, static_cast<uint8_t>(-20 & 0xFF)}));
  auto bare = Space("[/Lab]");
  // Without a dictionary the space still parses, and the factor is the one for a white point of 1
  // 1 1, about 0.83.
  EXPECT_DOUBLE_EQ(static_cast<TPsColorSpaceLab&>(*bare).FKR, 1 / (3.240449 - 1.537136 - 0.498531));
}

TEST(SpecialColorSpaces, Separation) {
  auto none = Space("[/Separation /None /DeviceCMYK /Identity]");
  // The colorant None leaves no mark, so every tint gives clNone, even though the alternate space
  // could render it.
  for (int tint : {0, 128, 255}) EXPECT_EQ(none->RenderColor(test::Color({static_cast<uint8_t>(tint)})), clNone);
  // The function would fail on evaluation: black is answered first.
  auto black = Space(
      "[/Separation /Black /DeviceGray << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [1] >>]");
  EXPECT_EQ(black->RenderColor(test::Color({255})), 0u);
  EXPECT_EQ(black->RenderColor(test::Color({0})), 0xFFFFFFu);
  auto all = Space("[/Separation /All /DeviceCMYK /Identity]");
  EXPECT_EQ(all->RenderColorImage(test::Color({0})), 0xFFFFFFu);
  // The function lacks its domain. The space is still created, and the failure shows as clNone
  // when rendering.
  auto unusable = Space("[/Separation /Spot /DeviceRGB << /FunctionType 2 >>]");
  EXPECT_EQ(unusable->RenderColor(test::Color({255})), clNone);

  // A CMYK alternate gives its four components.
  auto spot = Space(
      "[/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [1 0.5 0 0.2] >>]");
  TColorValues values{};
  // Filled with 7 so that the 0 expected in the third place proves that it was written.
  values.fill(7);
  EXPECT_EQ(spot->TransformColor(test::Color({255}), values), 4);
  // Here halves round up: 0.5 * 255 = 127.5 becomes 128, and 0.2 gives 51.
  EXPECT_EQ((std::vector<uint8_t>(values.begin(), values.begin() + 4)), (std::vector<uint8_t>{255, 128, 0, 51}));
}

TEST(SpecialColorSpaces, DeviceN) {
  EXPECT_EQ(Space("[/DeviceN [/C /M /Y /K /O /G /V /X /Z] /DeviceCMYK /Identity]")->GetColorComponents(), 9);
  std::string names;
  for (int i = 0; i < 33; ++i) names += " /N" + std::to_string(i);
  // 33 names are capped at 32 components, while one entry that is not a name brings the count to
  // 0.
  EXPECT_EQ(Space("[/DeviceN [" + names + "] /DeviceCMYK /Identity]")->GetColorComponents(), 32);
  EXPECT_EQ(Space("[/DeviceN [/Cyan 5] /DeviceCMYK /Identity]")->GetColorComponents(), 0);
  auto n = Space("[/DeviceN [/Cyan /Magenta] /DeviceCMYK "
                 "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [1 0 0 0] >>]");
  EXPECT_EQ(n->RenderColor(test::Color({255, 0})), RGB(0, 173, 239));
  // An unusable tint function renders as pure green, where a Separation would give clNone.
  EXPECT_EQ(Space("[/DeviceN [/A] /DeviceCMYK 5]")->RenderColor(test::Color({0})), 0x00FF00u);
}

TEST(SpecialColorSpaces, Indexed) {
  // The literal string itself contains hex text in angle brackets, which is decoded to the six
  // table bytes.
  auto hex = Space("[/Indexed /DeviceRGB 1 (<FF0000 00FF00>)]");
  EXPECT_EQ(hex->RenderColor(test::Color({0})), 0x0000FFu);
  EXPECT_EQ(hex->RenderColor(test::Color({1})), 0x00FF00u);
  // The highest index is forced into 0 to 255.
  EXPECT_EQ(static_cast<TPsColorSpaceIndexed&>(*Space("[/Indexed /DeviceRGB 300 <00>]")).GetHiValue(), 255);
  EXPECT_EQ(static_cast<TPsColorSpaceIndexed&>(*Space("[/Indexed /DeviceRGB -5 <00>]")).GetHiValue(), 0);
  auto four = Space("[/Indexed /DeviceGray 3 <10203040>]");
  // Index 7 lies beyond the highest index 3 and takes the last entry, 0x40.
  EXPECT_EQ(four->RenderColor(test::Color({7})), 0x404040u);

  auto stream = test::StreamObj("<< >>", std::string("\xFF\xFF\xFF", 3));
  // Two RGB entries need 6 bytes but the stream has 3. The missing ones count as zero, so index 1
  // is black.
  auto array = test::ObjAs<TPdfArray>("[/Indexed /DeviceRGB 1]");
  array->Add(std::move(stream));
  auto padded = ParseColorSpace(array.get(), nullptr, {});
  EXPECT_EQ(padded->RenderColor(test::Color({1})), 0u);
  EXPECT_EQ(padded->RenderColor(test::Color({0})), 0xFFFFFFu);

  // An operand beyond the highest index is clamped, and byte 0 keeps it.
  const uint8_t operand[8] = {1};
  EXPECT_EQ(hex->GetColor(operand).Values[0], 1);
  EXPECT_EQ(hex->RenderColor(hex->GetColor(operand)), 0x00FF00u);
  const uint8_t beyond[1] = {9};
  EXPECT_EQ(hex->GetColor(beyond).Values[0], 1);
}

TEST(PatternColorSpace, PatternsAndTheirSpace) {
  auto tiling3 = Obj("<< /PatternType 3 >>");
  // A pattern type that is not supported gives null, not an exception.
  EXPECT_EQ(CreatePattern(tiling3.get(), {}, {}), nullptr);
  auto stream = test::StreamObj(
      "<< /PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 10 20] /XStep 12.75 /YStep 5 "
      "/Matrix [2 0 0 /x 5 5] >>",
      "");
  auto pattern = CreatePattern(stream.get(), {}, {});
  ASSERT_TRUE(pattern);
  auto& tiling = static_cast<TPSTilingPattern&>(*pattern);
  EXPECT_EQ(tiling.FPaintType, TPsPaintType::PtUncoloredPattern);
  // The step is rounded to a whole number, 12.75 to 13.
  EXPECT_EQ(tiling.FXStep, 13);
  // Reading stops at the fourth element, which is no number. The first three are kept and the rest
  // stay as in the identity matrix, so the two 5s are not used.
  EXPECT_EQ(tiling.FMatrix, (TCTM{2, 0, 0, 1, 0, 0}));
  EXPECT_EQ(tiling.FBBox.Right, 10);
  auto copy = pattern->Copy();
  EXPECT_EQ(static_cast<TPSTilingPattern&>(*copy).FMatrix, tiling.FMatrix);
}

}  // namespace
}  // namespace vl
