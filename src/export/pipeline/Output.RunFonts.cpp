#include "Output.RunFonts.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "fonts/Font.Platform.h"
#include "fonts/TTFsfnt.h"
#include "graphic/Graphic.Text.h"
#include "pdf/core/PDF.FontInterface.h"
#include "pdf/core/PDF.Stream.h"
#include "pdf/fonts/PDF.Font.Base.h"
#include "pdf/fonts/PDF.FontItem.h"

namespace vl {

namespace {

bool IsUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }
bool IsLower(char16_t c) { return c >= u'a' && c <= u'z'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool Contains(const UnicodeString& ALower, std::u16string_view AWord) { return ALower.find(AWord) != UnicodeString::npos; }

struct TStyleWord {
  std::u16string_view Word;  // lower case
  int32_t Weight;            // 0: no weight
  bool Italic;
  bool EndsFamily;  // also taken off a family name it ends without a hyphen: "ArialBold", not "TimesNewRoman"
};

// Longest first, so that "semibold" is taken before "bold".
constexpr std::array<TStyleWord, 27> kStyleWords = {{
    {u"extrabold", 800, false, true}, {u"ultrabold", 800, false, true}, {u"extralight", 200, false, true},
    {u"ultralight", 200, false, true}, {u"semibold", 600, false, true}, {u"demibold", 600, false, true},
    {u"hairline", 100, false, true},  {u"oblique", 0, true, true},      {u"regular", 400, false, true},
    {u"kursiv", 0, true, true},       {u"italic", 0, true, true},       {u"medium", 500, false, true},
    {u"heavy", 800, false, true},     {u"black", 900, false, true},     {u"light", 300, false, true},
    {u"roman", 400, false, false},    {u"thin", 100, false, true},      {u"bold", 700, false, true},
    {u"demi", 600, false, false},     {u"book", 400, false, false},     {u"fett", 700, false, true},
    {u"medi", 500, false, false},     {u"regu", 400, false, false},     {u"ital", 0, true, false},
    {u"semi", 600, false, false},     {u"obl", 0, true, false},         {u"it", 0, true, false},
}};

// Vendor marks that stand after the family: "ArialMT", "TimesNewRomanPSMT".
constexpr std::array<std::u16string_view, 3> kVendorMarks = {u"psmt", u"mt", u"ps"};

bool EndsWith(const UnicodeString& ALower, std::u16string_view AWord) {
  return ALower.size() >= AWord.size() && ALower.compare(ALower.size() - AWord.size(), AWord.size(), AWord) == 0;
}

bool TakeVendorMark(UnicodeString& AName) {
  const UnicodeString lower = LowerCase(AName);
  for (std::u16string_view mark : kVendorMarks)
    if (EndsWith(lower, mark) && AName.size() > mark.size() && IsUpper(AName[AName.size() - mark.size()])) {
      AName.resize(AName.size() - mark.size());
      return true;
    }
  return false;
}

// One style word off the end of a name, each word starting with a capital or after a non-letter.
bool TakeStyleWord(UnicodeString& AName, int32_t& AWeight, bool& AItalic, bool AStylePart) {
  const UnicodeString lower = LowerCase(AName);
  for (const TStyleWord& style : kStyleWords) {
    if (!EndsWith(lower, style.Word) || (!AStylePart && !style.EndsFamily)) continue;
    const size_t at = AName.size() - style.Word.size();
    if (at > 0 && !IsUpper(AName[at]) && IsLower(AName[at - 1])) continue;
    if (at == 0 && !AStylePart) continue;  // a family that is a style word alone stays
    AName.resize(at);
    if (style.Weight != 0) AWeight = std::max(AWeight, style.Weight);
    AItalic = AItalic || style.Italic;
    return true;
  }
  return false;
}

void TakeStyleWords(UnicodeString& AName, int32_t& AWeight, bool& AItalic, bool AStylePart) {
  while (!AName.empty() && (TakeVendorMark(AName) || TakeStyleWord(AName, AWeight, AItalic, AStylePart)))
    while (!AName.empty() && (AName.back() == u' ' || AName.back() == u'_')) AName.pop_back();
}

// "TimesNewRoman" reads as "Times New Roman"; names with blanks, all capitals or digits runs stay.
UnicodeString SpacedWords(const UnicodeString& AName) {
  if (AName.find(u' ') != UnicodeString::npos) return AName;
  UnicodeString spaced;
  for (size_t i = 0; i < AName.size(); ++i) {
    const char16_t c = AName[i];
    if (i > 0 && IsUpper(c) && IsLower(AName[i - 1]) && i + 1 < AName.size() && IsLower(AName[i + 1])) spaced += u' ';
    spaced += c;
  }
  return spaced;
}

struct TKnownFamily {
  std::u16string_view Key;  // letters of the name, lower case, as a prefix
  const char16_t* Fallback;
  const char16_t* Alias;
  TGenericFontFamily Generic;
};

// Families every reader has or maps to free ones of the same widths, with their clones.
constexpr std::array<TKnownFamily, 20> kKnownFamilies = {{
    {u"arialnarrow", u"Arial Narrow", u"Liberation Sans Narrow", TGenericFontFamily::gffSansSerif},
    {u"helveticanarrow", u"Arial Narrow", u"Liberation Sans Narrow", TGenericFontFamily::gffSansSerif},
    {u"helveticacondensed", u"Arial Narrow", u"Liberation Sans Narrow", TGenericFontFamily::gffSansSerif},
    {u"arial", u"Arial", u"Liberation Sans", TGenericFontFamily::gffSansSerif},
    {u"helvetica", u"Arial", u"Liberation Sans", TGenericFontFamily::gffSansSerif},
    {u"nimbussans", u"Arial", u"Liberation Sans", TGenericFontFamily::gffSansSerif},
    {u"liberationsans", u"Arial", u"Liberation Sans", TGenericFontFamily::gffSansSerif},
    {u"arimo", u"Arial", u"Liberation Sans", TGenericFontFamily::gffSansSerif},
    {u"times", u"Times New Roman", u"Liberation Serif", TGenericFontFamily::gffSerif},
    {u"nimbusrom", u"Times New Roman", u"Liberation Serif", TGenericFontFamily::gffSerif},
    {u"liberationserif", u"Times New Roman", u"Liberation Serif", TGenericFontFamily::gffSerif},
    {u"tinos", u"Times New Roman", u"Liberation Serif", TGenericFontFamily::gffSerif},
    {u"texgyretermes", u"Times New Roman", u"Liberation Serif", TGenericFontFamily::gffSerif},
    {u"courier", u"Courier New", u"Liberation Mono", TGenericFontFamily::gffMonospace},
    {u"nimbusmono", u"Courier New", u"Liberation Mono", TGenericFontFamily::gffMonospace},
    {u"liberationmono", u"Courier New", u"Liberation Mono", TGenericFontFamily::gffMonospace},
    {u"cousine", u"Courier New", u"Liberation Mono", TGenericFontFamily::gffMonospace},
    {u"calibri", u"Calibri", u"Carlito", TGenericFontFamily::gffSansSerif},
    {u"carlito", u"Calibri", u"Carlito", TGenericFontFamily::gffSansSerif},
    {u"cambria", u"Cambria", u"Caladea", TGenericFontFamily::gffSerif},
}};

UnicodeString Letters(const UnicodeString& AName) {
  UnicodeString letters;
  for (char16_t c : LowerCase(AName))
    if (IsLower(c) || IsDigit(c)) letters += c;
  return letters;
}

const TKnownFamily* KnownFamily(const UnicodeString& AFamily) {
  const UnicodeString letters = Letters(AFamily);
  for (const TKnownFamily& known : kKnownFamilies)
    if (letters.compare(0, known.Key.size(), known.Key) == 0) return &known;
  return nullptr;
}

// The kind of face by its name, where the name tells: flags are often left at their defaults.
bool GenericByName(const UnicodeString& AFamily, TGenericFontFamily& AGeneric) {
  const UnicodeString l = Letters(AFamily);
  static constexpr std::u16string_view mono[] = {u"mono", u"courier", u"consol", u"typewriter", u"cmtt", u"lmmono",
                                                 u"menlo", u"inconsolata", u"fixed", u"lucidaconsole"};
  static constexpr std::u16string_view sans[] = {u"sans", u"arial", u"helvetica", u"verdana", u"tahoma", u"calibri",
                                                 u"segoe", u"frutiger", u"univers", u"futura", u"gill", u"myriad",
                                                 u"lucida", u"trebuchet", u"franklin", u"avenir", u"roboto",
                                                 u"opensans", u"lato", u"source", u"candara", u"corbel", u"gothic",
                                                 u"cmss"};
  static constexpr std::u16string_view serif[] = {
      u"serif",   u"times",     u"roman",     u"garamond", u"georgia",  u"cambria",  u"palatino", u"minion",
      u"caslon",  u"baskerville", u"bodoni",  u"century",  u"bookman",  u"book",     u"utopia",   u"charter",
      u"cmr",     u"cmti",      u"cmbx",      u"cmmi",     u"lmroman",  u"mincho",   u"batang",   u"song",
      u"caladea", u"constantia", u"didot",    u"sabon",    u"plantin",  u"janson",   u"bembo",    u"perpetua", u"goudy",
      u"nimbusrom", u"stix",    u"termes",    u"pagella",  u"schoolbook", u"dejavuserif", u"cochin", u"optima"};
  const auto any = [&l](const auto& AWords) {
    for (std::u16string_view w : AWords)
      if (Contains(l, w)) return true;
    return false;
  };
  if (any(mono)) AGeneric = TGenericFontFamily::gffMonospace;
  else if (any(sans)) AGeneric = TGenericFontFamily::gffSansSerif;
  else if (any(serif)) AGeneric = TGenericFontFamily::gffSerif;
  else return false;
  return true;
}

bool IsSymbolFamily(const UnicodeString& AFamily) {
  const UnicodeString l = Letters(AFamily);
  for (std::u16string_view w : {u"symbol", u"wingding", u"webding", u"dingbat", u"zapfding", u"marlett"})
    if (Contains(l, w)) return true;
  return false;
}

// TeX's math and symbol faces keep their glyphs at TeX's positions: an installed copy draws a paragraph
// sign for "{" and a diamond for "}", so that none stands in for the characters the runs hold.
bool IsTeXPositionedFamily(const UnicodeString& AFamily) {
  const UnicodeString l = Letters(AFamily);
  for (std::u16string_view w : {u"cmsy", u"cmbsy", u"cmmi", u"cmex", u"msam", u"msbm", u"lasy", u"wasy", u"stmary",
                                u"esint", u"rsfs", u"eufm", u"eurm"})
    if (l.rfind(w, 0) == 0) return true;
  return false;
}

// Letters and digits compared: the copies the export registers of the PDF's programs carry numbers after
// the family and stay apart from it.
UnicodeString InstalledFamily(const UnicodeString& AFamily) {
  const UnicodeString key = Letters(AFamily);
  if (key.empty() || IsTeXPositionedFamily(AFamily)) return {};
  for (const UnicodeString& installed : FontPlatform().ScreenFonts())
    if (Letters(installed) == key) return installed;
  return {};
}

const UnicodeString& RawPdfName(IFontItem* AFont, const UnicodeString& AWinFontName, UnicodeString& AStorage) {
  if (!AFont) return AWinFontName;
  if (TPdfFontItem* item = AFont->GetPdfFontItem())
    if (TPdfDictBaseFont* base = item->GetBaseFont(); base && !base->GetRawBaseFontname().empty())
      return base->GetRawBaseFontname();
  AStorage = AFont->GetBasefontname();
  return AStorage.empty() ? AWinFontName : AStorage;
}

}  // namespace

bool IsFakeBold(int32_t ARenderMode, double AOutlineWidth) {
  constexpr int32_t kFillAndStroke = 2;
  constexpr double kThinOutline = 0.5;
  return ARenderMode == kFillAndStroke && AOutlineWidth < kThinOutline;
}

const char* TRunFont::GenericName() const {
  switch (Generic) {
    case TGenericFontFamily::gffSerif: return "serif";
    case TGenericFontFamily::gffMonospace: return "monospace";
    default: return "sans-serif";
  }
}

namespace {

// As SplitPdfFontName, the weight left 0 when no word of the name names one.
void SplitNamedStyle(const UnicodeString& AName, UnicodeString& AFamily, int32_t& AWeight, bool& AItalic) {
  UnicodeString name = AName.size() > 7 && AName[6] == u'+' ? AName.substr(7) : AName;
  AWeight = 0;  // none named
  AItalic = false;
  // What stands after a comma or a hyphen names the style.
  const size_t cut = name.find_first_of(u",-");
  if (cut != UnicodeString::npos && cut > 0) {
    const UnicodeString style = name.substr(cut + 1);
    name.resize(cut);
    for (size_t start = 0; start <= style.size();) {
      const size_t end = std::min(style.find_first_of(u",-", start), style.size());
      UnicodeString piece = style.substr(start, end - start);
      TakeStyleWords(piece, AWeight, AItalic, true);
      start = end + 1;
    }
  }
  TakeStyleWords(name, AWeight, AItalic, false);
  UnicodeString family;
  for (char16_t c : name) family += c == u',' || c == u'_' ? u' ' : c;
  AFamily = Trim(SpacedWords(family));
}

// The bold weight an embedded program states: a compact or Type 1 program's weight word, a TrueType
// program's OS/2 weight class; 0 where it states none or a lighter one (such programs call their
// regular face "Medium").
int32_t StatedBoldWeight(TPdfDictBaseFont& ABase) {
  int32_t weight = 0;
  try {
    if (UnicodeString word = ABase.ProgramWeightWord(); !word.empty()) {
      bool italic = false;
      TakeStyleWords(word, weight, italic, true);
    } else if (TPdfStream* program = ABase.GetFontFile()) {
      TMemoryStream* data = program->GetDecodedStream();
      data->SetPosition(0);
      TTrueTypeSfntWrapper sfnt;
      if (sfnt.LoadTablesFromStream(*data, {MakeTag("OS/2")})) weight = sfnt.GetOS2()->FusWeightClass;
    }
  } catch (const std::exception&) {
    return 0;
  }
  return weight >= 600 && weight <= 900 ? weight : 0;
}

}  // namespace

void SplitPdfFontName(const UnicodeString& AName, UnicodeString& AFamily, int32_t& AWeight, bool& AItalic) {
  SplitNamedStyle(AName, AFamily, AWeight, AItalic);
  if (AWeight == 0) AWeight = 400;
}

TRunFont DescribeRunFont(IFontItem* AFont, const UnicodeString& AWinFontName, TFontStyles AStyles) {
  TRunFont font;
  UnicodeString storage;
  SplitNamedStyle(RawPdfName(AFont, AWinFontName, storage), font.Family, font.Weight, font.Italic);
  const bool named = font.Weight != 0;
  if (!named) font.Weight = 400;
  TPdfDictBaseFont* base = AFont && AFont->GetPdfFontItem() ? AFont->GetPdfFontItem()->GetBaseFont() : nullptr;
  if (base && !base->GetFontFamily().empty()) {
    int32_t weight = 400;
    bool italic = false;
    SplitPdfFontName(base->GetFontFamily(), font.Family, weight, italic);
  }
  if (font.Family.empty()) font.Family = AWinFontName;
  const TFontDescriptorFlags flags = AFont ? AFont->GetFontFlags() : TFontDescriptorFlags();
  if (base && font.Weight == 400 && base->GetFontWeight() >= 100 && base->GetFontWeight() <= 900)
    font.Weight = base->GetFontWeight() / 100 * 100;
  // Where the names tell no weight the program may; a descriptor's stem width misleads more often than not.
  if (base && !named && font.Weight == 400)
    if (const int32_t stated = StatedBoldWeight(*base); stated != 0) font.Weight = stated / 100 * 100;
  if (AStyles.Contains(TFontStyle::fsBold) || flags.Contains(TFontDescriptorFlag::ffForceBold))
    font.Weight = std::max(font.Weight, 700);
  font.Italic = font.Italic || AStyles.Contains(TFontStyle::fsItalic) || flags.Contains(TFontDescriptorFlag::ffItalic) ||
                (base && base->GetItalicAngle() <= -5);
  const TKnownFamily* known = KnownFamily(font.Family);
  if (known) {
    font.Generic = known->Generic;
    // These families have a regular and a bold face only: their clones' medium is the bold.
    if (font.Weight >= 500) font.Weight = std::max(font.Weight, 700);
  } else if (IsSymbolFamily(font.Family)) {
    font.Generic = TGenericFontFamily::gffSymbol;
  } else if (!GenericByName(font.Family, font.Generic)) {
    font.Generic = flags.Contains(TFontDescriptorFlag::ffFixedPitch) || (AFont && AFont->GetIsFixedPitch())
                       ? TGenericFontFamily::gffMonospace
                   : flags.Contains(TFontDescriptorFlag::ffSerif) ? TGenericFontFamily::gffSerif
                                                                  : TGenericFontFamily::gffSansSerif;
  }
  font.Installed = InstalledFamily(font.Family);
  // A font the PDF does not embed is drawn from the installed family the platform found for it.
  if (font.Installed.empty() && !(AFont && AFont->GetIsSubset())) font.Installed = InstalledFamily(AWinFontName);
  else if (!font.Installed.empty()) font.Family = font.Installed;  // as the family spells itself: "DejaVu Sans"
  if (known) {
    font.Fallback = known->Fallback;
    font.FallbackAlias = known->Alias;
  } else if (font.Generic == TGenericFontFamily::gffSerif) {
    font.Fallback = u"Times New Roman";
    font.FallbackAlias = u"Liberation Serif";
  } else if (font.Generic == TGenericFontFamily::gffMonospace) {
    font.Fallback = u"Courier New";
    font.FallbackAlias = u"Liberation Mono";
  } else if (font.Generic == TGenericFontFamily::gffSymbol) {
    font.Fallback = font.FallbackAlias = u"DejaVu Sans";
  } else {
    font.Fallback = u"Arial";
    font.FallbackAlias = u"Liberation Sans";
  }
  // A reader would take its copy of a TeX face by the name.
  font.PdfFamily = font.Family;
  if (IsTeXPositionedFamily(font.Family)) font.Family = font.Fallback;
  return font;
}

void NoteCodeCharacters(IFontItem& AFont, const UnicodeString& ACodes, std::map<uint32_t, uint32_t>& ACharacters) {
  for (char16_t code : ACodes) {
    if (ACharacters.count(code)) continue;
    const UnicodeString character = CodesToDrawnText(AFont, UnicodeString(1, code));
    if (character.size() == 1) ACharacters.emplace(code, character[0]);
  }
}

const TRunFont& TRunFonts::Describe(const TPdfFontInfo& AFont) {
  return Describe(AFont.FFont.get(), AFont.GetWinFontName(), AFont.FFontStyles);
}

const TRunFont& TRunFonts::Describe(IFontItem* AFont, const UnicodeString& AWinFontName, TFontStyles AStyles) {
  const auto key = std::make_tuple(AFont, AWinFontName, static_cast<uint32_t>(AStyles.Bits()));
  auto known = FKnown.find(key);
  if (known == FKnown.end()) known = FKnown.emplace(key, DescribeRunFont(AFont, AWinFontName, AStyles)).first;
  return known->second;
}

namespace {

constexpr int32_t kLastMeasured = 0x24F;

}  // namespace

double TRunFonts::ReaderTextWidth(const TRunFont& AFont, const UnicodeString& AText, double ASize) {
  TFontStyles styles;
  if (AFont.Bold()) styles.Include(TFontStyle::fsBold);
  if (AFont.Italic) styles.Include(TFontStyle::fsItalic);
  const UnicodeString& family = AFont.Installed.empty() ? AFont.FallbackAlias : AFont.Installed;
  auto known = FWidths.find({family, static_cast<uint32_t>(styles.Bits())});
  if (known == FWidths.end()) {
    std::vector<int32_t> widths;
    if (!FontPlatform().GetCharacterWidths(family, styles, 0, kLastMeasured, widths)) widths.clear();
    known = FWidths.emplace(std::make_pair(family, static_cast<uint32_t>(styles.Bits())), std::move(widths)).first;
  }
  const std::vector<int32_t>& widths = known->second;
  if (widths.empty()) return 0;
  int64_t sum = 0;
  // The zero-width spaces and direction marks take no room.
  for (char16_t c : AText) sum += c <= kLastMeasured ? widths[c] : (c >= 0x200B && c <= 0x200F ? 0 : 500);
  return static_cast<double>(sum) * ASize / 1000.0;
}

double TRunFonts::ReaderSpacingFit(const TRunFont& AFont, IFontItem& APdfFont, const UnicodeString& AShown,
                                   double ASize) {
  // Only the widths of the Latin letters are measured; the others' are a guess, too coarse to fit to.
  const auto measured = [](char16_t c) { return c <= kLastMeasured; };
  double pdf = 0;
  if (AShown.size() < 2 || !std::all_of(AShown.begin(), AShown.end(), measured) ||
      !APdfFont.GetTextWidth(AShown, ASize, pdf) || pdf <= 0)
    return 0;
  const double reader = ReaderTextWidth(AFont, AShown, ASize);
  return reader > 0 ? (pdf - reader) / static_cast<double>(AShown.size()) : 0;
}

}  // namespace vl
