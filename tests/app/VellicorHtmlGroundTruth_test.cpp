// Five documents of unique words, set by LibreOffice into PDF and exported as HTML 4.01, XHTML,
// HTML 5, EPUB and SVG: headless Chromium, xmllint, epubcheck, librsvg and python3-lxml read them
// back, and the words, links, bookmarks and renderings are held to the source. The words of the pages
// and books are compared in order, those of the drawings, which have no reading order, as a multiset.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "PageComparison.h"
#include "ProgramFixture.h"
#include "TestSupport.h"
#include "export/pipeline/TextPdfs.h"
#include "export/pipeline/WordCompare.h"

namespace vl::test::html_truth {
namespace {

namespace fs = std::filesystem;

// Word() takes its index modulo 15, the length of this list, so a stem added or removed here means
// changing that divisor too.
const char* const kStems[] = {"river", "stone", "maple", "cloud", "ember", "quartz", "harbor", "lantern",
                              "meadow", "copper", "violet", "falcon", "timber", "silver", "orchard"};
// The link check looks for this address followed by a line end, so a slash or anything else added
// behind it in the exported link makes the check fail.
const char* const kUrl = "https://example.org/vellicor/page";
const char* const kPng =
    "iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAIAAACQkWg2AAAAFklEQVR4nGM4ISdHEmIY1TCqYfhqAADkYgQQ60fIxgAAAABJRU5ErkJggg==";

// Body and Words grow together: Text() and Word() record what they return, so their results must
// go into Body once and in the order of the calls. Words written into Body by hand have to be
// pushed to Words as well.
struct TTruth {
  std::string Name, Body, Styles;
  std::vector<std::string> Words;
  std::vector<std::string> Toc;    // the headings, indented two blanks per level
  std::vector<std::string> Cells;  // the words of the table's cells
  bool Links = false;
  // Numbering starts at 1 in each document, so a word is unique within its document but may come
  // back in another.
  int Number = 1;
  std::string Word() {
    const int n = Number++;
    // 7 shares no factor with 15, so fifteen words in a row use fifteen different stems: 1 gives
    // index 7, lantern1; 2 gives 14, orchard2; 3 gives 21 % 15 = 6, harbor3. The number at the end
    // keeps the words unique when the stems come round again.
    Words.push_back(kStems[(n * 7) % 15] + std::to_string(n));
    return Words.back();
  }
  std::string Text(int ACount) {
    std::string text;
    for (int i = 0; i < ACount; ++i) text += (i ? " " : "") + Word();
    return text;
  }
  void Paragraph(int ACount) { Body += "<text:p>" + Text(ACount) + "</text:p>\n"; }
  // The three words are drawn once and used twice, in the expected outline and in the body.
  // kStyles holds H1 and H2, so a deeper level needs a style of its own there.
  void Heading(int ALevel) {
    const std::string text = Text(3);
    // Pushed before the body is written, so that Toc.size() below numbers the bookmarks from 1:
    // the second heading of a document carries h2, whatever its level. Level 1 gets no indent,
    // level 2 two blanks.
    Toc.push_back(std::string(2 * (ALevel - 1), ' ') + text);
    Body += "<text:h text:style-name=\"H" + std::to_string(ALevel) + "\" text:outline-level=\"" +
            std::to_string(ALevel) + "\"><text:bookmark text:name=\"h" + std::to_string(Toc.size()) + "\"/>" + text +
            "</text:h>\n";
  }
};

// The bodies refer to these styles by name: P starts a new page, T rules the table's cells, G
// fills the rectangle and D dashes the line. The pattern dash1 that D names is put in by Fodt().
const char* const kStyles =
    "<style:style style:name=\"H1\" style:family=\"paragraph\"><style:text-properties fo:font-size=\"18pt\" "
    "fo:font-weight=\"bold\"/></style:style>"
    "<style:style style:name=\"H2\" style:family=\"paragraph\"><style:text-properties fo:font-size=\"14pt\" "
    "fo:font-weight=\"bold\"/></style:style>"
    "<style:style style:name=\"P\" style:family=\"paragraph\"><style:paragraph-properties fo:break-before=\"page\"/>"
    "</style:style>"
    "<style:style style:name=\"T\" style:family=\"table-cell\"><style:table-cell-properties fo:border=\"0.5pt solid "
    "#000000\" fo:padding=\"0.1cm\"/></style:style>"
    "<style:style style:name=\"G\" style:family=\"graphic\"><style:graphic-properties draw:fill=\"solid\" "
    "draw:fill-color=\"#3060c0\" draw:stroke=\"none\"/></style:style>"
    "<style:style style:name=\"D\" style:family=\"graphic\"><style:graphic-properties draw:stroke=\"dash\" "
    "draw:stroke-dash=\"dash1\" svg:stroke-width=\"0.05cm\" draw:fill=\"none\"/></style:style>";

// AColumns is placed inside the page layout's properties, so it holds for the whole page; left
// empty, the text runs in one column.
std::string Fodt(const TTruth& ATruth, const std::string& AColumns = {}) {
  const std::string layout =
      "<style:page-layout style:name=\"pm1\"><style:page-layout-properties fo:page-width=\"21cm\" "
      "fo:page-height=\"29.7cm\" fo:margin-top=\"2cm\" fo:margin-bottom=\"2cm\" fo:margin-left=\"2cm\" "
      "fo:margin-right=\"2cm\">" + AColumns + "</style:page-layout-properties></style:page-layout>";
  std::string fodt = FodtDocument(ATruth.Body, "0.2cm", layout + kStyles + ATruth.Styles,
                                  "<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"/>");
  // The body uses the prefixes draw, xlink and table, which have to be declared on the root
  // element. They go in front of its office:version attribute; insert() throws if that attribute
  // is not found.
  fodt.insert(fodt.find("office:version="),
              "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
              "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
              "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" ");
  // 15 is the length of the opening office:styles tag with its brackets, so the dash becomes the
  // first child of that element, where style D can refer to it by name.
  fodt.insert(fodt.find("<office:styles>") + 15,
              "<draw:stroke-dash draw:name=\"dash1\" draw:style=\"rect\" draw:dots1=\"1\" draw:dots1-length=\"0.3cm\" "
              "draw:distance=\"0.2cm\"/>");
  return fodt;
}

// The order counts: the test gives the two-column layout to the document at index 1.
std::vector<TTruth> Documents() {
  // Sized once at the start, so the references taken below stay valid while the documents are
  // filled.
  std::vector<TTruth> docs(5);
  TTruth& headings = docs[0];
  headings.Name = "headings";
  // Two headings of level 1 with two of level 2 under each make six outline entries, and 2 * (3 +
  // 2 * (3 + 60)) = 258 numbered words.
  for (int h1 = 0; h1 < 2; ++h1) {
    headings.Heading(1);
    for (int h2 = 0; h2 < 2; ++h2) {
      headings.Heading(2);
      headings.Paragraph(60);
    }
  }
  headings.Body += "<text:p>" + headings.Text(4) + " käse öfen übel straße 12€</text:p>\n";
  // These words do not come from Word(), so they are recorded by hand, after the four of Text(4)
  // and in the order of the sentence.
  for (const char* word : {"käse", "öfen", "übel", "straße", "12€"}) headings.Words.push_back(word);

  TTruth& columns = docs[1];
  columns.Name = "columns";
  for (int p = 0; p < 8; ++p) columns.Paragraph(45);

  TTruth& table = docs[2];
  table.Name = "table";
  table.Paragraph(10);
  table.Body += "<table:table table:name=\"T1\"><table:table-column table:number-columns-repeated=\"4\"/>";
  // The opening paragraph has used the numbers 1 to 10, so the twelve cells hold the words 11 to
  // 22, row by row. The four columns must match the repeat count of the column element above.
  for (int r = 0; r < 3; ++r) {
    table.Body += "<table:table-row>";
    for (int c = 0; c < 4; ++c) {
      table.Body += "<table:table-cell table:style-name=\"T\"><text:p>" + table.Word() + "</text:p></table:table-cell>";
      // Word() has just appended the cell's word to Words, so back() is that word and no second
      // number is drawn.
      table.Cells.push_back(table.Words.back());
    }
    table.Body += "</table:table-row>";
  }
  table.Body += "</table:table>\n";
  table.Paragraph(10);

  TTruth& drawings = docs[3];
  drawings.Name = "drawings";
  drawings.Paragraph(20);
  drawings.Body +=
      "<text:p><draw:rect draw:style-name=\"G\" text:anchor-type=\"paragraph\" svg:width=\"6cm\" svg:height=\"3cm\" "
      "svg:x=\"0cm\" svg:y=\"0.5cm\"/><draw:line draw:style-name=\"D\" text:anchor-type=\"paragraph\" svg:x1=\"7cm\" "
      "svg:y1=\"1cm\" svg:x2=\"15cm\" svg:y2=\"1cm\"/><draw:frame text:anchor-type=\"paragraph\" svg:width=\"4cm\" "
      "svg:height=\"4cm\" svg:x=\"7cm\" svg:y=\"2cm\"><draw:image><office:binary-data>" +
      std::string(kPng) + "</office:binary-data></draw:image></draw:frame></text:p>\n";
  // The shapes take no words and hang from the paragraph above; the picture, 4 cm high at 2 cm,
  // reaches 6 cm below it. The empty paragraphs put distance between that anchor and the closing
  // words.
  for (int i = 0; i < 12; ++i) drawings.Body += "<text:p/>\n";
  drawings.Paragraph(20);

  TTruth& links = docs[4];
  links.Name = "links";
  links.Links = true;
  links.Heading(1);
  // One statement each: the words are numbered in the order they stand, whatever order a compiler
  // evaluates the operands of a sum in.
  links.Body += "<text:p>" + links.Text(3);
  links.Body += " <text:a xlink:type=\"simple\" xlink:href=\"" + std::string(kUrl) + "\">" + links.Text(2);
  links.Body += "</text:a> " + links.Text(3);
  // h2 is the bookmark that the second Heading() call below will set; another heading put in
  // between would take that name and move the target.
  links.Body += " <text:a xlink:type=\"simple\" xlink:href=\"#h2\">" + links.Text(2) + "</text:a></text:p>\n";
  // The style breaks the page before this empty paragraph, so the target heading stands on page 2,
  // where the test expects the link to lead.
  links.Body += "<text:p text:style-name=\"P\"/>\n";
  links.Heading(1);
  links.Paragraph(20);
  return docs;
}

// The counter gives each call its own file, so paths handed out earlier keep their content. The
// stream is a temporary, closed at the end of its statement, and the text is on disk before the
// path is returned.
std::string WriteScratch(const std::string& AText) {
  static int counter = 0;
  const fs::path file = ScratchDir("html_truth_text") / ("t" + std::to_string(counter++) + ".txt");
  std::ofstream(file, std::ios::binary) << AText;
  return file.string();
}

std::string Join(const std::vector<std::string>& AParts, const std::string& ASeparator = " ") {
  std::string text;
  for (size_t i = 0; i < AParts.size(); ++i) text += (i ? ASeparator : "") + AParts[i];
  return text;
}

// Source and exported text both pass through here, so a ligature such as U+FB01 in the output
// equals the letters f and i of the source. If Python fails, the text is split as it came.
std::vector<std::string> Normalised(const std::string& AText) {
  // Words after NFKC, as a reader compares them.
  const TProgramResult nfkc = RunProgram(
      {"/usr/bin/python3", "-c", "import sys, unicodedata; print(unicodedata.normalize('NFKC', sys.stdin.read()))"},
      false, WriteScratch(AText));
  return Words(nfkc.ExitCode == 0 ? nfkc.Output : AText);
}

// The share of the source's words left after the edits. At the bar of 0.98 a source of 40 words
// allows no error, as 1 - 1/40 = 0.975, while one of 267 allows five. Many surplus words can take
// the result below zero; an empty source gives 1 and avoids the division.
double Similarity(const std::vector<std::string>& ASource, const std::vector<std::string>& AOurs) {
  if (ASource.empty()) return 1;
  return 1.0 - double(WordEditDistance(ASource, AOurs)) / double(ASource.size());
}

// The first argument is the script's mode, the rest are that mode's own. Callers get the printed
// answer and not the exit code.
std::string Reader(const std::vector<std::string>& AArgs) {
  std::vector<std::string> args = {"/usr/bin/python3", SourceDir() + "/tests/app/markup_read.py"};
  args.insert(args.end(), AArgs.begin(), AArgs.end());
  return RunProgram(args, true).Output;
}

// Asks the package manager where the jar lies. The suffix with its slash has 14 characters, and a
// line must be longer, so a directory stands before it. Without the package the path is empty, and
// the test then judges a book by its words.
fs::path EpubCheckJar() {
  const TProgramResult files = RunProgram({"dpkg", "-L", "epubcheck"});
  std::istringstream lines(files.Output);
  for (std::string line; std::getline(lines, line);)
    if (line.size() > 14 && line.compare(line.size() - 14, 14, "/epubcheck.jar") == 0) return line;
  return {};
}

// The answers of a reader's mode that begin with "ok", out of all answers, and the others.
struct TChecked {
  int Agree = 0, Count = 0;
  std::string Others;
};

// Two lines starting with "ok " and one other give Agree 2 and Count 3, with the third line kept,
// indented, for the log. The blank belongs to the prefix, so a word that merely begins with ok
// does not count.
TChecked CheckedLines(const std::string& AAnswers) {
  TChecked checked;
  std::istringstream lines(AAnswers);
  for (std::string line; std::getline(lines, line);) {
    ++checked.Count;
    if (line.rfind("ok ", 0) == 0)
      ++checked.Agree;
    else
      checked.Others += "  " + line + "\n";
  }
  return checked;
}

// Chromium's DOM of a page, read as UTF-8, in a scratch file.
fs::path DumpDom(const fs::path& APage, const fs::path& AProfile) {
  const TProgramResult dom = RunProgram({"chromium", "--headless", "--no-sandbox", "--user-data-dir=" + AProfile.string(),
                                         "--dump-dom", "file://" + APage.string()});
  return WriteScratch(dom.Output);
}

// The number is read from behind the 6 characters of "Pages:"; atoi skips the blanks in between.
// Without that line the result is 0, and the loops over the pages do not run.
int PageCount(const fs::path& APdf) {
  const std::string info = PdfInfoWithBoxes(APdf).Output;
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
}

class VellicorHtmlTruth : public ProgramFixture {
 protected:
  VellicorHtmlTruth() : ProgramFixture("app_html_truth_") {}
  // The flags stand before the PDF, which comes last. Output goes to AOut, so a caller that gives
  // each format its own directory keeps the results apart.
  TProgramResult Export(const fs::path& APdf, const fs::path& AOut, const std::vector<std::string>& AFlags) {
    std::vector<std::string> args = {VELLICOR_PROGRAM, "--export", "-o", AOut.string()};
    args.insert(args.end(), AFlags.begin(), AFlags.end());
    args.push_back(APdf.string());
    return RunProgram(args, true, "/dev/null");
  }
};

// Single findings fail at once through EXPECT, while ink and word scores are gathered in tallies
// that are compared at the end, so the log shows the scores of all documents. A failed conversion
// or export ends the test, since the later steps read its files.
TEST_F(VellicorHtmlTruth, groundtruth_words_links_and_renderings_come_back) {
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  if (FindProgram("chromium").empty() || FindProgram("rsvg-convert").empty()) GTEST_SKIP() << "no chromium or librsvg";
  const fs::path jar = EpubCheckJar();
  std::vector<TTruth> docs = Documents();
  std::vector<TLibreOfficeJob> jobs;
  // One batch for all documents; pdfs[d] below belongs to docs[d], so the jobs must keep the order
  // of the documents.
  for (size_t i = 0; i < docs.size(); ++i)
    jobs.push_back({Fodt(docs[i], i == 1 ? "<style:columns fo:column-count=\"2\" fo:column-gap=\"1cm\"/>" : ""),
                    "fodt", "pdf"});
  const std::vector<fs::path> pdfs = LibreOfficeConvertAll(jobs);
  const fs::path profile = Dir / "chromium";
  int htmlPages = 0, htmlAgree = 0, books = 0, booksPass = 0, svgPages = 0, svgAgree = 0;
  for (size_t d = 0; d < docs.size(); ++d) {
    ASSERT_FALSE(pdfs[d].empty()) << docs[d].Name;
    const fs::path pdf = Dir / (docs[d].Name + ".pdf");
    // The exported files are named after the PDF's stem, and the paths below are built from the
    // document's name, so the PDF is copied to that name first.
    fs::copy_file(pdfs[d], pdf, fs::copy_options::overwrite_existing);
    const int pages = PageCount(pdf);
    const std::vector<std::string> source = Normalised(Join(docs[d].Words));
    const std::string boxes = (Dir / (docs[d].Name + "_boxes.html")).string();
    // The word boxes of the PDF itself, the measure for the places of the table's cells and of the
    // drawings' texts.
    std::ofstream(boxes, std::ios::binary) << RunReferenceTool({"pdftotext", "-bbox", pdfs[d].string(), "-"}, pdfs[d]).Output;
    for (const char* standard : {"html401", "xhtml", "html5"}) {
      const fs::path out = Dir / (docs[d].Name + "_" + standard);
      ASSERT_EQ(Export(pdf, out, {"--format", "html", "--standard", standard, "--outline-mode", "pdf"}).ExitCode, 0);
      const std::string extension = std::string(standard) == "xhtml" ? ".xhtml" : ".html";
      // Gathered over the pages in order and compared once per document, so a word's page does not
      // matter here but its place in the sequence does.
      std::string text;
      bool pagesAgree = true;
      for (int p = 1; p <= pages; ++p) {
        const fs::path page = out / (docs[d].Name + "_Page_" + std::to_string(p) + extension);
        const std::string read = Reader({"dom", DumpDom(page, profile).string()});
        // Chromium puts a parsererror element into the DOM of XML it cannot parse, which matters
        // for the XHTML pages.
        EXPECT_EQ(read.find("parsererror"), std::string::npos) << page;
        text += read + "\n";
        if (std::string(standard) != "xhtml") {
          // The page at its pixel size, inside the body's border of one pixel.
          const fs::path shot = Dir / "shot.png";
          // 21 by 29.7 cm are 595.28 by 841.89 points, so the page is 595 by 842 pixels at 72 dpi,
          // and the border adds two each way: 597 by 844.
          RunProgram({"chromium", "--headless", "--no-sandbox", "--user-data-dir=" + profile.string(),
                      "--hide-scrollbars", "--window-size=597,844", "--screenshot=" + shot.string(),
                      "file://" + page.string()});
          TRgbImage ours, reference;
          // The crop starts at 1, 1 to drop the border, so both pictures have the same origin and
          // a pixel per point. A picture that cannot be read leaves the overlap at 0, below either
          // bar.
          const bool read = PngImage(shot, ours, 1, 1, 595, 842) && PdftoppmPage(pdf, p, 72, reference);
          const double overlap = read ? InkOverlap(ours, reference) : 0;
          const TPageDifference difference = ComparePages(ours, reference);
          std::cout << docs[d].Name << " " << standard << " page " << p << ": ink overlap " << overlap << ", "
                    << DescribeDifference(difference) << "\n";
          // A canvas draws a stroke narrower than a pixel (the table rules of 0.5 points) as grey, which the
          // threshold of 128 drops; the background bitmap and pdftoppm draw it a pixel wide.
          const double bar = std::string(standard) == "html5" ? 0.5 : 0.9;
          if (overlap < bar) pagesAgree = false;
        }
        ++htmlPages;
      }
      if (!docs[d].Cells.empty()) {
        // Each cell's word in a div of its own, at the word's place.
        std::vector<std::string> args = {"cells", boxes, "1", (out / (docs[d].Name + "_Page_1" + extension)).string()};
        args.insert(args.end(), docs[d].Cells.begin(), docs[d].Cells.end());
        const TChecked cells = CheckedLines(Reader(args));
        std::cout << standard << ": cells: " << cells.Agree << " of " << docs[d].Cells.size() << " agree\n"
                  << cells.Others;
        // Held against the number of cells and not of answers, so a cell the reader says nothing
        // about fails as well.
        EXPECT_EQ(cells.Agree, static_cast<int>(docs[d].Cells.size())) << standard;
      }
      const double similarity = Similarity(source, Normalised(text));
      std::cout << docs[d].Name << " " << standard << ": words " << similarity << "\n";
      // All or nothing per document and standard: one page under its bar, or too many wrong words,
      // and none of the pages is added, while htmlPages has counted them all. XHTML is not
      // photographed and rests on its words.
      if (pagesAgree && similarity >= 0.98) htmlAgree += pages;
      std::vector<std::string> written;
      // Collects whatever the export wrote with this extension, in subdirectories too, so files
      // besides the numbered pages are checked for their references and, in XHTML, for being well
      // formed.
      for (const auto& entry : fs::recursive_directory_iterator(out))
        if (entry.path().extension() == extension) written.push_back(entry.path().string());
      std::vector<std::string> refs = {"refs"};
      refs.insert(refs.end(), written.begin(), written.end());
      EXPECT_EQ(Reader(refs), "") << "missing files";
      if (std::string(standard) == "xhtml")
        for (const std::string& file : written)
          EXPECT_EQ(RunProgram({"xmllint", "--noout", "--nonet", file}, true).ExitCode, 0) << file;
      if (docs[d].Links) {
        const std::string hrefs =
            Reader({"links", DumpDom(out / (docs[d].Name + "_Page_1" + extension), profile).string()});
        EXPECT_NE(hrefs.find(std::string(kUrl) + "\n"), std::string::npos) << hrefs;
        // The jump inside the PDF has to become a link to the file of page 2. The line end in the
        // search makes the link stop at the file name.
        EXPECT_NE(hrefs.find(docs[d].Name + "_Page_2" + extension + "\n"), std::string::npos) << hrefs;
      }
    }
    const fs::path bookOut = Dir / (docs[d].Name + "_epub");
    ASSERT_EQ(Export(pdf, bookOut, {"--format", "epub", "--outline-mode", "pdf"}).ExitCode, 0);
    const fs::path book = bookOut / (docs[d].Name + ".epub");
    ++books;
    bool bookPasses = true;
    if (!jar.empty()) {
      const TProgramResult check =
          RunProgram({"java", "-jar", jar.string(), "--failonwarnings", book.string()}, true, {}, {},
                     std::chrono::seconds(180));
      EXPECT_EQ(check.ExitCode, 0) << check.Output;
      // Both the exit code and the closing message are asked for; --failonwarnings turns warnings
      // into a failing exit code.
      bookPasses = check.ExitCode == 0 && check.Output.find("No errors or warnings detected") != std::string::npos;
    }
    const double bookWords = Similarity(source, Normalised(Reader({"epub", book.string()})));
    std::cout << docs[d].Name << " epub: words " << bookWords << "\n";
    if (bookPasses && bookWords >= 0.98) ++booksPass;
    // Join sets line ends between the entries, and the last one is added to match the reader's
    // output. Documents without headings have no outline to compare.
    if (!docs[d].Toc.empty()) EXPECT_EQ(Reader({"ncx", book.string()}), Join(docs[d].Toc, "\n") + "\n");
    EXPECT_EQ(Reader({"cover", book.string()}), "595 842\n");

    const fs::path svgOut = Dir / (docs[d].Name + "_svg");
    ASSERT_EQ(Export(pdf, svgOut, {"--format", "svg"}).ExitCode, 0);
    std::string svgText;
    bool svgPagesAgree = true;
    for (int p = 1; p <= pages; ++p) {
      const fs::path file =
          svgOut / (docs[d].Name + (pages > 1 ? "_SEITE" + std::to_string(p) : std::string()) + ".svg");
      ++svgPages;
      EXPECT_EQ(RunProgram({"xmllint", "--noout", "--nonet", file.string()}, true).ExitCode, 0) << file;
      svgText += Reader({"svg", file.string()});
      const TChecked placed = CheckedLines(Reader({"placed", boxes, std::to_string(p), file.string()}));
      std::cout << docs[d].Name << " svg page " << p << ": texts: " << placed.Agree << " of " << placed.Count
                << " placed\n" << placed.Others;
      // Counts the texts that are there but misplaced; words missing from the drawing show in the
      // word score below.
      if (placed.Agree < placed.Count) svgPagesAgree = false;
      const fs::path png = Dir / "svg.png";
      TRgbImage ours, reference;
      // The steps run in this order and stop at the first failure, which leaves the overlap at 0.
      // A drawing has no background of its own, so white is set to match the paper of the
      // reference.
      const bool rendered = RunProgram({"rsvg-convert", "-f", "png", "-b", "white", "-o", png.string(), file.string()})
                                    .ExitCode == 0 &&
                            PngImage(png, ours) && PdftoppmPage(pdf, p, 72, reference);
      const double overlap = rendered ? InkOverlap(ours, reference) : 0;
      std::cout << docs[d].Name << " svg page " << p << ": ink overlap " << overlap << "\n";
      if (overlap < 0.9) svgPagesAgree = false;
    }
    // A drawing has no reading order: its words are compared as a multiset.
    const double svgWords = WordF1(source, Normalised(svgText));
    std::cout << docs[d].Name << " svg: words " << svgWords << "\n";
    if (svgPagesAgree && svgWords >= 0.98) svgAgree += pages;
  }
  std::cout << "html: " << htmlAgree << " of " << htmlPages << " pages agree\n"
            << "epub: " << booksPass << " of " << books << " books pass\n"
            << "svg: " << svgAgree << " of " << svgPages << " pages agree\n";
  // Equality with the full counts means that a single document under its bar fails the format; the
  // lines printed above tell which one.
  EXPECT_EQ(htmlAgree, htmlPages);
  EXPECT_EQ(booksPass, books);
  EXPECT_EQ(svgAgree, svgPages);
}

}  // namespace
}  // namespace vl::test::html_truth
