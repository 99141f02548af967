#include "PDF.CMapParser.h"

#include <algorithm>
#include <map>
#include <typeinfo>

#include "PDF.ExternalCMaps.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Objects.h"
#include "platform/KV_Utils.h"

namespace vl {

namespace {

const char16_t kInvalidCodeSpace[] = u"invalid CMAP codespace range";
const char16_t kInvalidBlock[] = u"invalid unicode CMAP-block";
const char16_t kInvalidRange[] = u"invalid unicode CMAP-range";

TPdfString* AsString(TPdfBaseObject* AObject) {
  return AObject && AObject->GetObjectType() == TPdfObjectType::otString ? static_cast<TPdfString*>(AObject) : nullptr;
}

// A bare word (or string) of that text, ignoring ASCII case.
bool IsWord(TPdfBaseObject* AObject, std::string_view AWord) {
  TPdfString* text = AsString(AObject);
  if (!text) return false;
  const RawByteString& bytes = text->GetTextAsByteString();
  return bytes.size() == AWord.size() && std::equal(bytes.begin(), bytes.end(), AWord.begin(), [](char a, char b) {
           return (a >= 'A' && a <= 'Z' ? a + 32 : a) == (b >= 'A' && b <= 'Z' ? b + 32 : b);
         });
}

bool EndsBlock(TPdfBaseObject* AObject, std::string_view AEndWord) { return !AObject || IsWord(AObject, AEndWord); }

// Hexadecimal digits read as a signed 32-bit value; -1 for none, more than eight or others.
int32_t HexValue(std::u16string_view AHex) {
  if (AHex.empty() || AHex.size() > 8) return -1;
  uint32_t value = 0;
  for (char16_t c : AHex) {
    const int digit = c < 0x80 ? HexDigitValue(static_cast<uint8_t>(c)) : -1;
    if (digit < 0) return -1;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return static_cast<int32_t>(value);
}

// The bytes of a code string as one big-endian number: a signed 32-bit value, -1 for none or
// more than four bytes.
int32_t BytesValue(const RawByteString& ABytes) {
  if (ABytes.empty() || ABytes.size() > 4) return -1;
  uint32_t value = 0;
  for (char byte : ABytes) value = value << 8 | static_cast<uint8_t>(byte);
  return static_cast<int32_t>(value);
}

struct TCode {
  int32_t Value = -1;
  int32_t Bytes = 0;
};

// A code string's value and byte length; other objects give -1.
TCode CodeOf(TPdfBaseObject* AObject) {
  TPdfString* text = AsString(AObject);
  if (!text) return {};
  const RawByteString& bytes = text->GetTextAsByteString();
  return {BytesValue(bytes), static_cast<int32_t>(bytes.size())};
}

// A code space bound: up to 64 bits, 0 on error, kept to 32.
uint32_t BoundOf(TPdfBaseObject* AObject) {
  TPdfString* text = AsString(AObject);
  if (!text || text->GetTextAsByteString().size() > 8) return 0;
  uint64_t value = 0;
  for (char byte : text->GetTextAsByteString()) value = value << 8 | static_cast<uint8_t>(byte);
  return static_cast<uint32_t>(value);
}

// The code point of a destination that is one UTF-16 surrogate pair; -1 for any other.
int32_t SurrogatePairValue(const RawByteString& ABytes) {
  if (ABytes.size() != 4) return -1;
  const auto unit = [&](size_t i) { return static_cast<uint8_t>(ABytes[i]) << 8 | static_cast<uint8_t>(ABytes[i + 1]); };
  const int32_t high = unit(0), low = unit(2);
  if (high < 0xD800 || high > 0xDBFF || low < 0xDC00 || low > 0xDFFF) return -1;
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// UTF-16 text of several characters in a range destination: four or more bytes, an even number,
// and not a single character written as a surrogate pair.
bool IsTextDestination(const RawByteString& ABytes) {
  return ABytes.size() >= 4 && ABytes.size() % 2 == 0 && SurrogatePairValue(ABytes) == -1;
}

// A string destination that is one character: its value, a surrogate pair read as its code point.
int32_t CharacterValue(const RawByteString& ABytes) {
  const int32_t pair = SurrogatePairValue(ABytes);
  return pair != -1 ? pair : BytesValue(ABytes);
}

// Each pair of bytes one UTF-16 unit.
UnicodeString TextOf(const RawByteString& ABytes) {
  UnicodeString text;
  for (size_t i = 0; i + 1 < ABytes.size(); i += 2)
    text += static_cast<char16_t>(static_cast<uint8_t>(ABytes[i]) << 8 | static_cast<uint8_t>(ABytes[i + 1]));
  return text;
}

}  // namespace

UnicodeString ConvertLigatureStr(std::u16string_view AHex) {
  if (AHex.size() < 4 || AHex.size() % 4 != 0) return {};
  UnicodeString text;
  for (size_t i = 0; i < AHex.size(); i += 4) {
    const int32_t unit = HexValue(AHex.substr(i, 4));
    text += static_cast<char16_t>(unit < 0 ? 0 : unit);
  }
  return text;
}

void ReplaceLigature(UnicodeString& AHex) {
  static const std::map<UnicodeString, int32_t> kReplaceLigatures = {
      {u"00660066", 0xFB00}, {u"00660069", 0xFB01}, {u"0066006C", 0xFB02}, {u"006600660069", 0xFB03},
      {u"00660066006C", 0xFB04}, {u"017F0074", 0xFB05}, {u"00730074", 0xFB06}};
  const auto found = kReplaceLigatures.find(AHex);
  if (found != kReplaceLigatures.end()) AHex = IntToHex(static_cast<uint64_t>(found->second), 4);
}

TCMapParser::TCMapParser(TStream* AStream, TPdfCustomSecurityHandler* ASecurityHandler)
    : TCMapParser(AStream, ASecurityHandler, {}) {}

TCMapParser::TCMapParser(TStream* AStream, TPdfCustomSecurityHandler* ASecurityHandler,
                         std::vector<UnicodeString> AUsedChain)
    : TPdfTokenizer(AStream, nullptr, nullptr, ASecurityHandler),
      FSource(AStream),
      FMemory(!ASecurityHandler && typeid(*AStream) == typeid(TMemoryStream) ? static_cast<TMemoryStream*>(AStream)
                                                                              : nullptr),
      FUsedChain(std::move(AUsedChain)) {}

std::unique_ptr<TPdfBaseObject> TCMapParser::NextObject() {
  if (std::unique_ptr<TPdfString> text = ReadPlainHexString()) return text;
  return LoadCurrentObject();
}

std::unique_ptr<TPdfString> TCMapParser::ReadPlainHexString() {
  if (!FMemory) return nullptr;
  const std::string& data = FMemory->Data();
  size_t at = static_cast<size_t>(std::max<int64_t>(0, FMemory->GetPosition()));
  while (at < data.size() && IsPdfWhiteSpace(static_cast<uint8_t>(data[at]))) ++at;
  if (at + 1 >= data.size() || data[at] != '<' || HexDigitValue(static_cast<uint8_t>(data[at + 1])) < 0) return nullptr;
  const size_t first = at + 1;
  size_t last = first;
  while (last < data.size() && HexDigitValue(static_cast<uint8_t>(data[last])) >= 0) ++last;
  if (last >= data.size() || data[last] != '>') return nullptr;
  RawByteString digits(data, first, last - first);
  if (digits.size() % 2 != 0) digits += '0';
  FMemory->SetPosition(static_cast<int64_t>(last + 1));
  return std::make_unique<TPdfString>(DecodeHexToBin(digits));
}

void TCMapParser::ParseCMapStream(TStream* AStream, TCMap& ACMap) {
  TCMapParser parser(AStream);
  parser.ParseToCMap1(u"", ACMap);
}

void TCMapParser::ParseToCMap1(const UnicodeString& ACMapName, TCMap& ACMap) {
  FCmapName = ACMapName;
  ParseToCMap(ACMap);
}

bool TCMapParser::MayFollow(const UnicodeString& AName) const {
  if (AName.empty() || AName == FCmapName || FUsedChain.size() >= kMaxUsedCMapDepth) return false;
  for (const UnicodeString& used : FUsedChain)
    if (SameText(used, AName)) return false;
  return true;
}

void TCMapParser::ParseToCMap(TCMap& ACMap) {
  if (!IsParsable()) return;
  ACMap.ReserveCodeRanges(static_cast<size_t>(FSource->GetSize() / 16));  // a mapping line takes more bytes
  TPdfObjectType kind;
  bool at_end = false;
  std::unique_ptr<TPdfBaseObject> object;
  try {
    object = InternalGetNextObject(kind, at_end, 0, 0, false);
  } catch (const Exception&) {
    return;  // not even one token
  }
  if (at_end) return;
  std::unique_ptr<TCMap> used;
  UnicodeString previous;
  while (object) {
    if (IsWord(object.get(), "usecmap") && MayFollow(previous)) {
      auto required = std::make_unique<TCMap>();
      if (ParseRequiredCMap(previous, *required)) {
        used = std::move(required);
        ACMap.AssignCodeSpaceRanges(*used);
      }
    }
    TPdfString* text = AsString(object.get());
    if (text) {
      previous = text->GetText();
    } else if (object->GetObjectType() == TPdfObjectType::otName) {
      previous = static_cast<TPdfName*>(object.get())->GetName();
    } else {
      previous.clear();
    }
    if (SameText(previous, u"WMode")) ParseWritingMode(ACMap);
    if (text && ParseKeyword(text->GetText(), ACMap)) break;
    try {
      object = LoadCurrentObject();
    } catch (const Exception&) {
      break;
    }
  }
  ACMap.Sort();
  if (used) ACMap.MergeCmap(*used);
}

bool TCMapParser::IsParsable() {
  const int64_t size = FSource->GetSize();
  if (size < 2) return false;
  FSource->SetPosition(0);
  std::string chunk(static_cast<size_t>(std::min<int64_t>(size, 64 * 1024)), '\0');
  bool found = false;
  for (int64_t offset = 0; !found && offset < size;) {
    const int64_t got = FSource->Read(chunk.data(), static_cast<int64_t>(chunk.size()));
    if (got <= 0) break;
    for (int64_t i = 1; i < got && offset + i + 1 < size && !found; i += 2) found = chunk[static_cast<size_t>(i)] != 0;
    offset += got;
  }
  FSource->SetPosition(0);
  return found;  // otherwise UTF-16 text with zero high bytes, or too short
}

bool TCMapParser::ParseKeyword(const UnicodeString& AWord, TCMap& ACMap) {
  if (SameText(AWord, u"end")) return FEndCMapSeen;
  if (SameText(AWord, u"endcmap")) {
    FEndCMapSeen = true;
  } else if (SameText(AWord, u"beginbfchar")) {
    ParseBFChars(ACMap, "endbfchar");
  } else if (SameText(AWord, u"begincidchar")) {
    ParseBFChars(ACMap, "endcidchar");
  } else if (SameText(AWord, u"beginbfrange")) {
    ParseBFRange(ACMap, "endbfrange");
  } else if (SameText(AWord, u"begincidrange")) {
    ParseBFRange(ACMap, "endcidrange");
  } else if (SameText(AWord, u"begincodespacerange")) {
    ParseCodeSpaceRange(ACMap);
  }
  return false;
}

bool TCMapParser::ParseRequiredCMap(const UnicodeString& AName, TCMap& AUsedCMap) {
  if (std::unique_ptr<TCMap> built = ExternalCMaps().GetBuiltInMap(AName)) {
    AUsedCMap = std::move(*built);
    return true;
  }
  RawByteString text;
  if (!ExternalCMaps().GetCMapText(AName, text)) return false;
  TMemoryStream data(std::move(text));
  std::vector<UnicodeString> chain = FUsedChain;
  if (!FCmapName.empty()) chain.push_back(FCmapName);
  chain.push_back(AName);
  TCMapParser parser(&data, GetSecurityHandler(), std::move(chain));
  parser.ParseToCMap1(AName, AUsedCMap);
  return true;
}

void TCMapParser::ParseWritingMode(TCMap& ACMap) {
  const std::unique_ptr<TPdfBaseObject> value = LoadCurrentObject();
  if (!value || value->GetObjectType() != TPdfObjectType::otNumber) return;
  const int32_t mode = static_cast<TPdfNumber*>(value.get())->GetAsInteger();
  if (mode == 0) ACMap.SetWritingMode(TWritingMode::wmHorizontal);
  if (mode == 1) ACMap.SetWritingMode(TWritingMode::wmVertical);
}

void TCMapParser::ParseCodeSpaceRange(TCMap& ACMap) {
  for (;;) {
    const std::unique_ptr<TPdfBaseObject> first = NextObject();
    if (EndsBlock(first.get(), "endcodespacerange")) return;
    const std::unique_ptr<TPdfBaseObject> last = NextObject();
    if (EndsBlock(last.get(), "endcodespacerange")) throw EParserError(kInvalidCodeSpace);
    ACMap.AddCodeSpaceRange(BoundOf(first.get()), BoundOf(last.get()), CodeOf(first.get()).Bytes);
  }
}

void TCMapParser::ParseBFChars(TCMap& ACMap, const char* AEndWord) {
  for (;;) {
    const std::unique_ptr<TPdfBaseObject> source = NextObject();
    if (EndsBlock(source.get(), AEndWord)) return;
    const TCode code = CodeOf(source.get());
    const std::unique_ptr<TPdfBaseObject> destination = NextObject();
    if (EndsBlock(destination.get(), AEndWord)) throw EParserError(kInvalidBlock);
    int32_t target = -1;
    UnicodeString ligature;
    if (TPdfString* text = AsString(destination.get())) {
      const RawByteString& bytes = text->GetTextAsByteString();
      if (IsTextDestination(bytes)) {
        UnicodeString hex = EncodeBinToHexStr(bytes);
        ligature = ConvertLigatureStr(hex);
        ReplaceLigature(hex);
      }
      if (ligature.empty()) target = CharacterValue(bytes);
    } else if (destination->GetObjectType() == TPdfObjectType::otNumber) {
      target = static_cast<TPdfNumber*>(destination.get())->GetAsInteger();
    }
    ACMap.AddCodeRange(code.Value, code.Value, code.Bytes, target, ligature);
  }
}

void TCMapParser::ParseBFRange(TCMap& ACMap, const char* AEndWord) {
  for (;;) {
    const std::unique_ptr<TPdfBaseObject> first = NextObject();
    if (EndsBlock(first.get(), AEndWord)) return;
    const TCode start = CodeOf(first.get());
    const std::unique_ptr<TPdfBaseObject> last = NextObject();
    if (EndsBlock(last.get(), AEndWord)) throw EParserError(kInvalidRange);
    int32_t end = CodeOf(last.get()).Value;
    const std::unique_ptr<TPdfBaseObject> destination = NextObject();
    if (EndsBlock(destination.get(), AEndWord)) throw EParserError(kInvalidRange);

    int32_t target = -1;
    if (destination->GetObjectType() == TPdfObjectType::otNumber) {
      target = static_cast<TPdfNumber*>(destination.get())->GetAsInteger();
    } else if (TPdfString* text = AsString(destination.get())) {
      const RawByteString& bytes = text->GetTextAsByteString();
      if (IsTextDestination(bytes)) {
        AddTextRange(ACMap, start.Value, end, start.Bytes, TextOf(bytes));
      } else if (bytes.size() <= 4) {
        target = CharacterValue(bytes);
      }
    } else if (destination->GetObjectType() == TPdfObjectType::otArray) {
      auto* targets = static_cast<TPdfArray*>(destination.get());
      if (targets->GetCount() == 0) return;
      for (int32_t i = 0; i < targets->GetCount(); ++i) {
        TPdfString* element = AsString(Resolved(targets->GetItem(i)));
        if (!element) continue;
        const RawByteString& bytes = element->GetTextAsByteString();
        const int32_t code = static_cast<int32_t>(static_cast<uint32_t>(start.Value) + static_cast<uint32_t>(i));
        if (IsTextDestination(bytes)) {
          AddTextRange(ACMap, code, code, start.Bytes, TextOf(bytes));
        } else {
          ACMap.AddCodeRange(code, code, start.Bytes, CharacterValue(bytes));
        }
      }
    }
    if (target != -1) ACMap.AddCodeRange(start.Value, end, start.Bytes, target);
  }
}

// The text for the first code; each later code raises the text's last unit by its offset.
void TCMapParser::AddTextRange(TCMap& ACMap, int32_t AStart, int32_t AEnd, int32_t ABytes, const UnicodeString& AText) {
  if (AText.empty() || AEnd < AStart) return;
  const int64_t room = 0xFFFF - int64_t{AText.back()};
  const int64_t count = std::min({int64_t{AEnd} - AStart + 1, room + 1, FTextCodesLeft});
  FTextCodesLeft -= count;
  for (int64_t offset = 0; offset < count; ++offset) {
    UnicodeString text = AText;
    text.back() = static_cast<char16_t>(text.back() + offset);
    ACMap.AddCodeRange(static_cast<int32_t>(AStart + offset), static_cast<int32_t>(AStart + offset), ABytes, -1, text);
  }
}

}  // namespace vl
