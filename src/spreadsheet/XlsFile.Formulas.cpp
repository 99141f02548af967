// Calculation, user-defined functions, the calculation-state stack, and the links and extern-sheet
// references that formulas and names point at.
#include <algorithm>

#include "KV_SysUtils.h"
#include "TextFormulaRecord.h"
#include "UXlsBlipStore.h"
#include "WbMessages.h"
#include "WbStrings.h"
#include "XlsFile.h"

namespace vl::xls {

namespace {

constexpr int32_t kGlobalScope = 0, kObjectScope = 1;

std::vector<std::u16string_view> SplitColons(std::u16string_view text) {
  std::vector<std::u16string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t colon = text.find(u':', start);
    parts.push_back(text.substr(start, colon == std::u16string_view::npos ? std::u16string_view::npos : colon - start));
    if (colon == std::u16string_view::npos) return parts;
    start = colon + 1;
  }
}

bool IsBlank(const UnicodeString& text) { return text.find_first_not_of(u" \t") == UnicodeString::npos; }

}  // namespace

void TXlsFile::Recalc(bool forced) {
  std::lock_guard<std::recursive_mutex> guard(recalc_lock_);
  CheckOpen();
  if (TWorkspace* workspace = Get_Workspace()) return workspace->Recalc(forced);
  calc_states_.clear();
  recalculating_ = true;
  try {
    if (forced || PendingRecalc()) {
      CleanFlags();
      RecalcModel(nullptr);
    }
  } catch (...) {
    recalculating_ = false;
    throw;
  }
  recalculating_ = false;
  needs_recalc_ = false;
}

void TXlsFile::InternalRecalc(bool forced, TUnsupportedFormulaList* unsupported) {
  if (forced || PendingRecalc()) RecalcModel(unsupported);
  needs_recalc_ = false;
}

std::unique_ptr<TUnsupportedFormulaList> TXlsFile::RecalcAndVerify() {
  CheckOpen();
  if (TWorkspace* workspace = Get_Workspace()) return workspace->RecalcAndVerify();
  auto list = std::make_unique<TUnsupportedFormulaList>();
  recalculating_ = true;
  try {
    CleanFlags();
    RecalcModel(list.get());
  } catch (...) {
    recalculating_ = false;
    throw;
  }
  recalculating_ = false;
  return list;
}

// Only formulas with tokens can be evaluated: those kept as text are written without a result.
void TXlsFile::RecalcModel(TUnsupportedFormulaList* unsupported) {
  if (!HoldsFormulas()) return;
  TUnsupportedFormulaList* remembered = unsupported_;
  unsupported_ = unsupported;
  try {
    FormulaEvaluator().RecalcWorkbook(*this, unsupported);
  } catch (...) {
    unsupported_ = remembered;
    throw;
  }
  unsupported_ = remembered;
}

bool TXlsFile::HoldsFormulas() const {
  for (int32_t i = 0; i < workbook_->Sheets().Get_Count(); ++i) {
    const TSheet& sheet = *workbook_->Sheets().Get_Item(i);
    if (sheet.Cells && CellsHoldFormulas(*sheet.Cells)) return true;
  }
  return false;
}

bool TXlsFile::CellsHoldFormulas(const TCellList& cells) {
  for (int32_t row = 0; row < cells.Get_Count(); ++row) {
    const TCellAndRowRecordList* list = cells.Cells(row);
    if (!list) continue;
    for (int32_t i = 0; i < list->Get_Count(); ++i) {
      const TFormulaRecord* formula = list->Get_Item(i).Get_AsFormula();
      // Formulas kept as their text have no tokens to calculate.
      if (formula && !formula->Tokens().empty() && !TTextFormulaRecord::IsTextFormula(formula->Tokens())) return true;
    }
  }
  return false;
}

void TXlsFile::CleanFlags() {
  for (int32_t i = 0; i < workbook_->Sheets().Get_Count(); ++i) {
    const TSheet& sheet = *workbook_->Sheets().Get_Item(i);
    if (sheet.Cells) sheet.Cells->FormulaCache().Clear();
  }
}

TCellValue TXlsFile::RecalcCell(int32_t sheet, int32_t row, int32_t col, bool forced) {
  CheckRowAndCol(row, col);
  CheckSheet(sheet);
  if (!FormulaCell(sheet, row, col)) return TCellValue::Empty();
  if (forced || PendingRecalc()) CleanFlags();
  calc_states_.push_back({});
  try {
    TCellValue value = FormulaEvaluator().RecalcCell(*this, sheet, row, col);
    calc_states_.pop_back();
    return value;
  } catch (...) {
    calc_states_.pop_back();
    throw;
  }
}

const TFormulaRecord* TXlsFile::FormulaCell(int32_t sheet, int32_t row, int32_t col) const {
  const TCellList* cells = workbook_->Sheets().Get_Item(sheet - 1)->Cells.get();
  const TCellAndRowRecordList* list = cells ? cells->Cells(row - 1) : nullptr;
  int32_t index = 0;
  return list && list->Find(col - 1, index) ? list->Get_Item(index).Get_AsFormula() : nullptr;
}

TCellValue TXlsFile::RecalcExpression(const UnicodeString& expression, bool forced) {
  CheckOpen();
  if (forced || PendingRecalc()) CleanFlags();
  return FormulaEvaluator().RecalcExpression(*this, expression, active_sheet_);
}

TCellValue TXlsFile::RecalcRange(const UnicodeString& range, bool forced) {
  return RecalcExpression(range, forced);
}

void TXlsFile::PushCalcState(const TCalcState& state, bool flag) {
  TCalcStateAndStack entry;
  entry.State = state;
  entry.Flag = flag;
  calc_states_.push_back(std::move(entry));
}

void TXlsFile::PopCalcState() {
  if (!calc_states_.empty()) calc_states_.pop_back();
}

TCalcStateAndStack TXlsFile::CurrentCalcState() const {
  return calc_states_.empty() ? TCalcStateAndStack{} : calc_states_.back();
}

void TXlsFile::SetUnsupportedFormulaCellAddress(const TCellAddress& cell) {
  if (unsupported_) unsupported_->SetCellAddress(cell);
}

void TXlsFile::AddUnsupported(int32_t kind, const UnicodeString& text) {
  if (unsupported_) unsupported_->Add({kind, active_file_name_, text, unsupported_->CellAddress()});
}

void TXlsFile::AddUserDefinedFunction(int32_t scope, int32_t flag,
                                      std::shared_ptr<const TUserDefinedFunction> function) {
  if (scope == kGlobalScope) TGlobalUserDefinedFunctions::Add({std::move(function), flag});
  else if (scope == kObjectScope) user_functions_.push_back({std::move(function), flag});
}

void TXlsFile::ClearUserDefinedFunctions(int32_t scope) {
  if (scope == kGlobalScope) TGlobalUserDefinedFunctions::Clear();
  else if (scope == kObjectScope) user_functions_.clear();
}

bool TXlsFile::RemoveUserDefinedFunction(int32_t scope, const UnicodeString& name) {
  if (scope == kGlobalScope) return TGlobalUserDefinedFunctions::Remove(name);
  if (scope == kObjectScope) return vl::xls::RemoveUserDefinedFunction(user_functions_, name);
  return false;
}

std::optional<TUserDefinedFunctionContainer> TXlsFile::FindFunction(const UnicodeString& name,
                                                                   bool by_display_name) const {
  if (const auto* built_in = TGlobalUserDefinedFunctions::FindBuiltIn(name, by_display_name)) return *built_in;
  if (const auto* own = FindUserDefinedFunction(user_functions_, name, by_display_name)) return *own;
  return TGlobalUserDefinedFunctions::Find(name, by_display_name);
}

std::optional<TUserDefinedFunctionContainer> TXlsFile::GetUserDefinedFunction(const UnicodeString& name) const {
  return FindFunction(name, false);
}

std::optional<TUserDefinedFunctionContainer> TXlsFile::GetUserDefinedFunctionFromDisplayName(
    const UnicodeString& name) const {
  return FindFunction(name, true);
}

bool TXlsFile::IsDefinedFunction(const UnicodeString& name, int32_t& flag) const {
  const auto found = GetUserDefinedFunction(name);
  flag = found ? found->Flag : 0;
  return found.has_value();
}

TCellValue TXlsFile::EvaluateUserDefinedFunction(const UnicodeString& name,
                                                 const std::vector<TCellValue>& arguments) const {
  const auto found = GetUserDefinedFunction(name);
  if (!found || !found->Function) return TWbFormulaErrorValue::ErrName;
  return found->Function->Evaluate(arguments);
}

TReferences& TXlsFile::References() const { return workbook_->Globals().BookReferences; }

void TXlsFile::ConvertFormulasToValues(bool only_external, bool recalc_first) {
  CheckOpen();
  if (recalc_first) Recalc(false);
  workbook_->ConvertFormulasToValues(active_sheet_ - 1, only_external);
}

void TXlsFile::ConvertExternalNamesToRefErrors(bool recalc_first) {
  CheckOpen();
  if (recalc_first) Recalc(false);
  workbook_->ConvertExternalNamesToRefErrors();
}

TCellValue TXlsFile::RecalcRelativeFormula(const UnicodeString& formula, int32_t row, int32_t col) {
  CheckOpen();
  return FormulaEvaluator().RecalcRelativeFormula(*this, formula, active_sheet_, row, col);
}

UnicodeString TXlsFile::OffsetRelativeFormula(const UnicodeString& formula, int32_t row_offset, int32_t col_offset) {
  CheckOpen();
  return FormulaEvaluator().OffsetRelativeFormula(*this, formula, row_offset, col_offset);
}

TCachedFontWidth TXlsFile::GetCachedFont0() const {
  CheckLoaded();
  return workbook_->Globals().GetCachedFont0();
}

void TXlsFile::SetCachedFont0(const TCachedFontWidth& widths) {
  CheckLoaded();
  workbook_->Globals().SetCachedFont0(widths);
}

int32_t TXlsFile::EnsureAddInExternalName(const UnicodeString& name, int32_t& name_index) {
  CheckLoaded();
  return References().AddAddInName(name, name_index);
}

int32_t TXlsFile::EnsureAddInInternalName(const UnicodeString& name) {
  TNameRecordList& names = NameList();
  const int32_t found = names.Find(name, -1);
  if (found >= 0) return found + 1;
  return names.Add(TNameRecord::ForFormula(name, -1, TNameRecord::kFunction, u" ")) + 1;
}

int32_t TXlsFile::EnsureExternName(const UnicodeString& file_name, const UnicodeString& name, int32_t& name_index) {
  CheckLoaded();
  return References().AddExternalName(file_name, name, name_index);
}

TXlsImgType TXlsFile::SaveGraphicToStream(const TBytes& data, size_t offset, TStream& stream) const {
  TXlsImgType kind = TXlsImgType::Unrecognised;
  TEscherBSERecord::SaveGraphicToStream(data, offset, &stream, kind);
  return kind;
}

int32_t TXlsFile::Get_LinkCount() const {
  CheckOpen();
  return References().LinkCount();
}

TSupBookRecord& TXlsFile::LinkRecord(int32_t index) const {
  TExcelFile::CheckRange(index, 1, Get_LinkCount(), WbParam::Index);
  return References().SupBook(References().LinkToRecord(index));
}

UnicodeString TXlsFile::GetLink(int32_t index) const { return LinkRecord(index).BookName; }

void TXlsFile::SetLink(int32_t index, const UnicodeString& name) { LinkRecord(index).BookName = name; }

TExcelFile* TXlsFile::GetSupportingFile(const UnicodeString& file_name) const {
  const TWorkspace* workspace = Get_Workspace();
  if (!workspace) return nullptr;
  if (TExcelFile* member = workspace->Member(file_name)) return member;
  if (TExcelFile* member = workspace->Member(file_name.substr(file_name.find_last_of(u"/\\") + 1))) return member;
  return workspace->LinkedFile(file_name);
}

void TXlsFile::GetExternalFileLink(const TWorkspace* workspace, const UnicodeString& text,
                                   bool use_workspace, UnicodeString& file_name, UnicodeString& sheet_part) {
  file_name.clear();
  sheet_part.clear();
  const size_t bracket = text.rfind(u']');
  if (bracket != UnicodeString::npos && bracket > 0) {
    for (char16_t c : text.substr(0, bracket))
      if (c != u'[') file_name += c;
    sheet_part = text.substr(bracket + 1);
    return;
  }
  if (use_workspace && workspace && workspace->Member(text)) file_name = text;
  else sheet_part = text;
}

void TXlsFile::SplitSheetNames(const UnicodeString& text, UnicodeString& first, UnicodeString& last) {
  const auto parts = SplitColons(text);
  if (parts.size() > 2) TWbMessages::ThrowException(WbErr::feInvalidCell, {text});
  first = UnicodeString(parts.front());
  last = UnicodeString(parts.size() == 2 ? parts[1] : parts.front());
}

void TXlsFile::GetExternSheetIndexes(const UnicodeString& text, int32_t& first, bool null_allowed,
                                     bool null_is_workbook, int32_t& last) const {
  const auto parts = SplitColons(text);
  if (parts.size() > 2) TWbMessages::ThrowException(WbErr::feInvalidCell, {text});
  first = GetSheetIndex(UnicodeString(parts.front()), false) - 1;
  if (first < 0)
    first = (null_allowed && null_is_workbook && text.empty()) ? TExternSheetEntry::kWorkbookLevel
                                                                : TExternSheetEntry::kNoSheet;
  last = first;
  if (parts.size() < 2) return;
  last = GetSheetIndex(UnicodeString(parts[1]), false) - 1;
  if (last < 0) TWbMessages::ThrowException(WbErr::feSheetNotFound, {UnicodeString(parts[1])});
}

int32_t TXlsFile::GetExternSheet(const UnicodeString& reference, bool allow_span, int32_t& sheet, bool& local,
                                 bool use_workspace, bool xlsx, bool link_by_name) {
  CheckOpen();
  sheet = -1;
  local = false;
  UnicodeString file_name, sheet_part;
  GetExternalFileLink(Get_Workspace(), reference, use_workspace, file_name, sheet_part);
  if (!IsBlank(file_name)) {
    UnicodeString first, last;
    SplitSheetNames(sheet_part, first, last);
    if (!allow_span && first != last) TWbMessages::ThrowException(WbErr::feInvalidCell, {sheet_part});
    if (allow_span && (first.empty() || last.empty())) TWbMessages::ThrowException(WbErr::feSheetNotFound, {sheet_part});
    const int32_t link = StrToIntDef(Trim(file_name), -1);
    if (xlsx && !link_by_name && link >= 0) {
      local = link == 0;
      if (local) return References().AddLocalSheets(GetSheetIndex(first, true) - 1, GetSheetIndex(last, true) - 1);
      return References().AddLinkSheets(link, first, last);
    }
    return References().AddExternalSheets(file_name, first, last);
  }
  local = true;
  int32_t first = 0, last = 0;
  GetExternSheetIndexes(reference, first, false, false, last);
  if (!allow_span && first != last) TWbMessages::ThrowException(WbErr::feInvalidCell, {reference});
  sheet = first;
  return References().AddLocalSheets(first, last);
}

int32_t TXlsFile::GetExternSheet(const UnicodeString& file_name, const UnicodeString& first_sheet,
                                 const UnicodeString& last_sheet) {
  CheckOpen();
  if (!file_name.empty()) return References().AddExternalSheets(file_name, first_sheet, last_sheet);
  const int32_t first = GetSheetIndex(first_sheet, true) - 1;
  const int32_t last = last_sheet.empty() ? first : GetSheetIndex(last_sheet, true) - 1;
  return References().AddLocalSheets(first, last);
}

int32_t TXlsFile::AddSheetRef(int32_t sheet) {
  CheckOpen();
  CheckSheet(sheet);
  return References().AddLocalSheets(sheet - 1, sheet - 1);
}

void TXlsFile::GetWhatIfTable(int32_t sheet, int32_t row, int32_t col, TCellAddress& row_input,
                              TCellAddress& col_input, TXlsCellRange& range) const {
  row_input = col_input = TCellAddress();
  CheckRowAndCol(row, col);
  CheckSheet(sheet);
  // Every cell of a table points at its top-left one, which holds the table.
  const TFormulaRecord* formula = FormulaCell(sheet, row, col);
  const bool inside = formula && !formula->Tokens().empty() && formula->Tokens().front().Kind == TTokenKind::Table;
  const int32_t anchor_row = inside ? formula->Tokens().front().Row : row - 1;
  const int32_t anchor_col = inside ? formula->Tokens().front().Col : col - 1;
  workbook_->Sheets().Get_Item(sheet - 1)->Cells->GetTable(anchor_row, anchor_col, row_input, col_input, range);
}

void TXlsFile::SetWhatIfTable(const TXlsCellRange& range, const TCellAddress& row_input,
                              const TCellAddress& col_input) {
  CheckRectangle(range.Top, range.Left, range.Bottom, range.Right);
  current_sheet_->Cells->AddWhatIfTable(range.Dec(), row_input, col_input, -1);
}

TFormulaTokens TXlsFile::GetFormulaTokens(int32_t sheet, int32_t row, int32_t col) const {
  CheckRowAndCol(row, col);
  CheckSheet(sheet);
  const TFormulaRecord* formula = FormulaCell(sheet, row, col);
  return formula ? formula->Tokens() : TFormulaTokens{};
}

void TXlsFile::SetFormulaTokens(int32_t sheet, int32_t row, int32_t col, TFormulaTokens tokens) {
  CheckRowAndCol(row, col);
  CheckSheet(sheet);
  workbook_->Sheets().Get_Item(sheet - 1)->Cells->SetValue(row - 1, col - 1, std::move(tokens), -1);
}

void TXlsFile::GetListOfValues(const std::vector<TXlsCellRange>& ranges, std::vector<double>* values, double& sum,
                               std::vector<TCellAddress>* duplicates) const {
  CurrentSheet().Cells->GetListOfValues(ranges, values, sum, duplicates);
}

void TXlsFile::GetRangeStatistics(const std::vector<TXlsCellRange>& ranges, double& minimum, double& maximum,
                                  int64_t& count, double& sum) const {
  CurrentSheet().Cells->GetRangeStatistics(ranges, minimum, maximum, count, sum);
}

}  // namespace vl::xls
