#pragma once
// The part writer's default element prefix for a stretch of content, restored on every exit.
#include "OpenXmlWriter.h"

namespace vl::xls {

class TXlsxPrefixScope {
 public:
  TXlsxPrefixScope(TOpenXmlWriter& writer, std::u16string_view prefix) : writer_(writer), saved_(writer.DefaultPrefix) {
    writer.DefaultPrefix = UnicodeString(prefix);
  }
  ~TXlsxPrefixScope() { writer_.DefaultPrefix = saved_; }
  TXlsxPrefixScope(const TXlsxPrefixScope&) = delete;
  TXlsxPrefixScope& operator=(const TXlsxPrefixScope&) = delete;

 private:
  TOpenXmlWriter& writer_;
  UnicodeString saved_;
};

}  // namespace vl::xls
