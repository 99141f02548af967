/*
 * Keeps the validation rules of a sheet, each with the cell ranges it covers, and writes them as
 * one DVAL record followed by DV records. Edits to the sheet reach the rules in two ways: clearing
 * and copying cut and intersect rectangles here, while inserting, deleting and moving go through a
 * range list that is converted back afterwards. Every rule held has at least one range, and saving
 * depends on that. Sizes are computed from the same records that are saved, so the two agree.
 */
#include "DataValidationList.h"

#include <algorithm>

#include "BitOps.h"
#include "RangeValues.h"
#include "Sheet.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

void AppendDvWord(TBytes& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>(value >> 8 & 0xFF));
}

void AppendDvLong(TBytes& out, uint32_t value) {
  AppendDvWord(out, value & 0xFFFF);
  AppendDvWord(out, value >> 16);
}

// A DV string: UTF-16 with its length; the empty text is stored as one NUL character.
void PutDvString(TBytes& out, const UnicodeString& text) {
  if (text.empty()) {
    // The bytes are a character count of 1, a zero flag for one-byte characters, and the NUL
    // itself; other texts carry flag 1 and two bytes a character.
    out.insert(out.end(), {1, 0, 0, 0});
    return;
  }
  AppendDvWord(out, static_cast<uint32_t>(text.size()));
  out.push_back(1);
  for (char16_t c : text) AppendDvWord(out, c);
}

// Packs the settings into the flag word of a DV record. The drop-down bit is inverted: it is set
// when the list is not shown. Type 3 with condition 1, the error box on and the drop-down shown
// gives 0x180003.
uint32_t DvFlags(const TDataValidationInfo& info) {
  return (info.ValidationType & 0xF) | (info.ErrorIcon & 0x7) << 4 | uint32_t{info.ExplicitList} << 7 |
         uint32_t{info.IgnoreEmptyCells} << 8 | uint32_t{!info.InCellDropDown} << 9 | (info.ImeMode & 0xFF) << 10 |
         uint32_t{info.ShowInputBox} << 18 | uint32_t{info.ShowErrorBox} << 19 | (info.Condition & 0xF) << 20;
}

// The parts of the range that lie outside the cut.
std::vector<TXlsCellRange> CutOut(const TXlsCellRange& range, const TXlsCellRange& cut) {
  const int32_t top = std::max(range.Top, cut.Top), bottom = std::min(range.Bottom, cut.Bottom);
  const int32_t left = std::max(range.Left, cut.Left), right = std::min(range.Right, cut.Right);
  // No overlap, so the range survives whole.
  if (top > bottom || left > right) return {range};
  std::vector<TXlsCellRange> parts;
  // The strips above and below take the full width, those at the sides only the rows of the cut,
  // so the pieces never overlap. Cutting rows 3-4, columns 2-3 out of rows 1-10, columns 1-5
  // leaves rows 1-2 and 5-10 in full, then column 1 and columns 4-5 of rows 3-4: 46 of 50 cells.
  if (range.Top < top) parts.push_back(TXlsCellRange::Create(range.Top, range.Left, top - 1, range.Right));
  if (bottom < range.Bottom) parts.push_back(TXlsCellRange::Create(bottom + 1, range.Left, range.Bottom, range.Right));
  if (range.Left < left) parts.push_back(TXlsCellRange::Create(top, range.Left, bottom, left - 1));
  if (right < range.Right) parts.push_back(TXlsCellRange::Create(top, right + 1, bottom, range.Right));
  return parts;
}

bool Holds(const TXlsCellRange& range, int32_t row, int32_t col) {
  return row >= range.Top && row <= range.Bottom && col >= range.Left && col <= range.Right;
}

}  // namespace

TDataValidationList& TDataValidationList::Of(TSheet& sheet) {
  if (const TDataValidationList* list = Find(sheet)) return const_cast<TDataValidationList&>(*list);
  if (!sheet.DataValidations) sheet.DataValidations = std::make_unique<TMiscRecordList>();
  sheet.DataValidations->Add(std::make_unique<TDataValidationList>());
  // Add appends, so the last item is the list just made.
  return static_cast<TDataValidationList&>(*sheet.DataValidations->Get_Item(sheet.DataValidations->Get_Count() - 1));
}

const TDataValidationList* TDataValidationList::Find(const TSheet& sheet) {
  for (int32_t i = 0; sheet.DataValidations && i < sheet.DataValidations->Get_Count(); ++i)
    if (auto* list = dynamic_cast<const TDataValidationList*>(sheet.DataValidations->Get_Item(i))) return list;
  return nullptr;
}

// Ranges of earlier rules are left alone. Where rules overlap, Find answers with the earliest, so
// a caller replacing a validation clears the range first.
void TDataValidationList::Add(const TXlsCellRange& range, const TDataValidationInfo& info) {
  if (info.FirstFormula.size() > TDataValidationInfo::kMaxFormulaLength)
    XlsMessages::ThrowException(XlsErr::xeDvFormula1TooLong);
  if (info.SecondFormula.size() > TDataValidationInfo::kMaxFormulaLength)
    XlsMessages::ThrowException(XlsErr::xeDvFormula2TooLong);
  rules_.push_back({info, {range}});
}

void TDataValidationList::Clear(const TXlsCellRange& range) {
  for (TRule& rule : rules_) {
    std::vector<TXlsCellRange> kept;
    for (const TXlsCellRange& part : rule.Ranges)
      for (const TXlsCellRange& piece : CutOut(part, range)) kept.push_back(piece);
    rule.Ranges = std::move(kept);
  }
  // A rule without ranges must not stay: SaveToStream takes the front range of a rule when it
  // reports a formula.
  std::erase_if(rules_, [](const TRule& rule) { return rule.Ranges.empty(); });
}

int32_t TDataValidationList::Find(int32_t row, int32_t col, TXlsCellRange& range) const {
  for (size_t i = 0; i < rules_.size(); ++i)
    for (const TXlsCellRange& part : rules_[i].Ranges)
      if (Holds(part, row, col)) {
        range = part;
        return static_cast<int32_t>(i);
      }
  return -1;
}

// Lends the ranges of one rule at a time to the change as a range list and takes the result back,
// so a change sees no other rule's ranges.
void TDataValidationList::ChangeRanges(const std::function<void(TRangeValuesList&)>& change) {
  for (TRule& rule : rules_) {
    TRangeValuesList list = TRangeValuesList::FromXlsCellRange(INT32_MAX, true, false, false, false, rule.Ranges, false);
    change(list);
    rule.Ranges = list.GetXlsCellRanges(false);
  }
  std::erase_if(rules_, [](const TRule& rule) { return rule.Ranges.empty(); });
}

void TDataValidationList::InsertAndCopyRange(const TXlsCellRange& source, int32_t dest_row, int32_t dest_col,
                                             int32_t row_count, int32_t col_count, int32_t copy_mode,
                                             int32_t insert_mode) {
  ChangeRanges([&](TRangeValuesList& list) {
    // Space is opened before the copies are made, so that they land in it. Insert modes below 2
    // open none, and copy mode 2 shifts without copying.
    if (insert_mode >= 2)
      list.ArrangeInsertRange(source.OffsetForIns(dest_row, dest_col, insert_mode), row_count, col_count, nullptr);
    TCopyBounds bounds;
    if (copy_mode != 2) list.CopyRangeInclusive(source, dest_row, dest_col, row_count, col_count, bounds);
  });
}

void TDataValidationList::DeleteRange(const TXlsCellRange& block, int32_t row_count, int32_t col_count) {
  // Deleting is an insertion with negative counts.
  ChangeRanges([&](TRangeValuesList& list) { list.ArrangeInsertRange(block, -row_count, -col_count, nullptr); });
}

void TDataValidationList::MoveRange(const TXlsCellRange& block, int32_t new_row, int32_t new_col) {
  ChangeRanges([&](TRangeValuesList& list) { list.ArrangeMoveRange(block, new_row, new_col, nullptr); });
}

void TDataValidationList::CopyRange(const TDataValidationList& source, const TXlsCellRange& range, int32_t row_offset,
                                    int32_t col_offset) {
  // The copies are gathered in full before anything is cleared, because the source may be this
  // list and the target may overlap the range.
  std::vector<TRule> copies;
  for (const TRule& rule : source.rules_) {
    TRule copy{rule.Info, {}};
    for (const TXlsCellRange& part : rule.Ranges) {
      // The part is cut to the range first and then moved: rows 0-9 within range rows 5-20 and an
      // offset of 10 give rows 15-19. A piece that would end beyond the sheet limits is dropped
      // whole, not trimmed.
      const int32_t top = std::max(part.Top, range.Top) + row_offset, bottom = std::min(part.Bottom, range.Bottom) + row_offset;
      const int32_t left = std::max(part.Left, range.Left) + col_offset, right = std::min(part.Right, range.Right) + col_offset;
      if (top <= bottom && left <= right && bottom <= TWbConsts::Get_Max_Rows() && right <= TWbConsts::Get_Max_Columns())
        copy.Ranges.push_back(TXlsCellRange::Create(top, left, bottom, right));
    }
    if (!copy.Ranges.empty()) copies.push_back(std::move(copy));
  }
  // The whole target block is cleared, so cells whose source has no rule end up without one.
  Clear(range.Offset(range.Top + row_offset, range.Left + col_offset));
  for (TRule& copy : copies) {
    // A rule with equal settings takes over the ranges, so repeated copying within a sheet does
    // not multiply rules.
    const auto same = std::find_if(rules_.begin(), rules_.end(), [&](const TRule& rule) { return rule.Info == copy.Info; });
    if (same == rules_.end())
      rules_.push_back(std::move(copy));
    else
      same->Ranges.insert(same->Ranges.end(), copy.Ranges.begin(), copy.Ranges.end());
  }
}

std::vector<TxBaseRecord> TDataValidationList::Records() const {
  std::vector<TxBaseRecord> records;
  if (rules_.empty()) return records;
  TBytes dval;
  AppendDvWord(dval, 0);
  AppendDvLong(dval, 0);
  AppendDvLong(dval, 0);
  AppendDvLong(dval, 0xFFFFFFFF);
  // The DVAL record announces how many DV records follow, so the loop below must add exactly one
  // for each rule.
  AppendDvLong(dval, static_cast<uint32_t>(rules_.size()));
  records.emplace_back(kDvalId, std::move(dval));
  for (const TRule& rule : rules_) {
    TBytes dv;
    AppendDvLong(dv, DvFlags(rule.Info));
    PutDvString(dv, rule.Info.InputBoxCaption);
    PutDvString(dv, rule.Info.ErrorBoxCaption);
    PutDvString(dv, rule.Info.InputBoxText);
    PutDvString(dv, rule.Info.ErrorBoxText);
    // Both formulas are written as empty; SaveToStream has already refused rules that have one.
    for (int formula = 0; formula < 2; ++formula) AppendDvLong(dv, 0);
    AppendDvWord(dv, static_cast<uint32_t>(rule.Ranges.size()));
    // The order is both rows, then both columns, unlike the top, left, bottom, right order of
    // TXlsCellRange::Create.
    for (const TXlsCellRange& range : rule.Ranges)
      for (int32_t value : {range.Top, range.Bottom, range.Left, range.Right}) AppendDvWord(dv, static_cast<uint32_t>(value));
    records.emplace_back(kDvId, std::move(dv));
  }
  return records;
}

void TDataValidationList::SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const {
  // All rules are checked before the first record goes out, so a refused list writes nothing. The
  // error names the cell 1-based, hence the added ones.
  for (const TRule& rule : rules_)
    if (!rule.Info.FirstFormula.empty() || !rule.Info.SecondFormula.empty())
      XlsMessages::ThrowException(XlsErr::xeFormulaNotSupported,
                                  {rule.Ranges.front().Top + 1, rule.Ranges.front().Left + 1, kNoFormulaToken});
  for (const TxBaseRecord& record : Records()) record.SaveToStream(stream, save, row);
}

// Builds the records anew on each call and does not check for formulas, so a list that
// SaveToStream refuses still reports a size. Without rules the result is 0.
int32_t TDataValidationList::TotalSize() const {
  int64_t total = 0;
  for (const TxBaseRecord& record : Records()) total += record.TotalSize();
  return static_cast<int32_t>(total);
}

int32_t TDataValidationList::TotalSizeNoHeaders() const {
  int64_t total = 0;
  for (const TxBaseRecord& record : Records()) total += record.TotalSizeNoHeaders();
  return static_cast<int32_t>(total);
}

}  // namespace vl::xls
