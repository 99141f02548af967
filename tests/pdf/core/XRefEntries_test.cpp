// The cross-reference entry store: versions, lookups, numbering and the free list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "PDF.Collections.h"
#include "PDF.Objects.h"
#include "PDF.Stream.h"
#include "PDF.Trailer.h"
#include "PDF.XRef.h"
#include "PDF.XRefEntries.h"
#include "TestObjectManager.h"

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

// An object added outside a section load (one found by searching the file) keeps its number: a new
// object never takes it over, which would free the object while it is in use.
TEST(XRefEntries, NewObjectsNeverReuseANumberInTheStore) {
  TXRefEntries store(nullptr);
  auto* found = new TPdfDictionary();
  store.Add(new TXRef(TXRefType::xtUncompressed, found, 0, 0, 0, 10), 2);
  EXPECT_EQ(store.GetNewObjectID(), 11);
  TXRef* added = store.AddObject(new TPdfDictionary(), 2);
  EXPECT_EQ(added->ObjectID, 12);
  EXPECT_EQ(store.FindEntry(10, 0)->DirectObject, found);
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

// Clearing leaves no head behind, in low buckets or high ones, and the store fills again in bucket order.
TEST(XRefEntries, ClearedStoreFillsAgainInBucketOrder) {
  TXRefEntries store(nullptr);
  for (int32_t number : {3, 9, 9 + 32768, 30000}) store.Add(Entry(number), 1);
  store.Add(Entry(9, 0, 900), 2);  // an older version in the chain
  store.Clear();
  std::vector<TXRef*> all;
  store.SaveEntriesToList(all);
  EXPECT_TRUE(all.empty());
  EXPECT_EQ(store.FindEntry(30000, 0), nullptr);

  for (int32_t number : {20000, 2, 2 + 32768}) store.Add(Entry(number), 1);
  store.SaveEntriesToList(all);
  std::vector<int32_t> numbers;
  for (const TXRef* entry : all) numbers.push_back(entry->ObjectID);
  EXPECT_EQ(numbers, (std::vector<int32_t>{2 + 32768, 2, 20000}));  // a bucket's newest entry first
}

// Low numbers, negative ones and numbers far beyond the rest are found, replaced, removed and
// counted alike.
TEST(XRefEntries, NumbersOfEveryRange) {
  TXRefEntries store(nullptr);
  const std::vector<int32_t> numbers{0, 1, 1 << 20, (1 << 20) - 1, -1, INT32_MAX - 1, 70000};
  for (int32_t number : numbers) store.Add(Entry(number, 0, 10), 1);
  EXPECT_EQ(store.GetEntryCount(), static_cast<int32_t>(numbers.size()));
  for (int32_t number : numbers) {
    SCOPED_TRACE(number);
    ASSERT_NE(store.FindEntry(number, 0), nullptr);
    EXPECT_EQ(store.FindEntry(number, 0)->ObjectID, number);
    EXPECT_EQ(store.FindEntry(number, 1), nullptr);
    TXRef* newer = Entry(number, 0, 20);
    store.Add(newer, 2);
    EXPECT_EQ(store.FindEntry(number, 0), newer);
    EXPECT_EQ(newer->GetPreviousVersion()->Offset, 10);
  }
  EXPECT_EQ(store.GetEntryCount(), static_cast<int32_t>(numbers.size()));
  store.Clear();
  EXPECT_EQ(store.GetEntryCount(), 0);
  for (int32_t number : numbers) EXPECT_EQ(store.FindEntry(number, -1), nullptr);
}

// The entries come out in the order of SaveEntriesToList, bare as new ones, and the store is empty.
TEST(XRefEntries, ReleasedEntriesLeaveAnEmptyStore) {
  TXRefEntries store(nullptr);
  store.Add(new TXRef(TXRefType::xtCompressed, new TPdfNull(), 3, 12, 0, 5), 1);
  store.Add(Entry(5 + 32768, 1, 40), 1);
  store.Add(Entry(2, 0, 60), 1);
  std::vector<TXRef*> listed;
  store.SaveEntriesToList(listed);
  std::vector<TXRef*> released = store.ReleaseEntries();
  EXPECT_EQ(released, listed);
  EXPECT_EQ(store.GetEntryCount(), 0);
  EXPECT_EQ(store.FindEntry(5, 0), nullptr);
  std::vector<TXRef*> left;
  store.SaveEntriesToList(left);
  EXPECT_TRUE(left.empty());
  const TXRef* compressed =
      *std::find_if(released.begin(), released.end(), [](const TXRef* entry) { return entry->ObjectID == 5; });
  EXPECT_EQ(compressed->DirectObject, nullptr);
  EXPECT_EQ(compressed->RefType, TXRefType::xtCompressed);
  EXPECT_EQ(compressed->ObjectIndex, 3);
  EXPECT_EQ(compressed->Offset, 12);
  EXPECT_EQ(compressed->UpdateNumber, 0);

  // A released entry goes into another store as a new one.
  TXRefEntries other(nullptr);
  for (TXRef* entry : released) other.Add(entry, 1);
  EXPECT_EQ(other.GetEntryCount(), 3);
  EXPECT_EQ(other.FindEntry(5 + 32768, 1)->Offset, 40);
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
  EXPECT_EQ(section.GetCount(), 0);
}


TEST(XRefEntries, RenumberFollowsThePlanThenCountsOn) {
  TXRefEntries store(nullptr);
  store.BuildFreeList(1);
  store.Add(Entry(5, 0, 500), 1);
  store.Add(Entry(9, 2, 900), 1);
  store.RenumberObjects({{9, 2, 1}});
  EXPECT_EQ(store.FindEntry(1, 0)->Offset, 900);  // by the plan, generation 0
  EXPECT_EQ(store.FindEntry(2, 0)->Offset, 500);  // the next number after the highest planned
  EXPECT_EQ(store.FindEntry(9, -1), nullptr);
  EXPECT_EQ(store.FindEntry(0, 65535)->Offset, 0);
  EXPECT_EQ(store.GetTrailerSize(), 3);
}

// A small object graph: the manager holds the objects, the store their entries.
class XRefWalk : public ::testing::Test {
 protected:
  std::unique_ptr<TPdfReference> Ref(int32_t number) { return manager.Ref(number); }
  template <typename T>
  T* Put(int32_t number, std::unique_ptr<T> object) {
    store.Add(new TXRef(TXRefType::xtUncompressed, nullptr, 0, 0, 0, number), 1);
    return static_cast<T*>(manager.Put(number, std::move(object)));
  }
  std::unique_ptr<TPdfDictionary> Dict(std::initializer_list<std::pair<const char16_t*, int32_t>> refs) {
    auto dict = std::make_unique<TPdfDictionary>();
    for (auto [key, number] : refs) dict->Add(key, Ref(number));
    return dict;
  }
  std::unique_ptr<TPdfStream> Stream(const std::string& data) {
    auto stream = std::make_unique<TPdfStream>();
    stream->GetPdfStream()->WriteString(data);
    stream->GetDictionary()->AddInteger(u"Length", static_cast<int32_t>(data.size()));
    return stream;
  }
  // 1 catalog -> 2 pages -> 3 stream -> 4 number; 5 is unreachable; 7 and 8 refer to each other.
  std::unique_ptr<TPdfDictionary> BuildGraph() {
    Put(1, Dict({{u"Pages", 2}}));
    auto pages = Dict({{u"Back", 1}});
    auto kids = std::make_unique<TPdfArray>();
    kids->Add(Ref(3));
    kids->Add(Ref(3));
    pages->Add(u"Kids", std::move(kids));
    Put(2, std::move(pages));
    stream = Put(3, Stream("hello hello hello"));
    stream->GetDictionary()->Add(u"Value", Ref(4));
    Put(4, TPdfNumber::CreateAsInteger(42));
    Put(5, Dict({{u"Lost", 1}}));
    Put(7, Ref(8));
    Put(8, Ref(7));
    store.Add(new TXRef(TXRefType::xtFree, nullptr, 0, 0, 1, 6), 1);
    return Dict({{u"Root", 1}, {u"Cycle", 7}});
  }

  test::TTestObjectManager manager;
  TXRefEntries store{&manager};
  TPdfStream* stream = nullptr;
};

TEST_F(XRefWalk, RemoveUnusedObjectsKeepsWhatTheTrailerReaches) {
  auto trailer = BuildGraph();
  store.RemoveUnusedObjects(trailer.get());
  for (int32_t kept : {1, 2, 3, 4, 7, 8}) EXPECT_NE(store.FindEntry(kept, 0), nullptr) << kept;
  EXPECT_EQ(store.FindEntry(5, 0), nullptr);
  EXPECT_NE(store.FindFreeEntry(6), nullptr);
  EXPECT_FALSE(stream->GetDictionary()->ContainsKey(u"Length"));
}

TEST_F(XRefWalk, FdfSectionListsReachableObjectsAndFreeNumbers) {
  auto trailer = BuildGraph();
  store.Remove(2, 0, 1);  // 1 still names 2, but a free entry is not collected
  TPdfXRefSection section(nullptr, nullptr);
  section.GetTrailer()->Add(u"Root", Ref(1));
  store.SaveMainCrossRefSection(section, 1);
  std::vector<int32_t> numbers;
  for (int32_t i = 0; i < section.GetCount(); ++i) numbers.push_back(section.GetXRefEntry(i)->ObjectID);
  EXPECT_EQ(numbers, (std::vector<int32_t>{1, 0, 2, 6}));  // then the free list: 0, 2, 6
}

TEST_F(XRefWalk, CompressesOnlyPlainStreams) {
  auto trailer = BuildGraph();
  auto metadata = Stream("<x:xmpmeta/>");
  metadata->GetDictionary()->AddName(u"Type", u"Metadata");
  metadata->GetDictionary()->AddName(u"Subtype", u"XML");
  TPdfStream* xmp = Put(9, std::move(metadata));
  TPdfStream* locked = Put(10, Stream("keep"));
  locked->PreventDecode();
  trailer->Add(u"Metadata", Ref(9));
  trailer->Add(u"Locked", Ref(10));
  store.CompressUncompressedStreams(trailer.get());
  EXPECT_TRUE(stream->GetFilterList()->HasFilter(TStreamFilter::sfFlate));
  EXPECT_EQ(xmp->GetFilterList()->GetCount(), 0);
  EXPECT_EQ(locked->GetFilterList()->GetCount(), 0);
  EXPECT_EQ(stream->DecodedStreamAsString(), "hello hello hello");
}

}  // namespace
}  // namespace vl
