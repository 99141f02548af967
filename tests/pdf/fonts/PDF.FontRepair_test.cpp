// Repair of embedded font programs before they are written and registered.
#include <gtest/gtest.h>

#include "FontFixtures.h"
#include "fonts/TTFsfnt.h"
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

std::unique_ptr<TTrueTypeSfntWrapper> Reloaded(TTrueTypeSfntWrapper& AFont) {
  TMemoryStream out;
  AFont.SaveToStream(out);
  return LoadFont(out.Data());
}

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

}  // namespace
}  // namespace vl
