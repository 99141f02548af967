#pragma once
// How a sheet is shown: WINDOW2 (view options, first visible cell, grid colour, zooms), PLV (page layout
// view), SCL (the zoom in force) and PANE (split or frozen panes), and the sheet view built from them.
#include <cstdint>
#include <memory>

#include "CellAddress.h"
#include "ExcelColor.h"
#include "RecordLists.h"
#include "SheetSelection.h"
#include "XlsBaseRecord.h"

namespace vl::xls {

class TWindow2Record : public TBaseRecord {
 public:
  static constexpr int32_t kId = 0x023E;
  static constexpr int32_t kShowFormulas = 0x0001, kGridLines = 0x0002, kHeadings = 0x0004, kFrozen = 0x0008,
                           kZeroValues = 0x0010, kAutoGridColor = 0x0020, kRightToLeft = 0x0040,
                           kOutlineSymbols = 0x0080, kFrozenNoSplit = 0x0100, kSelected = 0x0200, kShown = 0x0400,
                           kPageBreakPreview = 0x0800, kOptionsMask = 0x08F7;

  explicit TWindow2Record(bool chart_sheet);
  // xeExcelInvalid for a body that is neither 10 nor 18 bytes.
  TWindow2Record(int32_t id, const TBytes& data);

  std::unique_ptr<TBaseRecord> DoCopyTo(const TSheetInfo* info) const override;
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TWindow2Record>(*this); }
  int32_t Get_GetId() const override { return Id; }
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const override;
  void SaveToPxl(TPxlStream& stream, int32_t row, TPxlSaveData& save) const override;
  int32_t TotalSize() const override { return DataSize + 4; }
  int32_t TotalSizeNoHeaders() const override { return DataSize; }

  // A chart sheet shows only its selected bit and zero values.
  int32_t Get_Flags() const { return IsChartSheet ? (Flags & kSelected) | kZeroValues : Flags; }
  int32_t Get_Options() const { return Get_Flags() & kOptionsMask; }
  void Set_Options(int32_t value) { Flags = (value & kOptionsMask) | (Get_Flags() & ~kOptionsMask); }
  bool Get_ShowFormulaText() const { return HasBit(kShowFormulas); }
  void Set_ShowFormulaText(bool on) { SetBit(kShowFormulas, on); }
  bool Get_ShowGridLines() const { return HasBit(kGridLines); }
  void Set_ShowGridLines(bool on) { SetBit(kGridLines, on); }
  bool Get_ShowGridHeadings() const { return HasBit(kHeadings); }
  void Set_ShowGridHeadings(bool on) { SetBit(kHeadings, on); }
  bool Get_IsFrozen() const { return HasBit(kFrozen); }
  void Set_IsFrozen(bool on) { SetBit(kFrozen, on); }
  bool Get_IsFrozenButNoSplit() const { return HasBit(kFrozenNoSplit); }
  void Set_IsFrozenButNoSplit(bool on) { SetBit(kFrozenNoSplit, on); }
  bool Get_HideZeroValues() const { return !HasBit(kZeroValues); }
  void Set_HideZeroValues(bool on) { SetBit(kZeroValues, !on); }
  bool Get_Selected() const { return HasBit(kSelected); }
  void Set_Selected(bool on);
  TExcelColor GetGridLinesColor() const;
  void SetGridLinesColor(const TExcelColor& color);
  // 0 stays 0; other zooms are kept within 10 to 400.
  void Set_SheetZoomNormalView(int32_t zoom) { SheetZoomNormalView = LimitedZoom(zoom); }
  void Set_SheetZoomPageBreakPreview(int32_t zoom) { SheetZoomPageBreakPreview = LimitedZoom(zoom); }
  static int32_t LimitedZoom(int32_t zoom);

  int32_t Flags;
  TExcelColor GridLinesColor;
  int32_t Id = kId;
  int32_t TopRow = 0, LeftCol = 0;
  int32_t SheetZoomPageBreakPreview = 0, SheetZoomNormalView = 0;
  int32_t ExtraWord = 0;
  int32_t DataSize;
  bool IsChartSheet = false;

 private:
  bool HasBit(int32_t bit) const { return (Get_Flags() & bit) != 0; }
  void SetBit(int32_t bit, bool on) { Flags = on ? Get_Flags() | bit : Get_Flags() & ~bit; }
};

class TPlvRecord : public TxBaseRecord {
 public:
  static constexpr int32_t kId = 0x088B;
  TPlvRecord(int32_t zoom, bool show_whitespace, bool show_ruler, bool page_layout);
  // A shorter body is extended with zeros.
  TPlvRecord(int32_t id, TBytes data);
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TPlvRecord>(*this); }

  int32_t Get_ZoomPageLayout() const { return GetWord(12); }
  // 0 stays 0; other zooms are kept within 10 to 400.
  void Set_ZoomPageLayout(int32_t zoom) { SetWord(12, TWindow2Record::LimitedZoom(zoom)); }
  bool Get_PageLayoutPreview() const { return Data()[14] & 0x01; }
  void Set_PageLayoutPreview(bool on) { SetFlag(0x01, on); }
  bool Get_ShowRuler() const { return Data()[14] & 0x02; }
  void Set_ShowRuler(bool on) { SetFlag(0x02, on); }
  bool Get_ShowWhitespace() const { return !(Data()[14] & 0x04); }
  void Set_ShowWhitespace(bool on) { SetFlag(0x04, !on); }

 private:
  void SetFlag(uint8_t bit, bool on);
};

class TSCLRecord : public TxBaseRecord {
 public:
  static constexpr int32_t kId = 0x00A0;
  explicit TSCLRecord(int32_t zoom);
  // A shorter body is extended with zeros.
  TSCLRecord(int32_t id, TBytes data);
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TSCLRecord>(*this); }

  // The zoom in percent; 100 for a zero denominator.
  int32_t Get_Zoom() const;
  // Kept within 10 to 400, over a denominator of 100.
  void Set_Zoom(int32_t zoom);
};

// Pane codes: 0 lower right, 1 upper right, 2 lower left, 3 upper left.
class TPaneRecord : public TBaseRecord {
 public:
  static constexpr int32_t kId = 0x0041;
  TPaneRecord() = default;
  // xeExcelInvalid for a body shorter than 10 bytes.
  TPaneRecord(int32_t id, const TBytes& data);

  std::unique_ptr<TBaseRecord> DoCopyTo(const TSheetInfo*) const override { return MemberwiseClone(); }
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TPaneRecord>(*this); }
  int32_t Get_GetId() const override { return Id; }
  // xeTooManyRows or xeTooManyColumns, before anything is written, for a first cell beyond BIFF8.
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const override;
  void SaveToPxl(TPxlStream& stream, int32_t row, TPxlSaveData& save) const override;
  int32_t TotalSize() const override { return 14; }
  int32_t TotalSizeNoHeaders() const override { return 10; }

  int32_t ActivePaneForSelection() const;
  bool IncludesPaneForSelection(int32_t pane) const;
  void EnsureSelectedVisible();
  // Row and column counts are the inserted blocks, negative for a deletion; only frozen panes move.
  void ArrangeInsertRange(const TXlsCellRange& range, int32_t row_count, bool frozen, int32_t col_count);

  int32_t Id = kId;
  int32_t RowSplit = 0, ColSplit = 0, TopRow = 0, LeftCol = 0, ActivePane = 0;
};

enum class TSheetViewType : int32_t { Normal = 0, PageLayout = 1, PageBreakPreview = 2 };

struct TSheetView {
  TSheetViewType ViewType = TSheetViewType::Normal;
  bool ShowWhitespace = false, ShowRuler = false;
  int32_t ZoomNormal = 0, ZoomPageLayout = 0, ZoomPageBreakPreview = 0;

  static TSheetView Create(TSheetViewType type, bool show_whitespace, bool show_ruler, int32_t zoom_normal,
                           int32_t zoom_page_layout, int32_t zoom_page_break_preview) {
    return {type, show_whitespace, show_ruler, zoom_normal, zoom_page_layout, zoom_page_break_preview};
  }
  bool operator==(const TSheetView&) const = default;
};

// The view that the records describe; the page layout record may be absent.
TSheetView ReadSheetView(const TWindow2Record& window, const TPlvRecord* plv);
// Stores the view in the records, creating the page layout and zoom records when missing.
void WriteSheetView(const TSheetView& view, TWindow2Record& window, std::unique_ptr<TPlvRecord>& plv,
                    std::unique_ptr<TSCLRecord>& scl);

// The view records of one sheet and its selection; WINDOW2 exists once the required records are ensured.
class TWindow {
 public:
  TWindow() = default;
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  std::unique_ptr<TWindow> Clone(const TSheetInfo* info) const;
  // WINDOW2 with 10 data bytes for chart sheets, 18 for others, when missing.
  void EnsureRequiredRecords(bool chart_sheet);
  // WINDOW2; PLV and SCL unless a dialog sheet; PANE; the selection. xeSectionNotLoaded without WINDOW2.
  void SaveToStream(IDataStream& stream, TSaveData& save, bool dialog) const;
  int64_t TotalSize(bool dialog, const TSaveData* save = nullptr) const;
  void SaveToPxl(TPxlStream& stream, TPxlSaveData& save) const;
  // Takes the other window's WINDOW2 and PANE.
  void MergeFromPxl(TWindow& other);
  void AddFutureStorage(std::unique_ptr<TBaseRecord> record) { FutureStorage.Add(std::move(record)); }

  // Frozen rows above and columns left of the split; none of either unfreezes.
  void FreezePanes(int32_t rows, int32_t cols);
  // Split positions; none of either removes the split.
  void SplitWindow(int32_t x, int32_t y);
  TCellRowAndCol GetFrozenPanes() const;
  // (x, y) of a split that is not frozen, else (0, 0).
  TCellRowAndCol GetSplitWindow() const;
  int32_t GetActivePaneForSelection() const;
  void AddOrRemovePane(bool on);
  void ScrollWindow(int32_t pane, int32_t row, int32_t col);
  TCellRowAndCol GetWindowScroll(int32_t pane) const;
  TSheetView GetSheetView() const { return ReadSheetView(Window2(), Plv.get()); }
  void SetSheetView(const TSheetView& view) { WriteSheetView(view, Window2(), Plv, Scl); }
  TSheetViewType GetViewType() const { return GetSheetView().ViewType; }
  int32_t Get_Zoom() const { return Scl ? Scl->Get_Zoom() : 100; }
  // Kept within 10 to 400, and stored as the zoom of the current view.
  void Set_Zoom(int32_t zoom);
  bool Get_Selected() const { return Window2().Get_Selected(); }
  void Set_Selected(bool on) { Window2().Set_Selected(on); }
  // xeSectionNotLoaded without WINDOW2.
  TWindow2Record& Window2() const;

  std::unique_ptr<TWindow2Record> Window2Record;
  std::unique_ptr<TPlvRecord> Plv;
  std::unique_ptr<TSCLRecord> Scl;
  std::unique_ptr<TPaneRecord> Pane;
  TSheetSelection Selection;
  bool ZoomToFit = false;
  TMiscRecordList FutureStorage;
};

}  // namespace vl::xls
