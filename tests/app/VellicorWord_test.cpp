// The Word export as a user runs it: one document per PDF in each of the three file formats, read
// back by python-docx, xmllint and the program's own reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "TestSupport.h"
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

class VellicorWord : public ProgramFixture {
 protected:
  VellicorWord() : ProgramFixture("word_") {}
  TProgramResult Run(const std::vector<std::string>& AArgs) { return RunExport({"--overwrite", "yes"}, AArgs); }
};

TEST_F(VellicorWord, ConvertsEveryFileIntoEachFormatAndGoesOnAfterAnUnreadableOne) {
  const fs::path a = Write("a.pdf", NumberedPdf(1)), b = Write("b.pdf", NumberedPdf(2));
  const fs::path c = Write("c.pdf", "this is no PDF file");
  const TProgramResult withBad = Run({"--format", "docx", a.string(), c.string(), b.string()});
  EXPECT_EQ(withBad.ExitCode, 1);
  EXPECT_EQ(std::count(withBad.Output.begin(), withBad.Output.end(), '\n'), 1) << withBad.Output;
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
      "/Annots [6 0 R 7 0 R 8 0 R 9 0 R 10 0 R 11 0 R 12 0 R 13 0 R 14 0 R 15 0 R] >>",
      StreamObject("", content),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Type /Annot /Subtype /Square /Rect [100 500 200 550] /C [1 0 0] >>",
      "<< /Type /Annot /Subtype /Circle /Rect [250 500 350 550] /C [0 1 0] >>",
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
  });
}

TEST_F(VellicorWord, AnnotationsBecomeShapesPicturesCommentsAndFormFields) {
  ASSERT_EQ(Run({"--format", "docx", Write("annots.pdf", AnnotatedPdf()).string()}).ExitCode, 0);
  const fs::path docx = Out / "annots.docx";
  const TProgramResult read = RunProgram(
      {"timeout", "120", "/usr/bin/python3", std::string(VELLICOR_SOURCE_DIR) + "/tests/export/word/docx_shapes.py",
       docx.string()});
  std::vector<std::string> shapes, comments, commented;
  std::istringstream lines(read.Output);
  for (std::string line; std::getline(lines, line);) {
    const std::string kind = line.substr(0, line.find('\t')), rest = line.substr(line.find('\t') + 1);
    (kind == "shape" ? shapes : kind == "comment" ? comments : commented).push_back(rest);
  }
  // Within a point of the annotation's rectangle, in points from the top of the page.
  const auto shapeAt = [&](const std::string& AKind, double ALeft, double ATop, double AWidth, double AHeight,
                           const std::string& AFlags) {
    for (const std::string& shape : shapes) {
      std::istringstream fields(shape);
      std::string kind, flags;
      double left = 0, top = 0, width = 0, height = 0;
      fields >> kind >> left >> top >> width >> height >> flags;
      if (kind == AKind && std::fabs(left - ALeft) <= 1 && std::fabs(top - ATop) <= 1 && std::fabs(width - AWidth) <= 1 &&
          std::fabs(height - AHeight) <= 1 && flags == AFlags)
        return true;
    }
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
      shapes.size() == 5,                             // nothing for the hidden square
      comments == std::vector<std::string>{"2024-01-02T03:04:05Z\tNote here"},
      !commented.empty() && commented.front() == "Hello",
      fields == std::vector<std::string>{"fullname", "agree checked"},  // none for the push button
      xml.find(">Jonat<") != std::string::npos && xml.find("Jonathan") == std::string::npos,
  };
  size_t agree = 0;
  for (size_t i = 0; i < std::size(checks); ++i) {
    agree += checks[i];
    EXPECT_TRUE(checks[i]) << "check " << i << "\n" << read.Output;
  }
  if (HaveLibreOffice()) {
    const fs::path pdf = LibreOfficeConvert(ReadFileBytes(docx), "docx", "pdf");
    EXPECT_FALSE(pdf.empty()) << "LibreOffice cannot open the file";
  }
  std::printf("annotations: %zu of %zu agree\n", agree, std::size(checks));
}

}  // namespace
}  // namespace vl::test
