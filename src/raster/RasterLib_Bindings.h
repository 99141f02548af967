#pragma once
// Registries of routine implementations per instruction set, and the binding of routine variables.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "RasterLib_System.h"

namespace vl {

// Any routine, held in one pointer type and cast back to its own type when bound.
using TGenericProc = void (*)();

struct TFunctionInfo {
  int32_t FunctionID = 0;
  TGenericProc Proc = nullptr;
  TCPUFeatures CPUFeatures;
  int32_t Flags = 0;
};

struct TFunctionBinding {
  int32_t FunctionID = 0;
  std::function<void(TGenericProc)> BindVariable;  // stores a routine into the variable callers call through
};

// Lower is better; kUnusablePriority is never bound.
using TFunctionPriority = std::function<int32_t(const TFunctionInfo&)>;
inline constexpr int32_t kUnusablePriority = 0x7FFFFFFF;

int32_t DefaultPriorityProc(const TFunctionInfo& Info);

class TFunctionRegistry {
 public:
  const std::u16string& GetName() const { return FName; }
  void SetName(std::u16string Value) { FName = std::move(Value); }

  void Clear();
  template <typename Proc>
  void Add(int32_t FunctionID, Proc AProc, TCPUFeatures ACPUFeatures = {}, int32_t AFlags = 0) {
    FItems.push_back({FunctionID, reinterpret_cast<TGenericProc>(AProc), ACPUFeatures, AFlags});
  }
  template <typename Proc>
  void RegisterBinding(int32_t FunctionID, Proc* BindVariable) {
    FBindings.push_back({FunctionID, [BindVariable](TGenericProc p) { *BindVariable = reinterpret_cast<Proc>(p); }});
  }
  TGenericProc FindFunction(int32_t FunctionID, const TFunctionPriority& PriorityCallback = nullptr) const;
  void Rebind(int32_t FunctionID, const TFunctionPriority& PriorityCallback = nullptr);
  void RebindAll(const TFunctionPriority& PriorityCallback = nullptr);

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TFunctionInfo& Items(int32_t Index) { return FItems.at(static_cast<size_t>(Index)); }

 private:
  std::vector<TFunctionInfo> FItems;
  std::vector<TFunctionBinding> FBindings;
  std::u16string FName;
};

// A new registry kept in the process-wide list until shut-down.
TFunctionRegistry& NewRegistry(const std::u16string& Name);

}  // namespace vl
