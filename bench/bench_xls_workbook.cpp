// Workbooks of 200 and 2,000 sheets, one sheet per page as the Excel export makes them: each sheet named
// automatically, with 10 numbers, 10 short strings and one frozen row, written as a BIFF8 stream.
// "scale_sheets" is the 2,000-sheet time over the 200-sheet one (at most 12: the unique names and the
// bound-sheet offsets must not grow with the square of the sheets); python3-xlwt writes the same workbooks
// in the same run, and "ratio_xlwt_2000" is our time over xlwt's (at most 0.5).
// One sheet of 1,000,000 numbers, half of them in the inline RK form, and 200,000 texts of 20,000 distinct
// strings, filled and written as a BIFF8 stream: "cells_per_second", "bytes_per_cell" (what the filled
// workbook holds) and "ratio_xlwt_cells", our time over xlwt's writing the same values (at most 0.5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "TestSupport.h"
#include "Workbook.h"

namespace {

void SaveWorkbook(vl::xls::TWorkbook& workbook) {
  vl::xls::TWorkbookGlobals& globals = workbook.Globals();
  vl::xls::TSaveData save(&globals.WorkbookColors(), &globals.Borders(), &globals, 0, globals.BiffVersion());
  vl::xls::TMemoryDataStream stream;
  workbook.SaveToStream(stream, save);
  benchmark::DoNotOptimize(stream.Data().size());
}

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
    SaveWorkbook(*workbook);
  });
}

// 10,000 rows of 100 numbers (the even columns whole, the odd ones sevenths) and 20 texts.
constexpr int32_t kCellRows = 10000, kNumberCols = 100, kTextCols = 20, kDistinctTexts = 20000;
constexpr double kCells = static_cast<double>(kCellRows) * (kNumberCols + kTextCols);

// The seconds of filling and writing the sheet; `held` gets the bytes the filled workbook holds.
double CellsSeconds(double& held) {
  return bench::SecondsOf([&] {
    const size_t before = mallinfo2().uordblks;
    vl::xls::TWorkbookFileSettings settings;
    auto workbook = vl::xls::TWorkbook::CreateEmpty(vl::xls::TExcelFileFormat::v2003, &settings);
    vl::xls::TCellList& cells = *workbook->Sheets().Get_Item(0)->Cells;
    for (int32_t row = 0; row < kCellRows; ++row) {
      for (int32_t col = 0; col < kNumberCols; ++col)
        cells.SetValue(row, col, vl::xls::TCellValue(col % 2 == 0 ? row * 100.0 + col : row + col / 7.0), 0);
      for (int32_t col = 0; col < kTextCols; ++col)
        cells.SetValue(row, kNumberCols + col, vl::xls::TCellValue(u"text" + vl::IntToStr((row * kTextCols + col) % kDistinctTexts)), 0);
    }
    held = static_cast<double>(mallinfo2().uordblks - before);
    SaveWorkbook(*workbook);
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

const char kXlwtCellsPeer[] = R"(
import io, time, xlwt
start = time.perf_counter()
book = xlwt.Workbook()
sheet = book.add_sheet("Sheet1")
for row in range(10000):
    for col in range(100):
        sheet.write(row, col, row * 100.0 + col if col % 2 == 0 else row + col / 7.0)
    for col in range(20):
        sheet.write(row, 100 + col, "text%d" % ((row * 20 + col) % 20000))
book.save(io.BytesIO())
print(time.perf_counter() - start)
)";

// The seconds python3-xlwt reports for the script; -1 when it fails.
double XlwtSeconds(const char* script, const std::vector<std::string>& args = {}) {
  std::vector<std::string> command{"/usr/bin/python3", "-c", script};
  command.insert(command.end(), args.begin(), args.end());
  const vl::test::TProgramResult peer = vl::test::RunProgram(command);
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
    peer_small = std::min(peer_small, XlwtSeconds(kXlwtPeer, {"200"}));
    peer_large = std::min(peer_large, XlwtSeconds(kXlwtPeer, {"2000"}));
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

void BM_SheetCells(benchmark::State& state) {
  bench::KeepFreedMemory();
  double ours = 1e9, peer = 1e9, held = 0;
  for (auto _ : state) {
    ours = std::min(ours, CellsSeconds(held));
    peer = std::min(peer, XlwtSeconds(kXlwtCellsPeer));
  }
  if (peer <= 0) state.SkipWithError("python3-xlwt failed");
  state.counters["cells_per_second"] = kCells / ours;
  state.counters["bytes_per_cell"] = held / kCells;
  state.counters["xlwt_seconds"] = peer;
  state.counters["ratio_xlwt_cells"] = ours / peer;
}

BENCHMARK(BM_SheetCells)->Iterations(3)->Unit(benchmark::kMillisecond);
