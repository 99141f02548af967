/*
 * Opens, closes and reopens small documents built in memory or written to scratch files, and
 * checks the state that each step leaves behind. Bytes made from object lists go through a fixture
 * that keeps the source stream, the document and the result of the open together; other tests give
 * a file name to a document of their own. A missing argument raises an exception, while unreadable
 * content makes the open answer false, and in both cases the last error holds the reason. Further
 * tests cover repair, observers, the image cache file, loading without an open, and the
 * conformance level.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "DocumentFixtures.h"
#include "TestSupport.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.ResourceManager.h"
#include "platform/KV_SysUtils.h"

namespace vl {
namespace {

using test::DamagedDocumentBytes;
using test::DocumentBytes;
using test::OpenBytes;

// Objects 3 and 4 are the pages, so page index 0 means object 3 and index 1 means object 4; the
// tests on page numbers rely on it. /MarkInfo makes the document count as tagged. The pages
// deliberately carry no /Resources, neither themselves nor through object 2.
const std::vector<std::pair<int, std::string>> kTwoPages = {
    {1, "<</Type/Catalog/Pages 2 0 R/MarkInfo<</Marked true>>>>"},
    {2, "<</Type/Pages/Kids[3 0 R 4 0 R]/Count 2>>"},
    {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]>>"},
    {4, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 300 400]>>"}};

TEST(PdfDocument, OpensAndClosesTellingObservers) {
  // Declared outside the block so that it outlives the document, which may still notify while it
  // is being destroyed.
  std::vector<int> reasons;
  {
    auto opened = OpenBytes(DocumentBytes(kTwoPages));
    TPdfDocument& document = *opened->Document;
    document.AddObserver(&reasons, [&](int32_t reason) { reasons.push_back(reason); });
    // Registered under the same key as the observer above. No 101 or 102 turns up in the result,
    // so the first registration stays in force and the second is ignored.
    document.AddObserver(&reasons, [&](int32_t reason) { reasons.push_back(100 + reason); });
    ASSERT_TRUE(opened->Opened) << StringToUTF8(document.GetLastError());
    EXPECT_TRUE(document.GetIsOpen());
    EXPECT_FALSE(document.GetIsRepaired());
    EXPECT_TRUE(document.GetIsTagged());
    EXPECT_EQ(document.GetPageCount(), 2);
    EXPECT_EQ(document.GetVersion()->GetMinor(), 4);
    // Turns a page index into an object number: index 1 is object 4. An index outside 0 to 1 gives
    // -1 on either side.
    EXPECT_EQ(document.GetPageIDIndex(1), 4);
    EXPECT_EQ(document.GetPageIDIndex(-1), -1);
    EXPECT_EQ(document.GetPageIDIndex(2), -1);
    // The way back, from object number 4 to page index 1.
    EXPECT_EQ(document.GetPageIndexByByObjectID(4), 1);
    // Object 2 exists but is a node of the page tree and not a page, so no page is returned.
    EXPECT_EQ(document.GetPageByObjectID(2), nullptr);

    EXPECT_TRUE(document.CloseDocument());
    EXPECT_FALSE(document.GetIsOpen());
    EXPECT_EQ(document.GetPageCount(), 0);
    EXPECT_TRUE(document.CloseDocument());  // closed already: no second reason 1
  }
  EXPECT_EQ(reasons, (std::vector<int>{1, 2}));
}

TEST(PdfDocument, ReopensAfterClose) {
  auto opened = OpenBytes(DocumentBytes(kTwoPages));
  ASSERT_TRUE(opened->Opened);
  ASSERT_EQ(opened->Document->GetPageCount(), 2);
  ASSERT_TRUE(opened->Document->CloseDocument());
  // The fixture still owns the stream: closing the document leaves it usable, and it can be handed
  // over again without being rewound.
  ASSERT_TRUE(opened->Document->OpenDocument(opened->Source.get()));
  EXPECT_EQ(opened->Document->GetPageCount(), 2);
}

TEST(PdfDocument, BlankFileNameAndMissingStreamRaise) {
  TPdfDocument document;
  // A name of nothing but spaces counts as missing too.
  for (const UnicodeString name : {u"", u"   "}) {
    try {
      document.OpenDocument(name, true);
      // Reached only if the open did not raise. FAIL also leaves the test function, so the
      // remaining names are not tried.
      FAIL() << "no exception";
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), u"Open document: Filename not assigned");
    }
    EXPECT_EQ(document.GetLastError(), u"Open document: Filename not assigned");
  }
  // The cast selects the overload that takes a stream. A null stream is an error of the caller and
  // raises, unlike a stream with bad content.
  EXPECT_THROW(document.OpenDocument(static_cast<TStream*>(nullptr)), Exception);
  EXPECT_EQ(document.GetLastError(), u"Open document: Stream not assigned");
}

TEST(PdfDocument, MissingFileAnswersFalse) {
  TPdfDocument document;
  // A name that is given but leads to no file is an ordinary failure: the call answers false and
  // does not raise, unlike a blank name.
  EXPECT_FALSE(document.OpenDocument(u"/nonexistent/folder/file.pdf", true));
  EXPECT_FALSE(document.GetIsOpen());
  // A host that calls the library learns why, as the command line does.
  EXPECT_EQ(document.GetLastError(), u"Datei nicht gefunden: \"/nonexistent/folder/file.pdf\"");
}

TEST(PdfDocument, RepairedFileWithoutPagesIsRefused) {
  // Both opens use the same objects, so the damage alone decides. An intact file may have no
  // pages, but a repair that ends without a page counts as failed.
  const std::vector<std::pair<int, std::string>> objects = {{1, "<</Type/Catalog/Pages 2 0 R>>"},
                                                            {2, "<</Type/Pages/Kids[]/Count 0>>"}};
  auto damaged = OpenBytes(DamagedDocumentBytes(objects));
  EXPECT_FALSE(damaged->Opened);
  EXPECT_EQ(damaged->Document->GetLastError(), u"PDF-Dokument ist beschädigt und konnte nicht repariert werden.");

  auto intact = OpenBytes(DocumentBytes(objects));
  EXPECT_TRUE(intact->Opened) << StringToUTF8(intact->Document->GetLastError());
  EXPECT_EQ(intact->Document->GetPageCount(), 0);
}

// Every open that fails says why, from a file as from a stream: a host that calls the library learns
// what the command line reports.
TEST(PdfDocument, EveryFailedOpenSaysWhy) {
  // Two texts for two outcomes: the first where the bytes yield nothing to repair from, the second
  // where a trailer or objects are found but no usable document comes of them.
  const std::string cannotRepair = "Datei ist beschädigt und kann nicht repariert werden";
  const std::string beyondRepair = "PDF-Dokument ist beschädigt und konnte nicht repariert werden.";
  const struct {
    const char* Name;
    std::string Bytes;
    std::string Error;
  } cases[] = {
      {"empty", "", "Datei ist leer"},
      {"header alone", "%PDF-1.4\n", cannotRepair},
      {"no PDF", std::string(200, 'x'), cannotRepair},
      {"a trailer without objects", "%PDF-1.4\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n" + std::string(40, ' '), beyondRepair},
      {"no page left", DamagedDocumentBytes({{1, "<</Type/Catalog/Pages 2 0 R>>"}, {2, "<</Type/Pages/Kids[]/Count 0>>"}}),
       beyondRepair},
  };
  const std::filesystem::path dir = test::ScratchDir("document-failed-opens");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case is opened twice, as a stream and as a file, and both ways must give the same error
    // text.
    auto opened = OpenBytes(c.Bytes);
    EXPECT_FALSE(opened->Opened);
    EXPECT_EQ(StringToUTF8(opened->Document->GetLastError()), c.Error);
    const std::filesystem::path file = dir / "failed.pdf";
    // The same file serves each round, so it is truncated first, and the temporary stream closes
    // it before the document opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.Bytes;
    TPdfDocument document;
    EXPECT_FALSE(document.OpenDocument(UTF8ToString(file.string()), true));
    EXPECT_EQ(StringToUTF8(document.GetLastError()), c.Error);
  }
}

TEST(PdfDocument, DamagedFileWithPagesOpensRepaired) {
  auto opened = OpenBytes(DamagedDocumentBytes(kTwoPages));
  ASSERT_TRUE(opened->Opened) << StringToUTF8(opened->Document->GetLastError());
  // Success alone does not tell an intact file from a repaired one; callers have to ask for this
  // flag.
  EXPECT_TRUE(opened->Document->GetIsRepaired());
  EXPECT_EQ(opened->Document->GetPageCount(), 2);
}

}  // namespace
}  // namespace vl

namespace vl {
namespace {

TEST(PdfDocument, ImageCacheFileGoesWithTheDocument) {
  namespace fs = std::filesystem;
  // Two documents with identical bytes, so the names of their cache files cannot be told apart by
  // content and must differ for another reason.
  auto first = test::OpenBytes(test::DocumentBytes(kTwoPages));
  auto second = test::OpenBytes(test::DocumentBytes(kTwoPages));
  ASSERT_TRUE(first->Opened && second->Opened);
  ASSERT_TRUE(first->Document->GetPdfResourceManager()->CreateImageResStream());
  ASSERT_TRUE(second->Document->GetPdfResourceManager()->CreateImageResStream());
  // Fetched before the close, because the file is looked up under this name after the document has
  // let go of it.
  const std::string name = StringToUTF8(first->Document->GetPdfResourceManager()->GetImageResFileName());
  EXPECT_NE(name, StringToUTF8(second->Document->GetPdfResourceManager()->GetImageResFileName()));
  EXPECT_TRUE(fs::exists(name));
  EXPECT_TRUE(first->Document->CloseDocument());
  EXPECT_FALSE(fs::exists(name));
}

TEST(PdfDocument, LoadFromFileReadsPagesAndResources) {
  const auto folder = test::ScratchDir("PdfDocumentLoad");
  const auto file = folder / "two pages.pdf";
  std::ofstream(file, std::ios::binary) << test::DocumentBytes(kTwoPages);
  TPdfDocument document;
  document.LoadFromFile(UTF8ToString(file.string()));
  EXPECT_EQ(document.GetPageCount(), 2);
  EXPECT_TRUE(document.GetIsTagged());
  // The file's pages have no /Resources entry, so loading must have added one to the page's
  // attributes.
  EXPECT_TRUE(document.GetPages()->GetPageAttributes(1)->ContainsKey(u"Resources"));
  EXPECT_EQ(document.GetFileName(), u"");
}

}  // namespace
}  // namespace vl

namespace vl {
namespace {

// Object 4 is an empty four-component profile, 5 a small three-component one, 6 the information dictionary.
std::string WithInfo(const std::string& catalog_extra, const std::string& info) {
  // The two profiles differ in what they hold: object 4 declares four components but has no data,
  // object 5 declares three and has four bytes. Which one an output intent refers to decides
  // whether the document's colour space is accepted.
  std::string bytes = test::DocumentBytes({{1, "<</Type/Catalog/Pages 2 0 R" + catalog_extra + ">>"},
                                           {2, "<</Type/Pages/Kids[3 0 R]/Count 1>>"},
                                           {3, "<</Type/Page/Parent 2 0 R>>"},
                                           {4, "<</N 4/Length 0>>\nstream\nendstream"},
                                           {5, "<</N 3/Length 4>>\nstream\nICC!\nendstream"},
                                           {6, info}});
  const std::string trailer = "/Root 1 0 R>>";
  // The trailer comes after the objects and the table, so the longer text leaves every stored
  // offset valid. The last match is taken, and replace throws if there is none.
  bytes.replace(bytes.rfind(trailer), trailer.size(), "/Root 1 0 R/Info 6 0 R>>");
  return bytes;
}

TEST(PdfDocument, ConformanceLevelFromInfoAndOutputIntents) {
  struct TCase {
    std::string CatalogExtra, Info;
    TPdfConformanceLevel Level;
  };
  // The level can come from the information dictionary or from an output intent. Upper and lower
  // case do not matter, and "pdf/x-4p" counts as PDF/X-4. An open document that names no standard
  // is clNotSpecified.
  const TCase cases[] = {
      {"", "<</GTS_PDFXVersion(pdf/x-4p)>>", TPdfConformanceLevel::clPDFX4},
      {"", "<</GTS_PDFXVersion(PDF/X-3:2002)>>", TPdfConformanceLevel::clPDFX32002},
      {"/OutputIntents[<</S/ISO_PDFE1/DestOutputProfile 5 0 R>>]", "<<>>", TPdfConformanceLevel::clPDFE1},
      {"", "<<>>", TPdfConformanceLevel::clNotSpecified},
  };
  for (const TCase& c : cases) {
    auto opened = test::OpenBytes(WithInfo(c.CatalogExtra, c.Info));
    ASSERT_TRUE(opened->Opened) << StringToUTF8(opened->Document->GetLastError());
    EXPECT_EQ(opened->Document->GetConformanceLevel(), c.Level) << c.Info << c.CatalogExtra;
  }
  // A document that is not open gives clUnknown, which callers can tell from an open one without a
  // level.
  TPdfDocument closed;
  EXPECT_EQ(closed.GetConformanceLevel(), TPdfConformanceLevel::clUnknown);
}

TEST(PdfDocument, BrokenOutputIntentProfile) {
  const std::string bytes = WithInfo("/OutputIntents[<</S/GTS_PDFA1/DestOutputProfile 4 0 R>>]", "<<>>");
  auto fromStream = test::OpenBytes(bytes);
  // From a stream, the unusable profile makes the open fail.
  EXPECT_FALSE(fromStream->Opened);
  EXPECT_EQ(fromStream->Document->GetLastError(), u"Ungültiger Farbraum für die Ausgabebedingung.");

  const auto file = test::ScratchDir("PdfDocumentIntent") / "intent.pdf";
  std::ofstream(file, std::ios::binary) << bytes;
  TPdfDocument document;
  // From a file, the same bytes open and the page can be read, although the last error holds the
  // same text. After opening a file, a last error is therefore no proof of failure; the returned
  // value decides.
  EXPECT_TRUE(document.OpenDocument(UTF8ToString(file.string()), true));
  EXPECT_EQ(document.GetLastError(), u"Ungültiger Farbraum für die Ausgabebedingung.");
  EXPECT_EQ(document.GetPageCount(), 1);
}

}  // namespace
}  // namespace vl
