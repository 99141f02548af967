// Attachments: listed, extracted, added and deleted, checked against pdfdetach as an outside reader.
#include "pdf/core/PDF.EmbeddedFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "DocumentFixtures.h"
#include "TestSupport.h"
#include "pdf/core/PDF.Annotations.h"
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.NameTree.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_MimeTypes.h"
#include "platform/PdfUtils.h"

namespace vl {
namespace {

namespace fs = std::filesystem;
using TFileList = TPdfEmbeddedFile::TFileList;

// A file that cannot be opened gives an empty string, so two missing files would compare equal.
// The corpus test therefore also checks that what it extracted is not empty.
std::string AttachReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names pdfdetach lists, in its order.
std::vector<std::string> AttachDetachNames(const fs::path& file) {
  // Keeps lines such as "1: image.png", where the first ": " is at position 1 and the name starts
  // at 3. The heading with the number of files starts with a digit too but has no ": " and drops
  // out. Since the first ": " is taken, a name that contains one itself stays whole.
  std::vector<std::string> names;
  std::istringstream lines(test::RunProgram({"pdfdetach", "-list", file.string()}).Output);
  std::string line;
  while (std::getline(lines, line))
    if (const size_t colon = line.find(": "); colon != std::string::npos && std::isdigit(line[0]))
      names.push_back(line.substr(colon + 2));
  return names;
}

// The document's files: the tree entries, then each page's file attachment annotations.
std::vector<std::unique_ptr<TPdfEmbeddedFile::TFileSpecification>> AttachEverything(TPdfDocument& document) {
  // The order matters: callers compare it with pdfdetach's list and use the position in it as the
  // file's number. The entries are moved because a unique_ptr cannot be copied.
  TFileList all;
  document.GetEmbededdFiles()->GetEmbeddedFiles(all);
  for (int32_t page = 0; page < document.GetPageCount(); ++page) {
    TFileList onPage;
    document.GetEmbededdFiles()->GetEmbeddedFileAnnotations(page, onPage);
    for (auto& file : onPage) all.push_back(std::move(file));
  }
  return all;
}

// Gives an empty path when the corpus or the file is absent, which the callers take as a reason to
// skip the test.
fs::path AttachCorpusFile(const std::string& name) {
  for (const fs::path& file : test::CorpusPdfFiles())
    if (file.filename() == name) return file;
  return {};
}

TEST(EmbeddedFilesCorpus, ListsAndExtractsAsPdfdetach) {
  const test::TTimedOutFiles left_out;
  const fs::path dir = test::ScratchDir("attach_corpus");
  for (const char* name : {"025-attachment_with-attachment.pdf", "test_pdfs_attachment.pdf",
                           "test_pdfs_annotation-fileattachment.pdf"}) {
    const fs::path file = AttachCorpusFile(name);
    if (file.empty()) GTEST_SKIP() << "no corpus";
    SCOPED_TRACE(name);
    TPdfDocument document;
    ASSERT_TRUE(document.OpenDocument(file.u16string()));
    auto files = AttachEverything(document);
    std::vector<std::string> names;
    for (const auto& file_spec : files) names.push_back(StringToUTF8(file_spec->GetName()));
    // Compares names and order, and the loop below needs the order to ask for the same file by
    // number.
    EXPECT_EQ(names, AttachDetachNames(file));

    for (size_t i = 0; i < files.size(); ++i) {
      const fs::path ours = dir / ("ours" + std::to_string(i));
      const fs::path theirs = dir / ("theirs" + std::to_string(i));
      ASSERT_TRUE(files[i]->SaveAsFile(ours.u16string()));
      // pdfdetach counts from 1, so the file at index 0 is its number 1.
      test::RunProgram({"pdfdetach", "-save", std::to_string(i + 1), "-o", theirs.string(), file.string()});
      EXPECT_EQ(AttachReadBytes(ours), AttachReadBytes(theirs));
      EXPECT_FALSE(AttachReadBytes(ours).empty());
    }
  }
  std::printf("%s\n", left_out.Line().c_str());
}

TEST(EmbeddedFilesCorpus, AddedFileReadsBackAndDeletedFileIsGone) {
  const fs::path source = AttachCorpusFile("025-attachment_with-attachment.pdf");
  if (source.empty()) GTEST_SKIP() << "no corpus";
  const fs::path dir = test::ScratchDir("attach_add");
  const fs::path added = dir / "notes.txt";
  // The umlaut takes two bytes in UTF-8, so the file has 13 + 3000 = 3013 bytes, the size that the
  // reopened document has to report.
  std::ofstream(added, std::ios::binary) << "Prüfnotizen\n" << std::string(3000, 'x');

  TPdfDocument document;
  ASSERT_TRUE(document.OpenDocument(source.u16string()));
  TPdfEmbeddedFile* model = document.GetEmbededdFiles();
  ASSERT_TRUE(model->AddFile(added.u16string(), u"Notizen"));
  // The file name is the key of the entry, so a second file of that name is refused even with a
  // different description.
  EXPECT_FALSE(model->AddFile(added.u16string(), u"again")) << "the name exists";
  // A file that does not exist is answered with false and does not raise.
  EXPECT_FALSE(model->AddFile((dir / "missing.txt").u16string(), u""));
  const fs::path saved = dir / "added.pdf";
  document.SaveToFile(saved.u16string(), {});
  EXPECT_EQ(AttachDetachNames(saved), (std::vector<std::string>{"image.png", "notes.txt"}));
  const fs::path back = dir / "back.txt";
  test::RunProgram({"pdfdetach", "-save", "2", "-o", back.string(), saved.string()});
  EXPECT_EQ(AttachReadBytes(back), AttachReadBytes(added));

  // Read back by a second document, so the description, size and date come from the saved file and
  // not from the memory of the first.
  TPdfDocument reopened;
  ASSERT_TRUE(reopened.OpenDocument(saved.u16string()));
  TFileList files;
  reopened.GetEmbededdFiles()->GetEmbeddedFiles(files);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[1]->GetDescription(), u"Notizen");
  EXPECT_EQ(files[1]->GetUncompressedSize(), static_cast<int64_t>(fs::file_size(added)));
  EXPECT_GT(files[1]->GetCreationDate(), 0);
  // Index 0 is image.png, the attachment the source came with; notes.txt must survive its removal.
  ASSERT_TRUE(files[0]->DeleteEmbeddedFile());
  const fs::path deleted = dir / "deleted.pdf";
  reopened.SaveToFile(deleted.u16string(), {});
  EXPECT_EQ(AttachDetachNames(deleted), (std::vector<std::string>{"notes.txt"}));
  // pdfdetach would not show a file specification that stayed behind as an unused object, so the
  // raw bytes are searched for the name as well.
  EXPECT_EQ(AttachReadBytes(deleted).find("image.png"), std::string::npos);
}

// Tree entries: (a) with blank "UF" and a path in "F", (b) Report.PDF on an encrypted stream
// with "Params", (c) the same filters without "Params"; page 1 has a file attachment annotation.
std::string AttachSpecFile() {
  // Object 11 is used twice, by tree entry b and by the page's annotation, so the same
  // specification is read once with its own description and once with that of the annotation. Its
  // /Size of 9 differs on purpose from the three bytes of data, which shows where a reported size
  // comes from.
  return test::DocumentBytes({
      {1, "<</Type/Catalog/Pages 2 0 R/Names<</EmbeddedFiles<</Names[(a)10 0 R(b)11 0 R(c)12 0 R]>>>>>>"},
      {2, "<</Type/Pages/Kids[3 0 R]/Count 1>>"},
      {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]/Annots[4 0 R]>>"},
      {4, "<</Type/Annot/Subtype/FileAttachment/Rect[0 0 10 10]/Contents(shown)/FS 11 0 R>>"},
      {10, "<</Type/Filespec/UF(   )/F(docs/report.pdf)/EF<</F 20 0 R>>>>"},
      {11, "<</Type/Filespec/F(Report.PDF)/Desc(hidden)/EF<</F 21 0 R>>>>"},
      {12, "<</Type/Filespec/F(c.txt)/EF<</F 22 0 R>>>>"},
      {20, "<</Length 3/Params<</Size 3/CreationDate(D:20200102030405Z)>>>>\nstream\nabc\nendstream"},
      {21, "<</Length 3/Filter[/FlateDecode/Crypt]/Params<</Size 9>>>>\nstream\nabc\nendstream"},
      {22, "<</Length 3/Filter[/FlateDecode/Crypt]>>\nstream\nabc\nendstream"},
  });
}

TEST(EmbeddedFiles, ReadsSpecificationsAsStored) {
  auto opened = test::OpenBytes(AttachSpecFile());
  ASSERT_TRUE(opened->Opened);
  TPdfEmbeddedFile& model = *opened->Document->GetEmbededdFiles();
  TFileList files;
  model.GetEmbeddedFiles(files);
  ASSERT_EQ(files.size(), 3u);
  // The "UF" entry holds only spaces, so the path is taken from "F". The path keeps its folder,
  // while the name is just the last part.
  EXPECT_EQ(files[0]->GetPath(), u"docs/report.pdf");
  EXPECT_EQ(files[0]->GetName(), u"report.pdf");
  EXPECT_EQ(files[0]->GetCompressedSize(), 3);
  EXPECT_EQ(files[0]->GetCreationDate(), PdfStringToDateUTC(u"D:20200102030405Z"));
  EXPECT_TRUE(files[1]->GetEncrypted());
  // The size is the one stored in "Params", 9, and is not measured from the data.
  EXPECT_EQ(files[1]->GetUncompressedSize(), 9);
  // The filters are the same as for the file before; without "Params" the Crypt filter is not
  // reported.
  EXPECT_FALSE(files[2]->GetEncrypted()) << "no Params";
  // The ending is compared without regard to case. The annotation refers to Report.PDF again but
  // does not add a third.
  EXPECT_EQ(model.GetEmbeddedPdfFilesCount(), 2) << "report.pdf and Report.PDF";

  TFileList annotations;
  model.GetEmbeddedFileAnnotations(0, annotations);
  ASSERT_EQ(annotations.size(), 1u);
  EXPECT_EQ(annotations[0]->GetDescription(), u"shown") << "the annotation's Contents over the Desc";
  int notified = 0;
  // The address of the counter is the key for adding and removing. The document was declared
  // earlier and so is destroyed after the counter, which is why the observer has to be removed
  // before the test ends.
  model.AddObserver(&notified, [&] { ++notified; });
  ASSERT_TRUE(annotations[0]->DeleteEmbeddedFile());
  EXPECT_EQ(notified, 1);
  // Deleting a file that hangs on an annotation takes the annotation off the page too.
  EXPECT_EQ(opened->Document->GetPages()->GetPageAttributes(0)->GetAnnotations()->GetCount(), 0);
  model.RemoveObserver(&notified);
}

TEST(EmbeddedFiles, LargeFilesAreStoredWithoutFilter) {
  const fs::path dir = test::ScratchDir("attach_large");
  auto opened = test::OpenBytes(AttachSpecFile());
  ASSERT_TRUE(opened->Opened);
  TPdfEmbeddedFile& model = *opened->Document->GetEmbededdFiles();
  // The limit is 50 * 1024 * 1024 = 52428800 bytes: one byte less is still compressed with Flate,
  // the limit itself is stored as it is.
  for (const int64_t size : {int64_t{52428799}, int64_t{52428800}}) {
    const fs::path file = dir / ("large" + std::to_string(size) + ".bin");
    std::ofstream(file, std::ios::binary).close();
    // Sets the length without writing the content, which reads as zeros.
    fs::resize_file(file, static_cast<uintmax_t>(size));
    ASSERT_TRUE(model.AddFile(file.u16string(), u""));
    TEmbeddedFilesTree* tree = opened->Document->GetCatalog()->GetNames()->GetEmbeddedFiles();
    // The tree is searched with the encoded file name, the form in which AddFile stores its key.
    TPdfDictionary* file_spec = AsDictionary(tree->LookupKey(EncodePdfUnicodeString(file.filename().u16string())));
    ASSERT_TRUE(file_spec);
    TPdfStream* data = TEmbeddedFilesTree::DataStream(file_spec);
    EXPECT_EQ(data->GetFilterList()->HasFilter(TStreamFilter::sfFlate), size < 52428800) << size;
    // The full length is recorded in "Params" whether or not the data is compressed.
    EXPECT_EQ(data->GetDictionary()->LookupDictionary(u"Params")->LookupIntegerDef(u"Size", 0), size);
  }
}

TEST(EmbeddedFiles, FileNamesAndMimeTypes) {
  // Backslashes separate folders as well as slashes do, on every platform, because a path in a PDF
  // may come from another system.
  EXPECT_EQ(TPdfEmbeddedFile::LastPathComponent(u"C:\\docs\\a.txt"), u"a.txt");
  EXPECT_EQ(TPdfEmbeddedFile::LastPathComponent(u"/tmp/b"), u"b");
  EXPECT_EQ(TPdfEmbeddedFile::LastPathComponent(u"/tmp/.."), u"");
  EXPECT_EQ(TPdfEmbeddedFile::LastPathComponent(u"."), u"");
  EXPECT_EQ(GetMimeTypeForFile(u"Photo.JPG"), u"image/jpeg");
  // The dot belongs to the folder and not to the file, so there is no ending and the general
  // binary type is given.
  EXPECT_EQ(GetMimeTypeForFile(u"dir.d/noext"), u"application/octet-stream");
  // The type is matched without regard to case, and the ending comes back with its dot.
  EXPECT_EQ(GetFileExtForMimeType(u"Application/PDF"), u".pdf");
  EXPECT_EQ(GetFileExtForMimeType(u"x/unknown"), u"");
}

}  // namespace
}  // namespace vl
