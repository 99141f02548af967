// The Word structures a page holds beside its paragraphs: recognised tables with the rebuilt text of
// their cells, lists written as text boxes, and the tables and form fields left framed by a region.
#include <algorithm>

#include "Word.OutputDevice.h"
#include "analysis/ListRegion.h"
#include "graphic/Graphic.Annotation.h"
#include "graphic/Graphic.Text.h"
#include "graphic/TableRegion.h"
#include "graphic/TextRegions.h"

namespace vl {

namespace {

constexpr double kListBoxSpace = 5.0;

bool IsTextLineRegion(TCustomGraphic* AItem) {
  return AItem->FGraphicType == TGraphicType::gtRegion &&
         static_cast<TCustomGraphicRegion*>(AItem)->FRegionType == TRegionType::rtTextLine;
}

// Walks paragraphs, lines and items and records the annotation behind each text form field, so
// that WriteFramedObjects and WriteAnnotation later pass over it.
void CollectWrittenFormFields(TWordParagraphList& AList, std::unordered_set<const TCustomGraphic*>& AWritten) {
  for (const auto& paragraph : AList.FParagraphList)
    for (const auto& line : paragraph->FTextlineList)
      for (const auto& item : line->FTextItems)
        if (auto* field = dynamic_cast<TWordTextFormFieldItem*>(item.get())) AWritten.insert(field->FTextFieldAnnotation);
}

}  // namespace

// Prefers the rank assigned in the table's graphic items, matched by address, and falls back to
// the item's own z-order when it has no entry there.
int32_t TableItemRank(TCustomGraphic& AItem, const worddev::TWordGraphicItemArray& ATableItems) {
  for (const auto& entry : ATableItems)
    if (entry.GraphicItem == &AItem) return entry.NewZOrder;
  return AItem.GetZOrder();
}

// The height to take off a row for its borders, using the thickest top and bottom border among its
// cells. An edge shared with a neighbouring row counts half, an outer edge in full. With a top of
// 1 and a bottom of 0.5, the first of several rows gives 1.25, a middle row 0.75 and the last 1.0.
double RowBorderShare(TTableRow& ARow) {
  float top = 0, bottom = 0;
  for (const auto& cell : ARow.FCellList) {
    top = std::max(top, cell->GetCellBorder(TBorderAnchor::baTop).FWidth);
    bottom = std::max(bottom, cell->GetCellBorder(TBorderAnchor::baBottom).FWidth);
  }
  const int32_t rows = ARow.FParentTable ? static_cast<int32_t>(ARow.FParentTable->FRowList.size()) : 1;
  if (ARow.FRowIndex == 0) return top + bottom / 2.0;
  if (ARow.FRowIndex == rows - 1) return bottom + top / 2.0;
  return (top + bottom) / 2.0;
}

// For a table that stands outside the paragraph flow; the other overload leaves the frame setting
// to its caller.
void TWordOutputDevice::WriteTable(TTableElement& ATable) {
  TWordTableItem item;
  item.SetTable(&ATable);
  item.FUseFrame = true;
  WriteTable(item);
}

void TWordOutputDevice::WriteTable(TWordTableItem& ATableItem) {
  if (!ATableItem.FTable) return;
  TTableElement& table = *ATableItem.FTable;
  FWordAdapter->WriteBeginTable(ATableItem);
  // Keeps begin and end paired: if a row throws, the table is still closed before the exception
  // goes on to the caller.
  try {
    worddev::TWordGraphicItemArray tableItems;
    // Picks this table's entries once, so the rank lookups for its cells search a short list
    // instead of all graphic items of the page.
    for (const auto& entry : FGraphicItems)
      if (entry.BelongsToTable == &table) tableItems.push_back(entry);
    for (const auto& row : table.FRowList) WriteTableRow(*row, tableItems);
  } catch (...) {
    FWordAdapter->WriteEndTable(ATableItem);
    throw;
  }
  FWordAdapter->WriteEndTable(ATableItem);
}

void TWordOutputDevice::WriteTableRow(TTableRow& ARow, const worddev::TWordGraphicItemArray& ATableItems) {
  TWordTableRowItem item;
  item.Row = &ARow;
  // A first row 20 high with a border share of 1.25 is written as 18.75.
  item.RowHeight = ARow.FRowHeight - RowBorderShare(ARow);
  FWordAdapter->WriteTableRow(item);
  for (const auto& cell : ARow.FCellList) WriteTableCell(*cell, ARow.FRowTop, ATableItems);
}

void TWordOutputDevice::WriteTableCell(TTableCell& ACell, double ARowTop, const worddev::TWordGraphicItemArray& ATableItems) {
  // A cell without width produces neither a cell nor content.
  if (ACell.FCellWidth == 0) return;
  TWordTableCellItem item;
  item.Cell = &ACell;
  FWordAdapter->WriteTableCell(item);
  // The conditional yields a temporary, which this reference keeps alive to the end of the
  // function; without a parent table the default margin applies.
  const TTableMargin& margin = ACell.FParentRow && ACell.FParentRow->FParentTable
                                   ? ACell.FParentRow->FParentTable->FMargin
                                   : TTableMargin();
  // Only the left and top edges move in by the margin: a cell at 100, 80 wide with a left margin
  // of 5, spans 105 to 180. The top comes from the row, the height from the cell itself.
  const TPdfRect bounds{ACell.FCellLeft + margin.Left, ARowTop + margin.Top, ACell.FCellLeft + ACell.FCellWidth,
                        ARowTop + ACell.GetCellHeight()};
  WriteCellContent(ACell, bounds, ATableItems);
}

// Rebuilds the cell's text as paragraphs and writes it first, then goes through the same content
// again for the paths, images and regions that paragraphs do not carry.
void TWordOutputDevice::WriteCellContent(TTableCell& ACell, const TPdfRect& ABounds,
                                         const worddev::TWordGraphicItemArray& ATableItems) {
  if (!ACell.FContent) return;
  TCellContent& content = *ACell.FContent;
  TWordRegionData data(FDocument, FDeHyphenate);
  TWordParagraphProcessingData& paragraphs = data.GetParagraphData();
  paragraphs.FBounds = ABounds;
  paragraphs.ParagraphProcessingCellContent(content);
  FWordAdapter->WriteParagraphList(data.GetParagraphList());
  // Has to happen while data is alive, since the paragraphs belong to this local object.
  CollectWrittenFormFields(data.GetParagraphList(), FWrittenFormFields);
  for (TCustomGraphic* item : content.FList) {
    switch (item->FGraphicType) {
      case TGraphicType::gtPath: {
        TWordPathItem path;
        path.ZOrder = TableItemRank(*item, ATableItems);
        path.PdfPath = static_cast<TPdfPath*>(item);
        FWordAdapter->WritePath(path);
        break;
      }
      case TGraphicType::gtImage: WriteImage(*item, TableItemRank(*item, ATableItems)); break;
      case TGraphicType::gtRegion: {
        auto& region = static_cast<TCustomGraphicRegion&>(*item);
        if (region.FRegionType == TRegionType::rtTable) break;  // no table inside a table
        if (region.FRegionType != TRegionType::rtTextBlock) {
          WriteRegionElements(region, 1);
          break;
        }
        // The first element decides for the whole block. The count is tested first because
        // GetList(0) needs an element; a block that holds text directly, without lines, is written
        // below as text paths.
        if (region.GetCount() == 0 || IsTextLineRegion(region.GetList(0))) break;  // in the paragraphs
        for (TCustomGraphic* text : region.FList)
          if (text->FGraphicType == TGraphicType::gtText) WriteTextPath(*text, TableItemRank(*text, ATableItems));
        break;
      }
      default: break;
    }
  }
}

// Writes what the region's paragraph data has set aside: tables first, then text fields, then
// check boxes. Entries of an unexpected class are skipped.
void TWordOutputDevice::WriteFramedObjects(TWordRegionData& ARegionData) {
  TWordParagraphProcessingData& data = ARegionData.GetParagraphData();
  for (TCustomGraphic* table : data.FTables) {
    if (auto* element = dynamic_cast<TTableElement*>(table)) WriteTable(*element);
  }
  for (TCustomGraphic* field : data.FTextFormFields) {
    auto* annotation = dynamic_cast<TTextFieldAnnotation*>(field);
    // The set holds base class pointers, so this entry matches the one WriteAnnotation inserts for
    // the same field, and whichever comes first writes it.
    if (!annotation || !FWrittenFormFields.insert(field).second) continue;
    TWordTextFormFieldItem item;
    item.SetTextFieldAnnotation(annotation);
    item.FUseFrame = true;
    FWordAdapter->WriteTextFormField(item);
  }
  for (TCustomGraphic* field : data.FCheckBoxFields) {
    auto* button = dynamic_cast<TButtonFieldAnnotation*>(field);
    if (!button || !FWrittenFormFields.insert(field).second) continue;
    TWordCheckBoxFormFieldItem item;
    item.SetButtonField(button);
    item.FUseFrame = true;
    FWordAdapter->WriteCheckBoxFormField(item);
  }
}

// Nests the list in a text box: the box holds one paragraph with one line, whose single item is
// the numbering with its own paragraphs. A region that is no list, or has no items, writes
// nothing.
void TWordOutputDevice::WriteNumberingIntoTextBox(TCustomGraphicRegion& AList, int32_t AZOrder) {
  auto* list = dynamic_cast<TPdfListRegion*>(&AList);
  if (!list || !list->FListItems) return;
  const TPdfRect box = GetAdjustedTextBoxBounds(TGraphicHorzAlign::ghaLeft, AList.GetDimRect());
  auto numbering = std::make_unique<TWordNumberingItem>();
  {
    // Fills the numbering's own paragraph list through a reference. The inner block ends this
    // helper before the list is read and the numbering is handed on.
    TWordParagraphProcessingData paragraphs(FDocument, numbering->GetParagraphList());
    paragraphs.FBounds = box;
    paragraphs.FAdditionalVSpace = kListBoxSpace;
    paragraphs.ParagraphProcessingNumbering(*list, *list->FListItems);
  }
  TWordParagraphList& content = numbering->GetParagraphList();
  TPdfRect bounds = content.FBounds;
  if (content.GetCount() > 0) {
    TWordParagraph& first = content.GetParagraph(0);
    // A negative space before the first paragraph is turned into a shift of the bounds: with -3, a
    // box from 100 to 150 becomes 97 to 147. The space is then cleared in any case, so the shift
    // is not applied twice.
    if (first.FVSpaceBefore < 0) {
      bounds.Top += first.FVSpaceBefore;
      bounds.Bottom += first.FVSpaceBefore;
    }
    first.FVSpaceBefore = 0;
  }
  numbering->FList = list;
  numbering->FListItems = list->FListItems.get();
  numbering->FBounds = bounds;
  TWordTextboxItem textBox;
  textBox.ZOrder = AZOrder;
  textBox.ParagraphList.FBounds = box;
  TWordTextLine& line = textBox.ParagraphList.AddParagraph().AddBaseline();
  // Ownership passes to the line here and numbering is null afterwards, so its fields have to be
  // set above; bounds is a copy and stays usable.
  line.AddItem(std::move(numbering));
  line.FBounds = bounds;
  FWordAdapter->WriteTextBox(textBox);
}

}  // namespace vl
