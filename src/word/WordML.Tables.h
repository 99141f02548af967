/*
 * Models a table as a tree of owned objects. The table keeps its grid columns and its rows in two
 * separate vectors, a row is a list of cells, and a cell is a list of paragraphs. Table, row and
 * cell each hold one property object by value, and these are built from border and margin objects
 * that fix their side when they are constructed. The table and cell property classes share a base
 * whose tag tells the concrete class, so code that holds a base pointer can pick the right cast.
 * Sizes usually come as a number plus a type that says how to read it, and the two have to be
 * changed together.
 */
#pragma once
// Tables of the Word model: grid columns, rows of cells holding paragraphs, and the table, row and
// cell properties with borders, cell margins, shading, spans and vertical merges.
#include <cstdint>
#include <memory>
#include <vector>

#include "Office.ML.h"
#include "WordML.Properties.h"

namespace vl {

class TWordMLDocumentData;
class TWordMLParagraph;

enum class TWMLTablePropertiesType : uint8_t {
  wmlTablePropertiesType_Table,
  wmlTablePropertiesType_Row,
  wmlTablePropertiesType_Column,
  wmlTablePropertiesType_Cell,
  wmlTablePropertiesType_Border,
  wmlTablePropertiesType_CellMargin,
};
// Tells which position enum a border carries: a table border also has the two inside positions, a
// cell border has outer sides only.
enum class TWMLBorderPropertiesType : uint8_t { wmlBorderPropertiesType_Table, wmlBorderPropertiesType_Cell };
enum class TWMLTableBorderLineStyle : uint8_t {
  wmlTableBorderLineStyle_Single,
  wmlTableBorderLineStyle_Dashed,
  wmlTableBorderLineStyle_DotDash,
  wmlTableBorderLineStyle_Dotted,
  wmlTableBorderLineStyle_DashSmallGap,
  wmlTableBorderLineStyle_DotDotDash,
  wmlTableBorderLineStyle_Double,
  wmlTableBorderLineStyle_Triple,
  wmlTableBorderLineStyle_ThinThickSmallGap,
  wmlTableBorderLineStyle_ThickThinSmallGap,
  wmlTableBorderLineStyle_ThinThickThinSmallGap,
  wmlTableBorderLineStyle_ThinThickMediumGap,
  wmlTableBorderLineStyle_ThickThinMediumGap,
  wmlTableBorderLineStyle_ThinThickThinMediumGap,
};
// The numbering differs from the cell enum below: value 1 is Top here but Right there, and value 3
// is Right here but Bottom there. Translate between the two by name, never by casting the number.
enum class TWMLTableBorderPosition : uint8_t {
  wmlTableBorderPosition_Left,
  wmlTableBorderPosition_Top,
  wmlTableBorderPosition_Bottom,
  wmlTableBorderPosition_Right,
  wmlTableBorderPosition_InsideH,
  wmlTableBorderPosition_InsideV,
};
enum class TWMLCellBorderPosition : uint8_t {
  wmlCellBorderPosition_Left,
  wmlCellBorderPosition_Right,
  wmlCellBorderPosition_Top,
  wmlCellBorderPosition_Bottom,
};
enum class TWMLTableCellMarginPosition : uint8_t {
  wmlTableCellMarginPosition_Left,
  wmlTableCellMarginPosition_Right,
  wmlTableCellMarginPosition_Top,
  wmlTableCellMarginPosition_Bottom,
};
// Says how the width or indent stored beside it is to be read; the number alone has no meaning
// without it.
enum class TWMLTableWidthPropertyType : uint8_t {
  wmlTableWidthPropertyType_Auto,
  wmlTableWidthPropertyType_Twips,
  wmlTableWidthPropertyType_Percent,
};
enum class TWMLTableTextWrap : uint8_t { wmlTableTextWrap_NoWrap, wmlTableTextWrap_Circumfluent };
enum class TWMLTableHorzAnchor : uint8_t {
  wmlTableHorzAnchor_Page,
  wmlTableHorzAnchor_PageMargin,
  wmlTableHorzAnchor_Column,
};
enum class TWMLTableLayoutType : uint8_t { wmlTableLayoutType_AutoFit, wmlTableLayoutType_Fixed };
enum class TWMLVerticalJustificationValue : uint8_t {
  wmlVerticalJustificationValue_Top,
  wmlVerticalJustificationValue_Center,
  wmlVerticalJustificationValue_Bottom,
  wmlVerticalJustificationValue_Both,
};
// A merged block still has a cell in each row it covers. A cell three rows high is stored as
// ReStart, Continue, Continue down the same grid column, and None marks a cell outside any merge.
enum class TWMLVMergeType : uint8_t { wmlVMergeType_None, wmlVMergeType_ReStart, wmlVMergeType_Continue };

// The tag is const and is supplied by each derived class, so it always matches the object. A const
// member also deletes the implicit assignment operator for the whole family, which is why values
// are copied through the Assign methods and not with "=".
class TWordMLCustomTableProperties : public TCustomOfficeML {
 public:
  explicit TWordMLCustomTableProperties(TWMLTablePropertiesType AType)
      : TCustomOfficeML(TOfficeMLType::mltTableProperties), FTablePropertiesType(AType) {}

  const TWMLTablePropertiesType FTablePropertiesType;
};

class TWordMLCustomTableBorderProperties : public TWordMLCustomTableProperties {
 public:
  explicit TWordMLCustomTableBorderProperties(TWMLBorderPropertiesType AType)
      : TWordMLCustomTableProperties(TWMLTablePropertiesType::wmlTablePropertiesType_Border),
        FBorderPropertiesType(AType) {}
  // Line style, width, colour and the automatic-colour flag.
  void Assign(const TWordMLCustomTableBorderProperties& ASource);

  const TWMLBorderPropertiesType FBorderPropertiesType;
  TWMLTableBorderLineStyle FLineStyle = TWMLTableBorderLineStyle::wmlTableBorderLineStyle_Single;
  int32_t FLineWidth = 0;
  // Independent of FColor, which holds 0 while this is true. A border with the flag set and one
  // with the flag clear and colour 0 therefore compare equal in EqualBorders if style and width
  // match; check the flag separately where it matters.
  bool FAutoColor = true;
  TColor FColor = 0;
};

// Line styles, widths and colours equal (not the automatic-colour flag); false against none.
bool EqualBorders(const TWordMLCustomTableBorderProperties& A, const TWordMLCustomTableBorderProperties* B);

class TWordMLTableBorderProperties : public TWordMLCustomTableBorderProperties {
 public:
  explicit TWordMLTableBorderProperties(TWMLTableBorderPosition APosition)
      : TWordMLCustomTableBorderProperties(TWMLBorderPropertiesType::wmlBorderPropertiesType_Table),
        FBorderPos(APosition) {}

  // Fixed for life, so a border object cannot be moved to another side; copy its look into the
  // object that already stands for that side.
  const TWMLTableBorderPosition FBorderPos;
};

class TWordMLCellBorderProperties : public TWordMLCustomTableBorderProperties {
 public:
  explicit TWordMLCellBorderProperties(TWMLCellBorderPosition APosition)
      : TWordMLCustomTableBorderProperties(TWMLBorderPropertiesType::wmlBorderPropertiesType_Cell),
        FBorderPos(APosition) {}

  const TWMLCellBorderPosition FBorderPos;
};

class TWordMLTableCellMarginProperties : public TWordMLCustomTableProperties {
 public:
  explicit TWordMLTableCellMarginProperties(TWMLTableCellMarginPosition APosition)
      : TWordMLCustomTableProperties(TWMLTablePropertiesType::wmlTablePropertiesType_CellMargin),
        FMarginPos(APosition) {}
  void Assign(const TWordMLTableCellMarginProperties& ASource);

  // With the Twips rule below, the default is a real margin of zero and not "unspecified".
  int32_t FWidth = 0;
  TWMLTableWidthPropertyType FWidthRule = TWMLTableWidthPropertyType::wmlTableWidthPropertyType_Twips;
  // Not const, unlike the borders' FBorderPos, so the type itself does not stop code from changing
  // the side.
  TWMLTableCellMarginPosition FMarginPos;
};

// Placement of a floating table; both anchors Page.
struct TWordMLTablePositionProperties {
  // Plain values with no tag or base, so this struct, unlike the property classes, can be copied
  // with "=".
  int32_t FLeftFromText = 0;
  int32_t FRightFromText = 0;
  int32_t FTablePosX = 0;
  int32_t FTablePosY = 0;
  // The position is a distance from its anchor. With Page, an X of 0 is the page's edge and not
  // the text margin, so changing an anchor without adjusting the position moves the table.
  TWMLTableHorzAnchor FTableAnchorX = TWMLTableHorzAnchor::wmlTableHorzAnchor_Page;
  TWMLVAnchorValue FTableAnchorY = TWMLVAnchorValue::wmlVAnchorValue_Page;
};

class TWordMLTableProperties : public TWordMLCustomTableProperties {
 public:
  TWordMLTableProperties() : TWordMLCustomTableProperties(TWMLTablePropertiesType::wmlTablePropertiesType_Table) {}

  TWordMLTableBorderProperties FLeftBorder{TWMLTableBorderPosition::wmlTableBorderPosition_Left};
  TWordMLTableBorderProperties FRightBorder{TWMLTableBorderPosition::wmlTableBorderPosition_Right};
  TWordMLTableBorderProperties FTopBorder{TWMLTableBorderPosition::wmlTableBorderPosition_Top};
  TWordMLTableBorderProperties FBottomBorder{TWMLTableBorderPosition::wmlTableBorderPosition_Bottom};
  // The inside borders are the lines between rows (H) and between columns (V). Cells have no such
  // pair, so an inside line maps to different sides of neighbouring cells: InsideH is the bottom
  // of one and the top of the one below.
  TWordMLTableBorderProperties FInsideHBorder{TWMLTableBorderPosition::wmlTableBorderPosition_InsideH};
  TWordMLTableBorderProperties FInsideVBorder{TWMLTableBorderPosition::wmlTableBorderPosition_InsideV};
  // The default margins of all cells.
  TWordMLTableCellMarginProperties FLeftCellMargin{TWMLTableCellMarginPosition::wmlTableCellMarginPosition_Left};
  TWordMLTableCellMarginProperties FRightCellMargin{TWMLTableCellMarginPosition::wmlTableCellMarginPosition_Right};
  TWordMLTableCellMarginProperties FTopCellMargin{TWMLTableCellMarginPosition::wmlTableCellMarginPosition_Top};
  TWordMLTableCellMarginProperties FBottomCellMargin{TWMLTableCellMarginPosition::wmlTableCellMarginPosition_Bottom};
  TWMLTableTextWrap FTableTextWrap = TWMLTableTextWrap::wmlTableTextWrap_NoWrap;  // Circumfluent floats
  TWordMLTablePositionProperties FPosition;
  // Read together with FIndentType, which starts as Auto; a length set here needs its type set as
  // well.
  int32_t FIndent = 0;
  TWMLTableWidthPropertyType FIndentType = TWMLTableWidthPropertyType::wmlTableWidthPropertyType_Auto;
  TWMLTableLayoutType FLayoutType = TWMLTableLayoutType::wmlTableLayoutType_AutoFit;
  TWMLJcValueType FAlignment = TWMLJcValueType::wmlJcValueType_Left;
};

class TWordMLTableRowProperties : public TWordMLCustomTableProperties {
 public:
  TWordMLTableRowProperties() : TWordMLCustomTableProperties(TWMLTablePropertiesType::wmlTablePropertiesType_Row) {}

  // Read together with FHeightRuleType, which starts as Auto.
  int32_t FHeight = 0;
  bool FSplitWithPageBreak = true;          // may break across pages
  bool FRepeatHeaderWithPageBreak = false;  // repeated as header on each page
  TWMLHeightRuleType FHeightRuleType = TWMLHeightRuleType::wmlHeightRuleType_Auto;
  TWMLJcValueType FAlignment = TWMLJcValueType::wmlJcValueType_Left;
};

class TWordMLTableCellProperties : public TWordMLCustomTableProperties {
 public:
  TWordMLTableCellProperties() : TWordMLCustomTableProperties(TWMLTablePropertiesType::wmlTablePropertiesType_Cell) {}
  void Assign(const TWordMLTableCellProperties& ASource);

  // Starts at 0 with the rule Auto, which means no width has been chosen rather than a width of
  // nothing.
  int32_t FWidth = 0;
  TWMLTableWidthPropertyType FWidthRule = TWMLTableWidthPropertyType::wmlTableWidthPropertyType_Auto;
  TWordMLCellBorderProperties FLeftBorder{TWMLCellBorderPosition::wmlCellBorderPosition_Left};
  TWordMLCellBorderProperties FRightBorder{TWMLCellBorderPosition::wmlCellBorderPosition_Right};
  TWordMLCellBorderProperties FTopBorder{TWMLCellBorderPosition::wmlCellBorderPosition_Top};
  TWordMLCellBorderProperties FBottomBorder{TWMLCellBorderPosition::wmlCellBorderPosition_Bottom};
  bool FUseTableMargin = true;  // the table's cell margins instead of its own
  // These four count only while FUseTableMargin is false. Since it starts true, giving a cell its
  // own margin takes two steps: fill in the sides and clear the flag. Sides left alone then become
  // 0 twips, not the table's default.
  TWordMLTableCellMarginProperties FLeftCellMargin{TWMLTableCellMarginPosition::wmlTableCellMarginPosition_Left};
  TWordMLTableCellMarginProperties FRightCellMargin{TWMLTableCellMarginPosition::wmlTableCellMarginPosition_Right};
  TWordMLTableCellMarginProperties FTopCellMargin{TWMLTableCellMarginPosition::wmlTableCellMarginPosition_Top};
  TWordMLTableCellMarginProperties FBottomCellMargin{TWMLTableCellMarginPosition::wmlTableCellMarginPosition_Bottom};
  TWordMLShadingProperties FShadingProperties;
  TWMLVerticalJustificationValue FVAlign = TWMLVerticalJustificationValue::wmlVerticalJustificationValue_Top;
  // Makes a cell's index differ from its grid column. In a four-column table a row with spans 1,
  // 2, 1 has three cells, and the cell at index 2 stands in column 3. Sum the spans before a cell
  // to find its column.
  int32_t FGridSpan = 1;  // grid columns covered
  TWMLVMergeType FVMerge = TWMLVMergeType::wmlVMergeType_None;
};

class TWordMLTableColumn : public TCustomOfficeML {
 public:
  TWordMLTableColumn() : TCustomOfficeML(TOfficeMLType::mltTableColumn) {}

  int32_t FWidth = 0;
};

class TWordMLTableCell : public TCustomOfficeMLList {
 public:
  TWordMLTableCell() : TCustomOfficeMLList(TOfficeMLType::mltTableCell) {}
  TWordMLParagraph* AddParagraph();

  // Null until it is set, and not freed with the cell, since a raw pointer owns nothing by itself.
  TWordMLDocumentData* FInternalDocumentData = nullptr;
  TWordMLTableCellProperties FProperties;
};

class TWordMLTableRow : public TCustomOfficeMLList {
 public:
  TWordMLTableRow() : TCustomOfficeMLList(TOfficeMLType::mltTableRow) {}
  TWordMLTableCell* AddCell();
  // The cast is unchecked, so a row's list must hold nothing but cells.
  TWordMLTableCell* GetCell(int32_t AIndex) const { return static_cast<TWordMLTableCell*>(GetItem(AIndex)); }

  TWordMLDocumentData* FInternalDocumentData = nullptr;
  TWordMLTableRowProperties FProperties;
};

// Not a TCustomOfficeMLList, unlike rows and cells: code that walks children through the list
// interface must handle a table separately and go through FRows.
class TWordMLTable : public TCustomOfficeML {
 public:
  TWordMLTable() : TCustomOfficeML(TOfficeMLType::mltTable) {}
  ~TWordMLTable() override;

  TWordMLTableColumn* AddColumn();
  TWordMLTableRow* AddRow();
  // Counts grid columns, which may be more than the cells of a row when cells span.
  int32_t GetColumnCount() const { return static_cast<int32_t>(FColumns.size()); }
  int32_t GetRowCount() const { return static_cast<int32_t>(FRows.size()); }
  // There is no bounds check: the index must lie between 0 and the count less one, and a negative
  // one turns into a huge size_t. The table keeps ownership. The pointer survives later additions,
  // because only the unique_ptrs move when the vector grows, but it dangles after Clear.
  TWordMLTableColumn* GetColumn(int32_t AIndex) const { return FColumns[static_cast<size_t>(AIndex)].get(); }
  TWordMLTableRow* GetRow(int32_t AIndex) const { return FRows[static_cast<size_t>(AIndex)].get(); }
  // Frees the columns, then the rows.
  void Clear();

  TWordMLDocumentData* FInternalDocumentData = nullptr;
  TWordMLTableProperties FTableProperties;
  // Declared before FRows, so plain member destruction would free the rows first, the reverse of
  // the order in Clear.
  std::vector<std::unique_ptr<TWordMLTableColumn>> FColumns;
  std::vector<std::unique_ptr<TWordMLTableRow>> FRows;
};

}  // namespace vl
