/*
 * Converts between DER bytes and trees of TDerTag elements, and between content octets and
 * integers, object identifiers and times. Parsing is a mutual recursion: ParseElement reads one
 * header and hands the content of a constructed element to ParseElements, which calls ParseElement
 * for one sibling after another. Encoding goes children first, because a header can be written
 * only once the length of its body is known. A failed parse returns false and may leave partial
 * results in its output arguments.
 */
#include "pdf/security/pki/DerTree.h"

#include <cstdio>
#include <string>

namespace vl {

namespace {

// Bounds the recursion, and with it the stack, on nested input. The outermost elements have depth
// 0; depth 64 is still accepted and depth 65 fails.
constexpr int kMaxNesting = 64;

bool ParseElements(std::string_view AData, int ADepth, std::vector<TDerTag>& ATags);

// One element at the start of AData: its identifier, header size and content length.
bool ReadHeader(std::string_view AData, uint8_t& ATag, size_t& AHeader, size_t& ALength) {
  if (AData.size() < 2) return false;
  ATag = static_cast<uint8_t>(AData[0]);
  if ((ATag & 0x1F) == 0x1F) return false;  // no tag numbers above 30 occur here
  const auto first = static_cast<uint8_t>(AData[1]);
  if (first < 0x80) {
    AHeader = 2;
    ALength = first;
  } else {
    const size_t octets = first & 0x7F;
    // The size test comes before any length octet is read, and it keeps the subtraction in the
    // return statement from wrapping below zero.
    if (octets == 0 || octets > 4 || AData.size() < 2 + octets) return false;  // no indefinite lengths
    if (AData[2] == 0) return false;
    ALength = 0;
    for (size_t i = 0; i < octets; ++i) ALength = (ALength << 8) | static_cast<uint8_t>(AData[2 + i]);
    // DER allows one spelling per length: 81 7F is refused because 127 fits the short form, while
    // 81 80 passes as 128.
    if (ALength < 0x80) return false;
    AHeader = 2 + octets;
  }
  return ALength <= AData.size() - AHeader;
}

bool ParseElement(std::string_view AData, int ADepth, TDerTag& ATag, size_t& AUsed) {
  uint8_t tag = 0;
  size_t header = 0, length = 0;
  if (ADepth > kMaxNesting || !ReadHeader(AData, tag, header, length)) return false;
  const std::string_view content = AData.substr(header, length);
  AUsed = header + length;
  if ((tag & 0x20) == 0) {
    ATag = TDerTag::Primitive(tag, RawByteString(content));
    return true;
  }
  ATag = TDerTag::Constructed(tag);
  std::vector<TDerTag> children;
  // Children are measured against the content alone, so a child cannot reach past the end of its
  // parent.
  if (!ParseElements(content, ADepth + 1, children)) return false;
  for (TDerTag& child : children) ATag.Add(std::move(child));
  return true;
}

bool ParseElements(std::string_view AData, int ADepth, std::vector<TDerTag>& ATags) {
  while (!AData.empty()) {
    TDerTag tag = TDerTag::Constructed(0);
    size_t used = 0;
    if (!ParseElement(AData, ADepth, tag, used)) return false;
    ATags.push_back(std::move(tag));
    AData.remove_prefix(used);
  }
  return true;
}

bool Digits(std::string_view AText, size_t AFrom, size_t ACount, int& AValue) {
  AValue = 0;
  for (size_t i = AFrom; i < AFrom + ACount; ++i) {
    if (i >= AText.size() || AText[i] < '0' || AText[i] > '9') return false;
    AValue = AValue * 10 + (AText[i] - '0');
  }
  return true;
}

RawByteString TimeText(time_t AUtc, const char* AFormat) {
  tm parts{};
  gmtime_r(&AUtc, &parts);
  char text[32];
  const size_t length = strftime(text, sizeof text, AFormat, &parts);
  return RawByteString(text, length);
}

int YearOf(time_t AUtc) {
  tm parts{};
  gmtime_r(&AUtc, &parts);
  return parts.tm_year + 1900;
}

}  // namespace

TDerTag TDerTag::Primitive(uint8_t ATag, RawByteString AContent) {
  TDerTag tag;
  tag.FTag = ATag;
  tag.FContent = std::move(AContent);
  return tag;
}

TDerTag TDerTag::Constructed(uint8_t ATag) {
  TDerTag tag;
  tag.FTag = ATag;
  return tag;
}

// The tag comes from the first byte so that GetTag and DerItemIs work, but nothing is parsed:
// GetCount stays 0 and GetContent returns header and content together.
TDerTag TDerTag::Raw(RawByteString ADer) {
  TDerTag tag;
  tag.FTag = ADer.empty() ? 0 : static_cast<uint8_t>(ADer[0]);
  tag.FContent = std::move(ADer);
  tag.FRaw = true;
  return tag;
}

bool TDerTag::Parse(std::string_view ADer, TDerTag& ATag) {
  size_t used = 0;
  return ParseElement(ADer, 0, ATag, used) && used == ADer.size();
}

bool TDerTag::ParseAll(std::string_view ADer, std::vector<TDerTag>& ATags) { return ParseElements(ADer, 0, ATags); }

// The returned reference lets a caller fill the child in place; the next Add on the same parent
// can move the storage and invalidate it.
TDerTag& TDerTag::Add(TDerTag AChild) {
  FChildren.push_back(std::move(AChild));
  return FChildren.back();
}

RawByteString TDerTag::Encode() const {
  // A raw element may carry a constructed tag yet has no children, so it must be answered before
  // the tag is looked at.
  if (FRaw) return FContent;
  if (!IsConstructed()) return DerHeader(FTag, FContent.size()) + FContent;
  RawByteString body;
  for (const TDerTag& child : FChildren) body += child.Encode();
  return DerHeader(FTag, body.size()) + body;
}

RawByteString DerHeader(uint8_t ATag, uint64_t ALength) {
  RawByteString header(1, static_cast<char>(ATag));
  if (ALength < 0x80) return header + static_cast<char>(ALength);
  RawByteString octets;
  // Each low byte goes in front, which gives big-endian order without leading zeros: 300 is
  // written as 82 01 2C after the tag.
  for (; ALength > 0; ALength >>= 8) octets.insert(octets.begin(), static_cast<char>(ALength & 0xFF));
  return header + static_cast<char>(0x80 | octets.size()) + octets;
}

RawByteString DerIntegerContent(uint64_t AValue) {
  RawByteString content;
  for (int shift = 56; shift >= 0; shift -= 8) {
    const auto byte = static_cast<char>((AValue >> shift) & 0xFF);
    if (content.empty() && byte == 0) continue;
    content += byte;
  }
  // INTEGER is signed, so a first byte of 0x80 or more gets a zero in front: 128 is 00 80, 127
  // stays 7F. Zero, which the loop skips entirely, gets its one octet here.
  if (content.empty() || static_cast<uint8_t>(content[0]) >= 0x80) content.insert(content.begin(), '\0');
  return content;
}

TDerTag DerInteger(uint64_t AValue) { return TDerTag::Primitive(der::kInteger, DerIntegerContent(AValue)); }

uint64_t DerIntegerValue(std::string_view AContent) {
  // Nine bytes are eight of value and a possible sign octet. The first of nine is shifted out of
  // the 64 bits, so longer content yields its low 64 bits.
  if (AContent.size() > 9) AContent.remove_prefix(AContent.size() - 9);
  uint64_t value = 0;
  for (const char byte : AContent) value = (value << 8) | static_cast<uint8_t>(byte);
  return value;
}

RawByteString DerOidContent(std::string_view ADotted) {
  std::vector<uint64_t> arcs;
  uint64_t arc = 0;
  bool digit = false;
  // Runs one step past the end so that the last arc is closed by the same branch as a dot. An
  // empty arc, as in 1..2, fails there.
  for (size_t i = 0; i <= ADotted.size(); ++i) {
    if (i == ADotted.size() || ADotted[i] == '.') {
      if (!digit) return {};
      arcs.push_back(arc);
      arc = 0;
      digit = false;
    } else if (ADotted[i] >= '0' && ADotted[i] <= '9' && arc < (uint64_t{1} << 56)) {
      arc = arc * 10 + static_cast<uint64_t>(ADotted[i] - '0');
      digit = true;
    } else {
      return {};
    }
  }
  if (arcs.size() < 2 || arcs[0] > 2 || (arcs[0] < 2 && arcs[1] > 39)) return {};
  // The first two arcs share one number, which is why the second must stay below 40 under a first
  // arc of 0 or 1. 1.2.840 gives 42 and 840, encoded as 2A 86 48.
  arcs[1] += arcs[0] * 40;
  RawByteString content;
  for (size_t i = 1; i < arcs.size(); ++i) {
    RawByteString encoded(1, static_cast<char>(arcs[i] & 0x7F));
    for (uint64_t rest = arcs[i] >> 7; rest > 0; rest >>= 7)
      encoded.insert(encoded.begin(), static_cast<char>(0x80 | (rest & 0x7F)));
    content += encoded;
  }
  return content;
}

RawByteString DerOidText(std::string_view AContent) {
  if (AContent.empty() || (static_cast<uint8_t>(AContent.back()) & 0x80) != 0) return {};
  RawByteString text;
  uint64_t arc = 0;
  bool first = true;
  for (const char byte : AContent) {
    if (arc == 0 && static_cast<uint8_t>(byte) == 0x80) return {};
    if (arc >= (uint64_t{1} << 56)) return {};
    arc = (arc << 7) | (static_cast<uint8_t>(byte) & 0x7F);
    if ((static_cast<uint8_t>(byte) & 0x80) != 0) continue;
    if (first) {
      // 42 gives 1.2; from 80 on the first arc can only be 2, so 85 gives 2.5 and 120 gives 2.40.
      const uint64_t top = arc < 80 ? arc / 40 : 2;
      text = std::to_string(top) + "." + std::to_string(arc - top * 40);
      first = false;
    } else {
      text += "." + std::to_string(arc);
    }
    arc = 0;
  }
  return text;
}

TDerTag DerOid(std::string_view ADotted) { return TDerTag::Primitive(der::kOid, DerOidContent(ADotted)); }

TDerTag DerGeneralizedTime(time_t AUtc) {
  tm parts{};
  gmtime_r(&AUtc, &parts);
  char text[40];
  const int length = snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                              parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return TDerTag::Primitive(der::kGeneralizedTime, RawByteString(text, static_cast<size_t>(length)));
}

bool DerTimeValue(const TDerTag& ATag, time_t& AUtc) {
  const std::string_view text = ATag.GetContent();
  tm parts{};
  size_t at = 0;
  int year = 0;
  if (ATag.GetTag() == der::kUtcTime) {
    if (!Digits(text, 0, 2, year)) return false;
    // Two-digit years split at 50: 49 is 2049 and 50 is 1950, the same window in which
    // CreateSigningTimeAttributeDER writes a UTCTime.
    year += year < 50 ? 2000 : 1900;
    at = 2;
  } else if (ATag.GetTag() == der::kGeneralizedTime) {
    if (!Digits(text, 0, 4, year)) return false;
    at = 4;
  } else {
    return false;
  }
  int month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!Digits(text, at, 2, month) || !Digits(text, at + 2, 2, day) || !Digits(text, at + 4, 2, hour) ||
      !Digits(text, at + 6, 2, minute) || !Digits(text, at + 8, 2, second))
    return false;
  at += 10;
  if (at < text.size() && text[at] == '.' && ATag.GetTag() == der::kGeneralizedTime)
    for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9';) ++at;
  // Z must be the last character, so an offset such as +0100 is refused. Second 60 passes for a
  // leap second.
  if (at + 1 != text.size() || text[at] != 'Z' || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
      minute > 59 || second > 60)
    return false;
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  // timegm reads the parts as UTC; mktime would apply the local time zone.
  AUtc = timegm(&parts);
  return true;
}

RawByteString CreateSigningTimeAttributeDER(time_t AUtc) {
  const int year = YearOf(AUtc);
  if (year >= 1950 && year <= 2049) return TDerTag::Primitive(der::kUtcTime, TimeText(AUtc, "%y%m%d%H%M%SZ")).Encode();
  return DerGeneralizedTime(AUtc).Encode();
}

}  // namespace vl
