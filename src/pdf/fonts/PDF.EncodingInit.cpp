// Unicode assignment: codes, Unicode values, display codes and widths for every glyph of a font.
#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

#include "PDF.Encoding.h"
#include "PDF.GlyphNames.h"
#include "PDF.StandardFonts.h"
#include "fonts/Font.FindFont.h"
#include "fonts/Font.System.h"
#include "fonts/Font.Utils.h"
#include "pdf/core/PDF.FontInterface.h"
#include "platform/PdfConst.h"

namespace vl {

namespace {

bool IsCode(int32_t ACode) { return ACode >= 0 && ACode <= 255; }

int32_t GlyphUnicode(std::u16string_view AName) { return NameUnicodeMapper().GetUnicode(AName); }

// The value of the glyph's name. The name of an unnamed glyph joins its prefix and the glyph number with
// "_", which gives no value while no known name has one.
int32_t NameUnicode(const TPdfCharsetEntry& AEntry) {
  const TNameUnicodeMapper& names = NameUnicodeMapper();
  if (AEntry.GetIsUnnamed() && !names.KnowsJoinedNames()) return -1;
  return names.GetUnicode(AEntry.GetCharname());
}

constexpr std::u16string_view kSpaceName = u"space";

// The first and the last code of a map's ranges, of those with ligatures only if asked: a code outside
// maps to nothing, as a range holds each code it maps.
struct TCodeBounds {
  int32_t First = std::numeric_limits<int32_t>::max();
  int32_t Last = std::numeric_limits<int32_t>::min();

  bool Hold(int32_t ACode) const { return ACode >= First && ACode <= Last; }
};

TCodeBounds BoundsOf(const TCMap* AMap, bool ALigaturesOnly) {
  TCodeBounds bounds;
  if (!AMap) return bounds;
  for (const TCodeRangeEntry& range : AMap->GetCodeRanges().GetRanges()) {
    if (range.StartCode > range.EndCode || (ALigaturesOnly && range.MapLigature.empty())) continue;
    bounds.First = std::min(bounds.First, range.StartCode);
    bounds.Last = std::max(bounds.Last, range.EndCode);
  }
  return bounds;
}

// A code read as text: codes 128 to 159 are controls in Unicode, so they read as WinAnsi does.
int32_t CodeAsText(int32_t ACode) {
  const char16_t* name = ACode >= 0x80 && ACode <= 0x9F ? WinAnsiEncodingNames[static_cast<size_t>(ACode)] : nullptr;
  const int32_t unicode = name ? GlyphUnicode(name) : -1;
  return unicode > 0 ? unicode : ACode;
}

struct TNameCharCodeData {
  std::u16string_view Charname;  // in the encoding arrays, which stay as they are meanwhile
  int32_t Priority = 0;
  int32_t Charcode = 0;
};

// Descending priority; the exchange order decides which code an entry lists first.
void SortByPriority(std::vector<TNameCharCodeData>& ARecords, int32_t AFirst, int32_t ALast) {
  const int32_t pivot = ARecords[static_cast<size_t>((AFirst + ALast) / 2)].Priority;
  int32_t i = AFirst, j = ALast;
  do {
    while (ARecords[static_cast<size_t>(i)].Priority > pivot) ++i;
    while (ARecords[static_cast<size_t>(j)].Priority < pivot) --j;
    if (i <= j) {
      if (i != j) std::swap(ARecords[static_cast<size_t>(i)], ARecords[static_cast<size_t>(j)]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (AFirst < j) SortByPriority(ARecords, AFirst, j);
  if (i < ALast) SortByPriority(ARecords, i, ALast);
}

// Score of a space glyph as the best candidate for display code 32.
struct TBestSpace {
  TPdfCharsetEntry* Entry = nullptr;
  int32_t Score = -1;

  void Offer(TPdfCharsetEntry* AEntry, int32_t AScore) {
    if (AScore > Score) {
      Entry = AEntry;
      Score = AScore;
    }
  }
  void Assign() const {
    if (Entry) Entry->SetMappedCharcode(32);
  }
};

// The charset's entries by the low byte of the first unit of their names, each letter's in charset
// order: a name is compared only with the entries that share its first letter.
class TEntriesByFirstLetter {
 public:
  explicit TEntriesByFirstLetter(const std::vector<TPdfCharsetEntry*>& ACharset) {
    const auto letter = [](const TPdfCharsetEntry* entry) { return entry->GetCharname()[0] & 0xFF; };
    for (const TPdfCharsetEntry* entry : ACharset)
      if (!entry->GetCharname().empty()) ++FStart[letter(entry) + 1];
    for (size_t k = 1; k < FStart.size(); ++k) FStart[k] += FStart[k - 1];
    FEntries.resize(FStart.back());
    std::array<uint32_t, 256> next;
    std::copy(FStart.begin(), FStart.end() - 1, next.begin());
    for (TPdfCharsetEntry* entry : ACharset)
      if (!entry->GetCharname().empty()) FEntries[next[letter(entry)]++] = entry;
  }
  // The first entry of the name; the name is not empty.
  TPdfCharsetEntry* Find(std::u16string_view AName) const {
    const size_t k = AName[0] & 0xFF;
    for (uint32_t i = FStart[k]; i < FStart[k + 1]; ++i)
      if (FEntries[i]->GetCharname() == AName) return FEntries[i];
    return nullptr;
  }

 private:
  std::array<uint32_t, 257> FStart{};  // of each letter's entries in FEntries
  std::vector<TPdfCharsetEntry*> FEntries;
};

}  // namespace

bool TPdfEncoding::ChecksWordRanges() const {
  const std::shared_ptr<IFontManager> manager = FPdfFontManager.lock();
  return manager && manager->GetCheckMsWordUnicodeRanges();
}

namespace {

bool IsValidCharIn(int32_t AValue, bool AWordRanges) {
  return AValue >= 0 && AValue <= 0xFFFF && IsUnicodeDefined(static_cast<uint32_t>(AValue), AWordRanges);
}

bool IsValidFreeCharIn(int32_t AValue, bool AWordRanges) {
  return IsValidCharIn(AValue, AWordRanges) && AValue != 0xB6 && AValue != 0xB7;
}

// Every entry under each of its codes, the table sized once; a later entry of a code wins.
template <typename TCodesOf>
void FillCodeTable(TCharsetHashTable& ATable, const std::vector<TPdfCharsetEntry*>& ACharset, TCodesOf ACodesOf) {
  int32_t largest = -1;
  size_t count = 0;
  for (const TPdfCharsetEntry* entry : ACharset) {
    for (int32_t code : ACodesOf(*entry)) largest = std::max(largest, code);
    count += ACodesOf(*entry).size();
  }
  ATable.Reserve(largest, count);
  for (TPdfCharsetEntry* entry : ACharset)
    for (int32_t code : ACodesOf(*entry)) ATable.AddEntry(code, entry);
}

}  // namespace

void TPdfEncoding::InitEncoding(bool IsSubSet) {
  if (FInitialized) return;
  FInitialized = true;
  TCodeTable U, D;
  U.fill(-1);
  D.fill(-1);
  const bool without_program = FEncodingType == TEncodingType::etType3AsTextEncoding ||
                               (!IsSubSet && FEncodingType != TEncodingType::etCIDFontEncoding);
  if (without_program) {
    if (FEncodingType == TEncodingType::etType3AsTextEncoding) {
      GetType3FontUnicodes(U, D);
    } else {
      FIsStandardFont = true;
      GetStandardFontUnicodes(U, D);
    }
    CreateDummyCharSet(U, D);
    TestCharacterwidthAdjustIsNeeded(IsSubSet);
    AssignFreeCharCodes(IsSubSet);
    CreateHashTableByCharCode();
    return;
  }
  FIsStandardFont = false;
  if (FEncodingType == TEncodingType::etSimpleFontEncoding) {
    const bool by_name = FEncodingMapType == TEncodingMapType::emtCharName;
    if (by_name) {
      AssignUnicodesToCharsetByName();
    } else {
      AssignUnicodesToCharset();
    }
    AssignFreeCharCodes(IsSubSet);
    if (by_name) {
      SetWidthByName();
    } else {
      SetWidthForTrueTypeFont();
    }
    CreateHashTableByCharCode();
  } else if (FEncodingType == TEncodingType::etCIDFontEncoding && IsSubSet) {
    AssignUnicodesToCharsetForCidFonts();
    AssignFreeCharCodes(IsSubSet);
    CreateHashTableByCharCode();
    SetWidthForCidFonts();
  }
  if (FEncodingType == TEncodingType::etCIDFontEncoding && FCharset.empty()) AssignLigatureStandIns();
}

// The symbol font whose encoding a font without program has: the Symbol or the ZapfDingbats family,
// whatever the producer calls it ("SymbolMT", "ABCDEF+ZapfDingbatsITC", "Symbol,Bold").
TPdfEncoding::TSymbolFamily TPdfEncoding::SymbolFamily() const {
  UnicodeString family = LowerCase(FStandardFontName.empty() ? FBaseFontname : FStandardFontName);
  if (const size_t plus = family.find(u'+'); plus != UnicodeString::npos) family.erase(0, plus + 1);
  family = family.substr(0, family.find_first_of(u",-_ "));
  for (std::u16string_view name : {u"symbol", u"symbolmt", u"symbolps", u"standardsymbolsps"})
    if (family == name) return TSymbolFamily::sfSymbol;
  for (std::u16string_view name : {u"zapfdingbats", u"zapfdingbatsitc", u"itczapfdingbats", u"dingbats"})
    if (family == name) return TSymbolFamily::sfDingbats;
  return TSymbolFamily::sfNone;
}

void TPdfEncoding::GetStandardFontUnicodes(TCodeTable& U, TCodeTable& D) const {
  // A document map or a program's names make the values the font's own.
  if (FPdfToUniCodeMap || FBuiltInEncoding.GetCount() > 0) {
    NameStandardFontUnicodes(U, D);
    return;
  }
  const TSymbolFamily family = SymbolFamily();
  const uint8_t rule = family == TSymbolFamily::sfSymbol     ? 1
                       : family == TSymbolFamily::sfDingbats ? 2
                       : FIsSymbolFontEncoding               ? 3
                                                             : 0;
  using TNaming = std::pair<uint8_t, TCodeTable>;  // the rule and the fallback values
  using TNamed = std::pair<TCodeTable, TCodeTable>;
  static TLastForGlyphNames<TNaming, TNamed> last;
  std::tie(U, D) = last.Get(FEncodingArray, {rule, FFallbackUnicodes}, [this] {
    TNamed named;
    NameStandardFontUnicodes(named.first, named.second);
    return named;
  });
}

void TPdfEncoding::NameStandardFontUnicodes(TCodeTable& U, TCodeTable& D) const {
  // Asked only for a name without a value: the answer looks up every name.
  std::optional<bool> windows_codes;
  const auto namesCarryWindowsCodes = [&] {
    if (!windows_codes) windows_codes = NamesCarryWindowsCodes(true);
    return *windows_codes;
  };
  const TSymbolFamily family = SymbolFamily();
  const bool symbol = family == TSymbolFamily::sfSymbol, dingbats = family == TSymbolFamily::sfDingbats;
  // A code the encoding leaves unnamed, or names by a glyph the family lacks (WinAnsi's names given to
  // a Symbol font), is the glyph of the family's own encoding.
  const TEncodingNames* own = symbol ? &SymbolEncodingNames : dingbats ? &ZapfDingbatsEncodingNames : nullptr;
  const auto inFamily = [symbol](std::u16string_view AName) {
    return AName != u".notdef" && (symbol ? GetWinSymbolCharCode(AName) != -1
                                          : GetWinZapfDingbatsCharCode(AName) != 32 || AName == kSpaceName);
  };
  for (int32_t code = 0; code < 256; ++code) {
    const size_t k = static_cast<size_t>(code);
    const UnicodeString& named = FEncodingArray.GetItem(code);
    const UnicodeString name = own && (*own)[k] && !inFamily(named) ? UnicodeString((*own)[k]) : named;
    if (symbol) {
      D[k] = GetWinSymbolCharCode(name);
      U[k] = GlyphUnicode(name) == 0x2206 ? 0x0394 : GlyphUnicode(name);
    } else if (dingbats) {
      D[k] = U[k] = GetWinZapfDingbatsCharCode(name);
    } else if (FIsSymbolFontEncoding) {
      D[k] = U[k] = code;
    } else {
      D[k] = U[k] = GlyphUnicode(name);
      if (U[k] == -1 && WindowsCodeOfGlyphName(name) >= 0 && namesCarryWindowsCodes())
        D[k] = U[k] = CodeAsText(WindowsCodeOfGlyphName(name));
    }
    // The document's own map knows better than the names, and a Type 3 glyph name may carry a number.
    const int32_t mapped = KnownToUnicodeValue(code);
    if (mapped != -1) D[k] = U[k] = mapped;
    if (U[k] == -1 && FFallbackUnicodes[k] != -1) D[k] = U[k] = FFallbackUnicodes[k];
    if (D[k] == -1) D[k] = 32;
    if (U[k] == -1) U[k] = 32;
  }
}

void TPdfEncoding::GetType3FontUnicodes(TCodeTable& U, TCodeTable& D) const {
  for (int32_t code = 0; code < 256; ++code) {
    const size_t k = static_cast<size_t>(code);
    D[k] = U[k] = KnownToUnicodeValue(code);
    if (U[k] == -1) D[k] = U[k] = GlyphUnicode(FEncodingArray.GetItem(code));
    if (U[k] == -1 && code >= 32) D[k] = U[k] = code;
  }
}

void TPdfEncoding::CreateDummyCharSet(TCodeTable& U, const TCodeTable& D) {
  FEncodingMapType = TEncodingMapType::emtCharName;
  FCharset.clear();
  FCharsetBlocks.clear();
  FOcrData.clear();
  std::array<std::u16string_view, 256> names;
  size_t units = 0;
  for (int32_t code = 0; code < 256; ++code) {
    const size_t k = static_cast<size_t>(code);
    names[k] = FEncodingArray.GetItem(code);
    if (names[k] == u".notdef") {
      names[k] = u"space";
      U[k] = 32;
    }
    units += names[k].size();
  }
  FCharsetTexts.Reserve(units);
  for (int32_t code = 0; code < 256; ++code) {
    const size_t k = static_cast<size_t>(code);
    TPdfCharsetEntry* entry = AddCharsetEntry();
    entry->SetCharname(FCharsetTexts.Add(names[k]));
    entry->SetMappedCharcode(D[k]);
    entry->SetUniCode(U[k]);
    entry->SetFontWidth(FWidths.GetItem(code));
    entry->AddCharCode(code);
  }
}

void TPdfEncoding::TestCharacterwidthAdjustIsNeeded(bool IsSubSet) {
  if (IsSubSet) return;
  UnicodeString family;
  TFontStyles styles;
  if (!FindWinFont(FBaseFontname, family, styles)) family = GetReplaceFont(FIsFixedPitch);
  if (family != u"Arial" && !GetSystemFonts().IsOpenTypeFont(family)) return;
  // The installed font's (3,1) cmap and widths come with the font platform; nothing loads yet.
}

// ---------------------------------------------------------------- embedded simple fonts by code

void TPdfEncoding::AssignUnicodesToCharset() {
  TCharsetHashTable by_font_code;  // the last glyph of each code
  FillCodeTable(by_font_code, FCharset,
                [](const TPdfCharsetEntry& AEntry) -> const TCodeList& { return AEntry.GetFontFileCharcodes(); });
  AttachPdfCodes(by_font_code);

  TCodeTable U;
  GetUnicodesForTrueTypeFonts(U);
  SplitSharedGlyphs(false, [&](int32_t code) { return IsCode(code) ? U[static_cast<size_t>(code)] : -1; });
  TCharsetHashTable H;
  TBestSpace best_space;
  const bool wordRanges = ChecksWordRanges();
  for (const auto& owned : FCharset) {
    TPdfCharsetEntry* entry = owned;
    int32_t u;
    if (FOcrMode && entry->GetOcrCode() != -1) {
      u = entry->GetOcrCode();
    } else if (IsCode(entry->GetCharcode())) {
      u = U[static_cast<size_t>(entry->GetCharcode())];
      const int32_t program_code = entry->GetFirstFontfileCharcode();
      if (u == -1 && FIsSymbolFontEncoding && FTTCmap == T_tt_cmap_type::cmt_3_1 && (program_code < 0xF000 || program_code > 0xF0FF))
        u = program_code;  // the Unicode subtable's own value
      // A symbolic program with nothing that names its glyphs: the code is the best guess for a glyph
      // that draws something, as for Type 3; a blank glyph stays a space.
      if (u == -1 && FIsSymbolFontEncoding && FTTCmap != T_tt_cmap_type::cmt_3_1 && !entry->GetIsSpaceChar() &&
          entry->GetCharcode() >= 32)
        u = CodeAsText(entry->GetCharcode());
    } else {
      u = NameUnicode(*entry);
    }
    entry->SetUniCode(u);
    int32_t candidate = u == 32 && !entry->GetIsSpaceChar() ? -1 : u;
    if (entry->GetIsSpaceChar()) {
      const auto& codes = entry->GetCharcodes();
      best_space.Offer(entry, (entry->GetGlyphIndex() == 3 ? 2 : 1) + (u == 32) +
                                  (entry->GetFirstFontfileCharcode() == 32) + (codes.empty() ? 0 : 2) +
                                  (codes.contains(32) ? 2 : 0) + (entry->GetCharname() == kSpaceName));
      continue;
    }
    if (!IsValidCharIn(candidate, wordRanges)) candidate = -1;
    if (candidate != -1) EnterDisplayCode(H, entry, candidate, true);
  }
  best_space.Assign();
}

void TPdfEncoding::AttachPdfCodes(const TCharsetHashTable& AByFontCode) {
  // Made on the first look-up by name, as most subsets find every glyph by its code.
  std::optional<TEntriesByFirstLetter> by_letter;
  const auto by_font_code = [&](int32_t code) { return AByFontCode.LookupEntry(code); };
  const auto by_name = [&](const UnicodeString& name) -> TPdfCharsetEntry* {
    if (name.empty()) return nullptr;
    if (!by_letter) by_letter.emplace(FCharset);
    return by_letter->Find(name);
  };
  std::array<bool, 256> attached{};
  for (int32_t k = 0; k < 256; ++k) {
    const UnicodeString& name = FEncodingArray.GetItem(k);
    TPdfCharsetEntry* entry = nullptr;
    if (FIsSymbolFontEncoding) {
      if (FTTCmap == T_tt_cmap_type::cmt_3_0 || FTTCmap == T_tt_cmap_type::cmt_1_0) entry = by_font_code(k);
      // A subset with a Unicode subtable only: its codes stand at k or in the symbol area.
      if (FTTCmap == T_tt_cmap_type::cmt_3_1) {
        entry = by_font_code(k);
        if (!entry) entry = by_font_code(0xF000 + k);
      }
    } else if (FTTCmap == T_tt_cmap_type::cmt_3_1) {
      entry = by_font_code(GlyphUnicode(name));
      if (!entry) entry = by_name(name);
      // A name that neither the glyph list nor the program knows: the glyph of the code's /ToUnicode value.
      if (!entry) entry = by_font_code(KnownToUnicodeValue(k));
    } else if (FTTCmap == T_tt_cmap_type::cmt_1_0) {
      entry = by_font_code(GetMacOSRomanCode(name));
      if (entry && entry->GetGlyphIndex() == 0) entry = nullptr;  // an unmapped Mac code
      if (!entry) entry = by_name(name);
      // Subsets whose only subtable is keyed by the PDF codes themselves, whatever the encoding says.
      if (!entry) entry = by_font_code(k);
    } else {
      entry = by_name(name);
    }
    if (entry) entry->AddCharCode(k);
    attached[static_cast<size_t>(k)] = entry != nullptr;
  }
  // A program whose subtables answer for no glyph: the codes the names do not find get the text of
  // their names, as the codes of a font without program do.
  if (AByFontCode.IsEmpty()) AddEntriesForNamedCodes(attached);
}

void TPdfEncoding::AddEntriesForNamedCodes(const std::array<bool, 256>& AAttached) {
  for (int32_t k = 0; k < 256; ++k) {
    const UnicodeString& name = FEncodingArray.GetItem(k);
    if (AAttached[static_cast<size_t>(k)] || name.empty() || name == u".notdef" || GlyphUnicode(name) == -1) continue;
    const bool space = name == kSpaceName;
    TPdfCharsetEntry* entry = AddTrueTypeCharsetEntry(name, {}, 0, !space, FWidths.GetItem(k), space);
    entry->AddCharCode(k);
  }
}

void TPdfEncoding::GetUnicodesForTrueTypeFonts(TCodeTable& U) const {
  for (int32_t code = 0; code < 256; ++code) {
    const UnicodeString& name = FEncodingArray.GetItem(code);
    int32_t& u = U[static_cast<size_t>(code)];
    u = KnownToUnicodeValue(code);
    if (u == -1 && !name.empty()) u = GlyphUnicode(name);
  }
}

// ---------------------------------------------------------------- embedded simple fonts by name

void TPdfEncoding::AssignUnicodesToCharsetByName() {
  std::vector<TNameCharCodeData> records(256);
  for (int32_t k = 0; k < 256; ++k) {
    TNameCharCodeData& record = records[static_cast<size_t>(k)];
    record.Charcode = k;
    if (!FEncodingArray.GetItem(k).empty()) {
      record = {FEncodingArray.GetItem(k), 2, k};
    } else if (!GetBuiltInName(k).empty()) {
      record = {GetBuiltInName(k), 1, k};
    } else {
      record = {u".notdef", 0, k};
    }
  }
  SortByPriority(records, 0, 255);
  const bool windows_codes = NamesCarryWindowsCodes(false);
  std::map<std::u16string_view, std::vector<int32_t>> codes_by_name;  // in sorted order
  for (const TNameCharCodeData& record : records) codes_by_name[record.Charname].push_back(record.Charcode);

  TCharsetHashTable H;
  const bool wordRanges = ChecksWordRanges();
  for (const auto& owned : FCharset) {
    TPdfCharsetEntry* entry = owned;
    std::optional<int32_t> candidate;
    const auto found = codes_by_name.find(entry->GetCharname());
    if (found != codes_by_name.end()) {
      for (int32_t code : found->second) {
        // The value of a further code only matters while the glyph has none.
        if (!candidate || entry->GetUniCode() == -1) {
          const int32_t u = FOcrMode && entry->GetOcrCode() != -1
                                ? entry->GetOcrCode()
                                : GetMyUnicode(code, entry->GetUniCode(), windows_codes);
          if (!candidate) candidate = u;
          if (entry->GetUniCode() == -1) entry->SetUniCode(u);
        }
        entry->AddCharCode(code);
      }
    }
    int32_t display = candidate.value_or(-1);
    if (display == 32 && !entry->GetIsSpaceChar()) display = -1;
    if (entry->GetCharname() == kSpaceName) entry->SetIsSpaceChar(true);
    if (entry->GetIsSpaceChar()) display = 32;
    if (!IsValidCharIn(display, wordRanges)) display = -1;
    if (display != -1) EnterDisplayCode(H, entry, display, false);
  }
}

// The name that finds the glyph of a code: the encoding's, else the program's own.
const UnicodeString& TPdfEncoding::GlyphNameOfCode(int32_t ACode) const {
  const UnicodeString& listed = FEncodingArray.GetItem(ACode);
  return listed.empty() ? GetBuiltInName(ACode) : listed;
}

// Every glyph name is "G" with the hexadecimal code of the Windows code page, so the names say nothing
// but the code; a single other name and they may as well be glyph numbers. Without a program the
// names of the base encoding stand beside the document's own, so only unknown names count there.
bool TPdfEncoding::NamesCarryWindowsCodes(bool AOnlyUnknownNames) const {
  bool named = false;
  for (int32_t code = 0; code < 256; ++code) {
    const UnicodeString& name = GlyphNameOfCode(code);
    if (name.empty() || name == u".notdef" || (AOnlyUnknownNames && GlyphUnicode(name) != -1)) continue;
    if (WindowsCodeOfGlyphName(name) < 0) return false;
    named = true;
  }
  return named;
}

int32_t TPdfEncoding::GetMyUnicode(int32_t ACode, int32_t ACurrent, bool ANamesCarryWindowsCodes) const {
  int32_t b = KnownToUnicodeValue(ACode);
  std::optional<std::u16string_view> last_name;  // in the encoding arrays or the static tables
  const auto look_up = [&](std::u16string_view name) {
    last_name = name;
    return GlyphUnicode(name);
  };
  if (FCanUseUnicodesFromEncoding && b == -1 && IsCode(ACode)) {
    b = look_up(FEncodingArray.GetItem(ACode));
    if (b == -1) b = look_up(GetBuiltInName(ACode));
  }
  // Without /Encoding the program's own glyph name is the glyph's identity; StandardEncoding
  // would turn a math font's "comma" at code 59 into a semicolon.
  if (b == -1 && IsCode(ACode) && FEncodingArray.GetItem(ACode).empty() && !GetBuiltInName(ACode).empty())
    b = look_up(GetBuiltInName(ACode));
  if (b == -1 && IsCode(ACode) && ANamesCarryWindowsCodes) {
    const int32_t windows_code = WindowsCodeOfGlyphName(GlyphNameOfCode(ACode));
    if (windows_code >= 0) b = CodeAsText(windows_code);
  }
  // A drawing piece named as such keeps no value rather than taking StandardEncoding's character.
  if (b == -1 && IsCode(ACode) && NameUnicodeMapper().NamesNoCharacter(GlyphNameOfCode(ACode))) return -1;
  if (b == -1 && IsCode(ACode)) {
    std::u16string_view name = StandardEncodingNames[static_cast<size_t>(ACode)];
    if (name == u"quoteright") name = u"quotesingle";
    b = look_up(name);
    if (b == -1) b = 46;
  }
  if (b > 0x10FFFF) b = -1;
  if (ACurrent == -1 || ACurrent == b) return b;
  const int32_t c = last_name ? GlyphUnicode(*last_name) : -1;
  const auto score = [&](int32_t x) { return (x == c ? 2 : 0) + (x == ACode ? 1 : 0); };
  return score(ACurrent) > score(b) ? ACurrent : b;
}

// ---------------------------------------------------------------- embedded composite fonts

void TPdfEncoding::AssignUnicodesToCharsetForCidFonts() {
  // Most glyphs of a large font have no value: the bounds of the map spare them the look-up.
  const TCodeBounds mapped = BoundsOf(FPdfToUniCodeMap.get(), false);
  const auto unicode_of = [&](int32_t cid) {
    const int32_t code = CodeOfCid(cid);
    return mapped.Hold(code) ? KnownToUnicodeValue(code) : -1;
  };
  if (FPdfToUniCodeMap && !FOcrMode) SplitSharedGlyphs(true, unicode_of);
  TCharsetHashTable H;
  const bool wordRanges = ChecksWordRanges();
  TBestSpace best_space;
  for (const auto& owned : FCharset) {
    TPdfCharsetEntry* entry = owned;
    // Every CID that selects the glyph reads as the glyph.
    for (int32_t code : entry->GetFontFileCharcodes()) entry->AddCharCode(code);
    const int32_t cid = entry->GetFirstFontfileCharcode();
    int32_t u = -1;
    if (FOcrMode) {
      u = entry->GetOcrCode();
      entry->SetUniCode(u);
    } else if (FPdfToUniCodeMap) {
      u = unicode_of(cid);
      entry->SetUniCode(u);
    }
    if (u > 0xFFFF || u < -0xFFFF || (u == 32 && !entry->GetIsSpaceChar())) u = -1;
    if (entry->GetIsSpaceChar()) {
      best_space.Offer(entry, (entry->GetGlyphIndex() == 3 ? 2 : 1) + (u == 32 ? 2 : 0) +
                                  (entry->GetCharname() == kSpaceName));
      continue;
    }
    if (!IsValidCharIn(u, wordRanges)) u = -1;
    if (u != -1) EnterDisplayCode(H, entry, u, false);
  }
  best_space.Assign();
}

// A glyph that several codes (or CIDs) select with different Unicode values answers for its first code
// only: each further value gets an entry of its own for the same glyph, so that every code keeps its
// text. Space glyphs and .notdef stay whole; codes without a value stay with the first.
void TPdfEncoding::SplitSharedGlyphs(bool AByFontFileCodes, const std::function<int32_t(int32_t)>& AUnicodeOf) {
  const size_t count = FCharset.size();
  for (size_t i = 0; i < count; ++i) {
    TPdfCharsetEntry& entry = *FCharset[i];
    if ((AByFontFileCodes ? entry.GetFontFileCharcodes() : entry.GetCharcodes()).size() < 2 ||
        entry.GetGlyphIndex() <= 0 || entry.GetIsSpaceChar())
      continue;
    // A copy, as the codes move out of the entry below.
    const TCodeList codes = AByFontFileCodes ? entry.GetFontFileCharcodes() : entry.GetCharcodes();
    const int32_t first = AUnicodeOf(codes.front());
    std::map<int32_t, TPdfCharsetEntry*> copies;
    for (size_t k = 1; k < codes.size(); ++k) {
      const int32_t u = AUnicodeOf(codes[k]);
      if (u == -1 || u == first) continue;
      TPdfCharsetEntry*& copy = copies[u];
      if (!copy) {
        copy = AddCharsetEntry();
        copy->SetCharname(entry.GetCharname());
        copy->SetGlyphIndex(entry.GetGlyphIndex());
        copy->SetHasContours(entry.GetHasContours());
        copy->SetFontWidth(entry.GetFontWidth());
        if (!AByFontFileCodes)
          for (int32_t program_code : entry.GetFontFileCharcodes()) copy->AddFontFileCharcode(program_code);
      }
      if (AByFontFileCodes) {
        entry.RemoveFontFileCharcode(codes[k]);
        copy->AddFontFileCharcode(codes[k]);
      } else {
        entry.RemoveCharCode(codes[k]);
        copy->AddCharCode(codes[k]);
      }
    }
  }
}

// A document's ToUnicode map is keyed by character code: through a CMap that is no identity, the
// code of a CID comes from the reversed CMap.
int32_t TPdfEncoding::CodeOfCid(int32_t ACid) const {
  if (!FToUnicodeMapsCharcode || !FReverseCmap || ACid < 0) return ACid;
  const int32_t code = FReverseCmap->GetMappedCharCode(ACid);
  return code == -1 ? ACid : code;
}

void TPdfEncoding::EnterDisplayCode(TCharsetHashTable& H, TPdfCharsetEntry* AEntry, int32_t ACandidate,
                                    bool APdfCodeRule) {
  AEntry->SetMappedCharcode(ACandidate);
  TPdfCharsetEntry* holder = H.LookupEntry(ACandidate);
  if (!holder) {
    H.AddEntry(ACandidate, AEntry);
    return;
  }
  const bool entry_has = !AEntry->GetCharcodes().empty();
  const bool holder_has = !holder->GetCharcodes().empty();
  bool entry_wins;
  if (APdfCodeRule && entry_has != holder_has) {
    entry_wins = entry_has;
  } else {
    entry_wins = CompareMappedCharcodes(AEntry, holder, ACandidate);
  }
  if (entry_wins) {
    holder->SetMappedCharcode(-1);
    H.AddEntry(ACandidate, AEntry);
  } else {
    AEntry->SetMappedCharcode(-1);
  }
}

bool TPdfEncoding::CompareMappedCharcodes(TPdfCharsetEntry* L, TPdfCharsetEntry* R, int32_t x) const {
  if (x == L->GetOcrCode()) return true;
  if (x == R->GetOcrCode()) return false;
  if (x == 32) {
    if (L->GetCharname() == kSpaceName) return true;
    if (R->GetCharname() == kSpaceName) return false;
  }
  if (L->GetUniCode() != R->GetUniCode()) {
    if (L->GetUniCode() == x) return true;
    if (R->GetUniCode() == x) return false;
  }
  if (L->GetCharname() != R->GetCharname()) {
    const int32_t l = NameUnicode(*L);
    const int32_t r = NameUnicode(*R);
    if (l == r) {
      if (L->GetCharcode() == L->GetMappedCharcode()) return true;
      if (R->GetCharcode() == R->GetMappedCharcode()) return false;
    } else {
      if (l == L->GetMappedCharcode()) return true;
      if (r == R->GetMappedCharcode()) return false;
    }
  }
  if (x == L->GetFirstFontfileCharcode()) return true;
  return x != R->GetFirstFontfileCharcode() && L->GetFirstFontfileCharcode() < R->GetFirstFontfileCharcode();
}

// ---------------------------------------------------------------- free display codes

void TPdfEncoding::AssignFreeCharCodes(bool IsSubSet) {
  if (!IsSubSet) return;
  // A free code lies in 0 to 0xFFFF: a bit each of those says which are held.
  std::vector<bool> held(0x10000, false);
  const auto hold = [&held](int32_t code) {
    if (code >= 0 && code <= 0xFFFF) held[static_cast<size_t>(code)] = true;
  };
  const bool wordRanges = ChecksWordRanges();
  const auto isFree = [&](int32_t code) {
    return code >= 0 && code <= 0xFFFF && !held[static_cast<size_t>(code)] && IsValidFreeCharIn(code, wordRanges);
  };
  // The passes below only give codes, so they need to see only the entries that start without one,
  // in charset order: most glyphs of a large font have their code already.
  std::vector<uint32_t> open;
  for (size_t i = 0; i < FCharset.size(); ++i) {
    if (FCharset[i]->GetMappedCharcode() != -1)
      hold(FCharset[i]->GetMappedCharcode());
    else
      open.push_back(static_cast<uint32_t>(i));
  }
  const auto take = [&](TPdfCharsetEntry* entry, int32_t code) {
    if (!isFree(code)) return false;
    entry->SetMappedCharcode(code);
    hold(code);
    return true;
  };
  const auto without_code = [](const TPdfCharsetEntry* entry) { return entry->GetMappedCharcode() == -1; };

  if (!held[32]) {
    for (uint32_t i : open) {
      TPdfCharsetEntry* entry = FCharset[i];
      if (!entry->GetHasContours() && without_code(entry) && entry->GetFontWidth() > 0) {
        entry->SetMappedCharcode(32);
        hold(32);
        break;
      }
    }
  }
  for (uint32_t i : open) {
    TPdfCharsetEntry* entry = FCharset[i];
    if (!without_code(entry)) continue;
    int32_t u = NameUnicode(*entry);
    if (u == 32 && !entry->GetIsSpaceChar()) u = -1;
    if (u == -1) continue;
    if (entry->GetUniCode() == -1) entry->SetUniCode(u);
    take(entry, u);
  }
  if (FEncodingType == TEncodingType::etSimpleFontEncoding) {
    for (uint32_t i : open)
      if (without_code(FCharset[i]) && FCharset[i]->GetCharcode() != -1) take(FCharset[i], FCharset[i]->GetCharcode());
    for (uint32_t i : open)
      if (without_code(FCharset[i]) && 33 + i <= 0xFFFF) take(FCharset[i], static_cast<int32_t>(33 + i));
  }
  int32_t counter = FIsSymbolFontEncoding ? 256 : 33;
  for (uint32_t i : open) {
    TPdfCharsetEntry* entry = FCharset[i];
    if (entry->GetMappedCharcode() != -1 || (!entry->GetHasContours() && i >= 256)) continue;
    while (counter <= 0xFFFF && !isFree(counter)) ++counter;
    if (counter > 0xFFFF) break;
    entry->SetMappedCharcode(counter++);
    entry->SetHasContours(true);
    entry->SetIsStandIn(true);
  }
  AssignLigatures();
}

void TPdfEncoding::AssignLigatures() {
  // Most joined names are a font's own numbered glyphs ("Char_12"), which spell nothing: once their
  // first part is known to be no glyph name, the others need no look-up. The unnamed glyphs all share
  // one first part.
  std::u16string_view no_glyph_part;
  const bool unnamed_spell_nothing = GlyphUnicode(kUnnamedGlyphPrefix) < 0;
  const TCodeBounds mapped_ligatures = BoundsOf(FPdfToUniCodeMap.get(), true);
  for (const auto& entry : FCharset) {
    const std::u16string_view name = entry->GetCharname();
    const size_t joint = entry->GetIsUnnamed() && unnamed_spell_nothing ? std::u16string_view::npos : name.find(u'_');
    if (joint != std::u16string_view::npos) {
      const std::u16string_view first_part = name.substr(0, joint);
      UnicodeString letters;
      if (first_part == no_glyph_part || GlyphUnicode(first_part) < 0) {
        no_glyph_part = first_part;
      } else {
        letters = NameUnicodeMapper().TranslateLigature(name);
      }
      if (!letters.empty() || !entry->GetLigatures().empty()) entry->SetLigatures(FCharsetTexts.Add(letters));
    }
    if (!mapped_ligatures.Hold(entry->GetCharcode()) || !entry->GetLigatures().empty()) continue;
    if (UnicodeString letters = FPdfToUniCodeMap->GetLigature(entry->GetCharcode()); !letters.empty())
      entry->SetLigatures(FCharsetTexts.Add(letters));
  }
}

// The stand-ins lie in the private use area, clear of every single character the map gives.
void TPdfEncoding::AssignLigatureStandIns() {
  if (!FPdfToUniCodeMap) return;
  constexpr int32_t kFirstStandIn = 0xE000, kLastStandIn = 0xF8FF;
  const std::vector<TCodeRangeEntry>& ranges = FPdfToUniCodeMap->GetCodeRanges().GetRanges();
  // The stretches of the area the map's single characters take, in order: [first, end).
  std::vector<std::pair<int64_t, int64_t>> given;
  for (const TCodeRangeEntry& r : ranges)
    if (const int64_t end = int64_t{r.MapCode} + r.CodeCount();
        r.MapLigature.empty() && r.MapCode >= 0 && r.MapCode <= kLastStandIn && end > kFirstStandIn)
      given.emplace_back(r.MapCode, end);
  std::sort(given.begin(), given.end());
  size_t taken = 0;
  int64_t next = kFirstStandIn;
  const auto skipGiven = [&] {
    for (; taken < given.size() && given[taken].first <= next; ++taken) next = std::max(next, given[taken].second);
  };
  for (const TCodeRangeEntry& range : ranges) {
    if (range.MapLigature.empty()) continue;
    for (int64_t code = range.StartCode; code <= range.EndCode; ++code) {
      skipGiven();
      if (next > kLastStandIn) return;
      FStandInOfSpeltCode.emplace(static_cast<int32_t>(code), static_cast<int32_t>(next));
      FSpeltCodeOfStandIn.emplace(static_cast<int32_t>(next++), static_cast<int32_t>(code));
    }
  }
}

UnicodeString TPdfEncoding::LettersOfStandIn(int32_t AValue) const {
  const auto it = FSpeltCodeOfStandIn.find(AValue);
  return it == FSpeltCodeOfStandIn.end() ? UnicodeString() : FPdfToUniCodeMap->GetLigature(it->second);
}

// ---------------------------------------------------------------- widths and the code table

void TPdfEncoding::SetWidthByName() {
  for (const auto& entry : FCharset) {
    int32_t chosen = -1;
    for (int32_t code : entry->GetCharcodes()) {
      const int32_t width = GetPdfCharacterWidth(code);
      if (width <= 0) continue;
      if (chosen == -1 || std::abs(width - entry->GetFontWidth()) < std::abs(chosen - entry->GetFontWidth()))
        chosen = width;
    }
    if (chosen != -1) entry->SetFontWidth(chosen);
  }
}

void TPdfEncoding::SetWidthForTrueTypeFont() {
  for (const auto& entry : FCharset)
    if (entry->GetFontWidth() <= 0 && IsCode(entry->GetFirstFontfileCharcode()))
      entry->SetFontWidth(FWidths.GetItem(entry->GetFirstFontfileCharcode()));
}

void TPdfEncoding::SetWidthForCidFonts() {
  for (const auto& entry : FCharset) {
    if (FEncodingMapType == TEncodingMapType::emtUnicode && entry->GetFontWidth() >= 1) continue;
    entry->SetFontWidth(FPdfCIDWidths.GetCharWidth(entry->GetCharcode()));
  }
}

void TPdfEncoding::CreateHashTableByCharCode() {
  FillCodeTable(FCharcodeHashtable, FCharset,
                [](const TPdfCharsetEntry& AEntry) -> const TCodeList& { return AEntry.GetCharcodes(); });
}

// ---------------------------------------------------------------- glyph recognition

void TPdfEncoding::InitOcrDataList(TFontOcrDataList& AFontOcrDataList, bool AUseCID) const {
  for (size_t i = 0; i < FCharset.size(); ++i) {
    const TPdfCharsetEntry& entry = *FCharset[i];
    if (i >= 20 && !entry.GetHasContours()) continue;
    const int32_t index = static_cast<int32_t>(i);
    if (!AUseCID) {
      AFontOcrDataList.Add(index, index, entry.GetHasContours());
    } else if (entry.GetFirstFontfileCharcode() != -1) {
      AFontOcrDataList.Add(index, entry.GetFirstFontfileCharcode(), entry.GetHasContours());
    }
  }
}

void TPdfEncoding::SetFontOcrUnicodes(TFontOcrDataList& AFontOcrDataList) {
  FOcrMode = true;
  for (int32_t i = 0; i < AFontOcrDataList.GetCount(); ++i) {
    const TFontOcrCharacterListItem& item = *AFontOcrDataList.GetItem(i);
    const TFontCharacterOcrData& data = item.GetCharacterOcrData();
    if (item.GetGlyphIndex() < 0 || item.GetGlyphIndex() >= NumCharsetEntries() || data.OcrCode1 == -1) continue;
    TPdfCharsetEntry* entry = GetCharsetEntry(item.GetGlyphIndex());
    FOcrData[entry] = data;
    entry->SetOcrCode(data.OcrCode1);
  }
  CheckOcrCodes();
}

void TPdfEncoding::CheckOcrCodes() {
  std::unordered_map<int32_t, TPdfCharsetEntry*> holders;
  const auto demote = [this](TPdfCharsetEntry* entry) {
    TFontCharacterOcrData& data = FOcrData[entry];
    data.OcrCode1 = data.OcrCode2;
    data.OcrPropability1 = data.OcrPropability2;
    data.OcrCode2 = -1;
    data.OcrPropability2 = 0;
    entry->SetOcrCode(data.OcrCode1);
  };
  for (const auto& owned : FCharset) {
    TPdfCharsetEntry* current = owned;
    while (current && current->GetOcrCode() != -1) {
      TPdfCharsetEntry*& holder = holders[current->GetOcrCode()];
      if (!holder) {
        holder = current;
        break;
      }
      TPdfCharsetEntry* loser = holder;
      if (FOcrData[current].OcrPropability1 >= FOcrData[holder].OcrPropability1) {
        holder = current;
      } else {
        loser = current;
      }
      demote(loser);
      current = loser;
    }
  }
}

}  // namespace vl
