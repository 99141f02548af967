// The HTML, EPUB and SVG pages beside the PDF page, as their readers show them: Chromium's picture of a page's
// text alone stands where pdftoppm's picture of the PDF's text alone does, the canvas of an HTML 5 page draws
// dashes, sharply at twice the pixels, stroked text is text in every format, and a drawing keeps each run's style
// to the run and each column's lines apart.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "PageComparison.h"
#include "ProgramFixture.h"
#include "TestSupport.h"
#include "export/excel/TaggedTablePdfs.h"
#include "export/pipeline/TextPdfs.h"
#include "export/pipeline/WordCompare.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

constexpr int kPageWidth = 400, kPageHeight = 300;

// Pages of kPageWidth by kPageHeight points, one content stream each, with Helvetica as F1, its bold as F2 and
// its oblique as F3.
std::string FontsPdf(const std::vector<std::string>& AContents) {
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "",
                                      "<< /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> /F2 << /Type /Font "
                                      "/Subtype /Type1 /BaseFont /Helvetica-Bold >> /F3 << /Type /Font /Subtype /Type1 "
                                      "/BaseFont /Helvetica-Oblique >> >>"};
  std::string kids;
  for (const std::string& content : AContents) {
    const size_t page = objects.size() + 1;
    kids += std::to_string(page) + " 0 R ";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(kPageWidth) + " " +
                      std::to_string(kPageHeight) + "] /Resources << /Font 3 0 R >> /Contents " +
                      std::to_string(page + 1) + " 0 R >>");
    objects.push_back(StreamObject("", content));
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(AContents.size()) + " >>";
  return BuildPdf(objects);
}

std::string Text(const std::string& AFont, double ASize, double AX, double AY, const std::string& AText) {
  std::ostringstream text;
  text << "BT /" << AFont << " " << ASize << " Tf " << AX << " " << AY << " Td (" << AText << ") Tj ET\n";
  return text.str();
}

// A ruled table of four rows under a heading, its columns in 8, 10 and 12 points; and two narrow columns of
// 9 point text 12 points apart, drawn row by row, under a dashed rule. With ARules false, the text alone.
std::vector<std::string> RegisterPages(bool ARules) {
  std::string table = Text("F2", 20, 30, 262, "Register of the rows");
  const double columns[] = {30, 150, 270}, sizes[] = {8, 10, 12};
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 3; ++column)
      table += Text("F1", sizes[column], columns[column], 214 - 40.0 * row,
                    "cell " + std::to_string(row) + " of " + std::to_string(column) + " Hxg");
  if (ARules) {
    table += "0 G 0.5 w\n";
    for (int row = 0; row <= 4; ++row) table += "25 " + std::to_string(236 - 40 * row) + " m 385 " +
                                               std::to_string(236 - 40 * row) + " l S\n";
    for (double x : {25, 145, 265, 385}) table += std::to_string(x) + " 76 m " + std::to_string(x) + " 236 l S\n";
  }
  static const char* const words[] = {"lorem", "ipsum", "dolor", "sit", "amet", "magna", "velit", "nulla"};
  std::string narrow = ARules ? "0 G 1 w [6 3] 0 d 20 270 m 380 270 l S [] 0 d\n" : "";
  for (int line = 0; line < 18; ++line)
    for (int column = 0; column < 2; ++column) {
      std::string text;
      for (int w = 0; w < 5; ++w) text += (w ? " " : "") + std::string(words[(line * 3 + column * 5 + w) % 8]);
      narrow += Text("F1", 9, 20 + 186.0 * column, 250 - 12.0 * line, text);
    }
  return {table, narrow};
}

// The darkness of each row of the image, its first ABorder rows and columns left out.
std::vector<double> InkRows(const TRgbImage& AImage, int32_t ABorder) {
  std::vector<double> rows(static_cast<size_t>(AImage.Height));
  for (int32_t y = ABorder; y < AImage.Height; ++y)
    for (int32_t x = ABorder; x < AImage.Width; ++x) {
      const uint8_t* p = PixelAt(AImage, x, y);
      rows[static_cast<size_t>(y)] += 255 - std::min({p[0], p[1], p[2]});
    }
  return rows;
}

// Pixels that B's ink stands below A's: the lag at which their rows' darkness agrees best, refined between its
// neighbours.
double VerticalShift(const TRgbImage& A, const TRgbImage& B) {
  const std::vector<double> a = InkRows(A, 4), b = InkRows(B, 4);
  const auto correlation = [&](int32_t ALag) {
    double sum = 0;
    for (int32_t y = 0; y < static_cast<int32_t>(a.size()); ++y)
      if (y + ALag >= 0 && y + ALag < static_cast<int32_t>(b.size())) sum += a[y] * b[y + ALag];
    return sum;
  };
  int32_t best = 0;
  for (int32_t lag = -20; lag <= 20; ++lag)
    if (correlation(lag) > correlation(best)) best = lag;
  const double before = correlation(best - 1), at = correlation(best), after = correlation(best + 1);
  const double curvature = before - 2 * at + after;
  return best + (curvature != 0 ? 0.5 * (before - after) / curvature : 0);
}

// Chromium's picture of the page file at twice its pixels, 144 dpi for a page at 72 dpi.
bool Screenshot(const fs::path& APage, const fs::path& AScratch, TRgbImage& AShot) {
  const fs::path shot = AScratch / "shot.png";
  RunProgram({"chromium", "--headless", "--no-sandbox", "--user-data-dir=" + (AScratch / "chromium").string(),
              "--hide-scrollbars", "--force-device-scale-factor=2",
              "--window-size=" + std::to_string(kPageWidth + 10) + "," + std::to_string(kPageHeight + 10),
              "--screenshot=" + shot.string(), "file://" + APage.string()});
  return PngImage(shot, AShot);
}

// The picture of the page with its canvas, pictures, backgrounds and decorations hidden: the text alone.
bool TextAloneShot(const fs::path& APage, const fs::path& AScratch, TRgbImage& AShot) {
  std::string page = ReadFileBytes(APage);
  const size_t head = page.find("</head>");
  if (head == std::string::npos) return false;
  page.insert(head, "<style type=\"text/css\">canvas,img{display:none !important} div{background-image:none "
                    "!important} *{text-decoration:none !important}</style>");
  const fs::path copy = APage.parent_path() / ("alone_" + APage.filename().string());
  std::ofstream(copy, std::ios::binary) << page;
  return Screenshot(copy, AScratch, AShot);
}

class VellicorHtmlRegister : public ProgramFixture {
 protected:
  VellicorHtmlRegister() : ProgramFixture("app_html_register_") {}
  void SetUp() override {
    ProgramFixture::SetUp();
    if (FindProgram("chromium").empty()) GTEST_SKIP() << "Chromium absent";
  }
  // The HTML page of the page number of the one document exported with the flags, or of its book.
  fs::path Page(const std::vector<std::string>& AFlags, const fs::path& APdf, int APage) {
    const fs::path out = Out / AFlags[1] / (AFlags.size() > 3 ? AFlags[3] : "");
    std::vector<std::string> flags = {"--export", "-o", out.string(), "--outline-mode", "none", "--overwrite", "yes"};
    flags.insert(flags.end(), AFlags.begin(), AFlags.end());
    flags.insert(flags.begin(), VELLICOR_PROGRAM);
    flags.push_back(APdf.string());
    if (!fs::exists(out) && RunProgram(flags, true, "/dev/null").ExitCode != 0) return {};
    const std::string stem = APdf.stem().string(), name = stem + "_Page_" + std::to_string(APage);
    if (AFlags[1] != "epub") return out / (name + ".html");
    const TProgramResult page = RunProgram({"unzip", "-p", (out / (stem + ".epub")).string(), "OEBPS/" + name + ".xhtml"});
    std::ofstream(out / (name + ".xhtml"), std::ios::binary) << page.Output;
    return out / (name + ".xhtml");
  }
};

// HTML 4.01 lays a page out in quirks mode, HTML 5 and the book's XHTML in standards mode, in which each line
// also holds the strut of its box's font: the baseline stands where the PDF has it in all three (HTML 5 stood
// 1.5 to 2.5 points lower, the table rules cutting through the text).
TEST_F(VellicorHtmlRegister, TextStandsOnItsBaselineInEveryVariant) {
  const fs::path pdf = Write("register.pdf", FontsPdf(RegisterPages(true)));
  const fs::path alone = Write("alone.pdf", FontsPdf(RegisterPages(false)));
  const std::vector<std::vector<std::string>> variants = {
      {"--format", "html", "--standard", "html401"}, {"--format", "html", "--standard", "html5"}, {"--format", "epub"}};
  for (int page = 1; page <= 2; ++page) {
    TRgbImage reference;
    ASSERT_TRUE(PdftoppmPage(alone, page, 144, reference));
    for (const std::vector<std::string>& flags : variants) {
      const std::string name = flags.back() + " page " + std::to_string(page);
      const fs::path html = Page(flags, pdf, page);
      TRgbImage shot;
      ASSERT_TRUE(!html.empty() && TextAloneShot(html, Dir, shot)) << name;
      const double points = VerticalShift(reference, shot) / 2;
      std::printf("%s: text %.2f points below the PDF's\n", name.c_str(), points);
      EXPECT_LE(std::fabs(points), 0.5) << name;
    }
  }
}

// The darkest pixel of the rows from AFrom to ATo and, along the darkest of them, the runs of ink from ALeft to
// ARight.
struct TRule {
  int Darkest = 255, Runs = 0;
};

TRule RuleAt(const TRgbImage& AImage, int32_t AFrom, int32_t ATo, int32_t ALeft, int32_t ARight) {
  TRule rule;
  int32_t darkestRow = AFrom;
  double mostInk = -1;
  for (int32_t y = AFrom; y <= ATo; ++y) {
    double ink = 0;
    for (int32_t x = ALeft; x < ARight; ++x) {
      const int value = std::min({PixelAt(AImage, x, y)[0], PixelAt(AImage, x, y)[1], PixelAt(AImage, x, y)[2]});
      rule.Darkest = std::min(rule.Darkest, value);
      ink += 255 - value;
    }
    if (ink > mostInk) mostInk = ink, darkestRow = y;
  }
  bool inside = false;
  for (int32_t x = ALeft; x < ARight; ++x) {
    const bool dark = std::min({PixelAt(AImage, x, darkestRow)[0], PixelAt(AImage, x, darkestRow)[1],
                                PixelAt(AImage, x, darkestRow)[2]}) < 128;
    rule.Runs += dark && !inside;
    inside = dark;
  }
  return rule;
}

// Rules of one point on pixel edges of the page (100, 150 and 200 points from its top): at twice the pixels the
// canvas draws each as two black rows, dashed as the PDF dashes it. Drawn at a pixel a point and enlarged, a rule
// was four grey rows, and every rule was solid.
TEST_F(VellicorHtmlRegister, TheCanvasDrawsDashesAtTheReadersPixels) {
  const fs::path pdf = Write("rules.pdf", FontsPdf({"0 G 1 w [6 3] 0 d 20 200 m 380 200 l S [] 0 d 20 150 m 380 150 l S "
                                                    "[2 2] 0 d 20 100 m 380 100 l S"}));
  const fs::path page = Page({"--format", "html", "--standard", "html5"}, pdf, 1);
  ASSERT_FALSE(page.empty());
  TRgbImage picture;
  ASSERT_TRUE(Screenshot(page, Dir, picture));
  const struct {
    int32_t Top;
    int MinRuns, MaxRuns;
  } rules[] = {{100, 30, 45}, {150, 1, 1}, {200, 70, 95}};
  for (const auto& expected : rules) {
    const TRule rule = RuleAt(picture, 2 * expected.Top - 4, 2 * expected.Top + 4, 60, 740);
    EXPECT_LT(rule.Darkest, 60) << expected.Top;
    EXPECT_GE(rule.Runs, expected.MinRuns) << expected.Top;
    EXPECT_LE(rule.Runs, expected.MaxRuns) << expected.Top;
  }
}

// Pixels of the colour (red, green, blue within 60) in the rectangle.
int32_t ColourPixels(const TRgbImage& AImage, int32_t ALeft, int32_t ATop, int32_t ARight, int32_t ABottom,
                     const uint8_t (&AColour)[3]) {
  int32_t count = 0;
  for (int32_t y = ATop; y < std::min(ABottom, AImage.Height); ++y)
    for (int32_t x = ALeft; x < std::min(ARight, AImage.Width); ++x) {
      const uint8_t* p = PixelAt(AImage, x, y);
      count += std::abs(p[0] - AColour[0]) < 60 && std::abs(p[1] - AColour[1]) < 60 && std::abs(p[2] - AColour[2]) < 60;
    }
  return count;
}

// A heading drawn only in outline (render mode 1) is text in every format: the reader strokes it on an HTML 5
// page, lies over its outline in the background of the other pages and strokes it in a drawing. The pages left
// it out.
TEST_F(VellicorHtmlRegister, StrokedTextIsTextWithItsOutline) {
  const fs::path pdf = Write("stroked.pdf", FontsPdf({"BT /F2 36 Tf 1 Tr 1 0 0 RG 1.5 w 40 200 Td (Outlined Head) Tj ET " +
                                                      Text("F1", 12, 40, 150, "Body text")}));
  TRgbImage reference;
  ASSERT_TRUE(PdftoppmPage(pdf, 1, 144, reference));
  const uint8_t red[3] = {255, 0, 0}, white[3] = {255, 255, 255};
  // The heading's box at 144 dpi, and the inside of its O.
  const int32_t redInPdf = ColourPixels(reference, 70, 170, 600, 210, red);
  ASSERT_GT(redInPdf, 1000);
  for (const std::vector<std::string>& flags : std::vector<std::vector<std::string>>{
           {"--format", "html", "--standard", "html5"}, {"--format", "html", "--standard", "html401"}, {"--format", "epub"}}) {
    const fs::path page = Page(flags, pdf, 1);
    ASSERT_FALSE(page.empty()) << flags.back();
    // A book is read by its spine.
    const bool book = flags.back() == "epub";
    const std::string words = RunProgram({"/usr/bin/python3", SourceDir() + "/tests/app/markup_read.py",
                                          book ? "epub" : "words",
                                          (book ? page.parent_path() / "stroked.epub" : page).string()})
                                  .Output;
    EXPECT_EQ(Words(words), (std::vector<std::string>{"Outlined", "Head", "Body", "text"})) << flags.back();
    if (flags.back() != "html5") continue;
    TRgbImage shown;
    ASSERT_TRUE(Screenshot(page, Dir, shown));
    const int32_t redShown = ColourPixels(shown, 70, 170, 600, 210, red);
    EXPECT_GT(redShown, redInPdf / 2);
    EXPECT_LT(redShown, redInPdf * 2);
    EXPECT_GT(ColourPixels(shown, 84, 185, 94, 195, white), 50) << "the O is drawn in outline, not filled";
  }
  ASSERT_EQ(RunExport({"--format", "svg"}, {pdf.string()}).ExitCode, 0);
  const std::string svg = ReadFileBytes(Out / "stroked.svg");
  EXPECT_NE(svg.find("fill=\"none\" stroke=\"red\" stroke-width=\"1.5\""), std::string::npos) << svg;
}

// For each word of the drawing's texts: the word, its weight, its slant and its fill, each inherited through
// the element's pieces.
std::string DrawingWordStyles(const fs::path& ADrawing) {
  const std::string script =
      "import sys\nfrom lxml import etree\n"
      "S = '{http://www.w3.org/2000/svg}'\n"
      "def walk(node, style):\n"
      "    style = dict(style)\n"
      "    for key in ('font-weight', 'font-style', 'fill'):\n"
      "        if node.get(key): style[key] = node.get(key)\n"
      "    parts = [(node.text or '', style)]\n"
      "    for child in node:\n"
      "        parts += walk(child, style)\n"
      "        parts.append((child.tail or '', style))\n"
      "    return parts\n"
      "for text in etree.parse(sys.argv[1]).iter(S + 'text'):\n"
      "    for part, style in walk(text, {'font-weight': 'normal', 'font-style': 'normal', 'fill': 'black'}):\n"
      "        for word in part.split():\n"
      "            print(word, style['font-weight'], style['font-style'], style['fill'])\n";
  return RunProgram({"/usr/bin/python3", "-c", script, ADrawing.string()}, true).Output;
}

// The darkness in the rectangle.
double Ink(const TRgbImage& AImage, int32_t ALeft, int32_t ATop, int32_t ARight, int32_t ABottom) {
  double ink = 0;
  for (int32_t y = ATop; y < std::min(ABottom, AImage.Height); ++y)
    for (int32_t x = ALeft; x < std::min(ARight, AImage.Width); ++x)
      ink += 255 - std::min({PixelAt(AImage, x, y)[0], PixelAt(AImage, x, y)[1], PixelAt(AImage, x, y)[2]});
  return ink;
}

// A bold, a red and an italic word in a line, and a line that starts bold: every word keeps its own style in
// the drawing, and librsvg draws the plain words as thin as pdftoppm does. The line's first style spread over it.
TEST_F(VellicorHtmlRegister, ADrawingKeepsEachRunsStyle) {
  const fs::path pdf = Write(
      "styles.pdf",
      FontsPdf({"BT /F1 12 Tf 40 250 Td (A line with one ) Tj /F2 12 Tf (bold) Tj /F1 12 Tf ( word and a ) Tj 1 0 0 rg "
                "(red) Tj 0 g ( one and ) Tj /F3 12 Tf (italic) Tj /F1 12 Tf ( words.) Tj ET "
                "BT /F2 12 Tf 40 220 Td (Bold) Tj /F1 12 Tf ( starts this line of plain words.) Tj ET"}));
  ASSERT_EQ(RunExport({"--format", "svg"}, {pdf.string()}).ExitCode, 0);
  const fs::path drawing = Out / "styles.svg";
  std::string expected;
  for (const char* word : {"A", "line", "with", "one", "bold", "word", "and", "a", "red", "one", "and", "italic", "words.",
                           "Bold", "starts", "this", "line", "of", "plain", "words."}) {
    const std::string w = word;
    expected += w + (w == "bold" || w == "Bold" ? " bold" : " normal") + (w == "italic" ? " italic" : " normal") +
                (w == "red" ? " red" : " black") + "\n";
  }
  EXPECT_EQ(DrawingWordStyles(drawing), expected);
  const fs::path png = Dir / "styles.png";
  TRgbImage drawn, reference;
  ASSERT_EQ(RunProgram({"rsvg-convert", "-b", "white", "-f", "png", "-o", png.string(), drawing.string()}).ExitCode, 0);
  ASSERT_TRUE(PngImage(png, drawn) && PdftoppmPage(pdf, 1, 72, reference));
  // "starts this line of plain words." at 72 dpi, the same words at pdftoppm's and at librsvg's widths.
  const double ratio = Ink(drawn, 70, 68, 260, 84) / Ink(reference, 70, 68, 260, 84);
  EXPECT_GT(ratio, 0.75);
  EXPECT_LT(ratio, 1.25);
}

// The texts of the page file (the innermost divs of an HTML page, the text elements of a drawing) that reach over
// the strip from ALeft to ARight.
int32_t TextsAcross(const fs::path& AFile, double ALeft, double ARight) {
  const std::string script =
      "import re, sys\nfrom lxml import etree, html\n"
      "path, left, right = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])\n"
      "boxes = []\n"
      "if path.endswith('.svg'):\n"
      "    for t in etree.parse(path).iter('{http://www.w3.org/2000/svg}text'):\n"
      "        boxes.append((float(t.get('x')), float(t.get('textLength') or 0)))\n"
      "else:\n"
      "    for d in html.parse(path).iter('div'):\n"
      "        style = dict(p.split(':', 1) for p in (d.get('style') or '').split(';') if ':' in p)\n"
      "        if d.find('.//div') is None and 'left' in style and 'width' in style:\n"
      "            boxes.append((float(style['left'][:-2]), float(style['width'][:-2])))\n"
      "print(sum(1 for x, w in boxes if x < left and x + w > right))\n";
  const TProgramResult result = RunProgram(
      {"/usr/bin/python3", "-c", script, AFile.string(), std::to_string(ALeft), std::to_string(ARight)}, true);
  return result.ExitCode == 0 ? std::atoi(result.Output.c_str()) : -1;
}

// Two columns of 9 point text justified to 150 points 12 points (1.3 ems) apart, drawn row by row on page 1 and
// column by column on page 2: no text of an HTML page or a drawing reaches over the gap. HTML lines crossed
// gaps of up to 2 ems, and drawings without the page's columns a gap between columns drawn one after the other.
TEST_F(VellicorHtmlRegister, NoLineCrossesTheGapBetweenTwoColumns) {
  static const char* const words[] = {"lorem", "ipsum", "dolor", "sit", "amet", "magna", "velit", "nulla"};
  std::vector<std::string> lines[2];
  for (int column = 0; column < 2; ++column)
    for (int line = 0; line < 18; ++line) {
      std::string text;
      for (int w = 0; w < 5; ++w) text += (w ? " " : "") + std::string(words[(line * 3 + column * 5 + w) % 8]);
      std::ostringstream justified;
      justified << "BT /F1 9 Tf " << (150 - HelveticaWidth(text, 9)) / 4 << " Tw " << 20 + 162 * column << " "
                << 250 - 12 * line << " Td (" << text << ") Tj ET\n";
      lines[column].push_back(justified.str());
    }
  std::string rows, columns;
  for (size_t line = 0; line < lines[0].size(); ++line) rows += lines[0][line] + lines[1][line];
  for (const std::vector<std::string>& column : lines)
    for (const std::string& line : column) columns += line;
  const fs::path pdf = Write("columns.pdf", FontsPdf({rows, columns}));
  // Within the gap from 170 to 182 points.
  const double gapLeft = 171, gapRight = 181;
  for (int page = 1; page <= 2; ++page) {
    const fs::path html = Page({"--format", "html", "--standard", "html5"}, pdf, page);
    ASSERT_FALSE(html.empty());
    EXPECT_EQ(TextsAcross(html, gapLeft, gapRight), 0) << "html page " << page;
  }
  ASSERT_EQ(RunExport({"--format", "svg"}, {pdf.string()}).ExitCode, 0);
  for (int page = 1; page <= 2; ++page)
    EXPECT_EQ(TextsAcross(Out / ("columns_SEITE" + std::to_string(page) + ".svg"), gapLeft, gapRight), 0)
        << "svg page " << page;
}

}  // namespace
}  // namespace vl::test
