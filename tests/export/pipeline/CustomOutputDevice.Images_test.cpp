// Drawn images collected into image items: position tests, clipping, masks and the image event.
#include "DeviceFixture.h"
#include "graphic/Graphic.ImageList.h"
#include "render/PdfImageParams.h"

namespace vl::test {

namespace {

// Opens two members kept by its base to the tests: the switch FProcessImages, and the path state
// that UpdateLineWidth writes to.
class TImageExporter : public TRecordingExporter {
 public:
  void SetProcessImages(bool Value) { FProcessImages = Value; }
  const TPdfPathState& PathState() const { return FPathState; }
};

}  // namespace

class DeviceImages : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scratch folder is named after the running test, so that two tests of this fixture do not
    // write the same page.pdf.
    Document = OpenPdfText(OnePagePdf(""),
                           ScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name()) / "page.pdf");
    ASSERT_NE(Document, nullptr);
    Device.SetDocument(Document.get());
    Device.SetPageIndex(0);
    Device.InitPreprocessing(TStructureAnalyze::saNone, {TOutputType::otText}, false, false);
  }
  // Starts a page of 200 by 100 with a new graphic state. The clip range is set before the device
  // begins the page, and a test may pass one larger than the page.
  void BeginPage(const TPdfRect& AClipRange = {0, 0, 200, 100}) {
    const TBounds box{0, 0, 200, 100};
    State = std::make_unique<TPSGraphicState>(box, 0, 1, 1);
    Device.SetPageClipRect(AClipRange);
    Device.BeginPage(*State, box, 0, 1, 1);
  }
  // A bitmap of the colour drawn into the device rectangle.
  void Draw(const TPdfRect& r, int32_t w = 4, int32_t h = 2, TColor32 colour = 0xFF336699u,
            TMaskType mask = TMaskType::mtNoMask) {
    TBitmap32 bitmap;
    bitmap.SetSize(w, h);
    // A bitmap of zero size has no pixels to fill but is still handed to the device, which has to
    // turn it down itself.
    if (w > 0 && h > 0) bitmap.Clear(colour);
    TPdfImageParams params;
    params.SetBounds(TBounds(r.Left, r.Top, r.Right, r.Bottom));
    params.SetMaskType(mask);
    Device.DrawBitmap(*State, bitmap, params);
  }
  TPdfImageList& Images() { return *Device.GetPage().GetGraphicObjects()->FImageList; }
  // The stored pixels, row by row.
  std::vector<TColor32> StoredPixels(int32_t i, int32_t* AWidth = nullptr) {
    // EXPECT and not ASSERT: the plain return inside ASSERT does not compile in a function that
    // returns a value.
    TBitmap32 bitmap;
    EXPECT_TRUE(Images().GetImageItem(i)->GetBitmap(bitmap));
    if (AWidth) *AWidth = bitmap.GetWidth();
    const TColor32* bits = bitmap.GetBits();
    // The two pointers are the ends of a range that the vector copies, so the pixels outlive the
    // local bitmap.
    return {bits, bits + static_cast<size_t>(bitmap.GetWidth()) * static_cast<size_t>(bitmap.GetHeight())};
  }

  // Declared before Device and so destroyed after it, as the device is given just a raw pointer to
  // the document.
  std::unique_ptr<TPdfDocument> Document;
  TImageExporter Device;
  std::unique_ptr<TPSGraphicState> State;
};

TEST_F(DeviceImages, ImagesOffThePageOrWithoutPixelsAreDropped) {
  struct Case {
    const char* name;
    TPdfRect rect;
    int32_t w;
    bool kept;
  };
  // The range starts at -50, so the images ending at x -10 or y -10 lie inside it. They are
  // dropped because they end before the page's origin, not because of the range.
  BeginPage({-50, -50, 200, 100});
  for (const Case& c : {Case{"on the page", {10, 10, 50, 50}, 4, true},
                        Case{"left of the origin", {-30, 10, -10, 50}, 4, false},
                        Case{"above the origin", {10, -30, 50, -10}, 4, false},
                        Case{"zero-sized bitmap", {10, 10, 50, 50}, 0, false},
                        Case{"outside the range", {300, 10, 350, 50}, 4, false}}) {
    SCOPED_TRACE(c.name);
    Images().Clear();
    Draw(c.rect, c.w);
    EXPECT_EQ(Images().GetCount(), c.kept ? 1 : 0);
  }
}

TEST_F(DeviceImages, AnImageUnderAClipOutsideTheRangeIsDropped) {
  BeginPage();
  // The clip spans x 300 to 320 while the range ends at 200. The image at 10 to 50 is within the
  // range itself, so it is the clip that removes it.
  State->RectanglePath(300, 10, 20, 20);
  Device.Clip(*State);
  State->ClearPath();
  Draw({10, 10, 50, 50});
  EXPECT_EQ(Images().GetCount(), 0);
}

TEST_F(DeviceImages, AClipOverTheLeftHalfMakesTheRightHalfTransparent) {
  BeginPage();
  State->RectanglePath(0, 0, 30, 100);  // x 0 to 30 over an image from 10 to 50
  Device.Clip(*State);
  State->ClearPath();
  // 40 pixels over 40 units give one pixel per unit: column 5 lies at x 15, inside the clip, and
  // column 35 at x 45, outside it. Row 20 is well inside in both cases.
  Draw({10, 10, 50, 50}, 40, 40);
  ASSERT_EQ(Images().GetCount(), 1);
  int32_t width = 0;
  const std::vector<TColor32> pixels = StoredPixels(0, &width);
  ASSERT_EQ(width, 40);
  EXPECT_EQ(pixels[20 * 40 + 5] >> 24, 255u);
  EXPECT_EQ(pixels[20 * 40 + 35] >> 24, 0u);
  // Clipping clears the alpha alone; the colour beneath stays as drawn.
  EXPECT_EQ(pixels[20 * 40 + 35] & 0xFFFFFFu, 0x336699u);
  EXPECT_NEAR(Images().GetImageItem(0)->FClippedBounds.Right, 30, 1e-9);
}

TEST_F(DeviceImages, ExplicitMasksTurnTransparentBlackIntoTransparentWhite) {
  BeginPage();
  // Both images hold the same pixels and differ in the mask type alone, so the white in the first
  // stored image comes from mtExplicit.
  Draw({10, 10, 50, 50}, 4, 2, 0x00000000u, TMaskType::mtExplicit);
  Draw({10, 10, 50, 50}, 4, 2, 0x00000000u, TMaskType::mtSoft);
  ASSERT_EQ(Images().GetCount(), 2);
  EXPECT_EQ(StoredPixels(0)[0], 0x00FFFFFFu);
  EXPECT_EQ(StoredPixels(1)[0], 0x00000000u);
}

TEST_F(DeviceImages, TheImageEventSeesADefaultStateAndMayTakeTheImage) {
  BeginPage();
  State->SetLineWidth(3);
  Device.UpdateLineWidth(*State);
  State->RectanglePath(0, 0, 100, 100);
  Device.Clip(*State);
  State->ClearPath();
  // Kept to compare with the pointer after the event: the device has to put back the same clip
  // path object, not an equal one.
  TPdfObjectClipPath* clip = Device.GetPdfObjectClipPath();
  // The handler captures this by reference, so the second half of the test changes its answer
  // without setting a new handler.
  bool handled = true;
  double widthSeen = -1;
  // Starts as true, so that false afterwards shows both that the handler ran and that it saw no
  // clip path.
  bool clipSeen = true;
  Device.SetOnProcessImage([&](TObject*, TPSGraphicState&, TBitmap32&, TPdfImageParams&, bool& Handled) {
    widthSeen = Device.PathState().FLineWidth;
    clipSeen = Device.GetPdfObjectClipPath() != nullptr;
    Handled = handled;
  });
  Draw({10, 10, 50, 50});
  EXPECT_EQ(Images().GetCount(), 0);
  EXPECT_FALSE(clipSeen);
  EXPECT_NE(widthSeen, 3);
  // The default state holds during the event alone; afterwards the line width of 3 is back for
  // what is drawn next.
  EXPECT_EQ(Device.PathState().FLineWidth, 3);
  EXPECT_EQ(Device.GetPdfObjectClipPath(), clip);

  handled = false;
  // With image processing off the event still comes first, and an image that the handler leaves
  // alone gives no item.
  Device.SetProcessImages(false);
  widthSeen = -1;
  Draw({10, 10, 50, 50});
  EXPECT_NE(widthSeen, -1);  // the event ran
  EXPECT_EQ(Images().GetCount(), 0);
}

}  // namespace vl::test
