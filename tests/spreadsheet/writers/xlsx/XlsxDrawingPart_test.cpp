// The drawing part of a sheet: which objects it holds, their anchors, names, pictures, shapes with their
// geometry, and groups.
#include <gtest/gtest.h>

#include "XlsxDrawingWriter.h"
#include "spreadsheet/writers/xlsx/DrawingObjectDouble.h"
#include "spreadsheet/writers/xlsx/XlsxWorkbookSave.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;

namespace {

using TObjects = std::vector<std::shared_ptr<TDrawingObjectDouble>>;

// Places the objects on the first sheet in the given order. The source receives plain pointers, so
// the shared pointers in objects keep them alive through the save.
TEntries SaveDrawing(const TObjects& objects) {
  auto workbook = Empty();
  TXlsxModelSourceDouble source(*workbook, nullptr);
  for (const auto& object : objects) source.drawings[0].push_back(object.get());
  return SaveEntries(source);
}

std::string Drawing(const TObjects& objects) { return PartText(SaveDrawing(objects), "xl/drawings/drawing1.xml"); }

// Everything else stays at the double's defaults: anchored to the first cell, no name, no picture,
// no text.
std::shared_ptr<TDrawingObjectDouble> Object(int32_t kind, int64_t id) {
  auto object = std::make_shared<TDrawingObjectDouble>();
  object->Kind = kind;
  object->Id = id;
  return object;
}

// Returns the first stretch from open to close with both marks included, so that a whole element
// can be compared.
std::string Span(const std::string& text, const std::string& open, const std::string& close) {
  const size_t start = text.find(open);
  if (start == std::string::npos) return "<absent>";
  return text.substr(start, text.find(close, start) + close.size() - start);
}

}  // namespace

// Checks the choice of objects twice: by the parts of a saved package, and directly for worksheets
// and chart sheets.
TEST(XlsxDrawingPart, a_sheet_of_rejected_objects_has_no_drawing_and_a_chart_sheet_keeps_groups_and_pictures) {
  auto line = Object(1, 2);
  auto chart = Object(kObjChart, 3);  // not an XLSX chart
  auto orphan = Object(2, 4);
  // An object without a kind at all is rejected, just like the unsuitable kinds beside it.
  orphan->Kind.reset();
  const TEntries entries = SaveDrawing({chart, orphan, Object(10, 5), Object(24, 6)});
  // Once all four objects are rejected the sheet must have no drawing part and no element pointing
  // to one.
  EXPECT_FALSE(HasPart(entries, "xl/drawings/drawing1.xml"));
  EXPECT_EQ(PartText(entries, "xl/worksheets/sheet1.xml").find("<drawing"), std::string::npos);

  const TEntries with_line = SaveDrawing({line});
  EXPECT_NE(PartText(with_line, "xl/worksheets/sheet1.xml").find("<drawing r:id=\"flId1\" />"), std::string::npos);
  EXPECT_NE(PartText(with_line, "xl/worksheets/_rels/sheet1.xml.rels").find("Target=\"../drawings/drawing1.xml\""),
            std::string::npos);

  auto picture = Object(kObjPicture, 7);
  // The kind alone does not suffice: the table below holds the same kind without a picture, and it
  // is rejected on both sheet types.
  picture->Picture = true;
  const struct {
    std::shared_ptr<TDrawingObjectDouble> Object;
    // The expected answers for a worksheet and for a chart sheet. Of the kinds listed, a chart
    // sheet accepts just the group and the picture that has image data; the line, text, office
    // drawing and combo box are for worksheets.
    bool Worksheet, Chart;
  } cases[] = {{Object(kObjGroup, 1), true, true}, {picture, true, true}, {Object(kObjPicture, 8), false, false},
               {line, true, false},               {Object(kObjText, 9), true, false}, {Object(kObjOfficeDrawing, 9), true, false},
               {Object(kObjComboBox, 9), true, false}, {Object(31, 9), false, false}};
  for (const auto& item : cases) {
    // Asks the writer's rule without saving. The message dereferences Kind, so an object in this
    // table must have one.
    EXPECT_EQ(TXlsxDrawingWriter::DrawingMustBeSaved(TSheetType::stWorksheet, *item.Object), item.Worksheet) << *item.Object->Kind;
    EXPECT_EQ(TXlsxDrawingWriter::DrawingMustBeSaved(TSheetType::stChart, *item.Object), item.Chart) << *item.Object->Kind;
  }
}

// Four objects lead to the three anchor elements. The cell anchor type decides the element where
// it is set; otherwise the result is a two-cell anchor, whose editAs reflects how the object
// moves.
TEST(XlsxDrawingPart, anchors_offsets_and_edit_modes) {
  auto two_cell = Object(2, 2);
  // From row 1 and column 2 to row 4 and column 5. Row offset 255 is a full row, 20 * 9525 =
  // 190500; 128 is half a row, 95250; column offset 512 of 1024 is half a column, 32 * 9525 =
  // 304800.
  two_cell->Place = TClientAnchor::Create(TWbAnchorType::MoveAndResize, 1, 255, 2, 512, 4, 128, 5, 0);
  auto one_cell = Object(2, 3);
  // Spans one and a half columns and two rows. The one-cell anchor writes this as a size: 914177
  // is one and a half times a column's 609451, rounded, and 375920 is twice a row's 187960.
  one_cell->Place = TClientAnchor::Create(TWbAnchorType::MoveAndDontResize, 0, 0, 0, 0, 2, 0, 1, 512);
  one_cell->Place.CellAnchorType = TCellAnchorType::OneCell;
  auto moving = Object(2, 4);
  // The same movement as one_cell but without a cell anchor type, so it stays a two-cell anchor
  // and carries editAs="oneCell".
  moving->Place = TClientAnchor::Create(TWbAnchorType::MoveAndDontResize, 0, 0, 0, 0, 1, 0, 1, 0);
  auto absolute = Object(2, 5);
  // Begins one row down and one column in and is one cell large, so position and size come out as
  // the same pair of numbers.
  absolute->Place = TClientAnchor::Create(TWbAnchorType::DontMoveAndDontResize, 1, 0, 1, 0, 2, 0, 2, 0);
  absolute->Place.CellAnchorType = TCellAnchorType::Absolute;
  const std::string text = Drawing({two_cell, one_cell, moving, absolute});
  // Default rows are 20 pixels high and columns 64 pixels wide; a pixel is 9525 EMU.
  EXPECT_NE(text.find("<xdr:twoCellAnchor><xdr:from><xdr:col>2</xdr:col><xdr:colOff>304800</xdr:colOff><xdr:row>1</xdr:row>"
                      "<xdr:rowOff>190500</xdr:rowOff></xdr:from><xdr:to><xdr:col>5</xdr:col><xdr:colOff>0</xdr:colOff>"
                      "<xdr:row>4</xdr:row><xdr:rowOff>95250</xdr:rowOff></xdr:to>"),
            std::string::npos)
      << text;
  // Sizes in fractional pixels come as the model measures them: 19.736 pixels a row, 63.984 a column.
  EXPECT_NE(text.find("<xdr:oneCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>0</xdr:row>"
                      "<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext cx=\"914177\" cy=\"375920\" />"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("<xdr:twoCellAnchor editAs=\"oneCell\">"), std::string::npos);
  EXPECT_NE(text.find("<xdr:absoluteAnchor><xdr:pos x=\"609451\" y=\"187960\" /><xdr:ext cx=\"609451\" cy=\"187960\" />"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("<xdr:clientData />"), std::string::npos);
}

// A name is taken as it is when set. Otherwise it is made from the type name, or failing that from
// the kind, followed by the shape id.
TEST(XlsxDrawingPart, names_pictures_and_their_relationships) {
  auto text_box = Object(kObjOfficeDrawing, 7);
  text_box->TypeName = u"TextBox";
  // Shares id 7 with the text box: the ids are written as given, and here the two differ just in
  // the name made from type or kind.
  auto text = Object(kObjText, 7);
  auto picture = Object(kObjPicture, 3);
  picture->Picture = true;
  picture->StorePos = 1;
  auto again = Object(kObjPicture, 4);
  again->Picture = true;
  // The same store position as the picture before, so both share one relationship and flId2 must
  // not exist.
  again->StorePos = 1;
  again->Name = u"Logo";
  again->Alt = u"Das Logo";
  const TEntries entries = SaveDrawing({text_box, text, picture, again});
  const std::string drawing = PartText(entries, "xl/drawings/drawing1.xml");
  for (const char* name : {"<xdr:cNvPr id=\"7\" name=\"TextBox 7\" />", "<xdr:cNvPr id=\"7\" name=\"Text 7\" />",
                           "<xdr:cNvPr id=\"3\" name=\"Picture 3\" />", "<xdr:cNvPr id=\"4\" name=\"Logo\" descr=\"Das Logo\" />"})
    EXPECT_NE(drawing.find(name), std::string::npos) << name;
  // The first picture. Its transform is all zeros because the double has no bounds in a group; the
  // place on the sheet is in the anchor around it.
  EXPECT_EQ(Span(drawing, "<xdr:pic>", "</xdr:pic>"),
            "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"3\" name=\"Picture 3\" /><xdr:cNvPicPr /></xdr:nvPicPr>"
            "<xdr:blipFill rotWithShape=\"1\"><a:blip r:embed=\"flId1\" /><a:srcRect /><a:stretch><a:fillRect /></a:stretch>"
            "</xdr:blipFill><xdr:spPr><a:xfrm><a:off x=\"0\" y=\"0\" /><a:ext cx=\"0\" cy=\"0\" /></a:xfrm>"
            "<a:prstGeom prst=\"rect\"><a:avLst /></a:prstGeom></xdr:spPr></xdr:pic>");
  const std::string rels = PartText(entries, "xl/drawings/_rels/drawing1.xml.rels");
  EXPECT_NE(rels.find("Id=\"flId1\""), std::string::npos) << rels;
  EXPECT_EQ(rels.find("Id=\"flId2\""), std::string::npos) << rels;
  EXPECT_NE(PartText(entries, "[Content_Types].xml")
                .find("<Override PartName=\"/xl/drawings/drawing1.xml\" "
                      "ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\" />"),
            std::string::npos);
}

// Compares one shape element as a whole, which also fixes the order inside it: transform,
// geometry, fill, line.
TEST(XlsxDrawingPart, shapes_with_custom_geometry_fill_line_and_transform) {
  auto shape = Object(kObjOfficeDrawing, 2);
  shape->TypeName = u"NotPrimitive";
  shape->Flags = kShapeFlipH;
  // A degree is 60000 units, so 30 degrees are 1800000. Together with the horizontal flip the
  // value is expected to be negative.
  shape->Degrees = 30;
  // Width 0 leaves the w attribute out while height 200 is written. Fill mode 7 comes out as
  // "norm", and the false at the end as stroke="0".
  shape->Geom = PathGeometry(0, 200, {{Point(0, 0)}, {Point(100, 0)}, {Point(100, 50), Point(50, 100), Point(0, 200)}},
                             true, static_cast<TShapePathFillMode>(7), false);
  // The components are written as hexadecimal pairs: 79, 129 and 189 become 4F, 81 and BD.
  shape->FillStyle = TSolidFill_Create(TDrawingColor::FromRgb(79, 129, 189));
  // 12700 EMU is one point. The two empty arrows leave no element in the output.
  shape->LineStyle = TLineStyle_Create(TSolidFill_Create(TDrawingColor::FromRgb(0, 0, 0)), 12700, TPenAlignment::Center,
                                       TLineCap::Round, TCompoundLineType::Single, TLineDashing::Solid, TLineJoin::Miter,
                                       TLineArrow::GetNone(), TLineArrow::GetNone());
  auto unfilled = Object(2, 3);
  unfilled->FillStyle = shape->FillStyle;
  // It has the same fill as the first shape, yet noFill must be written, because being filled is
  // asked separately. Without a line style there is also no line element.
  unfilled->IsFilled = false;
  unfilled->Geom = TShapeGeom_Create(u"rightArrow");
  const std::string text = Drawing({shape, unfilled});
  EXPECT_EQ(Span(text, "<xdr:sp>", "</xdr:sp>"),
            "<xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"2\" name=\"NotPrimitive 2\" /><xdr:cNvSpPr /></xdr:nvSpPr><xdr:spPr>"
            "<a:xfrm rot=\"-1800000\" flipH=\"1\"><a:off x=\"0\" y=\"0\" /><a:ext cx=\"0\" cy=\"0\" /></a:xfrm>"
            "<a:custGeom><a:avLst /><a:gdLst /><a:ahLst /><a:cxnLst /><a:pathLst><a:path h=\"200\" fill=\"norm\" stroke=\"0\">"
            "<a:moveTo><a:pt x=\"0\" y=\"0\" /></a:moveTo><a:lnTo><a:pt x=\"100\" y=\"0\" /></a:lnTo><a:cubicBezTo>"
            "<a:pt x=\"100\" y=\"50\" /><a:pt x=\"50\" y=\"100\" /><a:pt x=\"0\" y=\"200\" /></a:cubicBezTo><a:close />"
            "</a:path></a:pathLst></a:custGeom><a:solidFill><a:srgbClr val=\"4F81BD\" /></a:solidFill>"
            "<a:ln w=\"12700\" cap=\"rnd\" cmpd=\"sng\" algn=\"ctr\"><a:solidFill><a:srgbClr val=\"000000\" /></a:solidFill>"
            "<a:prstDash val=\"solid\" /><a:miter /></a:ln></xdr:spPr></xdr:sp>");
  EXPECT_NE(text.find("<a:prstGeom prst=\"rightArrow\"><a:avLst /></a:prstGeom><a:noFill /></xdr:spPr>"), std::string::npos)
      << text;
}

// Group children are placed by bounds instead of anchors, and a form control is wrapped so that
// readers without a14 skip it.
TEST(XlsxDrawingPart, groups_hold_their_children_and_form_controls_sit_in_alternate_content) {
  auto group = Object(kObjGroup, 10);
  // Left, top, right and bottom, so the size is 1000 by 500. Offset and extent are repeated for
  // the child space, which means that children use the group's own coordinates without scaling.
  group->Bounds = {100, 200, 1100, 700};
  for (int64_t id : {11, 12, 13}) {
    auto child = Object(2, id);
    // The bounds depend on the id: child 12 runs from 1200 to 1250 and from 200 to 300, the offset
    // and the 50 by 100 size looked for below.
    child->InGroup = TDrawingBounds{100 * id, 200, 100 * id + 50, 300};
    group->Children.push_back(child);
  }
  auto check_box = Object(11, 20);
  // The flag, not the kind, marks this as a form control here; the kind supplies the name
  // "CheckBox".
  check_box->FormControl = true;
  const std::string text = Drawing({group, check_box});
  EXPECT_NE(text.find("<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id=\"10\" name=\"Group 10\" /><xdr:cNvGrpSpPr /></xdr:nvGrpSpPr>"
                      "<xdr:grpSpPr><a:xfrm><a:off x=\"100\" y=\"200\" /><a:ext cx=\"1000\" cy=\"500\" /><a:chOff x=\"100\" "
                      "y=\"200\" /><a:chExt cx=\"1000\" cy=\"500\" /></a:xfrm></xdr:grpSpPr><xdr:sp>"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("<a:off x=\"1200\" y=\"200\" /><a:ext cx=\"50\" cy=\"100\" />"), std::string::npos);
  size_t children = 0;
  // The closing ">" in the pattern keeps "<xdr:spPr>" from being counted, and at + 1 moves past
  // the last find.
  for (size_t at = text.find("<xdr:sp>"); at != std::string::npos; at = text.find("<xdr:sp>", at + 1)) ++children;
  EXPECT_EQ(children, 4u);  // three children and the check box
  // The drawing copy of a control is hidden, and spid names its VML shape, built from the shape id
  // 20.
  EXPECT_NE(text.find("<xdr:cNvPr id=\"20\" name=\"CheckBox 20\" hidden=\"1\"><a:extLst><a:ext "
                      "uri=\"{63B3BB69-23CF-44E3-9099-C40C66FF867C}\"><a14:compatExt spid=\"_x0000_s20\" />"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("<mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
                      "<mc:Choice xmlns:a14=\"http://schemas.microsoft.com/office/drawing/2010/main\" Requires=\"a14\">"
                      "<xdr:twoCellAnchor>"),
            std::string::npos)
      << text;
  // The fallback is empty, so a reader that does not know a14 gets nothing from this part for the
  // control.
  EXPECT_NE(text.find("</mc:Choice><mc:Fallback /></mc:AlternateContent>"), std::string::npos);
}

// Four boxes cover no text object, an empty one, formatted paragraphs, and the box's own margins
// and wrapping.
TEST(XlsxDrawingPart, text_bodies_of_text_boxes) {
  const TDrawingParagraphProperties left = TDrawingParagraphProperties::GetEmpty();
  const TDrawingTextProperties plain = TDrawingTextProperties::GetEmpty();
  TMutableDrawingTextProperties linked = TMutableDrawingTextProperties::Get_Empty();
  // A target that begins with "#" stays inside the workbook, so its relationship must not be
  // marked as external.
  linked.ClickLink.Target = u"#Sheet1!A1";
  linked.Attributes.Bold = true;
  // The run that holds just a line feed is written as a break element between its neighbours.
  const TDrawingRichString two_paragraphs = TDrawingRichString::Create(
      {TDrawingTextParagraph({TDrawingTextRun::Create(u"Eins", plain), TDrawingTextRun::Create(u"\n", plain),
                              TDrawingTextRun::Create(u"fett", linked.GetProps())},
                             left, plain),
       TDrawingTextParagraph(u"Zwei", left, plain)});
  const auto box = [](const std::optional<TDrawingRichString>& text) {
    auto object = Object(kObjText, 5);
    object->TextObject = text;
    return object;
  };
  // No text object gives no text body at all, whereas the empty string after it gives a body with
  // one empty paragraph.
  auto none = box(std::nullopt);
  auto empty = box(TDrawingRichString{});
  auto centred = box(two_paragraphs);
  centred->HAlign = TDrawingAlignment::Center;
  // With this option the body is anchored "ctr" with anchorCtr="1". The horizontal alignment is a
  // separate matter and is expected on the first paragraph.
  centred->Options[135] = 4;
  auto bottom = box(TDrawingRichString::Create({TDrawingTextParagraph(u"Unten", left, plain)}));
  // Without option 135 the vertical alignment decides: 2 gives anchor="b", and the default 0 gave
  // "t" for the empty box.
  bottom->VAlign = 2;
  // Own margins replace the four fixed insets by those the options hold. Option 129 is present
  // with 0, so lIns="0" is written; the other three have no option and are left out.
  bottom->OwnMargins = true;
  bottom->Options[129] = 0;
  // The other boxes lack this option and wrap as "square"; the value 2 gives wrap="none".
  bottom->Options[133] = 2;
  const TEntries entries = SaveDrawing({none, empty, centred, bottom});
  const std::string text = PartText(entries, "xl/drawings/drawing1.xml");
  std::vector<std::string> bodies;
  // Cuts out one shape at a time before searching it, 9 being the length of "</xdr:sp>". Otherwise
  // the box without text would return the body of the next shape instead of "<absent>".
  for (size_t at = text.find("<xdr:sp>"); at != std::string::npos; at = text.find("<xdr:sp>", at + 1))
    bodies.push_back(Span(text.substr(at, text.find("</xdr:sp>", at) - at + 9), "<xdr:txBody>", "</xdr:txBody>"));
  // Stops the test here on a wrong count, since the lines below index the four bodies.
  ASSERT_EQ(bodies.size(), 4u);
  EXPECT_EQ(bodies[0], "<absent>");
  EXPECT_EQ(bodies[1], "<xdr:txBody><a:bodyPr anchor=\"t\" anchorCtr=\"0\" lIns=\"18288\" tIns=\"22860\" rIns=\"0\" "
                       "bIns=\"0\" wrap=\"square\" /><a:p /></xdr:txBody>");
  EXPECT_EQ(bodies[2], "<xdr:txBody><a:bodyPr anchor=\"ctr\" anchorCtr=\"1\" lIns=\"18288\" tIns=\"22860\" rIns=\"0\" "
                       "bIns=\"0\" wrap=\"square\" /><a:p><a:pPr algn=\"ctr\" /><a:r><a:t>Eins</a:t></a:r><a:br />"
                       "<a:r><a:rPr b=\"1\"><a:hlinkClick r:id=\"flId1\" history=\"0\" /></a:rPr><a:t>fett</a:t></a:r></a:p>"
                       "<a:p><a:r><a:t>Zwei</a:t></a:r></a:p></xdr:txBody>");
  EXPECT_EQ(Span(bodies[3], "<a:bodyPr", "/>"), "<a:bodyPr anchor=\"b\" anchorCtr=\"0\" lIns=\"0\" wrap=\"none\" />");
  const std::string rels = PartText(entries, "xl/drawings/_rels/drawing1.xml.rels");
  EXPECT_NE(rels.find("Target=\"#Sheet1!A1\""), std::string::npos) << rels;
  EXPECT_EQ(rels.find("TargetMode=\"External\""), std::string::npos) << rels;
}

// Covers the attributes on the shape element, the field that replaces text linked to a cell, and
// the extension for a camera picture.
TEST(XlsxDrawingPart, macros_shape_links_and_text_linked_to_a_cell) {
  const TDrawingParagraphProperties left = TDrawingParagraphProperties::GetEmpty();
  TMutableDrawingTextProperties bold = TMutableDrawingTextProperties::Get_Empty();
  bold.Attributes.Bold = true;
  auto linked = Object(kObjText, 5);
  linked->TextObject = TDrawingRichString::Create(
      {TDrawingTextParagraph({TDrawingTextRun::Create(u"1234", bold.GetProps())}, left, TDrawingTextProperties::GetEmpty())});
  // The link turns the text into a field, and the formula also appears as the shape's textlink
  // attribute.
  linked->Link = u"Sheet1!$B$2";
  linked->Macro = u"[0]!Knopf";
  linked->IsPublished = true;
  // This link belongs to the shape and is therefore written inside cNvPr, not in the properties of
  // a text run.
  linked->Click.Target = u"https://example.org/";
  auto two_paragraphs = Object(kObjText, 6);
  two_paragraphs->TextObject = TDrawingRichString::Create({TDrawingTextParagraph(u"a", left, TDrawingTextProperties::GetEmpty()),
                                                           TDrawingTextParagraph(u"b", left, TDrawingTextProperties::GetEmpty())});
  // Text of two paragraphs cannot be carried by the single field, so the field is written without
  // properties and text.
  two_paragraphs->Link = u"Sheet1!$C$3";
  auto camera = Object(kObjPicture, 7);
  camera->Picture = true;
  // Also makes the object answer as a control or camera, yet unlike the check box it must not be
  // hidden.
  camera->Camera = true;
  camera->Range = u"Sheet1!$A$1:$B$3";
  // The linked box is saved twice so that the ids of its field can be compared; the camera plays
  // no part in that.
  const std::string first = Drawing({linked, two_paragraphs, camera}), second = Drawing({linked, two_paragraphs});

  EXPECT_NE(first.find("<xdr:sp macro=\"[0]!Knopf\" fPublished=\"1\" textlink=\"Sheet1!$B$2\"><xdr:nvSpPr>"
                       "<xdr:cNvPr id=\"5\" name=\"Text 5\"><a:hlinkClick r:id=\"flId1\" history=\"0\" /></xdr:cNvPr>"),
            std::string::npos)
      << first;
  // One paragraph: the field holds its first run's properties and its whole text; else the field is empty.
  const std::regex field("<a:p><a:fld id=\"(\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\})\" "
                         "type=\"TxLink\"><a:rPr b=\"1\" /><a:t>1234</a:t></a:fld></a:p>");
  // The matches point into first and second, so both strings must outlive them. Group 1 is the
  // field's id, a GUID whose third block begins with 4 and whose fourth begins with 8, 9, A or B.
  std::smatch in_first, in_second;
  ASSERT_TRUE(std::regex_search(first, in_first, field)) << first;
  ASSERT_TRUE(std::regex_search(second, in_second, field));
  EXPECT_NE(in_first[1], in_second[1]);  // a fresh id on every save
  // The self-closing field belongs to the box with two paragraphs; the one matched above has
  // content, so it cannot satisfy this pattern.
  EXPECT_TRUE(std::regex_search(first, std::regex("<a:p><a:fld id=\"\\{[0-9A-F-]{36}\\}\" type=\"TxLink\" /></a:p>")))
      << first;
  // A camera picture shows, in alternate content, and names its cells and its VML shape.
  EXPECT_NE(first.find("<xdr:cNvPr id=\"7\" name=\"Picture 7\" /><xdr:cNvPicPr><a:extLst><a:ext "
                       "uri=\"{84589F7E-364E-4C9E-8A38-B11213B215E9}\"><a14:cameraTool cellRange=\"Sheet1!$A$1:$B$3\" "
                       "spid=\"_x0000_s7\" /></a:ext></a:extLst></xdr:cNvPicPr>"),
            std::string::npos)
      << first;
}
