// The table writers. While a table is written the filer keeps the table border that applies to each
// side of the current row and cell, and a cell writes only the borders that differ from it.
#include "Word2003XML.Markup.h"
#include "Word2003XML.h"
#include "WordML.Tables.h"

namespace vl {

using wordml::ClearShading;
using wordml::HexColor;
using wordml::IntAttribute;
using wordml::TextAttribute;

namespace {

const char* WidthType(TWMLTableWidthPropertyType AType) {
  switch (AType) {
    case TWMLTableWidthPropertyType::wmlTableWidthPropertyType_Twips: return "dxa";
    case TWMLTableWidthPropertyType::wmlTableWidthPropertyType_Percent: return "pct";
    default: return "auto";
  }
}

const char* BorderLineStyle(const TWord2003XMLFiler& AFiler, TWMLTableBorderLineStyle AStyle) {
  using S = TWMLTableBorderLineStyle;
  switch (AStyle) {
    case S::wmlTableBorderLineStyle_Single: return "single";
    case S::wmlTableBorderLineStyle_Dashed: return "dashed";
    case S::wmlTableBorderLineStyle_DotDash: return AFiler.WriteMarkup("dot-dash", "dotDash");
    case S::wmlTableBorderLineStyle_Dotted: return "dotted";
    case S::wmlTableBorderLineStyle_DashSmallGap: return AFiler.WriteMarkup("dash-small-gap", "dashSmallGap");
    case S::wmlTableBorderLineStyle_DotDotDash: return AFiler.WriteMarkup("dot-dot-dash", "dotDotDash");
    case S::wmlTableBorderLineStyle_Double: return "double";
    case S::wmlTableBorderLineStyle_Triple: return "triple";
    case S::wmlTableBorderLineStyle_ThinThickSmallGap:
      return AFiler.WriteMarkup("thin-thick-small-gap", "thinThickSmallGap");
    case S::wmlTableBorderLineStyle_ThickThinSmallGap:
      return AFiler.WriteMarkup("thick-thin-small-gap", "thickThinSmallGap");
    case S::wmlTableBorderLineStyle_ThinThickThinSmallGap:
      return AFiler.WriteMarkup("thin-thick-thin-small-gap", "thinThickThinSmallGap");
    case S::wmlTableBorderLineStyle_ThinThickMediumGap:
      return AFiler.WriteMarkup("thin-thick-medium-gap", "thinThickMediumGap");
    case S::wmlTableBorderLineStyle_ThickThinMediumGap:
      return AFiler.WriteMarkup("thick-thin-medium-gap", "thickThinMediumGap");
    case S::wmlTableBorderLineStyle_ThinThickThinMediumGap:
      return AFiler.WriteMarkup("thin-thick-thin-medium-gap", "thinThickThinMediumGap");
  }
  return "single";
}

const char* BorderTag(const TWordMLCustomTableBorderProperties& ABorder) {
  if (ABorder.FBorderPropertiesType == TWMLBorderPropertiesType::wmlBorderPropertiesType_Table) {
    static constexpr const char* kTableTags[] = {"left", "top", "bottom", "right", "insideH", "insideV"};
    return kTableTags[static_cast<size_t>(static_cast<const TWordMLTableBorderProperties&>(ABorder).FBorderPos)];
  }
  static constexpr const char* kCellTags[] = {"left", "right", "top", "bottom"};
  return kCellTags[static_cast<size_t>(static_cast<const TWordMLCellBorderProperties&>(ABorder).FBorderPos)];
}

}  // namespace

void TWord2003XMLFiler::WriteTable(TWordMLTable& ATable, TStream& AStream,
                                   const TWordMLTablePositionProperties* AFloatAt) {
  FWriteSectionProperties = false;
  // A nested table leaves the outer row's borders as they were.
  const TTableBorderRefs outer_row = FCurrentRowBorder;
  const TTableBorderRefs outer_cell = FCurrentCellBorder;
  WriteString("<w:tbl>", AStream);
  const TWordMLTableProperties& properties = ATable.FTableProperties;
  WriteTableProperties(properties, AStream, AFloatAt);
  if (ATable.GetColumnCount() > 0) {
    RawByteString grid = "<w:tblGrid>";
    for (int32_t i = 0; i < ATable.GetColumnCount(); ++i)
      grid += "<w:gridCol" + IntAttribute("w", ATable.GetColumn(i)->FWidth) + "/>";
    WriteString(grid + "</w:tblGrid>", AStream);
  }
  const int32_t rows = ATable.GetRowCount();
  for (int32_t i = 0; i < rows; ++i) {
    FCurrentRowBorder = {&properties.FLeftBorder, &properties.FRightBorder,
                         i == 0 ? &properties.FTopBorder : &properties.FInsideHBorder,
                         i == rows - 1 ? &properties.FBottomBorder : &properties.FInsideHBorder,
                         &properties.FInsideVBorder};
    WriteTableRow(*ATable.GetRow(i), AStream);
  }
  WriteString("</w:tbl>", AStream);
  FCurrentRowBorder = outer_row;
  FCurrentCellBorder = outer_cell;
}

void TWord2003XMLFiler::WriteTableRow(TWordMLTableRow& ARow, TStream& AStream) {
  WriteString("<w:tr>", AStream);
  WriteTableRowProperties(ARow.FProperties, AStream);
  const int32_t cells = ARow.GetCount();
  for (int32_t j = 0; j < cells; ++j) {
    const TTableBorderRefs& row = FCurrentRowBorder;
    FCurrentCellBorder = {j == 0 ? row.LeftBorder : row.InsideVBorder,
                          j == cells - 1 ? row.RightBorder : row.InsideVBorder, row.TopBorder, row.BottomBorder,
                          nullptr};
    DoWriteMLItem(*ARow.GetList(j), AStream);
  }
  WriteString("</w:tr>", AStream);
}

void TWord2003XMLFiler::WriteTableCell(TWordMLTableCell& ACell, TStream& AStream) {
  WriteString("<w:tc>", AStream);
  WriteTableCellProperties(ACell.FProperties, AStream);
  WriteMLChildItems(ACell, AStream);
  WriteString("</w:tc>", AStream);
}

void TWord2003XMLFiler::WriteCustomTableProperties(TCustomOfficeML& AProperties, TStream& AStream) {
  auto& properties = static_cast<TWordMLCustomTableProperties&>(AProperties);
  switch (properties.FTablePropertiesType) {
    case TWMLTablePropertiesType::wmlTablePropertiesType_Table:
      WriteTableProperties(static_cast<TWordMLTableProperties&>(properties), AStream);
      break;
    case TWMLTablePropertiesType::wmlTablePropertiesType_Row:
      WriteTableRowProperties(static_cast<TWordMLTableRowProperties&>(properties), AStream);
      break;
    case TWMLTablePropertiesType::wmlTablePropertiesType_Cell:
      WriteTableCellProperties(static_cast<TWordMLTableCellProperties&>(properties), AStream);
      break;
    case TWMLTablePropertiesType::wmlTablePropertiesType_Border:
      WriteString(CustomTableBorderProperties(static_cast<TWordMLCustomTableBorderProperties&>(properties)),
                  AStream);
      break;
    default: break;
  }
}

RawByteString TWord2003XMLFiler::TablePosition(const TWordMLTablePositionProperties& APosition) const {
  const bool anchor_x = APosition.FTableAnchorX != TWMLTableHorzAnchor::wmlTableHorzAnchor_PageMargin;
  const bool anchor_y = APosition.FTableAnchorY != TWMLVAnchorValue::wmlVAnchorValue_Margin;
  RawByteString text = "<w:tblpPr";
  if (APosition.FLeftFromText != 0) text += IntAttribute("leftFromText", APosition.FLeftFromText);
  if (APosition.FRightFromText != 0) text += IntAttribute("rightFromText", APosition.FRightFromText);
  if (anchor_x) text += TextAttribute("horzAnchor", "page");
  if (anchor_y)
    text += TextAttribute("vertAnchor", APosition.FTableAnchorY == TWMLVAnchorValue::wmlVAnchorValue_Page
                                             ? "page"
                                             : WriteMarkup("paragraph", "text"));
  if (anchor_x) text += IntAttribute("tblpX", APosition.FTablePosX);
  if (anchor_y) text += IntAttribute("tblpY", APosition.FTablePosY);
  return text + "/>";
}

void TWord2003XMLFiler::WriteTableProperties(const TWordMLTableProperties& AProperties, TStream& AStream,
                                             const TWordMLTablePositionProperties* AFloatAt) {
  WriteString("<w:tblPr>", AStream);
  if (AFloatAt)
    WriteString(TablePosition(*AFloatAt), AStream);
  else if (AProperties.FTableTextWrap == TWMLTableTextWrap::wmlTableTextWrap_Circumfluent)
    WriteString(TablePosition(AProperties.FPosition), AStream);
  if (AProperties.FIndentType != TWMLTableWidthPropertyType::wmlTableWidthPropertyType_Auto)
    WriteString("<w:tblInd" + IntAttribute("w", AProperties.FIndent) +
                    TextAttribute("type", WidthType(AProperties.FIndentType)) + "/>",
                AStream);
  if (AProperties.FLayoutType == TWMLTableLayoutType::wmlTableLayoutType_Fixed)
    WriteString("<w:tblLayout" + TextAttribute("type", WriteMarkup("Fixed", "fixed")) + "/>", AStream);
  WriteString("<w:tblW w:w=\"0\" w:type=\"auto\"/>", AStream);
  const TWordMLTableBorderProperties* borders[] = {&AProperties.FTopBorder,    &AProperties.FLeftBorder,
                                                   &AProperties.FBottomBorder, &AProperties.FRightBorder,
                                                   &AProperties.FInsideHBorder, &AProperties.FInsideVBorder};
  bool has_border = false;
  for (const auto* border : borders) has_border = has_border || border->FLineWidth > 0;
  if (has_border) {
    RawByteString text = "<w:tblBorders>";
    for (const auto* border : borders) text += CustomTableBorderProperties(*border);
    WriteString(text + "</w:tblBorders>", AStream);
  }
  const TWordMLTableCellMarginProperties* margins[] = {&AProperties.FTopCellMargin, &AProperties.FLeftCellMargin,
                                                       &AProperties.FBottomCellMargin, &AProperties.FRightCellMargin};
  bool has_margin = false;
  for (const auto* margin : margins) has_margin = has_margin || margin->FWidth > 0;
  if (has_margin) {
    RawByteString text = "<w:tblCellMar>";
    for (const auto* margin : margins) text += TableCellMarginProperties(*margin);
    WriteString(text + "</w:tblCellMar>", AStream);
  }
  if (AProperties.FAlignment != TWMLJcValueType::wmlJcValueType_Left)
    WriteString(RawByteString("<w:jc w:val=\"") + wordml::JustificationValue(AProperties.FAlignment) + "\"/>",
                AStream);
  WriteString("</w:tblPr>", AStream);
}

RawByteString TWord2003XMLFiler::CustomTableBorderProperties(const TWordMLCustomTableBorderProperties& ABorder) {
  if (ABorder.FLineWidth == 0) return {};
  FNeedAuxNameSpace = true;
  RawByteString text = RawByteString("<w:") + BorderTag(ABorder) +
                       TextAttribute("val", BorderLineStyle(*this, ABorder.FLineStyle)) +
                       IntAttribute("sz", TwipToEightPoint(ABorder.FLineWidth));
  if (FMarkupCompatibility == TMarkupCompatibility::mcWord2003)
    text += " wx:bdrwidth=\"" + std::to_string(ABorder.FLineWidth) + "\"";
  return text + " w:color=\"" + (ABorder.FAutoColor ? RawByteString("auto") : HexColor(ABorder.FColor)) + "\"/>";
}

RawByteString TWord2003XMLFiler::TableCellMarginProperties(const TWordMLTableCellMarginProperties& AMargin) const {
  static constexpr const char* kSides[] = {"left", "right", "top", "bottom"};
  return RawByteString("<w:") + kSides[static_cast<size_t>(AMargin.FMarginPos)] + IntAttribute("w", AMargin.FWidth) +
         TextAttribute("type", WidthType(AMargin.FWidthRule)) + "/>";
}

RawByteString TWord2003XMLFiler::ShadingProperties(const TWordMLShadingProperties& AShading) const {
  if (AShading.FShadingType == TWMLShadingType::wmlShadingType_None) return {};
  const RawByteString line = AShading.FAutoLineColor ? RawByteString("auto") : HexColor(AShading.FLineColor);
  return ClearShading(line.c_str(), AShading.FFillColor);
}

void TWord2003XMLFiler::WriteTableRowProperties(const TWordMLTableRowProperties& AProperties, TStream& AStream) {
  RawByteString text = "<w:trPr>";
  if (!AProperties.FSplitWithPageBreak) text += "<w:cantSplit/>";
  if (AProperties.FHeightRuleType != TWMLHeightRuleType::wmlHeightRuleType_Auto) {
    text += "<w:trHeight";
    if (AProperties.FHeight != 0) text += IntAttribute("val", AProperties.FHeight);
    if (AProperties.FHeightRuleType == TWMLHeightRuleType::wmlHeightRuleType_Exact)
      text += TextAttribute(WriteMarkup("h-rule", "hRule"), "exact");
    text += "/>";
  }
  if (AProperties.FRepeatHeaderWithPageBreak) text += "<w:tblHeader/>";
  WriteString(text + "</w:trPr>", AStream);
}

void TWord2003XMLFiler::WriteTableCellProperties(const TWordMLTableCellProperties& AProperties, TStream& AStream) {
  RawByteString text = "<w:tcPr><w:tcW" + IntAttribute("w", AProperties.FWidth) +
                       TextAttribute("type", WidthType(AProperties.FWidthRule)) + "/>";
  const std::pair<const TWordMLCellBorderProperties*, const TWordMLTableBorderProperties*> borders[] = {
      {&AProperties.FLeftBorder, FCurrentCellBorder.LeftBorder},
      {&AProperties.FTopBorder, FCurrentCellBorder.TopBorder},
      {&AProperties.FBottomBorder, FCurrentCellBorder.BottomBorder},
      {&AProperties.FRightBorder, FCurrentCellBorder.RightBorder}};
  bool all_thin = true;
  bool all_inherited = true;
  for (const auto& [own, current] : borders) {
    all_thin = all_thin && own->FLineWidth < 1;
    all_inherited = all_inherited && EqualBorders(*own, current);
  }
  if (!all_thin && !all_inherited) {
    text += "<w:tcBorders>";
    for (const auto& [own, current] : borders)
      if (!EqualBorders(*own, current)) text += CustomTableBorderProperties(*own);
    text += "</w:tcBorders>";
  }
  const TWordMLTableCellMarginProperties* margins[] = {&AProperties.FTopCellMargin, &AProperties.FLeftCellMargin,
                                                       &AProperties.FBottomCellMargin, &AProperties.FRightCellMargin};
  bool no_margin = AProperties.FUseTableMargin;
  for (const auto* margin : margins) no_margin = no_margin && margin->FWidth <= 0;
  if (!no_margin) {
    text += "<w:tcMar>";
    for (const auto* margin : margins) text += TableCellMarginProperties(*margin);
    text += "</w:tcMar>";
  }
  static constexpr const char* kVAlign[] = {"top", "center", "bottom", "both"};
  if (AProperties.FVAlign != TWMLVerticalJustificationValue::wmlVerticalJustificationValue_Top)
    text += RawByteString("<w:vAlign w:val=\"") + kVAlign[static_cast<size_t>(AProperties.FVAlign)] + "\"/>";
  text += ShadingProperties(AProperties.FShadingProperties);
  if (AProperties.FGridSpan != 1) text += "<w:gridSpan" + IntAttribute("val", AProperties.FGridSpan) + "/>";
  if (AProperties.FVMerge != TWMLVMergeType::wmlVMergeType_None) {
    text += RawByteString("<w:") + WriteMarkup("vmerge", "vMerge");
    if (AProperties.FVMerge == TWMLVMergeType::wmlVMergeType_ReStart) text += " w:val=\"restart\"";
    text += "/>";
  }
  WriteString(text + "</w:tcPr>", AStream);
}

}  // namespace vl
