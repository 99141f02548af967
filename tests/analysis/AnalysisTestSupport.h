#pragma once
// A page the layout-analysis tests fill: texts, paths and images go into the page's lists with
// the z-orders given, and segments are made of them by hand or by the builders.
#include <algorithm>
#include <memory>
#include <string>

#include "analysis/Graphic.Page.h"
#include "analysis/Graphic.Segment.h"
#include "graphic/GraphicTestSupport.h"
#include "graphic/PathTestSupport.h"
#include "render/PdfImageParams.h"

namespace vl::test {

class TAnalysisPage {
 public:
  explicit TAnalysisPage(double width = 595, double height = 842) : Font(std::make_shared<TTestFontItem>()) {
    Page.FPageRect = TPdfRect{0, 0, width, height};
    Page.FPageClipRect = Page.FPageRect;
    Page.FDocPageNmb = 1;
    Page.FDocPageCount = 1;
    Page.FOutputTypes = TOutputTypes{TOutputType::otHeader, TOutputType::otFooter, TOutputType::otText,
                                     TOutputType::otBackground, TOutputType::otColumn, TOutputType::otGroup};
    State.FFont = Font;
    State.FFontColor.RGB = 0;
  }

  TGraphicObjects& Objects() { return *Page.FGraphicObjects; }

  // A text whose box runs from 0.75 of the size above the baseline to 0.25 below it, 6 units a
  // character unless a width is given.
  TPdfText* Text(const std::u16string& text, double left, double baseLine, int32_t z, double size = 12,
                 double width = -1) {
    const double w = width < 0 ? 0.5 * size * static_cast<double>(text.size()) : width;
    TPdfText* item = Objects().FTextList->AddText(text, State, TBounds(left, baseLine - 0.75 * size, w, size),
                                                  TPdfPoint{left, baseLine}, size, w, z, nullptr, nullptr,
                                                  TPdfTransformParams());
    item->FWordCount = static_cast<int32_t>(std::count(text.begin(), text.end(), u' ')) + 1;
    return item;
  }

  TPdfPath* Rect(const TPdfRect& r, int32_t z, TPathType type = TPathType::ptFill, TColor colour = 0,
                 double lineWidth = 1.0) {
    TPdfPathState state = PathState(type, lineWidth);
    state.FFillColor.RGB = colour;
    state.FStrokeColor.RGB = colour;
    return Formed(Objects().FPathList->AddPath(RectShapes(r.Left, r.Top, r.Right, r.Bottom), state, z, nullptr,
                                               nullptr, nullptr, true));
  }

  TPdfPath* Line(double x1, double y1, double x2, double y2, int32_t z, double lineWidth = 1.0, TColor colour = 0) {
    TPdfPathState state = PathState(TPathType::ptStroke, lineWidth);
    state.FStrokeColor.RGB = colour;
    return Formed(Objects().FPathList->AddPath({LineShape(x1, y1, x2, y2)}, state, z, nullptr, nullptr, nullptr, false));
  }

  TPdfPath* Shape(const TPdfShapes& shapes, int32_t z, TPathType type = TPathType::ptStroke) {
    return Formed(Objects().FPathList->AddPath(shapes, PathState(type), z, nullptr, nullptr, nullptr, true));
  }

  // The page's preprocessing computes every path's form before the analysis.
  static TPdfPath* Formed(TPdfPath* path) {
    path->GetGeometricForm();
    path->GetVisualForm();
    return path;
  }

  TPdfImage* Image(const TPdfRect& r, int32_t z, TMaskType mask = TMaskType::mtNoMask) {
    TPdfImageParams params;
    params.SetMaskType(mask);
    return Objects().FImageList->AddImage(nullptr, r, r, z, nullptr, nullptr, nullptr, params);
  }

  // A segment of the items given, appended to the page's segment list.
  template <typename... Items>
  TPdfUntaggedSegment* Segment(TPagePosition pos, Items*... items) {
    auto segment = std::make_unique<TPdfUntaggedSegment>();
    (segment->Add(items), ...);
    segment->FPagePos = pos;
    segment->FPageDim = Page.FPageRect;
    TPdfUntaggedSegment* result = segment.get();
    Segments.Add(std::move(segment));
    return result;
  }

  TGraphicPage Page;
  TPdfSegmentList Segments;
  std::shared_ptr<TTestFontItem> Font;
  TTextState State;
};

}  // namespace vl::test
