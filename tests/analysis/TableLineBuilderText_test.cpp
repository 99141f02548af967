#include "analysis/TableLineBuilderText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>

#include "analysis/AnalysisTestSupport.h"
#include "graphic/Graphic.TextList.h"

namespace vl {

// The text builder over the page's texts, all of them in one segment, as the table builder hands
// them over.
class GridFromText : public ::testing::Test {
 protected:
  void SetUp() override { Texts.FFreeObjects = false; }

  TPdfText* Text(const std::u16string& text, double left, double baseLine, double width = -1) {
    TPdfText* item = Page.Text(text, left, baseLine, Z++, 12, width);
    Segment.Add(item);
    Texts.Add(item);
    return item;
  }

  // Labels at 50 and right-aligned numbers ending at 300, one row every 20 from 100.
  void LabelsAndNumbers(int32_t rows) {
    const std::u16string labels[] = {u"Apples", u"Pears", u"Plums", u"Cherries", u"Grapes", u"Lemons"};
    const std::u16string numbers[] = {u"1,234", u"56", u"789", u"10", u"2,002", u"3"};
    for (int32_t r = 0; r < rows; ++r) {
      Text(labels[r], 50, 100 + 20 * r);
      const double width = 6.0 * static_cast<double>(numbers[r].size());
      Text(numbers[r], 300 - width, 100 + 20 * r);
    }
  }

  // Labels right-aligned at 150 and numbers right-aligned at 300, one row every 20 from 100.
  void RightAlignedLabelsAndNumbers() {
    const std::u16string labels[] = {u"Apples", u"Pears", u"Plums", u"Cherries"};
    const std::u16string numbers[] = {u"1,234", u"56", u"789", u"10"};
    for (int32_t r = 0; r < 4; ++r) {
      Text(labels[r], 150 - 6.0 * static_cast<double>(labels[r].size()), 100 + 20 * r);
      Text(numbers[r], 300 - 6.0 * static_cast<double>(numbers[r].size()), 100 + 20 * r);
    }
  }

  TTableLineBuilderText& Builder() {
    if (!FBuilder) {
      FBuilder = std::make_unique<TTableLineBuilderText>();
      FBuilder->Initialize(&Segment, &Page.Page, nullptr);
      FBuilder->SetGraphics(&Texts);
    }
    return *FBuilder;
  }

  // The column search alone, before rows and clean-up.
  const TTableLines& ColumnSearch() {
    TTableLineBuilderText& b = Builder();
    b.FTextRegion = std::make_unique<TPdfTextBlockRegion>();
    b.BuildTextRegion();
    b.CalcColumnsOverTextAligns();
    return b.FTextColLines;
  }

  test::TAnalysisPage Page;
  TPdfUntaggedSegment Segment;
  TPdfTextList Texts;
  int32_t Z = 0;
  std::unique_ptr<TTableLineBuilderText> FBuilder;
};

TEST_F(GridFromText, LabelsThenRightAlignedNumbersGiveThreeColumnLines) {
  LabelsAndNumbers(3);
  const TTableLines& lines = ColumnSearch();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].BorderSide, TBorderSide::bsLeft);
  EXPECT_FLOAT_EQ(lines[0].MinPos, 49.5f);
  EXPECT_EQ(lines[1].BorderSide, TBorderSide::bsLeft);
  EXPECT_FLOAT_EQ(lines[1].MinPos, 300 - 30 - 1.0f);  // the widest number starts at 270
  EXPECT_EQ(lines[2].BorderSide, TBorderSide::bsRight);
  EXPECT_FLOAT_EQ(lines[2].MinPos, 300.5f);
  for (const TTableLine& l : lines) {
    EXPECT_EQ(l.Source, TTableLineSource::tsText);
    EXPECT_EQ(l.MinPos, l.MaxPos);
  }
  // Every text of a column carries the alignment it was recognised by.
  EXPECT_EQ(Texts.GetText(0)->FHorzAlign, TGraphicHorzAlign::ghaLeft);
}

TEST_F(GridFromText, AlignmentInTwoLinesGivesNoColumnLine) {
  LabelsAndNumbers(2);
  EXPECT_TRUE(ColumnSearch().empty());
  EXPECT_FALSE(Builder().Execute());
}

TEST_F(GridFromText, StraddlingTextSplitsTheColumnLine) {
  for (int32_t r = 0; r < 7; ++r) {
    Text(u"label", 50, 100 + 20 * r);
    if (r == 3)
      Text(u"a long straddling text", 150, 100 + 20 * r, 110);
    else
      Text(u"value", 200, 100 + 20 * r);
  }
  std::vector<TTableLine> at200;
  for (const TTableLine& l : ColumnSearch())
    if (l.MinPos == 199.5f) at200.push_back(l);
  ASSERT_EQ(at200.size(), 2u);
  // Neither piece covers the straddling line, whose box runs from 151 to 163.
  EXPECT_LT(at200[0].ValueTo, 151);
  EXPECT_GT(at200[1].ValueFrom, 163);
}

TEST_F(GridFromText, UnderscoresWiderThanHalfTheTableBecomeABottomRow) {
  LabelsAndNumbers(2);
  TPdfText* rule = Text(u"______________________________", 60, 130);  // 180 wide, between the rows
  for (int32_t r = 2; r < 5; ++r) {
    Text(u"Item", 50, 100 + 20 * r + 20);
    Text(u"42", 288, 100 + 20 * r + 20);
  }
  ASSERT_TRUE(Builder().Execute());
  bool found = false;
  for (const TTableLine& l : Builder().Rows())
    found = found || (l.BorderSide == TBorderSide::bsBottom && l.MinPos == static_cast<float>(rule->FBaseLine.Y) &&
                      l.ValueFrom == 60.0f && l.ValueTo == 240.0f);
  EXPECT_TRUE(found);
  // The grid is closed on all four sides.
  EXPECT_EQ(Builder().Rows().front().Source, TTableLineSource::tsBorderLine);
  EXPECT_EQ(Builder().Cols().back().Source, TTableLineSource::tsBorderLine);
}

TEST_F(GridFromText, WithoutTextColumnsThePathGridStandsForSmallBlocks) {
  EXPECT_FALSE(Builder().Execute());  // no texts at all
  for (int32_t r = 0; r < 3; ++r) Text(u"turned", 50, 100 + 20 * r)->FFontInfo.FAngle = 90;
  for (float x : {10.0f, 100.0f, 200.0f})
    Builder().Cols().push_back(TTableLine{x, x + 1, -1, -1, 0, 300, TBorderSide::bsLeft, TTableLineSource::tsStroke, 1});
  EXPECT_TRUE(Builder().Execute());
  Builder().Cols().pop_back();
  EXPECT_FALSE(Builder().Execute());
}

TEST_F(GridFromText, RightEdgeBeforeARulingAddsNoColumn) {
  RightAlignedLabelsAndNumbers();
  // Without rulings the right edge of the labels separates them from the numbers.
  Builder().Cols().push_back(TTableLine{40, 41, -1, -1, 80, 170, TBorderSide::bsLeft, TTableLineSource::tsStroke, 1});
  ASSERT_TRUE(Builder().Execute());
  auto textLineAt = [this](float from, float to) {
    for (const TTableLine& l : Builder().Cols())
      if (l.Source == TTableLineSource::tsText && l.MinPos > from && l.MinPos < to) return true;
    return false;
  };
  EXPECT_TRUE(textLineAt(150, 151));
  // A ruling at 160 bounds the labels; no empty column is made between their edge and the ruling.
  FBuilder.reset();
  for (TCustomGraphic* item : Texts.FList) item->FHorzAlign = TGraphicHorzAlign::ghaNone;
  for (float x : {40.0f, 160.0f, 320.0f})
    Builder().Cols().push_back(
        TTableLine{x, x + 1, -1, -1, 80, 170, TBorderSide::bsLeft, TTableLineSource::tsStroke, 1});
  for (float y : {80.0f, 170.0f})
    Builder().Rows().push_back(TTableLine{y, y + 1, -1, -1, 40, 321, TBorderSide::bsTop, TTableLineSource::tsStroke, 1});
  ASSERT_TRUE(Builder().Execute());
  EXPECT_FALSE(textLineAt(150, 160));
  // A ruling that reaches only the first row, and cannot be carried down past a long number that
  // crosses its place, leaves the edge to separate the rows below.
  FBuilder.reset();
  for (TCustomGraphic* item : Texts.FList) item->FHorzAlign = TGraphicHorzAlign::ghaNone;
  Text(u"123,456,789", 155, 180, 145);
  Text(u"Figs", 150 - 24, 180);
  for (float x : {40.0f, 320.0f})
    Builder().Cols().push_back(
        TTableLine{x, x + 1, -1, -1, 80, 190, TBorderSide::bsLeft, TTableLineSource::tsStroke, 1});
  Builder().Cols().insert(Builder().Cols().begin() + 1,
                          TTableLine{160, 161, -1, -1, 80, 106, TBorderSide::bsLeft, TTableLineSource::tsStroke, 1});
  for (float y : {80.0f, 106.0f, 190.0f})
    Builder().Rows().push_back(TTableLine{y, y + 1, -1, -1, 40, 321, TBorderSide::bsTop, TTableLineSource::tsStroke, 1});
  ASSERT_TRUE(Builder().Execute());
  EXPECT_TRUE(textLineAt(150, 151));
}

// Rulings at the given heights across 40 to 321, and column rulings at 40, 160 and 320.
void RuleGrid(TTableLineBuilderText& B, std::initializer_list<float> Rows) {
  for (float x : {40.0f, 160.0f, 320.0f})
    B.Cols().push_back(TTableLine{x, x + 1, -1, -1, Rows.begin()[0], Rows.end()[-1] + 1, TBorderSide::bsLeft,
                                  TTableLineSource::tsStroke, 1});
  for (float y : Rows)
    B.Rows().push_back(TTableLine{y, y + 1, -1, -1, 40, 321, TBorderSide::bsTop, TTableLineSource::tsStroke, 1});
}

bool TextRowBetween(const TTableLines& Rows, float From, float To) {
  return std::any_of(Rows.begin(), Rows.end(), [From, To](const TTableLine& l) {
    return l.Source == TTableLineSource::tsText && l.MinPos > From && l.MinPos < To;
  });
}

TEST_F(GridFromText, WrappedCellBetweenRulingsStaysOneRow) {
  const auto build = [this](bool ruled) {
    FBuilder.reset();
    for (TCustomGraphic* item : Texts.FList) item->FHorzAlign = TGraphicHorzAlign::ghaNone;
    if (ruled) RuleGrid(Builder(), {80, 110, 140, 170, 200});
    EXPECT_TRUE(Builder().Execute());
    return Builder().Rows();
  };
  Text(u"Apples", 50, 100);
  Text(u"1,234", 270, 100, 30);
  Text(u"A long label", 50, 122);  // drawn right before its second line, nothing beside either
  Text(u"continued", 50, 134);
  Text(u"Plums", 50, 160);
  Text(u"789", 282, 160, 18);
  Text(u"Cherries", 50, 190);
  Text(u"10", 288, 190, 12);
  EXPECT_FALSE(TextRowBetween(build(true), 111, 140));
  // Without rulings the lines are rows of their own.
  EXPECT_TRUE(TextRowBetween(build(false), 122, 134));
}

TEST_F(GridFromText, LineDrawnBeforeTheLinesAboveItGetsNoRowUnderARuling) {
  // Drawn first the top and the bottom line, then the two between; a ruling lies above the bottom one.
  for (double y : {100.0, 190.0, 130.0, 160.0}) {
    Text(u"label", 50, y);
    Text(u"42", 288, y, 12);
  }
  RuleGrid(Builder(), {80, 172, 200});
  ASSERT_TRUE(Builder().Execute());
  EXPECT_FALSE(TextRowBetween(Builder().Rows(), 173, 190));
}

}  // namespace vl
