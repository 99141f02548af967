// Column runs: merging, splitting, range setters, inserted and deleted columns, COLINFO read and written.
#include <gtest/gtest.h>

#include "ColumnInfo.h"
#include "DataStream.h"
#include "SheetRecords.h"
#include "XlsTestSupport.h"

using namespace vl;
using namespace vl::xls;

namespace {

// A run with one value, shown as "first-last:value".
class TValueRun : public TRleItem {
 public:
  TValueRun(int32_t first, int32_t last, char value) : TRleItem(first, last), Value(value) {}
  // Compares the value and leaves out the bounds, because neighbouring runs can only join if runs
  // at different columns count as equal. An item of another type makes the cast null and the
  // answer false.
  bool IsEqual(const TRleItem& other) const override {
    const auto* run = dynamic_cast<const TValueRun*>(&other);
    return run && run->Value == Value;
  }
  // Copies through the derived type, so a cloned run keeps its value and the static_cast in Runs
  // stays valid.
  std::unique_ptr<TRleItem> Clone() const override { return std::make_unique<TValueRun>(*this); }
  char Value;
};

// The static_cast requires a list that holds nothing but TValueRun items.
std::string Runs(const TRleList& list) {
  std::string text;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const auto& run = static_cast<const TValueRun&>(list.AtPos(i));
    text += (text.empty() ? "" : " ") + std::to_string(run.First) + "-" + std::to_string(run.Last) + ":" + run.Value;
  }
  return text;
}

void AddRun(TRleList& list, int32_t first, int32_t last, char value) {
  list.Add(std::make_unique<TValueRun>(first, last, value));
}

// Options are printed as a plain number, so a flag left behind by a setter shows up in the
// compared text.
std::string ColumnRuns(const TColInfoList& list) {
  std::string text;
  for (int32_t i = 0; i < list.Get_Count(); ++i) {
    const TColInfo& run = list.ColumnAtPos(i);
    text += (text.empty() ? "" : " ") + std::to_string(run.First) + "-" + std::to_string(run.Last) + ":w" +
            std::to_string(run.Width) + ",o" + std::to_string(run.Options);
  }
  return text;
}

TEST(ColumnInfo, runs_merge_split_and_clamp_as_they_are_added) {
  // Later adds win over earlier ones. In the third case 0-9:A swallows 1-1 and 3-3 and cuts 8-12
  // down to 10-12. In the fifth, 3-5:A joins 0-2:A and takes column 5 from 5-6:B, which leaves
  // 6-6:B.
  const struct {
    const char* Name;
    std::vector<std::tuple<int32_t, int32_t, char>> Adds;
    std::string Expected;
  } cases[] = {
      {"touching equal runs join", {{0, 2, 'A'}, {3, 5, 'A'}}, "0-5:A"},
      {"a run inside another splits it", {{0, 9, 'A'}, {2, 3, 'B'}}, "0-1:A 2-3:B 4-9:A"},
      {"a wide run covers and cuts", {{1, 1, 'B'}, {3, 3, 'B'}, {8, 12, 'B'}, {0, 9, 'A'}}, "0-9:A 10-12:B"},
      {"a run at the start of another", {{0, 9, 'A'}, {0, 3, 'B'}}, "0-3:B 4-9:A"},
      {"an equal run before a different one", {{0, 2, 'A'}, {5, 6, 'B'}, {3, 5, 'A'}}, "0-5:A 6-6:B"},
      {"an end beyond the limit stops at it", {{10, 70000, 'A'}}, "10-16384:A"},
  };
  for (const auto& c : cases) {
    // The limit is the last index a run may reach, so an end of 70000 is cut to 16384.
    TRleList list(16384);
    for (const auto& [first, last, value] : c.Adds) AddRun(list, first, last, value);
    EXPECT_EQ(Runs(list), c.Expected) << c.Name;
  }
}

TEST(ColumnInfo, set_prop_creates_gaps_and_changes_runs_inside_the_range) {
  TRleList list(16384);
  AddRun(list, 4, 8, 'A');
  // The first callback fills the uncovered columns 2-3, the second changes the covered ones. The
  // run 4-8 has to be split at 6 before the change, or columns 7-8 would turn into 'M' too.
  list.SetProp(
      2, 6, [](int32_t first, int32_t last) { return std::make_unique<TValueRun>(first, last, 'N'); },
      [](TRleItem& item) {
        auto& run = static_cast<TValueRun&>(item);
        if (run.Value == 'A') run.Value = 'M';
      });
  EXPECT_EQ(Runs(list), "2-3:N 4-6:M 7-8:A");

  TRleList gaps(16384);
  AddRun(gaps, 0, 0, 'A');
  AddRun(gaps, 2, 2, 'B');
  AddRun(gaps, 5, 5, 'C');
  // Both ends belong to the range. The run at 2 goes, the empty columns 1 and 3 need no entry, and
  // the runs outside stay where they are.
  gaps.SetNull(1, 3);
  EXPECT_EQ(Runs(gaps), "0-0:A 5-5:C");
}

TEST(ColumnInfo, inserted_and_deleted_columns_move_the_runs) {
  TRleList inserted(16384);
  AddRun(inserted, 0, 9, 'A');
  // Takes a start column and a count. The run is cut at 3, its tail 3-9 moves by two to 5-11, and
  // the new columns 3-4 get no run of their own.
  inserted.InsertRange(3, 2);
  EXPECT_EQ(Runs(inserted), "0-2:A 5-11:A");

  TRleList one(16384);
  AddRun(one, 0, 9, 'A');
  // Deleting inside one run only shortens it: ten columns less two leave 0-7, not two touching
  // pieces.
  one.DeleteRange(3, 2);
  EXPECT_EQ(Runs(one), "0-7:A");

  TRleList three(16384);
  AddRun(three, 0, 2, 'A');
  AddRun(three, 3, 4, 'B');
  AddRun(three, 5, 6, 'A');
  // Once the B run is gone, 5-6:A moves to 3-4 and touches 0-2:A. The two must join, so that equal
  // neighbours do not stay apart after a deletion.
  three.DeleteRange(3, 2);
  EXPECT_EQ(Runs(three), "0-4:A");

  TRleList to_end(16384);
  AddRun(to_end, 10, 16384, 'A');
  // A run that reaches the limit means "to the end of the sheet", so its start moves from 10 to 7
  // while its end stays at 16384 instead of dropping to 16381.
  to_end.DeleteRange(2, 3);
  EXPECT_EQ(Runs(to_end), "7-16384:A");

  TRleList moved(16384);
  AddRun(moved, 2, 2, 'A');
  moved.MoveCol(2, 5);
  EXPECT_EQ(Runs(moved), "5-5:A");
  EXPECT_THROW(moved.AtPos(1), std::exception);
}

TEST(ColumnInfo, range_setters_keep_the_default_width_out_of_new_runs) {
  TColInfoList list;
  // Columns without a run already have the default width, so setting it there must not create one.
  list.SetColWidth(2, 5, TColInfo::kDefaultWidth);
  EXPECT_EQ(list.Get_Count(), 0);
  list.SetColWidth(0, 9, 3000);
  // Here the default width has to be stored, since columns 2-5 lie in a run of width 3000 and
  // would otherwise keep that width.
  list.SetColWidth(2, 5, TColInfo::kDefaultWidth);
  EXPECT_EQ(ColumnRuns(list), "0-1:w3000,o2 2-5:w2340,o2 6-9:w3000,o2");

  TColInfoList levels;
  // An outline level of 9 is not kept; the column reads back level 1.
  levels.SetColOutlineLevel(1, 1, 9);
  EXPECT_EQ(levels.ColumnAtCol(1)->GetColOutlineLevel(), 1);
  // Showing a column that has no run changes nothing, so no run appears. The format -1 below is
  // treated the same way.
  levels.SetColHidden(3, 3, false);
  EXPECT_FALSE(levels.HasCol(3));
  levels.SetColHidden(3, 3, true);
  levels.SetColFormat(4, 4, -1);
  EXPECT_FALSE(levels.HasCol(4));
  EXPECT_TRUE(levels.ColumnAtCol(3)->Get_IsHidden());
  // Both runs have the width 2340; the last constructor argument alone decides whether it counts
  // as the default.
  EXPECT_TRUE(TColInfo(0, 0, 2340, 0, 0, true).IsDefW());
  EXPECT_FALSE(TColInfo(0, 0, 2340, 0, 0, false).IsDefW());

  TColInfoList hidden_then_wide;
  hidden_then_wide.SetColWidth(4, 4, 3000);
  hidden_then_wide.SetColHidden(3, 3, true);
  // Hiding and showing column 3 may leave a run behind. It must carry no leftover flag, or it
  // would not join column 4 once both have the width 3000.
  hidden_then_wide.SetColHidden(3, 3, false);
  hidden_then_wide.SetColWidth(3, 3, 3000);
  EXPECT_EQ(ColumnRuns(hidden_then_wide), "3-4:w3000,o2");
}

TEST(ColumnInfo, default_widths_convert_between_characters_and_256ths) {
  // The widths stand for 8, 10 and 9 characters. 2631 is the telling one: 9 times 292.5 would be
  // 2632.5, so a purely linear conversion would not give the same number back.
  for (int32_t width : {2340, 2925, 2631}) {
    TColInfoList list;
    list.Set_DefColWidth(width);
    EXPECT_EQ(list.Get_DefColWidth(), width);
    if (width == 2631) {
      EXPECT_EQ(list.DefaultWidthChars(), 9);
    }
  }
  TColInfoList cleared;
  cleared.Set_DefColWidth(2925);
  // Clearing also returns the default width to 2340, not just the runs.
  cleared.Clear();
  EXPECT_EQ(cleared.Get_DefColWidth(), 2340);
  TColInfoList standard(true);
  standard.SetColWidth(0, 0, 1000);
  standard.Set_DefColWidth(3000);
  EXPECT_EQ(standard.Get_DefColWidth(), 3000);
  TColInfoList dialog;
  dialog.Set_DialogSheet(true);
  EXPECT_EQ(dialog.Get_DefColWidth(), 256);
}

TEST(ColumnInfo, colinfo_records_reach_the_end_of_the_sheet_and_count_columns_before_it) {
  // Builds a 12-byte COLINFO body with little-endian fields. Only the low byte of the first column
  // is written, so it must stay below 256. The 0x10 in byte 5 makes the width 0x1000, or 4096.
  auto colinfo = [](int32_t first, int32_t last) {
    TBytes body(12, 0);
    body[0] = static_cast<uint8_t>(first);
    body[2] = static_cast<uint8_t>(last);
    body[3] = static_cast<uint8_t>(last >> 8);
    body[5] = 0x10;
    return TColInfoRecord(body, nullptr);
  };
  TColInfoList whole;
  // Column 255 is the last one BIFF8 can name, so a run ending there is widened to 16384. Such a
  // run does not count as used columns, hence the column count of 0.
  whole.AddBiff8Record(colinfo(0, 255));
  EXPECT_EQ(whole.ColumnAtPos(0).Last, 16384);
  EXPECT_EQ(whole.Get_ColCount(), 0);

  TColInfoList tail;
  tail.SetColWidth(2, 3, 1000);
  tail.AddBiff8Record(colinfo(10, 255));
  tail.AddBiff8Record(colinfo(5, 4));  // ends before it starts: dropped
  EXPECT_EQ(tail.Get_Count(), 2);
  // The run 2-3 gives 3 + 1 = 4 columns; the run from 10 to the end of the sheet is left out.
  EXPECT_EQ(tail.Get_ColCount(), 4);
  {
    // The version object lives only for this block. Under evExcel97 the same record is widened to
    // 256 instead of 16384.
    const vl::xls::fixture::ScopedExcelVersion version(TExcelVersion::evExcel97);
    TColInfoList old;
    old.AddBiff8Record(colinfo(0, 255));
    EXPECT_EQ(old.ColumnAtPos(0).Last, 256);
  }
  // Eight bytes are too few for the twelve-byte body.
  EXPECT_THROW(TColInfoRecord(TBytes(8, 0), nullptr), EDudiDurXlsAdapterException);
}

TEST(ColumnInfo, formatted_columns_bound_the_used_columns) {
  TColInfoList list;
  EXPECT_EQ(list.MaxFormattedCol(), -1);
  list.SetColFormat(10, 10, 5);
  EXPECT_EQ(list.MinFormattedCol(), 10);
  EXPECT_EQ(list.MaxFormattedCol(), 10);
  list.SetColFormat(20, 16384, 7);  // formatted to the end of the sheet
  EXPECT_EQ(list.CalcLastXF(), 7);
  // The format of columns 20 to 16384 reaches the end of the sheet, so the last bounded column is
  // still 10, while CalcLastXF reports the format of that open run.
  EXPECT_EQ(list.MaxFormattedCol(), 10);
  // Starts with a value no run has, so reading 7 below proves that GetXF wrote it.
  int32_t xf = 3;
  list.GetXF(30, xf);
  EXPECT_EQ(xf, 7);
  list.GetXF(15, xf);
  EXPECT_EQ(xf, 7);  // no run: unchanged
}

TEST(ColumnInfo, autofit_marks_answer_for_marked_and_unmarked_columns) {
  TColInfoList list;
  // A column without a mark still answers that it needs autofit, so this answer differs from
  // IsColMarkedForAutofit.
  EXPECT_TRUE(list.ColNeedsAutofit(4));
  EXPECT_FALSE(list.MarkedOrMerged(4));
  list.MarkColForAutofit(4, true, 1.5, 10, 100, 2000, false);
  // The last argument is what sets column 5 apart: it counts as marked or merged but no longer
  // needs autofit.
  list.MarkColForAutofit(5, true, 0, 0, 0, 0, true);
  EXPECT_TRUE(list.IsColMarkedForAutofit(4));
  EXPECT_TRUE(list.MarkedOrMerged(5));
  EXPECT_FALSE(list.ColNeedsAutofit(5));
  double adjustment = 0;
  int32_t fixed = 0, min_width = 0, max_width = 0;
  list.GetAutofitInfo(4, adjustment, fixed, min_width, max_width);
  EXPECT_EQ(adjustment, 1.5);
  EXPECT_EQ(max_width, 2000);
  list.KeepColsTogether(1, 3, 2, false);
  // With the last argument false, the lower level 1 does not replace the 2 that column 2 already
  // has.
  list.KeepColsTogether(2, 2, 1, false);
  EXPECT_EQ(list.GetKeepColsTogether(2), 2);
  EXPECT_TRUE(list.HasKeepColsTogether());
}

TEST(ColumnInfo, saves_defcolwidth_and_one_colinfo_per_run_inside_the_range) {
  TColInfoList list;
  list.SetColWidth(1, 3, 3000);
  list.SetColHidden(5, 5, true);
  list.SetColOutlineLevel(5, 5, 2);
  list.SetColWidth(300, 310, 500);  // beyond the BIFF8 columns
  TMemoryDataStream stream;
  TSaveData save;
  // DEFCOLWIDTH takes 4 header bytes and 2 of body, each COLINFO 4 and 12. The run 300-310 is not
  // written, so two of the three runs are counted.
  EXPECT_EQ(list.SaveToStream(&stream, save, TXlsCellRange::Null()), 6 + 2 * 16);
  // 0xB8 0x0B is 3000 and 0x24 0x09 is 2340, low byte first. In the options of column 5 the low
  // byte 1 marks it hidden and the high byte 2 is its outline level.
  const TBytes expected = {0x55, 0, 2, 0, 8, 0,                                           // DEFCOLWIDTH
                           0x7D, 0, 12, 0, 1, 0, 3, 0, 0xB8, 0x0B, 0x0F, 0, 2, 0, 0, 0,   // 1-3
                           0x7D, 0, 12, 0, 5, 0, 5, 0, 0x24, 0x09, 0x0F, 0, 1, 2, 0, 0};  // 5, hidden, level 2
  EXPECT_EQ(stream.Bytes(), expected);
  // The range covers columns 2 to 4, so it meets the run 1-3 but not column 5, and one COLINFO
  // remains.
  EXPECT_EQ(list.TotalSizeNoStdWidth(TXlsCellRange::Create(0, 2, 10, 4)), 6 + 16);
  TGutsRecord guts;
  list.CalcGuts(guts);
  // The stored count is one more than the deepest level: level 2 gives 3.
  EXPECT_EQ(guts.Get_ColLevel(), 3);
}

}  // namespace
