// Pages rendered into bitmaps at 150 dpi against pdftoppm in the same run: the corpus's 14-page
// tracemonkey paper, or without the corpus a 14-page text-and-graphics document written here.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "TestSupport.h"
#include "export/image/PDF.PageRender.h"
#include "pdf/core/PDF.Document.h"

namespace {

namespace fs = std::filesystem;

// Fourteen Letter pages of text lines, strokes, fills and a transparency group.
std::string OwnDocument() {
  const int pages = 14;
  // 1 catalog, 2 page tree, 3 font, 4 graphics state, then each page and its content.
  std::vector<std::string> objects(static_cast<size_t>(4 + 2 * pages));
  // Object number n sits at index n - 1 of the list, so this is object 1. Index 1, the page tree,
  // stays empty until the loop has gathered the page references.
  objects[0] = "<< /Type /Catalog /Pages 2 0 R >>";
  objects[2] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
  objects[3] = "<< /ca 0.5 /BM /Multiply >>";
  std::string kids;
  for (int p = 0; p < pages; ++p) {
    // Page p is object 5 + 2p and its content is the next number: p = 0 gives 5 and 6, p = 13
    // gives 31 and 32, the last of the 4 + 2 * 14 slots.
    const int page = 5 + 2 * p;
    kids += std::to_string(page) + " 0 R ";
    // The leading of 12 set here drives the ' operator, which moves down a line before it shows
    // its string. The first line therefore lands at y = 708 and the fiftieth at 720 - 600 = 120,
    // above the strokes.
    std::string stream = "BT /F1 10 Tf 12 TL 72 720 Td ";
    for (int line = 0; line < 50; ++line)
      stream += "(Line " + std::to_string(line) + " of page " + std::to_string(p + 1) +
                ": the quick brown fox jumps over the lazy dog, pack my box with five dozen liquor jugs.) ' ";
    stream += "ET q 0.5 w 0.2 0.3 0.8 RG ";
    // Forty crossing segments from y = 60 to y = 100, with x running from 72 to 540 at the bottom
    // and back from 540 to 72 at the top. They form one path that a single S strokes.
    for (int i = 0; i < 40; ++i) stream += std::to_string(72 + i * 12) + " 60 m " + std::to_string(540 - i * 12) + " 100 l ";
    // The graphics state G is set after the first fill, so only the rectangle is blended with
    // Multiply at half opacity; the curved shape before it is opaque.
    stream += "S 0.9 0.6 0.1 rg 400 600 m 480 700 520 560 560 640 c h f /G gs 0.1 0.7 0.3 rg 300 300 200 150 re f Q";
    objects[static_cast<size_t>(page - 1)] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
                                             std::to_string(page + 1) +
                                             " 0 R /Resources << /Font << /F1 3 0 R >> /ExtGState << /G 4 0 R >> >> >>";
    // Index page holds object page + 1, the one that /Contents names. The length counts the
    // operators alone, without the line break before endstream.
    objects[static_cast<size_t>(page)] = "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream";
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
  return bench::PdfFromObjects(objects);
}

// A Letter page without content: running pdftoppm on it costs little more than its start-up and
// the output of an empty page.
std::string BlankPdf() {
  return bench::PdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"});
}

void BM_PageRenderAgainstPdftoppm(benchmark::State& state) {
  const fs::path scratch = vl::test::ScratchDir("bench_page_render");
  // An empty path stands for an absent corpus. The check below also covers a corpus that lacks
  // this one paper, and both cases fall back to the generated document.
  fs::path file = vl::test::CorpusDir().empty() ? fs::path() : vl::test::CorpusDir() / "pdfjs" / "test_pdfs_tracemonkey.pdf";
  if (file.empty() || !fs::is_regular_file(file)) {
    file = scratch / "fourteen_pages.pdf";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything opens it.
    std::ofstream(file, std::ios::binary) << OwnDocument();
  }
  const fs::path blank = scratch / "blank.pdf";
  std::ofstream(blank, std::ios::binary) << BlankPdf();
  // Starts above any real run time so that the first run replaces it. The smallest of five runs is
  // kept, as the one least disturbed by other load.
  double startUp = 1e9;
  for (int i = 0; i < 5; ++i)
    startUp = std::min(startUp, bench::RunSeconds({"pdftoppm", "-r", "150", "-cropbox", "-hide-annotations",
                                                   blank.string(), (scratch / "blank").string()}));
  for (auto _ : state) {
    int32_t pages = 0;
    // The time covers opening the document and rendering each page into a fresh bitmap with a
    // fresh renderer. If opening fails, the lambda returns early and pages stays 0.
    const double ours = bench::SecondsOf([&] {
      vl::TPdfDocument document;
      if (!document.OpenDocument(vl::UTF8ToString(file.string()), true)) return;
      pages = document.GetPageCount();
      for (int32_t page = 0; page < pages; ++page) {
        vl::TBitmap32 bitmap;
        vl::TPdfPageRender(&document).Render(page, bitmap, false, 150);
      }
    });
    // Noise can make this difference zero or negative on a very quick run, which is why the ratio
    // and the comparison below first test theirs > 0.
    const double theirs = bench::RunSeconds({"pdftoppm", "-r", "150", "-cropbox", "-hide-annotations", file.string(),
                                             (scratch / "page").string()}) -
                          startUp;
    state.counters["pages"] = pages;
    state.counters["render_s"] = ours;
    state.counters["pdftoppm_s"] = theirs;
    state.counters["render_over_pdftoppm"] = theirs > 0 ? ours / theirs : 0;
    std::printf("%s, %d pages at 150 dpi: render %.2f s, pdftoppm %.2f s (start-up %.3f s taken off); "
                "render / pdftoppm = %.2f\n",
                file.filename().string().c_str(), pages, ours, theirs, startUp, theirs > 0 ? ours / theirs : 0);
    // Checked before the speeds, because a document that fails to open takes almost no time and
    // would otherwise pass as fast.
    if (pages == 0) state.SkipWithError("the document did not open");
    else if (theirs > 0 && ours > theirs) state.SkipWithError("slower than pdftoppm");
  }
}

BENCHMARK(BM_PageRenderAgainstPdftoppm)->Iterations(1)->Unit(benchmark::kSecond);

// A page holding one Coons mesh of 10 x 10 patches over the page, each corner its own colour.
std::string CoonsMeshPdf() {
  std::string data;
  // High byte first, as PDF reads multi-byte samples: 258 becomes the bytes 1 and 2.
  auto put16 = [&](int v) { data += {char((v >> 8) & 0xFF), char(v & 0xFF)}; };
  for (int p = 0; p < 100; ++p) {
    // Patch 37 is in column 7 of row 3, so its corner is at x = 420, y = 234.
    const int x = (p % 10) * 60, y = (p / 10) * 78;
    // Edge flag 0 starts a patch that borrows nothing from the one before, so all 12 points and 4
    // colours must follow: 1 + 48 + 12 = 61 bytes per patch.
    data += char(0);
    // The points run around the outline: up the left edge, along the top, down the right edge and
    // back along the bottom. Opposite edges bend alike, so neighbouring patches meet without gaps:
    // the right edge passes x + 52 at y + 26, just where the next patch has its x - 8.
    const int points[12][2] = {{x, y},           {x - 8, y + 26},  {x + 8, y + 52},  {x, y + 78},
                               {x + 20, y + 86}, {x + 40, y + 70}, {x + 60, y + 78}, {x + 68, y + 52},
                               {x + 52, y + 26}, {x + 60, y},      {x + 40, y - 8},  {x + 20, y + 8}};
    for (const auto& point : points) {
      // The shift by 10 keeps every coordinate positive, since the outline reaches down to -8 and
      // the samples are unsigned.
      put16(point[0] + 10);
      put16(point[1] + 10);
    }
    for (int c = 0; c < 4; ++c) data += {char((p * 37 + c * 90) & 0xFF), char((p * 11 + c * 60) & 0xFF), char((c * 70) & 0xFF)};
  }
  // Decoding 0 to 65535 onto the same range makes each 16-bit sample a coordinate in page units,
  // while the colour bytes map to 0 to 1.
  const std::string mesh = "<< /ShadingType 6 /ColorSpace /DeviceRGB /BitsPerCoordinate 16 /BitsPerComponent 8 "
                           "/BitsPerFlag 8 /Decode [0 65535 0 65535 0 1 0 1 0 1] /Length " +
                           std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
  return bench::PdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
                                "/Resources << /Shading << /Sh 5 0 R >> >> >>",
                                "<< /Length 6 >>\nstream\n/Sh sh\nendstream", mesh});
}

// Reports its time only: no Debian program draws a mesh alone.
void BM_CoonsMeshRender(benchmark::State& state) {
  const fs::path file = vl::test::ScratchDir("bench_page_render") / "coons_mesh.pdf";
  std::ofstream(file, std::ios::binary) << CoonsMeshPdf();
  for (auto _ : state) {
    vl::TPdfDocument document;
    if (!document.OpenDocument(vl::UTF8ToString(file.string()), true)) {
      state.SkipWithError("the document did not open");
      return;
    }
    // Opening the document is left out of render_s, though the time that the benchmark library
    // reports for the iteration includes it.
    const double seconds = bench::SecondsOf([&] {
      vl::TPdfPageRender render(&document);
      render.FShadingRenderType = vl::TPdfShadingRenderType::srtImage;
      vl::TBitmap32 bitmap;
      render.Render(0, bitmap, false, 150);
    });
    state.counters["render_s"] = seconds;
    std::printf("a Coons mesh of 100 patches at 150 dpi: %.3f s\n", seconds);
  }
}

BENCHMARK(BM_CoonsMeshRender)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
