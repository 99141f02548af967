/*
 * Moves values between an atom's raw body and the members bound to it. Loading decodes only when
 * the body the base class has read is long enough; saving pads the body, writes the members over
 * it and hands it back to the base class. Both directions walk the same list of offsets and member
 * pointers, so one Field call in a derived constructor serves reading and writing. The free
 * functions do the byte access underneath and convert text and colours.
 */
#include "PPT.Records.FieldAtom.h"

#include <algorithm>
#include <type_traits>

#include "KV_SysUtils.h"

namespace vl::ppt {

TFieldAtom::TFieldAtom(uint16_t ARecordType, uint32_t AMinSize, TAtomSizeKind ASizeKind, uint32_t ADecodeLength)
    : FMinSize(AMinSize), FSizeKind(ASizeKind), FDecodeLength(ADecodeLength ? ADecodeLength : AMinSize) {
  RecordType = ARecordType;
}

void TFieldAtom::LoadFromStream(TStream& Stream, const TRecordHeader& Header) {
  TUnknownAtom::LoadFromStream(Stream, Header);
  // A shorter body leaves the members at their current values, and the next save writes those
  // values over the padded body.
  if (Data.size() >= FDecodeLength) DecodeFields();
}

void TFieldAtom::EnsureMinSize() {
  if (Data.size() < FMinSize) Data.resize(FMinSize, 0);
}

void TFieldAtom::SaveToStream(TStream& Stream) {
  // Padding comes before encoding, and encoding before the base class writes Data out; in another
  // order the stream would miss the members' current values.
  EnsureMinSize();
  EncodeFields();
  TUnknownAtom::SaveToStream(Stream);
}

void TFieldAtom::DecodeFields() {
  for (const auto& [offset, field] : FFields) {
    std::visit(
        [&, at = offset](auto* value) {
          using T = std::remove_pointer_t<decltype(value)>;
          // A bool also has size 1, so it is tested before the general one-byte case. A stored 2
          // loads as true and is saved back as 1.
          if constexpr (std::is_same_v<T, bool>)
            *value = GetU8(Data, at) != 0;
          else if constexpr (sizeof(T) == 1)
            *value = GetU8(Data, at);
          else if constexpr (sizeof(T) == 2)
            *value = static_cast<T>(GetU16(Data, at));
          else
            *value = static_cast<T>(GetU32(Data, at));
        },
        field);
  }
}

void TFieldAtom::EncodeFields() {
  for (const auto& [offset, field] : FFields) {
    std::visit(
        [&, at = offset](auto* value) {
          using T = std::remove_pointer_t<decltype(value)>;
          if constexpr (sizeof(T) == 1)
            PutU8(Data, at, static_cast<uint8_t>(*value));
          else if constexpr (sizeof(T) == 2)
            PutU16(Data, at, static_cast<uint16_t>(*value));
          else
            PutU32(Data, at, static_cast<uint32_t>(*value));
        },
        field);
  }
}

// Saving extends the body to the minimum size, so every kind counts at least that; a growing atom also
// keeps the zero bytes.
uint32_t TFieldAtom::DoGetRecordSize() {
  if (FSizeKind == TAtomSizeKind::askGrowing && Data.empty()) Data.assign(FMinSize, 0);
  // With a minimum of 24, a 22-byte body reports 24 and a 30-byte body 30. Fields must end within
  // the minimum size, or encoding could grow the body past the size reported here.
  return std::max(static_cast<uint32_t>(Data.size()), FMinSize);
}

uint8_t GetU8(const TBytes& Data, size_t Offset) { return Offset < Data.size() ? Data[Offset] : 0; }

uint16_t GetU16(const TBytes& Data, size_t Offset) {
  return static_cast<uint16_t>(GetU8(Data, Offset) | GetU8(Data, Offset + 1) << 8);
}

uint32_t GetU32(const TBytes& Data, size_t Offset) {
  // The cast precedes the shift because a 16-bit value is otherwise promoted to signed int, which
  // cannot hold a set top bit after the shift.
  return GetU16(Data, Offset) | static_cast<uint32_t>(GetU16(Data, Offset + 2)) << 16;
}

void PutU8(TBytes& Data, size_t Offset, uint8_t Value) {
  if (Data.size() <= Offset) Data.resize(Offset + 1, 0);
  Data[Offset] = Value;
}

void PutU16(TBytes& Data, size_t Offset, uint16_t Value) {
  PutU8(Data, Offset, static_cast<uint8_t>(Value));
  PutU8(Data, Offset + 1, static_cast<uint8_t>(Value >> 8));
}

void PutU32(TBytes& Data, size_t Offset, uint32_t Value) {
  PutU16(Data, Offset, static_cast<uint16_t>(Value));
  PutU16(Data, Offset + 2, static_cast<uint16_t>(Value >> 16));
}

UnicodeString GetFixedText(const TBytes& Data, size_t Offset, size_t MaxUnits) {
  UnicodeString text;
  // Both bytes of a unit must lie inside the body, so half a unit at the end is ignored.
  for (size_t i = 0; i < MaxUnits && Offset + 2 * i + 1 < Data.size(); ++i) {
    const char16_t unit = static_cast<char16_t>(GetU16(Data, Offset + 2 * i));
    if (unit == 0) break;
    text += unit;
  }
  return text;
}

void PutFixedText(TBytes& Data, size_t Offset, size_t MaxUnits, const UnicodeString& Text) {
  // Text that fills all the units is stored without a closing zero; GetFixedText then stops at
  // MaxUnits.
  for (size_t i = 0; i < MaxUnits; ++i) PutU16(Data, Offset + 2 * i, i < Text.size() ? Text[i] : 0);
}

UnicodeString BytesToUnicode(const TBytes& Data) {
  UnicodeString text(Data.size() / 2, u'\0');
  // Zero units are kept here, unlike in GetFixedText.
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(GetU16(Data, 2 * i));
  return text;
}

TBytes UnicodeToBytes(const UnicodeString& Text) {
  TBytes data(Text.size() * 2);
  for (size_t i = 0; i < Text.size(); ++i) {
    data[2 * i] = static_cast<uint8_t>(Text[i]);
    data[2 * i + 1] = static_cast<uint8_t>(Text[i] >> 8);
  }
  return data;
}

UnicodeString ColorToString(TColor AColor) {
  static const struct {
    TColor Color;
    const char16_t* Name;
  } kNames[] = {{0x000000, u"clBlack"}, {0x000080, u"clMaroon"}, {0x008000, u"clGreen"}, {0x008080, u"clOlive"},
                {0x800000, u"clNavy"},  {0x800080, u"clPurple"}, {0x808000, u"clTeal"},  {0x808080, u"clGray"},
                {0xC0C0C0, u"clSilver"}, {0x0000FF, u"clRed"},   {0x00FF00, u"clLime"},  {0x00FFFF, u"clYellow"},
                {0xFF0000, u"clBlue"},  {0xFF00FF, u"clFuchsia"}, {0xFFFF00, u"clAqua"}, {0xFFFFFF, u"clWhite"},
                {clNone, u"clNone"}};
  // The whole value is compared, low byte red: 0x0000FF gives "clRed", while 0x123456 has no entry
  // and gives "$00123456".
  for (const auto& entry : kNames)
    if (entry.Color == AColor) return entry.Name;
  return u"$" + IntToHex(AColor, 8);
}

}  // namespace vl::ppt
