/*
 * Writes a sheet's drawing part: the part and its relationship, then one anchor per saved object
 * with the object's XML inside. WriteActualDrawing chooses the anchor type, the anchor methods
 * place the object through sizes_, and WriteEG_ObjectChoices picks the shape, picture, chart or
 * group form. DrawingMustBeSaved is the common filter, asked at several levels so that a skipped
 * object leaves no empty wrapper or anchor behind. Groups recurse through WriteEG_ObjectChoices,
 * and sizes_ is valid only while WriteDrawing runs.
 */
#include "KV_SysUtils.h"
#include "OpenXmlWriter.h"
#include "RowColSize.h"
#include "Sheet.h"
#include "XlsxDrawingWriter.h"
#include "XlsxRelationshipTypes.h"

namespace vl::xls {

namespace {

int64_t PixelsToEmu(double pixels) { return TDrawingCoordinate::FromPixels(pixels).Emu; }

}  // namespace

UnicodeString TXlsxDrawingWriter::DefaultObjName(int32_t kind) {
  switch (kind) {
    case 0: return u"Group";
    case 1: return u"Line";
    case 2: return u"Rectangle";
    case 3: return u"Oval";
    case 4: return u"Arc";
    case 5: return u"Chart";
    case 6: return u"Text";
    case 7: return u"Button";
    case 8: return u"Picture";
    case 9: return u"Polygon";
    case 11: return u"CheckBox";
    case 12: return u"OptionButton";
    case 13: return u"EditBox";
    case 14: return u"Label";
    case 15: return u"DialogBox";
    case 16: return u"Spinner";
    case 17: return u"ScrollBar";
    case 18: return u"ListBox";
    case 19: return u"GroupBox";
    case 20: return u"ComboBox";
    case 25: return u"Comment";
    default: return {};
  }
}

UnicodeString TXlsxDrawingWriter::GetObjName(const IXlsxDrawingObject& object) {
  // A name set on the object wins. Otherwise one is built from the kind and the shape id, so an
  // unnamed rectangle with id 7 becomes "Rectangle 7".
  UnicodeString name = object.ShapeName();
  if (!name.empty()) return name;
  const int32_t kind = object.ObjType().value_or(-1);
  name = kind == kObjOfficeDrawing ? object.ShapeTypeName() : DefaultObjName(kind);
  return name + u" " + IntToStr(object.ShapeId());
}

// Decides whether an object gets any XML in the drawing. An object without a kind is never saved.
// Groups, charts and pictures can be saved on any sheet type, the other kinds only on a worksheet,
// so a line (kind 1) on a chart sheet is dropped.
bool TXlsxDrawingWriter::DrawingMustBeSaved(TSheetType sheet_kind, const IXlsxDrawingObject& object) {
  const std::optional<int32_t> kind = object.ObjType();
  if (!kind) return false;
  const bool worksheet = sheet_kind == TSheetType::stWorksheet;
  switch (*kind) {
    case kObjGroup: return true;
    case kObjChart: return object.IsXlsxChart();
    // A picture needs image data, and an ActiveX picture also a shape id that is not negative.
    case kObjPicture: return object.HasBlip() && (!object.IsActiveX() || object.ShapeId() >= 0);
    // Drop-downs that belong to a filter or a data validation are left out of the drawing.
    case kObjComboBox: return worksheet && !object.IsFilterOrValidationDropDown();
    case 10:
    case 15: return false;
    // Kinds 21 to 29 are excluded, so a comment (25) is not written here, while kind 30 passes on
    // a worksheet.
    default: return *kind >= 1 && *kind <= 30 && (*kind < 21 || *kind > 29) && worksheet;
  }
}

void TXlsxDrawingWriter::WriteDrawing(int32_t rel_number, const TSheet& sheet, const UnicodeString& sheet_part, int32_t n,
                                      const std::vector<const IXlsxDrawingObject*>& objects) {
  writer_.CreatePart(u"/xl/drawings/drawing" + IntToStr(n) + u".xml",
                     u"application/vnd.openxmlformats-officedocument.drawing+xml");
  writer_.CreateRelationshipFromUri(sheet_part, XlsxRelationshipTypes::Ecma(u"drawing"), rel_number);
  // The anchor methods need row and column sizes to turn cell offsets into pixels. The object
  // lives on this stack frame and sizes_ merely points at it.
  RowColSize sizes(100, const_cast<TSheet&>(sheet), 1.0, 1.0);
  sizes_ = &sizes;
  sheet_and_id_ = {&sheet, n};
  // Elements written without an explicit prefix use xdr from here on; inner scopes switch to a for
  // DrawingML main content.
  const TXlsxPrefixScope prefix(writer_, u"xdr");
  try {
    writer_.WriteStartDocument(u"wsDr", u"xdr", OpenXmlNamespaces::kSpreadsheetDrawing);
    // Both prefixes are declared once on the root, so nested elements can use a and r without
    // declaring them again.
    writer_.WriteAttNs(u"xmlns", u"a", {}, OpenXmlNamespaces::kDrawingMain);
    writer_.WriteAttNs(u"xmlns", u"r", {}, OpenXmlNamespaces::kRelationships);
    WriteActualDrawing(sheet.Get_SheetType(), objects);
    writer_.WriteEndDocument();
  } catch (...) {
    // The pointer has to be cleared on the error path too, or it would outlive the local
    // RowColSize it points to.
    sizes_ = nullptr;
    throw;
  }
  sizes_ = nullptr;
}

void TXlsxDrawingWriter::WriteActualDrawing(TSheetType sheet_kind, const std::vector<const IXlsxDrawingObject*>& objects) {
  for (const IXlsxDrawingObject* object : objects) {
    // The wrapper goes around the whole anchor, and its result must reach WriteEndAlternateContent
    // so that the closing calls match the opening ones.
    const bool alternate = WriteStartAlternateContent(sheet_kind, *object);
    switch (object->Anchor().CellAnchorType) {
      case TCellAnchorType::Absolute: WriteAbsoluteAnchor(sheet_kind, *object); break;
      case TCellAnchorType::OneCell: WriteOneCellAnchor(sheet_kind, *object); break;
      case TCellAnchorType::TwoCell: WriteTwoCellAnchor(sheet_kind, *object); break;
    }
    WriteEndAlternateContent(alternate);
  }
}

bool TXlsxDrawingWriter::WriteStartAlternateContent(TSheetType sheet_kind, const IXlsxDrawingObject& object) {
  // The save test is repeated here because the anchor method will skip such an object, which would
  // leave a Choice with nothing in it.
  if (!object.IsActiveXOrFormControlOrCamera() || !DrawingMustBeSaved(sheet_kind, object)) return false;
  writer_.WriteStartElement(u"AlternateContent", false, u"mc", OpenXmlNamespaces::kMarkupCompatibility);
  writer_.WriteStartElement(u"Choice", false, u"mc", {});
  // Binds a14 for everything inside the Choice. WriteControlShapeId and WriteCameraTool use that
  // prefix without declaring it.
  writer_.WriteAttNs(u"xmlns", u"a14", {}, OpenXmlNamespaces::kDrawingML2010);
  writer_.WriteAtt(u"Requires", u"a14");
  return true;
}

void TXlsxDrawingWriter::WriteEndAlternateContent(bool alternate) {
  if (!alternate) return;
  writer_.WriteEndElement();
  // The Fallback is left empty, so a reader that does not understand a14 shows nothing for this
  // object. It has to follow the Choice.
  writer_.WriteStartElement(u"Fallback", false, u"mc", {});
  writer_.WriteEndElement();
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WriteMarker(std::u16string_view name, int32_t dx_pixels, int32_t dy_pixels, int32_t col,
                                     int32_t row) {
  writer_.WriteStartElement(name, false);
  // Columns and rows arrive counted from 1, but the file counts from 0: column 3, row 5 is written
  // as col 2, row 4. The offsets within the cell change from pixels to EMU.
  writer_.WriteElement(u"col", IntToStr(col - 1), false);
  writer_.WriteElement(u"colOff", IntToStr(PixelsToEmu(dx_pixels)), false);
  writer_.WriteElement(u"row", IntToStr(row - 1), false);
  writer_.WriteElement(u"rowOff", IntToStr(PixelsToEmu(dy_pixels)), false);
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WriteTwoCellAnchor(TSheetType sheet_kind, const IXlsxDrawingObject& object) {
  if (!DrawingMustBeSaved(sheet_kind, object)) return;
  // Inc supplies the 1-based cells that WriteMarker expects before it subtracts 1 again.
  const TClientAnchor anchor = object.Anchor().Inc();
  writer_.WriteStartElement(u"twoCellAnchor", false);
  // Any other anchor type writes no editAs, which leaves the format's default of moving and
  // resizing with the cells.
  if (anchor.AnchorType == TWbAnchorType::MoveAndDontResize)
    writer_.WriteAtt(u"editAs", u"oneCell");
  else if (anchor.AnchorType == TWbAnchorType::DontMoveAndDontResize)
    writer_.WriteAtt(u"editAs", u"absolute");
  // The schema fixes the order of the children: from, to, the object, then clientData.
  WriteMarker(u"from", anchor.Dx1Pix(*sizes_), anchor.Dy1Pix(*sizes_), anchor.Col1, anchor.Row1);
  WriteMarker(u"to", anchor.Dx2Pix(*sizes_), anchor.Dy2Pix(*sizes_), anchor.Col2, anchor.Row2);
  WriteEG_ObjectChoices(sheet_kind, object);
  WriteClientData(object);
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WriteOneCellAnchor(TSheetType sheet_kind, const IXlsxDrawingObject& object) {
  if (!DrawingMustBeSaved(sheet_kind, object)) return;
  const TClientAnchor anchor = object.Anchor().Inc();
  double height = 0, width = 0;
  // One cell fixes the top left corner, so only the size is calculated. Height comes before width
  // both here and in WriteExt.
  anchor.CalcImageCoords(*sizes_, height, width);
  writer_.WriteStartElement(u"oneCellAnchor", false);
  WriteMarker(u"from", anchor.Dx1Pix(*sizes_), anchor.Dy1Pix(*sizes_), anchor.Col1, anchor.Row1);
  WriteExt(u"ext", PixelsToEmu(height), PixelsToEmu(width));
  WriteEG_ObjectChoices(sheet_kind, object);
  WriteClientData(object);
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WriteAbsoluteAnchor(TSheetType sheet_kind, const IXlsxDrawingObject& object) {
  if (!DrawingMustBeSaved(sheet_kind, object)) return;
  const TClientAnchor anchor = object.Anchor().Inc();
  double top = 0, left = 0, width = 0, height = 0;
  // An absolute anchor names no cell, so position and size are both calculated from the cell
  // anchor with the current row and column sizes.
  anchor.CalcImageCoords(*sizes_, top, left, width, height);
  writer_.WriteStartElement(u"absoluteAnchor", false);
  WriteOffs(u"pos", PixelsToEmu(top), PixelsToEmu(left));
  WriteExt(u"ext", PixelsToEmu(height), PixelsToEmu(width));
  WriteEG_ObjectChoices(sheet_kind, object);
  WriteClientData(object);
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WriteClientData(const IXlsxDrawingObject& object) {
  writer_.WriteStartElement(u"clientData", false);
  writer_.WriteAtt(u"fLocksWithSheet", object.Locked(), true);
  writer_.WriteAtt(u"fPrintsWithSheet", object.Printable(), true);
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WriteEG_ObjectChoices(TSheetType sheet_kind, const IXlsxDrawingObject& object) {
  // Repeats the anchor methods' test for callers that come without an anchor, namely WriteGroup
  // and WriteObject. It also guarantees that ObjType holds a value for the dereference below.
  if (!DrawingMustBeSaved(sheet_kind, object)) return;
  switch (*object.ObjType()) {
    case kObjGroup: WriteGroup(sheet_kind, object); break;
    case 1:
    case 2:
    case 3:
    case 4:
    case kObjText:
    case 9:
    case 13:
    case kObjOfficeDrawing: WriteOfficeDrawing(object); break;
    case kObjChart: WriteChartOrExtension(object); break;
    case kObjPicture:
      // An ActiveX control has the picture kind but is written as a shape, like the form controls.
      if (object.IsActiveX())
        WriteShape(object);
      else
        WritePic(object);
      break;
    default:
      // Kinds that pass the filter but have no case above are written only if they are controls;
      // otherwise nothing comes out.
      if (IsControl(object)) WriteShape(object);
      break;
  }
}

// Tells controls from ordinary shapes by kind, except that a picture counts only when it is
// ActiveX. Edit boxes (13) are not in the list and go through WriteOfficeDrawing instead.
bool TXlsxDrawingWriter::IsControl(const IXlsxDrawingObject& object) {
  const int32_t kind = object.ObjType().value_or(-1);
  if (kind == kObjPicture) return object.IsActiveX();
  return kind == 7 || kind == 11 || kind == 12 || kind == 14 || (kind >= 16 && kind <= 20);
}

void TXlsxDrawingWriter::WriteCNvPr(const IXlsxDrawingObject& object) {
  writer_.WriteStartElement(u"cNvPr", false);
  writer_.WriteAtt(u"id", object.ShapeId());
  writer_.WriteAtt(u"name", GetObjName(object), false);
  writer_.WriteAtt(u"descr", object.AltText());
  // A control is hidden here even when it is visible, because its VML shape stands for it;
  // WriteControlShapeId links the two.
  writer_.WriteAtt(u"hidden", !object.Visible() || IsControl(object), false);
  if (IsControl(object)) WriteControlShapeId(object);
  WriteDrawingHLink(u"hlinkClick", object.ClickLink());
  WriteDrawingHLink(u"hlinkMouseOver", object.HoverLink());
  writer_.WriteEndElement();
}

// The control's or camera's VML shape, "_x0000_s" + id once the writer escapes the U+0000.
UnicodeString TXlsxDrawingWriter::VmlShapeId(const IXlsxDrawingObject& object) {
  return UnicodeString(1, u'\0') + u"s" + IntToStr(object.ShapeId());
}

// Ties the control's drawing shape to its VML shape.
void TXlsxDrawingWriter::WriteControlShapeId(const IXlsxDrawingObject& object) {
  const TXlsxPrefixScope prefix(writer_, u"a");
  writer_.WriteStartElement(u"extLst", false);
  writer_.WriteStartElement(u"ext", false);
  writer_.WriteAtt(u"uri", u"{63B3BB69-23CF-44E3-9099-C40C66FF867C}");
  writer_.WriteStartElement(u"compatExt", false, u"a14", {});
  writer_.WriteAtt(u"spid", VmlShapeId(object));
  writer_.WriteEndElement();
  writer_.WriteEndElement();
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WriteShape(const IXlsxDrawingObject& object, bool keep_fragments) {
  writer_.WriteStartElement(u"sp");
  // This call adds attributes to the element just opened, so it has to come before the first
  // child. The same holds in WritePic and WriteChartOrExtension.
  WriteMacroAndPublished(object);
  writer_.WriteAtt(u"textlink", object.TextLink());
  writer_.WriteStartElement(u"nvSpPr");
  WriteCNvPr(object);
  writer_.WriteStartElement(u"cNvSpPr", false);
  writer_.WriteEndElement();
  writer_.WriteEndElement();
  // Properties, style and text body follow the non-visual part in the order the schema demands.
  WriteSpPr(object);
  WriteStyle(object);
  WriteTxBody(object, keep_fragments);
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WriteMacroAndPublished(const IXlsxDrawingObject& object) {
  writer_.WriteAtt(u"macro", object.MacroFormula());
  writer_.WriteAtt(u"fPublished", object.Published(), false);
}

void TXlsxDrawingWriter::WritePic(const IXlsxDrawingObject& object) {
  writer_.WriteStartElement(u"pic");
  WriteMacroAndPublished(object);
  writer_.WriteStartElement(u"nvPicPr", false);
  WriteCNvPr(object);
  writer_.WriteStartElement(u"cNvPicPr", false);
  writer_.WriteAtt(u"preferRelativeResize", object.PreferRelativeSize(), true);
  {
    // The locks and the camera extension belong to DrawingML main. The block ends the a scope
    // before the picture's own elements continue.
    const TXlsxPrefixScope prefix(writer_, u"a");
    writer_.WriteStartElement(u"picLocks");
    writer_.WriteAtt(u"noChangeAspect", object.LockAspectRatio(), false);
    writer_.WriteEndElement();
    if (object.IsCamera()) WriteCameraTool(object);
  }
  writer_.WriteEndElement();
  writer_.WriteEndElement();
  if (object.HasBlip()) WriteDrawingBlipFill(object);
  WriteSpPr(object);
  writer_.WriteEndElement();
}

// Adds the camera's source range and VML shape id as an extension. It expects the caller's a scope
// to be active and a14 to be bound, which the Choice around a camera object does.
void TXlsxDrawingWriter::WriteCameraTool(const IXlsxDrawingObject& object) {
  writer_.WriteStartElement(u"extLst");
  writer_.WriteStartElement(u"ext");
  writer_.WriteAtt(u"uri", u"{84589F7E-364E-4C9E-8A38-B11213B215E9}");
  writer_.WriteStartElement(u"cameraTool", false, u"a14", {});
  writer_.WriteAtt(u"cellRange", object.CameraRange());
  writer_.WriteAtt(u"spid", VmlShapeId(object));
  writer_.WriteEndElement();
  writer_.WriteEndElement();
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WriteDrawingBlipFill(const IXlsxDrawingObject& object) {
  const TCropArea crop = object.CropArea();
  // Crop values are fixed point with 65536 as the whole, so 16384 becomes 0.25. Negative crops
  // become 0, and WriteRelativeRect then leaves that side out.
  const auto fraction = [](int32_t value) { return value < 0 ? 0.0 : value / 65536.0; };
  // The picture is dressed up as a stretched blip fill so that WriteBlipFill can serve both
  // pictures and shape fills. A dpi of 0 keeps that attribute from being written.
  const TBlipFill fill(0, true,
                       TBlip_Create(TBlipCompression::None, {}, object.LinkedFileName(), GetContentType(object.ImageType()),
                                    std::nullopt, object.BStorePos()),
                       TDrawingRelativeRect::Create(fraction(crop.CropFromLeft), fraction(crop.CropFromTop),
                                                    fraction(crop.CropFromRight), fraction(crop.CropFromBottom)),
                       std::make_shared<TBlipFillStretch>(TDrawingRelativeRect::Create()));
  // The element takes xdr explicitly while its content is in a, so the scope starts after this
  // line.
  writer_.WriteStartElement(u"blipFill", false, u"xdr", {});
  const TXlsxPrefixScope prefix(writer_, u"a");
  WriteBlipFill(fill);
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WriteGroup(TSheetType sheet_kind, const IXlsxDrawingObject& object) {
  writer_.WriteStartElement(u"grpSp");
  writer_.WriteStartElement(u"nvGrpSpPr", false);
  WriteCNvPr(object);
  writer_.WriteStartElement(u"cNvGrpSpPr", false);
  writer_.WriteEndElement();
  writer_.WriteEndElement();
  writer_.WriteStartElement(u"grpSpPr");
  {
    const TXlsxPrefixScope prefix(writer_, u"a");
    // The group passes its own bounds along with the object, and the children follow only after
    // grpSpPr is closed.
    WriteXfrm(object, object.GroupBounds(), true);
  }
  writer_.WriteEndElement();
  for (int32_t i = 0; i < object.ChildCount(); ++i) {
    const IXlsxDrawingObject* child = object.Child(i);
    // A null child is skipped. A child that fails the save test adds nothing, so a group on a
    // chart sheet is still written but without its rectangles.
    if (!child) continue;
    // Each child decides on its own compatibility wrapper, so a form control inside a group gets
    // its a14 Choice just as it would at the top level.
    const bool alternate = WriteStartAlternateContent(sheet_kind, *child);
    WriteEG_ObjectChoices(sheet_kind, *child);
    WriteEndAlternateContent(alternate);
  }
  writer_.WriteEndElement();
}

}  // namespace vl::xls
