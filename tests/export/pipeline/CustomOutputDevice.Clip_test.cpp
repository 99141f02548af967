/*
 * Feeds paths, saves, restores and clipping text to the device and checks which clips it records
 * on a page of 200 x 100. Each test begins a page, then builds a path in State and hands it to
 * Device. The device adds single clips to FClipPathList and their combinations to
 * FObjectClipPathList, and GetPdfObjectClipPath gives the combination in force. Paths are given
 * with y upwards, while the recorded rectangles have y downwards.
 */
#include "DeviceFixture.h"
#include "graphic/Graphic.ClipPath.h"

namespace vl::test {

namespace {

// An item of a given kind and rectangle.
class TBoxItem : public TCustomGraphic {
 public:
  TBoxItem(TGraphicType AType, const TPdfRect& ARect) : FRect(ARect) { FGraphicType = AType; }
  TPdfRect GetDimRect() override { return FRect; }
  // The copy is built from kind and rectangle alone; a clip assigned to the item does not go with
  // it.
  std::unique_ptr<TCustomGraphic> Clone() override { return std::make_unique<TBoxItem>(FGraphicType, FRect); }
  TPdfRect FRect;
};

}  // namespace

class DeviceClip : public DeviceFixture {
 protected:
  // A rectangle in page space (y upwards) becomes the path; then W n.
  void ClipRect(double x, double y, double w, double h) {
    State->RectanglePath(x, y, w, h);
    Device.Clip(*State);
    // Without this the next rectangle would join the old path instead of starting a new one.
    State->ClearPath();
  }
  int32_t ObjectClips() { return Objects().FObjectClipPathList->GetCount(); }
};

TEST_F(DeviceClip, ARectangleCoveringThePageRecordsNothing) {
  BeginPage();
  // Reaches from -0.5 to 200.5 and from -0.8 to 100.2, just past the page on all four sides, so it
  // cuts nothing off.
  ClipRect(-0.5, -0.8, 201, 101);
  EXPECT_EQ(Device.GetPdfObjectClipPath(), nullptr);
  EXPECT_EQ(ObjectClips(), 0);
  EXPECT_EQ(Objects().FClipPathList->GetCount(), 0);
}

TEST_F(DeviceClip, ThePageRectangleWithASmallerOneGivesTwoRectangleClips) {
  BeginPage();
  State->RectanglePath(0, 0, 200, 100);
  State->RectanglePath(10, 10, 50, 30);
  Device.EoClip(*State);
  ASSERT_EQ(Objects().FClipPathList->GetCount(), 2);
  TPdfRect first, second;
  ASSERT_TRUE(Objects().FClipPathList->GetItem(0)->IsRect(first));
  ASSERT_TRUE(Objects().FClipPathList->GetItem(1)->IsRect(second));
  EXPECT_NEAR(first.Left, 0, 1e-9);
  EXPECT_NEAR(first.Right, 200, 1e-9);
  EXPECT_NEAR(first.Bottom, 100, 1e-9);
  EXPECT_NEAR(second.Left, 10, 1e-9);
  EXPECT_NEAR(second.Top, 60, 1e-9);  // 100 - (10 + 30) on the page, y downwards
  ASSERT_NE(Device.GetPdfObjectClipPath(), nullptr);
  EXPECT_EQ(Device.GetPdfObjectClipPath()->GetItem(0)->GetClipMode(), TGraphicClipMode::gcmEvenOdd);
}

TEST_F(DeviceClip, TheSameClipTwiceIsRecordedOnce) {
  BeginPage();
  ClipRect(10, 10, 50, 30);
  TPdfObjectClipPath* clip = Device.GetPdfObjectClipPath();
  ClipRect(10, 10, 50, 30);
  // Compares addresses: the clip in force has to be the very same object, not an equal new one.
  EXPECT_EQ(Device.GetPdfObjectClipPath(), clip);
  EXPECT_EQ(ObjectClips(), 1);
}

TEST_F(DeviceClip, RestoreBringsBackTheClipOfTheSave) {
  BeginPage();
  ClipRect(10, 10, 50, 30);
  TPdfObjectClipPath* outer = Device.GetPdfObjectClipPath();
  Device.SaveState(*State);
  Device.RestoreState(*State);
  // With no clip set between save and restore, the same object stays in force. Below, where a clip
  // does come in between, restoring gives a new object that shares the outer one's item.
  EXPECT_EQ(Device.GetPdfObjectClipPath(), outer);

  Device.SaveState(*State);
  ClipRect(20, 20, 10, 10);
  EXPECT_EQ(Device.GetPdfObjectClipPath()->GetParent(), outer);
  Device.RestoreState(*State);
  TPdfObjectClipPath* restored = Device.GetPdfObjectClipPath();
  ASSERT_NE(restored, nullptr);
  EXPECT_NE(restored, outer);
  ASSERT_EQ(restored->GetCount(), outer->GetCount());
  EXPECT_EQ(restored->GetItem(0), outer->GetItem(0));
  Device.RestoreState(*State);  // no matching save: nothing changes
  EXPECT_EQ(Device.GetPdfObjectClipPath(), restored);
}

TEST_F(DeviceClip, AnOpenSubPathIsClosedAndOneEndingAtItsStartIsNot) {
  BeginPage();
  State->MoveTo(10, 10);
  State->LineTo(80, 10);
  State->LineTo(40, 60);
  Device.Clip(*State);
  State->ClearPath();
  ASSERT_EQ(Objects().FClipPathList->GetCount(), 1);
  // Two drawn lines and the closing one make 3.
  EXPECT_EQ(Objects().FClipPathList->GetItem(0)->GetClipPath().size(), 3u);
  State->MoveTo(10, 10);
  State->LineTo(90, 10);
  State->LineTo(40, 70);
  State->LineTo(10.005, 10.005);
  Device.Clip(*State);
  ASSERT_EQ(Objects().FClipPathList->GetCount(), 2);
  // The third line ends 0.005 from the start in each direction, which counts as closed. A closing
  // line would have made 4.
  EXPECT_EQ(Objects().FClipPathList->GetItem(1)->GetClipPath().size(), 3u);
}

TEST_F(DeviceClip, TextsNearARectangularClipKeepNoClipAndImagesCrossingItDo) {
  BeginPage();
  ClipRect(10, 10, 100, 50);  // (10, 40, 110, 90) on the page
  struct TCase {
    TGraphicType Type;
    TPdfRect Rect;
    bool Clipped;
  };
  // The clip's left edge is 10 and its top 40. Texts may stick out by 0.2 on the left and 0.5 at
  // the top, but not by 0.3 or 0.6; an image gets the clip for as little as 0.01.
  const TCase cases[] = {
      {TGraphicType::gtText, {9.8, 39.5, 50, 60}, false},  {TGraphicType::gtText, {9.7, 45, 50, 60}, true},
      {TGraphicType::gtText, {20, 39.4, 50, 60}, true},    {TGraphicType::gtImage, {20, 45, 50, 60}, false},
      {TGraphicType::gtImage, {9.99, 45, 50, 60}, true},
  };
  for (const TCase& c : cases) {
    TBoxItem item(c.Type, c.Rect);
    Device.SetClipPathForGraphicItem(item);
    EXPECT_EQ(item.FObjectClipPath != nullptr, c.Clipped) << c.Rect.Left << " " << c.Rect.Top;
  }
}

TEST_F(DeviceClip, ClippingGlyphsOfEachTextObjectFormOneTextClip) {
  BeginPage();
  SetFont(nullptr, 10);
  // Mode 7 adds glyphs to the clip without painting them.
  State->SetTextRender(7);
  Draw(20, 50, 'A');
  Draw(26, 50, 'B');
  Device.EndText(*State);
  Draw(20, 20, 'C');
  Device.EndText(*State);
  // No glyph was drawn since the last call, so this one must add nothing.
  Device.EndText(*State);
  ASSERT_EQ(Objects().FClipPathList->GetCount(), 2);
  EXPECT_EQ(Objects().FClipPathList->GetItem(0)->GetClipPathType(), TPdfClipPathType::cptText);
  EXPECT_EQ(Objects().FClipPathList->GetItem(1)->GetClipPathType(), TPdfClipPathType::cptText);
  EXPECT_EQ(ObjectClips(), 2);
  EXPECT_EQ(Device.GetPdfObjectClipPath()->GetCount(), 2);  // the second holds the first clip too
}

}  // namespace vl::test
