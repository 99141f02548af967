#include "Font.WebFont.h"

#include <algorithm>
#include <array>
#include <exception>
#include <limits>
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

bool ValidSimpleGlyph(TSimpleGlyphData& AGlyph) {
  std::erase_if(AGlyph.FContours, [](const auto& c) { return c->GetPointCount() == 0; });
  if (AGlyph.FContours.empty()) return false;
  int32_t xMin = std::numeric_limits<int32_t>::max(), yMin = xMin, xMax = std::numeric_limits<int32_t>::min(), yMax = xMax;
  for (const auto& contour : AGlyph.FContours)
    for (const TSimpleGlyphDataPoint& p : contour->FPoints) {
      xMin = std::min<int32_t>(xMin, p.xCoord);
      xMax = std::max<int32_t>(xMax, p.xCoord);
      yMin = std::min<int32_t>(yMin, p.yCoord);
      yMax = std::max<int32_t>(yMax, p.yCoord);
    }
  AGlyph.FNumberOfContours = static_cast<int16_t>(AGlyph.FContours.size());
  AGlyph.FxMin = static_cast<int16_t>(xMin);
  AGlyph.FyMin = static_cast<int16_t>(yMin);
  AGlyph.FxMax = static_cast<int16_t>(xMax);
  AGlyph.FyMax = static_cast<int16_t>(yMax);
  return true;
}

bool ValidCompositeGlyph(TCompositeGlyphList& AGlyph, int32_t AGlyphCount) {
  if (AGlyph.GetCount() == 0) return false;
  for (const auto& component : AGlyph.FGlyphList)
    if (component->FGlyphIndex >= AGlyphCount) return false;
  if (AGlyph.FxMin > AGlyph.FxMax) std::swap(AGlyph.FxMin, AGlyph.FxMax);
  if (AGlyph.FyMin > AGlyph.FyMax) std::swap(AGlyph.FyMin, AGlyph.FyMax);
  return true;
}

// Every glyph parsed and written again: a glyph that does not parse, has no contours or names a glyph
// the font lacks becomes empty, and a simple glyph's box is that of its points.
void RewriteGlyphs(TTrueTypeSfntWrapper& AFont) {
  TttGlyf& glyf = *AFont.GetGlyf();
  TttLoca& loca = *AFont.GetLoca();
  const int32_t count = std::min(AFont.GetMaxp()->FNumGlyphs, std::max(0, loca.GetOffsetCount() - 1));
  glyf.FLoca = &loca;
  std::string data;
  std::vector<uint32_t> offsets;
  offsets.reserve(static_cast<size_t>(count) + 1);
  for (int32_t i = 0; i < count; ++i) {
    offsets.push_back(static_cast<uint32_t>(data.size()));
    std::unique_ptr<TGlyphData> glyph = glyf.IsEmptyGlyph(i) ? nullptr : glyf.CreateContours(i);
    if (!glyph) continue;
    bool keep = false;
    if (glyph->FGlyphType == TGlyphType::gtSimpleGlyph) keep = ValidSimpleGlyph(static_cast<TSimpleGlyphData&>(*glyph));
    if (glyph->FGlyphType == TGlyphType::gtCompositeGlyph)
      keep = ValidCompositeGlyph(static_cast<TCompositeGlyphList&>(*glyph), count);
    if (!keep) continue;
    TMemoryStream bytes;
    glyph->SaveToStream(bytes);
    data += bytes.Data();
    data.resize((data.size() + 3) & ~size_t{3}, '\0');
  }
  offsets.push_back(static_cast<uint32_t>(data.size()));
  loca.SetOffsetCount(count + 1);
  for (int32_t i = 0; i <= count; ++i) loca.SetOffset(i, offsets[static_cast<size_t>(i)]);
  AFont.GetMaxp()->FNumGlyphs = count;
  glyf.FGlyphCount = count;
  AFont.GetHmtx()->SetNumGlyphs(count);
  TMemoryStream stream(std::move(data));
  glyf.LoadGlyphDataFromStream(stream);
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
  try {
    TTrueTypeSfntWrapper font;
    font.GetCmap()->FIgnoreErrors = true;
    TMemoryStream in(AProgram);
    font.LoadFromStream(in);
    if (font.GetMaxp()->FNumGlyphs <= 0 || font.GetHead()->FUnitsPerEm < 16 || font.GetHead()->FUnitsPerEm > 16384)
      return {};
    KeepWebTables(font);
    if (font.GetOutlineType() == TOTFOutlineType::otfTrueType) RewriteGlyphs(font);
    RewriteCharacterMap(font, AUnicodes);
    if (font.GetCmap()->GetCount() == 0) return {};
    TFontStyles styles;
    if (font.GetOS2()->FfsSelection & 0x20) styles.Include(TFontStyle::fsBold);
    if (font.GetOS2()->FfsSelection & 1) styles.Include(TFontStyle::fsItalic);
    font.ValidateTables(styles);
    font.GetPost()->FVersion = 0x00030000;
    font.GetPost()->ClearNames();
    TMemoryStream out;
    font.SaveToStream(out);
    return out.Data();
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace vl
