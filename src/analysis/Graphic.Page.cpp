/*
 * Holds the geometry, numbering and collected items of the page being converted and runs its
 * analysis. InitPage turns the page box, range and rotation into FPageRect, the clip shapes and
 * FRotation, and passes the rotation on to the item lists. Analyze reads that geometry, so it has
 * to follow InitPage and the collecting of the items. One progress object is shared with the
 * graphic objects, and an abort raised there keeps Analyze from starting.
 */
#include "analysis/Graphic.Page.h"

#include <algorithm>
#include <cmath>

#include "analysis/Graphic.Page.Analyzer.h"
#include "graphic/Graphic.ImageList.h"
#include "render/PdfImageParams.h"

namespace vl {

TGraphicPage::TGraphicPage()
    : FPageStructTree(std::make_unique<TGraphicPageStructTree>()),
      FGraphicObjects(std::make_unique<TGraphicObjects>()) {
  SetProgress(std::make_shared<TPdfProgressObject>());
}

TGraphicPage::~TGraphicPage() = default;

void TGraphicPage::SetProgress(std::shared_ptr<IPdfProgress> Value) {
  FProgress = std::move(Value);
  FGraphicObjects->SetProgress(FProgress);
}

void TGraphicPage::ClearContent() {
  FGraphicObjects->Clear();
  FPageStructTree->Clear();
}

void TGraphicPage::NextPage(int32_t ADocumentPageNo, int32_t ADocPageCount, bool IsSingePageExport) {
  // Only a change of document page counts: the calls 3, 3, 4 on a new object raise the output
  // number twice.
  if (ADocumentPageNo != FDocPageNmb) {
    ++FOutputPageNmb;
    FGraphicObjects->FCharList->ResetRotationFlags();
  }
  FDocPageNmb = ADocumentPageNo;
  FDocPageCount = ADocPageCount;
  FIsSinglePage = IsSingePageExport;
}

void TGraphicPage::InitPage(const TBounds& PageBox, const TBounds& RangeBox, bool IsMediaBox, int32_t Rotate,
                            double AScaleX, double AScaleY) {
  // A zero in either factor discards both, so the page is never scaled in one direction only.
  if (AScaleX != 0 && AScaleY != 0) {
    FScaleX = AScaleX;
    FScaleY = AScaleY;
  } else {
    FScaleX = FScaleY = 1.0;
  }
  const TPdfRect scaled{PageBox.Left * FScaleX, PageBox.Top * FScaleY, PageBox.Right * FScaleX,
                        PageBox.Bottom * FScaleY};
  CalcDimensionAndRange(scaled, {RangeBox.Left, RangeBox.Top, RangeBox.Right, RangeBox.Bottom}, Rotate, IsMediaBox);
  // Turns the stated rotation into its counterpart within 0 to 359: 90 becomes 270, and 0 gives
  // 360, which wraps to 0.
  double rotation = 360.0 - Rotate;
  while (rotation < 0) rotation += 360;
  while (rotation >= 360) rotation -= 360;
  FRotation = static_cast<int32_t>(std::nearbyint(rotation));
  FGraphicObjects->PageRotationToLists(FRotation);
}

void TGraphicPage::CalcDimensionAndRange(const TPdfRect& APageBox, const TPdfRect& ARangeBox, int32_t ARotate,
                                         bool IsMediaBox) {
  const double width = APageBox.Right - APageBox.Left, height = APageBox.Bottom - APageBox.Top;
  FPageRect = ARotate == 0 || ARotate == 180 ? TPdfRect{0, 0, width, height} : TPdfRect{0, 0, height, width};
  FPageClipRect = ARangeBox;
  FPageClipRectShapes.clear();
  auto normal = [](const TPdfRect& r) {
    return TPdfRect{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
                    std::max(r.Top, r.Bottom)};
  };
  const TPdfRect a = normal(FPageRect), b = normal(FPageClipRect);
  // Both rectangles are normalised first, so swapped corners do not count as a difference; each
  // side may be off by 0.01.
  const bool equal = std::fabs(a.Left - b.Left) <= 0.01 && std::fabs(a.Top - b.Top) <= 0.01 &&
                     std::fabs(a.Right - b.Right) <= 0.01 && std::fabs(a.Bottom - b.Bottom) <= 0.01;
  // A range equal to the page needs no clipping if it is the media box. The shapes were cleared
  // above, so the early return leaves no path of an earlier page behind.
  FUseRange = equal ? !IsMediaBox : true;
  if (!FUseRange) return;
  TPdfShapesSubPath range;
  PdfRectToShapes(FPageClipRect, range.Shapes);
  range.IsClosed = true;
  FPageClipRectShapes.push_back(std::move(range));
}

void TGraphicPage::Analyze() {
  if (FProgress->GetAborted()) return;
  // A false result ends the analysis before any segment is built. The analyzer steps below build
  // on each other and keep this order.
  if (!FGraphicObjects->PreprocessLists(FOutputFormat, FPageRect)) return;
  TGraphicPageAnalyzer analyzer;
  analyzer.SetPage(*this);
  analyzer.CalcSegments();
  analyzer.CalcColumns();
  analyzer.CalcRegions();
  analyzer.FinalizeOutput();
  FProgress->RaiseStatusDetailEvent({});
}

bool TGraphicPage::GetLooksScanned() const {
  // The picture painted of the page's drawings is not one of its images.
  const TPdfImageList& images = *FGraphicObjects->FImageList;
  int32_t count = 0;
  for (int32_t i = 0; i < images.GetCount(); ++i) count += !images.GetImageItem(i)->FImageParams->GetIsBackground();
  // A page without any image passes too, as long as it has no characters, paths or annotations.
  return count <= 1 && FGraphicObjects->FCharList->GetCount() == 0 && FGraphicObjects->FPathList->GetCount() == 0 &&
         FGraphicObjects->FAnnotationList->GetCount() == 0;
}

}  // namespace vl
