// The sheet drawings of the workbook model in the drawing, media, legacy drawing and control parts of a
// saved .xlsx: groups with their child space, pictures through the workbook's store, kept freeform
// geometry, text boxes, form controls and what the drawing part leaves out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "UEscherShapeRecords.h"
#include "UXlsTxo.h"
#include "XlsxModelDrawingObjects.h"
#include "XlsxModelLegacyShapes.h"
#include "XlsFile.h"
#include "XlsxSheetSizes.h"
#include "spreadsheet/XlsTestSupport.h"
#include "spreadsheet/drawing/DrawingWorkbookDouble.h"
#include "spreadsheet/drawing/SheetDrawingFixture.h"
#include "spreadsheet/writers/xlsx/DrawingObjectDouble.h"
#include "spreadsheet/writers/xlsx/XlsxLegacyFixture.h"
#include "spreadsheet/writers/xlsx/XlsxPackageChecks.h"
#include "spreadsheet/writers/xlsx/XlsxWorkbookSave.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;

namespace {

// The grid is measured from the sheet as it stands at the call, so column widths and row heights a
// test relies on have to be set first. The record handed back is the shape's client data; callers
// climb to its parent, the shape container, when they need the shape options in Opt.
TEscherClientDataRecord* AddShape(TSheet& sheet, IObjectPropertiesPtr properties) {
  const TSheetAnchorGrid grid(sheet);
  return sheet.ObjectDrawing().AddObject(*properties, nullptr, &grid);
}

// Goes through AddImage with picture bytes, not through AddObject with a blip fill as the group's
// picture does, so a test that uses both covers two routes into the workbook's picture store. The
// file name stays empty and the given name becomes the shape name.
void AddPicture(TSheet& sheet, const TClientAnchor& anchor, const TBytes& picture, const char16_t* name) {
  const TSheetAnchorGrid grid(sheet);
  sheet.ObjectDrawing().AddImage(picture, TXlsImgType::Bmp, TImageProperties(anchor, u"", name), nullptr, &grid);
}

// A group of 400 × 400 holding a picture at (100, 100, 300, 200) and an ellipse.
void AddGroup(TSheet& sheet, const TBytes& picture) {
  // The group alone has a cell anchor. Its members get a null anchor, because their places come
  // from Offset and Extent inside the group's child space.
  IObjectPropertiesPtr group = TObjectProperties_Create(CellAnchor(2, 2, 8, 6), u"Group");
  group->ShapeProperties = TShapeProperties_Create();
  group->ShapeProperties->ObjectType = TObjectType::Group;
  // This extent is the child space the members are measured in, and it returns in the drawing part
  // as chExt 400 by 400. It sets proportions, not a size on the sheet; the size comes from the
  // cell anchor.
  group->Extent = {400, 400};
  IObjectPropertiesPtr inner = TObjectProperties_Create(TClientAnchor::Null(), u"Inner");
  inner->BlipFill = std::make_shared<TBlipFill>(
      96, false, std::make_shared<TBlip>(TBlipCompression::None, picture, u"", u"image/bmp"), TNullableRelativeRect(), nullptr);
  // Offset (100, 100) plus extent 200 × 100 ends at (300, 200). In a space of 400 × 400 that is a
  // quarter to three quarters across and a quarter to a half down.
  inner->Offset = TDrawingPoint::Create(TDrawingCoordinate::Create(100), TDrawingCoordinate::Create(100));
  inner->Extent = {200, 100};
  group->Children = std::make_unique<std::vector<IObjectPropertiesPtr>>();
  group->Children->push_back(inner);
  // Members keep the order in which they are pushed: the tests look for the picture as member 0
  // and the ellipse as member 1.
  group->Children->push_back(FilledShape(kShapeEllipse, TClientAnchor::Null(), 0x00FF00, u"Oval"));
  AddShape(sheet, group);
}

// The package passes unzip, xmllint and the package check, and openpyxl opens it.
void ExpectReadersOpen(const std::string& package, const std::string& name) {
  // Each caller passes its own name, so the files of one test do not land in another's directory.
  // CheckPackage also writes its part.xml next to the book.
  const std::filesystem::path file = test::ScratchDir("xlsx_model_drawing_" + name) / "book.xlsx";
  // The stream is a temporary that closes at the end of this statement, so the whole package is on
  // disk before the outside programs read it.
  std::ofstream(file, std::ios::binary) << package;
  CheckPackage(file, package);
  // openpyxl raises on a workbook it cannot load, which ends python with a non-zero exit code; the
  // output with the traceback goes into the failure message.
  const test::TProgramResult opened = test::RunProgram(
      {"/usr/bin/python3", "-c", "import sys, openpyxl; openpyxl.load_workbook(sys.argv[1])", file.string()}, true);
  EXPECT_EQ(opened.ExitCode, 0) << opened.Output;
}

}  // namespace

// Fills one sheet with each kind of object, saves, and reads the parts back as text. The order of
// the additions matters: it decides the media numbers and relationship ids that are expected
// below, with red as image 1 and flId1, blue as image 2, and the hyperlink as flId3.
TEST(XlsxModelDrawing, TheModelsObjectsReachTheDrawingAndMediaParts) {
  auto workbook = Empty();
  workbook->InsertSheets(-1, nullptr, 2, 1);
  TSheet& first = *workbook->Sheets().Get_Item(0);
  // Two colours give two different byte strings. Red is added twice further down and has to share
  // one media part, while blue has to get its own.
  const TBytes red = SolidBmp(4, 4, 200, 0, 0), blue = SolidBmp(4, 4, 0, 0, 200);
  AddPicture(first, CellAnchor(1, 1, 3, 3), red, u"Red");
  AddGroup(first, blue);
  AddPicture(first, CellAnchor(10, 1, 12, 3), red, u"Red again");
  TEscherClientDataRecord* freeform =
      AddShape(first, FilledShape(kShapeNotPrimitive, CellAnchor(14, 1, 18, 4), 0x3C14C8, u"Freeform"));
  // The cast is unchecked and holds because the client data of a shape added here hangs directly
  // below its shape container. The triangle's path space of 1000 × 1000 comes back as the w and h
  // of the written path.
  static_cast<TEscherSpContainerRecord*>(freeform->Get_Parent())
      ->Opt->SetShapeGeom(PathGeometry(1000, 1000, {{Point(0, 1000)}, {Point(500, 0)}, {Point(1000, 1000)}}, true,
                                       TShapePathFillMode::Norm, true));
  TDrawingHyperlink link;
  link.Target = u"https://example.org/bericht";
  static_cast<TEscherSpContainerRecord*>(freeform->Get_Parent())->Opt->SetHlinkClick(link);
  TEscherClientDataRecord* box = AddShape(first, FilledShape(kShapeTextBox, CellAnchor(20, 1, 23, 4), 0xFFFFFF, u"Box"));
  TFontRecordList& fonts = workbook->Globals().Fonts();
  // The text has to be set before the next statement, which reaches into the text object through
  // GetTXO to change its alignment. HAlign 2 is then written as algn="ctr".
  first.ObjectDrawing().SetObjectText(*box->Get_Parent(), TRichString(u"Centred words", {}), nullptr, fonts);
  static_cast<TEscherSpContainerRecord*>(box->Get_Parent())->Opt->GetTXO()->HAlign = 2;
  // The empty name is deliberate input: the writer has to make one up from the kind of shape and
  // its id.
  AddShape(first, FilledShape(TShapeType{9} /* hexagon */, CellAnchor(26, 1, 28, 3), 0x808080, u""));
  const TSheetAnchorGrid grid(first);
  TFormControl check;
  // CellAnchor takes top row, left column, bottom row and right column. VML orders them as left
  // column, top row, right column and bottom row, with an offset after each, so (24, 1, 25, 3) is
  // expected as 1, 0, 24, 0, 3, 0, 25, 0.
  check.Anchor = CellAnchor(24, 1, 25, 3);
  check.Text = TRichString(u"Tick", {});
  TEscherClientDataRecord* client = nullptr;
  first.ObjectDrawing().AddFormControl(check, &grid, fonts, client);
  // The second sheet holds only a comment, which the drawing part leaves out; the third nothing.
  workbook->Sheets().Get_Item(1)->ObjectDrawing().AddNewComment(TObjectProperties(CellAnchor(2, 2, 6, 5), u""),
                                                                 &grid, fonts);

  const TXlsxWorkbookSource source(*workbook, nullptr);
  const std::string package = SavePackage(source);
  // Comparing whole packages means ids, part names and part order must all repeat; a counter that
  // carried over from the first save would show here.
  EXPECT_EQ(SavePackage(source), package);  // the objects of a second save are made anew
  const TEntries entries = PackageEntries(package);
  const std::string drawing = PartText(entries, "xl/drawings/drawing1.xml");
  ASSERT_FALSE(drawing.empty());
  // The comment on the second sheet must create neither a drawing part nor a drawing element in
  // that sheet's XML.
  EXPECT_FALSE(HasPart(entries, "xl/drawings/drawing2.xml"));
  EXPECT_EQ(PartText(entries, "xl/worksheets/sheet2.xml").find("<drawing"), std::string::npos);

  // One media part and one relationship for the picture shown twice, one for the picture in the group.
  EXPECT_TRUE(HasPart(entries, "xl/media/image1.bmp") && HasPart(entries, "xl/media/image2.bmp"));
  EXPECT_FALSE(HasPart(entries, "xl/media/image3.bmp"));
  // Three pictures need two relationships because red is shared; the hyperlink's makes three.
  EXPECT_EQ(Count(PartText(entries, "xl/drawings/_rels/drawing1.xml.rels"), "<Relationship "), 3u);  // and the link
  EXPECT_EQ(Count(drawing, "<xdr:pic>"), 3u);
  // Both red pictures embed the same relationship id, which shows that the sharing reaches the
  // references and not just the media folder.
  EXPECT_EQ(Count(drawing, "r:embed=\"flId1\""), 2u);

  // The group: its own name, the child space and the picture at its child anchor, then the ellipse.
  const std::smatch group = [&] {
    // The match holds iterators into the drawing string, so that string has to outlive it. It
    // does, being a const local of the test that the lambda captures by reference.
    std::smatch match;
    // The lazy quantifier stops at the first closing tag, which is enough as the group has no
    // nested group. A dot does not match a line break here, so the group must be written without
    // one.
    std::regex_search(drawing, match, std::regex("<xdr:grpSp>.*?</xdr:grpSp>"));
    return match;
  }();
  ASSERT_FALSE(group.empty());
  const std::string text = group.str();
  EXPECT_NE(text.find("name=\"Group\""), std::string::npos);
  // The child space starts at zero and keeps the group's own extent, so the members' offsets can
  // be written unscaled, as the next check shows with 100, 100 and 200 by 100.
  EXPECT_NE(text.find("<a:chOff x=\"0\" y=\"0\" /><a:chExt cx=\"400\" cy=\"400\" />"), std::string::npos) << text;
  EXPECT_NE(text.find("<a:off x=\"100\" y=\"100\" /><a:ext cx=\"200\" cy=\"100\" />"), std::string::npos) << text;
  EXPECT_NE(text.find("prst=\"ellipse\""), std::string::npos);
  EXPECT_NE(text.find("<a:srgbClr val=\"00FF00\" />"), std::string::npos);  // the fill, 0xBBGGRR in the options
  // Client data belongs to an anchor, and group members have no anchor of their own, so none may
  // appear inside the group.
  EXPECT_EQ(Count(text, "<xdr:clientData"), 0u);

  // The freeform's kept path, filled and outlined; the centred text box; the check box alone in alternate content.
  EXPECT_NE(drawing.find("name=\"Freeform\"><a:hlinkClick r:id=\"flId3\""), std::string::npos) << drawing;
  EXPECT_NE(PartText(entries, "xl/drawings/_rels/drawing1.xml.rels").find("Target=\"https://example.org/bericht\""),
            std::string::npos);
  EXPECT_NE(drawing.find("<a:custGeom><a:avLst /><a:gdLst /><a:ahLst /><a:cxnLst /><a:pathLst><a:path w=\"1000\" h=\"1000\""),
            std::string::npos);
  // The freeform's 0x3C14C8 holds blue 3C, green 14 and red C8, so the file has C8143C. Unlike the
  // ellipse's 00FF00, which reads the same both ways, this value shows the byte order.
  EXPECT_NE(drawing.find("<a:srgbClr val=\"C8143C\" />"), std::string::npos);
  EXPECT_NE(drawing.find("<a:pPr algn=\"ctr\" /><a:r>"), std::string::npos);
  EXPECT_NE(drawing.find("<a:t>Centred words</a:t>"), std::string::npos);
  EXPECT_EQ(Count(drawing, "<mc:AlternateContent"), 1u);
  // Red, the group, Red again, the freeform, the text box, the hexagon and the check box make
  // seven. The group counts once, whatever it contains.
  EXPECT_EQ(Count(drawing, "</xdr:twoCellAnchor>"), 7u);
  // A shape without a name is called by its kind and id.
  EXPECT_TRUE(std::regex_search(drawing, std::regex("<xdr:cNvPr id=\"(\\d+)\" name=\"Hexagon \\1\" />"))) << drawing;

  // The check box in VML and its control part; its label's font name inside the apostrophes of the span.
  const std::string vml = PartText(entries, "xl/drawings/vmlDrawing1.vml");
  EXPECT_NE(vml.find("<x:ClientData ObjectType=\"Checkbox\"><x:Anchor>1, 0, 24, 0, 3, 0, 25, 0</x:Anchor>"), std::string::npos)
      << vml;
  EXPECT_NE(vml.find("<span style = 'font-family: \"Tahoma\"; font-size: 8pt;'>Tick</span>"), std::string::npos) << vml;
  EXPECT_NE(PartText(entries, "xl/ctrlProps/ctrlProp1.xml").find("objectType=\"CheckBox\""), std::string::npos);
  EXPECT_FALSE(HasPart(entries, "xl/drawings/vmlDrawing2.vml"));
}

// Compares boxes measured on the sheet rather than anchors, since a member's child coordinates
// have to be turned into cells and offsets that depend on the column widths.
TEST(XlsxModelDrawing, GroupMembersOfTheLegacyShapesLieAtTheirChildAnchorsOnTheSheet) {
  auto workbook = Empty();
  TSheet& sheet = *workbook->Sheets().Get_Item(0);
  // Widths are in 1/256 of a character and grow from 8 characters to 15. The group spans columns 2
  // to 5 with 10, 11, 12 and 13 characters, 46 in all, so a quarter of its width is 11.5
  // characters and falls inside column 3. Equal columns would let a calculation that merely counts
  // columns pass.
  for (int32_t col = 0; col < 8; ++col) sheet.SetColWidth(col, 256 * (8 + col));
  AddGroup(sheet, SolidBmp(4, 4, 0, 0, 200));
  const TXlsxModelDrawingValues values(*workbook);
  const std::vector<TXlsxLegacyShape> shapes = ModelLegacyShapes(sheet, values, workbook->Globals().Fonts());
  // The group arrives as one shape with its members nested in it, not as three shapes side by
  // side.
  ASSERT_EQ(shapes.size(), 1u);
  ASSERT_EQ(shapes[0].Members.size(), 2u);
  EXPECT_EQ(shapes[0].Anchor, CellAnchor(2, 2, 8, 6));
  EXPECT_TRUE(shapes[0].Members[1].Fill && shapes[0].Members[1].Fill->On);
  // The picture covers (0.25, 0.25) to (0.75, 0.5) of the group's box.
  TXlsxSheetSizes sizes(sheet);
  double top = 0, left = 0, width = 0, height = 0, inner_top = 0, inner_left = 0, inner_width = 0, inner_height = 0;
  // Both anchors go through Inc and the same sizes before measuring, so their boxes share one
  // origin and one unit and can be compared directly.
  shapes[0].Anchor.Inc().CalcImageCoords(sizes, top, left, width, height);
  shapes[0].Members[0].Anchor.Inc().CalcImageCoords(sizes, inner_top, inner_left, inner_width, inner_height);
  // A tolerance of one unit leaves room for rounding on the way from child coordinates to a cell
  // anchor and back to a box.
  EXPECT_NEAR(inner_left, left + width / 4, 1);
  EXPECT_NEAR(inner_top, top + height / 4, 1);
  EXPECT_NEAR(inner_width, width / 2, 1);
  EXPECT_NEAR(inner_height, height / 4, 1);
}

// Moves one shape through three states, with a save after each: text kept from DrawingML, text set
// through the drawing, and text linked to a cell. Each state builds on the one before, so the
// steps cannot be reordered.
TEST(XlsxModelDrawing, KeptDrawingTextAndListStyleAreWrittenUntilTheCellTextReplacesThem) {
  auto workbook = Empty();
  TSheet& sheet = *workbook->Sheets().Get_Item(0);
  TXlsxModelDrawingValues values(*workbook);
  TFontRecordList& fonts = workbook->Globals().Fonts();
  const TSheetAnchorGrid grid(sheet);
  IObjectPropertiesPtr shape = FilledShape(kShapeRectangle, CellAnchor(1, 1, 4, 4), 0x808080, u"Note");
  shape->RichText = TDrawingRichString::Create(u"Kept words");
  shape->LstStyle = u"<a:lstStyle><a:lvl1pPr marL=\"0\" /></a:lstStyle>";
  TEscherClientDataRecord* client = sheet.ObjectDrawing().AddObject(*shape, nullptr, &grid, &values, &fonts);
  ASSERT_NE(client, nullptr);
  // The reference is used again after the text is replaced, to link the same shape's text object
  // to a cell.
  TEscherOPTRecord& options = *static_cast<TEscherSpContainerRecord*>(client->Get_Parent())->Opt;
  // Writing to the text object directly bypasses SetObjectText, so the kept text is not dropped.
  // The two texts now differ, and the save shows which one wins.
  options.GetTXO()->Text = u"Cell words";  // the text object differs: the kept DrawingML text is written

  std::string package;
  // Builds a new source for each save so that the workbook's current state is read. The package is
  // stored outside the lambda, which leaves the last saved one for the readers at the end.
  const auto drawing = [&] {
    const TXlsxWorkbookSource source(*workbook, nullptr);
    package = SavePackage(source);
    return PartText(PackageEntries(package), "xl/drawings/drawing1.xml");
  };
  const std::string kept = drawing();
  // The list style is expected character for character, directly before the first paragraph.
  EXPECT_NE(kept.find("<a:lstStyle><a:lvl1pPr marL=\"0\" /></a:lstStyle><a:p>"), std::string::npos) << kept;
  EXPECT_NE(kept.find("<a:t>Kept words</a:t>"), std::string::npos) << kept;
  EXPECT_EQ(kept.find("Cell words"), std::string::npos);

  // In contrast to the direct assignment above, this call replaces the text as a user's edit
  // would, and the kept words must be gone from the next save.
  sheet.ObjectDrawing().SetObjectText(*client->Get_Parent(), TRichString(u"New words", {}), nullptr, fonts);
  const std::string replaced = drawing();
  EXPECT_NE(replaced.find("<a:t>New words</a:t>"), std::string::npos) << replaced;
  EXPECT_EQ(replaced.find("Kept words"), std::string::npos);

  // Text linked to a cell is a field of that cell.
  options.GetTXO()->SetLinkedCell(TObjFormula(TMsObj::GetTokensFromAddress(&values, TCellAddress::Create(u"Sheet1", 2, 2, true, true))));
  const std::string linked = drawing();
  // Row 2 and column 2, both absolute, give $B$2, and the sheet name is put in front.
  EXPECT_NE(linked.find("textlink=\"Sheet1!$B$2\""), std::string::npos) << linked;
  EXPECT_NE(linked.find("type=\"TxLink\""), std::string::npos) << linked;
  ExpectReadersOpen(package, "linked_text");
}

TEST(XlsxModelDrawing, PicturesWriteTheirMacroAndCameraPicturesTheCellsTheyShow) {
  TXlsFile book;
  book.NewFile(1, TExcelFileFormat::v2010);
  book.AddImage(SolidBmp(4, 4, 10, 20, 30), TXlsImgType::Bmp, TImageProperties(CellAnchor(2, 2, 4, 4), u"", u"Plain"));
  // Objects are counted from 1 here, so this is the picture just added.
  book.SetObjectMacro(1, u"", u"Module1.Run");
  TSheet& sheet = *book.Workbook().Sheets().Get_Item(0);
  const TSheetAnchorGrid grid(sheet);
  TObjectProperties camera(CellAnchor(6, 2, 9, 5), u"Camera");
  camera.IsCamera = true;
  TDrawingValuesWorkbookDouble values;
  TPictureKind kind;
  // The range is parsed into formula tokens with the workbook double, and the writer has to turn
  // them back into the same text, $A$1:$B$3, for the cellRange attribute.
  kind.Camera = TObjFormula(*TDrawing::GetFmlaTokens(&values, u"$A$1:$B$3"));
  sheet.ObjectDrawing().AddPicture(SolidBmp(4, 4, 1, 2, 3), TXlsImgType::Bmp, camera, nullptr, &grid, nullptr, kind);

  const TXlsxWorkbookSource source(book.Workbook(), nullptr);
  const std::string package = SavePackage(source);
  const std::string drawing = PartText(PackageEntries(package), "xl/drawings/drawing1.xml");
  EXPECT_NE(drawing.find("<xdr:pic macro=\"Module1.Run\""), std::string::npos) << drawing;
  EXPECT_NE(drawing.find("<a14:cameraTool cellRange=\"$A$1:$B$3\""), std::string::npos) << drawing;
  ExpectReadersOpen(package, "camera");
}

// Adds a picture, two shapes and a group whose macros enter with their properties instead of
// through SetObjectMacro, then checks the model first and the saved file second.
TEST(XlsxModelDrawing, AddedObjectsKeepTheirMacrosStyleReferencesAndParagraphXml) {
  TXlsFile book;
  book.NewFile(1, TExcelFileFormat::v2010);
  TImageProperties picture(CellAnchor(2, 2, 4, 4), u"", u"Picture");
  picture.Macro = u"Module2.Go";
  book.AddImage(SolidBmp(4, 4, 10, 20, 30), TXlsImgType::Bmp, picture);
  TSheet& sheet = *book.Workbook().Sheets().Get_Item(0);
  const TSheetAnchorGrid grid(sheet);
  TXlsxModelDrawingValues values(book.Workbook());
  TFontRecordList& fonts = book.Workbook().Globals().Fonts();

  IObjectPropertiesPtr styled = FilledShape(kShapeRectangle, CellAnchor(6, 2, 9, 5), 0x808080, u"Styled");
  styled->Macro = u"Module1.Run";
  const TDrawingColor accent = TDrawingColor::FromTheme(TThemeColor::Accent1);
  styled->ShapeFill = TShapeFill_Create(nullptr, true, 2, accent, false);
  styled->ShapeBorder = TShapeLine_Create(true, nullptr, accent, 1);
  styled->ShapeEffects = TShapeEffects_Create(0, accent);
  styled->ShapeProperties->ShapeThemeFont = TShapeFont_Create(TFontScheme::Minor, TDrawingColor::FromTheme(TThemeColor::Background1));
  sheet.ObjectDrawing().AddObject(*styled, nullptr, &grid, &values, &fonts);

  IObjectPropertiesPtr kept = FilledShape(kShapeRectangle, CellAnchor(11, 2, 14, 5), 0xFFFFFF, u"Kept");
  // Spelled in lower case to differ from the first shape's macro in case alone. It must find the
  // existing name, so reading it back gives Module1.Run.
  kept->Macro = u"module1.run";
  const TDrawingParagraphProperties plain = TDrawingParagraphProperties::GetEmpty();
  // The paragraph carries two texts on purpose: modelled runs with the plain words and raw XML
  // with the kept words. That lets the checks tell which of them was written in each branch.
  kept->RichText = TDrawingRichString::Create(std::vector<TDrawingTextParagraph>{
      TDrawingTextParagraph({TDrawingTextRun::Create(u"Plain words", TDrawingTextProperties::GetEmpty())}, plain,
                            TDrawingTextProperties::GetEmpty(), u"<a:r><a:t>Kept words</a:t></a:r>")});
  kept->BodyPr = std::make_unique<TBodyPr>();
  kept->BodyPr->Xml = u"<a:bodyPr vert=\"vert\" anchor=\"ctr\" />";
  sheet.ObjectDrawing().AddObject(*kept, nullptr, &grid, &values, &fonts);
  IObjectPropertiesPtr group = TObjectProperties_Create(CellAnchor(16, 2, 19, 5), u"Group");
  group->ShapeProperties = TShapeProperties_Create();
  group->ShapeProperties->ObjectType = TObjectType::Group;
  group->Macro = u"Module3.Grouped";
  group->Children = std::make_unique<std::vector<IObjectPropertiesPtr>>();
  group->Children->push_back(FilledShape(kShapeEllipse, TClientAnchor::Null(), 0x00FF00, u"Oval"));
  sheet.ObjectDrawing().AddObject(*group, nullptr, &grid, &values, &fonts);

  // Both shapes run one blank workbook name; the picture and the group their own.
  EXPECT_EQ(book.Get_NamedRangeCount(), 3);
  EXPECT_EQ(book.GetObjectMacro(1, u""), u"Module2.Go");
  EXPECT_EQ(book.GetObjectMacro(2, u""), u"Module1.Run");
  EXPECT_EQ(book.GetObjectMacro(3, u""), u"Module1.Run");
  // GetDwg counts from 0, unlike GetObjectMacro, so 3 is the fourth object, the group.
  const TEscherClientDataRecord* grouped = sheet.ObjectDrawing().GetDwg(3);
  ASSERT_TRUE(grouped && grouped->Obj());
  EXPECT_EQ(grouped->Obj()->GetFmlaMacroXlsx(&values), u"Module3.Grouped");
  // A macro on a sheet the book lacks raises before the shape is added.
  IObjectPropertiesPtr lost = FilledShape(kShapeRectangle, CellAnchor(21, 2, 23, 5), 0, u"Lost");
  lost->Macro = u"Missing!$A$1";
  ExpectRaised([&] { sheet.ObjectDrawing().AddObject(*lost, nullptr, &grid, &values, &fonts); },
               static_cast<int32_t>(WbErr::feSheetNotFound), {"MISSING"});
  // Still the picture, two shapes and the group: the failed addition left nothing behind, and the
  // ellipse inside the group is not counted.
  EXPECT_EQ(book.Get_ObjectCount(), 4);

  const TXlsxWorkbookSource source(book.Workbook(), nullptr);
  const std::string package = SavePackage(source);
  const std::string drawing = PartText(PackageEntries(package), "xl/drawings/drawing1.xml");
  EXPECT_NE(drawing.find("<xdr:pic macro=\"Module2.Go\""), std::string::npos) << drawing;
  EXPECT_NE(drawing.find("<xdr:sp macro=\"Module1.Run\""), std::string::npos) << drawing;
  // The style element must follow the shape properties, as the schema fixes the order. The closing
  // tag right after it shows that a shape without text gets no text body.
  EXPECT_NE(drawing.find("</xdr:spPr><xdr:style><a:lnRef idx=\"2\"><a:schemeClr val=\"accent1\" /></a:lnRef>"
                         "<a:fillRef idx=\"3\"><a:schemeClr val=\"accent1\" /></a:fillRef>"
                         "<a:effectRef idx=\"0\"><a:schemeClr val=\"accent1\" /></a:effectRef>"
                         "<a:fontRef idx=\"minor\"><a:schemeClr val=\"lt1\" /></a:fontRef></xdr:style></xdr:sp>"),
            std::string::npos)
      << drawing;
  // The kept paragraph XML goes into the 2010 choice, the modelled runs into the fallback.
  const std::regex alternate(
      "<mc:AlternateContent[^>]*><mc:Choice xmlns:a14=\"[^\"]+\" Requires=\"a14\"><xdr:sp .*<a:p><a:r><a:t>Kept "
      "words</a:t></a:r></a:p>.*</mc:Choice><mc:Fallback><xdr:sp .*<a:t>Plain words</a:t>.*</mc:Fallback>"
      "</mc:AlternateContent>");
  EXPECT_TRUE(std::regex_search(drawing, alternate)) << drawing;
  // The first and last occurrence are the same, so the kept words come once; the expression above
  // has already shown that they are there.
  EXPECT_EQ(drawing.find("Kept words"), drawing.rfind("Kept words")) << drawing;
  // Kept body properties stand for the written ones in both branches.
  const std::regex kept_body("<a:bodyPr vert=\"vert\" anchor=\"ctr\" />");
  // One match for the choice and one for the fallback. More would mean that another object had
  // picked up these body properties.
  EXPECT_EQ(std::distance(std::sregex_iterator(drawing.begin(), drawing.end(), kept_body), std::sregex_iterator()), 2)
      << drawing;
  ExpectReadersOpen(package, "style_references");
  if (test::HaveLibreOffice()) {
    // LibreOffice takes one branch of the alternate content: the shape comes once, with one of its texts.
    const std::filesystem::path fods = test::LibreOfficeConvert(package, "xlsx", "fods");
    ASSERT_FALSE(fods.empty());
    std::ifstream in(fods);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto count = [&](const std::string& text) {
      size_t n = 0;
      for (size_t at = content.find(text); at != std::string::npos; at = content.find(text, at + 1)) ++n;
      return n;
    };
    EXPECT_EQ(count("draw:name=\"Kept\""), 1u);
    // Either text is accepted, but the sum must be 1: 0 would mean that the text was lost, 2 that
    // both branches were imported.
    EXPECT_EQ(count(">Kept words<") + count(">Plain words<"), 1u);
    EXPECT_EQ(count("draw:name=\"Styled\""), 1u);
  }
}
