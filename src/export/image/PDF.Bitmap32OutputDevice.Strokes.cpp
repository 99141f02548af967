// Strokes: each polyline outlined by the stroke builder in a space scaled for thin lines, then
// filled through the stroke filler.
#include <algorithm>
#include <cmath>

#include "export/image/PDF.Bitmap32OutputDevice.h"
#include "raster/RasterLib_Misc.h"
#include "raster/RasterLib_VectorUtils.h"
#include "render/PS.GraphicState.h"
#include "render/PdfRender.h"

namespace vl {

namespace {

// Stroke-space coordinates stay well inside the builder's 16.16 range.
constexpr double MaxStrokeCoordinate = 30000;

// The factor by which a path is enlarged before a thin line is outlined, so that the builder's
// fixed-point steps are small against the line width. It comes from the largest absolute
// coordinate: up to 5000 gives 6 and up to 10000 gives 3, and both products end at 30000, the
// limit FitsStrokeSpace tests.
double ThinLineScale(const TArrayOfArrayOfFloatPoint& APolygons, double AWidth) {
  double largest = 0;
  for (const TArrayOfFloatPoint& polygon : APolygons)
    for (const TFloatPoint& p : polygon) largest = std::max({largest, std::fabs(double(p.X)), std::fabs(double(p.Y))});
  if (largest <= 5000) return 6;
  if (largest <= 10000) return 3;
  // For larger paths the factor is the smallest 32767 / (3 * width + |coordinate|). A coordinate
  // of 12000 with width 1 gives 32767 / 12003, about 2.73; one of 40000 gives less than 1, so 1 is
  // returned at once and the path keeps its size.
  double m = 1e300;
  for (const TArrayOfFloatPoint& polygon : APolygons)
    for (const TFloatPoint& p : polygon) {
      m = std::min({m, 32767 / (3 * AWidth + std::fabs(double(p.Y))), 32767 / (3 * AWidth + std::fabs(double(p.X)))});
      if (m < 1) return 1;
    }
  return m > 1 ? m : 1;
}

// The test is a negated <=, so a NaN coordinate fails it too. Such a path goes to StrokeInPixels,
// where MapPolygons drops the polygon that holds the NaN.
bool FitsStrokeSpace(const TArrayOfArrayOfFloatPoint& APolygons) {
  for (const TArrayOfFloatPoint& polygon : APolygons)
    for (const TFloatPoint& p : polygon)
      if (!(std::fabs(p.X) <= MaxStrokeCoordinate && std::fabs(p.Y) <= MaxStrokeCoordinate)) return false;
  return true;
}

// The pieces of a polyline inside the rectangle (Liang-Barsky on each segment).
TArrayOfArrayOfFloatPoint ClipPolyline(const TArrayOfFloatPoint& APoints, const TFloatRect& R, bool& AWhole) {
  TArrayOfArrayOfFloatPoint pieces;
  AWhole = true;
  auto inside = [&R](const TFloatPoint& p) { return p.X >= R.Left && p.X <= R.Right && p.Y >= R.Top && p.Y <= R.Bottom; };
  for (const TFloatPoint& p : APoints) AWhole = AWhole && inside(p);
  // A polyline that lies fully inside comes back unchanged, and AWhole stays true to tell the
  // caller that a closed line may still be closed. An empty polyline counts as whole and gives one
  // empty piece.
  if (AWhole) return {APoints};
  TArrayOfFloatPoint current;
  for (size_t i = 0; i + 1 < APoints.size(); ++i) {
    const double x0 = APoints[i].X, y0 = APoints[i].Y, dx = APoints[i + 1].X - x0, dy = APoints[i + 1].Y - y0;
    // t0 and t1 bound the visible part of the segment as fractions of its length. From x -10 to 30
    // against edges at 0 and 20, the left edge gives t0 = 10 / 40 = 0.25 and the right edge t1 =
    // 30 / 40 = 0.75.
    double t0 = 0, t1 = 1;
    bool visible = true;
    for (const auto& [p, q] : {std::pair{-dx, x0 - R.Left}, std::pair{dx, R.Right - x0}, std::pair{-dy, y0 - R.Top},
                               std::pair{dy, R.Bottom - y0}}) {
      // The segment runs parallel to this edge, so there is no crossing to divide out; a negative
      // q means that it lies outside. A segment of length zero inside the rectangle passes all
      // four edges and is kept.
      if (p == 0) {
        if (q < 0) visible = false;
      } else if (const double t = q / p; p < 0) {
        t0 = std::max(t0, t);
      } else {
        t1 = std::min(t1, t);
      }
    }
    if (!visible || t0 > t1) {
      if (current.size() > 1) pieces.push_back(std::move(current));
      current.clear();
      continue;
    }
    const TFloatPoint a{static_cast<float>(x0 + t0 * dx), static_cast<float>(y0 + t0 * dy)};
    const TFloatPoint b{static_cast<float>(x0 + t1 * dx), static_cast<float>(y0 + t1 * dy)};
    // A new piece begins only when none is running or the segment enters from outside. Otherwise a
    // is the end point of the previous segment, which the piece already holds, and only b is
    // added.
    if (current.empty() || t0 > 0) {
      if (current.size() > 1) pieces.push_back(std::move(current));
      current = {a};
    }
    current.push_back(b);
    // The segment leaves the rectangle, so the piece ends at the border. A later re-entry starts
    // another piece, and no line is drawn along the border between the two.
    if (t1 < 1) {
      pieces.push_back(std::move(current));
      current.clear();
    }
  }
  if (current.size() > 1) pieces.push_back(std::move(current));
  return pieces;
}

}  // namespace

void TBitmap32OutputDevice::Stroke(TPSGraphicState& AGraphicState) {
  UpdateClip();
  // The opacity byte times 256 is the fixed-point alpha: 255 gives 65280, against the 65536 that
  // Initialize sets.
  FPdfBlendFunctions.SetConstantAlpha(FStrokeOpacity * 256);
  StrokeInternal(AGraphicState, ConvertPsPathToFloatPointArray(AGraphicState), false);
}

void TBitmap32OutputDevice::DrawPolyline(const TArrayOfFixedPoint& APoints, float AWidth, TEndStyle AEndStyle,
                                         bool AHairline) {
  // A line needs two points; empty pieces and single points draw nothing.
  if (APoints.size() < 2) return;
  FLine32.SetEndStyle(AEndStyle);
  TArrayOfFixedPoint outline;
  // The outline is in the space of the points passed in, and FLineTransform takes it to pixels.
  // The hairline branch replaces this with the identity, because its points are mapped before they
  // are outlined.
  TMatrix toPixels = FLineTransform;
  try {
    if (AHairline) {
      // One pixel wide at any zoom: the points go to pixels first, clipped to the bitmap.
      TArrayOfArrayOfFloatPoint pixels = MapPolygons({AFixedToAFloat(APoints)}, FLineTransform);
      if (pixels.empty()) return;
      // The box reaches four pixels beyond the bitmap, so the ends made by clipping, caps
      // included, fall outside the visible area of a line one pixel wide.
      const float m = 4;
      const TFloatRect box{-m, -m, static_cast<float>(std::min<double>(FBitmap32->GetWidth() + m, MaxStrokeCoordinate)),
                           static_cast<float>(std::min<double>(FBitmap32->GetHeight() + m, MaxStrokeCoordinate))};
      bool whole = true;
      const TArrayOfArrayOfFloatPoint pieces = ClipPolyline(pixels[0], box, whole);
      // A closed line that was cut has become open pieces. Closing each of them would draw a line
      // between its two cut ends, so they get butt ends; an open line keeps its own cap.
      const TEndStyle end = whole ? AEndStyle : (AEndStyle == TEndStyle::esClosed ? TEndStyle::esButt : AEndStyle);
      toPixels = TMatrix();
      for (const TArrayOfFloatPoint& piece : pieces) {
        FLine32.SetEndStyle(end);
        FLine32.SetPoints(AFloatToAFixed(piece));
        FLine32.SetWidth(1);
        const TArrayOfFixedPoint part = FLine32.GetOutline();
        FillPolygons(MapPolygons({AFixedToAFloat(part)}, toPixels), TPolyFillMode::pfWinding, FStrokeFiller);
      }
      return;
    }
    FLine32.SetPoints(APoints);
    FLine32.SetWidth(AWidth);
    outline = FLine32.GetOutline();
  } catch (const std::exception&) {
    // A polyline that the builder refuses with an exception is left out and the rest of the path
    // goes on. Hairline pieces filled before the exception stay on the bitmap.
    FLine32.Clear();
    return;
  }
  if (!outline.empty())
    FillPolygons(MapPolygons({AFixedToAFloat(outline)}, toPixels), TPolyFillMode::pfWinding, FStrokeFiller);
}

// Sets the join and miter limit on the shared builder and returns the cap instead of setting it,
// because DrawPolyline chooses the end style for each line: closed for closed subpaths, the cap
// for open ones and dashes.
TEndStyle TBitmap32OutputDevice::SetLineStyle(TPSGraphicState& AGraphicState) {
  FLine32.SetJoinStyle(JoinStyleOf(AGraphicState.GetLineJoinStyle()));
  FLine32.SetMiterLimit(static_cast<float>(AGraphicState.GetMiterLimit()));
  return EndStyleOf(AGraphicState.GetLineCapStyle());
}

namespace {

// Text outlines are all closed; a path's polygons beyond its subpaths are not stroked.
size_t StrokedCount(const TPSPath* APath, const TArrayOfArrayOfFloatPoint& APolygons, bool AIsText) {
  if (AIsText) return APolygons.size();
  // Without a path the count is 0, which keeps the loops of the callers away from the null path
  // pointer.
  return std::min(APolygons.size(), APath ? static_cast<size_t>(APath->getNumSubpaths()) : 0);
}

}  // namespace

void TBitmap32OutputDevice::StrokeInternal(TPSGraphicState& AGraphicState, TArrayOfArrayOfFloatPoint APolygons,
                                           bool AIsText) {
  const double w = AGraphicState.GetLineWidth();
  double f = 1;
  // Only widths from 0.001 to just under 3 are enlarged. A width of 0 is the hairline, which
  // DrawPolyline outlines in pixels and which needs no scaling.
  if (w >= 0.001 && w < 3) {
    f = ThinLineScale(APolygons, w);
    if (f != 1) APolygons = ScalePolyPolygon(APolygons, static_cast<float>(f), static_cast<float>(f));
  }
  FLineTransform = FUserToDeviceTF;
  // The matrix takes back the enlargement: with f = 6 and A = 2, x = 10 becomes 60 and maps to 60
  // * 2 / 6 = 20 as before. E and F stay undivided, since they are added after the multiplication.
  FLineTransform.A /= f;
  FLineTransform.B /= f;
  FLineTransform.C /= f;
  FLineTransform.D /= f;
  if (!FitsStrokeSpace(APolygons)) {
    // Coordinates beyond the builder's range are stroked in pixels, clipped to the bitmap.
    StrokeInPixels(AGraphicState, APolygons, AIsText);
    return;
  }
  const bool hairline = w == 0;
  // The width is in the enlarged space and never below one unit there: 0.5 with f = 6 gives 3, and
  // 0.1 gives 0.6, raised to 1.
  const float width = static_cast<float>(std::max(w * f, 1.0));
  const TEndStyle cap = SetLineStyle(AGraphicState);
  const TPSPath* path = AGraphicState.GetPath();
  const size_t count = StrokedCount(path, APolygons, AIsText);
  const TDash& dash = AGraphicState.GetLineDash();
  // A pair whose gap is 0 leaves no space between its dashes, so it is drawn as a solid line and
  // keeps its joins and closed ends.
  const bool solid = dash.Pattern.empty() || (dash.Pattern.size() == 2 && dash.Pattern[1] == 0);
  if (solid) {
    for (size_t k = 0; k < count; ++k) {
      const bool closed = AIsText || path->SubpathList(static_cast<int32_t>(k))->IsClosed();
      DrawPolyline(AFloatToAFixed(APolygons[k]), width, closed ? TEndStyle::esClosed : cap, hairline);
    }
    return;
  }
  std::vector<float> pattern;
  for (float length : dash.Pattern) {
    const double scaled = length * f;
    // Pattern lengths are enlarged like the points. One that is practically zero becomes f, which
    // is one unit of the unscaled path, so no zero length reaches BuildDashedLine.
    pattern.push_back(static_cast<float>(std::fabs(scaled) < 0.001 ? f : scaled));
  }
  if (pattern.size() % 2 == 1) pattern.push_back(pattern.back());
  const float phase = static_cast<float>(f * dash.Phase);
  // Dashes are open lines even on a closed subpath, hence the cap at both ends of each piece.
  for (size_t k = 0; k < count; ++k)
    for (const TArrayOfFixedPoint& piece : BuildDashedLine(AFloatToAFixed(APolygons[k]), pattern, phase))
      DrawPolyline(piece, width, cap, hairline);
}

void TBitmap32OutputDevice::StrokeInPixels(TPSGraphicState& AGraphicState, const TArrayOfArrayOfFloatPoint& APolygons,
                                           bool AIsText) {
  const TMatrix& m = FLineTransform;
  const double scale = std::sqrt(std::fabs(m.A * m.D - m.B * m.C));
  const double w = AGraphicState.GetLineWidth();
  // A matrix with an infinite or NaN determinant gives no usable width, so nothing is drawn.
  if (!std::isfinite(scale)) return;
  const double pixels = std::max(w * scale, 1.0);
  // The margin grows with the line, so that cut ends and the caps on them lie outside the bitmap.
  // Its line part stops at 15000 to keep the box within MaxStrokeCoordinate.
  const float margin = static_cast<float>(std::min(pixels, MaxStrokeCoordinate / 2)) + 4;
  const TFloatRect box{-margin, -margin,
                       static_cast<float>(std::min<double>(FBitmap32->GetWidth() + margin, MaxStrokeCoordinate)),
                       static_cast<float>(std::min<double>(FBitmap32->GetHeight() + margin, MaxStrokeCoordinate))};
  const TEndStyle cap = SetLineStyle(AGraphicState);
  const TPSPath* path = AGraphicState.GetPath();
  const size_t count = StrokedCount(path, APolygons, AIsText);
  const TMatrix saved = FLineTransform;
  // DrawPolyline applies FLineTransform itself. The points are mapped with the saved matrix below,
  // so the member must be the identity meanwhile or they would be mapped twice; it is put back
  // after the loop.
  FLineTransform = TMatrix();
  for (size_t k = 0; k < count; ++k) {
    // Polygons are mapped one at a time because MapPolygons leaves out those it cannot map.
    // Mapping them together would shift the indices, and k would no longer name the matching
    // subpath.
    const TArrayOfArrayOfFloatPoint mapped = MapPolygons({APolygons[k]}, saved);
    if (mapped.empty()) continue;
    bool whole = true;
    const bool closed = AIsText || path->SubpathList(static_cast<int32_t>(k))->IsClosed();
    for (const TArrayOfFloatPoint& piece : ClipPolyline(mapped[0], box, whole))
      DrawPolyline(AFloatToAFixed(piece), static_cast<float>(std::min(pixels, MaxStrokeCoordinate)),
                   closed && whole ? TEndStyle::esClosed : cap, w == 0);
  }
  FLineTransform = saved;
}

}  // namespace vl
