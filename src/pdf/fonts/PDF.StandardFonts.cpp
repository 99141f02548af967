/*
 * Answers three kinds of question from constant tables: which code a glyph name has in an
 * encoding, how wide a glyph of a standard font is, and which standard font a document's font name
 * stands for. A width by code goes through the font's encoding table to a glyph name and then
 * through the name to a width row. Binary searches serve most name look-ups, so they rely on
 * tables sorted by UTF-16 code unit. The reverse code lists and the font collection are
 * function-local statics, built once on the first call and only read afterwards.
 */
#include "PDF.StandardFonts.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace vl {

#include "../../../resources/pdf-fonts/EncodingTables.inc"

namespace {

// Must stay sorted by name in code unit order, as FindNameRow searches it by halves; a row out of
// place could be missed.
const TNameValueRow kSymbolCodeTable[] = {
#include "../../../resources/pdf-fonts/SymbolCodeTable.inc"
};

// Scanned from the start, so its order matters only if a name occurs twice: the first row then
// wins.
const TNameValueRow kZapfDingbatsUnicodeTable[] = {
#include "../../../resources/pdf-fonts/ZapfDingbatsUnicodeTable.inc"
};

// Tied to a row of kStandardFonts by equal FontName, not by position. Widths must be sorted by
// glyph name for FindNameRow.
struct TStandardFontWidths {
  const char16_t* FontName;
  std::span<const TNameValueRow> Widths;
};

#include "../../../resources/pdf-fonts/StandardFontWidths.inc"

// Encoding selects the table through which a character code becomes a glyph name when a width is
// asked by code.
struct TStandardFontRow {
  const char16_t* FontName;
  TPdfFontEncodingType Encoding;
  int32_t Ascent, Descent, AvgWidth;
};

constexpr auto kMacRoman = TPdfFontEncodingType::feMacRomanEncoding;
const TStandardFontRow kStandardFonts[] = {
    {u"Courier", kMacRoman, 629, -157, 600},
    {u"Courier-Bold", kMacRoman, 629, -157, 600},
    {u"Courier-BoldOblique", kMacRoman, 629, -157, 600},
    {u"Courier-Oblique", kMacRoman, 629, -157, 600},
    {u"Helvetica", kMacRoman, 718, -207, 667},
    {u"Helvetica-Bold", kMacRoman, 718, -207, 557},
    {u"Helvetica-BoldOblique", kMacRoman, 718, -207, 557},
    {u"Helvetica-Oblique", kMacRoman, 718, -207, 537},
    {u"Symbol", TPdfFontEncodingType::feSymbolEncoding, 1340, -293, 587},
    {u"Times-Bold", kMacRoman, 683, -217, 534},
    {u"Times-BoldItalic", kMacRoman, 683, -217, 519},
    {u"Times-Italic", kMacRoman, 683, -217, 509},
    {u"Times-Roman", kMacRoman, 683, -217, 513},
    {u"ZapfDingbats", TPdfFontEncodingType::feZapfDingbatsEncoding, 1198, -281, 746},
};

struct TAliasRow {
  const char16_t* Key;
  const char16_t* FontName;
};

// Keys are searched for in a name already in lower case with "-" for each space, so a key with a
// capital or a space would never match. The longest key found wins, so the order counts only
// between keys of equal length.
const TAliasRow kBuiltInFontAliases[] = {
    {u"arial", u"Helvetica"},
    {u"arial,bold", u"Helvetica-Bold"},
    {u"arial,bolditalic", u"Helvetica-BoldOblique"},
    {u"arial-bold", u"Helvetica-Bold"},
    {u"arial-bolditalic", u"Helvetica-BoldOblique"},
    {u"arial-bolditalicmt", u"Helvetica-BoldOblique"},
    {u"arial,italic", u"Helvetica-Oblique"},
    {u"arial-boldmt", u"Helvetica-Bold"},
    {u"arial-italic", u"Helvetica-Oblique"},
    {u"arial-italicmt", u"Helvetica-Oblique"},
    {u"arial-mt", u"Helvetica"},
    {u"arialmt", u"Helvetica"},
    {u"courier,bold", u"Courier-Bold"},
    {u"courier,italic", u"Courier-Oblique"},
    {u"courier,bolditalic", u"Courier-BoldOblique"},
    {u"couriernew", u"Courier"},
    {u"couriernew,bold", u"Courier-Bold"},
    {u"couriernew,bolditalic", u"Courier-BoldOblique"},
    {u"couriernew,italic", u"Courier-Oblique"},
    {u"couriernew-bold", u"Courier-Bold"},
    {u"couriernew-bolditalic", u"Courier-BoldOblique"},
    {u"couriernew-italic", u"Courier-Oblique"},
    {u"couriernewps-bolditalicmt", u"Courier-BoldOblique"},
    {u"couriernewps-boldmt", u"Courier-Bold"},
    {u"couriernewps-italicmt", u"Courier-Oblique"},
    {u"couriernewpsmt", u"Courier"},
    {u"helvetica,bold", u"Helvetica-Bold"},
    {u"helvetica,bolditalic", u"Helvetica-BoldOblique"},
    {u"helvetica,italic", u"Helvetica-Oblique"},
    {u"helvetica-bolditalic", u"Helvetica-BoldOblique"},
    {u"helvetica-italic", u"Helvetica-Oblique"},
    {u"timesnewroman", u"Times-Roman"},
    {u"timesnewromanps", u"Times-Roman"},
    {u"timesnewroman,bold", u"Times-Bold"},
    {u"timesnewroman,bolditalic", u"Times-BoldItalic"},
    {u"times-bold-italic", u"Times-BoldItalic"},
    {u"times-bold,italic", u"Times-BoldItalic"},
    {u"times,bold,italic", u"Times-BoldItalic"},
    {u"timesbolditalic", u"Times-BoldItalic"},
    {u"timesnewroman,italic", u"Times-Italic"},
    {u"timesnewroman-bold", u"Times-Bold"},
    {u"timesnewroman-bolditalic", u"Times-BoldItalic"},
    {u"timesnewroman-italic", u"Times-Italic"},
    {u"timesnewromanps-bold", u"Times-Bold"},
    {u"timesnewromanps-bolditalic", u"Times-BoldItalic"},
    {u"timesnewromanps-bolditalicmt", u"Times-BoldItalic"},
    {u"timesnewromanps-boldmt", u"Times-Bold"},
    {u"timesnewromanps-italic", u"Times-Italic"},
    {u"timesnewromanps-italicmt", u"Times-Italic"},
    {u"timesnewromanpsmt", u"Times-Roman"},
};

// The table's names with their codes, by name and then by code.
using TCodesByName = std::vector<std::pair<std::u16string_view, int32_t>>;

TCodesByName CodesByName(const TEncodingNames& ANames) {
  TCodesByName codes;
  for (size_t code = 0; code < ANames.size(); ++code) codes.emplace_back(ANames[code], static_cast<int32_t>(code));
  // Pairs sort by name and then by code, which puts the lowest code of a repeated name first.
  std::sort(codes.begin(), codes.end());
  return codes;
}

// The first code of the name.
int32_t CodeOfName(const TCodesByName& ACodes, std::u16string_view AName) {
  // Real codes start at 0, so -1 sorts before every entry of the same name and the search lands on
  // its lowest code: a name at codes 32 and 202 gives 32.
  const auto found = std::lower_bound(ACodes.begin(), ACodes.end(), std::make_pair(AName, int32_t{-1}));
  return found != ACodes.end() && found->first == AName ? found->second : -1;
}

// Ordered as the names' views are, without measuring the row's name first: fonts look up every code's name.
bool RowNameBefore(const TNameValueRow& ARow, std::u16string_view AName) {
  for (size_t i = 0; i < AName.size(); ++i) {
    // The row's name ended first, so it is a prefix and sorts before: "A" comes before "AE".
    // Returning here also stops reading at the terminator.
    if (ARow.Name[i] == 0) return true;
    if (ARow.Name[i] != AName[i]) return ARow.Name[i] < AName[i];
  }
  // The row's name equals AName or continues it, so it is not before it.
  return false;
}

// The row of the name in rows sorted by name; nothing when the name has none.
const TNameValueRow* FindNameRow(std::span<const TNameValueRow> ARows, std::u16string_view AName) {
  const auto found = std::lower_bound(ARows.begin(), ARows.end(), AName, RowNameBefore);
  // The search gives the first row not before the name, which for an absent name is a different
  // row or the end; hence both checks.
  return found != ARows.end() && found->Name == AName ? &*found : nullptr;
}

}  // namespace

const TEncodingNames* GetEncodingNames(TPdfFontEncodingType AEncoding) {
  switch (AEncoding) {
    case TPdfFontEncodingType::feMacRomanEncoding: return &MacRomanEncodingNames;
    case TPdfFontEncodingType::feMacExpertEncoding: return &MacExpertEncodingNames;
    case TPdfFontEncodingType::feStandardEncoding: return &StandardEncodingNames;
    case TPdfFontEncodingType::feWinAnsiEncoding: return &WinAnsiEncodingNames;
    case TPdfFontEncodingType::feSymbolEncoding: return &SymbolEncodingNames;
    case TPdfFontEncodingType::feZapfDingbatsEncoding: return &ZapfDingbatsEncodingNames;
    default: return nullptr;
  }
}

int32_t GetMacRomanCode(std::u16string_view AName) {
  static const TCodesByName codes = CodesByName(MacRomanEncodingNames);
  return CodeOfName(codes, AName);
}

int32_t GetMacOSRomanCode(std::u16string_view AName) {
  static const TCodesByName codes = CodesByName(MacOSRomanEncodingNames);
  return CodeOfName(codes, AName);
}

int32_t GetWinSymbolCharCode(std::u16string_view AName) {
  const TNameValueRow* found = FindNameRow(kSymbolCodeTable, AName);
  return found ? found->Value : -1;
}

int32_t GetWinZapfDingbatsCharCode(std::u16string_view AName) {
  for (const TNameValueRow& row : kZapfDingbatsUnicodeTable)
    if (row.Name == AName) return row.Value;
  // A result of 32 may therefore mean an absent name as well as a space.
  return 32;
}

TPdfBuiltInFont::TPdfBuiltInFont(UnicodeString AFontName, TPdfFontEncodingType AEncoding, int32_t AAscent,
                                 int32_t ADescent, int32_t AAvgWidth, std::span<const TNameValueRow> AWidths)
    : FFontName(std::move(AFontName)), FEncoding(AEncoding), FAscent(AAscent), FDescent(ADescent),
      FAvgWidth(AAvgWidth), FWidths(AWidths) {}

int32_t TPdfBuiltInFont::GetCharWidth(std::u16string_view AName) const {
  const TNameValueRow* found = FindNameRow(FWidths, AName);
  // A font with an empty width list gives 600 for every name.
  return found ? found->Value : 600;
}

int32_t TPdfBuiltInFont::GetCharWidth(uint8_t ACharCode) const {
  const TEncodingNames* names = GetEncodingNames(FEncoding);
  // A uint8_t index cannot leave the 256 entries of the table.
  return names ? GetCharWidth(std::u16string_view((*names)[ACharCode])) : 0;
}

TPdfBuiltInFonts::TPdfBuiltInFonts() {
  for (const TStandardFontRow& row : kStandardFonts) {
    std::span<const TNameValueRow> widths;
    // Compares the text, not the pointers. Without a matching table the span stays empty.
    for (const TStandardFontWidths& table : kStandardFontWidths)
      if (std::u16string_view(row.FontName) == table.FontName) widths = table.Widths;
    // Each font is allocated on its own, so the pointers handed out stay valid when the vector
    // grows; the collection keeps ownership.
    FItems.push_back(
        std::make_unique<TPdfBuiltInFont>(row.FontName, row.Encoding, row.Ascent, row.Descent, row.AvgWidth, widths));
  }
}

TPdfBuiltInFont* TPdfBuiltInFonts::BuiltInFontByName(std::u16string_view AName) const {
  for (const auto& font : FItems)
    if (SameText(font->GetFontName(), AName)) return font.get();
  return nullptr;
}

// Tries the name as given, then normalised, then the aliases. AName changes only in the last two
// cases; a direct match keeps the caller's spelling, and a failure leaves it untouched.
bool TPdfBuiltInFonts::IsBuiltInFont(UnicodeString& AName) const {
  if (BuiltInFontByName(AName)) return true;
  UnicodeString normalised = LowerCase(AName);
  std::replace(normalised.begin(), normalised.end(), u' ', u'-');
  if (BuiltInFontByName(normalised)) {
    // The lower-case form is stored: "Times Bold" becomes "times-bold", which BuiltInFontByName
    // still finds because it ignores case.
    AName = normalised;
    return true;
  }
  const TAliasRow* best = nullptr;
  for (const TAliasRow& row : kBuiltInFontAliases) {
    const std::u16string_view key(row.Key);
    // A key may stand anywhere in the name, so prefixes and suffixes don't matter.
    // "ABCDEF+Arial-BoldMT" contains "arial", "arial-bold" and "arial-boldmt"; the longest gives
    // Helvetica-Bold, where the first would lose the style.
    if (normalised.find(key) != UnicodeString::npos && (!best || key.size() > std::u16string_view(best->Key).size()))
      best = &row;
  }
  if (!best) return false;
  AName = best->FontName;
  return true;
}

const TPdfBuiltInFonts& BuiltInFonts() {
  static const TPdfBuiltInFonts fonts;
  return fonts;
}

// Position counts: the same names in another order are not equal.
bool SameGlyphNames(const TStringArray& A, const TStringArray& B) {
  if (A.GetCount() != B.GetCount()) return false;
  for (int32_t i = 0; i < A.GetCount(); ++i) {
    const UnicodeString &a = A.Data()[i], &b = B.Data()[i];
    // Sizes are compared first, so memcmp never reads past the shorter string; its length is in
    // bytes, two per code unit.
    if (a.size() != b.size() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) != 0) return false;
  }
  return true;
}

}  // namespace vl
