#pragma once
// A formula cell that holds only its text, for the formulas the workbook object writes itself while no
// formula parser exists: XLSX writes the text with no cached value, and BIFF8 cannot hold it.
#include "FormulaEngine.h"

namespace vl::xls {

class TTextFormulaRecord : public TFormulaRecord {
 public:
  // The text starts with "=".
  TTextFormulaRecord(const UnicodeString& text, bool dates1904);
  // One token without kind that holds a formula text.
  static bool IsTextFormula(const TFormulaTokens& tokens);
  // Whether the text refers to another file: a "]" outside string literals followed by a sheet part and
  // "!", as in [1]Sheet1!A1, '[Book.xlsx]Sheet 1'!A1 or [1]!Name. Table references never take a "!".
  static bool HasExternRefs(std::u16string_view text);

  const UnicodeString& Text() const { return Tokens().front().Text; }
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TTextFormulaRecord>(*this); }
  int32_t Get_GetId() const override { return 0x0006; }
  int32_t GetPxlId() const override { return 0x0006; }
  // xeFormulaNotSupported: no parser gives the tokens BIFF8 stores.
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const override;
  TCellValue GetValue(const IWorkbookFonts* workbook) const override;
  double GetNumericValue(TCellType& kind, uint8_t& error) const override;
  void SaveToXlsx(TOpenXmlWriter& writer, const IWorkbookFonts* workbook) const override;
};

}  // namespace vl::xls
