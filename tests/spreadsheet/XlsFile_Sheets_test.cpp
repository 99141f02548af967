// Sheets copied from another workbook, sheet lookups, manual page breaks and keep-together groups.
#include <gtest/gtest.h>

#include "PngFixture.h"
#include "XlsFile.h"
#include "XlsFileFixture.h"
#include "XlsTestSupport.h"

namespace vl::xls::xlsfile_sheets_test {
namespace {

using fixture::ExpectRaised;
using fixture::NewBook;

// Checks copying sheets between workbooks, finding sheets by identifier or reference, manual page
// breaks and keep-together levels. Source builds the workbook that the two copy tests read from,
// and the copied sheets are then inspected through the target's getters. Many calls act on the
// active sheet, so the tests set it on purpose and check that copying leaves its number unchanged.
// Code turns an error constant into the integer that ExpectRaised compares.
int32_t Code(WbErr error) { return static_cast<int32_t>(error); }

// A v2003 book whose sheet "Daten" holds a bold 7 in B2, a merged range, a wide column, a comment and a
// picture; its XFs are not those of the v2010 books it is copied into.
std::unique_ptr<TXlsFile> Source() {
  auto book = NewBook(2, TExcelFileFormat::v2003);
  book->Set_SheetName(u"Daten");
  // Adds the formats 0.0, 0.00, 0.000 and 0.0000 first, which moves the bold format to a later
  // index. A copy that carried the index over unchanged would then pick a wrong format in the
  // target.
  for (int32_t k = 0; k < 4; ++k) {
    TWbFormat filler = book->GetFormat(0);
    filler.Format = u"0." + UnicodeString(static_cast<size_t>(k + 1), u'0');
    book->AddFormat(filler);
  }
  TWbFormat bold = book->GetFormat(0);
  bold.Font.Style = TWbFontStyles::Of({TWbFontStyle::Bold});
  bold.Format = u"0.00";
  book->SetCellValue(2, 2, TCellValue(7.0), book->AddFormat(bold));
  book->MergeCells(4, 1, 5, 3);
  book->SetColWidth(2, 6000);
  book->SetComment(2, 2, u"sieben", u"Ann", nullptr, true);
  const TClientAnchor anchor = TClientAnchor::Create(TWbAnchorType::DontMoveAndDontResize, 7, 0, 1, 0, 9, 0, 3, 0);
  book->AddImage(fixture::SolidPng(4, 4, 1, 2, 3), TImageProperties(anchor, u"", u"Bild"));
  book->InsertHPageBreak(10);
  // The setters write to the active sheet, so the second sheet has to be current while it is named
  // and filled.
  book->Set_ActiveSheet(2);
  book->Set_SheetName(u"Zweite");
  book->SetCellValue(1, 1, TCellValue(UnicodeString(u"zwei")));
  // Back to the first sheet, which the copy test expects to find still active afterwards.
  book->Set_ActiveSheet(1);
  return book;
}

TEST(XlsFileSheets, ASheetOfAnotherWorkbookArrivesWithItsCellsFormatsAndObjects) {
  auto source = Source();
  auto book = NewBook(2);
  book->Set_ActiveSheet(2);
  // Copies sheet 1 of the source to position 2 and pushes the old second sheet to 3. This overload
  // gives the copy the next free default name, Sheet3, and not the source's Daten.
  book->InsertAndCopySheets(1, 2, 1, source.get());
  EXPECT_EQ(book->Get_SheetCount(), 3);
  EXPECT_EQ(book->Get_ActiveSheet(), 2) << "the number stays, the current sheet is the one there now";
  EXPECT_EQ(StringToUTF8(book->Get_SheetName()), "Sheet3");
  EXPECT_EQ(source->Get_ActiveSheet(), 1);
  const TCellValue seven = book->GetCellValue(2, 2);
  // Stops here if the cell is not a number, because the next line reads it as one.
  ASSERT_TRUE(seven.IsNumber());
  EXPECT_EQ(seven.AsNumber(), 7.0);
  const TWbFormat format = book->GetFormat(book->GetCellFormat(2, 2));
  EXPECT_TRUE(format.Font.Style.Contains(TWbFontStyle::Bold));
  EXPECT_EQ(StringToUTF8(format.Format), "0.00");
  EXPECT_EQ(StringToUTF8(format.Font.Name), "Arial") << "the source's font, found or added here";
  EXPECT_EQ(book->GetColWidth(2), 6000);
  EXPECT_EQ(book->Get_DefaultColWidth(), source->Get_DefaultColWidth());
  // The cell asked for lies inside the range but is not its first cell, so the merge must have
  // arrived as a whole.
  EXPECT_EQ(book->CellMergedBounds(5, 2), TXlsCellRange::Create(4, 1, 5, 3));
  EXPECT_EQ(book->GetComment(2, 2).Text(), u"sieben");
  EXPECT_EQ(book->Get_ImageCount(), 1);
  EXPECT_EQ(book->GetImageProperties(1)->Anchor.Row1, 7);
  EXPECT_TRUE(book->HasHPageBreak(10)) << "the sheet's settings come along";
}

TEST(XlsFileSheets, SeveralSheetsOfAnotherWorkbookKeepTheirNames) {
  auto source = Source();
  auto book = NewBook();
  // The list order decides the target order: source sheet 2 lands at position 2 and sheet 1 at
  // position 3.
  book->InsertAndCopySheets({2, 1}, 2, source.get());
  ASSERT_EQ(book->Get_SheetCount(), 3);
  EXPECT_EQ(StringToUTF8(book->GetSheetName(2)), "Zweite");
  EXPECT_EQ(StringToUTF8(book->GetSheetName(3)), "Daten");
  // Passed to each read that names a sheet; such reads leave the active sheet alone, as the check
  // for 1 below confirms.
  int32_t xf = -1;
  EXPECT_EQ(book->GetCellValue(2, 1, 1, xf).ToString().Text(), u"zwei");
  EXPECT_EQ(book->GetCellValue(3, 2, 2, xf).AsNumber(), 7.0);
  EXPECT_EQ(book->Get_ActiveSheet(), 1);
  ExpectRaised([&] { book->InsertAndCopySheets({1}, 1, source.get()); },
               static_cast<int32_t>(XlsErr::xeDuplicateSheetName), {"Daten"});
  EXPECT_EQ(book->Get_SheetCount(), 3) << "a name taken fails before any sheet comes in";
  // Renaming the source sheet removes the clash, so the same copy can succeed next.
  source->Set_ActiveSheet(1);
  source->Set_SheetName(u"Neu");
  book->Set_ActiveSheet(2);
  book->InsertAndCopySheets({1}, 1, source.get());
  EXPECT_EQ(book->Get_ActiveSheet(), 2) << "the number stays";
  EXPECT_EQ(StringToUTF8(book->Get_SheetName()), "Sheet1");
  // The inner workbook counts sheets from 0, so its 1 is the same sheet as number 2 outside.
  EXPECT_EQ(book->Workbook().Get_ActiveSheet(), 1);
  EXPECT_EQ(StringToUTF8(book->GetSheetName(1)), "Neu");
  // A workbook cannot be its own source in this overload.
  ExpectRaised([&] { book->InsertAndCopySheets({1}, 1, book.get()); }, Code(WbErr::feWorkbookNull));
  ExpectRaised([&] { book->InsertAndCopySheets({3}, 1, source.get()); }, Code(WbErr::feParamOutOfRange), {"SheetFrom"});
  // With four sheets, position 5 would append, so 6 is the first one out of range.
  ExpectRaised([&] { book->InsertAndCopySheets({1}, 6, source.get()); }, Code(WbErr::feParamOutOfRange), {"SheetDest"});
  // An empty list is accepted and changes nothing.
  book->InsertAndCopySheets({}, 1, source.get());
  EXPECT_EQ(book->Get_SheetCount(), 4);
}

TEST(XlsFileSheets, SheetsAreFoundByTheirIdentifier) {
  auto book = NewBook(3);
  const TSheet::TGuid third = book->Workbook().Sheets().Get_Item(2)->Guid();
  EXPECT_EQ(book->GetSheetIndexFromID(third), 3);
  // A new identifier belongs to no sheet; 0 means not found, since valid numbers start at 1.
  EXPECT_EQ(book->GetSheetIndexFromID(TSheet::NewGuid()), 0);
  EXPECT_EQ(book->PartialSheetCount(), 3);
  TReferences& references = book->Workbook().Globals().BookReferences;
  // The reference table counts sheets from 0, so 1 and 2 come back as Sheet2 and Sheet3.
  const int32_t local = references.AddLocalSheets(1, 2);
  const int32_t external = references.AddExternalSheets(u"other.xlsx", u"Jan", u"Feb");
  const TXlsFile::TExternSheetSheets sheets = book->GetSheetsFromExternSheet(local, true);
  EXPECT_FALSE(sheets.IsExternal);
  EXPECT_EQ(StringToUTF8(sheets.FirstSheetName + u"-" + sheets.LastSheetName), "Sheet2-Sheet3");
  const TXlsFile::TExternSheetSheets other = book->GetSheetsFromExternSheet(external, true);
  EXPECT_TRUE(other.IsExternal);
  EXPECT_EQ(StringToUTF8(other.FileName + u" " + other.FirstSheetName + u"-" + other.LastSheetName), "other.xlsx Jan-Feb");
  // With false, the names of an external reference are left empty.
  EXPECT_TRUE(book->GetSheetsFromExternSheet(external, false).FirstSheetName.empty());
}

TEST(XlsFileSheets, PageBreaksAreKeptOncePerRowOrColumn) {
  auto book = NewBook();
  book->InsertHPageBreak(20);
  book->InsertHPageBreak(5, true);
  // Row 20 already has a break, so this call adds none and does not set its flag; the count stays
  // at 2.
  book->InsertHPageBreak(20, true);
  EXPECT_EQ(book->Get_HPageBreakCount(), 2);
  const THPageBreakList& breaks = book->Workbook().Sheets().Get_Item(0)->SheetGlobals->HPageBreaks;
  EXPECT_EQ(breaks.Get_Item(0).Position, 5) << "in sorted place";
  EXPECT_FALSE(breaks.Get_Item(1).Flag) << "an existing break stays as it was";
  EXPECT_EQ(breaks.Get_Item(1).Last, TWbConsts::Get_Max_Columns());
  // Row 7 has no break, and deleting it must pass without an error.
  book->DeleteHPageBreak(7);
  book->DeleteHPageBreak(5);
  EXPECT_FALSE(book->HasHPageBreak(5));
  book->InsertVPageBreak(3);
  EXPECT_TRUE(book->HasVPageBreak(3));
  EXPECT_EQ(book->Get_VPageBreakCount(), 1);
  book->ClearPageBreaks();
  EXPECT_EQ(book->Get_HPageBreakCount() + book->Get_VPageBreakCount(), 0);
  ExpectRaised([&] { book->InsertHPageBreak(0); }, Code(WbErr::feInvalidRow));
  TXlsFile closed;
  // Column 0 is invalid too, but the missing workbook has to be reported first.
  ExpectRaised([&] { closed.HasVPageBreak(0); }, Code(WbErr::feNoOpenFile));
}

TEST(XlsFileSheets, KeepTogetherLevelsAreSetOrRaised) {
  auto book = NewBook();
  book->KeepRowsTogether(3, 3, 2, false);
  EXPECT_EQ(book->GetKeepRowsTogether(3), 2);
  EXPECT_EQ(book->GetKeepRowsTogether(4), 0);
  // With false, each row keeps the higher of the old and new level: row 3 stays at 2, and row 4
  // goes from 0 to 1.
  book->KeepRowsTogether(2, 4, 1, false);
  EXPECT_EQ(book->GetKeepRowsTogether(3), 2) << "only raised";
  EXPECT_EQ(book->GetKeepRowsTogether(4), 1);
  // With true, the new level replaces the old one even when it is lower.
  book->KeepRowsTogether(3, 3, 1, true);
  EXPECT_EQ(book->GetKeepRowsTogether(3), 1);
  EXPECT_TRUE(book->HasKeepRowsTogether());
  // Clears the levels of rows 1 to 10, although only rows up to 4 exist; the unused ones must not
  // be created for it.
  book->KeepRowsTogether(1, 10, 0, true);
  EXPECT_FALSE(book->HasKeepRowsTogether());
  EXPECT_EQ(book->Get_RowCount(), 4) << "level 0 creates no rows";
  book->KeepColsTogether(2, 3, 5, true);
  EXPECT_EQ(book->GetKeepColsTogether(3), 5);
  EXPECT_TRUE(book->HasKeepColsTogether());
  ExpectRaised([&] { book->KeepRowsTogether(1, 1, -1, true); }, Code(WbErr::feParamOutOfRange), {"Level"});
  // The last call below gets past the argument checks with scale 50, so 49 is just under the
  // limit; 101 percent likewise is just over 100.
  ExpectRaised([&] { book->AutoPageBreaks(50, 49); }, Code(WbErr::feParamOutOfRange), {"PageScale"});
  ExpectRaised([&] { book->AutoPageBreaks(101, 100); }, Code(WbErr::feParamOutOfRange), {"PercentOfUsedSheet"});
  EXPECT_THROW(book->AutoPageBreaks(50, 100), EDudiDurException) << "no page-breaking engine";
}

}  // namespace
}  // namespace vl::xls::xlsfile_sheets_test
