#include "RangeValues.h"

#include <algorithm>

#include "Biff8Utils.h"
#include "BitOps.h"
#include "KV_Classes.h"
#include "KV_SysUtils.h"
#include "WbConsts.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

bool ValidMergeRange(int32_t r1, int32_t c1, int32_t r2, int32_t c2) {
  if (r1 < 0 || r2 < r1 || r2 > TWbConsts::Get_Max_Rows()) return false;
  if (c1 < 0 || c2 < c1 || c2 > TWbConsts::Get_Max_Columns()) return false;
  return !(r1 == r2 && c1 == c2);
}

// Whether [a1, a2] and [b1, b2] overlap or touch.
bool Adjacent(int32_t a1, int32_t a2, int32_t b1, int32_t b2) {
  return int64_t{a2} + 1 >= b1 && int64_t{b2} + 1 >= a1;
}

}  // namespace

void TExcelRange::LoadFromBiff8(const TBytes& data, size_t offset, bool widen) {
  R1 = BitOps::GetWord(data, offset);
  R2 = BitOps::GetWord(data, offset + 2);
  C1 = BitOps::GetWord(data, offset + 4);
  C2 = BitOps::GetWord(data, offset + 6);
  if (!widen) return;
  if (R1 < 65535) R2 = Biff8Utils::ExpandBiff8Row(R2);
  if (C1 < 255) C2 = Biff8Utils::ExpandBiff8Col(C2);
}

TBytes TExcelRange::Data(bool clamp) const {
  TBytes data(8);
  CopyData(clamp, data, 0);
  return data;
}

void TExcelRange::CopyData(bool clamp, TBytes& data, size_t offset) const {
  int32_t r1 = R1, r2 = R2, c1 = C1, c2 = C2;
  if (clamp) {
    r1 = std::min(r1, 65535), r2 = std::min(r2, 65535);
    c1 = std::min(c1, 255), c2 = std::min(c2, 255);
  }
  Biff8Utils::CheckRow(r1);
  Biff8Utils::CheckRow(r2);
  Biff8Utils::CheckCol(c1);
  Biff8Utils::CheckCol(c2);
  BitOps::SetWord(data, offset, r1);
  BitOps::SetWord(data, offset + 2, r2);
  BitOps::SetWord(data, offset + 4, c1);
  BitOps::SetWord(data, offset + 6, c2);
}

TXlsCellRange TExcelRange::ToXlsCellRange(bool one_based) const {
  const int32_t add = one_based ? 1 : 0;
  return TXlsCellRange::Create(R1 + add, C1 + add, R2 + add, C2 + add);
}

TExcelRange TExcelRange::FromXlsCellRange(const TXlsCellRange& range, bool one_based) {
  const int32_t sub = one_based ? 1 : 0;
  return Create(range.Top - sub, range.Left - sub, range.Bottom - sub, range.Right - sub);
}

bool TExcelRange::Intersects(const TExcelRange& other) const {
  return R1 <= other.R2 && other.R1 <= R2 && C1 <= other.C2 && other.C1 <= C2;
}

bool TExcelRange::Intersects(const TXlsCellRange& block) const {
  return Intersects(Create(block.Top, block.Left, block.Bottom, block.Right));
}

bool TExcelRange::Inside(const TXlsCellRange& block) const {
  return R1 >= block.Top && R2 <= block.Bottom && C1 >= block.Left && C2 <= block.Right;
}

TRangeValuesList::TRangeValuesList(int32_t max_ranges_per_record, bool allow_one_cell, bool biff8_limits,
                                   bool merge_adjacent, bool collect_copies)
    : max_per_record_(max_ranges_per_record),
      allow_one_cell_(allow_one_cell),
      biff8_limits_(biff8_limits),
      merge_adjacent_(merge_adjacent),
      collect_copies_(collect_copies) {}

size_t TRangeValuesList::CheckedIndex(int32_t index) const {
  if (index < 0 || index >= Get_Count()) throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
  return static_cast<size_t>(index);
}

void TRangeValuesList::AddAndMerge(const TExcelRange& range) {
  if (merge_adjacent_) {
    for (size_t i = ranges_.size(); i-- > 0;) {
      TExcelRange& r = ranges_[i];
      const bool vertical = r.C1 == range.C1 && r.C2 == range.C2 && Adjacent(r.R1, r.R2, range.R1, range.R2);
      const bool horizontal = r.R1 == range.R1 && r.R2 == range.R2 && Adjacent(r.C1, r.C2, range.C1, range.C2);
      if (!vertical && !horizontal) continue;
      r.R1 = std::min(r.R1, range.R1), r.R2 = std::max(r.R2, range.R2);
      r.C1 = std::min(r.C1, range.C1), r.C2 = std::max(r.C2, range.C2);
      return;
    }
  }
  ranges_.push_back(range);
}

void TRangeValuesList::AddNewRange(int32_t r1, int32_t c1, int32_t r2, int32_t c2) {
  if (ValidMergeRange(r1, c1, r2, c2)) ranges_.push_back(TExcelRange::Create(r1, c1, r2, c2));
}

void TRangeValuesList::PreAddNewRange(int32_t& r1, int32_t& c1, int32_t& r2, int32_t& c2) {
  if (!ValidMergeRange(r1, c1, r2, c2)) return;
  for (size_t i = ranges_.size(); i-- > 0;) {
    const TExcelRange r = ranges_[i];
    if (!r.Intersects(TExcelRange::Create(r1, c1, r2, c2))) continue;
    r1 = std::min(r1, r.R1), c1 = std::min(c1, r.C1), r2 = std::max(r2, r.R2), c2 = std::max(c2, r.C2);
    ranges_.erase(ranges_.begin() + static_cast<ptrdiff_t>(i));
  }
}

void TRangeValuesList::CopyFrom(const TRangeValuesList* other) {
  if (other == this) TWbMessages::ThrowException(WbErr::feInternalError);
  if (!other) return;
  ranges_.reserve(ranges_.size() + other->ranges_.size());
  ranges_.insert(ranges_.end(), other->ranges_.begin(), other->ranges_.end());
}

std::vector<TXlsCellRange> TRangeValuesList::GetXlsCellRanges(bool one_based) const {
  std::vector<TXlsCellRange> result;
  for (const TExcelRange& r : ranges_) result.push_back(r.ToXlsCellRange(one_based));
  return result;
}

TRangeValuesList TRangeValuesList::FromXlsCellRange(int32_t max_ranges_per_record, bool allow_one_cell,
                                                    bool biff8_limits, bool merge_adjacent, bool collect_copies,
                                                    const std::vector<TXlsCellRange>& ranges, bool one_based) {
  TRangeValuesList list(max_ranges_per_record, allow_one_cell, biff8_limits, merge_adjacent, collect_copies);
  for (const TXlsCellRange& range : ranges) list.AddForced(TExcelRange::FromXlsCellRange(range, one_based));
  return list;
}

TCellAddress TRangeValuesList::MinCellBase0() const {
  TCellAddress address;
  for (const TExcelRange& r : ranges_)
    if (address.IsNull() || r.C1 < address.Col() || r.R1 < address.Row()) address = TCellAddress::Create(r.R1, r.C1);
  return address;
}

void TRangeValuesList::LoadFromBiff8(const TxBaseRecord& record, size_t position) {
  const TBytes& data = record.Data();
  if (position + 2 > data.size()) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
  const size_t count = BitOps::GetWord(data, position);
  if (count * 8 > data.size() - position - 2) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
  ranges_.reserve(ranges_.size() + count);
  for (size_t i = 0; i < count; ++i) {
    TExcelRange range;
    range.LoadFromBiff8(data, position + 2 + 8 * i, biff8_limits_);
    AddForced(range);
  }
}

int32_t TRangeValuesList::RepeatCountR(int32_t count) const { return count <= 0 ? 1 : (count - 1) / max_per_record_ + 1; }

int32_t TRangeValuesList::RecordSizeR(int32_t index, int32_t count, int32_t other_data_length) const {
  const int32_t n = index == RepeatCountR(count) - 1 ? count - index * max_per_record_ : max_per_record_;
  return 2 + other_data_length + 8 * n;
}

int32_t TRangeValuesList::TotalSizeR(int32_t count, int32_t other_data_length) const {
  return RepeatCountR(count) * (6 + other_data_length) + 8 * count;
}

void TRangeValuesList::SaveToStreamR(IDataStream& stream, TSaveData&, int32_t index) const {
  const int32_t first = index * max_per_record_;
  const int32_t n = std::min(max_per_record_, Get_Count() - first);
  stream.Write16(static_cast<uint16_t>(n));
  for (int32_t i = first; i < first + n; ++i) stream.Write(ranges_[static_cast<size_t>(i)].Data(biff8_limits_), 0, 8);
}

int32_t TRangeValuesList::CountRangeRecords(const TXlsCellRange& block) const {
  return static_cast<int32_t>(std::count_if(ranges_.begin(), ranges_.end(), [&](const TExcelRange& r) { return r.Inside(block); }));
}

int32_t TRangeValuesList::NextInRange(const TXlsCellRange& block, int32_t index) const {
  for (int32_t i = index + 1; i < Get_Count(); ++i)
    if (ranges_[static_cast<size_t>(i)].Inside(block)) return i;
  return -1;
}

void TRangeValuesList::SaveRangeToStreamR(IDataStream& stream, TSaveData&, const TXlsCellRange& block,
                                          int32_t count_inside, int32_t index) const {
  const int32_t n = (RecordSizeR(index, count_inside, 0) - 2) / 8;
  stream.Write16(static_cast<uint16_t>(n));
  int32_t at = NextInRange(block, -1);
  for (int32_t skip = index * max_per_record_; skip > 0 && at >= 0; --skip) at = NextInRange(block, at);
  for (int32_t written = 0; written < n && at >= 0; ++written, at = NextInRange(block, at))
    stream.Write(ranges_[static_cast<size_t>(at)].Data(biff8_limits_), 0, 8);
}

void TRangeValuesList::SplitAfterCol(size_t index, int32_t col) {
  TExcelRange piece = ranges_[index];
  piece.C1 = col + 1;
  ranges_[index].C2 = col;
  ranges_.push_back(piece);
}

void TRangeValuesList::SplitAfterRow(size_t index, int32_t row) {
  TExcelRange piece = ranges_[index];
  piece.R1 = row + 1;
  ranges_[index].R2 = row;
  ranges_.push_back(piece);
}

bool TRangeValuesList::CheckOneCell(size_t index) {
  if (allow_one_cell_ || !ranges_[index].Get_IsOneCell()) return false;
  ranges_.erase(ranges_.begin() + static_cast<ptrdiff_t>(index));
  return true;
}

bool TRangeValuesList::ArrangeRows(size_t index, const TXlsCellRange& block, int32_t delta) {
  TExcelRange& r = ranges_[index];
  const int32_t max = TWbConsts::Get_Max_Rows();
  if (r.R1 >= block.Top) r.R1 = static_cast<int32_t>(std::clamp<int64_t>(int64_t{r.R1} + delta, block.Top, max));
  if (r.R2 >= block.Top) r.R2 = static_cast<int32_t>(std::clamp<int64_t>(int64_t{r.R2} + delta, r.R1 - 1, max));
  if (r.R2 >= r.R1) return CheckOneCell(index);
  ranges_.erase(ranges_.begin() + static_cast<ptrdiff_t>(index));
  return true;
}

bool TRangeValuesList::ArrangeCols(size_t index, const TXlsCellRange& block, int32_t delta) {
  TExcelRange& r = ranges_[index];
  const int32_t max = TWbConsts::Get_Max_Columns();
  if (r.C1 >= block.Left) r.C1 = static_cast<int32_t>(std::clamp<int64_t>(int64_t{r.C1} + delta, block.Left, max));
  if (r.C2 >= block.Left) r.C2 = static_cast<int32_t>(std::clamp<int64_t>(int64_t{r.C2} + delta, r.C1 - 1, max));
  if (r.C2 >= r.C1) return CheckOneCell(index);
  ranges_.erase(ranges_.begin() + static_cast<ptrdiff_t>(index));
  return true;
}

void TRangeValuesList::ArrangeInsertRange(const TXlsCellRange& block, int32_t row_count, int32_t col_count,
                                          const TSheetInfo*) {
  const int32_t row_delta = row_count * block.RowCount();
  const int32_t col_delta = col_count * block.ColCount();
  for (size_t i = ranges_.size(); i-- > 0;) {
    bool alive = true;
    if (row_count != 0 && ranges_[i].R2 >= block.Top)
      alive = ShiftAcross(i, block.HasCol(ranges_[i].C1), block.HasCol(ranges_[i].C2),
                          ranges_[i].C1 < block.Left && block.Right < ranges_[i].C2, true, block, row_delta);
    if (alive && col_count != 0 && ranges_[i].C2 >= block.Left)
      ShiftAcross(i, block.HasRow(ranges_[i].R1), block.HasRow(ranges_[i].R2),
                  ranges_[i].R1 < block.Top && block.Bottom < ranges_[i].R2, false, block, col_delta);
  }
}

bool TRangeValuesList::ShiftAcross(size_t i, bool first_inside, bool last_inside, bool spans, bool rows,
                                   const TXlsCellRange& block, int32_t delta) {
  auto split = [&](int32_t at) { rows ? SplitAfterCol(i, at) : SplitAfterRow(i, at); };
  auto shift = [&](size_t index) { return rows ? ArrangeRows(index, block, delta) : ArrangeCols(index, block, delta); };
  const int32_t before = rows ? block.Left : block.Top, after = rows ? block.Right : block.Bottom;
  const size_t count = ranges_.size();
  if (first_inside && last_inside) return !shift(i);
  if (first_inside) {
    split(after);
    CheckOneCell(count);
    return !shift(i);
  }
  if (last_inside) {
    split(before - 1);
    shift(count);
    return !CheckOneCell(i);
  }
  if (!spans) return true;
  split(after);
  split(before - 1);
  shift(count + 1);
  CheckOneCell(count);
  return !CheckOneCell(i);
}

void TRangeValuesList::IsolateBlock(size_t index, const TXlsCellRange& block, bool mark) {
  auto cut = [&](bool outside, bool by_col, int32_t at, bool keep_first) {
    if (!outside) return;
    by_col ? SplitAfterCol(index, at) : SplitAfterRow(index, at);
    if (!keep_first) std::swap(ranges_[index], ranges_.back());
    ranges_.back().FProcessed = mark;
    CheckOneCell(ranges_.size() - 1);
  };
  cut(ranges_[index].C2 > block.Right, true, block.Right, true);
  cut(ranges_[index].R2 > block.Bottom, false, block.Bottom, true);
  cut(ranges_[index].C1 < block.Left, true, block.Left - 1, false);
  cut(ranges_[index].R1 < block.Top, false, block.Top - 1, false);
}

void TRangeValuesList::ArrangeMoveRange(const TXlsCellRange& block, int32_t new_row, int32_t new_col,
                                        const TSheetInfo* info) {
  if (info && !info->SameSheet()) return;
  for (TExcelRange& r : ranges_) r.FProcessed = false;
  const int32_t dr = new_row - block.Top, dc = new_col - block.Left;
  for (size_t i = ranges_.size(); i-- > 0;) {
    if (!ranges_[i].Intersects(block)) continue;
    IsolateBlock(i, block, true);
    TExcelRange& r = ranges_[i];
    r.FProcessed = true;
    r.R1 += dr, r.R2 += dr, r.C1 += dc, r.C2 += dc;
    CheckOneCell(i);
  }
  const TXlsCellRange destination = block.Offset(new_row, new_col);
  for (size_t i = ranges_.size(); i-- > 0;) {
    if (ranges_[i].FProcessed || !ranges_[i].Intersects(destination)) continue;
    IsolateBlock(i, destination, false);
    ranges_.erase(ranges_.begin() + static_cast<ptrdiff_t>(i));
  }
}

bool TRangeValuesList::ClearRange(const TXlsCellRange& block) {
  bool touched = false;
  for (size_t i = ranges_.size(); i-- > 0;) {
    if (!ranges_[i].Intersects(block)) continue;
    IsolateBlock(i, block, false);
    ranges_.erase(ranges_.begin() + static_cast<ptrdiff_t>(i));
    touched = true;
  }
  return touched;
}

namespace {

// The source block where it stands after its copies were inserted.
TXlsCellRange InsertedBlock(const TXlsCellRange& source, int32_t dest_row, int32_t dest_col, int32_t row_copies,
                            int32_t col_copies) {
  const int32_t rows = source.RowCount(), cols = source.ColCount();
  TXlsCellRange block = source;
  if (block.Top >= dest_row) block.Top += row_copies * rows;
  if (block.Bottom >= dest_row) block.Bottom += row_copies * rows;
  if (block.Left >= dest_col) block.Left += col_copies * cols;
  if (block.Right >= dest_col) block.Right += col_copies * cols;
  return block;
}

// A copy's bounds, raising 49 or 50 when they leave the sheet.
TExcelRange CheckedRange(int64_t r1, int64_t c1, int64_t r2, int64_t c2) {
  TExcelRange range;
  BitOps::IncWord(range.R1, r1, TWbConsts::Get_Max_Rows(), XlsErr::xeTooManyRows);
  BitOps::IncWord(range.R2, r2, TWbConsts::Get_Max_Rows(), XlsErr::xeTooManyRows);
  BitOps::IncWord(range.C1, c1, TWbConsts::Get_Max_Columns(), XlsErr::xeTooManyColumns);
  BitOps::IncWord(range.C2, c2, TWbConsts::Get_Max_Columns(), XlsErr::xeTooManyColumns);
  return range;
}

TExcelRange Transposed(const TExcelRange& r) { return TExcelRange::Create(r.C1, r.R1, r.C2, r.R2); }

}  // namespace

void TCopyBounds::Widen(const TExcelRange& range) {
  FirstRow = std::min(FirstRow, range.R1), LastRow = std::max(LastRow, range.R2);
  FirstCol = std::min(FirstCol, range.C1), LastCol = std::max(LastCol, range.C2);
}

void TRangeValuesList::CopyRangeExclusive(const TXlsCellRange& source, int32_t dest_row, int32_t dest_col,
                                          int32_t row_copies, int32_t col_copies) {
  const int32_t rows = source.RowCount(), cols = source.ColCount();
  const TXlsCellRange block = InsertedBlock(source, dest_row, dest_col, row_copies, col_copies);
  auto place = [&](const TExcelRange& r, int64_t row_delta, int64_t col_delta) {
    AddAndMerge(CheckedRange(r.R1 + row_delta, r.C1 + col_delta, r.R2 + row_delta, r.C2 + col_delta));
  };
  const size_t count = ranges_.size();
  for (size_t i = 0; i < count; ++i) {
    const TExcelRange r = ranges_[i];
    if (!r.Inside(block)) continue;
    for (int32_t k = 0; k < row_copies; ++k)
      place(r, int64_t{dest_row} + int64_t{k} * rows - block.Top, int64_t{dest_col} - block.Left);
    for (int32_t k = 0; k < col_copies; ++k)
      place(r, int64_t{dest_row} - block.Top, int64_t{dest_col} + int64_t{k} * cols - block.Left);
  }
}

bool TRangeValuesList::CopyIntersectRange(TExcelRange& range, const TXlsCellRange& block, int32_t dest_row,
                                          int32_t dest_col, int32_t copies, bool shortcuts,
                                          std::vector<TExcelRange>& out) const {
  // Written for row copies; column copies come here transposed.
  const int32_t rows = block.RowCount();
  const int64_t inserted = int64_t{copies} * rows;
  if (shortcuts && dest_col == block.Left) {
    if (range.R2 == int64_t{dest_row} - 1 && range.R1 <= block.Top) {
      range = CheckedRange(range.R1, range.C1, range.R2 + inserted, range.C2);
      return true;
    }
    if (range.R1 == dest_row + inserted && range.R2 >= block.Bottom) {
      range = CheckedRange(range.R1 - inserted, range.C1, range.R2, range.C2);
      return true;
    }
  }
  if (shortcuts && range.R1 < dest_row && range.R2 >= dest_row) return false;  // stretched by the insertion
  const int64_t col_delta = int64_t{dest_col} - block.Left;
  const int64_t c1 = std::max(range.C1, block.Left) + col_delta, c2 = std::min(range.C2, block.Right) + col_delta;
  if (range.R1 <= block.Top && range.R2 >= block.Bottom) {
    out.push_back(CheckedRange(dest_row, c1, dest_row + inserted - 1, c2));
    return false;
  }
  const int32_t r1 = std::max(range.R1, block.Top) - block.Top, r2 = std::min(range.R2, block.Bottom) - block.Top;
  for (int32_t k = 0; k < copies; ++k) {
    const int64_t base = dest_row + int64_t{k} * rows;
    out.push_back(CheckedRange(base + r1, c1, base + r2, c2));
  }
  return false;
}

std::vector<TExcelRange> TRangeValuesList::InclusiveCopies(const TXlsCellRange& source, int32_t dest_row,
                                                           int32_t dest_col, int32_t row_copies, int32_t col_copies,
                                                           bool shortcuts, TCopyBounds& bounds) {
  const TXlsCellRange block = InsertedBlock(source, dest_row, dest_col, row_copies, col_copies);
  std::vector<TExcelRange> all;
  const size_t count = ranges_.size();
  for (size_t i = 0; i < count; ++i) {
    if (!ranges_[i].Intersects(block)) continue;
    std::vector<TExcelRange> copies;
    if (row_copies > 0 && CopyIntersectRange(ranges_[i], block, dest_row, dest_col, row_copies, shortcuts, copies))
      bounds.Widen(ranges_[i]);
    if (col_copies > 0) {
      TExcelRange turned = Transposed(ranges_[i]);
      const size_t first = copies.size();
      const bool extended = CopyIntersectRange(turned, block.Transpose(), dest_col, dest_row, col_copies, shortcuts,
                                               copies);
      for (size_t k = first; k < copies.size(); ++k) copies[k] = Transposed(copies[k]);
      if (extended) {
        ranges_[i] = Transposed(turned);
        bounds.Widen(ranges_[i]);
      }
    }
    for (const TExcelRange& copy : copies) {
      bounds.Widen(copy);
      if (shortcuts && !collect_copies_) AddAndMerge(copy);
      else all.push_back(copy);
    }
  }
  return all;
}

void TRangeValuesList::CopyRangeInclusive(const TXlsCellRange& source, int32_t dest_row, int32_t dest_col,
                                          int32_t row_copies, int32_t col_copies, TCopyBounds& bounds) {
  for (const TExcelRange& copy : InclusiveCopies(source, dest_row, dest_col, row_copies, col_copies, true, bounds))
    AddAndMerge(copy);
}

void TRangeValuesList::CopyRangeInclusiveWithoutMerge(const TXlsCellRange& source, int32_t dest_row,
                                                      int32_t dest_col, int32_t row_copies, int32_t col_copies,
                                                      TCopyBounds& bounds) {
  ranges_ = InclusiveCopies(source, dest_row, dest_col, row_copies, col_copies, false, bounds);
}

void TRangeEntry::InsertAndCopyRange(const TXlsCellRange& source, int32_t dest_row, int32_t dest_col,
                                     int32_t row_count, int32_t col_count, int32_t, int32_t insert_mode,
                                     const TSheetInfo* info) {
  if (insert_mode == 0 || insert_mode == 1) return;
  ArrangeInsertRange(source.OffsetForIns(dest_row, dest_col, insert_mode), row_count, col_count, info);
}

TMergedCells::TMergedCells() : TRangeEntry(std::make_unique<TRangeValuesList>(513, false, false, false, false)) {}

void TMergedCells::LoadFromStream(const TxBaseRecord& record) {
  Clear();
  list_->LoadFromBiff8(record, 0);
}

void TMergedCells::SaveToStream(IDataStream& stream, TSaveData& save) const {
  const int32_t count = list_->Get_Count();
  if (count == 0) return;
  for (int32_t i = 0; i < list_->RepeatCountR(count); ++i) {
    stream.WriteHeader(kId, static_cast<uint16_t>(list_->RecordSizeR(i, count, 0)));
    list_->SaveToStreamR(stream, save, i);
  }
}

void TMergedCells::SaveRangeToStream(IDataStream& stream, TSaveData& save, const TXlsCellRange& block) const {
  const int32_t inside = list_->CountRangeRecords(block);
  if (inside == 0) return;
  for (int32_t i = 0; i < list_->RepeatCountR(inside); ++i) {
    stream.WriteHeader(kId, static_cast<uint16_t>(list_->RecordSizeR(i, inside, 0)));
    list_->SaveRangeToStreamR(stream, save, block, inside, i);
  }
}

int32_t TMergedCells::TotalSize() const {
  const int32_t count = list_->Get_Count();
  return count == 0 ? 0 : list_->TotalSizeR(count, 0);
}

int32_t TMergedCells::TotalRangeSize(const TXlsCellRange& block) const {
  const int32_t inside = list_->CountRangeRecords(block);
  return inside == 0 ? 0 : list_->TotalSizeR(inside, 0);
}

void TMergedCells::InsertAndCopyRange(const TXlsCellRange& source, int32_t dest_row, int32_t dest_col,
                                      int32_t row_count, int32_t col_count, int32_t copy_mode, int32_t insert_mode,
                                      const TSheetInfo* info) {
  TRangeEntry::InsertAndCopyRange(source, dest_row, dest_col, row_count, col_count, copy_mode, insert_mode, info);
  if (copy_mode != 2) list_->CopyRangeExclusive(source, dest_row, dest_col, row_count, col_count);
}

bool TMergedCells::CheckCell(int32_t row, int32_t col, TXlsCellRange& range) const {
  for (int32_t i = 0; i < list_->Get_Count(); ++i) {
    const TExcelRange& r = list_->Get_Item(i);
    if (!r.Contains(row, col)) continue;
    range = TXlsCellRange::Create(r.R1, r.C1, r.R2, r.C2);
    return true;
  }
  return false;
}

void TMergedCells::DeleteWhere(const std::function<bool(const TExcelRange&)>& matches) {
  for (int32_t i = list_->Get_Count(); i-- > 0;)
    if (matches(list_->Get_Item(i))) list_->Delete(i);
}

void TMergedCells::UnMergeCells(int32_t r1, int32_t c1, int32_t r2, int32_t c2) {
  const TExcelRange target = TExcelRange::Create(r1, c1, r2, c2);
  DeleteWhere([&](const TExcelRange& r) { return r == target; });
}

void TMergedCells::UnMergeCellsInRangeFullyInside(int32_t r1, int32_t c1, int32_t r2, int32_t c2) {
  const TXlsCellRange block = TXlsCellRange::Create(r1, c1, r2, c2);
  DeleteWhere([&](const TExcelRange& r) { return r.Inside(block); });
}

void TMergedCells::UnMergeCellsInRangeIncludeAll(int32_t r1, int32_t c1, int32_t r2, int32_t c2) {
  const TExcelRange target = TExcelRange::Create(r1, c1, r2, c2);
  DeleteWhere([&](const TExcelRange& r) { return r.Intersects(target); });
}

}  // namespace vl::xls
