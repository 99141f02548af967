/*
 * Checks how outline nodes read and write their dictionaries, and how the tree reads, extends and
 * shortens the linked lists of a PDF outline. The fixture stores the items as numbered objects in
 * a test manager and links them by references, as a file does. A tree is initialized with the
 * outline dictionary, after which its nodes are reached through the first child and next sibling.
 * Changes go into the dictionaries, so the tests look at the entries as well as at the titles the
 * tree then yields.
 */
#include "pdf/core/PDF.Outline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ObjectTestSupport.h"
#include "TestObjectManager.h"

namespace vl {
namespace {

using test::Utf8;

TEST(OutlineItem, TitleEncodings) {
  struct Case {
    RawByteString bytes;
    std::u16string title;
  };
  // Without a byte-order mark the bytes are PDFDocEncoding, where 0x8D and 0x8E are quotation
  // marks and 0x7F has no character and becomes U+FFFD. UTF-16 is accepted in both byte orders.
  // Titles with zero bytes pass their length, because a plain C string would end at the first one.
  const Case cases[] = {
      {RawByteString("\x8DHello\x8E"), u"\u201CHello\u201D"},
      {RawByteString("\xFE\xFF\x00H\x00i", 6), u"Hi"},
      {RawByteString("\xFF\xFEH\x00i\x00", 6), u"Hi"},
      {RawByteString("\xFE\xFF"), u"\u00FE\u00FF"},  // too short for a byte-order mark
      {RawByteString("a\x00" "b\x7F", 4), std::u16string(u"a\0b\uFFFD", 4)},
      {RawByteString("Step\x11" "1"), u"Step\u00111"},  // control characters stay
      {RawByteString("\xFE\xFF\x00\x11\x00" "A", 6), u"\u0011A"},
      {RawByteString(), u""},
  };
  for (const Case& c : cases) {
    TPdfDictionary item;
    item.AddByteString(u"Title", c.bytes);
    EXPECT_EQ(TPdfOutlineNode(&item, nullptr).GetTitle(), c.title) << Utf8(c.title);
  }
  TPdfDictionary no_title;
  // A title that is no string counts as empty and is not converted to text.
  no_title.AddInteger(u"Title", 5);
  EXPECT_EQ(TPdfOutlineNode(&no_title, nullptr).GetTitle(), u"");

  TPdfDictionary item;
  TPdfOutlineNode node(&item, nullptr);
  node.SetTitle(u"\u00C4rger");
  EXPECT_EQ(node.GetTitle(), u"\u00C4rger");
  // The node holds no title of its own: SetTitle writes into the dictionary and marks it as
  // modified.
  EXPECT_TRUE(item.GetModified());
}

TEST(OutlineItem, ColourStylesCountAndDestination) {
  TPdfDictionary item;
  auto colour = std::make_unique<TPdfArray>();
  colour->AddInteger(1);
  colour->AddInteger(0);
  colour->AddNumber(0.5f);
  item.Add(u"C", std::move(colour));
  item.AddInteger(u"F", 3);
  item.AddInteger(u"Count", -4);
  item.AddName(u"Dest", u"Chapter");
  TPdfOutlineNode node(&item, nullptr);
  // Red is in the lowest byte and blue in the highest. The components 1, 0 and 0.5 become FF, 00
  // and 80, as 0.5 * 255 = 127.5 is rounded up to 128.
  EXPECT_EQ(node.GetColor(), 0x8000FFu);
  // In "F" italic is worth 1 and bold 2, so 3 means both, and bold alone is written back as 2.
  EXPECT_EQ(node.GetFontStyles(), (TFontStyles{TFontStyle::fsItalic, TFontStyle::fsBold}));
  EXPECT_EQ(node.GetCount(), -4);
  EXPECT_EQ(Utf8(node.GetDestination()), "Chapter");

  node.SetColor(0x0000FF);
  EXPECT_EQ(node.GetColor(), 0x0000FFu);
  node.SetFontStyles({TFontStyle::fsBold});
  EXPECT_EQ(item.LookupIntegerDef(u"F", 0), 2);

  // Out-of-range and short colour arrays, other destination kinds.
  TPdfDictionary odd;
  auto wild = std::make_unique<TPdfArray>();
  wild->AddInteger(7);
  wild->AddInteger(-2);
  odd.Add(u"C", std::move(wild));
  odd.AddString(u"Dest", u"named");
  TPdfOutlineNode odd_node(&odd, nullptr);
  // Components are limited to the range 0 to 1 and missing ones count as 0: 7 becomes FF, -2
  // becomes 00, and the absent blue is 00.
  EXPECT_EQ(odd_node.GetColor(), 0x0000FFu);
  EXPECT_EQ(Utf8(odd_node.GetDestination()), "named");
  EXPECT_TRUE(odd_node.GetFontStyles().Empty());
  EXPECT_EQ(odd_node.GetCount(), 0);

  // A node without a dictionary answers with empty values, so callers need no check of their own
  // before asking for the title or the next node.
  TPdfOutlineNode not_an_item(nullptr, nullptr);
  EXPECT_EQ(not_an_item.GetDictionary(), nullptr);
  EXPECT_EQ(not_an_item.GetTitle(), u"");
  EXPECT_EQ(not_an_item.GetNextNode(), nullptr);
}

// Outline items stored as numbered objects, linked by references.
class OutlineFile : public ::testing::Test {
 protected:
  // The manager owns the item; the returned pointer is for changing it in place. A null title
  // leaves out the entry, as for the outline dictionary.
  TPdfDictionary* Item(int number, const char16_t* title) {
    auto item = std::make_unique<TPdfDictionary>();
    if (title) item->AddUnicodeString(u"Title", title);
    return static_cast<TPdfDictionary*>(manager.Put(number, std::move(item)));
  }
  // Loads the stored object and adds the key to it, so "from" must already exist. "to" is just a
  // number in a reference and may be stored later.
  void Link(int from, const char16_t* key, int to) {
    static_cast<TPdfDictionary*>(manager.LoadIndirectObject(manager.Ref(from).get(), TLoadContext::lcNormal, nullptr))
        ->Add(key, manager.Ref(to));
  }
  // Titles depth first, children indented by two blanks per level.
  static void Walk(TPdfOutlineNode* node, int level, std::vector<std::string>& lines) {
    for (; node; node = node->GetNextNode()) {
      lines.push_back(std::string(2 * level, ' ') + Utf8(node->GetTitle()));
      Walk(node->GetFirstNode(), level + 1, lines);
    }
  }
  std::vector<std::string> Titles(TPdfOutlineTree& tree) {
    std::vector<std::string> lines;
    Walk(tree.GetRootNode()->GetFirstNode(), 0, lines);
    return lines;
  }

  // The dictionaries belong to the manager, and the trees in the tests merely point at them. As a
  // member of the fixture it outlives the trees local to a test.
  test::TTestObjectManager manager;
};

TEST_F(OutlineFile, ReadsTheTreeLazily) {
  TPdfDictionary* outlines = Item(1, nullptr);
  Item(2, u"Intro");
  Item(3, u"Part");
  Item(4, u"Chapter");
  Link(1, u"First", 2);
  Link(2, u"Next", 3);
  Link(3, u"First", 4);
  outlines->AddInteger(u"Count", 3);

  TPdfOutlineTree tree;
  EXPECT_FALSE(tree.HasNodes());
  auto reference = manager.Ref(1);
  // The tree takes a reference as well as the dictionary itself.
  tree.Initialize(reference.get());
  EXPECT_TRUE(tree.HasNodes());
  EXPECT_EQ(Titles(tree), (std::vector<std::string>{"Intro", "Part", "  Chapter"}));
  TPdfOutlineNode* part = tree.GetRootNode()->GetFirstNode()->GetNextNode();
  EXPECT_EQ(part->GetParentNode(), tree.GetRootNode());
  EXPECT_EQ(part->GetFirstNode()->GetParentNode(), part);

  outlines->DeleteKey(u"Count");
  // HasNodes goes by "Count" alone: "First" is still there, yet the answer is no.
  EXPECT_FALSE(tree.HasNodes()) << "no Count, no nodes";
  TPdfNumber number;
  tree.Initialize(&number);
  // An object that is no dictionary leaves the tree without a root and drops the one it had.
  EXPECT_EQ(tree.GetRootNode(), nullptr);
}

TEST_F(OutlineFile, CyclesEndTheChains) {
  Item(1, nullptr);
  Item(2, u"A");
  Item(3, u"B");
  Link(1, u"First", 2);
  Link(2, u"Next", 3);
  Link(3, u"Next", 2);   // back to A
  Link(2, u"First", 2);  // A is its own child
  Link(3, u"First", 1);  // the outline root below B

  TPdfOutlineTree tree;
  tree.Initialize(manager.LoadIndirectObject(manager.Ref(1).get(), TLoadContext::lcNormal, nullptr));
  // An object already used for a node ends the chain that leads to it again, whether as a sibling,
  // as its own child or as the root further down. Each title therefore appears once.
  EXPECT_EQ(Titles(tree), (std::vector<std::string>{"A", "B"}));

  // Read again after a clear: the released nodes no longer count as seen.
  tree.GetRootNode()->Clear();
  EXPECT_EQ(Titles(tree), (std::vector<std::string>{"A", "B"}));
}

TEST_F(OutlineFile, AbsurdDepthAndLengthStayBounded) {
  Item(1, nullptr);
  const int count = 50000;
  for (int n = 2; n < 2 + count; ++n) Item(n, u"x");
  Link(1, u"First", 2);
  // Even items lead to a child and odd ones to a sibling: 2 has the child 3, whose sibling 4 has
  // the child 5. The nesting grows by one level every two items, to about 25000 without a limit.
  for (int n = 2; n + 1 < 2 + count; ++n) Link(n, n % 2 ? u"Next" : u"First", n + 1);

  TPdfOutlineTree tree;
  tree.Initialize(manager.LoadIndirectObject(manager.Ref(1).get(), TLoadContext::lcNormal, nullptr));
  int deepest = 0, items = 0;
  // The test keeps its own stack of nodes and levels, so that its walk doesn't depend on how deep
  // the tree is.
  std::vector<std::pair<TPdfOutlineNode*, int>> pending{{tree.GetRootNode()->GetFirstNode(), 1}};
  while (!pending.empty()) {
    auto [node, level] = pending.back();
    pending.pop_back();
    for (; node; node = node->GetNextNode()) {
      ++items;
      deepest = std::max(deepest, level);
      pending.push_back({node->GetFirstNode(), level + 1});
    }
  }
  EXPECT_EQ(deepest, MaxOutlineDepth);
  // Items below the depth limit are not read, so fewer are found than were stored.
  EXPECT_LT(items, count);

  // A long flat chain is read and freed without recursion.
  Item(100000, nullptr);
  // Item 100001 is stored in the first round of the loop below; until then the reference leads
  // nowhere, and nothing resolves it.
  Link(100000, u"First", 100001);
  for (int n = 100001; n < 100001 + count; ++n) {
    Item(n, u"y");
    if (n > 100001) Link(n - 1, u"Next", n);
  }
  TPdfOutlineTree flat;
  flat.Initialize(manager.LoadIndirectObject(manager.Ref(100000).get(), TLoadContext::lcNormal, nullptr));
  int length = 0;
  for (TPdfOutlineNode* node = flat.GetRootNode()->GetFirstNode(); node; node = node->GetNextNode()) ++length;
  // The limit applies to the depth only: a flat list of the same size is read in full.
  EXPECT_EQ(length, count);
  flat.Clear();
  EXPECT_EQ(flat.GetRootNode(), nullptr);
}

// The number of the object an entry refers to, 0 when it is no reference.
int RefNumber(TPdfDictionary* item, const char16_t* key) {
  // Lookup returns the entry as it stands. A resolving lookup would give the target dictionary and
  // hide the reference.
  auto* reference = ObjectAs<TPdfReference>(item->Lookup(key), TPdfObjectType::otReference);
  return reference ? reference->GetObjectID() : 0;
}

TEST_F(OutlineFile, InsertLinksItemsAtTheEndAndCounts) {
  TPdfDictionary* outlines = Item(1, nullptr);
  TPdfOutlineTree tree;
  tree.Initialize(outlines);
  // A null parent means the top level. For the first item "First" and "Last" both have to be set;
  // later ones move only "Last".
  std::unique_ptr<TPdfOutlineNode> first = tree.Insert(nullptr, Item(2, u"A"), &manager);
  ASSERT_TRUE(first);
  EXPECT_EQ(RefNumber(outlines, u"First"), 2);
  EXPECT_EQ(RefNumber(outlines, u"Last"), 2);
  EXPECT_EQ(outlines->LookupIntegerDef(u"Count", 0), 1);
  EXPECT_EQ(first->GetParentNode(), tree.GetRootNode());

  TPdfDictionary* second = Item(3, u"B");
  // The returned node is dropped. The item stays in the outline, because the links are in the
  // dictionaries.
  tree.Insert(nullptr, second, &manager);
  TPdfDictionary* a = outlines->LookupDictionary(u"First");
  EXPECT_EQ(RefNumber(a, u"Next"), 3);
  EXPECT_EQ(RefNumber(second, u"Prev"), 2);
  EXPECT_EQ(RefNumber(second, u"Parent"), 1);
  EXPECT_EQ(RefNumber(outlines, u"Last"), 3);
  EXPECT_EQ(outlines->LookupIntegerDef(u"Count", 0), 2);
  // The neighbour and the parent changed along with the new item, so all three must be marked, or
  // saving the changes could miss a link.
  EXPECT_TRUE(a->GetModified() && second->GetModified() && outlines->GetModified());
  EXPECT_EQ(Titles(tree), (std::vector<std::string>{"A", "B"}));

  // A closed parent's count grows away from 0.
  a->AddInteger(u"Count", -3);
  std::unique_ptr<TPdfOutlineNode> child = tree.Insert(first.get(), Item(4, u"C"), &manager);
  // The count of a closed item is negative, so one more child makes it smaller: -3 becomes -4.
  EXPECT_EQ(a->LookupIntegerDef(u"Count", 0), -4);
  EXPECT_EQ(child->GetParentNode(), nullptr) << "only the root outlives the reading again";
  EXPECT_EQ(Titles(tree), (std::vector<std::string>{"A", "  C", "B"}));
}

TEST_F(OutlineFile, DeleteRelinksNeighboursAndCountsDown) {
  TPdfDictionary* outlines = Item(1, nullptr);
  TPdfOutlineTree tree;
  tree.Initialize(outlines);
  for (int n = 2; n <= 4; ++n) tree.Insert(nullptr, Item(n, n == 2 ? u"A" : n == 3 ? u"B" : u"C"), &manager);
  TPdfDictionary* b = outlines->LookupDictionary(u"First")->LookupDictionary(u"Next");
  std::unique_ptr<TPdfOutlineNode> kid =
      tree.Insert(tree.GetRootNode()->GetFirstNode()->GetNextNode(), Item(6, u"kid"), &manager);
  // Set by hand to turn B into a closed item, whose count is negative.
  b->AddInteger(u"Count", -3);
  // Inserting has marked both, so the marks are cleared for the later checks to show what the
  // deletion does.
  for (TPdfDictionary* d : {outlines, b}) d->SetModified(false);

  // The only child of a closed item: the item loses First and Last, and -3 becomes -2.
  TPdfOutlineNode* kidNode = tree.GetRootNode()->GetFirstNode()->GetNextNode()->GetFirstNode();
  ASSERT_TRUE(kidNode);
  ASSERT_TRUE(tree.DeleteOutline(kidNode));
  EXPECT_FALSE(b->ContainsKey(u"First") || b->ContainsKey(u"Last"));
  EXPECT_EQ(b->LookupIntegerDef(u"Count", 0), -2);
  // The step is passed on to the outline dictionary as well, even though the item in between is
  // closed.
  EXPECT_EQ(outlines->LookupIntegerDef(u"Count", 0), 2) << "3 moved one step toward 0";
  EXPECT_TRUE(b->GetModified());

  // The middle item: its neighbours are joined and the chain reads A, C.
  ASSERT_TRUE(tree.DeleteOutline(tree.GetRootNode()->GetFirstNode()->GetNextNode()));
  TPdfDictionary* a = outlines->LookupDictionary(u"First");
  EXPECT_EQ(RefNumber(a, u"Next"), 4);
  EXPECT_EQ(RefNumber(outlines->LookupDictionary(u"Last"), u"Prev"), 2);
  EXPECT_TRUE(a->GetModified() && outlines->GetModified());
  // The removed item loses its own links too, so it no longer points into the list it has left.
  EXPECT_FALSE(b->ContainsKey(u"Parent") || b->ContainsKey(u"Next"));
  EXPECT_EQ(Titles(tree), (std::vector<std::string>{"A", "C"}));
}

TEST_F(OutlineFile, DeleteStopsOnChainsThatDisagree) {
  TPdfDictionary* outlines = Item(1, nullptr);
  Item(2, u"A");
  Item(3, u"B");
  Item(4, u"stray");
  Link(1, u"First", 2);
  Link(1, u"Last", 3);
  // Forwards from "First" the chain stays at A, and backwards from "Last" it stays at B. Item 4
  // names the outline as its parent but is on neither path, so the search has to notice the cycles
  // and give up.
  Link(2, u"Next", 2);  // a cycle that never reaches the item
  Link(3, u"Prev", 3);
  for (int n = 2; n <= 4; ++n) Link(n, u"Parent", 1);
  outlines->AddInteger(u"Count", 2);

  TPdfOutlineTree tree;
  tree.Initialize(outlines);
  TPdfOutlineNode stray(manager.LoadIndirectObject(manager.Ref(4).get(), TLoadContext::lcNormal, nullptr), nullptr);
  EXPECT_FALSE(tree.DeleteOutline(&stray));
  // A refused deletion leaves the count untouched.
  EXPECT_EQ(outlines->LookupIntegerDef(u"Count", 0), 2);
  EXPECT_FALSE(tree.DeleteOutline(nullptr));
}

}  // namespace
}  // namespace vl
