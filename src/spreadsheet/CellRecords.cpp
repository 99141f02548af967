/*
 * Parses the bodies of BIFF cell and row records, packs numbers into the compact RK form and
 * writes the records back as BIFF, PXL or XLSX. Constructors that take a body check its length
 * first and then read fixed offsets; in a cell body the first six bytes are row, column and XF, so
 * values start at offset 6. A cell's SaveToStream writes just the part after those six bytes. A
 * run of neighbours is written in order by SaveFirstMul, SaveMidMul for the inner cells and
 * SaveLastMul, which closes it with the last column.
 */
#include "CellRecords.h"

#include <cmath>
#include <cstring>

#include "Biff8Utils.h"
#include "BitOps.h"
#include "WbConsts.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

constexpr int32_t kMulRKId = 0x00BD;
constexpr int32_t kMulBlankId = 0x00BE;

// Callers pass the end of the last field they read, such as 10 for a four-byte RK at offset 6, so
// the offsets used afterwards lie inside the body. A longer body is accepted.
void CheckCellBody(const TBytes& body, size_t size) {
  if (body.size() < size) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
}

// Copying with memcpy reads the representation without breaking the aliasing rules, as a pointer
// cast would.
uint64_t DoubleBits(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

void WriteDouble(IDataStream& stream, double value) {
  const uint64_t bits = DoubleBits(value);
  stream.Write32(static_cast<uint32_t>(bits));
  stream.Write32(static_cast<uint32_t>(bits >> 32));
}

void WritePxlDouble(TPxlStream& stream, double value) {
  const uint64_t bits = DoubleBits(value);
  // Shifting out the lowest byte first gives little-endian output whatever the byte order of the
  // host.
  for (int i = 0; i < 8; ++i) stream.WriteByte(static_cast<uint8_t>(bits >> (8 * i)));
}

void WriteFileXF(IDataStream& stream, TSaveData& save, int32_t xf) {
  stream.Write16(static_cast<uint16_t>(save.GetBiff8FromCellXF(xf)));
}

void WriteMulHeader(IDataStream& stream, TSaveData& save, int32_t id, int32_t total_size, int32_t xf, int32_t col,
                    int32_t row) {
  // The length field leaves out the four header bytes that total_size includes. A run of three RK
  // cells takes 14 + 6 + 8 = 28 bytes and stores a length of 24.
  stream.WriteHeader(static_cast<uint16_t>(id), static_cast<uint16_t>(total_size - 4));
  // The row takes the low half and the column the high half, so row 5 and column 2 give
  // 0x00020005. Cutting the row to 16 bits keeps it out of the column's half.
  stream.Write32(static_cast<uint32_t>(col) << 16 | static_cast<uint16_t>(row));
  WriteFileXF(stream, save, xf);
}

}  // namespace

void TBaseRowColRecord::IncRef(int32_t& value, int32_t delta, int32_t max, XlsErr message) {
  BitOps::IncWord(value, delta, max, message);
}

TCellValue TCellRecord::GetValue(const IWorkbookFonts*) const { return {}; }

TBlankRecord* TBlankRecord::Shared() {
  // The static is built on the first call and lives until the program ends, so callers hold a
  // pointer that they do not own.
  static TBlankRecord blank;
  return &blank;
}

double TBlankRecord::GetNumericValue(TCellType& kind, uint8_t& error) const {
  kind = TCellType::Empty;
  error = 255;
  return 0;
}

void TBlankRecord::SaveFirstMul(IDataStream& stream, TSaveData& save, int32_t total_size, int32_t xf, int32_t col,
                                int32_t row) const {
  WriteMulHeader(stream, save, kMulBlankId, total_size, xf, col, row);
}

void TBlankRecord::SaveMidMul(IDataStream& stream, int32_t xf, TSaveData& save) const { WriteFileXF(stream, save, xf); }

void TBlankRecord::SaveLastMul(IDataStream& stream, int32_t col, TSaveData& save, int32_t xf) const {
  // The check comes before this piece writes anything, because the column is cut to 16 bits below.
  Biff8Utils::CheckCol(col);
  WriteFileXF(stream, save, xf);
  stream.Write16(static_cast<uint16_t>(col));
}

TRKRecord::TRKRecord(const TBytes& body) {
  CheckCellBody(body, 10);
  rk_ = static_cast<int32_t>(BitOps::GetCardinal(body, 6));
}

TRKRecord::TRKRecord(double value) {
  if (!EncodeRK(rk_, value)) TWbMessages::ThrowException(WbErr::feInvalidCellValue, {value});
}

bool TRKRecord::IsRK(double value) {
  int32_t rk = 0;
  return EncodeRK(rk, value);
}

// Tries the value itself first and then the value times 100, each as a shortened double and then
// as an integer. Bit 0 of the result records the multiplication and bit 1 the integer form. When
// all four attempts fail, rk is left untouched and the value needs a TNumberRecord.
bool TRKRecord::EncodeRK(int32_t& rk, double value) {
  if (!(value <= 1e300 && value >= -1e300)) return false;  // NaN too
  // Negative zero compares equal to zero, so this drops its sign; otherwise its high word
  // 0x80000000 would pass the first test below and be stored.
  if (value == 0) value = 0;
  for (int32_t divided = 0; divided <= 1; ++divided) {
    const double y = divided ? value * 100 : value;
    if (!std::isfinite(y)) return false;
    const uint64_t bits = DoubleBits(y);
    const auto high = static_cast<uint32_t>(bits >> 32);
    // The shortened form keeps the top 30 bits of the double, so the other 34 must be zero. 0.5
    // becomes 0x3FE00000; 0.01 fails as it is, but times 100 it is 1 and becomes 0x3FF00001.
    if (static_cast<uint32_t>(bits) == 0 && (high & 3) == 0) {
      rk = static_cast<int32_t>(high + static_cast<uint32_t>(divided));
      return true;
    }
    // The bounds are those of a signed 30-bit integer, which leaves two bits for the flags.
    // 1234567 has too many significant bits for the shortened double and becomes 1234567 * 4 + 2 =
    // 4938270.
    if (y == std::floor(y) && y >= -536870912 && y <= 536870911) {
      rk = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(y)) * 4u + 2u + static_cast<uint32_t>(divided));
      return true;
    }
  }
  return false;
}

double TRKRecord::GetValue(int32_t rk) {
  double value = 0;
  if (rk & 2) {
    // The shift drops both flags and keeps the sign: 4938270 gives 1234567, and 0xFFFFFFFE gives
    // -1.
    value = static_cast<double>(rk >> 2);
  } else {
    // The flag bits must be cleared before the word becomes the high half of the double, or they
    // would count as mantissa bits.
    const uint64_t bits = static_cast<uint64_t>(static_cast<uint32_t>(rk) & ~3u) << 32;
    std::memcpy(&value, &bits, sizeof value);
  }
  return (rk & 1) ? value / 100 : value;
}

void TRKRecord::SaveToPxl(TPxlStream& stream, int32_t rk) { WritePxlDouble(stream, GetValue(rk)); }

void TRKRecord::SaveFirstMul(IDataStream& stream, TSaveData& save, int32_t total_size, int32_t xf, int32_t col,
                             int32_t row, int32_t rk) {
  WriteMulHeader(stream, save, kMulRKId, total_size, xf, col, row);
  stream.Write32(static_cast<uint32_t>(rk));
}

void TRKRecord::SaveMidMul(IDataStream& stream, int32_t xf, TSaveData& save, int32_t rk) {
  WriteFileXF(stream, save, xf);
  stream.Write32(static_cast<uint32_t>(rk));
}

void TRKRecord::SaveLastMul(IDataStream& stream, int32_t col, TSaveData& save, int32_t xf, int32_t rk) {
  Biff8Utils::CheckCol(col);
  // The last piece is a middle piece followed by the closing column, which is why its size is 8
  // rather than 6.
  SaveMidMul(stream, xf, save, rk);
  stream.Write16(static_cast<uint16_t>(col));
}

void TRKRecord::SaveToStream(IDataStream& stream, TSaveData&, int32_t) const { stream.Write32(static_cast<uint32_t>(rk_)); }

double TRKRecord::GetNumericValue(TCellType& kind, uint8_t& error) const {
  kind = TCellType::Number;
  error = 255;
  return GetValue(rk_);
}

TNumberRecord::TNumberRecord(const TBytes& body) {
  CheckCellBody(body, 14);
  std::memcpy(&value_, body.data() + 6, sizeof value_);
}

void TNumberRecord::SaveToStream(IDataStream& stream, TSaveData&, int32_t) const { WriteDouble(stream, value_); }

void TNumberRecord::SaveToPxl(TPxlStream& stream, int32_t, TPxlSaveData&) const { WritePxlDouble(stream, value_); }

double TNumberRecord::GetNumericValue(TCellType& kind, uint8_t& error) const {
  kind = TCellType::Number;
  error = 255;
  return value_;
}

TWbFormulaErrorValue ErrCodeToWbFormulaErrorValue(uint8_t code) {
  return TWbFormulaErrorValueRTTI(code) ? static_cast<TWbFormulaErrorValue>(code) : TWbFormulaErrorValue::ErrNA;
}

TBoolErrRecord::TBoolErrRecord(const TBytes& body) {
  CheckCellBody(body, 8);
  value_ = body[6];
  is_error_ = body[7];
}

void TBoolErrRecord::SaveToStream(IDataStream& stream, TSaveData&, int32_t) const {
  const uint8_t bytes[] = {value_, is_error_};
  stream.Write(bytes, 2);
}

void TBoolErrRecord::SaveToPxl(TPxlStream& stream, int32_t, TPxlSaveData&) const {
  stream.WriteByte(value_);
  stream.WriteByte(is_error_);
}

TCellValue TBoolErrRecord::GetValue(const IWorkbookFonts*) const {
  if (IsError()) return ErrCodeToWbFormulaErrorValue(value_);
  // The comparison makes a bool, which selects the Boolean constructor of TCellValue. Returning
  // the byte itself would promote to int and give a number.
  return value_ != 0;
}

double TBoolErrRecord::GetNumericValue(TCellType& kind, uint8_t& error) const {
  if (IsError()) {
    kind = TCellType::Error;
    error = static_cast<uint8_t>(ErrCodeToWbFormulaErrorValue(value_));
    return 0;
  }
  kind = TCellType::Boolean;
  error = 255;
  return value_ != 0 ? 1 : 0;
}

void TBoolErrRecord::SaveToXlsx(TOpenXmlWriter& writer, const IWorkbookFonts*) const {
  if (IsError()) {
    // The attribute belongs to the element that is already open, so it has to be written before
    // the child element v.
    writer.WriteAtt(u"t", u"e");
    writer.WriteElement(u"v", ErrCodeToString(static_cast<int64_t>(ErrCodeToWbFormulaErrorValue(value_))));
    return;
  }
  writer.WriteAtt(u"t", u"b");
  writer.WriteElement(u"v", std::u16string_view(value_ == 1 ? u"1" : u"0"));
}

TRowRecord::TRowRecord(const TBytes& body, const IBiff8XFNumbers* xf_map) {
  CheckCellBody(body, 16);
  // The mask drops the top two bits of the height word, so 0x80FF is read as 255.
  Set_Height(BitOps::GetWord(body, 6) & 0x3FFF);
  reserved_ = BitOps::GetWord(body, 10);
  options_ = body[12];
  const uint16_t xf_word = BitOps::GetWord(body, 14);
  thick_top_ = xf_word & 0x1000;
  thick_bottom_ = xf_word & 0x2000;
  phonetic_ = xf_word & 0x4000;
  xf_ = xf_word & 0x0FFF;
  // IsFormatted reads options_, so this must follow the assignment of options_. Without a map the
  // file's own XF number stays in xf_.
  if (xf_map) xf_ = IsFormatted() ? xf_map->GetCellXF2007(xf_) : 0;
}

TRowRecord::TRowRecord(int32_t xf, bool formatted, int32_t height, bool custom_height, bool collapsed, bool hidden,
                       int32_t outline_level, bool phonetic, bool thick_top, bool thick_bottom)
    : thick_top_(thick_top), thick_bottom_(thick_bottom), phonetic_(phonetic) {
  // An XF outside the valid range is ignored and xf_ stays 0, although the formatted bit is still
  // set below.
  if (formatted && xf >= 0 && xf <= XlsConsts::Get_MaxXFDefs()) xf_ = xf;
  Set_Height(std::max(height, 0));
  options_ = static_cast<uint8_t>((outline_level & 7) | (collapsed ? kCollapsed : 0) | (hidden ? kHidden : 0) |
                                  (custom_height ? kCustomHeight : 0) | (formatted ? kFormatted : 0));
}

void TRowRecord::Set_Height(int32_t height) {
  height_ = static_cast<uint16_t>(std::clamp(height, 0, XlsConsts::Get_MaxRowHeight()));
}

// Applies an outline level to one row. With level 2 and flag set, a row at level 2 or deeper is
// hidden, and a row at level 1 is shown and marked collapsed. Rows outside any outline are left as
// they are, even when hidden.
void TRowRecord::Collapse(int32_t level, int32_t mode, bool flag) {
  const int32_t own = GetRowOutlineLevel();
  if (own == 0) return;
  if (own >= level) {
    Hide(true);
    // Modes other than 1 and 2 leave the collapsed mark of a hidden row unchanged.
    if (flag && mode == 1) SetOption(kCollapsed, true);
    if (flag && mode == 2) SetOption(kCollapsed, false);
  } else if (flag && own == level - 1) {
    Hide(false);
    SetOption(kCollapsed, true);
  } else {
    Hide(false);
    SetOption(kCollapsed, false);
  }
}

bool TRowRecord::IsModified(int32_t default_height, bool default_hidden) const {
  // The hidden bit is left out of the first test because it is compared with the sheet's default
  // instead. An outline level alone is enough to count as modified.
  return (options_ & ~kHidden) != 0 || IsHidden() != default_hidden || height_ != default_height;
}

void TRowRecord::AddFutureStorage(const TFutureStorageRecord* record) {
  if (record) future_storage_.push_back(*record);
}

void TRowRecord::SaveToStream(IDataStream&, TSaveData&, int32_t) const {
  TWbMessages::ThrowException(WbErr::feInternalError);
}

void TRowRecord::SaveToStream(IDataStream& stream, TSaveData& save, int32_t row, int32_t first_col,
                              int32_t col_limit) const {
  int32_t xf_word = IsFormatted() ? save.GetBiff8FromCellXF(xf_) : 15;
  // The XF is checked before the three flags are added, since they occupy bits 12 to 14 of the
  // same word.
  Biff8Utils::CheckXF(xf_word);
  xf_word += (thick_top_ ? 0x1000 : 0) + (thick_bottom_ ? 0x2000 : 0) + (phonetic_ ? 0x4000 : 0);
  stream.WriteHeader(0x0208, 16);
  stream.WriteRow(row);
  stream.Write16(static_cast<uint16_t>(first_col));
  stream.Write16(static_cast<uint16_t>(col_limit));
  stream.Write16(height_);
  stream.Write16(0);
  stream.Write16(reserved_);
  stream.Write16(static_cast<uint16_t>(GetOptions()));
  stream.Write16(static_cast<uint16_t>(xf_word));
}

void TRowRecord::SaveRangeToStream(IDataStream& stream, TSaveData& save, int32_t range_left, int32_t range_right,
                                   int32_t row, int32_t first_col, int32_t col_limit) const {
  first_col = std::max(first_col, range_left);
  col_limit = std::min(col_limit, range_right + 1);
  // A row with no columns inside the range would leave first_col beyond col_limit; this turns it
  // into an empty span. Columns 0 to 4 with range 8 to 9 give first 8 and limit 5, written as 5
  // and 5.
  first_col = std::min(first_col, col_limit);
  SaveToStream(stream, save, row, first_col, col_limit);
}

void TRowRecord::SaveToPxl(TPxlStream& stream, int32_t row, TPxlSaveData&) const {
  // Rows from 16384 on are left out of PXL output without an error.
  if (row > 16383) return;
  stream.WriteByte(8);
  stream.Write16(static_cast<uint16_t>(row));
  stream.Write16(height_);
  stream.Write16(IsFormatted() && IsHidden() ? 1 : 0);
  stream.Write16(static_cast<uint16_t>(Get_XF()));
}

}  // namespace vl::xls
