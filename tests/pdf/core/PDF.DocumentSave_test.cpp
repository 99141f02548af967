// Saving documents to files: the target is replaced only by a complete file, options, encryption
// and new documents, checked with qpdf and poppler-utils as outside readers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "DocumentFixtures.h"
#include "TestSupport.h"
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.DictInfo.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.SaveContext.h"
#include "pdf/core/PDF.SecurityInterface.h"
#include "platform/KV_Classes.h"
#include "platform/PdfProgress.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

std::string SaveToReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void SaveToWriteBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

std::string SaveToOnePageFile(int extraObjects = 0) {
  std::vector<std::pair<int, std::string>> objects = {
      {1, "<</Type/Catalog/Pages 2 0 R/Extra 5 0 R>>"},
      {2, "<</Type/Pages/Kids[3 0 R]/Count 1>>"},
      {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Contents 4 0 R>>"},
      {4, "<</Length 0>>\nstream\n\nendstream"},
  };
  std::string list;
  for (int i = 0; i < extraObjects; ++i) {
    objects.emplace_back(6 + i, "<</Item " + std::to_string(i) + ">>");
    list += std::to_string(6 + i) + " 0 R ";
  }
  objects.emplace_back(5, "[" + list + "]");
  return test::DocumentBytes(objects);
}

std::string SaveToPdfinfo(const fs::path& file) { return test::RunProgram({"pdfinfo", file.string()}).Output; }

bool SaveToQpdfChecks(const fs::path& file) {
  const test::TProgramResult result = test::RunProgram({"qpdf", "--check", file.string()}, true);
  return result.ExitCode == 0 && result.Output.find("WARNING") == std::string::npos;
}

std::vector<fs::path> SaveToFilesIn(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path().filename());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(DocumentSaveTest, NewDocumentWithThreePagesReadsBackInPdfinfo) {
  const fs::path dir = test::ScratchDir("document-save-new");
  TPdfDocument document;
  document.NewDocument();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(document.NewPage(595, 842), i);
  const fs::path target = dir / "new.pdf";
  document.SaveToFile(UTF8ToString(target.string()), {});
  EXPECT_TRUE(SaveToQpdfChecks(target));
  const std::string info = SaveToPdfinfo(target);
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  EXPECT_NE(info.find("595 x 842 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Producer:        " + StringToUTF8(ProducerText())), std::string::npos) << info;
}

TEST(DocumentSaveTest, AbortedSaveLeavesTheTargetAsItWas) {
  const fs::path dir = test::ScratchDir("document-save-abort");
  const fs::path source = dir / "source.pdf", target = dir / "target.pdf";
  SaveToWriteBytes(source, SaveToOnePageFile(600));
  SaveToWriteBytes(target, "the target's own bytes");
  // Outlives the document, whose closing still reports its status.
  bool writing = false;
  TPdfDocument document;
  ASSERT_TRUE(document.OpenDocument(UTF8ToString(source.string())));
  auto progress = std::make_shared<TPdfProgressObject>();
  progress->SetOnStatusDetail([&](TObject*, const UnicodeString& text) { writing = writing || text == u"Dokument speichern"; });
  progress->SetOnProgressDetail([&](TObject*, int32_t percent, bool& abort) { abort = writing && percent > 0; });
  document.SetProgress(progress);
  EXPECT_THROW(document.SaveToFile(UTF8ToString(target.string()), {}), Exception);
  EXPECT_TRUE(writing);
  EXPECT_EQ(SaveToReadBytes(target), "the target's own bytes");
  EXPECT_EQ(SaveToFilesIn(dir), (std::vector<fs::path>{"source.pdf", "target.pdf"}));
}

TEST(DocumentSaveTest, SaveReplacesTheTargetWithACompleteFileOfTheTargetsMode) {
  const fs::path dir = test::ScratchDir("document-save-replace");
  const fs::path source = dir / "source.pdf", target = dir / "target.pdf";
  SaveToWriteBytes(source, SaveToOnePageFile());
  SaveToWriteBytes(target, "old");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  TPdfDocument document;
  ASSERT_TRUE(document.OpenDocument(UTF8ToString(source.string())));
  document.SaveToFile(UTF8ToString(target.string()), {TPdfSaveOption::soIncrementalUpdate});
  EXPECT_TRUE(SaveToQpdfChecks(target));
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(SaveToFilesIn(dir), (std::vector<fs::path>{"source.pdf", "target.pdf"}));
  EXPECT_EQ(StringToUTF8(document.GetFileName()), target.string());
}

TEST(DocumentSaveTest, IncrementalSaveToANewNameWritesAFullFile) {
  const fs::path dir = test::ScratchDir("document-save-new-name");
  const fs::path source = dir / "source.pdf", target = dir / "copy.pdf";
  SaveToWriteBytes(source, SaveToOnePageFile());
  TPdfDocument document;
  ASSERT_TRUE(document.OpenDocument(UTF8ToString(source.string())));
  document.SaveToFile(UTF8ToString(target.string()), {TPdfSaveOption::soIncrementalUpdate});
  const std::string out = SaveToReadBytes(target);
  EXPECT_NE(out.compare(0, SaveToReadBytes(source).size(), SaveToReadBytes(source)), 0);
  EXPECT_EQ(out.find("%%EOF"), out.rfind("%%EOF"));
  EXPECT_TRUE(SaveToQpdfChecks(target));
}

// An update appended to a cross-reference entry that points nowhere would keep the damage.
TEST(DocumentSaveTest, IncrementalSaveOverAWrongCrossReferenceWritesAFullFile) {
  const fs::path dir = test::ScratchDir("document-save-wrong-xref");
  for (const bool wrong : {false, true}) {
    std::string bytes = SaveToOnePageFile(2);
    if (wrong) {
      char entry[32];
      std::snprintf(entry, sizeof entry, "%010zu 00000 n", bytes.find("6 0 obj"));
      const size_t at = bytes.find(entry, bytes.find("xref"));
      ASSERT_NE(at, std::string::npos);
      bytes.replace(at, 10, "0000000000");
    }
    const auto opened = test::OpenBytes(bytes);
    ASSERT_TRUE(opened->Opened);
    opened->Document->GetDocumentInfo()->SetTitle(u"Update");
    opened->Document->GetDocumentInfo()->SetModified(true);
    TMemoryStream out;
    TPdfSaveContext context;
    ASSERT_TRUE(opened->Document->SaveToStream(&out, &context, {TPdfSaveOption::soIncrementalUpdate}));
    EXPECT_EQ(out.Data().compare(0, bytes.size(), bytes) == 0, !wrong) << wrong;
    const fs::path target = dir / (wrong ? "wrong.pdf" : "sound.pdf");
    SaveToWriteBytes(target, out.Data());
    EXPECT_TRUE(SaveToQpdfChecks(target)) << wrong;
  }
}

TEST(DocumentSaveTest, PreserveOriginalKeepsACopyNamedAfterTheFilesOwnEnding) {
  struct TCase {
    const char* folder;
    const char* name;
    const char* copy;
  };
  const TCase cases[] = {
      {"plain", "Report.PDF", "Report.original.pdf"},
      {"folder.pdf", "report.pdf", "report.original.pdf"},
      {"bare", "report", "report.original.pdf"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = test::ScratchDir("document-save-original") / c.folder;
    fs::create_directories(dir);
    const fs::path file = dir / c.name;
    const std::string original = SaveToOnePageFile();
    SaveToWriteBytes(file, original);
    TPdfDocument document;
    ASSERT_TRUE(document.OpenDocument(UTF8ToString(file.string())));
    document.GetCatalog()->AddName(u"PageMode", u"UseNone");
    document.GetCatalog()->SetModified(true);
    document.SaveToFile(UTF8ToString(file.string()),
                        {TPdfSaveOption::soIncrementalUpdate, TPdfSaveOption::soPreserveOriginal});
    EXPECT_EQ(SaveToReadBytes(dir / c.copy), original);
    EXPECT_EQ(SaveToFilesIn(dir).size(), 2u);
    // A second save keeps the first copy.
    document.SaveToFile(UTF8ToString(file.string()), {TPdfSaveOption::soPreserveOriginal});
    EXPECT_EQ(SaveToReadBytes(dir / c.copy), original);
    EXPECT_TRUE(SaveToQpdfChecks(file));
  }
}

TEST(DocumentSaveTest, SavingAClosedDocumentRaises) {
  TPdfDocument document;
  EXPECT_THROW(document.SaveToFile(u"/tmp/never-written.pdf", {}), Exception);
}

TEST(DocumentSaveTest, CompressionOptionsRaiseTheVersionOnlyBelowOneFive) {
  struct TCase {
    const char* header;
    const char* expected;
  };
  for (const TCase& c : {TCase{"%PDF-1.3\n", "%PDF-1.5"}, TCase{"%PDF-1.7\n", "%PDF-1.7"},
                         TCase{"%PDF-2.0\n", "%PDF-2.0"}}) {
    SCOPED_TRACE(c.header);
    std::string bytes = SaveToOnePageFile();
    bytes.replace(0, 9, c.header);
    auto opened = test::OpenBytes(bytes);
    ASSERT_TRUE(opened->Opened);
    TMemoryStream out;
    TPdfSaveContext context;
    ASSERT_TRUE(opened->Document->SaveToStream(&out, &context, {TPdfSaveOption::soCompressXRef}));
    EXPECT_EQ(out.Data().rfind(c.expected, 0), 0u);
  }
}

}  // namespace
}  // namespace vl
