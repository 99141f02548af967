// The Word export against mutool and LibreOffice's PDF import, one process each: a 100-page document
// of headings and justified paragraphs in two columns with a picture on every tenth page, which
// LibreOffice sets into PDF once; and the cost of building tables, on 100 pages of ruled and unruled
// tables and two-level lists.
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

// Both documents are generated for this many pages, but the rates use the count pdfinfo reads from
// the finished PDF, since the layout decides the real number.
constexpr int kPages = 100;

std::string PicturePng() {
  vl::TBitmap32 bitmap;
  bitmap.SetSize(120, 80);
  // The factors keep each value within its own byte: x * 2 reaches 238 and y * 3 reaches 237. The
  // last pixel (119, 79) is therefore 0xFF00EEED, and nothing spills into the neighbouring byte.
  for (int32_t y = 0; y < 80; ++y)
    for (int32_t x = 0; x < 120; ++x) bitmap.SetPixel(x, y, 0xFF000000u | static_cast<uint32_t>(x * 2) << 8 | static_cast<uint32_t>(y * 3));
  return vl::test::PngBytes(bitmap);
}

std::string BenchmarkFodt() {
  // The picture is embedded as Base64, so the document needs no second file. Its 6 by 4 cm keep
  // the 3:2 shape of the 120 by 80 pixels.
  const std::string picture =
      "<text:p><draw:frame draw:name=\"p\" text:anchor-type=\"as-char\" svg:width=\"6cm\" svg:height=\"4cm\">"
      "<draw:image><office:binary-data>" + vl::Base64EncodeString(PicturePng()) +
      "</office:binary-data></draw:image></draw:frame></text:p>\n";
  std::string body;
  int word = 0;
  const auto words = [&word](int ACount) { return bench::NumberedWords("wort", word, ACount); };
  // About eight paragraphs of 60 words fill a page of two columns.
  for (int page = 0; page < kPages; ++page) {
    // Each round adds 4 + 8 * 60 = 484 words, 48,400 in all. No page break is forced, so the text
    // flows on from one round to the next.
    body += "<text:h text:style-name=\"H\" text:outline-level=\"1\">" + words(4) + "</text:h>\n";
    // Rounds 0, 10, 20 and so on up to 90 get the picture, ten in all.
    if (page % 10 == 0) body += picture;
    for (int p = 0; p < 8; ++p) body += "<text:p text:style-name=\"J\">" + words(60) + "</text:p>\n";
  }
  const std::string styles =
      "<style:page-layout style:name=\"pm1\"><style:page-layout-properties fo:page-width=\"21cm\" fo:page-height=\"29.7cm\" "
      "fo:margin-top=\"2cm\" fo:margin-bottom=\"2cm\" fo:margin-left=\"2cm\" fo:margin-right=\"2cm\"><style:columns "
      "fo:column-count=\"2\" fo:column-gap=\"1cm\"/></style:page-layout-properties></style:page-layout>"
      "<style:style style:name=\"H\" style:family=\"paragraph\"><style:text-properties fo:font-size=\"16pt\" "
      "fo:font-weight=\"bold\"/></style:style><style:style style:name=\"J\" style:family=\"paragraph\">"
      "<style:paragraph-properties fo:text-align=\"justify\"/></style:style>";
  std::string fodt = vl::test::FodtDocument(body, "0.2cm", styles,
                                            "<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"/>");
  const std::string version = "office:version=";
  // The draw prefix of the picture has to be declared on the root element, so the declarations go
  // in just before its office:version attribute, with a space at the end to part them from it. If
  // that text were not found, insert would throw, as the position would lie past the end.
  fodt.insert(fodt.find(version), "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
                                  "xmlns:xlink=\"http://www.w3.org/1999/xlink\" ");
  return fodt;
}

// Times the process from start to exit and does not look at its exit code, so a run that timeout
// stops still yields its time, about 1,200 s.
double WallSeconds(const std::vector<std::string>& ACommand) {
  const auto start = std::chrono::steady_clock::now();
  RunProgram(ACommand);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The minimum is taken because other work on the machine can only lengthen a run.
double BestOfThree(const std::vector<std::string>& ACommand) {
  double best = 1e30;
  for (int round = 0; round < 3; ++round) best = std::min(best, WallSeconds(ACommand));
  return best;
}

void BM_WordExportAgainstMutoolAndLibreOffice(benchmark::State& state) {
  const fs::path pdf = vl::test::LibreOfficePdf(BenchmarkFodt());
  if (pdf.empty()) {
    state.SkipWithError("LibreOffice made no PDF");
    return;
  }
  // The process number keeps concurrent runs apart. The directory also holds a LibreOffice
  // profile, so that the import does not use the user's own, and it is removed as a whole at the
  // end.
  const fs::path dir = fs::temp_directory_path() / ("bench_word_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string pages = RunProgram({"pdfinfo", pdf.string()}).Output;
  // The 6 skips the label "Pages:", and atoi passes over the blanks that follow it, so "Pages:
  // 100" gives 100.
  const int pageCount = std::atoi(pages.c_str() + pages.find("Pages:") + 6);
  for (auto _ : state) {
    double paragraph = 0;
    // Each mode's name is also its output directory, so the modes do not overwrite each other. The
    // paragraph mode's time is kept for the comparison at the end.
    for (const char* mode : {"paragraph", "textbox", "flow"}) {
      const double seconds = BestOfThree({VELLICOR_PROGRAM, "--export", "--quiet", "--overwrite", "yes", "--format",
                                          "docx", "--mode", mode, "-o", (dir / mode).string(), pdf.string()});
      // mode is a plain pointer; it is made a string so that the characters are compared and not
      // the addresses.
      if (std::string(mode) == "paragraph") paragraph = seconds;
      state.counters[std::string(mode) + "_s"] = seconds;
      std::printf("vellicor %s: %.2f s, %.1f pages per second\n", mode, seconds, pageCount / seconds);
    }
    const double mutool = BestOfThree({"mutool", "convert", "-F", "docx", "-o", (dir / "mutool.docx").string(), pdf.string()});
    // LibreOffice's import may take far longer than the others: it is stopped after 20 minutes, its
    // time then being a lower bound.
    const double libreOffice =
        WallSeconds({"timeout", "1200", "soffice", "--headless", "-env:UserInstallation=file://" + (dir / "profile").string(),
                     "--infilter=writer_pdf_import", "--convert-to", "docx:MS Word 2007 XML", "--outdir",
                     (dir / "lo").string(), pdf.string()});
    state.counters["mutool_s"] = mutool;
    state.counters["libreoffice_s"] = libreOffice;
    std::printf("%d pages: mutool %.2f s (%.1f pages per second), LibreOffice %.2f s (%.1f pages per second)\n",
                pageCount, mutool, pageCount / mutool, libreOffice, pageCount / libreOffice);
    // Without the converted file LibreOffice's time is only a lower bound, which makes the ratio
    // an upper one. With 6 s for the paragraph mode and a stop after 1,200 s the line reads "at
    // most 0.005x".
    std::printf("paragraph mode: %s%.3fx LibreOffice's wall time (bar 0.2), %.2fx mutool's\n",
                fs::exists(dir / "lo" / (pdf.stem().string() + ".docx")) ? "" : "at most ", paragraph / libreOffice,
                paragraph / mutool);
  }
  fs::remove_all(dir);
}

BENCHMARK(BM_WordExportAgainstMutoolAndLibreOffice)->Iterations(1)->Unit(benchmark::kSecond);

// A table of 20 rows of 6 cells, ruled or not.
std::string BenchTable(int& AWord, bool ARuled) {
  // The word counter belongs to the caller and runs on through the 120 cells, so no two cells of
  // the document hold the same text. Cells of an unruled table get no border style, which leaves
  // only the position of the text to show the table.
  std::string table = "<table:table table:style-name=\"T\"><table:table-column table:number-columns-repeated=\"6\"/>";
  for (int r = 0; r < 20; ++r) {
    table += "<table:table-row>";
    for (int c = 0; c < 6; ++c)
      table += std::string("<table:table-cell") + (ARuled ? " table:style-name=\"R\"" : "") + "><text:p>zelle" +
               std::to_string(AWord++) + "</text:p></table:table-cell>";
    table += "</table:table-row>";
  }
  return table + "</table:table>\n";
}

std::string TablesAndListsFodt() {
  std::string body;
  int word = 0;
  // The nested list goes inside the item, after its paragraph; that nesting is what makes it the
  // second level.
  const auto item = [&word](const std::string& ANested) {
    return "<text:list-item><text:p>punkt" + std::to_string(word++) + " eins zwei drei</text:p>" + ANested + "</text:list-item>";
  };
  for (int page = 0; page < kPages; ++page) {
    // Even rounds are ruled and odd ones unruled, 50 tables of each kind.
    body += BenchTable(word, page % 2 == 0);
    // The nested items are built first and so take the lower numbers. In the first round the table
    // uses 0 to 119, the nested items 120 and 121 and the outer ones 122 to 124; the next table
    // starts at 125.
    std::string nested = "<text:list>" + item("") + item("") + "</text:list>";
    body += "<text:list text:style-name=\"L\">" + item("") + item(nested) + item("") + "</text:list>\n";
    // The empty paragraph carries the style with a page break after it, so each round starts on a
    // new page.
    body += "<text:p text:style-name=\"B\"/>\n";
  }
  // One list style covers both levels: bullets at the first, numbers with a full stop at the
  // second, which is indented by another 0.6 cm.
  const std::string styles =
      "<style:style style:name=\"R\" style:family=\"table-cell\"><style:table-cell-properties "
      "fo:border=\"0.5pt solid #000000\"/></style:style><style:style style:name=\"B\" style:family=\"paragraph\">"
      "<style:paragraph-properties fo:break-after=\"page\"/></style:style>"
      "<text:list-style style:name=\"L\"><text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"•\">"
      "<style:list-level-properties text:space-before=\"0.6cm\" text:min-label-width=\"0.6cm\"/>"
      "</text:list-level-style-bullet><text:list-level-style-number text:level=\"2\" style:num-format=\"1\" "
      "style:num-suffix=\".\"><style:list-level-properties text:space-before=\"1.2cm\" text:min-label-width=\"0.6cm\"/>"
      "</text:list-level-style-number></text:list-style>";
  std::string fodt = vl::test::FodtDocument(body, "0.2cm", styles);
  fodt.insert(fodt.find("office:version="), "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" ");
  return fodt;
}

void BM_WordTablesAgainstPlainParagraphs(benchmark::State& state) {
  const fs::path pdf = vl::test::LibreOfficePdf(TablesAndListsFodt());
  if (pdf.empty()) {
    state.SkipWithError("LibreOffice made no PDF");
    return;
  }
  const fs::path dir = fs::temp_directory_path() / ("bench_word_tables_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string pages = RunProgram({"pdfinfo", pdf.string()}).Output;
  const int pageCount = std::atoi(pages.c_str() + pages.find("Pages:") + 6);
  for (auto _ : state) {
    // The index is the value of the switch: 0 holds the time without tables, 1 the time with them.
    // It also names the output directory, which keeps the two results apart.
    double seconds[2] = {0, 0};
    for (int tables = 0; tables < 2; ++tables) {
      seconds[tables] = BestOfThree({VELLICOR_PROGRAM, "--export", "--quiet", "--overwrite", "yes", "--format", "docx",
                                     "--build-tables", tables ? "yes" : "no", "-o", (dir / std::to_string(tables)).string(),
                                     pdf.string()});
      std::printf("vellicor --build-tables %s: %.2f s, %.1f pages per second\n", tables ? "yes" : "no", seconds[tables],
                  pageCount / seconds[tables]);
    }
    const double libreOffice =
        WallSeconds({"timeout", "1200", "soffice", "--headless", "-env:UserInstallation=file://" + (dir / "profile").string(),
                     "--infilter=writer_pdf_import", "--convert-to", "docx:MS Word 2007 XML", "--outdir",
                     (dir / "lo").string(), pdf.string()});
    state.counters["tables_s"] = seconds[1];
    state.counters["plain_s"] = seconds[0];
    state.counters["libreoffice_s"] = libreOffice;
    // The ratio compares the program with itself on the same PDF, so it shows what building tables
    // adds: 3 s with and 2 s without print as 1.50x, within the bar.
    std::printf("%d pages: tables %.2fx the time without (bar 2.0); LibreOffice's import, which builds no tables: "
                "%.2f s (%.1f pages per second)\n",
                pageCount, seconds[1] / seconds[0], libreOffice, pageCount / libreOffice);
  }
  fs::remove_all(dir);
}

BENCHMARK(BM_WordTablesAgainstPlainParagraphs)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
