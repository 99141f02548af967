// Workbooks of 200 and 2,000 sheets, one sheet per page as the Excel export makes them: each sheet named
// automatically, with 10 numbers, 10 short strings and one frozen row, written as a BIFF8 stream.
// "scale_sheets" is the 2,000-sheet time over the 200-sheet one (at most 12: the unique names and the
// bound-sheet offsets must not grow with the square of the sheets); python3-xlwt writes the same workbooks
// in the same run, and "ratio_xlwt_2000" is our time over xlwt's (at most 0.5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "BenchSupport.h"
#include "TestSupport.h"
#include "Workbook.h"

namespace {

double WorkbookSeconds(int sheets) {
  return bench::SecondsOf([&] {
    vl::xls::TWorkbookFileSettings settings;
    auto workbook = vl::xls::TWorkbook::CreateEmpty(vl::xls::TExcelFileFormat::v2003, &settings);
    for (int32_t page = 1; page < sheets; ++page) workbook->InsertSheets(-1, nullptr, 1, page);
    for (int32_t i = 0; i < sheets; ++i) {
      vl::xls::TSheet& sheet = *workbook->Sheets().Get_Item(i);
      for (int32_t col = 0; col < 10; ++col) {
        sheet.Cells->SetValue(1, col, vl::xls::TCellValue(i * 10.0 + col + 0.5), 0);
        sheet.Cells->SetValue(0, col, vl::xls::TCellValue(u"text" + vl::IntToStr(col)), 0);
      }
      sheet.FreezePanes(1, 0);
    }
    vl::xls::TWorkbookGlobals& globals = workbook->Globals();
    vl::xls::TSaveData save(&globals.WorkbookColors(), &globals.Borders(), &globals, 0, globals.BiffVersion());
    vl::xls::TMemoryDataStream stream;
    workbook->SaveToStream(stream, save);
    benchmark::DoNotOptimize(stream.Data().size());
  });
}

const char kXlwtPeer[] = R"(
import io, sys, time, xlwt
sheets = int(sys.argv[1])
start = time.perf_counter()
book = xlwt.Workbook()
for i in range(sheets):
    sheet = book.add_sheet("Sheet%d" % (i + 1))
    for col in range(10):
        sheet.write(0, col, "text%d" % col)
        sheet.write(1, col, i * 10.0 + col + 0.5)
    sheet.set_panes_frozen(True)
    sheet.set_horz_split_pos(1)
book.save(io.BytesIO())
print(time.perf_counter() - start)
)";

double XlwtSeconds(int sheets) {
  const vl::test::TProgramResult peer =
      vl::test::RunProgram({"/usr/bin/python3", "-c", kXlwtPeer, std::to_string(sheets)});
  double seconds = -1;
  if (std::sscanf(peer.Output.c_str(), "%lf", &seconds) != 1) return -1;
  return seconds;
}

void BM_WorkbookSheets(benchmark::State& state) {
  bench::KeepFreedMemory();
  double small = 1e9, large = 1e9, peer_small = 1e9, peer_large = 1e9;
  for (auto _ : state) {
    small = std::min(small, WorkbookSeconds(200));
    large = std::min(large, WorkbookSeconds(2000));
    peer_small = std::min(peer_small, XlwtSeconds(200));
    peer_large = std::min(peer_large, XlwtSeconds(2000));
  }
  if (peer_large <= 0) state.SkipWithError("python3-xlwt failed");
  state.counters["seconds_200"] = small;
  state.counters["seconds_2000"] = large;
  state.counters["scale_sheets"] = large / small;
  state.counters["xlwt_seconds_2000"] = peer_large;
  state.counters["ratio_xlwt_200"] = small / peer_small;
  state.counters["ratio_xlwt_2000"] = large / peer_large;
}

}  // namespace

BENCHMARK(BM_WorkbookSheets)->Iterations(3)->Unit(benchmark::kMillisecond);
