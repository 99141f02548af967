// The workbook object's copies, virtual-cell events and the workbook and sheet properties beyond those
// the export reads.
#include <gtest/gtest.h>

#include <functional>

#include "BitOps.h"
#include "XlsFile.h"
#include "XlsFileFixture.h"
#include "XlsTestSupport.h"

namespace vl::xls::xlsfile_properties_test {
namespace {

using fixture::ExpectRaised;
using fixture::NewBook;

// Gives the plain number that ExpectRaised compares, with one overload for each error enum, so a
// test can name a code from either one.
int32_t Code(WbErr error) { return static_cast<int32_t>(error); }
int32_t Code(XlsErr error) { return static_cast<int32_t>(error); }

TEST(XlsFileClones, LightCloneSharesTheModelButNotTheActiveSheet) {
  auto book = NewBook(2);
  book->Set_ReaderOptions(7);
  book->Set_WidthCorrection(1.5);
  book->Protection().Set_OpenPassword(u"pw");
  std::unique_ptr<TXlsFile> clone = book->LightClone();
  EXPECT_TRUE(clone->Get_IsLightClone());
  EXPECT_FALSE(book->Get_IsLightClone());
  EXPECT_EQ(clone->Get_ReaderOptions(), 7);
  EXPECT_EQ(clone->Get_WidthCorrection(), 1.5);
  EXPECT_EQ(StringToUTF8(clone->Protection().Get_OpenPassword()), "pw");
  // The value is written through the clone and read back through the original, which works because
  // both stand on one workbook model.
  clone->SetCellValue(1, 1, TCellValue(3.0));
  EXPECT_EQ(book->GetCellValue(1, 1).AsNumber(), 3.0);
  clone->Set_ActiveSheet(2);
  // The workbook counts sheets from 0 and the file object from 1, so 0 here and 1 on the next line
  // mean the same first sheet.
  EXPECT_EQ(book->Workbook().Get_ActiveSheet(), 0) << "a light clone leaves the workbook's active sheet";
  EXPECT_EQ(book->Get_ActiveSheet(), 1);
  // The clone goes first while the original is still in use. A light clone must not free the model
  // it shares, or the read below would touch freed memory.
  clone.reset();
  EXPECT_EQ(book->GetCellValue(1, 1).AsNumber(), 3.0) << "freeing the clone keeps the model";

  // MemberwiseClone returns the base type, so the sheet count needs the cast to TXlsFile. This
  // copy does not count as a light clone.
  std::unique_ptr<TExcelFile> copy = book->MemberwiseClone();
  EXPECT_FALSE(copy->Get_IsLightClone());
  EXPECT_EQ(static_cast<TXlsFile&>(*copy).Get_SheetCount(), 2);
}

TEST(XlsFileClones, CopiesShareTheDocumentPropertiesAndStartWithEmptyCaches) {
  auto book = NewBook();
  // Both caches are filled before the clone is made. Otherwise empty caches in the clone would not
  // show that the entries stay behind.
  book->AggregateCache().Store(u"SUM(A1:A9)", TCellValue(4.0));
  book->LookupCache().Store(u"B:B", TCellValue(2.0));
  std::unique_ptr<TXlsFile> clone = book->LightClone();
  clone->DocumentProperties().SetStandardProperty(pidTitle, u"Shared");
  clone->DocumentProperties().SetCustomProperty(u"Project", TDocumentCustomPropertyType::cptText, u"Apollo");
  EXPECT_EQ(book->GetStandardProperty(pidTitle), u"Shared") << "the properties are the original's";
  EXPECT_EQ(clone->GetStandardProperty(pidTitle), u"Shared") << "and the file properties are shared";
  // The lookup ignores case, as "project" finds "Project", while the list on the next line returns
  // the name as it was first spelled.
  EXPECT_EQ(book->DocumentProperties().GetCustomProperty(u"project").Value, u"Apollo");
  EXPECT_EQ(book->DocumentProperties().GetAllCustomProperties(), std::vector<UnicodeString>{u"Project"});
  EXPECT_EQ(clone->AggregateCache().Count(), 0);
  EXPECT_FALSE(clone->HasLookupCache());
  // Entries are found by their exact key text, and a key that was not stored gives a null pointer
  // instead of an error.
  EXPECT_EQ(book->AggregateCache().Find(u"SUM(A1:A9)")->AsNumber(), 4.0);
  EXPECT_EQ(book->AggregateCache().Find(u"other"), nullptr);
  EXPECT_TRUE(book->HasLookupCache());
  clone.reset();
  // The clone is gone by now, yet the shared properties still answer through the original. A
  // removed title reads as empty text and raises nothing.
  book->DocumentProperties().RemoveAllProperties();
  EXPECT_EQ(book->GetStandardProperty(pidTitle), u"");
}

TEST(XlsFileClones, VirtualCellEventsCallTheirHandlersOnlyWhenSet) {
  auto book = NewBook();
  TVirtualCellReadEventArgs cell;
  cell.Row = 4;
  TVirtualCellEndReadingEventArgs end;
  book->OnVirtualCellRead(*book, cell);  // no handler: nothing happens
  int32_t read_row = 0, ended = 0;
  // The handler checks that the sender is the object passed to OnVirtualCellRead and keeps the
  // row, so 4 in read_row proves that the arguments arrived unchanged.
  book->Set_VirtualCellRead([&](TExcelFile& sender, TVirtualCellReadEventArgs& args) {
    EXPECT_EQ(&sender, book.get());
    read_row = args.Row;
  });
  book->Set_VirtualCellEndReading([&](TExcelFile&, TVirtualCellEndReadingEventArgs&) { ++ended; });
  book->OnVirtualCellRead(*book, cell);
  // The clone is made after both handlers are set. The end event is raised through the clone
  // alone, so a count of 1 can come only from the handler it took over.
  std::unique_ptr<TXlsFile> clone = book->LightClone();
  clone->OnVirtualCellEndReading(*clone, end);
  EXPECT_EQ(read_row, 4);
  EXPECT_EQ(ended, 1) << "the clone carries the events";
}

// Returns the image as a byte string, so that two workbooks can be compared with == and by size.
std::string HashingImage(TXlsFile& book, bool without_view) {
  TMemoryStream stream;
  book.SaveForHashing(stream, without_view);
  return stream.Data();
}

TEST(XlsFileClones, HashingImagesDependOnlyOnTheContent) {
  auto first = NewBook(2);
  auto second = NewBook(2);
  // Both books end up with the same two cells, but "b" is entered first here and "a" first in the
  // other. The order in which strings were added must not reach the image.
  first->SetCellValue(1, 1, TCellValue(UnicodeString(u"b")));
  first->SetCellValue(1, 2, TCellValue(UnicodeString(u"a")));
  second->SetCellValue(1, 2, TCellValue(UnicodeString(u"a")));
  second->SetCellValue(1, 1, TCellValue(UnicodeString(u"b")));
  const std::string image = HashingImage(*first, false);
  // Searching backwards from position 0 can match only at the start, so this is a test for the
  // prefix.
  EXPECT_EQ(image.rfind("Vellicor workbook image 1.0", 0), 0u);
  EXPECT_TRUE(image == HashingImage(*second, false)) << "made at other times, strings in another order";
  EXPECT_LT(HashingImage(*first, true).size(), image.size()) << "without the view's records";
  // One extra number has to change the image, which shows that the equality above does not come
  // from leaving the cells out.
  second->SetCellValue(2, 2, TCellValue(1.0));
  EXPECT_FALSE(image == HashingImage(*second, false));
  // A TXlsFile that is constructed and not given a file has no workbook, which is the state the
  // feNoOpenFile checks rely on.
  TXlsFile closed;
  TMemoryStream stream;
  ExpectRaised([&] { closed.SaveForHashing(stream, false); }, Code(WbErr::feNoOpenFile));
  EXPECT_EQ(TXlsFile::GetWorkbook(first.get()), &first->Workbook());
}

// A Boolean property of the active sheet: it needs an open file, and what is set reads back.
struct TFlag {
  // Used in the failure messages, as the table loop would not otherwise tell which property
  // failed.
  const char* Name;
  // The std::function holds a pointer to a member function and calls it on its first argument, so
  // getters and setters of TXlsFile go into the table without a lambda.
  std::function<bool(const TXlsFile&)> Get;
  std::function<void(TXlsFile&, bool)> Set;
};

TEST(XlsFileProperties, SheetFlagsNeedAFileAndReadBackWhatIsSet) {
  const TFlag flags[] = {
      {"ShowGridHeadings", &TXlsFile::Get_ShowGridHeadings, &TXlsFile::Set_ShowGridHeadings},
      {"ShowFormulaText", &TXlsFile::Get_ShowFormulaText, &TXlsFile::Set_ShowFormulaText},
      {"PrintGridLines", &TXlsFile::Get_PrintGridLines, &TXlsFile::Set_PrintGridLines},
      {"PrintHeadings", &TXlsFile::Get_PrintHeadings, &TXlsFile::Set_PrintHeadings},
      {"PrintHCentered", &TXlsFile::Get_PrintHCentered, &TXlsFile::Set_PrintHCentered},
      {"PrintVCentered", &TXlsFile::Get_PrintVCentered, &TXlsFile::Set_PrintVCentered},
      {"PrintToFit", &TXlsFile::Get_PrintToFit, &TXlsFile::Set_PrintToFit},
      {"PrintLandscape", &TXlsFile::Get_PrintLandscape, &TXlsFile::Set_PrintLandscape},
      {"OutlineSummaryRowsBelowDetail", &TXlsFile::Get_OutlineSummaryRowsBelowDetail,
       &TXlsFile::Set_OutlineSummaryRowsBelowDetail},
      {"OutlineSummaryColsRightToDetail", &TXlsFile::Get_OutlineSummaryColsRightToDetail,
       &TXlsFile::Set_OutlineSummaryColsRightToDetail},
      {"OutlineAutomaticStyles", &TXlsFile::Get_OutlineAutomaticStyles, &TXlsFile::Set_OutlineAutomaticStyles},
      {"DefaultRowHeightAutomatic", &TXlsFile::Get_DefaultRowHeightAutomatic,
       &TXlsFile::Set_DefaultRowHeightAutomatic},
      {"DefaultRowHidden", &TXlsFile::Get_DefaultRowHidden, &TXlsFile::Set_DefaultRowHidden},
      {"OptionsPrecisionAsDisplayed", &TXlsFile::Get_OptionsPrecisionAsDisplayed,
       &TXlsFile::Set_OptionsPrecisionAsDisplayed},
      {"OptionsForceFullRecalc", &TXlsFile::Get_OptionsForceFullRecalc, &TXlsFile::Set_OptionsForceFullRecalc},
      {"OptionsAutoCompressPictures", &TXlsFile::Get_OptionsAutoCompressPictures,
       &TXlsFile::Set_OptionsAutoCompressPictures},
      {"OptionsCheckCompatibility", &TXlsFile::Get_OptionsCheckCompatibility,
       &TXlsFile::Set_OptionsCheckCompatibility},
      {"OptionsSaveExternalLinkValues", &TXlsFile::Get_OptionsSaveExternalLinkValues,
       &TXlsFile::Set_OptionsSaveExternalLinkValues},
      {"OptionsBackup", &TXlsFile::Get_OptionsBackup, &TXlsFile::Set_OptionsBackup},
      {"OptionsRecalcCircularReferences", &TXlsFile::Get_OptionsRecalcCircularReferences,
       &TXlsFile::Set_OptionsRecalcCircularReferences},
      {"HideZeroValues", &TXlsFile::Get_HideZeroValues, &TXlsFile::Set_HideZeroValues},
  };
  // One closed file serves the whole loop, because each setter raises and leaves it without a
  // workbook.
  TXlsFile closed;
  // This getter answers false without an open file, whereas its setter raises in the loop below.
  EXPECT_FALSE(closed.Get_HideZeroValues()) << "read without a sheet";
  for (const TFlag& flag : flags) {
    ExpectRaised([&] { flag.Set(closed, true); }, Code(WbErr::feNoOpenFile));
    auto book = NewBook();
    // The test starts from the value found and flips it twice, so it needs no default in the
    // table. DefaultRowHidden goes false, true, false and DefaultRowHeightAutomatic true, false,
    // true. The new book per flag keeps one setting from affecting the next.
    const bool initial = flag.Get(*book);
    flag.Set(*book, !initial);
    EXPECT_EQ(flag.Get(*book), !initial) << flag.Name;
    flag.Set(*book, initial);
    EXPECT_EQ(flag.Get(*book), initial) << flag.Name;
  }
}

TEST(XlsFileProperties, DefaultsOfANewFile) {
  auto book = NewBook();
  EXPECT_EQ(book->Get_ExcelFileFormat(), TExcelFileFormat::v2010);
  EXPECT_TRUE(book->Get_DefaultRowHeightAutomatic());
  EXPECT_FALSE(book->Get_DefaultRowHidden());
  EXPECT_TRUE(book->Get_OutlineSummaryRowsBelowDetail());
  EXPECT_EQ(book->Get_OptionsRecalcMaxIterations(), 100);
  EXPECT_EQ(book->Get_OptionsRecalcMaxChange(), 0.001);
  EXPECT_EQ(book->Get_OptionsRecalcMode(), 1);
  EXPECT_EQ(book->Get_SheetType(), TSheetType::stWorksheet);
  EXPECT_EQ(StringToUTF8(book->Get_GetDefaultFontNormalStyle().Name), "Calibri");
  EXPECT_EQ(book->Get_HPageBreakCount(), 0);
  EXPECT_EQ(book->Get_PrintCopies(), 1);
  // An unset first page number is an empty optional and not 0, so that it differs from a number
  // the user chose.
  EXPECT_FALSE(book->Get_PrintFirstPageNumber().has_value());
  EXPECT_EQ(StringToUTF8(book->Get_WriteAccess()), " ") << "the template's blank user";
  EXPECT_FALSE(book->Get_PreserveCreationDate());
  const std::vector<bool> used = book->Get_GetUsedPaletteColors();
  EXPECT_EQ(used.size(), 57u);
}

TEST(XlsFileProperties, SheetSettingsReadBack) {
  auto book = NewBook(2);
  book->Set_SheetTabColor(TExcelColor::FromArgb(0xFF00FF00));
  EXPECT_EQ(book->Get_SheetTabColor(), TExcelColor::FromArgb(0xFF00FF00));
  // &C opens the centred section of a header. The setter stores the text unparsed, so the code
  // reads back along with the words.
  book->Set_PageHeader(u"&CKopf");
  EXPECT_EQ(StringToUTF8(book->Get_PageHeader()), "&CKopf");
  EXPECT_EQ(StringToUTF8(book->GetPageHeaderAndFooter().FirstHeader), "&CKopf") << "every header is set";
  book->Set_PageFooter(u"Fuß");
  EXPECT_EQ(StringToUTF8(book->GetPageHeaderAndFooter().EvenFooter), "Fuß");
  book->Set_PrintFirstPageNumber(3);
  EXPECT_EQ(book->Get_PrintFirstPageNumber(), 3);
  // Passing nullopt takes the 3 set above away again and returns the sheet to having no first page
  // number.
  book->Set_PrintFirstPageNumber(std::nullopt);
  EXPECT_FALSE(book->Get_PrintFirstPageNumber().has_value());
  book->Set_PrintNumberOfHorizontalPages(2);
  book->Set_PrintNumberOfVerticalPages(3);
  EXPECT_EQ(book->Get_PrintNumberOfHorizontalPages(), 2);
  EXPECT_EQ(book->Get_PrintNumberOfVerticalPages(), 3);
  book->Set_SheetCodeName(u"Blatt1");
  EXPECT_EQ(StringToUTF8(book->Get_SheetCodeName()), "Blatt1");
  // Get_SheetID reads the active sheet, which is the first, while Get_Item counts from 0 and so
  // gives the second here. The two identifiers must differ, and this is why the book has two
  // sheets.
  EXPECT_NE(book->Get_SheetID(), book->Workbook().Sheets().Get_Item(1)->Guid());
  book->Set_WriteAccess(u"Vellicor");
  EXPECT_EQ(StringToUTF8(book->Get_WriteAccess()), "Vellicor");
  // "Ωmega " has 6 characters, so the name is 86 long before the cut and 54 after it. The Greek
  // letter is what makes it a wide name.
  book->Set_WriteAccess(u"Ωmega " + UnicodeString(80, u'x'));
  EXPECT_EQ(book->Get_WriteAccess().size(), 54u) << "a wide name is cut to the record";
  book->Set_PreserveModifiedDate(true);
  EXPECT_TRUE(book->Get_PreserveModifiedDate());
  EXPECT_FALSE(book->Get_PreserveCreationDate());
  // The recalculation mode and the Boolean OptionsFullRecalcOnLoad are separate answers: mode 2
  // still reads as false there.
  book->Set_OptionsFullRecalcOnLoadMode(2);
  EXPECT_EQ(book->Get_OptionsFullRecalcOnLoadMode(), 2);
  EXPECT_FALSE(book->Get_OptionsFullRecalcOnLoad());

  // Once the workbook holds macro data, a sheet's code name can no longer be changed. The refused
  // call must also leave "Blatt1" in place, so the check has to come before the write.
  book->SetMacrodata(RawByteString("vba"));
  ExpectRaised([&] { book->Set_SheetCodeName(u"Other"); }, Code(XlsErr::xeRenameCodeNameWithMacros));
  EXPECT_EQ(StringToUTF8(book->Get_SheetCodeName()), "Blatt1");
}

// A Windows device mode with the fields flags at byte 74, paper code at 80, length at 82 and width at 84.
TBytes DeviceMode(uint32_t fields, int32_t paper, int32_t length, int32_t width) {
  // The unset bytes stay zero. The offsets lie two bytes beyond those of the Windows DEVMODEW
  // structure, since the stored settings begin with two more bytes.
  TBytes mode(120, 0);
  BitOps::SetCardinal(mode, 74, fields);
  BitOps::SetWord(mode, 80, paper);
  BitOps::SetWord(mode, 82, length);
  BitOps::SetWord(mode, 84, width);
  return mode;
}

TEST(XlsFileProperties, PaperDimensionsFromThePaperSizeElseTheDeviceMode) {
  auto book = NewBook();
  // A known paper size decides by itself, with no printer settings present. Setting it to 0 below
  // hands the decision to the device mode.
  book->Set_PrintPaperSize(9);
  EXPECT_EQ(book->Get_PrintPaperDimensions(), TPaperDimensions::FromMillimetres(u"A4", 210, 297));
  book->Set_PrintPaperSize(0);
  struct TCase {
    TBytes Settings;
    TPaperDimensions Expected;
  };
  // In the fields flags 2 marks the paper code as valid, 4 the length and 8 the width. Lengths
  // count tenths of a millimetre, so 1500 by 1000 becomes 100 mm wide and 150 mm high, and this
  // wins over paper code 9. An unknown code such as 500, or a width without a length, gives no
  // dimensions.
  const TCase cases[] = {
      {{}, {}},
      {DeviceMode(2, 11, 0, 0), TPaperDimensions::FromMillimetres(u"A5", 148, 210)},
      {DeviceMode(2, 500, 0, 0), {}},
      {DeviceMode(2 | 4 | 8, 9, 1500, 1000), TPaperDimensions::FromMillimetres(u"Custom", 100, 150)},
      {DeviceMode(8, 0, 0, 1000), {}},
  };
  // The same book takes the settings one after another, so each call must replace the last. Code
  // 500 coming after A5 would show a size left over.
  for (const TCase& c : cases) {
    book->SetPrinterDriverSettings(c.Settings);
    EXPECT_EQ(book->Get_PrintPaperDimensions(), c.Expected) << StringToUTF8(c.Expected.PaperName);
  }
  TBytes not_a_mode = DeviceMode(2, 9, 0, 0);
  // Paper code 9 alone would give A4, but a first byte other than 0 means that the block is not
  // read as a device mode at all.
  not_a_mode[0] = 1;
  book->SetPrinterDriverSettings(not_a_mode);
  EXPECT_TRUE(book->Get_PrintPaperDimensions().IsCleared());
}

}  // namespace
}  // namespace vl::xls::xlsfile_properties_test
