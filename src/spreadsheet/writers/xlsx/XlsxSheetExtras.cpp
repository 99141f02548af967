// What the workbook model holds for the sheet and workbook parts beyond cells and drawings: protected
// ranges, hyperlinks, filter names, validations, tables and custom XML parts.
#include "HtmlText.h"
#include "KV_SysUtils.h"
#include "Sheet.h"
#include "Workbook.h"
#include "WorkbookGlobalsSection.h"
#include "XlsxModelPeriphery.h"
#include "XlsxWorkbookSource.h"

namespace vl::xls {

namespace {

constexpr char16_t kFilterDatabaseName = 13;
constexpr int32_t kHiddenBuiltInName = 0x21;

UnicodeString HashText(uint16_t hash) { return hash == 0 ? UnicodeString() : IntToHex(hash, 4); }

UnicodeString AbsoluteReference(const UnicodeString& sheet, const TXlsCellRange& range) {
  return TCellAddress::QuoteSheet(sheet) + u"!" + TCellAddress::Create(range.Top + 1, range.Left + 1, true, true).CellRef() +
         u":" + TCellAddress::Create(range.Bottom + 1, range.Right + 1, true, true).CellRef();
}

// The item's properties part names its schemas.
RawByteString ItemProperties(const TCustomDataStorage& part, size_t index) {
  UnicodeString xml = u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n"
                      u"<ds:datastoreItem ds:itemID=\"{6A1C0E4B-0000-4000-8000-" +
                      IntToHex(index + 1, 12) +
                      u"}\" xmlns:ds=\"http://schemas.openxmlformats.org/officeDocument/2006/customXml\"><ds:schemaRefs>";
  for (const UnicodeString& schema : part.Schemas) xml += u"<ds:schemaRef ds:uri=\"" + EncodeHtml(schema) + u"\"/>";
  xml += u"</ds:schemaRefs></ds:datastoreItem>";
  return StringToUTF8(xml);
}

}  // namespace

TXlsxSheetExtras ModelSheetExtras(const TSheet& sheet) {
  TXlsxSheetExtras extras;
  for (const TProtectedRange& range : sheet.Protection->ProtectedRanges)
    extras.ProtectedRanges.push_back({range.Ranges, range.Name, HashText(range.PasswordHash), range.SecurityDescriptor});
  extras.Hyperlinks = ModelHyperlinks(sheet);
  return extras;
}

const TXlsxSheetExtras* TXlsxWorkbookSource::SheetExtras(int32_t sheet) const {
  return &(extras_[sheet] = ModelSheetExtras(*workbook_.Sheets().Get_Item(sheet)));
}

std::vector<TXlsxDefinedName> ModelFilterNames(const TWorkbook& workbook) {
  std::vector<TXlsxDefinedName> names;
  for (int32_t i = 0; i < workbook.Sheets().Get_Count(); ++i) {
    const TSheet& sheet = *workbook.Sheets().Get_Item(i);
    if (sheet.AutoFilterColumnCount <= 0 || sheet.AutoFilterRange.IsNull()) continue;
    TXlsxDefinedName name;
    name.Name = UnicodeString(1, kFilterDatabaseName);
    name.Options = kHiddenBuiltInName;
    name.LocalSheet = i;
    name.Formula = AbsoluteReference(workbook.Globals().GetSheetName(i), sheet.AutoFilterRange);
    names.push_back(std::move(name));
  }
  return names;
}

const TXlsxSheetPeriphery* TXlsxWorkbookSource::SheetPeriphery(int32_t sheet) const {
  const TSheet& model_sheet = *workbook_.Sheets().Get_Item(sheet);
  TXlsxSheetPeriphery& periphery = periphery_[sheet] = {};
  periphery.Tables = model_sheet.Tables.Items();
  const TDataValidationList* validations = TDataValidationList::Find(model_sheet);
  validations_[sheet] = validations ? std::make_unique<TXlsxModelValidations>(*validations) : nullptr;
  periphery.DataValidations = validations_[sheet].get();
  return &periphery;
}

const std::vector<TXlsxStoredItem>* TXlsxWorkbookSource::CustomXml() const {
  const std::vector<TCustomDataStorage>& parts = workbook_.Globals().CustomXmlParts;
  if (parts.empty()) return nullptr;
  custom_xml_.clear();
  for (size_t i = 0; i < parts.size(); ++i)
    custom_xml_.push_back({{{}, u"application/xml", parts[i].Xml}, {{{}, {}, ItemProperties(parts[i], i)}}});
  return &custom_xml_;
}

}  // namespace vl::xls
