#pragma once
// What the workbook ground truths put on a sheet through the workbook object: two hyperlinks, a check
// box, a list box and a button, and two validations.
#include <optional>

#include "XlsFile.h"

namespace vl::xls::fixture {

// A web link on (row, 2) and a link to Sheet2!A1 on (row + 1, 2), both with their texts.
inline void AddTwoLinks(TXlsFile& book, int32_t row) {
  THyperLink url;
  url.Text = u"https://example.org/page";
  url.Description = u"Example";
  url.Hint = u"Open the page";
  book.SetCellValue(row, 2, TCellValue::Create(UnicodeString(u"Example")), -1);
  book.AddHyperLink(TXlsCellRange::Create(row, 2, row, 2), url);
  THyperLink place;
  place.LinkType = THyperLinkType::CurrentWorkbook;
  place.TextMark = u"Sheet2!A1";
  place.Description = u"Totals";
  book.SetCellValue(row + 1, 2, TCellValue::Create(UnicodeString(u"Totals")), -1);
  book.AddHyperLink(TXlsCellRange::Create(row + 1, 2, row + 1, 2), place);
}

// From the row on, in columns G to I: a checked box linked to E1, a list box over the input range linked
// to F1, and a button.
inline void AddThreeControls(TXlsFile& book, int32_t row, const TCellAddressRange& input,
                             const std::optional<UnicodeString>& macro) {
  const auto rows = [](int32_t first, int32_t last) {
    return TClientAnchor::Create(TWbAnchorType::MoveAndResize, first, 0, 7, 0, last, 0, 9, 0);
  };
  const TClientAnchor box = rows(row, row + 1), list = rows(row + 3, row + 7), button = rows(row + 9, row + 10);
  book.AddCheckbox(&box, TRichString(u"Agree"), TCheckboxState::Checked, TCellAddress::Create(1, 5), u"Agree");
  book.AddListBox(&list, u"Choices", TCellAddress::Create(1, 6), input, 0, 2);
  book.AddButton(&button, TRichString(u"Run"), u"Run", macro);
}

// A list validation (Yes, No) in rows 2 to 5 of the column and a decimal one (0 to 10) in the next.
inline void AddTwoValidations(TXlsFile& book, int32_t col) {
  TDataValidationInfo list;
  list.ValidationType = 3;
  list.FirstFormula = u"=\"Yes,No\"";
  list.InputBoxCaption = u"Pick";
  list.ErrorBoxCaption = u"Bad";
  book.AddDataValidation(TXlsCellRange::Create(2, col, 5, col), list);
  TDataValidationInfo amount;
  amount.ValidationType = 2;
  amount.FirstFormula = u"=0";
  amount.SecondFormula = u"=10";
  amount.InputBoxCaption = u"Amount";
  amount.ErrorBoxCaption = u"Too much";
  book.AddDataValidation(TXlsCellRange::Create(2, col + 1, 5, col + 1), amount);
}

}  // namespace vl::xls::fixture
