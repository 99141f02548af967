#pragma once
// What the table recognition does not keep as a table, for every exporter alike: a table of one row
// and more columns than a row of figures has, one whose columns are mostly narrower than a character
// of its text (columns made of the ragged edges of words, not of a grid), or columns of running text
// whose lines wrap from row to row (columns of paragraphs, not of cells).
#include <cstdint>
#include <vector>

namespace vl {

class TCustomGraphic;
class TPdfText;
class TTableElement;

inline constexpr int32_t MaxSingleRowColumns = 20;

// The texts of a table's cells, by row and by cell of the row.
using TTableCellTexts = std::vector<std::vector<std::vector<TPdfText*>>>;

// The mean width of a character of the texts among the items, regions opened; 0 without text.
double MeanCharacterWidth(const std::vector<TCustomGraphic*>& AItems);

// The texts in the cells' contents, regions opened.
TTableCellTexts CellTextsOf(const TTableElement& ATable);

// The rule, with the mean character width of the table's text and the texts its cells would hold.
bool IsNotATable(const TTableElement& ATable, double ACharacterWidth, const TTableCellTexts& ACells);
// The rule with the texts in the table's cells.
bool IsNotATable(const TTableElement& ATable);

}  // namespace vl
