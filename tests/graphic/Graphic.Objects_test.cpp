// The page preprocessing end to end on pages filled the way the device fills them.
#include "graphic/Graphic.Objects.h"

#include <gtest/gtest.h>

#include <chrono>

#include "PageObjectsTestSupport.h"

namespace vl {
namespace {

using test::LetterPage;
using test::TPageObjectsBuilder;

// Fills a TGraphicObjects through the page builder and runs its preprocessing, as a whole through
// PreprocessLists or one step at a time. The builder puts texts into FCharList; PreprocessLists
// builds FTextList from them, after geometry, duplicates and clipping have been dealt with. Many
// results depend on the processes chosen in FListProcesses, which must be set before the run, and
// on the output format: PDF sets discarded items aside in lists of their own, where other formats
// just drop or keep them. Z-order tells what was drawn between two items.
const TListProcesses kTextProcesses{TListProcess::lpTextDiscardDuplicated, TListProcess::lpTextBuildWords,
                                    TListProcess::lpTextConcatWords};

std::vector<std::u16string> TextsOf(const TPdfTextList& list) {
  std::vector<std::u16string> result;
  for (int32_t i = 0; i < list.GetCount(); ++i) result.push_back(list.GetText(i)->FText);
  return result;
}

TEST(PreprocessLists, EmptyPageAnswersFalseBeforeAnyTextWork) {
  TGraphicObjects objects;
  // The address serves as a marker: a run that reaches the text work replaces the list object, as
  // a later test shows.
  TPdfTextList* before = objects.FTextList.get();
  EXPECT_FALSE(objects.PreprocessLists(TPdfOutputFormat::ofTxt, LetterPage));
  EXPECT_EQ(objects.FTextList.get(), before);
}

TEST(PreprocessLists, StopDuringGeometricFormsLeavesTheTextListsUntouched) {
  TGraphicObjects objects;
  TPageObjectsBuilder b(objects);
  objects.FListProcesses = kTextProcesses;
  for (int i = 0; i < 3; ++i) b.Text(std::u16string(1, u'a' + i), 100 + 6 * i, 100, i);
  b.Rect({10, 10, 50, 50}, 3);
  TPdfTextList* before = objects.FTextList.get();
  // The flag is set before the run begins, so the run stops early, answers false and leaves the
  // three letters in the character list without building any text.
  objects.FProgress->SetAbortFlag();
  EXPECT_FALSE(objects.PreprocessLists(TPdfOutputFormat::ofTxt, LetterPage));
  EXPECT_EQ(objects.FTextList.get(), before);
  EXPECT_EQ(objects.FCharList->GetCount(), 3);
  EXPECT_EQ(objects.FTextList->GetCount(), 0);
}

TEST(PreprocessLists, TextListBecomesANewListOfPhrases) {
  TGraphicObjects objects;
  TPageObjectsBuilder b(objects);
  objects.FListProcesses = kTextProcesses;
  const std::u16string word = u"Hello";
  // A letter of size 12 is 6 wide, so steps of 6.1 leave gaps of 0.1, narrow enough for the
  // letters to become one word.
  for (size_t i = 0; i < word.size(); ++i)
    b.Text(word.substr(i, 1), 100 + 6.1 * static_cast<double>(i), 100, static_cast<int32_t>(i));
  // Kept for comparing addresses and not to be dereferenced after the run, since FTextList will
  // then hold another list.
  TPdfTextList* before = objects.FTextList.get();
  ASSERT_TRUE(objects.PreprocessLists(TPdfOutputFormat::ofTxt, LetterPage));
  EXPECT_NE(objects.FTextList.get(), before);
  EXPECT_EQ(TextsOf(*objects.FTextList), std::vector<std::u16string>{u"Hello"});
}

TEST(PreprocessLists, DuplicatesAreRecordedForPdfOutputOnly) {
  for (TPdfOutputFormat format : {TPdfOutputFormat::ofPdf, TPdfOutputFormat::ofTxt}) {
    SCOPED_TRACE(static_cast<int>(format));
    TGraphicObjects objects;
    TPageObjectsBuilder b(objects);
    objects.FListProcesses = kTextProcesses + TListProcesses{TListProcess::lpPathDiscardDuplicated};
    b.Text(u"A", 100, 100, 0);
    // Only 0.2 to the right of the first A and therefore a duplicate, although the positions are
    // not equal.
    b.Text(u"A", 100.2, 100, 1);
    b.Rect({10, 10, 50, 50}, 2);
    // Same rectangle as before with a later z-order; the two need not be neighbours in drawing
    // order to count as duplicates.
    b.Rect({10, 10, 50, 50}, 5);
    ASSERT_TRUE(objects.PreprocessLists(format, LetterPage));
    // The duplicate goes in either format; the format decides only whether it is recorded.
    EXPECT_EQ(objects.FCharList->GetCount(), 1);
    const bool pdf = format == TPdfOutputFormat::ofPdf;
    EXPECT_EQ(objects.FDuplicatedTextList->GetCount(), pdf ? 1 : 0);
    EXPECT_EQ(objects.FDuplicatedPathList->GetCount(), pdf ? 1 : 0);
    // The handlers that record discarded items are unset when the run ends, so later changes to
    // the lists are not recorded.
    EXPECT_FALSE(objects.FCharList->FOnDiscardedItem);
    EXPECT_FALSE(objects.FPathList->FOnDiscardedItem);
  }
}

TEST(PreprocessLists, PathDrawnBetweenTwoBaselinesVetoesTheirMerge) {
  struct Case {
    const char* name;
    int32_t pathZ, baseZ, offsetZ;
    size_t texts;
  };
  // In the first case the z-orders are text 0, path 1, text 2, in the second path 0, texts 1 and
  // 2. The path covers both texts each time, so the drawing order alone decides between two texts
  // and one.
  for (const Case& c : {Case{"path drawn between", 1, 0, 2, 2}, Case{"path drawn before both", 0, 1, 2, 1}}) {
    SCOPED_TRACE(c.name);
    TGraphicObjects objects;
    objects.FListProcesses = {TListProcess::lpTextBuildWords};
    TPageObjectsBuilder b(objects);
    const TPdfTransformParams transform;
    objects.FCharList->AddText(u"E=mc", b.State, TBounds(100, 91, 30, 12), {100, 100}, 12, 30, c.baseZ, nullptr,
                               nullptr, transform);
    // A raised 2 of half the size, its baseline at 96 against 100 for the text before it.
    objects.FCharList->AddText(u"2", b.State, TBounds(130, 91.5, 3, 6), {130, 96}, 6, 3, c.offsetZ, nullptr,
                               nullptr, transform);
    b.Rect({95, 85, 140, 110}, c.pathZ, TPathType::ptFill, 0xFFFF00);
    ASSERT_TRUE(objects.PreprocessLists(TPdfOutputFormat::ofTxt, LetterPage));
    EXPECT_EQ(static_cast<size_t>(objects.FTextList->GetCount()), c.texts);
  }
}

// ---- links ----------------------------------------------------------------------------------------

struct TLinkRun {
  // The actions in the order in which the callback reported them.
  std::vector<std::u16string> Actions;
  // Counts what the run added; links that were on the page before are left out.
  int32_t Annotations = 0;
  int32_t LinkedTexts = 0;  // texts whose formatting names a link
};

// Puts each text on a baseline of its own, 20 apart, runs the preprocessing and gathers the links.
// With pdfLink set, each text already carries a link when the run starts.
TLinkRun LinksOf(const std::vector<std::u16string>& texts, bool pdfLink = false) {
  TGraphicObjects objects;
  TPageObjectsBuilder b(objects);
  objects.FListProcesses = {TListProcess::lpTextDecorateHyperlinks};
  TLinkRun run;
  objects.FOnCreateLinkAction = [&run](TObject* sender, const UnicodeString& action) {
    EXPECT_NE(dynamic_cast<TCustomGraphicAnnotation*>(sender), nullptr);
    run.Actions.push_back(action);
  };
  int32_t z = 0;
  double baseLine = 100;
  for (const std::u16string& t : texts) {
    TPdfText* text = b.Text(t, 50, baseLine, z++);
    if (pdfLink) text->FLinkAnnotation = b.Link({0, 0, 600, 700}, 100 + z);
    baseLine += 20;
  }
  // Taken after the texts are placed, so links made for pdfLink do not count as new ones.
  const int32_t before = objects.FAnnotationList->GetCount();
  EXPECT_TRUE(objects.PreprocessLists(TPdfOutputFormat::ofTxt, LetterPage));
  run.Annotations = objects.FAnnotationList->GetCount() - before;
  for (int32_t i = 0; i < objects.FTextList->GetCount(); ++i) {
    TPdfTextRunPropertiesList runs;
    // The link is looked up in the run properties, the formatting that a text reports about
    // itself, and not in the annotation list.
    objects.FTextList->GetText(i)->FillRunPropertiesList(&runs);
    for (int32_t k = 0; k < runs.GetCount(); ++k)
      if (runs.GetList(k)->FAttributes.FAnnotationType == TGraphicAnnotationType::gatLink) {
        ++run.LinkedTexts;
        // A text counts once, however many of its runs name a link.
        break;
      }
  }
  return run;
}

TEST(AutoHyperlinks, AddressesBecomeLinkAnnotations) {
  using Strings = std::vector<std::u16string>;
  struct Case {
    const char* name;
    Strings texts;
    Strings actions;
  };
  const Case cases[] = {
      {"www without a scheme", {u"see www.example.org"}, {u"http://www.example.org"}},
      {"an upper-case scheme kept", {u"HTTPS://Example.org/a?b=c"}, {u"HTTPS://Example.org/a?b=c"}},
      {"ftp kept", {u"ftp://files.example.net/x"}, {u"ftp://files.example.net/x"}},
      {"two addresses", {u"www.a.de and http://b.com/x"}, {u"http://www.a.de", u"http://b.com/x"}},
      {"an e-mail address alone", {u"info@example.com"}, {u"mailto:info@example.com"}},
      {"web before e-mail", {u"www.a.de info@example.com"}, {u"http://www.a.de"}},
      {"no address", {u"nothing to see here."}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TLinkRun run = LinksOf(c.texts);
    EXPECT_EQ(run.Actions, c.actions);
    EXPECT_EQ(run.Annotations, static_cast<int32_t>(c.actions.size()));
  }
  // The single text names its link in its own formatting, besides the annotation on the page.
  EXPECT_EQ(LinksOf({u"www.example.org"}).LinkedTexts, 1);
}

TEST(AutoHyperlinks, TextWithALinkFromThePdfIsNotScanned) {
  const TLinkRun run = LinksOf({u"www.example.org"}, true);
  EXPECT_TRUE(run.Actions.empty());
  EXPECT_EQ(run.Annotations, 0);
}

TEST(AutoHyperlinks, LongTextOfDotsAndLettersReturnsQuickly) {
  std::u16string text;
  // Gives a.a.a. and so on, 100000 characters in which nearly every position could start or
  // continue a host name.
  for (int i = 0; i < 100000; ++i) text += (i % 2) ? u'.' : u'a';
  TGraphicObjects objects;
  TPageObjectsBuilder b(objects);
  objects.FListProcesses = {TListProcess::lpTextDecorateHyperlinks};
  int links = 0;
  objects.FOnCreateLinkAction = [&links](TObject*, const UnicodeString&) { ++links; };
  TPdfText* item = b.Text(u"x", 10, 100, 0);
  const auto start = std::chrono::steady_clock::now();
  // Run on a short text first, so that FTextList holds one item. The long texts are then put
  // straight into that item, and the time measured goes almost wholly to the search for links.
  ASSERT_TRUE(objects.PreprocessLists(TPdfOutputFormat::ofTxt, LetterPage));
  objects.FTextList->GetText(0)->FText = u"www." + text;
  objects.AutoAddHyperlinksToTexts();
  // The first long text tries the search for web addresses, this one the search for e-mail
  // addresses, with a long part on both sides of the sign.
  objects.FTextList->GetText(0)->FText = text + u"@" + text;
  objects.AutoAddHyperlinksToTexts();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Without the match limit the search runs for hours; the benchmark times it.
  RecordProperty("seconds", std::to_string(seconds));
  // The builder's item belongs to the character list; FTextList holds an item of its own, so
  // changing the text there does not reach this one.
  EXPECT_EQ(item->FText, u"x");
}

TEST(AssignAnnotations, LinksReachImagesAndPathsWithTheirSlack) {
  struct Case {
    const char* name;
    bool image;
    double overhang;
    bool linked;
  };
  // The limits belong to the allowed side: an image may reach 10 beyond the link and a path 5, one
  // unit more and the link is not assigned.
  const Case cases[] = {
      {"image 10 beyond", true, 10, true},
      {"image 11 beyond", true, 11, false},
      {"path 5 beyond", false, 5, true},
      {"path 6 beyond", false, 6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGraphicObjects objects;
    TPageObjectsBuilder b(objects);
    TCustomGraphicAnnotation* link = b.Link({100, 100, 200, 200}, 10);
    // Only the left edge sticks out of the link's area, the other three lie within it.
    const TPdfRect r{100 - c.overhang, 120, 180, 180};
    // The cast gives both branches of the conditional a common type, as Image and Rect return
    // different pointer types.
    TCustomGraphic* item = c.image ? static_cast<TCustomGraphic*>(b.Image(r, 1)) : b.Rect(r, 1);
    objects.AssignAnnotations(TPdfOutputFormat::ofTxt);
    EXPECT_EQ(item->FLinkAnnotation, c.linked ? link : nullptr);
  }
}

TEST(AssignAnnotations, UnrotatedLinesAreCutAtTheBaseline) {
  // The text's box runs from 91 to 103, its baseline at 100; the slack is 12 / 5, rounded: 2.
  struct Case {
    const char* name;
    double annotationBottom;
    bool taken;
  };
  // The annotation ending at 97 covers half of the text's box, yet 97 plus the slack of 2 gives 99
  // and does not reach the baseline at 100.
  for (const Case& c : {Case{"reaching just below the baseline", 100.5, true},
                        Case{"ending 3 above the baseline", 97, false}}) {
    SCOPED_TRACE(c.name);
    TGraphicObjects objects;
    TPageObjectsBuilder b(objects);
    TPdfText* text = b.Text(u"line", 100, 100, 0);
    TCustomGraphicAnnotation* link = b.Link({98, 89, 126, c.annotationBottom}, 1);
    // A second annotation far below the text makes the last check tell the link apart from just
    // any annotation.
    objects.FAnnotationList->AddAnnotation(TGraphicAnnotationType::gatHighlight, TWidgetFieldType::wftUnknown,
                                           TBounds(0, 500, 10, 510), 2, nullptr, nullptr);
    objects.AssignAnnotations(TPdfOutputFormat::ofTxt);
    EXPECT_EQ(text->FAttributes && text->FAttributes->FAnnotation == link, c.taken);
  }
}

// ---- invisible and double-clipped content ---------------------------------------------------------

TEST(OptimizeGraphicItems, TextOutsideThePageIsSetAsideForPdfOnly) {
  for (TPdfOutputFormat format : {TPdfOutputFormat::ofPdf, TPdfOutputFormat::ofWord}) {
    TGraphicObjects objects;
    TPageObjectsBuilder b(objects);
    // A letter page is 612 wide, so a text at 700 lies wholly outside it, as does the rectangle
    // with its negative coordinates.
    b.Text(u"gone", 700, 100, 0);
    b.Text(u"here", 100, 100, 1);
    b.Rect({-100, -100, -10, -10}, 2);
    objects.OptimizeGraphicItems(format, LetterPage);
    const bool pdf = format == TPdfOutputFormat::ofPdf;
    EXPECT_EQ(objects.FCharList->GetCount(), pdf ? 1 : 2);
    EXPECT_EQ(objects.FPathList->GetCount(), pdf ? 0 : 1);
    // Both lists hand their invisible items to the same list, hence 2: one text and one path.
    EXPECT_EQ(objects.FInvisibleObjectsList->GetCount(), pdf ? 2 : 0);
  }
}

TEST(OptimizeGraphicItems, ClipRectanglesAboveATextHaveTwoUnitsOfSlack) {
  // The text's box runs from 91 to 103.
  struct Case {
    const char* name;
    TPdfRect clip;
    bool visible;
  };
  // The first two rectangles end above the box, which starts at 91: 89.5 is within two units and
  // 88.5 is not. The third has its right edge at 100, where the text begins, and touching is
  // enough to stay visible.
  const Case cases[] = {
      {"1.5 above", {50, 50, 200, 89.5}, true},
      {"2.5 above", {50, 50, 200, 88.5}, false},
      {"touching the left edge", {0, 50, 100, 150}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGraphicObjects objects;
    TPageObjectsBuilder b(objects);
    b.Text(u"clip", 100, 100, 0, 12, b.Clip(c.clip));
    objects.OptimizeGraphicItems(TPdfOutputFormat::ofPdf, LetterPage);
    EXPECT_EQ(objects.FCharList->GetCount(), c.visible ? 1 : 0);
  }
}

TEST(OptimizeGraphicItems, WordClippedToItsTwoHalvesLeavesOneUnclippedCopy) {
  struct Case {
    const char* name;
    TPdfRect rightClip;
    bool pathBetween;
    int32_t kept;
  };
  // The left copy shows 100 to 124 and the right copy the rest. If the second clip ends at 129.8,
  // the last 0.2 of the word is not covered, so the two copies do not add up to the whole word and
  // both stay.
  const Case cases[] = {
      {"halves meet", {124, 0, 300, 300}, false, 1},
      {"a filled path drawn between", {124, 0, 300, 300}, true, 2},
      {"the word's end left out", {124, 0, 129.8, 300}, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGraphicObjects objects;
    TPageObjectsBuilder b(objects);
    // "split" spans 100 to 130.
    b.Text(u"split", 100, 100, 0, 12, b.Clip({0, 0, 124, 300}));
    // Z-order 1 lies between the copies at 0 and 2. Dropping the earlier copy would change what
    // the filled rectangle covers, so both are kept.
    if (c.pathBetween) b.Rect({90, 80, 120, 110}, 1);
    b.Text(u"split", 100, 100, 2, 12, b.Clip(c.rightClip));
    objects.OptimizeGraphicItems(TPdfOutputFormat::ofWord, LetterPage);
    ASSERT_EQ(objects.FCharList->GetCount(), c.kept);
    if (c.kept == 1) {
      // The later copy survives and loses its clip path, because it now has to show the whole word
      // alone.
      EXPECT_EQ(objects.FCharList->GetText(0)->GetZOrder(), 2);
      EXPECT_EQ(objects.FCharList->GetText(0)->FObjectClipPath, nullptr);
    }
  }
  TGraphicObjects objects;
  TPageObjectsBuilder b(objects);
  b.Text(u"split", 100, 100, 0, 12, b.Clip({0, 0, 124, 300}));
  b.Text(u"split", 100, 100, 2, 12, b.Clip({124, 0, 300, 300}));
  // For PDF both copies stay in the character list, and one entry is recorded in the list of
  // duplicates.
  objects.OptimizeGraphicItems(TPdfOutputFormat::ofPdf, LetterPage);
  EXPECT_EQ(objects.FCharList->GetCount(), 2);
  EXPECT_EQ(objects.FDuplicatedTextList->GetCount(), 1);
}

TEST(OptimizeGraphicItems, TextOutsideItsClipIsDroppedForOtherFormats) {
  TGraphicObjects objects;
  TPageObjectsBuilder b(objects);
  // The clip lies far from the text, so nothing of it would show. It is dropped for Word too,
  // unlike a text outside the page, which Word output keeps.
  b.Text(u"hidden", 100, 100, 0, 12, b.Clip({300, 300, 400, 400}));
  b.Text(u"shown", 100, 200, 1, 12, b.Clip({0, 0, 400, 400}));
  objects.OptimizeGraphicItems(TPdfOutputFormat::ofWord, LetterPage);
  ASSERT_EQ(objects.FCharList->GetCount(), 1);
  EXPECT_EQ(objects.FCharList->GetText(0)->FText, u"shown");
  // The clip contains the text completely and cuts nothing off, so it is removed from the item.
  EXPECT_EQ(objects.FCharList->GetText(0)->FObjectClipPath, nullptr);
}

TEST(OptimizeGraphicItems, DensePagesAndEmptyPageRectanglesSkipTheGrid) {
  TGraphicObjects objects;
  TPageObjectsBuilder b(objects);
  b.Text(u"split", 100, 100, 0, 12, b.Clip({0, 0, 124, 300}));
  b.Text(u"split", 100, 100, 2, 12, b.Clip({124, 0, 300, 300}));
  // Together with the two halves this makes 10001 texts, 90 to a row and all within the page, so
  // none is lost for lying outside.
  for (int i = 0; i < 9999; ++i) b.Text(u"x", 10 + (i % 90) * 6, 300 + (i / 90) * 4, 10 + i);
  objects.OptimizeGraphicItems(TPdfOutputFormat::ofWord, LetterPage);
  // Merging the halves would have left 10000; the full count and the clip path still in place show
  // that the step was skipped.
  EXPECT_EQ(objects.FCharList->GetCount(), 10001);
  EXPECT_NE(objects.FCharList->GetText(0)->FObjectClipPath, nullptr);

  // An empty rectangle, one without width and one whose top lies below its bottom: none has an
  // area that a grid could divide.
  for (const TPdfRect& page : {TPdfRect{}, TPdfRect{0, 0, 0, 792}, TPdfRect{0, 792, 612, 0}}) {
    TGraphicObjects few;
    TPageObjectsBuilder fb(few);
    fb.Text(u"split", 100, 100, 0, 12, fb.Clip({0, 0, 124, 300}));
    fb.Text(u"split", 100, 100, 2, 12, fb.Clip({124, 0, 300, 300}));
    fb.Rect({10, 10, 20, 20}, 3);
    // Skipping the step is no failure: the run still answers true, and the two halves stay as they
    // were.
    EXPECT_TRUE(few.PreprocessLists(TPdfOutputFormat::ofWord, page));
    EXPECT_EQ(few.FCharList->GetCount(), 2);
  }
}

TEST(InsertTextAnnotations, TextFieldsBecomeRegionsWhenAsked) {
  for (bool asked : {true, false}) {
    TGraphicObjects objects;
    if (asked) objects.FListProcesses = {TListProcess::lpInsertAnnotations};
    auto* field = static_cast<TCustomWidgetAnnotation*>(objects.FAnnotationList->AddAnnotation(
        TGraphicAnnotationType::gatWidget, TWidgetFieldType::wftText, TBounds(0, 0, 10, 10), 0, nullptr, nullptr));
    // The field's type is also set in its properties, apart from the type given to AddAnnotation.
    field->FFieldProperties.FFieldType = TWidgetFieldType::wftText;
    // A link is no text field, so with the process on there is still one region and not two.
    objects.FAnnotationList->AddAnnotation(TGraphicAnnotationType::gatLink, TWidgetFieldType::wftUnknown,
                                           TBounds(0, 0, 10, 10), 1, nullptr, nullptr);
    objects.InsertTextAnnotations();
    ASSERT_EQ(objects.FRegionList->GetCount(), asked ? 1 : 0);
    if (asked) {
      // The region refers to the annotation itself, not to a copy of it.
      EXPECT_EQ(objects.FRegionList->GetItem(0)->GetList(0), field);
    }
  }
}

}  // namespace
}  // namespace vl
