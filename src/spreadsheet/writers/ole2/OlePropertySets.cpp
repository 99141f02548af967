/*
 * Loads both sets in the constructor, so later lookups need only an id.
 */
#include "OlePropertySets.h"

#include "Ole2File.h"

namespace vl::xls {

TOlePropertySets::TOlePropertySets(TStream& compound_file) {
  TOle2File file(compound_file);
  if (file.SelectStream(u"\x0005SummaryInformation", true)) summary_.Load(file, false);
  // The literal is split because D is a hex digit and would extend the escape.
  if (file.SelectStream(u"\x0005" u"DocumentSummaryInformation", true)) document_summary_.Load(file, true);
}

UnicodeString TOlePropertySets::GetStandardOLEProperty(uint32_t id) const {
  if (id < kDocumentSummaryBase) return summary_.GetValueAsString(id);
  return document_summary_.GetValueAsString(id - kDocumentSummaryBase);
}

}  // namespace vl::xls
