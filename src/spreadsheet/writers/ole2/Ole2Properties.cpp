/*
 * Turns the first section of a property-set stream into typed values keyed by property id, and
 * patches two stored file times without rewriting the rest. Loading runs strictly forward through
 * the selected stream: the fixed header, the section records, the table of ids and offsets, then
 * the values in offset order. Text is kept as raw bytes during that pass, because the code page
 * that decodes it is itself one of the properties, and is converted once the section has been
 * read. Patching walks the same header and table but goes only to the two time values. Both paths
 * expect to begin at read position 0, since the section offset counts from the start of the
 * stream.
 */
#include "Ole2Properties.h"

#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "KV_Classes.h"
#include "KV_SysUtils.h"
#include "Ole2File.h"
#include "WbDateTime.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

// Marks a type word as a vector; the remaining bits give the element type. 0x101E is thus a vector
// of type 0x1E, which is case 30 below, a byte string.
constexpr uint32_t kVectorFlag = 0x1000;
// Variants holding vectors of variants may nest; sound files nest them once.
constexpr int kMaxNesting = 8;

// Error 13 before anything is allocated for bytes the stream does not hold.
void CheckLeft(TOle2File& file, int64_t count) {
  // At position 100 with 50 bytes wanted from a stream of 120, the excess is 30, and that number
  // goes into the message. Exactly reaching the end gives 0 and passes.
  int64_t excess = file.Position() + count - file.Length();
  if (excess > 0) XlsMessages::ThrowException(XlsErr::xeEndOfStream, {static_cast<long long>(excess)});
}

TBytes ReadBytes(TOle2File& file, int64_t count) {
  CheckLeft(file, count);
  TBytes bytes(static_cast<size_t>(count));
  file.Read(bytes.data(), count);
  return bytes;
}

uint32_t Read32(TOle2File& file) {
  uint8_t b[4];
  file.Read(b, 4);
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
}

uint64_t Read64(TOle2File& file) {
  // The low half is read in its own statement because the operands of one expression have no fixed
  // order, and the halves must come off the stream low first.
  uint64_t low = Read32(file);
  return low | static_cast<uint64_t>(Read32(file)) << 32;
}

uint16_t Read16(TOle2File& file) {
  uint8_t b[2];
  file.Read(b, 2);
  return static_cast<uint16_t>(b[0] | b[1] << 8);
}

double AsDouble(uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

TOleProperty Value(TOlePropertyKind kind) {
  TOleProperty value;
  value.Kind = kind;
  return value;
}

TOleProperty IntegerValue(int64_t integer) {
  TOleProperty value = Value(TOlePropertyKind::Integer);
  value.Integer = integer;
  return value;
}

TOleProperty NumberValue(TOlePropertyKind kind, double number) {
  TOleProperty value = Value(kind);
  value.Number = number;
  return value;
}

TOleProperty UndecodedText(TBytes bytes, bool utf16) {
  TOleProperty value = Value(TOlePropertyKind::Text);
  value.Bytes = std::move(bytes);
  value.Undecoded = true;
  value.Utf16 = utf16;
  return value;
}

UnicodeString Utf16LeToString(const uint8_t* bytes, size_t count) {
  UnicodeString text;
  for (size_t i = 0; i + 1 < count; i += 2) text.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
  // A lone last byte becomes a code unit with a zero high byte. This matters for byte strings of a
  // UTF-16 section: "A" stored as 41 00 00 00 loses its last byte on reading and its other zeros
  // in ConvertToString, and the remaining 41 still gives "A".
  if (count % 2 != 0) text.push_back(static_cast<char16_t>(bytes[count - 1]));
  return text;
}

// Drops trailing zeros before decoding. UTF-16 text is trimmed by whole pairs, so 41 00 00 00
// shrinks to 41 00; trimming single bytes would eat the high byte of the last character. Zeros
// inside the text stay.
UnicodeString ConvertToString(const TBytes& bytes, bool utf16, LazyEncoding& encoding) {
  size_t count = bytes.size();
  if (utf16) {
    while (count > 1 && bytes[count - 1] == 0 && bytes[count - 2] == 0) count -= 2;
    return Utf16LeToString(bytes.data(), count);
  }
  while (count > 0 && bytes[count - 1] == 0) --count;
  return encoding.GetString(bytes.data(), count);
}

UnicodeString IconvDecode(int32_t code_page, const uint8_t* bytes, size_t count) {
  const std::string name = "CP" + std::to_string(code_page);
  iconv_t converter = iconv_open("UTF-16LE", name.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1))
    throw EConvertError(u"No mapping for the code page " + IntToStr(code_page));
  std::string input(reinterpret_cast<const char*>(bytes), count);
  // Leaves four output bytes for each input byte, plus four. If iconv ran out of room it would
  // return -1, which is reported below like an unmappable character.
  std::string output(count * 4 + 4, '\0');
  char* in = input.data();
  char* out = output.data();
  size_t in_left = count, out_left = output.size();
  size_t result = iconv(converter, &in, &in_left, &out, &out_left);
  // Closed before the result is examined, so the converter is released on the throwing path too.
  iconv_close(converter);
  if (result == static_cast<size_t>(-1))
    throw EConvertError(u"No mapping for the Unicode character in the code page " + IntToStr(code_page));
  return Utf16LeToString(reinterpret_cast<const uint8_t*>(output.data()), output.size() - out_left);
}

// Writes 14 decimals and then strips the padding from the mantissa only: 1234500000000000 goes
// from 1.23450000000000E+15 to 1.2345E+15, and 2E+15 also loses its point.
UnicodeString ExponentForm(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.14E", value);
  std::string text = buffer;
  size_t e = text.find('E');
  std::string mantissa = text.substr(0, e);
  while (mantissa.back() == '0') mantissa.pop_back();
  if (mantissa.back() == '.') mantissa.pop_back();
  return UTF8ToString(mantissa + text.substr(e));
}

}  // namespace

// Blobs, empty values and text not yet decoded all give an empty string, so a caller can't tell
// them apart by the text alone.
UnicodeString TOleProperty::ToString() const {
  switch (Kind) {
    case TOlePropertyKind::Text: return Undecoded ? UnicodeString() : Text;
    case TOlePropertyKind::Integer: return IntToStr(Integer);
    case TOlePropertyKind::Number: {
      double magnitude = std::fabs(Number);
      // Both bounds belong to the exponent form: 0.001 gives 1E-03, while 0.002 goes to
      // FloatToStr. Zero is excluded explicitly, as its magnitude would otherwise meet the lower
      // bound.
      if ((magnitude <= 0.001 && Number != 0) || magnitude >= 1e14) return ExponentForm(Number);
      return FloatToStr(Number);
    }
    case TOlePropertyKind::DateTime: return TWbDateTime::ToISO8601(Number);
    case TOlePropertyKind::Boolean: return Boolean ? u"TRUE" : u"FALSE";
    default: return UnicodeString();
  }
}

// Leaves the output text untouched when it returns false, so the caller can go on to decode the
// same bytes.
bool LazyEncoding::TryGetASCII(const uint8_t* bytes, size_t count, UnicodeString& text) {
  for (size_t i = 0; i < count; ++i)
    if (bytes[i] >= 0x80) return false;
  text.assign(bytes, bytes + count);
  return true;
}

UnicodeString LazyEncoding::GetString(const uint8_t* bytes, size_t count) {
  if (count == 0) return UnicodeString();
  // Byte strings of a UTF-16 section hold UTF-16LE code units; the ASCII shortcut would keep their zero bytes.
  if (code_page_ == 1200) return Utf16LeToString(bytes, count);
  UnicodeString text;
  if (!decoding_ && TryGetASCII(bytes, count, text)) return text;
  // Stays set for the life of the object: after the first string with a byte of 0x80 or above,
  // later strings skip the ASCII scan and go straight to the decoder.
  decoding_ = true;
  std::string_view view(reinterpret_cast<const char*>(bytes), count);
  if (code_page_ == 1252) return Win1252ToString(view);
  if (code_page_ == 65001) return UTF8ToString(view);
  // Any other page number is looked up by iconv, so an unknown one throws EConvertError, but only
  // once a string really needs decoding.
  return IconvDecode(code_page_, bytes, count);
}

// The three steps depend on each other: CheckHeader fills header_, ReadPropHeader takes the
// section count from it and leaves the file at the first section, and ReadPropSectionHeader uses
// that position as the base of its offsets. An exception on the way leaves the object empty or
// partly filled.
void TOle2Properties::Load(TOle2File& file, bool skip12And13) {
  properties_.clear();
  CheckHeader(file);
  ReadPropHeader(file);
  ReadPropSectionHeader(file, skip12And13);
}

void TOle2Properties::CheckHeader(TOle2File& file) {
  header_.assign(28, 0);
  CheckLeft(file, 28);
  file.Read(header_.data(), 28);
  // The top byte is widened to unsigned before the shift, because a value of 0x80 or more shifted
  // by 24 would not fit a signed int. A count of zero is refused below, which lets ReadPropHeader
  // take the first section record without a test.
  uint32_t sections = header_[24] | header_[25] << 8 | header_[26] << 16 | static_cast<uint32_t>(header_[27]) << 24;
  if (header_[0] != 0xFE || header_[1] != 0xFF || header_[2] != 0 || header_[3] != 0 || sections == 0)
    XlsMessages::ThrowException(XlsErr::xePropertiesUnreadable);
}

void TOle2Properties::ReadPropHeader(TOle2File& file) {
  uint32_t count = header_[24] | header_[25] << 8 | header_[26] << 16 | static_cast<uint32_t>(header_[27]) << 24;
  CheckLeft(file, static_cast<int64_t>(count) * 20);
  sections_.clear();
  for (uint32_t i = 0; i < count; ++i) sections_.push_back(ReadBytes(file, 20));
  const TBytes& first = sections_.front();
  // The last four bytes of a section record hold the section's offset from the start of the
  // stream. With a single section it is at least 48, the 28 header bytes plus one record of 20.
  file.SeekForward(first[16] | first[17] << 8 | first[18] << 16 | static_cast<int64_t>(first[19]) << 24);
}

void TOle2Properties::ReadPropSectionHeader(TOle2File& file, bool skip12And13) {
  int64_t section_start = file.Position();
  TBytes size_and_count = ReadBytes(file, 8);
  int64_t n = size_and_count[4] | size_and_count[5] << 8;
  CheckLeft(file, n * 8);
  std::vector<std::pair<uint32_t, uint32_t>> pairs;  // id, offset
  for (int64_t i = 0; i < n; ++i) {
    uint32_t id = Read32(file);
    // The id is already in a variable here because argument evaluation order is unspecified, and
    // the id must be read before the offset.
    pairs.emplace_back(id, Read32(file));
  }
  // The table need not be in offset order, but the stream is read forward. Pairs (1, 48) and (2,
  // 32) are read as 2, then 1, so a text can come before the code page. Equal offsets keep their
  // table order.
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  for (const auto& [id, offset] : pairs) {
    file.SeekForward(section_start + offset);
    // A skipped time gets no map entry at all, so GetValue later returns the empty list for it.
    if (skip12And13 && (id == pidCreateTime || id == pidLastSaveTime)) continue;
    ReadProperty(file, id);
  }
  // Used unless property 1 holds exactly one integer.
  int32_t code_page = 1252;
  const TOlePropertyValues& page = GetValue(pidCodePage);
  if (page.size() == 1 && page[0].Kind == TOlePropertyKind::Integer) code_page = static_cast<int32_t>(page[0].Integer);
  LazyEncoding encoding(code_page);
  // Covers vector elements and dictionary names too, as both are stored as undecoded text. One
  // encoding object serves the whole section, so its decoding state carries over from string to
  // string.
  for (auto& [id, values] : properties_)
    for (TOleProperty& value : values)
      if (value.Kind == TOlePropertyKind::Text && value.Undecoded) {
        value.Text = ConvertToString(value.Bytes, value.Utf16, encoding);
        value.Undecoded = false;
      }
}

void TOle2Properties::ReadProperty(TOle2File& file, uint32_t id) {
  TOlePropertyValues values;
  // The dictionary has no type word; its entry count comes first.
  if (id == 0) {
    values = GetNameDictionary(file);
  } else {
    uint32_t type = Read32(file);
    // Read as signed type 2, page 65001 would come out as -535 and match no decoder.
    if (id == pidCodePage && type == 2) type = 18;  // the code page is unsigned
    values = GetOneProperty(file, type, 0);
  }
  if (!properties_.emplace(id, std::move(values)).second) throw EListError(u"Duplicates not allowed");
}

// Returns one value for a scalar, one per element for a vector and none for an unknown type. Both
// a vector and a variant add one to the depth, so a vector of variants uses two levels per round.
TOlePropertyValues TOle2Properties::GetOneProperty(TOle2File& file, uint32_t type, int depth) {
  if (depth > kMaxNesting) XlsMessages::ThrowException(XlsErr::xePropertiesUnreadable);
  if ((type & kVectorFlag) != 0) {
    uint32_t count = Read32(file);
    // Compares the element count itself with the bytes left, which stops a huge count before the
    // loop builds that many values.
    CheckLeft(file, count);
    TOlePropertyValues values;
    for (uint32_t i = 0; i < count; ++i) {
      TOlePropertyValues element = GetOneProperty(file, type & ~kVectorFlag, depth + 1);
      // An element without exactly one value is stored as an empty property, so the remaining
      // elements keep their index.
      values.push_back(element.size() == 1 ? std::move(element[0]) : TOleProperty());
    }
    return values;
  }
  switch (type & 0xFF) {
    case 2: return {IntegerValue(static_cast<int16_t>(Read16(file)))};
    case 3: return {IntegerValue(static_cast<int32_t>(Read32(file)))};
    case 4: {
      uint32_t bits = Read32(file);
      float value;
      std::memcpy(&value, &bits, sizeof value);
      return {NumberValue(TOlePropertyKind::Number, value)};
    }
    case 5: return {NumberValue(TOlePropertyKind::Number, AsDouble(Read64(file)))};
    // A signed integer scaled by 10000: a stored 12345 gives 1.2345.
    case 6: return {NumberValue(TOlePropertyKind::Number, static_cast<double>(static_cast<int64_t>(Read64(file))) / 10000)};
    case 7: {
      TDateTime date = 0;
      if (!TWbDateTime::TryFromOADate(false, AsDouble(Read64(file)), date)) return {IntegerValue(0)};
      // Only the day is kept: 45000.75 becomes 45000.
      return {NumberValue(TOlePropertyKind::DateTime, std::trunc(date))};
    }
    case 8:
    case 30: {
      // The length includes the terminator: for 4, three bytes are read as text and one is
      // skipped.
      uint32_t length = Read32(file);
      if (length <= 1) return {UndecodedText({}, false)};
      TBytes bytes = ReadBytes(file, static_cast<int64_t>(length) - 1);
      file.Read(nullptr, 1);
      return {UndecodedText(std::move(bytes), false)};
    }
    case 11: {
      TOleProperty value = Value(TOlePropertyKind::Boolean);
      value.Boolean = Read16(file) != 0;
      return {value};
    }
    case 12: return GetOneProperty(file, Read32(file), depth + 1);
    case 18: return {IntegerValue(Read16(file))};
    case 20: return {IntegerValue(static_cast<int64_t>(Read64(file)))};
    case 31: {
      // Counts characters with the terminator, two bytes each: for 4, six bytes are text and two
      // are skipped.
      uint32_t characters = Read32(file);
      if (characters <= 1) return {UndecodedText({}, true)};
      TBytes bytes = ReadBytes(file, 2 * static_cast<int64_t>(characters) - 2);
      file.Read(nullptr, 2);
      return {UndecodedText(std::move(bytes), true)};
    }
    case 64: {
      uint64_t ticks = Read64(file);
      // A larger value would turn negative in the cast below, so it gives the integer 0 instead of
      // a date.
      if (ticks > static_cast<uint64_t>(INT64_MAX)) return {IntegerValue(0)};
      return {NumberValue(TOlePropertyKind::DateTime, TWbDateTime::FromFileTimeUtc(static_cast<int64_t>(ticks)))};
    }
    case 65: {
      TOleProperty value = Value(TOlePropertyKind::Blob);
      value.Bytes = ReadBytes(file, Read32(file));
      return {value};
    }
    // The unread bytes need no skipping at the top level, since the next property is reached by
    // its own offset.
    default: return {};
  }
}

TOlePropertyValues TOle2Properties::GetNameDictionary(TOle2File& file) {
  uint32_t count = Read32(file);
  // Each entry takes at least eight bytes, its id and its length, so a count that can't fit fails
  // before the loop.
  CheckLeft(file, static_cast<int64_t>(count) * 8);
  TOlePropertyValues values;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t id = Read32(file);
    uint32_t length = Read32(file);
    TBytes bytes;
    if (length > 1) {
      bytes = ReadBytes(file, static_cast<int64_t>(length) - 1);
      file.Read(nullptr, 1);
    }
    TOleProperty value = UndecodedText(std::move(bytes), false);
    value.IsName = true;
    value.PropId = static_cast<int32_t>(id);
    values.push_back(std::move(value));
  }
  return values;
}

// The reference points into the map, or to a shared empty list for an absent id. One into the map
// is valid only until the next Load clears it.
const TOlePropertyValues& TOle2Properties::GetValue(uint32_t id) const {
  static const TOlePropertyValues kNone;
  auto found = properties_.find(id);
  return found == properties_.end() ? kNone : found->second;
}

// Values without text still get their separator: "a", an empty value and "b" give "a;;b".
UnicodeString TOle2Properties::GetValueAsString(uint32_t id) const {
  UnicodeString text;
  const TOlePropertyValues& values = GetValue(id);
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += u';';
    text += values[i].ToString();
  }
  return text;
}

std::vector<uint32_t> TOle2Properties::Ids() const {
  std::vector<uint32_t> ids;
  for (const auto& entry : properties_) ids.push_back(entry.first);
  return ids;
}

void TOle2Properties::SetFileTimes(TOle2File& file, bool set_created, TDateTime created, TDateTime saved,
                                   bool set_saved) {
  CheckHeader(file);
  ReadPropHeader(file);
  int64_t section_start = file.Position();
  TBytes size_and_count = ReadBytes(file, 8);
  int64_t n = size_and_count[4] | size_and_count[5] << 8;
  CheckLeft(file, n * 8);
  // Zero stands for a time that is absent from the table; ModifyFileDate then does nothing.
  uint32_t offset12 = 0, offset13 = 0;
  for (int64_t i = 0; i < n; ++i) {
    uint32_t id = Read32(file);
    uint32_t offset = Read32(file);
    if (id == pidCreateTime) offset12 = offset;
    if (id == pidLastSaveTime) offset13 = offset;
  }
  // The time stored earlier in the stream is patched first, because ModifyFileDate reaches its
  // target with SeekForward.
  if (offset13 < offset12) {
    ModifyFileDate(file, set_saved, offset13, section_start, saved);
    ModifyFileDate(file, set_created, offset12, section_start, created);
  } else {
    ModifyFileDate(file, set_created, offset12, section_start, created);
    ModifyFileDate(file, set_saved, offset13, section_start, saved);
  }
}

void TOle2Properties::ModifyFileDate(TOle2File& file, bool set, uint32_t offset, int64_t section_start,
                                     TDateTime time) {
  if (!set || offset == 0) return;
  file.SeekForward(section_start + offset);
  // Only a value of type 64, a FILETIME, has the eight-byte layout written below; any other type
  // is left as it is. Reading the type also moves the file to the first byte to be replaced.
  if (Read32(file) != 64) return;
  uint64_t ticks = static_cast<uint64_t>(TWbDateTime::ToFileTimeUtc(time));
  uint8_t bytes[8];
  // Stored lowest byte first, matching Read64.
  for (int k = 0; k < 8; ++k) bytes[k] = static_cast<uint8_t>(ticks >> (8 * k));
  file.OverWrite(bytes, 8);
}

}  // namespace vl::xls
