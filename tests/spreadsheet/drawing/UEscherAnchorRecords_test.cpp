// Client and child anchor records: the BIFF8 bytes with the grid limits, reading in pieces, the moves
// of each anchor type when cells are inserted or deleted, the saved extent, and copy and delete rights.
#include <gtest/gtest.h>

#include <map>

#include "UEscherAnchorRecords.h"
#include "spreadsheet/XlsTestSupport.h"
#include "spreadsheet/drawing/DrawingDoubles.h"
#include "spreadsheet/drawing/EscherTreeFixture.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;

namespace {

// Rows of 300 twips and columns of 2560 units unless set; 0-based.
class TGridDouble : public IAnchorGrid {
 public:
  std::map<int32_t, int32_t> Rows, Cols;
  // Both getters ignore their second argument and fall back to the default for indexes without an
  // entry, so a test sets only the rows or columns it changes.
  int32_t GetRowHeight(int32_t row, bool) const override {
    auto it = Rows.find(row);
    return it == Rows.end() ? 300 : it->second;
  }
  int32_t GetColWidth(int32_t col, bool) const override {
    auto it = Cols.find(col);
    return it == Cols.end() ? 2560 : it->second;
  }
};

// For each corner the row and its offset come before the column and its offset, the same order as
// TClientAnchor::Create but not that of the stored bytes. LoadedSize is set to the 18 bytes the
// header announces, as if the body had been read.
std::unique_ptr<TEscherImageAnchorRecord> Anchor(TWbAnchorType type, int32_t row1, int32_t dy1, int32_t col1,
                                                 int32_t dx1, int32_t row2, int32_t dy2, int32_t col2, int32_t dx2) {
  auto record = std::make_unique<TEscherImageAnchorRecord>(
      TEscherRecordHeader::Create(0, TEscherBaseClientAnchorRecord::Type, 18), nullptr, nullptr, nullptr);
  record->Flags = static_cast<int32_t>(type);
  record->Row1 = row1, record->Dy1 = dy1, record->Col1 = col1, record->Dx1 = dx1;
  record->Row2 = row2, record->Dy2 = dy2, record->Col2 = col2, record->Dx2 = dx2;
  record->LoadedSize = 18;
  return record;
}

// Equal sheet numbers mean that the change happens on the sheet holding the anchor.
TSheetInfo SameSheet() {
  TSheetInfo info;
  info.InsSheet = info.FormulaSheet = 0;
  return info;
}

TEST(ClientAnchor, WritesItsEighteenBytes) {
  auto anchor = Anchor(TWbAnchorType::MoveAndDontResize, 4, 10, 1, 20, 6, 30, 3, 40);
  // Nine 16-bit words, low byte first: the type, then column, x offset, row and y offset of the
  // first corner, and the same for the second.
  EXPECT_EQ(anchor->GetBiff8Data(nullptr), (TBytes{2, 0, 1, 0, 20, 0, 4, 0, 10, 0, 3, 0, 40, 0, 6, 0, 30, 0}));
  EXPECT_EQ(anchor->Get_AnchorType(), TWbAnchorType::MoveAndDontResize);
  EXPECT_EQ(anchor->GetAnchor(), TClientAnchor::Create(TWbAnchorType::MoveAndDontResize, 4, 10, 1, 20, 6, 30, 3, 40));
}

// BIFF8 has columns 0 to 255. An object that reaches further is shifted left as a whole when a
// grid supplies the column widths; here it runs from 100/1024 into column 256 to the middle of
// column 260, about 4.4 columns.
TEST(ClientAnchor, ObjectsPastColumn256MoveBackKeepingTheirWidth) {
  TGridDouble grid;
  auto anchor = Anchor(TWbAnchorType::MoveAndResize, 0, 0, 256, 100, 2, 0, 260, 512);
  const TBytes data = anchor->GetBiff8Data(&grid);
  const int32_t col1 = BitOps::GetWord(data, 2), dx1 = BitOps::GetWord(data, 4);
  // The right edge lands on the far side of the last column: 255 with the full offset of 1024.
  EXPECT_EQ(BitOps::GetWord(data, 10), 255);
  EXPECT_EQ(BitOps::GetWord(data, 12), 1024);
  const int64_t width = AnchorGrid::AbsCol(grid, 256, 260, 512) - AnchorGrid::AbsCol(grid, 256, 256, 100);
  const int64_t kept = AnchorGrid::AbsCol(grid, col1, 255, 1024) - AnchorGrid::AbsCol(grid, col1, col1, dx1);
  // The shifted start may be off by up to one column width.
  EXPECT_NEAR(double(kept), double(width), 2560.0);
  EXPECT_EQ(anchor->Col1, 256);  // the record keeps its own fields

  // With no grid the columns cannot be shifted by width, and the call raises.
  ExpectRaised([] { Anchor(TWbAnchorType::MoveAndResize, 0, 0, 257, 0, 0, 0, 258, 0)->GetBiff8Data(nullptr); }, 50,
               {"258", "256"});
  ExpectRaised([] { Anchor(TWbAnchorType::MoveAndResize, 65536, 0, 0, 0, 65537, 0, 1, 0)->GetBiff8Data(nullptr); },
               49, {"65537"});
  // Rows are never shifted. An object starting below row 65535 raises, as above, but one that
  // starts inside the sheet is cut at the last row with offset 255.
  auto tall = Anchor(TWbAnchorType::MoveAndResize, 10, 0, 0, 0, 70000, 5, 1, 0);
  const TBytes cut = tall->GetBiff8Data(nullptr);
  EXPECT_EQ(BitOps::GetWord(cut, 14), 65535);
  EXPECT_EQ(BitOps::GetWord(cut, 16), 255);
}

TEST(ClientAnchor, ChartCoordinatesAreClampedWithTheirOffsets) {
  auto anchor = Anchor(TWbAnchorType::MoveAndResize, -5, 7, 5000, 9, 100, 11, 200, 13);
  anchor->ChartCoords = true;
  // Chart coordinates are limited to 0 to 4000 instead of the cell limits, so 5000 becomes 0x0FA0
  // and -5 becomes 0. A clamped coordinate loses its offset, here 7 and 9, while 100 and 200 keep
  // theirs.
  EXPECT_EQ(anchor->GetBiff8Data(nullptr), (TBytes{0, 0, 0xA0, 0x0F, 0, 0, 0, 0, 0, 0, 200, 0, 13, 0, 100, 0, 11, 0}));
}

TEST(ClientAnchor, LoadsInPiecesWithLimitedOffsets) {
  TBytes record(8);
  TEscherRecordHeader::Create(0, TEscherBaseClientAnchorRecord::Type, 18).ToBytes(record.data());
  // The first x offset is 2000 and the first y offset 300, both above their limits of 1024 and
  // 255. The second column is 0xFFFE, which must be read as unsigned 65534 and not as -2.
  const TBytes body{3, 0, 1, 0, 0xD0, 0x07, 4, 0, 0x2C, 0x01, 0xFE, 0xFF, 0, 4, 6, 0, 30, 0};
  record.insert(record.end(), body.begin(), body.end());
  std::unique_ptr<TEscherRecord> loaded = LoadTree(record, nullptr, nullptr, 5);
  auto& anchor = dynamic_cast<TEscherImageAnchorRecord&>(*loaded);
  EXPECT_TRUE(anchor.Loaded());
  EXPECT_EQ(anchor.Get_AnchorType(), TWbAnchorType::DontMoveAndDontResize);
  EXPECT_EQ(anchor.Dx1, 1024);
  EXPECT_EQ(anchor.Dy1, 255);
  EXPECT_EQ(anchor.Col2, 65534);
  EXPECT_EQ(anchor.Row2, 6);

  // Byte 4 is the low byte of the length in the 8-byte header. One body byte is dropped as well,
  // so length and data agree and the error comes from the wrong size, not from missing data.
  record[4] = 17;  // a size the record cannot have
  ExpectRaised([&] { LoadTree(TBytes(record.begin(), record.end() - 1)); }, 20);
}

TEST(ClientAnchor, MoveAndResizeEdgesFollowWholeRows) {
  struct TCase {
    int32_t first, last, count;
    int32_t row1, dy1, row2, dy2;
  };
  const int32_t max_col = TWbConsts::Get_Max_Columns();
  // The anchor covers rows 5 to 8, and a count of -1 deletes. Inserting rows 3 and 4 moves both
  // edges by two. Deleting 6 and 7 brings only the bottom up to 6. Deleting 4 to 9 removes the
  // whole object, so both edges collapse to the start of row 4. Inserting at row 9 lies below and
  // changes nothing.
  for (const TCase& c : {TCase{3, 4, 1, 7, 10, 10, 30}, TCase{6, 7, -1, 5, 10, 6, 30}, TCase{4, 9, -1, 4, 0, 4, 0},
                         TCase{9, 9, 1, 5, 10, 8, 30}}) {
    auto anchor = Anchor(TWbAnchorType::MoveAndResize, 5, 10, 1, 20, 8, 30, 3, 40);
    TSheetInfo info = SameSheet();
    anchor->ArrangeInsertRange(TXlsCellRange::Create(c.first, 0, c.last, max_col), c.count, 0, info, false);
    EXPECT_EQ(std::vector<int32_t>({anchor->Row1, anchor->Dy1, anchor->Row2, anchor->Dy2}),
              std::vector<int32_t>({c.row1, c.dy1, c.row2, c.dy2}))
        << c.first << ".." << c.last << " × " << c.count;
    EXPECT_EQ(anchor->Col1, 1);
  }
  // Rows inserted on another sheet move nothing.
  auto anchor = Anchor(TWbAnchorType::MoveAndResize, 5, 10, 1, 20, 8, 30, 3, 40);
  TSheetInfo other;
  other.InsSheet = 1, other.FormulaSheet = 0;
  anchor->ArrangeInsertRange(TXlsCellRange::Create(3, 0, 4, max_col), 1, 0, other, false);
  EXPECT_EQ(anchor->Row1, 5);
}

TEST(ClientAnchor, MoveWithoutResizeKeepsItsHeightInPixels) {
  TGridDouble grid;
  {
    auto anchor = Anchor(TWbAnchorType::MoveAndDontResize, 5, 51, 1, 0, 8, 102, 3, 0);
    // The extent must be saved before the insertion, while the old heights still hold, and
    // restored afterwards against the new grid.
    anchor->SaveObjectCoords(&grid);
    const int64_t height = AnchorGrid::AbsRow(grid, 5, 8, 102) - AnchorGrid::AbsRow(grid, 5, 5, 51);
    TSheetInfo info = SameSheet();
    anchor->ArrangeInsertRange(TXlsCellRange::Create(6, 0, 7, TWbConsts::Get_Max_Columns()), 1, 0, info, false);
    EXPECT_EQ(anchor->Row1, 5);
    // The inserted rows are twice as high.
    TGridDouble grown;
    // The height is about 960 twips: three rows of 300, plus about 120 and less about 60 for the
    // offsets. In the new grid row 5 gives about 240 and row 6 gives 600, so the bottom falls
    // about 120 into row 7.
    grown.Rows = {{6, 600}, {7, 600}};
    anchor->RestoreObjectCoords(&grown);
    EXPECT_EQ(anchor->Row2, 7);
    EXPECT_EQ(AnchorGrid::AbsRow(grown, 5, anchor->Row2, anchor->Dy2) - AnchorGrid::AbsRow(grown, 5, 5, anchor->Dy1),
              height);
  }
  // Flags 1 moves without resizing but keeps no extent: rows inside leave it as it is.
  auto anchor = Anchor(TWbAnchorType::MoveAndResize, 5, 51, 1, 0, 8, 102, 3, 0);
  anchor->Flags = 1;
  anchor->SaveObjectCoords(&grid);
  TSheetInfo info = SameSheet();
  anchor->ArrangeInsertRange(TXlsCellRange::Create(6, 0, 7, TWbConsts::Get_Max_Columns()), 1, 0, info, false);
  EXPECT_EQ(std::vector<int32_t>({anchor->Row1, anchor->Row2}), std::vector<int32_t>({5, 8}));
}

TEST(ClientAnchor, FixedObjectsStayAndReturnToTheirPlace) {
  TGridDouble grid;
  auto anchor = Anchor(TWbAnchorType::DontMoveAndDontResize, 5, 0, 1, 0, 8, 0, 3, 0);
  anchor->SaveObjectCoords(&grid);
  ASSERT_TRUE(anchor->Get_AbsoluteRect().has_value());
  // Stands in for a shift of two rows. Restoring works from the saved rectangle and not from the
  // current rows, so the anchor returns to 5 and 8.
  anchor->Row1 = 7, anchor->Row2 = 10;
  anchor->RestoreObjectCoords(&grid);
  EXPECT_EQ(anchor->Row1, 5);
  EXPECT_EQ(anchor->Row2, 8);
  EXPECT_EQ(anchor->Dy2, 0);
}

TEST(ClientAnchor, CopyAndDeleteRightsByAnchorType) {
  struct TCase {
    int32_t flags;
    bool copy, copy_with_fixed, remove;
  };
  // Types 0 and 2 can be copied and deleted. Type 3 is copied only when the first argument of
  // AllowCopy is true and is never deleted with its cells, while type 1 is the reverse: deleted
  // but never copied.
  for (const TCase& c : {TCase{0, true, true, true}, TCase{2, true, true, true}, TCase{3, false, true, false},
                         TCase{1, false, false, true}}) {
    auto anchor = Anchor(TWbAnchorType::MoveAndResize, 5, 0, 1, 0, 8, 0, 3, 0);
    anchor->Flags = c.flags;
    bool inside = false;
    EXPECT_EQ(anchor->AllowCopy(false, 0, 10, 0, 10, inside), c.copy) << c.flags;
    // Being inside the range is reported separately from the right to copy, so it is true even
    // where the copy is refused.
    EXPECT_TRUE(inside);
    EXPECT_EQ(anchor->AllowCopy(true, 0, 10, 0, 10, inside), c.copy_with_fixed) << c.flags;
    EXPECT_EQ(anchor->AllowDelete(0, 10, 0, 10), c.remove) << c.flags;
    // Rows 6 to 10 leave out the anchor's first row, 5. A partly covered object is not inside and
    // is not copied.
    EXPECT_FALSE(anchor->AllowCopy(true, 6, 10, 0, 10, inside));
    EXPECT_FALSE(inside);
    // An anchor owned by a note refuses both operations whatever its type. It is set last because
    // it stays set for the rest of the pass.
    anchor->NoteOwned = true;
    EXPECT_FALSE(anchor->AllowCopy(true, 0, 10, 0, 10, inside));
    EXPECT_FALSE(anchor->AllowDelete(0, 10, 0, 10));
  }
}

TEST(ClientAnchor, MovedRangesShiftMovableObjects) {
  auto movable = Anchor(TWbAnchorType::MoveAndResize, 5, 0, 1, 0, 8, 0, 3, 0);
  auto fixed = Anchor(TWbAnchorType::DontMoveAndDontResize, 5, 0, 1, 0, 8, 0, 3, 0);
  TSheetInfo info = SameSheet();
  movable->ArrangeMoveRange(-10, 2, info);
  fixed->ArrangeMoveRange(-10, 2, info);
  // Ten rows up would give -5 and -2, and each edge is held at 0 on its own. The columns move by
  // two, from 1 and 3 to 3 and 5. The fixed anchor ignores the move.
  EXPECT_EQ(std::vector<int32_t>({movable->Row1, movable->Row2, movable->Col1, movable->Col2}),
            std::vector<int32_t>({0, 0, 3, 5}));
  EXPECT_EQ(fixed->Row1, 5);
}

TEST(ChildAnchor, BoundsAreWrittenWithin32Bits) {
  TDrawingTree tree;
  TEscherSpgrContainerRecord& group = tree.AddGroup(*tree.patriarch);
  // The arguments are left, top, width and height, but the record stores edges. The right edge is
  // -3000000000 + 6000000000 = 3000000000, beyond 32 bits, so it is held at INT32_MAX, and the
  // left edge at INT32_MIN. The bottom is 5 + 10 = 15.
  TEscherSpContainerRecord& child = tree.AddChild(group, 1, -3'000'000'000LL, 5, 6'000'000'000LL, 10);
  const TBytes escher = SaveTree(*child.ChildAnchor).Escher;
  EXPECT_EQ(BitOps::GetInt32(escher, 8), INT32_MIN);
  EXPECT_EQ(BitOps::GetInt32(escher, 12), 5);
  EXPECT_EQ(BitOps::GetInt32(escher, 16), INT32_MAX);
  EXPECT_EQ(BitOps::GetInt32(escher, 20), 15);
  // A sum that does not fit 64 bits raises; it is neither wrapped nor clamped like the values
  // above.
  EXPECT_THROW(TEscherSpgrRecord::Create(&tree.group, INT64_MAX, 1, 1, 0, nullptr, nullptr), EIntOverflow);
}

}  // namespace
