// Formula cells of the cell store: recognised texts, array formulas and what-if tables laid over cells,
// and the statistics of ranges.
#include <gtest/gtest.h>

#include <array>

#include "CellFormulas.h"
#include "CellList.h"
#include "FormulaEngineDouble.h"
#include "WorkbookGlobalsDouble.h"

using namespace vl;
using namespace vl::xls;

namespace {

// The order of the members matters: the cell list is built with the globals and the columns, so
// both must exist before it and be destroyed after it.
struct TFormulaStore {
  fixture::TRegisteredFormulaEngine engine;
  fixture::TWorkbookGlobalsDouble globals;
  TColInfoList columns;
  TCellList cells{globals, &columns, nullptr};
};

TCellAddress InputCell(std::u16string_view text) { return GetInputCell(UnicodeString(text), false); }

}  // namespace

TEST(CellFormulas, WhatIfAndArrayTexts) {
  // A what-if text needs both braces and exactly two arguments, in either letter case. One of the
  // two may be empty, but the comma must be there.
  struct {
    const char16_t* Text;
    bool WhatIf;
    const char16_t *Row, *Col;
  } const cases[] = {{u"{=TABLE(A1,B1)}", true, u"A1", u"B1"}, {u"{=table(,B1)}", true, u"", u"B1"},
                     {u"{=TABLE(A1)}", false, u"", u""},       {u"{=TABLE(A1,B1,C1)}", false, u"", u""},
                     {u"{=TABLE(A1,B1)", false, u"", u""},     {u"=TABLE(A1,B1)}", false, u"", u""}};
  for (const auto& c : cases) {
    UnicodeString row, col;
    EXPECT_EQ(IsWhatIf(c.Text, row, col), c.WhatIf) << StringToUTF8(c.Text);
    // The input texts are compared only for a match.
    if (!c.WhatIf) continue;
    EXPECT_EQ(row, c.Row);
    EXPECT_EQ(col, c.Col);
  }
  EXPECT_FALSE(IsArray(u"{"));
  EXPECT_TRUE(IsArray(u"{=A1*2}"));
  // Blanks around the address are ignored, and a text that is no cell gives a null address instead
  // of an error.
  EXPECT_EQ(InputCell(u" B3 "), TCellAddress::Create(3, 2));
  EXPECT_TRUE(InputCell(u"").IsNull());
  EXPECT_TRUE(InputCell(u"no cell").IsNull());
}

TEST(CellFormulas, TableFlagsFromTheInputs) {
  // Positions are stored 0-based, so C4 becomes 3, 2. A single input takes the first pair, and the
  // flags tell whether it is the row or the column input. With both, the row input comes first.
  // With none, the first pair is -1.
  struct {
    const char16_t *Row, *Col;
    int32_t Flags, FirstRow, FirstCol, SecondRow, SecondCol;
  } const cases[] = {{u"", u"C4", 0x00, 3, 2, 0, 0},   {u"B2", u"", 0x04, 1, 1, 0, 0},
                     {u"B2", u"C4", 0x08, 1, 1, 3, 2}, {u"", u"", 0x34, -1, -1, 0, 0}};
  for (const auto& c : cases) {
    TTableRecord table;
    CalcTableFlags(InputCell(c.Row), InputCell(c.Col), table);
    EXPECT_EQ((std::array{table.Flags, table.FirstRow, table.FirstCol, table.SecondRow, table.SecondCol}),
              (std::array{c.Flags, c.FirstRow, c.FirstCol, c.SecondRow, c.SecondCol}))
        << StringToUTF8(c.Row) << "," << StringToUTF8(c.Col);
  }
}

TEST(CellFormulas, ArraysAndTablesPointAtTheirTopLeftCell) {
  TFormulaStore store;
  // The position is 0-based, so the array covers B2:C3.
  store.cells.AddArrayFmla(1, 1, 0, TFormula::Create(u"{=A1:B2*2}", {}, TFormulaSpan::Create(2, 2, true)));
  for (int32_t row : {1, 2})
    for (int32_t col : {1, 2}) {
      const TFormulaRecord* formula = store.cells.GetCell(row, col).Get_AsFormula();
      ASSERT_NE(formula, nullptr);
      // Each cell of the array holds just a reference to the top-left cell. The formula itself is
      // stored once, in that cell's array record.
      EXPECT_EQ(formula->Tokens(), (TFormulaTokens{{TTokenKind::Exp, 1, 1, {}}}));
      EXPECT_EQ(formula->ArrayRecord() != nullptr, row == 1 && col == 1);
    }
  const TArrayRecord* array = store.cells.GetCell(1, 1).Get_AsFormula()->ArrayRecord();
  EXPECT_EQ(array->Range, TXlsCellRange::Create(1, 1, 2, 2));
  EXPECT_EQ(array->Tokens.at(0).Text, u"{=A1:B2*2}");
  // The engine has been told about each of the four cells, not only the top-left one.
  EXPECT_EQ(store.engine->known.size(), 4u);

  store.cells.AddWhatIfTable(TXlsCellRange::Create(4, 0, 6, 1), InputCell(u"A1"), TCellAddress(), 0);
  EXPECT_EQ(store.cells.GetCell(6, 1).Get_AsFormula()->Tokens().at(0).Kind, TTokenKind::Table);
  TCellAddress row_input, col_input;
  TXlsCellRange range;
  store.cells.GetTable(4, 0, row_input, col_input, range);
  // The table was added with 0-based bounds and is reported 1-based, so 4, 0, 6, 1 comes back as
  // 5, 1, 7, 2.
  EXPECT_EQ(range, TXlsCellRange::Create(5, 1, 7, 2));
  EXPECT_EQ(row_input, TCellAddress::Create(1, 1));
  EXPECT_TRUE(col_input.IsNull());
  store.cells.GetTable(5, 0, row_input, col_input, range);  // a cell of the table, not its anchor
  EXPECT_TRUE(range.IsNull());
  // The last row lies before the first, so nothing is added and no row is created.
  store.cells.AddWhatIfTable(TXlsCellRange::Create(9, 3, 8, 3), InputCell(u"A1"), InputCell(u"B1"), 0);
  EXPECT_FALSE(store.cells.HasRow(8));
}

TEST(CellFormulas, StatisticsAndRepeatedValues) {
  TFormulaStore store;
  // Values are set by 0-based positions, while the ranges asked for below are 1-based.
  store.cells.SetValue(0, 0, 3.0, -1);
  store.cells.SetValue(1, 0, -1.0, -1);
  store.cells.SetValue(2, 0, UnicodeString(u"Text"), -1);
  store.cells.SetValue(3, 0, UnicodeString(u"TEXT"), -1);
  store.cells.SetValue(4, 0, 3.0, -1);
  store.cells.SetValue(4, 5, 100.0, -1);  // outside the columns
  double minimum = 0, maximum = 0, sum = 0;
  int64_t count = 0;
  // Rows 1 to 3 hold 3, -1 and a text. The text isn't counted, so the sum is 2 over 2 values, and
  // the null range adds nothing.
  store.cells.GetRangeStatistics({TXlsCellRange::Create(1, 1, 3, 1), TXlsCellRange::Null()}, minimum, maximum, count,
                                 sum);
  EXPECT_EQ((std::array{minimum, maximum, sum}), (std::array{-1.0, 3.0, 2.0}));
  EXPECT_EQ(count, 2);
  // The results still hold the earlier figures here, so this also shows that a range without
  // numbers resets them to 0.
  store.cells.GetRangeStatistics({TXlsCellRange::Create(30, 1, 40, 1)}, minimum, maximum, count, sum);
  EXPECT_EQ((std::array{minimum, maximum, sum}), (std::array{0.0, 0.0, 0.0}));

  std::vector<double> values;
  std::vector<TCellAddress> duplicates;
  // Texts are left out of the values and the sum but do count as repeats, whatever their letter
  // case. Each repeat is listed just before the cell it repeats: row 4 with row 3, then row 5 with
  // row 1.
  store.cells.GetListOfValues({TXlsCellRange::Create(1, 1, 5, 1)}, &values, sum, &duplicates);
  EXPECT_EQ(values, (std::vector<double>{3, -1, 3}));
  EXPECT_EQ(sum, 5);
  EXPECT_EQ(duplicates, (std::vector{TCellAddress::Create(4, 1), TCellAddress::Create(3, 1),
                                      TCellAddress::Create(5, 1), TCellAddress::Create(1, 1)}));
}
