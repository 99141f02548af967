// Text set in Type 3 fonts as a user reads each export: its words come out in Word, PowerPoint, HTML and
// SVG as they do in the text export, and a glyph that names no character is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "TestSupport.h"
#include "export/pipeline/TextPdfs.h"
#include "export/pipeline/WordCompare.h"
#include "render/RenderPage.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

// A Type 3 font of block glyphs, 600 by 700 units, a space of 250; its encoding names the glyphs. A
// font of unit matrix has glyphs of 24 by 28 units, its text set at a size of a fortieth.
std::string Type3Font(const std::string& ADifferences, int ACharProcs, int AFirst, int ALast,
                      const std::string& AExtra = {}, bool AUnitMatrix = false) {
  std::string widths;
  for (int code = AFirst; code <= ALast; ++code)
    widths += code == 32 ? (AUnitMatrix ? "10 " : "250 ") : (AUnitMatrix ? "24 " : "600 ");
  return std::string("<< /Type /Font /Subtype /Type3 /FontMatrix ") +
         (AUnitMatrix ? "[1 0 0 1 0 0] /FontBBox [0 0 24 28]" : "[0.001 0 0 0.001 0 0] /FontBBox [0 0 600 700]") +
         " /Resources << >> /CharProcs " + std::to_string(ACharProcs) + " 0 R /Encoding << /Type /Encoding "
         "/Differences [" + ADifferences + "] >> /FirstChar " + std::to_string(AFirst) + " /LastChar " +
         std::to_string(ALast) + " /Widths [" + widths + "] " + AExtra + ">>";
}

// Font F1 names its glyphs by the standard names of the letters, font F2 by names of its own that its
// ToUnicode map turns into letters; F2's code 9 is a logo that names no character. F3 is F1 drawn in
// glyph units of its own, as TeX's bitmap fonts are.
std::string Type3TextPdf() {
  std::string differences1 = "32 /space 65", procs2, differences2 = "1";
  for (char c = 'A'; c <= 'Z'; ++c) differences1 += " /" + std::string(1, c);
  differences1 += " 97";
  for (char c = 'a'; c <= 'z'; ++c) differences1 += " /" + std::string(1, c);
  const std::string block = "600 0 50 0 550 700 d1 50 0 500 700 re f";
  std::string procs1 = "<< /space 9 0 R";
  for (char c = 'A'; c <= 'Z'; ++c) procs1 += " /" + std::string(1, c) + " 8 0 R";
  for (char c = 'a'; c <= 'z'; ++c) procs1 += " /" + std::string(1, c) + " 8 0 R";
  procs1 += " >>";
  std::string unitProcs = "<< /space 16 0 R";
  for (char c = 'A'; c <= 'Z'; ++c) unitProcs += " /" + std::string(1, c) + " 15 0 R";
  for (char c = 'a'; c <= 'z'; ++c) unitProcs += " /" + std::string(1, c) + " 15 0 R";
  unitProcs += " >>";
  std::string bfchars;
  const std::string own = "typesan";  // the letters of "type" and "spans", which F2 sets
  for (size_t i = 0; i < own.size(); ++i) {
    differences2 += " /g" + std::to_string(i + 1);
    procs2 += " /g" + std::to_string(i + 1) + " 8 0 R";
    char line[32];
    std::snprintf(line, sizeof line, "<%02zX> <%04X>\n", i + 1, static_cast<unsigned>(own[i]));
    bfchars += line;
  }
  differences2 += " 9 /logo";
  const std::string toUnicode = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /T3 def "
                                "1 begincodespacerange <00> <FF> endcodespacerange " +
                                std::to_string(own.size()) + " beginbfchar\n" + bfchars +
                                "endbfchar endcmap CMapName currentdict /CMap defineresource pop end end";
  const std::string content =
      "BT /F1 18 Tf 72 760 Td (Quarterly Report of the Harbour Office) Tj ET\n"
      "BT /F1 11 Tf 72 720 Td 16 TL (Ships arrived early in the morning and left before noon) Tj T* "
      "(Cargo was counted twice by the clerks of the eastern quay) Tj T* "
      "(Weather stayed calm for most of the season) Tj ET\n"
      "BT /F2 11 Tf 72 660 Td <01020304> Tj ET\n"
      "BT /F2 11 Tf 140 660 Td <0503060705> Tj ET\n"
      "1 0 0 rg BT /F2 11 Tf 220 660 Td <09> Tj ET 0 g\n"
      "0.5 w 72 520 m 472 520 l S 72 560 m 472 560 l S 72 600 m 472 600 l S "
      "72 520 m 72 600 l S 272 520 m 272 600 l S 472 520 m 472 600 l S\n"
      "BT /F1 11 Tf 80 575 Td (Vessel) Tj 200 0 Td (Tonnage) Tj ET\n"
      "BT /F1 11 Tf 80 535 Td (Marigold) Tj 200 0 Td (Twelve) Tj ET\n"
      "BT /F3 0.4 Tf 72 480 Td 16 TL (Pilots boarded the larger vessels at the outer buoy) Tj T* "
      "(Tugs waited in the basin until the tide turned) Tj ET\n";
  const std::string logo = "600 0 0 0 600 700 d1 0 0 m 600 0 l 300 700 l f";
  return BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R /F2 6 0 R "
                   "/F3 13 0 R >> >> /Contents 4 0 R >>",
                   StreamObject("", content), Type3Font(differences1, 7, 32, 122),
                   Type3Font(differences2, 10, 1, 9, "/ToUnicode 11 0 R"), procs1, StreamObject("", block),
                   StreamObject("", "250 0 0 0 0 0 d1"), "<<" + procs2 + " /logo 12 0 R >>",
                   StreamObject("", toUnicode), StreamObject("", logo), Type3Font(differences1, 14, 32, 122, {}, true),
                   unitProcs, StreamObject("", "24 0 2 0 22 28 d1 2 0 20 28 re f"), StreamObject("", "10 0 0 0 0 0 d1")});
}

class VellicorType3Text : public ProgramFixture {
 protected:
  VellicorType3Text() : ProgramFixture("app_type3_") {}

  // The words of a file that LibreOffice opens, as pdftotext reads LibreOffice's PDF of it.
  static std::string LibreOfficeWords(const fs::path& AFile, const std::string& AExtension) {
    const fs::path pdf = LibreOfficeConvert(ReadFileBytes(AFile), AExtension, "pdf");
    return pdf.empty() ? std::string() : RunProgram({"pdftotext", "-enc", "UTF-8", pdf.string(), "-"}).Output;
  }
  static std::string MarkupWords(const std::vector<std::string>& AArgs) {
    std::vector<std::string> args = {"/usr/bin/python3", SourceDir() + "/tests/app/markup_read.py"};
    args.insert(args.end(), AArgs.begin(), AArgs.end());
    return RunProgram(args, true).Output;
  }
};

TEST_F(VellicorType3Text, WordsInEveryFormatAsInTheTextExport) {
  const fs::path pdf = Write("harbour.pdf", Type3TextPdf());
  for (const std::vector<std::string>& flags : std::vector<std::vector<std::string>>{
           {"--format", "txt", "--encoding", "utf8"}, {"--format", "docx"}, {"--format", "ppt"},
           {"--format", "html", "--outline-mode", "none"}, {"--format", "svg"}}) {
    const TProgramResult run = RunExport(flags, {pdf.string()});
    ASSERT_EQ(run.ExitCode, 0) << flags[1] << ": " << run.Output;
  }
  const std::vector<std::string> reference = Words(RunProgram({"pdftotext", "-enc", "UTF-8", pdf.string(), "-"}).Output);
  const std::vector<std::string> text = Words(ReadFileBytes(Out / "harbour.txt"));
  ASSERT_GE(reference.size(), 40u);
  EXPECT_GE(WordF1(text, reference), 0.95);
  for (const std::string word : {"type", "spans"}) EXPECT_NE(std::find(text.begin(), text.end(), word), text.end()) << word;

  std::vector<std::pair<std::string, std::string>> exports = {
      {"html", MarkupWords({"words", (Out / "harbour_Page_1.html").string()})},
      {"svg", MarkupWords({"svg", (Out / "harbour.svg").string()})}};
  if (HaveLibreOffice()) {
    exports.emplace_back("docx", LibreOfficeWords(Out / "harbour.docx", "docx"));
    exports.emplace_back("ppt", LibreOfficeWords(Out / "harbour.ppt", "ppt"));
  }
  for (const auto& [format, read] : exports) EXPECT_GE(WordF1(Words(read), text), 0.95) << format << ":\n" << read;
  // The logo names no character: it is drawn in its colour instead.
  const std::string svg = ReadFileBytes(Out / "harbour.svg");
  EXPECT_NE(svg.find("fill=\"red\""), std::string::npos) << svg;
}

}  // namespace
}  // namespace vl::test
