#pragma once
// The value of one option of a shape options record: a number, a picture of the blip store, complex
// bytes with their blip flag, or a picture option that refers to no picture.
#include <cstdint>

#include "KV_Strings.h"

namespace vl::xls {

class TEscherBSERecord;

enum class TEscherSubRecordValueType : int32_t { Empty = 0, Number = 1, BSE = 2, ComplexData = 3, EmptyBlip = 4 };
// The printed name; empty for a value outside the type.
UnicodeString TEscherSubRecordValueTypeRTTI(int32_t type);

class TEscherSubRecordValue {
 public:
  TEscherSubRecordValue() = default;
  static TEscherSubRecordValue Create(bool empty_blip);
  static TEscherSubRecordValue Create(uint32_t number);
  // Not owned.
  static TEscherSubRecordValue Create(TEscherBSERecord* bse);
  static TEscherSubRecordValue Create(bool blip, TBytes bytes);
  TEscherSubRecordValue Clone() const { return *this; }
  static TEscherSubRecordValue Get_EmptyBlip() { return Create(true); }

  TEscherSubRecordValueType Get_Type() const { return type_; }
  bool IsNull() const { return type_ == TEscherSubRecordValueType::Empty; }
  bool Get_IsNumber() const { return type_ == TEscherSubRecordValueType::Number; }
  bool Get_IsBSE() const { return type_ == TEscherSubRecordValueType::BSE; }
  bool Get_IsComplexData() const { return type_ == TEscherSubRecordValueType::ComplexData; }
  bool Get_IsEmptyBlip() const { return type_ == TEscherSubRecordValueType::EmptyBlip; }
  // Error 185 for a value of another type.
  uint32_t Get_AsNumber() const;
  TEscherBSERecord* Get_AsBSE() const;
  const TBytes& Get_AsComplexDataArray() const;
  bool Get_AsComplexDataSetBlip() const;

 private:
  void Check(TEscherSubRecordValueType type) const;

  TEscherSubRecordValueType type_ = TEscherSubRecordValueType::Empty;
  uint32_t number_ = 0;  // for complex data, the blip flag
  TBytes complex_;
  TEscherBSERecord* bse_ = nullptr;
};

}  // namespace vl::xls
