/*
 * Measures text and line height with FreeType, adding up in unscaled font units and converting to
 * pixels once at the end through ToPixels. Each object holds one face, found by name and style,
 * and releases it in its destructor.
 */
#include "PlatformFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include "Font.Platform.Linux.h"
#include "KV_SysUtils.h"

namespace vl::xls {

namespace {

FT_Face FindFace(const UnicodeString& name, TFontStyles styles) {
  // On a font platform of another type the cast gives null, which callers treat as a font not
  // found.
  auto* platform = dynamic_cast<TFontPlatformLinux*>(&FontPlatform());
  return platform ? platform->GetReferenceForFont(name, styles, 0) : nullptr;
}

}  // namespace

TPlatformFont::TPlatformFont(const UnicodeString& name, TFontStyles styles, double size_points)
    : face_(FindFace(name, styles)), size_(size_points) {
  if (!face_) throw Exception(u"The font \"" + name + u"\" is not installed.");
}

TPlatformFont TPlatformFont::CreateSimilar(const UnicodeString& name, TFontStyles styles, double size_points) {
  FT_Face face = FindFace(name, styles);
  for (const char16_t* stand_in : {u"Liberation Sans", u"DejaVu Sans"})
    if (!face) face = FindFace(stand_in, styles);
  if (!face) throw Exception(u"No installed font can stand in for \"" + name + u"\".");
  return TPlatformFont(face, size_points);
}

TPlatformFont::~TPlatformFont() {
  if (face_) FT_Done_Face(face_);
}

double TPlatformFont::ToPixels(double units, double dpi) const {
  // A face without an em size is taken as 1000 units. With 2048 units per em, 1024 units at 12
  // points and 96 dpi give 8 pixels.
  const double em = face_->units_per_EM > 0 ? face_->units_per_EM : 1000;
  return units / em * size_ * dpi / 72.0;
}

double TPlatformFont::TextWidth(std::u16string_view text, double dpi) const {
  int64_t units = 0;
  FT_UInt previous = 0;
  const bool kerning = FT_HAS_KERNING(face_);
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t code = text[i];
    // Joins a surrogate pair into one code point and skips its second half: D83D DE00 becomes
    // 1F600. An unpaired surrogate is looked up as it stands.
    if (code >= 0xD800 && code < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
      code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
    const FT_UInt glyph = FT_Get_Char_Index(face_, code);
    // Glyph 0 stands for a missing character and also for the start of the text, so neither is
    // kerned.
    if (kerning && previous && glyph) {
      FT_Vector delta{};
      if (FT_Get_Kerning(face_, previous, glyph, FT_KERNING_UNSCALED, &delta) == 0) units += delta.x;
    }
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0) units += face_->glyph->advance.x;
    previous = glyph;
  }
  return ToPixels(static_cast<double>(units), dpi);
}

double TPlatformFont::LineHeight(double dpi) const {
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA));
  // Descender is normally negative, so subtracting it adds the depth below the baseline: 1900 -
  // (-500) + 0 = 2400 units.
  const double units = hhea ? hhea->Ascender - hhea->Descender + hhea->Line_Gap : face_->height;
  return ToPixels(units, dpi);
}

UnicodeString TPlatformFont::FamilyName() const {
  return face_->family_name ? UTF8ToString(face_->family_name) : UnicodeString();
}

}  // namespace vl::xls
