/*
 * Keeps the column properties of a sheet as three parallel lists of runs: width, format and
 * options in one, autofit marks in another, keep-together levels in the third. Range edits mostly
 * go through TRleList::SetProp, which cuts the request at run borders and passes the changed
 * pieces to Add, where overlapped runs are trimmed and equal neighbours joined. Lookups rest on a
 * binary search by first column, so an edit has to leave the runs sorted and apart. Structural
 * edits go to all three lists alike, which keeps them aligned. BIFF8 column records come in
 * through AddBiff8Record and go out through SaveToStream, which can also just measure.
 */
#include "ColumnInfo.h"

#include <algorithm>

#include "ExcelMetrics.h"
#include "KV_SysExceptions.h"
#include "SheetRecords.h"
#include "WbConsts.h"
#include "WbMessages.h"

namespace vl::xls {

TRleItem& TRleList::AtPos(int32_t position) const {
  if (position < 0 || position >= Count()) throw ERangeError(u"Argument out of range");
  return Item(position);
}

int32_t TRleList::ColBinarySearch(int32_t col) const {
  int32_t lo = 0, hi = Count() - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int32_t first = Item(mid).First;
    if (first == col) return mid;
    if (first < col)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  // With runs starting at 0, 5 and 10, column 7 ends with lo = 2 and returns ~2 = -3. The
  // complement is negative even for index 0, so a miss can't be mistaken for a hit.
  return ~lo;
}

TRleItem* TRleList::GetItem(int32_t col, int32_t& position) const {
  position = 0;
  // A column outside 0..limit_ leaves position at 0, which then says nothing about neighbouring
  // runs.
  if (col < 0 || col > limit_) return nullptr;
  const int32_t found = ColBinarySearch(col);
  if (found >= 0) {
    position = found;
    return &Item(found);
  }
  // ~found is where a run starting at col would go, so the run before it is the only one that can
  // still hold col. Position becomes -1 when the list is empty or col lies before the first run.
  position = ~found - 1;
  if (position >= 0 && Item(position).Last >= col) return &Item(position);
  return nullptr;
}

// Cutting 4..6 out of a run 2..9 leaves 2..3 and 7..9 and returns the position of 2..3. If the run
// starts at first, nothing remains before the cut, so the result is position - 1, which may be -1.
// Callers use the result plus one as the place to insert or to go on from.
int32_t TRleList::CutAround(int32_t position, int32_t first, int32_t last) {
  TRleItem& target = Item(position);
  if (target.First < first) {
    if (target.Last > last) {
      // The tail is cloned before the run is shortened, as it needs the same properties and the
      // old Last.
      std::unique_ptr<TRleItem> tail = target.Clone();
      tail->First = last + 1;
      Insert(position + 1, std::move(tail));
    }
    Item(position).Last = first - 1;
    return position;
  }
  if (target.Last > last)
    target.First = last + 1;
  else
    Delete(position);
  return position - 1;
}

// Takes ownership of the item and lets it override whatever lies under it. Adding B at 3..5 over a
// run A at 0..9 gives A 0..2, B 3..5, A 6..9. If the item equals the run that holds or touches its
// start, that run is extended instead and the item is dropped.
void TRleList::Add(std::unique_ptr<TRleItem> item) {
  item->First = std::max(item->First, 0);
  item->Last = std::min(item->Last, limit_);
  // Nothing is left after clamping to 0..limit_, so the item is discarded.
  if (item->Last < item->First) return;
  int32_t p = 0;
  TRleItem* target = GetItem(item->First, p);
  // An equal run ending just before the item can be extended. Here it is the run at p, when no run
  // holds the item's first column.
  if (p >= 0 && p < Count() && Item(p).Last == item->First - 1 && Item(p).IsEqual(*item)) target = &Item(p);
  // Here a run at p starts exactly at the item's first column, so the touching neighbour is one
  // position further back. p moves with it, because placed is taken from p below.
  if (p >= 1 && p - 1 < Count() && Item(p - 1).Last == item->First - 1 && Item(p - 1).IsEqual(*item)) {
    target = &Item(p - 1);
    --p;
  }
  int32_t placed = 0;
  if (target && target->IsEqual(*item)) {
    target->Last = std::max(target->Last, item->Last);
    placed = p;
  } else {
    if (target) p = CutAround(p, item->First, item->Last);
    placed = p + 1;
    Insert(placed, std::move(item));
  }
  // The reference stays valid through the deletions below: the list holds pointers, and only runs
  // after this one are erased.
  TRleItem& run = Item(placed);
  while (placed + 1 < Count() && Item(placed + 1).Last <= run.Last) Delete(placed + 1);
  // The next run overlaps or touches. An equal one is absorbed, which keeps equal touching runs as
  // one; a different one loses the overlapped columns.
  if (placed + 1 < Count() && Item(placed + 1).First <= run.Last + 1) {
    if (Item(placed + 1).IsEqual(run)) {
      run.Last = Item(placed + 1).Last;
      Delete(placed + 1);
    } else {
      Item(placed + 1).First = run.Last + 1;
    }
  }
}

// Walks the range stretch by stretch, each either inside one run or inside one gap. With a run
// 3..5, a call for 1..8 handles 1..2 as a gap, 3..5 as a run and 6..8 as a gap. The modifier is
// applied to newly created pieces too.
void TRleList::SetProp(int32_t first, int32_t last, const TCreator& creator, const TModifier& modifier) {
  int32_t position = 0;
  TRleItem* current = GetItem(first, position);
  while (first <= last) {
    int32_t end = last;
    std::unique_ptr<TRleItem> piece;
    if (current) {
      end = std::min(current->Last, last);
      // The change is made on a clone, so columns of the run outside the range keep their old
      // properties when Add cuts it.
      piece = current->Clone();
      piece->First = first;
      piece->Last = end;
    } else {
      // The gap ends just before the next run, if that run starts within the range.
      if (position + 1 < Count() && Item(position + 1).First <= last) end = Item(position + 1).First - 1;
      // A creator returning null leaves the gap without a run.
      if (creator) piece = creator(first, end);
    }
    if (piece) {
      if (modifier) modifier(*piece);
      Add(std::move(piece));
    }
    // Stops at the limit, since GetItem gives no usable position beyond it.
    if (end >= limit_) break;
    first = end + 1;
    // Add may have split, merged or removed runs, so the position has to be looked up again.
    current = GetItem(first, position);
  }
}

// With runs 0..3, 5..6 and 8..12, clearing 2..9 cuts the first to 0..1, deletes the second and
// trims the third to 10..12.
void TRleList::SetNull(int32_t first, int32_t last) {
  int32_t p = 0;
  if (GetItem(first, p)) p = CutAround(p, first, last);
  while (p + 1 < Count() && Item(p + 1).Last <= last) Delete(p + 1);
  if (p + 1 < Count() && Item(p + 1).First <= last) Item(p + 1).First = last + 1;
}

void TRleList::InsertRange(int32_t first, int32_t count) {
  int32_t p = 0;
  // A run that starts before the insertion point and reaches it is split, because the loop below
  // shifts whole runs. Inserting 3 columns at 5 turns a run 2..8 into 2..4 and 8..11, and the new
  // columns 5..7 have no run.
  if (TRleItem* run = GetItem(first, p); run && run->First < first) {
    std::unique_ptr<TRleItem> tail = run->Clone();
    tail->First = first;
    run->Last = first - 1;
    Insert(p + 1, std::move(tail));
  }
  for (auto& item : items_)
    if (item->First >= first) {
      item->First += count;
      item->Last += count;
    }
}

void TRleList::DeleteRange(int32_t first, int32_t count) {
  if (count <= 0) return;
  const int32_t last = first + count - 1;
  int32_t p = 0;
  if (GetItem(first, p))
    p = CutAround(p, first, last);
  else if (p >= Count())
    p = Count() - 1;
  for (int32_t i = p + 1; i < Count();) {
    TRleItem& run = Item(i);
    if (run.Last <= last) {
      Delete(i);
      continue;
    }
    // A run starting inside the deleted columns would shift too far left, so its start is held at
    // first.
    run.First = std::max(run.First - count, first);
    // A run ending at limit_ - 1 or beyond keeps its end, so formatting that reaches the edge
    // still does after the deletion.
    if (run.Last < limit_ - 1) run.Last -= count;
    ++i;
  }
  // The runs on both sides of the deletion may now touch and be equal, also when they are the two
  // halves of a run cut above.
  if (p >= 0 && p + 1 < Count() && Item(p).Last + 1 == Item(p + 1).First && Item(p).IsEqual(Item(p + 1))) {
    Item(p).Last = Item(p + 1).Last;
    Delete(p + 1);
  }
}

void TRleList::MoveCol(int32_t from, int32_t to) {
  CopyCol(from, to);
  // Without the check, moving a column onto itself would erase it. A target that CopyCol ignores
  // still leaves the source cleared.
  if (from != to) SetNull(from, from);
}

void TRleList::CopyCol(int32_t from, int32_t to) {
  if (to < 0 || to > limit_) return;
  if (const TRleItem* run = AtCol(from)) {
    // A clone is needed since Add takes ownership and may cut or delete existing runs.
    std::unique_ptr<TRleItem> copy = run->Clone();
    copy->First = copy->Last = to;
    Add(std::move(copy));
  } else {
    // A source without a run clears the target, so the target ends up with the defaults as well.
    SetNull(to, to);
  }
}

// Appends clones without sorting or merging, so the order of the list relies on it being empty
// before the call.
void TRleList::CopyFrom(const TRleList& other) {
  for (const auto& item : other.items_) items_.push_back(item->Clone());
}

bool TColInfo::IsEqual(const TRleItem& other) const {
  // The cast gives null for a run of another class, which then counts as unequal.
  const auto* info = dynamic_cast<const TColInfo*>(&other);
  return info && info->Width == Width && info->XF == XF && info->Options == Options;
}

// Columns with a custom width are left alone. The others either follow the new width or, with
// take_new_width false, are marked custom so that they keep the width they have.
void TColInfo::ChangeStandardWidth(int32_t width, bool take_new_width) {
  if (Options & kCustomWidth) return;
  if (take_new_width)
    Width = width;
  else
    Options |= kCustomWidth;
}

bool TColAutofitInfo::IsEqual(const TRleItem& other) const {
  const auto* info = dynamic_cast<const TColAutofitInfo*>(&other);
  return info && info->Autofit == Autofit && info->Merged == Merged && info->Adjustment == Adjustment &&
         info->AdjustmentFixed == AdjustmentFixed && info->MinWidth == MinWidth && info->MaxWidth == MaxWidth;
}

bool TKeepTogetherInfo::IsEqual(const TRleItem& other) const {
  const auto* info = dynamic_cast<const TKeepTogetherInfo*>(&other);
  return info && info->Level == Level;
}

TColInfoRecord::TColInfoRecord(TBytes data, const IBiff8XFNumbers* xf_map)
    : TxBaseRecord(kId, std::move(data)), xf_map_(xf_map) {
  // The last field read is the word at offset 8, so ten bytes cover the accessors.
  if (Get_DataSize() < 10) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
}

// The highest zero-based column index the lists accept, itself included.
int32_t TColInfoList::Limit() { return TWbConsts::Get_Max_Columns() + 1; }

TColInfoList::TColInfoList(bool uses_standard_width)
    : columns_(Limit()), autofit_(Limit()), keep_together_(Limit()), uses_standard_width_(uses_standard_width) {}

// Both widths become unset (negative), not the initial 8 characters; the standard-width and dialog
// settings are kept.
void TColInfoList::Clear() {
  columns_.Clear();
  autofit_.Clear();
  keep_together_.Clear();
  default_width_ = -1;
  standard_width_ = -1;
}

void TColInfoList::CopyFrom(const TColInfoList& other) {
  // Copying a list onto itself would append to the vector being iterated.
  if (&other == this) XlsMessages::ThrowException(XlsErr::xeInternalError);
  columns_.CopyFrom(other.columns_);
  autofit_.CopyFrom(other.autofit_);
  keep_together_.CopyFrom(other.keep_together_);
  default_width_ = other.default_width_;
  standard_width_ = other.standard_width_;
  uses_standard_width_ = other.uses_standard_width_;
  dialog_sheet_ = other.dialog_sheet_;
}

// The standard width applies only while the character width is unset or 8; another character width
// overrides it. With a standard width of 2560, a default of 8 gives 2560, while a default of 10 is
// converted from characters instead.
bool TColInfoList::UsesStdWidth256() const {
  return uses_standard_width_ && standard_width_ >= 0 && (default_width_ < 0 || default_width_ == 8);
}

int32_t TColInfoList::Get_DefColWidth() const {
  if (dialog_sheet_) return 256;
  if (UsesStdWidth256()) return standard_width_;
  return TExcelMetrics::DefColWidthAdapt(default_width_ < 0 ? 8 : default_width_);
}

void TColInfoList::Set_DefColWidth(int32_t width) {
  if (uses_standard_width_) {
    // Must be read before default_width_ is set to 8, which could itself make the standard width
    // apply.
    const bool used_standard = UsesStdWidth256();
    default_width_ = 8;
    // Columns that followed the old standard width take the new one. If it was not in effect, they
    // are marked custom and keep their own width.
    ChangeStandardWidth(width, used_standard);
    standard_width_ = width;
    return;
  }
  standard_width_ = -1;
  default_width_ = TExcelMetrics::InverseDefColWidthAdapt(width);
}

void TColInfoList::ChangeStandardWidth(int32_t width, bool take_new_width) {
  for (int32_t i = 0; i < columns_.Count(); ++i) ColumnAtPos(i).ChangeStandardWidth(width, take_new_width);
}

int32_t TColInfoList::GetXF(int32_t col) const {
  const TColInfo* column = ColumnAtCol(col);
  return column ? column->XF : 0;
}

void TColInfoList::GetXF(int32_t col, int32_t& xf) const {
  if (const TColInfo* column = ColumnAtCol(col)) xf = column->XF;
}

int32_t TColInfoList::GetColOptions(int32_t col) const {
  const TColInfo* column = ColumnAtCol(col);
  return column ? column->Options : 0;
}

// Zero stands both for an empty list and for a last run ending at column 0.
int32_t TColInfoList::Get_LastCol() const { return Get_Count() ? ColumnAtPos(Get_Count() - 1).Last : 0; }

int32_t TColInfoList::Get_ColCount() const {
  const int32_t count = Get_Count();
  if (count == 0) return 0;
  const int32_t last = ColumnAtPos(count - 1).Last;
  // A last run reaching Limit() is treated as an open tail and not counted: with runs 0..3 and
  // 4..Limit() the count is 4.
  if (last + 1 < Limit() + 1) return last + 1;
  return count > 1 ? ColumnAtPos(count - 2).Last + 1 : 0;
}

// The XF of the tail running to the last column, or 0 if no run reaches it. The two searches below
// treat it as the background that other formats are compared with.
int32_t TColInfoList::CalcLastXF() const {
  const int32_t count = Get_Count();
  if (count == 0 || ColumnAtPos(count - 1).Last < Limit()) return 0;
  return ColumnAtPos(count - 1).XF;
}

int32_t TColInfoList::MaxFormattedCol() const {
  const int32_t tail_xf = CalcLastXF();
  int32_t before_tail = -1;
  for (int32_t i = Get_Count() - 1; i >= 0; --i) {
    const TColInfo& run = ColumnAtPos(i);
    // With XF 5 on 0..3 and XF 7 on 4..Limit(), the tail XF is 7 and the result is 3.
    if (run.XF != tail_xf) return run.Last;
    if (i + 1 < Get_Count() && ColumnAtPos(i + 1).First != run.Last + 1) return run.Last;
    before_tail = run.First - 1;
  }
  return tail_xf != 0 ? before_tail : -1;
}

int32_t TColInfoList::MinFormattedCol() const {
  const int32_t tail_xf = CalcLastXF();
  int32_t after_block = -1;
  for (int32_t i = 0; i < Get_Count(); ++i) {
    const TColInfo& run = ColumnAtPos(i);
    // With XF 7 on 0..3, XF 5 on 4..6 and XF 7 on 7..Limit(), the result is 4.
    if (run.XF != tail_xf) return run.First;
    if (i > 0 && ColumnAtPos(i - 1).Last + 1 != run.First) return run.First;
    after_block = run.Last + 1;
  }
  return tail_xf != 0 ? after_block : -1;
}

std::vector<TColumnBlock> TColInfoList::GetColumnBlocks(int32_t first, int32_t last) const {
  std::vector<TColumnBlock> blocks;
  int32_t position = 0;
  // Without a run at first, position names the run before it, so the scan starts one later; -1
  // becomes 0.
  if (!columns_.GetItem(first, position)) ++position;
  last = std::min(last, Limit());
  for (int32_t i = std::max(position, 0); i < Get_Count(); ++i) {
    const TColInfo& run = ColumnAtPos(i);
    if (run.First > last) break;
    // Blocks are one-based, hence the added ones. They are whole runs, so a block may begin before
    // first or end after last.
    blocks.push_back(TColumnBlock::Create(run.First + 1, std::min(run.Last + 1, Limit() + 1), run.Width, run.Options,
                                          run.XF));
  }
  return blocks;
}

void TColInfoList::SetColWidth(int32_t first, int32_t last, int32_t width) {
  const int32_t default_width = Get_DefColWidth();
  columns_.SetProp(
      first, last,
      [&](int32_t a, int32_t b) -> std::unique_ptr<TRleItem> {
        // A column without a run already has the default width, so none is made. Existing runs
        // still get the width and the custom bit.
        if (width == default_width) return nullptr;
        return std::make_unique<TColInfo>(a, b, width, 0, 0, false);
      },
      [&](TRleItem& item) {
        auto& run = static_cast<TColInfo&>(item);
        run.Width = width;
        run.Options |= TColInfo::kCustomWidth;
      });
}

void TColInfoList::SetColHidden(int32_t first, int32_t last, bool hidden) {
  const int32_t default_width = Get_DefColWidth();
  columns_.SetProp(
      first, last,
      [&](int32_t a, int32_t b) -> std::unique_ptr<TRleItem> {
        // Columns without a run are visible already. When hiding, the new run has the default
        // width without the custom bit, so it still follows a later change of the standard width.
        if (!hidden) return nullptr;
        return std::make_unique<TColInfo>(a, b, default_width, 0, TColInfo::kHidden, true);
      },
      [&](TRleItem& item) {
        auto& run = static_cast<TColInfo&>(item);
        run.Options = hidden ? run.Options | TColInfo::kHidden : run.Options & ~TColInfo::kHidden;
      });
}

void TColInfoList::SetColOutlineLevel(int32_t first, int32_t last, int32_t level) {
  const int32_t default_width = Get_DefColWidth();
  columns_.SetProp(
      first, last,
      [&](int32_t a, int32_t b) -> std::unique_ptr<TRleItem> {
        // Level zero needs no new run, but existing runs are still reset to it through the
        // modifier.
        if (level <= 0) return nullptr;
        auto run = std::make_unique<TColInfo>(a, b, default_width, 0, 0, true);
        run->SetColOutlineLevel(level);
        return run;
      },
      [&](TRleItem& item) { static_cast<TColInfo&>(item).SetColOutlineLevel(level); });
}

void TColInfoList::SetColFormat(int32_t first, int32_t last, int32_t xf) {
  const int32_t default_width = Get_DefColWidth();
  columns_.SetProp(
      first, last,
      [&](int32_t a, int32_t b) -> std::unique_ptr<TRleItem> {
        // A negative xf makes no new runs and resets existing ones to 0; an xf of 0 does create
        // runs.
        if (xf < 0) return nullptr;
        return std::make_unique<TColInfo>(a, b, default_width, xf, 0, true);
      },
      [&](TRleItem& item) { static_cast<TColInfo&>(item).XF = std::max(xf, 0); });
}

// Replaces the whole option word, including the hidden and custom-width bits and the outline
// level.
void TColInfoList::SetColOptions(int32_t col, int32_t options) {
  const int32_t default_width = Get_DefColWidth();
  columns_.SetProp(
      col, col,
      [&](int32_t a, int32_t b) -> std::unique_ptr<TRleItem> {
        if (options == 0) return nullptr;
        return std::make_unique<TColInfo>(a, b, default_width, 0, options, true);
      },
      [&](TRleItem& item) { static_cast<TColInfo&>(item).Options = options; });
}

void TColInfoList::AddBiff8Record(const TColInfoRecord& record) {
  const int32_t first = record.FirstColumn();
  int32_t last = record.LastColumn();
  // A BIFF8 sheet ends at column index 255, so a run that reaches this edge is extended to the
  // edge of the larger grid.
  if (last > 254) last = Limit();
  // Add would clamp such a range; here the record is dropped instead.
  if (first < 0 || last > Limit() || last < first) return;
  columns_.Add(std::make_unique<TColInfo>(first, last, record.Width(), record.XF(), record.Options(), true));
}

void TColInfoList::MarkColForAutofit(int32_t col, bool autofit, double adjustment, int32_t fixed, int32_t min_width,
                                     int32_t max_width, bool merged) {
  autofit_.SetNull(col, col);
  // For a merged column the request is stored in Merged and Autofit stays false. With autofit and
  // merged both true, IsColMarkedForAutofit says no while MarkedOrMerged says yes.
  autofit_.Add(std::make_unique<TColAutofitInfo>(col, merged ? false : autofit, merged ? autofit : false, adjustment,
                                                 fixed, min_width, max_width));
}

bool TColInfoList::IsColMarkedForAutofit(int32_t col) const {
  const TColAutofitInfo* mark = AutofitAt(col);
  return mark && mark->Autofit;
}

bool TColInfoList::MarkedOrMerged(int32_t col) const {
  const TColAutofitInfo* mark = AutofitAt(col);
  return mark && (mark->Autofit || mark->Merged);
}

bool TColInfoList::ColNeedsAutofit(int32_t col) const {
  const TColAutofitInfo* mark = AutofitAt(col);
  // Unlike IsColMarkedForAutofit, a column without a mark counts as yes; only a mark with Autofit
  // off excludes it.
  return !mark || mark->Autofit;
}

void TColInfoList::GetAutofitInfo(int32_t col, double& adjustment, int32_t& fixed, int32_t& min_width,
                                  int32_t& max_width) const {
  const TColAutofitInfo* mark = AutofitAt(col);
  adjustment = mark ? mark->Adjustment : 0;
  fixed = mark ? mark->AdjustmentFixed : 0;
  min_width = mark ? mark->MinWidth : 0;
  max_width = mark ? mark->MaxWidth : 0;
}

void TColInfoList::KeepColsTogether(int32_t first, int32_t last, int32_t level, bool replace) {
  if (replace) {
    // Replacing stores the level as given, even zero, and overrides higher levels.
    keep_together_.Add(std::make_unique<TKeepTogetherInfo>(first, last, level));
    return;
  }
  keep_together_.SetProp(
      first, last,
      [&](int32_t a, int32_t b) -> std::unique_ptr<TRleItem> {
        if (level <= 0) return nullptr;
        return std::make_unique<TKeepTogetherInfo>(a, b, level);
      },
      [&](TRleItem& item) {
        auto& mark = static_cast<TKeepTogetherInfo&>(item);
        // Without replace a level can only rise. Adding level 1 on 4..8 to a run 2..5 of level 2
        // leaves 2..5 as it is and gives 6..8 level 1.
        mark.Level = std::max(mark.Level, level);
      });
}

int32_t TColInfoList::GetKeepColsTogether(int32_t col) const {
  const auto* mark = static_cast<const TKeepTogetherInfo*>(keep_together_.AtCol(col));
  return mark ? mark->Level : 0;
}

bool TColInfoList::HasKeepColsTogether() const {
  for (int32_t i = 0; i < keep_together_.Count(); ++i)
    if (static_cast<const TKeepTogetherInfo&>(keep_together_.AtPos(i)).Level != 0) return true;
  return false;
}

void TColInfoList::InsertColumns(int32_t col, int32_t count) {
  for (TRleList* list : {&columns_, &autofit_, &keep_together_}) list->InsertRange(col, count);
}

void TColInfoList::DeleteColumns(int32_t col, int32_t count) {
  for (TRleList* list : {&columns_, &autofit_, &keep_together_}) list->DeleteRange(col, count);
}

void TColInfoList::MoveColumns(int32_t from, int32_t to) {
  for (TRleList* list : {&columns_, &autofit_, &keep_together_}) list->MoveCol(from, to);
}

void TColInfoList::CopyColumns(int32_t from, int32_t to) {
  for (TRleList* list : {&columns_, &autofit_, &keep_together_}) list->CopyCol(from, to);
}

void TColInfoList::ArrangeInsertCols(const TXlsCellRange& range, int32_t count, const TSheetInfo& info) {
  if (info.InsSheet < 0 || info.InsSheet != info.FormulaSheet) return;
  // Widened to 64 bits before multiplying so the product can't overflow. A range of 3 columns with
  // count 2 inserts 6 columns at Left; count -2 deletes 6 from there.
  const int64_t shift = int64_t{count} * range.ColCount();
  if (shift >= 0) {
    if (range.Left + shift > Limit())
      XlsMessages::ThrowException(XlsErr::xeTooManyColumns, {range.Left + shift + 1, int64_t{Limit()} + 1});
    InsertColumns(range.Left, static_cast<int32_t>(shift));
  } else {
    DeleteColumns(range.Left, static_cast<int32_t>(-shift));
  }
}

void TColInfoList::ArrangeMoveCols(const TXlsCellRange& range, int32_t dest_col, const TSheetInfo& info) {
  if (info.InsSheet < 0 || info.InsSheet != info.FormulaSheet || dest_col == range.Left) return;
  const int32_t offset = dest_col - range.Left;
  // The order keeps a column from being overwritten before it has moved. Moving 2..4 to start at 3
  // goes 4 to 5, 3 to 4, 2 to 3; in rising order column 2 would land on 3 first.
  if (offset < 0)
    for (int32_t col = range.Left; col <= range.Right; ++col) MoveColumns(col, col + offset);
  else
    for (int32_t col = range.Right; col >= range.Left; --col) MoveColumns(col, col + offset);
}

// Lays the copies side by side: range 2..3 copied twice to 10 fills 10..11 and 12..13. Each step
// reads the current lists, so targets must not cover source columns still to be read.
void TColInfoList::CopyCols(const TXlsCellRange& range, int32_t dest_col, int32_t count) {
  for (int32_t k = 0; k < count; ++k)
    for (int32_t col = range.Left; col <= range.Right; ++col)
      CopyColumns(col, dest_col + (col - range.Left) + k * range.ColCount());
}

void TColInfoList::CalcGuts(TGutsRecord& guts) const {
  int32_t level = 0;
  for (int32_t i = 0; i < Get_Count(); ++i) level = std::max(level, ColumnAtPos(i).GetColOutlineLevel());
  guts.Set_ColLevel(level);
}

void TColInfoList::SaveDefColWidth(IDataStream& stream) const { TDefColWidthRecord::SaveRecord(stream, default_width_); }

void TColInfoList::SaveStandardWidth(IDataStream& stream) const {
  // Uses the same test as StandardWidthSize, so the reported size matches what is written: a
  // 4-byte header and 2 bytes of data.
  if (StandardWidthSize() == 0) return;
  stream.WriteHeader(0x0099, 2);
  stream.Write16(static_cast<uint16_t>(standard_width_));
}

// With a null stream nothing is written and only the size is added up. A null range stands for the
// whole sheet.
int64_t TColInfoList::SaveToStream(IDataStream* stream, TSaveData& save, const TXlsCellRange& range) const {
  if (stream) SaveDefColWidth(*stream);
  int64_t total = TWordRecord::StandardSize();
  const int32_t left = range.IsNull() ? 0 : range.Left;
  const int32_t right = range.IsNull() ? 256 : range.Right;
  for (int32_t i = 0; i < Get_Count(); ++i) {
    const TColInfo& run = ColumnAtPos(i);
    if (run.Last < left) continue;
    // The runs are sorted, so none after this one can qualify either.
    if (run.First > right || run.First >= 256) break;
    // Four bytes of header and twelve of body, counted before the stream check so that measuring
    // and writing agree.
    total += 16;
    if (!stream) continue;
    stream->WriteHeader(TColInfoRecord::kId, 12);
    stream->Write16(static_cast<uint16_t>(std::max(run.First, left)));
    // For a whole sheet, a run up to Limit() is written as ending at 256, which AddBiff8Record
    // extends to Limit() again on reading.
    stream->Write16(static_cast<uint16_t>(std::min(run.Last, right)));
    stream->Write16(static_cast<uint16_t>(run.Width));
    stream->Write16(static_cast<uint16_t>(save.GetBiff8FromCellXF(run.XF)));
    stream->Write16(static_cast<uint16_t>(run.Options));
    stream->Write16(0);
  }
  return total;
}

int64_t TColInfoList::TotalSizeNoStdWidth(const TXlsCellRange& range) const {
  // Only fills the parameter: without a stream the loop never reaches the XF mapping.
  TSaveData save;
  return SaveToStream(nullptr, save, range);
}

}  // namespace vl::xls
