// Structure tree loading of a large tagged document, for the whole document and page by page as
// the tagged-PDF analysis asks for it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.Document.h"
#include "platform/KV_Classes.h"

namespace {

// Pages 3 to pages + 2, the structure tree root after them, and one paragraph element per
// marked-content item, ten on every page.
std::string TaggedDocument(int pages) {
  // Objects 1 and 2 are the catalog and the page tree, so 100 pages take numbers 3 to 102 and the
  // root gets 103.
  const int rootNumber = pages + 3;
  // The empty first entry makes the index of each string its object number.
  std::vector<std::string> objects = {"", "<</Type/Catalog/Pages 2 0 R/StructTreeRoot " +
                                              std::to_string(rootNumber) + " 0 R>>"};
  std::string kids;
  for (int p = 0; p < pages; ++p) kids += std::to_string(3 + p) + " 0 R ";
  objects.push_back("<</Type/Pages/Count " + std::to_string(pages) + "/Kids[" + kids + "]>>");
  for (int p = 0; p < pages; ++p) objects.push_back("<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]>>");
  std::string elements;
  for (int p = 0; p < pages; ++p) {
    for (int m = 0; m < 10; ++m)
      elements += "<</S/P/Pg " + std::to_string(3 + p) + " 0 R/K[" + std::to_string(m) + "]/A<</O/Layout>>>>";
  }
  objects.push_back("<</Type/StructTreeRoot/K<</S/Document/K[" + elements + "]>>>>");

  std::string data = "%PDF-1.7\n";
  std::string xref = "xref\n0 " + std::to_string(objects.size()) + "\n0000000000 65535 f\r\n";
  char line[24];
  for (size_t n = 1; n < objects.size(); ++n) {
    // The offset is taken before the object is appended, so it points at the object's first byte;
    // object 1 starts at 9, right after the header line. An xref entry must be exactly 20 bytes,
    // line end included, which fits the buffer with its terminator.
    std::snprintf(line, sizeof line, "%010zu 00000 n\r\n", data.size());
    xref += line;
    data += std::to_string(n) + " 0 obj\n" + objects[n] + "\nendobj\n";
  }
  const size_t xrefAt = data.size();
  return data + xref + "trailer\n<</Size " + std::to_string(objects.size()) + "/Root 1 0 R>>\nstartxref\n" +
         std::to_string(xrefAt) + "\n%%EOF\n";
}

struct TOpened {
  // Source is declared before Document, so it is filled before the document opens it and outlives
  // it on destruction.
  explicit TOpened(int pages) : Source(TaggedDocument(pages)) { Document.OpenDocument(&Source); }
  vl::TMemoryStream Source;
  vl::TPdfDocument Document;
};

void BM_StructTreeWholeDocument(benchmark::State& state) {
  TOpened opened(static_cast<int>(state.range(0)));
  vl::TPdfCatalog& catalog = *opened.Document.GetCatalog();
  for (auto _ : state) catalog.InitStructTree(&opened.Document, -1);
  // Counts structure elements, ten per page.
  state.SetItemsProcessed(state.iterations() * state.range(0) * 10);
}
BENCHMARK(BM_StructTreeWholeDocument)->Arg(100)->Arg(2000);

void BM_StructTreePageByPage(benchmark::State& state) {
  TOpened opened(static_cast<int>(state.range(0)));
  vl::TPdfCatalog& catalog = *opened.Document.GetCatalog();
  const int32_t pages = opened.Document.GetPageCount();
  for (auto _ : state) {
    // One iteration asks for every page in turn, so the cost of a single call shows in the time
    // per item.
    for (int32_t page = 0; page < pages; ++page) catalog.InitStructTree(&opened.Document, page);
  }
  // Items are pages here, not elements, so the rates of the two benchmarks differ by a factor of
  // ten in unit.
  state.SetItemsProcessed(state.iterations() * pages);
}
BENCHMARK(BM_StructTreePageByPage)->Arg(100)->Arg(500);

}  // namespace
