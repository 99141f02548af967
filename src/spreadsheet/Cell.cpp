/*
 * Packs a worksheet cell into two words: XF, column and an inline flag in the first, an RK number
 * or a record pointer in the second. Reads, sizes and saving branch on the flag and go either to
 * the static RK helpers or to the record. Copying a slot copies only the pointer, so Clone is what
 * makes a slot with its own record, and FreeRec gives a record up. Multi-value records of read
 * files go the other way: ExtractOneRecord, called until Eof is true, turns them into slots.
 */
#include "Cell.h"

#include <cstring>

#include "Biff8Utils.h"
#include "BitOps.h"
#include "ExcelString.h"
#include "FormulaEngine.h"
#include "KV_SysExceptions.h"
#include "SharedStrings.h"
#include "WbMessages.h"

namespace vl::xls {

TCell TCell::Create(int32_t col, int32_t xf, TBaseRecord* record) {
  // A null record fails this cast too and yields a slot that has a column and XF but no value.
  if (auto* rk = dynamic_cast<TRKRecord*>(record)) {
    const int32_t value = rk->RK();
    delete rk;
    return Create(col, xf, value);
  }
  return {Pack(col, xf), reinterpret_cast<uintptr_t>(record)};
}

TCell TCell::Create(int32_t col, int32_t xf, int32_t rk) {
  // Going through uint32_t keeps a negative RK from being sign-extended into the upper half of a
  // 64-bit second_.
  return {Pack(col, xf) | kInlineBit, static_cast<uint32_t>(rk)};
}

// The result shares the record pointer with this slot, so only one of the two may be passed to
// FreeRec.
TCell TCell::ChangeXF(int32_t xf) const { return {(first_ & ~0xFFFFu) | (static_cast<uint32_t>(xf) & 0xFFFF), second_}; }

TCell TCell::ChangeCol(int32_t col) const {
  return {(first_ & ~(0x3FFFu << 16)) | (static_cast<uint32_t>(col) & 0x3FFF) << 16, second_};
}

TCell TCell::IncCol(int32_t delta) const {
  // The sum is formed in 64 bits so that the range test itself can't overflow. ChangeCol then
  // keeps 14 bits, so columns are expected within 0 to 16383.
  const int64_t col = int64_t{Get_Col()} + delta;
  if (col < INT32_MIN || col > INT32_MAX) throw EIntOverflow(u"Integer overflow");
  return ChangeCol(static_cast<int32_t>(col));
}

TCell TCell::Clone(const TSheetInfo* info, int32_t col, int32_t xf) const {
  const uint32_t first = Pack(col, xf) | (first_ & kInlineBit);
  TBaseRecord* record = Get_AsCell();
  // An RK, an empty slot and the shared blank record have nothing of their own to copy, so their
  // second word is reused. Blank slots must keep the shared pointer, because Get_IsBlank compares
  // addresses.
  if (IsRK() || !record || Get_IsBlank()) return {first, second_};
  return {first, reinterpret_cast<uintptr_t>(record->DoCopyTo(info).release())};
}

void TCell::FreeRec() {
  if (IsRK()) return;
  TBaseRecord* record = Get_AsCell();
  TBaseRecord::ReleaseRec(record);
  // Column and XF stay in first_. Clearing the pointer keeps a later call from releasing the same
  // record twice.
  second_ = 0;
}

bool TCell::Get_AllowCopyOnOnlyFormula() const {
  const auto* record = dynamic_cast<const TBaseRowColRecord*>(Get_AsCell());
  return !IsRK() && record && record->Get_AllowCopyOnOnlyFormula();
}

TFormulaRecord* TCell::Get_AsFormula() const {
  return IsRK() ? nullptr : dynamic_cast<TFormulaRecord*>(Get_AsCell());
}

TSSTEntry* TCell::Get_AsLabel() const { return IsRK() ? nullptr : dynamic_cast<TSSTEntry*>(Get_AsCell()); }

TCellValue TCell::GetValue(const IWorkbookFonts* workbook) const {
  if (IsRK()) return TRKRecord::GetValue(RK());
  const TCellRecord* record = Record();
  return record ? record->GetValue(workbook) : TCellValue();
}

double TCell::GetNumericValue(TCellType& kind, uint8_t& error) const {
  if (IsRK()) {
    kind = TCellType::Number;
    // 255 accompanies results that are no error value; the empty slot and LABEL cells set it as
    // well.
    error = 255;
    return TRKRecord::GetValue(RK());
  }
  if (const TCellRecord* record = Record()) return record->GetNumericValue(kind, error);
  kind = TCellType::Empty;
  error = 255;
  return 0;
}

int32_t TCell::TotalSizeNoHeaders() const {
  // Row, column and XF take 2 bytes each and the RK takes 4, which makes 10.
  if (IsRK()) return 10;
  const TBaseRecord* record = Get_AsCell();
  return record ? record->TotalSizeNoHeaders() : 0;
}

void TCell::SaveToStream(IDataStream& stream, TSaveData& save, int32_t xf_mode, int32_t row) const {
  // Both checks come before the header, so a cell outside the limits leaves the stream untouched.
  // They also run for a slot without a value, which then writes nothing.
  Biff8Utils::CheckRow(row);
  Biff8Utils::CheckCol(Get_Col());
  const TBaseRecord* record = Get_AsCell();
  if (!IsRK() && !record) return;
  stream.WriteHeader(static_cast<uint16_t>(IsRK() ? 0x027E : record->Get_GetId()),
                     static_cast<uint16_t>(TotalSizeNoHeaders()));
  stream.Write16(static_cast<uint16_t>(row));
  stream.Write16(static_cast<uint16_t>(Get_Col()));
  if (xf_mode == 1) stream.Write16(static_cast<uint16_t>(save.GetBiff8FromCellXF(Get_XF())));
  if (xf_mode == -1) stream.Write16(0);
  if (IsRK())
    stream.Write32(static_cast<uint32_t>(RK()));
  else
    record->SaveToStream(stream, save, row);
}

bool TCell::CanJoinNext(const TCell& next, int32_t last_col) const {
  if (next.Get_Col() != Get_Col() + 1 || next.Get_Col() > last_col) return false;
  // The XFs may differ, since each value in a run carries its own.
  return (IsRK() && next.IsRK()) || (Get_IsBlank() && next.Get_IsBlank());
}

void TCell::SaveFirstMul(IDataStream& stream, TSaveData& save, int32_t run_size, int32_t row) const {
  if (IsRK())
    TRKRecord::SaveFirstMul(stream, save, run_size, Get_XF(), Get_Col(), row, RK());
  else if (const TCellRecord* record = Record())
    record->SaveFirstMul(stream, save, run_size, Get_XF(), Get_Col(), row);
}

void TCell::SaveMidMul(IDataStream& stream, TSaveData& save) const {
  if (IsRK())
    TRKRecord::SaveMidMul(stream, Get_XF(), save, RK());
  else if (const TCellRecord* record = Record())
    record->SaveMidMul(stream, Get_XF(), save);
}

void TCell::SaveLastMul(IDataStream& stream, TSaveData& save) const {
  if (IsRK())
    TRKRecord::SaveLastMul(stream, Get_Col(), save, Get_XF(), RK());
  else if (const TCellRecord* record = Record())
    record->SaveLastMul(stream, Get_Col(), save, Get_XF());
}

int32_t TCell::TotalSizeFirst() const {
  // The three sizes add up to one record. The first part has the 4-byte header, row, first column,
  // XF and RK (14), a middle part XF and RK (6), and the last part also the closing column (8).
  // Three numbers take 14 + 6 + 8 = 28 bytes.
  if (IsRK()) return 14;
  const TCellRecord* record = Record();
  return record ? record->TotalSizeFirst() : TotalSize();
}

int32_t TCell::TotalSizeMid() const {
  if (IsRK()) return 6;
  const TCellRecord* record = Record();
  return record ? record->TotalSizeMid() : TotalSize();
}

int32_t TCell::TotalSizeLast() const {
  if (IsRK()) return 8;
  const TCellRecord* record = Record();
  return record ? record->TotalSizeLast() : TotalSize();
}

void TCell::SaveToXlsx(TOpenXmlWriter& writer, const IWorkbookFonts* workbook) const {
  if (IsRK())
    TRKRecord::SaveToXlsx(writer, RK());
  else if (const TCellRecord* record = Record())
    record->SaveToXlsx(writer, workbook);
}

void TCell::SaveToPxl(TPxlStream& stream, int32_t row, int32_t xf_mode, bool with_col) const {
  // A cell beyond row 16383 or column 255 is left out silently, unlike in SaveToStream, which
  // raises an error. The limit also lets the column fit its single byte below.
  if (!PxlRecordIsValid(row)) return;
  const auto* record = dynamic_cast<const TBaseRowColRecord*>(Get_AsCell());
  if (!IsRK() && !record) return;
  stream.WriteByte(static_cast<uint8_t>(IsRK() ? 3 : record->GetPxlId()));
  stream.Write16(static_cast<uint16_t>(row));
  if (with_col) stream.WriteByte(static_cast<uint8_t>(Get_Col()));
  if (xf_mode == 1) stream.Write16(static_cast<uint16_t>(Get_XF()));
  TPxlSaveData save;
  if (IsRK())
    TRKRecord::SaveToPxl(stream, RK());
  else
    record->SaveToPxl(stream, row, save);
}

void TCell::ArrangeCopyRange() const {
  if (auto* record = dynamic_cast<TBaseRowColRecord*>(Get_AsCell()); record && !IsRK()) record->ArrangeCopyRange();
}

void TLabelRecord::SaveToStream(IDataStream& stream, TSaveData&, int32_t) const {
  // The first 6 bytes are the row, column and XF as read. TCell::SaveToStream has already written
  // current ones, so only the string follows, while the size still counts all bytes.
  if (data_.size() > 6) stream.Write(data_.data() + 6, data_.size() - 6);
}

UnicodeString TLabelRecord::ReadText(int32_t& end) const {
  TxBaseRecord body(id_, data_);
  TxBaseRecord* at = &body;
  end = 6;
  return TExcelString::Create(at, end, false).Text();
}

TCellValue TLabelRecord::GetValue(const IWorkbookFonts*) const {
  int32_t end = 0;
  return ReadText(end);
}

double TLabelRecord::GetNumericValue(TCellType& kind, uint8_t& error) const {
  kind = TCellType::StringValue;
  error = 255;
  int32_t end = 0;
  // Text has no number of its own, so the result only tells empty (0) from non-empty (1).
  return ReadText(end).empty() ? 0 : 1;
}

void TLabelRecord::SaveToXlsx(TOpenXmlWriter& writer, const IWorkbookFonts* workbook) const {
  // The attribute belongs to the element that is already open, so it must be written before the
  // child element starts.
  writer.WriteAtt(u"t", u"inlineStr");
  writer.WriteStartElement(u"is", false);
  writer.WriteRichText(GetValue(workbook).AsString(), workbook);
  writer.WriteEndElement();
}

TCellValue TRStringRecord::GetValue(const IWorkbookFonts* workbook) const {
  int32_t end = 0;
  const UnicodeString text = ReadText(end);
  const TBytes& data = Data();
  if (!workbook || static_cast<size_t>(end) + 2 > data.size()) return text;
  const size_t count = BitOps::GetWord(data, static_cast<size_t>(end));
  const size_t start = static_cast<size_t>(end) + 2;
  // A run count larger than the data is cut to what is there. With the text ending at 20, 30 bytes
  // in all and a count of 3, runs start at 22 and 8 bytes are taken instead of 12.
  const size_t bytes = std::min(count * 4, data.size() - start);
  const TBytes runs(data.begin() + static_cast<ptrdiff_t>(start), data.begin() + static_cast<ptrdiff_t>(start + bytes));
  return TRichString::Create(text, runs, *workbook);
}

TMultipleValueRecord::TMultipleValueRecord(int32_t id, TBytes data, const IBiff8XFNumbers* xf_map)
    : TxBaseRecord(id, std::move(data)), xf_map_(xf_map) {
  // The least body is row and first column (4), one item and the closing column (2): 12 bytes for
  // MULRK, 8 for MULBLANK.
  if (Data().size() < static_cast<size_t>(4 + ItemSize() + 2)) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
}

bool TMultipleValueRecord::Eof() const {
  const int64_t size = Get_DataSize();
  const int64_t item = ItemSize();
  // The 2-byte closing column must not be read as an item. A MULBLANK with three values has 12
  // bytes: at position 2 the sum is 10, so one is left; at position 3 it is 12, which already
  // means the end.
  return 4 + item * position_ + item >= size;
}

TCell TMultipleValueRecord::ExtractOneRecord() {
  // Check Eof before each call, as the position isn't tested here. For a MULRK whose first column
  // is 5, position 2 gives column 7, its XF at offset 16 and its RK at 18.
  const size_t at = 4 + static_cast<size_t>(ItemSize() * position_);
  const int32_t col = GetWord(2) + position_;
  const int32_t xf = MapXF(GetWord(at));
  ++position_;
  if (Id == 0x00BE) return TCell::CreateBlank(col, xf);
  return TCell::Create(col, xf, static_cast<int32_t>(GetCardinal(at + 2)));
}

}  // namespace vl::xls
