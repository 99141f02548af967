/*
 * Feeds the object manager with PDF files built in memory and checks what it opens, what it
 * repairs and which errors it reports; further tests cover new, closed and copied documents and a
 * corpus of real files. A typical test lets PdfBuilder write numbered objects, then a
 * cross-reference and a trailer, opens the bytes and asks the manager for objects by number. The
 * cross-reference calls return the position that StartXRef or /Prev has to name, so their order
 * matters. The minimal document uses objects 1 to 4 for catalog, page tree, page and info, and
 * many expected numbers rest on that.
 */
#include "pdf/core/PDF.ObjectManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>

#include "ManagerFixtures.h"
#include "PdfFixtures.h"
#include "TestSupport.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.ObjectManagerImpl.h"
#include "pdf/core/PDF.Objects.h"
#include "pdf/core/PDF.Stream.h"
#include "pdf/core/PDF.Trailer.h"
#include "platform/KV_Classes.h"

namespace vl {
namespace {

namespace fs = std::filesystem;
using test::AddMinimalDocument;
using test::MinimalTrailer;
using test::PdfBuilder;

using OpenedDocument = test::TOpenedManager;
using test::MinimalFileFrom;

// Takes the builder by value: a caller can pass one with its own header or with objects already
// written, and its builder stays as it was. The minimal objects follow whatever is already in it.
std::string MinimalFile(PdfBuilder b = PdfBuilder()) {
  AddMinimalDocument(b);
  return MinimalFileFrom(b);
}

// The message an open fails with; the manager keeps it as its last error too.
UnicodeString OpenError(const std::string& bytes) {
  TMemoryStream source(bytes);
  TPdfObjectManagerImpl manager;
  try {
    manager.OpenDocument(&source, {}, nullptr);
  } catch (const Exception& error) {
    EXPECT_EQ(manager.GetLastError(), error.Message());
    return error.Message();
  }
  return u"<no error>";
}

TEST(ObjectManagerOpenTest, IntactFileOpensWithCatalogInfoAndPages) {
  OpenedDocument doc(MinimalFile());
  ASSERT_TRUE(doc.opened);
  EXPECT_TRUE(doc.manager->IsOpen());
  EXPECT_FALSE(doc.manager->IsRepaired());
  EXPECT_FALSE(doc.manager->IsModified());
  int32_t major = 0, minor = 0;
  doc.manager->GetPdfVersion(major, minor);
  EXPECT_EQ(major, 1);
  EXPECT_EQ(minor, 4);
  EXPECT_EQ(doc.manager->GetRootObject()->GetType(), u"Catalog");
  EXPECT_EQ(doc.manager->GetRootReference()->GetObjectID(), 1);
  EXPECT_EQ(doc.manager->GetPagesReference()->GetObjectID(), 2);
  auto* pages = dynamic_cast<TPdfDictionary*>(doc.manager->GetPageTreeRoot());
  ASSERT_NE(pages, nullptr);
  // The default of -1 tells a missing /Count from a real count of 0.
  EXPECT_EQ(pages->LookupIntegerDef(u"Count", -1), 1);
  UnicodeString title;
  EXPECT_TRUE(doc.manager->GetInfoObject(false)->LookupString(u"Title", title));
  EXPECT_EQ(title, u"Fixture");
  // The sections read plus the open update.
  EXPECT_EQ(doc.manager->GetUpdateCount(), 2);
  EXPECT_EQ(doc.manager->GetLinearizedPageCount(), -1);
  EXPECT_FALSE(doc.manager->IsLinearized());
}

// Damaged files that still open: each must give the page object and tell whether it was repaired.
struct DamageCase {
  const char* name;
  std::function<std::string()> build;
  // The value expected from IsRepaired once objects 1 and 3 have been read, not directly after the
  // open.
  bool repaired;
  // Damage seen while opening makes the document modified; damage met later only repaired.
  bool seenWhileOpening = true;
};

// The prefix is one byte longer than the number given, because a newline follows the garbage. The
// flag chooses whether recorded positions count from byte 0 or from the header; with 300 bytes,
// only the positions counted from byte 0 need a repair.
std::string GarbageBeforeHeader(size_t garbage, bool absolute) {
  PdfBuilder b("%PDF-1.4\n", std::string(garbage, 'x') + "\n", absolute);
  return MinimalFile(b);
}

std::string WrongStartXRef(int64_t delta) {
  PdfBuilder b;
  AddMinimalDocument(b);
  const int64_t xref = b.XRefTable();
  // The table itself is intact and only the pointer to it is off: 100000 leads past the end of the
  // file, -20 back into the objects before the table.
  b.Trailer(MinimalTrailer()).StartXRef(xref + delta);
  return b.Data();
}

std::string WrongObjectOffset() {
  PdfBuilder b;
  // Must happen before the table is written, since that is when the recorded offsets go into the
  // file. The entry for object 3 then points seven bytes too early, which shows only when that
  // object is read.
  AddMinimalDocument(b).ShiftOffset(3, -7);
  return MinimalFileFrom(b);
}

std::string NoCrossReference() {
  PdfBuilder b;
  AddMinimalDocument(b);
  // The trailer still names the root, but there is neither a table nor a startxref, so the objects
  // have to be found by searching the file.
  b.Trailer(MinimalTrailer());
  return b.Data();
}

std::string PrevLoop() {
  // Two updates whose /Prev entries point at each other.
  PdfBuilder b;
  AddMinimalDocument(b);
  const int64_t first = b.XRefTable();
  // The position of the second table is not known yet, so a placeholder of five characters holds
  // its place.
  b.Trailer("<</Size 5/Root 1 0 R/Prev PREV2>>");
  b.Obj(4, "<</Title(Second)>>");
  const int64_t last = b.XRefTableOf({4});
  b.Trailer("<</Size 5/Root 1 0 R/Prev " + std::to_string(first) + ">>").StartXRef(last);
  std::string file = b.Data();
  std::string prev = std::to_string(last);
  // Padding to the placeholder's length keeps the later bytes where they are, so the offsets
  // already written stay right. A position of 612 becomes "612" and two spaces; more than five
  // digits would be cut off.
  prev.resize(5, ' ');
  file.replace(file.find("PREV2"), 5, prev);
  return file;
}

// 300 updates; only the newest 255 are read, the older objects are found in the source.
std::string LongPrevChain() {
  PdfBuilder b;
  AddMinimalDocument(b);
  int64_t previous = b.XRefTable();
  b.Trailer(MinimalTrailer());
  for (int update = 0; update < 300; ++update) {
    b.Obj(4, "<</Title(Update " + std::to_string(update) + ")>>");
    const int64_t xref = b.XRefTableOf({4});
    b.Trailer("<</Size 5/Root 1 0 R/Prev " + std::to_string(previous) + ">>");
    // Each trailer points to the table before it, and only the last table gets a startxref.
    // Objects 1 to 3 are listed in the first of the 301 tables alone, outside the newest 255, so
    // reading the catalog and the page needs the search.
    previous = xref;
  }
  b.StartXRef(previous);
  return b.Data();
}

std::string FirstSubsectionAtOne() {
  std::string file = MinimalFile();
  const size_t at = file.find("xref\n0 5\n");
  // Old and new text are both nine characters long, so no offset moves. Taken literally, the free
  // entry of object 0 would now belong to object 1 and the catalog's entry to object 2; the file
  // must open as if the subsection started at 0, and without counting as repaired.
  file.replace(at, 9, "xref\n1 5\n");
  return file;
}

std::string NineteenByteLines() {
  PdfBuilder b;
  AddMinimalDocument(b);
  // A lone newline as line end makes each entry 19 bytes long instead of the standard 20. A reader
  // that steps through the table in fixed strides of 20 would drift by one byte per entry.
  const int64_t xref = b.XRefTable("\n");
  b.Trailer(MinimalTrailer()).StartXRef(xref);
  return b.Data();
}

TEST(ObjectManagerOpenTest, DamagedFilesOpen) {
  const DamageCase cases[] = {
      {"header after 300 bytes, positions from the header", [] { return GarbageBeforeHeader(300, false); }, false},
      {"header after 300 bytes, positions from byte 0", [] { return GarbageBeforeHeader(300, true); }, true},
      {"header after 2000 bytes", [] { return GarbageBeforeHeader(2000, false); }, true},
      {"startxref beyond the end", [] { return WrongStartXRef(100000); }, true},
      {"startxref into an object", [] { return WrongStartXRef(-20); }, true},
      {"wrong object offset", WrongObjectOffset, true, false},
      {"no cross-reference at all", NoCrossReference, true},
      {"/Prev loop", PrevLoop, true},
      {"/Prev chain of 300 sections", LongPrevChain, true},
      {"first subsection starts at 1", FirstSubsectionAtOne, false},
      {"19-byte entry lines", NineteenByteLines, false},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Held by pointer because the assertion macro puts its statement in a scope of its own, and
    // the document is needed after it.
    std::unique_ptr<OpenedDocument> opened;
    ASSERT_NO_THROW(opened = std::make_unique<OpenedDocument>(c.build()));
    OpenedDocument& doc = *opened;
    EXPECT_TRUE(doc.opened);
    // Checked before the objects below are read. For the wrong object offset it must still be
    // false here, while IsRepaired is true at the end, after the read of object 3 has met the
    // damage.
    EXPECT_EQ(doc.manager->IsModified(), c.repaired && c.seenWhileOpening);
    EXPECT_EQ(doc.Type(1), u"Catalog");
    EXPECT_EQ(doc.Type(3), u"Page");
    EXPECT_EQ(doc.manager->GetRootObject()->GetType(), u"Catalog");
    EXPECT_EQ(doc.manager->IsRepaired(), c.repaired);
  }
}

TEST(ObjectManagerOpenTest, HeaderFarIntoTheFileStillGivesTheVersion) {
  // The 2000 spaces go before the header, so the version must come from the header's real place
  // and not from the first bytes of the file.
  PdfBuilder b("%PDF-1.7\n", std::string(2000, ' '));
  OpenedDocument doc(MinimalFile(b));
  int32_t major = 0, minor = 0;
  doc.manager->GetPdfVersion(major, minor);
  EXPECT_EQ(major, 1);
  EXPECT_EQ(minor, 7);
}

TEST(ObjectManagerOpenTest, VersionDigitsAreFoundAfterJunk) {
  // The two version numbers are looked for as digits, whatever stands between them: "2x0" gives
  // 2.0, and in the third case the 3 is taken from the line after the header.
  const std::pair<const char*, std::pair<int, int>> cases[] = {
      {"%PDF-1.7\n", {1, 7}}, {"%PDF-2x0\n", {2, 0}}, {"%PDF-1\n%\xE2\xE3 3\n", {1, 3}}, {"%FDF-1.2\n", {1, 2}}};
  for (const auto& [header, version] : cases) {
    SCOPED_TRACE(header);
    OpenedDocument doc(MinimalFile(PdfBuilder(header)));
    int32_t major = 0, minor = 0;
    doc.manager->GetPdfVersion(major, minor);
    EXPECT_EQ(major, version.first);
    EXPECT_EQ(minor, version.second);
  }
}

TEST(ObjectManagerOpenTest, HybridFileGivesTheUnionAndPrefersTheTable) {
  PdfBuilder b;
  AddMinimalDocument(b);
  b.Obj(5, "(only in the stream)");
  b.Obj(6, "(from the table)");
  const int64_t xrefStm = b.XRefStream(7, "");
  // Leaves out object 5, so it can come only from the cross-reference stream that /XRefStm names.
  // That stream is written first because the trailer needs its position.
  const int64_t table = b.XRefTableOf({0, 1, 2, 3, 4, 6});
  b.Trailer("<</Size 8/Root 1 0 R/XRefStm " + std::to_string(xrefStm) + ">>").StartXRef(table);
  OpenedDocument doc(b.Data());
  ASSERT_TRUE(doc.opened);
  auto* five = dynamic_cast<TPdfString*>(doc.manager->GetObjectByID(5, 0));
  auto* six = dynamic_cast<TPdfString*>(doc.manager->GetObjectByID(6, 0));
  ASSERT_NE(five, nullptr);
  ASSERT_NE(six, nullptr);
  EXPECT_EQ(five->GetTextAsByteString(), "only in the stream");
  EXPECT_EQ(six->GetTextAsByteString(), "from the table");
}

TEST(ObjectManagerOpenTest, CrossReferenceStreamWithObjectStream) {
  PdfBuilder b("%PDF-1.5\n");
  b.Obj(1, "<</Type/Catalog/Pages 2 0 R>>");
  b.ObjStm(5, {{2, "<</Type/Pages/Kids[3 0 R]/Count 1>>"}, {3, "<</Type/Page/Parent 2 0 R>>"}});
  // Objects 2 and 3 have no offset of their own: each entry gives the number of the object stream
  // and the index inside it, so {5, 1} is the second object in stream 5.
  const int64_t xref = b.XRefStream(6, "/Root 1 0 R", {{2, {5, 0}}, {3, {5, 1}}});
  b.StartXRef(xref);
  OpenedDocument doc(b.Data());
  ASSERT_TRUE(doc.opened);
  EXPECT_FALSE(doc.manager->IsRepaired());
  EXPECT_EQ(doc.Type(2), u"Pages");
  EXPECT_EQ(doc.Type(3), u"Page");
  // A compressed object is read once and then comes from the cache.
  EXPECT_EQ(doc.manager->GetObjectByID(3, 0), doc.manager->GetObjectByID(3, 0));
  // Temporary and dictionary-only reads of a compressed object need its object stream too.
  for (TLoadContext context : {TLoadContext::lcTempObject, TLoadContext::lcStreamDictionary}) {
    // A new manager for each kind of read, so that an object cached by the checks above cannot
    // answer it.
    OpenedDocument fresh(b.Data());
    auto ref = TPdfReference::CreateReference(2, nullptr, fresh.manager.get(), 0);
    TPdfBaseObject* read = ref->Resolve(context, nullptr);
    auto* pages = dynamic_cast<TPdfDictionary*>(read);
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->GetType(), u"Pages");
    // A temporary object belongs to the caller. The dictionary read does not hand over ownership,
    // so deleting its result would be wrong.
    if (context == TLoadContext::lcTempObject) delete read;
  }
}

TEST(ObjectManagerOpenTest, WrongStreamLengthsStillGiveTheData) {
  // The data is five bytes long: 3 would cut it to "HEL", 50 runs past endstream. Both must give
  // exactly "HELLO", without the line end before endstream.
  for (const char* length : {"3", "50"}) {
    SCOPED_TRACE(length);
    PdfBuilder b;
    AddMinimalDocument(b);
    b.Obj(5, std::string("<</Length ") + length + ">>\nstream\r\nHELLO\r\nendstream");
    const int64_t xref = b.XRefTable();
    b.Trailer("<</Size 6/Root 1 0 R>>").StartXRef(xref);
    OpenedDocument doc(b.Data());
    auto* stream = dynamic_cast<TPdfStream*>(doc.manager->GetObjectByID(5, 0));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->DecodedStreamAsString(), "HELLO");
  }
}

TEST(ObjectManagerOpenTest, IndirectLengthCycleEnds) {
  PdfBuilder b;
  AddMinimalDocument(b);
  b.Obj(5, "<</Length 6 0 R>>\nstream\nAAAA\nendstream");
  // Finding the length of object 5 leads to object 6, whose own length leads back to object 5.
  // Neither is a number, so the reader has to break the cycle and find the end of the data by
  // other means.
  b.Obj(6, "<</Length 5 0 R>>\nstream\nBB\nendstream");
  const int64_t xref = b.XRefTable();
  b.Trailer("<</Size 7/Root 1 0 R>>").StartXRef(xref);
  OpenedDocument doc(b.Data());
  auto* stream = dynamic_cast<TPdfStream*>(doc.manager->GetObjectByID(5, 0));
  ASSERT_NE(stream, nullptr);
  // Compares the first four bytes only, which leaves open whether the line end before endstream
  // counts as data.
  EXPECT_EQ(stream->DecodedStreamAsString().substr(0, 4), "AAAA");
}

TEST(ObjectManagerOpenTest, LongChainOfIndirectLengthsEnds) {
  PdfBuilder b;
  AddMinimalDocument(b);
  // Objects 5 to 3004 each take their length from the next one, and the last names object 3005,
  // which does not exist. There is no cycle to detect here; a reader that resolves each length
  // inside the previous one would nest thousands of calls deep.
  constexpr int kStreams = 3000;
  for (int n = 5; n < 5 + kStreams; ++n) {
    b.Obj(n, "<</Length " + std::to_string(n + 1) + " 0 R>>\nstream\nDATA\nendstream");
  }
  const int64_t xref = b.XRefTable();
  b.Trailer("<</Size " + std::to_string(5 + kStreams) + "/Root 1 0 R>>").StartXRef(xref);
  OpenedDocument doc(b.Data());
  auto* stream = dynamic_cast<TPdfStream*>(doc.manager->GetObjectByID(5, 0));
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->DecodedStreamAsString().substr(0, 4), "DATA");
}

TEST(ObjectManagerOpenTest, ErrorTexts) {
  EXPECT_EQ(OpenError(""), u"Datei ist leer");
  // A single byte counts as empty too. Ten bytes are enough for a repair attempt, which then finds
  // nothing to work with.
  EXPECT_EQ(OpenError("x"), u"Datei ist leer");
  EXPECT_EQ(OpenError("0123456789"), u"Datei ist beschädigt und kann nicht repariert werden");
  PdfBuilder b;
  // The root is deliberately no dictionary: the unsupported encryption has to be reported, not the
  // unusable root.
  b.Obj(1, "(not a dictionary)");
  const int64_t xref = b.XRefTable();
  b.Trailer("<</Size 2/Root 1 0 R/Encrypt<</Filter/FOPN_foweb/V 1>>>>").StartXRef(xref);
  EXPECT_EQ(OpenError(b.Data()), u"Nicht unterstützte Verschlüsselungsmethode (Filtername: \"FOPN_foweb\")");
}

TEST(ObjectManagerOpenTest, TinyFileRaisesTheDamageEventFirst) {
  TMemoryStream source(std::string("0123456789"));
  TPdfObjectManagerImpl manager;
  std::vector<bool> events;
  manager.SetOnRepair([&](TObject* sender, bool repaired) {
    EXPECT_EQ(sender, &manager);
    events.push_back(repaired);
  });
  EXPECT_THROW(manager.OpenDocument(&source, {}, nullptr), Exception);
  // Exactly one event, with false because nothing could be repaired. If the exception came before
  // the event, the list would be empty.
  EXPECT_EQ(events, std::vector<bool>{false});
}

TEST(ObjectManagerOpenTest, MissingFileIsNotCreated) {
  const fs::path path = test::ScratchDir("manager_missing") / "none.pdf";
  TPdfObjectManagerImpl manager;
  // A missing file is reported by the return value and the last error, not by an exception as for
  // damaged content. The file must not appear on disk either, which would happen if it were opened
  // in a creating mode.
  EXPECT_FALSE(manager.OpenDocument(UTF8ToString(path.string()), false));
  EXPECT_FALSE(fs::exists(path));
  EXPECT_NE(manager.GetLastError().find(u"Datei nicht gefunden"), UnicodeString::npos);
  EXPECT_FALSE(manager.IsOpen());
}

TEST(ObjectManagerOpenTest, WebAddressGoesToAProtocolHandler) {
  TPdfObjectManagerImpl manager;
  try {
    // The .invalid domain is reserved and resolves to no host, so the test cannot reach a server
    // even if the manager tried to connect.
    manager.OpenDocument(u"https://host.invalid/a.pdf", false);
    // Without this the test would pass when no exception is thrown at all.
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), u"Protokoll-Handler nicht gefunden für \"https://host.invalid/a.pdf\"");
  }
}

TEST(ObjectManagerOpenTest, OpensByFileNameAndLoadsEverything) {
  const fs::path path = test::ScratchDir("manager_by_name") / "a.pdf";
  // Goes through a real file because this overload takes a name; the scratch directory keeps it
  // apart from other tests' files.
  WriteFileBytes(UTF8ToString(path.string()), MinimalFile());
  TPdfObjectManagerImpl manager;
  manager.LoadDocument(UTF8ToString(path.string()));
  EXPECT_TRUE(manager.IsOpen());
  // Everything was read before the file was closed.
  auto* page = dynamic_cast<TPdfDictionary*>(manager.GetObjectByID(3, 0));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetType(), u"Page");
}

TEST(ObjectManagerOpenTest, LinearizationNeedsTheRightLengthAndVersion) {
  // The version as many writers give it, and one that is no linearization.
  for (const char* version : {"1.0", "2"}) {
    PdfBuilder b;
    // Written before the minimal document, so this dictionary is the first object in the file. /L
    // has to hold the size of the finished file, which is not known yet, hence ten placeholder
    // characters.
    b.Obj(9, std::string("<</Linearized ") + version + "/L LLLLLLLLLL/N 1/O 3/E 100/H[100 20]/T 500>>");
    std::string file = MinimalFile(b);
    std::string length = std::to_string(file.size());
    // Padded to ten characters so that filling in the length does not change the length: a size of
    // 734 becomes "734" and seven spaces, and the offsets in the table stay right.
    length.resize(10, ' ');
    file.replace(file.find("LLLLLLLLLL"), 10, length);
    OpenedDocument doc(file);
    EXPECT_EQ(doc.manager->IsLinearized(), std::string(version) == "1.0") << version;
  }
  for (bool rightLength : {true, false}) {
    SCOPED_TRACE(rightLength);
    PdfBuilder b;
    b.Obj(9, "<</Linearized 1/L LLLLLLLLLL/N 1/O 3/E 100/H[100 20]/T 500>>");
    const std::string file = MinimalFile(b);
    // One byte too many is enough to lose the linearization. The file must still open and give its
    // page, only as an ordinary one.
    std::string length = std::to_string(file.size() + (rightLength ? 0 : 1));
    length.resize(10, ' ');
    std::string patched = file;
    patched.replace(patched.find("LLLLLLLLLL"), 10, length);
    OpenedDocument doc(patched);
    EXPECT_TRUE(doc.opened);
    EXPECT_EQ(doc.manager->IsLinearized(), rightLength);
    EXPECT_EQ(doc.manager->GetLinearizedPageCount(), rightLength ? 1 : -1);
    EXPECT_EQ(doc.Type(3), u"Page");
  }
}

TEST(ObjectManagerOpenTest, BrokenNewestUpdateFallsBackToThePreviousStartXRef) {
  PdfBuilder b;
  AddMinimalDocument(b);
  const int64_t first = b.XRefTable();
  // The first part is a complete file with its own startxref, which gives the manager something to
  // fall back to.
  b.Trailer(MinimalTrailer()).StartXRef(first);
  b.Obj(5, "(late)");
  const int64_t last = b.XRefTableOf({5});
  // The newest trailer names the string in object 5 as its root. The table is well formed, so the
  // update can be rejected only by looking at what /Root leads to.
  b.Trailer("<</Size 6/Root 5 0 R>>").StartXRef(last);
  OpenedDocument doc(b.Data());
  EXPECT_TRUE(doc.opened);
  EXPECT_EQ(doc.manager->GetRootObject()->GetType(), u"Catalog");
}

}  // namespace
}  // namespace vl

namespace vl {
namespace {

// The errors a file may legitimately fail with while it is opened or read.
bool IsKnownFileError(const UnicodeString& AMessage) {
  for (const char16_t* known : {u"Datei ist leer", u"Datei ist beschädigt und kann nicht repariert werden",
                                u"Nicht unterstützte Verschlüsselungsmethode",
                                u"Verschlüsseltes Dokument konnte nicht geöffnet werden.",
                                u"Fehler beim Einlesen eines Objekt", u"error decompressing object stream"}) {
    // Compares the beginning only, because a message may go on with details such as the filter
    // name in brackets. Searching from position 0 backwards can match nowhere else.
    if (AMessage.rfind(known, 0) == 0) return true;
  }
  return false;
}

// Splits the corpus, sets the range of test parameters and tells the summing how many shards
// belong together, so these uses have to share one constant.
constexpr int ObjectManagerShards = 3;

class ObjectManager_corpus : public testing::TestWithParam<int> {};

TEST_P(ObjectManager_corpus, EveryFileOpensAndEveryObjectReads) {
  VL_SKIP_WITHOUT_CORPUS();
  int opened = 0, failed = 0;
  for (const fs::path& file : test::CorpusShard(GetParam(), ObjectManagerShards)) {
    SCOPED_TRACE(file.string());
    TPdfObjectManagerImpl manager;
    try {
      if (manager.OpenDocument(UTF8ToString(file.string()), true)) {
        ++opened;
        // A document that needs a password opens, but cannot be read without one.
        EXPECT_TRUE(manager.ReadAllObjects() || !manager.Authenticate(TAuthentificationMode::amOpenDocument));
        EXPECT_NE(manager.GetRootObject(), nullptr);
      } else {
        // Returning false is a failure for a corpus file, since it gives no reason except the last
        // error. An exception is accepted if its message is one of the known ones.
        ADD_FAILURE() << "not opened: " << StringToUTF8(manager.GetLastError());
      }
    } catch (const Exception& error) {
      ++failed;
      EXPECT_TRUE(IsKnownFileError(error.Message())) << StringToUTF8(error.Message());
    }
  }
  std::cout << opened << " opened, " << failed << " failed with a file error\n";
  const auto sums = test::SummedShardFigures("object-manager", GetParam(), ObjectManagerShards, {opened, failed});
  // No sums, no check: the floor applies to the figures of the shards together and not to a single
  // one.
  if (!sums) return;
  std::cout << "files: " << (*sums)[0] << " of " << (*sums)[0] + (*sums)[1] << " open\n";
  // All but one to three files of a shard opened; the floor catches a fall.
  EXPECT_GE((*sums)[0], 0.97 * static_cast<double>((*sums)[0] + (*sums)[1]));
}

INSTANTIATE_TEST_SUITE_P(Shards, ObjectManager_corpus, testing::Range(0, ObjectManagerShards));

}  // namespace
}  // namespace vl

namespace vl {
namespace {

TEST(ObjectManagerLifecycleTest, NewDocumentHasPagesCatalogAndFileID) {
  TPdfObjectManagerImpl manager;
  manager.NewDocument();
  EXPECT_TRUE(manager.IsOpen());
  EXPECT_EQ(manager.GetUpdateCount(), 1);
  // With a single update the oldest and the newest are the same object.
  EXPECT_EQ(manager.GetUpdate(0), manager.GetUpdate(manager.GetUpdateCount() - 1));
  // A new document numbers the page tree 1 and the catalog 2, the other way round from the minimal
  // file used elsewhere.
  auto* pages = dynamic_cast<TPdfDictionary*>(manager.GetObjectByID(1, 0));
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->GetType(), u"Pages");
  EXPECT_EQ(pages->LookupIntegerDef(u"Count", -1), 0);
  ASSERT_NE(pages->LookupArray(u"Kids"), nullptr);
  EXPECT_EQ(pages->LookupArray(u"Kids")->GetCount(), 0);
  auto* catalog = dynamic_cast<TPdfDictionary*>(manager.GetObjectByID(2, 0));
  ASSERT_NE(catalog, nullptr);
  EXPECT_EQ(catalog->GetType(), u"Catalog");
  EXPECT_EQ(manager.GetPageTreeRoot(), pages);
  EXPECT_EQ(manager.GetFileID().size(), 16u);
  int32_t major = 0, minor = 0;
  manager.GetPdfVersion(major, minor);
  // Folds the version into one number, so 1.1 becomes 11.
  EXPECT_EQ(major * 10 + minor, 11);
}

TEST(ObjectManagerLifecycleTest, NewFDFDocument) {
  TPdfObjectManagerImpl manager;
  manager.NewFDFDocument();
  int32_t major = 0, minor = 0;
  manager.GetPdfVersion(major, minor);
  EXPECT_EQ(major * 10 + minor, 12);
  EXPECT_TRUE(manager.IsModified());
  EXPECT_TRUE(manager.GetRootObject()->ContainsKey(u"FDF"));
  UnicodeString date;
  EXPECT_TRUE(manager.GetRootObject()->LookupString(u"M", date));
  // PDF date strings start with "D:"; the rest depends on the clock and is not compared.
  EXPECT_EQ(date.rfind(u"D:", 0), 0u);
}

TEST(ObjectManagerLifecycleTest, CloseTwiceLeavesAClosedVersionOneOneManager) {
  OpenedDocument doc(MinimalFile());
  doc.manager->CloseDocument();
  // The second call meets a manager that is already closed and must change nothing.
  doc.manager->CloseDocument();
  EXPECT_FALSE(doc.manager->IsOpen());
  EXPECT_EQ(doc.manager->GetUpdateCount(), 0);
  // After closing, a lookup by number gives null instead of failing.
  EXPECT_EQ(doc.manager->GetObjectByID(1, 0), nullptr);
  int32_t major = 0, minor = 0;
  doc.manager->GetPdfVersion(major, minor);
  EXPECT_EQ(major * 10 + minor, 11);
  EXPECT_FALSE(doc.manager->HasStructTreeRoot());
}

TEST(ObjectManagerLifecycleTest, ReplacedInfoReachesTheObjectAndNotTheNextDocument) {
  OpenedDocument doc(MinimalFile());
  TPdfDictionary info;
  info.AddString(u"Title", u"Mine");
  info.SetModified(true);
  doc.manager->SetDocumentInfo(&info);
  UnicodeString title;
  EXPECT_TRUE(doc.manager->GetInfoObject(false)->LookupString(u"Title", title));
  EXPECT_EQ(title, u"Mine");
  // Object 4 is the file's info object. The new title has to arrive there, marked as modified, and
  // not just in what GetInfoObject returns.
  ASSERT_NE(doc.Dict(4), nullptr);
  EXPECT_TRUE(doc.Dict(4)->GetModified());
  EXPECT_TRUE(doc.Dict(4)->LookupString(u"Title", title));
  EXPECT_EQ(title, u"Mine");

  // Opens the same source in the same manager. The bytes still say "Fixture", so finding "Mine"
  // again would mean that the replacement had outlived its document.
  ASSERT_TRUE(doc.manager->OpenDocument(&doc.source, {}, nullptr));
  EXPECT_TRUE(doc.manager->GetInfoObject(false)->LookupString(u"Title", title));
  EXPECT_EQ(title, u"Fixture");
}

TEST(ObjectManagerLifecycleTest, StructTreeRootMustBeADictionary) {
  for (const auto& [root, expected] : {std::pair{"5 0 R", true}, std::pair{"6 0 R", false}}) {
    PdfBuilder b;
    b.Obj(1, std::string("<</Type/Catalog/Pages 2 0 R/StructTreeRoot ") + root + ">>");
    b.Obj(2, "<</Type/Pages/Kids[]/Count 0>>");
    b.Obj(5, "<</Type/StructTreeRoot>>");
    // The value <zz> is not a hex string, so this object does not read as a dictionary. The
    // catalog has the key in both cases; what counts is what the reference leads to.
    b.Obj(6, "<</Type/StructTreeRoot/K <zz>>>");
    const int64_t xref = b.XRefTable();
    b.Trailer("<</Size 7/Root 1 0 R>>").StartXRef(xref);
    OpenedDocument doc(b.Data());
    EXPECT_EQ(doc.manager->HasStructTreeRoot(), expected) << root;
  }
}

TEST(ObjectManagerLifecycleTest, FileIDsDiffer) {
  TPdfObjectManagerImpl manager;
  // Works without an open document, and two calls in quick succession must differ, so an ID made
  // from a coarse clock alone would not do.
  manager.CreateNewFileID();
  const TBytes first = manager.GetFileID();
  manager.CreateNewFileID();
  EXPECT_EQ(first.size(), 16u);
  EXPECT_NE(first, manager.GetFileID());
}

TEST(ObjectManagerLifecycleTest, BestEncryptionMethodFollowsTheMinorVersion) {
  TPdfObjectManagerImpl manager;
  const std::pair<int32_t, TEncryptionMethod> cases[] = {
      {0, TEncryptionMethod::emNoEncryption}, {3, TEncryptionMethod::emRC4_40}, {5, TEncryptionMethod::emRC4_128},
      {6, TEncryptionMethod::emAES_128},      {7, TEncryptionMethod::emAES_256}};
  for (const auto& [minor, method] : cases) {
    manager.SetPdfVersion(1, minor);
    EXPECT_EQ(manager.GetBestEncryptionMethod(), method) << minor;
  }
  // A 2.x document gets the strongest method, whatever its minor version.
  manager.SetPdfVersion(2, 0);
  EXPECT_EQ(manager.GetBestEncryptionMethod(), TEncryptionMethod::emAES_256);
}

TEST(ObjectManagerLifecycleTest, UnencryptedDocumentAuthenticatesAndLoadsInfo) {
  OpenedDocument doc(MinimalFile());
  EXPECT_TRUE(doc.manager->Authenticate(TAuthentificationMode::amOpenDocument));
  // Without encryption nothing restricts the document, so a required permission is granted without
  // a password.
  EXPECT_TRUE(doc.manager->AuthenticateWithPermissions(TAuthentificationMode::amOpenDocument,
                                                       {TPdfUserAccessPrivilege::uaPrintDocument}));
  EXPECT_TRUE(doc.manager->GetInfoObject(false)->ContainsKey(u"Title"));
}

TEST(ObjectManagerAccessTest, AddedObjectsTakeTheNextNumbersInTheOpenUpdate) {
  OpenedDocument doc(MinimalFile());
  auto ref = doc.manager->AddObjectRef(new TPdfName(u"New"));
  // The file uses the numbers 0 to 4, so 5 is the next one.
  EXPECT_EQ(ref->GetObjectID(), 5);
  TPdfBaseObject* added = doc.manager->GetObjectByID(5, 0);
  ASSERT_NE(added, nullptr);
  EXPECT_TRUE(added->GetModified());
  // Revisions count from 1: objects from the file's only section have revision 1, an object in the
  // open update has the update count, here 2. Null is answered with the revision before the open
  // update, here 1 as well.
  EXPECT_EQ(doc.manager->GetDocumentRevision(added), doc.manager->GetUpdateCount());
  EXPECT_EQ(doc.manager->GetDocumentRevision(doc.manager->GetObjectByID(1, 0)), 1);
  EXPECT_EQ(doc.manager->GetDocumentRevision(nullptr), doc.manager->GetUpdateCount() - 1);
  auto found = doc.manager->FindObjectByReference(added);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetObjectID(), 5);

  // The replacement takes over number 5, so existing references lead to the new object. The test
  // does not use the old pointer after this and asks by number again.
  doc.manager->ReplaceDirectObject(added, new TPdfName(u"Replaced"));
  auto* replaced = dynamic_cast<TPdfName*>(doc.manager->GetObjectByID(5, 0));
  ASSERT_NE(replaced, nullptr);
  EXPECT_EQ(replaced->GetName(), u"Replaced");
  EXPECT_EQ(replaced->GetObjectID(), 5);

  doc.manager->RemoveIndirectObject(ref.get());
  // Removing the indirect object takes the number itself out of use.
  EXPECT_EQ(doc.manager->GetObjectByID(5, 0), nullptr);
}

TEST(ObjectManagerAccessTest, RemovedDirectObjectIsReadAgain) {
  OpenedDocument doc(MinimalFile());
  TPdfBaseObject* page = doc.manager->GetObjectByID(3, 0);
  ASSERT_NE(page, nullptr);
  // Drops only the loaded object; its entry stays, so the next lookup reads the page from the
  // source again. The old pointer is not used after this.
  doc.manager->RemoveDirectObject(page);
  EXPECT_EQ(doc.Type(3), u"Page");
}

TEST(ObjectManagerAccessTest, InvalidatedPagesAreReadAgainWithoutLeavingStaleReferences) {
  OpenedDocument doc(MinimalFile());
  TPdfDictionary* catalog = doc.Dict(1);
  ASSERT_NE(catalog, nullptr);
  // The trailer's /Root reference has the catalog cached since the open.
  TPdfDictionary* viaTrailer = doc.manager->GetUpdate(0)->LookupDictionary(u"Root");
  EXPECT_EQ(viaTrailer, catalog);
  doc.manager->InvalidatePagesReference();
  // A reference that kept its cached pointer would hand out the old catalog here. The result is
  // checked by its type and not against the earlier pointer, because it may be a newly read
  // object.
  viaTrailer = doc.manager->GetUpdate(0)->LookupDictionary(u"Root");
  ASSERT_NE(viaTrailer, nullptr);
  EXPECT_EQ(viaTrailer->GetType(), u"Catalog");
  auto* pages = dynamic_cast<TPdfDictionary*>(doc.manager->GetPageTreeRoot());
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->GetType(), u"Pages");
}

TEST(ObjectManagerAccessTest, TempObjectIsASeparateCopy) {
  OpenedDocument doc(MinimalFile());
  TPdfBaseObject* cached = doc.manager->GetObjectByID(3, 0);
  TPdfReference ref(doc.manager.get());
  ref.SetObjectId(3);
  // The caller owns a temporary object, hence the unique_ptr.
  std::unique_ptr<TPdfBaseObject> temp(doc.manager->LoadIndirectObject(&ref, TLoadContext::lcTempObject, nullptr));
  ASSERT_NE(temp, nullptr);
  EXPECT_NE(temp.get(), cached);
  EXPECT_EQ(doc.manager->GetObjectByID(3, 0), cached);
  // The reference must not remember the temporary object, or it would point to freed memory once
  // the caller releases it.
  EXPECT_EQ(ref.GetReference(), nullptr);
}

TEST(ObjectManagerAccessTest, UnlistedObjectIsFoundInTheSourceAndFreeOneIsNull) {
  PdfBuilder b;
  AddMinimalDocument(b);
  const int64_t xref = b.XRefTable();
  // Written after the table, which therefore has no entry for it; only a search of the source can
  // find it.
  b.Obj(7, "(not listed)");
  b.Trailer(MinimalTrailer()).StartXRef(xref);
  std::string file = b.Data();
  OpenedDocument doc(file);
  TPdfReference unlisted(doc.manager.get());
  unlisted.SetObjectId(7);
  auto* found = dynamic_cast<TPdfString*>(unlisted.GetAsObject());
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetTextAsByteString(), "not listed");
  // An object found by searching counts as modified although its content is unchanged.
  EXPECT_TRUE(found->GetModified());
  TPdfReference missing(doc.manager.get());
  missing.SetObjectId(9);
  // Number 9 is neither listed nor in the source, so the search ends with null and no exception.
  EXPECT_EQ(missing.GetAsObject(), nullptr);
  TPdfReference freeEntry(doc.manager.get());
  // The object number is left unset: generation 65535 belongs to the table's free entry for object
  // 0, and a free entry gives null.
  freeEntry.SetGenerationId(65535);
  EXPECT_EQ(freeEntry.GetAsObject(), nullptr);
}

TEST(ObjectManagerAccessTest, CopyingTwoReferencesToOneObjectCopiesItOnce) {
  OpenedDocument doc(MinimalFile());
  TPdfObjectManagerImpl target;
  target.NewDocument();
  TPdfArray pair;
  pair.Add(TPdfReference::CreateReference(3, nullptr, doc.manager.get(), 0));
  pair.Add(TPdfReference::CreateReference(3, nullptr, doc.manager.get(), 0));
  // Carries the object numbers already copied from one step to the next, so the second reference
  // to object 3 gets the number of the first copy.
  std::map<int32_t, int32_t> visited;
  std::unique_ptr<TPdfBaseObject> copy = doc.manager->CopyObjects(&pair, &target, visited);
  auto* array = dynamic_cast<TPdfArray*>(copy.get());
  ASSERT_NE(array, nullptr);
  ASSERT_EQ(array->GetCount(), 2);
  auto* first = array->GetReferenceValue(0);
  auto* second = array->GetReferenceValue(1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetObjectID(), second->GetObjectID());
  auto* page = dynamic_cast<TPdfDictionary*>(first->GetAsObject());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetType(), u"Page");
  // The page's /Parent came along, and the page tree's /Kids lead back to the copied page.
  TPdfDictionary* parent = page->LookupDictionary(u"Parent");
  ASSERT_NE(parent, nullptr);
  ASSERT_NE(parent->LookupArray(u"Kids"), nullptr);
  // Comparing pointers shows that the circle closes: page, /Parent, /Kids and back to the same
  // page. If visited objects were not remembered, the copy would go round this circle without end.
  EXPECT_EQ(parent->LookupArray(u"Kids")->GetResolvedItem(0), page);
}

}  // namespace
}  // namespace vl
