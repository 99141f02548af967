#include "KV_Utils.h"

#include <array>
#include <charconv>

#include "KV_SysUtils.h"

namespace vl {

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

constexpr std::array<uint8_t, 256> MakeHexTable() {
  std::array<uint8_t, 256> t{};
  for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<uint8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) t[c] = static_cast<uint8_t>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) t[c] = static_cast<uint8_t>(c - 'a' + 10);
  return t;
}
constexpr std::array<uint8_t, 256> HexValue = MakeHexTable();

template <typename Char>
RawByteString DecodeHex(std::basic_string_view<Char> hex) {
  RawByteString out;
  if (hex.size() == 2 && hex[0] == '<' && hex[1] == '>') return out;
  out.resize(hex.size() / 2);
  for (size_t k = 0; k < out.size(); ++k) {
    const uint8_t high = HexValue[static_cast<uint8_t>(hex[2 * k])];
    const uint8_t low = HexValue[static_cast<uint8_t>(hex[2 * k + 1])];
    out[k] = static_cast<char>(high * 16 + low);
  }
  return out;
}

template <typename String>
String WithoutBlanks(typename String::const_pointer data, size_t size) {
  String out;
  out.reserve(size);
  for (size_t i = 0; i < size; ++i)
    if (data[i] != ' ') out.push_back(data[i]);
  return out;
}

}  // namespace

RawByteString EncodeBinToHex(std::string_view bytes) {
  RawByteString out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out.push_back(HexDigits[b >> 4]);
    out.push_back(HexDigits[b & 15]);
  }
  return out;
}

UnicodeString EncodeBinToHexStr(std::string_view bytes) { return BytesToWide(EncodeBinToHex(bytes)); }

RawByteString DecodeHexToBin(std::string_view hex) { return DecodeHex(hex); }
RawByteString DecodeHexStrToBin(std::u16string_view hex) { return DecodeHex(hex); }

UnicodeString RemoveWhiteSpace(std::u16string_view text) {
  return WithoutBlanks<UnicodeString>(text.data(), text.size());
}
RawByteString RemoveWhiteSpaceRawByteString(std::string_view bytes) {
  return WithoutBlanks<RawByteString>(bytes.data(), bytes.size());
}

RawByteString IntToRawByteString(int32_t value) {
  char buf[16];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  return RawByteString(buf, res.ptr);
}

int CompareRawByteString(std::string_view a, std::string_view b) {
  return Win1252ToString(a).compare(Win1252ToString(b));
}

RawByteString LWToLEString(uint32_t value) {
  RawByteString out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(value >> (8 * i));
  return out;
}

RawByteString LWToBEString(uint32_t value) {
  RawByteString out(4, '\0');
  for (int i = 0; i < 4; ++i) out[3 - i] = static_cast<char>(value >> (8 * i));
  return out;
}

uint16_t SwapEndian(uint16_t value) { return static_cast<uint16_t>((value >> 8) | (value << 8)); }

uint32_t SwapEndian(uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

UnicodeString UtcDateTimeToLocalDateTimeStr(TDateTime utc) {
  if (utc == 0) return u"--";
  const TDateTimeParts p = DecodeDateTime(UTCToLocal(utc));
  UnicodeString text = Format(u"%.4d-%.2d-%.2d %.2d:%.2d:%.2d",
                              {p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second});
  const int64_t hours = UTCOffsetSecondsAtUTC(NowUTC()) / 3600;
  if (hours > 0) text += Format(u" UTC+%dh", {hours});
  if (hours < 0) text += Format(u" UTC-%dh", {-hours});
  return text;
}

}  // namespace vl
