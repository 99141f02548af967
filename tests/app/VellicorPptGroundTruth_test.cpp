// Documents of known content, set by LibreOffice into PDF, and corpus files, converted to PowerPoint
// with drawings as shapes and as a picture: LibreOffice opens every presentation with the source's
// pages and words, olefile finds its streams and summary, and its pages cover the source's ink.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "PageComparison.h"
#include "TestSupport.h"
#include "export/pipeline/TextPdfs.h"
#include "export/pipeline/WordCompare.h"
#include "raster/Bitmap32ImageConv.h"
#include "raster/RasterLib_PngBitmap32.h"
#include "word/Word2003XML.h"

namespace vl::test::ppt_truth {
namespace {

namespace fs = std::filesystem;

// The lowest multiset F1 between a rendering's words and its source's; a presentation below it
// fails.
constexpr double kWordBar = 0.95;
// Not a pass mark: documents at or above it are merely counted and printed, as word order may
// change in a rendering.
constexpr double kSequenceBar = 0.98;
// Each compared page of a fixture must reach this ink overlap; one page below it fails the test.
constexpr double kInkBar = 0.95;

// Sample indexes this list modulo a literal 15, its length, so a word added or removed here needs
// that number changed too.
const char* const kWords[] = {"alder", "birch", "cedar", "dune", "elm", "fjord", "grove", "heath",
                              "inlet", "juniper", "knoll", "larch", "marsh", "nettle", "oak"};

// ACount words joined by blanks, each ending in its running number, so that no word of a document
// occurs twice. ANumber is advanced for the next call: from 0, Sample(3, n) gives "alder0 birch1
// cedar2" and leaves n at 3; number 16 gives "birch16". Where one expression joins several calls,
// C++ leaves open which runs first, so the numbers need not rise along the page. That does no
// harm: the expected words are read from the source PDF, not from here.
std::string Sample(int ACount, int& ANumber) {
  std::string text;
  for (int i = 0; i < ACount; ++i, ++ANumber) text += (i ? " " : "") + std::string(kWords[ANumber % 15]) + std::to_string(ANumber);
  return text;
}

// The styles the bodies name. L and P carry a master page, which makes their paragraph start a new
// page of that layout, and N breaks to a new page of the same one. The bullet style LB is not
// among them; the test adds it from kListStyle.
const char* const kStyles =
    "<style:style style:name=\"B\" style:family=\"text\"><style:text-properties fo:font-weight=\"bold\"/></style:style>"
    "<style:style style:name=\"I\" style:family=\"text\"><style:text-properties fo:font-style=\"italic\"/></style:style>"
    "<style:style style:name=\"S10\" style:family=\"paragraph\"><style:text-properties fo:font-size=\"10pt\"/></style:style>"
    "<style:style style:name=\"H\" style:family=\"paragraph\"><style:text-properties fo:font-size=\"18pt\" "
    "fo:font-weight=\"bold\"/></style:style>"
    "<style:style style:name=\"H2\" style:family=\"paragraph\"><style:text-properties fo:font-size=\"14pt\" "
    "fo:font-style=\"italic\"/></style:style>"
    "<style:style style:name=\"T\" style:family=\"paragraph\"><style:paragraph-properties><style:tab-stops>"
    "<style:tab-stop style:position=\"5cm\"/><style:tab-stop style:position=\"10cm\"/></style:tab-stops>"
    "</style:paragraph-properties></style:style>"
    "<style:style style:name=\"L\" style:family=\"paragraph\" style:master-page-name=\"Wide\"/>"
    "<style:style style:name=\"P\" style:family=\"paragraph\" style:master-page-name=\"Standard\"/>"
    "<style:style style:name=\"N\" style:family=\"paragraph\"><style:paragraph-properties fo:break-before=\"page\"/>"
    "</style:style>"
    "<style:style style:name=\"gr\" style:family=\"graphic\"><style:graphic-properties draw:stroke=\"solid\" "
    "svg:stroke-width=\"0.05cm\" svg:stroke-color=\"#000000\" draw:fill=\"none\"/></style:style>";

// AColumns goes inside the properties of both layouts, as the element that splits a page into
// columns; when empty, the pages keep a single column.
std::string PageLayouts(const std::string& AColumns) {
  const auto layout = [&AColumns](const char* AName, const char* AWidth, const char* AHeight) {
    return std::string("<style:page-layout style:name=\"") + AName +
           "\"><style:page-layout-properties fo:page-width=\"" + AWidth + "\" fo:page-height=\"" + AHeight +
           "\" fo:margin-top=\"2cm\" fo:margin-bottom=\"2cm\" fo:margin-left=\"2cm\" fo:margin-right=\"2cm\">" +
           AColumns + "</style:page-layout-properties></style:page-layout>";
  };
  // A4 upright, and the same sheet with its sides swapped.
  return layout("pm1", "21cm", "29.7cm") + layout("pm2", "29.7cm", "21cm");
}

// A flat ODF text with the drawing namespaces, portrait pages and a landscape master page.
std::string Document(const std::string& ABody, const std::string& AColumns = {}) {
  std::string fodt = FodtDocument(ABody, "0.2cm", PageLayouts(AColumns) + kStyles,
                                  "<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"/>"
                                  "<style:master-page style:name=\"Wide\" style:page-layout-name=\"pm2\"/>");
  // The draw prefix, used by the styles and shapes, must be declared in the root element.
  // Inserting in front of its version attribute lands inside that tag. The attribute has to be
  // there: with find returning npos, insert throws.
  const std::string at = "office:version=";
  fodt.insert(fodt.find(at), "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
                             "xmlns:xlink=\"http://www.w3.org/1999/xlink\" ");
  return fodt;
}

// AText goes in unescaped, so that callers can pass spans, tabs and frames within it; plain text
// holding & or < would have to come escaped. Without a style the attribute is left out altogether.
std::string Paragraph(const std::string& AText, const std::string& AStyle = {}) {
  return "<text:p" + (AStyle.empty() ? std::string() : " text:style-name=\"" + AStyle + "\"") + ">" + AText + "</text:p>\n";
}

// Three sections of two headings and two paragraphs, 86 words each and 258 in all, with bold and
// italic runs inside a line and three further font sizes set by style.
std::string HeadingsBody() {
  int n = 0;
  std::string body;
  for (int h = 0; h < 3; ++h) {
    body += Paragraph(Sample(3, n), "H") + Paragraph(Sample(4, n), "H2");
    body += Paragraph(Sample(20, n) + " <text:span text:style-name=\"B\">" + Sample(2, n) + "</text:span> " + Sample(15, n) +
                      " <text:span text:style-name=\"I\">" + Sample(2, n) + "</text:span> " + Sample(10, n));
    body += Paragraph(Sample(30, n), "S10");
  }
  return body;
}

// 320 words in eight paragraphs. The two columns come from the page layout the test passes to
// Document, not from this body.
std::string ColumnsBody() {
  int n = 100;
  std::string body;
  for (int p = 0; p < 8; ++p) body += Paragraph(Sample(40, n));
  return body;
}

// Twelve rows of three words, the second and third set at the 5 cm and 10 cm stops of style T.
std::string TabsBody() {
  int n = 200;
  std::string body;
  for (int row = 0; row < 12; ++row)
    body += Paragraph(Sample(1, n) + "<text:tab/>" + Sample(1, n) + "<text:tab/>" + Sample(1, n), "T");
  return body;
}

// The items are built first and take the numbers 300 to 335; the paragraphs before and after the
// list share 336 to 359. The list names LB, which resolves only once the test has inserted
// kListStyle.
std::string ListBody() {
  int n = 300;
  std::string items;
  for (int i = 0; i < 6; ++i) items += "<text:list-item><text:p>" + Sample(6, n) + "</text:p></text:list-item>";
  return Paragraph(Sample(12, n)) + "<text:list text:style-name=\"LB\">" + items + "</text:list>\n" + Paragraph(Sample(12, n));
}

// Three pages, upright, landscape and upright again: L switches to the Wide master page and P back
// to Standard, so the page size changes twice within one document.
std::string LandscapeBody() {
  int n = 400;
  return Paragraph(Sample(30, n)) + Paragraph(Sample(30, n), "L") + Paragraph(Sample(30, n), "P");
}

// A gradient as PNG or JPEG bytes. The two differ in the third colour byte, a constant 200 against
// x * 2, so they are different pictures and not one picture in two formats.
std::string Encoded(bool AJpeg) {
  TBitmap32 bitmap;
  bitmap.SetSize(90, 60);
  // The products stay within a byte, x * 2 at most 178 and y * 4 at most 236, so no colour runs
  // over into its neighbour's bits.
  for (int32_t y = 0; y < 60; ++y)
    for (int32_t x = 0; x < 90; ++x)
      bitmap.SetPixel(x, y, 0xFF000000u | static_cast<uint32_t>(AJpeg ? x * 2 : 200) << 16 | static_cast<uint32_t>(y * 4));
  if (!AJpeg) return PngBytes(bitmap);
  TMemoryStream stream;
  TBitmap32ImageConv conv;
  conv.FConvConfig.ImageFormat = TImageFormat::ifJpeg;
  conv.SaveToStream(bitmap, stream);
  return stream.Data();
}

// The bytes are embedded as base64, so the document needs no file beside it. AX alone sets frames
// on one page apart: all sit 8 cm down and are 4 by 3 cm.
std::string Picture(const std::string& AName, const std::string& AData, const char* AX) {
  return "<draw:frame draw:name=\"" + AName + "\" text:anchor-type=\"paragraph\" svg:x=\"" + AX +
         "\" svg:y=\"8cm\" svg:width=\"4cm\" svg:height=\"3cm\"><draw:image><office:binary-data>" +
         Base64EncodeString(AData) + "</office:binary-data></draw:image></draw:frame>";
}

// Two pages: outlines, a PNG and a JPEG on the first, the same PNG again on the second.
std::string ShapesBody() {
  int n = 500;
  // One string serves both PNG frames, so their bytes are identical. Three frames thus hold two
  // different pictures, which is the record count the test expects.
  const std::string png = Encoded(false);
  const std::string shapes =
      "<draw:rect draw:style-name=\"gr\" text:anchor-type=\"paragraph\" svg:x=\"0cm\" svg:y=\"2cm\" svg:width=\"5cm\" "
      "svg:height=\"3cm\"/>"
      "<draw:ellipse draw:style-name=\"gr\" text:anchor-type=\"paragraph\" svg:x=\"7cm\" svg:y=\"2cm\" "
      "svg:width=\"4cm\" svg:height=\"3cm\"/>"
      "<draw:line draw:style-name=\"gr\" text:anchor-type=\"paragraph\" svg:x1=\"0cm\" svg:y1=\"6.5cm\" svg:x2=\"15cm\" "
      "svg:y2=\"6.5cm\"/>"
      "<draw:polyline draw:style-name=\"gr\" text:anchor-type=\"paragraph\" svg:x=\"12cm\" svg:y=\"2cm\" "
      "svg:width=\"4cm\" svg:height=\"3cm\" svg:viewBox=\"0 0 4000 3000\" draw:points=\"0,3000 1000,0 2000,3000 "
      "3000,0 4000,3000\"/>";
  return "<text:p>" + Sample(10, n) + shapes + Picture("png1", png, "0cm") + Picture("jpeg", Encoded(true), "6cm") +
         "</text:p>\n" + Paragraph(Sample(10, n) + Picture("png2", png, "0cm"), "N");
}

// Inserted into every fixture just before its automatic styles close; only the list body refers to
// it.
const char* const kListStyle =
    "<text:list-style style:name=\"LB\"><text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"•\">"
    "<style:list-level-properties text:space-before=\"0.6cm\" text:min-label-width=\"0.6cm\"/>"
    "</text:list-level-style-bullet></text:list-style>";

// The streams, the summary and the number of picture records of a presentation as olefile reads them.
constexpr const char* kOlefileReport = R"(import sys, olefile
ole = olefile.OleFileIO(sys.argv[1])
print("streams", "|".join(sorted("/".join(e) for e in ole.listdir())))
m = ole.get_metadata()
for key in ("title", "subject", "author", "keywords", "comments"):
    value = getattr(m, key)
    print(key, (value.decode("cp1252") if isinstance(value, bytes) else value or "").strip())
print("slides", m.slides)
pictures = 0
if ole.exists("Pictures"):
    data = ole.openstream("Pictures").read()
    at = 0
    while at + 8 <= len(data):
        at += 8 + int.from_bytes(data[at + 4:at + 8], "little")
        pictures += 1
print("pictures", pictures)
)";

// Each line is split at its first blank, so values may hold blanks themselves: the key "streams"
// keeps "Current User" whole. An empty property gives an empty value, and so does a key that was
// never printed when it is looked up with [].
std::map<std::string, std::string> Report(const fs::path& AFile) {
  std::map<std::string, std::string> report;
  std::istringstream lines(RunReferenceTool({"/usr/bin/python3", "-c", kOlefileReport, AFile.string()}, AFile, true).Output);
  for (std::string line; std::getline(lines, line);) {
    const size_t blank = line.find(' ');
    report[line.substr(0, blank)] = blank == std::string::npos ? "" : line.substr(blank + 1);
  }
  return report;
}

// The value of a field in pdfinfo's output, or empty where the field is absent. The name must
// start a line and be followed by its colon. For "Pages" in "Title:   Plan\nPages:   3\n" the
// newline is found at 13, the search for a non-blank starts at 20, and the value runs from 23 up
// to the next newline: "3".
std::string InfoField(const std::string& AInfo, const std::string& AField) {
  const size_t at = AInfo.find("\n" + AField + ":");
  if (at == std::string::npos && AInfo.rfind(AField + ":", 0) != 0) return {};
  // With an empty value the first non-blank is the line's own newline, which gives a length of 0.
  const size_t start = AInfo.find_first_not_of(' ', (at == std::string::npos ? 0 : at + 1) + AField.size() + 1);
  return AInfo.substr(start, AInfo.find('\n', start) - start);
}

// Without a "Pages" line the text is empty, and atoi makes it 0.
int PageCount(const fs::path& APdf) {
  return std::atoi(InfoField(RunReferenceTool({"pdfinfo", APdf.string()}, APdf).Output, "Pages").c_str());
}

// A PDF to convert. Fixtures also have their pages' ink compared; corpus files are held to pages,
// words, streams and summary only. RepeatedPictures of 0 means that the number of records is not
// checked.
struct TSource {
  std::string Name;
  fs::path Pdf;
  bool Fixture = false;
  int RepeatedPictures = 0;  // picture records of a document whose one picture shows twice
};

// LibreOffice runs in two batches: the fixtures into PDF, then all presentations back into PDF.
// Results are matched by index, pdfs[i] to fixtures[i] and renderings[k] to written[k], so the
// lists must be filled in step. Besides the expectations, good gathers the outcome for each
// presentation, for the count at the end.
TEST(PptGroundTruth, PresentationsKeepPagesWordsSummaryAndInk) {
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  const std::vector<std::pair<std::string, std::string>> fixtures = {
      {"headings", Document(HeadingsBody())},
      {"columns", Document(ColumnsBody(), "<style:columns fo:column-count=\"2\" fo:column-gap=\"1cm\"/>")},
      {"tabs", Document(TabsBody())},
      {"list", Document(ListBody())},
      {"landscape", Document(LandscapeBody())},
      {"shapes", Document(ShapesBody())}};
  std::vector<TLibreOfficeJob> jobs;
  for (const auto& fixture : fixtures) {
    std::string fodt = fixture.second;
    // Replacing zero characters inserts the style before the closing tag.
    fodt.replace(fodt.find("</office:automatic-styles>"), 0, kListStyle);
    jobs.push_back({fodt, "fodt", "pdf"});
  }
  const std::vector<fs::path> pdfs = LibreOfficeConvertAll(jobs);
  const fs::path dir = ScratchDir("ppt_groundtruth");
  std::vector<TSource> sources;
  for (size_t i = 0; i < fixtures.size(); ++i) {
    ASSERT_FALSE(pdfs[i].empty()) << fixtures[i].first;
    const fs::path pdf = dir / (fixtures[i].first + ".pdf");
    // The copy carries the fixture's name, which then names the presentation and is looked for in
    // its comment property.
    fs::copy_file(pdfs[i], pdf, fs::copy_options::overwrite_existing);
    sources.push_back({fixtures[i].first, pdf, true, fixtures[i].first == "shapes" ? 2 : 0});
  }
  // Corpus files join in where present: the six fixtures alone make 12 presentations, with all
  // four files 20.
  for (const char* name : {"py-pdf-sample-files/003-pdflatex-image_pdflatex-image.pdf",
                           "py-pdf-sample-files/024-annotations_annotated_pdf.pdf",
                           "py-pdf-sample-files/026-latex-multicolumn_multicolumn.pdf",
                           "pdfplumber-tests/tests_pdfs_nics-background-checks-2015-11-rotated.pdf"})
    if (!CorpusDir().empty() && fs::exists(CorpusDir() / name)) sources.push_back({name, CorpusDir() / name});

  std::vector<TLibreOfficeJob> presentations;
  std::vector<std::pair<size_t, fs::path>> written;  // source, presentation
  // Both passes write files of the same names, so each has its own directory. The name "shapes"
  // also tells the passes apart when the pictures are counted below.
  for (const bool painted : {false, true}) {
    const fs::path out = dir / (painted ? "painted" : "shapes");
    for (size_t s = 0; s < sources.size(); ++s) {
      RunProgram({VELLICOR_PROGRAM, "--export", "--quiet", "--overwrite", "yes", "--format", "ppt", "--drawings-as-image",
                  painted ? "yes" : "no", "-o", out.string(), sources[s].Pdf.string()});
      const fs::path ppt = out / (sources[s].Pdf.stem().string() + ".ppt");
      ASSERT_TRUE(fs::exists(ppt)) << ppt;
      written.push_back({s, ppt});
      presentations.push_back({ReadFileBytes(ppt), "ppt", "pdf", "MS PowerPoint 97"});
    }
  }
  const std::vector<fs::path> renderings = LibreOfficeConvertAll(presentations);
  int agree = 0, sequences = 0;
  std::vector<double> inks;
  for (size_t k = 0; k < written.size(); ++k) {
    const TSource& source = sources[written[k].first];
    const fs::path& ppt = written[k].second;
    SCOPED_TRACE(ppt.string());
    // A presentation without a rendering leaves the loop early and is never added to agree, so it
    // fails the final count as well.
    bool good = !renderings[k].empty();
    EXPECT_FALSE(renderings[k].empty()) << "LibreOffice wrote no PDF";
    if (!good) continue;
    const int pages = PageCount(source.Pdf);
    good &= PageCount(renderings[k]) == pages;
    EXPECT_EQ(PageCount(renderings[k]), pages);

    const std::vector<std::string> expected = Words(RunReferenceTool({"pdftotext", source.Pdf.string(), "-"}, source.Pdf).Output);
    const std::vector<std::string> got = Words(RunReferenceTool({"pdftotext", renderings[k].string(), "-"}, renderings[k]).Output);
    // Three edits against 100 expected words give 0.97. A source without words counts as 1, which
    // avoids dividing by zero.
    const double similarity =
        expected.empty() ? 1.0 : 1.0 - static_cast<double>(WordEditDistance(expected, got)) / static_cast<double>(expected.size());
    // LibreOffice sets a line with its own word widths: a word that runs past the next tab stop sends
    // the following word on to a later stop, and neighbouring columns' boxes (026 in a wider font than
    // Computer Modern) or a turned page's overlap, which pdftotext then reads in another order. The
    // words are held as a multiset, their sequence is reported.
    const double f1 = WordF1(got, expected);
    std::printf("%s: word similarity %.4f, F1 %.4f\n", ppt.filename().string().c_str(), similarity, f1);
    sequences += similarity >= kSequenceBar;
    good &= f1 >= kWordBar;
    EXPECT_GE(f1, kWordBar);

    std::map<std::string, std::string> report = Report(ppt);
    // The stream list must match the counted records: Pictures is expected exactly when there is
    // at least one.
    const bool pictures = std::stoi(report["pictures"]) > 0;
    // The first literal is split after \x05 because the D that follows is a hex digit and would be
    // read as part of the escape. The names stand in the sorted order in which the script prints
    // them.
    const std::string streams = std::string("\x05" "DocumentSummaryInformation|\x05" "SummaryInformation|Current User|") +
                                (pictures ? "Pictures|" : "") + "PowerPoint Document";
    good &= report["streams"] == streams;
    EXPECT_EQ(report["streams"], streams);
    const std::string info = RunReferenceTool({"pdfinfo", source.Pdf.string()}, source.Pdf).Output;
    // A field the source lacks is empty on both sides and so agrees.
    for (const auto& [key, field] : std::vector<std::pair<std::string, std::string>>{
             {"title", "Title"}, {"subject", "Subject"}, {"author", "Author"}, {"keywords", "Keywords"}}) {
      good &= report[key] == InfoField(info, field);
      EXPECT_EQ(report[key], InfoField(info, field)) << key;
    }
    // Only the beginning and the ending, with the source's file name, are fixed; what stands
    // between is not compared. The size is tested first, as the unsigned subtraction would wrap on
    // a shorter comment. A wrong ending has no expectation of its own: it clears good and shows in
    // the final count.
    const std::string comment = report["comments"], tail = ". Datei: " + source.Pdf.filename().string();
    good &= comment.rfind("Exportiert mit vellicor ", 0) == 0 && comment.size() > tail.size() &&
            comment.compare(comment.size() - tail.size(), tail.size(), tail) == 0;
    EXPECT_EQ(comment.substr(0, 24), "Exportiert mit vellicor ");
    good &= report["slides"] == std::to_string(pages);
    EXPECT_EQ(report["slides"], std::to_string(pages));
    // Held only for the export with drawings as shapes: one record for the JPEG and one for the
    // PNG shown on both pages.
    if (source.RepeatedPictures && ppt.parent_path().filename() == "shapes") {
      good &= std::stoi(report["pictures"]) == source.RepeatedPictures;
      EXPECT_EQ(std::stoi(report["pictures"]), source.RepeatedPictures) << "the repeated PNG is stored once";
    }
    if (!source.Fixture) {
      agree += good;
      continue;
    }
    // Pages are compared at 72 ppi, and one that cannot be rendered on either side is left out.
    // The overlap does not enter good; it is judged over all pages after the loop.
    for (int page = 1; page <= pages; ++page) {
      TRgbImage ours, reference;
      if (!PdftoppmPage(renderings[k], page, 72, ours) || !PdftoppmPage(source.Pdf, page, 72, reference)) continue;
      inks.push_back(InkOverlap(ours, reference));
    }
    agree += good;
  }
  std::sort(inks.begin(), inks.end());
  // The figures printed below read the first, middle and last value, so there must be at least
  // one.
  ASSERT_FALSE(inks.empty());
  // A page exactly at the bar passes.
  const size_t below = static_cast<size_t>(std::count_if(inks.begin(), inks.end(), [](double AInk) { return AInk < kInkBar; }));
  std::printf("ink overlap: min %.3f, median %.3f, max %.3f over %zu pages, %zu below %.2f\n", inks.front(),
              inks[inks.size() / 2], inks.back(), inks.size(), below, kInkBar);
  EXPECT_EQ(below, 0u);
  std::printf("word sequence: %d of %zu documents at %.2f\n", sequences, written.size(), kSequenceBar);
  std::printf("ppt: %d of %zu documents agree\n", agree, written.size());
  // Every presentation has to agree in both passes; a single failed check above makes the count
  // fall short.
  EXPECT_EQ(agree, static_cast<int>(written.size()));
}

}  // namespace
}  // namespace vl::test::ppt_truth
