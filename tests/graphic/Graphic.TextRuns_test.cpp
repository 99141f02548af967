// Text runs: appending character groups and words, folding a single run into its item, decorations,
// annotations and removing characters.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "GraphicTestSupport.h"

namespace vl {
namespace {

using test::TTextListBuilder;

// Names made apart, also on other threads, share one text when their texts are equal.
TEST(TextRuns, FontNamesOfEqualTextShareOneText) {
  const UnicodeString text(u"Courier New");
  std::vector<TFontName> names(4);
  std::vector<std::thread> threads;
  // Every thread writes its own element, and the vector already has its full size, so the captured
  // references stay valid until the joins below.
  for (TFontName& name : names) threads.emplace_back([&name, &text] { name = TFontName(text); });
  for (std::thread& thread : threads) thread.join();
  for (const TFontName& name : names) {
    EXPECT_EQ(name, names[0]);
    // Equality alone would also hold for separate copies of the text; equal addresses show that
    // the names share one.
    EXPECT_EQ(&name.Get(), &names[0].Get());
  }
  EXPECT_EQ(names[0].Get(), text);
  EXPECT_FALSE(names[0] == TFontName(u"Courier"));
  EXPECT_EQ(TFontName(UnicodeString()), TFontName());
  EXPECT_TRUE(TFontName().Get().empty());
}

// An item that was given no runs can still describe itself as one run. Handing that single run
// back stores its spacing in the item instead of keeping a list.
TEST(TextRuns, FillAndFoldASingleRun) {
  TTextListBuilder b;
  TPdfText* text = b.Add({u"word", 0});
  TPdfTextRunPropertiesList runs;
  text->FillRunPropertiesList(&runs);
  ASSERT_EQ(runs.GetCount(), 1);
  EXPECT_EQ(runs.GetList(0)->FFirstChar, 0);
  // Ranges are inclusive: the four characters of "word" are 0 to 3.
  EXPECT_EQ(runs.GetList(0)->FLastChar, 3);
  EXPECT_EQ(runs.GetList(0)->FFontsize, 12.0f);
  EXPECT_EQ(runs.GetList(0)->FFontItem, b.Font);

  runs.GetList(0)->FCharacterSpacing = 0.25f;
  // The size is changed along with the spacing to show what folding takes over: the spacing
  // reaches the item, while its size stays 12.
  runs.GetList(0)->FFontsize = 30;
  text->SetRunPropertiesList(runs);
  EXPECT_EQ(text->FRunProperties, nullptr);
  EXPECT_DOUBLE_EQ(text->FCharSpacing, 0.25);
  EXPECT_EQ(text->FFontSize, 12);

  TPdfText* empty = b.Add({u"", 0});
  empty->FillRunPropertiesList(&runs);
  // With an inclusive range, an empty text ends at -1, one before its first character. The list
  // still held the run of "word", so its old end of 3 has to be replaced.
  EXPECT_EQ(runs.GetList(0)->FLastChar, -1);
}

// A scratch list refilled from another item holds what a fresh fill of that item holds.
TEST(TextRuns, RefilledScratchEqualsAFreshFill) {
  TTextListBuilder b;
  TPdfText* first = b.Add({u"ab", 0});
  // The second item gets no font, so a font left in the scratch list by the first item would be
  // noticed.
  b.State.FFont = nullptr;
  TPdfText* second = b.Add({u"xyz", 1});
  second->FCharSpacing = 0.75;
  TPdfTextRunPropertiesList scratch, fresh;
  first->RunPropertiesListOrFill(scratch);
  // Both flags are set by hand to stand for leftovers of earlier use, which refilling has to
  // reset.
  scratch.GetList(0)->FIsWordSpacing = true;
  scratch.GetList(0)->FIsExtStateEminent = true;
  const TPdfTextRunPropertiesList& refilled = second->RunPropertiesListOrFill(scratch);
  second->FillRunPropertiesList(&fresh);
  // The second item was given no runs of its own, so the result is the scratch list itself and
  // changes when that list is filled again.
  ASSERT_EQ(&refilled, &scratch);
  ASSERT_EQ(refilled.GetCount(), 1);
  const TPdfTextRunProperties& a = *refilled.GetList(0);
  const TPdfTextRunProperties& e = *fresh.GetList(0);
  EXPECT_TRUE(a.HasEqualProperties(e));
  EXPECT_EQ(a.FFontItem, nullptr);
  EXPECT_FALSE(a.FIsExtStateEminent);
  EXPECT_EQ(a.FWinFontname.Get(), e.FWinFontname.Get());
  EXPECT_EQ(a.FCharacterSpacing, e.FCharacterSpacing);
  EXPECT_EQ(a.FFirstChar, 0);
  EXPECT_EQ(a.FLastChar, 2);
}

TEST(TextRuns, AssignIntoShorterAndLongerLists) {
  TTextListBuilder b;
  TPdfTextRunPropertiesList one, three, target;
  b.Add({u"a", 0})->FillRunPropertiesList(&one);
  three.Assign(one);
  // The added runs and the odd font size make the lists differ in length and in content.
  three.AppendSpaceRun(2, nullptr);
  three.AppendSpaceRun(3, nullptr);
  three.GetList(2)->FFontsize = 20;
  // The target goes from empty to one run, then to three, then back to one, so assigning has to
  // add runs as well as drop them.
  for (const TPdfTextRunPropertiesList* source : {&one, &three, &one}) {
    target.Assign(*source);
    ASSERT_EQ(target.GetCount(), source->GetCount());
    for (int32_t i = 0; i < source->GetCount(); ++i) {
      // The run objects must be distinct, or a later change to one list would show in the other.
      EXPECT_NE(target.GetList(i), source->GetList(i));
      EXPECT_TRUE(target.GetList(i)->HasEqualProperties(*source->GetList(i)));
      EXPECT_EQ(target.GetList(i)->FLastChar, source->GetList(i)->FLastChar);
    }
  }
}

TEST(TextRuns, AppendCharsOfEqualAndOtherFormatting) {
  TTextListBuilder b;
  TPdfTextRunPropertiesList target, piece;
  b.Add({u"a", 0})->FillRunPropertiesList(&target);
  b.Add({u"b", 0})->FillRunPropertiesList(&piece);
  // The target holds a single character, so the first gap becomes the spacing of its run. The
  // second gap equals it, and the run simply grows to 0 to 2.
  target.AppendChar(piece, 0.5);
  target.AppendChar(piece, 0.5);
  ASSERT_EQ(target.GetCount(), 1);
  EXPECT_EQ(target.GetList(0)->FLastChar, 2);
  EXPECT_FLOAT_EQ(target.GetList(0)->FCharacterSpacing, 0.5f);

  // Another gap splits the last character off; another font starts a new run.
  target.AppendChar(piece, 0.00005);
  // The run was 0 to 2 with a spacing of 0.5. Character 2 is now followed by another gap, so it
  // leaves that run and opens a new one with the added character: 0 to 1 and 2 to 3.
  ASSERT_EQ(target.GetCount(), 2);
  EXPECT_EQ(target.GetList(0)->FLastChar, 1);
  EXPECT_EQ(target.GetList(1)->FFirstChar, 2);
  EXPECT_EQ(target.GetList(1)->FLastChar, 3);
  // A gap as small as 0.00005 is stored as exactly zero.
  EXPECT_EQ(target.GetList(1)->FCharacterSpacing, 0.0f);
  b.State.FFont = std::make_shared<test::TTestFontItem>(u"Times");
  b.Add({u"c", 0})->FillRunPropertiesList(&piece);
  target.AppendChar(piece, 0);
  ASSERT_EQ(target.GetCount(), 3);
  // Characters 0 to 3 are taken, so the run in the other font starts at 4.
  EXPECT_EQ(target.GetList(2)->FFirstChar, 4);
}

// Compares the ranges and spacings of two lists and prints the gap on a mismatch. A differing
// count leaves this helper before a missing run is read, but the calling test goes on.
void ExpectSameRanges(const TPdfTextRunPropertiesList& actual, const TPdfTextRunPropertiesList& expected, double gap) {
  ASSERT_EQ(actual.GetCount(), expected.GetCount()) << gap;
  for (int32_t i = 0; i < expected.GetCount(); ++i) {
    EXPECT_EQ(actual.GetList(i)->FFirstChar, expected.GetList(i)->FFirstChar) << gap;
    EXPECT_EQ(actual.GetList(i)->FLastChar, expected.GetList(i)->FLastChar) << gap;
    EXPECT_EQ(actual.GetList(i)->FCharacterSpacing, expected.GetList(i)->FCharacterSpacing) << gap;
  }
}

// Lengthening the last run splits and spaces it as appending an equally formatted group does; the
// try refuses just the gaps that split, leaving the runs as they were.
TEST(TextRuns, ExtendLastSpacesAsAppendCharDoes) {
  TTextListBuilder b;
  TPdfTextRunPropertiesList appended, extended, tried, before, piece;
  b.Add({u"a", 0})->FillRunPropertiesList(&appended);
  extended.Assign(appended);
  tried.Assign(appended);
  b.Add({u"bc", 0})->FillRunPropertiesList(&piece);
  // The gaps build on one another, since every list keeps its runs from one gap to the next. Among
  // them are a repeated, an almost zero, a zero, an almost equal and a negative gap.
  for (const double gap : {0.5, 0.5, 0.00005, 0.0, 1.0, 1.00001, -0.25}) {
    // Taken before appending: if the count is the same afterwards, the gap split nothing, and the
    // try has to succeed.
    const int32_t runs = appended.GetCount();
    appended.AppendChar(piece, gap);
    extended.ExtendLast(2, gap);
    ExpectSameRanges(extended, appended, gap);
    before.Assign(tried);
    const bool done = tried.TryExtendLast(2, gap);
    EXPECT_EQ(done, appended.GetCount() == runs) << gap;
    if (!done) {
      ExpectSameRanges(tried, before, gap);
      // After a refusal the split is made here, so that this list is level with the other two
      // before the next gap.
      tried.ExtendLast(2, gap);
    }
    ExpectSameRanges(tried, appended, gap);
  }
}

TEST(TextRuns, AppendWordEndsUnderlineBeforeTheSpace) {
  TTextListBuilder b;
  TPdfText* first = b.Add({u"one", 0});
  TPdfText* second = b.Add({u"two", 0});
  first->AddAttribute(TAttributeKind::akUnderline, {0, 101, 20, 102}, TPostscriptColor(), false, true);
  second->AddAttribute(TAttributeKind::akUnderline, {0, 101, 20, 102}, TPostscriptColor(), false, false);
  // Underlining also changes the bullet type, and a text marked this way is no longer taken for a
  // bullet or number.
  EXPECT_EQ(first->FBulletType, TBulletType::btStrictNone);
  TPdfTextRunPropertiesList target, piece;
  first->FillRunPropertiesList(&target);
  second->FillRunPropertiesList(&piece);
  EXPECT_TRUE(target.AppendWord(piece, 3, nullptr));
  // "one" keeps 0 to 2, the space takes 3 as a run of its own, and "two" moves to 4 to 6. The gap
  // of 3 becomes the spacing of the space run.
  ASSERT_EQ(target.GetCount(), 3);
  const TPdfTextRunProperties& space = *target.GetList(1);
  EXPECT_TRUE(space.FIsWordSpacing);
  EXPECT_EQ(space.FFirstChar, 3);
  EXPECT_FLOAT_EQ(space.FCharacterSpacing, 3);
  EXPECT_FALSE(space.FFontStyles.Contains(TFontStyle::fsUnderline));
  EXPECT_TRUE(target.GetList(2)->FFontStyles.Contains(TFontStyle::fsUnderline));
  EXPECT_EQ(target.GetList(2)->FFirstChar, 4);
  EXPECT_EQ(target.GetList(2)->FLastChar, 6);
}

TEST(TextRuns, AnnotationsAttachToTheirText) {
  TTextListBuilder b;
  TCustomGraphicRegion annotation;
  TPostscriptColor red;
  red.RGB = 0x0000FF;
  TPdfText* text = b.Add({u"word", 0});
  text->AddAnnotationAttribute(&annotation, TGraphicAnnotationType::gatStrikeOut, red, u"");
  EXPECT_EQ(text->FAttributes, nullptr);  // red over black text is ignored

  // The link's text equals the item's text, so the item is linked and its attributes are created,
  // both pointing to the caller's annotation.
  text->AddAnnotationAttribute(&annotation, TGraphicAnnotationType::gatLink, red, u"word");
  EXPECT_EQ(text->FLinkAnnotation, &annotation);
  ASSERT_NE(text->FAttributes, nullptr);
  EXPECT_EQ(text->FAttributes->FAnnotation, &annotation);

  TPdfText* other = b.Add({u"abc", 0});
  // "zz" does not occur in "abc", so the item stays without link and attributes.
  other->AddAnnotationAttribute(&annotation, TGraphicAnnotationType::gatLink, red, u"zz");
  EXPECT_EQ(other->FAttributes, nullptr);
  EXPECT_EQ(other->FLinkAnnotation, nullptr);
}

TEST(TextRuns, RemoveTextAndSizeCaps) {
  TTextListBuilder b;
  TPdfText* text = b.Add({u"word-", 0});
  // Two characters from index 4 would reach past the five of "word-". Such a request is refused as
  // a whole, not cut to what is there.
  EXPECT_FALSE(text->RemoveText(4, 2));
  EXPECT_FALSE(text->RemoveText(-1, 1));
  EXPECT_EQ(text->FText, u"word-");
  EXPECT_TRUE(text->RemoveText(4, 1));
  EXPECT_EQ(text->FText, u"word");
  TPdfTextRunPropertiesList runs;
  text->FillRunPropertiesList(&runs);
  EXPECT_EQ(runs.GetList(0)->FLastChar, 3);

  text->SetMaxFontSize(10);
  EXPECT_EQ(text->FFontSize, 10);
  const std::u16string before = text->FText;
  text->AppendSpaceChar(nullptr);
  EXPECT_EQ(text->FText, before);  // no runs: nothing
}

TEST(TextRuns, RemoveTextAcrossRuns) {
  TTextListBuilder b;
  TPdfText* text = b.Add({u"ab", 0});
  TPdfTextRunPropertiesList runs, piece;
  text->FillRunPropertiesList(&runs);
  b.State.FFont = std::make_shared<test::TTestFontItem>(u"Times");
  b.Add({u"cd", 0})->FillRunPropertiesList(&piece);
  runs.AppendChar(piece, 0);
  // Appending to the run list does not touch the item, so its text is set by hand to the four
  // characters that the two runs cover.
  text->FText = u"abcd";
  text->SetRunPropertiesList(runs);
  // Two runs cannot be folded into the item, so the list is kept.
  ASSERT_NE(text->FRunProperties, nullptr);
  EXPECT_TRUE(text->RemoveText(1, 2));  // "b" and "c"
  EXPECT_EQ(text->FText, u"ad");
  ASSERT_NE(text->FRunProperties, nullptr);
  // The removal takes the end of one run and the start of the next: 0 to 1 shrinks to 0 to 0, and
  // 2 to 3 becomes 1 to 1, closing the gap.
  EXPECT_EQ(text->FRunProperties->GetList(0)->FLastChar, 0);
  EXPECT_EQ(text->FRunProperties->GetList(1)->FFirstChar, 1);
  EXPECT_EQ(text->FRunProperties->GetList(1)->FLastChar, 1);
  EXPECT_EQ(text->GetAsUnicodeText(), u"ad");
}

// Maps a piece by bracketing it, so that the pieces a text is mapped in show.
class TBracketingFont : public test::TTestFontItem {
 public:
  UnicodeString MappedCodeStringToUnicodeString(const UnicodeString& APiece, TCmapToUnicodeMapOptions) override {
    return u"[" + APiece + u"]";
  }
};

// Neighbouring runs of one font are mapped in one piece; a gap or another font begins a new one. Runs
// outside the text or empty are passed over, a run beyond its end is cut, a run without a font is not mapped.
TEST(TextRuns, UnicodeTextMapsNeighbouringRunsOfOneFontInOnePiece) {
  // Two objects of the same class with the same names: what separates pieces is the font object,
  // not what it is called.
  const std::shared_ptr<IFontItem> f1 = std::make_shared<TBracketingFont>(), f2 = std::make_shared<TBracketingFont>();
  struct TRun {
    int32_t First, Last;
    std::shared_ptr<IFontItem> Font;
  };
  // Runs are taken in list order, so 4 to 5 before 0 to 3 gives "[ef][abcd]". Characters that no
  // run covers are left out, like "c" between 0 to 1 and 3 to 5. Skipped runs do not break a
  // piece, even when they name another font.
  const struct {
    std::vector<TRun> Runs;
    std::u16string Expected;
  } cases[] = {
      {{{0, 5, f1}}, u"[abcdef]"},
      {{{2, 3, f1}}, u"[cd]"},
      {{{0, 1, f1}, {2, 5, f1}}, u"[abcdef]"},
      {{{0, 1, f1}, {2, 5, f2}}, u"[ab][cdef]"},
      {{{0, 1, f1}, {3, 5, f1}}, u"[ab][def]"},
      {{{0, 1, f1}, {-1, 0, f2}, {7, 9, f2}, {3, 2, f2}, {2, 5, f1}}, u"[abcdef]"},
      {{{0, 1, nullptr}, {2, 3, nullptr}, {4, 9, f1}}, u"abcd[ef]"},
      {{{4, 5, f2}, {0, 3, f1}}, u"[ef][abcd]"},
  };
  for (const auto& c : cases) {
    TTextListBuilder b;
    TPdfText* text = b.Add({u"abcdef", 0});
    // The list is set directly because SetRunPropertiesList would fold a single run into the item.
    text->FRunProperties = std::make_unique<TPdfTextRunPropertiesList>();
    for (const TRun& run : c.Runs) {
      auto properties = std::make_unique<TPdfTextRunProperties>();
      properties->FFontItem = run.Font;
      text->FRunProperties->AddRunProperties(run.First, run.Last, std::move(properties));
    }
    EXPECT_EQ(text->GetAsUnicodeText(), c.Expected) << c.Runs.size() << " runs, the first at " << c.Runs[0].First;
  }
}

}  // namespace
}  // namespace vl
