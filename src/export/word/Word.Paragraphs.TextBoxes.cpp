// Text boxes: the lines of a text block, taken from the top while they stack without overlapping,
// fill one box; the z-order range of a paragraph list and the check against a region's tables.
#include <climits>
#include <cmath>

#include "Word.Paragraphs.h"
#include "graphic/Graphic.Text.h"
#include "graphic/TextRegions.h"

namespace vl {

namespace {

// ANewZOrder is kept on the side of the table where the object already lies, with -1 where it
// would cross its own z-order. For an object at 10 over a table at 5, a wish of 3 becomes 5 and 12
// gives -1; under a table at 20, 25 becomes 20. A wish equal to the object's own z-order yields
// the table's.
int32_t CheckItemZOrder(int32_t ANewZOrder, int32_t ATableZOrder, int32_t AOwnZOrder) {
  if (ANewZOrder == AOwnZOrder) return ATableZOrder;
  if (ATableZOrder < AOwnZOrder) return ANewZOrder >= AOwnZOrder ? -1 : std::max(ANewZOrder, ATableZOrder);
  return ANewZOrder <= AOwnZOrder ? -1 : std::min(ANewZOrder, ATableZOrder);
}

}  // namespace

void TWordParagraphProcessingData::TextBoxProcessing(std::vector<TCustomGraphic*>& ATextLines,
                                                     TCustomGraphicRegion& ATextBlock) {
  FProcessingMode = TWordProcessingMode::wordProcessingMode_Paragraph;
  if (ATextLines.empty()) return;
  TGraphicHorzAlign align = ATextBlock.GetHorzAlign();
  if (align == TGraphicHorzAlign::ghaNone) align = TGraphicHorzAlign::ghaLeft;
  auto* block = dynamic_cast<TPdfTextBlockRegion*>(&ATextBlock);
  std::vector<std::unique_ptr<TWordTextLine>> lines;
  for (TCustomGraphic* entry : ATextLines) {
    // An entry that is no text line region still gets an empty line, so that lines, used and
    // ATextLines share one index.
    auto& line = *lines.emplace_back(std::make_unique<TWordTextLine>());
    line.FAlignment = align;
    auto* region = dynamic_cast<TPdfTextLineRegion*>(entry);
    if (!region) continue;
    line.FBaseline = region->GetBaseline().Y;
    for (TCustomGraphic* item : region->FList) {
      if (item->FGraphicType != TGraphicType::gtText || static_cast<TPdfText*>(item)->FTextRender != 0) continue;
      auto* text = line.Add<TWordTextItem>();
      text->SetPdfText(static_cast<TPdfText*>(item), FFontInfoCache);
      text->FBelongsToTextBlock = block;
      double width = 0;
      // Without a measured width the right edge from the PDF stays.
      if (FWordMetrics.ComputeWordTextwidth(*text->FPdfText, width)) text->FBounds.Right = text->FBounds.Left + width;
    }
  }
  // ComputeLineProperties takes no argument and works on FBaseLines, so the lines are lent to it
  // and taken back.
  FBaseLines = std::move(lines);
  ComputeLineProperties();
  lines = std::move(FBaseLines);
  FBaseLines.clear();
  if (!lines.empty()) FBounds.Top = lines.front()->FBounds.Top;
  std::vector<bool> used(lines.size(), false);
  bool cut = false;
  for (size_t i = 0; i < lines.size() && !cut; ++i) {
    if (!lines[i]) continue;
    used[i] = true;
    for (size_t j = i + 1; j < lines.size(); ++j) {
      if (!lines[j]) continue;
      // An overlap of less than 2.5 still counts as stacked: below a bottom of 112 a top of 110
      // passes, while 109 leads to the merge test.
      if (lines[j]->FBounds.Top + 2.5 > lines[i]->FBounds.Bottom) {
        used[j] = true;
        break;
      }
      // The merge is tried on copies of the pair, so that a failed try leaves lines[i] as it was
      // for the box.
      FBaseLines.clear();
      for (size_t k : {i, j}) {
        auto& copy = *FBaseLines.emplace_back(std::make_unique<TWordTextLine>());
        copy.Assign(*lines[k]);
      }
      ComputeLineProperties();
      SimpleBaselineMerge(1.5, 0.1);
      if (FBaseLines.size() == 1) {
        // Line i now stands for both and is compared with the next line in turn; the empty slot j
        // is skipped by both loops.
        lines[i] = std::move(FBaseLines.front());
        lines[j].reset();
        used[j] = true;
        continue;
      }
      // Line j neither stacks nor merges, so the box ends above it. It and the lines after it stay
      // in ATextLines for a further call.
      for (size_t k = j; k < lines.size(); ++k) lines[k].reset();
      used[j] = false;
      FBounds.Bottom = lines[i]->FBounds.Bottom;
      cut = true;
      break;
    }
  }
  FBaseLines.clear();
  bool any = false;
  // Erasing from the back keeps the smaller indexes valid. The first line is always marked used,
  // so each call shortens the list.
  for (size_t i = used.size(); i-- > 0;)
    if (used[i]) {
      ATextLines.erase(ATextLines.begin() + static_cast<ptrdiff_t>(i));
      any = true;
    }
  if (!any) ATextLines.erase(ATextLines.begin());
  for (auto& line : lines)
    if (line && line->GetCount() > 0) FBaseLines.push_back(std::move(line));
  ReInitBaselineArray();
  ComputeLineProperties();
  BuildParagraphs();
  ComputeParagraphProperties();
}

void TWordParagraphProcessingData::ComputeMinAndMaxZOrder() {
  // The start values double as the result for an empty list: both bounds become 0, and the upper
  // one is never below 0.
  int32_t low = INT32_MAX, high = 0;
  for (const auto& paragraph : FParagraphList->FParagraphList)
    for (const auto& line : paragraph->FTextlineList)
      for (const auto& item : line->FTextItems) {
        if (item->Is(TWordTextLineItemType::wordTextLineItemType_HSpace) ||
            item->Is(TWordTextLineItemType::wordTextLineItemType_Break))
          continue;
        // An item can cover a range of z-orders, so its lowest value counts here and its
        // FMaxZorder for the upper bound.
        low = std::min(low, item->GetZOrder());
        high = std::max(high, item->FMaxZorder);
      }
  for (TCustomGraphic* table : FTables) {
    low = std::min(low, table->GetZOrder());
    high = std::max(high, table->GetZOrder());
  }
  FParagraphList->FMinZorder = low == INT32_MAX ? 0 : low;
  FParagraphList->FMaxZorder = high;
}

int32_t TWordParagraphProcessingData::CheckZorder(TCustomGraphic& AGraphic, int32_t ANewZOrder) {
  int32_t r = ANewZOrder;
  const TPdfRect rect = AGraphic.GetDimRect();
  for (TCustomGraphic* table : FTables) {
    if (r == -1) break;
    // The result for one table is the wish for the next. With the object at 10, a wish of 3 and
    // tables at 5 and 20, it goes from 3 to 5 and then to -1, as no single value lies on both
    // sides.
    if (WordRectsIntersect(table->GetDimRect(), rect)) r = CheckItemZOrder(r, table->GetZOrder(), AGraphic.GetZOrder());
  }
  return r;
}

}  // namespace vl
