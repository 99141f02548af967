// Damaged files that other readers open: broken cross-reference streams and tables, damaged Flate
// data and object streams, odd page trees and page boxes. Each opens with every page a reader
// reaches, or fails with one of the system's own texts.
#include <gtest/gtest.h>

#include <string>
#include <zlib.h>

#include "DocumentFixtures.h"
#include "PdfFixtures.h"
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.Filters.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.Outline.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_Strings.h"

namespace vl {
namespace {

const char* const kCannotRepair = "Datei ist beschädigt und kann nicht repariert werden";

// Three pages: 1 catalog, 2 pages, 3 to 5 pages.
test::PdfBuilder& AddThreePages(test::PdfBuilder& b) {
  return b.Obj(1, "<</Type/Catalog/Pages 2 0 R>>")
      .Obj(2, "<</Type/Pages/Kids[3 0 R 4 0 R 5 0 R]/Count 3>>")
      .Obj(3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]>>")
      .Obj(4, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]>>")
      .Obj(5, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]>>");
}

std::string Compressed(const std::string& data) {
  uLongf size = compressBound(data.size());
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()), data.size());
  out.resize(size);
  return out;
}

// Three pages whose ASCII85 cross-reference stream has its encoded text from `at` on replaced by `tail`.
std::string WithAscii85XRefStream(size_t at, const std::string& tail) {
  test::PdfBuilder b;
  AddThreePages(b);
  const auto row = [](int type, int64_t offset, int generation) {
    std::string bytes(1, static_cast<char>(type));
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((offset >> shift) & 0xFF);
    return bytes + static_cast<char>(generation >> 8) + static_cast<char>(generation & 0xFF);
  };
  std::string rows = row(0, 0, 65535);
  for (int n = 1; n <= 5; ++n) rows += row(1, b.OffsetOf(n), 0);
  const int64_t position = b.Position();
  rows += row(1, position, 0);
  TMemoryStream in(rows), out;
  ASCII85Encode(in, out);
  std::string text = out.Data();
  text.replace(at, text.size() - at, tail + (tail.empty() ? "~>" : text.substr(at + tail.size())));
  b.Raw("6 0 obj\n<</Type/XRef/Size 7/W[1 4 2]/Root 1 0 R/Filter/ASCII85Decode/Length " +
        std::to_string(text.size()) + ">>\nstream\n" + text + "\nendstream\nendobj\n");
  b.StartXRef(position);
  return b.Data();
}

// Three pages whose cross-reference stream (object 6) has the given dictionary entries and data.
std::string WithXRefStream(const std::string& extra, const std::string& data) {
  test::PdfBuilder b;
  AddThreePages(b);
  const int64_t at = b.Position();
  b.Raw("6 0 obj\n<</Type/XRef/Size 7/W[1 4 2]/Root 1 0 R" + extra + "/Length " + std::to_string(data.size()) +
        ">>\nstream\n" + data + "\nendstream\nendobj\n");
  b.StartXRef(at);
  return b.Data();
}

// Three pages with a correct cross-reference stream whose row for object `number` has type `type`.
std::string WithXRefRowType(int number, char type) {
  test::PdfBuilder b;
  AddThreePages(b);
  const int64_t at = b.XRefStream(6, "/Root 1 0 R");
  b.StartXRef(at);
  std::string data = b.Data();
  data[data.find("stream\n", static_cast<size_t>(at)) + 7 + 7 * number] = type;
  return data;
}

struct TOpenCase {
  const char* Name;
  std::string Bytes;
  int Pages;                // -1: the open fails
  const char* Error = "";  // the failure's text
};

void ExpectOpens(const TOpenCase& c) {
  SCOPED_TRACE(c.Name);
  auto opened = test::OpenBytes(c.Bytes);
  const std::string error = StringToUTF8(opened->Document->GetLastError());
  if (c.Pages < 0) {
    EXPECT_FALSE(opened->Opened);
    EXPECT_EQ(error.substr(0, std::string(c.Error).size()), c.Error) << error;
    return;
  }
  ASSERT_TRUE(opened->Opened) << error;
  EXPECT_EQ(opened->Document->GetPageCount(), c.Pages);
}

TEST(DamagedOpen, UndecodableCrossReferenceStreamsAreRepaired) {
  const std::string rows(7 * 7, '\x01');
  const TOpenCase cases[] = {
      {"unknown filter", WithXRefStream("/Filter/BrotliDecode", Compressed(rows)), 3},
      {"broken ASCII85", WithXRefStream("/Filter/ASCII85Decode", "!!!!!vvvvv~>"), 3},
      {"broken Flate", WithXRefStream("/Filter/FlateDecode", "\x78\x9c\xff\xff\xff\xff"), 3},
      {"length overruns", WithXRefStream("/Filter/FlateDecode", Compressed(rows)).replace(
                              WithXRefStream("", "").find("/Length ") + 8, 0, "9"), 3},
      {"row type 3", WithXRefRowType(4, '\x03'), 3},
      {"row type 255 for object 0", WithXRefRowType(0, '\xff'), 3},
      {"ASCII85 digit replaced by a stray byte", WithAscii85XRefStream(12, "\x80"), 3},
      {"ASCII85 rows shorter than /Size", WithAscii85XRefStream(20, ""), 3},
      {"nothing usable", "%PDF-1.5\n6 0 obj\n<</Type/XRef/Size 7/W[1 4 2]/Filter/BrotliDecode/Length 4>>\nstream\n"
                         "abcd\nendstream\nendobj\nstartxref\n9\n%%EOF\n" + std::string(40, ' '),
       -1, kCannotRepair},
      {"absurd entry widths", WithXRefStream("/W[1 99999999999 2]", Compressed(rows)), 3},
      {"absurd entry widths, nothing usable",
       "%PDF-1.5\n6 0 obj\n<</Type/XRef/Size 7/W[1 2147483647 2147483647]/Length 4>>\nstream\n"
       "abcd\nendstream\nendobj\nstartxref\n9\n%%EOF\n" + std::string(40, ' '),
       -1, kCannotRepair},
  };
  for (const auto& c : cases) ExpectOpens(c);
}

// A classic table of the three-page file with one line replaced.
std::string WithTableLine(int number, const std::string& line) {
  test::PdfBuilder b;
  AddThreePages(b);
  const int64_t at = b.XRefTable();
  b.Trailer("<</Size 6/Root 1 0 R>>").StartXRef(at);
  std::string data = b.Data();
  const size_t row = data.find("0000000000 65535 f", static_cast<size_t>(at)) + 20 * number;
  return data.replace(row, 18, line);
}

TEST(DamagedOpen, NoUsableCatalogFailsWithTheDamageText) {
  const TOpenCase cases[] = {
      {"root is a string", test::DocumentBytes({{1, "(not a catalog)"}, {2, "<</Type/Pages/Kids[]/Count 0>>"}}), -1,
       "PDF-Dokument ist beschädigt"},
      {"root is missing", test::DocumentBytes({{2, "<</Type/Pages/Kids[]/Count 0>>"}}), -1, "PDF-Dokument ist beschädigt"},
  };
  for (const auto& c : cases) ExpectOpens(c);
}

TEST(DamagedOpen, InvalidTableEntriesAreRepaired) {
  const TOpenCase cases[] = {
      {"letter in an offset", WithTableLine(4, "00000x0000 00000 n"), 3},
      {"offset past the end", WithTableLine(4, "0000999999 00000 n"), 3},
      {"overflowing offset", WithTableLine(4, "9999999999 00000 n"), 3},
      {"long line", WithTableLine(3, "0007777777770000130 00000 n"), 3},
  };
  for (const auto& c : cases) ExpectOpens(c);
}

TEST(DamagedOpen, OverflowingIntegersAreDamageNotFailure) {
  const std::string bytes = test::DocumentBytes({
      {1, "<</Type/Catalog/Pages 2 0 R>>"},
      {2, "<</Type/Pages/Kids[3 0 R]/Count 166666666666666666666666666>>"},
      {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Rotate 166666666666666666666666666>>"},
  });
  ExpectOpens({"overflowing integers", bytes, 1});
}

// A file updated once, the update adding page 4 to the page tree; `moved` shifts the last startxref so
// that the objects are found by scanning.
std::string UpdatedOnce(int64_t moved) {
  test::PdfBuilder b;
  b.Obj(1, "<</Type/Catalog/Pages 2 0 R>>").Obj(2, "<</Type/Pages/Kids[3 0 R]/Count 1>>");
  b.Obj(3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]>>");
  const int64_t first = b.XRefTable();
  b.Trailer("<</Size 4/Root 1 0 R>>").StartXRef(first);
  b.Obj(2, "<</Type/Pages/Kids[3 0 R 4 0 R]/Count 2>>").Obj(4, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]>>");
  const int64_t update = b.XRefTableOf({2, 4});
  b.Trailer("<</Size 5/Root 1 0 R/Prev " + std::to_string(first) + ">>").StartXRef(update + moved);
  return b.Data();
}

// A repaired file takes the last version of each object, as the last update's cross-reference would.
TEST(DamagedOpen, ARepairedUpdateKeepsTheLastVersionOfEachObject) {
  const TOpenCase cases[] = {{"intact", UpdatedOnce(0), 2}, {"startxref moved", UpdatedOnce(37), 2}};
  for (const auto& c : cases) ExpectOpens(c);
}

// Pages 3 and 4 in a Flate object stream (object 6), with incompressible object 7 between them;
// `damage` changes the compressed data.
template <typename Damage>
std::string WithObjectStream(Damage damage) {
  std::string noise;
  for (uint32_t x = 1; noise.size() < 20000; x = x * 1103515245 + 12345) noise += "0123456789ABCDEF"[(x >> 16) & 15];
  const std::string bodies[] = {"<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]>>", "<" + noise + ">",
                                "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]>>"};
  const int numbers[] = {3, 7, 4};
  std::string header, data;
  for (int i = 0; i < 3; ++i) {
    header += std::to_string(numbers[i]) + " " + std::to_string(data.size()) + " ";
    data += bodies[i] + "\n";
  }
  std::string packed = Compressed(header + data);
  damage(packed);
  test::PdfBuilder b("%PDF-1.5\n");
  b.Obj(1, "<</Type/Catalog/Pages 2 0 R>>").Obj(2, "<</Type/Pages/Kids[3 0 R 4 0 R]/Count 2>>");
  b.StreamObj(6, "/Type/ObjStm/Filter/FlateDecode/N 3/First " + std::to_string(header.size()), packed);
  const int64_t at = b.XRefStream(8, "/Root 1 0 R", {{3, {6, 0}}, {7, {6, 1}}, {4, {6, 2}}});
  b.StartXRef(at);
  return b.Data();
}

TEST(DamagedOpen, DamagedObjectStreamsKeepTheObjectsBeforeTheDamage) {
  const TOpenCase cases[] = {
      {"intact", WithObjectStream([](std::string&) {}), 2},
      {"truncated", WithObjectStream([](std::string& p) { p.resize(p.size() / 2); }), 1},
      {"bad block", WithObjectStream([](std::string& p) { p.replace(p.size() / 2, 64, std::string(64, '\xff')); }), 1},
      {"unknown compression method", WithObjectStream([](std::string& p) { p[0] = '\x7a'; }), 2},
      {"damaged before the first byte", WithObjectStream([](std::string& p) { p.replace(2, 8, "\xff\xff\xff\xff\xff\xff\xff\xff"); }), -1,
       "PDF-Dokument ist beschädigt"},
  };
  for (const auto& c : cases) ExpectOpens(c);

  auto truncated = test::OpenBytes(cases[1].Bytes);
  ASSERT_EQ(truncated->Document->GetPageCount(), 1);
  auto* objects = dynamic_cast<TPdfStream*>(truncated->Document->GetPdfObjectManager()->GetObjectByID(6, 0));
  ASSERT_NE(objects, nullptr);
  EXPECT_TRUE(objects->GetDamaged());
  EXPECT_GT(objects->GetDecodedStream()->GetSize(), 100);
}

// The objects with a correct table; object 6 is the catalog, object 1 is never written.
std::string WithCatalog6(const std::vector<std::pair<int, std::string>>& objects) {
  test::PdfBuilder b;
  for (const auto& [number, body] : objects) b.Obj(number, body);
  const int64_t at = b.XRefTable();
  b.Trailer("<</Size 10/Root 6 0 R>>").StartXRef(at);
  return b.Data();
}

TEST(DamagedOpen, PageTreesListEveryReachablePageOnce) {
  const auto tree = [](const std::string& kids, const std::string& count, const std::string& extra = "") {
    return WithCatalog6({{6, "<</Type/Catalog/Pages 2 0 R>>"},
                         {2, "<</Type/Pages/Kids[" + kids + "]/Count " + count + ">>"},
                         {3, "<</Type/Page/Parent 2 0 R>>"},
                         {4, "<</Type/Page/Parent 2 0 R>>"},
                         {5, "<</Type/Page/Parent 2 0 R" + extra + ">>"}});
  };
  const TOpenCase cases[] = {
      {"kid 1 0 missing", tree("1 0 R 3 0 R 4 0 R", "3"), 2},
      {"kid that cannot be read", tree("3 0 R 5 0 R 4 0 R", "3", "/Bad<zz>"), 2},
      {"count too high", tree("3 0 R 4 0 R", "7"), 2},
      {"count too low", tree("3 0 R 4 0 R 5 0 R", "1"), 3},
      {"same page twice and the root", tree("3 0 R 2 0 R 4 0 R 3 0 R", "4"), 2},
      {"tree root 1 0 missing",
       WithCatalog6({{6, "<</Type/Catalog/Pages 1 0 R>>"}, {4, "<</Type/Page/Parent 1 0 R>>"},
                     {3, "<</Type/Page/Parent 1 0 R>>"}, {5, "<</Type/Font>>"}}),
       2},
  };
  for (const auto& c : cases) ExpectOpens(c);
}

// An outline whose second item cannot be read: the first is read, the second skipped, the
// document marked repaired; hex strings may hold any white space.
TEST(DamagedOpen, BrokenOutlineItemsAreSkipped) {
  const std::string bytes = WithCatalog6({
      {6, "<</Type/Catalog/Pages 2 0 R/Outlines 7 0 R>>"},
      {2, "<</Type/Pages/Kids[3 0 R]/Count 1>>"},
      {3, "<</Type/Page/Parent 2 0 R>>"},
      {7, "<</First 8 0 R/Last 9 0 R/Count 2>>"},
      {8, std::string("<</Title<41\t42\f43\0" "44>/Parent 7 0 R/Next 9 0 R>>", 47)},
      {9, "<</Title<4G>/Parent 7 0 R>>"},
  });
  auto opened = test::OpenBytes(bytes);
  ASSERT_TRUE(opened->Opened) << StringToUTF8(opened->Document->GetLastError());
  EXPECT_FALSE(opened->Document->GetIsRepaired());
  TPdfOutlineNode* first = opened->Document->GetCatalog()->GetOutlines()->GetRootNode()->GetFirstNode();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetTitle(), u"ABCD");
  EXPECT_EQ(first->GetNextNode(), nullptr);
  EXPECT_TRUE(opened->Document->GetIsRepaired());
}

// A file cut short loses its trailer, and with it what lies in its second half: the catalog and page
// tree of a writer that puts them last, or one node of the tree. The pages that survive open, the
// document says what it lost, and a file without a page left fails as before.
TEST(DamagedOpen, CutFilesKeepThePagesThatSurvive) {
  const auto cut = [](test::PdfBuilder& b, int beforeObject) {
    b.XRefTable();
    b.Trailer("<</Size 20/Root 1 0 R>>").StartXRef(0);
    return b.Data().substr(0, static_cast<size_t>(b.OffsetOf(beforeObject)));
  };
  const auto page = [](int parent) { return "<</Type/Page/Parent " + std::to_string(parent) + " 0 R>>"; };
  struct Case {
    const char* Name;
    std::string Bytes;
    int Pages;
    std::string Message;
    double Width = 612;  // the first page's
  };
  std::vector<Case> cases;
  {  // tree and catalog last: both lost
    test::PdfBuilder b;
    for (int n = 3; n <= 8; ++n) b.Obj(n, page(2) + "\n");
    b.Obj(2, "<</Type/Pages/Kids[3 0 R 4 0 R 5 0 R 6 0 R 7 0 R 8 0 R]/Count 6/MediaBox[0 0 612 792]>>");
    b.Obj(1, "<</Type/Catalog/Pages 2 0 R>>");
    cases.push_back({"tree last", cut(b, 6), 3, "ihr Seitenbaum fehlt, 3 erhaltene Seiten"});
  }
  {  // the first node of two survives with what it gives its pages; the second node and the root are lost
    test::PdfBuilder b;
    for (int n = 3; n <= 5; ++n) b.Obj(n, page(9));
    b.Obj(9, "<</Type/Pages/Parent 2 0 R/Kids[3 0 R 4 0 R 5 0 R]/Count 3/MediaBox[0 0 300 400]>>");
    for (int n = 6; n <= 8; ++n) b.Obj(n, page(10));
    b.Obj(10, "<</Type/Pages/Parent 2 0 R/Kids[6 0 R 7 0 R 8 0 R]/Count 3/MediaBox[0 0 612 792]>>");
    b.Obj(2, "<</Type/Pages/Kids[9 0 R 10 0 R]/Count 6>>");
    b.Obj(1, "<</Type/Catalog/Pages 2 0 R>>");
    cases.push_back({"two nodes", cut(b, 10), 6, "ihr Seitenbaum fehlt, 6 erhaltene Seiten", 300});
  }
  {  // catalog and root first, as a linearized file has them: the second node is lost, its pages follow
    test::PdfBuilder b;
    b.Obj(1, "<</Type/Catalog/Pages 2 0 R>>");
    b.Obj(2, "<</Type/Pages/Kids[9 0 R 10 0 R]/Count 6/MediaBox[0 0 612 792]>>");
    b.Obj(9, "<</Type/Pages/Parent 2 0 R/Kids[3 0 R 4 0 R 5 0 R]/Count 3>>");
    for (int n = 3; n <= 8; ++n) b.Obj(n, page(n < 6 ? 9 : 10));
    b.Obj(10, "<</Type/Pages/Parent 2 0 R/Kids[6 0 R 7 0 R 8 0 R]/Count 3>>");
    cases.push_back({"node lost", cut(b, 10), 6, "verloren sind die Seiten 4-6"});
  }
  {  // no page survives
    test::PdfBuilder b;
    b.Obj(7, "<</Length 0>>stream\n\nendstream");
    b.Obj(3, page(2));
    cases.push_back({"no page", cut(b, 3), -1, kCannotRepair});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto opened = test::OpenBytes(c.Bytes);
    const std::string error = StringToUTF8(opened->Document->GetLastError());
    if (c.Pages < 0) {
      EXPECT_FALSE(opened->Opened);
      EXPECT_EQ(error, c.Message);
      continue;
    }
    ASSERT_TRUE(opened->Opened) << error;
    EXPECT_TRUE(opened->Document->GetIsRepaired());
    ASSERT_EQ(opened->Document->GetPageCount(), c.Pages);
    EXPECT_EQ(opened->Document->GetPages()->GetPageAttributes(0)->GetPageWidth(false), c.Width);
    std::string messages;
    for (const UnicodeString& message : opened->Document->GetMessages()) messages += StringToUTF8(message) + "\n";
    EXPECT_NE(messages.find(c.Message), std::string::npos) << messages;
  }
}

}  // namespace
}  // namespace vl
