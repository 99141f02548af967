// Recognised tables into the cells their grid prepared.
#include "Adapter.Spreadsheet.DudiDur.h"
#include "ExcelUtils.h"

#include <cmath>

#include "graphic/TextRegions.h"
#include "spreadsheet/XlsFile.h"

namespace vl::excel {

// Writes a recognised table into sheet cells, starting at the row and column where its placement
// begins. WriteTable sets these offsets, WriteCells has LayTable sort the table's cells into
// groups, and WriteTableCell writes one group: format and text first, then text that overflows,
// then paths and images. The text passes through the shared FTextContent list, which is filled for
// one group at a time and emptied again. Paths and images go on to the same internal writers that
// serve graphics outside tables.
xls::TExcelColor ExcelRgb(TColor AColor) {
  return xls::TExcelColor::FromArgb(static_cast<uint8_t>(AColor & 0xFF), static_cast<uint8_t>((AColor >> 8) & 0xFF),
                                    static_cast<uint8_t>((AColor >> 16) & 0xFF), 0);
}

namespace {

// Returns a reference, so the caller changes the border set in place.
xls::TWbOneBorder& FormatBorder(xls::TWbBorders& ABorders, TBorderAnchor AAnchor) {
  switch (AAnchor) {
    case TBorderAnchor::baLeft: return ABorders.Left;
    case TBorderAnchor::baTop: return ABorders.Top;
    case TBorderAnchor::baRight: return ABorders.Right;
    default: return ABorders.Bottom;
  }
}

// An alignment not listed leaves the format's own setting untouched.
void SetExcelCellAlignment(const TCellAlignment& AAlignment, xls::TWbFormat& AFormat) {
  switch (AAlignment.HorzAlign) {
    case THorizontalAlign::haLeft: AFormat.HAlignment = xls::THWbAlignment::Left; break;
    case THorizontalAlign::haRight: AFormat.HAlignment = xls::THWbAlignment::Right; break;
    case THorizontalAlign::haCenter: AFormat.HAlignment = xls::THWbAlignment::Center; break;
    case THorizontalAlign::haJustify: AFormat.HAlignment = xls::THWbAlignment::Justify; break;
    default: break;
  }
  switch (AAlignment.VertAlign) {
    case TVerticalAlign::vaTop: AFormat.VAlignment = xls::TVWbAlignment::Top; break;
    case TVerticalAlign::vaBottom: AFormat.VAlignment = xls::TVWbAlignment::Bottom; break;
    case TVerticalAlign::vaCenter: AFormat.VAlignment = xls::TVWbAlignment::Center; break;
    default: break;
  }
}

// Clears the flag however the walk ends.
struct TInsideTable {
  bool& Flag;
  // The flag ends as false, not as its former value, so two guards on one flag must not be nested.
  explicit TInsideTable(bool& AFlag) : Flag(AFlag) { Flag = true; }
  ~TInsideTable() { Flag = false; }
};

}  // namespace

// The limits are exclusive: a single line of width 1 is Thin, 1.5 and 2 are Medium, 2.5 is Thick.
// Dotted and double lines have one weight whatever the width.
xls::TWbBorderStyle GetBorderStyle(TTableBorderStyle AStyle, float AWidth) {
  using B = xls::TWbBorderStyle;
  switch (AStyle) {
    case TTableBorderStyle::tbsSingle: return AWidth > 2 ? B::Thick : AWidth > 1 ? B::Medium : B::Thin;
    case TTableBorderStyle::tbsDot: return B::Dotted;
    case TTableBorderStyle::tbsDouble: return B::Double;
    case TTableBorderStyle::tbsDash: return AWidth > 1 ? B::MediumDashed : B::Dashed;
    case TTableBorderStyle::tbsSmallDash: return AWidth > 1 ? B::MediumDashDot : B::DashDot;
    default: return B::None;
  }
}

void TDudiDurAdapter::WriteTable(TTableElement* ATable) {
  if (!ATable) return;
  const TExcelGraphic* placed = FExcelGraphicList->GetItemByZOrder(ATable->GetZOrder());
  if (!placed) return;
  // Both offsets must be set before WriteCells, which hands them to LayTable.
  FRowOffset = placed->GetExcelRect().RowRange.First;
  FColOffset = placed->GetExcelRect().ColRange.First;
  WriteCells(*ATable);
}

void TDudiDurAdapter::WriteCells(TTableElement& ATable) {
  TInsideTable inside(FIsInsideTable);
  for (const TSheetCellGroup& group : LayTable(ATable, FColOffset, FRowOffset).Groups) WriteTableCell(group);
}

// A group may hold several table cells that share one place on the sheet. Borders, background and
// alignment come from its first member, the text from all of them in order. A group must have at
// least one member.
void TDudiDurAdapter::WriteTableCell(const TSheetCellGroup& AGroup) {
  const int32_t row = AGroup.Cells.Top, col = AGroup.Cells.Left;
  TTableCell& first = *AGroup.Members.front().first;
  // Starts from the fill a path may already have given this cell; a background colour of the table
  // cell replaces it.
  xls::TWbFormat format = DefaultFormatWithFill(row, col);
  SetExcelCellBorders(first, format);
  SetExcelCellAlignment(first.FAlignment, format);
  // The call that makes the value is given only the format, so the text reaches it through this
  // list. Leftovers from earlier content would end up in this cell.
  FTextContent->FList.clear();
  for (const auto& member : AGroup.Members)
    if (TCellContent* content = member.first->FContent.get())
      for (TCustomGraphic* item : content->FList)
        if (IsRegionOfType(item, TRegionType::rtTextBlock)) FTextContent->FList.push_back(item);
  const xls::TCellValue value = GetFormattedCellContent(format);
  ShrinkFigureToItsCell(value, format);
  // The format is registered only after the calls above have had their chance to adjust it.
  const int32_t xf = FExcel->AddFormat(format);
  // The format spans the group's columns in its top row, while the value goes into the leftmost
  // cell alone.
  FExcel->SetCellFormat(row, col, row, AGroup.Cells.Right, xf);
  FExcel->SetCellValue(row, col, value, -1);
  FTextContent->FList.clear();
  WriteOverflow(AGroup.Cells.Bottom + 1, col);
  // Shapes come after the cell's format, because a path may turn into a fill added to the format
  // it finds there. Written earlier, that fill would be lost when the prepared format is set.
  for (const auto& member : AGroup.Members)
    if (TCellContent* content = member.first->FContent.get())
      for (TCustomGraphic* item : content->FList)
        if (item->FGraphicType == TGraphicType::gtPath || item->FGraphicType == TGraphicType::gtImage)
          WriteExcelCellShape(*item, col, member.second, row);
}

void TDudiDurAdapter::SetExcelCellBorders(TTableCell& ACell, xls::TWbFormat& AFormat) {
  for (TBorderAnchor anchor : {TBorderAnchor::baLeft, TBorderAnchor::baTop, TBorderAnchor::baRight, TBorderAnchor::baBottom}) {
    const TCellBorder& border = ACell.GetCellBorder(anchor);
    if (border.FStyle == TTableBorderStyle::tbsNone) continue;
    // The border set is made only once a side has a line, so a cell without borders keeps none.
    if (AFormat.Borders.IsNull()) AFormat.Borders = xls::TWbBorders::Create();
    xls::TWbOneBorder& side = FormatBorder(AFormat.Borders, anchor);
    side.Style = GetBorderStyle(border.FStyle, border.FWidth);
    // Colour 0 is not written, which leaves the side's colour at its default.
    if (border.FColor != 0) side.Color = ExcelRgb(border.FColor);
  }
  if (ACell.FBackgroundColor != TableNoColor) {
    AFormat.FillPattern.Pattern = xls::TWbPatternStyle::Solid;
    AFormat.FillPattern.FgColor = ExcelRgb(ACell.FBackgroundColor);
  }
}

// Anchors the item within one cell, cut to the table cell's rectangle, with offsets as fractions
// of the column width and row height. With a column factor of 20 and a column 800 wide, an item
// starting 10 to the right of the cell's edge gets 200 / 800 = 0.25.
void TDudiDurAdapter::WriteExcelCellShape(TCustomGraphic& AItem, int32_t ACol, const TPdfRect& ACellRect, int32_t ARow) {
  const TGraphicType kind = GetExcelGraphicType(&AItem);
  if (kind != TGraphicType::gtPath && kind != TGraphicType::gtImage) return;
  const auto shape = GetShapeRect(AItem);
  if (!shape) return;
  const TPdfRect clipped{std::max(shape->Left, ACellRect.Left), std::max(shape->Top, ACellRect.Top),
                         std::min(shape->Right, ACellRect.Right), std::min(shape->Bottom, ACellRect.Bottom)};
  // At least 1, so that a column or row of no size does not divide by zero.
  const double width = std::max(FExcel->GetColWidth(ACol), 1), height = std::max(FExcel->GetRowHeight(ARow), 1);
  TExcelRect cells;
  cells.ColRange = {ACol, ACol, static_cast<float>(RoundHalfEven((clipped.Left - ACellRect.Left) * FFactorCol) / width),
                    static_cast<float>(RoundHalfEven((clipped.Right - ACellRect.Left) * FFactorCol) / width)};
  cells.RowRange = {ARow, ARow, static_cast<float>(RoundHalfEven((clipped.Top - ACellRect.Top) * FFactorRow) / height),
                    static_cast<float>(RoundHalfEven((clipped.Bottom - ACellRect.Top) * FFactorRow) / height)};
  cells.Origin = {ACol, ARow, ACol, ARow};
  const TExcelGraphic placed(cells, *shape, kind, AItem.GetZOrder());
  if (kind == TGraphicType::gtPath)
    InternalWritePath(static_cast<TPdfPath&>(AItem), placed);
  else
    InternalWriteImage(static_cast<TPdfImage&>(AItem), placed);
}

}  // namespace vl::excel
