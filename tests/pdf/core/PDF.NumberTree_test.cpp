/*
 * Checks the page labels read from a number tree, whose keys are the zero-based pages where a
 * label range starts. The helpers turn short LabelRange lists into Nums arrays and root
 * dictionaries, and Names collects the labels of a run of pages for comparison. A page takes its
 * label from the nearest range at or before it, counted on from that range's start. Further tests
 * feed in odd keys, huge starts and nested, cyclic or very deep nodes.
 */
#include "pdf/core/PDF.NumberTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ObjectTestSupport.h"
#include "TestObjectManager.h"
#include "TreeFileFixture.h"

namespace vl {
namespace {

using test::Utf8;

// Zero and null leave the entry out of the dictionary, so a start of 0 tests a missing "St", while
// -5 is really written.
struct LabelRange {
  int first;
  const char16_t* style;  // none: no "S"
  int start = 0;          // 0: no "St"
  const char16_t* prefix = nullptr;
};

std::unique_ptr<TPdfDictionary> LabelDictionary(const LabelRange& range) {
  auto label = std::make_unique<TPdfDictionary>();
  if (range.style) label->AddName(u"S", range.style);
  if (range.start) label->AddInteger(u"St", range.start);
  if (range.prefix) label->AddUnicodeString(u"P", range.prefix);
  return label;
}

std::unique_ptr<TPdfArray> Nums(const std::vector<LabelRange>& ranges) {
  auto nums = std::make_unique<TPdfArray>();
  for (const LabelRange& range : ranges) {
    nums->AddInteger(range.first);
    nums->Add(LabelDictionary(range));
  }
  return nums;
}

std::unique_ptr<TPdfDictionary> LabelsRoot(const std::vector<LabelRange>& ranges) {
  auto root = std::make_unique<TPdfDictionary>();
  root->Add(u"Nums", Nums(ranges));
  return root;
}

// The last page is included: 0 to 5 gives six labels.
std::vector<std::string> Names(TPdfPageLabels& labels, int first_page, int last_page) {
  std::vector<std::string> names;
  for (int page = first_page; page <= last_page; ++page) names.push_back(Utf8(labels.PageName(page)));
  return names;
}

using LabelList = std::vector<std::string>;

TEST(PageLabels, RomanThenDecimal) {
  // Page 3 is the fourth of the first range, "iv". Page 4 starts the second at "1", which is kept
  // because the page's own number is 5.
  auto root = LabelsRoot({{0, u"r"}, {4, u"D", 1}});
  TPdfPageLabels labels;
  labels.Initialize(root.get());
  EXPECT_EQ(Names(labels, 0, 5), (LabelList{"i", "ii", "iii", "iv", "1", "2"}));
}

TEST(PageLabels, StylesPrefixesAndStarts) {
  struct Case {
    LabelRange range;
    int page;
    const char* label;
  };
  // The number is the start, or 1, plus the distance from the first page: start 10 on page 2 gives
  // 12. Letters repeat after each round of 26, so number 28 is "bb", not "ab". A start of -5
  // counts as 1, a page before the first range has no label, and the unknown style "d" leaves just
  // the prefix.
  const Case cases[] = {
      // A decimal label equal to the page's own number stays empty: the caller shows the number.
      {{0, u"D"}, 0, ""},
      {{0, u"D"}, 3, ""},
      {{0, u"D", 5}, 0, "5"},
      // With a prefix the number is kept.
      {{0, u"D", 0, u"X"}, 2, "X3"},
      {{0, u"D", 10, u"X"}, 2, "X12"},
      {{0, u"a"}, 0, "a"},
      {{0, u"a"}, 25, "z"},
      {{0, u"a"}, 26, "aa"},
      {{0, u"a"}, 27, "bb"},
      {{30, u"A"}, 30, "A"},
      {{30, u"A"}, 56, "AA"},
      {{30, u"A"}, 29, ""},
      {{0, u"R", 1994}, 0, "MCMXCIV"},
      {{0, u"R", 4000}, 0, "MMMM"},
      {{0, u"r", 0}, 0, "i"},
      {{0, u"r", -5}, 1, "ii"},
      {{0, u"R", 0, u"A-"}, 3, "A-IV"},
      {{0, nullptr, 3, u"Cover"}, 2, "Cover"},
      {{0, u"d", 0, u"P"}, 2, "P"},
  };
  for (const Case& c : cases) {
    auto root = LabelsRoot({c.range});
    TPdfPageLabels labels;
    labels.Initialize(root.get());
    EXPECT_EQ(Utf8(labels.PageName(c.page)), c.label)
        << "first " << c.range.first << " style " << (c.range.style ? Utf8(c.range.style) : "-") << " page "
        << c.page;
  }
}

TEST(PageLabels, HugeStartStaysBounded) {
  // Start plus page no longer fits 32 bits, and unbounded the label would be some 82 million
  // letters long. The Roman numeral below would need about a billion M's.
  auto root = LabelsRoot({{0, u"A", 2147483647}});
  TPdfPageLabels labels;
  labels.Initialize(root.get());
  const UnicodeString label = labels.PageName(100);
  EXPECT_FALSE(label.empty());
  EXPECT_LE(label.size(), 1000u);
  EXPECT_LE(RomanNumeral(int64_t{1} << 40, true).size(), 1000u);
}

TEST(PageLabels, KeysOfOtherKindsAndWithoutTree) {
  auto root = std::make_unique<TPdfDictionary>();
  auto nums = std::make_unique<TPdfArray>();
  // A string is no page key, so this range is ignored; otherwise page 5 would be labelled "A". The
  // real number 2.0 further down does count as page 2.
  nums->AddString(u"5");
  nums->Add(LabelDictionary({0, u"A"}));
  nums->AddInteger(0);
  nums->Add(LabelDictionary({0, u"r"}));
  nums->AddNumber(2.0f);
  nums->Add(LabelDictionary({0, u"D", 7}));
  nums->AddInteger(4);
  // The range starts at page 4 but has no label dictionary, so pages 4 and 5 are empty rather than
  // continuing with "9" and "10".
  nums->AddName(u"NotADictionary");
  nums->AddInteger(9);  // odd element: no pair
  root->Add(u"Nums", std::move(nums));

  TPdfPageLabels labels;
  EXPECT_EQ(Utf8(labels.PageName(0)), "");
  labels.Initialize(root.get());
  EXPECT_EQ(Names(labels, 0, 5), (LabelList{"i", "ii", "7", "8", "", ""}));
  EXPECT_EQ(Utf8(labels.PageName(-1)), "");
  EXPECT_EQ(labels.Lookup(9), nullptr);
}

class NumberTreeFile : public test::TTreeFile {};

TEST_F(NumberTreeFile, LeavesBelowIntermediateNodes) {
  TPdfDictionary* root = Put(1, Intermediate({2, 3}));
  Put(2, LabelsRoot({{0, u"r"}}));
  Put(3, Intermediate({4}));
  Put(4, LabelsRoot({{3, u"D"}, {6, u"A", 0, u"App-"}}));

  TPdfPageLabels labels;
  labels.Initialize(root);
  // Ranges reach across leaves: pages 1 and 2 are labelled from key 0 in object 2, and page 3
  // switches to object 4, one level deeper.
  EXPECT_EQ(Names(labels, 0, 7), (LabelList{"i", "ii", "iii", "1", "2", "3", "App-A", "App-B"}));

  // The type is passed in for the root only; the children get theirs from what they hold, Nums for
  // a leaf and Kids for an intermediate node.
  TPdfNumberTreeNode root_node(root, TNameTreeNodeType::nttRoot);
  ASSERT_EQ(root_node.ChildCount(), 2);
  EXPECT_EQ(root_node.GetChild(0)->GetNodeType(), TNameTreeNodeType::nttLeaf);
  EXPECT_EQ(root_node.GetChild(1)->GetNodeType(), TNameTreeNodeType::nttIntermediate);
}

TEST_F(NumberTreeFile, CyclicAndDeepKidsEnd) {
  // 1 -> 2 -> 1 and 2 -> 2, with the labels in 3, reached after the cycle.
  TPdfDictionary* root = Put(1, Intermediate({2, 1, 3}));
  Put(2, Intermediate({1, 2}));
  Put(3, LabelsRoot({{0, u"R"}}));
  TPdfPageLabels cyclic;
  cyclic.Initialize(root);
  EXPECT_EQ(Utf8(cyclic.PageName(2)), "III");
  // Lookup wants the exact key. Page 1 lies in the range that starts at 0, but there is no entry
  // for 1.
  EXPECT_EQ(cyclic.Lookup(1), nullptr);

  // A chain of 20000 nodes with the labels at its end: too deep to reach.
  const int depth = 20000;
  TPdfDictionary* chain = Put(100, Intermediate({101}));
  for (int n = 101; n < 100 + depth; ++n) Put(n, Intermediate({n + 1}));
  Put(100 + depth, LabelsRoot({{0, u"R"}}));
  TPdfPageLabels deep;
  deep.Initialize(chain);
  // Too deep a tree costs the label, not the call: the page gets an empty one.
  EXPECT_EQ(Utf8(deep.PageName(0)), "");
}

}  // namespace
}  // namespace vl
