// Japanese set in vertical writing by LibreOffice, as a user reads each export: down each column, the
// columns from right to left, one text line per column, and in the drawings and slides with upright
// glyphs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "TestSupport.h"
#include "export/pipeline/TextPdfs.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kColumns = {"吾輩は猫である。名前はまだ無い。", "どこで生れたかとんと見当がつかぬ。",
                                           "薄暗い所で泣いていた。"};

// A small landscape page written from top to bottom, each paragraph one column of at most 17 glyphs.
fs::path VerticalJapanesePdf() {
  const std::string styles =
      "<style:page-layout style:name=\"pm1\"><style:page-layout-properties fo:page-width=\"148mm\" "
      "fo:page-height=\"105mm\" fo:margin-top=\"10mm\" fo:margin-bottom=\"10mm\" fo:margin-left=\"10mm\" "
      "fo:margin-right=\"10mm\" style:writing-mode=\"tb-rl\"/></style:page-layout>"
      "<style:style style:name=\"J\" style:family=\"paragraph\"><style:text-properties "
      "style:font-name-asian=\"Noto Serif CJK JP\" style:font-size-asian=\"14pt\" style:language-asian=\"ja\" "
      "style:country-asian=\"JP\"/></style:style>";
  std::string body;
  for (const std::string& column : kColumns) body += "<text:p text:style-name=\"J\">" + column + "</text:p>\n";
  return LibreOfficePdf(FodtDocument(body, "0cm", styles,
                                     "<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"/>"));
}

class VellicorVerticalWriting : public ProgramFixture {
 protected:
  VellicorVerticalWriting() : ProgramFixture("app_vertical_") {}
};

TEST_F(VellicorVerticalWriting, ColumnsAreReadDownFromTheRightInEveryExport) {
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  const fs::path source = VerticalJapanesePdf();
  ASSERT_FALSE(source.empty());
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
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  std::vector<std::string> lines;
  for (size_t at = 0, end; at < text.size(); at = end + 1) {
    end = std::min(text.find('\n', at), text.size());
    if (const std::string line = SqueezedText(text.substr(at, end - at)); !line.empty()) lines.push_back(line);
  }
  EXPECT_EQ(lines, kColumns) << text;

  const auto markup = [](const std::vector<std::string>& AArgs) {
    std::vector<std::string> args = {"/usr/bin/python3", SourceDir() + "/tests/app/markup_read.py"};
    args.insert(args.end(), AArgs.begin(), AArgs.end());
    return RunProgram(args, true).Output;
  };
  std::string docx = RunProgram({"unzip", "-p", (Out / "neko.docx").string(), "word/document.xml"}).Output;
  std::string words;
  for (size_t at = 0; (at = docx.find("<w:t", at)) != std::string::npos;) {
    at += 4;
    if (docx[at] != '>' && docx[at] != ' ') continue;
    const size_t start = docx.find('>', at) + 1;
    at = docx.find('<', start);
    words += docx.substr(start, at - start);
  }
  const std::pair<std::string, std::string> exports[] = {
      {"docx", words},
      {"html", markup({"words", (Out / "neko_Page_1.html").string()})},
      {"svg", markup({"svg", (Out / "neko.svg").string()})}};
  for (const auto& [format, read] : exports) EXPECT_EQ(SqueezedText(read), expected) << format << ":\n" << read;

  // The columns stand upright: written as vertical text, not turned.
  const std::string svg = ReadFileBytes(Out / "neko.svg"), html = ReadFileBytes(Out / "neko_Page_1.html");
  EXPECT_NE(svg.find("writing-mode=\"tb\""), std::string::npos);
  EXPECT_EQ(svg.find("rotate("), std::string::npos);
  EXPECT_NE(html.find("writing-mode:vertical-rl"), std::string::npos);
  // LibreOffice reads the slides' text in the order of their boxes, a column to each.
  const fs::path slides = LibreOfficeConvert(ReadFileBytes(Out / "neko.ppt"), "ppt", "pdf");
  ASSERT_FALSE(slides.empty());
  EXPECT_EQ(SqueezedText(RunProgram({"pdftotext", "-raw", "-enc", "UTF-8", slides.string(), "-"}).Output), expected);
}

}  // namespace
}  // namespace vl::test
