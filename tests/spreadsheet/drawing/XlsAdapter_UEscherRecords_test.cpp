// Office Drawing record trees: headers and the class of each type, loading over CONTINUE records,
// bounded sizes and depth, the BIFF8 break plan, split writing, ordering and copies.
#include <gtest/gtest.h>

#include "UBreakList.h"
#include "UEscherDwgRecords.h"
#include "UXlsBlipStore.h"
#include "XlsAdapter_UEscherRecords.h"
#include "spreadsheet/XlsTestSupport.h"
#include "spreadsheet/drawing/DrawingDoubles.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;

namespace {

// The size in the header is taken from the body, so nested calls produce containers whose sizes
// fit their children.
TBytes Record(int32_t pre, int32_t type, const TBytes& body) {
  TBytes bytes(8);
  TEscherRecordHeader::Create(pre, type, int64_t(body.size())).ToBytes(bytes.data());
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

// The step of 7 makes neighbouring bytes differ, and the pattern repeats only after 256, so lost,
// doubled or shifted bytes show up in comparisons.
TBytes Filler(size_t count, uint8_t seed = 1) {
  TBytes bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = uint8_t(seed + i * 7);
  return bytes;
}

TEST(BreakList, ContinuedExtraDataAndBounds) {
  TBytes extra = Filler(14);
  TBreakList breaks(extra, 100);
  EXPECT_EQ(breaks.Get_GetExtraData(), extra);
  // The second break is planned with 50 bytes and stored as 50 + 14 = 64, because its record
  // repeats the extra data.
  breaks.Add(2150, 0);
  breaks.Add(2150, 50);
  EXPECT_EQ(breaks.Get_Item(1).Size, 64);  // grows by the extra data
  EXPECT_EQ(breaks.Get_Item(1).AcumSize, 64);
  EXPECT_EQ(breaks.AcumSize(), 100);
  // Before the first step the current size is already that of the second entry: the list answers
  // for the record about to be opened.
  EXPECT_EQ(breaks.Get_CurrentSize(), 64);
  breaks.IncCurrent();
  // Stepping on adds the 64 bytes of the new record and its 4-byte header to the starting 100,
  // which gives 168.
  EXPECT_EQ(breaks.AcumSize(), 100 + 64 + 4);
  // In continued records byte 12 of the extra data changes to 6. The comparison of the whole array
  // shows that the other bytes stay.
  EXPECT_EQ(breaks.Get_GetExtraData()[12], 6);
  extra[12] = 6;
  EXPECT_EQ(breaks.Get_GetExtraData(), extra);
  // No third entry exists, so asking for its size raises. After one more step the accumulated size
  // is out of range as well.
  ExpectRaised([&] { breaks.Get_CurrentSize(); }, 0);
  breaks.IncCurrent();
  ExpectRaised([&] { breaks.AcumSize(); }, 0);

  // Twelve bytes have no byte at index 12, so there is nothing to mark and the data stays
  // unchanged.
  TBreakList short_extra(Filler(12), 0);
  short_extra.IncCurrent();
  EXPECT_EQ(short_extra.Get_GetExtraData(), Filler(12));
}

TEST(EscherRecords, HeadersChooseTheClass) {
  const TBytes raw = {0x0F, 0x00, 0x04, 0xF0, 0x10, 0x00, 0x00, 0x00};
  const TEscherRecordHeader header = TEscherRecordHeader::FromBytes(raw.data());
  // The lowest four bits of the first word decide whether a record is a container; the bits above
  // them are the instance.
  EXPECT_TRUE(TEscherRecord::IsContainer(header.Pre));
  EXPECT_EQ(TEscherRecord::Instance(header.Pre), 0);
  EXPECT_EQ(header.RecordType, 0xF004);
  EXPECT_EQ(header.Size, 16u);
  // The first word has 16 bits and the size 32, so 0x10000 and 2^32 are the smallest values that
  // no longer fit.
  EXPECT_THROW(TEscherRecordHeader::Create(0x10000, 0, 0), ERangeError);
  EXPECT_THROW(TEscherRecordHeader::Create(0, 0, int64_t{1} << 32), ERangeError);

  // Type 0xF004 appears twice to show that the container bits outweigh the type, and the unknown
  // type 0xF0AA still becomes a general container because of them.
  struct {
    int32_t Pre, Type;
    bool Container, Bse, Dgg, Store;
  } const cases[] = {
      {0x0F, 0xF004, true, false, false, false},  {0x02, 0xF004, false, false, false, false},
      {0x0F, 0xF001, true, false, false, true},   {0x00, 0xF006, false, false, true, false},
      {0x02, 0xF007, false, true, false, false},  {0x0F, 0xF0AA, true, false, false, false},
  };
  for (const auto& c : cases) {
    // Each case gets a new cache, so no record finds a store or a drawing group left by an earlier
    // one.
    TEscherDwgGroupCache fresh;
    const int64_t size = c.Dgg ? 16 : 0;  // a drawing-group record holds its counters
    auto record = CreateEscherRecord(TEscherRecordHeader::Create(c.Pre, c.Type, size), nullptr, nullptr, &fresh, false);
    EXPECT_EQ(dynamic_cast<TEscherContainerRecord*>(record.get()) != nullptr, c.Container) << std::hex << c.Type;
    EXPECT_EQ(dynamic_cast<TEscherBSERecord*>(record.get()) != nullptr, c.Bse) << std::hex << c.Type;
    EXPECT_EQ(dynamic_cast<TEscherDggRecord*>(record.get()) != nullptr, c.Dgg) << std::hex << c.Type;
    EXPECT_EQ(dynamic_cast<TEscherBStoreRecord*>(record.get()) != nullptr, c.Store) << std::hex << c.Type;
  }
}

TEST(EscherRecords, UnknownRecordsLoadAcrossContinueRecordsAndSaveBackByteForByte) {
  const TBytes stream = Record(
      0x0F, 0xF0AA,
      Join({Record(0x32, 0xF1AB, Filler(9000)), Record(0x0F, 0xF0AC, Join({Record(0x00, 0xF1AD, {}),
                                                                            Record(0x00, 0xF1AE, Filler(3, 9))})),
            Record(0x0F, 0xF0AF, {}), Record(0x01, 0xF1B0, Filler(20000, 5))}));
  // The chunk sizes cover different cuts: 8224 is the full record, 1000 breaks the long data more
  // often, and 7 is shorter than a record header, so headers too are spread over several pieces.
  for (size_t chunk : {size_t{MaxDrawingRecordData}, size_t{1000}, size_t{7}}) {
    std::unique_ptr<TEscherRecord> root = LoadTree(stream, nullptr, nullptr, chunk);
    ASSERT_TRUE(root->Loaded()) << chunk;
    auto* container = dynamic_cast<TEscherContainerRecord*>(root.get());
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->FRecords.Get_Count(), 4);
    // An index of -1 answers with the first record, while an index past the end throws.
    EXPECT_EQ(container->FRecords.Get_Item(-1), container->FRecords.Get_Item(0));
    EXPECT_THROW(container->FRecords.Get_Item(4), std::out_of_range);

    const TSavedTree saved = SaveTree(*root);
    // The way the input was cut must leave no trace: saving joins the pieces and splits them again
    // by its own plan.
    EXPECT_EQ(saved.Escher, stream) << chunk;
    EXPECT_EQ(int64_t(saved.Stream.size()), saved.RealSize);
    for (size_t i = 0; i < saved.Records.size(); ++i) {
      EXPECT_EQ(saved.Records[i].Id, i == 0 ? MsoDrawingGroupRecordId : ContinueRecordId);
      EXPECT_LE(saved.Records[i].Size, MaxDrawingRecordData);
      // Each record but the last has to be full, so a writer that started a new record too early
      // would fail here.
      if (i + 1 < saved.Records.size()) {
        EXPECT_EQ(saved.Records[i].Size, MaxDrawingRecordData);
      }
    }
  }
}

TEST(EscherRecords, SizesFromTheFileAreBounded) {
  // A child claiming nearly 4 GiB inside a 16-byte container.
  TBytes oversized = Record(0x0F, 0xF0AA, Join({Record(0x00, 0xF1AB, {}), TBytes(8)}));
  // The second child starts at offset 16, after the headers of the container and of the first
  // child. Its size must be refused from the header alone, before memory is reserved for it.
  TEscherRecordHeader::Create(0, 0xF1AB, 0xFFFFFFF0).ToBytes(oversized.data() + 16);
  ExpectRaised([&] { LoadTree(oversized); }, 20);
  // A root claiming more than the stream holds.
  TBytes root = Record(0x0F, 0xF0AA, {});
  TEscherRecordHeader::Create(0x0F, 0xF0AA, 100).ToBytes(root.data());
  ExpectRaised([&] { LoadTree(root); }, 20);

  // Each round wraps the previous bytes in another container. Depth 64 loads and 65 raises, with
  // code 4 where an excessive size gives 20.
  auto nested = [](int depth) {
    TBytes bytes;
    for (int i = 0; i < depth; ++i) bytes = Record(0x0F, 0xF0AA, bytes);
    return bytes;
  };
  EXPECT_TRUE(LoadTree(nested(64))->Loaded());
  ExpectRaised([&] { LoadTree(nested(65)); }, 4);
}

TEST(EscherRecords, SplitPlanOfALargeDataRecord) {
  TEscherDataRecord record(TEscherRecordHeader::Create(0, 0xF1AB, 9000), nullptr, nullptr, nullptr);
  // The loaded size is set by hand because the plan works from sizes and needs no data.
  record.LoadedSize = 9000;
  TBreakList breaks({}, 0);
  int32_t next_pos = 0, pending = -1;
  int64_t real_size = 0;
  record.SplitRecords(nullptr, next_pos, 0, ContinueRecordId, &breaks, pending, real_size);
  ASSERT_EQ(breaks.Get_Count(), 1);
  EXPECT_EQ(breaks.Get_Item(0).Id, ContinueRecordId);
  // Header and data make 9008 bytes. The first record takes 8224, which leaves 9008 - 8224 = 784
  // in the second, and one CONTINUE header of 4 bytes brings the real size to 9012.
  EXPECT_EQ(breaks.Get_Item(0).Size, 8224);
  EXPECT_EQ(next_pos, 784);
  EXPECT_EQ(real_size, 9012);

  // A position past 8224 cannot lie inside a record, so it raises instead of planning a negative
  // rest.
  int32_t beyond = 8225;
  ExpectRaised([&] { TEscherRecord::IncNextPos(beyond, 1, real_size, 0, ContinueRecordId, nullptr); }, 0);
}

TEST(EscherRecords, HeaderStraddlesTwoBiff8Records) {
  TEscherContainerRecord root(TEscherRecordHeader::Create(0x0F, 0xF0AA, 8 + 8203 + 8 + 4), nullptr, nullptr, nullptr);
  // The tree is built by hand and not loaded, so the container must be declared complete before it
  // can be saved.
  root.LoadedSize = root.DataSize;
  auto first = std::make_unique<TEscherDataRecord>(TEscherRecordHeader::Create(0, 0xF1AB, 8203), &root, nullptr, nullptr);
  first->SetData(Filler(8203));
  auto second = std::make_unique<TEscherDataRecord>(TEscherRecordHeader::Create(0x10, 0xF1AC, 4), &root, nullptr, nullptr);
  second->SetData(Filler(4, 3));
  root.FRecords.Add(std::move(first));
  root.FRecords.Add(std::move(second));
  // 8 + 8 + 8203 bytes leave 3 of the 8222 bytes that follow the extra bytes in the first record.
  const TBytes extra = {0xAA, 0xBB};
  const TSavedTree saved = SaveTree(root, extra);
  // The first record ends after its 4-byte header and 8224 bytes of data. Three bytes of the
  // second child's header lie before this point and five after the next record header and the two
  // repeated extra bytes.
  const size_t first_end = 4 + 8224;
  // This assertion keeps the comparisons below from reading past the end of a stream that is too
  // short.
  ASSERT_GT(saved.Stream.size(), first_end + 6 + 5);
  const TBytes header = {0x10, 0x00, 0xAC, 0xF1, 0x04, 0x00, 0x00, 0x00};
  EXPECT_TRUE(std::equal(header.begin(), header.begin() + 3, saved.Stream.begin() + first_end - 3));
  EXPECT_EQ(BitOps::GetWord(saved.Stream, first_end), ContinueRecordId);
  EXPECT_EQ(saved.Stream[first_end + 4], 0xAA);
  EXPECT_EQ(saved.Stream[first_end + 5], 0xBB);
  EXPECT_TRUE(std::equal(header.begin() + 3, header.end(), saved.Stream.begin() + first_end + 6));
  // The plan counts the extra bytes of the continuation records; those of the first are the owner's.
  EXPECT_EQ(int64_t(saved.Stream.size()), saved.RealSize + int64_t(extra.size()));
}

TEST(EscherRecords, EmptyRecordsSaveTheirHeaderOnly) {
  TEscherContainerRecord root(TEscherRecordHeader::Create(0x0F, 0xF0AA, 8), nullptr, nullptr, nullptr);
  root.LoadedSize = 8;
  root.FRecords.Add(std::make_unique<TEscherDataRecord>(TEscherRecordHeader::Create(0, 0xF1AB, 0), &root, nullptr, nullptr));
  EXPECT_EQ(SaveTree(root).Escher, Record(0x0F, 0xF0AA, Record(0, 0xF1AB, {})));
  // An empty record is complete without data, but this one announces 4 bytes and has none, so
  // saving it raises instead of writing a wrong size.
  TEscherDataRecord unloaded(TEscherRecordHeader::Create(0, 0xF1AB, 4), nullptr, nullptr, nullptr);
  ExpectRaised([&] { SaveTree(unloaded); }, 19);
}

TEST(EscherRecords, FindSortsAfterAddButNotAfterInsert) {
  TEscherRecordList list;
  // Each record holds a single byte, so two of the same type differ in that byte alone.
  auto atom = [](int32_t type, uint8_t byte) {
    auto record = std::make_unique<TEscherDataRecord>(TEscherRecordHeader::Create(0, type, 1), nullptr, nullptr, nullptr);
    record->SetData({byte});
    return record;
  };
  list.Add(atom(0xF1B0, 1));
  list.Add(atom(0xF1A0, 9));
  list.Add(atom(0xF1A0, 2));
  int32_t index = -1;
  // Searching sorts by type, then by content: A0/2, A0/9, B0/1. The record with 9 is therefore at
  // index 1 although it was added second to last.
  EXPECT_TRUE(list.Find(*atom(0xF1A0, 9), index));
  EXPECT_EQ(index, 1);
  EXPECT_TRUE(list.Get_Sorted());
  EXPECT_EQ(list.Get_Item(0)->CompareRec(*atom(0xF1A0, 2)), 0);
  // A failed search leaves the place where the record belongs. Inserting 5 at index 1, between 2
  // and 9, keeps the order, so the list still counts as sorted; swapping the first and last
  // records ends that.
  EXPECT_FALSE(list.Find(*atom(0xF1A0, 5), index));
  EXPECT_EQ(index, 1);
  list.Insert(index, atom(0xF1A0, 5));
  EXPECT_TRUE(list.Get_Sorted());
  list.Swap(0, 3);
  EXPECT_FALSE(list.Get_Sorted());
}

TEST(EscherRecords, CopiesLinkToTheCopiedParentWithinOneGeneration) {
  const TBytes stream = Record(0x0F, 0xF0AA, Join({Record(0, 0xF1AB, Filler(5)), Record(0x0F, 0xF0AC, Record(0, 0xF1AD, {}))}));
  std::unique_ptr<TEscherRecord> root = LoadTree(stream);
  TSheetInfo info;
  // The generation is raised before copying, so that links recorded now can be told from those of
  // earlier copies.
  info.IncCopiedGen();
  std::unique_ptr<TEscherRecord> copy = TEscherRecord::Clone(root.get(), 0, 0, info, nullptr, nullptr);
  auto& copied = dynamic_cast<TEscherContainerRecord&>(*copy);
  auto& inner = dynamic_cast<TEscherContainerRecord&>(*copied.FRecords.Get_Item(1));
  // Children must point to the copied container at both levels; a link to the source would tie the
  // copy to a tree that may be gone.
  EXPECT_EQ(copied.FRecords.Get_Item(0)->Get_Parent(), &copied);
  EXPECT_EQ(inner.FRecords.Get_Item(0)->Get_Parent(), &inner);
  EXPECT_EQ(root->CopiedTo(info.Get_CopiedGen()), copy.get());
  EXPECT_EQ(SaveTree(*copy).Escher, stream);
  info.IncCopiedGen();
  // The source still remembers its copy, but under the previous generation, so the link no longer
  // counts.
  EXPECT_EQ(root->CopiedTo(info.Get_CopiedGen()), nullptr);
  EXPECT_EQ(TEscherRecord::Clone(nullptr, 0, 0, info, nullptr, nullptr), nullptr);
}

TEST(CopiedGen, PushPopAndEquality) {
  TCopiedGen generation = TCopiedGen::Create(7);
  EXPECT_EQ(generation.Generation, 7);
  generation.IncGeneration();
  TCopiedGen pushed = generation;
  // Pushing opens a new level whose count restarts at 0. The level is part of the comparison, so
  // generation 3 at level 1 differs from generation 3 at level 0.
  pushed.Push();
  EXPECT_EQ(pushed.Generation, 0);
  EXPECT_EQ(pushed.Level, 1);
  EXPECT_NE(TCopiedGen::Create(3), (TCopiedGen{3, 1}));

  TCopiedGen workbook = TCopiedGen::Create(4);
  TSheetInfo info;
  // The sheet information works on the workbook's counter through this pointer: the count goes
  // from 4 to 5, pushing changes the workbook's own value to 0 at level 1, and popping brings back
  // the 5.
  info.DestCopiedGen = &workbook;
  info.IncCopiedGen();
  info.PushCopiedGen();
  EXPECT_EQ(workbook, (TCopiedGen{0, 1}));
  info.PopCopiedGen();
  EXPECT_EQ(info.Get_CopiedGen(), TCopiedGen::Create(5));
}

}  // namespace
