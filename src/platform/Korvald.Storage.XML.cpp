/*
 * Stores and loads object properties as simple XML, supplying the text format for the traversal in
 * TCustomProperty. On storing, each object becomes an indented pair of tags and each property one
 * line with its value between tags. On loading, the stream is read forward byte by byte: one
 * method finds the next tag name, then a Load method takes the text up to the next "<". Attributes
 * are looked at only in the XML declaration, whose encoding decides how later values are decoded,
 * so it has to come before them.
 */
#include "Korvald.Storage.XML.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>

#include "KV_Utils.h"

namespace vl {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr int64_t kSearchChunk = 64 * 1024;

// The cast matters where char is signed: bytes from 0x80 up would be negative, count as blank, and
// be trimmed off UTF-8 text.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::string_view TrimBytes(std::string_view s) {
  while (!s.empty() && IsBlankOrControl(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlankOrControl(s.back())) s.remove_suffix(1);
  return s;
}

bool ReadByte(TStream& AStream, char& AByte) { return AStream.Read(&AByte, 1) == 1; }

// Up to 15 significant digits; fixed notation from 0.0001 up to 15 integer digits, else d.dddE[-]x.
std::string FormatFloat(double AValue) {
  if (AValue == 0) return "0";
  if (!std::isfinite(AValue)) return std::isnan(AValue) ? "NAN" : (AValue < 0 ? "-INF" : "INF");
  char buffer[40];
  // Fourteen decimals after the leading digit give the 15 significant digits. The code below takes
  // this text apart into sign, digits and exponent: 1234.5 gives "1.23450000000000e+03", so digits
  // "12345" and exponent 3.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, AValue, std::chars_format::scientific, 14);
  const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
  const size_t e = text.find('e');
  std::string sign = text[0] == '-' ? "-" : "";
  std::string digits;
  for (char c : text.substr(0, e))
    if (c >= '0' && c <= '9') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int exponent = 0;
  std::string_view exponent_text = text.substr(e + 1);
  // from_chars accepts a minus sign but not a plus.
  if (!exponent_text.empty() && exponent_text[0] == '+') exponent_text.remove_prefix(1);
  std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);

  // With digits "12345" and exponent 3 there are four integer digits, giving "1234.5". Digits "12"
  // with exponent -4 get three zeros, giving "0.00012", and digits "1" with exponent 2 are padded
  // to "100". An exponent of 15 falls through to "1E15".
  if (exponent >= -4 && exponent < 15) {
    std::string out;
    if (exponent < 0) {
      out = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else {
      const size_t integer_digits = static_cast<size_t>(exponent) + 1;
      if (digits.size() <= integer_digits) {
        out = digits + std::string(integer_digits - digits.size(), '0');
      } else {
        out = digits.substr(0, integer_digits) + "." + digits.substr(integer_digits);
      }
    }
    return sign + out;
  }
  std::string out = sign + digits.substr(0, 1);
  if (digits.size() > 1) out += "." + digits.substr(1);
  return out + "E" + std::to_string(exponent);
}

template <typename T>
T ParseInteger(const RawByteString& AText) {
  const std::string_view text = TrimBytes(AText);
  T value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole trimmed text must be a number in the range of T. "12x", empty text and an
  // overflowing value all give 0, so a caller cannot tell them from a stored 0.
  return (result.ec == std::errc() && result.ptr == text.data() + text.size()) ? value : T(0);
}

double ParseFloat(std::string_view AText) {
  std::string_view text = TrimBytes(AText);
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return (result.ec == std::errc() && result.ptr == text.data() + text.size()) ? value : 0.0;
}

// Works in a single pass, so decoded text is not decoded again: "&amp;lt;" becomes "&lt;" and not
// "<". An ampersand that starts none of the four entities is left out, while the text after it is
// kept.
RawByteString ReplaceEntities(std::string_view ABytes) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"quot;", '"'}};
  RawByteString out;
  out.reserve(ABytes.size());
  for (size_t i = 0; i < ABytes.size(); ++i) {
    if (ABytes[i] != '&') {
      out += ABytes[i];
      continue;
    }
    const std::string_view rest = ABytes.substr(i + 1);
    for (const auto& [entity, character] : kEntities) {
      if (rest.starts_with(entity)) {
        out += character;
        // Skips the entity's name and semicolon; the loop's own increment accounts for the
        // ampersand.
        i += entity.size();
        break;
      }
    }
  }
  return out;
}

// "&#x" + two hexadecimal digits + one further character become that byte, from the end backwards.
RawByteString ReplaceByteReferences(std::string_view ABytes) {
  RawByteString text(ABytes);
  // The search continues before the replaced place, so a decoded "&" is not taken as the start of
  // another reference. "&#x41;" gives 4 and 1, thus the byte 0x41, "A"; digits that are not
  // hexadecimal give a NUL.
  for (size_t at = text.rfind("&#x"); at != RawByteString::npos; at = at ? text.rfind("&#x", at - 1) : RawByteString::npos) {
    if (at + 6 > text.size()) continue;
    const int high = HexDigitValue(static_cast<uint8_t>(text[at + 3]));
    const int low = HexDigitValue(static_cast<uint8_t>(text[at + 4]));
    const char byte = (high < 0 || low < 0) ? '\0' : static_cast<char>(high * 16 + low);
    text.replace(at, 6, 1, byte);
  }
  return text;
}

UnicodeString Latin1ToString(std::string_view ABytes) {
  UnicodeString text;
  text.reserve(ABytes.size());
  // Each byte value is its own code point in Latin-1. Without the unsigned step 0xE9 could be
  // sign-extended to U+FFE9.
  for (char c : ABytes) text += static_cast<char16_t>(static_cast<unsigned char>(c));
  return text;
}

// In the 8-bit modes every byte that the reader would not take as it stands is a byte reference.
RawByteString EncodeLatin1(std::u16string_view AText) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  RawByteString out;
  for (char16_t c : AText) {
    // Characters above U+00FF have no byte in this mode and are stored as "?", so they do not
    // survive a round trip. U+00E9 is written as "&#xE9;".
    const unsigned byte = c > 0xFF ? '?' : c;
    if (byte >= 0x80 || byte == '&' || byte == '<' || byte == '>' || byte == '"') {
      out += "&#x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
      out += ';';
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

// Tag names are UTF-8 in every encoding mode. LoadNextPropertyName decodes them the same way, so
// the encoding type affects values only.
RawByteString NameBytes(const UnicodeString& AName) { return StringToUTF8(AName); }

}  // namespace

RawByteString XmlEncode(std::u16string_view AText, TXmlEncodingType AEncoding) {
  if (AEncoding != TXmlEncodingType::etUTF8) return EncodeLatin1(AText);
  const std::string utf8 = StringToUTF8(AText);
  RawByteString out;
  out.reserve(utf8.size());
  // Going byte by byte is enough for UTF-8, because the bytes of a multi-byte character are all
  // 0x80 or above and cannot match the four ASCII characters.
  for (char c : utf8) {
    switch (c) {
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

UnicodeString XmlDecode(std::string_view ABytes, TXmlEncodingType AEncoding) {
  if (AEncoding != TXmlEncodingType::etUTF8) return Latin1ToString(ReplaceByteReferences(ABytes));
  if (ABytes.find('&') == std::string_view::npos) return UTF8ToString(ABytes);
  return UTF8ToString(ReplaceEntities(ABytes));
}

// Finds the key without regard to case, then takes the value after the next "=", quoted or bare.
// The position found in the lower-case copy is used in the original text, so both must have the
// same length. A missing key or "=" gives an empty string.
UnicodeString GetValue(std::u16string_view AKey, std::u16string_view AText) {
  const UnicodeString text = LowerCase(AText);
  const size_t key = text.find(LowerCase(AKey));
  if (key == UnicodeString::npos) return {};
  size_t at = AText.find(u'=', key + AKey.size());
  if (at == std::u16string_view::npos) return {};
  ++at;
  while (at < AText.size() && AText[at] == u' ') ++at;
  if (at >= AText.size()) return {};
  if (AText[at] == u'"' || AText[at] == u'\'') {
    const size_t end = AText.find_first_of(u"\"'", at + 1);
    // For ?xml version="1.0" the opening quote is at 13 and the closing one at 17, so 17 - 13 - 1
    // = 3 characters are taken. Without a closing quote the rest of the text is the value.
    return UnicodeString(AText.substr(at + 1, end == std::u16string_view::npos ? end : end - at - 1));
  }
  const auto is_value_char = [](char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           std::u16string_view(u"-./:\\_").find(c) != std::u16string_view::npos;
  };
  size_t end = at;
  while (end < AText.size() && is_value_char(AText[end])) ++end;
  return UnicodeString(AText.substr(at, end - at));
}

bool FindNextTag(TStream& AStream) {
  char c = 0;
  while (ReadByte(AStream, c))
    if (c == '<') return true;
  return false;
}

// Searches forward from the current position. A hit leaves the stream on the last byte of the
// match, not behind it; a miss or an empty text leaves it where it started.
bool FindText(TStream& AStream, std::string_view AText) {
  const int64_t start = AStream.GetPosition();
  if (AText.empty()) return false;
  const std::boyer_moore_horspool_searcher searcher(AText.begin(), AText.end());
  // This many bytes are kept from one chunk to the next, so a match that crosses the boundary is
  // still found. For a 4-byte text the last 3 bytes stay, too few to hold a whole match that was
  // already ruled out.
  const int64_t overlap = static_cast<int64_t>(AText.size()) - 1;
  std::string window;
  int64_t window_start = start;
  std::string chunk(static_cast<size_t>(kSearchChunk), '\0');
  for (;;) {
    const int64_t got = AStream.Read(chunk.data(), kSearchChunk);
    if (got <= 0) break;
    window.append(chunk.data(), static_cast<size_t>(got));
    const auto found = std::search(window.begin(), window.end(), searcher);
    if (found != window.end()) {
      const int64_t last = window_start + (found - window.begin()) + overlap;
      AStream.Seek(last, TSeekOrigin::soBeginning);
      return true;
    }
    if (static_cast<int64_t>(window.size()) > overlap) {
      const int64_t drop = static_cast<int64_t>(window.size()) - overlap;
      window.erase(0, static_cast<size_t>(drop));
      // Keeps window_start equal to the stream position of the window's first byte, from which the
      // position of a hit is computed.
      window_start += drop;
    }
  }
  AStream.Seek(start, TSeekOrigin::soBeginning);
  return false;
}

// Registers how string lists and collections are stored, loaded and emptied, since their contents
// are items rather than plain properties. The handlers capture this, so they must not be called
// after the object is gone. Their casts rely on being called only for the class they are
// registered with.
TXmlProperty::TXmlProperty(TPersistent* AOwner, const UnicodeString& AOwnerName) : TCustomProperty(AOwner, AOwnerName) {
  RegisterPropertyClass(
      TPersistentClass::Of<TStringList>(), [this](TStream*, TPersistent* o, const UnicodeString&, const TPropInfo*, bool&) { StoreTStringList(o); },
      [this](TStream*, TPersistent* o, const UnicodeString& name, const TPropInfo*, bool& processed) {
        LoadTStringList(o, name, processed);
      },
      [](TStream*, TPersistent* o, const UnicodeString&, const TPropInfo*, bool&) { static_cast<TStringList*>(o)->Clear(); });
  RegisterPropertyClass(
      TPersistentClass::Of<TCollection>(), [this](TStream*, TPersistent* o, const UnicodeString&, const TPropInfo*, bool&) { StoreTCollection(o); },
      [this](TStream*, TPersistent* o, const UnicodeString& name, const TPropInfo*, bool& processed) {
        LoadTCollection(o, name, processed);
      },
      [](TStream*, TPersistent* o, const UnicodeString&, const TPropInfo*, bool&) { static_cast<TCollection*>(o)->Clear(); });
}

// The version has one decimal, so 1 is written as "1.0". An encoding type other than the two
// tested adds no encoding attribute.
RawByteString TXmlProperty::Header() const {
  char version[16];
  const auto result = std::to_chars(version, version + sizeof version, FVersion, std::chars_format::fixed, 1);
  RawByteString header = "<?xml version=\"" + std::string(version, result.ptr) + "\"";
  if (FEncodingType == TXmlEncodingType::etUTF8) header += " encoding=\"UTF-8\"";
  if (FEncodingType == TXmlEncodingType::etISO88591) header += " encoding=\"ISO-8859-1\"";
  if (FStandAlone) header += " standalone=\"yes\"";
  return header + " ?>";
}

void TXmlProperty::Write(std::string_view ABytes) { CurrentStream()->WriteString(ABytes); }

void TXmlProperty::StoreIdent() { Write(std::string(static_cast<size_t>(FIndent), ' ')); }

void TXmlProperty::StoreTag(const UnicodeString& AName) { Write("<" + NameBytes(AName) + ">"); }

void TXmlProperty::StoreLineFeed() { Write(kLineEnd); }

void TXmlProperty::BeforeStoring() {
  FIndent = 0;
  Write(Header());
  StoreLineFeed();
  Write("<!-- created with Korvald.Storage.XML V2.0 (" + std::string(XmlGeneratorAddress) + ") -->");
  StoreLineFeed();
}

void TXmlProperty::AfterStoring() { FIndent = 0; }

void TXmlProperty::StoreObjectBegin(TPersistent*, const UnicodeString& AName) {
  StoreIdent();
  StoreTag(AName);
  StoreLineFeed();
  FIndent += 2;
}

void TXmlProperty::StoreObjectEnd(TPersistent*, const UnicodeString& AName) {
  // Reduced before the indent is written, so the closing tag lines up with the opening tag from
  // StoreObjectBegin.
  FIndent -= 2;
  StoreIdent();
  StoreTag(u"/" + AName);
  StoreLineFeed();
}

// Writes no line feed, because the value follows directly. LoadNextPropValue returns everything up
// to the next "<", so any blank added here would become part of a stored string.
void TXmlProperty::BeforeStoringProperty(const UnicodeString& AName) {
  StoreIdent();
  StoreTag(AName);
}

void TXmlProperty::AfterStoringProperty(const UnicodeString& AName) {
  StoreTag(u"/" + AName);
  StoreLineFeed();
}

void TXmlProperty::StoreInteger(const UnicodeString&, int32_t AValue) { Write(std::to_string(AValue)); }

void TXmlProperty::StoreInt64(const UnicodeString&, int64_t AValue) { Write(std::to_string(AValue)); }

void TXmlProperty::StoreChar(const UnicodeString&, char16_t AValue) {
  Write(XmlEncode(std::u16string_view(&AValue, 1), FEncodingType));
}

void TXmlProperty::StoreEnumeration(const UnicodeString&, int64_t, const UnicodeString& AElement) {
  Write(XmlEncode(AElement, FEncodingType));
}

void TXmlProperty::StoreBoolean(const UnicodeString&, bool AValue) { Write(AValue ? "True" : "False"); }

void TXmlProperty::StoreFloat(const UnicodeString&, double AValue) { Write(FormatFloat(AValue)); }

void TXmlProperty::StoreString(const UnicodeString&, const UnicodeString& AValue) {
  Write(XmlEncode(AValue, FEncodingType));
}

void TXmlProperty::StoreSet(const UnicodeString&, int64_t, const UnicodeString& AMembers) {
  Write("[" + StringToUTF8(AMembers) + "]");
}

void TXmlProperty::ReadDeclaration(std::u16string_view AText) {
  const UnicodeString lower = LowerCase(AText);
  if (lower.find(u"version") != UnicodeString::npos) {
    const double version = ParseFloat(StringToUTF8(GetValue(u"version", AText)));
    // A version that is missing or cannot be parsed comes back as 0 and is replaced by 1.0.
    FVersion = version == 0 ? 1.0 : version;
  }
  const UnicodeString encoding = GetValue(u"encoding", AText);
  if (SameText(encoding, u"utf-8")) FEncodingType = TXmlEncodingType::etUTF8;
  if (SameText(encoding, u"iso8859-1")) FEncodingType = TXmlEncodingType::etISO88591;
  if (lower.find(u"standalone") != UnicodeString::npos)
    FStandAlone = SameText(GetValue(u"standalone", AText), u"yes");
}

// Returns the next opening tag's text, passing over declarations and comments. An empty result
// ends the enclosing object: its closing tag was found, the tag was empty, or the stream ended.
UnicodeString TXmlProperty::LoadNextPropertyName(const UnicodeString& AEnclosing) {
  TStream& stream = *CurrentStream();
  for (;;) {
    if (!FindNextTag(stream)) return {};
    FTagText.clear();
    char c = 0;
    while (ReadByte(stream, c) && c != '>') FTagText += c;
    const std::string_view tag = TrimBytes(FTagText);
    if (tag.empty()) return {};
    if (tag[0] == '?' || tag[0] == '!') {
      const UnicodeString text = UTF8ToString(tag);
      if (LowerCase(text).find(u"?xml") != UnicodeString::npos) ReadDeclaration(text);
      // The comment line that BeforeStoring writes after the header is passed over here too.
      continue;
    }
    const UnicodeString name = UTF8ToString(tag);
    // The length test comes first, so a longer name that only begins like the enclosing one is not
    // taken for its end, and the first character is read only when there is one.
    if (name.size() == AEnclosing.size() + 1 && name[0] == u'/' && SameText(std::u16string_view(name).substr(1), AEnclosing))
      return {};
    return name;
  }
}

void TXmlProperty::BlindReadNextProperty(TPersistent*, const UnicodeString& AName) {
  // Skips an unwanted property with all that is nested in it, up to the first closing tag of that
  // name. The stream stops on the final ">", which the next FindNextTag passes over. If there is
  // no such tag, the stream stays where it was.
  FindText(*CurrentStream(), "</" + NameBytes(AName) + ">");
}

// Also consumes the "<" of the closing tag. The rest, such as "/Width>", contains no further "<",
// so the next FindNextTag runs past it and closing tags of simple properties never appear as
// names.
RawByteString TXmlProperty::LoadNextPropValue() {
  TStream& stream = *CurrentStream();
  RawByteString value;
  char c = 0;
  while (ReadByte(stream, c) && c != '<') value += c;
  return value;
}

int32_t TXmlProperty::LoadInteger() { return ParseInteger<int32_t>(LoadNextPropValue()); }

int64_t TXmlProperty::LoadInt64() { return ParseInteger<int64_t>(LoadNextPropValue()); }

double TXmlProperty::LoadFloat() { return ParseFloat(LoadNextPropValue()); }

// Case does not matter, but anything other than "True", including empty text or added blanks, is
// false.
bool TXmlProperty::LoadBoolean() { return SameText(UTF8ToString(LoadNextPropValue()), u"True"); }

char16_t TXmlProperty::LoadChar() {
  const UnicodeString text = XmlDecode(LoadNextPropValue(), FEncodingType);
  return text.empty() ? u'\0' : text[0];
}

UnicodeString TXmlProperty::LoadString() { return XmlDecode(LoadNextPropValue(), FEncodingType); }

TOrdinalValue TXmlProperty::LoadEnumeration() { return LoadNextPropValue(); }

// Hands back the raw text; for a set that includes the brackets StoreSet put around the members.
TOrdinalValue TXmlProperty::LoadSet() { return LoadNextPropValue(); }

void TXmlProperty::StoreTStringList(TPersistent* AInstance) {
  const TStringList& list = *static_cast<TStringList*>(AInstance);
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    StoreIdent();
    Write("<String>" + XmlEncode(list[i], FEncodingType) + "</String>");
    StoreLineFeed();
  }
}

void TXmlProperty::LoadTStringList(TPersistent* AInstance, const UnicodeString& AName, bool& AProcessed) {
  // Other names return with AProcessed unchanged, which tells the caller that this handler did not
  // consume the tag. The comparison is exact, matching the name StoreTStringList writes.
  if (AName != u"String") return;
  static_cast<TStringList*>(AInstance)->Add(LoadString());
  AProcessed = true;
}

void TXmlProperty::StoreTCollection(TPersistent* AInstance) {
  const TCollection& collection = *static_cast<TCollection*>(AInstance);
  for (int32_t i = 0; i < collection.GetCount(); ++i) StoreClass(u"Item", collection.GetItems(i));
}

void TXmlProperty::LoadTCollection(TPersistent* AInstance, const UnicodeString& AName, bool& AProcessed) {
  if (AName != u"Item") return;
  // Adds a new item first and then loads into it, so items are appended in file order. The name
  // must stay the same as in StoreTCollection, since LoadClass also receives it for the enclosing
  // tag.
  LoadClass(u"Item", static_cast<TCollection*>(AInstance)->Add(), false);
  AProcessed = true;
}

}  // namespace vl
