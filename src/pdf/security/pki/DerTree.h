#pragma once
// A small DER tag tree: elements built and encoded, and DER bytes parsed back into elements. The
// parser takes definite lengths in their shortest form only, checks every length against the bytes
// that remain and stops at a nesting of 64.
#include <cstdint>
#include <ctime>
#include <string_view>
#include <vector>

#include "platform/KV_Strings.h"

namespace vl {

namespace der {
constexpr uint8_t kBoolean = 0x01, kInteger = 0x02, kBitString = 0x03, kOctetString = 0x04, kNull = 0x05,
                  kOid = 0x06, kUtf8String = 0x0C, kPrintableString = 0x13, kUtcTime = 0x17,
                  kGeneralizedTime = 0x18, kSequence = 0x30, kSet = 0x31;
// The identifier byte of a constructed context-specific element [n].
constexpr uint8_t Context(uint8_t n) { return static_cast<uint8_t>(0xA0 + n); }
}  // namespace der

class TDerTag {
 public:
  static TDerTag Primitive(uint8_t ATag, RawByteString AContent);
  static TDerTag Constructed(uint8_t ATag);
  // An element already encoded, written as it stands.
  static TDerTag Raw(RawByteString ADer);

  // Parses exactly one element filling all of the bytes; false for anything else.
  static bool Parse(std::string_view ADer, TDerTag& ATag);
  // Parses the elements that fill the bytes one after another.
  static bool ParseAll(std::string_view ADer, std::vector<TDerTag>& ATags);

  uint8_t GetTag() const { return FTag; }
  bool IsConstructed() const { return (FTag & 0x20) != 0; }
  const RawByteString& GetContent() const { return FContent; }
  size_t GetCount() const { return FChildren.size(); }
  const TDerTag& GetItem(size_t AIndex) const { return FChildren.at(AIndex); }
  const std::vector<TDerTag>& GetItems() const { return FChildren; }
  TDerTag& Add(TDerTag AChild);
  RawByteString Encode() const;

 private:
  uint8_t FTag = 0;
  RawByteString FContent;  // the primitive content, or the whole DER of a raw element
  bool FRaw = false;
  std::vector<TDerTag> FChildren;
};

// The element has an item at the index, and it carries the tag.
inline bool DerItemIs(const TDerTag& ATag, size_t AIndex, uint8_t AKind) {
  return AIndex < ATag.GetCount() && ATag.GetItem(AIndex).GetTag() == AKind;
}

// The header of an element of the given content length.
RawByteString DerHeader(uint8_t ATag, uint64_t ALength);

// Content octets of an INTEGER: shortest two's complement big-endian bytes of an unsigned value.
RawByteString DerIntegerContent(uint64_t AValue);
TDerTag DerInteger(uint64_t AValue);
// The value of INTEGER content octets taken as unsigned, from at most their last nine bytes.
uint64_t DerIntegerValue(std::string_view AContent);
// Content octets of a dotted object identifier; empty for text that is not one.
RawByteString DerOidContent(std::string_view ADotted);
// The dotted text of OID content octets; empty for malformed content.
RawByteString DerOidText(std::string_view AContent);
TDerTag DerOid(std::string_view ADotted);
// GeneralizedTime content YYYYMMDDHHMMSSZ of a UTC time.
TDerTag DerGeneralizedTime(time_t AUtc);
// The UTC time of UTCTime or GeneralizedTime content; false for another form.
bool DerTimeValue(const TDerTag& ATag, time_t& AUtc);
// A UTCTime for the years 1950 to 2049, a GeneralizedTime for all others.
RawByteString CreateSigningTimeAttributeDER(time_t AUtc);

}  // namespace vl
