/*
 * Turns the text of a character map into the ranges of a TCMap. The main loop pulls one object at
 * a time and remembers the last word or name; a word that opens a block hands control to a reader
 * that takes lines up to the end word, and "usecmap" parses the map named just before it with a
 * nested parser. Block readers get their parts from ReadPart, which decodes simple strings and
 * integers straight from memory and leaves the rest to the inherited tokenizer, both moving the
 * same stream position. Sorting and merging the used map wait until the loop has ended.
 */
#include "PDF.CMapParser.h"

#include <algorithm>
#include <array>
#include <typeinfo>
#include <utility>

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
bool IsWord(std::string_view ABytes, std::string_view AWord) {
  // The sizes are compared first, so the comparison cannot run past the end of the shorter text.
  return ABytes.size() == AWord.size() && std::equal(ABytes.begin(), ABytes.end(), AWord.begin(), [](char a, char b) {
           return (a >= 'A' && a <= 'Z' ? a + 32 : a) == (b >= 'A' && b <= 'Z' ? b + 32 : b);
         });
}

// A null object or one that is no string gives false, so callers can pass on whatever the
// tokenizer returned.
bool IsWord(TPdfBaseObject* AObject, std::string_view AWord) {
  TPdfString* text = AsString(AObject);
  return text && IsWord(text->GetTextAsByteString(), AWord);
}

// The bytes of a code string as one big-endian number: a signed 32-bit value, -1 for none or
// more than four bytes.
int32_t BytesValue(std::string_view ABytes) {
  if (ABytes.empty() || ABytes.size() > 4) return -1;
  uint32_t value = 0;
  // The cast to an unsigned byte keeps a char above 7F from being sign-extended over the bytes
  // already collected.
  for (char byte : ABytes) value = value << 8 | static_cast<uint8_t>(byte);
  return static_cast<int32_t>(value);
}

// The code point of a destination that is one UTF-16 surrogate pair; -1 for any other.
int32_t SurrogatePairValue(std::string_view ABytes) {
  if (ABytes.size() != 4) return -1;
  const auto unit = [&](size_t i) { return static_cast<uint8_t>(ABytes[i]) << 8 | static_cast<uint8_t>(ABytes[i + 1]); };
  const int32_t high = unit(0), low = unit(2);
  if (high < 0xD800 || high > 0xDBFF || low < 0xDC00 || low > 0xDFFF) return -1;
  // The string D8 3D DE 00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// UTF-16 text of several characters in a range destination: four or more bytes, an even number,
// and not a single character written as a surrogate pair.
bool IsTextDestination(std::string_view ABytes) {
  // The four bytes 00 66 00 69 are no surrogate pair and so count as the text "fi"; read as one
  // number they would be 0x660069.
  return ABytes.size() >= 4 && ABytes.size() % 2 == 0 && SurrogatePairValue(ABytes) == -1;
}

// A string destination that is one character: its value, a surrogate pair read as its code point.
int32_t CharacterValue(std::string_view ABytes) {
  const int32_t pair = SurrogatePairValue(ABytes);
  // The pair has to be tried first, as BytesValue would accept its four bytes too and give a
  // negative number. The two bytes 00 41 are no pair and give 0x41.
  return pair != -1 ? pair : BytesValue(ABytes);
}

// The value of each byte as a hexadecimal digit, -1 for other bytes.
const std::array<int8_t, 256> kHexDigits = [] {
  std::array<int8_t, 256> digits{};
  for (int c = 0; c < 256; ++c) digits[static_cast<size_t>(c)] = static_cast<int8_t>(HexDigitValue(static_cast<uint8_t>(c)));
  return digits;
}();

// A hexadecimal string of digits only at AAt, read as the tokenizer would read it: its bytes, and
// the position after it; npos, with ABytes undefined, for anything else.
size_t PlainHexStringEnd(std::string_view AData, size_t AAt, RawByteString& ABytes) {
  if (AAt >= AData.size() || AData[AAt] != '<') return std::string_view::npos;
  const auto digit = [&](size_t i) { return kHexDigits[static_cast<uint8_t>(AData[i])]; };
  const size_t first = AAt + 1;
  size_t last = first;
  while (last < AData.size() && digit(last) >= 0) ++last;
  // No digit at all, or a run that stops at something other than the closing bracket: white space
  // inside the string, the opening of a dictionary and the end of the data are all left to the
  // tokenizer.
  if (last == first || last >= AData.size() || AData[last] != '>') return std::string_view::npos;
  // Rounded up for an odd count: the five digits 12345 need three bytes and give 12 34 50.
  ABytes.resize((last - first + 1) / 2);
  for (size_t i = 0; i < ABytes.size(); ++i) {
    const size_t high = first + 2 * i;
    ABytes[i] = static_cast<char>(digit(high) * 16 + (high + 1 < last ? digit(high + 1) : 0));  // an odd digit pads with 0
  }
  return last + 1;
}

// An integer at AAt: digits only, few enough for any value to fit, and white space after them; the
// token after that must not be a number, which could make them a reference. Its value, and the
// position after the white space; npos for anything else.
size_t PlainIntegerEnd(std::string_view AData, size_t AAt, int32_t& AValue) {
  // Nine digits reach 999999999, which an int32_t holds. A tenth digit stays unread, fails the
  // white space test below and so sends the number to the tokenizer.
  constexpr size_t kMaxDigits = 9;
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(AData[i]); };
  size_t at = AAt;
  int32_t value = 0;
  for (; at < AData.size() && IsDigit(AData[at]) && at - AAt < kMaxDigits; ++at) value = value * 10 + (AData[at] - '0');
  if (at == AAt || at >= AData.size() || !IsPdfWhiteSpace(byte(at))) return std::string_view::npos;
  size_t next = at + 1;
  while (next < AData.size() && IsPdfLineEndOrSpace(byte(next))) ++next;
  // In "12 0 R" the byte after the space belongs to a number, so the tokenizer has to decide
  // whether 12 starts a reference.
  if (next < AData.size() && IsPdfNumberByte(byte(next))) return std::string_view::npos;
  AValue = value;
  // One byte of white space is consumed; ReadPart skips what remains before the next part.
  return at + 1;
}

// Each pair of bytes one UTF-16 unit.
UnicodeString TextOf(std::string_view ABytes) {
  UnicodeString text;
  text.reserve(ABytes.size() / 2);
  // The bound i + 1 drops a last byte that has no partner.
  for (size_t i = 0; i + 1 < ABytes.size(); i += 2)
    text += static_cast<char16_t>(static_cast<uint8_t>(ABytes[i]) << 8 | static_cast<uint8_t>(ABytes[i + 1]));
  return text;
}

}  // namespace

TCMapParser::TCMapParser(TStream* AStream, TPdfCustomSecurityHandler* ASecurityHandler)
    : TCMapParser(AStream, ASecurityHandler, {}) {}

// The stream is borrowed and has to outlive the parser. The typeid test asks for exactly
// TMemoryStream, because a derived class could read differently from its raw data; such a stream,
// like one with a security handler, leaves FMemory null and goes through the tokenizer.
TCMapParser::TCMapParser(TStream* AStream, TPdfCustomSecurityHandler* ASecurityHandler,
                         std::vector<UnicodeString> AUsedChain)
    : TPdfTokenizer(AStream, nullptr, nullptr, ASecurityHandler),
      FSource(AStream),
      FMemory(!ASecurityHandler && typeid(*AStream) == typeid(TMemoryStream) ? static_cast<TMemoryStream*>(AStream)
                                                                              : nullptr),
      FUsedChain(std::move(AUsedChain)) {}

bool TCMapParser::TLinePart::EndsBlock(std::string_view AEndWord) const {
  // The end of the data counts as the end word, so a block that lacks one still finishes instead
  // of looping.
  return !Present || (Kind == TPdfObjectType::otString && IsWord(Bytes, AEndWord));
}

int32_t TCMapParser::TLinePart::CodeValue() const { return IsString() ? BytesValue(Bytes) : -1; }

uint32_t TCMapParser::TLinePart::Bound() const {
  if (!IsString() || Bytes.size() > 8) return 0;
  uint64_t value = 0;
  // The eight bytes 00 00 00 01 00 00 00 FF collect in 64 bits, and the return keeps the low half,
  // FF.
  for (char byte : Bytes) value = value << 8 | static_cast<uint8_t>(byte);
  return static_cast<uint32_t>(value);
}

void TCMapParser::ReadPart(TLinePart& APart) {
  // Bytes is a view of storage the part holds, so it goes stale with the next read into the same
  // part. The block readers therefore use a separate part for each place in a line.
  APart.Object.reset();
  APart.Present = true;
  if (FMemory) {
    const std::string_view data = FMemory->Data();
    size_t at = static_cast<size_t>(std::max<int64_t>(0, FMemory->GetPosition()));
    while (at < data.size() && IsPdfWhiteSpace(static_cast<uint8_t>(data[at]))) ++at;
    size_t end = PlainHexStringEnd(data, at, APart.Decoded);
    if (end != std::string_view::npos) {
      APart.Kind = TPdfObjectType::otString;
      APart.Bytes = APart.Decoded;
    } else if ((end = PlainIntegerEnd(data, at, APart.Number)) != std::string_view::npos) {
      APart.Kind = TPdfObjectType::otNumber;
    }
    if (end != std::string_view::npos) {
      // The position moves only after a match. When neither quick form fits, the tokenizer starts
      // at the byte where this call found the stream.
      FMemory->SetPosition(static_cast<int64_t>(end));
      return;
    }
  }
  APart.Object = LoadCurrentObject();
  APart.Present = APart.Object != nullptr;
  APart.Kind = APart.Present ? APart.Object->GetObjectType() : TPdfObjectType::otNull;
  if (APart.Kind == TPdfObjectType::otString)
    APart.Bytes = static_cast<TPdfString*>(APart.Object.get())->GetTextAsByteString();
  if (APart.Kind == TPdfObjectType::otNumber) APart.Number = static_cast<TPdfNumber*>(APart.Object.get())->GetAsInteger();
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
  // Refuses a missing name, the map itself and a chain that has reached its limit. The loop below
  // refuses names already being parsed: when A uses B and B uses A, the chain of B's parser holds
  // A, and the circle ends there.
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
    // The name stands before its operator, as in "/Base usecmap", so this test has to run before
    // previous is overwritten with the word itself.
    if (IsWord(object.get(), "usecmap") && MayFollow(previous)) {
      auto required = std::make_unique<TCMap>();
      if (ParseRequiredCMap(previous, *required)) {
        // A later "usecmap" replaces the map held here. The code space ranges pass over at once,
        // before the blocks further down are read, while the mappings wait for the merge at the
        // end.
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
      // A number or other object wipes the remembered name, so a "usecmap" right after it is
      // passed over.
      previous.clear();
    }
    // In "/WMode 1 def" the name arrives first, so the value is the next object and
    // ParseWritingMode consumes it.
    if (SameText(previous, u"WMode")) ParseWritingMode(ACMap);
    if (text && ParseKeyword(text->GetText(), ACMap)) break;
    // Only this read is guarded: a damaged token between blocks ends the loop, and what was
    // gathered is still sorted and merged. An error raised inside a block reader goes to the
    // caller before either step.
    try {
      object = LoadCurrentObject();
    } catch (const Exception&) {
      break;
    }
  }
  // Blocks may list codes in any order, so sorting waits until the last one is in.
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
    // Tests the bytes at odd positions. In little-endian UTF-16 text of ASCII characters they are
    // all zero, while in one-byte text the second character already settles it. A full chunk has
    // an even size, so odd positions in the next chunk are odd in the stream as well.
    for (int64_t i = 1; i < got && offset + i + 1 < size && !found; i += 2) found = chunk[static_cast<size_t>(i)] != 0;
    offset += got;
  }
  // The test moved the stream, and parsing has to begin at its first byte.
  FSource->SetPosition(0);
  return found;  // otherwise UTF-16 text with zero high bytes, or too short
}

bool TCMapParser::ParseKeyword(const UnicodeString& AWord, TCMap& ACMap) {
  // An "end" may also close a dictionary inside the map, so it stops the parse only once "endcmap"
  // has been seen.
  if (SameText(AWord, u"end")) return FEndCMapSeen;
  if (SameText(AWord, u"endcmap")) {
    FEndCMapSeen = true;
  } else if (SameText(AWord, u"beginbfchar")) {
    ParseBFChars(ACMap, "endbfchar");
  } else if (SameText(AWord, u"begincidchar")) {
    // The bf and cid blocks share their readers and differ just in the end word: the readers
    // accept both strings and numbers as destinations.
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
  // A built-in map arrives already parsed and is moved out; a map kept as text needs the nested
  // parser below.
  if (std::unique_ptr<TCMap> built = ExternalCMaps().GetBuiltInMap(AName)) {
    AUsedCMap = std::move(*built);
    return true;
  }
  RawByteString text;
  if (!ExternalCMaps().GetCMapText(AName, text)) return false;
  TMemoryStream data(std::move(text));
  std::vector<UnicodeString> chain = FUsedChain;
  // The nested parser gets its own copy of the chain with this map and the new one added, so its
  // MayFollow refuses both.
  if (!FCmapName.empty()) chain.push_back(FCmapName);
  chain.push_back(AName);
  TCMapParser parser(&data, GetSecurityHandler(), std::move(chain));
  parser.ParseToCMap1(AName, AUsedCMap);
  return true;
}

void TCMapParser::ParseWritingMode(TCMap& ACMap) {
  const std::unique_ptr<TPdfBaseObject> value = LoadCurrentObject();
  // The object after the name is used up even when it is no number. A number other than 0 or 1
  // leaves the writing mode as it was.
  if (!value || value->GetObjectType() != TPdfObjectType::otNumber) return;
  const int32_t mode = static_cast<TPdfNumber*>(value.get())->GetAsInteger();
  if (mode == 0) ACMap.SetWritingMode(TWritingMode::wmHorizontal);
  if (mode == 1) ACMap.SetWritingMode(TWritingMode::wmVertical);
}

void TCMapParser::ParseCodeSpaceRange(TCMap& ACMap) {
  TLinePart first, last;
  for (;;) {
    ReadPart(first);
    if (first.EndsBlock("endcodespacerange")) return;
    ReadPart(last);
    // A block may end between pairs but not inside one: a low bound without its high bound raises.
    if (last.EndsBlock("endcodespacerange")) throw EParserError(kInvalidCodeSpace);
    ACMap.AddCodeSpaceRange(first.Bound(), last.Bound(), first.CodeBytes());
  }
}

void TCMapParser::ParseBFChars(TCMap& ACMap, const char* AEndWord) {
  TLinePart source, destination;
  for (;;) {
    ReadPart(source);
    if (source.EndsBlock(AEndWord)) return;
    ReadPart(destination);
    if (destination.EndsBlock(AEndWord)) throw EParserError(kInvalidBlock);
    const int32_t code = source.CodeValue();
    // Text of several characters is stored beside a target of -1. The code 01 with 00 66 00 69
    // becomes the range 1 to 1 with the text "fi".
    if (destination.Kind == TPdfObjectType::otString && IsTextDestination(destination.Bytes)) {
      ACMap.AddCodeRange(code, code, source.CodeBytes(), -1, TextOf(destination.Bytes));
      continue;
    }
    // An empty destination string keeps this -1 and is still added as a range without text;
    // TPdfEncoding::GivesNoText recognises such a range as a glyph with no text.
    int32_t target = -1;
    if (destination.Kind == TPdfObjectType::otString) target = CharacterValue(destination.Bytes);
    if (destination.Kind == TPdfObjectType::otNumber) target = destination.Number;
    ACMap.AddCodeRange(code, code, source.CodeBytes(), target);
  }
}

void TCMapParser::ParseBFRange(TCMap& ACMap, const char* AEndWord) {
  TLinePart first, last, destination;
  for (;;) {
    ReadPart(first);
    if (first.EndsBlock(AEndWord)) return;
    ReadPart(last);
    if (last.EndsBlock(AEndWord)) throw EParserError(kInvalidRange);
    ReadPart(destination);
    if (destination.EndsBlock(AEndWord)) throw EParserError(kInvalidRange);
    const int32_t start = first.CodeValue(), end = last.CodeValue(), bytes = first.CodeBytes();

    // Stays -1 when the destination is a text or a list, whose ranges the branches below add
    // themselves. The codes 20 to 7E with 00 20 reach the last line as one range with target 0x20.
    int32_t target = -1;
    if (destination.Kind == TPdfObjectType::otNumber) {
      target = destination.Number;
    } else if (destination.Kind == TPdfObjectType::otString) {
      if (IsTextDestination(destination.Bytes)) {
        AddTextRange(ACMap, start, end, bytes, TextOf(destination.Bytes));
      } else if (destination.Bytes.size() <= 4) {
        target = CharacterValue(destination.Bytes);
      }
    } else if (destination.Kind == TPdfObjectType::otArray) {
      auto* targets = static_cast<TPdfArray*>(destination.Object.get());
      if (targets->GetCount() == 0) return;
      AddTargetList(ACMap, start, bytes, *targets);
    }
    if (target != -1) ACMap.AddCodeRange(start, end, bytes, target);
  }
}

void TCMapParser::AddTargetList(TCMap& ACMap, int32_t AStart, int32_t ABytes, TPdfArray& ATargets) {
  for (int32_t i = 0; i < ATargets.GetCount(); ++i) {
    TPdfString* element = AsString(Resolved(ATargets.GetItem(i)));
    // An element that is no string leaves its code unmapped but still uses up its place. With a
    // start of 10, the third element belongs to 12 whatever the second one was.
    if (!element) continue;
    const RawByteString& text = element->GetTextAsByteString();
    // Added as unsigned numbers, because signed overflow near the largest code would be undefined.
    const int32_t code = static_cast<int32_t>(static_cast<uint32_t>(AStart) + static_cast<uint32_t>(i));
    if (IsTextDestination(text)) {
      AddTextRange(ACMap, code, code, ABytes, TextOf(text));
    } else {
      ACMap.AddCodeRange(code, code, ABytes, CharacterValue(text));
    }
  }
}

// The text for the first code; each later code raises the text's last unit by its offset.
void TCMapParser::AddTextRange(TCMap& ACMap, int32_t AStart, int32_t AEnd, int32_t ABytes, const UnicodeString& AText) {
  if (AText.empty() || AEnd < AStart) return;
  const int64_t room = 0xFFFF - int64_t{AText.back()};
  // The smallest of three limits: the length of the range, the steps until the last unit would
  // pass FFFF, and the number of texts this parser may still write out. With a last unit of FFFE,
  // room is 1 and two codes at most get a text. The 64-bit sums keep the range length from
  // overflowing.
  const int64_t count = std::min({int64_t{AEnd} - AStart + 1, room + 1, FTextCodesLeft});
  FTextCodesLeft -= count;
  for (int64_t offset = 0; offset < count; ++offset) {
    // The codes 01 to 03 with the text "fi" give "fi", "fj" and "fk".
    UnicodeString text = AText;
    text.back() = static_cast<char16_t>(text.back() + offset);
    ACMap.AddCodeRange(static_cast<int32_t>(AStart + offset), static_cast<int32_t>(AStart + offset), ABytes, -1, text);
  }
}

}  // namespace vl
