#pragma once
// The part writer's element prefix for the span of a scope, put back also when an error passes.
#include "OpenXmlWriter.h"

namespace vl::xls {

class TXlsxPrefixScope {
 public:
  TXlsxPrefixScope(TOpenXmlWriter& writer, const UnicodeString& prefix) : writer_(writer), saved_(writer.DefaultPrefix) {
    writer_.DefaultPrefix = prefix;
  }
  ~TXlsxPrefixScope() { writer_.DefaultPrefix = saved_; }
  TXlsxPrefixScope(const TXlsxPrefixScope&) = delete;
  TXlsxPrefixScope& operator=(const TXlsxPrefixScope&) = delete;

 private:
  TOpenXmlWriter& writer_;
  UnicodeString saved_;
};

}  // namespace vl::xls
