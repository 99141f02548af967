// A serif document in bold and italic as a reader of each export sees it: HTML 5 pages whose fonts
// Chromium takes, drawings that name their kind of face, and a presentation that LibreOffice sets in
// the same faces with the page's words.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "TestSupport.h"
#include "export/pipeline/WordCompare.h"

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

}  // namespace
}  // namespace vl::test
