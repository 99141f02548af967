// The DXF export on documents of known content: LibreOffice texts, drawings, a table and a picture
// converted to PDF, and a PDF with optional content, each exported in every version and read back by
// ezdxf and by LibreOffice Draw.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>

#include "DxfTestSupport.h"
#include "PageComparison.h"
#include "export/pipeline/WordCompare.h"
#include "platform/KV_Classes.h"
#include "platform/KV_Strings.h"
#include "raster/RasterLib.h"
#include "raster/RasterLib_PngBitmap32.h"
#include "render/RenderPage.h"
#include "word/Word2003XML.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

// Points per millimetre, about 2.835. Drawing coordinates are multiplied by it to compare them
// with PDF points, and a page height in points is divided by it: 842 gives about 297.04 mm.
constexpr double kMm = 72 / 25.4;

// Adds the namespaces that the drawing, table and picture markup needs to the root element. The
// document has to contain the anchor, since the result of find is used as it is. The blank at the
// end of each piece keeps the attributes apart.
std::string Namespaced(std::string AFodt) {
  const std::string anchor = "<office:document ";
  AFodt.insert(AFodt.find(anchor) + anchor.size(),
               "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
               "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
               "xmlns:xlink=\"http://www.w3.org/1999/xlink\" ");
  return AFodt;
}

// Unique words: "kalb", "kelb", ... from a counter.
std::string UniqueWord(int ANumber) {
  // The three indexes work like digits of a mixed number, which gives 8 * 5 * 6 = 240 different
  // words before a numeric suffix is needed. 41 takes start 1, vowel 0 and end 1, so "marn"; 240
  // starts over as "kalb" and becomes "kalb1".
  static const char* const kStarts[] = {"k", "m", "t", "r", "s", "p", "v", "n"};
  static const char* const kVowels[] = {"a", "e", "i", "o", "u"};
  static const char* const kEnds[] = {"lb", "rn", "st", "mp", "ck", "nd"};
  return std::string(kStarts[ANumber % 8]) + kVowels[(ANumber / 8) % 5] + kEnds[(ANumber / 40) % 6] +
         (ANumber >= 240 ? std::to_string(ANumber / 240) : "");
}

// One known document with what its export has to show. Either Fodt or PdfBytes is filled, and an
// empty Fodt makes the test write PdfBytes itself instead of asking LibreOffice for a conversion.
// Empty lists and false flags switch off the checks that depend on them.
struct TFixture {
  // Also the base name of the PDF and therefore of the exported drawing; "ocg" is compared by name
  // for the layer check.
  std::string Name;
  std::string Fodt;               // empty for a PDF written here
  std::string PdfBytes;
  std::vector<std::string> Words;  // of the page, in reading order
  std::vector<std::string> Cells;  // the words of the table's cells
  std::vector<std::string> Hidden; // words of hidden optional content
  bool Geometry = false;
  bool Picture = false;
  fs::path Pdf;
};

// Six paragraphs of seven counted words, numbers 0 to 41, and a last paragraph with letters and
// signs outside ASCII. Every word goes into Words as it goes into the body, so the expectation
// can't drift from the document.
TFixture TextFixture() {
  TFixture f{"text"};
  const std::string styles =
      "<style:style style:name=\"P1\" style:family=\"paragraph\"><style:text-properties fo:font-size=\"18pt\" "
      "fo:font-weight=\"bold\"/></style:style><style:style style:name=\"P2\" style:family=\"paragraph\">"
      "<style:text-properties fo:font-size=\"9pt\" fo:font-style=\"italic\"/></style:style>";
  int n = 0;
  std::string body;
  // An empty entry leaves the style attribute out, so that paragraph keeps the default style.
  for (const char* style : {"P1", "", "P2", "", "P1", "P2"}) {
    std::string line;
    for (int i = 0; i < 7; ++i) {
      const std::string word = UniqueWord(n++);
      f.Words.push_back(word);
      line += (i ? " " : "") + word;
    }
    body += std::string("<text:p") + (*style ? std::string(" text:style-name=\"") + style + "\"" : "") + ">" + line +
            "</text:p>\n";
  }
  for (const char* word : {"Größe", "Übermaß", "häufig", "€", "Ω"}) f.Words.push_back(word);
  body += "<text:p>Größe Übermaß häufig € Ω</text:p>\n";
  f.Fodt = Namespaced(FodtDocument(body, "0.3cm", styles));
  return f;
}

TFixture DrawingFixture() {
  TFixture f{"drawing"};
  f.Geometry = true;
  // All shapes share the run-through wrap, so they can overlap the paragraph's area at their own
  // positions instead of being arranged around it.
  const auto graphic = [](const std::string& AName, const std::string& AProps) {
    return "<style:style style:name=\"" + AName + "\" style:family=\"graphic\"><style:graphic-properties " + AProps +
           " style:wrap=\"run-through\" style:run-through=\"foreground\"/></style:style>";
  };
  const std::string styles =
      graphic("g1", "svg:stroke-width=\"0.5pt\" svg:stroke-color=\"#ff0000\" draw:fill=\"none\"") +
      graphic("g2", "svg:stroke-width=\"1pt\" svg:stroke-color=\"#0000ff\" draw:fill=\"none\"") +
      graphic("g3", "svg:stroke-width=\"3pt\" svg:stroke-color=\"#008000\" draw:fill=\"none\"") +
      graphic("g4", "svg:stroke-width=\"1pt\" svg:stroke-color=\"#000000\" draw:stroke=\"dash\" "
                    "draw:stroke-dash=\"Dash1\" draw:fill=\"none\"") +
      graphic("g5", "svg:stroke-width=\"1pt\" svg:stroke-color=\"#800080\" draw:fill=\"none\"") +
      graphic("g6", "draw:stroke=\"none\" draw:fill=\"solid\" draw:fill-color=\"#ffa500\"") +
      graphic("g7", "draw:stroke=\"none\" draw:fill=\"solid\" draw:fill-color=\"#00a0a0\"");
  const auto at = [](const char* AX, const char* AY) {
    return std::string(" text:anchor-type=\"paragraph\" svg:x=\"") + AX + "cm\" svg:y=\"" + AY + "cm\"";
  };
  // The view boxes use 1000 units per centimetre, so the polygon's 5000 by 4000 box fills 5 cm by
  // 4 cm without distortion. The polygon has a concave corner at 2500,2500. The two squares of the
  // path run in opposite directions, so the inner one stays a hole under the nonzero rule as well
  // as the even-odd rule.
  const std::string shapes =
      "<text:p>"
      "<draw:line draw:style-name=\"g1\" text:anchor-type=\"paragraph\" svg:x1=\"1cm\" svg:y1=\"1cm\" svg:x2=\"14cm\" "
      "svg:y2=\"1cm\"/>"
      "<draw:line draw:style-name=\"g2\" text:anchor-type=\"paragraph\" svg:x1=\"1cm\" svg:y1=\"2cm\" svg:x2=\"14cm\" "
      "svg:y2=\"3cm\"/>"
      "<draw:line draw:style-name=\"g3\" text:anchor-type=\"paragraph\" svg:x1=\"1cm\" svg:y1=\"4cm\" svg:x2=\"14cm\" "
      "svg:y2=\"4cm\"/>"
      "<draw:line draw:style-name=\"g4\" text:anchor-type=\"paragraph\" svg:x1=\"1cm\" svg:y1=\"5cm\" svg:x2=\"14cm\" "
      "svg:y2=\"5cm\"/>"
      "<draw:rect draw:style-name=\"g2\"" + at("1", "6") + " svg:width=\"5cm\" svg:height=\"3cm\"/>"
      "<draw:rect draw:style-name=\"g6\"" + at("7", "6") + " svg:width=\"4cm\" svg:height=\"3cm\"/>"
      "<draw:ellipse draw:style-name=\"g5\"" + at("1", "10") + " svg:width=\"6cm\" svg:height=\"4cm\"/>"
      "<draw:polygon draw:style-name=\"g3\"" + at("8", "10") + " svg:width=\"5cm\" svg:height=\"4cm\" "
      "svg:viewBox=\"0 0 5000 4000\" draw:points=\"0,4000 2500,0 5000,4000 2500,2500\"/>"
      "<draw:path draw:style-name=\"g7\"" + at("1", "15") + " svg:width=\"6cm\" svg:height=\"6cm\" "
      "svg:viewBox=\"0 0 6000 6000\" svg:d=\"M0 0L6000 0 6000 6000 0 6000Z M2000 2000L2000 4000 4000 4000 4000 2000Z\"/>"
      "</text:p>\n";
  std::string fodt = Namespaced(FodtDocument(shapes, "0cm", styles));
  // Style g4 refers to Dash1 by name, so the definition has to stand among the document's styles.
  // It is put just before their closing tag, which FodtDocument's text therefore has to contain.
  fodt.insert(fodt.find("</office:styles>"),
              "<draw:stroke-dash draw:name=\"Dash1\" draw:style=\"rect\" draw:dots1=\"1\" draw:dots1-length=\"0.3cm\" "
              "draw:distance=\"0.2cm\"/>");
  f.Fodt = fodt;
  return f;
}

// Three rows of four bordered cells with one word each. The numbers 100 to 111 give twelve
// different words, so a word found in the drawing points to exactly one cell. Each goes into Cells
// for the check of separate texts and into Words for the check of the whole page.
TFixture TableFixture() {
  TFixture f{"table"};
  const std::string styles =
      "<style:style style:name=\"C\" style:family=\"table-cell\"><style:table-cell-properties "
      "fo:border=\"0.5pt solid #000000\" fo:padding=\"0.1cm\"/></style:style>";
  std::string table = "<table:table table:name=\"T\"><table:table-column table:number-columns-repeated=\"4\"/>";
  for (int r = 0; r < 3; ++r) {
    table += "<table:table-row>";
    for (int c = 0; c < 4; ++c) {
      const std::string word = UniqueWord(100 + r * 4 + c);
      f.Cells.push_back(word);
      f.Words.push_back(word);
      table += "<table:table-cell table:style-name=\"C\"><text:p>" + word + "</text:p></table:table-cell>";
    }
    table += "</table:table-row>";
  }
  f.Fodt = Namespaced(FodtDocument(table + "</table:table>\n", "0cm", styles));
  return f;
}

// An opaque picture whose red grows with x and green with y. The largest values, 95 * 2 = 190 and
// 63 * 3 = 189, still fit a byte, so no two pixels are equal and a shifted, mirrored or turned
// copy can't pass the later pixel comparison.
std::string PicturePng() {
  TBitmap32 bitmap;
  bitmap.SetSize(96, 64);
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 96; ++x)
      bitmap.SetPixel(x, y, 0xFF000000u | static_cast<uint32_t>(x * 2) << 16 | static_cast<uint32_t>(y * 3) << 8 | 90);
  return PngBytes(bitmap);
}

// The page holds nothing but the picture, so an export without images has nothing to draw. Base64
// data inside the document spares a second file for the conversion.
TFixture PictureFixture() {
  TFixture f{"picture"};
  f.Picture = true;
  f.Fodt = Namespaced(FodtDocument(
      "<text:p><draw:frame draw:name=\"pic\" text:anchor-type=\"as-char\" svg:width=\"8cm\" svg:height=\"5cm\">"
      "<draw:image><office:binary-data>" + Base64EncodeString(PicturePng()) +
          "</office:binary-data></draw:image></draw:frame></text:p>\n",
      "0cm"));
  return f;
}

// Two content groups, each with a word and a line under it. The OFF array lists object 6, which
// the page knows as oc2, so the second group is hidden. Its word still belongs to Words, because
// an export with layers by color keeps it; the test removes it from the expectation for the layer
// base "none".
TFixture OptionalContentFixture() {
  TFixture f{"ocg"};
  f.Words = {"Sichtbarwort", "Verstecktwort"};
  f.Hidden = {"Verstecktwort"};
  f.PdfBytes = BuildPdf(
      {"<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R 6 0 R] /D << /OFF [6 0 R] >> >> >>",
       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 << /Type /Font /Subtype "
       "/Type1 /BaseFont /Helvetica >> >> /Properties << /oc1 5 0 R /oc2 6 0 R >> >> /Contents 4 0 R >>",
       StreamObject("", "/OC /oc1 BDC BT /F1 14 Tf 72 700 Td (Sichtbarwort) Tj ET 1 0 0 RG 72 690 m 300 690 l S EMC "
                        "/OC /oc2 BDC BT /F1 14 Tf 72 600 Td (Verstecktwort) Tj ET 0 0 1 RG 72 590 m 300 590 l S EMC"),
       "<< /Type /OCG /Name (Sichtbar) >>", "<< /Type /OCG /Name (Verborgen) >>"});
  return f;
}

struct TWordBox {
  std::string Word;
  double XMin, YMin, XMax, YMax;  // points, y downwards
};

// Reads the words and their boxes from the output of pdftotext, one match per word element. These
// boxes are the independent reference for the text positions in the drawing.
std::vector<TWordBox> WordBoxes(const fs::path& APdf) {
  const TProgramResult run = RunReferenceTool({"pdftotext", "-bbox", APdf.string(), "-"}, APdf);
  std::vector<TWordBox> boxes;
  static const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(run.Output.begin(), run.Output.end(), word); it != std::sregex_iterator(); ++it) {
    std::string text = (*it)[5];
    for (const auto& [entity, plain] : std::vector<std::pair<std::string, std::string>>{{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}})
      for (size_t at; (at = text.find(entity)) != std::string::npos;) text.replace(at, entity.size(), plain);
    boxes.push_back({text, std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
  }
  return boxes;
}

// The blank after each text keeps its last word from running into the first word of the next text.
std::vector<std::string> DrawingWords(const nlohmann::json& ADrawing) {
  std::string all;
  for (const auto& text : ADrawing["texts"]) all += text[0].get<std::string>() + " ";
  return Words(all);
}

// Each text's insertion point inside the box of its first word, widened by 1.5 mm.
std::pair<int, int> PlacedTexts(const nlohmann::json& ADrawing, const std::vector<TWordBox>& ABoxes, double APageHeight) {
  // Returns the placed texts and all texts that contain a word; texts without one count in neither
  // number.
  int placed = 0, total = 0;
  // A box serves one text only, so two texts with the same first word need two boxes.
  std::vector<bool> used(ABoxes.size(), false);
  for (const auto& text : ADrawing["texts"]) {
    const std::vector<std::string> words = Words(text[0].get<std::string>());
    if (words.empty()) continue;
    ++total;
    // The drawing measures millimetres upwards from the bottom, the boxes points downwards from
    // the top. A text at 200 mm on a page of 842 points therefore lies at 842 - 566.93 = 275.07.
    const double x = text[1].get<double>() * kMm, y = APageHeight - text[2].get<double>() * kMm;
    const double widen = 1.5 * kMm;
    for (size_t i = 0; i < ABoxes.size(); ++i) {
      const TWordBox& b = ABoxes[i];
      if (used[i] || b.Word != words[0]) continue;
      if (x >= b.XMin - widen && x <= b.XMax + widen && y >= b.YMin - widen && y <= b.YMax + widen) {
        used[i] = true;
        ++placed;
        break;
      }
    }
  }
  return {placed, total};
}

// One export that wrote a drawing, with the options it used. Fixture points into the test's
// vector, which must not grow or go away while runs are in use.
struct TRun {
  const TFixture* Fixture;
  std::string Version, Fill, Layers;
  bool Images = false;
  fs::path Drawing;
};

// Ghostscript writes a comment line after the magic number.
bool ReadPpm(const fs::path& AFile, TRgbImage& AImage) {
  std::string data = ReadFileBytes(AFile);
  // Erases the comment with its line end, from index 3 up to and including the line feed found at
  // position p, which is p - 2 characters. In "P6\n#ab\n" the line feed is at 6, so four
  // characters go and the size line follows the magic number directly. Other data stays as it is.
  if (data.compare(0, 4, "P6\n#") == 0) data.erase(3, data.find('\n', 3) - 2);
  return ParsePpm(data, AImage);
}

// Works in stages: make the PDFs, export each with all option combinations, read all drawings back
// in one go, check them one by one, and finally convert a selection with LibreOffice Draw. The
// expensive tools thus run on batches, and the results are matched to their runs by index.
TEST(DxfExportGroundTruth, KnownDocumentsInEveryVersion) {
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  std::vector<TFixture> fixtures = {TextFixture(), DrawingFixture(), TableFixture(), PictureFixture(),
                                    OptionalContentFixture()};
  const fs::path dir = ScratchDir("dxf_groundtruth");
  std::vector<TLibreOfficeJob> jobs;
  for (const TFixture& f : fixtures)
    if (!f.Fodt.empty()) jobs.push_back({f.Fodt, "fodt", "pdf"});
  const std::vector<fs::path> pdfs = LibreOfficeConvertAll(jobs);
  // Counts only the converted fixtures. It moves on for each fixture with a Fodt and stays put for
  // a PDF written here, so the results line up with the jobs.
  size_t next = 0;
  for (TFixture& f : fixtures) {
    f.Pdf = dir / (f.Name + ".pdf");
    if (f.Fodt.empty()) {
      WriteBytes(f.Pdf, f.PdfBytes);
      continue;
    }
    ASSERT_FALSE(pdfs[next].empty()) << f.Name;
    fs::copy_file(pdfs[next++], f.Pdf);
  }

  std::vector<TRun> runs;
  // Twelve combinations for each of the five fixtures. The picture gives no drawing in its four
  // R12 exports, so 56 of the 60 exports end up in runs when all goes well.
  for (const TFixture& f : fixtures)
    for (const char* version : {"r12", "r2000", "r2004"})
      for (const char* fill : {"full", "outline"})
        for (const char* layers : {"none", "color"}) {
          // Only these runs ask for images; for R12 the picture page is expected to give no file
          // at all.
          const bool images = f.Picture && std::string(version) != "r12";
          TRun run{&f, version, fill, layers, images};
          const fs::path out = dir / (f.Name + "_" + version + "_" + fill + "_" + layers);
          fs::create_directories(out);
          std::vector<std::string> args{"--spec", version, "--fill-draw", fill, "--layer-base", layers};
          if (images) args.insert(args.end(), {"--image-output", "image"});
          const TProgramResult result = RunDxfExport(f.Pdf, out, args);
          ASSERT_EQ(result.ExitCode, 0) << f.Name << " " << version << result.Output;
          run.Drawing = out / (f.Name + ".dxf");
          if (f.Picture && !images) {
            EXPECT_FALSE(fs::exists(run.Drawing)) << "a page of nothing but an image, without images";
            continue;
          }
          ASSERT_TRUE(fs::exists(run.Drawing)) << run.Drawing;
          runs.push_back(run);
        }
  std::vector<fs::path> files;
  for (const TRun& run : runs) files.push_back(run.Drawing);
  const std::vector<nlohmann::json> drawings = ReadDrawings(files);
  // From here on drawings[i] is read as the result of runs[i], so a missing entry has to stop the
  // test.
  ASSERT_EQ(drawings.size(), runs.size());

  std::map<std::string, std::pair<int, int>> agree;  // per version: agreeing, all
  int placed = 0, texts = 0, cellsAgree = 0;
  std::vector<double> overlaps;
  for (size_t i = 0; i < runs.size(); ++i) {
    const TRun& run = runs[i];
    const TFixture& f = *run.Fixture;
    const nlohmann::json& d = drawings[i];
    const std::string what = f.Name + " " + run.Version + " " + run.Fill + " " + run.Layers;
    static const std::map<std::string, std::string> versions = {{"r12", "AC1009"}, {"r2000", "AC1015"}, {"r2004", "AC1018"}};
    const bool good = LoadsCleanly(d) && d["version"] == versions.at(run.Version) && d["insunits"] == 4 &&
                      d["ascii"].get<bool>();
    EXPECT_TRUE(good) << what << d.dump();
    auto& count = agree[run.Version];
    // Counted before the early exit below, so a drawing that fails to load still adds to the total
    // and makes the comparison at the end fail.
    count.first += good;
    ++count.second;
    if (!good) continue;
    // In points. It has to be the height of the fixtures' pages, since text positions are turned
    // upside down with it.
    const double pageHeight = 842;
    if (!f.Words.empty()) {
      std::vector<std::string> expected = f.Words;
      if (run.Layers == "none")
        for (const std::string& hidden : f.Hidden) expected.erase(std::find(expected.begin(), expected.end(), hidden));
      EXPECT_GE(WordF1(DrawingWords(d), expected), 0.98) << what << d["texts"].dump();
      // One combination per version is enough for the positions, and it keeps each text from being
      // counted four times.
      if (run.Fill == "full" && run.Layers == "color") {
        const auto [p, t] = PlacedTexts(d, WordBoxes(f.Pdf), pageHeight);
        placed += p;
        texts += t;
      }
    }
    if (!f.Cells.empty() && run.Fill == "full" && run.Layers == "color") {
      // A cell agrees when exactly one text of the drawing holds its word and that text holds no
      // word of another cell. Two cells joined into one text make both fail. Over three versions
      // the full count is 12 * 3 = 36.
      for (const std::string& cell : f.Cells) {
        int holders = 0;
        bool alone = true;
        for (const auto& text : d["texts"]) {
          const std::vector<std::string> words = Words(text[0].get<std::string>());
          if (std::find(words.begin(), words.end(), cell) == words.end()) continue;
          ++holders;
          for (const std::string& other : f.Cells)
            if (other != cell && std::find(words.begin(), words.end(), other) != words.end()) alone = false;
        }
        cellsAgree += holders == 1 && alone;
      }
    }
    if (f.Geometry && run.Fill == "full") {
      // The reference comes from the PDF alone, so the first run creates it and later runs of the
      // fixture reuse it. At 72 dpi one pixel is one point. Text and images are filtered out,
      // which leaves the ink of lines and areas.
      const fs::path ours = run.Drawing.parent_path() / "ours.ppm", reference = dir / (f.Name + "_gs.ppm");
      if (!fs::exists(reference))
        ASSERT_EQ(RunProgram({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=ppmraw", "-dFILTERTEXT",
                              "-dFILTERIMAGE", "-r72", "-sOutputFile=" + reference.string(), f.Pdf.string()})
                      .ExitCode,
                  0);
      ASSERT_EQ(RunProgram({"/usr/bin/python3", SourceDir() + "/tests/export/vector/dxf_render.py", run.Drawing.string(),
                            ours.string(), "210", std::to_string(842 / kMm)})
                    .ExitCode,
                0)
          << what;
      TRgbImage a, b;
      ASSERT_TRUE(ReadPpm(ours, a) && ReadPpm(reference, b)) << what;
      overlaps.push_back(InkOverlap(a, b));
      EXPECT_GE(overlaps.back(), 0.85) << what;
    }
    if (run.Images) {
      const TProgramResult list = RunReferenceTool({"pdfimages", "-list", f.Pdf.string()}, f.Pdf);
      // The list starts with two heading lines, so three line feeds mean one image.
      const auto listed = std::count(list.Output.begin(), list.Output.end(), '\n') - 2;
      EXPECT_EQ(EntityCount(d, "IMAGE"), listed) << what;
      const fs::path extracted = dir / (f.Name + "_pdfimages");
      // Extracted once per fixture. Every image of a drawing is compared with number 000, which
      // works because the fixture has a single picture.
      if (!fs::exists(extracted.string() + "-000.png"))
        RunProgram({"pdfimages", "-png", f.Pdf.string(), extracted.string()});
      for (const auto& image : d["images"]) {
        const std::string png = image;
        EXPECT_EQ(RunProgram({"pngcheck", "-q", png}).ExitCode, 0) << png;
        // Compares size and RGB pixels after decoding, so different compression of the two PNG
        // files doesn't matter. The line feed in the expected output comes from print.
        const TProgramResult same = RunProgram(
            {"/usr/bin/python3", "-c",
             "import sys; from PIL import Image; a=Image.open(sys.argv[1]).convert('RGB'); "
             "b=Image.open(sys.argv[2]).convert('RGB'); print('same' if a.size==b.size and a.tobytes()==b.tobytes() else 'differ')",
             png, extracted.string() + "-000.png"});
        EXPECT_EQ(same.Output, "same\n") << png;
      }
    }
    if (f.Name == "ocg" && run.Layers == "color") {
      std::map<std::string, int> layers;
      // The second value is the layer's color number, which DXF makes negative for a layer that is
      // switched off. A layer that is missing reads as 0 from the map and fails both checks.
      for (const auto& layer : d["layers"]) layers[layer[0]] = layer[1];
      EXPECT_GT(layers["Sichtbar"], 0) << d.dump();
      EXPECT_LT(layers["Verborgen"], 0) << d.dump();
    }
  }
  std::printf("texts: %d of %d placed\n", placed, texts);
  EXPECT_GE(placed, texts * 95 / 100);
  std::printf("cells: %d of 12 agree\n", cellsAgree / 3);
  EXPECT_EQ(cellsAgree, 12 * 3);
  // Sorted so that the first, middle and last entries are the minimum, median and maximum. Six
  // drawings give index 3, the upper of the two middle values.
  std::sort(overlaps.begin(), overlaps.end());
  if (!overlaps.empty())
    std::printf("geometry: ink overlap min %.3f, median %.3f, max %.3f over %zu drawings\n", overlaps.front(),
                overlaps[overlaps.size() / 2], overlaps.back(), overlaps.size());

  // LibreOffice Draw converts the drawings of every version; its PDF of R12 drawings holds the words.
  std::vector<TLibreOfficeJob> drawJobs;
  // Job k belongs to run drawRuns[k]; the two indexes differ because only some runs are converted.
  std::vector<size_t> drawRuns;
  for (size_t i = 0; i < runs.size(); ++i)
    if (runs[i].Fill == "full" && runs[i].Layers == "color") {
      drawJobs.push_back({ReadFileBytes(runs[i].Drawing), "dxf", "pdf"});
      drawRuns.push_back(i);
    }
  const std::vector<fs::path> converted = LibreOfficeConvertAll(drawJobs);
  std::map<std::string, std::pair<int, int>> draw;
  for (size_t k = 0; k < drawRuns.size(); ++k) {
    const TRun& run = runs[drawRuns[k]];
    const bool ok = !converted[k].empty() && fs::exists(converted[k]);
    EXPECT_TRUE(ok) << "LibreOffice Draw: " << run.Fixture->Name << " " << run.Version;
    draw[run.Version].first += ok;
    ++draw[run.Version].second;
    // A lower limit than for the drawing itself, since here the words have passed through a second
    // conversion and a text extraction.
    if (ok && run.Version == "r12" && !run.Fixture->Words.empty()) {
      const TProgramResult text = RunReferenceTool({"pdftotext", converted[k].string(), "-"}, converted[k]);
      EXPECT_GE(WordF1(Words(text.Output), run.Fixture->Words), 0.95)
          << run.Fixture->Name << ": " << text.Output;
    }
  }
  for (const auto& [version, count] : agree) {
    std::printf("dxf: %d of %d drawings agree (%s), LibreOffice Draw converts %d of %d\n", count.first, count.second,
                version.c_str(), draw[version].first, draw[version].second);
    EXPECT_EQ(count.first, count.second) << version;
  }
}

}  // namespace
}  // namespace vl::test
