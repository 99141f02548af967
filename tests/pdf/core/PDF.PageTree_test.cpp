/*
 * Builds small PDF files in memory from numbered object texts, opens them and checks the page list
 * that the page tree yields. DocumentBytes turns the objects into file bytes, OpenBytes opens
 * them, and a failed open can still be asked for its error text. Intact trees test inheritance,
 * lookup and validity; damaged ones test which pages repair keeps. The table of broken trees feeds
 * one parameterised test, so a new kind of damage needs just a new row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocumentFixtures.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.ResourceDictionary.h"
#include "platform/KV_SysUtils.h"

namespace vl {
namespace {

using test::DocumentBytes;
using test::OpenBytes;
using TObjects = std::vector<std::pair<int, std::string>>;

// Node 3 sits between root 2 and the pages. Page 4 has no entries of its own, so it takes Rotate
// 90 and CropBox from node 3, but MediaBox and Resources from the root. The root's Rotate 180
// loses to the nearer 90.
TEST(PdfPageTree, PagesInheritFromTheNearestAncestor) {
  auto opened = OpenBytes(DocumentBytes({
      {1, "<</Type/Catalog/Pages 2 0 R>>"},
      {2, "<</Type/Pages/Kids[3 0 R]/Count 3/MediaBox[0 0 500 600]/Rotate 180/Resources<</Font<</F1 9 0 R>>>>>>"},
      {3, "<</Type/Pages/Parent 2 0 R/Kids[4 0 R 5 0 R 6 0 R]/Count 3/Rotate 90/CropBox[10 10 400 500]>>"},
      {4, "<</Type/Page/Parent 3 0 R>>"},
      {5, "<</Type/Page/Parent 3 0 R/MediaBox[0 0 200 300]/Rotate 450/Resources<<>>>>"},
      {6, "<</Type/Page/Parent 3 0 R/Rotate -90>>"},
      {9, "<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>"},
  }));
  ASSERT_TRUE(opened->Opened) << StringToUTF8(opened->Document->GetLastError());
  TPdfPageTree& tree = *opened->Document->GetPages();
  ASSERT_EQ(tree.GetPageCount(), 3);

  TPdfObjPageAttributes* first = tree.GetPageAttributes(0);
  TBounds media, crop;
  first->GetMediaBox(media);
  first->GetCropBox(crop);
  EXPECT_EQ(media.Right, 500);
  EXPECT_EQ(media.Bottom, 600);
  EXPECT_EQ(crop.Left, 10);
  EXPECT_EQ(crop.Bottom, 500);
  EXPECT_EQ(first->getPageRotate(), 90);
  // The inherited 500 by 600 media box is turned by 90 degrees, so its height becomes the width.
  // The smaller crop box has no effect on this call.
  EXPECT_EQ(first->GetPageWidth(false), 600);
  EXPECT_EQ(first->GetResources()->GetFont()->GetCount(), 1);
  EXPECT_EQ(first->FontCount(), 1);

  TPdfObjPageAttributes* second = tree.GetPageAttributes(1);
  second->GetMediaBox(media);
  EXPECT_EQ(media.Right, 200);
  // One full turn is taken off, 450 - 360 = 90, while the dictionary keeps the written value.
  EXPECT_EQ(second->getPageRotate(), 90);
  EXPECT_EQ(second->LookupIntegerDef(u"Rotate", 0), 450);
  // Resources are inherited as a whole or not at all: the page's own empty dictionary hides the
  // root's, and F1 is not merged in.
  EXPECT_EQ(second->GetResources()->GetFont(), nullptr);

  EXPECT_EQ(tree.GetPageAttributes(2)->getPageRotate(), 270);
  EXPECT_EQ(tree.GetPageAttributes(2)->GetParent(), tree.GetPageAttributes(0)->GetParent());
  EXPECT_EQ(tree.GetPageAttributes(0)->GetParent()->GetParent(), tree.GetRootNode());
}

// Name becomes part of the test's name, so it has to stay unique after the other characters are
// turned into underscores.
struct TBrokenTree {
  const char* Name;
  TObjects Objects;
  // Pages left after repair, which can differ from the written Count: the duplicate kid row says
  // Count 3, but page 3 is listed twice and counts once, which leaves 2.
  int Pages;
};

// Object 1 is the catalog and 2 the root of each tree.
const TBrokenTree kBrokenTrees[] = {
    {"duplicate kid",
     {{1, "<</Type/Catalog/Pages 2 0 R>>"}, {2, "<</Type/Pages/Kids[3 0 R 3 0 R 4 0 R]/Count 3>>"},
      {3, "<</Type/Page/Parent 2 0 R>>"}, {4, "<</Type/Page/Parent 2 0 R>>"}},
     2},
    {"kid refers to the root",
     {{1, "<</Type/Catalog/Pages 2 0 R>>"}, {2, "<</Type/Pages/Kids[3 0 R 2 0 R]/Count 2>>"},
      {3, "<</Type/Page/Parent 2 0 R>>"}},
     1},
    {"cycle between nodes",
     {{1, "<</Type/Catalog/Pages 2 0 R>>"}, {2, "<</Type/Pages/Kids[3 0 R]/Count 2>>"},
      {3, "<</Type/Pages/Parent 2 0 R/Kids[4 0 R 3 0 R]/Count 2>>"}, {4, "<</Type/Page/Parent 3 0 R>>"}},
     1},
    {"direct page dictionaries",
     {{1, "<</Type/Catalog/Pages 2 0 R>>"},
      {2, "<</Type/Pages/Kids[<</Type/Page/MediaBox[0 0 10 10]>> 3 0 R <</Type/Page>>]/Count 3>>"},
      {3, "<</Type/Page/Parent 2 0 R>>"}},
     3},
    {"kids naming one page instead of an array",
     {{1, "<</Type/Catalog/Pages 2 0 R>>"}, {2, "<</Type/Pages/Kids 3 0 R/Count 1>>"},
      {3, "<</Type/Page/Parent 2 0 R>>"}},
     1},
};

class BrokenPageTree : public testing::TestWithParam<TBrokenTree> {};

TEST_P(BrokenPageTree, OpensRepaired) {
  auto opened = OpenBytes(DocumentBytes(GetParam().Objects));
  ASSERT_TRUE(opened->Opened) << StringToUTF8(opened->Document->GetLastError());
  EXPECT_EQ(opened->Document->GetPageCount(), GetParam().Pages);
  EXPECT_TRUE(opened->Document->GetIsRepaired());
  // Matters most for the direct dictionaries: pages written inside Kids have no object number in
  // the file and must still have a positive ID once opened.
  for (int32_t i = 0; i < GetParam().Pages; ++i) EXPECT_GT(opened->Document->GetPageIDIndex(i), 0);
}

INSTANTIATE_TEST_SUITE_P(Trees, BrokenPageTree, testing::ValuesIn(kBrokenTrees),
                         [](const auto& info) {
                           std::string name = info.param.Name;
                           // GoogleTest allows only letters, digits and underscores here, so
                           // "duplicate kid" becomes duplicate_kid. The cast is needed because
                           // isalnum is undefined for a negative char.
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// Kids decide what an untyped object is: 3 has none and counts as a page, 4 has them and is walked
// as a node, which leads to page 5.
TEST(PdfPageTree, UntypedNodesAreTypedByTheirKids) {
  auto opened = OpenBytes(DocumentBytes({{1, "<</Type/Catalog/Pages 2 0 R>>"},
                                         {2, "<</Kids[3 0 R 4 0 R]/Count 2>>"},
                                         {3, "<</Parent 2 0 R/MediaBox[0 0 100 100]>>"},
                                         {4, "<</Parent 2 0 R/Kids[5 0 R]/Count 1>>"},
                                         {5, "<</Type/Page/Parent 4 0 R>>"}}));
  ASSERT_TRUE(opened->Opened);
  TPdfPageTree& tree = *opened->Document->GetPages();
  ASSERT_EQ(tree.GetPageCount(), 2);
  EXPECT_EQ(tree.GetPageAttributes(0)->GetObjectID(), 3);
  EXPECT_EQ(tree.GetPageAttributes(1)->GetObjectID(), 5);
  EXPECT_FALSE(tree.CheckTreeIsValid());  // untyped nodes
}

TEST(PdfPageTree, DeepTreeIsCutOff) {
  TObjects objects = {{1, "<</Type/Catalog/Pages 2 0 R>>"},
                      {2, "<</Type/Pages/Kids[3 0 R 4 0 R]/Count 2>>"},
                      {3, "<</Type/Page/Parent 2 0 R>>"}};
  const int last = 1000;
  // A chain of 996 nodes with one kid each: 4 points to 5, and 999 to the page 1000. Page 3 hangs
  // directly under the root and must survive.
  for (int n = 4; n < last; ++n)
    objects.emplace_back(n, "<</Type/Pages/Kids[" + std::to_string(n + 1) + " 0 R]/Count 1>>");
  objects.emplace_back(last, "<</Type/Page>>");
  auto opened = OpenBytes(DocumentBytes(objects));
  ASSERT_TRUE(opened->Opened) << StringToUTF8(opened->Document->GetLastError());
  // The page at the end of the chain lies too deep and is dropped, without making the whole open
  // fail.
  EXPECT_EQ(opened->Document->GetPageCount(), 1);
  EXPECT_TRUE(opened->Document->GetIsRepaired());
}

TEST(PdfPageTree, ValidityFollowsCountsAndParents) {
  const auto tree = [](const char* count) {
    return DocumentBytes({{1, "<</Type/Catalog/Pages 2 0 R>>"},
                          {2, std::string("<</Type/Pages/Kids[3 0 R 4 0 R]/Count ") + count + ">>"},
                          {3, "<</Type/Page/Parent 2 0 R>>"},
                          {4, "<</Type/Page/Parent 2 0 R>>"}});
  };
  auto good = OpenBytes(tree("2"));
  ASSERT_EQ(good->Document->GetPageCount(), 2);
  EXPECT_TRUE(good->Document->GetPages()->CheckTreeIsValid());
  EXPECT_TRUE(good->Document->GetPages()->CheckTreeIsBalanced());

  auto wrong = OpenBytes(tree("5"));
  // Two pages are found although the root claims 5: the page count follows the kids, and the false
  // claim makes the validity check fail.
  ASSERT_EQ(wrong->Document->GetPageCount(), 2);
  EXPECT_FALSE(wrong->Document->GetPages()->CheckTreeIsValid());
}

TEST(PdfPageTree, PageAccessAndLookup) {
  auto opened = OpenBytes(DocumentBytes({{1, "<</Type/Catalog/Pages 2 0 R>>"},
                                         {2, "<</Type/Pages/Kids[3 0 R 4 0 R]/Count 2>>"},
                                         {3, "<</Type/Page/Parent 2 0 R>>"},
                                         {4, "<</Type/Page/Parent 2 0 R>>"}}));
  TPdfPageTree& tree = *opened->Document->GetPages();
  ASSERT_EQ(tree.GetPageCount(), 2);
  // The exception is caught by hand because its text is compared. The text counts pages from one,
  // so index 2 appears as page 3.
  try {
    tree.GetPageAttributes(2);
    FAIL() << "no exception";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), u"Ungültige Seitenreferenzierung (Seite 3). Das Dokument enthält 2 Seiten.");
  }
  // A number is taken as a page index: 1 is found as itself, while 2 is past the last of two pages
  // and gives -1.
  TPdfNumber one;
  one.SetAsInteger(1);
  TPdfNumber outside;
  outside.SetAsInteger(2);
  EXPECT_EQ(tree.FindPage(&one), 1);
  EXPECT_EQ(tree.FindPage(&outside), -1);
  EXPECT_EQ(tree.FindPage(tree.GetPageAttributes(1)), 1);
  EXPECT_EQ(tree.FindPage(tree.GetRootNode()), -1);
  EXPECT_EQ(tree.FindPage(nullptr), -1);
}

}  // namespace
}  // namespace vl

namespace vl {
namespace {

// The catalog points straight at a page without Kids, so page and root are one object. Its 100 by
// 200 box with Rotate 90 gives a width of 200.
TEST(PdfPageTree, RootThatIsAPageIsTheOnlyPage) {
  auto opened = test::OpenBytes(test::DocumentBytes(
      {{1, "<</Type/Catalog/Pages 2 0 R>>"}, {2, "<</Type/Page/MediaBox[0 0 100 200]/Rotate 90>>"}}));
  ASSERT_TRUE(opened->Opened) << StringToUTF8(opened->Document->GetLastError());
  TPdfPageTree& tree = *opened->Document->GetPages();
  ASSERT_EQ(tree.GetPageCount(), 1);
  EXPECT_EQ(tree.GetPageAttributes(0), tree.GetRootNode());
  EXPECT_EQ(tree.GetPageAttributes(0)->GetPageWidth(false), 200);
}

}  // namespace
}  // namespace vl

namespace vl {
namespace {

// The kid is skipped as damage: with no page left the open fails as for any tree repaired empty.
TEST(PdfPageTree, UnreadableKidIsSkipped) {
  test::PdfBuilder builder("%PDF-1.5\n");
  builder.Obj(1, "<</Type/Catalog/Pages 2 0 R>>").Obj(2, "<</Type/Pages/Kids[3 0 R]/Count 1>>").Obj(4, "<</A 1>>");
  // A plain cross-reference table cannot list an object as stored inside another one, so a stream
  // is used. The entry {4, 0} places object 3 in object 4, which is a bare dictionary.
  const int64_t xref = builder.XRefStream(5, "/Root 1 0 R", {{3, {4, 0}}});  // 3 "inside" a non-stream
  builder.StartXRef(xref);
  auto opened = test::OpenBytes(builder.Data());
  EXPECT_FALSE(opened->Opened);
  const std::string error = StringToUTF8(opened->Document->GetLastError());
  EXPECT_EQ(error, "PDF-Dokument ist beschädigt und konnte nicht repariert werden.");
}

}  // namespace
}  // namespace vl
