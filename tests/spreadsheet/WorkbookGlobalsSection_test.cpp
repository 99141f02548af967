// The workbook globals, the bound sheets and the theme record: what they write, that their sizes are
// the bytes written, and the empty workbook of every generation.
#include <gtest/gtest.h>

#include <map>

#include "EmptyWorkbook.h"
#include "WorkbookGlobalsSection.h"
#include "XlsTestSupport.h"

namespace vl::xls {
namespace {

using fixture::ExpectRaised;
using fixture::WrittenRecords;

// The save data is given addresses inside the globals, so the globals must outlive it.
TSaveData SaveDataOf(const TWorkbookGlobals& globals) {
  return TSaveData(&globals.WorkbookColors(), &globals.Borders(), &globals, 0, globals.BiffVersion());
}

TBytes Saved(const TWorkbookGlobals& globals) {
  TMemoryDataStream stream;
  TSaveData save = SaveDataOf(globals);
  globals.SaveToStream(stream, save);
  return stream.Bytes();
}

// An id that was not written has no entry, so reading it with at() throws and fails the test
// instead of giving 0.
std::map<int, int> CountById(const TBytes& bytes) {
  std::map<int, int> counts;
  for (const auto& record : WrittenRecords(bytes)) ++counts[record.Id];
  return counts;
}

// The result points into the given vector, so the caller must keep that vector in a variable while
// using it. Null means that no record has the id.
const fixture::TWrittenRecord* FirstOf(const std::vector<fixture::TWrittenRecord>& records, int id) {
  for (const auto& record : records)
    if (record.Id == id) return &record;
  return nullptr;
}

TEST(WorkbookGlobals, a_fresh_globals_object_holds_the_required_records_and_the_default_country) {
  TWorkbookGlobals globals;
  globals.EnsureRequiredRecords();
  const TBytes bytes = Saved(globals);
  // The total size is worked out apart from the writing, so the two can drift when a record
  // changes; this comparison catches it.
  EXPECT_EQ(static_cast<int64_t>(bytes.size()), globals.TotalSize());
  const auto counts = CountById(bytes);
  EXPECT_EQ(counts.at(0x0031), 1);  // FONT
  EXPECT_EQ(counts.at(0x003D), 1);  // WINDOW1
  EXPECT_EQ(counts.at(0x0293), 1);  // STYLE Normal
  EXPECT_EQ(globals.CellXF().Get_Count(), 1);
  const auto records = WrittenRecords(bytes);
  const auto* country = FirstOf(records, 0x008C);
  ASSERT_NE(country, nullptr);
  EXPECT_EQ(country->Body, (TBytes{1, 0, 1, 0}));
  // The stream must open with the BOF record and close with the EOF record.
  EXPECT_EQ(records.front().Id, 0x0809);
  EXPECT_EQ(records.back().Id, 0x000A);
}

// Nothing calls EnsureRequiredRecords here, so there is no BOF. Asking for the size fails in the
// same way as saving, so neither gives a partial answer.
TEST(WorkbookGlobals, saving_without_bof_raises_section_not_loaded) {
  TWorkbookGlobals globals;
  ExpectRaised([&] { Saved(globals); }, static_cast<int32_t>(XlsErr::xeSectionNotLoaded));
  ExpectRaised([&] { globals.TotalSize(); }, static_cast<int32_t>(XlsErr::xeSectionNotLoaded));
}

TEST(WorkbookGlobals, window_options_store_five_bits_and_keep_the_others) {
  TWorkbookGlobals globals;
  globals.EnsureRequiredRecords();
  // The stored mask is 0x3B, and 0xC4 holds the bits outside it. Setting 0xFF gives 0xC4 + 0x3B =
  // 0xFF in the record, while the getter returns just the masked 0x3B. Starting from 0, the same
  // call leaves 0x3B, so foreign bits of the argument are not taken over.
  globals.Window1(0).Set_Options(0xC4);
  globals.Set_WindowOptions(0xFF);
  EXPECT_EQ(globals.Window1(0).Get_Options(), 0xFF);
  EXPECT_EQ(globals.Get_WindowOptions(), 0x3B);
  globals.Window1(0).Set_Options(0);
  globals.Set_WindowOptions(0xFF);
  EXPECT_EQ(globals.Window1(0).Get_Options(), 0x3B);
}

TEST(WorkbookGlobals, options_create_and_drop_their_records) {
  TWorkbookGlobals globals;
  EXPECT_TRUE(globals.Get_CheckCompatibility());
  globals.Set_CheckCompatibility(false);
  EXPECT_FALSE(globals.Get_CheckCompatibility());
  // The default is expressed by having no record: turning the check back on removes the record,
  // and the getter still answers true. The thread count below works alike, with -1 standing for no
  // record.
  globals.Set_CheckCompatibility(true);
  EXPECT_EQ(globals.Compat12, nullptr);
  EXPECT_TRUE(globals.Get_CheckCompatibility());
  EXPECT_EQ(globals.Get_MultithreadRecalc(), -1);
  globals.Set_MultithreadRecalc(4);
  EXPECT_EQ(globals.Get_MultithreadRecalc(), 4);
  globals.Set_MultithreadRecalc(-1);
  EXPECT_EQ(globals.MtrSettings, nullptr);
  globals.Set_HasMacro(true);
  EXPECT_TRUE(globals.Get_HasMacro());
  // Sheets cannot be deleted once the macro flag is set, so the flag must be set before this call
  // for the error to appear.
  ExpectRaised([&] { globals.DeleteSheets(0, 1); }, static_cast<int32_t>(XlsErr::xeDeleteSheetWithMacros));
}

TEST(WorkbookGlobals, a_sheet_offset_past_32_bits_is_refused) {
  auto globals = CreateEmptyGlobals(TExcelFileFormat::v2003);
  // 0xFFFFFFFF is the largest offset that fits in 32 bits and is accepted; one more would lose its
  // top bit when stored, so it raises.
  globals->SheetSetOffset(0, 0xFFFFFFFFLL);
  EXPECT_EQ(globals->BoundSheets().Sheets.Get_Item(0)->GetOffset(), 0xFFFFFFFFLL);
  ExpectRaised([&] { globals->SheetSetOffset(0, 0x100000000LL); }, static_cast<int32_t>(XlsErr::xeExcelInvalid));
}

TEST(WorkbookGlobals, format_reads_outside_the_lists_give_format_zero) {
  auto globals = CreateEmptyGlobals(TExcelFileFormat::v2007);
  // The count is one past the last valid index. Such a read falls back to format 0 instead of
  // raising; sizes are in twentieths of a point, so 220 is 11 points.
  EXPECT_EQ(globals->GetCellFormat(globals->CellXF().Get_Count()).Font.Name, u"Calibri");
  EXPECT_EQ(globals->GetStyleFormat(globals->StyleXF().Get_Count()).Font.Size, 220);
}

TEST(WorkbookGlobals, add_style_format_replaces_a_named_style_and_appends_a_new_one) {
  auto globals = CreateEmptyGlobals(TExcelFileFormat::v2003);
  const int32_t styles = globals->StyleXF().Get_Count();
  TWbFormat bold = globals->GetStyleFormat(0);
  bold.Font.Style = TWbFontStyles::Of({TWbFontStyle::Bold});
  // Normal already exists, so its format is replaced in place at index 0, and cell format 0 turns
  // bold with it. An unknown name is appended, and its index equals the count taken before.
  EXPECT_EQ(globals->AddStyleFormat(bold, u"Normal"), 0);
  EXPECT_TRUE(globals->GetCellFormat(0).Font.Style.Contains(TWbFontStyle::Bold));
  EXPECT_EQ(globals->AddStyleFormat(bold, u"Mine"), styles);
}

// One row of expectations for a generation. A theme version of 0 means that no theme record is
// written, and a null title font skips the check of the Title style. Font sizes are in twentieths
// of a point.
struct TEmptyCase {
  TExcelFileFormat Generation;
  int Fonts, Xfs, Styles, Country, ThemeVersion;
  const char16_t* Font0;
  int Font0Size;
  const char16_t* TitleFont;
  const char16_t* Format5Contains;
};

// The class is empty; it exists to give the parameterised test its name and parameter type.
class EmptyWorkbookGlobals : public testing::TestWithParam<TEmptyCase> {};

TEST_P(EmptyWorkbookGlobals, hold_the_table_of_their_generation) {
  const TEmptyCase& c = GetParam();
  auto globals = CreateEmptyGlobals(c.Generation);
  const TBytes bytes = Saved(*globals);
  EXPECT_EQ(static_cast<int64_t>(bytes.size()), globals->TotalSize());
  const auto records = WrittenRecords(bytes);
  const auto counts = CountById(bytes);
  EXPECT_EQ(counts.at(0x0031), c.Fonts);
  EXPECT_EQ(counts.at(0x00E0), c.Xfs);
  EXPECT_EQ(counts.at(0x0293), c.Styles);
  // Eight format records are written although the list holds 45 formats, as checked further down.
  EXPECT_EQ(counts.at(0x041E), 8);
  EXPECT_EQ(counts.at(0x0085), 1);
  EXPECT_EQ(globals->GetSheetName(0), u"Sheet1");
  EXPECT_EQ(globals->GetSheetVisible(0), TXlsSheetVisible::svVisible);
  const auto* country = FirstOf(records, 0x008C);
  ASSERT_NE(country, nullptr);
  EXPECT_EQ(BitOps::GetWord(country->Body, 0), c.Country);
  EXPECT_EQ(BitOps::GetWord(country->Body, 2), c.Country);
  const auto* codepage = FirstOf(records, 0x0042);
  ASSERT_NE(codepage, nullptr);
  EXPECT_EQ(BitOps::GetWord(codepage->Body, 0), 1200);
  const auto* date1904 = FirstOf(records, 0x0022);
  ASSERT_NE(date1904, nullptr);
  EXPECT_EQ(BitOps::GetWord(date1904->Body, 0), 0);
  const auto* theme = FirstOf(records, 0x0896);
  if (c.ThemeVersion == 0) {
    EXPECT_EQ(theme, nullptr);
  } else {
    ASSERT_NE(theme, nullptr);
    // The body is a 12-byte header followed by the four-byte version, with no theme data after it.
    EXPECT_EQ(theme->Body.size(), 16u);
    EXPECT_EQ(BitOps::GetCardinal(theme->Body, 12), static_cast<uint32_t>(c.ThemeVersion));
  }
  EXPECT_EQ(globals->GetDefaultFont().Name, c.Font0);
  EXPECT_EQ(globals->GetDefaultFont().Size, c.Font0Size);
  // The first four fonts must equal the default one; the index is printed so that a failure names
  // the font.
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(globals->Fonts().GetFont(i), globals->GetDefaultFont()) << i;
  EXPECT_NE(globals->NumberFormats().Format(5).find(c.Format5Contains), UnicodeString::npos);
  EXPECT_EQ(globals->NumberFormats().Get_Count(), 45);  // no format past 44
  if (c.TitleFont) {
    const int32_t title = globals->Styles().GetStyle(u"Title");
    const TWbFont font = globals->GetStyleFormat(title).Font;
    EXPECT_EQ(font.Name, c.TitleFont);
    EXPECT_EQ(font.Size, 360);
  }
}

// The 2007 and 2010 rows differ in the generation alone. From 2013 on the title font changes, and
// the theme version tells 2013 and 2016 apart.
INSTANTIATE_TEST_SUITE_P(
    Generations, EmptyWorkbookGlobals,
    testing::Values(TEmptyCase{TExcelFileFormat::v2003, 4, 21, 6, 34, 0, u"Arial", 200, nullptr, u"\u20AC"},
                    TEmptyCase{TExcelFileFormat::v2007, 21, 62, 47, 1, 124226, u"Calibri", 220, u"Cambria", u"$"},
                    TEmptyCase{TExcelFileFormat::v2010, 21, 62, 47, 1, 124226, u"Calibri", 220, u"Cambria", u"$"},
                    TEmptyCase{TExcelFileFormat::v2013, 21, 62, 47, 1, 153222, u"Calibri", 220, u"Calibri Light", u"$"},
                    TEmptyCase{TExcelFileFormat::v2016, 21, 62, 47, 1, 164011, u"Calibri", 220, u"Calibri Light",
                               u"$"}));

TEST(ThemeRecord, record_data_splits_into_continuations_of_at_most_8223_bytes) {
  struct TCase {
    size_t Length;
    std::vector<size_t> Bodies;
  };
  // Each continuation repeats a 12-byte header, which leaves 8223 - 12 = 8211 bytes for data. With
  // 8224 bytes the first record takes 8223, and the last byte goes into a continuation of 12 + 1 =
  // 13. The lengths 8223 + 8211 and one more test the same edge for the second record.
  for (const TCase& c : {TCase{16, {16}}, TCase{8223, {8223}}, TCase{8224, {8223, 13}},
                         TCase{8223 + 8211, {8223, 8223}}, TCase{8223 + 8212, {8223, 8223, 13}}}) {
    TBytes data(c.Length, 7);
    TThemeRecord theme(data, {});
    TMemoryDataStream stream;
    TSaveData save;
    theme.SaveToStream(stream, save, 0);
    const auto records = WrittenRecords(stream.Bytes());
    ASSERT_EQ(records.size(), c.Bodies.size()) << c.Length;
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].Id, i == 0 ? 0x0896 : 0x087F);
      EXPECT_EQ(records[i].Body.size(), c.Bodies[i]);
    }
    EXPECT_EQ(static_cast<int64_t>(stream.Bytes().size()), theme.TotalSize64()) << c.Length;
    // Read back: the continuations join into the same data.
    std::vector<TBytes> parts;
    // The parts are passed with their headers still on; a header left in by the constructor would
    // make the joined data longer than the original.
    for (size_t i = 1; i < records.size(); ++i) parts.push_back(records[i].Body);
    EXPECT_EQ(TThemeRecord(records[0].Body, parts).RecordData(), data);
  }
}

TEST(ThemeRecord, a_standard_theme_writes_nothing_and_a_short_continuation_is_invalid) {
  TThemeRecord theme;
  theme.CalcData();
  EXPECT_EQ(theme.TotalSize(), 0);
  TBytes body(20, 0);
  BitOps::SetCardinal(body, 12, 153222);
  EXPECT_EQ(TThemeRecord(body, {}).Get_Theme()->Get_ThemeVersion(), 153222);
  // Eleven bytes cannot hold the 12-byte header of a continuation, so the constructor raises.
  ExpectRaised([&] { TThemeRecord(body, {TBytes(11, 0)}); }, static_cast<int32_t>(XlsErr::xeExcelInvalid));
}

// Builds a record body from 16-bit values, low byte first.
TBytes Words(std::initializer_list<uint16_t> values) {
  TBytes bytes;
  for (const uint16_t value : values) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
  }
  return bytes;
}

void AddSheets(TBoundSheetList& list, std::initializer_list<const char16_t*> names) {
  for (const char16_t* name : names) list.AddFromFile(std::make_unique<TBoundSheetRecord>(0, 0, name));
}

TEST(BoundSheets, tab_ids_from_file_count_only_when_one_per_sheet) {
  TBoundSheetList short_list;
  AddSheets(short_list, {u"A", u"B", u"C", u"D"});
  // Three ids for four sheets cannot be matched up, so the whole list is dropped. Each sheet then
  // answers with its position plus one, and nothing is counted for saving.
  short_list.AddTabIdFromFile(Words({7, 8, 9}));
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(short_list.GetTabId(i), static_cast<uint32_t>(i + 1));
  EXPECT_EQ(short_list.TabIdsTotalSize(), 0);

  TBoundSheetList with_zero;
  AddSheets(with_zero, {u"A", u"B", u"C"});
  // The number of ids fits the sheets here, but a zero among them also discards the whole list.
  with_zero.AddTabIdFromFile(Words({5, 0, 6}));
  EXPECT_EQ(with_zero.TabIdCount(), 0);

  TBoundSheetList full;
  AddSheets(full, {u"A", u"B"});
  full.AddTabIdFromFile(Words({9, 4}));
  EXPECT_EQ(full.GetTabId(0), 9u);
  // A new sheet gets the highest id plus one: with 9 and 4 in the list that is 10, put at the
  // sheet's own position.
  full.InsertSheet(1, 0, u"Sheet");
  EXPECT_EQ(full.GetTabId(1), 10u);
  // Four bytes of record header and two for each of the three ids.
  EXPECT_EQ(full.TabIdsTotalSize(), 4 + 6);
  TMemoryDataStream stream;
  full.SaveTabIds(stream);
  EXPECT_EQ(stream.Bytes(), (TBytes{0x3D, 0x01, 6, 0, 9, 0, 10, 0, 4, 0}));
  // Three bytes are not a whole number of 16-bit ids, so the body is refused with an error, unlike
  // the count mismatch above, which is quietly dropped.
  ExpectRaised([&] { full.AddTabIdFromFile(TBytes{1, 0, 2}); }, static_cast<int32_t>(XlsErr::xeExcelInvalid));
}

TEST(BoundSheets, ids_past_65534_are_dropped_and_positions_serve) {
  TBoundSheetList list;
  AddSheets(list, {u"A"});
  list.AddTabIdFromFile(Words({65534}));
  // The next id would be 65535, past the limit, so all ids are dropped and the sheet at index 1
  // answers with 2.
  list.InsertSheet(1, 0, u"Sheet");
  EXPECT_EQ(list.TabIdCount(), 0);
  EXPECT_EQ(list.GetTabId(1), 2u);
}

TEST(BoundSheets, new_names_start_after_the_sheet_count_and_skip_taken_ones) {
  TBoundSheetList list;
  AddSheets(list, {u"Sheet1", u"Sheet3"});
  // The search starts at the sheet count plus one. With two sheets it tries Sheet3, finds it taken
  // and settles on Sheet4; the next insertion has three sheets, so it tries Sheet4 and takes
  // Sheet5.
  list.InsertSheet(2, 0, u"Sheet");
  EXPECT_EQ(list.Sheets.GetSheetName(2), u"Sheet4");
  list.InsertSheet(0, 0, u"Sheet");
  EXPECT_EQ(list.Sheets.GetSheetName(0), u"Sheet5");
  EXPECT_EQ(list.FindSheet(u"sheet3"), 2);
  // Deleting the first sheet moves the others down by one, which leaves Sheet1, Sheet3 and Sheet4
  // at 0 to 2.
  list.DeleteSheet(0);
  EXPECT_EQ(list.FindSheet(u"SHEET4"), 2);
  ExpectRaised([&] { list.SetSheetName(0, u"sheet3"); }, static_cast<int32_t>(XlsErr::xeDuplicateSheetName));
  // A slash is not allowed in a sheet name; it is replaced by an underscore rather than refused.
  list.SetSheetName(0, u"a/b");
  EXPECT_EQ(list.Sheets.GetSheetName(0), u"a_b");
  // Three sheets are left, so index 3 is one past the last.
  ExpectRaised([&] { list.TotalRangeSize(3); }, static_cast<int32_t>(XlsErr::xeInvalidSheetNumber));
}

}  // namespace
}  // namespace vl::xls
