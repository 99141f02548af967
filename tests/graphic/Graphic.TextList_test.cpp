// The text list: sections, sorts, line ids, the main text rotation and cloning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "GraphicTestSupport.h"

namespace vl {
namespace {

using test::TCharSpec;
using test::TTextListBuilder;

// The bar behind each text keeps items apart: one item "ab" gives "ab|" and two items give "a|b|".
std::u16string JoinedTexts(const TPdfTextList& list) {
  std::u16string result;
  for (int32_t i = 0; i < list.GetCount(); ++i) result += list.GetText(i)->FText + u"|";
  return result;
}

// The sorts return the index of the last unrotated item, so -1 means that there is none. The
// processing steps report success on an empty list, since there is nothing they could fail on.
TEST(TextList, EmptyList) {
  TPdfTextList list;
  EXPECT_EQ(list.SortAngleBaselineLeft(true, 0.01), -1);
  EXPECT_EQ(list.SortAngleZOrder(true), -1);
  EXPECT_EQ(list.GetMainTextRotation(), 0);
  const TListProcesses all{TListProcess::lpTextCheckRotation, TListProcess::lpTextDiscardDuplicated,
                           TListProcess::lpTextBuildWords, TListProcess::lpTextConcatWords};
  EXPECT_TRUE(list.ProcessCharList(all));
  EXPECT_TRUE(list.ProcessDuplicates(all));
  EXPECT_TRUE(list.ProcessList(all));
}

// On a page turned by 90 the text at 270 is the unrotated one, as the two add up to a full turn,
// and the text at 0 is rotated. The result 0 is the index of the single unrotated item.
TEST(TextList, SectionsFollowPageRotation) {
  TTextListBuilder b;
  b.List.SetPageRotation(90);
  b.Add({u"u", 0, 6, 12, 100, 0, 270});
  b.Add({u"r", 0, 6, 12, 100, 1, -0.5});
  b.Add({u"s", 0, 6, 12, 100, 2, 0});
  EXPECT_EQ(b.List.SortRotated_Unrotated(), 0);
  EXPECT_EQ(JoinedTexts(b.List), u"u|s|r|");  // the rotated section reversed
}

// The unrotated items keep their order, while the rotated ones end up reversed. The result 2 is
// the index of u3, the last unrotated item.
TEST(TextList, UnrotatedMoveUpPastRotated) {
  TTextListBuilder b;
  int32_t z = 0;
  for (auto [text, angle] :
       {std::pair{u"u1", 0.0}, {u"r1", 90.0}, {u"u2", 0.0}, {u"r2", 45.0}, {u"r3", 180.0}, {u"u3", 0.0}})
    b.Add({text, 0, 6, 12, 100, z++, angle});
  EXPECT_EQ(b.List.SortRotated_Unrotated(), 2);
  EXPECT_EQ(JoinedTexts(b.List), u"u1|u2|u3|r3|r2|r1|");
}

TEST(TextList, BaselineLeftOrder) {
  struct Case {
    const char* name;
    TCharSpec first, second;
    double maxDiff;
    std::u16string expected;
  };
  // Each item gives text, left edge, width, 12, baseline and z-order. Baselines 100.005 and 100
  // are one line for a tolerance of 0.01, so the left edge decides; for 0.001 they are two lines
  // and the smaller baseline comes first. A leader 0.5 from a word is ordered by z instead, here
  // against the left edges.
  const Case cases[] = {
      {"one line within d: by left", {u"b", 10, 6, 12, 100.005, 0}, {u"a", 0, 6, 12, 100, 1}, 0.01, u"a|b|"},
      {"beyond d: by baseline", {u"b", 0, 6, 12, 100.005, 0}, {u"a", 10, 6, 12, 100, 1}, 0.001, u"a|b|"},
      {"leader near a word: by z-order", {u".....", 0.5, 20, 12, 100, 0}, {u"W", 0, 6, 12, 100, 1}, 0.01,
       u".....|W|"},
      {"left edges 0.005 apart: zero width first", {u"a", 0.005, 6, 12, 100, 0}, {u"z", 0, 0, 12, 100, 1}, 0.01,
       u"z|a|"},
      {"left edges 0.005 apart: by z-order", {u"a", 0.005, 6, 12, 100, 0}, {u"b", 0, 6, 12, 100, 1}, 0.01, u"a|b|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTextListBuilder b;
    b.Add(c.first);
    b.Add(c.second);
    b.List.SortAngleBaselineLeft(true, c.maxDiff);
    EXPECT_EQ(JoinedTexts(b.List), c.expected);
  }
}

// Lines apart come out top to bottom and left to right whatever the drawing order; baselines that
// chain within the tolerance without all lying within it keep the tolerance quicksort's order, which
// is then not the one arrangement of the items. On one left edge a glyph without width comes first.
TEST(TextList, BaselineLeftOrderOfSeveralItems) {
  struct Case {
    const char* name;
    std::vector<TCharSpec> items;
    std::u16string expected;
    // True when the comparison alone fixes the order, so that any sort would arrive at it. Where
    // it is false the expected text pins down what this quicksort does, and another algorithm
    // could give a different one.
    bool onlyArrangement;
  };
  // In the chained case each baseline is within 0.01 of the next, but the first and third are
  // 0.016 apart. "Same line" therefore does not carry over from pair to pair, and the result c, b,
  // a, d depends on which items the sort compares.
  const Case cases[] = {
      {"two lines drawn out of order",
       {{u"d", 10, 6, 12, 114, 0}, {u"a", 0, 6, 12, 100, 1}, {u"c", 0, 6, 12, 114, 2}, {u"b", 10, 6, 12, 100.004, 3}},
       u"a|b|c|d|", true},
      {"baselines chained 0.008 apart",
       {{u"a", 30, 6, 12, 100, 0}, {u"b", 20, 6, 12, 100.008, 1}, {u"c", 10, 6, 12, 100.016, 2},
        {u"d", 0, 6, 12, 100.024, 3}},
       u"c|b|a|d|", false},
      {"drawn left to right, baselines falling within the tolerance each but beyond it in all",
       {{u"a", 0, 6, 12, 100.02, 0}, {u"b", 10, 6, 12, 100.012, 1}, {u"c", 20, 6, 12, 100.006, 2},
        {u"e", 30, 6, 12, 100, 3}, {u"f", 40, 6, 12, 99.994, 4}},
       u"f|b|c|e|a|", false},
      {"full stops more than 1.0 from their neighbours, lines drawn out of order",
       {{u"c", 0, 6, 12, 114, 0}, {u".", 6, 2, 12, 114, 1}, {u"a", 0, 6, 12, 100, 2}, {u".", 8, 2, 12, 100, 3},
        {u"b", 6.5, 6, 12, 100, 4}},
       u"a|b|.|c|.|", true},
      {"a full stop within 1.0 after a letter, drawn in order: by z-order",
       {{u"a", 0, 6, 12, 100, 0}, {u".", 0.5, 2, 12, 100, 1}, {u"c", 0, 6, 12, 114, 2}}, u"a|.|c|", false},
      {"a full stop within 1.0 of a letter: by z-order",
       {{u"c", 0, 6, 12, 114, 0}, {u"x", 6.5, 2, 12, 100, 1}, {u"a", 0, 6, 12, 100, 2}, {u".", 6, 2, 12, 100, 3}},
       u"a|x|.|c|", false},
      {"two lines drawn in order, baselines within the tolerance",
       {{u"a", 0, 6, 12, 100, 0}, {u"b", 10, 6, 12, 100.004, 1}, {u"c", 20, 6, 12, 99.998, 2},
        {u"d", 0, 6, 12, 100.02, 3}, {u"e", 10, 6, 12, 100.02, 4}},
       u"a|b|c|d|e|", true},
      {"a glyph without width on a letter's left edge, lines drawn out of order",
       {{u"c", 0, 6, 12, 114, 0}, {u"a", 10, 6, 12, 100, 1}, {u"^", 10.004, 0, 12, 100, 2}, {u"b", 0, 6, 12, 100, 3}},
       u"b|^|a|c|", true},
      {"two glyphs without width on one left edge",
       {{u"c", 0, 6, 12, 114, 0}, {u"a", 10, 6, 12, 100, 1}, {u"^", 10, 0, 12, 100, 2}, {u"~", 10, 0, 12, 100, 3},
        {u"b", 0, 6, 12, 100, 4}},
       u"b|~|^|a|c|", false},
      {"drawn in order, a leader within 1.0 of the word before: by z-order",
       {{u"W", 0, 6, 12, 100, 0}, {u".....", 0.5, 20, 12, 100, 1}}, u"W|.....|", false},
      {"drawn in order, leaders more than 1.0 from their neighbours",
       {{u"W", 0, 6, 12, 100, 0}, {u".....", 6, 20, 12, 100, 1}, {u"X", 26, 6, 12, 100, 2}}, u"W|.....|X|", true},
      {"drawn in order, a negative width", {{u"a", 0, 6, 12, 100, 0}, {u"b", 10, -2, 12, 100, 1}}, u"a|b|", false},
      {"one baseline, the last letter drawn back at its left end",
       {{u"a", 0, 6, 12, 100, 0}, {u"b", 10, 6, 12, 100, 1}, {u"c", 20, 6, 12, 100, 2}, {u"x", 5, 6, 12, 100, 3}},
       u"a|x|b|c|", true},
      {"letters 0.005 apart drawn in one z-order",
       {{u"a", 10, 6, 12, 100, 1}, {u"b", 10.005, 6, 12, 100, 1}, {u"c", 0, 6, 12, 100, 0}},
       u"c|b|a|", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTextListBuilder b;
    for (const TCharSpec& item : c.items) b.Add(item);
    // Starts as the opposite of the expected value, so a call that leaves the flag untouched
    // fails.
    bool only = !c.onlyArrangement;
    b.List.SortAngleBaselineLeft(true, 0.01, &only);
    EXPECT_EQ(JoinedTexts(b.List), c.expected);
    EXPECT_EQ(only, c.onlyArrangement);
  }
}

TEST(TextList, MainTextRotation) {
  struct Case {
    int unrotated, rotated90, rotated180, rotated45, expected;
  };
  // Text at 90 gives 270, the turn that brings it upright. On a tie the rotated text wins over the
  // unrotated, 10 against 10, and 90 wins over 180, 5 against 5. Text at 45 does not count, so
  // seven such items alone give 0.
  const Case cases[] = {{10, 11, 0, 0, 270}, {10, 10, 0, 0, 270}, {11, 9, 0, 0, 0}, {12, 9, 0, 0, 0},
                        {0, 5, 5, 0, 270},   {0, 0, 0, 7, 0},     {2, 0, 9, 0, 180}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.unrotated) + " unrotated, " + std::to_string(c.rotated90) + " at 90, " +
                 std::to_string(c.rotated180) + " at 180, " + std::to_string(c.rotated45) + " at 45");
    TTextListBuilder b;
    int32_t z = 0;
    for (auto [count, angle] : {std::pair{c.unrotated, 0.0}, {c.rotated90, 90.0}, {c.rotated180, 180.0},
                                {c.rotated45, 45.0}})
      for (int i = 0; i < count; ++i) b.Add({u"x", 0, 6, 12, 100, z++, angle});
    EXPECT_EQ(b.List.GetMainTextRotation(), c.expected);
    EXPECT_EQ(b.List.GetMainTextRotation(), 0);  // a second call clears it
    EXPECT_EQ(b.List.GetMainTextRotationValue(), 0);
  }
}

// Line ids start at 1 and follow the left edge, 20 before 50. Within a column the larger baseline
// comes first: 30, 20, 10 for a, b, c.
TEST(TextList, LineIdsOfRotatedText) {
  TTextListBuilder b;
  // Vertical text: the offset is the left edge, one line per column.
  b.Add({u"d", 50, 6, 12, 10, 0, 90});
  b.Add({u"a", 20, 6, 12, 30, 1, 90});
  b.Add({u"e", 50, 6, 12, 20, 2, 90});
  b.Add({u"b", 20, 6, 12, 20, 3, 90});
  b.Add({u"c", 20, 6, 12, 10, 4, 90});
  b.List.FillRotationInfo();
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < b.List.GetCount(); ++i) ids.push_back(b.List.GetText(i)->FRotationInfo->FLineID);
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 1, 1, 2, 2}));
  EXPECT_EQ(JoinedTexts(b.List), u"a|b|c|e|d|");  // along each line by the unrotated left edge
}

// Offsets one apart share a line: sorting again by line puts them together along it.
TEST(TextList, LineOfNeighbouringOffsetsSortedAgain) {
  TTextListBuilder b;
  b.Add({u"a", 20, 6, 12, 30, 0, 90});
  b.Add({u"b", 21, 6, 12, 20, 1, 90});
  b.Add({u"c", 20, 6, 12, 10, 2, 90});
  b.List.FillRotationInfo();
  EXPECT_EQ(JoinedTexts(b.List), u"a|c|b|");
  EXPECT_EQ(b.List.GetText(2)->FRotationInfo->FLineID, 1);
  // FillRotationInfo had put both items at offset 20 before the one at 21, although all three
  // share a line. Now the line counts and not the offset, so they follow their baselines: 30, 20,
  // 10.
  b.List.SortAngleBaselineLeft(true, 0.01);
  EXPECT_EQ(JoinedTexts(b.List), u"a|b|c|");
}

// Lines drawn bottom up, more of them than the run merge takes, and one line drawn in two pieces, its
// right half first: lines come out top down, each left to right.
TEST(TextList, LinesDrawnOutOfOrderAndInPieces) {
  TTextListBuilder b;
  int32_t z = 0;
  // The right half of the top line is drawn first and its left half last, with forty other lines
  // in between, from baseline 580 up to 34.
  b.Add({u"y", 20, 6, 12, 20, z++});
  b.Add({u"z", 30, 6, 12, 20, z++});
  std::u16string expected;
  for (int line = 40; line >= 1; --line) {
    const std::u16string text(1, static_cast<char16_t>(u'A' + line % 26));
    b.AddWord(text + text, 0, 6, 1, z, 12, 20 + 14.0 * line);
    // Prepended, because the lines are drawn from the bottom up and must come out from the top
    // down.
    expected = text + u"|" + text + u"|" + expected;
  }
  b.Add({u"w", 0, 6, 12, 20, z++});
  b.Add({u"x", 10, 6, 12, 20, z++});
  b.List.FillRotationInfo();
  EXPECT_EQ(JoinedTexts(b.List), u"w|x|y|z|" + expected);
  // Items 3 and 4 sit on either side of the first line break, so together they show that both
  // pieces of the top line got one id and that the next line got its own.
  EXPECT_EQ(b.List.GetText(3)->FRotationInfo->FLineID, 1);
  EXPECT_EQ(b.List.GetText(4)->FRotationInfo->FLineID, 2);
}

// Along a line by the left edge: a line drawn right to left, lines drawn in order, and two items alike
// in line, left edge and z-order, which the quicksort orders. Offsets one apart share a line, and beyond
// 180 degrees the offsets run downwards, whichever way the items were drawn.
TEST(TextList, RotationInfoOrderAlongLines) {
  struct Case {
    const char* name;
    std::vector<TCharSpec> items;
    std::u16string expected;
    std::vector<int32_t> lines;  // not compared when empty
  };
  // Offsets 99.9 and 100.2 share a line although their whole parts differ. At 270 the column at 50
  // comes before the one at 20 in both drawing orders. Two items alike in every key come out as y,
  // x, which is simply how the quicksort leaves them.
  const Case cases[] = {
      {"drawn right to left", {{u"c", 20, 6, 12, 20, 0}, {u"b", 10, 6, 12, 20, 1}, {u"a", 0, 6, 12, 20, 2}},
       u"a|b|c|", {}},
      {"lines in order",
       {{u"a", 0, 6, 12, 20, 0}, {u"b", 10, 6, 12, 20, 1}, {u"c", 0, 6, 12, 34, 2}, {u"d", 10, 6, 12, 34, 3}},
       u"a|b|c|d|", {}},
      {"a line drawn again on its first piece",
       {{u"a", 0, 6, 12, 20, 0}, {u"c", 20, 6, 12, 20, 1}, {u"x", 0, 6, 12, 34, 2}, {u"b", 10, 6, 12, 20, 3}},
       u"a|b|c|x|",
       {1, 1, 1, 2}},
      {"two items alike", {{u"x", 0, 6, 12, 20, 0}, {u"y", 0, 6, 12, 20, 0}}, u"y|x|", {}},
      {"offsets straddling a whole number",
       {{u"a", 0, 6, 12, 99.9, 0}, {u"b", 10, 6, 12, 100.2, 1}, {u"c", 0, 6, 12, 114, 2}},
       u"a|b|c|",
       {1, 1, 2}},
      {"columns at 270 in order", {{u"a", 50, 6, 12, 10, 0, 270}, {u"b", 20, 6, 12, 10, 1, 270}}, u"a|b|", {1, 2}},
      {"columns at 270 drawn the other way",
       {{u"b", 20, 6, 12, 10, 0, 270}, {u"a", 50, 6, 12, 10, 1, 270}},
       u"a|b|",
       {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTextListBuilder b;
    for (const TCharSpec& item : c.items) b.Add(item);
    b.List.FillRotationInfo();
    EXPECT_EQ(JoinedTexts(b.List), c.expected);
    if (c.lines.empty()) continue;
    std::vector<int32_t> lines;
    for (int32_t i = 0; i < b.List.GetCount(); ++i) lines.push_back(b.List.GetText(i)->FRotationInfo->FLineID);
    EXPECT_EQ(lines, c.lines);
  }
}

// A highlight at 7 lies before the text at 8, so the first such text is lowered to 7 and the
// second keeps its 8. An underline at 4 comes after the text at 3 and raises the maximum z-order
// of that text.
TEST(TextList, PreserveAttributesZOrderChain) {
  TTextListBuilder b;
  b.Add({u"a", 0, 6, 12, 100, 3});
  b.Add({u"b", 0, 6, 12, 100, 8});
  b.Add({u"c", 0, 6, 12, 100, 8});
  b.List.PreserveAttributesZOrderChain(TAttributeKind::akHighlight, 7);
  EXPECT_EQ(b.List.GetText(1)->GetZOrder(), 7);
  EXPECT_EQ(b.List.GetText(2)->GetZOrder(), 8);
  b.List.PreserveAttributesZOrderChain(TAttributeKind::akUnderline, 4);
  EXPECT_EQ(b.List.GetText(0)->GetMaxZOrder(), 4);
}

TEST(TextList, PageRotationBelongsToTheThreadThatSetIt) {
  TPdfTextList list;
  list.SetPageRotation(90);
  int32_t seenElsewhere = -1;
  // The thread is joined before its result is read, so a plain variable is enough. The value -1
  // would show that the thread had not run.
  std::thread([&] {
    TPdfTextList other;
    other.SetPageRotation(180);
    seenElsewhere = GetCurrentPageRotation();
  }).join();
  EXPECT_EQ(seenElsewhere, 180);
  EXPECT_EQ(GetCurrentPageRotation(), 90);
  // The rotation outlives the list that set it, so without this later tests on the same thread
  // would start with 90.
  SetCurrentPageRotation(0);
}

TEST(TextList, CloneGivesIndependentItems) {
  TTextListBuilder b;
  b.Add({u"a", 0});
  b.Add({u"b", 6, 6, 12, 100, 1});
  b.List.FillRotationInfo();
  {
    // The clone is changed and then destroyed at the end of this block, before the original is
    // read again. Shared items would show up as a changed text or as destroyed ones.
    auto clone = b.List.Clone();
    auto* list = static_cast<TPdfTextList*>(clone.get());
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_NE(list->GetText(0), b.List.GetText(0));
    EXPECT_NE(list->GetText(0)->FRotationInfo, nullptr);
    list->GetText(0)->FText = u"changed";
  }
  EXPECT_EQ(JoinedTexts(b.List), u"a|b|");
}

// As the floating quotient rounds it: halves go to even (1 of 200 is 0, 3 of 200 is 2), and positions
// outside the list are held to 0 and 100.
TEST(TextList, RoundedPercentAgreesWithTheFloatingQuotient) {
  // The product is formed in double and so cannot overflow. The rounding of halves to even comes
  // from std::nearbyint in the default rounding mode.
  const auto floating = [](int32_t index, int32_t count) {
    return static_cast<int32_t>(std::nearbyint(count == 0 ? 0 : std::clamp(100.0 * index / count, 0.0, 100.0)));
  };
  // Covers zero and negative counts too; std::max keeps the inner loop running from -2 to 2 for
  // them.
  for (int32_t count = -3; count <= 1000; ++count)
    for (int32_t index = -2; index <= std::max(count, 0) + 2; ++index)
      ASSERT_EQ(RoundedPercent(index, count), floating(index, count)) << index << " of " << count;
  // In 32 bits 100 * index would overflow above 21474836, so all but the first three of these
  // positions need a wider product.
  constexpr int32_t big = std::numeric_limits<int32_t>::max();
  for (const int32_t index : {0, 1, big / 200, big / 2, big / 2 + 1, big - 2, big - 1, big})
    EXPECT_EQ(RoundedPercent(index, big), floating(index, big)) << index;
}

// Plain characters, most of a page, and items that own more: a heap text, a rotation info, runs, attributes.
void AddOneOfEachKind(TTextListBuilder& b) {
  // Five items in all; the count of font owners in the test below relies on that number.
  b.Add({u"a", 0});
  b.Add({u"b", 6})->SetRotationInfo();
  b.Add({u"a text longer than a string holds in place", 12})->SetRotationInfo();
  b.Add({u"c", 18})->FRunProperties = std::make_unique<TPdfTextRunPropertiesList>();
  b.Add({u"d", 24})->FAttributes = std::make_unique<TPdfTextAttributes>();
}

TEST(TextList, ClearingAndDestroyingGiveBackTheFontOfEveryItem) {
  TTextListBuilder b;
  // The builder's own share of the font. Each item adds one owner, so the count has to go up by
  // five and, after Clear, return to exactly this value.
  const long held = b.Font.use_count();
  AddOneOfEachKind(b);
  EXPECT_EQ(b.Font.use_count(), held + 5);
  b.List.Clear();
  EXPECT_EQ(b.List.GetCount(), 0);
  EXPECT_EQ(b.Font.use_count(), held);
  // A weak pointer does not keep the font alive. The list in the block is destroyed without Clear,
  // and an item that was not released properly would still hold the font, so that expired() would
  // be false.
  std::weak_ptr<IFontItem> watch;
  {
    TTextListBuilder scoped;
    watch = scoped.Font;
    AddOneOfEachKind(scoped);
  }
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace vl
