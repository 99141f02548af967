/*
 * Turns the operand tokens of an inline image into a token list, cuts the image bytes out of the
 * content stream and answers questions about the dictionary by searching that list. ReadFromStack
 * has to run before LoadImage, because the filters it collects decide where the data starts and
 * ends. The getters parse nothing in advance: they look up a key under its short or long name and
 * interpret the token behind it at the time of the call. Only the filters, the decode array and,
 * once asked for, the colour space name are kept in converted form.
 */
#include "render/PS.InlineImage.h"

#include <algorithm>
#include <array>
#include <utility>

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Objects.h"
#include "pdf/core/PDF.Tokenizer.h"
#include "platform/KV_Classes.h"
#include "render/PS.Numbers.h"

namespace vl {

namespace {

// Names carry their leading slash because the tokens they are compared with carry it too. Short is
// null for a filter without an abbreviation, so it must be tested before it is compared.
struct TInlineFilterName {
  const char* Short;
  const char* Long;
  TStreamFilter Filter;
};

constexpr std::array<TInlineFilterName, 9> InlineFilterNames{{
    {"/A85", "/ASCII85Decode", TStreamFilter::sfASCII85},
    {"/AHx", "/ASCIIHexDecode", TStreamFilter::sfASCIIHex},
    {"/CCF", "/CCITTFaxDecode", TStreamFilter::sfCCITTFax},
    {"/DCT", "/DCTDecode", TStreamFilter::sfDCT},
    {"/LZW", "/LZWDecode", TStreamFilter::sfLZW},
    {"/Fl", "/FlateDecode", TStreamFilter::sfFlate},
    {"/RL", "/RunLengthDecode", TStreamFilter::sfRunLength},
    {nullptr, "/JBIG2Decode", TStreamFilter::sfJBig2},
    {nullptr, "/JPXDecode", TStreamFilter::sfJPeg2000},
}};

// The comparison is exact, letter case included. AFilter is left untouched when the name is
// unknown.
bool FilterByName(std::string_view AName, TStreamFilter& AFilter) {
  for (const TInlineFilterName& entry : InlineFilterNames)
    if ((entry.Short && AName == entry.Short) || AName == entry.Long) {
      AFilter = entry.Filter;
      return true;
    }
  return false;
}

// Folds ASCII letters only, so "/w" equals "/W". The size test comes first because std::equal
// takes no end for b and would otherwise read past it.
bool SameBytesIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'a' && x <= 'z' ? x - 32 : x) == (y >= 'a' && y <= 'z' ? y - 32 : y);
         });
}

// The device space a full or short name stands for; empty for any other name.
RawByteString DeviceSpaceName(std::string_view AName) {
  if (AName == "/CMYK" || AName == "/DeviceCMYK") return "DeviceCMYK";
  if (AName == "/G" || AName == "/DeviceGray") return "DeviceGray";
  if (AName == "/RGB" || AName == "/DeviceRGB") return "DeviceRGB";
  return {};
}

bool IsWhiteSpace(char c) { return c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The bytes that may follow a true "EI": text of a content stream.
bool IsContentByte(unsigned char c) {
  // The parameter is unsigned so that bytes from 128 up fail the upper bound instead of turning
  // negative. A tab is rejected as well.
  if (c == 8 || c == 10 || c == 13) return true;
  return c >= 32 && c <= 126 && c != ';' && c != '?' && c != 'A' && c != 'D' && c != 'Z';
}

}  // namespace

// The object manager is held as a plain pointer and has to outlive its use here, while the font
// manager is shared. Both serve only the tokenizer that GetDecodeParams creates.
TPSInLineImage::TPSInLineImage(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager)
    : TPSObjectWrapper(TPostScriptCommand::psImageData),
      FPdfObjectManager(APdfObjectManager),
      FPdfFontManager(std::move(APdfFontManager)) {}

TPSInLineImage::~TPSInLineImage() = default;

// Popping delivers the last token first, so each one is inserted at the front to restore source
// order. "BI" itself is stored as the first entry and ends the loop; whatever lies below it stays
// on the stack.
void TPSInLineImage::ReadFromStack(TPSStack& AStack) {
  FCommandList.clear();
  while (!AStack.IsEmpty()) {
    RawByteString entry = AStack.Pop();
    // Decided before the entry is moved into the list, since its text can't be relied on
    // afterwards.
    const bool isBegin = entry == "BI";
    const std::string_view trimmed = PsTrim(entry);
    // Repeated entries stay: an array such as [0 0 1 1] keeps every value.
    if (!trimmed.empty() && trimmed != "EI") FCommandList.insert(FCommandList.begin(), std::move(entry));
    if (isBegin) break;
  }
  FFilterList.clear();
  int32_t key = FindKey("/F", "/Filter");
  if (key >= 0)
    for (size_t i = static_cast<size_t>(key) + 1; i < FCommandList.size(); ++i) {
      TStreamFilter filter{};
      if (FilterByName(FCommandList[i], filter)) FFilterList.push_back(filter);
    }
  key = FindKey("/D", "/Decode");
  if (key >= 0) {
    FDecodeArray.clear();
    // The step of 2 passes the key and the opening bracket: for "/D [ 1 0 ]" the loop reads 1 and
    // 0 and stops at "]". A token that is no number counts as 0.
    for (size_t i = static_cast<size_t>(key) + 2; i < FCommandList.size() && FCommandList[i] != "]"; ++i)
      FDecodeArray.push_back(PsStrToFloat(FCommandList[i]));
  }
}

// Good for membership tests only; decoding order has to come from FFilterList.
TStreamFilters TPSInLineImage::GetFilters() const {
  TStreamFilters filters;
  for (TStreamFilter filter : FFilterList) filters.Include(filter);
  return filters;
}

void TPSInLineImage::LoadImage(TMemoryStream& AStream) {
  const std::string_view all = AStream.Data();
  // A position beyond the end is pulled back to it, which leaves empty data instead of making
  // substr throw.
  size_t start = static_cast<size_t>(std::min<int64_t>(AStream.GetPosition(), static_cast<int64_t>(all.size())));
  const TStreamFilters filters = GetFilters();
  // Text-encoded data may follow more white space than the one blank, and so may a JPEG, whose first
  // byte is 0xFF: its decoder takes nothing before that.
  const bool jpeg = !FFilterList.empty() && FFilterList.front() == TStreamFilter::sfDCT;
  if (jpeg || filters.Contains(TStreamFilter::sfASCII85) || filters.Contains(TStreamFilter::sfASCIIHex))
    while (start < all.size() && IsWhiteSpace(all[start])) ++start;
  const std::string_view data = all.substr(start);
  // ASCII85 data without its end marker (a filter named by mistake) ends at "EI" like any other
  // data; running to the end of the stream would swallow the rest of the page.
  const size_t closing = filters.Contains(TStreamFilter::sfASCII85) ? data.find("~>") : std::string_view::npos;
  // The "~>" marker is kept as part of the data, hence the 2.
  const size_t end = closing != std::string_view::npos ? closing + 2 : FindDataEnd(data);
  FImageData.assign(data.substr(0, end));
  // Where FindDataEnd found the marker, the 2 steps over "EI": with "E" at offset 100, the data is
  // 100 bytes long and the stream goes on at start + 102. The limit covers data that ran to the
  // end of the stream.
  AStream.SetPosition(static_cast<int64_t>(std::min(start + end + 2, all.size())));
}

// The first "EI" followed by white space and then by content-stream text (or by the end).
size_t TPSInLineImage::FindDataEnd(std::string_view AData) const {
  // State 0 looks for "E", 1 expects "I", 2 expects white space and 3 counts content bytes.
  // Compressed data can contain "EI" by chance, so a candidate counts only if what follows looks
  // like operators.
  int state = 0;
  int count = 0;
  size_t candidate = 0;
  for (size_t p = 0; p < AData.size(); ++p) {
    // Close to the end there may not be ten bytes left to check, so a candidate that has survived
    // up to the last byte is accepted.
    if (p + 1 == AData.size() && (state == 2 || state == 3)) return candidate;
    const auto b = static_cast<unsigned char>(AData[p]);
    switch (state) {
      case 0:
        if (b == 'E') candidate = p, state = 1;
        break;
      case 1:
        state = b == 'I' ? 2 : 0;
        break;
      case 2:
        if (b == 10 || b == 13 || b == 32) {
          state = 3;
          count = 0;
        } else {
          state = 0;
        }
        break;
      default:
        if (!IsContentByte(b)) {
          state = 0;
        } else if (++count == 10) {
          // The result is the offset of the "E", so white space in front of the marker stays in
          // the data.
          return candidate;
        }
        break;
    }
  }
  return AData.size();
}

int32_t TPSInLineImage::FindKey(std::string_view AKey) const {
  for (size_t i = 0; i < FCommandList.size(); ++i)
    if (SameBytesIgnoringCase(FCommandList[i], AKey)) return static_cast<int32_t>(i);
  return -1;
}

// The short key wins even when the long one stands earlier in the list.
int32_t TPSInLineImage::FindKey(std::string_view AShortKey, std::string_view ALongKey) const {
  const int32_t index = FindKey(AShortKey);
  return index >= 0 ? index : FindKey(ALongKey);
}

// Case matters here, unlike in FindKey. A negative AFrom turns into a huge index and finds
// nothing.
int32_t TPSInLineImage::FindValue(std::string_view AValue, int32_t AFrom) const {
  for (size_t i = static_cast<size_t>(AFrom); i < FCommandList.size(); ++i)
    if (FCommandList[i] == AValue) return static_cast<int32_t>(i);
  return -1;
}

// The pointer refers into FCommandList and is valid only until ReadFromStack changes the list. It
// is null when the key is absent or is the last token.
const RawByteString* TPSInLineImage::ValueAfter(std::string_view AShortKey, std::string_view ALongKey) const {
  const int32_t key = FindKey(AShortKey, ALongKey);
  if (key < 0 || static_cast<size_t>(key) + 1 >= FCommandList.size()) return nullptr;
  return &FCommandList[static_cast<size_t>(key) + 1];
}

// 0 stands for a missing key, a value such as "12.5" that is no integer, and one outside 32 bits
// such as 3000000000.
int32_t TPSInLineImage::IntegerAfter(std::string_view AShortKey, std::string_view ALongKey) const {
  const RawByteString* value = ValueAfter(AShortKey, ALongKey);
  int64_t number = 0;
  if (!value || !PsTryReadInteger(*value, number) || number < INT32_MIN || number > INT32_MAX) return 0;
  return static_cast<int32_t>(number);
}

int32_t TPSInLineImage::GetWidth() const { return IntegerAfter("/W", "/Width"); }

int32_t TPSInLineImage::GetHeight() const { return IntegerAfter("/H", "/Height"); }

int32_t TPSInLineImage::GetBitsPerComponent() const {
  // Without the key, an image mask has one bit per component; for other images 0 means not stated.
  if (FindKey("/BPC", "/BitsPerComponent") < 0) return GetIsImageMask() ? 1 : 0;
  return IntegerAfter("/BPC", "/BitsPerComponent");
}

bool TPSInLineImage::GetIsImageMask() const {
  const RawByteString* value = ValueAfter("/IM", "/ImageMask");
  return value && SameBytesIgnoringCase(*value, "true");
}

bool TPSInLineImage::GetInterpolate() const {
  const RawByteString* value = ValueAfter("/I", "/Interpolate");
  return value && SameBytesIgnoringCase(*value, "true");
}

RawByteString TPSInLineImage::ColorSpaceByBits() const {
  switch (GetBitsPerComponent()) {
    case 1:
      return "DeviceGray";
    case 3:
      return "DeviceRGB";
    case 4:
      return "DeviceCMYK";
    default:
      return {};
  }
}

RawByteString TPSInLineImage::ComputeColorSpaceName() const {
  const int32_t key = FindKey("/CS");
  if (key < 0) {
    // Indexed is tested before the device spaces because an indexed array also names its base: "[
    // /Indexed /DeviceRGB 1 ... ]" would otherwise be reported as DeviceRGB.
    if (FindValue("/Indexed") >= 0) return "Indexed";
    for (const auto& [shortName, longName] : {std::pair{"/CMYK", "/DeviceCMYK"}, std::pair{"/G", "/DeviceGray"},
                                              std::pair{"/RGB", "/DeviceRGB"}})
      if (FindValue(shortName) >= 0 || FindValue(longName) >= 0) return DeviceSpaceName(longName);
    return ColorSpaceByBits();
  }
  const size_t next = static_cast<size_t>(key) + 1;
  const RawByteString value = next < FCommandList.size() ? FCommandList[next] : RawByteString();
  // In an array the family name follows the bracket, so "/CS [ /I /RGB 1 ... ]" gives "Indexed".
  if (value == "[" && next + 1 < FCommandList.size()) {
    const RawByteString& family = FCommandList[next + 1];
    if (family == "/I" || family == "/Indexed") return "Indexed";
    const RawByteString device = DeviceSpaceName(family);
    return device.empty() ? ColorSpaceByBits() : device;
  }
  if (value == "/I" || value == "/Indexed") return "Indexed";
  const RawByteString device = DeviceSpaceName(value);
  // A name that is neither Indexed nor a device space is returned unchanged, to be looked up as a
  // resource.
  return device.empty() ? value : device;
}

RawByteString TPSInLineImage::GetColorSpaceName() const {
  // The first non-empty result is kept, so this should not be called before ReadFromStack has
  // filled the list.
  if (!FColorSpaceName.empty()) return FColorSpaceName;
  RawByteString name = ComputeColorSpaceName();
  if (name.size() > 1 && name[0] == '/') name.erase(0, 1);
  // A mask needs no colour space in its dictionary and is treated as gray.
  if (name.empty() && GetIsImageMask()) name = "DeviceGray";
  FColorSpaceName = name;
  return name;
}

void TPSInLineImage::ParseIndexColorSpace(TPdfArray& AArrayObj) const {
  AArrayObj.Clear();
  const int32_t open = FindValue("[");
  if (open < 0) return;
  const auto count = static_cast<int32_t>(FCommandList.size());
  const int32_t close = FindValue("]", open);
  const int32_t limit = close >= 0 ? close : count;
  RawByteString base;
  // Skips the bracket and the family name. In "[ /I /RGB 1 ... ]" the search starts at "/RGB", and
  // each loop then resumes where the one before it stopped.
  int32_t index = open + 2;
  for (; index < limit && base.empty(); ++index) base = DeviceSpaceName(FCommandList[static_cast<size_t>(index)]);
  int64_t highest = 0;
  for (; index < limit; ++index)
    if (PsTryReadInteger(FCommandList[static_cast<size_t>(index)], highest)) break;
  RawByteString lookup;
  if (++index < count) {
    const RawByteString& entry = FCommandList[static_cast<size_t>(index)];
    if (entry.size() >= 2 && entry.front() == '(' && entry.back() == ')') {
      lookup = entry.substr(1, entry.size() - 2);
    } else {
      lookup = entry;
      for (++index; index < count && FCommandList[static_cast<size_t>(index)].find('>') == RawByteString::npos; ++index)
        lookup += FCommandList[static_cast<size_t>(index)];
    }
  }
  // All checks precede the first Add, so the caller gets either four complete elements or an empty
  // array.
  if (highest == 0 || base.empty() || lookup.empty()) return;
  AArrayObj.Add(std::make_unique<TPdfName>(u"Indexed"));
  AArrayObj.Add(std::make_unique<TPdfName>(BytesToWide(base)));
  AArrayObj.Add(TPdfNumber::CreateAsInteger(static_cast<int32_t>(std::clamp<int64_t>(highest, INT32_MIN, INT32_MAX))));
  auto table = std::make_unique<TPdfString>();
  if (lookup[0] == '<') {
    // Keeping only the hex digits drops brackets and white space that came along with the joined
    // tokens.
    RawByteString digits;
    for (char c : lookup)
      if (IsHexDigit(c)) digits += c;
    table->SetTextAsByteString("<" + digits + ">");
    table->SetIsHexEncoded(true);
  } else {
    table->SetTextAsByteString(lookup);
  }
  AArrayObj.Add(std::move(table));
}

std::unique_ptr<TPdfDictionary> TPSInLineImage::GetDecodeParams() const {
  const int32_t key = FindKey("/DP", "/DecodeParms");
  if (key < 0) return nullptr;
  size_t i = static_cast<size_t>(key);
  while (i < FCommandList.size() && FCommandList[i].find("<<") == RawByteString::npos) ++i;
  // This start value remains when no token contains "<<"; the test below then recognises it and
  // reports no parameters.
  RawByteString text = "<<\n";
  if (i < FCommandList.size()) text = FCommandList[i++];
  for (; i < FCommandList.size(); ++i) text += RawByteString(PsTrim(FCommandList[i])) + "\n";
  if (PsTrim(text) == "<<") return nullptr;
  TMemoryStream stream(text);
  TPdfTokenizer tokenizer(&stream, FPdfFontManager, FPdfObjectManager, nullptr);
  std::unique_ptr<TPdfBaseObject> object = tokenizer.LoadCurrentObject();
  // The type is checked before the cast, and ownership is released only for a dictionary; any
  // other object is destroyed here.
  if (!object || object->GetObjectType() != TPdfObjectType::otDictionary) return nullptr;
  return std::unique_ptr<TPdfDictionary>(static_cast<TPdfDictionary*>(object.release()));
}

RawByteString TPSInLineImage::DoGetAsString() const {
  RawByteString text = "BI\n";
  for (size_t i = 0; i < FCommandList.size(); ++i) {
    // The opening "BI" is already in the text, so the stored one is skipped. The tokens BI, /W, 8
    // give "BI", a line break and "/W 8 ID ", followed by the data.
    if ((i == 0 && FCommandList[i] == "BI") || FCommandList[i] == "/BI") continue;
    text += FCommandList[i] + " ";
  }
  return text + "ID " + FImageData + "EI ";
}

}  // namespace vl
