/*
 * Builds a tagged value through the Create overloads and hands its content back through getters
 * that first check the tag. The tag in type_ decides which of number_, bse_ and complex_ has
 * meaning; the others keep their defaults. A getter called for the wrong type raises an error
 * naming the actual type, then the requested one.
 */
#include "UEscherSubRecordValue.h"

#include "WbMessages.h"

namespace vl::xls {

UnicodeString TEscherSubRecordValueTypeRTTI(int32_t type) {
  switch (type) {
    case 0: return u"Empty";
    case 1: return u"Number";
    case 2: return u"BSE";
    case 3: return u"ComplexData";
    case 4: return u"EmptyBlip";
    default: return u"";
  }
}

// A plain int argument does not compile, being ambiguous with the uint32_t overload, so callers
// must pass an exact type.
TEscherSubRecordValue TEscherSubRecordValue::Create(bool empty_blip) {
  TEscherSubRecordValue value;
  value.type_ = empty_blip ? TEscherSubRecordValueType::EmptyBlip : TEscherSubRecordValueType::Empty;
  return value;
}

TEscherSubRecordValue TEscherSubRecordValue::Create(uint32_t number) {
  TEscherSubRecordValue value;
  value.type_ = TEscherSubRecordValueType::Number;
  value.number_ = number;
  return value;
}

TEscherSubRecordValue TEscherSubRecordValue::Create(TEscherBSERecord* bse) {
  TEscherSubRecordValue value;
  value.type_ = TEscherSubRecordValueType::BSE;
  value.bse_ = bse;
  return value;
}

// number_ doubles as the blip flag here, yet Get_AsNumber still refuses this value because the tag
// is ComplexData.
TEscherSubRecordValue TEscherSubRecordValue::Create(bool blip, TBytes bytes) {
  TEscherSubRecordValue value;
  value.type_ = TEscherSubRecordValueType::ComplexData;
  value.number_ = blip ? 1 : 0;
  value.complex_ = std::move(bytes);
  return value;
}

void TEscherSubRecordValue::Check(TEscherSubRecordValueType type) const {
  if (type_ == type) return;
  TWbMessages::ThrowException(WbErr::feIncompatibleTypes,
                              {TEscherSubRecordValueTypeRTTI(static_cast<int32_t>(type_)),
                               TEscherSubRecordValueTypeRTTI(static_cast<int32_t>(type))});
}

uint32_t TEscherSubRecordValue::Get_AsNumber() const {
  Check(TEscherSubRecordValueType::Number);
  return number_;
}

TEscherBSERecord* TEscherSubRecordValue::Get_AsBSE() const {
  Check(TEscherSubRecordValueType::BSE);
  return bse_;
}

// The reference points into this value, so it must not outlive it.
const TBytes& TEscherSubRecordValue::Get_AsComplexDataArray() const {
  Check(TEscherSubRecordValueType::ComplexData);
  return complex_;
}

bool TEscherSubRecordValue::Get_AsComplexDataSetBlip() const {
  Check(TEscherSubRecordValueType::ComplexData);
  return number_ != 0;
}

}  // namespace vl::xls
