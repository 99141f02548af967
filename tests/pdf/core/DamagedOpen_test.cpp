// Damaged files that other readers open: broken cross-reference streams and tables, damaged Flate
// data and object streams, odd page trees and page boxes. Each opens with every page a reader
// reaches, or fails with one of the system's own texts.
#include <gtest/gtest.h>

#include <string>
#include <zlib.h>

#include "DocumentFixtures.h"
#include "PdfFixtures.h"
#include "pdf/core/PDF.Document.h"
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
      {"row type 3", WithXRefRowType(4, '\x03'), 2},
      {"row type 255 for object 0", WithXRefRowType(0, '\xff'), 3},
      {"nothing usable", "%PDF-1.5\n6 0 obj\n<</Type/XRef/Size 7/W[1 4 2]/Filter/BrotliDecode/Length 4>>\nstream\n"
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

}  // namespace
}  // namespace vl
