// sfnt font files on arbitrary bytes: loading with glyphs, every cmap lookup, the glyph objects,
// repair, subsets and saves of whatever loaded.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TTFsfnt.h"

namespace {

// Caps the glyph range at 4096, so a font that claims more glyphs still ends quickly. With no
// glyphs the range handed to ExportMapping is 0 to -1, which is empty.
void ExerciseCmaps(vl::TTrueTypeSfntWrapper& font) {
  const int32_t glyphs = std::min(font.GetMaxp()->FNumGlyphs, 4096);
  for (int32_t i = 0; i < font.GetCmap()->GetCount(); ++i) {
    vl::TCustomCMapItem* cmap = font.GetCmap()->GetList(i);
    // Starts below the first valid code, goes one by one up to 0x300, then in steps of 61 (0x300,
    // 0x33D, ...) past the 16-bit range, so high codes are sampled rather than all tried.
    for (int32_t code = -1; code <= 0x10100; code += code < 0x300 ? 1 : 61) {
      cmap->CharacterCodeToGlyphIndex(code);
      vl::GetGlyphIndexFromCmap(cmap, code, true, true);
    }
    vl::TGlyphToCmapCodesMapping mapping;
    cmap->ExportMapping(mapping, 0, glyphs - 1);
    cmap->InitReverseMapping(glyphs);
    std::vector<int32_t> codes;
    cmap->GlyphIndexToCharcode(3, codes);
    int32_t first = 0, last = 0;
    cmap->CalcFirstAndLastChar(first, last);
  }
}

void ExerciseGlyphs(vl::TTrueTypeSfntWrapper& font) {
  vl::TttGlyf& glyf = *font.GetGlyf();
  const int32_t glyphs = std::min(font.GetMaxp()->FNumGlyphs, 4096);
  for (int32_t i = 0; i < glyphs; ++i) {
    vl::TttGlyphMetric metric;
    glyf.GetGlyphMetrics(i, metric);
    glyf.IsSpace(i);
    // Pairs glyphs from opposite ends: with 10 glyphs, glyph 2 is compared with glyph 7. The next
    // call compares the glyph with itself.
    glyf.EqualContours(i, glyf, glyphs - 1 - i);
    glyf.SimilarContours(i, glyf, i);
  }
}

void Save(vl::TTrueTypeSfntWrapper& font) {
  vl::TMemoryStream out;
  font.SaveToStream(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  vl::TTrueTypeSfntWrapper font;
  // Only loading may fail with an exception. One raised by a later step leaves the function and
  // ends the run as a crash.
  try {
    vl::TMemoryStream in(bytes);
    font.LoadFromStream(in);
  } catch (const vl::Exception&) {
    return 0;
  }
  ExerciseCmaps(font);
  ExerciseGlyphs(font);
  // The three saves cover the font as loaded, after ValidateTables and after CreateSubset, each
  // working on the state the step before it left.
  Save(font);
  font.ValidateTables({vl::TFontStyle::fsBold});
  Save(font);
  vl::TTrueTypeSubsetFontData subset;
  subset.FUsedUnicodes.assign(8192, 0xAA);
  font.CreateSubset(subset);
  Save(font);
  return 0;
}
