/*
 * Checks single XF records: how a format becomes a record, how that record is written to and read
 * from BIFF8, and how Excel 95 bodies are read and Pocket Excel ones written. An XF holds indexes
 * into the font, border, pattern and number format tables of the globals, so making or reading one
 * also touches those tables, and each comparison needs the same globals on both sides. The fixture
 * starts with the Normal style at style position 0 and the standard format at cell position 0.
 * Parent styles and the flags that link a cell to its style are checked both on the record and in
 * the written bits.
 */
#include <gtest/gtest.h>

#include "BitOps.h"
#include "DataStream.h"
#include "ExcelGradient.h"
#include "FormatGlobalsDouble.h"
#include "PxlStream.h"
#include "XlsTestSupport.h"

using namespace vl;
using namespace vl::xls;
using vl::xls::fixture::ExpectRaised;
using vl::xls::fixture::TFormatGlobalsDouble;

// A workbook with the Normal style and the standard cell XF.
class XFRecordTest : public ::testing::Test {
 protected:
  void SetUp() override { globals.AddNormal(); }

  // The BIFF8 body of the cell XF made for the format.
  TBytes CellBody(const TWbFormat& format) {
    const int32_t position = globals.AddFormat(format);
    return Body(*globals.CellXF().Get_Item(position));
  }
  TBytes Body(const TXFRecord& xf) {
    TSaveData save = globals.SaveData();
    // Every style is mapped to number 0, so the parent bits of a cell XF are zero in these bodies,
    // whatever its style.
    const std::vector<int32_t> styles(static_cast<size_t>(globals.StyleXF().Get_Count()), 0);
    return xf.SaveToBiff8(save, &styles);
  }
  static uint16_t Word(const TBytes& body, size_t offset) { return BitOps::GetWord(body, offset); }
  static uint32_t Dword(const TBytes& body, size_t offset) { return BitOps::GetCardinal(body, offset); }

  static TWbFormat Standard() { return TWbFormat::CreateStandard2007(); }

  TFormatGlobalsDouble globals;
};

TEST_F(XFRecordTest, ParentStylesAreFoundOrAdded) {
  TWbFormat format = Standard();
  EXPECT_EQ(globals.CellXF().Get_Item(globals.AddFormat(format))->Parent, 0);

  format.ParentStyle = u"Good";
  // The last argument decides whether a missing built-in style may be added. Without it the XF
  // falls back to Normal and the style list stays as it was.
  TXFRecord without(format, false, globals, false);
  EXPECT_EQ(without.Parent, 0);
  EXPECT_FALSE(globals.Styles().HasStyle(u"Good"));

  TXFRecord with(format, false, globals, true);
  EXPECT_EQ(with.Parent, 1);
  // Style names are found without regard to case.
  EXPECT_EQ(globals.Styles().GetStyle(u"good"), 1);
  const TWbFormat style = globals.StyleXF().Get_Item(1)->WbFormat(globals.Styles(), globals.Fonts(), globals.Patterns(),
                                                                  globals.Borders(), globals.NumberFormats());
  EXPECT_EQ(style.FillPattern.FgColor, TExcelColor::FromArgb(198, 239, 206, 0));
  EXPECT_TRUE(style.IsStyle);
  EXPECT_EQ(TXFRecord(format, false, globals, true).Parent, 1);  // present now: not added twice
  EXPECT_EQ(globals.StyleXF().Get_Count(), 2);

  // A name that is neither in the list nor built in falls back to Normal even when adding is
  // allowed.
  format.ParentStyle = u"No such style";
  EXPECT_EQ(TXFRecord(format, false, globals, true).Parent, 0);

  TWbFormat style_format = Standard();
  style_format.IsStyle = true;
  // A style has no parent in the file, so the name given here is ignored in favour of the fixed
  // value.
  style_format.ParentStyle = u"Good";
  EXPECT_EQ(TXFRecord(style_format, false, globals, true).Parent, TXFRecord::kStyleParent);
}

TEST_F(XFRecordTest, AutomaticChoiceLinksWhatEqualsTheParent) {
  TWbFormat format = Standard();
  // Font and alignment now differ from Normal and everything else equals it, which is what the
  // automatic choice compares part by part.
  format.Font.Size = 280;
  format.HAlignment = THWbAlignment::Center;
  const TXFRecord& xf = *globals.CellXF().Get_Item(globals.AddFormat(format));
  EXPECT_TRUE(xf.LinkedStyle.LinkedFill);
  EXPECT_TRUE(xf.LinkedStyle.LinkedBorder);
  EXPECT_TRUE(xf.LinkedStyle.LinkedNumberFormat);
  EXPECT_TRUE(xf.LinkedStyle.LinkedProtection);
  EXPECT_FALSE(xf.LinkedStyle.LinkedFont);
  EXPECT_FALSE(xf.LinkedStyle.LinkedAlignment);
  EXPECT_FALSE(xf.LinkedStyle.AutomaticChoice);
  const uint16_t w8 = Word(Body(xf), 8);
  // The written bits are the reverse of the linked flags: a set bit says that the cell does not
  // follow its style for that part.
  EXPECT_EQ(w8 & 0xFC00, 0x0800 | 0x1000);  // fAtrFnt and fAtrAlc only

  // Without automatic choice the format's own flags are kept.
  format.LinkedStyle = TLinkedStyle::Create();
  format.LinkedStyle.AutomaticChoice = false;
  format.LinkedStyle.LinkedFill = false;
  // The font and the alignment still differ from Normal, yet just the fill bit 0x4000 is set,
  // because the flags are taken as given.
  EXPECT_EQ(Word(CellBody(format), 8) & 0xFC00, 0x4000);
}

TEST_F(XFRecordTest, WritesTheBodyFields) {
  TWbFormat format = Standard();
  format.Indent = 20;
  format.ShrinkToFit = true;
  format.WrapText = true;
  format.HAlignment = THWbAlignment::Right;
  format.VAlignment = TVWbAlignment::Center;
  format.Rotation = 45;
  format.Locked = false;
  format.Hidden = true;
  format.QuotePrefix = true;
  format.ReadingOrder = TWbReadingOrder::RightToLeft;
  format.Format = u"0.000";
  const TBytes body = CellBody(format);
  ASSERT_EQ(body.size(), 20u);
  // 164 is the first index for custom number formats; lower ones are kept for built-in formats.
  EXPECT_EQ(Word(body, 2), 164);
  EXPECT_EQ(Word(body, 4), 0x0002 | 0x0008);  // hidden, quote prefix, parent 0
  // From the low bits up: 3 for right aligned, 0x08 for wrapped text, 1 in bits 4 to 6 for
  // vertically centred, and the rotation in the high byte.
  EXPECT_EQ(Word(body, 6), 3 | 0x08 | (1 << 4) | (45 << 8));
  // The indent of 20 does not fit its four bits and is written as 15. 0x10 is shrink to fit and 2
  // in bits 6 and 7 is right to left.
  EXPECT_EQ(Word(body, 8) & 0x03FF, 15 | 0x10 | (2 << 6));
}

TEST_F(XFRecordTest, BorderAndFillColourIndexes) {
  struct Case {
    const char* name;
    TWbBorderStyle left_style;
    TExcelColor left_color;
    TWbPatternStyle pattern;
    uint32_t icv_left, icv_fore, icv_back, fls;
  } cases[] = {
      {"black thin line", TWbBorderStyle::Thin, TExcelColor::FromBiff8ColorIndex(0), TWbPatternStyle::None, 0x40, 0x40,
       0x41, 0},
      {"black missing line", TWbBorderStyle::None, TExcelColor::FromBiff8ColorIndex(0), TWbPatternStyle::None, 0, 0x40,
       0x41, 0},
      {"solid automatic", TWbBorderStyle::Thin, TExcelColor(), TWbPatternStyle::Solid, 0x40, 0x41, 0x40, 1},
      {"pattern automatic", TWbBorderStyle::Dashed, TExcelColor::FromIndex(5), TWbPatternStyle::DarkGrid, 12, 0x40,
       0x41, 9},
  };
  for (const Case& c : cases) {
    TWbFormat format = Standard();
    format.Borders.Left = TWbOneBorder::Create(c.left_style, c.left_color);
    // Lines of style none are equal whatever their colour: a drawn right line keeps this border set apart.
    format.Borders.Right = TWbOneBorder::Create(TWbBorderStyle::Thin, TExcelColor::FromIndex(33));
    format.FillPattern = TWbFillPattern::Create(c.pattern);
    const TBytes body = CellBody(format);
    EXPECT_EQ(Word(body, 10) & 0x0F, static_cast<uint32_t>(c.left_style)) << c.name;
    EXPECT_EQ(Word(body, 12) & 0x7F, c.icv_left) << c.name;
    EXPECT_EQ(Word(body, 18) & 0x7F, c.icv_fore) << c.name;
    // The two fill colours share a word, with seven bits each, and the pattern is in the top six
    // bits of the double word at offset 14.
    EXPECT_EQ((Word(body, 18) >> 7) & 0x7F, c.icv_back) << c.name;
    EXPECT_EQ(Dword(body, 14) >> 26, c.fls) << c.name;
  }
}

TEST_F(XFRecordTest, GradientsAreWrittenAsSolidFillsOfTheFirstStop) {
  TWbFormat format = Standard();
  format.FillPattern.Set_Gradient(TExcelLinearGradient_Create(
      {TGradientStop::Create(TExcelColor::FromIndex(3), 0), TGradientStop::Create(TExcelColor::FromIndex(5), 1)}, 90));
  const TBytes body = CellBody(format);
  EXPECT_EQ(Dword(body, 14) >> 26, 1u);
  // Palette index 3 of the first stop is written as 10; the second stop's colour does not appear
  // in the body.
  EXPECT_EQ(Word(body, 18) & 0x7F, 3u + 7);
  EXPECT_EQ((Word(body, 18) >> 7) & 0x7F, 0x40u);
  EXPECT_TRUE(Dword(body, 14) & (1u << 25));  // the gradient itself goes to the extension record
}

TEST_F(XFRecordTest, StyleXFsNameNoParentAndNoExtension) {
  TWbFormat format = Standard();
  format.IsStyle = true;
  format.FillPattern = TWbFillPattern::Create(TWbPatternStyle::Solid);
  format.FillPattern.FgColor = TExcelColor::FromArgb(0xFF123456);
  const TXFRecord xf(format, false, globals, false);
  const TBytes body = Body(xf);
  // The parent takes the upper 12 bits of this word, and all of them set means no parent. Bit 0x04
  // marks a style.
  EXPECT_EQ(Word(body, 4) >> 4, 0xFFF);
  EXPECT_TRUE(Word(body, 4) & 0x04);
  // Bit 25 announces an extension in cell XFs. In a style XF it stays clear although the RGB fill
  // does need an extension.
  EXPECT_FALSE(Dword(body, 14) & (1u << 25));
  EXPECT_TRUE(xf.NeedsXFExt(globals));
}

TEST_F(XFRecordTest, ReadsBackWhatItWrites) {
  TWbFormat format = Standard();
  format.Font.Name = u"Arial";
  format.Font.Color = TExcelColor::FromIndex(10);
  // The font has no scheme, and every colour here is a palette colour, so the 20 bytes can carry
  // the whole format without an extension.
  format.Font.Scheme = TFontScheme::None;
  format.Format = u"#,##0.00 \"€\"";
  format.Borders.Left = TWbOneBorder::Create(TWbBorderStyle::MediumDashDot, TExcelColor::FromIndex(12));
  format.Borders.Right = TWbOneBorder::Create(TWbBorderStyle::Thick, TExcelColor::FromIndex(20));
  format.Borders.Top = TWbOneBorder::Create(TWbBorderStyle::Hair, TExcelColor::FromIndex(30));
  format.Borders.Bottom = TWbOneBorder::Create(TWbBorderStyle::Double, TExcelColor::FromIndex(40));
  format.Borders.Diagonal = TWbOneBorder::Create(TWbBorderStyle::SlantDashDot, TExcelColor::FromIndex(50));
  format.Borders.DiagonalStyle = TWbDiagonalBorder::Both;
  format.FillPattern = TWbFillPattern::Create(TWbPatternStyle::LightTrellis);
  format.FillPattern.FgColor = TExcelColor::FromIndex(7);
  format.FillPattern.BgColor = TExcelColor::FromIndex(8);
  format.HAlignment = THWbAlignment::Distributed;
  format.VAlignment = TVWbAlignment::Justify;
  format.Rotation = 255;
  format.Indent = 3;
  format.Locked = true;
  format.Hidden = true;
  const int32_t position = globals.AddFormat(format);
  const TXFRecord& xf = *globals.CellXF().Get_Item(position);
  // The body is read against the tables it was written from, so equal borders and fills get the
  // same indexes again, and Equals can compare index by index.
  const TXFRecord read(TXFRecord::kId, Body(xf), globals.Borders(), globals.Patterns(), nullptr);
  EXPECT_TRUE(read.Equals(xf));
  EXPECT_EQ(read.GetHashCode(), xf.GetHashCode());

  TWbFormat back = read.WbFormat(globals.Styles(), globals.Fonts(), globals.Patterns(), globals.Borders(),
                                 globals.NumberFormats());
  EXPECT_EQ(back.ParentStyle, u"Normal");
  back.ParentStyle.clear();
  // The linked flags were settled when the XF was made, so they are set back to those of the
  // original format; the checks below go field by field.
  back.LinkedStyle = format.LinkedStyle;
  EXPECT_EQ(back.Font, format.Font);
  EXPECT_TRUE(back.Borders.Equals(format.Borders));
  EXPECT_TRUE(back.FillPattern.Equals(format.FillPattern));
  EXPECT_EQ(back.Format, format.Format);
  EXPECT_EQ(back.HAlignment, format.HAlignment);
  EXPECT_EQ(back.VAlignment, format.VAlignment);
  EXPECT_EQ(back.Rotation, 255);
  EXPECT_EQ(back.Indent, 3);
  EXPECT_TRUE(back.Hidden);

  // A BIFF8 body is 20 bytes, so 19 are refused.
  ExpectRaised([&] { TXFRecord(TXFRecord::kId, TBytes(19), globals.Borders(), globals.Patterns(), nullptr); }, 4);
}

TEST_F(XFRecordTest, ReadsExcel95Bodies) {
  // Font 6, format 164, locked cell XF under style 0, centred, wrapped, turned 90 degrees counter-clockwise,
  // font and fill not linked; light grid fill 0x0C on 0x09; bottom thin 0x0A, top medium 0x0B,
  // left dashed 0x0C, right dotted 0x0D.
  const TBytes body = {0x06, 0x00, 0xA4, 0x00, 0x01, 0x00, 0x0A, 0x02 | 0x08 | 0x40, 0x8C, 0x04,
                       0x4F, 0x14, 0x1A, 0x17, 0x8C, 0x06};
  const auto xf = TXFRecord::FromBiff5(TXFRecord::kId, body, globals.Borders(), globals.Patterns(), nullptr);
  EXPECT_EQ(xf->FontIndex, 6);
  EXPECT_EQ(xf->FormatIndex, 164);
  EXPECT_TRUE(xf->Get_Locked());
  EXPECT_FALSE(xf->IsStyle);
  EXPECT_EQ(xf->Get_HAlignment(), THWbAlignment::Center);
  EXPECT_TRUE(xf->Get_WrapText());
  // The older format has codes for a few directions instead of an angle; code 2, in byte 7,
  // becomes 90 degrees.
  EXPECT_EQ(xf->Get_Rotation(), 90);
  // Byte 7 also holds the not-linked bits: 0x08 for the font and 0x40 for the fill. The border bit
  // is clear, so that part stays linked.
  EXPECT_FALSE(xf->LinkedStyle.LinkedFont);
  EXPECT_FALSE(xf->LinkedStyle.LinkedFill);
  EXPECT_TRUE(xf->LinkedStyle.LinkedBorder);
  const TWbFillPattern& fill = globals.Patterns().Get_Item(xf->PatternIndex);
  EXPECT_EQ(fill.Pattern, TWbPatternStyle::LightGrid);
  EXPECT_EQ(fill.FgColor, TExcelColor::FromBiff8ColorIndex(0x0C));
  EXPECT_EQ(fill.BgColor, TExcelColor::FromBiff8ColorIndex(0x09));
  const TWbBorders& borders = globals.Borders().Get_Item(xf->BorderIndex);
  EXPECT_EQ(borders.Bottom.Style, TWbBorderStyle::Thin);
  EXPECT_EQ(borders.Bottom.Color, TExcelColor::FromBiff8ColorIndex(0x0A));
  EXPECT_EQ(borders.Top.Style, TWbBorderStyle::Medium);
  EXPECT_EQ(borders.Top.Color, TExcelColor::FromBiff8ColorIndex(0x0B));
  EXPECT_EQ(borders.Left.Style, TWbBorderStyle::Dashed);
  EXPECT_EQ(borders.Left.Color, TExcelColor::FromBiff8ColorIndex(0x0C));
  EXPECT_EQ(borders.Right.Style, TWbBorderStyle::Dotted);
  EXPECT_EQ(borders.Right.Color, TExcelColor::FromBiff8ColorIndex(0x0D));
  // The Excel 95 body is 16 bytes, four fewer than in BIFF8.
  ExpectRaised([&] { TXFRecord::FromBiff5(TXFRecord::kId, TBytes(15), globals.Borders(), globals.Patterns(), nullptr); },
               4);
}

TEST_F(XFRecordTest, QueriesAndCopies) {
  // This is a copy, so the changes below leave the record in the list alone.
  TXFRecord xf = *globals.CellXF().Get_Item(0);
  for (int i = 0; i < 6; ++i) globals.Fonts().Add(std::make_unique<TFontRecord>(TWbFont::Create()));
  // The file format has no font index 4, so from 5 on a font is stored one position lower: 5 is at
  // 3 + 1 = 4. Index 4 itself gives 3, and one past the end gives 0.
  for (const auto& [font, position] : std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {3, 3}, {4, 3}, {5, 4}, {99, 0}}) {
    xf.FontIndex = font;
    EXPECT_EQ(xf.GetActualFontIndex(globals.Fonts()), position) << font;
  }

  // 255 means stacked text, not an angle. Wraps accepts it even for left alignment, while
  // Get_WillWrap does not count it.
  xf.Set_Rotation(255);
  EXPECT_TRUE(xf.Wraps(THWbAlignment::Left));
  EXPECT_FALSE(xf.Get_WillWrap());
  xf.Set_Rotation(0);
  EXPECT_FALSE(xf.Wraps(THWbAlignment::Left));
  EXPECT_TRUE(xf.Wraps(THWbAlignment::General));
  // Distributed text wraps although Set_WrapText was not called.
  xf.Set_VAlignment(TVWbAlignment::Distributed);
  EXPECT_TRUE(xf.Get_WillWrap());

  // These defaults match the written indexes: solid fills and gradients swap the two automatic
  // colours, as both are saved as solid.
  EXPECT_EQ(TXFRecord::GetDefaultFgAutoColor(TWbPatternStyle::Solid), TAutomaticColor::DefaultBackground);
  EXPECT_EQ(TXFRecord::GetDefaultBgAutoColor(TWbPatternStyle::Gradient), TAutomaticColor::DefaultForeground);
  EXPECT_EQ(TXFRecord::GetDefaultFgAutoColor(TWbPatternStyle::Gray125), TAutomaticColor::DefaultForeground);

  // Future storage takes part in equality but not in the hash.
  TXFRecord stored = xf;
  stored.AddFutureStorage({u"<extLst/>"});
  EXPECT_FALSE(stored.Equals(xf));
  // Equal records still have equal hashes, so lookups stay right; records that differ just in
  // future storage share a hash and are told apart by Equals.
  EXPECT_EQ(stored.GetHashCode(), xf.GetHashCode());

  // A copy is linked to its style again; a clone keeps the flags.
  xf.LinkedStyle.LinkedFont = false;
  // The flag is a plain field, and setting it does not clear a hash worked out earlier, so this
  // call has to follow the change.
  xf.InvalidateCachedHashCode();
  const auto copy = xf.DoCopyTo(nullptr);
  const auto& copied = static_cast<const TXFRecord&>(*copy);
  EXPECT_TRUE(copied.LinkedStyle.LinkedFont);
  EXPECT_NE(copied.GetHashCode(), xf.GetHashCode());
  EXPECT_TRUE(static_cast<const TXFRecord&>(*xf.MemberwiseClone()).Equals(xf));
}

TEST_F(XFRecordTest, MergesTheLinkedPartsOfTheParent) {
  TXFRecord parent = *globals.StyleXF().Get_Item(0);
  // Merging copies index numbers, so these need not name entries that exist in the tables.
  parent.FontIndex = 7, parent.FormatIndex = 9, parent.BorderIndex = 3, parent.PatternIndex = 4;
  parent.Set_HAlignment(THWbAlignment::Right), parent.Set_Indent(2), parent.Set_Locked(false);
  TXFRecord cell = *globals.CellXF().Get_Item(0);
  // All parts start out linked; the two switched off next must keep the cell's own values, font 1
  // and locked.
  cell.LinkedStyle = TLinkedStyle::Create();
  cell.LinkedStyle.LinkedFont = false;
  cell.LinkedStyle.LinkedProtection = false;
  cell.FontIndex = 1;
  cell.Set_Locked(true);
  cell.MergeWithParentStyle(parent);
  EXPECT_EQ(cell.FontIndex, 1);
  EXPECT_TRUE(cell.Get_Locked());
  EXPECT_EQ(cell.FormatIndex, 9);
  EXPECT_EQ(cell.BorderIndex, 3);
  EXPECT_EQ(cell.PatternIndex, 4);
  EXPECT_EQ(cell.Get_HAlignment(), THWbAlignment::Right);
  EXPECT_EQ(cell.Get_Indent(), 2);
}

TEST_F(XFRecordTest, FixedRecordsAndForms) {
  TMemoryDataStream stream;
  uint32_t check = 0;
  TXFRecord::SaveDefaultOutline(stream, check);
  // After the header, 0xFFF5 is a locked style without a parent, 0x20 is bottom aligned, and
  // 0xF400 sets every not-linked bit but the font's. The last word, 0x20C0, holds the automatic
  // colours 0x40 and 0x41.
  const TBytes expected = {0xE0, 0x00, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF5, 0xFF, 0x20, 0x00,
                           0x00, 0xF4, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x20};
  EXPECT_EQ(stream.Bytes(), expected);
  EXPECT_NE(check, 0u);

  const TXFRecord& xf = *globals.CellXF().Get_Item(0);
  TSaveData save = globals.SaveData();
  // The plain base-class call is refused; the body is made by SaveToBiff8, which can be given the
  // style map for the parent number.
  ExpectRaised([&] { static_cast<const TBaseRecord&>(xf).SaveToStream(stream, save, 0); }, 0);
  // The total counts the 20-byte body and the four header bytes.
  EXPECT_EQ(xf.TotalSize(), 24);

  // Pocket Excel: font 0, format "General" (index 0), locked, bottom aligned, no lines, no fill.
  TPxlStream pxl;
  TPxlSaveData pxl_save;
  // The XF stores indexes, so the writer needs the globals to look up the border, fill and number
  // format behind them.
  pxl_save.Globals = &globals;
  TWbFormat format = Standard();
  format.Borders.Left = TWbOneBorder::Create(TWbBorderStyle::Thin, TExcelColor::FromIndex(3));
  format.Borders.Bottom = TWbOneBorder::Create(TWbBorderStyle::Thin, TExcelColor::FromIndex(4));
  format.FillPattern = TWbFillPattern::Create(TWbPatternStyle::Solid);
  format.FillPattern.FgColor = TExcelColor::FromIndex(6);
  format.Format = u"0.00";
  format.HAlignment = THWbAlignment::Center;
  globals.CellXF().Get_Item(globals.AddFormat(format))->SaveToPxl(pxl, 0, pxl_save);
  const TBytes pocket = {0xE0, 0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x02 | 0x30,
                         0x02 | 0x04, 0xFF, 0x00, 0x05, 0x00, 0xFF, 0x02, 0x03, 0xFF, 0x00, 0x00};
  EXPECT_EQ(pxl.Bytes(), pocket);
  TPxlSaveData no_globals;
  // Without globals those lookups are impossible, and the save is refused.
  ExpectRaised([&] { xf.SaveToPxl(pxl, 0, no_globals); }, 0);
}
