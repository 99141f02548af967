// Rows and columns fitted to the text of their cells, measured by the render engine on the active sheet
// or on every sheet; objects that neither move nor size with their cells keep their place afterwards.
#include "Autofit.h"
#include "CellList.h"
#include "NoteList.h"
#include "RowColSize.h"
#include "Sheet.h"
#include "UEscherAnchorRecords.h"
#include "UEscherOPTRecord.h"
#include "UXlsEscher.h"
#include "XlsFile.h"

namespace vl::xls {

namespace {

// The active sheet of the workbook object as the autofit of its cell store reads it.
class TActiveSheetAutofit : public IAutofitWorkbook {
 public:
  // Scaling and corrections are read from the file once, here, and handed to sizes_ along with the
  // sheet. The setters further down go to sizes_ and not to the TXlsFile.
  TActiveSheetAutofit(TXlsFile& file, TSheet& sheet)
      : file_(file),
        sheet_(sheet),
        sizes_(file.Get_ScreenScaling(), sheet, file.Get_WidthCorrection(), file.Get_HeightCorrection()) {}

  // Bounds, texts and formats come from file_, whose calls take 1-based rows and columns and read
  // whichever sheet is active at that moment.
  TXlsCellRange CellMergedBounds(int32_t row, int32_t col) const override { return file_.CellMergedBounds(row, col); }
  double Get_CellMarginFactor() const override { return file_.Get_CellMarginFactor(); }
  TRichString GetStringFromCell(int32_t row, int32_t col) const override { return file_.GetStringFromCell(row, col); }
  int32_t GetCellVisibleFormat(int32_t row, int32_t col) const override { return file_.GetCellVisibleFormat(row, col); }
  // Columns arrive counted from 1 while the sheet counts from 0, so a width for column 3 is stored
  // at 2.
  void SetColWidthInternal(int32_t col, int32_t width) override { sheet_.SetColWidth(col - 1, width); }
  int32_t Get_RowCount() const override { return sheet_.Cells->Get_Count(); }

  int32_t DefaultRowHeightVisual() const override { return sizes_.DefaultRowHeightVisual(); }
  bool IsEmptyRow(int32_t row) const override { return sizes_.IsEmptyRow(row); }
  int32_t GetRowHeight(int32_t row, bool hidden_is_zero) const override { return sizes_.GetRowHeight(row, hidden_is_zero); }
  int32_t GetColWidth(int32_t col, bool hidden_is_zero) const override { return sizes_.GetColWidth(col, hidden_is_zero); }
  TCachedFontWidth GetCachedFont0() const override { return sizes_.GetCachedFont0(); }
  void SetCachedFont0(const TCachedFontWidth& widths) override { sizes_.SetCachedFont0(widths); }
  int32_t Get_DefaultColWidth() const override { return sizes_.Get_DefaultColWidth(); }
  void Set_DefaultColWidth(int32_t width) override { sizes_.Set_DefaultColWidth(width); }
  bool Get_ShowFormulaText() const override { return sizes_.Get_ShowFormulaText(); }
  void Set_ShowFormulaText(bool show) override { sizes_.Set_ShowFormulaText(show); }
  TWbFont Get_GetDefaultFont() const override { return sizes_.Get_GetDefaultFont(); }
  double Get_WidthCorrection() const override { return sizes_.Get_WidthCorrection(); }
  void Set_WidthCorrection(double value) override { sizes_.Set_WidthCorrection(value); }
  double Get_HeightCorrection() const override { return sizes_.Get_HeightCorrection(); }
  void Set_HeightCorrection(double value) override { sizes_.Set_HeightCorrection(value); }
  int32_t Get_ScreenScaling() const override { return sizes_.Get_ScreenScaling(); }
  void Set_ScreenScaling(int32_t percent) override { sizes_.Set_ScreenScaling(percent); }

 private:
  // Both references are borrowed and must outlive the adapter. file_ answers for the active sheet
  // while sheet_ stays fixed, so the two agree only as long as no other sheet is activated.
  TXlsFile& file_;
  TSheet& sheet_;
  RowColSize sizes_;
};

}  // namespace

// CheckOpen has to come first, because the next line dereferences current_sheet_. The RowColSize
// is temporary and serves this one measurement.
double TXlsFile::ColMultDisplay() {
  CheckOpen();
  RowColSize sizes(Get_ScreenScaling(), *current_sheet_, Get_WidthCorrection(), Get_HeightCorrection());
  return TExcelMetrics::ColMultDisplay(sizes);
}

double TXlsFile::RowMultDisplay() {
  CheckOpen();
  RowColSize sizes(Get_ScreenScaling(), *current_sheet_, Get_WidthCorrection(), Get_HeightCorrection());
  return TExcelMetrics::RowMultDisplay(sizes);
}

// Rows are 1-based and both ends are included: rows 5 to 8 reach the cell store as 4 to 7. Both
// ends are checked before anything is recalculated or resized.
void TXlsFile::AutofitRow(int32_t first_row, int32_t last_row, bool include_manual_rows,
                          const TAutofitSettings& settings) {
  CheckRowOpen(first_row);
  CheckRowOpen(last_row);
  // Recalculation precedes the measuring, since a measured text can be the result of a formula.
  Recalc(false);
  TActiveSheetAutofit sheet(*this, *current_sheet_);
  current_sheet_->Cells->RecalcRowHeights(sheet, 0, -1, first_row - 1, last_row - 1, include_manual_rows, settings);
  // This must follow the new heights, as the objects are put back against the rows as they now
  // stand.
  RestoreObjectSizes();
}

// Works like AutofitRow but on widths; columns 2 to 4 are passed on as 1 to 3.
void TXlsFile::AutofitCol(int32_t first_col, int32_t last_col, bool ignore_strings, const TAutofitSettings& settings) {
  CheckColOpen(first_col);
  CheckColOpen(last_col);
  Recalc(false);
  TActiveSheetAutofit sheet(*this, *current_sheet_);
  current_sheet_->Cells->RecalcColWidths(sheet, 0, -1, first_col - 1, last_col - 1, ignore_strings, settings);
  RestoreObjectSizes();
}

void TXlsFile::AutofitRowsOnWorkbook(bool include_manual_rows, const TAutofitSettings& settings) {
  CheckOpen();
  Recalc(false);
  // The loop activates every sheet in turn, so the caller's active sheet is remembered here and
  // activated again at the end.
  const int32_t active = active_sheet_;
  for (int32_t sheet = 1; sheet <= Get_SheetCount(); ++sheet) {
    Set_ActiveSheet(sheet);
    // A new adapter is needed in each pass, because Set_ActiveSheet changes the sheet that
    // current_sheet_ stands for and an adapter keeps the one it was built with.
    TActiveSheetAutofit rows(*this, *current_sheet_);
    // The last row is the row count less one: 10 rows give 0 to 9, and a sheet without rows gives
    // 0 to -1, an empty span.
    current_sheet_->Cells->RecalcRowHeights(rows, 0, -1, 0, current_sheet_->Cells->Get_Count() - 1, include_manual_rows,
                                            settings);
    RestoreObjectSizes();
  }
  Set_ActiveSheet(active);
}

// The settings are taken by value, so OnlyMarked can be switched on here without changing the
// caller's copy.
void TXlsFile::AutofitMarkedRowsAndCols(bool include_manual_rows, bool ignore_strings, TAutofitSettings settings) {
  CheckOpen();
  Recalc(false);
  settings.OnlyMarked = true;
  TActiveSheetAutofit sheet(*this, *current_sheet_);
  TCellList& cells = *current_sheet_->Cells;
  cells.RecalcRowHeights(sheet, 0, -1, 0, cells.Get_Count() - 1, include_manual_rows, settings);
  const TXlsCellRange used = cells.UsedRange();
  // The used range is already zero-based, so Right goes in unshifted. A sheet with no used cells
  // has no columns to fit and skips this step.
  if (!used.IsNull() && used.Right >= 0) cells.RecalcColWidths(sheet, 0, -1, 0, used.Right, ignore_strings, settings);
  RestoreObjectSizes();
}

// Does nothing when the cell has no note or the note has no drawn box. Otherwise the box's own
// anchor is the starting size, and only that anchor is replaced.
void TXlsFile::AutofitComment(int32_t row, int32_t col, bool keep_minimum_height, double width_to_height,
                              double extra_pixels, double height_factor) {
  CheckRowAndCol(row, col);
  const int32_t note = current_sheet_->NoteList->Find(row - 1, col - 1);
  if (note < 0) return;
  const TNoteRecord& record = current_sheet_->NoteList->Note(row - 1, note);
  const int32_t object = CommentObject(*current_sheet_, record);
  if (object < 0) return;
  TDrawing& drawing = current_sheet_->ObjectDrawing();
  TActiveSheetAutofit sheet(*this, *current_sheet_);
  TRowHeightCalc calc(workbook_->Globals());
  // The calculation works on a 1-based anchor and the drawing stores a zero-based one, hence Inc
  // on the way in and Dec when the result is stored.
  const TClientAnchor fitted =
      calc.CalcCommentHeight(sheet, record.Text(), drawing.GetObjectAnchor(object, u"").Inc(), extra_pixels,
                             height_factor, keep_minimum_height, width_to_height);
  const TSheetAnchorGrid grid(*current_sheet_);
  drawing.FindOpt(object, u"")->SetAnchor(fitted.Dec(), &grid);
}

}  // namespace vl::xls
