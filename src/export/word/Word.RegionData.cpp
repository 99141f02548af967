/*
 * Collects the graphic objects of each region into one shared array and settles which are shown
 * behind the text and which in front. A region counts its objects and later writes them by a
 * matching walk; ComputeZOrder sorts the array by region and cuts it into slices by those counts,
 * so the two walks must agree. While the checks run, a NewZOrder of zero stands for in front and
 * another value for behind; at the end a running number replaces it, negative for behind. An
 * object with text both under and over it makes the computation fail.
 */
#include "Word.RegionData.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Word.Sort.h"
#include "graphic/ColumnRegions.h"
#include "graphic/Graphic.Annotation.h"
#include "graphic/Graphic.ImageList.h"
#include "graphic/Graphic.Path.h"
#include "graphic/Graphic.Text.h"
#include "graphic/TableRegion.h"
#include "graphic/TextRegions.h"
#include "render/PdfImageParams.h"

namespace vl {

namespace {

constexpr double kEdge = 0.5;

// The graphic type has to be tested first, since the cast to a region is unchecked and FRegionType
// exists only there.
bool IsRegionOf(TCustomGraphic* AItem, TRegionType AType) {
  return AItem->FGraphicType == TGraphicType::gtRegion && static_cast<TCustomGraphicRegion*>(AItem)->FRegionType == AType;
}

bool IsTextPath(TCustomGraphic* AItem) {
  return AItem->FGraphicType == TGraphicType::gtText && static_cast<TPdfText*>(AItem)->FTextRender != 0;
}

// The texts of a block that are written as text paths, and whether it holds ordinary texts.
std::vector<TCustomGraphic*> BlockTextPaths(TCustomGraphicRegion& ABlock, bool& AOrdinary) {
  std::vector<TCustomGraphic*> paths;
  AOrdinary = false;
  for (TCustomGraphic* child : ABlock.FList) {
    // A text lying directly in the block is taken as a path whatever its FTextRender, and does not
    // set AOrdinary; only texts inside a line are told apart by it.
    if (child->FGraphicType == TGraphicType::gtText) {
      paths.push_back(child);
    } else if (IsRegionOf(child, TRegionType::rtTextLine)) {
      for (TCustomGraphic* text : static_cast<TCustomGraphicRegion*>(child)->FList) {
        if (IsTextPath(text)) paths.push_back(text);
        AOrdinary = AOrdinary || (text->FGraphicType == TGraphicType::gtText && !IsTextPath(text));
      }
    }
  }
  return paths;
}

bool IsPathOrImage(TCustomGraphic* AItem) {
  return AItem->FGraphicType == TGraphicType::gtPath || AItem->FGraphicType == TGraphicType::gtImage;
}

bool IsSoftmask(TCustomGraphic* AItem) { return AItem->IsSoftmaskGroupRegion(); }

bool IsDrawingsPicture(TCustomGraphic& AItem) {
  auto* image = dynamic_cast<TPdfImage*>(&AItem);
  return image && image->GetImageParams().GetIsBackground();
}

// The cast also covers entries without a GraphicItem: a null pointer stays null and gives false,
// so callers may use the item of an entry that passed.
bool IsTextBoxEntry(const worddev::TWordGraphicItem& AItem) {
  const auto* region = dynamic_cast<const TCustomGraphicRegion*>(AItem.GraphicItem);
  return region && region->FRegionType == TRegionType::rtTextBlock;
}

// Entries without region data get the highest index and sort behind those of all regions, outside
// the slices that ComputeZOrder checks.
int32_t RegionIndexOf(const worddev::TWordGraphicItem& AItem) {
  return AItem.RegionData ? AItem.RegionData->FRegionIndex : INT32_MAX;
}

int32_t ZOrderOf(const worddev::TWordGraphicItem& AItem) { return AItem.GraphicItem ? AItem.GraphicItem->GetZOrder() : INT32_MIN; }

// Trims kEdge from the left and right of the text so that a mere touch at the side is no overlap:
// text from 100 to 200 counts as 100.5 to 199.5, and an object starting at 199.8 misses it. Top
// and bottom stay as they are.
bool ItemCounts(const TWordTextLineItem& AItem, const TPdfRect& ARect) {
  TPdfRect bounds = AItem.FBounds;
  bounds.Left += kEdge;
  if (bounds.Right > kEdge) bounds.Right -= kEdge;
  return WordRectsIntersect(bounds, ARect);
}

// One overlapping item of z-order B against the object's own Z.
bool FollowText(int32_t B, int32_t Z, int32_t& N) {
  if (N == Z) {
    N = B;
    return true;
  }
  if ((B < Z && N > Z) || (B >= Z && N < Z)) return false;
  N = B < Z ? std::max(N, B) : std::min(N, B);
  return true;
}

}  // namespace

TWordRegionData::TWordRegionData(TPdfDocument* APdfDocument, bool ADehyphenate)
    : FParagraphProcessingData(std::make_unique<TWordParagraphProcessingData>(APdfDocument)) {
  FParagraphProcessingData->FDeHyphenate = ADehyphenate;
}

TWordRegionData::~TWordRegionData() = default;

bool TWordRegionData::InTextBoxMode() const {
  return FParagraphProcessingData->FProcessingMode == TWordProcessingMode::WordProcessingMode_TextBox;
}

void TWordRegionData::ComputeTextBounds() {
  FCharCount = 0;
  const TPdfRect own = FRegion->GetDimRect();
  // Starts inside out, with left and right, top and bottom swapped, so that the first join of a
  // rectangle within the region yields just that rectangle. If nothing is joined the values are
  // meaningless, which is why `found` decides at the end.
  TPdfRect bounds{own.Right, own.Bottom, own.Left, own.Top};
  bool found = false;
  const auto join = [&](const TPdfRect& R) {
    bounds = {std::min(bounds.Left, R.Left), std::min(bounds.Top, R.Top), std::max(bounds.Right, R.Right),
              std::max(bounds.Bottom, R.Bottom)};
    found = true;
  };
  // A lambda has no name to call itself by, so it receives itself as the first argument. Blocks
  // and lines end the descent, otherwise the characters of a block's lines would be counted twice.
  const auto walk = [&](auto& self, TCustomGraphicRegion& ARegion, int32_t ADepth) -> void {
    if (ADepth > kMaxRegionDepth) return;
    switch (ARegion.FRegionType) {
      case TRegionType::rtTextBlock:
        FCharCount += static_cast<int32_t>(static_cast<TPdfTextBlockRegion&>(ARegion).GetAsText().size());
        join(ARegion.GetDimRect());
        return;
      case TRegionType::rtTextLine:
        FCharCount += static_cast<int32_t>(static_cast<TPdfTextLineRegion&>(ARegion).GetAsText().size());
        join(ARegion.GetDimRect());
        return;
      // These widen the bounds but add no characters, so a region made up only of tables contains
      // text and yet has an FCharCount of zero, hence no weight in SortRegionsByTopLeft.
      case TRegionType::rtColumn:
      case TRegionType::rtList:
      case TRegionType::rtTable: join(ARegion.GetDimRect()); return;
      default: break;
    }
    for (TCustomGraphic* child : ARegion.FList) {
      if (child->FGraphicType == TGraphicType::gtText) join(child->GetDimRect());
      if (child->FGraphicType == TGraphicType::gtRegion)
        self(self, static_cast<TCustomGraphicRegion&>(*child), ADepth + 1);
    }
  };
  walk(walk, *FRegion, 0);
  FContainsText = found;
  FTextBounds = found ? bounds : own;
}

// Must give the number of entries that FillTextBlock appends: one for each text path, and one for
// the block itself when it becomes a text box. A block in a table, or one holding only text paths,
// is no text box.
int32_t TWordRegionData::CountTextBlock(TCustomGraphicRegion& ABlock, bool AInTable) const {
  bool ordinary = false;
  const int32_t paths = static_cast<int32_t>(BlockTextPaths(ABlock, ordinary).size());
  return paths + (InTextBoxMode() && !AInTable && ordinary ? 1 : 0);
}

// Only a nested region raises the depth, so the contents of columns and cells are counted at the
// depth of the region that holds them.
int32_t TWordRegionData::CountGraphicItemsInList(TCustomGraphicList& AList, bool AInTable, int32_t ADepth) const {
  int32_t count = 0;
  for (TCustomGraphic* item : AList.FList) {
    if (IsPathOrImage(item)) ++count;
    if (item->FGraphicType == TGraphicType::gtRegion)
      count += CountGraphicItemsInRegion(static_cast<TCustomGraphicRegion&>(*item), AInTable, ADepth + 1);
  }
  return count;
}

// Counterpart of FillRegion: a case changed here has to change there too, or the slices in
// ComputeZOrder shift and objects are checked against the wrong region. A group counts as one
// object and is not entered.
int32_t TWordRegionData::CountGraphicItemsInRegion(TCustomGraphicRegion& ARegion, bool AInTable, int32_t ADepth) const {
  if (ADepth > kMaxRegionDepth) return 0;
  if (IsSoftmask(&ARegion)) return 0;
  if (RegionIsGroup(ARegion)) return 1;
  switch (ARegion.FRegionType) {
    case TRegionType::rtTextBlock: return CountTextBlock(ARegion, AInTable);
    // The text paths of a line are counted by the block around it, so a line reached directly adds
    // nothing.
    case TRegionType::rtTextLine: return 0;
    case TRegionType::rtColumn: {
      int32_t count = 0;
      if (auto* columns = dynamic_cast<TPdfColumnRegion*>(&ARegion))
        for (const auto& column : columns->FColumnItems.FColList)
          if (column->FContent) count += CountGraphicItemsInList(*column->FContent, AInTable, ADepth);
      return count + CountGraphicItemsInList(ARegion, AInTable, ADepth);
    }
    case TRegionType::rtTable: {
      int32_t count = 0;
      // Only the cells are walked, not the table's own FList. Everything below a cell counts as in
      // a table, which rules out text boxes there.
      if (auto* table = dynamic_cast<TTableElement*>(&ARegion))
        for (const auto& row : table->FRowList)
          for (int32_t c = 0; c < row->GetCellCount(); ++c)
            if (TCellContent* content = row->GetCell(c)->FContent.get())
              count += CountGraphicItemsInList(*content, true, ADepth);
      return count;
    }
    default: return CountGraphicItemsInList(ARegion, AInTable, ADepth);
  }
}

int32_t TWordRegionData::ComputeGraphicItemCount() {
  TWordParagraphProcessingData& data = *FParagraphProcessingData;
  // Adds the objects held by the paragraph data to those of the region tree, in the same three
  // lists that FillGraphicItemsToArray appends. The result is stored because ComputeZOrder needs
  // it again; a later change to these lists calls for a new count.
  FGraphicItemCount = CountGraphicItemsInRegion(*FRegion, false) + static_cast<int32_t>(data.FTextBlockList.size()) +
                      static_cast<int32_t>(data.FNumberings.size());
  for (TCustomGraphic* item : data.FGraphicItems) {
    if (IsPathOrImage(item)) ++FGraphicItemCount;
    if (item->FGraphicType == TGraphicType::gtRegion)
      FGraphicItemCount += CountGraphicItemsInRegion(static_cast<TCustomGraphicRegion&>(*item), false, 1);
  }
  return FGraphicItemCount;
}

void TWordRegionData::Append(worddev::TWordGraphicItemArray& AArray, int32_t& AStartIndex, TCustomGraphic* AItem,
                             TTableElement* ATable, int32_t ANewZOrder) {
  // An entry that does not fit is dropped, but the index still advances, so afterwards it tells
  // how many places were needed.
  if (AStartIndex >= 0 && static_cast<size_t>(AStartIndex) < AArray.size())
    AArray[static_cast<size_t>(AStartIndex)] = {AItem, ATable, ANewZOrder, this};
  ++AStartIndex;
}

void TWordRegionData::FillTextBlock(TCustomGraphicRegion& ABlock, TTableElement* ATable, worddev::TWordGraphicItemArray& AArray,
                                    int32_t& AStartIndex) {
  bool ordinary = false;
  // Text paths are entered without their table even within a cell, so CheckZorder compares them
  // with the text instead of putting them behind it outright.
  for (TCustomGraphic* text : BlockTextPaths(ABlock, ordinary)) Append(AArray, AStartIndex, text, nullptr);
  if (InTextBoxMode() && !ATable && ordinary) Append(AArray, AStartIndex, &ABlock, nullptr);
}

void TWordRegionData::FillList(TCustomGraphicList& AList, TTableElement* ATable, worddev::TWordGraphicItemArray& AArray,
                               int32_t& AStartIndex, int32_t ADepth) {
  for (TCustomGraphic* item : AList.FList) {
    // An object in a table starts with its z-order plus one and so already counts as behind the
    // text; others start with 0, in front.
    if (IsPathOrImage(item)) Append(AArray, AStartIndex, item, ATable, ATable ? item->GetZOrder() + 1 : 0);
    if (item->FGraphicType == TGraphicType::gtRegion)
      FillRegion(static_cast<TCustomGraphicRegion&>(*item), ATable, AArray, AStartIndex, ADepth + 1);
  }
}

void TWordRegionData::FillRegion(TCustomGraphicRegion& ARegion, TTableElement* ATable, worddev::TWordGraphicItemArray& AArray,
                                 int32_t& AStartIndex, int32_t ADepth) {
  if (ADepth > kMaxRegionDepth || IsSoftmask(&ARegion)) return;
  if (RegionIsGroup(ARegion)) {
    Append(AArray, AStartIndex, &ARegion, ATable);
    return;
  }
  switch (ARegion.FRegionType) {
    case TRegionType::rtTextBlock: FillTextBlock(ARegion, ATable, AArray, AStartIndex); return;
    case TRegionType::rtTextLine: return;
    case TRegionType::rtColumn:
      if (auto* columns = dynamic_cast<TPdfColumnRegion*>(&ARegion))
        for (const auto& column : columns->FColumnItems.FColList)
          if (column->FContent) FillList(*column->FContent, ATable, AArray, AStartIndex, ADepth);
      FillList(ARegion, ATable, AArray, AStartIndex, ADepth);
      return;
    case TRegionType::rtTable:
      if (auto* table = dynamic_cast<TTableElement*>(&ARegion))
        for (const auto& row : table->FRowList)
          for (int32_t c = 0; c < row->GetCellCount(); ++c)
            if (TCellContent* content = row->GetCell(c)->FContent.get())
              FillList(*content, table, AArray, AStartIndex, ADepth);
      return;
    default: FillList(ARegion, ATable, AArray, AStartIndex, ADepth); return;
  }
}

void TWordRegionData::FillGraphicItemsToArray(int32_t& AStartIndex, worddev::TWordGraphicItemArray& AArray) {
  FillRegion(*FRegion, nullptr, AArray, AStartIndex, 0);
  TWordParagraphProcessingData& data = *FParagraphProcessingData;
  for (TCustomGraphic* block : data.FTextBlockList) Append(AArray, AStartIndex, block, nullptr);
  for (TCustomGraphic* list : data.FNumberings) Append(AArray, AStartIndex, list, nullptr);
  for (TCustomGraphic* item : data.FGraphicItems) {
    if (IsPathOrImage(item)) Append(AArray, AStartIndex, item, nullptr);
    if (item->FGraphicType == TGraphicType::gtRegion)
      FillRegion(static_cast<TCustomGraphicRegion&>(*item), nullptr, AArray, AStartIndex, 1);
  }
}

// Compares the entries from AStartIndex to AEndIndex, both included, with the text of this region.
// The entries may belong to another region that intersects this one. On false the entries handled
// so far keep their new values.
bool TWordRegionData::CheckZorder(int32_t AStartIndex, int32_t AEndIndex, worddev::TWordGraphicItemArray& AArray) {
  for (int32_t i = std::max(AStartIndex, 0); i <= AEndIndex && static_cast<size_t>(i) < AArray.size(); ++i) {
    worddev::TWordGraphicItem& entry = AArray[static_cast<size_t>(i)];
    if (!entry.GraphicItem) continue;
    const int32_t z = entry.GraphicItem->GetZOrder();
    // Objects of tables, and the picture of the page's drawings also on a page of text boxes, lie behind.
    if (entry.BelongsToTable || IsDrawingsPicture(*entry.GraphicItem)) {
      entry.NewZOrder = z + 1;
      continue;
    }
    // The checks expect n to start at the object's own z-order, which they read as no text met
    // yet. If it comes back unchanged, the object stays in front.
    int32_t n = z;
    if (!CheckZOrder(GetParagraphList(), *entry.GraphicItem, n)) {
      // Records every block with text under the object's rectangle, on either side of it in
      // z-order, so that the caller can see which blocks caused the failure.
      CollectOverlappingBlocks(GetParagraphList(), entry.GraphicItem->GetDimRect(), FBlocksInConflict);
      return false;
    }
    n = FParagraphProcessingData->CheckZorder(*entry.GraphicItem, n);
    // Here -1 reports a conflict, not a z-order, and no blocks are recorded for it.
    if (n == -1) return false;
    // With the object at 5 and the nearest text at 8, all text met lies above, so it gets 6 and
    // goes behind. With the nearest text at 3 it stays in front, and TextBelow keeps
    // MoveBehindTextBoxes from moving it.
    if (z < n) entry.NewZOrder = z + 1;
    if (n < z) entry.TextBelow = true;
  }
  return true;
}

// The z-order checks over the paragraph model.

void CollectOverlappingBlocks(TWordParagraphList& AList, const TPdfRect& ARect, std::vector<TCustomGraphic*>& ABlocks) {
  if (!WordRectsIntersect(AList.FBounds, ARect)) return;
  for (const auto& paragraph : AList.FParagraphList)
    for (const auto& line : paragraph->FTextlineList)
      for (const auto& item : line->FTextItems) {
        if (auto* numbering = dynamic_cast<TWordNumberingItem*>(item.get()))
          CollectOverlappingBlocks(numbering->GetParagraphList(), ARect, ABlocks);
        if (auto* section = dynamic_cast<TWordColumnSectionItem*>(item.get()))
          for (int32_t c = 0; c < section->GetCount(); ++c)
            CollectOverlappingBlocks(*section->GetColumn(c).Content, ARect, ABlocks);
        auto* text = dynamic_cast<TWordTextItem*>(item.get());
        if (text && text->FBelongsToTextBlock && ItemCounts(*text, ARect) &&
            std::find(ABlocks.begin(), ABlocks.end(), text->FBelongsToTextBlock) == ABlocks.end())
          ABlocks.push_back(text->FBelongsToTextBlock);
      }
}

// Finds paragraphs that stand side by side, though a list of paragraphs can only run downwards,
// and collects the blocks of both.
void CollectStackedBlocks(TWordParagraphList& AList, std::vector<TCustomGraphic*>& ABlocks) {
  constexpr double kLineShare = 0.5;
  std::vector<TPdfRect> lines;
  std::vector<double> heights;
  for (const auto& paragraph : AList.FParagraphList) {
    // A paragraph without lines has no first line to read. Skipping it before both pushes keeps
    // `lines` and `heights` in step.
    if (paragraph->GetCount() == 0) continue;
    TPdfRect rect = paragraph->GetTextline(0).FBounds;
    for (const auto& line : paragraph->FTextlineList) {
      rect = UnionPdfRect(rect, line->FBounds);
      // Within a column the reader sets them one below the other as well, and the column runs over.
      for (const auto& item : line->FTextItems)
        if (auto* section = dynamic_cast<TWordColumnSectionItem*>(item.get()))
          for (int32_t c = 0; c < section->GetCount(); ++c)
            CollectStackedBlocks(*section->GetColumn(c).Content, ABlocks);
    }
    lines.push_back(rect);
    heights.push_back(paragraph->GetTextline(0).Height());
  }
  for (size_t i = 0; i < lines.size(); ++i)
    for (size_t j = i + 1; j < lines.size(); ++j) {
      const TPdfRect& a = lines[i];
      const TPdfRect& b = lines[j];
      const double overlap = std::min(a.Bottom, b.Bottom) - std::max(a.Top, b.Top);
      // A pair counts when the two do not overlap horizontally and share more than half the height
      // of the lower first line: with first lines of 12 and 10, more than 5. Slight overlaps of
      // successive paragraphs are thus ignored.
      if ((a.Right > b.Left && b.Right > a.Left) || overlap <= kLineShare * std::min(heights[i], heights[j])) continue;
      CollectOverlappingBlocks(AList, a, ABlocks);
      CollectOverlappingBlocks(AList, b, ABlocks);
    }
}

// ANewZOrder is carried through all paragraphs, lines and nested lists, so a conflict is also
// found between texts far apart. It must come in as the z-order of AGraphic, and stays so if
// nothing overlaps.
bool CheckZOrder(TWordParagraphList& AList, TCustomGraphic& AGraphic, int32_t& ANewZOrder) {
  const TPdfRect rect = AGraphic.GetDimRect();
  if (!WordRectsIntersect(AList.FBounds, rect)) return true;
  for (const auto& paragraph : AList.FParagraphList) {
    if (!WordRectsIntersect(paragraph->FBounds, rect)) continue;
    for (const auto& line : paragraph->FTextlineList)
      if (!CheckZOrder(*line, AGraphic, ANewZOrder)) return false;
  }
  return true;
}

bool CheckZOrder(TWordTextLine& ALine, TCustomGraphic& AGraphic, int32_t& ANewZOrder) {
  using T = TWordTextLineItemType;
  const TPdfRect rect = AGraphic.GetDimRect();
  if (!WordRectsIntersect(ALine.FBounds, rect)) return true;
  const int32_t z = AGraphic.GetZOrder();
  for (const auto& item : ALine.FTextItems) {
    // Spaces and breaks do not take part, so an object lying only over a gap between words is not
    // drawn to either side.
    if (item->Is(T::wordTextLineItemType_HSpace) || item->Is(T::wordTextLineItemType_Break)) continue;
    // A numbering or column section is judged by the paragraphs inside it; its own z-order is not
    // compared.
    if (auto* numbering = dynamic_cast<TWordNumberingItem*>(item.get())) {
      if (!CheckZOrder(numbering->GetParagraphList(), AGraphic, ANewZOrder)) return false;
      continue;
    }
    if (auto* section = dynamic_cast<TWordColumnSectionItem*>(item.get())) {
      if (!WordRectsIntersect(section->FBounds, rect)) continue;
      for (int32_t c = 0; c < section->GetCount(); ++c)
        if (!CheckZOrder(*section->GetColumn(c).Content, AGraphic, ANewZOrder)) return false;
      continue;
    }
    if (ItemCounts(*item, rect) && !FollowText(item->GetZOrder(), z, ANewZOrder)) return false;
  }
  return true;
}

// Orders.

void SortRegionsByTopLeft(TWordRegionDataList& ARegions, TWordRegionData* AAnnotations) {
  const auto weight = [](const TWordRegionData& R) {
    const TPdfRect& b = R.FTextBounds;
    return (b.Bottom - b.Top) * (b.Right - b.Left) * R.FCharCount;
  };
  // The order is not transitive and would break the requirements of std::sort. Take three regions
  // without text, A from 0 to 10, B from 4 to 14 and C from 8 to 18, with left edges 20, 10 and 0:
  // C precedes B and B precedes A by the left edge, yet A precedes C by its top.
  StableSortTolerant(ARegions, [&weight](const std::unique_ptr<TWordRegionData>& A, const std::unique_ptr<TWordRegionData>& B) {
    if (A->FContainsText != B->FContainsText) return !A->FContainsText;
    const TPdfRect &a = A->FTextBounds, &b = B->FTextBounds;
    if (a.Top > b.Bottom || b.Top > a.Bottom) return a.Top < b.Top;
    // A region that begins in the lower half of the other, as a footer below a page of columns, follows it.
    if (a.Top > (b.Top + b.Bottom) / 2 || b.Top > (a.Top + a.Bottom) / 2) return a.Top < b.Top;
    if (!A->FContainsText) return a.Left < b.Left;
    const double wa = weight(*A), wb = weight(*B);
    // Of two regions side by side, one with at least twice the weight comes first even if it
    // stands on the right. The test for inequality matters when both weights are zero: neither
    // wins, and the left edge decides.
    if (wa >= 2 * wb && wa != wb) return true;
    if (wb >= 2 * wa && wa != wb) return false;
    return a.Left < b.Left;
  });
  for (size_t i = 0; i < ARegions.size(); ++i) ARegions[i]->FRegionIndex = static_cast<int32_t>(i);
  // The annotations come after the last region, so their entries lie beyond the slices that
  // ComputeZOrder checks.
  if (AAnnotations) AAnnotations->FRegionIndex = static_cast<int32_t>(ARegions.size());
}

void SortGraphicItemsArrayByRegionZOrder(worddev::TWordGraphicItemArray& AArray) {
  StableSortTolerant(AArray, [](const worddev::TWordGraphicItem& A, const worddev::TWordGraphicItem& B) {
    if (RegionIndexOf(A) != RegionIndexOf(B)) return RegionIndexOf(A) < RegionIndexOf(B);
    return ZOrderOf(A) < ZOrderOf(B);
  });
}

// Reorders ARegions as well, not just the array; the indices have to be renewed before the entries
// are compared by them.
void SortGraphicItemsArrayByRegionNewZOrder(TWordRegionDataList& ARegions, TWordRegionData* AAnnotations,
                                            worddev::TWordGraphicItemArray& AArray) {
  SortRegionsByTopLeft(ARegions, AAnnotations);
  StableSortTolerant(AArray, [](const worddev::TWordGraphicItem& A, const worddev::TWordGraphicItem& B) {
    if (RegionIndexOf(A) != RegionIndexOf(B)) return RegionIndexOf(A) < RegionIndexOf(B);
    return A.NewZOrder < B.NewZOrder;
  });
}

// Brings the entries that go behind the text to the start, ordered by NewZOrder, followed by those
// in front, ordered by their original z-order. The loop in ComputeZOrder depends on this split.
void SortGraphicItemsArrayByZOrder(worddev::TWordGraphicItemArray& AArray) {
  StableSortTolerant(AArray, [](const worddev::TWordGraphicItem& A, const worddev::TWordGraphicItem& B) {
    if ((A.NewZOrder != 0) != (B.NewZOrder != 0)) return A.NewZOrder != 0;
    if (A.NewZOrder != 0) return A.NewZOrder < B.NewZOrder;
    return ZOrderOf(A) < ZOrderOf(B);
  });
}

namespace {

// Under paragraphs a text box is a shape, so the text checks leave an object under it in front of the
// text, where readers do not all stack it below the box; an object that only text boxes painted after
// it overlap goes behind the text instead, also one of the page's annotations or of a region put into
// boxes beside the paragraphs. Pages of text boxes have no text to go behind.
void MoveBehindTextBoxes(TWordRegionDataList& ARegions, worddev::TWordGraphicItemArray& AArray) {
  // Also returns for an empty list of regions, for which all_of is true.
  if (std::all_of(ARegions.begin(), ARegions.end(), [](const auto& AData) { return AData->InTextBoxMode(); })) return;
  // The pointers stay valid because the array is neither resized nor sorted until this function
  // ends.
  std::vector<const worddev::TWordGraphicItem*> boxes;
  for (const worddev::TWordGraphicItem& entry : AArray)
    if (IsTextBoxEntry(entry)) boxes.push_back(&entry);
  if (boxes.empty()) return;
  for (worddev::TWordGraphicItem& entry : AArray) {
    if (!entry.GraphicItem || entry.NewZOrder != 0 || entry.TextBelow || IsTextBoxEntry(entry) || !entry.RegionData)
      continue;
    const int32_t z = entry.GraphicItem->GetZOrder();
    const TPdfRect rect = entry.GraphicItem->GetDimRect();
    bool above = false, below = false;
    for (const worddev::TWordGraphicItem* box : boxes) {
      if (!WordRectsIntersect(box->GraphicItem->GetDimRect(), rect)) continue;
      (box->GraphicItem->GetZOrder() > z ? above : below) = true;
    }
    if (above && !below) entry.NewZOrder = z + 1;
  }
}

// Whether the item multiplies with what lies below it, or keeps the darker, as a highlighter's mark does.
bool Darkens(TCustomGraphic* AItem) {
  if (auto* annotation = dynamic_cast<TCustomPathAnnotation*>(AItem)) return annotation->FMultiplies;
  auto* path = dynamic_cast<TPdfPath*>(AItem);
  return path && (path->FBlendMode == TGraphicBlendMode::gbmMultiply || path->FBlendMode == TGraphicBlendMode::gbmDarken);
}

// Such an item shows the text under it: behind the text it looks the same, in front of it the document's
// opaque shape would hide the words. Also one of the page's annotations, which the text checks leave in
// front.
void MoveDarkeningPathsBehind(worddev::TWordGraphicItemArray& AArray) {
  for (worddev::TWordGraphicItem& entry : AArray) {
    // An entry without an item is skipped here too, as Darkens finds neither type in a null
    // pointer.
    if (entry.NewZOrder != 0 || !Darkens(entry.GraphicItem)) continue;
    entry.NewZOrder = entry.GraphicItem->GetZOrder() + 1;
    // Unlike the text checks, this also moves an object painted after the text, so the mark that
    // text lies below it no longer holds.
    entry.TextBelow = false;
  }
}

}  // namespace

bool ComputeZOrder(TWordRegionDataList& ARegions, worddev::TWordGraphicItemArray& AArray) {
  if (AArray.empty()) return true;
  // Makes the entries of each region contiguous. The slices below are right only if FRegionIndex
  // follows the order of ARegions and FGraphicItemCount matches the entries written.
  SortGraphicItemsArrayByRegionZOrder(AArray);
  for (const auto& ri : ARegions) {
    // Both ends are inclusive, hence the start at -1. Counts of 3, 0 and 2 give the slices 0 to 2
    // and 3 to 4; the region without objects is passed over.
    int32_t start = 0, end = -1;
    for (const auto& rj : ARegions) {
      if (rj->FGraphicItemCount <= 0) continue;
      end += rj->FGraphicItemCount;
      if ((ri == rj || WordRectsIntersect(ri->FRegion->GetDimRect(), rj->FRegion->GetDimRect())) &&
          !ri->CheckZorder(start, end, AArray))
        return false;
      start = end + 1;
    }
  }
  MoveBehindTextBoxes(ARegions, AArray);
  MoveDarkeningPathsBehind(AArray);
  size_t behind = 0;
  // An object painted before one that goes behind the text has to go behind as well, or it would
  // end up covering it. Each change calls for another round, which sorts again and recounts
  // `behind`.
  for (bool changed = true; changed;) {
    changed = false;
    SortGraphicItemsArrayByZOrder(AArray);
    behind = 0;
    while (behind < AArray.size() && AArray[behind].NewZOrder != 0) ++behind;
    for (size_t i = 0; i < behind; ++i) {
      for (size_t j = behind; j < AArray.size(); ++j) {
        // An entry without an item reports the lowest z-order and would otherwise be pulled behind
        // the text.
        if (!AArray[j].GraphicItem) continue;
        // The front part is sorted by z-order, so no later entry can lie below entry i either.
        if (ZOrderOf(AArray[j]) >= ZOrderOf(AArray[i])) break;
        if (AArray[j].NewZOrder == 0) changed = true;
        AArray[j].NewZOrder = ZOrderOf(AArray[j]) + 2;
      }
    }
  }
  // Turns the order reached into final numbers: with 2 of 5 entries behind, they become -2, -1, 0,
  // 1 and 2. From here on zero no longer means undecided but the first object in front.
  for (size_t i = 0; i < AArray.size(); ++i) AArray[i].NewZOrder = static_cast<int32_t>(i) - static_cast<int32_t>(behind);
  return true;
}

}  // namespace vl
