// The document summary job, and its agreement with pdfinfo and pdfdetach over the corpus.
#include "pdf/core/PDF.DocumentInfo.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "DocumentFixtures.h"
#include "TestSupport.h"
#include "pdf/core/PDF.EmbeddedFiles.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

constexpr int kInfoShards = 4;

std::vector<std::pair<int, std::string>> InfoObjects() {
  return {
      {1, "<</Type/Catalog/Pages 2 0 R/MarkInfo<</Marked true>>/Names<</EmbeddedFiles<</Names[(a)4 0 R]>>>>>>"},
      {2, "<</Type/Pages/Kids[3 0 R]/Count 1>>"},
      {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]>>"},
      {4, "<</Type/Filespec/F(notes.txt)>>"},
  };
}

fs::path InfoWrite(const std::string& name, const std::string& bytes) {
  const fs::path file = test::ScratchDir("document-info") / name;
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

TEST(DocumentInfo, SummarisesAFileAndReportsRepairs) {
  TPdfDocumentInfo info;
  info.Execute(InfoWrite("sound.pdf", test::DocumentBytes(InfoObjects())).u16string());
  EXPECT_EQ(info.GetLastError(), u"");
  EXPECT_EQ(info.GetPageCount(), 1);
  EXPECT_TRUE(info.GetIsTagged());
  EXPECT_FALSE(info.GetIsRepaired() || info.GetIsEncrypted() || info.GetIsLinearized() || info.GetIsSigned());
  ASSERT_EQ(info.GetEmbeddedFiles().size(), 1u);
  EXPECT_EQ(info.GetEmbeddedFiles()[0].Filename, u"notes.txt");

  info.Execute(InfoWrite("damaged.pdf", test::DamagedDocumentBytes(InfoObjects())).u16string());
  EXPECT_TRUE(info.GetIsRepaired());
  EXPECT_EQ(info.GetLastError(), u"Dokument ist beschädigt und wurde repariert");

  // A cancel answer leaves the record as it was; a missing file leaves the error empty.
  TPdfDocumentInfo cancelled;
  cancelled.OnCancel = [](TPdfDocumentInfo*, bool& ACancel) { ACancel = true; };
  cancelled.Execute(InfoWrite("sound.pdf", test::DocumentBytes(InfoObjects())).u16string());
  EXPECT_EQ(cancelled.GetPageCount(), 0);
  TPdfDocumentInfo missing;
  missing.Execute(u"/nonexistent/file.pdf");
  EXPECT_EQ(missing.GetPageCount(), 0);
  EXPECT_EQ(missing.GetLastError(), u"");
}

// What pdfinfo says, as "pages encrypted optimized tagged".
std::string InfoFromPdfinfo(const fs::path& file, bool& AOpened) {
  const test::TProgramResult result = test::RunReferenceTool({"pdfinfo", file.string()}, file);
  AOpened = result.ExitCode == 0;
  std::map<std::string, std::string> fields;
  std::istringstream lines(result.Output);
  for (std::string line; std::getline(lines, line);)
    if (const size_t colon = line.find(':'); colon != std::string::npos) {
      std::istringstream value(line.substr(colon + 1));
      value >> fields[line.substr(0, colon)];
    }
  return fields["Pages"] + " " + fields["Encrypted"] + " " + fields["Optimized"] + " " + fields["Tagged"];
}

// A word of pdfinfo's answer: 0 pages, 1 encrypted, 2 optimized, 3 tagged.
std::string InfoWord(const std::string& AExpected, int AIndex) {
  std::istringstream words(AExpected);
  std::string word;
  for (int i = 0; i <= AIndex; ++i) words >> word;
  return word;
}

// The names pdfdetach lists for the document's name tree, in its order.
std::string InfoFromPdfdetach(const fs::path& file) {
  std::string names;
  std::istringstream lines(test::RunReferenceTool({"pdfdetach", "-list", file.string()}, file).Output);
  for (std::string line; std::getline(lines, line);)
    if (const size_t colon = line.find(": "); colon != std::string::npos && std::isdigit(line[0]))
      names += line.substr(colon + 2) + ";";
  return names;
}

// The names of the file attachment annotations, which pdfdetach lists after the tree's files.
std::string InfoAnnotationFiles(const fs::path& file) {
  TPdfDocument document;
  std::string names;
  if (!document.OpenDocument(file.u16string(), true)) return names;
  for (int32_t page = 0; page < document.GetPageCount(); ++page) {
    TPdfEmbeddedFile::TFileList files;
    document.GetEmbededdFiles()->GetEmbeddedFileAnnotations(page, files);
    for (const auto& file_spec : files) names += StringToUTF8(file_spec->GetName()) + ";";
  }
  return names;
}

// pdfinfo's answer as qpdf reads the file where the two differ: pdfinfo takes a page tree's /Count
// where the tree loops and qpdf finds no pages, so the count is left out, and it calls a file that
// encrypts only its attachments unencrypted, which qpdf finds encrypted. The reasons go to ANotes.
std::string CheckedWithQpdf(const std::string& AExpected, const std::string& AOurs, const fs::path& AFile,
                            std::vector<std::string>& ANotes) {
  std::string pages = InfoWord(AExpected, 0), encrypted = InfoWord(AExpected, 1);
  if (pages != InfoWord(AOurs, 0) && test::ReferencePageCount(AFile) < 0) {
    ANotes.push_back(AFile.filename().string() + ": pages left out (pdfinfo " + pages + ", qpdf another count)");
    pages = InfoWord(AOurs, 0);
  }
  if (encrypted == "no" && InfoWord(AOurs, 1) == "yes" && test::QpdfFindsEncryption(AFile)) {
    ANotes.push_back(AFile.filename().string() + ": encrypted as qpdf finds it (pdfinfo: no)");
    encrypted = "yes";
  }
  return pages + " " + encrypted + " " + InfoWord(AExpected, 2) + " " + InfoWord(AExpected, 3);
}

class DocumentInfoCorpus : public testing::TestWithParam<int> {};

TEST_P(DocumentInfoCorpus, corpus_summary_agrees_with_pdfinfo_and_pdfdetach) {
  const test::TTimedOutFiles left_out;
  VL_SKIP_WITHOUT_CORPUS();
  int64_t agreed = 0, compared = 0;
  std::vector<std::string> failures, skipped;
  for (const fs::path& file : test::CorpusShard(GetParam(), kInfoShards)) {
    bool opened = false;
    const std::string expected = InfoFromPdfinfo(file, opened);
    if (!opened) continue;
    TPdfDocumentInfo info;
    info.Execute(file.u16string());
    const auto yes = [](bool AValue) { return AValue ? std::string("yes") : std::string("no"); };
    // A file that needs a password we lack, or whose cross-reference had to be rebuilt (which
    // leaves its linearization unread), is not compared on those points.
    if (info.GetPageCount() == 0 && InfoWord(expected, 1) == "yes") {
      skipped.push_back(file.filename().string() + ": encrypted, not opened without its password");
      continue;
    }
    std::string ours = std::to_string(info.GetPageCount()) + " " + yes(info.GetIsEncrypted()) + " " +
                       (info.GetIsRepaired() ? InfoWord(expected, 2) : yes(info.GetIsLinearized())) + " " +
                       yes(info.GetIsTagged());
    const std::string checked = ours == expected ? expected : CheckedWithQpdf(expected, ours, file, skipped);
    std::string diff;
    if (ours != checked) diff += " pdfinfo '" + checked + "', ours '" + ours + "'";
    std::string names;
    for (const TEmbeddedFileEntry& entry : info.GetEmbeddedFiles()) names += StringToUTF8(entry.Filename) + ";";
    const std::string detached = InfoFromPdfdetach(file);
    if (names != detached && names + InfoAnnotationFiles(file) != detached)
      diff += " pdfdetach '" + detached + "', ours '" + names + "'";
    ++compared;
    if (diff.empty())
      ++agreed;
    else
      failures.push_back(file.filename().string() + ":" + diff);
  }
  for (const std::string& failure : failures) std::cout << "  differs: " << failure << "\n";
  for (const std::string& skip : skipped) std::cout << "  not compared as pdfinfo says: " << skip << "\n";
  const auto total = test::SummedShardFigures("document-info", GetParam(), kInfoShards, {agreed, compared});
  if (total) std::cout << "document information: " << (*total)[0] << " of " << (*total)[1] << " files agree\n";
  EXPECT_EQ(agreed, compared);
  std::printf("%s\n", left_out.Line().c_str());
}

INSTANTIATE_TEST_SUITE_P(Shards, DocumentInfoCorpus, testing::Range(0, kInfoShards));

// A page tree that loops back to its root, which pdfinfo counts by its /Count (2) and we as the one
// page it holds: the count is left out, as qpdf finds none.
TEST(DocumentInfoReference, ALoopingPageTreeIsNotCountedAsPdfinfoCountsIt) {
  const fs::path file = InfoWrite("loop.pdf", test::DocumentBytes({{1, "<</Type/Catalog/Pages 2 0 R>>"},
                                                                   {2, "<</Type/Pages/Kids[3 0 R 2 0 R]/Count 2>>"},
                                                                   {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]>>"}}));
  bool opened = false;
  const std::string expected = InfoFromPdfinfo(file, opened);
  ASSERT_TRUE(opened);
  std::vector<std::string> notes;
  EXPECT_EQ(CheckedWithQpdf(expected, "1 no no no", file, notes), "1 no no no") << expected;
  EXPECT_EQ(notes.size(), 1u);
}

}  // namespace
}  // namespace vl
