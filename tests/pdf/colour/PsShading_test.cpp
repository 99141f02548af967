/*
 * Builds shadings from dictionaries and small binary streams and checks their colours, bounds,
 * triangles and patches. CreateShading gets a callback that resolves the colour space; the results
 * are then cast to their concrete types to reach the decoded geometry. The mesh tests compose
 * vertex and patch records byte by byte, with Decode ranges chosen so that a raw coordinate equals
 * the decoded one.
 */
#include "pdf/colour/PsShading.h"

#include <gtest/gtest.h>

#include "ColourTestSupport.h"
#include "pdf/colour/PsShading.Mesh.h"
#include "platform/KV_SysUtils.h"

namespace vl {
namespace {

using test::Obj;

// CreateShading receives a bare pointer, so the static vector owns the spaces until the program
// ends. Growing the vector moves the owners, not the spaces, and earlier pointers stay good.
TPsCustomColorSpace* DeviceSpace(TPdfBaseObject* object) {
  static std::vector<std::unique_ptr<TPsCustomColorSpace>> kept;
  kept.push_back(ParseColorSpace(object, nullptr, {}));
  return kept.back().get();
}

std::unique_ptr<TPsCustomShading> Shading(TPdfBaseObject* object) { return CreateShading(object, DeviceSpace); }

TEST(Shadings, AxialAndRadial) {
  auto axial_object = Obj(
      "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] "
      "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] >> >>");
  auto axial = Shading(axial_object.get());
  ASSERT_TRUE(axial);
  EXPECT_TRUE(axial->GetIsValid());
  EXPECT_EQ(axial->GetColor(1.0).Values[0], 255);
  // A parameter above 1 is not clamped to the end colour: 2.4 gives 2, not 255. Below 0 the result
  // is 0.
  EXPECT_EQ(axial->GetColor(2.4).Values[0], 2);
  EXPECT_EQ(axial->GetColor(-0.2).Values[0], 0);
  // A copy reports itself as not valid but still delivers colours.
  EXPECT_FALSE(axial->Copy()->GetIsValid());
  EXPECT_EQ(axial->Copy()->GetColor(1.0).Values[0], 255);

  auto no_function = Obj("<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] >>");
  // A missing function or a wrong number of coordinates still yields an object, so callers must
  // ask GetIsValid.
  EXPECT_FALSE(Shading(no_function.get())->GetIsValid());
  auto five = Obj(
      "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0 5] /Function /Identity >>");
  EXPECT_FALSE(Shading(five.get())->GetIsValid());

  auto radial_object = Obj("<< /ShadingType 3 /ColorSpace /DeviceGray /Coords [0 0 1 4 0 2] /Function /Identity >>");
  auto radial = Shading(radial_object.get());
  TBounds box;
  // The box encloses both circles: x runs from 0 - 1 = -1 to 4 + 2 = 6, and y from -2 to 2, set by
  // the larger radius.
  ASSERT_TRUE(radial->GetShadingGeometryBBox(box));
  EXPECT_EQ(box.Left, -1);
  EXPECT_EQ(box.Top, -2);
  EXPECT_EQ(box.Width, 7);
  EXPECT_EQ(box.Height, 4);
  auto extended = Obj(
      "<< /ShadingType 3 /ColorSpace /DeviceGray /Coords [0 0 1 4 0 2] /Extend [true false] /Function /Identity >>");
  // Extending the shading past one circle leaves it without a box, and the call returns false.
  EXPECT_FALSE(Shading(extended.get())->GetShadingGeometryBBox(box));
  auto unknown = Obj("<< /ShadingType 8 >>");
  EXPECT_EQ(Shading(unknown.get()), nullptr);
}

TEST(Shadings, FunctionBased) {
  auto nine = Obj("<< /ShadingType 1 /ColorSpace /DeviceGray /Function [/Identity /Identity /Identity /Identity "
                  "/Identity /Identity /Identity /Identity /Identity] >>");
  try {
    Shading(nine.get());
    // Reached when nothing was thrown; without it the test would pass silently.
    ADD_FAILURE();
  } catch (const Exception& error) {
    EXPECT_STREQ(error.what(), "Bad number of functions for shading (9)");
  }
  auto chain = Obj("<< /ShadingType 1 /ColorSpace /DeviceRGB /Domain [0 2 0 2] /Function /Identity >>");
  auto shading = Shading(chain.get());
  auto& function_shading = static_cast<TPSFunctionShading&>(*shading);
  EXPECT_EQ(function_shading.GetDomain()[1], 2);
  // The coordinates go through the function as they are, not divided by the domain end 2: 0.5
  // gives 128 and 1.0 gives 255.
  const TPsColor color = function_shading.GetColor(0.5, 1.0);
  EXPECT_EQ(color.Values[0], 128);
  EXPECT_EQ(color.Values[1], 255);
}

TEST(MeshShadings, BitReader) {
  TPsFreeFormTriangleShading reader;
  // The explicit length keeps binary data whole, whatever bytes it contains.
  reader.SetData(std::string("\xA5\x0F", 2));
  EXPECT_EQ(reader.ReadBits(4), 10u);
  // Reads cross byte borders, highest bit first: A5 0F is split into A, 50 and F.
  EXPECT_EQ(reader.ReadBits(8), 0x50u);
  EXPECT_EQ(reader.ReadBits(4), 15u);
  // All ones mark the end of the data. The mark appears when no bit is left, while a partly filled
  // read is padded, as the next case shows.
  EXPECT_EQ(reader.ReadBits(4), 0xFFFFFFFFu);
  reader.SetData(std::string("\xA5", 1));
  EXPECT_EQ(reader.ReadBits(4), 10u);
  EXPECT_EQ(reader.ReadBits(8), 0x50u);  // padded with zero bits
}

// One vertex record: flag, x and y in 16 bits, one 8-bit colour value.
std::string Vertex(uint8_t flag, uint16_t x, uint16_t y, uint8_t gray) {
  // Coordinates are written high byte first, which makes a record of six bytes.
  return std::string{static_cast<char>(flag), static_cast<char>(x >> 8), static_cast<char>(x & 0xFF),
                     static_cast<char>(y >> 8), static_cast<char>(y & 0xFF), static_cast<char>(gray)};
}

// The Decode range 0 to 65535 matches 16 bits, so a coordinate comes out as the number passed to
// Vertex.
std::unique_ptr<TPdfStream> TriangleStream(const std::string& data) {
  return test::StreamObj(
      "<< /ShadingType 4 /ColorSpace /DeviceGray /BitsPerFlag 8 /BitsPerCoordinate 16 /BitsPerComponent 8 "
      "/Decode [0 65535 0 65535 0 1] >>",
      data);
}

std::vector<std::array<int32_t, 3>> Triangles(TPsCustomShading& shading) {
  std::vector<std::array<int32_t, 3>> result;
  for (const TTriangle& t : static_cast<TPsFreeFormTriangleShading&>(shading).FTriangles)
    result.push_back({t.Index1, t.Index2, t.Index3});
  return result;
}

TEST(MeshShadings, FreeFormTriangles) {
  auto strip = TriangleStream(Vertex(0, 0, 0, 0) + Vertex(0, 10, 0, 128) + Vertex(0, 0, 10, 255) +
                              Vertex(1, 10, 10, 64));
  auto shading = Shading(strip.get());
  // Flag 0 starts a triangle from three records. Flag 1 keeps the last two vertices, so vertex 3
  // joins 1 and 2.
  EXPECT_EQ(Triangles(*shading), (std::vector<std::array<int32_t, 3>>{{0, 1, 2}, {1, 2, 3}}));
  double x0, y0, x1, y1, x2, y2;
  TPsColor c0, c1, c2;
  // Triangle 1 consists of vertices 1, 2 and 3, so its first colour is 128 and its last corner is
  // vertex 3 with 64.
  static_cast<TPsFreeFormTriangleShading&>(*shading).GetTriangle(1, x0, y0, c0, x1, y1, c1, x2, y2, c2);
  EXPECT_EQ(x2, 10);
  EXPECT_EQ(c0.Values[0], 128);
  EXPECT_EQ(c2.Values[0], 64);

  auto fan = TriangleStream(Vertex(0, 0, 0, 0) + Vertex(0, 1, 0, 0) + Vertex(0, 0, 1, 0) + Vertex(2, 1, 1, 0) +
                            Vertex(2, 2, 1, 0) + Vertex(2, 2, 2, 0));
  // Flag 2 keeps the first and the last vertex, which turns the triangles around vertex 0.
  EXPECT_EQ(Triangles(*Shading(fan.get())),
            (std::vector<std::array<int32_t, 3>>{{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}}));
  auto first_flag_one = TriangleStream(Vertex(1, 0, 0, 0) + Vertex(0, 1, 0, 0) + Vertex(0, 0, 1, 0));
  // With no triangle before it, flag 1 on the first record counts as a start.
  EXPECT_EQ(Triangles(*Shading(first_flag_one.get())), (std::vector<std::array<int32_t, 3>>{{0, 1, 2}}));
  auto lattice = test::StreamObj("<< /ShadingType 5 /ColorSpace /DeviceGray /VerticesPerRow 2 >>", "");
  // A lattice without data gives no triangles and does not throw.
  EXPECT_EQ(static_cast<TPsLatticeFormTriangleShading&>(*Shading(lattice.get())).GetTriangleCount(), 0);
}

TEST(MeshShadings, Patches) {
  auto no_decode = test::StreamObj("<< /ShadingType 6 /ColorSpace /DeviceGray /BitsPerFlag 8 >>", "");
  try {
    Shading(no_decode.get());
    ADD_FAILURE();
  } catch (const Exception& error) {
    EXPECT_STREQ(error.what(), "Missing or invalid Decode array in shading dictionary");
  }
  // Two Coons patches of 8-bit values: the second (flag 3) shares the first's colours 3 and 0.
  std::string data;
  // Appended as a character, because a string literal with a zero byte would add nothing.
  data += '\0';
  // Point k has both coordinates equal to k, so a decoded coordinate tells which stream point it
  // came from.
  for (int k = 0; k < 12; ++k) data += std::string{static_cast<char>(k), static_cast<char>(k)};
  data += std::string("\x10\x20\x30\x40", 4);
  data += '\x03';
  // A patch with flag 3 brings 8 points and 2 colours instead of 12 and 4, since one edge comes
  // from its predecessor. Its points start at x = 100 to tell them from inherited ones.
  for (int k = 0; k < 8; ++k) data += std::string{static_cast<char>(100 + k), static_cast<char>(k)};
  data += std::string("\x50\x60", 2);
  auto stream = test::StreamObj(
      "<< /ShadingType 6 /ColorSpace /DeviceGray /BitsPerFlag 8 /BitsPerCoordinate 8 /BitsPerComponent 8 "
      "/Decode [0 255 0 255 0 1] >>",
      data);
  auto shading = Shading(stream.get());
  auto& patches = static_cast<TPSCustomPatchShading&>(*shading);
  ASSERT_EQ(patches.GetPatchCount(), 2);
  const TPSPatch& second = patches.GetPatch(1);
  EXPECT_EQ(second.Color[0].Values[0], 0x40);  // colour 0 of the patch is the first's colour 3
  EXPECT_EQ(second.Color[1].Values[0], 0x10);
  EXPECT_EQ(second.X[0], 9);                   // point 0 is the first's point 9
  EXPECT_EQ(patches.GetPatch(0).X[7], 4);      // stream point 4 sits at grid index 7
  EXPECT_EQ(patches.Copy()->GetShadingType(), TPsShadingType::stCoonPatch);
}

}  // namespace
}  // namespace vl
