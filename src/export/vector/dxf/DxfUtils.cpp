/*
 * Chooses a CAD font file and style name for a font of the PDF. The font name is simplified,
 * reduced to letters and searched for known families; page fonts then try names of CAD fonts and
 * the descriptor flags, while annotation fonts skip these two steps. What matches nowhere becomes
 * "romans", and bold may then swap a roman font for a heavier one. The tables are read from the
 * top and the first hit wins, so the order of their rows matters. Names are mostly changed in
 * place, so a failed step can still alter the text the next one sees.
 */
#include "DxfUtils.h"

#include "graphic/Graphic.Text.h"
#include "platform/KV_Strings.h"

namespace vl {

namespace {

enum class TFontColumn : uint8_t { fcTrueType, fcCad };

// Key is compared with the output of GetPlainText, so it may hold nothing but the letters a to z;
// a key with a digit or a space would never match.
struct TFontRow {
  const char16_t* Key;
  const char16_t* TrueType;
  const char16_t* Cad;
};

// A key matches anywhere in the name, so a longer key must stand before a shorter one it contains:
// with "century" first, Century Gothic would get "romanc" instead of "isocp". The empty names of
// the two symbol fonts still count as a match, which ends the search before the flags could pick a
// text font.
constexpr TFontRow kFontNames[] = {
    {u"times", u"Dutch 801", u"romanc"},        {u"courier", u"MonoSpace 821", u"isoct"},
    {u"helvetica", u"Swiss 721", u"isocp"},     {u"arial", u"Swiss 721", u"isocp"},
    {u"tahoma", u"Swiss 721", u"isocp"},        {u"verdana", u"Swiss 721", u"isocp"},
    {u"avantgarde", u"Swiss 721", u"isocp"},    {u"bankgothic", u"Bank Gothic", u"isocp"},
    {u"dutch", u"Dutch 801", u"romanc"},        {u"book", u"Dutch 801", u"romanc"},
    {u"centurygothic", u"Swiss 721", u"isocp"}, {u"century", u"Dutch 801", u"romanc"},
    {u"lucidaconsole", u"Monospace 821", u"monotxt"}, {u"lucidasans", u"Swiss 721", u"isocp"},
    {u"zapfdingbats", u"", u""},                {u"symbol", u"", u""},
    {u"palatino", u"Palatino Linotype", u"romanc"},
};

struct TFlagRow {
  TFontDescriptorFlag Flag;
  const char16_t* TrueType;
  const char16_t* Cad;
};

// A font can have several flags set, and the first row wins: fixed pitch with serif gives
// "monotxt", not "romanc".
constexpr TFlagRow kFontFlags[] = {
    {TFontDescriptorFlag::ffFixedPitch, u"MonoSpace 821", u"monotxt"},
    {TFontDescriptorFlag::ffSerif, u"Dutch 801", u"romanc"},
    {TFontDescriptorFlag::ffScript, u"Script", u"script"},
    {TFontDescriptorFlag::ffNonSymbolic, u"Swiss 721", u"romans"},
};

// Keys are lower case without spaces, as CADGetFileName prepares the name. "italict", "scripts"
// and "greeks" must stay ahead of "italic", "script" and "greek", which would otherwise catch
// them.
constexpr std::pair<const char16_t*, const char16_t*> kCadNames[] = {
    {u"swiss", u"isocp"},     {u"monospace", u"monotxt"}, {u"isocpeur", u"isocp"}, {u"isocteur", u"isoct"},
    {u"complex", u"complex"}, {u"gothicg", u"gothicg"},   {u"gothice", u"gothice"}, {u"gothici", u"gothici"},
    {u"italict", u"italict"}, {u"italic", u"italicc"},    {u"scripts", u"scripts"}, {u"script", u"scriptc"},
    {u"greeks", u"greeks"},   {u"greek", u"greekc"},      {u"syastro", u"syastro"}, {u"symap", u"symap"},
    {u"symath", u"symath"},   {u"symeteo", u"symeteo"},   {u"symusic", u"symusic"},
};

bool Contains(const UnicodeString& AText, std::u16string_view AKey) { return AText.find(AKey) != UnicodeString::npos; }

// Mode 0: the token and all after it go; 1: all up to and including it; 2: that and one more character.
void StripOff(UnicodeString& AName, std::u16string_view AToken, int AMode) {
  const size_t at = AName.find(AToken);
  if (at == UnicodeString::npos) return;
  // In modes 1 and 2 a token at the very end leaves an empty name, as does a token at the very
  // start in mode 0.
  if (AMode == 0)
    AName.erase(at);
  else
    AName.erase(0, std::min(AName.size(), at + AToken.size() + (AMode == 2 ? 1 : 0)));
}

UnicodeString GetPlainText(const UnicodeString& AName) {
  UnicodeString plain;
  for (char16_t c : LowerCase(AName))
    if (c >= u'a' && c <= u'z') plain += c;
  return plain;
}

bool GetNameByFontName(UnicodeString& AName, TFontColumn AColumn) {
  // The simplified name stays in AName even when no row matches, and GetCadFontFile passes it on
  // to CADGetFileName in that form.
  AName = DxfSimplifiedFontName(AName);
  const UnicodeString plain = GetPlainText(AName);
  for (const TFontRow& row : kFontNames)
    if (Contains(plain, row.Key)) {
      AName = AColumn == TFontColumn::fcCad ? row.Cad : row.TrueType;
      return true;
    }
  return false;
}

bool GetNameByFontFlags(UnicodeString& AName, const TFontDescriptorFlags& AFlags, TFontColumn AColumn) {
  for (const TFlagRow& row : kFontFlags)
    if (AFlags.Contains(row.Flag)) {
      AName = AColumn == TFontColumn::fcCad ? row.Cad : row.TrueType;
      return true;
    }
  return false;
}

UnicodeString WithoutSpaces(const UnicodeString& AText) {
  UnicodeString result;
  for (char16_t c : AText)
    if (c != u' ') result += c;
  return result;
}

bool CADGetFileName(UnicodeString& AName) {
  // Digits and punctuation stay, unlike in GetPlainText, and on failure the caller is left with
  // this lower-case form.
  AName = LowerCase(WithoutSpaces(AName));
  for (const auto& row : kCadNames)
    if (Contains(AName, row.first)) {
      AName = row.second;
      return true;
    }
  return false;
}

UnicodeString CADBuildFontName(const UnicodeString& AName, const TFontStyles& AStyles) {
  // Bold turns "romans" into "romand" and "romanc" into "romant"; names without "roman", such as
  // "isocp", have no bold variant here and pass unchanged.
  const UnicodeString lower = LowerCase(AName);
  if (Contains(lower, u"roman") && AStyles.Contains(TFontStyle::fsBold))
    return lower == u"romans" ? u"romand" : u"romant";
  return AName;
}

UnicodeString Trimmed(const UnicodeString& AText) {
  const size_t first = AText.find_first_not_of(u" \t\r\n");
  // Text of blanks alone has to leave here, since substr throws when its start is npos.
  if (first == UnicodeString::npos) return {};
  return AText.substr(first, AText.find_last_not_of(u" \t\r\n") - first + 1);
}

}  // namespace

UnicodeString DxfSimplifiedFontName(const UnicodeString& AFontName) {
  UnicodeString name = AFontName;
  StripOff(name, u"CPDF", 2);
  StripOff(name, u"+", 1);
  // "PSMT" goes before "MT", or "TimesNewRomanPSMT" would keep its "PS". Cutting at "," and "-"
  // also drops style words, "Arial-BoldMT" becoming "Arial", so LookupFontStyles needs the name as
  // it was before.
  for (const char16_t* token : {u",", u"-", u"PSMT", u"MT", u"BT"}) StripOff(name, token, 0);
  return name;
}

bool GetCadFontFile(const UnicodeString& AFontName, const std::optional<TFontDescriptorFlags>& AFlags,
                    const TFontStyles& AStyles, UnicodeString& AFileName, UnicodeString& AStyleName) {
  UnicodeString name = AFontName;
  // The steps run from the most specific to the vaguest and stop at the first hit.
  // "ABCDEF+ISOCPEUR" loses its prefix, matches no family and becomes "isocp" in the second step.
  // Without flags the last step is skipped.
  const bool found = GetNameByFontName(name, TFontColumn::fcCad) || CADGetFileName(name) ||
                     (AFlags && GetNameByFontFlags(name, *AFlags, TFontColumn::fcCad));
  if (!found) name = u"romans";
  AFileName = CADBuildFontName(name, AStyles);
  AStyleName = AFileName;
  // True comes back for a symbol font too, with both names empty, so the result alone does not
  // promise a usable file name.
  return !AFileName.empty() || found;
}

bool GetCadFontFile(const TPdfFontInfo& AFontInfo, UnicodeString& AFileName, UnicodeString& AStyleName) {
  std::optional<TFontDescriptorFlags> flags;
  if (AFontInfo.FFont) flags = AFontInfo.FFont->GetFontFlags();
  return GetCadFontFile(AFontInfo.GetFontName(), flags, AFontInfo.FFontStyles, AFileName, AStyleName);
}

bool GetTrueTypeFontFile(const TPdfFontInfo& /*AFontInfo*/, UnicodeString& AFileName, UnicodeString& AStyleName) {
  AFileName.clear();
  AStyleName.clear();
  return false;
}

bool GetAnnotCadFont(UnicodeString& AFontName, const TFontStyles& AStyles, UnicodeString& AFileName) {
  // An unknown name falls back to "romans", so false is returned just for the symbol fonts, and
  // AFontName is then empty.
  if (!GetNameByFontName(AFontName, TFontColumn::fcCad)) AFontName = u"romans";
  AFileName = CADBuildFontName(AFontName, AStyles);
  if (AFileName.empty()) return false;
  AFontName = AFileName;
  return true;
}

bool GetAnnotTrueTypeFont(UnicodeString& AFontName, const TFontStyles& AStyles, UnicodeString& AFileName) {
  // The lookup below overwrites AFontName, while the CAD file has to be found from the original
  // name. "Arial" leaves "Swiss 721" in AFontName and "isocp" in AFileName.
  UnicodeString copy = AFontName;
  if (!GetNameByFontName(AFontName, TFontColumn::fcTrueType)) AFontName = u"RomanD";
  return GetAnnotCadFont(copy, AStyles, AFileName);
}

void LookupFontStyles(const UnicodeString& AFontName, TFontStyles& AStyles) {
  static constexpr std::pair<const char16_t*, TFontStyle> kWords[] = {
      {u"bold", TFontStyle::fsBold},     {u"heavy", TFontStyle::fsBold},     {u"black", TFontStyle::fsBold},
      {u"fett", TFontStyle::fsBold},     {u"italic", TFontStyle::fsItalic}, {u"kursiv", TFontStyle::fsItalic},
      {u"oblique", TFontStyle::fsItalic},
  };
  const UnicodeString lower = LowerCase(AFontName);
  // A name that consists of the style word alone is taken as a family name: "Black" adds nothing,
  // "Arial Black" adds bold. Styles are added and never removed, so those the caller has already
  // set remain.
  for (const auto& word : kWords)
    if (Trimmed(lower) != word.first && Contains(lower, word.first)) AStyles.Include(word.second);
}

}  // namespace vl
