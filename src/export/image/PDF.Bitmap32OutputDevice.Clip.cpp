// The device's clip stack and the coverage it computes from it.
#include <algorithm>
#include <cmath>
#include <optional>

#include "export/image/PDF.Bitmap32OutputDevice.h"
#include "raster/RasterLib_PolygonsEx.h"
#include "render/PS.GraphicState.h"

namespace vl {

void TBitmap32OutputDevice::SaveState(TPSGraphicState&) { FClippathstack.Push(FClippathstack.Top().Clone()); }

void TBitmap32OutputDevice::RestoreState(TPSGraphicState&) {
  const std::unique_ptr<TClippathStackItem> popped = FClippathstack.Pop();
  if (popped->GetCount() != FClippathstack.Top().GetCount()) FClipPathChanged = true;
}

void TBitmap32OutputDevice::AddClipPath(TPSGraphicState& AGraphicState, TPdfClipMode AClipMode) {
  FClippathstack.Top().AddClipPath(MapPolygons(ConvertPsPathToFloatPointArray(AGraphicState), FClipUserToDeviceTF),
                                   AClipMode);
  FClipPathChanged = true;
}

void TBitmap32OutputDevice::Clip(TPSGraphicState& AGraphicState) { AddClipPath(AGraphicState, TPdfClipMode::pcmWinding); }

void TBitmap32OutputDevice::EoClip(TPSGraphicState& AGraphicState) {
  AddClipPath(AGraphicState, TPdfClipMode::pcmEvenOdd);
}

void TBitmap32OutputDevice::AddTextClipPath() {
  if (FClipTextOutlines.empty()) return;
  FClippathstack.Top().AddClipPath(std::move(FClipTextOutlines), TPdfClipMode::pcmWinding);
  FClipTextOutlines.clear();
  FClipPathChanged = true;
}

void TBitmap32OutputDevice::OptimizeClippath(TClippathStackItem& AItem) const {
  TFloatRect k{0, 0, static_cast<float>(FBitmap32->GetWidth() - 1), static_cast<float>(FBitmap32->GetHeight() - 1)};
  const TFloatPoint o = FTransparencyGroupOffset;
  for (int32_t i = AItem.GetCount() - 1; i >= 0; --i) {
    const TClippathCmdItem& command = AItem.GetItem(i);
    if (!command.FIsClipRect) continue;
    const TFloatRect& c = command.FClipRect;
    const TFloatRect r{std::floor(c.Left + o.X), std::floor(c.Top + o.Y), std::ceil(c.Right + o.X) + 1,
                       std::ceil(c.Bottom + o.Y) + 1};
    if (IsRectInsideRect(k, r))
      AItem.Remove(i);
    else if (IsRectInsideRect(r, k))
      k = r;
  }
  MergeClipRects(AItem);
}

// Rectangles that overlap in part clip to their intersection, one rectangle: coverage of several
// commands is drawn polygon by polygon over the union of their boxes, for every change of the clip.
void TBitmap32OutputDevice::MergeClipRects(TClippathStackItem& AItem) {
  std::optional<TFloatRect> common;
  int32_t rects = 0;
  for (int32_t i = 0; i < AItem.GetCount(); ++i) {
    const TClippathCmdItem& command = AItem.GetItem(i);
    if (!command.FIsClipRect) continue;
    ++rects;
    const TFloatRect& c = command.FClipRect;
    common = common ? TFloatRect{std::max(common->Left, c.Left), std::max(common->Top, c.Top),
                                 std::min(common->Right, c.Right), std::min(common->Bottom, c.Bottom)}
                    : c;
  }
  if (rects < 2) return;
  for (int32_t i = AItem.GetCount() - 1; i >= 0; --i)
    if (AItem.GetItem(i).FIsClipRect) AItem.Remove(i);
  const float right = std::max(common->Left, common->Right), bottom = std::max(common->Top, common->Bottom);
  AItem.AddClipPath({{{common->Left, common->Top}, {right, common->Top}, {right, bottom}, {common->Left, bottom},
                      {common->Left, common->Top}}},
                    TPdfClipMode::pcmWinding);
}

namespace {

constexpr int32_t kClipBandRows = 1024;

// The coverage of a pixel that a clip polygon covers whole.
constexpr TFixed kFullCoverage = 0xFF << 8;

// Within R, AValue; only where some coverage is left when AWhereCovered.
void SetCoverage(std::vector<TFixed>& AValues, int32_t AWidth, const TRect& R, TFixed AValue, bool AWhereCovered) {
  for (int32_t y = R.Top; y < R.Bottom; ++y) {
    TFixed* row = AValues.data() + static_cast<size_t>(y) * static_cast<size_t>(AWidth);
    for (int32_t x = R.Left; x < R.Right; ++x)
      if (!AWhereCovered || row[x] != 0) row[x] = AValue;
  }
}

void ZeroRect(std::vector<TFixed>& AValues, int32_t AWidth, const TRect& R) {
  for (int32_t y = R.Top; y < R.Bottom; ++y) {
    TFixed* row = AValues.data() + static_cast<size_t>(y) * static_cast<size_t>(AWidth);
    std::fill(row + R.Left, row + R.Right, 0);
  }
}

TArrayOfArrayOfFloatPoint Translated(const TArrayOfArrayOfFloatPoint& APolygons, float dx, float dy) {
  TArrayOfArrayOfFloatPoint result = APolygons;
  for (TArrayOfFloatPoint& polygon : result)
    for (TFloatPoint& p : polygon) p = {p.X + dx, p.Y + dy};
  return result;
}

bool SameCommands(const TClippathStackItem& A, const TClippathStackItem& B) {
  if (A.GetCount() != B.GetCount()) return false;
  for (int32_t i = 0; i < A.GetCount(); ++i)
    if (!A.GetItem(i).IsEqual(B.GetItem(i))) return false;
  return true;
}

}  // namespace

void TBitmap32OutputDevice::ReleaseClipValues() {
  std::vector<TFixed>().swap(FClipValues);
  FClipValuesWidth = FClipValuesHeight = 0;
  FClipValuesRect = {};
  FProcessedClip.reset();
}

void TBitmap32OutputDevice::ProcessClip() {
  FHasClipPath = false;
  FClipPathChanged = false;
  FBitmap32->ResetClipRect();
  RecomputeOpaque();
  const int32_t W = FBitmap32->GetWidth(), H = FBitmap32->GetHeight();
  if (W != FClipValuesWidth || H != FClipValuesHeight) {
    // Soft masks and groups draw into bitmaps of their own size and back: only what was covered is
    // cleared, and the buffer only grows.
    ZeroRect(FClipValues, FClipValuesWidth, FClipValuesRect);
    FClipValuesRect = {};
    FClipValuesWidth = W;
    FClipValuesHeight = H;
    FClipValues.resize(std::max(FClipValues.size(), static_cast<size_t>(W) * static_cast<size_t>(H)), 0);
    FProcessedClip.reset();
  }
  TClippathStackItem& top = FClippathstack.Top();
  if (top.GetCount() == 0) return;
  std::unique_ptr<TClippathStackItem> copy = top.Clone();
  OptimizeClippath(*copy);
  // The coverage of the same commands at the same offset is still in place.
  if (FProcessedClip && FProcessedOffset.X == FTransparencyGroupOffset.X &&
      FProcessedOffset.Y == FTransparencyGroupOffset.Y && SameCommands(*FProcessedClip, *copy)) {
    FHasClipPath = copy->GetCount() > 0;
    if (FHasClipPath && copy->GetIsRect()) FBitmap32->SetClipRect(FClipValuesRect);
    return;
  }
  ZeroRect(FClipValues, W, FClipValuesRect);
  FClipValuesRect = {};
  FProcessedClip = copy->Clone();
  FProcessedOffset = FTransparencyGroupOffset;
  if (copy->GetCount() == 0) return;
  const TFloatRect b = copy->GetBounds();
  const TFloatPoint o = FTransparencyGroupOffset;
  const auto clampTo = [](double v, int32_t hi) { return static_cast<int32_t>(std::clamp(v, 0.0, double(hi))); };
  const TRect P{clampTo(std::floor(double(b.Left) + o.X), W), clampTo(std::floor(double(b.Top) + o.Y), H),
                clampTo(std::ceil(double(b.Right) + o.X), W), clampTo(std::ceil(double(b.Bottom) + o.Y), H)};
  FHasClipPath = true;
  const int32_t w = P.Right - P.Left, h = P.Bottom - P.Top;
  if (w <= 0 || h <= 0) return;
  FClipValuesRect = P;
  if (copy->GetIsRect()) {
    FBitmap32->SetClipRect(P);
    for (int32_t y = P.Top; y < P.Bottom; ++y) {
      TFixed* row = FClipValues.data() + static_cast<size_t>(y) * static_cast<size_t>(W);
      std::fill(row + P.Left, row + P.Right, 65536);
    }
    return;
  }
  // The clip is drawn band by band: a bitmap of its whole box would hold as much again as the page.
  const int32_t band = std::min(h, kClipBandRows);
  if (FClipBitmap.GetWidth() < w || FClipBitmap.GetHeight() < band)
    FClipBitmap.SetSize(std::max(FClipBitmap.GetWidth(), w), std::max(FClipBitmap.GetHeight(), band));
  const float dx = o.X - static_cast<float>(P.Left), dy = o.Y - static_cast<float>(P.Top);
  // In page pixels, a pixel wider than the clip's box.
  const TRunBox box{P.Left - o.X - 1.0, P.Top - o.Y - 1.0, P.Right - o.X + 1.0, P.Bottom - o.Y + 1.0};
  for (int32_t k = 0; k < copy->GetCount(); ++k) {
    const TClippathCmdItem& command = copy->GetItem(k);
    // A long outline around many small clips, each drawn under it: where it does not reach into the
    // box, it covers all of the box or nothing.
    if (const TBoxCover cover = command.CoverOf(box); cover != TBoxCover::bcCrossed) {
      SetCoverage(FClipValues, W, P, cover == TBoxCover::bcInside ? kFullCoverage : 0, k > 0);
      continue;
    }
    const TPolyFillMode mode =
        command.FClipmode == TPdfClipMode::pcmWinding ? TPolyFillMode::pfWinding : TPolyFillMode::pfAlternate;
    TArrayOfArrayOfFloatPoint polygons = Translated(command.ClippathAround(box), dx, dy);
    for (int32_t top = 0; top < h; top += band) {
      const int32_t rows = std::min(band, h - top);
      if (top > 0) polygons = Translated(polygons, 0, static_cast<float>(-band));
      FClipBitmap.SetClipRect({0, 0, w, rows});
      for (int32_t y = 0; y < rows; ++y) std::fill(FClipBitmap.GetScanLine(y), FClipBitmap.GetScanLine(y) + w, 0u);
      PolyPolygonFS(FClipBitmap, polygons, 0xFFFFFFFFu, mode);
      for (int32_t y = 0; y < rows; ++y) {
        const TColor32* src = FClipBitmap.GetScanLine(y);
        TFixed* dst = FClipValues.data() + static_cast<size_t>(P.Top + top + y) * static_cast<size_t>(W) + P.Left;
        for (int32_t x = 0; x < w; ++x)
          if (k == 0 || dst[x] != 0) dst[x] = static_cast<TFixed>((src[x] & 0xFFu) << 8);
      }
    }
  }
}

}  // namespace vl
