// The DXF export against pstoedit's DXF driver, one process each, best of three: a 60-page document of
// lines, rectangles, ellipses, polygons and filled shapes with a few words, which LibreOffice sets into
// PDF once. R12 triangulates its fills: every pair of a fill's vertices is a candidate diagonal.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using vl::test::RunProgram;

// Composes a document of shapes as flat ODF text, has LibreOffice turn it into a PDF, and times
// pstoedit and then the program's DXF export in two versions on that PDF. A time is the wall time
// of a whole process, start and exit included. The results are printed and kept as counters; no
// ratio makes the benchmark fail.
constexpr int kPages = 60;

std::string BenchmarkFodt() {
  // Run-through wrapping lets text and shapes overlap, so the shapes do not push the text aside.
  // Style s only strokes and style f only fills.
  const auto graphic = [](const std::string& AName, const std::string& AProps) {
    return "<style:style style:name=\"" + AName + "\" style:family=\"graphic\"><style:graphic-properties " + AProps +
           " style:wrap=\"run-through\" style:run-through=\"foreground\"/></style:style>";
  };
  const std::string styles =
      graphic("s", "svg:stroke-width=\"1pt\" svg:stroke-color=\"#0000ff\" draw:fill=\"none\"") +
      graphic("f", "draw:stroke=\"none\" draw:fill=\"solid\" draw:fill-color=\"#ffa500\"") +
      "<style:style style:name=\"B\" style:family=\"paragraph\"><style:paragraph-properties fo:break-before=\"page\"/>"
      "</style:style>";
  std::string body;
  for (int page = 0; page < kPages; ++page) {
    // The first paragraph has no page-break style, which would ask for a break before any content.
    // The paragraph stays open until its shapes are added, since they are anchored to it.
    body += std::string("<text:p") + (page ? " text:style-name=\"B\"" : "") + ">Seite " + std::to_string(page + 1);
    for (int row = 0; row < 6; ++row)
      for (int column = 0; column < 3; ++column) {
        // A grid of cells 5.5 cm by 4 cm for shapes of 5 cm by 3 cm: row 5, column 2 starts at
        // 11.5 cm and 21 cm.
        const std::string x = std::to_string(column * 5.5 + 0.5), y = std::to_string(row * 4 + 1);
        const std::string at = " text:anchor-type=\"paragraph\" svg:x=\"" + x + "cm\" svg:y=\"" + y + "cm\"";
        // Over the 18 cells this gives 4 rectangles, 5 ellipses, 5 polygons and 4 lines a page.
        switch ((row + column) % 4) {
          case 0:
            body += "<draw:rect draw:style-name=\"s\"" + at + " svg:width=\"5cm\" svg:height=\"3cm\"/>";
            break;
          case 1:
            body += "<draw:ellipse draw:style-name=\"f\"" + at + " svg:width=\"5cm\" svg:height=\"3cm\"/>";
            break;
          case 2:
            // The last point is a notch, which makes the outline concave: the diagonal between the
            // two bottom corners runs outside the shape, so a triangulation has to reject it.
            body += "<draw:polygon draw:style-name=\"f\"" + at + " svg:width=\"5cm\" svg:height=\"3cm\" "
                    "svg:viewBox=\"0 0 5000 3000\" draw:points=\"0,3000 2500,0 5000,3000 2500,1500\"/>";
            break;
          default:
            // A line takes two end points instead of a position and size; they span the same 5 cm
            // by 3 cm as the other shapes.
            body += "<draw:line draw:style-name=\"s\" text:anchor-type=\"paragraph\" svg:x1=\"" + x + "cm\" svg:y1=\"" + y +
                    "cm\" svg:x2=\"" + std::to_string(column * 5.5 + 5.5) + "cm\" svg:y2=\"" + std::to_string(row * 4 + 4) +
                    "cm\"/>";
        }
      }
    body += "</text:p>\n";
  }
  std::string fodt = vl::test::FodtDocument(body, "0cm", styles);
  const std::string version = "office:version=";
  // Declares the draw prefix that the shapes use, as an attribute in front of office:version. If
  // that text were absent, find would return npos and insert would throw std::out_of_range.
  fodt.insert(fodt.find(version), "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" ");
  return fodt;
}

double WallSeconds(const std::vector<std::string>& ACommand) {
  const auto start = std::chrono::steady_clock::now();
  RunProgram(ACommand);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double BestOfThree(const std::vector<std::string>& ACommand) {
  double best = 1e30;
  for (int round = 0; round < 3; ++round) best = std::min(best, WallSeconds(ACommand));
  return best;
}

void BM_DxfExportAgainstPstoedit(benchmark::State& state) {
  const fs::path pdf = vl::test::LibreOfficePdf(BenchmarkFodt());
  if (pdf.empty()) {
    state.SkipWithError("LibreOffice made no PDF");
    return;
  }
  // The process id keeps the output of benchmarks running at the same time apart.
  const fs::path dir = fs::temp_directory_path() / ("bench_dxf_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string info = RunProgram({"pdfinfo", pdf.string()}).Output;
  // The 6 skips "Pages:", and atoi passes over the blanks after it. The count comes from the PDF,
  // so the rates hold even if the layout gives a number other than kPages.
  const int pages = std::atoi(info.c_str() + info.find("Pages:") + 6);
  for (auto _ : state) {
    // pstoedit over Debian's Ghostscript 10 writes empty drawings without the old PDF interpreter.
    const double pstoedit = BestOfThree({"pstoedit", "-q", "-split", "-psarg", "-dNEWPDF=false", "-f", "dxf_s",
                                         pdf.string(), (dir / "pstoedit%d.dxf").string()});
    // Measured before the loop over the versions, because both are divided by this time.
    state.counters["pstoedit_s"] = pstoedit;
    std::printf("%d pages: pstoedit %.2f s (%.1f pages per second)\n", pages, pstoedit, pages / pstoedit);
    for (const char* version : {"r2000", "r12"}) {
      // The three rounds share one output directory, so the later ones meet the files of the
      // first; --overwrite yes covers that case.
      const double seconds = BestOfThree({VELLICOR_PROGRAM, "--export", "--quiet", "--overwrite", "yes", "--format",
                                          "dxf", "--spec", version, "--fill-draw", "full", "-o", (dir / version).string(),
                                          pdf.string()});
      state.counters[std::string(version) + "_s"] = seconds;
      // A ratio below 1 means faster than pstoedit: 2 s against 4 s prints 0.50x. The bar is a
      // label on the r12 line only.
      std::printf("vellicor %s: %.2f s, %.1f pages per second, %.2fx pstoedit's wall time%s\n", version, seconds,
                  pages / seconds, seconds / pstoedit, std::string(version) == "r12" ? " (bar 1.0)" : "");
    }
  }
  fs::remove_all(dir);
}

BENCHMARK(BM_DxfExportAgainstPstoedit)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
