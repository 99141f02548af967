#pragma once
// Glyph names to Unicode values and back: the Adobe Glyph List, the uniXXXX and uXXXX forms and
// ligature names made of parts joined by "_", and the names of TeX's math fonts that the list lacks.
#include <cstdint>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

#include "platform/KV_Strings.h"

namespace vl {

struct TGlyphListRow {
  const char16_t* Name;
  int32_t Unicode;
};

// The glyph list sorted by name (UTF-16 code units), one value per name.
std::span<const TGlyphListRow> GlyphList();

class TNameUnicodeMapper {
 public:
  TNameUnicodeMapper();

  // -1 when the name gives no value.
  int32_t GetUnicode(std::u16string_view AName) const;
  // Whether a name with a "_" may have a value of its own, not only as a ligature.
  bool KnowsJoinedNames() const { return FNamesWithUnderscore; }
  // True for the name of a drawing piece that stands for no character (part of a stretched brace).
  bool NamesNoCharacter(std::u16string_view AName) const;
  // ".notdef" when no name has the value.
  UnicodeString GetGlyphName(int32_t Unicode) const;
  // The letters of a ligature character (U+FB01 gives "fi"); empty for other values.
  std::u16string_view GetUnicodeLigature(int32_t Unicode) const;
  // The text of a name such as "f_f_i"; empty when the name is no ligature name.
  UnicodeString TranslateLigature(std::u16string_view AName) const;

 private:
  // Neither the list nor the math names join parts with "_", so a name that does, such as every
  // "CID_" or "Char_" name of a font's own glyphs, needs no look-up.
  bool FNamesWithUnderscore = false;
  mutable std::once_flag FUnicodeMapMade;
  mutable std::vector<int32_t> FUnicodeMap;  // row of GlyphList() by value, -1 for none; made on first use
};

// The code of a name "G" with two hexadecimal digits ("G4B"), as Windows printer drivers name glyphs
// after their code in the Windows code page; -1 for other names.
int32_t WindowsCodeOfGlyphName(std::u16string_view AName);

// The shared mapper, built on first use and read-only afterwards. In the header, as glyph names are
// looked up one by one.
inline const TNameUnicodeMapper& NameUnicodeMapper() {
  static const TNameUnicodeMapper mapper;
  return mapper;
}

}  // namespace vl
