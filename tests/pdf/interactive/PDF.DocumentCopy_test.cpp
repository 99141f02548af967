// Pages copied from one document into another, read back after a save and checked with qpdf and
// pdftotext.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pdf/core/DocumentFixtures.h"
#include "TestSupport.h"
#include "pdf/core/PDF.Annotations.h"
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.Outline.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/interactive/PDF.Actions.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.SaveContext.h"
#include "platform/KV_Classes.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// Three pages sharing one resource dictionary; each page has fractional trim box and a marker.
std::string CopySharedResourcePages() {
  // Object 6 is referred to by three pages, and its text "(only-once)" can be counted in the saved
  // bytes. Just the first page has a trim box.
  return test::DocumentBytes({
      {1, "<</Type/Catalog/Pages 2 0 R>>"},
      {2, "<</Type/Pages/Kids[3 0 R 4 0 R 5 0 R]/Count 3>>"},
      {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]/TrimBox[0.5 0.25 99.5 99.75]/Resources 6 0 R/Marker 0>>"},
      {4, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]/Resources 6 0 R/Marker 1>>"},
      {5, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]/Resources 6 0 R/Marker 2>>"},
      {6, "<</ProcSet[/PDF]/Shared(only-once)>>"},
  });
}

std::string CopySaved(TPdfDocument& document) {
  TMemoryStream out;
  TPdfSaveContext context;
  // EXPECT lets the function go on and return what was written, since ASSERT cannot be used in a
  // function that returns a value.
  EXPECT_TRUE(document.SaveToStream(&out, &context, {}));
  return out.Data();
}

size_t CopyOccurrences(const std::string& text, const std::string& what) {
  size_t count = 0;
  // The search goes on one byte after the last hit, so overlapping hits count too: "aa" occurs
  // twice in "aaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST(DocumentCopyTest, SharedObjectsAreCopiedOnceAndBoxesStayFractional) {
  auto source = test::OpenBytes(CopySharedResourcePages());
  ASSERT_TRUE(source->Opened);
  TPdfDocument destination;
  destination.NewDocument();
  // The page made here takes index 0, so the copied pages follow at 1 to 3 and an index mixed up
  // between the two documents would show.
  destination.NewPage(200, 200);
  // All three indexes go into one call, which must remember the objects it has already copied.
  // Copying the resources anew for each page would leave three "(only-once)" in the output.
  ASSERT_TRUE(source->Document->AppendPagesTo(&destination, {0, 1, 2}));
  EXPECT_EQ(destination.GetPageCount(), 4);
  const std::string out = CopySaved(destination);
  EXPECT_EQ(CopyOccurrences(out, "(only-once)"), 1u);
  auto again = test::OpenBytes(out);
  ASSERT_TRUE(again->Opened);
  ASSERT_EQ(again->Document->GetPageCount(), 4);
  // Index 1 is the first copied page, as the destination's own page comes before it.
  TPdfArray* trim = again->Document->GetPages()->GetPageAttributes(1)->LookupArray(u"TrimBox");
  ASSERT_NE(trim, nullptr);
  double left = 0;
  ASSERT_TRUE(trim->GetDoubleValue(0, left));
  // The 0.5 would turn into 0 or 1 if the box passed through whole numbers. It is exact in binary,
  // so no rounding can blur the comparison.
  EXPECT_DOUBLE_EQ(left, 0.5);
}

TEST(DocumentCopyTest, InvalidIndexEndsTheCopyAfterTheEntriesBeforeIt) {
  auto source = test::OpenBytes(CopySharedResourcePages());
  ASSERT_TRUE(source->Opened);
  TPdfDocument destination;
  destination.NewDocument();
  // Page 2 is copied, -1 ends the call with false, and page 0 is not reached. The page already
  // copied stays in the destination, so a caller that gets false may hold part of the pages.
  EXPECT_FALSE(source->Document->AppendPagesTo(&destination, {2, -1, 0}));
  EXPECT_EQ(destination.GetPageCount(), 1);
}

TEST(DocumentCopyTest, AppendedCorpusPagesKeepTheirText) {
  VL_SKIP_WITHOUT_CORPUS();
  const fs::path corpus = test::CorpusDir() / "py-pdf-sample-files";
  const fs::path first = corpus / "004-pdflatex-4-pages_pdflatex-4-pages.pdf";
  const fs::path second = corpus / "025-attachment_with-attachment.pdf";
  if (!fs::exists(first) || !fs::exists(second)) GTEST_SKIP() << "the two samples are not in this corpus";
  TPdfDocument a, b;
  ASSERT_TRUE(a.OpenDocument(UTF8ToString(first.string()), true));
  ASSERT_TRUE(b.OpenDocument(UTF8ToString(second.string()), true));
  TPdfDocument destination;
  destination.NewDocument();
  std::vector<int32_t> all;
  for (int32_t i = 0; i < a.GetPageCount(); ++i) all.push_back(i);
  ASSERT_TRUE(a.AppendPagesTo(&destination, all));
  // Indexes start at 0 again for the second document, so the list must be emptied before it is
  // filled anew.
  all.clear();
  for (int32_t i = 0; i < b.GetPageCount(); ++i) all.push_back(i);
  ASSERT_TRUE(b.AppendPagesTo(&destination, all));
  const fs::path target = test::ScratchDir("document-copy") / "appended.pdf";
  destination.SaveToFile(UTF8ToString(target.string()), {});
  const test::TProgramResult check = test::RunProgram({"qpdf", "--check", target.string()}, true);
  EXPECT_EQ(check.ExitCode, 0) << check.Output;
  const int32_t pages = a.GetPageCount() + b.GetPageCount();
  // The blanks after "Pages:" belong to pdfinfo's column layout and must match exactly.
  EXPECT_NE(test::RunProgram({"pdfinfo", target.string()}).Output.find("Pages:           " + std::to_string(pages)),
            std::string::npos);
  // The same number as first and last page limits pdftotext to one page, and "-" sends the text to
  // standard output. These page numbers start at 1, unlike the indexes given to AppendPagesTo.
  auto text = [](const fs::path& file, int page) {
    return test::RunProgram({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), file.string(), "-"})
        .Output;
  };
  // The pages of the first file keep their numbers. Those of the second are shifted by the page
  // count of the first, so with 4 pages there, its page 1 is looked up as page 5.
  for (int32_t i = 1; i <= a.GetPageCount(); ++i) EXPECT_EQ(text(target, i), text(first, i)) << i;
  for (int32_t i = 1; i <= b.GetPageCount(); ++i)
    EXPECT_EQ(text(target, a.GetPageCount() + i), text(second, i)) << i;
}

// Three pages with an outline: A (page 1), B (page 2, closed) with the children C (page 1) and
// E (page 3), D (page 3) whose "Next" leads back to A; a form and an annotation with a popup.
std::string CopyOutlinedPages() {
  // The /Next of D closes a ring through A, so code that follows /Next without noting where it has
  // been would not end. The negative /Count of B marks it as closed with two children. The
  // annotation and its popup refer to each other, which is a second ring.
  return test::DocumentBytes({
      {1, "<</Type/Catalog/Pages 2 0 R/Outlines 10 0 R/AcroForm<</Fields[20 0 R]/DA(/Helv 0 Tf 0 g)>>>>"},
      {2, "<</Type/Pages/Kids[3 0 R 4 0 R 5 0 R]/Count 3>>"},
      {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]/Annots[21 0 R]>>"},
      {4, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]>>"},
      {5, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]>>"},
      {10, "<</Type/Outlines/First 11 0 R/Last 14 0 R/Count 3>>"},
      {11, "<</Title(A)/Parent 10 0 R/Next 12 0 R/Dest[3 0 R/Fit]>>"},
      {12, "<</Title(B)/Parent 10 0 R/Prev 11 0 R/Next 14 0 R/First 13 0 R/Last 15 0 R/Count -2/Dest[4 0 R/XYZ 0 100 0]/C[1 0 0]/F 2>>"},
      {13, "<</Title(C)/Parent 12 0 R/Next 15 0 R/Dest[3 0 R/Fit]>>"},
      {15, "<</Title(E)/Parent 12 0 R/Prev 13 0 R/Dest[5 0 R/Fit]>>"},
      {14, "<</Title(D)/Parent 10 0 R/Prev 12 0 R/Next 11 0 R/Dest[5 0 R/Fit]>>"},
      {20, "<</FT/Tx/T(name)/Kids[]>>"},
      {21, "<</Type/Annot/Subtype/Text/Rect[10 10 30 30]/Contents(note)/P 3 0 R/Popup 22 0 R>>"},
      {22, "<</Type/Annot/Subtype/Popup/Rect[30 30 90 90]/Parent 21 0 R>>"},
  });
}

// Titles with their depth and counts, read by qpdf --json.
std::string CopyOutlineByQpdf(const fs::path& file) {
  // The script indents each title by two blanks per level. The page is the position counted from 1
  // as qpdf resolves it from the destination, and an item without one prints "None".
  const char* script = R"(
import json, subprocess, sys
doc = json.loads(subprocess.run(['qpdf', '--json', '--json-key=outlines', sys.argv[1]], capture_output=True).stdout)
def walk(items, depth):
    for item in items:
        print('  ' * depth + item['title'] + ' page %s' % item['destpageposfrom1'])
        walk(item['kids'], depth + 1)
walk(doc['outlines'], 0)
)";
  return test::RunProgram({"/usr/bin/python3", "-c", script, file.string()}, true).Output;
}

TEST(DocumentCopyTest, OutlinesKeepOnlyItemsOfCopiedPages) {
  auto source = test::OpenBytes(CopyOutlinedPages());
  ASSERT_TRUE(source->Opened);
  TPdfDocument destination;
  destination.NewDocument();
  // Both CopyPageTo calls write into this one map, and the outline and the form are appended with
  // it afterwards. It must therefore be filled first, because it tells which source pages now
  // exist in the destination.
  std::map<int32_t, int32_t> map;
  // The third page is left out, so the items D and E, whose destinations lie on it, have to go.
  for (int32_t page : {0, 1})
    ASSERT_TRUE(source->Document->CopyPageTo(source->Document->GetPages()->GetPageAttributes(page), &destination,
                                             map, page));
  ASSERT_TRUE(destination.AppendOutline(source->Document.get(), map));
  ASSERT_TRUE(destination.AppendAcroForm(source->Document.get(), map));
  EXPECT_FALSE(destination.AppendAcroForm(source->Document.get(), map)) << "it has a form now";

  TPdfDictionary* outlines = destination.GetCatalog()->LookupDictionary(u"Outlines");
  EXPECT_EQ(outlines->LookupIntegerDef(u"Count", 0), 2) << "A and B; B is closed";
  TPdfDictionary* b = outlines->LookupDictionary(u"First")->LookupDictionary(u"Next");
  // The source had -2 here. The count is worked out anew for the child that is left, and the minus
  // sign that marks a closed item is kept.
  EXPECT_EQ(b->LookupIntegerDef(u"Count", 0), -1) << "only C of B's children";
  EXPECT_EQ(b->LookupIntegerDef(u"F", 0), 2);

  const fs::path saved = test::ScratchDir("copy-outline") / "outline.pdf";
  destination.SaveToFile(saved.u16string(), {});
  // The ring from D back to A must not bring A in a second time.
  EXPECT_EQ(CopyOutlineByQpdf(saved), "A page 1\nB page 2\n  C page 1\n");
  EXPECT_NE(test::RunProgram({"pdfinfo", saved.string()}).Output.find("Form:            AcroForm"), std::string::npos);
  EXPECT_EQ(test::RunProgram({"qpdf", "--check", saved.string()}).ExitCode, 0);
}

TEST(DocumentCopyTest, AnnotationsAreImportedWithoutTheirLinks) {
  auto source = test::OpenBytes(CopyOutlinedPages());
  ASSERT_TRUE(source->Opened);
  TPdfDocument destination;
  destination.NewDocument();
  destination.NewPage(200, 200);
  // The first argument is the page index in the destination, the identifier belongs to the source
  // document. The returned identifier is the one of the copy.
  const TPdfObjectID imported = destination.ImportAnnotation(0, TPdfObjectID::Create(21, 0), source->Document.get());
  ASSERT_NE(imported, TPdfObjectID::InvalidID());
  IAnnotations* annotations = destination.GetPages()->GetPageAttributes(0)->GetAnnotations();
  ASSERT_EQ(annotations->GetCount(), 1);
  TPdfDictionary* copy = annotations->GetAnnotationDict(0);
  // /P and /Popup point at objects of the source. Their numbers would mean nothing, or something
  // else, in the destination.
  EXPECT_FALSE(copy->ContainsKey(u"Popup") || copy->ContainsKey(u"P"));
  // The destination has one page, so index 5 does not exist and the call answers with the invalid
  // identifier.
  EXPECT_EQ(destination.ImportAnnotation(5, TPdfObjectID::Create(21, 0), source->Document.get()),
            TPdfObjectID::InvalidID());

  // Inside one document: a copy with a new identifier; then the copy is deleted again.
  const TPdfObjectID second = destination.InsertOrCopyAnnotation(0, imported);
  ASSERT_NE(second, TPdfObjectID::InvalidID());
  EXPECT_NE(second, imported);
  EXPECT_EQ(annotations->GetCount(), 2);
  // Deletion goes by identifier, so the imported annotation stays. The annotations pointer fetched
  // earlier must show each change at once.
  destination.DeleteAnnotation(0, second);
  EXPECT_EQ(annotations->GetCount(), 1);
  ASSERT_TRUE(destination.AddNewAnnotation(0));
  EXPECT_EQ(annotations->GetCount(), 2);
  // A page that does not exist gives null and no annotation.
  EXPECT_EQ(destination.AddNewAnnotation(3), nullptr);

  const fs::path saved = test::ScratchDir("copy-annotation") / "annotation.pdf";
  destination.SaveToFile(saved.u16string(), {});
  EXPECT_EQ(test::RunProgram({"qpdf", "--check", saved.string()}).ExitCode, 0);
}

TEST(DocumentCopyTest, NewOutlineItemsPointAtTheirPages) {
  TPdfDocument document;
  document.NewDocument();
  for (int i = 0; i < 3; ++i) document.NewPage(595, 842);
  TPdfDestination fit;
  // PageNo counts from 1, so 3 is the last of the three pages, as qpdf confirms below.
  fit.PageNo = 3;
  fit.Location = TDestinationType::dtFit;
  TPdfDestination xyz;
  xyz.PageNo = 2;
  xyz.Location = TDestinationType::dtXYZ;
  xyz.Left = 10;
  xyz.Top = 700;
  // The returned node is kept because it serves as parent for the next item. The other two results
  // are dropped at once, and their items still reach the file, so a node is a handle and does not
  // hold the item itself.
  std::unique_ptr<TPdfOutlineNode> chapter = document.AddOutline(nullptr, u"Kapitel", &fit);
  ASSERT_TRUE(chapter);
  document.AddOutline(chapter.get(), u"Abschnitt", &xyz);
  document.AddOutline(nullptr, u"Anhang", nullptr);
  TPdfDictionary* section = chapter->GetDictionary()->LookupDictionary(u"First");
  ASSERT_TRUE(section);
  TPdfArray* dest = section->LookupArray(u"Dest");
  // The five elements are the page, /XYZ, left, top and zoom. The zoom was not set above, and it
  // is written as null, which tells a viewer to keep its current zoom.
  ASSERT_EQ(dest->GetCount(), 5);
  EXPECT_EQ(dest->GetItem(4)->GetObjectType(), TPdfObjectType::otNull) << "a zoom of 0";
  const fs::path saved = test::ScratchDir("copy-add-outline") / "outline.pdf";
  document.SaveToFile(saved.u16string(), {});
  // An item added without a destination is kept and has no page.
  EXPECT_EQ(CopyOutlineByQpdf(saved), "Kapitel page 3\n  Abschnitt page 2\nAnhang page None\n");
}

}  // namespace
}  // namespace vl
