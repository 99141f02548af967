/*
 * Fills, copies and rearranges the typed items that make up text lines, paragraphs and paragraph
 * lists. The setters read position and, for most kinds, z-order from a source graphic once and
 * keep a plain pointer to it, so the graphic has to outlive the item. A line is copied by making
 * an item of the same kind with NewLineItem and calling Assign, which leads to the DoAssign of
 * that class. Numbering items and column sections don't duplicate their nested paragraphs but take
 * them out of the source, so copying a line can empty parts of the original.
 */
#include "Word.LineModel.h"

#include <algorithm>

#include <cmath>

#include "graphic/Graphic.Annotation.h"
#include "graphic/Graphic.ImageList.h"
#include "graphic/Graphic.Text.h"
#include "graphic/TableRegion.h"
#include "pdf/fonts/PDF.FontManager.h"

namespace vl {

namespace {

constexpr double kTouching = 0.0001;

// Two spans meet exactly when one of them starts inside the other, so both directions are tested.
// 0 to 10 meets 10.00005 to 20, but not 10.001 to 20. Each span must have its lower edge first.
bool SpansOverlap(double ALeft, double ARight, double BLeft, double BRight) {
  return (ALeft - kTouching <= BLeft && BLeft <= ARight + kTouching) ||
         (BLeft - kTouching <= ALeft && ALeft <= BRight + kTouching);
}

}  // namespace

bool WordRectsIntersect(const TPdfRect& A, const TPdfRect& B) {
  return SpansOverlap(A.Left, A.Right, B.Left, B.Right) && SpansOverlap(A.Top, A.Bottom, B.Top, B.Bottom);
}

bool IsPrivateUseBullet(std::u16string_view AText) {
  // all_of is true for an empty range, so empty text has to be ruled out first. One ordinary
  // character is enough for false.
  return !AText.empty() && std::all_of(AText.begin(), AText.end(), IsPrivateUseCharacter);
}

std::shared_ptr<IFontItem> TFontInfoCache::GetFontItem(int32_t AFontID) {
  if (const auto found = FFontIdFontItemMap.find(AFontID); found != FFontIdFontItemMap.end()) return found->second;
  // The manager is asked only on a miss. Once found, an item is kept alive by the map and answered
  // for that identifier as long as the cache exists.
  const std::shared_ptr<IPdfFontManager> manager = PdfFontManagerOf(FFontManager);
  std::shared_ptr<IFontItem> item = manager ? manager->GetFontByID(AFontID) : nullptr;
  if (item) FFontIdFontItemMap.emplace(AFontID, item);
  return item;
}

// Line items.

void TWordTextLineItem::SetZOrder(int32_t Value) {
  FZOrder = Value;
  // -1 means unset. A first call with 4 sets both values to 4; a later call with 2 changes FZOrder
  // and leaves FMaxZorder at 4.
  if (FMaxZorder == -1) FMaxZorder = Value;
}

void TWordTextLineItem::SetPdfTextComment(TTextCommentAnnotation& AComment) {
  FComment.CreateDate = AComment.FCreationDate;
  FComment.Contents = AComment.FContents;
  // Replaces both z-orders, whatever they were before; the bounds are left alone.
  FZOrder = AComment.GetZOrder();
  FMaxZorder = FZOrder;
}

// Each override replaces the base version, so it has to call this itself if the common fields are
// to be copied. The type is fixed at construction and not part of the copy.
void TWordTextLineItem::AssignBase(const TWordTextLineItem& ASource) {
  FBounds = ASource.FBounds;
  FHasExactBounds = ASource.FHasExactBounds;
  FZOrder = ASource.FZOrder;
  FMaxZorder = ASource.FMaxZorder;
  FComment = ASource.FComment;
}

void TWordTextLineItem::DoAssign(const TWordTextLineItem& ASource) { AssignBase(ASource); }

void TWordTextItem::DoAssign(const TWordTextLineItem& ASource) {
  AssignBase(ASource);
  const auto* source = dynamic_cast<const TWordTextItem*>(&ASource);
  // A source of another kind passes on its common fields only. The other overrides that call
  // AssignBase before their cast behave the same way.
  if (!source) return;
  FPdfText = source->FPdfText;
  FMaxFontsize = source->FMaxFontsize;
  FMaxAscent = source->FMaxAscent;
  FMaxDescent = source->FMaxDescent;
  FMaxExternalLeading = source->FMaxExternalLeading;
  FContainsSystemFonts = source->FContainsSystemFonts;
  FBaseLine = source->FBaseLine;
  FVerticalPosition = source->FVerticalPosition;
  FAdjustSuperSubScript = source->FAdjustSuperSubScript;
  FSuperSubScriptFontsize = source->FSuperSubScriptFontsize;
  FBelongsToTextBlock = source->FBelongsToTextBlock;
  FWidthAdjust = source->FWidthAdjust;
  FUseBlockAlignSpace = source->FUseBlockAlignSpace;
  FJoinsNextLine = source->FJoinsNextLine;
}

void TWordTextItem::SetPdfText(TPdfText* APdfText, TFontInfoCache& AFontInfoCache) {
  // Has to come first: the two helpers called below read the text through this member.
  FPdfText = APdfText;
  const TBounds& b = APdfText->FBounds;
  // The right edge is computed from the real width plus one character spacing instead of the
  // text's own right edge. The next call may replace top and bottom, so the box must be complete
  // before it.
  FBounds = {b.Left, b.Top, b.Left + APdfText->FRealWidth + APdfText->FCharSpacing, b.Top + b.Height};
  WidenForOffsetRuns();
  FHasExactBounds = false;
  FBaseLine = APdfText->FBaseLine.Y;
  FZOrder = APdfText->GetZOrder();
  FMaxZorder = FZOrder;
  SetFontParameters(AFontInfoCache);
  // Rounds to the nearest half point, after SetFontParameters has found the maximum: 11.3 becomes
  // 22.6, then 23, then 11.5.
  FMaxFontsize = std::nearbyint(FMaxFontsize * 2) / 2;
}

// Raised and lowered runs widen the box when their size fits the run before them.
void TWordTextItem::WidenForOffsetRuns() {
  TPdfTextRunPropertiesList scratch;
  // The reference may point into scratch, so scratch has to live as long as runs is used.
  const TPdfTextRunPropertiesList& runs = FPdfText->RunPropertiesListOrFill(scratch);
  // The first run is the yardstick for the others, so it must stand on the baseline itself.
  if (runs.GetCount() == 0 || runs.GetList(0)->FBaseLineOffset != 0) return;
  // Checked for all runs beforehand, because the code below uses each font item without a further
  // test.
  for (int32_t i = 0; i < runs.GetCount(); ++i)
    if (!runs.GetList(i)->FFontItem) return;
  const double y = FPdfText->FBaseLine.Y;
  const TPdfTextRunProperties& first = *runs.GetList(0);
  // y grows downwards, so the ascender is subtracted: baseline 100, ascender 0.8 and size 10 give
  // a top of 92.
  double top = y - first.FFontItem->GetAscender() * first.FFontsize;
  double bottom = y + first.FFontItem->GetDescender() * first.FFontsize;
  bool offset = false;
  for (int32_t i = 1; i < runs.GetCount(); ++i) {
    const TPdfTextRunProperties& run = *runs.GetList(i);
    if (run.FBaseLineOffset == 0) continue;
    offset = true;
    if (std::fabs(run.FFontsize / 2.0 - runs.GetList(i - 1)->FFontsize) > 2) return;
    top = std::min(top, y - run.FFontItem->GetAscender() * run.FFontsize);
    bottom = std::max(bottom, y + run.FFontItem->GetDescender() * run.FFontsize);
  }
  if (!offset) return;
  // The extremes are gathered in locals and stored only here, so every early return leaves the box
  // as SetPdfText made it.
  FBounds.Top = top;
  FBounds.Bottom = bottom;
}

// Despite its name, FContainsSystemFonts ends up true only if every run has a system font: the
// first run sets it, and one that fails turns it off for good. From then on no metrics are added,
// and the maxima keep what the runs before gave.
void TWordTextItem::SetFontParameters(TFontInfoCache& AFontInfoCache) {
  FMaxFontsize = FMaxAscent = FMaxDescent = FMaxExternalLeading = 0;
  FContainsSystemFonts = false;
  TPdfTextRunPropertiesList scratch;
  const TPdfTextRunPropertiesList& runs = FPdfText->RunPropertiesListOrFill(scratch);
  int32_t remembered = -1;
  for (int32_t i = 0; i < runs.GetCount(); ++i) {
    const TPdfTextRunProperties& run = *runs.GetList(i);
    // Taken before the skip below, since a run in the same font can still be larger.
    FMaxFontsize = i == 0 ? run.FFontsize : std::max(FMaxFontsize, static_cast<double>(run.FFontsize));
    // Saves looking up the font that was measured last.
    if (i > 0 && run.GetFontID() == remembered) continue;
    const std::shared_ptr<IFontItem> item = AFontInfoCache.GetFontItem(run.GetFontID());
    FContainsSystemFonts = (i == 0 || FContainsSystemFonts) && item && item->GetIsSystemFont();
    if (!FContainsSystemFonts) continue;
    FMaxAscent = std::max(FMaxAscent, item->GetWinOs2Ascent());
    FMaxDescent = std::max(FMaxDescent, item->GetWinOs2Descent());
    FMaxExternalLeading = std::max(FMaxExternalLeading, item->GetWinExternalLeading());
    remembered = run.GetFontID();
  }
}

void TWordTableItem::SetTable(TTableElement* ATable) {
  FTable = ATable;
  FBounds = ATable->GetDimRect();
  FZOrder = ATable->GetZOrder();
}

void TWordTableItem::DoAssign(const TWordTextLineItem& ASource) {
  AssignBase(ASource);
  if (const auto* source = dynamic_cast<const TWordTableItem*>(&ASource)) {
    FTable = source->FTable;
    FUseFrame = source->FUseFrame;
    FVSpace = source->FVSpace;
    FFlowLeft = source->FFlowLeft;
  }
}

void TWordTextFormFieldItem::SetTextFieldAnnotation(TTextFieldAnnotation* AField) {
  FTextFieldAnnotation = AField;
  FBounds = AField->GetDimRect();
  FZOrder = AField->GetZOrder();
  FMaxZorder = FZOrder;
}

void TWordTextFormFieldItem::DoAssign(const TWordTextLineItem& ASource) {
  AssignBase(ASource);
  if (const auto* source = dynamic_cast<const TWordTextFormFieldItem*>(&ASource)) {
    FUseFrame = source->FUseFrame;
    FTextFieldAnnotation = source->FTextFieldAnnotation;
  }
}

void TWordCheckBoxFormFieldItem::SetButtonField(TButtonFieldAnnotation* AField) {
  FButtonField = AField;
  FBounds = AField->GetDimRect();
  // A check box gets the unset value, not the z-order of its field.
  FZOrder = -1;
}

void TWordCheckBoxFormFieldItem::DoAssign(const TWordTextLineItem& ASource) {
  AssignBase(ASource);
  if (const auto* source = dynamic_cast<const TWordCheckBoxFormFieldItem*>(&ASource)) {
    FUseFrame = source->FUseFrame;
    FButtonField = source->FButtonField;
  }
}

void TWordTextImageItem::SetImage(TPdfImage* AImage) {
  FPdfImage = AImage;
  FBounds = AImage->GetDimRect();
}

void TWordTextImageItem::DoAssign(const TWordTextLineItem& ASource) {
  AssignBase(ASource);
  if (const auto* source = dynamic_cast<const TWordTextImageItem*>(&ASource)) FPdfImage = source->FPdfImage;
}

TWordNumberingItem::TWordNumberingItem()
    : TWordTextLineItem(TWordTextLineItemType::wordTextLineItemType_Numbering),
      FParagraphList(std::make_unique<TWordParagraphList>()) {}

// Defined here because the header only forward-declares TWordParagraphList, and unique_ptr needs
// the complete type to delete it. The same holds for TWordColumn.
TWordNumberingItem::~TWordNumberingItem() = default;

void TWordNumberingItem::DoAssign(const TWordTextLineItem& ASource) {
  AssignBase(ASource);
  // The const is cast away because the paragraph list is moved, not copied: the source changes
  // although it is passed as const.
  auto* source = const_cast<TWordNumberingItem*>(dynamic_cast<const TWordNumberingItem*>(&ASource));
  if (!source) return;
  FList = source->FList;
  FListItems = source->FListItems;
  FParagraphList = std::move(source->FParagraphList);
  // GetParagraphList dereferences the pointer without a test, so the source gets an empty list in
  // place of the one it lost.
  source->FParagraphList = std::make_unique<TWordParagraphList>();
}

void TWordNumberingBulletItem::DoAssign(const TWordTextLineItem& ASource) {
  AssignBase(ASource);
  if (const auto* source = dynamic_cast<const TWordNumberingBulletItem*>(&ASource)) {
    FBulletType = source->FBulletType;
    FItemCharacter = source->FItemCharacter;
    FBulletUnicode = source->FBulletUnicode;
    FBulletFont = source->FBulletFont;
  }
}

TWordColumn::TWordColumn() : Content(std::make_unique<TWordParagraphList>()) {}
TWordColumn::~TWordColumn() = default;

// The columns are held by pointer, so the returned reference stays valid when more columns are
// added. Lines and paragraphs are stored the same way for their Add methods.
TWordColumn& TWordColumnSectionItem::AddColumn() { return *FColumnList.emplace_back(std::make_unique<TWordColumn>()); }

// Compares every column and gap with the first, allowing 0.05 points, which is one twip. The sum
// in twips must then lie less than 2 from the text width: two columns of 225 with a gap of 18 give
// 4500 + 360 + 4500 = 9360, so 9361 passes and 9362 does not. With fewer than two columns the
// answer is true without any check.
bool TWordColumnSectionItem::HaveColumnsEqualWidth(double ATextWidth) const {
  if (FColumnList.size() < 2) return true;
  const double w0 = FColumnList[0]->ColumnWidth, s0 = FColumnList[0]->ColumnSpace;
  double sum = 0;
  for (size_t i = 0; i < FColumnList.size(); ++i) {
    const TWordColumn& column = *FColumnList[i];
    if (std::fabs(column.ColumnWidth - w0) > 0.05) return false;
    sum += std::nearbyint(column.ColumnWidth * 20);
    // The space after the last column is neither compared nor added.
    if (i + 1 == FColumnList.size()) continue;
    if (std::fabs(column.ColumnSpace - s0) > 0.05) return false;
    sum += std::nearbyint(column.ColumnSpace * 20);
  }
  return std::fabs(sum - ATextWidth) < 2;
}

void TWordColumnSectionItem::DoAssign(const TWordTextLineItem& ASource) {
  auto* source = const_cast<TWordColumnSectionItem*>(dynamic_cast<const TWordColumnSectionItem*>(&ASource));
  if (!source) return;
  AssignBase(ASource);
  for (auto& column : source->FColumnList) FColumnList.push_back(std::move(column));
  // After the moves the source holds only null pointers, which GetColumn would dereference;
  // clearing makes its count 0.
  source->FColumnList.clear();
}

void TWordHSpaceItem::DoAssign(const TWordTextLineItem& ASource) {
  const auto* source = dynamic_cast<const TWordHSpaceItem*>(&ASource);
  if (!source) return;
  // An item fresh from NewLineItem is of unknown kind, so the kind has to come from the source
  // along with the spacing.
  FHSpaceType = source->FHSpaceType;
  FSpacing = source->FSpacing;
  FFont = source->FFont;
  FFontsize = source->FFontsize;
}

// Text lines.

namespace {

// Every kind needs a case here, or lines holding it can't be copied: Assign uses the new item
// without testing for null. Leaving out a default lets compilers warn about a forgotten kind.
std::unique_ptr<TWordTextLineItem> NewLineItem(TWordTextLineItemType AType) {
  using T = TWordTextLineItemType;
  switch (AType) {
    case T::wordTextLineItemType_Text: return std::make_unique<TWordTextItem>();
    case T::wordTextLineItemType_Table: return std::make_unique<TWordTableItem>();
    case T::wordTextLineItemType_TextField: return std::make_unique<TWordTextFormFieldItem>();
    case T::wordTextLineItemType_CheckBoxField: return std::make_unique<TWordCheckBoxFormFieldItem>();
    case T::wordTextLineItemType_Image: return std::make_unique<TWordTextImageItem>();
    case T::wordTextLineItemType_Comment: return std::make_unique<TWordCommentItem>();
    case T::wordTextLineItemType_Numbering: return std::make_unique<TWordNumberingItem>();
    case T::wordTextLineItemType_NumberingItem: return std::make_unique<TWordNumberingBulletItem>();
    case T::wordTextLineItemType_ColumnSection: return std::make_unique<TWordColumnSectionItem>();
    case T::wordTextLineItemType_HSpace: return std::make_unique<TWordHSpaceItem>();
    case T::wordTextLineItemType_Break: return std::make_unique<TWordBreakItem>();
  }
  return nullptr;
}

}  // namespace

// Baseline, bounds, alignment and z-orders keep their values; a line that is reused must have them
// set again.
void TWordTextLine::Clear() {
  FMaxFontSize = FMaxAscent = FMaxDescent = 0;
  FTextItems.clear();
}

void TWordTextLine::Assign(const TWordTextLine& ASource) {
  // The source has to be a different line, since this would empty it before its items are read.
  Clear();
  FBaseline = ASource.FBaseline;
  FLinegap = ASource.FLinegap;
  FMaxFontSize = ASource.FMaxFontSize;
  FMaxAscent = ASource.FMaxAscent;
  FMaxDescent = ASource.FMaxDescent;
  FMaxExternalLeading = ASource.FMaxExternalLeading;
  FContainsSystemFonts = ASource.FContainsSystemFonts;
  FReadingColumn = ASource.FReadingColumn;
  FBounds = ASource.FBounds;
  FAlignment = ASource.FAlignment;
  FMinZorder = ASource.FMinZorder;
  FMaxZorder = ASource.FMaxZorder;
  FHasExactBounds = ASource.FHasExactBounds;
  FTextItems.reserve(ASource.FTextItems.size());
  // Numbering items and column sections hand their contents over in this step, so the source keeps
  // such items but with nothing in them.
  for (const auto& item : ASource.FTextItems) AddTextLineItem(item->GetTextLineItemType())->Assign(*item);
}

TWordTextLineItem* TWordTextLine::InsertItem(int32_t AIndex, TWordTextLineItemType AType) {
  using T = TWordTextLineItemType;
  if (AType != T::wordTextLineItemType_Text && AType != T::wordTextLineItemType_Table &&
      AType != T::wordTextLineItemType_TextField && AType != T::wordTextLineItemType_CheckBoxField)
    return nullptr;
  return InsertItem(AIndex, NewLineItem(AType));
}

TWordTextLineItem* TWordTextLine::InsertItem(int32_t AIndex, std::unique_ptr<TWordTextLineItem> AItem) {
  TWordTextLineItem* item = AItem.get();
  // The index must lie in 0..count, where count appends; it isn't checked. The line now owns the
  // item, and the returned pointer holds until the item is removed, since growing the vector moves
  // only the owners.
  FTextItems.insert(FTextItems.begin() + AIndex, std::move(AItem));
  return item;
}

TWordTextLineItem* TWordTextLine::AddItem(std::unique_ptr<TWordTextLineItem> AItem) {
  return FTextItems.emplace_back(std::move(AItem)).get();
}

TWordTextLineItem* TWordTextLine::AddTextLineItem(TWordTextLineItemType AType) {
  std::unique_ptr<TWordTextLineItem> item = NewLineItem(AType);
  return item ? AddItem(std::move(item)) : nullptr;
}

void TWordTextLine::AddLineItems(TWordTextLine& ALine, bool ACopyItems) {
  if (ACopyItems) {
    // The copy is complete before anything is appended, so a line may even be added to itself this
    // way.
    TWordTextLine copy;
    copy.Assign(ALine);
    AddLineItems(copy, false);
    return;
  }
  // Without copying, ALine must be another line, as the loop would otherwise grow the vector it is
  // walking. Bounds and font maxima of the receiving line are not adjusted.
  for (auto& item : ALine.FTextItems) FTextItems.push_back(std::move(item));
  ALine.FTextItems.clear();
}

void TWordTextLine::RemoveTextItemsBelongToTextBlock(const TPdfTextBlockRegion* ATextBlock) {
  // Runs from the back, so erasing doesn't shift entries still to be visited; the test before the
  // decrement ends the loop at 0 without wrapping. A null ATextBlock matches the text items that
  // belong to no block.
  for (size_t i = FTextItems.size(); i-- > 0;) {
    auto* text = dynamic_cast<TWordTextItem*>(FTextItems[i].get());
    if (text && text->FBelongsToTextBlock == ATextBlock) FTextItems.erase(FTextItems.begin() + static_cast<ptrdiff_t>(i));
  }
}

void TWordTextLine::SetMaxFontSize(double AMaxFontsize) {
  // A line without a known size keeps its heights.
  const double scale = FMaxFontSize > 0 ? AMaxFontsize / FMaxFontSize : 1;
  for (const auto& entry : FTextItems) {
    auto* item = dynamic_cast<TWordTextItem*>(entry.get());
    if (!item) continue;
    // Changes the text object itself, so other items pointing to the same text see the new size as
    // well.
    item->FPdfText->SetMaxFontSize(AMaxFontsize);
    // Scales the extents above and below the item's baseline and hangs them on the line's. From
    // size 20 to 10 the scale is 0.5: with both baselines at 100, a box from 84 to 104 becomes 92
    // to 102.
    const double up = item->FBaseLine - item->FBounds.Top, down = item->FBounds.Bottom - item->FBaseLine;
    item->FBounds.Top = FBaseline - up * scale;
    item->FBounds.Bottom = FBaseline + down * scale;
    if (item->FMaxFontsize > AMaxFontsize) item->FMaxFontsize = AMaxFontsize;
  }
}

// An empty line counts as pure text.
bool TWordTextLine::IsPureText() const {
  for (const auto& item : FTextItems)
    if (!item->Is(TWordTextLineItemType::wordTextLineItemType_Text)) return false;
  return true;
}

// Tabs, paragraphs and lists.

int32_t TWordTabList::AddTab(double ATabPosition, TGraphicHorzAlign ATabAlign) {
  size_t i = 0;
  for (; i < FItems.size(); ++i) {
    // Tested before the order, so a stop slightly behind the new position is found as well: 71.95
    // matches 72. Stops of different alignment are never merged here, even at the same position.
    if (FItems[i].FTabAlign == ATabAlign && std::fabs(FItems[i].FTabPosition - ATabPosition) < 0.1)
      return static_cast<int32_t>(i);
    if (ATabPosition < FItems[i].FTabPosition) break;
  }
  // The loop stopped at the first stop further right, or at the end, which keeps the list sorted:
  // adding 100 to 72 and 144 inserts at index 1.
  FItems.insert(FItems.begin() + static_cast<ptrdiff_t>(i), {ATabPosition, ATabAlign});
  return static_cast<int32_t>(i);
}

void TWordTabList::Optimize(double AMinDiff) {
  // Each stop is measured against its left neighbour before that one is judged itself, so chains
  // collapse: 10, 14 and 18 with AMinDiff 5 leave only 10. Alignment plays no part, and the first
  // stop always stays.
  for (size_t i = FItems.size(); i-- > 1;)
    if (std::fabs(FItems[i - 1].FTabPosition - FItems[i].FTabPosition) < AMinDiff)
      FItems.erase(FItems.begin() + static_cast<ptrdiff_t>(i));
}

TWordTextLine& TWordParagraph::AddBaseline() { return *FTextlineList.emplace_back(std::make_unique<TWordTextLine>()); }

TWordParagraph& TWordParagraphList::AddParagraph() {
  return *FParagraphList.emplace_back(std::make_unique<TWordParagraph>());
}

TWordParagraph& TWordParagraphList::InsertParagraph(int32_t AInsertIndex) {
  // The index may run from 0 to count and is not checked. Later paragraphs move up by one index,
  // while references to them stay valid.
  return **FParagraphList.insert(FParagraphList.begin() + AInsertIndex, std::make_unique<TWordParagraph>());
}

// The header only declares the enumeration without its values, so lesNone can be named only here.
TWordPathItem::TWordPathItem() : ArrowStart(TLineAnnotEndStyle::lesNone), ArrowEnd(TLineAnnotEndStyle::lesNone) {}

// With an outer and an inner group pushed, the first call answers the outer one and the second
// null, as does a call on an empty stack. The groups themselves are not freed.
TWordMLShapeGroup* TShapeGroupStack::Pop() {
  if (FGroupStack.empty()) return nullptr;
  FGroupStack.pop_back();
  return FGroupStack.empty() ? nullptr : FGroupStack.back();
}

}  // namespace vl
