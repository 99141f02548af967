/*
 * Reads SELECTION records into one range list per pane and writes them back, spreading a long list
 * over several records. Loading appends to a pane's list, while Select replaces it. MustSavePane
 * picks the panes to write from the window and pane records, and both the size and the save loop
 * ask it, so the two agree. BIFF8 row and column limits are checked on saving, not when a
 * selection is set.
 */
#include "SheetSelection.h"

#include "Biff8Utils.h"
#include "BitOps.h"
#include "SheetSection.h"
#include "SheetWindow.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

constexpr size_t kSelectionHeader = 9, kRangeBytes = 6;
constexpr uint8_t kSelectionsExcluded = 0x02;


}  // namespace

TBiff8SelectionRecord::TBiff8SelectionRecord(int32_t id, TBytes data, std::shared_ptr<TContinueRecord> continuation)
    : TxBaseRecord(id, std::move(data), std::move(continuation)) {
  // The header test has to come first, because RangeCount reads bytes 7 and 8. Two ranges need 9 +
  // 6 × 2 = 21 bytes; a longer body is accepted.
  if (Data().size() < kSelectionHeader ||
      Data().size() < kSelectionHeader + kRangeBytes * static_cast<size_t>(RangeCount()))
    XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
}

TXlsCellRange TBiff8SelectionRecord::Range(int32_t index) const {
  const size_t at = kSelectionHeader + kRangeBytes * static_cast<size_t>(index);
  // The body stores first row, last row, first column, last column, but Create takes top, left,
  // bottom, right, so the offsets are read in the order 0, 4, 2, 5. Range 1 starts at byte 9 + 6 =
  // 15.
  return TXlsCellRange::Create(GetWord(at), Data().at(at + 4), Biff8Utils::ExpandBiff8Row(GetWord(at + 2)),
                               Biff8Utils::ExpandBiff8Col(Data().at(at + 5)));
}

void TPaneSelection::AddRecord(const TBiff8SelectionRecord& record) {
  active_row_ = record.ActiveRow();
  active_col_ = record.ActiveCol();
  active_range_index_ = record.ActiveRangeIndex();
  // Ranges are added to those already there, since a pane with more than 1367 ranges arrives in
  // several records. The active cell and index are those of the last record read; SaveToStream
  // repeats the same values in each one.
  ranges_.reserve(ranges_.size() + static_cast<size_t>(record.RangeCount()));
  for (int32_t i = 0; i < record.RangeCount(); ++i) ranges_.push_back(record.Range(i));
}

void TPaneSelection::Select(const std::vector<TXlsCellRange>& ranges, int32_t active_row, int32_t active_range_index,
                            int32_t active_col) {
  // An empty list keeps the old selection, and front() below needs at least one range.
  if (ranges.empty()) return;
  active_row_ = active_row < 0 ? ranges.front().Top : active_row;
  active_col_ = active_col < 0 ? ranges.front().Left : active_col;
  active_range_index_ = active_range_index;
  ranges_ = ranges;
}

int64_t TPaneSelection::ActualRecordSize(int32_t position) const {
  const int64_t left = static_cast<int64_t>(ranges_.size()) - position;
  // The 4 is the record header. With 1400 ranges, position 0 gives 4 + 9 + 6 × 1367 = 8215 bytes
  // and position 1367 gives 4 + 9 + 6 × 33 = 211.
  return 4 + static_cast<int64_t>(kSelectionHeader) + kRangeBytes * std::clamp<int64_t>(left, 0, kMaxRangesPerRecord);
}

int64_t TPaneSelection::TotalSize(const TSaveData* save) const {
  // The same test as in SaveToStream; if they differed, the size would not match the bytes
  // written. An empty list gives 0 through the loop.
  if (save && (save->ExcludedRecords & kSelectionsExcluded)) return 0;
  int64_t total = 0;
  for (size_t position = 0; position < ranges_.size(); position += kMaxRangesPerRecord)
    total = AddSizes(total, ActualRecordSize(static_cast<int32_t>(position)));
  return total;
}

void TPaneSelection::SaveToStream(IDataStream& stream, TSaveData& save, int32_t pane) const {
  if (ranges_.empty() || (save.ExcludedRecords & kSelectionsExcluded)) return;
  // Contracted before the first header goes out, so an active cell beyond the limits throws before
  // anything of this pane is written.
  const int32_t active_row = Biff8Utils::CheckAndContractBiff8Row(active_row_);
  const int32_t active_col = Biff8Utils::CheckAndContractBiff8Col(active_col_);
  for (size_t position = 0; position < ranges_.size(); position += kMaxRangesPerRecord) {
    const size_t count = std::min<size_t>(kMaxRangesPerRecord, ranges_.size() - position);
    stream.WriteHeader(TBiff8SelectionRecord::kId, static_cast<uint16_t>(kSelectionHeader + kRangeBytes * count));
    const uint8_t pane_byte = static_cast<uint8_t>(pane);
    stream.Write(&pane_byte, 1);
    stream.Write16(static_cast<uint16_t>(active_row));
    stream.Write16(static_cast<uint16_t>(active_col));
    stream.Write16(static_cast<uint16_t>(active_range_index_));
    stream.Write16(static_cast<uint16_t>(count));
    for (size_t i = position; i < position + count; ++i) {
      const TXlsCellRange& range = ranges_[i];
      // Top and left are checked and written unchanged, while bottom and right are contracted, the
      // reverse of the expansion in TBiff8SelectionRecord::Range.
      Biff8Utils::CheckRow(range.Top);
      Biff8Utils::CheckCol(range.Left);
      stream.Write16(static_cast<uint16_t>(range.Top));
      stream.Write16(static_cast<uint16_t>(Biff8Utils::CheckAndContractBiff8Row(range.Bottom)));
      const uint8_t cols[2] = {static_cast<uint8_t>(range.Left),
                               static_cast<uint8_t>(Biff8Utils::CheckAndContractBiff8Col(range.Right))};
      stream.Write(cols, 2);
    }
  }
}

void TPaneSelection::SaveToPxl(TPxlStream& stream) const {
  // An active cell past row 16383 or column 255 does not fit the fields below, so no record is
  // written at all.
  if (active_row_ > 16383 || active_col_ > 255) return;
  TXlsCellRange range = TXlsCellRange::Create(active_row_, active_col_, active_row_, active_col_);
  if (!ranges_.empty()) {
    const TXlsCellRange& first = ranges_.front();
    // The first range is taken only when it fits completely; otherwise the active cell stands in
    // as a range of one cell. A first range that reaches row 20000 is therefore saved as just the
    // active cell.
    if (first.Top >= 0 && first.Bottom <= 16383 && first.Left >= 0 && first.Right <= 255) range = first;
  }
  stream.WriteByte(29);
  stream.Write16(static_cast<uint16_t>(range.Top));
  stream.WriteByte(static_cast<uint8_t>(range.Left));
  stream.Write16(static_cast<uint16_t>(range.Bottom));
  stream.WriteByte(static_cast<uint8_t>(range.Right));
  stream.Write16(static_cast<uint16_t>(active_row_));
  stream.WriteByte(static_cast<uint8_t>(active_col_));
}

TSheetSelection::TSheetSelection(const TSheetSelection& other) {
  // The panes are held by unique_ptr and need a deep copy; an absent pane stays null.
  for (size_t i = 0; i < panes_.size(); ++i)
    if (other.panes_[i]) panes_[i] = other.panes_[i]->Clone();
}

bool TSheetSelection::MustSavePane(int32_t pane, const TWindow2Record& window, const TPaneRecord* pane_record) const {
  if (!ValidPane(pane) || !panes_[static_cast<size_t>(pane)]) return false;
  // A frozen window saves a single pane, and none without a pane record. A plain split saves each
  // pane that its splits create, such as 3 and 1 for a column split alone. An undivided window
  // saves just pane 3.
  if (window.Get_IsFrozen()) return pane_record && pane == pane_record->ActivePaneForSelection();
  if (pane_record) return pane_record->IncludesPaneForSelection(pane);
  return pane == 3;
}

int64_t TSheetSelection::TotalSize(const TWindow2Record& window, const TPaneRecord* pane_record,
                                   const TSaveData* save) const {
  int64_t total = 0;
  for (int32_t pane : kSaveOrder)
    if (MustSavePane(pane, window, pane_record)) total = AddSizes(total, panes_[static_cast<size_t>(pane)]->TotalSize(save));
  return total;
}

void TSheetSelection::SaveToStream(IDataStream& stream, TSaveData& save, const TWindow2Record& window,
                                   const TPaneRecord* pane_record) const {
  for (int32_t pane : kSaveOrder)
    if (MustSavePane(pane, window, pane_record)) panes_[static_cast<size_t>(pane)]->SaveToStream(stream, save, pane);
}

void TSheetSelection::SaveToPxl(TPxlStream& stream) const {
  // PXL gets the upper left pane's selection, whatever the split.
  if (panes_[3]) panes_[3]->SaveToPxl(stream);
}

void TSheetSelection::AddBiff8Record(std::unique_ptr<TBiff8SelectionRecord> record) {
  if (!record || !ValidPane(record->Pane())) return;
  // Taken by reference, so that a selection created below lands in the array.
  auto& selection = panes_[static_cast<size_t>(record->Pane())];
  if (!selection) selection = std::make_unique<TPaneSelection>();
  selection->AddRecord(*record);
}

void TSheetSelection::Select(int32_t pane, const std::vector<TXlsCellRange>& ranges, int32_t active_range_index,
                             int32_t active_col, int32_t active_row) {
  if (!ValidPane(pane)) return;
  auto& selection = panes_[static_cast<size_t>(pane)];
  if (!selection) selection = std::make_unique<TPaneSelection>();
  selection->Select(ranges, active_row, active_range_index, active_col);
}

const TPaneSelection* TSheetSelection::Get_Pane(int32_t pane) const {
  // The getters below rely on this range check and turn null into an empty list, an empty address
  // or 0.
  return ValidPane(pane) ? panes_[static_cast<size_t>(pane)].get() : nullptr;
}

std::vector<TXlsCellRange> TSheetSelection::GetSelection(int32_t pane) const {
  const TPaneSelection* selection = Get_Pane(pane);
  return selection ? selection->GetSelection() : std::vector<TXlsCellRange>{};
}

TCellAddress TSheetSelection::GetActiveCellBase1(int32_t pane) const {
  const TPaneSelection* selection = Get_Pane(pane);
  return selection ? selection->GetActiveCellBase1() : TCellAddress::Empty();
}

int32_t TSheetSelection::ActiveCellId(int32_t pane) const {
  const TPaneSelection* selection = Get_Pane(pane);
  return selection ? selection->GetActiveCellId() : 0;
}

void TSheetSelection::SwitchPanes(bool on) {
  const size_t from = on ? 3 : 0, to = on ? 0 : 3;
  // Taken out before the reset loop, which would otherwise destroy it. If the source pane has no
  // selection, all four end up empty.
  auto moved = std::move(panes_[from]);
  for (auto& pane : panes_) pane.reset();
  panes_[to] = std::move(moved);
}

}  // namespace vl::xls
