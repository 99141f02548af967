/*
 * Copies a model sheet's hyperlinks and validation rules into the plain structures that the XLSX
 * writers read.
 */
#include "XlsxModelPeriphery.h"

#include "HLinkList.h"
#include "Sheet.h"

namespace vl::xls {

std::vector<TXlsxHyperlink> ModelHyperlinks(const TSheet& sheet) {
  std::vector<TXlsxHyperlink> links;
  const THLinkList* list = THLinkList::Find(sheet);
  // A sheet without a hyperlink list gives an empty result, as the null test ends the loop before
  // Count is called.
  for (int32_t i = 0; list && i < list->Count(); ++i) {
    const THLinkList::TEntry& entry = list->Entry(i);
    links.push_back({entry.Range, static_cast<int32_t>(entry.Link.LinkType), entry.Link.Text, entry.Link.TextMark,
                     entry.Link.Hint, entry.Link.Description});
  }
  return links;
}

TXlsxDataValidationInfo TXlsxModelValidations::GetDataValidation(int32_t index) const {
  const TDataValidationInfo& info = list_.Rule(index).Info;
  // Filled by position, so the order must stay that of TXlsxDataValidationInfo; swapped neighbours
  // of one type would still compile.
  return {info.ValidationType, info.Condition, info.ErrorIcon, info.ImeMode, info.FirstFormula, info.SecondFormula,
          info.ExplicitList, info.IgnoreEmptyCells, info.InCellDropDown, info.ShowInputBox, info.ShowErrorBox,
          info.ErrorBoxCaption, info.ErrorBoxText, info.InputBoxCaption, info.InputBoxText};
}

}  // namespace vl::xls
