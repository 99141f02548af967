// The rule of what the table recognition keeps as a table, on grids of known columns and texts.
#include "analysis/NotATable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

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
  EXPECT_FALSE(IsNotATable(*narrow, 5, CellTextsOf(*narrow)));
}

// A grid whose cells hold the given lines, one per row and column, 5 wide a letter.
std::unique_ptr<TTableElement> TextGrid(test::TTextMaker& AMaker, const std::vector<std::vector<std::string>>& ARows,
                                        float AWidth) {
  auto table = std::make_unique<TTableElement>();
  for (size_t i = 0; i < ARows.size(); ++i) {
    TTableRow* row = table->AddRow(nullptr, static_cast<int32_t>(ARows[i].size()));
    row->FRowTop = 14.0f * static_cast<float>(i);
    row->FRowHeight = 14;
    for (size_t j = 0; j < ARows[i].size(); ++j) {
      TTableCell& cell = *row->FCellList[j];
      cell.FCellLeft = AWidth * static_cast<float>(j);
      cell.FCellWidth = AWidth;
      const std::string& line = ARows[i][j];
      if (line.empty()) continue;
      cell.FContent->Add(
          AMaker.Word(UTF8ToString(line), cell.FCellLeft, 5.0 * static_cast<double>(line.size()), row->FRowTop + 11, 1)
              ->Clone()
              .release());
    }
  }
  table->FColumns->Initialize();
  return table;
}

// Three columns of one paragraph each, wrapped where the next word would not have fitted in 25 letters.
std::vector<std::vector<std::string>> ThreeColumnsOfText() {
  return {{"the river runs past the", "a cloud stands over the", "every ember of the fire"},
          {"stone where the maple", "hills and the orchard", "glows in the lantern of"},
          {"grows beside a copper", "lies beneath its quiet", "a harbor where the old"},
          {"gate. Its violet leaves", "shadow until the falcon", "timber boats wait for"},
          {"fall into the meadow", "returns to its nest", "the silver morning tide"}};
}

TEST(NotATable, ColumnsOfRunningTextAreNoTables) {
  auto ragged = ThreeColumnsOfText();
  auto shortLines = ThreeColumnsOfText();  // below a wide first row, lines that leave room for the next word
  auto figures = ThreeColumnsOfText();
  auto headings = ThreeColumnsOfText();  // each row starts a new capitalised entry
  for (size_t r = 0; r < shortLines.size(); ++r) {
    for (std::string& cell : shortLines[r])
      if (r > 0) cell = cell.substr(0, cell.find(' ', cell.find(' ') + 1));
    figures[r][1] = std::to_string(1000 + 37 * r) + "," + std::to_string(10 + r);
    figures[r][2] = std::to_string(2000 + 41 * r) + "," + std::to_string(20 + r);
    for (std::string& cell : headings[r]) cell[0] = static_cast<char>(std::toupper(cell[0]));
  }
  const struct {
    const char* Name;
    std::vector<std::vector<std::string>> Rows;
    bool Table;
  } cases[] = {{"three columns of wrapped lines", ragged, false},
               {"lines that leave room for the next word", shortLines, true},
               {"one column of text beside two of figures", figures, true},
               {"rows of capitalised entries", headings, true},
               {"two rows only", {ragged[0], ragged[1]}, true}};
  for (const auto& c : cases) {
    test::TTextMaker maker;
    const auto table = TextGrid(maker, c.Rows, 130);
    EXPECT_EQ(!IsNotATable(*table), c.Table) << c.Name;
  }
}

}  // namespace
}  // namespace vl
