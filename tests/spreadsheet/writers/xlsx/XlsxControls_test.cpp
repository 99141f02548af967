// The sheet's controls element and the control property parts.
#include <gtest/gtest.h>

#include "spreadsheet/writers/xlsx/XlsxLegacyFixture.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;

namespace {

// Puts the shapes on the first sheet, hence sheet1.xml in the tests. Each call builds a new
// workbook, so part numbers and relationship ids start afresh.
TEntries SaveObjects(std::vector<TXlsxLegacyShape> objects) {
  auto workbook = Empty();
  TLegacySourceDouble source(*workbook, nullptr);
  source.legacy[0].Objects = std::move(objects);
  return SaveEntries(source);
}

}  // namespace

// Form controls get one wrapper around the whole controls element and another around each control.
// The wrapper outside declares the mc and x14 prefixes, and the inner ones rely on it.
TEST(XlsxControls, form_controls_are_wrapped_once_and_each_again) {
  TLegacyRecords records;
  TXlsxLegacyShape button = records.Shape(TMsObj::CreateEmptyButton, 1025, u"Button 1");
  button.TextBox = TXlsxTextBox{};
  TXlsxLegacyShape check = records.Shape(TMsObj::CreateEmptyCheckbox, 1026, u"Check 2");
  // State 1 is what the property part below reports as checked="Checked".
  check.ClientData->SetCheckbox(1);
  // From row 2 and column 1 to the corner of row 3, column 2. Row offset 51 is a fifth of a
  // 20-pixel row, so 4 pixels or 4 * 9525 = 38100 EMU; column offset 512 of 1024 is half of 64
  // pixels, so 32 * 9525 = 304800.
  check.Anchor = TClientAnchor::Create(TWbAnchorType::MoveAndDontResize, 2, 51, 1, 512, 3, 0, 2, 0);
  const TEntries entries = SaveObjects({button, check});
  const std::string sheet = PartText(entries, "xl/worksheets/sheet1.xml");
  // The legacy drawing takes flId1, so the controls start at flId2. The order matters too: the
  // controls follow the legacyDrawing element directly.
  EXPECT_NE(sheet.find("<legacyDrawing r:id=\"flId1\" /><mc:AlternateContent "
                       "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
                       "<mc:Choice xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\" Requires=\"x14\">"
                       "<controls><mc:AlternateContent><mc:Choice Requires=\"x14\">"
                       "<control name=\"Button 1\" shapeId=\"1025\" r:id=\"flId2\">"),
            std::string::npos)
      << sheet;
  // One outer wrapper plus one for each of the two controls. Closing tags do not count, as they
  // begin with "</".
  EXPECT_EQ(Count(sheet, "<mc:AlternateContent"), 3u);
  // The anchor type moves without resizing, which shows as moveWithCells="1" with no attribute for
  // sizing.
  EXPECT_NE(sheet.find("<control name=\"Check 2\" shapeId=\"1026\" r:id=\"flId3\"><controlPr defaultSize=\"0\" "
                       "autoFill=\"0\" autoLine=\"0\">"
                       "<anchor moveWithCells=\"1\" xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\">"
                       "<xdr:from><xdr:col>1</xdr:col><xdr:colOff>304800</xdr:colOff><xdr:row>2</xdr:row>"
                       "<xdr:rowOff>38100</xdr:rowOff></xdr:from>"
                       "<xdr:to><xdr:col>2</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>3</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>"
                       "</anchor></controlPr></control>"),
            std::string::npos)
      << sheet;
  // Relationship ids run one ahead of the part numbers here, because flId1 belongs to the legacy
  // drawing: flId3 leads to ctrlProp2.xml.
  const std::string rels = PartText(entries, "xl/worksheets/_rels/sheet1.xml.rels");
  EXPECT_NE(rels.find("Id=\"flId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/ctrlProp\" "
                      "Target=\"../ctrlProps/ctrlProp2.xml\""),
            std::string::npos)
      << rels;
  // Compared whole, so an attribute that is added, dropped or moved fails the test.
  EXPECT_EQ(PartText(entries, "xl/ctrlProps/ctrlProp1.xml"),
            "<formControlPr xmlns=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\" objectType=\"Button\" "
            "lockText=\"1\" />");
  EXPECT_EQ(PartText(entries, "xl/ctrlProps/ctrlProp2.xml"),
            "<formControlPr xmlns=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\" objectType=\"CheckBox\" "
            "checked=\"Checked\" noThreeD=\"1\" />");
  EXPECT_NE(PartText(entries, "[Content_Types].xml").find("PartName=\"/xl/ctrlProps/ctrlProp1.xml\" "
                                                          "ContentType=\"application/vnd.ms-excel.controlproperties+xml\""),
            std::string::npos);
}

// An ActiveX control differs from a form control in its wrapping: the controls element stands
// bare, and the control's own wrapper must declare the mc and x14 prefixes itself.
TEST(XlsxControls, activex_control_has_a_choice_and_a_bare_fallback) {
  TLegacyRecords records;
  // The lambda fits CreateEmptyActiveX, which also wants a program id and two optional values, to
  // the two-argument factory that Shape calls.
  TXlsxLegacyShape control = records.Shape(
      [](int32_t& ids, const TMsObjFlags* flags) {
        return TMsObj::CreateEmptyActiveX(ids, flags, u"Forms.CommandButton.1", std::nullopt, std::nullopt);
      },
      1025, u"CommandButton1");
  // The shape holds just a pointer to this, and copies of the shape share it, so it must stay
  // alive until the save has returned.
  TPartsAndRelationships stored;
  stored.Bytes = "<ax:ocx xmlns:ax=\"http://schemas.microsoft.com/office/2006/activeX\" />";
  stored.ContentType = u"application/vnd.ms-office.activeX+xml";
  // Relative to the sheet's folder: from xl/worksheets it resolves to xl/activeX/activeX1.xml, the
  // part looked for below.
  stored.Target = u"../activeX/activeX1.xml";
  stored.RelationshipType = u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/control";
  control.ActiveXParts = &stored;
  const TEntries entries = SaveObjects({control});
  const std::string sheet = PartText(entries, "xl/worksheets/sheet1.xml");
  EXPECT_NE(sheet.find("<controls><mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
                       "<mc:Choice xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\" Requires=\"x14\">"
                       "<control name=\"CommandButton1\" shapeId=\"1025\" r:id=\"flId2\"><controlPr "),
            std::string::npos)
      << sheet;
  // The fallback repeats name, shape id and relationship but has no controlPr, so a reader that
  // does not know x14 still finds the control.
  EXPECT_NE(sheet.find("</control></mc:Choice><mc:Fallback>"
                       "<control name=\"CommandButton1\" shapeId=\"1025\" r:id=\"flId2\" /></mc:Fallback>"
                       "</mc:AlternateContent></controls>"),
            std::string::npos)
      << sheet;
  EXPECT_TRUE(HasPart(entries, "xl/activeX/activeX1.xml"));
  // In the VML the control appears as a picture, with MapOCX marking it as a control.
  const std::string vml = PartText(entries, "xl/drawings/vmlDrawing1.vml");
  EXPECT_NE(vml.find("<x:ClientData ObjectType=\"Pict\">"), std::string::npos) << vml;
  EXPECT_NE(vml.find("<x:CF>Pict</x:CF><x:AutoPict /><x:MapOCX />"), std::string::npos) << vml;
  // The control's properties travel in its activeX part, so no form control part may appear.
  EXPECT_FALSE(HasPart(entries, "xl/ctrlProps/ctrlProp1.xml"));
  // Without stored parts an ActiveX control is no control of the sheet.
  control.ActiveXParts = nullptr;
  // Searches for the bare word, so a wrapper or an empty element left behind would be caught as
  // well.
  EXPECT_EQ(PartText(SaveObjects({control}), "xl/worksheets/sheet1.xml").find("controls"), std::string::npos);
}

// Covers how numbers are handed out when a shape is skipped and when a control brings a picture of
// its own.
TEST(XlsxControls, list_selection_picture_numbers_and_shape_id_zero) {
  TLegacyRecords records;
  // Id 0 keeps the button out of the controls, and it uses up no number: the list box after it
  // still gets ctrlProp1.xml.
  TXlsxLegacyShape unnumbered = records.Shape(TMsObj::CreateEmptyButton, 0, u"No id");
  TXlsxLegacyShape list = records.Shape(TMsObj::CreateEmptyListBox, 1025, u"List 1");
  list.ClientData->Set_SelectionType(1);
  list.ClientData->SetObject3D(false);
  // Positions 1 and 4, counted from 0, are selected. The part counts from 1 and lists the last
  // first, hence multiSel="5, 2". The cast relies on an empty list box already having its
  // ftLbsData record.
  dynamic_cast<TLbsDataSubrecord*>(list.ClientData->Obj()->rec(ft::ftLbsData))->Selection = {false, true, false, false, true};
  // The number and extension name the media part: {2, "png"} becomes ../media/image2.png.
  list.Picture = TXlsxMediaPicture{2, u"png"};
  TXlsxLegacyShape spin = records.Shape(TMsObj::CreateEmptySpinner, 1026, u"Spin 2");
  // The expected part shows 30 as max, 10 as page and 16 as dx. The 0 and the 1 leave no
  // attribute, and the 7 set next becomes val.
  spin.ClientData->SetSpinProps({0, 30, 1, 10, 16, false});
  spin.ClientData->SetObjectSpinValue(7);
  const TEntries entries = SaveObjects({unnumbered, list, spin});
  const std::string sheet = PartText(entries, "xl/worksheets/sheet1.xml");
  EXPECT_EQ(sheet.find("No id"), std::string::npos);
  // The list box uses two relationships, flId2 for its property part and flId3 for its picture,
  // which pushes the spinner to flId4.
  EXPECT_NE(sheet.find("<control name=\"List 1\" shapeId=\"1025\" r:id=\"flId2\"><controlPr defaultSize=\"0\" autoFill=\"0\" "
                       "autoLine=\"0\" r:id=\"flId3\">"), std::string::npos)
      << sheet;
  EXPECT_NE(sheet.find("<control name=\"Spin 2\" shapeId=\"1026\" r:id=\"flId4\">"), std::string::npos);
  const std::string rels = PartText(entries, "xl/worksheets/_rels/sheet1.xml.rels");
  EXPECT_NE(rels.find("Id=\"flId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
                      "Target=\"../media/image2.png\""),
            std::string::npos)
      << rels;
  EXPECT_NE(rels.find("Id=\"flId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/ctrlProp\" "
                      "Target=\"../ctrlProps/ctrlProp2.xml\""),
            std::string::npos);
  const std::string list_pr = PartText(entries, "xl/ctrlProps/ctrlProp1.xml");
  EXPECT_NE(list_pr.find("objectType=\"List\" "), std::string::npos) << list_pr;
  EXPECT_NE(list_pr.find("multiSel=\"5, 2\" noThreeD=\"1\" "), std::string::npos) << list_pr;
  EXPECT_NE(list_pr.find("seltype=\"multi\""), std::string::npos);
  EXPECT_EQ(PartText(entries, "xl/ctrlProps/ctrlProp2.xml"),
            "<formControlPr xmlns=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\" objectType=\"Spin\" "
            "dx=\"16\" max=\"30\" page=\"10\" val=\"7\" />");
  // Three shapes went in but two were numbered, so a third part would mean that the button with id
  // 0 was counted.
  EXPECT_FALSE(HasPart(entries, "xl/ctrlProps/ctrlProp3.xml"));
  // The two spellings differ in case: the property part uses lower case words, the legacy form
  // capitalised ones.
  EXPECT_EQ(TXlsxRecordWriter::GetSelTypeOXml(2), u"extend");
  EXPECT_EQ(TXlsxRecordWriter::GetSelTypeLegacy(0), u"Single");
}
