#include "BitOps.h"

#include <cstring>

#include "KV_SysExceptions.h"
#include "XlsBaseRecord.h"

namespace vl::xls {

namespace {

void CheckField(size_t size, size_t offset, size_t width) {
  if (offset > size || width > size - offset) throw ERangeError(u"Range check error");
}

uint64_t ReadLittleEndian(const TBytes& data, size_t offset, size_t width) {
  CheckField(data.size(), offset, width);
  uint64_t value = 0;
  for (size_t i = width; i-- > 0;) value = (value << 8) | data[offset + i];
  return value;
}

void WriteLittleEndian(TBytes& data, size_t offset, size_t width, uint64_t value) {
  CheckField(data.size(), offset, width);
  for (size_t i = 0; i < width; ++i, value >>= 8) data[offset + i] = static_cast<uint8_t>(value);
}

TBytes LittleEndianBytes(uint64_t value, size_t width) {
  TBytes bytes(width);
  WriteLittleEndian(bytes, 0, width, value);
  return bytes;
}

// The counter's new value, or the error with (result + 1, maximum + 1).
int64_t BoundedSum(int64_t value, int64_t delta, int64_t maximum, XlsErr error) {
  const int64_t result = BitOps::CheckedSum(value, delta);
  if (result < 0 || result > maximum)
    XlsMessages::ThrowException(error, {BitOps::CheckedSum(result, 1), BitOps::CheckedSum(maximum, 1)});
  return result;
}

}  // namespace

namespace BitOps {

int64_t CheckedSum(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) throw EIntOverflow(u"Integer overflow");
  return sum;
}

int64_t CheckedProduct(int64_t a, int64_t b) {
  int64_t product = 0;
  if (__builtin_mul_overflow(a, b, &product)) throw EIntOverflow(u"Integer overflow");
  return product;
}

uint16_t GetWord(const TBytes& data, size_t offset) { return static_cast<uint16_t>(ReadLittleEndian(data, offset, 2)); }
void SetWord(TBytes& data, size_t offset, int64_t value) { WriteLittleEndian(data, offset, 2, static_cast<uint64_t>(value)); }
uint32_t GetCardinal(const TBytes& data, size_t offset) { return static_cast<uint32_t>(ReadLittleEndian(data, offset, 4)); }
int32_t GetInt32(const TBytes& data, size_t offset) { return static_cast<int32_t>(GetCardinal(data, offset)); }
void SetCardinal(TBytes& data, size_t offset, int64_t value) {
  WriteLittleEndian(data, offset, 4, static_cast<uint64_t>(value));
}

void IncCardinal(TBytes& data, size_t offset, int64_t delta) {
  SetCardinal(data, offset, CheckedSum(GetCardinal(data, offset), delta));
}

void IncWord(TBytes& data, size_t offset, int64_t delta, int64_t maximum, XlsErr error) {
  SetWord(data, offset, BoundedSum(GetWord(data, offset), delta, maximum, error));
}

void IncWord(int32_t& variable, int64_t delta, int64_t maximum, XlsErr error) {
  variable = static_cast<int32_t>(BoundedSum(variable, delta, maximum, error));
}

int32_t GetIncMaxMin(int32_t value, int32_t delta, int32_t maximum, int32_t minimum) {
  int64_t result = int64_t{value} + delta;
  if (result > maximum) result = maximum;
  if (result < minimum) result = minimum;
  return static_cast<int32_t>(result);
}

uint32_t BoolToBit(bool flag, int32_t bit) { return flag ? 1u << (static_cast<uint32_t>(bit) % 32) : 0; }

uint32_t GetBool(const std::vector<bool>& flags) {
  uint32_t bits = 0;
  for (size_t i = 0; i < flags.size(); ++i) bits |= BoolToBit(flags[i], static_cast<int32_t>(i % 32));
  return bits;
}

bool CompareMem(const TBytes& a, const TBytes& b) { return a == b; }

bool CompareMem(const TBytes& a, const TBytes& b, size_t offset) {
  if (offset > b.size() || b.size() - offset < a.size()) return false;
  return std::equal(a.begin(), a.end(), b.begin() + static_cast<std::ptrdiff_t>(offset));
}

bool CompareMem(const uint8_t* a, size_t length_a, const uint8_t* b, size_t length_b) {
  if (length_a != length_b) return false;
  return length_a == 0 || std::memcmp(a, b, length_a) == 0;
}

int32_t CompareMemOrdinal(const uint8_t* a, size_t length_a, const uint8_t* b, size_t length_b) {
  if (!a) return !b || length_b == 0 ? 0 : -1;
  if (!b) return length_a != 0 ? 1 : 0;
  if (length_a != length_b) return length_a < length_b ? -1 : 1;
  const int order = length_a == 0 ? 0 : std::memcmp(a, b, length_a);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

void ReadMem(TxBaseRecord*& record, int32_t& position, uint8_t* target, size_t target_offset, size_t count,
             IRecordSource* source) {
  while (count > 0) {
    const size_t size = record->Data().size();
    if (position < 0 || static_cast<size_t>(position) > size) XlsMessages::ThrowException(XlsErr::xeReadRecord);
    if (static_cast<size_t>(position) == size) {
      if (TxBaseRecord* next = record->Continue()) {
        record = next;
        position = 0;
        continue;
      }
      int32_t id = 0;
      TBytes data;
      if (!source || !source->NextRecord(id, data) || id != record->Id) XlsMessages::ThrowException(XlsErr::xeReadRecord);
      record = TxBaseRecord::AppendContinuation(*record, id, std::move(data));
      position = id == 2150 ? 14 : 0;
      continue;
    }
    const size_t n = std::min(count, size - static_cast<size_t>(position));
    if (target) std::memcpy(target + target_offset, record->Data().data() + position, n);
    position += static_cast<int32_t>(n);
    target_offset += n;
    count -= n;
  }
}

void ReadMem(TxBaseRecord*& record, int32_t& position, TBytes& target) {
  ReadMem(record, position, target.data(), 0, target.size());
}

}  // namespace BitOps

namespace BitConverter {

uint16_t ToUInt16(const TBytes& data, size_t offset) { return static_cast<uint16_t>(ReadLittleEndian(data, offset, 2)); }
uint16_t ToInt16(const TBytes& data, size_t offset) { return ToUInt16(data, offset); }
uint32_t ToUInt32(const TBytes& data, size_t offset) { return static_cast<uint32_t>(ReadLittleEndian(data, offset, 4)); }
int32_t ToInt32(const TBytes& data, size_t offset) { return static_cast<int32_t>(ToUInt32(data, offset)); }
int64_t ToInt64(const TBytes& data, size_t offset) { return static_cast<int64_t>(ReadLittleEndian(data, offset, 8)); }

float ToSingle(const TBytes& data, size_t offset) {
  const uint32_t bits = ToUInt32(data, offset);
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

double ToDouble(const TBytes& data, size_t offset) {
  const uint64_t bits = ReadLittleEndian(data, offset, 8);
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

TBytes GetBytes(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return LittleEndianBytes(bits, 8);
}
TBytes GetBytes(int64_t value) { return LittleEndianBytes(static_cast<uint64_t>(value), 8); }
TBytes GetBytes(int16_t value) { return LittleEndianBytes(static_cast<uint16_t>(value), 2); }
TBytes GetBytes(uint16_t value) { return LittleEndianBytes(value, 2); }
TBytes GetBytes(int32_t value) { return LittleEndianBytes(static_cast<uint32_t>(value), 4); }
TBytes GetBytes(uint32_t value) { return LittleEndianBytes(value, 4); }

}  // namespace BitConverter

bool SameBytes(const TBytes& a, const TBytes& b) { return a == b; }

void ValueArray_Copy(const TBytes& source, size_t source_offset, TBytes& target, size_t target_offset, size_t count) {
  if (count == 0) return;
  CheckField(source.size(), source_offset, count);
  CheckField(target.size(), target_offset, count);
  std::memmove(target.data() + target_offset, source.data() + source_offset, count);
}

void ValueArray_CopyAll(const TBytes& source, TBytes& target, size_t target_offset) {
  ValueArray_Copy(source, 0, target, target_offset, source.size());
}

void ValueArray_Copy(const TBytes& source, TBytes& target, size_t count) { ValueArray_Copy(source, 0, target, 0, count); }

void ValueArray_Copy(int64_t value, TBytes& target, size_t target_offset) {
  WriteLittleEndian(target, target_offset, 8, static_cast<uint64_t>(value));
}

}  // namespace vl::xls
