// The bitmap device: page set-up, paths, images, clips, groups and soft masks, on small pages and on
// a device driven directly.
#include <gtest/gtest.h>

#include <cmath>

#include "export/image/BitmapTestSupport.h"
#include "render/PdfImageParams.h"
#include "render/PS.GraphicState.h"

namespace vl::test {
namespace {

// A device drawing onto a transparent bitmap, user space = pixels (y down), no page clip.
struct TDirectDevice {
  // The device keeps a pointer to this bitmap, so the bitmap is declared first and outlives it:
  // members are destroyed in reverse order.
  TBitmap32 target;
  TBitmap32OutputDevice device;
  TPSGraphicState state;

  TDirectDevice(int32_t W, int32_t H) : state(TBounds(0, 0, W, H), 0, 1, 1) {
    target.SetSize(W, H);
    target.Clear(0);
    device.SetBitmap32(&target);
    // The clip rectangle equals the page, so BeginPage pushes no clip and the tests start with an
    // unclipped device.
    device.SetPageClipRect({0, 0, double(W), double(H)});
    device.BeginPage(state, TBounds(0, 0, W, H), 0, 1, 1);
    // The identity matrix is set after BeginPage, replacing the page's own matrix, and is given to
    // both the state and the device, which are told of a matrix separately.
    state.SetCTM(1, 0, 0, 1, 0, 0);
    device.UpdateCTM(state, 1, 0, 0, 1, 0, 0);
  }
  void Rect(double X, double Y, double W, double H) {
    // Path operators append, so the previous path is dropped first. Nothing is drawn here; the
    // caller follows with Fill or Clip on the same state.
    state.ClearPath();
    state.RectanglePath(X, Y, W, H);
  }
  // Pixels whose alpha is not 0.
  int64_t Covered(TRect R) {
    // A pixel with the slightest coverage counts as a whole one, so exact counts are meaningful
    // only for shapes on whole pixel edges. Right and Bottom are exclusive.
    int64_t n = 0;
    for (int32_t y = R.Top; y < R.Bottom; ++y)
      for (int32_t x = R.Left; x < R.Right; ++x) n += Alpha(target.GetPixel(x, y)) > 0 ? 1 : 0;
    return n;
  }
};

class BitmapDevice : public TBitmapFixture {};

// ---------------------------------------------------------------- page set-up

TEST_F(BitmapDevice, PageClipOnlyWhenTheClipRectangleIsSmallerThanThePage) {
  // The first case exceeds the page width by 0.00005 and needs no clip. In the last one the page
  // turned by 90 degrees is 30 wide and 40 high, so a clip only 30 high is smaller than it and
  // must be pushed.
  struct {
    TPdfRect clip;
    int32_t rotate;
    bool clipped;
  } cases[] = {
      {{0, 0, 40.00005, 30}, 0, false},
      {{5, 5, 35, 25}, 0, true},
      // Rotated by 90 or 270 degrees, the bounds are compared with x and y exchanged.
      {{0, 0, 30, 40}, 90, false},
      {{0, 0, 30, 40}, 270, false},
      {{0, 0, 40, 30}, 90, true},
  };
  for (const auto& c : cases) {
    TBitmap32 target;
    target.SetSize(40, 40);
    target.Clear(0);
    TBitmap32OutputDevice device;
    TPSGraphicState state(TBounds(0, 0, 40, 30), 0, 1, 1);
    device.SetBitmap32(&target);
    device.SetPageClipRect(c.clip);
    device.BeginPage(state, TBounds(0, 0, 40, 30), c.rotate, 1, 1);
    EXPECT_EQ(device.GetClippathStack().GetCount(), c.clipped ? 1 : 0) << c.clip.Right << " " << c.rotate;
    // Only the second case gets here. Its clip runs from 5 to 35 across and 5 to 25 down, so the
    // large fill must miss (2, 2) and reach (20, 20).
    if (c.rotate == 0 && c.clipped) {
      state.SetCTM(1, 0, 0, 1, 0, 0);
      device.UpdateCTM(state, 1, 0, 0, 1, 0, 0);
      state.RectanglePath(0, 0, 40, 40);
      device.Fill(state);
      EXPECT_EQ(Alpha(target.GetPixel(2, 2)), 0);
      EXPECT_GT(Alpha(target.GetPixel(20, 20)), 0);
    }
  }
}

TEST_F(BitmapDevice, OnePointSubpathDrawsNothingTwoEqualPointsAMark) {
  // With a round cap and width 4, two equal points give a dot around (50, 50), while a lone moveto
  // has no segment to which caps could be added.
  auto dot = RenderContent("4 w 1 J 0 G 50 50 m S");
  EXPECT_EQ(PaintedIn(*dot, {40, 40, 60, 60}), 0);
  auto mark = RenderContent("4 w 1 J 0 G 50 50 m 50 50 l S");
  EXPECT_TRUE(Painted(mark->GetPixel(50, 50)));
}

TEST_F(BitmapDevice, CurvesGetLeadPointsAlongTheirTangentsUnlessTheControlPointMeetsTheEnd) {
  // In the first case the start tangent points along +x, so the lead-in point is near (-0.0001,
  // 0); the end tangent points along +y, so the lead-out is near (20, 20.0001). A control point
  // 0.0000005 from the start counts as meeting it and gives no direction.
  struct {
    double c1x, c1y, c2x, c2y;
    bool leadIn, leadOut;
  } cases[] = {
      {10, 0, 20, 10, true, true},
      {0, 0, 20, 10, false, true},
      {0.0000005, 0, 20, 10, false, true},
      {10, 0, 20, 20, true, false},
  };
  for (const auto& c : cases) {
    TDirectDevice d(40, 40);
    d.state.ClearPath();
    d.state.MoveTo(0, 0);
    d.state.CurveTo(c.c1x, c.c1y, c.c2x, c.c2y, 20, 20);
    // The conversion is called directly, without drawing, since a shift of 1/10000 unit would not
    // be visible in pixels.
    const TArrayOfArrayOfFloatPoint polygons = d.device.ConvertPsPathToFloatPointArray(d.state);
    ASSERT_EQ(polygons.size(), 1u);
    const TArrayOfFloatPoint& p = polygons[0];
    ASSERT_GE(p.size(), 3u);
    // A lead point lies 1/10000 unit beyond the end, away from its control point.
    EXPECT_EQ(p.front().X < 0, c.leadIn) << c.c1x;
    EXPECT_NEAR(p.front().Y, 0, 1e-3);
    EXPECT_EQ(p.back().Y > 20, c.leadOut) << c.c2y;
    EXPECT_NEAR(p.back().X, 20, 1e-3);
  }
}

// ---------------------------------------------------------------- images

// A bitmap of two colours in columns of the given width.
std::unique_ptr<TBitmap32> Stripes(int32_t W, int32_t H, int32_t AColumn) {
  // Column 0 is white and every pixel is opaque. A column width equal to the image width, as in
  // Stripes(20, 20, 20), gives a plain white image for tests that only count coverage.
  auto b = std::make_unique<TBitmap32>();
  b->SetSize(W, H);
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) b->SetPixel(x, y, (x / AColumn) % 2 ? 0xFF000000u : 0xFFFFFFFFu);
  return b;
}

TPdfImageParams ImageAt(TBounds ABounds, int32_t W, int32_t H, bool AInterpolate = false) {
  TPdfImageParams p;
  p.SetBounds(ABounds);
  p.SetSourceWidth(W);
  p.SetSourceHeight(H);
  p.SetDpiX(72);
  p.SetDpiY(72);
  p.SetInterpolate(AInterpolate);
  // Images are placed by their bounds alone by default; a test that wants the matrix path sets
  // another transform type on the result.
  p.GetTransformParams().SetTransformType(TTransformParamsType::ttNoTransform);
  return p;
}

// Pixels of a row that are neither the black nor the white of the stripes.
int GreyPixels(TBitmap32& B, int32_t Y, int32_t X0, int32_t X1) {
  int n = 0;
  for (int32_t x = X0; x < X1; ++x) {
    const int r = Red(B.GetPixel(x, Y));
    // The margin of 8 levels at each end absorbs rounding. A pixel left transparent has red 0 and
    // passes for black, so it is not counted as grey.
    n += r > 8 && r < 247 ? 1 : 0;
  }
  return n;
}

TEST_F(BitmapDevice, SmallImagesAreDrawnFromAFivefoldCopyOnlyWhenTransformed) {
  struct {
    int32_t size;
    int32_t enlarged;
  } cases[] = {{3, 1}, {20, 0}};
  for (const auto& c : cases) {
    TDirectDevice d(60, 60);
    auto image = Stripes(c.size, c.size, 1);
    TPdfImageParams params = ImageAt({0, 0, 40, 40}, c.size, c.size);
    params.GetTransformParams().SetTransformType(TTransformParamsType::ttComplexTransform);
    // The matrix maps the unit square to the area from 5 to 45 both ways, 1600 pixels; asking for
    // more than 1500 allows for losses along the edges. State and device must both receive it
    // before DrawBitmap.
    d.state.SetCTM(40, 0, 0, 40, 5, 5);
    d.device.UpdateCTM(d.state, 40, 0, 0, 40, 5, 5);
    d.device.DrawBitmap(d.state, *image, params);
    EXPECT_EQ(d.device.GetEnlargedImageCount(), c.enlarged) << c.size;
    EXPECT_GT(d.Covered({5, 5, 45, 45}), 1500) << c.size;
  }
}

TEST_F(BitmapDevice, ImageSamplingFollowsTheScaleAndTheInterpolateFlag) {
  struct {
    int32_t size, column;
    double drawn;
    bool interpolate;
    bool greys;
  } cases[] = {
      {4, 1, 40, false, false},  // enlarged: nearest neighbour
      {4, 1, 40, true, true},    // enlarged with /Interpolate: bilinear
      {40, 2, 10, false, true},  // shrunk both ways: bilinear
  };
  for (const auto& c : cases) {
    TDirectDevice d(50, 50);
    auto image = Stripes(c.size, c.size, c.column);
    d.device.DrawBitmap(d.state, *image, ImageAt({0, 0, c.drawn, c.drawn}, c.size, c.size, c.interpolate));
    // The first and last pixels of the row are left out, as blending with the empty surroundings
    // could look like grey. In the shrunk case one target pixel spans four source pixels, two
    // white and two black, so its centre falls on a stripe edge and bilinear sampling mixes both
    // colours.
    const int greys = GreyPixels(d.target, int32_t(c.drawn / 2), 1, int32_t(c.drawn) - 1);
    EXPECT_EQ(greys > 0, c.greys) << c.size << " to " << c.drawn << (c.interpolate ? " interpolated" : "");
  }
}

TEST_F(BitmapDevice, AnImageWithItsOwnSoftMaskIsNotMaskedAgain) {
  for (TMaskType type : {TMaskType::mtSoft, TMaskType::mtNoMask}) {
    TDirectDevice d(40, 40);
    // An alpha mask whose group paints nothing hides everything.
    d.state.SetSoftmaskResourceID(7);
    d.device.BeginSoftmaskGroup(d.state, TBounds(0, 0, 40, 40), true, -1, TPostscriptColor(), 7);
    d.device.BeginTransparencyGroup(d.state, TBounds(0, 0, 40, 40), nullptr, -1, false);
    d.device.EndTransparencyGroup(d.state);
    d.device.EndSoftmaskGroup(d.state);
    auto image = Stripes(20, 20, 20);
    TPdfImageParams params = ImageAt({0, 0, 20, 20}, 20, 20);
    params.SetMaskType(type);
    d.device.DrawBitmap(d.state, *image, params);
    // The same mask is in force in both passes, so only the image's mask type decides: mtSoft must
    // cover most of its 400 pixels, mtNoMask next to none.
    EXPECT_EQ(d.Covered({0, 0, 20, 20}) > 300, type == TMaskType::mtSoft);
  }
}

TEST_F(BitmapDevice, APageOffsetShiftsDrawingAndTheClipAlike) {
  TDirectDevice d(60, 60);
  d.Rect(0, 0, 20, 20);
  d.device.Clip(d.state);
  // The offset is set after the clip was recorded, so this checks that it also moves existing
  // clips: the area from 0 to 20 becomes 20 to 40 across and 10 to 30 down.
  d.device.SetPageOffset(20, 10);
  d.Rect(0, 0, 60, 60);
  d.device.Fill(d.state);
  // The fill covers the shifted clip only.
  EXPECT_EQ(d.Covered({20, 10, 40, 30}), 400);
  // The same count over the whole bitmap shows that nothing was painted outside the shifted clip.
  EXPECT_EQ(d.Covered({0, 0, 60, 60}), 400);
  auto image = Stripes(10, 10, 10);
  d.target.Clear(0);
  // Offset and clip are still in force; the image lands at (20, 10), within the clip, so all 100
  // pixels remain.
  d.device.DrawBitmap(d.state, *image, ImageAt({0, 0, 10, 10}, 10, 10));
  EXPECT_EQ(d.Covered({20, 10, 30, 20}), 100);
  EXPECT_EQ(d.Covered({0, 0, 60, 60}), 100);
}

TEST_F(BitmapDevice, TheRegistryGivesThisDeviceForBitmaps) {
  TOutputDeviceClass create = FindOutputDeviceClass(TPdfOutputFormat::ofBitmap32);
  ASSERT_TRUE(create);
  std::unique_ptr<TPdfOutputDevice> device = create();
  EXPECT_NE(dynamic_cast<TBitmap32OutputDevice*>(device.get()), nullptr);
}

// ---------------------------------------------------------------- clips

TEST_F(BitmapDevice, TheSameRectangleClippedTwiceIsOneCommand) {
  TDirectDevice d(40, 40);
  // The path is built anew for each pass, so the second command must be recognised by its
  // coordinates.
  for (int i = 0; i < 2; ++i) {
    d.Rect(5, 5, 20, 20);
    d.device.Clip(d.state);
  }
  EXPECT_EQ(d.device.GetClippathStack().Top().GetCount(), 1);
}

TEST_F(BitmapDevice, AClipLargerThanThePageLeavesNoClip) {
  TDirectDevice d(40, 40);
  d.Rect(-10, -10, 60, 60);
  d.device.Clip(d.state);
  // Clip only records a command; the coverage is worked out in UpdateClip, so the result can be
  // read only after this call.
  d.device.UpdateClip();
  EXPECT_FALSE(d.device.GetHasClipPath());
}

TEST_F(BitmapDevice, AnAlmostClosedRectangleTakesTheFastPathWithinOneHundredth) {
  // The fast path sets whole pixels; a polygon fill leaves partial coverage on fractional edges.
  struct {
    float gap;
    bool rectCommand;
    bool fastPath;
  } cases[] = {{0, true, true}, {0.005f, false, true}, {0.02f, false, false}};
  for (const auto& c : cases) {
    TDirectDevice d(40, 40);
    d.state.ClearPath();
    // Edges at half pixels tell the two ways apart: a polygon fill covers the border pixels in
    // part, the fast path gives each pixel all or nothing. The last point misses the start by the
    // gap, and ClosePath is left out so that the gap remains.
    d.state.MoveTo(10.5, 10.5);
    d.state.LineTo(30.5, 10.5);
    d.state.LineTo(30.5, 30.5);
    d.state.LineTo(10.5, 30.5);
    d.state.LineTo(10.5 + c.gap, 10.5);
    d.device.Clip(d.state);
    ASSERT_EQ(d.device.GetClippathStack().Top().GetCount(), 1);
    EXPECT_EQ(d.device.GetClippathStack().Top().GetItem(0).FIsClipRect, c.rectCommand) << c.gap;
    d.device.UpdateClip();
    const std::vector<TFixed>& v = d.device.GetClipValues();
    bool partial = false;
    // Coverage runs from 0 to 0xFF00 for a fully covered pixel; one value strictly between is
    // enough to show a polygon fill.
    for (TFixed value : v) partial = partial || (value > 0 && value < 0xFF00);
    EXPECT_EQ(!partial, c.fastPath) << c.gap;
  }
}

// Rectangles nested in part, as the cells of a table clip their texts inside the page's and the
// table's clips: the fill covers what all of them cover, whole pixels as one rectangle's clip does.
TEST_F(BitmapDevice, RectangleClipsCoverTheirIntersection) {
  // Right and Bottom hold width and height here. The three clips share x from 5 to 22 and y from 8
  // to 18, so 17 * 10 = 170 pixels. Clips that lie apart must hide everything, not count as having
  // no clip.
  struct {
    const char* name;
    std::vector<TRect> clips;  // left, top, width, height
    int64_t covered;
  } cases[] = {{"two in part", {{5, 5, 20, 20}, {15, 10, 20, 20}}, 10 * 15},
               {"three", {{0, 0, 40, 30}, {5, 5, 30, 30}, {2, 8, 20, 10}}, 17 * 10},
               {"apart", {{0, 0, 10, 10}, {20, 20, 10, 10}}, 0}};
  for (const auto& c : cases) {
    TDirectDevice d(40, 40);
    for (const TRect& clip : c.clips) {
      d.Rect(clip.Left, clip.Top, clip.Right, clip.Bottom);
      d.device.Clip(d.state);
    }
    d.Rect(0, 0, 40, 40);
    d.device.Fill(d.state);
    EXPECT_EQ(d.Covered({0, 0, 40, 40}), c.covered) << c.name;
  }
}

TEST_F(BitmapDevice, OverlappingClipsKeepTheSecondCoverageWhereBothCover) {
  TDirectDevice d(40, 40);
  // The first triangle holds the upper left half and the second the lower right; they meet along x
  // + y = 40.
  d.state.ClearPath();
  d.state.MoveTo(0, 0);
  d.state.LineTo(40, 0);
  d.state.LineTo(0, 40);
  d.state.ClosePath();
  d.device.Clip(d.state);
  d.state.ClearPath();
  d.state.MoveTo(40, 40);
  d.state.LineTo(0, 40);
  d.state.LineTo(40, 0);
  d.state.ClosePath();
  d.device.Clip(d.state);
  d.device.UpdateClip();
  const std::vector<TFixed>& v = d.device.GetClipValues();
  // Only the pixels on the shared diagonal are covered, each partly.
  EXPECT_EQ(v[5 * 40 + 5], 0);
  EXPECT_EQ(v[35 * 40 + 35], 0);
  EXPECT_GT(v[20 * 40 + 19], 0);
  EXPECT_LT(v[20 * 40 + 19], 0xFF00);
}

// A clip taller than the rows drawn at once: a triangle narrowing down the page, then a second clip
// that keeps the lower part. Each row's coverage follows the slanted edge, across the bands too.
TEST_F(BitmapDevice, ATallClipCoversEachRowOnceAcrossItsBands) {
  constexpr int32_t width = 20, height = 2500, lowerPart = 1500;
  TDirectDevice d(width, height);
  d.state.ClearPath();
  d.state.MoveTo(0, 0);
  d.state.LineTo(width, 0);
  d.state.LineTo(0, height);
  d.state.ClosePath();
  d.device.Clip(d.state);
  d.device.UpdateClip();
  // Sums a row's coverage in pixels. The values are fetched on each call, so the helper also sees
  // the result of the second UpdateClip.
  const auto rowWidth = [&](int32_t y) {
    const std::vector<TFixed>& v = d.device.GetClipValues();
    double sum = 0;
    for (int32_t x = 0; x < width; ++x) sum += v[static_cast<size_t>(y) * width + x];
    return sum / 0xFF00;
  };
  // The edge is measured at the middle of each row: row 1250 is expected to be 20 * (1 - 1250.5 /
  // 2500), about 10 pixels, wide. A row missed or added twice where bands meet would be far off.
  for (int32_t y = 0; y < height; ++y)
    ASSERT_NEAR(rowWidth(y), width * (1 - (y + 0.5) / height), 0.2) << "row " << y;
  d.state.ClearPath();
  d.state.MoveTo(0, lowerPart);
  d.state.LineTo(width, lowerPart);
  // One unit of slant keeps the shape off the rectangle fast path. It lies beyond the right page
  // edge, so it removes nothing inside.
  d.state.LineTo(width + 1, height);  // not a rectangle
  d.state.LineTo(0, height);
  d.state.ClosePath();
  d.device.Clip(d.state);
  d.device.UpdateClip();
  for (int32_t y = 0; y < height; ++y) {
    // The tolerance is wider than for the first clip because a pixel covered by both takes the
    // second clip's coverage: the partly covered pixel on the slanted edge can count as full,
    // adding up to one pixel a row.
    const double edge = width * (1 - (y + 0.5) / height);
    if (y < lowerPart)
      ASSERT_EQ(rowWidth(y), 0) << "row " << y;
    else
      ASSERT_NEAR(rowWidth(y), edge, 1.5) << "row " << y;
  }
}

TEST_F(BitmapDevice, RestoringAfterAClipMarksTheCoverageStaleSaveAndRestoreAloneDoNot) {
  TDirectDevice d(40, 40);
  d.Rect(5, 5, 10, 10);
  d.device.Clip(d.state);
  // This brings the coverage up to date, so a stale mark seen after the first save and restore
  // could only come from those two calls.
  d.device.UpdateClip();
  d.device.SaveState(d.state);
  d.device.RestoreState(d.state);
  EXPECT_FALSE(d.device.GetClipPathChanged());
  d.device.SaveState(d.state);
  d.Rect(6, 6, 5, 5);
  d.device.Clip(d.state);
  d.state.ClearPath();
  // The inner clip is evaluated before the restore; otherwise the mark checked below might be left
  // from Clip itself and prove nothing about RestoreState.
  d.device.UpdateClip();
  d.device.RestoreState(d.state);
  EXPECT_TRUE(d.device.GetClipPathChanged());
}

// Pages drawn with and without a group around the drawing.
struct TGroupCase {
  const char* name;
  std::string content, resources;
  // Further PDF objects, numbered from 5 in the order given: the content's resources refer to the
  // first as 5 0 R and to the second as 6 0 R.
  std::vector<std::string> more;
};

TEST_F(BitmapDevice, GroupsDrawWhereTheirContentWouldWithoutThem) {
  // The red fill is clipped to a rectangle inside q and Q, and the blue square after it lies
  // partly outside that rectangle, so a clip that outlived its restore within a group would show.
  const std::string drawing = "q 30 20 100 60 re W n 0.9 0.2 0.2 rg 0 0 200 100 re f Q 0 0 1 rg 140 10 30 30 re f";
  // The form has no /Resources of its own, so the /Y used in the nested case is found in the
  // page's. In the shifted case the box moves by (10, 5) with the form, yet still holds the whole
  // drawing, which starts at x = 30 and y = 10.
  auto form = [&](const std::string& AGroup, const std::string& AContent) {
    return StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 200 100] /Group << /S /Transparency " + AGroup + " >>",
                        AContent);
  };
  auto plain = RenderContent("0.2 0.8 0.3 rg 0 0 100 100 re f " + drawing);
  const TGroupCase cases[] = {
      {"clip in a group", "0.2 0.8 0.3 rg 0 0 100 100 re f /X Do", "<< /XObject << /X 5 0 R >> >>",
       {form("", drawing)}},
      {"clip in a shifted form group", "0.2 0.8 0.3 rg 0 0 100 100 re f 1 0 0 1 10 5 cm /X Do",
       "<< /XObject << /X 5 0 R >> >>", {form("", "1 0 0 1 -10 -5 cm " + drawing)}},
      {"nested groups", "0.2 0.8 0.3 rg 0 0 100 100 re f /X Do", "<< /XObject << /X 5 0 R /Y 6 0 R >> >>",
       {form("/I true", "/Y Do"), form("", drawing)}},
  };
  for (const TGroupCase& c : cases) {
    auto grouped = Render(BoxPagePdf(c.content, c.resources, c.more));
    EXPECT_LE(MaxDifference(*plain, *grouped), 2) << c.name;
  }
}

// ---------------------------------------------------------------- groups and masks

TEST_F(BitmapDevice, AnIsolatedGroupEqualsTheFillWithTheCombinedOpacity) {
  // The group's opacity 0.5 times the fill's 0.6 gives the 0.3 used here; a difference of one
  // level is left for rounding.
  auto direct = RenderContent("/A gs 0.1 0.3 0.9 rg 20 20 100 60 re f", "<< /ExtGState << /A << /ca 0.3 >> >> >>");
  auto grouped = Render(BoxPagePdf(
      "/G gs /X Do", "<< /ExtGState << /G << /ca 0.5 >> >> /XObject << /X 5 0 R >> >>",
      {StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 200 100] /Group << /S /Transparency /I true >> "
                    "/Resources << /ExtGState << /F << /ca 0.6 >> >> >>",
                    "/F gs 0.1 0.3 0.9 rg 20 20 100 60 re f")}));
  EXPECT_LE(MaxDifference(*direct, *grouped), 1);
}

TEST_F(BitmapDevice, ANonIsolatedGroupKeepsTheBackdropWhereItDoesNotPaint) {
  auto direct = RenderContent("0.9 0.2 0.2 rg 0 0 200 100 re f 0 0 1 rg 50 25 50 50 re f");
  auto page = Render(BoxPagePdf(
      "0.9 0.2 0.2 rg 0 0 200 100 re f /X Do", "<< /XObject << /X 5 0 R >> >>",
      {StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 200 100] /Group << /S /Transparency >>",
                    "0 0 1 rg 50 25 50 50 re f")}));
  // Each compositing step keeps 1/256 of what lies below: the group adds one step to the direct fill.
  EXPECT_LE(MaxChannelDifference(page->GetPixel(75, 50), direct->GetPixel(75, 50)), 3)
      << std::hex << page->GetPixel(75, 50) << " " << direct->GetPixel(75, 50);
  // The group covers this point but paints nothing there, so the backdrop must come through
  // without any rounding at all.
  EXPECT_EQ(page->GetPixel(150, 50), direct->GetPixel(150, 50));
}

// Many small shapes in a knockout group that covers the page: each is drawn as it would be alone,
// and between them the page keeps its backdrop.
TEST_F(BitmapDevice, AKnockoutGroupOfManySmallShapesDrawsEachAsAlone) {
  std::string squares;
  // This makes 9 rows of 19 squares, 171 in all, each 5 units wide with gaps of 5. As none
  // overlap, knocking out earlier shapes changes nothing and the direct fill serves as the
  // reference.
  for (int y = 5; y < 95; y += 10)
    for (int x = 5; x < 195; x += 10) squares += std::to_string(x) + " " + std::to_string(y) + " 5 5 re f ";
  const std::string backdrop = "0.9 0.2 0.2 rg 0 0 200 50 re f 0.2 0.8 0.3 rg 0 50 200 50 re f ";
  auto direct = RenderContent(backdrop + "/A gs 0 0 1 rg " + squares, "<< /ExtGState << /A << /ca 0.6 >> >> >>");
  auto page = Render(BoxPagePdf(
      backdrop + "/X Do", "<< /XObject << /X 5 0 R >> >>",
      {StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 200 100] /Group << /S /Transparency /K true >> "
                    "/Resources << /ExtGState << /A << /ca 0.6 >> >> >>",
                    "/A gs 0 0 1 rg " + squares)}));
  EXPECT_LE(MaxDifference(*direct, *page), 3);
  // These points lie in the gaps or the margin, where the group paints nothing, so they are
  // compared exactly.
  for (const auto& [x, y] : {std::pair{2, 2}, {12, 50}, {152, 97}, {192, 1}})
    EXPECT_EQ(page->GetPixel(x, y), direct->GetPixel(x, y)) << x << "," << y;
}

TEST_F(BitmapDevice, AGroupOutsideThePageLeavesItUnchanged) {
  auto page = Render(BoxPagePdf(
      "1 0 0 1 500 500 cm /X Do", "<< /XObject << /X 5 0 R >> >>",
      {StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency >>",
                    "0 g 0 0 100 100 re f")}));
  // Moved by 500 units, the form's box has no part on the page, so this covers the case of an
  // empty group area.
  EXPECT_EQ(PaintedIn(*page, {0, 0, 200, 100}), 0);
}

TEST_F(BitmapDevice, GroupsNestedBeyondTheBoundAreDrawnWithoutAGroupAndReportedOnce) {
  TDirectDevice d(20, 20);
  auto progress = std::make_shared<TPdfProgressObject>();
  int reported = 0;
  progress->SetOnError([&](TObject*, const UnicodeString&) { ++reported; });
  d.device.SetProgress(progress);
  // Ten groups go past the bound, yet one report is expected, not ten.
  const int depth = TBitmap32OutputDevice::MaxGroupDepth + 10;
  for (int i = 0; i < depth; ++i) d.device.BeginTransparencyGroup(d.state, TBounds(0, 0, 20, 20), nullptr, -1, false);
  d.Rect(0, 0, 10, 10);
  d.device.Fill(d.state);
  // Each Begin gets its End, including those past the bound; the fill must then arrive on the
  // target as 10 * 10 = 100 pixels.
  for (int i = 0; i < depth; ++i) d.device.EndTransparencyGroup(d.state);
  EXPECT_EQ(reported, 1);
  EXPECT_EQ(d.Covered({0, 0, 20, 20}), 100);
}

// A page filled red under the soft mask of group 5, then an unmasked blue square at the right.
std::string MaskedPage(const std::string& AMask, const std::string& AGroupContent, const std::string& ABBox,
                       const std::string& AAfter = "") {
  // AAfter runs before Q, so it is still under the mask unless it selects /N first, whose /SMask
  // /None switches the mask off.
  return BoxPagePdf("q /M gs 0.9 0.2 0.2 rg 0 0 200 100 re f " + AAfter + " Q",
                    "<< /ExtGState << /M << /SMask << " + AMask + " /G 5 0 R >> >> /N << /SMask /None >> >> >>",
                    {StreamObject("/Type /XObject /Subtype /Form /BBox " + ABBox +
                                      " /Group << /S /Transparency /CS /DeviceGray >>",
                                  AGroupContent)});
}

// Outside its rectangle a mask takes the value of its backdrop: none for alpha, the luminosity of /BC otherwise,
// both through the transfer function.
TEST_F(BitmapDevice, SoftMasksHideWhatTheirGroupDoesNotShowAndTakeTheirBackdropOutsideTheirRectangle) {
  // The content "0 0 m" paints nothing, leaving only the backdrop to decide. The function maps x
  // to 1 - x: the painted left half has alpha 1 and becomes 0, hidden, while outside the rectangle
  // alpha 0 becomes 1 and the red shows.
  struct {
    const char* name;
    std::string pdf;
    bool left, right;  // whether the red shows at (50, 50) and at (150, 50)
  } cases[] = {
      {"luminosity, black backdrop", MaskedPage("/S /Luminosity", "1 g 0 0 100 100 re f", "[0 0 200 100]"), true, false},
      {"alpha", MaskedPage("/S /Alpha", "0 g 0 0 100 100 re f", "[0 0 200 100]"), true, false},
      {"luminosity, white backdrop, outside the rectangle",
       MaskedPage("/S /Luminosity /BC [1]", "0 0 m", "[0 0 100 100]"), true, true},
      {"luminosity, black backdrop, outside the rectangle",
       MaskedPage("/S /Luminosity", "1 g 0 0 100 100 re f", "[0 0 100 100]"), true, false},
      {"alpha, outside the rectangle", MaskedPage("/S /Alpha", "0 g 0 0 100 100 re f", "[0 0 100 100]"), true, false},
      {"alpha inverted by a function dictionary",
       MaskedPage("/S /Alpha /TR << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>", "0 g 0 0 100 100 re f",
                  "[0 0 100 100]"),
       false, true},
      {"/SMask /None", MaskedPage("/S /Alpha", "0 0 m", "[0 0 200 100]", "/N gs 0.9 0.2 0.2 rg 100 0 100 100 re f"),
       false, true},
  };
  for (const auto& c : cases) {
    auto page = Render(c.pdf);
    EXPECT_EQ(Painted(page->GetPixel(50, 50)), c.left) << c.name;
    EXPECT_EQ(Painted(page->GetPixel(150, 50)), c.right) << c.name;
  }
}

TEST_F(BitmapDevice, AMaskUsedAgainUnderTheSameIdIsNotRenderedAnew) {
  TDirectDevice d(40, 40);
  // Two masks under one id: the first shows the left half, the second would show the right half.
  d.state.SetSoftmaskResourceID(3);
  // Both passes make the full series of calls, since the caller need not know that the mask is
  // cached; the second pass's drawing must be dropped without reaching the mask or the page.
  for (double left : {0.0, 20.0}) {
    d.device.BeginSoftmaskGroup(d.state, TBounds(0, 0, 40, 40), true, -1, TPostscriptColor(), 3);
    d.device.BeginTransparencyGroup(d.state, TBounds(0, 0, 40, 40), nullptr, -1, false);
    d.Rect(left, 0, 20, 40);
    d.device.Fill(d.state);
    d.device.EndTransparencyGroup(d.state);
    d.device.EndSoftmaskGroup(d.state);
    d.device.UpdateSoftmask(d.state);
  }
  EXPECT_EQ(d.device.GetSoftmaskCache().GetCount(), 1);
  d.Rect(0, 0, 40, 40);
  d.device.Fill(d.state);
  // The first mask still applies, showing 20 * 40 = 800 pixels on the left. Any coverage on the
  // right would mean that the mask was replaced or that the skipped drawing reached the target.
  EXPECT_EQ(d.Covered({0, 0, 20, 40}), 800);
  EXPECT_EQ(d.Covered({20, 0, 40, 40}), 0);
}

}  // namespace
}  // namespace vl::test
