#pragma once
// How a run's font reaches a reader that may not have it, for every exporter alike: the PDF's family
// without subset tag, style words or comma, the kind of face it is, its weight and slant, and a
// family every reader has that stands in for it.
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/KV_Strings.h"
#include "platform/PdfTypes.h"

namespace vl {

class IFontItem;
class TPdfFontInfo;

enum class TGenericFontFamily : uint8_t { gffSerif, gffSansSerif, gffMonospace, gffSymbol };

struct TRunFont {
  UnicodeString Family;  // the PDF's family as a reader matches it: no tag, no style words, no comma
  UnicodeString PdfFamily;  // the same, also where a reader's copy would misdraw it and Family names a stand-in
  TGenericFontFamily Generic = TGenericFontFamily::gffSansSerif;
  int32_t Weight = 400;  // 100 to 900 as style sheets count
  bool Italic = false;
  UnicodeString Installed;  // the installed family that is the PDF's, or empty
  // A family of the same kind that every reader has or maps to one of the same widths ("Times New
  // Roman" reads as Liberation Serif, "Calibri" as Carlito), and the free family it reads as.
  UnicodeString Fallback, FallbackAlias;

  bool Bold() const { return Weight >= 600; }
  // The family a reader without the PDF's program sets the text in.
  const UnicodeString& ReaderFamily() const { return Installed.empty() ? Fallback : Installed; }
  // "serif", "sans-serif" or "monospace".
  const char* GenericName() const;
};

// Described once per font and name.
class TRunFonts {
 public:
  // AWinFontName is the run's platform name, AStyles its styles; a run without a font is described
  // from the name alone.
  const TRunFont& Describe(IFontItem* AFont, const UnicodeString& AWinFontName, TFontStyles AStyles);
  // The same for a text item's font.
  const TRunFont& Describe(const TPdfFontInfo& AFont);
  // The text's advance in points at the size, set in the family a reader has (the installed family or
  // the fallback's free alias); 0 when that family is not installed here.
  double ReaderTextWidth(const TRunFont& AFont, const UnicodeString& AText, double ASize);
  // The gap to add after each character so that the shown text, set in that family, is as wide as the
  // PDF font draws it; 0 where either width is unknown (characters beyond the Latin letters) or the text
  // is shorter than two characters.
  double ReaderSpacingFit(const TRunFont& AFont, IFontItem& APdfFont, const UnicodeString& AShown, double ASize);

 private:
  std::map<std::tuple<IFontItem*, UnicodeString, uint32_t>, TRunFont> FKnown;
  // Advances of U+0000 to U+024F in thousandths of the em, by family and style; empty when not installed.
  std::map<std::pair<UnicodeString, uint32_t>, std::vector<int32_t>> FWidths;
};

// Whether a text of the render mode and outline width (points) is filled and stroked with a thin line,
// as fake bold is drawn: it reads as bold text, not as an outline effect.
bool IsFakeBold(int32_t ARenderMode, double AOutlineWidth);

// Described without a cache.
TRunFont DescribeRunFont(IFontItem* AFont, const UnicodeString& AWinFontName, TFontStyles AStyles);

// Notes for each code of the text the character it shows, where it shows one and none was noted: a copy
// of the font's program that a document carries is reached by these characters. A glyph without a
// character is reached by its code, which the run writes (CodesToDrawnText).
void NoteCodeCharacters(IFontItem& AFont, const UnicodeString& ACodes, std::map<uint32_t, uint32_t>& ACharacters);

// The family and style words of a PDF font name: "ABCDEF+TimesNewRomanPS-BoldItalicMT" gives
// "Times New Roman" with weight 700 and italic, "Verdana,Bold" "Verdana" with 700.
void SplitPdfFontName(const UnicodeString& AName, UnicodeString& AFamily, int32_t& AWeight, bool& AItalic);

}  // namespace vl
