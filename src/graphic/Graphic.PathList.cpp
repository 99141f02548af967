/*
 * Builds paths from their shapes and graphic state, hands them to the list, and later reduces
 * them. The search for repeats sorts the list by top and left, compares rules and rectangles with
 * the items behind them, only flags what is to go, and deletes at the end. Merging gives one path
 * the union of two outlines and removes the other. The search reads the stored geometric form, so
 * CalculateGeometricForms has to run before it; FProgress reports the search and can stop it.
 */
#include "Graphic.PathList.h"

#include <algorithm>
#include <cmath>

#include "raster/RasterLib.h"

namespace vl {

namespace {

bool IsRuleOrRect(TGeometricForm f) {
  return f == TGeometricForm::gfHorzLine || f == TGeometricForm::gfVertLine || f == TGeometricForm::gfRect;
}

// A fill may be off by a fixed 0.2, a stroked path by its own line width, so a rule 1.5 wide
// matches one shifted by up to 1.5.
double DuplicateTolerance(const TPdfPath& p) { return p.FPathType == TPathType::ptFill ? 0.2 : p.FOutline.LineWidth; }

// The sides are put in order first, so rectangles stored with swapped corners still compare as
// equal.
bool SamePlace(const TPdfRect& a, const TPdfRect& b, double t) {
  const auto near = [t](double x, double y) { return std::fabs(x - y) <= t; };
  return near(std::min(a.Left, a.Right), std::min(b.Left, b.Right)) &&
         near(std::max(a.Left, a.Right), std::max(b.Left, b.Right)) &&
         near(std::min(a.Top, a.Bottom), std::min(b.Top, b.Bottom)) &&
         near(std::max(a.Top, a.Bottom), std::max(b.Top, b.Bottom));
}

// Path q may be wider than p by any amount, but not narrower by 0.01 or more: with t = 1.0 a width
// of 0.995 passes and 0.5 does not. The width counts only for stroked types, where t is p's line
// width.
bool AreDuplicatedPathProperties(const TPdfPath& p, const TPdfPath& q, double t) {
  if (p.FGroupRegion != q.FGroupRegion || p.FLinkAnnotation != q.FLinkAnnotation ||
      p.FMarkedContent != q.FMarkedContent || p.FObjectClipPath != q.FObjectClipPath)
    return false;
  // Differing graphic states matter only when at least one of the two is marked eminent.
  if (p.FExtendedGraphicStateID != q.FExtendedGraphicStateID && (p.FIsExtStateEminent || q.FIsExtStateEminent))
    return false;
  if (p.FPathType != q.FPathType || p.FGeometricForm != q.FGeometricForm) return false;
  const bool outlines = AreSimilarColors(p.FOutline.Color.RGB, q.FOutline.Color.RGB) &&
                        t - q.FOutline.LineWidth < 0.01;
  const bool fills = AreSimilarColors(p.FFill.FColor.RGB, q.FFill.FColor.RGB);
  switch (p.FPathType) {
    case TPathType::ptStroke: return outlines;
    case TPathType::ptFill: return fills;
    case TPathType::ptFillStroke: return outlines && fills;
  }
  return false;
}

// Shapes are compared pairwise in stored order, so the same rectangle begun at another corner is
// no repeat. Control points are not compared.
bool AreDuplicatedShapes(const TPdfShapes& a, const TPdfShapes& b, double t) {
  if (a.size() != b.size()) return false;
  const auto near = [t](const TPdfPoint& x, const TPdfPoint& y) {
    return std::fabs(x.X - y.X) <= t && std::fabs(x.Y - y.Y) <= t;
  };
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].LineType != b[i].LineType || !near(a[i].StartPoint, b[i].StartPoint) ||
        !near(a[i].EndPoint, b[i].EndPoint))
      return false;
  return true;
}

bool ShapeBoundsTouch(const TPdfRect& a, const TPdfRect& b) {
  const auto meet = [](double aLow, double aHigh, double bLow, double bHigh) {
    return (aLow - 0.01 <= bLow && bLow <= aHigh + 0.01) || (bLow - 0.01 <= aLow && aLow <= bHigh + 0.01);
  };
  return meet(a.Left, a.Right, b.Left, b.Right) && meet(a.Top, a.Bottom, b.Top, b.Bottom);
}

}  // namespace

// The progress calls below do not test FProgress for null, so whoever replaces this default object
// must supply another one.
TPdfPathList::TPdfPathList() : FProgress(std::make_shared<TPdfProgressObject>()) { FFreeObjects = true; }

TPdfPath* TPdfPathList::CreatePath(const TPdfPathState& AState, int32_t AZOrder, TMarkedContent* AMarkedContent,
                                   TPdfCustomGroupRegion* AGroupRegion, TPdfObjectClipPath* ObjectClipPath,
                                   bool AIsClosed) {
  auto path = std::make_unique<TPdfPath>(AState.FPathType);
  path->Initialize(AState, AZOrder, AMarkedContent, AGroupRegion, ObjectClipPath, AIsClosed);
  return path.release();
}

TPdfPath* TPdfPathList::AddPath(const TPdfShapes& AShapes, const TPdfPathState& AState, int32_t AZOrder,
                                TMarkedContent* AMarkedContent, TPdfCustomGroupRegion* AGroupRegion,
                                TPdfObjectClipPath* ObjectClipPath, bool AIsClosed) {
  // The pointer is released only after Add, so a path is not leaked when a step before that
  // throws.
  std::unique_ptr<TPdfPath> path(CreatePath(AState, AZOrder, AMarkedContent, AGroupRegion, ObjectClipPath, AIsClosed));
  path->FShapesList.assign(1, TPdfShapesSubPath{AShapes, path->FClosed});
  Add(path.get());
  return path.release();
}

TPdfPath* TPdfPathList::AddPolyPath(const TPdfShapesList& AShapesList, const TPdfPathState& AState, int32_t AZOrder,
                                    TMarkedContent* AMarkedContent, TPdfCustomGroupRegion* AGroupRegion,
                                    TPdfObjectClipPath* ObjectClipPath) {
  // One open subpath makes the whole path open. An empty list would count as closed, hence the
  // rule that there is at least one subpath.
  const bool closed = std::all_of(AShapesList.begin(), AShapesList.end(),
                                  [](const TPdfShapesSubPath& sub) { return sub.IsClosed; });
  std::unique_ptr<TPdfPath> path(CreatePath(AState, AZOrder, AMarkedContent, AGroupRegion, ObjectClipPath, closed));
  path->FShapesList = AShapesList;
  Add(path.get());
  return path.release();
}

bool TPdfPathList::CalculateGeometricForms() {
  if (FList.empty()) return true;
  // Called for the form it stores in the path; the result is dropped. The loop does not look at
  // the abort state, which only decides the return value.
  for (int32_t i = 0; i < GetCount(); ++i) GetPath(i)->GetGeometricForm();
  return !FProgress->GetAborted();
}

bool TPdfPathList::ProcessList(TListProcesses ListProcesses) {
  if (!FList.empty() && ListProcesses.Contains(TListProcess::lpPathDiscardDuplicated)) DiscardDuplicatedPaths();
  return true;
}

// Raises an event only when the rounded percentage changes: with 1000 paths that is about every
// tenth one. The count must not be zero, which the caller ensures.
bool TPdfPathList::ReportDuplicateProgress(int32_t Index, int32_t& LastPercent) {
  const float p = static_cast<float>(Index + 1) / static_cast<float>(GetCount());
  const int32_t percent = p < 0 ? 0 : (p >= 1 ? 100 : RoundInt(p * 100.0f));
  if (percent == LastPercent) return true;
  LastPercent = percent;
  return FProgress->RaiseProgressDetailEvent(percent);
}

// Relies on the top-left sort and on flags instead of deletions, so that the indexes stay valid
// during the whole scan.
void TPdfPathList::FlagDuplicatesOf(int32_t i, std::vector<bool>& discard) {
  TPdfPath& p = *GetPath(i);
  if (!IsRuleOrRect(p.FGeometricForm)) return;
  const double t = DuplicateTolerance(p);
  const TPdfRect a = GetShapesBounds(p.GetShapes());
  const TPdfRect pr = p.GetDimRect();
  for (int32_t j = i + 1; j < GetCount(); ++j) {
    if (discard[static_cast<size_t>(j)]) continue;
    TPdfPath& q = *GetPath(j);
    const TPdfRect qr = q.GetDimRect();
    if (!SamePlace(pr, qr, t)) {
      // In sorted order the tops only move away from here on, so a top further off than t ends the
      // search; a mere difference in the other sides skips one item.
      if (std::fabs(pr.Top - qr.Top) > t) return;
      continue;
    }
    if (!AreDuplicatedPathProperties(p, q, t) || !AreDuplicatedShapes(p.GetShapes(), q.GetShapes(), t)) continue;
    if (!ShapeBoundsTouch(a, GetShapesBounds(q.GetShapes()))) continue;
    const int32_t zp = p.GetZOrder(), zq = q.GetZOrder();
    // The path drawn later stays. With z-orders 5 and 9 the one at 5 goes, with 5 and 6 both stay
    // as direct neighbours, and an earlier path at z-order 0 is kept too.
    if (zp < zq) {
      if (zq - zp != 1 && zp != 0) {
        discard[static_cast<size_t>(i)] = true;
        return;
      }
    } else if (zp - zq != 1 && zq != 0) {
      discard[static_cast<size_t>(j)] = true;
    }
  }
}

void TPdfPathList::DiscardDuplicatedPaths() {
  if (!FProgress->RaiseProgressDetailEvent(0) || GetCount() < 2) return;
  FProgress->RaiseStatusDetailEvent(u"Zeicheninformationen werden verarbeitet....");
  SortTopLeft();
  std::vector<bool> discard(FList.size(), false);
  int32_t lastPercent = 0;
  for (int32_t i = 0; i < GetCount(); ++i) {
    // Stopping ends only the search; what was flagged until then is still deleted below.
    if (!ReportDuplicateProgress(i, lastPercent)) break;
    FlagDuplicatesOf(i, discard);
  }
  // Runs from the back so that a deletion does not shift the indexes still to be visited. The
  // handler is called first, while the item still exists.
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    if (!discard[static_cast<size_t>(i)]) continue;
    if (FOnDiscardedItem) FOnDiscardedItem(this, GetList(i));
    DeleteItem(i);
  }
  FCurrentSort = TItemSort::isTopLeft;
  FProgress->RaiseProgressDetailEvent(0);
  FProgress->RaiseStatusDetailEvent(u"");
}

void TPdfPathList::MergePaths(TPdfPath* Path, TPdfPath* MergePath) {
  // Taken before the shapes change, because it selects the outline to build and is written back to
  // the path afterwards.
  const TGeometricForm f = Path->GetGeometricForm();
  const TPdfRect u = UnionPdfRect(GetShapesBounds(Path->GetShapes()), GetShapesBounds(MergePath->GetShapes()));
  TPdfShapes shapes(1);
  bool closed = false;
  // Horizontal rules from X 10 to 50 and 45 to 90 become one from 10 to 90, at the top of the
  // union. Forms other than the two rules become the closed rectangle of the union.
  if (f == TGeometricForm::gfHorzLine) {
    shapes[0].StartPoint = {u.Left, u.Top};
    shapes[0].EndPoint = {u.Right, u.Top};
  } else if (f == TGeometricForm::gfVertLine) {
    shapes[0].StartPoint = {u.Left, u.Top};
    shapes[0].EndPoint = {u.Left, u.Bottom};
  } else {
    PdfRectToShapes(u, shapes);
    closed = true;
  }
  Path->UpdateShapes(shapes, closed);
  // The index must be found before Path takes over the lower z-order, or two items could carry the
  // number searched for. The deletion comes last because MergePath is read until then.
  const int32_t k = GetIndexByZOrder(MergePath->GetZOrder());
  Path->FZOrder = std::min(Path->GetZOrder(), MergePath->GetZOrder());
  Path->FMaxZOrder = std::max(Path->GetMaxZOrder(), MergePath->GetMaxZOrder());
  if (IsRuleOrRect(f)) Path->FGeometricForm = f;
  if (k != -1) DeleteItem(k);
}

}  // namespace vl
