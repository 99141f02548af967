// What a cell grid can show of a page's vector graphics: straight horizontal and vertical lines, and
// filled rectangles as backgrounds.
#include "XlsOutputDevice.h"

#include "analysis/Graphic.Page.h"
#include "export/excel/Adapter.Spreadsheet.DudiDur.h"
#include "graphic/Graphic.Objects.h"

namespace vl::excel {

namespace {

bool IsLineOrRect(TVisualForm AForm) {
  return AForm == TVisualForm::vfHorzLine || AForm == TVisualForm::vfVertLine || AForm == TVisualForm::vfRect;
}

}  // namespace

// Walks nested regions and hands their paths to WritePath; soft mask regions are left out with all
// they contain.
void TXlsOutputDevice::WriteElements(TCustomGraphicRegion& ARegion, int32_t ADepth) {
  // Bounds the recursion; regions nested deeper are skipped together with their paths.
  if (ADepth > MaxRegionDepth) return;
  if (ARegion.FRegionType == TRegionType::rtTable) WriteTablePaths(ARegion.GetDimRect());
  for (TCustomGraphic* item : ARegion.FList) {
    if (item->FGraphicType == TGraphicType::gtPath)
      WritePath(static_cast<TPdfPath&>(*item));
    else if (item->FGraphicType == TGraphicType::gtRegion && !IsSoftmaskRegion(item))
      WriteElements(static_cast<TCustomGraphicRegion&>(*item), ADepth + 1);
  }
}

// A recognised table keeps its rules as its borders, not as items: they are the page's paths over it.
void TXlsOutputDevice::WriteTablePaths(const TPdfRect& ATable) {
  TPdfPathList& paths = *FPage->GetGraphicObjects()->FPathList;
  for (int32_t i = 0; i < paths.GetCount(); ++i) {
    auto& path = static_cast<TPdfPath&>(*paths.GetList(i));
    // Overlap is enough, so a path can be reached from two tables, or from a table and a region's
    // item list. WritePath lets it through once.
    if (RectsOverlap(path.GetDimRect(), ATable, 2.0)) WritePath(path);
  }
}

void TXlsOutputDevice::WritePath(TPdfPath& APath) {
  // Keyed by address, so ResetPageObjects has to empty the set before another page's paths can
  // reuse one. Paths of an unsuitable form are entered too and not examined again.
  if (!FWrittenPaths.insert(&APath).second) return;
  const TGeometricForm form = APath.GetGeometricForm();
  if (form != TGeometricForm::gfHorzLine && form != TGeometricForm::gfVertLine && form != TGeometricForm::gfRect) return;
  // A path that is both filled and stroked yields a background or line from its fill and lines
  // from its outline.
  if (APath.FPathType == TPathType::ptFill || APath.FPathType == TPathType::ptFillStroke) WriteFill(APath);
  if (APath.FPathType == TPathType::ptStroke || APath.FPathType == TPathType::ptFillStroke) WriteStroke(APath);
}

void TXlsOutputDevice::WriteStroke(TPdfPath& APath) {
  const TVisualForm form = APath.GetVisualForm();
  if (!IsLineOrRect(form)) return;
  // The box of the first subpath's shapes, curves by their flattened points.
  const TPdfRect r = GetShapesBounds(APath.GetShapes());
  auto add = [this, &APath](TVisualForm AForm, const TPdfRect& ASegment) {
    FLineInfos.push_back({AForm, APath.FOutline.LineWidth, APath.FOutline.Color.RGB, ASegment, APath.GetZOrder()});
  };
  if (form == TVisualForm::vfRect) {
    // A stroked rectangle becomes four lines of zero thickness in their geometry; the pen's width
    // is kept apart, and all four carry the path's Z order.
    add(TVisualForm::vfHorzLine, {r.Left, r.Top, r.Right, r.Top});
    add(TVisualForm::vfHorzLine, {r.Left, r.Bottom, r.Right, r.Bottom});
    add(TVisualForm::vfVertLine, {r.Left, r.Top, r.Left, r.Bottom});
    add(TVisualForm::vfVertLine, {r.Right, r.Top, r.Right, r.Bottom});
  } else if (form == TVisualForm::vfHorzLine) {
    // A line has one coordinate across its direction: the top of the box here, the left side
    // below.
    add(TVisualForm::vfHorzLine, {r.Left, r.Top, r.Right, r.Top});
  } else {
    add(TVisualForm::vfVertLine, {r.Left, r.Top, r.Left, r.Bottom});
  }
}

void TXlsOutputDevice::WriteFill(TPdfPath& APath) {
  const TVisualForm form = APath.GetVisualForm();
  if (!IsLineOrRect(form)) return;
  TPdfRect r = APath.GetDimRect();
  const TColor color = APath.FFill.FColor.RGB;
  if (form == TVisualForm::vfRect) {
    FBackgrounds.push_back({r, color, APath.GetZOrder()});
  } else if (form == TVisualForm::vfHorzLine) {
    // A filled shape seen as a line becomes a line along its middle, with its thickness as line
    // width: from 100 to 102 it lies at 101 with width 2. The height is saved first because the
    // edges are then made equal.
    const double height = r.Bottom - r.Top;
    r.Top += height / 2;
    r.Bottom = r.Top;
    FLineInfos.push_back({TVisualForm::vfHorzLine, height, color, r, APath.GetZOrder()});
  } else {
    const double width = r.Right - r.Left;
    r.Left += width / 2;
    r.Right = r.Left;
    FLineInfos.push_back({TVisualForm::vfVertLine, width, color, r, APath.GetZOrder()});
  }
}

}  // namespace vl::excel
