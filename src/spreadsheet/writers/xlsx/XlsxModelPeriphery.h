#pragma once
// What the XLSX writers read of a model sheet's hyperlink and validation lists.
#include <vector>

#include "DataValidationList.h"
#include "XlsxPeripherySource.h"
#include "XlsxWorkbookSource.h"

namespace vl::xls {

class TSheet;

// The sheet's hyperlinks with their 0-based ranges.
std::vector<TXlsxHyperlink> ModelHyperlinks(const TSheet& sheet);

// The rules of a validation list, all in the main list; the list outlives it.
class TXlsxModelValidations : public IXlsxDataValidations {
 public:
  explicit TXlsxModelValidations(const TDataValidationList& list) : list_(list) {}
  int32_t Count() const override { return list_.Count(); }
  bool NeedsToBeSaved(int32_t, bool extension_list) const override { return !extension_list; }
  const std::vector<TXlsCellRange>& Ranges(int32_t index) const override { return list_.Rule(index).Ranges; }
  TXlsxDataValidationInfo GetDataValidation(int32_t index) const override;

 private:
  const TDataValidationList& list_;
};

}  // namespace vl::xls
