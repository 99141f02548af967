// The text list processes end to end: characters added as the device adds them, cleaned by
// ProcessCharList, cloned, and joined into words and phrases by ProcessList.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "GraphicTestSupport.h"
#include "graphic/Graphic.ClipPath.h"

namespace vl {
namespace {

using test::TCharSpec;
using test::TTextListBuilder;

const TListProcesses kCharProcesses{TListProcess::lpTextDiscardDuplicated, TListProcess::lpTextWhiteToBlack};
const TListProcesses kWords{TListProcess::lpTextBuildWords};
const TListProcesses kPhrases{TListProcess::lpTextBuildWords, TListProcess::lpTextConcatWords};

// A borrowing clone of the cleaned characters joined as the page preprocessing does.
std::unique_ptr<TPdfTextList> Join(TPdfTextList& chars, TListProcesses joins, TMergeItemsEvent offsetHandler) {
  std::unique_ptr<TPdfTextList> words = chars.BorrowingClone();
  if (offsetHandler) words->SetOnMergeBaselineOffsetItems(std::move(offsetHandler));
  EXPECT_TRUE(words->ProcessList(joins));
  words->OwnBorrowedItems();
  words->SortAngleBaselineLeft(true, 0.01);
  return words;
}

// The character list cleaned as the page preprocessing cleans it; false when the cleaning fails.
bool Clean(TTextListBuilder& b) {
  b.List.FillRotationInfo();
  return b.List.ProcessCharList(kCharProcesses);
}

// The characters added as the device adds them, then cleaned.
bool AddAndClean(TTextListBuilder& b, const std::vector<TCharSpec>& chars) {
  for (const TCharSpec& ch : chars) b.Add(ch);
  return Clean(b);
}

// The character list cleaned, then joined.
std::unique_ptr<TPdfTextList> Process(TTextListBuilder& b, TListProcesses joins = kWords,
                                      TMergeItemsEvent offsetHandler = nullptr) {
  EXPECT_TRUE(Clean(b));
  return Join(b.List, joins, std::move(offsetHandler));
}

std::vector<std::u16string> Texts(const TPdfTextList& list) {
  std::vector<std::u16string> result;
  for (int32_t i = 0; i < list.GetCount(); ++i) result.push_back(list.GetText(i)->FText);
  return result;
}

using Words = std::vector<std::u16string>;

// Characters as the device adds them and the texts they should give.
struct TCharsCase {
  const char* name;
  std::vector<TCharSpec> chars;
  Words expected;
};

TEST(TextProcesses, CharactersBecomeWords) {
  const TCharsCase cases[] = {
      {"gaps of 0.1",
       {{u"W", 0, 6, 12, 100, 0}, {u"o", 6.1, 6, 12, 100, 1}, {u"r", 12.2, 6, 12, 100, 2}, {u"d", 18.3, 6, 12, 100, 3}},
       {u"Word"}},
      {"a gap of 1.6 before d",
       {{u"W", 0, 6, 12, 100, 0}, {u"o", 6.1, 6, 12, 100, 1}, {u"r", 12.2, 6, 12, 100, 2}, {u"d", 19.8, 6, 12, 100, 3}},
       {u"Wor", u"d"}},
      {"drawn right to left",
       {{u"d", 18.3, 6, 12, 100, 0}, {u"r", 12.2, 6, 12, 100, 1}, {u"o", 6.1, 6, 12, 100, 2}, {u"W", 0, 6, 12, 100, 3}},
       {u"Word"}},
      {"something drawn between", {{u"a", 0, 6, 12, 100, 5}, {u"b", 6.1, 6, 12, 100, 7}}, {u"a", u"b"}},
      {"baselines 0.02 apart", {{u"a", 0, 6, 12, 100, 0}, {u"b", 6, 6, 12, 100.02, 1}}, {u"a", u"b"}},
      {"1. then A at a line start",
       {{u"1", 0, 6, 12, 100, 0}, {u".", 6, 3, 12, 100, 1}, {u"A", 9, 6, 12, 100, 2}},
       {u"1.", u"A"}},
      {"1. then 5", {{u"1", 0, 6, 12, 100, 0}, {u".", 6, 3, 12, 100, 1}, {u"5", 9, 6, 12, 100, 2}}, {u"1.5"}},
      {"vertical text drawn upward", {{u"U", 50, 6, 12, 100, 0, 90}, {u"p", 50, 6, 12, 93.9, 1, 90}}, {u"Up"}},
  };
  for (const TCharsCase& c : cases) {
    SCOPED_TRACE(c.name);
    TTextListBuilder b;
    for (const TCharSpec& ch : c.chars) b.Add(ch);
    auto words = Process(b);
    EXPECT_EQ(Texts(*words), c.expected);
  }
}

TEST(TextProcesses, WordsKeepOneRunAndNumberingIsMarked) {
  TTextListBuilder b;
  int32_t z = 0;
  b.AddWord(u"Word", 0, 6, 0.1, z);
  auto words = Process(b);
  ASSERT_EQ(words->GetCount(), 1);
  EXPECT_EQ(words->GetText(0)->FRunProperties, nullptr);
  EXPECT_NEAR(words->GetText(0)->FRealWidth, 24.3, 1e-9);

  TTextListBuilder numbered;
  for (const TCharSpec& ch : {TCharSpec{u"1", 0, 6, 12, 100, 0}, TCharSpec{u".", 6, 3, 12, 100, 1},
                              TCharSpec{u"A", 9, 6, 12, 100, 2}})
    numbered.Add(ch);
  auto items = Process(numbered);
  ASSERT_EQ(items->GetCount(), 2);
  EXPECT_EQ(items->GetText(0)->GetBulletType(), TBulletType::btNumbered);
}

TEST(TextProcesses, NumberBeforeADigitAcrossAGap) {
  for (bool otherFont : {false, true}) {
    SCOPED_TRACE(otherFont ? "fonts differ" : "fonts equal");
    TTextListBuilder b;
    b.Add({u"1", 0, 6, 12, 100, 0});
    b.Add({u".", 6, 3, 12, 100, 1});
    if (otherFont) b.State.FFont = std::make_shared<test::TTestFontItem>(u"Times");
    b.Add({u"5", 11, 6, 12, 100, 2});
    auto words = Process(b);
    ASSERT_EQ(Texts(*words), (Words{u"1.", u"5"}));
    EXPECT_EQ(words->GetText(0)->GetBulletType(), otherFont ? TBulletType::btNumbered : TBulletType::btNone);
  }
}

TEST(TextProcesses, CharacterGapsBecomeCharacterSpacing) {
  TTextListBuilder b;
  int32_t z = 0;
  b.AddWord(u"abc", 0, 6, 0.5, z);
  auto words = Process(b);
  ASSERT_EQ(Texts(*words), Words{u"abc"});
  EXPECT_EQ(words->GetText(0)->FRunProperties, nullptr);  // one run, folded into the item
  EXPECT_DOUBLE_EQ(words->GetText(0)->FCharSpacing, 0.5);
}

using Ranges = std::vector<std::pair<int32_t, int32_t>>;

// The character ranges of a word's runs.
Ranges RunRanges(const TPdfText& word) {
  if (!word.FRunProperties) return {{0, static_cast<int32_t>(word.FText.size()) - 1}};
  Ranges ranges;
  for (int32_t r = 0; r < word.FRunProperties->GetCount(); ++r)
    ranges.emplace_back(word.FRunProperties->GetList(r)->FFirstChar, word.FRunProperties->GetList(r)->FLastChar);
  return ranges;
}

// The first run of a word split into runs carries the formatting of the word's first character.
void ExpectFirstRunFormattedAs(const TPdfText& word, TPdfText& first) {
  ASSERT_EQ(first.FText, u"a");
  TPdfTextRunProperties own;
  first.FillRunProperties(0, own);
  const TPdfTextRunProperties& run = *word.FRunProperties->GetList(0);
  EXPECT_TRUE(run.HasEqualProperties(own));
  EXPECT_EQ(run.FFontItem, first.FFontInfo.FFont);
}

TEST(TextProcesses, CharactersJoinIntoRunsOfTheirFormatting) {
  TPostscriptColor red;
  red.ColorValues[0] = 255;
  const auto otherFont = std::make_shared<test::TTestFontItem>(u"Times");
  struct TRunsCase {
    const char* name;
    std::function<void(TPdfText&, int32_t)> change;  // applied to the characters of "abcd" by index
    Ranges expected;
  };
  const TRunsCase cases[] = {
      {"one formatting", [](TPdfText&, int32_t) {}, {{0, 3}}},
      {"c in red", [&](TPdfText& t, int32_t i) { if (i == 2) t.FFontInfo.FColor = red; }, {{0, 1}, {2, 2}, {3, 3}}},
      {"b and c in red", [&](TPdfText& t, int32_t i) { if (i == 1 || i == 2) t.FFontInfo.FColor = red; },
       {{0, 0}, {1, 2}, {3, 3}}},
      {"d in another font", [&](TPdfText& t, int32_t i) { if (i == 3) t.FFontInfo.FFont = otherFont; },
       {{0, 2}, {3, 3}}},
      // Sizes within the tolerance of the run's first character stay in its run.
      {"sizes creeping by 0.00006", [](TPdfText& t, int32_t i) { t.FFontSize = 12 + 0.00006 * i; }, {{0, 1}, {2, 3}}},
      {"b with cleared attributes",
       [](TPdfText& t, int32_t i) { if (i == 1) t.FAttributes = std::make_unique<TPdfTextAttributes>(); }, {{0, 3}}},
      {"b and c underlined",
       [](TPdfText& t, int32_t i) {
         if (i != 1 && i != 2) return;
         t.FAttributes = std::make_unique<TPdfTextAttributes>();
         t.FAttributes->FUnderlineWidth = 1;
       },
       {{0, 0}, {1, 2}, {3, 3}}},
      {"c raised", [](TPdfText& t, int32_t i) { if (i == 2) t.FBaseLineOffset = -2; }, {{0, 1}, {2, 2}, {3, 3}}},
  };
  for (const TRunsCase& c : cases) {
    SCOPED_TRACE(c.name);
    TTextListBuilder b;
    int32_t z = 0;
    b.AddWord(u"abcd", 0, 6, 0.1, z);
    for (int32_t i = 0; i < b.List.GetCount(); ++i) c.change(*b.List.GetText(i), i);
    auto words = Process(b);
    ASSERT_EQ(Texts(*words), Words{u"abcd"});
    EXPECT_EQ(RunRanges(*words->GetText(0)), c.expected);
    if (words->GetText(0)->FRunProperties) ExpectFirstRunFormattedAs(*words->GetText(0), *b.List.GetText(0));
  }
}

TEST(TextProcesses, AnotherCharacterGapStartsARun) {
  TTextListBuilder b;
  int32_t z = 0;
  b.AddWord(u"abc", 0, 6, 0.1, z);
  b.Add({u"d", 18.5, 6, 12, 100, z});
  auto words = Process(b);
  ASSERT_EQ(Texts(*words), Words{u"abcd"});
  const TPdfText& word = *words->GetText(0);
  ASSERT_EQ(RunRanges(word), (Ranges{{0, 1}, {2, 3}}));
  EXPECT_NEAR(word.FRunProperties->GetList(0)->FCharacterSpacing, 0.1, 1e-5);
  EXPECT_NEAR(word.FRunProperties->GetList(1)->FCharacterSpacing, 0.3, 1e-5);
  ExpectFirstRunFormattedAs(word, *b.List.GetText(0));
}

TEST(TextProcesses, WordsBecomePhrases) {
  for (auto [gap, expected] : {std::pair{3.0, Words{u"Hello world"}}, {9.0, Words{u"Hello", u"world"}}}) {
    SCOPED_TRACE(gap);
    TTextListBuilder b;
    int32_t z = 0;
    b.AddWord(u"Hello", 0, 6, 0, z);
    b.AddWord(u"world", 30 + gap, 6, 0, z);
    auto phrases = Process(b, kPhrases);
    EXPECT_EQ(Texts(*phrases), expected);
    if (expected.size() != 1) continue;
    const TPdfText& phrase = *phrases->GetText(0);
    EXPECT_EQ(phrase.FWordCount, 2);
    ASSERT_NE(phrase.FRunProperties, nullptr);
    ASSERT_EQ(phrase.FRunProperties->GetCount(), 3);
    EXPECT_TRUE(phrase.FRunProperties->GetList(1)->FIsWordSpacing);
    EXPECT_FLOAT_EQ(phrase.FRunProperties->GetList(1)->FCharacterSpacing, 3);
  }
}

TEST(TextProcesses, IntegerAtALineStartKeepsAWideGap) {
  TTextListBuilder b;
  int32_t z = 0;
  b.AddWord(u"12", 0, 6, 0, z);
  b.AddWord(u"ab", 17, 6, 0, z);  // 5 points after, the font's third of height being 4
  EXPECT_EQ(Texts(*Process(b, kPhrases)), (Words{u"12", u"ab"}));
}

TEST(TextProcesses, DuplicatesRemovedAsBold) {
  struct Case {
    const char* name;
    double offset;
    int32_t secondRender;
    Words expected;
    bool bold;
    bool secondMarked = false;
    TColor secondColor = 0;
    bool secondClipped = false;
    int32_t firstRender = 0;
  };
  const Case cases[] = {
      {"0.3 apart", 0.3, 0, {u"A"}, true},
      {"0.8 apart", 0.8, 0, {u"A", u"A"}, false},
      {"fill and stroke", 0, 1, {u"A"}, true},
      {"the copy in marked content of its own", 0.3, 0, {u"A"}, true, true},
      {"another colour at the same place", 0.1, 0, {u"A"}, false, false, 0x1F1A19},
      {"a shadow in another colour 0.3 apart", 0.3, 0, {u"A"}, false, false, 0x1F1A19},
      {"stroke before fill", 0, 0, {u"A"}, true, false, 0, false, 1},
      {"clipped at the same place", 0, 0, {u"A"}, true, false, 0, true},
      {"clipped 0.3 apart", 0.3, 0, {u"A", u"A"}, false, false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMarkedContent span(nullptr, TMarkedContentType::mcSequence);
    TPdfObjectClipPath clip;
    TTextListBuilder b;
    b.State.FFontColor.RGB = 0;
    b.State.FTextRender = c.firstRender;
    b.Add({u"A", 10, 8, 12, 100, 0});
    b.State.FTextRender = c.secondRender;
    b.State.FFontColor.RGB = c.secondColor;
    TPdfText* second = b.Add({u"A", 10 + c.offset, 8, 12, 100, 1});
    second->FMarkedContent = c.secondMarked ? &span : nullptr;
    second->FObjectClipPath = c.secondClipped ? &clip : nullptr;
    ASSERT_TRUE(Clean(b));
    EXPECT_EQ(Texts(b.List), c.expected);
    const TPdfText& kept = *b.List.GetText(0);
    EXPECT_EQ(kept.FFontInfo.FFontStyles.Contains(TFontStyle::fsBold), c.bold);
    EXPECT_EQ(kept.FTextRender, 0);
    if (c.expected.size() == 1) EXPECT_EQ(kept.FFontInfo.FColor.RGB, c.secondColor) << "the copy on top is kept";
  }
}

// A full page: bold copies of one character and of a two-unit text are found among many others.
TEST(TextProcesses, DuplicatesOnAFullPage) {
  TTextListBuilder b;
  int32_t z = 0;
  for (int line = 0; line < 50; ++line)
    for (int column = 0; column < 25; ++column)
      b.Add({std::u16string(1, static_cast<char16_t>(u'a' + (line + column) % 26)), 10.0 * column, 8, 12,
             100.0 + 14 * line, z++});
  b.Add({u"a", 0.3, 8, 12, 100, z++});
  b.Add({u"fi", 300, 8, 12, 100, z++});
  b.Add({u"fi", 300.2, 8, 12, 100, z++});
  b.Add({u"fi", 300, 8, 12, 114, z++});
  ASSERT_TRUE(Clean(b));
  EXPECT_EQ(b.List.GetCount(), 50 * 25 + 2);
  int32_t bold = 0;
  for (int32_t i = 0; i < b.List.GetCount(); ++i)
    if (b.List.GetText(i)->FFontInfo.FFontStyles.Contains(TFontStyle::fsBold)) ++bold;
  EXPECT_EQ(bold, 2);
}

// Copies the search must reach past other items of their text. Leaders close together go by
// z-order, so the copy of the first dot stands behind a dot too far off to the right. Up a line
// turned by 90 degrees the copy of the second letter goes, while the letter level with the first on
// the next line stays.
TEST(TextProcesses, DuplicatesPastOtherItemsOfTheirText) {
  struct Case {
    const char* name;
    std::vector<TCharSpec> chars;
    TPdfPoint boldAt;
  };
  const Case cases[] = {
      {"a dot behind a farther dot",
       {{u".", 10, 3, 12, 100, 0}, {u".", 10.9, 3, 12, 100, 1}, {u".", 10.1, 3, 12, 100, 2}},
       {10.1, 100}},
      {"a turned line",
       {{u"A", 100, 8, 12, 200, 0, 90},
        {u"A", 100, 8, 12, 250, 1, 90},
        {u"A", 100, 8, 12, 250.3, 2, 90},
        {u"A", 130, 8, 12, 200.2, 3, 90}},
       {100, 250.3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTextListBuilder b;
    ASSERT_TRUE(AddAndClean(b, c.chars));
    ASSERT_EQ(b.List.GetCount(), static_cast<int32_t>(c.chars.size()) - 1);
    for (int32_t i = 0; i < b.List.GetCount(); ++i) {
      const TPdfText& kept = *b.List.GetText(i);
      const bool copy = kept.FBaseLine.X == c.boldAt.X && kept.FBaseLine.Y == c.boldAt.Y;
      EXPECT_EQ(kept.FFontInfo.FFontStyles.Contains(TFontStyle::fsBold), copy)
          << kept.FBaseLine.X << " " << kept.FBaseLine.Y;
    }
  }
}

// The scan reports its position after every thousand items it looks at, wherever the first copy
// stands: before such a report, on the item that makes one, or between two.
TEST(TextProcesses, DuplicateScanReportsEveryThousandItems) {
  constexpr int32_t columns = 25, lines = 104;
  for (const int32_t copyOf : {-1, 998, 999, 1000, 1500}) {
    SCOPED_TRACE(copyOf);
    TTextListBuilder b;
    int32_t z = 0;
    for (int32_t line = 0; line < lines; ++line)
      for (int32_t column = 0; column < columns; ++column)
        b.Add({std::u16string(1, static_cast<char16_t>(u'a' + (line + column) % 26)), 10.0 * column, 8, 12,
               100.0 + 14 * line, z++});
    if (copyOf >= 0) {
      const TPdfText& original = *b.List.GetText(copyOf);
      b.Add({original.FText, original.FBounds.Left + 0.3, 8, 12, original.FBaseLine.Y, z++});
    }
    auto progress = std::make_shared<TPdfProgressObject>();
    std::vector<int32_t> reported;
    progress->SetOnProgressDetail([&](TObject*, int32_t percent, bool&) { reported.push_back(percent); });
    b.List.SetProgress(progress);
    const int32_t count = b.List.GetCount();
    b.List.DiscardDuplicatedText();

    std::vector<int32_t> expected{0};
    for (int32_t visited = 1000; visited <= count; visited += 1000)
      expected.push_back(static_cast<int32_t>(std::nearbyint(100.0 * (visited - 1) / count)));
    if (copyOf >= 0) expected.push_back(0);
    EXPECT_EQ(reported, expected);
    EXPECT_EQ(b.List.GetCount(), lines * columns);
  }
}

// A page drawn a second time over itself, as some producers fake bold type: every copy goes, the
// z-orders of each discarded character pass to its neighbours, so the words still form, all bold.
TEST(TextProcesses, APageDrawnTwiceKeepsOneBoldWordPerPlace) {
  constexpr int32_t lines = 60, words = 8;
  const std::u16string word = u"bold";
  TTextListBuilder b;
  int32_t z = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (int32_t line = 0; line < lines; ++line)
      for (int32_t w = 0; w < words; ++w)
        for (size_t c = 0; c < word.size(); ++c)
          b.Add({word.substr(c, 1), 60.0 * w + 6.0 * static_cast<double>(c) + 0.2 * pass, 6, 12, 100.0 + 14 * line, z++});
  const std::unique_ptr<TPdfTextList> joined = Process(b);
  ASSERT_EQ(joined->GetCount(), lines * words);
  for (int32_t i = 0; i < joined->GetCount(); ++i) {
    const TPdfText& kept = *joined->GetText(i);
    EXPECT_EQ(kept.FText, word) << i;
    EXPECT_TRUE(kept.FFontInfo.FFontStyles.Contains(TFontStyle::fsBold)) << i;
  }
}

TEST(TextProcesses, DiscardedDuplicatesReachTheHandlerUnbolded) {
  TTextListBuilder b;
  b.Add({u"A", 10, 8, 12, 100, 4});
  b.Add({u"A", 10.2, 8, 12, 100, 5});
  std::vector<int32_t> discarded;
  b.List.FOnDiscardedItem = [&](TObject*, TCustomGraphic* item) { discarded.push_back(item->GetZOrder()); };
  b.List.ProcessCharList(kCharProcesses);
  EXPECT_EQ(discarded, std::vector<int32_t>{4});
  ASSERT_EQ(b.List.GetCount(), 1);
  EXPECT_FALSE(b.List.GetText(0)->FFontInfo.FFontStyles.Contains(TFontStyle::fsBold));
}

TEST(TextProcesses, UmlautsBulletsAndWhiteText) {
  const TCharsCase cases[] = {
      {"diaeresis after its letter", {{u"a", 0, 6, 12, 100, 0}, {u"\u00a8", 0, 6, 12, 100, 1}}, {u"\u00e4"}},
      {"diaeresis before its letter", {{u"\u00a8", 0, 6, 12, 100, 0}, {u"a", 0, 6, 12, 100, 1}}, {u"\u00e4"}},
      {"diaeresis over e", {{u"e", 0, 6, 12, 100, 0}, {u"\u00a8", 0, 6, 12, 100, 1}}, {u"e", u"\u00a8"}},
      {"diaeresis over a wider a", {{u"a", 0, 12, 12, 100, 0}, {u"\u00a8", 0, 6, 12, 100, 1}}, {u"a", u"\u00a8"}},
      {"tilde over a letter of its size",
       {{u"\u02dc", 10, 5.45, 12, 100, 0}, {u"\u03b3", 9.6, 5.65, 12, 100, 1}},
       {u"\u03b3\u0303"}},
      {"circumflex raised over a capital", {{u"\u02c6", 12.4, 5.45, 12, 97, 0}, {u"P", 10, 7, 12, 100, 1}}, {u"P\u0302"}},
      {"acute beside its letter", {{u"e", 0, 6, 12, 100, 0}, {u"\u00b4", 7, 4, 12, 100, 1}}, {u"e", u"\u00b4"}},
  };
  for (const TCharsCase& c : cases) {
    SCOPED_TRACE(c.name);
    TTextListBuilder b;
    for (const TCharSpec& ch : c.chars) b.Add(ch);
    b.List.ProcessCharList(kCharProcesses);
    b.List.SortAngleBaselineLeft(true, 0.01);
    EXPECT_EQ(Texts(b.List), c.expected);
  }

  for (auto [rgb, black] : {std::pair{0xFFFFFEu, true}, {0xFAFAFAu, false}}) {
    TTextListBuilder b;
    b.State.FFontColor.RGB = rgb;
    b.Add({u"w", 0});
    b.List.ProcessCharList(kCharProcesses);
    EXPECT_EQ(b.List.GetText(0)->FFontInfo.FColor.RGB == 0, black);
  }
}

// Letters a, each followed by a diaeresis drawn over it.
void AddUmlautPairs(TTextListBuilder& b, int32_t pairs) {
  for (int32_t k = 0; k < pairs; ++k) {
    b.Add({u"a", 10.0 * k, 6, 12, 100, 2 * k});
    b.Add({u"\u00a8", 10.0 * k, 6, 12, 100, 2 * k + 1});
  }
}

// While umlauts are joined, and the list shrinks, each rounded percentage of the position in the list
// is reported once, as it is reached: the reports record the percentage and the list's count then.
TEST(TextProcesses, UmlautPassReportsEachPercentageAsReached) {
  constexpr int32_t pairs = 150;
  TTextListBuilder b;
  AddUmlautPairs(b, pairs);
  auto progress = std::make_shared<TPdfProgressObject>();
  using TReport = std::pair<int32_t, int32_t>;
  std::vector<TReport> reported;
  progress->SetOnProgressDetail(
      [&](TObject*, int32_t percent, bool&) { reported.emplace_back(percent, b.List.GetCount()); });
  b.List.SetProgress(progress);
  b.List.ConvertMutatedVowels();

  // Each letter is visited at its index, each diaeresis after it, then deleted.
  std::vector<TReport> expected{{0, 2 * pairs}};
  const auto visit = [&](int32_t index, int32_t count) {
    const auto percent = static_cast<int32_t>(std::nearbyint(100.0 * index / count));
    if (percent != expected.back().first) expected.emplace_back(percent, count);
  };
  for (int32_t k = 0; k < pairs; ++k) {
    visit(k, 2 * pairs - k);
    visit(k + 1, 2 * pairs - k);
  }
  expected.emplace_back(0, pairs);
  EXPECT_EQ(reported, expected);
}

// An abort that only the check handler gives ends the umlaut pass within a hundredth of the list.
TEST(TextProcesses, UmlautPassStopsSoonAfterAnAbort) {
  constexpr int32_t pairs = 150;
  TTextListBuilder b;
  AddUmlautPairs(b, pairs);
  auto progress = std::make_shared<TPdfProgressObject>();
  progress->SetOnCheckAbort([](TObject*, bool& aborted) { aborted = true; });
  b.List.SetProgress(progress);
  b.List.ConvertMutatedVowels();
  EXPECT_GE(b.List.GetCount(), 2 * pairs - (2 * pairs / 100 + 1));
}

// Accents and diaereses stand among many letters that the pass runs over: each is still found, the
// lowest and highest codes of the accents and one drawn after the list's last letter among them, by
// the pass alone and in the cleaning, where the duplicates pass has seen every text before. Without
// marks the letters stay as they are.
TEST(TextProcesses, AccentsAmongManyLettersAreJoined) {
  struct Mark {
    int32_t at;  // the letter it is drawn over, right after it
    char16_t letter, mark;
    std::u16string joined;
  };
  constexpr int32_t letters = 300;
  const Mark marks[] = {{0, u'n', 0x0060, u"n\u0300"},
                        {37, u'a', 0x00A8, u"\u00e4"},
                        {150, u'u', 0x0098, u"\u00fc"},
                        {151, u'o', 0x02DD, u"o\u030b"},
                        {letters - 1, u'u', 0x00A8, u"\u00fc"}};
  for (const bool withMarks : {true, false})
    for (const bool cleaned : {false, true}) {
      SCOPED_TRACE(std::string(withMarks ? "marks" : "no marks") + (cleaned ? ", cleaned" : ", the pass alone"));
      TTextListBuilder b;
      std::vector<std::u16string> expected(letters, u"n");
      int32_t z = 0;
      for (int32_t k = 0; k < letters; ++k) {
        const auto mark = std::find_if(std::begin(marks), std::end(marks), [k](const Mark& m) { return m.at == k; });
        const bool marked = withMarks && mark != std::end(marks);
        b.Add({std::u16string(1, marked ? mark->letter : u'n'), 10.0 * k, 6, 12, 100, z++});
        if (!marked) continue;
        b.Add({std::u16string(1, mark->mark), 10.0 * k, 6, 12, 100, z++});
        expected[static_cast<size_t>(k)] = mark->joined;
      }
      if (cleaned)
        EXPECT_TRUE(Clean(b));
      else
        b.List.ConvertMutatedVowels();
      EXPECT_EQ(Texts(b.List), expected);
    }
}

TEST(TextProcesses, BulletsBeforeWords) {
  struct Case {
    const char* name;
    TCharSpec first;
    std::u16string following;
    double gap;
    TBulletType type;
  };
  const Case cases[] = {
      {"U+2022", {u"\u2022", 0, 4, 12, 100, 0}, u"Item", 4, TBulletType::btUnnumbered},
      {"a minus before a digit", {u"-", 0, 4, 12, 100, 0}, u"5", 0.5, TBulletType::btNone},
      {"a dash before a word", {u"-", 0, 4, 12, 100, 0}, u"Item", 3, TBulletType::btUnnumbered},
      {"a CJK ideograph", {u"\u8226", 0, 12, 12, 100, 0}, u"ab", 1, TBulletType::btNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTextListBuilder b;
    b.Add(c.first);
    int32_t z = 1;
    b.AddWord(c.following, c.first.Left + c.first.Width + c.gap, 6, 0, z);
    auto words = Process(b);
    ASSERT_GE(words->GetCount(), 1);
    EXPECT_EQ(words->GetText(0)->GetBulletType(), c.type);
    if (c.type == TBulletType::btUnnumbered) {
      EXPECT_EQ(words->GetText(0)->FText, c.first.Text);
    }
  }
}

// The bullet search looks at the first item of each line and of each run drawn one after another,
// and passes over the rest of the run: the bullet inside the first run is never looked at.
TEST(TextProcesses, BulletSearchLooksAtTheStartsOfRuns) {
  TTextListBuilder b;
  const std::vector<TCharSpec> chars = {
      {u"a", 0, 6, 12, 100, 0},  {u"\u2022", 10, 6, 12, 100, 1}, {u"x", 20, 6, 12, 100, 2},
      {u"\u2022", 30, 6, 12, 100, 5}, {u"d", 40, 6, 12, 100, 6}, {u"e", 0, 6, 12, 114, 7},
      {u"f", 10, 6, 12, 114, 8}};
  ASSERT_TRUE(AddAndClean(b, chars));
  ASSERT_EQ(b.List.GetCount(), 7);
  const bool lineStarts[] = {true, false, false, false, false, true, false};
  const TBulletType bullets[] = {TBulletType::btNone, TBulletType::btNone,       TBulletType::btNone,
                                 TBulletType::btUnnumbered, TBulletType::btNone, TBulletType::btNone,
                                 TBulletType::btNone};
  for (int32_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(b.List.GetText(i)->FIsLineStart, lineStarts[i]);
    EXPECT_EQ(b.List.GetText(i)->FBulletType, bullets[i]);
  }
}

// The words of the characters, offset items joined by a handler that accepts every pair.
Words JoinedWithOffsets(const std::vector<TCharSpec>& chars) {
  TTextListBuilder b;
  for (const TCharSpec& ch : chars) b.Add(ch);
  const auto acceptAll = [](TObject*, TCustomGraphic*, TCustomGraphic*, bool& canMerge) { canMerge = true; };
  return Texts(*Process(b, kWords, acceptAll));
}

TEST(TextProcesses, OffsetItemsJoinTheirBaseText) {
  const auto acceptAll = [](TObject*, TCustomGraphic*, TCustomGraphic*, bool& canMerge) { canMerge = true; };
  {
    SCOPED_TRACE("E=mc2");
    TTextListBuilder b;
    TTextState& s = b.State;
    TPdfTransformParams transform;
    b.List.AddText(u"E=mc", s, TBounds(0, 91, 30, 12), {0, 100}, 12, 30, 0, nullptr, nullptr, transform);
    b.List.AddText(u"2", s, TBounds(30, 91.5, 3, 6), {30, 96}, 6, 3, 1, nullptr, nullptr, transform);
    auto words = Process(b, kWords, acceptAll);
    ASSERT_EQ(Texts(*words), Words{u"E=mc2"});
    const TPdfText& item = *words->GetText(0);
    ASSERT_NE(item.FRunProperties, nullptr);
    ASSERT_EQ(item.FRunProperties->GetCount(), 2);
    EXPECT_DOUBLE_EQ(item.FRunProperties->GetList(1)->FBaseLineOffset, -4);
  }
  for (bool withHandler : {true, false}) {
    SCOPED_TRACE(withHandler ? "H2O" : "H2O without a handler");
    TTextListBuilder b;
    TPdfTransformParams transform;
    b.List.AddText(u"H", b.State, TBounds(0, 91, 8, 12), {0, 100}, 12, 8, 0, nullptr, nullptr, transform);
    b.List.AddText(u"2", b.State, TBounds(8, 98, 3.5, 7), {8, 103}, 7, 3.5, 1, nullptr, nullptr, transform);
    b.List.AddText(u"O", b.State, TBounds(11.5, 91, 8, 12), {11.5, 100}, 12, 8, 2, nullptr, nullptr, transform);
    auto words = Process(b, kWords, withHandler ? TMergeItemsEvent(acceptAll) : nullptr);
    if (!withHandler) {
      EXPECT_EQ(words->GetCount(), 3);
      continue;
    }
    ASSERT_EQ(Texts(*words), Words{u"H2O"});
    const TPdfText& item = *words->GetText(0);
    ASSERT_NE(item.FRunProperties, nullptr);
    ASSERT_EQ(item.FRunProperties->GetCount(), 3);
    EXPECT_DOUBLE_EQ(item.FRunProperties->GetList(1)->FBaseLineOffset, 3);
    EXPECT_EQ(const_cast<TPdfText&>(item).GetZOrder(), 0);
    EXPECT_EQ(const_cast<TPdfText&>(item).GetMaxZOrder(), 2);
  }
}

// Base letters at 12 points (baseline 100), subscripts at 7 points (baseline 103) and superscripts
// at 7 points (baseline 96), each drawn after the letter before it.
TEST(TextProcesses, EveryOffsetItemOfALineJoinsInReadingOrder) {
  const TCharsCase cases[] = {
      {"two subscripts on one baseline, base text between",
       {{u"X", 0, 8, 12, 100, 0}, {u"1", 8, 3.5, 7, 103, 1}, {u",", 11.5, 3, 12, 100, 2}, {u"X", 20, 8, 12, 100, 3},
        {u"2", 28, 3.5, 7, 103, 4}},
       {u"X1,", u"X2"}},
      {"a superscript after a subscript stays behind it",
       {{u"N", 0, 8, 12, 100, 0}, {u"H", 8, 8, 12, 100, 1}, {u"4", 16, 3.5, 7, 103, 2}, {u"+", 19.5, 4, 7, 96, 3}},
       {u"+", u"NH4"}},
      {"a footnote number a word's gap before its text",
       {{u"1", 0, 3.5, 7, 96, 0}, {u"2", 3.5, 3.5, 7, 96, 1}, {u"The", 8.5, 20, 12, 100, 2}},
       {u"12 The"}},
      {"subscripts on two lines, each with its own base letter",
       {{u"X", 0, 8, 12, 100, 0}, {u"1", 8, 3.5, 7, 103, 1}, {u"Y", 0, 8, 12, 120, 2}, {u"2", 8, 3.5, 7, 123, 3},
        {u"Z", 0, 8, 12, 140, 4}, {u"3", 8, 3.5, 7, 143, 5}},
       {u"X1", u"Y2", u"Z3"}},
  };
  for (const TCharsCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(JoinedWithOffsets(c.chars), c.expected);
  }
}

// Before an offset item joins its neighbour, the items whose boxes reach into the pair's are looked at:
// one stacked on the offset item or standing between the two keeps them apart.
TEST(TextProcesses, OffsetItemsJoinUnlessAnItemStandsInTheWay) {
  // E with a superscript 2 after it.
  const TCharSpec e{u"E", 0, 8, 12, 100, 0}, two{u"2", 8, 3.5, 7, 96, 1};
  const TCharsCase cases[] = {
      {"nothing else", {e, two}, {u"E2"}},
      {"items below the pair at its inner edges", {e, two, {u"4", 4.5, 3.5, 7, 104, 5}, {u"3", 8, 3.5, 7, 104, 7}},
       {u"2", u"E", u"4", u"3"}},
      {"the same items on a line far below", {e, two, {u"4", 4.5, 3.5, 7, 124, 5}, {u"3", 8, 3.5, 7, 124, 7}},
       {u"E2", u"4", u"3"}},
      {"tall brackets reaching from far above the pair down past it",
       {e, two, {u"(", 4.5, 3.5, 40, 105, 5}, {u")", 8, 3.5, 40, 105, 7}}, {u"2", u"E", u"(", u")"}},
      {"a subscript under the superscript, clear of the letter's edge", {e, two, {u"1", 8, 3.5, 7, 103, 2}},
       {u"E2", u"1"}},
      // Left edges closer than 0.01 count as one: the higher item comes first though it starts further right.
      {"the same, the superscript starting 0.005 further right",
       {e, {u"2", 8.005, 3.5, 7, 96, 1}, {u"1", 8, 3.5, 7, 103, 2}}, {u"E2", u"1"}},
  };
  for (const TCharsCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(JoinedWithOffsets(c.chars), c.expected);
  }
}

TEST(TextProcesses, RefusingHandlerLeavesItemsApart) {
  TTextListBuilder b;
  TPdfTransformParams transform;
  b.List.AddText(u"E=mc", b.State, TBounds(0, 91, 30, 12), {0, 100}, 12, 30, 0, nullptr, nullptr, transform);
  b.List.AddText(u"2", b.State, TBounds(30, 91.5, 3, 6), {30, 96}, 6, 3, 1, nullptr, nullptr, transform);
  auto words = Process(b, kWords, [](TObject*, TCustomGraphic*, TCustomGraphic*, bool& canMerge) { canMerge = false; });
  EXPECT_EQ(words->GetCount(), 2);
}

TEST(TextProcesses, CloneKeepsTheCharacterListIntact) {
  TTextListBuilder b;
  int32_t z = 0;
  b.AddWord(u"abc", 0, 6, 0.1, z);
  {
    auto words = Process(b, kPhrases);
    EXPECT_EQ(words->GetCount(), 1);
  }
  EXPECT_EQ(Texts(b.List), (Words{u"a", u"b", u"c"}));
}

// What the later readers of a character see of it.
struct TCharView {
  const TCustomGraphic* item;
  std::u16string text;
  double width, realWidth;
  int32_t zOrder, maxZOrder;
  TBulletType bullet;
  std::array<double, 4> dimRect;
  bool operator==(const TCharView&) const = default;
};

std::vector<TCharView> CharViews(const TPdfTextList& list) {
  std::vector<TCharView> views;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    const TPdfText& t = *list.GetText(i);
    views.push_back({&t, t.FText, t.FBounds.Width, t.FRealWidth, t.FZOrder, t.FMaxZOrder, t.FBulletType,
                     {t.FDimRect.Left, t.FDimRect.Top, t.FDimRect.Right, t.FDimRect.Bottom}});
  }
  return views;
}

TEST(TextProcesses, WordBuildingWritesOnlyItsOwnCopies) {
  const TCharsCase cases[] = {
      {"two words", {{u"a", 0, 6, 12, 100, 0}, {u"b", 6.1, 6, 12, 100, 1}, {u"c", 20, 6, 12, 100, 2}}, {u"ab c"}},
      {"drawn right to left",
       {{u"c", 12.2, 6, 12, 100, 0}, {u"b", 6.1, 6, 12, 100, 1}, {u"a", 0, 6, 12, 100, 2}},
       {u"abc"}},
      {"a number marked at a line start",
       {{u"1", 0, 6, 12, 100, 0}, {u".", 6, 3, 12, 100, 1}, {u"A", 9, 6, 12, 100, 2}},
       {u"1.", u"A"}},
      {"a number drawn as one item, marked at a line start",
       {{u"1.", 0, 9, 12, 100, 0}, {u"A", 9, 6, 12, 100, 1}},
       {u"1.", u"A"}},
      {"a copy joined right to left, then joined to the character before it",
       {{u"x", 0, 6, 12, 200, 0}, {u"a", 0, 6, 12, 100, 1}, {u"c", 12.2, 6, 12, 100, 2}, {u"b", 6.1, 6, 12, 100, 3}},
       {u"abc", u"x"}},
  };
  for (const TCharsCase& c : cases) {
    SCOPED_TRACE(c.name);
    TTextListBuilder b;
    ASSERT_TRUE(AddAndClean(b, c.chars));
    b.List.GetDimRect();  // the bounds every copy computes
    const std::vector<TCharView> before = CharViews(b.List);
    auto words = Join(b.List, kPhrases, nullptr);
    EXPECT_EQ(Texts(*words), c.expected);
    EXPECT_EQ(CharViews(b.List), before);
    for (const TCharView& view : before)
      for (int32_t i = 0; i < words->GetCount(); ++i) EXPECT_NE(words->GetText(i), view.item);
  }
}

TEST(TextProcesses, BorrowingEndedMidwayFreesOnlyTheCopies) {
  TTextListBuilder b;
  int32_t z = 0;
  b.AddWord(u"ab", 0, 6, 0.1, z);
  b.AddWord(u"c", 0, 6, 0, z, 12, 200);  // alone on its line: never asked to join, never copied
  b.AddWord(u"de", 60, 6, 0.1, z);
  b.List.FillRotationInfo();
  const Words chars = Texts(b.List);
  for (bool drop : {true, false}) {
    SCOPED_TRACE(drop ? "dropped" : "destroyed");
    auto words = b.List.BorrowingClone();
    words->ConcatItemsZOrder(0, words->GetCount() - 1);
    ASSERT_EQ(Texts(*words), (Words{u"ab", u"de", u"c"}));
    if (!drop) continue;
    words->DropBorrowedItems();
    EXPECT_EQ(Texts(*words), (Words{u"ab", u"de"}));
  }
  EXPECT_EQ(Texts(b.List), chars);
}

}  // namespace
}  // namespace vl
