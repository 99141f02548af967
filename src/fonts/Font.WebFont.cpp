#include "Font.WebFont.h"

#include <algorithm>
#include <array>
#include <vector>

#include "Font.Utils.h"
#include "TTFsfnt.h"

namespace vl {

namespace {

// The tables a browser sets text with; the rest (layout, device metrics, vertical metrics, signatures)
// it can do without, and each would be one more table its sanitizer may refuse.
constexpr std::array<uint32_t, 15> kWebTables = {
    MakeTag("head"), MakeTag("hhea"), MakeTag("maxp"), MakeTag("hmtx"), MakeTag("cmap"),
    MakeTag("name"), MakeTag("OS/2"), MakeTag("post"), MakeTag("glyf"), MakeTag("loca"),
    MakeTag("CFF "), MakeTag("cvt "), MakeTag("fpgm"), MakeTag("prep"), MakeTag("gasp")};

void KeepWebTables(TTrueTypeSfntWrapper& AFont) {
  std::vector<uint32_t> dropped;
  for (int32_t i = 0; i < AFont.GetTableCount(); ++i) {
    const uint32_t tag = AFont.GetTable(i)->FTableTag;
    if (std::find(kWebTables.begin(), kWebTables.end(), tag) == kWebTables.end()) dropped.push_back(tag);
  }
  for (uint32_t tag : dropped) AFont.RemoveTable(tag);
}

// The program's own map, by the first subtable that gives a code, Unicode ones first.
int32_t OwnGlyph(TttCmap& ACmap, uint32_t ACode) {
  for (const auto& [platform, encoding] : {std::pair{3, 1}, {3, 10}, {0, 3}, {3, 0}, {1, 0}})
    if (TCustomCMapItem* table = ACmap.FindCmap(platform, encoding)) {
      const int32_t glyph = GetGlyphIndexFromCmap(table, static_cast<int32_t>(ACode), platform == 1, platform == 3 && encoding == 0);
      if (glyph > 0) return glyph;
    }
  return 0;
}

// One Unicode subtable: the characters the text shows first, then the program's own codes below U+FFFF.
void RewriteCharacterMap(TTrueTypeSfntWrapper& AFont, const std::map<uint32_t, uint32_t>& AUnicodes) {
  TttCmap& cmap = *AFont.GetCmap();
  const int32_t glyphs = AFont.GetMaxp()->FNumGlyphs;
  std::map<uint32_t, int32_t> map;
  for (const auto& [code, unicode] : AUnicodes) {
    const int32_t glyph = OwnGlyph(cmap, code);
    if (glyph > 0 && glyph < glyphs && unicode < 0xFFFF) map.emplace(unicode, glyph);
  }
  for (int32_t i = 0; i < cmap.GetCount(); ++i) {
    TCustomCMapItem* table = cmap.GetList(i);
    TGlyphToCmapCodesMapping mapping;
    if (glyphs > 0) table->ExportMapping(mapping, 0, glyphs - 1);
    const bool symbol = table->FPlatformID == 3 && table->FEncodingID == 0;
    for (size_t g = 1; g < mapping.size(); ++g)
      for (int32_t code : mapping[g]) {
        const uint32_t unicode = symbol && code >= 0xF000 && code <= 0xF0FF ? static_cast<uint32_t>(code - 0xF000) : static_cast<uint32_t>(code);
        if (code >= 0 && unicode < 0xFFFF) map.emplace(unicode, static_cast<int32_t>(g));
      }
  }
  TCharCodeGlyphIndexList list;
  for (const auto& [unicode, glyph] : map) list.Add(static_cast<int32_t>(unicode), glyph, 0);
  cmap.Clear();
  if (list.GetCount() > 0) cmap.Add_3_1_Map(list);
}

}  // namespace

std::string MakeWebFont(const std::string& AProgram, const std::map<uint32_t, uint32_t>& AUnicodes) {
  return RewriteFontProgram(AProgram, [&AUnicodes](TTrueTypeSfntWrapper& font) {
    if (font.GetMaxp()->FNumGlyphs <= 0 || font.GetHead()->FUnitsPerEm < 16 || font.GetHead()->FUnitsPerEm > 16384)
      return false;
    KeepWebTables(font);
    RewriteCharacterMap(font, AUnicodes);
    if (font.GetCmap()->GetCount() == 0) return false;
    TFontStyles styles;
    if (font.GetOS2()->FfsSelection & 0x20) styles.Include(TFontStyle::fsBold);
    if (font.GetOS2()->FfsSelection & 1) styles.Include(TFontStyle::fsItalic);
    font.ValidateTables(styles);
    font.GetPost()->FVersion = 0x00030000;
    font.GetPost()->ClearNames();
    return true;
  });
}

}  // namespace vl
