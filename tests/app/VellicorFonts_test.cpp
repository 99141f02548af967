// A serif document in bold and italic as a reader of each export sees it: HTML 5 pages whose fonts
// Chromium takes, drawings that name their kind of face, and a presentation that LibreOffice sets in
// the same faces with the page's words. Subsets whose codes are no characters (a ligature, a bullet)
// read and look as on the page in DOCX, RTF, HTML and PowerPoint; RTF and Word 2003 XML, which carry no
// font programs, name installed faces that look alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "PageComparison.h"
#include "ProgramFixture.h"
#include "TestSupport.h"
#include "export/pipeline/TextPdfs.h"
#include "export/pipeline/WordCompare.h"
#include "pdf/core/PDF.Filters.h"
#include "render/RenderPage.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

class VellicorFonts : public ProgramFixture {
 protected:
  VellicorFonts() : ProgramFixture("app_fonts_") {}
  // The serif page with its bold and italic words, as LibreOffice writes it with its fonts embedded.
  fs::path SerifPdf() {
    const std::string styles =
        "<style:style style:name=\"B\" style:family=\"text\"><style:text-properties fo:font-weight=\"bold\"/>"
        "</style:style><style:style style:name=\"I\" style:family=\"text\"><style:text-properties "
        "fo:font-style=\"italic\"/></style:style>";
    const std::string body =
        "<text:p>Plain serif words open the page, <text:span text:style-name=\"B\">bold words follow</text:span> "
        "and <text:span text:style-name=\"I\">italic words close</text:span> it.</text:p>";
    const fs::path pdf = LibreOfficePdf(FodtDocument(body, "0.4cm", styles));
    return pdf.empty() ? pdf : CopyIn(pdf, "serif.pdf");
  }
  std::vector<fs::path> Files(const std::string& AExtension) const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(Out))
      if (entry.path().extension() == AExtension) files.push_back(entry.path());
    return files;
  }
};

TEST_F(VellicorFonts, HtmlPagesEmbedFontsChromiumTakesWithTheirWeightAndSlant) {
  if (!HaveLibreOffice() || FindProgram("chromium").empty()) GTEST_SKIP() << "LibreOffice or Chromium absent";
  std::vector<fs::path> pdfs = {SerifPdf()};
  ASSERT_FALSE(pdfs[0].empty());
  // A subset of a face that is not installed, whose extracted program the page carries.
  const fs::path neue = CorpusDir() / "pdfplumber-tests" / "tests_pdfs_issue-987-test.pdf";
  if (fs::exists(neue)) pdfs.push_back(CopyIn(neue, "neue.pdf"));
  std::vector<std::string> args = {"--format", "html", "--standard", "html5", "--font-embedding", "yes",
                                   "--outline-mode", "none"};
  ASSERT_EQ(RunExport(args, {pdfs.begin()->string()}).ExitCode, 0);
  if (pdfs.size() > 1) ASSERT_EQ(RunExport(args, {pdfs[1].string()}).ExitCode, 0);
  std::vector<fs::path> fonts = Files(".ttf"), woffs = Files(".woff");
  fonts.insert(fonts.end(), woffs.begin(), woffs.end());
  ASSERT_FALSE(fonts.empty());
  for (const fs::path& font : fonts)
    EXPECT_EQ(RunProgram({"ots-sanitize", font.string(), (Dir / "sanitized.ttf").string()}).ExitCode, 0) << font;
  const std::vector<fs::path> pages = Files(".html");
  ASSERT_EQ(pages.size(), pdfs.size());
  std::string all;
  for (const fs::path& page : pages) {
    all += ReadFileBytes(UTF8ToString(page.string()));
    const TProgramResult shown = RunProgram({"chromium", "--headless", "--no-sandbox", "--enable-logging=stderr",
                                             "--v=0", "--user-data-dir=" + (Dir / "chromium").string(), "--dump-dom",
                                             "file://" + page.string()},
                                            true);
    EXPECT_EQ(shown.Output.find("OTS parsing error"), std::string::npos) << shown.Output;
    EXPECT_EQ(shown.Output.find("Failed to decode downloaded font"), std::string::npos) << shown.Output;
  }
  EXPECT_NE(all.find("\"Liberation Serif\",serif;font-size:11px;font-weight:700;font-style:normal"), std::string::npos);
  EXPECT_NE(all.find("\"Liberation Serif\",serif;font-size:11px;font-weight:400;font-style:italic"), std::string::npos);
  EXPECT_NE(all.find(">bold</span>"), std::string::npos);
  if (pdfs.size() < 2) return;
  EXPECT_EQ(Files(".ttf").size(), 1u);
  EXPECT_NE(all.find("\"Helvetica Neue\",\"Arial\",\"Liberation Sans\",sans-serif"), std::string::npos) << all;
  EXPECT_NE(all.find("format(\"truetype\"); font-weight:700; font-style:normal;"), std::string::npos) << all;
}

TEST_F(VellicorFonts, DrawingsNameTheKindOfFaceWithItsWeightAndSlant) {
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  const fs::path pdf = SerifPdf();
  ASSERT_FALSE(pdf.empty());
  ASSERT_EQ(RunExport({"--format", "svg"}, {pdf.string()}).ExitCode, 0);
  const std::vector<fs::path> drawings = Files(".svg");
  ASSERT_EQ(drawings.size(), 1u);
  const std::string svg = ReadFileBytes(UTF8ToString(drawings[0].string()));
  EXPECT_NE(svg.find("font-family=\"&apos;Liberation Serif&apos;, serif\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("<tspan font-family=\"&apos;Liberation Serif&apos;, serif\" font-weight=\"bold\">bold"),
            std::string::npos) << svg;
  EXPECT_NE(svg.find("font-style=\"italic\">italic"), std::string::npos);
  EXPECT_NE(svg.find("textLength="), std::string::npos);
  if (!FindProgram("rsvg-convert").empty())
    EXPECT_EQ(RunProgram({"rsvg-convert", "-f", "pdf", "-o", (Dir / "drawing.pdf").string(), drawings[0].string()}, true)
                  .ExitCode,
              0);
}

TEST_F(VellicorFonts, APresentationKeepsTheFacesAndTheWordsInLibreOffice) {
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  const fs::path pdf = SerifPdf();
  ASSERT_FALSE(pdf.empty());
  ASSERT_EQ(RunExport({"--format", "ppt"}, {pdf.string()}).ExitCode, 0);
  const std::vector<fs::path> presentations = Files(".ppt");
  ASSERT_EQ(presentations.size(), 1u);
  const fs::path shown =
      LibreOfficeConvert(ReadFileBytes(UTF8ToString(presentations[0].string())), "ppt", "pdf");
  ASSERT_FALSE(shown.empty());
  const std::string fonts = RunProgram({"pdffonts", shown.string()}).Output;
  EXPECT_NE(fonts.find("LiberationSerif-Bold"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("LiberationSerif-Italic"), std::string::npos) << fonts;
  EXPECT_EQ(fonts.find("DejaVu"), std::string::npos) << fonts;
  const double f1 = WordF1(Words(RunProgram({"pdftotext", shown.string(), "-"}).Output),
                           Words(RunProgram({"pdftotext", pdf.string(), "-"}).Output));
  EXPECT_GE(f1, 0.95);
}

// A Type 1 program, which the system draws through an installed face, is still described by the name
// the document gives it: the runs of a serif ask the reader for a serif.
TEST_F(VellicorFonts, AType1SerifIsWrittenAsASerif) {
  const std::string program = "%!PS-AdobeFont-1.0: T 001\n10 dict begin\n/FontName /T def\n/FontType 1 def\n"
                              "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n/FontBBox {0 0 1000 1000} readonly def\n"
                              "/Encoding StandardEncoding def\ncurrentdict end\ndup /FontName get exch definefont pop\n";
  const fs::path pdf = Write(
      "type1.pdf",
      BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 100] /Resources << /Font << /F1 5 0 R >> >> "
                "/Contents 4 0 R >>",
                StreamObject("", "BT /F1 12 Tf 20 50 Td (Words in a bookish face) Tj ET"),
                "<< /Type /Font /Subtype /Type1 /BaseFont /QWERTY+Baskerville-Roman /FontDescriptor 6 0 R >>",
                "<< /Type /FontDescriptor /FontName /QWERTY+Baskerville-Roman /Flags 4 /FontBBox [0 -200 1000 900] "
                "/ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 /FontFile 7 0 R >>",
                StreamObject("/Length1 " + std::to_string(program.size()) + " /Length2 0 /Length3 0", program)}));
  ASSERT_EQ(RunExport({"--format", "docx"}, {pdf.string()}).ExitCode, 0);
  const std::string document = RunProgram({"unzip", "-p", (Out / "type1.docx").string(), "word/document.xml"}).Output;
  EXPECT_NE(document.find("w:ascii=\"Times New Roman\""), std::string::npos) << document;
}

// A face of a page of monospaced words (600 units wide), each in its own font with a descriptor whose
// stem is as wide as a bold face's, as producers write without measuring.
struct TFace {
  std::string Name, Word, ProgramKey, ProgramDict, Program;
  bool Bold;
};

// The installed Liberation Mono face ("Regular", "Bold") as a TrueType program that is no installed font:
// its outlines and ascent moved, its family renamed, every glyph AAdvance thousandths of the em wide.
std::string UnknownMonoProgram(const fs::path& ADir, const std::string& AFace, const std::string& AFamily,
                               int AAdvance = 600) {
  const char* const script = R"(import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
glyf = font['glyf']
advance = round(int(sys.argv[4]) * font['head'].unitsPerEm / 1000)
for name in font.getGlyphOrder():
    if glyf[name].numberOfContours > 0:
        glyf[name].coordinates.translate((1, 0))
        glyf[name].recalcBounds(glyf)
    font['hmtx'][name] = (advance, font['hmtx'][name][1])
font['hhea'].ascent += 3
for record in font['name'].names:
    if record.nameID in (1, 3, 4, 6, 16):
        record.string = sys.argv[2]
font.save(sys.argv[3])
)";
  const fs::path out = ADir / (AFamily + ".ttf");
  const std::string source = "/usr/share/fonts/truetype/liberation2/LiberationMono-" + AFace + ".ttf";
  if (RunProgram({"/usr/bin/python3", "-c", script, source, AFamily, out.string(), std::to_string(AAdvance)})
          .ExitCode != 0)
    return {};
  return ReadFileBytes(out);
}

// With AAgain each line holds its word a second time after a wide gap of the font's spaces, which Word
// documents fill with a tab in that font. Every character is AWidth thousandths of the em wide.
std::string FacesPdf(const std::vector<TFace>& AFaces, bool AAgain = false, int AWidth = 600) {
  std::string widths;
  for (int code = 32; code < 127; ++code) widths += std::to_string(AWidth) + " ";
  std::string fonts, content;
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                      "", ""};
  for (size_t i = 0; i < AFaces.size(); ++i) {
    const TFace& face = AFaces[i];
    const size_t font = objects.size() + 1;
    fonts += "/F" + std::to_string(i) + " " + std::to_string(font) + " 0 R ";
    content += "BT /F" + std::to_string(i) + " 12 Tf 20 " + std::to_string(120 - 25 * i) + " Td (" + face.Word +
               (AAgain ? std::string(16, ' ') + face.Word : std::string()) + ") Tj ET\n";
    objects.push_back("<< /Type /Font /Subtype /" + std::string(face.ProgramKey == "FontFile2" ? "TrueType" : "Type1") +
                      " /BaseFont /QWERTY+" + face.Name + " /Encoding /WinAnsiEncoding /FirstChar 32 /LastChar 126 "
                      "/Widths [" + widths + "] /FontDescriptor " + std::to_string(font + 1) + " 0 R >>");
    std::string descriptor = "<< /Type /FontDescriptor /FontName /QWERTY+" + face.Name +
                             " /Flags 32 /FontBBox [0 -200 1000 900] /ItalicAngle 0 /Ascent 900 /Descent -200 "
                             "/CapHeight 700 /StemV 300";
    if (!face.ProgramKey.empty()) descriptor += " /" + face.ProgramKey + " " + std::to_string(font + 2) + " 0 R";
    objects.push_back(descriptor + " >>");
    if (!face.ProgramKey.empty()) objects.push_back(StreamObject(face.ProgramDict, face.Program));
  }
  objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 360 140] /Resources << /Font << " + fonts +
               ">> >> /Contents 4 0 R >>";
  objects[3] = StreamObject("", content);
  return BuildPdf(objects);
}

// Faces whose names name no weight: the runs are bold where the embedded program says so (a TrueType
// program's weight class, a compact program's weight word), regular where it says regular or is absent.
TEST_F(VellicorFonts, TheProgramNotTheStemWidthMakesANamelessFaceBold) {
  const std::string compact = "/usr/share/fonts/opentype/urw-base35/NimbusMonoPS-";
  const std::vector<TFace> faces = {
      {"Quillfeather", "Heavyface", "FontFile2", "", UnknownMonoProgram(Dir, "Bold", "Quillfeather"), true},
      {"Plainfeather", "Plainface", "FontFile2", "", UnknownMonoProgram(Dir, "Regular", "Plainfeather"), false},
      {"Inkfeather", "Inkface", "FontFile3", "/Subtype /OpenType", ReadFileBytes(compact + "Bold.otf"), true},
      {"Stemfeather", "Stemface", "", "", "", false}};
  for (const TFace& face : faces) ASSERT_TRUE(face.ProgramKey.empty() || !face.Program.empty()) << face.Name;
  ASSERT_EQ(RunExport({"--format", "docx"}, {Write("stems.pdf", FacesPdf(faces)).string()}).ExitCode, 0);
  const std::string document = RunProgram({"unzip", "-p", (Out / "stems.docx").string(), "word/document.xml"}).Output;
  for (const TFace& face : faces) {
    const size_t text = document.find(">" + face.Word + "<");
    ASSERT_NE(text, std::string::npos) << face.Word << "\n" << document;
    const size_t run = document.rfind("<w:r>", text);
    EXPECT_EQ(document.substr(run, text - run).find("<w:b/>") != std::string::npos, face.Bold) << face.Word;
  }
}

// Workbooks, RTF, Word 2003 XML and drawings carry no font programs: where the page's programs are no
// installed font they name the families a reader has, in the page's weight, for the words and for the
// tabs between them, and LibreOffice sets them in those faces.
TEST_F(VellicorFonts, FilesWithoutProgramsNameFacesAReaderHas) {
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  const std::vector<TFace> faces = {
      {"CourierNewPSMT", "Plainf\344ce", "FontFile2", "", UnknownMonoProgram(Dir, "Regular", "CourierNewPSMT"),
       false},
      {"CourierNewPS-BoldMT", "Heavyface", "FontFile2", "", UnknownMonoProgram(Dir, "Bold", "CourierNewPS-BoldMT"),
       true}};
  for (const TFace& face : faces) ASSERT_FALSE(face.Program.empty()) << face.Name;
  const fs::path pdf = Write("courier.pdf", FacesPdf(faces, true));
  // A drawing's text that is not plain ASCII names its font.
  ASSERT_EQ(RunExport({"--format", "dxf"}, {pdf.string()}).ExitCode, 0);
  const std::vector<fs::path> drawings = Files(".dxf");
  ASSERT_EQ(drawings.size(), 1u);
  const std::string drawing = ReadFileBytes(drawings[0]);
  EXPECT_NE(drawing.find("\\FCourier New;"), std::string::npos) << drawing;
  EXPECT_EQ(drawing.find("CourierNewPS"), std::string::npos) << "the drawing names a copy of the program";
  for (const auto& [format, extension] : {std::pair{"xlsx", "xlsx"}, {"rtf", "rtf"}, {"word2003-xml", "xml"}}) {
    ASSERT_EQ(RunExport({"--format", format}, {pdf.string()}).ExitCode, 0) << format;
    const std::string written = ReadFileBytes(Out / ("courier." + std::string(extension)));
    EXPECT_EQ(written.find("CourierNewPS"), std::string::npos) << format << " names a copy of the program";
    const fs::path shown = LibreOfficeConvert(written, extension, "pdf");
    ASSERT_FALSE(shown.empty()) << format;
    const std::string fonts = RunProgram({"pdffonts", shown.string()}).Output;
    for (const char* face : {"LiberationMono-Bold", "LiberationMono "})
      EXPECT_NE(fonts.find(face), std::string::npos) << format << ": " << face << "\n" << fonts;
    EXPECT_EQ(fonts.find("DejaVu"), std::string::npos) << format << "\n" << fonts;
  }
}

// A typewriter face narrower than the family a reader sets it in (Liberation Mono) keeps the width of its
// line: the runs close up their letters by the difference.
TEST_F(VellicorFonts, AFaceAReaderSetsWiderKeepsTheWidthOfItsLine) {
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  const std::string word = "Narrowtypewriterlinesstaynarrow";
  const std::vector<TFace> faces = {
      {"CourierNewPSMT", word, "FontFile2", "", UnknownMonoProgram(Dir, "Regular", "CourierNewPSMT", 525), false}};
  ASSERT_FALSE(faces[0].Program.empty());
  const fs::path pdf = Write("narrow.pdf", FacesPdf(faces, false, 525));
  const double onPage = 12 * 0.525 * static_cast<double>(word.size());
  const std::regex box(R"re(xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)"[^>]*>)re" + word + "<");
  for (const char* format : {"docx", "rtf"}) {
    ASSERT_EQ(RunExport({"--format", format}, {pdf.string()}).ExitCode, 0) << format;
    const fs::path shown = LibreOfficeConvert(ReadFileBytes(Out / ("narrow." + std::string(format))), format, "pdf");
    ASSERT_FALSE(shown.empty()) << format;
    const std::string boxes = RunProgram({"pdftotext", "-bbox", shown.string(), "-"}).Output;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(boxes, match, box)) << format << "\n" << boxes;
    EXPECT_NEAR(std::stod(match[2]) - std::stod(match[1]), onPage, onPage * 0.03) << format;  // before: 14 % wider
  }
}

// fontTools makes two subsets that are no installed font (their outlines and ascent moved): a serif whose
// code "." draws a "ti" ligature, and a symbol font whose "!" draws a bullet; it prints each one's widths
// of the codes 32 to 126.
const char* const kSubsetScript = R"(import sys
from fontTools import subset
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent
from fontTools.ttLib.tables._c_m_a_p import cmap_format_4
def make(source, text, extra, out, family):
    font = TTFont(source)
    options = subset.Options()
    options.glyph_names = True
    options.notdef_outline = True
    options.layout_features = []
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    best = font.getBestCmap()
    codes = {ord(c): best[ord(c)] for c in set(text) if ord(c) < 127}
    glyf, hmtx = font['glyf'], font['hmtx']
    for code, what in extra.items():
        if what == 'ti':
            t, i = best[ord('t')], best[ord('i')]
            ligature = Glyph()
            ligature.numberOfContours = -1
            ligature.components = []
            for name, dx in ((t, 0), (i, hmtx[t][0] - 40)):
                part = GlyphComponent()
                part.glyphName, part.x, part.y, part.flags = name, dx, 0, 4
                ligature.components.append(part)
            font.setGlyphOrder(font.getGlyphOrder() + ['t_i'])
            glyf.glyphOrder = font.getGlyphOrder()
            glyf.glyphs['t_i'] = ligature
            hmtx.metrics['t_i'] = (hmtx[t][0] + hmtx[i][0] - 40, 0)
            font['maxp'].numGlyphs = len(font.getGlyphOrder())
            codes[code] = 't_i'
        else:
            codes[code] = best[ord(what)]
    for name in font.getGlyphOrder():
        if glyf[name].numberOfContours > 0:
            glyf[name].coordinates.translate((1, 0))
    for name in font.getGlyphOrder():
        glyf[name].recalcBounds(glyf)
    table = cmap_format_4(4)
    table.platformID, table.platEncID, table.language = 3, 0, 0
    table.cmap = {0xF000 + code: name for code, name in codes.items()}
    font['cmap'].tables = [table]
    font['hhea'].ascent += 3
    font['post'].formatType = 3.0
    for record in font['name'].names:
        if record.nameID in (1, 3, 4, 6, 16):
            record.string = family
    font.save(out)
    em = font['head'].unitsPerEm
    print(' '.join(str(round(hmtx[codes[c]][0] * 1000 / em)) if c in codes else '0' for c in range(32, 127)))
make('/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf', 'Options of the station and notions in motion',
     {0x2E: 'ti'}, sys.argv[1], 'Ligaturae')
make('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf', '\u25cf', {0x21: '\u25cf'}, sys.argv[2], 'TypoMarkers')
)";

// The map of one- or two-byte codes to the characters written in hexadecimal UTF-16.
std::string ToUnicodeCMap(const std::vector<std::pair<int, std::string>>& APairs, int ACodeBytes = 1) {
  const std::string space = ACodeBytes == 1 ? "<00> <FF>" : "<0000> <FFFF>";
  std::string map = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Codes def /CMapType 2 def\n"
                    "1 begincodespacerange " + space + " endcodespacerange\n" + std::to_string(APairs.size()) + " beginbfchar\n";
  char code[12];
  for (const auto& [value, characters] : APairs) {
    std::snprintf(code, sizeof code, "<%0*X> ", 2 * ACodeBytes, static_cast<unsigned>(value));
    map += code + ("<" + characters + ">\n");
  }
  return map + "endbfchar endcmap CMapName currentdict /CMap defineresource pop end end";
}

// Two bulleted lines whose words hold "ti" ligatures, in the two subsets; empty without fontTools.
std::string LigatureAndBulletPdf(const fs::path& ADir) {
  const TProgramResult made = RunProgram(
      {"/usr/bin/python3", "-c", kSubsetScript, (ADir / "text.ttf").string(), (ADir / "bullet.ttf").string()});
  const size_t split = made.Output.find('\n');
  if (made.ExitCode != 0 || split == std::string::npos) return {};
  std::vector<std::pair<int, std::string>> letters;
  char hex[8];
  for (int code = 32; code < 127; ++code)
    if (code != '.') {
      std::snprintf(hex, sizeof hex, "%04X", code);
      letters.emplace_back(code, hex);
    }
  letters.emplace_back('.', "00740069");
  const std::string text = ReadFileBytes(ADir / "text.ttf"), bullet = ReadFileBytes(ADir / "bullet.ttf");
  const std::string font = " /FirstChar 32 /LastChar 126 /Widths [";
  // The text font's descriptor calls it a serif, as its maker's would.
  const std::string descriptor = " /Type /FontDescriptor /FontBBox [-200 -250 1200 950] /ItalicAngle 0 "
                                 "/Ascent 891 /Descent -216 /CapHeight 662 /StemV 80 ";
  return BuildPdf(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 100] /Resources << /Font << /F1 5 0 R /F2 6 0 R >> >> "
       "/Contents 4 0 R >>",
       StreamObject("", "BT /F2 11 Tf 20 70 Td (!) Tj /F1 11 Tf 14 0 Td (Op.ons of the sta.on) Tj ET\n"
                        "BT /F2 11 Tf 20 52 Td (!) Tj /F1 11 Tf 14 0 Td (no.ons in mo.on) Tj ET"),
       "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Ligaturae" + font + made.Output.substr(0, split) +
           "] /FontDescriptor 7 0 R /ToUnicode 9 0 R >>",
       "<< /Type /Font /Subtype /TrueType /BaseFont /GHIJKL+TypoMarkers" + font + made.Output.substr(split + 1) +
           "] /FontDescriptor 8 0 R /ToUnicode 10 0 R >>",
       "<< /FontName /ABCDEF+Ligaturae /Flags 6" + descriptor + "/FontFile2 11 0 R >>",
       "<< /FontName /GHIJKL+TypoMarkers /Flags 4" + descriptor + "/FontFile2 12 0 R >>", StreamObject("", ToUnicodeCMap(letters)),
       StreamObject("", ToUnicodeCMap({{'!', "25CF"}})), StreamObject("/Length1 " + std::to_string(text.size()), text),
       StreamObject("/Length1 " + std::to_string(bullet.size()), bullet)});
}

// A line set in an embedded TrueType program whose compressed bytes were overwritten in the middle, its
// codes the subset's own, its characters in the ToUnicode map; a line of Helvetica follows.
std::string DamagedProgramPdf(const std::string& AText) {
  std::map<char, int> codeOf;
  std::vector<std::pair<int, std::string>> letters;
  std::string codes, widths;
  char hex[8];
  for (const char c : AText) {
    const auto [known, added] = codeOf.emplace(c, static_cast<int>(codeOf.size()) + 1);
    if (added) {
      std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(c));
      letters.emplace_back(known->second, hex);
      widths += "556 ";
    }
    std::snprintf(hex, sizeof hex, "\\%03o", known->second);
    codes += hex;
  }
  TMemoryStream program(ReadFileBytes("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf")), packed;
  FlateEncode(program, packed);
  std::string data = packed.Data();
  for (size_t i = data.size() / 2 - 500; i < data.size() / 2 + 500; ++i) data[i] = static_cast<char>(i * 131 + 7);
  return BuildPdf(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 200] /Resources << /Font << /F1 5 0 R /F2 8 0 R >> >> "
       "/Contents 4 0 R >>",
       StreamObject("", "BT /F1 24 Tf 40 140 Td (" + codes + ") Tj ET BT /F2 12 Tf 40 100 Td (Another line stays too) Tj ET"),
       "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+LiberationSans /FirstChar 1 /LastChar " +
           std::to_string(letters.size()) + " /Widths [" + widths + "] /ToUnicode 9 0 R /FontDescriptor 6 0 R >>",
       "<< /Type /FontDescriptor /FontName /ABCDEF+LiberationSans /Flags 4 /FontBBox [-200 -300 1200 1000] "
       "/ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 /FontFile2 7 0 R >>",
       StreamObject("/Filter /FlateDecode /Length1 " + std::to_string(program.GetSize()), data),
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
       StreamObject("", ToUnicodeCMap(letters))});
}

// A CID-keyed CFF program of box glyphs for the CIDs 1 to the count, its charstrings between its
// charset and its font dictionaries as font makers lay them out.
constexpr const char* kCidCffScript = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.cffLib import FDArrayIndex, FontDict, FDSelect
names = ['.notdef'] + ['cid%05d' % c for c in range(1, int(sys.argv[1]) + 1)]
fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(names)
fb.setupCharacterMap({})
strings = {}
for i, name in enumerate(names):
    pen = T2CharStringPen(556, None)
    for k in range(8):
        x = 40 + 50 * k + i % 7
        pen.moveTo((x, 0)); pen.lineTo((x + 30, 0)); pen.lineTo((x + 30, 700 - 9 * k)); pen.lineTo((x, 700 - 9 * k))
        pen.closePath()
    strings[name] = pen.getCharString()
fb.setupCFF('ABCDEF+BoxesCid', {'FullName': 'BoxesCid'}, strings, {})
top = fb.font['CFF '].cff.topDictIndex[0]
fd = FontDict()
fd.Private = top.Private
top.FDArray = FDArrayIndex()
top.FDArray.append(fd)
top.FDSelect = FDSelect(numGlyphs=len(names))
top.FDSelect.gidArray = [0] * len(names)
top.ROS = ('Adobe', 'Identity', 0)
top.CIDCount = len(names)
top.rawDict.pop('Private', None)
top.__dict__.pop('Private', None)
sys.stdout.buffer.write(fb.font.getTableData('CFF '))
)";

// A line set by CID in a CID-keyed CFF program, whole or with its compressed bytes stopping in the
// middle of its charstrings, one glyph standing for the two letters "γγ"; a line of Helvetica follows.
// Empty without fontTools.
std::string CidProgramPdf(const std::string& AText, bool ACut) {
  const std::string ligature = "\u03b3\u03b3";
  std::map<std::string, int> cidOf;
  std::vector<std::pair<int, std::string>> letters;
  std::string codes;
  char hex[8];
  for (size_t i = 0; i < AText.size();) {
    size_t length = 1;
    if (AText.compare(i, ligature.size(), ligature) == 0) length = ligature.size();
    else
      while (i + length < AText.size() && (AText[i + length] & 0xC0) == 0x80) ++length;
    const std::string letter = AText.substr(i, length);
    i += length;
    const auto [known, added] = cidOf.emplace(letter, static_cast<int>(cidOf.size()) + 1);
    if (added) {
      std::string units;
      for (const char16_t unit : UTF8ToString(letter)) {
        std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(unit));
        units += hex;
      }
      letters.emplace_back(known->second, units);
    }
    std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(known->second));
    codes += hex;
  }
  const TProgramResult made = RunProgram({"/usr/bin/python3", "-c", kCidCffScript, std::to_string(cidOf.size())});
  if (made.ExitCode != 0 || made.Output.empty()) return {};
  TMemoryStream kept(ACut ? made.Output.substr(0, made.Output.size() / 2) : made.Output), packed;
  FlateEncode(kept, packed);
  // An invalid block follows the bytes that survive a cut.
  const std::string data = packed.Data() + (ACut ? std::string(16, '\xFF') : std::string());
  return BuildPdf(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 200] /Resources << /Font << /F1 5 0 R /F2 8 0 R >> >> "
       "/Contents 4 0 R >>",
       StreamObject("", "BT /F1 24 Tf 40 140 Td <" + codes + "> Tj ET BT /F2 12 Tf 40 100 Td (Another line stays too) Tj ET"),
       "<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+BoxesCid /Encoding /Identity-H /DescendantFonts [6 0 R] "
       "/ToUnicode 9 0 R >>",
       "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /ABCDEF+BoxesCid /CIDSystemInfo << /Registry (Adobe) "
       "/Ordering (Identity) /Supplement 0 >> /FontDescriptor 10 0 R /DW 556 >>",
       StreamObject("/Subtype /CIDFontType0C /Filter /FlateDecode", data),
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
       StreamObject("", ToUnicodeCMap(letters, 2)),
       "<< /Type /FontDescriptor /FontName /ABCDEF+BoxesCid /Flags 4 /FontBBox [0 -200 1000 900] /ItalicAngle 0 "
       "/Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 /FontFile3 7 0 R >>"});
}

const char* const kAngelLine = "\u1f0c\u03b3\u03b3\u03b5\u03bb\u03bf\u03c2 means angel";

// Text set in a font program that cannot be read keeps what the encoding and the ToUnicode map say,
// drawn in a replacement font: the text export and a Word document hold every word, and --verbose says
// which font was damaged. So for a TrueType program overwritten in its middle and for a CID-keyed CFF
// program that stops in its charstrings, whose glyph of two letters keeps both.
TEST_F(VellicorFonts, TextOfADamagedFontProgramKeepsItsWords) {
  const struct {
    const char* Name;
    std::string Line;
    std::string (*Make)(const std::string&);
    const char* Font;
  } cases[] = {
      {"damaged", "Damaged fonts keep their words", DamagedProgramPdf, "ABCDEF+LiberationSans"},
      {"damaged_cid", kAngelLine, [](const std::string& AText) { return CidProgramPdf(AText, true); }, "ABCDEF+BoxesCid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string bytes = c.Make(c.Line);
    if (bytes.empty()) GTEST_SKIP() << "fontTools absent";
    const fs::path pdf = Write(std::string(c.Name) + ".pdf", bytes);
    const std::vector<std::string> words = Words(c.Line + " Another line stays too");
    ASSERT_EQ(Words(RunProgram({"pdftotext", "-enc", "UTF-8", pdf.string(), "-"}).Output), words);
    const TProgramResult text = RunExport({"--verbose", "--encoding", "utf8"}, {pdf.string()});
    ASSERT_EQ(text.ExitCode, 0) << text.Output;
    EXPECT_NE(text.Output.find("Das Schriftprogramm von \"" + std::string(c.Font) + "\" ist beschädigt"), std::string::npos)
        << text.Output;
    const std::string exported = ReadFileBytes(Out / (std::string(c.Name) + ".txt"));
    EXPECT_EQ(Words(exported.substr(exported.starts_with("\xEF\xBB\xBF") ? 3 : 0)), words);
    ASSERT_EQ(RunExport({"--format", "docx"}, {pdf.string()}).ExitCode, 0);
    const std::string document =
        RunProgram({"unzip", "-p", (Out / (std::string(c.Name) + ".docx")).string(), "word/document.xml"}).Output;
    std::string shown;
    const std::regex run("<w:t(?: [^>]*)?>([^<]*)</w:t>");
    for (auto it = std::sregex_iterator(document.begin(), document.end(), run); it != std::sregex_iterator(); ++it)
      shown += (*it)[1].str();
    for (const std::string& word : words) EXPECT_NE(shown.find(word), std::string::npos) << word << " in " << shown;
  }
}

// A glyph of a whole CID-keyed program that stands for two letters gives both in the text export.
TEST_F(VellicorFonts, AGlyphOfTwoLettersInACidProgramGivesBoth) {
  const std::string bytes = CidProgramPdf(kAngelLine, false);
  if (bytes.empty()) GTEST_SKIP() << "fontTools absent";
  const fs::path pdf = Write("whole_cid.pdf", bytes);
  ASSERT_EQ(RunExport({"--encoding", "utf8"}, {pdf.string()}).ExitCode, 0);
  const std::string exported = ReadFileBytes(Out / "whole_cid.txt");
  EXPECT_EQ(Words(exported.substr(exported.starts_with("\xEF\xBB\xBF") ? 3 : 0)),
            Words(std::string(kAngelLine) + " Another line stays too"));
}

TEST_F(VellicorFonts, LigaturesAndBulletsOfSubsetsReadAndLookAsOnThePage) {
  if (!HaveLibreOffice() || FindProgram("chromium").empty()) GTEST_SKIP() << "LibreOffice or Chromium absent";
  const std::string document = LigatureAndBulletPdf(Dir);
  ASSERT_FALSE(document.empty()) << "fontTools made no font";
  const fs::path pdf = Write("ligatures.pdf", document);
  const std::vector<std::string> words = Words(RunProgram({"pdftotext", pdf.string(), "-"}).Output);
  ASSERT_EQ(words, (std::vector<std::string>{"\u25CF", "Options", "of", "the", "station", "\u25CF", "notions", "in",
                                             "motion"}));
  TRgbImage page;
  ASSERT_TRUE(PdftoppmPage(pdf, 1, 144, page));
  for (const char* format : {"docx", "ppt", "html", "rtf"}) {
    const fs::path out = Out / format;
    fs::create_directories(out);
    ASSERT_EQ(RunProgram({VELLICOR_PROGRAM, "--export", "-o", out.string(), "--format", format, pdf.string()}, true,
                         "/dev/null")
                  .ExitCode,
              0)
        << format;
    TRgbImage shown;
    std::string text;
    if (std::string(format) == "html") {
      const fs::path html = out / "ligatures_Page_1.html", shot = Dir / "html.png";
      const std::string profile = "--user-data-dir=" + (Dir / "chromium").string();
      text = RunProgram({"/usr/bin/python3", SourceDir() + "/tests/app/markup_read.py", "words", html.string()}).Output;
      // The page at twice its size, inside the body's border of one pixel; headless Chromium draws
      // nothing in a window much smaller than this one.
      RunProgram({"chromium", "--headless", "--no-sandbox", profile, "--hide-scrollbars", "--force-device-scale-factor=2",
                  "--window-size=600,300", "--screenshot=" + shot.string(), "file://" + html.string()});
      ASSERT_TRUE(PngImage(shot, shown, 2, 2, 600, 200));
    } else {
      const fs::path written = out / (std::string("ligatures.") + format);
      const fs::path rendered = LibreOfficeConvert(ReadFileBytes(written), format, "pdf");
      ASSERT_FALSE(rendered.empty()) << format;
      text = RunProgram({"pdftotext", rendered.string(), "-"}).Output;
      ASSERT_TRUE(PdftoppmPage(rendered, 1, 144, shown)) << format;
    }
    EXPECT_EQ(Words(text), words) << format;
    const double overlap = InkOverlap(shown, page);
    std::cout << format << ": ink overlap " << overlap << "\n";
    EXPECT_GE(overlap, 0.85) << format;
  }
  // LibreOffice reads neither the indents nor the spacing of Word 2003 XML: only its faces are compared.
  ASSERT_EQ(RunExport({"--format", "word2003-xml"}, {pdf.string()}).ExitCode, 0);
  const fs::path rendered = LibreOfficeConvert(ReadFileBytes(Out / "ligatures.xml"), "xml", "pdf");
  ASSERT_FALSE(rendered.empty());
  const std::string fonts = RunProgram({"pdffonts", rendered.string()}).Output;
  EXPECT_NE(fonts.find("LiberationSerif"), std::string::npos) << fonts;
  EXPECT_EQ(fonts.find("DejaVu"), std::string::npos) << fonts;
}

}  // namespace
}  // namespace vl::test
