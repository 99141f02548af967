// The DXF export through the program: file names, options, messages and what ezdxf reads back.
#include <gtest/gtest.h>

#include "DxfTestSupport.h"
#include "export/vector/dxf/Dxf.OutputDevice.h"
#include "platform/KV_Strings.h"
#include "render/RenderPage.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

// Gives each test its own folder and helpers that put input files and output folders into it.
class DxfExport : public ::testing::Test {
 protected:
  fs::path Pdf(const std::string& AName, const std::string& ABytes) {
    const fs::path file = Dir / AName;
    WriteBytes(file, ABytes);
    return file;
  }
  // The folder exists before the program runs, so an empty listing later means that no drawing was
  // written.
  fs::path Out(const std::string& AName) {
    const fs::path out = Dir / AName;
    fs::create_directories(out);
    return out;
  }
  // Named after the running test, so names such as "a.pdf" can recur in several tests without one
  // seeing another's files. GoogleTest has set the current test by the time it constructs the
  // fixture.
  fs::path Dir = ScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
};

// One page: a red filled square, a blue line and a text.
const char* const kDrawing =
    "1 0 0 rg 100 600 100 100 re f 0 0 1 RG 2 w 100 500 m 400 500 l S BT /F1 12 Tf 100 450 Td (Hello) Tj ET";

TEST_F(DxfExport, EveryPageBecomesADrawingOfItsVersion) {
  const fs::path pdf = Pdf("a.pdf", NumberedPdf(3));
  const fs::path out = Out("out");
  const TProgramResult run = RunDxfExport(pdf, out, {"--spec", "r2004", "--fill-draw", "full", "--layer-base",
                                                     "color-width", "--display-line-widths", "yes"});
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  const std::vector<fs::path> files = DxfFilesIn(out);
  ASSERT_EQ(files.size(), 3u);
  // A document of several pages gets a page suffix on each name. The checks by index count on
  // DxfFilesIn returning the files in name order.
  EXPECT_EQ(files[0].filename(), "a_SEITE1.dxf");
  EXPECT_EQ(files[2].filename(), "a_SEITE3.dxf");
  for (const nlohmann::json& drawing : ReadDrawings(files)) {
    EXPECT_TRUE(LoadsCleanly(drawing)) << drawing.dump();
    EXPECT_EQ(drawing["version"], "AC1018");
    EXPECT_EQ(drawing["insunits"], 4);
    EXPECT_TRUE(drawing["ascii"].get<bool>());
    EXPECT_EQ(EntityCount(drawing, "TEXT"), 2) << drawing.dump();
  }
  // A document with one page gets no suffix. Its drawing goes into the same folder under another
  // name, so the three earlier files don't disturb the check.
  const fs::path single = Pdf("b.pdf", NumberedPdf(1));
  ASSERT_EQ(RunDxfExport(single, out, {}).ExitCode, 0);
  EXPECT_TRUE(fs::exists(out / "b.dxf"));
}

TEST_F(DxfExport, UnknownValuesAndFlagsOfOtherFormatsAreUsageErrors) {
  const fs::path pdf = Pdf("a.pdf", NumberedPdf(1));
  // The first two pairs give a DXF option a value it doesn't know, the last two pass options that
  // this export doesn't take. Exit code 2 tells both apart from code 1, an error reported for the
  // file.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--spec", "r14"}, {"--fill-draw", "solid"}, {"--page-dpi", "72"}, {"--image-output-scan", "image"}})
    EXPECT_EQ(RunDxfExport(pdf, Out("out"), args).ExitCode, 2) << args[0] << " " << args[1];
}

// White fill and white line on the empty page leave nothing to export. That is no failure: the
// program ends with 0, writes no drawing and says so in a message for the page.
TEST_F(DxfExport, APageWithoutDrawableContentWritesNoFile) {
  const fs::path pdf = Pdf("white.pdf", HelveticaPdf({"1 1 1 rg 100 100 200 200 re f 1 1 1 RG 50 50 m 300 50 l S"}));
  const TProgramResult run = RunDxfExport(pdf, Out("out"), {"--fill-draw", "full"});
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_TRUE(DxfFilesIn(Dir / "out").empty());
  EXPECT_NE(run.Output.find("Seite 1: Seite enthält keine zu exportierenden Grafikobjekte."), std::string::npos)
      << run.Output;
}

TEST_F(DxfExport, FillsAreHatchesOutlinesOrNothing) {
  const fs::path pdf = Pdf("fill.pdf", HelveticaPdf({"1 0 0 rg 100 600 100 100 re f 1 1 1 rg 120 620 20 20 re f "
                                                     "1 1 1 rg 400 100 20 20 re f"}));
  const struct {
    const char* Mode;
    int Hatches;
    int Outlines;
  } cases[] = {{"full", 2, 0}, {"outline", 0, 1}, {"none", 0, 0}};
  for (const auto& c : cases) {
    const fs::path out = Out(c.Mode);
    // Texts are switched off, so whatever appears in the drawing comes from the fills.
    ASSERT_EQ(RunDxfExport(pdf, out, {"--fill-draw", c.Mode, "--export-texts", "no"}).ExitCode, 0);
    const std::vector<fs::path> files = DxfFilesIn(out);
    // With nothing to draw no file is written, so "none" is checked by the empty folder.
    if (c.Hatches + c.Outlines == 0) {
      EXPECT_TRUE(files.empty()) << c.Mode;
      continue;
    }
    ASSERT_EQ(files.size(), 1u) << c.Mode;
    const nlohmann::json drawing = ReadDrawing(files[0]);
    EXPECT_TRUE(LoadsCleanly(drawing)) << drawing.dump();
    // The white square inside the red one is drawn, the one outside is not.
    EXPECT_EQ(EntityCount(drawing, "HATCH"), c.Hatches) << c.Mode << drawing.dump();
    EXPECT_EQ(EntityCount(drawing, "LWPOLYLINE"), c.Outlines) << c.Mode << drawing.dump();
    if (c.Outlines) {
      const nlohmann::json& outline = drawing["graphics"][0];
      // The name has to continue with this part right after its first two characters, whose value
      // is left open. A name without it gives npos and fails too.
      EXPECT_EQ(outline[1].get<std::string>().find("_LINE_ACI_1"), 2u) << outline.dump();
    }
  }
}

TEST_F(DxfExport, TextsByVersion) {
  // Text with o umlaut, and a text whose string holds a line feed and a double quote.
  const fs::path pdf = Pdf("text.pdf", HelveticaPdf({"BT /F1 12 Tf 100 700 Td (Gr\\366\\337e) Tj ET "
                                                     "BT /F1 12 Tf 100 650 Td (eins\\nzwei\\\"drei) Tj ET"}));
  for (const char* version : {"r12", "r2000"}) {
    const fs::path out = Out(version);
    ASSERT_EQ(RunDxfExport(pdf, out, {"--spec", version, "--font-adapt", "cad"}).ExitCode, 0);
    const nlohmann::json drawing = ReadDrawing(out / "text.dxf");
    EXPECT_TRUE(LoadsCleanly(drawing)) << drawing.dump();
    EXPECT_TRUE(drawing["ascii"].get<bool>());
    // Holds the entity type of the text starting with "Gr", a prefix without special letters, so
    // it is found however the rest was encoded. If there is no such text it stays empty and the
    // comparison fails. R12 has no MTEXT, which is why the expected type depends on the version.
    std::string umlaut;
    for (const auto& text : drawing["texts"])
      if (text[0].get<std::string>().find("Gr") == 0) umlaut = text[3];
    EXPECT_EQ(umlaut, std::string(version) == "r12" ? "TEXT" : "MTEXT") << drawing.dump();
  }
}

// It held the ligature's own character.
TEST_F(DxfExport, AWordSetWithALigatureGlyphKeepsItsLetters) {
  const fs::path pdf = Pdf("ligatures.pdf", LigaturesPdf());
  const fs::path out = Out("drawing");
  ASSERT_EQ(RunDxfExport(pdf, out, {}).ExitCode, 0);
  const nlohmann::json drawing = ReadDrawing(out / "ligatures.dxf");
  // The bar after each text marks its end. Both words have to come from one text, because a split
  // would read "efficient|specific" and not match.
  std::string texts;
  for (const auto& text : drawing["texts"]) texts += text[0].get<std::string>() + "|";
  EXPECT_NE(texts.find("efficient specific"), std::string::npos) << drawing.dump();
}

TEST_F(DxfExport, ImagesAreWrittenFromR2000On) {
  const std::string image =
      "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length 12 >>"
      "\nstream\n\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\x00\nendstream";
  const std::string pdf = BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /XObject << "
                                    "/Im1 5 0 R >> >> /Contents 4 0 R >>",
                                    StreamObject("", "q 200 0 0 200 100 400 cm /Im1 Do Q"), image});
  const fs::path file = Pdf("pic.pdf", pdf);
  // Each version writes to a folder of its own, so images of the R2004 run can't hide in the check
  // that R12 made no Images folder.
  const fs::path r12 = Out("r12");
  ASSERT_EQ(RunDxfExport(file, r12, {"--spec", "r12", "--image-output", "image"}).ExitCode, 0);
  EXPECT_FALSE(fs::exists(r12 / "Images"));
  const fs::path r2004 = Out("r2004");
  ASSERT_EQ(RunDxfExport(file, r2004, {"--spec", "r2004", "--image-output", "image"}).ExitCode, 0);
  const nlohmann::json drawing = ReadDrawing(r2004 / "pic.dxf");
  EXPECT_TRUE(LoadsCleanly(drawing)) << drawing.dump();
  ASSERT_EQ(drawing["images"].size(), 1u) << drawing.dump();
  const std::string png = drawing["images"][0];
  // The name is built from the document, the page number and the number of the image: "pic", page
  // 1, image 1.
  EXPECT_EQ(fs::path(png).filename(), "pic_Seite_1_Bild_1.png");
  EXPECT_EQ(RunProgram({"pngcheck", png}).ExitCode, 0);
}

// Drives the output device directly, because the broken entity can't be produced through the
// program's options. SaveToFile must return without an exception here, and the file from before
// has to keep its bytes.
TEST_F(DxfExport, AFailingWriteLeavesTheEarlierDrawing) {
  const fs::path target = Out("out") / "a.dxf";
  WriteBytes(target, "earlier drawing");
  TDxfOutputDevice device;
  device.InitializeDxfWriter(TDxfSpecification::dxfR15, TDxfLayerBase::lbColor, false, false);
  TDxfWriter& writer = device.GetWriter();
  writer.NewDocument();
  writer.SetPageDimension({0, 0, 595, 842});
  // An entity without a layer cannot be printed: the writing fails part way.
  writer.GetEntities().Add(TDxfEntityType::etLine, 0, true);
  device.SaveToFile(UTF8ToString(target.string()));
  EXPECT_EQ(ReadFileBytes(target), "earlier drawing");
  // The folder held only the target before, so any other name would be a leftover of the failed
  // writing.
  for (const auto& entry : fs::directory_iterator(target.parent_path()))
    EXPECT_EQ(entry.path().filename(), "a.dxf") << "no temporary file is left";
}

TEST_F(DxfExport, HiddenOptionalContentIsAnOffLayerOrLeftOut) {
  const std::string pdf = BuildPdf(
      {"<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R 6 0 R] /D << /OFF [6 0 R] >> >> >>",
       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 << /Type /Font /Subtype "
       "/Type1 /BaseFont /Helvetica >> >> /Properties << /oc1 5 0 R /oc2 6 0 R >> >> /Contents 4 0 R >>",
       StreamObject("", "/OC /oc1 BDC BT /F1 12 Tf 72 700 Td (Sichtbarwort) Tj ET EMC "
                        "/OC /oc2 BDC BT /F1 12 Tf 72 600 Td (Verstecktwort) Tj ET EMC"),
       "<< /Type /OCG /Name (Sichtbar) >>", "<< /Type /OCG /Name (Plan \\(alt\\)) >>"});
  const fs::path file = Pdf("ocg.pdf", pdf);
  const fs::path color = Out("color");
  // With layers by color each content group becomes a layer, and the hidden one stays in the
  // drawing, switched off.
  ASSERT_EQ(RunDxfExport(file, color, {"--layer-base", "color"}).ExitCode, 0);
  const nlohmann::json layered = ReadDrawing(color / "ocg.dxf");
  EXPECT_TRUE(LoadsCleanly(layered)) << layered.dump();
  std::map<std::string, int> layers;
  for (const auto& layer : layered["layers"]) layers[layer[0]] = layer[1];
  EXPECT_GT(layers["Sichtbar"], 0) << layered.dump();
  // The blank and both parentheses of "Plan (alt)" each become an underscore. The value is
  // negative for a layer that is off; a layer under any other name would read as 0 here and fail.
  EXPECT_LT(layers["Plan__alt_"], 0) << layered.dump();
  const fs::path none = Out("none");
  // Without layers there is no way to switch the hidden group off, so its text has to be missing
  // and only the visible word remains.
  ASSERT_EQ(RunDxfExport(file, none, {"--layer-base", "none"}).ExitCode, 0);
  const nlohmann::json flat = ReadDrawing(none / "ocg.dxf");
  ASSERT_EQ(flat["texts"].size(), 1u) << flat.dump();
  EXPECT_EQ(flat["texts"][0][0], "Sichtbarwort");
}

}  // namespace
}  // namespace vl::test
