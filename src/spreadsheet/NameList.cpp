/*
 * Holds a workbook's defined names and writes them as BIFF8 records. A name is either a rectangle
 * on a sheet, which can be moved, copied and turned into tokens, or a formula kept as text.
 * TNameRecordList checks syntax and uniqueness on Add and Replace, and follows inserted or deleted
 * sheets by passing the change to each record. TotalSize works out by arithmetic what SaveToStream
 * will write, so a change to the layout of one must be made in the other.
 */
#include "NameList.h"

#include "Biff8Utils.h"
#include "TextFormulaRecord.h"
#include "WbMessages.h"
#include "WbStrings.h"
#include "WorkbookReferences.h"

namespace vl::xls {

namespace {

// Adding the offset turns the two reference tokens 0x3A and 0x3B into their error forms 0x3C and
// 0x3D.
constexpr uint8_t kPtgRef3d = 0x3A, kPtgArea3d = 0x3B, kPtgErrorOffset = 2;
constexpr size_t kMaxNameLength = 255;

void Append16(TBytes& bytes, int32_t value) {
  bytes.push_back(static_cast<uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsNameStart(char16_t c) { return c == u'_' || c == u'\\' || (Char_IsLetterOrDigit(c) && !IsDigit(c)); }
bool IsNamePart(char16_t c) { return IsNameStart(c) || c == u'.' || c == u'?' || IsDigit(c); }

// "A1", "R1C1", "R" and "C" read as references.
bool LooksLikeReference(std::u16string_view name) {
  // The A1 style is tried first, then R1C1 relative to cell 1, 1. The single letters are compared
  // in upper case, so "r" and "c" are caught as well.
  TCellAddress address;
  if (address.TrySetCellRef(name)) return true;
  const UnicodeString upper = String_ToUpper(name, false);
  if (upper == u"R" || upper == u"C") return true;
  bool row_missing = false, col_missing = false;
  return address.TrySetCellRef(name, true, 1, 1, row_missing, col_missing);
}

}  // namespace

// The sheet index and the extern-sheet entry are both stored and must mean the same sheet: text,
// moves and copies go by the first, the saved token by the second.
TNameRecord TNameRecord::ForRange(UnicodeString name, int32_t owner, int32_t options, int32_t sheet,
                                  const TXlsCellRange& range, int32_t extern_sheet) {
  TNameRecord record;
  record.name_ = std::move(name);
  record.owner_ = owner;
  record.options_ = options;
  record.is_range_ = true;
  record.sheet_ = sheet;
  record.range_ = range;
  record.extern_sheet_ = extern_sheet;
  return record;
}

TNameRecord TNameRecord::ForFormula(UnicodeString name, int32_t owner, int32_t options, UnicodeString formula) {
  TNameRecord record;
  record.name_ = std::move(name);
  record.owner_ = owner;
  record.options_ = options;
  // One leading "=" is dropped, so the text is kept the same way whether or not the caller wrote
  // it.
  if (!formula.empty() && formula.front() == u'=') formula.erase(0, 1);
  record.formula_ = std::move(formula);
  return record;
}

// Stored rows and columns are 0-based. Top 0, left 1, bottom 4 and right 1 on sheet Data read as
// Data!$B$1:$B$5. A sheet index outside the list puts #REF in place of the sheet name.
UnicodeString TNameRecord::FormulaText(const std::vector<UnicodeString>& sheet_names) const {
  if (!is_range_) return formula_;
  const auto corner = [](int32_t row, int32_t col) {
    return TCellAddress::Create(row + 1, col + 1, true, true).CellRef();
  };
  const UnicodeString sheet =
      sheet_ >= 0 && sheet_ < static_cast<int32_t>(sheet_names.size()) ? sheet_names[static_cast<size_t>(sheet_)] : u"";
  UnicodeString text = (sheet.empty() ? UnicodeString(u"#REF") : TCellAddress::QuoteSheet(sheet)) + u"!" +
                       corner(range_.Top, range_.Left);
  if (!range_.IsOneCell()) text += u":" + corner(range_.Bottom, range_.Right);
  return text;
}

// Both outputs are set on failure too, to -1 and the null range.
bool TNameRecord::CalcRC(int32_t& sheet, TXlsCellRange& range) const {
  if (!is_range_ || sheet_ < 0) {
    sheet = -1;
    range = TXlsCellRange::Null();
    return false;
  }
  sheet = sheet_;
  range = range_;
  return true;
}

bool TNameRecord::IsBlank() const {
  return !is_range_ && formula_.find_first_not_of(u' ') == UnicodeString::npos;
}

bool TNameRecord::HasExternRefs(const TReferences& references) const {
  if (!is_range_) return TTextFormulaRecord::HasExternRefs(formula_);
  // An entry outside the workbook's references counts as not external and is never looked up.
  if (extern_sheet_ < 0 || extern_sheet_ >= references.ExternSheetCount()) return false;
  return !references.SupBook(references.ExternSheet(extern_sheet_).SupBook).IsInternal;
}

void TNameRecord::InsertSheets(int32_t position, int32_t count) {
  // A workbook-wide name has a negative owner, which lies below the position and so stays as it
  // is. Names owned by a deleted sheet are held back by the list before they get here.
  if (owner_ >= position) owner_ += count;
  if (!is_range_ || sheet_ < position) return;
  // A negative count deletes sheets. With position 2 and count -2, sheets 2 and 3 go: a name on
  // sheet 3 gets -1, and one on sheet 5 moves to 3.
  sheet_ = count < 0 && sheet_ < position - count ? -1 : sheet_ + count;
}

TNameRecord TNameRecord::CopyForSheet(int32_t source, int32_t dest, int32_t dest_extern_sheet,
                                      bool same_workbook) const {
  TNameRecord copy = *this;
  copy.owner_ = dest;
  // Within one workbook, a name that points to some sheet other than the source still means that
  // sheet, so only its owner changes.
  if (!is_range_ || (same_workbook && sheet_ != source)) return copy;
  // In another workbook, only a reference to the source sheet has a counterpart; any other loses
  // its sheet.
  copy.sheet_ = sheet_ == source ? dest : -1;
  copy.extern_sheet_ = dest_extern_sheet;
  return copy;
}

TBytes TNameRecord::Tokens() const {
  TBytes tokens;
  if (!is_range_) {
    // A blank formula is saved without tokens, while any other formula text is refused.
    if (!IsBlank()) XlsMessages::ThrowException(XlsErr::xeFormulaNotSupported, {0, 0, kNoFormulaToken});
    return tokens;
  }
  // A rectangle whose sheet is gone keeps its size as an error reference.
  const uint8_t error = sheet_ < 0 ? kPtgErrorOffset : 0;
  tokens.push_back(static_cast<uint8_t>((range_.IsOneCell() ? kPtgRef3d : kPtgArea3d) + error));
  Append16(tokens, extern_sheet_);
  if (range_.IsOneCell()) {
    Append16(tokens, range_.Top);
    Append16(tokens, range_.Left);
    return tokens;
  }
  // Both rows come before both columns. With the token byte and the extern-sheet entry this makes
  // 11 bytes, against 7 for one cell, the numbers TotalSize counts on.
  Append16(tokens, range_.Top);
  Append16(tokens, range_.Bottom);
  Append16(tokens, range_.Left);
  Append16(tokens, range_.Right);
  return tokens;
}

int64_t TNameRecord::TotalSize() const {
  const int64_t tokens = is_range_ ? (range_.IsOneCell() ? 7 : 11) : 0;
  const int64_t comment =
      comment_.empty() ? 0 : 4 + 12 + 4 + 2 + 2 * static_cast<int64_t>(name_.size() + comment_.size());
  // Record header, fixed fields, one byte before the name's characters, then two bytes for each.
  // "Tax" on one cell without a comment takes 4 + 14 + 1 + 6 + 7 = 32.
  return 4 + 14 + 1 + 2 * static_cast<int64_t>(name_.size()) + tokens + comment;
}

// The future record header (its id, no flags, eight reserved bytes), both lengths, then both texts.
void TNameRecord::SaveComment(IDataStream& stream) const {
  if (comment_.empty()) return;
  // The length field has 16 bits.
  if (comment_.size() > 0xFFFF) XlsMessages::ThrowException(XlsErr::xeInvalidString);
  TBytes body;
  Append16(body, kCommentId);
  body.insert(body.end(), 10, 0);
  Append16(body, static_cast<int32_t>(name_.size()));
  Append16(body, static_cast<int32_t>(comment_.size()));
  AppendWideString(body, name_, false);
  AppendWideString(body, comment_, false);
  // BIFF8 allows 8224 bytes of data in a record, and the comment is written as a single one.
  if (body.size() > 8224) XlsMessages::ThrowException(XlsErr::xeInvalidString);
  stream.WriteHeader(kCommentId, static_cast<uint16_t>(body.size()));
  stream.Write(body.data(), body.size());
}

void TNameRecord::SaveToStream(IDataStream& stream) const {
  // Built before anything is written, so a formula that can't be saved throws with the stream
  // untouched.
  const TBytes tokens = Tokens();
  if (is_range_) {
    // Checking the far corner is enough, as the top left one lies at or before it.
    Biff8Utils::CheckRow(range_.Bottom);
    Biff8Utils::CheckCol(range_.Right);
  }
  TBytes body;
  Append16(body, options_);
  body.push_back(0);  // keyboard shortcut
  // The length has one byte, which fits the 255 characters that IsValidName allows.
  body.push_back(static_cast<uint8_t>(name_.size()));
  Append16(body, static_cast<int32_t>(tokens.size()));
  Append16(body, 0);
  // Stored 1-based, with 0 for the whole workbook: sheet 0 is written as 1.
  Append16(body, owner_ + 1);
  body.insert(body.end(), 4, 0);  // menu, description, help and status texts
  AppendWideString(body, name_, false);
  body.insert(body.end(), tokens.begin(), tokens.end());
  stream.WriteHeader(kId, static_cast<uint16_t>(body.size()));
  stream.Write(body.data(), body.size());
  SaveComment(stream);
}

// "Tax_Rate" passes, "2Tax" fails on its first character, and "AB12" fails because it reads as a
// cell.
bool TNameRecordList::IsValidName(std::u16string_view name) {
  if (name.empty() || name.size() > kMaxNameLength || !IsNameStart(name.front())) return false;
  for (char16_t c : name)
    if (!IsNamePart(c)) return false;
  return !LooksLikeReference(name);
}

// Built-in names skip the syntax test but must still be unique in their scope. `skipped` is the
// index a replaced name may clash with, or -1 for none.
void TNameRecordList::CheckName(const TNameRecord& name, int32_t skipped) const {
  const bool built_in = name.Options() & TNameRecord::kBuiltIn;
  if (!built_in && !IsValidName(name.Name()))
    XlsMessages::ThrowException(XlsErr::xeInvalidRangeName, {name.Name()});
  const int32_t existing = Find(name.Name(), name.OwnerSheet());
  if (existing >= 0 && existing != skipped) TWbMessages::ThrowException(WbErr::feRangeNameExists, {name.Name()});
}

int32_t TNameRecordList::Add(TNameRecord name) {
  CheckName(name, -1);
  return AddUnchecked(std::move(name));
}

// Leaves syntax and duplicates to the caller; the result is the 0-based index.
int32_t TNameRecordList::AddUnchecked(TNameRecord name) {
  names_.push_back(std::move(name));
  return Count() - 1;
}

void TNameRecordList::Replace(int32_t index, TNameRecord name) {
  if (index < 0 || index >= Count())
    TWbMessages::ThrowException(WbErr::feParamOutOfRange, {u"NamedRangeIndex", index + 1, 1, Count()});
  // Passing the index lets a name be replaced by one of the same name.
  CheckName(name, index);
  names_[static_cast<size_t>(index)] = std::move(name);
}

void TNameRecordList::Delete(int32_t index) {
  if (index < 0 || index >= Count())
    TWbMessages::ThrowException(WbErr::feParamOutOfRange, {u"NamedRangeIndex", index + 1, 1, Count()});
  // Later names move down by one, so indexes held elsewhere change their meaning.
  names_.erase(names_.begin() + index);
}

// Ignores case and treats all negative owners as the workbook scope. A sheet's scope doesn't fall
// back to the workbook's, so the same name may exist in both.
int32_t TNameRecordList::Find(const UnicodeString& name, int32_t owner) const {
  const UnicodeString wanted = String_ToUpper(name, false);
  const int32_t scope = owner < 0 ? -1 : owner;
  for (int32_t i = 0; i < Count(); ++i) {
    const TNameRecord& record = names_[static_cast<size_t>(i)];
    if ((record.OwnerSheet() < 0 ? -1 : record.OwnerSheet()) == scope &&
        String_ToUpper(record.Name(), false) == wanted)
      return i;
  }
  return -1;
}

// Names local to a deleted sheet are reported unchanged, not removed. The indexes ascend, so
// delete from the last to the first to keep the others valid.
std::vector<int32_t> TNameRecordList::InsertSheets(int32_t position, int32_t count) {
  std::vector<int32_t> local_to_deleted;
  for (int32_t i = 0; i < Count(); ++i) {
    TNameRecord& name = names_[static_cast<size_t>(i)];
    if (count < 0 && name.OwnerSheet() >= position && name.OwnerSheet() < position - count)
      local_to_deleted.push_back(i);
    else
      name.InsertSheets(position, count);
  }
  return local_to_deleted;
}

int64_t TNameRecordList::TotalSize() const {
  int64_t size = 0;
  for (const auto& name : names_) size += name.TotalSize();
  return size;
}

void TNameRecordList::SaveToStream(IDataStream& stream) const {
  // List order is file order, so each name keeps its index in the saved workbook.
  for (const auto& name : names_) name.SaveToStream(stream);
}

}  // namespace vl::xls
