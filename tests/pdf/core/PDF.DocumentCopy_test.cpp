// Pages copied from one document into another, read back after a save and checked with qpdf and
// pdftotext.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DocumentFixtures.h"
#include "TestSupport.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.SaveContext.h"
#include "platform/KV_Classes.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// Three pages sharing one resource dictionary; each page has fractional trim box and a marker.
std::string CopySharedResourcePages() {
  // Object 6 is the resource dictionary all three pages refer to, and its string occurs nowhere
  // else, so counting that string in a saved file counts the copies of the dictionary. The
  // fractions in the trim box of object 3 would be lost if boxes were rounded to integers on the
  // way.
  return test::DocumentBytes({
      {1, "<</Type/Catalog/Pages 2 0 R>>"},
      {2, "<</Type/Pages/Kids[3 0 R 4 0 R 5 0 R]/Count 3>>"},
      {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]/TrimBox[0.5 0.25 99.5 99.75]/Resources 6 0 R/Marker 0>>"},
      {4, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]/Resources 6 0 R/Marker 1>>"},
      {5, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]/Resources 6 0 R/Marker 2>>"},
      {6, "<</ProcSet[/PDF]/Shared(only-once)>>"},
  });
}

// Saves to memory and returns the bytes. A failed save is recorded as a test failure but does not
// stop the caller, which then works on whatever was written.
std::string CopySaved(TPdfDocument& document) {
  TMemoryStream out;
  TPdfSaveContext context;
  EXPECT_TRUE(document.SaveToStream(&out, &context, {}));
  return out.Data();
}

size_t CopyOccurrences(const std::string& text, const std::string& what) {
  size_t count = 0;
  // The search resumes one character after each match, so overlapping matches count too: "aa" is
  // found twice in "aaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST(DocumentCopyTest, SharedObjectsAreCopiedOnceAndBoxesStayFractional) {
  auto source = test::OpenBytes(CopySharedResourcePages());
  ASSERT_TRUE(source->Opened);
  TPdfDocument destination;
  destination.NewDocument();
  // The destination gets a page of its own first, so the copies must be appended behind it: 1 + 3
  // gives the 4 pages expected below.
  destination.NewPage(200, 200);
  ASSERT_TRUE(source->Document->AppendPagesTo(&destination, {0, 1, 2}));
  EXPECT_EQ(destination.GetPageCount(), 4);
  const std::string out = CopySaved(destination);
  // Copying the resources once per page would give 3 here.
  EXPECT_EQ(CopyOccurrences(out, "(only-once)"), 1u);
  auto again = test::OpenBytes(out);
  ASSERT_TRUE(again->Opened);
  ASSERT_EQ(again->Document->GetPageCount(), 4);
  // Index 1 is the first copied page, the one with the trim box; index 0 is the destination's own
  // page.
  TPdfArray* trim = again->Document->GetPages()->GetPageAttributes(1)->LookupArray(u"TrimBox");
  ASSERT_NE(trim, nullptr);
  double left = 0;
  ASSERT_TRUE(trim->GetDoubleValue(0, left));
  EXPECT_DOUBLE_EQ(left, 0.5);
}

TEST(DocumentCopyTest, InvalidIndexEndsTheCopyAfterTheEntriesBeforeIt) {
  auto source = test::OpenBytes(CopySharedResourcePages());
  ASSERT_TRUE(source->Opened);
  TPdfDocument destination;
  destination.NewDocument();
  // Page 2 is copied, -1 ends the run and 0 is never reached, which leaves one page. Undoing the
  // copy on failure would leave 0 pages, and skipping the bad entry would leave 2.
  EXPECT_FALSE(source->Document->AppendPagesTo(&destination, {2, -1, 0}));
  EXPECT_EQ(destination.GetPageCount(), 1);
}

TEST(DocumentCopyTest, AppendedCorpusPagesKeepTheirText) {
  VL_SKIP_WITHOUT_CORPUS();
  const fs::path corpus = test::CorpusDir() / "py-pdf-sample-files";
  const fs::path first = corpus / "004-pdflatex-4-pages_pdflatex-4-pages.pdf";
  const fs::path second = corpus / "025-attachment_with-attachment.pdf";
  TPdfDocument a, b;
  ASSERT_TRUE(a.OpenDocument(UTF8ToString(first.string()), true));
  ASSERT_TRUE(b.OpenDocument(UTF8ToString(second.string()), true));
  TPdfDocument destination;
  destination.NewDocument();
  std::vector<int32_t> all;
  for (int32_t i = 0; i < a.GetPageCount(); ++i) all.push_back(i);
  ASSERT_TRUE(a.AppendPagesTo(&destination, all));
  // The list is reused, so the first document's indices must go before the second's are added.
  all.clear();
  for (int32_t i = 0; i < b.GetPageCount(); ++i) all.push_back(i);
  ASSERT_TRUE(b.AppendPagesTo(&destination, all));
  const fs::path target = test::ScratchDir("document-copy") / "appended.pdf";
  destination.SaveToFile(UTF8ToString(target.string()), {});
  const test::TProgramResult check = test::RunProgram({"qpdf", "--check", target.string()}, true);
  EXPECT_EQ(check.ExitCode, 0) << check.Output;
  const int32_t pages = a.GetPageCount() + b.GetPageCount();
  EXPECT_NE(test::RunProgram({"pdfinfo", target.string()}).Output.find("Pages:           " + std::to_string(pages)),
            std::string::npos);
  auto text = [](const fs::path& file, int page) {
    // Giving the same number as first and last page limits the text to that page, and the final
    // "-" sends it to standard output, where it is captured.
    return test::RunProgram({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), file.string(), "-"})
        .Output;
  };
  // pdftotext counts pages from 1, while the indices given to AppendPagesTo start at 0.
  for (int32_t i = 1; i <= a.GetPageCount(); ++i) EXPECT_EQ(text(target, i), text(first, i)) << i;
  // The second document's pages follow the first's: if the first has 4 pages, page 1 of the second
  // is page 5 of the target.
  for (int32_t i = 1; i <= b.GetPageCount(); ++i)
    EXPECT_EQ(text(target, a.GetPageCount() + i), text(second, i)) << i;
}

}  // namespace
}  // namespace vl
