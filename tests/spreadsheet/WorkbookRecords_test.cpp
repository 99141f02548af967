// Workbook records: BOF generations and their saved identification, WINDOW1, calculation and option records.
#include <gtest/gtest.h>

#include "DataStream.h"
#include "WorkbookRecords.h"
#include "XlsTestSupport.h"

using namespace vl;
using namespace vl::xls;
using vl::xls::fixture::ExpectRaised;
using vl::xls::fixture::WrittenRecords;

namespace {

// Body of the BOF for version 4 without a build number; words are stored low byte first, so bytes
// 4 and 5 hold 0x1FAA. Three tests compare against it, so a change here affects all of them.
const TBytes kTemplate{0x00, 0x06, 0x05, 0x00, 0xAA, 0x1F, 0xCD, 0x07, 0xC9, 0x00, 0x01, 0x00, 0x06, 0x04, 0x00, 0x00};

// Returns the body of the first record written. An empty result may mean that the record was left
// out or that its body is empty, so use it for exclusion checks just with records that have a
// body.
TBytes SavedBody(const TBaseRecord& record, TSaveData& save) {
  TMemoryDataStream stream;
  record.SaveToStream(stream, save, 0);
  const auto records = WrittenRecords(stream.Bytes());
  return records.empty() ? TBytes{} : records[0].Body;
}

TEST(WorkbookRecords, EmptyWorkbooksNameTheGenerationLastEdited) {
  // Versions below and above the known range take the nearest generation: 3 gives 2007 and 9 gives
  // 2016. Version 6 is split by its build, with 14419 still 2013 and 14420 already 2016. A build
  // of -1 keeps the one in the template.
  struct {
    int32_t Version, Build;
    uint8_t Byte9, Byte10, Byte13;
    TExcelFileFormat Format;
  } const cases[] = {{4, -1, 0x00, 0x01, 4, TExcelFileFormat::v2007},  {5, 9000, 0x00, 0x01, 6, TExcelFileFormat::v2010},
                     {6, -1, 0xC0, 0x01, 7, TExcelFileFormat::v2013},  {6, 14419, 0xC0, 0x01, 7, TExcelFileFormat::v2013},
                     {6, 14420, 0x00, 0x02, 8, TExcelFileFormat::v2016}, {9, 20000, 0x00, 0x02, 8, TExcelFileFormat::v2016},
                     {3, -1, 0x00, 0x01, 4, TExcelFileFormat::v2007}};
  for (const auto& c : cases) {
    const auto bof = TBOFRecord::CreateEmptyWorkbook(c.Version, c.Build);
    const TBytes& body = bof->Data();
    EXPECT_EQ(body[9], c.Byte9) << c.Version << "/" << c.Build;
    EXPECT_EQ(body[10], c.Byte10) << c.Version << "/" << c.Build;
    EXPECT_EQ(body[13], c.Byte13) << c.Version << "/" << c.Build;
    EXPECT_EQ(bof->BiffFileFormat(), c.Format);
    EXPECT_EQ(bof->GetWord(4), c.Build > 0 ? c.Build : 0x1FAA);
  }
  EXPECT_EQ(TBOFRecord::CreateEmptyWorkbook(4, -1)->Data(), kTemplate);
}

TEST(WorkbookRecords, SheetBofsTakeTheirSubstreamType) {
  EXPECT_EQ(TBOFRecord::CreateEmptyWorksheet(TSheetType::stWorksheet)->Get_BOFType(), 0x0010);
  EXPECT_EQ(TBOFRecord::CreateEmptyWorksheet(TSheetType::stDialog)->Get_BOFType(), 0x0010);
  // Dialogs share the type of worksheets, while charts and macro sheets have their own.
  EXPECT_EQ(TBOFRecord::CreateEmptyWorksheet(TSheetType::stChart)->Get_BOFType(), 0x0020);
  EXPECT_EQ(TBOFRecord::CreateEmptyWorksheet(TSheetType::stMacro)->Get_BOFType(), 0x0040);
  EXPECT_EQ(TBOFRecord::CreateEmptyWorksheet(TSheetType::stOther)->Get_BOFType(), 0x0005);
  // The conversion keeps the substream type and raises the version word from 0x0500 to 0x0600. The
  // plain constructor below does not convert, so the same old version raises there.
  EXPECT_EQ(TBOFRecord::CreateFromBiff5(TBytes{0, 5, 0x20, 0})->Get_BOFType(), 0x0020);
  EXPECT_EQ(TBOFRecord::CreateFromBiff5(TBytes{0, 5, 0x05, 0})->Data(), kTemplate);
  ExpectRaised([] { TBOFRecord(TBOFRecord::kId, TBytes{0x00, 0x05, 0x05, 0x00}); },
               static_cast<int32_t>(XlsErr::xeOldExcelVersion));

  TPxlStream pxl;
  TPxlSaveData pxl_save;
  TBOFRecord::CreateEmptyWorksheet(TSheetType::stWorksheet)->SaveToPxl(pxl, 0, pxl_save);
  EXPECT_EQ(pxl.Bytes(), (TBytes{9, 0x0F, 0x01, 0x10, 0x00}));
  // The Pxl format takes the worksheet BOF, but a chart BOF cannot be written to it and throws.
  EXPECT_THROW(TBOFRecord::CreateEmptyWorksheet(TSheetType::stChart)->SaveToPxl(pxl, 0, pxl_save), EDudiDurException);
}

TEST(WorkbookRecords, BofsSaveTheIdentificationOfTheBiffVersion) {
  // The record is made for 2016 so that its own identification differs from what is expected
  // below. Saving replaces it by one that depends on the Biff version, and for version 0 that is
  // the template.
  const auto bof = TBOFRecord::CreateEmptyWorkbook(6, 14420);
  TSaveData save;
  save.XlsBiffVersion = 1;
  EXPECT_EQ(SavedBody(*bof, save),
            (TBytes{0x00, 0x06, 0x05, 0x00, 0x1C, 0x20, 0xCD, 0x07, 0xC9, 0xC0, 0x00, 0x00, 0x06, 0x03, 0x00, 0x00}));
  save.XlsBiffVersion = 0;
  EXPECT_EQ(SavedBody(*bof, save), kTemplate);
  // Exclusion writes nothing at all, not even a header. This bit covers the BOF; the window record
  // further down answers to 0x04.
  save.ExcludedRecords = 0x08;
  EXPECT_TRUE(SavedBody(*bof, save).empty());
}

TEST(WorkbookRecords, Window1SavesAVisibleWindowAndItsLowOptions) {
  // Width and height, at bytes 4 to 7, are zero, and a window of that size could not be seen, so
  // both are saved as 1. The options word 0xFF38 loses its high byte on the way out.
  TWindow1Record window(TWindow1Record::kId, TBytes{0xFE, 0xFF, 0, 0, 0, 0, 0, 0, 0x38, 0xFF, 0, 0, 0, 0, 1, 0, 0x58, 2});
  EXPECT_EQ(window.Get_xWin(), -2);
  EXPECT_EQ(window.Get_dxWin(), 1);
  TSaveData save;
  const TBytes saved = SavedBody(window, save);
  EXPECT_EQ(BitOps::GetWord(saved, 4), 1);
  EXPECT_EQ(BitOps::GetWord(saved, 6), 1);
  EXPECT_EQ(BitOps::GetWord(saved, 8), 0x0038);
  EXPECT_EQ(window.GetWord(8), 0xFF38);  // the record keeps what it read

  TWindow1Record fresh;
  EXPECT_EQ(fresh.Get_dxWin(), 20985);
  EXPECT_EQ(fresh.Get_TabRatio(), 600);
  fresh.Set_FirstSheetVisible(2);
  // Setting the active sheet puts 3 at byte 10 and resets the first visible sheet at byte 12 to 0,
  // so the 2 set just before is gone. The selected count at byte 14 is 1.
  fresh.Set_ActiveSheet(3);
  EXPECT_EQ(TBytes(fresh.Data().begin() + 10, fresh.Data().begin() + 16), (TBytes{3, 0, 0, 0, 1, 0}));
  fresh.AddFutureStorage({u"<x/>"});
  // The clone must have its own list of stored parts: clearing the list of the original may not
  // empty that of the copy.
  const auto copy = fresh.MemberwiseClone();
  fresh.FutureStorage.clear();
  EXPECT_EQ(static_cast<TWindow1Record&>(*copy).FutureStorage.size(), 1u);
  save.ExcludedRecords = 0x04;
  EXPECT_TRUE(SavedBody(fresh, save).empty());
}

TEST(WorkbookRecords, CalculationSettings) {
  TMTRSettingsRecord threads;
  EXPECT_EQ(threads.Get_NumberOfThreads(), -1);
  // Counts above 1024 are cut to 1024, while 0 and -1 come back as they were set.
  for (const auto& [count, read] : {std::pair{2000, 1024}, {0, 0}, {-1, -1}, {4, 4}}) {
    threads.Set_NumberOfThreads(count);
    EXPECT_EQ(threads.Get_NumberOfThreads(), read) << count;
  }
  // Bytes 12 and 16 are set and the last four stay zero, so the record carries a count of 0, which
  // is read as 1 thread.
  TBytes zero_count(24, 0);
  zero_count[12] = zero_count[16] = 1;
  EXPECT_EQ(TMTRSettingsRecord(TMTRSettingsRecord::kId, zero_count).Get_NumberOfThreads(), 1);

  // A four-byte body ends before the id, which then reads as 0. Setting an id extends the body to
  // eight bytes and keeps the first word.
  TRecalcIdRecord short_id(TRecalcIdRecord::kId, TBytes{0xC1, 0x01, 0, 0});
  EXPECT_EQ(short_id.Get_RecalcId(), 0);
  short_id.Set_RecalcId(152511);
  EXPECT_EQ(short_id.Get_DataSize(), 8);
  EXPECT_EQ(short_id.GetWord(0), 0x01C1);
  EXPECT_EQ(short_id.Get_RecalcId(), 152511);
  for (int32_t version : {0, 1, 8}) ExpectRaised([&] { TRecalcIdRecord::GetBuildId(version); }, 0);
  TMemoryDataStream stream;
  TSaveData save;
  TRecalcIdRecord::SaveNewRecord(stream, save, 4);
  // The first four bytes are the record header and the next eight the body, which repeats the
  // record id. The last four are 0x0001EB1D, or 125725, low byte first.
  EXPECT_EQ(stream.Bytes(), (TBytes{0xC1, 0x01, 8, 0, 0xC1, 0x01, 0, 0, 0x1D, 0xEB, 0x01, 0x00}));

  EXPECT_FALSE(TForceFullCalculationRecord().Get_FullRecalc());
  EXPECT_TRUE(TCompressPicturesRecord().Get_Compression());
  TCompat12Record compat;
  EXPECT_TRUE(compat.Get_CompatCheck());
  compat.Set_CompatCheck(false);
  // The stored value is the reverse of the property: 1 at byte 12 means that the check is off.
  EXPECT_EQ(compat.GetCardinal(12), 1);
  EXPECT_EQ(compat.GetWord(0), TCompat12Record::kId);
}

TEST(WorkbookRecords, WorkbookOptionFlags) {
  TBookBoolRecord book;
  book.Set_SaveExternalLinkValues(false);
  // Stored in reverse as well: bit 0 is set when the values are not to be saved. It is still there
  // in the 0x41 below, so setting the link mode leaves it alone.
  EXPECT_EQ(book.GetWord(0), 1);
  EXPECT_FALSE(book.Get_SaveExternalLinkValues());
  book.Set_UpdateLinks(2);
  EXPECT_EQ(book.Get_UpdateLinks(), 2);
  book.Set_UpdateLinks(3);
  EXPECT_EQ(book.GetWord(0), 0x41);
  book.SetFlag(TBookBoolRecord::kHideBorderUnselLists, true);
  EXPECT_TRUE(book.GetFlag(TBookBoolRecord::kHideBorderUnselLists));

  TBookExtRecord ext;
  EXPECT_EQ(ext.Get_DataSize(), 22);
  EXPECT_EQ(ext.GetCardinal(12), 22);
  EXPECT_TRUE(ext.Get_ShowInkAnnotation());
  ext.Set_FilterPrivacy(true);
  EXPECT_EQ(ext.GetWord(16), 0x04);
  // The record is too short to hold this flag, so it reads as false although every byte is 0xFF.
  // Unlike the recalculation id above, setting the flag does not lengthen the record.
  TBookExtRecord short_ext(TBookExtRecord::kId, TBytes(20, 0xFF));
  EXPECT_FALSE(short_ext.Get_PublishedBookItems());
  short_ext.Set_PublishedBookItems(true);
  EXPECT_EQ(short_ext.Get_DataSize(), 20);
}

TEST(WorkbookRecords, CodeNamesAndWrittenOnlyRecords) {
  EXPECT_EQ(TCodeNameRecord(u"ThisWorkbook").Get_SheetName(), u"ThisWorkbook");
  // Cyrillic letters do not fit in one byte each, so this name must survive storage as 16-bit
  // characters.
  EXPECT_EQ(TCodeNameRecord(u"\u0414\u0430").Get_SheetName(), u"\u0414\u0430");
  // An empty body is filled with 0x04B0, which is 1200, the code page number of UTF-16.
  EXPECT_EQ(TInterfaceHdrRecord(TInterfaceHdrRecord::kId, {}).Data(), (TBytes{0xB0, 0x04}));

  TMemoryDataStream stream;
  TCalcModeRecord::SaveRecord(stream, 1);
  TRefModeRecord::SaveRecord(stream, true);
  TDeltaRecord::SaveRecord(stream, 0.001);
  TTemplateRecord::SaveNewRecord(stream);
  TDSFRecord::SaveDSF(stream);
  const auto records = WrittenRecords(stream.Bytes());
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0].Id, 0x000D);
  EXPECT_EQ(records[1].Body, (TBytes{1, 0}));
  EXPECT_EQ(BitConverter::ToDouble(records[2].Body, 0), 0.001);
  EXPECT_EQ(records[3].Id, 0x0060);
  EXPECT_TRUE(records[3].Body.empty());
  EXPECT_EQ(records[4].Body, (TBytes{0, 0}));
  // The first two records take six bytes each, a four-byte header and a two-byte body; the other
  // three give their own sizes, which must agree with what they wrote.
  EXPECT_EQ(static_cast<int64_t>(stream.Bytes().size()),
            2 * 6 + TDeltaRecord::StandardSize() + TTemplateRecord::GetSize(true) + TDSFRecord::StandardSize());
}

}  // namespace
