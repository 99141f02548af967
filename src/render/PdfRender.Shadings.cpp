// Smooth shadings: shading patterns, the choice between a bitmap of the shading and fills on the
// device, and the geometric routines that turn each shading type into solid-colour pieces.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "PdfImageParams.h"
#include "pdf/colour/PsPattern.h"
#include "pdf/colour/PsShading.Mesh.h"
#include "pdf/colour/PsShading.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.ResourceManager.h"
#include "platform/PdfGraphic.h"
#include "platform/PdfProgress.h"
#include "platform/TranslateFmtStr.h"
#include "raster/Bitmap32ImageConv.h"
#include "render/PDF.BitmapOutputDevice.h"
#include "render/PDF.ImageRenderer.h"
#include "render/PDF.OutputDevice.h"
#include "render/PS.GraphicState.h"
#include "render/PdfRender.h"

namespace vl {

namespace {

// Turns smooth shadings into many small paths of one solid colour each. DoShadingPatternFill clips
// to the path and sets the pattern's matrix; DoRenderShading then draws either into a bitmap of
// its own or straight onto the output device. Both ways meet in ClipAndShade and DoShading, which
// picks the routine for the shading type. Those routines build a path in the graphic state and
// hand it to FillShadingPiece, which fills and clears it. The piece counter and the stop flag are
// shared by a whole shading, and DoShading resets them before the first piece.
constexpr double Pi = std::numbers::pi;
// Splitting into four at each level gives at most 4^6 = 4096 pieces for one domain, triangle or
// patch.
constexpr int32_t MaxShadingDepth = 6;

// Each of the first count components differs by no more than the tolerance.
bool IsSamePSColor(const TPsColor& A, const TPsColor& B, int32_t ACount, float ATolerance) {
  for (int32_t i = 0; i < ACount && i < 8; ++i)
    if (static_cast<float>(std::abs(A.Values[static_cast<size_t>(i)] - B.Values[static_cast<size_t>(i)])) > ATolerance)
      return false;
  return true;
}

// A difference of one whole unit already exceeds 1/256, so components holding whole numbers must
// be equal.
bool SameColor(const TPsColor& A, const TPsColor& B, int32_t ACount) {
  return IsSamePSColor(A, B, ACount, 1.0f / 256);
}

// Whether the triangle's device box is at most one pixel wide and high.
bool WithinOnePixel(const TCTM& M, double xA, double yA, double xB, double yB, double xC, double yC) {
  const double px[3] = {M[0] * xA + M[2] * yA, M[0] * xB + M[2] * yB, M[0] * xC + M[2] * yC};
  const double py[3] = {M[1] * xA + M[3] * yA, M[1] * xB + M[3] * yB, M[1] * xC + M[3] * yC};
  return std::max({px[0], px[1], px[2]}) - std::min({px[0], px[1], px[2]}) <= 1 &&
         std::max({py[0], py[1], py[2]}) - std::min({py[0], py[1], py[2]}) <= 1;
}

// (a + b) shr 1 over the first count components; the others are those of A.
TPsColor MeanColor(const TPsColor& A, const TPsColor& B, int32_t ACount) {
  TPsColor mean = A;
  for (int32_t i = 0; i < ACount && i < 8; ++i) {
    const auto k = static_cast<size_t>(i);
    mean.Values[k] = static_cast<uint8_t>((A.Values[k] + B.Values[k]) >> 1);
  }
  return mean;
}

// Ascending order in place. doAxialShFill takes the outer pair as the range along the axis and the
// middle pair as the stretch of a line inside the clip box.
void BubbleSort(std::array<double, 4>& AValues) {
  for (size_t i = 0; i < 4; ++i)
    for (size_t j = 0; j + 1 < 4 - i; ++j)
      if (AValues[j] > AValues[j + 1]) std::swap(AValues[j], AValues[j + 1]);
}

// The four corners of the shading's "BBox" when it holds four numbers.
bool ShadingBox(TPsCustomShading& AShading, std::array<double, 4>& ABox) {
  TPdfArray* box = AShading.GetBBox();
  if (!box || box->GetCount() != 4) return false;
  for (int32_t i = 0; i < 4; ++i)
    if (!box->GetDoubleValue(i, ABox[static_cast<size_t>(i)])) return false;
  return true;
}

// Adds to the current path without clearing it; ClipAndShade clears before and after.
void RectanglePath(TPSGraphicState& AState, const std::array<double, 4>& ABox) {
  AState.MoveTo(ABox[0], ABox[1]);
  AState.LineTo(ABox[2], ABox[1]);
  AState.LineTo(ABox[2], ABox[3]);
  AState.LineTo(ABox[0], ABox[3]);
  AState.ClosePath();
}

}  // namespace

// Paints the optional background first, then the shading inside a pattern group. For a stroke, the
// path is swapped for its outline while the shading is drawn and put back afterwards. The caller
// must have ruled out tiling patterns, as the cast is unchecked.
void TPdfRenderer::DoShadingPatternFill(TPSCustomPattern* APattern, bool AStroke, bool AEvenOdd) {
  if (FOutputDev->RenderShadings == TPdfShadingRenderType::srtNone) return;
  auto& pattern = static_cast<TPSShadingPattern&>(*APattern);
  TPsCustomShading* shading = pattern.FShading;
  if (!shading) return;
  auto clipToPath = [&] {
    FGraphicState->Clip();
    if (AEvenOdd)
      FOutputDev->EoClip(*FGraphicState);
    else
      FOutputDev->Clip(*FGraphicState);
  };
  if (shading->FHasBackground && shading->FColorSpace) {
    // The background has its own save and restore, so its clip and fill colour do not carry over
    // to the shading.
    GraphicStateSave();
    try {
      clipToPath();
      FGraphicState->SetFillColorSpace(shading->FColorSpace);
      FGraphicState->SetFillColor(shading->FBackground);
      FOutputDev->UpdateFillColor(*FGraphicState);
      FOutputDev->Fill(*FGraphicState);
    } catch (...) {
      GraphicStateRestore();
      throw;
    }
    GraphicStateRestore();
  }
  std::unique_ptr<TPSPath> kept = FGraphicState->GetPath()->Copy();
  if (AStroke) ReplacePathWithOutlinePath();
  // This clip serves to measure the path's box and is undone at once; the lasting one is set by
  // clipToPath inside the group.
  FGraphicState->Save();
  FGraphicState->Clip();
  const TBounds bounds = FGraphicState->GetClipBBox();
  FGraphicState->Restore();
  const int32_t id = FPdfResourceManager ? FPdfResourceManager->GetResourceID(&pattern) : -1;
  FOutputDev->BeginShadingPatternGroup(*FGraphicState, &pattern, bounds, id, TPdfTransformParams());
  try {
    GraphicStateSave();
    try {
      // The path is clipped before the matrix changes, because the pattern's matrix is meant for
      // the shading and not for the path.
      clipToPath();
      FGraphicState->SetCTM(PatternToDeviceMatrix(pattern.FMatrix));
      // Fills sent to the device are in the pattern's space.
      FOutputDev->UpdateCTM(*FGraphicState);
      // The bounds decide the size of the bitmap in DoShFillBitmap; drawing straight to the device
      // does not use them.
      DoRenderShading(shading, GetMinimumBounds(FGraphicState->GetPageBounds(), bounds), u"");
    } catch (...) {
      GraphicStateRestore();
      throw;
    }
    GraphicStateRestore();
    // The original path has to be back before the calls below, or Stroke would work on the
    // outline.
    FGraphicState->SetPath(std::move(kept));
    if (FOutputDev->RenderPatterns == TPdfPatternRenderType::prtImage &&
        FOutputDev->GetOutputFormat() == TPdfOutputFormat::ofPdf) {
      if (AStroke)
        FOutputDev->Stroke(*FGraphicState);
      else
        FOutputDev->Fill(*FGraphicState);
    }
  } catch (...) {
    // Empty once the path was handed back above, so a later exception does not set a null path.
    if (kept) FGraphicState->SetPath(std::move(kept));
    FOutputDev->EndPatternGroup();
    throw;
  }
  FOutputDev->EndPatternGroup();
}

// A std::exception ends here, so a shading that fails does not stop the content after it.
void TPdfRenderer::DoRenderShading(TPsCustomShading* AShading, const TBounds& ABounds, const UnicodeString& AName) {
  if (!AShading) return;
  switch (FOutputDev->RenderShadings) {
    case TPdfShadingRenderType::srtImage:
      // A device that takes no images would drop the bitmap unseen.
      if (!FOutputDev->GetRenderImages()) break;
      try {
        TBitmap32 bitmap;
        TPdfImageParams params;
        // A copy, because DoShFillBitmap narrows the bounds when it trims the bitmap, and the
        // image must be placed by the narrowed ones.
        TBounds bounds = ABounds;
        DoShFillBitmap(AShading, AName, params, bounds, bitmap);
        params.SetBounds(bounds);
        FOutputDev->DrawBitmap(*FGraphicState, bitmap, params);
      } catch (const std::exception&) {
      }
      break;
    case TPdfShadingRenderType::srtFill:
      try {
        FProgress->RaiseStatusDetailEvent(u"Farbverlauf wird gezeichnet..");
        DoShFillDrawToOutputDevice(AShading, AName);
      } catch (const std::exception&) {
      }
      break;
    case TPdfShadingRenderType::srtNone:
      break;
  }
}

// Passing no bounds makes ClipAndShade read the clip box itself, after the shading's own box has
// been applied.
void TPdfRenderer::DoShFillDrawToOutputDevice(TPsCustomShading* AShading, const UnicodeString& AName) {
  if (!AShading->FColorSpace) return;
  GraphicStateSave();
  try {
    ClipAndShade(AShading, AName, *FOutputDev, nullptr);
  } catch (...) {
    GraphicStateRestore();
    throw;
  }
  // The device's fill colour is the state's again.
  GraphicStateRestore();
}

// Draws the shading with a temporary bitmap device and trims the result; ABounds is input and
// output. On the early returns ABitmap and AParams are left as they came.
void TPdfRenderer::DoShFillBitmap(TPsCustomShading* AShading, const UnicodeString& AName, TPdfImageParams& AParams,
                                  TBounds& ABounds, TBitmap32& ABitmap) {
  if (!AShading->FColorSpace) return;
  // Rounded up so that a fraction of a pixel still gets a column: 10.2 becomes 11. The negated
  // test below also refuses NaN.
  const double width = std::ceil(ABounds.Right - ABounds.Left), height = std::ceil(ABounds.Bottom - ABounds.Top);
  if (!(width >= 1 && height >= 1)) return;
  if (width * height > static_cast<double>(MaxImagePixels)) {
    FProgress->RaiseErrorEvent(TranslateFormat(u"Bild konnte nicht erzeugt werden (%d x %d Pixel).",
                                               {static_cast<int64_t>(width), static_cast<int64_t>(height)}));
    return;
  }
  // The bitmap device comes from the class registered for ofBitmap32; without one there is nothing
  // to draw on.
  const TOutputDeviceClass deviceClass = FindOutputDeviceClass(TPdfOutputFormat::ofBitmap32);
  std::unique_ptr<TPdfOutputDevice> created = deviceClass ? deviceClass() : nullptr;
  auto* device = dynamic_cast<TBitmap32OutputDeviceBase*>(created.get());
  if (!device) return;
  // Saves the state alone, since the drawing below goes to the temporary device and not to
  // FOutputDev.
  FGraphicState->Save();
  try {
    // Taken before the matrix is shifted. Afterwards the matrix belongs to the bitmap while the
    // clip still belongs to the page, and a box computed from the two would be displaced.
    const TBounds user = FGraphicState->GetUserClipBBox();
    ABitmap.SetSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
    ABitmap.Clear(0);
    device->SetBitmap32(&ABitmap);
    device->Initialize();
    // The same colour renderer as the real device, so that colours convert in the same way.
    device->SetColorRenderer(FOutputDev->GetColorRenderer());
    device->SetProgress(FProgress);
    device->UpdateAll(*FGraphicState);
    TCTM ctm = FGraphicState->GetCTM();
    // Moves the corner of the bounds to pixel 0, 0: with Left = 100, device position 130 falls
    // into column 30.
    ctm[4] -= ABounds.Left;
    ctm[5] -= ABounds.Top;
    FGraphicState->SetCTM(ctm);
    device->UpdateCTM(*FGraphicState);
    // GouraudFillTriangle reads this flag to stop splitting at pixel size. It is cleared on both
    // ways out, or later drawing to a device would stop there too.
    FShadingIntoBitmap = true;
    ClipAndShade(AShading, AName, *device, &user);
  } catch (...) {
    FShadingIntoBitmap = false;
    FGraphicState->Restore();
    throw;
  }
  FShadingIntoBitmap = false;
  FGraphicState->Restore();
  TRect border;
  if (GetTransparentImageBorder(ABitmap, border) == 1) {
    CutBitmap(ABitmap, border);
    ABounds.Left += border.Left;
    ABounds.Top += border.Top;
    ABounds.Right = ABounds.Left + ABitmap.GetWidth();
    ABounds.Bottom = ABounds.Top + ABitmap.GetHeight();
  }
  // Pixels with some coverage become opaque, 0x40102030 turning into 0xFF102030, so the borders
  // between neighbouring pieces do not stay translucent. Pixels with alpha 0 remain transparent
  // and keep the shape of the shading.
  for (int32_t y = 0; y < ABitmap.GetHeight(); ++y) {
    TColor32* row = ABitmap.GetScanLine(y);
    for (int32_t x = 0; x < ABitmap.GetWidth(); ++x)
      if (row[x] >> 24) row[x] |= 0xFF000000u;
  }
  AParams.SetImageObjectID(-1);
  AParams.SetImageGenerationID(-1);
  AParams.SetImageName(u"<shading image>");
  AParams.SetBounds(ABounds);
  AParams.GetTransformParams().SetTransformType(TTransformParamsType::ttNoTransform);
}

// Changes clip, path and fill space without undoing them, so callers must have saved the state.
void TPdfRenderer::ClipAndShade(TPsCustomShading* AShading, const UnicodeString& AName, TPdfOutputDevice& ADevice,
                                const TBounds* AUserBounds) {
  std::array<double, 4> box{};
  if (ShadingBox(*AShading, box)) {
    // The path is emptied first so that the clip is the box alone, and again afterwards so that
    // the box is not filled with the first piece.
    FGraphicState->ClearPath();
    RectanglePath(*FGraphicState, box);
    FGraphicState->Clip();
    ADevice.Clip(*FGraphicState);
    FGraphicState->ClearPath();
  }
  FGraphicState->SetFillColorSpace(AShading->FColorSpace);
  if (FPdfResourceManager)
    FGraphicState->SetFillColorSpaceResourceID(FPdfResourceManager->GetResourceID(AShading->FColorSpace));
  // Bounds from the caller take precedence; DoShFillBitmap needs that because its matrix is
  // already shifted.
  DoShading(AShading, AName, ADevice, AUserBounds ? *AUserBounds : FGraphicState->GetUserClipBBox());
}

// The path is emptied on entry and exit, as FillShadingPiece fills whatever the path holds. An
// object whose class does not match its type draws nothing.
void TPdfRenderer::DoShading(TPsCustomShading* AShading, const UnicodeString&, TPdfOutputDevice& ADevice,
                             const TBounds& AUserBounds) {
  FGraphicState->ClearPath();
  FShadingPieces = 0;
  FShadingStopped = false;
  switch (AShading->GetShadingType()) {
    case TPsShadingType::stFunction:
      if (auto* s = dynamic_cast<TPSFunctionShading*>(AShading)) doFunctionShFill(*s, ADevice);
      break;
    case TPsShadingType::stAxial:
      if (auto* s = dynamic_cast<TPSAxialShading*>(AShading)) doAxialShFill(*s, AUserBounds, ADevice);
      break;
    case TPsShadingType::stRadial:
      if (auto* s = dynamic_cast<TPSRadialShading*>(AShading)) doRadialShFill(*s, AUserBounds, ADevice);
      break;
    case TPsShadingType::stFreeForm:
      if (auto* s = dynamic_cast<TPsFreeFormTriangleShading*>(AShading)) doFreeFormTriangleShFill(*s, ADevice);
      break;
    case TPsShadingType::stLatticeForm:
      break;
    case TPsShadingType::stCoonPatch:
    case TPsShadingType::stTensor:
      if (auto* s = dynamic_cast<TPSCustomPatchShading*>(AShading)) doPatchMeshShFill(*s, ADevice);
      break;
  }
  FGraphicState->ClearPath();
}

// Fills the current path with one colour and clears it, so the next piece starts afresh. Exactly
// MaxShadingPieces pieces are filled; the next call raises the error, sets FShadingStopped and
// returns false. Later calls stay silent, and the routines poll the flag to leave their loops.
bool TPdfRenderer::FillShadingPiece(TPdfOutputDevice& ADevice, const TPsColor& AColor) {
  if (FShadingStopped || ++FShadingPieces > MaxShadingPieces) {
    if (!FShadingStopped)
      FProgress->RaiseErrorEvent(
          TranslateFormat(u"Farbverlauf mit zu vielen Teilflächen: nach %d Teilflächen abgebrochen.",
                          {MaxShadingPieces}));
    FShadingStopped = true;
    FGraphicState->ClearPath();
    return false;
  }
  FGraphicState->SetFillColor(AColor);
  ADevice.UpdateFillColor(*FGraphicState);
  ADevice.Fill(*FGraphicState);
  FGraphicState->ClearPath();
  return true;
}

// Function-based shadings: the domain split into quarters until a cell is uniform, at most six times.

void TPdfRenderer::doFunctionShFill(TPSFunctionShading& AShading, TPdfOutputDevice& ADevice) {
  const TDomainArray& d = AShading.FDomain;
  doFunctionShFill1(AShading,
                    {AShading.GetColor(d[0], d[2]), AShading.GetColor(d[0], d[3]), AShading.GetColor(d[1], d[2]),
                     AShading.GetColor(d[1], d[3])},
                    ADevice, 0, d[0], d[2], d[1], d[3]);
}

void TPdfRenderer::doFunctionShFill1(TPSFunctionShading& AShading, const std::array<TPsColor, 4>& C,
                                     TPdfOutputDevice& ADevice, int32_t ADepth, double xa, double ya, double xb,
                                     double yb) {
  if (FShadingStopped) return;
  const int32_t n = AShading.FColorSpace ? AShading.FColorSpace->GetColorComponents() : 0;
  const bool uniform =
      SameColor(C[0], C[1], n) && SameColor(C[1], C[2], n) && SameColor(C[2], C[3], n) && SameColor(C[3], C[0], n);
  // Equal corners do not count at depth 0: a function may return to the same value at all four
  // corners of the domain and still vary inside. The domain is therefore split at least once.
  if ((uniform && ADepth > 0) || ADepth == MaxShadingDepth) {
    const TPsColor color = AShading.GetColor((xa + xb) / 2, (ya + yb) / 2);
    AddMappedRectangle(*FGraphicState, AShading.FMatrix, xa, ya, xb, yb);
    // A path that is not filled must be dropped here, or it would become part of the next piece.
    if (ADevice.IsSuppressedContent())
      FGraphicState->ClearPath();
    else
      FillShadingPiece(ADevice, color);
    return;
  }
  // The five new colours at the edge midpoints and the centre are shared by the four quarters,
  // which saves evaluating the function again for each corner.
  const double xm = (xa + xb) / 2, ym = (ya + yb) / 2;
  const TPsColor left = AShading.GetColor(xa, ym), right = AShading.GetColor(xb, ym);
  const TPsColor top = AShading.GetColor(xm, ya), bottom = AShading.GetColor(xm, yb);
  const TPsColor centre = AShading.GetColor(xm, ym);
  doFunctionShFill1(AShading, {C[0], left, top, centre}, ADevice, ADepth + 1, xa, ya, xm, ym);
  doFunctionShFill1(AShading, {left, C[1], centre, bottom}, ADevice, ADepth + 1, xa, ym, xm, yb);
  doFunctionShFill1(AShading, {top, centre, C[2], right}, ADevice, ADepth + 1, xm, ya, xb, ym);
  doFunctionShFill1(AShading, {centre, bottom, right, C[3]}, ADevice, ADepth + 1, xm, ym, xb, yb);
}

// Axial shadings: 256 strips across the axis over the part of the clip box the parameter range covers.

void TPdfRenderer::doAxialShFill(TPSAxialShading& AShading, const TBounds& U, TPdfOutputDevice& ADevice) {
  if (!AShading.FColorSpace || AShading.FCoords.size() < 4) return;
  const double x0 = AShading.FCoords[0], y0 = AShading.FCoords[1];
  const double dx = AShading.FCoords[2] - x0, dy = AShading.FCoords[3] - y0;
  const double t0 = AShading.FDomain0, t1 = AShading.FDomain1;
  double tMin = 0, tMax = 0;
  // With an axis shorter than this the range stays 0 to 0, all strips have no width and the
  // division by the squared length is avoided.
  if (std::fabs(dx) >= 0.01 || std::fabs(dy) >= 0.01) {
    const double k = 1 / (dx * dx + dy * dy);
    // Position along the axis: for an axis from (0, 0) to (100, 0), X = 25 gives 0.25.
    auto at = [&](double X, double Y) { return k * (dx * (X - x0) + dy * (Y - y0)); };
    std::array<double, 4> t{at(U.Left, U.Top), at(U.Right, U.Top), at(U.Left, U.Bottom), at(U.Right, U.Bottom)};
    BubbleSort(t);
    tMin = t[0];
    tMax = t[3];
    // Without extension nothing is painted before the start or after the end. With it the range
    // stays open, and colorAt repeats the end colour.
    if (tMin < 0 && !AShading.FExtend0) tMin = 0;
    if (tMax > 1 && !AShading.FExtend1) tMax = 1;
  }
  auto colorAt = [&](double t) { return AShading.GetColor(t < 0 ? t0 : t > 1 ? t1 : t0 + t * (t1 - t0)); };
  std::array<double, 257> T{};
  T[0] = tMin;
  T[256] = tMax;
  // Fills the positions by halving: 128 first, then 64 and 192, then the odd multiples of 32. Both
  // neighbours at distance step are already known, which is why the steps must run from large to
  // small.
  for (int32_t step = 128; step >= 1; step /= 2)
    for (int32_t i = step; i < 256; i += 2 * step) T[static_cast<size_t>(i)] = (T[static_cast<size_t>(i - step)] + T[static_cast<size_t>(i + step)]) / 2;
  std::array<TPsColor, 257> colors{};
  // A failure at the first position leaves a default colour and goes on; a failure at a later one
  // ends the shading.
  try {
    colors[0] = colorAt(tMin);
  } catch (const std::exception&) {
    colors[0] = TPsColor{};
  }
  for (size_t i = 1; i < colors.size(); ++i) colors[i] = colorAt(T[i]);
  // Finds how far the line through t, perpendicular to the axis, runs inside the box; its points
  // are (px - s * dy, py + s * dx). An axis parallel to x or y has two crossings, others have
  // four.
  auto extent = [&](double t, double& px, double& py, double& sLo, double& sHi) {
    px = x0 + t * dx;
    py = y0 + t * dy;
    sLo = sHi = 0;
    if (dx == 0 && dy == 0) return;
    if (dy == 0) {
      sLo = (U.Top - py) / dx;
      sHi = (U.Bottom - py) / dx;
    } else if (dx == 0) {
      sLo = (U.Left - px) / -dy;
      sHi = (U.Right - px) / -dy;
    } else {
      // Of the four crossings the middle two bound the stretch inside the box. For a box from 0 to
      // 10, dx = dy = 1 and the point (3, 3), the sorted values are -7, -3, 3, 7; s from -3 to 3
      // runs from (6, 0) to (0, 6).
      std::array<double, 4> s{(U.Top - py) / dx, (U.Bottom - py) / dx, (U.Left - px) / -dy, (U.Right - px) / -dy};
      BubbleSort(s);
      sLo = s[1];
      sHi = s[2];
      return;
    }
    if (sLo > sHi) std::swap(sLo, sHi);
  };
  const int32_t n = AShading.FColorSpace->GetColorComponents();
  for (size_t k = 0; k < 256 && !FShadingStopped; ++k) {
    double ax = 0, ay = 0, aLo = 0, aHi = 0, bx = 0, by = 0, bLo = 0, bHi = 0;
    extent(T[k], ax, ay, aLo, aHi);
    extent(T[k + 1], bx, by, bLo, bHi);
    FGraphicState->MoveTo(ax - aLo * dy, ay + aLo * dx);
    FGraphicState->LineTo(ax - aHi * dy, ay + aHi * dx);
    FGraphicState->LineTo(bx - bHi * dy, by + bHi * dx);
    FGraphicState->LineTo(bx - bLo * dy, by + bLo * dx);
    FGraphicState->ClosePath();
    TPsColor color = colors[k + 1];
    // Even strips take the rounded mean of the colours at k and k + 2, odd ones the colour at k +
    // 1. The last even k is 254, so k + 2 stays within the 257 entries.
    if (k % 2 == 0) {
      for (int32_t c = 0; c < n && c < 8; ++c) {
        const auto i = static_cast<size_t>(c);
        color.Values[i] = static_cast<uint8_t>(std::nearbyint((colors[k].Values[i] + colors[k + 2].Values[i]) / 2.0));
      }
    }
    FillShadingPiece(ADevice, color);
  }
}

// Radial shadings: bands between circles, merged where the colour stays the same.

void TPdfRenderer::doRadialShFill(TPSRadialShading& AShading, const TBounds& U, TPdfOutputDevice& ADevice) {
  if (ADevice.RenderShadings == TPdfShadingRenderType::srtNone || AShading.FCoords.size() < 6) return;
  const double x0 = AShading.FCoords[0], y0 = AShading.FCoords[1], r0 = AShading.FCoords[2];
  const double x1 = AShading.FCoords[3], y1 = AShading.FCoords[4], r1 = AShading.FCoords[5];
  const double t0 = AShading.FDomain0, t1 = AShading.FDomain1;
  bool nested = false;
  double theta = 0, sz = 0;
  if (x0 == x1 && y0 == y1) {
    nested = true;
  } else if (r0 != r1) {
    // sz is where the radius is 0, the apex of the cone. One circle lies inside the other when the
    // radii differ by at least the distance of the centres; the sine of the cone's half angle is
    // that ratio. Taken from the apex (r0 over the apex's distance from c0) the same values become
    // 0 / 0 when r0 is 0.
    sz = -r0 / (r1 - r0);
    // With centres 10 apart and radii 5 and 8 the ratio is 0.3, so the circles are not nested. A
    // ratio above 1 is capped because asin has no value for it. The sign of theta tells whether
    // the circles grow or shrink.
    const double q = std::fabs(r1 - r0) / std::hypot(x1 - x0, y1 - y0);
    nested = q >= 1;
    theta = std::asin(std::min(q, 1.0));
    if (r0 > r1) theta = -theta;
  }
  const double alpha = nested ? 0 : std::atan2(y1 - y0, x1 - x0);
  double sMin = 0, sMax = 1;
  if (!nested) {
    // Starts inverted so that the first values replace the limits.
    sMin = 1;
    sMax = 0;
    auto take = [&](double numerator, double denominator) {
      // A side of the circle that does not move gives no limit, and the division must be skipped.
      if (denominator == 0) return;
      const double v = numerator / denominator;
      if (v < sMin)
        sMin = v;
      else if (v > sMax)
        sMax = v;
    };
    // Each call finds the s at which the circle has just left the box on one side. With radius 10,
    // centres at x = 0 and 100 and the box's right edge at 190, the circle's left side reaches it
    // at (190 + 10) / 100 = 2.
    take(U.Left - (x0 + r0), (x1 + r1) - (x0 + r0));
    take(U.Right - (x0 - r0), (x1 - r1) - (x0 - r0));
    take(U.Top - (y0 + r0), (y1 + r1) - (y0 + r0));
    take(U.Bottom - (y0 - r0), (y1 - r1) - (y0 - r0));
    // Beyond the apex the radius would be negative, so the range ends there. For radii 2 and 6 the
    // apex lies at -2 / 4 = -0.5.
    if (r0 < r1 && sMin < sz) sMin = sz;
    if (r0 > r1 && sMax > sz) sMax = sz;
    if (!AShading.FExtend0 && sMin < 0) sMin = 0;
    if (!AShading.FExtend1 && sMax > 1) sMax = 1;
  }
  // Estimates the larger radius in device units and picks enough corners to keep the polygon
  // within about 0.1 unit of the circle. A radius of 50 gives pi / acos(0.998), about 50 corners.
  // For huge radii acos reaches 0, the quotient is infinite and 200 is used.
  const TCTM& ctm = FGraphicState->GetCTM();
  const double m = std::max({std::fabs(ctm[0]), std::fabs(ctm[1]), std::fabs(ctm[2]), std::fabs(ctm[3])}) *
                   std::max(r0, r1);
  int32_t n = 3;
  if (m >= 1) {
    const float corners = static_cast<float>(Pi / std::acos(1 - 0.1 / m));
    n = std::isfinite(corners) ? static_cast<int32_t>(std::clamp(std::nearbyint(corners), 3.0f, 200.0f)) : 200;
  }
  // The domain may run downwards, but std::clamp needs its limits in ascending order.
  const double tLo = std::min(t0, t1), tHi = std::max(t0, t1);
  auto sAt = [&](int32_t i) { return i == 256 ? sMax : sMin + (sMax - sMin) * i / 256; };
  std::array<TPsColor, 257> colors{};
  std::array<bool, 257> known{};
  // Colours are kept because the search below asks for the same positions repeatedly. Positions in
  // an extension are clamped to the colour at the end of the domain.
  auto colorAt = [&](int32_t i) -> const TPsColor& {
    const auto k = static_cast<size_t>(i);
    if (!known[k]) {
      colors[k] = AShading.GetColor(std::clamp(t0 + sAt(i) * (t1 - t0), tLo, tHi));
      known[k] = true;
    }
    return colors[k];
  };
  auto point = [&](double cx, double cy, double r, double angle, bool first) {
    const double px = cx + r * std::cos(angle), py = cy + r * std::sin(angle);
    if (first)
      FGraphicState->MoveTo(px, py);
    else
      FGraphicState->LineTo(px, py);
  };
  // The direction matters: two circles drawn in opposite directions leave the inner one unfilled
  // when the path is filled as a whole.
  auto circle = [&](double cx, double cy, double r, double direction) {
    point(cx, cy, r, 0, true);
    for (int32_t k = 1; k < n; ++k) point(cx, cy, r, direction * 2 * Pi * k / n, false);
    FGraphicState->ClosePath();
  };
  const int32_t components = AShading.FColorSpace ? AShading.FColorSpace->GetColorComponents() : 0;
  int32_t ia = 0;
  TPsColor A = colorAt(0);
  // Each round covers the band from ia to ib and continues at ib, so bands share their edges. ib
  // is at least ia + 1, which guarantees progress.
  while (ia < 256 && !FShadingStopped) {
    int32_t ib = 256;
    TPsColor B = colorAt(256);
    while (ib - ia > 1) {
      if (SameColor(B, A, components)) {
        // Equal colours at both ends do not prove the part between is uniform, so it is walked
        // step by step. If the colour at 64 equals that at 0 but the one at 41 differs, the band
        // ends at 40.
        int32_t i = ia + 1;
        while (i <= ib && SameColor(colorAt(i), A, components)) ++i;
        ib = std::max(i - 1, ia + 1);
        B = colorAt(ib);
        break;
      }
      ib = (ia + ib) / 2;
      B = colorAt(ib);
    }
    TPsColor band = A;
    for (size_t c = 0; c < 8; ++c) band.Values[c] = static_cast<uint8_t>((A.Values[c] + B.Values[c]) >> 1);
    const double sa = sAt(ia), sb = sAt(ib);
    const double xa = x0 + sa * (x1 - x0), ya = y0 + sa * (y1 - y0), ra = r0 + sa * (r1 - r0);
    const double xb = x0 + sb * (x1 - x0), yb = y0 + sb * (y1 - y0), rb = r0 + sb * (r1 - r0);
    if (nested) {
      circle(xa, ya, ra, 1);
      circle(xb, yb, rb, -1);
    } else {
      // The angles at which the common tangents touch the circles. Two outlines together cover the
      // band: the first joins the front arc of circle b to the rear arc of circle a, the second
      // the other two arcs. With alpha and theta 0, the first runs from 90 to -90 degrees on b and
      // returns on a from -90 to -270.
      const double delta = alpha + theta + Pi / 2, back = alpha - theta - Pi / 2;
      point(xa, ya, ra, delta, true);
      for (int32_t k = 0; k < n; ++k) point(xb, yb, rb, delta - (double(k) / n) * (2 * theta + Pi), false);
      for (int32_t k = 0; k < n; ++k) point(xa, ya, ra, back + (double(k) / n) * (2 * theta - Pi), false);
      FGraphicState->ClosePath();
      point(xa, ya, ra, delta, true);
      for (int32_t k = 0; k < n; ++k) point(xb, yb, rb, delta + (double(k) / n) * (Pi - 2 * theta), false);
      for (int32_t k = 0; k < n; ++k) point(xa, ya, ra, back + (double(k) / n) * (2 * theta + Pi), false);
      FGraphicState->ClosePath();
    }
    FillShadingPiece(ADevice, band);
    ia = ib;
    A = B;
  }
  // Without nesting, the extensions were already drawn as bands.
  if (!nested || FShadingStopped) return;
  const bool extend0 = AShading.FExtend0, extend1 = AShading.FExtend1;
  // The inner extension: a disc over the smaller circle in the colour of that circle's end of the
  // domain.
  if (((extend0 && r0 <= r1) || (extend1 && r1 < r0)) && !ADevice.IsSuppressedContent()) {
    if (r0 > r1)
      circle(x1, y1, r1, 1);
    else
      circle(x0, y0, r0, 1);
    FillShadingPiece(ADevice, AShading.GetColor(r0 > r1 ? t1 : t0));
  }
  // The outer extension: the clip box with the larger circle left out. With Top the smaller value,
  // the box and the circle run in opposite directions, which keeps the inside of the circle free.
  if (((extend0 && r0 > r1) || (extend1 && r1 >= r0)) && !ADevice.IsSuppressedContent()) {
    FGraphicState->MoveTo(U.Left, U.Top);
    FGraphicState->LineTo(U.Left, U.Bottom);
    FGraphicState->LineTo(U.Right, U.Bottom);
    FGraphicState->LineTo(U.Right, U.Top);
    FGraphicState->ClosePath();
    if (r0 > r1)
      circle(x0, y0, r0, 1);
    else
      circle(x1, y1, r1, 1);
    FillShadingPiece(ADevice, AShading.GetColor(r0 > r1 ? t0 : t1));
  }
}

// Triangle meshes: each triangle split at its edge midpoints until its corners agree, at most six times.

void TPdfRenderer::doFreeFormTriangleShFill(TPsFreeFormTriangleShading& AShading, TPdfOutputDevice& ADevice) {
  if (ADevice.IsSuppressedContent()) return;
  const int32_t n = AShading.FColorSpace ? AShading.FColorSpace->GetColorComponents() : 0;
  for (int32_t i = 0; i < AShading.GetTriangleCount() && !FShadingStopped; ++i) {
    double xA = 0, yA = 0, xB = 0, yB = 0, xC = 0, yC = 0;
    TPsColor cA, cB, cC;
    AShading.GetTriangle(i, xA, yA, cA, xB, yB, cB, xC, yC, cC);
    FGraphicState->Save();
    GouraudFillTriangle(cA, cB, ADevice, 0, n, cC, xA, yA, xB, yB, xC, yC);
    FGraphicState->Restore();
  }
}

// Recursive; the colour of the third corner comes after the depth and the component count in the
// parameter list, so take care when adding calls.
void TPdfRenderer::GouraudFillTriangle(const TPsColor& cA, const TPsColor& cB, TPdfOutputDevice& ADevice,
                                       int32_t ADepth, int32_t N, const TPsColor& cC, double xA, double yA, double xB,
                                       double yB, double xC, double yC) {
  if (FShadingStopped || FProgress->GetAborted()) return;
  // The pixel test applies to bitmaps alone, where splitting further would change nothing visible.
  // The flat piece takes the colour of corner A.
  if ((SameColor(cA, cB, N) && SameColor(cB, cC, N)) || ADepth == MaxShadingDepth ||
      (FShadingIntoBitmap && WithinOnePixel(FGraphicState->GetCTM(), xA, yA, xB, yB, xC, yC))) {
    FGraphicState->MoveTo(xA, yA);
    FGraphicState->LineTo(xB, yB);
    FGraphicState->LineTo(xC, yC);
    FGraphicState->ClosePath();
    FillShadingPiece(ADevice, cA);
    return;
  }
  // Neighbouring pieces use the same edge midpoints. The four calls below cover the three corner
  // triangles and the one in the middle, which has a midpoint at every corner.
  const double xAB = (xA + xB) / 2, yAB = (yA + yB) / 2, xBC = (xB + xC) / 2, yBC = (yB + yC) / 2;
  const double xCA = (xC + xA) / 2, yCA = (yC + yA) / 2;
  const TPsColor cAB = MeanColor(cA, cB, N), cBC = MeanColor(cB, cC, N), cCA = MeanColor(cC, cA, N);
  const int32_t d = ADepth + 1;
  GouraudFillTriangle(cA, cAB, ADevice, d, N, cCA, xA, yA, xAB, yAB, xCA, yCA);
  GouraudFillTriangle(cAB, cB, ADevice, d, N, cBC, xAB, yAB, xB, yB, xBC, yBC);
  GouraudFillTriangle(cAB, cBC, ADevice, d, N, cCA, xAB, yAB, xBC, yBC, xCA, yCA);
  GouraudFillTriangle(cCA, cBC, ADevice, d, N, cC, xCA, yCA, xBC, yBC, xC, yC);
}

// Patch meshes: each patch split in both directions until its corners agree; large meshes flat.

void TPdfRenderer::doPatchMeshShFill(TPSCustomPatchShading& AShading, TPdfOutputDevice& ADevice) {
  if (FOutputDev->IsSuppressedContent()) return;
  const int32_t count = AShading.GetPatchCount();
  if (count > 128) {
    doCoonPatchShFillOld(AShading, ADevice);
    return;
  }
  // A larger start depth leaves fewer levels: up to 4096 pieces for a patch in a mesh of 16 or
  // fewer, 1024 up to 64 and 256 up to 128. The whole mesh thus needs at most 65536.
  const int32_t depth = count <= 16 ? 0 : count <= 64 ? 1 : 2;
  const bool parameterized = AShading.GetIsParameterized();
  const int32_t n = AShading.FColorSpace ? AShading.FColorSpace->GetColorComponents() : 0;
  // In a parameterized mesh the first value is a function parameter and not a colour component, so
  // it alone is compared, against 0.5 % of the parameter's range.
  const int32_t compared = parameterized ? 1 : n;
  const double tolerance =
      parameterized ? (AShading.GetParameterDomainMax(0) - AShading.GetParameterDomainMin(0)) * 0.005 : 3.0 / 256;
  FProgress->RaiseStatusDetailEvent(u"Farbverlauf wird gezeichnet..");
  for (int32_t i = 0; i < count && !FShadingStopped; ++i)
    FillPatch(AShading.GetPatch(i), n, ADevice, AShading, tolerance, depth, compared);
}

namespace {

// De Casteljau halving of the cubic with the control points at the four indices.
void SplitCubic(const std::array<double, 16>& P, const std::array<int32_t, 4>& AIndex, std::array<double, 16>& AFirst,
                std::array<double, 16>& ASecond) {
  const double p0 = P[static_cast<size_t>(AIndex[0])], p1 = P[static_cast<size_t>(AIndex[1])];
  const double p2 = P[static_cast<size_t>(AIndex[2])], p3 = P[static_cast<size_t>(AIndex[3])];
  const double p01 = (p0 + p1) / 2, p12 = (p1 + p2) / 2, p23 = (p2 + p3) / 2;
  const double p012 = (p01 + p12) / 2, p123 = (p12 + p23) / 2, mid = (p012 + p123) / 2;
  const std::array<double, 4> first{p0, p01, p012, mid}, second{mid, p123, p23, p3};
  for (size_t i = 0; i < 4; ++i) {
    AFirst[static_cast<size_t>(AIndex[i])] = first[i];
    ASecond[static_cast<size_t>(AIndex[i])] = second[i];
  }
}

// The left and right halves (columns), each then split into the upper and lower half (rows).
void SplitPatch(const TPSPatch& APatch, std::array<TPSPatch, 4>& AParts) {
  TPSPatch left, right;
  for (int32_t r = 0; r < 4; ++r) {
    const std::array<int32_t, 4> row{4 * r, 4 * r + 1, 4 * r + 2, 4 * r + 3};
    SplitCubic(APatch.X, row, left.X, right.X);
    SplitCubic(APatch.Y, row, left.Y, right.Y);
  }
  // Upper left, lower left, upper right, lower right.
  for (int32_t c = 0; c < 4; ++c) {
    const std::array<int32_t, 4> column{c, 4 + c, 8 + c, 12 + c};
    SplitCubic(left.X, column, AParts[0].X, AParts[1].X);
    SplitCubic(left.Y, column, AParts[0].Y, AParts[1].Y);
    SplitCubic(right.X, column, AParts[2].X, AParts[3].X);
    SplitCubic(right.Y, column, AParts[2].Y, AParts[3].Y);
  }
}

}  // namespace

// Corner colours 0, 1, 2 and 3 belong to the grid points (0, 0), (0, 3), (3, 0) and (3, 3). N is
// the number of components to average, K the number to compare.
void TPdfRenderer::FillPatch(const TPSPatch& APatch, int32_t N, TPdfOutputDevice& ADevice,
                             TPSCustomPatchShading& AShading, double ATolerance, int32_t ADepth, int32_t K) {
  if (FShadingStopped || FProgress->GetAborted()) return;
  const std::array<TPsColor, 4>& C = APatch.Color;
  const auto tolerance = static_cast<float>(ATolerance);
  // Compares neighbours around the edge, in the order 0, 1, 3, 2. Opposite corners may thus differ
  // by up to twice the tolerance.
  const bool uniform = IsSamePSColor(C[0], C[1], K, tolerance) && IsSamePSColor(C[1], C[3], K, tolerance) &&
                       IsSamePSColor(C[3], C[2], K, tolerance) && IsSamePSColor(C[2], C[0], K, tolerance);
  if (uniform || ADepth == MaxShadingDepth) {
    auto at = [&](int32_t r, int32_t c) {
      const auto i = static_cast<size_t>(4 * r + c);
      return std::pair{APatch.X[i], APatch.Y[i]};
    };
    auto curve = [&](std::pair<int32_t, int32_t> a, std::pair<int32_t, int32_t> b, std::pair<int32_t, int32_t> e) {
      const auto [ax, ay] = at(a.first, a.second);
      const auto [bx, by] = at(b.first, b.second);
      const auto [ex, ey] = at(e.first, e.second);
      FGraphicState->CurveTo(ax, ay, bx, by, ex, ey);
    };
    // Walks the outline along the first row, down the last column, back along the last row and up
    // the first column. The four inner control points do not shape the piece.
    const auto [sx, sy] = at(0, 0);
    FGraphicState->MoveTo(sx, sy);
    curve({0, 1}, {0, 2}, {0, 3});
    curve({1, 3}, {2, 3}, {3, 3});
    curve({3, 2}, {3, 1}, {3, 0});
    curve({2, 0}, {1, 0}, {0, 0});
    FGraphicState->ClosePath();
    // A parameter becomes a colour at this last step, so the splitting interpolates the parameter
    // and the function's colour changes inside a patch are kept.
    FillShadingPiece(ADevice, AShading.GetIsParameterized() ? AShading.GetParameterizedColor(C[0].Values[0]) : C[0]);
    return;
  }
  std::array<TPSPatch, 4> parts;
  SplitPatch(APatch, parts);
  // Means along the four edges; the centre is the mean of the left and right edge means. Parts
  // that touch get the same value at their common corners.
  const TPsColor m01 = MeanColor(C[0], C[1], N), m02 = MeanColor(C[0], C[2], N);
  const TPsColor m13 = MeanColor(C[1], C[3], N), m23 = MeanColor(C[2], C[3], N);
  const TPsColor centre = MeanColor(m02, m13, N);
  parts[0].Color = {C[0], m01, m02, centre};
  parts[1].Color = {m02, centre, C[2], m23};
  parts[2].Color = {m01, C[1], centre, m13};
  parts[3].Color = {centre, m13, m23, C[3]};
  for (const TPSPatch& part : parts) FillPatch(part, N, ADevice, AShading, ATolerance, ADepth + 1, K);
}

// One flat piece per patch in the colour of its first corner, with no subdivision, which keeps the
// number of pieces equal to the number of patches.
void TPdfRenderer::doCoonPatchShFillOld(TPSCustomPatchShading& AShading, TPdfOutputDevice& ADevice) {
  if (!AShading.FColorSpace || ADevice.IsSuppressedContent()) return;
  const int32_t n = AShading.FColorSpace->GetColorComponents();
  for (const TCoonsVertexData& patch : AShading.GetVertexDataArray()) {
    if (FShadingStopped) return;
    TPsColor color;
    for (int32_t i = 0; i < n && i < 8; ++i) color.Values[static_cast<size_t>(i)] = patch.Colors[0].Values[static_cast<size_t>(i)];
    const auto& q = patch.Coords;
    FGraphicState->MoveTo(q[0].X, q[0].Y);
    // The 12 points run around the patch. The loop starts curves at points 1, 4 and 7; the fourth
    // curve uses points 10 and 11 and returns to point 0, which closes the outline.
    for (size_t i = 1; i + 2 < 12; i += 3) FGraphicState->CurveTo(q[i].X, q[i].Y, q[i + 1].X, q[i + 1].Y, q[i + 2].X, q[i + 2].Y);
    FGraphicState->CurveTo(q[10].X, q[10].Y, q[11].X, q[11].Y, q[0].X, q[0].Y);
    FillShadingPiece(ADevice, color);
  }
}

}  // namespace vl
