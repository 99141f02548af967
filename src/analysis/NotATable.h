#pragma once
// What the table recognition does not keep as a table, for every exporter alike: a table of one row
// and more columns than a row of figures has, or one whose columns are mostly narrower than a
// character of its text (columns made of the ragged edges of words, not of a grid).
#include <cstdint>
#include <vector>

namespace vl {

class TCustomGraphic;
class TTableElement;

inline constexpr int32_t MaxSingleRowColumns = 20;

// The mean width of a character of the texts among the items, regions opened; 0 without text.
double MeanCharacterWidth(const std::vector<TCustomGraphic*>& AItems);

// The rule, with the mean character width of the table's text.
bool IsNotATable(const TTableElement& ATable, double ACharacterWidth);
// The rule with the character width of the texts in the table's cells.
bool IsNotATable(const TTableElement& ATable);

}  // namespace vl
