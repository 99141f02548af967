/*
 * Checks the colour types from the bottom up: user interface, HSL and Lab colours, drawing colours
 * with their transforms, the 56-entry palette, the theme scheme, and the cell colours and gradient
 * stops. Many cases reduce a colour to plain channels with RgbOf and compare it with a worked
 * result. Palette indexes and theme colours depend on a palette or scheme, which comes from a
 * TWorkbookColors or, when the pointer is null, from the standard ones. Each test builds its own
 * objects, so no order between tests matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DrawingColor.h"
#include "ExcelColor.h"
#include "ExcelGradient.h"
#include "PaletteRecord.h"
#include "ThemeColorScheme.h"
#include "WorkbookColors.h"
#include "XlsTestSupport.h"

using namespace vl;
using namespace vl::xls;
using vl::xls::fixture::ExpectRaised;

namespace {

// Leaves out alpha, so two colours that differ in opacity alone compare equal; tests that care
// read Get_A themselves.
struct TRgb {
  int R, G, B;
  bool operator==(const TRgb&) const = default;
};

TRgb RgbOf(TUIColor color) { return {color.Get_R(), color.Get_G(), color.Get_B()}; }

// Scans the preset numbers 1 to 140 and returns the first match. 0 means no such name, the same
// value GetPresetColor gives for a colour without a preset.
TPresetColor PresetNamed(std::u16string_view name) {
  for (TPresetColor p = 1; p <= 140; ++p)
    if (PresetColorName(p) == name) return p;
  return 0;
}

TUIColor Transformed(TUIColor color, TColorTransformType type, double value) {
  return TColorTransform::Create(type, value).Transform(color);
}

}  // namespace

TEST(XlsColors, UserInterfaceColours) {
  EXPECT_EQ(TUIColor::Empty().ToArgb(), 0x00FFFFFF);
  // With 0xFF in the top byte the low bits pick a system colour instead of holding channels: 0x0D
  // yields (51, 153, 255).
  EXPECT_EQ(RgbOf(TUIColor::FromPlatform(0xFF00000D)), (TRgb{51, 153, 255}));
  EXPECT_EQ(RgbOf(TUIColor::FromPlatform(0xFF000019)), (TRgb{255, 255, 255}));
  EXPECT_EQ(RgbOf(TUIColor::FromPlatform(0x00336699)), (TRgb{0x99, 0x66, 0x33}));  // BGR order

  // Hues wrap into the circle: -30 + 360 = 330.
  EXPECT_DOUBLE_EQ(THSLColor::Create(-30, 0.5, 0.5).Hue, 330);
  // At full saturation the top channel is twice the lightness: 2 * 0.25 * 255 = 127.5, rounded up
  // to 128.
  EXPECT_EQ(RgbOf(THSLColor::Create(120, 1, 0.25).ToUIColor()), (TRgb{0, 128, 0}));
  // The first argument is the starting lightness: getting from 1 to 0.5 is a darkening by half,
  // hence the negative sign.
  EXPECT_DOUBLE_EQ(THSLColor::GetTint(1, 0.5), -0.5);
  EXPECT_DOUBLE_EQ(TLabColor::Create(TUIColor::FromArgb(0, 0, 0)).L, 0);
}

TEST(XlsColors, DrawingColourTransforms) {
  const TUIColor red = TUIColor::FromArgb(255, 0, 0);
  EXPECT_EQ(RgbOf(Transformed(red, TColorTransformType::LumMod, 0.5)), (TRgb{128, 0, 0}));
  const TRgb tinted = RgbOf(Transformed(red, TColorTransformType::Tint, 0.5));
  EXPECT_EQ(tinted.R, 255);
  // Tint mixes in linear light, so half white gives about 188 after gamma encoding, not 128.
  EXPECT_NEAR(tinted.G, 188, 1);
  EXPECT_NEAR(tinted.B, 188, 1);

  const TUIColor hue170 = THSLColor::Create(170, 0.5, 0.5).ToUIColor();
  // 170 + 200 = 370 is not wrapped to 10; it stops at the full circle, which reads back as hue 0.
  EXPECT_NEAR(THSLColor::Create(Transformed(hue170, TColorTransformType::HueOff, 200)).Hue, 0, 0.5);
  // 200 * 2 = 400 is held at the channel maximum.
  EXPECT_EQ(Transformed(TUIColor::FromArgb(200, 10, 20, 30), TColorTransformType::AlphaMod, 2).Get_A(), 255);

  const TUIColor transparent = TDrawingColor::SysColorFromBiff8(79).ToColor(nullptr);
  EXPECT_EQ(transparent.Get_A(), 0);
  EXPECT_EQ(RgbOf(transparent), (TRgb{0, 0, 0}));

  // Two presets share a colour: the later one is found from it.
  for (const auto& [name, wanted] : {std::pair{u"aqua", u"cyan"}, std::pair{u"fuchsia", u"magenta"}}) {
    const TUIColor color = TDrawingColor::GetPresetColor(PresetNamed(name));
    EXPECT_EQ(PresetColorName(TDrawingColor::GetPresetColor(color)), wanted);
  }
  EXPECT_EQ(TDrawingColor::GetPresetColor(TUIColor::FromArgb(1, 2, 3)), 0);
}

TEST(XlsColors, PaletteRecords) {
  // Two bytes of count and 14 entries of four bytes: 2 + 14 * 4 = 58.
  TBytes body(58);
  body[0] = 14;
  for (size_t i = 2; i < body.size(); ++i) body[i] = static_cast<uint8_t>(i);
  const TPaletteRecord loaded(TPaletteRecord::kId, body);
  const auto standard = TPaletteRecord::CreateStandard();
  // A short record is grown to the full 56 entries, 2 + 56 * 4 = 226 bytes, and entries 14 to 55
  // come from the standard palette.
  EXPECT_EQ(loaded.Data().size(), 226u);
  // Entry 0 starts after the count, so bytes 2, 3, 4, 5 are read low byte first.
  EXPECT_EQ(loaded.GetColor(0), 0x05040302u);
  for (int32_t i = 14; i < 56; ++i) EXPECT_EQ(loaded.GetColor(i), standard->GetColor(i)) << i;
  EXPECT_TRUE(standard->IsStandard());

  // Works on a copy because the untouched standard palette is still needed for comparison below.
  TPaletteRecord palette(*standard);
  palette.SetColor(0, TUIColor::FromArgb(0x10, 0x20, 0x30));
  EXPECT_EQ(palette.GetArray(2, 4), (TBytes{0x10, 0x20, 0x30, 0}));
  EXPECT_EQ(palette.Get_Version(), 1);
  EXPECT_FALSE(palette.IsStandard());
  // Indexes here are 0-based, so 56 is one past the last entry.
  ExpectRaised([&] { palette.SetColor(56, TUIColor::FromArgb(0, 0, 0)); }, 1, {"56", "55"});

  // The colour stays known while any entry holds it.
  const TUIColor blue = standard->GetRgbColor(4);
  // Blue sits in entries 4 and 31; both must be overwritten before the palette stops reporting it.
  EXPECT_EQ(standard->GetRgbColor(31), blue);
  palette.SetColor(4, TUIColor::FromArgb(1, 1, 1));
  EXPECT_TRUE(palette.ContainsColor(blue));
  palette.SetColor(31, TUIColor::FromArgb(1, 1, 2));
  EXPECT_FALSE(palette.ContainsColor(blue));

  EXPECT_EQ(NearestColorIndex(*standard, TUIColor::FromArgb(250, 2, 3)), 3);  // red at palette index 3
}

TEST(XlsColors, ThemeScheme) {
  TThemeColorScheme scheme;
  EXPECT_TRUE(scheme.Get_IsStandard());
  // A new name alone ends the standard state, though no colour has changed.
  scheme.Set_Name(u"office");
  EXPECT_FALSE(scheme.Get_IsStandard());
  // A scheme entry may not itself be a theme colour, since resolving that would need the scheme
  // again.
  ExpectRaised([&] { scheme.Set_Item(TThemeColor::Foreground2, TDrawingColor::FromTheme(TThemeColor::Accent1)); },
               161);

  TWorkbookColors workbook;
  EXPECT_EQ(TDrawingColor::FromTheme(TThemeColor::Accent1).ToColor(&workbook),
            TThemeColorScheme::StandardColors(4).ToColor(nullptr));
}

TEST(XlsColors, ExcelColours) {
  EXPECT_EQ(TExcelColor::FromIndex(57).Get_AutomaticFillType(), TAutomaticColor::DefaultForeground);
  EXPECT_EQ(TExcelColor::FromBiff8ColorIndex(0x8040).Get_AutomaticFillType(), TAutomaticColor::DefaultForeground);
  ExpectRaised([] { TExcelColor::FromTheme(static_cast<TThemeColor>(12)); }, 158);

  const TExcelColor red = TExcelColor::FromArgb(0xFFFF0000u);
  // Tints are compared with a tolerance: a gap of 0.0000005 counts as equal, one of 0.01 does not.
  EXPECT_EQ(TExcelColor::FromArgb(0xFFFF0000u, 0.3), TExcelColor::FromArgb(0xFFFF0000u, 0.3000005));
  EXPECT_NE(TExcelColor::FromArgb(0xFFFF0000u, 0.3), TExcelColor::FromArgb(0xFFFF0000u, 0.31));
  // Red has lightness 0.5; a tint of 0.5 moves it halfway to white, 0.75, which gives 127.5 for
  // green and blue.
  EXPECT_EQ(RgbOf(TExcelColor::FromArgb(0xFFFF0000u, 0.5).ToColor(nullptr)), (TRgb{255, 128, 128}));
  EXPECT_EQ(RgbOf(red.ToColor(nullptr)), (TRgb{255, 0, 0}));
  ExpectRaised([] { TExcelColor::FromIndex(3).Get_RGB(); }, 156, {"Indexed", "RGB"});

  for (int32_t kind = 0; kind <= 8; ++kind)
    EXPECT_EQ(TExcelColor::FromAutomatic(static_cast<TAutomaticColor>(kind)).GetHashCodeAutomaticIsSame(), 6473);
  EXPECT_TRUE(TExcelColor::FromAutomatic(TAutomaticColor::Font).EqualsAutomaticIsSame(TExcelColor::Get_Automatic()));
  EXPECT_FALSE(TExcelColor::FromAutomatic(TAutomaticColor::Font) == TExcelColor::Get_Automatic());

  // Without a workbook RGB and theme colours map against the standard palette and scheme.
  TWorkbookColors workbook;
  EXPECT_EQ(red.GetBiff8ColorIndex(nullptr, TAutomaticColor::None), red.GetBiff8ColorIndex(&workbook, TAutomaticColor::None));
  const TExcelColor accent = TExcelColor::FromTheme(TThemeColor::Accent1);
  EXPECT_EQ(accent.GetBiff8ColorIndex(nullptr, TAutomaticColor::None),
            accent.GetBiff8ColorIndex(&workbook, TAutomaticColor::None));
  EXPECT_EQ(red.GetPxlColorIndex(nullptr), 2);  // palette index 3, 0-based
  // FromIndex counts from 1 and the PXL index from 0, so 5 becomes 4.
  EXPECT_EQ(TExcelColor::FromIndex(5).GetPxlColorIndex(&workbook), 4);
  EXPECT_EQ(TExcelColor::Get_Automatic().GetPxlColorIndex(&workbook), 255);
}

TEST(XlsColors, GradientStopsAndEquality) {
  // NaN belongs in the list because it fails every ordered comparison, so a check that merely asks
  // for too small or too large would let it through.
  for (double bad : {1.0000001, -0.001, std::nan("")})
    ExpectRaised([&] { TGradientStop::Create(TExcelColor::Get_Automatic(), bad); }, 5, {"Position"});
  EXPECT_NO_THROW(TGradientStop::Create(TExcelColor::Get_Automatic(), -0.0));
  EXPECT_NO_THROW(TGradientStop::Create(TExcelColor::Get_Automatic(), 1));

  const std::vector<TGradientStop> stops = {TGradientStop::Create(TExcelColor::FromArgb(0xFF0000FFu), 0),
                                            TGradientStop::Create(TExcelColor::FromArgb(0xFFFF0000u), 1)};
  const auto a = TExcelLinearGradient_Create(stops, 45);
  // Angles are compared exactly, unlike the tints of cell colours.
  EXPECT_FALSE(a->Equals(*TExcelLinearGradient_Create(stops, 45.0000001)));
  EXPECT_TRUE(a->Equals(*TExcelLinearGradient_Create(stops, 45)));
  EXPECT_EQ(a->GetHashCode(), TExcelLinearGradient_Create(stops, 45)->GetHashCode());
  EXPECT_FALSE(a->Equals(*TExcelRectangularGradient_Create(stops, 0, 0, 0, 0)));
  EXPECT_TRUE(SameGradient(nullptr, nullptr));
  EXPECT_FALSE(SameGradient(a, nullptr));

  // A clone shares no stops.
  const auto clone = a->Clone();
  // Replacing the clone's stops must leave both of the original's in place.
  clone->CreateStops(1);
  EXPECT_EQ(a->Get_Stops().size(), 2u);
}
