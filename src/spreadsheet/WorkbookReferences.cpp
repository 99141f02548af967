/*
 * Formulas reach sheets and names by an index into the extern-sheet list, whose entries in turn
 * hold a position in the book list, so both lists grow at the end and sheet moves edit entries in
 * place. The adding methods first find or create the book record, then its sheet or name, and
 * finish in AddEntry, which hands back the index to store. Saving walks the same two lists as the
 * size calculation, so a change to the bytes of a record needs the matching change in its size.
 */
#include "WorkbookReferences.h"

#include <algorithm>

#include "WbMessages.h"
#include "WbStrings.h"

namespace vl::xls {

// The flag byte 1 marks two-byte characters. A text of n units takes 3 + 2n bytes, or 1 + 2n when
// the caller writes a length of its own; the size functions below count on these figures.
void AppendWideString(TBytes& bytes, const UnicodeString& text, bool with_length_16) {
  if (with_length_16) {
    bytes.push_back(static_cast<uint8_t>(text.size() & 0xFF));
    bytes.push_back(static_cast<uint8_t>((text.size() >> 8) & 0xFF));
  }
  bytes.push_back(1);
  for (char16_t c : text) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
}

namespace {

constexpr uint8_t kPtgErr = 0x1C, kErrRef = 0x17;

// Options, four reserved bytes, the name and a #REF! formula, as other books' names and add-in functions
// are stored.
TBytes ExternNameBody(const TExternNameRecord& name) {
  // The length has a single byte, which is enough for the 1 to 255 units that NameOfBook admits.
  TBytes body{static_cast<uint8_t>(name.Options & 0xFF), static_cast<uint8_t>((name.Options >> 8) & 0xFF), 0, 0, 0, 0,
              static_cast<uint8_t>(name.Name.size())};
  AppendWideString(body, name.Name, false);
  // A 16-bit formula length of 2, then the error token and its code.
  body.insert(body.end(), {2, 0, kPtgErr, kErrRef});
  return body;
}

int64_t ExternNamesSize(const TSupBookRecord& book) {
  int64_t size = 0;
  // A 4-byte record header and 12 fixed bytes: 6 of options and reserve, the length, the string
  // flag and 4 of formula. A name of 3 units takes 4 + 12 + 6 = 22 bytes.
  for (const TExternNameRecord& name : book.ExternalNames) size += 4 + 12 + 2 * static_cast<int64_t>(name.Name.size());
  return size;
}

TBytes SupBookBody(const TSupBookRecord& book, int32_t sheet_count) {
  if (book.IsAddIn) return {1, 0, 0x01, 0x3A};
  TBytes body;
  // The workbook's own record takes its count from the caller at save time, as its SheetNames are
  // not consulted.
  const auto count = static_cast<uint16_t>(book.IsInternal ? sheet_count : static_cast<int32_t>(book.SheetNames.size()));
  body.push_back(static_cast<uint8_t>(count & 0xFF));
  body.push_back(static_cast<uint8_t>(count >> 8));
  if (book.IsInternal) {
    body.push_back(0x01);
    body.push_back(0x04);
    return body;
  }
  AppendWideString(body, book.BookName);
  for (const auto& sheet : book.SheetNames) AppendWideString(body, sheet);
  return body;
}

int64_t SupBookSize(const TSupBookRecord& book) {
  // Both special kinds have a fixed 4-byte body after the 4-byte header.
  if (book.IsInternal || book.IsAddIn) return 4 + 4 + ExternNamesSize(book);
  // Header, sheet count, then the book name as a string. A 5-unit book name with one 6-unit sheet
  // gives 4 + 2 + 3 + 10 = 19, plus 3 + 12, so 34 bytes.
  int64_t size = 4 + 2 + 3 + 2 * static_cast<int64_t>(book.BookName.size());
  for (const auto& sheet : book.SheetNames) size += 3 + 2 * static_cast<int64_t>(sheet.size());
  return size + ExternNamesSize(book);
}

void WriteRecord(IDataStream& stream, int32_t id, const TBytes& body) {
  // A body is never split over several records, so one above 8224 bytes, such as a book with very
  // many sheet names, ends the save with an exception.
  if (body.size() > 8224) XlsMessages::ThrowException(XlsErr::xeInvalidString);
  stream.WriteHeader(static_cast<uint16_t>(id), static_cast<uint16_t>(body.size()));
  stream.Write(body.data(), body.size());
}

}  // namespace

void TReferences::AddSupBook(TSupBookRecord record) {
  // A second internal record is dropped without an error, so InternalPosition has one answer.
  if (record.IsInternal && InternalPosition() >= 0) return;
  supbooks_.push_back(std::move(record));
}

int32_t TReferences::InternalPosition() const {
  for (size_t i = 0; i < supbooks_.size(); ++i)
    if (supbooks_[i].IsInternal) return static_cast<int32_t>(i);
  return -1;
}

int32_t TReferences::LinkCount() const { return SupBookCount() - (InternalPosition() >= 0 ? 1 : 0); }

// Links skip the internal record. With the records external, internal, external, link 1 gives
// record 0 and link 2 gives record 2.
int32_t TReferences::LinkToRecord(int32_t link) const {
  const int32_t internal = InternalPosition();
  return (internal < 0 || link - 1 < internal) ? link - 1 : link;
}

// Equal entries share one index. The search comes before the limit check, so a full table of 1370
// entries still serves the spans it already holds.
int32_t TReferences::AddEntry(const TExternSheetEntry& entry) {
  for (size_t i = 0; i < extern_sheets_.size(); ++i)
    if (extern_sheets_[i] == entry) return static_cast<int32_t>(i);
  if (ExternSheetCount() >= kMaxExternSheets)
    XlsMessages::ThrowException(XlsErr::xeTooManyEntries, {ExternSheetCount() + 1, kMaxExternSheets});
  extern_sheets_.push_back(entry);
  return ExternSheetCount() - 1;
}

int32_t TReferences::AddLocalSheets(int32_t first, int32_t last) {
  if (InternalPosition() < 0) AddSupBook({true, {}, {}});
  return AddEntry({InternalPosition(), first, last});
}

// An empty name stands for the book as a whole. Others match without regard to case, and an
// unknown name is appended, which leaves the earlier sheet indexes valid.
int32_t TReferences::SheetOfBook(TSupBookRecord& book, const UnicodeString& name) {
  if (name.empty()) return TExternSheetEntry::kWorkbookLevel;
  const UnicodeString wanted = String_ToUpper(name, false);
  for (size_t i = 0; i < book.SheetNames.size(); ++i)
    if (String_ToUpper(book.SheetNames[i], false) == wanted) return static_cast<int32_t>(i);
  book.SheetNames.push_back(name);
  return static_cast<int32_t>(book.SheetNames.size()) - 1;
}

// An empty `last` means a single sheet. The first name is resolved before the second, so in a book
// without sheets "X" and "Y" become sheets 0 and 1.
int32_t TReferences::SheetsOfBook(int32_t record, const UnicodeString& first, const UnicodeString& last) {
  TSupBookRecord& book = SupBook(record);
  const int32_t first_index = SheetOfBook(book, first);
  const int32_t last_index = last.empty() ? first_index : SheetOfBook(book, last);
  return AddEntry({record, first_index, last_index});
}

int32_t TReferences::EnsureBook(const UnicodeString& book) {
  for (int32_t i = 0; i < SupBookCount(); ++i) {
    const TSupBookRecord& record = supbooks_[static_cast<size_t>(i)];
    // The internal and add-in records are passed over, as they are told apart by their flags and
    // not by a book name.
    if (!record.IsInternal && !record.IsAddIn && SameText(record.BookName, book)) return i;
  }
  supbooks_.push_back({false, book, {}});
  return SupBookCount() - 1;
}

int32_t TReferences::AddExternalSheets(const UnicodeString& book, const UnicodeString& first,
                                       const UnicodeString& last) {
  return SheetsOfBook(EnsureBook(book), first, last);
}

int32_t TReferences::NameOfBook(int32_t record, const UnicodeString& name, int32_t& name_index) {
  if (name.empty() || name.size() > 255) XlsMessages::ThrowException(XlsErr::xeInvalidRangeName, {name});
  std::vector<TExternNameRecord>& names = SupBook(record).ExternalNames;
  const auto found = std::find_if(names.begin(), names.end(), [&](const auto& n) { return SameText(n.Name, name); });
  // Taken before the push_back below, which may invalidate `found`. For a missing name the
  // distance equals the old size, so a third name gets index 3 either way.
  name_index = static_cast<int32_t>(found - names.begin()) + 1;
  if (found == names.end()) names.push_back({name, 0});
  return AddEntry({record, TExternSheetEntry::kWorkbookLevel, TExternSheetEntry::kWorkbookLevel});
}

int32_t TReferences::AddAddInName(const UnicodeString& name, int32_t& name_index) {
  auto found = std::find_if(supbooks_.begin(), supbooks_.end(), [](const auto& book) { return book.IsAddIn; });
  if (found == supbooks_.end()) {
    TSupBookRecord add_ins;
    add_ins.IsAddIn = true;
    supbooks_.push_back(std::move(add_ins));
    // The push_back may have moved the records, so the iterator is taken anew.
    found = supbooks_.end() - 1;
  }
  return NameOfBook(static_cast<int32_t>(found - supbooks_.begin()), name, name_index);
}

int32_t TReferences::AddExternalName(const UnicodeString& book, const UnicodeString& name, int32_t& name_index) {
  return NameOfBook(EnsureBook(book), name, name_index);
}

int32_t TReferences::AddLinkSheets(int32_t link, const UnicodeString& first, const UnicodeString& last) {
  // Without external books LinkCount is 0 and every link number is refused.
  if (link < 1 || link > LinkCount())
    TWbMessages::ThrowException(WbErr::feParamOutOfRange, {u"Index", link, 1, LinkCount()});
  return SheetsOfBook(LinkToRecord(link), first, last);
}

void TReferences::InsertSheets(int32_t position, int32_t count) {
  // The first sheet after the deleted ones, or `position` itself for an insertion: deleting 2
  // sheets at 3 gives 5.
  const int32_t deleted_end = position - std::min(count, 0);
  const auto shift = [&](int32_t sheet, int32_t inside) {
    // The workbook-level and no-sheet markers are not sheet numbers and must not move.
    if (sheet >= TExternSheetEntry::kWorkbookLevel || sheet < position) return sheet;
    if (count > 0 || sheet >= deleted_end) return sheet + count;
    return inside;
  };
  for (TExternSheetEntry& entry : extern_sheets_) {
    if (!SupBook(entry.SupBook).IsInternal) continue;
    // A deleted first sheet moves to the one after the gap and a deleted last sheet to the one
    // before it. With sheets 3 and 4 deleted, 2..4 becomes 2..2 and 4..6 becomes 3..4, while 3..4
    // turns into 3..2, which the next test reads as nothing left.
    entry.FirstSheet = shift(entry.FirstSheet, position);
    entry.LastSheet = shift(entry.LastSheet, position - 1);
    if (entry.FirstSheet > entry.LastSheet) entry.FirstSheet = entry.LastSheet = TExternSheetEntry::kNoSheet;
  }
}

int64_t TReferences::TotalSize() const {
  if (Empty()) return 0;
  // Record header, entry count and three 16-bit fields for each entry.
  int64_t size = 4 + 2 + 6 * static_cast<int64_t>(extern_sheets_.size());
  for (const auto& book : supbooks_) size += SupBookSize(book);
  return size;
}

void TReferences::SaveToStream(IDataStream& stream, int32_t sheet_count) const {
  if (Empty()) return;
  for (const auto& book : supbooks_) {
    WriteRecord(stream, TSupBookRecord::kId, SupBookBody(book, sheet_count));
    for (const TExternNameRecord& name : book.ExternalNames) WriteRecord(stream, TExternNameRecord::kId, ExternNameBody(name));
  }
  // At the limit AddEntry keeps, 2 + 6 * 1370 = 8222 bytes, the entries still fit one record.
  stream.WriteHeader(kExternSheetId, static_cast<uint16_t>(2 + 6 * extern_sheets_.size()));
  stream.Write16(static_cast<uint16_t>(extern_sheets_.size()));
  for (const auto& entry : extern_sheets_) {
    stream.Write16(static_cast<uint16_t>(entry.SupBook));
    stream.Write16(static_cast<uint16_t>(entry.FirstSheet));
    stream.Write16(static_cast<uint16_t>(entry.LastSheet));
  }
}

}  // namespace vl::xls
