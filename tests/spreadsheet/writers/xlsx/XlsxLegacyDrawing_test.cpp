// The comments part, the legacy VML drawing parts and the legacy form controls in them.
#include <gtest/gtest.h>

#include "KV_SysUtils.h"
#include "spreadsheet/writers/xlsx/XlsxLegacyFixture.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;

namespace {

// Checks the legacy parts of a saved package as text: a test fills the source double's per-sheet
// records, saves the workbook and searches the XML of the parts it needs. Shapes and comments hold
// bare pointers to option and object records, so the TLegacyRecords that made them has to outlive
// the save. Sheets are keyed from 0 in the double but numbered from 1 in part names, and a sheet
// without a key has no legacy data. The searched fragments fix attribute order and spacing too, so
// reordering the output breaks them even when the XML means the same.
std::string Rels(const TEntries& entries, const std::string& part) { return PartText(entries, part); }

// The legacy drawing of a sheet whose drawing holds the given objects.
std::string VmlOf(TLegacyRecords&, std::vector<TXlsxLegacyShape> objects) {
  // The objects point into the caller's TLegacyRecords, which is why the caller must still hold it
  // here; the reference parameter itself is not read.
  auto workbook = Empty();
  TLegacySourceDouble source(*workbook, nullptr);
  source.legacy[0].Objects = std::move(objects);
  // Only sheet 0 has legacy data, so its drawing is the first one numbered and the part name can
  // be fixed.
  return PartText(SaveEntries(source), "xl/drawings/vmlDrawing1.vml");
}

}  // namespace

// The comments go in as A5, B2, D2 and must come out as B2, D2, A5. Author ids are given after
// that ordering: Ann gets 0 from B2 and Bob gets 1 from D2, although Bob is first in the input.
// Only the second sheet has comments, which separates two numberings: the comments part takes the
// sheet's position (comments2.xml), while the drawing part counts the drawings written
// (vmlDrawing1.vml).
TEST(XlsxComments, comments_follow_rows_and_the_sheet_position_with_authors_by_first_use) {
  auto workbook = Empty();
  workbook->InsertSheets(-1, nullptr, 1, 1);
  TLegacyRecords records;
  TLegacySourceDouble source(*workbook, nullptr);
  // Indexing the map creates the entry for the second sheet. Key 0 is never touched, so
  // SheetLegacy(0) returns null and the first sheet gets no comments part.
  TXlsxSheetLegacy& second = source.legacy[1];
  // Rows and columns count from 0 here, so (4, 0) is A5 and (1, 3) is D2.
  second.Comments = {records.Comment(4, 0, u"Bob", u"in A5"), records.Comment(1, 1, u"Ann", u"in B2"),
                     records.Comment(1, 3, u"Bob", u"in D2")};
  const TEntries entries = SaveEntries(source);
  EXPECT_FALSE(HasPart(entries, "xl/comments1.xml"));
  const std::string comments = PartText(entries, "xl/comments2.xml");
  EXPECT_NE(comments.find("<comments xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                          "<authors><author>Ann</author><author>Bob</author></authors>"),
            std::string::npos)
      << comments;
  EXPECT_EQ(NthElement(comments, "comment", 0), "<comment ref=\"B2\" authorId=\"0\"><text><t>in B2</t></text></comment>");
  EXPECT_EQ(NthElement(comments, "comment", 1), "<comment ref=\"D2\" authorId=\"1\"><text><t>in D2</t></text></comment>");
  EXPECT_EQ(NthElement(comments, "comment", 2), "<comment ref=\"A5\" authorId=\"1\"><text><t>in A5</t></text></comment>");
  EXPECT_EQ(comments.find("commentPr"), std::string::npos);
  // The sheet refers to its legacy drawing; the comments part has no reference in the sheet.
  const std::string sheet = PartText(entries, "xl/worksheets/sheet2.xml");
  // The drawing takes the first relationship id of the sheet and the comments part the second, so
  // the id in this element must match the drawing's entry in the .rels part below.
  EXPECT_NE(sheet.find("<legacyDrawing r:id=\"flId1\" />"), std::string::npos) << sheet;
  const std::string rels = Rels(entries, "xl/worksheets/_rels/sheet2.xml.rels");
  EXPECT_NE(rels.find("Id=\"flId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/vmlDrawing\" "
                      "Target=\"../drawings/vmlDrawing1.vml\""),
            std::string::npos)
      << rels;
  EXPECT_NE(rels.find("Id=\"flId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments\" "
                      "Target=\"../comments2.xml\""),
            std::string::npos)
      << rels;
  const std::string types = PartText(entries, "[Content_Types].xml");
  // The content type is declared once for the vml extension, not with an override for the part.
  EXPECT_NE(types.find("Extension=\"vml\" ContentType=\"application/vnd.openxmlformats-officedocument.vmlDrawing\""),
            std::string::npos)
      << types;
  // The VML shapes come in the same order, with their cells.
  const std::string vml = PartText(entries, "xl/drawings/vmlDrawing1.vml");
  // The client data keeps zero-based cell numbers: B2 is row 1, column 1, and A5, now the last
  // shape, is row 4, column 0.
  EXPECT_NE(NthElement(vml, "v:shape", 0).find("<x:Row>1</x:Row><x:Column>1</x:Column>"), std::string::npos) << vml;
  EXPECT_NE(NthElement(vml, "v:shape", 2).find("<x:Row>4</x:Row><x:Column>0</x:Column>"), std::string::npos);
}

// Compares the whole part, so that an added, lost or moved attribute of a comment's shape is
// noticed. The comment sits in B2 and has the fixture's default fill, anchor and shape id 1025.
TEST(XlsxComments, comment_shape_in_full) {
  auto workbook = Empty();
  TLegacyRecords records;
  TLegacySourceDouble source(*workbook, nullptr);
  TXlsxComment comment = records.Comment(1, 1, u"Ann", u"hi");
  // Options is a pointer to const, but the record was created non-const and belongs to records, so
  // changing it through the cast is well defined. The copy of the comment made below shares the
  // pointer and therefore sees the change, which gives visibility:hidden.
  const_cast<TEscherOPTRecord*>(comment.Shape.Options)->Set_Visible(false);
  source.legacy[0].Comments = {comment};
  const std::string vml = PartText(SaveEntries(source), "xl/drawings/vmlDrawing1.vml");
  // The anchor is written column first: column, x offset, row, y offset for the top left corner,
  // then the same for the bottom right. The fixture's row 1 with offset 10 and column 2 with
  // offset 15 become 2, 1, 1, 1, and row 5 with 16 and column 4 with 2 become 4, 0, 5, 1, so the
  // offsets are converted on the way. The text "hi" does not appear: the div of a note stays
  // empty.
  EXPECT_EQ(vml,
            "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
            "xmlns:x=\"urn:schemas-microsoft-com:office:excel\">"
            "<v:shape id=\"_x0000_s1025\" fillcolor=\"#ffffe1\" style=\"position:absolute;visibility:hidden\" "
            "coordsize=\"21600,21600\" path=\"m,l,21600r21600,l21600,xe\" o:spt=\"202\" o:insetmode=\"auto\">"
            "<v:stroke joinstyle=\"miter\" /><v:shadow on=\"t\" color=\"black\" obscured=\"t\" />"
            "<v:path gradientshapeok=\"t\" o:connecttype=\"none\" />"
            "<v:textbox style=\"mso-direction-alt:auto\"><div style=\"text-align:left\" /></v:textbox>"
            "<x:ClientData ObjectType=\"Note\"><x:MoveWithCells /><x:SizeWithCells />"
            "<x:Anchor>2, 1, 1, 1, 4, 0, 5, 1</x:Anchor><x:AutoFill>False</x:AutoFill>"
            "<x:Row>1</x:Row><x:Column>1</x:Column></x:ClientData></v:shape></xml>");
}

// A shape without a name uses its generated id as the id attribute and needs no o:spid. A named
// one puts the name in id and moves the generated id to o:spid, so the number is still there to be
// found.
TEST(XlsxComments, shape_ids_names_and_spids) {
  TLegacyRecords records;
  TXlsxLegacyShape named = records.Shape(TMsObj::CreateEmptyButton, 1026, u"Button 2");
  TXlsxLegacyShape nameless = records.Shape(TMsObj::CreateEmptyButton, 1025);
  // The shapes are written in list order, not in order of id or creation: 1026 was made first but
  // comes second.
  const std::string vml = VmlOf(records, {nameless, named});
  const std::string first = NthElement(vml, "v:shape", 0), second = NthElement(vml, "v:shape", 1);
  EXPECT_NE(first.find("<v:shape id=\"_x0000_s1025\" "), std::string::npos) << first;
  EXPECT_EQ(first.find("o:spid"), std::string::npos);
  EXPECT_NE(second.find("<v:shape id=\"Button 2\" "), std::string::npos) << second;
  EXPECT_NE(second.find("o:spid=\"_x0000_s1026\""), std::string::npos);
  EXPECT_NE(second.find("o:spt=\"201\""), std::string::npos);
  // The shape of a comment does carry a path, as comment_shape_in_full shows, so this attribute
  // depends on the kind of object.
  EXPECT_EQ(second.find(" path="), std::string::npos) << "LibreOffice drops controls with a path";
  // In memory the id starts with a NUL character. XML cannot hold one, so the parts show it in the
  // escaped form _x0000_, as in _x0000_s1025.
  EXPECT_EQ(TXlsxRecordWriter::GetNameId(1025), UnicodeString(1, u'\0') + u"s1025");
}

// A colour that exactly equals a named one is written by name, others as # and two lower-case hex
// digits per channel, so (1, 2, 3) keeps its leading zeros as #010203 and 225 becomes e1. A system
// colour is written as its name with the index in brackets.
TEST(XlsxComments, colour_texts) {
  struct TCase {
    TDrawingColor color;
    const char16_t* text;
  };
  const TCase cases[] = {
      {TDrawingColor::FromRgb(255, 255, 0), u"yellow"},
      {TDrawingColor::FromRgb(255, 255, 225), u"#ffffe1"},
      {TDrawingColor::FromRgb(0, 0, 128), u"navy"},
      {TDrawingColor::FromRgb(1, 2, 3), u"#010203"},
      {TDrawingColor::SysColorFromBiff8(80), u"infoBackground [80]"},
  };
  for (const TCase& c : cases) EXPECT_EQ(TXlsxRecordWriter::GetColorString(c.color, nullptr), c.text);
  auto workbook = Empty();
  TLegacyRecords records;
  TLegacySourceDouble source(*workbook, nullptr);
  TXlsxComment comment = records.Comment(0, 0, u"Ann", u"x");
  comment.Shape.Fill = TXlsxShapePaint{true, TDrawingColor::SysColorFromBiff8(80)};
  // A line that is switched off has to be said with stroked="f", while the fill that is switched
  // on shows only through its colour.
  comment.Shape.Line = TXlsxShapePaint{false, std::nullopt};
  source.legacy[0].Comments = {comment};
  const std::string vml = PartText(SaveEntries(source), "xl/drawings/vmlDrawing1.vml");
  EXPECT_NE(vml.find("fillcolor=\"infoBackground [80]\" stroked=\"f\" style="), std::string::npos) << vml;
}

// The two elements mark what the shape does not do: an anchor that moves and resizes writes
// neither, one that only moves writes SizeWithCells, and one that does neither writes both.
// Reading the element names literally would invert the mapping.
TEST(XlsxComments, anchor_types_give_move_and_size_elements) {
  struct TCase {
    TWbAnchorType type;
    const char* elements;
  };
  const TCase cases[] = {
      {TWbAnchorType::MoveAndResize, "<x:ClientData ObjectType=\"Button\"><x:Anchor>"},
      {TWbAnchorType::MoveAndDontResize, "<x:ClientData ObjectType=\"Button\"><x:SizeWithCells /><x:Anchor>"},
      {TWbAnchorType::DontMoveAndDontResize,
       "<x:ClientData ObjectType=\"Button\"><x:MoveWithCells /><x:SizeWithCells /><x:Anchor>"},
  };
  for (const TCase& c : cases) {
    TLegacyRecords records;
    TXlsxLegacyShape button = records.Shape(TMsObj::CreateEmptyButton, 1025);
    button.Anchor.AnchorType = c.type;
    const std::string vml = VmlOf(records, {button});
    // Each expected text runs from the ClientData tag to the Anchor tag, so an element too many
    // fails as well as a missing one.
    EXPECT_NE(vml.find(c.elements), std::string::npos) << vml;
    // The anchor type must leave the corners alone; these are the fixture's row 1, column 1 to row
    // 3, column 3 without offsets.
    EXPECT_NE(vml.find("<x:Anchor>1, 0, 1, 0, 3, 0, 3, 0</x:Anchor>"), std::string::npos);
  }
}

// Drawing parts are numbered in the order written: the first sheet's comments take 1, its header
// pictures 2 and the second sheet's comments 3. Within the first sheet the relationship ids run
// drawing, header drawing, comments.
TEST(XlsxComments, vml_parts_are_numbered_across_sheets_with_header_pictures_next) {
  auto workbook = Empty();
  workbook->InsertSheets(-1, nullptr, 1, 1);
  TLegacyRecords records;
  TLegacySourceDouble source(*workbook, nullptr);
  source.legacy[0].Comments = {records.Comment(0, 0, u"Ann", u"one")};
  TXlsxHeaderFooterPicture picture;
  // The shape name in the options, not a field of the picture, becomes the id of the VML shape.
  picture.Options = records.Options(u"LH");
  picture.ShapeId = 1;
  picture.Width = 96;
  picture.Height = 48;
  // The media number is 3 although this is the only picture; both the media name image3.png and
  // the relationship id flId3 in the drawing follow it.
  picture.Picture = {3, u"png"};
  source.legacy[0].HeaderFooterPictures = {picture};
  source.legacy[1].Comments = {records.Comment(0, 0, u"Ann", u"two")};
  const TEntries entries = SaveEntries(source);
  const std::string sheet1 = PartText(entries, "xl/worksheets/sheet1.xml");
  EXPECT_NE(sheet1.find("<legacyDrawing r:id=\"flId1\" /><legacyDrawingHF r:id=\"flId2\" />"), std::string::npos) << sheet1;
  const std::string rels1 = Rels(entries, "xl/worksheets/_rels/sheet1.xml.rels");
  EXPECT_NE(rels1.find("Id=\"flId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/vmlDrawing\" "
                       "Target=\"../drawings/vmlDrawing2.vml\""),
            std::string::npos)
      << rels1;
  EXPECT_NE(rels1.find("Id=\"flId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments\""),
            std::string::npos);
  EXPECT_NE(Rels(entries, "xl/worksheets/_rels/sheet2.xml.rels").find("Target=\"../drawings/vmlDrawing3.vml\""),
            std::string::npos);
  const std::string header = PartText(entries, "xl/drawings/vmlDrawing2.vml");
  EXPECT_NE(header.find("<o:shapelayout v:ext=\"edit\"><o:idmap v:ext=\"edit\" data=\"1\" /></o:shapelayout>"
                        "<v:shapetype id=\"_x0000_t75\" coordsize=\"21600,21600\" o:spt=\"75\" o:preferrelative=\"t\" "
                        "path=\"m@4@5l@4@11@9@11@9@5xe\" filled=\"f\" stroked=\"f\"><v:stroke joinstyle=\"miter\" />"
                        "<v:formulas><v:f eqn=\"if lineDrawn pixelLineWidth 0\" />"),
            std::string::npos)
      << header;
  // The path of the shape type refers to formulas by zero-based position up to @11, so it needs
  // twelve of them.
  EXPECT_EQ(Count(header, "<v:f eqn="), 12u);
  // 96 by 48 pixels are 72 by 36 points; contrast 65536 and no crop leave the image data bare.
  EXPECT_NE(header.find("<v:shape id=\"LH\" o:spid=\"_x0000_s1\" type=\"#_x0000_t75\" "
                        "style=\"position:absolute;margin-left:0;margin-top:0;width:72pt;height:36pt;z-index:1\" "
                        "o:preferrelative=\"f\"><v:imagedata o:relid=\"flId3\" />"
                        "<o:lock v:ext=\"edit\" rotation=\"t\" aspectratio=\"f\" /></v:shape>"),
            std::string::npos)
      << header;
  const std::string header_rels = Rels(entries, "xl/drawings/_rels/vmlDrawing2.vml.rels");
  EXPECT_NE(header_rels.find("Id=\"flId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
                             "Target=\"../media/image3.png\""),
            std::string::npos)
      << header_rels;
}

// Properties at their default leave no attribute: the two zero crops are missing from the result.
// The suffix f marks fractions in units of 1/65536, so a crop of 6554 is about a tenth and a
// contrast of 0x20000, written as 131072f, is a gain of 2.
TEST(XlsxComments, image_data_writes_only_what_differs_from_its_defaults) {
  auto workbook = Empty();
  TLegacyRecords records;
  TLegacySourceDouble source(*workbook, nullptr);
  TXlsxHeaderFooterPicture picture;
  TEscherOPTRecord* options = records.Options();
  options->Set_FileName(u"logo");
  // The first value is the top crop and the last the right one, as croptop and cropright show.
  options->Set_CropArea(TCropArea::Create(6554, 0, 0, 100));
  options->Set_Contrast(0x20000);
  // The value is read with red in the high byte of the three, hence chromakey="red".
  options->Set_TransparentColor(0x00FF0000);
  options->Set_Grayscale(true);
  picture.Options = options;
  picture.Picture = {1, u"png"};
  source.legacy[0].HeaderFooterPictures = {picture};
  const std::string header = PartText(SaveEntries(source), "xl/drawings/vmlDrawing1.vml");
  EXPECT_NE(header.find("<v:imagedata o:relid=\"flId1\" o:title=\"logo\" croptop=\"6554f\" cropright=\"100f\" "
                        "gain=\"131072f\" chromakey=\"red\" grayscale=\"t\" />"),
            std::string::npos)
      << header;
}

// A group writes no shape of its own, but its members are written in its place and in their order.
// The autofilter button and the picture are left out, so five objects in the list, one holding two
// members, give three shapes: Button, Check and the drop-down.
TEST(XlsxLegacyControls, which_objects_become_shapes) {
  TLegacyRecords records;
  // Shape calls its factory with an id counter and flags only, so a factory with another signature
  // is wrapped in a lambda; the autofilter below needs the same.
  TXlsxLegacyShape group = records.Shape(
      [](int32_t& ids, const TMsObjFlags* flags) { return TMsObj::CreateEmptyGroup(ids, flags, false); }, 1025);
  group.Members = {records.Shape(TMsObj::CreateEmptyButton, 1026, u"Button"),
                   records.Shape(TMsObj::CreateEmptyCheckbox, 1027, u"Check")};
  TXlsxLegacyShape filter = records.Shape([](int32_t& ids, const TMsObjFlags*) { return TMsObj::CreateEmptyAutoFilter(ids); }, 1028, u"Filter");
  TXlsxLegacyShape picture = records.Shape(TMsObj::CreateEmptyImg, 1029, u"Picture");
  TXlsxLegacyShape drop = records.Shape(TMsObj::CreateEmptyComboBox, 1030, u"Drop");
  // Switching off the 3D look is what produces the NoThreeD2 element checked below.
  drop.ClientData->SetObject3D(false);
  const std::string vml = VmlOf(records, {group, filter, picture, drop});
  // The space after the name keeps longer element names such as v:shapetype out of the count.
  EXPECT_EQ(Count(vml, "<v:shape "), 3u) << vml;
  EXPECT_NE(NthElement(vml, "v:shape", 0).find("id=\"Button\""), std::string::npos);
  EXPECT_NE(NthElement(vml, "v:shape", 1).find("id=\"Check\""), std::string::npos);
  const std::string third = NthElement(vml, "v:shape", 2);
  EXPECT_NE(third.find("<x:ClientData ObjectType=\"Drop\">"), std::string::npos) << third;
  EXPECT_NE(third.find("<x:NoThreeD2 />"), std::string::npos);
  // A plain picture alone gives no legacy drawing at all.
  auto workbook = Empty();
  TLegacySourceDouble source(*workbook, nullptr);
  // An object that yields no shape must not leave an empty drawing part, nor a reference to one in
  // the sheet.
  source.legacy[0].Objects = {records.Shape(TMsObj::CreateEmptyImg, 1031)};
  const TEntries entries = SaveEntries(source);
  EXPECT_FALSE(HasPart(entries, "xl/drawings/vmlDrawing1.vml"));
  EXPECT_EQ(PartText(entries, "xl/worksheets/sheet1.xml").find("legacyDrawing"), std::string::npos);
}

// Sets one state per control and checks the client data it gives, in the order of the list passed
// to VmlOf, since NthElement finds the shapes by position.
TEST(XlsxLegacyControls, control_client_data) {
  TLegacyRecords records;
  TXlsxLegacyShape checked = records.Shape(TMsObj::CreateEmptyCheckbox, 1025);
  checked.ClientData->SetCheckbox(1);
  TXlsxLegacyShape unchecked = records.Shape(TMsObj::CreateEmptyCheckbox, 1026);
  unchecked.ClientData->SetCheckbox(0);
  TXlsxLegacyShape list = records.Shape(TMsObj::CreateEmptyListBox, 1027);
  list.ClientData->Set_SelectionType(1);
  // The selected rows are kept in the list box subrecord of the object, so the cast relies on
  // CreateEmptyListBox having made that subrecord. One flag stands for one row.
  dynamic_cast<TLbsDataSubrecord*>(list.ClientData->Obj()->rec(ft::ftLbsData))->Selection = {true, false, true, false};
  TXlsxLegacyShape label = records.Shape(TMsObj::CreateEmptyLabel, 1028);
  label.TextBox = TXlsxTextBox{};
  label.TextBox->HasText = true;
  label.TextBox->Text = TRichString(u"A & B");
  label.TextBox->HAlign = 2;
  label.TextBox->VAlign = 0;
  TXlsxLegacyShape first = records.Shape(TMsObj::CreateEmptyRadioButton, 1029);
  first.ClientData->SetRbFirstInGroup(true);
  TXlsxLegacyShape second = records.Shape(TMsObj::CreateEmptyRadioButton, 1030);
  second.ClientData->SetRbFirstInGroup(false);
  const std::string vml = VmlOf(records, {checked, unchecked, list, label, first, second});
  EXPECT_NE(NthElement(vml, "v:shape", 0).find("<x:Checked>1</x:Checked>"), std::string::npos) << vml;
  // An unchecked box still writes its state as 0; the element is not dropped.
  EXPECT_NE(NthElement(vml, "v:shape", 1).find("<x:Checked>0</x:Checked>"), std::string::npos);
  const std::string list_shape = NthElement(vml, "v:shape", 2);
  // Selected rows are counted from 1 and listed from the last to the first: the flags at positions
  // 0 and 2 give "3, 1".
  EXPECT_NE(list_shape.find("<x:SelType>Multi</x:SelType><x:MultiSel>3, 1</x:MultiSel>"), std::string::npos) << list_shape;
  const std::string label_shape = NthElement(vml, "v:shape", 3);
  EXPECT_NE(label_shape.find("<x:TextHAlign>Center</x:TextHAlign>"), std::string::npos) << label_shape;
  // Vertical alignment 0 is left out, while horizontal alignment 2 is written as Center. The div
  // keeps text-align:left regardless, so the alignment is carried by the client data.
  EXPECT_EQ(label_shape.find("TextVAlign"), std::string::npos);
  EXPECT_NE(label_shape.find("<div style=\"text-align:left\">"), std::string::npos);
  EXPECT_NE(label_shape.find("A &amp; B"), std::string::npos);
  EXPECT_NE(NthElement(vml, "v:shape", 4).find("<x:FirstButton />"), std::string::npos);
  EXPECT_EQ(NthElement(vml, "v:shape", 5).find("FirstButton"), std::string::npos);
  // Row and Column tie a note to its cell; controls must not have them.
  EXPECT_EQ(Count(vml, "<x:Row>"), 0u);
}

// Puts every kind of relationship used here on one sheet to fix the order of the ids: hyperlink 1,
// legacy drawing 2, header drawing 3, control 4, comments 5. The ids in the sheet XML and in the
// .rels part must be handed out in the same order, or an element would point to the wrong part.
TEST(XlsxComments, relationship_numbers_keep_the_sheet_order) {
  auto workbook = Empty();
  TLegacyRecords records;
  TLegacySourceDouble source(*workbook, nullptr);
  TXlsxHyperlink link;
  link.Range = TXlsCellRange::Create(0, 0, 0, 0);
  link.Target = u"https://example.org/";
  source.extras[0].Hyperlinks = {link};
  TXlsxSheetLegacy& legacy = source.legacy[0];
  legacy.Comments = {records.Comment(0, 0, u"Ann", u"note")};
  TXlsxHeaderFooterPicture picture;
  picture.Options = records.Options();
  picture.Picture = {1, u"png"};
  legacy.HeaderFooterPictures = {picture};
  // The fixture gives the comment shape id 1025, so the control takes 1026 to stay distinct. Both
  // shapes go into the same drawing part, vmlDrawing1.vml.
  legacy.Objects = {records.Shape(TMsObj::CreateEmptyCheckbox, 1026, u"Check")};
  const TEntries entries = SaveEntries(source);
  const std::string sheet = PartText(entries, "xl/worksheets/sheet1.xml");
  EXPECT_NE(sheet.find("<hyperlink ref=\"A1\" r:id=\"flId1\" />"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("<legacyDrawing r:id=\"flId2\" /><legacyDrawingHF r:id=\"flId3\" />"), std::string::npos);
  EXPECT_NE(sheet.find("<control name=\"Check\" shapeId=\"1026\" r:id=\"flId4\">"), std::string::npos);
  const std::string rels = PartText(entries, "xl/worksheets/_rels/sheet1.xml.rels");
  for (const char* expected : {"Id=\"flId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/vmlDrawing\" "
                               "Target=\"../drawings/vmlDrawing1.vml\"",
                               "Id=\"flId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/vmlDrawing\" "
                               "Target=\"../drawings/vmlDrawing2.vml\"",
                               "Id=\"flId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/ctrlProp\" "
                               "Target=\"../ctrlProps/ctrlProp1.xml\"",
                               "Id=\"flId5\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments\" "
                               "Target=\"../comments1.xml\""})
    EXPECT_NE(rels.find(expected), std::string::npos) << expected << "\n" << rels;
}

// In both option words a flag counts only if its bit is set in the low half and again 16 places
// higher, where the high bit says that the low one is in use. So 0x00800080 gives the aspect ratio
// lock, but 0x00000080 or 0x00800000 alone does not; the text word works alike with 0x00020002.
TEST(XlsxLegacyControls, option_bits_give_lock_and_text_box_style) {
  struct TCase {
    uint32_t protection, text;
    int32_t direction;
    bool lock;
    const char* style;
  };
  const TCase cases[] = {
      {0x00800080, 0x00020002, 0, true, "mso-direction-alt:auto;mso-fit-shape-to-text:t"},
      {0x00000080, 0x00000002, 1, false, "mso-direction-alt:auto;layout-flow:vertical;mso-layout-flow-alt:bottom-to-top"},
      {0x00800000, 0x00020000, 2, false, "mso-direction-alt:auto;layout-flow:vertical"},
      {0, 0, 3, false, "mso-direction-alt:auto;layout-flow:vertical;mso-layout-flow-alt:top-to-bottom"},
  };
  for (const TCase& c : cases) {
    TLegacyRecords records;
    TXlsxLegacyShape label = records.Shape(TMsObj::CreateEmptyLabel, 1025);
    TEscherOPTRecord* options = const_cast<TEscherOPTRecord*>(label.Options);
    options->SetUIntProperty(127, c.protection, std::nullopt);
    options->SetUIntProperty(191, c.text, std::nullopt);
    options->SetStringProperty(897, u"described");
    label.TextBox = TXlsxTextBox{};
    label.TextBox->TextDirection = c.direction;
    const std::string vml = VmlOf(records, {label});
    // Comparing the result of the search with the flag also checks that the lock is absent in the
    // other cases.
    EXPECT_EQ(vml.find("<o:lock v:ext=\"edit\" aspectratio=\"t\" />") != std::string::npos, c.lock) << vml;
    EXPECT_NE(vml.find(std::string("<v:textbox style=\"") + c.style + "\" />"), std::string::npos) << vml;
    EXPECT_NE(vml.find(" alt=\"described\" "), std::string::npos);
  }
}
