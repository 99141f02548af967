/*
 * Maps a font name taken from a PDF to a family to ask for, together with the bold and italic
 * styles that the name implies. The name loses its subset prefix and separators and is then tried
 * in turn against four fixed names, the installed families, the substitution table and the
 * platform's own matching; the first hit wins, so the order of the stages decides the result. The
 * installed families are collected once and only read afterwards, while the platform's answers are
 * kept in a map behind a mutex. The free functions share one object for the whole process.
 */
#include "Font.FindFont.h"

#include <algorithm>
#include <vector>

namespace vl {

namespace {

constexpr TFontStyles kB{TFontStyle::fsBold};
constexpr TFontStyles kI{TFontStyle::fsItalic};
constexpr TFontStyles kBI{TFontStyle::fsBold, TFontStyle::fsItalic};

// Name is compared with a requested name that has lost its commas, blanks and hyphens, so a row
// written with any of them could not match. Installed is handed back as it stands, blanks
// included.
struct TSubstitution {
  const char16_t* Name;
  const char16_t* Installed;
  TFontStyles Styles;
};

// In search order; the first row whose name matches without regard to ASCII case wins.
const std::vector<TSubstitution>& SubstitutionTable() {
  // The styles belong to the whole name, which is how a name with both words gets both:
  // "Arial-BoldItalic" arrives as "ArialBoldItalic" and gives "Arial" with kBI.
  static const std::vector<TSubstitution> table = {
      {u"Arial", u"Arial", {}}, {u"ArialMT", u"Arial", {}}, {u"ArialBlack", u"Arial Black", {}},
      {u"BookmanOldStyle", u"Bookman Old Style", {}}, {u"Courier", u"Courier New", {}},
      {u"CourierNewpsmt", u"Courier New", {}}, {u"CourierNewps", u"Courier New", {}},
      {u"CourierNewmt", u"Courier New", {}}, {u"Helvetica", u"Arial", {}}, {u"HelveticaCondensed", u"Arial", {}},
      {u"Segoe", u"Segoe UI", {}}, {u"SymbolMT", u"Symbol", {}}, {u"timesroman", u"Times New Roman", {}},
      {u"TimesNewRomanPSMT", u"Times New Roman", {}}, {u"TimesNewRomanPS", u"Times New Roman", {}},
      {u"ZapfDingbats", u"Arial Unicode MS", {}}, {u"ArialUnicodeMS", u"Arial Unicode MS", {}},
      {u"HelveticaNeueBlack", u"Arial Black", {}}, {u"ArialBlackBold", u"Arial Black", kB},
      {u"ArialBold", u"Arial", kB}, {u"ArialBoldMT", u"Arial", kB}, {u"ArialNarrowBold", u"Arial Narrow", kB},
      {u"BookmanOldStyleBold", u"Bookman Old Style", kB}, {u"CourierBold", u"Courier New", kB},
      {u"HelveticaBold", u"Arial", kB}, {u"HelveticaCondensedBold", u"Arial", kB},
      {u"HelveticaNarrowBold", u"Arial Narrow", kB}, {u"PalatinoBold", u"Palatino Linotype", kB},
      {u"SegoeBold", u"Segoe UI", kB}, {u"TimesBold", u"Times New Roman", kB},
      {u"TimesNewRomanBold", u"Times New Roman", kB}, {u"TimesNewRomanPSBold", u"Times New Roman", kB},
      {u"TimesNewRomanPSBoldMT", u"Times New Roman", kB}, {u"TahomaBold", u"Tahoma", kB},
      {u"VerdanaBold", u"Verdana", kB}, {u"ArialItalic", u"Arial", kI}, {u"ArialItalicMT", u"Arial", kI},
      {u"AvantGardeBookOblique", u"AvantGarde-Book", kI}, {u"CourierOblique", u"Courier New", kI},
      {u"HelveticaOblique", u"Arial", kI}, {u"HelveticaNarrowOblique", u"Arial Narrow", kI},
      {u"HelveticaCondensedOblique", u"Arial", kI}, {u"PalatinoItalic", u"Palatino Linotype", kI},
      {u"TimesItalic", u"Times New Roman", kI}, {u"ZapfChanceryMediumItalic", u"Arial Narrow", kI},
      {u"TimesNewRomanPSItalic", u"Times New Roman", kI}, {u"TimesNewRomanPSItalicMT", u"Times New Roman", kI},
      {u"SegoeItalic", u"Segoe UI", kI}, {u"TahomaItalic", u"Tahoma", kI}, {u"VerdanaItalic", u"Verdana", kI},
      {u"ArialBoldItalic", u"Arial", kBI}, {u"ArialBoldItalicMT", u"Arial", kBI},
      {u"HelveticaBoldOblique", u"Arial", kBI}, {u"TimesBoldItalic", u"Times New Roman", kBI},
      {u"CourierBoldOblique", u"Courier New", kBI}, {u"HelveticaNarrowBoldOblique", u"Arial Narrow", kBI},
      {u"PalatinoBoldItalic", u"Palatino Linotype", kBI}, {u"HelveticaCondensedBoldObl", u"Helvetica Narrow", kBI},
      {u"SegoeBoldItalic", u"Segoe UI", kBI}, {u"TimesNewRomanPSBoldItalic", u"Times New Roman", kBI},
      {u"TimesNewRomanPSBoldItalicMT", u"Times New Roman", kBI}, {u"TahomaBoldItalic", u"Tahoma", kBI},
      {u"VerdanaBoldItalic", u"Verdana", kBI}, {u"ryuminlight", u"MS Mincho", {}},
      {u"ryuminmedium", u"MS Mincho", {}}, {u"gothicbbbmedium", u"MS Mincho", {}}, {u"msmincyo", u"MS Mincho", {}},
      {u"mspmincyo", u"MS PMincho", {}}, {u"RyuminLight", u"MS Mincho", {}},
      {u"\u201A\u006C\u201A\u0072\u2013\u00BE\u2019\u00A9", u"KozMinPr6N-Regular", {}},
      {u"\u201A\u006C\u201A\u0072\u2013\u00BE\u2019\u00A9Bold", u"KozMinPr6N-Regular", kB},
      {u"\u0082\u006C\u0082\u0072\u0096\u00BE\u0092\u00A9", u"KozMinPr6N-Regular", {}},
      {u"\u0082\u006C\u0082\u0072\u0096\u00BE\u0092\u00A9Bold", u"KozMinPr6N-Regular", kB},
      {u"KozGoProMedium", u"KozGoPr6N-Medium", {}}, {u"KozMinProVIRegular", u"KozMinPr6N-Regular", {}},
      {u"KozMinProRegular", u"Arial Unicode MS", {}}, {u"heiseiminw3", u"Arial Unicode MS", {}},
      {u"heiseikakugow5", u"MS Gothic", {}}, {u"MSGothic", u"MS Gothic", {}}, {u"GothicBBBMedium", u"MS Gothic", {}},
      {u"MSMincyoItalic", u"MS Mincho", kI}, {u"MSPMincyoItalic", u"MS PMincho", kI},
      {u"MSGothicItalic", u"MS Gothic", kI}, {u"MSPGothicItalic", u"MS PGothic", kI},
      {u"MSMincyoBold", u"MS Mincho", kB}, {u"MSPMincyoBold", u"MS PMincho", kB}, {u"MSGothicBold", u"MS Gothic", kB},
      {u"MSPGothicBold", u"MS PGothic", kB}, {u"MSMincyoBoldItalic", u"MS Mincho", kBI},
      {u"MSPMincyoBoldItalic", u"MS PMincho", kBI}, {u"MSGothicBoldItalic", u"MS Gothic", kBI},
      {u"MSPGothicBoldItalic", u"MS PGothic", kBI}, {u"mheimedium", u"MingLiu", {}},
      {u"mheimediumbold", u"MingLiu", kB}, {u"mkaimedium", u"Arial Unicode MS", {}}, {u"mkaimedium", u"MingLiu", {}},
      {u"msunglight", u"MingLiu", {}}, {u"msunglightbold", u"MingLiu", kB}, {u"msungmedium", u"MingLiu", {}},
      {u"stsonglight", u"SimSun", {}}, {u"AdobeSongStdLight", u"SimSun", {}},
      {u"AdobeSongStdLightBold", u"SimSun", kB}, {u"\u00CB\u00CE\u00CC\u00E5", u"SimSun", {}},
      {u"\u00BF\u00AC\u00CC\u00E5_GB2312", u"SimSun", {}}, {u"\u00BC\u00D0\u00B7\u00A2\u00C5\u00E9", u"SimSun", {}},
      {u"\u00BA\u00DA\u00CC\u00E5", u"SimSun", {}},
      {u"\u00B7\u00BD\u00D5\u00FD\u00C1\u00A5\u00B6\u00FE\u00BC\u00F2\u00CC\u00E5", u"SimSun", {}},
      {u"\u00B7\u00BD\u00D5\u00FD\u00C1\u00A5\u00B1\u00E4\u00BC\u00F2\u00CC\u00E5", u"SimSun", {}},
      {u"\u00B7\u00BD\u00D5\u00FD\u00D0\u00A1\u00B1\u00EA\u00CB\u00CE\u00BC\u00F2\u00CC\u00E5", u"SimSun", {}},
      {u"\u00B7\u00BD\u00D5\u00FD\u00BF\u00AC\u00CC\u00E5_GBK", u"SimSun", {}},
      {u"\u00B7\u00BD\u00D5\u00FD\u00CA\u00E9\u00CB\u00CE_GBK", u"SimSun", {}},
      {u"\u00B7\u00BD\u00D5\u00FD\u00BA\u00DA\u00CC\u00E5_GBK", u"SimSun", {}}, {u"stfangsonglight", u"SimSun", {}},
      {u"stheitiregular", u"SimHei", {}}, {u"stkaitiregular", u"SimHei", {}}, {u"hysmyeongjomedium", u"Batang", {}},
      {u"hyrgoThicmedium", u"Gulim", {}}, {u"hygoThicmedium", u"Dotum", {}}, {u"comicsansms", u"Comic Sans MS", {}},
      {u"comicsansmsbold", u"Comic Sans MS", kB}, {u"comicsansmsitalic", u"Comic Sans MS", kI},
      {u"comicsansmsbolditalic", u"Comic Sans MS", kBI}, {u"ocrb10bt", u"OCR-B-10 BT", {}},
      {u"ocrb10ef", u"OCR-B-10 EF", {}}};
  return table;
}

// "Courier New" becomes "couriernew" and "AvantGarde-Book" becomes "avantgardebook". FindWinFont
// drops the same characters from a requested name and lowers its case; if the two ever differed,
// installed families would be missed.
UnicodeString FamilyKey(const UnicodeString& AFamily) {
  UnicodeString key = AFamily;
  std::erase_if(key, [](char16_t c) { return c == u' ' || c == u'-'; });
  return LowerCase(key);
}

// The search starts again from the front after each cut, so a part that forms where two pieces
// meet goes too. APart must not be empty: an empty part is found at 0 every time and the loop
// would not end.
void EraseAll(UnicodeString& AText, std::u16string_view APart) {
  for (size_t at; (at = AText.find(APart)) != UnicodeString::npos;) AText.erase(at, APart.size());
}

// The family for the name, else for the name without "bold" (adding bold) or without "italic" (adding italic).
template <typename TFind>
bool FindStyled(UnicodeString ALower, TFind AFind, UnicodeString& AResult, TFontStyles& AStyles) {
  // AResult and AStyles change only on a hit, so a failed search leaves them as the caller set
  // them. An empty family from AFind means no hit.
  const auto take = [&](const UnicodeString& key, TFontStyles styles) {
    UnicodeString family = AFind(key);
    if (family.empty()) return false;
    AResult = std::move(family);
    AStyles = styles;
    return true;
  };
  // The whole name goes first, so a family installed as "Foo Bold" is returned under that name and
  // without a style.
  if (take(ALower, {})) return true;
  // "arialbold" is looked up as "arial" and gives kB. Where both words occur only "bold" is cut
  // and that answer is final: "arialbolditalic" asks for "arialitalic", so both styles together
  // come from the substitution table.
  if (ALower.find(u"bold") != UnicodeString::npos) {
    EraseAll(ALower, u"bold");
    return take(ALower, kB);
  }
  if (ALower.find(u"italic") != UnicodeString::npos) {
    EraseAll(ALower, u"italic");
    return take(ALower, kI);
  }
  return false;
}

}  // namespace

// When two families share a key, the later one in the order of ScreenFonts replaces the earlier.
// Nothing writes to the map after call_once, so the reference can be read without a lock.
const std::map<UnicodeString, UnicodeString>& TFontSubstitution::Families() {
  std::call_once(FBuilt, [this] {
    for (const UnicodeString& family : FPlatform.ScreenFonts()) FFamilies[FamilyKey(family)] = family;
  });
  return FFamilies;
}

// The lock stays held while the platform answers, so two threads that ask for one key cause one
// query. An empty answer is stored as well, which spares a second query for an unknown name.
UnicodeString TFontSubstitution::ConfiguredFamily(const UnicodeString& AKey) {
  std::lock_guard<std::mutex> guard(FConfiguredLock);
  auto it = FConfigured.find(AKey);
  if (it == FConfigured.end()) it = FConfigured.emplace(AKey, FPlatform.ConfiguredFamily(AKey)).first;
  return it->second;
}

bool TFontSubstitution::FindWinFont(const UnicodeString& AFontName, const UnicodeString& AEncodingName,
                                    UnicodeString& AResult, TFontStyles& AStyles) {
  // The outputs are reset before anything else, so false comes with an empty result and no styles.
  // AResult must therefore be a different string from AFontName and AEncodingName, which are read
  // later.
  AResult.clear();
  AStyles = {};
  if (AFontName.empty()) return false;
  UnicodeString s = AFontName;
  // A subset prefix ends at the first plus sign: "ABCDEF+Times-Roman" becomes "Times-Roman" here
  // and "TimesRoman" in the next step.
  if (const size_t plus = s.find(u'+'); plus != UnicodeString::npos) s.erase(0, plus + 1);
  std::erase_if(s, [](char16_t c) { return c == u',' || c == u' ' || c == u'-'; });
  // These names are compared with regard to case and ahead of the installed families: "Arial"
  // gives "Helvetica" even where Arial is installed, while "arial" goes on to the families.
  static const std::pair<const char16_t*, const char16_t*> fixed[] = {
      {u"Arial", u"Helvetica"}, {u"Courier", u"Courier"}, {u"TimesRoman", u"Times"}, {u"ZapfDingbats", u"Arial Unicode MS"}};
  for (const auto& [name, result] : fixed) {
    if (s == name) {
      AResult = result;
      return true;
    }
  }
  const auto& families = Families();
  const auto installed = [&](const UnicodeString& key) {
    auto it = families.find(key);
    return it == families.end() ? UnicodeString() : it->second;
  };
  const UnicodeString lower = LowerCase(s);
  // Installed families come before the table: "Verdana-Bold" gives the installed Verdana with kB
  // here and reaches its row only where Verdana is missing.
  if (FindStyled(lower, installed, AResult, AStyles)) return true;
  // A row's family is returned without a look into families, so the caller can receive a name that
  // is not installed.
  for (const TSubstitution& row : SubstitutionTable()) {
    if (SameText(s, row.Name)) {
      AResult = row.Installed;
      AStyles = row.Styles;
      return true;
    }
  }
  // Names that neither list knows may still be served by the platform, e.g. through a metric-compatible alias.
  if (FindStyled(lower, [this](const UnicodeString& key) { return ConfiguredFamily(key); }, AResult, AStyles))
    return true;
  // The encoding decides only for a name that no stage above knew. AStyles is still empty here,
  // because FindStyled writes it only on a hit.
  if (AEncodingName == u"GBK-EUC-H") {
    AResult = u"Arial Unicode MS";
    return true;
  }
  return false;
}

bool FindWinFont(const UnicodeString& AFontName, const UnicodeString& AEncodingName, UnicodeString& AResult,
                 TFontStyles& AStyles) {
  // Built by the first call and kept with its maps until the process ends. The platform is held by
  // reference and has to live as long.
  static TFontSubstitution substitution(FontPlatform());
  return substitution.FindWinFont(AFontName, AEncodingName, AResult, AStyles);
}

bool FindWinFont(const UnicodeString& AFontName, UnicodeString& AResult, TFontStyles& AStyles) {
  return FindWinFont(AFontName, UnicodeString(), AResult, AStyles);
}

}  // namespace vl
