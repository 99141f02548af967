/*
 * Loads and saves the post table and looks after the glyph names of its format 2.0. The names lie
 * in FNameChars, and each entry of FList gives one glyph the start and length of its name there.
 * Loading resolves the indices in the file into such ranges, for standard names and for names
 * stored in the table alike. Saving goes the other way and works the indices out anew from the
 * names, so AddGlyphName and CutNames need no index upkeep. With versions other than 2.0 only the
 * header values are read and written.
 */
#include "TTFPost.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <unordered_map>

namespace vl {

namespace {

// The position in this array is the name index used in the file, so the order must not change:
// space is 3 and A is 36.
constexpr std::array<std::u16string_view, 258> kStandardNames{
    u".notdef", u".null", u"CR", u"space", u"exclam", u"quotedbl", u"numbersign", u"dollar", u"percent",
    u"ampersand", u"quotesingle", u"parenleft", u"parenright", u"asterisk", u"plus", u"comma", u"hyphen",
    u"period", u"slash", u"zero", u"one", u"two", u"three", u"four", u"five", u"six", u"seven", u"eight", u"nine",
    u"colon", u"semicolon", u"less", u"equal", u"greater", u"question", u"at", u"A", u"B", u"C", u"D", u"E", u"F",
    u"G", u"H", u"I", u"J", u"K", u"L", u"M", u"N", u"O", u"P", u"Q", u"R", u"S", u"T", u"U", u"V", u"W", u"X",
    u"Y", u"Z", u"bracketleft", u"backslash", u"bracketright", u"asciicircum", u"underscore", u"grave", u"a",
    u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j", u"k", u"l", u"m", u"n", u"o", u"p", u"q", u"r", u"s",
    u"t", u"u", u"v", u"w", u"x", u"y", u"z", u"braceleft", u"bar", u"braceright", u"asciitilde", u"Adieresis",
    u"Aring", u"Ccedilla", u"Eacute", u"Ntilde", u"Odieresis", u"Udieresis", u"aacute", u"agrave",
    u"acircumflex", u"adieresis", u"atilde", u"aring", u"ccedilla", u"eacute", u"egrave", u"ecircumflex",
    u"edieresis", u"iacute", u"igrave", u"icircumflex", u"idieresis", u"ntilde", u"oacute", u"ograve",
    u"ocircumflex", u"odieresis", u"otilde", u"uacute", u"ugrave", u"ucircumflex", u"udieresis", u"dagger",
    u"degree", u"cent", u"sterling", u"section", u"bullet", u"paragraph", u"germandbls", u"registered",
    u"copyright", u"trademark", u"acute", u"dieresis", u"notequal", u"AE", u"Oslash", u"infinity", u"plusminus",
    u"lessequal", u"greaterequal", u"yen", u"mu", u"partialdiff", u"summation", u"product", u"pi", u"integral",
    u"ordfeminine", u"ordmasculine", u"Omega", u"ae", u"oslash", u"questiondown", u"exclamdown", u"logicalnot",
    u"radical", u"florin", u"approxequal", u"Delta", u"guillemotleft", u"guillemotright", u"ellipsis",
    u"nbspace", u"Agrave", u"Atilde", u"Otilde", u"OE", u"oe", u"endash", u"emdash", u"quotedblleft",
    u"quotedblright", u"quoteleft", u"quoteright", u"divide", u"lozenge", u"ydieresis", u"Ydieresis",
    u"fraction", u"currency", u"guilsinglleft", u"guilsinglright", u"fi", u"fl", u"daggerdbl",
    u"periodcentered", u"quotesinglbase", u"quotedblbase", u"perthousand", u"Acircumflex", u"Ecircumflex",
    u"Aacute", u"Edieresis", u"Egrave", u"Iacute", u"Icircumflex", u"Idieresis", u"Igrave", u"Oacute",
    u"Ocircumflex", u"apple", u"Ograve", u"Uacute", u"Ucircumflex", u"Ugrave", u"dotlessi", u"circumflex",
    u"tilde", u"macron", u"breve", u"dotaccent", u"ring", u"cedilla", u"hungarumlaut", u"ogonek", u"caron",
    u"Lslash", u"lslash", u"Scaron", u"scaron", u"Zcaron", u"zcaron", u"brokenbar", u"Eth", u"eth", u"Yacute",
    u"yacute", u"Thorn", u"thorn", u"minus", u"multiply", u"onesuperior", u"twosuperior", u"threesuperior",
    u"onehalf", u"onequarter", u"threequarters", u"franc", u"Gbreve", u"gbreve", u"Idot", u"Scedilla",
    u"scedilla", u"Cacute", u"cacute", u"Ccaron", u"ccaron", u"dmacron"};

// The reverse of kStandardNames, built on the first call. Its keys are views of string literals,
// which live as long as the program.
const std::unordered_map<std::u16string_view, uint16_t>& StandardNameIndices() {
  static const std::unordered_map<std::u16string_view, uint16_t> map = [] {
    std::unordered_map<std::u16string_view, uint16_t> m;
    for (size_t i = 0; i < kStandardNames.size(); ++i) m.emplace(kStandardNames[i], static_cast<uint16_t>(i));
    return m;
  }();
  return map;
}

// Index 258 means the first name stored in the table itself, 259 the second, and so on.
constexpr int32_t kFirstOwnNameIndex = 258;
constexpr int32_t kLastNameIndex = 32767;

}  // namespace

// The strings are built once, on the first call, so the returned reference stays valid afterwards.
// An index outside 0 to 257 gives the empty string.
const UnicodeString& StandardMacGlyphName(int32_t AIndex) {
  static const std::array<UnicodeString, 258> names = [] {
    std::array<UnicodeString, 258> a;
    for (size_t i = 0; i < a.size(); ++i) a[i] = kStandardNames[i];
    return a;
  }();
  static const UnicodeString empty;
  return AIndex >= 0 && AIndex < 258 ? names[static_cast<size_t>(AIndex)] : empty;
}

// Searches from the front, so a name shared by several glyphs gives the lowest glyph index; -1
// means that no glyph has it. The time grows with the number of names, which matters for calls in
// a loop.
int32_t TttPost::GetGlyphIndex(const UnicodeString& AGlyphname) const {
  for (size_t i = 0; i < FList.size(); ++i)
    if (NameOf(FList[i]) == AGlyphname) return static_cast<int32_t>(i);
  return -1;
}

void TttPost::AddGlyphName(const UnicodeString& AGlyphName) {
  TGlyphIndexName& entry = FList.emplace_back();
  // A provisional value, the position in the list; SaveFormat20 replaces it with the real name
  // index.
  entry.Index = static_cast<uint16_t>(FList.size() - 1);
  StoreName(entry, AGlyphName);
  ++FGlyphCount;
}

void TttPost::ClearNames() {
  FList.clear();
  FNameChars.clear();
}

// The entry keeps offsets rather than pointers, so it stays right when FNameChars grows and moves
// its storage.
void TttPost::StoreName(TGlyphIndexName& AEntry, std::u16string_view AName) {
  AEntry.Start = static_cast<uint32_t>(FNameChars.size());
  AEntry.Length = static_cast<uint32_t>(AName.size());
  FNameChars.append(AName);
}

void TttPost::DoInitialize(TOTFOutlineType AOutlineType) {
  // Neither starting version stores names: for them to be saved, FVersion has to be set to
  // 0x00020000.
  FVersion = AOutlineType == TOTFOutlineType::otfTrueType ? 0x00010000 : 0x00030000;
  FItalicAngle = 0;
  FUnderlinePosition = -100;
  FUnderlineThickness = 50;
  FIsFixedPitch = 0;
  FMinMemType42 = FMaxMemType42 = FMinMemType1 = FMaxMemType1 = 0;
  FGlyphCount = 0;
  ClearNames();
}

void TttPost::DoLoadFromStream(TStream& AStream) {
  ClearNames();
  // Taken before the first read, because FLength counts from the start of the table.
  const int64_t start = AStream.GetPosition();
  FVersion = ReadU32(AStream);
  SetTableVersion(FVersion);
  FItalicAngle = static_cast<int32_t>(ReadU32(AStream));
  FUnderlinePosition = ReadI16(AStream);
  FUnderlineThickness = ReadI16(AStream);
  FIsFixedPitch = static_cast<int32_t>(ReadU32(AStream));
  FMinMemType42 = static_cast<int32_t>(ReadU32(AStream));
  FMaxMemType42 = static_cast<int32_t>(ReadU32(AStream));
  FMinMemType1 = static_cast<int32_t>(ReadU32(AStream));
  FMaxMemType1 = static_cast<int32_t>(ReadU32(AStream));
  // The names end with the table, not with the file that follows it.
  const int64_t tableEnd = FLength > 0 ? std::min(start + FLength, AStream.GetSize()) : AStream.GetSize();
  if (FVersion == 0x00020000) LoadFormat20(AStream, tableEnd);
}

// The rest of the table is read at once; bytes the stream lacks read as 0, as single reads give them.
void TttPost::LoadFormat20(TStream& AStream, int64_t ATableEnd) {
  FGlyphCount = ReadU16(AStream);
  const int64_t start = AStream.GetPosition();
  const size_t size = static_cast<size_t>(std::max<int64_t>(0, ATableEnd - start));
  std::string data(size, '\0');
  const size_t got = static_cast<size_t>(std::clamp<int64_t>(AStream.Read(data.data(), static_cast<int64_t>(size)), 0,
                                                             static_cast<int64_t>(size)));
  const auto byte = [&data](size_t AAt) { return static_cast<uint8_t>(data[AAt]); };
  // A table too short for its glyph count gives fewer entries: with a count of 10 and 12 bytes
  // left, 6 entries are made, while FGlyphCount stays 10.
  const int32_t indices = static_cast<int32_t>(std::min<int64_t>(FGlyphCount, static_cast<int64_t>(size / 2)));
  FList.reserve(static_cast<size_t>(indices));
  int32_t own = 0;
  for (int32_t i = 0; i < indices; ++i) {
    const auto index = static_cast<uint16_t>(byte(2 * static_cast<size_t>(i)) << 8 | byte(2 * static_cast<size_t>(i) + 1));
    FList.push_back({index, 0, 0});
    // Counts the glyphs that refer to a stored name; the loop below reads no more names than this.
    if (index >= kFirstOwnNameIndex) ++own;
  }
  std::vector<TGlyphIndexName> ownNames;
  ownNames.reserve(static_cast<size_t>(own));
  size_t at = 2 * static_cast<size_t>(indices);
  // The names with their length bytes, widened at once; each name is then a run of them.
  const size_t namesStart = std::min(at, got);
  FNameChars.resize(got - namesStart);
  std::transform(data.begin() + static_cast<std::ptrdiff_t>(namesStart), data.begin() + static_cast<std::ptrdiff_t>(got),
                 FNameChars.begin(), [](char c) { return static_cast<char16_t>(static_cast<uint8_t>(c)); });
  while (static_cast<int32_t>(ownNames.size()) < own && at < got) {
    const size_t length = byte(at++);
    if (length == 0) continue;
    // A name can run past the bytes at hand for two reasons. If the whole table was read, the
    // table itself ends too early, and the names found so far are kept. If the stream gave fewer
    // bytes than the table should have, loading fails.
    if (at + length > got) {
      if (got == size) {
        at = got;
        break;
      }
      throw Exception(Format(u"LoadFormat20: Stream errror (%d - %d)",
                             {static_cast<int32_t>(length), static_cast<int64_t>(got - at)}));
    }
    // The start is relative to namesStart, because FNameChars begins with the byte found there.
    ownNames.push_back({0, static_cast<uint32_t>(at - namesStart), static_cast<uint32_t>(length)});
    at += length;
  }
  // The rest of the table was read ahead, so the stream is set back to just behind the last byte
  // used.
  AStream.SetPosition(start + static_cast<int64_t>(std::min(at, got)));
  // Many glyphs may share a standard name; it is stored once.
  std::array<std::optional<TGlyphIndexName>, kFirstOwnNameIndex> standardNames;
  for (TGlyphIndexName& entry : FList) {
    TGlyphIndexName* name = nullptr;
    if (entry.Index < kFirstOwnNameIndex) {
      std::optional<TGlyphIndexName>& standard = standardNames[entry.Index];
      // Standard names are appended behind the characters taken from the table, which leaves the
      // ranges in ownNames valid.
      if (!standard) StoreName(standard.emplace(), kStandardNames[entry.Index]);
      name = &*standard;
    } else if (entry.Index <= kLastNameIndex && entry.Index - kFirstOwnNameIndex < own &&
               static_cast<size_t>(entry.Index - kFirstOwnNameIndex) < ownNames.size()) {
      // Index 260, for example, takes the third stored name, ownNames[2]. An index above 32767 or
      // without a stored name does not get here and leaves the glyph with an empty name.
      name = &ownNames[entry.Index - kFirstOwnNameIndex];
    }
    if (name) entry.Start = name->Start, entry.Length = name->Length;
  }
}

void TttPost::CutNames(int32_t ACount) {
  // Only shortens: a negative count, or one not below the list size, changes nothing. The
  // characters of dropped names stay in FNameChars, and FGlyphCount is not adjusted.
  if (ACount >= 0 && static_cast<size_t>(ACount) < FList.size()) FList.resize(static_cast<size_t>(ACount));
}

void TttPost::DoSaveToStream(TStream& AStream) {
  std::string out;
  PutU32(out, FVersion);
  PutU32(out, static_cast<uint32_t>(FItalicAngle));
  PutU16(out, static_cast<uint16_t>(FUnderlinePosition));
  PutU16(out, static_cast<uint16_t>(FUnderlineThickness));
  for (int32_t v : {FIsFixedPitch, FMinMemType42, FMaxMemType42, FMinMemType1, FMaxMemType1})
    PutU32(out, static_cast<uint32_t>(v));
  AStream.WriteString(out);
  if (FVersion == 0x00020000) SaveFormat20(AStream);
}

void TttPost::SaveFormat20(TStream& AStream) {
  // The count has 16 bits in the file, so entries past 65535 are dropped, from the list itself as
  // well.
  FGlyphCount = static_cast<int32_t>(std::min<size_t>(FList.size(), 0xFFFF));
  FList.resize(static_cast<size_t>(FGlyphCount));
  const auto& standard = StandardNameIndices();
  // Both containers hold views into FNameChars, which must not change until the names are written.
  std::map<std::u16string_view, uint16_t> own;
  std::vector<std::u16string_view> ownOrder;
  for (TGlyphIndexName& entry : FList) {
    // Glyphs named .notdef, foo, foo and bar get the indices 0, 258, 258 and 259, so foo is stored
    // once for both.
    if (auto it = standard.find(NameOf(entry)); it != standard.end()) {
      entry.Index = it->second;
      continue;
    }
    // The file puts a single length byte before each name, so a longer name is cut to 255
    // characters, in the entry too.
    entry.Length = std::min<uint32_t>(entry.Length, 255);
    if (entry.Length == 0) {
      entry.Index = 0;
      continue;
    }
    auto [it, added] = own.emplace(NameOf(entry), static_cast<uint16_t>(kFirstOwnNameIndex + ownOrder.size()));
    if (added) {
      // Indices above 32767 are reserved: names past that point stay unnamed.
      if (it->second > kLastNameIndex) {
        // The name has to leave the map again, or a later glyph of the same name would find it
        // there and take the reserved index.
        own.erase(it);
        entry.Index = 0;
        continue;
      }
      ownOrder.push_back(it->first);
    }
    entry.Index = it->second;
  }
  std::string out;
  PutU16(out, static_cast<uint16_t>(FGlyphCount));
  for (const TGlyphIndexName& entry : FList) PutU16(out, entry.Index);
  // The order of first use is also the order of the indices, so ownOrder[0] is the name that index
  // 258 refers to.
  for (std::u16string_view name : ownOrder) {
    out.push_back(static_cast<char>(name.size()));
    // One byte is written per character; of a character above 0xFF only the low byte remains.
    for (char16_t c : name) out.push_back(static_cast<char>(c & 0xFF));
  }
  AStream.WriteString(out);
}

}  // namespace vl
