/*
 * Turns the items of one page segment into a region. Initialize has to come before Execute, which
 * creates an empty region, lets DoExecute of the chosen builder fill it and passes it to the page
 * if it holds anything. The normal builder first merges texts into block regions and then adds the
 * remaining graphics; the group builder repeats this for nested groups by redirecting FRegion and
 * FCurrentGroupRegion. FRegionAssigned marks items already taken, so that they are not placed
 * twice.
 */
#include "RegionBuilder.h"

#include <algorithm>
#include <cmath>

#include "analysis/ColumnBuilder.h"
#include "analysis/ListRegion.h"
#include "analysis/TableRegionBuilder.h"
#include "analysis/Graphic.Page.h"
#include "analysis/Graphic.Segment.h"
#include "graphic/GroupRegions.h"
#include "graphic/Graphic.TextList.h"

namespace vl {

namespace {

// A share as a percentage: below 0 gives 0, 1 and more give 100.
int32_t BuilderPercent(double share) {
  if (share < 0) return 0;
  if (share >= 1) return 100;
  return static_cast<int32_t>(std::nearbyint(share * 100));
}

// True when column B sorts after column A.
bool BuilderColumnSortsAfter(const TPageColumn& A, const TPageColumn& B) {
  // Differences below 0.1 in position and 0.5 in height count as equal, and the next value
  // decides. Columns at 50 and 50.05 are therefore ordered by their tops. Fully equal columns give
  // false either way round.
  if (std::fabs(B.Pos - A.Pos) >= 0.1) return B.Pos > A.Pos;
  if (std::fabs(B.Top - A.Top) >= 0.5) return B.Top > A.Top;
  return std::fabs(B.Bottom - A.Bottom) > 0.5 && B.Bottom > A.Bottom;
}

}  // namespace

TPdfCustomRegionBuilder::TPdfCustomRegionBuilder(TGraphicPage& APage) : FPage(APage), FProgress(APage.GetProgress()) {}

TPdfCustomRegionBuilder::~TPdfCustomRegionBuilder() = default;

// The segment is only pointed to and has to outlive Execute. Resetting the group keeps one from an
// earlier segment out of IsRegionGraphic.
void TPdfCustomRegionBuilder::Initialize(TPdfCustomSegment& ASegment, TPageColumns AColumns, bool HasBackground) {
  FSegment = &ASegment;
  FRegionColumns = std::move(AColumns);
  FPageHasBackground = HasBackground;
  FCurrentGroupRegion = nullptr;
}

// The region belongs to FOwnedRegion while it is being built, and FRegion is the working pointer
// that the group builder may redirect for a time. The count is therefore taken from FOwnedRegion.
void TPdfCustomRegionBuilder::Execute() {
  FOwnedRegion = CreateRegion();
  FRegion = FOwnedRegion.get();
  DoExecute();
  if (FOwnedRegion->GetCount() > 0) FPage.GetGraphicObjects()->FRegionList->Add(FOwnedRegion.release());
  // Frees a region that stayed empty; after release() there is nothing left to free. FRegion is
  // cleared as well, so that it does not point to a region the builder no longer holds.
  FOwnedRegion.reset();
  FRegion = nullptr;
}

// A segment with a group gets a copy of that group as its region, any other segment a region that
// fits its output type. FCurrentGroupRegion is set along the way, because IsRegionGraphic compares
// items with it.
std::unique_ptr<TCustomGraphicRegion> TPdfCustomRegionBuilder::CreateRegion() {
  std::unique_ptr<TCustomGraphicRegion> region;
  if (TPdfCustomGroupRegion* group = FSegment->FGroupRegion) {
    FCurrentGroupRegion = group;
    std::unique_ptr<TCustomGraphic> copy = group->Clone();
    region.reset(static_cast<TCustomGraphicRegion*>(copy.release()));
    // The copy keeps the group's settings; the builder fills it with the segment's items.
    region->Clear();
    // The items added later belong to the segment, so the region must not delete them.
    region->FFreeObjects = false;
    region->FGroupRegion = group;
  } else {
    FCurrentGroupRegion = nullptr;
    switch (FSegment->GetOutputType()) {
      case TOutputType::otHeader:
        region = std::make_unique<TPdfHeaderRegion>();
        break;
      case TOutputType::otFooter:
        region = std::make_unique<TPdfFooterRegion>();
        break;
      case TOutputType::otBackground:
        region = std::make_unique<TPdfBackgroundRegion>();
        break;
      default:
        region = std::make_unique<TCustomGraphicRegion>();
    }
  }
  region->SetPageRotation(FPage.GetRotation());
  return region;
}

// Inside a group region an item has to belong to the current group as well, which leaves the items
// of nested groups to their own turn. FRegion has to be set.
bool TPdfCustomRegionBuilder::IsRegionGraphic(const TCustomGraphic& AItem) const {
  if (AItem.FRegionAssigned) return false;
  return FRegion->FRegionType != TRegionType::rtGroup || AItem.FGroupRegion == FCurrentGroupRegion;
}

// Finds the columns of the region alone, by running the column builder on a temporary segment.
// That segment holds what the region already contains and the items still free.
void TPdfCustomRegionBuilder::CalculateRegionColumns() {
  // Cleared before the early return, so columns passed to Initialize are gone even when none are
  // calculated.
  FRegionColumns.clear();
  const TTextRegionMerge merge = FPage.GetTextRegionMerge();
  if (!FProgress->RaiseProgressDetailEvent(0) || merge == TTextRegionMerge::trmNone ||
      merge == TTextRegionMerge::trmBlocksTab)
    return;
  std::unique_ptr<TPdfCustomSegment> working;
  if (FSegment->FBase == TSegmentBase::sbUntagged)
    working = std::make_unique<TPdfUntaggedSegment>();
  else
    working = std::make_unique<TPdfTaggedSegment>();
  // The qualified call runs the base class's Assign on the temporary segment. The copied item list
  // is then emptied and refilled with the items that count here.
  working->TPdfCustomSegment::Assign(*FSegment);
  working->FList.clear();
  working->SetExplicitOutputType(TOutputType::otNone);
  for (TCustomGraphic* item : FRegion->FList) working->Add(item);
  for (TCustomGraphic* item : FSegment->FList)
    if (IsRegionGraphic(*item)) working->Add(item);
  if (working->GetCount() > 0) {
    TPdfSegmentList list;
    // The list only borrows the segment, which the unique_ptr owns and deletes.
    list.FFreeObjects = false;
    list.Add(working.get());
    {
      TColumnBuilder builder;
      builder.Initialize(FPage, list);
      builder.Execute();
      builder.GetColumns(FRegionColumns);
    }
    list.FList.clear();
    // Set only if columns were found; AppendRegionColumns adds nothing without it.
    FColumnsCalculated = !FRegionColumns.empty();
    FProgress->RaiseProgressDetailEvent(0);
    FProgress->RaiseStatusDetailEvent({});
  }
  // The working segment only lent the items.
  working->FList.clear();
}

// Merges the region's columns into the page's list and leaves the region's list empty, so a second
// call adds nothing.
void TPdfCustomRegionBuilder::AppendRegionColumns(TPageColumns& PageColumns) {
  if (!FColumnsCalculated || FRegionColumns.empty()) return;
  if (PageColumns.empty()) {
    PageColumns = std::move(FRegionColumns);
    // A moved-from vector is valid but its content is not specified, so it is emptied explicitly.
    FRegionColumns.clear();
    return;
  }
  // The place is not reset between columns, which requires both lists to have the same order.
  // Adding 40 and 55 to 10, 40, 70 gives 10, 40, 40, 55, 70, with the equal column behind the one
  // already there.
  size_t place = 0;
  for (const TPageColumn& column : FRegionColumns) {
    while (place < PageColumns.size() && !BuilderColumnSortsAfter(column, PageColumns[place])) ++place;
    PageColumns.insert(PageColumns.begin() + static_cast<std::ptrdiff_t>(place), column);
    ++place;
  }
  FRegionColumns.clear();
}

TPdfNormalRegionBuilder::~TPdfNormalRegionBuilder() = default;

void TPdfNormalRegionBuilder::DoExecute() {
  // Blocks are split only after text was built, and those of a list stay whole.
  if (CommonRegionBuilding() && FSegment->GetOutputType() != TOutputType::otList) SplitTextBlocks();
}

// Graphics are added even if there was no text to build; only an abort leaves them out. The texts
// go first, so that the blocks precede the remaining graphics in the region.
bool TPdfNormalRegionBuilder::CommonRegionBuilding() {
  const bool built = SegmentTextsToRegions();
  if (!Aborted()) UnassignedGraphicsToRegion();
  return built;
}

// Returns true only if text blocks were created. Backgrounds, soft masks and vector groups get
// none, so their graphics are placed without text.
bool TPdfNormalRegionBuilder::SegmentTextsToRegions() {
  if (Aborted() || FPage.GetTextRegionMerge() == TTextRegionMerge::trmNone ||
      FSegment->GetOutputType() == TOutputType::otBackground)
    return false;
  if (FCurrentGroupRegion && (FCurrentGroupRegion->FGroupType == TPdfGroupType::grtSoftmask ||
                              FCurrentGroupRegion->FGroupType == TPdfGroupType::grtVector))
    return false;
  FSegmentTexts = std::make_unique<TPdfTextList>();
  // The texts are lent by the segment and have to survive the reset of this list below.
  FSegmentTexts->FFreeObjects = false;
  FSegmentTexts->SetProgress(FProgress);
  FSegmentTexts->SetPageRotation(FSegment->FPageRotation);
  bool built = FillSegmentTexts();
  // Has to run before BuildTextBlocks, whose merge tests read FRegionColumns to keep table columns
  // apart.
  if (built && FSegment->GetOutputType() == TOutputType::otTable) CalculateRegionColumns();
  built = built && BuildTextBlocks();
  FSegmentTexts.reset();
  return built;
}

bool TPdfNormalRegionBuilder::FillSegmentTexts() {
  FSegmentTexts->Clear();
  FSegment->ExtractTexts(*FSegmentTexts, false);
  // Runs from the end, so that deleting an entry does not shift those still to be checked.
  for (int32_t i = FSegmentTexts->GetCount() - 1; i >= 0; --i)
    if (!IsRegionGraphic(*FSegmentTexts->GetList(i))) FSegmentTexts->DeleteItem(i);
  return FSegmentTexts->GetCount() > 0;
}

void TPdfNormalRegionBuilder::UnassignedGraphicsToRegion() {
  // Brings the free items to the front, which is what lets the loop stop at the first assigned
  // one.
  FSegment->SortNotRegionAssigned();
  for (TCustomGraphic* item : FSegment->FList) {
    if (item->FRegionAssigned) break;
    // Texts are left to the text blocks and are not added one by one here.
    if (item->FGraphicType == TGraphicType::gtText || !IsRegionGraphic(*item)) continue;
    FRegion->Add(item);
    item->FRegionAssigned = true;
  }
}

void TPdfNormalRegionBuilder::SplitTextBlocks() {
  // The count is read once and the walk goes down, so regions appended to FRegion during a split
  // are not visited.
  for (int32_t i = FRegion->GetCount() - 1; i >= 0; --i) {
    TCustomGraphic* item = FRegion->GetList(i);
    if (item->FGraphicType != TGraphicType::gtRegion) continue;
    auto* region = static_cast<TCustomGraphicRegion*>(item);
    if (region->FRegionType != TRegionType::rtTextBlock || region->GetCount() <= 1) continue;
    auto* block = static_cast<TPdfTextBlockRegion*>(region);
    // Rotated blocks and blocks that do not start with a nested region are left as they are.
    if (block->FRotation > 0 || block->GetList(0)->FGraphicType != TGraphicType::gtRegion) continue;
    block->SplitTextBlockRec(TGraphicHorzAlign::ghaNone, FRegion);
  }
}

bool TPdfNormalRegionBuilder::BuildTextBlocks() {
  // Resets the stage a previous run may have left, since the merge tests behave differently by
  // stage.
  FTextMerge = TTextMerge::tmNone;
  TTextBlocks blocks;
  if (FPage.GetTextRegionMerge() == TTextRegionMerge::trmBlocksColumn)
    ConcatTextsToBlocks(blocks);
  else if (FPage.GetTextRegionMerge() == TTextRegionMerge::trmBlocksTab)
    ConcatTextsToLines(blocks);
  // Other merge modes leave the list empty and end here, as does a run without texts.
  if (blocks.empty()) return false;
  CreateTextBlockRegions(blocks);
  return true;
}

// The simpler way for trmBlocksTab: after sorting, neighbouring texts are gathered line by line in
// a single walk, without columns or obstacles.
void TPdfNormalRegionBuilder::ConcatTextsToLines(TTextBlocks& ABlocks) {
  const int32_t count = FSegmentTexts->GetCount();
  if (!FProgress->RaiseProgressDetailEvent(0) || count == 0) return;
  FProgress->RaiseStatusDetailEvent(u"Strukturanalyse: Zusammenfassung von Texten...");
  FSegmentTexts->SortAngleBaselineLeft(true, 1.5);
  // Every 10th text walked reports its place.
  const auto walkGoesOn = [&](int32_t AIndex) {
    return AIndex % 10 != 0 || FProgress->RaiseProgressDetailEvent(BuilderPercent(static_cast<double>(AIndex) / count));
  };
  bool goesOn = true;
  for (int32_t i = 0; i < count && goesOn && !Aborted();) {
    if (!walkGoesOn(i)) break;
    TPdfText* first = FSegmentTexts->GetText(i);
    double lineTop = first->FBounds.Top;
    double lineBottom = first->FBounds.Top + first->FBounds.Height;
    // Half the height of the first text is the slack for the whole line. With a top of 100 and a
    // height of 12, the next text may start at 118 but not at 119; the lower limit moves as taller
    // texts join.
    const double half = first->FBounds.Height * 0.5;
    TTextBlock block;
    block.Texts.push_back(first);
    block.ZOrder = first->GetZOrder();
    for (++i; i < count; ++i) {
      TPdfText* next = FSegmentTexts->GetText(i);
      if (!CanMergeTextsToRegion(first, next) || next->FBounds.Top > lineBottom + half) break;
      // A stop ends the outer loop too, but the block gathered so far is still finished and added
      // below.
      goesOn = walkGoesOn(i);
      if (!goesOn) break;
      lineTop = std::min(lineTop, next->FBounds.Top);
      lineBottom = std::max(lineBottom, next->FBounds.Top + next->FBounds.Height);
      // Keeps the highest z-order of the line, unlike MergeBlocks, which keeps the lowest in
      // ZOrder.
      block.ZOrder = std::max(block.ZOrder, next->GetZOrder());
      block.Texts.push_back(next);
    }
    block.DimRect = first->GetDimRect();
    block.DimRect.Top = lineTop;
    block.DimRect.Bottom = lineBottom;
    block.Rotation = NormalizeAngle(FSegment->FPageRotation + first->FFontInfo.FAngle);
    ABlocks.push_back(std::move(block));
  }
  FProgress->RaiseProgressDetailEvent(0);
}

// Turns the merged blocks into regions. A stop in the loop keeps the regions made up to then and
// still clears the status.
void TPdfNormalRegionBuilder::CreateTextBlockRegions(TTextBlocks& ABlocks) {
  if (Aborted()) return;
  FProgress->RaiseStatusDetailEvent(u"Strukturanalyse: Erzeugung von Textblock...");
  const auto count = static_cast<int32_t>(ABlocks.size());
  const TPdfOutputFormat format = FPage.GetOutputFormat();
  for (int32_t i = 0; i < count; ++i) {
    // A single block gives 0, since count - 1 would be a zero divisor; of 5 blocks the third gives
    // 2 / 4, that is 50 percent.
    const double share = count == 1 ? 0 : static_cast<double>(i) / (count - 1);
    if (!FProgress->RaiseProgressDetailEvent(BuilderPercent(share))) break;
    TTextBlock& block = ABlocks[static_cast<size_t>(i)];
    if (block.Texts.empty()) continue;
    auto region = std::make_unique<TPdfTextBlockRegion>();
    region->Initialize(block.Rotation, FPage.GetScaleY(), FSegment->FPageRotation, true);
    // Text and PDF output place rotated text line by line; other formats and unrotated blocks
    // group lines with a tolerance of 1.5.
    if (block.Rotation > 1 && (format == TPdfOutputFormat::ofTxt || format == TPdfOutputFormat::ofPdf))
      region->AddTextsRotatedLines(block.Texts, format == TPdfOutputFormat::ofPdf);
    else
      region->AddTexts(block.Texts, 1.5);
    FRegion->Add(region.release());
  }
  FProgress->RaiseStatusDetailEvent({});
  FProgress->RaiseProgressDetailEvent(0);
}

// Sorts the segment's items into texts and others once. The groups then take their items out of
// these two lists, so each further group has fewer to search.
void TPdfGroupRegionBuilder::DoExecute() {
  FTextGraphics.clear();
  FOtherGraphics.clear();
  for (TCustomGraphic* item : FSegment->FList)
    (item->FGraphicType == TGraphicType::gtText ? FTextGraphics : FOtherGraphics).push_back(item);
  TPdfCustomGroupRegion* group = FSegment->FGroupRegion;
  if (!group) {
    // Without a group the texts and graphics are built as usual, but the blocks are not split.
    CommonRegionBuilding();
  } else if (group->FGroupType == TPdfGroupType::grtVector) {
    TPdfNormalRegionBuilder::DoExecute();
    // A vector group keeps only its paths. Deleting from the end leaves the remaining indexes
    // valid.
    for (int32_t i = FRegion->GetCount() - 1; i >= 0; --i)
      if (FRegion->GetList(i)->FGraphicType != TGraphicType::gtPath) FRegion->DeleteItem(i);
  } else {
    BuildGroupRegionRec(*FRegion, *group, false);
  }
  FTextGraphics.clear();
  FOtherGraphics.clear();
}

// Builds the group's own items first and then, one level down, each group nested in ASource.
// ARegion has to be a group region, as the cast below relies on it.
void TPdfGroupRegionBuilder::BuildGroupRegionRec(TCustomGraphicRegion& ARegion, TPdfCustomGroupRegion& ASource,
                                                 bool ANested) {
  // The region and group of the caller are kept here and put back at the end, so that the level
  // above goes on with its own.
  TCustomGraphicRegion* top = FRegion;
  TPdfCustomGroupRegion* topGroup = FCurrentGroupRegion;
  static_cast<TPdfCustomGroupRegion&>(ARegion).DeleteNestedGroups();
  if (ANested) {
    FCurrentGroupRegion = &ASource;
    FRegion = &ARegion;
  }
  // The qualified call is needed: the group builder's own DoExecute would refill the item lists
  // and start again from the segment's group.
  TPdfNormalRegionBuilder::DoExecute();
  for (TCustomGraphic* item : ASource.FList) {
    if (item->FGraphicType != TGraphicType::gtRegion ||
        static_cast<TCustomGraphicRegion*>(item)->FRegionType != TRegionType::rtGroup)
      continue;
    auto* nested = static_cast<TPdfCustomGroupRegion*>(item);
    std::unique_ptr<TCustomGraphic> copy = nested->Clone();
    auto* nestedRegion = static_cast<TPdfCustomGroupRegion*>(copy.get());
    nestedRegion->Clear();
    nestedRegion->FFreeObjects = false;
    nestedRegion->FGroupRegion = nested;
    BuildGroupRegionRec(*nestedRegion, *nested, true);
    // A nested region is added even if it stayed empty, unlike the outermost one in Execute.
    ARegion.Add(copy.release());
  }
  FRegion = top;
  FCurrentGroupRegion = topGroup;
}

bool TPdfGroupRegionBuilder::FillSegmentTexts() {
  bool taken = false;
  // Texts taken are removed, so no other group can get them. The walk from the end keeps the
  // indexes valid and hands over the texts in reverse, which the later sorting evens out.
  for (size_t i = FTextGraphics.size(); i-- > 0;) {
    if (!IsRegionGraphic(*FTextGraphics[i])) continue;
    FSegmentTexts->Add(FTextGraphics[i]);
    FTextGraphics.erase(FTextGraphics.begin() + static_cast<std::ptrdiff_t>(i));
    taken = true;
  }
  return taken;
}

void TPdfGroupRegionBuilder::UnassignedGraphicsToRegion() {
  for (size_t i = FOtherGraphics.size(); i-- > 0;) {
    TCustomGraphic* item = FOtherGraphics[i];
    // This list is not sorted by assignment, so assigned items are skipped instead of ending the
    // loop.
    if (item->FRegionAssigned || !IsRegionGraphic(*item)) continue;
    FRegion->Add(item);
    item->FRegionAssigned = true;
    FOtherGraphics.erase(FOtherGraphics.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Takes every free item without asking for its group, texts included.
void TPdfBackgroundRegionBuilder::DoExecute() {
  for (TCustomGraphic* item : FSegment->FList) {
    if (item->FRegionAssigned) continue;
    FRegion->Add(item);
    item->FRegionAssigned = true;
  }
  // A segment with a group has a copy of that group as its region, so the type is checked before
  // the cast.
  if (FRegion->FRegionType != TRegionType::rtBackground || FRegion->GetCount() == 0) return;
  auto* background = static_cast<TPdfBackgroundRegion*>(FRegion);
  // The first item decides how the background looks: a path gives its fill colour, an image
  // becomes the background image, and anything else sets neither.
  TCustomGraphic* first = background->GetList(0);
  if (first->FGraphicType == TGraphicType::gtPath)
    background->FColor = static_cast<TPdfPath*>(first)->FFill.FColor;
  else if (first->FGraphicType == TGraphicType::gtImage)
    background->FImage = static_cast<TPdfImage*>(first);
}

std::unique_ptr<TPdfCustomRegionBuilder> CreateRegionBuilder(TOutputType AOutputType, TGraphicPage& APage) {
  // A type that is not enabled for the page falls back to otNone and gets the normal builder, so
  // its content is still built as plain text and graphics.
  const TOutputType type = APage.GetOutputTypes().Contains(AOutputType) ? AOutputType : TOutputType::otNone;
  switch (type) {
    case TOutputType::otTOC:
      return std::make_unique<TPdfTOCRegionBuilder>(APage);
    case TOutputType::otHeader:
      return std::make_unique<TPdfHeaderRegionBuilder>(APage);
    case TOutputType::otFooter:
      return std::make_unique<TPdfFooterRegionBuilder>(APage);
    case TOutputType::otText:
      return std::make_unique<TPdfTextRegionBuilder>(APage);
    case TOutputType::otBackground:
      return std::make_unique<TPdfBackgroundRegionBuilder>(APage);
    case TOutputType::otIndex:
      return std::make_unique<TPdfIndexRegionBuilder>(APage);
    case TOutputType::otGroup:
      return std::make_unique<TPdfGroupRegionBuilder>(APage);
    case TOutputType::otList:
      return std::make_unique<TPdfListRegionBuilder>(APage);
    case TOutputType::otTable:
      return std::make_unique<TPdfTableRegionBuilder>(APage);
    default:
      return std::make_unique<TPdfNormalRegionBuilder>(APage);
  }
}

}  // namespace vl
