// A form of 5,000 text fields in 100 groups on 100 pages: opened, every field named, found by its
// name and exported as form data, against qpdf listing the same form's fields in one run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "FDFDocument.h"
#include "PDF.AcroFormHandler.h"
#include "PDF.Document.h"

namespace {

namespace fs = std::filesystem;

constexpr int kGroups = 100;
constexpr int kFieldsPerGroup = 50;

// Objects: 1 catalog, 2 pages, 3 form, then per group a page, the group field and its widgets.
const fs::path& FormFile() {
  static const fs::path path = [] {
    std::vector<std::string> objects(3);
    std::string kids, groups;
    for (int g = 0; g < kGroups; ++g) {
      const int page = static_cast<int>(objects.size()) + 1, group = page + 1;
      std::string annots, widgets;
      for (int f = 0; f < kFieldsPerGroup; ++f) {
        const int widget = group + 1 + f;
        annots += std::to_string(widget) + " 0 R ";
        widgets += std::to_string(widget) + " 0 R ";
      }
      kids += std::to_string(page) + " 0 R ";
      groups += std::to_string(group) + " 0 R ";
      objects.push_back("<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Annots[" + annots + "]>>");
      objects.push_back("<</T(group" + std::to_string(g) + ")/FT/Tx/Kids[" + widgets + "]>>");
      for (int f = 0; f < kFieldsPerGroup; ++f)
        objects.push_back("<</Type/Annot/Subtype/Widget/Parent " + std::to_string(group) + " 0 R/T(field" +
                          std::to_string(f) + ")/V(value " + std::to_string(f) + ")/Rect[10 " + std::to_string(10 * f) +
                          " 200 " + std::to_string(10 * f + 9) + "]/P " + std::to_string(page) + " 0 R>>");
    }
    objects[0] = "<</Type/Catalog/Pages 2 0 R/AcroForm 3 0 R>>";
    objects[1] = "<</Type/Pages/Count " + std::to_string(kGroups) + "/Kids[" + kids + "]>>";
    objects[2] = "<</Fields[" + groups + "]/DA(/Helv 0 Tf 0 g)>>";
    const fs::path out = fs::temp_directory_path() / "vellicor_bench_form.pdf";
    std::ofstream(out, std::ios::binary) << bench::PdfFromObjects(objects);
    return out;
  }();
  return path;
}

void BM_FormFieldsAgainstQpdf(benchmark::State& state) {
  const fs::path& file = FormFile();
  double ours = 0;
  int64_t fields = 0;
  for (auto _ : state) {
    ours = bench::SecondsOf([&] {
      vl::TPdfDocument document;
      document.OpenDocument(vl::UTF8ToString(file.string()), true);
      auto* form = dynamic_cast<vl::TPdfAcroFormHandler*>(document.GetFormHandler());
      std::vector<vl::UnicodeString> values;
      form->GetSubmitFieldParams(nullptr, values);
      for (const vl::UnicodeString& value : values)
        benchmark::DoNotOptimize(form->GetFieldDictByName(value.substr(0, value.find(u'='))));
      vl::TFDFDocument data;
      form->ExportToFDF(&data);
      fields = form->TerminalFieldCount();
    });
  }
  const double qpdf = bench::RunSeconds({"sh", "-c", "qpdf --json --json-key=acroform '" + file.string() + "' > /dev/null"});
  state.counters["fields"] = static_cast<double>(fields);
  state.counters["ours_s"] = ours;
  state.counters["qpdf_s"] = qpdf;
  state.counters["ours_over_qpdf"] = qpdf > 0 ? ours / qpdf : 0;
}
BENCHMARK(BM_FormFieldsAgainstQpdf)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
