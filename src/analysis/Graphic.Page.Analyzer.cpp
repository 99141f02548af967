/*
 * Runs the structure analysis of one page: its graphics are cut into segments, these are
 * classified, columns are found, and regions are built from both and finally nested, sorted and
 * wrapped. SetPage has to run first, because the later steps work on FPage and its progress
 * object. CalcSegments fills FSegmentList and CalcColumns fills FPageColumns; CalcRegions reads
 * both and may add further columns. FinalizeOutput empties the segment list, so it belongs at the
 * end. A progress call that returns false ends a step early, and its bool result passes that on to
 * the caller.
 */
#include "Graphic.Page.Analyzer.h"

#include <cmath>
#include <unordered_set>

#include "analysis/ColumnBuilder.h"
#include "analysis/ColumnRegion.h"
#include "analysis/Graphic.Page.h"
#include "analysis/Graphic.Segment.h"
#include "analysis/Graphic.Segment.Classifier.h"
#include "analysis/TabularBands.h"
#include "analysis/Graphic.SegmentBuilder.Normal.h"
#include "analysis/Graphic.SegmentBuilder.Tagged.h"
#include "analysis/RegionBuilder.h"
#include "graphic/GroupRegions.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

constexpr const char16_t* kAnalyzerDuplicatesStatus = TextToTranslate(u"Strukturanalyse: Einfügen von Duplikaten...");

// Rounds in the current floating-point mode, by default half to even: 0.125 gives 12.5 and then
// 12. Shares outside 0 to 1 are clamped.
int32_t AnalyzerPercent(double share) {
  if (share < 0) return 0;
  if (share >= 1) return 100;
  return static_cast<int32_t>(std::nearbyint(share * 100));
}

// Both ranges must be given in ascending order. They overlap when one starts inside the other,
// with 0.0001 of slack, so 0 to 10 and 10.00005 to 20 still count as touching. Passing the same
// value as start and end turns this into a point-in-range test.
bool AnalyzerRangesOverlap(double a1, double a2, double b1, double b2) {
  return (a1 - 0.0001 <= b1 && b1 <= a2 + 0.0001) || (b1 - 0.0001 <= a1 && a1 <= b2 + 0.0001);
}

bool AnalyzerRectsOverlap(const TPdfRect& A, const TPdfRect& B) {
  return AnalyzerRangesOverlap(A.Left, A.Right, B.Left, B.Right) &&
         AnalyzerRangesOverlap(A.Top, A.Bottom, B.Top, B.Bottom);
}

// Checks the type tag before the cast, so callers can use a null result as "not a region". AItem
// itself must not be null.
TCustomGraphicRegion* AnalyzerAsRegion(TCustomGraphic* AItem) {
  return AItem->FGraphicType == TGraphicType::gtRegion ? static_cast<TCustomGraphicRegion*>(AItem) : nullptr;
}

// Maps a missing group to grtNone, which lets callers compare the type without testing the pointer
// first.
TPdfGroupType AnalyzerGroupType(TPdfCustomGroupRegion* AGroup) {
  return AGroup ? AGroup->FGroupType : TPdfGroupType::grtNone;
}

bool IsThumbnailPage(const TGraphicPage& APage) { return APage.GetOutputFormat() == TPdfOutputFormat::ofThumb; }

}  // namespace

// The progress object created here only serves until SetPage replaces it with the one of the page.
TGraphicPageAnalyzer::TGraphicPageAnalyzer()
    : FProgress(std::make_shared<TPdfProgressObject>()), FSegmentList(std::make_unique<TPdfSegmentList>()) {}

TGraphicPageAnalyzer::~TGraphicPageAnalyzer() = default;

void TGraphicPageAnalyzer::SetPage(TGraphicPage& Value) {
  // Only the address is kept, so the page has to outlive its use here.
  FPage = &Value;
  FProgress = Value.GetProgress();
  FSegmentList->Clear();
  FSegmentList->SetGraphicPage(&Value);
  FSegmentList->SetPageRotation(Value.GetRotation());
  // Reset before the early returns below, so a page without such a group does not inherit the one
  // of the previous page.
  FPageTransparencyGroup = nullptr;
  // They must not view the regions of a page that is gone.
  FPreviewRegionList.Clear();
  FPreviewOutputList.Clear();
  TPdfGroupList& groups = *Value.GetGraphicObjects()->FGroupList;
  if (groups.GetCount() == 0) return;
  // Only the first group in z order can be the page's transparency group, hence the sort before
  // entry 0 is read.
  groups.SortZOrder();
  TPdfCustomGroupRegion* first = groups.GetList(0);
  if (first->FGroupType != TPdfGroupType::grtTransparency) return;
  auto* transparency = static_cast<TTransparencyGroupRegion*>(first);
  if (transparency->FIsPageTransparencyGroup) FPageTransparencyGroup = transparency;
}

void TGraphicPageAnalyzer::CalcSegments() {
  TGraphicPageStructTree* tree = FPage->GetPageStructTree();
  FIsTagAnalyze = FPage->GetStructureAnalyze() == TStructureAnalyze::saTaggedPdf && tree && tree->GetCount() > 0;
  FSegmentList->Clear();
  CreateSegments(FIsTagAnalyze);
  // Tags that yield no segment at all count as no tags. The flag is cleared as well as the
  // segments rebuilt, because group removal, column building and FinalizeOutput branch on it
  // later.
  if (FIsTagAnalyze && FSegmentList->GetCount() == 0) {
    FIsTagAnalyze = false;
    CreateSegments(false);
  }
  ClassifySegments(FIsTagAnalyze);
}

void TGraphicPageAnalyzer::CreateSegments(bool Tagged) {
  if (Aborted()) return;
  std::unique_ptr<TCustomSegmentBuilder> builder;
  if (Tagged)
    builder = std::make_unique<TTaggedPDFSegmentBuilder>();
  else
    builder = std::make_unique<TNormalSegmentBuilder>();
  builder->Initialize(FPage, FSegmentList.get());
  builder->Execute();
  builder->Merge();
  // Only untagged segments are cut into table bands, and only if tables are wanted as output. It
  // follows Merge, so it works on the merged segments.
  if (!Tagged && !Aborted() && FPage->GetOutputTypes().Contains(TOutputType::otTable))
    SplitTabularBands(*FPage, *FSegmentList);
}

void TGraphicPageAnalyzer::ClassifySegments(bool Tagged) {
  // Without structure analysis the segments keep the output type they were created with.
  if (Aborted() || FSegmentList->GetCount() == 0 || FPage->GetStructureAnalyze() == TStructureAnalyze::saNone)
    return;
  std::unique_ptr<TPdfCustomSegmentClassifier> classifier = CreateClassifier(Tagged);
  classifier->Initialize(FPage, FSegmentList.get());
  classifier->Execute();
  classifier->Merge();
}

void TGraphicPageAnalyzer::CalcColumns() {
  // Cleared before the early return, so a page that gets no column search also has no stale
  // columns. FinalizeOutput then takes its branch without column regions.
  FPageColumns.clear();
  const TTextRegionMerge merge = FPage->GetTextRegionMerge();
  if (merge == TTextRegionMerge::trmNone || merge == TTextRegionMerge::trmBlocksTab ||
      FPage->GetStructureAnalyze() == TStructureAnalyze::saNone || !FProgress->RaiseProgressDetailEvent(0))
    return;
  {
    TColumnBuilder builder;
    builder.Initialize(*FPage, *FSegmentList);
    builder.Execute();
    builder.GetColumns(FPageColumns);
  }
  FProgress->RaiseProgressDetailEvent(0);
  FProgress->RaiseStatusDetailEvent({});
}

void TGraphicPageAnalyzer::BuildColumnRegions() {
  if (Aborted()) return;
  FProgress->RaiseStatusDetailEvent(u"Strukturanalyse: Einordnung in Spalten...");
  TCustomGraphicRegionList& regions = *FPage->GetGraphicObjects()->FRegionList;
  // Groups come first, each with the columns recorded under its own z order. The page's own list
  // follows after the loop.
  for (int32_t i = 0; i < regions.GetCount(); ++i) {
    TCustomGraphicRegion* region = regions.GetList(i);
    if (region->FRegionType != TRegionType::rtGroup) continue;
    const TPdfGroupType group = static_cast<TPdfCustomGroupRegion*>(region)->FGroupType;
    if (group == TPdfGroupType::grtTransparency || group == TPdfGroupType::grtSegment)
      GraphicsToColumnRegions(*region, region->GetZOrder());
  }
  // Sits between the two passes: the group contents already have their column regions, and the
  // page pass below sees the list after the shift.
  if (!FIsTagAnalyze) regions.ShiftRegionsToParent(FPage->GetGraphicObjects()->FGroupList->GetCount());
  // A z order group of -1 marks columns that belong to the page itself and not to a group.
  GraphicsToColumnRegions(regions, -1);
}

void TGraphicPageAnalyzer::GraphicsToColumnRegions(TCustomGraphicList& AList, int32_t AZOrderGroup) {
  const TPageColumns columns = GetZOrderColumns(AZOrderGroup);
  // No columns for this group means the list stays as it is.
  if (columns.empty()) return;
  TColumnRegionProducer producer;
  producer.Initialize(AList, columns, FPage->GetOutputSort(), FPage->GetScaleX());
  producer.Execute();
}

TPageColumns TGraphicPageAnalyzer::GetDimRectColumns(const TPdfRect& ARect) const {
  TPageColumns columns;
  // A column line counts if its position lies within the rectangle's width and its height range
  // meets the rectangle's. For a line at 300 running from 100 to 500, a rectangle from 50 to 550
  // across and 450 to 700 down matches; one starting at 320 does not. Columns of groups are left
  // out.
  for (const TPageColumn& column : FPageColumns)
    if (column.ZOrderGroup == -1 && AnalyzerRangesOverlap(column.Pos, column.Pos, ARect.Left, ARect.Right) &&
        AnalyzerRangesOverlap(column.Top, column.Bottom, ARect.Top, ARect.Bottom))
      columns.push_back(column);
  return columns;
}

// Selects by group alone, without a position test, and returns copies, so later additions to
// FPageColumns do not affect the result.
TPageColumns TGraphicPageAnalyzer::GetZOrderColumns(int32_t AZOrderGroup) const {
  TPageColumns columns;
  for (const TPageColumn& column : FPageColumns)
    if (column.ZOrderGroup == AZOrderGroup) columns.push_back(column);
  return columns;
}

void TGraphicPageAnalyzer::CalcRegions() {
  // The order of the conditions matters: duplicates are spread only over regions that were built
  // completely, and the preview is filled only after both steps. FinalizeOutput fills this list
  // again once column regions may exist.
  if (BuildRegions() && Editor_InsertDuplicates() && IsThumbnailPage(*FPage)) FillPreviewList(FPreviewRegionList, false);
}

bool TGraphicPageAnalyzer::BuildRegions() {
  if (!FProgress->RaiseProgressDetailEvent(0) || FSegmentList->GetCount() == 0) return false;
  Editor_RemoveGroupsFromTables();
  // Asked a second time because removing group placeholders can delete the last segments, and the
  // code below reads entry 0.
  if (FSegmentList->GetCount() == 0) return FProgress->RaiseProgressDetailEvent(0);
  FSegmentList->SortZOrder();
  // Read once after the z order sort, from the first segment, and handed to the builder of each
  // segment.
  const bool background = FSegmentList->GetList(0)->GetOutputType() == TOutputType::otBackground;
  const int32_t count = FSegmentList->GetCount();
  for (int32_t i = 0; i < count; ++i) {
    // Counts the current segment as done: with three segments the steps are 33, 67 and 100.
    if (!FProgress->RaiseProgressDetailEvent(AnalyzerPercent(static_cast<double>(i + 1) / count))) return false;
    FProgress->RaiseStatusDetailEvent(u"Strukturanalyse: Klassifizierung wird ausgewertet...");
    TPdfCustomSegment& segment = *FSegmentList->GetList(i);
    const TOutputType type = segment.GetOutputType();
    const TPdfGroupType group = AnalyzerGroupType(segment.FGroupRegion);
    TPageColumns columns;
    // These segments are built with an empty column list, so no column line can divide them.
    const bool noColumns = group == TPdfGroupType::grtSoftmask || type == TOutputType::otHeader ||
                           type == TOutputType::otFooter || type == TOutputType::otTable ||
                           type == TOutputType::otBackground;
    if (!noColumns) {
      // Segments of these groups use the columns found inside the group; the others use page
      // columns that cross their rectangle.
      if (group == TPdfGroupType::grtTransparency || group == TPdfGroupType::grtSegment)
        columns = GetZOrderColumns(segment.FGroupRegion->GetZOrder());
      else
        columns = GetDimRectColumns(segment.GetDimRect());
    }
    std::unique_ptr<TPdfCustomRegionBuilder> builder = CreateRegionBuilder(type, *FPage);
    builder->Initialize(segment, std::move(columns), background);
    builder->Execute();
    // Columns contributed by a builder are visible to the segments that follow in z order, and
    // later to FinalizeOutput.
    builder->AppendRegionColumns(FPageColumns);
  }
  FProgress->RaiseStatusDetailEvent({});
  return FProgress->RaiseProgressDetailEvent(0);
}

// A table segment stops being a group, and the placeholder of its group in another segment goes away.
void TGraphicPageAnalyzer::Editor_RemoveGroupsFromTables() {
  if (FIsTagAnalyze) return;
  // Both loops run backwards, so deleting an entry does not shift the ones still to be visited.
  for (int32_t s = FSegmentList->GetCount() - 1; s >= 0; --s) {
    TPdfCustomSegment& segment = *FSegmentList->GetList(s);
    if (segment.FBase == TSegmentBase::sbTagged) continue;
    for (int32_t i = segment.GetCount() - 1; i >= 0; --i) {
      TPdfSegmentGroupRegion* placeholder = AsSegmentGroup(segment.GetList(i));
      if (placeholder && RemoveGroupFromTableSegment(*placeholder)) FSegmentList->DeleteListItem(segment, i);
    }
    // A segment that held nothing but such placeholders is empty now and is dropped too.
    if (segment.GetCount() == 0) FSegmentList->DeleteItem(s);
  }
}

bool TGraphicPageAnalyzer::RemoveGroupFromTableSegment(TPdfCustomGroupRegion& APlaceholder) {
  TPdfCustomSegment* owner = FSegmentList->FindGroupSegment(&APlaceholder);
  // The short circuit protects other groups: DropGroupRegion is reached only when the owning
  // segment was found and is a table. The placeholder may go only if the drop reports success.
  return owner && owner->GetOutputType() == TOutputType::otTable &&
         TPdfSegmentList::DropGroupRegion(*owner, *FPage->GetGraphicObjects()->FGroupList);
}

// Sends loose items through the ordinary region builder as one temporary segment, then takes the
// resulting region out of the page list and hands it to the caller. Null means there is nothing to
// distribute. With AKeepOnEmptyPage and no earlier regions, whatever was built simply stays on the
// page.
std::unique_ptr<TCustomGraphicRegion> TGraphicPageAnalyzer::RegionOverItems(TCustomGraphicList& AItems,
                                                                           bool AKeepOnEmptyPage) {
  TCustomGraphicRegionList& regions = *FPage->GetGraphicObjects()->FRegionList;
  const int32_t before = regions.GetCount();
  auto owned = std::make_unique<TPdfUntaggedSegment>();
  TPdfUntaggedSegment& segment = *owned;
  for (TCustomGraphic* item : AItems.FList) segment.Add(item);
  segment.SetPageRotation(FPage->GetRotation());
  segment.FPageDim = FPage->GetDimRect();
  // Ownership passes to the segment list here; the reference taken above is what the following
  // lines use.
  FSegmentList->Add(std::move(owned));
  std::unique_ptr<TPdfCustomRegionBuilder> builder = CreateRegionBuilder(TOutputType::otNone, *FPage);
  builder->Initialize(segment, GetDimRectColumns(segment.GetDimRect()), false);
  builder->Execute();
  if (Aborted() || (AKeepOnEmptyPage && before == 0) || regions.GetCount() <= before) return nullptr;
  // New regions are appended, so the first one sits at the old count: with 4 regions before, it is
  // index 4. The pointer is taken over before its list entry is erased, and the list properties
  // are reset because FList was changed directly.
  std::unique_ptr<TCustomGraphicRegion> region(regions.GetList(before));
  regions.FList.erase(regions.FList.begin() + before);
  regions.ResetListProperties();
  return region;
}

bool TGraphicPageAnalyzer::Editor_InsertDuplicates() {
  TGraphicObjects& objects = *FPage->GetGraphicObjects();
  if (objects.FDuplicatedTextList->GetCount() == 0 && objects.FDuplicatedPathList->GetCount() == 0) return true;
  FProgress->RaiseStatusDetailEvent(kAnalyzerDuplicatesStatus);
  FProgress->RaiseProgressDetailEvent(0);
  // Taken before the builder runs, so only regions that existed beforehand can receive duplicates.
  const int32_t count = objects.FRegionList->GetCount();
  TCustomGraphicList duplicates;
  for (TCustomGraphic* item : objects.FDuplicatedTextList->FList) duplicates.Add(item);
  for (TCustomGraphic* item : objects.FDuplicatedPathList->FList) duplicates.Add(item);
  if (std::unique_ptr<TCustomGraphicRegion> region = RegionOverItems(duplicates, true);
      region && region->GetCount() > 0)
    InsertDuplicateRegionItems(*region, count);
  FProgress->RaiseStatusDetailEvent({});
  return FProgress->RaiseProgressDetailEvent(0);
}

void TGraphicPageAnalyzer::InsertDuplicateRegionItems(TCustomGraphicRegion& ADuplicates, int32_t ARegionCount) {
  FProgress->RaiseStatusDetailEvent(kAnalyzerDuplicatesStatus);
  TCustomGraphicRegionList& regions = *FPage->GetGraphicObjects()->FRegionList;
  regions.SortZOrder();
  for (int32_t i = 0; i < ARegionCount && i < regions.GetCount(); ++i) regions.GetList(i)->SortZOrder();
  ADuplicates.SortZOrder();
  // The list has at least one entry here, since RegionOverItems returns null for a page that had
  // no regions. A leading background region is passed over as a target.
  const int32_t first = regions.GetList(0)->FRegionType == TRegionType::rtBackground ? 1 : 0;
  const int32_t count = ADuplicates.GetCount();
  for (int32_t r = 0; r < count; ++r) {
    if (r % 10 == 0 && !FProgress->RaiseProgressDetailEvent(AnalyzerPercent(static_cast<double>(r) / count))) return;
    TCustomGraphic* item = ADuplicates.GetList(r);
    TCustomGraphicRegion* region = AnalyzerAsRegion(item);
    int32_t target = -1;
    // Only paths and text blocks are placed by position; other items go to the first region that
    // is not a leading background.
    if (item->FGraphicType == TGraphicType::gtPath || (region && region->FRegionType == TRegionType::rtTextBlock)) {
      const TPdfRect rect = item->GetDimRect();
      for (int32_t i = first; i < ARegionCount && i < regions.GetCount(); ++i) {
        TCustomGraphicRegion* candidate = regions.GetList(i);
        if (candidate->FRegionType == TRegionType::rtBackground || !AnalyzerRectsOverlap(candidate->GetDimRect(), rect))
          continue;
        // The first overlapping region is the fallback, and each later one below the item replaces
        // it. With overlapping regions at z orders 2, 5 and 9, an item at 7 goes into 5, while an
        // item at 1 stays with 2.
        if (target == -1 || candidate->GetZOrder() < item->GetZOrder()) target = i;
      }
    }
    if (target == -1) target = first;
    // If a background is the only region, the fallback index 1 lies past the end of the list.
    if (target >= regions.GetCount()) return;
    TCustomGraphicRegion& destination = *regions.GetList(target);
    // The caller destroys ADuplicates after this call, so nested regions are copied, while plain
    // graphics are passed on by pointer.
    destination.Add(region ? item->Clone().release() : item);
  }
}

bool TGraphicPageAnalyzer::Editor_InsertInvisibleObjects() {
  TCustomGraphicList& invisibles = *FPage->GetGraphicObjects()->FInvisibleObjectsList;
  if (invisibles.GetCount() == 0) return true;
  FProgress->RaiseStatusDetailEvent(kAnalyzerDuplicatesStatus);
  FProgress->RaiseProgressDetailEvent(0);
  // Passing false detaches the region even on an empty page, because the split below needs no
  // existing regions.
  if (std::unique_ptr<TCustomGraphicRegion> region = RegionOverItems(invisibles, false);
      region && region->GetCount() > 0)
    InsertSplittedByZOrder(*region);
  FProgress->RaiseStatusDetailEvent({});
  return FProgress->RaiseProgressDetailEvent(0);
}

// Puts invisible items back at their depth by making one new region for each unbroken run between
// page regions. With page regions at 3 and 8 and invisible items at 1, 4, 5 and 9, the runs are 1,
// then 4 and 5, then 9.
void TGraphicPageAnalyzer::InsertSplittedByZOrder(TCustomGraphicRegion& AInvisibles) {
  FProgress->RaiseStatusDetailEvent(kAnalyzerDuplicatesStatus);
  TCustomGraphicRegionList& regions = *FPage->GetGraphicObjects()->FRegionList;
  TCustomGraphicList working;
  for (TCustomGraphic* item : AInvisibles.FList) working.Add(item);
  // Tells page regions from invisible items by address in the mixed list. It is a snapshot, so the
  // runs added to the page list below do not disturb it.
  const std::unordered_set<TCustomGraphic*> pageRegions(regions.FList.begin(), regions.FList.end());
  for (TCustomGraphic* region : regions.FList) working.Add(region);
  working.SortZOrder();
  for (int32_t i = 0; i < working.GetCount();) {
    if (pageRegions.count(working.GetList(i))) {
      ++i;
      continue;
    }
    auto run = std::make_unique<TCustomGraphicRegion>();
    run->SetPageRotation(FPage->GetRotation());
    // Continues with the outer index. The item that got past the check above is taken at once, so
    // each run has at least one entry and the outer loop moves on.
    for (; i < working.GetCount() && !pageRegions.count(working.GetList(i)); ++i) {
      TCustomGraphic* item = working.GetList(i);
      run->Add(item->FGraphicType == TGraphicType::gtRegion ? item->Clone().release() : item);
    }
    regions.Add(run.release());
  }
}

void TGraphicPageAnalyzer::FinalizeOutput() {
  if (!FProgress->RaiseProgressDetailEvent(0)) return;
  TGraphicObjects& objects = *FPage->GetGraphicObjects();
  // The nesting frees group placeholders that the segments still list.
  FSegmentList->Clear();
  // Untagged pages get their regions shifted on either path, as BuildColumnRegions does it itself
  // between its two passes.
  if (FPage->GetOutputTypes().Contains(TOutputType::otColumn) && !FPageColumns.empty())
    BuildColumnRegions();
  else
    objects.FRegionList->ShiftRegionsToParent(objects.FGroupList->GetCount());
  if (!FIsTagAnalyze) objects.FRegionList->ReplaceSegmentRegions();
  if (!Editor_InsertInvisibleObjects()) return;
  // Annotations and invisible objects go in before the sort, so they are ordered along with the
  // other regions. Wrapping follows the sort because it leaves a single region in the page list.
  objects.InsertTextAnnotations();
  SortRegions();
  AssignPageTransparencyGroup();
  if (!IsThumbnailPage(*FPage)) return;
  // The previews point at the page's regions, so they are filled only after the last change to the
  // region list.
  FillPreviewList(FPreviewRegionList, true);
  FillPreviewList(FPreviewOutputList, false);
}

void TGraphicPageAnalyzer::FillPreviewList(TCustomGraphicList& AList, bool ADissolveColumns) {
  if (Aborted()) return;
  AList.Clear();
  TCustomGraphicRegionList& regions = *FPage->GetGraphicObjects()->FRegionList;
  for (int32_t i = 0; i < regions.GetCount(); ++i) {
    TCustomGraphicRegion* region = regions.GetList(i);
    // Column regions are opened up only on request; otherwise they enter the list whole, like any
    // other region.
    if (auto* columns = ADissolveColumns ? dynamic_cast<TPdfColumnRegion*>(region) : nullptr) {
      DissolveColumnRegionRec(AList, *columns);
    } else {
      region->SortZOrder();
      AList.Add(region);
    }
  }
  AList.SortZOrder();
}

// Gathers the items a column region holds directly and those in the content of its columns. Nested
// column regions are opened the same way, so the list receives their contents and not the column
// regions themselves.
void TGraphicPageAnalyzer::DissolveColumnRegionRec(TCustomGraphicList& AList, TPdfColumnRegion& AColumns) {
  const auto take = [&AList](TCustomGraphicList& AItems) {
    for (TCustomGraphic* item : AItems.FList) {
      if (auto* nested = dynamic_cast<TPdfColumnRegion*>(item))
        DissolveColumnRegionRec(AList, *nested);
      else
        AList.Add(item);
    }
  };
  take(AColumns);
  for (const auto& column : AColumns.FColumnItems.FColList) take(*column->FContent);
}

void TGraphicPageAnalyzer::SortRegions() {
  FProgress->RaiseStatusDetailEvent({});
  if (!FProgress->RaiseProgressDetailEvent(0)) return;
  // Top-left order compares regions on page level, so nested ones are lifted out before sorting.
  if (FPage->GetOutputSort() == TItemSort::isTopLeft) ExtractRegions();
  TCustomGraphicRegionList& regions = *FPage->GetGraphicObjects()->FRegionList;
  for (int32_t i = 0; i < regions.GetCount(); ++i) SortRegionRec(*regions.GetList(i));
  if (!Aborted()) SortList(regions);
}

void TGraphicPageAnalyzer::ExtractRegions() {
  TCustomGraphicRegionList& regions = *FPage->GetGraphicObjects()->FRegionList;
  // Iterates over a copy, because lifted regions are appended to the page list meanwhile. Those
  // are not examined themselves.
  std::vector<TCustomGraphicRegion*> present;
  for (int32_t i = 0; i < regions.GetCount(); ++i) present.push_back(regions.GetList(i));
  for (TCustomGraphicRegion* region : present) {
    const TRegionType type = region->FRegionType;
    if (type != TRegionType::rtNone && type != TRegionType::rtHeader && type != TRegionType::rtFooter) continue;
    // Compacts the list in place: from text A, region R, text B, the region moves to the page and
    // A and B close up, leaving a size of 2. The pointer moves without a clone because the old
    // list gives it up.
    size_t kept = 0;
    for (TCustomGraphic* item : region->FList) {
      if (item->FGraphicType == TGraphicType::gtRegion)
        regions.Add(item);
      else
        region->FList[kept++] = item;
    }
    region->FList.resize(kept);
    region->ResetListProperties();
    // A region emptied by this is removed. Its index is searched afresh, as earlier deletions may
    // have shifted it.
    if (region->GetCount() == 0) {
      int32_t index = -1;
      for (int32_t k = 0; k < regions.GetCount(); ++k)
        if (regions.GetList(k) == region) index = k;
      if (index >= 0) regions.DeleteItem(index);
    }
  }
}

void TGraphicPageAnalyzer::SortRegionRec(TCustomGraphicRegion& ARegion) {
  switch (ARegion.FRegionType) {
    // The contents of these types keep the order they were built in, and nothing nested in them is
    // sorted either.
    case TRegionType::rtTextLine:
    case TRegionType::rtTextBlock:
    case TRegionType::rtList:
    case TRegionType::rtBackground:
      return;
    default:
      break;
  }
  // Nested regions are sorted before the list that holds them.
  for (TCustomGraphic* item : ARegion.FList)
    if (TCustomGraphicRegion* nested = AnalyzerAsRegion(item)) SortRegionRec(*nested);
  SortList(ARegion);
}

// Any other sort setting leaves the order untouched.
void TGraphicPageAnalyzer::SortList(TCustomGraphicList& AList) {
  if (FPage->GetOutputSort() == TItemSort::isZOrder)
    AList.SortZOrder();
  else if (FPage->GetOutputSort() == TItemSort::isTopLeft)
    AList.SortTopLeft();
}

void TGraphicPageAnalyzer::AssignPageTransparencyGroup() {
  if (!FPageTransparencyGroup) return;
  // Works on a clone, so the group in the page's group list keeps its own content.
  std::unique_ptr<TCustomGraphic> owned = FPageTransparencyGroup->Clone();
  auto* wrapper = static_cast<TPdfCustomGroupRegion*>(owned.get());
  // The copy keeps the group's settings and holds the page's regions alone.
  wrapper->Clear();
  TCustomGraphicRegionList& regions = *FPage->GetGraphicObjects()->FRegionList;
  for (TCustomGraphic* region : regions.FList) wrapper->Add(region);
  // The wrapper holds the regions now, so only the pointers are dropped here before the wrapper
  // becomes the single entry.
  regions.FList.clear();
  regions.ResetListProperties();
  regions.Add(owned.release());
}

}  // namespace vl
