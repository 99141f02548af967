/*
 * Drives TFasterStringList through its unsorted and sorted modes, checking where entries land and
 * what lookups return. The lists are built inside each test, often by adding while unsorted and
 * then switching sorting on, which reorders what is already there. A sorted list compares by
 * character code, so capitals come first, while an unsorted IndexOf ignores case until told
 * otherwise.
 */
#include "pdf/core/PDF.FasterStringList.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

TFasterStringList Unsorted(std::initializer_list<const char16_t*> items) {
  TFasterStringList list;
  for (const char16_t* item : items) list.Add(item);
  return list;
}

TEST(FasterStringList, FindGivesLeftmostPosition) {
  // Sorting gives a b b c, so "b" is found at 1, the left of the two, and the missing "bb" reports
  // 3, the place where it would go.
  TFasterStringList list = Unsorted({u"c", u"b", u"a", u"b"});
  list.SetSorted(true);
  struct Case {
    const char16_t* text;
    int32_t index;
    bool found;
  } cases[] = {{u"b", 1, true}, {u"bb", 3, false}, {u"a", 0, true}, {u"0", 0, false}, {u"d", 4, false},
               {u"B", 0, false}};
  for (const auto& c : cases) {
    int32_t index = -1;
    EXPECT_EQ(list.Find(c.text, index), c.found);
    EXPECT_EQ(index, c.index);
  }
  EXPECT_EQ(list.IndexOf(u"c"), 3);
  EXPECT_EQ(list.IndexOf(u"C"), -1);
}

TEST(FasterStringList, UnsortedIndexOfHonoursCaseFlag) {
  TFasterStringList list = Unsorted({u"Tj", u"TJ"});
  EXPECT_EQ(list.IndexOf(u"tj"), 0);
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf(u"TJ"), 1);
  EXPECT_EQ(list.IndexOf(u"tj"), -1);
}

TEST(FasterStringList, SortedAddKeepsOrderAndIgnoresDuplicates) {
  TFasterStringList list;
  list.SetSorted(true);
  TObject marker;
  EXPECT_EQ(list.AddObject(u"m", &marker), 0);
  EXPECT_EQ(list.Add(u"a"), 0);
  EXPECT_EQ(list.Add(u"z"), 2);
  // The duplicate returns 1, where the first m now stands since a went in front, and that m keeps
  // its object.
  EXPECT_EQ(list.Add(u"m"), 1);
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetObject(1), &marker);
}

TEST(FasterStringList, AssignBetweenSortedListsKeepsSourceOrder) {
  TFasterStringList source = Unsorted({u"b", u"B", u"a"});
  source.SetSorted(true);  // B a b
  TFasterStringList target;
  target.Add(u"old");
  target.SetSorted(true);
  target.Assign(source);
  ASSERT_EQ(target.GetCount(), 3);
  EXPECT_EQ(target.Get(0), u"B");
  EXPECT_EQ(target.Get(2), u"b");
  source.Clear();
  EXPECT_EQ(target.GetCount(), 3);

  TFasterStringList unsorted_target;
  unsorted_target.Assign(Unsorted({u"y", u"x"}));
  EXPECT_EQ(unsorted_target.Get(0), u"y");
}

}  // namespace
}  // namespace vl
