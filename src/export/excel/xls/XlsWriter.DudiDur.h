#pragma once
// The cell-grid writer that builds the workbook through the workbook interface: merged text cells with
// font, alignment, rotation, background and borders, pictures from files, and an autofit per page.
#include <memory>
#include <vector>

#include "XlsWriter.h"

namespace vl::xls {
class TXlsFile;
struct TWbFont;
struct TWbOneBorder;
}  // namespace vl::xls

namespace vl::excel::xlswriter {

class TNativeExcelAdapter : public TCustomExcelAdapter {
 public:
  TNativeExcelAdapter();
  ~TNativeExcelAdapter() override;

  bool Connect() override;
  void Disconnect() override;
  void AddBook(const UnicodeString& ABookName) override;
  void AddSheet(int32_t APageNumber, bool bIsFirstSheet) override;
  void SaveAs(const UnicodeString& AFileName, const UnicodeString& AKindName) override;
  void SetColWidth(int32_t ACol, double AWidth) override;
  void SetRowHeight(int32_t ARow, double AHeight) override;
  void SetCellText(const TRect& APosition, const UnicodeString& AText, double ARotation, const TXLSFont& AFont,
                   TXlsHorzAlign AHorzAlign, TXlsVertAlign AVertAlign, TColor ABackgroundColor,
                   const TXlsBorders& ABorders) override;
  void InsertPicture(const UnicodeString& AFileName, const TRect& NativeRect, const TRect& ColRowRect) override;
  void SetAuthor(const UnicodeString& /*Author*/) override {}
  // The grid's columns beyond what a sheet holds are folded onto its columns.
  void BeginPage(int32_t Cols, int32_t Rows) override;
  void ContinueSheet() override;
  void EndPage() override;

  // The workbook while connected.
  xls::TXlsFile* GetExcel() const { return FExcel.get(); }

  double FFactorCol = 1;
  double FFactorRow = 1;

 private:
  void AddCellsIfNone(int32_t AColumns, int32_t ARows);
  void FitActiveSheet();
  void StartSheet(const UnicodeString& AName, bool AFirstSheet);
  // The sheet column and row (from 0) of a grid column and row.
  int32_t SheetColumn(int32_t ACol) const;
  int32_t SheetRow(int32_t ARow);

  std::unique_ptr<xls::TXlsFile> FExcel;
  bool FFitPending = false;  // the active sheet has pages not fitted yet
  int32_t FColumns = 0, FRows = 0;  // of the active sheet
  UnicodeString FSheetBase;  // the name the active sheet was asked for
  TLineFold FColumnFold;
  std::vector<double> FFoldedWidths;  // per sheet column, while columns are folded
};

xls::TWbFont XlsFontToWbFont(const TXLSFont& AFont);
// The text of a cell that holds AHeld when AText is written into it too: AText's words are added
// unless the cell holds them already, and replace what it holds when they contain it.
UnicodeString JoinedCellText(const UnicodeString& AHeld, const UnicodeString& AText);
xls::TWbOneBorder XlsBorderToWbBorder(const TXlsBorder& ABorder);

}  // namespace vl::excel::xlswriter
