#pragma once
// An object of a higher folder that a core class owns without knowing its type: the folder that
// makes it registers its factory at start-up, and the pointer frees it through the function that
// came with it.
#include <memory>

namespace vl {

template <class T>
using TRegisteredPtr = std::unique_ptr<T, void (*)(T*)>;

template <class T>
TRegisteredPtr<T> NoRegisteredObject() {
  return TRegisteredPtr<T>(nullptr, nullptr);
}

// Wraps a new object of the complete type T, to be called where T is complete.
template <class T>
TRegisteredPtr<T> MakeRegistered(std::unique_ptr<T> AObject) {
  return TRegisteredPtr<T>(AObject.release(), [](T* AValue) { delete AValue; });
}

}  // namespace vl
