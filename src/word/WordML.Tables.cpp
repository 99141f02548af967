/*
 * Creates the rows, columns, cells and paragraphs of a table and copies border, margin and cell
 * formatting. The document-data link travels downwards as each part is created, from table to row
 * to cell to paragraph, so it has to be set on the table before rows are added.
 */
#include "WordML.Tables.h"

#include "WordML.Document.h"

namespace vl {

// A null B equals nothing. FAutoColor is not compared, so borders that differ only there count as
// equal.
bool EqualBorders(const TWordMLCustomTableBorderProperties& A, const TWordMLCustomTableBorderProperties* B) {
  return B && A.FLineStyle == B->FLineStyle && A.FLineWidth == B->FLineWidth && A.FColor == B->FColor;
}

void TWordMLCustomTableBorderProperties::Assign(const TWordMLCustomTableBorderProperties& ASource) {
  FLineStyle = ASource.FLineStyle;
  FLineWidth = ASource.FLineWidth;
  FColor = ASource.FColor;
  FAutoColor = ASource.FAutoColor;
}

void TWordMLTableCellMarginProperties::Assign(const TWordMLTableCellMarginProperties& ASource) {
  FMarginPos = ASource.FMarginPos;
  FWidth = ASource.FWidth;
  FWidthRule = ASource.FWidthRule;
}

// Copies field by field, merging state included; a field added to the class needs a line here too.
void TWordMLTableCellProperties::Assign(const TWordMLTableCellProperties& ASource) {
  FWidth = ASource.FWidth;
  FWidthRule = ASource.FWidthRule;
  FLeftBorder.Assign(ASource.FLeftBorder);
  FRightBorder.Assign(ASource.FRightBorder);
  FTopBorder.Assign(ASource.FTopBorder);
  FBottomBorder.Assign(ASource.FBottomBorder);
  FUseTableMargin = ASource.FUseTableMargin;
  FLeftCellMargin.Assign(ASource.FLeftCellMargin);
  FRightCellMargin.Assign(ASource.FRightCellMargin);
  FTopCellMargin.Assign(ASource.FTopCellMargin);
  FBottomCellMargin.Assign(ASource.FBottomCellMargin);
  FVAlign = ASource.FVAlign;
  FShadingProperties.Assign(ASource.FShadingProperties);
  FGridSpan = ASource.FGridSpan;
  FVMerge = ASource.FVMerge;
}

TWordMLParagraph* TWordMLTableCell::AddParagraph() {
  TWordMLParagraph* paragraph = AddNew<TWordMLParagraph>();
  paragraph->FInternalDocumentData = FInternalDocumentData;
  return paragraph;
}

TWordMLTableCell* TWordMLTableRow::AddCell() {
  TWordMLTableCell* cell = AddNew<TWordMLTableCell>();
  cell->FInternalDocumentData = FInternalDocumentData;
  return cell;
}

TWordMLTable::~TWordMLTable() { Clear(); }

TWordMLTableColumn* TWordMLTable::AddColumn() {
  FColumns.push_back(std::make_unique<TWordMLTableColumn>());
  return FColumns.back().get();
}

TWordMLTableRow* TWordMLTable::AddRow() {
  FRows.push_back(std::make_unique<TWordMLTableRow>());
  // The row keeps this value for the cells it creates later.
  FRows.back()->FInternalDocumentData = FInternalDocumentData;
  return FRows.back().get();
}

// Destroys the parts, so pointers obtained from AddColumn and AddRow become invalid; adding more
// parts leaves them valid.
void TWordMLTable::Clear() {
  FColumns.clear();
  FRows.clear();
}

}  // namespace vl
