#include "TextFormulaRecord.h"

#include "WbMessages.h"

namespace vl::xls {

TTextFormulaRecord::TTextFormulaRecord(const UnicodeString& text, bool dates1904)
    : TFormulaRecord({TFormulaToken{TTokenKind::Other, 0, 0, text}}, {}, dates1904) {}

bool TTextFormulaRecord::IsTextFormula(const TFormulaTokens& tokens) {
  return tokens.size() == 1 && tokens.front().Kind == TTokenKind::Other && tokens.front().Text.starts_with(u"=");
}

bool TTextFormulaRecord::HasExternRefs(std::u16string_view text) {
  static constexpr std::u16string_view kEndsSheetPart = u"+-*/^&=<>(),;:[]{}\"%";
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'"') in_string = !in_string;
    if (in_string || text[i] != u']') continue;
    size_t end = i + 1;
    while (end < text.size() && text[end] != u'!' && kEndsSheetPart.find(text[end]) == std::u16string_view::npos) ++end;
    if (end < text.size() && text[end] == u'!') return true;
  }
  return false;
}

void TTextFormulaRecord::SaveToStream(IDataStream&, TSaveData&, int32_t row) const {
  XlsMessages::ThrowException(XlsErr::xeFormulaNotSupported, {row + 1, 0, kNoFormulaToken});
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
