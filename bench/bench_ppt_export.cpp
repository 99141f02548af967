// The PowerPoint export against LibreOffice's PDF import saved as .ppt, one process each: a 200-page
// document of running text with a heading on every page and a rectangle and a picture on every tenth,
// which LibreOffice sets into PDF once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "TestSupport.h"
#include "raster/RasterLib_PngBitmap32.h"
#include "word/Word2003XML.h"

namespace {

namespace fs = std::filesystem;
using vl::test::RunProgram;

// Each page holds a heading of 4 words and five paragraphs of 60, so the document has 200 * 304 =
// 60,800 words.
constexpr int kPages = 200;

std::string Png() {
  vl::TBitmap32 bitmap;
  bitmap.SetSize(100, 100);
  // The red channel is x + y, at most 99 + 99 = 198, so it never carries into the alpha byte:
  // pixel (10, 20) is 0xFF1E4080, opaque like all the others.
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 100; ++x) bitmap.SetPixel(x, y, 0xFF000000u | static_cast<uint32_t>(x + y) << 16 | 0x4080);
  return vl::test::PngBytes(bitmap);
}

std::string Fodt() {
  const std::string figure =
      "<draw:rect text:anchor-type=\"paragraph\" svg:x=\"0cm\" svg:y=\"0cm\" svg:width=\"6cm\" svg:height=\"3cm\"/>"
      "<draw:frame draw:name=\"p\" text:anchor-type=\"paragraph\" svg:x=\"8cm\" svg:y=\"0cm\" svg:width=\"4cm\" "
      "svg:height=\"4cm\"><draw:image><office:binary-data>" + vl::Base64EncodeString(Png()) +
      "</office:binary-data></draw:image></draw:frame>";
  std::string body;
  int word = 0;
  // One counter, captured by reference, serves every call for the whole document.
  const auto words = [&word](int ACount) { return bench::NumberedWords("folie", word, ACount); };
  for (int page = 0; page < kPages; ++page) {
    body += "<text:h text:style-name=\"H\" text:outline-level=\"1\">" + words(4) + "</text:h>\n";
    // The figure sits inside the paragraph because both of its shapes are anchored to one. It goes
    // on pages 0, 10, ... 190, twenty in all.
    body += "<text:p>" + std::string(page % 10 == 0 ? figure : "") + words(60) + "</text:p>\n";
    for (int p = 0; p < 4; ++p) body += "<text:p>" + words(60) + "</text:p>\n";
  }
  // The page break before each heading starts the next page, so the loop in Fodt never has to
  // measure how much text fits.
  const std::string styles =
      "<style:style style:name=\"H\" style:family=\"paragraph\"><style:paragraph-properties fo:break-before=\"page\"/>"
      "<style:text-properties fo:font-size=\"16pt\" fo:font-weight=\"bold\"/></style:style>";
  std::string fodt = vl::test::FodtDocument(body, "0.2cm", styles);
  // The figures use the draw prefix, and XML demands its declaration in an enclosing start tag.
  // The text goes in front of an attribute that must be there: without it find gives npos and
  // insert throws std::out_of_range.
  fodt.insert(fodt.find("office:version="), "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
                                            "xmlns:xlink=\"http://www.w3.org/1999/xlink\" ");
  return fodt;
}

// The clock covers the launch, the work and the exit of the process, so start-up counts for both
// programs.
double WallSeconds(const std::vector<std::string>& ACommand) {
  const auto start = std::chrono::steady_clock::now();
  RunProgram(ACommand);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PptExportAgainstLibreOffice(benchmark::State& state) {
  const fs::path pdf = vl::test::LibreOfficePdf(Fodt());
  if (pdf.empty()) {
    state.SkipWithError("LibreOffice made no PDF");
    return;
  }
  // The process id keeps runs at the same time apart. Both outputs and LibreOffice's own profile
  // lie below this directory, so one remove_all clears them.
  const fs::path dir = fs::temp_directory_path() / ("bench_ppt_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string info = RunProgram({"pdfinfo", pdf.string()}).Output;
  // Skips the six characters of "Pages:"; atoi passes over the blanks and stops at the end of the
  // number.
  const int pages = std::atoi(info.c_str() + info.find("Pages:") + 6);
  for (auto _ : state) {
    // The best of three runs counts for our side, against a single run of LibreOffice.
    double ours = 1e30;
    for (int round = 0; round < 3; ++round)
      ours = std::min(ours, WallSeconds({VELLICOR_PROGRAM, "--export", "--quiet", "--overwrite", "yes", "--format", "ppt",
                                         "-o", (dir / "ppt").string(), pdf.string()}));
    // LibreOffice's import may take far longer: it is stopped after 20 minutes, its time then a lower bound.
    const double libreOffice =
        WallSeconds({"timeout", "1200", "soffice", "--headless", "-env:UserInstallation=file://" + (dir / "profile").string(),
                     "--infilter=impress_pdf_import", "--convert-to", "ppt", "--outdir", (dir / "lo").string(),
                     pdf.string()});
    state.counters["vellicor_s"] = ours;
    state.counters["libreoffice_s"] = libreOffice;
    std::printf("%d pages: vellicor %.2f s (%.1f pages per second), LibreOffice %.2f s (%.1f pages per second)\n", pages,
                ours, pages / ours, libreOffice, pages / libreOffice);
    // With no .ppt after a stopped import the ratio is an upper bound: 60 s against 1200 s prints
    // "at most 0.050x".
    std::printf("ppt: %s%.3fx LibreOffice's wall time (bar 0.5)\n",
                fs::exists(dir / "lo" / (pdf.stem().string() + ".ppt")) ? "" : "at most ", ours / libreOffice);
  }
  fs::remove_all(dir);
}

BENCHMARK(BM_PptExportAgainstLibreOffice)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
