// Painted paths become path items cut to the clip in force and to the clip range, holes of filled
// areas joined to their outlines.
#include <algorithm>

#include "CustomOutputDevice.h"
#include "Output.Conversion.h"
#include "analysis/Graphic.Page.h"
#include "graphic/Graphic.ClipPath.h"
#include "graphic/Graphic.Hollowspaces.h"
#include "graphic/Graphic.PathClip.h"
#include "graphic/Graphic.PathList.h"
#include "pdf/core/PDF.Objects.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.ExtGState.h"
#include "pdf/core/PDF.ResourceManager.h"
#include "render/PS.GraphicState.h"

namespace vl {

namespace {

// Lets spans that touch or miss each other by a rounding error count as overlapping: one ending at
// 9.99995 still meets one starting at 10.
constexpr double kPathOnPageTolerance = 0.0001;
constexpr double kPathRangeReach = 2;

// Bezier control points are included instead of computing the curve's true extent. A curve stays
// within the hull of its end and control points, so the rectangle may be too large but does not
// cut off part of the curve.
TPdfRect PathControlRect(const TPdfShapes& AShapes) {
  if (AShapes.empty()) return {};
  TPdfRect r{AShapes.front().StartPoint.X, AShapes.front().StartPoint.Y, AShapes.front().StartPoint.X,
             AShapes.front().StartPoint.Y};
  auto take = [&r](const TPdfPoint& p) {
    r.Left = std::min(r.Left, p.X);
    r.Right = std::max(r.Right, p.X);
    r.Top = std::min(r.Top, p.Y);
    r.Bottom = std::max(r.Bottom, p.Y);
  };
  for (const TPdfShape& shape : AShapes) {
    take(shape.StartPoint);
    take(shape.EndPoint);
    if (shape.LineType == TPdfLineType::ltBezier) {
      take(shape.StartCtrlPoint);
      take(shape.EndCtrlPoint);
    }
  }
  return r;
}

// Two spans overlap when one of them starts inside the other, so both directions are tested. For
// 0..100 and 20..30 the first test fails, as 0 is below 20, and the second succeeds. Low must not
// exceed high; a span of zero width, such as the height of a horizontal line, can still overlap.
bool PathSpanOverlaps(double aLow, double aHigh, double bLow, double bHigh) {
  return (aLow >= bLow - kPathOnPageTolerance && aLow <= bHigh + kPathOnPageTolerance) ||
         (bLow >= aLow - kPathOnPageTolerance && bLow <= aHigh + kPathOnPageTolerance);
}

}  // namespace

bool RectOnClipRange(const TPdfRect& ARect, const TPdfRect& AClip) {
  return PathSpanOverlaps(ARect.Left, ARect.Right, AClip.Left, AClip.Right) &&
         PathSpanOverlaps(ARect.Top, ARect.Bottom, AClip.Top, AClip.Bottom);
}

void TCustomOutputDevice::PdfExtendedState(const TPSGraphicState& AGraphicState, int32_t& AId,
                                           bool& AEminent) const {
  // Both results are set before the early return, so the caller gets -1 and false for output other
  // than PDF or when no extended state is in force.
  AId = -1;
  AEminent = false;
  const int32_t extState = AGraphicState.GetExtendedGraphicStateID();
  if (FPage->GetOutputFormat() != TPdfOutputFormat::ofPdf || extState == -1) return;
  AId = extState;
  if (FDocument)
    if (TPSExtendedGraphicState* state = FDocument->GetPdfResourceManager()->GetExtendedGraphicState(extState))
      AEminent = state->IsOutputEminent();
}

void TCustomOutputDevice::Stroke(TPSGraphicState& AGraphicState) {
  if (!FProcessStrokes || !FFillObjectLists || !AGraphicState.GetPath()) return;
  TPdfShapesList shapes;
  PostscriptPathToShapes(*AGraphicState.GetPath(), AGraphicState.GetCTM(), shapes);
  // Tested before UpdatePathState, so a path off the page leaves FPathState as it was.
  if (!PathOnPage(shapes)) return;
  UpdatePathState(AGraphicState);
  ProcessPath(shapes, TPathType::ptStroke, 0);
}

void TCustomOutputDevice::FillOrStroke(TPSGraphicState& AGraphicState, int32_t AFillRule) {
  if (!FFillObjectLists || !FProcessFills || !AGraphicState.GetPath()) return;
  TPdfShapesList shapes;
  PostscriptPathToShapes(*AGraphicState.GetPath(), AGraphicState.GetCTM(), shapes);
  if (!PathOnPage(shapes)) return;
  UpdatePathState(AGraphicState);
  ProcessFill(shapes, TPathType::ptFill, AFillRule);
}

void TCustomOutputDevice::FillAndStroke(TPSGraphicState& AGraphicState, int32_t AFillRule) {
  if (!FFillObjectLists || !AGraphicState.GetPath()) return;
  TPdfShapesList shapes;
  PostscriptPathToShapes(*AGraphicState.GetPath(), AGraphicState.GetCTM(), shapes);
  if (!PathOnPage(shapes)) return;
  UpdatePathState(AGraphicState);
  if (FProcessFills && FProcessStrokes) {
    // A single sub path, or a device that writes sub paths, keeps fill and stroke in one call.
    // Otherwise they are handled apart, because joining holes alters the outlines for the fill
    // while the stroke must follow the drawn ones.
    if (AGraphicState.GetPath()->getNumSubpaths() < 2 || DoWriteSubPaths()) {
      ProcessFill(shapes, TPathType::ptFillStroke, AFillRule);
    } else {
      // Copied first, because ProcessFill works on the list in place and may join or cut its
      // shapes.
      TPdfShapesList strokes = shapes;
      ProcessFill(shapes, TPathType::ptFill, AFillRule);
      ProcessPath(strokes, TPathType::ptStroke, AFillRule);
    }
  } else if (FProcessFills) {
    ProcessFill(shapes, TPathType::ptFill, AFillRule);
  } else if (FProcessStrokes) {
    ProcessPath(shapes, TPathType::ptStroke, AFillRule);
  }
}

// One sub path near the page keeps the whole path. This is only a coarse test on rectangles; the
// exact cutting follows in ProcessPathWithPathType.
bool TCustomOutputDevice::PathOnPage(const TPdfShapesList& AShapes) const {
  if (FPage->GetOutputFormat() == TPdfOutputFormat::ofPdf) return true;
  const TPdfRect& clip = FPage->GetPageClipRect();
  return std::any_of(AShapes.begin(), AShapes.end(), [&clip](const TPdfShapesSubPath& subPath) {
    return RectOnClipRange(PathControlRect(subPath.Shapes), clip);
  });
}

void TCustomOutputDevice::UpdatePathState(const TPSGraphicState& AGraphicState) {
  FPathState.FStrokeOpacity = AGraphicState.GetConstantAlphaStroke();
  FPathState.FFillOpacity = AGraphicState.GetConstantAlphaFill();
  const auto blend = static_cast<uint8_t>(AGraphicState.GetBlendMode());
  // The range is checked before the cast, so a value such as 0 or 17 becomes gbmNormal instead of
  // an undefined mode.
  FPathState.FBlendMode =
      blend >= 1 && blend <= 16 ? static_cast<TGraphicBlendMode>(blend) : TGraphicBlendMode::gbmNormal;
  PdfExtendedState(AGraphicState, FPathState.FExtStateID, FPathState.FIsExtStateEminent);
}

void TCustomOutputDevice::ProcessFill(TPdfShapesList& AShapes, TPathType APathType, int32_t AFillRule) {
  if (DoWriteSubPaths()) {
    ProcessPath(AShapes, APathType, AFillRule);
    return;
  }
  // A lone outline has no holes to join: no copy to keep.
  if (AShapes.size() < 2) {
    if (!FProgress->GetAborted()) ProcessPath(AShapes, APathType, AFillRule);
    return;
  }
  // AdjustHollowspaces rewrites AShapes, so the drawn outlines are kept for the stroke, or for the
  // whole path when nothing was joined.
  TPdfShapesList copy = AShapes;
  const TPathFillRule rule = AFillRule == 2 ? TPathFillRule::pfrEvenOdd : TPathFillRule::pfrWinding;
  const bool joined = AdjustHollowspaces(AShapes, rule, u"Fill" + IntToStr(FZOrder), FProgress.get());
  // After an abort no item is added, as the joining may have stopped halfway.
  if (FProgress->GetAborted()) return;
  if (joined) {
    ProcessPath(AShapes, TPathType::ptFill, AFillRule);
    // The stroke uses the untouched copy, so that it does not run along the joined outline.
    if (APathType == TPathType::ptFillStroke) ProcessPath(copy, TPathType::ptStroke, AFillRule);
  } else {
    ProcessPath(copy, APathType, AFillRule);
  }
}

void TCustomOutputDevice::ProcessPath(TPdfShapesList& AShapes, TPathType APathType, int32_t AFillRule) {
  if (AShapes.empty()) return;
  FPathState.FPathType = APathType;
  FPathState.FFillRule = AFillRule == 2 ? TPathFillRule::pfrEvenOdd : TPathFillRule::pfrWinding;
  TPdfPathList& paths = *FPage->GetGraphicObjects()->FPathList;
  // PDF output keeps the path whole and hands the clip over with it; only the bounding rectangle
  // takes the page into account.
  if (FPage->GetOutputFormat() == TPdfOutputFormat::ofPdf) {
    TPdfPath* path = paths.AddPolyPath(AShapes, FPathState, GetZOrder(), GetMarkedContent(), FCurrGroupRegion,
                                       FPdfObjectClipPath);
    path->CalcDimRectWithClip(FPage->GetDimRect());
    return;
  }
  const TMeasuredClip* clip = nullptr;
  // Without usable clipping shapes the pointer goes back to null, and the path is then not cut to
  // the clip.
  if (FPdfObjectClipPath && !FPdfObjectClipPath->GetPathClippingShapes(clip)) clip = nullptr;
  if (clip && FPdfObjectClipPath->EliminateHollowSpacesFromPaths(AShapes) && AShapes.empty()) return;
  // An open sub path is filled as if closed but stroked open, so cutting must treat the two
  // separately. Closed outlines can stay one fill and stroke item.
  const bool split = APathType == TPathType::ptFillStroke && clip &&
                     std::any_of(AShapes.begin(), AShapes.end(),
                                 [](const TPdfShapesSubPath& subPath) { return !subPath.IsClosed; });
  if (split) {
    TPdfShapesList strokes = AShapes;
    ProcessPathWithPathType(AShapes, TPathType::ptFill, clip);
    ProcessPathWithPathType(strokes, TPathType::ptStroke, clip);
  } else {
    ProcessPathWithPathType(AShapes, APathType, clip);
  }
}

void TCustomOutputDevice::ProcessPathWithPathType(TPdfShapesList& AShapes, TPathType APathType,
                                                  const TMeasuredClip* AClip) {
  // Set again because a split path arrives here once as fill and once as stroke, and both the
  // cutting and the new items read the type from FPathState.
  FPathState.FPathType = APathType;
  if (AClip) ClipPathShapesList(AShapes, *AClip, false);
  if (FPage->GetUseRange()) {
    // The clip passed below holds only the address of this list, so the list has to live until the
    // call returns.
    const TMeasuredShapesList range = MeasureShapesList(FPage->GetPageClipRectShapes());
    ClipPathShapesList(AShapes, {&range}, true);
  }
  if (AShapes.empty()) return;
  TPdfPathList& paths = *FPage->GetGraphicObjects()->FPathList;
  if (DoWriteSubPaths()) {
    paths.AddPolyPath(AShapes, FPathState, GetZOrder(), GetMarkedContent(), FCurrGroupRegion, FPdfObjectClipPath);
    return;
  }
  // Each sub path becomes an item of its own. Holes of a fill do not get lost by this, since
  // ProcessFill has already joined them to their outlines.
  for (const TPdfShapesSubPath& subPath : AShapes)
    paths.AddPath(subPath.Shapes, FPathState, GetZOrder(), GetMarkedContent(), FCurrGroupRegion, FPdfObjectClipPath,
                  subPath.IsClosed);
}

void TCustomOutputDevice::ClipPathShapesList(TPdfShapesList& AShapes, const TMeasuredClip& AClipShapes,
                                             bool ARange) {
  if (AShapes.empty() || AClipShapes.empty()) return;
  // A stroke covers half its line width on either side of the path, so a width of 3 gives a
  // tolerance of 1.5. Pure fills and the cut to the page range use the exact edge.
  const double tolerance = ARange || FPathState.FPathType == TPathType::ptFill ? 0 : FPathState.FLineWidth / 2;
  TPdfShapesList clipped;
  ClipPath(AShapes, AClipShapes, FPathState.FPathType, tolerance, clipped, FProgress.get());
  if (!ARange) {
    const TPdfRect& range = FPage->GetPageClipRect();
    // After the cut to the clip, a sub path stays only if it reaches at least kPathRangeReach into
    // the range from every side. With a range of 0 to 100, one from 98 to 150 stays and one from
    // 99 to 150 goes.
    std::erase_if(clipped, [&range](const TPdfShapesSubPath& subPath) {
      const TPdfRect r = GetShapesBounds(subPath.Shapes);
      return r.Left + kPathRangeReach > range.Right || r.Right - kPathRangeReach < range.Left ||
             r.Top + kPathRangeReach > range.Bottom || r.Bottom - kPathRangeReach < range.Top;
    });
  }
  // The caller's list is replaced and may now be empty, which ProcessPathWithPathType checks
  // before adding items.
  AShapes = std::move(clipped);
}

}  // namespace vl
