#pragma once
// The device that rasterises what the renderer draws into a 32-bit bitmap by the PDF imaging model:
// anti-aliased fills, strokes and glyph outlines, images straight or through any affine transform,
// clips with a coverage value per pixel, transparency groups, soft masks and the blend modes.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "export/image/PDF.BlendFunctions.h"
#include "export/image/PDF.ClipPathStack.h"
#include "export/image/PDF.GlyphOutlineCache.h"
#include "export/image/PDF.TransparencyStacks.h"
#include "raster/RasterLib_Lines.h"
#include "raster/RasterLib_Polygons.h"
#include "raster/RasterLib_Transforms.h"
#include "render/PDF.BitmapOutputDevice.h"

namespace vl {

class IFontItem;
class TPdfImageParams;
class TPSGraphicState;

enum class TBitmap32OutputRenderQuality : uint8_t { rqHigh, rqDraft, rqThumbnail };

// Asked for the pixels of an image that reaches the device without a bitmap; the transformation is
// nil for axis-aligned drawing.
using TIncrementalImageRenderEvent =
    std::function<void(TBitmap32& ADstBitmap, const TRect& ADstRect, const TRect& ASrcRect,
                       const TPdfImageParams& APdfImageParams, TAffineTransformation* ATransformation)>;

class TBitmap32PolygonFiller : public TCustomPolygonFiller {
 public:
  TFillLineEvent GetFillLine() override { return FOnFillLine; }
  TFillLineEvent FOnFillLine;
};

class TBitmap32OutputDevice : public TBitmap32OutputDeviceBase {
 public:
  // Bitmaps of more pixels are refused.
  static constexpr int64_t MaxBitmapPixels = int64_t{1} << 28;
  // Groups and soft masks nested deeper are drawn without a group.
  static constexpr int32_t MaxGroupDepth = 64;
  // Pixel coordinates beyond this magnitude are dropped before any integer conversion.
  static constexpr double MaxPixelCoordinate = 16777216.0;

  TBitmap32OutputDevice();
  ~TBitmap32OutputDevice() override;

  // The target bitmap, not owned; empties the device's own.
  void SetBitmap32(TBitmap32* ABitmap) override;
  void Initialize() override;
  // Where user-space drawing lands in the target; takes effect at the next UpdateCTM.
  void SetPageOffset(double dx, double dy) override;
  void ResetFont() { FGlyphOutlineCache->ResetFont(); }

  void BeginPage(TPSGraphicState& AGraphicState, const TBounds& APageBounds, int32_t Rotate, double AScaleX,
                 double AScaleY) override;
  void EndPage(int32_t AImageCount) override;
  void SaveState(TPSGraphicState& AGraphicState) override;
  void RestoreState(TPSGraphicState& AGraphicState) override;
  using TPdfOutputDevice::UpdateCTM;
  void UpdateCTM(TPSGraphicState& AGraphicState, double m11, double m12, double m21, double m22, double m31,
                 double m32) override;
  void UpdateFillColor(TPSGraphicState& AGraphicState) override;
  void UpdateStrokeColor(TPSGraphicState& AGraphicState) override;
  void UpdateStrokeOpacity(TPSGraphicState& AGraphicState) override;
  void UpdateFillOpacity(TPSGraphicState& AGraphicState) override;
  void UpdateBlendMode(TPSGraphicState& AGraphicState) override;
  void UpdateSoftmask(TPSGraphicState& AGraphicState) override;
  void BeginText(TPSGraphicState& AGraphicState) override;
  void EndText(TPSGraphicState& AGraphicState) override;
  void UpdateFont(TPSGraphicState& AGraphicState) override;
  void UpdateTextMat(TPSGraphicState& AGraphicState) override;
  void UpdateHorizScaling(TPSGraphicState& AGraphicState) override;
  void Stroke(TPSGraphicState& AGraphicState) override;
  void Fill(TPSGraphicState& AGraphicState) override;
  void EoFill(TPSGraphicState& AGraphicState) override;
  void FillStroke(TPSGraphicState& AGraphicState) override;
  void EoFillStroke(TPSGraphicState& AGraphicState) override;
  void Clip(TPSGraphicState& AGraphicState) override;
  void EoClip(TPSGraphicState& AGraphicState) override;
  void BeginTransparencyGroup(TPSGraphicState& AGraphicState, const TBounds& ABounds, TPdfDictionary* AGroupDict,
                              int32_t AExtGraphicStateID, bool IsPageGroup) override;
  void EndTransparencyGroup(TPSGraphicState& AGraphicState) override;
  void BeginSoftmaskGroup(TPSGraphicState& AGraphicState, const TBounds& ABounds, bool Alpha,
                          int32_t TransferFunctionResourceID, const TPostscriptColor& ABackdropColor,
                          int32_t AResourceId) override;
  void EndSoftmaskGroup(TPSGraphicState& AGraphicState) override;
  void DrawChar(TPSGraphicState& AGraphicState, double X, double Y, int32_t CharCode, int32_t NumCharcodeBytes,
                int32_t Unicode, int32_t CharWidth) override;
  void DrawBitmap(TPSGraphicState& GraphicState, TBitmap32& Image, const TPdfImageParams& ImageParams) override;

  // The current drawing target.
  TBitmap32* GetBitmap32() const { return FBitmap32; }
  bool IsSuppressedContent() override { return FSkippedMasks > 0 || FHiddenSequences > 0; }
  // Optional content switched off in the document hides what its sequences draw.
  bool IncludeMarkedContent() override;
  void BeginMarkedContentSequence(TPSGraphicState& AGraphicState, const RawByteString& ATagName) override;
  void BeginMarkedContentSequenceProps(TPSGraphicState& AGraphicState, const RawByteString& ATagName,
                                       TPdfBaseObject* AProperties, bool AContentDisabled) override;
  void EndMarkedContentSequence(TPSGraphicState& AGraphicState) override;
  TCustomGlyphOutlineCache& GetGlyphOutlineCache() const { return *FGlyphOutlineCache; }
  const TSoftmaskCache& GetSoftmaskCache() const { return FSoftmaskCache; }
  TClippathStack& GetClippathStack() { return FClippathstack; }
  bool GetClipPathChanged() const { return FClipPathChanged; }
  bool GetHasClipPath() const { return FHasClipPath; }
  const std::vector<TFixed>& GetClipValues() const { return FClipValues; }
  // Rebuilds the clip coverage when it is stale.
  void UpdateClip() {
    if (FClipPathChanged) ProcessClip();
  }
  bool GetUseRectAsTextline() const { return FUseRectAsTextline; }
  TPdfBlendFunctions2& GetBlendFunctions() { return FPdfBlendFunctions; }
  // The current path as polygons in user space, curves flattened with their lead-in and lead-out points.
  TArrayOfArrayOfFloatPoint ConvertPsPathToFloatPointArray(TPSGraphicState& AGraphicState) const;
  // Small images drawn from a fivefold copy so far.
  int32_t GetEnlargedImageCount() const { return FEnlargedImageCount; }

  // Settings written by callers before rendering.
  TBitmap32OutputRenderQuality FRenderQuality = TBitmap32OutputRenderQuality::rqHigh;
  TIncrementalImageRenderEvent FOnIncrementalImageRendering;

 private:
  struct TMatrix {
    double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;
    void Map(double x, double y, double& X, double& Y) const {
      X = A * x + C * y + E;
      Y = B * x + D * y + F;
    }
    // This after AFirst: AFirst applied first.
    TMatrix After(const TMatrix& AFirst) const;
    bool IsFinite() const;
  };

  // Sizing with the pixel bound; false (and an error event) when refused.
  bool SizeBitmap(TBitmap32& ABitmap, int64_t AWidth, int64_t AHeight, const char16_t* AWhat);
  void ReportError(const UnicodeString& AText);
  void RecomputeOpaque();
  void SetOffsetTransforms();

  // Paths and fills (single-precision matrices applied, points range-checked).
  // Points mapped into pixels; a subpath with a point that is not finite or out of range is dropped.
  static TArrayOfArrayOfFloatPoint MapPolygons(const TArrayOfArrayOfFloatPoint& APolygons, const TMatrix& AMatrix);
  void FillPath(TPSGraphicState& AGraphicState, TPolyFillMode AMode);
  void FillPolygons(const TArrayOfArrayOfFloatPoint& APixels, TPolyFillMode AMode, TCustomPolygonFiller& AFiller);

  // Span callbacks.
  void SetSpanMasks(int32_t DstX, int32_t DstY, int32_t Length, const uint32_t* Coverage, bool AsShape);
  void BasicFill(PColor32 Dst, int32_t DstX, int32_t DstY, int32_t Length, const uint32_t* AlphaValues);
  void BasicStroke(PColor32 Dst, int32_t DstX, int32_t DstY, int32_t Length, const uint32_t* AlphaValues);
  void BasicImage(PColor32 Dst, int32_t DstX, int32_t DstY, int32_t Length, const uint32_t* Source);
  void GroupFill(PColor32 Dst, int32_t DstX, int32_t DstY, int32_t Length, const uint32_t* AlphaValues);
  void GroupStroke(PColor32 Dst, int32_t DstX, int32_t DstY, int32_t Length, const uint32_t* AlphaValues);
  void GroupImage(PColor32 Dst, int32_t DstX, int32_t DstY, int32_t Length, const uint32_t* Source);
  void CompositeSpan(bool AInGroup, PColor32 Dst, int32_t DstX, int32_t DstY, int32_t Length,
                     const uint32_t* AlphaValues, const TColor32* Source, TColor32 Color);
  void GroupComposite(PColor32 Dst, int32_t DstX, int32_t DstY, int32_t Length, const TColor32* Source, TColor32 Color);
  void SetCallbacks(bool AGroup);

  // Clips.
  void AddClipPath(TPSGraphicState& AGraphicState, TPdfClipMode AClipMode);
  void AddTextClipPath();
  void ProcessClip();
  void ReleaseClipValues();
  void OptimizeClippath(TClippathStackItem& AItem) const;
  static void MergeClipRects(TClippathStackItem& AItem);

  // Strokes.
  void StrokeInternal(TPSGraphicState& AGraphicState, TArrayOfArrayOfFloatPoint APolygons, bool AIsText);
  void DrawPolyline(const TArrayOfFixedPoint& APoints, float AWidth, TEndStyle AEndStyle, bool AHairline);
  void StrokeInPixels(TPSGraphicState& AGraphicState, const TArrayOfArrayOfFloatPoint& APolygons, bool AIsText);
  // Sets the builder's join and miter limit and gives the cap.
  TEndStyle SetLineStyle(TPSGraphicState& AGraphicState);

  // Text.
  void DrawGlyphOutline(TPSGraphicState& AGraphicState, const TArrayOfArrayOfFloatPoint& AOutline, int32_t AMode);
  void UpdateSubstituteFont();
  TGlyphOutline GlyphOutline(int32_t CharCode, int32_t Unicode);

  // Groups and masks.
  void CompositeGroupOntoBackdrop(TTransparencyGroupStackItem& G);
  void FillSoftmaskLine(int32_t X, int32_t Y, int32_t Length);
  std::vector<uint8_t> CreateSoftMask(TSoftmaskStackItem& AItem);
  // Ends the innermost group; the transformations follow the state's matrix, else the last one.
  void EndTargetGroup(TPSGraphicState* AGraphicState);

  // Images.
  bool NeedsTransformation(TPSGraphicState& AGraphicState, const TPdfImageParams& AParams) const;
  void DrawBitmapTransformed(TBitmap32* AImage, const TPdfImageParams& AParams, int32_t W, int32_t H);
  void DrawBitmapStreched(TBitmap32* AImage, const TPdfImageParams& AParams, int32_t W, int32_t H);
  void RenderScratchRows(TBitmap32& AScratch, int32_t ALeft, int32_t ATop);

  TBitmap32* FBitmap32 = nullptr;
  std::unique_ptr<TBitmap32> FOwnBitmap32;
  TMatrix FCTM;  // the graphics state's matrix, as set by UpdateCTM
  // User space to pixels of the target (the group offset included) and to page pixels; glyph space
  // to pixels, to user space and to page pixels; stroke space to pixels.
  TMatrix FUserToDeviceTF;
  TMatrix FClipUserToDeviceTF;
  TMatrix FTextToDeviceTF;
  TMatrix FTextToUserTF;
  TMatrix FClipTextToDeviceTF;
  TMatrix FLineTransform;
  TLine32 FLine32;
  TPostscriptColor FFillColor;
  TColor32 FFillColor32 = 0xFF000000u;
  TPostscriptColor FStrokeColor;
  TColor32 FStrokeColor32 = 0xFF000000u;
  TBitmap32PolygonFiller FPolygonFiller;
  TBitmap32PolygonFiller FStrokeFiller;
  bool FFillOpaque = false;
  bool FStrokeOpaque = false;
  std::unique_ptr<TCustomGlyphOutlineCache> FGlyphOutlineCache;
  int32_t FFontID = -1;
  double FFontSize = 0;
  bool FUseRectAsTextline = false;
  std::shared_ptr<IFontItem> FCurrentFont;
  TPdfBlendFunctions2 FPdfBlendFunctions;
  TPdfBlendMode FBlendmode = TPdfBlendMode::bmNormal;
  uint8_t FFillOpacity = 255;
  uint8_t FStrokeOpacity = 255;
  bool FHasClipPath = false;
  TClippathStack FClippathstack;
  TBitmap32 FClipBitmap;
  std::vector<TFixed> FClipValues;  // rows of the bitmap's width, at least its size
  int32_t FClipValuesWidth = 0, FClipValuesHeight = 0;  // of the bitmap the values were made for
  TRect FClipValuesRect;  // outside it every coverage value is 0
  // The commands and offset FClipValues was last built from.
  std::unique_ptr<TClippathStackItem> FProcessedClip;
  TFloatPoint FProcessedOffset;
  bool FClipPathChanged = false;
  TArrayOfArrayOfFloatPoint FClipTextOutlines;
  TFillLineEvent FRenderImageCallback;
  TTransparencyGroupStack FTransparencyGroupStack;
  TTransparencyGroupStackItem* FTransparencyGroup = nullptr;
  TFloatPoint FTransparencyGroupOffset;
  bool FRenderTransparencyStack = false;
  TSoftmaskCacheItem* FCurrentSoftmask = nullptr;
  TSoftmaskStack FSoftmaskStack;
  TSoftmaskCache FSoftmaskCache;
  std::vector<TFixed> FSoftmaskLine;
  // Groups and soft masks begun beyond the nesting bound, ended without compositing; the content of
  // a skipped mask is not drawn.
  int32_t FSkippedGroups = 0;
  int32_t FSkippedMasks = 0;
  bool FNestingReported = false;
  // Open marked-content sequences, true for those of disabled optional content, and how many of
  // them are true.
  std::vector<bool> FMarkedSequences;
  int32_t FHiddenSequences = 0;
  std::vector<TFixed> FSpanValues;
  int32_t FEnlargedImageCount = 0;
};

}  // namespace vl
