/*
 * Resolves theme font references, keeps the typefaces per script, and creates and recognises the
 * default Office fonts. A reference such as "+mn-lt" is resolved in two steps: its prefix picks
 * the major or minor font of the workbook's theme, and its last two letters pick the Latin, East
 * Asian or complex script part. The same script tables serve to build the default fonts and to
 * check them, so the two stay in step.
 */
#include "UThemeFonts.h"

#include "HashCoder.h"
#include "WbStrings.h"
#include "UDrawingValuesWorkbook.h"
#include "WbConvert.h"

namespace vl::xls {

namespace {

// The major and minor tables differ in four scripts: Arab, Hebr and Viet take Times New Roman
// against Arial, and Khmr takes MoolBoran against DaunPenh. The entries point to string literals,
// so the texts outlive the vector.
std::vector<TFontScriptDef> ScriptTable(bool major) {
  const char16_t* const times = u"Times New Roman";
  return {{u"Jpan", u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF"},
          {u"Hang", u"\uB9D1\uC740 \uACE0\uB515"},
          {u"Hans", u"\u5B8B\u4F53"},
          {u"Hant", u"\u65B0\u7D30\u660E\u9AD4"},
          {u"Arab", major ? times : u"Arial"},
          {u"Hebr", major ? times : u"Arial"},
          {u"Thai", u"Tahoma"},
          {u"Ethi", u"Nyala"},
          {u"Beng", u"Vrinda"},
          {u"Gujr", u"Shruti"},
          {u"Khmr", major ? u"MoolBoran" : u"DaunPenh"},
          {u"Knda", u"Tunga"},
          {u"Guru", u"Raavi"},
          {u"Cans", u"Euphemia"},
          {u"Cher", u"Plantagenet Cherokee"},
          {u"Yiii", u"Microsoft Yi Baiti"},
          {u"Tibt", u"Microsoft Himalaya"},
          {u"Thaa", u"MV Boli"},
          {u"Deva", u"Mangal"},
          {u"Telu", u"Gautami"},
          {u"Taml", u"Latha"},
          {u"Syrc", u"Estrangelo Edessa"},
          {u"Orya", u"Kalinga"},
          {u"Mlym", u"Kartika"},
          {u"Laoo", u"DokChampa"},
          {u"Sinh", u"Iskoola Pota"},
          {u"Mong", u"Mongolian Baiti"},
          {u"Viet", major ? times : u"Arial"},
          {u"Uigh", u"Microsoft Uighur"},
          {u"Geor", u"Sylfaen"}};
}

// Pitch family 0, character set 1 and an empty Panose are what TThemeTextFont::IsStandard asks
// for; changing them here alone would make new schemes fail the standard test.
std::unique_ptr<TThemeFont> DefaultFont(const char16_t* latin, const std::vector<TFontScriptDef>& scripts) {
  const TThemeTextFont empty = TThemeTextFont::Create(u"", u"", 0, 1);
  auto font = std::make_unique<TThemeFont>(TThemeTextFont::Create(latin, u"", 0, 1), empty, empty);
  for (const TFontScriptDef& def : scripts) font->AddFont(def.Script, def.Typeface);
  return font;
}

// A script missing from the font does no harm, but one that the table lacks, or one with another
// typeface, makes the font non-standard.
bool FontIsStandard(const TThemeFont& font, std::u16string_view latin, const std::vector<TFontScriptDef>& scripts) {
  if (!font.Latin.IsStandard(latin) || !font.EastAsian.IsStandard(u"") || !font.ComplexScript.IsStandard(u""))
    return false;
  for (const UnicodeString& script : font.GetFontScripts()) {
    bool found = false;
    for (const TFontScriptDef& def : scripts)
      if (script == def.Script) {
        if (font.GetFont(script) != def.Typeface) return false;
        found = true;
      }
    if (!found) return false;
  }
  return true;
}

}  // namespace

TFontScheme TThemeTextFont::Get_Scheme(std::u16string_view typeface) {
  if (typeface.starts_with(u"+mj-")) return TFontScheme::Major;
  if (typeface.starts_with(u"+mn-")) return TFontScheme::Minor;
  return TFontScheme::None;
}

// The prefix is skipped, not checked: "+mj-ea" leaves "ea" and gives the East Asian part. The
// caller has to pass the font that fits the prefix, as TypefaceName does. A bare "+mj-" leaves
// nothing and gives no font.
std::optional<TThemeTextFont> TThemeTextFont::GetThemeFontFromTypeFace(std::u16string_view typeface,
                                                                       const TThemeFont* font) {
  if (typeface.size() <= 3 || !font) return std::nullopt;
  const std::u16string_view rest = typeface.substr(std::min<size_t>(4, typeface.size()));
  if (rest == u"lt") return font->Latin;
  if (rest == u"ea") return font->EastAsian;
  if (rest == u"cs") return font->ComplexScript;
  return std::nullopt;
}

UnicodeString TThemeTextFont::TypefaceName(const UnicodeString& typeface, const IDrawingValuesWorkbook* workbook) {
  const TFontScheme scheme = Get_Scheme(typeface);
  if (typeface.empty() || !workbook || scheme == TFontScheme::None) return typeface;
  // The cast relies on TFontScheme numbering Minor as 1 and Major as 2, as GetThemeFont expects.
  // With the default fonts "+mn-lt" becomes 1 and ends as "Calibri"; without a theme the reference
  // itself comes back.
  const auto found = GetThemeFontFromTypeFace(typeface, workbook->GetThemeFont(static_cast<int32_t>(scheme)));
  return found ? found->Typeface : typeface;
}

bool TThemeTextFont::IsStandard(std::u16string_view name) const {
  return Typeface == name && PitchFamily == 0 && CharSet == 1 && Panose.empty();
}

// Equality is built on this comparison, so a new field has to be added here and should enter
// GetHashCode as well.
int32_t TThemeTextFont::CompareTo(const TThemeTextFont& other) const {
  if (int32_t r = String_Compare(Typeface, other.Typeface, 0)) return r;
  if (int32_t r = String_Compare(Panose, other.Panose, 0)) return r;
  if (int32_t r = CompareToValues(PitchFamily, other.PitchFamily)) return r;
  return CompareToValues(CharSet, other.CharSet);
}

int32_t TThemeTextFont::GetHashCode() const {
  return THashCoder::Combine({THashCoder::Of(Typeface), THashCoder::Of(Panose), PitchFamily, CharSet});
}

void TThemeFont::AddFont(const UnicodeString& script, const UnicodeString& typeface) {
  if (typeface.empty() && table_.count(script)) {
    // Both containers must lose the script, since GetFontScripts reads order_ while GetFont reads
    // table_.
    table_.erase(script);
    std::erase(order_, script);
    return;
  }
  // The second member is true only for a script not yet in the table, so a changed typeface keeps
  // its place in order_ and no script is listed twice.
  if (table_.insert_or_assign(script, typeface).second) order_.push_back(script);
}

UnicodeString TThemeFont::GetFont(const UnicodeString& script) const {
  auto it = table_.find(script);
  return it == table_.end() ? UnicodeString() : it->second;
}

std::unique_ptr<TThemeFont> TThemeFont::Clone() const {
  auto copy = std::make_unique<TThemeFont>(Latin, EastAsian, ComplexScript);
  // Going through order_ rather than the hash table gives the copy the same script order.
  for (const UnicodeString& script : order_) copy->AddFont(script, GetFont(script));
  return copy;
}

bool TThemeFont::Equals(const TThemeFont& other) const {
  return Latin == other.Latin && EastAsian == other.EastAsian && ComplexScript == other.ComplexScript &&
         table_ == other.table_;
}

// Scripts are left out, so fonts that differ only there share a hash; equal fonts still hash
// equally.
int32_t TThemeFont::GetHashCode() const {
  return THashCoder::Combine({Latin.GetHashCode(), EastAsian.GetHashCode(), ComplexScript.GetHashCode()});
}

// Copies the fonts it is given and makes the default one for null. Clone relies on this copying
// when it passes its own fonts.
TThemeFontScheme::TThemeFontScheme(UnicodeString name, const TThemeFont* major, const TThemeFont* minor)
    : major_(major ? major->Clone() : CreateDefaultMajorFont()),
      minor_(minor ? minor->Clone() : CreateDefaultMinorFont()),
      name_(std::move(name)) {}

IThemeFontSchemePtr TThemeFontScheme::Clone() const {
  return std::make_shared<TThemeFontScheme>(name_, major_.get(), minor_.get());
}

void TThemeFontScheme::Set_MajorFont(std::unique_ptr<TThemeFont> font) {
  major_ = font ? std::move(font) : CreateDefaultMajorFont();
}

void TThemeFontScheme::Set_MinorFont(std::unique_ptr<TThemeFont> font) {
  minor_ = font ? std::move(font) : CreateDefaultMinorFont();
}

bool TThemeFontScheme::Get_IsStandard() const {
  return name_ == u"Office" && FontIsStandard(*major_, u"Cambria", MajorScripts()) &&
         FontIsStandard(*minor_, u"Calibri", MinorScripts());
}

// Built on first use and kept until the program ends, so the reference may be held.
const std::vector<TFontScriptDef>& TThemeFontScheme::MajorScripts() {
  static const std::vector<TFontScriptDef> table = ScriptTable(true);
  return table;
}

const std::vector<TFontScriptDef>& TThemeFontScheme::MinorScripts() {
  static const std::vector<TFontScriptDef> table = ScriptTable(false);
  return table;
}

std::unique_ptr<TThemeFont> TThemeFontScheme::CreateDefaultMajorFont() { return DefaultFont(u"Cambria", MajorScripts()); }
std::unique_ptr<TThemeFont> TThemeFontScheme::CreateDefaultMinorFont() { return DefaultFont(u"Calibri", MinorScripts()); }

IThemeFontSchemePtr TThemeFontScheme_Create() { return std::make_shared<TThemeFontScheme>(u"Office", nullptr, nullptr); }

// Another implementation of IShapeFont is never equal, even with the same scheme and colour.
bool TShapeFont::Equals(const IShapeFont& other) const {
  const auto* font = dynamic_cast<const TShapeFont*>(&other);
  return font && font->scheme_ == scheme_ && font->color_ == color_;
}

int32_t TShapeFont::GetHashCode() const {
  return THashCoder::Combine({static_cast<int32_t>(scheme_), color_.GetHashCode()});
}

IShapeFontPtr TShapeFont_Create(TFontScheme scheme, const TDrawingColor& color) {
  return std::make_shared<TShapeFont>(scheme, color);
}

}  // namespace vl::xls
