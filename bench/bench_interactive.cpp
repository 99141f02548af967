// The form walk with its export on forms of 1,000 and 10,000 text fields nested three levels deep
// (the larger at most 12 times the smaller), timed against pdftk exporting the larger form; and the
// visibility of 1,000 and 10,000 marked-content sequences under 100 layers. Each figure is the best
// of its runs, since the machine is shared.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "FDFDocument.h"
#include "PDF.AcroFormHandler.h"
#include "PDF.Catalog.h"
#include "PDF.Document.h"
#include "PDF.OptionalContent.h"
#include "PDF.PageTree.h"

namespace {

namespace fs = std::filesystem;

// The larger inputs hold ten times as much as the smaller, so linear work gives a ratio near 10
// and quadratic work one near 100. The limit of 12 leaves a fifth for noise.
constexpr double kMaxRatio = 12;
// Ten groups of ten sub-groups make 100 sub-groups, so a field count has to be a multiple of 100
// for none to be lost in the division by them.
constexpr int kTopGroups = 10, kSubGroups = 10, kFieldsPerPage = 100;

// Turns an index into the objects vector into a reference: PDF object numbers start at 1, so index
// 0 gives "1 0 R ". The trailing space lets references be joined into an array as they are.
std::string Ref(size_t AIndex) { return std::to_string(AIndex + 1) + " 0 R "; }

// Objects: 1 catalog, 2 pages, 3 form; then the groups, their sub-groups with the fields as widgets,
// and a page for every hundred fields.
fs::path FormFile(int AFields) {
  // The first three slots are held for the catalog, the page tree and the form, whose numbers are
  // written out as 2 0 R and 3 0 R; their text needs lists known only at the end.
  std::vector<std::string> objects(3);
  std::string tops, pages;
  const int perSub = AFields / (kTopGroups * kSubGroups);
  std::vector<size_t> pageObjects;
  std::vector<std::string> pageAnnots;
  for (int t = 0; t < kTopGroups; ++t) {
    const size_t top = objects.size();
    // An empty slot fixes the group's number before its children name it as /Parent; the text
    // follows once /Kids is complete. Slots are reached by index, since the vector may move its
    // strings as it grows.
    objects.emplace_back();
    std::string subs;
    for (int s = 0; s < kSubGroups; ++s) {
      const size_t sub = objects.size();
      objects.emplace_back();
      std::string kids;
      for (int f = 0; f < perSub; ++f) {
        // The field's running number over the whole form. With 10,000 fields perSub is 100, so t =
        // 1, s = 2, f = 5 gives 1205: the sixth field of the page at index 12.
        const int index = (t * kSubGroups + s) * perSub + f;
        // True for index 0 too, so a page exists before the first field refers to it. In the small
        // form ten sub-groups share a page; in the large one each sub-group fills its own.
        if (index % kFieldsPerPage == 0) {
          pageObjects.push_back(objects.size());
          objects.emplace_back();
          pageAnnots.emplace_back();
        }
        const size_t field = objects.size();
        kids += Ref(field);
        pageAnnots.back() += Ref(field);
        // Rows are 7 points apart and 6 high, so the last of a page ends at 7 * 99 + 6 = 699,
        // inside its height of 792.
        objects.push_back("<</Type/Annot/Subtype/Widget/Parent " + Ref(sub) + "/T(f" + std::to_string(f) + ")/V(value " +
                          std::to_string(index) + ")/Rect[10 " + std::to_string(7 * (index % kFieldsPerPage)) + " 200 " +
                          std::to_string(7 * (index % kFieldsPerPage) + 6) + "]/P " + Ref(pageObjects.back()) + ">>");
      }
      subs += Ref(sub);
      objects[sub] = "<</T(s" + std::to_string(s) + ")/Parent " + Ref(top) + "/Kids[" + kids + "]>>";
    }
    tops += Ref(top);
    // Only the top groups carry /FT; the fields below inherit the type through /Parent.
    objects[top] = "<</T(g" + std::to_string(t) + ")/FT/Tx/Kids[" + subs + "]>>";
  }
  for (size_t p = 0; p < pageObjects.size(); ++p) {
    pages += Ref(pageObjects[p]);
    objects[pageObjects[p]] = "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Annots[" + pageAnnots[p] + "]>>";
  }
  objects[0] = "<</Type/Catalog/Pages 2 0 R/AcroForm 3 0 R>>";
  objects[1] = "<</Type/Pages/Count " + std::to_string(pageObjects.size()) + "/Kids[" + pages + "]>>";
  objects[2] = "<</Fields[" + tops + "]/DA(/Helv 0 Tf 0 g)>>";
  const fs::path out = fs::temp_directory_path() / ("vellicor_bench_form_" + std::to_string(AFields) + ".pdf");
  std::ofstream(out, std::ios::binary) << bench::PdfFromObjects(objects);
  return out;
}

double ExportSeconds(const fs::path& AFile, int64_t& AExported) {
  return bench::SecondsOf([&] {
    // Opening the document and destroying both documents fall within the measured time, as well as
    // the export.
    vl::TPdfDocument document;
    document.OpenDocument(vl::UTF8ToString(AFile.string()), true);
    auto* form = dynamic_cast<vl::TPdfAcroFormHandler*>(document.GetFormHandler());
    vl::TFDFDocument data;
    form->ExportToFDF(&data);
    AExported = data.GetCatalog().FFields.GetCount();
  });
}

void BM_FormExport(benchmark::State& state) {
  const fs::path small = FormFile(1000), large = FormFile(10000);
  // Starting far above any real time lets the first run replace it.
  double smallSeconds = 1e9, largeSeconds = 1e9;
  int64_t smallFields = 0, largeFields = 0;
  for (auto _ : state) {
    smallSeconds = std::min(smallSeconds, ExportSeconds(small, smallFields));
    largeSeconds = std::min(largeSeconds, ExportSeconds(large, largeFields));
  }
  const double ratio = largeSeconds / smallSeconds;
  // The shell is there for the redirection, and its start counts in pdftk's time, which is taken
  // from a single run.
  const double pdftk = bench::RunSeconds({"sh", "-c", "pdftk '" + large.string() + "' generate_fdf output - > /dev/null"});
  state.counters["ratio_large_to_small"] = ratio;
  state.counters["ours_over_pdftk"] = pdftk > 0 ? largeSeconds / pdftk : 0;
  std::printf("form export: %lld fields %.1f ms, %lld fields %.1f ms, ratio %.1f (at most %.0f); pdftk %.1f ms, "
              "ours over pdftk %.3f\n",
              static_cast<long long>(smallFields), 1000 * smallSeconds, static_cast<long long>(largeFields),
              1000 * largeSeconds, ratio, kMaxRatio, 1000 * pdftk, largeSeconds / pdftk);
  if (ratio > kMaxRatio) state.SkipWithError("the larger form takes more than 12 times as long");
}
BENCHMARK(BM_FormExport)->Unit(benchmark::kMillisecond)->Iterations(5);

// A page whose /Properties name 100 groups and 100 memberships over pairs of them, and the
// visibility of ASequences marked-content sequences, each naming one of the 200.
fs::path LayerFile() {
  std::vector<std::string> objects(3);
  std::string groups, off, properties;
  for (int g = 0; g < 100; ++g) {
    groups += Ref(objects.size());
    // Groups 0, 3, 6 and so on to 99 are off, 34 of the 100.
    if (g % 3 == 0) off += Ref(objects.size());
    properties += "/g" + std::to_string(g) + " " + Ref(objects.size());
    objects.push_back("<</Type/OCG/Name(Layer " + std::to_string(g) + ")>>");
  }
  for (int m = 0; m < 100; ++m) {
    properties += "/m" + std::to_string(m) + " " + Ref(objects.size());
    // Group g sits at index 3 + g. Membership 1 pairs groups 1 and 8, both on, so it is visible;
    // membership 0 pairs 0 and 1 and is hidden, because AllOn needs both. The two groups of a pair
    // always differ.
    objects.push_back("<</Type/OCMD/OCGs[" + Ref(3 + m) + Ref(3 + (m * 7 + 1) % 100) + "]/P/AllOn>>");
  }
  objects[0] = "<</Type/Catalog/Pages 2 0 R/OCProperties<</OCGs[" + groups + "]/D<</Order[" + groups + "]/OFF[" + off +
               "]>>>>>>";
  objects[1] = "<</Type/Pages/Count 1/Kids[3 0 R]>>";
  objects[2] = "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Resources<</Properties<<" + properties + ">>>>>>";
  const fs::path out = fs::temp_directory_path() / "vellicor_bench_layers.pdf";
  std::ofstream(out, std::ios::binary) << bench::PdfFromObjects(objects);
  return out;
}

void BM_LayerVisibility(benchmark::State& state) {
  vl::TPdfDocument document;
  // Opened once, outside the timing, so that only the lookups and visibility queries are measured.
  document.OpenDocument(vl::UTF8ToString(LayerFile().string()), true);
  vl::TPdfOptionalContent* content = document.GetCatalog()->GetOCProperties();
  vl::TPdfDictionary* properties =
      document.GetPages()->GetPageAttributes(0)->LookupDictionary(u"Resources")->LookupDictionary(u"Properties");
  const auto run = [&](int ASequences) {
    return bench::SecondsOf([&] {
      int visible = 0;
      for (int i = 0; i < ASequences; ++i) {
        // Groups and memberships alternate: g0, m0, g1, m1 up to m99 at i = 199, then g0 again. So
        // 1,000 sequences ask for each of the 200 names five times, and 10,000 fifty times.
        const std::u16string key = (i % 2 ? u"m" : u"g") + vl::IntToStr((i / 2) % 100);
        visible += content->IsOptionalContentVisible(properties->Lookup(key));
      }
      // Using the sum keeps the compiler from dropping the queries as dead code.
      benchmark::DoNotOptimize(visible);
    });
  };
  double smallSeconds = 1e9, largeSeconds = 1e9;
  for (auto _ : state) {
    smallSeconds = std::min(smallSeconds, run(1000));
    largeSeconds = std::min(largeSeconds, run(10000));
  }
  const double ratio = largeSeconds / smallSeconds;
  state.counters["ratio_large_to_small"] = ratio;
  std::printf("layer visibility: 1000 sequences %.3f ms, 10000 sequences %.3f ms, ratio %.1f (at most %.0f)\n",
              1000 * smallSeconds, 1000 * largeSeconds, ratio, kMaxRatio);
  // The figures are printed before this, so they can be read even when the run is marked as
  // failed.
  if (ratio > kMaxRatio) state.SkipWithError("the larger page takes more than 12 times as long");
}
BENCHMARK(BM_LayerVisibility)->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace
