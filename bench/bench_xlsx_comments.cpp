// Sheets of 10,000 and 100,000 comments by three authors saved as .xlsx (comments part and legacy VML
// drawing): "scale_comments" is the large save's time over the small one's (about 12 at most), and
// "ratio_xlsxwriter" our time over python3-xlsxwriter's for the same comments (`write_comment`), 0.5 or
// less at the larger size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "BenchSupport.h"
#include "KV_Classes.h"
#include "KV_SysUtils.h"
#include "OpenXmlWriter.h"
#include "TestSupport.h"
#include "XlsxRecordWriter.h"
#include "spreadsheet/writers/xlsx/XlsxLegacyFixture.h"

namespace {

// Comment k goes to row k / 10 and column k % 10, so k = 57 lands on row 5, column 7. The peer
// script has the same 10 written out, and both must change together.
constexpr int32_t kColumns = 10;
const char16_t* const kAuthors[] = {u"Ann", u"Bob", u"Eve"};

// Builds the records before the clock starts, so the result covers writing the package but not
// filling the model.
double SaveSeconds(int32_t comments) {
  using namespace vl::xls;
  auto workbook = fixture::Empty();
  fixture::TLegacyRecords records;
  fixture::TLegacySourceDouble source(*workbook, nullptr);
  TXlsxSheetLegacy& legacy = source.legacy[0];
  for (int32_t k = 0; k < comments; ++k)
    legacy.Comments.push_back(records.Comment(k / kColumns, k % kColumns, kAuthors[k % 3], u"Comment " + vl::IntToStr(k),
                                              1025 + k));
  vl::TMemoryStream stream;
  return bench::SecondsOf([&] {
    TOpenXmlWriter writer(stream, false);
    TXlsxRecordWriter parts(writer, source);
    parts.Save(false, false);
    // Close stays inside the timed lambda so that finishing the package counts as part of the
    // save.
    writer.Close();
  });
}

// The script takes its own time after the imports, so starting Python and loading the module are
// left out. Adding the comments falls inside its clock.
const char kXlsxwriterPeer[] = R"(
import os, sys, tempfile, time
import xlsxwriter
comments = int(sys.argv[1])
with tempfile.TemporaryDirectory() as folder:
    start = time.perf_counter()
    book = xlsxwriter.Workbook(os.path.join(folder, "peer.xlsx"))
    sheet = book.add_worksheet()
    authors = ["Ann", "Bob", "Eve"]
    for k in range(comments):
        sheet.write_comment(k // 10, k % 10, "Comment %d" % k, {"author": authors[k % 3]})
    book.close()
    print(time.perf_counter() - start)
)";

double XlsxwriterSeconds(int32_t comments) {
  const vl::test::TProgramResult peer =
      vl::test::RunProgram({"/usr/bin/python3", "-c", kXlsxwriterPeer, std::to_string(comments)});
  double seconds = -1;
  // Output that does not begin with a number, such as that of a script that died before its print,
  // gives -1, which the caller's test for peer <= 0 catches.
  if (std::sscanf(peer.Output.c_str(), "%lf", &seconds) != 1) return -1;
  return seconds;
}

void BM_XlsxComments(benchmark::State& state) {
  bench::KeepFreedMemory();
  constexpr int32_t kLarge = 100000, kSmall = 10000;
  // 1e9 seconds is a start value above any real run, so the first iteration always replaces it and
  // the minimum keeps the best run.
  double large = 1e9, small = 1e9;
  for (auto _ : state) {
    large = std::min(large, SaveSeconds(kLarge));
    small = std::min(small, SaveSeconds(kSmall));
  }
  // The peer runs once, after the loop, and at the large size alone, so its time must be compared
  // with `large`.
  const double peer = XlsxwriterSeconds(kLarge);
  if (peer <= 0) state.SkipWithError("python3-xlsxwriter failed");
  state.counters["seconds_large"] = large;
  state.counters["seconds_small"] = small;
  state.counters["scale_comments"] = large / small;
  state.counters["xlsxwriter_seconds"] = peer;
  state.counters["ratio_xlsxwriter"] = large / peer;
}

}  // namespace

BENCHMARK(BM_XlsxComments)->Iterations(3)->Unit(benchmark::kMillisecond);
