// The workbook object: new files of each generation, the range checks and conveniences of the
// abstract workbook, opening, saving by extension, sheets and the properties the export reads.
#include <gtest/gtest.h>

#include "KV_Zip.h"
#include "XlsFile.h"
#include "XlsFileFixture.h"
#include "XlsTestSupport.h"

namespace vl::xls::xlsfile_test {
namespace {

using fixture::ExpectRaised;
using fixture::NewBook;
using fixture::RaisedBy;

// Tests the workbook object in memory, mostly by provoking an error and checking its code, then
// the state left behind. Code turns either error enumeration into the plain number that
// ExpectRaised compares, optionally together with words the message must contain. RaisedBy is used
// where no error is wanted and then gives the code -1. Tests usually start from NewBook, which
// returns a book with a file already open, while those about unopened books construct TXlsFile
// directly. Sheets, rows and columns count from 1 in the workbook's own calls but from 0 in the
// structures behind Workbook().
int32_t Code(WbErr error) { return static_cast<int32_t>(error); }
int32_t Code(XlsErr error) { return static_cast<int32_t>(error); }

TEST(XlsFile, CheckRangeRaisesEmptyListBeforeOutOfRange) {
  // The arguments are value, lowest and highest. A range of 1 to 0 has no members, so the empty
  // list is reported whatever the value is, even for 1 in the next check.
  ExpectRaised([] { TExcelFile::CheckRange(5, 1, 0, WbParam::ActiveSheet); }, Code(WbErr::feParamEmptyList), {"ActiveSheet"});
  ExpectRaised([] { TExcelFile::CheckRange(1, 1, 0, WbParam::ActiveSheet); }, Code(WbErr::feParamEmptyList));
  ExpectRaised([] { TExcelFile::CheckRange(0, 1, 3, WbParam::SheetCount); }, Code(WbErr::feParamOutOfRange), {"SheetCount"});
  // The highest value is itself allowed.
  EXPECT_EQ(RaisedBy([] { TExcelFile::CheckRange(3, 1, 3, WbParam::SheetCount); }).Code, -1);
  // A path starting with "@" names the object, so the index 99 is not checked; the same index with
  // a plain path raises.
  EXPECT_EQ(RaisedBy([] { TExcelFile::CheckRangeObjPath(u"@shape", 99, 1, 2, WbParam::ObjectIndex); }).Code, -1);
  ExpectRaised([] { TExcelFile::CheckRangeObjPath(u"shape", 99, 1, 2, WbParam::ObjectIndex); }, Code(WbErr::feParamOutOfRange));
}

TEST(XlsFile, NewFileOfEachGenerationHoldsItsTemplate) {
  struct TCase {
    TExcelFileFormat Generation;
    const char16_t* Font;
    int32_t FontSize, RowHeight, ColWidthChars;
  };
  for (const TCase& c : {TCase{TExcelFileFormat::v2010, u"Calibri", 220, 300, 8},
                         TCase{TExcelFileFormat::v2003, u"Arial", 200, 255, 10}}) {
    auto book = NewBook(1, c.Generation);
    EXPECT_EQ(book->Get_SheetCount(), 1);
    EXPECT_EQ(book->Get_ActiveSheet(), 1);
    EXPECT_EQ(StringToUTF8(book->Get_SheetName()), "Sheet1");
    EXPECT_EQ(StringToUTF8(book->Get_GetDefaultFont().Name), StringToUTF8(c.Font));
    EXPECT_EQ(book->Get_GetDefaultFont().Size, c.FontSize);
    EXPECT_EQ(book->Get_DefaultRowHeight(), c.RowHeight);
    // Item 0 is the sheet the workbook's own calls number 1.
    EXPECT_EQ(book->Workbook().Sheets().Get_Item(0)->ColInfo->DefaultWidthChars(), c.ColWidthChars);
    EXPECT_EQ(book->Get_RowCount(), 0);
    EXPECT_EQ(book->Get_ColCount(), 0);
    // A new file counts as opened from .xls whichever generation it has, and saving with
    // ffAutomatic to an unnamed stream relies on this.
    EXPECT_EQ(book->Get_FileFormatWhenOpened(), TFileFormats::ffXls);
  }
  auto three = NewBook(3);
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(StringToUTF8(three->GetSheetName(i)), "Sheet" + std::to_string(i));
  EXPECT_EQ(three->Get_ActiveSheet(), 1);
}

TEST(XlsFile, NewFileChecksTheSheetCount) {
  TXlsFile book;
  // Tries one value below the allowed range and one above it.
  for (int32_t count : {0, 65532}) ExpectRaised([&] { book.NewFile(count, TExcelFileFormat::v2010); }, Code(WbErr::feParamOutOfRange), {"SheetCount"});
  // A refused count leaves the book without a file, which shows as active sheet 0.
  EXPECT_EQ(book.Get_ActiveSheet(), 0);
}

TEST(XlsFile, NothingWorksBeforeAFileIsOpen) {
  TXlsFile book;
  ExpectRaised([&] { book.Set_ActiveSheet(1); }, Code(WbErr::feNoOpenFile));
  ExpectRaised([&] { book.GetCellValue(1, 1); }, Code(WbErr::feNoOpenFile));
  TMemoryStream stream;
  ExpectRaised([&] { book.Save(stream, TFileFormats::ffXlsx); }, Code(WbErr::feNoOpenFile));
  // Unlike the calls above, asking for the sheet count does not raise without a file; it gives 0.
  EXPECT_EQ(book.Get_SheetCount(), 0);
}

TEST(XlsFile, OpenChecksTheStreamAndFindsNoReader) {
  TXlsFile book;
  TMemoryStream empty;
  ExpectRaised([&] { book.Open(empty, TFileFormats::ffAutomatic); }, Code(XlsErr::xeZeroBytes));
  TMemoryStream at_end(std::string("PK\3\4"));
  // The stream holds four bytes but is positioned after the last one, which must be told apart
  // from a stream with no bytes at all.
  at_end.SetPosition(4);
  ExpectRaised([&] { book.Open(at_end, TFileFormats::ffXlsx); }, Code(XlsErr::xeStreamAtEnd));
  EXPECT_ANY_THROW(TXlsFile(u"/nonexistent/book.xls"));
  // The content is no workbook, so naming a format does not help. Each round gets a fresh stream,
  // so the position an earlier attempt left cannot matter.
  for (TFileFormats format : {TFileFormats::ffAutomatic, TFileFormats::ffXls, TFileFormats::ffText}) {
    TMemoryStream bytes(std::string("not a workbook"));
    ExpectRaised([&] { book.Open(bytes, format); }, Code(XlsErr::xeUnsupportedFileFormat));
  }
}

TEST(XlsFile, FileFormatFollowsTheExtension) {
  auto book = NewBook();
  struct TCase {
    const char16_t* Name;
    TFileFormats Format;
    bool Template;
  };
  // The cases cover an upper-case extension, a dot that belongs to a folder and not to the file
  // name, and an unknown extension; the last two fall back to the format passed in.
  for (const TCase& c : {TCase{u"a.XLSX", TFileFormats::ffXlsx, false}, TCase{u"a.xltx", TFileFormats::ffXlsx, true},
                         TCase{u"a.xlsm", TFileFormats::ffXlsm, false}, TCase{u"a.xltm", TFileFormats::ffXlsm, true},
                         TCase{u"a.xls", TFileFormats::ffXls, false}, TCase{u"a.xlt", TFileFormats::ffXls, true},
                         TCase{u"a.csv", TFileFormats::ffText, false}, TCase{u"dir.x/a", TFileFormats::ffAutomatic, false},
                         TCase{u"a.doc", TFileFormats::ffAutomatic, false}}) {
    EXPECT_EQ(book->GetFileFormat(c.Name, TFileFormats::ffAutomatic), c.Format) << StringToUTF8(c.Name);
    EXPECT_EQ(book->GetFileIsTemplate(c.Name), c.Template) << StringToUTF8(c.Name);
  }
  // The extension is consulted only for ffAutomatic: an explicit format wins even over a name
  // ending in .xlsx.
  EXPECT_EQ(book->GetFileFormat(u"a.xlsx", TFileFormats::ffXls), TFileFormats::ffXls);
}

// The package's workbook part and its content type.
std::string ContentTypes(const std::string& package) {
  for (const auto& [name, bytes] : fixture::PackageEntries(package))
    if (name == "[Content_Types].xml") return bytes;
  // An empty result makes the search in the caller fail, so a package without this entry does not
  // pass unnoticed.
  return {};
}

TEST(XlsFile, SaveToAStreamWritesByFormat) {
  auto book = NewBook();
  TMemoryStream xlsx;
  book->Save(xlsx, TFileFormats::ffXlsx);
  // A .xlsx is a zip package, which starts with these two letters.
  EXPECT_EQ(xlsx.Data().substr(0, 2), "PK");
  EXPECT_NE(ContentTypes(xlsx.Data()).find("sheet.main+xml"), std::string::npos);
  TMemoryStream xls;
  // A memory stream has no name: the format opened, XLS for a new file.
  book->Save(xls, TFileFormats::ffAutomatic);
  // These are the first four bytes of the compound file signature, which shows that the .xls
  // writer was chosen.
  EXPECT_EQ(xls.Data().substr(0, 4), std::string("\xD0\xCF\x11\xE0"));
  TMemoryStream text;
  ExpectRaised([&] { book->Save(text, TFileFormats::ffText); }, Code(XlsErr::xeUnsupportedFileFormat));
  EXPECT_FALSE(book->Get_NeedsRecalc());
}

TEST(XlsFile, EncryptionAskedIsRefusedForEitherFormat) {
  auto book = NewBook();
  book->Protection().Set_OpenPassword(u"secret");
  for (TFileFormats format : {TFileFormats::ffXls, TFileFormats::ffXlsx}) {
    TMemoryStream stream;
    ExpectRaised([&] { book->Save(stream, format); }, Code(XlsErr::xeEncryptionUnsupported));
    // The refusal must come before any output, so the stream stays empty.
    EXPECT_EQ(stream.GetSize(), 0);
  }
}

TEST(XlsFile, InsertAndCopySheetsAppendsAndChecks) {
  auto book = NewBook();
  // Source 0 inserts an empty sheet instead of a copy, and a destination one past the last sheet
  // appends it.
  book->InsertAndCopySheets(0, book->Get_SheetCount() + 1, 1);
  EXPECT_EQ(book->Get_SheetCount(), 2);
  EXPECT_EQ(StringToUTF8(book->GetSheetName(2)), "Sheet2");
  EXPECT_EQ(book->Get_ActiveSheet(), 1);
  book->Set_ActiveSheet(2);
  book->Set_SheetName(u"Seite 2");
  EXPECT_EQ(book->GetSheetIndex(u"Seite 2"), 2);
  // With false as second argument a missing name gives -1; by default it raises.
  EXPECT_EQ(book->GetSheetIndex(u"missing", false), -1);
  ExpectRaised([&] { book->GetSheetIndex(u"missing"); }, Code(WbErr::feSheetNotFound), {"missing"});
  // The limit applies to the resulting total: 2 sheets plus 65530 make 65532, the count NewFile
  // refuses as well.
  ExpectRaised([&] { book->InsertAndCopySheets(0, 1, 65531 - 1); }, Code(WbErr::feParamOutOfRange), {"SheetCount"});
  ExpectRaised([&] { book->InsertAndCopySheets(3, 1, 1); }, Code(WbErr::feParamOutOfRange), {"SheetFrom"});
  // With two sheets the last valid destination is 3, the place after the end, so 4 is refused.
  ExpectRaised([&] { book->InsertAndCopySheets(0, 4, 1); }, Code(WbErr::feParamOutOfRange), {"SheetDest"});
  ExpectRaised([&] { book->GetSheetName(3); }, Code(WbErr::feParamOutOfRange), {"ActiveSheet"});
  ExpectRaised([&] { book->GetSheetSelected(3); }, Code(XlsErr::xeInvalidSheetNumber));

  // A copy of a filled sheet carries its cells.
  book->SetCellValue(1, 1, TCellValue(7.0));
  // Sheet 2 is the active one and holds the 7; its copy goes in front as sheet 1, which is where
  // the value is then read.
  book->InsertAndCopySheets(2, 1, 1);
  int32_t xf = -1;
  EXPECT_EQ(book->GetCellValue(1, 1, 1, xf).AsNumber(), 7.0);
}

TEST(XlsFile, DeleteSheetKeepsOneAndFollowsTheActiveSheet) {
  auto book = NewBook(3);
  // The argument is the number of sheets to delete from the active one on, not a sheet number.
  // Three would remove them all.
  ExpectRaised([&] { book->DeleteSheet(3); }, Code(XlsErr::xeNoVisibleSheets));
  book->Set_ActiveSheet(3);
  // Deletes one sheet, the active Sheet3. No sheet follows it, so the active number drops from 3
  // to 2, which is Sheet2.
  book->DeleteSheet(1);
  EXPECT_EQ(book->Get_SheetCount(), 2);
  EXPECT_EQ(book->Get_ActiveSheet(), 2);
  EXPECT_EQ(StringToUTF8(book->Get_SheetName()), "Sheet2");
  book->Set_ActiveSheet(1);
  // Here Sheet1 goes and Sheet2 moves up into its place, so the active number can stay 1.
  book->DeleteSheet(1);
  EXPECT_EQ(StringToUTF8(book->Get_SheetName()), "Sheet2");
}

TEST(XlsFile, PropertiesCheckTheirValues) {
  auto book = NewBook(2);
  ExpectRaised([&] { book->Set_ActiveSheet(0); }, Code(WbErr::feParamOutOfRange), {"ActiveSheet", "0", "1", "2"});
  // A correction outside the accepted range raises nothing but becomes 1.0: 2.0 is already too
  // large, while 1.99 is kept.
  book->Set_WidthCorrection(2.0);
  EXPECT_EQ(book->Get_WidthCorrection(), 1.0);
  book->Set_WidthCorrection(1.99);
  EXPECT_EQ(book->Get_WidthCorrection(), 1.99);
  book->Set_HeightCorrection(0);
  EXPECT_EQ(book->Get_HeightCorrection(), 1.0);
  ExpectRaised([&] { book->Set_ScreenScaling(99); }, Code(WbErr::feParamOutOfRange), {"ScreenScaling"});
  book->Set_ScreenScaling(500);
  EXPECT_EQ(book->Get_ScreenScaling(), 500);
  book->Set_FirstSheetVisible(2);
  EXPECT_EQ(book->Get_FirstSheetVisible(), 2);
  // The workbook's own call counts from 1 and the stored value from 0, so sheet 2 is held as 1.
  EXPECT_EQ(book->Workbook().Globals().GetFirstSheetVisible(), 1);
  ExpectRaised([&] { book->Set_FirstSheetVisible(3); }, Code(WbErr::feParamOutOfRange), {"FirstSheetVisible"});
  // The mode can be set only before a file is open, and NewBook has already opened one.
  ExpectRaised([&] { book->Set_RecalcMode(2); }, Code(WbErr::feRecalcModeAfterOpen));
  // A stored scale of 0 is read as 100 percent.
  book->Workbook().Sheets().Get_Item(0)->PageSetup->Setup->Set_Scale(0);
  EXPECT_EQ(book->Get_PrintScale(), 100);
  book->Set_ActiveSheet(2);
  book->Set_SheetVisible(TXlsSheetVisible::svHidden);
  EXPECT_EQ(book->Get_SheetCountVisible(), 1);
  // Both kinds of hidden sheet are left out of the visible count, so it stays 1.
  book->Set_SheetVisible(TXlsSheetVisible::svVeryHidden);
  EXPECT_EQ(book->Get_SheetCountVisible(), 1);
}

TEST(XlsFile, ColorPaletteAndVisibleFormat) {
  auto book = NewBook();
  const TUIColor fallback = TUIColor::FromArgb(0xFF123456);
  // Palette entries run from 1 to 56; an index on either side gives the fallback colour instead of
  // an error.
  EXPECT_EQ(book->GetColorPalette(0, fallback), fallback);
  EXPECT_EQ(book->GetColorPalette(57, fallback), fallback);
  EXPECT_EQ(book->GetColorPalette(1, fallback).ToArgb(), TUIColor::FromArgb(0xFF000000).ToArgb());

  TSheet& sheet = *book->Workbook().Sheets().Get_Item(0);
  // These setters count from 0, so column 1 and row 2 here are column 2 and row 3 in the checks
  // below.
  sheet.SetColFormat(1, 16, false);
  sheet.SetRowFormat(2, 17, false);
  // Cell (3, 2) lies in both the formatted row and the formatted column, and the row wins. Cell
  // (4, 2) has only the column's format, and (4, 4) has neither and gives 0.
  EXPECT_EQ(book->GetCellVisibleFormat(3, 2), 17);
  EXPECT_EQ(book->GetCellVisibleFormat(4, 2), 16);
  EXPECT_EQ(book->GetCellVisibleFormat(4, 4), 0);
}

}  // namespace
}  // namespace vl::xls::xlsfile_test
