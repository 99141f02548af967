// The defined names and external books of the workbook globals, as the XLSX writers read them.
#include "Workbook.h"
#include "XlsxWorkbookSource.h"

namespace vl::xls {

std::vector<TXlsxDefinedName> TXlsxWorkbookSource::DefinedNames() const {
  const TWorkbookGlobals& globals = workbook_.Globals();
  std::vector<UnicodeString> sheets;
  for (int32_t i = 0; i < globals.Get_SheetCount(); ++i) sheets.push_back(globals.GetSheetName(i));
  std::vector<TXlsxDefinedName> names;
  const TNameRecordList& list = globals.DefinedNames;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const TNameRecord& record = list.Item(i);
    TXlsxDefinedName name;
    name.Name = record.Name();
    name.Options = record.Options();
    name.LocalSheet = record.OwnerSheet() < 0 ? -1 : record.OwnerSheet();
    // A blank name (a macro's) has no formula to write.
    if (!record.IsBlank()) name.Formula = record.FormulaText(sheets);
    name.Comment = record.Comment();
    names.push_back(std::move(name));
  }
  for (TXlsxDefinedName& filter : ModelFilterNames(workbook_)) names.push_back(std::move(filter));
  return names;
}

const std::vector<TXlsxSupBook>* TXlsxWorkbookSource::ExternalReferences() const {
  const TReferences& references = workbook_.Globals().BookReferences;
  if (references.Empty()) return nullptr;
  supbooks_.clear();
  for (int32_t i = 0; i < references.SupBookCount(); ++i) {
    const TSupBookRecord& record = references.SupBook(i);
    TXlsxSupBook book;
    book.NeedsSavingXlsx = !record.IsInternal && !record.IsAddIn;
    book.BookName = record.BookName;
    book.SheetNames = record.SheetNames;
    for (const TExternNameRecord& name : record.ExternalNames) book.ExternalNames.push_back({name.Name, name.Options});
    supbooks_.push_back(std::move(book));
  }
  return &supbooks_;
}

}  // namespace vl::xls
