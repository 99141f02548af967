// One sheet of 1,000,000 numbers and 200,000 texts (20,000 distinct) in 50 formats, saved as .xlsx:
// "cells_per_second" and "mb_written" of the save, and "ratio_openpyxl", python3-openpyxl's time over ours
// for the same cells written in write-only mode with the same 50 formats (aim: 5 or more). The same sheet
// at a tenth of the cells is saved too: "scale_cells" is the large time over the small one (about 12 at most).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "KV_Classes.h"
#include "OpenXmlWriter.h"
#include "TestSupport.h"
#include "Workbook.h"
#include "XlsxRecordWriter.h"
#include "XlsxWorkbookSource.h"
#include "spreadsheet/WorkbookSamples.h"

namespace {

// The peer script repeats these four values as plain numbers, so a change here has to be made
// there too.
constexpr int32_t kNumberCols = 100, kTextCols = 20, kFormats = 50, kDistinctTexts = 20000;

std::unique_ptr<vl::xls::TWorkbook> FilledWorkbook(int32_t rows) {
  auto workbook = vl::xls::TWorkbook::CreateEmpty(vl::xls::TExcelFileFormat::v2010);
  vl::xls::TWorkbookGlobals& globals = workbook->Globals();
  std::vector<int32_t> xfs;
  // The 50 formats are all different: k % 10 sets the decimals and k / 10 the font size. For k =
  // 37 that is eight decimals, size 260 and bold, which the peer writes as size 13, so the sizes
  // here are twentieths of a point.
  for (int32_t k = 0; k < kFormats; ++k) {
    // Starts afresh from format 0 each time, so the bold set for an odd k does not carry over to
    // the next one.
    vl::xls::TWbFormat format = globals.GetCellFormat(0);
    format.Format = u"0." + vl::UnicodeString(static_cast<size_t>(k % 10 + 1), u'0');
    format.Font.Size = 200 + 20 * (k / 10);
    if (k % 2) format.Font.Style.Include(vl::xls::TWbFontStyle::Bold);
    xfs.push_back(vl::xls::fixture::CellFormatOf(globals, format));
  }
  vl::xls::TCellList& cells = *workbook->Sheets().Get_Item(0)->Cells;
  for (int32_t row = 0; row < rows; ++row) {
    // Even columns get whole numbers and odd ones add sevenths, most of which need many digits.
    // The format repeats after 50 columns, so column 73 uses format 23.
    for (int32_t col = 0; col < kNumberCols; ++col)
      cells.SetValue(row, col, vl::xls::TCellValue(col % 2 == 0 ? row * 100.0 + col : row + col / 7.0), xfs[col % kFormats]);
    // The texts repeat after 20,000 / 20 = 1,000 rows: row 1000, column 0 is "text0" again. With
    // 10,000 rows each string occurs ten times, with 1,000 rows just once. xfs[col] stays in range
    // because kTextCols is below kFormats.
    for (int32_t col = 0; col < kTextCols; ++col)
      cells.SetValue(row, kNumberCols + col,
                     vl::xls::TCellValue(u"text" + vl::IntToStr((row * kTextCols + col) % kDistinctTexts)), xfs[col]);
  }
  return workbook;
}

// The seconds of the save; `bytes` gets the package size.
double SaveSeconds(vl::xls::TWorkbook& workbook, double& bytes) {
  // The source is created before the clock starts, so only the writer's work is timed.
  vl::xls::TXlsxWorkbookSource source(workbook, nullptr);
  vl::TMemoryStream stream;
  const double seconds = bench::SecondsOf([&] {
    vl::xls::TOpenXmlWriter writer(stream, false);
    vl::xls::TXlsxRecordWriter parts(writer, source);
    parts.Save(false, false);
    writer.Close();
  });
  // Read after the lambda has closed the writer, so the size is that of the finished package.
  bytes = static_cast<double>(stream.Data().size());
  return seconds;
}

// The clock starts after the imports and runs through filling and saving, so its result compares
// with our fill and save together.
const char kOpenpyxlPeer[] = R"(
import os, sys, tempfile, time
from openpyxl import Workbook
from openpyxl.cell import WriteOnlyCell
from openpyxl.styles import Font
rows = int(sys.argv[1])
start = time.perf_counter()
book = Workbook(write_only=True)
sheet = book.create_sheet()
styles = [(Font(name="Calibri", size=10 + k // 10, bold=bool(k % 2)), "0." + "0" * (k % 10 + 1)) for k in range(50)]
def cell(value, k):
    c = WriteOnlyCell(sheet, value=value)
    c.font, c.number_format = styles[k]
    return c
for row in range(rows):
    line = [cell(row * 100.0 + col if col % 2 == 0 else row + col / 7.0, col % 50) for col in range(100)]
    line += [cell("text%d" % ((row * 20 + col) % 20000), col) for col in range(20)]
    sheet.append(line)
with tempfile.TemporaryDirectory() as folder:
    book.save(os.path.join(folder, "peer.xlsx"))
print(time.perf_counter() - start)
)";

double OpenpyxlSeconds(int32_t rows) {
  const vl::test::TProgramResult peer =
      vl::test::RunProgram({"/usr/bin/python3", "-c", kOpenpyxlPeer, std::to_string(rows)});
  double seconds = -1;
  // Without a leading number in the output the result is -1, which the caller reports as a failed
  // peer.
  if (std::sscanf(peer.Output.c_str(), "%lf", &seconds) != 1) return -1;
  return seconds;
}

void BM_XlsxSave(benchmark::State& state) {
  bench::KeepFreedMemory();
  constexpr int32_t kLargeRows = 10000, kSmallRows = 1000;
  double large = 1e9, small = 1e9, filled = 1e9, bytes = 0, small_bytes = 0;
  for (auto _ : state) {
    // Declared outside the timed lambda so that the filled workbook survives it and can be saved
    // on the next lines.
    std::unique_ptr<vl::xls::TWorkbook> workbook;
    filled = std::min(filled, bench::SecondsOf([&] { workbook = FilledWorkbook(kLargeRows); }));
    large = std::min(large, SaveSeconds(*workbook, bytes));
    // Filling the small workbook is not timed, as scale_cells compares the saves alone.
    auto small_workbook = FilledWorkbook(kSmallRows);
    small = std::min(small, SaveSeconds(*small_workbook, small_bytes));
  }
  const double peer = OpenpyxlSeconds(kLargeRows);
  if (peer <= 0) state.SkipWithError("python3-openpyxl failed");
  // 10,000 rows of 120 cells make 1,200,000.
  const double cells = static_cast<double>(kLargeRows) * (kNumberCols + kTextCols);
  state.counters["cells_per_second"] = cells / large;
  state.counters["mb_written"] = bytes / 1e6;
  state.counters["seconds_save"] = large;
  // Adds the best fill and the best save, which may come from different iterations.
  state.counters["seconds_fill_and_save"] = filled + large;
  state.counters["scale_cells"] = large / small;
  state.counters["openpyxl_seconds"] = peer;
  // The peer's time is on top here, so a larger value means our side is faster.
  state.counters["ratio_openpyxl"] = peer / (filled + large);
}

}  // namespace

BENCHMARK(BM_XlsxSave)->Iterations(3)->Unit(benchmark::kMillisecond);
