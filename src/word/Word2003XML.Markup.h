/*
 * Formats attributes, colours and a shading element as strings that the writers join into tags.
 * Each attribute brings its own leading blank, so attributes chain directly behind an element
 * name: IntAttribute("pos", 240) gives ' w:pos="240"'.
 */
#pragma once
// Small markup builders shared by the WordprocessingML writers; attribute names carry the main
// prefix "w".
#include <string>

#include "Office.Colors.h"
#include "WordML.Properties.h"

namespace vl::wordml {

inline RawByteString IntAttribute(const char* AName, int32_t AValue) {
  return RawByteString(" w:") + AName + "=\"" + std::to_string(AValue) + "\"";
}

// AValue goes in unescaped, so it must be a fixed token; free text needs EncodeText first.
inline RawByteString TextAttribute(const char* AName, const char* AValue) {
  return RawByteString(" w:") + AName + "=\"" + AValue + "\"";
}

// RRGGBB.
inline RawByteString HexColor(TColor AColor) { return StringToUTF8(ColorToHex(AColor)); }

inline RawByteString ClearShading(const char* ALineColor, TColor AFill) {
  return RawByteString("<w:shd w:val=\"clear\" w:color=\"") + ALineColor + "\" w:fill=\"" + HexColor(AFill) + "\"/>";
}

// Values without a case of their own fall back to "left".
inline const char* JustificationValue(TWMLJcValueType AValue) {
  switch (AValue) {
    case TWMLJcValueType::wmlJcValueType_Center: return "center";
    case TWMLJcValueType::wmlJcValueType_Right: return "right";
    case TWMLJcValueType::wmlJcValueType_Both: return "both";
    default: return "left";
  }
}

}  // namespace vl::wordml
