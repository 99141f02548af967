#pragma once
// Small fonts built in memory for the font tests.
#include <string>
#include <vector>

#include "CffTestSupport.h"
#include "TTFsfnt.h"

namespace vl::test {

// A one-contour glyph through the given points, each on the curve.
inline std::string SimpleGlyphBytes(const std::vector<std::pair<int16_t, int16_t>>& points) {
  TSimpleGlyphData glyph;
  glyph.FNumberOfContours = 1;
  glyph.SetNumberOfContours(1);
  int16_t x0 = points[0].first, x1 = x0, y0 = points[0].second, y1 = y0;
  for (auto [x, y] : points) {
    glyph.GetItem(0)->FPoints.push_back({1, x, y});
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  glyph.FxMin = x0, glyph.FyMin = y0, glyph.FxMax = x1, glyph.FyMax = y1;
  TMemoryStream out;
  glyph.SaveToStream(out);
  return out.Data();
}

// A composite glyph of the components, offsets as values.
inline std::string CompositeGlyphBytes(const std::vector<uint16_t>& components) {
  std::string g("\xFF\xFF\x00\x00\x00\x00\x00\x64\x00\x64", 10);
  for (size_t i = 0; i < components.size(); ++i) {
    PutU16(g, static_cast<uint16_t>(0x0002 | (i + 1 < components.size() ? 0x20 : 0)));
    PutU16(g, components[i]);
    g += std::string("\x00\x00", 2);
  }
  return g;
}

// A TrueType font of the glyphs; the (platform, encoding) subtable maps codes[i] to glyph i + 1 when codes[i] > 0.
inline void BuildFont(TTrueTypeSfntWrapper& font, const std::vector<std::string>& glyphs,
                      const std::vector<int32_t>& codes = {}, int32_t platform = 3, int32_t encoding = 1) {
  font.Initialize(TOTFOutlineType::otfTrueType);
  font.SetSfntVersion(0x00010000);
  const auto count = static_cast<int32_t>(glyphs.size());
  font.GetMaxp()->FNumGlyphs = count;
  font.GetHhea()->FAscender = 1600;
  font.GetHhea()->FDescender = -400;
  font.GetHmtx()->SetNumGlyphs(count);
  std::string data;
  font.GetLoca()->SetOffsetCount(count + 1);
  for (int32_t i = 0; i < count; ++i) {
    font.GetHmtx()->SetMetric(i, PackMetric(static_cast<uint16_t>(500 + 10 * i), 0));
    font.GetLoca()->SetOffset(i, static_cast<uint32_t>(data.size()));
    data += glyphs[static_cast<size_t>(i)];
    data.resize((data.size() + 3) & ~size_t{3}, '\0');
  }
  font.GetLoca()->SetOffset(count, static_cast<uint32_t>(data.size()));
  TMemoryStream stream(data);
  font.GetGlyf()->LoadGlyphDataFromStream(stream);
  font.GetGlyf()->FLoca = font.GetLoca();
  font.GetGlyf()->FGlyphCount = count;
  if (!codes.empty()) {
    auto* cmap = new TCMapItemFormat4;
    cmap->FPlatformID = platform;
    cmap->FEncodingID = encoding;
    for (size_t i = 0; i < codes.size(); ++i)
      if (codes[i] > 0) cmap->AddCharCode(codes[i], static_cast<int32_t>(i) + 1);
    font.GetCmap()->AddCMap(cmap);
  }
  font.GetName()->SelectPlatformAndEncoding(3, 1);
  font.GetName()->SetName(TNameType::ntFamilyName, u"Fixture");
  font.GetOS2()->FusWeightClass = 400;
}

inline std::string SavedFont(TTrueTypeSfntWrapper& font) {
  TMemoryStream out;
  font.SaveToStream(out);
  return out.Data();
}

inline void LoadFont(TTrueTypeSfntWrapper& font, const std::string& bytes) {
  TMemoryStream in(bytes);
  font.LoadFromStream(in);
}

// Raw sfnt bytes with the given tables, each holding its bytes as they are.
inline std::string RawFont(uint32_t version, const std::vector<std::pair<uint32_t, std::string>>& tables) {
  std::string out;
  PutU32(out, version);
  PutU16(out, static_cast<uint16_t>(tables.size()));
  PutU16(out, 0);
  PutU16(out, 0);
  PutU16(out, 0);
  size_t offset = 12 + 16 * tables.size();
  std::string data;
  for (const auto& [tag, bytes] : tables) {
    PutU32(out, tag);
    PutU32(out, 0);
    PutU32(out, static_cast<uint32_t>(offset + data.size()));
    PutU32(out, static_cast<uint32_t>(bytes.size()));
    data += bytes;
    data.resize((data.size() + 3) & ~size_t{3}, '\0');
  }
  return out + data;
}

// The font's tables as they lie in the file, the table `tag` replaced by `replacement` and moved to the
// end, followed by `after` under the tag "zzzz".
inline std::string WithTableLast(const std::string& bytes, const std::string& tag, const std::string& replacement,
                          const std::string& after) {
  std::vector<std::pair<uint32_t, std::string>> tables;
  for (const auto& [name, table] : SfntTables(bytes, 0))
    if (name != tag) tables.emplace_back(BigEndianAt(name, 0, 4), bytes.substr(table.Offset, table.Length));
  tables.emplace_back(BigEndianAt(tag, 0, 4), replacement);
  tables.emplace_back(MakeTag("zzzz"), after);
  return RawFont(0x00010000, tables);
}

// The sum of every big-endian word of the bytes.
inline uint32_t WholeSum(const std::string& bytes) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4) sum += GetU32(reinterpret_cast<const uint8_t*>(bytes.data()) + i);
  return sum;
}

}  // namespace vl::test
