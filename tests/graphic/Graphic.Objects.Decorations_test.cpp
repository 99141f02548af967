// Paths drawn as text decorations become text attributes; rules typed as text become paths.
#include <gtest/gtest.h>

#include "PageObjectsTestSupport.h"
#include "graphic/Graphic.Objects.h"
#include "graphic/Graphic.PathList.h"
#include "graphic/Graphic.TextList.h"

namespace vl {
namespace {

using test::TPageObjectsBuilder;

// "Hello" at x 10 to 40 on the baseline 100, size 12 (box 91 to 103), z-order 5.
class Decorations : public ::testing::Test {
 protected:
  // The colour has to be set before the word is made, because the word takes it from the builder's
  // state and underlines are later compared with it.
  void SetUp() override {
    Page.State.FFontColor.RGB = 0;  // black
    Word = Page.Text(u"Hello", 10, 100, 5);
  }

  // The width comes before the z-order here, while Page.Line takes them the other way round. The
  // default colour 0 is the black of the word.
  TPdfPath* Stroke(double x1, double x2, double y, double width, int32_t z, TColor colour = 0) {
    TPdfPath* path = Page.Line(x1, y, x2, y, z, width);
    path->FOutline.Color.RGB = colour;
    return path;
  }
  TPdfPath* Box(const TPdfRect& r, int32_t z, TColor fill) { return Page.Rect(r, z, TPathType::ptFill, fill); }

  // Null until a decoration has been assigned, which is why the three checks below test the
  // pointer first.
  const TPdfTextAttributes* Attributes() const { return Word->FAttributes.get(); }
  bool Underlined() const { return Attributes() && Attributes()->FUnderlineWidth > 0; }
  bool StruckOut() const { return Attributes() && Attributes()->FStrikeOutWidth > 0; }
  bool Highlighted() const { return Attributes() && Attributes()->FHighLightColor.RGB != clNone; }

  TGraphicObjects Objects;
  // Must stay declared after Objects: members are initialised in the order of declaration, and the
  // builder is constructed on Objects.
  TPageObjectsBuilder Page{Objects};
  TPdfText* Word = nullptr;
};

TEST_F(Decorations, AThinLineBelowTheBaselineIsAnUnderlineAThickOneIsNot) {
  struct Case {
    double width;
    bool taken;
  };
  for (const Case c : {Case{1, true}, Case{3, false}}) {
    SCOPED_TRACE(c.width);
    TGraphicObjects objects;
    TPageObjectsBuilder page(objects);
    TPdfText* word = page.Text(u"Hello", 10, 100, 5);
    // The height comes to 100 + width / 2, so the upper edge of the stroke lies on the baseline in
    // both cases: width 1 covers 100 to 101, width 3 covers 100 to 103. Thickness alone makes the
    // difference.
    page.Line(10, 100.5 + c.width / 2 - 0.5, 40, 100.5 + c.width / 2 - 0.5, 6, c.width);
    objects.AssignPathsToTexts(TPdfOutputFormat::ofTxt);
    EXPECT_EQ(word->FAttributes && word->FAttributes->FUnderlineWidth > 0, c.taken);
    // A line that became an underline leaves the path list, so it is not drawn a second time as a
    // path.
    EXPECT_EQ(objects.FPathList->GetCount(), c.taken ? 0 : 1);
  }
}

TEST_F(Decorations, AStrikeOutCountsOnlyWhenDrawnAfterTheText) {
  // 97 is the middle of the word's box, (91 + 103) / 2. Z-order 2 puts the line under the word at
  // 5, the later 9 puts it on top.
  Stroke(10, 40, 97, 1, 2);
  Objects.AssignPathsToTexts(TPdfOutputFormat::ofTxt);
  EXPECT_FALSE(StruckOut());
  EXPECT_EQ(Objects.FPathList->GetCount(), 1);

  // The rejected line is still in the list and has to go, or the final count could not reach 0.
  Objects.FPathList->Clear();
  Stroke(10, 40, 97, 1, 9);
  Objects.AssignPathsToTexts(TPdfOutputFormat::ofTxt);
  EXPECT_TRUE(StruckOut());
  EXPECT_EQ(Objects.FPathList->GetCount(), 0);
}

TEST_F(Decorations, ABlackBoxIsNeverAHighlightAColouredOneDrawnBeforeIs) {
  // Highlights are looked for in these tests with this process switched on.
  Objects.FListProcesses = {TListProcess::lpTextDecorateHighLights};
  // The box covers the full height of the word and reaches one unit past it on either side, so its
  // colour is what rules it out.
  Box({9, 91, 41, 103}, 1, 0);
  Objects.AssignPathsToTexts(TPdfOutputFormat::ofTxt);
  EXPECT_FALSE(Highlighted());

  Objects.FPathList->Clear();
  Box({9, 91, 41, 103}, 1, 0x00FFFF);
  Objects.AssignPathsToTexts(TPdfOutputFormat::ofTxt);
  EXPECT_TRUE(Highlighted());
  EXPECT_EQ(Objects.FPathList->GetCount(), 0);
}

TEST_F(Decorations, AColouredBoxHoldingAFilledCellIsNoHighlight) {
  Objects.FListProcesses = {TListProcess::lpTextDecorateHighLights};
  // The grey cell lies wholly inside the yellow box, and both are drawn before the word.
  Box({12, 93, 30, 101}, 1, 0xCCCCCC);
  Box({9, 91, 41, 103}, 2, 0x00FFFF);
  Objects.AssignPathsToTexts(TPdfOutputFormat::ofTxt);
  EXPECT_FALSE(Highlighted());
}

TEST_F(Decorations, PdfOutputLooksForUnderlinesOnlyWhenAskedAndInTheTextColour) {
  Stroke(10, 40, 100.5, 1, 6, 0x0000FF);
  // The same stroke is offered three times: first without the process, then with it but in another
  // colour, finally in the black of the word. A stroke that is turned down stays in the path list,
  // which is why GetPath(0) below still finds it.
  Objects.AssignPathsToTexts(TPdfOutputFormat::ofPdf);
  EXPECT_FALSE(Underlined());
  Objects.FListProcesses = {TListProcess::lpTextDecorateUnderline};
  Objects.AssignPathsToTexts(TPdfOutputFormat::ofPdf);
  EXPECT_FALSE(Underlined());
  Objects.FPathList->GetPath(0)->FOutline.Color.RGB = 0;
  Objects.AssignPathsToTexts(TPdfOutputFormat::ofPdf);
  EXPECT_TRUE(Underlined());
}

// Lines of text above and below a decoration neither take it nor end the search for its word.
TEST(DecorationsOnAPage, ARuleAmongManyLinesMarksOnlyTheWordItRuns) {
  TGraphicObjects objects;
  TPageObjectsBuilder page(objects);
  page.State.FFontColor.RGB = 0;
  std::vector<TPdfText*> words;
  for (int line = 0; line < 12; ++line) words.push_back(page.Text(u"Hello", 10, 100 + 15 * line, line));
  page.Line(10, 190.5, 40, 190.5, 20, 1)->FOutline.Color.RGB = 0;  // under line 6
  // 142 lies 3 above the baseline 145, the same place as 97 in a word on 100. Z-order 21 comes
  // after every word, as a strike-out needs.
  page.Line(10, 142, 40, 142, 21, 1)->FOutline.Color.RGB = 0;      // through line 3
  objects.AssignPathsToTexts(TPdfOutputFormat::ofTxt);
  for (size_t i = 0; i < words.size(); ++i) {
    SCOPED_TRACE(i);
    const TPdfTextAttributes* attributes = words[i]->FAttributes.get();
    EXPECT_EQ(attributes && attributes->FUnderlineWidth > 0, i == 6);
    EXPECT_EQ(attributes && attributes->FStrikeOutWidth > 0, i == 3);
  }
  EXPECT_EQ(objects.FPathList->GetCount(), 0);
}

TEST(DotTextLines, OnlyRunsOfSixOrMoreDashesOrUnderscoresBecomeLines) {
  struct Case {
    std::u16string text;
    bool line;
  };
  // The whole text has to consist of the line character: six characters with one letter among them
  // stay text, and so do five underscores.
  for (const Case& c : {Case{u"------", true}, Case{u"________", true}, Case{u"_____", false},
                        Case{u"-----a", false}, Case{u"--x---", false}}) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    TGraphicObjects objects;
    TPageObjectsBuilder page(objects);
    page.Text(c.text, 10, 100, 3);
    // The builder fills the character list, but the conversion reads the text list. The clone is
    // handed over with release, so the text list's pointer becomes its owner.
    objects.FTextList.reset(static_cast<TPdfTextList*>(objects.FCharList->Clone().release()));
    objects.CreatePathsForDotTextLines();
    ASSERT_EQ(objects.FPathList->GetCount(), c.line ? 1 : 0);
    EXPECT_EQ(objects.FTextList->GetCount(), c.line ? 0 : 1);
    // Without a line there is no path whose shape could be looked at.
    if (!c.line) continue;
    const TPdfShape& shape = objects.FPathList->GetPath(0)->GetShapes().front();
    const double y = c.text[0] == u'-' ? 97 : 100;  // the box's middle, or the baseline
    EXPECT_NEAR(shape.StartPoint.Y, y, 1e-9);
    EXPECT_NEAR(shape.EndPoint.Y, y, 1e-9);
    // The line starts where the text started.
    EXPECT_NEAR(shape.StartPoint.X, 10, 1e-9);
  }
}

}  // namespace
}  // namespace vl
