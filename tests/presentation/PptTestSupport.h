#pragma once
// Record helpers of the PowerPoint record tests.
#include <memory>
#include <string>

#include "PPT.Records.Base.h"
#include "office/OfficeBytes.h"

namespace vl::ppt::test {

// The record tree that the bytes hold as T; nullptr when it has another class.
template <class T>
std::unique_ptr<T> LoadAs(const std::string& bytes) {
  TMemoryStream stream(bytes);
  std::unique_ptr<TCustomRecord> record = LoadRecord(stream);
  auto* typed = dynamic_cast<T*>(record.get());
  if (!typed) return nullptr;
  record.release();
  return std::unique_ptr<T>(typed);
}

}  // namespace vl::ppt::test
