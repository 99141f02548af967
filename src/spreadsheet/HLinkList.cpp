/*
 * Keeps a sheet's hyperlinks as pairs of range and link, and turns them into BIFF8 records only
 * when they are measured or written. Both sizes and the saved bytes come from Records(), which
 * builds its list afresh on each call, so they agree as long as the entries stay unchanged between
 * measuring and saving. Links enter through Add or SetLink, which check the link type first, while
 * Shift, MoveRange and ClearRange keep the ranges in step with the cells.
 */
#include "HLinkList.h"

#include "RangeShifts.h"
#include "Sheet.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

TXlsCellRange& RangeOf(THLinkList::TEntry& entry) { return entry.Range; }

// Rows and columns are cut to their low 16 bits without a check, and both rows come before both
// columns.
THLinkRecord::TCellRange Biff8Range(const TXlsCellRange& range) {
  auto word = [](int32_t value) { return static_cast<uint16_t>(value & 0xFFFF); };
  return {word(range.Top), word(range.Bottom), word(range.Left), word(range.Right)};
}

// Low byte first, as BIFF8 stores its words: 0x0800 becomes 00 08.
void AppendHLinkWord(TBytes& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>(value >> 8 & 0xFF));
}

// HLINKTOOLTIP: the record id again, the cell range, and the hint ending in NUL.
TBytes TooltipBody(const TXlsCellRange& range, const UnicodeString& hint) {
  // A hint of 5 characters gives 2 + 8 + 12 = 22 bytes, the last 12 being its text and the NUL.
  TBytes body;
  AppendHLinkWord(body, THLinkList::kTooltipId);
  for (int32_t value : {range.Top, range.Bottom, range.Left, range.Right}) AppendHLinkWord(body, static_cast<uint32_t>(value));
  for (char16_t c : hint) AppendHLinkWord(body, c);
  AppendHLinkWord(body, 0);
  return body;
}

void CheckLinkType(const THyperLink& link) {
  const auto type = static_cast<int32_t>(link.LinkType);
  if (type < 0 || type > static_cast<int32_t>(THyperLinkType::CurrentWorkbook))
    XlsMessages::ThrowException(XlsErr::xeInvalidHyperlinkType, {type});
}

}  // namespace

THLinkList& THLinkList::Of(TSheet& sheet) {
  // The cast only undoes the const that Find adds; the sheet itself came in as non-const.
  if (const THLinkList* list = Find(sheet)) return const_cast<THLinkList&>(*list);
  if (!sheet.HLinks) sheet.HLinks = std::make_unique<TMiscRecordList>();
  sheet.HLinks->Add(std::make_unique<THLinkList>());
  return static_cast<THLinkList&>(*sheet.HLinks->Get_Item(sheet.HLinks->Get_Count() - 1));
}

const THLinkList* THLinkList::Find(const TSheet& sheet) {
  for (int32_t i = 0; sheet.HLinks && i < sheet.HLinks->Get_Count(); ++i)
    if (auto* list = dynamic_cast<const THLinkList*>(sheet.HLinks->Get_Item(i))) return list;
  // Reached too when the sheet has no record list at all, since the loop condition tests HLinks
  // first.
  return nullptr;
}

void THLinkList::Add(const TXlsCellRange& range, const THyperLink& link) {
  CheckLinkType(link);
  entries_.push_back({range, link});
}

void THLinkList::SetLink(int32_t index, const THyperLink& link) {
  // Checked before the entry is touched, so a refused link leaves the old one in place.
  CheckLinkType(link);
  entries_.at(static_cast<size_t>(index)).Link = link;
}

std::vector<TxBaseRecord> THLinkList::Records() const {
  std::vector<TxBaseRecord> records;
  for (const TEntry& entry : entries_) {
    records.emplace_back(kHLinkId, THLinkRecord::CreateNew(Biff8Range(entry.Range), entry.Link).GetRecordData());
    // The tooltip directly follows the link it belongs to.
    if (!entry.Link.Hint.empty()) records.emplace_back(kTooltipId, TooltipBody(entry.Range, entry.Link.Hint));
  }
  return records;
}

void THLinkList::SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const {
  for (const TxBaseRecord& record : Records()) record.SaveToStream(stream, save, row);
}

int32_t THLinkList::TotalSize() const {
  int64_t total = 0;
  for (const TxBaseRecord& record : Records()) total += record.TotalSize();
  return static_cast<int32_t>(total);
}

int32_t THLinkList::TotalSizeNoHeaders() const {
  int64_t total = 0;
  for (const TxBaseRecord& record : Records()) total += record.TotalSizeNoHeaders();
  return static_cast<int32_t>(total);
}

void THLinkList::Shift(bool rows, int32_t at, int32_t count, int32_t first, int32_t last) {
  // The callback returns false once nothing is left of the shifted range.
  ShiftWithCells(entries_, RangeOf, rows, at, count, first, last, [&](TEntry& entry) {
    entry.Range = ShiftedRange(entry.Range, rows, at, count);
    return !entry.Range.IsNull();
  });
}

void THLinkList::MoveRange(const TXlsCellRange& block, int32_t new_row, int32_t new_col) {
  MoveWithBlock(entries_, RangeOf, block, new_row, new_col);
}

void THLinkList::ClearRange(const TXlsCellRange& range) {
  std::erase_if(entries_, [&](const TEntry& entry) { return RangeInside(entry.Range, range); });
}

}  // namespace vl::xls
