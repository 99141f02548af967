// Defined names through the workbook API: numbered from 1 here, from 0 in the globals' name list.
#include "WbMessages.h"
#include "XlsFile.h"

namespace vl::xls {

namespace {

class TSheetNames : public IReferenceWorkbook {
 public:
  explicit TSheetNames(const TXlsFile& book) : book_(book) {}
  int32_t GetSheetIndex(std::u16string_view name) const override {
    return book_.GetSheetIndex(UnicodeString(name), false);
  }
  const IReferenceWorkbook* GetSupportingWorkbook(std::u16string_view) const override { return nullptr; }

 private:
  const TXlsFile& book_;
};

}  // namespace

TNameRecordList& TXlsFile::NameList() const {
  CheckLoaded();
  return workbook_->Globals().DefinedNames;
}

std::vector<UnicodeString> TXlsFile::SheetNames() const {
  std::vector<UnicodeString> names;
  for (int32_t i = 1; i <= Get_SheetCount(); ++i) names.push_back(GetSheetName(i));
  return names;
}

int32_t TXlsFile::Get_NamedRangeCount() const { return NameList().Count(); }

TXlsNamedRange TXlsFile::ToNamedRange(const TNameRecord& record) const {
  TXlsNamedRange result;
  result.Name = record.Name();
  result.SheetIndex = record.OwnerSheet() + 1;
  int32_t sheet = -1;
  TXlsCellRange range;
  record.CalcRC(sheet, range);
  result.NameSheetIndex = sheet + 1;
  result.Top = range.Top + 1, result.Left = range.Left + 1;
  result.Bottom = range.Bottom + 1, result.Right = range.Right + 1;
  result.OptionFlags = record.Options();
  if (!(Get_IgnoreFormulaText() && record.IsRange())) result.RangeFormula = u"=" + record.FormulaText(SheetNames());
  result.Comment = record.Comment();
  return result;
}

TXlsNamedRange TXlsFile::GetNamedRange(int32_t index) const {
  const TNameRecordList& names = NameList();
  if (index < 1 || index > names.Count())
    TWbMessages::ThrowException(WbErr::feParamOutOfRange, {u"NamedRangeIndex", index, 1, names.Count()});
  return ToNamedRange(names.Item(index - 1));
}

TXlsNamedRange TXlsFile::GetNamedRange(const UnicodeString& name, int32_t refers_to_sheet) const {
  return FindNamedRange(name, refers_to_sheet, nullptr);
}

TXlsNamedRange TXlsFile::GetNamedRange(const UnicodeString& name, int32_t refers_to_sheet, int32_t owner) const {
  return FindNamedRange(name, refers_to_sheet, &owner);
}

TXlsNamedRange TXlsFile::FindNamedRange(const UnicodeString& name, int32_t refers_to_sheet,
                                        const int32_t* owner) const {
  const TNameRecordList& names = NameList();
  for (int32_t i = 0; i < names.Count(); ++i) {
    const TNameRecord& record = names.Item(i);
    if (!SameText(record.Name(), name)) continue;
    if (owner && record.OwnerSheet() + 1 != *owner) continue;
    const TXlsNamedRange found = ToNamedRange(record);
    if (refers_to_sheet < 1 || found.NameSheetIndex == refers_to_sheet) return found;
  }
  return {};
}

int32_t TXlsFile::FindNamedRange(const UnicodeString& name, int32_t owner) const {
  const TNameRecordList& names = NameList();
  for (int32_t i = 0; i < names.Count(); ++i)
    if (names.Item(i).OwnerSheet() + 1 == owner && SameText(names.Item(i).Name(), name)) return i + 1;
  return -1;
}

const TNameRecordList& TXlsFile::GetNameRecordList() const { return NameList(); }

// No parser makes tokens of a formula: the tokens of a name are its formula text as one token.
TFormulaTokens TXlsFile::NameTokens(const TNameRecord& record) const {
  if (record.IsBlank()) return {};
  TFormulaToken token;
  token.Text = record.FormulaText(SheetNames());
  return {token};
}

TCellValue TXlsFile::EvaluateNamedRange(int32_t index, int32_t sheet) {
  const TNameRecordList& names = NameList();
  if (index < 1 || index > names.Count() || names.Item(index - 1).IsBlank()) return TWbFormulaErrorValue::ErrNA;
  return FormulaEvaluator().EvaluateTokens(*this, NameTokens(names.Item(index - 1)), sheet);
}

TNamedRangeData TXlsFile::GetNamedRangeData(int32_t index) const {
  const TNameRecordList& names = NameList();
  TNamedRangeData data;
  if (index < 1 || index > names.Count()) {
    data.NotFound = true;
    return data;
  }
  const TNameRecord& record = names.Item(index - 1);
  data.IsAddIn = record.IsAddIn();
  if (data.IsAddIn) data.AddInName = record.Name();
  else data.Tokens = NameTokens(record);
  return data;
}

TNamedRangeData TXlsFile::GetNamedRangeData(int32_t extern_sheet, int32_t name_index) const {
  CheckLoaded();
  const TReferences& references = References();
  if (extern_sheet < 0 || extern_sheet >= references.ExternSheetCount()) return {.NotFound = true};
  const TSupBookRecord& book = references.SupBook(references.ExternSheet(extern_sheet).SupBook);
  if (book.IsInternal) return GetNamedRangeData(name_index);
  TNamedRangeData data;
  if (name_index < 1 || name_index > static_cast<int32_t>(book.ExternalNames.size())) {
    data.NotFound = true;
    return data;
  }
  data.ExternalNameIndex = name_index;
  data.NameText = book.ExternalNames[static_cast<size_t>(name_index - 1)].Name;
  data.IsAddIn = book.IsAddIn;
  data.FileName = book.BookName;
  return data;
}

std::vector<bool> TXlsFile::GetUsedNamedRanges() const {
  const TDeletedRanges used = workbook_->FindUnreferencedRanges(0, 0);
  std::vector<bool> result;
  for (int32_t i = 0; i < NameList().Count(); ++i) result.push_back(used.Referenced(i));
  return result;
}

// A formula that is a plain rectangle of one sheet becomes one; any other formula stays text.
TNameRecord TXlsFile::ToNameRecord(const TXlsNamedRange& range) {
  const int32_t owner = range.SheetIndex - 1;
  if (!range.RangeFormula.empty()) {
    UnicodeString formula = range.RangeFormula;
    if (formula.front() == u'=') formula.erase(0, 1);
    const TSheetNames sheets(*this);
    TParsedAddress parsed;
    if (formula.find(u'!') != UnicodeString::npos &&
        TCellAddress::TryParseAddress(&sheets, formula, -1, 1, 1, false, parsed) &&
        parsed.FirstSheet == parsed.LastSheet && parsed.FirstSheet >= 1 && parsed.Workbook == &sheets) {
      const TXlsCellRange cells = TXlsCellRange::Create(parsed.Top - 1, parsed.Left - 1, parsed.Bottom - 1,
                                                        parsed.Right - 1);
      return RangeNameRecord(range.Name, owner, range.OptionFlags, parsed.FirstSheet - 1, cells);
    }
    return TNameRecord::ForFormula(range.Name, owner, range.OptionFlags, range.RangeFormula);
  }
  CheckSheet(range.NameSheetIndex);
  CheckRectangle(range.Top, range.Left, range.Bottom, range.Right);
  const TXlsCellRange cells = TXlsCellRange::Create(std::min(range.Top, range.Bottom) - 1,
                                                    std::min(range.Left, range.Right) - 1,
                                                    std::max(range.Top, range.Bottom) - 1,
                                                    std::max(range.Left, range.Right) - 1);
  return RangeNameRecord(range.Name, owner, range.OptionFlags, range.NameSheetIndex - 1, cells);
}

TNameRecord TXlsFile::RangeNameRecord(const UnicodeString& name, int32_t owner, int32_t options, int32_t sheet,
                                      const TXlsCellRange& cells) {
  const int32_t extern_sheet = References().AddLocalSheets(sheet, sheet);
  return TNameRecord::ForRange(name, owner, options, sheet, cells, extern_sheet);
}

int32_t TXlsFile::SetNamedRange(const TXlsNamedRange& range) {
  CheckOpen();
  if (range.SheetIndex != 0) CheckSheet(range.SheetIndex);
  TNameRecord record = ToNameRecord(range);
  record.SetComment(range.Comment);
  needs_recalc_ = true;
  return NameList().Add(std::move(record)) + 1;
}

void TXlsFile::SetNamedRange(int32_t index, const TXlsNamedRange& range) {
  CheckOpen();
  if (range.SheetIndex != 0) CheckSheet(range.SheetIndex);
  TNameRecord record = ToNameRecord(range);
  record.SetComment(range.Comment);
  NameList().Replace(index - 1, std::move(record));
  needs_recalc_ = true;
}

void TXlsFile::DeleteNamedRange(int32_t index) {
  const TNameRecordList& names = NameList();
  if (index < 1 || index > names.Count())
    TWbMessages::ThrowException(WbErr::feParamOutOfRange, {u"NamedRangeIndex", index, 1, names.Count()});
  workbook_->DeleteNames({index - 1});
  needs_recalc_ = true;
}

int32_t TXlsFile::AddEmptyName(const UnicodeString& name, int32_t sheet, int32_t options) {
  return NameList().AddUnchecked(TNameRecord::ForFormula(name, sheet - 1, options, u" "));
}

}  // namespace vl::xls
