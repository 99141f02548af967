// Paths painted with a pattern; tiling patterns: the cell rendered once into a bitmap, copied cell
// after cell over the clip box and drawn clipped by the path.
#include <algorithm>
#include <cmath>

#include "PdfImageParams.h"
#include "pdf/colour/PsPattern.h"
#include "pdf/core/PDF.ResourceManager.h"
#include "platform/PdfProgress.h"
#include "platform/TransformUtils.h"
#include "platform/TranslateFmtStr.h"
#include "raster/Bitmap32ImageConv.h"
#include "render/PDF.ImageRenderer.h"
#include "render/PDF.OutputDevice.h"
#include "render/PS.ColorRecord.h"
#include "render/PS.GraphicState.h"
#include "render/PdfRender.h"

namespace vl {

namespace {

// Paints fills and strokes whose colour is a pattern. DoPatternFill and DoPatternStroke hand
// tiling patterns to DoTilingPatternFill and the rest to DoShadingPatternFill. A tiling run clips
// to the path, opens a pattern group, renders one cell in DrawPatternCellToBitmap and has
// DrawPatternToBitmap copy it over the clip box into a single image. Cell and copies are placed
// with the same base matrix, that of the initial content stream state when there is one, and have
// to keep agreeing on it. Saved states and the open group are undone on the normal path and on
// exceptions alike.
constexpr double MinPatternStep = 0.0001;

// The inverse of the matrix in single precision; false when it has none.
bool InvertSingle(const TCTM& M, TCTM& AInverse) {
  // The determinant is formed in float too, so a very small matrix can come out as 0 here although
  // Inverse, in double, would still invert it. AInverse stays untouched on false. Example: {2, 0,
  // 0, 4, 10, 20} has det 8 and gives {0.5, 0, 0, 0.25, -5, -5}.
  const float a = static_cast<float>(M[0]), b = static_cast<float>(M[1]), c = static_cast<float>(M[2]),
              d = static_cast<float>(M[3]), e = static_cast<float>(M[4]), f = static_cast<float>(M[5]);
  const float det = a * d - b * c;
  if (det == 0 || !std::isfinite(det)) return false;
  const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  AInverse = {ia, ib, ic, id, -(e * ia + f * ic), -(e * ib + f * id)};
  return true;
}

// The double precision counterpart of InvertSingle. It reports no failure: a matrix without an
// inverse yields the identity, so callers go on with unchanged coordinates.
TCTM Inverse(const TCTM& M) {
  const double det = M[0] * M[3] - M[1] * M[2];
  if (det == 0 || !std::isfinite(det)) return {1, 0, 0, 1, 0, 0};
  const double a = M[3] / det, b = -M[1] / det, c = -M[2] / det, d = M[0] / det;
  return {a, b, c, d, -(M[4] * a + M[5] * c), -(M[4] * b + M[5] * d)};
}

// The source replaces the destination in its whole box, transparent pixels included.
void CopyBlock(TBitmap32& ADst, TBitmap32& ASrc, int64_t X, int64_t Y) {
  // Cuts the source box down to the destination; 64-bit positions keep X plus the width from
  // wrapping. A 10 pixel wide source at X = -3 starts at destination column 0 with its own column
  // 3 and copies 7 pixels per row.
  const int64_t left = std::max<int64_t>(X, 0), top = std::max<int64_t>(Y, 0);
  const int64_t right = std::min<int64_t>(X + ASrc.GetWidth(), ADst.GetWidth());
  const int64_t bottom = std::min<int64_t>(Y + ASrc.GetHeight(), ADst.GetHeight());
  if (left >= right || top >= bottom) return;
  for (int64_t y = top; y < bottom; ++y)
    std::copy_n(ASrc.GetPixelPtr(static_cast<int32_t>(left - X), static_cast<int32_t>(y - Y)), right - left,
                ADst.GetPixelPtr(static_cast<int32_t>(left), static_cast<int32_t>(y)));
}

// Alpha is the top byte of a pixel. The scan ends at the first pixel that has any, and a bitmap
// without pixels counts as transparent.
bool AllTransparent(TBitmap32& ABitmap) {
  for (int32_t y = 0; y < ABitmap.GetHeight(); ++y) {
    const TColor32* row = ABitmap.GetScanLine(y);
    for (int32_t x = 0; x < ABitmap.GetWidth(); ++x)
      if (row[x] >> 24) return false;
  }
  return true;
}

}  // namespace

void TPdfRenderer::DoPatternFill(bool AEvenOdd) {
  TPSCustomPattern* pattern = FGraphicState->GetFillPattern();
  if (FOutputDev->RenderPatterns == TPdfPatternRenderType::prtNone || !pattern) return;
  FProgress->RaiseStatusDetailEvent(u"Füllmuster wird gezeichnet..");
  if (pattern->GetPatternType() == TPsPatternType::ptTilingPattern)
    DoTilingPatternFill(pattern, false, AEvenOdd);
  else
    DoShadingPatternFill(pattern, false, AEvenOdd);
}

// Differs from DoPatternFill in its error handling: a std::exception ends here and the stroke is
// dropped, while a failing fill passes it on to the caller.
void TPdfRenderer::DoPatternStroke() {
  TPSCustomPattern* pattern = FGraphicState->GetStrokePattern();
  if (FOutputDev->RenderPatterns == TPdfPatternRenderType::prtNone || !pattern) return;
  FProgress->RaiseStatusDetailEvent(u"Füllmuster wird gezeichnet..");
  try {
    if (pattern->GetPatternType() == TPsPatternType::ptTilingPattern)
      DoTilingPatternFill(pattern, true, false);
    else
      DoShadingPatternFill(pattern, true, false);
  } catch (const std::exception&) {
  }
}

// The base is the matrix the content stream began with, not the current one, so matrix changes
// made since then do not shift the pattern. The current matrix serves when no initial state is
// kept.
TCTM TPdfRenderer::PatternToDeviceMatrix(const TCTM& APatternMatrix) const {
  const TCTM& base = FInitialContentStreamGraphicState ? FInitialContentStreamGraphicState->GetCTM()
                                                       : FGraphicState->GetCTM();
  return MultiplyCTM(APatternMatrix, base);
}

// AColor keeps the caller's value unless the current space is a pattern space with an underlying
// space; the colour components belong to that underlying space.
void TPdfRenderer::GetPatternColor(bool AStroke, TPostscriptColor& AColor) {
  auto* space = dynamic_cast<TPsColorSpacePattern*>(AStroke ? FGraphicState->GetStrokeColorSpace()
                                                            : FGraphicState->GetFillColorSpace());
  const int32_t id =
      AStroke ? FGraphicState->GetStrokeColorSpaceResourceID() : FGraphicState->GetFillColorSpaceResourceID();
  if (space && space->FUnderlyingColorSpace)
    ConvertPsColorToPostscriptColor(FOutputDev->GetColorRenderer(),
                                    AStroke ? FGraphicState->GetStrokeColor() : FGraphicState->GetFillColor(),
                                    space->FUnderlyingColorSpace, AColor, id);
}

// Maps the clip box from device space back into pattern space, where the steps are measured.
// Without an inverse the box is empty at the origin, which DrawPatternToBitmap turns into the
// single cell at column 0, row 0.
TBounds TPdfRenderer::ComputePatternBBox(const TCTM& APatternToDevice, const TBounds& AClip) const {
  TCTM inverse{1, 0, 0, 1, 0, 0};
  if (!InvertSingle(APatternToDevice, inverse)) return TBounds(0, 0, 0, 0);
  const TPdfRect r = TransformPdfRect({AClip.Left, AClip.Top, AClip.Right, AClip.Bottom}, inverse);
  return TBounds(r.Left, r.Top, r.Right, r.Bottom);
}

// Relies on the caller having checked the pattern type, since the cast is unchecked. Steps near
// zero are refused because DrawPatternToBitmap divides by them.
void TPdfRenderer::DoTilingPatternFill(TPSCustomPattern* APattern, bool AStroke, bool AEvenOdd) {
  auto& pattern = static_cast<TPSTilingPattern&>(*APattern);
  if (std::fabs(pattern.FXStep) < MinPatternStep || std::fabs(pattern.FYStep) < MinPatternStep) return;
  // A stroke takes the stroke's pattern space and colour, and paints within the outline of the
  // stroke.
  auto* space = dynamic_cast<TPsColorSpacePattern*>(AStroke ? FGraphicState->GetStrokeColorSpace()
                                                             : FGraphicState->GetFillColorSpace());
  if (!space) return;
  // The outline replaces the path before Save, so Restore cannot bring the original back. The copy
  // does that, as the last step of restore.
  std::unique_ptr<TPSPath> kept;
  if (AStroke) {
    kept = FGraphicState->GetPath()->Copy();
    ReplacePathWithOutlinePath();
  }
  FGraphicState->Save();
  FOutputDev->SaveState(*FGraphicState);
  // Runs once on either way out. UpdateAll follows the two restores so that the device gets the
  // values of the restored state, including the matrix DrawPatternToBitmap changed.
  auto restore = [&] {
    FGraphicState->Restore();
    FOutputDev->RestoreState(*FGraphicState);
    FOutputDev->UpdateAll(*FGraphicState);
    if (kept) FGraphicState->SetPath(std::move(kept));
  };
  try {
    TPostscriptColor color{};
    if (pattern.FPaintType == TPsPaintType::PtUncoloredPattern) GetPatternColor(AStroke, color);
    // Both clips are needed: the state's clip gives the box read by GetClipBBox, the device's clip
    // confines the drawing to the path. The even-odd choice reaches the device alone.
    FGraphicState->Clip();
    if (AEvenOdd)
      FOutputDev->EoClip(*FGraphicState);
    else
      FOutputDev->Clip(*FGraphicState);
    const TBounds clip = FGraphicState->GetClipBBox();
    const int32_t id = FPdfResourceManager ? FPdfResourceManager->GetResourceID(&pattern) : -1;
    FOutputDev->BeginTilingPatternGroup(*FGraphicState, &pattern, clip, color, id, TPdfTransformParams());
    // The inner try starts after the group was opened, so EndPatternGroup is not called when
    // opening it fails.
    try {
      if (FOutputDev->RenderPatterns == TPdfPatternRenderType::prtImage &&
          FOutputDev->GetOutputFormat() == TPdfOutputFormat::ofPdf)
        FOutputDev->Fill(*FGraphicState);
      // The tiling reaches the device only as a bitmap.
      if (FOutputDev->GetRenderImages())
        DrawPatternToBitmap(pattern, *space, ComputePatternBBox(PatternToDeviceMatrix(pattern.FMatrix), clip), clip,
                            AStroke);
    } catch (...) {
      FOutputDev->EndPatternGroup();
      throw;
    }
    FOutputDev->EndPatternGroup();
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

// Works in three stages: render the cell, lay copies into a transparent bitmap as large as the
// clip box, then trim that bitmap and draw it as one image. Negative steps span the same grid as
// positive ones, hence the absolute values.
void TPdfRenderer::DrawPatternToBitmap(TPSTilingPattern& APattern, TPsColorSpacePattern& ASpace,
                                       const TBounds& APatternRect, const TBounds& AClip, bool AStroke) {
  const double xs = std::fabs(APattern.FXStep), ys = std::fabs(APattern.FYStep);
  if (xs < MinPatternStep || ys < MinPatternStep) return;
  TBitmap32 cell;
  cell.SetDrawMode(TDrawMode::dmOpaque);
  DrawPatternCellToBitmap(APattern, ASpace, cell, AStroke);
  // A cell that drew nothing leaves the tiling transparent: nothing would be drawn.
  if (cell.Empty() || AllTransparent(cell)) return;
  // The negated test also turns away NaN. The product is taken in double, so large sides cannot
  // overflow before the limit is checked.
  const double width = std::trunc(AClip.Right - AClip.Left), height = std::trunc(AClip.Bottom - AClip.Top);
  if (!(width > 0 && height > 0)) return;
  if (width * height > static_cast<double>(MaxImagePixels)) {
    FProgress->RaiseErrorEvent(TranslateFormat(u"Bild konnte nicht erzeugt werden (%d x %d Pixel).",
                                               {static_cast<int64_t>(width), static_cast<int64_t>(height)}));
    return;
  }
  // Column and row numbers of the cells that meet the box. With a step of 20, a box from 25 to 95
  // gives floor(1.25) = 1 and ceil(4.75) = 5, so columns 1 to 5 are laid.
  const double c0 = std::floor(APatternRect.Left / xs), c1 = std::ceil(APatternRect.Right / xs);
  const double r0 = std::floor(APatternRect.Top / ys), r1 = std::ceil(APatternRect.Bottom / ys);
  // Indices beyond this cannot be counted exactly; such a box holds more cells than the bound anyway.
  constexpr double MaxIndex = 4503599627370496.0;
  // Written as a negated conjunction so that NaN is refused as well; the casts to int64_t below
  // depend on that.
  if (!(std::fabs(c0) < MaxIndex && std::fabs(c1) < MaxIndex && std::fabs(r0) < MaxIndex && std::fabs(r1) < MaxIndex))
    return;
  TBitmap32 tiling;
  tiling.SetSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
  tiling.Clear(0);
  const TCTM p = PatternToDeviceMatrix(APattern.FMatrix);
  TCTM t = p;
  // Moves the origin to the first cell, which lets rect start at the plain FBBox. With c0 = 1, a
  // step of 20, a scale of 2, no skew and p[4] = 5, t[4] is 1 * 20 * 2 + 5 = 45.
  t[4] = c0 * xs * p[0] + r0 * ys * p[2] + p[4];
  t[5] = c0 * xs * p[1] + r0 * ys * p[3] + p[5];
  const auto firstColumn = static_cast<int64_t>(std::min(c0, c1)), lastColumn = static_cast<int64_t>(std::max(c0, c1));
  const auto firstRow = static_cast<int64_t>(std::min(r0, r1)), lastRow = static_cast<int64_t>(std::max(r0, r1));
  TBounds rect = APattern.FBBox;
  int64_t cells = 0;
  // The break at the limit leaves the inner loop alone; by then cells is above MaxTilingCells, and
  // this condition ends the rows too. The error is therefore raised once.
  for (int64_t row = firstRow; row <= lastRow && cells <= MaxTilingCells; ++row) {
    rect.Left = APattern.FBBox.Left;
    rect.Right = APattern.FBBox.Right;
    for (int64_t column = firstColumn; column <= lastColumn; ++column) {
      if (column % 256 == 0 && FProgress->GetAborted()) break;
      if (++cells > MaxTilingCells) {
        FProgress->RaiseErrorEvent(
            Format(u"Muster mit zu vielen Kacheln: nach %d Kacheln abgebrochen.", {MaxTilingCells}));
        break;
      }
      const TBounds d = TransformBounds(rect, t);
      // Positions are relative to the clip box and rounded down: a cell at 45.7 with the clip
      // starting at 40 lands in column 5. Where cells overlap, the later copy wins.
      CopyBlock(tiling, cell, static_cast<int64_t>(std::floor(d.Left - AClip.Left)),
                static_cast<int64_t>(std::floor(d.Top - AClip.Top)));
      rect.Left += xs;
      rect.Right += xs;
    }
    rect.Top += ys;
    rect.Bottom += ys;
  }
  TBounds bounds = AClip;
  TRect border;
  // Result 2 means there is nothing to draw, 1 that the border can be cut off. The bounds follow
  // the cut: with the clip at 40, a border of 5 and 30 columns left, the image spans 45 to 75.
  const int32_t trim = GetTransparentImageBorder(tiling, border);
  if (trim == 2) return;
  if (trim == 1) {
    CutBitmap(tiling, border);
    bounds.Left += border.Left;
    bounds.Top += border.Top;
    bounds.Right = bounds.Left + tiling.GetWidth();
    bounds.Bottom = bounds.Top + tiling.GetHeight();
  }
  TPdfImageParams params;
  params.SetImageObjectID(-1);
  params.SetImageGenerationID(-1);
  params.SetImageName(u"<pattern fill>");
  params.SetBounds(bounds);
  FGraphicState->Save();
  try {
    // The matrix stretches the unit square over the bounds. The device must have it before
    // DrawBitmap is called.
    const TCTM user = ComputeUnrotatedUserCTMFromDeviceBounds(bounds);
    FGraphicState->SetCTM(MultiplyCTM(user, FGraphicState->InitCtm));
    params.GetTransformParams().FillTransformParams(user);
    FOutputDev->UpdateCTM(*FGraphicState);
    FOutputDev->DrawBitmap(*FGraphicState, tiling, params);
  } catch (...) {
    FGraphicState->Restore();
    throw;
  }
  FGraphicState->Restore();
}

// The unit square's origin goes to the lower left corner of the bounds and its y axis points up:
// bounds 45, 10, 75, 30 give {30, 0, 0, -20, 45, 30}. The inverse of InitCtm cancels the
// multiplication by InitCtm in the caller.
TCTM TPdfRenderer::ComputeUnrotatedUserCTMFromDeviceBounds(const TBounds& ABounds) const {
  const TCTM device{ABounds.Right - ABounds.Left, 0, 0, -(ABounds.Bottom - ABounds.Top), ABounds.Left, ABounds.Bottom};
  return MultiplyCTM(device, Inverse(FGraphicState->InitCtm));
}

// ACell stays empty when there is no content stream, or when an uncoloured pattern has no
// underlying space; the caller tests for that.
void TPdfRenderer::DrawPatternCellToBitmap(TPSTilingPattern& APattern, TPsColorSpacePattern& ASpace,
                                           TBitmap32& ACell, bool AStroke) {
  const bool uncoloured = APattern.FPaintType == TPsPaintType::PtUncoloredPattern;
  TPsCustomColorSpace* underlying = ASpace.FUnderlyingColorSpace;
  if (uncoloured && !underlying) return;
  if (!APattern.FContentStream) return;
  // Read before Assign below overwrites the current colours.
  const TPsColor components = AStroke ? FGraphicState->GetStrokeColor() : FGraphicState->GetFillColor();
  GraphicStateSave();
  SaveInitalContentGraphicState();
  auto finish = [&] {
    RestoreInitialContentGraphicState();
    GraphicStateRestore();
  };
  try {
    // The cell starts from the state of the content stream's beginning, so line settings and
    // colours in force at the painted path do not leak into it. It also makes GetCTM return the
    // base PatternToDeviceMatrix uses.
    if (FInitialContentStreamGraphicState) FGraphicState->Assign(*FInitialContentStreamGraphicState);
    const TCTM cellMatrix = MultiplyCTM(APattern.FMatrix, FGraphicState->GetCTM());
    // An uncoloured cell may fill as well as stroke, so both colours get the same components;
    // AStroke has merely chosen where they came from.
    if (uncoloured) {
      FGraphicState->SetFillColorSpace(underlying);
      FGraphicState->SetFillColor(components);
      FOutputDev->UpdateFillColor(*FGraphicState);
      FGraphicState->SetStrokeColorSpace(underlying);
      FGraphicState->SetStrokeColor(components);
      FOutputDev->UpdateStrokeColor(*FGraphicState);
    }
    DoRenderPostscriptStreamToBitmap(*APattern.FContentStream, APattern.FResources, cellMatrix, APattern.FBBox, ACell);
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

}  // namespace vl
