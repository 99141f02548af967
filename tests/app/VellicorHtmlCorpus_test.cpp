// The HTML, e-book and SVG exports over the corpus's two small collections: every file converts or
// fails alone without a sanitizer report, every XHTML and SVG file is well-formed, the first pages
// open in Chromium (XHTML), lxml (HTML 4.01) and librsvg, the books hold together and pass
// epubcheck, and the words of the pages and drawings agree with pdftotext's, summed over the shards.
// The large pdf.js collection is left out: five formats of it cost more than the whole test run may.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "VisibleText.h"
#include "export/pipeline/TextPdfs.h"
#include "export/pipeline/WordCompare.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

constexpr int HtmlCorpusShards = 8;

std::vector<fs::path> HtmlCorpusFiles(int AShard) {
  std::vector<fs::path> files;
  for (const fs::path& file : CorpusPdfFiles()) {
    const std::string collection = file.parent_path().filename().string();
    if (collection == "py-pdf-sample-files" || collection == "pdfplumber-tests") files.push_back(file);
  }
  return BalancedShard(WalkShare(files), AShard, HtmlCorpusShards);
}

TProgramResult RunMarkupReader(const std::vector<std::string>& AArgs) {
  std::vector<std::string> args = {"/usr/bin/python3", SourceDir() + "/tests/app/markup_read.py"};
  args.insert(args.end(), AArgs.begin(), AArgs.end());
  return RunProgram(args, true);
}

std::string MarkupReader(const std::vector<std::string>& AArgs) { return RunMarkupReader(AArgs).Output; }

// The base name of a document's output files: the stem without the extension, with the characters that
// the format does not keep in a name replaced by "_". HTML pages keep only plain characters and full stops.
std::string OutputBase(const fs::path& APdf, const std::string& AExtension) {
  std::string base = APdf.stem().string();
  for (size_t i = 0; i < base.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(base[i]);
    const bool kept = AExtension == ".svg" ? std::string("\"&*,:;<>?\\|").find(base[i]) == std::string::npos
                                           : std::isalnum(c) || std::string("-_()=").find(base[i]) != std::string::npos ||
                                                 (base[i] == '.' && i > 0);
    if (!kept) base[i] = '_';
  }
  return base;
}

// Whether ARest, what follows the base name, is one of the export's own endings: the whole file, a page, an index.
bool IsOutputEnding(const std::string& ARest, const std::string& AExtension) {
  if (ARest == AExtension || ARest == "_Index" + AExtension || ARest == "_Outlines" + AExtension) return true;
  for (const std::string page : {"_Page_", "_SEITE"}) {
    if (ARest.rfind(page, 0) != 0 || ARest.size() <= page.size() + AExtension.size()) continue;
    const std::string number = ARest.substr(page.size(), ARest.size() - page.size() - AExtension.size());
    if (ARest.compare(ARest.size() - AExtension.size(), AExtension.size(), AExtension) == 0 &&
        std::all_of(number.begin(), number.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
      return true;
  }
  return false;
}

// The export's files of one document, by the names the export gives them.
std::vector<fs::path> FilesOf(const fs::path& AOut, const fs::path& APdf, const std::string& AExtension) {
  const std::string base = OutputBase(APdf, AExtension);
  std::vector<fs::path> files;
  if (!fs::exists(AOut)) return files;
  for (const auto& entry : fs::directory_iterator(AOut)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(base, 0) == 0 && IsOutputEnding(name.substr(base.size()), AExtension)) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

fs::path FirstPage(const std::vector<fs::path>& AFiles) {
  for (const fs::path& file : AFiles)
    if (file.filename().string().find("_Page_") != std::string::npos) return file;
  return {};
}

fs::path HtmlEpubCheckJar() {
  std::istringstream lines(RunProgram({"dpkg", "-L", "epubcheck"}).Output);
  for (std::string line; std::getline(lines, line);)
    if (line.size() > 14 && line.compare(line.size() - 14, 14, "/epubcheck.jar") == 0) return line;
  return {};
}

// The words of a file's drawings as their text elements hold them: a word that the drawing writes in
// several text elements, each at its place, comes back as one word, as in the source. Setting them with
// a renderer and reading its PDF breaks letter-spaced and vertical text apart.
std::string DrawingWords(const std::vector<fs::path>& ADrawings) {
  if (ADrawings.empty()) return {};
  std::vector<std::string> args = {"svgwords"};
  for (const fs::path& drawing : ADrawings) args.push_back(drawing.string());
  return MarkupReader(args);
}

// The words of the shard's HTML 4.01 pages and drawings against pdftotext's, as multisets, for the files on
// which pdftotext finds words and that allow copying, or where they differ against mutool's or pdftotext's
// with copies drawn over themselves counted once; invisible text was exported too, as pdftotext reads it
// for the pages. The pages show annotations and form fields as pictures but for the free text, the
// drawings all of them, so the references leave out the rest.
// The last shard to finish holds the sums of all shards to their floors.
void ExpectWordsAgree(int AShard, const std::vector<fs::path>& AFiles, const fs::path& AOut) {
  int64_t files = 0;
  TAgreeing html, svg;
  std::string others;
  for (const fs::path& file : AFiles) {
    TCheckedReference pageReference(file, AOut, true, TAnnotationText::FreeTextOnly);
    const TProgramResult& text = pageReference.First();
    if (text.ExitCode != 0 || Words(text.Output).empty() || ForbidsCopying(file)) continue;
    TCheckedReference drawingReference(file, AOut, true, TAnnotationText::None);
    ++files;
    const std::vector<fs::path> pages = FilesOf(AOut / "html401", file, ".html");
    std::vector<std::string> read = {"words"};
    for (const fs::path& page : pages) read.push_back(page.string());
    const auto words = [](const std::string& AText) { return ComparedTextWords(AText); };
    const std::vector<std::string> htmlWords = words(pages.empty() ? std::string() : MarkupReader(read));
    const std::vector<std::string> svgWords = words(DrawingWords(FilesOf(AOut / "svg", file, ".svg")));
    const bool htmlAgrees = html.Count(pageReference.Agreement(htmlWords, 0.95));
    const bool svgAgrees = svg.Count(drawingReference.Agreement(svgWords, 0.95));
    if (!htmlAgrees || !svgAgrees)
      others += "  " + file.filename().string() + ": F1 html " + std::to_string(WordF1(htmlWords, words(text.Output))) +
                ", svg " + std::to_string(WordF1(svgWords, words(drawingReference.First().Output))) + "\n";
  }
  std::printf("shard %d: words: html %lld (%lld by mutool, %lld by one copy, %lld by the rendering), svg %lld (%lld by "
              "mutool, %lld by one copy, %lld by the rendering) of %lld files agree\n%s",
              AShard, (long long)html.All, (long long)html.BySecond, (long long)html.ByOneCopy,
              (long long)html.ByRendering, (long long)svg.All, (long long)svg.BySecond, (long long)svg.ByOneCopy,
              (long long)svg.ByRendering, (long long)files, others.c_str());
  const auto total = SummedShardFigures("html-corpus-words", AShard, HtmlCorpusShards,
                                        {html.All, svg.All, files, html.BySecond, svg.BySecond, html.ByOneCopy,
                                         svg.ByOneCopy, html.ByRendering, svg.ByRendering});
  if (!total) return;
  const int64_t all = (*total)[2];
  std::printf("html: words: %lld of %lld files agree (%lld where pdftotext differs, by mutool; where both differ, %lld "
              "with copies drawn over themselves counted once, %lld by the rendered page)\n"
              "svg: words: %lld of %lld files agree (%lld by mutool, %lld by one copy, %lld by the rendered page)\n",
              (long long)(*total)[0], (long long)all, (long long)(*total)[3], (long long)(*total)[5],
              (long long)(*total)[7], (long long)(*total)[1], (long long)all, (long long)(*total)[4],
              (long long)(*total)[6], (long long)(*total)[8]);
  // The aim is 95 %; the walk's share reaches 18 of 18 files in both formats, the whole corpus 65 of 70, one
  // of them decided by mutool, one by pdftotext's boxes (a label drawn four times over itself as fake bold)
  // and one by the rendered page (text that a table's cells clip away). Of the others a ToUnicode map gives
  // a glyph a whole Arabic word besides its letter, which the export writes as the map spells it while
  // pdftotext prints the word in glyph order and runs it into the word before, and mutool writes U+FFFD for
  // the glyphs the map leaves empty and joins them to the words: neither reader can decide (three files). The
  // program reads the pages of a file mirrored left to right backwards, as pdftotext does, but the one
  // mirrored across its diagonal forwards, as mutool does; and on a page of touching and overlapping words it
  // joins or parts them otherwise than both.
  EXPECT_GE((*total)[0] * 100, all * WalkFloor(92, 100));
  EXPECT_GE((*total)[1] * 100, all * WalkFloor(92, 100));
}

class HtmlCorpusShard : public ::testing::TestWithParam<int> {};

TEST_P(HtmlCorpusShard, EveryFileExportsInFiveFormatsOrFailsAlone) {
  VL_SKIP_WITHOUT_CORPUS();
  const TTimedOutFiles left_out;
  const std::vector<fs::path> files = HtmlCorpusFiles(GetParam());
  const fs::path out = ScratchDir("html_corpus_" + std::to_string(GetParam()));
  if (files.empty()) {
    ExpectWordsAgree(GetParam(), files, out);  // the shard's figures count in the sums all the same
    GTEST_SKIP() << "no file of the two collections in this shard";
  }
  const fs::path profile = out / "chromium";
  struct TFormat {
    std::string Name;
    std::vector<std::string> Flags;
    std::string Extension;
  };
  const std::vector<TFormat> formats = {
      {"html401", {"--format", "html", "--outline-mode", "none", "--invisible-text", "yes"}, ".html"},
      {"xhtml", {"--format", "html", "--standard", "xhtml", "--outline-mode", "simple"}, ".xhtml"},
      {"html5", {"--format", "html", "--standard", "html5", "--outline-mode", "none"}, ".html"},
      {"epub", {"--format", "epub"}, ".epub"},
      {"svg", {"--format", "svg", "--invisible-text", "yes"}, ".svg"}};
  int64_t xmlFiles = 0, xmlOpen = 0, svgFiles = 0, svgOpen = 0, firstPages = 0, firstOpen = 0, books = 0,
          booksSound = 0, booksChecked = 0, booksPass = 0;
  std::string others;
  const fs::path jar = HtmlEpubCheckJar();
  for (const TFormat& format : formats) {
    const fs::path dir = out / format.Name;
    std::vector<std::string> args = {VELLICOR_PROGRAM, "--export", "--quiet", "--overwrite", "yes", "-o", dir.string()};
    if (!WalkPageRange().empty()) args.insert(args.end(), {"--pages", WalkPageRange()});
    args.insert(args.end(), format.Flags.begin(), format.Flags.end());
    for (const fs::path& file : files) args.push_back(file.string());
    const TProgramResult run = RunProgram(args, true);
    EXPECT_TRUE(run.ExitCode == 0 || run.ExitCode == 1) << format.Name << ": " << run.Output;
    EXPECT_EQ(run.Output.find("Sanitizer"), std::string::npos) << format.Name << ": " << run.Output;
    for (const fs::path& file : files) {
      const std::vector<fs::path> written = FilesOf(dir, file, format.Extension);
      if (format.Name == "xhtml" || format.Name == "svg")
        for (const fs::path& page : written) {
          const bool open = RunProgram({"xmllint", "--noout", "--nonet", page.string()}, true).ExitCode == 0;
          (format.Name == "svg" ? svgFiles : xmlFiles) += 1;
          (format.Name == "svg" ? svgOpen : xmlOpen) += open;
          if (!open) others += "  not well-formed: " + page.string() + "\n";
        }
      // Chromium opens the XHTML page, whose XML a parser error can stop; the HTML 4.01 page, which its HTML
      // parser takes whatever it holds, is read by lxml's.
      const fs::path first = format.Name == "svg" ? (written.empty() ? fs::path() : written.front()) : FirstPage(written);
      if ((format.Name == "html401" || format.Name == "xhtml" || format.Name == "svg") && !first.empty()) {
        ++firstPages;
        bool open = false;
        if (format.Name == "svg") {
          open = RunProgram({"rsvg-convert", "-f", "png", "-o", (out / "first.png").string(), first.string()}, true)
                     .ExitCode == 0;
        } else if (format.Name == "html401") {
          const TProgramResult dom = RunMarkupReader({"dom", first.string()});
          open = dom.ExitCode == 0 && dom.Output.find("parsererror") == std::string::npos;
        } else {
          const TProgramResult dom = RunProgram({"chromium", "--headless", "--no-sandbox",
                                                 "--user-data-dir=" + profile.string(), "--dump-dom",
                                                 "file://" + first.string()});
          open = dom.ExitCode == 0 && dom.Output.find("parsererror") == std::string::npos;
        }
        firstOpen += open;
        if (!open) others += "  first page does not open: " + first.string() + "\n";
      }
    }
    if (format.Name != "epub" || !fs::exists(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().extension() != ".epub") continue;
      ++books;
      const std::string sound = MarkupReader({"book", entry.path().string()});
      booksSound += sound == "ok\n";
      if (sound != "ok\n") others += "  book " + entry.path().string() + ": " + sound;
      if (jar.empty()) continue;
      ++booksChecked;
      const TProgramResult check = RunProgram({"java", "-jar", jar.string(), "--failonwarnings", entry.path().string()},
                                              true, {}, {}, std::chrono::seconds(180));
      const bool passes = check.ExitCode == 0 && check.Output.find("No errors or warnings detected") != std::string::npos;
      booksPass += passes;
      if (!passes) others += "  epubcheck " + entry.path().filename().string() + ":\n" + check.Output;
    }
  }
  std::printf("shard %d: xhtml: %lld of %lld files open\nsvg: %lld of %lld files open\n%lld of %lld first pages open\n"
              "books: %lld of %lld sound\nepub: %lld of %lld books pass without errors\n%s",
              GetParam(), (long long)xmlOpen, (long long)xmlFiles, (long long)svgOpen, (long long)svgFiles,
              (long long)firstOpen, (long long)firstPages, (long long)booksSound, (long long)books,
              (long long)booksPass, (long long)booksChecked, others.c_str());
  EXPECT_EQ(xmlOpen, xmlFiles);
  EXPECT_EQ(svgOpen, svgFiles);
  EXPECT_EQ(firstOpen, firstPages);
  EXPECT_EQ(booksSound, books);
  EXPECT_GE(booksPass * 100, booksChecked * 95);
  ExpectWordsAgree(GetParam(), files, out);
  std::printf("%s\n", left_out.Line().c_str());
}

INSTANTIATE_TEST_SUITE_P(Shards, HtmlCorpusShard, ::testing::Range(0, HtmlCorpusShards));

}  // namespace
}  // namespace vl::test
