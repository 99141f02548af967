// Inserting, deleting, moving pages and rebuilding the page tree, read back after a save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>

#include "DocumentFixtures.h"
#include "TestSupport.h"
#include "pdf/core/PDF.Annotations.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.SaveContext.h"
#include "platform/KV_Classes.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// Pages 3.. each with a /Marker of their position, all in one flat "Kids".
std::string EditFlatPages(int count, const std::string& pageExtra = "") {
  // Object 1 is the catalog, 2 the tree root, and page i is object 3 + i. The root is appended
  // last because its Kids text is complete only after the loop. Whatever pageExtra holds lands
  // inside each page dictionary.
  std::vector<std::pair<int, std::string>> objects = {{1, "<</Type/Catalog/Pages 2 0 R>>"}};
  std::string kids;
  for (int i = 0; i < count; ++i) {
    objects.emplace_back(3 + i, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]/Marker " + std::to_string(i) +
                                    pageExtra + ">>");
    kids += std::to_string(3 + i) + " 0 R ";
  }
  objects.emplace_back(2, "<</Type/Pages/Kids[" + kids + "]/Count " + std::to_string(count) + ">>");
  return test::DocumentBytes(objects);
}

// Turns the current page order into a list that can be compared. A page without a marker, such as
// a freshly inserted one, shows up as -1.
std::vector<int> EditMarkers(TPdfDocument& document) {
  std::vector<int> markers;
  for (int32_t i = 0; i < document.GetPageCount(); ++i)
    markers.push_back(document.GetPages()->GetPageAttributes(i)->LookupIntegerDef(u"Marker", -1));
  return markers;
}

// The empty option set asks for a complete file, in contrast to soIncrementalUpdate. A failed save
// is recorded as a test failure, but the function still returns whatever was written.
std::string EditSaveFull(TPdfDocument& document) {
  TMemoryStream out;
  TPdfSaveContext context;
  EXPECT_TRUE(document.SaveToStream(&out, &context, {}));
  return out.Data();
}

// The largest number of kids of any node, and whether every page lies at the same depth.
void EditTreeShape(TPdfDictionary* node, int depth, int& widest, std::set<int>& pageDepths) {
  // A node without Kids counts as a page. Both results accumulate over the whole recursion, so the
  // caller has to start with widest at 0 and an empty set; more than one depth in the set means an
  // uneven tree.
  TPdfArray* kids = node->LookupArray(u"Kids");
  if (!kids) {
    pageDepths.insert(depth);
    return;
  }
  widest = std::max(widest, kids->GetCount());
  for (int32_t i = 0; i < kids->GetCount(); ++i)
    EditTreeShape(static_cast<TPdfDictionary*>(kids->GetResolvedItem(i)), depth + 1, widest, pageDepths);
}

TEST(PageTreeEditTest, MovingAPageForwardLandsItBeforeTheDestination) {
  auto opened = test::OpenBytes(EditFlatPages(5));
  ASSERT_TRUE(opened->Opened);
  // The destination counts in the order before the move: page 0 goes in front of the old page 3
  // and so ends up at index 2. Moving backwards from 4 to 0 needs no such shift.
  opened->Document->MovePage(0, 3);
  EXPECT_EQ(EditMarkers(*opened->Document), (std::vector<int>{1, 2, 0, 3, 4}));
  opened->Document->MovePage(4, 0);
  EXPECT_EQ(EditMarkers(*opened->Document), (std::vector<int>{4, 1, 2, 0, 3}));
  auto again = test::OpenBytes(EditSaveFull(*opened->Document));
  ASSERT_TRUE(again->Opened);
  EXPECT_EQ(EditMarkers(*again->Document), (std::vector<int>{4, 1, 2, 0, 3}));
}

TEST(PageTreeEditTest, InsertAndDeleteKeepCountsAndOrder) {
  auto opened = test::OpenBytes(EditFlatPages(3));
  ASSERT_TRUE(opened->Opened);
  TPdfDocument& document = *opened->Document;
  // InsertPage returns the new page, which is marked directly. The order is then 0, 9, 1, 2, and
  // deleting index 0 leaves 9, 1, 2.
  document.InsertPage(1, 200, 300)->AddInteger(u"Marker", 9);
  document.DeletePage(0);
  EXPECT_EQ(EditMarkers(document), (std::vector<int>{9, 1, 2}));
  // Three pages remain, so position 5 lies beyond the end. The order read back after the save
  // shows that the refused insertion left nothing behind.
  EXPECT_THROW(document.GetPages()->InsertPage(5), Exception);
  auto again = test::OpenBytes(EditSaveFull(document));
  ASSERT_TRUE(again->Opened);
  EXPECT_EQ(EditMarkers(*again->Document), (std::vector<int>{9, 1, 2}));
  EXPECT_TRUE(again->Document->GetPages()->CheckTreeIsValid());
  TBounds box;
  again->Document->GetPages()->GetPageAttributes(0)->GetMediaBox(box);
  EXPECT_EQ(box.Right, 200);
}

TEST(PageTreeEditTest, RebuiltTreeHasTenKidsPerNodeAndEveryPageAtOneDepth) {
  struct TCase {
    int pages;
    int rootKids;
    int firstKidKids;
  };
  // 101 pages fill 11 nodes of up to ten pages, one too many for a single parent, so the root gets
  // 2 kids and the first of them has 10. 100 pages fit into ten nodes of ten. Seven pages hang
  // directly on the root, so its first kid is a page and has no Kids, written here as 0.
  for (const TCase& c : {TCase{101, 2, 10}, TCase{100, 10, 10}, TCase{7, 7, 0}}) {
    SCOPED_TRACE(c.pages);
    auto opened = test::OpenBytes(EditFlatPages(c.pages));
    ASSERT_TRUE(opened->Opened);
    opened->Document->GetPages()->RebuildPageTree();
    TPdfDictionary* root = opened->Document->GetPages()->GetRootNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->LookupIntegerDef(u"Count", 0), c.pages);
    EXPECT_EQ(root->LookupArray(u"Kids")->GetCount(), c.rootKids);
    auto* first = static_cast<TPdfDictionary*>(root->LookupArray(u"Kids")->GetResolvedItem(0));
    EXPECT_EQ(first->LookupArray(u"Kids") ? first->LookupArray(u"Kids")->GetCount() : 0, c.firstKidKids);
    EXPECT_TRUE(opened->Document->GetPages()->CheckTreeIsValid());
  }
}

TEST(PageTreeEditTest, FlatTreeOfManyPagesIsRebuiltBeforeSaving) {
  auto opened = test::OpenBytes(EditFlatPages(150));
  ASSERT_TRUE(opened->Opened);
  // No rebuild is requested here: saving alone has to split the flat list of 150 kids into nodes
  // of at most ten, with the pages at one depth and in their old order.
  auto again = test::OpenBytes(EditSaveFull(*opened->Document));
  ASSERT_TRUE(again->Opened);
  EXPECT_EQ(again->Document->GetPageCount(), 150);
  int widest = 0;
  std::set<int> depths;
  EditTreeShape(again->Document->GetPages()->GetRootNode(), 0, widest, depths);
  EXPECT_LE(widest, 10);
  EXPECT_EQ(depths.size(), 1u);
  EXPECT_EQ(EditMarkers(*again->Document)[149], 149);
}

TEST(PageTreeEditTest, DeletingTheLastPageOfANodeRemovesTheNode) {
  auto opened = test::OpenBytes(test::DocumentBytes({
      {1, "<</Type/Catalog/Pages 2 0 R>>"},
      {2, "<</Type/Pages/Kids[3 0 R 4 0 R]/Count 2>>"},
      {3, "<</Type/Pages/Parent 2 0 R/Kids[5 0 R]/Count 1>>"},
      {4, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 10 10]/Marker 1>>"},
      {5, "<</Type/Page/Parent 3 0 R/MediaBox[0 0 10 10]/Marker 0>>"},
  }));
  ASSERT_TRUE(opened->Opened);
  // Page 0 is object 5, the sole kid of node 3. Deleting it would leave that node with an empty
  // Kids, so the node goes too, and the root's count falls from 2 to 1.
  opened->Document->DeletePage(0);
  TPdfDictionary* root = opened->Document->GetPages()->GetRootNode();
  ASSERT_EQ(root->LookupArray(u"Kids")->GetCount(), 1);
  EXPECT_EQ(root->LookupIntegerDef(u"Count", 0), 1);
  EXPECT_EQ(EditMarkers(*opened->Document), (std::vector<int>{1}));
}

TEST(PageTreeEditTest, ContentThatFailsToDecodeKeepsItsStream) {
  const std::string garbage = "this is not flate data";
  auto opened = test::OpenBytes(test::DocumentBytes({
      {1, "<</Type/Catalog/Pages 2 0 R>>"},
      {2, "<</Type/Pages/Kids[3 0 R]/Count 1>>"},
      {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 10 10]/Contents 4 0 R>>"},
      {4, "<</Length " + std::to_string(garbage.size()) + "/Filter/FlateDecode>>\nstream\n" + garbage +
              "\nendstream"},
  }));
  ASSERT_TRUE(opened->Opened);
  // Rotating edits a page whose content claims to be Flate data but cannot be decoded. The raw
  // bytes must reach the saved file as they were, not be replaced by an empty or partly decoded
  // result.
  opened->Document->GetPages()->Rotate(0, 90);
  const std::string out = EditSaveFull(*opened->Document);
  EXPECT_NE(out.find(garbage), std::string::npos);
}

TEST(PageTreeEditTest, RotatedPageKeepsItsContent) {
  const std::string content = "0 0 m 10 10 l S";
  auto opened = test::OpenBytes(test::DocumentBytes({
      {1, "<</Type/Catalog/Pages 2 0 R>>"},
      {2, "<</Type/Pages/Kids[3 0 R]/Count 1>>"},
      {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 10 10]/Contents[4 0 R 5 0 R]>>"},
      {4, "<</Length 8>>\nstream\n0 0 m 10\nendstream"},
      {5, "<</Length 6>>\nstream\n10 l S\nendstream"},
  }));
  ASSERT_TRUE(opened->Opened);
  opened->Document->GetPages()->Rotate(0, 90);
  auto again = test::OpenBytes(EditSaveFull(*opened->Document));
  ASSERT_TRUE(again->Opened);
  TPdfObjPageAttributes* page = again->Document->GetPages()->GetPageAttributes(0);
  EXPECT_EQ(page->getPageRotate(), 90);
  const std::string decoded = page->GetContentStream()->Data();
  // The content is split in the middle of an operator's operands, and the newline between the two
  // parts is essential: joined directly, "10" and "10" would read as the single number 1010.
  EXPECT_EQ(decoded, "0 0 m 10\n10 l S");
}

TEST(PageTreeEditTest, CorpusPagesLandWhereTheEditsPutThem) {
  VL_SKIP_WITHOUT_CORPUS();
  const fs::path source = test::CorpusDir() / "py-pdf-sample-files/004-pdflatex-4-pages_pdflatex-4-pages.pdf";
  if (!fs::exists(source)) GTEST_SKIP() << "corpus file absent";
  const fs::path dir = test::ScratchDir("page-tree-edit-corpus");
  // Equal first and last page numbers limit the output to one page, and "-" sends it to standard
  // output. pdftotext counts pages from 1, while the edit calls count from 0.
  auto text = [](const fs::path& file, int page) {
    return test::RunProgram({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), file.string(), "-"})
        .Output;
  };
  struct TCase {
    const char* name;
    std::function<void(TPdfDocument&)> edit;
    std::vector<int> sourcePages;  // 0: the new empty page
  };
  // The list names, for each page of the result, the source page counted from 1. Deleting index 2
  // drops page 3 and leaves 1, 2, 4; moving index 0 in front of index 3 makes page 1 the third.
  const TCase cases[] = {
      {"insert", [](TPdfDocument& d) { d.InsertPage(1, 595, 842); }, {1, 0, 2, 3, 4}},
      {"delete", [](TPdfDocument& d) { d.DeletePage(2); }, {1, 2, 4}},
      {"move", [](TPdfDocument& d) { d.MovePage(0, 3); }, {2, 3, 1, 4}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TPdfDocument document;
    ASSERT_TRUE(document.OpenDocument(UTF8ToString(source.string()), true));
    c.edit(document);
    const fs::path target = dir / (std::string(c.name) + ".pdf");
    document.SaveToFile(UTF8ToString(target.string()), {});
    for (size_t k = 0; k < c.sourcePages.size(); ++k) {
      // pdftotext ends a page with a form feed, so a page without text gives just that character.
      const std::string expected = c.sourcePages[k] == 0 ? "\f" : text(source, c.sourcePages[k]);
      EXPECT_EQ(text(target, static_cast<int>(k) + 1), expected) << "page " << k + 1;
    }
  }
}

TEST(PageTreeEditTest, AnnotationsGetAGuidNameAndARectInTheUpdate) {
  const std::string source = test::DocumentBytes({
      {1, "<</Type/Catalog/Pages 2 0 R>>"},
      {2, "<</Type/Pages/Kids[3 0 R]/Count 1>>"},
      {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 10 10]/Annots[4 0 R 5 0 R]>>"},
      {4, "<</Type/Annot/Subtype/Text>>"},
      {5, "<</Type/Annot/Subtype/Text/NM(kept)/Rect[1 2 3 4]>>"},
  });
  auto opened = test::OpenBytes(source);
  ASSERT_TRUE(opened->Opened);
  opened->Document->GetPages()->Add_NM_Enties();
  TMemoryStream out;
  TPdfSaveContext context;
  ASSERT_TRUE(opened->Document->SaveToStream(&out, &context, {TPdfSaveOption::soIncrementalUpdate}));
  // An incremental update leaves the original bytes in place and appends to them, so cutting off
  // the source length leaves the rewritten objects alone. The annotation that already has a name
  // and a Rect must not be among them, which the last check looks for.
  const std::string update = out.Data().substr(source.size());
  std::smatch match;
  ASSERT_TRUE(std::regex_search(update, match, std::regex(R"(/NM\(([0-9A-F-]+)\))"))) << update;
  // The generated name is a GUID in upper-case hexadecimal, grouped 8-4-4-4-12 and without braces.
  EXPECT_TRUE(std::regex_match(match[1].str(), std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")));
  EXPECT_NE(update.find("/Rect[0 0 0 0]"), std::string::npos) << update;
  EXPECT_EQ(update.find("(kept)"), std::string::npos);
}

}  // namespace
}  // namespace vl
