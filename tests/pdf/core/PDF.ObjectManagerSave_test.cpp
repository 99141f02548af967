// Full, incremental, object-stream, linearized and FDF saves, checked by reading the output back
// and with qpdf as an outside reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "ManagerFixtures.h"
#include "PdfFixtures.h"
#include "TestSupport.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.ObjectManagerImpl.h"
#include "pdf/core/PDF.Objects.h"
#include "pdf/core/PDF.SaveContext.h"
#include "platform/KV_Classes.h"
#include "platform/PdfProgress.h"

namespace vl {
namespace {

namespace fs = std::filesystem;
using test::AddMinimalDocument;
using test::MinimalTrailer;
using test::PdfBuilder;

// An opened document with one call for each kind of save. Both return the bytes written and leave
// the manager's answer in saved, which therefore speaks for the latest call only.
struct OmsSaveFixture : test::TOpenedManager {
  using TOpenedManager::TOpenedManager;
  std::string Full(bool objectStreams = false) {
    TMemoryStream out;
    TPdfSaveContext context;
    context.SetCompressToObjectStream(objectStreams);
    saved = manager->SaveDocument(&out, &context);
    return out.Data();
  }
  std::string Update() {
    TMemoryStream out;
    TPdfSaveContext context;
    saved = manager->SaveUpdate(&out, &context);
    return out.Data();
  }

  bool saved = false;
};

// The folder is set up on the first call and shared by all tests, so each needs its own file name.
// The temporary stream closes at the end of its statement, so the file is complete before qpdf
// opens it.
fs::path OmsWriteScratch(const std::string& name, const std::string& bytes) {
  static const fs::path dir = test::ScratchDir("object-manager-save");
  const fs::path path = dir / name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// qpdf's complaints about the file, empty when it passes its check without warnings.
std::string OmsQpdfComplaints(const fs::path& file) {
  const test::TProgramResult result = test::RunProgram({"qpdf", "--check", file.string()}, true);
  if (result.ExitCode == 0 && result.Output.find("WARNING") == std::string::npos) return {};
  // A failure without output still has to give some text, as the callers take an empty string for
  // success.
  return result.Output.empty() ? "qpdf exit " + std::to_string(result.ExitCode) : result.Output;
}

int64_t OmsLastStartXRef(const std::string& bytes) {
  // Searches from the end, because each update appends another startxref and the last one is in
  // force. The 9 skips the word itself; stoll passes over the line break before the number.
  const size_t at = bytes.rfind("startxref");
  return at == std::string::npos ? -1 : std::stoll(bytes.substr(at + 9));
}

// Object-stream number -> how many objects qpdf finds compressed in it.
std::map<int, int> OmsCompressedPerStream(const fs::path& file) {
  const std::string listing = test::RunProgram({"qpdf", "--show-xref", file.string()}).Output;
  std::map<int, int> counts;
  const std::regex row(R"(: compressed; stream = (\d+))");
  // Each matching row stands for one compressed object, so counting the rows by captured stream
  // number gives the size of each object stream.
  for (auto it = std::sregex_iterator(listing.begin(), listing.end(), row); it != std::sregex_iterator(); ++it)
    ++counts[std::stoi((*it)[1])];
  return counts;
}

std::string OmsQpdfXRefRow(const fs::path& file, int number) {
  const std::string listing = test::RunProgram({"qpdf", "--show-xref", file.string()}).Output;
  // Anchored to the start of a line, so that asking for object 5 does not match the row of 15. The
  // result is the text after the colon, or empty if the object is not listed.
  const std::regex row("(^|\n)" + std::to_string(number) + "/\\d+: ([^\n]*)");
  std::smatch match;
  return std::regex_search(listing, match, row) ? match[2].str() : std::string();
}

TEST(ObjectManagerSaveTest, FullSaveListsGapsAsFreeEntriesChainedFromZero) {
  // Numbers 3 and 4 are left unused. The saved table must chain them as free entries: 0 points to
  // 3, 3 to 4, and 4 back to 0, which are the three rows looked for below.
  PdfBuilder b;
  b.Obj(1, "<</Type/Catalog/Pages 2 0 R>>")
      .Obj(2, "<</Type/Pages/Kids[5 0 R]/Count 1>>")
      .Obj(5, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]>>");
  const int64_t xref = b.XRefTableOf({1, 2, 5});
  b.Trailer("<</Size 6/Root 1 0 R>>").StartXRef(xref);
  OmsSaveFixture doc(b.Data());
  ASSERT_TRUE(doc.opened);
  const std::string out = doc.Full();
  ASSERT_TRUE(doc.saved);
  // rfind with position 0 can match only at the very start, so this is a test for a prefix.
  EXPECT_EQ(out.rfind("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n", 0), 0u);
  const size_t table = out.rfind("\nxref\n");
  ASSERT_NE(table, std::string::npos);
  const std::string rows = out.substr(table);
  EXPECT_NE(rows.find("0 6"), std::string::npos) << rows;
  EXPECT_NE(rows.find("0000000003 65535 f"), std::string::npos) << rows;
  EXPECT_NE(rows.find("0000000004 00000 f"), std::string::npos) << rows;
  EXPECT_NE(rows.find("0000000000 00000 f"), std::string::npos) << rows;
  EXPECT_NE(rows.find("/Size 6"), std::string::npos) << rows;
  EXPECT_EQ(OmsQpdfComplaints(OmsWriteScratch("gaps.pdf", out)), "");
  OmsSaveFixture again(out);
  ASSERT_TRUE(again.opened);
  // Shows that the saved table was usable as written and did not have to be rebuilt by scanning.
  EXPECT_FALSE(again.manager->IsRepaired());
  ASSERT_NE(again.Dict(5), nullptr);
  EXPECT_EQ(again.Dict(5)->GetType(), u"Page");
}

TEST(ObjectManagerSaveTest, FullSaveLeavesOutObjectsNoLongerReferenced) {
  PdfBuilder b;
  b.Obj(1, "<</Type/Catalog/Pages 2 0 R/Extra 5 0 R>>")
      .Obj(2, "<</Type/Pages/Kids[3 0 R]/Count 1>>")
      .Obj(3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]>>")
      .Obj(4, "<</Title(Fixture)>>")
      .Obj(5, "<</Marker(only-from-catalog)>>");
  OmsSaveFixture doc(test::MinimalFileFrom(b, "<</Size 6/Root 1 0 R/Info 4 0 R>>"));
  ASSERT_TRUE(doc.opened);
  // Removes the only reference to object 5, so its marker must not be written. Object 4 is
  // referenced just from the trailer's Info and has to stay.
  doc.Dict(1)->DeleteKey(u"Extra");
  const std::string out = doc.Full();
  ASSERT_TRUE(doc.saved);
  EXPECT_EQ(out.find("only-from-catalog"), std::string::npos);
  EXPECT_NE(out.find("(Fixture)"), std::string::npos);
  EXPECT_EQ(OmsQpdfComplaints(OmsWriteScratch("unused.pdf", out)), "");
}

TEST(ObjectManagerSaveTest, AbortedFullSaveAnswersFalse) {
  PdfBuilder b;
  AddMinimalDocument(b);
  OmsSaveFixture doc(test::MinimalFileFrom(b));
  ASSERT_TRUE(doc.opened);
  auto progress = std::make_shared<TPdfProgressObject>();
  doc.manager->SetProgress(progress);
  // The flag is already set when the save begins. Only the answer is checked, not what may have
  // been written by then.
  progress->SetAbortFlag();
  doc.Full();
  EXPECT_FALSE(doc.saved);
}

TEST(ObjectManagerSaveTest, UnchangedDocumentWritesNoUpdate) {
  PdfBuilder b;
  AddMinimalDocument(b);
  OmsSaveFixture doc(test::MinimalFileFrom(b));
  ASSERT_TRUE(doc.opened);
  // With nothing modified the answer is false and no bytes are written, so a caller cannot take
  // false from SaveUpdate for an error alone.
  EXPECT_EQ(doc.Update(), "");
  EXPECT_FALSE(doc.saved);
}

// A source document and the kind of section its update must get: a cross-reference stream if
// streamUpdate is set, else a classic table.
struct OmsUpdateCase {
  const char* name;
  std::function<std::string()> source;
  bool streamUpdate;
};

std::string OmsTableSource() {
  PdfBuilder b;
  AddMinimalDocument(b);
  return test::MinimalFileFrom(b);
}

std::string OmsStreamSource() {
  PdfBuilder b("%PDF-1.5\n");
  AddMinimalDocument(b);
  // The cross-reference stream is itself object 5, the number after the four of the minimal
  // document.
  const int64_t xref = b.XRefStream(5, "/Root 1 0 R/Info 4 0 R");
  b.StartXRef(xref);
  return b.Data();
}

// A cross-reference stream updated by a classic table.
std::string OmsMixedSource() {
  PdfBuilder b("%PDF-1.5\n");
  AddMinimalDocument(b);
  const int64_t stream = b.XRefStream(5, "/Root 1 0 R/Info 4 0 R");
  b.Obj(4, "<</Title(Second)>>");
  const int64_t table = b.XRefTableOf({4});
  // Prev leads from the table back to the stream. The newest section is the table, so an update of
  // this file must be a table too, although the file also has a stream.
  b.Trailer("<</Size 6/Root 1 0 R/Info 4 0 R/Prev " + std::to_string(stream) + ">>").StartXRef(table);
  return b.Data();
}

TEST(ObjectManagerSaveTest, IncrementalUpdateAppendsToTheSourceInItsKindOfSection) {
  const OmsUpdateCase cases[] = {
      {"table", OmsTableSource, false},
      {"stream", OmsStreamSource, true},
      {"mixed", OmsMixedSource, false},
  };
  for (const OmsUpdateCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = c.source();
    OmsSaveFixture doc(source);
    ASSERT_TRUE(doc.opened);
    // Noted before the save and compared after it, so the test asks whether the update changes how
    // the file opens, not whether the source is flawless.
    const bool sourceRepaired = doc.manager->IsRepaired();
    TPdfDictionary* catalog = doc.Dict(1);
    catalog->AddName(u"PageMode", u"UseOutlines");
    // This mark is what brings an object into the update. The test with bytes before the header
    // sets it without any other change and still gets an update.
    catalog->SetModified(true);
    const std::string out = doc.Update();
    ASSERT_TRUE(doc.saved);
    // The source must come first, byte for byte; an update may only add after it.
    ASSERT_EQ(out.compare(0, source.size(), source), 0);
    const std::string tail = out.substr(source.size());
    EXPECT_EQ(tail.find("/Type/XRef") != std::string::npos, c.streamUpdate) << tail;
    EXPECT_EQ(tail.find("\nxref\n") != std::string::npos, !c.streamUpdate) << tail;
    // The new section has to point at the source's latest one, or the objects that were not
    // rewritten would be lost. Page object 3, read back below, is found through this link.
    EXPECT_NE(tail.find("/Prev " + std::to_string(OmsLastStartXRef(source))), std::string::npos) << tail;
    EXPECT_EQ(OmsQpdfComplaints(OmsWriteScratch(std::string(c.name) + "-update.pdf", out)), "");
    OmsSaveFixture again(out);
    ASSERT_TRUE(again.opened);
    EXPECT_EQ(again.manager->IsRepaired(), sourceRepaired);
    EXPECT_EQ(again.Dict(1)->LookupNameDef(u"PageMode", u""), u"UseOutlines");
    EXPECT_EQ(again.Dict(3)->GetType(), u"Page");
  }
}

// The update is appended with positions counted from the header, as the source's own table counts them.
TEST(ObjectManagerSaveTest, UpdateOfASourceWithBytesBeforeItsHeaderIsAppended) {
  // The 23 bytes before the header make file positions and positions from the header differ, so an
  // update that counts from the start of the file would be noticed.
  PdfBuilder b("%PDF-1.4\n", "junk before the header\n");
  AddMinimalDocument(b);
  const std::string source = test::MinimalFileFrom(b);
  OmsSaveFixture doc(source);
  ASSERT_TRUE(doc.opened);
  doc.Dict(1)->SetModified(true);
  const std::string out = doc.Update();
  ASSERT_TRUE(doc.saved);
  EXPECT_EQ(out.compare(0, source.size(), source), 0);
  EXPECT_EQ(OmsQpdfComplaints(OmsWriteScratch("shifted.pdf", out)), "");
}

TEST(ObjectManagerSaveTest, ObjectStreamsHoldAHundredPackableObjectsEach) {
  PdfBuilder b("%PDF-1.5\n");
  std::string extra;
  for (int n = 10; n < 260; ++n) extra += std::to_string(n) + " 0 R ";
  // The Extra array keeps objects 10 to 259 referenced; a full save would otherwise leave them
  // out. Picture and Old do the same for the stream and for the object of generation 1.
  b.Obj(1, "<</Type/Catalog/Pages 2 0 R/Extra[" + extra + "]/Picture 5 0 R/Old 7 1 R>>")
      .Obj(2, "<</Type/Pages/Kids[3 0 R]/Count 1>>")
      .Obj(3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]>>")
      .Obj(4, "<</Title(Fixture)>>")
      .StreamObj(5, "", "stream data")
      .Obj(7, "<</Generation 1>>", 1);
  for (int n = 10; n < 260; ++n) b.Obj(n, "<</Item " + std::to_string(n) + ">>");
  OmsSaveFixture doc(test::MinimalFileFrom(b, "<</Size 260/Root 1 0 R/Info 4 0 R>>"));
  ASSERT_TRUE(doc.opened);
  const std::string out = doc.Full(true);
  ASSERT_TRUE(doc.saved);
  const fs::path file = OmsWriteScratch("objstm.pdf", out);
  EXPECT_EQ(OmsQpdfComplaints(file), "");
  std::vector<int> sizes;
  for (const auto& [stream, count] : OmsCompressedPerStream(file)) sizes.push_back(count);
  // The 250 small dictionaries fill two streams of 100 and leave 50 for the third. The map is
  // sorted by stream number, so the order follows the numbering.
  EXPECT_EQ(sizes, (std::vector<int>{100, 100, 50}));
  // These stay outside object streams: the catalog, the page tree node, the page, the Info
  // dictionary, the stream and the object with generation 1.
  for (int number : {1, 2, 3, 4, 5, 7}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(OmsQpdfXRefRow(file, number).rfind("uncompressed", 0), 0u) << OmsQpdfXRefRow(file, number);
  }
  OmsSaveFixture again(out);
  ASSERT_TRUE(again.opened);
  EXPECT_EQ(again.Dict(259)->LookupIntegerDef(u"Item", 0), 259);
}

// The saves a linearized save falls back to, with and without a working linearizer.
TEST(ObjectManagerSaveTest, LinearizedSaveWithoutWorkingLinearizerIsThePlainFullSave) {
  const std::string source = OmsTableSource();
  OmsSaveFixture plain(source);
  ASSERT_TRUE(plain.opened);
  const std::string expected = plain.Full();
  const std::function<bool()> outcomes[] = {
      [] { return false; },
      [] () -> bool { throw Exception(u"linearizer failed"); },
  };
  // 0 installs no linearizer, 1 one that answers false, 2 one that throws. In each case the save
  // must still succeed with the same bytes as a plain full save.
  for (int installed = 0; installed <= 2; ++installed) {
    SCOPED_TRACE(installed);
    OmsSaveFixture doc(source);
    ASSERT_TRUE(doc.opened);
    if (installed > 0) {
      const std::function<bool()> outcome = outcomes[installed - 1];
      // Captures a copy, because the local variable is gone by the time SaveDocumentLinearized
      // calls the handler.
      doc.manager->SetOnLinearize([outcome](TObject*, const UnicodeString&, const UnicodeString&,
                                            const UnicodeString&) { return outcome(); });
    }
    TMemoryStream out;
    TPdfSaveContext context;
    ASSERT_TRUE(doc.manager->SaveDocumentLinearized(&out, &context));
    EXPECT_EQ(out.Data(), expected);
  }
}

TEST(ObjectManagerSaveTest, LinearizedSaveHandsTheFileToTheLinearizer) {
  OmsSaveFixture doc(OmsTableSource());
  ASSERT_TRUE(doc.opened);
  // The handler is given file names, the second argument to read and the fourth to write, and true
  // tells the manager that the output file is ready to be used.
  doc.manager->SetOnLinearize([](TObject*, const UnicodeString& in, const UnicodeString&, const UnicodeString& out) {
    return test::RunProgram({"qpdf", "--linearize", StringToUTF8(in), StringToUTF8(out)}).ExitCode == 0;
  });
  TMemoryStream out;
  TPdfSaveContext context;
  ASSERT_TRUE(doc.manager->SaveDocumentLinearized(&out, &context));
  const fs::path file = OmsWriteScratch("linearized.pdf", out.Data());
  const test::TProgramResult check = test::RunProgram({"qpdf", "--check-linearization", file.string()}, true);
  EXPECT_EQ(check.ExitCode, 0) << check.Output;
}

TEST(ObjectManagerSaveTest, FdfDocumentIsSavedWithItsOwnHeader) {
  TPdfObjectManagerImpl manager;
  // No file is opened here: the manager makes up the FDF document itself, and the output must
  // start with the FDF header instead of the PDF one.
  manager.NewFDFDocument();
  TMemoryStream out;
  TPdfSaveContext context;
  ASSERT_TRUE(manager.SaveFDFDocument(&out, &context));
  EXPECT_EQ(out.Data().rfind("%FDF-1.2\n%\xE2\xE3\xCF\xD3\n", 0), 0u);
  EXPECT_NE(out.Data().find("/FDF"), std::string::npos);
  EXPECT_NE(out.Data().find("%%EOF"), std::string::npos);
}

TEST(ObjectManagerSaveTest, NewDocumentSavesAsAFileQpdfAccepts) {
  TPdfObjectManagerImpl manager;
  // Saved with nothing added, so what NewDocument sets up must already be enough for a file that
  // passes qpdf's check.
  manager.NewDocument();
  TMemoryStream out;
  TPdfSaveContext context;
  ASSERT_TRUE(manager.SaveDocument(&out, &context));
  EXPECT_EQ(OmsQpdfComplaints(OmsWriteScratch("new.pdf", out.Data())), "");
}

}  // namespace
}  // namespace vl
