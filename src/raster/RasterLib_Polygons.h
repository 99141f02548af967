/*
 * Declares fills and lines for polygons in 16.16 coordinates, both as free functions and through
 * TPolygon32, which keeps a list of contours with its draw settings. A fill gets its pixels from
 * one colour or from a TFillLineEvent callback that receives runs of target pixels. A
 * TCustomPolygonFiller is an object that supplies such a callback, and TBitmapPolygonFiller is one
 * set up with a pattern bitmap and offsets.
 */
#pragma once
// Polygon filling in 16.16 fixed point without antialiasing or by supersampling, the polygon object
// with growing and outlining, and the polygon filler interface.
#include <functional>
#include <memory>

#include "RasterLib.h"

namespace vl {

class TTransformation;

// pfAlternate is the even-odd rule and pfWinding the non-zero rule: where two contours of the same
// direction overlap, the first leaves a hole and the second fills.
enum class TPolyFillMode { pfAlternate = 0, pfWinding = 1 };
// 32 >> value gives the sample count in the name: am8times = 2 gives 32 >> 2 = 8, and amNone = 5
// gives 1. Reordering the values would break that relation.
enum class TAntialiasMode { am32times = 0, am16times = 1, am8times = 2, am4times = 3, am2times = 4, amNone = 5 };

// One run of target pixels; AlphaValues holds Length coverage values 0..255, or is null for full coverage.
using TFillLineEvent =
    std::function<void(PColor32 Dst, int32_t DstX, int32_t DstY, int32_t Length, const uint32_t* AlphaValues)>;

class TCustomPolygonFiller : public TObject {
 public:
  virtual ~TCustomPolygonFiller() = default;
  // The returned function may be empty; TPolygonRenderer32::FillSpan tests for that and then draws
  // nothing for the span.
  virtual TFillLineEvent GetFillLine() = 0;
  TFillLineEvent FillLine() { return GetFillLine(); }
};

}  // namespace vl

namespace vl {

// Sub-samples per pixel and axis, their shift and the multiplier that turns covered sub-samples into alpha.
struct TAntialiasInfo {
  int32_t Samples, Shift, AlphaMultiplier;
};
TAntialiasInfo AntialiasInfo(TAntialiasMode Mode);

void PolyPolygonTS(TCustomBitmap32& Bitmap, const TArrayOfArrayOfFixedPoint& Points, TColor32 Color,
                   TTransformation* Transformation = nullptr, TPolyFillMode FillMode = TPolyFillMode::pfAlternate);
// The scoped enum in third place does not convert to a colour, so this overload cannot be mistaken
// for the one above. Nothing has a default here, so a null Transformation must be written out.
void PolyPolygonTS(TCustomBitmap32& Bitmap, const TArrayOfArrayOfFixedPoint& Points, TPolyFillMode FillMode,
                   TTransformation* Transformation, const TFillLineEvent& FillCallback);
void PolyPolygonXS(TCustomBitmap32& Bitmap, const TArrayOfArrayOfFixedPoint& Points, TColor32 Color,
                   TTransformation* Transformation = nullptr, TAntialiasMode Mode = TAntialiasMode::am8times,
                   TPolyFillMode FillMode = TPolyFillMode::pfAlternate);
void PolyPolygonXS(TCustomBitmap32& Bitmap, const TArrayOfArrayOfFixedPoint& Points, TPolyFillMode FillMode,
                   TTransformation* Transformation, TAntialiasMode Mode, const TFillLineEvent& FillCallback);
void PolylineTS(TCustomBitmap32& Bitmap, const TArrayOfFixedPoint& Points, TColor32 Color,
                TTransformation* Transformation = nullptr, bool Closed = false);
void PolylineXS(TCustomBitmap32& Bitmap, const TArrayOfFixedPoint& Points, TColor32 Color,
                TTransformation* Transformation = nullptr, bool Closed = false);
void PolyPolylineTS(TCustomBitmap32& Bitmap, const TArrayOfArrayOfFixedPoint& Points, TColor32 Color,
                    TTransformation* Transformation = nullptr, bool Closed = false);
void PolyPolylineXS(TCustomBitmap32& Bitmap, const TArrayOfArrayOfFixedPoint& Points, TColor32 Color,
                    TTransformation* Transformation = nullptr, bool Closed = false);
// Starts from (0x7FFFFFFF, 0x7FFFFFFF, -0x7FFFFFFF, -0x7FFFFFFF), so no points leave it inverted.
TFixedRect PolyPolygonBounds(const TArrayOfArrayOfFixedPoint& Points, TTransformation* Transformation = nullptr);

class TPolygon32 : public TThreadPersistent {
 public:
  TPolygon32() : FPoints(1) {}

  void Add(const TFixedPoint& P);
  void AddPoints(const TFixedPoint* First, int32_t Count);
  void NewLine();
  void Clear();
  void Offset(TFixed Dx, TFixed Dy);
  void Transform(TTransformation& Transformation);
  // Worked out from the points at each call and without a transformation, so the result is in the
  // polygon's own coordinates. With no points the left edge exceeds the right, so test for that
  // before using a width.
  TFixedRect GetBoundingRect() const { return PolyPolygonBounds(FPoints); }
  bool ContainsPoint(const TFixedPoint& P) const;

  void Draw(TCustomBitmap32& Bitmap, TColor32 OutlineColor, TColor32 FillColor, TTransformation* Transformation = nullptr);
  void Draw(TCustomBitmap32& Bitmap, TColor32 OutlineColor, const TFillLineEvent& FillCallback,
            TTransformation* Transformation = nullptr);
  void Draw(TCustomBitmap32& Bitmap, TColor32 OutlineColor, TCustomPolygonFiller& Filler,
            TTransformation* Transformation = nullptr);
  void DrawEdge(TCustomBitmap32& Bitmap, TColor32 Color, TTransformation* Transformation = nullptr);
  void DrawFill(TCustomBitmap32& Bitmap, TColor32 Color, TTransformation* Transformation = nullptr);
  void DrawFill(TCustomBitmap32& Bitmap, const TFillLineEvent& FillCallback, TTransformation* Transformation = nullptr);
  void DrawFill(TCustomBitmap32& Bitmap, TCustomPolygonFiller& Filler, TTransformation* Transformation = nullptr);

  void BuildNormals();
  // Delta is 16.16, so 0x10000 is a distance of 1.0. The result is a separate polygon owned by the
  // caller.
  std::unique_ptr<TPolygon32> Grow(TFixed Delta, float EdgeSharpness = 0);
  std::unique_ptr<TPolygon32> Outline();
  void CopyPropertiesTo(TPolygon32& Dst) const;
  void AssignTo(TPolygon32& Dst) const;

  bool GetAntialiased() const { return FAntialiased; }
  void SetAntialiased(bool Value) { FAntialiased = Value; }
  TAntialiasMode GetAntialiasMode() const { return FAntialiasMode; }
  void SetAntialiasMode(TAntialiasMode Value) { FAntialiasMode = Value; }
  bool GetClosed() const { return FClosed; }
  void SetClosed(bool Value) { FClosed = Value; }
  TPolyFillMode GetFillMode() const { return FFillMode; }
  void SetFillMode(TPolyFillMode Value) { FFillMode = Value; }
  const TArrayOfArrayOfFixedPoint& GetNormals() const { return FNormals; }
  const TArrayOfArrayOfFixedPoint& GetPoints() const { return FPoints; }
  // Taken by value and moved in, so passing a temporary or using std::move avoids copying the
  // contours.
  void SetPoints(TArrayOfArrayOfFixedPoint Value) {
    FPoints = std::move(Value);
    // Normals belong to the points they were built from; keeping them would pair the new contours
    // with stale directions.
    FNormals.clear();
  }

 private:
  void DrawFillWith(TCustomBitmap32& Bitmap, TColor32 Color, const TFillLineEvent* FillCallback,
                    TTransformation* Transformation);

  // Neither this setter nor that of FAntialiasMode touches the other field, so turning on this
  // flag alone leaves the mode at am8times.
  bool FAntialiased = false;
  // Starts closed, unlike the free polyline functions, whose Closed argument defaults to false.
  bool FClosed = true;
  TPolyFillMode FFillMode = TPolyFillMode::pfAlternate;
  TArrayOfArrayOfFixedPoint FNormals;
  TArrayOfArrayOfFixedPoint FPoints;
  TAntialiasMode FAntialiasMode = TAntialiasMode::am8times;
};

// Tiles a pattern bitmap from (OffsetX, OffsetY) through the pattern's draw mode.
class TBitmapPolygonFiller : public TCustomPolygonFiller {
 public:
  TFillLineEvent GetFillLine() override;
  TCustomBitmap32* GetPattern() const { return FPattern; }
  // Stores the pointer only; the filler does not own the bitmap, which must outlive its use here.
  void SetPattern(TCustomBitmap32* Value) { FPattern = Value; }
  int32_t GetOffsetX() const { return FOffsetX; }
  void SetOffsetX(int32_t Value) { FOffsetX = Value; }
  int32_t GetOffsetY() const { return FOffsetY; }
  void SetOffsetY(int32_t Value) { FOffsetY = Value; }

 private:
  TCustomBitmap32* FPattern = nullptr;
  int32_t FOffsetY = 0;
  int32_t FOffsetX = 0;
};

}  // namespace vl
