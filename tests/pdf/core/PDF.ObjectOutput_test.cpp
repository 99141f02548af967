// Writes a small PDF from objects of the model and has qpdf, an independent reader, read it back.
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ObjectTestSupport.h"
#include "TestSupport.h"
#include "pdf/core/PDF.Collections.h"
#include "platform/KV_Classes.h"

namespace vl {
namespace {

test::TProgramResult Qpdf(const std::string& option, const std::filesystem::path& file) {
  return test::RunProgram({"qpdf", option, file.string()}, true);
}

// Nothing in this test follows these references, so null pointers are passed and just the object
// number matters: Ref(2) must come out as "2 0 R".
std::unique_ptr<TPdfReference> Ref(int32_t object_id) {
  return TPdfReference::CreateReference(object_id, nullptr, nullptr, 0);
}

// The 256 values include zero, both parentheses, the backslash and the carriage return. Between
// parentheses a reader would take a bare carriage return for a line feed, so a missing escape
// shows up as a changed byte.
RawByteString AllBytes() {
  RawByteString bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

// The position in the returned vector fixes the object number: WritePdf numbers index 0 as object
// 1. The catalog, the page tree and the page must therefore stay in this order, or Ref(2), Ref(3)
// and the trailer's Ref(1) lead to the wrong objects.
std::vector<std::unique_ptr<TPdfDictionary>> Objects() {
  std::vector<std::unique_ptr<TPdfDictionary>> objects;
  auto catalog = std::make_unique<TPdfDictionary>();
  catalog->AddName(u"Type", u"Catalog");
  catalog->Add(u"Pages", Ref(2));
  // The same bytes go out once in parentheses and once as hex digits, and qpdf has to read the
  // same string from both.
  catalog->Add(u"Literal", std::make_unique<TPdfString>(AllBytes()));
  catalog->AddByteString(u"Hex", TPdfString::RawByteStrToArray(AllBytes()));
  catalog->AddUnicodeString(u"Title", u"Gr\u00FC\u00DFe \u20AC");
  // Blank, slash and parentheses all end a name in PDF syntax, so this stays one name only if they
  // are written as # escapes.
  catalog->AddName(u"Escaped", u"A B/(x)");
  auto names = std::make_unique<TPdfArray>();
  names->AddName(u"A");
  names->AddName(u"B");
  catalog->Add(u"Names2", std::move(names));
  objects.push_back(std::move(catalog));

  auto pages = std::make_unique<TPdfDictionary>();
  pages->AddName(u"Type", u"Pages");
  auto kids = std::make_unique<TPdfArray>();
  kids->Add(Ref(3));
  pages->Add(u"Kids", std::move(kids));
  pages->AddInteger(u"Count", 1);
  objects.push_back(std::move(pages));

  auto page = std::make_unique<TPdfDictionary>();
  page->AddName(u"Type", u"Page");
  page->Add(u"Parent", Ref(2));
  // The second and fourth values change places on output: 0.5, 10, 612.25, 792 is expected in the
  // file as [ 0.5 792 612.25 10 ].
  page->AddRect(u"MediaBox", TPdfRect{0.5, 10, 612.25, 792});
  page->AddInteger(u"Rotate", 90);
  page->AddMatrix(u"Matrix", 1, 0, 0, 1, 0.1, -2.5);
  page->AddBoolean(u"Key With Space", true);
  // A null value in a dictionary means the same as a missing key, so qpdf must not report this
  // one.
  page->Add(u"Dropped", std::make_unique<TPdfNull>());
  page->AddDictionary(u"Resources")->AddDictionary(u"Font");
  objects.push_back(std::move(page));
  return objects;
}

// Builds the file front to back in memory. The cross-reference table needs the byte offset of each
// object, so the offsets are collected while the objects are written and the table follows them.
std::string WritePdf(const std::vector<std::unique_ptr<TPdfDictionary>>& objects) {
  TMemoryStream out;
  out.WriteString("%PDF-1.7\n");
  TPdfSaveContext context;
  // Matches the header line above. The version also decides how names are written: under 1.2 the #
  // escapes are left out.
  context.MinorPdfVersion = 7;
  std::vector<int64_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // Taken before the "1 0 obj" line, because a table entry has to point at the object number and
    // not at the dictionary after it.
    offsets.push_back(out.GetPosition());
    context.ObjectID = static_cast<int32_t>(i + 1);
    out.WriteString(std::to_string(i + 1) + " 0 obj\n");
    objects[i]->SaveToStream(out, context);
    out.WriteString("\nendobj\n");
  }
  const int64_t xref = out.GetPosition();
  // Entry 0 is the head of the list of free objects and has no object behind it, hence the count
  // of one more than the objects: three objects give "0 4".
  out.WriteString("xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n");
  for (int64_t offset : offsets) {
    char line[32];
    // An entry must be exactly 20 bytes, as readers compute its position: 10 digits, blank, 5
    // digits, blank, "n", blank, newline. Dropping the blank before the newline would shift the
    // entries after it.
    std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(offset));
    out.WriteString(line);
  }
  TPdfDictionary trailer;
  trailer.AddInteger(u"Size", static_cast<int32_t>(objects.size() + 1));
  trailer.Add(u"Root", Ref(1));
  out.WriteString("trailer\n");
  trailer.SaveToStream(out, context);
  out.WriteString("\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
  return out.Data();
}

TEST(PdfObjectOutput, QpdfReadsWhatWeWrite) {
  if (test::RunProgram({"qpdf", "--version"}).ExitCode != 0) GTEST_SKIP() << "qpdf is not installed";
  const std::filesystem::path file = test::ScratchDir("object_output") / "objects.pdf";
  WriteFileBytes(UTF8ToString(file.string()), WritePdf(Objects()));

  const test::TProgramResult check = Qpdf("--check", file);
  EXPECT_EQ(check.ExitCode, 0) << check.Output;
  EXPECT_EQ(check.Output.find("WARNING"), std::string::npos) << check.Output;

  const test::TProgramResult json = Qpdf("--json", file);
  ASSERT_EQ(json.ExitCode, 0) << json.Output;
  std::string hex;
  for (int b = 0; b < 256; ++b) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", b);
    hex += pair;
  }
  EXPECT_NE(json.Output.find("\"/Literal\": \"b:" + hex + "\""), std::string::npos);
  EXPECT_NE(json.Output.find("\"/Hex\": \"b:" + hex + "\""), std::string::npos);
  // The literal is split after \x9F because the compiler would otherwise take the following "e" as
  // another hex digit.
  EXPECT_NE(json.Output.find("\"/Title\": \"u:Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC\""), std::string::npos);
  EXPECT_NE(json.Output.find("\"/Escaped\": \"/A B/(x)\""), std::string::npos);
  EXPECT_NE(json.Output.find("\"/Key With Space\": true"), std::string::npos);
  EXPECT_EQ(json.Output.find("/Dropped"), std::string::npos);

  const test::TProgramResult page = Qpdf("--show-object=3", file);
  ASSERT_EQ(page.ExitCode, 0) << page.Output;
  // --show-object prints numbers as they stand in the file, so these lines check the written text
  // of the numbers and not just their value.
  EXPECT_NE(page.Output.find("/MediaBox [ 0.5 792 612.25 10 ]"), std::string::npos) << page.Output;
  EXPECT_NE(page.Output.find("/Matrix [ 1.0 0.0 0.0 1.0 0.1 -2.5 ]"), std::string::npos) << page.Output;
  EXPECT_NE(page.Output.find("/Parent 2 0 R"), std::string::npos) << page.Output;
  EXPECT_NE(page.Output.find("/Rotate 90"), std::string::npos) << page.Output;
  const test::TProgramResult catalog = Qpdf("--show-object=1", file);
  EXPECT_NE(catalog.Output.find("/Names2 [ /A /B ]"), std::string::npos) << catalog.Output;
}

}  // namespace
}  // namespace vl
