// Painted paths collected into path items: the on-page test, clipping, holes and split fills.
#include "DeviceFixture.h"
#include "graphic/Graphic.PathList.h"
#include "platform/PdfProgress.h"

namespace vl::test {

namespace {

// Writes the sub-paths of a path as one item, as the vector exporters do.
class TSubPathsTogetherExporter : public TRecordingExporter {
 public:
  // Makes a path of several sub-paths one item with several shapes, where the plain exporter of
  // the fixture gives items for each sub-path.
  bool DoWriteSubPaths() override { return true; }
};

}  // namespace

class DevicePaths : public DeviceFixture {
 protected:
  // A rectangle in page space (y upwards).
  void Rect(double x, double y, double w, double h) { State->RectanglePath(x, y, w, h); }
  void Line(double x1, double y1, double x2, double y2) {
    State->MoveTo(x1, y1);
    State->LineTo(x2, y2);
  }
  // Takes the paint operator as a member pointer, so one helper serves fills and strokes. The path
  // is cleared afterwards, or its sub-paths would be painted again with the next one.
  void Paint(void (TCustomOutputDevice::*AOperator)(TPSGraphicState&)) {
    (Device.*AOperator)(*State);
    State->ClearPath();
  }
  // Sets the clip from a rectangle and clears the path, so that the rectangle is not painted as
  // well.
  void ClipRect(double x, double y, double w, double h) {
    State->RectanglePath(x, y, w, h);
    Device.Clip(*State);
    State->ClearPath();
  }
  TPdfPathList& Paths() { return *Objects().FPathList; }
  TPdfPath& PathAt(int32_t i) { return *Paths().GetPath(i); }
};

TEST_F(DevicePaths, OnlyPathsReachingTheClipRangeAreCollected) {
  struct Case {
    double x;
    bool collected;
  };
  BeginPage();
  // The squares are 20 wide and the range is 0 to 200. At 210 and at -30 (ending at -10) they miss
  // it; at 199 and at -19 (ending at 1) a strip one unit wide reaches in, which is enough.
  for (const Case c : {Case{210, false}, Case{199, true}, Case{-30, false}, Case{-19, true}}) {
    SCOPED_TRACE(c.x);
    Paths().Clear();
    Rect(c.x, 10, 20, 20);
    Paint(&TCustomOutputDevice::Fill);
    EXPECT_EQ(Paths().GetCount() > 0, c.collected);
  }
}

TEST_F(DevicePaths, SubPathsFilledAndStrokedBecomeFillItemsThenStrokeItems) {
  BeginPage();
  for (double x : {10.0, 50.0, 90.0}) Rect(x, 10, 20, 20);
  Paint(&TCustomOutputDevice::EoFillStroke);
  ASSERT_EQ(Paths().GetCount(), 6);
  for (int32_t i = 0; i < 6; ++i) {
    // Three rectangles give items 0 to 2 for the fills and 3 to 5 for the strokes, so no fill
    // covers a stroke of the same path.
    EXPECT_EQ(PathAt(i).FPathType, i < 3 ? TPathType::ptFill : TPathType::ptStroke) << i;
    if (i < 3) EXPECT_EQ(PathAt(i).FFill.FFillRule, TPathFillRule::pfrEvenOdd) << i;
    if (i > 0) {
      EXPECT_GT(PathAt(i).GetZOrder(), PathAt(i - 1).GetZOrder());
    }
  }
}

// Sets up a device by hand, as the one in the fixture is of another class and does not write
// sub-paths together.
TEST(DevicePathsTogether, AFilledAndStrokedPathIsOneItemWhereSubPathsAreWrittenTogether) {
  auto document = OpenPdfText(OnePagePdf(""), ScratchDir("DevicePathsTogether") / "page.pdf");
  ASSERT_NE(document, nullptr);
  TSubPathsTogetherExporter device;
  device.SetDocument(document.get());
  device.SetPageIndex(0);
  device.InitPreprocessing(TStructureAnalyze::saNone, {TOutputType::otText}, false, false);
  const TBounds box{0, 0, 200, 100};
  TPSGraphicState state(box, 0, 1, 1);
  device.SetPageClipRect({0, 0, 200, 100});
  device.BeginPage(state, box, 0, 1, 1);
  for (double x : {10.0, 50.0, 90.0}) state.RectanglePath(x, 10, 20, 20);
  device.FillStroke(state);
  TPdfPathList& paths = *device.GetPage().GetGraphicObjects()->FPathList;
  ASSERT_EQ(paths.GetCount(), 1);
  EXPECT_EQ(paths.GetPath(0)->FPathType, TPathType::ptFillStroke);
  EXPECT_EQ(paths.GetPath(0)->FShapesList.size(), 3u);
}

TEST_F(DevicePaths, ARingBecomesOneOutlineWithItsHoleAndItsStrokeKeepsBothRings) {
  BeginPage();
  Rect(20, 20, 60, 60);
  State->MoveTo(30, 30);  // the inner square drawn the other way round
  State->LineTo(30, 70);
  State->LineTo(70, 70);
  State->LineTo(70, 30);
  State->ClosePath();
  // The fill counts windings: between the squares the count is 1, inside the inner one the
  // opposite turns cancel to 0. That makes a hole, which is joined to the outer outline as a
  // single shape, while each ring is stroked as an item of its own.
  Paint(&TCustomOutputDevice::FillStroke);
  ASSERT_EQ(Paths().GetCount(), 3);
  EXPECT_EQ(PathAt(0).FPathType, TPathType::ptFill);
  EXPECT_EQ(PathAt(0).FShapesList.size(), 1u);
  EXPECT_EQ(PathAt(1).FPathType, TPathType::ptStroke);
  EXPECT_EQ(PathAt(2).FPathType, TPathType::ptStroke);
}

TEST_F(DevicePaths, AnAbortDuringHoleJoiningLeavesNoItem) {
  BeginPage();
  Rect(20, 20, 60, 60);
  Rect(30, 30, 40, 40);
  // Set before painting, so that the fill meets the flag while it works on the inner square. No
  // half-joined outline may be left in the list.
  Device.GetProgress()->SetAbortFlag();
  Paint(&TCustomOutputDevice::Fill);
  EXPECT_EQ(Paths().GetCount(), 0);
}

TEST_F(DevicePaths, PathsAreCutToTheClipAndPiecesHardlyReachingTheRangeAreDropped) {
  struct Case {
    double x, w;
    int32_t items;
    double right;
  };
  BeginPage();
  ClipRect(150, 0, 60, 100);  // reaches past the page's right edge
  // Clip and range together leave x 150 to 200. The rectangle from 190 to 205 is cut at 200, and
  // the one from 100 to 160 keeps 150 to 160. Of the one from 199 to 205 a single unit remains,
  // too little to keep, although without a clip a path reaching in that far is collected.
  for (const Case c : {Case{190, 15, 1, 200}, Case{199, 6, 0, 0}, Case{100, 60, 1, 160}}) {
    SCOPED_TRACE(c.x);
    Paths().Clear();
    Rect(c.x, 10, c.w, 20);
    Paint(&TCustomOutputDevice::Fill);
    ASSERT_EQ(Paths().GetCount(), c.items);
    // The dropped rectangle leaves no item whose bounds could be read.
    if (c.items) {
      EXPECT_NEAR(GetShapesBounds(PathAt(0).GetShapes()).Right, c.right, 1e-6);
      EXPECT_NEAR(GetShapesBounds(PathAt(0).GetShapes()).Left, std::max(c.x, 150.0), 1e-6);
    }
  }
}

TEST_F(DevicePaths, AWideRuleOnAClipEdgeSurvivesCutToTheEdge) {
  BeginPage();
  ClipRect(20, 20, 100, 60);
  State->SetLineWidth(4);
  Device.UpdateLineWidth(*State);
  // With a width of 4 the rule covers y 78 to 82, so half of it lies outside the clip, which ends
  // at 80. The bounds checked below are those of the centre line, which has no height and must not
  // vanish when cut.
  Line(0, 80, 200, 80);  // on the clip's top edge
  Paint(&TCustomOutputDevice::Stroke);
  ASSERT_EQ(Paths().GetCount(), 1);
  const TPdfRect r = GetShapesBounds(PathAt(0).GetShapes());
  EXPECT_NEAR(r.Left, 20, 1e-6);
  EXPECT_NEAR(r.Right, 120, 1e-6);
  EXPECT_NEAR(r.Top, 20, 1e-6);  // 100 - 80
}

TEST_F(DevicePaths, AFilledAndStrokedOpenPathUnderAClipGivesFillAndStrokeItems) {
  BeginPage();
  ClipRect(0, 0, 60, 100);
  State->MoveTo(10, 10);
  State->LineTo(100, 10);
  State->LineTo(100, 50);
  // The leg at x 100 lies wholly outside the clip. What is left must still give one fill and one
  // stroke, neither reaching past 60.
  Paint(&TCustomOutputDevice::FillStroke);
  ASSERT_EQ(Paths().GetCount(), 2);
  EXPECT_EQ(PathAt(0).FPathType, TPathType::ptFill);
  EXPECT_EQ(PathAt(1).FPathType, TPathType::ptStroke);
  for (int32_t i = 0; i < 2; ++i) EXPECT_LE(GetShapesBounds(PathAt(i).GetShapes()).Right, 60 + 1e-6);
}

}  // namespace vl::test
