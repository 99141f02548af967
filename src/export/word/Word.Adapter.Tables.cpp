// Recognised tables become document tables of fixed layout, in a position frame at the table's place
// or inline in the flow; text fields and check boxes become form fields, framed where they stand alone.
#include <algorithm>
#include <cmath>

#include "Word.Adapter.h"
#include "graphic/Graphic.Annotation.h"
#include "graphic/TableRegion.h"
#include "word/WordML.Document.h"
#include "word/WordML.Fields.h"
#include "word/WordML.Tables.h"

namespace vl {

namespace {

// All four values are in points; RoundPointToTwip turns points into twips, 20 to the point, where
// the document needs them.
constexpr double kFrameBottomSpace = 3;
constexpr double kCellMarginReserve = 2;
constexpr double kSmallestRowHeight = 1;
constexpr double kAutomaticFieldFontSize = 12;

// AShare: the part of the rule's width the border holds; a rule between two cells gives each half of it.
void SetBorder(TWordMLCustomTableBorderProperties& ABorder, const TCustomTableBorder& APdfBorder, double AShare = 1) {
  ABorder.FLineWidth = RoundPointToTwip(APdfBorder.FWidth / AShare);
  ABorder.FColor = APdfBorder.FColor;
  // Colour 0 is written as automatic, so a black rule follows the reader's text colour.
  ABorder.FAutoColor = APdfBorder.FColor == 0;
  ABorder.FLineStyle = TWMLTableBorderLineStyle::wmlTableBorderLineStyle_Single;
}

TWMLVerticalJustificationValue CellVerticalAlignment(TVerticalAlign AAlign) {
  switch (AAlign) {
    case TVerticalAlign::vaBottom: return TWMLVerticalJustificationValue::wmlVerticalJustificationValue_Bottom;
    case TVerticalAlign::vaCenter: return TWMLVerticalJustificationValue::wmlVerticalJustificationValue_Center;
    default: return TWMLVerticalJustificationValue::wmlVerticalJustificationValue_Top;
  }
}

bool LastRowHasBottomBorder(TTableElement& ATable) {
  // back() on an empty row list is undefined, so a table without rows answers false first.
  if (ATable.FRowList.empty()) return false;
  for (const auto& cell : ATable.FRowList.back()->FCellList)
    if (cell->GetCellBorder(TBorderAnchor::baBottom).FStyle != TTableBorderStyle::tbsNone) return true;
  return false;
}

// Positions count from the page edges, not from margins or text. Both size rules start as
// automatic, so the frame grows with its content; callers that need a set size override them
// afterwards.
void PlaceFrame(TWordMLFrameProperties& AFrame, const TPdfRect& ABounds) {
  AFrame.FUseFrame = true;
  AFrame.FPositionX = RoundPointToTwip(ABounds.Left);
  AFrame.FPositionY = RoundPointToTwip(ABounds.Top);
  AFrame.FAnchorH = TWMLHAnchorValue::wmlHAnchorValue_Page;
  AFrame.FAnchorV = TWMLVAnchorValue::wmlVAnchorValue_Page;
  AFrame.FHrule = TWMLHeightRuleType::wmlHeightRuleType_Auto;
  AFrame.FWRule = TWMLFrameWRule::wmlFrameWRule_Auto;
  AFrame.FTextWrap = TWMLFrameWrap::wmlFrameWrap_None;
}

// Looks into a closing position frame as well, since a table that ends a frame also ends the list
// around it. An empty list or frame gives false.
bool EndsWithTable(const TCustomOfficeMLList& AList) {
  if (AList.GetCount() == 0) return false;
  TCustomOfficeML* last = AList.GetList(AList.GetCount() - 1);
  if (last->FMLType == TOfficeMLType::mltTable) return true;
  auto* frame = As<TWordMLPositionFrame>(last);
  return frame && EndsWithTable(*frame);
}

// Word and its readers join a table to a table right before it, so a paragraph one point high stands
// between them.
void SeparateFromTableBefore(TWordMLBody& ABody) {
  if (!ABody.FCurrentSection || !EndsWithTable(*ABody.FCurrentSection)) return;
  TNativeWordAdapter::MakeOnePointHigh(*ABody.FCurrentSection->AddParagraph());
}

}  // namespace

// Automatic spacing is switched off because it would override the zero before and after. The exact
// line rule lets the line shrink below its font's height.
void TNativeWordAdapter::MakeOnePointHigh(TWordMLParagraph& AParagraph) {
  TWordMLSpacingProperties& spacing = AParagraph.FProperties.FSpacing;
  spacing.FBefore = spacing.FAfter = 0;
  spacing.FBeforeAuto = spacing.FAfterAuto = false;
  spacing.FLine = RoundPointToTwip(1);
  spacing.FLineRule = TWMLLineSpacingRule::wmlLineSpacingRule_Exact;
}

void TNativeWordAdapter::EndColumnBeforeTable() {
  // Both flags are set before GetParagraph, so that the column break gets a paragraph of its own
  // and not the end of the running text.
  FNeedSectionBreak = false;
  FNeedParagraph = true;
  TWordMLParagraph& paragraph = *GetParagraph();
  paragraph.AddRun()->AddBreak(TWMLBreakKind::wmlBreakKind_Column);
  MakeOnePointHigh(paragraph);
}

void TNativeWordAdapter::WriteBeginTable(TWordTableItem& ATableItem) {
  TTableElement* table = ATableItem.FTable;
  // A refused table leaves FCurrentTableItem as it was. With no table open, FCurrentTable stays
  // null, so WriteTableRow adds no row, WriteTableCell finds no row to fill, and WriteEndTable
  // sees a different item and returns.
  if (FCurrentTableItem || !table || table->FColumns->GetCount() == 0) return;
  FOldShapeAnchorParagraph = FShapeAnchorParagraph;
  FCurrentTableItem = &ATableItem;
  FLastFlowParagraph = nullptr;
  const TPdfRect bounds = table->GetDimRect();
  TWordMLBody& body = *FDocument->FDocument->FBody;
  TWordMLTable* wordTable = nullptr;
  CurrentSection();  // a table after a column section stands below it, not in its last column
  // Must run before the frame or table is added, because it looks at what the section ends with
  // now.
  SeparateFromTableBefore(body);
  if (ATableItem.FUseFrame) {
    TWordMLPositionFrame& frame = *body.AddPositionFrame();
    PlaceFrame(frame.FFrameProperties, bounds);
    // A bottom rule needs room below the last row, so the frame gets a minimum height. A table 100
    // points high gives at least 103 points, or 2060 twips.
    if (LastRowHasBottomBorder(*table)) {
      frame.FFrameProperties.FHrule = TWMLHeightRuleType::wmlHeightRuleType_AtLeast;
      frame.FFrameProperties.FHeight = RoundPointToTwip(bounds.Bottom - bounds.Top + kFrameBottomSpace);
    }
    wordTable = frame.AddTable();
  } else {
    double space = ATableItem.FVSpace;
    WriteVSpace(space);
    // Spaces up to 0.05 point are dropped. A larger one becomes the spacing after the current
    // paragraph, with automatic spacing off so that the number counts.
    if (space > 0.05 && FCurrentParagraph) {
      FCurrentParagraph->FProperties.FSpacing.FAfter = RoundPointToTwip(space);
      FCurrentParagraph->FProperties.FSpacing.FAfterAuto = false;
    }
    wordTable = body.AddTable();
    wordTable->FTableProperties.FTableTextWrap = TWMLTableTextWrap::wmlTableTextWrap_NoWrap;
    // The indent is relative to the left edge of the flow: a table at 90 points in a flow starting
    // at 72 gets 18 points, or 360 twips. It is negative when the table starts further left.
    wordTable->FTableProperties.FIndent = RoundPointToTwip(bounds.Left - ATableItem.FFlowLeft);
    wordTable->FTableProperties.FIndentType = TWMLTableWidthPropertyType::wmlTableWidthPropertyType_Twips;
  }
  // With a fixed layout Word keeps the column widths given below and does not fit them to the cell
  // contents.
  wordTable->FTableProperties.FLayoutType = TWMLTableLayoutType::wmlTableLayoutType_Fixed;
  FShapeAnchorParagraph = nullptr;
  FCurrentTable = wordTable;
  SetTableBorders(*wordTable, *table);
  // Fetched before the first cell of this table is opened; WriteEndTable makes it the current
  // paragraph again, so writing resumes outside the cells.
  FTableParagraph = GetParagraph();
  SetTableColumns(*wordTable, *table);
  SetTableMargin(*wordTable, *table);
}

void TNativeWordAdapter::SetTableBorders(TWordMLTable& ATable, TTableElement& APdfTable) {
  TWordMLTableProperties& properties = ATable.FTableProperties;
  SetBorder(properties.FLeftBorder, APdfTable.GetTableBorder(TBorderAnchor::baLeft));
  SetBorder(properties.FRightBorder, APdfTable.GetTableBorder(TBorderAnchor::baRight));
  SetBorder(properties.FTopBorder, APdfTable.GetTableBorder(TBorderAnchor::baTop));
  SetBorder(properties.FBottomBorder, APdfTable.GetTableBorder(TBorderAnchor::baBottom));
}

void TNativeWordAdapter::SetTableColumns(TWordMLTable& ATable, TTableElement& APdfTable) {
  for (const auto& column : APdfTable.FColumns->FColList)
    ATable.AddColumn()->FWidth = RoundPointToTwip(column->Right - column->Left);
}

void TNativeWordAdapter::SetTableMargin(TWordMLTable& ATable, TTableElement& APdfTable) {
  const TTableMargin& margin = APdfTable.FMargin;
  TWordMLTableProperties& properties = ATable.FTableProperties;
  properties.FLeftCellMargin.FWidth = RoundPointToTwip(margin.Left);
  // The right margin gives up 2 points to leave the text some slack, and never goes below zero: 5
  // points become 3, while 1.5 becomes 0.
  properties.FRightCellMargin.FWidth =
      margin.Right > kCellMarginReserve ? RoundPointToTwip(margin.Right - kCellMarginReserve) : 0;
  properties.FTopCellMargin.FWidth = RoundPointToTwip(margin.Top);
  properties.FBottomCellMargin.FWidth = RoundPointToTwip(margin.Bottom);
}

void TNativeWordAdapter::WriteTableRow(TWordTableRowItem& ATableRowItem) {
  FCurrentPdfRow = ATableRowItem.Row;
  FCurrentRow = nullptr;
  // A row lower than one point is left out. FCurrentRow is already null by then, so WriteTableCell
  // skips the cells of that row instead of adding them to the row before.
  if (ATableRowItem.RowHeight < kSmallestRowHeight || !FCurrentTable) return;
  FCurrentRow = FCurrentTable->AddRow();
  FCurrentRow->FProperties.FHeight = RoundPointToTwip(ATableRowItem.RowHeight);
  // The exact rule keeps Word from stretching the row when its text needs more height.
  FCurrentRow->FProperties.FHeightRuleType = TWMLHeightRuleType::wmlHeightRuleType_Exact;
}

// Every cell holds at least one paragraph.
void TNativeWordAdapter::GiveEmptyCellAParagraph() {
  // Whether a cell stayed empty is known only once it is finished, so this runs when the next cell
  // starts and when the table ends.
  if (FCurrentTableCell && FCurrentTableCell->GetCount() == 0) FCurrentTableCell->AddParagraph();
}

void TNativeWordAdapter::WriteTableCell(TWordTableCellItem& ATableCellItem) {
  if (!FCurrentRow || !ATableCellItem.Cell) return;
  TTableCell& cell = *ATableCellItem.Cell;
  // Completes the previous cell, which may belong to an earlier row, so it has to come before
  // FCurrentTableCell is replaced.
  GiveEmptyCellAParagraph();
  FCurrentTableCell = FCurrentRow->AddCell();
  // Forgetting the paragraph and asking for a new one keeps this cell's text out of the previous
  // cell.
  FCurrentParagraph = nullptr;
  FNeedParagraph = true;
  FShapeAnchorParagraph = nullptr;
  FCurrentPdfCellLeft = cell.FCellLeft;
  TWordMLTableCellProperties& properties = FCurrentTableCell->FProperties;
  properties.FWidth = RoundPointToTwip(cell.FCellWidth);
  properties.FWidthRule = TWMLTableWidthPropertyType::wmlTableWidthPropertyType_Twips;
  // A span below one is raised to one, as a cell covers at least one grid column.
  properties.FGridSpan = std::max(cell.GetColSpan(), 1);
  properties.FVAlign = CellVerticalAlignment(cell.FAlignment.VertAlign);
  SetCellBorders(*FCurrentTableCell, cell);
  if (cell.FContent) {
    const TPdfRect content = cell.FContent->GetDimRect();
    // Content that fills the cell beside its left margin would wrap, so the cell drops the table's
    // margins for zero ones. In a cell of 100 points with a left margin of 5, content of 95 gives
    // 100.01 and loses the margins; content of 94 gives 99.01 and keeps them.
    if (content.Right - content.Left + cell.FMargin.Left + 0.01 > cell.FCellWidth) {
      properties.FUseTableMargin = false;
      properties.FLeftCellMargin.FWidth = 0;
      properties.FRightCellMargin.FWidth = 0;
    }
  }
  if (cell.FBackgroundColor != TableNoColor) {
    properties.FShadingProperties.FShadingType = TWMLShadingType::wmlShadingType_Clear;
    properties.FShadingProperties.FFillColor = cell.FBackgroundColor;
  }
}

// Word draws the border two cells share once, at the width of the wider: each gets the rule's whole width.
void TNativeWordAdapter::SetCellBorders(TWordMLTableCell& ACell, TTableCell& APdfCell) {
  constexpr double kInner = 0.5, kOuter = 1;
  TWordMLTableCellProperties& properties = ACell.FProperties;
  // Without a parent row or table the count is 1, so a cell at index 0 has outer borders on all
  // sides.
  const size_t cells = APdfCell.FParentRow ? APdfCell.FParentRow->FCellList.size() : 1;
  const size_t rows = FCurrentTableItem && FCurrentTableItem->FTable ? FCurrentTableItem->FTable->FRowList.size() : 1;
  // Negative indexes are raised to 0 before the cast, which would otherwise turn them into huge
  // unsigned numbers.
  const auto column = static_cast<size_t>(std::max(APdfCell.FCellIndex, 0));
  const auto row = static_cast<size_t>(std::max(APdfCell.GetRowIndex(), 0));
  const auto share = [](bool AInner) { return AInner ? kInner : kOuter; };
  // A side with a neighbour counts as inner, and its stored width is half the rule: 0.5 point
  // divided by 0.5 gives the full 1 point. In a row of three cells, the cell at index 2 has an
  // inner left side and an outer right side, since 3 is not less than 3.
  SetBorder(properties.FLeftBorder, APdfCell.GetCellBorder(TBorderAnchor::baLeft), share(column > 0));
  SetBorder(properties.FRightBorder, APdfCell.GetCellBorder(TBorderAnchor::baRight), share(column + 1 < cells));
  SetBorder(properties.FTopBorder, APdfCell.GetCellBorder(TBorderAnchor::baTop), share(row > 0));
  SetBorder(properties.FBottomBorder, APdfCell.GetCellBorder(TBorderAnchor::baBottom), share(row + 1 < rows));
}

void TNativeWordAdapter::WriteEndTable(TWordTableItem& ATableItem) {
  // Only the item that opened the table may close it; the end of a table that WriteBeginTable
  // refused changes nothing.
  if (FCurrentTableItem != &ATableItem) return;
  // The last cell has no successor to complete it, so this is done here, while FCurrentTableCell
  // is still set.
  GiveEmptyCellAParagraph();
  FCurrentParagraph = FTableParagraph;
  FShapeAnchorParagraph = FOldShapeAnchorParagraph;
  // The restored paragraph is to be used as it is, without a new one being started.
  FNeedParagraph = false;
  FCurrentTableCell = nullptr;
  FCurrentTableItem = nullptr;
  FCurrentTable = nullptr;
  FCurrentRow = nullptr;
  FCurrentPdfRow = nullptr;
}

void TNativeWordAdapter::WriteTextFormField(TWordTextFormFieldItem& AFormFieldItem) {
  TTextFieldAnnotation* annotation = AFormFieldItem.FTextFieldAnnotation;
  if (!annotation) return;
  const TWidgetFieldProperties& field = annotation->FFieldProperties;
  // A frame is a property of the whole paragraph, so a framed field must not share one with
  // running text.
  if (AFormFieldItem.FUseFrame) FNeedParagraph = true;
  TWordMLParagraph& paragraph = *GetParagraph();
  TWordMLComplexTextField& wordField = *paragraph.AddComplexTextField();
  wordField.FFieldname = field.FFieldName;
  wordField.FMaxLength = std::clamp(annotation->FMaxLen, 0, kMaxFieldLength);
  wordField.FHelpText = wordField.FStatusbarText = field.FAlternateFieldName;
  const TPdfRect& bounds = AFormFieldItem.FBounds;
  const bool hasValue = !field.FFieldValue.empty();
  if (AFormFieldItem.FUseFrame) {
    TWordMLFrameProperties& frame = paragraph.FProperties.FPositionFrame;
    PlaceFrame(frame, bounds);
    // An empty field has no text to size the frame, so the frame takes exactly the field's width
    // and height. With a value, the automatic size from PlaceFrame stays.
    if (!hasValue) {
      frame.FWidth = RoundPointToTwip(bounds.Right - bounds.Left);
      frame.FHeight = RoundPointToTwip(bounds.Bottom - bounds.Top);
      frame.FHrule = TWMLHeightRuleType::wmlHeightRuleType_Exact;
      frame.FWRule = TWMLFrameWRule::wmlFrameWRule_Exact;
    }
  }
  TWordMLRun& run = *wordField.FFieldContent.AddRun();
  const TDefaultAppearance& appearance = annotation->FDefaultAppearance;
  if (hasValue) {
    run.FProperties.FFontAscii = appearance.Fontname;
    // Word counts font sizes in half points: 10.5 points become 21.
    run.FProperties.FFontSize = static_cast<int32_t>(std::lround(appearance.FontSize * 2));
    // A value longer than the field allows is cut to its maximum length.
    UnicodeString value = field.FFieldValue;
    // Only a positive maximum is a limit; zero or less leaves the value whole.
    if (annotation->FMaxLen > 0 && value.size() > static_cast<size_t>(annotation->FMaxLen))
      value.resize(static_cast<size_t>(annotation->FMaxLen));
    run.AddText()->Text = value;
  } else {
    // Automatic font size (0) measures the blanks at 12 points.
    double size = std::trunc(appearance.FontSize + 0.5);
    // The size was rounded to whole points, so 9.6 became 10, while 0.3 became 0 and takes the
    // default here. The negated test also catches a size that is not a number.
    if (!(size > 0)) size = kAutomaticFieldFontSize;
    const double width = FWordMetrics.GetDefaultSpaceCharwidth(size);
    run.FProperties.FFontAscii = u"Arial";
    run.FProperties.FFontSize = static_cast<int32_t>(std::lround(size * 2));
    // As many blanks as fit the field's width: 120 points at 3 points a blank give 40. The count
    // stays a double, so the loop's cap of 10000 also holds for an infinite result, and a negative
    // one writes no blanks.
    const double count = std::trunc((bounds.Right - bounds.Left) / width);
    for (int32_t i = 0; i < std::min(count, 10000.0); ++i) run.AddText()->Text = u" ";
  }
  // The next content starts its own paragraph, or it would land inside this frame.
  if (AFormFieldItem.FUseFrame) FNeedParagraph = true;
}

void TNativeWordAdapter::WriteCheckBoxFormField(TWordCheckBoxFormFieldItem& AFormFieldItem) {
  TButtonFieldAnnotation* button = AFormFieldItem.FButtonField;
  if (!button) return;
  if (AFormFieldItem.FUseFrame) FNeedParagraph = true;
  TWordMLParagraph& paragraph = *GetParagraph();
  TWordMLCheckBoxFormField& box = *paragraph.AddCheckBoxFormField();
  box.FFieldname = button->FFieldProperties.FFieldName;
  box.FChecked = button->GetChecked();
  // With automatic sizing off, the box is drawn at FSize.
  box.FUseAutoSize = false;
  const TPdfRect rect = button->GetDimRect();
  // The box is square, so the shorter side decides; fabs allows for edges in either order. A field
  // of 10 by 12 points gives 10, stored as 20 half points. The cap on the next line keeps the
  // rounded value within int32_t.
  const double side = std::min(std::fabs(rect.Right - rect.Left), std::fabs(rect.Bottom - rect.Top));
  box.FSize = static_cast<int32_t>(std::lround(std::min(side, 1e5) * 2));
  box.FHelpText = box.FStatusbarText = button->FFieldProperties.FAlternateFieldName;
  // An inline check box leaves its paragraph open, so the text after it continues on the same
  // line.
  if (!AFormFieldItem.FUseFrame) return;
  PlaceFrame(paragraph.FProperties.FPositionFrame, AFormFieldItem.FBounds);
  FNeedParagraph = true;
}

}  // namespace vl
