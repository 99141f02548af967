// OBJ records and object client data: loading with bounded lengths, the order of sub-records,
// formulas in their BIFF8 frame, the templates, flags, controls and formula texts.
#include <gtest/gtest.h>

#include "KV_SysExceptions.h"
#include "XlsAdapter_UXlsClientData.h"
#include "spreadsheet/XlsTestSupport.h"
#include "spreadsheet/drawing/DrawingDoubles.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;

namespace {

// Returns the record's body without the four-byte record header that TotalSize adds, so offsets
// into the result count from the first sub-record.
TBytes Saved(const TObjRecord& record) { return record.SaveData(TSaveData()); }

// Lists the sub-record types in the order the record holds them, so a test can check placement
// apart from contents.
std::vector<uint16_t> Codes(const TObjRecord& record) {
  std::vector<uint16_t> codes;
  for (int32_t i = 0; i < record.Get_Count(); ++i) codes.push_back(record.Get_Item(i)->Get_SubrecordType());
  return codes;
}

// An ftCmo sub-record: code 0x15, length 0x12 = 18, object type 8, id 7, flags 0x6011, then twelve
// reserved bytes. These hold 1 to 12 instead of zeros, so that clearing them on save is visible.
// With the four bytes of code and length it takes 22 bytes, the 22 used in later offsets.
TBytes CmoBytes() {
  TBytes cmo = {0x15, 0x00, 0x12, 0x00, 0x08, 0x00, 0x07, 0x00, 0x11, 0x60};
  for (uint8_t i = 1; i <= 12; ++i) cmo.push_back(i);
  return cmo;
}

TEST(ObjRecord, LoadsAndSavesBackWithTheReservedCmoBytesZeroed) {
  const TBytes data = Join({CmoBytes(), {0, 0, 0, 0}});
  TObjRecord record(data);
  EXPECT_EQ(Codes(record), (std::vector<uint16_t>{ft::ftCmo, ft::ftEnd}));
  EXPECT_EQ(record.Get_Item(1)->TotalSize(), 4);
  TBytes expected = data;
  // The reserved bytes start after code, length, type, id and flags, 4 + 2 + 2 + 2 = 10, and run
  // to the end of the sub-record at 22.
  std::fill(expected.begin() + 10, expected.begin() + 22, 0);
  EXPECT_EQ(Saved(record), expected);
  EXPECT_EQ(record.Get_ObjType(), 8);
  EXPECT_EQ(record.Get_ObjId(), 7);
  EXPECT_EQ(record.Get_ObjFlags(), 0x6011);
  EXPECT_EQ(record.TotalSize(), int32_t(data.size()) + 4);
}

TEST(ObjRecord, ListBoxKeepsEverythingAfterItsFormula) {
  // Code 0x13, the field 0x1FEE, an empty formula of two zero bytes, then eight bytes of list
  // data. The last four zeros look like an ftEnd but must stay part of After, which is why the
  // expected codes end with ftLbsData.
  const TBytes lbs = {0x13, 0x00, 0xEE, 0x1F, 0x00, 0x00, 1, 2, 3, 4, 0, 0, 0, 0};
  const TBytes data = Join({CmoBytes(), lbs});
  TObjRecord record(data);
  EXPECT_EQ(Codes(record), (std::vector<uint16_t>{ft::ftCmo, ft::ftLbsData}));
  EXPECT_EQ(record.recf(ft::ftLbsData)->After, (TBytes{1, 2, 3, 4, 0, 0, 0, 0}));
  const TBytes saved = Saved(record);
  // The list box starts at 22, so its code and field take 22 to 25 and are left out here: the
  // field is rewritten on saving and no longer equals the 0x1FEE that was loaded.
  EXPECT_EQ(TBytes(saved.begin() + 26, saved.end()), TBytes(lbs.begin() + 4, lbs.end()));
  EXPECT_EQ(BitOps::GetWord(saved, 24), 0x201C - 22);  // the field follows the offset
}

// The field is 0x201C less the offset of the sub-record. At offset 46 that is 8220 - 46 = 8174 =
// 0x1FEE, whereas the test above, with the list box at 22, gets 0x2006.
TEST(ObjRecord, ListBoxDataAtOffset46GetsItsUsualField) {
  int32_t counter = 0;
  std::unique_ptr<TMsObj> list = TMsObj::CreateEmptyListBox(counter, nullptr);
  const TBytes saved = Saved(*list->Obj());
  EXPECT_EQ(saved.size(), 60u);
  EXPECT_EQ(BitOps::GetWord(saved, 46), ft::ftLbsData);
  EXPECT_EQ(BitOps::GetWord(saved, 48), 0x1FEE);
}

// Add places a sub-record by its type, not by the order of the calls: ftEnd goes in first here and
// still comes out last. ftCmo may occur once, and a second one is an assertion failure.
TEST(ObjRecord, SubrecordsTakeTheirRankedPlace) {
  TObjRecord record;
  record.Add(std::make_unique<TxObjSubrecord>(TBytes{0, 0, 0, 0}));
  record.Add(std::make_unique<TxObjSubrecord>(CmoBytes()));
  record.Add(std::make_unique<TxObjSubrecord>(TBytes{0x07, 0x00, 0x02, 0x00, 0xFF, 0xFF}));
  record.Add(std::make_unique<TPicFmlaObjSubrecord>(ft::ftPictFmla, TObjFormula(), TBytes{0, 0}));
  record.Add(std::make_unique<TxObjSubrecord>(TBytes{0x08, 0x00, 0x02, 0x00, 0x01, 0x00}));
  EXPECT_EQ(Codes(record), (std::vector<uint16_t>{ft::ftCmo, ft::ftCf, ft::ftPioGrbit, ft::ftPictFmla, ft::ftEnd}));
  EXPECT_THROW(record.Add(std::make_unique<TxObjSubrecord>(CmoBytes())), EAssertionFailed);
}

TEST(ObjRecord, FormulaFrames) {
  TBytes empty;
  // A formula without tokens is written as its zero length alone, with neither token count nor
  // padding.
  TObjFormula().WriteTo(empty);
  EXPECT_EQ(empty, (TBytes{0, 0}));
  // A cell reference token 0x24 with row 0x0004 and column 0xC002, both zero-based. The top two
  // bits of the column word mark row and column as relative, which leaves column 2, so the text is
  // C5 without dollar signs.
  const TBytes tokens = {0x24, 0x04, 0x00, 0x02, 0xC0};  // C5, relative
  TBytes five;
  TObjFormula(TObjTokenList::FromBiff8(tokens.data(), tokens.size())).WriteTo(five);
  // The frame holds its length, the token length 5, four unused bytes, the tokens and one padding
  // byte. The length counts what follows it: 2 + 4 + 5 = 11, padded to the even 12. Read must step
  // over the padding too, or the next sub-record would be read one byte early.
  EXPECT_EQ(five, Join({{12, 0, 5, 0, 0, 0, 0, 0}, tokens, {0}}));
  size_t pos = 0;
  const TObjFormula back = TObjFormula::Read(five, pos);
  EXPECT_EQ(pos, five.size());
  EXPECT_EQ(back.Tokens.ToText(nullptr), u"C5");
  TBytes again;
  back.WriteTo(again);
  EXPECT_EQ(again, five);

  // Tokens outside the known set must survive loading and saving unchanged, so they are kept raw.
  // Such a list has no text and no range, and callers have to accept both answers.
  const TBytes unknown = {0x1E, 0x05, 0x00};  // an integer: kept as bytes
  const TObjTokenList raw = TObjTokenList::FromBiff8(unknown.data(), unknown.size());
  EXPECT_TRUE(raw.IsRaw());
  EXPECT_EQ(raw.ToBiff8(), unknown);
  EXPECT_EQ(raw.ToText(nullptr), u"");
  EXPECT_FALSE(raw.Range(nullptr).HasValue);
}

TEST(ObjRecord, MacroNamesAreExternalNameTokens) {
  // The last two bytes are reserved zeros, and ToBiff8 has to write them again for the bytes to
  // match.
  const TBytes name_x = {0x39, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00};  // extern sheet 0, name 3
  TObjTokenList tokens = TObjTokenList::FromBiff8(name_x.data(), name_x.size());
  ASSERT_FALSE(tokens.IsRaw());
  EXPECT_EQ(tokens.ToBiff8(), name_x);
  EXPECT_EQ(TObjTokenList({TObjToken::NameXRef(0, 3)}).ToBiff8(), name_x);
  std::vector<int32_t> seen;
  // The visitor gets the name index by reference and may renumber it, here from 3 to 2. Its result
  // decides whether the token stays: true keeps it, while the call with false below leaves the
  // list empty.
  tokens.VisitNames([&](int32_t& name, int32_t extern_sheet) {
    seen = {name, extern_sheet};
    name = 2;
    return true;
  });
  EXPECT_EQ(seen, (std::vector<int32_t>{3, 0}));
  EXPECT_EQ(tokens.Tokens()[0].NameIndex, 2);
  tokens.VisitNames([](int32_t&, int32_t) { return false; });
  EXPECT_TRUE(tokens.IsEmpty());
}

TEST(ObjRecord, LengthsThatPassTheRecordRaiseError4) {
  // The formula claims 0x40 = 64 bytes where two are left in the record.
  const TBytes fmla_past_end = Join({CmoBytes(), {0x0E, 0x00, 0x40, 0x00, 0x06, 0x00}});
  // Here the formula's length of 6 fits the record, but it is used up by the token length and the
  // four unused bytes, so the 9 token bytes claimed inside it have no room.
  const TBytes cce_past_cbfmla = Join({CmoBytes(), {0x0E, 0x00, 0x06, 0x00, 0x09, 0x00, 0, 0, 0, 0, 0, 0}});
  // A plain sub-record that claims 0x20 = 32 bytes with two present, followed by a record that
  // ends in the middle of a sub-record code.
  const TBytes raw_past_end = Join({CmoBytes(), {0x07, 0x00, 0x20, 0x00, 1, 2}});
  const TBytes lone_byte = Join({CmoBytes(), {0x07}});
  // A picture formula whose control key length reaches past the record.
  const TBytes key_past_end = Join({CmoBytes(), {0x08, 0x00, 0x02, 0x00, 0x10, 0x00},
                                    {0x09, 0x00, 0x08, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x7F}});
  for (const TBytes& data : {fmla_past_end, cce_past_cbfmla, raw_past_end, lone_byte, key_past_end})
    ExpectRaised([&] { TObjRecord record(data); }, 4);
}

TEST(ObjRecord, PictureFormulaOfAControlWithItsLinkedCellAndListFill) {
  TDrawingWorkbookDouble workbook;
  int32_t counter = 0;
  // Token 0x3A with extern sheet 1, row 4 and column 2. No relative bits are set, hence the dollar
  // signs, and the workbook double names extern sheet 1 Sheet2.
  const TBytes link = {0x3A, 0x01, 0x00, 0x04, 0x00, 0x02, 0x00};  // Sheet2!$C$5
  std::unique_ptr<TMsObj> control = TMsObj::CreateEmptyActiveX(
      counter, nullptr, u"Forms.CheckBox.1", TObjFormula(),
      TObjFormula(TObjTokenList::FromBiff8(link.data(), link.size())));
  EXPECT_TRUE(control->Get_IsActiveX());
  EXPECT_FALSE(control->Get_IsCamera());
  EXPECT_EQ(control->GetFmlaLinkXlsx(&workbook), u"Sheet2!$C$5");
  const TBytes saved = Saved(*control->Obj());
  TObjRecord reloaded(saved);
  // The control is saved, loaded and saved again. Equal bytes show that loading drops nothing
  // which saving had written, including the linked cell. The loop compares byte by byte so that a
  // failure names the offset.
  const TBytes resaved = Saved(reloaded);
  ASSERT_EQ(resaved.size(), saved.size());
  for (size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(resaved[i], saved[i]) << i;
  ASSERT_NE(reloaded.recpf(), nullptr);
  ASSERT_TRUE(reloaded.recpf()->LinkedCell.has_value());
  EXPECT_EQ(reloaded.recpf()->LinkedCell->Tokens.ToText(&workbook), u"Sheet2!$C$5");
  ExpectRaised([&] { TMsObj::CreateEmptyActiveX(counter, nullptr, UnicodeString(300, u'x'), {}, {}); }, 15);
  ExpectRaised([&] { TMsObj::CreateEmptyActiveX(counter, nullptr, UnicodeString(200, u'\u4E00'), {}, {}); }, 0);
}

TEST(MsObj, TemplatesAndFlags) {
  int32_t counter = 41;
  TMsObjFlags flags;
  flags.Lock = true, flags.Print = true, flags.Published = false, flags.Disabled = false, flags.DefaultSize = false;
  flags.AutoFill = false, flags.AutoLine = false;
  // The counter is passed by reference and raised before use: from 41 the picture gets id 42 and
  // the shape 43, and the counter ends at the last id given out.
  std::unique_ptr<TMsObj> picture = TMsObj::CreateEmptyImg(counter, &flags);
  EXPECT_EQ(picture->Get_ObjFlags(), 0x6011);  // fill and line stay as the template has them
  EXPECT_EQ(picture->GetId(), 42);
  std::unique_ptr<TMsObj> shape = TMsObj::CreateEmptyShape(counter, &flags, true);
  // The same flags act differently on a shape: bit 0x2000, which the picture's 0x6011 still
  // contains, is cleared here.
  EXPECT_EQ(shape->Get_ObjFlags() & 0x2000, 0);
  EXPECT_EQ(shape->GetId(), 43);
  EXPECT_EQ(counter, 43);

  // Type is the object type stored in ftCmo and Length the size of the saved body. The shortest
  // templates have 26 bytes, 22 for ftCmo and 4 for ftEnd. The checks after the loop pick rows by
  // index, so a row added or moved here changes what they test.
  struct {
    std::unique_ptr<TMsObj> Object;
    uint32_t Type;
    size_t Length;
    bool FormControl;
  } const cases[] = {
      {TMsObj::CreateEmptyImg(counter, nullptr), 0x08, 38, false},
      {TMsObj::CreateEmptyShape(counter, nullptr, false), 0x1E, 26, false},
      {TMsObj::CreateEmptyChart(counter, nullptr, true, nullptr), 0x05, 26, false},
      {TMsObj::CreateEmptyGroup(counter, nullptr, false), 0x00, 32, false},
      {TMsObj::CreateEmptyNote(counter, nullptr, false), 0x19, 52, false},
      {TMsObj::CreateEmptyAutoFilter(counter), 0x14, 70, false},
      {TMsObj::CreateEmptyCheckbox(counter, nullptr), 0x0B, 54, true},
      {TMsObj::CreateEmptyRadioButton(counter, nullptr), 0x0C, 72, true},
      {TMsObj::CreateEmptyGroupBox(counter, nullptr), 0x13, 36, true},
      {TMsObj::CreateEmptyButton(counter, nullptr), 0x07, 26, true},
      {TMsObj::CreateEmptyComboBox(counter, nullptr), 0x14, 70, true},
      {TMsObj::CreateEmptyListBox(counter, nullptr), 0x12, 60, true},
      {TMsObj::CreateEmptyLabel(counter, nullptr), 0x0E, 26, true},
      {TMsObj::CreateEmptySpinner(counter, nullptr), 0x10, 50, true},
      {TMsObj::CreateEmptyScrollBar(counter, nullptr), 0x11, 50, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.Object->Get_ObjType(), c.Type);
    // The auto filter and the combo box share type 0x14 and length 70, so type and size alone
    // can't tell them apart. Get_IsFormControl does, as their rows expect false and true.
    EXPECT_EQ(Saved(*c.Object->Obj()).size(), c.Length) << c.Type;
    EXPECT_EQ(c.Object->Get_IsFormControl(), c.FormControl) << c.Type;
  }
  EXPECT_TRUE(cases[5].Object->Get_IsAutoFilter());
  EXPECT_TRUE(cases[2].Object->IsXlsxChart());
  EXPECT_EQ(cases[6].Object->GetCheckbox(), 0);
  // An object that is no checkbox answers 2, the value a real checkbox also gives after being set
  // to 7 in the test below. The result alone doesn't tell whether there is a checkbox.
  EXPECT_EQ(cases[1].Object->GetCheckbox(), 2);
}

TEST(MsObj, ControlValues) {
  int32_t counter = 0;
  std::unique_ptr<TMsObj> spinner = TMsObj::CreateEmptySpinner(counter, nullptr);
  const TSpinProperties spin = spinner->GetSpinProps();
  EXPECT_EQ((std::vector<int32_t>{spin.Min, spin.Max, spin.Incr, spin.Page, spin.Width}),
            (std::vector<int32_t>{0, 100, 1, 1, 16}));
  EXPECT_FALSE(spin.Horizontal);
  // Setting doesn't limit the value: 500 is outside 0 to 100 and still reads back as 500. The
  // limit shows in the saved bytes, where the value lies 8 bytes into the sub-record that follows
  // the 22 bytes of ftCmo.
  spinner->SetObjectSpinValue(500);
  EXPECT_EQ(spinner->GetObjectSpinValue(false, 0), 500);
  EXPECT_EQ(BitOps::GetWord(Saved(*spinner->Obj()), 22 + 8), 100);  // written inside its range
  EXPECT_EQ(spinner->GetObjectSpinValue(true, 0), 100);

  std::unique_ptr<TMsObj> check = TMsObj::CreateEmptyCheckbox(counter, nullptr);
  // The result tells whether the state changed: from 0 to 1 it is true, setting 1 again gives
  // false. A value outside the known states, such as 7, is stored as 2.
  EXPECT_TRUE(check->SetCheckbox(1));
  EXPECT_FALSE(check->SetCheckbox(1));
  EXPECT_TRUE(check->SetCheckbox(7));
  EXPECT_EQ(check->GetCheckbox(), 2);
  EXPECT_FALSE(check->GetObject3D());  // the template draws it flat
  check->SetObject3D(true);
  EXPECT_TRUE(check->GetObject3D());

  std::unique_ptr<TMsObj> radio = TMsObj::CreateEmptyRadioButton(counter, nullptr);
  radio->SetRbFirstInGroup(true);
  radio->SetRbNextId(9);
  EXPECT_TRUE(radio->GetRbFirstInGroup());
  EXPECT_EQ(radio->GetRbNextId(), 9);

  std::unique_ptr<TMsObj> combo = TMsObj::CreateEmptyComboBox(counter, nullptr);
  EXPECT_EQ(combo->GetDropDownLines(), 8);
  combo->Set_SelectionType(2);
  EXPECT_EQ(combo->Get_SelectionType(), 2);
  combo->SetObjectSelection(3);
  EXPECT_EQ(combo->GetObjectSelection(), 3);
}

TEST(MsObj, WithoutAnObjRecord) {
  // Without a record the getters give stand-by answers instead of raising, with 0xFFFFFFFF as the
  // type because 0 is a real one, the group's. Saving has nothing to write and raises error 4.
  TMsObj object;
  EXPECT_EQ(object.Get_ObjType(), 0xFFFFFFFFu);
  EXPECT_TRUE(object.Get_IsAutoPic());
  EXPECT_FALSE(object.Get_HasPictFormula());
  EXPECT_EQ(object.Get_ObjFlags(), 0);
  TMemoryDataStream stream;
  TSaveData save;
  ExpectRaised([&] { object.SaveToStream(stream, save); }, 4);
}

TEST(MsObj, FormulasAsXlsxText) {
  TDrawingWorkbookDouble workbook;
  int32_t counter = 0;
  std::unique_ptr<TMsObj> check = TMsObj::CreateEmptyCheckbox(counter, nullptr);
  // Cell addresses count from 1 with the row first, so (5, 3) is C5. The tokens count from 0, as
  // in the camera's area below.
  check->SetObjFormulaLink(&workbook, TCellAddress::Create(5, 3), std::nullopt);
  EXPECT_EQ(check->GetFmlaLinkXlsx(&workbook), u"C5");
  check->SetObjFormulaLink(&workbook, TCellAddress::Create(u"Sheet3", 2, 1, true, true), std::nullopt);
  EXPECT_EQ(check->GetFmlaLinkXlsx(&workbook), u"Sheet3!$A$2");
  EXPECT_EQ(check->GetObjectLink(&workbook), TCellAddress::Create(u"Sheet3", 2, 1, true, true));

  std::unique_ptr<TMsObj> list = TMsObj::CreateEmptyListBox(counter, nullptr);
  TObjCellRange range{true, TCellAddress::Create(1, 1), TCellAddress::Create(4, 2)};
  list->SetObjFormulaRange(&workbook, range, false, std::nullopt);
  EXPECT_EQ(list->GetFmlaRangeXlsx(&workbook), u"A1:B4");
  // A range has to lie on one sheet. Corners on Sheet1 and Sheet2 raise error 84, which carries
  // both names for its message.
  TObjCellRange spanning{true, TCellAddress::Create(u"Sheet1", 1, 1, false, false),
                         TCellAddress::Create(u"Sheet2", 2, 2, false, false)};
  ExpectRaised([&] { list->SetObjFormulaRange(&workbook, spanning, false, std::nullopt); }, 84, {"Sheet1", "Sheet2"});

  std::unique_ptr<TMsObj> picture = TMsObj::CreateEmptyImg(counter, nullptr);
  EXPECT_EQ(picture->GetFmlaLinkXlsx(&workbook), u"");
  // The area is given as first row 0, first column 0, last row 2 and last column 3 on extern sheet
  // 1, which reads $A$1:$D$3 on Sheet2. The picture above has no such formula and gives an empty
  // text.
  std::unique_ptr<TMsObj> camera = TMsObj::CreateEmptyCamera(
      counter, nullptr, TObjFormula(TObjTokenList({TObjToken::AreaRef(0, 0, 2, 3, true, true, 1, true)})));
  EXPECT_TRUE(camera->Get_IsCamera());
  EXPECT_EQ(camera->GetFmlaLinkXlsx(&workbook), u"Sheet2!$A$1:$D$3");
  ExpectRaised([&] { camera->DoCopyTo(nullptr); }, 27);

  // Extern sheet 99 is not one the workbook double counts as its own, so the macro makes the
  // object refer outside. The cell link set earlier is a separate formula and stays as it was.
  check->SetObjFormulaMacro(TObjTokenList({TObjToken::CellRef3d(99, 0, 0, false, false)}));
  EXPECT_TRUE(check->HasExternRefs(&workbook));
  std::unique_ptr<TMsObj> other = TMsObj::CreateEmptyCheckbox(counter, nullptr);
  // With a second object given, the formula is moved, not just removed: the link is gone from
  // check and turns up in other.
  check->RemoveObjectFmlas(ft::ftCblsFmla, other.get());
  EXPECT_EQ(check->GetFmlaLinkXlsx(&workbook), u"");
  EXPECT_EQ(other->GetFmlaLinkXlsx(&workbook), u"Sheet3!$A$2");
}

TEST(MsObj, ReferencesFollowInsertedAndDeletedRows) {
  TDrawingWorkbookDouble workbook;
  int32_t counter = 0;
  std::unique_ptr<TMsObj> check = TMsObj::CreateEmptyCheckbox(counter, nullptr);
  check->SetObjFormulaLink(&workbook, TCellAddress::Create(5, 3), std::nullopt);
  // Rows count from 0 here, so C5 is row 4. It lies at or below row 2 and moves by 3 to row 7,
  // which is C8. The negative count below deletes two rows and brings it back to C6.
  check->Obj()->InsertRows(2, 3, 0, 255);
  EXPECT_EQ(check->GetFmlaLinkXlsx(&workbook), u"C8");
  check->Obj()->InsertRows(0, -2, 0, 255);
  EXPECT_EQ(check->GetFmlaLinkXlsx(&workbook), u"C6");
  check->Obj()->InsertColumns(0, 1, 0, 3);  // rows above the reference only
  EXPECT_EQ(check->GetFmlaLinkXlsx(&workbook), u"C6");
  // The moved range is the single cell C6, as row 5 and column 2 from 0. One row down and one
  // column right, the reference follows to D7.
  check->Obj()->MoveRange(TXlsCellRange::Create(5, 2, 5, 2), 1, 1);
  EXPECT_EQ(check->GetFmlaLinkXlsx(&workbook), u"D7");
}

TEST(MsObj, LoadsAPictureWithItsImageDataAndAChartWithItsRecords) {
  // Feeds records from a list. PeekRecordId leaves the position alone and gives -1 at the end,
  // while NextRecord moves on, so next tells how many records an object has consumed.
  struct TLoader : IObjRecordLoader {
    std::vector<std::pair<int32_t, TBytes>> records;
    size_t next = 0;
    bool NextRecord(int32_t& id, TBytes& data) override {
      if (next >= records.size()) return false;
      id = records[next].first, data = records[next].second;
      ++next;
      return true;
    }
    int32_t PeekRecordId() const override { return next < records.size() ? records[next].first : -1; }
  };
  int32_t counter = 0;
  TLoader loader;
  loader.records = {{0x7F, {1, 2, 3}}};
  TMsObj picture;
  picture.LoadFromStream(loader, std::make_unique<TObjRecord>(Saved(*TMsObj::CreateEmptyImg(counter, nullptr)->Obj())));
  ASSERT_NE(picture.ExtraRecord(), nullptr);
  // The picture's body of 38 bytes and its header of 4, plus the image record of 3 bytes with a
  // header of its own, 7.
  EXPECT_EQ(picture.TotalSize(), 38 + 4 + 7);

  TLoader charts;
  // The second 0x0809 opens a nested block, so the first 0x000A closes that one and not the chart.
  // Loading must stop after the outer 0x000A, the fifth record, and leave 0x0006 to whoever reads
  // next.
  charts.records = {{0x0809, {0}}, {0x0809, {1}}, {0x000A, {}}, {0x1002, {5}}, {0x000A, {}}, {0x0006, {9}}};
  TMsObj chart;
  chart.LoadFromStream(charts, std::make_unique<TObjRecord>(Saved(*TMsObj::CreateEmptyChart(counter, nullptr, false, nullptr)->Obj())));
  ASSERT_NE(chart.Chart(), nullptr);
  EXPECT_FALSE(chart.IsXlsxChart());
  EXPECT_EQ(charts.next, 5u);
  TMemoryDataStream stream;
  TSaveData save;
  chart.SaveToStream(stream, save);
  EXPECT_EQ(int64_t(stream.Bytes().size()), chart.TotalSize());

  TLoader nothing;
  TMsObj orphan;
  // A chart object needs its records after it. With none to read, loading raises error 4.
  ExpectRaised([&] {
    orphan.LoadFromStream(nothing, std::make_unique<TObjRecord>(Saved(*TMsObj::CreateEmptyChart(counter, nullptr, false, nullptr)->Obj())));
  }, 4);
}

}  // namespace
