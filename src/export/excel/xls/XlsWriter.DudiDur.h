#pragma once
// The cell-grid writer that builds the workbook through the workbook interface: merged text cells with
// font, alignment, rotation, background and borders, pictures from files, and an autofit per page.
#include <memory>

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
  void EndPage() override;

  // The workbook while connected.
  xls::TXlsFile* GetExcel() const { return FExcel.get(); }

  double FFactorCol = 1;
  double FFactorRow = 1;

 private:
  void AddCellsIfNone(int32_t AColumns, int32_t ARows);
  void FitActiveSheet();

  std::unique_ptr<xls::TXlsFile> FExcel;
  bool FFitPending = false;  // the active sheet has pages not fitted yet
  int32_t FColumns = 0, FRows = 0;  // of the active sheet
};

xls::TWbFont XlsFontToWbFont(const TXLSFont& AFont);
xls::TWbOneBorder XlsBorderToWbBorder(const TXlsBorder& ABorder);

}  // namespace vl::excel::xlswriter
