/*
 * Finds the left and right edges of text columns on a page. Initialize gathers the page's texts
 * into column segments, collects the split lines between them and merges segments that belong
 * together; Execute then derives columns segment by segment, and GetColumns hands them over, so
 * the calls have to come in that order. FSectionCols holds the columns of the segment in work and
 * FResultCols those gathered so far; AppendColumns joins the two after each segment that is
 * evaluated. InsertColumn keeps FSectionCols sorted by position, top and bottom, and the searches
 * by position depend on that order.
 */
#include "analysis/ColumnBuilder.h"

#include <algorithm>
#include <cmath>

#include "analysis/Graphic.Page.h"
#include "analysis/Graphic.Segment.h"
#include "analysis/Graphic.SegmentBuilder.Column.h"
#include "analysis/LinesApart.h"
#include "analysis/SegmentParts.h"
#include "graphic/Graphic.Text.h"
#include "graphic/ColumnRegions.h"
#include "graphic/Graphic.Objects.h"
#include "graphic/GroupRegions.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

constexpr const char16_t* kColumnsSearchStatus = TextToTranslate(u"Strukturanalyse: Untersuchung auf Textspalten...");
constexpr const char16_t* kColumnsCalcStatus = TextToTranslate(u"Strukturanalyse: Berechnung von Textspalten...");

bool ColRectInsideWidened(const TPdfRect& Inner, const TPdfRect& Outer, double T) {
  return Inner.Left >= Outer.Left - T && Inner.Right <= Outer.Right + T && Inner.Top >= Outer.Top - T &&
         Inner.Bottom <= Outer.Bottom + T;
}

// The heights between a segment's lines where a line stands apart from the lines above it as a
// heading does, from the bottom up; none where a text is not upright.
std::vector<double> HeadingCuts(const TPdfCustomSegment& ASegment) {
  std::vector<TPdfText*> texts;
  for (TCustomGraphic* item : ASegment.FList) {
    if (item->FGraphicType != TGraphicType::gtText) continue;
    auto* text = static_cast<TPdfText*>(item);
    // One text turned against the upright direction gives up the whole segment, because the
    // comparisons below use baselines as heights on the page.
    if (NormalizeAngle(ASegment.FPageRotation + text->FFontInfo.FAngle) != 0) return {};
    texts.push_back(text);
  }
  std::sort(texts.begin(), texts.end(), [](TPdfText* A, TPdfText* B) { return A->FBaseLine.Y < B->FBaseLine.Y; });
  std::vector<double> cuts;
  TLineStack part;
  for (size_t i = 0; i < texts.size();) {
    const TPdfRect first = texts[i]->GetDimRect();
    // Texts belong to one line while their baselines lie within 0.3 of the first text's height.
    // With a height of 10 and a baseline at 100, one at 102.5 joins and one at 104 starts the next
    // line. Measuring from the first text keeps the line from drifting downwards.
    const double baseline = texts[i]->FBaseLine.Y, tolerance = 0.3 * (first.Bottom - first.Top);
    TLineStack line{first, 1, {baseline, texts[i]->FFontSize}, {baseline, texts[i]->FFontSize}};
    for (++i; i < texts.size() && texts[i]->FBaseLine.Y - baseline <= tolerance; ++i) {
      line.Rect = UnionPdfRect(line.Rect, texts[i]->GetDimRect());
      line.Top.FontSize = line.Bottom.FontSize = std::max(line.Top.FontSize, texts[i]->FFontSize);
    }
    if (part.LineCount > 0 && StandApartAsLines(part, line)) {
      // The cut lies halfway between the last baseline above and the top of the new line: 200 and
      // 220 give 210.
      cuts.push_back((part.Bottom.BaseLine + line.Rect.Top) / 2);
      part = line;
    } else if (part.LineCount > 0) {
      part.Rect = UnionPdfRect(part.Rect, line.Rect);
      // Only the bottom moves on, so part.Top keeps the values of the part's first line.
      part.Bottom = line.Bottom;
      ++part.LineCount;
    } else {
      part = line;
    }
  }
  // BuildColumnSegments applies the cuts one after another to the same segment, so the lowest has
  // to come first.
  std::reverse(cuts.begin(), cuts.end());
  return cuts;
}

}  // namespace

TColumnBuilder::TColumnBuilder()
    : FTextSegments(std::make_unique<TPdfSegmentList>()),
      FTextList(std::make_unique<TPdfTextList>()),
      FProgress(std::make_shared<TPdfProgressObject>()) {
  // The list only refers to texts that belong to page segments and must not free them.
  FTextList->FFreeObjects = false;
}

TColumnBuilder::~TColumnBuilder() = default;

void TColumnBuilder::Initialize(TGraphicPage& APage, TPdfSegmentList& ASegmentList) {
  FPage = &APage;
  FPageSegments = &ASegmentList;
  FTextSegments->SetGraphicPage(&APage);
  FTextList->SetPageRotation(APage.GetRotation());
  FProgress = APage.GetProgress();
  FResultCols.clear();
  FPageRect = APage.GetDimRect();
  // The tolerances follow the page scale: at an x scale of 2, FColEqualPos is 12. FGraphicsSamePos
  // comes from the y scale but also serves for horizontal distances.
  const double sx = APage.GetScaleX(), sy = APage.GetScaleY();
  FWordSpaceDiff = 3 * sx;
  FColEqualPos = 6 * sx;
  FRegionEqualPos = 4 * sx;
  FColMinWidth = 60 * sx;
  FColMinHeight = 40 * sy;
  FVertEqualPos = 0.5 * sy;
  FHorzEqualPos = 0.1 * sx;
  FGraphicsSamePos = 2 * sy;
  FProgress->RaiseStatusDetailEvent(kColumnsSearchStatus);
  BuildTextSegments();
  if (FTextSegments->GetCount() == 0) return;
  // The split lines have to exist before the merge, which refuses to join two segments across one
  // of them.
  BuildSplitLines();
  MergeTextSegments();
  FillZOrderArray();
  FProgress->RaiseStatusDetailEvent({});
}

// Decides whether a segment takes part at all and returns its group type as well, grtNone when it
// has no group region. Tables pass here: BuildTextSegments leaves them out itself, while
// BuildSplitLines still takes their lines.
bool TColumnBuilder::IsColumnBuilderSegment(TPdfCustomSegment& ASegment, TPdfGroupType& AGroupType) const {
  AGroupType = ASegment.FGroupRegion ? ASegment.FGroupRegion->FGroupType : TPdfGroupType::grtNone;
  const TOutputType type = ASegment.GetOutputType();
  if (type == TOutputType::otHeader || type == TOutputType::otFooter || type == TOutputType::otBackground)
    return false;
  if (ASegment.FGroupRegion) {
    if (AGroupType != TPdfGroupType::grtTransparency && AGroupType != TPdfGroupType::grtPagination &&
        AGroupType != TPdfGroupType::grtSegment && AGroupType != TPdfGroupType::grtType3)
      return false;
  } else if (type == TOutputType::otGroup) {
    return false;
  }
  return ASegment.FExtractionType != TSegmentExtractionType::setChart;
}

// Texts of segments without a group region are pooled, so a column may run across several of them.
// Each segment with a group region is handled alone, and its column segments carry that region,
// from which the columns later get their ZOrderGroup.
void TColumnBuilder::BuildTextSegments() {
  TPdfTextList common;
  common.FFreeObjects = false;
  common.SetPageRotation(FPage->GetRotation());
  const auto taken = [&](TPdfCustomSegment& segment) {
    TPdfGroupType group;
    return IsColumnBuilderSegment(segment, group) && segment.GetOutputType() != TOutputType::otTable;
  };
  for (int32_t i = 0; i < FPageSegments->GetCount(); ++i) {
    TPdfCustomSegment& segment = *FPageSegments->GetList(i);
    if (segment.FGroupRegion || !taken(segment)) continue;
    TPdfTextList texts;
    texts.FFreeObjects = false;
    segment.ExtractTexts(texts, false);
    RemoveTextsAboveImages(segment, texts);
    for (TCustomGraphic* text : texts.FList) common.Add(text);
  }
  SegmentsOverTexts(common, nullptr);
  for (int32_t i = 0; i < FPageSegments->GetCount(); ++i) {
    TPdfCustomSegment& segment = *FPageSegments->GetList(i);
    if (!segment.FGroupRegion || !taken(segment)) continue;
    TPdfTextList texts;
    texts.FFreeObjects = false;
    texts.SetPageRotation(FPage->GetRotation());
    segment.ExtractTexts(texts, false);
    RemoveTextsAboveImages(segment, texts);
    SegmentsOverTexts(texts, segment.FGroupRegion);
  }
}

// Drops texts that lie within an image and are not below it in z-order. Both lists are sorted for
// this, so the order of ASegment's items changes too.
void TColumnBuilder::RemoveTextsAboveImages(TPdfCustomSegment& ASegment, TPdfTextList& ATexts) const {
  if (ATexts.GetCount() == 0) return;
  ATexts.SortZOrder();
  ASegment.SortGraphicType(TGraphicType::gtImage);
  for (TCustomGraphic* item : ASegment.FList) {
    // The sort has put the images first, so the first other item ends the search.
    if (item->FGraphicType != TGraphicType::gtImage) break;
    const TPdfRect image = item->GetDimRect();
    // The walk starts at the highest z-order: with an image at 5 and texts at 3, 6 and 9, it looks
    // at 9 and 6 and stops at 3. Going backwards also keeps the remaining indexes valid after a
    // deletion.
    for (int32_t t = ATexts.GetCount() - 1; t >= 0 && ATexts.GetList(t)->GetZOrder() >= item->GetZOrder(); --t)
      if (ColRectInsideWidened(ATexts.GetList(t)->GetDimRect(), image, 0.001)) ATexts.DeleteItem(t);
  }
}

void TColumnBuilder::SegmentsOverTexts(TPdfTextList& ATexts, TPdfCustomGroupRegion* AGroup) {
  const int32_t count = ATexts.GetCount();
  if (count == 0) return;
  ATexts.SortAngleBaselineLeft(true, 0.01);
  int32_t first = 0;
  // The loop runs one step past the end to close the last run of equal angles. Angles 0, 0 and 90
  // give the runs 0 to 1 and 2 to 2.
  for (int32_t i = 1; i <= count; ++i) {
    if (i < count &&
        std::fabs(ATexts.GetText(i)->FFontInfo.FAngle - ATexts.GetText(first)->FFontInfo.FAngle) < 0.01)
      continue;
    BuildColumnSegments(ATexts, first, i - 1, AGroup);
    first = i;
  }
}

void TColumnBuilder::BuildColumnSegments(TPdfTextList& ATexts, int32_t AFirst, int32_t ALast,
                                         TPdfCustomGroupRegion* AGroup) {
  TPdfTextList group;
  group.FFreeObjects = false;
  group.SetPageRotation(ATexts.FPageRotation);
  for (int32_t i = AFirst; i <= ALast; ++i) group.Add(ATexts.GetList(i));
  TPdfSegmentList built;
  TColumnSegmentBuilder builder;
  builder.Initialize(FPage, &built);
  builder.SetTexts(group);
  builder.Execute();
  builder.Merge();
  // A heading is a column segment of its own, so that a column edge beside the text above it does
  // not reach down over it.
  for (TCustomGraphic* item : built.FList) {
    auto* segment = static_cast<TPdfCustomSegment*>(item);
    segment->FGroupRegion = AGroup;
    FTextSegments->Add(item);
    // The cuts are computed once, before the segment is changed. Every part cut off gets the same
    // group region as the segment it came from.
    for (double cut : HeadingCuts(*segment)) {
      std::unique_ptr<TPdfUntaggedSegment> part = CutSegmentBelow(*segment, cut);
      part->FGroupRegion = AGroup;
      FTextSegments->Add(std::move(part));
    }
  }
  // The segments now belong to FTextSegments. Without emptying the list, built would free them on
  // leaving the function.
  built.FList.clear();
}

void TColumnBuilder::BuildSplitLines() {
  FSplitLines.clear();
  TColumnSplitLineBuilder builder;
  // One builder serves all segments, so the lines are fetched once after the last of them. The
  // scans over FSplitLines that stop early need the result in ascending Pos.
  for (int32_t i = 0; i < FPageSegments->GetCount(); ++i) {
    TPdfCustomSegment& segment = *FPageSegments->GetList(i);
    TPdfGroupType group;
    if (!IsColumnBuilderSegment(segment, group)) continue;
    builder.Initialize(&segment, segment.FBackgroundColor, FPage->GetScaleX());
    builder.Execute();
  }
  builder.GetSplitLines(FSplitLines);
}

// Segments overlapping in height are joined first, then those stacked with a common edge. Each
// kind is repeated until a pass changes nothing, since a merged segment may fit a neighbour that
// its parts did not; every merge removes a segment, so the loops end.
void TColumnBuilder::MergeTextSegments() {
  while (MergeTextSegmentsPass(false)) {
  }
  while (MergeTextSegmentsPass(true)) {
  }
}

// One scan over neighbours in z-order; true when it merged anything.
bool TColumnBuilder::MergeTextSegmentsPass(bool AStacking) {
  if (FTextSegments->GetCount() < 2) return false;
  FTextSegments->SortZOrder();
  bool merged = false;
  for (int32_t i = 0; i + 1 < FTextSegments->GetCount();) {
    TPdfCustomSegment& a = *FTextSegments->GetList(i);
    TPdfCustomSegment& b = *FTextSegments->GetList(i + 1);
    const TPdfRect A = a.GetDimRect(), B = b.GetDimRect();
    // The second segment must follow directly in z-order: if the first covers 4 to 9, it has to
    // start at 10. It must not lie wholly above the first either.
    bool rule = B.Bottom > A.Top && b.GetZOrder() == a.GetMaxZOrder() + 1;
    if (rule)
      rule = AStacking ? B.Top > A.Bottom && (std::fabs(A.Left - B.Left) < FGraphicsSamePos ||
                                              std::fabs(A.Right - B.Right) < FGraphicsSamePos)
                       : B.Top < A.Bottom;
    if (rule) {
      const TPdfRect u = UnionPdfRect(A, B);
      // The joined rectangle must not touch a third segment, or the merge would swallow its area.
      for (int32_t k = 0; k < FTextSegments->GetCount() && rule; ++k)
        if (k != i && k != i + 1 && RectsOverlap(FTextSegments->GetList(k)->GetDimRect(), u, 0.0001)) rule = false;
      // A split line blocks the merge only if it spans the width common to both. For segments at
      // 50 to 300 and 60 to 280 it must start left of 60 and end right of 280.
      const double maxLeft = std::max(A.Left, B.Left), minRight = std::min(A.Right, B.Right);
      for (const TSplitLine& line : FSplitLines)
        if (rule && line.Pos >= A.Top && line.Pos <= B.Bottom && line.Line.StartPoint.X < maxLeft &&
            line.Line.EndPoint.X > minRight)
          rule = false;
    }
    if (!rule) {
      ++i;
      continue;
    }
    for (TCustomGraphic* item : b.FList) a.Add(item);
    // The items now belong to the first segment, so the second must let go of them before it is
    // deleted. The index stays where it is, and the grown segment is tried against its next
    // neighbour.
    b.FList.clear();
    b.ResetListProperties();
    FTextSegments->DeleteItem(i + 1);
    FTextSegments->SortZOrder();
    merged = true;
  }
  return merged;
}

// Builds a table telling for each z-order whether an item other than a region occupies it. When
// the highest z-order is 0 or above 20000 the table stays empty and FarrHasZOrderFilled stays
// false.
void TColumnBuilder::FillZOrderArray() {
  FarrHasZOrder.clear();
  FarrHasZOrderFilled = false;
  int32_t maxZ = 0;
  for (int32_t i = 0; i < FPageSegments->GetCount(); ++i)
    maxZ = std::max(maxZ, FPageSegments->GetList(i)->GetMaxZOrder());
  if (maxZ <= 0 || maxZ > 20000) return;
  FarrHasZOrder.assign(static_cast<size_t>(maxZ) + 1, false);
  for (int32_t i = 0; i < FPageSegments->GetCount(); ++i)
    for (TCustomGraphic* item : FPageSegments->GetList(i)->FList) {
      if (item->FGraphicType == TGraphicType::gtRegion) continue;
      const int32_t from = std::max(item->GetZOrder(), 0), to = item->GetMaxZOrder();
      // An item may reach past the highest z-order its segment reports, so the table grows before
      // it is filled.
      if (to >= static_cast<int32_t>(FarrHasZOrder.size())) FarrHasZOrder.resize(static_cast<size_t>(to) + 1, false);
      if (from <= to) std::fill(FarrHasZOrder.begin() + from, FarrHasZOrder.begin() + to + 1, true);
    }
  FarrHasZOrderFilled = true;
}

// Both ends are exclusive: from 3 to 6 only 4 and 5 are looked up. With an empty table the answer
// is false, which then does not mean that the range is free.
bool TColumnBuilder::IsZOrderCovered(int32_t AFrom, int32_t ATo) const {
  for (int32_t z = std::max(AFrom + 1, 0); z < ATo && z < static_cast<int32_t>(FarrHasZOrder.size()); ++z)
    if (FarrHasZOrder[static_cast<size_t>(z)]) return true;
  return false;
}

void TColumnBuilder::Execute() {
  if (FTextSegments->GetCount() == 0 || !FProgress->RaiseProgressDetailEvent(0)) return;
  FProgress->RaiseStatusDetailEvent(kColumnsCalcStatus);
  CalcColumnsOverTexts();
  FAllTexts.clear();
  for (int32_t i = 0; i < FTextSegments->GetCount(); ++i)
    for (TCustomGraphic* item : FTextSegments->GetList(i)->FList)
      if (item->FGraphicType == TGraphicType::gtText) FAllTexts.push_back(static_cast<TPdfText*>(item));
  // FAllTexts is filled and sorted only after the columns are found and before ExtendColumns and
  // JustifyColumns run.
  SortAllTextsByTop();
  ExtendColumns();
  JustifyColumns();
  FProgress->RaiseProgressDetailEvent(0);
  FProgress->RaiseStatusDetailEvent({});
}

// The tops are read once each: the sort would ask for them at every comparison.
void TColumnBuilder::SortAllTextsByTop() {
  if (FAllTexts.size() < 2) return;
  std::vector<std::pair<double, TPdfText*>> byTop;
  byTop.reserve(FAllTexts.size());
  for (TPdfText* text : FAllTexts) byTop.emplace_back(text->GetDimRect().Top, text);
  // The stable sort leaves texts with equal tops in the order of their segments.
  std::stable_sort(byTop.begin(), byTop.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
  for (size_t k = 0; k < byTop.size(); ++k) FAllTexts[k] = byTop[k].second;
}

void TColumnBuilder::CalcColumnsOverTexts() {
  FTextSegments->SortTopLeft();
  const int32_t n = FTextSegments->GetCount();
  for (int32_t k = 1; k <= n; ++k) {
    const double share = std::clamp(std::nearbyint(100.0 * k / n), 0.0, 100.0);
    // A false answer ends the search early, but the columns found so far remain in FResultCols and
    // Execute goes on with them.
    if (!FProgress->RaiseProgressDetailEvent(static_cast<int32_t>(share))) return;
    TPdfCustomSegment& segment = *FTextSegments->GetList(k - 1);
    // BuildColumn stamps this value on each new column, so it has to be set before any column of
    // the segment is built; -1 stands for no group.
    FZOrderGroup = segment.FGroupRegion ? segment.FGroupRegion->GetZOrder() : -1;
    FTextList->Clear();
    segment.ExtractTexts(*FTextList, false);
    if (FTextList->GetCount() == 0) continue;
    BuildTextRegion();
    const int32_t lines = FBaseLineBlock->GetCount();
    // A block of one line is worth evaluating only if that line holds at least two texts.
    const bool oneRichLine = lines == 1 && FBaseLineBlock->GetList(0)->FGraphicType == TGraphicType::gtRegion &&
                             FBaseLineBlock->GetTextLineList(0)->GetCount() >= 2;
    if (lines >= 2 || oneRichLine) {
      FSectionCols.clear();
      RegionDimensionsAsColumns();
      RegionTextLinesAsColumns();
      // The three deletions run before AppendColumns, so they judge only this segment's columns
      // and leave those of earlier segments alone.
      DeleteCenterAlignColumns();
      DeleteColumnsCongruentPairs();
      DeleteColumnsSplittingLists();
      AppendColumns();
    }
    FBaseLineBlock.reset();
  }
}

void TColumnBuilder::BuildTextRegion() {
  FBaseLineBlock = std::make_unique<TPdfTextBlockRegion>();
  FBaseLineBlock->Initialize(0, FPage->GetScaleY(), FTextList->FPageRotation, false);
  // The sort returns the last index to use, and texts after it stay out of the block.
  const int32_t last = FTextList->SortAngleBaselineLeft(false, 0.01);
  TPdfTextArray texts;
  for (int32_t i = 0; i <= last; ++i) {
    TPdfText* text = FTextList->GetText(i);
    text->FHorzAlign = TGraphicHorzAlign::ghaNone;
    texts.push_back(text);
  }
  if (!texts.empty()) FBaseLineBlock->AddTexts(texts, 1.5);
}

// Puts the column before the first one that sorts after it, thus behind its equals, and returns
// its index. The index holds only until the store changes again; a position left of 0 or past the
// page's right edge gives -1.
int32_t TColumnBuilder::InsertColumn(const TPageColumn& C, int32_t AStart) {
  if (C.Pos < 0 || C.Pos > FPageRect.Right) return -1;
  auto index = static_cast<int32_t>(FSectionCols.size());
  for (int32_t i = std::max(AStart, 0); i < static_cast<int32_t>(FSectionCols.size()); ++i)
    if (ColumnSortsAfter(FSectionCols[static_cast<size_t>(i)], C)) {
      index = i;
      break;
    }
  FSectionCols.insert(FSectionCols.begin() + index, C);
  return index;
}

// Orders by position, then top, then bottom, where differences under the tolerance count as equal.
// At a scale of 1, positions 100 and 100.05 are the same and the top decides. Such near equality
// is not transitive, so this must not serve as the comparison of std::sort.
bool TColumnBuilder::ColumnSortsAfter(const TPageColumn& E, const TPageColumn& C) const {
  const bool samePos = std::fabs(E.Pos - C.Pos) < FHorzEqualPos;
  const bool sameTop = std::fabs(E.Top - C.Top) < FVertEqualPos;
  return (!samePos && E.Pos > C.Pos) || (samePos && !sameTop && E.Top > C.Top) ||
         (samePos && sameTop && std::fabs(E.Bottom - C.Bottom) > FVertEqualPos && E.Bottom > C.Bottom);
}

int32_t TColumnBuilder::BuildColumn(double APos, double ATop, double ABottom, TGraphicHorzAlign APosAlign,
                                    TGraphicHorzAlign AObjectAlign, int32_t AZOrder) {
  TPageColumn column;
  column.Pos = APos;
  column.Top = ATop;
  column.Bottom = ABottom;
  column.PosAlign = APosAlign;
  column.ObjectAlign = AObjectAlign;
  column.ZOrder = AZOrder;
  // Tolerance, graphic type and merge lock are defaults, which callers such as BuildColumns
  // overwrite through the returned index.
  column.PosTolerance = 0.5;
  column.GraphicType = TGraphicType::gtText;
  column.ZOrderGroup = FZOrderGroup;
  column.IsMergeLocked = false;
  return InsertColumn(column, 0);
}

// Returns the first column from AStart on that accepts X, or -1. Each column applies its own
// tolerance, and left and right edges only towards their inner side: a left edge at 100 with
// tolerance 0.5 accepts 100.3 but not 99.8.
int32_t TColumnBuilder::SectionColIndexOfPos(int32_t AStart, double X) const {
  for (int32_t i = std::max(AStart, 0); i < static_cast<int32_t>(FSectionCols.size()); ++i) {
    const TPageColumn& e = FSectionCols[static_cast<size_t>(i)];
    if (std::fabs(e.Pos - X) > e.PosTolerance) {
      // The columns are sorted by position, so the search can end at one that lies past X.
      if (e.Pos > X) return -1;
      continue;
    }
    if ((e.PosAlign == TGraphicHorzAlign::ghaLeft && X >= e.Pos) || e.PosAlign == TGraphicHorzAlign::ghaCenter ||
        (e.PosAlign == TGraphicHorzAlign::ghaRight && X <= e.Pos))
      return i;
  }
  return -1;
}

int32_t TColumnBuilder::ResultColIndexOfPos(int32_t AStart, double X) const {
  for (int32_t i = std::max(AStart, 0); i < static_cast<int32_t>(FResultCols.size()); ++i) {
    const TPageColumn& e = FResultCols[static_cast<size_t>(i)];
    // With equal x and y scales this limit of 2 is narrower than the 6 of FColEqualPos, so it
    // alone decides.
    if (std::fabs(e.Pos - X) > FGraphicsSamePos) {
      if (e.Pos > X) return -1;
      continue;
    }
    if (std::fabs(e.Pos - X) < FColEqualPos) return i;
  }
  return -1;
}

void TColumnBuilder::AppendColumns() {
  if (FSectionCols.empty()) return;
  // Each result column goes where InsertColumn would put it, searching on from the one before: a
  // merge of the two sorted stores.
  TPageColumns merged;
  merged.reserve(FSectionCols.size() + FResultCols.size());
  size_t next = 0;
  for (const TPageColumn& column : FResultCols) {
    // Result columns off the page are dropped here, as InsertColumn would refuse them.
    if (column.Pos < 0 || column.Pos > FPageRect.Right) continue;
    while (next < FSectionCols.size() && !ColumnSortsAfter(FSectionCols[next], column)) merged.push_back(FSectionCols[next++]);
    merged.push_back(column);
  }
  merged.insert(merged.end(), FSectionCols.begin() + static_cast<std::ptrdiff_t>(next), FSectionCols.end());
  FSectionCols = std::move(merged);
  // Both stores now hold the same columns. CalcColumnsOverTexts empties FSectionCols before it
  // evaluates the next segment.
  FResultCols = FSectionCols;
}

// Turns the outline of the whole block into columns, depending on its alignment. A block smaller
// than 50 in both directions gives none.
void TColumnBuilder::RegionDimensionsAsColumns() {
  TGraphicHorzAlign align = FBaseLineBlock->GetHorzAlign();
  const TPdfRect r = FBaseLineBlock->GetDimRect();
  const double width = r.Right - r.Left;
  if (width < 50 && r.Bottom - r.Top < 50) return;
  if (align == TGraphicHorzAlign::ghaNone) {
    const bool single = FBaseLineBlock->GetCount() == 1 && width >= 50 &&
                        FBaseLineBlock->GetList(0)->FGraphicType == TGraphicType::gtRegion &&
                        FBaseLineBlock->GetTextLineList(0)->GetCount() == 1;
    if (!single) return;
    align = TGraphicHorzAlign::ghaBlock;
  }
  const int32_t z = FBaseLineBlock->GetZOrder();
  const auto add = [&](double pos, TGraphicHorzAlign posAlign, TGraphicHorzAlign objectAlign) {
    const int32_t index = BuildColumn(pos, r.Top, r.Bottom, posAlign, objectAlign, z);
    if (index < 0) return;
    // The outline gets a wider tolerance than text edges. Tagged as gtRegion, it neither forms a
    // pair in DeleteColumnsCongruentPairs nor is tested by DeleteColumnsSplittingLists.
    FSectionCols[static_cast<size_t>(index)].PosTolerance = FRegionEqualPos;
    FSectionCols[static_cast<size_t>(index)].GraphicType = TGraphicType::gtRegion;
  };
  using A = TGraphicHorzAlign;
  switch (align) {
    case A::ghaLeft:
      add(r.Left, A::ghaLeft, align);
      break;
    case A::ghaCenter:
      add(r.Left, A::ghaLeft, align);
      add(r.Right, A::ghaRight, align);
      add((r.Left + r.Right) / 2, A::ghaCenter, A::ghaCenter);
      break;
    case A::ghaRight:
      add(r.Right, A::ghaRight, align);
      break;
    case A::ghaBlock:
      add(r.Left, A::ghaLeft, align);
      add(r.Right, A::ghaRight, align);
      break;
    default:
      break;
  }
}

void TColumnBuilder::DeleteCenterAlignColumns() {
  std::erase_if(FSectionCols, [](const TPageColumn& C) { return C.PosAlign == TGraphicHorzAlign::ghaCenter; });
}

// AMarked needs one entry per column in the same order, so the store must not change between
// marking and this call.
void TColumnBuilder::DeleteMarkedColumns(const std::vector<bool>& AMarked) {
  TPageColumns kept;
  for (size_t i = 0; i < FSectionCols.size(); ++i)
    if (!AMarked[i]) kept.push_back(FSectionCols[i]);
  FSectionCols = std::move(kept);
}

// Removes columns enclosed between a left and a right text edge of the same z-order. With such
// edges at 100 and 300, both from 50 to 200, a column at 180 from 80 to 150 goes, while one from
// 80 to 250 stays because it reaches out below.
void TColumnBuilder::DeleteColumnsCongruentPairs() {
  const auto n = static_cast<int32_t>(FSectionCols.size());
  if (n < 3) return;
  std::vector<bool> marked(static_cast<size_t>(n), false);
  const auto textEdge = [&](int32_t i, TGraphicHorzAlign align, int32_t z) {
    const TPageColumn& c = FSectionCols[static_cast<size_t>(i)];
    return c.PosAlign == align && c.GraphicType == TGraphicType::gtText && c.ZOrder == z;
  };
  for (int32_t i = 0; i < n - 1;) {
    const TPageColumn& a = FSectionCols[static_cast<size_t>(i)];
    if (marked[static_cast<size_t>(i)] || !textEdge(i, TGraphicHorzAlign::ghaLeft, a.ZOrder)) {
      ++i;
      continue;
    }
    double top = a.Top, bottom = a.Bottom;
    int32_t j = i + 1;
    // Left edges of the same z-order at the same position are sections of one edge, so the height
    // is carried down to the last of them.
    for (; j < n && FSectionCols[static_cast<size_t>(j)].Pos - a.Pos <= 0.01 && !marked[static_cast<size_t>(j)]; ++j)
      if (textEdge(j, TGraphicHorzAlign::ghaLeft, a.ZOrder)) bottom = FSectionCols[static_cast<size_t>(j)].Bottom;
    int32_t f = -1;
    for (int32_t m = j; m < n; ++m) {
      if (marked[static_cast<size_t>(m)] || !textEdge(m, TGraphicHorzAlign::ghaRight, a.ZOrder)) continue;
      top = std::min(top, FSectionCols[static_cast<size_t>(m)].Top);
      bottom = std::max(bottom, FSectionCols[static_cast<size_t>(m)].Bottom);
      // The span grows over all later right edges of this z-order, but only columns before the
      // first of them can be marked.
      if (f == -1) f = m;
    }
    for (int32_t m = j; f != -1 && m < f; ++m)
      if (FSectionCols[static_cast<size_t>(m)].Top >= top && FSectionCols[static_cast<size_t>(m)].Bottom <= bottom)
        marked[static_cast<size_t>(m)] = true;
    i = j;
  }
  DeleteMarkedColumns(marked);
}

// In a list the texts behind the bullets line up and look like a column of their own. With bullets
// at 50 and texts at 70, the left edge at 70 is removed once two list lines confirm it, so bullets
// and texts stay together.
void TColumnBuilder::DeleteColumnsSplittingLists() {
  const double blockLeft = FBaseLineBlock->GetDimRect().Left;
  std::vector<bool> marked(FSectionCols.size(), false);
  for (size_t c = 0; c < FSectionCols.size(); ++c) {
    const TPageColumn& column = FSectionCols[c];
    // Edges within 2 of the block's left side are kept, since no bullet can stand before them.
    if (column.PosAlign != TGraphicHorzAlign::ghaLeft || column.GraphicType != TGraphicType::gtText ||
        column.Pos <= blockLeft + 2)
      continue;
    const TPdfRect segment{column.Pos, column.Top, column.Pos, column.Bottom};
    int32_t lists = 0;
    for (int32_t l = 0; l < FBaseLineBlock->GetCount() && !marked[c]; ++l) {
      if (FBaseLineBlock->GetList(l)->FGraphicType != TGraphicType::gtRegion) continue;
      TPdfTextLineRegion& line = *FBaseLineBlock->GetTextLineList(l);
      if (line.GetCount() < 2 || line.GetList(0)->GetBulletType() < TBulletType::btUnnumbered) continue;
      const TPdfRect r = line.GetDimRect();
      const double left = line.GetList(1)->GetDimRect().Left;
      // The counter comes last in the condition, so it rises only for a list line whose second
      // text starts within 0.5 of the column and overlaps it in height.
      if (RectsOverlap(r, segment, 0.0001) && RectsOverlap({left - 0.5, r.Top, left + 0.5, r.Bottom}, segment, 0.0001) &&
          ++lists == 2)
        marked[c] = true;
    }
  }
  DeleteMarkedColumns(marked);
}

// Hands over the result columns in sorted order, using FSectionCols as a work store. PageColumns
// stays untouched when there is nothing to deliver.
void TColumnBuilder::GetColumns(TPageColumns& PageColumns) {
  if (FResultCols.empty()) return;
  FSectionCols.clear();
  TPageColumns result = FResultCols;
  QuickSortColumnsTop(result, 0, static_cast<int32_t>(result.size()) - 1);
  for (size_t first = 0; first < result.size();) {
    double bottom = result[first].Bottom;
    size_t end = first + 1;
    // Columns chained by overlapping heights form one band: 10 to 50 and 40 to 90 belong together,
    // and 100 to 120 opens the next.
    for (; end < result.size() && result[end].Top <= bottom; ++end) bottom = std::max(bottom, result[end].Bottom);
    QuickSortColumnsPos(result, static_cast<int32_t>(first), static_cast<int32_t>(end) - 1);
    // InsertColumn orders across the bands again; the order of arrival matters only between
    // columns it takes as equal.
    for (size_t i = first; i < end; ++i) InsertColumn(result[i], 0);
    first = end;
  }
  if (FSectionCols.empty()) return;
  PageColumns.clear();
  for (const TPageColumn& column : FSectionCols)
    if (column.Pos >= FPageRect.Left && column.Pos <= FPageRect.Right) PageColumns.push_back(column);
  FSectionCols.clear();
}

}  // namespace vl
