/*
 * Reads the BIFF8 formulas of drawing objects into tokens, adjusts them when cells move, and
 * writes them back. TObjFormula::Read checks the sizes and hands the token bytes to FromBiff8;
 * ToBiff8 and WriteTo are the way back. If one token is not understood, the whole list is kept as
 * raw bytes, so it is written unchanged and the editing methods find no tokens to touch. Tokens
 * count rows and columns from 0, while the cell addresses made from them count from 1. The
 * workbook is asked only about sheets and names.
 */
#include "UObjFormula.h"

#include "BitOps.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

// Base ids without class bits: 0x24, 0x44 and 0x64 all reduce to PtgRef.
enum : uint8_t {
  PtgTbl = 0x02, PtgName = 0x03, PtgRef = 0x04, PtgArea = 0x05, PtgNameX = 0x19, PtgRef3d = 0x1A, PtgArea3d = 0x1B
};

// Token bytes after the id, by the id's base (class bits taken off); 0 for a token kept raw.
size_t TokenLength(uint8_t id) {
  if (id == PtgTbl) return 4;
  // The table token has no class bits and was handled above. Other ids below 0x20 must stop here,
  // or masking would take a plain 0x04 for a cell reference.
  if (id < 0x20) return 0;
  switch (id & 0x1F) {
    case PtgName: case PtgRef: return 4;
    case PtgRef3d: case PtgNameX: return 6;
    case PtgArea: return 8;
    case PtgArea3d: return 10;
    default: return 0;
  }
}

struct TColumnWord {
  int32_t Col;
  bool RowAbs, ColAbs;
};

// The two top bits are set for relative parts, so they are inverted into the absolute flags.
// 0x4002 is column 2 with an absolute row and a relative column; 0xC002 is the same column with
// both relative.
TColumnWord DecodeColumn(uint16_t word) { return {word & 0x3FFF, (word & 0x8000) == 0, (word & 0x4000) == 0}; }

int64_t EncodeColumn(int32_t col, bool row_abs, bool col_abs) {
  return (col & 0x3FFF) | (row_abs ? 0 : 0x8000) | (col_abs ? 0 : 0x4000);
}

// The caller must have checked through TokenLength that the id is known and its bytes are present;
// an id matching no test here would be read as an area.
TObjToken DecodeToken(const TBytes& bytes, size_t at) {
  TObjToken token;
  token.Id = bytes[at];
  const size_t p = at + 1;
  auto word = [&](size_t offset) { return BitOps::GetWord(bytes, p + offset); };
  if (token.Id == PtgTbl) {
    token.Kind = TObjTokenKind::Table;
    token.Row1 = token.Row2 = word(0);
    token.Col1 = token.Col2 = word(2);
    return token;
  }
  const uint8_t base = token.Id & 0x1F;
  if (base == PtgNameX) {
    token.Kind = TObjTokenKind::NameX;
    token.ExternSheet = word(0);
    token.NameIndex = word(2);
    token.Reserved = word(4);
    return token;
  }
  const bool three_d = base == PtgRef3d || base == PtgArea3d;
  // A 3-D token has the extern sheet word in front, which moves its coordinates two bytes on.
  const size_t q = three_d ? 2 : 0;
  if (three_d) token.ExternSheet = word(0);
  if (base == PtgName) {
    token.Kind = TObjTokenKind::Name;
    token.NameIndex = word(0);
    token.Reserved = word(2);
  } else if (base == PtgRef || base == PtgRef3d) {
    token.Kind = three_d ? TObjTokenKind::Ref3d : TObjTokenKind::Ref;
    const TColumnWord c = DecodeColumn(word(q + 2));
    // A single cell fills both corners, so shifting, moving and range code can treat it like an
    // area.
    token.Row1 = token.Row2 = word(q);
    token.Col1 = token.Col2 = c.Col;
    token.RowAbs1 = token.RowAbs2 = c.RowAbs;
    token.ColAbs1 = token.ColAbs2 = c.ColAbs;
  } else {
    token.Kind = three_d ? TObjTokenKind::Area3d : TObjTokenKind::Area;
    // An area stores both rows first and then both columns, not two row and column pairs.
    token.Row1 = word(q);
    token.Row2 = word(q + 2);
    const TColumnWord c1 = DecodeColumn(word(q + 4)), c2 = DecodeColumn(word(q + 6));
    token.Col1 = c1.Col, token.RowAbs1 = c1.RowAbs, token.ColAbs1 = c1.ColAbs;
    token.Col2 = c2.Col, token.RowAbs2 = c2.RowAbs, token.ColAbs2 = c2.ColAbs;
  }
  return token;
}

// Id fixes how many bytes are reserved, Kind which words are written, so the two must agree. Id
// 0x3A reserves 1 + 6 bytes, and Ref3d fills exactly those six.
void EncodeToken(const TObjToken& token, TBytes& out) {
  const size_t at = out.size();
  out.resize(at + 1 + TokenLength(token.Id));
  out[at] = token.Id;
  // Values are cut to 16 bits before they are stored.
  auto set = [&](size_t offset, int64_t value) { BitOps::SetWord(out, at + 1 + offset, value & 0xFFFF); };
  switch (token.Kind) {
    case TObjTokenKind::Table: set(0, token.Row1), set(2, token.Col1); break;
    case TObjTokenKind::Name: set(0, token.NameIndex), set(2, token.Reserved); break;
    case TObjTokenKind::NameX: set(0, token.ExternSheet), set(2, token.NameIndex), set(4, token.Reserved); break;
    case TObjTokenKind::Ref3d: set(0, token.ExternSheet); [[fallthrough]];
    case TObjTokenKind::Ref: {
      const size_t q = token.Kind == TObjTokenKind::Ref3d ? 2 : 0;
      set(q, token.Row1);
      set(q + 2, EncodeColumn(token.Col1, token.RowAbs1, token.ColAbs1));
      break;
    }
    case TObjTokenKind::Area3d: set(0, token.ExternSheet); [[fallthrough]];
    case TObjTokenKind::Area: {
      const size_t q = token.Kind == TObjTokenKind::Area3d ? 2 : 0;
      set(q, token.Row1);
      set(q + 2, token.Row2);
      set(q + 4, EncodeColumn(token.Col1, token.RowAbs1, token.ColAbs1));
      set(q + 6, EncodeColumn(token.Col2, token.RowAbs2, token.ColAbs2));
      break;
    }
  }
}

bool IsThreeD(const TObjToken& token) {
  return token.Kind == TObjTokenKind::Ref3d || token.Kind == TObjTokenKind::Area3d;
}

// A token without a sheet is valid with an empty name, so callers must look at the flag and not at
// the text. A 3-D token is invalid without a workbook or when its sheet falls outside 1 to the
// sheet count.
UnicodeString SheetOf(const TObjToken& token, const IDrawingWorkbook* workbook, bool& valid) {
  valid = true;
  if (!IsThreeD(token)) return {};
  const int32_t sheet = workbook ? workbook->GetSheetOfExternSheet(token.ExternSheet) : 0;
  // A null workbook gave sheet 0, so the first test fails and the pointer is not used.
  valid = sheet >= 1 && sheet <= workbook->Get_SheetCount();
  return valid ? workbook->GetSheetName(sheet) : UnicodeString();
}

bool IsName(const TObjToken& token) { return token.Kind == TObjTokenKind::Name || token.Kind == TObjTokenKind::NameX; }

// True for cells and areas only, which keeps table tokens out of row, column and range moves.
bool IsReference(const TObjToken& token) { return !IsName(token) && token.Kind != TObjTokenKind::Table; }

// Moves one coordinate for inserted (count > 0) or deleted (count < 0) lines from `first` on.
void Shift(int32_t& value, int32_t first, int32_t count) {
  if (value < first) return;
  if (count < 0 && value < first - count) value = first;
  else value += count;
  if (value < 0) value = 0;
}

}  // namespace

TObjToken TObjToken::CellRef(int32_t row, int32_t col, bool row_abs, bool col_abs) {
  TObjToken token;
  token.Kind = TObjTokenKind::Ref;
  // PtgRef with the class bit 0x20, which TokenLength needs in order to recognise it.
  token.Id = 0x24;
  token.Row1 = token.Row2 = row;
  token.Col1 = token.Col2 = col;
  token.RowAbs1 = token.RowAbs2 = row_abs;
  token.ColAbs1 = token.ColAbs2 = col_abs;
  return token;
}

TObjToken TObjToken::CellRef3d(int32_t extern_sheet, int32_t row, int32_t col, bool row_abs, bool col_abs) {
  TObjToken token = CellRef(row, col, row_abs, col_abs);
  // CellRef has set the kind and id of a reference without a sheet; both must be replaced
  // together, as EncodeToken relies on the pair.
  token.Kind = TObjTokenKind::Ref3d;
  token.Id = 0x3A;
  token.ExternSheet = extern_sheet;
  return token;
}

// Each flag covers the row and the column of one corner. The extern sheet is stored in either case
// but written only for a 3-D area.
TObjToken TObjToken::AreaRef(int32_t row1, int32_t col1, int32_t row2, int32_t col2, bool abs1, bool abs2,
                             int32_t extern_sheet, bool three_d) {
  TObjToken token;
  token.Kind = three_d ? TObjTokenKind::Area3d : TObjTokenKind::Area;
  token.Id = three_d ? 0x3B : 0x25;
  token.Row1 = row1, token.Col1 = col1, token.Row2 = row2, token.Col2 = col2;
  token.RowAbs1 = token.ColAbs1 = abs1;
  token.RowAbs2 = token.ColAbs2 = abs2;
  token.ExternSheet = extern_sheet;
  return token;
}

TObjToken TObjToken::TableRef(int32_t row, int32_t col) {
  TObjToken token;
  token.Kind = TObjTokenKind::Table;
  token.Id = PtgTbl;
  token.Row1 = token.Row2 = row;
  token.Col1 = token.Col2 = col;
  return token;
}

TObjToken TObjToken::NameXRef(int32_t extern_sheet, int32_t name_index) {
  TObjToken token;
  token.Kind = TObjTokenKind::NameX;
  // Gives 0x39; the name token in NameRef becomes 0x23 in the same way.
  token.Id = 0x20 | PtgNameX;
  token.ExternSheet = extern_sheet;
  token.NameIndex = name_index;
  return token;
}

TObjToken TObjToken::NameRef(int32_t name_index) {
  TObjToken token;
  token.Kind = TObjTokenKind::Name;
  token.Id = 0x20 | PtgName;
  token.NameIndex = name_index;
  return token;
}

TObjTokenList TObjTokenList::FromBiff8(const uint8_t* bytes, size_t count) {
  const TBytes data(bytes, bytes + count);
  TObjTokenList list;
  for (size_t at = 0; at < count;) {
    const size_t length = TokenLength(data[at]);
    // An unknown or cut-off token discards those already decoded, so a list is never partly
    // understood. With 9 bytes holding two 0x24 tokens, the second would end at 10 and the whole
    // input stays raw.
    if (length == 0 || at + 1 + length > count) {
      list.tokens_.clear();
      list.raw_ = data;
      return list;
    }
    list.tokens_.push_back(DecodeToken(data, at));
    at += 1 + length;
  }
  return list;
}

TBytes TObjTokenList::ToBiff8() const {
  if (IsRaw()) return raw_;
  TBytes out;
  for (const TObjToken& token : tokens_) EncodeToken(token, out);
  return out;
}

TObjCellRange TObjTokenList::Range(const IDrawingWorkbook* workbook) const {
  if (IsRaw() || tokens_.empty()) return {};
  // The last token alone decides the range, however many the list has.
  const TObjToken& token = tokens_.back();
  if (token.Kind == TObjTokenKind::Table) return {};
  if (IsName(token)) {
    int32_t top = 0, left = 0, bottom = 0, right = 0, sheet = 0;
    if (!workbook || !workbook->GetNamedRange(token.NameIndex, top, left, bottom, right, sheet)) return {};
    // Coordinates from GetNamedRange are used as they come, without the + 1 that token coordinates
    // need below. A sheet number under 1 leaves the address without a sheet name.
    const UnicodeString name = sheet >= 1 ? workbook->GetSheetName(sheet) : UnicodeString();
    return {true, TCellAddress::Create(name, top, left, true, true), TCellAddress::Create(name, bottom, right, true, true)};
  }
  bool valid = true;
  const UnicodeString sheet = SheetOf(token, workbook, valid);
  if (!valid) return {};
  return {true, TCellAddress::Create(sheet, token.Row1 + 1, token.Col1 + 1, token.RowAbs1, token.ColAbs1),
          TCellAddress::Create(sheet, token.Row2 + 1, token.Col2 + 1, token.RowAbs2, token.ColAbs2)};
}

UnicodeString TObjTokenList::ToText(const IDrawingWorkbook* workbook) const {
  if (IsRaw() || tokens_.empty()) return {};
  UnicodeString text;
  for (const TObjToken& token : tokens_) {
    if (!text.empty()) text += u",";
    if (token.Kind == TObjTokenKind::Table) continue;
    if (IsName(token)) {
      // A plain name has no extern sheet, which is passed on as -1; VisitNames does the same.
      const int32_t extern_sheet = token.Kind == TObjTokenKind::NameX ? token.ExternSheet : -1;
      text += workbook ? workbook->GetNameText(token.NameIndex, extern_sheet) : UnicodeString();
      continue;
    }
    bool valid = true;
    const UnicodeString sheet = SheetOf(token, workbook, valid);
    if (!valid) {
      // A reference whose sheet cannot be resolved is replaced in the text only; the token keeps
      // its data.
      text += u"#REF!";
      continue;
    }
    // The sheet goes into the first corner alone, so an area names it once.
    const TCellAddress first = TCellAddress::Create(sheet, token.Row1 + 1, token.Col1 + 1, token.RowAbs1, token.ColAbs1);
    text += first.CellRef();
    if (token.Kind == TObjTokenKind::Area || token.Kind == TObjTokenKind::Area3d)
      text += u":" + TCellAddress::Create(token.Row2 + 1, token.Col2 + 1, token.RowAbs2, token.ColAbs2).CellRef();
  }
  return text;
}

// Only 3-D references and NameX tokens carry an extern sheet index, so the others are not looked
// up. A raw list or a null workbook gives false.
bool TObjTokenList::HasExternRefs(const IDrawingWorkbook* workbook) const {
  for (const TObjToken& token : tokens_)
    if ((IsThreeD(token) || token.Kind == TObjTokenKind::NameX) && workbook &&
        workbook->IsExternalWorkbook(token.ExternSheet))
      return true;
  return false;
}

// A reference is shifted as soon as it overlaps the columns left to right; it need not lie within
// them. All arguments count from 0 like the tokens, and a negative count deletes. The extern sheet
// is not consulted.
void TObjTokenList::InsertRows(int32_t first, int32_t count, int32_t left, int32_t right) {
  for (TObjToken& token : tokens_)
    if (IsReference(token) && token.Col2 >= left && token.Col1 <= right) {
      Shift(token.Row1, first, count);
      Shift(token.Row2, first, count);
    }
}

// The counterpart of InsertRows, with the rows top to bottom as the band that a reference has to
// overlap.
void TObjTokenList::InsertColumns(int32_t first, int32_t count, int32_t top, int32_t bottom) {
  for (TObjToken& token : tokens_)
    if (IsReference(token) && token.Row2 >= top && token.Row1 <= bottom) {
      Shift(token.Col1, first, count);
      Shift(token.Col2, first, count);
    }
}

void TObjTokenList::MoveRange(const TXlsCellRange& range, int32_t row_offset, int32_t col_offset) {
  for (TObjToken& token : tokens_) {
    if (!IsReference(token)) continue;
    // Both corners must lie in the moved range; an area that reaches outside it stays where it is.
    if (!range.Contains(token.Row1, token.Col1) || !range.Contains(token.Row2, token.Col2)) continue;
    token.Row1 += row_offset, token.Row2 += row_offset;
    token.Col1 += col_offset, token.Col2 += col_offset;
  }
}

void TObjTokenList::VisitNames(const TObjNameVisitor& visitor) {
  for (TObjToken& token : tokens_)
    if (IsName(token) &&
        !visitor(token.NameIndex, token.Kind == TObjTokenKind::NameX ? token.ExternSheet : -1)) {
      // A false from the visitor empties the whole formula, not just the rejected name. Returning
      // at once is required, since the loop's iterators are no longer valid.
      tokens_.clear();
      return;
    }
}

// The layout is a size word, a word with the token length, four skipped bytes, the tokens and any
// extra bytes. With size 12 and a token length of 5, one byte is left for Extra and pos ends 14
// bytes further on.
TObjFormula TObjFormula::Read(const TBytes& data, size_t& pos) {
  // The end is computed in 64 bits so that adding to pos cannot wrap before the comparison.
  auto require = [&](uint64_t end) {
    if (end > data.size()) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
  };
  require(uint64_t{pos} + 2);
  const uint16_t size = BitOps::GetWord(data, pos);
  pos += 2;
  if (size == 0) return {};
  require(uint64_t{pos} + size);
  if (size < 6) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
  const uint16_t cce = BitOps::GetWord(data, pos) & 0x7FFF;
  // Makes sure the subtraction that gives the extra length below cannot go under zero.
  if (uint32_t{cce} + 6 > size) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
  pos += 6;
  TObjFormula formula(TObjTokenList::FromBiff8(data.data() + pos, cce));
  pos += cce;
  // Takes in the padding byte that WriteTo may have added. A 5-byte token is written with size 12,
  // comes back with one extra byte, and is written with size 12 again, so repeated saving does not
  // make it grow.
  const size_t extra = size - cce - 6u;
  formula.Extra.assign(data.begin() + static_cast<ptrdiff_t>(pos), data.begin() + static_cast<ptrdiff_t>(pos + extra));
  pos += extra;
  return formula;
}

void TObjFormula::WriteTo(TBytes& out) const {
  const TBytes tokens = Tokens.ToBiff8();
  const size_t size = (tokens.empty() ? 0 : tokens.size() + 6) + Extra.size();
  const size_t at = out.size();
  out.resize(at + 2);
  // The stored size is rounded up to an even number, matching the zero byte appended at the end: 5
  // token bytes plus 6 make 11, stored as 12.
  BitOps::SetWord(out, at, int64_t(size + size % 2));
  if (size == 0) return;
  const size_t header = out.size();
  // The new bytes are zero; the token length fills the first two and the other four stay so.
  out.resize(header + 6);
  BitOps::SetWord(out, header, int64_t(tokens.size()));
  out.insert(out.end(), tokens.begin(), tokens.end());
  out.insert(out.end(), Extra.begin(), Extra.end());
  if (size % 2) out.push_back(0);
}

// Measured by writing to a scratch buffer, so it includes the size word and the padding: 2 for an
// empty formula, 14 for a single 5-byte token.
int32_t TObjFormula::TotalSize() const {
  TBytes out;
  WriteTo(out);
  return static_cast<int32_t>(out.size());
}

bool TObjFormula::IsTable() const {
  return !Tokens.IsRaw() && Tokens.Tokens().size() == 1 && Tokens.Tokens()[0].Kind == TObjTokenKind::Table;
}

// The first corner of whatever Range finds, so it follows the last token too.
TCellAddress TObjFormula::Address(const IDrawingWorkbook* workbook) const {
  const TObjCellRange range = Range(workbook);
  return range.HasValue ? range.TopLeft : TCellAddress::Empty();
}

}  // namespace vl::xls
