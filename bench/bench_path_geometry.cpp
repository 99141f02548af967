// Path geometry runs for every path of every page: flattening, intersections and their ordering.
#include <benchmark/benchmark.h>

#include <cmath>

#include "PdfGraphic.h"

using namespace vl;

namespace {

// The points are given in drawing order: start, the control point next to it, the control point
// next to the end, and the end.
TPdfShape Curve(TPdfPoint p0, TPdfPoint p1, TPdfPoint p2, TPdfPoint p3) {
  TPdfShape s;
  s.LineType = TPdfLineType::ltBezier;
  s.StartPoint = p0;
  s.StartCtrlPoint = p1;
  s.EndCtrlPoint = p2;
  s.EndPoint = p3;
  return s;
}

// A quarter circle of radius 300, about the size of a large rounded shape on a page.
const TPdfShape kQuarter = Curve({300, 0}, {300, 165.7}, {165.7, 300}, {0, 300});
// Starts 100 from the origin, inside the quarter circle of radius 300, and ends about 447 away,
// outside it, so the two curves must cross.
const TPdfShape kAcross = Curve({0, 100}, {200, 400}, {250, -100}, {400, 200});

void BM_BezierToPointsWithParameters(benchmark::State& state) {
  TPdfBezierPoints points;
  for (auto _ : state) {
    BezierToPoints(kQuarter, points);
    benchmark::DoNotOptimize(points.data());
  }
}
BENCHMARK(BM_BezierToPointsWithParameters);

void BM_BezierToPointsAtScale(benchmark::State& state) {
  TPdfBezierPoints points;
  for (auto _ : state) {
    // Same curve as in the benchmark above, so the two times differ only by the variant that the
    // extra argument selects.
    BezierToPoints(kQuarter, points, 4.0f);
    benchmark::DoNotOptimize(points.data());
  }
}
BENCHMARK(BM_BezierToPointsAtScale);

void BM_InterceptBezierBezier(benchmark::State& state) {
  TPdfInterceptPoints points;
  for (auto _ : state) {
    GetInterceptPointBezierBezier(kQuarter, kAcross, true, points);
    benchmark::DoNotOptimize(points.data());
  }
}
BENCHMARK(BM_InterceptBezierBezier);

void BM_SortInterceptPoints(benchmark::State& state) {
  TPdfInterceptPoints shuffled(state.range(0));
  for (size_t i = 0; i < shuffled.size(); ++i) {
    // 7919 is prime and shares no factor with 64 or 1024, so the keys are a permutation without
    // repeats. With 64 points, i = 1 gets key 47.
    const size_t key = (i * 7919) % shuffled.size();
    // Four points share each index and differ in the fraction: key 47 gives index 11 and 0.75. All
    // positions are therefore distinct.
    shuffled[i].PosOne = {static_cast<int32_t>(key / 4), (key % 4) / 4.0};
    shuffled[i].Point = {std::sin(double(i)), std::cos(double(i))};
  }
  for (auto _ : state) {
    // Sorting happens in place, so each iteration needs its own shuffled copy; otherwise later
    // passes would sort sorted input. The cost of the copy is part of the time.
    TPdfInterceptPoints points = shuffled;
    SortInterceptPoints(points);
    benchmark::DoNotOptimize(points.data());
  }
}
BENCHMARK(BM_SortInterceptPoints)->Arg(64)->Arg(1024);

}  // namespace
