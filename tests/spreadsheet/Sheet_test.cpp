// Sheets: sections and deleted names, merged cells, protection, printing settings, copies, and the BIFF8
// substream whose size is known before it is written.
#include <gtest/gtest.h>

#include <cmath>

#include "BitOps.h"
#include "DataStream.h"
#include "KV_SysExceptions.h"
#include "RowColSize.h"
#include "SheetGlobalsDouble.h"
#include "Worksheet.h"
#include "XlsTestSupport.h"

namespace vl::xls {
namespace {

using fixture::ExpectRaised;
using fixture::WrittenRecords;

// The member order matters: globals must be built before sheet, because the sheet's constructor
// takes it. EnsureRequiredRecords then supplies the records a new sheet lacks. Without BOF and
// EOF, TotalSize raises xeSectionNotLoaded, so tests that start from this fixture can measure and
// save at once.
struct TSheetFixture {
  fixture::TSheetGlobalsDouble globals;
  TWorkSheet sheet{globals, TSheet::NewGuid()};
  TSheetFixture() { sheet.EnsureRequiredRecords(); }

  // A null range selects the whole sheet. Any other range goes through SaveRangeToStream, whose
  // size must match TotalRangeSize rather than TotalSize. The save data is requested from globals
  // on each call, after whatever formats the test has added.
  TBytes Save(const TXlsCellRange& range = TXlsCellRange::Null()) {
    TMemoryDataStream stream;
    TSaveData save = globals.SaveData();
    if (range.IsNull()) sheet.SaveToStream(stream, save);
    else sheet.SaveRangeToStream(stream, save, range);
    return stream.Bytes();
  }
};

// Keeps stream order and repeated ids, so front and back can be checked against BOF and EOF.
std::vector<uint16_t> RecordIds(const TBytes& bytes) {
  std::vector<uint16_t> ids;
  for (const auto& record : WrittenRecords(bytes)) ids.push_back(record.Id);
  return ids;
}

// In BIFF8 a BOF record takes 4 header bytes and 16 body bytes, and an EOF record is a bare 4-byte
// header, which gives 20 + 4 = 24. Size is refused until both are set, even though EOF has no
// content.
TEST(SheetSection, StandardBofAndEofMakeTwentyFourBytesAndBothAreNeeded) {
  fixture::TSheetGlobalsDouble globals;
  TWorkSheet sheet(globals, TSheet::NewGuid());
  ExpectRaised([&] { (void)sheet.TotalSize(); }, static_cast<int32_t>(XlsErr::xeSectionNotLoaded));
  sheet.SetBOF(TBOFRecord::CreateEmptyWorksheet(TSheetType::stWorksheet));
  ExpectRaised([&] { (void)sheet.TotalSize(); }, static_cast<int32_t>(XlsErr::xeSectionNotLoaded));
  sheet.SetEOF(std::make_unique<TEOFRecord>());
  // The qualified call bypasses virtual dispatch, so it measures just the section's own BOF and
  // EOF and not the rest of the worksheet.
  EXPECT_EQ(sheet.TBaseSection::TotalSize(), 24);
}

// Offset(i) tells how far a name index must move down once the marked names are gone. With 2
// marked, indexes 2 to 4 report 1; marking 4 as well raises index 4 to 2.
TEST(DeletedRanges, OffsetsCountTheNamesRemovedAtOrBefore) {
  TDeletedRanges names(5, nullptr, nullptr);
  EXPECT_FALSE(names.Get_NeedsUpdate());
  names.AddNameForDelete(2);
  EXPECT_EQ((std::vector<int32_t>{names.Offset(0), names.Offset(1), names.Offset(2), names.Offset(3), names.Offset(4)}),
            (std::vector<int32_t>{0, 0, 1, 1, 1}));
  names.AddNameForDelete(4);
  // Valid indexes run from 0 to 4, so marking 5 is ignored and the offsets stay as they were after
  // marking 4.
  names.AddNameForDelete(5);
  EXPECT_EQ((std::vector<int32_t>{names.Offset(0), names.Offset(1), names.Offset(2), names.Offset(3), names.Offset(4)}),
            (std::vector<int32_t>{0, 0, 1, 1, 2}));
  EXPECT_TRUE(names.Get_NeedsUpdate());
  // Being referenced is tracked apart from being deleted: name 3 is referenced but not marked, and
  // name 2 is marked but not referenced.
  names.Reference(3);
  EXPECT_TRUE(names.Referenced(3));
  EXPECT_FALSE(names.Referenced(2));

  // An empty list has no valid index, so marking 0 leaves nothing to update.
  TDeletedRanges none(0, nullptr, nullptr);
  none.AddNameForDelete(0);
  EXPECT_FALSE(none.Get_NeedsUpdate());
}

// The two ranges share B2 and become their bounding box, A1:C3. MergeCells and CellMergedBounds
// count from 0, while CellMergedList returns ranges that count from 1, so the same area reads as
// 0..2 in one and 1..3 in the other.
TEST(SheetMergedCells, OverlappingRangesJoinAndOnlyExactRangesUnmerge) {
  TSheetFixture f;
  f.sheet.MergeCells(0, 0, 1, 1);  // A1:B2
  f.sheet.MergeCells(2, 2, 1, 1);  // B2:C3, given reversed
  ASSERT_EQ(f.sheet.CellMergedListCount(), 1);
  EXPECT_EQ(f.sheet.CellMergedList(0), TXlsCellRange::Create(1, 1, 3, 3));
  EXPECT_EQ(f.sheet.CellMergedBounds(1, 2), TXlsCellRange::Create(0, 0, 2, 2));
  // A cell outside the merged areas is its own bounds.
  EXPECT_EQ(f.sheet.CellMergedBounds(5, 5), TXlsCellRange::Create(5, 5, 5, 5));

  // Merging a single cell adds no entry.
  f.sheet.MergeCells(7, 7, 7, 7);
  EXPECT_EQ(f.sheet.CellMergedListCount(), 1);
  // A1:B2 was merged once but is now part of A1:C3, so it matches no entry and nothing is
  // unmerged. The full joined range is needed to remove it.
  f.sheet.UnMergeCells(0, 0, 1, 1);
  EXPECT_EQ(f.sheet.CellMergedListCount(), 1);
  f.sheet.UnMergeCells(0, 0, 2, 2);
  EXPECT_EQ(f.sheet.CellMergedListCount(), 0);
  // An index past the end does not raise; it answers with cell A1 alone.
  EXPECT_EQ(f.sheet.CellMergedList(0), TXlsCellRange::Create(1, 1, 1, 1));
}

TEST(SheetProtection, WithoutRecordsOnlySelectingIsAllowedAndOptionsRoundTrip) {
  using O = TSheetProtectionOptions;
  TSheetFixture f;
  const TSheetProtectionOptions defaults = f.sheet.GetSheetProtectionOptions();
  for (int32_t entry = 0; entry < O::Count; ++entry) {
    const bool expected = entry == O::Objects || entry == O::Scenarios || entry == O::SelectLockedCells ||
                          entry == O::SelectUnlockedCells;
    EXPECT_EQ(defaults.Flags[static_cast<size_t>(entry)], expected) << entry;
  }

  TSheetProtectionOptions options;
  options.Flags[O::Contents] = true;
  options.Flags[O::InsertRows] = true;
  options.Flags[O::SelectUnlockedCells] = true;
  // The flags are stored in sheet records and rebuilt from them by the getter, so the comparison
  // covers both directions before the bytes themselves are checked.
  f.sheet.SetSheetProtectionOptions(options);
  EXPECT_EQ(f.sheet.GetSheetProtectionOptions(), options);
  const auto records = WrittenRecords(f.Save());
  const auto sheet_protection = std::find_if(records.begin(), records.end(), [](const auto& r) { return r.Id == 0x0867; });
  ASSERT_NE(sheet_protection, records.end());
  // InsertRows is entry 7 and sets bit 6, and SelectUnlockedCells is entry 15 and sets bit 14, so
  // the word is 0x4040. Contents is also on but adds no bit to this word.
  EXPECT_EQ(BitOps::GetWord(sheet_protection->Body, 19), (1 << 6) | (1 << 14));  // entry k is bit k - 1
}

// Print options are a 16-bit field, so 70000 is above the top value of 65535 and must be refused
// instead of being cut to its low bits. The error text has to name the property.
TEST(SheetPrintSettings, OptionsOutsideSixteenBitsAreRefusedAndMarginsHaveDefaults) {
  TSheetFixture f;
  ExpectRaised([&] { f.sheet.Set_PrintOptions(70000); }, static_cast<int32_t>(XlsErr::xePropertyIndexRange),
               {"PrintOptions"});
  f.sheet.Set_PrintOptions(0x0022);
  // Just the low byte is compared, which leaves the setter free to keep other flags in the high
  // byte.
  EXPECT_EQ(f.sheet.Get_PrintOptions() & 0x00FF, 0x0022);

  const TXlsMargins margins = f.sheet.Get_Margins();
  EXPECT_DOUBLE_EQ(margins.Left, 0.7480314960629921);
  EXPECT_DOUBLE_EQ(margins.Bottom, 0.984251968503937);

  // One BIFF8 record body holds at most 8224 bytes, so 10000 bytes checks that driver data longer
  // than a single record comes back whole.
  f.sheet.Set_PrinterDriverSettings(TBytes(10000, 7));
  EXPECT_EQ(f.sheet.Get_PrinterDriverSettings(), TBytes(10000, 7));
  f.sheet.ResetSheetSettings();
  EXPECT_TRUE(f.sheet.Get_PrinterDriverSettings().empty());
}

// The copy must be independent of its source: a page break added to the source afterwards must not
// appear in it. Selecting the source first makes the unselected copy a real check and shows that
// cloning leaves the source selected.
TEST(SheetCopy, CopyHasNewGuidNoCodeNameAndIsNotSelected) {
  TSheetFixture f;
  f.sheet.Set_CodeName(u"Sheet1");
  f.sheet.Set_Selected(true);
  f.sheet.Cells->SetValue(0, 0, 5.0, -1);
  f.sheet.SheetGlobals->HPageBreaks.AddBreak(4, 0, 255);
  TSheetInfo info;
  const std::unique_ptr<TSheet> copy = f.sheet.Clone(info);
  EXPECT_NE(copy->Guid(), f.sheet.Guid());
  EXPECT_TRUE(copy->Get_CodeName().empty());
  EXPECT_FALSE(copy->Get_Selected());
  EXPECT_TRUE(f.sheet.Get_Selected());
  f.sheet.SheetGlobals->HPageBreaks.AddBreak(9, 0, 255);
  EXPECT_EQ(copy->SheetGlobals->HPageBreaks.Get_Count(), 1);
  // The source now has two breaks and the copy has one. Both have a break record, so its header
  // cancels out and the second break costs 6 bytes. The rest of the difference is the code name
  // record, which the copy lacks.
  EXPECT_EQ(copy->TotalSize(), f.sheet.TotalSize() - 6 - f.sheet.CodeName->TotalSize());  // a break fewer
}

// CopyMiscData carries over settings such as zoom and default column width, and reports the new
// sheet through info.DestSheet. ClearValues does the reverse for zoom, which returns to 100, but
// keeps the identity: GUID and code name.
TEST(SheetCopy, SettingsCopiesTakeNoCellsAndClearedSheetsKeepGuidAndCodeName) {
  TSheetFixture f;
  f.sheet.Cells->SetValue(0, 0, 5.0, -1);
  f.sheet.Set_Zoom(150);
  f.sheet.Set_CodeName(u"Data");
  f.sheet.ColInfo->Set_DefColWidth(3000);
  TSheetInfo info;
  const std::unique_ptr<TSheet> settings = f.sheet.CopyMiscData(info);
  EXPECT_EQ(info.DestSheet, settings.get());
  EXPECT_EQ(settings->Get_Zoom(), 150);
  EXPECT_EQ(settings->ColInfo->Get_DefColWidth(), 3000);
  EXPECT_FALSE(settings->Cells->HasRow(0));
  EXPECT_EQ(settings->Cells->Get_Count(), 0);

  const std::unique_ptr<TSheet> cleared = f.sheet.ClearValues();
  EXPECT_EQ(cleared->Guid(), f.sheet.Guid());
  EXPECT_EQ(cleared->Get_CodeName(), u"Data");
  EXPECT_EQ(cleared->Cells->Get_Count(), 0);
  EXPECT_EQ(cleared->Get_Zoom(), 100);
}

// The range is two rows high and 3 is passed as the count, so 2 * 3 = 6 rows go in at row 5. The
// break at 10 moves to 16 and the one at 2 stays. Deleting with the same range and count brings 16
// back to 10.
TEST(SheetPageBreaks, FullWidthRowInsertionMovesBreaksAtAndBelowTheDestination) {
  TSheetFixture f;
  f.sheet.SheetGlobals->HPageBreaks.AddBreak(2, 0, 255);
  f.sheet.SheetGlobals->HPageBreaks.AddBreak(10, 0, 255);
  TSheetInfo info;
  const TXlsCellRange rows = TXlsCellRange::Create(5, 0, 6, TWbConsts::Get_Max_Columns());
  f.sheet.InsertAndCopyRange(rows, 5, 0, 0, 0, 0, 3, info);
  EXPECT_EQ(f.sheet.SheetGlobals->HPageBreaks.Get_Item(0).Position, 2);
  EXPECT_EQ(f.sheet.SheetGlobals->HPageBreaks.Get_Item(1).Position, 16);
  f.sheet.DeleteRange(rows, 3, info, 0);
  EXPECT_EQ(f.sheet.SheetGlobals->HPageBreaks.Get_Item(1).Position, 10);
}

// A comment as its slot writes it: row, column and options come from the slot, the rest from the record.
class TNoteDouble : public TBaseRecord {
 public:
  std::unique_ptr<TBaseRecord> DoCopyTo(const TSheetInfo*) const override { return MemberwiseClone(); }
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TNoteDouble>(); }
  int32_t Get_GetId() const override { return 0x001C; }
  // These 4 bytes, with 2 for the row and 2 for the column, make the 8 that TotalSizeNoHeaders
  // reports, and the record header brings TotalSize to 12. The figures and this write must change
  // together, or the size checks on saved sheets fail.
  void SaveToStream(IDataStream& stream, TSaveData&, int32_t) const override { stream.Write32(7); }
  int32_t TotalSize() const override { return TotalSizeNoHeaders() + 4; }
  int32_t TotalSizeNoHeaders() const override { return 8; }  // row, column and 4 bytes: a NOTE slot has no XF
};

// A sheet with every kind of content the export writes.
void Fill(TSheet& sheet, fixture::TSheetGlobalsDouble& globals) {
  sheet.Cells->SetValue(0, 0, 1.0, -1);            // RK
  sheet.Cells->SetValue(0, 1, 0.1234567891, -1);  // NUMBER
  sheet.Cells->SetValue(0, 2, -1e300, -1);
  sheet.Cells->SetValue(1, 0, UnicodeString(u"shared"), -1);
  sheet.Cells->SetValue(2, 0, UnicodeString(u"shared"), -1);
  TWbFont bold = TWbFont::Create();
  bold.Style = TWbFontStyles::Of({TWbFontStyle::Bold});
  // The runs start at characters 0 and 4, so "rich" is bold and " text" has the default font.
  sheet.Cells->SetValue(1, 1, TRichString(u"rich text", {TRTFRun::Create(0, bold), TRTFRun::Create(4, TWbFont::Create())}), -1);
  TWbFormat boxed = TWbFormat::CreateStandard2007();
  boxed.Borders.SetAllBorders(TWbBorderStyle::Thin, TExcelColor::Get_Automatic());
  const int32_t boxed_xf = globals.AddFormat(boxed);
  // Six neighbouring blanks with one format can share a single MULBLANK record, 0x00BE, which the
  // save test looks for. Columns 3 to 8 must stay adjacent and alike for that.
  for (int32_t col = 3; col < 9; ++col) sheet.Cells->SetValue(1, col, TCellValue(), boxed_xf);
  sheet.Cells->SetValue(3, 0, true, -1);
  sheet.Cells->SetValue(3, 1, TWbFormulaErrorValue::ErrDiv0, -1);
  // No value is set in rows 4 to 9999, so the size calculation also has to cope with a long gap
  // between rows.
  sheet.Cells->SetValue(10000, 7, 2.5, -1);
  sheet.MergeCells(5, 0, 6, 3);
  sheet.MergeCells(8, 8, 9, 9);
  sheet.SetColWidth(0, 4000);
  sheet.SetColWidth(2, 5, 1200);
  sheet.SetColHidden(7, true);
  sheet.SetRowHeight(3, 600);
  sheet.FreezePanes(1, 0);
  sheet.SheetGlobals->HPageBreaks.AddBreak(20, 0, TWbConsts::Get_Max_Columns());
  sheet.SheetGlobals->VPageBreaks.AddBreak(4, 0, TWbConsts::Get_Max_Rows());
  sheet.Set_Zoom(85);
  sheet.SetSheetTabColor(TExcelColor::FromArgb(0xFF336699));
  sheet.Set_CodeName(u"Data");
  // The note makes record 0x001C appear in a save of the whole sheet, and gives range saves
  // something to leave out.
  auto notes = sheet.NoteList->CreateRecord(1);
  notes->Add(TCell::Create(1, 0, new TNoteDouble()));
  sheet.NoteList->AddRow(std::move(notes), 2);
}

// TotalSize is compared with the real byte count for a bare sheet, then for a filled one with a
// selection, then for two ranges. A record written but not counted, or counted but not written,
// breaks the equality.
TEST(SheetSave, SizeEqualsTheBytesWrittenForWholeSheetsAndRanges) {
  TSheetFixture f;
  EXPECT_EQ(f.sheet.TotalSize(), static_cast<int64_t>(f.Save().size()));
  Fill(f.sheet, f.globals);
  f.sheet.Window->Selection.Select(0, {TXlsCellRange::Create(2, 2, 4, 4)}, 0, -1, -1);
  const TBytes bytes = f.Save();
  EXPECT_EQ(f.sheet.TotalSize(), static_cast<int64_t>(bytes.size()));
  const std::vector<uint16_t> ids = RecordIds(bytes);
  EXPECT_EQ(ids.front(), TBOFRecord::kId);
  EXPECT_EQ(ids.back(), TEOFRecord::kId);
  // Equal sizes cannot reveal content missing from both the count and the output, so the ids of
  // what Fill adds are looked up as well, such as 0x00E5 for merged cells and 0x01BA for the code
  // name.
  for (uint16_t id : {0x00E5, 0x0041, 0x001B, 0x001A, 0x007D, 0x00FD, 0x0205, 0x00BE, 0x00A0, 0x0862, 0x01BA})
    EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << std::hex << "record " << id;

  EXPECT_NE(std::find(ids.begin(), ids.end(), 0x001C), ids.end());

  // The second range cuts through the merged area in rows 5 and 6 and covers none of the cell
  // values set by Fill.
  for (const TXlsCellRange& range : {TXlsCellRange::Create(0, 0, 3, 3), TXlsCellRange::Create(5, 1, 30, 2)}) {
    const TBytes part = f.Save(range);
    EXPECT_EQ(f.sheet.TotalRangeSize(range), static_cast<int64_t>(part.size()));
    const std::vector<uint16_t> part_ids = RecordIds(part);
    EXPECT_EQ(std::find(part_ids.begin(), part_ids.end(), 0x001C), part_ids.end()) << "notes stay out of ranges";
  }
}

// Fill still leaves merged cells, column records and zoom in memory. Once the dialog flag is set,
// both the size and the writer must skip them, while the default column width record, 0x0055, is
// still written.
TEST(SheetSave, DialogSheetsWriteTheirOwnRecordsWithTheirSize) {
  TSheetFixture f;
  Fill(f.sheet, f.globals);
  f.sheet.SheetGlobals->WsBool.Dialog = true;
  ASSERT_EQ(f.sheet.Get_SheetType(), TSheetType::stDialog);
  // Protection is set explicitly so that the missing scenario protection record, 0x00DD, comes
  // from the sheet being a dialog and not from unset protection.
  f.sheet.SetSheetProtectionOptions(TSheetProtectionOptions{});
  const TBytes bytes = f.Save();
  EXPECT_EQ(f.sheet.TotalSize(), static_cast<int64_t>(bytes.size()));
  const std::vector<uint16_t> ids = RecordIds(bytes);
  for (uint16_t id : {0x00E5, 0x007D, 0x00A0, 0x00DD})
    EXPECT_EQ(std::find(ids.begin(), ids.end(), id), ids.end()) << std::hex << "record " << id;
  EXPECT_NE(std::find(ids.begin(), ids.end(), 0x0055), ids.end());
}

TEST(SheetRowsAndColumns, DefaultsWidthsAndHiddenColumns) {
  TSheetFixture f;
  TSheet& sheet = f.sheet;
  // With no default height record the getters fall back to 255. The record is put back before the
  // remaining checks.
  sheet.SheetGlobals->DefRowHeight.reset();
  EXPECT_EQ(sheet.GetRowHeight(3, false), 255);
  EXPECT_EQ(sheet.Get_DefRowHeight(), 255);
  sheet.SheetGlobals->EnsureRequiredRecords();

  sheet.ColInfo->Set_DefColWidth(3000);
  // kDefaultWidth in a column entry is a marker, not a width, and resolves to the sheet default of
  // 3000.
  sheet.ColInfo->AddCol(std::make_unique<TColInfo>(1, 1, TColInfo::kDefaultWidth, 0, 0, true));
  EXPECT_EQ(sheet.GetColWidth(1, false), 3000);

  // Repeating the same width must not add an entry: the count of 2 is column 1 from above and
  // column 2.
  sheet.SetColWidth(2, 500);
  sheet.SetColWidth(2, 500);
  EXPECT_EQ(sheet.ColInfo->Get_Count(), 2);
  sheet.SetColHidden(2, true);
  // Changing the width of a hidden column keeps it hidden. Passing true to GetColWidth counts
  // hidden columns as 0, and passing false returns the stored 700.
  sheet.SetColWidth(2, 700);
  EXPECT_TRUE(sheet.GetColHidden(2));
  EXPECT_EQ(sheet.GetColWidth(2, true), 0);
  EXPECT_EQ(sheet.GetColWidth(2, false), 700);

  // This column is hidden and has width 0. Showing it must also give it the default width, or it
  // would remain invisible.
  sheet.ColInfo->AddCol(std::make_unique<TColInfo>(4, 4, 0, 0, TColInfo::kHidden, true));
  sheet.SetColHidden(4, false);
  EXPECT_EQ(sheet.GetColWidth(4, false), 3000);
  // Showing a column that has no entry must not create one.
  sheet.SetColHidden(5, false);
  EXPECT_FALSE(sheet.HasCol(5));

  sheet.SetRowHeight(2, 400);
  sheet.SetRowHidden(3, true);
  // The end row is excluded, so rows 2, 3 and 4 count: 400, 0 for the hidden row and the default
  // 255. That is 655 * 255 = 167025. Swapped rows give the same amount with a minus sign.
  EXPECT_EQ(sheet.CalcHeight(2, 5), (400 + 0 + 255) * 255);
  EXPECT_EQ(sheet.CalcHeight(5, 2), -sheet.CalcHeight(2, 5));
  EXPECT_EQ(sheet.CalcHeight(4, 4), 0);
}

// Applying the format to existing cells restyles the blank in column 0 and the number in column 2.
// The blank in column 1 is removed, since the column already shows XF 3 there, and reads back as
// -1.
TEST(SheetRowsAndColumns, RowFormatResetDropsBlanksTheColumnAlreadyShows) {
  TSheetFixture f;
  TSheet& sheet = f.sheet;
  sheet.SetColFormat(1, 3, false);
  sheet.Cells->SetValue(0, 0, TCellValue(), 2);  // blank in an unformatted column
  sheet.Cells->SetValue(0, 1, TCellValue(), 2);  // blank where the column shows XF 3
  sheet.Cells->SetValue(0, 2, 4.0, 2);
  sheet.SetRowFormat(0, 3, true);
  EXPECT_EQ(sheet.GetRowFormat(0), 3);
  EXPECT_EQ(sheet.Cells->GetXFFormat(0, 0), 3);
  EXPECT_EQ(sheet.Cells->GetXFFormat(0, 1), -1);
  EXPECT_EQ(sheet.Cells->GetXFFormat(0, 2), 3);
  // Clearing the format of a row that does not exist must not create the row.
  sheet.SetRowFormat(5, -1, false);
  EXPECT_FALSE(sheet.Cells->HasRow(5));
}

// Columns 1 and 2 are at level 1, column 3 is at level 2, and columns 0 and 4 have no level.
// Collapsing at level 1 hides 1 to 3 and leaves the other two visible.
TEST(SheetRowsAndColumns, CollapsingHidesDeeperColumnsOnly) {
  TSheetFixture f;
  TSheet& sheet = f.sheet;
  sheet.SetColOutlineLevel(1, 2, 1);
  sheet.SetColOutlineLevel(3, 3, 2);
  for (int32_t col = 0; col <= 4; ++col) sheet.CollapseCols(col, 1, true, 1);
  EXPECT_EQ((std::vector<bool>{sheet.GetColHidden(0), sheet.GetColHidden(1), sheet.GetColHidden(2),
                               sheet.GetColHidden(3), sheet.GetColHidden(4)}),
            (std::vector<bool>{false, true, true, true, false}));
  EXPECT_EQ(sheet.GetColOptions(3) & 0x1000, 0x1000);
  sheet.CollapseCols(3, 3, true, 1);  // closes the level-2 group: shown and marked
  EXPECT_FALSE(sheet.GetColHidden(3));
  EXPECT_EQ(sheet.GetColOptions(3) & 0x1000, 0x1000);
  EXPECT_TRUE(sheet.SheetGlobals->Guts->RecalcGuts);
  const auto records = WrittenRecords(f.Save());
  const auto guts = std::find_if(records.begin(), records.end(), [](const auto& r) { return r.Id == 0x0080; });
  ASSERT_NE(guts, records.end());
  // The word at offset 6 is the number of column outline levels including level 0. The deepest
  // level here is 2, so 3 is stored.
  EXPECT_EQ(BitOps::GetWord(guts->Body, 6), 3);
}

// RowColSize counts rows and columns from 1 over a sheet that counts from 0, so its row 1 is the
// sheet's row 0, with height 500.
TEST(SheetRowsAndColumns, SizesLentToTheDrawingLayerCountFromOne) {
  TSheetFixture f;
  f.sheet.SetRowHeight(0, 500);
  f.sheet.SetColWidth(0, 3000);
  RowColSize sizes(100, f.sheet, 1.0, 1.0);
  EXPECT_EQ(sizes.GetRowHeight(1, false), 500);
  EXPECT_EQ(sizes.GetRowHeight(2, false), 255);
  EXPECT_EQ(sizes.GetColWidth(1, false), 3000);
  EXPECT_FALSE(sizes.IsEmptyRow(1));
  EXPECT_TRUE(sizes.IsEmptyRow(2));
  // Changing to a zero-based index subtracts 1, which would overflow for INT32_MIN, so an
  // exception is required instead of a wrapped index.
  EXPECT_THROW((void)sizes.GetRowHeight(INT32_MIN, false), EIntOverflow);
  // The setting is written through to the sheet's own window and not kept privately in the
  // adapter.
  sizes.Set_ShowFormulaText(true);
  EXPECT_TRUE(f.sheet.Window->Window2().Get_ShowFormulaText());
  EXPECT_EQ(sizes.Get_GetDefaultFont().Name, u"Calibri");
}

}  // namespace
}  // namespace vl::xls
