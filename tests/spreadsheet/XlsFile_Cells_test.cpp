// Cell values through the workbook object, text recognised as numbers, Booleans, dates and texts in a
// culture, and the cell formats, fonts and palette colours.
#include <gtest/gtest.h>

#include "FormatRecords.h"
#include "RichString.h"
#include "XlsFile.h"
#include "XlsTestSupport.h"

namespace vl::xls::xlsfile_cells_test {
namespace {

using fixture::ExpectRaised;

// ExpectRaised takes a plain number, so the scoped enum has to be cast. Some checks below expect
// an XlsErr instead, which is a separate enum and is cast where it is used.
int32_t Code(WbErr error) { return static_cast<int32_t>(error); }

// Builds a one-sheet 2010 workbook with a fixed culture, so that parsing and display texts do not
// depend on the regional settings of the machine. The culture is changed through a reference into
// the book. The currency sign has to be set after the invariant settings are assigned, because
// that assignment replaces the whole object.
std::unique_ptr<TXlsFile> NewBook() {
  auto book = std::make_unique<TXlsFile>(true);
  book->NewFile(1, TExcelFileFormat::v2010);
  TRegionalSettings& culture = book->Culture().Regional;
  culture = TRegionalSettings::InvariantCulture();
  culture.CurrencyString = u"$";
  return book;
}

// Starts from the book's own default so that bold is the one difference. The result is a plain
// value; it gets an index in the book when it is passed to AddFormat.
TWbFormat Bold(const TXlsFile& book) {
  TWbFormat format = book.Get_GetDefaultFormat();
  format.Font.Style.Include(TWbFontStyle::Bold);
  return format;
}

TEST(XlsFileCells, ValuesKeepOrTakeTheirFormat) {
  auto book = NewBook();
  // By default an empty string stores no value, and with format -1 the cell gets no format either.
  // Once empty strings are allowed, the same call leaves a real string cell.
  book->SetCellValue(1, 1, TCellValue(UnicodeString()), -1);
  EXPECT_EQ(book->GetCellFormat(1, 1), -1);
  EXPECT_TRUE(book->GetCellValue(1, 1).IsEmpty());
  book->Set_AllowEnteringEmptyStrings(true);
  book->SetCellValue(1, 1, TCellValue(UnicodeString()), -1);
  EXPECT_TRUE(book->GetCellValue(1, 1).IsString());

  const int32_t bold = book->AddFormat(Bold(*book));
  book->SetCellValue(2, 2, TCellValue(UnicodeString(u"x")), bold);
  // Format -1 means keep what the cell has: the text is replaced by a number, but the bold format
  // from the previous call stays.
  book->SetCellValue(2, 2, TCellValue(5.0), -1);
  int32_t xf = -1;
  EXPECT_EQ(book->GetCellValue(2, 2, xf).AsNumber(), 5.0);
  EXPECT_EQ(xf, bold);
  EXPECT_TRUE(book->Get_NeedsRecalc());

  // Rows and columns count from 1, 16386 lies beyond the last column, 16384, and the overload with
  // a leading sheet number is asked for sheet 2 of a one-sheet book.
  ExpectRaised([&] { book->SetCellValue(0, 1, TCellValue(1.0), -1); }, Code(WbErr::feInvalidRow));
  ExpectRaised([&] { book->SetCellValue(1, 16386, TCellValue(1.0), -1); }, Code(WbErr::feInvalidColumn));
  ExpectRaised([&] { book->SetCellValue(2, 1, 1, TCellValue(1.0), -1); }, static_cast<int32_t>(XlsErr::xeInvalidSheetNumber));
}

TEST(XlsFileCells, IndexedValuesAndDisplayTexts) {
  auto book = NewBook();
  book->SetCellValue(2, 3, TCellValue(1.5));
  book->SetCellValue(2, 7, TCellValue(UnicodeString(u"b")));
  int32_t xf = -1;
  // The index counts the filled cells of the row, not its columns: with values in columns 3 and 7,
  // index 2 is column 7.
  EXPECT_EQ(StringToUTF8(book->GetCellValueIndexed(1, 2, 2, xf).AsString().Text()), "b");
  EXPECT_EQ(book->GetCellValueIndexed(1, 2, 1, xf).AsNumber(), 1.5);
  // Indexes run from 1 to the number of filled cells, so 0 and 3 both fail. A row without cells,
  // such as row 5, has no valid index at all.
  for (int32_t index : {0, 3}) ExpectRaised([&] { book->GetCellValueIndexed(1, 2, index, xf); }, static_cast<int32_t>(XlsErr::xeInvalidColumn));
  ExpectRaised([&] { book->GetCellValueIndexed(1, 5, 1, xf); }, static_cast<int32_t>(XlsErr::xeInvalidColumn));
  EXPECT_TRUE(book->GetStringFromCell(9, 9).Text().empty());
  EXPECT_EQ(StringToUTF8(book->GetStringFromCell(2, 3).Text()), "1.5");
  TUIColor color = TUIColor::FromArgb(0xFF010203);
  // Both output arguments start with values the call must replace, so a result left unwritten
  // would show.
  xf = 77;
  book->GetStringFromCell(2, 3, xf, color);
  EXPECT_EQ(xf, 0) << "a cell without a format reads XF 0";
  EXPECT_TRUE(color.Get_IsEmpty());
}

TEST(XlsFileCells, HtmlTextsBecomeRunsOverTheVisibleFormatAndBack) {
  auto book = NewBook();
  const int32_t bold_row = book->AddFormat(Bold(*book));
  // The row format has to be in place before the HTML is set, because format -1 lets the empty
  // cell fall back on its row. The italic run is then built on the bold row font and carries both
  // styles.
  book->SetRowFormat(3, bold_row);
  book->SetCellFromHtml(3, 1, -1, u"<i>schief</i> &amp; fett");
  const TRichString text = book->GetCellValue(3, 1).AsString();
  EXPECT_EQ(StringToUTF8(text.Text()), "schief & fett");
  // Asserted rather than expected, since the next lines read run 0.
  ASSERT_GE(text.RTFRunCount(), 1);
  EXPECT_TRUE(text.RTFRun(0).Font.Style.Contains(TWbFontStyle::Italic));
  EXPECT_TRUE(text.RTFRun(0).Font.Style.Contains(TWbFontStyle::Bold)) << "the row's format is the base";
  const std::string html = StringToUTF8(book->GetHtmlFromCell(3, 1, THtmlVersion::Html401));
  // Going back to HTML, the run must produce the italic tag again and the ampersand must be
  // escaped again.
  EXPECT_NE(html.find("<i>schief</i>"), std::string::npos) << html;
  EXPECT_NE(html.find("&amp; fett"), std::string::npos) << html;
  // With an explicit format 0 the bold from the tag lives in the text run alone, and the cell's
  // own format stays 0.
  book->SetCellFromHtml(4, 1, 0, u"<b>x</b>");
  EXPECT_TRUE(book->GetCellValue(4, 1).AsString().RTFRun(0).Font.Style.Contains(TWbFontStyle::Bold));
  EXPECT_EQ(book->GetCellFormat(4, 1), 0);

  book->SetCellValue(5, 1, TCellValue(UnicodeString(u"a<b")));
  // Plain text without runs is escaped as well, a number is given as its display text, and an
  // empty cell gives an empty string.
  EXPECT_EQ(StringToUTF8(book->GetHtmlFromCell(5, 1, THtmlVersion::Html32)), "a&lt;b");
  book->SetCellValue(5, 2, TCellValue(2.5));
  EXPECT_EQ(StringToUTF8(book->GetHtmlFromCell(5, 2, THtmlVersion::Html32)), "2.5");
  EXPECT_EQ(StringToUTF8(book->GetHtmlFromCell(9, 9, THtmlVersion::Html32)), "");
}

TEST(XlsFileCells, CopyCellTakesValueAndFormatAcrossWorkbooks) {
  auto source = NewBook();
  source->SetCellValue(1, 1, TCellValue(UnicodeString(u"fett")), source->AddFormat(Bold(*source)));
  auto book = NewBook();
  // Copies from row 1, column 1 of the source's sheet 1 to row 2, column 3. Format indexes belong
  // to one workbook, so the result is looked up in the target's own format table.
  book->CopyCell(source.get(), 1, 0, 1, 1, 2, 3, 1);
  EXPECT_EQ(StringToUTF8(book->GetCellValue(2, 3).AsString().Text()), "fett");
  EXPECT_TRUE(book->GetFormat(book->GetCellFormat(2, 3)).Font.Style.Contains(TWbFontStyle::Bold));
  // A null source raises no error, and the target cell is empty afterwards.
  book->CopyCell(nullptr, 1, 0, 1, 1, 4, 4, 1);
  EXPECT_TRUE(book->GetCellValue(4, 4).IsEmpty());
  // The source position is checked too: first row 0, then sheet 2 of a source that has one sheet.
  ExpectRaised([&] { book->CopyCell(source.get(), 1, 0, 0, 1, 1, 1, 1); }, Code(WbErr::feInvalidRow));
  ExpectRaised([&] { book->CopyCell(source.get(), 2, 0, 1, 1, 1, 1, 1); }, static_cast<int32_t>(XlsErr::xeInvalidSheetNumber));
}

// One text and what it must turn into. Number is read according to Kind: the value itself for
// numbers, nonzero for true with Booleans, and the day serial with the time as a fraction for
// dates. For texts it is not used.
struct TConversion {
  const char16_t* Text;
  TCellType Kind;
  double Number;
  int32_t BuiltInFormat;  // -1: the format stays General
};

TEST(XlsFileCells, ConvertStringRecognisesWhatTheTextStandsFor) {
  auto book = NewBook();
  // Texts starting with an equals sign stay texts, complete formula or not. A comma counts as a
  // thousands separator when three digits follow, so "-1,234.5" is a number and "1,23" is not.
  // Dates are read month first: "3/4/2016" is 4 March, serial 42433, and 10:30 adds 10.5 / 24 =
  // 0.4375. "12:30 PM" and "12:30" give the same value but different formats, 18 and 20.
  // "13/13/2016" has no valid month and stays text.
  for (const TConversion& c : {TConversion{u"=", TCellType::StringValue, 0, -1},
                               TConversion{u"=1+", TCellType::StringValue, 0, -1},
                               TConversion{u"=A1", TCellType::StringValue, 0, -1},
                               TConversion{u"12%", TCellType::Number, 0.12, 9},
                               TConversion{u"1e3", TCellType::Number, 1000, 11},
                               TConversion{u"-1,234.5", TCellType::Number, -1234.5, -1},
                               TConversion{u"1,23", TCellType::StringValue, 0, -1},
                               TConversion{u"true", TCellType::Boolean, 1, -1},
                               TConversion{u"FALSE", TCellType::Boolean, 0, -1},
                               TConversion{u"3/4/2016", TCellType::DateTime, 42433, 14},
                               TConversion{u"3/4/2016 10:30", TCellType::DateTime, 42433.4375, 22},
                               TConversion{u"12:30 PM", TCellType::DateTime, 0.5208333333, 18},
                               TConversion{u"12:30", TCellType::DateTime, 0.5208333333, 20},
                               TConversion{u"12:30:15", TCellType::DateTime, 0.5210069444, 21},
                               TConversion{u"13/13/2016", TCellType::StringValue, 0, -1}}) {
    // Reset for each text; otherwise the number format chosen for one would be the starting format
    // of the next.
    int32_t xf = 0;
    const TCellValue value = book->ConvertString(TRichString(c.Text), xf);
    EXPECT_EQ(value.Kind(), c.Kind) << StringToUTF8(c.Text);
    // The accessor is chosen by the expected kind. Times are compared with a tolerance because the
    // table holds them to ten decimals.
    if (c.Kind == TCellType::Number) EXPECT_DOUBLE_EQ(value.AsNumber(), c.Number) << StringToUTF8(c.Text);
    if (c.Kind == TCellType::Boolean) EXPECT_EQ(value.AsBoolean(), c.Number != 0) << StringToUTF8(c.Text);
    if (c.Kind == TCellType::DateTime) EXPECT_NEAR(value.AsDateTime(), c.Number, 1e-9) << StringToUTF8(c.Text);
    if (c.Kind == TCellType::StringValue) EXPECT_EQ(StringToUTF8(value.AsString().Text()), StringToUTF8(c.Text));
    // General is stored as an empty format string, so -1 maps to an empty text instead of a
    // built-in format.
    const UnicodeString expected = c.BuiltInFormat < 0 ? UnicodeString() : TFormatRecordList::GetInternalFormat(c.BuiltInFormat);
    EXPECT_EQ(StringToUTF8(book->GetFormat(xf).Format), StringToUTF8(expected)) << StringToUTF8(c.Text);
  }
  int32_t xf = -1;
  // Empty text gives an empty value and leaves the format index as the caller passed it.
  EXPECT_TRUE(book->ConvertString(TRichString(u""), xf).IsEmpty());
  EXPECT_EQ(xf, -1);
}

TEST(XlsFileCells, ConvertStringFollowsTheCulture) {
  auto book = NewBook();
  // A reference into the book, so the changes below take effect in the ConvertString calls without
  // being handed back.
  TConversionCulture& culture = book->Culture();
  culture.Regional.DecimalSeparator = u",";
  culture.Regional.ThousandSeparator = u".";
  culture.Regional.CurrencyString = u"€";
  culture.Regional.DateSeparator = u".";
  culture.Regional.ShortDateFormat = u"dd/MM/yyyy";
  // These two choose the layout with the sign after the amount and a space between, in line with
  // the text "1.234,50 €" below.
  culture.CurrencyPositiveFormat = 3;
  culture.CurrencyNegativeFormat = 8;
  int32_t xf = 0;
  EXPECT_DOUBLE_EQ(book->ConvertString(TRichString(u"12,5%"), xf).AsNumber(), 0.125);
  // A fraction in the percentage selects two decimals; a whole one such as "50%" gets "0%".
  EXPECT_EQ(StringToUTF8(book->GetFormat(xf).Format), "0.00%");
  xf = 0;
  EXPECT_DOUBLE_EQ(book->ConvertString(TRichString(u"1.234,50 €"), xf).AsNumber(), 1234.5);
  // The stored format keeps the neutral notation, comma for groups and point for decimals,
  // whatever the culture. The space before the sign is escaped as a literal, and negative amounts
  // get a red section of their own.
  EXPECT_EQ(StringToUTF8(book->GetFormat(xf).Format), "###,###.00\\ €;[Red]-###,###.00\\ €");
  xf = 0;
  // With day before month, "4.3.2016" is 4 March again, serial 42433. One-digit parts are accepted
  // although the pattern has two letters for each, and the slashes in the pattern stand for the
  // culture's date separator. The cell still gets built-in format 14.
  const TCellValue date = book->ConvertString(TRichString(u"4.3.2016"), xf);
  ASSERT_TRUE(date.IsDateTime());
  EXPECT_NEAR(date.AsDateTime(), 42433, 1e-9);
  EXPECT_EQ(StringToUTF8(book->GetFormat(xf).Format), StringToUTF8(TFormatRecordList::GetInternalFormat(14)));
  xf = 0;
  // The whole text has to match; leftover characters after something like a date keep it a text.
  EXPECT_TRUE(book->ConvertString(TRichString(u"3.2016 x"), xf).IsString());

  // A given date pattern is the only one tried.
  const std::vector<UnicodeString> formats{u"yyyy-MM-dd"};
  xf = 0;
  EXPECT_TRUE(book->ConvertString(TRichString(u"2016-03-04"), xf, &formats).IsDateTime());
  xf = 0;
  // The same text was a date under the culture's own pattern above, so the given list replaces
  // that pattern instead of adding to it.
  EXPECT_TRUE(book->ConvertString(TRichString(u"4.3.2016"), xf, &formats).IsString());
}

TEST(XlsFileCells, TextsWithLineFeedsWrapAndFromStringKeepsTheCellFormat) {
  auto book = NewBook();
  int32_t xf = 0;
  // A line break in the text moves the cell to a format with wrapping on, while the characters
  // themselves, including the carriage return, are kept.
  const TCellValue text = book->ConvertString(TRichString(u"a\r\nb"), xf);
  EXPECT_EQ(StringToUTF8(text.AsString().Text()), "a\r\nb");
  EXPECT_NE(xf, 0);
  EXPECT_TRUE(book->GetFormat(xf).WrapText);
  // Starting from a format that already wraps must return the same index and not a further one.
  int32_t again = xf;
  book->ConvertString(TRichString(u"c\nd"), again);
  EXPECT_EQ(again, xf);

  const int32_t bold = book->AddFormat(Bold(*book));
  // The cell is made bold first, so that the percent format found in the text has something to be
  // laid over. The cell must end up with both, and with the number 0.5 instead of the text.
  book->SetCellFormat(3, 3, bold);
  book->SetCellFromString(3, 3, TRichString(u"50%"), -1);
  const TWbFormat shown = book->GetFormat(book->GetCellFormat(3, 3));
  EXPECT_TRUE(shown.Font.Style.Contains(TWbFontStyle::Bold));
  EXPECT_EQ(StringToUTF8(shown.Format), "0%");
  EXPECT_DOUBLE_EQ(book->GetCellValue(3, 3).AsNumber(), 0.5);
}

TEST(XlsFileFormats, AddFormatReusesEqualFormatsAndFixesColoursOnACopy) {
  auto book = NewBook();
  const int32_t count = book->Get_FormatCount();
  const int32_t first = book->AddFormat(Bold(*book));
  // Equal formats share one index, so two calls raise the count by one.
  EXPECT_EQ(book->AddFormat(Bold(*book)), first);
  EXPECT_EQ(book->Get_FormatCount(), count + 1);

  TWbFormat style = Bold(*book);
  // Styles have their own entry points, such as SetStyle; AddFormat takes cell formats and refuses
  // one marked as a style.
  style.IsStyle = true;
  ExpectRaised([&] { book->AddFormat(style); }, Code(WbErr::feStyleViaAddFormat));

  TWbFormat wrong = Bold(*book);
  // The default foreground is not a font's automatic colour. AddFormat stores the font's automatic
  // colour in its place but works on a copy, so the caller's format stays as it was. Adding the
  // corrected format explicitly then finds the same index.
  wrong.Font.Color = TExcelColor::FromAutomatic(TAutomaticColor::DefaultForeground);
  const int32_t fixed = book->AddFormat(wrong);
  EXPECT_EQ(wrong.Font.Color.Get_AutomaticFillType(), TAutomaticColor::DefaultForeground);
  TWbFormat right = wrong;
  right.Font.Color = TExcelColor::FromAutomatic(TAutomaticColor::Font);
  EXPECT_EQ(book->AddFormat(right), fixed);
}

TEST(XlsFileFormats, SetFormatChecksTheIndexAndTheNormalStyleRewritesFontZero) {
  auto book = NewBook();
  TWbFormat cell = Bold(*book);
  // Format indexes count from 0, so the count itself is the first invalid one.
  ExpectRaised([&] { book->SetFormat(book->Get_FormatCount(), cell); }, Code(WbErr::feParamOutOfRange), {"FormatIndex"});
  const int32_t last = book->Get_FormatCount() - 1;
  book->SetFormat(last, cell);
  EXPECT_TRUE(book->GetFormat(last).Font.Style.Contains(TWbFontStyle::Bold));
  // The Normal style's font becomes font 0.
  TWbFormat normal = book->Workbook().Globals().GetStyleFormat(0);
  normal.Font.Name = u"Courier New";
  // The count must not change: font 0 is rewritten in place, not left behind while a new font is
  // appended.
  const int32_t fonts = book->Get_FontCount();
  book->SetFormat(0, normal);
  EXPECT_EQ(StringToUTF8(book->GetFont(0).Name), "Courier New");
  EXPECT_EQ(book->Get_FontCount(), fonts);
}

TEST(XlsFileFormats, FontsSkipIndexFour) {
  auto book = std::make_unique<TXlsFile>(true);
  book->NewFile(1, TExcelFileFormat::v2003);
  // The 2003 template holds fonts 0 to 3. Index 4 is not used in the file format, so reading it
  // gives font 0, as any index out of range does, and the first added font gets 5. Adding the same
  // font again returns 5 as well.
  EXPECT_EQ(book->Get_FontCount(), 4);
  EXPECT_EQ(book->GetFont(4), book->GetFont(0));
  EXPECT_EQ(book->GetFont(99), book->GetFont(0));
  TWbFont font = book->GetFont(0);
  font.Name = u"Courier New";
  EXPECT_EQ(book->AddFont(font), 5);
  EXPECT_EQ(book->AddFont(font), 5);
}

TEST(XlsFileFormats, PartialFormatsWithExteriorBordersTouchTheEdgesOnly) {
  auto book = NewBook();
  TWbFormat bottom = book->Get_GetDefaultFormat();
  bottom.Borders = TWbBorders::Create();
  bottom.Borders.SetAllBorders(TWbBorderStyle::Thin, TExcelColor::Get_Automatic());
  // HasValue switches on the border group as a whole, and the member flags below it select what is
  // taken from the format. Here that is the bottom line alone, although the format has thin lines
  // on all sides.
  TWbApplyFormat apply;
  apply.Borders.HasValue = true;
  apply.Borders.Bottom = true;
  // The last argument treats the rectangle as one box. Its bottom edge is row 2, so the cells of
  // row 1 are not touched and keep format -1.
  book->SetCellFormat(1, 1, 2, 2, bottom, apply, true);
  EXPECT_EQ(book->GetCellFormat(1, 1), -1);
  EXPECT_EQ(book->GetCellFormat(1, 2), -1);
  for (int32_t col : {1, 2}) {
    const TWbFormat shown = book->GetFormat(book->GetCellFormat(2, col));
    EXPECT_EQ(shown.Borders.Bottom.Style, TWbBorderStyle::Thin);
    EXPECT_EQ(shown.Borders.Top.Style, TWbBorderStyle::None);
    EXPECT_EQ(shown.Borders.Left.Style, TWbBorderStyle::None);
  }

  // Without exterior borders every cell takes the flagged members.
  TWbApplyFormat bold_only;
  bold_only.Font.HasValue = true;
  bold_only.Font.StyleMembers.Include(TWbFontStyle::Bold);
  // The rectangle covers rows 4 and 5 and columns 1 to 3. Its cells had no format before, so the
  // same change leads the first and the last to one shared index.
  book->SetCellFormat(4, 1, 5, 3, Bold(*book), bold_only, false);
  const int32_t xf = book->GetCellFormat(4, 1);
  EXPECT_TRUE(book->GetFormat(xf).Font.Style.Contains(TWbFontStyle::Bold));
  EXPECT_EQ(book->GetCellFormat(5, 3), xf);
  // A rectangle given backwards sets nothing.
  book->SetCellFormat(8, 1, 7, 1, xf);
  EXPECT_EQ(book->GetCellFormat(8, 1), -1);
}

TEST(XlsFileFormats, StylesByNumberAndName) {
  auto book = std::make_unique<TXlsFile>(true);
  book->NewFile(1, TExcelFileFormat::v2003);
  // Style numbers count from 1, and Normal comes first.
  EXPECT_EQ(StringToUTF8(book->GetStyleName(1)), "Normal");
  EXPECT_EQ(book->GetStyle(1).Font, book->GetFont(0));
  // "Good" is built in but not among the six styles of the 2003 template.
  EXPECT_EQ(book->Get_StyleCount(), 6);
  // With true the result is a cell format based on the style, not the style itself: IsStyle is off
  // and ParentStyle holds the name.
  const TWbFormat good = book->GetStyle(u"Good", true);
  EXPECT_FALSE(good.IsStyle);
  EXPECT_EQ(StringToUTF8(good.ParentStyle), "Good");
  ExpectRaised([&] { book->GetStyle(u"No such style"); }, Code(WbErr::feStyleNotFound));

  TWbFormat mine = book->Get_GetDefaultFormat();
  mine.Font.Style.Include(TWbFontStyle::Italic);
  book->SetStyle(u"Mine", mine);
  // Six template styles and the new one. The earlier lookup of "Good" has not added an entry.
  EXPECT_EQ(book->Get_StyleCount(), 7);
  EXPECT_TRUE(book->GetStyle(u"Mine").Font.Style.Contains(TWbFontStyle::Italic));
  // This format refers to the style, so the steps below must keep it valid: a rename shows up in
  // its parent name, and after the deletion it falls back to Normal.
  const int32_t xf = book->AddFormat(book->GetStyle(u"Mine", true));
  EXPECT_EQ(StringToUTF8(book->GetFormat(xf).ParentStyle), "Mine");
  book->RenameStyle(u"Mine", u"Ours");
  EXPECT_EQ(StringToUTF8(book->GetFormat(xf).ParentStyle), "Ours");
  book->DeleteStyle(u"Ours");
  EXPECT_EQ(book->Get_StyleCount(), 6);
  EXPECT_EQ(StringToUTF8(book->GetFormat(xf).Get_NotNullParentStyle()), "Normal");

  EXPECT_EQ(book->GetColorPaletteVersion(), 0);
  // Each palette change moves the version on, which lets a holder of derived colours notice it.
  book->SetColorPalette(9, TUIColor::FromArgb(0xFF010203));
  EXPECT_EQ(book->GetColorPaletteVersion(), 1);
}

TEST(XlsFileFormats, NearestColorIndexWithAndWithoutUsage) {
  auto book = NewBook();
  const TUIColor black = TUIColor::FromArgb(0xFF000000);
  // Palette entries count from 1 at this level, and black is the first.
  EXPECT_EQ(book->NearestColorIndex(black), 1);
  const TUIColor odd = TUIColor::FromArgb(0xFF123457);
  // One flag per entry 1 to 56, with position 0 left over so that the index can be used directly.
  std::vector<bool> used(57, false);
  // Given usage flags, the search may rewrite an unused entry with the exact colour. It marks the
  // entry as used, along with 0, 1 and 2, which are not available for this. A later search without
  // flags then finds the colour at the same place.
  const int32_t entry = book->NearestColorIndex(odd, used);
  EXPECT_GT(entry, 2);
  EXPECT_TRUE(used[0] && used[1] && used[2] && used[static_cast<size_t>(entry)]);
  EXPECT_EQ(book->GetColorPalette(entry).ToArgb(), odd.ToArgb());
  EXPECT_EQ(book->NearestColorIndex(odd), entry);
  // 56 is the last entry, so 57 is refused.
  ExpectRaised([&] { book->SetColorPalette(57, black); }, static_cast<int32_t>(XlsErr::xeTooManyEntries));
}

}  // namespace
}  // namespace vl::xls::xlsfile_cells_test

namespace vl::xls::xlsfile_cells_test {
namespace {

// Saves the workbook as a package in memory and returns the content of the named part. A missing
// part gives an empty string, so a search in the result fails instead of raising an error. The
// cast is there because Save cannot be called on a const book; the argument must not be an object
// that was itself declared const.
std::string PackagePart(const TXlsFile& book, const std::string& name) {
  TMemoryStream stream;
  const_cast<TXlsFile&>(book).Save(stream, TFileFormats::ffXlsx);
  for (const auto& [entry, bytes] : fixture::PackageEntries(stream.Data()))
    if (entry == name) return bytes;
  return {};
}

TEST(XlsFileFormats, CellFormatQueriesAndBuiltInStyleNames) {
  auto book = NewBook();
  TWbFormat wrapped = book->Get_GetDefaultFormat();
  wrapped.WrapText = true;
  wrapped.HAlignment = THWbAlignment::Center;
  wrapped.Format = u"0.0%";
  const int32_t xf = book->AddFormat(wrapped);
  book->SetCellValue(1, 1, TCellValue(1.0), xf);
  EXPECT_EQ(StringToUTF8(book->GetFormatString(xf)), "0.0%");
  EXPECT_EQ(book->GetFormatHorizontalAlign(1, 1), THWbAlignment::Center);
  EXPECT_EQ(book->GetFormatHorizontalAlign(2, 2), THWbAlignment::General) << "no cell, no XF";
  EXPECT_TRUE(book->GetFormatWraps(1, 1, THWbAlignment::General));
  // Cell (2, 2) has no format, so it neither wraps nor has an alignment of its own.
  EXPECT_FALSE(book->GetFormatWraps(2, 2, THWbAlignment::General));

  struct TStyleName {
    int32_t Kind, Level;
    const char* Name;
  };
  // Each row is checked in both directions: kind and level give the name, and the name gives them
  // back. Row and column levels carry the level as a suffix, as in kind 1, level 2 for
  // "RowLevel_2".
  for (const TStyleName& c : {TStyleName{0, 0, "Normal"}, TStyleName{1, 2, "RowLevel_2"}, TStyleName{2, 1, "ColLevel_1"},
                              TStyleName{4, 0, "Currency"}}) {
    EXPECT_EQ(StringToUTF8(TXlsFile::GetBuiltInStyleName(c.Kind, c.Level)), c.Name);
    int32_t kind = -1, level = -1;
    EXPECT_TRUE(TXlsFile::TryGetBuiltInStyleType(UTF8ToString(c.Name), kind, level)) << c.Name;
    EXPECT_EQ(kind, c.Kind) << c.Name;
    EXPECT_EQ(level, c.Level) << c.Name;
  }
  int32_t kind = -1, level = -1;
  EXPECT_FALSE(TXlsFile::TryGetBuiltInStyleType(u"Mine", kind, level));
  // A failed lookup sets the kind to 0, which is also the kind of Normal, so callers have to go by
  // the return value.
  EXPECT_EQ(kind, 0);
}

TEST(XlsFileFormats, ThemeColoursAndFontsAreChangedAndWritten) {
  auto book = NewBook();
  EXPECT_EQ(book->GetColorTheme(TThemeColor::Accent1).ToColor(nullptr).ToArgb(), TUIColor::FromArgb(0xFF4F81BD).ToArgb());
  // Starts at 1 so that the 0 of an exact match is seen to be written.
  double tint = 1;
  EXPECT_EQ(book->NearestColorTheme(TUIColor::FromArgb(0xFF4F81BD), tint), TThemeColor::Accent1);
  EXPECT_EQ(tint, 0);
  EXPECT_EQ(book->NearestColorTheme(TUIColor::FromArgb(0xFF000000), tint), TThemeColor::Foreground1);
  // Halfway between Accent1 and white: (0x4F + 0xFF) / 2 = 0xA7, and likewise 0xC0 and 0xDE. The
  // search has to report such a colour with a positive tint.
  book->NearestColorTheme(TUIColor::FromArgb(0xFFA7C0DE), tint);
  EXPECT_GT(tint, 0) << "a lighter accent";

  book->SetColorTheme(TThemeColor::Accent1, TDrawingColor::FromRgb(0x12, 0x34, 0x56));
  EXPECT_EQ(book->NearestColorTheme(TUIColor::FromArgb(0xFF123456), tint), TThemeColor::Accent1);
  // A cell colour of the theme follows the new scheme.
  const TExcelColor accent = TExcelColor::FromTheme(TThemeColor::Accent1);
  EXPECT_EQ(accent.ToColor(&book->Workbook().Globals().WorkbookColors()).ToArgb(), TUIColor::FromArgb(0xFF123456).ToArgb());
  // The question is about the indexed palette, which holds pure red. A theme colour is not one of
  // its entries, even though it can be resolved to channels.
  EXPECT_TRUE(book->PaletteContainsColor(TExcelColor::FromArgb(0xFFFF0000)));
  EXPECT_FALSE(book->PaletteContainsColor(accent));

  // Dereferencing makes a copy, so the new typeface reaches the book through SetThemeFont and not
  // before. For the scheme None there is no font and the pointer is null, so it must be checked
  // when the scheme is not known.
  TThemeFont major = *book->GetThemeFont(TFontScheme::Major);
  major.Latin.Typeface = u"DejaVu Serif";
  book->SetThemeFont(TFontScheme::Major, major);
  EXPECT_EQ(StringToUTF8(book->GetThemeNoClone()->Get_Elements()->Get_FontScheme()->Get_MajorFont().Latin.Typeface),
            "DejaVu Serif");
  EXPECT_EQ(book->GetThemeFont(TFontScheme::None), nullptr);
  // Both changes have to reach the written theme part, not just the objects in memory.
  const std::string theme = PackagePart(*book, "xl/theme/theme1.xml");
  EXPECT_NE(theme.find("123456"), std::string::npos);
  EXPECT_NE(theme.find("DejaVu Serif"), std::string::npos);

  // GetTheme hands out a separate theme. Changing its colours leaves the book alone until SetTheme
  // puts it back, unlike GetThemeNoClone, which gives access to the book's own.
  IThemePtr copy = book->GetTheme();
  copy->Get_Elements()->Get_ColorScheme()->Set_Item(TThemeColor::Accent2, TDrawingColor::FromRgb(1, 2, 3));
  EXPECT_NE(book->GetColorTheme(TThemeColor::Accent2).ToColor(nullptr).ToArgb(), TUIColor::FromArgb(0xFF010203).ToArgb())
      << "a copy";
  book->SetTheme(copy);
  EXPECT_EQ(book->GetColorTheme(TThemeColor::Accent2).ToColor(nullptr).ToArgb(), TUIColor::FromArgb(0xFF010203).ToArgb());
  // No NewFile or load has run on this object, so there is no theme to search and the call must
  // raise an error.
  TXlsFile closed;
  ExpectRaised([&] { closed.NearestColorTheme(TUIColor::FromArgb(0xFF000000), tint); }, Code(WbErr::feNoOpenFile));
}

TEST(XlsFileFormats, ConditionalFormatsAreCheckedAndListed) {
  auto book = NewBook();
  EXPECT_EQ(book->Get_ConditionalFormatCount(), 0);
  const TWbFormat format = book->GetFormat(0);
  // Without stored conditional formats the given format comes back with its font unchanged. Once
  // there are some, the same call raises, as checked further down.
  EXPECT_EQ(StringToUTF8(book->ConditionallyModifyFormat(format, 1, 1).Font.Name), StringToUTF8(format.Font.Name));
  // An empty list has its own error; with entries present, an index past the end is reported as
  // out of range instead.
  ExpectRaised([&] { book->GetConditionalFormat(1); }, Code(WbErr::feParamEmptyList), {"ConditionalFormatIndex"});
  ExpectRaised([&] { book->AddConditionalFormat({{TXlsCellRange::Null()}}); }, Code(WbErr::feInvalidRange), {"nil"});
  // Ranges are checked before anything else is attempted: a null range and row 0 each get their
  // own error, while the valid range below gets past these checks.
  ExpectRaised([&] { book->AddConditionalFormat({{TXlsCellRange::Create(0, 1, 2, 2)}}); }, Code(WbErr::feInvalidRow));
  EXPECT_THROW(book->AddConditionalFormat({{TXlsCellRange::Create(1, 1, 2, 2)}}), EDudiDurException) << "no engine";
  // Two stored conditional formats, of one and of two rules.
  TMiscRecordList& stored = *book->Workbook().Sheets().Get_Item(0)->ConditionalFormats;
  // A 0x01B0 record opens a conditional format and the 0x01B1 records after it are its rules, so
  // these five records make two formats, of 1 + 1 and 1 + 2 records.
  for (int32_t id : {0x01B0, 0x01B1, 0x01B0, 0x01B1, 0x01B1}) stored.Add(std::make_unique<TxBaseRecord>(id, TBytes(4, 0)));
  EXPECT_EQ(book->Get_ConditionalFormatCount(), 2);
  EXPECT_THROW(book->ConditionallyModifyFormat(format, 1, 1), EDudiDurException);
  book->RemoveConditionalFormat(1);
  EXPECT_EQ(book->Get_ConditionalFormatCount(), 1);
  // Removing the first format takes its rule along, 5 - 2 = 3 records. A rule left behind would be
  // attached to whatever came before it.
  EXPECT_EQ(stored.Get_Count(), 3);
  ExpectRaised([&] { book->GetConditionalFormat(2); }, Code(WbErr::feParamOutOfRange), {"ConditionalFormatIndex"});
  book->ClearConditionalFormatsInSheet();
  EXPECT_EQ(stored.Get_Count(), 0);
}

}  // namespace
}  // namespace vl::xls::xlsfile_cells_test
