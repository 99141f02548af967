// The cell store: values by kind, formats of empty positions, copies between workbooks, rows and their
// heights, the used range and the BIFF8 row blocks.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

#include "Autofit.h"
#include "AutofitWorkbookDouble.h"
#include "BitOps.h"
#include "CellList.h"
#include "DataStream.h"
#include "FormulaEngineDouble.h"
#include "WorkbookGlobalsDouble.h"
#include "XlsTestSupport.h"

using namespace vl;
using namespace vl::xls;
using vl::xls::fixture::ExpectRaised;
using vl::xls::fixture::TCellSheetDouble;
using vl::xls::fixture::TRegisteredFormulaEngine;
using vl::xls::fixture::TWorkbookGlobalsDouble;

namespace {

// The cell store is built from the three members above it, and C++ constructs members in
// declaration order and destroys them in reverse. It therefore has to stay last: moved up, it
// would receive objects that do not exist yet.
struct TStore {
  TWorkbookGlobalsDouble globals;
  TColInfoList columns;
  TCellSheetDouble sheet;
  TCellList cells{globals, &columns, &sheet};
};

// Differs from the standard format by one font flag, so a test can recognise it after a copy by
// its style, whatever index the receiving workbook gives it.
TWbFormat BoldFormat() {
  TWbFormat format = TWbFormat::CreateStandard2007();
  format.Font.Style.Include(TWbFontStyle::Bold);
  return format;
}

// Stream order and duplicates are kept, so comparing two lists checks the sequence of the records
// as well as their number.
std::vector<int32_t> RecordIds(const TBytes& stream) {
  std::vector<int32_t> ids;
  for (const auto& record : vl::xls::fixture::WrittenRecords(stream)) ids.push_back(record.Id);
  return ids;
}

TEST(CellList, values_become_records_by_kind) {
  TStore store;
  TCellList& cells = store.cells;
  // An XF of -1 names no format; where no row or column format applies it becomes 0, as the loop
  // below reads back. 1.5 fits the compact RK form, but neither 0.123456789 nor a hundred times it
  // does, so that value needs a full number record.
  cells.SetValue(0, 0, 1.5, -1);
  cells.SetValue(0, 1, 0.123456789, -1);
  cells.SetValue(0, 2, TCellValue(true), -1);
  cells.SetValue(0, 3, TCellValue(TWbFormulaErrorValue::ErrNA), -1);
  cells.SetValue(0, 4, UnicodeString(u"text"), -1);
  cells.SetValue(0, 5, TCellValue::CreateDateTime(TDateTime(36526.5)), -1);
  EXPECT_TRUE(cells.GetCell(0, 0).IsRK());
  EXPECT_NE(dynamic_cast<TNumberRecord*>(cells.GetCell(0, 1).Get_AsCell()), nullptr);
  EXPECT_NE(cells.GetCell(0, 4).Get_AsLabel(), nullptr);
  const std::vector<TCellValue> expected = {1.5,  0.123456789, true, TWbFormulaErrorValue::ErrNA, u"text",
                                            36526.5};
  for (int32_t col = 0; col < 6; ++col) {
    // Starting from -2 makes the check for 0 below prove that GetValue wrote the format and did
    // not leave the variable alone.
    int32_t xf = -2;
    TCellValue value;
    cells.GetValue(0, col, xf, value);
    EXPECT_EQ(value, expected[static_cast<size_t>(col)]) << col;
    EXPECT_EQ(xf, 0);
  }
  // A text overwritten keeps its entry until the save drops it.
  cells.SetValue(0, 4, 7.0, -1);
  EXPECT_EQ(store.globals.SST().Get_Count(), 1);
  store.globals.SST().FixRefs();
  EXPECT_EQ(store.globals.SST().Get_Count(), 0);
  // No formula engine is registered in this test, so storing a formula raises 89. The position
  // must still be empty afterwards: a failed store may not leave a half-made cell behind.
  ExpectRaised([&] { cells.SetValue(0, 6, TCellValue(TFormula::Create(u"=A1")), -1); }, 89);
  EXPECT_FALSE(cells.GetCell(0, 6).Get_HasValue());
}

TEST(CellList, empty_values_keep_or_drop_the_cell_by_its_format) {
  TStore store;
  TCellList& cells = store.cells;
  // A blank survives only if it carries a format that differs from the default of its position,
  // here 0. A given format of -1 keeps the existing one, so 5 stays 5; a given 0 replaces the
  // existing 3, and with nothing left to remember the cell goes.
  const struct {
    int32_t ExistingXF;  // -1: no cell there
    int32_t GivenXF;
    bool Stays;
    int32_t XF;
  } cases[] = {{0, -1, false, -1}, {5, -1, true, 5}, {-1, 5, true, 5}, {-1, -1, false, -1}, {3, 0, false, -1}};
  int32_t col = 0;
  for (const auto& c : cases) {
    // Each case has a column of its own in row 1, so the outcome of one cannot become the starting
    // state of the next.
    if (c.ExistingXF >= 0) cells.SetValue(1, col, 4.0, c.ExistingXF);
    cells.SetValue(1, col, UnicodeString(), c.GivenXF);
    EXPECT_EQ(cells.GetCell(1, col).Get_HasValue(), c.Stays) << col;
    EXPECT_EQ(cells.GetXFFormat(1, col), c.XF) << col;
    if (c.Stays) {
      EXPECT_TRUE(cells.GetCell(1, col).Get_IsBlank());
    }
    ++col;
  }
  // With this setting an empty string is a value in its own right: it is stored as a label with a
  // text entry and no longer clears the position.
  store.globals.allow_empty_strings = true;
  cells.SetValue(1, 9, UnicodeString(), -1);
  EXPECT_NE(cells.GetCell(1, 9).Get_AsLabel(), nullptr);

  // Applying no format to an empty position must not create the row. On a cell that holds a value,
  // -1 has another effect than in SetValue: it resets the format, here from 4 to 0, and does not
  // keep it.
  cells.SetFormat(2, 0, -1);
  EXPECT_FALSE(cells.HasRow(2));
  cells.SetValue(2, 0, 1.0, 4);
  cells.SetFormat(2, 0, -1);
  EXPECT_EQ(cells.GetXFFormat(2, 0), 0);
  cells.SetFormat(2, 1, 6);
  EXPECT_TRUE(cells.GetCell(2, 1).Get_IsBlank());
}

TEST(CellList, row_and_column_formats_are_the_default_of_their_positions) {
  TStore store;
  TCellList& cells = store.cells;
  // The first argument is the row's format, 7. A new cell in row 3 that names no format takes it
  // over, and an empty value given with format 7 says nothing the row does not say already, so the
  // cell is removed.
  cells.AddRowRecord(3, std::make_unique<TRowRecord>(7, true, 255, false, false, false, 0, false, false, false));
  cells.SetValue(3, 2, 1.0, -1);
  EXPECT_EQ(cells.GetXFFormat(3, 2), 7);
  cells.SetValue(3, 2, TCellValue(), 7);
  EXPECT_FALSE(cells.GetCell(3, 2).Get_HasValue());
  // Column 4 gets format 9 while row 5 does not exist. An empty value with format 9 matches the
  // column and stores nothing, so GetXFFormat answers -1; a number stored with -1 at the same
  // position then picks up 9 from the column.
  store.columns.SetColFormat(4, 4, 9);
  cells.SetValue(5, 4, TCellValue(), 9);
  EXPECT_EQ(cells.GetXFFormat(5, 4), -1);  // no fallback to the column here
  cells.SetValue(5, 4, 2.0, -1);
  EXPECT_EQ(cells.GetXFFormat(5, 4), 9);
}

TEST(CellList, rows_and_columns_outside_the_grid_are_refused) {
  TStore store;
  TCellList& cells = store.cells;
  // Indexes are 0-based, so 1048576 is the first row and 16384 the first column past the xlsx
  // grid. The message has to carry the index that was refused.
  ExpectRaised([&] { cells.SetValue(1048576, 0, 1.0, -1); }, 37, {"1048576"});
  ExpectRaised([&] { cells.SetValue(0, 16384, 1.0, -1); }, 38, {"16384"});
  ExpectRaised([&] { cells.SetFormat(-1, 0, 1); }, 37);
  int32_t xf = 0;
  TCellValue value;
  ExpectRaised([&] { cells.GetValue(0, -1, xf, value); }, 38);
  cells.SetValue(0, 0, 1.0, -1);
  // The last argument picks a cell by its place in the row's list instead of by column. Row 0
  // holds one cell, so place 1 is refused, and place 0 returns 1.0 although column 99 has no cell.
  // A row that does not exist is no error: it gives an empty value and format -1.
  ExpectRaised([&] { cells.GetValue(0, 7, xf, value, 1); }, 38, {"7"});
  cells.GetValue(0, 99, xf, value, 0);
  EXPECT_EQ(value, TCellValue(1.0));
  cells.GetValue(70, 2, xf, value);
  EXPECT_EQ(xf, -1);
  EXPECT_TRUE(value.IsEmpty());
  {
    const vl::xls::fixture::ScopedExcelVersion version(TExcelVersion::evExcel97);
    // The Excel 97 grid has 65536 rows and 256 columns, so the last valid indexes are 65535 and
    // 255.
    ExpectRaised([&] { cells.SetValue(65536, 0, 1.0, -1); }, 37);
    ExpectRaised([&] { cells.SetValue(0, 256, 1.0, -1); }, 38);
  }
}

TEST(CellList, one_value_in_the_last_row_builds_no_other_rows) {
  TStore store;
  store.cells.SetValue(1048575, 3, 1.0, -1);
  // The count is the last row index plus one, not the number of rows that exist. Code walking the
  // rows must expect null from Cells and -1 from RowHeight for the gaps between them.
  EXPECT_EQ(store.cells.Get_Count(), 1048576);
  EXPECT_EQ(store.cells.Cells(1000), nullptr);
  EXPECT_EQ(store.cells.RowHeight(1000, false), -1);
  const TXlsCellRange used = store.cells.UsedRange();
  EXPECT_EQ(used, TXlsCellRange::Create(1048575, 3, 1048575, 3));
}

TEST(CellList, copies_keep_texts_runs_and_formats_across_workbooks) {
  TStore source, dest;
  const int32_t bold = source.globals.AddFormat(BoldFormat());
  const TRTFRunList runs = {TRTFRun::Create(1, TWbFont::Create(u"Arial", 240, TExcelColor::FromIndex(3), {},
                                                                TWbUnderline::Single, 0, 0, TFontScheme::None))};
  source.cells.SetValue(0, 0, TRichString(u"rich text", runs), bold);
  source.cells.SetValue(0, 1, 2.5, -1);
  dest.globals.AddFormat(TWbFormat::CreateStandard2007());
  // Source columns 0 to 2 of row 0 go to columns 1 to 3 of row 4. Column 2 is empty at the source,
  // so copying an empty position is exercised too.
  for (int32_t col = 0; col < 3; ++col) dest.cells.CopyCell(source.cells, 0, col, 4, col + 1, 0);
  TSSTEntry* copied = dest.cells.GetCell(4, 1).Get_AsLabel();
  ASSERT_NE(copied, nullptr);
  // Each workbook has its own table of shared texts, so the copy must point to an entry of the
  // destination, with one reference. Sharing the source's entry would tie the copy to another
  // workbook's lifetime.
  EXPECT_NE(copied, source.cells.GetCell(0, 0).Get_AsLabel());
  EXPECT_EQ(copied->References(), 1);
  int32_t xf = 0;
  TCellValue value;
  dest.cells.GetValue(4, 1, xf, value);
  EXPECT_EQ(value.AsString(), TRichString(u"rich text", runs));
  // A format index has meaning only within its workbook. The copied index is therefore resolved
  // through the tables of the destination and its font checked, not compared with the index used
  // in the source.
  const TWbFormat format = dest.globals.CellXF().Get_Item(xf)->WbFormat(
      dest.globals.Styles(), dest.globals.Fonts(), dest.globals.Patterns(), dest.globals.Borders(),
      dest.globals.NumberFormats());
  EXPECT_TRUE(format.Font.Style.Contains(TWbFontStyle::Bold));
  EXPECT_TRUE(dest.cells.GetCell(4, 2).IsRK());
  EXPECT_TRUE(dest.cells.HasRow(4));

  // Within one workbook the entry is shared; formats-only copies make formatted blanks.
  source.cells.CopyCell(source.cells, 0, 0, 1, 0, 0);
  EXPECT_EQ(source.cells.GetCell(1, 0).Get_AsLabel(), source.cells.GetCell(0, 0).Get_AsLabel());
  // The last argument selects what is copied: 0 takes everything, 5 the format alone and 1
  // formulas alone. With 2 this text cell leaves nothing at the destination.
  source.cells.CopyCell(source.cells, 0, 0, 2, 5, 5);
  EXPECT_TRUE(source.cells.GetCell(2, 5).Get_IsBlank());
  EXPECT_EQ(source.cells.GetXFFormat(2, 5), bold);
  source.cells.CopyCell(source.cells, 0, 0, 2, 6, 2);
  EXPECT_FALSE(source.cells.GetCell(2, 6).Get_HasValue());
  source.cells.CopyCell(source.cells, 0, 1, 2, 7, 1);  // numbers do not copy with formulas only
  EXPECT_FALSE(source.cells.GetCell(2, 7).Get_HasValue());
}

TEST(CellList, new_rows_take_the_sheet_default_height_and_heights_are_bounded) {
  TStore store;
  store.sheet.default_row_height = std::make_unique<TDefaultRowHeightRecord>();
  store.sheet.default_row_height->Set_Height(300);
  store.cells.SetValue(0, 0, 1.0, -1);
  EXPECT_EQ(store.cells.RowHeight(0, false), 300);
  TWorkbookGlobalsDouble globals;
  TCellList bare(globals, nullptr, nullptr);
  bare.SetValue(0, 0, 1.0, -1);
  // Without a sheet to ask, a new row falls back to 255 twips, which is 12.75 points.
  EXPECT_EQ(bare.RowHeight(0, false), 255);

  TCellList& cells = store.cells;
  // Heights are capped at 8192 twips, and setting one explicitly turns automatic height off.
  // Switching row 41 to automatic creates no row, because a row that does not exist already counts
  // as automatic.
  cells.SetRowHeight(2, 9000);
  EXPECT_EQ(cells.RowHeight(2, false), 8192);
  EXPECT_FALSE(cells.IsAutoRowHeight(2));
  EXPECT_EQ(cells.RowHeight(40, false), -1);
  cells.AutoRowHeight(41, true);
  EXPECT_FALSE(cells.HasRow(41));
  EXPECT_TRUE(cells.IsAutoRowHeight(41));
  // Bit 0x20 hides the row and the low bits hold its outline level, 2 here. The value read back
  // has 256 added, a bit present in row options whatever is set. With true as second argument,
  // RowHeight gives 0 for a hidden row.
  cells.SetRowOptions(3, TRowRecord::kHidden | 2);
  EXPECT_EQ(cells.RowHeight(3, true), 0);
  EXPECT_EQ(cells.RowOptions(3), 256 + 0x22);
  TGutsRecord guts;
  cells.CalcRowGuts(guts);
  // The gutter level is the deepest outline level plus one: a deepest level of 2 gives 3.
  EXPECT_EQ(guts.Get_RowLevel(), 3);
}

TEST(CellList, keep_together_levels_and_empty_row_records) {
  TStore store;
  TCellList& cells = store.cells;
  // Level 0 asks for nothing, so no rows may be created for it.
  cells.KeepRowsTogeher(0, 5, 0, false);
  EXPECT_FALSE(cells.HasKeepRowsTogether());
  EXPECT_EQ(cells.Get_Count(), 0);
  cells.KeepRowsTogeher(2, 5, 2, false);
  // The weaker request for rows 3 and 4 comes second and must not lower the level 2 that row 3
  // already has.
  cells.KeepRowsTogeher(3, 4, 1, false);
  EXPECT_EQ(cells.GetKeepRowsTogeher(3), 2);
  cells.BreakPages(5, 1);  // row 5 does not keep level 2
  EXPECT_EQ(cells.GetKeepRowsTogeher(4), 0);

  TStore rows;
  // Rows 1, 3 and 6 hold nothing beyond the default height 255 and are dropped. Row 2 stays for
  // its height of 500 and row 5 for its cell, so the count falls from 7 to 6, the last remaining
  // row plus one.
  rows.cells.AddRow(1);
  rows.cells.SetRowHeight(2, 500);
  rows.cells.AddRow(3);
  rows.cells.AddRecord(TCell::Create(0, 0, 1), 5);  // cells without a row record
  rows.cells.AddRow(6);
  rows.cells.DeleteEmptyRowRecords(255, 0);
  EXPECT_EQ(rows.cells.Get_Count(), 6);
  EXPECT_FALSE(rows.cells.HasRow(1));
  EXPECT_TRUE(rows.cells.HasRow(2));
  EXPECT_TRUE(rows.cells.HasRow(5));
}

TEST(CellList, used_range_takes_cells_merges_and_formatted_columns) {
  TStore store;
  TCellList& cells = store.cells;
  // The corners are top, left, bottom, right. An empty store gives a bottom of -1, above its top,
  // so a loop from top to bottom runs zero times.
  EXPECT_EQ(cells.UsedRange(), TXlsCellRange::Create(0, 0, -1, 0));
  cells.SetValue(1, 1, 1.0, -1);
  cells.SetValue(9, 3, 1.0, -1);
  EXPECT_EQ(cells.UsedRange(), TXlsCellRange::Create(1, 1, 9, 3));
  auto merged = std::make_unique<TMergedCells>();
  // The merge reaches past the last cell in both directions and stretches the range to row 20 and
  // column 5, although no cell is stored there.
  merged->MergeCells(19, 4, 20, 5);
  store.sheet.merged.Add(std::move(merged));
  EXPECT_EQ(cells.UsedRange(), TXlsCellRange::Create(1, 1, 20, 5));
  // A formatted column widens the range to the right but leaves its rows as they are. In the store
  // without cells the left edge is 0 and not 10, so the range begins at the first column.
  store.columns.SetColFormat(10, 10, 3);
  EXPECT_EQ(cells.UsedRange(), TXlsCellRange::Create(1, 1, 20, 10));

  TStore formatted_only;
  formatted_only.columns.SetColFormat(10, 10, 3);
  EXPECT_EQ(formatted_only.cells.UsedRange().Left, 0);
  EXPECT_EQ(formatted_only.cells.UsedRange().Right, 10);

  TStore one;
  one.cells.SetValue(0, 7, 1.0, -1);
  EXPECT_EQ(one.cells.Get_ColCount(), 8);
}

TEST(CellList, saves_dimensions_then_row_blocks_of_32_rows) {
  TStore store;
  TCellList& cells = store.cells;
  // The values are whole numbers and so become RK records (0x027E). Columns run from 0 to 2, one
  // cell in each row.
  for (int32_t row = 0; row < 40; ++row) cells.SetValue(row, row % 3, row * 1.0, -1);
  TMemoryDataStream stream;
  TSaveData save = store.globals.SaveData();
  cells.SaveToStream(stream, save, TXlsCellRange::Null());
  // The dimensions come once, then for each block of up to 32 rows all its ROW records (0x0208)
  // followed by all its cells. Forty rows give blocks of 32 and 8.
  std::vector<int32_t> expected = {0x0200};
  for (int32_t block : {32, 8}) {
    for (int32_t i = 0; i < block; ++i) expected.push_back(0x0208);
    for (int32_t i = 0; i < block; ++i) expected.push_back(0x027E);
  }
  EXPECT_EQ(RecordIds(stream.Bytes()), expected);
  const TBytes bytes = stream.Bytes();
  // A record starts with four bytes of type and length. The first row therefore lies at 4, the end
  // row at 8, the first column at 12 and the end column at 14; the first ROW record follows at 18.
  EXPECT_EQ(BitOps::GetCardinal(bytes, 8), 40u);  // last row + 1
  EXPECT_EQ(BitOps::GetWord(bytes, 14), 3);      // last column + 1
  // Each ROW record carries the span of its 16-row group.
  EXPECT_EQ(BitOps::GetWord(bytes, 18 + 6), 0);
  // Row 0 alone ends at column 1; the 3 comes from other rows of its group, which also fill
  // columns 1 and 2.
  EXPECT_EQ(BitOps::GetWord(bytes, 18 + 8), 3);
  // The size computed in advance must equal the bytes written: 18 for the dimensions, 40 rows of
  // 20 and 40 cells of 14 make 1378.
  EXPECT_EQ(cells.TotalRangeSize(TXlsCellRange::Create(0, 0, 100, 255)),
            static_cast<int64_t>(bytes.size()));

  TMemoryDataStream far;
  TCellList::WriteDimensions(far, TXlsCellRange::Create(3, 300, 70000, 400));
  // Limits beyond the BIFF8 grid are cut to it: end row 70001 becomes 65536, first column 300
  // becomes 255 and end column 401 becomes 256.
  EXPECT_EQ(far.Bytes(), (TBytes{0x00, 0x02, 14, 0, 3, 0, 0, 0, 0, 0, 1, 0, 0xFF, 0, 0, 1, 0, 0}));
}

}  // namespace

TEST(CellList, formula_cells_are_known_to_the_formula_cache_while_stored) {
  // The engine is declared before the store so that it is destroyed after it and is still there
  // while the store's formulas go away.
  TRegisteredFormulaEngine engine;
  TStore store;
  TCellList& cells = store.cells;
  cells.SetValue(0, 0, TCellValue(TFormula::Create(u"=1+1", TSingleFormulaValue::FromNumber(2))), 3);
  cells.SetValue(4, 2, TCellValue(TFormula::Create(u"=A1")), -1);
  const TFormulaRecord* formula = cells.GetCell(0, 0).Get_AsFormula();
  ASSERT_NE(formula, nullptr);
  EXPECT_EQ(formula->Tokens().at(0).Text, u"=1+1");
  EXPECT_EQ(formula->CachedValue(), TSingleFormulaValue::FromNumber(2));
  EXPECT_EQ(cells.GetCell(0, 0).Get_XF(), 3);
  EXPECT_TRUE(cells.GetCell(0, 0).Get_AllowCopyOnOnlyFormula());
  EXPECT_EQ(engine->known.size(), 2u);
  EXPECT_EQ(cells.GetCell(4, 2).Get_AsLabel(), nullptr);

  // A text that does not parse leaves the cell as it was.
  ExpectRaised([&] { cells.SetValue(0, 0, TCellValue(TFormula::Create(u"=BAD")), -1); }, 89);
  // Comparing the pointer, not just the text, shows that the old record was never replaced. The
  // new formula has to be parsed before the old one is given up.
  EXPECT_EQ(cells.GetCell(0, 0).Get_AsFormula(), formula);
  // Overwritten, cleared and copied formulas leave and enter the cache with their cells.
  cells.SetValue(0, 0, 5.0, -1);
  EXPECT_EQ(engine->known.size(), 1u);
  // Mode 1 copies formulas alone. The copy gets a record of its own, known to the cache
  // separately, so clearing the source afterwards removes one entry and leaves the other.
  cells.CopyCell(cells, 4, 2, 6, 0, 1);
  EXPECT_EQ(engine->known.size(), 2u);
  EXPECT_NE(cells.GetCell(6, 0).Get_AsFormula(), cells.GetCell(4, 2).Get_AsFormula());
  cells.ClearCell(4, 2);
  EXPECT_EQ(engine->known.size(), 1u);
  cells.Clear();
  EXPECT_TRUE(engine->known.empty());
}

namespace {

// A store whose rows 0..4 are 300 twips high with automatic heights.
struct TAutofitStore : TStore {
  // The base class is constructed first, so the address of its cells is already valid here.
  vl::xls::fixture::TAutofitWorkbookDouble workbook{&cells};
  TAutofitStore() {
    for (int32_t row = 0; row < 5; ++row) {
      // Setting a height switches automatic height off, so the flag has to be turned on after it.
      // In the other order autofit would meet rows with fixed heights.
      cells.SetRowHeight(row, 300);
      cells.AutoRowHeight(row, true);
    }
  }
  void FitRows(const TAutofitSettings& settings) { cells.RecalcRowHeights(workbook, 0, -1, 0, 4, false, settings); }
};

}  // namespace

TEST(CellList, row_autofit_applies_adjustment_and_limits) {
  // Calibri 11 measures 296 twips through Carlito.
  const int32_t measured = TExcelMetrics::GetRowHeightInPixels(TWbFormat::CreateStandard2007().Font);
  // The heights in the table below are worked out from 296; with another font measurement they
  // would all be wrong, so the test stops here.
  ASSERT_EQ(measured, 296);
  struct {
    double Adjustment;
    int32_t Minimum, Maximum, Height;
  } const cases[] = {{1.1, 0, 0, 326}, {1.1, 0, 320, 320}, {1.1, 400, 0, 400}, {1, 0, 0, 296}, {0.5, -1, 0, 300}};
  // The measured 296 is multiplied first: 296 × 1.1 = 325.6 gives 326, which a maximum of 320 cuts
  // and a minimum of 400 raises. A limit of 0 is no limit. A minimum of -1 stands for the present
  // height, so 296 × 0.5 = 148 still leaves 300.
  for (const auto& c : cases) {
    TAutofitStore store;
    store.cells.SetValue(1, 0, 5.0, -1);
    TAutofitSettings settings;
    settings.Adjustment = c.Adjustment, settings.Minimum = c.Minimum, settings.Maximum = c.Maximum;
    store.FitRows(settings);
    EXPECT_EQ(store.cells.RowHeight(1, false), c.Height) << c.Adjustment << " " << c.Minimum << " " << c.Maximum;
    EXPECT_FALSE(store.cells.IsAutoRowHeight(1));
  }
  // Only marked rows, with the settings of their marks; heights can stay automatic.
  TAutofitStore marked;
  marked.cells.SetValue(2, 0, 5.0, -1);
  marked.cells.SetValue(3, 0, 5.0, -1);
  // The mark brings its own factor 2 and addend 10, giving 2 × 296 + 10 = 602. Row 2 holds the
  // same number but has no mark and keeps its 300.
  marked.cells.MarkRowForAutofit(3, true, 2, 10, 0, 0, false);
  TAutofitSettings only;
  only.OnlyMarked = true, only.KeepAutomatic = true;
  marked.FitRows(only);
  EXPECT_EQ(marked.cells.RowHeight(2, false), 300);
  EXPECT_EQ(marked.cells.RowHeight(3, false), 2 * measured + 10);
  EXPECT_TRUE(marked.cells.IsAutoRowHeight(3));
}

TEST(CellList, merged_texts_grow_the_rows_their_mode_names) {
  const UnicodeString text = u"a text long enough to need many lines in one narrow column of the sheet";
  // Mode 1 grows the last row of the merge, 6 the first, 7 the second, and 11 spreads the growth
  // over all three.
  for (const int32_t mode : {1, 6, 7, 11}) {
    TAutofitStore store;
    TWbFormat wrapped = TWbFormat::CreateStandard2007();
    wrapped.WrapText = true;
    const int32_t xf = store.globals.AddFormat(wrapped);
    store.cells.SetValue(1, 0, text, xf);
    // The workbook double counts rows and columns from 1 and the cell store from 0, so the text at
    // (1, 0) is the top left cell of this range.
    store.workbook.merged = {TXlsCellRange::Create(2, 1, 4, 1)};  // rows 1..3, 0-based
    // What the range needs, as the calculator reports it.
    TRowHeightCalc calc(store.globals);
    TMultipleCellAutofitList needed;
    calc.CalcCellHeight(2, 1, &needed, TExcelMetrics::ColMultDisplay(store.workbook) * 100 / 72,
                        TExcelMetrics::RowMultDisplay(store.workbook) * 100 / 72, store.workbook, xf, TRichString(text));
    ASSERT_EQ(needed.size(), 1u);
    const int32_t row_height = TExcelMetrics::GetRowHeightInPixels(wrapped.Font);  // every row is fitted first
    // Only the part of the text that three fitted rows cannot hold is distributed. It must exceed
    // 3 so that each row gets a visible share.
    const int32_t missing = needed[0].Size - 3 * row_height;
    ASSERT_GT(missing, 3);
    TAutofitSettings settings;
    settings.MergedMode = mode, settings.KeepAutomatic = true;
    store.FitRows(settings);
    std::array<int32_t, 3> grown{};
    for (int32_t i = 0; i < 3; ++i) grown[static_cast<size_t>(i)] = store.cells.RowHeight(1 + i, false) - row_height;
    const int32_t share = missing / 3;
    const std::map<int32_t, std::array<int32_t, 3>> expected = {
        {1, {0, 0, missing}}, {6, {missing, 0, 0}}, {7, {0, missing, 0}}, {11, {share, share, missing - 2 * share}}};
    EXPECT_EQ(grown, expected.at(mode)) << mode;
  }
}

TEST(CellList, column_autofit_sets_the_width_of_the_longest_text) {
  TAutofitStore store;
  store.cells.SetValue(0, 2, 12345.678, -1);
  store.cells.SetValue(3, 2, 1.0, -1);
  store.cells.SetValue(3, 4, 1.0, -1);
  TAutofitSettings settings;
  // Columns 2 and 3 are fitted, counted from 0, while the double records widths by numbers from 1;
  // column 2 is therefore found under 3.
  store.cells.RecalcColWidths(store.workbook, 0, -1, 2, 3, false, settings);
  TPlatformFont calibri = TExcelFont::CreateFont(u"Calibri", {}, 11);
  const double col_mult = TExcelMetrics::ColMultDisplay(store.workbook) * 100 / 72;
  EXPECT_EQ(store.workbook.widths.at(3),
            static_cast<int32_t>(std::ceil((4 * 0.72 + calibri.TextWidth(u"12345.678", 72)) * col_mult)));
  EXPECT_EQ(store.workbook.widths.count(4), 0u);  // an empty column is not narrowed to nothing
  EXPECT_EQ(store.workbook.widths.count(5), 0u);  // outside the columns fitted
  // No column carries a mark, so nothing may be set.
  settings.OnlyMarked = true;
  store.workbook.widths.clear();
  store.cells.RecalcColWidths(store.workbook, 0, -1, 2, 3, false, settings);
  EXPECT_TRUE(store.workbook.widths.empty());
}

namespace {

using TGrid = std::map<std::pair<int32_t, int32_t>, double>;

// Every number of the store by 0-based row and column; blanks read as -1.
TGrid Numbers(const TCellList& cells) {
  TGrid grid;
  for (int32_t row = 0; row < cells.Get_Count(); ++row) {
    const TCellAndRowRecordList* list = cells.Cells(row);
    // Rows without cells or record give null and are skipped. The index passed to GetValue picks
    // the cell, so the column argument of 0 is ignored and the real column is read from the list.
    for (int32_t i = 0; list && i < list->Get_Count(); ++i) {
      int32_t xf = 0;
      TCellValue value;
      cells.GetValue(row, 0, xf, value, i);
      grid[{row, list->Get_Item(i).Get_Col()}] = value.IsNumber() ? value.AsNumber() : -1;
    }
  }
  return grid;
}

// The number row × 100 + column at each cell.
void Fill(TCellList& cells, int32_t rows, int32_t cols) {
  // Values stay unique, and show where a cell came from, as long as there are fewer than 100
  // columns.
  for (int32_t row = 0; row < rows; ++row)
    for (int32_t col = 0; col < cols; ++col) cells.SetValue(row, col, row * 100.0 + col, -1);
}

const int32_t kMaxCol = 16383;

}  // namespace

TEST(CellList, inserted_copies_of_rows_push_the_rows_below_down) {
  TStore store;
  Fill(store.cells, 8, 2);
  store.cells.SetRowHeight(5, 400);
  // Two copies of rows 5 and 6 are inserted at row 5, so four rows are added to eight.
  store.cells.InsertAndCopyRange(TXlsCellRange::Create(5, 0, 6, kMaxCol), 0, 5, 0, 2, 0, 0, nullptr);
  TGrid expected;
  for (int32_t row = 0; row < 12; ++row) {
    // Rows 5 to 8 repeat sources 5, 6, 5, 6, and from row 9 on the old rows appear four lower.
    // Source row 5 thus ends up at 5, 7 and 9, the rows that must have its height of 400.
    const int32_t source = row < 5 ? row : row < 9 ? 5 + (row - 5) % 2 : row - 4;
    for (int32_t col = 0; col < 2; ++col) expected[{row, col}] = source * 100.0 + col;
  }
  EXPECT_EQ(Numbers(store.cells), expected);
  for (int32_t row : {5, 7, 9}) EXPECT_EQ(store.cells.RowHeight(row, false), 400) << row;
  EXPECT_NE(store.cells.RowHeight(10, false), 400);

  // Columns 2..3 only: the band's cells move down, the others stay in their rows.
  TStore band;
  Fill(band.cells, 8, 5);
  // One copy pushes rows 5 to 7 of columns 2 and 3 down by two: 703 moves from row 7 to row 9,
  // while 704 in column 4 stays.
  band.cells.InsertAndCopyRange(TXlsCellRange::Create(5, 2, 6, 3), 0, 5, 2, 1, 0, 0, nullptr);
  const TGrid grid = Numbers(band.cells);
  EXPECT_EQ(grid.at({5, 2}), 502);
  EXPECT_EQ(grid.at({6, 3}), 603);
  EXPECT_EQ(grid.at({7, 2}), 502);
  EXPECT_EQ(grid.at({9, 3}), 703);
  EXPECT_EQ(grid.at({5, 0}), 500);
  EXPECT_EQ(grid.at({7, 4}), 704);
  EXPECT_EQ(grid.count({8, 0}), 0u);

  // Formats only: blanks that keep the format.
  TStore formats;
  const int32_t bold = formats.globals.AddFormat(BoldFormat());
  formats.cells.SetValue(0, 0, 1.0, bold);
  formats.cells.InsertAndCopyRange(TXlsCellRange::Create(0, 0, 0, 0), 0, 0, 3, 0, 1, 5, nullptr);
  EXPECT_TRUE(formats.cells.GetCell(0, 3).Get_IsBlank());
  EXPECT_EQ(formats.cells.GetCell(0, 3).Get_XF(), bold);
  EXPECT_EQ(Numbers(formats.cells).at({0, 0}), 1);
}

TEST(CellList, deleted_and_moved_ranges_close_and_overwrite) {
  TStore store;
  Fill(store.cells, 11, 6);
  // Columns 1 and 2 of rows 0 to 9 are removed and the cells to their right close up by two, so
  // 405 lands in column 3.
  store.cells.DeleteRange(TXlsCellRange::Create(0, 1, 9, 2), 0, 1, nullptr);
  TGrid grid = Numbers(store.cells);
  EXPECT_EQ(grid.at({4, 3}), 405);
  EXPECT_EQ(grid.count({4, 5}), 0u);
  EXPECT_EQ(grid.at({10, 5}), 1005);  // outside the rows
  const TGrid before = Numbers(store.cells);
  // The deleted rows lie entirely below the last cell; nothing may change.
  store.cells.DeleteRange(TXlsCellRange::Create(50, 0, 60, kMaxCol), 1, 0, nullptr);
  EXPECT_EQ(Numbers(store.cells), before);

  // A move down by one row over itself moves every cell once; the destination is overwritten.
  TStore moved;
  Fill(moved.cells, 4, 3);
  // Source and destination overlap, so the order of the moves matters. Taken from the top, row 0
  // would overwrite row 1 before it had moved, and (3, 1) would not receive 201 from row 2.
  moved.cells.MoveRange(TXlsCellRange::Create(0, 0, 2, 1), 1, 0, nullptr);
  grid = Numbers(moved.cells);
  EXPECT_EQ(grid.count({0, 0}), 0u);
  EXPECT_EQ(grid.at({1, 0}), 0);
  EXPECT_EQ(grid.at({3, 1}), 201);
  EXPECT_EQ(grid.at({3, 2}), 302);

  TStore edge;
  edge.cells.SetValue(0, kMaxCol, 1.0, -1);
  // Inserting one column would push the value in the last column off the sheet. The call is
  // refused, and the message gives the 16385 columns needed and the 16384 there are.
  ExpectRaised([&] { edge.cells.InsertAndCopyRange(TXlsCellRange::Create(0, 0, 0, 0), 0, 0, 0, 0, 1, 2, nullptr); },
               50, {"16385", "16384"});
}
