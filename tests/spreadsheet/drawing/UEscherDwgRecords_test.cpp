// Shape ids in clusters of 1024 per drawing: the drawing-group record, drawing records, their
// registration in the caches and their copies.
#include <gtest/gtest.h>

#include "UEscherDwgRecords.h"
#include "UXlsBlipStore.h"
#include "spreadsheet/XlsTestSupport.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;

namespace {

// A workbook's drawing group with its drawings.
struct TWorkbookDrawings {
  // Members are destroyed in reverse order, so the group outlives the record in dgg, which clears
  // group.Dgg as it goes. Keep the group declared first.
  TEscherDwgGroupCache group;
  std::unique_ptr<TEscherDggRecord> dgg = TEscherDggRecord::Create(&group, nullptr, nullptr);
  std::vector<std::unique_ptr<TEscherDwgCache>> caches;

  // The group record hands out the drawing's id and the first shape id of a cluster for it. Each
  // cache sits behind its own pointer, so its address stays fixed while the vector grows. The
  // returned record uses both caches and must be destroyed before the book.
  std::unique_ptr<TEscherDgRecord> NewDrawing() {
    uint32_t id = 0, first = 0;
    dgg->GetNewDgIdAndCluster(id, first);
    caches.push_back(std::make_unique<TEscherDwgCache>());
    return TEscherDgRecord::Create(id, nullptr, caches.back().get(), &group, first, 0);
  }
};

TEST(DrawingGroupRecord, NewRecordHoldsTheCountersOfAnEmptyWorkbook) {
  TWorkbookDrawings book;
  // Four little-endian counters, 2, 1, 0 and 0, with no cluster entries after them.
  EXPECT_EQ(book.dgg->Data, (TBytes{2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(book.dgg->Loaded());
  EXPECT_TRUE(book.dgg->IsEmpty());
  EXPECT_EQ(book.group.Dgg, book.dgg.get());
  ExpectRaised([&] { TEscherDggRecord::Create(&book.group, nullptr, nullptr); }, 23);
  book.dgg.reset();
  EXPECT_EQ(book.group.Dgg, nullptr);
  // A loaded record too short for the counters is refused.
  ExpectRaised([&] { TEscherDggRecord(TEscherRecordHeader::Create(0, TEscherDggRecord::Type, 8), nullptr, nullptr, &book.group); },
               20);
  // The refused record must leave no pointer behind in the group, since the object no longer
  // exists.
  EXPECT_EQ(book.group.Dgg, nullptr);
}

TEST(DrawingGroupRecord, ShapeIdsComeInClustersPerDrawing) {
  TWorkbookDrawings book;
  auto first = book.NewDrawing();
  EXPECT_EQ(first->Instance(), 1);
  // Cluster i covers the ids from (i + 1) * 1024 on, 1024 of them, so cluster 0 is 1024 to 2047. A
  // drawing without shapes already reads 1025 here, yet the first id it hands out is 1024.
  EXPECT_EQ(first->Get_LastShapeId(), 1025u);
  EXPECT_EQ(first->IncMaxShapeId(), 1024u);  // the patriarch
  EXPECT_EQ(first->IncMaxShapeId(), 1025u);
  // One past the highest id in use, 1025 + 1.
  EXPECT_EQ(book.dgg->Get_MaxShapeId(), 1026u);
  EXPECT_EQ(book.dgg->Get_ShapesSaved(), 2u);
  EXPECT_EQ(book.dgg->ClusterCount(), 1);
  EXPECT_EQ(book.dgg->ClusterDrawing(0), 1u);
  EXPECT_EQ(book.dgg->ClusterIdsUsed(0), 2u);

  auto second = book.NewDrawing();
  EXPECT_EQ(second->Instance(), 2);
  EXPECT_EQ(second->Get_LastShapeId(), 2049u);
  EXPECT_EQ(second->IncMaxShapeId(), 2048u);
  EXPECT_EQ(book.dgg->Get_DwgSaved(), 2u);

  // Two ids are taken already and these 1022 fill the cluster up to 2047. The next id cannot be
  // 2048, which belongs to the second drawing, so cluster 2 opens at 3072.
  for (int i = 2; i < 1024; ++i) first->IncMaxShapeId();
  EXPECT_EQ(first->IncMaxShapeId(), 3072u);  // cluster 0 is full
  EXPECT_EQ(book.dgg->ClusterCount(), 3);
  EXPECT_EQ(book.dgg->ClusterDrawing(2), 1u);
  EXPECT_EQ(book.dgg->ClusterIdsUsed(2), 1u);
  EXPECT_EQ(first->Get_ShapeCount(), 1025u);
  first->DecShapeCount();
  EXPECT_EQ(first->Get_ShapeCount(), 1024u);
  // The first drawing took 1025 ids and the second one; the removed shape lowers the group's total
  // too, 1026 - 1.
  EXPECT_EQ(book.dgg->Get_ShapesSaved(), 1025u);
  // 16 bytes of counters and 8 for each of the three clusters. DataSize has to follow each added
  // cluster.
  EXPECT_EQ(book.dgg->Data.size(), 16u + 3 * 8);
  EXPECT_EQ(book.dgg->DataSize, 16u + 3 * 8);
}

TEST(DrawingGroupRecord, FreedClustersAreReusedOnlyWhereTheyKeepADrawingAscending) {
  TWorkbookDrawings book;
  auto first = book.NewDrawing();
  auto second = book.NewDrawing();
  first.reset();  // frees cluster 0
  EXPECT_EQ(book.dgg->ClusterDrawing(0), 0u);
  EXPECT_EQ(book.dgg->Get_DwgSaved(), 1u);
  uint32_t first_id = 0;
  // Drawing 2 owns cluster 1 already. The free cluster 0 lies below it and would break the
  // ascending order, so a new one is added at 3072.
  book.dgg->AddNewCluster(2, first_id, 1);
  EXPECT_EQ(first_id, 3072u);
  // A new drawing owns no cluster yet, so it may take the free cluster 0. Its id is still 3; the
  // freed id 1 is not given out again.
  auto third = book.NewDrawing();
  EXPECT_EQ(third->Instance(), 3);
  EXPECT_EQ(third->Get_LastShapeId(), 1025u);
}

TEST(DrawingGroupRecord, ALastIdInAnotherDrawingsClusterStartsANewCluster) {
  TWorkbookDrawings book;
  auto first = book.NewDrawing();
  auto second = book.NewDrawing();
  // Offset 4 holds the drawing's last shape id. 1500 lies in cluster 0, which is the first
  // drawing's, so counting on to 1501 would mix the ids of two drawings.
  BitOps::SetCardinal(second->Data, 4, 1500);  // as a file might hold it
  EXPECT_EQ(second->IncMaxShapeId(), 3072u);
  EXPECT_EQ(book.dgg->ClusterDrawing(2), 2u);
}

TEST(DrawingRecord, RegistersOnceAndCopiesTakeANewDrawingId) {
  TWorkbookDrawings book;
  auto drawing = book.NewDrawing();
  TEscherDwgCache& cache = *book.caches.back();
  EXPECT_EQ(cache.Dg, drawing.get());
  ExpectRaised([&] { TEscherDgRecord::Create(9, nullptr, &cache, &book.group, 1024, 0); }, 22);
  drawing->IncMaxShapeId();

  // Declared before the copy so that it outlives it.
  TEscherDwgCache target;
  TSheetInfo info;
  std::unique_ptr<TEscherRecord> copy = TEscherRecord::Clone(drawing.get(), 0, 0, info, &book.group, &target);
  auto& copied = dynamic_cast<TEscherDgRecord&>(*copy);
  EXPECT_EQ(target.Dg, &copied);
  // The copy gets the next drawing id and a cluster of its own, and its shape count starts again
  // at 0 although the source has counted one shape.
  EXPECT_EQ(copied.Instance(), 2);
  EXPECT_EQ(copied.Get_ShapeCount(), 0u);
  EXPECT_EQ(copied.Get_LastShapeId(), 2049u);
  // A copy that cannot register frees nobody's clusters.
  ExpectRaised([&] { TEscherRecord::Clone(drawing.get(), 0, 0, info, &book.group, &target); }, 22);
  EXPECT_EQ(book.dgg->ClusterDrawing(0), 1u);
  EXPECT_EQ(book.dgg->ClusterDrawing(1), 2u);
}

TEST(BlipStore, OneStorePerDrawingGroup) {
  TEscherDwgGroupCache group;
  auto store = std::make_unique<TEscherBStoreRecord>(TEscherRecordHeader::Create(0x0F, 0xF001, 0), nullptr, nullptr, &group);
  EXPECT_EQ(group.BStore, store.get());
  ExpectRaised([&] { TEscherBStoreRecord(TEscherRecordHeader::Create(0x0F, 0xF001, 0), nullptr, nullptr, &group); }, 21);
  store.reset();
  EXPECT_EQ(group.BStore, nullptr);
}

}  // namespace
