/*
 * Passes single colours, fonts, fills and borders to the static .xlsx format writers and compares
 * the XML they produce as exact text. Inside supplies the writer and an enclosing element "e", so
 * attributes and child elements both show up in the compared string. Fonts, fills and borders are
 * checked as whole records and as differential ones, where a mask decides which members are
 * written. The expected strings also fix the order of attributes and elements. Every call builds a
 * fragment of its own, so no output carries over between checks.
 */
#include "XlsxFormatElements.h"

#include <gtest/gtest.h>

#include "OpenXmlWriter.h"
#include "spreadsheet/XlsTestSupport.h"

using namespace vl;
using namespace vl::xls;
using vl::xls::fixture::XlsxFragment;

namespace {

// The content the function writes inside the element "e".
std::string Inside(const std::function<void(TOpenXmlWriter&)>& write) {
  std::string text = XlsxFragment([&](TOpenXmlWriter& writer) {
    writer.WriteStartElement(u"e", false);
    write(writer);
    writer.WriteEndElement();
  });
  // The lengths 3 and 4 are those of the outer tags: "<c><e /></c>" has 12 characters, and 5
  // remain, "<e />".
  return text.substr(3, text.size() - 3 - 4);  // without <c> and </c>
}

// The base font has size 220 in twentieths of a point, written as 11, with family 2 and character
// set 0. Tests change single members of it, so a changed default here alters many expected
// strings.
TWbFont Font(TWbFontStyles style = {}, TWbUnderline underline = TWbUnderline::None) {
  return TWbFont::Create(u"Calibri", 220, TExcelColor::FromTheme(TThemeColor::Foreground1), style, underline, 2, 0,
                         TFontScheme::Minor);
}

// Marks only the given style bits; tests switch on other members, such as Color, themselves.
TWbApplyFont Mask(std::initializer_list<TWbFontStyle> styles) {
  TWbApplyFont mask = TWbApplyFont::Create();
  mask.StyleMembers = TWbFontStyles::Of(styles);
  return mask;
}

// name_form chooses the element for the font name: "name" when true, "rFont" when false. A null
// mask asks for the whole font.
std::string FontXml(const TWbFont& font, const TWbApplyFont& mask, bool name_form = true) {
  return Inside([&](TOpenXmlWriter& w) { TXlsxFontReaderWriter::WriteFont(w, font, name_form, mask); });
}

}  // namespace

TEST(XlsxFormatElements, colour_attributes) {
  // An alpha of 00 is written as FF, while 80 is kept. Palette indexes are shifted by 7, so index
  // 1 becomes 8.
  const struct {
    TExcelColor color;
    const char* expected;
  } cases[] = {
      {TExcelColor::FromArgb(0x00FF0000u), "<e rgb=\"FFFF0000\" />"},
      {TExcelColor::FromArgb(0x80123456u), "<e rgb=\"80123456\" />"},
      {TExcelColor::FromTheme(TThemeColor::Accent1, -0.25), "<e tint=\"-0.25\" theme=\"4\" />"},
      {TExcelColor::FromIndex(1), "<e indexed=\"8\" />"},
      {TExcelColor::FromAutomatic(TAutomaticColor::Font), "<e auto=\"1\" />"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Inside([&](TOpenXmlWriter& w) { TXlsxColorReaderWriter::WriteColor(w, c.color); }), c.expected);
}

TEST(XlsxFormatElements, whole_fonts_leave_defaults_out_and_masks_write_what_they_mark) {
  EXPECT_EQ(FontXml(Font(TWbFontStyles::Of({TWbFontStyle::Bold})), TWbApplyFont::Null()),
            "<e><b /><sz val=\"11\" /><color theme=\"1\" /><name val=\"Calibri\" /><family val=\"2\" />"
            "<scheme val=\"minor\" /></e>");
  // Family 0 and scheme None are left out of a whole font, while the non-zero character set 161 is
  // written. Size 210 gives 10.5, which shows that half points survive.
  TWbFont run = Font(TWbFontStyles::Of({TWbFontStyle::Italic, TWbFontStyle::Subscript}), TWbUnderline::Double);
  run.Size = 210;
  run.Scheme = TFontScheme::None;
  run.Family = 0;
  run.CharSet = 161;
  EXPECT_EQ(FontXml(run, TWbApplyFont::Null(), false),
            "<e><i /><u val=\"double\" /><vertAlign val=\"subscript\" /><sz val=\"10.5\" /><color theme=\"1\" />"
            "<rFont val=\"Calibri\" /><charset val=\"161\" /></e>");

  // Differential fonts: an unset style bit is written as val 0 only where the mask marks it.
  EXPECT_EQ(FontXml(Font(), Mask({TWbFontStyle::Bold})), "<e><b val=\"0\" /></e>");
  // With only the colour marked, name, size and family stay out. The second check shows that a
  // style bit which is set is written even though the mask does not mark it.
  TWbApplyFont colour_only = Mask({});
  colour_only.Color = true;
  EXPECT_EQ(FontXml(Font(), colour_only), "<e><color theme=\"1\" /></e>");
  EXPECT_EQ(FontXml(Font(TWbFontStyles::Of({TWbFontStyle::Bold})), colour_only),
            "<e><b /><color theme=\"1\" /></e>");
  // Superscript is marked but not set, which gives "baseline". The other marked members are
  // written even at their defaults, as "none" or 0, where a whole font would leave them out.
  TWbApplyFont members = Mask({TWbFontStyle::Superscript});
  members.Underline = members.Family = members.CharSet = members.Scheme = true;
  TWbFont plain = Font();
  plain.Scheme = TFontScheme::None;
  EXPECT_EQ(FontXml(plain, members),
            "<e><u val=\"none\" /><vertAlign val=\"baseline\" /><family val=\"2\" /><charset val=\"0\" />"
            "<scheme val=\"none\" /></e>");
  // Unlike a set style bit, an underline that is set but not marked is not written.
  members.Underline = false;
  EXPECT_EQ(FontXml(Font({}, TWbUnderline::Single), members).find("<u"), std::string::npos);
  // A single underline has no val attribute, and position 3 means that it comes directly after
  // "<e>".
  EXPECT_EQ(FontXml(Font({}, TWbUnderline::Single), TWbApplyFont::Null()).find("<u />"), 3u);
}

TEST(XlsxFormatElements, pattern_and_gradient_fills) {
  TWbFillPattern solid = TWbFillPattern::Create(TWbPatternStyle::Solid);
  solid.FgColor = TExcelColor::FromArgb(0xFFFFFF00u);
  solid.BgColor = TExcelColor::FromAutomatic(TAutomaticColor::None);
  EXPECT_EQ(Inside([&](TOpenXmlWriter& w) { TXlsxFillReaderWriter::SaveToXml(w, solid, false, TCondFmtApplyFill::All()); }),
            "<e><patternFill patternType=\"solid\"><fgColor rgb=\"FFFFFF00\" /></patternFill></e>");
  // Only the background is marked, so the pattern type and foreground disappear. The automatic
  // background that the whole form left out is now written as auto.
  EXPECT_EQ(Inside([&](TOpenXmlWriter& w) { TXlsxFillReaderWriter::SaveToXml(w, solid, true, {false, false, true}); }),
            "<e><patternFill><bgColor auto=\"1\" /></patternFill></e>");
  // With nothing marked, not even an empty patternFill is written.
  EXPECT_EQ(Inside([&](TOpenXmlWriter& w) { TXlsxFillReaderWriter::SaveToXml(w, solid, true, {}); }), "<e />");

  TWbFillPattern linear = TWbFillPattern::Create();
  linear.Set_Gradient(TExcelLinearGradient_Create(
      {TGradientStop::Create(TExcelColor::FromArgb(0xFF0000FFu), 0), TGradientStop::Create(TExcelColor::FromTheme(TThemeColor::Accent1), 1)},
      90));
  EXPECT_EQ(Inside([&](TOpenXmlWriter& w) { TXlsxFillReaderWriter::SaveToXml(w, linear, false, TCondFmtApplyFill::All()); }),
            "<e><gradientFill type=\"linear\" degree=\"90\"><stop position=\"0\"><color rgb=\"FF0000FF\" /></stop>"
            "<stop position=\"1\"><color theme=\"4\" /></stop></gradientFill></e>");
  // A gradient is written in the differential form even with an empty mask, but without
  // type="linear". Comparing the position with 0 checks only the beginning of the text.
  EXPECT_EQ(Inside([&](TOpenXmlWriter& w) { TXlsxFillReaderWriter::SaveToXml(w, linear, true, {}); }).find(
                "<e><gradientFill degree=\"90\"><stop"),
            0u);
  TWbFillPattern path = TWbFillPattern::Create();
  // The four numbers are top, left, bottom and right, in that order. Without stops the element
  // closes itself.
  path.Set_Gradient(TExcelRectangularGradient_Create({}, 0.5, 0.25, 0.5, 0.75));
  EXPECT_EQ(Inside([&](TOpenXmlWriter& w) { TXlsxFillReaderWriter::SaveToXml(w, path, false, TCondFmtApplyFill::All()); }),
            "<e><gradientFill type=\"path\" top=\"0.5\" left=\"0.25\" bottom=\"0.5\" right=\"0.75\" /></e>");

  EXPECT_EQ(std::u16string(TXlsxFillReaderWriter::GetStyleString(TWbPatternStyle::Gray125)), u"gray125");
  EXPECT_EQ(std::u16string(TXlsxFillReaderWriter::GetStyleString(TWbPatternStyle::Gray0625)), u"gray0625");
  EXPECT_EQ(std::u16string(TXlsxFillReaderWriter::GetStyleString(TWbPatternStyle::Unset)), u"none");
  EXPECT_EQ(std::u16string(TXlsxFillReaderWriter::GetStyleString(TWbPatternStyle::None)), u"none");
}

TEST(XlsxFormatElements, borders) {
  auto border = [](const TWbBorders& borders, const TWbApplyBorders& mask, bool differential,
                   const TInnerBorderLines* inner = nullptr) {
    return Inside([&](TOpenXmlWriter& w) { TXlsxBorderReaderWriter::SaveToXml(w, borders, mask, differential, inner); });
  };
  // A whole record writes all five sides, empty ones included, although the mask marks none of
  // them.
  EXPECT_EQ(border(TWbBorders::Create(), TWbApplyBorders::Create(false), false),
            "<e><left /><right /><top /><bottom /><diagonal /></e>");
  TWbBorders lines = TWbBorders::Create();
  lines.Left = TWbOneBorder::Create(TWbBorderStyle::SlantDashDot, TExcelColor::FromArgb(0xFFFF0000u));
  lines.Diagonal = TWbOneBorder::Create(TWbBorderStyle::Hair, TExcelColor::Get_Automatic());
  lines.DiagonalStyle = TWbDiagonalBorder::Both;
  EXPECT_EQ(border(lines, TWbApplyBorders::Create(false), false),
            "<e diagonalDown=\"1\" diagonalUp=\"1\"><left style=\"slantDashDot\"><color rgb=\"FFFF0000\" /></left>"
            "<right /><top /><bottom /><diagonal style=\"hair\"><color auto=\"1\" /></diagonal></e>");

  // In the differential form a side appears if it has a line or is marked: left has a line, top is
  // only marked and so is empty, and right and bottom are neither. The marked diagonal style
  // writes both directions, with an explicit 0 for the one that is off.
  TWbApplyBorders top = TWbApplyBorders::Create(false);
  top.Top = true;
  top.DiagonalStyle = true;
  lines.DiagonalStyle = TWbDiagonalBorder::DiagUp;
  // The inner lines follow the same rule: horizontal has a line, vertical is only marked. Vertical
  // is written first.
  TInnerBorderLines inner;
  inner.Horizontal = TWbOneBorder::Create(TWbBorderStyle::Thin, TExcelColor::FromIndex(2));
  inner.ApplyVertical = true;
  EXPECT_EQ(border(lines, top, true, &inner),
            "<e diagonalDown=\"0\" diagonalUp=\"1\"><left style=\"slantDashDot\"><color rgb=\"FFFF0000\" /></left>"
            "<top /><diagonal style=\"hair\"><color auto=\"1\" /></diagonal><vertical />"
            "<horizontal style=\"thin\"><color indexed=\"9\" /></horizontal></e>");
  EXPECT_EQ(std::u16string(TXlsxBorderReaderWriter::GetBorderString(TWbBorderStyle::MediumDashDotDot)), u"mediumDashDotDot");
  // A value without a border name falls back to "none".
  EXPECT_EQ(std::u16string(TXlsxBorderReaderWriter::GetBorderString(static_cast<TWbBorderStyle>(14))), u"none");
}
