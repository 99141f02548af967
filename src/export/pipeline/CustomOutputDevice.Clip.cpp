// Clipping is recorded as object clip paths that follow the interpreter's save and restore; items
// keep a reference to the clip in force.
#include <cmath>

#include "CustomOutputDevice.h"
#include "Output.Conversion.h"
#include "analysis/Graphic.Page.h"
#include "graphic/Graphic.ClipPath.h"
#include "graphic/Graphic.TextList.h"
#include "render/PS.GraphicState.h"

namespace vl {

namespace {

void ClipCloseSubPath(TPdfShapes& AShapes) {
  if (AShapes.empty()) return;
  const TPdfPoint start = AShapes.front().StartPoint, end = AShapes.back().EndPoint;
  if (std::fabs(start.X - end.X) <= 0.01 && std::fabs(start.Y - end.Y) <= 0.01) return;
  TPdfShape closing;
  closing.StartPoint = end;
  closing.EndPoint = start;
  AShapes.push_back(closing);
}

bool ClipCoversRect(const TPdfRect& AOuter, const TPdfRect& AInner, double tx, double ty) {
  const double xs[2] = {AInner.Left, AInner.Right}, ys[2] = {AInner.Top, AInner.Bottom};
  for (double x : xs)
    for (double y : ys)
      if (x - AOuter.Left < -tx || x - AOuter.Right > tx || y - AOuter.Top < -ty || y - AOuter.Bottom > ty)
        return false;
  return true;
}

}  // namespace

void TCustomOutputDevice::ResetObjectClipState() {
  FPdfObjectClipPath = nullptr;
  FObjectClipRect = {};
  FCurrentClippingText = std::make_unique<TPdfTextList>();
  FObjectClipPathStack.Clear();
  FPdfObjectClipPathLayer = 0;
}

void TCustomOutputDevice::SaveState(TPSGraphicState& /*AGraphicState*/) {
  FObjectClipPathStack.Push(FPdfObjectClipPath, FPdfObjectClipPathLayer);
}

void TCustomOutputDevice::RestoreState(TPSGraphicState& AGraphicState) {
  UpdateTextTransformParams(AGraphicState);
  if (FObjectClipPathStack.IsEmpty()) return;
  const int32_t layer = FObjectClipPathStack.GetTopLayer();
  FPdfObjectClipPath = FObjectClipPathStack.Pop();
  if (FPdfObjectClipPath && layer != FPdfObjectClipPathLayer) {
    TPdfObjectClipPath* copy = FPage->GetGraphicObjects()->FObjectClipPathList->AddObjectClipPath();
    copy->Assign(*FPdfObjectClipPath);
    FPdfObjectClipPath = copy;
  }
}

TPdfObjectClipPath* TCustomOutputDevice::GetObjectClipPath() {
  ++FPdfObjectClipPathLayer;
  TPdfObjectClipPath* clip = FPage->GetGraphicObjects()->FObjectClipPathList->AddObjectClipPath();
  if (FPdfObjectClipPath) clip->Assign(*FPdfObjectClipPath);
  if (!FObjectClipPathStack.IsEmpty()) clip->SetParent(FObjectClipPathStack.Top());
  return clip;
}

void TCustomOutputDevice::SetClipPath(TPSGraphicState& AGraphicState, TGraphicClipMode AClipMode) {
  if (!FFillObjectLists || !AGraphicState.GetPath()) return;
  TPdfShapesList shapes;
  PostscriptPathToShapes(*AGraphicState.GetPath(), AGraphicState.GetCTM(), shapes);
  if (shapes.empty()) return;
  TGraphicObjects& objects = *FPage->GetGraphicObjects();
  TPdfClipPathCmd command;
  command.SetClipMode(AClipMode);
  const TPdfRect& page = FPage->GetDimRect();
  for (TPdfShapesSubPath& subPath : shapes) {
    ClipCloseSubPath(subPath.Shapes);
    TPdfClipPath* clip = nullptr;
    if (ShapesIsRect(subPath.Shapes, 0.01)) {
      TPdfRect r = GetShapesBounds(subPath.Shapes);
      if (ClipCoversRect(r, page, 1, 1)) {
        if (shapes.size() == 1) return;
        r = page;
      }
      clip = objects.FClipPathList->AddClipRect(r, GetPathDirection(subPath.Shapes));
    } else {
      clip = objects.FClipPathList->AddClipPath(subPath.Shapes);
    }
    if (clip->GetClipPathType() == TPdfClipPathType::cptRect) clip->SetClipPath(subPath.Shapes);
    command.AddClipPath(clip);
  }
  if (FPdfObjectClipPath && FPdfObjectClipPath->HasClippathCmd(command)) return;
  FPdfObjectClipPath = GetObjectClipPath();
  FPdfObjectClipPath->AddClipPathCmd(objects.FClipPathCmdList->AddClipPathCmd(command));
}

void TCustomOutputDevice::SetTextClipPath() {
  TPdfTextList& glyphs = *FCurrentClippingText;
  TListProcesses steps{TListProcess::lpTextBuildWords, TListProcess::lpTextConcatWords};
  glyphs.SetProgress(FProgress);
  glyphs.FillRotationInfo();
  glyphs.ProcessCharList(steps);
  glyphs.ProcessList(steps);
  TGraphicObjects& objects = *FPage->GetGraphicObjects();
  TPdfClipPath* clip = objects.FClipPathList->AddTextClipPath(std::move(FCurrentClippingText));
  FCurrentClippingText = std::make_unique<TPdfTextList>();
  TPdfClipPathCmd* command = objects.FClipPathCmdList->AddClipPathCmd();
  command->SetClipMode(TGraphicClipMode::gcmWinding);
  command->AddClipPath(clip);
  FPdfObjectClipPath = GetObjectClipPath();
  FPdfObjectClipPath->AddClipPathCmd(command);
}

void TCustomOutputDevice::SetClipPathForGraphicItem(TCustomGraphic& AItem) {
  if (!FPdfObjectClipPath) return;
  if (FObjectClipRect.Clip != FPdfObjectClipPath) {
    FObjectClipRect.Clip = FPdfObjectClipPath;
    FObjectClipRect.IsRect = FPdfObjectClipPath->IsRect(FObjectClipRect.Rect);
  }
  if (FObjectClipRect.IsRect) {
    const bool text = AItem.FGraphicType == TGraphicType::gtText;
    if (ClipCoversRect(FObjectClipRect.Rect, AItem.GetDimRect(), text ? 0.2 : 0, text ? 0.5 : 0)) return;
  }
  AItem.FObjectClipPath = FPdfObjectClipPath;
}

}  // namespace vl
