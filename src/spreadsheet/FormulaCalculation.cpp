#include "FormulaCalculation.h"

#include "WbMessages.h"
#include "WbStrings.h"

namespace vl::xls {

namespace {

[[noreturn]] void NoEvaluation() { throw EDudiDurException(u"Formula evaluation is not available."); }

class TStandInEvaluator : public IFormulaEvaluator {
 public:
  void RecalcWorkbook(TXlsFile&, TUnsupportedFormulaList*) const override { NoEvaluation(); }
  TCellValue EvaluateTokens(TXlsFile&, const TFormulaTokens&, int32_t) const override { NoEvaluation(); }
  TCellValue RecalcCell(TXlsFile&, int32_t, int32_t, int32_t) const override { NoEvaluation(); }
  TCellValue RecalcExpression(TXlsFile&, const UnicodeString&, int32_t) const override { NoEvaluation(); }
  TCellValue RecalcRelativeFormula(TXlsFile&, const UnicodeString&, int32_t, int32_t, int32_t) const override {
    NoEvaluation();
  }
  UnicodeString OffsetRelativeFormula(TXlsFile&, const UnicodeString&, int32_t, int32_t) const override { NoEvaluation(); }
};

std::mutex& EvaluatorLock() {
  static std::mutex lock;
  return lock;
}

std::shared_ptr<const IFormulaEvaluator>& RegisteredEvaluator() {
  static std::shared_ptr<const IFormulaEvaluator> evaluator;
  return evaluator;
}

std::mutex& GlobalFunctionsLock() {
  static std::mutex lock;
  return lock;
}

TUserDefinedFunctionList& GlobalFunctions() {
  static TUserDefinedFunctionList list;
  return list;
}

// None are built in; the list stays as it is after start and is read without the lock.
const TUserDefinedFunctionList& BuiltInFunctions() {
  static const TUserDefinedFunctionList list;
  return list;
}

bool Matches(const TUserDefinedFunctionContainer& container, const UnicodeString& name, bool by_display_name) {
  if (!container.Function) return false;
  const UnicodeString& own = by_display_name ? container.Function->DisplayName() : container.Function->Name();
  return String_ToUpper(own, false) == String_ToUpper(name, false);
}

}  // namespace

const IFormulaEvaluator& FormulaEvaluator() {
  static const TStandInEvaluator stand_in;
  std::lock_guard<std::mutex> guard(EvaluatorLock());
  const auto& registered = RegisteredEvaluator();
  return registered ? *registered : stand_in;
}

void RegisterFormulaEvaluator(std::shared_ptr<const IFormulaEvaluator> evaluator) {
  std::lock_guard<std::mutex> guard(EvaluatorLock());
  RegisteredEvaluator() = std::move(evaluator);
}

const TUserDefinedFunctionContainer* FindUserDefinedFunction(const TUserDefinedFunctionList& list,
                                                             const UnicodeString& name, bool by_display_name) {
  for (const auto& container : list)
    if (Matches(container, name, by_display_name)) return &container;
  return nullptr;
}

bool RemoveUserDefinedFunction(TUserDefinedFunctionList& list, const UnicodeString& name) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (!Matches(*it, name, false)) continue;
    list.erase(it);
    return true;
  }
  return false;
}

void TGlobalUserDefinedFunctions::Add(TUserDefinedFunctionContainer container) {
  std::lock_guard<std::mutex> guard(GlobalFunctionsLock());
  GlobalFunctions().push_back(std::move(container));
}

void TGlobalUserDefinedFunctions::Clear() {
  std::lock_guard<std::mutex> guard(GlobalFunctionsLock());
  GlobalFunctions().clear();
}

bool TGlobalUserDefinedFunctions::Remove(const UnicodeString& name) {
  std::lock_guard<std::mutex> guard(GlobalFunctionsLock());
  return RemoveUserDefinedFunction(GlobalFunctions(), name);
}

const TUserDefinedFunctionContainer* TGlobalUserDefinedFunctions::FindBuiltIn(const UnicodeString& name,
                                                                             bool by_display_name) {
  return FindUserDefinedFunction(BuiltInFunctions(), name, by_display_name);
}

// A copy, so that the answer stays valid when another thread changes the list.
std::optional<TUserDefinedFunctionContainer> TGlobalUserDefinedFunctions::Find(const UnicodeString& name,
                                                                              bool by_display_name) {
  std::lock_guard<std::mutex> guard(GlobalFunctionsLock());
  const auto* found = FindUserDefinedFunction(GlobalFunctions(), name, by_display_name);
  if (!found) return std::nullopt;
  return *found;
}

}  // namespace vl::xls
