// The classify indicators of untagged segments: alignment lines, border lines and frames, and
// item statistics per graphic type.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "analysis/Graphic.Page.h"
#include "analysis/Graphic.Segment.h"
#include "analysis/Graphic.SegmentRects.h"
#include "graphic/Graphic.ImageList.h"
#include "graphic/Graphic.Path.h"
#include "graphic/Graphic.Text.h"

namespace vl {

namespace {

constexpr int32_t kIndicatorStepsPerSegment = 15;

// The three positions of an item on one axis: low edge, centre, high edge.
std::array<double, 3> AlignPositions(const TPdfRect& r, bool vertical) {
  if (vertical) return {r.Top, (r.Top + r.Bottom) / 2, r.Bottom};
  return {r.Left, (r.Left + r.Right) / 2, r.Right};
}

bool HasAlignIn(TCustomGraphic* item, bool vertical) {
  return vertical ? item->FVertAlign != TGraphicVertAlign::gvaNone : item->GetHorzAlign() != TGraphicHorzAlign::ghaNone;
}

// Counts the steps of SetClassifyIndicators and reports their share; false once aborted.
class TIndicatorProgress {
 public:
  TIndicatorProgress(IPdfProgress& progress, int32_t segments)
      : FProgress(progress), FBudget(segments * kIndicatorStepsPerSegment) {}
  bool Step() {
    ++FSteps;
    const double share = FBudget > 0 ? 100.0 * FSteps / FBudget : 0;
    return FProgress.RaiseProgressDetailEvent(static_cast<int32_t>(std::nearbyint(std::min(100.0, std::max(0.0, share)))));
  }

 private:
  IPdfProgress& FProgress;
  int32_t FBudget;
  int32_t FSteps = 0;
};

bool UpdateSegmentGraphics(TPdfUntaggedSegment& segment, TGraphicType type, TIndicatorProgress& progress,
                           const TGraphicPage& page, int32_t& horzCount, int32_t& vertCount) {
  if (!progress.Step()) return false;
  segment.SortGraphicType(type);
  if (progress.Step()) segment.UpdateAligns(type, horzCount, false, page.FScaleX * 0.5);
  if (type != TGraphicType::gtText && progress.Step()) segment.UpdateAligns(type, vertCount, true, page.FScaleY * 0.5);
  if (type == TGraphicType::gtPath && progress.Step()) segment.UpdateBorders(page.FScaleY);
  if (progress.Step()) segment.UpdateGraphicsInfoItem(type);
  return true;
}

}  // namespace

void TPdfSegmentList::SetClassifyIndicators() {
  if (GetCount() == 0 || FGraphicPage == nullptr) return;
  FProgress->RaiseStatusDetailEvent(u"Strukturanalyse: Indexierung von Segmenten...");
  TIndicatorProgress progress(*FProgress, GetCount());
  SortTopLeft();
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (FProgress->GetAborted()) return;
    auto* segment = dynamic_cast<TPdfUntaggedSegment*>(GetList(i));
    if (segment == nullptr || segment->IsExplicitOutput()) continue;
    segment->FHorzAlignArray.clear();
    segment->FVertAlignArray.clear();
    segment->FHorzAlignArray.reserve(2 * static_cast<size_t>(segment->GetCount()));
    segment->FVertAlignArray.reserve(2 * static_cast<size_t>(segment->GetCount()));
    int32_t horzCount = 0, vertCount = 0;
    for (TGraphicType type : {TGraphicType::gtText, TGraphicType::gtPath, TGraphicType::gtImage})
      UpdateSegmentGraphics(*segment, type, progress, *FGraphicPage, horzCount, vertCount);
  }
}

TColor TPdfUntaggedSegment::GetIgnoredPathColor() const {
  return FBackgroundColor == clNone ? TColor{0xFFFFFF} : FBackgroundColor;
}

void TPdfUntaggedSegment::UpdateAligns(TGraphicType AGraphicType, int32_t& ACount, bool AVertical,
                                       double ATolerance) {
  std::vector<TCustomGraphic*> candidates;
  TPdfRect common;
  for (TCustomGraphic* item : FList) {
    if (item->FGraphicType != AGraphicType) break;
    if (HasAlignIn(item, AVertical)) continue;
    const TPdfRect r = item->GetDimRect();
    if (AGraphicType == TGraphicType::gtText) {
      auto* text = static_cast<TPdfText*>(item);
      if (text->FText.size() == 1 || NormalizeAngle(FPageRotation + text->FFontInfo.FAngle) != 0) continue;
    } else if (AGraphicType == TGraphicType::gtPath) {
      auto* path = static_cast<TPdfPath*>(item);
      const TVisualForm form = path->GetVisualForm();
      const bool fits = form == TVisualForm::vfRect ||
                        form == (AVertical ? TVisualForm::vfVertLine : TVisualForm::vfHorzLine);
      if (!fits || path->SameColor(GetIgnoredPathColor())) continue;
    } else if (AGraphicType == TGraphicType::gtImage) {
      if (RectWidth(r) < 2 || RectHeight(r) < 2) continue;
    }
    common = candidates.empty() ? r : UnionPdfRect(common, r);
    candidates.push_back(item);
  }
  if (candidates.size() < 2) return;
  if (AGraphicType == TGraphicType::gtPath && (RectWidth(common) < 50 || RectHeight(common) < 30)) return;

  TAlignArray& target = AVertical ? FVertAlignArray : FHorzAlignArray;
  // Each candidate is compared with the later ones whose position of a kind lies within the
  // tolerance; the positions of each kind sorted find them, the exact test decides.
  std::vector<std::array<double, 3>> positionsOf;
  positionsOf.reserve(candidates.size());
  for (TCustomGraphic* item : candidates) positionsOf.push_back(AlignPositions(item->GetDimRect(), AVertical));
  std::array<std::vector<std::pair<double, size_t>>, 3> sorted;
  for (size_t kind = 0; kind < 3; ++kind) {
    for (size_t j = 0; j < candidates.size(); ++j)
      if (!std::isnan(positionsOf[j][kind])) sorted[kind].emplace_back(positionsOf[j][kind], j);
    std::sort(sorted[kind].begin(), sorted[kind].end());
  }
  using TWindow = std::pair<std::vector<std::pair<double, size_t>>::const_iterator,
                            std::vector<std::pair<double, size_t>>::const_iterator>;
  for (size_t i = 0; i < candidates.size(); ++i) {
    const auto& positions = positionsOf[i];
    std::array<TWindow, 3> windows;
    std::array<size_t, 3> counts{};
    const auto matches = [&](size_t kind, const std::pair<double, size_t>& other) {
      return other.second > i && std::fabs(positions[kind] - other.first) <= ATolerance;
    };
    for (size_t kind = 0; kind < 3; ++kind) {
      const double p = positions[kind], slack = 1e-9 * (1 + std::fabs(p) + ATolerance);
      const auto& byPosition = sorted[kind];
      if (std::isnan(p)) {
        windows[kind] = {byPosition.end(), byPosition.end()};
        continue;
      }
      auto first = std::lower_bound(byPosition.begin(), byPosition.end(), std::make_pair(p - ATolerance - slack, size_t{0}));
      auto last = first;
      for (; last != byPosition.end() && last->first <= p + ATolerance + slack; ++last) counts[kind] += matches(kind, *last);
      windows[kind] = {first, last};
    }
    const size_t n0 = counts[0], n1 = counts[1], n2 = counts[2];
    if (n0 + n1 + n2 == 0) continue;
    const size_t kind = (n0 >= n1 && n0 >= n2) ? 0 : (n1 >= n2 ? 1 : 2);
    const auto mark = static_cast<uint8_t>(kind + 1);  // left/top, centre, right/bottom
    const auto markItem = [&](TCustomGraphic* item) {
      if (AVertical)
        item->FVertAlign = static_cast<TGraphicVertAlign>(mark);
      else
        item->FHorzAlign = static_cast<TGraphicHorzAlign>(mark);
    };
    markItem(candidates[i]);
    for (auto at = windows[kind].first; at != windows[kind].second; ++at)
      if (matches(kind, *at)) markItem(candidates[at->second]);
    TAlignInfo info;
    info.Position = positions[kind];
    info.AlignType = AGraphicType;
    info.AlignCount = static_cast<int32_t>(counts[kind]) + 1;
    info.Align = mark;
    InsertAlign(target, info);
    ++ACount;
  }
}

void TPdfUntaggedSegment::InsertAlign(TAlignArray& AArray, const TAlignInfo& AInfo) {
  for (auto it = AArray.begin(); it != AArray.end(); ++it) {
    if (it->Position - AInfo.Position > 0.01) {
      AArray.insert(it, AInfo);
      return;
    }
  }
  AArray.push_back(AInfo);
}

void TPdfUntaggedSegment::UpdateBorders(double AScale) {
  if (GetCount() == 0 || FList[0]->FGraphicType != TGraphicType::gtPath) return;
  const TPdfRect r = GetDimRect();
  if (RectWidth(r) < 2 || RectHeight(r) < 2) return;
  TPdfShapes outline;
  PdfRectToShapes(r, outline);
  for (TPdfSegmentBorder kind : {TPdfSegmentBorder::sbStrokeFrame, TPdfSegmentBorder::sbFillFrame}) {
    const TPathType excluded = kind == TPdfSegmentBorder::sbStrokeFrame ? TPathType::ptFill : TPathType::ptStroke;
    TPdfShapes pieces;
    for (TCustomGraphic* item : FList) {
      if (item->FGraphicType != TGraphicType::gtPath) break;
      auto* path = static_cast<TPdfPath*>(item);
      if (path->FPathType == excluded || path->SameColor(GetIgnoredPathColor())) continue;
      if (FBorders.Contains(kind)) break;
      if (AreSameShapes(path->GetShapes(), outline, AScale)) {
        FBorders.Include(kind);
        break;
      }
      path->GetSegmentBorderShapes(r, pieces, AScale);
    }
    BuildBorders(pieces, kind, AScale);
  }
}

void TPdfUntaggedSegment::BuildBorders(const TPdfShapes& Pieces, TPdfSegmentBorder AFrameKind, double AScale) {
  if (FBorders.Contains(AFrameKind) || Pieces.empty()) return;
  const TPdfRect r = GetDimRect();
  const double lengthShare = 0.8 * AScale;
  const double edgeTolerance = 0.1 * AScale;
  const auto checkLine = [&](const TPdfPoint& start, const TPdfPoint& end) {
    if (start.Y == end.Y && std::fabs(end.X - start.X) / RectWidth(r) > lengthShare)
      FBorders.Include(std::fabs(start.Y - r.Top) < edgeTolerance ? TPdfSegmentBorder::sbTop : TPdfSegmentBorder::sbBottom);
    else if (start.X == end.X && std::fabs(end.Y - start.Y) / RectHeight(r) > lengthShare)
      FBorders.Include(std::fabs(start.X - r.Left) < edgeTolerance ? TPdfSegmentBorder::sbLeft : TPdfSegmentBorder::sbRight);
  };
  TPdfPoint start = Pieces[0].StartPoint, end = Pieces[0].EndPoint;
  bool horizontal = start.Y == end.Y;
  for (size_t k = 1; k < Pieces.size(); ++k) {
    const TPdfShape& p = Pieces[k];
    const bool sameOrientation = horizontal ? p.StartPoint.Y == p.EndPoint.Y : p.StartPoint.X == p.EndPoint.X;
    const double cStart = horizontal ? start.X : start.Y;
    const double cEnd = horizontal ? end.X : end.Y;
    const double pStart = horizontal ? p.StartPoint.X : p.StartPoint.Y;
    const double pEnd = horizontal ? p.EndPoint.X : p.EndPoint.Y;
    const bool ascending = cEnd >= cStart;
    // A parallel piece on another line (the opposite side) does not continue this one.
    const bool sameLine = std::fabs(horizontal ? p.StartPoint.Y - start.Y : p.StartPoint.X - start.X) <= edgeTolerance;
    const bool continues = sameOrientation && sameLine &&
                           (ascending ? pStart - cEnd <= edgeTolerance : cEnd - pStart <= edgeTolerance);
    if (continues) {
      const double farther = ascending ? std::max(cEnd, pEnd) : std::min(cEnd, pEnd);
      (horizontal ? end.X : end.Y) = farther;
      continue;
    }
    checkLine(start, end);
    start = p.StartPoint;
    end = p.EndPoint;
    if (!sameOrientation) horizontal = !horizontal;
  }
  checkLine(start, end);
  int32_t sides = 0;
  for (TPdfSegmentBorder side : {TPdfSegmentBorder::sbTop, TPdfSegmentBorder::sbLeft, TPdfSegmentBorder::sbRight,
                                 TPdfSegmentBorder::sbBottom})
    if (FBorders.Contains(side)) ++sides;
  if (sides >= 3) FBorders.Include(TPdfSegmentBorder::sbStrokeFrame);
}

void TPdfUntaggedSegment::UpdateGraphicsInfoItem(TGraphicType AGraphicType) {
  const auto index = static_cast<size_t>(AGraphicType) - 1;
  if (index >= FGraphicInfoArray.size()) return;
  const TPdfRect r = GetDimRect();
  TGraphicInfoItem info;
  for (TCustomGraphic* item : FList) {
    if (item->FGraphicType != AGraphicType) break;
    if (HasAlignIn(item, false) || HasAlignIn(item, true)) ++info.AlignedCount;
    if (AGraphicType == TGraphicType::gtText) {
      auto* text = static_cast<TPdfText*>(item);
      if (text->FText.size() >= 2) {
        ++info.Count;
        if (text->FWordCount < 3) ++info.SpecialCount;
      }
    } else if (AGraphicType == TGraphicType::gtPath) {
      auto* path = static_cast<TPdfPath*>(item);
      if (path->SameColor(GetIgnoredPathColor())) continue;
      ++info.Count;
      const TVisualForm form = path->GetVisualForm();
      if (form == TVisualForm::vfHorzLine || form == TVisualForm::vfVertLine || form == TVisualForm::vfRect)
        ++info.SpecialCount;
    } else {
      const TPdfRect ir = item->GetDimRect();
      if (RectWidth(ir) > 1 && RectHeight(ir) > 1) ++info.Count;
      if (info.SpecialCount == 0 && std::fabs(RectWidth(ir) - RectWidth(r)) < 0.1 &&
          std::fabs(RectHeight(ir) - RectHeight(r)) < 0.1)
        info.SpecialCount = 1;
    }
  }
  FGraphicInfoArray[index] = info;
}

}  // namespace vl
