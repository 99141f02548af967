// Repair of embedded font programs before they are written and registered.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "FontFixtures.h"
#include "TestSupport.h"
#include "fonts/Font.WebFont.h"
#include "fonts/TTFsfnt.h"
#include "fonts/WrittenFonts.h"
#include "pdf/fonts/PDF.FontRepair.h"

namespace vl {
namespace {

using test::ReadFileBytes;

std::unique_ptr<TTrueTypeSfntWrapper> LoadFont(const std::string& ABytes) {
  auto font = std::make_unique<TTrueTypeSfntWrapper>();
  TMemoryStream data(ABytes);
  font->LoadFromStream(data);
  return font;
}

std::string Saved(TTrueTypeSfntWrapper& AFont) {
  TMemoryStream out;
  AFont.SaveToStream(out);
  return out.Data();
}

std::unique_ptr<TTrueTypeSfntWrapper> Reloaded(TTrueTypeSfntWrapper& AFont) { return LoadFont(Saved(AFont)); }

int32_t GlyphOf(TTrueTypeSfntWrapper& AFont, int32_t ACode) {
  TCustomCMapItem* unicode = AFont.GetCmap()->FindCmap(3, 1);
  return unicode ? unicode->CharacterCodeToGlyphIndex(ACode) : -1;
}

TEST(FontRepair, CodesOnGlyphZeroGetACopy) {
  auto font = LoadFont(ReadFileBytes(test::kLiberationSansPath));
  const int32_t glyphs = font->GetMaxp()->FNumGlyphs;
  TFontData data;
  data.AddCharcode(65, 0, 667);
  data.AddCharcode(66, 37, 667);
  TFontRepair repair;
  repair.SetRepairOptions({TFontRepairOption::fontRepairOption_Glyph0Mapping, TFontRepairOption::fontRepairOption_Cmap});
  repair.RepairTrueTypeFont(*font, data);
  auto result = Reloaded(*font);
  EXPECT_TRUE(repair.GetCmapRepaired());
  EXPECT_EQ(GlyphOf(*result, 65), glyphs);
  EXPECT_EQ(GlyphOf(*result, 66), 37);
  EXPECT_TRUE(result->GetGlyf()->CompareGlyphsBinary(0, *result->GetGlyf(), glyphs));
}

TEST(FontRepair, BulletAndPilcrowByOutlineKind) {
  // TrueType outlines: 182 goes to the space glyph and 183 to a new 12-point bullet.
  auto font = LoadFont(ReadFileBytes(test::kLiberationSansPath));
  const int32_t glyphs = font->GetMaxp()->FNumGlyphs;
  TFontData data;
  data.AddCharcode(32, 3, 278);
  data.AddCharcode(65, 36, 667);
  TFontRepair repair;
  repair.SetRepairOptions(TFontRepair::AllOptions());
  repair.RepairTrueTypeFont(*font, data);
  auto result = Reloaded(*font);
  EXPECT_FALSE(repair.GetBulletRemapped());
  EXPECT_EQ(GlyphOf(*result, 182), 3);
  const int32_t bullet = GlyphOf(*result, 183);
  EXPECT_EQ(bullet, glyphs);
  EXPECT_EQ(result->GetGlyf()->GetNumberOfContours(bullet), 1);
  EXPECT_EQ(result->GetGlyf()->ComputeNumberOfPoints(bullet), 12);

  // PostScript outlines: 183 goes to the space glyph, and no glyph is added.
  TMemoryStream cff(test::InstalledCffProgram());
  TFontData cffData;
  cffData.FUPM = 1000;
  cffData.AddCharcode(32, 1, 278);
  cffData.AddCharcode(65, 34, 667);
  TFontRepair cffRepair;
  cffRepair.SetRepairOptions(TFontRepair::AllOptions());
  cffRepair.WrapCFF(cff, cff, cffData);
  auto wrapped = LoadFont(cff.Data());
  EXPECT_TRUE(cffRepair.GetBulletRemapped());
  EXPECT_EQ(GlyphOf(*wrapped, 183), 1);
  EXPECT_LE(GlyphOf(*wrapped, 182), 0);
}

TEST(FontRepair, StylesFromTheFullName) {
  struct Case {
    const char16_t* FullName;
    int32_t ItalicAngle, Selection;
    bool Bold, Italic;
  };
  const Case cases[] = {
      {u"Sans Bold", 0, 0, true, false},          // the name wins over fsSelection
      {u"Sans Italic", 0, 1, false, false},       // no slant: not italic
      {u"Sans Italic", -12 << 16, 0, false, true},
      {u"Sans", 0, 0x20, true, false},            // no word in the name: fsSelection
  };
  for (const Case& c : cases) {
    auto font = LoadFont(ReadFileBytes(test::kLiberationSansPath));
    font->GetName()->SelectPlatformAndEncoding(3, 1);
    font->GetName()->SetName(TNameType::ntFullFontName, c.FullName);
    font->GetPost()->FItalicAngle = c.ItalicAngle;
    font->GetHhea()->FCaretSlopeRun = 1;
    font->GetOS2()->FfsSelection = c.Selection;
    const TFontStyles styles = TFontRepair::GuessFontStyles(*font);
    EXPECT_EQ(styles.Contains(TFontStyle::fsBold), c.Bold) << StringToUTF8(c.FullName);
    EXPECT_EQ(styles.Contains(TFontStyle::fsItalic), c.Italic) << StringToUTF8(c.FullName);
  }
}

TEST(FontRepair, NameTableFromTheFontData) {
  auto font = LoadFont(ReadFileBytes(test::kLiberationSansPath));
  TFontData data;
  data.FFontName = u"My Font(1)";
  data.AddCharcode(65, 36, 667);
  TFontRepair repair;
  repair.SetRepairOptions({TFontRepairOption::fontRepairOption_Cmap, TFontRepairOption::fontRepairOption_Name});
  repair.RepairTrueTypeFont(*font, data);
  auto result = Reloaded(*font);
  EXPECT_EQ(data.FPostscriptName, u"My_Font_1_");
  result->GetName()->SelectPlatformAndEncoding(3, 1);
  EXPECT_EQ(result->GetName()->GetName(TNameType::ntPostscriptName), u"My_Font_1_");
  EXPECT_EQ(result->GetName()->GetName(TNameType::ntFamilyName), u"My Font(1)");
  EXPECT_EQ(result->GetName()->GetName(TNameType::ntSubFamilyName), u"Regular");
  EXPECT_NE(result->GetName()->GetName(TNameType::ntDescription).find(u"extracted by test_pdf_fonts"), UnicodeString::npos);
}

TEST(FontRepair, EmptyLastGlyphGetsACopy) {
  auto font = LoadFont(ReadFileBytes(test::kLiberationSansPath));
  font->CopyGlyph(3);  // the space: an empty last glyph
  const int32_t glyphs = font->GetMaxp()->FNumGlyphs;
  ASSERT_TRUE(font->GetGlyf()->IsEmptyGlyph(glyphs - 1));
  TFontRepair repair;
  repair.RepairTrueTypeFont(*font);
  auto result = Reloaded(*font);
  ASSERT_EQ(result->GetMaxp()->FNumGlyphs, glyphs + 1);
  int32_t first = 0;
  while (result->GetGlyf()->IsEmptyGlyph(first)) ++first;
  EXPECT_TRUE(result->GetGlyf()->CompareGlyphsBinary(first, *result->GetGlyf(), glyphs));
}

TEST(FontRepair, WrappedCffTakesTheBoxAndAscent) {
  TMemoryStream cff(test::InstalledCffProgram());
  TFontData data;
  data.FUPM = 1000;
  data.FFontName = u"Wrapped";
  data.GetFontBBox().Assign(std::vector<int32_t>{-50, -200, 1000, 900});
  data.AddCharcode(65, 34, 667);
  TFontRepair repair;
  repair.SetRepairOptions(TFontRepair::AllOptions());
  repair.WrapCFF(cff, cff, data);
  auto font = LoadFont(cff.Data());
  EXPECT_EQ(font->GetOutlineType(), TOTFOutlineType::otfPostscript);
  EXPECT_EQ(font->GetHead()->FXMin, -50);
  EXPECT_EQ(font->GetHead()->FYMin, -200);
  EXPECT_EQ(font->GetHead()->FXMax, 1000);
  EXPECT_EQ(font->GetHead()->FYMax, 900);
  EXPECT_EQ(font->GetHhea()->FAscender, 900);
  EXPECT_EQ(GlyphOf(*font, 65), 34);
  EXPECT_GT(font->GetMaxp()->FNumGlyphs, 34);
  EXPECT_EQ(font->GetHmtx()->GetMetric(34) & 0xFFFF, 667);
}

// A wrapped bold or italic face says so, so that readers of an exported file do not embolden or slant it again.
TEST(FontRepair, WrappedCffKeepsItsFaceStyle) {
  struct Case {
    const char16_t* Name;
    double ItalicAngle;
    int32_t Weight, Selection;
    bool MacBold, MacItalic;
  };
  const Case cases[] = {
      {u"Helvetica-Bold_27_1", 0, 700, 0x20, true, false},
      {u"Melior-Italic_41_2", -12, 400, 0x01, false, true},
      {u"Melior_33_3", 0, 400, 0x40, false, false},
  };
  for (const Case& c : cases) {
    TMemoryStream cff(test::InstalledCffProgram());
    TFontData data;
    data.FUPM = 1000;
    data.FWeight = 400;
    data.FFontName = c.Name;
    data.FItalicAngle = c.ItalicAngle;
    data.AddCharcode(65, 34, 667);
    TFontRepair repair;
    repair.SetRepairOptions(TFontRepair::AllOptions());
    repair.WrapCFF(cff, cff, data);
    auto font = LoadFont(cff.Data());
    const std::string name = StringToUTF8(c.Name);
    EXPECT_EQ(font->GetOS2()->FusWeightClass, c.Weight) << name;
    EXPECT_EQ(font->GetOS2()->FfsSelection & 0x61, c.Selection) << name;
    EXPECT_EQ(font->GetHead()->FMacStyles.Contains(TMacStyle::msBold), c.MacBold) << name;
    EXPECT_EQ(font->GetHead()->FMacStyles.Contains(TMacStyle::msItalic), c.MacItalic) << name;
    EXPECT_EQ(font->GetPost()->FItalicAngle, static_cast<int32_t>(c.ItalicAngle * 65536)) << name;
  }
}

// A subset that keeps no style of its own takes the one its name in the document gives.
TEST(FontRepair, ATrueTypeSubsetTakesTheStyleOfItsName) {
  for (const bool bold : {true, false}) {
    auto font = LoadFont(ReadFileBytes(test::kLiberationSansPath));
    TFontData data;
    data.FFontName = bold ? u"Arial-BoldMT_11_1" : u"ArialMT_9_2";
    TFontRepair repair;
    repair.SetRepairOptions(TFontRepair::AllOptions());
    repair.RepairTrueTypeFont(*font, data);
    auto result = Reloaded(*font);
    EXPECT_EQ(result->GetOS2()->FusWeightClass, bold ? 700 : 400) << bold;
    EXPECT_EQ(result->GetOS2()->FfsSelection & 0x60, bold ? 0x20 : 0x40) << bold;
    EXPECT_EQ(result->GetHead()->FMacStyles.Contains(TMacStyle::msBold), bold) << bold;
  }
}

TEST(FontRepair, BrokenProgramsRaise) {
  TFontRepair repair;
  TMemoryStream empty;
  TFontData data;
  repair.RepairTrueTypeFont(empty, data);  // nothing to repair
  EXPECT_EQ(empty.GetSize(), 0);
  TMemoryStream garbage(std::string(64, 'x'));
  EXPECT_ANY_THROW(repair.RepairTrueTypeFont(garbage, data));
  EXPECT_ANY_THROW(repair.WrapCFF(garbage, garbage, data));
}

// What fontTools reads in a font: the glyph counts of maxp, hmtx, the CFF program and a format 2 post,
// the last glyph's advance,
// each character map with the length it declares and the one its bytes take, and the glyph of each code.
nlohmann::json FontToolsView(const std::filesystem::path& AFont, const std::vector<int32_t>& ACodes) {
  const char* const script = R"(import json, struct, sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
view = {"glyphs": font["maxp"].numGlyphs, "hmtx": len(font["hmtx"].metrics), "maps": []}
view["last"] = font["hmtx"][font.getGlyphOrder()[-1]][0]
if "CFF " in font:
    view["cff"] = len(font["CFF "].cff[0].CharStrings)
post = font.reader["post"]
if struct.unpack(">I", post[0:4])[0] == 0x00020000:
    view["names"] = struct.unpack(">H", post[32:34])[0]
raw = font.reader["cmap"]
count = struct.unpack(">H", raw[2:4])[0]
offsets = sorted({struct.unpack(">I", raw[8 + 8 * i:12 + 8 * i])[0] for i in range(count)}) + [len(raw)]
for i in range(count):
    platform, encoding, offset = struct.unpack(">HHI", raw[4 + 8 * i:12 + 8 * i])
    form = struct.unpack(">H", raw[offset:offset + 2])[0]
    declared = struct.unpack(">I" if form >= 8 else ">H", raw[offset + 4:offset + 8] if form >= 8 else raw[offset + 2:offset + 4])[0]
    taken = offsets[offsets.index(offset) + 1] - offset
    view["maps"].append([platform, encoding, form, declared, taken])
best = font.getBestCmap()
view["codes"] = [font.getGlyphID(best[c]) if c in best else 0 for c in map(int, sys.argv[2:])]
print(json.dumps(view))
)";
  std::vector<std::string> args = {"/usr/bin/python3", "-c", script, AFont.string()};
  for (int32_t code : ACodes) args.push_back(std::to_string(code));
  const test::TProgramResult result = test::RunProgram(args);
  if (result.ExitCode != 0) return nullptr;
  return nlohmann::json::parse(result.Output, nullptr, false);
}

// A font whose tables disagree (a subset that kept the whole font's glyph names, a character map too
// large for one format 4 subtable, a maxp that counts a glyph its CFF program lacks or fewer than it
// holds) comes out of the repair, and out of the web font writer, as one whose tables agree: the
// sanitizer browsers run takes it, each code keeps its glyph and glyphs beyond the metrics their advance.
TEST(FontRepair, EveryTableOfARepairedFontAgrees) {
  const std::filesystem::path dir = test::ScratchDir("font-tables-agree");
  struct Case {
    std::string Name, Program;
    TFontData Data;
    std::vector<std::pair<int32_t, int32_t>> Codes;  // code, glyph
    int32_t LastAdvance = -1;                         // of the last glyph, where the case sets it
  };
  std::vector<Case> cases(4);
  {  // 61 glyphs, post names of every glyph of the whole font
    auto font = LoadFont(ReadFileBytes(test::kLiberationSansPath));
    ASSERT_GT(font->GetPost()->GetNameCount(), 2000);
    font->GetMaxp()->FNumGlyphs = 61;
    font->GetHmtx()->SetNumGlyphs(61);
    font->GetLoca()->SetOffsetCount(62);
    cases[0].Name = "post-names";
    cases[0].Program = Saved(*font);
    for (int32_t code = 65; code <= 89; ++code) {
      cases[0].Data.AddCharcode(code, code - 29, 600);
      cases[0].Codes.emplace_back(code, code - 29);
    }
  }
  {  // 33,000 codes on glyphs that do not rise with them: one format 4 subtable would need 66 kB
    cases[1].Name = "wide-cmap";
    cases[1].Program = ReadFileBytes(test::kLiberationSansPath);
    for (int32_t i = 0; i < 33000; ++i) {
      const int32_t glyph = 1 + (i * 7919) % 2000;
      cases[1].Data.AddCharcode(0x3400 + i, glyph, 500);
      if (i % 4111 == 0) cases[1].Codes.emplace_back(0x3400 + i, glyph);
    }
  }
  {  // an OpenType program whose maxp counts one glyph more than its CFF holds
    TMemoryStream wrapped(test::InstalledCffProgram());
    TFontData data;
    data.FUPM = 1000;
    data.FFontName = u"Counted";
    data.AddCharcode(65, 34, 667);
    TFontRepair repair;
    repair.SetRepairOptions(TFontRepair::AllOptions());
    repair.WrapCFF(wrapped, wrapped, data);
    auto font = LoadFont(wrapped.Data());
    font->GetMaxp()->FNumGlyphs += 1;
    font->GetHmtx()->SetNumGlyphs(font->GetMaxp()->FNumGlyphs);
    cases[2].Name = "cff-count";
    cases[2].Program = Saved(*font);
    cases[2].Data.FUPM = 1000;
    cases[2].Data.AddCharcode(65, 34, 667);
    cases[2].Codes.emplace_back(65, 34);
    // and one whose maxp and metrics stop short of the CFF program's glyphs, which take the last advance
    font->GetMaxp()->FNumGlyphs -= 11;
    font->GetHmtx()->SetNumGlyphs(font->GetMaxp()->FNumGlyphs);
    font->GetHmtx()->SetMetric(font->GetMaxp()->FNumGlyphs - 1, PackMetric(777, 0));
    cases[3].Name = "cff-count-short";
    cases[3].Data.FUPM = 1000;
    cases[3].Data.AddCharcode(65, 34, 667);
    cases[3].Codes.emplace_back(65, 34);
    cases[3].Program = Saved(*font);
    cases[3].LastAdvance = 777;
  }
  for (Case& c : cases) {
    TMemoryStream program(c.Program);
    TFontRepair repair;
    repair.SetRepairOptions(TFontRepair::AllOptions());
    repair.RepairTrueTypeFont(program, c.Data);
    std::map<uint32_t, uint32_t> unicodes;
    for (const auto& [code, glyph] : c.Codes) unicodes[static_cast<uint32_t>(code)] = static_cast<uint32_t>(code);
    const std::string web = MakeWebFont(c.Program, unicodes);
    for (const auto& [kind, bytes] : {std::pair<std::string, std::string>{"repaired", program.Data()}, {"web", web}}) {
      const std::string where = c.Name + " (" + kind + ")";
      if (kind == "web" && c.Name == "wide-cmap") continue;  // the web font keeps the program's own codes
      if (bytes.empty()) {
        ADD_FAILURE() << where << ": nothing written";
        continue;
      }
      const std::filesystem::path file = dir / (c.Name + "-" + kind + ".otf");
      std::ofstream(file, std::ios::binary) << bytes;
      EXPECT_TRUE(test::OtsAccepts(file)) << where;
      std::vector<int32_t> codes;
      for (const auto& [code, glyph] : c.Codes) codes.push_back(code);
      const nlohmann::json view = FontToolsView(file, codes);
      if (!view.is_object()) {
        ADD_FAILURE() << where << ": fontTools cannot read it";
        continue;
      }
      const int glyphs = view["glyphs"];
      EXPECT_EQ(view["hmtx"], glyphs) << where;
      if (view.contains("cff")) EXPECT_EQ(view["cff"], glyphs) << where;
      if (view.contains("names")) EXPECT_EQ(view["names"], glyphs) << where;
      for (const auto& map : view["maps"])
        if (map[2] == 4 || map[2] == 12) EXPECT_EQ(map[3], map[4]) << where << ": " << map.dump();
      for (size_t i = 0; i < c.Codes.size(); ++i)
        EXPECT_EQ(view["codes"][i], c.Codes[i].second) << where << ": code " << c.Codes[i].first;
      if (c.LastAdvance >= 0 && kind == "repaired") EXPECT_EQ(view["last"], c.LastAdvance) << where;
    }
  }
}

}  // namespace
}  // namespace vl
