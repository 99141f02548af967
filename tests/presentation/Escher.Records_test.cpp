// The drawing records: the property table, shapes, anchors, text boxes and the blip store, by their bytes.
#include <gtest/gtest.h>

#include "Escher.Records.h"
#include "PPT.Records.Text.h"
#include "PptTestSupport.h"

namespace vl::ppt {
namespace {

using test::Bytes;
using test::Hex;
using test::LoadAs;
using test::Saved;

// Properties are set as 0x181, 0x180, 0x145 and must be saved by rising id, with the complex data
// behind the whole table.
TEST(EscherProperties, TheTableIsSortedWithComplexDataAfterIt) {
  TEscherOPT opt;
  opt.SetProperty(0x181, uint32_t{0x00FF0000});
  opt.SetProperty(0x180, true);
  // The last argument asks for a complex property; the cast checks that this id gets the array
  // class.
  auto* vertices = dynamic_cast<TEscherArrayProperty*>(opt.SetProperty(0x145, uint32_t{0}, true));
  ASSERT_TRUE(vertices);
  TEscherBounds bounds;
  vertices->SetVerticies({{0, 0}, {10.5f, 20}}, bounds);
  // A head of 6 bytes (count, allocated count, element size) and two points of 4 bytes each: 6 + 2
  // * 4 = 14. Coordinates are scaled by 8, so 10.5 becomes 84 (54 00) and 20 becomes 160 (A0 00).
  EXPECT_EQ(vertices->PropData, 14u);
  EXPECT_EQ(Hex(std::string(vertices->ComplexData.begin(), vertices->ComplexData.end())),
            "02 00 02 00 F0 FF 00 00 00 00 54 00 A0 00");
  EXPECT_EQ(bounds.Left, 0);
  EXPECT_EQ(bounds.Top, 0);
  EXPECT_EQ(bounds.Right, 84);
  EXPECT_EQ(bounds.Bottom, 160);
  // The stored element size is F0 FF, a special code that reads back as 4 bytes.
  EXPECT_EQ(vertices->ElementSize(), 4);
  EXPECT_EQ(vertices->ArraySize(), 2);

  const std::string bytes = Saved(opt);
  // The instance in 33 00 is the number of properties, 3. The size 0x20 is 3 * 6 bytes of table
  // plus 14 of complex data. Id 0x145 appears as 45 81 because the complex flag 0x8000 is set on
  // it, and true is stored as 0x00020002.
  EXPECT_EQ(Hex(bytes), Hex(Bytes("33 00 0B F0 20 00 00 00 45 81 0E 00 00 00 80 01 02 00 02 00 81 01 00 00 FF 00 "
                                  "02 00 02 00 F0 FF 00 00 00 00 54 00 A0 00")));
  // Setting a property again replaces value and flags and keeps the count.
  opt.SetProperty(0x180, false);
  EXPECT_EQ(opt.Count(), 3);
  EXPECT_EQ(opt.GetProperty(0x180)->PropData, 0u);

  auto loaded = LoadAs<TEscherOPT>(bytes);
  ASSERT_EQ(loaded->Count(), 3);
  // Lowest id first, so item 0 is the array, recognised again from the bytes alone.
  EXPECT_TRUE(dynamic_cast<TEscherArrayProperty*>(loaded->GetItem(0)));
  EXPECT_TRUE(loaded->RemainingData.empty());
  EXPECT_EQ(Hex(Saved(*loaded)), Hex(bytes));
}

TEST(EscherProperties, ComplexDataRunningPastTheBodyStaysRemainingData) {
  // Two complex properties: the first claims 4 bytes, the second 9 of the 5 that are left.
  const std::string bytes = Bytes("23 00 0B F0 15 00 00 00 80 C3 04 00 00 00 81 C3 09 00 00 00 "
                                  "01 02 03 04 0A 0B 0C 0D 0E");
  auto opt = LoadAs<TEscherOPT>(bytes);
  ASSERT_EQ(opt->Count(), 2);
  EXPECT_EQ(dynamic_cast<TEscherComplexProperty*>(opt->GetItem(0))->ComplexData.size(), 4u);
  // The second property gets nothing, not a shortened piece; its claimed length of 9 is still
  // written back, which keeps the saved bytes equal.
  EXPECT_TRUE(dynamic_cast<TEscherComplexProperty*>(opt->GetItem(1))->ComplexData.empty());
  EXPECT_EQ(Hex(std::string(opt->RemainingData.begin(), opt->RemainingData.end())), "0A 0B 0C 0D 0E");
  EXPECT_EQ(Hex(Saved(*opt)), Hex(bytes));

  TEscherArrayProperty segments;
  // Segments are plain 16-bit values, hence element size 2 and each value with its low byte first:
  // 0x4000 is 00 40.
  segments.SetSegments({0x4000, 0x0001, 0x8000});
  EXPECT_EQ(Hex(std::string(segments.ComplexData.begin(), segments.ComplexData.end())),
            "03 00 03 00 02 00 00 40 01 00 00 80");
  TEscherTextProperty text;
  text.SetText(u"ab");
  // Two characters and the closing null, 2 bytes each. GetText hands the null back too, so the
  // expected string gives its length of 3 explicitly. Empty text stores no null at all.
  EXPECT_EQ(text.PropData, 6u);
  EXPECT_EQ(text.GetText(), UnicodeString(u"ab\0", 3));
  text.SetText(u"");
  EXPECT_TRUE(text.ComplexData.empty());
  EXPECT_EQ(text.PropData, 0u);
}

TEST(EscherRecords, ShapesAndAnchors) {
  TEscherShape shape;
  // The type has no field of its own: it is kept in the header's instance, and setting it also
  // raises the flag that says so.
  shape.SetShapeType(202);
  EXPECT_EQ(shape.GetInstance(), 202);
  EXPECT_TRUE(shape.Flags.Contains(TEscherShapeFlag::sfHasShapetype));
  TEscherShape group;
  group.ShapeID = 1024;
  group.Flags = {TEscherShapeFlag::sfGroup, TEscherShapeFlag::sfPatriarch};
  // Body: ShapeID 1024 as 00 04 00 00, then the flags, where group is 1 and patriarch is 4,
  // together 5.
  EXPECT_EQ(Hex(Saved(group)), "02 00 0A F0 08 00 00 00 00 04 00 00 05 00 00 00");
  TEscherShape copy;  // a copy takes the fields, not only the bytes last built
  copy.Assign(group);
  EXPECT_EQ(copy.ShapeID, 1024);
  EXPECT_EQ(Hex(Saved(copy)), Hex(Saved(group)));

  // A body of 8 bytes selects the short form of 16-bit values, which begins with top and then
  // left.
  auto anchor = LoadAs<TEscherClientAnchor>(Bytes("00 00 10 F0 08 00 00 00 10 00 20 00 30 00 40 00"));
  EXPECT_TRUE(anchor->ShortRecord);
  EXPECT_EQ(anchor->Top, 0x10);
  EXPECT_EQ(anchor->Left, 0x20);
  EXPECT_EQ(Hex(Saved(*anchor)), "00 00 10 F0 08 00 00 00 10 00 20 00 30 00 40 00");
  // The corners are given the wrong way round and must come out ordered, the smaller value as left
  // or top.
  anchor->SetBounds(100, 50, 20, 10);
  EXPECT_EQ(anchor->Left, 20);
  EXPECT_EQ(anchor->Top, 10);
  EXPECT_EQ(anchor->Right, 100);
  EXPECT_EQ(anchor->Bottom, 50);
  // The 20-byte body has to survive a round trip unchanged, its last values included.
  const std::string long_form = Bytes("00 00 10 F0 14 00 00 00 01 00 02 00 03 00 04 00 05 00 06 00 07 00 08 00 09 00 EE FF");
  EXPECT_EQ(Hex(Saved(*LoadAs<TEscherClientAnchor>(long_form))), Hex(long_form));

  TEscherChildAnchor child;
  child.SetBounds(1, 2, 3, 4);
  child.ExtraData = {9};
  // Four 16-bit bounds make 8 bytes, and the extra byte is counted and saved behind them.
  EXPECT_EQ(child.GetRecordSize(), 9u);
  EXPECT_EQ(Hex(Saved(child)), "00 00 0F F0 09 00 00 00 01 00 02 00 03 00 04 00 09");
}

TEST(EscherRecords, TextBoxesKeepOneTextAtom) {
  TEscherTextboxRecord box;
  // An unrelated atom placed first: SetText must leave it alone and put the text at index 1.
  auto* header = box.AddNew<TUnknownAtom>();
  header->RecordType = 3999;
  box.SetText(u"Gr\u00FC\u00DFe");
  ASSERT_EQ(box.Count(), 2);
  // Every character fits in one byte, so the compact atom is chosen; the 8 bytes skipped below are
  // the record header.
  EXPECT_EQ(box.GetItem(1)->RecordType, rtTextBytesAtom);
  EXPECT_EQ(Hex(Saved(*box.GetItem(1)).substr(8)), "47 72 FC DF 65");
  box.SetText(u"\u20AC 5");
  ASSERT_EQ(box.Count(), 2);
  // The euro sign, U+20AC, needs two bytes. The atom changes its kind, so the old one is replaced,
  // not joined by a second.
  EXPECT_EQ(box.GetItem(1)->RecordType, rtTextCharsAtom);
  EXPECT_EQ(box.GetText(), u"\u20AC 5");
  auto loaded = LoadAs<TEscherTextboxRecord>(Saved(box));
  EXPECT_EQ(loaded->GetText(), u"\u20AC 5");
  // A loaded box has to find its existing text atom as well, or the count would grow to 3.
  loaded->SetText(u"plain");
  EXPECT_EQ(loaded->Count(), 2);
  EXPECT_EQ(loaded->GetText(), u"plain");
}

TEST(EscherRecords, BlipStore) {
  TEscherDggContainer group;
  TEscherBStoreContainer* store = group.GetBStoreContainer();
  // The store is made on first request and the same one is returned afterwards.
  EXPECT_EQ(group.GetBStoreContainer(), store);
  TEscherBStoreEntry* first = store->AddBlip();
  TEscherBStoreEntry* second = store->AddBlip();
  first->FileOffset = 0;
  second->FileOffset = 700;
  second->SetBlipType(TBlipType::btPNG);
  second->BlipName = u"a";
  // Blip indexes count from 1.
  EXPECT_EQ(second->GetBlipIndex(), 2);
  EXPECT_EQ(store->FindBlip(700), second);
  // Offsets must match exactly; 5 lies between the two entries and finds neither.
  EXPECT_EQ(store->FindBlip(5), nullptr);
  const std::string bytes = Saved(*store);
  // Version F marks a container, and the instance 2 is the number of entries.
  EXPECT_EQ(Hex(bytes.substr(0, 2)), "2F 00");
  const std::string entry = Saved(*second);
  // The instance 6 is the PNG code, repeated in the first two body bytes. The size 0x26 is 36
  // fixed bytes plus 2 for the name, whose length byte at 41 counts bytes, not characters.
  EXPECT_EQ(Hex(entry.substr(0, 8)), "62 00 07 F0 26 00 00 00");
  EXPECT_EQ(Hex(entry.substr(8, 2)), "06 06");
  EXPECT_EQ(Hex(entry.substr(41, 1)), "02");

  auto loaded = LoadAs<TEscherBStoreContainer>(bytes);
  auto* reloaded = dynamic_cast<TEscherBStoreEntry*>(loaded->GetItem(1));
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(reloaded->GetBlipIndex(), 2);
  EXPECT_EQ(reloaded->GetBlipType(), TBlipType::btPNG);
  EXPECT_EQ(reloaded->BlipName, u"a");
  EXPECT_EQ(Hex(Saved(*loaded)), Hex(bytes));
  // Code 8 falls into a gap between known codes and is unknown, while 200 counts as user defined.
  const std::pair<uint8_t, TBlipType> codes[] = {
      {0, TBlipType::btUnknown}, {6, TBlipType::btPNG}, {17, TBlipType::btTIFF}, {8, TBlipType::btUnknown},
      {200, TBlipType::btUserDefined}};
  for (const auto& [code, type] : codes) EXPECT_EQ(BlipTypeOfCode(code), type) << int(code);
}

}  // namespace
}  // namespace vl::ppt
