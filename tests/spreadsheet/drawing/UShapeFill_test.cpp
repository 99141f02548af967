/*
 * Resolves the fills and lines of shapes against a theme, held by a workbook double. A fill or
 * line either brings its own style or names one in the theme by index, with a theme colour that
 * takes the place of the style's placeholder colour. Both tests start with objects that need no
 * theme style and then add three default styles for the index cases, so the order within a test
 * matters.
 */
#include "UShapeFill.h"

#include <gtest/gtest.h>

#include "DrawingWorkbookDouble.h"

namespace vl::xls {
namespace {

const TDrawingColor kAccent1 = TDrawingColor::FromTheme(TThemeColor::Accent1);

TEST(ShapeFill, ReferencesAndIndexes) {
  fixture::TDrawingValuesWorkbookDouble workbook;
  auto solid = TSolidFill_Create(TDrawingColor::FromRgb(1, 2, 3));
  auto unfilled = TShapeFill_Create(false, solid);
  // The shape's own fill is returned even though the first argument says unfilled; that argument
  // shows in the index, which is 0.
  EXPECT_EQ(unfilled->GetFill(workbook), solid);
  EXPECT_EQ(unfilled->GetIdx(), 0);
  auto bare = TShapeFill_Create(nullptr, true, 7, kAccent1, false);
  // With neither a fill of its own nor a theme colour, the result is no fill.
  bare->Set_ThemeColor(std::nullopt);
  EXPECT_EQ(bare->GetFill(workbook)->Get_FillStyleType(), TFillStyleType::NoFill);
  // A filled shape adds 1 to the index and a background fill 1000, so 0 gives 1001, or 1000 when
  // unfilled.
  EXPECT_EQ(TShapeFill_Create(nullptr, true, 0, kAccent1, true)->GetIdx(), 1001);
  EXPECT_EQ(TShapeFill_Create(nullptr, false, 0, kAccent1, true)->GetIdx(), 1000);
  // Adding 1 to the largest index must throw and not wrap to a negative number.
  EXPECT_THROW(TShapeFill_Create(nullptr, true, INT32_MAX, kAccent1, false)->GetIdx(), EIntOverflow);

  TFillStyleList& list = workbook.theme->Get_Elements()->Get_FormatScheme()->Get_FillStyleList();
  for (int32_t i = 0; i < 3; ++i) list.Add(TFillStyleList::GetDefaultFillStyle(i));
  // Index 5 lies past the three styles added, and the default style of that index is used.
  auto fifth = TShapeFill_Create(nullptr, true, 5, kAccent1, false);
  EXPECT_TRUE(fifth->GetFill(workbook)->Equals(*TFillStyleList::GetDefaultFillStyle(5)->ReplacePhClr(kAccent1)));
  auto second = TShapeFill_Create(nullptr, true, 1, kAccent1, false);
  EXPECT_TRUE(second->GetFill(workbook)->Equals(*TFillStyleList::GetDefaultFillStyle(1)->ReplacePhClr(kAccent1)));
  auto background = TShapeFill_Create(nullptr, true, 1, kAccent1, true);
  // The two differ in the background flag alone.
  EXPECT_FALSE(background->Equals(*second));
  EXPECT_TRUE(second->Equals(*second->Clone()));
}

TEST(ShapeLine, MembersFromTheLineOrTheTheme) {
  fixture::TDrawingValuesWorkbookDouble workbook;
  auto black = TShapeLine_Create();
  ASSERT_TRUE(black->Get_LineStyle());
  EXPECT_FALSE(black->Get_LineStyle()->Get_Width().has_value());
  EXPECT_TRUE(black->Get_HasLine());
  EXPECT_EQ(black->GetLineFill(workbook)->Get_FillStyleType(), TFillStyleType::SolidFill);

  TLineStyleList& list = workbook.theme->Get_Elements()->Get_FormatScheme()->Get_LineStyleList();
  for (int32_t i = 0; i < 3; ++i) list.Add(TLineStyleList::GetDefaultLineStyle(i));
  // The line's own style has just a width, which wins over the theme's; dashing, join and arrows
  // come from theme style 1.
  auto widened = TShapeLine_Create(true, TLineStyle_Create(nullptr, 12700), kAccent1, 1);
  EXPECT_EQ(widened->GetWidth(workbook, 1), 12700);
  EXPECT_EQ(widened->GetDashing(workbook), TLineDashing::Solid);
  EXPECT_EQ(widened->GetJoin(workbook), TLineJoin::Miter);
  EXPECT_EQ(widened->GetHeadArrow(workbook), TLineArrow::GetNone());
  // Without a style of its own, the line takes everything from theme style 2, whose width is
  // 38100. The index reported is one higher, 3.
  auto themed = TShapeLine_Create(true, nullptr, kAccent1, 2);
  EXPECT_EQ(themed->GetWidth(workbook, 1), 38100);
  EXPECT_TRUE(themed->GetLineFill(workbook)->Equals(*TSolidFill_Create(kAccent1)));
  EXPECT_EQ(themed->GetIdx(), 3);
  auto clone = widened->Clone();
  EXPECT_TRUE(clone->Equals(*widened));
  EXPECT_NE(clone->Get_LineStyle().get(), widened->Get_LineStyle().get());
  EXPECT_TRUE(TShapeEffects_Create(2, kAccent1)->Equals(*TShapeEffects_Create(2, kAccent1)));
}

}  // namespace
}  // namespace vl::xls
