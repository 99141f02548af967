/*
 * Checks how a page reads and writes its boxes, rotation, user unit and content, and how it
 * reports open actions and pagination marks. The box and rotation tests build bare pages without a
 * document and add the dictionary entries by hand. The others open a small file from memory, since
 * content parts, actions and form XObjects are reached through a page tree and its references.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "DocumentFixtures.h"
#include "pdf/core/PDF.ContentStreamInterface.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"

namespace vl {
namespace {

using test::DocumentBytes;
using test::OpenBytes;

// Values are narrowed to float on the way in; NaN and infinity survive that, which the box cases
// rely on. The caller owns the array.
std::unique_ptr<TPdfArray> Numbers(const std::vector<double>& values) {
  auto array = std::make_unique<TPdfArray>();
  for (double v : values) array->AddNumber(static_cast<float>(v));
  return array;
}

// An empty optional means that the key is left out of the page, which is not the same as an array
// of zeros.
struct TBoxCase {
  std::optional<std::vector<double>> Media, Crop;
  TBounds ExpectedMedia, ExpectedCrop;
};

// Compares with the small tolerance of EXPECT_DOUBLE_EQ. A NaN that slipped through into a box
// would fail, since it equals nothing.
void ExpectBox(const TBounds& actual, const TBounds& expected) {
  EXPECT_DOUBLE_EQ(actual.Left, expected.Left);
  EXPECT_DOUBLE_EQ(actual.Top, expected.Top);
  EXPECT_DOUBLE_EQ(actual.Right, expected.Right);
  EXPECT_DOUBLE_EQ(actual.Bottom, expected.Bottom);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Rows give the entries and the boxes expected from them. A missing, short or non-finite media box
// becomes 612 by 792; swapped corners are put in order; a side of 2 grows to 3 and one of 20000
// shrinks to 14400. The crop box is cut to the media box, so -10 to 700 becomes 0 to 612, and an
// empty one, or one wholly outside, is replaced by the media box.
TEST(PdfPage, BoxesAreNormalised) {
  const TBoxCase cases[] = {
      {std::nullopt, std::nullopt, {0, 0, 612, 792}, {0, 0, 612, 792}},
      {{{0, 0, 2, 2}}, std::nullopt, {0, 0, 3, 3}, {0, 0, 3, 3}},
      {{{0, 0, 20000, 10}}, std::nullopt, {0, 0, 14400, 10}, {0, 0, 14400, 10}},
      {{{612, 792, 0, 0}}, std::nullopt, {0, 0, 612, 792}, {0, 0, 612, 792}},
      {{{0, 0, 612}}, std::nullopt, {0, 0, 612, 792}, {0, 0, 612, 792}},
      {{{0, 0, 612, 792}}, {{-10, -10, 700, 900}}, {0, 0, 612, 792}, {0, 0, 612, 792}},
      {{{0, 0, 612, 792}}, {{0, 0, 0, 0}}, {0, 0, 612, 792}, {0, 0, 612, 792}},
      {{{0, 0, 612, 792}}, {{100, 50, 20, 700}}, {0, 0, 612, 792}, {20, 50, 100, 700}},
      // Below one unit, not a number, infinite: the limits, else the media box, else the default.
      {{{0, 0, 0.5, 0.5}}, std::nullopt, {0, 0, 3, 3}, {0, 0, 3, 3}},
      {{{0, 0, kNaN, 792}}, std::nullopt, {0, 0, 612, 792}, {0, 0, 612, 792}},
      {{{0, 0, kInfinity, 792}}, {{0, 0, 100, 100}}, {0, 0, 612, 792}, {0, 0, 100, 100}},
      {{{0, 0, 612, 792}}, {{10, 10, 10.5, 10.5}}, {0, 0, 612, 792}, {0, 0, 612, 792}},
      {{{0, 0, 612, 792}}, {{700, 800, 900, 1000}}, {0, 0, 612, 792}, {0, 0, 612, 792}},
      {{{0, 0, 612, 792}}, {{0, 0, kNaN, 100}}, {0, 0, 612, 792}, {0, 0, 612, 792}},
  };
  for (const TBoxCase& c : cases) {
    // A new page for each row keeps the boxes of one case from reaching the next.
    TPdfObjPageAttributes page(nullptr, nullptr);
    if (c.Media) page.Add(u"MediaBox", Numbers(*c.Media));
    if (c.Crop) page.Add(u"CropBox", Numbers(*c.Crop));
    TBounds media, crop;
    page.GetMediaBox(media);
    page.GetCropBox(crop);
    ExpectBox(media, c.ExpectedMedia);
    ExpectBox(crop, c.ExpectedCrop);
  }
}

TEST(PdfPage, BoxesAreWrittenInPlace) {
  TPdfObjPageAttributes page(nullptr, nullptr);
  page.Add(u"MediaBox", Numbers({0, 0, 1, 1}));
  // Kept to compare addresses later: setting a box must change the numbers inside the existing
  // array and not put a new array in its place. CropBox has no array yet, so its setter has to
  // create one.
  TPdfArray* media = page.LookupArray(u"MediaBox");
  page.SetMediaBox(TBounds(10, 20, 300, 400));
  page.SetCropBox(TBounds(15, 25, 200, 300));
  EXPECT_EQ(page.LookupArray(u"MediaBox"), media);
  TBounds box;
  page.GetMediaBox(box);
  ExpectBox(box, TBounds(10, 20, 300, 400));
  page.GetCropBox(box);
  ExpectBox(box, TBounds(15, 25, 200, 300));
}

TEST(PdfPage, RotationAndSize) {
  TPdfObjPageAttributes page(nullptr, nullptr);
  page.Add(u"MediaBox", Numbers({0, 0, 612, 792}));
  page.AddInteger(u"Rotate", 90);
  // At 90 degrees the sides change places: 612 by 792 reads as 792 wide and 612 high.
  EXPECT_EQ(page.GetPageWidth(false), 792);
  EXPECT_EQ(page.GetPageHeight(true), 612);
  page.AddInteger(u"Rotate", -90);
  EXPECT_EQ(page.getPageRotate(), 270);
  page.SetPageRotate(45);  // not a quarter turn: 0
  // The default of -1 tells a stored 0 from a missing entry. This page had a Rotate entry, so 0 is
  // written into it; the page below has none, and the same call adds none.
  EXPECT_EQ(page.LookupIntegerDef(u"Rotate", -1), 0);

  TPdfObjPageAttributes plain(nullptr, nullptr);
  plain.SetCurrentRotation(-180);
  EXPECT_EQ(plain.getPageRotate(), 180);
  plain.SetPageRotate(45);
  EXPECT_FALSE(plain.ContainsKey(u"Rotate"));
  // Stands in for a thumbnail, which no longer matches the page once it is turned: the new
  // rotation of -270, stored as 90, must also remove it.
  plain.AddName(u"Thumb", u"x");
  plain.SetPageRotate(-270);
  EXPECT_EQ(plain.LookupIntegerDef(u"Rotate", -1), 90);
  EXPECT_FALSE(plain.ContainsKey(u"Thumb"));

  // The user unit is held between 1 and 75000, so 0.5 is raised and 100000 is cut.
  plain.SetUserUnit(0.5);
  EXPECT_EQ(plain.GetUserUnit(), 1);
  plain.SetUserUnit(100000);
  EXPECT_EQ(plain.GetUserUnit(), 75000);
}

std::string Content(TPdfObjPageAttributes& page) { return page.GetContentStream()->Data(); }

TEST(PdfPage, ContentPartsAreJoinedWithLineFeeds) {
  auto opened = OpenBytes(DocumentBytes({
      {1, "<</Type/Catalog/Pages 2 0 R>>"},
      {2, "<</Type/Pages/Kids[3 0 R 4 0 R 5 0 R]/Count 3>>"},
      {3, "<</Type/Page/Parent 2 0 R/Contents[6 0 R 7 0 R 8 0 R 9 0 R]>>"},
      {4, "<</Type/Page/Parent 2 0 R/Contents 6 0 R>>"},
      {5, "<</Type/Page/Parent 2 0 R>>"},
      {6, "<</Length 5>>\nstream\nq 1 w\nendstream"},
      {7, "<</Length 6>>\nstream\n0 0 m\n\nendstream"},
      {8, "(not a stream)"},
      {9, "<</Length 1>>\nstream\nQ\nendstream"},
  }));
  ASSERT_TRUE(opened->Opened);
  TPdfPageTree& tree = *opened->Document->GetPages();
  ASSERT_EQ(tree.GetPageCount(), 3);
  // Object 7 already ends in a line feed and gets no second one, object 8 is a string and is
  // skipped, and nothing follows the last part.
  EXPECT_EQ(Content(*tree.GetPageAttributes(0)), "q 1 w\n0 0 m\nQ");
  EXPECT_EQ(Content(*tree.GetPageAttributes(1)), "q 1 w");
  EXPECT_FALSE(tree.GetPageAttributes(1)->GetIsPageEmty());
  EXPECT_TRUE(tree.GetPageAttributes(2)->GetIsPageEmty());
  // The file gives this page no Contents, yet the key exists by now, so its presence does not show
  // that a page has content.
  EXPECT_TRUE(tree.GetPageAttributes(2)->ContainsKey(u"Contents"));

  TPdfObjPageAttributes& page = *tree.GetPageAttributes(0);
  page.Open();
  page.Close();
  EXPECT_EQ(Content(page), "q 1 w\n0 0 m\nQ");  // built again after Close
}

TEST(PdfPage, OpenRunsNoActionByItself) {
  auto opened = OpenBytes(DocumentBytes({
      {1, "<</Type/Catalog/Pages 2 0 R>>"},
      {2, "<</Type/Pages/Kids[3 0 R]/Count 1>>"},
      {3, "<</Type/Page/Parent 2 0 R/AA<</O<</S/JavaScript/JS(app.alert(1))>>>>>>"},
  }));
  ASSERT_TRUE(opened->Opened);
  TPdfObjPageAttributes& page = *opened->Document->GetPages()->GetPageAttributes(0);
  EXPECT_FALSE(page.GetOnOpenPageAction());
  int calls = 0;
  // The page hands over the dictionary stored under O in AA and leaves it to the handler what to
  // do with it; without a handler nothing is called.
  page.SetOnOpenPageAction([&](TObject*, TPdfDictionary* action) {
    ++calls;
    EXPECT_EQ(action->LookupNameDef(u"S", u""), u"JavaScript");
  });
  page.Open();
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace vl

namespace vl {
namespace {

TEST(PdfPage, PaginationArtifactsAreFoundInFormXObjects) {
  auto opened = test::OpenBytes(test::DocumentBytes({
      {1, "<</Type/Catalog/Pages 2 0 R>>"},
      {2, "<</Type/Pages/Kids[3 0 R 4 0 R]/Count 2>>"},
      {3, "<</Type/Page/Parent 2 0 R/Resources<</XObject<</X1 5 0 R/X2 6 0 R>>>>>>"},
      {4, "<</Type/Page/Parent 2 0 R/Resources<</XObject<</X1 6 0 R>>>>>>"},
      {5, "<</Type/XObject/Subtype/Form/Length 0>>\nstream\n\nendstream"},
      {6, "<</Type/XObject/Subtype/Form/PieceInfo<</ADBE_CompoundType<</Private/watermark>>>>/Length 0>>\n"
          "stream\n\nendstream"},
  }));
  ASSERT_TRUE(opened->Opened);
  TPdfPageTree& tree = *opened->Document->GetPages();
  const UnicodeString header = u"Header";
  const UnicodeString watermark = u"Watermark";
  // Null asks for a mark of any kind. X1 carries none, so one unmarked form must not settle the
  // answer for the page.
  EXPECT_TRUE(tree.GetPageAttributes(0)->HasPaginations(nullptr));
  // The file spells the mark "watermark", so the match does not depend on case.
  EXPECT_TRUE(tree.GetPageAttributes(1)->HasPaginations(&watermark));
  EXPECT_FALSE(tree.GetPageAttributes(1)->HasPaginations(&header));
}

}  // namespace
}  // namespace vl
