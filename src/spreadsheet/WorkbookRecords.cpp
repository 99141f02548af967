/*
 * Builds, reads and writes fixed-layout BIFF records by setting bytes at known offsets of the body
 * that TxBaseRecord holds. New records start from a template or a zeroed body and are then
 * patched; loaded ones are checked or padded in their constructors, so the accessors can rely on
 * the layout. BOF, WINDOW1 and the interface header adjust or route their bytes at save time,
 * without changing the object. The functions at the end write small settings straight to the
 * stream from a value passed in.
 */
#include "WorkbookRecords.h"

#include <algorithm>

#include "BitOps.h"
#include "SheetRecords.h"
#include "StrOps.h"
#include "ExcelString.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

// Words are stored low byte first, so the first two bytes read as 0x0600, the one version the
// constructor accepts. Byte 13 is 4, which BiffFileFormat reports as v2007 until
// CreateEmptyWorkbook changes it.
const TBytes kBofTemplate{0x00, 0x06, 0x05, 0x00, 0xAA, 0x1F, 0xCD, 0x07, 0xC9, 0x00, 0x01, 0x00, 0x06, 0x04, 0x00, 0x00};

// The 12-byte header of a future record: its id, flags 0 and reserved bytes.
TBytes FutureBody(int32_t id, size_t size) {
  // Zero filling leaves the flags and reserved bytes ready. Callers must pass a size of at least
  // 2, because the id is written without a check.
  TBytes body(size, 0);
  body[0] = static_cast<uint8_t>(id);
  body[1] = static_cast<uint8_t>(id >> 8);
  return body;
}

}  // namespace

TBOFRecord::TBOFRecord(int32_t id, TBytes data, std::shared_ptr<TContinueRecord> continuation)
    : TxBaseRecord(id, std::move(data), std::move(continuation)) {
  // The size test comes first so that a body too short to hold a version is rejected before the
  // word is read.
  if (Get_DataSize() < 2 || GetWord(0) != 0x0600) XlsMessages::ThrowException(XlsErr::xeOldExcelVersion);
}

std::unique_ptr<TBOFRecord> TBOFRecord::FromTemplate(int32_t type) {
  auto record = std::make_unique<TBOFRecord>(kId, kBofTemplate);
  record->SetWord(2, type);
  return record;
}

// Starts from the v2007 template, which a last_edited of 4 or less keeps. Above 5 the build
// decides: (6, 15000) stores byte 13 as 8 and reads back as v2016, while (6, -1) is below 14420,
// stores 7 and reads back as v2013.
std::unique_ptr<TBOFRecord> TBOFRecord::CreateEmptyWorkbook(int32_t last_edited, int32_t build) {
  auto record = FromTemplate(kGlobals);
  TBytes& body = record->Data();
  if (build > 0) record->SetWord(4, build & 0xFFFF);
  if (last_edited == 5) {
    body[13] = 6;
  } else if (last_edited > 5 && build < 14420) {
    body[13] = 7;
    body[10] = 1;
    body[9] |= 0xC0;
  } else if (last_edited > 5) {
    body[13] = 8;
    body[10] = 2;
    body[9] &= 0x3F;
  }
  return record;
}

std::unique_ptr<TBOFRecord> TBOFRecord::CreateEmptyWorksheet(TSheetType type) {
  switch (type) {
    case TSheetType::stWorksheet:
    case TSheetType::stDialog: return FromTemplate(kWorksheet);
    case TSheetType::stChart: return FromTemplate(kChart);
    case TSheetType::stMacro: return FromTemplate(kMacro);
    default: return FromTemplate(kGlobals);
  }
}

// Takes over only the type word, since a body with an older version would be refused by the
// constructor. A body under 4 bytes counts as globals.
std::unique_ptr<TBOFRecord> TBOFRecord::CreateFromBiff5(const TBytes& older) {
  const int32_t type = older.size() >= 4 ? BitOps::GetWord(older, 2) : kGlobals;
  return type == kGlobals ? CreateEmptyWorkbook(4, -1) : FromTemplate(type);
}

std::unique_ptr<TBOFRecord> TBOFRecord::CreateSheetFromBiff2_4() { return FromTemplate(kWorksheet); }

TExcelFileFormat TBOFRecord::BiffFileFormat() const {
  // A body that ends before byte 13 counts as 0 and therefore as v2003.
  const uint8_t saved = Data().size() > 13 ? Data()[13] : 0;
  if (saved <= 3) return TExcelFileFormat::v2003;
  if (saved == 4) return TExcelFileFormat::v2007;
  if (saved == 6) return TExcelFileFormat::v2010;
  if (saved == 7) return TExcelFileFormat::v2013;
  return TExcelFileFormat::v2016;
}

void TBOFRecord::SaveToStream(IDataStream& stream, TSaveData& save, int32_t) const {
  if (save.ExcludedRecords & 0x08) return;
  static const uint8_t kBiff97[10] = {0x1C, 0x20, 0xCD, 0x07, 0xC9, 0xC0, 0x00, 0x00, 0x06, 0x03};
  static const uint8_t kBiff8[10] = {0xAA, 0x1F, 0xCD, 0x07, 0xC9, 0x00, 0x01, 0x00, 0x06, 0x04};
  const TBytes& body = Data();
  // Four bytes of the body plus the ten identification bytes always go out, so the header must
  // announce at least 14. Bytes 4 to 13 of the object, including the generation byte, are replaced
  // in the stream; those from 14 on follow unchanged.
  const size_t size = std::max<size_t>(body.size(), 14);
  stream.WriteHeader(static_cast<uint16_t>(Id), static_cast<uint16_t>(size));
  stream.WriteRaw(body, 0, 4);
  stream.WriteRaw(save.XlsBiffVersion == 1 ? kBiff97 : kBiff8, 10);
  if (body.size() > 14) stream.WriteRaw(body, 14, body.size() - 14);
}

void TBOFRecord::SaveToPxl(TPxlStream& stream, int32_t, TPxlSaveData&) const {
  // Checked before the first write, so a chart or macro BOF throws without leaving a partial
  // record in the stream.
  if (Get_BOFType() != kGlobals && Get_BOFType() != kWorksheet)
    throw EDudiDurException(u"Only streams valid on Pxl are Globals and Worksheets");
  stream.WriteByte(9);
  stream.Write16(0x010F);
  stream.Write16(static_cast<uint16_t>(Get_BOFType()));
}

void TEOFRecord::SaveToPxl(TPxlStream& stream, int32_t, TPxlSaveData&) const { stream.WriteByte(10); }

TWindow1Record::TWindow1Record()
    : TxBaseRecord(kId, TBytes{0x00, 0x00, 0x00, 0x00, 0xF9, 0x51, 0x47, 0x31, 0x38, 0x00, 0x00, 0x00, 0x00, 0x00,
                               0x01, 0x00, 0x58, 0x02}) {}

void TWindow1Record::Set_ActiveSheet(int32_t index) {
  // The three words are the active sheet, the first visible tab and the number of selected sheets.
  // A caller that wants another first tab must call Set_FirstSheetVisible after this, or it is
  // reset to 0.
  SetWord(10, index & 0xFFFF);
  SetWord(12, 0);
  SetWord(14, 1);
}

TBytes TWindow1Record::SavedBody() const {
  // Works on a copy, so saving leaves the record as loaded. The length is unchanged; options
  // 0x0138, for example, are saved as 0x0038.
  TBytes body = Data();
  BitOps::SetWord(body, 4, Get_dxWin());
  BitOps::SetWord(body, 6, Get_dyWin());
  body[9] = 0;
  return body;
}

void TWindow1Record::SaveToStream(IDataStream& stream, TSaveData& save, int32_t) const {
  if (save.ExcludedRecords & 0x04) return;
  SaveDataToStream(stream, SavedBody());
}

void TWindow1Record::SaveToPxl(TPxlStream& stream, int32_t, TPxlSaveData&) const {
  stream.WriteByte(0x3D);
  stream.Write16(0);
  stream.WriteByte(Data().at(10));
  stream.WriteByte(Data().at(11));
}

void TBookBoolRecord::Set_UpdateLinks(int32_t value) {
  if (value < 0 || value > 2) return;
  // Clears bits 5 and 6 before setting them, keeping the other options of the byte. A value of 2
  // becomes 0x40.
  Data().at(0) = static_cast<uint8_t>((Data()[0] & ~0x60) | (value << 5));
}

TBookExtRecord::TBookExtRecord() : TxBaseRecord(kId, FutureBody(kId, 22)) {
  SetCardinal(12, 22);
  Data()[20] = 0x02;
}

void TBookExtRecord::SetByteBit(size_t offset, uint8_t bit, bool value) {
  if (offset >= Data().size()) return;
  Data()[offset] = value ? Data()[offset] | bit : Data()[offset] & ~bit;
}

TRecalcIdRecord::TRecalcIdRecord(uint32_t build_id) : TxBaseRecord(kId, FutureBody(kId, 8)) {
  SetCardinal(4, build_id);
}

void TRecalcIdRecord::Set_RecalcId(int64_t value) {
  // A short body is grown and its id rewritten, because Get_RecalcId reads 0 below 8 bytes.
  if (Get_DataSize() < 8) {
    Data().resize(8, 0);
    SetWord(0, kId);
  }
  SetCardinal(4, value & 0xFFFFFFFF);
}

uint32_t TRecalcIdRecord::GetBuildId(int32_t recalc_version) {
  switch (recalc_version) {
    case 2: return 171027;
    case 3: return 114210;
    case 4: return 125725;
    case 5: return 145621;
    case 6: return 152511;
    case 7: return 171027;
    default: TWbMessages::ThrowException(WbErr::feInternalError);
  }
}

void TRecalcIdRecord::SaveNewRecord(IDataStream& stream, TSaveData&, int32_t recalc_version) {
  // Looked up before the header is written, so an unsupported version throws with the stream
  // untouched.
  const uint32_t build = GetBuildId(recalc_version);
  stream.WriteHeader(kId, 8);
  stream.Write16(kId);
  stream.Write16(0);
  stream.Write32(build);
}

TMTRSettingsRecord::TMTRSettingsRecord() : TxBaseRecord(kId, FutureBody(kId, 24)) { Set_NumberOfThreads(-1); }

TMTRSettingsRecord::TMTRSettingsRecord(int32_t id, TBytes data, std::shared_ptr<TContinueRecord> continuation)
    : TxBaseRecord(id, ExtendedBody(std::move(data), 24), std::move(continuation)) {
  if (GetCardinal(20) == 0) Data()[20] = 1;
}

int32_t TMTRSettingsRecord::Get_NumberOfThreads() const {
  // Offset 12 is the on switch, 16 tells a user-set count from an automatic one, and 20 holds the
  // count, which matters only when both are 1.
  if (GetCardinal(12) != 1) return 0;
  if (GetCardinal(16) != 1) return -1;
  return static_cast<int32_t>(GetCardinal(20) & 0xFFFF);
}

void TMTRSettingsRecord::Set_NumberOfThreads(int32_t count) {
  // A count of 0 stores 0, 0, 1; -1 stores 1, 0, 1; and 2000 stores 1, 1, 1024. The count field
  // never becomes 0, in line with the constructor for loaded records.
  const bool user_set = count >= 1;
  SetCardinal(12, count == 0 ? 0 : 1);
  SetCardinal(16, user_set ? 1 : 0);
  SetCardinal(20, user_set ? std::min(count, 1024) : 1);
}

TFutureFlagRecord::TFutureFlagRecord(int32_t id, uint32_t flag) : TxBaseRecord(id, FutureBody(id, 16)) {
  SetFlag(flag);
}

TCodeNameRecord::TCodeNameRecord(const UnicodeString& name) : TxBaseRecord(kId, {}) {
  const TExcelString text = TExcelString::Create(nullptr, 2, name);
  // The body must have its full size before CopyToPtr writes into it.
  Data().resize(static_cast<size_t>(text.TotalSize()));
  text.CopyToPtr(Data(), 0);
}

UnicodeString TCodeNameRecord::Get_SheetName() const {
  // Create takes a non-const record, hence the cast in this const getter.
  TxBaseRecord* record = const_cast<TCodeNameRecord*>(this);
  int32_t position = 0;
  return TExcelString::Create(record, position, false).Text();
}

TInterfaceHdrRecord::TInterfaceHdrRecord(int32_t id, TBytes data, std::shared_ptr<TContinueRecord> continuation)
    : TxBaseRecord(id, data.empty() ? TBytes{0xB0, 0x04} : std::move(data), std::move(continuation)) {}

void TInterfaceHdrRecord::SaveToStream(IDataStream& stream, TSaveData&, int32_t) const {
  // Uses WriteRaw, as BOF does for its unencrypted body, and ignores the save settings, so no
  // exclusion flag drops this record.
  stream.WriteHeader(static_cast<uint16_t>(Id), static_cast<uint16_t>(Get_DataSize()));
  stream.WriteRaw(Data(), 0, Data().size());
}

void TCalcModeRecord::SaveRecord(IDataStream& stream, int32_t mode) { TWordRecord::SaveRecord(stream, 0x000D, mode); }
void TCalcCountRecord::SaveRecord(IDataStream& stream, int32_t count) { TWordRecord::SaveRecord(stream, 0x000C, count); }
void TRefModeRecord::SaveRecord(IDataStream& stream, bool r1c1) { TWordRecord::SaveRecord(stream, 0x000F, r1c1); }
void TIterationRecord::SaveRecord(IDataStream& stream, bool on) { TWordRecord::SaveRecord(stream, 0x0011, on); }
void TSaveRecalcRecord::SaveRecord(IDataStream& stream, bool on) { TWordRecord::SaveRecord(stream, 0x005F, on); }
void TInternationalRecord::SaveRecord(IDataStream& stream) { TWordRecord::SaveRecord(stream, 0x0061, 0); }
void TDSFRecord::SaveDSF(IDataStream& stream) { TWordRecord::SaveRecord(stream, 0x0161, 0); }

// The value is written as the 8 bytes of a double, which with the 4-byte header gives the 12 of
// StandardSize.
void TDeltaRecord::SaveRecord(IDataStream& stream, double delta) {
  stream.WriteHeader(0x0010, 8);
  const TBytes bytes = BitConverter::GetBytes(delta);
  stream.Write(bytes, 0, bytes.size());
}

void TTemplateRecord::SaveNewRecord(IDataStream& stream) { stream.WriteHeader(0x0060, 0); }

}  // namespace vl::xls
