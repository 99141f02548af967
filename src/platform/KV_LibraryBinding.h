#pragma once
// A library loaded at run time by its soname on first use, with its entry points resolved into a
// table; a missing library or entry point leaves no table.
#include <dlfcn.h>

#include <mutex>
#include <string>

namespace vl {

template <class TFunction>
bool ResolveSymbol(void* AHandle, const char* AName, TFunction& AFunction) {
  AFunction = reinterpret_cast<TFunction>(dlsym(AHandle, AName));
  return AFunction != nullptr;
}

template <class TFunctions>
class TLibraryBinding {
 public:
  using TResolver = bool (*)(void* AHandle, TFunctions& AFunctions);

  TLibraryBinding(std::string AName, TResolver AResolve) : FName(std::move(AName)), FResolve(AResolve) {}

  const TFunctions* Get() {
    std::lock_guard<std::mutex> lock(FLock);
    if (!FTried) {
      FTried = true;
      void* handle = dlopen(FName.c_str(), RTLD_NOW | RTLD_LOCAL);
      FLoaded = handle && FResolve(handle, FFunctions);
      if (handle && !FLoaded) dlclose(handle);
    }
    return FLoaded ? &FFunctions : nullptr;
  }

  // The next Get loads the library of that name. A library loaded before stays in the process: its
  // threads and static objects may outlive the table.
  void SetName(const std::string& AName) {
    std::lock_guard<std::mutex> lock(FLock);
    if (AName == FName) return;
    FName = AName;
    FTried = FLoaded = false;
    FFunctions = {};
  }

 private:
  std::mutex FLock;
  std::string FName;
  TResolver FResolve;
  bool FTried = false;
  bool FLoaded = false;
  TFunctions FFunctions;
};

}  // namespace vl
