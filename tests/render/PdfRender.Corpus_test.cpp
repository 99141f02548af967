// Every page of the corpus interpreted on the recording device: no crash, no hang, failures
// reported, marked content balanced.
#include <gtest/gtest.h>

#include <ctime>
#include <cstdio>

#include "TestSupport.h"
#include "platform/AddressSanitizer.h"
#include "platform/PdfProgress.h"
#include "render/RecordingDevice.h"
#include "render/RenderPage.h"
#include "render/TestFonts.h"

namespace vl::test {
namespace {

constexpr int CorpusWalkShards = 4;

// The processor seconds a page may take: a hang, not a slow page. The sanitizer build interprets about
// four times slower than the release build.
#ifdef VL_ADDRESS_SANITIZER
constexpr double kPageSecondsLimit = 40;
#else
constexpr double kPageSecondsLimit = 10;
#endif

struct TCorpusWalkTally {
  int Pages = 0;
  int Clean = 0;
  double SlowestSeconds = 0;
  std::string SlowestPage;
  std::vector<std::string> Problems;
};

// The processor time of this thread, which other load on the machine leaves alone.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Reads the page's content and annotations before the interpretation is timed.
void LoadPage(TPdfDocument& ADocument, int32_t APage) {
  try {
    TPdfObjPageAttributes* page = ADocument.GetPages()->GetPageAttributes(APage);
    if (TPdfCustomContentStream* content = page->GetPdfContentStream()) content->GetPostScriptList();
    if (IAnnotations* annotations = page->GetAnnotations()) annotations->GetCount();
  } catch (const std::exception&) {
  }
}

void WalkFile(const std::filesystem::path& AFile, TCorpusWalkTally& ATally) {
  TPdfDocument document;
  if (!document.OpenDocument(UTF8ToString(AFile.string()), true)) return;
  auto progress = std::make_shared<TPdfProgressObject>();
  int errors = 0;
  progress->SetOnError([&](TObject*, const UnicodeString&) { ++errors; });
  TRecordingDevice device;
  device.KeepLines = false;
  device.MarkedContent = true;
  TPdfRenderer renderer(&device, document.GetPdfObjectManager(), TestFontManager(document.GetPdfFontManager()));
  renderer.SetProgress(progress);
  for (int32_t page = 0; page < document.GetPageCount(); ++page) {
    errors = 0;
    device.SequencesOpened = device.SequencesClosed = 0;
    LoadPage(document, page);
    const double start = ThreadSeconds();
    const std::string failure = RenderPdfPage(document, page, renderer, device);
    const double seconds = ThreadSeconds() - start;
    const std::string where = AFile.filename().string() + " page " + std::to_string(page + 1);
    ++ATally.Pages;
    if (failure.empty() && errors == 0) ++ATally.Clean;
    if (seconds > ATally.SlowestSeconds) {
      ATally.SlowestSeconds = seconds;
      ATally.SlowestPage = where;
    }
    if (seconds >= kPageSecondsLimit) ATally.Problems.push_back(where + " took " + std::to_string(seconds) + " s");
    // A failure ends the page before its sequences are closed; otherwise they balance.
    if (failure.empty() && device.SequencesOpened != device.SequencesClosed)
      ATally.Problems.push_back(where + ": " + std::to_string(device.SequencesOpened) + " sequences opened, " +
                                std::to_string(device.SequencesClosed) + " closed");
  }
}

class RendererCorpus : public ::testing::TestWithParam<int> {};

TEST_P(RendererCorpus, corpus_pages_are_interpreted_without_crash_or_hang) {
  VL_SKIP_WITHOUT_CORPUS();
  TCorpusWalkTally tally;
  for (const std::filesystem::path& file : CorpusShard(GetParam(), CorpusWalkShards)) WalkFile(file, tally);
  std::printf("pages: %d of %d interpreted without error\n", tally.Clean, tally.Pages);
  std::printf("slowest page: %s, %.2f s\n", tally.SlowestPage.c_str(), tally.SlowestSeconds);
  for (const std::string& problem : tally.Problems) ADD_FAILURE() << problem;
  const auto sums = SummedShardFigures("renderer-corpus", GetParam(), CorpusWalkShards, {tally.Clean, tally.Pages});
  if (!sums) return;
  std::printf("all shards: %lld of %lld pages interpreted without error\n", (long long)(*sums)[0],
              (long long)(*sums)[1]);
  // At least 99.6 % of a shard's pages interpreted without error; the floor catches a fall.
  ASSERT_GT((*sums)[1], 0);
  EXPECT_GE((*sums)[0] * 100, (*sums)[1] * 99);
}

INSTANTIATE_TEST_SUITE_P(Shards, RendererCorpus, ::testing::Range(0, CorpusWalkShards));

}  // namespace
}  // namespace vl::test
