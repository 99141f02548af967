#pragma once
// The cell selection of a sheet, one per pane (0 lower right, 1 upper right, 2 lower left, 3 upper left),
// with the SELECTION records it is read from and written as.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "CellAddress.h"
#include "XlsBaseRecord.h"

namespace vl::xls {

class TWindow2Record;
class TPaneRecord;

// A SELECTION record as read: pane, active row and column, active range index, range count, then six
// bytes per range.
class TBiff8SelectionRecord : public TxBaseRecord {
 public:
  static constexpr int32_t kId = 0x001D;
  // xeExcelInvalid when the body cannot hold the ranges it counts.
  TBiff8SelectionRecord(int32_t id, TBytes data, std::shared_ptr<TContinueRecord> continuation = nullptr);
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TBiff8SelectionRecord>(*this); }
  int32_t Pane() const { return Data()[0]; }
  int32_t ActiveRow() const { return GetWord(1); }
  int32_t ActiveCol() const { return GetWord(3); }
  int32_t ActiveRangeIndex() const { return GetWord(5); }
  int32_t RangeCount() const { return GetWord(7); }
  // 0-based; a last row or column on the BIFF8 edge stays there.
  TXlsCellRange Range(int32_t index) const;
};

class TPaneSelection {
 public:
  static constexpr int32_t kMaxRangesPerRecord = 1367;  // 1367 × 6 + 9 = 8211 bytes

  std::unique_ptr<TPaneSelection> Clone() const { return std::make_unique<TPaneSelection>(*this); }
  void AddRecord(const TBiff8SelectionRecord& record);
  // A negative active row or column takes the first range's top or left.
  void Select(const std::vector<TXlsCellRange>& ranges, int32_t active_row, int32_t active_range_index,
              int32_t active_col);
  const std::vector<TXlsCellRange>& GetSelection() const { return ranges_; }
  TCellAddress GetActiveCellBase1() const { return TCellAddress::Create(active_row_ + 1, active_col_ + 1); }
  int32_t GetActiveCellId() const { return active_range_index_; }
  int32_t ActiveRow() const { return active_row_; }
  int32_t ActiveCol() const { return active_col_; }
  // The size of the record that starts with the range at the position.
  int64_t ActualRecordSize(int32_t position) const;
  int64_t TotalSize(const TSaveData* save = nullptr) const;
  // xeTooManyRows or xeTooManyColumns for cells beyond BIFF8 other than its last row and column.
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t pane) const;
  void SaveToPxl(TPxlStream& stream) const;

 private:
  int32_t active_row_ = 0, active_col_ = 0, active_range_index_ = 0;
  std::vector<TXlsCellRange> ranges_;
};

class TSheetSelection {
 public:
  TSheetSelection() = default;
  TSheetSelection(const TSheetSelection& other);
  TSheetSelection& operator=(const TSheetSelection&) = delete;

  std::unique_ptr<TSheetSelection> Clone() const { return std::make_unique<TSheetSelection>(*this); }
  // Whether the pane's selection is written with this window.
  bool MustSavePane(int32_t pane, const TWindow2Record& window, const TPaneRecord* pane_record) const;
  int64_t TotalSize(const TWindow2Record& window, const TPaneRecord* pane_record, const TSaveData* save = nullptr) const;
  void SaveToStream(IDataStream& stream, TSaveData& save, const TWindow2Record& window,
                    const TPaneRecord* pane_record) const;
  void SaveToPxl(TPxlStream& stream) const;
  // A record of a pane outside 0 to 3 is dropped.
  void AddBiff8Record(std::unique_ptr<TBiff8SelectionRecord> record);
  void Select(int32_t pane, const std::vector<TXlsCellRange>& ranges, int32_t active_range_index, int32_t active_col,
              int32_t active_row);
  const TPaneSelection* Get_Pane(int32_t pane) const;
  std::vector<TXlsCellRange> GetSelection(int32_t pane) const;
  // An empty address for a pane without selection.
  TCellAddress GetActiveCellBase1(int32_t pane) const;
  int32_t ActiveCellId(int32_t pane) const;
  // On: pane 3's selection becomes pane 0's; off: pane 0's becomes pane 3's. The other panes are emptied.
  void SwitchPanes(bool on);

 private:
  static constexpr std::array<int32_t, 4> kSaveOrder{3, 1, 2, 0};
  static bool ValidPane(int32_t pane) { return pane >= 0 && pane <= 3; }
  std::array<std::unique_ptr<TPaneSelection>, 4> panes_;
};

}  // namespace vl::xls
