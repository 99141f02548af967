// The workbook: exact sizes and bound-sheet offsets of every save, the empty workbook of each
// generation, sheet visibility and code names at save, sheet insertion, and the record loop of a load
// replaying what the model wrote.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "WorkbookSamples.h"
#include "XlsTestSupport.h"

namespace vl::xls {
namespace {

using fixture::ExpectRaised;
using fixture::TWrittenRecord;
using fixture::WrittenRecords;

// A generation added here gets the size and offset checks. Its template settings need their own
// row in the test of the empty sheet, which does not use this list.
constexpr TExcelFileFormat kGenerations[] = {TExcelFileFormat::v2003, TExcelFileFormat::v2007, TExcelFileFormat::v2010,
                                             TExcelFileFormat::v2013, TExcelFileFormat::v2016};

int32_t Code(XlsErr error) { return static_cast<int32_t>(error); }

// The result points into the workbook's globals, so the workbook must outlive it. Each save below
// gets a fresh one.
TSaveData SaveDataOf(const TWorkbook& workbook) {
  const TWorkbookGlobals& globals = workbook.Globals();
  return TSaveData(&globals.WorkbookColors(), &globals.Borders(), &globals, 0, globals.BiffVersion());
}

// The workbook is not const because a save can correct the model: a first visible tab that is out
// of range is replaced, as the visibility test shows.
TBytes Saved(TWorkbook& workbook) {
  TMemoryDataStream stream;
  TSaveData save = SaveDataOf(workbook);
  workbook.SaveToStream(stream, save);
  return stream.Bytes();
}

// Every bound sheet's offset names a worksheet BOF; the globals end where the first sheet starts.
void ExpectOffsetsAtSheetBofs(const TBytes& bytes, const TWorkbook& workbook) {
  std::vector<uint32_t> offsets;
  size_t globals_end = 0;
  for (size_t at = 0; at + 4 <= bytes.size();) {
    const uint16_t id = BitOps::GetWord(bytes, at), size = BitOps::GetWord(bytes, at + 2);
    // The first four bytes of the record's body, right after its four-byte header, are the offset
    // of the sheet's BOF from the start of the stream.
    if (id == 0x0085) offsets.push_back(BitOps::GetCardinal(bytes, at + 4));
    at += 4 + size;
    // Each sheet ends with an EOF record too, so only the first one counts. The position has
    // already moved past the record, which makes it the length of the globals.
    if (id == 0x000A && globals_end == 0) globals_end = at;
  }
  ASSERT_EQ(offsets.size(), static_cast<size_t>(workbook.Sheets().Get_Count()));
  EXPECT_EQ(static_cast<int64_t>(globals_end), workbook.Globals().TotalSize());
  for (size_t i = 0; i < offsets.size(); ++i) {
    // Guards the two reads below, which reach up to byte 7 of the BOF. The word at 6 is the second
    // of the body: four bytes of header, then two of version.
    ASSERT_LT(offsets[i] + 8, bytes.size());
    EXPECT_EQ(BitOps::GetWord(bytes, offsets[i]), 0x0809) << i;
    EXPECT_EQ(BitOps::GetWord(bytes, offsets[i] + 6), 0x0010) << i;
  }
}

TEST(Workbook, every_save_writes_exactly_its_total_size_with_offsets_at_the_sheet_bofs) {
  for (const TExcelFileFormat generation : kGenerations) {
    SCOPED_TRACE(static_cast<int>(generation));
    TWorkbookFileSettings settings;
    settings.FileFormat = generation;
    for (bool filled : {false, true}) {
      auto workbook = filled ? fixture::FilledWorkbook(generation, &settings) : TWorkbook::CreateEmpty(generation, &settings);
      // Taken before the save, because the sizes have to be right in advance: the offsets in the
      // globals are written ahead of the sheets they point to.
      const int64_t expected = workbook->TotalSize();
      const TBytes bytes = Saved(*workbook);
      EXPECT_EQ(static_cast<int64_t>(bytes.size()), expected) << filled;
      ExpectOffsetsAtSheetBofs(bytes, *workbook);
      // Each sheet is also saved alone, so that a size too large in one and too small in another
      // cannot cancel out in the total.
      for (int32_t i = 0; i < workbook->Sheets().Get_Count(); ++i) {
        const TSheet& sheet = *workbook->Sheets().Get_Item(i);
        TMemoryDataStream stream;
        TSaveData save = SaveDataOf(*workbook);
        sheet.SaveToStream(stream, save);
        EXPECT_EQ(static_cast<int64_t>(stream.Bytes().size()), sheet.TotalSize()) << i;
      }
      TMemoryDataStream one;
      TSaveData save = SaveDataOf(*workbook);
      const TXlsCellRange range = TXlsCellRange::Create(0, 0, 10, 10);
      workbook->SaveRangeToStream(one, save, range, 0);
      // The range save writes globals for a single sheet, so its size is counted with
      // TotalSheetSize and not with the size of the full globals.
      EXPECT_EQ(static_cast<int64_t>(one.Bytes().size()),
                workbook->Globals().TotalSheetSize(0) + workbook->Sheets().Get_Item(0)->TotalRangeSize(range));
    }
  }
}

// The pointer leads into the caller's vector, which must stay alive and unchanged while it is
// used. A missing record gives null, so the tests assert before reading a body.
const TWrittenRecord* First(const std::vector<TWrittenRecord>& records, uint16_t id) {
  for (const auto& record : records)
    if (record.Id == id) return &record;
  return nullptr;
}

// Copies the bytes because a double at an arbitrary offset may be misaligned. The body must hold
// eight bytes from there on; nothing here checks it.
double DoubleAt(const TBytes& body, size_t at) {
  double value = 0;
  std::memcpy(&value, body.data() + at, 8);
  return value;
}

TEST(Workbook, the_empty_sheet_of_each_generation_holds_its_template_settings) {
  // A Resolution of 0 and a negative Left mean that the values are not checked, as for v2003.
  // Paper, Scale and Header are compared in every case, so a 0 in Paper is a real expectation.
  struct TCase {
    TExcelFileFormat Generation;
    int RowHeight, ColWidth, Paper, Scale, Resolution;
    double Left, Top, Header;
  };
  for (const TCase& c : {TCase{TExcelFileFormat::v2003, 255, 10, 0, 255, 0, -1, -1, 0.5},
                         TCase{TExcelFileFormat::v2007, 300, 8, 1, 100, 300, 0.7, 0.75, 0.3},
                         TCase{TExcelFileFormat::v2013, 300, 8, 1, 100, 300, 0.7, 0.75, 0.3},
                         TCase{TExcelFileFormat::v2016, 300, 8, 1, 100, 600, 0.7, 0.75, 0.3}}) {
    SCOPED_TRACE(static_cast<int>(c.Generation));
    auto workbook = TWorkbook::CreateEmpty(c.Generation);
    ASSERT_EQ(workbook->Sheets().Get_Count(), 1);
    const TSheet& sheet = *workbook->Sheets().Get_Item(0);
    TMemoryDataStream stream;
    TSaveData save = SaveDataOf(*workbook);
    sheet.SaveToStream(stream, save);
    const auto records = WrittenRecords(stream.Bytes());
    ASSERT_NE(First(records, 0x0225), nullptr);
    EXPECT_EQ(BitOps::GetWord(First(records, 0x0225)->Body, 2), c.RowHeight);
    ASSERT_NE(First(records, 0x0055), nullptr);
    EXPECT_EQ(BitOps::GetWord(First(records, 0x0055)->Body, 0), c.ColWidth);
    const TWrittenRecord* setup = First(records, 0x00A1);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(BitOps::GetWord(setup->Body, 0), c.Paper);
    EXPECT_EQ(BitOps::GetWord(setup->Body, 2), c.Scale);
    if (c.Resolution) EXPECT_EQ(BitOps::GetWord(setup->Body, 12), c.Resolution);
    EXPECT_DOUBLE_EQ(DoubleAt(setup->Body, 16), c.Header);
    if (c.Left > 0) {
      ASSERT_NE(First(records, 0x0026), nullptr);
      EXPECT_DOUBLE_EQ(DoubleAt(First(records, 0x0026)->Body, 0), c.Left);
      ASSERT_NE(First(records, 0x0028), nullptr);
      EXPECT_DOUBLE_EQ(DoubleAt(First(records, 0x0028)->Body, 0), c.Top);
    }
    // None of these records may appear, since the template sheet has settings but no cells.
    for (const uint16_t cell : {0x0203, 0x027E, 0x00FD, 0x0201, 0x0205, 0x00BD, 0x00BE}) EXPECT_EQ(First(records, cell), nullptr);
    EXPECT_TRUE(sheet.Get_Selected());
    EXPECT_EQ(workbook->Globals().GetSheetName(0), u"Sheet1");
  }
}

TEST(Workbook, visibility_is_checked_and_the_first_visible_tab_fixed_at_save) {
  auto workbook = TWorkbook::CreateEmpty(TExcelFileFormat::v2007);
  workbook->InsertSheets(-1, nullptr, 2, 1);
  TWorkbookGlobals& globals = workbook->Globals();
  // Sheet 0 is still the active one, so hiding it makes the save fail although two other sheets
  // are visible.
  globals.SetSheetVisible(0, TXlsSheetVisible::svHidden);
  ExpectRaised([&] { Saved(*workbook); }, Code(XlsErr::xeNoVisibleSheetSelected));
  workbook->Set_ActiveSheet(2);
  globals.SetSheetVisible(1, TXlsSheetVisible::svVeryHidden);
  // Index 7 is past the three sheets. With 0 hidden and 1 very hidden, the save has to settle on
  // 2, the only visible one.
  globals.SetFirstSheetVisible(7);
  Saved(*workbook);
  EXPECT_EQ(globals.GetFirstSheetVisible(), 2);
  globals.SetSheetVisible(2, TXlsSheetVisible::svHidden);
  // Without a selected sheet, the error expected is the lack of any visible sheet and not the
  // hidden selection met above.
  workbook->Sheets().Get_Item(2)->Set_Selected(false);
  ExpectRaised([&] { Saved(*workbook); }, Code(XlsErr::xeNoVisibleSheets));
}

TEST(Workbook, code_names_come_from_sheet_names_and_skip_taken_ones) {
  auto workbook = TWorkbook::CreateEmpty(TExcelFileFormat::v2007);
  workbook->InsertSheets(-1, nullptr, 3, 1);
  TWorkbookGlobals& globals = workbook->Globals();
  globals.SetSheetName(0, u"Sales (2)");
  globals.SetSheetName(1, u"Data2");
  globals.SetSheetName(2, u"Plain");
  globals.SetSheetName(3, u"Data");
  // The taken names are in capitals while the sheet is called Data2, so reaching Data4 depends on
  // a comparison that ignores case. An exact one would accept Data2 unchanged.
  workbook->Sheets().Get_Item(2)->Set_CodeName(u"DATA2");
  globals.Set_CodeName(u"DATA3");
  workbook->FixCodeNames();
  EXPECT_EQ(workbook->Sheets().Get_Item(0)->Get_CodeName(), u"");  // no VBA project: nothing happens
  globals.Set_HasMacro(true);
  workbook->FixCodeNames();
  EXPECT_EQ(workbook->Sheets().Get_Item(0)->Get_CodeName(), u"Sales (2)");
  EXPECT_EQ(workbook->Sheets().Get_Item(1)->Get_CodeName(), u"Data4");  // DATA2 and DATA3 taken
  EXPECT_EQ(workbook->Sheets().Get_Item(3)->Get_CodeName(), u"Data");
}

TEST(Workbook, inserting_copies_before_the_source_copies_the_sheet_that_was_at_the_source) {
  auto workbook = TWorkbook::CreateEmpty(TExcelFileFormat::v2010);
  workbook->InsertSheets(-1, nullptr, 1, 1);
  workbook->Sheets().Get_Item(1)->Cells->SetValue(0, 0, TCellValue(2.0), 0);
  // Both copies go in front of sheet 0, so the source moves from index 1 to 3 and the old first
  // sheet to 2. Copying by the old index after the shift would take the wrong sheet.
  workbook->InsertSheets(1, nullptr, 2, 0);
  ASSERT_EQ(workbook->Sheets().Get_Count(), 4);
  ASSERT_EQ(workbook->Globals().Get_SheetCount(), 4);
  for (int32_t i : {0, 1, 3}) {
    int32_t xf = 0;
    TCellValue value;
    workbook->Sheets().Get_Item(i)->Cells->GetValue(0, 0, xf, value);
    EXPECT_TRUE(value == TCellValue(2.0)) << i;
  }
  EXPECT_EQ(workbook->Globals().GetSheetName(0), u"Sheet3");
  EXPECT_EQ(workbook->Globals().GetSheetName(1), u"Sheet4");
  // With four sheets, 4 is one past the last source. The next call fails on its position, 5,
  // instead.
  ExpectRaised([&] { workbook->InsertSheets(4, nullptr, 1, 0); }, Code(XlsErr::xeInvalidSheetNumber));
  ExpectRaised([&] { workbook->InsertSheets(-1, nullptr, 1, 5); }, Code(XlsErr::xeInvalidSheetNumber));
  // Removes the two copies, which leaves Sheet1 and Sheet2. The search that follows finds the
  // second in spite of the different case.
  workbook->DeleteSheets(0, 2);
  EXPECT_EQ(workbook->Sheets().Get_Count(), 2);
  int32_t index = -1;
  EXPECT_TRUE(workbook->FindSheet(u"SHEET2", index));
  EXPECT_EQ(index, 1);
}

// Replays a record stream this model wrote: bound sheets, tab ids, windows and numbers; every other
// record is skipped.
class TReplayLoader : public IRecordLoader, public ISheetLoader {
 public:
  explicit TReplayLoader(TBytes bytes) : bytes_(std::move(bytes)) {}

  // Moves to the next record and keeps its identifier and body for the methods below. The result 0
  // means that fewer than four bytes, less than a header, were left.
  int32_t ReadHeader() override {
    if (next_ + 4 > bytes_.size()) {
      eof_ = true;
      return 0;
    }
    const size_t size = BitOps::GetWord(bytes_, next_ + 2);
    // The check above guarantees that a header is present, so the subtraction cannot wrap. It has
    // to come before the copy, which would otherwise run past the end of the stream.
    if (size > bytes_.size() - next_ - 4) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
    id_ = BitOps::GetWord(bytes_, next_);
    body_.assign(bytes_.begin() + static_cast<ptrdiff_t>(next_ + 4), bytes_.begin() + static_cast<ptrdiff_t>(next_ + 4 + size));
    next_ += 4 + size;
    return id_;
  }
  bool Eof() const override { return eof_; }
  // Reads nothing itself: it turns the record of the last ReadHeader into a BOF, or gives null if
  // that record is of another kind.
  std::unique_ptr<TBOFRecord> ReadBOF() override {
    return id_ == TBOFRecord::kId ? std::make_unique<TBOFRecord>(id_, body_) : nullptr;
  }
  void SetSheetIndex(int32_t index) override { sheet_index_ = index; }
  void LoadGlobals(TWorkbookGlobals& globals) override {
    // Stops at the EOF record of the globals, leaving the cursor on the first sheet's BOF. If the
    // stream runs out earlier, no EOF is set.
    for (int32_t id = ReadHeader(); id != 0; id = ReadHeader()) {
      if (id == TBoundSheetRecord::kId) globals.BoundSheets().AddFromFile(std::make_unique<TBoundSheetRecord>(id, body_));
      else if (id == TBoundSheetList::kTabIdId) globals.BoundSheets().AddTabIdFromFile(body_);
      else if (id == TWindow1Record::kId) globals.AddNewWindow1(std::make_unique<TWindow1Record>(id, body_));
      else if (id == TEOFRecord::kId) return globals.SetEOF(std::make_unique<TEOFRecord>());
    }
  }
  // Globals and sheets are read by the same object, so they share one cursor and the sheets
  // continue where the globals ended.
  ISheetLoader& SheetLoader() override { return *this; }
  void BeginSheet(TSheet&) override {}
  bool LoadRecord(TSheet& sheet) override {
    const int32_t id = ReadHeader();
    if (id == 0) return false;
    if (id == TEOFRecord::kId) sheet.SetEOF(std::make_unique<TEOFRecord>());
    // Row, column and format index take two bytes each, so the number starts at byte 6. The format
    // index is dropped and 0 stored, because the test compares values only.
    if (id == 0x0203) sheet.Cells->SetValue(BitOps::GetWord(body_, 0), BitOps::GetWord(body_, 2), DoubleAt(body_, 6), 0);
    return true;
  }
  void EndSheet(TSheet&) override { ++sheets_read_; }

  int32_t sheet_index_ = -1, sheets_read_ = 0;

 private:
  TBytes bytes_, body_;
  size_t next_ = 0;
  int32_t id_ = 0;
  bool eof_ = false;
};

TEST(Workbook, a_load_replaying_a_saved_workbook_gets_its_sheets_back) {
  auto source = fixture::FilledWorkbook(TExcelFileFormat::v2007, nullptr);
  // Three little-endian words, one for each sheet: 3, 1 and 2. They differ from the sheet order,
  // so the check for 3 on sheet 0 shows that the ids were read and not numbered anew.
  source->Globals().BoundSheets().AddTabIdFromFile(TBytes{3, 0, 1, 0, 2, 0});
  const TBytes bytes = Saved(*source);
  TReplayLoader loader(bytes);
  TWorkbook workbook;
  workbook.LoadFromStream(loader);
  EXPECT_TRUE(workbook.Loaded());
  ASSERT_EQ(workbook.Sheets().Get_Count(), 3);
  EXPECT_EQ(loader.sheets_read_, 3);
  EXPECT_EQ(loader.sheet_index_, 2);
  EXPECT_EQ(workbook.Globals().GetSheetName(2), u"Sheet3");
  EXPECT_EQ(workbook.Globals().GetSheetVisible(2), TXlsSheetVisible::svHidden);
  EXPECT_EQ(workbook.Globals().BoundSheets().GetTabId(0), 3u);
  int32_t xf = 0;
  TCellValue value;
  workbook.Sheets().Get_Item(0)->Cells->GetValue(0, 2, xf, value);
  EXPECT_TRUE(value == TCellValue(123456789.25));
  // The loaded workbook is saved once more to show that the offsets are computed afresh from what
  // was loaded.
  const TBytes again = Saved(workbook);
  ExpectOffsetsAtSheetBofs(again, workbook);
}

TEST(Workbook, a_load_rejects_records_out_of_place_and_missing_sheets) {
  const TBytes bytes = Saved(*fixture::FilledWorkbook(TExcelFileFormat::v2003, nullptr));
  struct TCase {
    const char* Name;
    TBytes Data;
  };
  // Half of the stream breaks off inside a record or before the last sheets, and either must be
  // reported as an invalid file.
  TBytes cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(bytes.size() / 2));
  // A header with identifier 0x0203 and an empty body, put before the first BOF, so the stream
  // does not open with the record a load needs.
  TBytes stray = TBytes{0x03, 0x02, 0x00, 0x00};
  stray.insert(stray.end(), bytes.begin(), bytes.end());
  // A TABID announcing more bytes than the stream holds.
  TBytes tabid = {0x09, 0x08, 0x10, 0x00};
  // Bytes 4 to 19 are the 16-byte body of the saved stream's first BOF, matching the size in the
  // header above, so the load gets past the BOF and fails at the next record.
  tabid.insert(tabid.end(), bytes.begin() + 4, bytes.begin() + 20);
  tabid.insert(tabid.end(), {0x3D, 0x01, 0xFF, 0xFF, 1, 0});
  for (const TCase& c : {TCase{"cut", cut}, TCase{"stray", stray}, TCase{"tabid", tabid}}) {
    TReplayLoader loader(c.Data);
    TWorkbook workbook;
    ExpectRaised([&] { workbook.LoadFromStream(loader); }, Code(XlsErr::xeExcelInvalid));
  }
}

}  // namespace
}  // namespace vl::xls
