/*
 * Checks that fill and line styles behave as values: equality, ordering and hash codes agree, and
 * clones equal their source. Styles come from create functions as shared pointers, and replacing
 * the placeholder colour yields a style that leaves the source as it was. Several tests drop the
 * source afterwards to show which parts the result owns and which it shares. Blips, gradient stops
 * and arrows are covered as the parts these styles are built from.
 */
#include "UFillStyles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ULineStyles.h"
#include "WbMessages.h"

namespace vl::xls {
namespace {

const TDrawingColor kRed = TDrawingColor::FromRgb(255, 0, 0);
const TDrawingColor kBlue = TDrawingColor::FromRgb(0, 0, 255);
// A theme colour of None serves as the placeholder that ReplacePhClr swaps for a real colour.
const TDrawingColor kPhClr = TDrawingColor::FromTheme(TThemeColor::None);

// Angle and flags are fixed, so two results can differ only in their stops.
IFillStylePtr Linear(std::vector<TDrawingGradientStop> stops) {
  return TGradientFill_Create(std::nullopt, true, TFlipMode::None, stops,
                              std::make_unique<TDrawingLinearGradient>(90, false));
}

TEST(FillStyles, GradientStopsAndTheirTolerance) {
  EXPECT_TRUE(TGradientFill_Create(std::nullopt, false, TFlipMode::None, {}, nullptr)
                  ->Equals(*TGradientFill_Create(std::nullopt, false, TFlipMode::None, std::vector<TDrawingGradientStop>(), nullptr)));
  auto a = Linear({TDrawingGradientStop::Create(0.5, kRed)});
  // The gap of 1e-15 is larger than the spacing of doubles near 0.5, so the positions really
  // differ and only a tolerance makes them equal. CompareTo must apply it too, or equal fills
  // would sort apart.
  auto b = Linear({TDrawingGradientStop::Create(0.5 + 1e-15, kRed)});
  EXPECT_TRUE(a->Equals(*b));
  EXPECT_EQ(a->CompareTo(*b), 0);
  EXPECT_NO_THROW(TDrawingGradientStop::Create(1, kRed));
  try {
    // The upper limit 1 is itself allowed, but the range check does not stretch as far as 1e-7
    // beyond it.
    TDrawingGradientStop::Create(1.0000001, kRed);
    FAIL();
  } catch (const EDudiDurCoreException& e) {
    EXPECT_EQ(e.ErrorCode, WbErr::feParamOutOfRange);
    EXPECT_NE(e.Message().find(u"Position"), UnicodeString::npos);
  }
  // NaN compares false with both limits, so a plain test for below 0 or above 1 would let it
  // through.
  EXPECT_THROW(TDrawingGradientStop::Create(std::nan(""), kRed), EDudiDurCoreException);
}

TEST(FillStyles, KindsCompareAndReplaceThePlaceholder) {
  auto solid = TSolidFill_Create(kRed);
  auto none = TNoFill_Create();
  EXPECT_FALSE(solid->Equals(*none));
  // Fills of different kinds still have an order: no fill sorts before a solid one.
  EXPECT_EQ(none->CompareTo(*solid), -1);
  EXPECT_TRUE(solid->ReplacePhClr(kBlue)->Equals(*solid));
  const TColorTransform shade = TColorTransform::Create(TColorTransformType::Shade, 0.5);
  auto placeholder = TSolidFill_Create(kPhClr.AddTransform({shade}));
  // Transforms on the placeholder survive the swap, so shade 0.5 ends up on blue.
  EXPECT_TRUE(placeholder->ReplacePhClr(kBlue)->Equals(*TSolidFill_Create(kBlue.AddTransform({shade}))));

  auto gradient = Linear({TDrawingGradientStop::Create(0, kPhClr)});
  auto replaced = std::dynamic_pointer_cast<const TGradientFill>(gradient->ReplacePhClr(kBlue));
  ASSERT_TRUE(replaced);
  EXPECT_EQ(replaced->Get_GradientStops()[0].Color, kBlue);
  EXPECT_NE(replaced->Get_GradientDef(), static_cast<const TGradientFill&>(*gradient).Get_GradientDef());
  // Dropping the source proves that the replaced fill holds its own gradient definition.
  gradient.reset();
  EXPECT_TRUE(replaced->Get_GradientDef()->Equals(TDrawingLinearGradient(90, false)));
}

TEST(FillStyles, PatternAndGroupFills) {
  auto pattern = TPatternFill_Create(kPhClr, 3, kPhClr);
  auto replaced = std::dynamic_pointer_cast<const TPatternFill>(pattern->ReplacePhClr(kRed));
  EXPECT_EQ(replaced->Get_FgColor(), kRed);
  EXPECT_EQ(replaced->Get_BgColor(), kRed);
  auto other = TPatternFill_Create(kPhClr, 4, kPhClr);
  EXPECT_FALSE(pattern->Equals(*other));
  EXPECT_EQ(pattern->CompareTo(*other), -1);
  // The foreground colour is compared before the pattern, so 9 against 0 does not decide the
  // result.
  EXPECT_EQ(TPatternFill_Create(kRed, 9, kRed)->CompareTo(*TPatternFill_Create(kBlue, 0, kRed)), kRed.CompareTo(kBlue));
  EXPECT_TRUE(TGroupFill_Create()->Equals(*TGroupFill_Create()));
  EXPECT_FALSE(TGroupFill_Create()->Equals(*TNoFill_Create()));
}

// Counts its destructions in a caller's variable, which must outlive every fill that shares the
// mode.
struct TCountedMode : TBlipFillMode {
  explicit TCountedMode(int& freed) : freed_(freed) {}
  ~TCountedMode() override { ++freed_; }
  int& freed_;
};

TEST(FillStyles, PictureFills) {
  const TBytes png = {0x89, 'P', 'N', 'G'};
  auto a = TBlip_Create(TBlipCompression::None, png, u"a.png", u"image/png", std::nullopt, 1);
  // The blips differ only in their last argument, which equality and hash ignore. The file name
  // counts, including its case.
  auto b = TBlip_Create(TBlipCompression::None, png, u"a.png", u"image/png", std::nullopt, 2);
  EXPECT_TRUE(a->Equals(*b));
  EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
  EXPECT_FALSE(a->Equals(*TBlip_Create(TBlipCompression::None, png, u"A.png", u"image/png")));

  int freed = 0;
  {
    auto fill = TBlipFill_Create(0, true, a, std::nullopt, std::make_shared<TCountedMode>(freed));
    // Clones share the fill mode but the fill has its own blip. With two of three fills gone the
    // mode must live on, and it is freed exactly once when the last one goes.
    auto first = fill->Clone(), second = first->Clone();
    EXPECT_TRUE(fill->Equals(*second));
    EXPECT_EQ(fill->GetHashCode(), second->GetHashCode());
    EXPECT_NE(fill->Get_Blip().get(), a.get());
    fill.reset();
    first.reset();
    EXPECT_EQ(freed, 0);
  }
  EXPECT_EQ(freed, 1);

  const TDrawingRelativeRect rect = TDrawingRelativeRect::Create(0.1, 0, 0, 0);
  TBlipFillStretch s1(rect), s2(rect);
  // Equal rectangles are not enough here: a stretch equals only itself.
  EXPECT_FALSE(s1.Equals(s2));
  EXPECT_TRUE(s1.Equals(s1));
}

TEST(LineStyles, OptionalMembersAndOrder) {
  auto fill = TSolidFill_Create(kRed);
  auto without = TLineStyle_Create(fill), with = TLineStyle_Create(fill, 9525);
  EXPECT_FALSE(without->Equals(*with));
  // A missing width sorts before any width given here.
  EXPECT_EQ(without->CompareTo(*with), -1);
  EXPECT_FALSE(without->Get_Width().has_value());
  auto c = TLineStyle_Create(TSolidFill_Create(kRed), 9525);
  EXPECT_TRUE(with->Equals(*c));
  EXPECT_EQ(with->GetHashCode(), c->GetHashCode());
  auto clone = with->Clone();
  EXPECT_TRUE(clone->Equals(*with));
  EXPECT_NE(clone->Get_Fill().get(), with->Get_Fill().get());
  // Replacing on a line returns its fill, not a line, hence null when the line has no fill.
  EXPECT_EQ(TLineStyle_Create(nullptr)->ReplacePhClr(kRed), nullptr);
  EXPECT_TRUE(TLineStyle_Create(TSolidFill_Create(kPhClr))->ReplacePhClr(kBlue)->Equals(*TSolidFill_Create(kBlue)));
  EXPECT_EQ(TLineArrow::GetNone(), TLineArrow::Create(TArrowStyle::None, TArrowLen::Medium, TArrowWidth::Medium));
}

}  // namespace
}  // namespace vl::xls
