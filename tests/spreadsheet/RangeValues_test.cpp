/*
 * Checks the lists of cell ranges behind merged cells and validations: joining, saving to BIFF8
 * records, and how ranges shift, split or vanish when blocks are inserted, deleted, moved, copied
 * or cleared. Most tests build a list from plain {R1, C1, R2, C2} arrays, run one operation and
 * compare the outcome through RangesOf. Rows and columns count from 0 except where a one-based
 * method is called.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "RangeValues.h"
#include "XlsTestSupport.h"

using namespace vl;
using namespace vl::xls;
using vl::xls::fixture::ExpectRaised;

namespace {

using TRanges = std::vector<std::array<int32_t, 4>>;  // R1, C1, R2, C2

// Sorting makes the comparisons independent of the order in which a list keeps its ranges.
TRanges RangesOf(const TRangeValuesList& list) {
  TRanges ranges;
  for (int32_t i = 0; i < list.Get_Count(); ++i) {
    const TExcelRange& r = list.Get_Item(i);
    ranges.push_back({r.R1, r.C1, r.R2, r.C2});
  }
  std::sort(ranges.begin(), ranges.end());
  return ranges;
}

// Adds the ranges without PreMerge, so nothing grows over its neighbours before the operation
// under test.
TMergedCells Merged(const TRanges& ranges) {
  TMergedCells merged;
  for (const auto& r : ranges) merged.MergeCells(r[0], r[1], r[2], r[3]);
  return merged;
}

// Merges as a sheet does: grow over what the rectangle touches, then add.
void SheetMerge(TMergedCells& merged, int32_t r1, int32_t c1, int32_t r2, int32_t c2) {
  merged.PreMerge(r1, c1, r2, c2);
  merged.MergeCells(r1, c1, r2, c2);
}

TBytes SavedMerged(const TMergedCells& merged) {
  TMemoryDataStream stream;
  TSaveData save;
  merged.SaveToStream(stream, save);
  return stream.Bytes();
}

// The last column counted from 0. A block from column 0 to this one covers whole rows.
const int32_t kLastCol = 16383;

}  // namespace

TEST(RangeValues, MergingAndUnmerging) {
  TMergedCells merged;
  SheetMerge(merged, 0, 0, 1, 1);
  // Shares cell (1,1) with the first merge, so PreMerge widens the rectangle to rows and columns
  // 0..2 and one range remains.
  SheetMerge(merged, 1, 1, 2, 2);
  EXPECT_EQ(RangesOf(merged.GetRangeValueList()), (TRanges{{0, 0, 2, 2}}));
  // Neither this call nor the next one adds a range, so the count below stays 1.
  SheetMerge(merged, 5, 5, 5, 5);  // a single cell
  SheetMerge(merged, 3, 2, 3, 1);  // columns reversed
  EXPECT_EQ(merged.MergedCount(), 1);
  EXPECT_EQ(merged.MergedCellOneBased(0), TXlsCellRange::Create(1, 1, 3, 3));

  TXlsCellRange found = TXlsCellRange::Create(9, 9, 9, 9);
  EXPECT_TRUE(merged.CheckCell(2, 1, found));
  EXPECT_EQ(found, TXlsCellRange::Create(0, 0, 2, 2));
  // Set again to a marker value, which shows that a failed CheckCell leaves its output argument
  // alone.
  found = TXlsCellRange::Create(9, 9, 9, 9);
  EXPECT_FALSE(merged.CheckCell(3, 0, found));
  EXPECT_EQ(found, TXlsCellRange::Create(9, 9, 9, 9));

  TMergedCells many = Merged({{0, 0, 0, 1}, {2, 0, 3, 0}, {5, 5, 6, 6}});
  many.UnMergeCells(2, 0, 3, 0);
  EXPECT_EQ(many.MergedCount(), 2);
  // Only {0,0,0,1} lies wholly in rows and columns 0..4. The next call needs no full containment:
  // {5,5,6,6} goes although it shares just cell (6,6) with the block.
  many.UnMergeCellsInRangeFullyInside(0, 0, 4, 4);
  EXPECT_EQ(RangesOf(many.GetRangeValueList()), (TRanges{{5, 5, 6, 6}}));
  many.UnMergeCellsInRangeIncludeAll(6, 6, 9, 9);
  EXPECT_EQ(many.MergedCount(), 0);

  // The first two ranges join into {0,0,4,0}. The third then has the same rows and widens it to
  // {0,0,4,1}, while the distant single cell stays on its own.
  TRangeValuesList list(10, true, false, true, false);
  list.AddAndMerge(TExcelRange::Create(0, 0, 1, 0));
  list.AddAndMerge(TExcelRange::Create(2, 0, 4, 0));  // touches below
  list.AddAndMerge(TExcelRange::Create(0, 1, 4, 1));  // beside: same rows
  list.AddAndMerge(TExcelRange::Create(9, 9, 9, 9));
  EXPECT_EQ(RangesOf(list), (TRanges{{0, 0, 4, 1}, {9, 9, 9, 9}}));
  ExpectRaised([&] { list.CopyFrom(&list); }, 0);
  TCellAddress min = list.MinCellBase0();
  EXPECT_EQ(min.Row(), 0);
  EXPECT_EQ(min.Col(), 0);
}

TEST(RangeValues, MergeCellsRecords) {
  TMergedCells merged;
  for (int32_t i = 0; i < 513; ++i) merged.MergeCells(2 * i, 0, 2 * i + 1, 0);
  TBytes saved = SavedMerged(merged);
  // The body is a count word and 8 bytes a range, 2 + 513 * 8 = 4106, after a 4-byte record
  // header.
  ASSERT_EQ(saved.size(), 4u + 4106u);
  EXPECT_EQ(saved[2] | saved[3] << 8, 4106);
  EXPECT_EQ(saved[4] | saved[5] << 8, 513);
  // On disk a range is first row, last row, first column, last column, unlike the argument order
  // of Create.
  EXPECT_EQ(TBytes(saved.begin() + 6, saved.begin() + 14), (TBytes{0, 0, 1, 0, 0, 0, 0, 0}));

  // The 514th range no longer fits the first record, so a second one follows with its own header
  // and count: 6 more bytes besides the 8 of the range.
  merged.MergeCells(2000, 3, 2001, 4);
  saved = SavedMerged(merged);
  EXPECT_EQ(merged.TotalSize(), 2 * 6 + 514 * 8);
  EXPECT_EQ(static_cast<int32_t>(saved.size()), merged.TotalSize());
  // The second record has a body of 10 bytes and a count of 1, then rows 2000 (0x07D0) and 2001
  // and columns 3 and 4.
  EXPECT_EQ(TBytes(saved.end() - 14, saved.end()), (TBytes{0xE5, 0, 10, 0, 1, 0, 0xD0, 7, 0xD1, 7, 3, 0, 4, 0}));

  // Only ranges fully inside a saved block count.
  const TXlsCellRange block = TXlsCellRange::Create(0, 0, 3, 3);
  // Rows 0..3 hold the ranges 0..1 and 2..3, giving 6 + 16 = 22 bytes. With no range inside, no
  // record is written at all, not even an empty one.
  EXPECT_EQ(merged.TotalRangeSize(block), 6 + 2 * 8);
  EXPECT_EQ(merged.TotalRangeSize(TXlsCellRange::Create(5000, 0, 6000, 9)), 0);
  TMemoryDataStream stream;
  TSaveData save;
  merged.SaveRangeToStream(stream, save, TXlsCellRange::Create(5000, 0, 6000, 9));
  EXPECT_EQ(stream.Get_Position(), 0);

  // Read back, and ranges beyond BIFF8 raise instead of being clamped.
  TMergedCells loaded;
  // Passes the body of the first record only, without its header, hence 513 ranges and not 514.
  loaded.LoadFromStream(TxBaseRecord(TMergedCells::kId, TBytes(saved.begin() + 4, saved.begin() + 4 + 4106)));
  EXPECT_EQ(loaded.MergedCount(), 513);
  // The count says 2 but the bytes hold one range.
  ExpectRaised([] { TMergedCells().LoadFromStream(TxBaseRecord(TMergedCells::kId, {2, 0, 1, 2, 3, 4, 5, 6, 7, 8})); },
               static_cast<int32_t>(XlsErr::xeExcelInvalid));
  ExpectRaised([] { SavedMerged(Merged({{70000, 0, 70001, 0}})); }, 49);

  TExcelRange edge;
  // Row 0xFFFF, the last of BIFF8, is widened to the last row of the larger sheet, while column 2
  // stays as read.
  edge.LoadFromBiff8({0, 0, 0xFF, 0xFF, 0, 0, 2, 0}, 0, true);
  EXPECT_EQ(edge.R2, 1048575);
  EXPECT_EQ(edge.C2, 2);
  // Data(true) clamps to BIFF8, column 300 to 255, where saving the merged cells raises.
  EXPECT_EQ(TExcelRange::Create(0, 0, 1048575, 300).Data(true), (TBytes{0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0}));
}

TEST(RangeValues, InsertingAndDeleting) {
  const TXlsCellRange rows5to6 = TXlsCellRange::Create(5, 0, 6, kLastCol);
  // A range below the inserted rows shifts: {6,0,8,0} moves by 2. One that spans the insertion
  // point grows: {3,1,6,1} ends at 8. A count of -1 deletes the block, and a range cut down to one
  // cell is dropped, as {3,0,4,0} is when rows 2..3 go.
  const struct {
    TRanges Before;
    TXlsCellRange Block;
    int32_t RowCount, ColCount;
    TRanges After;
  } cases[] = {
      {{{6, 0, 8, 0}, {3, 1, 6, 1}}, rows5to6, 1, 0, {{3, 1, 8, 1}, {8, 0, 10, 0}}},
      {{{2, 0, 4, 0}, {1, 1, 5, 1}}, TXlsCellRange::Create(2, 0, 4, kLastCol), -1, 0, {{1, 1, 2, 1}}},
      {{{3, 0, 4, 0}}, TXlsCellRange::Create(2, 0, 3, kLastCol), -1, 0, {}},
      {{{0, 2, 1, 4}}, TXlsCellRange::Create(0, 3, 0, 4), 0, 1, {{0, 2, 0, 6}, {1, 2, 1, 4}}},
      {{{0, 2, 1, 4}}, TXlsCellRange::Create(0, 3, 1, 4), 0, 1, {{0, 2, 1, 6}}},
      {{{0, 0, 3, 3}}, TXlsCellRange::Create(10, 0, 11, kLastCol), 1, 0, {{0, 0, 3, 3}}},
      // Rows inserted under only part of the range's columns split it.
      {{{4, 0, 6, 4}}, TXlsCellRange::Create(5, 2, 5, 3), 1, 0, {{4, 0, 6, 1}, {4, 2, 7, 3}, {4, 4, 6, 4}}},
  };
  for (const auto& c : cases) {
    TMergedCells merged = Merged(c.Before);
    merged.ArrangeInsertRange(c.Block, c.RowCount, c.ColCount, nullptr);
    EXPECT_EQ(RangesOf(merged.GetRangeValueList()), c.After) << c.Block.Top << " " << c.Block.Left;
  }

  TMergedCells deleted = Merged({{2, 0, 4, 0}});
  // DeleteRange takes a positive count, where ArrangeInsertRange takes -1 for a deletion.
  deleted.DeleteRange(TXlsCellRange::Create(0, 0, 0, kLastCol), 1, 0, nullptr);
  EXPECT_EQ(RangesOf(deleted.GetRangeValueList()), (TRanges{{1, 0, 3, 0}}));
}

TEST(RangeValues, MovingCopyingAndClearing) {
  // The block rows 0..1, columns 0..1 moves to row 10: the cut range keeps its outside part.
  TMergedCells moved = Merged({{0, 0, 1, 3}, {10, 1, 11, 1}, {20, 0, 21, 0}});
  // The range that was at the destination, {10,1,11,1}, gives way to the moved part {10,0,11,1}.
  moved.MoveRange(TXlsCellRange::Create(0, 0, 1, 1), 10, 0, nullptr);
  EXPECT_EQ(RangesOf(moved.GetRangeValueList()), (TRanges{{0, 2, 1, 3}, {10, 0, 11, 1}, {20, 0, 21, 0}}));

  TSheetInfo other_sheet;
  // The address belongs to no TSheet, so it is usable only as a value to compare and must not be
  // read through.
  other_sheet.DestSheet = reinterpret_cast<const TSheet*>(&other_sheet);
  TMergedCells elsewhere = Merged({{0, 0, 1, 3}});
  // With another destination sheet given, this list keeps its range uncut.
  elsewhere.MoveRange(TXlsCellRange::Create(0, 0, 1, 1), 10, 0, &other_sheet);
  EXPECT_EQ(RangesOf(elsewhere.GetRangeValueList()), (TRanges{{0, 0, 1, 3}}));

  TMergedCells copied = Merged({{0, 0, 1, 0}, {1, 1, 2, 1}});
  // Only ranges wholly inside the source are copied: {1,1,2,1} ends one row below it and gets no
  // copy.
  copied.GetRangeValueList().CopyRangeExclusive(TXlsCellRange::Create(0, 0, 1, 3), 2, 0, 1, 0);
  EXPECT_EQ(RangesOf(copied.GetRangeValueList()), (TRanges{{0, 0, 1, 0}, {1, 1, 2, 1}, {2, 0, 3, 0}}));
  TMergedCells bottom = Merged({{1048574, 0, 1048575, 0}});
  // The copy would end in row index 1048576, which is row 1048577 counted from 1.
  ExpectRaised(
      [&] { bottom.GetRangeValueList().CopyRangeExclusive(TXlsCellRange::Create(1048574, 0, 1048575, 0), 1048575, 0, 1, 0); },
      49, {"1048577", "1048576"});

  // Insert-and-copy: rows inserted at the destination, then the merged cells copied into them.
  TMergedCells inserted = Merged({{0, 0, 1, 1}});
  inserted.InsertAndCopyRange(TXlsCellRange::Create(0, 0, 1, kLastCol), 4, 0, 1, 0, 0, 2, nullptr);
  EXPECT_EQ(RangesOf(inserted.GetRangeValueList()), (TRanges{{0, 0, 1, 1}, {4, 0, 5, 1}}));

  TMergedCells cleared = Merged({{0, 0, 4, 4}});
  // The hole leaves four strips that do not overlap: 4 + 3 + 5 + 4 = 16 cells, which is 25 less
  // the 9 cleared. The result is true only when a range was touched, as the call on (9,9) shows.
  EXPECT_TRUE(cleared.ClearRange(TXlsCellRange::Create(1, 1, 3, 3)));
  EXPECT_EQ(RangesOf(cleared.GetRangeValueList()), (TRanges{{0, 0, 3, 0}, {0, 1, 0, 3}, {0, 4, 4, 4}, {4, 0, 4, 3}}));
  EXPECT_FALSE(cleared.ClearRange(TXlsCellRange::Create(9, 9, 9, 9)));

  const std::unique_ptr<TRangeEntry> copy = TRangeEntry::Clone(&cleared, nullptr);
  // Clearing the source must not reach the clone, which still has the four strips.
  cleared.Clear();
  EXPECT_EQ(copy->GetRangeValueList().Get_Count(), 4);
}

// Validation-style lists: one-cell ranges kept, touching ranges joined, copies collected.
TEST(RangeValues, InclusiveCopiesClipToTheSource) {
  // AddForced enters ranges as given, so overlapping ones such as {0,0,9,0} and {1,0,5,5} stay
  // separate.
  auto list_of = [](const TRanges& ranges) {
    TRangeValuesList list(1026, true, false, true, true);
    for (const auto& r : ranges) list.AddForced(TExcelRange::Create(r[0], r[1], r[2], r[3]));
    return list;
  };
  // Source rows 0..1, columns 0..3, copied twice to row 10 (already inserted below the source).
  const TXlsCellRange source = TXlsCellRange::Create(0, 0, 1, 3);
  const TRanges before = {{0, 1, 1, 2}, {1, 0, 5, 5}, {0, 0, 9, 0}, {1, 3, 11, 3}, {20, 0, 21, 0}};
  TRangeValuesList merged = list_of(before);
  TCopyBounds bounds;
  // The copies fill rows 10..11 and 12..13. {1,0,5,5} is clipped to row 1, columns 0..3, and lands
  // in rows 11 and 13; {0,0,9,0} touches row 10 and so grows to row 13.
  merged.CopyRangeInclusive(source, 10, 0, 2, 0, bounds);
  // Whole rows give one copy over both copies, part rows one per copy clipped to the columns; the range
  // ending just above the copies grows over them; the range reaching into them is left to the insertion.
  EXPECT_EQ(RangesOf(merged), (TRanges{{0, 0, 13, 0}, {0, 1, 1, 2}, {1, 0, 5, 5}, {1, 3, 11, 3}, {10, 1, 13, 2},
                                       {11, 0, 11, 3}, {13, 0, 13, 3}, {20, 0, 21, 0}}));
  EXPECT_EQ((std::array{bounds.FirstRow, bounds.FirstCol, bounds.LastRow, bounds.LastCol}),
            (std::array{0, 0, 13, 3}));

  TRangeValuesList replaced = list_of(before);
  TCopyBounds replaced_bounds;
  // The list ends up with the copies alone. {1,3,11,3} is copied here too, to rows 11 and 13, and
  // the bounds begin at row 10 because no original range grew.
  replaced.CopyRangeInclusiveWithoutMerge(source, 10, 0, 2, 0, replaced_bounds);
  EXPECT_EQ(RangesOf(replaced), (TRanges{{10, 0, 13, 0}, {10, 1, 13, 2}, {11, 0, 11, 3}, {11, 3, 11, 3}, {13, 0, 13, 3}, {13, 3, 13, 3}}));
  EXPECT_EQ(replaced_bounds.FirstRow, 10);

  // Column copies: rows 0..3, columns 0..1 copied once to column 5, aligned.
  TRangeValuesList cols = list_of({{2, 0, 2, 4}, {0, 1, 3, 1}, {9, 0, 9, 9}});
  TCopyBounds col_bounds;
  // {2,0,2,4} ends right before column 5, so its copy in columns 5..6 joins it as {2,0,2,6}. Row 9
  // lies outside the source rows.
  cols.CopyRangeInclusive(TXlsCellRange::Create(0, 0, 3, 1), 0, 5, 0, 1, col_bounds);
  EXPECT_EQ(RangesOf(cols), (TRanges{{0, 1, 3, 1}, {0, 6, 3, 6}, {2, 0, 2, 6}, {9, 0, 9, 9}}));
  // Copies into a row one past the last one that the sheet has.
  TRangeValuesList bottom = list_of({{1048575, 0, 1048575, 0}});
  TCopyBounds unused;
  ExpectRaised([&] { bottom.CopyRangeInclusive(TXlsCellRange::Create(1048575, 0, 1048575, 0), 1048576, 0, 1, 0, unused); },
               49, {"1048577", "1048576"});
}
