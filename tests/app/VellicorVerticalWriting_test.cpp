// Japanese set in vertical writing by LibreOffice, as a user reads each export: down each column, the
// columns from right to left, one text line per column, and in the drawings and slides with upright
// glyphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "TestSupport.h"
#include "export/pipeline/TextPdfs.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

// Serves both as the source paragraphs and as the lines expected back, one paragraph to a column.
// They hold 16, 17 and 11 characters.
const std::vector<std::string> kColumns = {"吾輩は猫である。名前はまだ無い。", "どこで生れたかとんと見当がつかぬ。",
                                           "薄暗い所で泣いていた。"};

// A small landscape page written from top to bottom, each paragraph one column of at most 17 glyphs.
fs::path VerticalJapanesePdf() {
  // The margins leave 105 - 20 = 85 mm of height, about 241 pt. Seventeen glyphs of 14 pt need 238
  // pt, so the longest paragraph just fits one column; a larger font, a wider margin or an
  // eighteenth glyph would wrap it and break the comparison of one line per column.
  const std::string styles =
      "<style:page-layout style:name=\"pm1\"><style:page-layout-properties fo:page-width=\"148mm\" "
      "fo:page-height=\"105mm\" fo:margin-top=\"10mm\" fo:margin-bottom=\"10mm\" fo:margin-left=\"10mm\" "
      "fo:margin-right=\"10mm\" style:writing-mode=\"tb-rl\"/></style:page-layout>"
      "<style:style style:name=\"J\" style:family=\"paragraph\"><style:text-properties "
      "style:font-name-asian=\"Noto Serif CJK JP\" style:font-size-asian=\"14pt\" style:language-asian=\"ja\" "
      "style:country-asian=\"JP\"/></style:style>";
  std::string body;
  for (const std::string& column : kColumns) body += "<text:p text:style-name=\"J\">" + column + "</text:p>\n";
  // The master page is what ties the vertical page layout pm1 to the document's pages; without it
  // the style would be defined but not used.
  return LibreOfficePdf(FodtDocument(body, "0cm", styles,
                                     "<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"/>"));
}

// A page of vertical writing in two tiers, as laws and newspapers set it: columns of five glyphs, the
// upper tier read right to left, then the lower one below it at the same places, a line's height
// apart. The face is not embedded; its /ToUnicode map gives the characters.
std::string TwoTierPdf(const std::string& AText) {
  // The text is handled by 16-bit units, so each character must fit in one; a surrogate pair would
  // be split into two codes.
  std::u16string text = UTF8ToString(AText), chars = text;
  std::sort(chars.begin(), chars.end());
  chars.erase(std::unique(chars.begin(), chars.end()), chars.end());
  // Numbers each distinct character by its place in the sorted list, counting from 1 so that CID
  // 0, the undefined glyph, stays free. The search gives a right answer only for characters of the
  // text and only once the list is sorted and without duplicates.
  const auto cid = [&chars](char16_t c) { return std::lower_bound(chars.begin(), chars.end(), c) - chars.begin() + 1; };
  std::string content, bfchars;
  // This kColumns is the number of columns in a tier and hides the list of paragraphs of the same
  // name for the rest of the function.
  constexpr int kPerColumn = 5, kColumns = 21, kSize = 12;
  // The last column may be short, as substr stops at the end of the text; an empty text draws
  // nothing.
  for (size_t k = 0; k * kPerColumn < text.size(); ++k) {
    // Columns step 18 units to the left, from x 394 for the first to x 34 for the twenty-first;
    // the next one starts again at 394, a tier lower.
    const int x = 400 - 18 * static_cast<int>(k % kColumns) - kSize / 2;
    // Five glyphs of 12 units fill 60, and the sixth step leaves 12 free between the tiers: the
    // upper one starts at y 280, the lower one at 208.
    const int y = 280 - static_cast<int>(k / kColumns) * (kPerColumn + 1) * kSize;
    content += "BT /F1 12 Tf " + std::to_string(x) + " " + std::to_string(y) + " Td <";
    for (char16_t c : text.substr(k * kPerColumn, kPerColumn)) {
      char code[8];
      // Four hex digits a glyph, since the Identity-V encoding reads codes of two bytes.
      std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(cid(c)));
      content += code;
    }
    content += "> Tj ET\n";
  }
  // Maps the same numbers back to their characters. The CIDs are arbitrary and the font's ordering
  // is Identity, so this map is the only thing in the file that tells a reader which character a
  // code means.
  for (char16_t c : chars) {
    char line[24];
    std::snprintf(line, sizeof line, "<%04X> <%04X>\n", static_cast<unsigned>(cid(c)), static_cast<unsigned>(c));
    bfchars += line;
  }
  const std::string toUnicode = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /U def "
                                "1 begincodespacerange <0000> <FFFF> endcodespacerange " +
                                std::to_string(chars.size()) + " beginbfchar\n" + bfchars +
                                "endbfchar endcmap CMapName currentdict /CMap defineresource pop end end";
  // Identity-V makes the font write downwards, and the -1000 in /DW2 moves each glyph one em below
  // the last, 12 units at this size. The order of the objects must match the references, from the
  // content as object 4 to the map as object 8.
  return BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 420 300] /Resources << /Font << /F1 5 0 R >> >> "
                   "/Contents 4 0 R >>",
                   StreamObject("", content),
                   "<< /Type /Font /Subtype /Type0 /BaseFont /NotoSerifCJKjp-Regular /Encoding /Identity-V "
                   "/DescendantFonts [6 0 R] /ToUnicode 8 0 R >>",
                   "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /NotoSerifCJKjp-Regular /CIDSystemInfo << "
                   "/Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor 7 0 R /DW 1000 "
                   "/DW2 [880 -1000] >>",
                   "<< /Type /FontDescriptor /FontName /NotoSerifCJKjp-Regular /Flags 4 /FontBBox [0 -120 1000 880] "
                   "/ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 >>",
                   StreamObject("", toUnicode)});
}

// The texts of a Word document's runs in document order.
std::string DocumentText(const fs::path& ADocument) {
  // Takes the main document part straight from the package, without Word or LibreOffice in
  // between.
  const std::string docx = RunProgram({"unzip", "-p", ADocument.string(), "word/document.xml"}).Output;
  std::string words;
  for (size_t at = 0; (at = docx.find("<w:t", at)) != std::string::npos;) {
    at += 4;
    // Lets through only the text element itself: "<w:t>" and "<w:t xml:space=...>" pass, while
    // "<w:tab/>", "<w:tbl>" and "<w:tr>" merely begin alike.
    if (docx[at] != '>' && docx[at] != ' ') continue;
    const size_t start = docx.find('>', at) + 1;
    at = docx.find('<', start);
    // Runs are joined with nothing between them, and entities such as &amp; stay as written, which
    // does not matter for the Japanese text used here.
    words += docx.substr(start, at - start);
  }
  return words;
}

class VellicorVerticalWriting : public ProgramFixture {
 protected:
  VellicorVerticalWriting() : ProgramFixture("app_vertical_") {}
};

TEST_F(VellicorVerticalWriting, ColumnsAreReadDownFromTheRightInEveryExport) {
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  const fs::path source = VerticalJapanesePdf();
  ASSERT_FALSE(source.empty());
  // The copy's name decides the names of the exports, which are read below as neko.txt, neko.docx
  // and so on.
  const fs::path pdf = CopyIn(source, "neko.pdf");
  for (const std::vector<std::string>& flags : std::vector<std::vector<std::string>>{
           {"--format", "txt", "--encoding", "utf8", "--mode", "flow"}, {"--format", "docx", "--mode", "flow"},
           {"--format", "html", "--outline-mode", "none"}, {"--format", "svg"}, {"--format", "ppt"}}) {
    const TProgramResult run = RunExport(flags, {pdf.string()});
    ASSERT_EQ(run.ExitCode, 0) << flags[1] << ": " << run.Output;
  }
  std::string expected;
  for (const std::string& column : kColumns) expected += column;

  // One line per column, in the order of the columns.
  std::string text = ReadFileBytes(Out / "neko.txt");
  // A byte order mark would otherwise stick to the first column and make it differ.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  std::vector<std::string> lines;
  for (size_t at = 0, end; at < text.size(); at = end + 1) {
    // A last line without a newline ends at the end of the text, and the next step then leaves the
    // loop.
    end = std::min(text.find('\n', at), text.size());
    if (const std::string line = SqueezedText(text.substr(at, end - at)); !line.empty()) lines.push_back(line);
  }
  EXPECT_EQ(lines, kColumns) << text;

  const auto markup = [](const std::vector<std::string>& AArgs) {
    std::vector<std::string> args = {"/usr/bin/python3", SourceDir() + "/tests/app/markup_read.py"};
    args.insert(args.end(), AArgs.begin(), AArgs.end());
    return RunProgram(args, true).Output;
  };
  const std::string words = DocumentText(Out / "neko.docx");
  const std::pair<std::string, std::string> exports[] = {
      {"docx", words},
      {"html", markup({"words", (Out / "neko_Page_1.html").string()})},
      {"svg", markup({"svg", (Out / "neko.svg").string()})}};
  for (const auto& [format, read] : exports) EXPECT_EQ(SqueezedText(read), expected) << format << ":\n" << read;

  // The columns stand upright: written as vertical text, not turned.
  const std::string svg = ReadFileBytes(Out / "neko.svg"), html = ReadFileBytes(Out / "neko_Page_1.html");
  EXPECT_NE(svg.find("writing-mode=\"tb\""), std::string::npos);
  // Turned glyphs would still give the right words, so the reading order checked above cannot tell
  // them from upright ones.
  EXPECT_EQ(svg.find("rotate("), std::string::npos);
  EXPECT_NE(html.find("writing-mode:vertical-rl"), std::string::npos);
  // LibreOffice reads the slides' text in the order of their boxes, a column to each.
  const fs::path slides = LibreOfficeConvert(ReadFileBytes(Out / "neko.ppt"), "ppt", "pdf");
  ASSERT_FALSE(slides.empty());
  // With -raw, pdftotext keeps the order in which the text was drawn instead of working out a
  // layout, so the boxes must already stand in reading order.
  EXPECT_EQ(SqueezedText(RunProgram({"pdftotext", "-raw", "-enc", "UTF-8", slides.string(), "-"}).Output), expected);
}

TEST_F(VellicorVerticalWriting, TiersAreReadOneAfterTheOther) {
  std::string text;
  for (int i = 0; i < 3; ++i)
    for (const std::string& column : kColumns) text += column;
  // Three times 44 characters and these 36 make 168, or 34 columns of five: 21 fill the upper
  // tier, 13 go to the lower one, and the last holds three glyphs.
  text += "何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。";
  const fs::path pdf = Write("tiers.pdf", TwoTierPdf(text));
  for (const std::vector<std::string>& flags : std::vector<std::vector<std::string>>{
           {"--format", "txt", "--encoding", "utf8", "--mode", "flow"}, {"--format", "docx", "--mode", "flow"}}) {
    const TProgramResult run = RunExport(flags, {pdf.string()});
    ASSERT_EQ(run.ExitCode, 0) << flags[1] << ": " << run.Output;
  }
  std::string flow = ReadFileBytes(Out / "tiers.txt");
  if (flow.rfind("\xEF\xBB\xBF", 0) == 0) flow.erase(0, 3);
  // Compared as one string, because columns of five break the sentences anywhere. Reading straight
  // down through both tiers would put glyphs 106 to 110 right after the first five and fail here.
  EXPECT_EQ(SqueezedText(flow), text) << flow;
  const std::string words = DocumentText(Out / "tiers.docx");
  EXPECT_EQ(SqueezedText(words), text) << words;
}

}  // namespace
}  // namespace vl::test
