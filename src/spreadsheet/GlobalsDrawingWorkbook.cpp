#include "GlobalsDrawingWorkbook.h"

#include "WbMessages.h"
#include "WorkbookGlobalsSection.h"

namespace vl::xls {

namespace {

const TExternSheetEntry* LocalEntry(const TReferences& references, int32_t extern_sheet) {
  if (extern_sheet < 0 || extern_sheet >= references.ExternSheetCount()) return nullptr;
  const TExternSheetEntry& entry = references.ExternSheet(extern_sheet);
  return references.SupBook(entry.SupBook).IsInternal ? &entry : nullptr;
}

}  // namespace

int32_t TGlobalsDrawingWorkbook::Get_SheetCount() const { return globals_.Get_SheetCount(); }

UnicodeString TGlobalsDrawingWorkbook::GetSheetName(int32_t sheet) const {
  return sheet >= 1 && sheet <= Get_SheetCount() ? globals_.GetSheetName(sheet - 1) : UnicodeString();
}

int32_t TGlobalsDrawingWorkbook::GetExternSheet(const UnicodeString& sheet_name) {
  for (int32_t i = 0; i < Get_SheetCount(); ++i)
    if (SameText(globals_.GetSheetName(i), sheet_name)) return globals_.BookReferences.AddLocalSheets(i, i);
  TWbMessages::ThrowException(WbErr::feSheetNotFound, {sheet_name});
}

int32_t TGlobalsDrawingWorkbook::GetSheetOfExternSheet(int32_t extern_sheet) const {
  const TExternSheetEntry* entry = LocalEntry(globals_.BookReferences, extern_sheet);
  return entry && entry->FirstSheet < Get_SheetCount() ? entry->FirstSheet + 1 : 0;
}

bool TGlobalsDrawingWorkbook::IsExternalWorkbook(int32_t extern_sheet) const {
  const TReferences& references = globals_.BookReferences;
  return extern_sheet >= 0 && extern_sheet < references.ExternSheetCount() &&
         !LocalEntry(references, extern_sheet);
}

bool TGlobalsDrawingWorkbook::GetNamedRange(int32_t name_index, int32_t& top, int32_t& left, int32_t& bottom,
                                            int32_t& right, int32_t& sheet) const {
  const TNameRecordList& names = globals_.DefinedNames;
  if (name_index < 1 || name_index > names.Count()) return false;
  TXlsCellRange range;
  int32_t name_sheet = -1;
  if (!names.Item(name_index - 1).CalcRC(name_sheet, range)) return false;
  top = range.Top + 1, left = range.Left + 1, bottom = range.Bottom + 1, right = range.Right + 1;
  sheet = name_sheet + 1;
  return true;
}

UnicodeString TGlobalsDrawingWorkbook::GetNameText(int32_t name_index, int32_t extern_sheet) const {
  const TReferences& references = globals_.BookReferences;
  if (extern_sheet < 0 || LocalEntry(references, extern_sheet)) {
    const TNameRecordList& names = globals_.DefinedNames;
    return name_index >= 1 && name_index <= names.Count() ? names.Item(name_index - 1).Name() : UnicodeString();
  }
  if (extern_sheet >= references.ExternSheetCount()) return {};
  const int32_t record = references.ExternSheet(extern_sheet).SupBook;
  const std::vector<TExternNameRecord>& names = references.SupBook(record).ExternalNames;
  if (name_index < 1 || name_index > static_cast<int32_t>(names.size())) return {};
  const UnicodeString& name = names[static_cast<size_t>(name_index - 1)].Name;
  if (references.SupBook(record).IsAddIn) return name;
  for (int32_t link = 1; link <= references.LinkCount(); ++link)
    if (references.LinkToRecord(link) == record) return u"[" + IntToStr(link) + u"]!" + name;
  return name;
}

int32_t TGlobalsDrawingWorkbook::FindName(const UnicodeString& name) const {
  return globals_.DefinedNames.Find(name, -1) + 1;
}

int32_t TGlobalsDrawingWorkbook::AddMacroName(const UnicodeString& name, int32_t& extern_sheet) {
  if (!TNameRecordList::IsValidName(name)) return 0;
  extern_sheet = globals_.BookReferences.AddLocalSheets(TExternSheetEntry::kWorkbookLevel,
                                                        TExternSheetEntry::kWorkbookLevel);
  const int32_t found = FindName(name);
  return found > 0 ? found : globals_.DefinedNames.Add(TNameRecord::ForFormula(name, -1, 0, u" ")) + 1;
}

uint32_t TGlobalsDrawingWorkbook::GetLongColorPalette(int32_t index, uint32_t default_color) const {
  if (index < 0 || index >= 56) return default_color;
  const TUIColor color = globals_.WorkbookColors().GetColorPalette(index + 1);
  return uint32_t{color.Get_R()} | uint32_t{color.Get_G()} << 8 | uint32_t{color.Get_B()} << 16;
}

}  // namespace vl::xls
