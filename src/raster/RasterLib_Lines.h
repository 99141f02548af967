/*
 * Turns a polyline of fixed-point vertices into left and right offset contours and holds the state
 * needed to fill them as a polygon. TGrowBase is the stroking entry point and reports through
 * virtual callbacks, so a subclass decides how the points are stored. TLine32 owns the centre
 * line, the two contours, a working polygon and both arrow heads. Each arrow head refers back to
 * its line, and each pen to its arrow head. The contours are a cache derived from the centre line,
 * and ForceRebuild drops them.
 */
#pragma once
// Stroking of fixed-point polylines into outline polygons (joins, caps, miter limit, arrow heads) and
// drawing of lines solid, patterned, stippled, dashed and with gradients.
#include <functional>
#include <memory>
#include <vector>

#include "RasterLib.h"
#include "RasterLib_Polygons.h"
#include "RasterLib_Transforms.h"

namespace vl {

enum class TJoinStyle { jsBevelled = 0, jsRounded = 1, jsMitered = 2 };
enum class TEndStyle { esSquared = 0, esRounded = 1, esClosed = 2, esButt = 3 };
// With asCustom the shape comes from a TCustomArrowHeadProc, which also receives the style.
enum class TArrowHeadStyle { asNone = 0, asThreePoint = 1, asFourPoint = 2, asSquare = 3, asDiamond = 4, asCircle = 5, asCustom = 6 };
enum class THitTestResult { htNone = 0, htStartArrow = 1, htEndArrow = 2, htLine = 3 };

using TCustomArrowHeadProc = std::function<TArrayOfFixedPoint(const TFixedPoint& tipPt, const TFixedPoint& tailPt,
                                                              float HeadSize, float PenWidth, TArrowHeadStyle Style)>;

// Receives the offset points of a growing, per point index and side.
class TGrowBase : public TObject {
 public:
  virtual ~TGrowBase() = default;
  virtual void AddLeft(int32_t Index, const TFixedPoint& Pt) = 0;
  virtual void AddRight(int32_t Index, const TFixedPoint& Pt) = 0;
  // The two hooks have empty bodies, so a subclass overrides them only if it needs them, whereas
  // AddLeft and AddRight must be implemented.
  virtual void OnStart() {}
  virtual void OnFinish() {}
  void Grow(const TArrayOfFixedPoint& pts, float lineWidth, TJoinStyle joinStyle, float miterLimit, bool isClosed);

 private:
  void DoAddLeft(int32_t Index, const TFixedPoint& Pt);
  void DoAddRight(int32_t Index, const TFixedPoint& Pt);
  void AddJoin(bool Left, int32_t Index, TJoinStyle Style, const TFixedPoint& Prev, const TFixedPoint& P,
               const TFixedPoint& Next, const TFloatPoint& N0, const TFloatPoint& N1, float d, float RR);
  // Private to the base, so a subclass cannot reach or reset these from its own OnStart or
  // OnFinish.
  bool FHasFirstLeft = false, FHasFirstRight = false;
  TFixedPoint FFirstLeft, FFirstRight;
};

// Appends the offset points to the caller's two arrays.
class TGrow : public TGrowBase {
 public:
  // Keeps plain pointers and takes no ownership, so both arrays must outlive the grower.
  TGrow(PArrayOfFixedPoint LeftPts, PArrayOfFixedPoint RightPts) : fLeftPts(LeftPts), fRightPts(RightPts) {}
  void AddLeft(int32_t Index, const TFixedPoint& Pt) override;
  void AddRight(int32_t Index, const TFixedPoint& Pt) override;

 private:
  PArrayOfFixedPoint fLeftPts;
  PArrayOfFixedPoint fRightPts;
};

struct TStippleItem {
  TArrayOfFixedPoint left;
  TArrayOfFixedPoint right;
};

// Groups the offset points by the point index that produced them.
class TStippledGrow : public TGrowBase {
 public:
  void AddLeft(int32_t Index, const TFixedPoint& Pt) override;
  void AddRight(int32_t Index, const TFixedPoint& Pt) override;
  void OnStart() override;
  int32_t Count() const { return static_cast<int32_t>(fList.size()); }
  // Raises Exception "TStippledGrow.GetItem range error" outside 0 .. Count - 1.
  const TStippleItem& GetItem(int32_t Index) const;
  void Clear() { fList.clear(); }

 private:
  TStippleItem& ItemFor(int32_t Index);
  // No list position equals -1, as positions start at 0.
  int32_t fCurrentIndex = -1;
  // References to items point into this vector, so they do not survive Clear or a reallocation
  // when the list grows.
  std::vector<TStippleItem> fList;
};

// Declared ahead because the pen refers to its arrow head and the arrow head to its line before
// either class is complete.
class TLine32;
class TArrowHead;

class TArrowPen : public TObject {
 public:
  explicit TArrowPen(TArrowHead& Owner) : fOwnerArrowHead(Owner) {}
  TColor32 GetColor() const { return fColor; }
  // Colour affects no points, so it is stored without telling the arrow head or its line.
  void SetColor(TColor32 Value) { fColor = Value; }
  float GetWidth() const { return fWidth; }
  void SetWidth(float Value);

 private:
  TArrowHead& fOwnerArrowHead;
  TColor32 fColor = 0xFF000000u;
  float fWidth = 1.0f;
};

class TArrowHead : public TObject {
 public:
  // Passes *this on while the arrow head is still being constructed. That works because the
  // TArrowPen constructor only binds the reference; reading the owner there would touch members
  // not yet initialized.
  TArrowHead(TLine32& Owner, bool IsStartArrow) : fOwnerLine32(Owner), fIsStartArrow(IsStartArrow), fPen(*this) {}
  TColor32 GetColor() const { return fColor; }
  void SetColor(TColor32 Value) { fColor = Value; }
  TArrowHeadStyle GetStyle() const { return fStyle; }
  void SetStyle(TArrowHeadStyle Value);
  float GetSize() const { return fSize; }
  void SetSize(float Value);
  TArrowPen& GetPen() { return fPen; }
  void SetCustomProc(TCustomArrowHeadProc Value);

  bool IsNeeded() const;
  // Computes tip, base and base index; answers IsNeeded.
  bool GetTipAndBase();
  TArrayOfFixedPoint GetPoints();
  TArrayOfFixedPoint OutlinePoints(float delta);
  void Draw(TBitmap32& bitmap);
  // This getter and the next two return stored values and compute nothing. Call GetTipAndBase
  // first, and again after the line's points or the head size change; until then the index is 0.
  const TFixedPoint& GetTipPoint() const { return fTipPoint; }
  const TFixedPoint& GetBasePoint() const { return fBasePoint; }
  int32_t GetBaseIdx() const { return fBaseIdx; }
  TLine32& Owner() { return fOwnerLine32; }

 private:
  TLine32& fOwnerLine32;
  bool fIsStartArrow;
  TArrowHeadStyle fStyle = TArrowHeadStyle::asNone;
  float fSize = 12.0f;
  TColor32 fColor = 0xFFFFFFFFu;
  // Empty until SetCustomProc supplies a function, and calling an empty std::function throws
  // std::bad_function_call, so test it before use.
  TCustomArrowHeadProc fCustomProc;
  TArrowPen fPen;
  TFixedPoint fTipPoint, fBasePoint;
  int32_t fBaseIdx = 0;
};

class TLine32 : public TObject {
 public:
  TLine32();
  // A copy's arrow heads would still refer to the source line, since their owner is a reference
  // bound at construction. Deleting the copy operations also removes the implicit moves, so pass
  // lines by reference.
  TLine32(const TLine32&) = delete;
  TLine32& operator=(const TLine32&) = delete;

  void Clear();
  void SetPoints(const TArrayOfFixedPoint& pts);
  uint32_t AddPoints(const TArrayOfFixedPoint& newPts, bool ToEnd = true);
  uint32_t AddPoints(const TFixedPoint* startPt, int32_t count, bool ToEnd = true);
  void DeletePoints(int32_t count, bool FromEnd = true);
  // Gives read access to the line's own array, not a copy. Changes go through the methods above,
  // and a held reference sees them.
  const TArrayOfFixedPoint& Points() const { return fLinePoints; }
  // Not const, unlike Points, because the contours are cached and may have to be built first. Copy
  // the result if it must outlast a change to the line.
  const TArrayOfFixedPoint& GetLeftPoints();
  const TArrayOfFixedPoint& GetRightPoints();
  // The line's polygon: start cap, left contour, end cap, right contour reversed; filled non-zero.
  TArrayOfFixedPoint GetOutline(float penWidth = 0);
  TArrayOfFixedPoint GetOuterEdge(float penWidth = 0);
  TArrayOfFixedPoint GetInnerEdge(float penWidth = 0);
  TFixedRect GetBoundsFixedRect(float penWidth = 0);
  TRect GetBoundsRect(float penWidth = 0);
  void Translate(float dx, float dy);
  void Scale(float dx, float dy);
  void Rotate(const TFloatPoint& origin, float radians);
  void Transform(const TFloatMatrix& matrix);
  THitTestResult DoHitTest(const TFixedPoint& pt, float penWidth = 0);
  // The points between the arrows' bases.
  TArrayOfFixedPoint GetArrowTruncatedPoints();
  // Drops the cached contours.
  void ForceRebuild();

  // Drawing.
  void Draw(TBitmap32& bitmap, float penWidth, TColor32 color, TColor32 edgeColor = 0);
  void Draw(TBitmap32& bitmap, float penWidth, TBitmap32& pattern, TColor32 edgeColor = 0);
  void Draw(TBitmap32& bitmap, float penWidth, TCustomPolygonFiller& filler, TColor32 edgeColor = 0);
  void Draw(TBitmap32& bitmap, float penWidth, const TArrayOfColor32& colors);
  // StippleStep has no default, so a call without it selects the overload above.
  void Draw(TBitmap32& bitmap, float penWidth, const TArrayOfColor32& colors, float StippleStep);
  // Both colours are required here, unlike in the solid overload, where edgeColor may be omitted.
  void Draw(TBitmap32& bitmap, float penWidth, const TArrayOfFloat& dashPattern, TColor32 color, TColor32 edgeColor);
  void DrawGradient(TBitmap32& bitmap, float penWidth, const TArrayOfColor32& colors, int32_t angle_degrees,
                    TColor32 edgeColor = 0);
  void DrawGradientHorz(TBitmap32& bitmap, float penWidth, const TArrayOfColor32& colors, TColor32 edgeColor = 0);
  void DrawGradientVert(TBitmap32& bitmap, float penWidth, const TArrayOfColor32& colors, TColor32 edgeColor = 0);
  void DrawArrows(TBitmap32& bitmap);

  TAntialiasMode GetAntialiasMode() const { return fPolygon32.GetAntialiasMode(); }
  // The mode is kept in the polygon alone, so a change made through WorkPolygon also shows in
  // GetAntialiasMode.
  void SetAntialiasMode(TAntialiasMode Value) { fPolygon32.SetAntialiasMode(Value); }
  TArrowHead& ArrowStart() { return fStartArrow; }
  TArrowHead& ArrowEnd() { return fEndArrow; }
  TEndStyle GetEndStyle() const { return fEndStyle; }
  void SetEndStyle(TEndStyle Value);
  TPolyFillMode GetFillMode() const { return fFillMode; }
  // The fill mode matters when the outline is filled, not when it is grown, so the cached contours
  // stay valid.
  void SetFillMode(TPolyFillMode Value) { fFillMode = Value; }
  TJoinStyle GetJoinStyle() const { return fJoinStyle; }
  void SetJoinStyle(TJoinStyle Value);
  float GetLineWidth() const { return fLineWidth; }
  void SetWidth(float Value);
  float GetMiterLimit() const { return fMiterLimit; }
  void SetMiterLimit(float Value);
  // Hands out the line's own polygon for direct changes, not a copy.
  TPolygon32& WorkPolygon() { return fPolygon32; }

 private:
  void Build();
  void FillOutline(TBitmap32& bitmap, const TArrayOfFixedPoint& outline, TColor32 color, TCustomPolygonFiller* filler,
                   TColor32 edgeColor);
  void DrawGradientRotated(TBitmap32& bitmap, float penWidth, const TArrayOfColor32& colors, float radians,
                           TColor32 edgeColor);

  TArrayOfFixedPoint fLinePoints;
  // Both contours depend on the points, width, join style and miter limit that Grow takes. A new
  // method that changes one of these must drop them, or later draws use the old shape.
  TArrayOfFixedPoint fLeftPoints;
  TArrayOfFixedPoint fRightPoints;
  TPolygon32 fPolygon32;
  // Members are initialized in declaration order, so both arrow heads receive the line before its
  // width, styles and miter limit have values. Their constructor must therefore go on storing the
  // reference without reading the line.
  TArrowHead fStartArrow;
  TArrowHead fEndArrow;
  float fLineWidth = 1.0f;
  TEndStyle fEndStyle = TEndStyle::esButt;
  TPolyFillMode fFillMode = TPolyFillMode::pfWinding;
  float fMiterLimit = 2.0f;
  TJoinStyle fJoinStyle = TJoinStyle::jsBevelled;
};

// P + N x d, and P + d x (-N.Y, N.X), rounded to fixed; P in fixed point, N and d in pixels.
TFixedPoint GetPerpendicularPt(const TFixedPoint& P, const TFloatPoint& N, float d);
// With N = (0, 1) and d = 3 this moves P by (-3, 0) pixels, while GetPerpendicularPt moves it by
// (0, 3). A negative d goes the opposite way.
TFixedPoint GetVectorPt(const TFixedPoint& P, const TFloatPoint& N, float d);
// The end angle comes before the start angle. Both are plain floats, so swapped arguments compile
// without complaint.
TArrayOfFixedPoint BuildArc(const TFixedPoint& Pt, float Radius, float EndAngle, float StartAngle);
// The points grown as a closed polygon with mitered joins: one contour or the ring of both.
TArrayOfFixedPoint OutlineClosedPoints(const TArrayOfFixedPoint& pts, bool singleContour, float width);
// Takes lineWidth before size, the reverse of TCustomArrowHeadProc, which gets HeadSize before
// PenWidth. Mixing up the two floats compiles silently.
TArrayOfFixedPoint GetArrowHeadPoints(const TFixedPoint& tip, const TFixedPoint& base, TArrowHeadStyle style,
                                      float lineWidth, float size);

// Polylines of width penWidth: thin antialiased lines up to 1.5, else rounded strokes.
void SimpleLine(TBitmap32& bitmap, const TArrayOfArrayOfFixedPoint& pts, TColor32 color, bool closed, float penWidth);
// start is a non-const reference, so the caller must pass an initialized variable, which can then
// carry the position on to the next call.
void StippleFill(TBitmap32& bitmap, const TFixedPoint& A, const TFixedPoint& B, const TFixedPoint& C,
                 const TFixedPoint& D, int32_t count, float& start, const TFloatPoint& advance);
// The result has the type that GrowDashedLine takes as its dashes, so the line is first cut up and
// the pieces are then grown.
void BuildDashedLine(const TArrayOfFixedPoint& pts, const TArrayOfFloat& dashes, bool closed,
                     TArrayOfArrayOfFixedPoint& result, float lineWidth, float offset);
void GrowDashedLine(const TArrayOfArrayOfFixedPoint& dashes, TArrayOfArrayOfFixedPoint& result, float lineWidth);
bool SegmentIntersect(const TFixedPoint& A1, const TFixedPoint& A2, const TFixedPoint& B1, const TFixedPoint& B2,
                      TFixedPoint& I);
// 1 for a turn with positive cross product, 0 for none, 2 for a negative one.
int32_t GetAngleType(const TFloatPoint& N0, const TFloatPoint& N1);

}  // namespace vl
