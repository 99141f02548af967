// Bitmap clipping: pixels outside the clip state become transparent, the device rectangle narrows.
#include <gtest/gtest.h>

#include "graphic/Graphic.BitmapClipper.h"

namespace vl {
namespace {

constexpr TPathDirection kBcCW = TPathDirection::pdClockwise;
constexpr TPathDirection kBcCCW = TPathDirection::pdCounterClockwise;
// Alpha is in the top byte, followed by red, green and blue.
constexpr TColor32 kOpaqueRed = 0xFFFF0000;

// Holds the bitmap and the three lists a clip state is made of: paths are gathered in commands,
// and commands in object clip paths. Clipping writes to the bitmap, so tests take a fresh fixture
// for each clip that changes it.
struct TBitmapClipFixture {
  TPdfClipPathList clips;
  TPdfClipPathCmdList commands;
  TPdfObjectClipPathList objects;
  TBitmap32 bitmap;
  std::unique_ptr<TCustomDeviceClipper> clipper = GetBitmapClipper();

  // Ten pixels across bounds 100 wide make each pixel 10 units, so edges at multiples of 10 fall
  // between pixels and the expected rows are exact.
  TBitmapClipFixture() {
    bitmap.SetSize(10, 10);
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 10; ++x) *bitmap.GetPixelPtr(x, y) = kOpaqueRed;
  }
  // Builds one clip state from rectangles under a single fill rule. The command on the stack is
  // only a template: the one returned by the command list is attached, since the local ends with
  // this call.
  TPdfObjectClipPath* Object(TGraphicClipMode mode, std::initializer_list<std::pair<TPdfRect, TPathDirection>> rects,
                             TPdfObjectClipPath* parent = nullptr) {
    TPdfClipPathCmd standalone;
    standalone.SetClipMode(mode);
    for (const auto& [rect, direction] : rects) standalone.AddClipPath(clips.AddClipRect(rect, direction));
    TPdfObjectClipPath* object = objects.AddObjectClipPath();
    object->AddClipPathCmd(commands.AddClipPathCmd(standalone));
    object->SetParent(parent);
    return object;
  }
  // One character per pixel row: '#' visible, '.' transparent.
  std::string Row(int32_t y) {
    std::string s;
    for (int32_t x = 0; x < 10; ++x) s += (*bitmap.GetPixelPtr(x, y) >> 24) ? '#' : '.';
    return s;
  }
  // Ignores alpha and checks the colour of all pixels, including those made transparent: clipping
  // may change only the alpha byte.
  bool ColoursKept() {
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 10; ++x)
        if ((*bitmap.GetPixelPtr(x, y) & 0x00FFFFFF) != 0xFF0000) return false;
    return true;
  }
};

TEST(BitmapClipper, LeftHalfWithAndWithoutClipping) {
  TBitmapClipFixture f;
  TPdfObjectClipPath* left = f.Object(TGraphicClipMode::gcmWinding, {{{0, 0, 50, 100}, kBcCW}});
  TBounds bounds(0, 0, 100, 100);
  // With the flag off, the pixels stay as they are and the result says not clipped, yet the bounds
  // still shrink to the clip.
  EXPECT_EQ(f.clipper->ClipBitmap(f.bitmap, nullptr, left, false, bounds), TBitmapClipResult::bcrNotClipped);
  EXPECT_EQ(bounds.Right, 50);
  EXPECT_EQ(f.Row(0), "##########");

  // The bounds are both input and output, so they have to be restored before the second call.
  bounds = TBounds(0, 0, 100, 100);
  EXPECT_EQ(f.clipper->ClipBitmap(f.bitmap, nullptr, left, true, bounds), TBitmapClipResult::bcrClipped);
  EXPECT_EQ(bounds.Left, 0);
  EXPECT_EQ(bounds.Right, 50);
  EXPECT_EQ(bounds.Bottom, 100);
  for (int32_t y = 0; y < 10; ++y) EXPECT_EQ(f.Row(y), "#####.....");
  EXPECT_TRUE(f.ColoursKept());
}

TEST(BitmapClipper, ClipMissingTheImage) {
  TBitmapClipFixture f;
  TBounds bounds(0, 0, 100, 100);
  // The image ends at 100. A gap of 0.0002 counts as missing it, and the bounds collapse to zero
  // width; the gap of 0.00005 further down is within the tolerance and counts as touching.
  TPdfObjectClipPath* beyond = f.Object(TGraphicClipMode::gcmWinding, {{{100.0002, 0, 200, 100}, kBcCW}});
  EXPECT_EQ(f.clipper->ClipBitmap(f.bitmap, nullptr, beyond, true, bounds), TBitmapClipResult::bcrFullTransparent);
  EXPECT_EQ(bounds.Left, 0);
  EXPECT_EQ(bounds.Right, 0);
  TBitmapClipFixture g;
  bounds = TBounds(0, 0, 100, 100);
  TPdfObjectClipPath* touching = g.Object(TGraphicClipMode::gcmWinding, {{{100.00005, 0, 200, 100}, kBcCW}});
  EXPECT_EQ(g.clipper->ClipBitmap(g.bitmap, nullptr, touching, false, bounds), TBitmapClipResult::bcrNotClipped);
}

TEST(BitmapClipper, NothingToDo) {
  TBitmapClipFixture f;
  TPdfObjectClipPath* left = f.Object(TGraphicClipMode::gcmWinding, {{{0, 0, 50, 100}, kBcCW}});
  // The first rectangle has equal top and bottom, so there is no area to clip. A missing clip and
  // an empty bitmap end the same way, with the bounds untouched.
  TBounds flat(0, 10, 100, 10), bounds(0, 0, 100, 100);
  EXPECT_EQ(f.clipper->ClipBitmap(f.bitmap, nullptr, left, true, flat), TBitmapClipResult::bcrNotClipped);
  EXPECT_EQ(f.clipper->ClipBitmap(f.bitmap, nullptr, nullptr, true, bounds), TBitmapClipResult::bcrNotClipped);
  TBitmap32 empty;
  EXPECT_EQ(f.clipper->ClipBitmap(empty, nullptr, left, true, bounds), TBitmapClipResult::bcrNotClipped);
  EXPECT_EQ(bounds.Right, 100);
  EXPECT_EQ(f.Row(0), "##########");
}

TEST(BitmapClipper, FillRulesOfOverlappingRectangles) {
  struct Case {
    const char* name;
    TGraphicClipMode mode;
    TPathDirection second;
    const char* row;
  };
  // The rectangles overlap from 30 to 50, pixels 3 and 4. There the winding number is 2 for equal
  // directions, which is inside, and 0 for opposite ones, which is a hole. Even-odd counts two
  // crossings and leaves the hole whatever the direction.
  const Case cases[] = {
      {"nonzero, same direction", TGraphicClipMode::gcmWinding, kBcCW, "########.."},
      {"nonzero, opposite directions", TGraphicClipMode::gcmWinding, kBcCCW, "###..###.."},
      {"even-odd", TGraphicClipMode::gcmEvenOdd, kBcCW, "###..###.."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmapClipFixture f;
    TPdfObjectClipPath* clip = f.Object(c.mode, {{{0, 0, 50, 100}, kBcCW}, {{30, 0, 80, 100}, c.second}});
    TBounds bounds(0, 0, 100, 100);
    ASSERT_EQ(f.clipper->ClipBitmap(f.bitmap, nullptr, clip, true, bounds), TBitmapClipResult::bcrClipped);
    EXPECT_EQ(f.Row(5), c.row);
  }
}

TEST(BitmapClipper, ParentClipRestrictsToo) {
  TBitmapClipFixture f;
  TPdfObjectClipPath* parent = f.Object(TGraphicClipMode::gcmWinding, {{{0, 0, 100, 50}, kBcCW}});
  // The parent keeps the upper half and the child the left half. Only their intersection remains,
  // so row 7 vanishes although the child alone would show it.
  TPdfObjectClipPath* child = f.Object(TGraphicClipMode::gcmWinding, {{{0, 0, 50, 100}, kBcCW}}, parent);
  TBounds bounds(0, 0, 100, 100);
  ASSERT_EQ(f.clipper->ClipBitmap(f.bitmap, nullptr, child, true, bounds), TBitmapClipResult::bcrClipped);
  EXPECT_EQ(f.Row(2), "#####.....");
  EXPECT_EQ(f.Row(7), "..........");
  EXPECT_EQ(bounds.Bottom, 50);
}

TEST(BitmapClipper, CurvedClipPath) {
  TBitmapClipFixture f;
  TPdfShapes circle;
  // Four Bezier quarters approximate a circle of radius 30 around (50, 50); k is the usual control
  // point distance for a quarter circle, as a fraction of the radius.
  const double k = 0.5523, r = 30;
  auto bezier = [](TPdfPoint a, TPdfPoint b, TPdfPoint c, TPdfPoint d) { return TPdfShape{TPdfLineType::ltBezier, a, b, c, d}; };
  circle = {bezier({50 + r, 50}, {50 + r, 50 + k * r}, {50 + k * r, 50 + r}, {50, 50 + r}),
            bezier({50, 50 + r}, {50 - k * r, 50 + r}, {50 - r, 50 + k * r}, {50 - r, 50}),
            bezier({50 - r, 50}, {50 - r, 50 - k * r}, {50 - k * r, 50 - r}, {50, 50 - r}),
            bezier({50, 50 - r}, {50 + k * r, 50 - r}, {50 + r, 50 - k * r}, {50 + r, 50})};
  TPdfClipPathCmd standalone;
  standalone.SetClipMode(TGraphicClipMode::gcmWinding);
  standalone.AddClipPath(f.clips.AddClipPath(circle));
  TPdfObjectClipPath* clip = f.objects.AddObjectClipPath();
  clip->AddClipPathCmd(f.commands.AddClipPathCmd(standalone));
  TBounds bounds(0, 0, 100, 100);
  ASSERT_EQ(f.clipper->ClipBitmap(f.bitmap, nullptr, clip, true, bounds), TBitmapClipResult::bcrClipped);
  EXPECT_EQ(f.Row(0), "..........");
  // Row 5 has its centre at y = 55, where the circle reaches sqrt(900 - 25), about 29.6, to each
  // side. Pixel centres from 25 to 75 lie inside, which are columns 2 to 7. For row 2, at y = 25,
  // the reach is about 16.6 and columns 3 to 6 remain.
  EXPECT_EQ(f.Row(5), "..######..");
  EXPECT_EQ(f.Row(2), "...####...");
}

// Outlines that do not reach into the image: the image stays whole inside a ring of them and
// vanishes in the notch of an L whose box holds it.
TEST(BitmapClipper, OutlineAwayFromTheImage) {
  const auto outline = [](std::vector<TPdfPoint> points) {
    TPdfShapes shapes;
    // The end point goes in the last slot, and the two control points between stay empty for a
    // line. The modulo joins the last point to the first, closing the outline.
    for (size_t i = 0; i < points.size(); ++i)
      shapes.push_back({TPdfLineType::ltLine, points[i], {}, {}, points[(i + 1) % points.size()]});
    return shapes;
  };
  const struct {
    const char* Name;
    TPdfShapes Outline;
    const char* Row;
  } cases[] = {
      {"ring", outline({{-500, -400}, {600, -500}, {650, 600}, {-400, 550}}), "##########"},
      {"notch", outline({{0, 0}, {100, 0}, {100, 30}, {30, 30}, {30, 100}, {0, 100}}), ".........."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TBitmapClipFixture f;
    TPdfClipPathCmd standalone;
    standalone.SetClipMode(TGraphicClipMode::gcmWinding);
    standalone.AddClipPath(f.clips.AddClipPath(c.Outline));
    TPdfObjectClipPath* clip = f.objects.AddObjectClipPath();
    clip->AddClipPathCmd(f.commands.AddClipPathCmd(standalone));
    // No edge of either outline crosses this square. In the second case it lies within the
    // outline's box but beyond both arms, which end at 30, so comparing boxes would not be enough.
    // Both cases report clipped, even where all pixels stay.
    TBounds bounds(50, 50, 90, 90);
    ASSERT_EQ(f.clipper->ClipBitmap(f.bitmap, nullptr, clip, true, bounds), TBitmapClipResult::bcrClipped);
    for (int32_t y = 0; y < 10; ++y) EXPECT_EQ(f.Row(y), c.Row);
    EXPECT_TRUE(f.ColoursKept());
  }
}

// An image placed by its matrix: the device's and the image's transformations map the clip.
TEST(BitmapClipper, SimpleTransformAndZeroScale) {
  TPdfDeviceTransformParams device;
  device.FillTransformParams({0, 0, 200, 100}, 0, 1, 1, {0, 0}, {1, 0, 0, 1, 0, 0});
  TPdfTransformParams image;
  // The matrix spans y from 20 to 70 upwards. On a page 100 high this turns into 100 - 70 = 30 to
  // 100 - 20 = 80 in device coordinates.
  image.FillTransformParams({100, 0, 0, 50, 10, 20});  // device rectangle (10, 30)-(110, 80)
  ASSERT_EQ(image.GetTransformType(), TTransformParamsType::ttSimpleTransform);
  TPdfTransformParams flat = image;
  // A vertical scale of 0 cannot be inverted, yet the outcome must equal that of the intact
  // parameters.
  flat.SetScaleY(0);
  for (const TPdfTransformParams* params : {&image, &flat}) {
    TBitmapClipFixture f;
    f.clipper->SetDeviceTransformParams(&device);
    // A bitmap pixel covers 10 by 5 units here, so the clip keeps columns 0 to 4 and rows 0 to 4.
    TPdfObjectClipPath* clip = f.Object(TGraphicClipMode::gcmWinding, {{{10, 30, 60, 55}, kBcCW}});
    TBounds bounds(10, 30, 110, 80);
    ASSERT_EQ(f.clipper->ClipBitmap(f.bitmap, params, clip, true, bounds), TBitmapClipResult::bcrClipped);
    EXPECT_EQ(f.Row(2), "#####.....") << (params == &flat ? "scale 0" : "simple");
    EXPECT_EQ(f.Row(7), "..........");
  }
}

// Rotated by 90 degrees: the bitmap's rows run along the page's x axis.
TEST(BitmapClipper, RotatedImage) {
  TPdfDeviceTransformParams device;
  device.FillTransformParams({0, 0, 200, 100}, 0, 1, 1, {0, 0}, {1, 0, 0, 1, 0, 0});
  TPdfTransformParams image;
  // The horizontal image axis now moves along y and the vertical one along x, but the device
  // rectangle is the same as in the unrotated case, and a quarter turn still counts as a simple
  // transformation.
  image.FillTransformParams({0, 50, -100, 0, 110, 20});  // device rectangle (10, 30)-(110, 80)
  ASSERT_EQ(image.GetTransformType(), TTransformParamsType::ttSimpleTransform);
  TBitmapClipFixture f;
  f.clipper->SetDeviceTransformParams(&device);
  TPdfObjectClipPath* clip = f.Object(TGraphicClipMode::gcmWinding, {{{10, 30, 60, 80}, kBcCW}});
  TBounds bounds(10, 30, 110, 80);
  ASSERT_EQ(f.clipper->ClipBitmap(f.bitmap, &image, clip, true, bounds), TBitmapClipResult::bcrClipped);
  // Row 2 lies at x = 10 + 2.5 * 10 = 35, inside the clip that ends at 60, and is kept over its
  // full length. Row 7 lies at 85 and disappears. Without the rotation each row would be cut in
  // half instead.
  EXPECT_EQ(f.Row(2), "##########");
  EXPECT_EQ(f.Row(7), "..........");
}

}  // namespace
}  // namespace vl
