// Clipping a page's graphics: 2,000 stroked and filled paths under a non-rectangular clip of 50
// sub-paths, and a 4000 x 4000 image under a curved clip.
#include <benchmark/benchmark.h>

#include <cmath>

#include "graphic/Graphic.BitmapClipper.h"
#include "graphic/Graphic.PathClip.h"

using namespace vl;

namespace {

// A straight segment leaves both control points empty; they sit between the start and the end in
// the field order.
TPdfShape BcLine(TPdfPoint a, TPdfPoint b) { return {TPdfLineType::ltLine, a, {}, {}, b}; }

// Edge i runs from corner i to corner i + 1, so each edge starts where the last one ended, and the
// final edge returns to the first corner after a full turn.
TPdfShapes RegularPolygon(double cx, double cy, double r, int corners, double turn) {
  TPdfShapes shapes;
  for (int i = 0; i < corners; ++i) {
    const double a0 = turn + 2 * M_PI * i / corners, a1 = turn + 2 * M_PI * (i + 1) / corners;
    shapes.push_back(BcLine({cx + r * std::cos(a0), cy + r * std::sin(a0)}, {cx + r * std::cos(a1), cy + r * std::sin(a1)}));
  }
  return shapes;
}

// Four Bezier quarter arcs, each starting at the end of the one before. The distance k places the
// control points so that each arc stays close to the true circle; for r = 250 it is about 138.
TPdfShapes Circle(double cx, double cy, double r) {
  const double k = 0.5523 * r;
  auto curve = [](TPdfPoint a, TPdfPoint b, TPdfPoint c, TPdfPoint d) { return TPdfShape{TPdfLineType::ltBezier, a, b, c, d}; };
  return {curve({cx + r, cy}, {cx + r, cy + k}, {cx + k, cy + r}, {cx, cy + r}),
          curve({cx, cy + r}, {cx - k, cy + r}, {cx - r, cy + k}, {cx - r, cy}),
          curve({cx - r, cy}, {cx - r, cy - k}, {cx - k, cy - r}, {cx, cy - r}),
          curve({cx, cy - r}, {cx + k, cy - r}, {cx + r, cy - k}, {cx + r, cy})};
}

// Fifty hexagons in a 10 x 5 grid over an A4 page: one clipping operator.
TPdfShapesListArray FiftyHexagonClip() {
  // Hexagons of radius 45 set 60 apart overlap their neighbours within a row, while the rows, 150
  // apart, stay separate.
  TPdfShapesList clip;
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 10; ++col) clip.push_back({RegularPolygon(30 + 60 * col, 80 + 150 * row, 45, 6, 0.3), true});
  return {clip};
}

void BM_ClipPageOfPaths(benchmark::State& state) {
  const TPdfShapesListArray clip = FiftyHexagonClip();
  std::vector<TPdfShapesList> paths;
  for (int i = 0; i < 2000; ++i) {
    // Fixed multipliers scatter the paths over the page but give the same places in each run: i =
    // 20 lands at x = 145, y = 218.
    const double x = (i * 37) % 595, y = (i * 53) % 842;
    // Odd entries are pentagons and even ones are single lines. The parity test in the timed loop
    // must match this, or lines would be clipped as fills.
    paths.push_back({{i % 2 ? RegularPolygon(x, y, 12, 5, i) : TPdfShapes{BcLine({x, y}, {x + 40, y + 7})}, i % 2 == 1}});
  }
  size_t pieces = 0;
  for (auto _ : state) {
    // Reset per iteration, so the counter reports the pieces of one pass, whatever the number of
    // iterations.
    pieces = 0;
    TPdfShapesList result;
    for (size_t i = 0; i < paths.size(); ++i) {
      ClipPath(paths[i], clip, i % 2 ? TPathType::ptFill : TPathType::ptStroke, i % 2 ? 0 : 0.5, result);
      pieces += result.size();
    }
    benchmark::DoNotOptimize(pieces);
  }
  state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_ClipPageOfPaths)->Unit(benchmark::kMillisecond);

void BM_ClipLargeImageByCurve(benchmark::State& state) {
  TPdfClipPathList clips;
  TPdfClipPathCmdList commands;
  TPdfObjectClipPathList objects;
  TPdfClipPathCmd standalone;
  standalone.SetClipMode(TGraphicClipMode::gcmWinding);
  standalone.AddClipPath(clips.AddClipPath(Circle(300, 400, 250)));
  // The raw pointer comes from objects, so that list has to live as long as the loop uses clip.
  TPdfObjectClipPath* clip = objects.AddObjectClipPath();
  clip->AddClipPathCmd(commands.AddClipPathCmd(standalone));
  std::unique_ptr<TCustomDeviceClipper> clipper = GetBitmapClipper();
  TBitmap32 bitmap;
  for (auto _ : state) {
    // Sizing the bitmap is kept out of the measured time.
    state.PauseTiming();
    bitmap.SetSize(4000, 4000);
    state.ResumeTiming();
    // These bounds are exactly the box of the circle, 300 and 400 plus or minus 250. They are
    // built anew so that each call gets the same values.
    TBounds bounds(50, 150, 550, 650);
    benchmark::DoNotOptimize(clipper->ClipBitmap(bitmap, nullptr, clip, true, bounds));
  }
}
BENCHMARK(BM_ClipLargeImageByCurve)->Unit(benchmark::kMillisecond);

}  // namespace
