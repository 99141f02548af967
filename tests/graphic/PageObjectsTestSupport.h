/*
 * Lets a test lay out a page in a few calls, each putting one item with simple default attributes
 * into the TGraphicObjects given to the constructor. The calls return raw pointers, so a test can
 * change an item or compare it later. The caller chooses each z-order, as no counter is kept here.
 * Texts share one font and one text state, and a clip has to be built before the text that uses
 * it.
 */
#pragma once
// Fills a page's item lists the way the output device does: texts through AddText, paths through
// AddPath, images through AddImage, annotations through AddAnnotation, clips as object clip paths.
#include <memory>

#include "GraphicTestSupport.h"
#include "PathTestSupport.h"
#include "graphic/Graphic.Objects.h"
#include "render/PdfImageParams.h"

namespace vl::test {

class TPageObjectsBuilder {
 public:
  // Only a reference to AObjects is kept, so it must outlive the builder.
  explicit TPageObjectsBuilder(TGraphicObjects& AObjects) : Objects(AObjects), Font(std::make_shared<TTestFontItem>()) {
    State.FFont = Font;
  }

  // One text item: box top 0.75 of the size above the baseline, 6 units a character.
  TPdfText* Text(const std::u16string& text, double left, double baseLine, int32_t z, double size = 12,
                 TPdfObjectClipPath* clip = nullptr, TPdfCustomGroupRegion* group = nullptr) {
    // size() counts UTF-16 units: "abc" is 18 wide, and a character stored as a surrogate pair
    // takes 12.
    const double width = 6.0 * static_cast<double>(text.size());
    // With size 12 and the baseline at 100 the box runs from 91 to 103, since 0.75 of 12 is 9.
    TPdfText* item = Objects.FCharList->AddText(text, State, TBounds(left, baseLine - 0.75 * size, width, size),
                                                TPdfPoint{left, baseLine}, size, width, z, nullptr, group,
                                                TPdfTransformParams());
    // AddText is given no clip, so it is attached to the finished item; null is the default.
    item->FObjectClipPath = clip;
    return item;
  }

  TPdfPath* Rect(const TPdfRect& r, int32_t z, TPathType type = TPathType::ptFill, TColor fill = 0,
                 double lineWidth = 1.0, TPdfCustomGroupRegion* group = nullptr) {
    TPdfPathState state = PathState(type, lineWidth);
    // Both colours get the same value, so fill shows whichever way the path type paints.
    state.FFillColor.RGB = fill;
    state.FStrokeColor.RGB = fill;
    return Objects.FPathList->AddPath(RectShapes(r.Left, r.Top, r.Right, r.Bottom), state, z, nullptr, group,
                                      nullptr, true);
  }

  TPdfPath* Line(double x1, double y1, double x2, double y2, int32_t z, double lineWidth = 1.0) {
    return Objects.FPathList->AddPath({LineShape(x1, y1, x2, y2)}, PathState(TPathType::ptStroke, lineWidth), z,
                                      nullptr, nullptr, nullptr, false);
  }

  TPdfImage* Image(const TPdfRect& r, int32_t z, TPdfCustomGroupRegion* group = nullptr) {
    TPdfImageParams params;
    return Objects.FImageList->AddImage(nullptr, r, r, z, nullptr, group, nullptr, params);
  }

  TCustomGraphicAnnotation* Link(const TPdfRect& r, int32_t z) {
    return Objects.FAnnotationList->AddAnnotation(TGraphicAnnotationType::gatLink, TWidgetFieldType::wftUnknown,
                                                  TBounds(r.Left, r.Top, r.Right, r.Bottom), z, nullptr, nullptr);
  }

  // An object clip path of one rectangle.
  TPdfObjectClipPath* Clip(const TPdfRect& r) {
    // A clip has three levels: the rectangle goes into a command with the winding rule, and the
    // command into the object clip path that is returned.
    TPdfClipPath* path = Objects.FClipPathList->AddClipRect(r, TPathDirection::pdClockwise);
    TPdfClipPathCmd* cmd = Objects.FClipPathCmdList->AddClipPathCmd();
    cmd->SetClipMode(TGraphicClipMode::gcmWinding);
    cmd->AddClipPath(path);
    TPdfObjectClipPath* clip = Objects.FObjectClipPathList->AddObjectClipPath();
    clip->AddClipPathCmd(cmd);
    return clip;
  }

  TGraphicObjects& Objects;
  std::shared_ptr<TTestFontItem> Font;
  // Passed to AddText with each text; a test that wants other attributes changes it before the
  // call.
  TTextState State;
};

// US Letter in points: 8.5 by 11 inches at 72 to the inch.
inline constexpr TPdfRect LetterPage{0, 0, 612, 792};

}  // namespace vl::test
