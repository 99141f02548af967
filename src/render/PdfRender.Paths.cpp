// Path construction, painting, clipping and the shading operator.
#include <algorithm>
#include <cmath>

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.ResourceManager.h"
#include "platform/PdfGraphic.h"
#include "raster/TransformParams.h"
#include "platform/TransformUtils.h"
#include "raster/RasterLib_Misc.h"
#include "render/PDF.OutputDevice.h"
#include "render/PS.GraphicState.h"
#include "render/PS.OperatorCommands.h"
#include "render/PdfRender.h"

namespace vl {

namespace {

// The comparison is exact, without tolerance, so a curve is turned into a line only if its points
// really coincide.
bool PathSamePoint(const TPsPoint& A, double x, double y) { return A.X == x && A.Y == y; }

bool PathSamePoints(const TPsPoint& A, const TPsPoint& B) { return A.X == B.X && A.Y == B.Y; }

// The start point moved slightly backwards along the tangent from the control point.
TFloatPoint PathBezierDirectionAdjust(double px, double py, double cx, double cy) {
  // (px, py) is the end of a curve and (cx, cy) its nearest control point. For an axis-parallel
  // tangent e is the distance between them, so the shift is 0.0001 long: with p = (10, 0) and c =
  // (0, 0), e is 10 and the result is (10.0001, 0). For other tangents e is the slope |dy/dx|.
  const double dx = px - cx, dy = py - cy;
  double e = 0;
  if (std::fabs(dx) < 1e-5)
    e = std::fabs(dy);
  else if (std::fabs(dy) < 1e-5)
    e = std::fabs(dx);
  else
    e = std::sqrt(dy * dy / (dx * dx));
  // The control point lies on the end point, so there is no direction to move in. Returning here
  // also avoids a division by zero.
  if (e == 0) return {static_cast<float>(px), static_cast<float>(py)};
  return {static_cast<float>(px + dx / (e * 10000)), static_cast<float>(py + dy / (e * 10000))};
}

TArrayOfFloatPoint PathSubPathPoints(const TPSSubPath& ASub, float AScale) {
  TArrayOfFloatPoint points;
  const int32_t n = ASub.GetNumPoints();
  // Too short a subpath gives an empty array, not a missing one. The caller still adds it, so that
  // array indexes keep matching subpath indexes.
  if (n < 2) return points;
  points.reserve(64);
  points.push_back({static_cast<float>(ASub.getX(0)), static_cast<float>(ASub.getY(0))});
  bool lastWasCurve = false;
  double lastCtrlX = 0, lastCtrlY = 0;
  for (int32_t j = 1; j < n;) {
    // A curve takes three entries, two control points and the end point, while a line takes one.
    // With n = 4 and a curve at j = 1, j + 2 is 3 and fits, and j then moves to 4 and ends the
    // loop. A curve flag without two further points after it is treated as a line point, which
    // keeps the reads in range.
    if (ASub.getCurve(j) && j + 2 < n) {
      const double sx = ASub.getX(j - 1), sy = ASub.getY(j - 1);
      // If the subpath opens with a curve, its first point is pushed out a little, so that the
      // first short segment follows the curve's tangent.
      if (j == 1) points[0] = PathBezierDirectionAdjust(sx, sy, ASub.getX(j), ASub.getY(j));
      const TPdfShape curve{TPdfLineType::ltBezier,
                            {sx, sy},
                            {ASub.getX(j), ASub.getY(j)},
                            {ASub.getX(j + 1), ASub.getY(j + 1)},
                            {ASub.getX(j + 2), ASub.getY(j + 2)}};
      TPdfBezierPoints flattened;
      BezierToPoints(curve, flattened, AScale);
      // The start of the curve is already in the list from the previous segment, hence the loop
      // begins at 1.
      for (size_t k = 1; k < flattened.size(); ++k)
        points.push_back({static_cast<float>(flattened[k].Point.X), static_cast<float>(flattened[k].Point.Y)});
      lastWasCurve = true;
      lastCtrlX = ASub.getX(j + 1), lastCtrlY = ASub.getY(j + 1);
      j += 3;
    } else {
      points.push_back({static_cast<float>(ASub.getX(j)), static_cast<float>(ASub.getY(j))});
      lastWasCurve = false;
      ++j;
    }
  }
  // This adds one more point just beyond the end of a final curve, on the line from its last
  // control point. It gives the end the same tangent treatment as the start.
  if (lastWasCurve) points.push_back(PathBezierDirectionAdjust(ASub.getLastX(), ASub.getLastY(), lastCtrlX, lastCtrlY));
  // Two coinciding points have no direction, so the second one is moved by 0.005 on both axes to
  // leave a tiny segment that can be widened into a dot.
  if (points.size() == 2 && IsDuplicatePoint(points[0], points[1])) {
    points[1].X += 0.005f;
    points[1].Y += 0.005f;
  }
  return points;
}

}  // namespace

TArrayOfArrayOfFloatPoint ConvertPsPathToFloatPointArray(const TPSPath& APath, const TCTM& ACTM) {
  // The scale only steers how finely curves are flattened; the points are not multiplied by it. A
  // quarter turn such as [0 2 -2 0] has a zero first entry, so the second one gives 2. If both are
  // near zero, 1 is used.
  double scale = std::fabs(ACTM[0]);
  if (scale < 1e-6) scale = std::fabs(ACTM[1]);
  if (scale < 1e-6) scale = 1;
  TArrayOfArrayOfFloatPoint result;
  for (int32_t i = 0; i < APath.getNumSubpaths(); ++i)
    result.push_back(PathSubPathPoints(*APath.SubpathList(i), static_cast<float>(scale)));
  return result;
}

TJoinStyle JoinStyleOf(TPdfLineJoinStyle AJoin) {
  switch (AJoin) {
    case TPdfLineJoinStyle::ljRoundJoin: return TJoinStyle::jsRounded;
    case TPdfLineJoinStyle::ljBevelJoin: return TJoinStyle::jsBevelled;
    // Mitre also serves as the fallback for any value other than round and bevel.
    default: return TJoinStyle::jsMitered;
  }
}

TEndStyle EndStyleOf(TPdfLineCapStyle ACap) {
  switch (ACap) {
    case TPdfLineCapStyle::bsRoundCap: return TEndStyle::esRounded;
    case TPdfLineCapStyle::bsSquareCap: return TEndStyle::esSquared;
    // Any style other than round and square ends up as a butt cap.
    default: return TEndStyle::esButt;
  }
}

void AddMappedRectangle(TPSGraphicState& AState, const TCTM& AMatrix, double X0, double Y0, double X1, double Y1) {
  const TCTM& m = AMatrix;
  auto corner = [&](double x, double y, bool first) {
    // Each corner is mapped on its own, so a rotating or skewing matrix gives a proper
    // parallelogram. With [2 0 0 3 10 20] the corner (1, 1) becomes (12, 23).
    const double px = m[0] * x + m[2] * y + m[4], py = m[1] * x + m[3] * y + m[5];
    if (first)
      AState.MoveTo(px, py);
    else
      AState.LineTo(px, py);
  };
  corner(X0, Y0, true);
  corner(X1, Y0, false);
  corner(X1, Y1, false);
  corner(X0, Y1, false);
  AState.ClosePath();
}

void TPdfRenderer::ReplacePathWithOutlinePath() {
  TLine32 line;
  line.SetJoinStyle(JoinStyleOf(FGraphicState->GetLineJoinStyle()));
  line.SetMiterLimit(static_cast<float>(FGraphicState->GetMiterLimit()));
  const TEndStyle cap = EndStyleOf(FGraphicState->GetLineCapStyle());
  // This refers to the state's own path, which is why the outlines are collected in a separate
  // path and SetPath comes last, after the final read.
  const TPSPath& path = *FGraphicState->GetPath();
  const TArrayOfArrayOfFloatPoint polygons = ConvertPsPathToFloatPointArray(path, FGraphicState->GetCTM());
  // Thin lines are widened to 1, so a line width of 0 still yields an outline with an area.
  line.SetWidth(static_cast<float>(std::max(FGraphicState->GetLineWidth(), 1.0)));
  auto outlinePath = std::make_unique<TPSPath>();
  const size_t count = std::min(polygons.size(), static_cast<size_t>(path.getNumSubpaths()));
  for (size_t i = 0; i < count; ++i) {
    // A failure in one subpath costs only that subpath. The line object is shared by all rounds,
    // so it is cleared before the next one.
    try {
      // A closed subpath has no ends to cap, so the cap style applies to open ones only.
      line.SetEndStyle(path.SubpathList(static_cast<int32_t>(i))->IsClosed() ? TEndStyle::esClosed : cap);
      line.SetPoints(AFloatToAFixed(polygons[i]));
      const TArrayOfFloatPoint outline = AFixedToAFloat(line.GetOutline());
      if (outline.size() < 2) continue;
      outlinePath->MoveTo(outline[0].X, outline[0].Y);
      for (size_t k = 1; k < outline.size(); ++k) outlinePath->LineTo(outline[k].X, outline[k].Y);
      outlinePath->Close();
    } catch (const std::exception&) {
      line.Clear();
    }
  }
  FGraphicState->SetPath(std::move(outlinePath));
}

void TPdfRenderer::MoveTo(TPSObjectWrapper& ACommand) {
  const TPsPoint p = static_cast<TPSMoveTo&>(ACommand).GetPoint();
  FGraphicState->MoveTo(p.X, p.Y);
}

void TPdfRenderer::LineTo(TPSObjectWrapper& ACommand) {
  // A segment needs a starting point. Without a current point the operator is ignored, and the
  // curve operators below do the same.
  if (!FGraphicState->isCurPt()) return;
  const TPsPoint p = static_cast<TPSLineTo&>(ACommand).GetEndingPoint();
  FGraphicState->LineTo(p.X, p.Y);
}

void TPdfRenderer::CurveTo(TPSObjectWrapper& ACommand) {
  if (!FGraphicState->isCurPt()) return;
  const auto& c = static_cast<TPSCurveToFinal&>(ACommand);
  const TPsPoint p1 = c.GetBezierPointFrom(), p2 = c.GetBezierPointTo(), p3 = c.GetPointTo();
  // When both control points sit on the ends, the curve is straight and is stored as a line. With
  // the current point and p1 at (0, 0) and p2 and p3 at (10, 10), one LineTo to (10, 10) is
  // enough.
  if (PathSamePoints(p2, p3) && PathSamePoint(p1, FGraphicState->GetCurrentX(), FGraphicState->GetCurrentY()))
    FGraphicState->LineTo(p3.X, p3.Y);
  else
    FGraphicState->CurveTo(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y);
}

void TPdfRenderer::CurveTo1(TPSObjectWrapper& ACommand) {
  if (!FGraphicState->isCurPt()) return;
  const auto& c = static_cast<TPSCurveToInitial&>(ACommand);
  const TPsPoint p2 = c.GetBezierPointTo(), p3 = c.GetPointTo();
  // The current point serves as the first control point here, so the curve is straight as soon as
  // the second one meets the end.
  if (PathSamePoints(p2, p3))
    FGraphicState->LineTo(p3.X, p3.Y);
  else
    FGraphicState->CurveTo(FGraphicState->GetCurrentX(), FGraphicState->GetCurrentY(), p2.X, p2.Y, p3.X, p3.Y);
}

void TPdfRenderer::CurveTo2(TPSObjectWrapper& ACommand) {
  if (!FGraphicState->isCurPt()) return;
  const auto& c = static_cast<TPSCurveFrom&>(ACommand);
  const TPsPoint p1 = c.GetBezierPointFrom(), p3 = c.GetPointTo();
  // Here the end point doubles as the second control point, which leaves only the first one to
  // compare with the current point.
  if (PathSamePoint(p1, FGraphicState->GetCurrentX(), FGraphicState->GetCurrentY()))
    FGraphicState->LineTo(p3.X, p3.Y);
  else
    FGraphicState->CurveTo(p1.X, p1.Y, p3.X, p3.Y, p3.X, p3.Y);
}

void TPdfRenderer::ClosePath(TPSObjectWrapper&) { FGraphicState->ClosePath(); }

void TPdfRenderer::Rectangle(TPSObjectWrapper& ACommand) {
  const TPsRect r = static_cast<TPSAppendRectangleToPath&>(ACommand).GetRectangle();
  FGraphicState->RectanglePath(r.X, r.Y, r.Width, r.Height);
}

void TPdfRenderer::EndPath(TPSObjectWrapper&) {
  if (FGraphicState->isCurPt()) DoEndPath();
}

// The flags mean fill, stroke, even-odd and close, in that order. The even-odd flag has an effect
// only together with fill.
void TPdfRenderer::Stroke(TPSObjectWrapper&) { PaintPath(false, true, false, false); }
void TPdfRenderer::CloseStroke(TPSObjectWrapper&) { PaintPath(false, true, false, true); }
void TPdfRenderer::Fill(TPSObjectWrapper&) { PaintPath(true, false, false, false); }
void TPdfRenderer::EOFill(TPSObjectWrapper&) { PaintPath(true, false, true, false); }
void TPdfRenderer::FillStroke(TPSObjectWrapper&) { PaintPath(true, true, false, false); }
void TPdfRenderer::EOFillStroke(TPSObjectWrapper&) { PaintPath(true, true, true, false); }
void TPdfRenderer::CloseFillStroke(TPSObjectWrapper&) { PaintPath(true, true, false, true); }
void TPdfRenderer::CloseEOFillStroke(TPSObjectWrapper&) { PaintPath(true, true, true, true); }

// Only the rule is noted here. DoEndPath applies it after the path has been painted, so the new
// clip does not affect the painting of the path that defines it.
void TPdfRenderer::Clip(TPSObjectWrapper&) { FGraphicState->SetClipMode(TPdfClipMode::pcmWinding); }
void TPdfRenderer::EOClip(TPSObjectWrapper&) { FGraphicState->SetClipMode(TPdfClipMode::pcmEvenOdd); }

namespace {

bool PathIsPattern(const TPsCustomColorSpace* ASpace) {
  return ASpace && ASpace->GetColorSpaceType() == TPsColorSpaceType::cstPattern;
}

}  // namespace

void TPdfRenderer::PaintFill(bool AEvenOdd) {
  // A pattern is not a plain colour the device can fill with, so it takes its own route, which
  // still needs the winding rule.
  if (PathIsPattern(FGraphicState->GetFillColorSpace()))
    DoPatternFill(AEvenOdd);
  else if (AEvenOdd)
    FOutputDev->EoFill(*FGraphicState);
  else
    FOutputDev->Fill(*FGraphicState);
}

void TPdfRenderer::PaintStroke() {
  if (PathIsPattern(FGraphicState->GetStrokeColorSpace()))
    DoPatternStroke();
  else
    FOutputDev->Stroke(*FGraphicState);
}

void TPdfRenderer::PaintPath(bool AFill, bool AStroke, bool AEvenOdd, bool AClose) {
  if (!FGraphicState->isCurPt()) return;
  // Suppressed content is not drawn, but the steps below still close and end its path, so that it
  // cannot run on into the next one.
  const bool paint = FGraphicState->isPath() && !FOutputDev->IsSuppressedContent();
  if (AFill && AStroke) {
    const bool group = paint && BeginFillStrokeTransparencyGroup();
    if (AClose) FGraphicState->ClosePath();
    try {
      // The device can fill and stroke in one call only if neither colour is a pattern. Otherwise
      // the two are painted separately, the fill first so that the stroke lies on top.
      if (paint && !PathIsPattern(FGraphicState->GetFillColorSpace()) &&
          !PathIsPattern(FGraphicState->GetStrokeColorSpace())) {
        if (AEvenOdd)
          FOutputDev->EoFillStroke(*FGraphicState);
        else
          FOutputDev->FillStroke(*FGraphicState);
      } else if (paint) {
        PaintFill(AEvenOdd);
        PaintStroke();
      }
    } catch (...) {
      // The group has to be ended on failure as well, or everything drawn later would land inside
      // it.
      if (group) EndFillStrokeTransparencyGroup();
      throw;
    }
    if (group) EndFillStrokeTransparencyGroup();
  } else if (AFill) {
    // Filling works on closed areas, so open subpaths are closed first, whatever AClose says.
    FGraphicState->CloseSubPaths();
    if (paint) PaintFill(AEvenOdd);
  } else {
    if (AClose) FGraphicState->ClosePath();
    if (paint) PaintStroke();
  }
  DoEndPath();
}

void TPdfRenderer::DoEndPath() {
  const TPdfClipMode mode = FGraphicState->GetClipMode();
  // State and device are both clipped while the path still exists, since it is cleared below. The
  // mode is reset even when no clipping took place, so that it cannot reach a later path.
  if (FGraphicState->isPath() && mode != TPdfClipMode::pcmNone && !FOutputDev->IsSuppressedContent()) {
    FGraphicState->Clip();
    if (mode == TPdfClipMode::pcmWinding)
      FOutputDev->Clip(*FGraphicState);
    else
      FOutputDev->EoClip(*FGraphicState);
  }
  FGraphicState->SetClipMode(TPdfClipMode::pcmNone);
  FGraphicState->ClearPath();
}

void TPdfRenderer::SetFillAlphaAndBlend(double AAlpha, TPdfBlendMode ABlendMode) {
  FGraphicState->SetConstantAlphaFill(AAlpha);
  FGraphicState->SetBlendMode(ABlendMode);
  // The device reads the values from the state, so the state must be set before these updates.
  FOutputDev->UpdateFillOpacity(*FGraphicState);
  FOutputDev->UpdateBlendMode(*FGraphicState);
}

bool TPdfRenderer::BeginFillStrokeTransparencyGroup() {
  // The return value tells PaintPath whether there is a group to end. Each early exit leaves state
  // and device untouched.
  if (!FOutputDev->DrawsIntoBitmap()) return false;
  // An opaque stroke in normal mode hides the fill beneath it anyway, so no group is needed. An
  // alpha of 0.9995 still passes as opaque, as it is off by only 0.0005.
  if (std::fabs(FGraphicState->GetConstantAlphaStroke() - 1.0) < 0.001 &&
      FGraphicState->GetBlendMode() == TPdfBlendMode::bmNormal)
    return false;
  const double alpha = FGraphicState->GetConstantAlphaFill();
  const TPdfBlendMode blend = FGraphicState->GetBlendMode();
  // The group as a whole is composited at full opacity in normal mode. The resource below is made
  // from the state, so it must be added while these neutral values are set. The saved values
  // return once the group is open and then apply to its contents, not a second time to the group.
  FGraphicState->SetConstantAlphaFill(1.0);
  FGraphicState->SetBlendMode(TPdfBlendMode::bmNormal);
  const int32_t id = FPdfResourceManager ? FPdfResourceManager->AddExtendedGraphicStateResource(*FGraphicState) : -1;
  const TBounds bounds = TransformBounds(FGraphicState->GetUserClipBBox(), FGraphicState->GetCTM());
  FOutputDev->UpdateFillOpacity(*FGraphicState);
  FOutputDev->UpdateBlendMode(*FGraphicState);
  // Not isolated but knockout: the stroke replaces the fill where they overlap instead of blending
  // with it. The dictionary is a local object and lives only until this method returns.
  TPdfDictionary group;
  group.Add(u"Type", std::make_unique<TPdfName>(u"Group"));
  group.Add(u"S", std::make_unique<TPdfName>(u"Transparency"));
  group.Add(u"I", std::make_unique<TPdfBoolean>(false));
  group.Add(u"K", std::make_unique<TPdfBoolean>(true));
  FOutputDev->BeginTransparencyGroup(*FGraphicState, bounds, &group, id, false);
  SetFillAlphaAndBlend(alpha, blend);
  return true;
}

void TPdfRenderer::EndFillStrokeTransparencyGroup() {
  const double alpha = FGraphicState->GetConstantAlphaFill();
  const TPdfBlendMode blend = FGraphicState->GetBlendMode();
  // The group ends under the same neutral values it was begun with. The real ones are put back
  // afterwards for whatever is painted next.
  SetFillAlphaAndBlend(1.0, TPdfBlendMode::bmNormal);
  FOutputDev->EndTransparencyGroup(*FGraphicState);
  SetFillAlphaAndBlend(alpha, blend);
}

// The device clips the shading anyway: its area never goes beyond the clip box.
TBounds TPdfRenderer::GetShadingBounds(TPsCustomShading* AShading, TPdfBaseObject* AShadingObj) {
  const TBounds page = GetMinimumBounds(FGraphicState->GetPageBounds(), FGraphicState->GetClipBBox());
  auto* dictionary = dynamic_cast<TPdfDictionary*>(AShadingObj);
  // Mesh shadings are streams, and their entries, "BBox" among them, sit in the stream's
  // dictionary.
  if (auto* stream = dynamic_cast<TPdfStream*>(AShadingObj)) dictionary = stream->GetDictionary();
  TPdfArray* bbox = dictionary ? dictionary->LookupArray(u"BBox") : nullptr;
  // An explicit box wins over the computed geometry, but only with exactly four entries. It is
  // given in the shading's own space, so the current matrix is applied before it is cut to the
  // visible area.
  if (bbox && bbox->GetCount() == 4) {
    TBounds box;
    bbox->GetDoubleValue(0, box.Left);
    bbox->GetDoubleValue(1, box.Top);
    bbox->GetDoubleValue(2, box.Right);
    bbox->GetDoubleValue(3, box.Bottom);
    return GetMinimumBounds(TransformBounds(box, FGraphicState->GetCTM()), page);
  }
  TBounds geometry;
  // A shading that cannot tell its extent may cover the whole visible area.
  if (!AShading->GetShadingGeometryBBox(geometry)) return page;
  // The geometry box comes as left, top, width and height.
  const TBounds box(geometry.Left, geometry.Top, geometry.Left + geometry.Width, geometry.Top + geometry.Height);
  // By now a geometry box with left 10 and width 30 has a right edge of 40, the form that the
  // transformation expects.
  return GetMinimumBounds(TransformBounds(box, FGraphicState->GetCTM()), page);
}

void TPdfRenderer::ShFill(TPSObjectWrapper& ACommand) {
  if (FOutputDev->RenderShadings == TPdfShadingRenderType::srtNone || FOutputDev->IsSuppressedContent()) return;
  const UnicodeString name = BytesToWide(static_cast<TPSPaintFill&>(ACommand).GetName());
  TPdfBaseObject* object = GetShadingResourceObj(name);
  // An unknown name raises an error, while a shading that exists but turns out to be invalid is
  // quietly left out below.
  if (!object) throw Exception(Format(u"Unbekanntes Shading: %s", {name}));
  if (!FPdfResourceManager) return;
  int32_t id = -1;
  TPsCustomShading* shading = FPdfResourceManager->AddShadingResource(object, id);
  if (!shading || !shading->GetIsValid()) return;
  const TBounds bounds = GetShadingBounds(shading, object);
  id = FPdfResourceManager->GetResourceID(shading);
  TPdfTransformParams params;
  GraphicStateSave();
  try {
    TCTM user = FGraphicState->GetUserCTM();
    // The matrix is a local copy, so the state keeps its own. The translation is made relative to
    // the media box offset: 100 with an offset of 20 becomes 80.
    user[4] -= FMediaBoxOffset.X;
    user[5] -= FMediaBoxOffset.Y;
    params.FillTransformParams(user);
    FOutputDev->BeginShadingGroup(shading, bounds, id, params);
    try {
      DoRenderShading(shading, bounds, name);
      // The name is recorded only after the shading has been rendered without an exception.
      AddToLocalResources(u"Shading", name);
    } catch (...) {
      FOutputDev->EndShadingGroup();
      throw;
    }
    FOutputDev->EndShadingGroup();
  } catch (...) {
    // Cleanup runs in the reverse order of the setup: the inner handler ends the shading group,
    // then the graphic state is restored. Both happen on success and on failure, so groups and
    // saved states stay balanced.
    GraphicStateRestore();
    throw;
  }
  GraphicStateRestore();
}

}  // namespace vl
