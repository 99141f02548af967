/*
 * Stores shape options as raw numbers or byte arrays and converts them when they are read. A typed
 * getter looks the option up, checks its kind and falls back to the caller's default, so a missing
 * option and one of the wrong kind look the same to it; the value class itself throws when its
 * number or hyperlink getter meets the wrong kind. The numeric setters remove an option that
 * equals its default, so the map holds just what differs. Texts pass through one encode and decode
 * pair whose encoding depends on the option number.
 */
#include "UShapeOptions.h"

#include <cmath>

#include "WbMessages.h"

namespace vl::xls {

// Supplies the type names for the mismatch error; an unknown number gives an empty name and does
// not throw.
UnicodeString TShapeOptionValueTypeRTTI(int32_t value) {
  switch (value) {
    case 0: return u"Empty";
    case 1: return u"Number";
    case 2: return u"ByteArray";
    default: return {};
  }
}

TShapeOptionValue TShapeOptionValue::Create(int64_t number) {
  TShapeOptionValue value;
  value.kind_ = TShapeOptionValueType::Number;
  value.number_ = number;
  return value;
}

TShapeOptionValue TShapeOptionValue::Create(TSharedBytes bytes) {
  TShapeOptionValue value;
  value.kind_ = TShapeOptionValueType::ByteArray;
  // A null pointer becomes an empty array, so bytes_ is non-null whenever the kind is ByteArray;
  // the getters dereference it without a test.
  value.bytes_ = bytes ? std::move(bytes) : std::make_shared<const TBytes>();
  return value;
}

void TShapeOptionValue::CheckValueType(TShapeOptionValueType kind) const {
  if (kind_ == kind) return;
  // The message takes the actual type first and the requested type second.
  TWbMessages::ThrowException(WbErr::feIncompatibleTypes, {TShapeOptionValueTypeRTTI(static_cast<int32_t>(kind_)),
                                                           TShapeOptionValueTypeRTTI(static_cast<int32_t>(kind))});
}

int64_t TShapeOptionValue::Get_AsNumber() const {
  CheckValueType(TShapeOptionValueType::Number);
  return number_;
}

TBytes TShapeOptionValue::Get_AsByteArray() const { return Get_IsByteArray() ? *bytes_ : TBytes(); }

TDrawingHyperlink TShapeOptionValue::Get_AsHyperlink() const {
  CheckValueType(TShapeOptionValueType::ByteArray);
  // The option's bytes start after the 8-byte cell range that opens a BIFF8 HLINK record, so 8
  // zero bytes are put in front for the record reader: 40 stored bytes become a 48-byte record.
  TBytes record(8, 0);
  record.insert(record.end(), bytes_->begin(), bytes_->end());
  return TDrawingHyperlink::FromHyperLink(THLinkRecord::CreateFromBiff8(record).GetProperties());
}

bool TShapeOptionValue::Equals(const TShapeOptionValue& other) const {
  // Testing other alone is enough for two empty values, which therefore compare unequal.
  if (other.IsNull() || kind_ != other.kind_) return false;
  return kind_ == TShapeOptionValueType::Number ? number_ == other.number_ : bytes_ == other.bytes_;
}

IShapeOptionListPtr TShapeOptionList_Create() { return std::make_shared<TShapeOptionList>(); }
// An option named by neither this test nor the next is treated as UTF-16LE.
bool TShapeOptionList_IsASCII(TShapeOption option) { return option == kOptWordArtRtfText; }
bool TShapeOptionList_IsUTF8(TShapeOption option) { return option == kOptUtf8Text; }

TShapeOptionValue TShapeOptionList::Get_Item(TShapeOption option) const {
  // Uses find and not operator[], which would insert an empty value on a mere read.
  auto it = values_.find(option);
  return it == values_.end() ? TShapeOptionValue::Null() : it->second;
}

int64_t TShapeOptionList::AsLong(TShapeOption option, int64_t default_value) const {
  const TShapeOptionValue value = Get_Item(option);
  return value.Get_IsNumber() ? value.Get_AsNumber() : default_value;
}

void TShapeOptionList::SetLong(TShapeOption option, int64_t value, int64_t default_value) {
  // After the erase, a later read returns the default given to that read, so reader and writer
  // should agree on it.
  if (value == default_value)
    values_.erase(option);
  else
    values_[option] = TShapeOptionValue::Create(value);
}

int64_t TShapeOptionList::AsSignedLong(TShapeOption option, int64_t default_value) const {
  // Keeps the low 32 bits and reads them as signed, so a stored 4294967295 comes back as -1. The
  // default goes through the same cut.
  return static_cast<int32_t>(static_cast<uint32_t>(AsLong(option, default_value)));
}

int32_t TShapeOptionList::AsInt32(TShapeOption option, int32_t default_value) const {
  return static_cast<int32_t>(static_cast<uint32_t>(AsLong(option, default_value)));
}

uint32_t TShapeOptionList::AsUInt32(TShapeOption option, uint32_t default_value) const {
  // A stored -1 comes back as 4294967295; the default is widened without a sign and returns
  // unchanged.
  return static_cast<uint32_t>(AsLong(option, int64_t{default_value}));
}

double TShapeOptionList::Get1616(int64_t number) {
  const auto bits = static_cast<uint64_t>(number);
  // The upper half is signed and the fraction is always added: 0xFFFE8000 is -2 + 0.5 = -1.5. Bits
  // above the low 32 are ignored.
  return static_cast<int16_t>(static_cast<uint16_t>(bits >> 16)) + static_cast<double>(bits & 0xFFFF) / 65536;
}

double TShapeOptionList::As1616(TShapeOption option, double default_value) const {
  const TShapeOptionValue value = Get_Item(option);
  return value.Get_IsNumber() ? Get1616(value.Get_AsNumber()) : default_value;
}

void TShapeOptionList::Set1616(TShapeOption option, double value, double default_value) {
  if (value == default_value) {
    values_.erase(option);
    return;
  }
  values_[option] = TShapeOptionValue::Create(Signed1616(value));
}

int64_t Signed1616(double value) {
  // Rounding down keeps the fraction non-negative: -1.5 gives whole -2 and fraction 32768, so the
  // result is -131072 + 32768 = -98304.
  const double floor = std::floor(value);
  // Converting a double that int64_t cannot hold is undefined, so a whole part that is not finite
  // or reaches 9.0e15 in size becomes 0.
  const int64_t whole = std::isfinite(floor) && std::fabs(floor) < 9.0e15 ? static_cast<int64_t>(floor) : 0;
  const int64_t fraction = static_cast<int64_t>(std::trunc((value - floor) * 65536)) & 0xFFFF;
  // Multiplied as unsigned, because a large whole part times 65536 can exceed int64_t, and signed
  // overflow is undefined.
  return static_cast<int64_t>(static_cast<uint64_t>(whole) * 65536) + fraction;
}

// Values outside the 16.16 range are kept to what their low 32 bits can say.
uint32_t To1616(double value) { return static_cast<uint32_t>(static_cast<uint64_t>(Signed1616(value)) & 0xFFFFFFFFu); }

bool TShapeOptionList::AsBool(TShapeOption option, bool default_value, int32_t bit) const {
  const TShapeOptionValue value = Get_Item(option);
  // Past bit 15 the value bit would fall among the upper 16 bits, which say whether a flag is set
  // at all.
  if (!value.Get_IsNumber() || bit < 0 || bit > 15) return default_value;
  const auto bits = static_cast<uint64_t>(value.Get_AsNumber());
  // For bit 3 the marker is bit 19: 0x00080008 reads true, 0x00080000 reads false, and 0x00000008
  // gives the default.
  if (!((bits >> (bit + 16)) & 1)) return default_value;
  return (bits >> bit) & 1;
}

void TShapeOptionList::SetBool(TShapeOption option, bool value, int32_t bit) {
  if (bit < 0 || bit > 15) return;
  const TShapeOptionValue current = Get_Item(option);
  // Starts from the current number so that the other flags survive; a missing option or a byte
  // array starts from 0.
  uint64_t bits = current.Get_IsNumber() ? static_cast<uint64_t>(current.Get_AsNumber()) : 0;
  bits |= uint64_t{1} << (bit + 16);
  if (value)
    bits |= uint64_t{1} << bit;
  else
    bits = (bits & ~(uint64_t{1} << bit)) & 0xFFFFFFFFu;
  values_[option] = TShapeOptionValue::Create(static_cast<int64_t>(bits));
}

UnicodeString TShapeOptionList::AsUnicodeString(TShapeOption option, const UnicodeString& default_value) const {
  const TShapeOptionValue value = Get_Item(option);
  // An empty byte array is still a value and decodes to an empty text, not to the default.
  if (!value.Get_IsByteArray()) return default_value;
  return DecodeOptionText(option, *value.SharedBytes());
}

UnicodeString DecodeOptionText(TShapeOption option, const TBytes& bytes) {
  UnicodeString text;
  if (TShapeOptionList_IsASCII(option)) {
    for (uint8_t b : bytes) text.push_back(b < 0x80 ? char16_t(b) : u'?');
  } else if (TShapeOptionList_IsUTF8(option)) {
    text = UTF8ToString(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } else {
    // The low byte comes first, so 0x41 0x00 is 'A'; an odd last byte is dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  }
  while (!text.empty() && text.back() == u'\0') text.pop_back();
  return text;
}

TBytes EncodeOptionText(TShapeOption option, const UnicodeString& text) {
  // The terminator is added before encoding so that it gets the width of the encoding: "AB" takes
  // 3 bytes in ASCII or UTF-8 and 6 in UTF-16LE.
  const UnicodeString terminated = text + u'\0';
  TBytes bytes;
  if (TShapeOptionList_IsASCII(option)) {
    for (char16_t c : terminated) bytes.push_back(c < 0x80 ? static_cast<uint8_t>(c) : uint8_t{'?'});
  } else if (TShapeOptionList_IsUTF8(option)) {
    const std::string utf8 = StringToUTF8(terminated);
    bytes.assign(utf8.begin(), utf8.end());
  } else {
    for (char16_t c : terminated) bytes.push_back(static_cast<uint8_t>(c)), bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  return bytes;
}

TBytes TShapeOptionList::AsByteArray(TShapeOption option) const { return Get_Item(option).Get_AsByteArray(); }

TDrawingHyperlink TShapeOptionList::AsHyperLink(TShapeOption option, const TDrawingHyperlink& default_value) const {
  // A link set through SetDrawingHyperLink takes precedence over bytes stored under the same
  // option.
  if (option == kOptShapeHyperlink && hyperlink_.HasValue()) return hyperlink_.Clone();
  const TShapeOptionValue value = Get_Item(option);
  return value.Get_IsByteArray() ? value.Get_AsHyperlink() : default_value;
}

IShapeOptionListPtr TShapeOptionList::Clone() const {
  auto copy = std::make_shared<TShapeOptionList>();
  // Byte arrays are shared with the copy, not duplicated; as they compare by instance, they still
  // count as equal to the source's.
  for (const auto& [option, value] : values_) copy->Add(option, value.Clone());
  return copy;
}

std::vector<TShapeOption> TShapeOptionList::Get_Keys() const {
  std::vector<TShapeOption> keys;
  keys.reserve(values_.size());
  for (const auto& entry : values_) keys.push_back(entry.first);
  return keys;
}

bool TShapeOptionList::Equals(const IShapeOptionList& other) const {
  const auto* list = dynamic_cast<const TShapeOptionList*>(&other);
  if (!list || list->values_.size() != values_.size()) return false;
  // An option missing from the other list comes back as Null, which equals nothing; together with
  // the equal sizes this proves that both hold the same options.
  for (const auto& [option, value] : values_)
    if (!value.Equals(list->Get_Item(option))) return false;
  return true;
}

}  // namespace vl::xls
