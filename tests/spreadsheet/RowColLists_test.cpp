/*
 * Checks the cell lists of rows, the list of rows in a sheet, and the general record list. Cells
 * are added out of any file context, then found, copied, measured or saved; the Records helper
 * splits the saved bytes back into record ids and lengths. A theme throughout is that the size
 * announced beforehand must equal the bytes written, and that neighbouring cells may share one
 * record.
 */
#include <gtest/gtest.h>

#include "RecordLists.h"
#include "RowColLists.h"
#include "XlsTestSupport.h"

using namespace vl;
using namespace vl::xls;
using vl::xls::fixture::ExpectRaised;
using vl::xls::fixture::ScopedExcelVersion;

namespace {

// Makes the row list concrete by naming the type of a new row, the same type that the tests add by
// hand.
class TSheetRows : public TBaseRowColList {
 public:
  std::unique_ptr<TBaseRowColRecordList> CreateRecord(int32_t capacity) const override {
    return std::make_unique<TCellAndRowRecordList>(capacity);
  }
};

TCell Number(int32_t col, double value) {
  int32_t rk = 0;
  // EncodeRK fills rk and tells whether the value fits that 4-byte form. 1 does; 0.1234567 does
  // not and gets a full number record.
  if (TRKRecord::EncodeRK(rk, value)) return TCell::Create(col, 0, rk);
  return TCell::Create(col, 0, new TNumberRecord(value));
}

// The record ids and sizes that one row writes.
std::vector<std::pair<int, int>> Records(const TBaseRowColRecordList& row, const TXlsCellRange& range, int64_t* size = nullptr) {
  TMemoryDataStream stream;
  TSaveData save;
  row.SaveRangeToStream(stream, save, range, 0);
  const std::string& bytes = stream.Data();
  std::vector<std::pair<int, int>> records;
  // Steps from header to header: two bytes of id, two of length, then the body. The condition
  // keeps the header reads within the data.
  for (size_t at = 0; at + 4 <= bytes.size();) {
    const int id = static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
    const int length = static_cast<uint8_t>(bytes[at + 2]) | static_cast<uint8_t>(bytes[at + 3]) << 8;
    records.emplace_back(id, length);
    at += 4 + static_cast<size_t>(length);
  }
  // Passing a size pointer turns on the check that TotalRangeSize agrees with the bytes really
  // written.
  if (size) {
    EXPECT_EQ(row.TotalRangeSize(range), static_cast<int64_t>(bytes.size()));
  }
  return records;
}

const TXlsCellRange kAll = TXlsCellRange::Create(0, 0, 1048575, 16383);

}  // namespace

TEST(RowColLists, FindingAndReplacingSlots) {
  TCellAndRowRecordList row(0);
  int32_t index = -1;
  // On a miss the index is the place where the column would be inserted, which is 0 in an empty
  // row.
  EXPECT_FALSE(row.Find(3, index));
  EXPECT_EQ(index, 0);
  // With no gaps the position equals the column.
  for (int32_t col = 0; col < 10; ++col) row.Add(Number(col, col));
  EXPECT_TRUE(row.Find(5, index));
  EXPECT_EQ(index, 5);
  EXPECT_FALSE(row.Find(12, index));
  EXPECT_EQ(index, 10);

  TCellAndRowRecordList sparse(0);
  // Wide gaps make position and column differ: 42 is missing and belongs at 3, between 41 and 900.
  for (int32_t col : {3, 40, 41, 900, 16000}) sparse.Add(Number(col, 0.1));
  for (const auto& [col, found, at] : {std::tuple{41, true, 2}, std::tuple{42, false, 3}, std::tuple{0, false, 0},
                                       std::tuple{16383, false, 5}, std::tuple{900, true, 3}}) {
    EXPECT_EQ(sparse.Find(col, index), found) << col;
    EXPECT_EQ(index, at) << col;
  }
  sparse.Add(Number(40, 7.5));  // replaces, releasing the old record
  EXPECT_EQ(sparse.Get_Count(), 5);
  EXPECT_EQ(sparse.Get_Item(1).GetValue(nullptr), TCellValue(7.5));

  // Copying a list onto itself must raise before anything is lost, so the five cells are still
  // there.
  ExpectRaised([&] { sparse.CopyFrom(&sparse, nullptr); }, 0);
  EXPECT_EQ(sparse.Get_Count(), 5);
  TCellAndRowRecordList copy(0);
  copy.CopyFrom(&sparse, nullptr);
  // The copy has to keep its values after the source is emptied.
  sparse.Clear();
  EXPECT_EQ(copy.Get_Item(0).GetValue(nullptr), TCellValue(0.1));

  TCellAndRowRecordList only_row(0);
  EXPECT_FALSE(only_row.HasData());
  // A row record alone counts as data, even without cells, and takes 4 + 16 bytes.
  only_row.SetRowRecord(std::make_unique<TRowRecord>(255));
  EXPECT_TRUE(only_row.HasData());
  EXPECT_EQ(only_row.TotalRangeSize(kAll), 20);
  only_row.Set_rMinCol(3);
  // 16384 is one past the last column index and reads back as 0, while the minimum of 3 is kept.
  only_row.Set_rMaxCol(16384);
  EXPECT_EQ(only_row.Get_rMaxCol(), 0);
  EXPECT_EQ(only_row.Get_rMinCol(), 3);
}

TEST(RowColLists, RunsBecomeMulRecords) {
  TCellAndRowRecordList abc(0);
  for (int32_t col = 0; col < 3; ++col) abc.Add(Number(col, col + 1));
  int64_t size = 0;
  // A joined number record has 6 fixed bytes and 6 for each cell: 24 for three cells, 18 for two.
  // The next check cuts the range to columns 0..1, and the run is formed anew from what is left.
  EXPECT_EQ(Records(abc, kAll, &size), (std::vector<std::pair<int, int>>{{0xBD, 24}}));
  EXPECT_EQ(Records(abc, TXlsCellRange::Create(0, 0, 0, 1), &size), (std::vector<std::pair<int, int>>{{0xBD, 18}}));

  // The plain cell list does not join, so the same cells give three records of 10 bytes.
  TCellRecordList no_join(0);
  for (int32_t col = 0; col < 3; ++col) no_join.Add(Number(col, col + 1));
  EXPECT_EQ(Records(no_join, kAll, &size), (std::vector<std::pair<int, int>>(3, {0x27E, 10})));

  TCellAndRowRecordList pair(0);
  pair.Add(Number(4, 1));
  pair.Add(Number(5, 2));
  EXPECT_EQ(Records(pair, kAll, &size), (std::vector<std::pair<int, int>>{{0xBD, 18}}));

  // A run needs neighbouring columns and cells of one kind. The gap at column 1 breaks it, as does
  // a number that fits no RK. Blanks join among themselves at 2 bytes a cell, 6 + 2 * 2 = 10, and
  // a lone blank keeps its own 6-byte record.
  const struct {
    std::vector<TCell> Cells;
    std::vector<std::pair<int, int>> Written;
  } cases[] = {
      {{Number(0, 1), Number(2, 3)}, {{0x27E, 10}, {0x27E, 10}}},
      {{TCell::CreateBlank(0, 1), TCell::CreateBlank(1, 1), Number(2, 3)}, {{0xBE, 10}, {0x27E, 10}}},
      {{Number(0, 1), TCell::CreateBlank(1, 0)}, {{0x27E, 10}, {0x201, 6}}},
      {{Number(0, 1), Number(1, 0.1234567), Number(2, 3)}, {{0x27E, 10}, {0x203, 14}, {0x27E, 10}}},
  };
  for (const auto& c : cases) {
    TCellAndRowRecordList row(0);
    for (const TCell& cell : c.Cells) row.Add(cell);
    EXPECT_EQ(Records(row, kAll, &size), c.Written);
  }

  // The MULRK bytes: row and first column, XF and RK per cell, last column.
  TMemoryDataStream stream;
  TSaveData save;
  // The row number comes from the argument, not from the cells. XF 0 is written as 15, and 1.0 as
  // the upper half of its double, 0x3FF00000.
  pair.SaveToStream(stream, save, 2);
  EXPECT_EQ(stream.Bytes(), (TBytes{0xBD, 0, 18, 0, 2, 0, 4, 0, 15, 0, 0, 0, 0xF0, 0x3F, 15, 0, 0, 0, 0, 0x40, 5, 0}));
  EXPECT_EQ(Records(pair, TXlsCellRange::Create(1, 0, 1, 100)), (std::vector<std::pair<int, int>>{}));  // row 0 outside
}

TEST(RowColLists, RowsOfASheet) {
  TSheetRows rows;
  // Adding at row 2 leaves rows 0 and 1 as empty places, so the count is 3.
  rows.AddRow(std::make_unique<TCellAndRowRecordList>(0), 2);
  EXPECT_EQ(rows.Get_Count(), 3);
  EXPECT_EQ(rows.Get_Item(1), nullptr);  // never filled: no list
  rows.Get_Item(2)->Add(Number(0, 1));
  rows.Get_Item(2)->Add(Number(1, 2));
  rows.AddRow(std::make_unique<TCellAndRowRecordList>(0), 3);
  EXPECT_EQ(rows.LastRowCapacity(3), 2);
  EXPECT_EQ(rows.CopiedRow(2), 2);
  EXPECT_EQ(rows.CopiedRow(9), 0);
  EXPECT_EQ(rows.TotalSize(TXlsCellRange::Null()), 4 + 18);
  // Column 0 alone leaves one cell, hence a single record of 4 + 10 bytes. A last row far beyond
  // the list is accepted.
  EXPECT_EQ(rows.TotalRangeSize(TXlsCellRange::Create(2, 0, 2000000, 0)), 14);
  ExpectRaised([&] { rows.CopyFrom(&rows, nullptr); }, 0);

  TSheetRows copy;
  copy.CopyFrom(&rows, nullptr);
  EXPECT_EQ(copy.TotalSizeAll(), rows.TotalSizeAll());

  // The older version lowers the limit to 65536 rows; the scoped object confines the change to
  // this test.
  const ScopedExcelVersion excel97(TExcelVersion::evExcel97);
  TSheetRows full;
  // Null rows take up places without needing cells.
  for (int32_t i = 0; i < 65536; ++i) full.Add(nullptr);
  ExpectRaised([&] { full.Insert(0, std::make_unique<TCellAndRowRecordList>(0)); }, 49, {"65537", "65536"});
  // The refused insertion must leave the count as it was.
  EXPECT_EQ(full.Get_Count(), 65536);
}

TEST(RowColLists, SavingOutsideBiff8Raises) {
  TCellAndRowRecordList row(0);
  row.Add(Number(300, 1));
  TMemoryDataStream stream;
  TSaveData save;
  ExpectRaised([&] { row.SaveToStream(stream, save, 0); }, 50, {"301", "256"});
  // The column is checked before the first byte goes out, so no half record is left in the stream.
  // Column 300 is reported as 301, counted from 1.
  EXPECT_EQ(stream.Get_Position(), 0);
  TCellAndRowRecordList run(0);
  // The run starts in the last valid column, 255, and ends one past it, so checking the first
  // column would not be enough.
  run.Add(Number(255, 1));
  run.Add(Number(256, 1));
  ExpectRaised([&] { run.SaveToStream(stream, save, 0); }, 50);
}

TEST(RowColLists, RecordListsAndValueComparer) {
  TMiscRecordList list;
  list.Add(std::make_unique<TxBaseRecord>(0x0A, TBytes{1, 2}));
  EXPECT_FALSE(list.Sorted());
  list.Sort();
  list.Insert(0, std::make_unique<TxBaseRecord>(0x0B, TBytes{}));
  EXPECT_TRUE(list.Sorted());
  // Two 4-byte headers and 2 bytes of data make 10; without the headers 2 remain.
  EXPECT_EQ(list.Get_TotalSize(), 10);
  EXPECT_EQ(list.Get_TotalSizeNoHeaders(), 2);
  ExpectRaised([&] { list.CopyFrom(&list, nullptr); }, 0);
  TMiscRecordList copy;
  copy.CopyFrom(&list, nullptr);
  // Writing to the source record must not show in the copy, which still holds the bytes 1, 2, read
  // as 0x0201.
  static_cast<TxBaseRecord*>(list.Get_Item(1))->SetWord(0, 0x0909);
  EXPECT_EQ(static_cast<TxBaseRecord*>(copy.Get_Item(1))->GetWord(0), 0x0201);

  const auto& comparer = TObjectCaseInsensitiveComparer::Instance();
  EXPECT_EQ(comparer.Compare(TCellValue(u"abc"), TCellValue(u"ABC")), 0);
  EXPECT_TRUE(comparer.Equals(TCellValue(u"abc"), TCellValue(u"ABC")));
  // Values that compare equal must have equal hashes, or a hashed lookup would miss them.
  EXPECT_EQ(comparer.GetHashCode(TCellValue(u"abc")), comparer.GetHashCode(TCellValue(u"ABC")));
  EXPECT_LT(comparer.Compare(TCellValue(1.0), TCellValue(u"a")), 0);  // kinds 1 and 3
  EXPECT_FALSE(comparer.Equals(TCellValue(1.0), TCellValue(true)));
}
