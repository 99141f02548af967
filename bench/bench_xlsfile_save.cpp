// A workbook of 50 sheets with 4,000 formatted cells each (numbers and texts in 30 formats, every format
// through AddFormat once), built through the workbook object and saved as .xlsx: "seconds" of the fill
// and save, and "ratio_openpyxl", python3-openpyxl's time for the same cells and formats over ours (first
// aim: 3 or more). Five sheets are timed too: "scale_sheets" is the 50-sheet time over the 5-sheet one
// (about 12 at most).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "KV_Classes.h"
#include "TestSupport.h"
#include "XlsFile.h"

namespace {

constexpr int32_t kRows = 200, kCols = 20, kFormats = 30;

// The seconds of building and saving the workbook of `sheets` sheets.
double BuildAndSaveSeconds(int32_t sheets, double& bytes) {
  vl::TMemoryStream stream;
  const double seconds = bench::SecondsOf([&] {
    vl::xls::TXlsFile book(true);
    book.NewFile(1, vl::xls::TExcelFileFormat::v2010);
    std::vector<int32_t> xfs;
    for (int32_t k = 0; k < kFormats; ++k) {
      vl::xls::TWbFormat format = book.Get_GetDefaultFormat();
      format.Format = u"0." + vl::UnicodeString(static_cast<size_t>(k % 10 + 1), u'0');
      format.Font.Size = 200 + 20 * (k / 10);
      if (k % 2) format.Font.Style.Include(vl::xls::TWbFontStyle::Bold);
      xfs.push_back(book.AddFormat(format));
    }
    for (int32_t sheet = 1; sheet <= sheets; ++sheet) {
      if (sheet > 1) {
        book.InsertAndCopySheets(0, sheet, 1);
        book.Set_ActiveSheet(sheet);
        book.Set_SheetName(u"Seite " + vl::IntToStr(sheet));
      }
      for (int32_t row = 1; row <= kRows; ++row)
        for (int32_t col = 1; col <= kCols; ++col) {
          const int32_t xf = xfs[static_cast<size_t>((row + col) % kFormats)];
          if (col % 4 == 0)
            book.SetCellValue(row, col, vl::xls::TCellValue(u"text" + vl::IntToStr(row * kCols + col)), xf);
          else
            book.SetCellValue(row, col, vl::xls::TCellValue(row * 100.0 + col / 7.0), xf);
        }
    }
    book.Save(stream, vl::xls::TFileFormats::ffXlsx);
  });
  bytes = static_cast<double>(stream.Data().size());
  return seconds;
}

const char kOpenpyxlPeer[] = R"(
import os, sys, tempfile, time
from openpyxl import Workbook
from openpyxl.styles import Font
sheets = int(sys.argv[1])
start = time.perf_counter()
book = Workbook()
styles = [(Font(name="Calibri", size=10 + k // 10, bold=bool(k % 2)), "0." + "0" * (k % 10 + 1)) for k in range(30)]
for s in range(1, sheets + 1):
    sheet = book.active if s == 1 else book.create_sheet("Seite %d" % s)
    for row in range(1, 201):
        for col in range(1, 21):
            c = sheet.cell(row=row, column=col)
            c.value = "text%d" % (row * 20 + col) if col % 4 == 0 else row * 100.0 + col / 7.0
            c.font, c.number_format = styles[(row + col) % 30]
with tempfile.TemporaryDirectory() as folder:
    book.save(os.path.join(folder, "peer.xlsx"))
print(time.perf_counter() - start)
)";

double OpenpyxlSeconds(int32_t sheets) {
  const vl::test::TProgramResult peer =
      vl::test::RunProgram({"/usr/bin/python3", "-c", kOpenpyxlPeer, std::to_string(sheets)});
  double seconds = -1;
  if (std::sscanf(peer.Output.c_str(), "%lf", &seconds) != 1) return -1;
  return seconds;
}

void BM_XlsFileSave(benchmark::State& state) {
  bench::KeepFreedMemory();
  double large = 1e9, small = 1e9, bytes = 0, small_bytes = 0;
  for (auto _ : state) {
    large = std::min(large, BuildAndSaveSeconds(50, bytes));
    small = std::min(small, BuildAndSaveSeconds(5, small_bytes));
  }
  const double peer = OpenpyxlSeconds(50);
  if (peer <= 0) state.SkipWithError("python3-openpyxl failed");
  state.counters["seconds"] = large;
  state.counters["seconds_5_sheets"] = small;
  state.counters["mb_written"] = bytes / 1e6;
  state.counters["scale_sheets"] = large / small;
  state.counters["openpyxl_seconds"] = peer;
  state.counters["ratio_openpyxl"] = peer / large;
}

}  // namespace

BENCHMARK(BM_XlsFileSave)->Iterations(3)->Unit(benchmark::kMillisecond);
