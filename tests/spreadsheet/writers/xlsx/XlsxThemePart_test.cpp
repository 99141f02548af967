// The theme part: the default theme, its schemes and lists, and the colour, fill and line elements it is
// made of.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "OpenXmlWriter.h"
#include "TestSupport.h"
#include "ThemeRecord.h"
#include "WbMessages.h"
#include "XlsxDrawingWriter.h"
#include "spreadsheet/writers/xlsx/XlsxWorkbookSave.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;

namespace {

// Gives the colour as six upper-case hex digits, the form the theme's XML holds it in: red 1,
// green 2, blue 3 becomes 010203. The buffer has a seventh place for the terminating zero.
std::string Hex(TUIColor color) {
  char text[7];
  std::snprintf(text, sizeof text, "%02X%02X%02X", color.Get_R(), color.Get_G(), color.Get_B());
  return text;
}

// Swaps the first occurrence alone. The text must contain it: on a miss find gives npos and
// std::string::replace throws std::out_of_range, so a golden file without its placeholder fails
// the test instead of passing unreplaced.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

// What the drawing writer writes inside the fragment root with the prefix "a".
std::string Drawing(const std::function<void(TXlsxDrawingWriter&)>& write) {
  const TThemeRecord theme;
  // The prefix is set inside the callback, when the root is already open, so the expected texts
  // have a plain <c> around elements named <a:...>. A callback that writes nothing leaves the root
  // as "<c />".
  return XlsxFragment([&](TOpenXmlWriter& writer) {
    TXlsxDrawingWriter drawing(writer, theme, 1);
    writer.DefaultPrefix = u"a";
    write(drawing);
  });
}

std::string Color(const TDrawingColor& color) {
  return Drawing([&](TXlsxDrawingWriter& drawing) { drawing.WriteColorDef(color); });
}

// Saves the theme as a package in memory and returns the XML of its theme part. The stream is read
// after Close and after the writer's scope has ended, since a zip package is complete only once
// its directory is written at the end.
std::string Theme(const TThemeRecord& theme) {
  TMemoryStream stream;
  {
    TOpenXmlWriter writer(stream, false);
    TXlsxDrawingWriter drawing(writer, theme, 1);
    drawing.WriteTheme(false);
    // WriteTheme has to leave the prefix empty again, or elements written later through the same
    // writer would carry the theme's prefix.
    EXPECT_EQ(writer.DefaultPrefix, u"");
    writer.Close();
  }
  return PartText(PackageEntries(stream.Data()), "xl/theme/theme1.xml");
}

// Hands out a changeable scheme even from a const record: the const covers the record, not the
// theme its getters lead to. The tests below rely on this to edit the theme of a const
// TThemeRecord.
IThemeFormatScheme& FormatScheme(const TThemeRecord& theme) {
  return *theme.Get_Theme()->Get_Elements()->Get_FormatScheme();
}

// Cuts out the first element of that name, both tags included; the start tag must have no
// attributes to be found. In "x<a:b>1</a:b>" the start is 1 and the end tag is at 7 with 6
// characters, so 7 + 6 - 1 = 12 characters are taken. The "<absent>" shows up in the failure
// message of a comparison.
std::string Element(const std::string& text, const std::string& name) {
  const size_t start = text.find("<a:" + name + ">");
  const std::string end = "</a:" + name + ">";
  return start == std::string::npos ? "<absent>" : text.substr(start, text.find(end, start) + end.size() - start);
}

}  // namespace

TEST(XlsxThemePart, the_default_theme_matches_the_golden_file_with_the_platforms_system_colours) {
  std::ifstream in(test::SourceDir() + "/tests/spreadsheet/writers/xlsx/default_theme.xml", std::ios::binary);
  std::stringstream golden;
  golden << in.rdbuf();
  // A file that cannot be opened also ends up as empty text here, so the test stops with a clear
  // failure before Replace throws on the absent placeholder.
  ASSERT_FALSE(golden.str().empty());
  // The system colours differ between platforms, so the golden file holds placeholders for them.
  // The closing brace in "{window}" keeps it from matching the start of "{windowText}", which
  // makes the order of the two replacements harmless.
  const std::string expected =
      Replace(Replace(golden.str(), "{windowText}", Hex(TDrawingColor::GetSystemColor(kSystemColorWindowText))), "{window}",
              Hex(TDrawingColor::GetSystemColor(kSystemColorWindow)));
  auto workbook = Empty();
  workbook->InsertSheets(-1, nullptr, 1, 1);
  TXlsxModelSourceDouble source(*workbook, nullptr);
  const TEntries entries = SaveEntries(source);
  EXPECT_EQ(PartText(entries, "xl/theme/theme1.xml"), expected);
  // The part alone is not enough for a reader to find the theme: the workbook needs a relationship
  // to it and the package a content type for it. The relationship's id is pinned too, so adding a
  // relationship ahead of it can fail this test.
  EXPECT_NE(PartText(entries, "xl/_rels/workbook.xml.rels")
                .find("Id=\"flId5\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme\" "
                      "Target=\"theme/theme1.xml\""),
            std::string::npos);
  EXPECT_NE(PartText(entries, "[Content_Types].xml")
                .find("<Override PartName=\"/xl/theme/theme1.xml\" "
                      "ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\" />"),
            std::string::npos);
}

TEST(XlsxThemePart, schemes_keep_their_names_lists_fill_up_with_defaults_and_kept_effects_stay) {
  const TThemeRecord theme;
  const IThemeElements& elements = *theme.Get_Theme()->Get_Elements();
  elements.Get_FontScheme()->Set_Name(u"Schrift");
  elements.Get_ColorScheme()->Set_Name(u"Farbe");
  FormatScheme(theme).Set_Name(u"Format");
  // One fill is given where the theme needs a longer list; the writer has to supply the remaining
  // ones.
  FormatScheme(theme).Get_FillStyleList().Add(TSolidFill_Create(TDrawingColor::FromRgb(1, 2, 3)));
  // The effect list is kept as raw XML. It has no space before "/>", unlike the elements the
  // writer makes itself, so finding it unchanged in the output shows that it was copied and not
  // written anew.
  FormatScheme(theme).Get_EffectStyleList().Xml = u"<a:effectStyleLst><a:effectStyle/></a:effectStyleLst>";
  // The three fonts are written as latin, ea and cs. The two empty ones still appear, with an
  // empty typeface and no further attributes.
  elements.Get_FontScheme()->Set_MajorFont(std::make_unique<TThemeFont>(TThemeTextFont{u"Major", u"020F0502020204030204", 34, 0},
                                                                          TThemeTextFont{}, TThemeTextFont{}));
  const std::string text = Theme(theme);
  for (const char* name : {"<a:clrScheme name=\"Farbe\">", "<a:fontScheme name=\"Schrift\">", "<a:fmtScheme name=\"Format\">"})
    EXPECT_NE(text.find(name), std::string::npos) << name;
  EXPECT_EQ(Element(text, "majorFont"),
            "<a:majorFont><a:latin typeface=\"Major\" panose=\"020F0502020204030204\" pitchFamily=\"34\" />"
            "<a:ea typeface=\"\" /><a:cs typeface=\"\" /></a:majorFont>");

  // An untouched theme gives the default fills to compare with. From the first gradFill on both
  // lists must be equal, so the added solid fill takes the place of what stands before it in the
  // defaults and the rest is filled up by position.
  const TThemeRecord defaults;
  const std::string default_fills = Element(Theme(defaults), "fillStyleLst");
  const std::string fills = Element(text, "fillStyleLst");
  EXPECT_EQ(fills.substr(0, fills.find("<a:gradFill")),
            "<a:fillStyleLst><a:solidFill><a:srgbClr val=\"010203\" /></a:solidFill>");
  EXPECT_EQ(fills.substr(fills.find("<a:gradFill")), default_fills.substr(default_fills.find("<a:gradFill")));
  EXPECT_NE(text.find("</a:lnStyleLst><a:effectStyleLst><a:effectStyle/></a:effectStyleLst><a:bgFillStyleLst>"),
            std::string::npos);
}

TEST(XlsxThemePart, the_theme_manager_package_relates_the_theme_from_its_document) {
  const TThemeRecord theme;
  TMemoryStream stream;
  {
    // The manager is written first and the theme after it with true, unlike in Theme(), which
    // writes a theme for a workbook. The root relationship then leads to the manager, and the
    // manager's own relationships carry the link with the id flId3.
    TOpenXmlWriter writer(stream, false);
    TXlsxDrawingWriter drawing(writer, theme, 0);
    drawing.InitImages();
    drawing.WriteThemeManager();
    drawing.WriteTheme(true);
    writer.Close();
  }
  const TEntries entries = PackageEntries(stream.Data());
  EXPECT_EQ(PartText(entries, "xl/theme/theme/themeManager.xml"),
            "<themeManager xmlns=\"http://schemas.openxmlformats.org/drawingml/2006/main\" />");
  EXPECT_NE(PartText(entries, "_rels/.rels").find("Target=\"xl/theme/theme/themeManager.xml\""), std::string::npos);
  EXPECT_NE(PartText(entries, "xl/theme/theme/_rels/themeManager.xml.rels").find("Id=\"flId3\" "), std::string::npos);
  EXPECT_TRUE(HasPart(entries, "xl/theme/theme1.xml"));
}

TEST(XlsxThemePart, the_theme_record_of_a_changed_theme_stores_the_package_behind_its_header) {
  TThemeRecord record;
  record.Get_Theme()->Get_Elements()->Get_ColorScheme()->Set_Item(TThemeColor::Accent1, TDrawingColor::FromRgb(1, 2, 3));
  // The record's bytes are asked for anew after the change, so that the new accent1 is in the data
  // read below.
  record.InvalidateData();
  record.CalcData();
  const TBytes& data = record.RecordData();
  // Has to be an ASSERT: with fewer bytes than the header, the iterator made from begin() plus the
  // header size would lie beyond the end.
  ASSERT_GT(data.size(), TThemeRecord::kHeaderSize);
  const TEntries entries = PackageEntries(std::string(data.begin() + TThemeRecord::kHeaderSize, data.end()));
  EXPECT_TRUE(HasPart(entries, "xl/theme/theme/themeManager.xml"));
  EXPECT_NE(PartText(entries, "xl/theme/theme1.xml").find("<a:accent1><a:srgbClr val=\"010203\" /></a:accent1>"),
            std::string::npos);
}

TEST(XlsxThemePart, a_font_that_is_neither_major_nor_minor_is_an_internal_error) {
  const TThemeRecord theme;
  // This font is not part of the scheme passed along with it, so the writer cannot tell which of
  // the scheme's two fonts it stands for and throws.
  const TThemeFont stranger;
  EXPECT_THROW(Drawing([&](TXlsxDrawingWriter& drawing) {
                 drawing.WriteFontDef(u"majorFont", stranger, *theme.Get_Theme()->Get_Elements()->Get_FontScheme());
               }),
               Exception);
}

TEST(XlsxDrawingColors, each_kind_and_transform_writes_its_element) {
  // A theme colour of None is written as phClr, the placeholder that a style's user replaces by
  // its own colour. The transforms follow as child elements in the order they were added.
  const TDrawingColor placeholder = TDrawingColor::FromTheme(TThemeColor::None)
                                        .AddTransform({TColorTransform::Create(TColorTransformType::Shade, 0.95),
                                                       TColorTransform::Create(TColorTransformType::SatMod, 1.05)});
  // Fractions are written in 1/100000 and angles in 1/60000 of a degree: a shade of 0.95 becomes
  // 95000, a hue of 120 becomes 7200000 and a hue offset of 90 becomes 5400000. Comp takes no
  // value, so its 0.5 is dropped. The last colour of a system entry depends on the platform and is
  // therefore computed.
  const struct {
    TDrawingColor Color;
    std::string Written;
  } cases[] = {
      {TDrawingColor::FromRgb(79, 129, 189), "<a:srgbClr val=\"4F81BD\" />"},
      {placeholder, "<a:schemeClr val=\"phClr\"><a:shade val=\"95000\" /><a:satMod val=\"105000\" /></a:schemeClr>"},
      {TDrawingColor::FromPreset(8), "<a:prstClr val=\"black\" />"},
      {TDrawingColor::FromTheme(TThemeColor::Accent6), "<a:schemeClr val=\"accent6\" />"},
      {TDrawingColor::FromRgb(0, 0, 0).AddTransform({TColorTransform::Create(TColorTransformType::Comp, 0.5),
                                                     TColorTransform::Create(TColorTransformType::HueOff, 90)}),
       "<a:srgbClr val=\"000000\"><a:comp /><a:hueOff val=\"5400000\" /></a:srgbClr>"},
      {TDrawingColor::FromHSL(THSLColor::Create(120, 0.5, 0.25)), "<a:hslClr hue=\"7200000\" sat=\"50000\" lum=\"25000\" />"},
      {TDrawingColor::FromScRgb(TScRGBColor::Create(1, 0.5, 0)), "<a:scrgbClr r=\"100000\" g=\"50000\" b=\"0\" />"},
      {TDrawingColor::FromSystem(kSystemColorBtnFace),
       "<a:sysClr val=\"btnFace\" lastClr=\"" + Hex(TDrawingColor::GetSystemColor(kSystemColorBtnFace)) + "\" />"},
  };
  for (const auto& item : cases) EXPECT_EQ(Color(item.Color), "<c>" + item.Written + "</c>") << item.Written;
}

TEST(XlsxDrawingFills, fills_lines_and_arrows_as_the_export_and_the_theme_give_them) {
  const auto black = TSolidFill_Create(TDrawingColor::FromRgb(0, 0, 0));
  const TDrawingColor white = TDrawingColor::FromRgb(255, 255, 255);
  // The stop at 0.25 is written as 25000 and the 45 degrees as 45 * 60000 = 2700000.
  const auto gradient = TGradientFill_Create(std::nullopt, false, TFlipMode::None,
                                             {TDrawingGradientStop::Create(0.25, white)},
                                             std::make_unique<TDrawingLinearGradient>(45.0, false));
  // Without a picture the fill has no blip element but keeps its source rectangle and tile. The
  // offsets 5 and -5 are written as they are, while the scales 0.5 and 1.0 become 50000 and
  // 100000.
  const auto blip = TBlipFill_Create(0, true, nullptr, TDrawingRelativeRect::Create(),
                                     std::make_shared<TBlipFillTile>(TDrawingRectAlign::Bottom, TFlipMode::XY,
                                                                     TDrawingCoordinate::Create(5), TDrawingCoordinate::Create(-5), 0.5, 1.0));
  // Filled decides before the fill does: the black solid fill with false is written as noFill.
  const struct {
    IFillStylePtr Fill;
    bool Filled;
    const char* Written;
  } fills[] = {
      {black, false, "<a:noFill />"},
      {TPatternFill_Create(white, 54, white), true,
       "<a:pattFill prst=\"cross\"><a:fgClr><a:srgbClr val=\"FFFFFF\" /></a:fgClr><a:bgClr><a:srgbClr val=\"FFFFFF\" /></a:bgClr></a:pattFill>"},
      {TPatternFill_Create(white, 33, white), true, "<a:pattFill prst=\"diagCross\">"},
      {gradient, true,
       "<a:gradFill rotWithShape=\"0\"><a:gsLst><a:gs pos=\"25000\"><a:srgbClr val=\"FFFFFF\" /></a:gs></a:gsLst>"
       "<a:lin ang=\"2700000\" scaled=\"0\" /></a:gradFill>"},
      {blip, true,
       "<a:blipFill rotWithShape=\"1\"><a:srcRect /><a:tile tx=\"5\" ty=\"-5\" sx=\"50000\" sy=\"100000\" flip=\"xy\" algn=\"b\" />"
       "</a:blipFill>"},
      {TGroupFill_Create(), true, "<a:grpFill />"},
  };
  for (const auto& item : fills) {
    const std::string text = Drawing([&](TXlsxDrawingWriter& drawing) { drawing.WriteFill(item.Fill, item.Filled); });
    // Compares the beginning alone, the three characters of "<c>" plus the expected text, which
    // lets the diagCross entry give just its opening tag. Anything written after the expected text
    // goes unnoticed here.
    EXPECT_EQ(text.substr(0, std::strlen(item.Written) + 3), "<c>" + std::string(item.Written)) << text;
  }
  EXPECT_EQ(Drawing([&](TXlsxDrawingWriter& drawing) { drawing.WriteFill(nullptr, true); }), "<c />");

  // An arrow of style None must leave no element, whatever its length and width say; the first
  // line below has it at both ends.
  const TLineArrow none = TLineArrow::Create(TArrowStyle::None, TArrowLen::Long, TArrowWidth::Wide);
  // Length and width are told apart by differing values: Wide has to come out as w="lg" and Short
  // as len="sm".
  const TLineArrow tail = TLineArrow::Create(TArrowStyle::Stealth, TArrowLen::Short, TArrowWidth::Wide);
  const struct {
    ILineStylePtr Line;
    const char* Written;
  } lines[] = {
      {TLineStyle_Create(black, 12700, TPenAlignment::Center, TLineCap::Round, TCompoundLineType::Single, TLineDashing::Solid,
                         TLineJoin::Miter, none, none),
       "<a:ln w=\"12700\" cap=\"rnd\" cmpd=\"sng\" algn=\"ctr\"><a:solidFill><a:srgbClr val=\"000000\" /></a:solidFill>"
       "<a:prstDash val=\"solid\" /><a:miter /></a:ln>"},
      {TLineStyle_Create(nullptr, 9525, TPenAlignment::Inset, TLineCap::Square, TCompoundLineType::ThinThick,
                         TLineDashing::LongDashDotDotGEL, TLineJoin::Bevel, none, tail),
       "<a:ln w=\"9525\" cap=\"sq\" cmpd=\"thinThick\" algn=\"in\"><a:prstDash val=\"lgDashDotDot\" /><a:bevel />"
       "<a:tailEnd type=\"stealth\" w=\"lg\" len=\"sm\" /></a:ln>"},
      {TLineStyle_Create(nullptr), ""},
  };
  // Unlike the fills, lines are compared whole. The empty text marks the line created from a null
  // fill alone, which must write no ln element, so the bare root is expected; the second line has
  // a null fill too but is written for its other properties.
  for (const auto& item : lines)
    EXPECT_EQ(Drawing([&](TXlsxDrawingWriter& drawing) { drawing.WriteLn(item.Line); }),
              item.Written[0] ? "<c>" + std::string(item.Written) + "</c>" : "<c />")
        << item.Written;
}
