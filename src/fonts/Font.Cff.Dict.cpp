/*
 * Converts CFF DICT data between bytes and a list of entries, each an operator with its operands
 * held as doubles. Reading collects operands until an operator byte closes the entry; writing puts
 * out the operands first and the operator behind them. Numbers without a fraction go out in the
 * shortest integer form, others as packed decimal nibbles. The size functions repeat the writer's
 * choices, so both sides must change together. TCffDelta turns absolute values into the
 * differences that an entry stores, and back.
 */
#include "Font.Cff.Dict.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Font.Cff.Index.h"
#include "KV_SysUtils.h"

namespace vl {

namespace {

constexpr uint8_t kDictEscape = 12;
constexpr uint8_t kDictRealPrefix = 30;

// Clamping after each digit keeps the next step within 64 bits however many digits follow:
// 2147483647 * 10 + 9 still fits and is clamped again.
int64_t CffSaturatedDecimalStep(int64_t value, int digit) {
  const int64_t next = value * 10 + digit;
  return next > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : next;
}

// Reads the nibbles behind the byte 30; stops behind the byte holding the end nibble or at the end.
double ReadDictReal(TStream& stream) {
  // The phase decides which part a digit extends; the nibbles A, B and C switch it. The bytes E3
  // A7 5F give a minus, integer 3 and fraction 75 with two digits, so -(3 + 75 / 100) = -3.75.
  enum class Phase { Integer, Fraction, Exponent } phase = Phase::Integer;
  int64_t integer_part = 0, exponent = 0;
  double fraction = 0;
  int fraction_digits = 0;
  bool minus = false, negative_exponent = false;
  const auto take = [&](int nibble) {
    if (nibble <= 9) {
      if (phase == Phase::Integer)
        integer_part = CffSaturatedDecimalStep(integer_part, nibble);
      else if (phase == Phase::Fraction) {
        fraction = fraction * 10 + nibble;
        ++fraction_digits;
      } else
        exponent = CffSaturatedDecimalStep(exponent, nibble);
    } else if (nibble == 0xA)
      phase = Phase::Fraction;
    else if (nibble == 0xB)
      phase = Phase::Exponent;
    else if (nibble == 0xC) {
      phase = Phase::Exponent;
      negative_exponent = true;
    } else if (nibble == 0xE)
      minus = true;
  };
  uint8_t b = 0;
  while (stream.Read(&b, 1) == 1) {
    take(b >> 4);
    take(b & 0xF);
    if ((b >> 4) == 0xF || (b & 0xF) == 0xF) break;
  }
  double value = static_cast<double>(integer_part) + fraction / std::pow(10.0, fraction_digits);
  // Zero is not scaled: with a huge exponent the power is infinite, and 0 times infinity would be
  // NaN, which the next check would turn into the largest double.
  if (value != 0) value *= std::pow(10.0, static_cast<double>(negative_exponent ? -exponent : exponent));
  if (!std::isfinite(value)) value = std::numeric_limits<double>::max();
  return minus ? -value : value;
}

// One operand of the DICT byte b0, or false when b0 is no number.
bool ReadDictNumber(TStream& stream, uint8_t b0, double& value) {
  if (b0 >= 32 && b0 <= 246) {
    value = b0 - 139;
  } else if (b0 >= 247 && b0 <= 250) {
    // Two-byte form for 108 to 1131: the bytes 250, 124 give 3 * 256 + 124 + 108 = 1000. The
    // negative form below mirrors it, so 254, 124 give -1000.
    value = (b0 - 247) * 256 + CffReadCard8(stream) + 108;
  } else if (b0 >= 251 && b0 <= 254) {
    value = -(b0 - 251) * 256 - CffReadCard8(stream) - 108;
  } else if (b0 == 28) {
    // The cast to 16 bits restores the sign: F830 becomes -2000, not 63536.
    value = static_cast<int16_t>(CffReadCard16(stream));
  } else if (b0 == 29) {
    // Read in a statement of its own, since C++ does not fix which operand of | is evaluated first
    // and the high half comes first in the stream.
    const uint32_t high = CffReadCard16(stream);
    value = static_cast<int32_t>((high << 16) | CffReadCard16(stream));
  } else if (b0 == kDictRealPrefix) {
    value = ReadDictReal(stream);
  } else {
    return false;
  }
  return true;
}

bool CffHasFraction(double value) { return std::trunc(value) != value; }

void CffWriteOperand(TStream& stream, double value) {
  if (CffHasFraction(value)) {
    TIntArray bytes;
    TCffDictData::CalcBCDNumber(bytes, value);
    CffWriteCard8(stream, kDictRealPrefix);
    for (int32_t i = 0; i < bytes.GetCount(); ++i) CffWriteCard8(stream, static_cast<uint8_t>(bytes.GetItem(i)));
  } else {
    CffWriteDictInteger(stream, CffTruncToInt32(value));
  }
}

// Must take the same branch as CffWriteOperand; the 1 counts the prefix byte that precedes the
// nibbles.
int32_t CffOperandSize(double value) {
  if (CffHasFraction(value)) {
    TIntArray bytes;
    TCffDictData::CalcBCDNumber(bytes, value);
    return 1 + bytes.GetCount();
  }
  return CffDictIntegerSize(CffTruncToInt32(value));
}

}  // namespace

// NaN and values beyond the limits are handled before the cast, because converting them to an
// integer is undefined in C++.
int32_t CffTruncToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

void CffWriteDictInteger(TStream& stream, int32_t v) {
  if (v >= -107 && v <= 107) {
    CffWriteCard8(stream, static_cast<uint8_t>(v + 139));
  } else if (v >= 108 && v <= 1131) {
    CffWriteCard8(stream, static_cast<uint8_t>((v - 108) / 256 + 247));
    CffWriteCard8(stream, static_cast<uint8_t>((v - 108) % 256));
  } else if (v >= -1131 && v <= -108) {
    CffWriteCard8(stream, static_cast<uint8_t>((-v - 108) / 256 + 251));
    CffWriteCard8(stream, static_cast<uint8_t>((-v - 108) % 256));
  } else if (v >= -32768 && v <= 32767) {
    CffWriteCard8(stream, 28);
    CffWriteCard16(stream, static_cast<uint16_t>(v));
  } else {
    // Unsigned, so that the upper half of a negative number is taken from its two's complement
    // bits.
    const auto u = static_cast<uint32_t>(v);
    CffWriteCard8(stream, 29);
    CffWriteCard16(stream, static_cast<uint16_t>(u >> 16));
    CffWriteCard16(stream, static_cast<uint16_t>(u));
  }
}

// The limits must stay those of CffWriteDictInteger: 107 takes one byte, 1131 two, 1132 three and
// 32768 five.
int32_t CffDictIntegerSize(int32_t v) {
  if (v >= -107 && v <= 107) return 1;
  if (v >= -1131 && v <= 1131) return 2;
  if (v >= -32768 && v <= 32767) return 3;
  return 5;
}

// --- TCffDictEntry ---

bool TCffDictEntry::PushOperand(double value) {
  if (FOperandCount >= CffMaxOperands) return false;
  FOperands[FOperandCount++] = value;
  return true;
}

void TCffDictEntry::SetInt1Entry(uint16_t op, int32_t value) { SetReal1Entry(op, value); }

// Replaces the operands by resetting the count; slots behind the first keep their old values but
// are no longer written.
void TCffDictEntry::SetReal1Entry(uint16_t op, double value) {
  FOperator = op;
  FOperands[0] = value;
  FOperandCount = 1;
}

void TCffDictEntry::SetBool1Entry(uint16_t op, bool value) { SetReal1Entry(op, value ? 1.0 : 0.0); }

void TCffDictEntry::SetString1Entry(uint16_t op, const UnicodeString& text) {
  FOperator = op;
  FOperandCount = 0;
  for (char16_t unit : text) PushOperand(unit);
}

// The inverse of LoadDeltaValuesFromArray: the values 10, 25, 40 are stored as 10, 15, 15.
void TCffDictEntry::SetDelta1Entry(uint16_t op, const TCffDelta& delta) {
  FOperator = op;
  FOperandCount = 0;
  double previous = 0;
  for (int32_t i = 0; i < delta.GetCount(); ++i) {
    PushOperand(delta.GetDeltaValue(i) - previous);
    previous = delta.GetDeltaValue(i);
  }
}

// The index is not compared with the operand count; it must lie within the fixed array.
int32_t TCffDictEntry::GetIntOperand(int32_t i) const { return CffTruncToInt32(FOperands[static_cast<size_t>(i)]); }

// --- TCffDelta ---

void TCffDelta::LoadFromArray(const TRealArray& values) {
  FDeltaValues.clear();
  for (int32_t i = 0; i < values.GetCount(); ++i) FDeltaValues.push_back(values.GetItem(i));
}

void TCffDelta::LoadDeltaValuesFromArray(const TRealArray& values) {
  FDeltaValues.clear();
  double sum = 0;
  for (int32_t i = 0; i < values.GetCount(); ++i) {
    sum += values.GetItem(i);
    FDeltaValues.push_back(sum);
  }
}

UnicodeString TCffDelta::AsString() const {
  UnicodeString text = u"[";
  for (double value : FDeltaValues) text += FloatToStr(value) + u" ";
  return text + u"]";
}

// --- TCffDictData ---

TCffDictEntry* TCffDictData::AddEntry(uint16_t op) {
  // Entries are allocated singly, so the returned pointer stays valid while the list grows, until
  // the entry is removed.
  FDictEntries.push_back(std::make_unique<TCffDictEntry>());
  FDictEntries.back()->SetOperator(op);
  return FDictEntries.back().get();
}

bool TCffDictData::LoadFromStream(TStream& stream, int64_t DataLength) {
  Clear();
  FDictDataSize = static_cast<uint32_t>(DataLength);
  TCffDictEntry operands;
  const int64_t end = stream.GetPosition() + DataLength;
  // Operands gather in one scratch entry until an operator arrives. Those with no operator behind
  // them by the end are dropped, and reserved bytes such as 22 to 27 are skipped without touching
  // the gathered operands.
  while (stream.GetPosition() < end) {
    const uint8_t b0 = CffReadCard8(stream);
    double value = 0;
    if (ReadDictNumber(stream, b0, value)) {
      operands.PushOperand(value);  // operands beyond the limit are dropped
    } else if (b0 <= 21) {
      // A two-byte operator keeps the escape in its high byte: 12, 7 becomes 12 * 256 + 7 = 3079.
      // SaveToStream recognizes it by that byte.
      const uint16_t op = b0 == kDictEscape ? static_cast<uint16_t>(kDictEscape * 256 + CffReadCard8(stream)) : b0;
      operands.SetOperator(op);
      FDictEntries.push_back(std::make_unique<TCffDictEntry>(operands));
      operands = TCffDictEntry();
    }
  }
  return true;
}

void TCffDictData::SaveToStream(TStream& stream) const {
  for (const auto& entry : FDictEntries) {
    for (int32_t i = 0; i < entry->GetOperandCount(); ++i) CffWriteOperand(stream, entry->GetRealOperand(i));
    if ((entry->GetOperator() >> 8) == kDictEscape) CffWriteCard8(stream, kDictEscape);
    CffWriteCard8(stream, static_cast<uint8_t>(entry->GetOperator()));
  }
}

// Gives the nibbles two to a byte, without the prefix 30: -3.75 becomes E, 3, A, 7, 5, F and thus
// E3 A7 5F.
void TCffDictData::CalcBCDNumber(TIntArray& bytes, double value) {
  std::vector<int32_t> nibbles;
  if (value < 0) {
    nibbles.push_back(0xE);
    value = -value;
  }
  const int32_t integer_part = CffTruncToInt32(value);
  // A zero before the point is left out: 0.5 becomes A, 5, F and, padded, A5 FF.
  if (integer_part > 0)
    for (char digit : std::to_string(integer_part)) nibbles.push_back(digit - '0');
  double f = value - integer_part;
  if (f > 0) {
    nibbles.push_back(0xA);
    // Stops after ten digits or once the rest is within 1e-10 of 0 or 1. The small addend lifts a
    // digit that binary rounding left just short, such as 6.9999999, to 7.
    for (int digits = 0; f > 1e-10 && 1 - f > 1e-10 && digits < 10; ++digits) {
      const int digit = std::min(9, static_cast<int>(f * 10 + 1e-6));  // 0.99999995 must not give a 10
      nibbles.push_back(digit);
      f = f * 10 - digit;
    }
  }
  nibbles.push_back(0xF);
  if (nibbles.size() % 2 != 0) nibbles.push_back(0xF);
  std::vector<int32_t> packed;
  for (size_t i = 0; i < nibbles.size(); i += 2) packed.push_back(nibbles[i] * 16 + nibbles[i + 1]);
  bytes.Assign(packed);
}

// Also stores the sum in FDictDataSize, replacing the length noted when loading; it has to count
// exactly what SaveToStream writes.
int32_t TCffDictData::ComputeDictDataByteSize() {
  int32_t size = 0;
  for (const auto& entry : FDictEntries) {
    size += (entry->GetOperator() >> 8) == kDictEscape ? 2 : 1;
    for (int32_t i = 0; i < entry->GetOperandCount(); ++i) size += CffOperandSize(entry->GetRealOperand(i));
  }
  FDictDataSize = static_cast<uint32_t>(size);
  return size;
}

}  // namespace vl
