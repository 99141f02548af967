/*
 * Stores a sheet's cell comments as NOTE records in the cell slots of its row lists and writes
 * their bytes. A slot supplies the column and the list index supplies the row, so a note holds
 * neither itself. AddNote hands a note over to its slot and TakeNote hands it back to the caller.
 * The lookups rely on each row's slots staying in column order.
 */
#include "NoteList.h"

#include "ExcelString.h"

namespace vl::xls {

namespace {

// Saving and sizing both build the author through here, so the two agree on its length.
TExcelString AuthorString(const UnicodeString& author) { return TExcelString::Create(nullptr, 2, author); }

}  // namespace

void TNoteRecord::SaveToStream(IDataStream& stream, TSaveData&, int32_t) const {
  stream.Write16(shown_ ? 0x0002 : 0);
  stream.Write16(static_cast<uint16_t>(object_id_));
  const TExcelString author = AuthorString(author_);
  // The extra byte is the pad after the author; the vector starts zeroed and CopyToPtr fills just
  // the part before it.
  TBytes bytes(static_cast<size_t>(author.TotalSize()) + 1);
  author.CopyToPtr(bytes, 0);
  stream.Write(bytes.data(), bytes.size());
}

int32_t TNoteRecord::TotalSizeNoHeaders() const {
  // Must match SaveToStream: 4 bytes for flags and object id, then the author, then 1 pad byte.
  return TBaseRowColRecord::TotalSizeNoHeaders() + 4 + static_cast<int32_t>(AuthorString(author_).TotalSize()) + 1;
}

bool TNoteList::NoteColumns(int32_t row, int32_t& first, int32_t& last) const {
  if (row < 0 || row >= Get_Count()) return false;
  const TBaseRowColRecordList* notes = Get_Item(row);
  if (!notes || notes->Get_Count() == 0) return false;
  // Slots are ordered by column, so the two ends give the span.
  first = notes->Get_Item(0).Get_Col();
  last = notes->Get_Item(notes->Get_Count() - 1).Get_Col();
  return true;
}

int32_t TNoteList::CountInRow(int32_t row) const {
  if (row < 0 || row >= Get_Count() || !Get_Item(row)) return 0;
  return Get_Item(row)->Get_Count();
}

TNoteRecord& TNoteList::Note(int32_t row, int32_t index) const {
  return *static_cast<TNoteRecord*>(Get_Item(row)->Get_Item(index).Get_AsNote());
}

int32_t TNoteList::Find(int32_t row, int32_t col) const {
  // This also covers a row out of range or without a list, so the next access has a list.
  if (CountInRow(row) == 0) return -1;
  int32_t index = 0;
  return Get_Item(row)->Find(col, index) ? index : -1;
}

void TNoteList::AddNote(int32_t row, int32_t col, std::unique_ptr<TNoteRecord> note) {
  // A row past the end is created first, because Entry needs an existing place.
  if (row >= Get_Count()) AddRow(nullptr, row);
  std::unique_ptr<TBaseRowColRecordList>& notes = Entry(row);
  if (!notes) notes = CreateRecord(1);
  int32_t index = 0;
  const TCell cell = TCell::Create(col, 0, note.release());
  // On a miss, index is where the column belongs, and inserting there keeps the order.
  if (notes->Find(col, index))
    notes->Replace(index, cell);
  else
    notes->Insert(index, cell);
}

std::unique_ptr<TNoteRecord> TNoteList::TakeNote(int32_t row, int32_t index) {
  // The pointer is fetched before the slot goes; the delete leaves the record alive, and the
  // returned pointer then owns it.
  TNoteRecord* note = &Note(row, index);
  Get_Item(row)->DeleteAndNotDestroy(index);
  return std::unique_ptr<TNoteRecord>(note);
}

}  // namespace vl::xls
