// Saving documents to files: the target is replaced only by a complete file, options, encryption
// and new documents, checked with qpdf and poppler-utils as outside readers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "DocumentFixtures.h"
#include "PdfFixtures.h"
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

// Copies the file byte for byte up to its end. A file that cannot be opened gives an empty string
// and no error, so comparing the result with known bytes also exposes a missing file.
std::string SaveToReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream is closed at the end of the statement, so the bytes are on disk before the
// next line opens the file. An existing file is truncated first.
void SaveToWriteBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// Builds a one-page document whose catalog reaches the extra objects through the array in object
// 5. Extras are numbered from 6: with extraObjects = 2 they are 6 and 7, object 5 becomes "[6 0 R
// 7 0 R ]", and the cross-reference table has eight entries, 0 to 7. Tests that edit the table's
// text depend on this numbering.
std::string SaveToOnePageFile(int extraObjects = 0, const std::string& catalogEntries = "") {
  std::vector<std::pair<int, std::string>> objects = {
      {1, "<</Type/Catalog/Pages 2 0 R/Extra 5 0 R" + catalogEntries + ">>"},
      {2, "<</Type/Pages/Kids[3 0 R]/Count 1>>"},
      {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Contents 4 0 R>>"},
      {4, "<</Length 0>>\nstream\n\nendstream"},
  };
  std::string list;
  for (int i = 0; i < extraObjects; ++i) {
    objects.emplace_back(6 + i, "<</Item " + std::to_string(i) + ">>");
    list += std::to_string(6 + i) + " 0 R ";
  }
  // Object 5 is added last because its text is complete only after the loop has gathered the
  // references.
  objects.emplace_back(5, "[" + list + "]");
  return test::DocumentBytes(objects);
}

std::string SaveToPdfinfo(const fs::path& file) { return test::RunProgram({"pdfinfo", file.string()}).Output; }

// A file that qpdf can read but has to correct counts as a failure too, so a damaged
// cross-reference table does not pass merely because qpdf recovers from it.
bool SaveToQpdfChecks(const fs::path& file) {
  const test::TProgramResult result = test::RunProgram({"qpdf", "--check", file.string()}, true);
  return result.ExitCode == 0 && result.Output.find("WARNING") == std::string::npos;
}

// Returns bare file names, sorted because a directory iterator promises no order. Comparing the
// whole list also shows a temporary file that a save left behind.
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
  // NewPage answers the zero-based index of the page it added, here 0, 1 and 2.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(document.NewPage(595, 842), i);
  const fs::path target = dir / "new.pdf";
  document.SaveToFile(UTF8ToString(target.string()), {});
  EXPECT_TRUE(SaveToQpdfChecks(target));
  const std::string info = SaveToPdfinfo(target);
  // The run of spaces is pdfinfo's column padding and belongs to the text searched for.
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  EXPECT_NE(info.find("595 x 842 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Producer:        " + StringToUTF8(ProducerText())), std::string::npos) << info;
}

TEST(DocumentSaveTest, AbortedSaveLeavesTheTargetAsItWas) {
  const fs::path dir = test::ScratchDir("document-save-abort");
  const fs::path source = dir / "source.pdf", target = dir / "target.pdf";
  // The 600 extra objects take the numbers 6 to 605, so the save has many objects to write before
  // it is complete.
  SaveToWriteBytes(source, SaveToOnePageFile(600));
  SaveToWriteBytes(target, "the target's own bytes");
  // Outlives the document, whose closing still reports its status.
  bool writing = false;
  TPdfDocument document;
  ASSERT_TRUE(document.OpenDocument(UTF8ToString(source.string())));
  auto progress = std::make_shared<TPdfProgressObject>();
  // The flag latches: once the status text for saving has been seen it stays true, whatever status
  // follows.
  progress->SetOnStatusDetail([&](TObject*, const UnicodeString& text) { writing = writing || text == u"Dokument speichern"; });
  // Aborts only when saving has been announced and some progress is reported, so the save is
  // interrupted under way and not before it starts.
  progress->SetOnProgressDetail([&](TObject*, int32_t percent, bool& abort) { abort = writing && percent > 0; });
  // Set only after the open, so loading the source neither sets the flag nor aborts.
  document.SetProgress(progress);
  EXPECT_THROW(document.SaveToFile(UTF8ToString(target.string()), {}), Exception);
  // Shows that the exception came after the save had announced itself; an earlier failure would
  // leave the target untouched as well and prove nothing about aborting.
  EXPECT_TRUE(writing);
  EXPECT_EQ(SaveToReadBytes(target), "the target's own bytes");
  // The aborted save must also remove any partial file it wrote beside the target.
  EXPECT_EQ(SaveToFilesIn(dir), (std::vector<fs::path>{"source.pdf", "target.pdf"}));
}

TEST(DocumentSaveTest, SaveReplacesTheTargetWithACompleteFileOfTheTargetsMode) {
  const fs::path dir = test::ScratchDir("document-save-replace");
  const fs::path source = dir / "source.pdf", target = dir / "target.pdf";
  SaveToWriteBytes(source, SaveToOnePageFile());
  SaveToWriteBytes(target, "old");
  // This is mode 0640. A file newly created under the common umask 022 gets 0644, so a save that
  // does not carry over the target's mode shows up below.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  TPdfDocument document;
  ASSERT_TRUE(document.OpenDocument(UTF8ToString(source.string())));
  // The target is not the file that was opened, so there is nothing to append to: its three bytes
  // "old" are replaced as a whole, although an incremental update is asked for.
  document.SaveToFile(UTF8ToString(target.string()), {TPdfSaveOption::soIncrementalUpdate});
  EXPECT_TRUE(SaveToQpdfChecks(target));
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(SaveToFilesIn(dir), (std::vector<fs::path>{"source.pdf", "target.pdf"}));
  // After the save the document goes by the name of the file it wrote, no longer by that of its
  // source.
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
  // An appended update would begin with the source's bytes unchanged, so a differing start shows
  // that the file was written anew.
  EXPECT_NE(out.compare(0, SaveToReadBytes(source).size(), SaveToReadBytes(source)), 0);
  // First and last end marker are the same one: the file has a single section, where an update
  // would have added a second.
  EXPECT_EQ(out.find("%%EOF"), out.rfind("%%EOF"));
  EXPECT_TRUE(SaveToQpdfChecks(target));
}

// An update appended to a table that the reader had to correct would keep the damage for other
// readers (an entry that points nowhere, a count too high, a table numbered from 1): such a file is
// saved in full, unless it is signed; then the update carries a complete table of its own, with no
// link to the damaged one, and the signed bytes stay.
TEST(DocumentSaveTest, IncrementalSaveOverAWrongCrossReference) {
  const fs::path dir = test::ScratchDir("document-save-wrong-xref");
  // Damaged says whether the cross-reference table is wrong, not whether the bytes were changed:
  // the case with bytes before the header changes the file and still counts as sound.
  struct TCase {
    const char* Name;
    std::function<std::string(const std::string&)> Damage;
    bool Damaged;
  };
  // Takes the last match. If the text is not there, rfind gives npos and replace throws
  // std::out_of_range, so a case cannot go through undamaged when the fixture's layout changes.
  const auto replaced = [](const std::string& from, const std::string& to) {
    return [from, to](std::string bytes) { return bytes.replace(bytes.rfind(from), from.size(), to); };
  };
  // Rebuilds the text of object 6's table entry from its real offset and overwrites the ten offset
  // digits with zeros. For an offset of 400, "0000000400 00000 n" becomes "0000000000 00000 n".
  // The length stays the same, so nothing else in the file moves.
  const auto nowhere = [](std::string bytes) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n", bytes.find("6 0 obj"));
    return bytes.replace(bytes.rfind(entry), 10, "0000000000");
  };
  // The damage texts rely on two extra objects, which make the subsection header "0 8". "0 10"
  // promises two entries that are not there; "1 8" gives each entry to the object one number
  // higher. The bytes before the header make every stored offset 11 too small, which the reader is
  // expected to accept without treating the table as damaged.
  const TCase cases[] = {
      {"sound", [](const std::string& bytes) { return bytes; }, false},
      {"bytes before the header", [](const std::string& bytes) { return "MIME junk\r\n" + bytes; }, false},
      {"entry points nowhere", nowhere, true},
      {"count too high", replaced("xref\n0 8\n", "xref\n0 10\n"), true},
      {"numbered from 1", replaced("xref\n0 8\n", "xref\n1 8\n"), true},
  };
  // The signed files hold no signature field. The /SigFlags value 3 sets the bits SignaturesExist
  // and AppendOnly, and that alone must make the save keep the existing bytes.
  for (const bool isSigned : {false, true}) {
    const std::string sound = SaveToOnePageFile(2, isSigned ? "/AcroForm<</Fields[]/SigFlags 3>>" : "");
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (isSigned ? ", signed" : ""));
      const std::string source = c.Damage(sound);
      const auto opened = test::OpenBytes(source);
      ASSERT_TRUE(opened->Opened);
      // The new title gives the update something to carry, and pdfinfo looks for it in the saved
      // file at the end of the round.
      opened->Document->GetDocumentInfo()->SetTitle(u"Update");
      opened->Document->GetDocumentInfo()->SetModified(true);
      TMemoryStream out;
      TPdfSaveContext context;
      ASSERT_TRUE(opened->Document->SaveToStream(&out, &context, {TPdfSaveOption::soIncrementalUpdate}));
      // Only the damaged and unsigned file is rewritten; a sound one is appended to whether signed
      // or not, and a signed one even when damaged.
      const bool appended = !c.Damaged || isSigned;
      EXPECT_EQ(out.Data().compare(0, source.size(), source) == 0, appended);
      // A full rewrite in place of the requested update leaves a message for the user, while an
      // append stays silent.
      EXPECT_EQ(opened->Document->GetMessages().empty(), appended);
      if (appended) {
        // The search starts behind the source's bytes, so it sees only the appended part. Over a
        // sound table the update links back with /Prev; over a damaged one it must not, or readers
        // would follow the link into the damage.
        EXPECT_EQ(out.Data().find("/Prev", source.size()) == std::string::npos, c.Damaged);
      }
      const fs::path target = dir / (std::string(c.Name) + (isSigned ? " signed" : "") + ".pdf");
      SaveToWriteBytes(target, out.Data());
      EXPECT_TRUE(SaveToQpdfChecks(target));
      EXPECT_NE(SaveToPdfinfo(target).find("Title:           Update"), std::string::npos);
    }
  }
}

// With cross-reference streams the complete table is a stream too, and still names the objects that
// stand in object streams.
TEST(DocumentSaveTest, SignedUpdateOverAWrongCrossReferenceStreamCarriesACompleteStream) {
  // Object streams and cross-reference streams belong to PDF 1.5, hence the header. The page,
  // object 3, stands in object stream 4, and the offset recorded for object 6 is shifted by 5 so
  // that the table is wrong.
  test::PdfBuilder b("%PDF-1.5\n");
  b.Obj(1, "<</Type/Catalog/Pages 2 0 R/Extra 6 0 R/AcroForm<</Fields[]/SigFlags 3>>>>")
      .Obj(2, "<</Type/Pages/Kids[3 0 R]/Count 1>>")
      .ObjStm(4, {{3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]>>"}})
      .Obj(6, "<</Item 0>>")
      .ShiftOffset(6, 5);
  // Object 3 is entered as item 0 of object stream 4 and not with an offset in the file.
  b.StartXRef(b.XRefStream(5, "/Root 1 0 R", {{3, {4, 0}}}));
  const auto opened = test::OpenBytes(b.Data());
  ASSERT_TRUE(opened->Opened);
  opened->Document->GetDocumentInfo()->SetTitle(u"Update");
  opened->Document->GetDocumentInfo()->SetModified(true);
  TMemoryStream out;
  // SaveToStream also works without a save context.
  ASSERT_TRUE(opened->Document->SaveToStream(&out, nullptr, {TPdfSaveOption::soIncrementalUpdate}));
  EXPECT_EQ(out.Data().compare(0, b.Data().size(), b.Data()), 0);
  EXPECT_TRUE(opened->Document->GetMessages().empty());
  EXPECT_EQ(out.Data().find("/Prev", b.Data().size()), std::string::npos);
  const fs::path target = test::ScratchDir("document-save-wrong-xref-stream") / "signed.pdf";
  SaveToWriteBytes(target, out.Data());
  // With no /Prev to follow, the page is found only if the new stream itself says that object 3 is
  // in object stream 4.
  EXPECT_TRUE(SaveToQpdfChecks(target));
  const std::string info = SaveToPdfinfo(target);
  EXPECT_NE(info.find("Title:           Update"), std::string::npos) << info;
  EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
}

TEST(DocumentSaveTest, FullRewriteOfASignedDocumentSaysSo) {
  // A page tree whose count is wrong is rebuilt, which an update cannot carry.
  const auto opened = test::OpenBytes(test::DocumentBytes({
      {1, "<</Type/Catalog/Pages 2 0 R/AcroForm<</Fields[]/SigFlags 3>>>>"},
      {2, "<</Type/Pages/Kids[3 0 R]/Count 4>>"},
      {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]>>"},
  }));
  ASSERT_TRUE(opened->Opened);
  TMemoryStream out;
  ASSERT_TRUE(opened->Document->SaveToStream(&out, nullptr, {TPdfSaveOption::soIncrementalUpdate}));
  const std::vector<UnicodeString>& messages = opened->Document->GetMessages();
  // Asserted and not merely expected, because the next line reads the second message and would
  // otherwise run past the end of the vector.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(StringToUTF8(messages[1]).find("signiert"), std::string::npos);
}

// /Info names object 5, which does not exist, and /Size is 5: the rewritten information dictionary
// must not share its number with an object written after it.
TEST(DocumentSaveTest, MissingInformationObjectAtSizeKeepsNumbersUnique) {
  const fs::path dir = test::ScratchDir("document-save-missing-info");
  test::PdfBuilder b;
  b.Obj(1, "<</Type/Catalog/Pages 2 0 R>>")
      .Obj(2, "<</Type/Pages/Kids[3 0 R]/Count 1>>")
      .Obj(3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Contents 4 0 R>>")
      .StreamObj(4, "", "");
  // The table covers the objects 0 to 4, so by /Size the first free number is 5, the very one that
  // /Info already names.
  const int64_t at = b.XRefTable();
  b.Trailer("<</Size 5/Root 1 0 R/Info 5 0 R>>").StartXRef(at);
  // The second mode writes object streams and a cross-reference stream, which are objects
  // themselves and need numbers of their own, so a clash over number 5 could arise there too.
  const std::pair<const char*, TPdfSaveOptions> modes[] = {
      {"full", {}},
      {"object streams", {TPdfSaveOption::soCompressObjectStreams, TPdfSaveOption::soCompressXRef}},
  };
  for (const auto& mode : modes) {
    for (const bool titled : {false, true}) {
      SCOPED_TRACE(std::string(mode.first) + (titled ? ", titled" : ""));
      // Opened afresh for each combination, so numbers given out by one save cannot influence the
      // next.
      const auto opened = test::OpenBytes(b.Data());
      ASSERT_TRUE(opened->Opened);
      if (titled) {
        opened->Document->GetDocumentInfo()->SetTitle(u"Renumbered");
        opened->Document->GetDocumentInfo()->SetModified(true);
      }
      const fs::path target = dir / (std::string(mode.first) + (titled ? "-titled.pdf" : ".pdf"));
      opened->Document->SaveToFile(UTF8ToString(target.string()), mode.second);
      EXPECT_TRUE(SaveToQpdfChecks(target));
      // Rewriting the file reads /Info as a dictionary, which qpdf reports when it is not one.
      const test::TProgramResult rewritten = test::RunProgram({"qpdf", "--qdf", target.string(), "-"}, true);
      EXPECT_EQ(rewritten.Output.find("WARNING"), std::string::npos);
      // Compares two truths: the title must appear when it was set and must be absent when it was
      // not.
      EXPECT_EQ(SaveToPdfinfo(target).find("Title:           Renumbered") != std::string::npos, titled);
    }
  }
}

TEST(DocumentSaveTest, PreserveOriginalKeepsACopyNamedAfterTheFilesOwnEnding) {
  struct TCase {
    const char* folder;
    const char* name;
    const char* copy;
  };
  // The ending is recognised in either case and replaced by ".original.pdf". Only the file name is
  // looked at, so the folder named "folder.pdf" keeps its name, and a name without an ending
  // simply gets the new one appended.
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
    // UseNone is the default page mode in PDF, so the entry changes the bytes to be saved but not
    // how the document opens.
    document.GetCatalog()->AddName(u"PageMode", u"UseNone");
    document.GetCatalog()->SetModified(true);
    document.SaveToFile(UTF8ToString(file.string()),
                        {TPdfSaveOption::soIncrementalUpdate, TPdfSaveOption::soPreserveOriginal});
    EXPECT_EQ(SaveToReadBytes(dir / c.copy), original);
    // Just the document and its copy: the save leaves no temporary file in the folder.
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
  // Cross-reference streams came with PDF 1.5, so 1.3 has to be raised to it, while 1.7 and 2.0
  // already allow them and must not be lowered.
  for (const TCase& c : {TCase{"%PDF-1.3\n", "%PDF-1.5"}, TCase{"%PDF-1.7\n", "%PDF-1.7"},
                         TCase{"%PDF-2.0\n", "%PDF-2.0"}}) {
    SCOPED_TRACE(c.header);
    std::string bytes = SaveToOnePageFile();
    // Each header is nine bytes long including its line feed, so the swap moves no object and the
    // table's offsets stay right.
    bytes.replace(0, 9, c.header);
    auto opened = test::OpenBytes(bytes);
    ASSERT_TRUE(opened->Opened);
    TMemoryStream out;
    TPdfSaveContext context;
    ASSERT_TRUE(opened->Document->SaveToStream(&out, &context, {TPdfSaveOption::soCompressXRef}));
    // With start position 0, rfind tests only the beginning of the data, so this asks whether the
    // output starts with the expected header.
    EXPECT_EQ(out.Data().rfind(c.expected, 0), 0u);
  }
}

}  // namespace
}  // namespace vl
