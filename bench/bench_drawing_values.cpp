// Drawing values at export sizes: a freeform geometry of 10,000 and of 100,000 points (one path of cubic
// segments) built, cloned and compared, and cell rich strings of 1,000 and of 10,000 formatting runs
// converted to DrawingML text and back. At ten times the input the time must stay within 12 times
// ("growth"); no Debian program builds these values alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

#include "BenchSupport.h"
#include "UDrawingRichString.h"
#include "UShapeDef.h"
#include "spreadsheet/drawing/DrawingWorkbookDouble.h"

namespace {

using namespace vl;
using namespace vl::xls;

TShapePoint Point(int i) { return TShapePoint::Create(TShapeGuide_Const(i % 977), TShapeGuide_Const(i % 613)); }

double FreeformSeconds(int points) {
  return bench::CpuSecondsOf([points] {
    IShapeGeomPtr geometry = TShapeGeom_Create(u"");
    auto path = std::make_unique<TShapePath>();
    path->Width = 977;
    path->Height = 613;
    path->Actions.push_back(std::make_unique<TShapeActionMoveTo>(Point(0)));
    for (int i = 1; i + 2 < points; i += 3)
      path->Actions.push_back(std::make_unique<TShapeActionCubicBezierTo>(std::vector{Point(i), Point(i + 1), Point(i + 2)}));
    path->Actions.push_back(std::make_unique<TShapeActionClose>());
    geometry->PathList().push_back(std::move(path));
    IShapeGeomPtr clone = geometry->Clone();
    if (!geometry->Equals(*clone)) std::printf("drawing values: clone differs\n");
  });
}

double RichStringSeconds(const fixture::TDrawingValuesWorkbookDouble& workbook, int runs) {
  UnicodeString text;
  TRTFRunList formats;
  for (int i = 0; i < runs; ++i) {
    formats.push_back(TRTFRun::Create(static_cast<int32_t>(text.size()),
                                      TWbFont::Create(u"Arial", 200 + 20 * (i % 7), TExcelColor::FromArgb(0xFF000000u + i),
                                                      i % 2 ? TWbFontStyles::Of({TWbFontStyle::Bold}) : TWbFontStyles{},
                                                      TWbUnderline::None, 2, 0, TFontScheme::None)));
    text += i % 10 == 9 ? u"word\n" : u"word ";
  }
  return bench::CpuSecondsOf([&] {
    const TRichString source(text, formats);
    const TRichString back =
        TDrawingRichString::FromRichString(source, &workbook, TDrawingAlignment::Left).ToRichString(&workbook, nullptr);
    benchmark::DoNotOptimize(back.RTFRunCount());
  });
}

// The fastest iteration counts, in processor time; freed memory stays with the process, so that later runs
// measure the work and not the page faults of fresh memory.
void BM_DrawingValues(benchmark::State& state) {
  bench::KeepFreedMemory();
  const fixture::TDrawingValuesWorkbookDouble workbook;
  double geometry_small = 1e9, geometry_large = 1e9, text_small = 1e9, text_large = 1e9;
  for (auto _ : state) {
    // Ten runs of the small input take as long as one of the large: both meet the machine's other work alike.
    double geometry = 0, text = 0;
    for (int i = 0; i < 10; ++i) {
      geometry += FreeformSeconds(10000);
      text += RichStringSeconds(workbook, 1000);
    }
    geometry_small = std::min(geometry_small, geometry / 10);
    text_small = std::min(text_small, text / 10);
    geometry_large = std::min(geometry_large, FreeformSeconds(100000));
    text_large = std::min(text_large, RichStringSeconds(workbook, 10000));
    state.SetIterationTime(geometry_small + geometry_large + text_small + text_large);
  }
  const double geometry_growth = geometry_large / geometry_small, text_growth = text_large / text_small;
  state.counters["geometry_growth"] = geometry_growth;
  state.counters["text_growth"] = text_growth;
  std::printf("drawing values: freeform 10,000 points %.2f ms, 100,000 points %.2f ms, growth %.2f\n",
              geometry_small * 1e3, geometry_large * 1e3, geometry_growth);
  std::printf("drawing values: rich text 1,000 runs %.2f ms, 10,000 runs %.2f ms, growth %.2f\n", text_small * 1e3,
              text_large * 1e3, text_growth);
  if (geometry_growth > 12 || text_growth > 12) state.SkipWithError("time grows faster than the input");
}
BENCHMARK(BM_DrawingValues)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
