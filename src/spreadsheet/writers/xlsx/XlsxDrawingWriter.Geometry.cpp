/*
 * Turns a drawing object's position, geometry, fill and outline into the DrawingML shape
 * properties of a sheet drawing. Control starts in WriteSpPr, which writes the transform, then the
 * geometry, then the fill and line; WriteGeom chooses between a named preset and a custom outline,
 * and the custom branch walks guides, handles, connection points and paths. Output goes straight
 * to the shared writer_, so call order is element order and each start must be paired with one
 * end. Coordinates and angles that may be formulas go out as a guide name or a literal value.
 */
#include "KV_SysExceptions.h"
#include "OpenXmlWriter.h"
#include "XlsxDrawingWriter.h"

namespace vl::xls {

namespace {

// A null guide gives empty text, so callers can pass optional guides such as a missing bound
// without testing them first.
UnicodeString TextForm(const IShapeGuidePtr& guide) { return guide ? guide->NameOrValue() : UnicodeString(); }

}  // namespace

// The name table starts at mode 2: mode 2 reads entry 0, "gray", and mode 10 reads entry 8,
// "hidden". Modes 0, 1 and anything above 10 or below zero give empty text.
UnicodeString TXlsxDrawingWriter::GetBWMode(int32_t mode) {
  static constexpr const char16_t* kNames[] = {u"gray",       u"ltGray", u"invGray", u"grayWhite", u"blackGray",
                                               u"blackWhite", u"black",  u"white",   u"hidden"};
  return mode >= 2 && mode <= 10 ? kNames[mode - 2] : u"";
}

UnicodeString TXlsxDrawingWriter::GetPathFill(TShapePathFillMode fill) { return ShapePathFillModeName(static_cast<int32_t>(fill)); }

// The spPr element opens under the caller's prefix and only its children use "a", which is why the
// prefix scope is created after the start element. The children follow the schema sequence of
// transform, geometry, fill, line, extension list, so these calls cannot be reordered.
void TXlsxDrawingWriter::WriteSpPr(const IXlsxDrawingObject& object) {
  writer_.WriteStartElement(u"spPr", false);
  writer_.WriteAtt(u"bwMode", GetBWMode(object.BwMode()));
  const TXlsxPrefixScope prefix(writer_, u"a");
  WriteXfrm(object, std::nullopt, true);
  WriteGeom(object.Geometry());
  // No fill element is written for a null fill, whereas the line is handed to WriteLn whatever it
  // is.
  if (const IFillStylePtr fill = object.Fill()) WriteFill(fill, object.Filled());
  WriteLn(object.Line());
  if (object.ShadowObscured()) {
    writer_.WriteStartElement(u"extLst");
    writer_.WriteStartElement(u"ext");
    writer_.WriteAtt(u"uri", u"{53640926-AAD7-44D8-BBD7-CCE9431645EC}");
    // This element belongs to the 2010 namespace, so it names its own prefix instead of taking the
    // "a" in force for its parents.
    writer_.WriteStartElement(u"shadowObscured", false, u"a14", OpenXmlNamespaces::kDrawingML2010);
    writer_.WriteAtt(u"val", u"1");
    writer_.WriteEndElement();
    writer_.WriteEndElement();
    writer_.WriteEndElement();
  }
  writer_.WriteEndElement();
}

// Takes y before x, matching the Top, Left order at the call sites, but writes x first. Both are
// plain int64_t, so swapped arguments would compile without complaint; WriteExt has the same order
// with cy before cx.
void TXlsxDrawingWriter::WriteOffs(std::u16string_view name, int64_t y, int64_t x) {
  writer_.WriteStartElement(name, false);
  writer_.WriteAtt(u"x", x);
  writer_.WriteAtt(u"y", y);
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WriteExt(std::u16string_view name, int64_t cy, int64_t cx) {
  writer_.WriteStartElement(name, false);
  writer_.WriteAtt(u"cx", cx);
  writer_.WriteAtt(u"cy", cy);
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WriteXfrm(const IXlsxDrawingObject& object, const std::optional<TDrawingBounds>& group_bounds,
                                   bool deferred) {
  writer_.WriteStartElement(u"xfrm", deferred);
  WriteXfrmContent(object, group_bounds);
  writer_.WriteEndElement();
}

// Fills an already open transform element. Group bounds are given for a group only; without them
// the child coordinate space is left out.
void TXlsxDrawingWriter::WriteXfrmContent(const IXlsxDrawingObject& object,
                                          const std::optional<TDrawingBounds>& group_bounds) {
  const bool flip_h = (object.ShapeFlags() & kShapeFlipH) != 0, flip_v = (object.ShapeFlags() & kShapeFlipV) != 0;
  // A single flip mirrors the shape and so reverses the sense of rotation, while two flips cancel
  // out. A rotation of 30 is written as -30 with flipH alone, and as 30 with both flips or none.
  writer_.WriteAttAsAngle(u"rot", flip_h != flip_v ? -object.Rotation() : object.Rotation(), 0);
  writer_.WriteAtt(u"flipH", flip_h, false);
  writer_.WriteAtt(u"flipV", flip_v, false);
  // The object's own child anchor wins, then the group bounds, then an all-zero rectangle, so off
  // and ext are written in every case.
  const TDrawingBounds place = object.ChildAnchor().value_or(group_bounds.value_or(TDrawingBounds{}));
  WriteOffs(u"off", place.Top, place.Left);
  WriteExt(u"ext", place.Bottom - place.Top, place.Right - place.Left);
  // The child space equals the group bounds. For a group without a child anchor, off/ext and
  // chOff/chExt are then identical, so children are neither moved nor scaled: Left 100 and Right
  // 400 give a cx of 300 in both.
  if (group_bounds) {
    WriteOffs(u"chOff", group_bounds->Top, group_bounds->Left);
    WriteExt(u"chExt", group_bounds->Bottom - group_bounds->Top, group_bounds->Right - group_bounds->Left);
  }
}

// An empty geometry name is what marks a custom outline; a null geometry falls back to the preset
// "rect".
void TXlsxDrawingWriter::WriteGeom(const IShapeGeomPtr& geometry) {
  const TXlsxPrefixScope prefix(writer_, u"a");
  const IShapeGeomPtr used = geometry ? geometry : TShapeGeom_Create(u"rect");
  if (!used->Name().empty())
    WritePrstGeom(*used);
  else
    WriteCustGeom(*used);
}

void TXlsxDrawingWriter::WritePrstGeom(IShapeGeom& geometry) {
  writer_.WriteStartElement(u"prstGeom", false);
  writer_.WriteAtt(u"prst", geometry.Name());
  WriteGuides(u"avLst", geometry.AvList());
  writer_.WriteEndElement();
}

// The child order is the schema's sequence. The list elements are written even when they hold
// nothing, while rect appears only if the geometry has a text rectangle.
void TXlsxDrawingWriter::WriteCustGeom(IShapeGeom& geometry) {
  writer_.WriteStartElement(u"custGeom", false);
  WriteGuides(u"avLst", geometry.AvList());
  WriteGuides(u"gdLst", geometry.GdList());
  writer_.WriteStartElement(u"ahLst", false);
  for (const auto& handle : geometry.AhList()) WriteAdjustHandle(*handle);
  writer_.WriteEndElement();
  writer_.WriteStartElement(u"cxnLst", false);
  for (const TShapeConnection& connection : geometry.ConnList()) WriteCxn(connection);
  writer_.WriteEndElement();
  if (geometry.TextRect()) WriteRect(*geometry.TextRect());
  writer_.WriteStartElement(u"pathLst", false);
  for (const auto& path : geometry.PathList()) WritePath(*path);
  writer_.WriteEndElement();
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WriteGuides(std::u16string_view name, const TShapeGuideList& guides) {
  writer_.WriteStartElement(name, false);
  for (int32_t i = 0; i < guides.Get_Count(); ++i) {
    const IShapeGuidePtr& guide = guides.Get_Item(i);
    // Other parts refer to a guide by its name, so a null or nameless entry is dropped. One with a
    // name but no formula is still written.
    if (!guide || guide->Name().empty()) continue;
    writer_.WriteStartElement(u"gd");
    writer_.WriteAtt(u"name", guide->Name());
    if (guide->Fmla()) writer_.WriteAtt(u"fmla", guide->Fmla()->XlsxString());
    writer_.WriteEndElement();
  }
  writer_.WriteEndElement();
}

// Both handle kinds share one layout of six names, three for each axis, so a single loop serves
// them once the dynamic type has picked the table.
void TXlsxDrawingWriter::WriteAdjustHandle(const TShapeAdjustHandle& handle) {
  static constexpr const char16_t* kXY[] = {u"gdRefX", u"minX", u"maxX", u"gdRefY", u"minY", u"maxY"};
  static constexpr const char16_t* kPolar[] = {u"gdRefR", u"minR", u"maxR", u"gdRefAng", u"minAng", u"maxAng"};
  const char16_t* const* names = nullptr;
  if (dynamic_cast<const TShapeAdjustHandleXY*>(&handle)) {
    writer_.WriteStartElement(u"ahXY");
    names = kXY;
  } else if (dynamic_cast<const TShapeAdjustHandlePolar*>(&handle)) {
    writer_.WriteStartElement(u"ahPolar");
    names = kPolar;
  } else {
    // Raised before a handle element is opened, but the enclosing lists have already been started.
    throw EInvalidCast(u"Invalid class typecast");
  }
  // The guides are kept as reference 1, reference 2, then the bounds of 1, then those of 2.
  const IShapeGuidePtr* guides = handle.Guides;
  const IShapeGuidePtr ordered[2][3] = {{guides[0], guides[2], guides[3]}, {guides[1], guides[4], guides[5]}};
  for (int axis = 0; axis < 2; ++axis) {
    // Without its reference guide an axis writes nothing, even if bounds are set. For axis 1 the
    // names start at index 3, so an XY handle writes gdRefY, minY and maxY.
    if (!ordered[axis][0]) continue;
    writer_.WriteAtt(names[axis * 3], ordered[axis][0]->Name());
    writer_.WriteAtt(names[axis * 3 + 1], TextForm(ordered[axis][1]));
    writer_.WriteAtt(names[axis * 3 + 2], TextForm(ordered[axis][2]));
  }
  WritePt(u"pos", handle.Pos);
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WriteCxn(const TShapeConnection& connection) {
  writer_.WriteStartElement(u"cxn");
  writer_.WriteAtt(u"ang", TextForm(connection.Ang));
  WritePt(u"pos", connection.Pos);
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WriteRect(const TShapeTextRect& rect) {
  writer_.WriteStartElement(u"rect");
  writer_.WriteAtt(u"l", TextForm(rect.Left));
  writer_.WriteAtt(u"t", TextForm(rect.Top));
  writer_.WriteAtt(u"r", TextForm(rect.Right));
  writer_.WriteAtt(u"b", TextForm(rect.Bottom));
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WritePt(std::u16string_view name, const TShapePoint& point) {
  writer_.WriteStartElement(name);
  writer_.WriteAtt(u"x", point.X.NameOrValue());
  writer_.WriteAtt(u"y", point.Y.NameOrValue());
  writer_.WriteEndElement();
}

// Zero sizes and true flags are passed as defaults alongside the values, matching what DrawingML
// assumes when these attributes are absent.
void TXlsxDrawingWriter::WritePath(const TShapePath& path) {
  writer_.WriteStartElement(u"path");
  writer_.WriteAtt(u"w", path.Width, 0);
  writer_.WriteAtt(u"h", path.Height, 0);
  writer_.WriteAtt(u"fill", GetPathFill(path.Fill));
  writer_.WriteAtt(u"stroke", path.Stroke, true);
  writer_.WriteAtt(u"extrusionOk", path.ExtrusionOk, true);
  // Each handled kind opens exactly one element and leaves it open for the shared end call below
  // the switch. The static casts rely on Kind() agreeing with the action's real class.
  for (const auto& action : path.Actions) {
    switch (action->Kind()) {
      case TShapeActionKind::Close:
        writer_.WriteStartElement(u"close", false);
        break;
      case TShapeActionKind::MoveTo:
      case TShapeActionKind::LineTo:
        writer_.WriteStartElement(action->Kind() == TShapeActionKind::MoveTo ? u"moveTo" : u"lnTo", false);
        WritePt(u"pt", static_cast<const TShapeActionPointTo&>(*action).Point);
        break;
      case TShapeActionKind::ArcTo: {
        const auto& arc = static_cast<const TShapeActionArcTo&>(*action);
        writer_.WriteStartElement(u"arcTo", false);
        writer_.WriteAtt(u"wR", TextForm(arc.WR));
        writer_.WriteAtt(u"hR", TextForm(arc.HR));
        writer_.WriteAtt(u"stAng", TextForm(arc.StAng));
        writer_.WriteAtt(u"swAng", TextForm(arc.SwAng));
        break;
      }
      case TShapeActionKind::CubicBezierTo:
      case TShapeActionKind::QuadBezierTo:
        writer_.WriteStartElement(action->Kind() == TShapeActionKind::CubicBezierTo ? u"cubicBezTo" : u"quadBezTo", false);
        // Points go out in stored order, control points before the end point as DrawingML reads
        // them; their number is not checked here.
        for (const TShapePoint& point : static_cast<const TShapeActionBezierTo&>(*action).Points) WritePt(u"pt", point);
        break;
      // Continues the for loop, skipping the end call, because no element was opened for an
      // unknown kind.
      default: continue;
    }
    writer_.WriteEndElement();
  }
  writer_.WriteEndElement();
}

}  // namespace vl::xls
