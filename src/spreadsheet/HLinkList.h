#pragma once
// The hyperlinks of a sheet, kept as one record of the sheet's hyperlink list. BIFF8 writes each as an
// HLINK record, followed by HLINKTOOLTIP when it has a hint.
#include <cstdint>
#include <utility>
#include <vector>

#include "CellAddress.h"
#include "UHLinkRecord.h"
#include "WbConsts.h"
#include "XlsBaseRecord.h"

namespace vl::xls {

class TSheet;

class THLinkList : public TBaseRecord {
 public:
  static constexpr int32_t kHLinkId = 440, kTooltipId = 0x0800;
  struct TEntry {
    TXlsCellRange Range;  // 0-based
    THyperLink Link;
  };

  // The sheet's list, added to it when missing.
  static THLinkList& Of(TSheet& sheet);
  // None when the sheet has no list.
  static const THLinkList* Find(const TSheet& sheet);
  static THLinkList* Find(TSheet& sheet) { return const_cast<THLinkList*>(Find(std::as_const(sheet))); }

  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
  const TEntry& Entry(int32_t index) const { return entries_.at(static_cast<size_t>(index)); }
  // xeInvalidHyperlinkType for a kind outside URL to current workbook.
  void Add(const TXlsCellRange& range, const THyperLink& link);
  void SetLink(int32_t index, const THyperLink& link);
  void SetRange(int32_t index, const TXlsCellRange& range) { entries_.at(static_cast<size_t>(index)).Range = range; }
  void Delete(int32_t index) { entries_.erase(entries_.begin() + index); }
  // Links follow the sheet's cells: see ShiftWithCells and MoveWithBlock.
  void Shift(bool rows, int32_t at, int32_t count, int32_t first, int32_t last);
  void MoveRange(const TXlsCellRange& block, int32_t new_row, int32_t new_col);
  // Removes the links lying wholly inside the range.
  void ClearRange(const TXlsCellRange& range);

  std::unique_ptr<TBaseRecord> DoCopyTo(const TSheetInfo*) const override { return MemberwiseClone(); }
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<THLinkList>(*this); }
  int32_t Get_GetId() const override { return kHLinkId; }
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const override;
  int32_t TotalSize() const override;
  int32_t TotalSizeNoHeaders() const override;

 private:
  std::vector<TxBaseRecord> Records() const;
  std::vector<TEntry> entries_;
};

}  // namespace vl::xls
