#pragma once
// CFF DICT data: entries of an operator with its operands, read from and written to bytes, and
// delta-encoded number arrays.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "ArrayTypes.h"
#include "KV_Classes.h"
#include "KV_Strings.h"

namespace vl {

inline constexpr int32_t CffMaxOperands = 48;

class TCffDelta;

class TCffDictEntry {
 public:
  void SetInt1Entry(uint16_t op, int32_t value);
  void SetReal1Entry(uint16_t op, double value);
  void SetBool1Entry(uint16_t op, bool value);
  // One operand per UTF-16 code unit; units beyond the operand limit are dropped.
  void SetString1Entry(uint16_t op, const UnicodeString& text);
  // The differences of the delta's values, the first against 0.
  void SetDelta1Entry(uint16_t op, const TCffDelta& delta);
  // Operand i truncated toward zero, saturated to 32 bits.
  int32_t GetIntOperand(int32_t i) const;
  double GetRealOperand(int32_t i) const { return FOperands[static_cast<size_t>(i)]; }
  bool GetBoolOperand(int32_t i) const { return FOperands[static_cast<size_t>(i)] == 1.0; }
  void SetOperand(int32_t i, double value) { FOperands[static_cast<size_t>(i)] = value; }
  void SetIntOperand(int32_t i, int32_t value) { FOperands[static_cast<size_t>(i)] = value; }
  // Appends an operand; false when all slots are taken.
  bool PushOperand(double value);

  uint16_t GetOperator() const { return FOperator; }
  void SetOperator(uint16_t op) { FOperator = op; }
  uint16_t GetOperandCount() const { return FOperandCount; }

 private:
  uint16_t FOperator = 0;
  std::array<double, CffMaxOperands> FOperands{};
  uint16_t FOperandCount = 0;
};

class TCffDelta {
 public:
  void Clear() { FDeltaValues.clear(); }
  void Assign(const TCffDelta& other) { FDeltaValues = other.FDeltaValues; }
  // Absolute values.
  void LoadFromArray(const TRealArray& values);
  // Differences; the running sums are stored.
  void LoadDeltaValuesFromArray(const TRealArray& values);
  double GetDeltaValue(int32_t i) const { return FDeltaValues[static_cast<size_t>(i)]; }
  int32_t GetCount() const { return static_cast<int32_t>(FDeltaValues.size()); }
  void SetCount(int32_t n) { FDeltaValues.resize(static_cast<size_t>(n)); }
  UnicodeString AsString() const;

 private:
  std::vector<double> FDeltaValues;
};

class TCffDictData {
 public:
  TCffDictData() = default;
  virtual ~TCffDictData() = default;
  TCffDictData(const TCffDictData&) = delete;
  TCffDictData& operator=(const TCffDictData&) = delete;

  void Clear() { FDictEntries.clear(); }
  bool LoadFromStream(TStream& stream, int64_t DataLength);
  void SaveToStream(TStream& stream) const;
  static void CalcBCDNumber(TIntArray& bytes, double value);
  int32_t ComputeDictDataByteSize();

  int32_t GetEntryCount() const { return static_cast<int32_t>(FDictEntries.size()); }
  const TCffDictEntry& GetEntry(int32_t i) const { return *FDictEntries[static_cast<size_t>(i)]; }
  TCffDictEntry* AddEntry(uint16_t op);
  uint32_t GetDictDataSize() const { return FDictDataSize; }

 protected:
  uint32_t FDictDataSize = 0;
  std::vector<std::unique_ptr<TCffDictEntry>> FDictEntries;
};

// Operand encodings shared by DICTs and Type 2 charstrings.
// Integers of 32 to 254 and 28 (16-bit) or, for DICTs, 29 (32-bit); value range checked by callers.
void CffWriteDictInteger(TStream& stream, int32_t value);
int32_t CffDictIntegerSize(int32_t value);
// Truncates toward zero, saturating at the 32-bit limits.
int32_t CffTruncToInt32(double value);

}  // namespace vl
