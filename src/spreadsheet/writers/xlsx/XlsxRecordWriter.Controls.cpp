/*
 * Writes a sheet's form and ActiveX controls in two steps. WriteControls puts the controls element
 * into the sheet markup and records each control written in controls_; WriteControlParts later
 * goes through that list and creates the parts that the markup refers to. The two steps number the
 * relationships independently, so they must start from the same counter value and visit the
 * controls in the same order.
 */
#include "KV_SysUtils.h"
#include "OpenXmlWriter.h"
#include "Sheet.h"
#include "UEscherOPTRecord.h"
#include "WbMessages.h"
#include "XlsAdapter_UXlsClientData.h"
#include "XlsxPrefixScope.h"
#include "XlsxRecordWriter.h"
#include "XlsxRelationshipTypes.h"

namespace vl::xls {

namespace R = XlsxRelationshipTypes;

namespace {

constexpr const char16_t* kSpreadsheetDrawing = u"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
constexpr int64_t kEmuPerPixel = 9525;  // 914400 per inch at 96 pixels per inch

struct TControlKinds {
  bool ActiveX = false, Forms = false;
};

bool IsControl(const TMsObj& object) { return object.Get_IsActiveX() || object.Get_IsFormControl(); }

// A group is searched through its members; a control counts when its shape id is above 0 and, for an
// ActiveX control, when it has stored parts.
void CheckOneActiveXAndForm(const TXlsxLegacyShape& shape, TControlKinds& kinds) {
  if (!shape.ClientData) return;
  // Type 0 is a group, which is not a control itself. The search stops early once both flags are
  // set, since they are never cleared.
  if (shape.ClientData->Get_ObjType() == 0) {
    for (const TXlsxLegacyShape& member : shape.Members)
      if (!(kinds.ActiveX && kinds.Forms)) CheckOneActiveXAndForm(member, kinds);
    return;
  }
  if (shape.ShapeId <= 0) return;
  if (shape.ClientData->Get_IsActiveX()) {
    if (shape.ActiveXParts) kinds.ActiveX = true;
  } else if (shape.ClientData->Get_IsFormControl()) {
    kinds.Forms = true;
  }
}

// Throws for other object types, so a control that has no name here ends the save with an
// exception.
UnicodeString FormControlObjectType(uint32_t type) {
  switch (type) {
    case 7: return u"Button";
    case 11: return u"CheckBox";
    case 12: return u"Radio";
    case 14: return u"Label";
    case 16: return u"Spin";
    case 17: return u"Scroll";
    case 18: return u"List";
    case 19: return u"GBox";
    case 20: return u"Drop";
    default: XlsMessages::ThrowException(XlsErr::xeInternalError);
  }
}

bool OT(uint32_t type, std::initializer_list<uint32_t> types) {
  for (const uint32_t member : types)
    if (member == type) return true;
  return false;
}

// State 1 is checked and 2 is mixed; an unchecked box gives an empty text.
UnicodeString GetCheckString(int32_t state) { return state == 1 ? u"Checked" : state == 2 ? u"Mixed" : u""; }

void WriteMarker(TOpenXmlWriter& writer, std::u16string_view name, int32_t col, int32_t dx_pixels, int32_t row,
                 int32_t dy_pixels) {
  writer.WriteStartElement(name, false);
  writer.WriteElement(u"col", col);
  // Offsets go from pixels to drawing units, so 10 pixels become 95250. The widening to 64 bits
  // comes before the product, which would overflow 32 bits above 225457 pixels.
  writer.WriteElement(u"colOff", TOpenXmlWriter::ConvertFromDrawingCoord(int64_t{dx_pixels} * kEmuPerPixel));
  writer.WriteElement(u"row", row);
  writer.WriteElement(u"rowOff", TOpenXmlWriter::ConvertFromDrawingCoord(int64_t{dy_pixels} * kEmuPerPixel));
  writer.WriteEndElement();
}

}  // namespace

void TXlsxRecordWriter::WriteControls(const TSheet& sheet, int32_t& relationship) {
  if (!sheet_legacy_) return;
  TControlKinds kinds;
  for (const TXlsxLegacyShape& shape : sheet_legacy_->Objects) {
    if (kinds.ActiveX && kinds.Forms) break;
    CheckOneActiveXAndForm(shape, kinds);
  }
  // Leaving here avoids an empty controls element.
  if (!kinds.ActiveX && !kinds.Forms) return;
  // With form controls alone, the whole element goes into one x14 choice, so a reader that does
  // not know x14 skips it. As soon as there is an ActiveX control, the element must stay visible
  // to such readers, and the choices stand around the single controls instead.
  const bool wrapped = !kinds.ActiveX;
  controls_wrapped_ = wrapped;
  if (wrapped) {
    writer_.WriteStartAlternateContent();
    writer_.WriteChoice(u"x14", OpenXmlNamespaces::kSpreadsheetML2009);
  }
  writer_.WriteStartElement(u"controls");
  for (const TXlsxLegacyShape& shape : sheet_legacy_->Objects) WriteOneControl(sheet, shape, relationship);
  writer_.WriteEndElement();
  if (wrapped) {
    // The two ends close the choice and the alternate content around it.
    writer_.WriteEndElement();
    writer_.WriteEndElement();
  }
}

void TXlsxRecordWriter::WriteOneControl(const TSheet& sheet, const TXlsxLegacyShape& shape, int32_t& relationship) {
  if (!shape.ClientData) return;
  if (shape.ClientData->Get_ObjType() == 0) {
    // Members are written one by one, as if they were not grouped, because the markup has a flat
    // list of controls.
    for (const TXlsxLegacyShape& member : shape.Members) WriteOneControl(sheet, member, relationship);
    return;
  }
  if (shape.ShapeId > 0 && IsControl(*shape.ClientData)) WriteControl(sheet, shape, relationship);
}

void TXlsxRecordWriter::WriteControl(const TSheet& sheet, const TXlsxLegacyShape& shape, int32_t& relationship) {
  const bool active_x = shape.ClientData->Get_IsActiveX();
  // Without stored parts the relationship would have no target. The return comes before the
  // counter moves, so no number is lost.
  if (active_x && !shape.ActiveXParts) return;
  const int32_t first = RelationshipNumber(relationship, 1);
  const UnicodeString name = shape.Options ? shape.Options->Get_ShapeName() : UnicodeString();
  // An ActiveX control is started twice with the same relationship, so the number is fixed in
  // "first" before the picture can advance the counter.
  auto start_control = [&] {
    writer_.WriteStartElement(u"control");
    writer_.WriteAtt(u"name", name);
    writer_.WriteAtt(u"shapeId", IntToStr(static_cast<uint64_t>(shape.ShapeId)));
    writer_.WriteRelationship(u"id", first);
  };
  writer_.WriteStartAlternateContent();
  // Inside the outer choice x14 is already declared, so this one only has to name it as required.
  if (controls_wrapped_) {
    writer_.WriteStartElement(u"Choice", false, u"mc", OpenXmlNamespaces::kMarkupCompatibility);
    writer_.WriteAtt(u"Requires", u"x14");
  } else {
    writer_.WriteChoice(u"x14", OpenXmlNamespaces::kSpreadsheetML2009);
  }
  start_control();
  relationship = first;
  WriteControlPr(sheet, shape, relationship);
  // Records the last number used, not the control's own. If the counter was 5, the control has 6
  // and its picture 7, and 7 is stored; without a picture it is 6. The shape is kept as a pointer,
  // so the legacy objects must outlive the list.
  controls_.push_back({relationship, &shape, active_x ? shape.ActiveXParts : nullptr});
  writer_.WriteEndElement();
  // ActiveX controls get a second, plain entry without controlPr for readers that do not take the
  // x14 choice. Form controls have no such alternative.
  if (active_x) {
    writer_.WriteEndElement();
    writer_.WriteChoice(0, false);
    start_control();
    writer_.WriteEndElement();
  }
  writer_.WriteEndElement();
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteControlPr(const TSheet& sheet, const TXlsxLegacyShape& shape, int32_t& relationship) {
  const TMsObj& object = *shape.ClientData;
  const IDrawingWorkbook* formulas = sheet_legacy_->Formulas;
  writer_.WriteStartElement(u"controlPr");
  writer_.WriteAtt(u"locked", object.Get_IsLocked(), true);
  writer_.WriteAtt(u"defaultSize", object.Get_IsDefaultSize(), true);
  writer_.WriteAtt(u"print", object.Get_IsPrintable(), true);
  writer_.WriteAtt(u"disabled", object.Get_IsDisabled(), false);
  writer_.WriteAtt(u"autoFill", object.Get_IsAutoFill(), true);
  writer_.WriteAtt(u"autoLine", object.Get_IsAutoLine(), true);
  writer_.WriteAtt(u"autoPict", object.Get_IsAutoPic(), true);
  writer_.WriteAtt(u"macro", object.GetFmlaMacroXlsx(formulas));
  if (shape.Options) writer_.WriteAtt(u"altText", shape.Options->Get_AltText());
  // For form controls the linked cell and the list range go into their own part, written by
  // WriteFormControlPr.
  if (object.Get_IsActiveX()) {
    writer_.WriteAtt(u"linkedCell", object.GetFmlaLinkXlsx(formulas));
    writer_.WriteAtt(u"listFillRange", object.GetFmlaRangeXlsx(formulas));
  }
  // A negative number means that there is no image to refer to. Otherwise the picture takes the
  // next relationship and moves the caller's counter, which WriteControl relies on when it records
  // the number.
  if (shape.Picture && shape.Picture->Number >= 0) {
    relationship = RelationshipNumber(relationship, 1);
    writer_.WriteRelationship(u"id", relationship);
    writer_.CreateRelationshipToUri(u"../media/image" + IntToStr(shape.Picture->Number) + u"." + shape.Picture->Extension,
                                    0, R::Ecma(u"image"), writer_.GetRId(relationship));
  }
  // The anchor is a child element, so it has to follow the attributes above.
  if (shape.Anchor.HasValue()) WriteObjectAnchor(sheet, shape.Anchor);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteObjectAnchor(const TSheet& sheet, const TClientAnchor& anchor) {
  writer_.WriteStartElement(u"anchor");
  // MoveAndResize sets both flags, MoveAndDontResize the first one only, and other anchor types
  // neither.
  if (anchor.AnchorType == TWbAnchorType::MoveAndResize || anchor.AnchorType == TWbAnchorType::MoveAndDontResize)
    writer_.WriteAtt(u"moveWithCells", true);
  if (anchor.AnchorType == TWbAnchorType::MoveAndResize) writer_.WriteAtt(u"sizeWithCells", true);
  writer_.WriteAttNs(u"xmlns", u"xdr", {}, kSpreadsheetDrawing);
  {
    TXlsxPrefixScope prefix(writer_, u"xdr");
    IRowColSize& sizes = SheetSizes(sheet);
    // The size lookup needs positions that count from 1, so the offsets come from a shifted copy,
    // while the columns and rows written are those of the original, counted from 0.
    const TClientAnchor one_based = anchor.Inc();
    WriteMarker(writer_, u"from", anchor.Col1, one_based.Dx1Pix(sizes), anchor.Row1, one_based.Dy1Pix(sizes));
    WriteMarker(writer_, u"to", anchor.Col2, one_based.Dx2Pix(sizes), anchor.Row2, one_based.Dy2Pix(sizes));
  }
  writer_.WriteEndElement();
}

// The counter must enter with the value it had before WriteControls, or the parts get other ids
// than the markup names.
void TXlsxRecordWriter::WriteControlParts(const UnicodeString& sheet_part, int32_t& control_counter, int32_t& relationship) {
  for (const TControlSaveInfo& control : controls_) {
    relationship = RelationshipNumber(relationship, 1);
    // ActiveX parts are written as they were stored. Only form controls advance control_counter,
    // which numbers the part names and is independent of the relationships.
    if (control.StoredParts) {
      writer_.WriteAllParts(writer_.GetRId(relationship), sheet_part, *control.StoredParts);
    } else {
      control_counter = RelationshipNumber(control_counter, 1);
      writer_.CreatePart(u"/xl/ctrlProps/ctrlProp" + IntToStr(control_counter) + u".xml",
                         u"application/vnd.ms-excel.controlproperties+xml");
      writer_.CreateRelationshipFromUri(sheet_part, R::Ecma(u"ctrlProp"), relationship);
      writer_.WriteStartDocument(u"formControlPr", u"", OpenXmlNamespaces::kSpreadsheetML2009);
      WriteFormControlPr(*control.Shape);
      writer_.WriteEndDocument();
    }
    // Jumps past the picture's relationship, if there was one. After control 6 with picture 7, the
    // next control gets 8, as it did in the markup.
    relationship = control.RelationshipNumber;
  }
}

// Adds attributes to the open root element, chosen by the type numbers of FormControlObjectType. A
// scroll bar, 17, with spin properties gets its range, steps and value here, while a label, 14,
// gets mainly its text link and lock.
void TXlsxRecordWriter::WriteFormControlPr(const TXlsxLegacyShape& shape) {
  TMsObj& object = *shape.ClientData;
  const IDrawingWorkbook* formulas = sheet_legacy_->Formulas;
  const uint32_t type = object.Get_ObjType();
  // The object record can be missing, so it is tested before the list data is looked up.
  const bool list = object.Obj() && object.Obj()->recf(ft::ftLbsData);
  const bool spin = object.HasSpinProps();
  const TSpinProperties values = object.GetSpinProps();
  writer_.WriteAtt(u"objectType", FormControlObjectType(type));
  if (OT(type, {11, 12})) writer_.WriteAtt(u"checked", GetCheckString(object.GetCheckbox()));
  if (type == 20 && list && object.GetDropDownLines() > 0) writer_.WriteAtt(u"dropLines", object.GetDropDownLines(), 8);
  if (type == 20) writer_.WriteAtt(u"dropStyle", u"combo");
  if (spin) writer_.WriteAtt(u"dx", values.Width);
  if (type == 12 && object.GetRbFirstInGroup()) writer_.WriteAtt(u"firstButton", true);
  if (OT(type, {11, 12, 17, 16, 20, 18})) writer_.WriteAtt(u"fmlaLink", object.GetFmlaLinkXlsx(formulas));
  if (OT(type, {20, 18})) writer_.WriteAtt(u"fmlaRange", object.GetFmlaRangeXlsx(formulas));
  if (type == 14 && shape.TextBox) writer_.WriteAtt(u"fmlaTxbx", shape.TextBox->LinkFormula);
  if (type == 17 && spin && values.Horizontal) writer_.WriteAtt(u"horiz", true);
  if (OT(type, {17, 16}) && spin) writer_.WriteAtt(u"inc", values.Incr, 1);
  if (OT(type, {7, 12, 11, 14}) && shape.TextBox && shape.TextBox->Locked) writer_.WriteAtt(u"lockText", true);
  if (OT(type, {17, 16}) && spin) {
    writer_.WriteAtt(u"max", values.Max, 0);
    writer_.WriteAtt(u"min", values.Min, 0);
  }
  // Selection type 1 writes both multiSel and seltype, other nonzero types only seltype, and type
  // 0, a single selection, neither.
  if (type == 18 && list && object.Get_SelectionType() == 1) writer_.WriteAtt(u"multiSel", TextMultiSelection(object));
  // The attribute is the reverse of the stored flag, so it appears when the control is flat.
  if (OT(type, {11, 12, 19, 17, 20, 18, 16}) && !object.GetObject3D()) writer_.WriteAtt(u"noThreeD", true);
  if (OT(type, {17, 16}) && spin) writer_.WriteAtt(u"page", values.Page);
  if (OT(type, {18, 20}) && list) writer_.WriteAtt(u"sel", object.GetObjectSelection());
  if (type == 18 && list && object.Get_SelectionType() != 0)
    writer_.WriteAtt(u"seltype", GetSelTypeOXml(object.Get_SelectionType()));
  if (spin) writer_.WriteAtt(u"val", object.GetObjectSpinValue(false, 0));
}

}  // namespace vl::xls
