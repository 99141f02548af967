// The drawing group and the sheet drawing in BIFF8: nothing written without objects, the first ids of a
// workbook, header bytes of header and footer pictures, records continued past 8224 bytes, and a
// drawing with shapes, a text box and a picture saved, loaded back and saved to the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "TestSupport.h"
#include "UEscherOPTRecord.h"
#include "UXlsBlipStore.h"
#include "UXlsEscher.h"
#include "UXlsTxo.h"
#include "spreadsheet/XlsTestSupport.h"
#include "spreadsheet/drawing/EscherTreeFixture.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;

namespace {

// A shape with options, a cell anchor and its OBJ record, added at the back of the patriarch.
TEscherSpContainerRecord& AddShape(TDrawing& drawing, int32_t type, int32_t row) {
  // Nothing else in this helper sets up the Dg or the patriarch used below, so the container is
  // requested first and the two caches are read after it.
  std::unique_ptr<TEscherSpContainerRecord> container = drawing.CreateSPContainer(nullptr);
  TEscherDwgCache* cache = drawing.DwgCache();
  TEscherDwgGroupCache* group = drawing.Group()->GroupCache();
  // The first argument packs two fields of the record header: the shape type goes in the upper
  // twelve bits and version 2 in the lower four. Type 1 gives 0x12, type 75 gives 0x4B2. The id
  // comes from the Dg, so each call uses up one shape id of this drawing.
  container->FRecords.Add(std::make_unique<TEscherSpRecord>(type * 16 + 2, cache->Dg->IncMaxShapeId(), false, false,
                                                            false, true, true, container.get(), cache, group));
  container->FRecords.Add(TEscherOPTRecord::CreateFromDataShape(group, cache, container.get()));
  // The anchor reaches from the given row to two rows below it. Its record header announces 18
  // bytes, the room for nine 16-bit values.
  container->FRecords.Add(TEscherImageAnchorRecord::CreateFromData(
      TClientAnchor::Create(TWbAnchorType::MoveAndResize, row, 0, 1, 0, row + 2, 0, 3, 0),
      TEscherRecordHeader::Create(0, TEscherBaseClientAnchorRecord::Type, 18), group, cache, container.get(), nullptr,
      false));
  auto client = TEscherClientDataRecord::Create(group, container.get(), cache);
  // The OBJ is held in a named pointer of the base type because AssignClientData is handed the
  // pointer itself, not a temporary.
  std::unique_ptr<TBaseClientData> obj = TMsObj::CreateEmptyShape(cache->HighestObjectId, nullptr, true);
  client->AssignClientData(obj, false);
  container->FRecords.Add(std::move(client));
  // The reference is taken before the move, since the unique_ptr is null afterwards. The
  // patriarch's list then owns the shape, so the returned reference is good only as long as the
  // drawing keeps that record.
  TEscherSpContainerRecord& added = *container;
  cache->Patriarch->FRecords.Add(std::move(container));
  return added;
}

// The group goes first and the drawings follow in the order given, which is the order Load hands
// them back in. Besides producing bytes, this checks that TotalSize, computed without writing,
// agrees with what SaveToStream wrote. A mismatch fails the test but still returns the bytes, so
// later checks can run.
TBytes Save(const TDrawingGroup& group, const std::vector<const TDrawing*>& drawings) {
  TMemoryDataStream stream;
  TSaveData save;
  group.SaveToStream(stream, save);
  for (const TDrawing* drawing : drawings) drawing->SaveToStream(stream, save);
  int64_t expected = group.TotalSize();
  for (const TDrawing* drawing : drawings) expected += drawing->TotalSize();
  EXPECT_EQ(int64_t(stream.Bytes().size()), expected);
  return stream.Bytes();
}

// The group's records, then one drawing per run of MSODRAWING records.
void Load(const TBytes& stream, TDrawingGroup& group, std::vector<std::unique_ptr<TDrawing>>& drawings) {
  // NextRecord yields the head of a run, ReadWithContinues gathers the records continuing it, and
  // LoadFromStream gets the same loader so that it can take the OBJ and TXO records that follow.
  // Those must be consumed there: if one were left over, the loop would meet it as an unexpected
  // id.
  TRecordStreamLoader loader(stream);
  int32_t id = 0;
  TBytes data;
  while (loader.NextRecord(id, data)) {
    // This is the size of the whole stream, not of the rest, so it serves as a generous upper
    // bound for the sizes read from the records.
    const int64_t left = int64_t(stream.size());
    if (id == MsoDrawingGroupRecordId || id == HeaderPictureRecordId) {
      group.LoadFromStream(loader, ReadWithContinues(loader, id, std::move(data)), left);
    } else {
      // ASSERT_EQ needs a function returning void and leaves this helper alone, not the test. That
      // is why the drawings come back through a parameter and why the caller checks their number.
      ASSERT_EQ(id, MsoDrawingRecordId);
      // The drawing is stored before it loads, so that it already has its owner if loading raises.
      drawings.push_back(std::make_unique<TDrawing>(&group, 0, MsoDrawingRecordId));
      drawings.back()->LoadFromStream(loader, ReadWithContinues(loader, id, std::move(data)), left);
    }
  }
}

TEST(DrawingGroup, NothingIsWrittenWithoutObjects) {
  TDrawingGroup group(MsoDrawingGroupRecordId, 0);
  TDrawing drawing(&group, 0, MsoDrawingRecordId);
  EXPECT_EQ(group.TotalSize(), 0);
  EXPECT_EQ(drawing.TotalSize(), 0);
  // Both the computed sizes and the real output have to be empty. A drawing that wrote even a bare
  // container would put a drawing record into sheets without objects.
  EXPECT_TRUE(Save(group, {&drawing}).empty());
  EXPECT_EQ(drawing.BlankPicture().size(), 44u);
  EXPECT_EQ(BitOps::GetWord(drawing.BlankPicture(), 14), 24);
}

TEST(DrawingGroup, FirstObjectOfAWorkbookTakesTheFirstIds) {
  TDrawingGroup group(MsoDrawingGroupRecordId, 0);
  TDrawing drawing(&group, 0, MsoDrawingRecordId);
  TEscherSpContainerRecord& shape = AddShape(drawing, 1, 4);
  // The drawing is number 1, and its shape ids begin at 1 * 1024. The patriarch's own shape takes
  // 1024, the added shape 1025, and the group's maximum stands one past the last id used, at 1026.
  EXPECT_EQ(drawing.DwgCache()->Dg->Instance(), 1);
  EXPECT_EQ(shape.SP->Get_ShapeId(), 1025u);
  // The patriarch's first record is a container for the group shape itself, not a user's object.
  // Added shapes therefore start at index 1, and the object count below is 1 although the list
  // holds two containers.
  auto* own = static_cast<TEscherSpContainerRecord*>(drawing.DwgCache()->Patriarch->FRecords.Get_Item(0));
  EXPECT_EQ(own->SP->Get_ShapeId(), 1024u);
  // Flags 5 are 1 for a group shape plus 4 for the patriarch.
  EXPECT_EQ(own->SP->Get_Flags(), 5u);
  EXPECT_EQ(group.GroupCache()->Dgg->Get_MaxShapeId(), 1026u);
  EXPECT_EQ(drawing.Get_ObjectCount(), 1);
  // The picture store exists as soon as there is an object, even though this shape shows no
  // picture. Its header word 0x2F splits into version 0xF, which marks a container, and instance
  // 2.
  ASSERT_NE(group.Get_BStore(), nullptr);
  EXPECT_EQ(group.Get_BStore()->Pre, 0x2F);
  EXPECT_EQ(group.Container()->FRecords.Get_Count(), 4);
  // EnsureDwgGroup must return the record that is already there. The count is taken again
  // afterwards because a second call that appended another record would give five.
  EXPECT_EQ(group.EnsureDwgGroup(), group.Container()->FRecords.Get_Item(3));
  EXPECT_EQ(group.Container()->FRecords.Get_Count(), 4);
}

TEST(DrawingGroup, HeaderPicturesCarryTheirHeaderBytes) {
  // The 14 is the number of extra bytes placed in front of the drawing data of each record;
  // ordinary drawings pass 0.
  TDrawingGroup group(HeaderPictureRecordId, 14);
  TDrawing drawing(&group, 14, HeaderPictureRecordId);
  AddShape(drawing, 75, 0);
  const TBytes stream = Save(group, {&drawing});
  // The extra bytes follow the 4-byte record header, hence the range from 4 to 18. They repeat the
  // record id, 0x0866 with its low byte first, and end in a word that is 2 for the group and 1 for
  // a drawing. Group and drawing share one record id here, so that last word tells them apart.
  EXPECT_EQ(TBytes(stream.begin() + 4, stream.begin() + 18), (TBytes{0x66, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0}));
  // The group is short enough for one record, so the drawing's record starts right after its 4
  // header bytes and its data length.
  const size_t second = 4 + BitOps::GetWord(stream, 2);
  EXPECT_EQ(BitOps::GetWord(stream, second), HeaderPictureRecordId);
  EXPECT_EQ(TBytes(stream.begin() + second + 4, stream.begin() + second + 18),
            (TBytes{0x66, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
}

TEST(DrawingGroup, LongDrawingsContinueInRecordsOfTheirKind) {
  for (int32_t id : {MsoDrawingRecordId, HeaderPictureRecordId}) {
    const int32_t header = id == HeaderPictureRecordId ? 14 : 0;
    TDrawingGroup group(id == HeaderPictureRecordId ? HeaderPictureRecordId : MsoDrawingGroupRecordId, header);
    TDrawing drawing(&group, header, id);
    TEscherSpContainerRecord& shape = AddShape(drawing, 1, 0);
    // The 20000 bytes force the split. Two full records hold at most 16448 bytes and three hold
    // 24672, so the drawing needs three, also when each gives up 14 bytes to the header picture
    // prefix.
    shape.Opt->SetByteArrayProperty(0x0382, TBytes(20000, 7));
    TMemoryDataStream stream;
    TSaveData save;
    // The drawing is saved without its group, so the first id read back belongs to the drawing.
    drawing.SaveToStream(stream, save);
    TRecordStreamLoader loader(stream.Bytes());
    std::vector<int32_t> ids;
    int32_t record = 0;
    TBytes data;
    while (loader.NextRecord(record, data)) {
      ids.push_back(record);
      EXPECT_LE(data.size(), size_t(MaxDrawingRecordData));
    }
    // Ordinary drawings go on in CONTINUE records, while header pictures repeat their own id. A
    // reader of header pictures would not find the rest under CONTINUE.
    const int32_t continued = id == HeaderPictureRecordId ? HeaderPictureRecordId : ContinueRecordId;
    // The OBJ record comes last because it is a record of its own after the drawing data, not part
    // of the split bytes.
    EXPECT_EQ(ids, (std::vector<int32_t>{id, continued, continued, ObjRecordId})) << id;
  }
}

TEST(DrawingGroup, DrawingsLoadBackAndSaveTheSameBytes) {
  TDrawingGroup group(MsoDrawingGroupRecordId, 0);
  TDrawing first(&group, 0, MsoDrawingRecordId), second(&group, 0, MsoDrawingRecordId);
  // The shape types cycle through 1, 2 and 3, and the rows differ, so a mixed-up order of shapes
  // would change the bytes.
  for (int32_t i = 0; i < 30; ++i) AddShape(first, 1 + i % 3, i);
  TEscherSpContainerRecord& text_box = AddShape(second, 202, 2);
  auto text = TEscherClientTextBoxRecord::Create(group.GroupCache(), &text_box, second.DwgCache());
  auto txo = std::make_unique<TTXO>();
  txo->Text = u"Text in a box";
  // The second run starts at character 5, the "in" after "Text ".
  txo->Runs = {{0, 0}, {5, 1}};
  // The TXO moves into a pointer of the base type first, because AssignClientData takes a
  // reference to such a pointer and a unique_ptr<TTXO> cannot bind to it.
  std::unique_ptr<TBaseClientData> client = std::move(txo);
  text->AssignClientData(client, false);
  text_box.FRecords.Add(std::move(text));
  TEscherSpContainerRecord& picture = AddShape(second, 75, 8);
  // The eight PNG signature bytes and three more are enough here, since the picture is stored and
  // compared as bytes and never drawn. AddEntry returns the entry held by the store, and the
  // shape's options are then linked to that entry, not to a copy.
  TEscherBSERecord* bse = group.Get_BStore()->AddEntry(EscherGraphToBSE::Convert(
      TBytes{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3}, TXlsImgType::Png, group.GroupCache(), nullptr));
  picture.Opt->SetBlipProperty(0x0104, bse);
  // Entry positions are settled before saving. The loaded group gets the same call before its own
  // save, otherwise the two streams would not be compared on equal terms.
  group.FixBSEPositions();
  const TBytes saved = Save(group, {&first, &second});

  TDrawingGroup loaded_group(MsoDrawingGroupRecordId, 0);
  std::vector<std::unique_ptr<TDrawing>> loaded;
  Load(saved, loaded_group, loaded);
  // Load may have stopped early at its own assertion, so the number is checked before the drawings
  // are indexed.
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0]->Get_ObjectCount(), 30);
  EXPECT_EQ(loaded[1]->Get_ObjectCount(), 2);
  EXPECT_EQ(loaded_group.Get_BStore()->Get_Count(), 1);
  // Both shapes of this drawing carry options, yet just one of them is in the cache.
  EXPECT_EQ(loaded[1]->DwgCache()->OptCache->Get_Count(), 1);
  // Index 0 is the patriarch's own shape, so the text box is at 1 and the picture at 2.
  auto* loaded_text = loaded[1]->DwgCache()->Patriarch->FRecords.Get_Item(1);
  auto* box = static_cast<TEscherContainerRecord*>(loaded_text)->FindRec<TEscherClientTextBoxRecord>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(static_cast<TTXO*>(box->Get_ClientData())->Text, u"Text in a box");
  loaded_group.FixBSEPositions();
  // Comparing whole streams also covers what the checks above don't look at, such as anchors, ids
  // and text runs.
  EXPECT_EQ(Save(loaded_group, {loaded[0].get(), loaded[1].get()}), saved);
}

TEST(DrawingGroup, BrokenRunsAreRefused) {
  TDrawingGroup group(MsoDrawingGroupRecordId, 0);
  TDrawing drawing(&group, 0, MsoDrawingRecordId);
  AddShape(drawing, 1, 0);
  TMemoryDataStream stream;
  TSaveData save;
  drawing.SaveToStream(stream, save);
  TBytes bytes = stream.Bytes();
  // The stream starts with the drawing record, so the OBJ begins after its 4 header bytes plus the
  // length stored at offset 2.
  const size_t obj = 4 + BitOps::GetWord(bytes, 2);
  TBytes other = bytes;
  BitOps::SetWord(other, obj, 0x1B6);  // a TXO where the OBJ is awaited
  TBytes cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(obj));  // the OBJ missing
  // Each case pairs a damaged stream with the error code it must raise: 30 for a wrong record in
  // the place of the OBJ, 4 for a stream that ends before it.
  struct TCase {
    TBytes stream;
    int32_t code;
  };
  for (const TCase& c : {TCase{other, 30}, TCase{cut, 4}}) {
    // A new group and drawing for each case keep a half-finished load from affecting the next one.
    TDrawingGroup target_group(MsoDrawingGroupRecordId, 0);
    TDrawing target(&target_group, 0, MsoDrawingRecordId);
    TRecordStreamLoader loader(c.stream);
    int32_t id = 0;
    TBytes data;
    loader.NextRecord(id, data);
    // The data is copied into the call instead of moved, unlike in Load, as there is no further
    // record to read into it.
    ExpectRaised([&] { target.LoadFromStream(loader, ReadWithContinues(loader, id, data), int64_t(c.stream.size())); },
                 c.code);
  }
}

TEST(DrawingGroup, AGroupWithAShortDggLetsItsDrawingsGo) {
  // A drawing group container holding a Dgg record of no data.
  const TBytes stream = {0xEB, 0x00, 0x10, 0x00, 0x0F, 0x00, 0x00, 0xF0, 0x08, 0x00, 0x00, 0x00,
                         0x00, 0x00, 0x06, 0xF0, 0x00, 0x00, 0x00, 0x00};
  TDrawingGroup loaded(MsoDrawingGroupRecordId, 0);
  // The drawing is attached before the load fails, so that it is destroyed against a group left in
  // its half-loaded state.
  auto drawing = std::make_unique<TDrawing>(&loaded, 0, MsoDrawingRecordId);
  TRecordStreamLoader loader(stream);
  int32_t id = 0;
  TBytes data;
  loader.NextRecord(id, data);
  ExpectRaised([&] { loaded.LoadFromStream(loader, ReadWithContinues(loader, id, data), int64_t(stream.size())); },
               static_cast<int32_t>(XlsErr::xeEscherLoad));
  // The drawing is let go by hand while the group still lives, because its destructor uses the
  // group.
  EXPECT_NO_THROW(drawing.reset()) << "asks the group whether it became empty";
}

// The fuzz target's road: every drawing record of the stream loads as far as it goes; the records
// that raise are counted.
int LoadAsFarAsItGoes(const TBytes& stream, TDrawingGroup& group, std::vector<std::unique_ptr<TDrawing>>& drawings) {
  TRecordStreamLoader loader(stream);
  int32_t id = 0;
  TBytes data;
  int raised = 0;
  // The try block sits inside the loop, so a failing record does not end the reading; the loader
  // goes on from where the failed load left it. Records of other kinds are skipped, where Load
  // would fail the test.
  while (loader.NextRecord(id, data)) {
    try {
      if (id == MsoDrawingGroupRecordId) {
        group.LoadFromStream(loader, ReadWithContinues(loader, id, std::move(data)), int64_t(stream.size()));
      } else if (id == MsoDrawingRecordId) {
        // The drawing enters the list before loading, so one that raises stays there partly
        // loaded. Its later destruction is part of what the tests exercise.
        drawings.push_back(std::make_unique<TDrawing>(&group, 0, MsoDrawingRecordId));
        drawings.back()->LoadFromStream(loader, ReadWithContinues(loader, id, std::move(data)), int64_t(stream.size()));
      }
    } catch (const Exception&) {
      ++raised;
    }
  }
  return raised;
}

// The references of the store's entries; empty without a store.
std::vector<uint32_t> StoreReferences(const TDrawingGroup& group) {
  std::vector<uint32_t> references;
  const TEscherBStoreRecord* store = group.Get_BStore();
  // The null check stands in the loop condition, so a group without a store gives an empty list.
  // Entries of another class are passed over, which means the result can be shorter than the
  // store.
  for (int32_t i = 0; store && i < store->Get_Count(); ++i)
    if (const auto* entry = dynamic_cast<const TEscherBSERecord*>(store->FRecords.Get_Item(i)))
      references.push_back(entry->Get_References());
  return references;
}

TEST(DrawingGroup, PicturesStillShownSurviveAGroupCountingNoDrawings) {
  // A drawing showing a stored picture, then a group whose Dgg counts no saved drawings, then two more
  // drawings: letting the drawings go must leave the store to those still showing its pictures.
  const TBytes stream = {
      0xEC, 0x00, 0x50, 0x00, 0x0F, 0x00, 0x02, 0xF0, 0x48, 0x00, 0x00, 0x00, 0x10, 0x00, 0x08, 0xF0,
      0x08, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x04, 0x00, 0x00, 0x30, 0x00, 0x00, 0x00,
      0x0F, 0x00, 0x04, 0xF0, 0x28, 0x20, 0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0x5F, 0x30, 0x00, 0x00,
      0x46, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0xEB, 0x00, 0xBF, 0x00, 0x0F, 0x00, 0x00, 0xF0, 0xB7, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x06, 0xF0, 0x18, 0x00, 0x00, 0x00, 0x01, 0xFE, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
      0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
      0x1F, 0x00, 0x01, 0xF0, 0x75, 0x00, 0x00, 0x00, 0x62, 0x00, 0x07, 0xF0, 0x6D, 0x00, 0x00, 0x00,
      0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09,
      0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19,
      0x1A, 0x1B, 0x00, 0x00, 0x1E, 0xE1, 0x06, 0x00, 0x10, 0x11, 0x00, 0x00, 0x0C, 0x0D, 0x0E, 0x0F,
      0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F,
      0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x33, 0x00, 0x0B, 0xF0, 0x12, 0x00, 0x00, 0x00,
      0x00, 0x60, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0xF0,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x33, 0x00, 0x0B,
      0xF0, 0x12, 0x00, 0x00, 0x00, 0x00, 0x60, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x08, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  };
  TDrawingGroup group(MsoDrawingGroupRecordId, 0);
  std::vector<std::unique_ptr<TDrawing>> drawings;
  LoadAsFarAsItGoes(stream, group, drawings);
  // One drawing record in the stream means one drawing, whether or not its load raised; the count
  // of raised errors is deliberately left unread.
  ASSERT_EQ(drawings.size(), 1u);
  ASSERT_EQ(StoreReferences(group).size(), 1u);
  // This drawing is created and destroyed in one statement and shows nothing. Its destructor is
  // the moment at which the group could wrongly drop a store that another drawing still uses.
  std::make_unique<TDrawing>(&group, 0, MsoDrawingRecordId).reset();  // another drawing goes
  EXPECT_EQ(StoreReferences(group).size(), 1u) << "the store stays while the first drawing shows its picture";
  // The drawings go while the group is alive, as their destructors reach into it.
  drawings.clear();
}

TEST(DrawingGroup, APictureEntryCutShortIsShownByNothing) {
  // A sheet drawing, then a drawing group whose store entry ends before its counts (found by the fuzz
  // target, whose seed it is: the drawing's destructor read the entry's count).
  const std::filesystem::path seed = std::filesystem::path(test::SourceDir()) / "tests" / "fuzz" / "seeds" /
                                     "fuzz_sheet_drawing" / "store_entry_cut_short.bin";
  std::ifstream in(seed, std::ios::binary);
  // The extra parentheses around the first iterator keep the line from being parsed as a function
  // declaration.
  const TBytes stream((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A seed file that is missing or was changed stops the test here, instead of letting it pass on
  // an empty stream.
  ASSERT_EQ(stream.size(), 201u);
  TDrawingGroup group(MsoDrawingGroupRecordId, 0);
  std::vector<std::unique_ptr<TDrawing>> drawings;
  LoadAsFarAsItGoes(stream, group, drawings);
  ASSERT_EQ(drawings.size(), 1u);
  // The braces make a list of one element with the value 0: the cut entry is present, but nothing
  // refers to it.
  EXPECT_EQ(StoreReferences(group), std::vector<uint32_t>{0});
  drawings.clear();
  // With its last drawing gone and no picture in use, the group has no entries left. The preceding
  // test checks the opposite case, where a drawing still shows the picture.
  EXPECT_TRUE(StoreReferences(group).empty());
}

}  // namespace
