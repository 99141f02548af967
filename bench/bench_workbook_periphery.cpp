// The workbook object's periphery:
// - 5,000 and 50,000 URL hyperlinks and decimal validations added through AddHyperLink and
//   AddDataValidation, then saved as .xlsx: "scale_links_validations" the large run's time over the small
//   one's, and "ratio_xlsxwriter" the large run against python3-xlsxwriter writing the same
//   (write_url, data_validation), 0.5 or less as the first bar;
// - CollapseOutlineRows and CollapseOutlineNodeRow with expansion over 10,000 and 100,000 rows in three
//   nested levels: "scale_outline". No Debian program does this alone.
// Each scale should be about 12 at most.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "BenchSupport.h"
#include "KV_Classes.h"
#include "KV_SysUtils.h"
#include "TestSupport.h"
#include "XlsFile.h"

namespace {

using namespace vl::xls;

double LinksAndValidationsSeconds(int32_t count) {
  return bench::SecondsOf([&] {
    TXlsFile book(true);
    book.NewFile(1, TExcelFileFormat::v2010);
    TDataValidationInfo amount;
    amount.ValidationType = 2;
    amount.FirstFormula = u"=0";
    amount.SecondFormula = u"=100";
    amount.ErrorBoxCaption = u"Amount";
    THyperLink link;
    for (int32_t row = 1; row <= count; ++row) {
      link.Text = u"https://example.org/item/" + vl::IntToStr(row);
      book.AddHyperLink(TXlsCellRange::Create(row, 1, row, 1), link);
      book.AddDataValidation(TXlsCellRange::Create(row, 2, row, 2), amount);
    }
    vl::TMemoryStream stream;
    book.Save(stream, TFileFormats::ffXlsx);
  });
}

// Levels 1, 2 and 3 nested in blocks of ten rows, each block closed by its node rows.
void FillOutline(TXlsFile& book, int32_t rows) {
  for (int32_t row = 1; row <= rows; ++row) {
    book.SetCellValue(row, 1, TCellValue::Create(double(row)), -1);
    const int32_t place = (row - 1) % 10;
    const int32_t level = place < 6 ? 3 : place < 8 ? 2 : place < 9 ? 1 : 0;
    book.SetRowOutlineLevel(row, row, level);
  }
}

double OutlineSeconds(int32_t rows) {
  TXlsFile book(true);
  book.NewFile(1, TExcelFileFormat::v2010);
  FillOutline(book, rows);
  return bench::SecondsOf([&] {
    book.CollapseOutlineRows(1, 1, 1, rows);
    book.CollapseOutlineRows(8, 2, 1, rows);
    for (int32_t row = 10; row <= rows; row += 10) {
      book.CollapseOutlineNodeRow(row, true);
      book.CollapseOutlineNodeRow(row, false);
    }
  });
}

const char kPeer[] = R"(
import os, sys, tempfile, time
import xlsxwriter
count = int(sys.argv[1])
with tempfile.TemporaryDirectory() as folder:
    start = time.perf_counter()
    book = xlsxwriter.Workbook(os.path.join(folder, "peer.xlsx"))
    sheet = book.add_worksheet()
    for row in range(count):
        sheet.write_url(row, 0, "https://example.org/item/%d" % (row + 1))
        sheet.data_validation(row, 1, row, 1, {"validate": "decimal", "criteria": "between", "minimum": 0,
                                               "maximum": 100, "error_title": "Amount"})
    book.close()
    print(time.perf_counter() - start)
)";

// Best of three peer runs; 0 when the peer fails.
double PeerSeconds(int32_t count) {
  double best = 0;
  for (int run = 0; run < 3; ++run) {
    const vl::test::TProgramResult peer = vl::test::RunProgram({"/usr/bin/python3", "-c", kPeer, std::to_string(count)});
    double seconds = -1;
    if (std::sscanf(peer.Output.c_str(), "%lf", &seconds) == 1 && seconds > 0)
      best = best == 0 ? seconds : std::min(best, seconds);
  }
  return best;
}

void BM_LinksAndValidations(benchmark::State& state) {
  bench::KeepFreedMemory();
  constexpr int32_t kSmall = 5000, kLarge = 50000;
  double small = 1e9, large = 1e9;
  for (auto _ : state) {
    small = std::min(small, LinksAndValidationsSeconds(kSmall));
    large = std::min(large, LinksAndValidationsSeconds(kLarge));
  }
  const double peer = PeerSeconds(kLarge);
  if (peer <= 0) state.SkipWithError("python3-xlsxwriter failed");
  state.counters["seconds_small"] = small;
  state.counters["seconds_large"] = large;
  state.counters["scale_links_validations"] = large / small;
  state.counters["xlsxwriter_seconds"] = peer;
  state.counters["ratio_xlsxwriter"] = peer > 0 ? large / peer : 0;
}

void BM_Outline(benchmark::State& state) {
  bench::KeepFreedMemory();
  constexpr int32_t kSmall = 10000, kLarge = 100000;
  double small = 1e9, large = 1e9;
  for (auto _ : state) {
    small = std::min(small, OutlineSeconds(kSmall));
    large = std::min(large, OutlineSeconds(kLarge));
  }
  state.counters["seconds_small"] = small;
  state.counters["seconds_large"] = large;
  state.counters["scale_outline"] = large / small;
}

}  // namespace

BENCHMARK(BM_LinksAndValidations)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Outline)->Iterations(3)->Unit(benchmark::kMillisecond);
