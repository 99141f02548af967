// The Word export as a user runs it: one document per PDF in each of the three file formats, read
// back by python-docx, xmllint and the program's own reader.
#include <gtest/gtest.h>

#include <filesystem>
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

TEST_F(VellicorWord, TheModesWriteParagraphsTextBoxesOrRunningText) {
  const fs::path file = Write("a.pdf", NumberedPdf(2, 3));
  for (const auto& [mode, body, boxes] : std::vector<std::tuple<std::string, size_t, size_t>>{
           {"paragraph", 6, 0}, {"textbox", 0, 6}, {"flow", 2, 0}}) {
    ASSERT_EQ(Run({"--format", "docx", "--mode", mode, file.string()}).ExitCode, 0) << mode;
    const TDocxRecords docx = ReadDocx(Out / "a.docx");
    EXPECT_EQ(Texts(docx, "body").size(), body) << mode;
    EXPECT_EQ(Texts(docx, "box").size(), boxes) << mode;
  }
}

}  // namespace
}  // namespace vl::test
