/*
 * Checks theme fonts, themes and default fill and line styles, with the emphasis on what still
 * counts as standard after a change. Schemes and themes come from their create functions, are
 * altered in one place and asked again, and clones must answer like their source. A workbook
 * double supplies the theme fonts that references such as +mn-lt resolve to.
 */
#include "UTheme.h"

#include <gtest/gtest.h>

#include "DrawingWorkbookDouble.h"

namespace vl::xls {
namespace {

TEST(ThemeFonts, SchemesAndTypefaces) {
  EXPECT_EQ(TThemeTextFont::Get_Scheme(u"+mj-lt"), TFontScheme::Major);
  EXPECT_EQ(TThemeTextFont::Get_Scheme(u"+mn-cs"), TFontScheme::Minor);
  // The prefix is matched with regard to case, so the upper-case form is an ordinary typeface
  // name.
  EXPECT_EQ(TThemeTextFont::Get_Scheme(u"+MN-LT"), TFontScheme::None);
  EXPECT_EQ(TThemeTextFont::Get_Scheme(u"Arial"), TFontScheme::None);
  fixture::TDrawingValuesWorkbookDouble workbook;
  EXPECT_EQ(TThemeTextFont::TypefaceName(u"+mn-lt", &workbook), u"Calibri");
  EXPECT_EQ(TThemeTextFont::TypefaceName(u"+mj-lt", &workbook), u"Cambria");
  EXPECT_EQ(TThemeTextFont::TypefaceName(u"+mj-ea", &workbook), u"");
  // An unknown suffix comes back unchanged, unlike +mj-ea, which is a known reference to an empty
  // typeface.
  EXPECT_EQ(TThemeTextFont::TypefaceName(u"+mj-xx", &workbook), u"+mj-xx");
  EXPECT_EQ(TThemeTextFont::TypefaceName(u"Arial", &workbook), u"Arial");
  EXPECT_EQ(TThemeTextFont::TypefaceName(u"+mn-lt", nullptr), u"+mn-lt");
}

TEST(ThemeFonts, ScriptTable) {
  TThemeFont font;
  font.AddFont(u"Jpan", u"A");
  // A second typeface for a script replaces the first and adds no second script; an empty one
  // removes the script from the list.
  font.AddFont(u"Jpan", u"B");
  EXPECT_EQ(font.GetFontScripts(), std::vector<UnicodeString>{u"Jpan"});
  EXPECT_EQ(font.GetFont(u"Jpan"), u"B");
  font.AddFont(u"Jpan", u"");
  EXPECT_TRUE(font.GetFontScripts().empty());
  EXPECT_EQ(font.GetFont(u"Jpan"), u"");
  const auto scripts = TThemeFontScheme::CreateDefaultMinorFont()->GetFontScripts();
  ASSERT_EQ(scripts.size(), 30u);
  EXPECT_EQ(scripts.front(), u"Jpan");
  EXPECT_EQ(scripts.back(), u"Geor");
}

TEST(ThemeFonts, StandardTest) {
  EXPECT_TRUE(TThemeFontScheme_Create()->Get_IsStandard());
  // Each change goes to a fresh scheme, so it alone has to end the standard state.
  const std::function<void(IThemeFontScheme&)> changes[] = {
      [](IThemeFontScheme& s) { s.Set_Name(u"Mine"); },
      [](IThemeFontScheme& s) { s.Get_MinorFont().Latin.Typeface = u"Arial"; },
      [](IThemeFontScheme& s) { s.Get_MajorFont().Latin.Panose = u"020F0302020204030204"; },
      [](IThemeFontScheme& s) { s.Get_MajorFont().AddFont(u"Arab", u"Arial"); }};
  for (const auto& change : changes) {
    auto scheme = TThemeFontScheme_Create();
    change(*scheme);
    EXPECT_FALSE(scheme->Get_IsStandard());
  }
  auto scheme = TThemeFontScheme_Create();
  // An empty typeface for a script leaves the scheme standard, whereas the Arab typeface above
  // does not.
  scheme->Get_MajorFont().AddFont(u"Thai", u"");
  EXPECT_TRUE(scheme->Get_IsStandard());
  EXPECT_TRUE(scheme->Clone()->Get_MajorFont().Equals(scheme->Get_MajorFont()));
}

TEST(Theme, StandardThemes) {
  auto theme = TTheme_Create();
  EXPECT_TRUE(theme->Get_IsStandard());
  EXPECT_TRUE(theme->Clone()->Get_IsStandard());
  // The version number takes no part in the standard test, but the name does.
  theme->Set_ThemeVersion(0);
  EXPECT_TRUE(theme->Get_IsStandard());
  theme->Set_Name(u"Mine");
  EXPECT_FALSE(theme->Get_IsStandard());

  TFillStyleList list;
  // A null entry passes as standard, and the second entry is compared with the default of index 1.
  // The flag selects the set to compare with, so the same list fails with true.
  list.Add(nullptr);
  list.Add(TFillStyleList::GetDefaultFillStyle(1));
  EXPECT_TRUE(list.IsStandard(false));
  EXPECT_FALSE(list.IsStandard(true));
  list.Add(nullptr);
  list.Add(nullptr);
  // Four entries are not standard although the two new ones are null, so the length counts too.
  EXPECT_FALSE(list.IsStandard(false));
  auto clone = list.Clone();
  // Cloning keeps a null entry at its index instead of dropping it.
  EXPECT_EQ(clone->Get_Item(0), nullptr);
  EXPECT_NE(clone->Get_Item(1), nullptr);
}

TEST(Theme, DefaultStyles) {
  // An index outside the defaults gives an empty style, not an error: no fill here, a line of
  // width 0 below.
  for (int32_t index : {3, -1}) EXPECT_EQ(TFillStyleList::GetDefaultFillStyle(index)->Get_FillStyleType(), TFillStyleType::NoFill);
  EXPECT_EQ(TLineStyleList::GetDefaultLineStyle(5)->Get_Width(), 0);
  EXPECT_EQ(TLineStyleList::GetDefaultLineStyle(0)->Get_Width(), 9525);
  EXPECT_EQ(TLineStyleList::GetDefaultLineStyle(2)->Get_Width(), 38100);
  EXPECT_FALSE(TLineStyleList::GetDefaultLineStyle(1)->Get_Join().has_value());
  EXPECT_TRUE(TFillStyleList::GetDefaultBkFillStyle(1)->Equals(*TFillStyleList::GetDefaultBkFillStyle(1)));
}

}  // namespace
}  // namespace vl::xls
