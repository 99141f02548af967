// The HTML, e-book and SVG exports as a user runs them: the files written, flags, the overwrite rule,
// Ctrl-C, pages that carry no script from the PDF, and highlights that leave their words readable.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "PageComparison.h"
#include "ProgramFixture.h"
#include "TestSupport.h"
#include "export/pipeline/TextPdfs.h"
#include "render/RenderPage.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

// Runs the program on small PDFs built in memory and checks exit codes, the list of files written
// and fragments of their content. A test writes its input, starts an export and then reads what
// stands below the output folder. Where text matching is not enough, outside programs judge the
// result: xmllint and lxml parse pages, unzip opens the book, and Chromium draws pages whose
// pixels are then counted.
class VellicorHtml : public ProgramFixture {
 protected:
  VellicorHtml() : ProgramFixture("app_html_") {}

  std::vector<std::string> OutFiles() {
    std::vector<std::string> files;
    // An export that was refused or interrupted may never create the output folder, and iterating
    // a missing folder throws. An empty list therefore means either no folder or an empty one.
    if (!fs::exists(Out)) return files;
    // The walk also yields folders, so a subfolder is an entry of its own: expected lists name
    // "Images" as well as "Images/a_Image_1.png".
    for (const auto& entry : fs::recursive_directory_iterator(Out))
      files.push_back(fs::relative(entry.path(), Out).string());
    // Directory iteration has no defined order. Sorting by bytes puts capitals before small
    // letters, so "Images" comes ahead of "a_Page_1.html" in the expected lists.
    std::sort(files.begin(), files.end());
    return files;
  }
};

// The private folders an e-book export made below the temporary root and left behind.
std::vector<std::string> LeftEBookFolders(const fs::path& ATemp) {
  std::vector<std::string> left;
  if (!fs::exists(ATemp)) return left;
  // The search from position 0 with rfind is a prefix test, so whatever follows "EBook." in the
  // name does not matter.
  for (const auto& entry : fs::recursive_directory_iterator(ATemp))
    if (entry.path().filename().string().rfind("EBook.", 0) == 0) left.push_back(entry.path().string());
  return left;
}

TEST_F(VellicorHtml, XhtmlPagesWithNavigation) {
  const fs::path a = Write("a.pdf", NumberedPdf(2));
  const TProgramResult result = RunExport({"--format", "html", "--standard", "xhtml", "--image-format", "jpeg",
                                           "--outline-mode", "pdf", "--font-embedding", "no", "--page-dpi", "96"},
                                          {a.string()});
  ASSERT_EQ(result.ExitCode, 0) << result.Output;
  EXPECT_EQ(OutFiles(), (std::vector<std::string>{"a_Index.xhtml", "a_Outlines.xhtml", "a_Page_1.xhtml",
                                                  "a_Page_2.xhtml"}));
  // xmllint only parses here, and --nonet keeps it from fetching a DTD, so the check of
  // well-formed XML does not depend on a network.
  for (const std::string& file : OutFiles())
    EXPECT_EQ(RunProgram({"xmllint", "--noout", "--nonet", (Out / file).string()}, true).ExitCode, 0) << file;
  // 96 dpi: an A4 page of 595 by 842 points is 793 by 1123 pixels.
  EXPECT_NE(ReadFileBytes(Out / "a_Page_1.xhtml").find("width=793, height=1123"), std::string::npos);
}

TEST_F(VellicorHtml, BookLeavesOnlyTheEpub) {
  // Must exist before the export starts, because this is the folder searched for leftovers
  // afterwards.
  const ScopedTempDir temp("app_html_book_tmp");
  const fs::path a = Write("a.pdf", NumberedPdf(2));
  const TProgramResult result = RunExport({"--format", "epub"}, {a.string()});
  ASSERT_EQ(result.ExitCode, 0) << result.Output;
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"a.epub"});
  EXPECT_EQ(LeftEBookFolders(temp.path()), std::vector<std::string>{});
  // unzip -Z1 prints the bare entry names, one per line, in archive order. The EPUB container
  // format wants "mimetype" as the first entry, hence the prefix test on the list and not a mere
  // search.
  const TProgramResult list = RunProgram({"unzip", "-Z1", (Out / "a.epub").string()});
  EXPECT_EQ(list.Output.rfind("mimetype\n", 0), 0u) << list.Output;
  EXPECT_NE(list.Output.find("OEBPS/a_Page_2.xhtml"), std::string::npos) << list.Output;
  EXPECT_NE(list.Output.find("OEBPS/a_Cover.jpg"), std::string::npos) << list.Output;
  const std::string page = RunProgram({"unzip", "-p", (Out / "a.epub").string(), "OEBPS/a_Page_1.xhtml"}).Output;
  // With no resolution given, the page body has one pixel per point, so an A4 page stays 595 by
  // 842. The match includes the CRLF line ends of the style block.
  EXPECT_NE(page.find("<style type=\"text/css\">\r\nbody {width: 595px;\r\nheight: 842px\r\n}"), std::string::npos)
      << page;
}

// A reader hyphenates and reads aloud in the book's language: the document's own, English where it
// names none (every book said English).
TEST_F(VellicorHtml, ABookSpeaksTheLanguageItsDocumentNames) {
  // The first element spells out its pair type so that the list's type can be deduced, and the
  // second can then be bare braces. The entry is pasted into the catalog dictionary and brings its
  // own leading space; the empty one leaves a catalog without /Lang.
  for (const auto& [entry, language] : {std::pair<std::string, std::string>{" /Lang (de-DE)", "de-DE"}, {"", "en"}}) {
    const fs::path pdf = Write(
        "lang.pdf", BuildPdf({"<< /Type /Catalog /Pages 2 0 R" + entry + " >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources << /Font << /F1 << /Type "
                              "/Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> /Contents 4 0 R >>",
                              StreamObject("", "BT /F1 12 Tf 10 50 Td (Guten Tag) Tj ET")}));
    // Both rounds write lang.epub, so the second needs --overwrite yes to replace the first
    // round's book.
    ASSERT_EQ(RunExport({"--format", "epub", "--overwrite", "yes"}, {pdf.string()}).ExitCode, 0) << language;
    const std::string opf = RunProgram({"unzip", "-p", (Out / "lang.epub").string(), "OEBPS/content.opf"}).Output;
    EXPECT_NE(opf.find("<dc:language>" + language + "</dc:language>"), std::string::npos) << opf;
  }
}

// An address set with ligatures links where it reads (it was no link: a ligature is no letter of an
// address).
TEST_F(VellicorHtml, AnAddressSetWithLigaturesLinksWhereItReads) {
  const fs::path pdf = Write("address.pdf", LigaturesPdf("", "see www.scienti\\001c.org/\\001les now"));
  ASSERT_EQ(RunExport({"--format", "html", "--overwrite", "yes"}, {pdf.string()}).ExitCode, 0);
  const std::string page = ReadFileBytes(Out / "address_Page_1.html");
  EXPECT_NE(page.find("href=\"http://www.scientific.org/files\""), std::string::npos) << page;
}

TEST_F(VellicorHtml, InterruptedBookLeavesNothing) {
  const ScopedTempDir temp("app_html_cancel_tmp");
  const fs::path file = Write("long.pdf", NumberedPdf(600, 20));
  // 130 is the shell convention for an end by Ctrl-C: 128 plus signal number 2. The input is long
  // because an export that finished before the interrupt would end with another status.
  EXPECT_EQ(InterruptedStatus({VELLICOR_PROGRAM, "--export", "--format", "epub", "--outline-mode", "none", "-o",
                               Out.string(), file.string()},
                              std::chrono::seconds(2)),
            130);
  EXPECT_EQ(OutFiles(), std::vector<std::string>{});
  EXPECT_EQ(LeftEBookFolders(temp.path()), std::vector<std::string>{});
}

TEST_F(VellicorHtml, FlagsOfAnotherFormatAreUsageErrors) {
  const fs::path a = Write("a.pdf", NumberedPdf(1));
  // Each row holds exactly four strings, and the failure message prints the format and the flag
  // from positions 1 and 2. Some rows use an option their format does know with a value it
  // refuses: html takes --outline-mode none elsewhere, but not tree.
  for (const std::vector<std::string>& flags : std::vector<std::vector<std::string>>{
           {"--format", "epub", "--standard", "html5"},
           {"--format", "html", "--page-dpi", "150"},
           {"--format", "html", "--outline-mode", "tree"},
           {"--format", "svg", "--svg-drawing-options", "fills"},
           {"--format", "svg", "--page-dpi", "72"}})
    EXPECT_EQ(RunExport(flags, {a.string()}).ExitCode, 2) << flags[1] << " " << flags[2];
}

TEST_F(VellicorHtml, SvgDrawingsPerPage) {
  const fs::path a = Write("a.pdf", NumberedPdf(3));
  ASSERT_EQ(RunExport({"--format", "svg", "--svg-drawing-options", "texts,paths"}, {a.string()}).ExitCode, 0);
  // Several pages give one numbered drawing each. A document of one page gets no number, as in the
  // highlight test, which reads the subtype's name plus ".svg".
  EXPECT_EQ(OutFiles(), (std::vector<std::string>{"a_SEITE1.svg", "a_SEITE2.svg", "a_SEITE3.svg"}));
  for (const std::string& file : OutFiles()) {
    EXPECT_EQ(RunProgram({"xmllint", "--noout", "--nonet", (Out / file).string()}, true).ExitCode, 0) << file;
    EXPECT_EQ(ReadFileBytes(Out / file).find("<image"), std::string::npos) << file;
  }
  // Text stays text: the whole line stands in one text element and is not broken into outlines or
  // single letters.
  EXPECT_NE(ReadFileBytes(Out / "a_SEITE2.svg").find(">Seite 2 Zeile 1</text>"), std::string::npos);
}

// Two pages, each with a red rectangle and a small grey picture.
std::string DrawingsPdf() {
  // The inline picture is 2 by 2 pixels of 8-bit grey, so exactly four data bytes must follow ID.
  // The blank before EI also ends the last hex escape in the C++ literal. The cm matrix scales the
  // picture to 100 by 100 points with its lower left corner at 300, 500.
  const std::string page = "1 0 0 rg 50 700 200 50 re f q 100 0 0 100 300 500 cm BI /W 2 /H 2 /CS /G /BPC 8 ID \x10\x80\x80\x10 EI Q";
  return HelveticaPdf({page, page});
}

TEST_F(VellicorHtml, DrawingsGoIntoTheBackgroundOrTheCanvas) {
  const fs::path a = Write("a.pdf", DrawingsPdf());
  // Without --standard html5 the drawings of a page are merged into one background picture per
  // page, which the page's style names.
  ASSERT_EQ(RunExport({"--format", "html", "--outline-mode", "none"}, {a.string()}).ExitCode, 0);
  EXPECT_EQ(OutFiles(), (std::vector<std::string>{"Images", "Images/a_Background_1.png", "Images/a_Background_2.png",
                                                  "a_Page_1.html", "a_Page_2.html"}));
  EXPECT_NE(ReadFileBytes(Out / "a_Page_1.html").find("background-image:url(./Images/a_Background_1.png);"),
            std::string::npos);
  // Clears the first run's files, so that the next list shows only what the html5 run wrote.
  fs::remove_all(Out);
  ASSERT_EQ(RunExport({"--format", "html", "--standard", "html5", "--outline-mode", "none"}, {a.string()}).ExitCode, 0);
  // The image numbers run on over the pages.
  EXPECT_EQ(OutFiles(), (std::vector<std::string>{"Images", "Images/a_Image_1.png", "Images/a_Image_2.png",
                                                  "a_Page_1.html", "a_Page_2.html"}));
  const std::string second = ReadFileBytes(Out / "a_Page_2.html");
  EXPECT_NE(second.find("ctx.fillStyle = \"rgba(255,0,0,1)\";"), std::string::npos) << second;
  // PDF measures y upwards from the bottom, the canvas downwards from the top: 842 - 500 - 100 =
  // 242. The id is Im2 because page 1 already used number 1.
  EXPECT_NE(second.find("ctx.drawImage(document.getElementById(\"Im2\"),300,242,100, 100);"), std::string::npos)
      << second;
  EXPECT_EQ(second.find("background-image"), std::string::npos);
}

TEST_F(VellicorHtml, ExistingIndexIsKeptWithoutOverwrite) {
  const fs::path a = Write("a.pdf", NumberedPdf(1));
  fs::create_directories(Out);
  // The temporary stream closes at the end of this statement, so the old content is on disk before
  // the program starts.
  std::ofstream(Out / "a_Index.html") << "old";
  EXPECT_EQ(RunExport({"--format", "html", "--overwrite", "no"}, {a.string()}).ExitCode, 1);
  // One existing target stops the export of the whole document: no page file may appear beside the
  // untouched index.
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"a_Index.html"});
  EXPECT_EQ(ReadFileBytes(Out / "a_Index.html"), "old");
  EXPECT_EQ(RunExport({"--format", "html", "--overwrite", "yes", "--outline-mode", "simple"}, {a.string()}).ExitCode,
            0);
  EXPECT_NE(ReadFileBytes(Out / "a_Index.html"), "old");
}

// Names that differ only after the first full stop write apart; two inputs of one name in one batch do not
// overwrite each other, even with --overwrite yes.
TEST_F(VellicorHtml, DottedNamesKeepTheirWholeStem) {
  const fs::path a = Write("report.2023.pdf", TextPdf({{"Year 2023"}}));
  // Cutting the name at its first full stop would turn both inputs into "report", and with
  // --overwrite no the second would then collide with the first.
  const fs::path b = Write("report.2024.pdf", TextPdf({{"Year 2024"}}));
  ASSERT_EQ(RunExport({"--format", "html", "--outline-mode", "none", "--overwrite", "no"}, {a.string(), b.string()})
                .ExitCode,
            0);
  EXPECT_EQ(OutFiles(), (std::vector<std::string>{"report.2023_Page_1.html", "report.2024_Page_1.html"}));
  EXPECT_NE(ReadFileBytes(Out / "report.2024_Page_1.html").find("2024"), std::string::npos);

  fs::create_directories(Dir / "other");
  // The blank in this name becomes an underscore in the output, so this file and report_2023.pdf
  // both lead to report_2023_Page_1.html although their own names differ.
  const fs::path twin = Dir / "other" / "report 2023.pdf";
  std::ofstream(twin, std::ios::binary) << TextPdf({{"Other"}});
  fs::remove_all(Out);
  const fs::path same = Write("report_2023.pdf", TextPdf({{"Same"}}));
  const TProgramResult twice =
      RunExport({"--format", "html", "--outline-mode", "none", "--overwrite", "yes"}, {same.string(), twin.string()});
  // The input named first wins. The second is reported and makes the exit code 1, since
  // --overwrite yes covers files from earlier runs, not those written in the same batch.
  EXPECT_EQ(twice.ExitCode, 1) << twice.Output;
  EXPECT_NE(twice.Output.find("wird nicht überschrieben"), std::string::npos) << twice.Output;
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"report_2023_Page_1.html"});
  EXPECT_NE(ReadFileBytes(Out / "report_2023_Page_1.html").find("Same"), std::string::npos);
}

// A page of text under two links, one a JavaScript action, one a URI with the javascript: scheme.
std::string ScriptLinksPdf() {
  // The two rectangles enclose the words' baselines at y 700 and 660, so each link lies over one
  // word. The word must survive when its link is dropped.
  return AnnotatedHelveticaPdf(
      "0 0 595 842", "BT /F1 12 Tf 72 700 Td (Action) Tj 0 -40 Td (Scheme) Tj ET", "5 0 R 6 0 R",
      {"<< /Type /Annot /Subtype /Link /Rect [70 695 130 715] /A << /S /JavaScript /JS (app.alert\\(1\\)) >> >>",
       "<< /Type /Annot /Subtype /Link /Rect [70 655 130 675] /A << /S /URI /URI (javascript:alert\\(2\\)) >> >>"});
}

// A push button with normal, rollover and down appearances.
std::string PushButtonPdf() {
  auto appearance = [](const std::string& AColor) {
    return StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 100 40]", AColor + " rg 0 0 100 40 re f");
  };
  // The references count on the objects being numbered from 1 in list order: 5 is the widget, and
  // 6, 7 and 8 are its red, green and blue appearances. Inserting an object means renumbering
  // them. The /Ff value 65536 is bit 17, which marks a push button.
  return BuildPdf({"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R] >> >>",
                   "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Annots [5 0 R] >>",
                   StreamObject("", ""),
                   "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (push) /Rect [100 600 200 640] /P 3 0 R "
                   "/AP << /N 6 0 R /R 7 0 R /D 8 0 R >> >>",
                   appearance("1 0 0"), appearance("0 1 0"), appearance("0 0 1")});
}

TEST_F(VellicorHtml, PushButtonStates) {
  const fs::path a = Write("a.pdf", PushButtonPdf());
  ASSERT_EQ(RunExport({"--format", "html", "--outline-mode", "none"}, {a.string()}).ExitCode, 0);
  const std::vector<std::string> files = OutFiles();
  // One counter runs over the three states, and a letter marks the rollover and down pictures: 1,
  // 2R, 3D.
  for (const char* image : {"Images/a_Annot_1.png", "Images/a_Annot_2R.png", "Images/a_Annot_3D.png"})
    EXPECT_NE(std::find(files.begin(), files.end(), image), files.end()) << image;
  const std::string page = ReadFileBytes(Out / "a_Page_1.html");
  // Releasing the button and leaving it both return to the normal picture, so no state sticks.
  EXPECT_NE(page.find("<input type=\"image\" src=\"Images/a_Annot_1.png\" onmouseover=\"this.src='Images/a_Annot_2R.png'\" "
                      "onmouseup=\"this.src='Images/a_Annot_1.png'\" onmouseout=\"this.src='Images/a_Annot_1.png'\" "
                      "onmousedown=\"this.src='Images/a_Annot_3D.png'\" name=\"push\""),
            std::string::npos)
      << page;
}

TEST_F(VellicorHtml, PagesCarryNoScriptFromThePdf) {
  const fs::path a = Write("a.pdf", ScriptLinksPdf());
  ASSERT_EQ(RunExport({"--format", "html", "--standard", "xhtml", "--outline-mode", "none"}, {a.string()}).ExitCode,
            0);
  // Prints three things: the number of script elements, the number of link targets containing
  // "script" in any case, and the words in the spans. Joining and splitting the text makes the
  // result independent of how blanks are spread over the spans. A page that is not well-formed
  // makes the parser fail, and the exit code shows it.
  const std::string script =
      "import sys\nfrom lxml import etree\n"
      "tree = etree.parse(sys.argv[1])\n"
      "ns = {'h': 'http://www.w3.org/1999/xhtml'}\n"
      "print(len(tree.xpath('//h:script', namespaces=ns)),"
      " len([a for a in tree.xpath('//h:a/@href', namespaces=ns) if 'script' in a.lower()]),"
      " ' '.join(tree.xpath('//h:span/text()', namespaces=ns)).split())\n";
  const TProgramResult parsed = RunProgram({"/usr/bin/python3", "-c", script, (Out / "a_Page_1.xhtml").string()}, true);
  ASSERT_EQ(parsed.ExitCode, 0) << parsed.Output;
  EXPECT_EQ(parsed.Output, "0 0 ['Action', 'Scheme']\n");
}

TEST_F(VellicorHtml, AHighlightLeavesItsWordsReadable) {
  if (FindProgram("chromium").empty()) GTEST_SKIP() << "Chromium absent";
  for (const std::string subtype : {"Highlight", "Square"}) {
    const fs::path pdf = Write(subtype + ".pdf", MarkedWordPdf(subtype));
    // The page's file and where the mark stands in Chromium's picture of it (the HTML body has a border).
    const struct {
      std::vector<std::string> Flags;
      std::string Page;
      // Pixels added to both x and y of the cut-out, since the HTML body's border shifts the page
      // by one and the SVG has none.
      int32_t Offset;
    } formats[] = {{{"--format", "html", "--outline-mode", "none"}, subtype + "_Page_1.html", 1},
                   {{"--format", "svg"}, subtype + ".svg", 0}};
    for (const auto& format : formats) {
      ASSERT_EQ(RunExport(format.Flags, {pdf.string()}).ExitCode, 0) << format.Page;
      const fs::path shot = Dir / (format.Page + ".png");
      // A profile folder of its own keeps the run apart from any Chromium profile of the user.
      // Hidden scrollbars keep the picture free of anything but the page.
      RunProgram({"chromium", "--headless", "--no-sandbox", "--user-data-dir=" + (Dir / "chromium").string(),
                  "--hide-scrollbars", "--window-size=600,400", "--screenshot=" + shot.string(),
                  "file://" + (Out / format.Page).string()});
      TRgbImage marked;
      ASSERT_TRUE(PngImage(shot, marked, 95 + format.Offset, 74 + format.Offset, 94, 36)) << format.Page;
      const TMarkPixels pixels = CountMarkPixels(marked, 0, 0, marked.Width, marked.Height);
      // The cut-out is 94 by 36 pixels, 3384 in all, so more than 1692 must be yellow. Together
      // with the ink count this demands both at once: the mark is visible and the word shows
      // through it.
      EXPECT_GT(pixels.Yellow, marked.Width * marked.Height / 2) << format.Page;
      EXPECT_GT(pixels.Ink, 100) << format.Page;  // before: the picture hid the word
    }
  }
}

// A footnote mark raised above its line, as Chromium shows the page: its letter stands as high above
// the line's baseline as on the PDF page, and the line's own letters stay where they are.
TEST_F(VellicorHtml, ASuperscriptStandsRaisedAboveItsLine) {
  if (FindProgram("chromium").empty()) GTEST_SKIP() << "Chromium absent";
  // "Noon" at 24 points ends near x 157 and its blank near 164, so the split at x 162 falls into
  // the gap between word and mark. Ts 10 raises the mark by 10 points without moving the line.
  const fs::path pdf = Write("raised.pdf", AnnotatedHelveticaPdf(
                                               "0 0 400 300", "BT /F1 24 Tf 100 200 Td (Noon ) Tj /F1 12 Tf 10 Ts (1) Tj ET",
                                               "", {}));
  ASSERT_EQ(RunExport({"--format", "html", "--outline-mode", "none"}, {pdf.string()}).ExitCode, 0);
  const fs::path shot = Dir / "raised.png";
  RunProgram({"chromium", "--headless", "--no-sandbox", "--user-data-dir=" + (Dir / "chromium").string(),
              "--hide-scrollbars", "--window-size=600,400", "--screenshot=" + shot.string(),
              "file://" + (Out / "raised_Page_1.html").string()});
  TRgbImage page;
  ASSERT_TRUE(PngImage(shot, page));
  // The lowest row of ink of the word (left of x 162, its blank) and of the mark (right of it), above the
  // page's border.
  int32_t wordBottom = -1, markBottom = -1;
  // Rows are scanned downwards, so the last dark pixel found on either side leaves its lowest row
  // in the variable. Starting at 50 and 90 keeps the body's border out of the count.
  for (int32_t y = 50; y < std::min(page.Height, 150); ++y)
    for (int32_t x = 90; x < std::min(page.Width, 200); ++x)
      if (std::max({PixelAt(page, x, y)[0], PixelAt(page, x, y)[1], PixelAt(page, x, y)[2]}) < 90)
        (x < 162 ? wordBottom : markBottom) = y;
  // A value still at -1 means that no ink was found on that side; the comparisons below would then
  // say nothing about the layout.
  ASSERT_GT(wordBottom, 0);
  ASSERT_GT(markBottom, 0);
  // At one pixel per point the raise of 10 points is 10 rows. The tolerance of 2 allows for
  // smoothed edges and for round letters that dip slightly below the baseline.
  EXPECT_NEAR(wordBottom - markBottom, 10, 2);
  EXPECT_NEAR(wordBottom, 300 - 200 + 1, 2);  // the baseline, below the body's border
}

}  // namespace
}  // namespace vl::test
