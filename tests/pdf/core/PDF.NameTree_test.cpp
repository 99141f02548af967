/*
 * Builds small name trees in memory, or as numbered objects of a test manager, and checks how they
 * are searched, edited and handed out. Leaf gives each key its position as value, so the number an
 * assertion expects also tells which entry was found, while Keys and Limits read the dictionaries
 * back after an edit. A tree works on the dictionary it was given in Initialize, so a test can
 * change that dictionary directly and look at what the tree then answers. The last tests cover the
 * trees reached through a names dictionary and the attachments listed from a tree of file
 * specifications.
 */
#include "pdf/core/PDF.NameTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ObjectTestSupport.h"
#include "TestObjectManager.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_Classes.h"
#include "platform/PdfUtils.h"
#include "TreeFileFixture.h"

namespace vl {
namespace {

using test::Saved;
using test::Utf8;

// Answers -1 for null and for objects that are not numbers, so a failed look-up shows up as a
// wrong value instead of a crash. The expected values are all positive.
int32_t IntegerOf(TPdfBaseObject* object) {
  if (!object || object->GetObjectType() != TPdfObjectType::otNumber) return -1;
  return static_cast<TPdfNumber*>(object)->GetAsInteger();
}

// "Names" with each key's value its position (1, 2, ...).
std::unique_ptr<TPdfArray> NamesArray(std::initializer_list<const char*> keys) {
  auto names = std::make_unique<TPdfArray>();
  int32_t value = 0;
  for (const char* key : keys) {
    names->AddString(RawByteString(key));
    names->AddInteger(++value);
  }
  return names;
}

// Limits is taken from the first and last key as given, so the keys have to be listed in ascending
// order. An empty list gets no Limits, as there is no key to read.
std::unique_ptr<TPdfDictionary> Leaf(std::initializer_list<const char*> keys) {
  auto leaf = std::make_unique<TPdfDictionary>();
  leaf->Add(u"Names", NamesArray(keys));
  if (keys.size() > 0) {
    auto limits = std::make_unique<TPdfArray>();
    limits->AddString(RawByteString(*keys.begin()));
    limits->AddString(RawByteString(*(keys.end() - 1)));
    leaf->Add(u"Limits", std::move(limits));
  }
  return leaf;
}

// The keys of a "Names" array, and "Limits" as "lower..upper".
std::vector<std::string> Keys(TPdfDictionary* node) {
  std::vector<std::string> keys;
  TPdfArray* names = node->LookupArray(u"Names");
  // Steps over the values. A last key without a value is listed too, and a node without Names
  // gives an empty list.
  for (int32_t i = 0; names && i < names->GetCount(); i += 2) {
    RawByteString key;
    names->GetByteStringValue(i, key);
    keys.push_back(key);
  }
  return keys;
}

std::string Limits(TPdfDictionary* node) {
  TPdfArray* limits = node->LookupArray(u"Limits");
  if (!limits) return "none";
  RawByteString lower, upper;
  limits->GetByteStringValue(0, lower);
  limits->GetByteStringValue(1, upper);
  return lower + ".." + upper;
}

using Strings = std::vector<std::string>;

class NameTreeFile : public test::TTreeFile {};

TEST_F(NameTreeFile, LookupSkipsDamagedParts) {
  // Kid 1 is the root itself. Neither this reference nor the integer added next counts as a child,
  // so ChildCount below is 2.
  auto root_node = Intermediate({2, 3, 1});
  root_node->LookupArray(u"Kids")->AddInteger(7);  // not a dictionary
  TPdfDictionary* root = Put(1, std::move(root_node));
  auto odd = Leaf({"a", "b"});
  odd->LookupArray(u"Names")->AddString(RawByteString("c"));  // a key without value
  Put(2, std::move(odd));
  auto by_reference = std::make_unique<TPdfDictionary>();
  auto names = std::make_unique<TPdfArray>();
  names->AddString(RawByteString("d"));
  // The value is a reference to object 10; looking up "d" must answer the number 42 behind it, not
  // the reference.
  names->Add(manager.Ref(10));
  names->AddInteger(5);  // a key that is not a string
  names->AddInteger(6);
  by_reference->Add(u"Names", std::move(names));
  Put(3, std::move(by_reference));
  manager.Put(10, TPdfNumber::CreateAsInteger(42));

  TPdfCustomNameTree tree;
  tree.Initialize(root);
  EXPECT_EQ(IntegerOf(tree.Lookup(u"a")), 1);
  EXPECT_EQ(IntegerOf(tree.LookupKey("b")), 2);
  EXPECT_EQ(tree.Lookup(u"c"), nullptr);
  EXPECT_EQ(IntegerOf(tree.Lookup(u"d")), 42);
  // Keys are compared with their case: "a" exists, "A" does not.
  EXPECT_EQ(tree.Lookup(u"A"), nullptr);
  EXPECT_EQ(tree.GetRoot()->ChildCount(), 2);
  EXPECT_EQ(tree.GetRoot()->GetChild(0)->GetNodeType(), TNameTreeNodeType::nttLeaf);
  // Of the two pairs in this leaf just "d" is kept, because the key of the other one is the
  // integer 5.
  EXPECT_EQ(tree.GetRoot()->GetChild(1)->GetNames().size(), 1u);
}

TEST_F(NameTreeFile, CyclicAndDeepKidsEnd) {
  TPdfDictionary* root = Put(1, Intermediate({2}));
  Put(2, Intermediate({1, 2, 3}));
  TPdfDictionary* leaf = Put(3, Leaf({"found"}));
  TPdfCustomNameTree cyclic;
  cyclic.Initialize(root);
  // A missing key makes the search go through everything reachable, so it ends only if nodes
  // already met are not entered again.
  EXPECT_EQ(cyclic.Lookup(u"missing"), nullptr);
  EXPECT_EQ(IntegerOf(cyclic.Lookup(u"found")), 1);
  EXPECT_FALSE(cyclic.Delete("missing"));
  std::unique_ptr<TPdfBaseObject> value = TPdfNumber::CreateAsInteger(9);
  ASSERT_TRUE(cyclic.GetRoot()->Add("zzz", value, false));
  // The new key has to reach leaf 3 past the two references that lead back to 1 and 2.
  EXPECT_EQ(Keys(leaf), (Strings{"found", "zzz"}));

  const int depth = 20000;
  TPdfDictionary* chain = Put(100, Intermediate({101}));
  // Links 101 to 20099 each to the next number, which leaves the only names in object 20100. The
  // walk gives up before that depth, so Lookup, Delete and the count all behave as if the leaf
  // were absent.
  for (int n = 101; n < 100 + depth; ++n) Put(n, Intermediate({n + 1}));
  Put(100 + depth, Leaf({"deep"}));
  TPdfCustomNameTree deep;
  deep.Initialize(chain);
  EXPECT_EQ(deep.Lookup(u"deep"), nullptr);
  EXPECT_FALSE(deep.Delete("deep"));
  EXPECT_EQ(deep.GetRoot()->GetLowerNamesCount(), 0);
}

TEST(NameTree, LargeTreesCacheLookups) {
  auto make_tree = [](int leaves) {
    auto root = std::make_unique<TPdfDictionary>();
    auto kids = std::make_unique<TPdfArray>();
    for (int i = 0; i < leaves; ++i) kids->Add(Leaf({"k"}));
    root->Add(u"Kids", std::move(kids));
    return root;
  };
  // Writes into the first leaf behind the tree's back. The tree is not told, so a remembered
  // answer stays in place and can be seen.
  auto add_raw = [](TPdfDictionary* root, const char* key) {
    TPdfArray* names = root->LookupArray(u"Kids")->GetDictionaryValue(0)->LookupArray(u"Names");
    names->AddString(RawByteString(key));
    names->AddInteger(77);
  };

  // 1001 leaves are enough for Lookup to remember its answers, misses included; the tree of 10
  // leaves further down searches again each time.
  auto large = make_tree(1001);
  TPdfCustomNameTree large_tree;
  large_tree.Initialize(large.get());
  EXPECT_EQ(large_tree.Lookup(u"late"), nullptr);
  add_raw(large.get(), "late");
  EXPECT_EQ(large_tree.Lookup(u"late"), nullptr) << "answered from the cache";
  // LookupKey does not use what Lookup remembered, so it finds the pair at once. Lookup itself
  // finds it after a new Initialize.
  EXPECT_EQ(IntegerOf(large_tree.LookupKey("late")), 77);
  large_tree.Initialize(large.get());
  EXPECT_EQ(IntegerOf(large_tree.Lookup(u"late")), 77);

  // Add and Delete forget the cache: a name added after a miss is found, a deleted one is gone.
  EXPECT_EQ(large_tree.Lookup(u"added"), nullptr);
  std::unique_ptr<TPdfNumber> value = TPdfNumber::CreateAsInteger(5);
  ASSERT_TRUE(large_tree.Add(u"added", value.get()));
  EXPECT_EQ(IntegerOf(large_tree.Lookup(u"added")), 5);
  // Add by name stores the key as an encoded text string, and Delete takes the bytes of the key,
  // so the name has to be encoded the same way here.
  ASSERT_TRUE(large_tree.Delete(EncodePdfUnicodeString(u"added")));
  EXPECT_EQ(large_tree.Lookup(u"added"), nullptr);

  auto small = make_tree(10);
  TPdfCustomNameTree small_tree;
  small_tree.Initialize(small.get());
  EXPECT_EQ(small_tree.Lookup(u"late"), nullptr);
  add_raw(small.get(), "late");
  EXPECT_EQ(IntegerOf(small_tree.Lookup(u"late")), 77);
}

// Keys are looked up in an index of one walk: a key in two leaves answers with the walk's first,
// and a deleted key is gone from the next look-up.
TEST(NameTree, KeyLookupsKeepTheWalksOrder) {
  TPdfDictionary root;
  auto kids = std::make_unique<TPdfArray>();
  kids->Add(Leaf({"a", "x"}));
  kids->Add(Leaf({"b", "c", "x"}));
  root.Add(u"Kids", std::move(kids));
  TPdfCustomNameTree tree;
  tree.Initialize(&root);
  // "x" has value 2 in the first leaf and 3 in the second, so 2 shows that the first one met was
  // kept.
  EXPECT_EQ(IntegerOf(tree.LookupKey("x")), 2);
  EXPECT_EQ(IntegerOf(tree.LookupKey("c")), 2);
  EXPECT_EQ(tree.LookupKey("d"), nullptr);
  ASSERT_TRUE(tree.Delete("c"));
  // The look-ups above have already built the index, so this fails if Delete leaves it as it was.
  EXPECT_EQ(tree.LookupKey("c"), nullptr);
}

TEST(NameTree, CompareKeyOrdersBytesUnsigned) {
  EXPECT_LT(TPdfNameTreeNode::CompareKey("a", "b"), 0);
  EXPECT_LT(TPdfNameTreeNode::CompareKey("ab", "abc"), 0);
  // As signed chars 0xFE would be -2 and sort before "z" (0x7A). Text string keys starting with FE
  // FF depend on this to sort after ASCII keys.
  EXPECT_GT(TPdfNameTreeNode::CompareKey("\xFE", "z"), 0);
  EXPECT_EQ(TPdfNameTreeNode::CompareKey("", ""), 0);
  EXPECT_LT(TPdfNameTreeNode::CompareKey("", "a"), 0);
}

// A root with the leaves [b c] and [f g h].
class NameTreeEditing : public ::testing::Test {
 protected:
  // The table test calls this again for each case, so it must restore the starting state in full:
  // a new Kids array under the same key and a new Initialize over it.
  void SetUp() override {
    auto kids = std::make_unique<TPdfArray>();
    kids->Add(Leaf({"b", "c"}));
    kids->Add(Leaf({"f", "g", "h"}));
    root.Add(u"Kids", std::move(kids));
    tree.Initialize(&root);
  }
  // Reads Kids anew on each call, since a leaf that loses its last key is removed and the later
  // ones move down.
  TPdfDictionary* LeafAt(int index) { return root.LookupArray(u"Kids")->GetDictionaryValue(index); }
  // Passes the bytes of the key straight to the root node, without the text string encoding that
  // tree.Add applies to a name.
  bool AddKey(const char* key) {
    std::unique_ptr<TPdfBaseObject> value = TPdfNumber::CreateAsInteger(0);
    return tree.GetRoot()->Add(key, value, false);
  }

  // Declared before the tree, so it is destroyed after the tree that was initialized with its
  // address.
  TPdfDictionary root;
  TPdfCustomNameTree tree;
};

// The limits must follow the keys. "d" lies between c and f and goes to the leaf of two keys,
// whose limits grow to b..d; "ga" falls inside f..h and leaves the limits alone.
TEST_F(NameTreeEditing, KeysGoToTheLeafThatCoversThem) {
  struct Case {
    const char* key;
    Strings first_leaf;
    std::string first_limits;
    Strings second_leaf;
    std::string second_limits;
  };
  const Case cases[] = {
      {"a", {"a", "b", "c"}, "a..c", {"f", "g", "h"}, "f..h"},  // below every key: the first leaf
      {"d", {"b", "c", "d"}, "b..d", {"f", "g", "h"}, "f..h"},  // between: the leaf with fewer keys
      {"ga", {"b", "c"}, "b..c", {"f", "g", "ga", "h"}, "f..h"},
      {"z", {"b", "c"}, "b..c", {"f", "g", "h", "z"}, "f..z"},  // above every key: the last leaf
  };
  for (const Case& c : cases) {
    SetUp();
    ASSERT_TRUE(AddKey(c.key)) << c.key;
    EXPECT_EQ(Keys(LeafAt(0)), c.first_leaf) << c.key;
    EXPECT_EQ(Limits(LeafAt(0)), c.first_limits) << c.key;
    EXPECT_EQ(Keys(LeafAt(1)), c.second_leaf) << c.key;
    EXPECT_EQ(Limits(LeafAt(1)), c.second_limits) << c.key;
    // A root has no Limits, and adding a key must not give it any.
    EXPECT_EQ(Limits(&root), "none") << c.key;
  }
}

TEST_F(NameTreeEditing, BetweenLeavesOfEqualSizeTheLaterOne) {
  ASSERT_TRUE(AddKey("a"));  // [a b c] and [f g h]
  // Both leaves now hold three keys, so size does not decide. "d" goes to the second leaf and its
  // lower limit drops from f to d.
  ASSERT_TRUE(AddKey("d"));
  EXPECT_EQ(Keys(LeafAt(1)), (Strings{"d", "f", "g", "h"}));
  EXPECT_EQ(Limits(LeafAt(1)), "d..h");
}

TEST_F(NameTreeEditing, AddByNameStoresACopyUnderATextStringKey) {
  TPdfNumber value;
  value.SetAsInteger(5);
  ASSERT_TRUE(tree.Add(u"z", &value));
  EXPECT_FALSE(tree.Add(u"z", &value)) << "the key exists";
  // The length is given because the key contains a zero byte, at which a plain C string would end:
  // FE FF, then 00 7A for "z".
  const RawByteString key("\xFE\xFF\x00z", 4);
  TPdfBaseObject* stored = tree.LookupKey(key);
  EXPECT_EQ(IntegerOf(stored), 5);
  // The tree holds its own copy, so the caller's number may change or go away afterwards.
  EXPECT_NE(stored, &value);
  EXPECT_EQ(Keys(LeafAt(1)).back(), key);

  TPdfCustomNameTree rootless;
  EXPECT_FALSE(rootless.Add(u"x", &value));
  // With neither Kids nor Names the root itself takes the pair, and as a root it still gets no
  // Limits.
  TPdfDictionary empty;
  TPdfCustomNameTree fresh;
  fresh.Initialize(&empty);
  ASSERT_TRUE(fresh.Add(u"x", &value));
  EXPECT_EQ(Keys(&empty).size(), 1u);
  EXPECT_EQ(Limits(&empty), "none");
}

TEST_F(NameTreeEditing, DeletingEmptiesLeavesAndKids) {
  EXPECT_FALSE(tree.Delete("x"));
  ASSERT_TRUE(tree.Delete("g"));
  EXPECT_EQ(Keys(LeafAt(1)), (Strings{"f", "h"}));
  ASSERT_TRUE(tree.Delete("h"));
  // Removing the upper key narrows the limits from f..h to f..f. Once "f" goes too, the leaf has
  // nothing left to describe and is taken out.
  EXPECT_EQ(Limits(LeafAt(1)), "f..f");
  ASSERT_TRUE(tree.Delete("f"));
  ASSERT_EQ(root.LookupArray(u"Kids")->GetCount(), 1) << "the emptied leaf leaves Kids";
  ASSERT_TRUE(tree.Delete("b"));
  ASSERT_TRUE(tree.Delete("c"));
  // When the last leaf goes, the Kids key goes with it; no empty array stays behind.
  EXPECT_FALSE(root.ContainsKey(u"Kids"));
  EXPECT_EQ(tree.Lookup(u"c"), nullptr);
}

TEST(NameTree, DeleteDropsAnOddLastElementAndKeepsIntermediateLimits) {
  auto leaf = Leaf({"a", "b", "c"});
  // Makes seven elements: three pairs and a key without value. Deleting "c" takes two and the
  // stray one is dropped as well, which leaves the four counted below.
  leaf->LookupArray(u"Names")->AddString(RawByteString("stray"));
  auto intermediate = std::make_unique<TPdfDictionary>();
  auto leaves = std::make_unique<TPdfArray>();
  leaves->Add(std::move(leaf));
  intermediate->Add(u"Kids", std::move(leaves));
  auto limits = std::make_unique<TPdfArray>();
  limits->AddString(RawByteString("a"));
  limits->AddString(RawByteString("c"));
  intermediate->Add(u"Limits", std::move(limits));
  TPdfDictionary root;
  auto kids = std::make_unique<TPdfArray>();
  kids->Add(std::move(intermediate));
  root.Add(u"Kids", std::move(kids));

  TPdfCustomNameTree tree;
  tree.Initialize(&root);
  ASSERT_TRUE(tree.Delete("c"));
  TPdfDictionary* middle = root.LookupArray(u"Kids")->GetDictionaryValue(0);
  TPdfDictionary* bottom = middle->LookupArray(u"Kids")->GetDictionaryValue(0);
  EXPECT_EQ(bottom->LookupArray(u"Names")->GetCount(), 4);
  EXPECT_EQ(Limits(bottom), "a..b");
  // The new upper limit has to travel up: the intermediate node said a..c and must now say a..b
  // like its leaf.
  EXPECT_EQ(Limits(middle), "a..b");
}

TEST_F(NameTreeFile, NamesDictionaryHandsOutTreesByKind) {
  auto names = std::make_unique<TPdfDictionary>();
  // "Appearance" and "AP" are separate entries with separate kinds, 4 and 11. Different keys in
  // the two leaves show which tree was handed out.
  names->Add(u"Appearance", Leaf({"appearance"}));
  names->Add(u"AP", Leaf({"ap"}));
  names->Add(u"IDS", Leaf({"id"}));
  names->Add(u"Dests", Leaf({"Intro"}));
  TPdfNamesDictionary dictionary;
  dictionary.Initialize(names.get());

  EXPECT_EQ(dictionary.GetNameTree(0), nullptr);
  EXPECT_EQ(dictionary.GetNameTree(12), nullptr);
  EXPECT_NE(dictionary.GetAppearance()->Lookup(u"appearance"), nullptr);
  EXPECT_EQ(dictionary.GetAppearance()->Lookup(u"ap"), nullptr);
  EXPECT_NE(dictionary.GetNameTree(11)->Lookup(u"ap"), nullptr);
  EXPECT_NE(dictionary.GetIDs()->Lookup(u"id"), nullptr);
  EXPECT_EQ(dictionary.GetNameTree(4), dictionary.GetAppearance());
  // A kind without an entry still gives a tree, just one without nodes, so the result can be used
  // without a null check. Null is the answer to kinds such as 0 and 12.
  EXPECT_FALSE(dictionary.GetJavaScript()->HasNodes());
  EXPECT_TRUE(dictionary.GetEmbeddedFiles() != nullptr);

  // Old-style destinations join the "Dests" tree; they are found by name only.
  auto dests = std::make_unique<TPdfDictionary>();
  dests->AddInteger(u"Chapter1", 11);
  dests->Add(u"Chapter2", manager.Ref(20));
  manager.Put(20, TPdfNumber::CreateAsInteger(12));
  dictionary.InitializeDestsDirect(dests.get());
  TPdfCustomNameTree* tree = dictionary.GetDests();
  EXPECT_EQ(IntegerOf(tree->Lookup(u"Chapter1")), 11);
  EXPECT_EQ(IntegerOf(tree->Lookup(u"Chapter2")), 12);
  EXPECT_EQ(tree->LookupKey("Chapter1"), nullptr);
  // The name from the "Dests" tree must still be found after the direct destinations have joined
  // it.
  EXPECT_EQ(IntegerOf(tree->Lookup(u"Intro")), 1);

  // Never given a names dictionary, so the direct destinations are all its tree has.
  TPdfNamesDictionary without_tree;
  without_tree.InitializeDestsDirect(dests.get());
  EXPECT_EQ(IntegerOf(without_tree.GetDests()->Lookup(u"Chapter1")), 11);
  EXPECT_EQ(without_tree.GetDests()->LookupKey("Chapter1"), nullptr);
}

TEST(EmbeddedFiles, ListsAndExtractsAttachments) {
  // Builds a file specification with the name under the given key. Null data leaves out EF, which
  // makes an attachment that is listed but has no bytes to extract.
  auto file = [](const char16_t* key, const char16_t* name, const char* data) {
    auto filespec = std::make_unique<TPdfDictionary>();
    filespec->AddString(key, name);
    if (data) {
      auto stream = std::make_unique<TPdfStream>();
      stream->GetPdfStream()->Data() = data;
      stream->GetDictionary()->AddInteger(u"Length", static_cast<int32_t>(std::string(data).size()));
      filespec->AddDictionary(u"EF")->Add(u"F", std::move(stream));
    }
    return filespec;
  };
  TPdfDictionary root;
  auto names = std::make_unique<TPdfArray>();
  names->AddString(RawByteString("1"));
  names->Add(file(u"F", u"Report.PDF", "report bytes"));
  names->AddString(RawByteString("2"));
  auto both = file(u"F", u"old.txt", "text bytes");
  both->AddUnicodeString(u"UF", u"Notes \u00e4.txt");
  names->Add(std::move(both));
  names->AddString(RawByteString("3"));
  // Skipped entries take no index: "missing.pdf" has the key "4" but is file 2.
  names->Add(std::make_unique<TPdfDictionary>());  // no name: skipped
  names->AddString(RawByteString("4"));
  names->Add(file(u"F", u"missing.pdf", nullptr));
  root.Add(u"Names", std::move(names));

  TEmbeddedFilesTree tree;
  std::vector<UnicodeString> listed;
  EXPECT_FALSE(tree.GetFiles(listed));
  tree.Initialize(&root);
  ASSERT_TRUE(tree.GetFiles(listed));
  // The second file has both names, and UF is preferred to F.
  EXPECT_EQ(listed, (std::vector<UnicodeString>{u"Report.PDF", u"Notes \u00e4.txt", u"missing.pdf"}));
  EXPECT_EQ(tree.GetCount(), 3);
  // Counts Report.PDF and missing.pdf: the case of the extension does not matter, nor does a
  // missing stream.
  EXPECT_EQ(tree.PDFFilesCount(), 2);
  EXPECT_EQ(Utf8(tree.GetFileName(1)), "Notes \xC3\xA4.txt");

  TMemoryStream by_name;
  // Only the file name part of the path counts, and it is compared without regard to case.
  ASSERT_TRUE(tree.SaveToStream(by_name, u"/some/folder/report.pdf"));
  EXPECT_EQ(by_name.Data(), "report bytes");
  TMemoryStream by_index;
  ASSERT_TRUE(tree.SaveToStream(by_index, 1));
  EXPECT_EQ(by_index.Data(), "text bytes");
  TMemoryStream none;
  EXPECT_FALSE(tree.SaveToStream(none, 2)) << "no embedded stream";
  // Equal to the count, so one past the last index.
  EXPECT_FALSE(tree.SaveToStream(none, 3));
  EXPECT_FALSE(tree.SaveToStream(none, u"absent.pdf"));
  EXPECT_EQ(tree.AddFile(u"x.pdf"), nullptr);
}

}  // namespace
}  // namespace vl
