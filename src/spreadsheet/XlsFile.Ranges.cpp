#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "CellList.h"
#include "ColumnInfo.h"
#include "DataValidationList.h"
#include "HLinkList.h"
#include "NoteList.h"
#include "RecordLists.h"
#include "UXlsEscher.h"
#include "WbMessages.h"
#include "XlsFile.h"

namespace vl::xls {

namespace {

bool IsByRows(int32_t insert_mode) { return insert_mode != 1 && insert_mode != 3 && insert_mode != 5; }

TXlsCellRange Normalised(const TXlsCellRange& range) {
  return TXlsCellRange::Create(std::min(range.Top, range.Bottom), std::min(range.Left, range.Right),
                               std::max(range.Top, range.Bottom), std::max(range.Left, range.Right));
}

TXlsCellRange OneBasedRange(const TXlsCellRange& range) {
  return TXlsCellRange::Create(range.Top + 1, range.Left + 1, range.Bottom + 1, range.Right + 1);
}

// Whole rows for mode 2, whole columns for mode 3.
TXlsCellRange Widened(const TXlsCellRange& range, int32_t insert_mode) {
  if (insert_mode == 2) return TXlsCellRange::Create(range.Top, 0, range.Bottom, TWbConsts::Get_Max_Columns());
  if (insert_mode == 3) return TXlsCellRange::Create(0, range.Left, TWbConsts::Get_Max_Rows(), range.Right);
  return range;
}

// Where a range lies once space of its size is inserted at (row, col): one or two parts, and the place of
// the second one in the destination.
struct TMovedParts {
  TXlsCellRange First;
  std::optional<TXlsCellRange> Second;
  int32_t RowOffset = 0, ColOffset = 0;
};

// Cells shifted right.
TMovedParts SaveHorizontalRanges(const TXlsCellRange& r, int32_t row, int32_t col) {
  if (!(r.Left >= col && r.Bottom >= row && row + r.RowCount() - 1 >= r.Top)) return {r};
  const int32_t right = r.Right + 1, shifted_right = r.Right + r.ColCount();
  if (row == r.Top) return {TXlsCellRange::Create(r.Top, right, r.Bottom, shifted_right)};
  TMovedParts parts;
  if (row < r.Top) {
    parts.First = TXlsCellRange::Create(r.Top, right, row + r.RowCount() - 1, shifted_right);
    parts.Second = TXlsCellRange::Create(row + r.RowCount(), r.Left, r.Bottom, r.Right);
  } else {
    parts.First = TXlsCellRange::Create(r.Top, r.Left, row - 1, r.Right);
    parts.Second = TXlsCellRange::Create(row, right, r.Bottom, shifted_right);
  }
  parts.RowOffset = parts.First.RowCount();
  return parts;
}

// Cells shifted down.
TMovedParts SaveVerticalRanges(const TXlsCellRange& r, int32_t row, int32_t col) {
  if (!(r.Top >= row && r.Right >= col && col + r.ColCount() - 1 >= r.Left)) return {r};
  const int32_t bottom = r.Bottom + 1, shifted_bottom = r.Bottom + r.RowCount();
  if (col == r.Left) return {TXlsCellRange::Create(bottom, r.Left, shifted_bottom, r.Right)};
  TMovedParts parts;
  if (col < r.Left) {
    parts.First = TXlsCellRange::Create(bottom, r.Left, shifted_bottom, col + r.ColCount() - 1);
    parts.Second = TXlsCellRange::Create(r.Top, col + r.ColCount(), r.Bottom, r.Right);
  } else {
    parts.First = TXlsCellRange::Create(r.Top, r.Left, r.Bottom, col - 1);
    parts.Second = TXlsCellRange::Create(bottom, col, shifted_bottom, r.Right);
  }
  parts.ColOffset = parts.First.ColCount();
  return parts;
}

struct TPlacedNote {
  int32_t Row, Col;
  std::unique_ptr<TNoteRecord> Note;
};

// Takes the notes of the cells the test picks out of the list.
std::vector<TPlacedNote> TakeNotes(TNoteList& notes, const std::function<bool(int32_t, int32_t)>& picked) {
  std::vector<TPlacedNote> taken;
  for (int32_t row = 0; row < notes.RowCount(); ++row)
    for (int32_t i = notes.CountInRow(row); i-- > 0;)
      if (const int32_t col = notes.NoteCol(row, i); picked(row, col)) taken.push_back({row, col, notes.TakeNote(row, i)});
  return taken;
}

}  // namespace

TSheetInfo TXlsFile::SameSheetInfo() const {
  TSheetInfo info;
  info.SourceSheet = info.DestSheet = current_sheet_;
  info.SourceGlobals = info.DestGlobals = &workbook_->Globals();
  info.InsSheet = info.FormulaSheet = active_sheet_ - 1;
  return info;
}

void TXlsFile::CheckRangeArguments(const TXlsCellRange& range, int32_t dest_row, int32_t dest_col) const {
  CheckOpen();
  TWbConsts::CheckRow(range.Top);
  TWbConsts::CheckCol(range.Right);
  TWbConsts::CheckRow(range.Bottom);
  TWbConsts::CheckCol(range.Left);
  TWbConsts::CheckRow(dest_row);
  TWbConsts::CheckCol(dest_col);
}

void TXlsFile::InsertOnSheet(const TXlsCellRange& range, int32_t dest_row, int32_t dest_col, int32_t row_blocks,
                             int32_t col_blocks, int32_t copy_mode, int32_t insert_mode) {
  TSheet& sheet = *current_sheet_;
  TSheetInfo info = SameSheetInfo();
  sheet.InsertAndCopyRange(range, dest_row, dest_col, insert_mode, copy_mode, col_blocks, row_blocks, info);
  if (row_blocks > 0) ShiftWithCells(sheet, true, dest_row, row_blocks * range.RowCount(), range.Left, range.Right);
  if (col_blocks > 0) ShiftWithCells(sheet, false, dest_col, col_blocks * range.ColCount(), range.Top, range.Bottom);
  TDrawing& drawing = sheet.ObjectDrawing();
  const TXlsCellRange area = range.OffsetForIns(dest_row, dest_col, insert_mode);
  if (copy_mode == 2 || copy_mode == 3)
    drawing.ArrangeInsertRange(area, row_blocks, col_blocks, info);
  else
    drawing.InsertAndCopyRange(copy_mode == 4, range, dest_row, dest_col, row_blocks, col_blocks, info, insert_mode,
                               nullptr);
  // The comments of the cells that moved go with them.
  const int32_t rows = row_blocks * range.RowCount(), cols = col_blocks * range.ColCount();
  for (TPlacedNote& placed : TakeNotes(*sheet.NoteList, [&](int32_t row, int32_t col) {
         return rows > 0 ? row >= area.Top && col >= area.Left && col <= area.Right
                         : col >= area.Left && row >= area.Top && row <= area.Bottom;
       })) {
    const int32_t row = placed.Row + rows, col = placed.Col + cols;
    if (row <= TWbConsts::Get_Max_Rows() && col <= TWbConsts::Get_Max_Columns())
      sheet.NoteList->AddNote(row, col, std::move(placed.Note));
    else if (const int32_t object = CommentObject(sheet, *placed.Note); object >= 0)
      drawing.DeleteObject(object);
  }
  if (copy_mode == 2 || (rows == 0 && cols == 0)) return;
  TXlsCellRange source = range;
  if (rows > 0 && source.Top >= dest_row) source = source.Offset(source.Top + rows, source.Left);
  if (cols > 0 && source.Left >= dest_col) source = source.Offset(source.Top, source.Left + cols);
  for (int32_t k = 0; k < std::max(row_blocks, col_blocks); ++k) {
    const int32_t row = dest_row + (rows > 0 ? k * range.RowCount() : 0);
    const int32_t col = dest_col + (cols > 0 ? k * range.ColCount() : 0);
    CopyComments(sheet, source, row, col);
    CopyTables(sheet, sheet, source, row - source.Top, col - source.Left);
    CopyHyperlinks(sheet, source, row - source.Top, col - source.Left);
  }
}

void TXlsFile::ShiftWithCells(TSheet& sheet, bool rows, int32_t at, int32_t count, int32_t first, int32_t last) {
  ForgetTables(sheet.Tables.Shift(rows, at, count, first, last));
  if (THLinkList* links = THLinkList::Find(sheet)) links->Shift(rows, at, count, first, last);
}

void TXlsFile::CopyTables(const TSheet& from, TSheet& to, const TXlsCellRange& range, int32_t row_offset,
                          int32_t col_offset) {
  TXlsxTableCache& cache = workbook_->Globals().TableCache;
  for (TXlsxTable& table : from.Tables.TablesInside(range)) {
    TXlsxTable copy = OffsetTable(std::move(table), row_offset, col_offset);
    if (copy.Range.Bottom > TWbConsts::Get_Max_Rows() || copy.Range.Right > TWbConsts::Get_Max_Columns() ||
        to.Tables.Overlaps(copy.Range))
      continue;
    copy.Id = cache.NextId();
    copy.Name = copy.DisplayName = cache.FreeName(copy.Name);
    to.Tables.Add(std::move(copy));
    cache.Add(to.Tables.Items().back().Name, to);
  }
}

void TXlsFile::ForgetTables(const std::vector<UnicodeString>& names) {
  for (const UnicodeString& name : names) workbook_->Globals().TableCache.Remove(name);
}

void TXlsFile::CopyComments(const TSheet& from, const TXlsCellRange& range, int32_t dest_row, int32_t dest_col) {
  struct TCopied {
    int32_t Row, Col;
    TRichString Text;
    TCommentProperties Box;
  };
  std::vector<TCopied> copies;
  const TNoteList& notes = *from.NoteList;
  const int32_t last = std::min(notes.RowCount() - 1, range.Bottom);
  const int32_t row_offset = dest_row - range.Top, col_offset = dest_col - range.Left;
  for (int32_t row = range.Top; row <= last; ++row)
    for (int32_t i = 0; i < notes.CountInRow(row); ++i) {
      const int32_t col = notes.NoteCol(row, i);
      const TNoteRecord& note = notes.Note(row, i);
      const int32_t object = CommentObject(from, note);
      if (!range.HasCol(col) || object < 0) continue;
      if (row + row_offset > TWbConsts::Get_Max_Rows() || col + col_offset > TWbConsts::Get_Max_Columns()) continue;
      TClientAnchor anchor = from.ObjectDrawing().GetObjectAnchor(object, u"");
      // The box keeps its place beside the cell, pushed back inside the sheet where it would leave it.
      const int32_t rows = std::clamp(row_offset, -anchor.Row1, TWbConsts::Get_Max_Rows() - anchor.Row2);
      const int32_t cols = std::clamp(col_offset, -anchor.Col1, TWbConsts::Get_Max_Columns() - anchor.Col2);
      anchor.Row1 += rows, anchor.Row2 += rows, anchor.Col1 += cols, anchor.Col2 += cols;
      copies.push_back({row + row_offset, col + col_offset, note.Text(), TCommentProperties(anchor.Inc(), !note.Shown())});
    }
  for (const TCopied& copy : copies)
    SetComment(copy.Row + 1, copy.Col + 1, copy.Text, {}, &copy.Box, false, false);
}

void TXlsFile::CopyHeaderImages(const TXlsFile& source, int32_t source_sheet) {
  const TSheet& from = *source.workbook_->Sheets().Get_Item(source_sheet - 1);
  TSheetInfo info;
  info.SourceSheet = &from;
  info.DestSheet = current_sheet_;
  info.SourceGlobals = &source.workbook_->Globals();
  info.DestGlobals = &workbook_->Globals();
  current_sheet_->HeaderFooterDrawing = from.HeaderFooterDrawing->Clone(&info);
}

int32_t TXlsFile::ReadFormat(std::vector<int32_t>& map, int32_t xf, const TXlsFile& source) {
  if (xf < 0 || xf >= static_cast<int32_t>(map.size())) return xf;
  int32_t& mapped = map[static_cast<size_t>(xf)];
  if (mapped != -2) return mapped;
  if (source.workbook_ == workbook_) return mapped = xf;
  TWbFormat format = source.GetFormat(xf);
  if (!format.ParentStyle.empty() && workbook_->Globals().Styles().GetStyle(format.ParentStyle) < 0)
    SetStyle(format.ParentStyle, source.GetStyle(format.ParentStyle));
  format.FixColors(&source.workbook_->Globals().WorkbookColors(), &workbook_->Globals().WorkbookColors());
  return mapped = AddFormat(format);
}

void TXlsFile::CopyObjects(const TXlsCellRange& range, int32_t dest_row, int32_t dest_col, int32_t copy_mode,
                           int32_t insert_mode, TXlsFile& source, int32_t source_sheet) {
  const TSheet& from = *source.workbook_->Sheets().Get_Item(source_sheet - 1);
  TSheet& to = *current_sheet_;
  const TXlsCellRange p = range.Dec();
  const bool all_rows = p.Top == 0 && p.Bottom >= TWbConsts::Get_Max_Rows();
  const bool all_cols = p.Left == 0 && p.Right >= TWbConsts::Get_Max_Columns();
  const bool whole_sheet = dest_row == 1 && dest_col == 1 && all_rows && all_cols;
  if (whole_sheet) {
    to.ColInfo->Set_DefColWidth(from.ColInfo->Get_DefColWidth());
    to.Set_DefRowHeight(from.Get_DefRowHeight());
  }
  std::vector<int32_t> formats(static_cast<size_t>(source.workbook_->Globals().CellXF().Get_Count() + 5), -2);
  const int32_t row_offset = dest_row - 1 - p.Top, col_offset = dest_col - 1 - p.Left;
  if (insert_mode == 3 || all_rows) CopyColumnSettings(from, p, col_offset, formats, source);
  // What would land beyond the sheet is left out.
  const int32_t last_row = std::min({from.Cells->Get_Count() - 1, p.Bottom, TWbConsts::Get_Max_Rows() - row_offset});
  const int32_t last_col = std::min(p.Right, TWbConsts::Get_Max_Columns() - col_offset);
  for (int32_t row = p.Top; row <= last_row; ++row) {
    const TCellAndRowRecordList* cells = from.Cells->Cells(row);
    if (!cells) continue;
    const int32_t target = row + row_offset;
    if (insert_mode == 2 || all_cols) {
      to.SetRowHeight(target, from.GetRowHeight(row, false));
      to.SetRowOptions(target, from.GetRowOptions(row));
      if (const int32_t xf = from.GetRowFormat(row); xf >= 0)
        to.SetRowFormat(target, ReadFormat(formats, xf, source), false);
      if (const int32_t level = from.Cells->GetKeepRowsTogeher(row); level > 0 && target < TWbConsts::Get_Max_Rows())
        to.Cells->KeepRowsTogeher(target, target + 1, level, true);
    }
    for (int32_t i = 0; i < cells->Get_Count(); ++i) {
      const int32_t col = cells->Get_Item(i).Get_Col();
      if (col < p.Left) continue;
      if (col > last_col) break;
      int32_t xf = -1;
      TCellValue value;
      from.Cells->GetValue(row, col, xf, value);
      to.Cells->SetValue(target, col + col_offset, value, ReadFormat(formats, xf, source));
    }
  }
  if (!whole_sheet)
    for (int32_t i = 0; i < from.CellMergedListCount(); ++i) {
      const TXlsCellRange merged = from.CellMergedList(i).Dec();
      const TXlsCellRange clipped =
          TXlsCellRange::Create(std::max(merged.Top, p.Top), std::max(merged.Left, p.Left),
                                std::min(merged.Bottom, p.Bottom), std::min(merged.Right, p.Right));
      if (clipped.Top > clipped.Bottom || clipped.Left > clipped.Right) continue;
      if (clipped.Bottom + row_offset > TWbConsts::Get_Max_Rows() || clipped.Right > last_col)
        continue;
      if (clipped.RowCount() > 1 || clipped.ColCount() > 1)
        to.MergeCells(clipped.Top + row_offset, clipped.Left + col_offset, clipped.Bottom + row_offset,
                      clipped.Right + col_offset);
    }
  CopyComments(from, p, dest_row - 1, dest_col - 1);
  TSheetInfo info;
  info.SourceSheet = &from;
  info.DestSheet = &to;
  info.SourceGlobals = &source.workbook_->Globals();
  info.DestGlobals = &workbook_->Globals();
  info.InsSheet = info.FormulaSheet = active_sheet_ - 1;
  if (copy_mode != 3)
    to.ObjectDrawing().CopyObjectsFrom(copy_mode == 4, row_offset, col_offset, info, p, from.ObjectDrawing());
  CopyHyperlinks(from, p, row_offset, col_offset);
  if (&from == &to) {
    if (const TDataValidationList* validations = TDataValidationList::Find(from))
      TDataValidationList::Of(to).CopyRange(*validations, p, row_offset, col_offset);
    CopyTables(from, to, p, row_offset, col_offset);
    return;
  }
  if (to.AutoFilterRange.IsNull() && !from.AutoFilterRange.IsNull()) {
    const TXlsCellRange filter = from.AutoFilterRange.Offset(from.AutoFilterRange.Top + row_offset,
                                                             from.AutoFilterRange.Left + col_offset);
    if (filter.Top >= 0 && filter.Left >= 0 && filter.Top <= TWbConsts::Get_Max_Rows() &&
        filter.Right <= TWbConsts::Get_Max_Columns())
      SetAutoFilter(filter.Top + 1, filter.Left + 1, filter.Right + 1);
  }
  if (!whole_sheet) return;
  workbook_->DropTables(to);
  CopyTables(from, to, p, 0, 0);
  to.MergedCellsList->Clear();
  to.MergedCellsList->CopyFrom(from.MergedCellsList.get(), &info);
  to.ConditionalFormats = std::make_unique<TMiscRecordList>();
  if (from.ConditionalFormats) to.ConditionalFormats->CopyFrom(from.ConditionalFormats.get(), &info);
  to.DataValidations = std::make_unique<TMiscRecordList>();
  if (from.DataValidations) to.DataValidations->CopyFrom(from.DataValidations.get(), &info);
}

void TXlsFile::CopyHyperlinks(const TSheet& from, const TXlsCellRange& range, int32_t row_offset, int32_t col_offset) {
  const THLinkList* links = THLinkList::Find(from);
  // Collected first: the source may be the list the copies go to.
  std::vector<THLinkList::TEntry> copies;
  for (int32_t i = 0; links && i < links->Count(); ++i) {
    const THLinkList::TEntry& entry = links->Entry(i);
    if (!range.HasRow(entry.Range.Top) || !range.HasRow(entry.Range.Bottom) || !range.HasCol(entry.Range.Left) ||
        !range.HasCol(entry.Range.Right))
      continue;
    const TXlsCellRange moved = entry.Range.Offset(entry.Range.Top + row_offset, entry.Range.Left + col_offset);
    if (moved.Bottom <= TWbConsts::Get_Max_Rows() && moved.Right <= TWbConsts::Get_Max_Columns())
      copies.push_back({moved, entry.Link});
  }
  for (const THLinkList::TEntry& copy : copies) THLinkList::Of(*current_sheet_).Add(copy.Range, copy.Link);
}

void TXlsFile::InsertAndCopyRange(const TXlsCellRange& range, int32_t dest_row, int32_t dest_col, int32_t count,
                                  int32_t insert_mode, int32_t copy_mode, TXlsFile* source, int32_t source_sheet) {
  CheckRangeArguments(range, dest_row, dest_col);
  needs_recalc_ = true;
  TXlsCellRange p = Normalised(range.Dec());
  // Counts are checked before anything is reserved for them.
  const bool by_rows = IsByRows(insert_mode);
  const int32_t block = by_rows ? p.RowCount() : p.ColCount();
  const int32_t room = (by_rows ? TWbConsts::Get_Max_Rows() : TWbConsts::Get_Max_Columns()) + 1;
  if (count < 0 || count > room / block)
    TWbMessages::ThrowException(WbErr::feParamOutOfRange, {u"Count", count, 0, room / block});
  if (source) {
    CheckRange(source_sheet, 1, source->Get_SheetCount(), WbParam::SourceSheet);
    if (source == this && source_sheet == active_sheet_) source = nullptr;
  }
  const int32_t working_copy_mode = source ? 2 : copy_mode;
  const int32_t row0 = dest_row - 1, col0 = dest_col - 1;
  switch (insert_mode) {
    case 2: case 4:
      InsertOnSheet(Widened(p, insert_mode), row0, col0, count, 0, working_copy_mode, insert_mode);
      break;
    case 3: case 5:
      InsertOnSheet(Widened(p, insert_mode), row0, col0, 0, count, working_copy_mode, insert_mode);
      break;
    default: {
      const TXlsCellRange area = TXlsCellRange::Create(
          row0, col0, std::min(row0 + p.RowCount() * (insert_mode == 0 ? count : 1) - 1, TWbConsts::Get_Max_Rows()),
          std::min(col0 + p.ColCount() * (insert_mode == 1 ? count : 1) - 1, TWbConsts::Get_Max_Columns()));
      if (count > 0 && copy_mode == 5)
        current_sheet_->ClearFormats(area);
      else if (count > 0)
        DeleteOnSheet(*current_sheet_, area, 0, true);
      if (!source) source = this, source_sheet = active_sheet_;
    }
  }
  if (!source || copy_mode == 2) return;
  for (int32_t k = 0; k < count; ++k)
    CopyObjects(OneBasedRange(p), by_rows ? dest_row + k * p.RowCount() : dest_row,
                by_rows ? dest_col : dest_col + k * p.ColCount(), copy_mode, insert_mode, *source, source_sheet);
}

void TXlsFile::DeleteOnSheet(TSheet& sheet, const TXlsCellRange& range, int32_t insert_mode, bool clear_formats) {
  TSheetInfo info = SameSheetInfo();
  info.SourceSheet = info.DestSheet = &sheet;
  TDrawing& drawing = sheet.ObjectDrawing();
  const bool shifts = insert_mode >= 2;
  const int32_t row_blocks = shifts && IsByRows(insert_mode) ? 1 : 0, col_blocks = shifts && !row_blocks ? 1 : 0;
  for (TPlacedNote& placed :
       TakeNotes(*sheet.NoteList, [&](int32_t row, int32_t col) { return range.HasRow(row) && range.HasCol(col); }))
    if (const int32_t object = CommentObject(sheet, *placed.Note); object >= 0) drawing.DeleteObject(object);
  if (!shifts) {
    if (clear_formats) {
      sheet.ClearRange(range);
      drawing.ClearRange(range);
    } else {
      sheet.ClearDataButNoFormats(range);
    }
    return;
  }
  sheet.DeleteRange(range, row_blocks, info, col_blocks);
  if (row_blocks > 0) ShiftWithCells(sheet, true, range.Top, -range.RowCount(), range.Left, range.Right);
  if (col_blocks > 0) ShiftWithCells(sheet, false, range.Left, -range.ColCount(), range.Top, range.Bottom);
  drawing.DeleteRange(range, row_blocks, col_blocks, info);
  for (TPlacedNote& placed : TakeNotes(*sheet.NoteList, [&](int32_t row, int32_t col) {
         return row_blocks ? row > range.Bottom && range.HasCol(col) : col > range.Right && range.HasRow(row);
       }))
    sheet.NoteList->AddNote(placed.Row - row_blocks * range.RowCount(), placed.Col - col_blocks * range.ColCount(),
                            std::move(placed.Note));
}

void TXlsFile::DeleteRange(const TXlsCellRange& range, int32_t insert_mode) {
  DeleteRange(active_sheet_, active_sheet_, range, insert_mode, true);
}

void TXlsFile::DeleteRange(int32_t first_sheet, int32_t last_sheet, const TXlsCellRange& range, int32_t insert_mode,
                           bool clear_formats) {
  CheckRangeArguments(range, 1, 1);
  needs_recalc_ = true;
  const TXlsCellRange p = Normalised(range.Dec());
  if (insert_mode < 0 || insert_mode > 5) return;
  for (int32_t sheet = first_sheet; sheet <= last_sheet; ++sheet)
    DeleteOnSheet(SheetAt(sheet), Widened(p, insert_mode), insert_mode, clear_formats);
}

void TXlsFile::MoveOnSheet(const TXlsCellRange& range, int32_t dest_row, int32_t dest_col) {
  TSheet& sheet = *current_sheet_;
  TSheetInfo info = SameSheetInfo();
  sheet.MoveRange(range, dest_row, info, dest_col);
  ForgetTables(sheet.Tables.MoveRange(range, dest_row, dest_col));
  if (THLinkList* links = THLinkList::Find(sheet)) links->MoveRange(range, dest_row, dest_col);
  sheet.ObjectDrawing().MoveRange(range, dest_row, dest_col, info);
  const TXlsCellRange dest = range.Offset(dest_row, dest_col);
  for (TPlacedNote& placed : TakeNotes(*sheet.NoteList, [&](int32_t row, int32_t col) {
         return dest.HasRow(row) && dest.HasCol(col) && !(range.HasRow(row) && range.HasCol(col));
       }))
    if (const int32_t object = CommentObject(sheet, *placed.Note); object >= 0)
      sheet.ObjectDrawing().DeleteObject(object);
  for (TPlacedNote& placed :
       TakeNotes(*sheet.NoteList, [&](int32_t row, int32_t col) { return range.HasRow(row) && range.HasCol(col); }))
    sheet.NoteList->AddNote(placed.Row + dest_row - range.Top, placed.Col + dest_col - range.Left,
                            std::move(placed.Note));
}

void TXlsFile::MoveRange(const TXlsCellRange& range, int32_t dest_row, int32_t dest_col, int32_t insert_mode,
                         bool arrange_other_sheets) {
  CheckRangeArguments(range, dest_row, dest_col);
  if (dest_row == range.Top && dest_col == range.Left) return;
  TXlsCellRange p = Normalised(range.Dec());
  const int32_t row0 = dest_row - 1, col0 = dest_col - 1;
  if (row0 + p.RowCount() - 1 > TWbConsts::Get_Max_Rows() || col0 + p.ColCount() - 1 > TWbConsts::Get_Max_Columns())
    XlsMessages::ThrowException(XlsErr::xeMoveOutsideSheet);
  needs_recalc_ = true;
  // No formulas are stored yet: no other sheet holds references to rewrite.
  static_cast<void>(arrange_other_sheets);
  p = Widened(p, insert_mode);
  if (insert_mode < 2) return MoveOnSheet(p, row0, col0);
  if (p.HasRow(row0) && p.HasCol(col0)) XlsMessages::ThrowException(XlsErr::xeInsertModeDestInside);
  // Mode 2 moves whole rows, mode 3 whole columns.
  const int32_t at_row = insert_mode == 3 ? 0 : row0, at_col = insert_mode == 2 ? 0 : col0;
  const TMovedParts parts = IsByRows(insert_mode) ? SaveVerticalRanges(p, at_row, at_col)
                                                   : SaveHorizontalRanges(p, at_row, at_col);
  InsertAndCopyRange(OneBasedRange(p), dest_row, dest_col, 1, insert_mode, 2);
  MoveOnSheet(parts.First, at_row, at_col);
  if (parts.Second) MoveOnSheet(*parts.Second, at_row + parts.RowOffset, at_col + parts.ColOffset);
  DeleteOnSheet(*current_sheet_, parts.First, insert_mode, true);
  if (parts.Second) DeleteOnSheet(*current_sheet_, *parts.Second, insert_mode, true);
  RestoreObjectSizes();
}

}  // namespace vl::xls
