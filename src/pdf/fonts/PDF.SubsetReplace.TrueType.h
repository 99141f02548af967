#pragma once
// Replacement of an embedded TrueType or CIDFontType2 subset by an installed TrueType font that
// holds the very same glyphs, found glyph by glyph.
#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "PDF.SubsetReplace.h"

namespace vl {

class TSystemFont;
class TTrueTypeSfntWrapper;
class TttCmap;
class TCustomCMapItem;
class TPdfEncoding;

struct TGlyphMappingData {
  int32_t GlyphIndex = -1;  // in the installed font
  int32_t GlyphWidth = -1;  // installed advance width, font units
  std::vector<int32_t> CharCodes;
  std::vector<int32_t> Unicodes;
};

struct TCharcodeMappingData {
  int32_t GlyphIndex = -1, GlyphWidth = -1, CharCode = -1;
  std::vector<int32_t> Unicodes;
};

// What comparisons work out about an installed font, kept for the next subsets compared with it.
struct TInstalledGlyphs {
  std::vector<std::pair<int32_t, int32_t>> ByAdvance;  // (advance, glyph), sorted
  const TCustomCMapItem* CodesFrom = nullptr;          // the subtable that Codes lists
  std::vector<std::vector<int32_t>> Codes;             // of the first glyphs, once many are asked for
};

// The installed program that a family serves for some styles: file, collection member, and the styles
// where they pick a resource of a resource-fork file.
using TInstalledProgram = std::tuple<UnicodeString, int32_t, int32_t>;

struct TGidToCidMapping {
  int32_t Cid = -1;
  std::vector<int32_t> SupplementalCIDs;
};

// What comparisons work out about an embedded program and its font, kept while the font is compared
// with one candidate after another; what the own subtable gives holds only while that subtable serves.
struct TEmbeddedGlyphs {
  const TCustomCMapItem* CodesFrom = nullptr;  // the subtable that Listed and CodesOfGlyph come from
  std::pair<int32_t, int32_t> Kind{-1, -1};
  std::optional<std::vector<std::vector<int32_t>>> Listed;        // the subtable's codes of each glyph
  std::optional<std::vector<std::vector<int32_t>>> CodesOfGlyph;  // the simple font's codes of each glyph
  std::optional<std::vector<TGidToCidMapping>> Cids;
};

// A format 4 (3,1) and a format 0 (1,0) subtable from the post table's glyph names looked up in the
// encoding's code names; false when no glyph gets a code.
bool CreateTrueTypeCmapTableFromPostTable(TTrueTypeSfntWrapper& AFont, TStringArray& AEncodingArray);

class TTrueTypeSubsetReplacer {
 public:
  explicit TTrueTypeSubsetReplacer(const TSubsetReplaceContext& AContext) : FContext(AContext) {}
  // AKeepOriginal turns true when a matched glyph has no code in the installed font; any failure
  // gives false and no font.
  bool CanReplace(TPdfDictBaseFont& ABaseFont, std::unique_ptr<TPdfDictBaseFont>& ANewFont, bool& AKeepOriginal);
  // Matches every glyph of the embedded program in the installed font.
  // AKept and AOwnKept hold what earlier calls worked out about the installed font and about this
  // embedded program of this font; they are filled as needed.
  bool CompareGlyphs(TPdfDictBaseFont& ABaseFont, TTrueTypeSfntWrapper& AEmbedded, TTrueTypeSfntWrapper& AInstalled,
                     std::vector<TGlyphMappingData>& AMapping, bool& AKeepOriginal, TInstalledGlyphs* AKept = nullptr,
                     TEmbeddedGlyphs* AOwnKept = nullptr);
  static std::vector<TGidToCidMapping> LoadGidToCidMapping(TPdfDictBaseFont& ABaseFont, int32_t AGlyphCount);

 private:
  bool ReplaceSubset(TPdfDictBaseFont& ABaseFont, std::unique_ptr<TPdfDictBaseFont>& ANewFont, bool& AKeepOriginal);
  bool IsSubsetOfSystemFont(TPdfDictBaseFont& ABaseFont, TTrueTypeSfntWrapper& AEmbedded, TEmbeddedGlyphs& AOwnKept,
                            TSystemFont& ACandidate, TFontStyles AStyles, const TInstalledProgram& AProgram,
                            std::unique_ptr<TPdfDictBaseFont>& ANewFont, bool& AKeepOriginal);
  std::unique_ptr<TPdfDictBaseFont> CreateType0Font(TPdfDictBaseFont& ABaseFont, TSystemFont& ACandidate,
                                                    TFontStyles AStyles, TTrueTypeSfntWrapper& AInstalled,
                                                    const std::vector<TGlyphMappingData>& AMapping,
                                                    bool& AKeepOriginal);

  TSubsetReplaceContext FContext;
  bool FSymbolic = false;  // of the last comparison
  std::vector<TGlyphMappingData> FMapping;  // of the last comparison, its buffers kept for the next
};

}  // namespace vl
