/*
 * Finds, inserts, copies, clears and deletes sheets, and keeps their page breaks and keep-together
 * levels. Sheet numbers are one-based here and zero-based in the workbook. Sheets from another
 * file are copied by inserting a blank sheet, replacing it with a copy of the source's basic data,
 * and then copying its cells and objects into it while it is briefly the active sheet. Since
 * active_sheet_ is a number and current_sheet_ the object it stands for, operations that replace,
 * insert or delete sheets set the active sheet again afterwards.
 */
#include <algorithm>
#include <limits>

#include "Autofit.h"
#include "WbMessages.h"
#include "XlsFile.h"

namespace vl::xls {

// Returns -1 for an unknown name when no exception is wanted, so callers can test for a result
// above 0.
int32_t TXlsFile::GetSheetIndex(const UnicodeString& name, bool raise_when_missing) const {
  CheckLoaded();
  int32_t index = -1;
  if (workbook_->FindSheet(name, index)) return index + 1;
  if (raise_when_missing) TWbMessages::ThrowException(WbErr::feSheetNotFound, {name});
  return -1;
}

UnicodeString TXlsFile::GetSheetName(int32_t sheet) const {
  TExcelFile::CheckRange(sheet, 1, Get_SheetCount(), WbParam::ActiveSheet);
  return workbook_->Globals().GetSheetName(sheet - 1);
}

TXlsSheetVisible TXlsFile::GetSheetVisible(int32_t sheet) const {
  CheckOpen();
  CheckSheet(sheet);
  return workbook_->Globals().GetSheetVisible(sheet - 1);
}

TSheetType TXlsFile::GetSheetType(int32_t sheet) const {
  CheckOpen();
  CheckSheet(sheet);
  return workbook_->SheetType(sheet - 1);
}

// A copy_from of 0 inserts blank sheets. A source that is null, this same file or not a TXlsFile
// means that the sheets come from this workbook.
void TXlsFile::InsertAndCopySheets(int32_t copy_from, int32_t insert_before, int32_t count, TExcelFile* source) {
  CheckOpen();
  auto* other = dynamic_cast<TXlsFile*>(source);
  if (other == this) other = nullptr;
  const int32_t sheets = Get_SheetCount();
  TExcelFile::CheckRange(copy_from, 0, other ? other->Get_SheetCount() : sheets, WbParam::SheetFrom);
  // One past the last sheet is allowed and appends: in a workbook of three sheets, 4 becomes the
  // zero-based position 3.
  TExcelFile::CheckRange(insert_before, 1, sheets + 1, WbParam::SheetDest);
  TExcelFile::CheckRange(count, 1, kMaxSheetCount - sheets, WbParam::SheetCount);
  // Set only after the arguments have been checked, so a refused call does not mark the workbook
  // for recalculation.
  needs_recalc_ = true;
  if (!other || copy_from == 0) {
    // For a copy_from of 0 the first argument becomes -1, the value used in this file to insert a
    // blank sheet.
    workbook_->InsertSheets(copy_from - 1, nullptr, count, insert_before - 1);
    return Set_ActiveSheet(active_sheet_);
  }
  // Each copy is inserted and filled before the next one is made, and the position advances with i
  // so that the copies stay in order. A failure partway leaves the copies already made in place.
  for (int32_t i = 0; i < count; ++i) {
    workbook_->InsertSheets(-1, nullptr, 1, insert_before - 1 + i);
    Set_ActiveSheet(active_sheet_);
    CopySheetFrom(*other, copy_from, insert_before + i);
  }
}

// Unlike the overload for a single sheet, this one refuses a null source and a copy from this same
// file. The checks come before the first insertion, so bad arguments leave the workbook unchanged.
void TXlsFile::InsertAndCopySheets(const std::vector<int32_t>& sheets, int32_t insert_before, TExcelFile* source) {
  CheckOpen();
  auto* other = dynamic_cast<TXlsFile*>(source);
  if (!other || other == this) TWbMessages::ThrowException(WbErr::feWorkbookNull);
  if (sheets.empty()) return;
  for (int32_t sheet : sheets) TExcelFile::CheckRange(sheet, 1, other->Get_SheetCount(), WbParam::SheetFrom);
  TExcelFile::CheckRange(insert_before, 1, Get_SheetCount() + 1, WbParam::SheetDest);
  // The sum is made in 64 bits so that a very long list cannot overflow before it is compared with
  // the limit.
  const int64_t after = int64_t(Get_SheetCount()) + static_cast<int64_t>(sheets.size());
  if (after > kMaxSheetCount)
    TWbMessages::ThrowException(WbErr::feParamOutOfRange, {TWbParamRTTI(WbParam::SheetCount), after, 1, kMaxSheetCount});
  // A name taken here, or twice, fails before any sheet comes in.
  std::vector<UnicodeString> names;
  for (int32_t sheet : sheets) {
    UnicodeString name = other->GetSheetName(sheet);
    // Listing the same source sheet twice is refused here as well, since its name would then occur
    // twice among the new sheets.
    if (GetSheetIndex(name, false) > 0 || std::find(names.begin(), names.end(), name) != names.end())
      XlsMessages::ThrowException(XlsErr::xeDuplicateSheetName, {name});
    names.push_back(std::move(name));
  }
  needs_recalc_ = true;
  const int32_t count = static_cast<int32_t>(sheets.size());
  // Temporary names that no final one can collide with while the copies are made.
  for (int32_t k = 0; k < count; ++k) {
    workbook_->InsertSheets(-1, nullptr, 1, insert_before - 1 + k);
    workbook_->Globals().SetSheetName(insert_before - 1 + k, u"#&#&__#$$$$$_" + IntToStr(k));
  }
  // The insertions may have moved the sheets, so the active number is applied again to bring the
  // current sheet into line with it.
  Set_ActiveSheet(active_sheet_);
  // Final names are given to the whole group before any content is copied, so that sheets later in
  // the list already exist under their names while the earlier ones are being filled.
  for (int32_t k = 0; k < count; ++k) workbook_->Globals().SetSheetName(insert_before - 1 + k, names[static_cast<size_t>(k)]);
  for (int32_t k = 0; k < count; ++k) CopySheetFrom(*other, sheets[static_cast<size_t>(k)], insert_before + k);
}

// Fills a sheet that must already exist at the one-based position, because Set_Item replaces that
// entry and does not insert one. Makes the new sheet active for the time of the copy and puts the
// caller's active sheet back on success and on failure.
void TXlsFile::CopySheetFrom(TXlsFile& source, int32_t source_sheet, int32_t position) {
  const int32_t remembered = active_sheet_;
  try {
    TSheetInfo info;
    info.SourceSheet = source.workbook_->Sheets().Get_Item(source_sheet - 1);
    info.SourceGlobals = &source.workbook_->Globals();
    info.DestGlobals = &workbook_->Globals();
    // Both positions are zero-based and name the new sheet in this workbook, not the one in the
    // source.
    info.InsSheet = info.FormulaSheet = position - 1;
    workbook_->Sheets().Set_Item(position - 1, info.SourceSheet->CopyMiscData(info, &workbook_->Globals()));
    // Has to come after Set_Item, so that current_sheet_ is the new object and not the one just
    // replaced. The header images and the range copy below write to the active sheet.
    SetActiveSheetNumber(position);
    CopyHeaderImages(source, source_sheet);
    // Every cell and object, the absolutely placed ones too.
    InsertAndCopyRange(TXlsCellRange::Create(1, 1, TWbConsts::Get_Max_Rows() + 1, TWbConsts::Get_Max_Columns() + 1), 1,
                       1, 1, 0, 4, &source, source_sheet);
    // Names local to the source sheet are not part of the cell range and are brought over
    // separately, with zero-based sheet numbers.
    workbook_->CopyLocalNames(source.workbook_->Globals().DefinedNames, source_sheet - 1, position - 1);
  } catch (...) {
    // Only the active sheet is put back. The partly filled sheet stays in the workbook, and the
    // caller receives the exception.
    SetActiveSheetNumber(remembered);
    throw;
  }
  SetActiveSheetNumber(remembered);
}

int32_t TXlsFile::GetSheetIndexFromID(const TSheet::TGuid& guid) const {
  CheckOpen();
  return workbook_->Sheets().FindSheetID(guid) + 1;
}

int32_t TXlsFile::PartialSheetCount() const { return workbook_->Sheets().Get_Count(); }

// The extern sheet index is zero-based, and so are the sheet numbers returned, which come straight
// from the entry. They can be outside the book's sheets; the names are then empty.
TXlsFile::TExternSheetSheets TXlsFile::GetSheetsFromExternSheet(int32_t extern_sheet, bool with_names) const {
  CheckLoaded();
  const TReferences& references = workbook_->Globals().BookReferences;
  TExcelFile::CheckRange(extern_sheet, 0, references.ExternSheetCount() - 1, WbParam::Index);
  const TExternSheetEntry& entry = references.ExternSheet(extern_sheet);
  const TSupBookRecord& book = references.SupBook(entry.SupBook);
  TExternSheetSheets result;
  result.FirstSheet = entry.FirstSheet;
  result.LastSheet = entry.LastSheet;
  result.IsExternal = !book.IsInternal;
  // An internal reference has no external book and reports -1, so 0 remains a valid book index.
  result.ExternalBook = book.IsInternal ? -1 : entry.SupBook;
  if (!with_names) return result;
  // Looks the name up in this workbook or in the list kept with the external book. Both bounds are
  // tested because the entry may hold a negative or outdated number: in a book with three names,
  // -1 and 3 both give an empty string.
  const auto name = [&](int32_t sheet) -> UnicodeString {
    if (book.IsInternal) return sheet >= 0 && sheet < Get_SheetCount() ? workbook_->Globals().GetSheetName(sheet) : UnicodeString();
    return sheet >= 0 && sheet < static_cast<int32_t>(book.SheetNames.size()) ? book.SheetNames[static_cast<size_t>(sheet)]
                                                                              : UnicodeString();
  };
  result.FirstSheetName = name(entry.FirstSheet);
  result.LastSheetName = name(entry.LastSheet);
  if (result.IsExternal) result.FileName = book.BookName;
  return result;
}

bool TXlsFile::HasHPageBreak(int32_t row) const {
  CheckRowOpen(row);
  // Page breaks are kept under the one-based number, so no one is subtracted here, unlike for rows
  // and cells. The insert and delete methods follow the same rule.
  return current_sheet_->SheetGlobals->HPageBreaks.HasBreak(row);
}

bool TXlsFile::HasVPageBreak(int32_t col) const {
  CheckColOpen(col);
  return current_sheet_->SheetGlobals->VPageBreaks.HasBreak(col);
}

void TXlsFile::InsertHPageBreak(int32_t row, bool flag) {
  CheckRowOpen(row);
  THPageBreakList& breaks = current_sheet_->SheetGlobals->HPageBreaks;
  // A break already at this row is left as it is, including its flag; to change the flag, delete
  // the break first.
  if (!breaks.HasBreak(row)) breaks.AddBreak(row, 0, TWbConsts::Get_Max_Columns(), flag);
}

void TXlsFile::InsertVPageBreak(int32_t col, bool flag) {
  CheckColOpen(col);
  TVPageBreakList& breaks = current_sheet_->SheetGlobals->VPageBreaks;
  if (!breaks.HasBreak(col)) breaks.AddBreak(col, 0, TWbConsts::Get_Max_Rows(), flag);
}

void TXlsFile::DeleteHPageBreak(int32_t row) {
  CheckRowOpen(row);
  current_sheet_->SheetGlobals->HPageBreaks.DeleteBreak(row);
}

void TXlsFile::DeleteVPageBreak(int32_t col) {
  CheckColOpen(col);
  current_sheet_->SheetGlobals->VPageBreaks.DeleteBreak(col);
}

void TXlsFile::ClearPageBreaks() {
  TSheetGlobals& globals = *CurrentSheet().SheetGlobals;
  globals.HPageBreaks.Clear();
  globals.VPageBreaks.Clear();
}

void TXlsFile::KeepRowsTogether(int32_t first_row, int32_t last_row, int32_t level, bool replace) {
  CheckRowOpen(first_row);
  TWbConsts::CheckRow(last_row);
  // With the upper limit at the largest int32_t, this check refuses only negative levels.
  TExcelFile::CheckRange(level, 0, std::numeric_limits<int32_t>::max(), WbParam::Level);
  current_sheet_->Cells->KeepRowsTogeher(first_row - 1, last_row, level, replace);
}

void TXlsFile::KeepColsTogether(int32_t first_col, int32_t last_col, int32_t level, bool replace) {
  CheckColOpen(first_col);
  TWbConsts::CheckCol(last_col);
  TExcelFile::CheckRange(level, 0, std::numeric_limits<int32_t>::max(), WbParam::Level);
  current_sheet_->ColInfo->KeepColsTogether(first_col - 1, last_col - 1, level, replace);
}

int32_t TXlsFile::GetKeepRowsTogether(int32_t row) const {
  CheckRowOpen(row);
  return current_sheet_->Cells->GetKeepRowsTogeher(row - 1);
}

int32_t TXlsFile::GetKeepColsTogether(int32_t col) const {
  CheckColOpen(col);
  return current_sheet_->ColInfo->GetKeepColsTogether(col - 1);
}

bool TXlsFile::HasKeepRowsTogether() const { return CurrentSheet().Cells->HasKeepRowsTogether(); }

bool TXlsFile::HasKeepColsTogether() const { return CurrentSheet().ColInfo->HasKeepColsTogether(); }

void TXlsFile::AutoPageBreaks(int32_t percent_of_used_sheet, int32_t page_scale) {
  CheckOpen();
  TExcelFile::CheckRange(percent_of_used_sheet, 0, 100, WbParam::PercentOfUsedSheet);
  TExcelFile::CheckRange(page_scale, 50, 100, WbParam::PageScale);
  RenderFactory().AutoPageBreaks();
}

void TXlsFile::ClearSheet() {
  CheckOpen();
  needs_recalc_ = true;
  // The tables must go while the old sheet still exists, because the workbook's table cache refers
  // to sheets by object. After the replacement those entries would point to a sheet no longer in
  // use.
  workbook_->DropTables(*current_sheet_);
  workbook_->Sheets().Set_Item(active_sheet_ - 1, current_sheet_->ClearValues());
  // The number is unchanged but the object behind it is new, so it is set again to refresh
  // current_sheet_.
  SetActiveSheetNumber(active_sheet_);
}

void TXlsFile::DeleteSheet(int32_t count) {
  CheckOpen();
  // At least one sheet has to remain, so a workbook of three sheets accepts a count of at most 2.
  if (count >= Get_SheetCount()) XlsMessages::ThrowException(XlsErr::xeNoVisibleSheets);
  needs_recalc_ = true;
  workbook_->DeleteSheets(active_sheet_ - 1, count);
  // The sheet that moves into the gap becomes active: deleting two sheets from the second of four
  // makes the former fourth the new second. If the end was deleted, as with the third of three,
  // the last remaining sheet is chosen.
  if (active_sheet_ > Get_SheetCount())
    Set_ActiveSheet(Get_SheetCount());
  else
    SetActiveSheetNumber(active_sheet_);
}

bool TXlsFile::GetSheetSelected(int32_t sheet) const { return SheetAt(sheet).Get_Selected(); }

void TXlsFile::SetSheetSelected(int32_t sheet, bool selected) { SheetAt(sheet).Set_Selected(selected); }

}  // namespace vl::xls
