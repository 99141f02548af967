// Text lines, text blocks and the split of blocks into paragraphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "TextRegionTestSupport.h"

namespace vl {
namespace {

using test::AddLine;
using test::OutputBlock;
using test::TTextMaker;

// Every item of the block is read through GetTextLine, so the block must hold nothing but lines. A
// block turned by 90 degrees, which keeps bare texts, would not fit here.
std::vector<UnicodeString> LineTexts(TPdfTextBlockRegion& block) {
  std::vector<UnicodeString> lines;
  for (int32_t i = 0; i < block.GetCount(); ++i) lines.push_back(block.GetTextLine(i)->GetAsText());
  return lines;
}

// Left, Width and BaseLine are in page units with y growing downwards. The box follows from
// BaseLine and Size: baseline 100 at size 10 gives top 92.5 and bottom 102.5. Z is the place in
// drawing order, which need not match the place in the list.
struct TLineWord {
  const char16_t* Text;
  double Left, Width, BaseLine;
  int32_t Z;
  double Size;
};

// Lines holds the expected text of each line in block order, so a case checks how words are
// grouped, where spaces go and how the lines are sorted, all at once.
struct TLineCase {
  const char* Name;
  std::vector<TLineWord> Words;  // by baseline, then left
  std::vector<UnicodeString> Lines;
};

// The words go to AddTexts in the order of the case, without a sort. Each case gets its own maker
// because AddTexts writes alignment and anchor into the texts. The maker owns them and is declared
// before the block, so they still exist when the block is destroyed.
template <size_t N>
void ExpectLines(const TLineCase (&cases)[N]) {
  for (const TLineCase& c : cases) {
    TTextMaker m;
    TPdfTextArray texts;
    for (const TLineWord& w : c.Words) texts.push_back(m.Word(w.Text, w.Left, w.Width, w.BaseLine, w.Z, w.Size));
    auto block = OutputBlock();
    block->AddTexts(texts, 1.5);
    EXPECT_EQ(LineTexts(*block), c.Lines) << c.Name;
  }
}

// The first word ends at 20, so with font size 10 the gaps are 1.2 and 1.4 units, on either side
// of the 1.3 at which a space appears.
TEST(TextLine, SpaceOnlyAboveThirteenHundredthsOfTheFontSize) {
  for (double gap : {0.12, 0.14}) {
    TTextMaker m;
    TPdfTextLineRegion line;
    line.Initialize(0, 1, 0, true);
    line.Add(m.Word(u"ab", 0, 20, 100, 1));
    line.Add(m.Word(u"cd", 20 + gap * 10, 20, 100, 2));
    EXPECT_EQ(line.GetAsText(), gap < 0.13 ? u"abcd" : u"ab cd") << gap;
    // The formatted text keeps the gap as a run, which is marked where no word gap parts the items.
    UnicodeString text;
    // Three runs are expected for both gaps: word, gap, word. Run 1 is the gap; its index turns up
    // in glued for the gap of 1.2 only, where the plain text has no space.
    TPdfTextRunPropertiesList runs;
    std::vector<int32_t> glued;
    line.GetFormattedText(text, runs, nullptr, &glued);
    ASSERT_EQ(runs.GetCount(), 3) << gap;
    EXPECT_TRUE(runs.GetList(1)->FIsWordSpacing);
    EXPECT_EQ(glued, gap < 0.13 ? std::vector<int32_t>{1} : std::vector<int32_t>{}) << gap;
  }
}

// Both texts carry a nonzero baseline offset, so neither is a plain text on the line's baseline.
// The box of a runs from 92.5 to 102.5, that of b from 95 to 115. The line takes its height and
// baseline from a alone, while its width still spans both, 0 to 40.
TEST(TextLine, HeightFromTheFirstTextWhenAllAreOffset) {
  TTextMaker m;
  TPdfTextLineRegion line;
  line.Initialize(0, 1, 0, true);
  TPdfText* a = m.Word(u"a", 0, 20, 100, 1);
  TPdfText* b = m.Word(u"b", 20, 20, 110, 2, 20);
  a->SetBaseLineOffset(-3);
  b->SetBaseLineOffset(2);
  line.Add(a);
  line.Add(b);
  const TPdfRect r = line.GetDimRect();
  EXPECT_DOUBLE_EQ(r.Left, 0);
  EXPECT_DOUBLE_EQ(r.Right, 40);
  EXPECT_DOUBLE_EQ(r.Top, 92.5);
  EXPECT_DOUBLE_EQ(r.Bottom, 102.5);
  EXPECT_DOUBLE_EQ(line.GetBaseline().Y, 100);
}

// The lefts differ by 0.005 only, so the bottoms decide: 102.5 for the second word comes before
// 112.5 for the first. With exact comparison of the lefts the order would stay as added.
TEST(TextLine, NearlyEqualLeftsOrderByBottom) {
  TTextMaker m;
  TPdfTextLineRegion line;
  line.Add(m.Word(u"low", 10, 5, 110, 1));
  line.Add(m.Word(u"high", 10.005, 5, 100, 2));
  line.SortListLeftTop();
  EXPECT_EQ(line.GetList(0)->FText, u"high");
  // Two items make 1 the last valid index; GetItem reports a bad index by throwing.
  EXPECT_THROW(line.GetItem(2), std::out_of_range);
}

TEST(TextLine, CanInsertTextToRegion) {
  TTextMaker m;
  TPdfTextLineRegion line;
  line.Initialize(0, 1, 0, true);
  line.Add(m.Word(u"word", 0, 40, 100, 5));
  struct TCase {
    double Left, BaseLine;
    int32_t Z;
    bool Expected;
  };
  // The line spans 0 to 40 across and 92.5 to 102.5 down, with z-order 5, so only 4 and 6 are
  // adjacent. At baseline 101 the middle of the new text is 98.5, inside the line, and the
  // distance of 160 does not matter. At baseline 80 it lies above, and the side distance counts
  // against the height of 10: 45 is 5 beyond the right end, 60 is 20 beyond; the text at -12 ends
  // 7 before the left end, the one at -70 ends 65 before it.
  const TCase cases[] = {
      {200, 101, 6, true},  // far right, middle inside the line's extent
      {200, 101, 8, false}, // z-order not adjacent
      {45, 80, 6, true},    // above, following the line, within one height beyond its right end
      {60, 80, 6, false},   // above and too far right
      {-12, 80, 4, true},   // above, followed by the line, within one height before its left end
      {-70, 80, 4, false},  // above and too far left
  };
  for (const TCase& c : cases)
    EXPECT_EQ(CanInsertTextToRegion(m.Word(u"x", c.Left, 5, c.BaseLine, c.Z), &line), c.Expected) << c.Left << " " << c.Z;
  // An empty region has no text to be adjacent to, so it accepts nothing.
  TPdfTextBlockRegion emptyBlock;
  EXPECT_FALSE(CanInsertTextToRegion(m.Word(u"x", 0, 5, 100, 6), &emptyBlock));
}

TEST(TextLine, TabsBaselineAndClone) {
  TTabArray tabs;
  // The positions are added out of order, so that the ascending order checked below cannot come
  // from the order of the calls.
  for (double p : {30.0, 10.0, 20.0}) TPdfTextLineRegion::AddTab(tabs, p, TTabType::ttLeft);
  TPdfTextLineRegion::SortTabs(tabs);
  EXPECT_EQ(tabs.Tabs[0].Position, 10);
  EXPECT_EQ(tabs.Tabs[2].Position, 30);

  TTextMaker m;
  TPdfTextLineRegion line;
  line.Add(m.Word(u"a", 7, 5, 99, 1));
  EXPECT_EQ(line.GetBaseline().X, 7);
  EXPECT_EQ(line.GetBaseline().Y, 99);
  // Clone copies deeply: the copied line holds a text object of its own, at another address. The
  // copy has FFreeObjects set, as no maker owns its text.
  std::unique_ptr<TCustomGraphic> copy = line.Clone();
  auto& copied = static_cast<TPdfTextLineRegion&>(*copy);
  ASSERT_EQ(copied.GetCount(), 1);
  EXPECT_NE(copied.GetList(0), line.GetList(0));
  EXPECT_TRUE(copied.FFreeObjects);
}

TEST(TextBlock, NilTextOrRotatedBlock) {
  TTextMaker m;
  auto block = OutputBlock();
  // One null among the texts leaves the whole block empty, even though a valid text comes before
  // it.
  block->AddTexts({m.Word(u"a", 0, 5, 100, 1), nullptr}, 1.5);
  EXPECT_EQ(block->GetCount(), 0);
  // A turned block gets no lines: its items are the texts themselves, and GetAsText joins them
  // with a space although their baselines are 20 apart. In an unturned block they would be parted
  // by a line break.
  auto rotated = OutputBlock(90);
  rotated->AddTexts({m.Word(u"a", 0, 5, 100, 1), m.Word(u"b", 0, 5, 120, 2)}, 1.5);
  ASSERT_EQ(rotated->GetCount(), 2);
  EXPECT_EQ(rotated->GetList(0)->FGraphicType, TGraphicType::gtText);
  EXPECT_EQ(rotated->GetAsText(), u"a b");
}

TEST(TextBlock, TextsOnOneLeftShareAlignmentAndAnchor) {
  TTextMaker m;
  auto block = OutputBlock();
  // The right edges are 40, 50 and 60, so the left edge at 10 is the only one the texts share, and
  // it becomes the anchor of all three.
  TPdfTextArray texts{m.Word(u"one", 10, 30, 100, 1), m.Word(u"two", 10, 40, 112, 2), m.Word(u"six", 10, 50, 124, 3)};
  block->AddTexts(texts, 1.5);
  for (TPdfText* t : texts) {
    EXPECT_EQ(t->FHorzAlign, TGraphicHorzAlign::ghaLeft);
    EXPECT_EQ(t->FAnchorPosition, 10);
    EXPECT_TRUE(t->FRegionAssigned);
  }
  EXPECT_EQ(block->GetCount(), 3);
}

// A text aligned once keeps its alignment: the second line ends where the last two do, but it went left
// with the first line already.
TEST(TextBlock, AlignedTextKeepsItsAnchor) {
  TTextMaker m;
  auto block = OutputBlock();
  TPdfTextArray texts{m.Word(u"one", 10, 30, 100, 1), m.Word(u"two", 10, 50, 112, 2), m.Word(u"six", 30, 30, 124, 3),
                      m.Word(u"ten", 20, 40, 136, 4)};
  block->AddTexts(texts, 1.5);
  // The entries run parallel to texts. The lefts are 10, 10, 30, 20 and the rights 40, 60, 60, 60,
  // so "two" fits both groups. It is aligned left with "one" first and is not changed when "six"
  // and "ten" go right at 60.
  const std::pair<TGraphicHorzAlign, double> expected[] = {{TGraphicHorzAlign::ghaLeft, 10},
                                                           {TGraphicHorzAlign::ghaLeft, 10},
                                                           {TGraphicHorzAlign::ghaRight, 60},
                                                           {TGraphicHorzAlign::ghaRight, 60}};
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(texts[i]->FHorzAlign, expected[i].first);
    EXPECT_EQ(texts[i]->FAnchorPosition, expected[i].second);
  }
}

TEST(TextBlock, LoneTextKeepsItsAlignmentOrIsAnchoredLeft) {
  const struct {
    TGraphicHorzAlign align;
    double anchor;
    // The text spans 10 to 40. An anchor of -1 is replaced by the edge that suits the alignment:
    // 10 for none, 40 for right. The anchor 7 of the centred text is kept, though the middle of
    // its box is 25. The alignment itself stays as it was, even ghaNone.
    double expected;
  } cases[] = {{TGraphicHorzAlign::ghaNone, -1, 10},
               {TGraphicHorzAlign::ghaRight, -1, 40},
               {TGraphicHorzAlign::ghaCenter, 7, 7}};
  for (const auto& c : cases) {
    TTextMaker m;
    auto block = OutputBlock();
    TPdfText* text = m.Word(u"one", 10, 30, 100, 1);
    text->FHorzAlign = c.align;
    text->FAnchorPosition = c.anchor;
    block->AddTexts({text}, 1.5);
    EXPECT_EQ(text->FHorzAlign, c.align);
    EXPECT_EQ(text->FAnchorPosition, c.expected);
  }
}

TEST(TextBlock, BaselineToleranceStartsANewLine) {
  TTextMaker m;
  auto block = OutputBlock();
  // The second word lies 0.5 below the first and stays on its line. The third lies 2 below the
  // first and 1.5 below the second, and starts a new one.
  block->AddTexts({m.Word(u"ab", 0, 20, 100, 1), m.Word(u"cd", 25, 20, 100.5, 2), m.Word(u"ef", 50, 20, 102, 3)}, 1.5);
  EXPECT_EQ(LineTexts(*block), (std::vector<UnicodeString>{u"ab cd", u"ef"}));
}

TEST(TextBlock, LinesSortByBaselineWithinAHundredthThenLeftThenZOrder) {
  struct TDrawn {
    const char16_t* Text;
    double Left, BaseLine;
    int32_t Z;
  };
  // The words come in drawing order, unlike those of TLineCase, so AddTexts has to order the lines
  // itself. In the second case 99.995 and 100 count as one baseline and left 0 goes before left
  // 300. In the third, 100.004 and 100 are equal too, the lefts are the same, and z-order 1 goes
  // before 3.
  const struct {
    const char* Name;
    std::vector<TDrawn> Words;  // in drawing order
    std::vector<UnicodeString> Lines;
  } cases[] = {
      {"two columns drawn one after the other",
       {{u"a1 x", 0, 100, 1}, {u"a2 x", 0, 110, 2}, {u"a3 x", 0, 120, 3},
        {u"b1 x", 300, 100, 4}, {u"b2 x", 300, 110, 5}, {u"b3 x", 300, 120, 6}},
       {u"a1 x", u"b1 x", u"a2 x", u"b2 x", u"a3 x", u"b3 x"}},
      {"a baseline a hundredth higher does not go first",
       {{u"right", 300, 99.995, 1}, {u"below", 0, 200, 2}, {u"left", 0, 100, 3}},
       {u"left", u"right", u"below"}},
      {"one baseline and left edge go by drawing order",
       {{u"first", 0, 100.004, 1}, {u"below", 0, 200, 2}, {u"second", 0, 100, 3}},
       {u"first", u"second", u"below"}},
  };
  for (const auto& c : cases) {
    TTextMaker m;
    TPdfTextArray texts;
    for (const TDrawn& w : c.Words) texts.push_back(m.Word(w.Text, w.Left, 40, w.BaseLine, w.Z, 10, 2));
    auto block = OutputBlock();
    block->AddTexts(texts, 1.5);
    EXPECT_EQ(LineTexts(*block), c.Lines) << c.Name;
  }
}

TEST(TextBlock, FootnoteMarkJoinsTheWordItFollows) {
  // A mark beyond the basic plane (a math italic index) is one character as well.
  for (const char16_t* text : {u"1", u"\U0001D434"}) {
    TTextMaker m;
    auto block = OutputBlock();
    TPdfText* mark = m.Word(text, 40, 3, 97, 2, 6);
    // The mark goes in first because its baseline, 97, is above the 100 of the words. Its z-order
    // 2 and its left at 40, where "word" ends, put it second in the line. Its offset is its own
    // baseline less that of the line, 97 - 100 = -3, so raised text has a negative offset.
    block->AddTexts({mark, m.Word(u"word", 0, 40, 100, 1), m.Word(u"next", 50, 30, 100, 3)}, 1.5);
    ASSERT_EQ(block->GetCount(), 1) << StringToUTF8(text);
    TPdfTextLineRegion* line = block->GetTextLine(0);
    ASSERT_EQ(line->GetCount(), 3);
    EXPECT_EQ(line->GetList(1), mark);
    EXPECT_DOUBLE_EQ(mark->FBaseLineOffset, -3);
  }
}

// Words that share a baseline only with each other, none following the one before it in z-order:
// marks in smaller type join the line of the word they follow, and the line goes on after them.
TEST(TextBlock, LooseWordsJoinTheLineTheyFollow) {
  // Marks at baseline 97 in size 6 reach from 92.5 to 98.5 and overlap the line's box, whose top
  // is 92.5. "note" at baseline 90 ends at 91.5, clear of the line, and stays alone although it
  // follows "text" in z-order. Spaces still come from the gaps: "[4]" starts 2 after "Firefox" and
  // gets one, "[19]" starts right where "Dropbox," ends and gets none.
  const TLineCase cases[] = {
      {"a mark of several characters",
       {{u"[4]", 42, 8, 97, 2, 6}, {u"Firefox", 0, 40, 100, 1, 10}, {u"and", 55, 20, 100, 3, 10}},
       {u"Firefox [4] and"}},
      {"two marks on one raised baseline",
       {{u"12", 12, 6, 97, 2, 6},
        {u"34", 62, 6, 97, 5, 6},
        {u"x", 0, 10, 100, 1, 10},
        {u"plus", 25, 20, 100, 3, 10},
        {u"y", 50, 10, 100, 4, 10}},
       {u"x 12 plus y 34"}},
      {"a small word clear of the line", {{u"note", 0, 20, 90, 2, 6}, {u"text", 0, 30, 100, 1, 10}}, {u"note", u"text"}},
      {"words with no line to join", {{u"aa", 0, 20, 100, 1, 10}, {u"bb", 30, 20, 100, 3, 10}}, {u"aa bb"}},
      // Text flow hands a line's texts in drawing order, a mark between the words it stands between.
      {"a citation mark before a justified gap",
       {{u"Dropbox,", 0, 40, 100, 1, 10}, {u"[19]", 40, 12, 96, 2, 7}, {u"Slack,", 70, 30, 100, 3, 10}},
       {u"Dropbox,[19] Slack,"}},
      {"an exponent before a word drawn after something else",
       {{u"x in R", 0, 30, 100, 1, 10}, {u"n+1", 30, 12, 96, 2, 7}, {u"|x|", 50, 15, 100, 4, 10}},
       {u"x in Rn+1 |x|"}},
  };
  ExpectLines(cases);
}

// Many lines, each with a mark drawn right after its first word: every mark finds the one line that
// holds the word drawn before it.
TEST(TextBlock, MarksOfManyLinesEachJoinTheirOwnLine) {
  constexpr int lines = 300;
  TTextMaker m;
  // These pointers stay valid while the maker's own list grows, since that list moves its
  // unique_ptrs and not the texts.
  TPdfTextArray texts;
  std::vector<UnicodeString> expected;
  for (int i = 0; i < lines; ++i) {
    // Line i uses the z-orders 3i+1 to 3i+3, with the mark in the middle. For i = 1 the words are
    // at baseline 112 with z-orders 4 and 6, the mark at 109 with 5.
    const double baseLine = 100 + 12.0 * i;
    const UnicodeString n = UTF8ToString(std::to_string(i));
    texts.push_back(m.Word(u"Firefox" + n, 0, 40, baseLine, 3 * i + 1, 10));
    texts.push_back(m.Word(u"[" + n + u"]", 42, 8, baseLine - 3, 3 * i + 2, 6));
    texts.push_back(m.Word(u"and" + n, 55, 20, baseLine, 3 * i + 3, 10));
    expected.push_back(u"Firefox" + n + u" [" + n + u"] and" + n);
  }
  // Sorting by baseline puts each mark before both words of its line, and after the words of the
  // line above, which are 9 higher. The sort must be stable: the two words share a baseline, and
  // only their order of insertion keeps them left to right.
  std::stable_sort(texts.begin(), texts.end(), [](TPdfText* a, TPdfText* b) { return a->FBaseLine.Y < b->FBaseLine.Y; });
  auto block = OutputBlock();
  block->AddTexts(texts, 1.5);
  EXPECT_EQ(LineTexts(*block), expected);
}

// Lines that the drawing order runs through side by side in another type size are one line:
// indices, exponents and large operators whose baselines break the line into pieces.
TEST(TextBlock, LinesContinuedInAnotherTypeSizeAreOne) {
  // The first two cases join pieces whose type sizes differ: 7 beside 10, and 8 beside 9.6 and
  // 10.9. The others show what keeps lines apart: the same size with baselines 2 apart, a gap of
  // 100 units to the next column, and a footnote number that is drawn before the text it precedes
  // and stays a line of its own.
  const TLineCase cases[] = {
      {"exponents too high to join as marks",
       {{u"2", 8, 4, 93.5, 2, 7}, {u"2", 33, 4, 93.5, 5, 7}, {u"R", 0, 8, 100, 1, 10}, {u"=", 15, 8, 100, 3, 10},
        {u"T", 26, 7, 100, 4, 10}},
       {u"R2 = T2"}},
      {"indices cutting a line into runs",
       {{u"Seien", 110, 24.7, 477.2, 5, 9.6},
        {u"X,", 138.3, 12.3, 477.6, 6, 10.9},
        {u"X", 152.5, 9, 477.6, 7, 10.9},
        {u"1", 161.5, 4.2, 479, 8, 8},
        {u",", 166.2, 3, 477.6, 9, 10.9},
        {u"X", 171.1, 9, 477.6, 10, 10.9},
        {u"Hausdorff-Räume.", 188.5, 85.8, 477.2, 12, 9.6},
        {u"2", 180.1, 4.2, 479, 11, 8}},
       {u"Seien X, X1, X2 Hausdorff-Räume."}},
      {"a lower line in the same type", {{u"ab", 0, 20, 100, 1, 10}, {u"cd", 25, 20, 102, 2, 10}}, {u"ab", u"cd"}},
      {"a column beside, far to the right",
       {{u"mère),", 0, 60, 100, 1, 13}, {u"(ils", 160, 15, 103, 2, 10}, {u"doivent", 180, 30, 103, 3, 10}},
       {u"mère),", u"(ils doivent"}},
      {"the raised number in front of a footnote",
       {{u"2020", 6, 22, 88, 1, 10},
        {u"estimate", 31, 38, 88, 2, 10},
        {u"3", 0, 3.5, 96, 3, 6},
        {u"2020", 6, 22, 100, 4, 10},
        {u"estimate", 31, 38, 100, 5, 10}},
       {u"2020 estimate", u"3", u"2020 estimate"}},
  };
  ExpectLines(cases);
}

TEST(TextBlock, JustifiedLinesWithShortLastLineAndPlainText) {
  TTextMaker m;
  auto block = OutputBlock();
  TPdfTextArray texts;
  // The four full lines share both edges, 0 and 300. The last one ends at 150, and the block still
  // counts as justified, as the last line of a paragraph may be short.
  for (int i = 0; i < 4; ++i) texts.push_back(m.Word(u"full", 0, 300, 100 + 12 * i, i + 1, 10, 40));
  texts.push_back(m.Word(u"short", 0, 150, 148, 5, 10, 20));
  block->AddTexts(texts, 1.5);
  EXPECT_EQ(block->GetHorzAlign(), TGraphicHorzAlign::ghaBlock);

  auto two = OutputBlock();
  two->AddTexts({m.Word(u"ab", 0, 20, 100, 6), m.Word(u"cd", 0, 20, 112, 7)}, 1.5);
  EXPECT_EQ(two->GetAsText(), u"ab\ncd");
}

// A block of full-width lines, one per baseline.
std::unique_ptr<TPdfTextBlockRegion> BlockOfLines(TTextMaker& m, const std::vector<std::pair<double, double>>& lefts,
                                                  const std::vector<double>& baselines) {
  auto block = OutputBlock();
  // Each pair in lefts is the left and the right edge of a line, so lefts needs at least as many
  // entries as baselines. The texts remain the maker's, which therefore has to outlive the
  // returned block.
  for (size_t i = 0; i < baselines.size(); ++i)
    AddLine(*block, {m.Word(u"line", lefts[i].first, lefts[i].second - lefts[i].first, baselines[i],
                            static_cast<int32_t>(i) + 1, 10, 30)});
  return block;
}

TEST(TextBlockSplit, GapsInLineHeights) {
  struct TCase {
    double Step;  // baseline distance; the line height is 10
    double SecondLeft;
    size_t Cut;
  };
  // The space between the two boxes is the step less the height of 10. A space of 50 cuts at equal
  // lefts, 30 does not. When the second line starts 10 further left, 30 is enough, but 15 is not.
  // Cut is the number of blocks that the split puts into the empty parent.
  const TCase cases[] = {{60, 0, 1}, {40, 0, 0}, {40, -10, 1}, {25, -10, 0}};
  for (const TCase& c : cases) {
    TTextMaker m;
    auto block = BlockOfLines(m, {{0, 300}, {c.SecondLeft, 300}}, {100, 100 + c.Step});
    TCustomGraphicRegion parent;
    block->SplitTextBlockRec(TGraphicHorzAlign::ghaNone, &parent);
    EXPECT_EQ(static_cast<size_t>(parent.GetCount()), c.Cut) << c.Step << " " << c.SecondLeft;
  }
}

TEST(TextBlockSplit, HeadingInLargerTypeStandsAlone) {
  TTextMaker m;
  auto block = OutputBlock();
  AddLine(*block, {m.Word(u"Heading", 0, 150, 100, 1, 14, 2)});
  for (int i = 0; i < 3; ++i) AddLine(*block, {m.Word(u"body", 0, i == 2 ? 200 : 300, 116 + 12 * i, i + 2, 10, 30)});
  TCustomGraphicRegion parent;
  block->SplitTextBlockRec(TGraphicHorzAlign::ghaNone, &parent);
  // The block itself keeps the heading, and the three body lines move to the parent as one piece.
  // A caller has to look in both places for the whole text.
  EXPECT_EQ(block->GetCount(), 1);
  EXPECT_EQ(block->GetAsText(), u"Heading");
  ASSERT_EQ(parent.GetCount(), 1);
  EXPECT_EQ(static_cast<TPdfTextBlockRegion*>(parent.GetList(0))->GetCount(), 3);
}

TEST(TextBlockSplit, CentredTitleIsCutOff) {
  TTextMaker m;
  auto block = OutputBlock();
  // The title spans 100 to 200, so its middle, 150, is that of the widest line below, 0 to 300.
  // Its type size is the same as the body's, so size cannot be what sets it apart.
  AddLine(*block, {m.Word(u"Title", 100, 100, 100, 1, 10, 1)});
  const double rights[] = {300, 280, 290};
  for (int i = 0; i < 3; ++i) AddLine(*block, {m.Word(u"text", 0, rights[i], 125 + 12 * i, i + 2, 10, 30)});
  TCustomGraphicRegion parent;
  block->SplitTextBlockRec(TGraphicHorzAlign::ghaNone, &parent);
  // Here the pieces lie the other way round from the heading in larger type: the body stays in the
  // block and the title goes to the parent.
  EXPECT_EQ(block->GetCount(), 3);
  ASSERT_EQ(parent.GetCount(), 1);
  EXPECT_EQ(static_cast<TPdfTextBlockRegion*>(parent.GetList(0))->GetAsText(), u"Title");
}

// A block of many lines, each standing clear to the right of all before it, is cut at every line,
// the pieces in order.
TEST(TextBlockSplit, ALongStaircaseIsCutAtEveryLine) {
  constexpr int lines = 400;
  TTextMaker m;
  auto block = OutputBlock();
  // Line i spans 20i to 20i + 15, so the next one starts 5 beyond its right end. The baselines are
  // only 12 apart, which leaves 2 between the boxes, so the vertical gap gives no reason to cut.
  for (int i = 0; i < lines; ++i) AddLine(*block, {m.Word(u"step", 20.0 * i, 15, 100 + 12.0 * i, i + 1, 10)});
  TCustomGraphicRegion parent;
  block->SplitTextBlockRec(TGraphicHorzAlign::ghaNone, &parent);
  EXPECT_EQ(block->GetCount(), 1);
  // The block keeps the first line and the parent gets the other 399, so piece i is line i + 1 and
  // its left is 20(i + 1).
  ASSERT_EQ(parent.GetCount(), lines - 1);
  for (int32_t i = 0; i < parent.GetCount(); ++i) {
    auto* piece = static_cast<TPdfTextBlockRegion*>(parent.GetList(i));
    ASSERT_EQ(piece->GetCount(), 1);
    EXPECT_DOUBLE_EQ(piece->GetTextLine(0)->GetList(0)->FBounds.Left, 20.0 * (i + 1));
  }
}

TEST(TextBlockSplit, BulletLinesStayTogether) {
  TTextMaker m;
  auto block = OutputBlock();
  for (int i = 0; i < 2; ++i) {
    TPdfText* bullet = m.Word(u"\u2022", 0, 5, 100 + 25 * i, 2 * i + 1);
    // Word does not set a bullet type, so the text has to be marked by hand before it goes into
    // the line.
    bullet->FBulletType = TBulletType::btUnnumbered;
    AddLine(*block, {bullet, m.Word(u"item", 10, 100, 100 + 25 * i, 2 * i + 2, 10, 3)});
  }
  TCustomGraphicRegion parent;
  block->SplitTextBlockRec(TGraphicHorzAlign::ghaNone, &parent);
  // The items are 25 apart, which leaves 15 between the boxes, and neither is cut off: both lines
  // stay in the block and the parent gets nothing.
  EXPECT_EQ(block->GetCount(), 2);
  EXPECT_EQ(parent.GetCount(), 0);
}

}  // namespace
}  // namespace vl
