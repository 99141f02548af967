/*
 * Checks the graphics state that page content changes while it is drawn: the page matrix, saving
 * and restoring, the path, the clip box and the text matrices. Each test builds its own state on a
 * 612 by 792 page, changes it through its setters and reads the result back through its getters.
 * Device y runs downwards on an unrotated page, so a user height such as 20 turns up in the
 * expected values as 772, that is 792 minus 20.
 */
#include "render/PS.GraphicState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Objects.h"

namespace vl {
namespace {

const TBounds Letter(0, 0, 612, 792);

// The tolerance of 1e-9 absorbs rounding from matrix products and inversions; the index in the
// message tells which of the six values is off.
void ExpectCTM(const TCTM& AActual, const TCTM& AExpected) {
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(AActual[i], AExpected[i], 1e-9) << "value " << i;
}

TEST(GraphicState, PageSetUpForEveryRotation) {
  struct TCase {
    int32_t Rotate;
    TCTM CTM;
    double Width, Height;
  };
  // At 90 the matrix swaps the axes, so user (x, y) lands on device (y, x) and the page measures
  // 792 by 612. An angle that is no quarter turn, here 45, gets the upright matrix and size, yet
  // GetPageRotation still reports the 45 it was given.
  const TCase cases[] = {
      {0, {1, 0, 0, -1, 0, 792}, 612, 792},     {90, {0, 1, 1, 0, 0, 0}, 792, 612},
      {180, {-1, 0, 0, 1, 612, 0}, 612, 792},   {270, {0, -1, -1, 0, 792, 612}, 792, 612},
      {45, {1, 0, 0, -1, 0, 792}, 612, 792},
  };
  for (const TCase& c : cases) {
    TPSGraphicState state(Letter, c.Rotate, 1, 1);
    ExpectCTM(state.GetCTM(), c.CTM);
    EXPECT_EQ(state.GetPageWidth(), c.Width) << c.Rotate;
    EXPECT_EQ(state.GetPageHeight(), c.Height) << c.Rotate;
    EXPECT_EQ(state.GetPageRotation(), c.Rotate);
    EXPECT_EQ(state.GetClipBBox().Right, c.Width);
    EXPECT_EQ(state.GetClipBBox().Bottom, c.Height);
    // The user matrix leaves out the page set-up, so it starts as the identity whatever the
    // rotation.
    ExpectCTM(state.GetUserCTM(), {1, 0, 0, 1, 0, 0});
  }
}

TEST(GraphicState, MatrixChanges) {
  TPSGraphicState state(Letter, 0, 1, 1);
  // One value that is not a number makes the whole call void: both matrices keep what they had.
  state.SetCTM(1, 0, 0, std::numeric_limits<double>::quiet_NaN(), 0, 0);
  ExpectCTM(state.GetCTM(), {1, 0, 0, -1, 0, 792});
  ExpectCTM(state.GetUserCTM(), {1, 0, 0, 1, 0, 0});

  // The user matrix is the CTM with the page flip undone. Device y is 792 - 2y here, and taking
  // that from 792 gives 2y, hence a positive 2 and no vertical offset.
  state.SetCTM(2, 0, 0, -2, 10, 792);
  ExpectCTM(state.GetUserCTM(), {2, 0, 0, 2, 10, 0});

  // The product would be 2 times 1e13; matrix values are capped at 1e12.
  state.ConcatCTM(1e13, 0, 0, 1, 0, 0);
  EXPECT_EQ(state.GetCTM()[0], 1e12);

  TPSGraphicState moved(Letter, 0, 1, 1);
  // The new matrix applies before the present one: (0, 0) first moves to (10, 20), then the page
  // flip turns 20 into 772. The opposite order would move the point down the page instead.
  moved.ConcatCTM(1, 0, 0, 1, 10, 20);
  double x = 0, y = 0;
  moved.Transform(0.0, 0.0, x, y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 772);
}

TEST(GraphicState, SaveAndRestore) {
  TPSGraphicState state(Letter, 0, 1, 1);
  state.Save();
  state.SetLineWidth(5);
  // The setter takes a percentage and the getter returns a factor, so 50 reads back as 0.5.
  state.SetHorizScaling(50);
  EXPECT_EQ(state.GetHorizScaling(), 0.5);
  state.Restore();
  EXPECT_EQ(state.GetLineWidth(), 1.0);
  EXPECT_EQ(state.GetHorizScaling(), 1.0);
  state.Restore();  // nothing saved: no change
  EXPECT_EQ(state.GetLineWidth(), 1.0);

  // The path and the text matrix are not part of what "q" saves.
  state.Save();
  state.MoveTo(0, 0);
  state.LineTo(5, 5);
  state.SetTextMatrix(1, 0, 0, 1, 7, 8);
  state.Restore();
  EXPECT_TRUE(state.isPath());
  EXPECT_EQ(state.GetTextMatrix()[4], 7);
}

TEST(GraphicState, SaveDepthIsBounded) {
  TPSGraphicState state(Letter, 0, 1, 1);
  // Fills the stack exactly to its bound. A Save beyond it stores nothing but still has to be
  // paired with its own Restore; otherwise that Restore would take the last stored state and shift
  // the nesting of those outside it. So the first Restore leaves the width at 3, and the second
  // brings back 1, the width at the last stored Save.
  for (int i = 0; i < TPsGraphicStateBase::MaxSaveDepth; ++i) state.Save();
  state.SetLineWidth(2);
  state.Save();  // beyond the bound: nothing saved
  state.SetLineWidth(3);
  state.Restore();  // restores nothing
  EXPECT_EQ(state.GetLineWidth(), 3);
  state.Restore();
  EXPECT_EQ(state.GetLineWidth(), 1);
}

TEST(GraphicState, CopiesShareTheDefaultColourSpace) {
  auto state = std::make_unique<TPSGraphicState>(Letter, 0, 1, 1);
  TPSGraphicState copy(Letter, 0, 1, 1);
  copy.Assign(*state);
  // The source is destroyed before the copy is read, so the copy must keep the colour space alive
  // by itself and not merely point into the source.
  state.reset();
  ASSERT_NE(copy.GetFillColorSpace(), nullptr);
  EXPECT_EQ(copy.GetFillColorSpace()->GetColorSpaceType(), TPsColorSpaceType::cstDeviceGray);
  copy.SetFillColor({7});
  EXPECT_EQ(copy.GetFillColor().Values[0], 7);
}

TEST(GraphicState, RectangleTest) {
  TPSGraphicState state(Letter, 0, 1, 1);
  TPdfRect rect;
  // The corners at y 20 and 60 map to 772 and 732. PathIsRect reports them in path order, so Top
  // is larger than Bottom here, unlike in the clip box.
  state.RectanglePath(10, 20, 30, 40);
  ASSERT_TRUE(state.PathIsRect(rect));
  EXPECT_EQ(rect.Left, 10);
  EXPECT_EQ(rect.Top, 772);
  EXPECT_EQ(rect.Right, 40);
  EXPECT_EQ(rect.Bottom, 732);

  // Without clearing, the triangle would be added to the rectangle already in the path.
  state.ClearPath();
  state.MoveTo(0, 0);
  state.LineTo(10, 0);
  state.LineTo(5, 10);
  state.ClosePath();
  EXPECT_FALSE(state.PathIsRect(rect));

  TPSGraphicState turned(Letter, 0, 1, 1);
  // The square root of a half is both sine and cosine of 45 degrees. A square turned that far has
  // no side along a device axis, so it does not count as a rectangle.
  const double c = std::sqrt(0.5);
  turned.ConcatCTM(c, c, -c, c, 300, 300);
  turned.RectanglePath(0, 0, 100, 100);
  EXPECT_FALSE(turned.PathIsRect(rect));
}

TEST(GraphicState, ClipShrinksTheBox) {
  TPSGraphicState inside(Letter, 0, 1, 1);
  // User y from 10 to 60 becomes device 782 to 732, and the clip box holds them sorted, with the
  // smaller one as Top. Going back to user space sorts them again, to 10 and 60.
  inside.RectanglePath(10, 10, 100, 50);
  inside.Clip();
  EXPECT_EQ(inside.GetClipBBox().Left, 10);
  EXPECT_EQ(inside.GetClipBBox().Top, 732);
  EXPECT_EQ(inside.GetClipBBox().Right, 110);
  EXPECT_EQ(inside.GetClipBBox().Bottom, 782);
  const TBounds user = inside.GetUserClipBBox();
  EXPECT_NEAR(user.Left, 10, 1e-9);
  EXPECT_NEAR(user.Top, 10, 1e-9);
  EXPECT_NEAR(user.Right, 110, 1e-9);
  EXPECT_NEAR(user.Bottom, 60, 1e-9);

  TPSGraphicState outside(Letter, 0, 1, 1);
  // The rectangle starts at x 1000, right of the page edge at 612. A clip with nothing left shows
  // as Left greater than Right, not as a box of zero size.
  outside.RectanglePath(1000, 10, 10, 10);
  outside.Clip();
  EXPECT_GT(outside.GetClipBBox().Left, outside.GetClipBBox().Right);
}

TEST(GraphicState, BlendModesAndIntents) {
  TPSGraphicState state(Letter, 0, 1, 1);
  // In an array the first known name wins: Foo is passed over and Multiply is taken before Screen
  // is looked at.
  TPdfArray modes;
  modes.Add(std::make_unique<TPdfName>(u"Foo"));
  modes.Add(std::make_unique<TPdfName>(u"Multiply"));
  modes.Add(std::make_unique<TPdfName>(u"Screen"));
  EXPECT_EQ(state.ParseBlendMode(&modes), TPdfBlendMode::bmMultiply);
  TPdfName lower(u"multiply");
  EXPECT_EQ(state.ParseBlendMode(&lower), TPdfBlendMode::bmMultiply);
  auto number = TPdfNumber::CreateAsInteger(3);
  // An object that is neither name nor array falls back to the normal mode, as does null.
  EXPECT_EQ(state.ParseBlendMode(number.get()), TPdfBlendMode::bmNormal);
  EXPECT_EQ(state.ParseBlendMode(nullptr), TPdfBlendMode::bmNormal);
  EXPECT_EQ(ParseRenderIntent(u"perceptual"), TPsRenderingIntent::riPerceptual);
  EXPECT_EQ(ParseRenderIntent(u"Other"), TPsRenderingIntent::riUnknown);
}

TEST(GraphicState, TextMatrices) {
  TPSGraphicState state(Letter, 0, 1, 1);
  state.SetTextMatrix(2, 0, 0, 2, 100, 200);
  // The offset is scaled by the text matrix: 100 + 2 * 10 = 120 and 200 + 2 * 5 = 210.
  state.TextMoveTo(10, 5);
  EXPECT_EQ(state.GetTextMatrix()[4], 120);
  EXPECT_EQ(state.GetTextMatrix()[5], 210);
  state.TextShiftHorizontal(3);
  EXPECT_EQ(state.GetTextMatrix()[4], 126);
  state.TextMoveTo(0, 0);  // from the line matrix, which the shift left alone
  EXPECT_EQ(state.GetTextMatrix()[4], 120);
  state.SetFont(nullptr, 10);
  EXPECT_FLOAT_EQ(state.getTransformedFontSize(), 20);
  double m11 = 0, m12 = 0, m21 = 0, m22 = 0;
  // The font size 10 times the text scale 2 gives 20; the vertical value is negative because the
  // page flip is included.
  state.GetFontTransMatrix(m11, m12, m21, m22);
  EXPECT_EQ(m11, 20);
  EXPECT_EQ(m22, -20);
}

TEST(GraphicState, TextDeltaNorm) {
  TPSGraphicState state(Letter, 0, 1, 1);
  state.SetTextMatrix(2, 0, 0, 2, 100, 200);
  // The length of (3, 4) is 5, doubled by the matrix; the offsets 100 and 200 play no part.
  EXPECT_EQ(state.TextTransformDeltaNorm(3, 4), 10);
  EXPECT_EQ(state.TextTransformDeltaNorm(-3, 0), 6);
  // Minus zero compares equal to zero, so only the sign bit shows that the result is a plain zero.
  const double none = state.TextTransformDeltaNorm(-0.0, 0);
  EXPECT_EQ(none, 0);
  EXPECT_FALSE(std::signbit(none));
  // A matrix out of range has no length to give, for a zero delta neither.
  state.SetTextMatrix(std::numeric_limits<double>::infinity(), 0, 0, 1, 0, 0);
  EXPECT_TRUE(std::isnan(state.TextTransformDeltaNorm(0, 0)));
}

}  // namespace
}  // namespace vl
