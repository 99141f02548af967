#pragma once
// One sheet of a workbook: its cells, columns, merged cells, drawing, comments, page setup, protection and
// window, the records it keeps without reading them, and its BIFF8 substream with its exact size.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "CellList.h"
#include "ColumnInfo.h"
#include "ExcelMetrics.h"
#include "NoteList.h"
#include "PageSetup.h"
#include "SheetDrawing.h"
#include "SheetGlobals.h"
#include "SheetProtection.h"
#include "XlsxTables.h"
#include "SheetSection.h"
#include "SheetWindow.h"
#include "WbConsts.h"

namespace vl::xls {

// What a sheet reaches of its workbook globals beyond what the cell store needs.
class TDataValidationList;
class TDrawing;
class TDrawingGroup;

class ISheetGlobals : public IWorkbookGlobals {
 public:
  // The workbook's drawing group for the sheets' objects or their header and footer pictures; none
  // where the globals keep no drawings.
  virtual TDrawingGroup* DrawingGroup(bool header_footer) const {
    (void)header_footer;
    return nullptr;
  }
  // CALCMODE, CALCCOUNT, REFMODE, ITERATION, DELTA and SAVERECALC, written into every worksheet.
  virtual void SaveCalcOptions(IDataStream& stream) const = 0;
  virtual int64_t CalcOptionsSize() const = 0;
  // The font of cell XF 0.
  virtual TWbFont GetDefaultFont() const = 0;
  virtual TCachedFontWidth GetCachedFont0() const = 0;
  virtual void SetCachedFont0(const TCachedFontWidth& widths) = 0;
};

class TSheet;

// Reads the records of one sheet section into a sheet.
class ISheetLoader {
 public:
  virtual ~ISheetLoader() = default;
  virtual void BeginSheet(TSheet& sheet) = 0;
  // Reads one record into the sheet; false when the loader stops early.
  virtual bool LoadRecord(TSheet& sheet) = 0;
  virtual void EndSheet(TSheet& sheet) = 0;
};

// Contents, objects and scenarios protected, then the actions a protected sheet allows.
struct TSheetProtectionOptions {
  enum : int32_t {
    Contents, Objects, Scenarios, CellsFormat, ColumnsFormat, RowsFormat, InsertColumns, InsertRows,
    InsertHyperlinks, DeleteColumns, DeleteRows, SelectLockedCells, SortCellRange, EditAutoFilter,
    EditPivotTables, SelectUnlockedCells, Count
  };
  std::array<bool, Count> Flags{};
  bool operator==(const TSheetProtectionOptions&) const = default;
};

class TSheet : public TBaseSection, public ICellSheet {
 public:
  using TGuid = THeaderFooterExtRecord::TGuid;
  static TGuid NewGuid();

  // Shell and partial: nothing but globals and GUID (a full copy follows); partial: the contents only.
  // Worksheets keep a standard width in their column information.
  TSheet(ISheetGlobals& globals, bool macro_cells, bool standard_width, const TGuid& guid, bool shell, bool partial);
  ~TSheet() override = default;

  virtual TSheetType Get_SheetType() const = 0;
  virtual std::unique_ptr<TSheet> CreateSheet(ISheetGlobals& globals, bool partial, const TGuid& guid,
                                              bool shell) const = 0;
  virtual bool Get_International() const { return false; }
  virtual void Set_International(bool) {}
  virtual int32_t Get_ChartCount() const { return 0; }
  // BOF and EOF of the sheet kind, the sheet globals, page setup and window records.
  virtual void EnsureRequiredRecords();

  // A full copy with a new GUID, into the context's destination globals when given, not selected.
  std::unique_ptr<TSheet> Clone(TSheetInfo& info, ISheetGlobals* dest_globals = nullptr) const;
  // A partial sheet with the settings of this one and a new GUID; the caller fills its contents.
  std::unique_ptr<TSheet> CopyMiscData(TSheetInfo& info, ISheetGlobals* dest_globals = nullptr) const;
  // An empty sheet of the same class with the same GUID and code name.
  std::unique_ptr<TSheet> ClearValues() const;

  void LoadFromStream(ISheetLoader& loader, std::unique_ptr<TBOFRecord> bof);

  int64_t TotalSize() const override;
  int64_t TotalRangeSize(const TXlsCellRange& range) const override;
  // The records between BOF and EOF that a save of the range (the null range for the whole sheet) writes.
  virtual int64_t TotalSheetSize(const TXlsCellRange& range, const TSaveData* save = nullptr) const;

  // Merged cells, 0-based.
  void MergeCells(int32_t row1, int32_t col1, int32_t row2, int32_t col2);
  void UnMergeCells(int32_t row1, int32_t col1, int32_t row2, int32_t col2);
  void UnMergeAllCellsInRange(int32_t row1, int32_t col1, int32_t row2, int32_t col2, bool fully_inside);
  TXlsCellRange CellMergedBounds(int32_t row, int32_t col) const;
  // 1-based; the cell 1, 1 for an index outside the list.
  TXlsCellRange CellMergedList(int32_t index) const;
  int32_t CellMergedListCount() const;

  TSheetProtectionOptions GetSheetProtectionOptions() const;
  void SetSheetProtectionOptions(const TSheetProtectionOptions& options);
  TXlsMargins Get_Margins() const;
  void Set_Margins(const TXlsMargins& margins);
  TBytes Get_PrinterDriverSettings() const;
  // Empty settings remove the PLS record.
  void Set_PrinterDriverSettings(const TBytes& settings);
  int32_t Get_PrintOptions() const;
  // xePropertyIndexRange outside 0 to 65535.
  void Set_PrintOptions(int64_t options);
  bool Get_PrintLandscape() const;
  void Set_PrintLandscape(bool landscape);
  // The page setup record; xeSectionNotLoaded without one.
  TSetupRecord& Setup() const;
  void ResetSheetSettings();
  void InitXlsx();
  UnicodeString Get_CodeName() const;
  // An empty name removes the record.
  void Set_CodeName(const UnicodeString& name);
  void Set_BgPic(std::unique_ptr<TBgPicRecord> picture) { BgPic = std::move(picture); }
  TExcelColor GetSheetTabColor() const;
  // The automatic colour removes the record.
  void SetSheetTabColor(const TExcelColor& color);
  bool HasCol(int32_t col) const { return ColInfo->HasCol(col); }

  // Rows and columns, 0-based; heights in twips, widths in 1/256 of a character.
  int32_t GetRowHeight(int32_t row, bool hidden_is_zero) const;
  void SetRowHeight(int32_t row, int32_t height) { Cells->SetRowHeight(row, height); }
  // The distance from row1 to row2 in twips × 255, negative upwards.
  int64_t CalcHeight(int32_t row1, int32_t row2) const;
  int32_t VisualDefRowHeight(bool use_font) const;
  int32_t Get_DefRowHeight() const;
  void Set_DefRowHeight(int32_t height);
  int32_t Get_DefRowFlags() const;
  void Set_DefRowFlags(int32_t flags);
  int32_t GetColWidth(int32_t col, bool hidden_is_zero) const;
  void SetColWidth(int32_t col, int32_t width);
  void SetColWidth(int32_t first, int32_t last, int32_t width) { ColInfo->SetColWidth(first, last, width); }
  bool GetRowHidden(int32_t row) const;
  void SetRowHidden(int32_t row, bool hidden);
  bool GetColHidden(int32_t col) const;
  void SetColHidden(int32_t col, bool hidden);
  void SetColHidden(int32_t first, int32_t last, bool hidden) { ColInfo->SetColHidden(first, last, hidden); }
  int32_t GetRowFormat(int32_t row) const;
  void SetRowFormat(int32_t row, int32_t xf, bool reset_cells);
  int32_t GetColFormat(int32_t col) const;
  void SetColFormat(int32_t col, int32_t xf, bool reset_cells);
  void SetColFormat(int32_t first, int32_t last, int32_t xf, bool reset_cells);
  int32_t GetRowOptions(int32_t row) const { return Cells->RowOptions(row); }
  void SetRowOptions(int32_t row, int32_t options) { Cells->SetRowOptions(row, options); }
  int32_t GetColOptions(int32_t col) const { return ColInfo->GetColOptions(col); }
  void SetColOptions(int32_t col, int32_t options) { ColInfo->SetColOptions(col, options); }
  int32_t GetRowOutlineLevel(int32_t row) const;
  void SetRowOutlineLevel(int32_t row, int32_t level);
  int32_t GetColOutlineLevel(int32_t col) const;
  void SetColOutlineLevel(int32_t first, int32_t last, int32_t level);
  void CollapseRows(int32_t row, int32_t level, int32_t mode, bool collapse) { Cells->CollapseRows(row, level, mode, collapse); }
  // Mode 1 sets the collapsed mark of hidden columns, mode 2 clears it.
  void CollapseCols(int32_t col, int32_t level, bool mark_collapsed, int32_t mode);

  // The window.
  void FreezePanes(int32_t rows, int32_t cols) { Window->FreezePanes(rows, cols); }
  void SplitWindow(int32_t x, int32_t y) { Window->SplitWindow(x, y); }
  TCellRowAndCol GetFrozenPanes() const { return Window->GetFrozenPanes(); }
  TCellRowAndCol GetSplitWindow() const { return Window->GetSplitWindow(); }
  int32_t GetActivePaneForSelection() const { return Window->GetActivePaneForSelection(); }
  void ScrollWindow(int32_t pane, int32_t row, int32_t col) { Window->ScrollWindow(pane, row, col); }
  TCellRowAndCol GetWindowScroll(int32_t pane) const { return Window->GetWindowScroll(pane); }
  TSheetView GetSheetView() const { return Window->GetSheetView(); }
  void SetSheetView(const TSheetView& view) { Window->SetSheetView(view); }
  int32_t Get_Zoom() const { return Window->Get_Zoom(); }
  void Set_Zoom(int32_t zoom) { Window->Set_Zoom(zoom); }
  bool Get_Selected() const { return Window->Get_Selected(); }
  void Set_Selected(bool on) { Window->Set_Selected(on); }

  // Range operations, 0-based; counts are multiples of the range's height or width.
  void InsertAndCopyRange(const TXlsCellRange& range, int32_t dest_row, int32_t dest_col, int32_t insert_mode,
                          int32_t copy_mode, int32_t col_blocks, int32_t row_blocks, const TSheetInfo& info);
  void DeleteRange(const TXlsCellRange& range, int32_t row_blocks, const TSheetInfo& info, int32_t col_blocks);
  void MoveRange(const TXlsCellRange& range, int32_t dest_row, const TSheetInfo& info, int32_t dest_col);
  void ClearRange(const TXlsCellRange& range);
  void ClearDataButNoFormats(const TXlsCellRange& range) { Cells->ClearDataButNoFormats(range); }
  void ClearFormats(const TXlsCellRange& range) { Cells->ClearFormats(range); }
  // Drops the row records that hold nothing and equal the default row.
  void DeleteEmptyRowRecords();

  // ICellSheet.
  const TDefaultRowHeightRecord* DefaultRowHeight() const override;
  const TRangeList* MergedCells() const override { return MergedCellsList.get(); }
  const INoteList* Notes() const override { return NoteList.get(); }

  ISheetGlobals& Globals() const { return *globals_; }
  const TGuid& Guid() const { return guid_; }

  // The members, in the order of the substream; the record lists keep records the model does not read.
  std::unique_ptr<TSheetGlobals> SheetGlobals;
  std::unique_ptr<TPageSetup> PageSetup;
  std::unique_ptr<TBgPicRecord> BgPic;
  std::unique_ptr<TMiscRecordList> RecordsBeforeProtection;
  std::unique_ptr<TSheetProtection> Protection;
  std::unique_ptr<TColInfoList> ColInfo;
  std::unique_ptr<TMiscRecordList> Scenarios;
  std::unique_ptr<TMiscRecordList> SortAndFilter;
  int32_t AutoFilterColumnCount = -1;
  // The filter hides rows.
  bool FilterMode = false;
  // 0-based; the range of the sheet's filter name, which the workbook writes for the filter.
  TXlsCellRange AutoFilterRange = TXlsCellRange::Null();
  TXlsxTableList Tables;
  std::unique_ptr<TDimensionsRecord> Dimensions;
  std::unique_ptr<TCellList> Cells;
  std::unique_ptr<ISheetDrawing> Drawing;
  std::unique_ptr<ISheetDrawing> HeaderFooterDrawing;
  TDrawing& ObjectDrawing() const;
  TDrawing& HeaderFooterObjectDrawing() const;
  std::unique_ptr<TNoteList> NoteList;
  std::unique_ptr<TMiscRecordList> PivotViews;
  std::unique_ptr<TMiscRecordList> DConn;
  std::unique_ptr<TWindow> Window;
  std::unique_ptr<TMiscRecordList> CustomViews;
  std::unique_ptr<TMiscRecordList> RecordsAfterCustomViews;
  std::unique_ptr<TRangeList> MergedCellsList;
  std::unique_ptr<TBaseRecord> LRng;
  std::unique_ptr<TMiscRecordList> QueryTables;
  std::unique_ptr<TBaseRecord> Phonetic;
  std::unique_ptr<TMiscRecordList> ConditionalFormats;
  std::unique_ptr<TMiscRecordList> HLinks;
  std::unique_ptr<TMiscRecordList> DataValidations;
  std::unique_ptr<TCodeNameRecord> CodeName;
  std::unique_ptr<TMiscRecordList> RecordsAfterCodeName;
  std::unique_ptr<TMiscRecordList> RecordsBeforeTabColor;
  std::unique_ptr<TSheetExtRecord> SheetExt;
  std::array<std::unique_ptr<TMiscRecordList>, 3> TrailingRecords;

 protected:
  // BOF, INTL, calculation options, sheet globals, …, EOF: the substream of the range.
  void SaveGenericSheet(IDataStream& stream, TSaveData& save, const TXlsCellRange& range) const;
  bool IsDialog() const { return Get_SheetType() == TSheetType::stDialog; }
  bool IsWorksheet() const;
  bool IsMacro() const { return Get_SheetType() == TSheetType::stMacro; }

 private:
  void CreateContents();
  void CreateSettings();
  // None when the sheet keeps no validation list.
  TDataValidationList* Validations();
  void CopySettingsFrom(const TSheet& source, const TSheetInfo* info);
  void CopyContentsFrom(const TSheet& source, const TSheetInfo* info);
  // The records of the range between the sheet globals and the cells, and after the cells.
  int64_t FrontSize(const TXlsCellRange& range) const;
  int64_t BackSize(const TXlsCellRange& range, const TSaveData* save) const;
  // The sheet's column run for one column, a default run when it has none.
  std::unique_ptr<TColInfo> ColumnRun(int32_t col) const;
  void ResetRowCells(int32_t row, int32_t xf);
  void ResetColumns(int32_t first, int32_t last, int32_t xf);

  ISheetGlobals* globals_;
  TGuid guid_;
  bool macro_cells_;
  bool standard_width_;
};

}  // namespace vl::xls
