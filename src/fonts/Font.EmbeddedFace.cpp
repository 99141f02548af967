/*
 * Renames a font program so that it presents itself as one face of a given family: regular, bold,
 * italic or bold italic. The old names are dropped except for the version, and weight and style
 * flags are set to agree with the new names.
 */
#include "Font.EmbeddedFace.h"

#include "TTFsfnt.h"

namespace vl {

namespace {

constexpr int32_t kRegularWeight = 400;
constexpr int32_t kBoldWeight = 700;

UnicodeString WithoutSpaces(const UnicodeString& AText) {
  UnicodeString text;
  for (char16_t c : AText)
    if (c != u' ') text += c;
  return text;
}

}  // namespace

std::string NameFontFace(const std::string& AProgram, const UnicodeString& AFamily, TFontStyles AStyles) {
  return RewriteFontProgram(AProgram, [&AFamily, AStyles](TTrueTypeSfntWrapper& font) {
    // A font without glyphs is turned down before anything is changed.
    if (font.GetMaxp()->FNumGlyphs <= 0) return false;
    const bool bold = AStyles.Contains(TFontStyle::fsBold), italic = AStyles.Contains(TFontStyle::fsItalic);
    const UnicodeString style = bold && italic ? u"Bold Italic" : bold ? u"Bold" : italic ? u"Italic" : u"Regular";
    TttName& name = *font.GetName();
    name.SelectPlatformAndEncoding(3, 1);
    // Has to be read before Clear removes it with the other names.
    const UnicodeString version = name.GetName(TNameType::ntVersionString);
    name.Clear();
    name.SelectPlatformAndEncoding(3, 1);
    name.SetName(TNameType::ntFamilyName, AFamily);
    name.SetName(TNameType::ntSubFamilyName, style);
    name.SetName(TNameType::ntFontIdentifier, AFamily + u" " + style);
    name.SetName(TNameType::ntFullFontName, AFamily + u" " + style);
    name.SetName(TNameType::ntVersionString, version.empty() ? UnicodeString(u"Version 1.0") : version);
    // PostScript names may not contain spaces: "My Font" in bold italic becomes
    // "MyFont-BoldItalic".
    name.SetName(TNameType::ntPostscriptName, WithoutSpaces(AFamily) + u"-" + WithoutSpaces(style));
    font.GetOS2()->FusWeightClass = bold ? kBoldWeight : kRegularWeight;
    font.GetHead()->FMacStyles = {};
    font.ValidateTables(AStyles);
    return true;
  });
}

}  // namespace vl
