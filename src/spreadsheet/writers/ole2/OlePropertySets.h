#pragma once
// The two summary property sets of a compound file, read once, and a standard property of either as text.
#include <cstdint>

#include "KV_Classes.h"
#include "KV_Strings.h"
#include "Ole2Properties.h"

namespace vl::xls {

class TOlePropertySets {
 public:
  // Ids from this value up address the document summary, less this value.
  static constexpr uint32_t kDocumentSummaryBase = 0xFFFF;

  // Missing streams read as empty sets; the heading pairs and part titles of the document summary are skipped.
  explicit TOlePropertySets(TStream& compound_file);
  // Empty for a property that is not there.
  UnicodeString GetStandardOLEProperty(uint32_t id) const;

 private:
  TOle2Properties summary_;
  TOle2Properties document_summary_;
};

}  // namespace vl::xls
