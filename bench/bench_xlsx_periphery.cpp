// The periphery parts of .xlsx saves against python3-xlsxwriter writing the same content:
// - one sheet with 1,000 and with 10,000 list validations (titles and messages, each on a cell of its own):
//   "scale_validations" the large save's time over the small one's;
// - sheets of 10,000 and 100,000 comments by three authors (comments part and legacy VML drawing):
//   "scale_comments".
// Each scale should be about 12 at most, and "ratio_xlsxwriter", our time over xlsxwriter's at the larger
// size, 0.5 or less.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "KV_Classes.h"
#include "KV_SysUtils.h"
#include "OpenXmlWriter.h"
#include "TestSupport.h"
#include "Workbook.h"
#include "XlsxRecordWriter.h"
#include "XlsxWorkbookSource.h"
#include "spreadsheet/writers/xlsx/XlsxLegacyFixture.h"

namespace {

using namespace vl::xls;

// Presents `count` validations that share one description and differ in their cell alone, so the
// save time depends on their number and not on varied content.
class TListValidations : public IXlsxDataValidations {
 public:
  explicit TListValidations(int32_t count) {
    // Each validation gets a list with one single-cell range in column 3; number 4 covers row 4,
    // column 3 to row 4, column 3. The peer script uses the same cells.
    for (int32_t row = 0; row < count; ++row) ranges_.push_back({TXlsCellRange::Create(row, 3, row, 3)});
    info_.ValidationType = 3;
    // The items are separated by null characters, so the length is passed explicitly: 2 quotes, 3
    // + 2 + 5 letters and 2 nulls make 14. A length taken from the terminator would end the text
    // after "Yes". The number must follow any change to the items.
    info_.FirstFormula = vl::UnicodeString(u"\"Yes\0No\0Maybe\"", 14);
    info_.ExplicitList = true;
    info_.ShowInputBox = info_.ShowErrorBox = true;
    info_.InputBoxCaption = u"Answer";
    info_.InputBoxText = u"Yes, No or Maybe";
    info_.ErrorBoxCaption = u"Wrong";
    info_.ErrorBoxText = u"Pick one of the list";
  }
  int32_t Count() const override { return static_cast<int32_t>(ranges_.size()); }
  // Claims the validations for the ordinary list and declines them for the extension list, so they
  // are not offered to both.
  bool NeedsToBeSaved(int32_t, bool extension_list) const override { return !extension_list; }
  // The index is not checked and must lie between 0 and Count() - 1. The reference stays valid as
  // long as this object, because the lists do not change after construction.
  const std::vector<TXlsCellRange>& Ranges(int32_t index) const override { return ranges_[static_cast<size_t>(index)]; }
  TXlsxDataValidationInfo GetDataValidation(int32_t) const override { return info_; }

 private:
  std::vector<std::vector<TXlsCellRange>> ranges_;
  TXlsxDataValidationInfo info_;
};

class TValidationSource : public TXlsxWorkbookSource {
 public:
  TValidationSource(TWorkbook& workbook, const TListValidations& validations) : TXlsxWorkbookSource(workbook, nullptr) {
    // Stores just the address, so the validations must outlive this source.
    periphery_.DataValidations = &validations;
  }
  const TXlsxSheetPeriphery* SheetPeriphery(int32_t sheet) const override { return sheet == 0 ? &periphery_ : nullptr; }

 private:
  TXlsxSheetPeriphery periphery_;
};

// Takes the interface, so the validation and the comment benchmarks share the same timed steps.
// The source is complete before the clock starts.
double SaveSeconds(const IXlsxWorkbookSource& source) {
  vl::TMemoryStream stream;
  return bench::SecondsOf([&] {
    TOpenXmlWriter writer(stream, false);
    TXlsxRecordWriter parts(writer, source);
    parts.Save(false, false);
    writer.Close();
  });
}

double ValidationsSaveSeconds(int32_t count) {
  auto workbook = TWorkbook::CreateEmpty(TExcelFileFormat::v2010);
  const TListValidations validations(count);
  // The temporary source lives until SaveSeconds has returned, and the workbook and validations it
  // refers to are locals that live longer still.
  return SaveSeconds(TValidationSource(*workbook, validations));
}

// Matches the 10 written out in kCommentsPeer; a change to one alone would put the comments on
// different cells.
constexpr int32_t kCommentColumns = 10;
const char16_t* const kAuthors[] = {u"Ann", u"Bob", u"Eve"};

double CommentsSaveSeconds(int32_t comments) {
  auto workbook = fixture::Empty();
  fixture::TLegacyRecords records;
  fixture::TLegacySourceDouble source(*workbook, nullptr);
  TXlsxSheetLegacy& legacy = source.legacy[0];
  // For k = 57 this gives row 5, column 7, author "Ann" (57 % 3 = 0), the text "Comment 57" and
  // 1082 as the last argument.
  for (int32_t k = 0; k < comments; ++k)
    legacy.Comments.push_back(records.Comment(k / kCommentColumns, k % kCommentColumns, kAuthors[k % 3],
                                              u"Comment " + vl::IntToStr(k), 1025 + k));
  return SaveSeconds(source);
}

// The peer's body runs with `count` given and `sheet` open; it prints its own time.
double XlsxwriterSeconds(const std::string& body, int32_t count) {
  // The body is pasted into the `with` block, so its lines need an indent of at least four spaces
  // to match. It may end without a line break because the closing part begins with one.
  const std::string script = R"(
import os, sys, tempfile, time
import xlsxwriter
count = int(sys.argv[1])
with tempfile.TemporaryDirectory() as folder:
    start = time.perf_counter()
    book = xlsxwriter.Workbook(os.path.join(folder, "peer.xlsx"))
    sheet = book.add_worksheet()
)" + body + R"(
    book.close()
    print(time.perf_counter() - start)
)";
  const vl::test::TProgramResult peer = vl::test::RunProgram({"/usr/bin/python3", "-c", script, std::to_string(count)});
  double seconds = -1;
  // Stays at -1 when the output does not start with a number, which BestPeerSeconds then ignores.
  if (std::sscanf(peer.Output.c_str(), "%lf", &seconds) != 1) return -1;
  return seconds;
}

// The list items, titles and messages repeat those set in TListValidations, so the two programs
// write the same content.
const char kValidationsPeer[] = R"(
    for row in range(count):
        sheet.data_validation(row, 3, row, 3, {"validate": "list", "source": ["Yes", "No", "Maybe"],
                                               "input_title": "Answer", "input_message": "Yes, No or Maybe",
                                               "error_title": "Wrong", "error_message": "Pick one of the list"}))";

const char kCommentsPeer[] = R"(
    authors = ["Ann", "Bob", "Eve"]
    for k in range(count):
        sheet.write_comment(k // 10, k % 10, "Comment %d" % k, {"author": authors[k % 3]}))";

// Best of three peer runs; 0 when the peer fails.
double BestPeerSeconds(const char* body, int32_t count) {
  double peer = 1e9;
  // A failed run is passed over and does not spoil the others: 2.0, -1 and 1.8 give 1.8. If all
  // three fail, `peer` is still 1e9 and the result becomes 0.
  for (int run = 0; run < 3; ++run) {
    const double seconds = XlsxwriterSeconds(body, count);
    if (seconds > 0) peer = std::min(peer, seconds);
  }
  return peer >= 1e9 ? 0 : peer;
}

// `scale` is the name of the counter for large over small. `peer` must be the time at the large
// size, and 0 marks the benchmark as failed.
void Report(benchmark::State& state, const char* scale, double small, double large, double peer) {
  if (peer <= 0) state.SkipWithError("python3-xlsxwriter failed");
  state.counters["seconds_small"] = small;
  state.counters["seconds_large"] = large;
  state.counters[scale] = large / small;
  state.counters["xlsxwriter_seconds"] = peer;
  state.counters["ratio_xlsxwriter"] = large / peer;
}

void BM_XlsxValidations(benchmark::State& state) {
  bench::KeepFreedMemory();
  constexpr int32_t kSmall = 1000, kLarge = 10000;
  double small = 1e9, large = 1e9;
  for (auto _ : state) {
    small = std::min(small, ValidationsSaveSeconds(kSmall));
    large = std::min(large, ValidationsSaveSeconds(kLarge));
  }
  // The peer runs are started here, after the loop, so they add nothing to the time the benchmark
  // library reports for the iterations.
  Report(state, "scale_validations", small, large, BestPeerSeconds(kValidationsPeer, kLarge));
}

void BM_XlsxComments(benchmark::State& state) {
  bench::KeepFreedMemory();
  constexpr int32_t kSmall = 10000, kLarge = 100000;
  double small = 1e9, large = 1e9;
  for (auto _ : state) {
    large = std::min(large, CommentsSaveSeconds(kLarge));
    small = std::min(small, CommentsSaveSeconds(kSmall));
  }
  Report(state, "scale_comments", small, large, BestPeerSeconds(kCommentsPeer, kLarge));
}

}  // namespace

BENCHMARK(BM_XlsxValidations)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XlsxComments)->Iterations(3)->Unit(benchmark::kMillisecond);
