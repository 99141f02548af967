#include "RowColLists.h"

#include "FormulaEngine.h"
#include "KV_SysExceptions.h"
#include "WbConsts.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

int32_t CheckedStep(int64_t value) {
  if (value < INT32_MIN || value > INT32_MAX) throw EIntOverflow(u"Integer overflow");
  return static_cast<int32_t>(value);
}

TXlsCellRange WholeSheet() {
  return TXlsCellRange::Create(0, 0, TWbConsts::Get_Max_Rows(), TWbConsts::Get_Max_Columns());
}

}  // namespace

TBaseRowColRecordList::TBaseRowColRecordList(int32_t capacity) { cells_.reserve(static_cast<size_t>(std::max(capacity, 0))); }

bool TBaseRowColRecordList::Find(int32_t col, int32_t& index) const {
  int32_t lo = 0, hi = Get_Count() - 1;
  index = col;
  for (;;) {
    index = std::max(std::min(index, hi), lo);
    if (lo > hi) return false;
    const int32_t found = cells_[static_cast<size_t>(index)].Get_Col();
    if (found == col) return true;
    if (found > col)
      hi = index - 1;
    else
      lo = index + 1;
    index = CheckedStep(int64_t{index} + col - found);
  }
}

void TBaseRowColRecordList::Add(const TCell& cell) {
  int32_t index = 0;
  if (Find(cell.Get_Col(), index))
    Replace(index, cell);
  else
    Insert(index, cell);
}

void TBaseRowColRecordList::Insert(int32_t index, const TCell& cell) {
  cells_.insert(cells_.begin() + index, cell);
  OnAdd(cell, index);
}

void TBaseRowColRecordList::Replace(int32_t index, const TCell& cell) {
  TCell& slot = Slot(index);
  OnDelete(slot, index);
  slot.FreeRec();
  slot = cell;
  OnAdd(cell, index);
}

void TBaseRowColRecordList::RemoveAt(int32_t index) {
  OnDelete(Slot(index), index);
  Slot(index).FreeRec();
  cells_.erase(cells_.begin() + index);
}

void TBaseRowColRecordList::DeleteAndNotDestroy(int32_t index) {
  OnDelete(Slot(index), index);
  cells_.erase(cells_.begin() + index);
}

void TBaseRowColRecordList::Clear() {
  for (int32_t i = Get_Count(); i-- > 0;) OnDelete(cells_[static_cast<size_t>(i)], i);
  FreeRecs();
  cells_.clear();
}

void TBaseRowColRecordList::FreeRecs() {
  for (size_t i = cells_.size(); i-- > 0;) cells_[i].FreeRec();
}

int64_t TBaseRowColRecordList::Get_TotalSize() const {
  int64_t total = 0;
  for (const TCell& cell : cells_) total += cell.TotalSize();
  return total;
}

int64_t TBaseRowColRecordList::Get_TotalSizeNoHeaders() const {
  int64_t total = 0;
  for (const TCell& cell : cells_) total += cell.TotalSizeNoHeaders();
  return total;
}

int64_t TBaseRowColRecordList::TotalRangeSize(const TXlsCellRange& range) const {
  int64_t total = 0;
  for (const TCell& cell : cells_)
    if (range.HasCol(cell.Get_Col())) total += cell.TotalSize();
  return total;
}

void TBaseRowColRecordList::SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const {
  for (const TCell& cell : cells_) cell.SaveToStream(stream, save, Get_SaveXF(), row);
}

void TBaseRowColRecordList::SaveRangeToStream(IDataStream& stream, TSaveData& save, const TXlsCellRange& range,
                                              int32_t row) const {
  if (!range.HasRow(row)) return;
  for (const TCell& cell : cells_)
    if (range.HasCol(cell.Get_Col())) cell.SaveToStream(stream, save, Get_SaveXF(), row);
}

void TBaseRowColRecordList::SaveToPxl(TPxlStream& stream, int32_t row) const {
  for (const TCell& cell : cells_) cell.SaveToPxl(stream, row, Get_SaveXF(), true);
}

void TBaseRowColRecordList::CopyFrom(const TBaseRowColRecordList* source, const TSheetInfo* info) {
  if (source == this) XlsMessages::ThrowException(XlsErr::xeInternalError);
  if (!source) return;
  cells_.reserve(cells_.size() + source->cells_.size());
  for (const TCell& cell : source->cells_) {
    cells_.push_back(cell.Clone(info));
    OnAdd(cells_.back(), Get_Count() - 1);
  }
}

bool TCellRecordList::GoNext(int32_t& index, TCell& next, TCell& current) const {
  current = next;
  ++index;
  if (index < Get_Count()) next = Get_Item(index);
  return index <= Get_Count();
}

namespace {

TFormulaRecord* FormulaOf(const TCell& cell) {
  TBaseRecord* record = cell.Get_AsCell();
  return record && record->Get_GetId() == 0x0006 ? dynamic_cast<TFormulaRecord*>(record) : nullptr;
}

}  // namespace

void TCellRecordList::OnAdd(const TCell& cell, int32_t) {
  if (!formula_cache_) return;
  if (TFormulaRecord* formula = FormulaOf(cell)) formula_cache_->Add(formula);
}

void TCellRecordList::OnDelete(const TCell& cell, int32_t) {
  if (!formula_cache_) return;
  if (TFormulaRecord* formula = FormulaOf(cell)) formula_cache_->Remove(formula);
}

int64_t TCellRecordList::SaveAndCalcRange(IDataStream* stream, TSaveData& save, const TXlsCellRange& range,
                                          int32_t row) const {
  if (!range.HasRow(row) || Get_Count() == 0) return 0;
  TCell next = Get_Item(0), current = next;
  int32_t index = 0;
  int64_t total = 0;
  while (index < Get_Count()) {
    GoNext(index, next, current);
    if (!range.HasCol(current.Get_Col())) continue;
    const bool joins = Get_CanJoinRecords() && index < Get_Count() && current.CanJoinNext(next, range.Right);
    if (!joins) {
      if (stream) current.SaveToStream(*stream, save, Get_SaveXF(), row);
      total += current.TotalSize();
      continue;
    }
    int32_t run_index = index;
    TCell run_next = next, run_current = current;
    int64_t run_size = run_current.TotalSizeFirst();
    GoNext(run_index, run_next, run_current);
    while (run_index < Get_Count() && run_current.CanJoinNext(run_next, range.Right)) {
      run_size += run_current.TotalSizeMid();
      GoNext(run_index, run_next, run_current);
    }
    run_size += run_current.TotalSizeLast();
    total += run_size;
    if (!stream) {
      index = run_index, next = run_next, current = run_current;
      continue;
    }
    current.SaveFirstMul(*stream, save, static_cast<int32_t>(run_size), row);
    GoNext(index, next, current);
    while (index < Get_Count() && current.CanJoinNext(next, range.Right)) {
      current.SaveMidMul(*stream, save);
      GoNext(index, next, current);
    }
    current.SaveLastMul(*stream, save);
  }
  return total;
}

int64_t TCellRecordList::TotalRangeSize(const TXlsCellRange& range) const {
  TSaveData save;
  return SaveAndCalcRange(nullptr, save, range, range.Top);
}

void TCellRecordList::SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const {
  SaveRangeToStream(stream, save, WholeSheet(), row);
}

int64_t TCellRecordList::Get_TotalSize() const { return TotalRangeSize(WholeSheet()); }

int64_t TCellAndRowRecordList::TotalRangeSize(const TXlsCellRange& range) const {
  return (row_record_ ? row_record_->TotalSize() : 0) + TCellRecordList::TotalRangeSize(range);
}

std::unique_ptr<TRowRecord> TCellAndRowRecordList::CloneRow(const TBaseRowColRecordList* source,
                                                            const TSheetInfo* info) {
  const auto* other = dynamic_cast<const TCellAndRowRecordList*>(source);
  if (!other || !other->row_record_) return nullptr;
  return std::unique_ptr<TRowRecord>(static_cast<TRowRecord*>(TBaseRecord::Clone(other->row_record_.get(), info).release()));
}

void TCellAndRowRecordList::CopyFrom(const TBaseRowColRecordList* source, const TSheetInfo* info) {
  TCellRecordList::CopyFrom(source, info);
  row_record_ = CloneRow(source, info);
}

void TCellAndRowRecordList::UpdateCopy(const TBaseRowColRecordList* source, const TSheetInfo* info, bool copy_row) {
  row_record_ = copy_row ? CloneRow(source, info) : nullptr;
}

void TCellAndRowRecordList::UpdateRow(TBaseRowColRecordList* source) {
  auto* other = dynamic_cast<TCellAndRowRecordList*>(source);
  row_record_ = other ? std::move(other->row_record_) : nullptr;
}

void TBaseRowColList::Insert(int32_t row, std::unique_ptr<TBaseRowColRecordList> list) {
  rows_.insert(rows_.begin() + row, std::move(list));
  const int64_t limit = int64_t{TWbConsts::Get_Max_Rows()} + 1;
  if (Get_Count() > limit) {
    rows_.erase(rows_.begin() + row);
    XlsMessages::ThrowException(XlsErr::xeTooManyRows, {int64_t{Get_Count()} + 1, limit});
  }
}

void TBaseRowColList::RemoveAt(int32_t row) { rows_.erase(rows_.begin() + row); }

void TBaseRowColList::AddRow(std::unique_ptr<TBaseRowColRecordList> list, int32_t row) {
  if (Get_Count() < row) rows_.resize(static_cast<size_t>(row));
  rows_.push_back(std::move(list));
}

int32_t TBaseRowColList::LastRowCapacity(int32_t row) const {
  if (row <= 0 || row > Get_Count()) return 0;
  const TBaseRowColRecordList* previous = rows_[static_cast<size_t>(row - 1)].get();
  return previous ? previous->Get_Count() : 0;
}

int32_t TBaseRowColList::CopiedRow(int32_t row) const {
  if (row < 0 || row >= Get_Count() || !rows_[static_cast<size_t>(row)]) return 0;
  return rows_[static_cast<size_t>(row)]->Get_Count();
}

void TBaseRowColList::CopyFrom(const TBaseRowColList* source, const TSheetInfo* info) {
  if (source == this) XlsMessages::ThrowException(XlsErr::xeInternalError);
  if (!source) return;
  for (const auto& row : source->rows_) {
    if (!row) {
      rows_.emplace_back();
      continue;
    }
    std::unique_ptr<TBaseRowColRecordList> copy = CreateRecord(row->Get_Count());
    copy->CopyFrom(row.get(), info);
    rows_.push_back(std::move(copy));
  }
}

void TBaseRowColList::SaveToStream(IDataStream& stream, TSaveData& save, const TXlsCellRange& range) const {
  for (int32_t i = 0; i < Get_Count(); ++i) {
    const TBaseRowColRecordList* row = rows_[static_cast<size_t>(i)].get();
    if (!row) continue;
    if (range.IsNull())
      row->SaveToStream(stream, save, i);
    else
      row->SaveRangeToStream(stream, save, range, i);
  }
}

int64_t TBaseRowColList::TotalSize(const TXlsCellRange& range) const {
  return range.IsNull() ? TotalSizeAll() : TotalRangeSize(range);
}

int64_t TBaseRowColList::TotalSizeAll() const {
  int64_t total = 0;
  for (const auto& row : rows_)
    if (row) total += row->Get_TotalSize();
  return total;
}

int64_t TBaseRowColList::TotalRangeSize(const TXlsCellRange& range) const {
  int64_t total = 0;
  for (int64_t i = std::max(range.Top, 0); i <= range.Bottom && i < Get_Count(); ++i)
    if (const auto& row = rows_[static_cast<size_t>(i)]) total += row->TotalRangeSize(range);
  return total;
}

int64_t TBaseRowColList::TotalSizeNoHeaders() const {
  int64_t total = 0;
  for (const auto& row : rows_)
    if (row) total += row->Get_TotalSizeNoHeaders();
  return total;
}

void TRangeList::Add(std::unique_ptr<TMergedCells> record) {
  records_.push_back(std::move(record));
  changed_ = true;
}

void TRangeList::Clear() {
  records_.clear();
  changed_ = true;
}

void TRangeList::RemoveAt(int32_t index) {
  records_.erase(records_.begin() + index);
  changed_ = true;
}

void TRangeList::CopyFrom(const TRangeList* source, const TSheetInfo* info) {
  if (source == this) XlsMessages::ThrowException(XlsErr::xeInternalError);
  if (!source) return;
  for (const auto& record : source->records_)
    records_.push_back(std::unique_ptr<TMergedCells>(static_cast<TMergedCells*>(record->DoCopyTo(info).release())));
  changed_ = true;
}

void TRangeList::InsertAndCopyRange(const TXlsCellRange& source, int32_t insert_mode, int32_t dest_row,
                                    int32_t dest_col, int32_t row_count, int32_t col_count, int32_t copy_mode,
                                    const TSheetInfo* info) {
  for (const auto& record : records_)
    record->InsertAndCopyRange(source, dest_row, dest_col, row_count, col_count, copy_mode, insert_mode, info);
  changed_ = true;
}

void TRangeList::DeleteRange(const TXlsCellRange& range, int32_t row_count, int32_t col_count, const TSheetInfo* info) {
  for (const auto& record : records_) record->DeleteRange(range, row_count, col_count, info);
  changed_ = true;
}

void TRangeList::MoveRange(const TXlsCellRange& range, int32_t new_row, int32_t new_col, const TSheetInfo* info) {
  for (const auto& record : records_) record->MoveRange(range, new_row, new_col, info);
  changed_ = true;
}

void TRangeList::SaveToStream(IDataStream& stream, TSaveData& save, const TXlsCellRange& range) const {
  for (const auto& record : records_) {
    if (range.IsNull())
      record->SaveToStream(stream, save);
    else
      record->SaveRangeToStream(stream, save, range);
  }
}

int64_t TRangeList::TotalSize(const TXlsCellRange& range) const {
  int64_t total = 0;
  for (const auto& record : records_) total += range.IsNull() ? record->TotalSize() : record->TotalRangeSize(range);
  return total;
}

}  // namespace vl::xls
