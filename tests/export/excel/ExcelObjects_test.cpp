// Placed objects on the cell grid: the trims of texts, the conflicts between objects and the z-order list.
#include <gtest/gtest.h>

#include "export/excel/ExcelObjects.h"

namespace vl::excel {
namespace {

// Columns c1..c2 and rows r1..r2 with the same offsets at both ends.
TExcelRect Cells(int32_t c1, int32_t c2, int32_t r1, int32_t r2, float AColOffsets = 0.5f, float ARowOffsets = 0.5f) {
  // An offset is the fraction into the first or last cell at which the object begins or ends: 0.5
  // at both ends covers half of each edge cell. Origin starts out equal to the ranges.
  TExcelRect rect;
  rect.Origin = {c1, r1, c2, r2};
  rect.ColRange = {c1, c2, AColOffsets, AColOffsets};
  rect.RowRange = {r1, r2, ARowOffsets, ARowOffsets};
  return rect;
}

void ExpectCells(const TExcelRect& ARect, int32_t c1, int32_t c2, int32_t r1, int32_t r2) {
  EXPECT_EQ(ARect.ColRange.First, c1);
  EXPECT_EQ(ARect.ColRange.Last, c2);
  EXPECT_EQ(ARect.RowRange.First, r1);
  EXPECT_EQ(ARect.RowRange.Last, r2);
}

TEST(ExcelTextTrim, TextsLeaveRowsAndColumnsTheyOnlyGraze) {
  struct TCase {
    TExcelRange In;
    float Threshold;
    int32_t First, Last;
  };
  // The covered part of the first line is 1 - OffsetFirst, that of the last line OffsetLast, and a
  // part below the threshold is dropped. At 0.95 only 0.05 of column 3 is used, so it goes; at
  // 0.85 it is 0.15 and stays. If both ends fall below it, as with 0.8 and 0.1, the range loses
  // the end with the smaller part, here 0.1 in the last row.
  const TCase cases[] = {
      {{3, 5, 0.95f, 0.5f}, 0.1f, 4, 5},  // starts in the last tenth of column 3
      {{3, 3, 0.95f, 0.99f}, 0.1f, 3, 3},  // one column stays
      {{3, 5, 0.85f, 0.5f}, 0.1f, 3, 5},
      {{2, 4, 0.5f, 0.2f}, 0.3f, 2, 3},   // only the top fifth of the last row
      {{2, 3, 0.5f, 0.2f}, 0.3f, 2, 2},
      {{2, 4, 0.8f, 0.1f}, 0.3f, 2, 3},   // three rows, the larger part in the first
      {{2, 4, 0.9f, 0.2f}, 0.3f, 3, 4},   // three rows, the larger part in the last
      {{2, 4, 0.5f, 0.5f}, 0.3f, 2, 4},
  };
  for (const TCase& c : cases) {
    // The range is changed in place, so the case keeps its input for the failure message.
    TExcelRange range = c.In;
    ReduceTextRange(range, c.Threshold);
    EXPECT_EQ(range.First, c.First) << c.In.First << "-" << c.In.Last << " " << c.In.OffsetFirst;
    EXPECT_EQ(range.Last, c.Last) << c.In.First << "-" << c.In.Last << " " << c.In.OffsetFirst;
  }
}

TEST(ExcelTextTrim, ATextIsTrimmedWhenPlacedOthersAreNot) {
  TExcelRect rect = Cells(3, 5, 1, 2);
  rect.ColRange.OffsetFirst = 0.95f;
  EXPECT_EQ(TExcelGraphic(rect, {}, TGraphicType::gtText, 1).GetExcelRect().ColRange.First, 4);
  EXPECT_EQ(TExcelGraphic(rect, {}, TGraphicType::gtImage, 1).GetExcelRect().ColRange.First, 3);
  // Trimming moves the range but leaves Origin at the cells first computed.
  EXPECT_EQ(TExcelGraphic(rect, {}, TGraphicType::gtText, 1).GetExcelRect().Origin.Left, 3);
}

TEST(ExcelConflicts, TextsOverlappingInTheirMiddleShareTheEarlierCells) {
  TExcelGraphic placed(Cells(1, 2, 1, 4), {}, TGraphicType::gtText, 1);
  TExcelGraphic added(Cells(1, 2, 2, 6), {}, TGraphicType::gtText, 2);
  // Rows 2 to 4 are common to both, too much to trim away. The added text gives up its own rows 2
  // to 6 and takes over 1 to 4; false reports that it has no cells of its own, and both are marked
  // as sharing.
  EXPECT_FALSE(added.ResolveConflict(placed));
  ExpectCells(added.GetExcelRect(), 1, 2, 1, 4);
  ExpectCells(placed.GetExcelRect(), 1, 2, 1, 4);
  EXPECT_TRUE(added.GetIsSharingCell());
  EXPECT_TRUE(placed.GetIsSharingCell());
}

TEST(ExcelConflicts, AnOverlapOfOneEdgeRowIsDropped) {
  TExcelGraphic placed(Cells(1, 2, 1, 3), {}, TGraphicType::gtText, 1);
  TExcelGraphic added(Cells(1, 2, 3, 5), {}, TGraphicType::gtText, 2);
  // Row 3 is the sole common row and lies at the edge of both, so the later text starts one row
  // lower. True means it keeps a place of its own.
  EXPECT_TRUE(added.ResolveConflict(placed));
  ExpectCells(added.GetExcelRect(), 1, 2, 4, 5);
  ExpectCells(placed.GetExcelRect(), 1, 2, 1, 3);
  EXPECT_FALSE(added.GetIsSharingCell());
}

TEST(ExcelConflicts, PicturesAndFilledPathsOverTextsKeepTheirCellsAndSoDoesTheText) {
  for (TGraphicType kind : {TGraphicType::gtImage, TGraphicType::gtPath}) {
    TExcelGraphic text(Cells(1, 3, 1, 3, 0.5f, 0.95f), {}, TGraphicType::gtText, 1);
    // A text may be trimmed on construction, and this one begins at 0.95 of its first row. Its
    // cells are therefore read back here instead of being written out as numbers.
    const TExcelRect textCells = text.GetExcelRect();
    TExcelGraphic picture(Cells(2, 4, 3, 5), {}, kind, 2);
    picture.ResolveConflict(text);
    ExpectCells(picture.GetExcelRect(), 2, 4, 3, 5);
    ExpectCells(text.GetExcelRect(), textCells.ColRange.First, textCells.ColRange.Last, textCells.RowRange.First,
                textCells.RowRange.Last);
    EXPECT_FALSE(text.GetIsSharingCell());
  }
}

TEST(ExcelConflicts, ATextOverATableIsTrimmed) {
  TExcelGraphic table(Cells(1, 4, 1, 3, 0, 0), {}, TGraphicType::gtRegion, 1);
  // The text uses just the last fifth of row 3, where the table ends, so it finishes in rows 4 and
  // 5 while the table's cells stay as they are.
  TExcelGraphic text(Cells(2, 3, 3, 5, 0.5f, 0.8f), {}, TGraphicType::gtText, 2);
  EXPECT_TRUE(text.ResolveConflict(table));
  ExpectCells(text.GetExcelRect(), 2, 3, 4, 5);
  ExpectCells(table.GetExcelRect(), 1, 4, 1, 3);
}

TEST(ExcelGraphicList, LooksUpByZOrderAndFindsOnlyRelevantConflicts) {
  TExcelGraphicList list;
  // Added out of order on purpose: the lookup by z-order comes after SortZOrder, which the list
  // needs first.
  for (int32_t z : {9, 2, 5}) list.Add(std::make_unique<TExcelGraphic>(Cells(z, z + 1, 1, 1), TPdfRect{}, TGraphicType::gtText, z));
  // Shapes and pictures over the texts are never conflicts.
  list.Add(std::make_unique<TExcelGraphic>(Cells(1, 9, 1, 1), TPdfRect{}, TGraphicType::gtPath, 7));
  list.Add(std::make_unique<TExcelGraphic>(Cells(1, 9, 1, 1), TPdfRect{}, TGraphicType::gtImage, 8));
  list.SortZOrder();
  ASSERT_NE(list.GetItemByZOrder(5), nullptr);
  EXPECT_EQ(list.GetItemByZOrder(5)->GetZOrder(), 5);
  for (int32_t absent : {1, 3, 6, 10}) EXPECT_EQ(list.GetItemByZOrder(absent), nullptr) << absent;

  list.GetItemByZOrder(2)->SetIsOverlapRelevant(false);
  int32_t index = 0;
  EXPECT_EQ(list.ConflictWithOverlap(Cells(1, 9, 1, 1), index), list.GetItemByZOrder(5));
  // The index counts the texts and not all five items: z-orders 2, 5 and 9 are at 0, 1 and 2. Text
  // 2 is passed over as not relevant but still keeps its place in the count.
  EXPECT_EQ(index, 1);
  index = 2;
  EXPECT_EQ(list.ConflictWithOverlap(Cells(1, 9, 1, 1), index), list.GetItemByZOrder(9));
  index = 0;
  EXPECT_EQ(list.ConflictWithOverlap(Cells(1, 2, 2, 2), index), nullptr);
  // Without a conflict the result is null and the index ends at 3, the number of texts.
  EXPECT_EQ(index, 3);
  // A number is taken as a position, not as a z-order. Position 7 lies past the five items and
  // removes nothing, which is why four are left after the next call deletes text 5.
  list.DeleteItem(7);
  list.DeleteItem(list.GetItemByZOrder(5));
  EXPECT_EQ(list.Count(), 4);
  index = 0;
  EXPECT_EQ(list.ConflictWithOverlap(Cells(1, 9, 1, 1), index), list.GetItemByZOrder(9)) << "a deleted text is gone";
}

}  // namespace
}  // namespace vl::excel
