/*
 * Fills and strokes polygons given in 16.16 fixed point, and derives grown and outlined polygons
 * from them. The fill functions and TPolygon32 meet in RenderPolyPolygon, which converts the
 * points to sub-pixel units, collects where the edges cross the rows in TEdgeRows, sorts the
 * crossings, and hands them to FillLines or, with antialiasing, to FillLinesSupersampled. The sort
 * has to come before the filling, because spans are formed from neighbouring crossings. TPolygon32
 * keeps its edge normals in FNormals: BuildNormals computes them when that is empty, Grow uses
 * them, and adding points or contours empties it again.
 */
#include "RasterLib_Polygons.h"

#include <algorithm>
#include <cmath>

#include "RasterLib_Blend.h"
#include "RasterLib_Math.h"
#include "RasterLib_Misc.h"
#include "RasterLib_Transforms.h"

namespace vl {

namespace {
namespace polygons {

constexpr uint32_t kDirectionUp = 0x80000000u;
// Spare room added when a row of edge points or the coverage buffers must grow.
constexpr int32_t kEdgePointGrowth = 64;

// Edge points of one (sub-)row: X in bits 0-30, bit 31 set for an edge running upward.
using TEdgeRow = std::vector<uint32_t>;

inline uint32_t XOf(uint32_t P) { return P & ~kDirectionUp; }
inline bool IsUp(uint32_t P) { return (P & kDirectionUp) != 0; }

// A point's sub-pixel position in the mode's units.
struct TConversion {
  TAntialiasMode Mode;
  TTransformation* Transformation;
  // Without antialiasing X is in 1/256 pixel and Y in whole rows; otherwise both are in samples. X
  // = 1.5 pixels, 98304, becomes 384, and the same value as Y becomes row 1, since an exact half
  // rounds down.
  TPoint operator()(const TFixedPoint& P) const {
    TFixedPoint q = P;
    if (Transformation) q = Transformation->Transform(P);
    if (Mode == TAntialiasMode::amNone)
      return {static_cast<int32_t>((int64_t{q.X} + 127) / 256), static_cast<int32_t>((int64_t{q.Y} + 0x7FFF) / 65536)};
    return {ConvertValue(q.X), ConvertValue(q.Y)};
  }
  int32_t ConvertValue(TFixed V) const {
    // The fixed-point length of one sample. With Shift 2 it is 16384, so 1.5 pixels give (98304 +
    // 8191) / 16384 = 6 samples. The sum is taken in 64 bits because V may be near the limit of
    // its type.
    const int32_t divisor = 65536 >> AntialiasInfo(Mode).Shift;
    return static_cast<int32_t>((int64_t{V} + divisor / 2 - 1) / divisor);
  }
};

// Crossings per row or sub-row: Rows[i] belongs to row FirstRow + i. MinX and MaxX bound the
// stored X in the same units as the points.
struct TEdgeRows {
  std::vector<TEdgeRow> Rows;
  int32_t FirstRow, MinX, MaxX;

  void Add(int32_t X, int32_t Y, int32_t Direction) {
    const int64_t index = int64_t{Y} - FirstRow;
    // Points above or below the clipped range are dropped here, so DrawEdge need not clip.
    if (index < 0 || index >= static_cast<int64_t>(Rows.size())) return;
    TEdgeRow& row = Rows[static_cast<size_t>(index)];
    if (row.size() == row.capacity()) row.reserve(row.size() + kEdgePointGrowth);
    // X is clamped rather than dropped: a crossing left of the clip still has to open its span and
    // count in the winding. MinX must not be negative, since bit 31 is taken by the direction.
    const uint32_t x = static_cast<uint32_t>(std::clamp(X, MinX, MaxX));
    row.push_back(Direction < 0 ? x | kDirectionUp : x);
  }

  // One point in every row from the upper end's row down to, not including, the lower end's row;
  // the point carries the edge's direction.
  void DrawEdge(const TPoint& P1, const TPoint& P2) {
    // A horizontal edge adds no point; the edges before and after it supply the crossings.
    if (P1.Y == P2.Y) return;
    const int32_t d = P2.Y > P1.Y ? 1 : -1;
    // The walk goes downwards whichever way the edge runs, so an edge shared by two polygons gets
    // the same X values in both and only the direction bit differs.
    const TPoint& top = d > 0 ? P1 : P2;
    const TPoint& bottom = d > 0 ? P2 : P1;
    const int64_t dy = int64_t{bottom.Y} - top.Y;
    const int64_t sx = bottom.X > top.X ? 1 : -1;
    const int64_t dx = std::llabs(int64_t{bottom.X} - top.X);
    // e gathers the horizontal distance in units of 1/dy and starts at half the remainder of dx /
    // dy, which centres the rounding error.
    int64_t e = (dx % dy) / 2, x = top.X;
    for (int32_t y = top.Y; y < bottom.Y; ++y) {
      // The point is stored before x advances, so the upper end gets its own X and the lower end
      // is left out.
      Add(static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)), y, d);
      e += dx;
      // Steep edges manage with at most two single steps and avoid the division; flat ones cover
      // the rest at once. With dx = 100 and dy = 10, e reaches 100, two steps leave 80, q = (10 +
      // 80 - 1) / 10 = 8, and x has moved by 10.
      for (int pass = 0; pass < 2 && e > dy; ++pass) x += sx, e -= dy;
      if (e > dy) {
        const int64_t q = (dy + e - 1) / dy;
        x += sx * q;
        e -= dy * q;
      }
    }
  }

  // Every edge covers the rows from its upper to its lower end, that end's row excluded, so every
  // row crosses a closed polygon an even number of times.
  void AddPolygon(const TArrayOfFixedPoint& Points, const TConversion& Convert) {
    const size_t n = Points.size();
    // Fewer than three points enclose no area.
    if (n < 3) return;
    TPoint p1 = Convert(Points[0]);
    // The last round wraps to point 0 and so closes the contour. Carrying p1 over lets
    // neighbouring edges share the same converted point.
    for (size_t i = 1; i <= n; ++i) {
      const TPoint p2 = Convert(Points[i % n]);
      DrawEdge(p1, p2);
      p1 = p2;
    }
  }

  // Compares X without the direction bit; with it, all upward points would sort behind the
  // downward ones. Points with equal X keep the order in which they were added.
  void Sort() {
    for (TEdgeRow& row : Rows)
      std::stable_sort(row.begin(), row.end(), [](uint32_t a, uint32_t b) { return XOf(a) < XOf(b); });
  }
};

// Calls Span (first, last) for the runs a row's points cover under the fill mode.
template <typename SpanProc>
void ForSpans(const TEdgeRow& Row, TPolyFillMode FillMode, SpanProc Span) {
  if (Row.size() < 2) return;
  // Even-odd filling covers the stretch from the first point to the second, the third to the
  // fourth, and so on.
  if (FillMode == TPolyFillMode::pfAlternate) {
    for (size_t k = 0; k + 1 < Row.size(); k += 2) Span(XOf(Row[k]), XOf(Row[k + 1]));
    return;
  }
  // A span runs from where the winding number leaves 0 to where it returns to 0. Points 10 up, 20
  // up, 30 down and 40 down give the one span 10 to 40, where even-odd filling gives 10 to 20 and
  // 30 to 40.
  int32_t winding = 0;
  uint32_t start = 0;
  for (uint32_t p : Row) {
    if (winding == 0) start = XOf(p);
    winding += IsUp(p) ? 1 : -1;
    if (winding == 0) Span(start, XOf(p));
  }
}

// From 1/256 pixel to the nearest whole pixel: 383 gives 1 and 384 gives 2.
inline int32_t Round256(int64_t X) { return static_cast<int32_t>((X + 128) >> 8); }

// Pixel spans of one row without antialiasing, as (left, right) inclusive.
template <typename Paint>
void PixelSpans(const TEdgeRow& Row, TPolyFillMode FillMode, int32_t Rightmost, Paint paint) {
  if (Row.size() < 2) return;
  if (FillMode == TPolyFillMode::pfWinding) {
    // The winding number starts from the first point, and the stretch between two neighbouring
    // points is painted while it is not 0.
    int32_t winding = IsUp(Row[0]) ? 1 : -1;
    for (size_t k = 1; k < Row.size(); ++k) {
      if (winding != 0) {
        const int32_t left = Round256(XOf(Row[k - 1])), right = std::min(Round256(XOf(Row[k])), Rightmost);
        if (left <= right) paint(left, right);
      }
      winding += IsUp(Row[k]) ? 1 : -1;
    }
    return;
  }
  // The last pixel already painted. A following span begins after it, so that a translucent colour
  // is not blended twice: 256 to 512 paints pixels 1 and 2, and 512 to 1024 then starts at 3
  // instead of 2.
  int32_t previousRight = -1;
  for (size_t k = 0; k + 1 < Row.size(); k += 2) {
    const int64_t a = XOf(Row[k]), b = int64_t{XOf(Row[k + 1])} - 1;
    // A pair at most one unit apart paints nothing.
    if (a >= b) continue;
    const int32_t right = std::min(Round256(b), Rightmost);
    const int32_t left = std::max(Round256(a), previousRight + 1);
    if (left <= right) paint(left, right);
    previousRight = right;
  }
}

// What the two fill routines need. The bitmap and the edges are held by reference, so a job must
// not outlive the call that builds it. Callback is null for a plain colour, and Color is not used
// for pixels when it is set.
struct TFillJob {
  TCustomBitmap32& Bitmap;
  const TEdgeRows& Edges;
  TColor32 Color;
  const TFillLineEvent* Callback;
  TAntialiasMode Mode;
  TPolyFillMode FillMode;
};

void FillLines(const TFillJob& Job) {
  // The spans include their right end, hence the last column inside the clip.
  const int32_t rightmost = Job.Bitmap.GetClipRect().Right - 1;
  const bool opaque = (Job.Color >> 24) == 255;
  for (size_t i = 0; i < Job.Edges.Rows.size(); ++i) {
    const int32_t y = Job.Edges.FirstRow + static_cast<int32_t>(i);
    PixelSpans(Job.Edges.Rows[i], Job.FillMode, rightmost, [&](int32_t left, int32_t right) {
      // The callback gets the first pixel, its position and the length; the null alpha pointer
      // tells it that the pixels are fully covered.
      if (Job.Callback)
        (*Job.Callback)(Job.Bitmap.GetPixelPtr(left, y), left, y, right - left + 1, nullptr);
      else if (opaque)
        Job.Bitmap.HorzLine(left, y, right, Job.Color);
      else
        Job.Bitmap.HorzLineT(left, y, right, Job.Color);
    });
  }
  if (Job.Callback) EMMS();
}

void FillLinesSupersampled(const TFillJob& Job) {
  const TAntialiasInfo info = AntialiasInfo(Job.Mode);
  // s turns samples into pixels by shifting, and f is both the mask for the sample within a pixel
  // and the weight of a full pixel in one sub-row.
  const int32_t s = info.Shift, f = info.Samples - 1;
  const int32_t t0 = Job.Edges.FirstRow, subRows = static_cast<int32_t>(Job.Edges.Rows.size());
  std::vector<int32_t> counts;
  std::vector<TColor32> output;
  const TBlendLineEx blend = BlendLineExOf(Job.Bitmap.GetCombineMode());
  // Visits the pixel rows that the sub-rows touch. With s = 2, t0 = 6 and 5 sub-rows, these are
  // rows 1 and 2.
  for (int32_t i = t0 >> s; i < (t0 + subRows + f) >> s; ++i) {
    // The sub-rows of pixel row i as indices into Rows, cut to those present: in the same case row
    // 1 starts at -2, so only indices 0 and 1 are used.
    const int32_t from = std::max((i << s) - t0, 0), to = std::min((i << s) - t0 + f, subRows - 1);
    // The range starts inverted, so a pixel row without crossings fails the test below and is
    // skipped.
    int32_t minX = 0x7F000000, maxX = -0x7F000000;
    for (int32_t r = from; r <= to; ++r) {
      const TEdgeRow& row = Job.Edges.Rows[static_cast<size_t>(r)];
      if (row.size() < 2) continue;
      // The rows are sorted, so the first and last points bound the row.
      minX = std::min<int32_t>(minX, static_cast<int32_t>(XOf(row.front())));
      maxX = std::max<int32_t>(maxX, static_cast<int32_t>(XOf(row.back())) + f);
    }
    if (maxX < minX) continue;
    // One column more than the range needs, because edge also writes to the pixel after the one it
    // falls in.
    const int32_t m = minX >> s, count = (maxX >> s) - m + 2;
    // The buffers grow and are reused from row to row, which is why the part in use must be
    // cleared for each one.
    if (static_cast<int32_t>(counts.size()) < count) {
      counts.resize(static_cast<size_t>(count + kEdgePointGrowth));
      output.resize(static_cast<size_t>(count + kEdgePointGrowth));
    }
    std::fill(counts.begin(), counts.begin() + count, 0);
    // Records changes of coverage, not coverage itself; a running sum turns them into values
    // later. With f = 3, a span from 6 to 12 adds 1 to pixel 1 and 2 to pixel 2 and takes 3 from
    // pixel 3, so the sums are 1, 3 and 0: pixel 1 partly covered, pixel 2 fully.
    const auto edge = [&](uint32_t x, int32_t sign) {
      const int32_t pixel = static_cast<int32_t>(x >> s) - m, frac = static_cast<int32_t>(x & static_cast<uint32_t>(f));
      counts[static_cast<size_t>(pixel)] += sign * (f - frac);
      counts[static_cast<size_t>(pixel + 1)] += sign * frac;
    };
    for (int32_t r = from; r <= to; ++r)
      ForSpans(Job.Edges.Rows[static_cast<size_t>(r)], Job.FillMode, [&](uint32_t a, uint32_t b) {
        edge(a, 1);
        edge(b, -1);
      });
    // The spare column, or pixels beyond the bitmap's right side, must not be written.
    const int32_t length = std::min(count, Job.Bitmap.GetWidth() - m);
    int32_t covered = 0;
    for (int32_t k = 0; k < count; ++k) {
      covered += counts[static_cast<size_t>(k)];
      // Scales the summed coverage to 0 to 255. With 4 samples a full pixel sums to 3 * 4 = 12,
      // and 12 * 5460 >> 8 = 255.
      const uint32_t alpha = static_cast<uint32_t>((covered * info.AlphaMultiplier) >> 8);
      // A callback gets bare alpha values. Otherwise the coverage takes the place of the colour's
      // alpha, and that alpha is passed to the blend separately.
      output[static_cast<size_t>(k)] = Job.Callback ? alpha : ((alpha & 255) << 24) | (Job.Color & 0xFFFFFFu);
    }
    if (length <= 0) continue;
    if (Job.Callback)
      (*Job.Callback)(Job.Bitmap.GetPixelPtr(m, i), m, i, length, output.data());
    else
      blend(output.data(), Job.Bitmap.GetPixelPtr(m, i), length, Job.Color >> 24);
  }
  EMMS();
}

void RenderPolyPolygon(TCustomBitmap32& Bitmap, const TArrayOfArrayOfFixedPoint& Points, TColor32 Color,
                       TTransformation* Transformation, TAntialiasMode Mode, TPolyFillMode FillMode,
                       const TFillLineEvent* Callback) {
  // The bounds are those of the transformed points, so they match the edges drawn later.
  const TFixedRect bounds = PolyPolygonBounds(Points, Transformation);
  const TRect changed = MakeRect(bounds, TRectRoundingMode::rmOutward);
  // While measuring, the bitmap is only told which area would change, and nothing is painted.
  if (Bitmap.GetMeasuringMode()) return Bitmap.Changed(changed, AREAINFO_RECT);
  const TRect& clip = Bitmap.GetClipRect();
  const TConversion convert{Mode, Transformation};
  TEdgeRows edges;
  int32_t first, last;
  if (Mode == TAntialiasMode::amNone) {
    // The clip in the units of the crossings; the maximum is the last position still inside it.
    edges.MinX = clip.Left * 256;
    edges.MaxX = clip.Right * 256 - 1;
    // Rounds as TConversion does for Y, so that the range of rows fits the points the edges will
    // add.
    const auto row = [](TFixed y) { return static_cast<int32_t>((int64_t{y} + 0x7FFF) >> 16); };
    first = std::clamp(row(bounds.Top), clip.Top, clip.Bottom - 1);
    last = std::clamp(row(bounds.Bottom), clip.Top, clip.Bottom - 1);
  } else {
    const int32_t s = AntialiasInfo(Mode).Shift;
    edges.MinX = clip.Left << s;
    edges.MaxX = (clip.Right << s) - 1;
    first = std::clamp(convert.ConvertValue(bounds.Top), clip.Top << s, (clip.Bottom << s) - 1);
    last = std::clamp(convert.ConvertValue(bounds.Bottom), clip.Top << s, (clip.Bottom << s) - 1);
  }
  // A polygon wholly above or below the clip has both ends clamped to the same row and paints
  // nothing. An empty list of points ends here too, because its bounds are inverted.
  if (first >= last) return;
  edges.FirstRow = first;
  edges.Rows.resize(static_cast<size_t>(last - first + 1));
  // All contours go into the same rows, so that one contour can cut a hole into another.
  for (const TArrayOfFixedPoint& polygon : Points) edges.AddPolygon(polygon, convert);
  edges.Sort();
  Bitmap.BeginUpdate();
  const TFillJob job{Bitmap, edges, Color, Callback, Mode, FillMode};
  try {
    Mode == TAntialiasMode::amNone ? FillLines(job) : FillLinesSupersampled(job);
  } catch (...) {
    Bitmap.EndUpdate();
    throw;
  }
  Bitmap.EndUpdate();
  Bitmap.Changed(changed, AREAINFO_RECT);
}

// Both factors are 16.16, so the product is divided by 65536: a component of 1.0 with a Delta of
// 2.0 gives 2.0.
TFixedPoint Scaled(const TFixedPoint& N, TFixed Delta) { return {MulDiv(N.X, Delta, 65536), MulDiv(N.Y, Delta, 65536)}; }
TFixedPoint Plus(const TFixedPoint& A, const TFixedPoint& B) { return {A.X + B.X, A.Y + B.Y}; }

}  // namespace polygons
}  // namespace

TAntialiasInfo AntialiasInfo(TAntialiasMode Mode) {
  // Samples per pixel side, their base-2 logarithm and the factor from summed coverage to alpha,
  // indexed by the mode's ordinal. The rows must stay in the order of the enumeration, and the
  // first column must be 1 shifted left by the second, since the filler mixes shifts and masks
  // built from them.
  static constexpr TAntialiasInfo kInfo[] = {{32, 5, 65}, {16, 4, 273}, {8, 3, 1167},
                                             {4, 2, 5460}, {2, 1, 32662}, {1, 0, 0}};
  return kInfo[static_cast<int>(Mode)];
}

void PolyPolygonTS(TCustomBitmap32& Bitmap, const TArrayOfArrayOfFixedPoint& Points, TColor32 Color,
                   TTransformation* Transformation, TPolyFillMode FillMode) {
  polygons::RenderPolyPolygon(Bitmap, Points, Color, Transformation, TAntialiasMode::amNone, FillMode, nullptr);
}

void PolyPolygonTS(TCustomBitmap32& Bitmap, const TArrayOfArrayOfFixedPoint& Points, TPolyFillMode FillMode,
                   TTransformation* Transformation, const TFillLineEvent& FillCallback) {
  // The callback decides the pixels, so the colour passed along has no effect.
  polygons::RenderPolyPolygon(Bitmap, Points, 0, Transformation, TAntialiasMode::amNone, FillMode, &FillCallback);
}

void PolyPolygonXS(TCustomBitmap32& Bitmap, const TArrayOfArrayOfFixedPoint& Points, TColor32 Color,
                   TTransformation* Transformation, TAntialiasMode Mode, TPolyFillMode FillMode) {
  polygons::RenderPolyPolygon(Bitmap, Points, Color, Transformation, Mode, FillMode, nullptr);
}

void PolyPolygonXS(TCustomBitmap32& Bitmap, const TArrayOfArrayOfFixedPoint& Points, TPolyFillMode FillMode,
                   TTransformation* Transformation, TAntialiasMode Mode, const TFillLineEvent& FillCallback) {
  polygons::RenderPolyPolygon(Bitmap, Points, 0, Transformation, Mode, FillMode, &FillCallback);
}

void PolylineTS(TCustomBitmap32& Bitmap, const TArrayOfFixedPoint& Points, TColor32 Color,
                TTransformation* Transformation, bool Closed) {
  const auto at = [&](size_t i) { return Transformation ? Transformation->Transform(Points[i]) : Points[i]; };
  // A single point is drawn as a dot only when the line is closed; an open line of one point draws
  // nothing.
  if (Points.size() == 1 && Closed) {
    const TFixedPoint p = at(0);
    Bitmap.SetPixelTS(FixedRound(p.X), FixedRound(p.Y), Color);
  }
  if (Points.size() < 2) return;
  Bitmap.BeginUpdate();
  // The pen colour and position belong to the bitmap and are not restored afterwards.
  Bitmap.SetPenColor(Color);
  const TFixedPoint start = at(0);
  Bitmap.MoveTo(FixedRound(start.X), FixedRound(start.Y));
  // Only a colour with alpha below 255 needs the blending line routine.
  const bool blended = (Color >> 24) < 255;
  const auto lineTo = [&](const TFixedPoint& p) {
    blended ? Bitmap.LineToTS(FixedRound(p.X), FixedRound(p.Y)) : Bitmap.LineToS(FixedRound(p.X), FixedRound(p.Y));
  };
  for (size_t i = 1; i < Points.size(); ++i) lineTo(at(i));
  // Closing returns to the stored start, which was already transformed.
  if (Closed) lineTo(start);
  Bitmap.EndUpdate();
  Bitmap.Changed();
}

void PolylineXS(TCustomBitmap32& Bitmap, const TArrayOfFixedPoint& Points, TColor32 Color,
                TTransformation* Transformation, bool Closed) {
  const auto at = [&](size_t i) { return Transformation ? Transformation->Transform(Points[i]) : Points[i]; };
  if (Points.size() == 1 && Closed) Bitmap.SetPixelXS(at(0).X, at(0).Y, Color);
  if (Points.size() < 2) return;
  Bitmap.BeginUpdate();
  Bitmap.SetPenColor(Color);
  const TFixedPoint start = at(0);
  // Unlike PolylineTS this hands over the fixed-point coordinates unrounded, so the line keeps its
  // sub-pixel position.
  Bitmap.MoveToX(start.X, start.Y);
  for (size_t i = 1; i < Points.size(); ++i) Bitmap.LineToXS(at(i).X, at(i).Y);
  if (Closed) Bitmap.LineToXS(start.X, start.Y);
  Bitmap.EndUpdate();
  Bitmap.Changed();
}

void PolyPolylineTS(TCustomBitmap32& Bitmap, const TArrayOfArrayOfFixedPoint& Points, TColor32 Color,
                    TTransformation* Transformation, bool Closed) {
  for (const TArrayOfFixedPoint& line : Points) PolylineTS(Bitmap, line, Color, Transformation, Closed);
}

void PolyPolylineXS(TCustomBitmap32& Bitmap, const TArrayOfArrayOfFixedPoint& Points, TColor32 Color,
                    TTransformation* Transformation, bool Closed) {
  for (const TArrayOfFixedPoint& line : Points) PolylineXS(Bitmap, line, Color, Transformation, Closed);
}

TFixedRect PolyPolygonBounds(const TArrayOfArrayOfFixedPoint& Points, TTransformation* Transformation) {
  // Starts inverted so that the first point sets all four sides. Without points the result stays
  // inverted, with Left greater than Right.
  TFixedRect r{0x7FFFFFFF, 0x7FFFFFFF, -0x7FFFFFFF, -0x7FFFFFFF};
  for (const TArrayOfFixedPoint& polygon : Points)
    for (const TFixedPoint& point : polygon) {
      const TFixedPoint p = Transformation ? Transformation->Transform(point) : point;
      r.Left = std::min(r.Left, p.X);
      r.Top = std::min(r.Top, p.Y);
      r.Right = std::max(r.Right, p.X);
      r.Bottom = std::max(r.Bottom, p.Y);
    }
  return r;
}

// The polygon object.

void TPolygon32::Add(const TFixedPoint& P) {
  // Points go to the last contour, so FPoints must not be empty; Clear leaves one empty contour
  // for this reason. The normals no longer fit the points and are dropped.
  FPoints.back().push_back(P);
  FNormals.clear();
}

void TPolygon32::AddPoints(const TFixedPoint* First, int32_t Count) {
  for (int32_t i = 0; i < Count; ++i) FPoints.back().push_back(First[i]);
  FNormals.clear();
}

void TPolygon32::NewLine() {
  FPoints.emplace_back();
  FNormals.clear();
}

void TPolygon32::Clear() {
  FPoints.assign(1, {});
  FNormals.clear();
}

void TPolygon32::Offset(TFixed Dx, TFixed Dy) {
  // Moving a polygon does not turn its edges, so the stored normals remain valid.
  for (TArrayOfFixedPoint& polygon : FPoints)
    for (TFixedPoint& p : polygon) p = {p.X + Dx, p.Y + Dy};
}

void TPolygon32::Transform(TTransformation& Transformation) { FPoints = TransformPoints(FPoints, Transformation); }

bool TPolygon32::ContainsPoint(const TFixedPoint& P) const {
  // The contours are tested one by one and the fill mode plays no part: a point inside a hole's
  // contour counts as contained.
  return std::any_of(FPoints.begin(), FPoints.end(), [&](const TArrayOfFixedPoint& p) { return PtInPolygon(P, p); });
}

void TPolygon32::DrawFillWith(TCustomBitmap32& Bitmap, TColor32 Color, const TFillLineEvent* FillCallback,
                              TTransformation* Transformation) {
  if (FAntialiased)
    polygons::RenderPolyPolygon(Bitmap, FPoints, Color, Transformation, FAntialiasMode, FFillMode, FillCallback);
  else
    polygons::RenderPolyPolygon(Bitmap, FPoints, Color, Transformation, TAntialiasMode::amNone, FFillMode, FillCallback);
}

void TPolygon32::DrawEdge(TCustomBitmap32& Bitmap, TColor32 Color, TTransformation* Transformation) {
  // A top byte of 0 means a fully transparent colour, for which there is nothing to draw.
  if (Color <= 0xFFFFFFu) return;
  Bitmap.BeginUpdate();
  FAntialiased ? PolyPolylineXS(Bitmap, FPoints, Color, Transformation, FClosed)
               : PolyPolylineTS(Bitmap, FPoints, Color, Transformation, FClosed);
  Bitmap.EndUpdate();
  Bitmap.Changed();
}

void TPolygon32::DrawFill(TCustomBitmap32& Bitmap, TColor32 Color, TTransformation* Transformation) {
  if (Color <= 0xFFFFFFu) return;
  Bitmap.BeginUpdate();
  DrawFillWith(Bitmap, Color, nullptr, Transformation);
  Bitmap.EndUpdate();
  Bitmap.Changed();
}

void TPolygon32::DrawFill(TCustomBitmap32& Bitmap, const TFillLineEvent& FillCallback, TTransformation* Transformation) {
  // No test for transparency as in the colour version, because the callback chooses the pixels.
  Bitmap.BeginUpdate();
  DrawFillWith(Bitmap, 0, &FillCallback, Transformation);
  Bitmap.EndUpdate();
  Bitmap.Changed();
}

void TPolygon32::DrawFill(TCustomBitmap32& Bitmap, TCustomPolygonFiller& Filler, TTransformation* Transformation) {
  DrawFill(Bitmap, Filler.FillLine(), Transformation);
}

void TPolygon32::Draw(TCustomBitmap32& Bitmap, TColor32 OutlineColor, TColor32 FillColor,
                      TTransformation* Transformation) {
  // The fill comes first so that the outline lies on top of it.
  DrawFill(Bitmap, FillColor, Transformation);
  DrawEdge(Bitmap, OutlineColor, Transformation);
}

void TPolygon32::Draw(TCustomBitmap32& Bitmap, TColor32 OutlineColor, const TFillLineEvent& FillCallback,
                      TTransformation* Transformation) {
  DrawFill(Bitmap, FillCallback, Transformation);
  DrawEdge(Bitmap, OutlineColor, Transformation);
}

void TPolygon32::Draw(TCustomBitmap32& Bitmap, TColor32 OutlineColor, TCustomPolygonFiller& Filler,
                      TTransformation* Transformation) {
  Draw(Bitmap, OutlineColor, Filler.FillLine(), Transformation);
}

// Gives point k the unit normal, in 16.16, of the edge from k to k + 1. The result is kept until
// the points change through the adding methods, so repeated calls cost nothing.
void TPolygon32::BuildNormals() {
  if (!FNormals.empty()) return;
  FNormals.resize(FPoints.size());
  for (size_t j = 0; j < FPoints.size(); ++j) {
    const TArrayOfFixedPoint& pts = FPoints[j];
    TArrayOfFixedPoint& normals = FNormals[j];
    normals.assign(pts.size(), {});
    if (pts.size() < 2) continue;
    // Declared outside the loop on purpose: the last point of an open line starts no edge and
    // takes over the direction of the edge before it.
    double dx = 0, dy = 0;
    for (size_t k = 0; k < pts.size(); ++k) {
      const bool last = k + 1 == pts.size();
      if (!last || FClosed) {
        const TFixedPoint& next = pts[last ? 0 : k + 1];
        dx = (static_cast<double>(next.X) - pts[k].X) / 65536;
        dy = (static_cast<double>(next.Y) - pts[k].Y) / 65536;
        // Two equal neighbouring points have no direction; the test avoids dividing by 0 and
        // leaves their normal zero.
        if (dx != 0 || dy != 0) {
          const double length = std::hypot(dx, dy);
          dx /= length;
          dy /= length;
        }
      }
      // The direction turned by a quarter: an edge running right, (1, 0), gets (0, -65536), which
      // points towards smaller Y.
      normals[k] = {RoundInt(dy * 65536), RoundInt(-dx * 65536)};
    }
  }
}

std::unique_ptr<TPolygon32> TPolygon32::Grow(TFixed Delta, float EdgeSharpness) {
  using namespace polygons;
  BuildNormals();
  // The upper limit of 0.99 keeps some threshold in place, so that very sharp corners are still
  // cut off.
  EdgeSharpness = std::clamp(EdgeSharpness, 0.0f, 0.99f);
  const int32_t threshold = RoundInt((1 - EdgeSharpness) * static_cast<long double>(Delta));
  auto result = std::make_unique<TPolygon32>();
  CopyPropertiesTo(*result);
  // With no distance the points are copied as they are; the divisions by Delta below would not
  // work.
  if (Delta == 0) {
    result->FPoints = FPoints;
    return result;
  }
  result->FPoints.clear();
  for (size_t j = 0; j < FPoints.size(); ++j) {
    const TArrayOfFixedPoint& pts = FPoints[j];
    const size_t n = pts.size();
    // Contours with fewer than two points have no edge to move and are left out of the result.
    if (n < 2) continue;
    TArrayOfFixedPoint grown;
    for (size_t k = 0; k < n; ++k) {
      const TFixedPoint n1 = Scaled(FNormals[j][k], Delta);
      // The ends of an open line touch a single edge, so they move along that edge's normal alone:
      // the first point here, the last one below.
      if (!FClosed && k == 0) {
        grown.push_back(Plus(pts[k], n1));
        continue;
      }
      // The normal of the edge arriving at the point; for the first point of a closed contour that
      // is the last edge.
      const TFixedPoint n0 = Scaled(FNormals[j][k == 0 ? n - 1 : k - 1], Delta);
      if (!FClosed && k + 1 == n) {
        grown.push_back(Plus(pts[k], n0));
        continue;
      }
      const TFixedPoint sum = Plus(n0, n1);
      // Works out to Delta * (1 + cos a), where a is the angle by which the outline turns. For a
      // Delta of 65536 a straight run gives 131072, a right angle 65536 and a full reversal 0.
      const int32_t r = MulDiv(n0.X, sum.X, Delta) + MulDiv(n0.Y, sum.Y, Delta);
      // Small values mean a sharp turn, which gets two points and thus a cut corner. At a right
      // angle, sharpness 0 gives the threshold 65536 and cuts, while 0.5 gives 32768 and keeps the
      // corner. For a positive Delta this branch also catches r = 0 before the division below.
      if (threshold >= r) {
        grown.push_back(Plus(pts[k], n0));
        grown.push_back(Plus(pts[k], n1));
      } else {
        // The corner where the two moved edges meet. On a straight run sum is twice the normal and
        // r twice Delta, so the point moves by exactly one normal.
        grown.push_back(Plus(pts[k], {MulDiv(sum.X, Delta, r), MulDiv(sum.Y, Delta, r)}));
      }
    }
    result->FPoints.push_back(std::move(grown));
  }
  return result;
}

std::unique_ptr<TPolygon32> TPolygon32::Outline() {
  BuildNormals();
  auto result = std::make_unique<TPolygon32>();
  CopyPropertiesTo(*result);
  result->FPoints.clear();
  for (const TArrayOfFixedPoint& pts : FPoints) {
    if (pts.size() < 2) continue;
    const TArrayOfFixedPoint reversed(pts.rbegin(), pts.rend());
    // A closed contour becomes two, the second running backwards. Its normals point the other way,
    // so a later Grow moves the two apart into a band. An open line instead runs there and back
    // within one contour.
    if (FClosed) {
      result->FPoints.push_back(pts);
      result->FPoints.push_back(reversed);
    } else {
      TArrayOfFixedPoint both = pts;
      both.insert(both.end(), reversed.begin(), reversed.end());
      result->FPoints.push_back(std::move(both));
    }
  }
  return result;
}

void TPolygon32::CopyPropertiesTo(TPolygon32& Dst) const {
  Dst.FAntialiased = FAntialiased;
  Dst.FAntialiasMode = FAntialiasMode;
  Dst.FClosed = FClosed;
  Dst.FFillMode = FFillMode;
}

void TPolygon32::AssignTo(TPolygon32& Dst) const {
  CopyPropertiesTo(Dst);
  // The normals go along with the points they were built from, so the copy need not compute them
  // again.
  Dst.FNormals = FNormals;
  Dst.FPoints = FPoints;
}

// The pattern filler.

TFillLineEvent TBitmapPolygonFiller::GetFillLine() {
  TCustomBitmap32* pattern = FPattern;
  if (!pattern) return {};
  const TDrawMode mode = pattern->GetDrawMode();
  const bool custom = mode == TDrawMode::dmCustom && pattern->GetOnPixelCombine();
  // Without a pattern, or with a drawing mode not handled below, the result is an empty function,
  // which must not be called.
  if (mode != TDrawMode::dmOpaque && mode != TDrawMode::dmBlend && !custom) return {};
  // The offsets are copied, so later changes to them do not reach a callback already handed out.
  // The pattern is captured as a pointer: it must outlive the callback, and its size, alpha and
  // combine mode are read anew at each call.
  const int32_t offsetX = FOffsetX, offsetY = FOffsetY;
  return [pattern, mode, custom, offsetX, offsetY](PColor32 Dst, int32_t DstX, int32_t DstY, int32_t Length,
                                                    const uint32_t* AlphaValues) {
    const int32_t w = pattern->GetWidth(), h = pattern->GetHeight();
    // An empty pattern would make the remainders below divide by 0.
    if (w <= 0 || h <= 0) return;
    // The remainder of a negative number is negative in C++, so h is added and the remainder taken
    // again: row 0 with offset 3 and height 8 gives -3, then 5.
    const int32_t row = ((DstY - offsetY) % h + h) % h;
    int32_t column = ((DstX - offsetX) % w + w) % w;
    const TColor32* source = pattern->GetScanLine(row);
    const uint32_t master = pattern->GetMasterAlpha();
    const TBlendMem blendMem = BlendMemOf(pattern->GetCombineMode());
    const TBlendMemEx blendMemEx = BlendMemExOf(pattern->GetCombineMode());
    for (int32_t i = 0; i < Length; ++i) {
      const TColor32 p = source[column];
      const uint32_t m = AlphaValues ? AlphaValues[i] : 255;
      if (custom) {
        // Multiplying by 32897 and shifting by 23 divides by 255 without a division: 255 * 255
        // gives 255 and 128 * 255 gives 128. The largest product, 2139127425, still fits in 32
        // bits.
        pattern->GetOnPixelCombine()(p, Dst[i], AlphaValues ? (m * master * 32897) >> 23 : master);
      } else if (mode == TDrawMode::dmOpaque) {
        // At partly covered pixels the pattern's own alpha is overridden with 255, so that
        // coverage alone sets the weight; with full coverage the pixel is copied unchanged.
        if (AlphaValues)
          blendMemEx(p | 0xFF000000u, Dst[i], m);
        else
          Dst[i] = p;
      } else if (master == 255) {
        AlphaValues ? blendMemEx(p, Dst[i], m) : blendMem(p, Dst[i]);
      } else {
        blendMemEx(p, Dst[i], AlphaValues ? (m * master * 32897) >> 23 : master);
      }
      // Starts the pattern row again at its right end, which repeats it along the span.
      if (++column == w) column = 0;
    }
    EMMS();
  };
}

}  // namespace vl
