#include "PDF.Tokenizer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "PDF.AnnotationInterface.h"
#include "PDF.Collections.h"
#include "PDF.FontInterface.h"
#include "PDF.ObjectStream.h"
#include "PDF.Objects.h"
#include "PDF.SecurityInterface.h"
#include "PDF.Stream.h"
#include "PDF.XRef.h"
#include "platform/KV_Utils.h"
#include "platform/PdfUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

constexpr uint8_t kNul = 0, kTab = 9, kLf = 10, kCr = 13, kSpace = 32;

// Indirect /Length values resolved while another one is being resolved.
constexpr size_t kMaxNestedLengthLookups = 16;

const char16_t kUnexpectedEnd[] = u"Unerwartetes Dateiende";
const char16_t kNestingTooDeep[] = u"Objekte sind zu tief verschachtelt";
constexpr std::string_view kEndStream = "endstream";
constexpr std::string_view kEndObj = "endobj";

constexpr std::array<bool, 256> kNameDelimiters = [] {
  std::array<bool, 256> table{};
  for (const uint8_t b : {kNul, kTab, kLf, kCr, kSpace})
    table[b] = true;
  for (const char c : std::string_view("%()/<>[]{}"))
    table[static_cast<uint8_t>(c)] = true;
  return table;
}();
bool IsNameDelimiter(uint8_t b) { return kNameDelimiters[b]; }
// Whether the byte starts a token; a comment runs to the end of its line.
bool StartsToken(uint8_t AByte, bool& AInComment) {
  if (AInComment) {
    AInComment = AByte != kLf && AByte != kCr;
  } else if (AByte == '%') {
    AInComment = true;
  } else {
    return !IsPdfWhiteSpace(AByte);
  }
  return false;
}
bool IsWhiteSpaceOnly(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return IsPdfWhiteSpace(static_cast<uint8_t>(c)); });
}
bool DeclaresZeroLength(TPdfDictionary& ADictionary) {
  TPdfBaseObject* value = ADictionary.Lookup(u"Length");
  return value && value->GetObjectType() == TPdfObjectType::otNumber &&
         static_cast<TPdfNumber*>(value)->GetAsInteger() == 0;
}

bool TryParseInt32(std::string_view text, int32_t& value) {
  const char* end = text.data() + text.size();
  const auto res = std::from_chars(text.data(), end, value);
  return res.ec == std::errc() && res.ptr == end && !text.empty();
}

// Stream data ends before "endstream" less one CR LF and then one more LF or CR.
RawByteString WithoutFinalLineEnd(RawByteString text) {
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
  if (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Where "endstream" starts inside the bytes copied for a /Length that was too long, or npos.
size_t OvershotStreamEnd(const RawByteString& copied, const RawByteString& after, bool found) {
  if (const size_t end = copied.find(kEndStream); end != RawByteString::npos) return end;
  const size_t tail = copied.size() > kEndStream.size() - 1 ? copied.size() - (kEndStream.size() - 1) : 0;
  RawByteString window = copied.substr(tail);
  window += (found ? after + RawByteString(kEndStream) : after).substr(0, kEndStream.size() - 1);
  const size_t at = window.find(kEndStream);
  return at != RawByteString::npos && tail + at < copied.size() ? tail + at : RawByteString::npos;
}

// ASCII letters compared without regard to case.
bool SameBytesText(std::string_view bytes, std::string_view word) {
  return bytes.size() == word.size() &&
         std::equal(bytes.begin(), bytes.end(), word.begin(), [](char a, char b) { return (a | 0x20) == (b | 0x20); });
}

// The entries move rather than being copied; a copied reference would not know what the
// length lookup resolved, and the object it found may go before the stream does.
void ForgetResolvedLength(TPdfDictionary& ADictionary) {
  for (const char16_t* key : {u"Length", u"length"})
    if (auto* length = ObjectAs<TPdfReference>(ADictionary.Lookup(key), TPdfObjectType::otReference))
      length->SetReference(nullptr);
}

// As GetType() == "Annot", without copying the name.
bool HasAnnotType(TPdfDictionary& ADictionary) {
  for (const char16_t* key : {u"Type", u"type"})
    if (auto* name = ObjectAs<TPdfName>(ADictionary.LookupAndResolve(key), TPdfObjectType::otName))
      return name->GetName() == u"Annot";
  return false;
}

bool IsInfoKey(const UnicodeString& key) {
  for (const char16_t* info : {u"Creator", u"Title", u"Author", u"Producer", u"Keywords", u"Subject"})
    if (SameText(key, info)) return true;
  return false;
}

// Streams whose indirect /Length is being resolved on this thread, innermost last. A length
// lookup re-enters the object manager, which may read another stream; cycles must stop.
thread_local std::vector<std::pair<int32_t, int32_t>> tStreamsResolvingLength;

bool MayResolveLength(int32_t objectNumber, int32_t generationNumber) {
  if (tStreamsResolvingLength.size() >= kMaxNestedLengthLookups) return false;
  if (objectNumber <= 0) return true;
  return std::find(tStreamsResolvingLength.begin(), tStreamsResolvingLength.end(),
                   std::make_pair(objectNumber, generationNumber)) == tStreamsResolvingLength.end();
}

class TLengthLookupScope {
 public:
  TLengthLookupScope(int32_t objectNumber, int32_t generationNumber) {
    tStreamsResolvingLength.emplace_back(objectNumber, generationNumber);
  }
  ~TLengthLookupScope() { tStreamsResolvingLength.pop_back(); }
  TLengthLookupScope(const TLengthLookupScope&) = delete;
  TLengthLookupScope& operator=(const TLengthLookupScope&) = delete;
};

// Nesting of arrays and dictionaries being read on this thread, also across the nested reads
// that resolving an indirect /Length starts.
thread_local int32_t tParseDepth = 0;

class TParseDepthGuard {
 public:
  TParseDepthGuard() {
    if (tParseDepth >= MaxObjectNesting) throw EParserError(kNestingTooDeep);
    ++tParseDepth;
  }
  ~TParseDepthGuard() { --tParseDepth; }
  TParseDepthGuard(const TParseDepthGuard&) = delete;
  TParseDepthGuard& operator=(const TParseDepthGuard&) = delete;
};

}  // namespace

struct TPdfTokenizer::TToken {
  TPdfObjectType Kind = TPdfObjectType::otUnknown;
  bool EndOfData = false;
  std::unique_ptr<TPdfBaseObject> Object;
};

struct TPdfTokenizer::TParseContext {
  int32_t ObjectNumber = 0;
  int32_t GenerationNumber = 0;
  TLoadContext LoadContext = TLoadContext::lcNormal;
};

TPdfTokenizer::TPdfTokenizer(TStream* AStream, std::shared_ptr<IFontManager> APdfFontManager,
                             TPdfObjectManager* APdfObjectManager, TPdfCustomSecurityHandler* ASecurityHandler)
    : FStreamSize(AStream->GetSize()),
      FStream(AStream),
      FMemoryStream(dynamic_cast<TMemoryStream*>(AStream)),
      FBufferedStream(typeid(*AStream) == typeid(TBufferedStream) ? static_cast<TBufferedStream*>(AStream) : nullptr),
      FSecurityHandler(ASecurityHandler),
      FPdfObjectManager(APdfObjectManager),
      FPdfFontManager(std::move(APdfFontManager)) {}

TPdfTokenizer::~TPdfTokenizer() = default;

// ---------------------------------------------------------------- bytes

void TPdfTokenizer::StepBack(int64_t ACount) {
  if (ACount > 0) FStream->Seek(-ACount, TSeekOrigin::soCurrent);
}

int64_t TPdfTokenizer::Position() {
  if (FBufferedStream) {
    if (const int64_t position = FBufferedStream->LoadedPosition(); position >= 0) return position;
  }
  return FStream->GetPosition();
}

bool TPdfTokenizer::AtEnd() { return Position() >= StreamSize(); }

bool TPdfTokenizer::SkipWhiteSpaceAndComments(uint8_t& AFirstByte) {
  bool inComment = false;
  if (FBufferedStream) {
    const std::string_view loaded = FBufferedStream->LoadedAhead();
    for (size_t i = 0; i < loaded.size(); ++i) {
      if (!StartsToken(static_cast<uint8_t>(loaded[i]), inComment)) continue;
      FBufferedStream->SkipLoaded(i + 1);
      AFirstByte = static_cast<uint8_t>(loaded[i]);
      return true;
    }
    FBufferedStream->SkipLoaded(loaded.size());
  }
  uint8_t b;
  while (ReadByte(b)) {
    if (StartsToken(b, inComment)) {
      AFirstByte = b;
      return true;
    }
  }
  return false;
}

bool TPdfTokenizer::ReadTokenStart(uint8_t& AFirstByte) {
  return !AtEnd() && SkipWhiteSpaceAndComments(AFirstByte);
}

TPdfTokenizer::TStreamEnd TPdfTokenizer::ReadUntilStreamEnd(RawByteString& ARead) {
  ARead.clear();
  const int64_t start = Position();
  RawByteString block(1024, '\0');  // grows: the end is usually near
  size_t searchFrom = 0;
  for (;; block.resize(std::min<size_t>(block.size() * 2, 65536))) {
    const int64_t got = FStream->Read(block.data(), static_cast<int64_t>(block.size()));
    if (got <= 0) return TStreamEnd::seEndOfData;
    ARead.append(block.data(), static_cast<size_t>(got));
    const size_t endStream = ARead.find(kEndStream, searchFrom);
    const size_t endObj = ARead.find(kEndObj, searchFrom);
    if (endStream != RawByteString::npos && endStream < endObj) {
      FStream->SetPosition(start + static_cast<int64_t>(endStream + kEndStream.size()));
      ARead.resize(endStream);
      return TStreamEnd::seEndStream;
    }
    if (endObj != RawByteString::npos) {
      FStream->SetPosition(start + static_cast<int64_t>(endObj));
      ARead.resize(endObj);
      return TStreamEnd::seEndObj;
    }
    searchFrom = ARead.size() >= kEndStream.size() ? ARead.size() - kEndStream.size() + 1 : 0;
  }
}

// ---------------------------------------------------------------- tokens

std::unique_ptr<TPdfBaseObject> TPdfTokenizer::InternalGetNextObject(TPdfObjectType& AKind, bool& AEndOfData,
                                                                     int32_t AObjectNumber,
                                                                     int32_t AGenerationNumber, bool ADecrypt) {
  TParseContext context;
  context.ObjectNumber = AObjectNumber;
  context.GenerationNumber = AGenerationNumber;
  TToken token = ReadToken(context, ADecrypt);
  AKind = token.Kind;
  AEndOfData = token.EndOfData;
  return std::move(token.Object);
}

TPdfTokenizer::TToken TPdfTokenizer::ReadToken(const TParseContext& AContext, bool ADecrypt) {
  uint8_t first;
  if (!ReadTokenStart(first)) {
    TToken token;
    token.EndOfData = true;
    return token;
  }
  return ReadTokenFrom(first, AContext, ADecrypt);
}

TPdfTokenizer::TToken TPdfTokenizer::ReadTokenFrom(uint8_t AFirstByte, const TParseContext& AContext, bool ADecrypt) {
  TToken token;
  switch (AFirstByte) {
    case '(':
      return ReadLiteralString(AContext, ADecrypt);
    case '<':
      return ReadHexStringOrDictionary(AContext, ADecrypt);
    case '>': {
      uint8_t second;
      ReadByte(second);  // the second ">" of ">>"
      return token;
    }
    case ']':
      return token;
    case '[':
      token.Kind = TPdfObjectType::otArray;
      token.Object = std::make_unique<TPdfArray>();
      return token;
    case '/':
      return ReadName();
    default:
      if (IsPdfNumberByte(AFirstByte)) return ReadNumberOrReference(AFirstByte);
      return ReadKeyword(AFirstByte);
  }
}

RawByteString TPdfTokenizer::Decrypt(RawByteString ABytes, const TParseContext& AContext, bool ADecrypt) const {
  if (!ADecrypt || !FSecurityHandler) return ABytes;
  return FSecurityHandler->DecryptString(ABytes, AContext.ObjectNumber, AContext.GenerationNumber);
}

void TPdfTokenizer::ObjectDamaged(bool AIsRepaired) {
  if (FOnObjectDamaged) FOnObjectDamaged(this, AIsRepaired);
}

TPdfTokenizer::TToken TPdfTokenizer::ReadLiteralString(const TParseContext& AContext, bool ADecrypt) {
  TToken token;
  token.Kind = TPdfObjectType::otString;
  RawByteString body;
  int64_t depth = 1;
  uint8_t previous = 0;
  uint8_t b;
  bool closed = false;
  while (!closed && ReadByte(b)) {
    if (b == '\\' && previous == '\\') {
      body += static_cast<char>(b);
      previous = 0;
      continue;
    }
    if (previous != '\\') {
      if (b == '(') ++depth;
      if (b == ')') closed = --depth == 0;
    }
    if (!closed) body += static_cast<char>(b);
    previous = b;
  }
  token.EndOfData = !closed;
  token.Object = std::make_unique<TPdfString>(Decrypt(WinAnsiDecode(body), AContext, ADecrypt));
  return token;
}

TPdfTokenizer::TToken TPdfTokenizer::ReadHexStringOrDictionary(const TParseContext& AContext, bool ADecrypt) {
  TToken token;
  uint8_t b;
  if (!ReadByte(b)) throw EParserError(kUnexpectedEnd);
  if (b == '<') {
    token.Kind = TPdfObjectType::otDictionary;
    token.Object = std::make_unique<TPdfDictionary>();
    return token;
  }
  token.Kind = TPdfObjectType::otString;
  // The first byte is kept unchecked; digits that are not hexadecimal count as 0.
  RawByteString digits;
  if (!IsPdfWhiteSpace(b)) digits += static_cast<char>(b);
  if (b != '>') {
    for (;;) {
      if (!ReadByte(b)) throw EParserError(kUnexpectedEnd);
      if (IsPdfWhiteSpace(b)) continue;
      if (b == '>') break;
      if (HexDigitValue(b) < 0 && !FLenientHexStrings) {
        const RawByteString soFar = ("<" + digits).substr(0, 30);
        throw EParserError(TranslateFormat(
            u"Ungültiges Zeichen im hexadizimal kodierten String oder Stream: \"%s\" (x%sh)\r\nStackwerte: %s",
            {Win1252ToString(RawByteString(1, static_cast<char>(b))), IntToHex(b, 2), Win1252ToString(soFar)}));
      }
      digits += static_cast<char>(b);
    }
  } else {
    digits.clear();
  }
  if (digits.size() % 2 != 0) digits += '0';
  RawByteString bytes = DecodeHexToBin(digits);
  if (!ADecrypt || !FSecurityHandler) {
    token.Object = std::make_unique<TPdfString>(bytes);
    return token;
  }
  // A text string; its bytes are set directly because the code page cannot carry every byte.
  const RawByteString decrypted = Decrypt(std::move(bytes), AContext, ADecrypt);
  auto text = std::make_unique<TPdfString>(Win1252ToString(decrypted), false);
  text->SetTextAsByteString(decrypted);
  token.Object = std::move(text);
  return token;
}

TPdfTokenizer::TToken TPdfTokenizer::ReadName() {
  TToken token;
  token.Kind = TPdfObjectType::otName;
  token.Object = std::make_unique<TPdfName>(ReadNameText());
  return token;
}

// The bytes up to a delimiter, which is passed over when it is white space; they stay valid
// until the next read. They are looked at in one piece: names are most of what object streams hold.
std::string_view TPdfTokenizer::ReadNameBytes() {
  for (size_t wanted = 64;; wanted *= 2) {
    const TBytesAhead ahead = BytesAhead(wanted);
    const std::string_view bytes = ahead.Bytes;
    size_t end = 0;
    while (end < bytes.size() && !IsNameDelimiter(static_cast<uint8_t>(bytes[end]))) ++end;
    if (end == bytes.size() && !ahead.ToEnd) continue;
    const bool passDelimiter = end < bytes.size() && IsPdfWhiteSpace(static_cast<uint8_t>(bytes[end]));
    PassAhead(end + (passDelimiter ? 1 : 0));
    return bytes.substr(0, end);
  }
}

UnicodeString TPdfTokenizer::ReadNameText() {
  const std::string_view raw = ReadNameBytes();
  if (FMinorPdfVersion == 1 || raw.find('#') == std::string_view::npos) return BytesToWide(raw);
  return BytesToWide(DecodeNameEscapes(raw));
}

TReferenceTail ScanReferenceTail(std::string_view AData, size_t AAt) {
  const size_t size = AData.size();
  const auto byteAt = [AData](size_t i) { return static_cast<uint8_t>(AData[i]); };
  TReferenceTail tail;
  size_t at = AAt;
  while (at < size && IsPdfLineEndOrSpace(byteAt(at))) ++at;
  int64_t generation = 0;
  bool digits = false;
  for (; at < size && IsPdfNumberByte(byteAt(at)); ++at) {
    if (!IsDigit(AData[at]) || generation > std::numeric_limits<int32_t>::max()) continue;
    generation = generation * 10 + (AData[at] - '0');
    digits = true;
  }
  if (at < size && IsPdfLineEndOrSpace(byteAt(at))) {
    while (at < size && IsPdfLineEndOrSpace(byteAt(at))) ++at;
    tail.Found = at < size && (AData[at] == 'R' || AData[at] == 'r');
  }
  tail.End = tail.Found ? at + 1 : at;
  if (tail.Found && digits && generation <= std::numeric_limits<int32_t>::max())
    tail.Generation = static_cast<int32_t>(generation);
  return tail;
}

TPdfTokenizer::TBytesAhead TPdfTokenizer::BytesAhead(size_t AWanted) {
  if (FMemoryStream) {
    const std::string_view data = FMemoryStream->Data();
    const auto position = static_cast<size_t>(FMemoryStream->GetPosition());
    return {position < data.size() ? data.substr(position) : std::string_view(), true};
  }
  if (FBufferedStream) {
    const std::string_view loaded = FBufferedStream->LoadedAhead();
    if (loaded.size() >= AWanted) return {loaded.substr(0, AWanted), false};
  }
  const int64_t start = Position();
  FLookAhead.resize(AWanted);
  const int64_t got = std::max<int64_t>(FStream->Read(FLookAhead.data(), static_cast<int64_t>(AWanted)), 0);
  FStream->SetPosition(start);
  return {std::string_view(FLookAhead.data(), static_cast<size_t>(got)), static_cast<size_t>(got) < AWanted};
}

void TPdfTokenizer::PassAhead(size_t ACount) {
  if (FBufferedStream && FBufferedStream->SkipLoaded(ACount)) return;
  FStream->Seek(static_cast<int64_t>(ACount), TSeekOrigin::soCurrent);
}

// The bytes after the first are looked at in one piece, read again in a larger one where they
// end before the token can be told.
TPdfTokenizer::TToken TPdfTokenizer::ReadNumberOrReference(uint8_t AFirstByte) {
  for (size_t wanted = 32;; wanted *= 2) {
    const TBytesAhead ahead = BytesAhead(wanted);
    const std::string_view bytes = ahead.Bytes;
    size_t end = 0;
    while (end < bytes.size() && IsPdfNumberByte(static_cast<uint8_t>(bytes[end]))) ++end;
    if (end == bytes.size() && !ahead.ToEnd) continue;
    RawByteString run(1, static_cast<char>(AFirstByte));
    run.append(bytes.substr(0, end));
    // A reference needs white space after its number; a delimiter there cannot precede "g R".
    const bool spaceAfter = end < bytes.size() && IsPdfWhiteSpace(static_cast<uint8_t>(bytes[end]));
    int32_t objectNumber;
    if (spaceAfter && TryParseInt32(run, objectNumber) && objectNumber != -1) {
      const TReferenceTail tail = ScanReferenceTail(bytes, end + 1);
      if (!tail.Found && tail.End >= bytes.size() && !ahead.ToEnd) continue;
      if (tail.Found) {
        PassAhead(tail.End);
        TToken token;
        token.Kind = TPdfObjectType::otReference;
        token.Object = TPdfReference::CreateReference(objectNumber, nullptr, FPdfObjectManager, tail.Generation);
        return token;
      }
    }
    PassAhead(spaceAfter ? end + 1 : end);
    TToken token;
    token.Kind = TPdfObjectType::otNumber;
    token.Object = TPdfNumber::CreateAsAsciiString(CheckedNumberText(run));
    return token;
  }
}

std::string_view TPdfTokenizer::CheckedNumberText(std::string_view ARun) {
  const size_t signLength = ARun[0] == '-' ? 1 : 0;
  size_t firstOther = signLength;
  while (firstOther < ARun.size() && IsDigit(ARun[firstOther])) ++firstOther;
  if (firstOther < ARun.size() || firstOther == signLength) {
    // Not an integer: reals and malformed text stay, over-long text becomes 0.
    if (firstOther + 1 <= 20) return ARun;
    ObjectDamaged(true);
    return "0";
  }
  const size_t firstSignificant = std::min(ARun.find_first_not_of('0', signLength), ARun.size());
  const std::string_view digits(ARun.data() + firstSignificant, ARun.size() - firstSignificant);
  const bool outOfRange = digits.size() > 10 || (digits.size() == 10 && digits > "2147483647");
  // Unsigned 32-bit values (writers put /P so) keep their exact value and read as the largest
  // integer elsewhere.
  const bool unsigned32 = signLength == 0 && digits.size() == 10 && digits <= "4294967295";
  if (!outOfRange || unsigned32) return ARun;
  ObjectDamaged(true);
  return signLength == 1 ? "-2147483647" : "2147483647";
}

bool TPdfTokenizer::IsStructureWord(const RawByteString& AWord) {
  for (const char* word : {"obj", "endstream", "xref", "trailer", "startxref"})
    if (AWord == word) return true;
  return false;
}

TPdfTokenizer::TToken TPdfTokenizer::ReadKeyword(uint8_t AFirstByte) {
  TToken token;
  token.Kind = TPdfObjectType::otString;
  RawByteString text(1, static_cast<char>(AFirstByte));
  uint8_t b = 0;
  bool terminated = false;
  for (;;) {
    const bool isTrue = SameBytesText(text, "true");
    if (isTrue || SameBytesText(text, "false")) {
      token.Kind = TPdfObjectType::otBoolean;
      token.Object = std::make_unique<TPdfBoolean>(isTrue);
      return token;
    }
    if (SameBytesText(text, "null")) {
      token.Kind = TPdfObjectType::otNull;
      token.Object = std::make_unique<TPdfNull>();
      return token;
    }
    if (!ReadByte(b)) break;
    // Content streams write operators against delimiters, as in "Td[(A)]TJ".
    if (IsPdfWhiteSpace(b) || (IsNameDelimiter(b) && b != '%')) {
      if (!IsPdfWhiteSpace(b)) StepBack(1);
      terminated = true;
      break;
    }
    text += static_cast<char>(b);
  }
  if (!terminated && text != "endobj") throw EParserError(kUnexpectedEnd);
  if (SameBytesText(text, "stream")) {
    token.Kind = TPdfObjectType::otStream;
    token.Object = std::make_unique<TPdfStream>();
    if (terminated && b != ']') SkipEndOfLineAfterStream(b);
    return token;
  }
  if (text != "endobj") token.Object = std::make_unique<TPdfString>(Win1252ToString(text), false);
  return token;
}

void TPdfTokenizer::SkipEndOfLineAfterStream(uint8_t ATerminator) {
  uint8_t b = ATerminator;
  while (b != kLf && b != kCr) {
    if (!ReadByte(b)) return;
  }
  if (b == kCr && ReadByte(b) && b != kLf) StepBack(1);
}

// ---------------------------------------------------------------- objects

std::unique_ptr<TPdfBaseObject> TPdfTokenizer::LoadCurrentObject(int32_t AObjectNumber, int32_t AGenerationNumber,
                                                                 TLoadContext ALoadContext) {
  TParseContext context;
  context.ObjectNumber = AObjectNumber;
  context.GenerationNumber = AGenerationNumber;
  context.LoadContext = ALoadContext;
  return LoadObject(context);
}

std::unique_ptr<TPdfBaseObject> TPdfTokenizer::LoadCurrentObject() {
  return LoadCurrentObject(0, 0, TLoadContext::lcNormal);
}

std::unique_ptr<TPdfBaseObject> TPdfTokenizer::LoadObject(const TParseContext& AContext) {
  TToken token = ReadToken(AContext, true);
  if (token.EndOfData || !token.Object) return std::move(token.Object);
  if (token.Kind == TPdfObjectType::otArray) {
    ReadArray(static_cast<TPdfArray&>(*token.Object), AContext);
    return std::move(token.Object);
  }
  if (token.Kind != TPdfObjectType::otDictionary) return std::move(token.Object);
  std::unique_ptr<TPdfDictionary> dictionary(static_cast<TPdfDictionary*>(token.Object.release()));
  ReadDictionary(*dictionary, AContext);
  if (HasAnnotType(*dictionary)) dictionary = AsAnnotation(std::move(dictionary));
  return ReadStreamAfterDictionary(std::move(dictionary), AContext);
}

// Whether the next token has to be read: only one starting with s or S can be "stream", and
// others are passed over only where reading them would change nothing but the position
// (a number may report damage, a string is decrypted).
bool TPdfTokenizer::MayStartStream() {
  uint8_t first;
  if (!ReadTokenStart(first)) return false;
  if (first == 's' || first == 'S' || IsPdfNumberByte(first)) return true;
  return FSecurityHandler && (first == '(' || first == '<');
}

std::unique_ptr<TPdfDictionary> TPdfTokenizer::AsAnnotation(std::unique_ptr<TPdfDictionary> ADictionary) {
  // Choosing the class may read the widget's parent from the same file.
  const int64_t position = Position();
  std::unique_ptr<TPdfDictionary> annotation = CreateAnnotation(*ADictionary, FPdfObjectManager, FPdfFontManager);
  FStream->SetPosition(position);
  if (!annotation) return ADictionary;
  return annotation;
}

std::unique_ptr<TPdfBaseObject> TPdfTokenizer::ReadStreamAfterDictionary(std::unique_ptr<TPdfDictionary> ADictionary,
                                                                         const TParseContext& AContext) {
  const int64_t afterDictionary = Position();
  if (!MayStartStream()) {
    FStream->SetPosition(afterDictionary);
    return ADictionary;
  }
  FStream->SetPosition(afterDictionary);
  TToken next;
  try {
    next = ReadToken(AContext, true);
  } catch (const EParserError&) {
    // Whatever follows is not "stream", and not this object's damage (data cut short after it).
    FStream->SetPosition(afterDictionary);
    return ADictionary;
  }
  if (next.Kind != TPdfObjectType::otStream || !next.Object) {
    FStream->SetPosition(afterDictionary);
    return ADictionary;
  }
  if (FDisableStreamObjectLoading) {
    FStream->SetPosition(afterDictionary);
    return nullptr;
  }
  if (AContext.LoadContext == TLoadContext::lcStreamDictionary) {
    FStream->SetPosition(afterDictionary);
    return ADictionary;
  }
  std::unique_ptr<TPdfStream> stream = CreateStreamForType(ADictionary->GetType());
  ReadStream(*stream, *ADictionary, AContext);
  stream->GetDictionary()->TakeEntries(*ADictionary);
  ForgetResolvedLength(*stream->GetDictionary());
  if (AContext.LoadContext != TLoadContext::lcObjectDigest) stream->SetSecurityHandler(FSecurityHandler);
  return stream;
}

std::unique_ptr<TPdfStream> TPdfTokenizer::CreateStreamForType(const UnicodeString& AType) {
  if (SameText(AType, u"XRef")) return std::make_unique<TPdfXRefStream>();
  if (SameText(AType, u"ObjStm")) return std::make_unique<TPdfObjectStream>(FPdfObjectManager, FPdfFontManager);
  if (SameText(AType, u"Metadata")) return std::make_unique<TPdfMetadataStream>();
  return std::make_unique<TPdfStream>();
}

bool TPdfTokenizer::ReadArray(TPdfArray& AArray, const TParseContext& AContext) {
  TParseDepthGuard guard;
  while (!AtEnd()) {
    uint8_t first;
    if (!SkipWhiteSpaceAndComments(first)) return true;
    TToken token = ReadTokenFrom(first, AContext, true);
    if (token.EndOfData) return true;
    if (!token.Object) return false;
    if (token.Kind == TPdfObjectType::otArray) {
      if (ReadArray(static_cast<TPdfArray&>(*token.Object), AContext)) throw EParserError(kUnexpectedEnd);
    } else if (token.Kind == TPdfObjectType::otDictionary) {
      auto& dictionary = static_cast<TPdfDictionary&>(*token.Object);
      if (ReadDictionary(dictionary, AContext)) {
        const bool hasEntries = dictionary.GetCount() > 0;
        AArray.Add(std::move(token.Object));
        if (hasEntries) return false;  // the syntax cannot be followed further
        continue;
      }
      const int64_t afterDictionary = Position();
      TToken next = ReadToken(AContext, true);
      if (next.Kind == TPdfObjectType::otStream && next.Object) {
        ReadStream(static_cast<TPdfStream&>(*next.Object), dictionary, AContext);
        token.Object = std::move(next.Object);
      } else {
        FStream->SetPosition(afterDictionary);
      }
    }
    AArray.Add(std::move(token.Object));
  }
  return false;
}

bool TPdfTokenizer::ReadDictionary(TPdfDictionary& ADictionary, const TParseContext& AContext) {
  TParseDepthGuard guard;
  for (;;) {
    if (AtEnd()) return true;
    uint8_t first;
    if (!SkipWhiteSpaceAndComments(first)) throw EParserError(kUnexpectedEnd);
    // A key is read as text, without making a name object of it.
    if (first == '/') {
      if (!ReadDictionaryValue(ADictionary, ReadNameText(), AContext)) return true;
      continue;
    }
    TToken key = ReadTokenFrom(first, AContext, true);
    if (key.EndOfData) throw EParserError(kUnexpectedEnd);
    if (!key.Object) return ADictionary.GetCount() == 0;
    // "def" of PostScript-style dictionaries and other stray words are passed over; the words of the
    // file's structure mean the dictionary was never closed.
    if (key.Kind == TPdfObjectType::otString && first != '(' && first != '<' &&
        !IsStructureWord(static_cast<TPdfString&>(*key.Object).GetTextAsByteString()))
      continue;
    return true;
  }
}

// Reads the value of one entry; false when the dictionary ended irregularly.
bool TPdfTokenizer::ReadDictionaryValue(TPdfDictionary& ADictionary, const UnicodeString& AKey,
                                        const TParseContext& AContext) {
  const bool isSignatureValue = AContext.LoadContext == TLoadContext::lcSignatureDict &&
                                (AKey == u"Contents" || AKey == u"DigestValue");
  TToken value = ReadToken(AContext, !isSignatureValue);
  if (value.EndOfData) {
    if (IsInfoKey(AKey)) {
      ADictionary.Add(u"Creator", std::make_unique<TPdfString>(UnicodeString(u"Syntax error"), false));
      return false;
    }
    if (Trim(AKey).empty()) return false;
    throw EParserError(Format(u"Nicht abgeschlossener String (\"%s\")", {AKey}));
  }
  if (!value.Object) return true;
  if (value.Kind == TPdfObjectType::otArray) ReadArray(static_cast<TPdfArray&>(*value.Object), AContext);
  if (value.Kind == TPdfObjectType::otDictionary)
    ReadNestedDictionary(static_cast<TPdfDictionary&>(*value.Object), AContext);
  if (!AKey.empty()) ADictionary.Add(AKey, std::move(value.Object));
  return true;
}

// Entries after junk inside a nested dictionary are still collected.
void TPdfTokenizer::ReadNestedDictionary(TPdfDictionary& ADictionary, const TParseContext& AContext) {
  while (ReadDictionary(ADictionary, AContext) && !AtEnd() && ADictionary.GetCount() > 0) {
  }
}

// ---------------------------------------------------------------- stream data

void TPdfTokenizer::ReadStream(TPdfStream& AStream, TPdfDictionary& ADictionary, const TParseContext& AContext) {
  AStream.SetID(AContext.ObjectNumber, AContext.GenerationNumber);
  const int64_t dataStart = Position();
  const int32_t length = StreamLength(ADictionary, AContext);
  FStream->SetPosition(dataStart);
  RawByteString data = length > 0 && dataStart + length < StreamSize() ? ReadStreamDataWithLength(dataStart, length)
                                                                       : ScanStreamData();
  // A declared length of 0 holds: the line end before "endstream" is not data.
  if (length == 0 && DeclaresZeroLength(ADictionary) && IsWhiteSpaceOnly(data)) data.clear();
  AStream.GetPdfStream()->Data() = std::move(data);
}

int32_t TPdfTokenizer::StreamLength(TPdfDictionary& ADictionary, const TParseContext& AContext) {
  TPdfBaseObject* value = ADictionary.Lookup(u"Length");
  if (value && value->GetObjectType() == TPdfObjectType::otNumber)
    return static_cast<TPdfNumber*>(value)->GetAsInteger();
  const bool isReference = value && value->GetObjectType() == TPdfObjectType::otReference;
  if (isReference) {
    const auto* reference = static_cast<TPdfReference*>(value);
    if (reference->GetObjectID() == AContext.ObjectNumber && reference->GetGenerationID() == AContext.GenerationNumber)
      return 0;
  }
  if (!MayResolveLength(AContext.ObjectNumber, AContext.GenerationNumber)) return 0;
  TLengthLookupScope scope(AContext.ObjectNumber, AContext.GenerationNumber);
  int32_t length = 0;
  try {
    if (!ADictionary.LookupInteger(isReference ? u"Length" : u"length", length)) length = 0;
  } catch (const Exception&) {
    length = 0;  // an unreadable length object leaves the data to the scan
  }
  return length;
}

// The bytes are taken straight from a buffered stream's window where it holds them all.
void TPdfTokenizer::ReadBytes(RawByteString& AData, size_t ACount) {
  if (FBufferedStream) {
    const std::string_view loaded = FBufferedStream->LoadedAhead();
    if (loaded.size() >= ACount) {
      AData.assign(loaded.substr(0, ACount));
      FBufferedStream->SkipLoaded(ACount);
      return;
    }
  }
  AData.assign(ACount, '\0');
  AData.resize(static_cast<size_t>(std::max<int64_t>(0, FStream->Read(AData.data(), static_cast<int64_t>(ACount)))));
}

RawByteString TPdfTokenizer::ReadStreamDataWithLength(int64_t AStart, int32_t ALength) {
  RawByteString data;
  data.reserve(static_cast<size_t>(ALength));
  AdviseHugePages(data.data(), data.capacity());
  ReadBytes(data, static_cast<size_t>(ALength));
  RawByteString after;
  const bool found = ReadUntilStreamEnd(after) == TStreamEnd::seEndStream;
  // Only white space up to "endstream", however it is laid out: the /Length was right.
  if (found && IsWhiteSpaceOnly(after)) return data;
  // A /Length that overshot has taken in "endstream" itself.
  if (const size_t end = OvershotStreamEnd(data, after, found); end != RawByteString::npos) {
    FStream->SetPosition(AStart + static_cast<int64_t>(end + kEndStream.size()));
    data.resize(end);
    return WithoutFinalLineEnd(std::move(data));
  }
  // A /Length that was too short is completed up to "endstream".
  if (found) data += WithoutFinalLineEnd(std::move(after));
  return data;
}

RawByteString TPdfTokenizer::ScanStreamData() {
  RawByteString data;
  switch (ReadUntilStreamEnd(data)) {
    case TStreamEnd::seEndStream:
      if (data == "\r\n") data.clear();
      return data;
    case TStreamEnd::seEndObj:
      return WithoutFinalLineEnd(std::move(data));
    case TStreamEnd::seEndOfData:
      return data;
  }
  return data;
}

// ---------------------------------------------------------------- indirect objects

std::unique_ptr<TPdfBaseObject> TPdfTokenizer::LoadCurrentIndirectObject(int32_t AObjectNumber,
                                                                         int32_t AGenerationNumber,
                                                                         void* /*AContextObject*/,
                                                                         TLoadContext ALoadContext, bool& AValid) {
  AValid = false;
  const RawByteString header =
      IntToRawByteString(AObjectNumber) + " " + IntToRawByteString(AGenerationNumber) + " obj";
  RawByteString read(header.size(), '\0');
  const int64_t got = FStream->Read(read.data(), static_cast<int64_t>(read.size()));
  if (got < static_cast<int64_t>(header.size())) return nullptr;
  AValid = read == header;
  if (!AValid) {
    StepBack(got);
    AValid = IsHeaderAtPosition(AObjectNumber, AGenerationNumber);
  }
  if (!AValid) {
    if (!SearchHeader(header)) return nullptr;
    AValid = IsHeaderAtPosition(AObjectNumber, AGenerationNumber);
    if (!AValid) {
      ObjectDamaged(false);
      return nullptr;
    }
  }
  return LoadCurrentObject(AObjectNumber, AGenerationNumber, ALoadContext);
}

bool TPdfTokenizer::IsHeaderAtPosition(int32_t AObjectNumber, int32_t AGenerationNumber) {
  return ReadNextNumber(AObjectNumber) && ReadNextNumber(AGenerationNumber) && CheckIsObjIdentifier();
}

// The first header that starts a line, else the first one not preceded by a digit
// (a search for "12 0 obj" must not stop inside "112 0 obj"), found in one pass over the data.
bool TPdfTokenizer::SearchHeader(const RawByteString& AHeader) {
  int64_t fallback = -1;
  FStream->SetPosition(0);
  for (int64_t at = BruteSearch(*FStream, AHeader); at >= 0; at = BruteSearch(*FStream, AHeader)) {
    uint8_t before = 0;
    if (at > 0) {
      FStream->SetPosition(at - 1);
      ReadByte(before);
    }
    if (before == kLf) {
      FStream->SetPosition(at - 1);
      return true;
    }
    if (fallback < 0 && !IsDigit(before)) fallback = at;
    FStream->SetPosition(at + 1);
  }
  if (fallback < 0) return false;
  FStream->SetPosition(fallback);
  return true;
}

bool TPdfTokenizer::ReadNextNumber(int32_t AValue) {
  uint8_t b;
  if (!SkipWhiteSpaceAndComments(b) || !IsDigit(b)) return false;
  RawByteString text(1, static_cast<char>(b));
  while (ReadByte(b) && IsPdfNumberByte(b)) text += static_cast<char>(b);
  int32_t value;
  if (!TryParseInt32(text, value)) value = -1;
  return value == AValue;
}

bool TPdfTokenizer::CheckIsObjIdentifier() {
  char last[3] = {0, 0, 0};
  uint8_t b;
  while (ReadByte(b)) {
    last[0] = last[1];
    last[1] = last[2];
    last[2] = static_cast<char>(b | 0x20);
    if (last[0] == 'o' && last[1] == 'b' && last[2] == 'j') return true;
  }
  return false;
}

std::unique_ptr<TPdfBaseObject> TPdfTokenizer::FindNextIndirectObject(int32_t& AObjectNumber,
                                                                      int32_t& AGenerationNumber,
                                                                      int32_t& AStartPosition) {
  while (!AtEnd()) {
    const int64_t start = Position();
    AStartPosition = static_cast<int32_t>(std::min<int64_t>(start, std::numeric_limits<int32_t>::max()));
    int64_t headerStart;
    int32_t objectNumber = ReadNextIntegerObject(headerStart);
    if (objectNumber == -1) continue;
    int64_t generationStart;
    int32_t generationNumber = ReadNextIntegerObject(generationStart);
    // Numbers without "obj" after them slide on, so "116 3 0 obj" still finds object 3.
    while (generationNumber != -1 && !ReadObjKeyword()) {
      objectNumber = generationNumber;
      headerStart = generationStart;
      generationNumber = ReadNextIntegerObject(generationStart);
    }
    if (generationNumber == -1) continue;
    // The header is read again where its number stands, so junk before it cannot send the
    // header test into a search of the whole file.
    FStream->SetPosition(headerStart);
    bool valid;
    std::unique_ptr<TPdfBaseObject> object =
        LoadCurrentIndirectObject(objectNumber, generationNumber, nullptr, TLoadContext::lcNormal, valid);
    if (valid) {
      AObjectNumber = objectNumber;
      AGenerationNumber = generationNumber;
      return object;
    }
  }
  return nullptr;
}

// The value of the next integer number object, skipping other objects; -1 at the end of data.
// AObjectStart receives the position from which that number was read.
int32_t TPdfTokenizer::ReadNextIntegerObject(int64_t& AObjectStart) {
  while (!AtEnd()) {
    AObjectStart = Position();
    std::unique_ptr<TPdfBaseObject> object = LoadCurrentObject();
    if (object && object->GetObjectType() == TPdfObjectType::otNumber) {
      auto& number = static_cast<TPdfNumber&>(*object);
      if (number.GetIsInteger()) return number.GetAsInteger();
    }
  }
  return -1;
}

bool TPdfTokenizer::ReadObjKeyword() {
  const int64_t start = Position();
  RawByteString read(3, '\0');
  const int64_t got = FStream->Read(read.data(), 3);
  if (got == 3 && read == "obj") return true;
  FStream->SetPosition(start);
  std::unique_ptr<TPdfBaseObject> object = LoadCurrentObject();
  if (object && object->GetObjectType() == TPdfObjectType::otString &&
      static_cast<TPdfString&>(*object).GetTextAsByteString() == "obj")
    return true;
  FStream->SetPosition(start);  // the token may be the next number
  return false;
}

}  // namespace vl
