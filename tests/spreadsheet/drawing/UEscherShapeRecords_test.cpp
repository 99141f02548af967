// Shape, group and client-data records: flags of new shapes, the BIFF8 form of DrawingML-only types,
// registration in the caches and links, copies with fresh ids, and a loaded shape tree saved back.
#include <gtest/gtest.h>

#include "UEscherAnchorRecords.h"
#include "UEscherDwgRecords.h"
#include "UEscherShapeRecords.h"
#include "spreadsheet/XlsTestSupport.h"
#include "spreadsheet/drawing/DrawingDoubles.h"
#include "spreadsheet/drawing/EscherTreeFixture.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;

namespace {

// Pre packs the shape type above a version nibble of 2, so type 1 gives 1 * 16 + 2 = 0x12. Flags
// 0xA00 join 0x200 (has an anchor) and 0x800 (has a shape type).
TEST(ShapeRecord, NewShapesComposeTheirFlags) {
  TDrawingTree tree;
  TEscherSpContainerRecord& rectangle = tree.AddShape(*tree.patriarch, 1);
  EXPECT_EQ(rectangle.SP->Pre, 0x12);
  EXPECT_EQ(rectangle.SP->Get_Flags(), 0xA00u);
  EXPECT_EQ(rectangle.SP->Get_ShapeType(), 1);
  EXPECT_EQ(rectangle.SP->Get_ShapeId(), 1025u);

  TEscherSpgrContainerRecord& outer = tree.AddGroup(*tree.patriarch);
  // Nesting matters here: a group inside a group is both group (0x1) and child (0x2). With the
  // anchor bit that makes 0x203, and 0x800 is absent because a group's own shape has type 0, which
  // also leaves Pre at 2.
  TEscherSpgrContainerRecord& inner = tree.AddGroup(outer);
  auto* inner_shape = static_cast<TEscherSpContainerRecord*>(inner.FRecords.Get_Item(0));
  EXPECT_EQ(inner_shape->SP->Pre, 2);
  EXPECT_EQ(inner_shape->SP->Get_Flags(), 0x203u);
  // Adding groups must not displace the patriarch that the cache holds.
  EXPECT_EQ(tree.cache->Patriarch, tree.patriarch);
}

// Substitution happens only while saving: the written header and flags change, but the record in
// memory keeps its type and 0xA00, as the last two checks require.
TEST(ShapeRecord, DrawingMLOnlyTypesAreWrittenAsTheirBiff8Kin) {
  struct TCase {
    int32_t type;
    int32_t written_pre;
    uint32_t written_flags;
  };
  // Type 1047 is written as type 8 (8 * 16 + 2 = 0x82) with the vertical flip bit 0x80 added to
  // 0xA00. Type 1021 becomes 13 (0xD2), and 1100 falls back to type 0. Type 999 passes through
  // unchanged.
  for (const TCase& c : {TCase{1047, 0x82, 0xA80}, TCase{1021, 0xD2, 0xA00}, TCase{1100, 0x02, 0xA00},
                         TCase{999, 999 * 16 + 2, 0xA00}}) {
    TDrawingTree tree;
    TEscherSpContainerRecord& shape = tree.AddShape(*tree.patriarch, c.type);
    TSavedTree saved = SaveTree(*shape.SP);
    EXPECT_EQ(BitOps::GetWord(saved.Escher, 0), c.written_pre) << c.type;
    // The flags sit at byte 12, after the 8-byte record header and the 4-byte shape id.
    EXPECT_EQ(BitOps::GetCardinal(saved.Escher, 12), c.written_flags) << c.type;
    EXPECT_EQ(shape.SP->Get_ShapeType(), c.type);
    EXPECT_EQ(shape.SP->Get_Flags(), 0xA00u);
  }
}

// Values wider than the stored field are cut, not refused: 0x100000005 keeps 5 as its id, and -1
// sets all 32 flag bits.
TEST(ShapeRecord, SetersKeepTheLow32Bits) {
  TEscherSpRecord key(0x1'0000'0005);
  EXPECT_EQ(key.Get_ShapeId(), 5u);
  TDrawingTree tree;
  TEscherSpRecord& shape = *tree.AddShape(*tree.patriarch, 1).SP;
  shape.Set_Flags(-1);
  EXPECT_EQ(shape.Get_Flags(), 0xFFFFFFFFu);
}

// The patriarch is a group container, and the cast hides that from the compiler, so only the
// constructor's own check at run time can raise EInvalidCast.
TEST(ShapeRecord, ParentMustBeAShapeContainer) {
  TDrawingTree tree;
  EXPECT_THROW(TEscherSpRecord(0x12, 1, false, false, false, true, true,
                               reinterpret_cast<TEscherSpContainerRecord*>(tree.patriarch), tree.cache.get(),
                               &tree.group),
               EInvalidCast);
}

TEST(ShapeContainer, XlsxOnlyChartAddsNoBytes) {
  TDrawingTree tree;
  // Size and saved bytes are taken before the chart exists, because the test compares the same
  // tree with and without it.
  const int64_t before = tree.root->TotalSizeNoSplit();
  const TSavedTree plain = SaveTree(*tree.root);
  TEscherSpContainerRecord& chart = tree.AddShape(*tree.patriarch, 201);
  tree.AttachObj(chart, TMsObj::CreateEmptyChart(tree.cache->HighestObjectId, nullptr, true, std::make_shared<int>(1)));
  EXPECT_TRUE(chart.IsXlsxChart());
  EXPECT_EQ(chart.TotalSizeNoSplit(), 0);
  EXPECT_EQ(tree.root->TotalSizeNoSplit(), before);
  const TSavedTree saved = SaveTree(*tree.root);
  // Equal record counts show that the chart's object data adds no record of its own, beyond the
  // shape container adding no drawing bytes.
  EXPECT_EQ(saved.Records.size(), plain.Records.size());
  EXPECT_EQ(saved.Escher.size(), plain.Escher.size());
}

// Attaching the object enters the shape in the anchor and object caches. Removing the container
// from its parent has to undo each registration and lower the drawing's shape count.
TEST(ShapeContainer, LinksAndCachesFollowTheRecords) {
  TDrawingTree tree;
  TEscherSpContainerRecord& shape = tree.AddShape(*tree.patriarch, 1);
  tree.AttachObj(shape, TMsObj::CreateEmptyShape(tree.cache->HighestObjectId, nullptr, true));
  ASSERT_NE(shape.ClientAnchor, nullptr);
  EXPECT_EQ(tree.cache->AnchorCache->Get_Count(), 1);
  EXPECT_EQ(tree.cache->ObjCache->GetObj(1), shape.FindRec<TEscherClientDataRecord>());
  EXPECT_EQ(shape.Get_Row(), 4);
  const uint32_t shapes = tree.dg->Get_ShapeCount();

  // The parent owns the shape, so the reference must not be used from here on. The checks below
  // look it up by object id 1 and shape id 1025 instead.
  tree.patriarch->FRecords.Remove(&shape);
  EXPECT_EQ(tree.dg->Get_ShapeCount(), shapes - 1);
  EXPECT_EQ(tree.cache->AnchorCache->Get_Count(), 0);
  EXPECT_EQ(tree.cache->ObjCache->GetObj(1), nullptr);
  int32_t index = -1;
  EXPECT_FALSE(tree.cache->ShapeCache->Find(1025, index));
}

// Ids of a copy come from the destination, not from the source, where the shape has id 1025 and
// object id 1.
TEST(ShapeContainer, CopyTakesFreshShapeAndObjectIds) {
  TDrawingTree source, dest;
  TEscherSpContainerRecord& shape = source.AddShape(*source.patriarch, 1);
  source.AttachObj(shape, TMsObj::CreateEmptyShape(source.cache->HighestObjectId, nullptr, true));
  // Three filled slots make the expected ids differ from the source's: shapes take 1025 to 1027
  // and objects 1 to 3, so the copy must get 1028 and 4.
  for (int i = 0; i < 3; ++i) dest.AttachObj(dest.AddShape(*dest.patriarch, 3), TMsObj::CreateEmptyShape(dest.cache->HighestObjectId, nullptr, true));

  TSheetInfo info;
  // The clone is entered in the destination's caches at once, before it has a place in that tree.
  std::unique_ptr<TEscherRecord> copy = TEscherRecord::Clone(&shape, 2, 1, info, &dest.group, dest.cache.get());
  auto& copied = static_cast<TEscherSpContainerRecord&>(*copy);
  ASSERT_NE(copied.SP, nullptr);
  EXPECT_NE(copied.SP, shape.SP);
  EXPECT_EQ(copied.SP->Get_ShapeId(), 1028u);
  auto* client = copied.FindRec<TEscherClientDataRecord>();
  EXPECT_EQ(client->Get_ObjId(), 4);
  EXPECT_EQ(dest.cache->HighestObjectId, 4);
  EXPECT_EQ(dest.cache->ObjCache->GetObj(4), client);
  auto* anchor = static_cast<TEscherImageAnchorRecord*>(copied.ClientAnchor);
  // The row offset 2 moves the anchor from row 4 to 6, and the column offset 1 moves it to column
  // 2.
  EXPECT_EQ(anchor->Row1, 6);
  EXPECT_EQ(anchor->Col1, 2);
  EXPECT_EQ(shape.SP->Get_ShapeId(), 1025u);
  dest.patriarch->FRecords.Add(std::move(copy));
}

// Find reports a position even on a miss: the index where the id would have to go. That is 0 in an
// empty cache and 3, the end, for 1030 after three entries.
TEST(ShapeCache, FindSortsByShapeId) {
  TEscherShapeCache cache;
  int32_t index = -1;
  EXPECT_FALSE(cache.Find(1026, index));
  EXPECT_EQ(index, 0);
  TEscherSpRecord a(1025), b(1027), c(1026);
  // Added out of order on purpose: 1026 comes last but must be found at index 1, between 1025 and
  // 1027.
  cache.Add(&a), cache.Add(&b), cache.Add(&c);
  EXPECT_TRUE(cache.Find(1026, index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(cache.Find(1030, index));
  EXPECT_EQ(index, 3);
}

TEST(ObjCache, LookupsSeeAdditionsAndRemovals) {
  TDrawingTree tree;
  TEscherSpContainerRecord& first = tree.AddShape(*tree.patriarch, 1);
  tree.AttachObj(first, TMsObj::CreateEmptyShape(tree.cache->HighestObjectId, nullptr, true));
  // This lookup comes before the second addition so that anything the cache builds on first use
  // must still pick up object 2 and later drop object 1.
  EXPECT_NE(tree.cache->ObjCache->GetObj(1), nullptr);
  TEscherSpContainerRecord& second = tree.AddShape(*tree.patriarch, 1);
  tree.AttachObj(second, TMsObj::CreateEmptyShape(tree.cache->HighestObjectId, nullptr, true));
  EXPECT_EQ(tree.cache->ObjCache->GetObj(2), second.FindRec<TEscherClientDataRecord>());
  tree.patriarch->FRecords.Remove(&first);
  EXPECT_EQ(tree.cache->ObjCache->GetObj(1), nullptr);
  EXPECT_EQ(tree.cache->ObjCache->GetObj(2), second.FindRec<TEscherClientDataRecord>());
}

// Builds a plain shape, a group and a child in the group, saves them as drawing records, loads
// them with new caches and expects a second save to give the same stream.
TEST(ShapeTree, LoadedTreeWaitsForItsObjAndSavesBack) {
  TDrawingTree tree;
  TEscherSpContainerRecord& shape = tree.AddShape(*tree.patriarch, 3);
  tree.AttachObj(shape, TMsObj::CreateEmptyShape(tree.cache->HighestObjectId, nullptr, true));
  TEscherSpgrContainerRecord& group = tree.AddGroup(*tree.patriarch);
  tree.AttachObj(static_cast<TEscherSpContainerRecord&>(*group.FRecords.Get_Item(0)),
                 TMsObj::CreateEmptyGroup(tree.cache->HighestObjectId, nullptr, true));
  // The child gets no object data, and its position is relative to the group. That is why the
  // loaded caches below count two objects and two anchors, not three.
  tree.AddChild(group, 1, 100, 100, 200, 100);
  const TSavedTree saved = SaveTree(*tree.root, {}, MsoDrawingRecordId);
  std::unique_ptr<TEscherDwgCache> cache = TEscherDwgCache::CreateWithCaches();
  TEscherDwgGroupCache group_cache;
  std::unique_ptr<TEscherRecord> root = LoadDrawingStream(saved.Stream, cache.get(), &group_cache);
  EXPECT_TRUE(root->Loaded());
  EXPECT_EQ(cache->ObjCache->Get_Count(), 2);
  EXPECT_EQ(cache->HighestObjectId, 2);
  EXPECT_EQ(cache->AnchorCache->Get_Count(), 2);
  EXPECT_NE(cache->Patriarch, nullptr);
  int32_t index = -1;
  EXPECT_TRUE(cache->ShapeCache->Find(1025, index));
  // Item 0 of a group is the group's own shape, so the patriarch holds the plain shape at 1 and
  // the group at 2. The child is likewise item 1 of its group.
  auto* loaded_group = dynamic_cast<TEscherSpgrContainerRecord*>(cache->Patriarch->FRecords.Get_Item(2));
  ASSERT_NE(loaded_group, nullptr);
  auto* child = static_cast<TEscherSpContainerRecord*>(loaded_group->FRecords.Get_Item(1));
  ASSERT_NE(child->ChildAnchor, nullptr);
  // Left, top, width and height went in, while the bounds are edges: 100 + 200 = 300 on the right
  // and 100 + 100 = 200 at the bottom.
  EXPECT_EQ(child->ChildAnchor->Get_Bounds64(), (std::array<int64_t, 4>{100, 100, 300, 200}));
  EXPECT_EQ(SaveTree(*root, {}, MsoDrawingRecordId).Stream, saved.Stream);
}

// Four data bytes cannot hold the 4-byte id and the 4-byte flags. The constructor must raise and
// leave the shape cache with the count it had before.
TEST(ShapeRecord, ALoadedRecordTooShortForItsIdIsRefused) {
  TDrawingTree tree;
  auto& container = tree.AddShape(*tree.patriarch, 1);
  const int32_t shapes = tree.cache->ShapeCache->Get_Count();
  ExpectRaised([&] { TEscherSpRecord(TEscherRecordHeader::Create(0x12, TEscherSpRecord::Type, 4), &container,
                                     tree.cache.get(), &tree.group); }, 20);
  EXPECT_EQ(tree.cache->ShapeCache->Get_Count(), shapes);
}

}  // namespace
