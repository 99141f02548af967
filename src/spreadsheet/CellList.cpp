/*
 * Holds the cells of a sheet as a list of rows with 0-based indexes; a row entry may be null and
 * otherwise keeps its cells sorted by column next to an optional row record. Setting a value
 * checks the position, makes the row record with AddRow and puts the cell in place through
 * StoreSlot. Copying between workbooks also translates formats, and inserting, deleting and moving
 * ranges end with FixRows, which completes the row records. Autofit sizes single rows and columns
 * before it enlarges merged ranges. Saving relies on CalcUsedRange, which leaves column bounds in
 * the rows.
 */
#include "CellList.h"

#include <algorithm>

#include "Autofit.h"
#include "BitOps.h"
#include "FontRecords.h"
#include "SharedStrings.h"
#include "SheetRecords.h"
#include "WbConsts.h"
#include "WbConvert.h"
#include "WbDateTime.h"
#include "WbMessages.h"
#include "XFRecordList.h"
#include "XFRecords.h"
#include "StyleRecords.h"

namespace vl::xls {

TCellList::TCellList(IWorkbookGlobals& globals, TColInfoList* col_info, const ICellSheet* sheet, bool flag)
    : globals_(globals), col_info_(col_info), sheet_(sheet), flag_(flag),
      formula_cache_(FormulaEngine().CreateFormulaCache()) {}

void TCellList::Clear() {
  TBaseRowColList::Clear();
  formula_cache_->Clear();
  last_added_row_ = -1;
}

// Returns null both for a row outside the list and for a gap inside it, so callers may pass a row
// such as -1 but must test the result.
TCellAndRowRecordList* TCellList::Cells(int32_t row) const {
  if (row < 0 || row >= Get_Count()) return nullptr;
  return static_cast<TCellAndRowRecordList*>(Get_Item(row));
}

// Get_Max_Rows and Get_Max_Columns are treated as the last valid 0-based indexes, not as counts,
// which is why the tests use > and not >=.
void TCellList::CheckRowAndCol(int32_t row, int32_t col) {
  if (row < 0 || row > TWbConsts::Get_Max_Rows()) XlsMessages::ThrowException(XlsErr::xeInvalidRow, {row});
  if (col < 0 || col > TWbConsts::Get_Max_Columns()) XlsMessages::ThrowException(XlsErr::xeInvalidColumn, {col});
}

// Past the end the list is extended up to the row, and a gap inside it is filled. The new entry
// has no row record yet, and a negative row is not checked for.
TCellAndRowRecordList* TCellList::EnsuredRow(int32_t row) {
  if (row >= Get_Count()) AddRow(CreateRecord(LastRowCapacity(row)), row);
  std::unique_ptr<TBaseRowColRecordList>& entry = Entry(row);
  if (!entry) entry = CreateRecord(0);
  return static_cast<TCellAndRowRecordList*>(entry.get());
}

// A formatted row wins over the format of the column; with neither the result is 0.
int32_t TCellList::DefaultXF(int32_t row, int32_t col) const {
  if (const TRowRecord* record = RowRecord(row); record && record->IsFormatted()) return record->Get_XF();
  int32_t xf = 0;
  if (col_info_) col_info_->GetXF(col, xf);
  return xf;
}

// Find reports the place where a missing column belongs, and inserting there keeps the cells
// sorted. Without a record the cell is removed, while its row entry stays.
void TCellList::StoreSlot(int32_t row, int32_t col, bool has_record, const TCell& slot) {
  TCellAndRowRecordList* list = EnsuredRow(row);
  int32_t index = 0;
  const bool found = list->Find(col, index);
  if (!has_record) {
    if (found) list->RemoveAt(index);
  } else if (found) {
    list->Replace(index, slot);
  } else {
    list->Insert(index, slot);
  }
}

void TCellList::SetValue(int32_t row, int32_t col, const TCellValue& value, int32_t xf) {
  CheckRowAndCol(row, col);
  AddRow(row);
  const int32_t default_xf = DefaultXF(row, col);
  if (xf < 0) {
    const TCell existing = GetCell(row, col);
    xf = existing.Get_HasValue() ? existing.Get_XF() : default_xf;
  }
  TBaseRecord* record = CreateCellRecord(row, col, xf, default_xf, value);
  // A null record means there is nothing to store, and StoreSlot then deletes a cell already
  // there. Setting an empty value with the inherited format therefore clears the cell, while with
  // another format it leaves a blank.
  StoreSlot(row, col, record != nullptr, record ? TCell::Create(col, xf, record) : TCell());
}

// Shared first step of the overloads that store a number or tokens. A negative xf means the format
// the cell has already or, without a cell, the one it inherits.
int32_t TCellList::PrepareCell(int32_t row, int32_t col, int32_t xf) {
  CheckRowAndCol(row, col);
  AddRow(row);
  if (xf >= 0) return xf;
  const TCell existing = GetCell(row, col);
  return existing.Get_HasValue() ? existing.Get_XF() : DefaultXF(row, col);
}

void TCellList::SetValue(int32_t row, int32_t col, double number, int32_t xf) {
  xf = PrepareCell(row, col, xf);
  int32_t rk = 0;
  // A number that EncodeRK can pack lives in the slot itself; others get a number record, which
  // the slot takes over.
  if (TRKRecord::EncodeRK(rk, number))
    StoreSlot(row, col, true, TCell::Create(col, xf, rk));
  else
    StoreSlot(row, col, true, TCell::Create(col, xf, new TNumberRecord(number)));
}

// Returns null when the cell needs no record. An empty value, or an empty string where those are
// not allowed, gives a blank only if xf differs from default_xf, because the blank exists to carry
// a format that the row or column does not give.
TBaseRecord* TCellList::CreateCellRecord(int32_t row, int32_t col, int32_t xf, int32_t default_xf, const TCellValue& value) {
  switch (value.Kind()) {
    case TCellType::Empty:
      return xf != default_xf ? TBlankRecord::Shared() : nullptr;
    case TCellType::Number:
    case TCellType::DateTime: {
      const double number =
          value.IsNumber() ? value.AsNumber() : TWbDateTime::ToOADate(Get_Dates1904(), value.AsDateTime());
      if (TRKRecord::IsRK(number)) return new TRKRecord(number);
      return new TNumberRecord(number);
    }
    case TCellType::StringValue: {
      const TRichString text = value.AsString();
      if (text.Text().empty() && !globals_.AllowEnteringEmptyStrings())
        return xf != default_xf ? TBlankRecord::Shared() : nullptr;
      return globals_.SST().AddString(text, &globals_.Fonts());
    }
    case TCellType::Boolean:
      return TBoolErrRecord::FromBoolean(value.AsBoolean()).release();
    case TCellType::Error:
      return TBoolErrRecord::FromError(static_cast<uint8_t>(value.AsError())).release();
    case TCellType::Formula: {
      const TFormula formula = value.AsFormula();
      const IFormulaEngine& engine = FormulaEngine();
      TFormulaTokens tokens = engine.Parse(formula.Text, row, col);
      return engine.CreateFormulaRecord(row, col, std::move(tokens), formula.Result, Get_Dates1904()).release();
    }
  }
  return nullptr;
}

// An existing cell keeps its value and gets the new index, a negative xf counting as 0. A missing
// cell goes through SetValue with an empty value, which stores a blank only if xf differs from the
// inherited format; with a negative xf nothing is stored.
void TCellList::SetFormat(int32_t row, int32_t col, int32_t xf) {
  CheckRowAndCol(row, col);
  if (HasRow(row)) {
    TCellAndRowRecordList* list = Cells(row);
    if (int32_t index = 0; list->Find(col, index)) {
      list->SetXF(index, std::max(xf, 0));
      return;
    }
  }
  if (xf >= 0) SetValue(row, col, TCellValue(), xf);
}

void TCellList::AddRecord(const TCell& cell, int32_t row, bool only_values) {
  TCellAndRowRecordList* list = EnsuredRow(row);
  int32_t index = 0;
  if (only_values && cell.Get_HasValue() && list->Find(cell.Get_Col(), index))
    list->Replace(index, cell);
  else
    list->Add(cell);
  // When the row differs from that of the last call, the earlier row is trimmed. Adding cells row
  // by row thus trims a row once, after its last cell, while jumping between rows trims at each
  // change.
  if (row != last_added_row_) {
    if (TCellAndRowRecordList* previous = Cells(last_added_row_)) previous->TrimToSize();
    last_added_row_ = row;
  }
}

void TCellList::AddMultipleCells(TMultipleValueRecord& source) {
  const int32_t row = source.Row();
  while (!source.Eof()) AddRecord(source.ExtractOneRecord(), row);
}

// A non-negative index picks the cell by its place in the row, col is then not checked, and an
// index past the last cell throws. With a negative index the column is looked up; on false,
// position does not point at the wanted cell.
bool TCellList::Locate(int32_t row, int32_t col, int32_t index, const TCellAndRowRecordList*& list,
                       int32_t& position) const {
  if (row < 0 || row > TWbConsts::Get_Max_Rows()) XlsMessages::ThrowException(XlsErr::xeInvalidRow, {row});
  if (index < 0 && (col < 0 || col > TWbConsts::Get_Max_Columns()))
    XlsMessages::ThrowException(XlsErr::xeInvalidColumn, {col});
  list = Cells(row);
  if (index >= 0) {
    if (index >= (list ? list->Get_Count() : 0)) XlsMessages::ThrowException(XlsErr::xeInvalidColumn, {col});
    position = index;
    return true;
  }
  return list && list->Find(col, position);
}

void TCellList::GetValue(int32_t row, int32_t col, int32_t& xf, TCellValue& value, int32_t index) const {
  const TCellAndRowRecordList* list = nullptr;
  int32_t position = 0;
  // Set before the lookup, so a missing cell yields format -1, which differs from a cell with
  // format 0, and an empty value.
  xf = -1;
  value = TCellValue();
  if (!Locate(row, col, index, list, position)) return;
  const TCell& cell = list->Get_Item(position);
  xf = cell.Get_XF();
  value = cell.GetValue(&globals_.Fonts());
}

int32_t TCellList::GetXFFormat(int32_t row, int32_t col, int32_t index) const {
  const TCellAndRowRecordList* list = nullptr;
  int32_t position = 0;
  if (!Locate(row, col, index, list, position)) return -1;
  return list->Get_Item(position).Get_XF();
}

// A missing cell comes back as a default TCell. The copy shares its record with the stored cell:
// AddArrayFmla, for one, reaches the stored formula through such a copy.
TCell TCellList::GetCell(int32_t row, int32_t col) const {
  const TCellAndRowRecordList* list = Cells(row);
  int32_t index = 0;
  if (!list || !list->Find(col, index)) return {};
  return list->Get_Item(index);
}

void TCellList::ClearCell(int32_t row, int32_t col) {
  TCellAndRowRecordList* list = Cells(row);
  if (int32_t index = 0; list && list->Find(col, index)) list->RemoveAt(index);
}

// Mode 2 copies nothing, mode 5 hands over to CopyFmt, modes 0 and 4 take the cell whatever it
// holds, and the remaining modes ask Get_AllowCopyOnOnlyFormula first.
void TCellList::CopyCell(const TCellList& source, int32_t source_row, int32_t source_col, int32_t dest_row,
                         int32_t dest_col, int32_t copy_mode) {
  if (copy_mode == 2) return;
  if (copy_mode == 5) {
    CopyFmt(source, source_row, source_col, dest_row, dest_col);
    return;
  }
  const TCell from = source.GetCell(source_row, source_col);
  if (copy_mode != 0 && copy_mode != 4 && !from.Get_AllowCopyOnOnlyFormula()) return;
  // The target is emptied before the source is tested, so copying a missing cell clears the
  // target.
  ClearCell(dest_row, dest_col);
  if (from.Get_NullValue()) return;
  int32_t xf = from.Get_XF();
  if (&source.globals_ != &globals_) FixCopyFormat(&source.globals_, from.Get_XF(), xf);
  TCell copy;
  // A string belongs to the string table of its workbook, so it is entered into the table of this
  // one instead of being cloned.
  if (from.Get_AsLabel()) {
    const TCellValue value = from.GetValue(&source.globals_.Fonts());
    copy = TCell::Create(dest_col, xf, globals_.SST().CreateEntryFromOtherString(&globals_.Fonts(), value));
  } else {
    const TSheetInfo info;
    copy = from.Clone(&info, dest_col, xf);
  }
  if (copy.Get_IsBlank() && xf == 0) return;
  copy.ArrangeCopyRange();
  AddRow(dest_row);
  AddRecord(copy, dest_row);
}

void TCellList::CopyFmt(const TCellList& source, int32_t source_row, int32_t source_col, int32_t dest_row,
                        int32_t dest_col) {
  const TCell from = source.GetCell(source_row, source_col);
  const TCell to = GetCell(dest_row, dest_col);
  int32_t xf = from.Get_XF();
  if ((from.Get_NullValue() || from.Get_XF() == 0) && to.Get_HasValue()) xf = 0;
  if (&source.globals_ != &globals_) FixCopyFormat(&source.globals_, xf, xf);
  // Without a target cell there is nothing to carry the format, so a blank is created for it.
  if (to.Get_NullValue()) {
    AddRow(dest_row);
    AddRecord(TCell::CreateBlank(dest_col, xf), dest_row);
    return;
  }
  if (to.Get_XF() == xf) return;
  TCellAndRowRecordList* list = Cells(dest_row);
  int32_t index = 0;
  if (!list || !list->Find(dest_col, index)) TWbMessages::ThrowException(WbErr::feInternalError);
  list->SetXF(index, xf);
}

// Finds or creates the format in this workbook that matches one of source. dest_xf stays as it was
// when both are the same workbook or source_xf is out of range. CopyFmt passes one variable for
// both indexes, which works because source_xf is taken by value.
void TCellList::FixCopyFormat(const IWorkbookGlobals* source, int32_t source_xf, int32_t& dest_xf) const {
  if (!source || source == &globals_) return;
  if (source_xf < 0 || source_xf >= source->CellXF().Get_Count()) return;
  const TXFRecord& record = *source->CellXF().Get_Item(source_xf);
  TWbFormat format = record.WbFormat(source->Styles(), source->Fonts(), source->Patterns(), source->Borders(),
                                     source->NumberFormats());
  format.FixColors(source->Colors(), globals_.Colors());
  const UnicodeString style = format.Get_NotNullParentStyle();
  // A parent style is copied only if no style of that name exists here; an existing one is kept
  // even if it looks different.
  if (globals_.Styles().GetStyle(style) < 0) {
    const int32_t source_style = source->Styles().GetStyle(style);
    if (source_style >= 0 && source_style < source->StyleXF().Get_Count()) {
      TWbFormat style_format = source->StyleXF().Get_Item(source_style)->WbFormat(
          source->Styles(), source->Fonts(), source->Patterns(), source->Borders(), source->NumberFormats());
      style_format.FixColors(source->Colors(), globals_.Colors());
      globals_.Styles().SetStyle(style, globals_.AddStyleFormat(style_format, style));
    }
  }
  auto copy = std::make_unique<TXFRecord>(format, false, globals_, true);
  // Reusing an equal record keeps the format table from growing by one entry for each copied cell.
  if (globals_.CellXF().FindFormat(*copy, dest_xf)) return;
  globals_.CellXF().Add(std::move(copy));
  dest_xf = globals_.CellXF().Get_Count() - 1;
}

// Rows.

bool TCellList::HasRow(int32_t row) const { return RowRecord(row) != nullptr; }

// Null can mean that there is no row entry, or an entry that has no row record yet.
TRowRecord* TCellList::RowRecord(int32_t row) const {
  const TCellAndRowRecordList* list = Cells(row);
  return list ? list->RowRecord() : nullptr;
}

int32_t TCellList::DefRowHeightVisual() const {
  const TDefaultRowHeightRecord* record = sheet_ ? sheet_->DefaultRowHeight() : nullptr;
  return record ? record->Get_Height() : 255;
}

// A row that has a record keeps it, so height and options survive. Afterwards RowRecord(row) is
// not null, on which the setters below rely.
void TCellList::AddRow(int32_t row) {
  if (!HasRow(row)) AddRowRecord(row, CreateDefaultRow());
}

void TCellList::AddRowRecord(int32_t row, std::unique_ptr<TRowRecord> record) {
  TCellAndRowRecordList* list = EnsuredRow(row);
  if (!list->RowRecord()) list->SetRowRecord(std::move(record));
}

// Restores the rule that a row with cells has a row record. Moving and inserting can put cells
// into bare entries, so those methods call this last.
void TCellList::FixRows(int32_t from_row) {
  for (int32_t row = std::max(from_row, 0); row < Get_Count(); ++row)
    if (TCellAndRowRecordList* list = Cells(row); list && list->Get_Count() > 0 && !list->RowRecord())
      list->SetRowRecord(CreateDefaultRow());
}

// Runs from the bottom, since removing the last row makes the one before it the last: with 10 rows
// of which 8 and 9 are empty and unmodified, first 9 goes and then 8. Such a row further up loses
// just its record, because removing its entry would shift the rows below.
void TCellList::DeleteEmptyRowRecords(int32_t default_height, int32_t default_flags) {
  const INoteList* notes = sheet_ ? sheet_->Notes() : nullptr;
  for (int32_t row = Get_Count() - 1; row >= 0; --row) {
    TCellAndRowRecordList* list = Cells(row);
    if (!list) {
      if (row == Get_Count() - 1) RemoveAt(row);
      continue;
    }
    if (list->Get_Count() > 0) {
      if (!list->RowRecord()) list->SetRowRecord(CreateDefaultRow());
      continue;
    }
    const TRowRecord* record = list->RowRecord();
    int32_t first = 0, last = 0;
    const bool has_notes = notes && row < notes->RowCount() && notes->NoteColumns(row, first, last);
    if (record && (record->IsModified(default_height, default_flags & 2) || has_notes)) continue;
    if (row == Get_Count() - 1)
      RemoveAt(row);
    else
      list->SetRowRecord(nullptr);
  }
}

int32_t TCellList::RowOptions(int32_t row) const {
  const TRowRecord* record = RowRecord(row);
  return record ? record->GetOptions() : 0;
}

void TCellList::SetRowOptions(int32_t row, int32_t options) {
  AddRow(row);
  RowRecord(row)->SetOptions(options);
}

int32_t TCellList::RowHeight(int32_t row, bool hidden_is_zero) const {
  const TRowRecord* record = RowRecord(row);
  // -1 marks a row without a record, as opposed to the 0 that a hidden row can give.
  if (!record) return -1;
  if (hidden_is_zero && record->IsHidden()) return 0;
  return record->Height();
}

void TCellList::SetRowHeight(int32_t row, int32_t height) {
  AddRow(row);
  TRowRecord* record = RowRecord(row);
  record->Set_Height(height);
  // RecalcRowHeights skips a manual row unless manual rows are included, so the height set here is
  // kept.
  record->ManualHeight();
}

void TCellList::AutoRowHeight(int32_t row, bool automatic) {
  if (automatic) {
    // A row without a record already counts as automatic in IsAutoRowHeight, so none is created
    // for it.
    if (TRowRecord* record = RowRecord(row)) record->AutoHeight();
    return;
  }
  AddRow(row);
  RowRecord(row)->ManualHeight();
}

bool TCellList::IsAutoRowHeight(int32_t row) const {
  const TRowRecord* record = RowRecord(row);
  return !record || record->IsAutoHeight();
}

void TCellList::CollapseRows(int32_t row, int32_t level, int32_t mode, bool collapse) {
  AddRow(row);
  RowRecord(row)->Collapse(level, mode, collapse);
}

void TCellList::CalcRowGuts(TGutsRecord& guts) const {
  int32_t level = 0;
  for (int32_t row = 0; row < Get_Count(); ++row)
    if (const TRowRecord* record = RowRecord(row)) level = std::max(level, record->GetRowOutlineLevel());
  guts.Set_RowLevel(level);
}

// end_row is exclusive. Level 0 clears marks, so it creates no rows and stops at the end of the
// list. Without replace a mark can rise but not fall: a row at 2 stays at 2 when called with 1.
void TCellList::KeepRowsTogeher(int32_t first_row, int32_t end_row, int32_t level, bool replace) {
  if (level == 0) end_row = std::min(end_row, Get_Count());
  for (int32_t row = std::max(first_row, 0); row < end_row; ++row) {
    if (!HasRow(row)) {
      if (level == 0) continue;
      AddRow(row);
    }
    TRowRecord* record = RowRecord(row);
    if (replace || record->KeepTogether < level) record->KeepTogether = level;
  }
}

int32_t TCellList::GetKeepRowsTogeher(int32_t row) const {
  const TRowRecord* record = RowRecord(row);
  return record ? record->KeepTogether : 0;
}

bool TCellList::HasKeepRowsTogether() const {
  for (int32_t row = 0; row < Get_Count(); ++row)
    if (const TRowRecord* record = RowRecord(row); record && record->KeepTogether != 0) return true;
  return false;
}

// Has to run while the rows about to be deleted are still there. If one of them has another level
// than the row above, a group ends among them, and the mark above would tie that row to whatever
// follows. Below a row of level 1, levels 1 and 0 clear its mark, while 1 and 1 keep it.
void TCellList::BreakPages(int32_t row, int32_t count) {
  TRowRecord* above = RowRecord(row - 1);
  if (!above || above->KeepTogether <= 0) return;
  for (int32_t r = row; r < row + count; ++r) {
    const TRowRecord* record = RowRecord(r);
    if (!record || record->KeepTogether != above->KeepTogether) {
      above->KeepTogether = 0;
      return;
    }
  }
}

// Stores the settings that MarkedSettings later puts in place of those of the run. A row without a
// record is left unmarked. merged selects the mark, as a row can need measuring for a merged cell
// without being resized itself.
void TCellList::MarkRowForAutofit(int32_t row, bool autofit, double adjustment, int32_t fixed, int32_t min_height,
                                  int32_t max_height, bool merged) {
  TRowRecord* record = RowRecord(row);
  if (!record) return;
  if (merged)
    record->Set_HasMergedCell(autofit);
  else
    record->Set_MarkForAutofit(autofit);
  record->AutofitAdjustment = adjustment;
  record->AutofitAdjustmentFixed = fixed;
  record->AutofitMinHeight = min_height;
  record->AutofitMaxHeight = max_height;
}

bool TCellList::IsRowMarkedForAutofit(int32_t row) const {
  const TRowRecord* record = RowRecord(row);
  return record && record->MarkForAutofit();
}

// Used range and saving.

TXlsCellRange TCellList::UsedRange() const {
  TXlsCellRange range = TXlsCellRange::Create();
  CalcUsedRange(range);
  return range;
}

// Besides computing the range this writes to the rows: the first row with a record in a block of
// 16 gets the lowest column of the block and the column after the highest. With cells in columns 2
// to 5 of row 3 and 1 to 3 of row 7, row 3 gets 1 and 6.
void TCellList::CalcUsedRange(TXlsCellRange& range) const {
  int32_t top = Get_Count();
  for (int32_t row = 0; row < Get_Count(); ++row)
    if (HasRow(row)) {
      top = row;
      break;
    }
  int32_t bottom = Get_Count() - 1, left = -1, right = 0;
  auto widen = [&](int32_t first, int32_t last) {
    if (left < 0 || first < left) left = first;
    right = std::max(right, last + 1);
  };
  int32_t group = -1;
  TCellAndRowRecordList* holder = nullptr;
  bool group_has_cells = false;
  for (int32_t row = top; row < Get_Count(); ++row) {
    TCellAndRowRecordList* list = Cells(row);
    if (!list || !list->RowRecord()) continue;
    if (row / 16 != group) {
      group = row / 16;
      holder = list;
      holder->Set_rMinCol(0);
      holder->Set_rMaxCol(0);
      group_has_cells = false;
    }
    // The holder is chosen before this test, so a row with a record and no cells can carry the
    // bounds for its block.
    if (list->Get_Count() == 0) continue;
    const int32_t first = list->Get_Item(0).Get_Col();
    const int32_t last = list->Get_Item(list->Get_Count() - 1).Get_Col();
    widen(first, last);
    if (!group_has_cells || first < holder->Get_rMinCol()) holder->Set_rMinCol(first);
    holder->Set_rMaxCol(std::max(holder->Get_rMaxCol(), last + 1));
    group_has_cells = true;
  }
  if (const INoteList* notes = sheet_ ? sheet_->Notes() : nullptr) {
    for (int32_t row = 0; row < notes->RowCount(); ++row) {
      int32_t first = 0, last = 0;
      if (!notes->NoteColumns(row, first, last)) continue;
      widen(first, last);
      top = std::min(top, row);
    }
    bottom = std::max(bottom, notes->RowCount() - 1);
  }
  if (const TRangeList* merged = sheet_ ? sheet_->MergedCells() : nullptr)
    for (int32_t i = 0; i < merged->Get_Count(); ++i) {
      const TMergedCells& entry = merged->Get_Item(i);
      for (int32_t k = 0; k < entry.MergedCount(); ++k) {
        const TXlsCellRange cells = entry.MergedCellOneBased(k).Dec();
        widen(cells.Left, cells.Right);
        top = std::min(top, cells.Top);
        bottom = std::max(bottom, cells.Bottom);
      }
    }
  // Column formats widen the left edge only when something else was found; on the right they count
  // in either case.
  if (const int32_t min_col = MinFormattedCol(); min_col >= 0 && left >= 0 && min_col < left) left = min_col;
  right = std::max(right, MaxFormattedCol() + 1);
  if (left < 0) left = 0;
  // Turns the exclusive right edge into the last column: cells up to column 5 gave 6, which
  // becomes 5. Zero stays, as no column was found.
  if (right >= 1) --right;
  range = TXlsCellRange::Create(top, left, bottom, right);
}

int32_t TCellList::Get_ColCount() const {
  int32_t count = 0;
  for (int32_t row = 0; row < Get_Count(); ++row)
    if (const TCellAndRowRecordList* list = Cells(row); list && list->Get_Count() > 0)
      count = std::max(count, list->Get_Item(list->Get_Count() - 1).Get_Col() + 1);
  return count;
}

void TCellList::SaveToStream(IDataStream& stream, TSaveData& save, const TXlsCellRange& range) const {
  // Computed even if a range is given, because CalcUsedRange also fills in the column bounds that
  // the row records are saved with.
  const TXlsCellRange used = UsedRange();
  SaveRangeToStream(stream, save, range.IsNull() ? used : range);
}

// The 14 bytes are two rows of 4, two columns of 2 and a closing 2. Last positions are written
// plus one, so rows 0 to 9 and columns 0 to 3 give 0, 10, 0, 4. The sums use 64 bits, as Bottom or
// Right may be the largest int32_t.
void TCellList::WriteDimensions(IDataStream& stream, const TXlsCellRange& range) {
  stream.WriteHeader(0x0200, 14);
  stream.Write32(static_cast<uint32_t>(std::clamp(range.Top, 0, 0xFFFF)));
  stream.Write32(static_cast<uint32_t>(std::clamp(int64_t{range.Bottom} + 1, int64_t{0}, int64_t{0x10000})));
  stream.Write16(static_cast<uint16_t>(std::clamp(range.Left, 0, 255)));
  stream.Write16(static_cast<uint16_t>(std::clamp(int64_t{range.Right} + 1, int64_t{0}, int64_t{256})));
  stream.Write16(0);
}

// Writes blocks of 32 rows, in which the row records come before the cells; with a top of 5 the
// blocks are 5 to 36, 37 to 68 and so on.
void TCellList::SaveRangeToStream(IDataStream& stream, TSaveData& save, const TXlsCellRange& range) const {
  WriteDimensions(stream, range);
  for (int64_t block = std::max(range.Top, 0); block <= range.Bottom && block < Get_Count(); block += 32) {
    const auto end = static_cast<int32_t>(std::min<int64_t>({block + 31, range.Bottom, Get_Count() - 1}));
    const TCellAndRowRecordList* holder = nullptr;
    int32_t group = -1;
    for (auto row = static_cast<int32_t>(block); row <= end; ++row) {
      const TCellAndRowRecordList* list = Cells(row);
      if (!list || !list->RowRecord()) continue;
      if (row / 16 != group) {
        group = row / 16;
        holder = list;
      }
      list->RowRecord()->SaveRangeToStream(stream, save, range.Left, range.Right, row, holder->Get_rMinCol(),
                                           holder->Get_rMaxCol());
    }
    for (auto row = static_cast<int32_t>(block); row <= end; ++row)
      if (const TCellAndRowRecordList* list = Cells(row)) list->SaveRangeToStream(stream, save, range, row);
  }
}

int64_t TCellList::TotalRangeSize(const TXlsCellRange& range) const {
  return TBaseRowColList::TotalRangeSize(range) + Get_DimensionsSize();
}

namespace {

// Width units and twips per point of the screen.
std::pair<double, double> AutofitMultipliers(IAutofitWorkbook& workbook) {
  return {TExcelMetrics::ColMultDisplay(workbook) * 100 / 72, TExcelMetrics::RowMultDisplay(workbook) * 100 / 72};
}

// The row (column) of a merged range that grows in modes 1 to 10.
int32_t GetCellToGrow(int32_t first, int32_t last, TAutofitMerged mode) {
  // For a range of 3 to 6, modes 1, 2 and 3 give 6, 5 and 4, mode 6 gives 3, and modes 7 and 8
  // give 4 and 5. The result is held inside the range: mode 5 would give 2 and yields 3.
  if (mode == 1) return last;
  if (mode >= 2 && mode <= 5) return std::max(first, last - (mode - 1));
  if (mode == 6) return first;
  if (mode >= 7 && mode <= 10) return std::min(last, first + (mode - 6));
  TWbMessages::ThrowException(WbErr::feInternalError);
}

// The settings of a mark replace those of the run where they are given.
TAutofitSettings MarkedSettings(TAutofitSettings settings, double adjustment, int32_t fixed, int32_t minimum,
                                int32_t maximum) {
  // Marks count only in a run limited to marked rows or columns. A 0 means not given, whereas a
  // negative limit is passed on and replaced by the current size in ResizeRow and ResizeCol.
  if (!settings.OnlyMarked) return settings;
  if (adjustment > 0) settings.Adjustment = adjustment;
  if (fixed != 0) settings.AdjustmentFixed = fixed;
  if (minimum != 0) settings.Minimum = minimum;
  if (maximum != 0) settings.Maximum = maximum;
  return settings;
}

// The fitted size after the adjustment and within the limits (negative limits already replaced).
int64_t AdjustedSize(int64_t size, const TAutofitSettings& s) {
  // The factor comes first, then the fixed amount, then the limits: 300 with factor 1.1 and 20
  // more is 350, and a maximum of 340 cuts it to 340. A maximum of 0 is no limit. The minimum is
  // applied last, so it wins over a smaller maximum.
  if (s.Adjustment != 1 && s.Adjustment >= 0) size = static_cast<int64_t>(WbMath::Round(s.Adjustment * size));
  int64_t result = size + s.AdjustmentFixed;
  if (s.Maximum > 0 && s.Maximum < result) result = s.Maximum;
  if (result < s.Minimum) result = s.Minimum;
  return result;
}

// What a range needs beyond the sizes it has, spread as its mode says: (position, extra) pairs.
std::vector<std::pair<int32_t, int32_t>> Growth(int32_t first, int32_t last, int32_t missing, TAutofitMerged mode) {
  // Mode 11 splits the amount evenly and gives the rest of the division to the last: 10 over three
  // rows is 3, 3 and 4, so the sum is exact. Other modes put the whole amount in one place.
  if (mode != 11) return {{GetCellToGrow(first, last, mode), missing}};
  const int32_t count = last - first + 1, share = missing / count;
  std::vector<std::pair<int32_t, int32_t>> growth;
  for (int32_t i = first; i < last; ++i) growth.emplace_back(i, share);
  growth.emplace_back(last, missing - share * (count - 1));
  return growth;
}

}  // namespace

// The marks come from settings_record and the size goes to record; for merged ranges these can be
// different rows.
void TCellList::ResizeRow(const TRowRecord& settings_record, TRowRecord& record, int32_t height,
                          const TAutofitSettings& run) const {
  TAutofitSettings s = MarkedSettings(run, settings_record.AutofitAdjustment, settings_record.AutofitAdjustmentFixed,
                                      settings_record.AutofitMinHeight, settings_record.AutofitMaxHeight);
  // A negative limit stands for the current height. A row at 255 with a minimum of -1 thus does
  // not shrink when 200 would do.
  if (s.Minimum < 0) s.Minimum = record.Height();
  if (s.Maximum < 0) s.Maximum = record.Height();
  record.Set_Height(static_cast<int32_t>(std::min<int64_t>(AdjustedSize(height, s), 8192)));
  if (!run.KeepAutomatic) record.ManualHeight();
}

void TCellList::RecalcRowHeights(IAutofitWorkbook& workbook, int32_t first_col, int32_t last_col, int32_t first_row,
                                 int32_t last_row, bool include_manual_rows, const TAutofitSettings& settings) {
  TRowHeightCalc calc(globals_);
  std::vector<TMultipleCellAutofit> merged;
  const auto [col_mult, row_mult] = AutofitMultipliers(workbook);
  for (int32_t row = std::max(first_row, 0); row <= std::min(last_row, Get_Count() - 1); ++row) {
    TCellAndRowRecordList* list = Cells(row);
    TRowRecord* record = list ? list->RowRecord() : nullptr;
    if (!record || !(include_manual_rows || record->IsAutoHeight())) continue;
    // A row with just the merged mark is measured, so that its entries reach merged, but it is not
    // resized below.
    if (settings.OnlyMarked && !record->MarkForAutofit() && !record->HasMergedCell()) continue;
    // The row's own format with an empty text gives the starting height, which the cells can then
    // raise.
    int32_t height = calc.CalcCellHeight(row + 1, -1, &merged, col_mult, row_mult, workbook, record->Get_XF(),
                                         TRichString());
    for (int32_t i = 0; i < list->Get_Count(); ++i) {
      const TCell& cell = list->Get_Item(i);
      if (cell.Get_Col() < first_col || (last_col >= 0 && cell.Get_Col() > last_col)) continue;
      const TRichString text = workbook.GetStringFromCell(row + 1, cell.Get_Col() + 1);
      if (text.Text().empty()) continue;
      height = std::max(height, calc.CalcCellHeight(row + 1, cell.Get_Col() + 1, &merged, col_mult, row_mult,
                                                    workbook, cell.Get_XF(), text));
    }
    if (!settings.OnlyMarked || record->MarkForAutofit()) ResizeRow(*record, *record, height, settings);
  }
  // Merged ranges wait until the single rows have their new heights, since what they lack is
  // measured against those.
  if (settings.MergedMode != 0) FixCellsWithMergedRows(workbook, merged, settings);
}

void TCellList::FixCellsWithMergedRows(IAutofitWorkbook& workbook, const std::vector<TMultipleCellAutofit>& merged,
                                       const TAutofitSettings& settings) {
  for (const TMultipleCellAutofit& entry : merged) {
    int64_t sum = 0;
    for (int32_t row = entry.Range.Top; row <= entry.Range.Bottom; ++row) {
      const TRowRecord* record = RowRecord(row - 1);
      // A hidden row adds nothing to the space, except when it has an outline level.
      if (!record || !record->IsHidden() || record->GetRowOutlineLevel() > 0) sum += workbook.GetRowHeight(row, false);
    }
    if (sum >= entry.Size) continue;
    const int32_t missing = static_cast<int32_t>(entry.Size - sum);
    // Three rows of 255 that need 900 lack 135: before adjustments, mode 1 makes the last row 390
    // and mode 11 makes the three 300. The top row supplies the marks and the growing row receives
    // the height, and either may still lack a record.
    for (const auto& [row, extra] : Growth(entry.Range.Top, entry.Range.Bottom, missing, settings.MergedMode)) {
      AddRow(entry.Range.Top - 1);
      AddRow(row - 1);
      TRowRecord& target = *RowRecord(row - 1);
      ResizeRow(*RowRecord(entry.Range.Top - 1), target, std::max(0, target.Height() + extra), settings);
    }
  }
}

// Works like ResizeRow, with the marks taken from col and the width set on target_col. The
// workbook counts columns from 1, hence the + 1.
void TCellList::ResizeCol(IAutofitWorkbook& workbook, int32_t col, int32_t target_col, int32_t width,
                          const TAutofitSettings& run) const {
  TAutofitSettings s = run;
  if (col_info_) {
    double adjustment = 0;
    int32_t fixed = 0, minimum = 0, maximum = 0;
    col_info_->GetAutofitInfo(col, adjustment, fixed, minimum, maximum);
    s = MarkedSettings(run, adjustment, fixed, minimum, maximum);
  }
  const int32_t current = workbook.GetColWidth(target_col + 1, false);
  if (s.Minimum < 0) s.Minimum = current;
  if (s.Maximum < 0) s.Maximum = current;
  const int64_t result = std::min<int64_t>(AdjustedSize(width, s), 0xFFFF);
  // A result of 0 leaves the width alone, so a column in which nothing was measured does not
  // vanish.
  if (result > 0) workbook.SetColWidthInternal(target_col + 1, static_cast<int32_t>(result));
}

void TCellList::RecalcColWidths(IAutofitWorkbook& workbook, int32_t first_row, int32_t last_row, int32_t first_col,
                                int32_t last_col, bool ignore_strings, const TAutofitSettings& settings) {
  TColWidthCalc calc(globals_);
  std::vector<TMultipleCellAutofit> merged;
  const auto [col_mult, row_mult] = AutofitMultipliers(workbook);
  const int32_t row_count = workbook.Get_RowCount();
  // last_row is 0-based and end_row 1-based; a negative last_row or one past the row count means
  // the last row.
  const int32_t end_row = last_row + 1 < 1 || last_row + 1 > row_count ? row_count : last_row + 1;
  for (int32_t col = first_col; col <= last_col; ++col) {
    if (settings.OnlyMarked && !(col_info_ && col_info_->MarkedOrMerged(col))) continue;
    int32_t width = 0;
    for (int32_t row = end_row; row >= std::max(first_row + 1, 1); --row) {
      const TCell cell = GetCell(row - 1, col);
      if (cell.Get_IsEmpty()) continue;
      if (ignore_strings && cell.Get_AsLabel()) continue;
      const TRichString text = workbook.GetStringFromCell(row, col + 1);
      if (text.Text().empty()) continue;
      width = std::max(width, calc.CalcCellWidth(row, col + 1, &merged, col_mult, row_mult, workbook,
                                                 workbook.GetCellVisibleFormat(row, col + 1), text));
    }
    if (!settings.OnlyMarked || (col_info_ && col_info_->ColNeedsAutofit(col))) ResizeCol(workbook, col, col, width, settings);
  }
  if (settings.MergedMode != 0) FixCellsWithMergedCols(workbook, merged, settings);
}

void TCellList::FixCellsWithMergedCols(IAutofitWorkbook& workbook, const std::vector<TMultipleCellAutofit>& merged,
                                       const TAutofitSettings& settings) const {
  for (const TMultipleCellAutofit& entry : merged) {
    int64_t sum = 0;
    for (int32_t col = entry.Range.Left; col <= entry.Range.Right; ++col) {
      const int32_t options = col_info_ ? col_info_->GetColOptions(col - 1) : 0;
      // A hidden column counts only with an outline level, read from bits 8 to 10 of the options.
      if (!(options & TColInfo::kHidden) || (options >> 8 & 7) > 0) sum += workbook.GetColWidth(col, false);
    }
    if (sum >= entry.Size) continue;
    const int32_t missing = static_cast<int32_t>(entry.Size - sum);
    for (const auto& [col, extra] : Growth(entry.Range.Left, entry.Range.Right, missing, settings.MergedMode))
      ResizeCol(workbook, entry.Range.Left - 1, col - 1, std::max(0, workbook.GetColWidth(col, false) + extra), settings);
  }
}

namespace {

bool SpansWholeRows(const TXlsCellRange& range) { return range.Left <= 0 && range.Right >= TWbConsts::Get_Max_Columns(); }
bool SpansWholeCols(const TXlsCellRange& range) { return range.Top <= 0 && range.Bottom >= TWbConsts::Get_Max_Rows(); }

// Mode 2 admits nothing, and modes 1 and 3 only the cells that Get_AllowCopyOnOnlyFormula accepts;
// the other modes take everything.
bool Admits(const TCell& cell, int32_t copy_mode) {
  if (copy_mode == 2) return false;
  return (copy_mode != 1 && copy_mode != 3) || cell.Get_AllowCopyOnOnlyFormula();
}

// The copy of a cell at another column: a blank with its format when only formats are copied.
TCell CopiedCell(const TCell& cell, int32_t col, int32_t copy_mode, const TSheetInfo* info) {
  if (copy_mode == 5 && cell.Get_IsCell()) return TCell::CreateBlank(col, cell.Get_XF());
  return cell.Clone(info, col);
}

// Stores the slot, freeing a cell already at its column.
void Put(TBaseRowColRecordList& row, const TCell& cell) { row.Add(cell); }

}  // namespace

// Goes backwards through the cells, so visit may remove the one it is given without the loop
// skipping its neighbour.
void TCellList::ForEachInRange(const TXlsCellRange& range,
                               const std::function<void(TCellAndRowRecordList&, int32_t)>& visit) {
  for (int32_t row = std::min(range.Bottom, Get_Count() - 1); row >= std::max(range.Top, 0); --row) {
    TCellAndRowRecordList* list = Cells(row);
    if (!list) continue;
    for (int32_t i = list->Get_Count(); i-- > 0;) {
      const int32_t col = list->Get_Item(i).Get_Col();
      if (col >= range.Left && col <= range.Right) visit(*list, i);
    }
  }
}

void TCellList::ClearRange(const TXlsCellRange& range) {
  ForEachInRange(range, [](TCellAndRowRecordList& list, int32_t i) { list.RemoveAt(i); });
}

void TCellList::ClearDataButNoFormats(const TXlsCellRange& range) {
  ForEachInRange(range, [](TCellAndRowRecordList& list, int32_t i) {
    const TCell& cell = list.Get_Item(i);
    if (!cell.Get_IsBlank()) list.Replace(i, TCell::CreateBlank(cell.Get_Col(), cell.Get_XF()));
  });
}

void TCellList::ClearFormats(const TXlsCellRange& range) {
  ForEachInRange(range, [](TCellAndRowRecordList& list, int32_t i) {
    // A blank has nothing but its format, so it is removed; other cells fall back to format 0.
    if (list.Get_Item(i).Get_IsBlank())
      list.RemoveAt(i);
    else
      list.SetXF(i, 0);
  });
}

// Moves cells sideways only; the callers shift the rows, and the row count is ignored here. For
// columns 2 to 3, a col_count of 1 moves column 4 to 6 and -1 moves it to 2. Before a negative
// shift the range must have been cleared, as its own cells would move left as well.
void TCellList::ArrangeInsertRange(const TXlsCellRange& range, int32_t, const TSheetInfo* info, int32_t col_count) {
  if (col_count != 0 && (!info || (info->InsSheet == info->FormulaSheet && info->InsSheet >= 0))) {
    const int64_t shift = int64_t{col_count} * range.ColCount();
    for (int32_t row = std::max(range.Top, 0); row <= std::min(range.Bottom, Get_Count() - 1); ++row) {
      TCellAndRowRecordList* list = Cells(row);
      if (!list) continue;
      for (int32_t i = list->Get_Count(); i-- > 0;) {
        const int32_t col = list->Get_Item(i).Get_Col();
        if (col < range.Left) continue;
        int32_t moved = col;
        BitOps::IncWord(moved, shift, TWbConsts::Get_Max_Columns(), XlsErr::xeTooManyColumns);
        list->SetCol(i, moved);
      }
    }
  }
  if (col_info_ && info && SpansWholeCols(range) && col_count != 0) col_info_->ArrangeInsertCols(range, col_count, *info);
}

// Inserts full rows even for a narrow range. When the source lies at or below the target, the
// inserted row pushes it down, which offset follows: copying rows 5 and 6 to row 2 reads row 5,
// then row 7, where the old row 6 now is.
void TCellList::InsertCopiedRows(const TXlsCellRange& source, int32_t dest_row, int32_t dest_col, int32_t row_count,
                                 int32_t copy_mode, const TSheetInfo* info) {
  const bool whole_rows = SpansWholeRows(source), below = source.Top >= dest_row;
  int32_t position = dest_row, offset = 0;
  for (int32_t k = 0; k < row_count; ++k) {
    for (int32_t row = source.Top; row <= source.Bottom; ++row) {
      if (row + offset >= Get_Count() && position >= Get_Count()) {
        const int32_t remaining = source.Bottom - row + 1;
        position += remaining;
        if (below) offset += remaining;
        break;
      }
      const TCellAndRowRecordList* from = Cells(row + offset);
      std::unique_ptr<TBaseRowColRecordList> copy = CreateRecord(from ? from->Get_Count() : 0);
      if (from && copy_mode != 2) {
        if (whole_rows) copy->UpdateCopy(from, info, true);
        for (int32_t i = 0; i < from->Get_Count(); ++i) {
          const TCell& cell = from->Get_Item(i);
          if (cell.Get_Col() < source.Left || cell.Get_Col() > source.Right || !Admits(cell, copy_mode)) continue;
          Put(*copy, CopiedCell(cell, cell.Get_Col() + dest_col - source.Left, copy_mode, info));
        }
      }
      // An empty row has to be inserted inside the list, since the rows below must move down; past
      // the end it is dropped.
      if (copy->HasData() || position < Get_Count()) {
        if (position >= Get_Count())
          TBaseRowColList::AddRow(std::move(copy), position);
        else
          Insert(position, std::move(copy));
      }
      ++position;
      if (below) ++offset;
    }
  }
}

void TCellList::InsertCopiedCols(const TXlsCellRange& source, int32_t dest_row, int32_t dest_col, int32_t col_count,
                                 int32_t copy_mode, const TSheetInfo* info) {
  // ArrangeInsertRange has already moved a source at or right of dest_col: columns 4 to 5 copied
  // twice to column 1 are now found 4 further right, at 8 and 9.
  const int32_t offset = source.Left >= dest_col ? col_count * source.ColCount() : 0;
  int32_t dest = dest_col;
  for (int32_t k = 0; k < col_count; ++k) {
    for (int32_t col = source.Left; col <= source.Right; ++col, ++dest) {
      if (copy_mode == 2) continue;
      for (int32_t row = std::max(source.Top, 0); row <= std::min(source.Bottom, Get_Count() - 1); ++row) {
        const TCellAndRowRecordList* from = Cells(row);
        int32_t index = 0;
        if (!from || !from->Find(col + offset, index) || !Admits(from->Get_Item(index), copy_mode)) continue;
        const TCell copy = CopiedCell(from->Get_Item(index), dest, copy_mode, info);
        Put(*EnsuredRow(dest_row + row - source.Top), copy);
      }
    }
  }
}

// The column shift comes first, because InsertCopiedCols reads the source at its moved place.
// Copying rows inserts full rows, so for a narrower range FixInsertedRowOffsets then moves the
// cells beside it back up.
void TCellList::InsertAndCopyRange(const TXlsCellRange& source, int32_t insert_mode, int32_t dest_row,
                                   int32_t dest_col, int32_t row_count, int32_t col_count, int32_t copy_mode,
                                   const TSheetInfo* info) {
  ArrangeInsertRange(source.OffsetForIns(dest_row, dest_col, insert_mode), row_count, info, col_count);
  if (row_count > 0) {
    InsertCopiedRows(source, dest_row, dest_col, row_count, copy_mode, info);
    if (!SpansWholeRows(source))
      FixInsertedRowOffsets(dest_row, dest_col, row_count * source.RowCount(), dest_col + source.ColCount() - 1);
  }
  if (col_count > 0) {
    InsertCopiedCols(source, dest_row, dest_col, col_count, copy_mode, info);
    if (col_info_ && SpansWholeCols(source) && copy_mode != 2) {
      TXlsCellRange columns = source;
      if (columns.Left >= dest_col) columns = columns.Offset(columns.Top, columns.Left + col_count * source.ColCount());
      col_info_->CopyCols(columns, dest_col, col_count);
    }
  }
  FixRows(dest_row);
}

// Moves cells count rows up, either those between left and right or, with inside false, those
// outside, for which UpdateRow runs as well. It goes from the top, so row 5 has handed on its
// cells before row 7 fills it when count is 2 and first_row is 3.
void TCellList::MoveRowsUp(int32_t first_row, int32_t left, int32_t count, int32_t right, bool inside) {
  for (int32_t row = first_row + count; row < Get_Count(); ++row) {
    TCellAndRowRecordList* from = Cells(row);
    if (!from) continue;
    TCellAndRowRecordList* to = EnsuredRow(row - count);
    if (!inside) to->UpdateRow(from);
    for (int32_t i = from->Get_Count(); i-- > 0;) {
      TCell cell = from->Get_Item(i);
      const bool in_band = cell.Get_Col() >= left && cell.Get_Col() <= right;
      if (in_band != inside) continue;
      // The record goes on to another row, so the slot is taken out without being destroyed. If
      // the target column is occupied, that cell stays and the moved one is freed.
      from->DeleteAndNotDestroy(i);
      if (int32_t at = 0; to->Find(cell.Get_Col(), at))
        cell.FreeRec();
      else
        to->Insert(at, cell);
    }
  }
}

// After full rows were inserted for a range of some columns, this moves the cells outside those
// columns back up, so only the range's columns end up shifted down. Rows left without data at the
// end of the list are then removed.
void TCellList::FixInsertedRowOffsets(int32_t first_row, int32_t left, int32_t count, int32_t right) {
  if (left <= 0 && right >= TWbConsts::Get_Max_Columns()) return;
  MoveRowsUp(first_row, left, count, right, false);
  while (Get_Count() > 0 && (!Cells(Get_Count() - 1) || !Cells(Get_Count() - 1)->HasData()))
    TBaseRowColList::RemoveAt(Get_Count() - 1);
}

// The counts are multiples of the range: 2 rows with a row_count of 3 delete 6. Full rows lose
// their entries; a narrower range is cleared and the cells below it in the same columns move up.
// ArrangeInsertRange runs after the clearing, as cells from the right shift over the freed
// columns.
void TCellList::DeleteRange(const TXlsCellRange& range, int32_t row_count, int32_t col_count, const TSheetInfo* info) {
  const int32_t rows = row_count * range.RowCount();
  if (row_count > 0) {
    const int32_t end = std::min(range.Top + rows, Get_Count());
    if (!SpansWholeRows(range)) {
      ClearRange(TXlsCellRange::Create(range.Top, range.Left, end - 1, range.Right));
    } else {
      BreakPages(range.Top, row_count);
      for (int32_t row = end - 1; row >= range.Top; --row) TBaseRowColList::RemoveAt(row);
    }
  }
  if (col_count > 0) ClearRange(range);
  ArrangeInsertRange(range, -row_count, info, -col_count);
  if (row_count > 0 && !SpansWholeRows(range)) MoveRowsUp(range.Top, range.Left, rows, range.Right, true);
  if (row_count > 0) FixRows(range.Top);
}

// Starts at the bottom row when moving down and at the top row otherwise, so that with overlapping
// ranges a row is read before it is overwritten.
void TCellList::MoveRange(const TXlsCellRange& range, int32_t new_row, int32_t new_col, const TSheetInfo* info) {
  const bool down = range.Top < new_row;
  const int32_t row_shift = new_row - range.Top, col_shift = new_col - range.Left;
  const TXlsCellRange dest = range.Offset(new_row, new_col);
  const bool cell_wise = !SpansWholeRows(range) || new_col != 0;
  for (int32_t k = 0; k < range.RowCount(); ++k) {
    const int32_t source_row = down ? range.Bottom - k : range.Top + k, target_row = source_row + row_shift;
    if (source_row < 0 || target_row < 0) continue;
    // Full rows that stay in their columns move as whole entries, row record included; a missing
    // source row puts an empty entry on the target.
    if (!cell_wise) {
      std::unique_ptr<TBaseRowColRecordList> moved =
          source_row < Get_Count() && Get_Item(source_row) ? NilRecord(source_row) : CreateRecord(0);
      if (source_row < Get_Count()) Entry(source_row) = CreateRecord(0);
      if (target_row < Get_Count())
        Entry(target_row) = std::move(moved);
      else
        TBaseRowColList::AddRow(std::move(moved), target_row);
      continue;
    }
    TCellAndRowRecordList* from = Cells(source_row);
    if (!from && !Cells(target_row)) continue;
    TCellAndRowRecordList* to = EnsuredRow(target_row);
    from = Cells(source_row);
    const bool target_in_source = range.HasRow(target_row);
    for (int32_t i = to->Get_Count(); i-- > 0;) {
      const int32_t col = to->Get_Item(i).Get_Col();
      // Cells in the way are removed, but not those of the source that still wait to be moved. In
      // a sideways move from columns 1 and 2 to 2 and 3 of the same row, column 3 is cleared and
      // column 2 stays.
      if (dest.HasCol(col) && !(target_in_source && range.HasCol(col))) to->RemoveAt(i);
    }
    if (!from) continue;
    // The cells are collected before the first is put back, since source and target can be the
    // same row and a shifted cell could hit one that has not moved yet.
    std::vector<TCell> taken;
    for (int32_t i = from->Get_Count(); i-- > 0;) {
      if (!range.HasCol(from->Get_Item(i).Get_Col())) continue;
      taken.push_back(from->Get_Item(i));
      from->DeleteAndNotDestroy(i);
    }
    for (const TCell& cell : taken) Put(*to, cell.IncCol(col_shift));
  }
  (void)info;
  FixRows(new_row);
}

}  // namespace vl::xls
