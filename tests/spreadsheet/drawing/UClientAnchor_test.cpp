// Cell anchors: clamped offsets, equality and containment, index checks, and the pixel and point
// arithmetic over a sheet's row heights and column widths.
#include <gtest/gtest.h>

#include "KV_SysExceptions.h"
#include "UClientAnchor.h"
#include "spreadsheet/XlsTestSupport.h"
#include "spreadsheet/drawing/DrawingDoubles.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;

namespace {

// Pins down the arithmetic of cell anchors: how offsets are clamped, how pixel sizes become cells
// and offsets, and how an anchor turns back into pixels and points. The cell arguments of Create
// run row, vertical offset, column, horizontal offset, first for the top left corner and then for
// the bottom right. Vertical offsets are 255ths of a row and horizontal ones 1024ths of a column,
// so the same number means different distances on the two axes. Sizes come from TSheetSizesDouble,
// and tests that reach the last row or column set the Excel 97 limits first.
constexpr auto kMove = TWbAnchorType::MoveAndResize;

// The limits differ by axis: vertical offsets stay within 0 to 255 and horizontal ones within 0 to
// 1024, both ends included. Create has to clamp just as the setters do, so 300 becomes 255 and
// 5000 becomes 1024.
TEST(ClientAnchor, OffsetSettersClampToTheirCell) {
  TClientAnchor anchor = TClientAnchor::Create();
  anchor.Set_Dx1(2000);
  anchor.Set_Dy2(-5);
  anchor.Set_Dy1(256);
  anchor.Set_Dx2(-1);
  EXPECT_EQ(anchor.Get_Dx1(), 1024);
  EXPECT_EQ(anchor.Get_Dy2(), 0);
  EXPECT_EQ(anchor.Get_Dy1(), 255);
  EXPECT_EQ(anchor.Get_Dx2(), 0);
  const TClientAnchor made = TClientAnchor::Create(kMove, 0, 300, 0, 5000, 1, -3, 1, 1023);
  EXPECT_EQ(made.Get_Dy1(), 255);
  EXPECT_EQ(made.Get_Dx1(), 1024);
  EXPECT_EQ(made.Get_Dy2(), 0);
  EXPECT_EQ(made.Get_Dx2(), 1023);
}

// A null anchor carries -1 in its cell indexes, and a default-constructed one is null as well.
// Comparing null with a value gives false and does not raise.
TEST(ClientAnchor, NewAndNullAnchors) {
  const TClientAnchor made = TClientAnchor::Create();
  EXPECT_TRUE(made.HasValue());
  EXPECT_EQ(made.CellAnchorType, TCellAnchorType::TwoCell);
  EXPECT_EQ(made.AnchorType, kMove);
  EXPECT_TRUE(made.ChildAnchor.IsNull());

  const TClientAnchor null = TClientAnchor::Null();
  EXPECT_TRUE(null.IsNull());
  EXPECT_EQ(null.Row1, -1);
  EXPECT_EQ(null.Col1, -1);
  EXPECT_EQ(null.Row2, -1);
  EXPECT_EQ(null.Col2, -1);
  EXPECT_TRUE(TClientAnchor().IsNull());
  EXPECT_FALSE(TClientAnchor() == made);
}

// Fields are changed one at a time, so each assertion depends on a single difference. The child
// anchor is given to the other side as a clone, which shows that children are compared by their
// values.
TEST(ClientAnchor, EqualityIgnoresTheXlsxElementButNotTheChildAnchor) {
  TClientAnchor a = TClientAnchor::Create(kMove, 1, 10, 2, 20, 3, 30, 4, 40);
  TClientAnchor b = a.Clone();
  b.CellAnchorType = TCellAnchorType::OneCell;
  EXPECT_TRUE(a == b);
  b.ChildAnchor = TChildAnchor::Create(0, 0, 0.5, 0.5);
  EXPECT_FALSE(a == b);
  a.ChildAnchor = b.ChildAnchor.Clone();
  EXPECT_TRUE(a == b);
  b.AnchorType = TWbAnchorType::DontMoveAndDontResize;
  EXPECT_FALSE(a == b);
}

// Limits are inclusive: row 65536 and column 256 pass, one more raises. Row errors are expected
// with 3 and column errors with 4, and the row is checked first, as the call with row -1 and
// column 300 must report -1. In the chart case it is column 4000 that proves the check is skipped,
// since row 4000 is within the limits anyway.
TEST(ClientAnchor, CellIndexesAreCheckedUnlessChartCoordinates) {
  ScopedExcelVersion limits(TExcelVersion::evExcel97);
  ExpectRaised([] { TClientAnchor::Create(kMove, 0, 0, 0, 0, 65537, 0, 0, 0); }, 3, {"65537"});
  ExpectRaised([] { TClientAnchor::Create(kMove, -1, 0, 300, 0, 0, 0, 0, 0); }, 3, {"-1"});
  ExpectRaised([] { TClientAnchor::Create(kMove, 0, 0, 257, 0, 0, 0, 0, 0); }, 4, {"257"});
  EXPECT_NO_THROW(TClientAnchor::Create(kMove, 65536, 0, 256, 0, 65536, 0, 256, 0));
  const TClientAnchor chart = TClientAnchor::Create(true, kMove, 0, 0, 0, 0, 4000, 0, 4000, 0);
  EXPECT_EQ(chart.Row2, 4000);
  EXPECT_TRUE(chart.ChartCoords);
}

// Offsets matter only where an inner edge lies in the same row or column as the outer edge;
// elsewhere the cell index decides alone. An anchor contains itself, so equal edges count as
// inside.
TEST(ClientAnchor, ContainsChecksCellsAndSharedEdges) {
  const TClientAnchor outer = TClientAnchor::Create(kMove, 2, 100, 2, 100, 8, 100, 8, 100);
  struct {
    TClientAnchor Inner;
    bool Contained;
  } const cases[] = {
      {outer, true},
      {TClientAnchor::Create(kMove, 2, 99, 2, 100, 8, 100, 8, 100), false},   // smaller Dy1 on Row1
      {TClientAnchor::Create(kMove, 2, 100, 2, 100, 8, 101, 8, 100), false},  // larger Dy2 on Row2
      {TClientAnchor::Create(kMove, 2, 100, 2, 99, 8, 100, 8, 100), false},   // smaller Dx1 on Col1
      {TClientAnchor::Create(kMove, 2, 100, 2, 100, 8, 100, 8, 101), false},  // larger Dx2 on Col2
      {TClientAnchor::Create(kMove, 3, 0, 3, 0, 7, 255, 7, 1024), true},      // inner cells, any offsets
      {TClientAnchor::Create(kMove, 1, 255, 3, 0, 7, 0, 7, 0), false},
      {TClientAnchor::Create(kMove, 3, 0, 3, 0, 9, 0, 7, 0), false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(outer.Contains(cases[i].Inner), cases[i].Contained) << i;
}

// Dec must undo Inc exactly, offsets included. An index at the end of the int32 range raises
// EIntOverflow and does not wrap round.
TEST(ClientAnchor, IncAndDecShiftCellsOnly) {
  const TClientAnchor anchor = TClientAnchor::Create(kMove, 1, 10, 2, 20, 3, 30, 4, 40);
  const TClientAnchor up = anchor.Inc();
  EXPECT_EQ(up.Row1, 2);
  EXPECT_EQ(up.Col1, 3);
  EXPECT_EQ(up.Row2, 4);
  EXPECT_EQ(up.Col2, 5);
  EXPECT_EQ(up.Get_Dy1(), 10);
  EXPECT_EQ(up.Get_Dx2(), 40);
  EXPECT_TRUE(up.Dec() == anchor);
  TClientAnchor huge = anchor;
  huge.Col2 = INT32_MAX;
  EXPECT_THROW(huge.Inc(), EIntOverflow);
  huge.Col2 = INT32_MIN;
  EXPECT_THROW(huge.Dec(), EIntOverflow);
}

// Rows are 20 pixels and columns 70 pixels unless the double says otherwise.
TEST(ClientAnchor, RectangleInPixelsAndPoints) {
  TSheetSizesDouble sizes;
  // The height adds the rest of row 2, all of row 3 and the start of row 4: 16 + 40 + 4 = 60
  // pixels. In twips that is 900, at 15 to the pixel.
  sizes.RowTwips[3] = 600;  // 40 pixels
  const TClientAnchor anchor = TClientAnchor::Create(kMove, 2, 51, 2, 256, 4, 51, 3, 512);
  double top, left, width, height;
  anchor.CalcImageCoords(sizes, top, left, width, height);
  EXPECT_DOUBLE_EQ(top, 20 + 51 * 20 / 255.0);
  EXPECT_DOUBLE_EQ(left, 70 + 256 * 70 / 1024.0);
  EXPECT_DOUBLE_EQ(height, 40 + 204 * 20 / 255.0 + 51 * 20 / 255.0);
  EXPECT_DOUBLE_EQ(width, 768 * 70 / 1024.0 + 512 * 70 / 1024.0);
  EXPECT_DOUBLE_EQ(anchor.CalcImageHeightInternal(sizes), 600 + 204 * 300 / 255.0 + 51 * 300 / 255.0);
  EXPECT_EQ(anchor.Dy1Pix(sizes), 4);
  EXPECT_EQ(anchor.Dx1Pix(sizes), 18);  // 17.5, halves to even
  EXPECT_EQ(anchor.Dx2Pix(sizes), 35);
  // The divisor is about 20.6 and not 20, so a row of 300 twips comes to about 14.57 points, and
  // 51 of 255 parts of it to about 2.91.
  EXPECT_DOUBLE_EQ(anchor.Dy1Points(sizes), 51 * (300 / (14.83 * 100 / 72)) / 255);

  double points_height, points_width;
  const TClientAnchor in_one_cell = TClientAnchor::Create(kMove, 2, 50, 2, 10, 2, 50, 2, 900);
  in_one_cell.CalcImageCoordsInPoints(sizes, points_height, points_width);
  EXPECT_EQ(points_height, 0.0);
  EXPECT_NEAR(points_width, 890 * (2560 / (33.358 * 100 / 72)) / 1024, 1e-9);
  // Mind the argument order: the overloads with two results return height before width, while the
  // one with four returns width before height.
  in_one_cell.CalcImageCoords(sizes, height, width);
  EXPECT_NEAR(height, 0.0, 1e-12);
}

TEST(ClientAnchor, PixelSizedObjectSpansIntoFollowingCells) {
  TSheetSizesDouble sizes;
  // A top offset of 30 pixels lies 10 pixels into row 2; a left offset of -10 lies 60 pixels into column 2.
  const TClientAnchor anchor = TClientAnchor::Create(kMove, 1, 30, 3, -10, 50, 100, &sizes);
  EXPECT_EQ(anchor.Row1, 2);
  EXPECT_EQ(anchor.Get_Dy1(), 128);
  EXPECT_EQ(anchor.Col1, 2);
  EXPECT_EQ(anchor.Get_Dx1(), 878);
  // From 10 pixels into row 2, a height of 50 uses 10 + 20 + 20 and ends at the very bottom of row
  // 4, hence 255. The width of 100 uses 10 + 70 + 20 and ends 20 pixels into column 4.
  EXPECT_EQ(anchor.Row2, 4);
  EXPECT_EQ(anchor.Get_Dy2(), 255);
  EXPECT_EQ(anchor.Col2, 4);
  EXPECT_EQ(anchor.Get_Dx2(), 1024 * 20 / 70 + 1);  // 292.57 rounds up

  // Negative offsets at the first cell have no earlier cell to move into, so the corner stops at
  // the start of row 1 and column 1.
  const TClientAnchor at_start = TClientAnchor::Create(kMove, 1, -5, 1, -500, 10, 10, &sizes);
  EXPECT_EQ(at_start.Row1, 1);
  EXPECT_EQ(at_start.Get_Dy1(), 0);
  EXPECT_EQ(at_start.Col1, 1);
  EXPECT_EQ(at_start.Get_Dx1(), 0);
}

TEST(ClientAnchor, PixelSizedObjectPastTheLastRowMovesUp) {
  ScopedExcelVersion limits(TExcelVersion::evExcel97);
  TSheetSizesDouble sizes;
  const TClientAnchor anchor = TClientAnchor::Create(kMove, 65530, 0, 250, 0, 510, 700, &sizes);
  // The far corner is held in the last cell, one step below the largest offset, and the near
  // corner is counted back from there so that the size is kept: 700 pixels are the ten columns 247
  // to 256.
  EXPECT_EQ(anchor.Row2, 65536);
  EXPECT_EQ(anchor.Get_Dy2(), 254);
  EXPECT_EQ(anchor.Row1, 65511);    // 10 pixels of it and 25 whole rows make 510
  EXPECT_EQ(anchor.Get_Dy1(), 128);  // 127.5, halves to even
  EXPECT_EQ(anchor.Col2, 256);
  EXPECT_EQ(anchor.Get_Dx2(), 1023);
  EXPECT_EQ(anchor.Col1, 247);
  EXPECT_EQ(anchor.Get_Dx1(), 0);
}

TEST(ClientAnchor, TwoCornersFromPixels) {
  ScopedExcelVersion limits(TExcelVersion::evExcel97);
  TSheetSizesDouble sizes;
  sizes.ColUnits[2] = 0;
  // With the last argument false, each offset is converted within its own cell: 35 of 70 pixels
  // give 512. Row 70000 is cut to the last row, where its 10 pixels are dropped in favour of 254.
  const TClientAnchor anchor = TClientAnchor::Create(kMove, 1, 5, 2, 5, 70000, 10, 3, 35, &sizes, false);
  EXPECT_EQ(anchor.Row1, 1);
  EXPECT_EQ(anchor.Get_Dy1(), 64);  // 63.75
  EXPECT_EQ(anchor.Col1, 2);
  EXPECT_EQ(anchor.Get_Dx1(), 0);  // a column of width 0
  EXPECT_EQ(anchor.Row2, 65536);
  EXPECT_EQ(anchor.Get_Dy2(), 254);
  EXPECT_EQ(anchor.Col2, 3);
  EXPECT_EQ(anchor.Get_Dx2(), 512);

  // With the last argument true, offsets run on into later cells: 45 pixels pass two rows and
  // leave 5 in row 3, and 75 pass column 1 and the empty column 2 and leave 5 in column 3, where 5
  // / 70 * 1024 rounds to 73.
  const TClientAnchor spanned = TClientAnchor::Create(kMove, 1, 45, 1, 0, 1, 0, 1, 75, &sizes, true);
  EXPECT_EQ(spanned.Row1, 3);
  EXPECT_EQ(spanned.Get_Dy1(), 64);
  EXPECT_EQ(spanned.Col2, 3);  // column 2 has no width
  EXPECT_EQ(spanned.Get_Dx2(), 73);
}

// Both pixel overloads must raise on null sizes, even when the offsets are zero.
TEST(ClientAnchor, PixelConstructorsNeedSizes) {
  ExpectRaised([] { TClientAnchor::Create(kMove, 1, 0, 1, 0, 10, 10, nullptr); }, 2);
  ExpectRaised([] { TClientAnchor::Create(kMove, 1, 0, 1, 0, 2, 0, 2, 0, nullptr, true); }, 2);
}

// Three fields of -1 are not enough to make a crop area null, and EqualValues compares position by
// position, so swapped values differ.
TEST(CropArea, NullAndEqualValues) {
  EXPECT_TRUE(TCropArea::Null().IsNull());
  EXPECT_FALSE(TCropArea::Create().IsNull());
  EXPECT_FALSE(TCropArea::Create(-1, -1, -1, 0).IsNull());
  EXPECT_TRUE(TCropArea::Create(1, 2, 3, 4).EqualValues(TCropArea::Create(1, 2, 3, 4)));
  EXPECT_FALSE(TCropArea::Create(1, 2, 3, 4).EqualValues(TCropArea::Create(1, 2, 4, 3)));
}

}  // namespace
