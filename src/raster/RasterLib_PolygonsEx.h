/*
 * Declares a renderer that paints coverage spans into a bitmap, with a colour through RenderSpan
 * or a filler through FillSpan, and functions that run it over whole polygons. The bitmap has to
 * be set before the first span arrives, and the filler before FillSpan is used. Both are held as
 * raw pointers and are not owned.
 */
#pragma once
// Exact-area polygon fills of float polygons with a colour or a polygon filler.
#include <vector>

#include "RasterLib.h"
#include "RasterLib_Polygons.h"
#include "RasterLib_VPR.h"

namespace vl {

class TPolygonRenderer : public TObject {
 public:
  virtual ~TPolygonRenderer() = default;
  virtual void RenderSpan(const TCoverageSpan& Span, int32_t DstY) = 0;
};

// Builds the alpha of Count pixels from their coverage values.
using TUnpackedFillProc = void (*)(const float* Coverage, TColor32* AlphaValues, int32_t Count, TColor32 Color);

class TPolygonRenderer32 : public TPolygonRenderer {
 public:
  // The member initialisers have run by now, so this picks the function for an even-odd colour
  // fill.
  TPolygonRenderer32() { UpdateFillProcs(); }

  void RenderSpan(const TCoverageSpan& Span, int32_t DstY) override;
  void FillSpan(const TCoverageSpan& Span, int32_t DstY);

  TCustomBitmap32* GetBitmap() const { return FBitmap; }
  void SetBitmap(TCustomBitmap32* Value) { FBitmap = Value; }
  TPolyFillMode GetFillMode() const { return FFillMode; }
  void SetFillMode(TPolyFillMode Value);
  TColor32 GetColor() const { return FColor; }
  // Needs no UpdateFillProcs, since the colour is passed to the fill function with each span.
  void SetColor(TColor32 Value) { FColor = Value; }
  TCustomPolygonFiller* GetFiller() const { return FFiller; }
  void SetFiller(TCustomPolygonFiller* Value);

 private:
  void UpdateFillProcs();
  // The span's pixel count within the bitmap, 0 when nothing is drawn.
  int32_t SpanCount(const TCoverageSpan& Span, int32_t DstY) const;

  TCustomBitmap32* FBitmap = nullptr;
  TPolyFillMode FFillMode = TPolyFillMode::pfAlternate;
  // Has to match FFillMode and FFiller; code that changes either must call UpdateFillProcs.
  TUnpackedFillProc FFillProcUnpacked = nullptr;
  TColor32 FColor = 0;
  TCustomPolygonFiller* FFiller = nullptr;
  // Scratch space reused between spans, holding colours with alpha, or bare alphas when a filler
  // is set. One renderer therefore cannot serve two threads at once.
  std::vector<TColor32> FBuffer;
};

void PolyPolygonFS(TCustomBitmap32& Bitmap, const TArrayOfArrayOfFloatPoint& Points, TColor32 Color,
                   TPolyFillMode FillMode = TPolyFillMode::pfAlternate);
void PolygonFS(TCustomBitmap32& Bitmap, const TArrayOfFloatPoint& Points, TColor32 Color,
               TPolyFillMode FillMode = TPolyFillMode::pfAlternate);
void PolyPolygonFS(TCustomBitmap32& Bitmap, const TArrayOfArrayOfFloatPoint& Points, TCustomPolygonFiller& Filler,
                   TPolyFillMode FillMode = TPolyFillMode::pfAlternate);
void PolygonFS(TCustomBitmap32& Bitmap, const TArrayOfFloatPoint& Points, TCustomPolygonFiller& Filler,
               TPolyFillMode FillMode = TPolyFillMode::pfAlternate);

}  // namespace vl
