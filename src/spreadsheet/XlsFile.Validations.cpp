/*
 * Gives callers 1-based access to the data validations and hyperlinks of the active sheet, whose
 * lists work with 0-based ranges and entry numbers. Queries go through Find, where null counts as
 * an empty list, and changes go through Of. Indexed calls check the index against the count first;
 * without a list the count is 0 and no index from 1 is in range, which is why Find's result is
 * then used without a null test.
 */
#include "WbMessages.h"
#include "XlsFile.h"

namespace vl::xls {

namespace {

// All four edges move by one, so the size stays: rows 2 to 5 become 1 to 4.
TXlsCellRange ValidationListRange(const TXlsCellRange& range) {
  return TXlsCellRange::Create(range.Top - 1, range.Left - 1, range.Bottom - 1, range.Right - 1);
}

// The inverse of ValidationListRange; hyperlink ranges are read back through it too.
TXlsCellRange ValidationApiRange(const TXlsCellRange& range) {
  return TXlsCellRange::Create(range.Top + 1, range.Left + 1, range.Bottom + 1, range.Right + 1);
}

}  // namespace

void TXlsFile::ClearDataValidation() { TDataValidationList::Of(CurrentSheet()).Clear(); }

void TXlsFile::ClearDataValidation(const TXlsCellRange& range) {
  TDataValidationList::Of(CurrentSheet()).Clear(ValidationListRange(range));
}

void TXlsFile::AddDataValidation(const TXlsCellRange& range, const TDataValidationInfo& info) {
  TDataValidationList::Of(CurrentSheet()).Add(ValidationListRange(range), info);
}

void TXlsFile::GetDataValidation(int32_t row, int32_t col, TDataValidationInfo& info, TXlsCellRange& range) const {
  CheckRowAndCol(row, col);
  // Both outputs are reset before the lookup, so nothing of an earlier call survives when no rule
  // is found.
  info = {};
  range = TXlsCellRange::Null();
  const TDataValidationList* list = TDataValidationList::Find(CurrentSheet());
  TXlsCellRange found;
  // A missing list and a cell without a rule both end as -1. A found number is already 0-based and
  // goes to Rule unshifted.
  const int32_t rule = list ? list->Find(row - 1, col - 1, found) : -1;
  if (rule < 0) return;
  info = list->Rule(rule).Info;
  range = ValidationApiRange(found);
}

int32_t TXlsFile::Get_DataValidationCount() const {
  const TDataValidationList* list = TDataValidationList::Find(CurrentSheet());
  return list ? list->Count() : 0;
}

TDataValidationInfo TXlsFile::GetDataValidationInfo(int32_t index) const {
  CheckRange(index, 1, Get_DataValidationCount(), WbParam::DataValidationIndex);
  return TDataValidationList::Find(CurrentSheet())->Rule(index - 1).Info;
}

std::vector<TXlsCellRange> TXlsFile::GetDataValidationRanges(int32_t index) const {
  CheckRange(index, 1, Get_DataValidationCount(), WbParam::DataValidationIndex);
  std::vector<TXlsCellRange> ranges;
  for (const TXlsCellRange& range : TDataValidationList::Find(CurrentSheet())->Rule(index - 1).Ranges)
    ranges.push_back(ValidationApiRange(range));
  return ranges;
}

int32_t TXlsFile::Get_HyperLinkCount() const {
  const THLinkList* list = THLinkList::Find(CurrentSheet());
  return list ? list->Count() : 0;
}

THyperLink TXlsFile::GetHyperLink(int32_t index) const {
  CheckRange(index, 1, Get_HyperLinkCount(), WbParam::HyperLinkIndex);
  return THLinkList::Find(CurrentSheet())->Entry(index - 1).Link;
}

void TXlsFile::SetHyperLink(int32_t index, const THyperLink& link) {
  CheckRange(index, 1, Get_HyperLinkCount(), WbParam::HyperLinkIndex);
  THLinkList::Of(CurrentSheet()).SetLink(index - 1, link);
}

TXlsCellRange TXlsFile::GetHyperLinkCellRange(int32_t index) const {
  CheckRange(index, 1, Get_HyperLinkCount(), WbParam::HyperLinkIndex);
  return ValidationApiRange(THLinkList::Find(CurrentSheet())->Entry(index - 1).Range);
}

void TXlsFile::SetHyperLinkCellRange(int32_t index, const TXlsCellRange& range) {
  CheckRange(index, 1, Get_HyperLinkCount(), WbParam::HyperLinkIndex);
  // The range handed on can be larger than the one given, since merged areas at its corners are
  // taken in.
  THLinkList::Of(CurrentSheet()).SetRange(index - 1, ExpandAndDecRange(range));
}

void TXlsFile::AddHyperLink(const TXlsCellRange& range, const THyperLink& link) {
  THLinkList::Of(CurrentSheet()).Add(ExpandAndDecRange(range), link);
}

void TXlsFile::DeleteHyperLink(int32_t index) {
  CheckRange(index, 1, Get_HyperLinkCount(), WbParam::HyperLinkIndex);
  THLinkList::Of(CurrentSheet()).Delete(index - 1);
}

// Returns the box around the merged areas of the top-left and bottom-right corners. With A1:B2
// merged, B2:C3 gives rows 0 to 2 and columns 0 to 2.
TXlsCellRange TXlsFile::ExpandAndDecRange(const TXlsCellRange& range) const {
  const TSheet& sheet = CurrentSheet();
  const TXlsCellRange first = sheet.CellMergedBounds(range.Top - 1, range.Left - 1);
  const TXlsCellRange last = range.IsOneCell() ? first : sheet.CellMergedBounds(range.Bottom - 1, range.Right - 1);
  return TXlsCellRange::Create(std::min(first.Top, last.Top), std::min(first.Left, last.Left),
                               std::max(first.Bottom, last.Bottom), std::max(first.Right, last.Right));
}

}  // namespace vl::xls
