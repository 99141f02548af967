// A Word document built as the Word export builds it, optimised and prepared for writing, at 20 and
// at 200 pages (the time to free it is left out). The counter "ms_per_page" shows whether the cost grows with the page count alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "WordML.Document.h"
#include "WordML.Shapes.h"
#include "WordML.Tables.h"

namespace {

constexpr int kDistinctPictures = 200;
constexpr size_t kPictureBytes = 20000;

// Pictures of one byte length that differ near their end, the worst case for finding equal ones.
const std::vector<std::string>& Pictures() {
  static const std::vector<std::string> pictures = [] {
    std::vector<std::string> all;
    for (int i = 0; i < kDistinctPictures; ++i) {
      std::string bytes(kPictureBytes, '\x5A');
      bytes[kPictureBytes - 3] = static_cast<char>(i & 0xFF);
      bytes[kPictureBytes - 2] = static_cast<char>(i >> 8);
      all.push_back(std::move(bytes));
    }
    return all;
  }();
  return pictures;
}

void BuildPage(vl::TWordMLDocument& document, int page) {
  vl::TWordMLSection* section = document.FBody->AddSection();
  for (int p = 0; p < 50; ++p) {
    vl::TWordMLParagraph* paragraph = section->AddParagraph();
    for (int r = 0; r < 4; ++r) {
      vl::TWordMLRun* run = paragraph->AddRun();
      run->FProperties.FBold = r == 3;
      run->AddText()->Text = u"Some words of the page ";
      run->AddText()->Text = u"and more.";
    }
    paragraph->Optimize();
  }
  vl::TWordMLTable* table = section->AddTable();
  for (int c = 0; c < 5; ++c) table->AddColumn()->FWidth = 1800;
  for (int r = 0; r < 5; ++r) {
    vl::TWordMLTableRow* row = table->AddRow();
    for (int c = 0; c < 5; ++c) row->AddCell()->AddParagraph()->AddRun()->AddText()->Text = u"cell";
  }
  vl::TWordMLParagraph* anchors = section->AddParagraph();
  for (int b = 0; b < 2; ++b) {
    vl::TWordMLTextBox* box = anchors->AddTextBox();
    box->FZIndex = page * 10 + b;
    box->FWidth = box->FHeight = 100;
    box->AddParagraph()->AddRun()->AddText()->Text = u"boxed";
  }
  for (int i = 0; i < 3; ++i) {
    vl::TWordMLPicture* picture = anchors->AddPicture();
    picture->FZIndex = -(page * 10 + i) - 1;
    vl::TMemoryStream bytes(Pictures()[static_cast<size_t>((page * 3 + i) % kDistinctPictures)]);
    picture->LoadFromStream(bytes);
  }
}

void BM_BuildAndPrepareDocument(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  double seconds = 0;
  for (auto _ : state) {
    auto document = std::make_unique<vl::TWordMLDocument>();
    seconds += bench::SecondsOf([&] {
      for (int page = 0; page < pages; ++page) BuildPage(*document, page);
      document->ComputeZOrderMap();
      document->PrepareGroupedShapes();
    });
    benchmark::DoNotOptimize(document->FBody->GetCount());
    state.PauseTiming();  // freeing the model is no part of building it
    document.reset();
    state.ResumeTiming();
  }
  state.counters["ms_per_page"] = 1000 * seconds / pages / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BuildAndPrepareDocument)->ArgName("pages")->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
