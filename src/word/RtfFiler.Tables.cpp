// Tables: each model row is one RTF row with the table's properties repeated, and each cell's
// definition comes right before its content. A cell writes borders of its own only where they
// differ from what the table's borders give it.
#include "RtfFiler.h"
#include "WordML.Styles.h"
#include "WordML.Tables.h"

namespace vl {

namespace {

// The style's value indexes the array without a range check, so the entries must keep the order of
// the enum, and a new style needs its keyword at the matching place.
const char* LineStyleKeyword(TWMLTableBorderLineStyle AStyle) {
  static constexpr const char* kKeywords[] = {
      "\\brdrs",      "\\brdrdash",   "\\brdrdashd",    "\\brdrdot",    "\\brdrdashsm",
      "\\brdrdashdd", "\\brdrdb",     "\\brdrtriple",   "\\brdrtnthsg", "\\brdrthtnsg",
      "\\brdrtnthtnsg", "\\brdrtnthmg", "\\brdrthtnmg", "\\brdrtnthtnmg"};
  return kKeywords[static_cast<size_t>(AStyle)];
}

// Picks the keyword for one side of a border. FBorderPropertiesType tells which class the object
// really is, and so which cast holds. The two arrays differ in order: position 1 is the top for a
// table but the right side for a cell, so a position of one kind must not index the array of the
// other.
const char* BorderPositionKeyword(const TWordMLCustomTableBorderProperties& ABorder) {
  static constexpr const char* kTable[] = {"\\trbrdrl", "\\trbrdrt", "\\trbrdrb",
                                           "\\trbrdrr", "\\trbrdrh", "\\trbrdrv"};
  static constexpr const char* kCell[] = {"\\clbrdrl", "\\clbrdrr", "\\clbrdrt", "\\clbrdrb"};
  if (ABorder.FBorderPropertiesType == TWMLBorderPropertiesType::wmlBorderPropertiesType_Table)
    return kTable[static_cast<size_t>(static_cast<const TWordMLTableBorderProperties&>(ABorder).FBorderPos)];
  return kCell[static_cast<size_t>(static_cast<const TWordMLCellBorderProperties&>(ABorder).FBorderPos)];
}

// Decides whether a margin gets its unit keyword; the 3 in words such as \trpaddfl3 tells the
// reader that the width is in twips.
bool UsesTwips(const TWordMLTableCellMarginProperties& AMargin) {
  return AMargin.FWidthRule == TWMLTableWidthPropertyType::wmlTableWidthPropertyType_Twips;
}

}  // namespace

// Sets up the state that the helpers read from members instead of parameters: nesting level,
// alignment, margins, borders and the right edge of the last cell. The order within the loops
// matters, since the row and cell helpers depend on what was set just before them.
void TRtfFiler::WriteTable(TWordMLTable& ATable, TStream& AStream) {
  // While the level is above 0, WriteParagraphProperties adds \intbl, which ties the paragraphs of
  // the cells to the row.
  ++FNestedTableLevel;
  FCurrentRightCellBoundary = 0;
  const TWordMLTableProperties& table = ATable.FTableProperties;
  FCurrentTableAlignemt = table.FAlignment;
  TCellMargins margins{&table.FLeftCellMargin, &table.FRightCellMargin, &table.FTopCellMargin,
                       &table.FBottomCellMargin};
  // A side whose margin is 0 takes that of the "Normal Table" style. With 0 on the left and 108 in
  // the style, 108 is used, while a left margin of 50 stays. Without such a style the table's own
  // values stand.
  if (const TWordMLTableStyle* normal = GetTableStyle(u"Normal Table")) {
    const TWordMLTableProperties& base = normal->FTableProperties;
    for (auto [margin, source] : {std::pair{&margins.Left, &base.FLeftCellMargin},
                                  std::pair{&margins.Right, &base.FRightCellMargin},
                                  std::pair{&margins.Top, &base.FTopCellMargin},
                                  std::pair{&margins.Bottom, &base.FBottomCellMargin}})
      if ((*margin)->FWidth == 0) *margin = source;
  }
  // The margins live on the stack of this call, and a cell can hold another table, so the outer
  // pointer is kept and put back at the end.
  const TCellMargins* outer_margins = FCurrentTableMargins;
  FCurrentTableMargins = &margins;
  const int32_t rows = ATable.GetRowCount();
  for (int32_t r = 0; r < rows; ++r) {
    TWordMLTableRow& row = *ATable.GetRow(r);
    // \cellx gives the right edge of a cell and not its width, so the running sum starts again at
    // the indent for every row. With an indent of 100 and cells of 2000 and 3000, the row gets
    // \cellx2100 and \cellx5100.
    FCurrentRightCellBoundary = table.FIndent;
    WriteString((r == rows - 1 ? "\\trowd\\lastrow" : "\\trowd") + TableProperties(table) +
                    TableRowProperties(row.FProperties),
                AStream);
    // The outer top and bottom lines belong to the first and last row, and the edges between rows
    // take the inside line. In a table of one row both outer lines apply.
    FCurrentRowBorder = {&table.FLeftBorder, &table.FRightBorder, r == 0 ? &table.FTopBorder : &table.FInsideHBorder,
                         r == rows - 1 ? &table.FBottomBorder : &table.FInsideHBorder, &table.FInsideVBorder};
    const int32_t cells = row.GetCount();
    for (int32_t c = 0; c < cells; ++c) {
      // The lines this cell gets from the table, worked out for the columns as above for the rows.
      // TableCellProperties compares the cell's own borders with them, so they must be set before
      // it is called.
      FCurrentCellBorder = {c == 0 ? FCurrentRowBorder.LeftBorder : FCurrentRowBorder.InsideVBorder,
                            c == cells - 1 ? FCurrentRowBorder.RightBorder : FCurrentRowBorder.InsideVBorder,
                            FCurrentRowBorder.TopBorder, FCurrentRowBorder.BottomBorder};
      TWordMLTableCell& cell = *row.GetCell(c);
      // This call also moves the right edge on by the cell's width, so it has to run once per cell
      // and from left to right.
      WriteString(TableCellProperties(cell.FProperties), AStream);
      WriteTableCell(cell, AStream);
    }
    WriteString("\\row\r\n", AStream);
  }
  // Clears \intbl, so that what follows does not count as part of the table.
  WriteString("\\pard", AStream);
  --FNestedTableLevel;
  FCurrentTableMargins = outer_margins;
}

// \cell ends the last paragraph of the cell as well as the cell itself. An empty cell still writes
// it, which keeps the \cell words of a row in step with its \cellx words.
void TRtfFiler::WriteTableCell(TWordMLTableCell& ACell, TStream& AStream) {
  WriteContainerItems(ACell, AStream);
  WriteString("\\cell", AStream);
}

// The type field decides which class the object is cast to; properties of another kind write
// nothing.
void TRtfFiler::WriteCustomTableProperties(TCustomOfficeML& AProperties, TStream& AStream) {
  const auto& properties = static_cast<TWordMLCustomTableProperties&>(AProperties);
  if (properties.FTablePropertiesType == TWMLTablePropertiesType::wmlTablePropertiesType_Table)
    WriteString(TableProperties(static_cast<TWordMLTableProperties&>(AProperties)), AStream);
  else if (properties.FTablePropertiesType == TWMLTablePropertiesType::wmlTablePropertiesType_Border)
    WriteString(BorderProperties(static_cast<TWordMLCustomTableBorderProperties&>(AProperties)), AStream);
}

// Serves both the rows of WriteTable and the table styles of WriteStyle. Inside a table the
// margins come from FCurrentTableMargins, where the gaps are already filled from the style; when
// that pointer is null, the object's own margins count.
RawByteString TRtfFiler::TableProperties(const TWordMLTableProperties& AProperties) {
  RawByteString text;
  if (AProperties.FTableTextWrap == TWMLTableTextWrap::wmlTableTextWrap_Circumfluent) {
    const TWordMLTablePositionProperties& position = AProperties.FPosition;
    if (position.FLeftFromText != 0) text += RtfKeyword("\\tdfrmtxtLeft", position.FLeftFromText);
    if (position.FRightFromText != 0) text += RtfKeyword("\\tdfrmtxtRight", position.FRightFromText);
    if (position.FTableAnchorX == TWMLTableHorzAnchor::wmlTableHorzAnchor_Page) text += "\\tphpg";
    if (position.FTableAnchorX == TWMLTableHorzAnchor::wmlTableHorzAnchor_PageMargin) text += "\\tphmrg";
    if (position.FTableAnchorY == TWMLVAnchorValue::wmlVAnchorValue_Page) text += "\\tpvpg";
    if (position.FTableAnchorY == TWMLVAnchorValue::wmlVAnchorValue_Margin) text += "\\tpvmrg";
    if (position.FTableAnchorX != TWMLTableHorzAnchor::wmlTableHorzAnchor_PageMargin)
      text += RtfKeyword("\\tposx", position.FTablePosX);
    if (position.FTableAnchorY != TWMLVAnchorValue::wmlVAnchorValue_Margin) text += RtfKeyword("\\tposy", position.FTablePosY);
  }
  int32_t left = AProperties.FIndentType == TWMLTableWidthPropertyType::wmlTableWidthPropertyType_Auto
                     ? 0
                     : AProperties.FIndent;
  const TCellMargins own{&AProperties.FLeftCellMargin, &AProperties.FRightCellMargin, &AProperties.FTopCellMargin,
                         &AProperties.FBottomCellMargin};
  const TCellMargins& cell_margins = FCurrentTableMargins ? *FCurrentTableMargins : own;
  // Takes the left margin off, so that the text of the cell lines up with the indent and not the
  // cell's edge. An indent of 0 with a margin of 108 gives \trleft-108; equal values cancel out
  // and write nothing.
  if (cell_margins.Left->FWidth > 0) left -= cell_margins.Left->FWidth;
  if (left != 0) text += RtfKeyword("\\trleft", left);
  if (AProperties.FLayoutType == TWMLTableLayoutType::wmlTableLayoutType_AutoFit) text += "\\trAutoFit1";
  const TWordMLTableBorderProperties* borders[] = {&AProperties.FTopBorder,    &AProperties.FLeftBorder,
                                                   &AProperties.FBottomBorder, &AProperties.FRightBorder,
                                                   &AProperties.FInsideHBorder, &AProperties.FInsideVBorder};
  // One visible line is enough to visit all six borders, yet BorderProperties returns nothing for
  // a width of 0, so sides without a line stay out.
  bool any_border = false;
  for (const auto* border : borders) any_border = any_border || border->FLineWidth > 0;
  if (any_border)
    for (const auto* border : borders) text += BorderProperties(*border);
  const TWordMLTableCellMarginProperties* margins[] = {cell_margins.Top, cell_margins.Left, cell_margins.Bottom,
                                                       cell_margins.Right};
  bool any_margin = false;
  for (const auto* margin : margins) any_margin = any_margin || margin->FWidth > 0;
  if (any_margin)
    for (const auto* margin : margins) text += TableCellMargin(*margin);
  return text;
}

// RTF states the alignment per row, so it is read from FCurrentTableAlignemt, which WriteTable
// must have set before.
RawByteString TRtfFiler::TableRowProperties(const TWordMLTableRowProperties& AProperties) const {
  RawByteString text;
  if (!AProperties.FSplitWithPageBreak) text += "\\trkeep";
  switch (FCurrentTableAlignemt) {
    case TWMLJcValueType::wmlJcValueType_Center: text += "\\trqc"; break;
    case TWMLJcValueType::wmlJcValueType_Right: text += "\\trqr"; break;
    case TWMLJcValueType::wmlJcValueType_Both: text += "\\trql"; break;
    case TWMLJcValueType::wmlJcValueType_Left: break;
  }
  if (AProperties.FHeightRuleType == TWMLHeightRuleType::wmlHeightRuleType_AtLeast)
    text += RtfKeyword("\\trrh", AProperties.FHeight);
  // The minus sign marks an exact height: 400 gives \trrh-400 here, but \trrh400 for AtLeast.
  if (AProperties.FHeightRuleType == TWMLHeightRuleType::wmlHeightRuleType_Exact)
    text += RtfKeyword("\\trrh-", AProperties.FHeight);
  return text;
}

RawByteString TRtfFiler::TableCellProperties(const TWordMLTableCellProperties& AProperties) {
  FCurrentRightCellBoundary += AProperties.FWidth;
  RawByteString text;
  const TWordMLCellBorderProperties* borders[] = {&AProperties.FLeftBorder, &AProperties.FTopBorder,
                                                  &AProperties.FBottomBorder, &AProperties.FRightBorder};
  bool visible = false;
  for (const auto* border : borders) visible = visible || border->FLineWidth >= 1;
  // Borders are written when at least one is visible and at least one differs from the table's. A
  // single differing side therefore brings out every side of the cell that has a width, not just
  // that one.
  const bool inherited = EqualBorders(AProperties.FLeftBorder, FCurrentCellBorder.LeftBorder) &&
                         EqualBorders(AProperties.FTopBorder, FCurrentCellBorder.TopBorder) &&
                         EqualBorders(AProperties.FBottomBorder, FCurrentCellBorder.BottomBorder) &&
                         EqualBorders(AProperties.FRightBorder, FCurrentCellBorder.RightBorder);
  if (visible && !inherited)
    for (const auto* border : borders) text += BorderProperties(*border);
  if (!AProperties.FUseTableMargin) {
    const TWordMLTableCellMarginProperties* margins[] = {&AProperties.FLeftCellMargin, &AProperties.FTopCellMargin,
                                                         &AProperties.FRightCellMargin, &AProperties.FBottomCellMargin};
    bool any_margin = false;
    for (const auto* margin : margins) any_margin = any_margin || margin->FWidth > 0;
    if (any_margin)
      for (const auto* margin : margins) text += CellMargin(*margin);
  }
  switch (AProperties.FVAlign) {
    case TWMLVerticalJustificationValue::wmlVerticalJustificationValue_Center: text += "\\clvertalc"; break;
    case TWMLVerticalJustificationValue::wmlVerticalJustificationValue_Bottom: text += "\\clvertalb"; break;
    case TWMLVerticalJustificationValue::wmlVerticalJustificationValue_Both: text += "\\clvertalt"; break;
    case TWMLVerticalJustificationValue::wmlVerticalJustificationValue_Top: break;
  }
  const TWordMLShadingProperties& shading = AProperties.FShadingProperties;
  if (shading.FShadingType == TWMLShadingType::wmlShadingType_None)
    text += "\\clshdrawnil";
  else
    text += RtfKeyword("\\clcbpat", GetColorIndex(shading.FFillColor));
  // \clvmgf opens a vertical merge and \clvmrg joins the cell to the one above. A merged cell
  // still gets its width and edge below.
  if (AProperties.FVMerge == TWMLVMergeType::wmlVMergeType_ReStart) text += "\\clvmgf";
  if (AProperties.FVMerge == TWMLVMergeType::wmlVMergeType_Continue) text += "\\clvmrg";
  // \cellx closes the definition of the cell, so it must come last: a property after it would go
  // to the next cell.
  return text + RtfKeyword("\\clftsWidth3\\clwWidth", AProperties.FWidth) + RtfKeyword("\\cellx", FCurrentRightCellBoundary);
}

// The keyword of the side comes first, because the style, width and colour words after it apply to
// the side named last. A width of 0 means no line and gives an empty string.
RawByteString TRtfFiler::BorderProperties(const TWordMLCustomTableBorderProperties& ABorder) {
  if (ABorder.FLineWidth == 0) return {};
  RawByteString text = RawByteString(BorderPositionKeyword(ABorder)) + LineStyleKeyword(ABorder.FLineStyle) +
                       RtfKeyword("\\brdrw", ABorder.FLineWidth);
  // An automatic colour is left to the reader and takes no entry in the colour table.
  if (!ABorder.FAutoColor) text += RtfKeyword("\\brdrcf", GetColorIndex(ABorder.FColor));
  return text;
}

// The margin's position indexes both arrays, so they must stay in the same order. A width of 108
// twips at position 0 gives \trpaddl108\trpaddfl3; a width of 0 gives nothing.
RawByteString TRtfFiler::TableCellMargin(const TWordMLTableCellMarginProperties& AMargin) const {
  static constexpr const char* kKeywords[] = {"\\trpaddl", "\\trpaddr", "\\trpaddt", "\\trpaddb"};
  static constexpr const char* kUnits[] = {"\\trpaddfl3", "\\trpaddfr3", "\\trpaddft3", "\\trpaddfb3"};
  if (AMargin.FWidth == 0) return {};
  const auto side = static_cast<size_t>(AMargin.FMarginPos);
  return RtfKeyword(kKeywords[side], AMargin.FWidth) + (UsesTwips(AMargin) ? kUnits[side] : "");
}

// Left and top are spelt the other way round in RTF.
RawByteString TRtfFiler::CellMargin(const TWordMLTableCellMarginProperties& AMargin) const {
  // The same position value indexes these arrays and those of TableCellMargin, but position 0 is
  // \clpadt here and \trpaddl there. Bringing the two into one order would put the padding on the
  // wrong side.
  static constexpr const char* kKeywords[] = {"\\clpadt", "\\clpadr", "\\clpadl", "\\clpadb"};
  static constexpr const char* kUnits[] = {"\\clpadft3", "\\clpadfr3", "\\clpadfl3", "\\clpadfb3"};
  if (AMargin.FWidth == 0) return {};
  const auto side = static_cast<size_t>(AMargin.FMarginPos);
  return RtfKeyword(kKeywords[side], AMargin.FWidth) + (UsesTwips(AMargin) ? kUnits[side] : "");
}

}  // namespace vl
