// The rule of what the table recognition keeps as a table, on grids of known columns and texts.
#include "analysis/NotATable.h"

#include <gtest/gtest.h>

#include "graphic/TableRegion.h"
#include "graphic/TextRegionTestSupport.h"

namespace vl {
namespace {

// A table of ARows rows of equal columns AWidth wide, each cell holding one text of ALetters letters
// of AWidthPerLetter each.
std::unique_ptr<TTableElement> Grid(test::TTextMaker& AMaker, size_t ARows, size_t AColumns, float AWidth,
                                    size_t ALetters, double AWidthPerLetter) {
  auto table = std::make_unique<TTableElement>();
  for (size_t i = 0; i < ARows; ++i) {
    TTableRow* row = table->AddRow(nullptr, static_cast<int32_t>(AColumns));
    row->FRowTop = 20.0f * static_cast<float>(i);
    row->FRowHeight = 20;
    for (size_t j = 0; j < AColumns; ++j) {
      TTableCell& cell = *row->FCellList[j];
      cell.FCellLeft = AWidth * static_cast<float>(j);
      cell.FCellWidth = AWidth;
      cell.FContent->Add(AMaker.Word(UnicodeString(ALetters, u'x'), cell.FCellLeft, ALetters * AWidthPerLetter,
                                     row->FRowTop + 15, 1)->Clone().release());
    }
  }
  table->FColumns->Initialize();
  return table;
}

TEST(NotATable, OneRowOfManyColumnsAndColumnsNarrowerThanTheirLettersAreNoTables) {
  const struct {
    const char* Name;
    size_t Rows, Columns;
    float Width;
    bool Table;
  } cases[] = {{"one row of 21 columns", 1, 21, 40, false},  {"one row of 20 columns", 1, 20, 40, true},
               {"columns narrower than a letter", 12, 30, 4, false}, {"columns of words", 12, 30, 40, true},
               {"two rows of 40 columns", 2, 40, 40, true}};
  for (const auto& c : cases) {
    test::TTextMaker maker;
    const auto table = Grid(maker, c.Rows, c.Columns, c.Width, 4, 5);
    EXPECT_EQ(!IsNotATable(*table), c.Table) << c.Name;
  }
}

TEST(NotATable, TheCharacterWidthIsTheMeanOverTheTextsAndOpensRegions) {
  test::TTextMaker maker;
  const auto table = Grid(maker, 2, 2, 40, 4, 5);
  std::vector<TCustomGraphic*> items;
  for (const auto& row : table->FRowList)
    for (const auto& cell : row->FCellList) items.push_back(cell->FContent.get());
  EXPECT_DOUBLE_EQ(MeanCharacterWidth(items), 5);
  EXPECT_EQ(MeanCharacterWidth({}), 0);
  // A few columns narrower than a letter, as spanned headers leave, keep the table.
  auto narrow = Grid(maker, 3, 6, 40, 4, 5);
  narrow->FColumns->GetColumn(0)->Right = narrow->FColumns->GetColumn(0)->Left + 2;
  EXPECT_FALSE(IsNotATable(*narrow, 5));
}

}  // namespace
}  // namespace vl
