/*
 * Picks, for a routine ID, the registered implementation with the lowest priority value and stores
 * it in the variables bound to that ID. Add and RegisterBinding just fill the lists, so a variable
 * gets its routine when Rebind or RebindAll runs.
 */
#include "RasterLib_Bindings.h"

namespace vl {

int32_t DefaultPriorityProc(const TFunctionInfo& Info) {
  // Usable if no required feature is missing from the CPU's set.
  return (Info.CPUFeatures - CPUFeatures()).Empty() ? 0 : kUnusablePriority;
}

void TFunctionRegistry::Clear() {
  FItems.clear();
  FBindings.clear();
}

// From the last entry to the first, so among equal priorities the one added last wins.
TGenericProc TFunctionRegistry::FindFunction(int32_t FunctionID, const TFunctionPriority& PriorityCallback) const {
  const TFunctionPriority& priority = PriorityCallback ? PriorityCallback : TFunctionPriority(DefaultPriorityProc);
  int32_t best = kUnusablePriority;
  TGenericProc result = nullptr;
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) {
    if (it->FunctionID != FunctionID) continue;
    const int32_t p = priority(*it);
    // The strict comparison keeps the entry found first on a tie and never takes
    // kUnusablePriority; with no usable entry the result stays null.
    if (p < best) {
      best = p;
      result = it->Proc;
    }
  }
  return result;
}

void TFunctionRegistry::Rebind(int32_t FunctionID, const TFunctionPriority& PriorityCallback) {
  for (const TFunctionBinding& binding : FBindings)
    if (binding.FunctionID == FunctionID) binding.BindVariable(FindFunction(FunctionID, PriorityCallback));
}

void TFunctionRegistry::RebindAll(const TFunctionPriority& PriorityCallback) {
  for (const TFunctionBinding& binding : FBindings)
    binding.BindVariable(FindFunction(binding.FunctionID, PriorityCallback));
}

TFunctionRegistry& NewRegistry(const std::u16string& Name) {
  static std::vector<std::unique_ptr<TFunctionRegistry>> registries;
  // Held by pointer, so returned references survive growth of the vector.
  registries.push_back(std::make_unique<TFunctionRegistry>());
  registries.back()->SetName(Name);
  return *registries.back();
}

}  // namespace vl
