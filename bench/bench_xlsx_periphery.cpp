// One sheet with 1,000 and with 10,000 list validations (titles and messages, each on a cell of its own)
// saved as .xlsx: "seconds_small" and "seconds_large" of the saves, "scale_validations" the large time over
// the small one (about 12 at most), and "ratio_xlsxwriter", our time over python3-xlsxwriter's for the
// same validations at the larger size (0.5 or less).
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

namespace {

using namespace vl::xls;

class TListValidations : public IXlsxDataValidations {
 public:
  explicit TListValidations(int32_t count) {
    for (int32_t row = 0; row < count; ++row) ranges_.push_back({TXlsCellRange::Create(row, 3, row, 3)});
    info_.ValidationType = 3;
    info_.FirstFormula = vl::UnicodeString(u"\"Yes\0No\0Maybe\"", 14);
    info_.ExplicitList = true;
    info_.ShowInputBox = info_.ShowErrorBox = true;
    info_.InputBoxCaption = u"Answer";
    info_.InputBoxText = u"Yes, No or Maybe";
    info_.ErrorBoxCaption = u"Wrong";
    info_.ErrorBoxText = u"Pick one of the list";
  }
  int32_t Count() const override { return static_cast<int32_t>(ranges_.size()); }
  bool NeedsToBeSaved(int32_t, bool extension_list) const override { return !extension_list; }
  const std::vector<TXlsCellRange>& Ranges(int32_t index) const override { return ranges_[static_cast<size_t>(index)]; }
  TXlsxDataValidationInfo GetDataValidation(int32_t) const override { return info_; }

 private:
  std::vector<std::vector<TXlsCellRange>> ranges_;
  TXlsxDataValidationInfo info_;
};

class TValidationSource : public TXlsxWorkbookSource {
 public:
  TValidationSource(TWorkbook& workbook, const TListValidations& validations) : TXlsxWorkbookSource(workbook, nullptr) {
    periphery_.DataValidations = &validations;
  }
  const TXlsxSheetPeriphery* SheetPeriphery(int32_t sheet) const override { return sheet == 0 ? &periphery_ : nullptr; }

 private:
  TXlsxSheetPeriphery periphery_;
};

double SaveSeconds(int32_t count) {
  auto workbook = TWorkbook::CreateEmpty(TExcelFileFormat::v2010);
  const TListValidations validations(count);
  const TValidationSource source(*workbook, validations);
  vl::TMemoryStream stream;
  return bench::SecondsOf([&] {
    TOpenXmlWriter writer(stream, false);
    TXlsxRecordWriter parts(writer, source);
    parts.Save(false, false);
    writer.Close();
  });
}

const char kXlsxwriterPeer[] = R"(
import os, sys, tempfile, time
import xlsxwriter
count = int(sys.argv[1])
with tempfile.TemporaryDirectory() as folder:
    start = time.perf_counter()
    book = xlsxwriter.Workbook(os.path.join(folder, "peer.xlsx"))
    sheet = book.add_worksheet()
    for row in range(count):
        sheet.data_validation(row, 3, row, 3, {"validate": "list", "source": ["Yes", "No", "Maybe"],
                                               "input_title": "Answer", "input_message": "Yes, No or Maybe",
                                               "error_title": "Wrong", "error_message": "Pick one of the list"})
    book.close()
    print(time.perf_counter() - start)
)";

double XlsxwriterSeconds(int32_t count) {
  const vl::test::TProgramResult peer = vl::test::RunProgram({"/usr/bin/python3", "-c", kXlsxwriterPeer, std::to_string(count)});
  double seconds = -1;
  if (std::sscanf(peer.Output.c_str(), "%lf", &seconds) != 1) return -1;
  return seconds;
}

void BM_XlsxValidations(benchmark::State& state) {
  bench::KeepFreedMemory();
  constexpr int32_t kSmall = 1000, kLarge = 10000;
  double small = 1e9, large = 1e9;
  for (auto _ : state) {
    small = std::min(small, SaveSeconds(kSmall));
    large = std::min(large, SaveSeconds(kLarge));
  }
  double peer = 1e9;
  for (int run = 0; run < 3; ++run) {
    const double seconds = XlsxwriterSeconds(kLarge);
    if (seconds > 0) peer = std::min(peer, seconds);
  }
  if (peer >= 1e9) state.SkipWithError("python3-xlsxwriter failed");
  state.counters["seconds_small"] = small;
  state.counters["seconds_large"] = large;
  state.counters["scale_validations"] = large / small;
  state.counters["xlsxwriter_seconds"] = peer;
  state.counters["ratio_xlsxwriter"] = large / peer;
}

}  // namespace

BENCHMARK(BM_XlsxValidations)->Iterations(5)->Unit(benchmark::kMillisecond);
