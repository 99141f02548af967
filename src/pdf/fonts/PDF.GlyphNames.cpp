#include "PDF.GlyphNames.h"

#include <algorithm>
#include <array>
#include <bit>
#include <deque>
#include <iterator>
#include <unordered_map>

#include "platform/KV_Utils.h"

namespace vl {

namespace {

struct TLigatureRow {
  int32_t Unicode;
  const char16_t* Text;
};

constexpr TLigatureRow kLigatureTable[] = {
    {0x0132, u"IJ"}, {0x0133, u"ij"}, {0x0152, u"OE"}, {0x0153, u"oe"}, {0xFB00, u"ff"}, {0xFB01, u"fi"},
    {0xFB02, u"fl"}, {0xFB03, u"ffi"}, {0xFB04, u"ffl"}, {0xFB05, u"\u017Ft"}, {0xFB06, u"st"},
};
static_assert(std::ranges::is_sorted(kLigatureTable, {}, &TLigatureRow::Unicode));

// The value of hexadecimal digits, -1 when they are not.
int32_t HexDigits(std::u16string_view digits) {
  int32_t value = 0;
  for (char16_t c : digits) {
    const int digit = c < 0x80 ? HexDigitValue(static_cast<uint8_t>(c)) : -1;
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// TeX's math fonts name glyphs the glyph list does not know: the extension fonts name the sized forms
// of delimiters and operators after the character with a size suffix ("parenleftbigg",
// "summationdisplay"), the symbol fonts some characters by names of their own ("bardbl").
struct TMathName {
  std::u16string_view Name;
  int32_t Unicode;
};

// Also without a suffix, as the symbol fonts name the angle brackets, floors and ceilings.
const TMathName kMathDelimiters[] = {
    {u"parenleft", 0x0028},   {u"parenright", 0x0029},   {u"bracketleft", 0x005B},    {u"bracketright", 0x005D},
    {u"braceleft", 0x007B},   {u"braceright", 0x007D},   {u"angbracketleft", 0x27E8}, {u"angbracketright", 0x27E9},
    {u"floorleft", 0x230A},   {u"floorright", 0x230B},   {u"ceilingleft", 0x2308},    {u"ceilingright", 0x2309},
    {u"slash", 0x002F},       {u"backslash", 0x005C},    {u"radical", 0x221A},
};

// The large forms of the operators, which the suffixes "text" and "display" name.
const TMathName kMathOperators[] = {
    {u"summation", 0x2211},    {u"product", 0x220F},      {u"coproduct", 0x2210},    {u"integral", 0x222B},
    {u"contintegral", 0x222E}, {u"union", 0x22C3},        {u"intersection", 0x22C2}, {u"unionsq", 0x2A06},
    {u"unionmulti", 0x2A04},   {u"logicaland", 0x22C0},   {u"logicalor", 0x22C1},    {u"circledot", 0x2A00},
    {u"circleplus", 0x2A01},   {u"circlemultiply", 0x2A02},
};

const std::u16string_view kMathSizeSuffixes[] = {u"big", u"Big", u"bigg", u"Bigg", u"text", u"display"};

const TMathName kMathSymbols[] = {
    {u"bardbl", 0x2016},        {u"prime", 0x2032},       {u"owner", 0x220B},       {u"notexistential", 0x2204},
    {u"measuredangle", 0x2221}, {u"square", 0x25A1},      {u"squaresolid", 0x25A0}, {u"subsetnoteql", 0x228A},
    {u"triangle", 0x25B3},      {u"rho1", 0x03F1},        {u"Ifractur", 0x2111},    {u"Rfractur", 0x211C},
    {u"negationslash", 0x002F},  // drawn over the sign it negates: "/=" still reads as "not equal"
};

// Pieces that stretch accents, arrows, braces and roots, or that make an arrow with another glyph ("mapsto"
// is only the bar of ↦): parts of a drawing, no character.
const std::u16string_view kMathExtensionPieces[] = {
    u"vextendsingle",   u"vextenddouble",    u"hatwide",           u"hatwider",        u"hatwidest",
    u"tildewide",       u"tildewider",       u"tildewidest",       u"radicalbt",       u"radicalvertex",
    u"radicaltp",       u"arrowvertexdbl",   u"arrowtp",           u"arrowbt",         u"arrowdbltp",
    u"arrowdblbt",      u"bracehtipdownleft", u"bracehtipdownright", u"bracehtipupleft", u"bracehtipupright",
    u"mapsto",          u"arrowhookleft",    u"arrowhookright",
};

// Every math name with its character, built once, so that a name the glyph list lacks costs one
// look-up here. The first entry of a name wins, in the order symbols, delimiters, then per size
// suffix the delimiters before the operators.
class TMathNames {
 public:
  TMathNames() {
    for (const TMathName& row : kMathSymbols) Add(row.Name, {}, row.Unicode);
    for (const TMathName& row : kMathDelimiters) Add(row.Name, {}, row.Unicode);
    for (std::u16string_view suffix : kMathSizeSuffixes) {
      for (const TMathName& row : kMathDelimiters) Add(row.Name, suffix, row.Unicode);
      for (const TMathName& row : kMathOperators) Add(row.Name, suffix, row.Unicode);
    }
  }
  int32_t Find(std::u16string_view AName) const {
    // Most names the glyph list lacks are a font's own ("Char_12", "CID_3"): a first letter that starts
    // no math name rules them out without hashing them.
    if (AName.empty() || AName[0] >= FFirstLetters.size() || !FFirstLetters[AName[0]]) return -1;
    const auto found = FValues.find(AName);
    return found != FValues.end() ? found->second : -1;
  }

 private:
  void Add(std::u16string_view AStem, std::u16string_view ASuffix, int32_t AUnicode) {
    const std::u16string& name = FNames.emplace_back(std::u16string(AStem).append(ASuffix));
    FValues.emplace(name, AUnicode);
    FFirstLetters[name[0]] = true;
  }
  std::array<bool, 128> FFirstLetters{};  // the names are ASCII
  std::deque<std::u16string> FNames;  // stays in place for the views
  std::unordered_map<std::u16string_view, int32_t> FValues;
};

const TMathNames& MathNames() {
  static const TMathNames names;
  return names;
}

// The character of a TeX math glyph name, -1 for other names.
int32_t MathGlyphUnicode(std::u16string_view AName) { return MathNames().Find(AName); }

constexpr TGlyphListRow kGlyphList[] = {
#include "../../../resources/pdf-fonts/GlyphList.inc"
};

constexpr uint32_t kGlyphNameHashStart = 2166136261u;

constexpr uint32_t GlyphNameHashStep(uint32_t AHash, char16_t AChar) { return (AHash ^ AChar) * 16777619u; }

constexpr uint32_t GlyphNameHash(std::u16string_view AName) {
  uint32_t hash = kGlyphNameHashStart;
  for (char16_t c : AName) hash = GlyphNameHashStep(hash, c);
  return hash;
}

// The glyph list by name in one flat table with linear probing, made by the compiler: a table made at
// run time cost every process that reads a font more than its look-ups.
struct TGlyphSlot {
  uint16_t Row = 0;  // plus one, 0 for a free slot
  uint16_t NameLength = 0;
};
constexpr size_t kGlyphSlotCount = std::bit_ceil(std::size(kGlyphList) * 2);
using TGlyphSlots = std::array<TGlyphSlot, kGlyphSlotCount>;
static_assert(std::size(kGlyphList) < UINT16_MAX);

constexpr TGlyphSlots MakeGlyphSlots() {
  TGlyphSlots slots{};
  for (size_t row = 0; row < std::size(kGlyphList); ++row) {
    const std::u16string_view name = kGlyphList[row].Name;
    size_t slot = GlyphNameHash(name) & (kGlyphSlotCount - 1);
    while (slots[slot].Row != 0) slot = (slot + 1) & (kGlyphSlotCount - 1);
    slots[slot] = {static_cast<uint16_t>(row + 1), static_cast<uint16_t>(name.size())};
  }
  return slots;
}

constexpr TGlyphSlots kGlyphSlots = MakeGlyphSlots();

// The row of the name, whose hash is given, in the glyph list; -1 when it has none.
int32_t GlyphListRow(std::u16string_view AName, uint32_t AHash) {
  for (size_t slot = AHash & (kGlyphSlotCount - 1); kGlyphSlots[slot].Row != 0;
       slot = (slot + 1) & (kGlyphSlotCount - 1)) {
    const TGlyphSlot& found = kGlyphSlots[slot];
    const std::u16string_view name(kGlyphList[found.Row - 1].Name, found.NameLength);
    if (found.NameLength == AName.size() && name == AName) return found.Row - 1;
  }
  return -1;
}

constexpr bool kGlyphListWithUnderscore = std::ranges::any_of(kGlyphList, [](const TGlyphListRow& ARow) {
  return std::u16string_view(ARow.Name).find(u'_') != std::u16string_view::npos;
});

// Read from the tables, so that fonts whose names the glyph list knows never build the math names.
bool MathNamesWithUnderscore() {
  const auto joined = [](std::u16string_view AName) { return AName.find(u'_') != std::u16string_view::npos; };
  const auto rowJoined = [&](const TMathName& ARow) { return joined(ARow.Name); };
  return std::ranges::any_of(kMathSymbols, rowJoined) || std::ranges::any_of(kMathDelimiters, rowJoined) ||
         std::ranges::any_of(kMathOperators, rowJoined) || std::ranges::any_of(kMathSizeSuffixes, joined);
}

}  // namespace

std::span<const TGlyphListRow> GlyphList() { return kGlyphList; }

TNameUnicodeMapper::TNameUnicodeMapper()
    : FNamesWithUnderscore(kGlyphListWithUnderscore || MathNamesWithUnderscore()) {}

int32_t TNameUnicodeMapper::GetUnicode(std::u16string_view AName) const {
  if (AName.empty()) return -1;  // the free codes of an encoding, before the math names are built for them
  if (AName.size() == 5 && AName[0] == u'u') {
    if (const int32_t value = HexDigits(AName.substr(1)); value >= 0) return value;
  }
  // Beyond the 16-bit plane a glyph is named "u" with five or six digits.
  if ((AName.size() == 6 || AName.size() == 7) && AName[0] == u'u') {
    if (const int32_t value = HexDigits(AName.substr(1)); value > 0xFFFF && value <= 0x10FFFF) return value;
  }
  if (AName.size() == 7 && AName.substr(0, 3) == u"uni") {
    if (const int32_t value = HexDigits(AName.substr(3)); value >= 0) return value;
  }
  // The name ends at its first dot, unless it starts with one; one pass finds the end, the hash and any "_".
  uint32_t hash = kGlyphNameHashStart;
  const bool leadingDot = AName[0] == u'.';
  for (size_t i = 0; i < AName.size(); ++i) {
    const char16_t c = AName[i];
    if (c == u'.' && !leadingDot) {
      AName = AName.substr(0, i);
      break;
    }
    if (c == u'_' && !FNamesWithUnderscore) return -1;
    hash = GlyphNameHashStep(hash, c);
  }
  const int32_t row = GlyphListRow(AName, hash);
  return row >= 0 ? kGlyphList[row].Unicode : MathGlyphUnicode(AName);
}

bool TNameUnicodeMapper::NamesNoCharacter(std::u16string_view AName) const {
  return std::ranges::find(kMathExtensionPieces, AName) != std::end(kMathExtensionPieces);
}

UnicodeString TNameUnicodeMapper::GetGlyphName(int32_t Unicode) const {
  if (Unicode < 0 || Unicode > 0xFFFF) return u".notdef";
  const std::span<const TGlyphListRow> rows = GlyphList();
  std::call_once(FUnicodeMapMade, [&] {
    FUnicodeMap.assign(0x10000, -1);
    for (size_t i = 0; i < rows.size(); ++i) {
      const int32_t value = rows[i].Unicode;
      if (value < 0 || value > 0xFFFF) continue;
      if (value == 0x20 && std::u16string_view(rows[i].Name) != u"space") continue;
      FUnicodeMap[static_cast<size_t>(value)] = static_cast<int32_t>(i);
    }
  });
  const int32_t row = FUnicodeMap[static_cast<size_t>(Unicode)];
  if (row < 0) return u".notdef";
  UnicodeString name = rows[static_cast<size_t>(row)].Name;
  return name == u"euro" ? u"Euro" : name;
}

std::u16string_view TNameUnicodeMapper::GetUnicodeLigature(int32_t Unicode) const {
  // Text reaches here character by character; nearly every value lies below the table.
  if (Unicode < kLigatureTable[0].Unicode) return {};
  for (const TLigatureRow& row : kLigatureTable)
    if (row.Unicode == Unicode) return row.Text;
  return {};
}

UnicodeString TNameUnicodeMapper::TranslateLigature(std::u16string_view AName) const {
  size_t end = AName.find(u'_');
  if (end == std::u16string_view::npos) return {};
  UnicodeString text;
  size_t start = 0;
  while (true) {
    const int32_t value = GetUnicode(AName.substr(start, end == std::u16string_view::npos ? end : end - start));
    if (value < 0) return {};
    AppendCodePoint(text, static_cast<uint32_t>(value));
    if (end == std::u16string_view::npos) break;
    start = end + 1;
    end = AName.find(u'_', start);
  }
  const int32_t single = GetUnicode(text);
  if (single >= 0 && single <= 0xFFFF) return UnicodeString(1, static_cast<char16_t>(single));
  return text;
}

int32_t WindowsCodeOfGlyphName(std::u16string_view AName) {
  return AName.size() == 3 && AName[0] == u'G' ? HexDigits(AName.substr(1)) : -1;
}

}  // namespace vl
