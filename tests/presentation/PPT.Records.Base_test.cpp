// The record base: loading and saving of unknown records, containers, search, the registry and the
// name tables of the dumps.
#include <gtest/gtest.h>

#include "ElCompoundFile.Errors.h"
#include "PPT.Records.Base.h"
#include "PPT.Records.Document.h"
#include "PPT.Records.Names.h"
#include "PptTestSupport.h"

namespace vl::ppt {
namespace {

using test::Bytes;
using test::ErrorOf;
using test::Hex;
using test::Saved;

// The stream is gone when this returns, so the record has to hold its own copy of the bytes. The
// result is null where no header could be read.
std::unique_ptr<TCustomRecord> Load(const std::string& bytes) {
  TMemoryStream stream(bytes);
  return LoadRecord(stream);
}

// The low four bits of the first byte decide the class: F makes a container, anything else here an
// atom, even with an empty body. The third case has size 0x1B = 27: an atom of 8 + 2 bytes and a
// container of 8 + 9.
TEST(RecordBase, UnregisteredRecordsLoadByVersionAndSaveBackByteForByte) {
  const struct {
    const char* Name;
    std::string Bytes;
    bool IsContainer;
  } cases[] = {
      {"atom", Bytes("20 00 34 12 03 00 00 00 AA BB CC"), false},
      {"empty atom", Bytes("01 00 34 12 00 00 00 00"), false},
      {"container of an atom and a container",
       Bytes("1F 00 35 12 1B 00 00 00  10 00 36 12 02 00 00 00 01 02  0F 00 37 12 09 00 00 00 00 00 38 12 01 00 00 00 FF"),
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TCustomRecord> record = Load(c.Bytes);
    ASSERT_TRUE(record);
    EXPECT_EQ(dynamic_cast<TCustomRecordContainer*>(record.get()) != nullptr, c.IsContainer);
    EXPECT_EQ(Hex(Saved(*record)), Hex(c.Bytes));
  }
  auto container = Load(cases[2].Bytes);
  auto& outer = dynamic_cast<TCustomRecordContainer&>(*container);
  ASSERT_EQ(outer.Count(), 2);
  // The child's header starts with 10 00: version 0 in the low four bits, instance 1 above them.
  EXPECT_EQ(outer.GetItem(0)->GetInstance(), 1);
  EXPECT_EQ(outer.GetItem(1)->Parent, &outer);
  EXPECT_EQ(dynamic_cast<TCustomRecordContainer&>(*outer.GetItem(1)).Count(), 1);
}

TEST(RecordBase, SpareBytesAndEmptyChildren) {
  // A container body with an atom and 5 spare bytes: they are dropped and the size follows.
  auto spare = Load(Bytes("0F 00 00 10 0E 00 00 00  00 00 01 10 01 00 00 00 7F  01 02 03 04 05"));
  // The size falls from 14 to 9, the 8-byte header and one data byte of the atom that is left.
  EXPECT_EQ(Hex(Saved(*spare)), Hex(Bytes("0F 00 00 10 09 00 00 00 00 00 01 10 01 00 00 00 7F")));
  // Children with Size 0 save as bare headers.
  auto empty = Load(Bytes("0F 00 00 10 10 00 00 00  20 00 01 10 00 00 00 00  0F 00 02 10 00 00 00 00"));
  auto& container = dynamic_cast<TCustomRecordContainer&>(*empty);
  EXPECT_EQ(container.GetItem(0)->GetInstance(), 2);
  EXPECT_EQ(container.GetItem(1)->GetRecordSize(), 0u);
  EXPECT_EQ(Hex(Saved(*empty)), Hex(Bytes("0F 00 00 10 10 00 00 00 20 00 01 10 00 00 00 00 0F 00 02 10 00 00 00 00")));
  TCustomRecordContainer fresh;
  EXPECT_EQ(fresh.GetRecordSize(), 0u);
  // A new container already carries the container version, so it loads as one again after saving.
  EXPECT_EQ(fresh.Info, 0xF);
  // Fewer than 8 bytes: no record.
  EXPECT_FALSE(Load(Bytes("00 00 01")));
}

TEST(RecordBase, FindFindNextCountAndRemove) {
  TCustomRecordContainer container;
  // Read together with the next array: the records are 5/1, 6/0, 5/2 and 5/1 as type/instance.
  const uint16_t types[] = {5, 6, 5, 5};
  const uint16_t instances[] = {1, 0, 2, 1};
  for (int i = 0; i < 4; ++i) {
    auto* atom = container.AddNew<TUnknownAtom>();
    atom->RecordType = types[i];
    atom->SetInstance(instances[i]);
  }
  EXPECT_EQ(container.Find(5, 2), container.GetItem(2));
  EXPECT_EQ(container.FindNext(), container.GetItem(3));  // the instance is not tested again
  // The search goes on from the last hit, so its position is state inside the container and a new
  // Find starts it over.
  EXPECT_EQ(container.FindNext(), nullptr);
  // An instance of -1 matches whatever instance a record has.
  EXPECT_EQ(container.Find(5, -1), container.GetItem(0));
  EXPECT_EQ(container.Find(5, 7), nullptr);
  EXPECT_EQ(container.Count(5), 3);
  EXPECT_EQ(container.Count(9), 0);
  container.Remove(5, 2);
  EXPECT_EQ(container.Count(), 3);
  // With 5/2 gone the order is 5, 6, 5, so type 6 is still at index 1.
  EXPECT_EQ(container.IndexOf(container.Find(6)), 1);
  // Three records are left, so index 3 is the first invalid one. Inserting at 5 would leave a gap
  // and is an error too.
  EXPECT_NE(ErrorOf<EListError>([&] { container.GetItem(3); }), "<no error>");
  EXPECT_NE(ErrorOf<EListError>([&] { container.Insert(5, std::make_unique<TUnknownAtom>()); }), "<no error>");
}

// These two add nothing but a distinct type, by which dynamic_cast can tell whose factory made a
// record.
class TFirstClass : public TUnknownAtom {};
class TSecondClass : public TUnknownAtom {};

TEST(RecordBase, TheFirstRegistrationStays) {
  RegisterRecordClass(0x7F01, NewRecordOf<TFirstClass>);
  RegisterRecordClass(0x7F01, NewRecordOf<TSecondClass>);
  // The type is stored low byte first: 01 7F is 0x7F01.
  auto record = Load(Bytes("00 00 01 7F 00 00 00 00"));
  EXPECT_TRUE(dynamic_cast<TFirstClass*>(record.get()));
  // While this object lives, loading passes over the registered classes, so the same bytes now
  // give a different class.
  const TFallbackRecordsOnly fallback;
  EXPECT_FALSE(dynamic_cast<TFirstClass*>(Load(Bytes("00 00 01 7F 00 00 00 00")).get()));
}

TEST(RecordBase, AssignMakesAnIndependentDeepCopy) {
  auto source = std::make_unique<TCustomRecordContainer>();
  source->RecordType = 0x1234;
  auto* atom = source->AddNew<TUnknownAtom>();
  atom->RecordType = 0x4321;
  atom->Data = {1, 2, 3};
  TCustomRecordContainer copy;
  copy.Assign(*source);
  const std::string expected = Saved(*source);
  // The source is destroyed before the copy is saved, so a child still shared between them would
  // show up here.
  source.reset();
  EXPECT_EQ(Hex(Saved(copy)), Hex(expected));
  // Parent pointers must lead to the new container, not to the one just destroyed.
  EXPECT_EQ(copy.GetItem(0)->Parent, &copy);

  // A field atom's copy takes the decoded fields too, not only the bytes it last loaded.
  TDocumentAtom document;
  // Fields are set directly on an atom that was neither loaded nor saved, so no bytes exist yet
  // that could carry them over.
  document.SlideSize.X = 100;
  document.FirstSlideNum = 7;
  TDocumentAtom document_copy;
  document_copy.Assign(document);
  EXPECT_EQ(document_copy.SlideSize.X, 100);
  EXPECT_EQ(document_copy.FirstSlideNum, 7);
  EXPECT_EQ(Hex(Saved(document_copy)), Hex(Saved(document)));
}

TEST(RecordBase, HostileSizesAndNesting) {
  // A child whose size runs past its parent, and a top-level record past the stream: a read error
  // without allocating the claimed size.
  EXPECT_EQ(ErrorOf<EReadError>([] { Load(Bytes("0F 00 00 10 0C 00 00 00 00 00 01 10 FF FF FF 7F 00 00 00 00")); }),
            "Stream-Lesefehler");
  EXPECT_EQ(ErrorOf<EReadError>([] { Load(Bytes("00 00 01 10 FF FF FF FF 00")); }), "Stream-Lesefehler");
  // The child's bytes exist in the stream but lie partly after its parent's end.
  EXPECT_EQ(ErrorOf<EReadError>([] {
              // The parent has 12 bytes, 8 for the child's header and 4 of its body, but the child
              // claims 8. The limit is therefore the parent's end, not the stream's.
              Load(Bytes("0F 00 00 10 0C 00 00 00 00 00 01 10 08 00 00 00 01 02 03 04  05 06 07 08"));
            }),
            "Stream-Lesefehler");
  // 100 nested containers.
  std::string nested;
  // Built from the inside out: each round puts a header in front whose size is what has been built
  // so far. The largest, 99 * 8 = 792, needs the second size byte.
  for (int depth = 0; depth < 100; ++depth) {
    const uint32_t size = static_cast<uint32_t>(nested.size());
    nested = Bytes("0F 00 00 10") + std::string{static_cast<char>(size), static_cast<char>(size >> 8), 0, 0} + nested;
  }
  EXPECT_EQ(ErrorOf<EElCompoundFileStructureError>([&] { Load(nested); }), "Record nesting too deep");
  // Cutting whole 8-byte headers off the front removes the outer levels and leaves exactly
  // kMaxRecordDepth of them, the deepest nesting that must still load. The sizes stay right
  // because a header counts only what is inside it.
  EXPECT_TRUE(Load(nested.substr(8 * (100 - kMaxRecordDepth))));
}

TEST(RecordBase, DumpsAndNameTables) {
  TUnknownAtom atom;
  atom.SetInstance(3);
  atom.Data = {0x0A, 0xFF};
  // A summary line, then the data in hex, each closed by CR LF. A container gives its count and
  // then its children's dumps.
  EXPECT_EQ(StringToUTF8(atom.AsString()), "Length: 2 Bytes; Instance: 3\r\n0A FF\r\n");
  TCustomRecordContainer container;
  container.AddNew<TUnknownAtom>();
  EXPECT_EQ(StringToUTF8(container.AsString()), "Count: 1\r\nLength: 0 Bytes; Instance: 0\r\n");

  // 202 is the last plain entry tried here and 203 falls back to its number, while 4095 has a name
  // of its own.
  const std::pair<uint32_t, const char*> shapes[] = {
      {0, "msosptNotPrimitive"}, {1, "msosptRectangle"}, {202, "msosptTextBox"},
      {4095, "msosptMax"},       {203, "Unknown shapetype: 203"}};
  for (const auto& [type, name] : shapes) EXPECT_EQ(StringToUTF8(ShapeTypeToStr(type)), name);
  // Ids without a name, such as 5 or 960 just past the named 959, come out as their decimal
  // number.
  const std::pair<uint32_t, const char*> properties[] = {
      {5, "PropID: 5"},         {0x01CB, "linestyle.linewidth"}, {4, "transform.rotation"},
      {118, "protection.LockAgainstUngrouping"}, {378, "geometry.shadowOK"}, {575, "shadowstyle.shadowobsured"},
      {959, "groupshape.print"}, {960, "PropID: 960"}};
  for (const auto& [id, name] : properties) EXPECT_EQ(StringToUTF8(EscherPropertyToStr(id)), name);
}

}  // namespace
}  // namespace vl::ppt
