// Pages, annotation appearances and thumbnails as bitmaps, the transparent-border helpers, and
// hostile pages.
#include <gtest/gtest.h>

#include <thread>

#include "export/image/BitmapTestSupport.h"
#include "export/pipeline/PageImageSource.h"
#include "raster/Bitmap32ImageConv.h"
#include "pdf/core/PDF.Annotations.h"

namespace vl::test {
namespace {

class PageRender : public TBitmapFixture {};

TEST_F(PageRender, AnOpaqueBlackRectangleOnWhite) {
  // The page is 200 by 100 points, which at 72 dpi makes one pixel per point; the rectangle covers
  // columns 50 to 150.
  std::unique_ptr<TBitmap32> page = RenderContent("0 g 50 20 100 60 re f");
  ASSERT_EQ(page->GetWidth(), 200);
  ASSERT_EQ(page->GetHeight(), 100);
  const TColor32 inside = page->GetPixel(100, 50), outside = page->GetPixel(10, 10);
  // Opaque black may come back slightly lighter than 0, as in the blend function tests, so exact
  // equality would be too strict here.
  EXPECT_LE(Red(inside), 2);
  EXPECT_EQ(Alpha(inside), 255);
  EXPECT_EQ(outside, 0xFFFFFFFFu);
  // y up: the rectangle spans rows 20 to 80 from the top.
  EXPECT_EQ(page->GetPixel(100, 15), 0xFFFFFFFFu);
  EXPECT_LE(Red(page->GetPixel(100, 75)), 2);
}

TEST_F(PageRender, APageAtTwiceTheResolutionIsCopiedAndAnotherSizeResampled) {
  // The left edge at 50.25 points falls on 100.5 pixels at 144 dpi. The comparison below therefore
  // also covers a partly covered column, not just flat colour.
  const std::string pdf = BoxPagePdf("0.2 0.4 0.8 rg 50.25 20 100 60 re f");
  auto copied = Render(pdf, 144);
  ASSERT_EQ(copied->GetWidth(), 400);
  ASSERT_EQ(copied->GetHeight(), 200);
  // Drawn directly into a bitmap of the right size: the same pixels.
  ASSERT_TRUE(Open(pdf));
  TBitmap32 direct;
  direct.SetSize(400, 200);
  TPdfPageRender(document.get()).Render(0, direct, false, 144);
  EXPECT_EQ(MaxDifference(*copied, direct), 0);
  // Another size: the page is stretched onto the whole bitmap.
  TBitmap32 other;
  other.SetSize(300, 100);
  TPdfPageRender(document.get()).Render(0, other, false, 144);
  EXPECT_EQ(other.GetWidth(), 300);
  // 300 of 400 columns and 100 of 200 rows: the axes are scaled separately, by 0.75 and 0.5, so
  // pixel 150,50 shows what the larger bitmap has at 200,100.
  EXPECT_LE(MaxChannelDifference(other.GetPixel(150, 50), copied->GetPixel(200, 100)), 2);
  EXPECT_EQ(other.GetPixel(10, 10), 0xFFFFFFFFu);
}

// A thumbnail of a poster-sized page is drawn at about twice its own size, not at the resolution
// asked for: the same picture as the page drawn at that resolution and shrunk.
TEST_F(PageRender, AThumbnailOfALargePageIsThePageShrunk) {
  ASSERT_TRUE(Open(BoxPagePdf("0 g 100 2000 900 1800 re f 0.8 0 0 rg 1200 200 600 600 re f", "<< >>", {}, "",
                              "[0 0 2000 4000]")));
  TBitmap32 thumbnail, shrunk;
  thumbnail.SetSize(76, 99);
  shrunk.SetSize(76, 99);
  // The same page goes down two roads into bitmaps of equal size: the page image source, and the
  // page renderer called directly.
  ASSERT_TRUE(PageImageSource()->RenderPage(*document, 0, thumbnail, 72));
  TPdfPageRender(document.get()).Render(0, shrunk, false, 72);
  // One thumbnail pixel spans about 26 points across and 40 down. Pixel 20,25 lies near 526,2990
  // in page points, inside the black rectangle; 57,86 lies near 1500,525, inside the red one;
  // 60,20 is bare page.
  EXPECT_LE(Red(thumbnail.GetPixel(20, 25)), 10);
  EXPECT_GE(Red(thumbnail.GetPixel(57, 86)), 180);
  EXPECT_LE(Green(thumbnail.GetPixel(57, 86)), 30);
  EXPECT_EQ(thumbnail.GetPixel(60, 20), 0xFFFFFFFFu);
  EXPECT_LE(MaxDifference(thumbnail, shrunk), 48) << "only the edges differ";
}

TEST_F(PageRender, PageIndexesOutsideTheDocumentRaise) {
  ASSERT_TRUE(Open(BoxPagePdf("")));
  // The document has one page, so 0 is the only valid index and these are its two neighbours.
  for (int32_t index : {-1, 1}) {
    TBitmap32 bitmap;
    try {
      TPdfPageRender(document.get()).Render(index, bitmap, false, 72);
      // Reached only when Render returns without raising.
      ADD_FAILURE() << index;
    } catch (const Exception& e) {
      EXPECT_EQ(StringToUTF8(e.Message()), "Invalid page index: " + std::to_string(index));
    }
  }
}

TEST_F(PageRender, TheBackgroundIsTransparentOrOpaqueWhite) {
  auto transparent = Render(BoxPagePdf("0 0 1 rg 10 10 20 20 re f"), 72, true);
  EXPECT_EQ(Alpha(transparent->GetPixel(100, 50)), 0);
  // The square spans 10 to 30 points from the bottom, that is rows 70 to 90, so row 80 is inside
  // it.
  EXPECT_GT(Alpha(transparent->GetPixel(20, 80)), 250);
  // An opaque page that paints nothing is white, also over a bitmap that held opaque black.
  auto empty = Render(BoxPagePdf(""));
  EXPECT_EQ(empty->GetPixel(100, 50), 0xFFFFFFFFu);
  ASSERT_TRUE(Open(BoxPagePdf("")));
  TBitmap32 black;
  black.SetSize(200, 100);
  // The bitmap already has the page's size, so its old content could survive. The two opposite
  // corners show that the whole area is overwritten with white, not blended onto the black.
  black.Clear(0xFF000000u);
  TPdfPageRender(document.get()).Render(0, black, false, 72);
  EXPECT_EQ(black.GetPixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(black.GetPixel(199, 99), 0xFFFFFFFFu);
}

TEST_F(PageRender, AHugePageIsRefusedBeforeAnyAllocation) {
  // 14400 points at 1200 dpi are 14400 / 72 * 1200 = 240000 pixels a side, which at four bytes a
  // pixel would need about 230 GB.
  ASSERT_TRUE(Open(BoxPagePdf("0 g 0 0 10 10 re f", "<< >>", {}, "", "[0 0 14400 14400]")));
  TBitmap32 bitmap;
  try {
    TPdfPageRender(document.get()).Render(0, bitmap, false, 1200);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(StringToUTF8(e.Message()), "Invalid page size: 240000 x 240000");
  }
  // The caller's bitmap must still have no pixels after the refusal.
  EXPECT_TRUE(bitmap.Empty());
}

TEST_F(PageRender, HostileCoordinatesAndNestingAreSurvived) {
  // Makes a form that is also a transparency group, so nesting these forms nests groups as well.
  const auto form = [](const std::string& ABBox, const std::string& AContent) {
    return StreamObject("/Type /XObject /Subtype /Form /BBox " + ABBox + " /Group << /S /Transparency >>", AContent);
  };
  std::vector<std::string> nested;
  // Each of the first 199 forms only invokes its successor; the last alone paints, and invokes
  // nothing.
  for (int i = 0; i < 200; ++i)
    nested.push_back(form("[0 0 200 100]", i < 199 ? "/X" + std::to_string(i + 1) + " Do" : "0 g 0 0 10 10 re f"));
  std::string xobjects;
  // The extra objects of BoxPagePdf are numbered from 5, so /X0 is object 5 and /X199 is object
  // 204.
  for (int i = 0; i < 200; ++i) xobjects += "/X" + std::to_string(i) + " " + std::to_string(5 + i) + " 0 R ";
  // Each form finds the next through the resources it inherits from the page.
  const std::string nestedResources = "<< /XObject << " + xobjects + ">> >>";
  // Every case ends by painting a black square at 10,10 to 30,30. It shows that the page goes on
  // after the hostile part and, where q and Q enclose that part, that the old matrix is back.
  struct {
    const char* name;
    std::string pdf;
    size_t errors;
  } cases[] = {
      {"a NaN in a path", BoxPagePdf("q 1e308 0 0 1e308 0 0 cm 0 0 m 1e308 1e308 l -1e308 1 l f Q 0 g 10 10 20 20 re f"), 0},
      {"a CTM of 1e30", BoxPagePdf("q 1e30 0 0 1e30 0 0 cm 0 0 1 1 re f 0 w 0 0 m 1 1 l S Q 0 g 10 10 20 20 re f"), 0},
      {"a group /BBox beyond the page",
       BoxPagePdf("q 1e6 0 0 1e6 0 0 cm /X Do Q 0 g 10 10 20 20 re f", "<< /XObject << /X 5 0 R >> >>",
                  {form("[-1e9 -1e9 1e9 1e9]", "0 0 1 rg -1e9 -1e9 2e9 2e9 re f")}), 0},
      // The renderer's depth bound of 64 applies before the device's.
      {"200 nested group forms", BoxPagePdf("/X0 Do 0 g 10 10 20 20 re f", nestedResources, nested), 1},
  };
  for (const auto& c : cases) {
    // The fixture collects errors across renders, so they are cleared to let each case count its
    // own.
    errors.clear();
    auto page = Render(c.pdf);
    ASSERT_EQ(page->GetWidth(), 200) << c.name;
    // Row 80 is 20 points above the bottom, which puts this pixel in the middle of the closing
    // square.
    EXPECT_TRUE(Painted(page->GetPixel(20, 80))) << c.name;
    EXPECT_EQ(errors.size(), c.errors) << c.name;
  }
}

TEST_F(PageRender, TwoThreadsGiveThePixelsOfOneAfterTheOther) {
  // Both pages use the same font, and the first also uses half opacity with Multiply, so the
  // threads run through text, stroking and blending at the same time.
  const std::string fonts =
      "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> "
      "/ExtGState << /A << /ca 0.5 /BM /Multiply >> >> >>";
  const std::string pdfs[2] = {
      BoxPagePdf("0.9 0.2 0.2 rg 0 0 120 80 re f /A gs 0 0 1 rg 60 20 120 60 re f BT /F1 24 Tf 10 10 Td (Threads) Tj ET",
                 fonts),
      BoxPagePdf("3 w 0 G [4 2] 0 d 10 10 m 190 90 l S BT /F1 30 Tf 1 Tr 20 40 Td (Two) Tj ET", fonts)};
  std::unique_ptr<TBitmap32> sequential[2], parallel[2];
  // The reference pictures are drawn one after the other before any thread starts.
  for (int i = 0; i < 2; ++i) sequential[i] = Render(pdfs[i]);
  std::unique_ptr<TPdfDocument> documents[2];
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(Open(pdfs[i]));
    // Open puts its result into the fixture's one document, so each is moved out before the next
    // is opened. Opening stays on this thread; only rendering runs in parallel.
    documents[i] = std::move(document);
    parallel[i] = std::make_unique<TBitmap32>();
  }
  std::thread threads[2];
  // i is captured by value because the loop changes it while the thread may still be running. Each
  // thread has its own document and its own bitmap.
  for (int i = 0; i < 2; ++i)
    threads[i] = std::thread([&, i] { TPdfPageRender(documents[i].get()).Render(0, *parallel[i], false, 72); });
  // Both threads must have finished before their bitmaps are compared.
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < 2; ++i) EXPECT_EQ(MaxDifference(*sequential[i], *parallel[i]), 0) << i;
}

// Groups 5 (on) and 6 (off): what a sequence or a form of the off group draws stays hidden, also
// past a nested sequence of its own, and drawing resumes after its end.
TEST_F(PageRender, OptionalContentSwitchedOffIsNotDrawn) {
  // Five squares 30 points wide start at x 0, 40, 80, 120 and 160. The third follows the EMC of
  // the nested /Span, so it is still inside the off group: a reader that took the first EMC for
  // the end of that group would draw it.
  const std::string content =
      "/OC /On BDC 0 0 1 rg 0 0 30 30 re f EMC "
      "/OC /Off BDC 1 0 0 rg 40 0 30 30 re f /Span BMC EMC 80 0 30 30 re f EMC "
      "0 1 0 rg 120 0 30 30 re f /Fm Do";
  const std::string pdf = BuildPdf(
      {"<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R 6 0 R] /D << /OFF [6 0 R] >> >> >>",
       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R /Resources << /Properties "
       "<< /On 5 0 R /Off 6 0 R >> /XObject << /Fm 7 0 R >> >> >>",
       StreamObject("", content), "<< /Type /OCG /Name (On) >>", "<< /Type /OCG /Name (Off) >>",
       StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 200 100] /OC 6 0 R", "0 0 0 rg 160 0 30 30 re f")});
  std::unique_ptr<TBitmap32> page = Render(pdf);
  const int32_t row = 85;  // 15 points above the bottom
  EXPECT_GT(Blue(page->GetPixel(15, row)), 250);
  EXPECT_LT(Red(page->GetPixel(15, row)), 5);
  // The middles of the off square, the one after the nested sequence, and the one in the off form.
  for (int32_t x : {55, 95, 175}) EXPECT_EQ(page->GetPixel(x, row), 0xFFFFFFFFu) << x;
  EXPECT_LT(Red(page->GetPixel(135, row)), 5);
  EXPECT_GT(Green(page->GetPixel(135, row)), 250);
}

// ---------------------------------------------------------------- annotations and thumbnails

class AnnotationRender : public TBitmapFixture {
 protected:
  // Page with one annotation (object 5) whose appearance streams follow from object 6 on.
  TPdfDictionary* OpenAnnotation(const std::string& AAnnotation, const std::vector<std::string>& AStreams) {
    // The annotation must come first: its position makes it object 5, which /Annots names, and
    // makes the streams 6, 7 and so on, which the /AP entries refer to.
    std::vector<std::string> more = {AAnnotation};
    more.insert(more.end(), AStreams.begin(), AStreams.end());
    if (!Open(BoxPagePdf("", "<< >>", more, "/Annots [5 0 R]"))) return nullptr;
    IAnnotations* annotations = document->GetPages()->GetPageAttributes(0)->GetAnnotations();
    return annotations && annotations->GetCount() == 1 ? annotations->GetAnnotationDict(0) : nullptr;
  }
};

// ABBox is the whole entry, key included, so an empty string makes a form without any /BBox.
std::string Appearance(const std::string& AContent, const std::string& ABBox = "/BBox [0 0 100 50]") {
  return StreamObject("/Type /XObject /Subtype /Form " + ABBox, AContent);
}

TEST_F(AnnotationRender, TheStateAndTheAppearanceEntryChooseTheStream) {
  // Red is passed first and becomes object 6, blue becomes object 7. The colour in the bitmap
  // therefore tells which stream was chosen.
  const std::string red = Appearance("1 0 0 rg 0 0 100 50 re f"), blue = Appearance("0 0 1 rg 0 0 100 50 re f");
  // The first two cases differ only in /AS, which picks the /On or /Off stream from the /N
  // dictionary. The third asks for rollover where only /N and /D exist, and expects /N.
  struct {
    const char* name;
    std::string annotation;
    TPdfAppearanceState state;
    bool redWins;
  } cases[] = {
      {"/AS /Off", "<< /Type /Annot /Subtype /Widget /Rect [0 0 100 50] /AP << /N << /On 6 0 R /Off 7 0 R >> >> /AS /Off >>",
       TPdfAppearanceState::asNormal, false},
      {"/AS /On", "<< /Type /Annot /Subtype /Widget /Rect [0 0 100 50] /AP << /N << /On 6 0 R /Off 7 0 R >> >> /AS /On >>",
       TPdfAppearanceState::asNormal, true},
      {"rollover without /R", "<< /Type /Annot /Subtype /Square /Rect [0 0 100 50] /AP << /N 6 0 R /D 7 0 R >> >>",
       TPdfAppearanceState::asRollover, true},
  };
  for (const auto& c : cases) {
    TPdfDictionary* annotation = OpenAnnotation(c.annotation, {red, blue});
    ASSERT_TRUE(annotation) << c.name;
    TBitmap32 bitmap;
    ASSERT_TRUE(TPdfAnnotationRenderer(document.get()).RenderAppearance(c.state, annotation, 0, {0, 0, 100, 50}, bitmap))
        << c.name;
    const TColor32 middle = bitmap.GetPixel(50, 25);
    // Both channels are tested so that a blank or white result, or a mixture of the two streams,
    // cannot pass.
    EXPECT_EQ(Red(middle) > 200, c.redWins) << c.name;
    EXPECT_EQ(Blue(middle) > 200, !c.redWins) << c.name;
  }
}

TEST_F(AnnotationRender, OnAPageTurnedBy90DegreesTheAppearanceFillsTheTurnedRectangle) {
  // The appearance is 100 by 50 with a red left half and a blue right half, so the colours show
  // which way it was turned.
  TPdfDictionary* annotation = OpenAnnotation(
      "<< /Type /Annot /Subtype /Square /Rect [0 0 100 50] /AP << /N 6 0 R >> >>",
      {Appearance("1 0 0 rg 0 0 50 50 re f 0 0 1 rg 50 0 50 50 re f")});
  ASSERT_TRUE(annotation);
  TBitmap32 bitmap;
  ASSERT_TRUE(TPdfAnnotationRenderer(document.get())
                  .RenderAppearance(TPdfAppearanceState::asNormal, annotation, 90, {0, 0, 50, 100}, bitmap));
  ASSERT_EQ(bitmap.GetWidth(), 50);
  ASSERT_EQ(bitmap.GetHeight(), 100);
  // The outermost rows and columns and the two middle rows must all be covered, so a gap at an
  // edge or at the seam between the halves would show.
  for (int32_t y : {0, 49, 50, 99})
    for (int32_t x : {0, 49}) EXPECT_GT(Alpha(bitmap.GetPixel(x, y)), 250) << x << "," << y;
  // The left half of the appearance lies along the bottom.
  EXPECT_GT(Red(bitmap.GetPixel(25, 75)), 200);
  // The right half of the appearance ends up at the top.
  EXPECT_GT(Blue(bitmap.GetPixel(25, 25)), 200);
}

TEST_F(AnnotationRender, WithoutABoundingBoxNothingIsRendered) {
  TPdfDictionary* annotation = OpenAnnotation("<< /Type /Annot /Subtype /Square /Rect [0 0 100 50] /AP << /N 6 0 R >> >>",
                                              {Appearance("1 0 0 rg 0 0 100 50 re f", "")});
  ASSERT_TRUE(annotation);
  TBitmap32 bitmap;
  bitmap.SetSize(10, 10);
  // A recognisable colour, so that the check below can tell an untouched bitmap from one that was
  // cleared or resized.
  bitmap.Clear(0xFF123456u);
  EXPECT_FALSE(TPdfAnnotationRenderer(document.get())
                   .RenderAppearance(TPdfAppearanceState::asNormal, annotation, 0, {0, 0, 10, 10}, bitmap));
  EXPECT_EQ(bitmap.GetPixel(5, 5), 0xFF123456u);
}

TEST_F(AnnotationRender, APageWithoutThumbnailGivesNone) {
  ASSERT_TRUE(Open(BoxPagePdf("")));
  TBitmap32 bitmap;
  EXPECT_FALSE(GetThumbnail(document.get(), 0, bitmap));
  // Index 1 is past the only page. Unlike the page renderer, which raises for such an index, this
  // returns false.
  EXPECT_FALSE(GetThumbnail(document.get(), 1, bitmap));
}

// ---------------------------------------------------------------- transparent borders

std::string Text(const TRect& R) {
  return std::to_string(R.Left) + "," + std::to_string(R.Top) + "," + std::to_string(R.Right) + "," +
         std::to_string(R.Bottom);
}

TEST(TransparentImageBorder, VisibleRectangleAndCutting) {
  TBitmap32 bitmap;
  bitmap.SetSize(5, 5);
  bitmap.Clear(0);
  // Filled with nines so that the first result must have been written by the call and not left
  // over.
  TRect rect{9, 9, 9, 9};
  // The result tells three cases apart: 2 for a wholly transparent bitmap, 1 for a partly visible
  // one and 0 for one that is opaque throughout. With nothing visible, the right and bottom edges
  // lie before the left and top.
  EXPECT_EQ(GetTransparentImageBorder(bitmap, rect), 2);
  EXPECT_EQ(Text(rect), "0,0,-1,-1");
  bitmap.SetPixel(1, 1, 0xFF000000u);
  // Half-transparent white counts as visible too, as the alpha decides and not the colour.
  bitmap.SetPixel(3, 2, 0x80FFFFFFu);
  EXPECT_EQ(GetTransparentImageBorder(bitmap, rect), 1);
  EXPECT_EQ(Text(rect), "1,1,3,2");
  // A one-pixel-wide rectangle changes nothing.
  CutBitmap(bitmap, TRect{1, 1, 1, 2});
  EXPECT_EQ(bitmap.GetWidth(), 5);
  // The edges are inclusive: 1 to 3 gives 3 columns and 1 to 2 gives 2 rows. The pixel from 3,2
  // moves to 2,1.
  CutBitmap(bitmap, rect);
  EXPECT_EQ(bitmap.GetWidth(), 3);
  EXPECT_EQ(bitmap.GetHeight(), 2);
  EXPECT_EQ(bitmap.GetPixel(0, 0), 0xFF000000u);
  EXPECT_EQ(bitmap.GetPixel(2, 1), 0x80FFFFFFu);
  bitmap.SetSize(4, 4);
  bitmap.Clear(0xFF000000u);
  EXPECT_EQ(GetTransparentImageBorder(bitmap, rect), 0);
}

}  // namespace
}  // namespace vl::test
