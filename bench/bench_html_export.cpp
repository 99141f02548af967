// The HTML, SVG and e-book exports on a 200-page document that LibreOffice sets into PDF once (text, a
// table and a picture on every page), each program started without a shell, best of three: HTML 4.01
// against pdftohtml's positioned pages over a background picture, SVG against pdftocairo run once per
// page (and once for all pages), and the e-book, which no Debian tool writes from a PDF, against our
// own XHTML pages and against its own time on 20 pages.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "TestSupport.h"
#include "raster/RasterLib_PngBitmap32.h"
#include "word/Word2003XML.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPages = 200;

// Draws an opaque gradient, red growing with x and blue with y. The largest values are 89 * 2 =
// 178 and 59 * 4 = 236, so neither spills into the next byte; the pixel at (10, 5) is 0xFF140014.
std::string PicturePng() {
  vl::TBitmap32 bitmap;
  bitmap.SetSize(90, 60);
  for (int32_t y = 0; y < 60; ++y)
    for (int32_t x = 0; x < 90; ++x)
      bitmap.SetPixel(x, y, 0xFF000000u | static_cast<uint32_t>(x * 2) << 16 | static_cast<uint32_t>(y * 4));
  return vl::test::PngBytes(bitmap);
}

// Builds the source text that LibreOffice turns into the PDF. The picture is encoded once and the
// same markup is repeated on every page.
std::string BenchmarkFodt() {
  const std::string picture = "<text:p><draw:frame draw:name=\"p\" text:anchor-type=\"as-char\" svg:width=\"4cm\" "
                              "svg:height=\"2.7cm\"><draw:image><office:binary-data>" +
                              vl::Base64EncodeString(PicturePng()) + "</office:binary-data></draw:image></draw:frame></text:p>\n";
  std::string body;
  int word = 0;
  // Captures the counter by reference, so paragraphs and table cells draw on one count for the
  // whole document.
  const auto words = [&word](int ACount) { return bench::NumberedWords("wort", word, ACount); };
  // Each page asks for 4 * 50 words in paragraphs and 16 * 2 in cells, 232 in all, followed by the
  // picture.
  for (int page = 0; page < kPages; ++page) {
    for (int p = 0; p < 4; ++p) body += "<text:p>" + words(50) + "</text:p>\n";
    body += "<table:table table:name=\"T" + std::to_string(page) +
            "\"><table:table-column table:number-columns-repeated=\"4\"/>";
    for (int r = 0; r < 4; ++r) {
      body += "<table:table-row>";
      for (int c = 0; c < 4; ++c)
        body += "<table:table-cell table:style-name=\"C\"><text:p>" + words(2) + "</text:p></table:table-cell>";
      body += "</table:table-row>";
    }
    // The empty paragraph in style B ends the page, because that style sets a break after it.
    // Without it the content of successive pages would run together.
    body += "</table:table>\n" + picture + "<text:p text:style-name=\"B\"/>\n";
  }
  const std::string styles =
      "<style:style style:name=\"C\" style:family=\"table-cell\"><style:table-cell-properties fo:border=\"0.5pt solid "
      "#000000\"/></style:style><style:style style:name=\"B\" style:family=\"paragraph\"><style:paragraph-properties "
      "fo:break-after=\"page\"/></style:style>";
  std::string fodt = vl::test::FodtDocument(body, "0.2cm", styles);
  // Adds the namespaces for the draw, xlink and table prefixes used in the body, just before the
  // root element's office:version attribute. The text must contain that attribute: if find fails,
  // insert throws std::out_of_range. The trailing space keeps the attributes apart.
  fodt.insert(fodt.find("office:version="), "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
                                            "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                                            "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" ");
  return fodt;
}

// The best of three runs of a task that starts programs; a fresh output folder for each run.
double BestOfThree(const fs::path& AOut, const std::function<void(const fs::path&)>& ARun) {
  double best = 1e30;
  for (int round = 0; round < 3; ++round) {
    fs::remove_all(AOut);
    fs::create_directories(AOut);
    best = std::min(best, bench::SecondsOf([&] { ARun(AOut); }));
  }
  return best;
}

// The megabytes of the files that the last run left under AFolder.
double Megabytes(const fs::path& AFolder) {
  std::uintmax_t bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(AFolder))
    if (entry.is_regular_file()) bytes += entry.file_size();
  // Divides by 1,048,576, so a folder of 3,145,728 bytes counts as 3.
  return static_cast<double>(bytes) / (1 << 20);
}

// Returns a task for BestOfThree that can be run again for each round. The path and flags are
// captured by value, since the flag lists passed in are temporaries. The folder comes before the
// flags and the PDF is last.
std::function<void(const fs::path&)> Export(const fs::path& APdf, std::vector<std::string> AFlags) {
  return [APdf, AFlags](const fs::path& AOut) {
    std::vector<std::string> args = {VELLICOR_PROGRAM, "--export", "--quiet", "--overwrite", "yes", "-o", AOut.string()};
    args.insert(args.end(), AFlags.begin(), AFlags.end());
    args.push_back(APdf.string());
    bench::RunSeconds(args);
  };
}

// Reads the number after "Pages:" in pdfinfo's output. The 6 skips the label, and atoi skips the
// blanks that follow it. The result is 0 when the label is absent.
int PageCount(const fs::path& APdf) {
  const std::string info = vl::test::RunProgram({"pdfinfo", APdf.string()}).Output;
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
}

void BM_HtmlSvgEpubAgainstPoppler(benchmark::State& state) {
  // LibreOffice runs once, ahead of the timed loop, and every program below reads the same PDF.
  const fs::path pdf = vl::test::LibreOfficePdf(BenchmarkFodt());
  if (pdf.empty()) {
    state.SkipWithError("LibreOffice made no PDF");
    return;
  }
  // Asks the finished PDF for its page count and does not assume kPages, because the layout
  // decides how many pages come out. The per-page loop and the printed lines use this number.
  const int pages = PageCount(pdf);
  // The process number in the name keeps two runs at the same time from clearing each other's
  // folders.
  const fs::path dir = fs::temp_directory_path() / ("bench_html_" + std::to_string(getpid()));
  for (auto _ : state) {
    const double html = BestOfThree(dir / "html", Export(pdf, {"--format", "html", "--outline-mode", "none"}));
    const double pdftohtml = BestOfThree(dir / "pdftohtml", [&pdf](const fs::path& AOut) {
      bench::RunSeconds({"pdftohtml", "-c", "-q", "-zoom", "1", pdf.string(), (AOut / "page").string()});
    });
    // Has to follow both measurements, as it sizes the files that their last rounds left behind.
    const double htmlSize = Megabytes(dir / "html"), pdftohtmlSize = Megabytes(dir / "pdftohtml");
    std::printf("%d pages: html %.2f s (%.1f MB), pdftohtml -c %.2f s (%.1f MB): %.2fx (bar 1.0), size %.2fx\n", pages,
                html, htmlSize, pdftohtml, pdftohtmlSize, html / pdftohtml, htmlSize / pdftohtmlSize);
    const double svg = BestOfThree(dir / "svg", Export(pdf, {"--format", "svg"}));
    // Starts one process per page, with the same number as first and last page. At 200 pages that
    // is 200 starts a round and 600 over the three rounds, so process startup is part of this
    // time.
    const double cairoPages = BestOfThree(dir / "cairo", [&pdf, pages](const fs::path& AOut) {
      for (int page = 1; page <= pages; ++page)
        bench::RunSeconds({"pdftocairo", "-svg", "-f", std::to_string(page), "-l", std::to_string(page), pdf.string(),
                           (AOut / ("page" + std::to_string(page) + ".svg")).string()});
    });
    // Uses the same folder again; BestOfThree empties it first, so the per-page files are gone.
    const double cairoOnce = BestOfThree(dir / "cairo", [&pdf](const fs::path& AOut) {
      bench::RunSeconds({"pdftocairo", "-svg", pdf.string(), (AOut / "all.svg").string()});
    });
    std::printf("svg %.2f s, pdftocairo -svg per page %.2f s: %.2fx (bar 1.0); one pdftocairo for all pages %.2f s: "
                "%.2fx\n",
                svg, cairoPages, svg / cairoPages, cairoOnce, svg / cairoOnce);
    const double epub = BestOfThree(dir / "epub", Export(pdf, {"--format", "epub"}));
    const double xhtml =
        BestOfThree(dir / "xhtml", Export(pdf, {"--format", "html", "--standard", "xhtml", "--outline-mode", "none"}));
    // Checks how time grows with length. 200 pages are ten times 20, so strictly proportional
    // growth would give 10x, just under the bar of 11; a fixed startup cost pulls the figure
    // lower.
    const double epub20 = BestOfThree(dir / "epub20", Export(pdf, {"--format", "epub", "--pages", "1-20"}));
    std::printf("epub %.2f s, xhtml %.2f s: %.2fx (bar 1.25); epub of 20 pages %.2f s: %d pages take %.1fx (bar 11)\n",
                epub, xhtml, epub / xhtml, epub20, pages, epub / epub20);
    state.counters["html_s"] = html;
    state.counters["pdftohtml_s"] = pdftohtml;
    state.counters["html_MB"] = htmlSize;
    state.counters["pdftohtml_MB"] = pdftohtmlSize;
    state.counters["svg_s"] = svg;
    state.counters["pdftocairo_pages_s"] = cairoPages;
    state.counters["epub_s"] = epub;
    state.counters["xhtml_s"] = xhtml;
  }
  // Runs after the loop, once the sizes have been read, and removes the outputs of all the
  // programs.
  fs::remove_all(dir);
}

BENCHMARK(BM_HtmlSvgEpubAgainstPoppler)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
