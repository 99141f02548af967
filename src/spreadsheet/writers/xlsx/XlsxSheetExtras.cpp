// The sheet records that reach the sheet part through its extras.
#include "Sheet.h"
#include "XlsxWorkbookSource.h"

namespace vl::xls {

namespace {

UnicodeString HashText(uint16_t hash) {
  if (hash == 0) return {};
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  UnicodeString text;
  for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(hash >> shift) & 0xF];
  return text;
}

}  // namespace

TXlsxSheetExtras ModelSheetExtras(const TSheet& sheet) {
  TXlsxSheetExtras extras;
  for (const TProtectedRange& range : sheet.Protection->ProtectedRanges)
    extras.ProtectedRanges.push_back({range.Ranges, range.Name, HashText(range.PasswordHash), range.SecurityDescriptor});
  return extras;
}

const TXlsxSheetExtras* TXlsxWorkbookSource::SheetExtras(int32_t sheet) const {
  return &(extras_[sheet] = ModelSheetExtras(*workbook_.Sheets().Get_Item(sheet)));
}

}  // namespace vl::xls
