// A presentation made from the built-in empty one, as LibreOffice and olefile read it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "PPT.Presentation.h"
#include "PPT.Shapes.TextBox.h"
#include "TestSupport.h"

namespace vl::ppt {
namespace {

namespace fs = std::filesystem;

// The streams and summary values of a compound file as olefile reads them, one per line.
constexpr const char* kOlefileSummary = R"(import sys, olefile
ole = olefile.OleFileIO(sys.argv[1])
for entry in sorted("/".join(e) for e in ole.listdir()):
    print("stream", entry.encode("unicode_escape").decode())
m = ole.get_metadata()
for key in ("codepage", "title", "author", "creating_application", "revision_number", "presentation_target", "slides"):
    value = getattr(m, key)
    print(key, value.decode("cp1252") if isinstance(value, bytes) else value)
)";

// Binary mode keeps the bytes unchanged, which matters because the converter gets the file's
// contents, not its path. A file that can't be opened gives an empty string.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each reader runs as an outside program over the saved file, so what it reports doesn't depend on
// the project's own loader.
TEST(PresentationGroundTruth, OneSlideOpensInLibreOffice) {
  if (!vl::test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  const vl::test::ScopedTempDir dir("ppt_ground");
  TOfficePresentation presentation;
  presentation.NewPresentation();
  presentation.SummaryInformation().Title = u"Erster Versuch";
  TTextBoxShape* box = presentation.Slides().Add()->GetShapes().AddTextBox(u"Vorlage trifft Folie", 72, 72, 400, 120);
  box->Font()->SetName(u"Arial");
  box->Font()->SetSize(24);
  box->Font()->SetColor(0);
  const fs::path file = dir / "one.ppt";
  presentation.SaveToFile(UTF8ToString(file.string()), false);

  // One input goes in, so front() is its PDF. An empty path means the conversion produced nothing,
  // and the assertion stops before pdfinfo and pdftotext run on it.
  const fs::path pdf = vl::test::LibreOfficeConvertAll({{ReadText(file), "ppt", "pdf", "MS PowerPoint 97"}}).front();
  ASSERT_FALSE(pdf.empty()) << "LibreOffice wrote no PDF";
  // The padding is pdfinfo's own column layout, and the closing newline stops "1" from matching 10
  // or more pages.
  EXPECT_NE(vl::test::RunReferenceTool({"pdfinfo", pdf.string()}, pdf).Output.find("Pages:           1\n"),
            std::string::npos);
  EXPECT_NE(vl::test::RunReferenceTool({"pdftotext", pdf.string(), "-"}, pdf).Output.find("Vorlage trifft Folie"),
            std::string::npos);

  const std::string listing =
      vl::test::RunReferenceTool({"/usr/bin/python3", "-c", kOlefileSummary, file.string()}, file, true).Output;
  // Comparing the whole listing also catches a stream too many, such as one for pictures.
  // unicode_escape prints the control character 5 as \x05. The summary bytes are decoded as cp1252
  // and printed as UTF-8, so the a-umlaut arrives as C3 A4.
  EXPECT_EQ(listing,
            "stream \\x05DocumentSummaryInformation\nstream \\x05SummaryInformation\nstream Current User\n"
            "stream PowerPoint Document\ncodepage 1252\ntitle Erster Versuch\nauthor Vellicor\n"
            "creating_application Microsoft PowerPoint\nrevision_number 1\n"
            "presentation_target Bildschirmpr\xC3\xA4sentation\nslides 1\n");
}

}  // namespace
}  // namespace vl::ppt
