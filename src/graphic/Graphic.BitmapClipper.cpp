#include "Graphic.BitmapClipper.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Graphic.ShapeIntersect.h"
#include "raster/RasterLib_Transforms.h"
#include "raster/RasterLib_VPR.h"
#include "raster/RasterLib_VectorUtils.h"

namespace vl {

namespace {

constexpr double kBcOverlapSlack = 0.0001;
// Polygons are cut to the bitmap with this margin, so that far-away points do not reach the filler.
constexpr float kBcMargin = 2;

TClipMatrix BcBoundsMapping(double w, double h, const TPdfRect& b, bool flip) {
  const double a = w / (b.Right - b.Left);
  if (flip) {
    const double d = h / (b.Bottom - b.Top);
    return {a, 0, 0, d, -a * b.Left, -d * b.Top};
  }
  const double d = -h / (b.Bottom - b.Top);
  return {a, 0, 0, d, -a * b.Left, b.Bottom * h / (b.Bottom - b.Top)};
}

void BcDeviceRotationSteps(const TPdfDeviceTransformParams& p, TAffineTransformation& t) {
  const auto height = static_cast<float>(p.GetPageHeight()), width = static_cast<float>(p.GetPageWidth());
  switch (p.GetRotation()) {
    case 0:
      t.Scale(1, -1);
      t.Translate(0, height);
      break;
    case 90:
      t.Translate(0, -width);
      t.Scale(1, -1);
      t.Translate(-height, 0);
      t.Rotate(90);
      break;
    case 180:
      t.Translate(-width, 0);
      t.Scale(-1, 1);
      break;
    case 270:
      t.Scale(1, -1);
      t.Rotate(270);
      break;
    default:
      break;
  }
}

TClipMatrix BcTransformMapping(double w, double h, const TPdfDeviceTransformParams& p, const TPdfTransformParams& tp,
                               bool flip) {
  TAffineTransformation t;
  BcDeviceRotationSteps(p, t);
  t.Scale(static_cast<float>(1 / p.GetScaleX()), static_cast<float>(1 / p.GetScaleY()));
  t.Translate(static_cast<float>(p.GetPageBounds().Left), static_cast<float>(p.GetPageBounds().Top));
  t.Translate(static_cast<float>(-tp.GetTranslateX()), static_cast<float>(-tp.GetTranslateY()));
  if (std::fabs(tp.GetRotation()) >= 1) t.Rotate(static_cast<float>(tp.GetRotation()));
  if (tp.GetFlipY()) t.Scale(1, -1);
  if (tp.GetFlipX()) t.Scale(-1, 1);
  if (flip) {
    t.Scale(1, -1);
    t.Translate(0, static_cast<float>(tp.GetScaleY()));
  }
  t.Scale(static_cast<float>(w / tp.GetScaleX()), static_cast<float>(h / tp.GetScaleY()));
  const TFloatMatrix& m = t.Matrix;
  return {m[0][0], m[0][1], m[1][0], m[1][1], m[2][0], m[2][1]};
}

// Device point to bitmap row coordinates: the matrix's context has its y axis pointing up.
TFloatPoint BcToPixel(const TClipMatrix& m, double height, const TPdfPoint& p) {
  const double x = m[0] * p.X + m[2] * p.Y + m[4];
  const double y = m[1] * p.X + m[3] * p.Y + m[5];
  return {static_cast<float>(x), static_cast<float>(height - y)};
}

// The box in clip space of the bitmap's pixels and the margin; false when the matrix has no inverse.
bool BcFrameBox(const TClipMatrix& m, double w, double h, TRunBox& box) {
  const double det = m[0] * m[3] - m[2] * m[1];
  if (!std::isfinite(det) || det == 0) return false;
  bool first = true;
  for (const double px : {-double(kBcMargin), w + kBcMargin})
    for (const double py : {-double(kBcMargin), h + kBcMargin}) {
      const double u = px - m[4], v = h - py - m[5];
      const double x = (m[3] * u - m[2] * v) / det, y = (m[0] * v - m[1] * u) / det;
      if (!std::isfinite(x) || !std::isfinite(y)) return false;
      box = first ? TRunBox{x, y, x, y}
                  : TRunBox{std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x), std::max(box.Bottom, y)};
      first = false;
    }
  return true;
}

class TBcMaskBuilder {
 public:
  TBcMaskBuilder(TBitmap32& bitmap, const TClipMatrix& matrix)
      : FBitmap(bitmap), FMatrix(matrix), FWidth(bitmap.GetWidth()), FHeight(bitmap.GetHeight()),
        FCoverage(static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight), 1),
        FHasBox(BcFrameBox(matrix, FWidth, FHeight, FBox)) {}

  // The command's area intersects the clip so far; a command without outlines changes nothing.
  void ApplyClipCmd(const TPdfClipPathCmd& cmd) {
    // Outlines that do not reach into the bitmap's box cover all of it or nothing: a long outline
    // around many small pictures is not drawn for each of them.
    switch (CoverOfBitmap(cmd)) {
      case TBoxCover::bcInside:
        return;
      case TBoxCover::bcOutside:
        std::fill(FCoverage.begin(), FCoverage.end(), 0);
        return;
      case TBoxCover::bcCrossed:
        break;
    }
    TArrayOfArrayOfFloatPoint polygons;
    bool outlined = false;
    for (int32_t i = 0; i < cmd.GetCount(); ++i) outlined = AddClipPath(*cmd.GetList(i), polygons) || outlined;
    if (!outlined) return;
    // Outlines wholly beyond the bitmap's frame cover none of it.
    if (polygons.empty()) {
      std::fill(FCoverage.begin(), FCoverage.end(), 0);
      return;
    }
    const bool winding = cmd.GetClipMode() == TGraphicClipMode::gcmWinding;
    // The signed area is the winding number away from edges; a pixel counts by its larger part.
    const TRenderSpanEvent mark = [this, winding](const TCoverageSpan& span, int32_t y) {
      if (y < 0 || y >= FHeight) return;
      uint8_t* row = FCoverage.data() + static_cast<size_t>(y) * static_cast<size_t>(FWidth);
      for (int32_t x = std::max(span.X1, 0); x <= std::min(span.X2, FWidth - 1); ++x) {
        const double w = std::fabs(span.Values[x - span.X1]);
        const bool covered = winding ? w >= 0.5 : std::fmod(w + 0.5, 2.0) >= 1.0;
        if (covered && row[x] == 1) row[x] = 2;
      }
    };
    RenderPolyPolygon(polygons, FloatRect(0, 0, static_cast<float>(FWidth), static_cast<float>(FHeight)), mark);
    for (uint8_t& c : FCoverage) c = c == 2 ? 1 : 0;
  }

  // Alpha 0 where the clip does not cover; the colours stay.
  void ApplyClipMask() {
    for (int32_t y = 0; y < FHeight; ++y) {
      PColor32 row = FBitmap.GetScanLine(y);
      const uint8_t* covered = FCoverage.data() + static_cast<size_t>(y) * static_cast<size_t>(FWidth);
      for (int32_t x = 0; x < FWidth; ++x)
        if (!covered[x]) row[x] &= 0x00FFFFFF;
    }
  }

 private:
  // Crossed also for a command without outlines, which changes nothing.
  TBoxCover CoverOfBitmap(const TPdfClipPathCmd& cmd) const {
    if (!FHasBox) return TBoxCover::bcCrossed;
    int winding = 0;
    bool any = false;
    for (int32_t i = 0; i < cmd.GetCount(); ++i) {
      const TPdfClipPath& clip = *cmd.GetList(i);
      if (clip.GetClipPathType() == TPdfClipPathType::cptPath && clip.GetHasClipPath()) {
        if (!AddWindingAroundBox(clip.GetClipPolygon(), clip.GetClipPolygonRuns(), FBox, winding))
          return TBoxCover::bcCrossed;
      } else if (clip.GetClipPathType() == TPdfClipPathType::cptRect) {
        return TBoxCover::bcCrossed;  // drawn at once
      } else {
        continue;
      }
      any = true;
    }
    if (!any) return TBoxCover::bcCrossed;
    return CoverByWinding(winding, cmd.GetClipMode() != TGraphicClipMode::gcmWinding);
  }

  // False when the clip adds no outline: a text clip, a path without points or one not finite.
  bool AddClipPath(const TPdfClipPath& clip, TArrayOfArrayOfFloatPoint& polygons) const {
    TPdfPoints rect, near;
    const TPdfPoints* polygon = &rect;
    if (clip.GetClipPathType() == TPdfClipPathType::cptPath) {
      if (!clip.GetHasClipPath()) return false;
      polygon = &clip.GetClipPolygon();
      if (FHasBox) {
        near = clip.GetClipPolygonRuns().ReducedAround(*polygon, FBox);
        polygon = &near;
      }
    } else if (clip.GetClipPathType() == TPdfClipPathType::cptRect) {
      const TPdfRect& r = clip.GetClipRect();
      if (clip.GetPathDirection() == TPathDirection::pdClockwise)
        rect = {{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}};
      else
        rect = {{r.Left, r.Bottom}, {r.Right, r.Bottom}, {r.Right, r.Top}, {r.Left, r.Top}};
    } else {
      return false;  // text clips add nothing
    }
    TArrayOfFloatPoint pixels;
    pixels.reserve(polygon->size());
    for (const TPdfPoint& p : *polygon) {
      const TFloatPoint q = BcToPixel(FMatrix, FHeight, p);
      if (!std::isfinite(q.X) || !std::isfinite(q.Y)) return false;
      pixels.push_back(q);
    }
    const TFloatRect frame = FloatRect(-kBcMargin, -kBcMargin, FWidth + kBcMargin, FHeight + kBcMargin);
    TArrayOfFloatPoint cut = ClipPolygon(pixels, frame);
    if (cut.size() >= 3) polygons.push_back(std::move(cut));
    return true;
  }

  TBitmap32& FBitmap;
  const TClipMatrix& FMatrix;
  const int32_t FWidth, FHeight;
  std::vector<uint8_t> FCoverage;  // 1: covered by every command so far
  TRunBox FBox;  // the bitmap and its margin in clip space
  const bool FHasBox;
};

}  // namespace

void TCustomDeviceClipper::ComputeClipPathCTM(const TBitmap32& ABitmap, const TPdfRect& ABounds, TClipMatrix& AMatrix,
                                              bool AFlip, const TPdfTransformParams* ATransformParams) const {
  const double w = ABitmap.GetWidth(), h = ABitmap.GetHeight();
  const TPdfDeviceTransformParams* p = FDeviceTransformParams;
  const TPdfTransformParams* tp = ATransformParams;
  // A scale of 0 leaves no transformation to invert: the bounds mapping stands in.
  const bool simple = p && tp && tp->GetTransformType() == TTransformParamsType::ttSimpleTransform &&
                      tp->GetScaleX() != 0 && tp->GetScaleY() != 0 && p->GetScaleX() != 0 && p->GetScaleY() != 0;
  AMatrix = simple ? BcTransformMapping(w, h, *p, *tp, AFlip) : BcBoundsMapping(w, h, ABounds, AFlip);
}

TBitmapClipResult TBitmapClipperRaster::ClipBitmap(TBitmap32& ABitmap, const TPdfTransformParams* ATransformParams,
                                                   TPdfObjectClipPath* APdfObjectClipPath, bool DoClip,
                                                   TBounds& DeviceBounds) {
  const TPdfRect bounds{DeviceBounds.Left, DeviceBounds.Top, DeviceBounds.Right, DeviceBounds.Bottom};
  // Without cutting only the bounds are read: an image without pixels is tested as well.
  if (bounds.Right - bounds.Left == 0 || bounds.Top - bounds.Bottom == 0 || (DoClip && ABitmap.Empty()) ||
      !APdfObjectClipPath)
    return TBitmapClipResult::bcrNotClipped;
  const TPdfRect clip = APdfObjectClipPath->GetDimRect();
  if (!RectsOverlapWithSlack(bounds, clip, kBcOverlapSlack)) {
    DeviceBounds = TBounds();
    return TBitmapClipResult::bcrFullTransparent;
  }
  const TBounds visible(std::max(bounds.Left, clip.Left), std::max(bounds.Top, clip.Top),
                        std::min(bounds.Right, clip.Right), std::min(bounds.Bottom, clip.Bottom));
  if (!DoClip) {
    DeviceBounds = visible;
    return TBitmapClipResult::bcrNotClipped;
  }
  TClipMatrix matrix;
  ComputeClipPathCTM(ABitmap, bounds, matrix, false, ATransformParams);
  TBcMaskBuilder mask(ABitmap, matrix);
  // The object's own commands, then its parents'.
  for (const TPdfObjectClipPath* object : APdfObjectClipPath->ParentChain())
    for (int32_t i = 0; i < object->GetCount(); ++i) mask.ApplyClipCmd(*object->GetList(i));
  mask.ApplyClipMask();
  DeviceBounds = visible;
  return TBitmapClipResult::bcrClipped;
}

std::unique_ptr<TCustomDeviceClipper> GetBitmapClipper() { return std::make_unique<TBitmapClipperRaster>(); }

}  // namespace vl
