// The state of the paragraph reconstruction, the collection of a region's items, the sort and the
// removal of duplicated text, and the order of steps of each road.
#include "Word.Paragraphs.h"

#include <cmath>
#include <limits>

#include "Word.Sort.h"
#include "graphic/ColumnRegions.h"
#include "graphic/Graphic.Annotation.h"
#include "graphic/Graphic.Text.h"
#include "graphic/GroupRegions.h"
#include "graphic/TextRegions.h"
#include "pdf/core/PDF.Document.h"
#include "platform/PdfUtils.h"

namespace vl {

namespace {

constexpr double kSortTolerance = 1e-8;
// Used for baselines and left edges alike: two equal texts closer than this in both directions
// count as one text drawn twice.
constexpr double kDuplicateDistance = 3;
// Neighbouring columns of the analysis may share their border to within rounding.
constexpr double kColumnBorderTolerance = 0.5;

bool IsRegion(TCustomGraphic* AItem, TRegionType AType) {
  // The graphic type is tested first, because the cast is valid for regions only.
  return AItem->FGraphicType == TGraphicType::gtRegion && static_cast<TCustomGraphicRegion*>(AItem)->FRegionType == AType;
}

bool IsSoftmaskGroup(TCustomGraphic& AItem) {
  return IsRegion(&AItem, TRegionType::rtGroup) &&
         static_cast<TPdfCustomGroupRegion&>(AItem).FGroupType == TPdfGroupType::grtSoftmask;
}

void AddOnce(std::vector<TCustomGraphic*>& AList, TCustomGraphic* AItem) {
  // Null is ignored, so a text without a block can be passed on unchecked. The search is linear
  // and keeps the order of first insertion.
  if (AItem && std::find(AList.begin(), AList.end(), AItem) == AList.end()) AList.push_back(AItem);
}

std::shared_ptr<IFontManager> FontManagerOf(TPdfDocument* ADocument) {
  return ADocument ? ADocument->GetPdfFontManager() : nullptr;
}

}  // namespace

// Collection stops at these groups and takes nothing from inside them; other group types are
// walked like plain regions.
bool RegionIsGroup(TCustomGraphic& ARegion) {
  if (!IsRegion(&ARegion, TRegionType::rtGroup)) return false;
  switch (static_cast<TPdfCustomGroupRegion&>(ARegion).FGroupType) {
    case TPdfGroupType::grtShading:
    case TPdfGroupType::grtPattern:
    case TPdfGroupType::grtSoftmask:
    case TPdfGroupType::grtSmallImages:
    case TPdfGroupType::grtVector: return true;
    default: return false;
  }
}

// FOwnParagraphList must stay declared before FParagraphList: members are initialised in that
// order, and the second takes its pointer from the first.
TWordParagraphProcessingData::TWordParagraphProcessingData(TPdfDocument* APdfDocument)
    : FPdfDocument(APdfDocument),
      FFontInfoCache(FontManagerOf(APdfDocument)),
      FOwnParagraphList(std::make_unique<TWordParagraphList>()),
      FParagraphList(FOwnParagraphList.get()) {}

// FOwnParagraphList stays null here, which is how FreeParagraphProcessingdata knows to leave the
// caller's list alone.
TWordParagraphProcessingData::TWordParagraphProcessingData(TPdfDocument* APdfDocument,
                                                           TWordParagraphList& AParagraphList)
    : FPdfDocument(APdfDocument), FFontInfoCache(FontManagerOf(APdfDocument)), FParagraphList(&AParagraphList) {}

TWordParagraphProcessingData::~TWordParagraphProcessingData() = default;

// FMergedAnnotations and FBoxedBlocks are kept as well, since they are given from outside and not
// collected here.
void TWordParagraphProcessingData::FreeParagraphProcessingdata() {
  FBaseLines.clear();
  FTextFlowParagraphs.clear();
  FTextFlowBlocks.clear();
  FTextItems.clear();
  for (auto* list : {&FTextBlockList, &FTextFormFields, &FCheckBoxFields, &FTables, &FImages, &FComments,
                     &FNumberings, &FColumnSections})
    list->clear();
  FLiftedText.clear();
  FReadingColumns.clear();
  if (FOwnParagraphList) FOwnParagraphList->Clear();
}

// Collection.

bool TWordParagraphProcessingData::IsValidColumnRegion(TPdfColumnRegion& ARegion) const {
  // A text box takes no column section, so the columns are walked there as ordinary content.
  if (FProcessingMode == TWordProcessingMode::WordProcessingMode_TextBox) return false;
  const TColumnItems& columns = ARegion.FColumnItems;
  if (columns.GetCount() < 2) return false;
  const TPdfRect rect = ARegion.GetDimRect();
  if (rect.Bottom - rect.Top < 100) return false;
  for (int32_t i = 0; i < columns.GetCount(); ++i) {
    const TColumnItem& column = *columns.GetColumn(i);
    if (column.FRight - column.FLeft < 30) return false;
    // With a left neighbour ending at 300, a column starting at 299.6 is accepted and one at 299.4
    // makes the whole region invalid.
    if (i > 0 && column.FLeft < columns.GetColumn(i - 1)->FRight - kColumnBorderTolerance) return false;
  }
  return true;
}

void TWordParagraphProcessingData::CollectTextLineItemInRegion(TCustomGraphicRegion& ARegion, int32_t ADepth) {
  // This check also covers the region the walk starts from, so a group given directly yields
  // nothing.
  if (ADepth > kMaxRegionDepth || RegionIsGroup(ARegion)) return;
  switch (ARegion.FRegionType) {
    // Tables and lists are taken whole; their contents are not walked here and add nothing to
    // FTextItems.
    case TRegionType::rtTable: FTables.push_back(&ARegion); return;
    case TRegionType::rtList: FNumberings.push_back(&ARegion); return;
    case TRegionType::rtColumn: {
      auto* columns = dynamic_cast<TPdfColumnRegion*>(&ARegion);
      if (columns && IsValidColumnRegion(*columns)) {
        // The section is recorded as one object and its columns are not walked, apart from the
        // text lifted out of them. The break below still collects the region's own children.
        FColumnSections.push_back(&ARegion);
        LiftTextAboveOtherColumns(*columns, ADepth);
      } else if (columns) {
        for (const auto& column : columns->FColumnItems.FColList)
          if (column->FContent) CollectChildren(*column->FContent, ADepth + 1);
      }
      break;
    }
    case TRegionType::rtTextLine:
    case TRegionType::rtTextBlock:
      // In text box mode the blocks are left out, as TextBoxProcessing builds their lines. In the
      // other modes a text line outside a block adds nothing.
      if (FProcessingMode == TWordProcessingMode::WordProcessingMode_TextBox) return;
      if (ARegion.FRegionType == TRegionType::rtTextBlock) CollectTextBlock(ARegion);
      return;
    default: break;
  }
  if (!IsSoftmaskGroup(ARegion)) CollectChildren(ARegion, ADepth);
}

void TWordParagraphProcessingData::LiftTextAboveOtherColumns(TPdfColumnRegion& ARegion, int32_t ADepth) {
  const auto& columns = ARegion.FColumnItems.FColList;
  for (const auto& column : columns) {
    if (!column->FContent) continue;
    // Infinity stands for no other column with content; every text block and line directly in the
    // one filled column is then lifted.
    double othersTop = std::numeric_limits<double>::infinity();
    for (const auto& other : columns)
      if (other != column && other->FContent && other->FContent->GetCount() > 0)
        othersTop = std::min(othersTop, other->FContent->GetDimRect().Top);
    // Tops grow downwards: with other columns starting at 100 and 120, a heading with its bottom
    // at 90 is lifted and a text ending at 400 is not. The insert both marks the child and keeps
    // it from being collected twice. The child is collected by a direct call, because
    // CollectChildren skips what is marked.
    for (TCustomGraphic* child : column->FContent->FList)
      if ((IsRegion(child, TRegionType::rtTextBlock) || IsRegion(child, TRegionType::rtTextLine)) &&
          child->GetDimRect().Bottom <= othersTop && FLiftedText.insert(child).second)
        CollectTextLineItemInRegion(static_cast<TCustomGraphicRegion&>(*child), ADepth + 1);
  }
}

TPdfRect TWordParagraphProcessingData::ColumnContentRect(TCustomGraphicRegion& AContent) const {
  TPdfRect rect{};
  // The flag keeps the zero rectangle from pulling the union to the origin. If nothing but lifted
  // text is left, the content's full rectangle is returned.
  bool first = true;
  for (TCustomGraphic* child : AContent.FList) {
    if (FLiftedText.count(child)) continue;
    const TPdfRect r = child->GetDimRect();
    rect = first ? r : TPdfRect{std::min(rect.Left, r.Left), std::min(rect.Top, r.Top), std::max(rect.Right, r.Right),
                                std::max(rect.Bottom, r.Bottom)};
    first = false;
  }
  return first ? AContent.GetDimRect() : rect;
}

void TWordParagraphProcessingData::CollectChildren(TCustomGraphicRegion& ARegion, int32_t ADepth) {
  for (TCustomGraphic* child : ARegion.FList) {
    // Lifted text was already collected ahead of its section and would otherwise appear a second
    // time.
    if (FLiftedText.count(child)) continue;
    switch (child->FGraphicType) {
      case TGraphicType::gtImage: FImages.push_back(child); break;
      case TGraphicType::gtAnnotation: AddAnnotation(*child); break;
      case TGraphicType::gtRegion:
        CollectTextLineItemInRegion(static_cast<TCustomGraphicRegion&>(*child), ADepth + 1);
        break;
      default: break;
    }
  }
}

// Each text line of the block gives its ordinary filled texts; texts held by the block itself, and
// texts drawn otherwise, are written as text paths.
void TWordParagraphProcessingData::CollectTextBlock(TCustomGraphicRegion& ABlock) {
  // A boxed block goes to the list of positioned blocks, which also makes IsAllTextParagraphBased
  // answer false.
  if (FBoxedBlocks.count(&ABlock)) {
    AddOnce(FTextBlockList, &ABlock);
    return;
  }
  auto* block = dynamic_cast<TPdfTextBlockRegion*>(&ABlock);
  for (TCustomGraphic* child : ABlock.FList) {
    if (!IsRegion(child, TRegionType::rtTextLine)) continue;
    for (TCustomGraphic* item : static_cast<TCustomGraphicRegion*>(child)->FList)
      if (item->FGraphicType == TGraphicType::gtText && static_cast<TPdfText*>(item)->FTextRender == 0)
        AddTextItem(static_cast<TPdfText&>(*item), block);
  }
}

void TWordParagraphProcessingData::AddTextItem(TPdfText& AText, TPdfTextBlockRegion* ABlock) {
  auto item = std::make_unique<TWordTextItem>();
  item->SetPdfText(&AText, FFontInfoCache);
  // The block is kept with the item because RemoveDuplicatedText hands it to FTextBlockList.
  item->FBelongsToTextBlock = ABlock;
  FTextItems.push_back(std::move(item));
}

void TWordParagraphProcessingData::AddAnnotation(TCustomGraphic& AAnnotation) {
  // The mode decides what is accepted, so a road must set it before it collects: text flow takes
  // no annotations, and cell content takes fields but no comments.
  if (FProcessingMode == TWordProcessingMode::wordProcessingMode_TextFlow) return;
  auto& annotation = static_cast<TCustomGraphicAnnotation&>(AAnnotation);
  if (annotation.FAnnotationType == TGraphicAnnotationType::gatTextComment) {
    if (FProcessingMode != TWordProcessingMode::wordProcessingMode_CellContent) AddOnce(FComments, &AAnnotation);
    return;
  }
  if (annotation.FAnnotationType != TGraphicAnnotationType::gatWidget) return;
  // A button that is no checkbox ends here without being listed, since the text field branch is
  // tried only for other annotations.
  if (auto* button = dynamic_cast<TButtonFieldAnnotation*>(&annotation)) {
    if (button->FFieldProperties.FFieldType == TWidgetFieldType::wftButton &&
        button->FButtonType == TButtonFieldType::bftCheckbox)
      AddOnce(FCheckBoxFields, &AAnnotation);
  } else if (auto* widget = dynamic_cast<TCustomWidgetAnnotation*>(&annotation);
             widget && widget->FFieldProperties.FFieldType == TWidgetFieldType::wftText) {
    AddOnce(FTextFormFields, &AAnnotation);
  }
}

void TWordParagraphProcessingData::SortTextLineItemsBaseLineLeft() {
  // Equality within a tolerance is not transitive, which std::sort does not allow in a comparison;
  // the order therefore goes through StableSortTolerant. The reading column comes first, so that
  // lines of neighbouring columns at the same height do not mix.
  StableSortTolerant(FTextItems, [this](const std::unique_ptr<TWordTextItem>& A, const std::unique_ptr<TWordTextItem>& B) {
    if (ReadingColumnOf(*A) != ReadingColumnOf(*B)) return ReadingColumnOf(*A) < ReadingColumnOf(*B);
    if (std::fabs(A->FBaseLine - B->FBaseLine) > kSortTolerance) return A->FBaseLine < B->FBaseLine;
    return A->FBounds.Left < B->FBounds.Left - kSortTolerance;
  });
}

void TWordParagraphProcessingData::RemoveDuplicatedText() {
  std::vector<bool> removed(FTextItems.size(), false);
  for (size_t i = 0; i < FTextItems.size(); ++i) {
    if (removed[i]) continue;
    const TWordTextItem& item = *FTextItems[i];
    bool duplicated = false;
    for (size_t j = i + 1; j < FTextItems.size(); ++j) {
      const TWordTextItem& other = *FTextItems[j];
      // Within a reading column the baselines only grow after the sort, so no later item of the
      // column can be near enough. Unsorted items would end the search too early.
      if (std::fabs(other.FBaseLine - item.FBaseLine) > kDuplicateDistance) break;
      if (removed[j] || std::fabs(other.FBounds.Left - item.FBounds.Left) >= kDuplicateDistance ||
          other.FPdfText->FText != item.FPdfText->FText)
        continue;
      // All copies leave the flow, the first included, and their blocks are listed for
      // positioning. "Total" at left 50 and baseline 200, and again at 50.4 and 200.6, is removed
      // twice.
      AddOnce(FTextBlockList, other.FBelongsToTextBlock);
      removed[j] = duplicated = true;
    }
    if (duplicated) {
      AddOnce(FTextBlockList, item.FBelongsToTextBlock);
      removed[i] = true;
    }
  }
  // The remaining items move up in their sorted order. Until the first gap an item is moved onto
  // itself, which unique_ptr survives because it releases before it resets.
  size_t kept = 0;
  for (size_t i = 0; i < FTextItems.size(); ++i)
    if (!removed[i]) FTextItems[kept++] = std::move(FTextItems[i]);
  FTextItems.resize(kept);
}

// Roads.

bool TWordParagraphProcessingData::ParagraphProcessingPage(TCustomGraphicRegion& ARegion) {
  if (IsSoftmaskGroup(ARegion)) return false;
  FProcessingMode = TWordProcessingMode::wordProcessingMode_Paragraph;
  CollectTextLineItemInRegion(ARegion);
  AddMergedAnnotations();
  // The sort reads the reading columns and the duplicate search relies on the sort, so these three
  // steps keep this order.
  AssignReadingColumns();
  SortTextLineItemsBaseLineLeft();
  RemoveDuplicatedText();
  CreateRawBaseLines();
  SimpleBaselineMerge(1.5, 0.1);
  CheckFontSize();
  RemoveOverlappingText();
  SetMaxFontSize();
  // Tables, lists, sections and fields take their place between the lines before paragraphs are
  // built from the line sequence.
  MergeItemsIntoParagraph(PlaceableItems());
  ComputeTextBounds();
  BuildParagraphs();
  // The z-order range is read from the finished paragraphs, so it has to follow BuildParagraphs.
  ComputeMinAndMaxZOrder();
  ComputeParagraphProperties();
  // False tells the caller that some text blocks are left in FTextBlockList and did not fully
  // become paragraphs.
  return IsAllTextParagraphBased();
}

void TWordParagraphProcessingData::RegionTextBoxProcessing(TCustomGraphicRegion& ARegion) {
  if (IsSoftmaskGroup(ARegion)) return;
  // This road only fills the typed lists. It builds no lines or paragraphs; TextBoxProcessing
  // makes those for one box at a time.
  FProcessingMode = TWordProcessingMode::WordProcessingMode_TextBox;
  CollectTextLineItemInRegion(ARegion);
  AddMergedAnnotations();
}

void TWordParagraphProcessingData::AddMergedAnnotations() {
  // An annotation that the region already gave is not listed again, as AddAnnotation adds each
  // once. The entries must be annotations, because they are cast unchecked.
  for (TCustomGraphic* annotation : FMergedAnnotations) AddAnnotation(*annotation);
}

bool TWordParagraphProcessingData::RegionTextFlowProcessing(TCustomGraphicRegion& ARegion, bool ACrLf) {
  if (IsSoftmaskGroup(ARegion)) return false;
  FProcessingMode = TWordProcessingMode::wordProcessingMode_TextFlow;
  RegionTextFlowProcessingInternal(ARegion, 0);
  SortTextFlowByReadingColumns();
  // With ACrLf each line stays a paragraph of its own, so neither grouping nor merging runs.
  if (!ACrLf) GroupTextFlowParagraphs();
  // Spaces are filled in before the lines are merged. Done afterwards, this step would also put a
  // space into a word that MergeTextlines had just joined across a hyphen.
  for (const auto& line : FBaseLines) FillSpaceCharBetweenTextlineItems(*line);
  if (!ACrLf) MergeTextlines();
  FTextBounds = FBounds;
  BuildParagraphsTextFlow();
  return true;
}

// Text flow.

void TWordParagraphProcessingData::RegionTextFlowProcessingInternal(TCustomGraphicRegion& ARegion, int32_t ADepth) {
  if (ADepth > kMaxRegionDepth || IsSoftmaskGroup(ARegion)) return;
  if (ARegion.FRegionType == TRegionType::rtTextLine) {
    // A line outside a block is its own key, so it starts as a paragraph by itself.
    if (auto* line = dynamic_cast<TPdfTextLineRegion*>(&ARegion)) AddTextFlowLine(*line, line);
    return;
  }
  // The lines of a text block make one paragraph; the loose texts of a region another.
  for (TCustomGraphic* child : ARegion.FList) {
    if (child->FGraphicType == TGraphicType::gtText) {
      AddTextFlowText(static_cast<TPdfText&>(*child), &ARegion);
    } else if (ARegion.FRegionType == TRegionType::rtTextBlock && IsRegion(child, TRegionType::rtTextLine)) {
      if (auto* line = dynamic_cast<TPdfTextLineRegion*>(child)) AddTextFlowLine(*line, &ARegion);
    } else if (child->FGraphicType == TGraphicType::gtRegion) {
      RegionTextFlowProcessingInternal(static_cast<TCustomGraphicRegion&>(*child), ADepth + 1);
    }
  }
  // The columns' contents hang on FColumnItems and not on the region's FList, so they need a walk
  // of their own.
  if (auto* columns = dynamic_cast<TPdfColumnRegion*>(&ARegion))
    for (const auto& column : columns->FColumnItems.FColList)
      if (column->FContent) RegionTextFlowProcessingInternal(*column->FContent, ADepth + 1);
}

void TWordParagraphProcessingData::AddTextFlowLine(TPdfTextLineRegion& ARegion, TCustomGraphic* AParagraph) {
  std::vector<TPdfText*> texts;
  // Texts of every render mode are taken here, unlike in CollectTextBlock, which keeps only mode
  // 0.
  for (TCustomGraphic* item : ARegion.FList)
    if (item->FGraphicType == TGraphicType::gtText) texts.push_back(static_cast<TPdfText*>(item));
  AddTextFlowTexts(texts, AParagraph);
}

void TWordParagraphProcessingData::AddTextFlowText(TPdfText& AText, TCustomGraphic* AParagraph) {
  AddTextFlowTexts({&AText}, AParagraph);
}

// A line of the texts, measured as Word sets them and aligned as its text block, so that the paragraph
// rules can join it to the line before.
void TWordParagraphProcessingData::AddTextFlowTexts(const std::vector<TPdfText*>& ATexts, TCustomGraphic* AParagraph) {
  auto line = std::make_unique<TWordTextLine>();
  for (TPdfText* text : ATexts) {
    // Without list recognition the bullet stays a text of the line.
    if (text->GetBulletType() == TBulletType::btUnnumbered && IsPrivateUseBullet(text->FText))
      text->FText = UnicodeString(1, kBulletCharacter);
    auto* item = line->Add<TWordTextItem>();
    item->SetPdfText(text, FFontInfoCache);
    double width = 0;
    if (FWordMetrics.ComputeWordTextwidth(*text, width)) {
      item->FBounds.Right = item->FBounds.Left + width;
      item->FHasExactBounds = true;
    }
  }
  // An empty line keeps its default baseline but is still stored below.
  if (line->GetCount() > 0) line->FBaseline = static_cast<TWordTextItem*>(line->GetTextLineList(0))->FBaseLine;
  auto* block = dynamic_cast<TPdfTextBlockRegion*>(AParagraph);
  // Only justified text keeps its alignment; centred and right-aligned blocks are treated as
  // left-aligned.
  line->FAlignment = block && block->GetHorzAlign() == TGraphicHorzAlign::ghaBlock ? TGraphicHorzAlign::ghaBlock
                                                                                  : TGraphicHorzAlign::ghaLeft;
  // The three lists grow together, so that one index gives a line, its paragraph key and its
  // block.
  FBaseLines.push_back(std::move(line));
  FTextFlowParagraphs.push_back(AParagraph);
  FTextFlowBlocks.push_back(block);
}

std::unique_ptr<TWordHSpaceItem> TWordParagraphProcessingData::OneSpaceAfter(TWordTextLineItem* AItem) const {
  auto space = std::make_unique<TWordHSpaceItem>(TWordHSpaceType::hSpaceType_OneSpace);
  // The default size holds for an item that is no text, or for none at all; after a text the space
  // takes the font and size of its last run.
  space->FFontsize = FWordMetrics.GetDefaultSpaceCharFontsize();
  if (auto* text = dynamic_cast<TWordTextItem*>(AItem))
    FWordMetrics.GetLastRunFontAndFontsize(*text->FPdfText, space->FFont, space->FFontsize);
  return space;
}

void TWordParagraphProcessingData::FillSpaceCharBetweenTextlineItems(TWordTextLine& ALine) {
  // Going backwards, an insertion shifts only items already handled: A B C becomes A B _ C and
  // then A _ B _ C. A line of fewer than two items stays unchanged.
  for (size_t i = ALine.FTextItems.size(); i-- > 1;)
    ALine.InsertItem(static_cast<int32_t>(i), OneSpaceAfter(ALine.GetTextLineList(static_cast<int32_t>(i) - 1)));
}

void TWordParagraphProcessingData::MergeTextlines() {
  std::vector<std::unique_ptr<TWordTextLine>> merged;
  for (size_t l = 0; l < FBaseLines.size(); ++l) {
    TWordTextLine& line = *FBaseLines[l];
    // Each key is compared only with the one before it, so lines of one paragraph must be
    // neighbours. The first line always opens a paragraph, which makes merged.back() valid below.
    const bool sameParagraph = l > 0 && l < FTextFlowParagraphs.size() && FTextFlowParagraphs[l] == FTextFlowParagraphs[l - 1];
    if (!sameParagraph) {
      merged.push_back(std::move(FBaseLines[l]));
      continue;
    }
    TWordTextLine& into = *merged.back();
    auto* last = dynamic_cast<TWordTextItem*>(into.Last());
    auto* next = line.GetCount() > 0 ? dynamic_cast<TWordTextItem*>(line.GetTextLineList(0)) : nullptr;
    bool joined = false;
    if (FDeHyphenate && last && next) {
      // The test works on copies; of its outcome only the loss of the hyphen is written back. For
      // "docu-" and "ment" the character at index 4 goes and the two items meet without a space.
      // If the removal fails, a space is added as between other lines.
      UnicodeString first = last->FPdfText->FText, second = next->FPdfText->FText;
      joined = DeHyphenateLines(first, second) &&
               last->FPdfText->RemoveText(static_cast<int32_t>(last->FPdfText->FText.size()) - 1, 1);
    }
    if (!joined) into.AddItem(OneSpaceAfter(into.Last()));
    into.AddLineItems(line, false);
  }
  FBaseLines = std::move(merged);
  // The keys no longer match the merged lines by index.
  FTextFlowParagraphs.clear();
}

void TWordParagraphProcessingData::BuildParagraphsTextFlow() {
  // Merged lines have new items, and the font size and bounds read below have to include them.
  ComputeLineProperties();
  for (const auto& line : FBaseLines) {
    TWordParagraph& paragraph = FParagraphList->AddParagraph();
    paragraph.FLineSpacing = TWordLineSpacingRule::word_linspacing_auto;
    paragraph.FLineHeight = line->FMaxFontSize;
    TWordTextLine& copy = paragraph.AddBaseline();
    copy.Assign(*line);
    // Set after Assign, so the paragraph is left-aligned whatever alignment its line carried for
    // the grouping.
    copy.FAlignment = TGraphicHorzAlign::ghaLeft;
    paragraph.FBounds = line->FBounds;
  }
  FParagraphList->FBounds = FBounds;
}

}  // namespace vl
