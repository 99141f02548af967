#pragma once
// The formulas of OBJ records (linked cells, input ranges, macros, picture formulas): the reference
// tokens they hold, with their BIFF8 bytes, A1 texts and reference adjustment, and the formula's own
// BIFF8 frame. A token list with any other token is kept as its bytes.
#include <cstdint>
#include <functional>
#include <vector>

#include "CellAddress.h"
#include "KV_Strings.h"
#include "UDrawingWorkbook.h"

namespace vl::xls {

// NameX: a name reached through an extern-sheet entry, as a control's macro is.
enum class TObjTokenKind : int32_t { Ref, Area, Ref3d, Area3d, Name, NameX, Table };

struct TObjToken {
  TObjTokenKind Kind = TObjTokenKind::Ref;
  uint8_t Id = 0x24;  // the BIFF8 token id with its class bits
  int32_t Row1 = 0, Col1 = 0, Row2 = 0, Col2 = 0;  // 0-based
  bool RowAbs1 = false, ColAbs1 = false, RowAbs2 = false, ColAbs2 = false;
  int32_t ExternSheet = 0;  // 3-D and NameX tokens
  int32_t NameIndex = 0;    // 1-based, name tokens
  uint16_t Reserved = 0;    // the second word of a name token

  static TObjToken CellRef(int32_t row, int32_t col, bool row_abs, bool col_abs);
  static TObjToken CellRef3d(int32_t extern_sheet, int32_t row, int32_t col, bool row_abs, bool col_abs);
  static TObjToken AreaRef(int32_t row1, int32_t col1, int32_t row2, int32_t col2, bool abs1, bool abs2, int32_t extern_sheet,
                           bool three_d);
  static TObjToken TableRef(int32_t row, int32_t col);
  // The reference-class name tokens (ids 35 and 57).
  static TObjToken NameRef(int32_t name_index);
  static TObjToken NameXRef(int32_t extern_sheet, int32_t name_index);
};

// Hands a name token's 1-based index over, to read or renumber, with the extern-sheet index of an external-name
// token (-1 for a name token); false drops the formula.
using TObjNameVisitor = std::function<bool(int32_t& name_index, int32_t extern_sheet)>;

struct TObjCellRange {
  bool HasValue = false;
  TCellAddress TopLeft, BottomRight;
};

class TObjTokenList {
 public:
  TObjTokenList() = default;
  explicit TObjTokenList(std::vector<TObjToken> tokens) : tokens_(std::move(tokens)) {}
  static TObjTokenList FromBiff8(const uint8_t* bytes, size_t count);

  bool IsEmpty() const { return tokens_.empty() && raw_.empty(); }
  bool IsRaw() const { return !raw_.empty(); }
  const std::vector<TObjToken>& Tokens() const { return tokens_; }
  TBytes ToBiff8() const;
  // A1 text without "="; empty for a raw list.
  UnicodeString ToText(const IDrawingWorkbook* workbook) const;
  // The cell or range of the last token, with its sheet for 3-D tokens and names.
  TObjCellRange Range(const IDrawingWorkbook* workbook) const;
  bool HasExternRefs(const IDrawingWorkbook* workbook) const;
  // Rows (or columns) from `first` on move by `count`; references inside deleted ones stay at its start.
  void InsertRows(int32_t first, int32_t count, int32_t left, int32_t right);
  void InsertColumns(int32_t first, int32_t count, int32_t top, int32_t bottom);
  // References inside the range move by the offsets.
  void MoveRange(const TXlsCellRange& range, int32_t row_offset, int32_t col_offset);
  // Every name token through the visitor; the list is emptied when it drops the formula.
  void VisitNames(const TObjNameVisitor& visitor);

 private:
  std::vector<TObjToken> tokens_;
  TBytes raw_;
};

// cbFmla, cce, 4 reserved bytes, the tokens, extra bytes, and a pad byte that makes cbFmla even.
class TObjFormula {
 public:
  TObjFormula() = default;
  explicit TObjFormula(TObjTokenList tokens, TBytes extra = {}) : Tokens(std::move(tokens)), Extra(std::move(extra)) {}
  // Reads at pos and moves it past the formula; xeExcelInvalid when it does not fit the data.
  static TObjFormula Read(const TBytes& data, size_t& pos);

  void WriteTo(TBytes& out) const;
  int32_t TotalSize() const;
  bool IsTable() const;
  TCellAddress Address(const IDrawingWorkbook* workbook) const;
  TObjCellRange Range(const IDrawingWorkbook* workbook) const { return Tokens.Range(workbook); }

  TObjTokenList Tokens;
  TBytes Extra;
};

}  // namespace vl::xls
