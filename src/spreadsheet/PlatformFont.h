#pragma once
// A font of the installed fonts, chosen through fontconfig by name and style, measured with FreeType
// unhinted: text widths as the sum of advances with kerning, and the line height of the hhea table.
#include <cstdint>

#include "KV_GraphicTypes.h"
#include "KV_Strings.h"

typedef struct FT_FaceRec_* FT_Face;

namespace vl::xls {

class TPlatformFont {
 public:
  // Exception when no installed font has the name.
  TPlatformFont(const UnicodeString& name, TFontStyles styles, double size_points);
  // The most similar installed font: a sans-serif family of the installed ones when the name
  // is not installed.
  static TPlatformFont CreateSimilar(const UnicodeString& name, TFontStyles styles, double size_points);
  TPlatformFont(TPlatformFont&& other) noexcept : face_(other.face_), size_(other.size_) { other.face_ = nullptr; }
  TPlatformFont(const TPlatformFont&) = delete;
  TPlatformFont& operator=(const TPlatformFont&) = delete;
  ~TPlatformFont();

  // In pixels at the resolution in dots per inch.
  double TextWidth(std::u16string_view text, double dpi) const;
  // Ascender − descender + line gap, in pixels at the resolution, not rounded.
  double LineHeight(double dpi) const;
  UnicodeString FamilyName() const;

 private:
  TPlatformFont(FT_Face face, double size_points) : face_(face), size_(size_points) {}
  double ToPixels(double units, double dpi) const;

  FT_Face face_;
  double size_;
};

}  // namespace vl::xls
