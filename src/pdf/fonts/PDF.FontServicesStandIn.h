#pragma once
// What the encoding needs of the font file formats and the installed fonts, until the font
// platform is built: the Unicode validity rule, an installed-font lookup that finds no font, and
// the records of glyph recognition.
#include <cstdint>
#include <vector>

#include "platform/KV_Strings.h"

namespace vl {

// False for control characters, 0x7F to 0xA0 and surrogates, and with ACheckMsWordRanges also
// for the ranges Word shows badly; true for everything else, 0 and out-of-range values included.
inline bool IsUnicodeDefined(int32_t AValue, bool ACheckMsWordRanges) {
  const auto in = [AValue](int32_t low, int32_t high) { return AValue >= low && AValue <= high; };
  if (in(0x0001, 0x001F) || in(0x007F, 0x00A0) || in(0xD800, 0xDFFF)) return false;
  if (ACheckMsWordRanges && (in(0x0300, 0x0383) || in(0x0590, 0x0FFF) || in(0x1000, 0x109F) ||
                             in(0x1100, 0x11FF) || in(0x1200, 0x139F) || AValue == 0x3000))
    return false;
  return true;
}

// No installed fonts are known yet.
inline bool FindWinFont(const UnicodeString& /*ABaseFontName*/, UnicodeString& AWinFontName) {
  AWinFontName.clear();
  return false;
}
inline bool IsOpenTypeFont(const UnicodeString& /*AFamily*/) { return false; }

struct TFontCharacterOcrData {
  int32_t OcrCode1 = -1;
  double OcrPropability1 = 0;
  int32_t OcrCode2 = -1;
  double OcrPropability2 = 0;
};

struct TFontOcrCharacterListItem {
  int32_t GlyphIndex = -1;
  int32_t CID = -1;
  bool HasContours = false;
  TFontCharacterOcrData CharacterOcrData;
};

// The glyphs handed to a recognition service and its results.
class TFontOcrDataList {
 public:
  void Add(int32_t AGlyphIndex, int32_t ACID, bool AHasContours) {
    FItems.push_back({AGlyphIndex, ACID, AHasContours, {}});
  }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TFontOcrCharacterListItem& GetItem(int32_t Index) { return FItems.at(static_cast<size_t>(Index)); }

 private:
  std::vector<TFontOcrCharacterListItem> FItems;
};

}  // namespace vl
