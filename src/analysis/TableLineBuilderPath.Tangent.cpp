/*
 * Joins lines that continue one another together with the paths they come from, so that lines and
 * FPathList stay matched by z-order. Horizontal and vertical line forms come first, then
 * rectangles, where the result of the column pass decides whether a row pass follows.
 * MergeIfTangentInVisualForm fills FMergeData with the lines, flags, form and path type of a pass;
 * the methods that do the merging read it, so they depend on that setup. Merged lines are flagged
 * during the scan and deleted after it.
 */
#include <algorithm>
#include <cmath>

#include "analysis/TableLineBuilderPath.h"
#include "analysis/Graphic.Segment.h"
#include "graphic/Graphic.PathList.h"

namespace vl {

void TTableLineBuilderPath::MergeTangentLinesAndPdfPaths() {
  MergeIfTangentInVisualForm(FRowLines, FColLines, TPathType::ptStroke, TVisualForm::vfHorzLine);
  MergeIfTangentInVisualForm(FColLines, FRowLines, TPathType::ptStroke, TVisualForm::vfVertLine);
  if (!MergeIfTangentInVisualForm(FColLines, FRowLines, TPathType::ptFill, TVisualForm::vfRect))
    MergeIfTangentInVisualForm(FRowLines, FColLines, TPathType::ptFill, TVisualForm::vfRect);
}

bool TTableLineBuilderPath::MergeIfTangentInVisualForm(TTableLines& Lines, TTableLines& Opposite, TPathType FirstType,
                                                       TVisualForm Form) {
  if (FProgress->GetAborted()) return false;
  // ExistOverlappingPointRectPath stops its search early and needs the order that fits the
  // direction of the lines.
  if (Form == TVisualForm::vfHorzLine)
    FPointRectPaths->SortTopLeft();
  else
    FPointRectPaths->SortLeftTop();
  bool result = false;
  const int32_t first = static_cast<int32_t>(FirstType);
  const int32_t sectionSize = static_cast<int32_t>(std::nearbyint(10.0 / (3 - first)));
  for (int32_t type = first; type <= static_cast<int32_t>(TPathType::ptFillStroke); ++type) {
    if (!SetSectionProgressRange(sectionSize)) return result;
    InitUnusedLines(FMergeData.arrIsTblLineMerged, Lines.size());
    InitUnusedLines(FMergeData.arrIsOppLineMerged, Opposite.size());
    FMergeData.TblLines = &Lines;
    FMergeData.OppositeLines = &Opposite;
    FMergeData.VisualForm = Form;
    FMergeData.PathType = static_cast<TPathType>(type);
    if (MergeIfTangent()) result = true;
    DeleteUnusedLines(Lines, FMergeData.arrIsTblLineMerged);
    if (Form == TVisualForm::vfRect) DeleteUnusedLines(Opposite, FMergeData.arrIsOppLineMerged);
  }
  return result;
}

// Null means that the line takes no part in this pass. Only a left or top line is accepted, so the
// opposite side of the same path starts no second merge. A fill-stroke path counts in its own
// pass, and for rectangles in the others too, provided SameColor accepts its own fill colour.
TPdfPath* TTableLineBuilderPath::PathAsMergePath(int32_t I) {
  const TTableLines& lines = *FMergeData.TblLines;
  if (I < 0 || I >= static_cast<int32_t>(lines.size()) || FMergeData.arrIsTblLineMerged[static_cast<size_t>(I)])
    return nullptr;
  const TTableLine& line = lines[static_cast<size_t>(I)];
  if (line.Source == TTableLineSource::tsGroup ||
      (line.BorderSide != TBorderSide::bsLeft && line.BorderSide != TBorderSide::bsTop))
    return nullptr;
  TCustomGraphic* item = FPathList->GetItemByZOrder(line.ZOrder);
  if (!item || item->FGraphicType != TGraphicType::gtPath) return nullptr;
  auto* p = static_cast<TPdfPath*>(item);
  if (p->GetVisualForm() != FMergeData.VisualForm) return nullptr;
  if (p->FPathType == FMergeData.PathType && p->FPathType != TPathType::ptFillStroke) return p;
  const bool fillStrokeEligible =
      p->FPathType == TPathType::ptFillStroke &&
      (FMergeData.PathType == TPathType::ptFillStroke || FMergeData.VisualForm == TVisualForm::vfRect);
  return fillStrokeEligible && p->SameColor(p->FFill.FColor.RGB) ? p : nullptr;
}

// Looks for a point rectangle at the line's position that spans the gap, within 0.01 at each end.
// With L ending at 100 and L2 starting at 101.5, one from 99.5 to 102 bridges them.
bool TTableLineBuilderPath::ExistOverlappingPointRectPath(const TTableLine& L, const TTableLine& L2) {
  const bool horz = FMergeData.VisualForm == TVisualForm::vfHorzLine;
  for (int32_t i = 0; i < FPointRectPaths->GetCount(); ++i) {
    const TPdfRect d = FPointRectPaths->GetList(i)->GetDimRect();
    const double across = horz ? d.Top : d.Left;
    const double from = horz ? d.Left : d.Top;
    const double to = horz ? d.Right : d.Bottom;
    const double delta = across - L.MinPos;
    if (std::fabs(delta) <= 0.01) {
      if (from - L.ValueTo <= 0.01 && L2.ValueFrom - to <= 0.01) return true;
    } else if (delta > 0.01) {
      return false;
    }
  }
  return false;
}

bool TTableLineBuilderPath::CanMergeTangentPaths(const TTableLine& L, const TTableLine& L2, TPdfPath* P, TPdfPath* P2) {
  if (!P || !P2 || P->FPathType != P2->FPathType) return false;
  const bool rectForm = FMergeData.VisualForm == TVisualForm::vfRect;
  bool ok = L2.MinPos - L.MinPos <= 0.01f && L2.MaxPos - L.MaxPos <= 0.01f;
  if (ok) {
    const float gap = L2.ValueFrom - L.ValueTo;
    // Overlapping, touching or up to 0.5 apart is enough. A gap of 1.5 needs a point rectangle
    // across it, and the rectangle form gets no such help.
    ok = gap <= 0.5f;
    if (gap > 0.5f && gap < 2 && !rectForm) ok = ExistOverlappingPointRectPath(L, L2);
  }
  // A filled rectangle wholly inside the first may be joined even though their edges do not line
  // up.
  if (!ok && rectForm && P->FPathType != TPathType::ptStroke) {
    const TPdfRect a = P->GetDimRect(), b = P2->GetDimRect();
    ok = a.Left <= b.Left && a.Right >= b.Right && a.Top <= b.Top && a.Bottom >= b.Bottom;
  }
  if (!ok) return false;
  const bool sameOutline =
      P->FOutline.Color.RGB == P2->FOutline.Color.RGB && P->FOutline.LineWidth == P2->FOutline.LineWidth;
  const bool sameFill = P->FFill.FColor.RGB == P2->FFill.FColor.RGB;
  switch (P->FPathType) {
    case TPathType::ptStroke: ok = sameOutline; break;
    case TPathType::ptFill: ok = sameFill; break;
    case TPathType::ptFillStroke: ok = sameOutline && sameFill; break;
  }
  return ok && !(FSegment && P->SameColor(FSegment->FBackgroundColor));
}

// A rectangle has two lines in each direction, found by their shared z-order; if one is missing,
// nothing is merged. On true, the lines no longer needed are flagged, except J, which the caller
// flags. A ContinueIndex other than -1 comes with false and names the line to try next.
bool TTableLineBuilderPath::CanMergeTangentRectPaths(int32_t I, int32_t J, int32_t& ContinueIndex) {
  ContinueIndex = -1;
  TTableLines& lines = *FMergeData.TblLines;
  TTableLines& opp = *FMergeData.OppositeLines;
  const int32_t n = static_cast<int32_t>(lines.size());
  if (I < 0 || J < 0 || I >= n || J >= n) return false;
  const int32_t zA = lines[static_cast<size_t>(I)].ZOrder, zB = lines[static_cast<size_t>(J)].ZOrder;
  if (zA == zB) return false;
  int32_t a2, b2, oa1, oa2, ob1, ob2;
  if (!GetTableLineIndexByZOrder(lines, I + 1, zA, a2) || !GetTableLineIndexByZOrder(lines, J + 1, zB, b2) ||
      !GetTableLineIndexByZOrder(opp, 0, zA, oa1) || !GetTableLineIndexByZOrder(opp, oa1 + 1, zA, oa2) ||
      !GetTableLineIndexByZOrder(opp, 0, zB, ob1) || !GetTableLineIndexByZOrder(opp, ob1 + 1, zB, ob2))
    return false;
  auto flagLine = [&](int32_t k) { FMergeData.arrIsTblLineMerged[static_cast<size_t>(k)] = true; };
  auto flagOpp = [&](int32_t k) { FMergeData.arrIsOppLineMerged[static_cast<size_t>(k)] = true; };
  if (lines[static_cast<size_t>(I)].ValueTo >= lines[static_cast<size_t>(J)].ValueTo) {
    flagLine(b2);
    flagOpp(ob1);
    flagOpp(ob2);
    return true;
  }
  // The far edges must line up, or the union would not be a rectangle.
  if (std::fabs(lines[static_cast<size_t>(a2)].MaxPos - lines[static_cast<size_t>(b2)].MaxPos) > 0.01f) return false;
  TCustomGraphic* itemA = FPathList->GetItemByZOrder(zA);
  if (!itemA || itemA->FGraphicType != TGraphicType::gtPath) return false;
  auto* pa = static_cast<TPdfPath*>(itemA);
  const TPdfRect ra = pa->GetDimRect();
  for (int32_t k = J + 1; k < n; ++k) {
    TPdfPath* pk = PathAsMergePath(k);
    if (!pk || !CanMergeTangentPaths(lines[static_cast<size_t>(I)], lines[static_cast<size_t>(k)], pa, pk)) continue;
    const TPdfRect rk = pk->GetDimRect();
    if (ra.Left <= rk.Left && ra.Right >= rk.Right && ra.Top <= rk.Top && ra.Bottom >= rk.Bottom) {
      ContinueIndex = k;
      return false;
    }
  }
  // In a column pass, A from 0 to 20 and B from 20 to 35 leave A's right line from 0 to 35. Both
  // rows at 20 go, and the row at 35 takes A's z-order, because B's path is about to be merged
  // into A's.
  lines[static_cast<size_t>(a2)].ValueTo = lines[static_cast<size_t>(J)].ValueTo;
  flagLine(b2);
  flagOpp(oa2);
  flagOpp(ob1);
  opp[static_cast<size_t>(ob2)].ZOrder = zA;
  return true;
}

bool TTableLineBuilderPath::MergeIfTangent() {
  TTableLines& lines = *FMergeData.TblLines;
  const bool rectForm = FMergeData.VisualForm == TVisualForm::vfRect;
  if (lines.empty() || (rectForm && FMergeData.OppositeLines->empty()) || FPathList->GetCount() < 2) return false;
  bool result = false;
  const int32_t n = static_cast<int32_t>(lines.size());
  int32_t i = 0;
  while (i < n - 1) {
    if (!ItemProgress(static_cast<size_t>(i), static_cast<size_t>(n))) {
      // Leaving the loop here still lets the caller delete the lines flagged so far, whose paths
      // are already merged.
      FStageAborted = true;
      break;
    }
    TPdfPath* p = PathAsMergePath(i);
    if (!p) {
      ++i;
      continue;
    }
    // Only ValueTo of this copy grows, so position tests stay tied to the first line and cannot
    // drift along a chain.
    TTableLine l = lines[static_cast<size_t>(i)];
    int32_t continueIndex = -1;
    bool rectMerged = false, jumped = false;
    int32_t j = i + 1;
    while (j <= n - 1) {
      TPdfPath* pj = PathAsMergePath(j);
      bool merged = false;
      if (pj && CanMergeTangentPaths(l, lines[static_cast<size_t>(j)], p, pj)) {
        if (rectForm) {
          rectMerged = CanMergeTangentRectPaths(i, j, continueIndex);
          merged = rectMerged;
        } else {
          merged = true;
        }
      }
      if (merged) {
        l.ValueTo = std::max(l.ValueTo, lines[static_cast<size_t>(j)].ValueTo);
        FMergeData.arrIsTblLineMerged[static_cast<size_t>(j)] = true;
        FPathList->MergePaths(p, pj);
        if (rectMerged) break;
      }
      if (continueIndex != -1) {
        // Each continue index is used once, so the scan always moves on.
        j = continueIndex;
        continueIndex = -1;
        jumped = true;
        result = true;
      } else {
        ++j;
      }
    }
    lines[static_cast<size_t>(i)].ValueTo = l.ValueTo;
    // A rectangle merged without a jump is scanned again from the same i, now with the extent just
    // written back, which CanMergeTangentRectPaths reads from the list. Each such repeat has
    // flagged one more line, so the loop ends.
    if (!(rectMerged && !jumped)) ++i;
  }
  return result;
}

}  // namespace vl
