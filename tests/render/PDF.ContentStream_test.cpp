/*
 * Runs page content streams through their life of decoding, parsing into an operator list,
 * clearing, writing back and cloning. The list is built on the first GetPostScriptList call and
 * then kept, so tests set bytes before that call and use GetIsParsed to see whether a list is
 * held. StreamOf supplies bytes already decoded, while PageDocument wraps content in a small PDF
 * so that filters, page lookup and error reporting take part.
 */
#include "render/PDF.ContentStream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "pdf/core/DocumentFixtures.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "platform/PdfProgress.h"

namespace vl {
namespace {

// Marking the stream decoded makes the given text the content itself, with no filter or document
// involved.
std::unique_ptr<TPdfObjContentStream> StreamOf(const std::string& AContent) {
  auto stream = std::make_unique<TPdfObjContentStream>(nullptr, nullptr);
  stream->GetDecodedStream()->Data() = AContent;
  stream->SetDecoded(true);
  return stream;
}

// Gives zlib data, header and checksum included, as FlateDecode expects. compressBound sizes the
// buffer for the worst case, compress then puts the real length into size, and the resize drops
// the unused tail.
std::string Deflated(const std::string& AText) {
  uLongf size = compressBound(static_cast<uLong>(AText.size()));
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(AText.data()),
           static_cast<uLong>(AText.size()));
  out.resize(size);
  return out;
}

// A one-page document whose content stream has the given dictionary entries and bytes.
std::unique_ptr<test::TOpenedDocument> PageDocument(const std::string& AExtra, const std::string& AContent) {
  return test::OpenBytes(test::DocumentBytes({
      {1, "<</Type/Catalog/Pages 2 0 R>>"},
      {2, "<</Type/Pages/Kids[3 0 R]/Count 1>>"},
      {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Resources<<>>/Contents 4 0 R>>"},
      {4, "<<" + AExtra + "/Length " + std::to_string(AContent.size()) + ">>\nstream\n" + AContent + "\nendstream"},
  }));
}

// New bytes alone do not drop the list: after the data becomes "q" the count stays 2, and only
// ForceReloadContent brings it to 1.
TEST(ContentStream, ParsesOnceUntilReloaded) {
  auto stream = StreamOf("q Q");
  EXPECT_FALSE(stream->GetIsParsed());
  EXPECT_EQ(stream->GetPostScriptList()->GetCount(), 2);
  stream->GetDecodedStream()->Data() = "q";
  EXPECT_EQ(stream->GetPostScriptList()->GetCount(), 2);
  EXPECT_TRUE(stream->GetIsParsed());
  stream->ForceReloadContent();
  EXPECT_FALSE(stream->GetIsParsed());
  EXPECT_EQ(stream->GetPostScriptList()->GetCount(), 1);
}

// Clearing also drops the parsed state, so the next list call parses the empty data and counts as
// parsed with 0 entries.
TEST(ContentStream, ClearContentEmptiesListAndData) {
  auto stream = StreamOf("q Q");
  stream->GetPostScriptList();
  stream->ClearContent();
  EXPECT_FALSE(stream->GetIsParsed());
  EXPECT_EQ(stream->GetDecodedStream()->GetSize(), 0);
  EXPECT_EQ(stream->GetPostScriptList()->GetCount(), 0);
  EXPECT_TRUE(stream->GetIsParsed());
}

// Without a list there is nothing to write, so the three spaces survive and the stream stays
// unmodified. Once parsed, the list is written one operator per line and then let go, so a later
// reader parses the new bytes.
TEST(ContentStream, ApplyPostScriptWritesOnlyAParsedList) {
  auto stream = StreamOf("q   Q");
  stream->ApplyPostScript();
  EXPECT_EQ(stream->GetDecodedStream()->Data(), "q   Q");
  EXPECT_FALSE(stream->GetModified());

  stream->GetPostScriptList();
  stream->ApplyPostScript();
  EXPECT_FALSE(stream->GetIsParsed());
  EXPECT_TRUE(stream->GetModified());
  EXPECT_EQ(stream->GetDecodedStream()->Data(), "q\nQ\n");
}

// A clone of a parsed stream starts unparsed and builds a separate list, so the two never share
// entries.
TEST(ContentStream, CopyParsesItsOwnList) {
  auto stream = StreamOf("q Q");
  stream->GetPostScriptList();
  std::unique_ptr<TPdfBaseObject> copy = stream->Clone();
  auto* content = dynamic_cast<TPdfObjContentStream*>(copy.get());
  ASSERT_NE(content, nullptr);
  EXPECT_FALSE(content->GetIsParsed());
  EXPECT_EQ(content->GetPostScriptList()->GetCount(), 2);
  EXPECT_NE(content->GetPostScriptList(), stream->GetPostScriptList());
}

// The handler captures this, so a log must stay at its address as long as errors can reach it.
struct TErrorLog {
  std::shared_ptr<TPdfProgressObject> Progress = std::make_shared<TPdfProgressObject>();
  std::vector<UnicodeString> Errors;
  TErrorLog() {
    Progress->SetOnError([this](TObject*, const UnicodeString& AText) { Errors.push_back(AText); });
  }
};

TEST(ContentStream, DamagedFlateContentKeepsThePage) {
  const std::string full = Deflated("q 1 0 0 1 10 20 cm 0 0 m 10 10 l S Q");
  // Dropping 8 bytes removes the 4-byte checksum and the end of the deflate data; the operators
  // inflated before the cut are kept without an error.
  auto truncated = PageDocument("/Filter/FlateDecode", full.substr(0, full.size() - 8));
  ASSERT_TRUE(truncated->Opened);
  TPdfCustomContentStream* content = truncated->Document->GetPages()->GetPageAttributes(0)->GetPdfContentStream();
  TErrorLog prefixLog;
  content->SetProgress(prefixLog.Progress);
  EXPECT_GT(content->GetPostScriptList()->GetCount(), 0);
  EXPECT_TRUE(prefixLog.Errors.empty());

  auto broken = PageDocument("/Filter/FlateDecode", "not deflated at all");
  ASSERT_TRUE(broken->Opened);
  auto* stream = dynamic_cast<TPdfObjContentStream*>(
      broken->Document->GetPages()->GetPageAttributes(0)->GetPdfContentStream());
  ASSERT_NE(stream, nullptr);
  TErrorLog log;
  stream->SetProgress(log.Progress);
  EXPECT_EQ(stream->GetPostScriptList()->GetCount(), 0);
  EXPECT_TRUE(stream->GetIsParsed());
  // A failed decode still counts as parsed, so this second call neither tries again nor logs a
  // second error.
  EXPECT_EQ(stream->GetPostScriptList()->GetCount(), 0);
  ASSERT_EQ(log.Errors.size(), 1u);
  EXPECT_EQ(log.Errors[0], stream->GetLastError());
  EXPECT_FALSE(log.Errors[0].empty());
}

// A null subtype accepts the footer, while "Header" does not match it. Names are case-sensitive:
// "footer" in lower case is not counted even with a null subtype.
TEST(ContentStream, PaginationArtifactsOfThePageContent) {
  auto footer = PageDocument("", "/Artifact <</Type/Pagination/Subtype/Footer>> BDC BT (1) Tj ET EMC");
  ASSERT_TRUE(footer->Opened);
  TPdfObjPageAttributes* page = footer->Document->GetPages()->GetPageAttributes(0);
  EXPECT_TRUE(page->HasPaginations(nullptr));
  const UnicodeString header = u"Header";
  EXPECT_FALSE(page->HasPaginations(&header));

  auto lower = PageDocument("", "/Artifact <</Type/Pagination/Subtype/footer>> BDC BT (1) Tj ET EMC");
  ASSERT_TRUE(lower->Opened);
  EXPECT_FALSE(lower->Document->GetPages()->GetPageAttributes(0)->HasPaginations(nullptr));
}

TEST(ContentStream, PostScriptSourceOfAPage) {
  auto opened = PageDocument("", "q 1 0 0 1 10 20 cm Q");
  ASSERT_TRUE(opened->Opened);
  std::vector<UnicodeString> lines{u"stale"};
  opened->Document->GetPostScriptSource(0, lines);
  EXPECT_EQ(lines, (std::vector<UnicodeString>{u"q", u"1 0 0 1 10 20 cm", u"Q"}));
  // The document has one page, so index 5 is out of range and empties the list instead of leaving
  // the earlier lines.
  opened->Document->GetPostScriptSource(5, lines);
  EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace vl
