// The sheet list: BOUNDSHEET8 records, valid and free sheet names, and positions that follow inserted sheets.
#include <gtest/gtest.h>

#include "DataStream.h"
#include "SheetList.h"
#include "XlsTestSupport.h"

using namespace vl;
using namespace vl::xls;
using vl::xls::fixture::ExpectRaised;

namespace {

// Exercises the workbook's list of sheets at three levels: cleaning a proposed name, looking up a
// sheet's position by name, and the bytes of the record that describes one sheet. The name list
// and the record list are separate objects that must change together, so a small helper applies
// each insert or delete to both. It updates the names first, because they are given the records as
// they stood before the change.
TEST(SheetList, ValidNamesAreCutThenCleaned) {
  // The text is cut to 31 characters before bad ones are replaced. In the last case 40 characters
  // become 30 x's and the slash, and the slash then turns into an underscore. A colon becomes a
  // full stop, a closing apostrophe an underscore, and empty text a single space.
  struct {
    UnicodeString Text, Name;
  } const cases[] = {{u"Q1/Q2: [Plan]*", u"Q1_Q2. _Plan__"},
                     {u"", u" "},
                     {u"'", u"_"},
                     {u"'quoted'", u"'quoted_"},
                     {u"a?b\\c", u"a_b_c"},
                     {UnicodeString(30, u'x') + u"/yyyyyyyyy", UnicodeString(30, u'x') + u"_"}};
  for (const auto& c : cases) EXPECT_EQ(TSheetNameList::MakeValidSheetName(c.Text), c.Name);
  EXPECT_EQ(TSheetNameList::MakeValidSheetName(UnicodeString(40, u'n')).size(), 31u);
}

// A workbook's two structures kept in step, as the workbook's sheet list does it.
struct TSheets {
  TBoundSheetRecordList records;
  TSheetNameList names;

  void Insert(int32_t index, const UnicodeString& name) {
    // The name goes first because a duplicate raises here, which leaves the record list untouched.
    names.Add(&records, index, name, index);
    records.Insert(index, std::make_unique<TBoundSheetRecord>(0, 0, name));
  }
  UnicodeString InsertUnique(int32_t index) {
    // This call both picks the name and registers it, so just the record remains to be inserted.
    const UnicodeString name = names.AddUniqueName(&records, index, u"Sheet", index);
    records.Insert(index, std::make_unique<TBoundSheetRecord>(0, 0, name));
    return name;
  }
  void Delete(int32_t index) {
    // The name has to be read before the record goes; afterwards the same index would give the
    // next sheet.
    names.DeleteSheet(records.GetSheetName(index), &records, index);
    records.Delete(index);
  }
};

TEST(SheetList, FreeNamesCountOnFromTheSheetsThere) {
  TSheets sheets;
  sheets.Insert(0, u"Sheet1");
  sheets.Insert(1, u"Sheet2");
  EXPECT_EQ(sheets.InsertUnique(2), u"Sheet3");
  EXPECT_EQ(sheets.InsertUnique(3), u"Sheet4");

  TSheets taken;
  taken.Insert(0, u"Sheet1");
  taken.Insert(1, u"Sheet2");
  // With three sheets the search starts at 4. "sheet4" takes that number despite its lower case,
  // so the answer is Sheet5, and the free Sheet3 is passed over.
  taken.Insert(2, u"sheet4");
  EXPECT_EQ(taken.InsertUnique(3), u"Sheet5");
  TSheets single;
  single.Insert(0, u"Data");
  EXPECT_EQ(single.InsertUnique(1), u"Sheet2");
}

TEST(SheetList, PositionsFollowInsertedAndDeletedSheets) {
  TSheets sheets;
  sheets.Insert(0, u"A");
  sheets.Insert(1, u"B");
  // Inserting at 0 pushes the others up: C is 0, A is 1 and B is 2.
  sheets.Insert(0, u"C");
  EXPECT_EQ(sheets.names.Get_Item(u"A"), 1);
  EXPECT_EQ(sheets.names.Get_Item(u"b"), 2);
  EXPECT_EQ(sheets.names.Get_Item(u"C"), 0);
  sheets.Delete(0);
  EXPECT_EQ(sheets.names.Get_Item(u"A"), 0);
  EXPECT_EQ(sheets.names.Get_Item(u"B"), 1);
  EXPECT_EQ(sheets.names.Get_Item(u"C"), -1);
  ExpectRaised([&] { sheets.names.GetSheet(u"C"); }, static_cast<int32_t>(WbErr::feSheetNotFound), {"C"});
  // The refused insert must leave the count at 2.
  ExpectRaised([&] { sheets.Insert(2, u"a"); }, static_cast<int32_t>(XlsErr::xeDuplicateSheetName), {"a"});
  EXPECT_EQ(sheets.names.Count(), 2);
}

TEST(SheetList, RenamesKeepThePositionAndRefuseTakenNames) {
  TSheetNameList names;
  names.Add(nullptr, 0, u"Plan", 0);
  names.Add(nullptr, 0, u"Data", 1);
  names.Rename(u"Plan", u"Plan");
  // Renaming to the identical text is accepted, but a change of case alone counts as a duplicate.
  ExpectRaised([&] { names.Rename(u"Plan", u"PLAN"); }, static_cast<int32_t>(XlsErr::xeDuplicateSheetName), {"PLAN"});
  ExpectRaised([&] { names.Rename(u"Plan", u"data"); }, static_cast<int32_t>(XlsErr::xeDuplicateSheetName));
  EXPECT_EQ(names.Get_Item(u"Plan"), 0);
  names.Rename(u"Data", u"Numbers");
  EXPECT_EQ(names.Get_Item(u"numbers"), 1);
  EXPECT_EQ(names.Get_Item(u"Data"), -1);
  // Only a to z ignore case.
  names.Add(nullptr, 0, u"\u00C4rger", 2);
  EXPECT_EQ(names.Get_Item(u"\u00E4rger"), -1);
}

TEST(SheetList, BoundSheetRecordsHoldOffsetOptionsAndName) {
  TBoundSheetRecord record(0x0201, 0x1'2345'6789, u"Caf\u00E9");
  // The offset field has 32 bits, so the leading 1 of the nine-digit value is dropped.
  EXPECT_EQ(record.GetOffset(), 0x23456789);
  EXPECT_EQ(record.Data(), (TBytes{0x89, 0x67, 0x45, 0x23, 0x01, 0x02, 4, 0, 'C', 'a', 'f', 0xE9}));
  record.Set_SheetName(u"\u0416");
  // This letter does not fit in one byte, so the flag after the length becomes 1 and the character
  // takes two bytes, low byte first.
  EXPECT_EQ(record.Data(), (TBytes{0x89, 0x67, 0x45, 0x23, 0x01, 0x02, 1, 1, 0x16, 0x04}));
  EXPECT_EQ(record.Get_SheetName(), u"\u0416");
  ExpectRaised([] { TBoundSheetRecord(0, 0, UnicodeString(256, u'a')); }, static_cast<int32_t>(XlsErr::xeInvalidString));

  TMemoryDataStream stream;
  TSaveData save;
  record.SaveToStream(stream, save, 0);
  // Four bytes of record header and the ten bytes checked above.
  EXPECT_EQ(stream.Bytes().size(), 14u);
  EXPECT_EQ(stream.Bytes()[0], 0x85);

  TPxlStream pxl;
  TPxlSaveData pxl_save;
  record.SaveToPxl(pxl, 0, pxl_save);
  EXPECT_TRUE(pxl.Bytes().empty());  // a chart sheet
  TBoundSheetRecord(0, 0, u"Ab").SaveToPxl(pxl, 0, pxl_save);
  EXPECT_EQ(pxl.Bytes(), (TBytes{0x85, 0, 2, 0, 'A', 'b'}));
}

TEST(SheetList, VisibilityUsesTheTwoLowBits) {
  TBoundSheetRecordList list;
  list.Add(std::make_unique<TBoundSheetRecord>(0x00F0, 0, u"S"));
  EXPECT_EQ(list.GetSheetVisible(0), TXlsSheetVisible::svVisible);
  // Just the two low bits change: 0xF0 becomes 0xF1.
  list.SetSheetVisible(0, TXlsSheetVisible::svHidden);
  EXPECT_EQ(list.Get_Item(0)->Get_OptionFlags1(), 0xF1);
  EXPECT_EQ(list.GetSheetVisible(0), TXlsSheetVisible::svHidden);
  list.SetSheetVisible(0, TXlsSheetVisible::svVeryHidden);
  EXPECT_EQ(list.GetSheetVisible(0), TXlsSheetVisible::svVeryHidden);
  // Both bits set is neither hidden nor very hidden, and it reads as visible.
  list.Get_Item(0)->Set_OptionFlags1(0x03);
  EXPECT_EQ(list.GetSheetVisible(0), TXlsSheetVisible::svVisible);
  list.SetSheetVisible(0, TXlsSheetVisible::svVisible);
  EXPECT_EQ(list.Get_Item(0)->Get_OptionFlags1(), 0x00);
}

}  // namespace
