#include "TextFormulaRecord.h"

#include "WbMessages.h"

namespace vl::xls {

TTextFormulaRecord::TTextFormulaRecord(const UnicodeString& text, bool dates1904)
    : TFormulaRecord({TFormulaToken{TTokenKind::Other, 0, 0, text}}, {}, dates1904) {}

bool TTextFormulaRecord::IsTextFormula(const TFormulaTokens& tokens) {
  return tokens.size() == 1 && tokens.front().Kind == TTokenKind::Other && tokens.front().Text.starts_with(u"=");
}

void TTextFormulaRecord::SaveToStream(IDataStream&, TSaveData&, int32_t row) const {
  XlsMessages::ThrowException(XlsErr::xeFormulaNotSupported, {row + 1, 0});
}

TCellValue TTextFormulaRecord::GetValue(const IWorkbookFonts*) const {
  return TCellValue::Create(TFormula::Create(Text()));
}

double TTextFormulaRecord::GetNumericValue(TCellType& kind, uint8_t& error) const {
  kind = TCellType::Formula;
  error = 255;
  return 0;
}

void TTextFormulaRecord::SaveToXlsx(TOpenXmlWriter& writer, const IWorkbookFonts*) const {
  writer.WriteElement(u"f", std::u16string_view(Text()).substr(1));
}

}  // namespace vl::xls
