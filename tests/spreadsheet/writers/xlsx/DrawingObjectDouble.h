/*
 * Supplies hand-set drawing objects to the code that exports sheet drawings. A test fills plain
 * fields, and the overrides hand them back through the interface the writer reads, mostly
 * unchanged; a few answers are derived, such as the child count or whether text is present. The
 * free functions build the costlier inputs: a chart frame, and a geometry assembled from constant
 * guides, points and path actions. The picture store stands apart from these and turns picture
 * bytes into numbered store entries.
 */
#pragma once
// A sheet-drawing object whose every answer the test sets, the paths the Excel export builds, and a
// picture store.
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "UEscherDwgRecords.h"
#include "UXlsBlipStore.h"
#include "XlsxDrawingObjects.h"

namespace vl::xls::fixture {

// The defaults describe a picture kind without a picture, so a test that wants one exported as a
// picture must also set Picture. Geometry, fill, line and chart start as null pointers.
struct TDrawingObjectDouble : IXlsxDrawingObject {
  std::optional<int32_t> Kind = kObjPicture;
  // The numbers run row, row offset, column, column offset, first for the top left corner and then
  // for the bottom right. The default therefore covers exactly the first cell, from the corner of
  // row 0, column 0 to the corner of row 1, column 1.
  TClientAnchor Place = TClientAnchor::Create(TWbAnchorType::MoveAndResize, 0, 0, 0, 0, 1, 0, 1, 0);
  int64_t Id = 1;
  UnicodeString Name, TypeName, Alt;
  bool FormControl = false;
  uint32_t Flags = 0;
  double Degrees = 0;
  IShapeGeomPtr Geom;
  IFillStylePtr FillStyle;
  // Kept apart from FillStyle so that a test can hold a fill and still report the shape as
  // unfilled.
  bool IsFilled = true;
  ILineStylePtr LineStyle;
  bool Picture = false;
  int32_t StorePos = 0;
  int32_t Image = 3;
  // Set for a child of a group, whose place is given in bounds; empty for an object that stands on
  // the sheet by its anchor.
  std::optional<TDrawingBounds> InGroup;
  TDrawingBounds Bounds;
  std::vector<std::shared_ptr<TDrawingObjectDouble>> Children;
  std::optional<TDrawingRichString> TextObject;
  TDrawingAlignment HAlign = TDrawingAlignment::Left;
  int32_t VAlign = 0;
  std::map<int32_t, int32_t> Options;
  bool OwnMargins = false;
  UnicodeString Macro, Link, Range;
  bool Camera = false;
  bool IsPublished = false;
  TDrawingHyperlink Click, Hover;
  // Independent of Kind: an object of kind kObjChart with this left false is a chart that is not
  // an XLSX chart.
  bool ChartFrame = false;
  std::shared_ptr<const IXlsxChart> Chart;
  int32_t Extension = 0;
  UnicodeString ExtensionText;
  bool LockAspect = false;

  std::optional<int32_t> ObjType() const override { return Kind; }
  bool IsXlsxChart() const override { return ChartFrame; }
  std::shared_ptr<const IXlsxChart> XlsxChart() const override { return Chart; }
  int32_t ExtensionKind() const override { return Extension; }
  UnicodeString ExtensionXml() const override { return ExtensionText; }
  bool LockAspectRatio() const override { return LockAspect; }
  // Camera alone is enough to make this true, so a camera test need not set FormControl too.
  bool IsActiveXOrFormControlOrCamera() const override { return FormControl || Camera; }
  bool IsCamera() const override { return Camera; }
  UnicodeString CameraRange() const override { return Range; }
  TClientAnchor Anchor() const override { return Place; }
  int64_t ShapeId() const override { return Id; }
  UnicodeString ShapeName() const override { return Name; }
  UnicodeString ShapeTypeName() const override { return TypeName; }
  UnicodeString AltText() const override { return Alt; }
  uint32_t ShapeFlags() const override { return Flags; }
  double Rotation() const override { return Degrees; }
  IShapeGeomPtr Geometry() const override { return Geom; }
  IFillStylePtr Fill() const override { return FillStyle; }
  bool Filled() const override { return IsFilled; }
  ILineStylePtr Line() const override { return LineStyle; }
  bool HasBlip() const override { return Picture; }
  int32_t BStorePos() const override { return StorePos; }
  int32_t ImageType() const override { return Image; }
  std::optional<TDrawingBounds> ChildAnchor() const override { return InGroup; }
  TDrawingBounds GroupBounds() const override { return Bounds; }
  int32_t ChildCount() const override { return static_cast<int32_t>(Children.size()); }
  // The index must lie from 0 to ChildCount() - 1, as nothing checks it here. Children keeps
  // ownership, so the pointer lasts no longer than the entry.
  const IXlsxDrawingObject* Child(int32_t index) const override { return Children[static_cast<size_t>(index)].get(); }
  bool HasTextObject() const override { return TextObject.has_value(); }
  // Absent text and empty text both give an empty string here; HasTextObject tells them apart.
  TDrawingRichString Text() const override { return TextObject.value_or(TDrawingRichString{}); }
  TDrawingAlignment TextHAlign() const override { return HAlign; }
  int32_t TextVAlign() const override { return VAlign; }
  // A missing id gives no value, which differs from a stored 0: the writer may then use its
  // default or omit the attribute.
  std::optional<int32_t> ShapeOption(int32_t id) const override {
    const auto found = Options.find(id);
    return found == Options.end() ? std::nullopt : std::optional<int32_t>(found->second);
  }
  bool UseTextMargins() const override { return OwnMargins; }
  UnicodeString MacroFormula() const override { return Macro; }
  bool Published() const override { return IsPublished; }
  TDrawingHyperlink ClickLink() const override { return Click; }
  TDrawingHyperlink HoverLink() const override { return Hover; }
  UnicodeString TextLink() const override { return Link; }
};

// The frame of an XLSX chart.
inline std::shared_ptr<TDrawingObjectDouble> ChartFrame(int64_t id, std::shared_ptr<const IXlsxChart> chart) {
  auto frame = std::make_shared<TDrawingObjectDouble>();
  frame->Kind = kObjChart;
  frame->Id = id;
  frame->ChartFrame = true;
  frame->Chart = std::move(chart);
  return frame;
}

inline IShapeGuidePtr Const(double value) { return TShapeGuide_Const(value); }

inline TShapePoint Point(double x, double y) { return TShapePoint::Create(Const(x), Const(y)); }

// A custom geometry of one path in the path's own space: the points become move, lines and cubics by
// count (1 move, then 1 per line or 3 per curve), closed when asked.
inline IShapeGeomPtr PathGeometry(int32_t width, int32_t height, const std::vector<std::vector<TShapePoint>>& segments,
                                  bool close, TShapePathFillMode fill, bool stroke) {
  // The empty name stands in place of a preset's name, since the outline comes from the path added
  // below.
  IShapeGeomPtr geometry = TShapeGeom_Create(u"");
  auto path = std::make_unique<TShapePath>();
  path->Width = width;
  path->Height = height;
  path->Fill = fill;
  path->Stroke = stroke;
  path->ExtrusionOk = true;
  // The first entry must hold a point, and its further points are ignored. For example {{a}, {b},
  // {c, d, e}} gives a move to a, a line to b and a curve through c and d to e.
  for (size_t i = 0; i < segments.size(); ++i) {
    if (i == 0)
      path->Actions.push_back(std::make_unique<TShapeActionMoveTo>(segments[i][0]));
    else if (segments[i].size() == 1)
      path->Actions.push_back(std::make_unique<TShapeActionLineTo>(segments[i][0]));
    else
      path->Actions.push_back(std::make_unique<TShapeActionCubicBezierTo>(segments[i]));
  }
  if (close) path->Actions.push_back(std::make_unique<TShapeActionClose>());
  // The geometry takes over the path, so path is null from here on.
  geometry->PathList().push_back(std::move(path));
  return geometry;
}

struct TPictureStore {
  // Declared before store because store's initializer takes its address: members are built in this
  // order and destroyed in reverse, so the cache outlives the store.
  TEscherDwgGroupCache group;
  std::unique_ptr<TEscherBStoreRecord> store = std::make_unique<TEscherBStoreRecord>(
      TEscherRecordHeader::Create(0x0F, TEscherBStoreRecord::Type, 0), nullptr, nullptr, &group);

  // The entry showing the picture, numbered anew.
  TEscherBSERecord* Add(const TBytes& picture, TXlsImgType kind) {
    TEscherBSERecord* entry = store->AddEntry(EscherGraphToBSE::Convert(picture, kind, &group, nullptr));
    // Runs after the entry is in the store, so that the new entry is numbered as well.
    store->FixBSEPositions();
    return entry;
  }
};

}  // namespace vl::xls::fixture
