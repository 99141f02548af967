// The cross-reference entry store: versions, lookups, numbering and the free list.
#include <gtest/gtest.h>

#include "PDF.Objects.h"
#include "PDF.XRef.h"
#include "PDF.XRefEntries.h"

namespace vl {
namespace {

TXRef* Entry(int32_t number, int32_t generation = 0, int64_t offset = 0, TXRefType kind = TXRefType::xtUncompressed) {
  return new TXRef(kind, nullptr, 0, offset, generation, number);
}

TEST(XRefEntries, VersionsOfOneNumber) {
  TXRefEntries store(nullptr);
  TXRef* first = Entry(4, 0, 100);
  store.Add(first, 1);
  TXRef* second = Entry(4, 0, 200);
  store.Add(second, 2);  // another update: the first stays as older version
  EXPECT_EQ(store.FindEntry(4, 0), second);
  EXPECT_EQ(second->GetPreviousVersion(), first);
  EXPECT_EQ(store.FindEntry(4, 0, 1), first);
  EXPECT_EQ(store.FindEntry(4, 0, 0), nullptr);  // lower than every version

  TXRef* third = Entry(4, 0, 300);
  store.Add(third, 2);  // same update: replaces the second, keeps the first
  EXPECT_EQ(store.FindEntry(4, 0), third);
  EXPECT_EQ(third->GetPreviousVersion(), first);
  int32_t update = 0;
  EXPECT_EQ(store.FindEntry(4, 0, 5, update), third);
  EXPECT_EQ(update, 2);
  EXPECT_EQ(store.GetEntryCount(), 1);
  EXPECT_EQ(store.GetEntryCount(0), 0);
}

TEST(XRefEntries, RemoveKeepsEarlierUpdateReachable) {
  TXRefEntries store(nullptr);
  store.Add(Entry(7, 0, 700), 1);
  EXPECT_TRUE(store.Remove(7, 0, 2));
  EXPECT_NE(store.FindFreeEntry(7), nullptr);
  EXPECT_EQ(store.FindEntry(7, 1)->RefType, TXRefType::xtFree);
  ASSERT_NE(store.FindEntry(7, 0, 1), nullptr);
  EXPECT_EQ(store.FindEntry(7, 0, 1)->Offset, 700);

  store.Add(Entry(8), 2);
  EXPECT_TRUE(store.Remove(8, 0, 2));  // same update: the entry itself becomes free
  EXPECT_EQ(store.FindEntry(8, 1)->GetPreviousVersion(), nullptr);
  EXPECT_FALSE(store.Remove(99, 0, 2));
}

TEST(XRefEntries, FreeListLinksFreeNumbers) {
  TXRefEntries store(nullptr);
  store.Add(Entry(1), 1);
  store.BuildFreeList(1);
  TXRef* head = store.FindEntry(0, 65535);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->Offset, 0);

  store.Add(Entry(3, 1, 0, TXRefType::xtFree), 1);
  store.Add(Entry(40000, 2, 0, TXRefType::xtFree), 1);
  store.BuildFreeList(1);
  EXPECT_EQ(head->Offset, 3);  // bucket order: 3 before 40000 (bucket 7232)
  EXPECT_EQ(store.FindEntry(3, 1)->Offset, 40000);
  EXPECT_EQ(store.FindEntry(40000, 2)->Offset, 0);
}

TEST(XRefEntries, NewNumbersAndSameBucket) {
  TXRefEntries store(nullptr);
  auto* object = new TPdfNull();
  TXRef* added = store.AddObject(object, 1);
  EXPECT_EQ(added->ObjectID, 1);
  EXPECT_EQ(object->GetObjectID(), 1);
  EXPECT_EQ(store.FindEntryByObject(object), added);
  EXPECT_EQ(store.GetTrailerSize(), 2);

  // Numbers 32768 apart share a bucket without hiding each other.
  store.Add(Entry(5), 1);
  store.Add(Entry(5 + 32768), 1);
  store.Add(Entry(-32763), 1);
  EXPECT_EQ(store.FindEntry(5, 0)->ObjectID, 5);
  EXPECT_EQ(store.FindEntry(5 + 32768, 0)->ObjectID, 5 + 32768);
  EXPECT_EQ(store.FindEntry(-32763, 0)->ObjectID, -32763);
  std::vector<TXRef*> all;
  store.SaveEntriesToList(all);
  EXPECT_EQ(all.size(), 4u);
}

TEST(XRefEntries, LoadUpdateTakesOverSectionEntries) {
  TPdfXRefSection section(nullptr, nullptr);
  section.AddOwnedXRefEntry(std::unique_ptr<TXRef>(Entry(0, 0, 0, TXRefType::xtFree)));
  section.AddOwnedXRefEntry(std::unique_ptr<TXRef>(Entry(9, 0, 50)));
  TXRefEntries store(nullptr);
  store.LoadUpdate(section, 1);
  EXPECT_EQ(store.FindEntry(0, -1)->GenerationID, 65535);
  EXPECT_EQ(store.FindEntry(9, 0)->Offset, 50);
  EXPECT_EQ(store.GetTrailerSize(), 10);
  // The section still lists them; freeing it must not free the store's entries (ASan checks).
}

}  // namespace
}  // namespace vl
