// Hostile files read end to end: each opens or fails with the reader's own error, and every
// object and stream of what opens is read without a crash, a hang or an unbounded allocation.
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <string>

#include "PdfFixtures.h"
#include "ReaderWalk.h"
#include "pdf/core/PDF.Filters.h"
#include "platform/KV_Classes.h"

namespace vl {
namespace {

using test::AddMinimalDocument;
using test::MinimalTrailer;
using test::PdfBuilder;

// XRefTable must run before the trailer is added: it returns the position startxref has to name
// and lists only the objects written up to then.
std::string WithTable(PdfBuilder& b, const std::string& trailer = MinimalTrailer()) {
  const int64_t xref = b.XRefTable();
  b.Trailer(trailer).StartXRef(xref);
  return b.Data();
}

// Objects 5 and 6 are bare references to each other, so resolving either leads to another
// reference and never to a value; object 7 also refers to itself. The minimal document refers to
// none of them, so they are read through their table entries.
std::string ReferenceCycle() {
  PdfBuilder b;
  AddMinimalDocument(b).Obj(5, "6 0 R").Obj(6, "5 0 R").Obj(7, "<</Loop 5 0 R/Self 7 0 R>>");
  return WithTable(b);
}

// Opens depth levels and closes none, so a parser that recursed once per level without a bound
// would run out of stack.
std::string Nested(const std::string& open, int depth) {
  PdfBuilder b;
  std::string body;
  for (int i = 0; i < depth; ++i) body += open;
  AddMinimalDocument(b).Obj(5, body);
  return WithTable(b);
}

// A cross-reference stream whose /Size and /W promise far more than its data holds.
std::string XRefStreamPromising(const std::string& size, const std::string& widths) {
  PdfBuilder b;
  AddMinimalDocument(b);
  const int64_t at = b.Position();
  b.Raw("5 0 obj\n<</Type/XRef/Size " + size + "/W" + widths +
        "/Root 1 0 R/Length 7>>\nstream\n\x01\x00\x00\x00\x09\x00\x00\nendstream\nendobj\n");
  b.StartXRef(at);
  return b.Data();
}

// The subsection header announces 2147483647 entries, but two follow and then the trailer stands
// where the third would be. At 20 bytes an entry the count would need some 43 GB. The second entry
// is true: object 1 starts at 9, after the nine bytes of the header.
std::string TableWithHugeSubsection() {
  PdfBuilder b;
  AddMinimalDocument(b);
  const int64_t at = b.Position();
  b.Raw("xref\n0 2147483647\n0000000000 65535 f\r\n0000000009 00000 n\r\n");
  b.Trailer("<</Size 2147483647/Root 1 0 R>>").StartXRef(at);
  return b.Data();
}

// An object stream claiming two thousand million objects.
std::string ObjectStreamPromising() {
  PdfBuilder b;
  b.Obj(1, "<</Type/Catalog/Pages 2 0 R>>").Obj(2, "<</Type/Pages/Kids[]/Count 0>>");
  // The data is 12 bytes long and holds one object at byte 4, so true values would be /N 1 and
  // /First 4.
  b.StreamObj(3, "/Type/ObjStm/N 2000000000/First 2000000000", "4 0 <</A 1>>");
  const int64_t at = b.XRefStream(5, "/Root 1 0 R", {{4, {3, 0}}});
  b.StartXRef(at);
  return b.Data();
}

// Object 4 lies in object stream 3, whose /Length is object 4.
std::string ObjectStreamLengthInItself() {
  PdfBuilder b;
  b.Obj(1, "<</Type/Catalog/Pages 2 0 R/X 4 0 R>>").Obj(2, "<</Type/Pages/Kids[]/Count 0>>");
  // Written with Obj because StreamObj would add a direct /Length. Knowing the stream's length
  // needs object 4, and reading object 4 needs the stream.
  b.Obj(3, "<</Type/ObjStm/N 1/First 4/Length 4 0 R>>\nstream\n4 0 12\nendstream");
  const int64_t at = b.XRefStream(5, "/Root 1 0 R", {{4, {3, 0}}});
  b.StartXRef(at);
  return b.Data();
}

// The /Length values are the largest signed 32-bit integer, a negative number and twenty nines,
// which exceed even an unsigned 64-bit integer. /Prev and /XRefStm point outside the file as well.
std::string HugeLengths() {
  PdfBuilder b;
  AddMinimalDocument(b)
      .Obj(5, "<</Length 2147483647>>\nstream\nABC\nendstream")
      .Obj(6, "<</Length -5>>\nstream\nABC\nendstream")
      .Obj(7, "<</Length 99999999999999999999>>\nstream\nABC\nendstream");
  return WithTable(b, "<</Size 8/Root 1 0 R/Prev 99999999999/XRefStm -4>>");
}

struct HostileCase {
  const char* name;
  std::function<std::string()> build;
};

TEST(ReaderHostileFiles, OpenOrFailAndReadEverythingWithoutHarm) {
  const HostileCase cases[] = {
      {"reference cycle", ReferenceCycle},
      {"arrays nested 100000 deep", [] { return Nested("[", 100000); }},
      {"dictionaries nested 50000 deep", [] { return Nested("<</A ", 50000); }},
      {"cross-reference stream with /Size 2^31-1", [] { return XRefStreamPromising("2147483647", "[1 4 2]"); }},
      {"cross-reference stream with huge /W", [] { return XRefStreamPromising("6", "[1 2147483647 1]"); }},
      {"cross-reference stream with negative /W", [] { return XRefStreamPromising("6", "[1 -4 2]"); }},
      {"table subsection of 2^31-1 entries", TableWithHugeSubsection},
      {"object stream with huge /N and /First", ObjectStreamPromising},
      {"object stream whose /Length lies in itself", ObjectStreamLengthInItself},
      {"huge, negative and overlong /Length, /Prev and /XRefStm", HugeLengths},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the manager and so destroyed after it, as the walk still reads the file once
    // OpenDocument has returned.
    TMemoryStream source(c.build());
    TPdfObjectManagerImpl manager;
    try {
      if (manager.OpenDocument(&source, {}, nullptr)) test::ReadEveryObject(manager);
    } catch (const Exception&) {
    } catch (const std::exception& e) {
      // The handler above has already taken the reader's own errors, so what arrives here is of
      // another type.
      ADD_FAILURE() << "foreign exception: " << e.what();
    }
  }
}

std::string Deflated(const std::string& bytes) {
  // compressBound gives the worst-case size for the buffer; compress then overwrites size with the
  // bytes really used, and the string is cut to that.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
           static_cast<uLong>(bytes.size()));
  out.resize(size);
  return out;
}

// Changes the decoding limit for one scope. The destructor puts the former value back even when a
// failed ASSERT leaves the test early, so later tests keep their limit.
class MaxDecodedSize {
 public:
  explicit MaxDecodedSize(int64_t bytes) : FSaved(GetMaxDecodedStreamSize()) { SetMaxDecodedStreamSize(bytes); }
  ~MaxDecodedSize() { SetMaxDecodedStreamSize(FSaved); }

 private:
  int64_t FSaved;
};

TEST(ReaderHostileFiles, DecompressionBombFailsAndKeepsItsRawBytes) {
  const MaxDecodedSize limit(1 << 20);
  // The zeros decode to 8 MiB, eight times the limit of 1 MiB set above.
  const std::string bomb = Deflated(std::string(8 << 20, '\0'));
  PdfBuilder b;
  AddMinimalDocument(b).StreamObj(5, "/Filter/FlateDecode", bomb);
  TMemoryStream source(WithTable(b));
  TPdfObjectManagerImpl manager;
  ASSERT_TRUE(manager.OpenDocument(&source, {}, nullptr));
  auto* stream = dynamic_cast<TPdfStream*>(manager.GetObjectByID(5, 0));
  ASSERT_NE(stream, nullptr);
  // The first request throws and the later one returns an empty stream, so these checks depend on
  // their order.
  EXPECT_THROW(stream->GetDecodedStream(), Exception);
  EXPECT_EQ(stream->GetPdfStream()->Data(), bomb);
  // Asking again gives no part of the bomb as if it were the data.
  EXPECT_EQ(stream->GetDecodedStream()->GetSize(), 0);
  EXPECT_EQ(stream->GetPdfStream()->Data(), bomb);
}

}  // namespace
}  // namespace vl
