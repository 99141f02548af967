/*
 * Writes the VML drawing parts that a sheet still needs for comment boxes, form controls, ActiveX
 * and camera pictures, and header or footer images. The sheet XML first refers to such a part by
 * relationship number, and WriteLegacyDrawingPart creates it and fills it either with header and
 * footer images or with comments followed by controls. Each comment or control becomes a VML shape
 * that ends in a ClientData element holding its spreadsheet properties. The data comes from
 * sheet_legacy_, and images are registered with drawing_ before a shape refers to them.
 * LegacyMustBeSaved is the shared test for which objects belong here, used both to decide on the
 * reference and to write the shapes.
 */
#include <algorithm>
#include <array>

#include "FontRecords.h"
#include "KV_SysUtils.h"
#include "OpenXmlWriter.h"
#include "Sheet.h"
#include "UEscherOPTRecord.h"
#include "WbMessages.h"
#include "WbUtils.h"
#include "XlsAdapter_UXlsClientData.h"
#include "XlsxDrawingWriter.h"
#include "XlsxPrefixScope.h"
#include "XlsxRecordWriter.h"
#include "XlsxRelationshipTypes.h"

namespace vl::xls {

namespace R = XlsxRelationshipTypes;

namespace {

constexpr const char16_t* kVml = u"urn:schemas-microsoft-com:vml";
constexpr const char16_t* kOfficeVml = u"urn:schemas-microsoft-com:office:office";
constexpr const char16_t* kExcelVml = u"urn:schemas-microsoft-com:office:excel";

// Object types as stored in the client data; WriteLegacyComments passes the comment value itself
// rather than reading it from the object.
constexpr int32_t kComment = 25, kGroup = 0, kPicture = 8, kCheckBox = 11, kOptionButton = 12, kListBox = 18,
                  kDropDown = 20;
// Keys into a shape's option record. The description is read as a string, the other three as sets
// of bits.
constexpr TShapeOption kOptProtection = 127, kOptText = 191, kOptGeometry = 383, kOptDescription = 897;

// VML accepts t and f as short forms of true and false.
UnicodeString Bool(bool value) { return value ? u"t" : u"f"; }

// Throws for a type without a VML name, groups included. A type added to LegacyMustBeSaved must be
// added here too, or saving such an object fails.
UnicodeString VmlObjectType(int32_t type) {
  switch (type) {
    case 7: return u"Button";
    case kPicture: return u"Pict";
    case kCheckBox: return u"Checkbox";
    case kOptionButton: return u"Radio";
    case 14: return u"Label";
    case 16: return u"Spin";
    case 17: return u"Scroll";
    case kListBox: return u"List";
    case 19: return u"GBox";
    case kDropDown: return u"Drop";
    case kComment: return u"Note";
    default: XlsMessages::ThrowException(XlsErr::xeInternalError);
  }
}

// Values without a name here give empty text, and WriteTextElement then leaves the element out, so
// the reader falls back to its default alignment.
UnicodeString HAlignName(int32_t value) {
  switch (value) {
    case 2: return u"Center";
    case 3: return u"Right";
    case 5: return u"Justify";
    case 7: return u"Distributed";
    default: return {};
  }
}

UnicodeString VAlignName(int32_t value) {
  switch (value) {
    case 1: return u"Center";
    case 2: return u"Bottom";
    case 3: return u"Justify";
    case 4: return u"Distributed";
    default: return {};
  }
}

// The results start with a semicolon because they are appended to a style that already has
// content.
UnicodeString TextDirectionStyle(int32_t direction) {
  switch (direction) {
    case 1: return u";layout-flow:vertical;mso-layout-flow-alt:bottom-to-top";
    case 2: return u";layout-flow:vertical";
    case 3: return u";layout-flow:vertical;mso-layout-flow-alt:top-to-bottom";
    default: return {};
  }
}

// The sixteen HTML colour names, else "#rrggbb".
UnicodeString HtmlColor(TUIColor color) {
  static constexpr std::array<std::pair<uint32_t, const char16_t*>, 16> kNames = {{
      {0x000000, u"black"}, {0x008000, u"green"}, {0xC0C0C0, u"silver"}, {0x00FF00, u"lime"},
      {0x808080, u"gray"}, {0x808000, u"olive"}, {0xFFFFFF, u"white"}, {0xFFFF00, u"yellow"},
      {0x800000, u"maroon"}, {0x000080, u"navy"}, {0xFF0000, u"red"}, {0x0000FF, u"blue"},
      {0x800080, u"purple"}, {0x008080, u"teal"}, {0xFF00FF, u"fuchsia"}, {0x00FFFF, u"aqua"}}};
  // Packs red, green and blue as 0xRRGGBB for the table lookup; alpha is dropped. Red 255, green
  // 128, blue 0 gives 0xFF8000, which has no name and becomes "#ff8000".
  const uint32_t rgb = (uint32_t{color.Get_R()} << 16) | (uint32_t{color.Get_G()} << 8) | color.Get_B();
  for (const auto& [value, name] : kNames)
    if (value == rgb) return name;
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  UnicodeString text = u"#";
  // Takes six hex digits from the highest down, so leading zeros are kept: 0x00000A becomes
  // "#00000a".
  for (int shift = 20; shift >= 0; shift -= 4) text += kDigits[(rgb >> shift) & 0xF];
  return text;
}

// Client data elements with a text are written only when it is not empty.
void WriteTextElement(TOpenXmlWriter& writer, std::u16string_view name, const UnicodeString& text) {
  if (!text.empty()) writer.WriteElement(name, text);
}

// Picture number 3 with extension png gives "image3.png". The same number also serves as the
// relationship number of the image.
UnicodeString ImagePartName(const TXlsxMediaPicture& picture) {
  return u"image" + IntToStr(picture.Number) + u"." + picture.Extension;
}

}  // namespace

// The id is a null character, then "s" and the number; Office files show this form as
// _x0000_s1025. The one-character string is built by count because a literal holding just a null
// would read as empty.
UnicodeString TXlsxRecordWriter::GetNameId(int64_t shape_id) { return UnicodeString(1, u'\0') + u"s" + IntToStr(shape_id); }

// System colours keep their name, so they can follow the user's settings, with the index in
// brackets when it is positive: "window" with index 65 gives "window [65]". Other colours are
// resolved through the workbook colours to a fixed value. A system colour without a name gives
// empty text.
UnicodeString TXlsxRecordWriter::GetColorString(const TDrawingColor& color, const IWorkbookColors* colors) {
  if (color.Get_ColorType() != TDrawingColorType::System) return HtmlColor(color.ToColor(colors));
  const UnicodeString name = TDrawingColor::GetSystemColorName(color.Get_System());
  if (name.empty()) return {};
  const int32_t index = TDrawingColor::SysColorToBiff8(color.Get_System());
  return index > 0 ? name + u" [" + IntToStr(index) + u"]" : name;
}

UnicodeString TXlsxRecordWriter::GetSelTypeLegacy(int32_t selection_type) {
  return selection_type == 1 ? u"Multi" : selection_type == 2 ? u"Extend" : u"Single";
}

// Same mapping as GetSelTypeLegacy but in lower case; XML values are case-sensitive, so the two
// are not interchangeable.
UnicodeString TXlsxRecordWriter::GetSelTypeOXml(int32_t selection_type) {
  return selection_type == 1 ? u"multi" : selection_type == 2 ? u"extend" : u"single";
}

// Lists the selected items of a list box as one-based positions, last first: items 1 and 3
// selected out of three give "3, 1". An object without list data, or with nothing selected, gives
// empty text.
UnicodeString TXlsxRecordWriter::TextMultiSelection(const TMsObj& object) {
  const auto* list = object.Obj() ? dynamic_cast<const TLbsDataSubrecord*>(object.Obj()->rec(ft::ftLbsData)) : nullptr;
  UnicodeString text;
  if (!list) return text;
  // The test runs before the decrement, so the unsigned index never wraps inside the body and an
  // empty list is skipped.
  for (size_t i = list->Selection.size(); i-- > 0;) {
    if (!list->Selection[i]) continue;
    if (!text.empty()) text += u", ";
    text += IntToStr(static_cast<int64_t>(i) + 1);
  }
  return text;
}

// Ordinary pictures are refused, and pass only as ActiveX or camera objects. Comments also give
// false, since HasLegacyObjects and WriteLegacyDrawingPart deal with them separately.
bool TXlsxRecordWriter::LegacyMustBeSaved(const TMsObj& object) {
  switch (object.Get_ObjType()) {
    case 7: case kCheckBox: case kOptionButton: case 19: case 14: case 16: case 17: case kListBox: return true;
    case kDropDown: return !object.Get_IsSpecialDropdown();
    case kPicture: return object.Get_IsActiveX() || object.Get_IsCamera();
    default: return false;
  }
}

// Built on first use and then kept: once it exists, the sheet argument is ignored. sheet_sizes_
// has to be empty when work on another sheet begins, or that sheet would be measured with the
// wrong rows and columns.
IRowColSize& TXlsxRecordWriter::SheetSizes(const TSheet& sheet) {
  // The sizes only read the sheet.
  if (!sheet_sizes_) sheet_sizes_ = std::make_unique<TXlsxSheetSizes>(const_cast<TSheet&>(sheet));
  return *sheet_sizes_;
}

bool TXlsxRecordWriter::HasLegacyObjects() const {
  if (!sheet_legacy_) return false;
  // The lambda receives itself as a parameter because it cannot name itself; this lets it search
  // group members to any depth.
  auto any = [](const auto& self, const std::vector<TXlsxLegacyShape>& shapes) -> bool {
    return std::any_of(shapes.begin(), shapes.end(), [&](const TXlsxLegacyShape& shape) {
      return (shape.ClientData && LegacyMustBeSaved(*shape.ClientData)) || self(self, shape.Members);
    });
  };
  return !sheet_legacy_->Comments.empty() || any(any, sheet_legacy_->Objects);
}

void TXlsxRecordWriter::WriteLegacyDrawing(int32_t& relationship) {
  if (!HasLegacyObjects()) return;
  writer_.WriteStartElement(u"legacyDrawing", false);
  // The counter holds the last number used, so it is raised first. The id must equal the one under
  // which WriteLegacyDrawingPart relates the part to the sheet.
  writer_.WriteRelationship(u"id", ++relationship);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteLegacyDrawingHF(int32_t& relationship) {
  // Header and footer images have a part of their own, separate from comments and controls, so
  // this test looks only at the pictures.
  if (!sheet_legacy_ || sheet_legacy_->HeaderFooterPictures.empty()) return;
  writer_.WriteStartElement(u"legacyDrawingHF", false);
  writer_.WriteRelationship(u"id", ++relationship);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteLegacyDrawingPart(bool header_footer, const TSheet& sheet, int32_t& relationship,
                                               const UnicodeString& sheet_part, int32_t& legacy_drawing) {
  // The two counters work differently: relationship is advanced before it is used, while
  // legacy_drawing already holds the number for this part and is advanced only after the part is
  // named.
  relationship = RelationshipNumber(relationship, 1);
  writer_.CreatePart(u"/xl/drawings/vmlDrawing" + IntToStr(legacy_drawing) + u".vml",
                     u"application/vnd.openxmlformats-officedocument.vmlDrawing");
  legacy_drawing = RelationshipNumber(legacy_drawing, 1);
  writer_.CreateRelationshipFromUri(sheet_part, R::Ecma(u"vmlDrawing"), relationship);
  // Has to run before the first shape, because shapes register their images with drawing_ as they
  // are written and those relationships belong to this part.
  drawing_->InitImages();
  // The root of a VML part is a bare "xml" element without a namespace, so the three prefixes used
  // below are declared on it by hand.
  writer_.WriteStartDocument(u"xml", u"", u"");
  writer_.WriteAttNs(u"xmlns", u"v", {}, kVml);
  writer_.WriteAttNs(u"xmlns", u"o", {}, kOfficeVml);
  writer_.WriteAttNs(u"xmlns", u"x", {}, kExcelVml);
  {
    // The inner block limits the v prefix to the shapes; it ends before the unprefixed root is
    // closed.
    TXlsxPrefixScope prefix(writer_, u"v");
    if (header_footer) {
      WriteLegacyDrawingHFPreamble();
      WriteLegacyHFObjects();
    } else {
      WriteLegacyComments(sheet);
      WriteLegacyObjects(sheet);
    }
  }
  writer_.WriteEndDocument();
}

void TXlsxRecordWriter::WriteLegacyComments(const TSheet& sheet) {
  for (const TXlsxComment* comment : CommentsByRow(sheet_legacy_->Comments))
    if (comment->Shape.Options) WriteLegacyObject(comment->Row, comment->Col, sheet, comment->Shape, kComment);
}

void TXlsxRecordWriter::WriteLegacyObjects(const TSheet& sheet) {
  for (const TXlsxLegacyShape& shape : sheet_legacy_->Objects)
    if (shape.ClientData) WriteLegacyGroup(sheet, shape);
}

// Flattens groups: members are written one by one through recursion, and the group itself gets no
// shape because LegacyMustBeSaved refuses its type. The -1 row and column say that a control is
// not tied to a cell.
void TXlsxRecordWriter::WriteLegacyGroup(const TSheet& sheet, const TXlsxLegacyShape& shape) {
  if (!shape.ClientData || !shape.ClientData->Obj()) return;
  const int32_t type = static_cast<int32_t>(shape.ClientData->Get_ObjType());
  if (type == kGroup)
    for (const TXlsxLegacyShape& member : shape.Members) WriteLegacyGroup(sheet, member);
  if (LegacyMustBeSaved(*shape.ClientData) && shape.Options) WriteLegacyObject(-1, -1, sheet, shape, type);
}

void TXlsxRecordWriter::WriteLegacyObject(int32_t row, int32_t col, const TSheet& sheet, const TXlsxLegacyShape& shape,
                                          int32_t object_type) {
  // The caller must have checked that Options is present; both callers do.
  const TEscherOPTRecord& options = *shape.Options;
  const IWorkbookColors* colors = Globals().Colors();
  const bool picture = shape.Picture && shape.Picture->Number > 0;
  if (picture) drawing_->RelateImage(shape.Picture->Number, ImagePartName(*shape.Picture));
  writer_.WriteStartElement(u"shape", false);
  const UnicodeString name = options.Get_ShapeName();
  // An unnamed shape uses its generated id as the main id. A named one uses the name there and
  // puts the generated id in spid below, so "Button 1" with ShapeId 1025 gets both, while an
  // unnamed shape does not repeat its id.
  const bool id_from_shape = name.empty() && shape.ShapeId > 0;
  writer_.WriteAtt(u"id", id_from_shape ? GetNameId(shape.ShapeId) : name);
  writer_.WriteAtt(u"alt", options.GetString(kOptDescription));
  if (shape.Fill) {
    // VML fills and strokes a shape by default, so only the off state is written. A shape without
    // fill or line data leaves both to the reader.
    if (!shape.Fill->On) writer_.WriteAtt(u"filled", u"f");
    if (shape.Fill->SolidColor) writer_.WriteAtt(u"fillcolor", GetColorString(*shape.Fill->SolidColor, colors));
  }
  if (shape.Line) {
    if (!shape.Line->On) writer_.WriteAtt(u"stroked", u"f");
    if (shape.Line->SolidColor) writer_.WriteAtt(u"strokecolor", GetColorString(*shape.Line->SolidColor, colors));
  }
  writer_.WriteAtt(u"style", options.Get_Visible() ? u"position:absolute" : u"position:absolute;visibility:hidden");
  writer_.WriteAtt(u"coordsize", u"21600,21600");
  // A rectangle is the default path of a control; LibreOffice drops form controls that state one.
  if (object_type == kComment) writer_.WriteAtt(u"path", u"m,l,21600r21600,l21600,xe");
  writer_.WriteAttNs(u"o", u"spt", kOfficeVml, object_type == kComment ? u"202" : u"201");
  writer_.WriteAttNs(u"o", u"insetmode", kOfficeVml, u"auto");
  if (!id_from_shape && shape.ShapeId >= 0) writer_.WriteAttNs(u"o", u"spid", kOfficeVml, GetNameId(shape.ShapeId));

  writer_.WriteStartElement(u"stroke");
  writer_.WriteAtt(u"joinstyle", u"miter");
  writer_.WriteEndElement();
  if (picture) WriteImageData(options, shape.Picture->Number);
  if (object_type == kComment) {
    writer_.WriteStartElement(u"shadow");
    writer_.WriteAtt(u"on", u"t");
    writer_.WriteAtt(u"color", u"black");
    writer_.WriteAtt(u"obscured", u"t");
    writer_.WriteEndElement();
  }
  writer_.WriteStartElement(u"path");
  if (object_type == kComment) {
    writer_.WriteAtt(u"gradientshapeok", u"t");
    writer_.WriteAttNs(u"o", u"connecttype", kOfficeVml, u"none");
  } else {
    // A missing geometry option counts as 0 and turns all three flags off. A value of 0x21 gives
    // shadowok t, strokeok f and fillok t.
    const uint32_t geometry = options.GetUInt(kOptGeometry, 0);
    writer_.WriteAtt(u"shadowok", Bool(geometry & 0x20));
    writer_.WriteAtt(u"strokeok", Bool(geometry & 0x08));
    writer_.WriteAtt(u"fillok", Bool(geometry & 0x01));
    writer_.WriteAttNs(u"o", u"extrusionok", kOfficeVml, u"f");
    writer_.WriteAttNs(u"o", u"connecttype", kOfficeVml, u"rect");
  }
  writer_.WriteEndElement();
  // Both bits must be set: 0x80 in the low half is the value and the same bit in the high half
  // says that the value applies. With 0x00000080 alone no lock is written.
  if ((options.GetUInt(kOptProtection, 0) & 0x00800080u) == 0x00800080u) {
    writer_.WriteStartElement(u"lock", true, u"o", {});
    writer_.WriteAttNs(u"v", u"ext", kVml, u"edit");
    writer_.WriteAtt(u"aspectratio", u"t");
    writer_.WriteEndElement();
  }
  UnicodeString style = u"mso-direction-alt:auto";
  // Same pairing of value and use bits as for the aspect lock, here with 0x02 in each half.
  if ((options.GetUInt(kOptText, 0) & 0x00020002u) == 0x00020002u) style += u";mso-fit-shape-to-text:t";
  if (shape.TextBox) style += TextDirectionStyle(shape.TextBox->TextDirection);
  writer_.WriteStartElement(u"textbox");
  writer_.WriteAtt(u"style", style);
  if (shape.TextBox && shape.TextBox->HasText) {
    // The div is HTML inside a VML textbox, so the v prefix is switched off while it is written.
    TXlsxPrefixScope prefix(writer_, u"");
    writer_.WriteStartElement(u"div");
    writer_.WriteAtt(u"style", u"text-align:left");
    // A comment gets an empty div here, as its text belongs to the comments part of the sheet.
    if (object_type != kComment) {
      TWbFormat base;
      base.Font = Globals().Fonts().GetFont(0);
      // ToHtml already returns markup, so it goes out raw; escaping it would show the tags as
      // text. Font 0 supplies the base format.
      writer_.WriteRaw(shape.TextBox->Text.ToHtml(colors, base));
    }
    writer_.WriteEndElement();
  }
  writer_.WriteEndElement();
  // ClientData has to be a child of the shape, so it is written before the shape is closed.
  WriteClientData(row, col, sheet, shape, object_type);
  writer_.WriteEndElement();
}

// Writes the spreadsheet side of a shape: anchor, state, linked formulas and list or scroll
// settings. Most elements appear only when they differ from the reader's default, so leaving one
// out carries meaning too.
void TXlsxRecordWriter::WriteClientData(int32_t row, int32_t col, const TSheet& sheet, const TXlsxLegacyShape& shape,
                                        int32_t object_type) {
  TMsObj* object = shape.ClientData;
  if (!object || !object->Obj()) return;
  TXlsxPrefixScope prefix(writer_, u"x");
  const IDrawingWorkbook* formulas = sheet_legacy_->Formulas;
  const TClientAnchor& anchor = shape.Anchor;
  writer_.WriteStartElement(u"ClientData", false);
  writer_.WriteAtt(u"ObjectType", VmlObjectType(object_type));
  if (anchor.HasValue()) {
    // These two elements mark what the anchor does not do. An object that moves and resizes gets
    // neither, one that moves without resizing gets only SizeWithCells, and other anchor types get
    // both.
    if (anchor.AnchorType != TWbAnchorType::MoveAndResize && anchor.AnchorType != TWbAnchorType::MoveAndDontResize)
      writer_.WriteElement(u"MoveWithCells", u"");
    if (anchor.AnchorType != TWbAnchorType::MoveAndResize) writer_.WriteElement(u"SizeWithCells", u"");
    IRowColSize& sizes = SheetSizes(sheet);
    // Only the pixel offsets come from the copy returned by Inc; the row and column numbers below
    // are taken from the unchanged anchor. Mixing the two would shift the object.
    const TClientAnchor moved = anchor.Inc();
    // The order is fixed by the format: left column and offset, top row and offset, right column
    // and offset, bottom row and offset. The result reads like "1, 15, 2, 10, 3, 31, 6, 9".
    const int32_t values[] = {anchor.Col1, moved.Dx1Pix(sizes), anchor.Row1, moved.Dy1Pix(sizes),
                              anchor.Col2, moved.Dx2Pix(sizes), anchor.Row2, moved.Dy2Pix(sizes)};
    UnicodeString text;
    for (const int32_t value : values) text += (text.empty() ? u"" : u", ") + IntToStr(value);
    writer_.WriteElement(u"Anchor", text);
  }
  // Each flag is written in one state only. Locked, PrintObject, AutoFill and AutoLine appear when
  // they are off, DefaultSize and Disabled when they are on.
  if (!object->Get_IsLocked()) writer_.WriteElement(u"Locked", u"False");
  if (object->Get_IsDefaultSize()) writer_.WriteElement(u"DefaultSize", u"");
  if (!object->Get_IsPrintable()) writer_.WriteElement(u"PrintObject", u"False");
  if (object->Get_IsDisabled()) writer_.WriteElement(u"Disabled", u"");
  if (!object->Get_IsAutoFill()) writer_.WriteElement(u"AutoFill", u"False");
  if (!object->Get_IsAutoLine()) writer_.WriteElement(u"AutoLine", u"False");
  if (object_type == kCheckBox || object_type == kOptionButton) writer_.WriteElement(u"Checked", object->GetCheckbox());
  WriteTextElement(writer_, u"FmlaLink", object->GetFmlaLinkXlsx(formulas));
  if (shape.TextBox) WriteTextElement(writer_, u"FmlaTxbx", shape.TextBox->LinkFormula);
  if (object->HasSpinProps()) {
    IRowColSize& sizes = SheetSizes(sheet);
    // The height goes into the computation of the spin value; an object without an anchor has no
    // size to measure and passes 0.
    const double height = anchor.HasValue() ? anchor.Inc().CalcImageHeightInternal(sizes) : 0;
    writer_.WriteElement(u"Val", object->GetObjectSpinValue(true, height));
    const TSpinProperties spin = object->GetSpinProps();
    writer_.WriteElement(u"Min", spin.Min);
    writer_.WriteElement(u"Max", spin.Max);
    writer_.WriteElement(u"Inc", spin.Incr);
    writer_.WriteElement(u"Page", spin.Page);
    if (spin.Horizontal) writer_.WriteElement(u"Horiz", u"");
    writer_.WriteElement(u"Dx", spin.Width);
  }
  WriteTextElement(writer_, u"FmlaRange", object->GetFmlaRangeXlsx(formulas));
  // The selection elements need the list data subrecord, so other controls skip them. SelType is
  // left out for 0, the single selection, and MultiSel when nothing is selected.
  if (object->Obj()->recf(ft::ftLbsData)) {
    writer_.WriteElement(u"Sel", object->GetObjectSelection());
    if (object->GetDropDownLines() > 0) writer_.WriteElement(u"DropLines", object->GetDropDownLines());
    if (object->Get_SelectionType() != 0) writer_.WriteElement(u"SelType", GetSelTypeLegacy(object->Get_SelectionType()));
    WriteTextElement(writer_, u"MultiSel", TextMultiSelection(*object));
  }
  WriteTextElement(writer_, u"FmlaMacro", object->GetFmlaMacroXlsx(formulas));
  // Lists and drop-downs use a different element name for the flat look than the other controls.
  if (!object->GetObject3D())
    writer_.WriteElement(object_type == kListBox || object_type == kDropDown ? u"NoThreeD2" : u"NoThreeD", u"");
  if (object->Get_IsActiveX()) {
    writer_.WriteElement(u"CF", u"Pict");
    if (object->Get_IsAutoPic()) writer_.WriteElement(u"AutoPict", u"");
    writer_.WriteElement(u"MapOCX", u"");
  }
  // Marks where a new set of option buttons begins; the buttons after it belong to the same set
  // until the next mark.
  if (object_type == kOptionButton && object->GetRbFirstInGroup()) writer_.WriteElement(u"FirstButton", u"");
  if (object->Get_IsCamera()) writer_.WriteElement(u"Camera", u"");
  if (shape.TextBox) {
    WriteTextElement(writer_, u"TextHAlign", HAlignName(shape.TextBox->HAlign));
    WriteTextElement(writer_, u"TextVAlign", VAlignName(shape.TextBox->VAlign));
    if (!shape.TextBox->Locked) writer_.WriteElement(u"LockText", u"False");
  }
  // Row and column are zero-based, so 0 is a real cell and must be written; only the -1 passed for
  // controls leaves the elements out.
  if (row >= 0) writer_.WriteElement(u"Row", row);
  if (col >= 0) writer_.WriteElement(u"Column", col);
  writer_.WriteEndElement();
}

// Writes the picture template that the header and footer shapes refer to, so it has to precede
// them in the part.
void TXlsxRecordWriter::WriteLegacyDrawingHFPreamble() {
  writer_.WriteStartElement(u"shapelayout", false, u"o", {});
  writer_.WriteAttNs(u"v", u"ext", kVml, u"edit");
  writer_.WriteStartElement(u"idmap", false, u"o", {});
  writer_.WriteAttNs(u"v", u"ext", kVml, u"edit");
  writer_.WriteAtt(u"data", u"1");
  writer_.WriteEndElement();
  writer_.WriteEndElement();
  writer_.WriteStartElement(u"shapetype", false);
  // WriteLegacyHFImage names this id with a # in front; the two must stay identical, null
  // character included.
  writer_.WriteAtt(u"id", UnicodeString(1, u'\0') + u"t75");
  writer_.WriteAtt(u"coordsize", u"21600,21600");
  writer_.WriteAttNs(u"o", u"spt", kOfficeVml, u"75");
  writer_.WriteAttNs(u"o", u"preferrelative", kOfficeVml, u"t");
  writer_.WriteAtt(u"path", u"m@4@5l@4@11@9@11@9@5xe");
  writer_.WriteAtt(u"filled", u"f");
  writer_.WriteAtt(u"stroked", u"f");
  writer_.WriteStartElement(u"stroke", false);
  writer_.WriteAtt(u"joinstyle", u"miter");
  writer_.WriteEndElement();
  writer_.WriteStartElement(u"formulas", false);
  // An @n refers to the result of equation n, counted from 0, so the order cannot change, and the
  // path above uses results 4, 5, 9 and 11. Without a line, @0 is 0, @1 is 1, @2 is -1 and @3 is
  // -0.5; at a pixelWidth of 100 the left edge @4 is then -0.5 * 21600 / 100 = -108, and the right
  // edge @9 is 21492.
  for (const char16_t* equation :
       {u"if lineDrawn pixelLineWidth 0", u"sum @0 1 0", u"sum 0 0 @1", u"prod @2 1 2", u"prod @3 21600 pixelWidth",
        u"prod @3 21600 pixelHeight", u"sum @0 0 1", u"prod @6 1 2", u"prod @7 21600 pixelWidth", u"sum @8 21600 0",
        u"prod @7 21600 pixelHeight", u"sum @10 21600 0"}) {
    writer_.WriteStartElement(u"f", false);
    writer_.WriteAtt(u"eqn", equation);
    writer_.WriteEndElement();
  }
  writer_.WriteEndElement();
  writer_.WriteStartElement(u"path", false);
  writer_.WriteAttNs(u"o", u"extrusionok", kOfficeVml, u"f");
  writer_.WriteAtt(u"gradientshapeok", u"t");
  writer_.WriteAttNs(u"o", u"connecttype", kOfficeVml, u"rect");
  writer_.WriteEndElement();
  writer_.WriteStartElement(u"lock", false, u"o", {});
  writer_.WriteAttNs(u"v", u"ext", kVml, u"edit");
  writer_.WriteAtt(u"aspectratio", u"t");
  writer_.WriteEndElement();
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteLegacyHFObjects() {
  const std::vector<TXlsxHeaderFooterPicture>& pictures = sheet_legacy_->HeaderFooterPictures;
  for (size_t i = 0; i < pictures.size(); ++i) {
    const TXlsxHeaderFooterPicture& picture = pictures[i];
    // A picture without options is skipped, but its index still counts, so the stacking order of
    // the others follows their position in the list.
    if (!picture.Options) continue;
    drawing_->RelateImage(picture.Picture.Number, ImagePartName(picture.Picture));
    WriteLegacyHFImage(picture, static_cast<int32_t>(i));
  }
}

void TXlsxRecordWriter::WriteLegacyHFImage(const TXlsxHeaderFooterPicture& picture, int32_t index) {
  const TEscherOPTRecord& options = *picture.Options;
  writer_.WriteStartElement(u"shape");
  writer_.WriteAtt(u"id", options.Get_ShapeName());
  writer_.WriteAttNs(u"o", u"spid", kOfficeVml, GetNameId(picture.ShapeId));
  writer_.WriteAtt(u"type", UnicodeString(u"#") + u'\0' + u"t75");
  // Converts pixels at 96 per inch to points at 72 per inch: a width of 200 becomes 150pt. The
  // first picture has index 0 and gets z-index 1.
  writer_.WriteAtt(u"style", u"position:absolute;margin-left:0;margin-top:0;width:" +
                                 TOpenXmlWriter::AttributeNumber(picture.Width * 72 / 96) + u"pt;height:" +
                                 TOpenXmlWriter::AttributeNumber(picture.Height * 72 / 96) + u"pt;z-index:" +
                                 IntToStr(index + 1));
  // The template already sets preferrelative and aspectratio to t, so a shape states them only to
  // switch them off.
  if (!options.Get_PreferRelativeSize()) writer_.WriteAttNs(u"o", u"preferrelative", kOfficeVml, u"f");
  WriteImageData(options, picture.Picture.Number);
  writer_.WriteStartElement(u"lock", false, u"o", {});
  writer_.WriteAttNs(u"v", u"ext", kVml, u"edit");
  writer_.WriteAtt(u"rotation", u"t");
  if (!options.Get_LockAspectRatio()) writer_.WriteAtt(u"aspectratio", u"f");
  writer_.WriteEndElement();
  writer_.WriteEndElement();
}

// The relationship argument is the picture number, and RelateImage must have registered the image
// under that same number before this is called.
void TXlsxRecordWriter::WriteImageData(const TEscherOPTRecord& options, int32_t relationship) {
  auto fraction = [&](std::u16string_view name, int32_t value, int32_t default_value) {
    // The f suffix marks a count of 1/65536 parts, so a crop of 16384 is written as "16384f" and
    // means a quarter of the image. Values equal to the default are left out.
    if (value != default_value) writer_.WriteAtt(name, IntToStr(value) + u"f");
  };
  writer_.WriteStartElement(u"imagedata");
  writer_.WriteAttNs(u"o", u"relid", kOfficeVml, writer_.GetRId(relationship));
  writer_.WriteAttNs(u"o", u"title", kOfficeVml, options.Get_FileName());
  const TCropArea crop = options.Get_CropArea();
  fraction(u"croptop", crop.CropFromTop, 0);
  fraction(u"cropbottom", crop.CropFromBottom, 0);
  fraction(u"cropleft", crop.CropFromLeft, 0);
  fraction(u"cropright", crop.CropFromRight, 0);
  fraction(u"blacklevel", options.Get_Brightness(), 0);
  // Contrast is a factor whose neutral value is 1.0, or 0x10000 in these units; the other defaults
  // here are 0.
  fraction(u"gain", options.Get_Contrast(), 0x10000);
  fraction(u"gamma", options.Get_Gamma(), 0);
  const int64_t transparent = options.Get_TransparentColor();
  // Low 32 bits that are all ones, as in -1, mean that no transparent colour is set. Otherwise red
  // is taken from bits 16 to 23, so 0x00FF0000 is written as "red".
  if ((transparent & 0xFFFFFFFF) != 0xFFFFFFFF) {
    const auto byte = [&](int shift) { return static_cast<uint8_t>((transparent >> shift) & 0xFF); };
    writer_.WriteAtt(u"chromakey", HtmlColor(TUIColor::FromArgb(byte(16), byte(8), byte(0))));
  }
  if (options.Get_Grayscale()) writer_.WriteAtt(u"grayscale", u"t");
  if (options.Get_BiLevel()) writer_.WriteAtt(u"bilevel", u"t");
  writer_.WriteEndElement();
}

}  // namespace vl::xls
