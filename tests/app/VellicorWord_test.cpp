// The Word export as a user runs it: one document per PDF in each of the three file formats, read
// back by python-docx, xmllint and the program's own reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PageComparison.h"
#include "ProgramFixture.h"
#include "TextGroundTruthDocuments.h"
#include "TestSupport.h"
#include "export/excel/TaggedTablePdfs.h"
#include "export/pipeline/TextPdfs.h"
#include "render/RenderPage.h"
#include "word/RtfScan.h"
#include "word/Office.Document.h"
#include "word/WordML.Document.h"
#include "word/WordML.Fields.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

// What python-docx reads of a file: its records by kind, fields split at tabs.
using TDocxRecords = std::multimap<std::string, std::vector<std::string>>;

TDocxRecords ReadDocx(const fs::path& AFile) {
  const TProgramResult read = RunProgram(
      {"timeout", "120", "/usr/bin/python3", std::string(VELLICOR_SOURCE_DIR) + "/tests/export/word/docx_read.py",
       AFile.string()});
  TDocxRecords records;
  std::istringstream lines(read.Output);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream parts(line);
    for (std::string part; std::getline(parts, part, '\t');) fields.push_back(part);
    if (fields.empty()) continue;
    const std::string kind = fields.front();
    fields.erase(fields.begin());
    records.emplace(kind, fields);
  }
  return records;
}

// The texts of the records of a kind that are not blank.
std::vector<std::string> Texts(const TDocxRecords& ARecords, const std::string& AKind) {
  std::vector<std::string> texts;
  const auto [first, last] = ARecords.equal_range(AKind);
  for (auto it = first; it != last; ++it)
    if (!it->second.empty() && it->second[0].find_first_not_of(' ') != std::string::npos) texts.push_back(it->second[0]);
  return texts;
}

// The VML shapes python-docx finds in a DOCX file, in points from the page's top left, and its comments.
struct TDocxShape {
  std::string Kind, Flags;
  double Left = 0, Top = 0, Width = 0, Height = 0;
  int ZIndex = 0;
};

struct TShapeRecords {
  std::vector<TDocxShape> Shapes;
  std::vector<std::string> Comments, Commented;
  std::string Output;
};

TShapeRecords ReadShapes(const fs::path& ADocx) {
  TShapeRecords records;
  records.Output = RunProgram({"timeout", "120", "/usr/bin/python3",
                               std::string(VELLICOR_SOURCE_DIR) + "/tests/export/word/docx_shapes.py", ADocx.string()})
                       .Output;
  std::istringstream lines(records.Output);
  for (std::string line; std::getline(lines, line);) {
    const std::string kind = line.substr(0, line.find('\t')), rest = line.substr(line.find('\t') + 1);
    if (kind == "comment") records.Comments.push_back(rest);
    if (kind == "commented") records.Commented.push_back(rest);
    if (kind != "shape") continue;
    std::istringstream fields(rest);
    TDocxShape& shape = records.Shapes.emplace_back();
    fields >> shape.Kind >> shape.Left >> shape.Top >> shape.Width >> shape.Height >> shape.ZIndex >> shape.Flags;
  }
  return records;
}

class VellicorWord : public ProgramFixture {
 protected:
  VellicorWord() : ProgramFixture("word_") {}
  TProgramResult Run(const std::vector<std::string>& AArgs) { return RunExport({"--overwrite", "yes"}, AArgs); }
  // The written NAME.docx as LibreOffice lays it out, as a PDF.
  fs::path ShownDocx(const std::string& AName) {
    return LibreOfficeConvert(ReadFileBytes(Out / (AName + ".docx")), "docx", "pdf");
  }
  // The PDF LibreOffice makes of AFodt, copied in as NAME.pdf, once it has APages pages.
  fs::path SourceOfPages(const std::string& AFodt, const std::string& AName, int32_t APages) {
    const fs::path pdf = LibreOfficePdf(AFodt);
    EXPECT_EQ(PdfPageCount(pdf), APages);
    return CopyIn(pdf, AName + ".pdf");
  }
};

TEST_F(VellicorWord, ConvertsEveryFileIntoEachFormatAndGoesOnAfterAnUnreadableOne) {
  const fs::path a = Write("a.pdf", NumberedPdf(1)), b = Write("b.pdf", NumberedPdf(2));
  const fs::path c = Write("c.pdf", "this is no PDF file");
  const TProgramResult withBad = Run({"--format", "docx", a.string(), c.string(), b.string()});
  EXPECT_EQ(withBad.ExitCode, 1);
  EXPECT_EQ(std::count(withBad.Output.begin(), withBad.Output.end(), '\n'), 3) << withBad.Output;
  EXPECT_NE(withBad.Output.find(b.string() + " -> " + (Out / "b.docx").string() + "\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(Out / "c.docx"));
  const TDocxRecords docx = ReadDocx(Out / "b.docx");
  EXPECT_EQ(Texts(docx, "body"), (std::vector<std::string>{"Seite 1 Zeile 1", "Seite 1 Zeile 2", "Seite 2 Zeile 1",
                                                          "Seite 2 Zeile 2"}));
  EXPECT_TRUE(fs::exists(Out / "a.docx"));
  EXPECT_EQ(Run({"--format", "rtf", a.string(), b.string()}).ExitCode, 0);
  const std::string rtf = ReadFileBytes(Out / "b.rtf");
  EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u);
  EXPECT_EQ(RtfProblems(rtf), "");
  EXPECT_EQ(Run({"--format", "word2003-xml", a.string(), b.string()}).ExitCode, 0);
  TWordDocument document;
  document.Open(UTF8ToString((Out / "b.xml").string()));
  EXPECT_EQ(document.FDocument->FBody->ComputeSectionCount(), 2);
  for (const auto& entry : fs::directory_iterator(Out))
    EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
}

TEST_F(VellicorWord, PagesAreSectionsOfThePagesSize) {
  const fs::path five = Write("five.pdf", NumberedPdf(5, 1));
  ASSERT_EQ(Run({"--format", "docx", "--pages", "2-3", five.string()}).ExitCode, 0);
  const TDocxRecords docx = ReadDocx(Out / "five.docx");
  ASSERT_EQ(docx.count("section"), 2u);
  for (auto [it, end] = docx.equal_range("section"); it != end; ++it)
    EXPECT_EQ(it->second, (std::vector<std::string>{std::to_string(595 * 20 * 635), std::to_string(842 * 20 * 635)}));
  EXPECT_EQ(Texts(docx, "body"), (std::vector<std::string>{"Seite 2 Zeile 1", "Seite 3 Zeile 1"}));
}

TEST_F(VellicorWord, AnEncryptedCopyGivesTheParagraphsOfItsSource) {
  const fs::path plain = Write("plain.pdf", NumberedPdf(2));
  const fs::path locked = Dir / "locked.pdf";
  ASSERT_EQ(RunProgram({"qpdf", "--encrypt", "user", "owner", "256", "--", plain.string(), locked.string()}).ExitCode, 0);
  const fs::path password = Write("password.txt", "user\n");
  ASSERT_EQ(Run({"--format", "docx", plain.string()}).ExitCode, 0);
  ASSERT_EQ(Run({"--format", "docx", "--password-file", password.string(), locked.string()}).ExitCode, 0);
  EXPECT_EQ(Texts(ReadDocx(Out / "locked.docx"), "body"), Texts(ReadDocx(Out / "plain.docx"), "body"));
}

// A page whose text maps through its ToUnicode table to a control character, a noncharacter and a
// lone surrogate, with the document information of a title, an author and a subject.
std::string AwkwardPdf() {
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Awkward def "
      "1 begincodespacerange <00> <FF> endcodespacerange 4 beginbfchar <41> <0041> <42> <0001> <43> <FFFE> "
      "<44> <D800> endbfchar endcmap CMapName currentdict /CMap defineresource pop end end";
  std::string pdf = OnePagePdf("BT /F1 12 Tf 20 50 Td (ABACADA) Tj ET",
                               "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 5 0 R >> >> >>",
                               {StreamObject("", cmap), "<< /Title (Der Titel) /Author (Die Autorin) /Subject (Das Thema) >>"});
  const std::string root = "/Root 1 0 R";
  pdf.replace(pdf.find(root), root.size(), root + " /Info 6 0 R");
  return pdf;
}

TEST_F(VellicorWord, AwkwardTextGivesWellFormedMarkupAndTheInfoGivesTheProperties) {
  const fs::path file = Write("a.pdf", AwkwardPdf());
  ASSERT_EQ(Run({"--format", "docx", file.string()}).ExitCode, 0);
  const fs::path unpacked = Dir / "unpacked";
  ASSERT_EQ(RunProgram({"unzip", "-q", "-o", (Out / "a.docx").string(), "-d", unpacked.string()}).ExitCode, 0);
  const TProgramResult lint = RunProgram({"xmllint", "--noout", (unpacked / "word" / "document.xml").string()}, true);
  EXPECT_EQ(lint.ExitCode, 0) << lint.Output;
  const std::string properties = ReadFileBytes(unpacked / "docProps" / "core.xml");
  for (const char* part : {"<dc:title>Der Titel</dc:title>", "<dc:creator>Die Autorin</dc:creator>",
                           "<dc:subject>Das Thema</dc:subject>", "<dc:description>Exportiert mit vellicor ",
                           " . Datei: a.pdf</dc:description>"})
    EXPECT_NE(properties.find(part), std::string::npos) << part << "\n" << properties;
}

// Each short line ends its paragraph; running text keeps the paragraphs and drops the page layout.
TEST_F(VellicorWord, TheModesWriteParagraphsTextBoxesOrRunningText) {
  const fs::path file = Write("a.pdf", NumberedPdf(2, 3));
  for (const auto& [mode, body, boxes] : std::vector<std::tuple<std::string, size_t, size_t>>{
           {"paragraph", 6, 0}, {"textbox", 0, 6}, {"flow", 6, 0}}) {
    ASSERT_EQ(Run({"--format", "docx", "--mode", mode, file.string()}).ExitCode, 0) << mode;
    const TDocxRecords docx = ReadDocx(Out / "a.docx");
    EXPECT_EQ(Texts(docx, "body").size(), body) << mode;
    EXPECT_EQ(Texts(docx, "box").size(), boxes) << mode;
  }
}


// A page whose annotations lie at known rectangles (PDF y upwards on a 792-point page).
std::string AnnotatedPdf() {
  const std::string content = "BT /F1 12 Tf 100 700 Td (Hello world annotated text here) Tj ET";
  const std::string stamp = "0 0 1 rg 0 0 100 50 re f";
  return BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [9 0 R 10 0 R 11 0 R] >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R "
      "/Annots [6 0 R 7 0 R 8 0 R 9 0 R 10 0 R 11 0 R 12 0 R 13 0 R 14 0 R 15 0 R 17 0 R] >>",
      StreamObject("", content),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Type /Annot /Subtype /Square /Rect [100 500 200 550] /C [1 0 0] >>",
      "<< /Type /Annot /Subtype /Circle /Rect [250 500 350 550] /C [0 1 0] /IC [0 0 1] >>",
      "<< /Type /Annot /Subtype /Line /Rect [95 395 305 455] /L [100 400 300 450] /LE [/OpenArrow /ClosedArrow] >>",
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (fullname) /V (Jonathan Appleseed) /MaxLen 5 "
      "/DA (/Helv 10 Tf 0 g) /Rect [100 200 250 220] /P 3 0 R >>",
      "<< /Type /Annot /Subtype /Widget /FT /Btn /T (agree) /V /Yes /AS /Yes /Rect [100 150 112 162] /P 3 0 R >>",
      "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (push) /Rect [300 150 360 170] /P 3 0 R >>",
      "<< /Type /Annot /Subtype /Text /Rect [105 695 115 705] /Contents (Note here) "
      "/CreationDate (D:20240102030405Z) >>",
      "<< /Type /Annot /Subtype /Square /F 2 /Rect [400 500 450 550] >>",
      "<< /Type /Annot /Subtype /Stamp /Rect [400 100 500 150] /AP << /N 16 0 R >> >>",
      "<< /Type /Annot /Subtype /Ink /Rect [95 295 205 355] /InkList [[100 300 150 350 200 300]] >>",
      StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 100 50]", stamp),
      "<< /Type /Annot /Subtype /Polygon /Rect [400 300 500 350] /Vertices [400 300 500 300 450 350] /IC [1 1 0] >>",
  });
}

// The attributes of the first VML element of the kind whose attributes hold AText.
std::string VmlElementWith(const std::string& AXml, const std::string& AKind, const std::string& AText) {
  const std::string start = "<v:" + AKind + " ";
  for (size_t at = AXml.find(start); at != std::string::npos; at = AXml.find(start, at + 1)) {
    const std::string element = AXml.substr(at, AXml.find('>', at) - at);
    if (element.find(AText) != std::string::npos) return element;
  }
  return {};
}

TEST_F(VellicorWord, AnnotationsBecomeShapesPicturesCommentsAndFormFields) {
  ASSERT_EQ(Run({"--format", "docx", Write("annots.pdf", AnnotatedPdf()).string()}).ExitCode, 0);
  const fs::path docx = Out / "annots.docx";
  const TShapeRecords records = ReadShapes(docx);
  const std::vector<TDocxShape>& shapes = records.Shapes;
  const std::vector<std::string>& comments = records.Comments;
  const std::vector<std::string>& commented = records.Commented;
  // Within a point of the annotation's rectangle, in points from the top of the page.
  const auto shapeAt = [&](const std::string& AKind, double ALeft, double ATop, double AWidth, double AHeight,
                           const std::string& AFlags) {
    for (const TDocxShape& shape : shapes)
      if (shape.Kind == AKind && std::fabs(shape.Left - ALeft) <= 1 && std::fabs(shape.Top - ATop) <= 1 &&
          std::fabs(shape.Width - AWidth) <= 1 && std::fabs(shape.Height - AHeight) <= 1 && shape.Flags == AFlags)
        return true;
    return false;
  };
  TWordDocument document;
  document.Open(UTF8ToString(docx.string()));
  std::vector<std::string> fields;
  const std::function<void(TCustomOfficeMLList&)> walk = [&](TCustomOfficeMLList& AList) {
    for (int32_t i = 0; i < AList.GetCount(); ++i) {
      if (auto* begin = As<TWordMLComplexFieldBeginTag>(AList.GetList(i)))
        fields.push_back(StringToUTF8(begin->FFieldname) +
                         (begin->FBeginTagType == TWMLFieldBeginTagType::wmlBeginTagType_CheckBox
                              ? (begin->FChecked ? " checked" : " unchecked")
                              : ""));
      if (auto* list = dynamic_cast<TCustomOfficeMLList*>(AList.GetList(i))) walk(*list);
    }
  };
  walk(*document.FDocument->FBody);
  const std::string xml = RunProgram({"unzip", "-p", docx.string(), "word/document.xml"}).Output;
  const bool checks[] = {
      shapeAt("rect", 100, 242, 100, 50, ""),
      shapeAt("oval", 250, 242, 100, 50, ""),
      shapeAt("line", 100, 342, 200, 50, "startarrow,endarrow"),
      shapeAt("shape", 100, 442, 100, 50, "path"),   // ink
      shapeAt("shape", 400, 642, 100, 50, "picture"),  // the stamp's appearance
      shapeAt("shape", 400, 442, 100, 50, "path"),     // the polygon
      shapes.size() == 6,                             // nothing for the hidden square
      // Closed shapes show their interior colour.
      VmlElementWith(xml, "oval", "margin-left:250").find("fillcolor=\"blue\"") != std::string::npos,
      VmlElementWith(xml, "shape", "margin-left:400.00pt;margin-top:442").find("fillcolor=\"yellow\"") !=
          std::string::npos,
      comments == std::vector<std::string>{"2024-01-02T03:04:05Z\tNote here"},
      !commented.empty() && commented.front() == "Hello",
      fields == std::vector<std::string>{"fullname", "agree checked"},  // none for the push button
      xml.find(">Jonat<") != std::string::npos && xml.find("Jonathan") == std::string::npos,
  };
  size_t agree = 0;
  for (size_t i = 0; i < std::size(checks); ++i) {
    agree += checks[i];
    EXPECT_TRUE(checks[i]) << "check " << i << "\n" << records.Output;
  }
  if (HaveLibreOffice()) {
    const fs::path pdf = LibreOfficeConvert(ReadFileBytes(docx), "docx", "pdf");
    EXPECT_FALSE(pdf.empty()) << "LibreOffice cannot open the file";
  }
  std::printf("annotations: %zu of %zu agree\n", agree, std::size(checks));
}

// The shape lies behind the text, where it looks as it multiplied; in front it would hide the word.
TEST_F(VellicorWord, AnAreaMarkedAsWithAHighlighterLeavesItsWordReadable) {
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  ASSERT_EQ(Run({"--format", "docx", Write("marked.pdf", MarkedWordPdf("Square")).string()}).ExitCode, 0);
  const fs::path pdf = ShownDocx("marked");
  TRgbImage page;
  ASSERT_TRUE(PdftoppmPage(pdf, 1, 72, page));
  const TMarkPixels pixels = CountMarkPixels(page, 96, 75, 93, 34);
  EXPECT_GT(pixels.Yellow, 93 * 34 / 2);
  EXPECT_GT(pixels.Ink, 100);  // before: the yellow shape lay over the word
}

// Pages of a ruled table under a filled heading band, a circle and a thick diagonal, with their text.
std::string RuledPdf(int APages) {
  const char* const names[][3] = {{"Station", "Inspector", "Result"}, {"North gate", "Miller", "passed"},
                                  {"East wall", "Garcia", "repaired"}, {"South tower", "Okafor", "passed"},
                                  {"West yard", "Lindqvist", "pending"}};
  std::vector<std::string> pages;
  for (int p = 1; p <= APages; ++p) {
    std::string c = "0.75 0.85 1 rg 60 740 475 40 re f 0 g BT /F1 20 Tf 72 752 Td (Inspection record " +
                    std::to_string(p) + ") Tj ET\n0 G 1 w\n";
    for (int r = 0; r < 6; ++r) c += "72 " + std::to_string(700 - 30 * r) + " m 523 " + std::to_string(700 - 30 * r) + " l S\n";
    for (int x : {72, 222, 372, 523}) c += std::to_string(x) + " 700 m " + std::to_string(x) + " 550 l S\n";
    for (int r = 0; r < 5; ++r)
      for (int k = 0; k < 3; ++k)
        c += "BT /F1 12 Tf " + std::to_string(80 + 150 * k) + " " + std::to_string(680 - 30 * r) + " Td (" + names[r][k] +
             ") Tj ET\n";
    c += "0.8 0 0 RG 3 w 300 400 m 300 455.2 255.2 500 200 500 c 144.8 500 100 455.2 100 400 c "
         "100 344.8 144.8 300 200 300 c 255.2 300 300 344.8 300 400 c S 0 0.5 0 RG 4 w 350 300 m 520 500 l S\n"
         "BT /F1 12 Tf 72 250 Td (The circle marks the damaged area and the green line the crack.) Tj ET\n";
    pages.push_back(c);
  }
  return HelveticaPdf(pages);
}

// With drawings as an image each page holds one picture of its lines and fills behind its text, in
// DOCX, RTF and Word 2003 XML; LibreOffice shows each on the source's pages, DOCX and RTF with the source's ink.
TEST_F(VellicorWord, DrawingsAsAnImageAreOnePictureBehindTheTextOfEachPage) {
  const fs::path file = Write("ruled.pdf", RuledPdf(2));
  ASSERT_EQ(Run({"--format", "docx", file.string()}).ExitCode, 0);
  const TShapeRecords drawn = ReadShapes(Out / "ruled.docx");
  EXPECT_GE(std::count_if(drawn.Shapes.begin(), drawn.Shapes.end(), [](const TDocxShape& S) { return S.Kind == "line"; }),
            2 * 10);
  std::vector<TLibreOfficeJob> jobs;
  for (const char* format : {"docx", "rtf", "word2003-xml"}) {
    ASSERT_EQ(Run({"--format", format, "--drawings-as-image", "yes", file.string()}).ExitCode, 0) << format;
    const std::string extension = format == std::string("docx") ? "docx" : format == std::string("rtf") ? "rtf" : "xml";
    jobs.push_back({ReadFileBytes(Out / ("ruled." + extension)), extension, "pdf"});
  }
  const TShapeRecords image = ReadShapes(Out / "ruled.docx");
  ASSERT_EQ(image.Shapes.size(), 2u) << image.Output;
  for (const TDocxShape& shape : image.Shapes) {
    EXPECT_EQ(shape.Flags, "picture");
    EXPECT_LT(shape.ZIndex, 0) << "behind the text";
    EXPECT_NEAR(shape.Width, 595, 1);
    EXPECT_NEAR(shape.Height, 842, 1);
  }
  const std::vector<std::string> body = Texts(ReadDocx(Out / "ruled.docx"), "body");
  EXPECT_NE(std::find(body.begin(), body.end(), "Inspection record 2"), body.end());
  // Leaving the pictures out does not leave out the drawings; a page of text boxes has them behind too.
  ASSERT_EQ(Run({"--format", "docx", "--drawings-as-image", "yes", "--suppress-images", "yes", file.string()}).ExitCode, 0);
  EXPECT_EQ(ReadShapes(Out / "ruled.docx").Shapes.size(), 2u);
  ASSERT_EQ(Run({"--format", "docx", "--drawings-as-image", "yes", "--mode", "textbox", file.string()}).ExitCode, 0);
  for (const TDocxShape& shape : ReadShapes(Out / "ruled.docx").Shapes)
    EXPECT_EQ(shape.ZIndex < 0, shape.Flags == "picture") << shape.Kind << " " << shape.Top;
  if (!HaveLibreOffice()) return;
  const std::vector<fs::path> rendered = LibreOfficeConvertAll(jobs);
  double ink[2] = {1, 1};
  for (size_t k = 0; k < rendered.size(); ++k) {
    ASSERT_FALSE(rendered[k].empty()) << jobs[k].Extension;
    EXPECT_EQ(PdfPageCount(rendered[k]), 2) << jobs[k].Extension;
    EXPECT_NE(RunReferenceTool({"pdftotext", rendered[k].string(), "-"}, rendered[k]).Output.find("Lindqvist"),
              std::string::npos)
        << jobs[k].Extension;
    // LibreOffice reads no picture sizes of Word 2003 XML.
    for (int32_t page = 1; k < 2 && page <= 2; ++page) {
      TRgbImage ours, source;
      ASSERT_TRUE(PdftoppmPage(rendered[k], page, 50, ours) && PdftoppmPage(file, page, 50, source));
      ink[k] = std::min(ink[k], InkOverlap(ours, source));
    }
  }
  std::printf("drawings as an image: ink overlap with the source, DOCX %.3f, RTF %.3f\n", ink[0], ink[1]);
  EXPECT_GE(ink[0], 0.9);
  EXPECT_GE(ink[1], 0.9);
}

// A main column and a sidebar whose half transparent box is painted before the sidebar's text.
std::string SidebarPdf() {
  std::string c = "BT /F1 18 Tf 72 770 Td (Main column heading) Tj ET\n";
  for (int i = 0; i < 20; ++i)
    c += "BT /F1 11 Tf 72 " + std::to_string(740 - 15 * i) + " Td (Main text line " + std::to_string(i + 1) +
         " with several ordinary words in it.) Tj ET\n";
  c += "q /GS1 gs 0.2 0.4 0.9 rg 370 500 170 250 re f Q\n";
  for (int i = 0; i < 12; ++i)
    c += "BT /F1 10 Tf 380 " + std::to_string(730 - 18 * i) + " Td (Sidebar note " + std::to_string(i + 1) +
         " here) Tj ET\n";
  return HelveticaPdf({c}, "/ExtGState << /GS1 << /Type /ExtGState /ca 0.5 /CA 0.5 >> >>");
}

// Pixels of near-black text inside the sidebar's box (370 to 540 points across, 92 to 342 down).
int64_t DarkSidebarPixels(const TRgbImage& AImage, int32_t ADpi) {
  const auto at = [ADpi](double APoints) { return static_cast<int32_t>(APoints * ADpi / 72); };
  int64_t dark = 0;
  for (int32_t y = at(92); y < std::min(at(342), AImage.Height); ++y)
    for (int32_t x = at(370); x < std::min(at(540), AImage.Width); ++x) {
      const uint8_t* p = PixelAt(AImage, x, y);
      dark += std::max({p[0], p[1], p[2]}) < 60;
    }
  return dark;
}

// The box lies behind the text, also where the sidebar's text is a text box: its text is not washed out.
// A sidebar wholly beside the main column keeps its place in both modes, in paragraphs as text boxes.
TEST_F(VellicorWord, ABoxPaintedBeforeTheTextOfASidebarStaysBehindIt) {
  const fs::path file = Write("sidebar.pdf", SidebarPdf());
  std::map<std::string, std::string> written;
  for (const char* mode : {"paragraph", "textbox"}) {
    ASSERT_EQ(Run({"--format", "docx", "--mode", mode, file.string()}).ExitCode, 0);
    const TShapeRecords records = ReadShapes(Out / "sidebar.docx");
    const auto box = std::find_if(records.Shapes.begin(), records.Shapes.end(), [](const TDocxShape& S) {
      return S.Kind == "rect" && std::fabs(S.Left - 370) <= 1 && std::fabs(S.Top - 92) <= 1;
    });
    const auto sidebar = std::find_if(records.Shapes.begin(), records.Shapes.end(), [](const TDocxShape& S) {
      return S.Kind == "shape" && S.Left > 365 && S.Left < 380 && S.Top < 110;
    });
    ASSERT_NE(box, records.Shapes.end()) << mode << "\n" << records.Output;
    if (mode == std::string("paragraph")) EXPECT_LT(box->ZIndex, 0) << records.Output;
    if (sidebar != records.Shapes.end()) {
      EXPECT_LT(box->ZIndex, sidebar->ZIndex) << mode;
    }
    written[mode] = ReadFileBytes(Out / "sidebar.docx");
  }
  if (!HaveLibreOffice()) return;
  TRgbImage source;
  ASSERT_TRUE(PdftoppmPage(file, 1, 100, source));
  const int64_t reference = DarkSidebarPixels(source, 100);
  for (const auto& [mode, docx] : written) {
    const fs::path pdf = LibreOfficeConvert(docx, "docx", "pdf");
    TRgbImage ours;
    ASSERT_TRUE(PdftoppmPage(pdf, 1, 100, ours)) << mode;
    const int64_t dark = DarkSidebarPixels(ours, 100);
    std::printf("sidebar, %s: %lld dark text pixels, the source %lld\n", mode.c_str(), static_cast<long long>(dark),
                static_cast<long long>(reference));
    EXPECT_GE(dark * 10, reference * 7) << mode;
  }
}

// The left and top edges of the first word AWord on the first page of APdf as pdftotext places it, in
// points; {-1, -1} where it is missing.
std::pair<double, double> WordPlace(const fs::path& APdf, const std::string& AWord) {
  const TProgramResult boxes = RunProgram({"pdftotext", "-f", "1", "-l", "1", "-bbox", APdf.string(), "-"});
  const std::regex word(R"re(xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>)re" + AWord + "<");
  std::smatch match;
  if (!std::regex_search(boxes.Output, match, word)) return {-1, -1};
  return {std::stod(match[1]), std::stod(match[2])};
}

double WordTop(const fs::path& APdf, const std::string& AWord) { return WordPlace(APdf, AWord).second; }

// A caption on a button beside the body lines goes into a text box at its place: in the flow it would
// push every line after it down by its height.
TEST_F(VellicorWord, ACaptionBesideTheTextLeavesTheLinesBelowInPlace) {
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  std::string c = "BT /F1 18 Tf 200 740 Td (Heading of the page) Tj ET\n";
  for (int i = 0; i < 12; ++i)
    c += "BT /F1 12 Tf 72 " + std::to_string(700 - 15 * i) + " Td (Body line " + std::to_string(i + 1) +
         " with some ordinary words.) Tj ET\n";
  c += "1 1 0 rg 450 660 100 40 re f 0 g BT /F1 12 Tf 470 676 Td (Caption) Tj ET\n";
  c += "BT /F1 12 Tf 72 480 Td (Closing line under the body) Tj ET\n";
  const fs::path file = Write("caption.pdf", HelveticaPdf({c}));
  ASSERT_EQ(Run({"--format", "docx", file.string()}).ExitCode, 0);
  const fs::path shown = ShownDocx("caption");
  ASSERT_FALSE(shown.empty());
  for (const char* word : {"Closing", "Caption"}) {
    const double source = WordTop(file, word), ours = WordTop(shown, word);
    ASSERT_GE(source, 0) << word;
    EXPECT_NEAR(ours, source, 4) << word;
  }
}

// A page of a heading, a ruled table of eight rows whose three cells each wrap a few lines of words after
// their row and column, as "R2C3", and a closing line under it.
std::string WrappedCellsTableFodt() {
  TWordSource source;
  std::string rows;
  for (int r = 0; r < 8; ++r) {
    rows += "<table:table-row>";
    for (int k = 0; k < 3; ++k)
      rows += "<table:table-cell table:style-name=\"C\"><text:p>R" + std::to_string(r + 1) + "C" +
              std::to_string(k + 1) + " " + source.Words(8 + (r * 3 + k * 5) % 7) +
              "</text:p></table:table-cell>";
    rows += "</table:table-row>";
  }
  return FodtDocument("<text:p>Review of the quarter</text:p><table:table "
                      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" table:name=\"T\">"
                      "<table:table-column table:number-columns-repeated=\"3\"/>" + rows +
                          "</table:table><text:p>Closing line under the table</text:p>",
                      "0.2cm",
                      "<style:style style:name=\"C\" style:family=\"table-cell\"><style:table-cell-properties "
                      "fo:padding=\"0.1cm\" fo:border=\"0.5pt solid #000000\"/></style:style>");
}

// The words of pdftotext's text of APdf, sorted.
std::vector<std::string> SortedWords(const fs::path& APdf) {
  std::istringstream text(RunReferenceTool({"pdftotext", APdf.string(), "-"}, APdf).Output);
  std::vector<std::string> words{std::istream_iterator<std::string>(text), std::istream_iterator<std::string>()};
  std::sort(words.begin(), words.end());
  return words;
}

// Without table building the cells of a row that wrap their text stand side by side as text boxes at
// their places: in the flow they stood one below the other, and the page became three.
TEST_F(VellicorWord, WrappedCellsOfARuledTableKeepTheirPlacesAndThePage) {
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  const fs::path file = SourceOfPages(WrappedCellsTableFodt(), "cells", 1);
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(Run({"--format", "docx", file.string()}).ExitCode, 0);
  const fs::path shown = ShownDocx("cells");
  ASSERT_EQ(PdfPageCount(shown), 1);
  EXPECT_EQ(SortedWords(shown), SortedWords(file));
  for (const char* word : {"R8C2", "R5C3", "Closing"}) {
    const auto [sourceLeft, sourceTop] = WordPlace(file, word);
    const auto [left, top] = WordPlace(shown, word);
    ASSERT_GE(sourceTop, 0) << word;
    EXPECT_NEAR(left, sourceLeft, 8) << word;
    EXPECT_NEAR(top, sourceTop, 8) << word;
  }
}

// Lines of body text at 72 points from the left, 14 points apart from ATop down.
std::string BodyLines(int ATop, int ACount) {
  std::string c;
  for (int i = 0; i < ACount; ++i)
    c += "BT /F1 11 Tf 72 " + std::to_string(ATop - 14 * i) + " Td (Body line " + std::to_string(i + 1) +
         " of the running text here.) Tj ET\n";
  return c;
}

// ARows rows of three ruled cells 70 points wide and 14 high below ATop, each holding APrefix, its row and
// its column, as "R2C3".
std::string RuledTable(const std::string& APrefix, int ALeft, int ATop, int ARows) {
  std::string c = "0.5 w\n";
  for (int r = 0; r <= ARows; ++r)
    c += std::to_string(ALeft) + " " + std::to_string(ATop - 14 * r) + " m " + std::to_string(ALeft + 210) + " " +
         std::to_string(ATop - 14 * r) + " l S\n";
  for (int x = ALeft; x <= ALeft + 210; x += 70)
    c += std::to_string(x) + " " + std::to_string(ATop) + " m " + std::to_string(x) + " " +
         std::to_string(ATop - 14 * ARows) + " l S\n";
  for (int r = 0; r < ARows; ++r)
    for (int k = 0; k < 3; ++k)
      c += "BT /F1 10 Tf " + std::to_string(ALeft + 4 + 70 * k) + " " + std::to_string(ATop - 10 - 14 * r) + " Td (" +
           APrefix + std::to_string(r + 1) + "C" + std::to_string(k + 1) + ") Tj ET\n";
  return c;
}

// A table in a column of the page, beside the body text or between the lines of the left one of two
// columns, is a table of the column at its place: in a column it was left out, and LibreOffice's reader
// of RTF moved a table that ends the columns to the next page. One reaching into the page's margin, too
// wide for a column, is placed on the page, no longer lost, as every table of the text-box mode: in DOCX
// a floating table at its place (LibreOffice shows a table in a frame, as RTF has it, at the page's
// corner).
TEST_F(VellicorWord, ATableInAColumnStaysAtItsPlace) {
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  std::string inColumn = BodyLines(740, 8) + RuledTable("T", 72, 632, 5) + BodyLines(546, 12);
  for (int i = 0; i < 40; ++i)
    inColumn += "BT /F1 10 Tf 330 " + std::to_string(740 - 13 * i) + " Td (Right column line " + std::to_string(i + 1) +
                " with more words.) Tj ET\n";
  struct TTablePage {
    std::string Name, Content, FirstCell, LastCell;
    bool FramedInRtf = false;  // shown at the page's corner there
  };
  const std::vector<TTablePage> pages = {
      {"beside",
       "BT /F1 16 Tf 72 740 Td (A report with a table beside its text) Tj ET\n" + BodyLines(700, 20) +
           RuledTable("R", 300, 654, 6),
       "R1C1", "R6C3"},
      {"column", inColumn, "T1C1", "T5C3"},
      {"margin", BodyLines(700, 20) + RuledTable("M", 330, 654, 6), "M1C1", "M6C3", true}};
  const std::vector<std::vector<std::string>> runs = {
      {"docx", "paragraph"}, {"docx", "columns"}, {"docx", "textbox"}, {"rtf", "paragraph"}};
  for (const TTablePage& page : pages) {
    const fs::path file = Write(page.Name + ".pdf", HelveticaPdf({page.Content}));
    for (const auto& run : runs) {
      SCOPED_TRACE(page.Name + " " + run[0] + " " + run[1]);
      ASSERT_EQ(Run({"--format", run[0], "--mode", run[1], "--build-tables", "yes", file.string()}).ExitCode, 0);
      const fs::path shown = LibreOfficeConvert(ReadFileBytes(Out / (page.Name + "." + run[0])), run[0], "pdf");
      ASSERT_FALSE(shown.empty());
      EXPECT_EQ(PdfPageCount(shown), 1);
      for (const std::string& cell : {page.FirstCell, page.LastCell}) {
        const auto [sourceLeft, sourceTop] = WordPlace(file, cell);
        const auto [left, top] = WordPlace(shown, cell);
        if (page.FramedInRtf && run[0] == "rtf") {
          EXPECT_GE(top, 0) << cell;
          continue;
        }
        EXPECT_NEAR(left, sourceLeft, 8) << cell;
        EXPECT_NEAR(top, sourceTop, 8) << cell;
      }
    }
  }
}

// Without table building the cells of a ruled table are text: each row stays a line of its own, its
// cells apart by tabs, where the rows' equal widths made one justified paragraph of them.
TEST_F(VellicorWord, TheRowsOfARuledTableStayLinesWithoutTableBuilding) {
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  const fs::path file = Write("rows.pdf", HelveticaPdf({"BT /F1 16 Tf 72 740 Td (A table of six rows) Tj ET\n" +
                                                        RuledTable("R", 300, 654, 6)}));
  ASSERT_EQ(Run({"--format", "docx", file.string()}).ExitCode, 0);
  const fs::path shown = ShownDocx("rows");
  ASSERT_FALSE(shown.empty());
  for (const char* cell : {"R1C1", "R2C3", "R4C2", "R6C3"}) {
    const auto [sourceLeft, sourceTop] = WordPlace(file, cell);
    const auto [left, top] = WordPlace(shown, cell);
    EXPECT_NEAR(left, sourceLeft, 8) << cell;
    EXPECT_NEAR(top, sourceTop, 8) << cell;
  }
}

// The figure in row ARow (from 1) and column AColumn of the table of flush-right figures below.
int NarrowedTableFigure(int ARow, int AColumn) { return 10 + (ARow * 17 + AColumn * 23) % 89; }

// A ruled table of labels and four columns of two-digit figures in 8 pt set at 88 % of their width,
// each column flush right with its neighbour's right edge 32 points on.
std::string NarrowedFlushRightTablePdf() {
  std::string content = "0.5 w 72 712 m 400 712 l S\n";
  for (int r = 0; r <= 8; ++r) {
    const std::string y = std::to_string(700 - r * 12);
    content += "BT /F1 8 Tf 72 " + y + " Td (" + (r == 0 ? std::string("Content") : "Item " + std::to_string(r)) +
               ") Tj ET\n";
    for (int k = 0; k < 4; ++k) {
      const std::string figure = r == 0 ? std::string(k % 2 ? "Share" : "Count") : std::to_string(NarrowedTableFigure(r, k));
      const double x = 300 + k * 32 - 8 * 0.88 * 0.556 * static_cast<double>(figure.size());
      content += "BT /F1 8 Tf 88 Tz " + std::to_string(x) + " " + y + " Td (" + figure + ") Tj ET\n";
    }
  }
  return HelveticaPdf({content + "72 588 m 400 588 l S\n"});
}

// A cell's figure set from the left to end at the cell's edge had no room to spare, and LibreOffice
// wrapped it digit by digit: every row keeps its figures whole.
TEST_F(VellicorWord, FiguresFlushWithTheirCellsEdgeStayWhole) {
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  const fs::path file = Write("flush.pdf", NarrowedFlushRightTablePdf());
  ASSERT_EQ(Run({"--format", "docx", "--build-tables", "yes", file.string()}).ExitCode, 0);
  const std::string text = LibreOfficePrintedText(ReadFileBytes(Out / "flush.docx"), "docx");
  ASSERT_FALSE(text.empty());
  for (int r = 1; r <= 8; ++r) {
    std::string row = "Item " + std::to_string(r);
    for (int k = 0; k < 4; ++k) row += " " + std::to_string(NarrowedTableFigure(r, k));
    EXPECT_NE(text.find(row), std::string::npos) << row << "\n" << text;
  }
}

// The thickness in pixels of each dark rule that the pixel column at AX (or the row at AY when AColumn
// is false) crosses, from the top (or left).
std::vector<int32_t> RuleThicknesses(const TRgbImage& AImage, int32_t AAt, bool AColumn) {
  std::vector<int32_t> rules;
  int32_t run = 0;
  const int32_t length = AColumn ? AImage.Height : AImage.Width;
  for (int32_t i = 0; i <= length; ++i) {
    const bool dark = i < length && *PixelAt(AImage, AColumn ? AAt : i, AColumn ? i : AAt) < 128;
    if (dark) ++run;
    if (!dark && run > 0) rules.push_back(run);
    if (!dark) run = 0;
  }
  return rules;
}

// A grid of 0.48-point rules, stroked across and filled as thin rectangles down, with a label above it.
std::string ThinRulesPdf() {
  std::string c = "BT /F1 14 Tf 72 760 Td (A table of thin rules) Tj ET\n0.48 w\n";
  for (int r = 0; r < 6; ++r) c += "72 " + std::to_string(700 - 20 * r) + " m 432 " + std::to_string(700 - 20 * r) + " l S\n";
  for (int x : {72, 192, 312, 432}) c += std::to_string(x) + " 600 0.48 100 re f\n";
  for (int r = 0; r < 5; ++r)
    for (int k = 0; k < 3; ++k)
      c += "BT /F1 10 Tf " + std::to_string(76 + 120 * k) + " " + std::to_string(686 - 20 * r) + " Td (R" +
           std::to_string(r + 1) + "C" + std::to_string(k + 1) + ") Tj ET\n";
  return HelveticaPdf({c});
}

// Rules of half a point keep their width as shapes and as the borders of a Word table, where they are
// no shapes as well: a thin filled rule was raised to a point, and a table's inner borders had half
// the width of its rules.
TEST_F(VellicorWord, ThinRulesKeepTheirWidthAsShapesAndAsTableBorders) {
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  const fs::path file = Write("thin.pdf", ThinRulesPdf());
  constexpr int32_t kDpi = 600;
  const auto at = [](double APoints) { return static_cast<int32_t>(APoints * kDpi / 72); };
  TRgbImage source;
  ASSERT_TRUE(PdftoppmPage(file, 1, kDpi, source));
  const std::vector<int32_t> across = RuleThicknesses(source, at(150), true);
  const std::vector<int32_t> down = RuleThicknesses(source, at(185), false);
  ASSERT_EQ(across.size(), 6u);
  ASSERT_EQ(down.size(), 4u);
  for (const char* tables : {"no", "yes"}) {
    SCOPED_TRACE(std::string("tables ") + tables);
    ASSERT_EQ(Run({"--format", "docx", "--build-tables", tables, file.string()}).ExitCode, 0);
    const std::string docx = ReadFileBytes(Out / "thin.docx");
    const std::string xml = RunProgram({"unzip", "-p", (Out / "thin.docx").string(), "word/document.xml"}).Output;
    if (tables == std::string("yes")) EXPECT_EQ(xml.find("<v:line"), std::string::npos) << "a border drawn twice";
    TRgbImage shown;
    ASSERT_TRUE(PdftoppmPage(LibreOfficeConvert(docx, "docx", "pdf"), 1, kDpi, shown));
    for (const auto& [rules, reference] : {std::pair{RuleThicknesses(shown, at(150), true), across},
                                           std::pair{RuleThicknesses(shown, at(185), false), down}}) {
      ASSERT_EQ(rules.size(), reference.size());
      for (size_t k = 0; k < rules.size(); ++k) EXPECT_NEAR(rules[k], reference[k], 1.5) << "rule " << k;
    }
  }
}

// Two pages set in subsets of a family no reader has, made by fontTools from DejaVu Sans with its
// outlines moved: a bold heading; a justified paragraph whose lines end in "pre-" before "liminary" and
// before "and post-war"; a justified paragraph that runs on from the first page to the second; and a
// note in a second subset of the regular face. Argument: the PDF to write.
const char* const kQuillmarkScript = R"(
import io, sys
from fontTools.ttLib import TTFont
from fontTools import subset

SIZE, LEFT, WIDTH = 11, 72, 451
def face(path, family, style, text):
    font = TTFont(path)
    options = subset.Options()
    options.name_IDs = ['*']
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    # Outlines moved up are no installed font's: the document's program is not replaced.
    glyf = font['glyf']
    for name in font.getGlyphOrder():
        if glyf[name].numberOfContours > 0:
            glyf[name].coordinates.translate((0, 20))
            glyf[name].recalcBounds(glyf)
    font['name'].names = [r for r in font['name'].names if r.nameID in (1, 2, 4, 6)]
    for record in font['name'].names:
        if record.nameID == 1: record.string = family
        if record.nameID in (4, 6): record.string = family + ('-' if record.nameID == 6 else ' ') + style
    data = io.BytesIO()
    font.save(data)
    cmap, hmtx, em = font.getBestCmap(), font['hmtx'], font['head'].unitsPerEm
    return data.getvalue(), [round(hmtx[cmap[c]][0] * 1000 / em) if c in cmap else 0 for c in range(32, 127)]

def width(text, widths): return sum(widths[ord(c) - 32] for c in text) * SIZE / 1000

# Lines of filler words, each full; the pending breaks end a line with a hyphen where its word goes on.
def compose(filler, breaks, widths, count):
    lines, line, k = [], '', 0
    while len(lines) < count:
        if breaks and line:
            head, rest = breaks[0]
            if width(line + ' ' + head, widths) <= WIDTH < width(line + ' ' + head + rest.split()[0], widths):
                lines.append(line + ' ' + head)
                line = rest
                breaks.pop(0)
                continue
        word = filler[k % len(filler)]
        k += 1
        if width((line + ' ' + word).strip(), widths) <= WIDTH:
            line = (line + ' ' + word).strip()
        else:
            lines.append(line)
            line = word
    return lines, line

filler = ('the harbour works went on through the quarter as the board had planned and the crews kept to the '
          'schedule that the engineers drew up for the old quay walls of the eastern basin').split()
sans = '/usr/share/fonts/truetype/dejavu/DejaVuSans'
every = ''.join(chr(c) for c in range(32, 127))
regular, widths = face(sans + '.ttf', 'Quillmark', 'Regular', every)
bold, bold_widths = face(sans + '-Bold.ttf', 'Quillmark', 'Bold', every)
note, note_widths = face(sans + '.ttf', 'Quillmark', 'Regular', 'Note: soundings taken at low water.')
# A program named as TeX's math italic, whose reader stand-in is another family.
digits, digit_widths = face(sans + '.ttf', 'CMMI10', 'Regular', '0123456789')
first, tail = compose(filler, [('pre-', 'liminary survey'), ('pre-', ' and post-war piers')], widths, 7)
first.append(tail + ' of the port.')
running, tail = compose(filler[5:] + ['survey'], [], widths, 62)

def escape(text): return text.replace('\\', '\\\\').replace('(', '\\(').replace(')', '\\)')
def show(font, size, x, y, text, spacing=0):
    return 'BT /%s %g Tf %.2f Tw %.2f %.2f Td (%s) Tj ET\n' % (font, size, spacing, x, y, escape(text))
def justified(lines, font, widths, y, last_full=False):
    content = ''
    for i, line in enumerate(lines):
        gaps = line.count(' ')
        full = i + 1 < len(lines) or last_full
        spacing = (WIDTH - width(line, widths)) / gaps if full and gaps else 0
        content += show(font, SIZE, LEFT, y, line, spacing)
        y -= 14
    return content, y

page1 = show('F2', 14, LEFT, 770, 'Quarterly review of the harbour works')
text, y = justified(first, 'F1', widths, 740)
page1 += text
split = int((y - 14 - 72) / 14) + 1
text, _ = justified(running[:split], 'F1', widths, y - 14, True)
page1 += text + show('F1', 9, 292, 40, '1')
running[-1] += '.'
text, y = justified(running[split:], 'F1', widths, 772)
page2 = text + show('F3', SIZE, LEFT, y - 14, 'Note: soundings taken at low water.') + show('F4', 9, 292, 40, '2')

objects = ['<< /Type /Catalog /Pages 2 0 R >>', '<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>']
resources = '/Resources << /Font << /F1 7 0 R /F2 8 0 R /F3 9 0 R /F4 10 0 R >> >>'
for n, content in ((5, page1), (6, page2)):
    objects.append('<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] %s /Contents %d 0 R >>' % (resources, n))
streams = {}
for n, content in ((5, page1), (6, page2)):
    streams[len(objects) + 1] = content.encode('latin-1')
    objects.append(None)
fonts = [('ABCDEF+Quillmark', widths, regular), ('GHIJKL+Quillmark-Bold', bold_widths, bold),
         ('MNOPQR+Quillmark', note_widths, note), ('STUVWX+CMMI10', digit_widths, digits)]
for k, (name, w, program) in enumerate(fonts):
    objects.append('<< /Type /Font /Subtype /TrueType /BaseFont /%s /FirstChar 32 /LastChar 126 /Widths [%s] '
                   '/Encoding /WinAnsiEncoding /FontDescriptor %d 0 R >>' % (name, ' '.join(map(str, w)), 11 + 2 * k))
for k, (name, w, program) in enumerate(fonts):
    objects.append('<< /Type /FontDescriptor /FontName /%s /Flags 32 /FontBBox [-1021 -463 1793 1232] /ItalicAngle 0 '
                   '/Ascent 928 /Descent -236 /CapHeight 729 /StemV %d /FontFile2 %d 0 R >>' % (name, 140 if 'Bold' in name else 80, 12 + 2 * k))
    streams[len(objects) + 1] = program
    objects.append(None)
out = b'%PDF-1.4\n'
offsets = []
for i, obj in enumerate(objects):
    offsets.append(len(out))
    body = obj.encode('latin-1') if obj is not None else \
        b'<< /Length %d >>\nstream\n' % len(streams[i + 1]) + streams[i + 1] + b'\nendstream'
    out += b'%d 0 obj\n' % (i + 1) + body + b'\nendobj\n'
xref = len(out)
out += b'xref\n0 %d\n0000000000 65535 f \n' % (len(objects) + 1) + b''.join(b'%010d 00000 n \n' % o for o in offsets)
out += b'trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n' % (len(objects) + 1, xref)
open(sys.argv[1], 'wb').write(out)
)";

// The runs name the family of the embedded subsets with their bold, its faces are embedded under it (a
// second program of the regular face as a family of its own, a program named as TeX's math italic under
// its own name, not under the reader's stand-in for it), and LibreOffice sets the pages in them, page for
// page, with the words the page shows. The word the line's end hyphenated is joined by a soft hyphen, the
// compound cut at its own hyphen keeps it, and the paragraph that runs on over the page break is one.
TEST_F(VellicorWord, EmbeddedSubsetsAreFacesOfTheirFamilyAndParagraphsStayWhole) {
  const fs::path file = Dir / "quillmark.pdf";
  if (RunProgram({"/usr/bin/python3", "-c", kQuillmarkScript, file.string()}).ExitCode != 0 || !fs::exists(file))
    GTEST_SKIP() << "fontTools or DejaVu Sans absent";
  ASSERT_EQ(Run({"--format", "docx", file.string()}).ExitCode, 0);
  const fs::path docx = Out / "quillmark.docx";
  const std::string table = RunProgram({"unzip", "-p", docx.string(), "word/fontTable.xml"}).Output;
  const std::string xml = RunProgram({"unzip", "-p", docx.string(), "word/document.xml"}).Output;
  const std::regex face(R"re(<w:font w:name="([^"]*)">((?:(?!</w:font>).)*)</w:font>)re");
  std::map<std::string, std::string> faces;
  for (std::sregex_iterator it(table.begin(), table.end(), face), end; it != end; ++it)
    faces[(*it)[1]] = (*it)[2];
  EXPECT_NE(faces["Quillmark"].find("<w:embedRegular"), std::string::npos) << table;
  EXPECT_NE(faces["Quillmark"].find("<w:embedBold "), std::string::npos) << table;
  EXPECT_NE(faces["Quillmark 2"].find("<w:embedRegular"), std::string::npos) << table;
  EXPECT_NE(faces["CMMI10"].find("<w:embedRegular"), std::string::npos) << table;
  EXPECT_EQ(faces["Arial"].find("<w:embed"), std::string::npos) << "no stand-in family carries a program";
  const std::regex runFont("w:ascii=\"([^\"]*)\"");
  std::set<std::string> names;
  for (std::sregex_iterator it(xml.begin(), xml.end(), runFont), end; it != end; ++it) names.insert((*it)[1]);
  EXPECT_EQ(names, (std::set<std::string>{"Arial", "CMMI10", "Quillmark", "Quillmark 2"}));
  const std::vector<std::string> body = Texts(ReadDocx(docx), "body");
  ASSERT_EQ(body.size(), 4u) << "the heading, two paragraphs and the note";
  EXPECT_NE(body[1].find("pre\u00ADliminary"), std::string::npos) << body[1];
  EXPECT_NE(body[1].find("pre- and post-war"), std::string::npos) << body[1];
  EXPECT_NE(body[2].find("eastern basin."), std::string::npos) << "the paragraph runs on to its end on page 2";
  if (!HaveLibreOffice()) return;
  const fs::path shown = LibreOfficeConvert(ReadFileBytes(docx), "docx", "pdf");
  ASSERT_EQ(PdfPageCount(shown), 2);
  const std::string fonts = RunProgram({"pdffonts", shown.string()}).Output;
  EXPECT_NE(fonts.find("Quillmark-Regular"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("Quillmark-Bold"), std::string::npos) << fonts;
  for (int32_t page = 1; page <= 2; ++page) {
    TRgbImage ours, source;
    ASSERT_TRUE(PdftoppmPage(shown, page, 50, ours) && PdftoppmPage(file, page, 50, source));
    EXPECT_GE(InkOverlap(ours, source), 0.9) << "page " << page;
  }
}

// Two pages of justified paragraphs filled to their foot, with a footer, as LibreOffice sets them.
std::string FullPagesFodt() {
  TWordSource source;
  std::string body;
  for (int p = 0; p < 14; ++p) body += "<text:p text:style-name=\"J\">" + source.Words(70) + "</text:p>\n";
  const std::string styles =
      "<style:style style:name=\"J\" style:family=\"paragraph\"><style:paragraph-properties fo:text-align=\"justify\"/>"
      "</style:style><style:page-layout style:name=\"pm1\"><style:page-layout-properties fo:page-width=\"21cm\" "
      "fo:page-height=\"29.7cm\" fo:margin-top=\"2cm\" fo:margin-bottom=\"1cm\" fo:margin-left=\"2cm\" "
      "fo:margin-right=\"2cm\"/><style:footer-style><style:header-footer-properties fo:min-height=\"0.6cm\" "
      "fo:margin-top=\"0.3cm\"/></style:footer-style></style:page-layout>";
  return FodtDocument(body, "0.2cm", styles,
                      "<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"><style:footer>"
                      "<text:p>Page <text:page-number text:select-page=\"current\"/> of the report</text:p>"
                      "</style:footer></style:master-page>");
}

// Pages whose text reaches their foot keep their pages in LibreOffice, the footer on its page: in the
// flow below the text it went on to a page of its own.
TEST_F(VellicorWord, APageFilledToItsFootStaysOnePage) {
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  const fs::path file = SourceOfPages(FullPagesFodt(), "full", 2);
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(Run({"--format", "docx", file.string()}).ExitCode, 0);
  const fs::path shown = ShownDocx("full");
  ASSERT_EQ(PdfPageCount(shown), 2);
  for (int32_t page = 1; page <= 2; ++page) {
    const std::string text = RunReferenceTool({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page),
                                               shown.string(), "-"}, shown).Output;
    EXPECT_NE(text.find("Page " + std::to_string(page) + " of the report"), std::string::npos) << text;
  }
}

// Two columns of Helvetica lines of running text of one height: the second paragraph, ARunning lines
// at the foot of the left column, goes on at the head of the right one in lower case, in AHead and the
// lines below it where AHead fills its line.
std::string RunningColumnsPdf(int ARunning, const std::string& AHead) {
  const char* const words[] = {"harbour", "crews", "schedule", "engineers", "survey", "walls", "basin", "record"};
  std::string c;
  int n = 0;
  const auto lines = [&](int AX, int& AY, int ACount, bool AEnds) {
    for (int l = 0; l < ACount; ++l, AY -= 14) {
      std::string text;
      for (int w = 0; w < 5; ++w) text += std::string(w ? " " : "") + words[(n++ * 5) % 8];
      c += "BT /F1 11 Tf " + std::to_string(AX) + " " + std::to_string(AY) + " Td (" + text +
           (l + 1 == ACount && AEnds ? "." : "") + ") Tj ET\n";
    }
    AY -= 8;
  };
  int left = 760, right = 718 - 22;
  lines(72, left, 22 - ARunning, true);
  lines(72, left, ARunning, false);
  c += "BT /F1 11 Tf 320 760 Td (" + AHead + ") Tj ET\n"
       "BT /F1 11 Tf 320 746 Td (breakwater crews schedule walls basin) Tj ET\n"
       "BT /F1 11 Tf 320 732 Td (record crews quayside engineers survey) Tj ET\n"
       "BT /F1 11 Tf 320 718 Td (harbour walls basin and piers.) Tj ET\n";
  lines(320, right, 18, true);
  return HelveticaPdf({c});
}

// The paragraph that runs on from one column into the next is one paragraph in the column section,
// which flows on there in LibreOffice without a column break, at the pitch of its lines also where one
// line of it stands at the foot of the left column.
TEST_F(VellicorWord, AParagraphThatRunsOnIntoTheNextColumnIsOne) {
  for (const auto& [running, head] : {std::pair{18, "straightforwardly the walls"},
                                      std::pair{1, "straightforwardly the walls basin"}}) {
    SCOPED_TRACE("lines in the left column: " + std::to_string(running));
    const fs::path file = Write("running.pdf", RunningColumnsPdf(running, head));
    ASSERT_EQ(Run({"--format", "docx", file.string()}).ExitCode, 0);
    const std::vector<std::string> body = Texts(ReadDocx(Out / "running.docx"), "body");
    const auto joined = std::find_if(body.begin(), body.end(), [](const std::string& AText) {
      return AText.find("straightforwardly the walls") != std::string::npos;
    });
    ASSERT_NE(joined, body.end());
    EXPECT_EQ(joined->rfind("straightforwardly", 0), std::string::npos) << "the paragraph opens in the left column";
    if (!HaveLibreOffice()) continue;
    const fs::path shown = ShownDocx("running");
    EXPECT_EQ(PdfPageCount(shown), 1);
    const auto [left, top] = WordPlace(shown, "straightforwardly");
    EXPECT_GT(left, 300) << "at the head of the right column";
    EXPECT_NEAR(top, WordPlace(file, "straightforwardly").second, 8);
    EXPECT_NEAR(WordTop(shown, "piers.") - top, WordTop(file, "piers.") - WordTop(file, "straightforwardly"), 2)
        << "the lines keep their pitch";
  }
}

// Words of running text without sentences, in lower case, filled into lines of 11-point Helvetica as
// wide as AWidth, that are shown from AX, AY down 14 points apart; Lines keeps the text of each.
class TRaggedLines {
 public:
  std::string Content;
  std::vector<std::string> Lines;
  void Show(double AX, double& AY, double AWidth) {
    static const char* const words[] = {"harbour", "crews", "schedule", "engineers", "survey", "walls", "basin",
                                        "record", "quayside", "tide", "breakwater", "piers", "stone"};
    std::string line;
    for (;;) {
      const std::string word = words[FNext % 13] + std::to_string(FNext);
      if (!line.empty() && HelveticaWidth(line + " " + word, 11) > AWidth) break;
      line += (line.empty() ? "" : " ") + word;
      ++FNext;
    }
    Content += "BT /F1 11 Tf " + std::to_string(AX) + " " + std::to_string(AY) + " Td (" + line + ") Tj ET\n";
    Lines.push_back(line);
    AY -= 14;
  }

 private:
  int FNext = 0;
};

// Two columns of ragged paragraphs of AParagraphLines lines each, 8 points apart; the left column holds
// ALeftLines of them and the right one the rest. Each paragraph ends on a full line, as at a column's
// foot its last line looks as one that goes on.
std::string RaggedColumnsPdf(const std::vector<int>& AParagraphLines, int ALeftLines, TRaggedLines& AText) {
  double y = 760;
  int shown = 0;
  for (size_t p = 0; p < AParagraphLines.size(); ++p) {
    if (p > 0 && shown != ALeftLines) y -= 8;
    for (int l = 0; l < AParagraphLines[p]; ++l, ++shown) {
      if (shown == ALeftLines) y = 760;
      AText.Show(shown < ALeftLines ? 72 : 320, y, 200);
    }
  }
  return HelveticaPdf({AText.Content});
}

// A paragraph that runs on from a column's foot into the next one is one paragraph there also where the
// text ends no sentences, and a paragraph that ends at the foot stays apart from the next one: where the
// two pieces together are longer than the paragraphs held whole, they are two. So in paragraphs as in
// running text.
TEST_F(VellicorWord, RaggedTextWithoutSentencesRunsOnIntoTheNextColumnOnlyAsAParagraphOfItsLength) {
  struct TCase {
    int LeftLines;
    bool RunsOn;  // the left column's foot is within a paragraph
  };
  for (const TCase& c : {TCase{15, true}, TCase{12, false}})
    for (const std::string mode : {"paragraph", "flow"}) {
      SCOPED_TRACE(mode + ", lines in the left column: " + std::to_string(c.LeftLines));
      TRaggedLines text;
      const std::string name = "ragged" + std::to_string(c.LeftLines) + mode;
      const fs::path file = Write(name + ".pdf", RaggedColumnsPdf({6, 6, 6, 6}, c.LeftLines, text));
      ASSERT_EQ(Run({"--format", "docx", "--mode", mode, file.string()}).ExitCode, 0);
      const std::vector<std::string> body = Texts(ReadDocx(Out / (name + ".docx")), "body");
      EXPECT_EQ(body.size(), 4u);
      const std::string& foot = text.Lines[static_cast<size_t>(c.LeftLines) - 1];
      const std::string& head = text.Lines[static_cast<size_t>(c.LeftLines)];
      const bool joined = std::any_of(body.begin(), body.end(), [&](const std::string& AText) {
        return AText.find(foot + " " + head) != std::string::npos;
      });
      EXPECT_EQ(joined, c.RunsOn) << foot << " / " << head;
    }
}

// A sidebar of short lines at the page's right, the lines of the body text beside it wrapped narrower:
// the second paragraph goes on below the sidebar at the page's width, at the pitch of its lines.
std::string NarrowingParagraphPdf(TRaggedLines& AText) {
  double y = 760, side = 760;
  std::string sidebar;
  for (int i = 0; i < 9; ++i, side -= 14)
    sidebar += "BT /F1 11 Tf 400 " + std::to_string(side) + " Td (figure " + std::to_string(1200 + 7 * i) + ") Tj ET\n";
  for (int l = 0; l < 4; ++l) AText.Show(72, y, 300);
  y -= 8;
  for (int l = 0; l < 9; ++l) AText.Show(72, y, y > side ? 300 : 450);
  return HelveticaPdf({AText.Content + sidebar});
}

// The paragraph whose lines narrow beside the sidebar and widen below it stays one, its narrow lines
// ending where they do: LibreOffice shows each word on its line.
TEST_F(VellicorWord, AParagraphThatWidensBelowASidebarIsOne) {
  TRaggedLines text;
  const fs::path file = Write("narrowing.pdf", NarrowingParagraphPdf(text));
  ASSERT_EQ(Run({"--format", "docx", file.string()}).ExitCode, 0);
  const std::vector<std::string> body = Texts(ReadDocx(Out / "narrowing.docx"), "body");
  const std::string first = text.Lines[4].substr(0, text.Lines[4].find(' '));
  const std::string last = text.Lines.back().substr(text.Lines.back().rfind(' ') + 1);
  const auto paragraph = std::find_if(body.begin(), body.end(), [&](const std::string& AText) {
    return AText.find(first) != std::string::npos;
  });
  ASSERT_NE(paragraph, body.end());
  EXPECT_NE(paragraph->find(last), std::string::npos) << *paragraph;
  EXPECT_EQ(paragraph->find(text.Lines[3]), std::string::npos) << "the paragraph above stays apart";
  if (!HaveLibreOffice()) return;
  const fs::path shown = ShownDocx("narrowing");
  EXPECT_EQ(PdfPageCount(shown), 1);
  for (const std::string& line : text.Lines) {
    const std::string word = line.substr(line.rfind(' ') + 1);
    EXPECT_NEAR(WordTop(shown, word), WordTop(file, word), 4) << word;
  }
}

// A lettered list of items of two lines and of one, between two paragraphs; the labels "a)" to "d)" stand
// at 72 points and their text at 90.
std::string LetteredItemsPdf() {
  const std::vector<std::pair<std::string, std::vector<std::string>>> items = {
      {"a", {"the supplier delivers the goods to the site named in the order within the",
             "agreed time and in the agreed quantity;"}},
      {"b", {"the buyer pays the invoice within thirty days of its receipt, unless the", "goods are defective;"}},
      {"c", {"either party may end the contract by written notice where the other breaks",
             "any of its terms and does not remedy the breach within fourteen days;"}},
      {"d", {"disputes go to the courts of the place where the supplier has its seat."}}};
  const auto show = [](int AX, int AY, const std::string& AText) {
    return "BT /F1 11 Tf " + std::to_string(AX) + " " + std::to_string(AY) + " Td (" + AText + ") Tj ET\n";
  };
  int y = 760;
  std::string c = show(72, y, "The contract sets out the duties of both parties as follows, in this order:");
  for (const auto& [label, lines] : items) {
    c += show(72, y -= 14, label + "\\)");
    for (size_t l = 0; l < lines.size(); ++l) c += show(90, l == 0 ? y : y -= 14, lines[l]);
  }
  return HelveticaPdf({c + show(72, y - 20, "The parties sign the contract in two copies, one for each of them.")});
}

// Every lettered item hangs from its label, whatever the gap after the label and however many its
// lines: "c)" lost its indent where its label stood a little further from its text, and so did an item
// of one line.
TEST_F(VellicorWord, LetteredItemsHangFromTheirLabels) {
  const fs::path file = Write("items.pdf", LetteredItemsPdf());
  ASSERT_EQ(Run({"--format", "docx", file.string()}).ExitCode, 0);
  const std::vector<std::string> body = Texts(ReadDocx(Out / "items.docx"), "body");
  EXPECT_EQ(body.size(), 6u) << "the two paragraphs and the four items";
  const std::string xml = RunProgram({"unzip", "-p", (Out / "items.docx").string(), "word/document.xml"}).Output;
  const std::regex hanging("w:hanging=\"360\"");  // the 18 points from label to text
  EXPECT_EQ(std::distance(std::sregex_iterator(xml.begin(), xml.end(), hanging), std::sregex_iterator()), 4) << xml;
  if (!HaveLibreOffice()) return;
  const fs::path shown = ShownDocx("items");
  for (const char* word : {"agreed", "either", "any", "disputes"}) {
    const auto [left, top] = WordPlace(shown, word);
    EXPECT_NEAR(left, WordPlace(file, word).first, 2) << word;
    EXPECT_NEAR(top, WordPlace(file, word).second, 4) << word;
  }
}

// A page of body lines, one of them under a highlight drawn in a form at 59 % opacity; a seal picture
// hidden under a white notice box with its text; and a figure whose left label lies under a grey box
// drawn after it and whose right label is drawn over the box.
std::string FloatingThingsPdf() {
  std::string c;
  for (int i = 0; i < 10; ++i)
    c += "BT /F1 11 Tf 72 " + std::to_string(760 - 14 * i) + " Td (Body line " + std::to_string(i + 1) +
         " of the report with ordinary words in it.) Tj ET\n";
  c += "q /GH gs /Fm1 Do Q\n";
  const std::string seal = "\xcc\x22\x22\xcc\x22\x22\xcc\x22\x22\xcc\x22\x22";
  c += "q 120 0 0 120 360 420 cm BI /W 2 /H 2 /CS /RGB /BPC 8 ID " + seal + " EI Q\n1 g 340 400 200 170 re f 0 g\n";
  c += "BT /F1 10 Tf 350 540 Td (This notice covers the seal.) Tj ET\n";
  c += "BT /F1 10 Tf 80 500 Td (Left label) Tj ET\n0.7 g 70 440 200 75 re f 0 g\n"
       "BT /F1 10 Tf 160 500 Td (Right label) Tj ET\n";
  return BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 << /Type /Font "
                   "/Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> >> /ExtGState << /GH << /Type "
                   "/ExtGState /ca 0.59 /CA 0.59 >> >> /XObject << /Fm1 5 0 R >> >> /Contents 4 0 R >>",
                   StreamObject("", c),
                   StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 595 842] /Group << /S /Transparency >>",
                                "1 0.8 0 rg 100 700 150 14 re f")});
}

// Pixels in the rectangle (points from the page's top left) whose colour AIs accepts.
int64_t PixelsIn(const TRgbImage& AImage, int32_t ADpi, double ALeft, double ATop, double ARight, double ABottom,
                 const std::function<bool(const uint8_t*)>& AIs) {
  const auto at = [ADpi](double APoints) { return static_cast<int32_t>(APoints * ADpi / 72); };
  int64_t count = 0;
  for (int32_t y = at(ATop); y < std::min(at(ABottom), AImage.Height); ++y)
    for (int32_t x = at(ALeft); x < std::min(at(ARight), AImage.Width); ++x) count += AIs(PixelAt(AImage, x, y));
  return count;
}

// What floats keeps the page's painting order and opacity, and text the page draws on both sides of a
// shape leaves the body text flowing: the highlight lets its words show (it was opaque), the seal stays
// hidden under the notice, and the body lines stay paragraphs (the page was all text boxes).
TEST_F(VellicorWord, WhatFloatsKeepsItsOrderAndOpacityAndTheBodyFlows) {
  const fs::path file = Write("floating.pdf", FloatingThingsPdf());
  ASSERT_EQ(Run({"--format", "docx", file.string()}).ExitCode, 0);
  const std::vector<std::string> body = Texts(ReadDocx(Out / "floating.docx"), "body");
  EXPECT_TRUE(std::any_of(body.begin(), body.end(), [](const std::string& AText) {
    return AText.find("Body line 5 of the report") != std::string::npos;
  })) << "the body lines are text boxes";
  if (!HaveLibreOffice()) return;
  const fs::path shown = ShownDocx("floating");
  EXPECT_EQ(PdfPageCount(shown), 1);
  TRgbImage ours, source;
  ASSERT_TRUE(PdftoppmPage(shown, 1, 100, ours) && PdftoppmPage(file, 1, 100, source));
  const auto dark = [](const uint8_t* P) { return std::max({P[0], P[1], P[2]}) < 140; };
  const auto seal = [](const uint8_t* P) { return P[0] > 180 && P[1] < 80 && P[2] < 80; };
  // The highlighted words (128 to 142 points down) show through at the 59 % the page paints them.
  const int64_t words = PixelsIn(source, 100, 100, 128, 250, 142, dark);
  EXPECT_GE(PixelsIn(ours, 100, 100, 128, 250, 142, dark) * 2, words) << words;
  EXPECT_EQ(PixelsIn(ours, 100, 340, 272, 540, 442, seal), 0) << "the seal shows through its notice";
}

// A bar drawn over a picture stays in front of it in LibreOffice, which draws a shape numbered 0 in
// front of every other: the numbers in front of the text start at 1.
TEST_F(VellicorWord, ABarDrawnOverAPictureStaysInFront) {
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  const std::string grey(4, '\x80');
  const fs::path file =
      Write("bar.pdf", HelveticaPdf({"BT /F1 12 Tf 72 740 Td (A picture with a red bar over it) Tj ET\n"
                                     "q 300 0 0 200 150 400 cm BI /W 2 /H 2 /CS /G /BPC 8 ID " + grey + " EI Q\n"
                                     "1 0 0 rg 200 480 150 30 re f\n"}));
  ASSERT_EQ(Run({"--format", "docx", file.string()}).ExitCode, 0);
  const fs::path shown = ShownDocx("bar");
  TRgbImage page;
  ASSERT_TRUE(!shown.empty() && PdftoppmPage(shown, 1, 72, page));
  ASSERT_TRUE(page.Width > 275 && page.Height > 842 - 495);
  const uint8_t* bar = PixelAt(page, 275, 842 - 495);
  EXPECT_GT(bar[0], 200);
  EXPECT_LT(bar[1], 60);
  EXPECT_LT(bar[2], 60);
}

// Lines turned a quarter, as on a landscape table set on an upright page, become text along a path
// that LibreOffice draws where the page shows them (its reader of Word 2003 XML draws no such paths).
TEST_F(VellicorWord, TextTurnedAQuarterShowsInLibreOffice) {
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  std::string content;
  for (int line = 0; line < 6; ++line)
    content += "BT /F1 14 Tf 0 1 -1 0 " + std::to_string(120 + 40 * line) + " 100 Tm (Turned line number " +
               std::to_string(line + 1) + " of the table) Tj ET\n";
  const fs::path file = Write(
      "turned.pdf",
      BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 420 500] /Resources << /Font << /F1 5 0 R >> >> "
                "/Contents 4 0 R >>",
                StreamObject("", content), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}));
  TRgbImage source;
  ASSERT_TRUE(PdftoppmPage(file, 1, 72, source));
  ASSERT_EQ(Run({"--format", "docx", file.string()}).ExitCode, 0);
  const fs::path shown = ShownDocx("turned");
  TRgbImage ours;
  ASSERT_TRUE(!shown.empty() && PdftoppmPage(shown, 1, 72, ours));
  EXPECT_GE(InkOverlap(ours, source), 0.7);
}

// Outlined words, which running text writes as WordArt, hold the letters of a ligature glyph, as
// the other shapes of text do (the WordArt held the ligature's own character).
TEST_F(VellicorWord, OutlinedWordsSetWithALigatureGlyphKeepTheirLetters) {
  const fs::path file = Write("outlined.pdf", LigaturesPdf("1 Tr"));
  for (const char* mode : {"flow", "paragraph"}) {
    ASSERT_EQ(Run({"--format", "docx", "--mode", mode, file.string()}).ExitCode, 0) << mode;
    const std::string document = RunProgram({"unzip", "-p", (Out / "outlined.docx").string(), "word/document.xml"}).Output;
    EXPECT_NE(document.find("string=\"efficient specific\""), std::string::npos) << mode << ": " << document;
  }
}

// A 200 by 50 point page of one line, "NET:" and "HOST" in quotes, whose monospaced font gives its
// glyphs no width: the page places each glyph by its own offset, 10.87 points on.
std::string UnmeasuredGlyphsPdf() {
  std::string content = "BT /F1 19.79 Tf 31.74 20 Td\n";
  bool first = true;
  for (char c : std::string("NET:  \"HOST\"")) {
    if (!first) content += "10.8688 0 Td ";
    first = false;
    if (c != ' ') content += std::string("(") + c + ") Tj\n";
  }
  content += "ET";
  std::string zeros;
  for (int i = 32; i <= 126; ++i) zeros += "0 ";
  return BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 50] /Resources << /Font << /F1 5 0 R >> >> "
                   "/Contents 4 0 R >>",
                   StreamObject("", content),
                   "<< /Type /Font /Subtype /Type1 /BaseFont /PlainMono /FirstChar 32 /LastChar 126 /Widths [" + zeros +
                       "] /FontDescriptor << /Type /FontDescriptor /FontName /PlainMono /Flags 33 /FontBBox [0 -200 600 "
                       "800] /ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 600 /StemV 80 >> >>"});
}

// The reader sets glyphs that the page draws without a width in its own monospaced family: the gaps
// the page measured from their origins give that room back, and the line reaches into the margin
// rather than wrap. The line wrapped twice, onto a second page.
TEST_F(VellicorWord, GlyphsWithoutWidthsKeepTheirLineAndPage) {
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  const fs::path file = Write("unmeasured.pdf", UnmeasuredGlyphsPdf());
  ASSERT_EQ(Run({"--format", "docx", file.string()}).ExitCode, 0);
  const fs::path shown = ShownDocx("unmeasured");
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(PdfPageCount(shown), 1);
  const std::string text = RunReferenceTool({"pdftotext", shown.string(), "-"}, shown).Output;
  EXPECT_EQ(SqueezedText(text), "NET:\"HOST\"") << text;
  std::istringstream lines(text);
  int32_t written = 0;
  for (std::string line; std::getline(lines, line);) written += !SqueezedText(line).empty();
  EXPECT_EQ(written, 1) << text;
}

}  // namespace
}  // namespace vl::test
