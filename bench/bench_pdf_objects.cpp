// Hot paths of the object model: number text, dictionary lookups, writing and building dictionaries.
#include <benchmark/benchmark.h>

#include "KV_Classes.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.SaveContext.h"

namespace {

void BM_NumberText(benchmark::State& state) {
  // One value with a fraction and one whole number, so both kinds of number text are measured in
  // each iteration.
  auto real = vl::TPdfNumber::CreateAsSingle(123.456789f);
  auto integer = vl::TPdfNumber::CreateAsInteger(612);
  for (auto _ : state) {
    benchmark::DoNotOptimize(real->GetAsString());
    benchmark::DoNotOptimize(integer->GetAsString());
  }
}
BENCHMARK(BM_NumberText);

std::unique_ptr<vl::TPdfDictionary> PageDictionary() {
  auto page = std::make_unique<vl::TPdfDictionary>();
  page->AddName(u"Type", u"Page");
  page->AddRect(u"MediaBox", vl::TRect{0, 0, 612, 792});
  page->AddInteger(u"Rotate", 90);
  // Each AddDictionary call returns the new inner dictionary, so the chain nests: the name F1 ends
  // up in Font, inside Resources.
  page->AddDictionary(u"Resources")->AddDictionary(u"Font")->AddName(u"F1", u"Helvetica");
  // Sixteen filler keys bring the dictionary to 20 entries, so a lookup has to pick its key out of
  // many.
  for (int i = 0; i < 16; ++i) page->AddInteger(u"Key" + vl::IntToStr(i), i);
  return page;
}

void BM_DictionaryLookups(benchmark::State& state) {
  auto page = PageDictionary();
  for (auto _ : state) {
    // The results are declared inside the loop, so no lookup can pass by leaving a value from the
    // iteration before.
    int32_t rotate = 0;
    vl::TRect box;
    benchmark::DoNotOptimize(page->LookupInteger(u"Rotate", rotate));
    benchmark::DoNotOptimize(page->LookupRect(u"MediaBox", box));
    benchmark::DoNotOptimize(page->LookupDictionary(u"Resources"));
    benchmark::DoNotOptimize(page->GetType());
  }
}
BENCHMARK(BM_DictionaryLookups);

void BM_WriteDictionary(benchmark::State& state) {
  auto page = PageDictionary();
  vl::TPdfSaveContext context;
  vl::TMemoryStream stream;
  for (auto _ : state) {
    // Without this the stream would grow with each iteration. It also makes the final size the
    // length of one written dictionary, which the byte count below relies on.
    stream.SetSize(0);
    page->SaveToStream(stream, context);
  }
  state.SetBytesProcessed(state.iterations() * stream.GetSize());
}
BENCHMARK(BM_WriteDictionary);

// What the parser does for every dictionary it reads.
void BM_BuildFontDictionary(benchmark::State& state) {
  // The dictionary is created and destroyed inside the loop, so the time includes its allocation
  // and release as well as the six insertions.
  for (auto _ : state) {
    vl::TPdfDictionary font;
    font.AddName(u"Type", u"Font");
    font.AddName(u"Subtype", u"TrueType");
    font.AddName(u"BaseFont", u"Arial,Bold");
    font.AddInteger(u"FirstChar", 32);
    font.AddInteger(u"LastChar", 255);
    font.AddName(u"Encoding", u"WinAnsiEncoding");
    // Reads one entry back, which gives the built dictionary a use.
    benchmark::DoNotOptimize(font.LookupNameDef(u"Subtype", u""));
  }
}
BENCHMARK(BM_BuildFontDictionary);

}  // namespace
