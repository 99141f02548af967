// Lists, column sections, comments and, in table cells, text fields take their place in the line
// sequence of a region, so that Word keeps them in the flow; what finds no place stays in its typed
// list and is positioned by the device. Also the roads of a column, a table cell and a list.
#include <algorithm>
#include <cmath>

#include "Word.Paragraphs.h"
#include "Word.Sort.h"
#include "analysis/ListRegion.h"
#include "graphic/ColumnRegions.h"
#include "graphic/Graphic.Annotation.h"
#include "graphic/Graphic.Text.h"
#include "graphic/TableRegion.h"
#include "graphic/TextRegions.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.Objects.h"
#include "pdf/core/PDF.ResourceManager.h"

namespace vl {

namespace {

// PlaceInSlot asks for an item's bottom strictly above the lower edge of a slot. This margin lets
// an item that ends exactly on the region's bottom edge still fit into the last slot.
constexpr double kSlotBelowBounds = 0.01;
// Height of the columns' joined content, not of the region. MergeColumnSectionItem refuses a lower
// section, and its contents are then taken one by one.
constexpr double kSmallestColumnSection = 100;
// Upper limit of what a column takes from the gap on its right: of a gap of 12 it adds 5 to its
// width and leaves 7 as spacing, while a gap of 3 goes wholly into the width.
constexpr double kColumnGapShare = 5;
// Used twice with the same meaning: ColumnEdges lets text stick out this far before it gives up
// the analysed edges, and PlaceColumnSection lets text be this much wider than its column.
constexpr double kColumnOverflow = 2;
constexpr double kFieldLineTolerance = 1.5;

// Null is ignored and the first occurrence keeps its place, so the same graphic can be offered
// from several lists without appearing twice.
void AppendUnique(std::vector<TCustomGraphic*>& AList, TCustomGraphic* AItem) {
  if (AItem && std::find(AList.begin(), AList.end(), AItem) == AList.end()) AList.push_back(AItem);
}

// Erases the first match only, which is enough for lists filled through AppendUnique. Comparison
// is by pointer; the graphic itself is not touched.
bool RemoveFrom(std::vector<TCustomGraphic*>& AList, TCustomGraphic* AItem) {
  auto found = std::find(AList.begin(), AList.end(), AItem);
  if (found == AList.end()) return false;
  AList.erase(found);
  return true;
}

// An empty list counts as 0, which leaves the minimum taken in PlaceColumnSection unchanged.
double FirstSpaceBefore(TWordParagraphList& AList) {
  return AList.GetCount() > 0 ? AList.GetParagraph(0).FVSpaceBefore : 0;
}

}  // namespace

// Walks from the document to the normal appearance (N) in the annotation's AP dictionary. A
// missing link at any step, a null document included, gives false, which MergeCommentItem reads as
// a comment it may put into the text.
bool AnnotationHasAppearance(TPdfDocument* ADocument, const TCustomGraphicAnnotation& AAnnotation) {
  TPdfResourceManager* resources = ADocument ? ADocument->GetPdfResourceManager() : nullptr;
  TPdfDictionary* dictionary = resources ? resources->GetPdfAnnotationDictionaryByID(AAnnotation.FResourceID) : nullptr;
  TPdfDictionary* appearance = dictionary ? dictionary->LookupDictionary(u"AP") : nullptr;
  return appearance && appearance->LookupAndResolve(u"N");
}

// Accepts 0 up to and including the number of lines and returns null outside that range. The
// callers here dereference the result at once, so they must pass an index in range. Lines are held
// by unique_ptr, so a returned line keeps its address when later insertions move the vector's
// elements.
TWordTextLine* TWordParagraphProcessingData::InsertTextLine(int32_t AIndex) {
  if (AIndex < 0 || static_cast<size_t>(AIndex) > FBaseLines.size()) return nullptr;
  auto line = std::make_unique<TWordTextLine>();
  // A new line continues the reading column of the line above it; at index 0 it takes that of the
  // line which has been first so far.
  if (!FBaseLines.empty()) line->FReadingColumn = FBaseLines[static_cast<size_t>(std::max(AIndex - 1, 0))]->FReadingColumn;
  return FBaseLines.insert(FBaseLines.begin() + AIndex, std::move(line))->get();
}

// Hands on what a nested pass could not place. Only these three lists travel. They hold plain
// pointers and the source keeps its entries, so copying twice does no more than copying once.
void TWordParagraphProcessingData::CopyParagraphProcessingData(const TWordParagraphProcessingData& ASource,
                                                               TWordParagraphProcessingData& ADest) {
  for (TCustomGraphic* block : ASource.FTextBlockList) AppendUnique(ADest.FTextBlockList, block);
  for (TCustomGraphic* list : ASource.FNumberings) AppendUnique(ADest.FNumberings, list);
  // A table a column could not place is framed by the region, not lost with the column.
  for (TCustomGraphic* table : ASource.FTables) AppendUnique(ADest.FTables, table);
}

// Returns a fresh vector, because MergeItemsIntoParagraph erases from the very member lists that
// are read here while it walks the items.
std::vector<TCustomGraphic*> TWordParagraphProcessingData::PlaceableItems() const {
  std::vector<TCustomGraphic*> items;
  for (const auto* list : {&FTextFormFields, &FCheckBoxFields, &FTables, &FNumberings, &FColumnSections, &FImages,
                           &FComments})
    for (TCustomGraphic* item : *list) AppendUnique(items, item);
  return items;
}

// Works from top to bottom, since each placed item adds or changes a line and so shifts the slots
// open to the next one. An item leaves its typed list when its merge returns true; otherwise it
// stays there for positioning. The items come by value, so erasing from the member lists cannot
// disturb the loop.
void TWordParagraphProcessingData::MergeItemsIntoParagraph(std::vector<TCustomGraphic*> AItems) {
  StableSortTolerant(AItems, [](TCustomGraphic* A, TCustomGraphic* B) {
    // Tops that differ by less than a millionth count as equal, and the stable sort then keeps the
    // order in which the items were collected.
    return A->GetDimRect().Top < B->GetDimRect().Top - 1e-6;
  });
  for (TCustomGraphic* item : AItems) {
    if (auto* comment = dynamic_cast<TTextCommentAnnotation*>(item)) {
      if (MergeCommentItem(*comment)) RemoveFrom(FComments, item);
    } else if (auto* field = dynamic_cast<TTextFieldAnnotation*>(item);
               field && field->FFieldProperties.FFieldType == TWidgetFieldType::wftText) {
      if (MergeTextFormFieldItem(*field)) RemoveFrom(FTextFormFields, item);
    } else if (auto* columns = dynamic_cast<TPdfColumnRegion*>(item)) {
      // A section that cannot stand in the flow is split into its contents, and the region leaves
      // the list either way. Lists and tables released by this go into the member lists, not into
      // AItems, so this pass does not try to place them.
      if (!MergeColumnSectionItem(*columns)) UseGraphicItems(*columns);
      RemoveFrom(FColumnSections, item);
    } else if (auto* list = dynamic_cast<TPdfListRegion*>(item); list && list->FListItems) {
      if (MergeNumberingItem(*list, *list->FListItems)) RemoveFrom(FNumberings, item);
    } else if (auto* table = dynamic_cast<TTableElement*>(item)) {
      if (MergeTableItem(*table)) RemoveFrom(FTables, item);
    }
    // Images and check boxes always stay positioned.
    ComputeLineProperties();
  }
}

// Tries the space above the first line, between neighbouring lines and below the last. With lines
// at 100 to 112 and 140 to 152, an item from 115 to 135 gets index 1 and 112 as its upper edge,
// while one from 110 to 135 overlaps the first line and finds no slot. If APlace returns false the
// search goes on with the old line count, so a refusing callback must leave FBaseLines unchanged.
bool TWordParagraphProcessingData::PlaceInSlot(const TPdfRect& ARect, const std::function<bool(int32_t, double)>& APlace) {
  const auto tryAt = [&](int32_t AIndex, double AAbove, double ABelow) {
    return ARect.Top >= AAbove && ARect.Bottom < ABelow && APlace(AIndex, AAbove);
  };
  const int32_t count = static_cast<int32_t>(FBaseLines.size());
  const double end = FBounds.Bottom + kSlotBelowBounds;
  // Without lines the whole region forms a single slot. The return that follows is needed because
  // front and back must not be called on an empty vector.
  if (tryAt(0, FBounds.Top, count > 0 ? FBaseLines.front()->FBounds.Top : end)) return true;
  if (count == 0) return false;
  for (int32_t i = 0; i + 1 < count; ++i)
    if (tryAt(i + 1, FBaseLines[static_cast<size_t>(i)]->FBounds.Bottom, FBaseLines[static_cast<size_t>(i) + 1]->FBounds.Top))
      return true;
  return tryAt(count, FBaseLines.back()->FBounds.Bottom, end);
}

// Tables stand in the flow where their top falls among the lines; one that overlaps a line stays framed.

bool TWordParagraphProcessingData::MergeTableItem(TTableElement& ATable) {
  // A table without columns is refused and remains in FTables.
  if (ATable.FColumns->GetCount() == 0) return false;
  const TPdfRect rect = ATable.GetDimRect();
  return PlaceInSlot(rect, [&](int32_t AIndex, double) {
    // PlaceInSlot passes only indexes from 0 to the line count, so InsertTextLine cannot return
    // null here.
    TWordTextLine& line = *InsertTextLine(AIndex);
    auto* item = line.Add<TWordTableItem>();
    item->SetTable(&ATable);
    item->FUseFrame = false;
    item->FFlowLeft = FBounds.Left;
    item->FMaxZorder = ATable.GetMaxZOrder();
    line.FBounds = rect;
    return true;
  });
}

// Lists.

bool TWordParagraphProcessingData::MergeNumberingItem(TPdfListRegion& AList, TListItems& AListItems) {
  // The region's rectangle covers the whole list, so it fits only the top level. A nested level
  // must use its own, or it would overlap the lines of the entries around it.
  const TPdfRect rect = &AListItems == AList.FListItems.get() ? AList.GetDimRect() : AListItems.GetDimRect();
  return PlaceInSlot(rect, [&](int32_t AIndex, double ABottomAbove) {
    TWordTextLine& line = *InsertTextLine(AIndex);
    auto* numbering = line.Add<TWordNumberingItem>();
    TWordParagraphList& content = numbering->GetParagraphList();
    {
      TWordParagraphProcessingData nested(FPdfDocument, content);
      // Full width of the surrounding region, but only the height of this level, so that slots for
      // deeper levels are sought within it.
      nested.FBounds = {FBounds.Left, rect.Top, FBounds.Right, rect.Bottom};
      // Distance from the upper edge of the slot to the list: with the line above ending at 112
      // and the list starting at 118 this is 6.
      nested.FAdditionalVSpace = rect.Top - ABottomAbove;
      nested.ParagraphProcessingNumbering(AList, AListItems);
      // The nested pass writes its paragraphs into content by reference, but its leftover lists
      // end with this block, so they are copied out before it closes.
      CopyParagraphProcessingData(nested, *this);
    }
    numbering->FBounds = content.FBounds;
    if (content.GetCount() > 0) {
      // A negative space before the first paragraph moves into the item's own top edge: a top of
      // 118 with a space of -4 becomes 114. The paragraph's value is then cleared so that the
      // shift is not applied twice.
      TWordParagraph& first = content.GetParagraph(0);
      if (first.FVSpaceBefore < 0) numbering->FBounds.Top += first.FVSpaceBefore;
      first.FVSpaceBefore = 0;
    }
    numbering->FList = &AList;
    numbering->FListItems = &AListItems;
    numbering->SetZOrder(content.FMinZorder);
    numbering->FMaxZorder = content.FMaxZorder;
    line.FBounds = numbering->FBounds;
    return true;
  });
}

// Builds the lines of one level first, one for each text line region of an entry, and only then
// places the deeper levels between them. Entries without text give no line, yet their nested items
// are still visited in the second loop.
void TWordParagraphProcessingData::ParagraphProcessingNumbering(TPdfListRegion& AList, TListItems& AListItems) {
  FProcessingMode = TWordProcessingMode::wordProcessingMode_Paragraph;
  FBaseLines.clear();
  for (const auto& entry : AListItems.FList) {
    if (!entry->FListText) continue;
    bool first = true;
    for (TCustomGraphic* child : entry->FListText->FList) {
      auto* region = dynamic_cast<TPdfTextLineRegion*>(child);
      if (!region) continue;
      TWordTextLine& line = *FBaseLines.emplace_back(std::make_unique<TWordTextLine>());
      line.FAlignment = TGraphicHorzAlign::ghaLeft;
      // Looked up before the items are added, because the bullet comes first in the line and
      // borrows its height from this text.
      TPdfText* firstText = nullptr;
      for (TCustomGraphic* item : region->FList)
        if (!firstText && item->FGraphicType == TGraphicType::gtText) firstText = static_cast<TPdfText*>(item);
      // Only the first text line of an entry carries the bullet; its further lines are
      // continuations.
      if (first && entry->FBulletText) {
        auto* bullet = line.Add<TWordNumberingBulletItem>();
        bullet->FBulletType = AListItems.FBulletType;
        bullet->FBulletFont = AListItems.FBulletFont;
        if (AListItems.FBulletType == TBulletType::btUnnumbered) {
          bullet->FItemCharacter = UnicodeString(1, AListItems.FBulletChar);
          bullet->FBulletUnicode = AListItems.FBulletUnicode;
          // Private use characters have no meaning outside their own font. The common bullet
          // replaces them, and the font is dropped with them because the new character no longer
          // depends on it.
          if (IsPrivateUseBullet(bullet->FItemCharacter)) {
            bullet->FItemCharacter = UnicodeString(1, kBulletCharacter);
            bullet->FBulletUnicode = kBulletCharacter;
            bullet->FBulletFont.reset();
          }
        } else {
          // Numbered entries keep the number exactly as it stands in the document instead of one
          // counted anew.
          bullet->FItemCharacter = entry->FBulletText->FText;
        }
        bullet->SetZOrder(entry->FBulletText->GetZOrder());
        bullet->FMaxZorder = entry->FBulletText->GetZOrder();
        bullet->FBounds = entry->FBulletText->GetDimRect();
        // Bullets are often drawn smaller or in another font. Taking top and bottom from the text
        // keeps them from stretching the line.
        if (firstText) {
          bullet->FBounds.Top = firstText->GetDimRect().Top;
          bullet->FBounds.Bottom = firstText->GetDimRect().Bottom;
        }
      }
      first = false;
      for (TCustomGraphic* item : region->FList)
        if (item->FGraphicType == TGraphicType::gtText)
          line.Add<TWordTextItem>()->SetPdfText(static_cast<TPdfText*>(item), FFontInfoCache);
      for (const auto& item : line.FTextItems)
        if (auto* text = dynamic_cast<TWordTextItem*>(item.get())) {
          line.FBaseline = text->FBaseLine;
          break;
        }
    }
  }
  // Needed before the nested levels, because PlaceInSlot compares them with the bounds of the
  // lines just built. The second call takes in the lines that those levels added, before
  // paragraphs are formed.
  ComputeLineProperties();
  for (const auto& entry : AListItems.FList)
    if (entry->FNestedListItems && entry->FNestedListItems->GetCount() > 0)
      MergeNumberingItem(AList, *entry->FNestedListItems);
  ComputeLineProperties();
  BuildParagraphs();
  ComputeMinAndMaxZOrder();
  ComputeParagraphProperties();
}

// Column sections.

bool TWordParagraphProcessingData::MergeColumnSectionItem(TPdfColumnRegion& AColumnRegion) {
  const auto& columns = AColumnRegion.FColumnItems.FColList;
  if (columns.empty()) return true;
  // Sections do not nest: within a column an inner section is refused and its contents are
  // collected singly.
  if (FInColumn) return false;
  // Takes the full width of the region, since a section spans it, and the height from the highest
  // top to the lowest bottom of the columns. If no column has content the height stays 0 and the
  // size test refuses it.
  TPdfRect rect{FBounds.Left, 0, FBounds.Right, 0};
  bool first = true;
  for (const auto& column : columns) {
    if (!column->FContent) continue;
    const TPdfRect content = ColumnContentRect(*column->FContent);
    rect.Top = first ? content.Top : std::min(rect.Top, content.Top);
    rect.Bottom = first ? content.Bottom : std::max(rect.Bottom, content.Bottom);
    first = false;
  }
  if (rect.Bottom - rect.Top < kSmallestColumnSection) return false;
  // Gathered apart, so that a refused section leaves nothing of its half-done columns in this
  // object's lists.
  TWordParagraphProcessingData leftOvers(FPdfDocument);
  const bool placed = PlaceInSlot(rect, [&](int32_t AIndex, double ABottomAbove) {
    return PlaceColumnSection(AColumnRegion, rect, AIndex, ABottomAbove, leftOvers);
  });
  if (placed) CopyParagraphProcessingData(leftOvers, *this);
  return placed;
}

// A column's edges, or those of its text where the analysis' edges do not hold it.
std::pair<double, double> TWordParagraphProcessingData::ColumnEdges(TColumnItem& AColumn) const {
  if (!AColumn.FContent || AColumn.FContent->GetCount() == 0) return {AColumn.FLeft, AColumn.FRight};
  const TPdfRect text = ColumnContentRect(*AColumn.FContent);
  if (text.Left >= AColumn.FLeft - kColumnOverflow && text.Right <= AColumn.FRight + kColumnOverflow)
    return {AColumn.FLeft, AColumn.FRight};
  return {text.Left, text.Right};
}

// Builds the section completely before it touches FBaseLines. Each refusal comes before
// InsertTextLine, as PlaceInSlot requires.
bool TWordParagraphProcessingData::PlaceColumnSection(TPdfColumnRegion& AColumns, const TPdfRect& ARect, int32_t AIndex,
                                                      double ABottomAbove, TWordParagraphProcessingData& ALeftOvers) {
  auto section = std::make_unique<TWordColumnSectionItem>();
  const auto& columns = AColumns.FColumnItems.FColList;
  double firstSpace = 0;
  bool anyParagraph = false;
  int32_t low = INT32_MAX, high = -1;
  std::vector<std::pair<double, double>> edges;
  std::vector<TPdfRect> columnTexts;
  // All edges are needed in advance, because the width and spacing of a column depend on the left
  // edge of the next.
  for (const auto& column : columns) edges.push_back(ColumnEdges(*column));
  for (size_t i = 0; i < columns.size(); ++i) {
    TColumnItem& column = *columns[i];
    const auto [left, right] = edges[i];
    const double next = i + 1 < columns.size() ? edges[i + 1].first : FBounds.Right;
    const double gap = next - right;
    // With a region from 40 to 370 and columns at 50 to 200 and 212 to 362, the first gets a width
    // of 10 + 150 + 5 = 165 and a spacing of 7, so the second begins at 40 + 172 = 212. The second
    // gets 150 + 5 = 155 and no spacing. Where columns overlap, the gap is negative: the share
    // equals it, so the width shrinks and the spacing is 0.
    const double share = std::min(gap, kColumnGapShare);
    TWordColumn& wordColumn = section->AddColumn();
    wordColumn.ColumnWidth = (i == 0 ? left - FBounds.Left : 0) + (right - left) + share;
    wordColumn.ColumnSpace = i + 1 < columns.size() ? gap - share : 0;
    TWordParagraphProcessingData nested(FPdfDocument, *wordColumn.Content);
    nested.FLiftedText = FLiftedText;
    nested.FBoxedBlocks = FBoxedBlocks;
    nested.FBounds = {i == 0 ? FBounds.Left : left, ARect.Top, right + share, ARect.Bottom};
    nested.FAdditionalVSpace = ARect.Top - ABottomAbove;
    nested.ParagraphProcessingColumn(column);
    columnTexts.push_back(nested.FTextBounds);
    CopyParagraphProcessingData(nested, ALeftOvers);
    low = std::min(low, wordColumn.Content->FMinZorder);
    high = std::max(high, wordColumn.Content->FMaxZorder);
    // Text wider than its column would wrap differently in Word, so a single such column refuses
    // the whole section.
    if (nested.FTextBounds.Right - nested.FTextBounds.Left > wordColumn.ColumnWidth + kColumnOverflow) return false;
    if (wordColumn.Content->GetCount() > 0) {
      anyParagraph = true;
      // Ends as the most negative first space of the columns, or 0 when none is negative.
      firstSpace = std::min(firstSpace, FirstSpaceBefore(*wordColumn.Content));
    }
  }
  if (!anyParagraph) return false;
  TPdfRect bounds{FBounds.Left, 0, FBounds.Right, 0};
  bool first = true;
  for (int32_t i = 0; i < section->GetCount(); ++i) {
    TWordParagraphList& content = *section->GetColumn(i).Content;
    if (content.GetCount() == 0) continue;
    bounds.Top = first ? content.FBounds.Top : std::min(bounds.Top, content.FBounds.Top);
    bounds.Bottom = first ? content.FBounds.Bottom : std::max(bounds.Bottom, content.FBounds.Bottom);
    first = false;
  }
  // All columns of a section start at the same height, so their first paragraphs are brought to a
  // common origin. With first spaces of -4 and 2, the lowest is lifted to 0 and the other becomes
  // 6; the distance between the rectangle's top and the highest content is then taken off each.
  for (int32_t i = 0; i < section->GetCount(); ++i) {
    TWordParagraphList& content = *section->GetColumn(i).Content;
    if (content.GetCount() == 0) continue;
    double& space = content.GetParagraph(0).FVSpaceBefore;
    if (firstSpace < 0) space -= firstSpace;
    space -= bounds.Top - ARect.Top;
  }
  // Must follow the loop, which still needs the top as measured. The section's top now takes up
  // the negative space removed from the paragraphs.
  bounds.Top += firstSpace;
  // Joining removes first paragraphs from columns, so it has to wait until their spaces are
  // corrected; otherwise the correction would hit the paragraph after them.
  JoinParagraphsAcrossColumns(*section, columnTexts);
  section->FBounds = bounds;
  // The start value survives if no column lowered it, and must not end up as a stacking position.
  section->SetZOrder(low == INT32_MAX ? 0 : low);
  section->FMaxZorder = high;
  TWordTextLine& line = *InsertTextLine(AIndex);
  line.FBounds = bounds;
  line.AddItem(std::move(section));
  return true;
}

// Compares the last paragraph of each column with the first of the next and joins them when the
// text runs on. A column whose only paragraph moved to its predecessor is left empty and is
// skipped as a starting point for the following pair.
void TWordParagraphProcessingData::JoinParagraphsAcrossColumns(TWordColumnSectionItem& ASection,
                                                               const std::vector<TPdfRect>& AColumnTexts) {
  std::vector<const TWordParagraphList*> columns;
  for (int32_t i = 0; i < ASection.GetCount(); ++i) columns.push_back(ASection.GetColumn(i).Content.get());
  // Both measures are taken once over all columns before the first join, so every pair is judged
  // by the same values and not by paragraphs already joined.
  const bool punctuated = EndsItsSentences(columns);
  const int32_t longestWhole = LongestWholeParagraph(columns);
  for (int32_t i = 0; i + 1 < ASection.GetCount() && static_cast<size_t>(i) + 1 < AColumnTexts.size(); ++i) {
    TWordParagraphList &content = *ASection.GetColumn(i).Content, &next = *ASection.GetColumn(i + 1).Content;
    if (content.GetCount() == 0 || next.GetCount() == 0) continue;
    TWordParagraph &last = content.GetParagraph(content.GetCount() - 1), &first = next.GetParagraph(0);
    const auto column = static_cast<size_t>(i);
    if (!RunsOn(last, AColumnTexts[column], first, AColumnTexts[column + 1], punctuated, longestWhole)) continue;
    JoinRunningParagraph(last, first);
    // The paragraph is erased only after its text has been joined to the previous column; the
    // reference first is invalid from here on.
    next.FParagraphList.erase(next.FParagraphList.begin());
    ASection.GetColumn(i).FlowsOn = true;
  }
}

// Lines have to be formed and merged before items can be placed between them, and placed before
// paragraphs are built. PlaceColumnSection reads FTextBounds afterwards to check the width and to
// judge which paragraphs run on.
bool TWordParagraphProcessingData::ParagraphProcessingColumn(TColumnItem& AColumn) {
  FProcessingMode = TWordProcessingMode::wordProcessingMode_Paragraph;
  // Set before the items are merged, because MergeColumnSectionItem refuses inner sections by this
  // flag.
  FInColumn = true;
  if (AColumn.FContent) CollectChildren(*AColumn.FContent, 1);
  AssignReadingColumns();
  SortTextLineItemsBaseLineLeft();
  CreateRawBaseLines();
  SimpleBaselineMerge(1.5, 0.1);
  RemoveOverlappingText();
  MergeItemsIntoParagraph(PlaceableItems());
  ComputeTextBounds();
  BuildParagraphs();
  ComputeMinAndMaxZOrder();
  ComputeParagraphProperties();
  return IsAllTextParagraphBased();
}

// Takes a graphic apart without changing it: text lines and single graphics go to FGraphicItems,
// while text blocks, lists and tables stay whole in their own lists. Other regions are descended
// into until kMaxRegionDepth is passed. Soft mask groups are left out, as they shape the
// transparency of other content and are not content themselves.
void TWordParagraphProcessingData::UseGraphicItems(TCustomGraphic& AGraphic, int32_t ADepth) {
  if (ADepth > kMaxRegionDepth) return;
  if (AGraphic.FGraphicType != TGraphicType::gtRegion) {
    if (AGraphic.FGraphicType != TGraphicType::gtNone) AppendUnique(FGraphicItems, &AGraphic);
    return;
  }
  auto& region = static_cast<TCustomGraphicRegion&>(AGraphic);
  if (RegionIsGroup(region) && static_cast<TPdfCustomGroupRegion&>(region).FGroupType == TPdfGroupType::grtSoftmask)
    return;
  switch (region.FRegionType) {
    case TRegionType::rtTextLine: AppendUnique(FGraphicItems, &region); return;
    case TRegionType::rtTextBlock: AppendUnique(FTextBlockList, &region); return;
    case TRegionType::rtList: AppendUnique(FNumberings, &region); return;
    case TRegionType::rtTable: AppendUnique(FTables, &region); return;  // framed at its place
    default: break;
  }
  // The contents of a column region are reached through its column items, not through its own
  // child list. Text recorded in FLiftedText is passed over.
  if (auto* columns = dynamic_cast<TPdfColumnRegion*>(&region)) {
    for (const auto& column : columns->FColumnItems.FColList)
      if (column->FContent)
        for (TCustomGraphic* child : column->FContent->FList)
          if (!FLiftedText.count(child)) UseGraphicItems(*child, ADepth + 1);
    return;
  }
  for (TCustomGraphic* child : region.FList) UseGraphicItems(*child, ADepth + 1);
}

// Comments.

bool TWordParagraphProcessingData::MergeCommentItem(TTextCommentAnnotation& AComment) {
  if (AnnotationHasAppearance(FPdfDocument, AComment)) return false;
  const TPdfRect rect = AComment.GetDimRect();
  if (AttachCommentToLine(AComment, rect)) return true;
  return PlaceInSlot(rect, [&](int32_t AIndex, double) {
    TWordTextLine& line = *InsertTextLine(AIndex);
    auto* item = line.Add<TWordCommentItem>();
    item->SetPdfTextComment(AComment);
    item->FBounds = rect;
    line.FBounds = rect;
    return true;
  });
}

bool TWordParagraphProcessingData::AttachCommentToLine(TTextCommentAnnotation& AComment, const TPdfRect& ARect) {
  for (const auto& line : FBaseLines) {
    if (line->GetCount() == 0) continue;
    const TPdfRect& bounds = line->FBounds;
    // One edge of the comment must lie within the line. For a line from 100 to 112, a comment from
    // 105 to 125 matches, but one from 95 to 115 does not, because it reaches past the line on
    // both sides.
    const bool inside = (ARect.Top >= bounds.Top && ARect.Top <= bounds.Bottom) ||
                        (ARect.Bottom >= bounds.Top && ARect.Bottom <= bounds.Bottom);
    if (!inside) continue;
    // The first item takes the comment when its left edge falls on none of them, for instance in a
    // gap or the margin.
    TWordTextLineItem* target = line->GetTextLineList(0);
    for (const auto& item : line->FTextItems)
      if (ARect.Left >= item->FBounds.Left && ARect.Left <= item->FBounds.Right) {
        target = item.get();
        break;
      }
    target->SetPdfTextComment(AComment);
    return true;
  }
  return false;
}

// Text fields in table cells.

bool TWordParagraphProcessingData::MergeTextFormFieldItem(TTextFieldAnnotation& AField) {
  if (FProcessingMode != TWordProcessingMode::wordProcessingMode_CellContent) return false;
  const TPdfRect rect = AField.GetDimRect();
  const auto newLine = [&](int32_t AIndex) {
    TWordTextLine& line = *InsertTextLine(AIndex);
    auto* item = line.Add<TWordTextFormFieldItem>();
    item->SetTextFieldAnnotation(&AField);
    line.FBounds = item->FBounds;
  };
  if (FBaseLines.empty()) {
    newLine(0);
    return false;
  }
  // The baseline test goes over all lines before the looser bounds test begins, so a field around
  // one line's baseline is not caught by a neighbour that merely encloses it within the tolerance.
  TWordTextLine* home = nullptr;
  for (const auto& line : FBaseLines)
    if (!home && line->FBaseline > rect.Top && line->FBaseline < rect.Bottom) home = line.get();
  for (const auto& line : FBaseLines)
    if (!home && rect.Top > line->FBounds.Top - kFieldLineTolerance && rect.Bottom < line->FBounds.Bottom + kFieldLineTolerance)
      home = line.get();
  if (home) {
    // Serves only as a template: MergeTextItemIntoTextLine creates an item of the same type in the
    // line and assigns this one to it. Without room in that line the result is false and no new
    // line is tried.
    TWordTextFormFieldItem item;
    item.SetTextFieldAnnotation(&AField);
    item.FUseFrame = false;
    return MergeTextItemIntoTextLine(item, *home);
  }
  if (rect.Bottom < FBaseLines.front()->FBounds.Top) {
    newLine(0);
    return false;
  }
  for (size_t i = 0; i + 1 < FBaseLines.size(); ++i)
    if (rect.Top > FBaseLines[i]->FBounds.Bottom && rect.Bottom < FBaseLines[i + 1]->FBounds.Top) {
      newLine(static_cast<int32_t>(i) + 1);
      return true;
    }
  // Allows an overlap of less than 1 with the last line: if that ends at 150, a field starting at
  // 149.5 still goes below it.
  if (rect.Top + 1 > FBaseLines.back()->FBounds.Bottom) {
    newLine(static_cast<int32_t>(FBaseLines.size()));
    return true;
  }
  return false;
}

// Looks for a horizontal place that the item fills without touching its neighbours. Between items
// at 10 to 40 and 80 to 120, one at 45 to 75 goes to index 1, while one at 35 to 75 overlaps and
// is refused. At the outer ends it must also stay within the region, with a tolerance of 1 on the
// left.
bool TWordParagraphProcessingData::MergeTextItemIntoTextLine(TWordTextLineItem& AItem, TWordTextLine& ALine) {
  if (ALine.GetCount() == 0) return false;
  const TPdfRect& r = AItem.FBounds;
  int32_t at = -1;
  if (r.Left + 1 >= FBounds.Left && r.Right < ALine.GetTextLineList(0)->FBounds.Left) at = 0;
  for (int32_t k = 0; at < 0 && k + 1 < ALine.GetCount(); ++k)
    if (r.Left > ALine.GetTextLineList(k)->FBounds.Right && r.Right < ALine.GetTextLineList(k + 1)->FBounds.Left) at = k + 1;
  if (at < 0 && r.Left > ALine.Last()->FBounds.Right && r.Right <= FBounds.Right) at = ALine.GetCount();
  if (at < 0) return false;
  TWordTextLineItem* copy = ALine.InsertItem(at, AItem.GetTextLineItemType());
  if (!copy) return false;
  copy->Assign(AItem);
  // Widened to hold the new item, because later placements compare against the line's bounds.
  ALine.FBounds = {std::min(ALine.FBounds.Left, r.Left), std::min(ALine.FBounds.Top, r.Top),
                   std::max(ALine.FBounds.Right, r.Right), std::max(ALine.FBounds.Bottom, r.Bottom)};
  return true;
}

// Table cells.

void TWordParagraphProcessingData::CollectCellContent(TCellContent& ACellContent) {
  for (TCustomGraphic* child : ACellContent.FList)
    if (child->FGraphicType == TGraphicType::gtText) {
      auto item = std::make_unique<TWordTextItem>();
      item->SetPdfText(static_cast<TPdfText*>(child), FFontInfoCache);
      FTextItems.push_back(std::move(item));
    }
  CollectChildren(ACellContent, 0);
}

void TWordParagraphProcessingData::ParagraphProcessingCellContent(TCellContent& ACellContent) {
  // Set first, because MergeTextFormFieldItem accepts fields only in this mode.
  FProcessingMode = TWordProcessingMode::wordProcessingMode_CellContent;
  CollectCellContent(ACellContent);
  SortTextLineItemsBaseLineLeft();
  CreateRawBaseLines();
  // Looser limits than the 1.5 and 0.1 used for a column.
  SimpleBaselineMerge(3.0, 1.0);
  // A copy, since merging erases from FTextFormFields. Of the placeable kinds, only form fields
  // are offered to the lines of a cell.
  std::vector<TCustomGraphic*> fields;
  for (const auto* list : {&FTextFormFields, &FCheckBoxFields})
    for (TCustomGraphic* item : *list) AppendUnique(fields, item);
  MergeItemsIntoParagraph(fields);
  BuildParagraphs();
  ComputeParagraphProperties();
}

}  // namespace vl
