#pragma once
// How formula texts of array formulas and what-if tables are recognised, and the flags of a TABLE record.
#include "CellAddress.h"
#include "FormulaEngine.h"

namespace vl::xls {

// "{=TABLE(row input,column input)}", any case, either input empty.
bool IsWhatIf(const UnicodeString& text, UnicodeString& row_input, UnicodeString& col_input);
// "{" and more.
bool IsArray(const UnicodeString& text);
// The trimmed text as a cell reference; the empty address when it is none.
TCellAddress GetInputCell(const UnicodeString& text, bool r1c1);
// Flags and inputs of a table from its 1-based input cells.
void CalcTableFlags(const TCellAddress& row_input, const TCellAddress& col_input, TTableRecord& table);

}  // namespace vl::xls
