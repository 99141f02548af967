// Opening a document builds the page list once: every page dictionary is typed and inherits from
// its ancestors. Measured over a generated document of many pages under intermediate nodes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "KV_Classes.h"
#include "PDF.Document.h"
#include "PDF.PageTree.h"

using namespace vl;

namespace {

// Object 1 the catalog, 2 the root with one node of ten pages per ten pages.
std::string ManyPages(int pages) {
  std::string data = "%PDF-1.7\n";
  // Slot 0 stands for the free object 0, so that an object's number is also its index here.
  std::vector<size_t> offsets(1, 0);
  auto object = [&](const std::string& body) {
    // The offset is taken before the object's text is appended, so it points at the number. The
    // new size less one is that number: 1 for the first call.
    offsets.push_back(data.size());
    data += std::to_string(offsets.size() - 1) + " 0 obj\n" + body + "\nendobj\n";
  };
  // Rounds up to whole nodes. For 100 pages there are 10 nodes, objects 3 to 12, and the pages
  // start at 13. The calls to object must keep this order, as the references are computed ahead.
  const int nodes = (pages + 9) / 10;
  const int firstNode = 3;
  const int firstPage = firstNode + nodes;
  object("<</Type/Catalog/Pages 2 0 R>>");
  std::string kids;
  for (int n = 0; n < nodes; ++n) kids += std::to_string(firstNode + n) + " 0 R ";
  // Box and resources stand only here and the rotation only on the nodes, so each page has to look
  // to its ancestors for them.
  object("<</Type/Pages/Kids[" + kids + "]/Count " + std::to_string(pages) +
         "/MediaBox[0 0 612 792]/Resources<</Font<<>>>>>>");
  for (int n = 0; n < nodes; ++n) {
    std::string pageKids;
    for (int p = n * 10; p < std::min(pages, n * 10 + 10); ++p) pageKids += std::to_string(firstPage + p) + " 0 R ";
    // The fixed count of 10 requires a page total that is a multiple of ten, as 100 and 2000 are.
    object("<</Type/Pages/Parent 2 0 R/Rotate 90/Kids[" + pageKids + "]/Count 10>>");
  }
  for (int p = 0; p < pages; ++p) object("<</Type/Page/Parent " + std::to_string(firstNode + p / 10) + " 0 R>>");
  const size_t xref = data.size();
  data += "xref\n0 " + std::to_string(offsets.size()) + "\n0000000000 65535 f\r\n";
  char line[32];
  for (size_t i = 1; i < offsets.size(); ++i) {
    // A cross-reference entry must be exactly 20 bytes: ten digits, a space, five digits, a space,
    // the letter and a two-byte line end.
    std::snprintf(line, sizeof line, "%010zu 00000 n\r\n", offsets[i]);
    data += line;
  }
  data += "trailer\n<</Size " + std::to_string(offsets.size()) + "/Root 1 0 R>>\nstartxref\n" +
          std::to_string(xref) + "\n%%EOF\n";
  return data;
}

void BM_OpenDocumentAndReadPageBoxes(benchmark::State& state) {
  const std::string bytes = ManyPages(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Source and document are new in each iteration, so the page list is built each time. The
    // source is declared first and thus outlives the document that reads it.
    TMemoryStream source(bytes);
    TPdfDocument document;
    if (!document.OpenDocument(&source) || document.GetPageCount() != state.range(0)) {
      state.SkipWithError("the generated document did not open");
      break;
    }
    TBounds box;
    for (int32_t i = 0; i < document.GetPageCount(); ++i) document.GetPages()->GetPageAttributes(i)->GetCropBox(box);
    benchmark::DoNotOptimize(box.Right);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenDocumentAndReadPageBoxes)->Arg(100)->Arg(2000);

}  // namespace
