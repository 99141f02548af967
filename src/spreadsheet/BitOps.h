#pragma once
// Little-endian fields of byte arrays, bounded counters inside records, byte comparisons and the
// reading of record data that continues over several records.
#include <cstdint>
#include <vector>

#include "KV_Strings.h"
#include "WbMessages.h"

namespace vl::xls {

class TxBaseRecord;

// The records that follow a record in its file, one at a time.
class IRecordSource {
 public:
  virtual ~IRecordSource() = default;
  // False when no record follows.
  virtual bool NextRecord(int32_t& id, TBytes& data) = 0;
};

namespace BitOps {

// A field must lie inside the array, else ERangeError.
// Sums and products that raise EIntOverflow instead of wrapping.
int64_t CheckedSum(int64_t a, int64_t b);
int64_t CheckedProduct(int64_t a, int64_t b);

uint16_t GetWord(const TBytes& data, size_t offset);
void SetWord(TBytes& data, size_t offset, int64_t value);
uint32_t GetCardinal(const TBytes& data, size_t offset);
int32_t GetInt32(const TBytes& data, size_t offset);
void SetCardinal(TBytes& data, size_t offset, int64_t value);
// Adds delta to the 32-bit value and stores the low 32 bits; EIntOverflow when the 64-bit sum overflows.
void IncCardinal(TBytes& data, size_t offset, int64_t delta);
// Stores value + delta when it lies in 0..maximum, else raises `error` with (result + 1, maximum + 1)
// and stores nothing.
void IncWord(TBytes& data, size_t offset, int64_t delta, int64_t maximum, XlsErr error);
void IncWord(int32_t& variable, int64_t delta, int64_t maximum, XlsErr error);
// value + delta limited to the maximum, then to the minimum.
int32_t GetIncMaxMin(int32_t value, int32_t delta, int32_t maximum, int32_t minimum);
uint32_t BoolToBit(bool flag, int32_t bit);
uint32_t GetBool(const std::vector<bool>& flags);

bool CompareMem(const TBytes& a, const TBytes& b);
// All bytes of a equal those of b from the offset on.
bool CompareMem(const TBytes& a, const TBytes& b, size_t offset);
bool CompareMem(const uint8_t* a, size_t length_a, const uint8_t* b, size_t length_b);
// The shorter run first, then byte by byte; an absent run orders as an empty one.
int32_t CompareMemOrdinal(const uint8_t* a, size_t length_a, const uint8_t* b, size_t length_b);

// Reads `count` bytes of a record's data into target + target_offset (skipped without a target),
// moving on through the record's continuation chain and then through the source, whose next record is
// taken when it has the record's id and appended to the chain (a 2150 record is read from offset 14).
// `record` and `position` follow the reading; xeReadRecord when the records end first.
void ReadMem(TxBaseRecord*& record, int32_t& position, uint8_t* target, size_t target_offset, size_t count,
             IRecordSource* source = nullptr);
// As many bytes as the target holds.
void ReadMem(TxBaseRecord*& record, int32_t& position, TBytes& target);

}  // namespace BitOps

// The same fields, read and written as values.
namespace BitConverter {

uint16_t ToUInt16(const TBytes& data, size_t offset);
uint16_t ToInt16(const TBytes& data, size_t offset);  // the stored 16 bits, unsigned
uint32_t ToUInt32(const TBytes& data, size_t offset);
int32_t ToInt32(const TBytes& data, size_t offset);
int64_t ToInt64(const TBytes& data, size_t offset);
float ToSingle(const TBytes& data, size_t offset);
double ToDouble(const TBytes& data, size_t offset);
TBytes GetBytes(double value);
TBytes GetBytes(int64_t value);
TBytes GetBytes(int16_t value);
TBytes GetBytes(uint16_t value);
TBytes GetBytes(int32_t value);
TBytes GetBytes(uint32_t value);

}  // namespace BitConverter

bool SameBytes(const TBytes& a, const TBytes& b);

// count bytes; the ranges must lie inside the arrays, else ERangeError.
void ValueArray_Copy(const TBytes& source, size_t source_offset, TBytes& target, size_t target_offset, size_t count);
// The whole source at the target offset.
void ValueArray_CopyAll(const TBytes& source, TBytes& target, size_t target_offset);
void ValueArray_Copy(const TBytes& source, TBytes& target, size_t count);
void ValueArray_Copy(int64_t value, TBytes& target, size_t target_offset);  // 8 bytes

}  // namespace vl::xls
