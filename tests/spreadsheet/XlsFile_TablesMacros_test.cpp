// Charts, search and sort stand-ins, auto-filters, tables, custom XML parts and macros.
#include <gtest/gtest.h>

#include "ElCompoundFile.h"
#include "KV_Classes.h"
#include "Ole2File.h"
#include "OtherStreamsImage.h"
#include "XlsFile.h"
#include "XlsFileFixture.h"
#include "XlsTestSupport.h"

namespace vl::xls::xlsfile_tables_test {
namespace {

using fixture::ExpectRaised;
using fixture::NewBook;

// Both overloads give the plain number that ExpectRaised compares, so one helper serves the errors
// of either enum.
int32_t Code(WbErr error) { return static_cast<int32_t>(error); }
int32_t Code(XlsErr error) { return static_cast<int32_t>(error); }

// Creates a stream directly below the given storage and closes it before returning, so each stream
// is finished before the next one is started.
void WriteStream(TElCompoundFileStorageEntry* storage, const UnicodeString& name, const RawByteString& bytes) {
  TElCompoundFileVirtualStream* stream = storage->CreateStream(name)->GetVirtualStream();
  stream->WriteString(bytes);
  stream->Close();
}

// The other streams of a workbook with a macro project: the template's property sets are left out.
RawByteString ImageWithMacros() {
  TMemoryStream file;
  TElCompoundFileStorage storage;
  storage.CreateNew(&file, 3);
  WriteStream(storage.GetRootEntry(), u"Workbook", {});
  TElCompoundFileStorageEntry* project = storage.GetRootEntry()->CreateSubStorage(u"_VBA_PROJECT_CUR");
  WriteStream(project, u"PROJECT", "ID=\"{00000000}\"\r\n");
  // 300 bytes lie under the 4096-byte cutoff of the compound file format, so this stream belongs
  // in the mini stream.
  WriteStream(project->CreateSubStorage(u"VBA"), u"dir", RawByteString(300, 'd'));
  WriteStream(storage.GetRootEntry(), u"_VBA_PROJECT", "old");
  // The storage is closed first, so that the bytes returned are those of the finished compound
  // file.
  storage.Close();
  return file.Data();
}

// Gives the full paths of the streams in a compound file image; each path starts with the root
// entry's name between NUL characters, as the last test spells out.
std::vector<UnicodeString> StreamsOf(const RawByteString& image) {
  TMemoryStream source(image);
  TOle2File file(source);
  return file.ListStreams();
}

TEST(XlsFileTables, ChartSearchAndSortStandIns) {
  auto book = NewBook();
  // With no charts on the sheet, index 1 is reported as an empty list and not as out of range.
  ExpectRaised([&] { book->GetChart(1, u""); }, Code(WbErr::feParamEmptyList), {"ObjectIndex"});
  EXPECT_EQ(book->GetChart(1, u"@chart"), nullptr);
  // Returns the text of the library's exception, or an empty string when the call returns
  // normally, so a call that stops raising fails the comparison.
  const auto message = [](const std::function<void()>& call) {
    try {
      call();
    } catch (const EDudiDurException& e) {
      return StringToUTF8(e.Message());
    }
    return std::string();
  };
  EXPECT_EQ(message([&] { book->Find(TCellValue(1.0), TXlsCellRange::Null(), TCellAddress(), 0); }),
            "Search and replace is not available.");
  EXPECT_EQ(message([&] { book->Replace(TCellValue(1.0), TCellValue(2.0), TXlsCellRange::Create(1, 1, 2, 2), 0); }),
            "Search and replace is not available.");
  EXPECT_EQ(message([&] { book->Sort(TXlsCellRange::Create(1, 1, 2, 2), true, {1}, {0}, false); }), "Sorting is not available.");
  // NewFile is not called on this book. The same arguments gave feParamEmptyList above, so this
  // shows that the open check comes before the list check.
  TXlsFile closed;
  ExpectRaised([&] { closed.GetChart(1, u""); }, Code(WbErr::feNoOpenFile));
}

TEST(XlsFileTables, AutoFilterRange) {
  auto book = NewBook();
  EXPECT_TRUE(book->GetAutoFilterRange().IsNull());
  EXPECT_FALSE(book->HasAutoFilter());
  // The columns are given in reverse, 4 then 2, and the stored range still runs from column 2 to
  // column 4 of row 2.
  book->SetAutoFilter(2, 4, 2);
  EXPECT_TRUE(book->GetAutoFilterRange() == TXlsCellRange::Create(2, 2, 2, 4));
  EXPECT_TRUE(book->HasAutoFilter());
  EXPECT_TRUE(book->HasAutoFilter(2, 3));
  // The filter covers its header row alone: (2, 3) lies inside, while (3, 3) is one row below it.
  EXPECT_FALSE(book->HasAutoFilter(3, 3));
  ExpectRaised([&] { book->SetAutoFilter(2, 0, 3); }, Code(WbErr::feInvalidColumn));
  ExpectRaised([&] { book->HasAutoFilter(0, 1); }, Code(WbErr::feInvalidRow));
  book->RemoveAutoFilter();
  EXPECT_TRUE(book->GetAutoFilterRange().IsNull());
}

TEST(XlsFileTables, AddTableReadsItsHeaderCells) {
  auto book = NewBook(2);
  book->SetCellValue(1, 1, TCellValue(u"Name"), -1);
  book->SetCellValue(1, 2, TCellValue(u"Amount"), -1);
  // Both column names are left empty, so AddTable has to take them from A1 and B1; the second
  // column also sets totals function 1, which must survive that step.
  TTableDefinition definition{u"Sales", TXlsCellRange::Create(1, 1, 4, 2), true, 1, u"TableStyleMedium2",
                              {{}, {{}, 1, {}}}};
  book->AddTable(definition);
  EXPECT_EQ(book->Get_TableCountInSheet(), 1);
  const TTableDefinition stored = book->GetTable(1);
  EXPECT_EQ(stored.Columns[0].Name, u"Name");
  EXPECT_EQ(stored.Columns[1].Name, u"Amount");
  EXPECT_EQ(stored.Columns[1].TotalsRowFunction, 1);
  EXPECT_TRUE(stored.Range == definition.Range);
  // Names are matched without regard to case. An unknown name gives an empty optional, while an
  // index past the last table raises.
  EXPECT_TRUE(book->GetTable(u"SALES").has_value());
  EXPECT_FALSE(book->GetTable(u"Other").has_value());
  // The arguments are sheet, row and column. Row 3 lies in the table's rows 1 to 4; row 5 is just
  // below them and gives an empty name.
  EXPECT_EQ(book->GetTableName(1, 3, 2), u"Sales");
  EXPECT_EQ(book->GetTableName(1, 5, 2), u"");
  ExpectRaised([&] { book->GetTable(2); }, Code(WbErr::feParamOutOfRange), {"Index"});

  struct TCase {
    TCellValue Second;
    XlsErr Error;
  };
  // A1 of the second sheet stays "Name" while B1 changes. A number and an empty cell both count as
  // a header that is no string, and "NAME" repeats "Name" because case is ignored.
  book->Set_ActiveSheet(2);
  book->SetCellValue(1, 1, TCellValue(u"Name"), -1);
  for (const TCase& c : {TCase{TCellValue(3.0), XlsErr::xeTableHeaderNotString},
                         TCase{TCellValue(u"NAME"), XlsErr::xeTableHeaderDuplicate},
                         TCase{TCellValue(), XlsErr::xeTableHeaderNotString}}) {
    book->SetCellValue(1, 2, c.Second, -1);
    ExpectRaised([&] { book->AddTable({u"Bad", TXlsCellRange::Create(1, 1, 3, 2)}); }, Code(c.Error));
  }
  // Table names are unique across the workbook, ignoring case: "sales" on this sheet clashes with
  // "Sales" on the first.
  ExpectRaised([&] { book->AddTable({u"sales", TXlsCellRange::Create(5, 1, 6, 1), false}); }, Code(XlsErr::xeInvalidName));
  // Without a header row there are no cells to read names from, so the second column is named
  // "Column2" by its position.
  book->AddTable({u"Plain", TXlsCellRange::Create(5, 1, 6, 2), false});
  EXPECT_EQ(book->GetTable(1).Columns[1].Name, u"Column2");
  EXPECT_EQ(book->GetTableSheet(u"plain"), 2);
  EXPECT_EQ(book->GetTableSheet(u"Sales"), 1);
  EXPECT_EQ(book->Get_TableCountInWorkbook(), 2);
  // These inner lists count from 0, so item 1 is the second sheet. Ids run on across sheets, and
  // the rejected tables used none up: "Plain" gets 2 after "Sales".
  EXPECT_EQ(book->Workbook().Sheets().Get_Item(1)->Tables.Item(0).Id, 2);

  book->DeleteTable(u"Sales");
  EXPECT_FALSE(book->HasTable(u"Sales"));
  ExpectRaised([&] { book->GetTableSheet(u"Sales"); }, Code(WbErr::feTableNotFound));
  // The second sheet is still active, so this removes "Plain", the last table left.
  book->DeleteAllTablesInSheet();
  EXPECT_EQ(book->Get_TableCountInWorkbook(), 0);
}

TEST(XlsFileTables, CustomXmlParts) {
  auto book = NewBook();
  ExpectRaised([&] { book->GetCustomXmlPart(0); }, Code(WbErr::feParamEmptyList), {"Position"});
  book->AddCustomXmlPart({"<a/>", {u"urn:a"}});
  book->AddCustomXmlPart({"<b/>", {}});
  // Positions count from 1. Position 0 now raises a range error, where the empty list above raised
  // its own.
  ExpectRaised([&] { book->GetCustomXmlPart(0); }, Code(WbErr::feParamOutOfRange), {"Position"});
  EXPECT_TRUE((book->GetCustomXmlPart(1) == TCustomXmlPart{"<a/>", {u"urn:a"}}));
  // The later part moves up, so "<b/>" is found at position 1 afterwards.
  book->RemoveCustomXmlPart(1);
  EXPECT_EQ(book->Get_CustomXmlPartCount(), 1);
  EXPECT_EQ(book->GetCustomXmlPart(1).Xml, "<b/>");
}

TEST(XlsFileTables, MacroBytesAndFlag) {
  auto book = NewBook();
  book->SetMacrodata(std::nullopt);
  EXPECT_FALSE(book->HasMacros());
  book->SetMacrodata(RawByteString("vba project"));
  EXPECT_TRUE(book->HasMacros());
  EXPECT_TRUE(book->HasMacroXlsm());
  // Passing nullopt leaves the stored macro bytes as they are; it is RemoveMacros below that
  // clears them.
  book->SetMacrodata(std::nullopt);
  EXPECT_TRUE(book->HasMacros());
  EXPECT_EQ(book->GetMacroData(), "vba project");
  book->RemoveMacros();
  EXPECT_FALSE(book->HasMacros());
  EXPECT_FALSE(book->HasMacroXlsm());
  // The template's other streams hold no macro storage.
  EXPECT_EQ(book->GetMacroData(), "");
}

TEST(XlsFileTables, XlsMacroStoragesAreExtractedAndRemoved) {
  auto book = NewBook();
  book->SetOtherStreams(ImageWithMacros());
  const RawByteString project = book->GetMacroData();
  ASSERT_FALSE(project.empty());
  const std::vector<UnicodeString> streams = StreamsOf(project);
  // The NULs are made by count and character, because a literal that begins with NUL would be
  // taken as empty. PROJECT is expected right below the root: the contents of _VBA_PROJECT_CUR
  // become the top level of the extracted project.
  const UnicodeString root = UnicodeString(1, u'\0') + u"Root Entry" + UnicodeString(1, u'\0');
  EXPECT_NE(std::find(streams.begin(), streams.end(), root + u"PROJECT"), streams.end());
  book->RemoveMacros();
  for (const UnicodeString& path : StreamsOf(book->OtherStreams()))
    EXPECT_EQ(path.find(u"VBA"), UnicodeString::npos) << StringToUTF8(path);
  EXPECT_EQ(book->GetMacroData(), "");
  EXPECT_FALSE(book->HasMacros());
}

}  // namespace
}  // namespace vl::xls::xlsfile_tables_test
