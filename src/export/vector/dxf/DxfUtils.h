#pragma once
// The CAD font files and style names for the fonts of a PDF page, and the bold and italic hints
// in font names.
#include <optional>

#include "pdf/core/PDF.FontInterface.h"
#include "platform/KV_GraphicTypes.h"
#include "platform/KV_SysUtils.h"

namespace vl {

class TPdfFontInfo;

// A font name without subset prefix and style suffixes: "ABCDEF+Arial-BoldMT" gives "Arial".
UnicodeString DxfSimplifiedFontName(const UnicodeString& AFontName);

// The font file and style name for a text of the font AFontName; AFlags are the font descriptor's
// flags when the text has a font. A symbol font gives true with empty names.
bool GetCadFontFile(const UnicodeString& AFontName, const std::optional<TFontDescriptorFlags>& AFlags,
                    const TFontStyles& AStyles, UnicodeString& AFileName, UnicodeString& AStyleName);
bool GetCadFontFile(const TPdfFontInfo& AFontInfo, UnicodeString& AFileName, UnicodeString& AStyleName);
// No TrueType file is looked up: always false with empty names.
bool GetTrueTypeFontFile(const TPdfFontInfo& AFontInfo, UnicodeString& AFileName, UnicodeString& AStyleName);

// For free-text annotations: AFontName becomes the style name.
bool GetAnnotCadFont(UnicodeString& AFontName, const TFontStyles& AStyles, UnicodeString& AFileName);
bool GetAnnotTrueTypeFont(UnicodeString& AFontName, const TFontStyles& AStyles, UnicodeString& AFileName);

// Adds bold and italic for the style words in the name.
void LookupFontStyles(const UnicodeString& AFontName, TFontStyles& AStyles);

}  // namespace vl
