// The sheet drawing of a workbook: adding pictures, shapes, groups and text; object lookup by index,
// path and shape id; z-order and deletion; ranges and copies; the drawings in the workbook's BIFF8 stream.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "UEscherAnchorRecords.h"
#include "UEscherRecordCaches.h"
#include "UExcelObjectList.h"
#include "UXlsBlipStore.h"
#include "UXlsTxo.h"
#include "WbMessages.h"
#include "spreadsheet/PngFixture.h"
#include "spreadsheet/drawing/DrawingWorkbookDouble.h"
#include "spreadsheet/drawing/SheetDrawingFixture.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;

namespace {

// Builds small workbooks in memory, changes their sheet drawings through TDrawing, and checks the
// result in object lookups, the Escher records or the saved bytes. TBook owns the workbook and
// hands out references into it, so it must outlive the drawings and record pointers a test takes
// from it. Pictures go into a blip store held by the drawing group, which the sheets of a workbook
// share. Tests address an object by its index from 0 in z-order, by an image index that counts
// pictures only, or by a path whose numbers start at 1; mixing these up selects the wrong object.
struct TBook {
  std::unique_ptr<TWorkbook> Workbook = TWorkbook::CreateEmpty(TExcelFileFormat::v2003);
  TSheet& Sheet() const { return *Workbook->Sheets().Get_Item(0); }
  TDrawing& Drawing() const { return Sheet().ObjectDrawing(); }
  TDrawingGroup& Group() const { return *Workbook->Globals().DrawingGroup(false); }
  // The default bytes are the same on each call, so two calls without data add equal pictures;
  // tests that need separate store entries must pass bitmaps of different colours. With a null
  // parent the picture becomes a top-level object.
  TEscherOPTRecord* Picture(const TClientAnchor& anchor, const TBytes& data = SolidBmp(4, 4, 1, 2, 3),
                            TEscherContainerRecord* parent = nullptr) {
    const TSheetAnchorGrid grid(Sheet());
    return Drawing().AddImage(data, TXlsImgType::Bmp, TImageProperties(anchor, u""), parent, &grid);
  }
  // The shape covers rows row to row + 2 and columns 1 to 3, so Shape(4) lies in rows 4 to 6. The
  // range tests count on this extent.
  TEscherClientDataRecord* Shape(int32_t row, TShapeType type = kShapeRectangle) {
    const TSheetAnchorGrid grid(Sheet());
    return Drawing().AddObject(*FilledShape(type, CellAnchor(row, 1, row + 2, 3), 0x123456, u""), nullptr, &grid);
  }
};

// Gives -1 when the action raises nothing, so a missing error fails the comparison with the
// expected code. Exceptions of other types pass through, and message is written only when an
// adapter exception is caught.
int32_t ErrorOf(const std::function<void()>& action, UnicodeString* message = nullptr) {
  try {
    action();
  } catch (const EDudiDurXlsAdapterException& e) {
    if (message) *message = e.Message();
    return int32_t(e.ErrorCode);
  }
  return -1;
}

TEST(SheetDrawing, FirstPictureTakesTheFirstIdsAndEqualPicturesShareAnEntry) {
  TBook book;
  EXPECT_EQ(book.Group().TotalSize(), 0);
  TEscherOPTRecord* first = book.Picture(CellAnchor(1, 1, 3, 3));
  // Shape ids are grouped in clusters of 1024. The first drawing uses cluster 1, its first object
  // gets 1025, and the group's maximum stands one above that, at 1026.
  EXPECT_EQ(book.Drawing().DwgCache()->Dg->Instance(), 1);
  EXPECT_EQ(book.Drawing().ShapeId(0), 1025);
  EXPECT_EQ(book.Group().GroupCache()->Dgg->Get_MaxShapeId(), 1026u);
  TEscherOPTRecord* second = book.Picture(CellAnchor(5, 1, 7, 3));
  // The second picture has the same bytes, so the store keeps one entry and counts two references.
  // Both option records must return the very same blip object, not an equal copy.
  EXPECT_EQ(book.Group().Get_BStore()->Get_Count(), 1);
  EXPECT_EQ(first->GetBlip(0x0104), second->GetBlip(0x0104));
  EXPECT_EQ(first->GetBlip(0x0104)->Get_References(), 2u);
  EXPECT_EQ(book.Drawing().Get_DrawingCount(), 2);
  EXPECT_EQ(book.Drawing().Get_ObjectCount(), 2);
  // An empty picture is the blank bitmap.
  TEscherOPTRecord* blank = book.Picture(CellAnchor(9, 1, 10, 2), {});
  TXlsImgType kind = TXlsImgType::Unrecognised;
  // A null stream is enough here, because only the kind reported through the second argument is
  // wanted.
  blank->GetBlip(0x0104)->SaveGraphicToStream(nullptr, kind);
  EXPECT_EQ(kind, TXlsImgType::Bmp);
  EXPECT_EQ(book.Group().Get_BStore()->Get_Count(), 2);
  EXPECT_GT(book.Group().TotalSize(), 0);
  // Five bytes that form no picture must raise without leaving a half-added object behind, so the
  // count stays at the two equal pictures and the blank one.
  EXPECT_THROW(book.Picture(CellAnchor(1, 1, 2, 2), TBytes{1, 2, 3, 4, 5}), std::exception);
  EXPECT_EQ(book.Drawing().Get_ObjectCount(), 3);
}

// Adds two shapes, one with a drawing values object and one without it. That argument decides
// whether ShapeFill and ShapeBorder reach the options or the plain option values are kept.
TEST(SheetDrawing, ShapesTakeTheFillOutlineAndDrawingValuesOfTheirProperties) {
  TBook book;
  TDrawingValuesWorkbookDouble values;
  const TSheetAnchorGrid grid(book.Sheet());
  IObjectPropertiesPtr shape = TObjectProperties_Create(CellAnchor(1, 1, 4, 4), u"Freeform");
  shape->ShapeProperties = TShapeProperties_Create();
  shape->ShapeProperties->ShapeType = kShapeNotPrimitive;
  const IShapeGeomPtr geometry = TShapeGeom_Create(u"custom");
  shape->ShapeProperties->ShapeGeom = geometry;
  shape->ShapeFill = TShapeFill_Create(true, TSolidFill_Create(TDrawingColor::FromRgb(0x12, 0x34, 0x56)));
  shape->ShapeBorder = TShapeLine_Create(true, TLineStyle_Create(TSolidFill_Create(TDrawingColor::FromRgb(0, 0, 255)), 25400));
  shape->HyperlinkClick.Target = u"https://example.org/";
  shape->HyperlinkHover.Target = u"#Sheet1!A1";
  shape->BodyPr = std::make_unique<TBodyPr>();
  shape->BodyPr->Upright = true;
  shape->LstStyle = u"<a:lstStyle/>";
  // This call changes the properties it is given, moving several members into the options. The
  // checks below therefore compare with literals, and a second call with the same object would not
  // give the same shape.
  book.Drawing().AddObject(*shape, nullptr, &grid, &values);
  const TEscherOPTRecord& options = *book.Drawing().GetOPT(0);
  // Colours are stored with red in the lowest byte: red 0x12, green 0x34, blue 0x56 become
  // 0x00563412, and pure blue becomes 0x00FF0000.
  EXPECT_EQ(options.GetUInt(kOptFillColor, 0), 0x00563412u);
  EXPECT_EQ(options.GetUInt(kOptLineColor, 0), 0x00FF0000u);
  EXPECT_EQ(options.GetUInt(kOptLineWidth, 0), 25400u);
  EXPECT_EQ(options.GetRawHLinkClick().Target, u"https://example.org/");
  EXPECT_EQ(options.GetRawHLinkHover().Target, u"#Sheet1!A1");
  ASSERT_NE(options.GetRawBodyPr(), nullptr);
  EXPECT_TRUE(options.GetRawBodyPr()->Upright);
  EXPECT_EQ(options.GetRawLstStyle(), u"<a:lstStyle/>");
  EXPECT_TRUE(options.Is2007());
  // What the options took over has left the properties; the list style stays.
  EXPECT_FALSE(shape->ShapeFill || shape->ShapeBorder || shape->BodyPr);
  EXPECT_TRUE(shape->HyperlinkClick.IsNull() && shape->HyperlinkHover.IsNull());
  EXPECT_EQ(shape->LstStyle, u"<a:lstStyle/>");

  // Without a workbook the options keep the fill and line they were given as options; an arrow's first
  // adjust value at its default is not stored.
  IObjectPropertiesPtr arrow = FilledShape(kShapeRightArrow, CellAnchor(6, 1, 8, 4), 0x123456, u"Arrow");
  std::static_pointer_cast<TShapeOptionList>(arrow->ShapeProperties->ShapeOptions)
      ->Add(kOptAdjustValue1, TShapeOptionValue::Create(10800));
  // This red fill must have no effect, since the call below passes no values object; the options
  // keep 0x123456 from FilledShape.
  arrow->ShapeFill = TShapeFill_Create(true, TSolidFill_Create(TDrawingColor::FromRgb(200, 0, 0)));
  book.Drawing().AddObject(*arrow, nullptr, &grid);
  const TEscherOPTRecord& kept = *book.Drawing().GetOPT(1);
  EXPECT_EQ(kept.GetUInt(kOptFillColor, 0), 0x123456u);
  // The second argument of GetUInt is returned when the property is absent. Getting 0 instead of
  // 10800 therefore shows that the default adjust value was left out.
  EXPECT_EQ(kept.GetUInt(kOptAdjustValue1, 0), 0u);
  EXPECT_FALSE(kept.Is2007());
}

// Puts a group between two plain shapes, so that its object index is 1 and its path is \2. The
// picture and the oval inside it are reached only through that path.
TEST(SheetDrawing, ObjectsInAGroupAreChildrenWithChildAnchors) {
  TBook book;
  IObjectPropertiesPtr group = TObjectProperties_Create(CellAnchor(2, 2, 8, 6), u"Group");
  group->ShapeProperties = TShapeProperties_Create();
  group->ShapeProperties->ObjectType = TObjectType::Group;
  group->Extent = {400, 400};
  // Children have no cell anchor of their own. Their place comes from Offset and Extent, measured
  // in the group's own coordinates.
  IObjectPropertiesPtr picture = TObjectProperties_Create(TClientAnchor::Null(), u"Inner");
  picture->BlipFill = std::make_shared<TBlipFill>(
      96, false, std::make_shared<TBlip>(TBlipCompression::None, SolidBmp(2, 2, 9, 9, 9), u"", u"image/bmp"),
      TNullableRelativeRect(), nullptr);
  picture->Offset = TDrawingPoint::Create(TDrawingCoordinate::Create(100), TDrawingCoordinate::Create(100));
  picture->Extent = {200, 100};
  IObjectPropertiesPtr shape = FilledShape(kShapeEllipse, TClientAnchor::Null(), 0, u"Oval");
  group->Children = std::make_unique<std::vector<IObjectPropertiesPtr>>();
  group->Children->push_back(picture);
  group->Children->push_back(shape);
  book.Shape(10);
  const TSheetAnchorGrid grid(book.Sheet());
  // One call adds the group and both children, yet the drawing gains a single top-level object,
  // which gives three with the shapes before and after it.
  book.Drawing().AddObject(*group, nullptr, &grid);
  book.Shape(12);
  ASSERT_EQ(book.Drawing().Get_ObjectCount(), 3);
  // A path that starts with a backslash is absolute, so the index 0 is not used: \2\1 is the first
  // child of the second object.
  TEscherContainerRecord* inner = book.Drawing().Navigate(0, u"\\2\\1");
  auto* inner_shape = dynamic_cast<TEscherSpContainerRecord*>(inner);
  ASSERT_NE(inner_shape, nullptr);
  EXPECT_TRUE(inner_shape->SP->Get_Flags() & ShapeFlags::Child);
  EXPECT_NE(inner_shape->ChildAnchor, nullptr);
  EXPECT_EQ(inner_shape->ClientAnchor, nullptr);
  // The child anchor runs from the offset to offset plus width: X1 = 100 and X2 = 100 + 200 = 300.
  EXPECT_EQ(inner_shape->ChildAnchor->X1, 100);
  EXPECT_EQ(inner_shape->ChildAnchor->X2, 300);
  const auto* top = dynamic_cast<TEscherSpContainerRecord*>(book.Drawing().Navigate(0, u""));
  EXPECT_FALSE(top->SP->Get_Flags() & ShapeFlags::Child);
  EXPECT_EQ(book.Drawing().ObjectName(1), u"Group");
  // An id found inside a group gives a negative result, here -2, while the id of a top-level
  // object gives its index. Callers must check the sign before using the result as an index.
  EXPECT_EQ(book.Drawing().FindShapeIdIndex(inner_shape->SP->Get_ShapeId()), -2);
  EXPECT_EQ(book.Drawing().FindShapeIdIndex(book.Drawing().ShapeId(2)), 2);
  // The picture is nested, so its image index leads to the group that holds it, object 1.
  EXPECT_EQ(book.Drawing().ImageIndexToObjectIndex(0), 1);
  // The group's properties hold its own shape and its children, each with its path.
  const IShapePropertiesPtr tree = book.Drawing().GetObjectProperties(1, u"", true);
  EXPECT_EQ(tree->ObjectPathAbsolute, u"\\2\\");
  // Children are numbered from 1. The first is the group's own shape, which carries its name and
  // cell anchor, so the picture \2\1 is child 2 and the oval is child 3.
  ASSERT_EQ(tree->Get_ChildrenCount(), 3);
  EXPECT_EQ(tree->Children(1)->ShapeName, u"Group");
  EXPECT_EQ(tree->Children(1)->Anchor, CellAnchor(2, 2, 8, 6));
  EXPECT_EQ(tree->Children(2)->ObjectPathAbsolute, u"\\2\\1\\");
  EXPECT_EQ(tree->Children(2)->ShapeType, kShapePictureFrame);
  EXPECT_EQ(tree->Children(2)->ObjectType, TObjectType::Picture);
  EXPECT_EQ(tree->Children(2)->ShapeName, u"Inner");
  EXPECT_TRUE(tree->Children(2)->Anchor.IsNull());
  EXPECT_EQ(tree->Children(3)->ShapeType, kShapeEllipse);
  EXPECT_NE(tree->Children(3)->ShapeOptions, nullptr);
  const IShapePropertiesPtr first = book.Drawing().GetObjectProperties(0, u"", false);
  EXPECT_EQ(first->ShapeId, book.Drawing().ShapeId(0));
  EXPECT_EQ(first->Anchor, CellAnchor(10, 1, 12, 3));
  // With false as the last argument the properties come without the shape options; the tree above
  // was read with true and has them.
  EXPECT_EQ(first->ShapeOptions, nullptr);
  EXPECT_EQ(first->Get_ChildrenCount(), 0);
  // A picture inside a group goes with its group.
  book.Drawing().DeleteImage(0);
  EXPECT_EQ(book.Drawing().Get_ObjectCount(), 2);
  EXPECT_EQ(book.Drawing().Get_DrawingCount(), 0);
}

// The flag by_path decides what index means: an image index when false, an object index, to be
// refined by path, when true. The type is set on each successful read, also when there is no
// picture.
TBytes PictureBytes(const TDrawing& drawing, int32_t index, const UnicodeString& path, bool by_path,
                    TXlsImgType& type) {
  TMemoryStream stream;
  type = drawing.GetDrawingFromStream(index, path, by_path, stream);
  return TBytes(stream.Data().begin(), stream.Data().end());
}

// The drawing holds picture, shape, picture. Image indexes 0 and 1 therefore stand for objects 0
// and 2, and a mix-up of the two numberings shows up in the results.
TEST(SheetDrawing, PicturesAreReadReplacedAndClearedByImageIndexOrObjectPath) {
  TBook book;
  const TBytes png = SolidPng(3, 2, 10, 200, 30);
  book.Picture(CellAnchor(1, 1, 3, 3), SolidBmp(4, 4, 1, 2, 3));
  book.Shape(5);
  book.Picture(CellAnchor(9, 1, 11, 3), SolidBmp(4, 4, 7, 8, 9));
  TDrawing& drawing = book.Drawing();
  TXlsImgType type = TXlsImgType::Unrecognised;
  // Image index 1 and object 2 by path are the same picture; the shape has none to give.
  const TBytes second = PictureBytes(drawing, 1, u"", false, type);
  EXPECT_EQ(type, TXlsImgType::Bmp);
  EXPECT_FALSE(second.empty());
  EXPECT_EQ(PictureBytes(drawing, 2, u"", true, type), second);
  EXPECT_TRUE(PictureBytes(drawing, 1, u"", true, type).empty());
  EXPECT_EQ(type, TXlsImgType::Unrecognised);
  // An image index past the last picture raises, whereas an object without a picture, as above,
  // only gives empty bytes and an unrecognised type.
  EXPECT_EQ(ErrorOf([&] { PictureBytes(drawing, 2, u"", false, type); }), int32_t(XlsErr::xeInternalError));
  UnicodeString message;
  EXPECT_EQ(ErrorOf([&] { PictureBytes(drawing, 0, u"\\x", true, type); }, &message), int32_t(XlsErr::xeObjectPathNotFound));
  EXPECT_NE(message.find(u"\\x"), UnicodeString::npos);
  EXPECT_FALSE(drawing.GetImageLink(0, u"", nullptr, false).HasValue);

  // New bytes replace a picture, the old entry leaves the store, and empty bytes give the blank bitmap.
  drawing.AssignDrawing(0, u"", false, png, TXlsImgType::Png);
  EXPECT_EQ(PictureBytes(drawing, 0, u"", false, type), png);
  EXPECT_EQ(type, TXlsImgType::Png);
  // The replaced bitmap had no other user, so its entry is gone and the store holds the PNG and
  // the second bitmap.
  EXPECT_EQ(book.Group().Get_BStore()->Get_Count(), 2);
  // Empty bytes win over the type argument: although PNG is passed, the picture read back below is
  // the blank bitmap.
  drawing.AssignDrawing(2, u"", true, {}, TXlsImgType::Png);
  EXPECT_EQ(ErrorOf([&] { drawing.AssignDrawing(1, u"\\9", true, png, TXlsImgType::Png); }),
            int32_t(XlsErr::xeObjectPathNotFound));
  const TBytes blank = PictureBytes(drawing, 1, u"", false, type);
  EXPECT_EQ(type, TXlsImgType::Bmp);
  EXPECT_NE(blank, second);
  // The same PNG is assigned over itself before the picture is cleared. Afterwards both pictures
  // are blank and share one entry, so a reference left over from this step would show as a second
  // entry.
  drawing.AssignDrawing(0, u"", false, png, TXlsImgType::Png);
  drawing.ClearImage(0);
  EXPECT_EQ(PictureBytes(drawing, 0, u"", false, type), blank);
  EXPECT_EQ(book.Group().Get_BStore()->Get_Count(), 1);
  EXPECT_THROW(drawing.ClearImage(2), std::exception);

  // The anchor, name and alternative text are set; the rest of the properties stay.
  TImageProperties properties(CellAnchor(20, 2, 24, 5, 100, 10), u"", u"Renamed");
  properties.AltText = u"Words for it";
  const TSheetAnchorGrid grid(book.Sheet());
  drawing.SetImageProperties(1, properties, &grid);
  const IImagePropertiesPtr read = drawing.GetImageProperties(1);
  EXPECT_EQ(read->Anchor, properties.Anchor);
  EXPECT_EQ(read->ShapeName, u"Renamed");
  EXPECT_EQ(read->AltText, u"Words for it");
  EXPECT_EQ(drawing.DrawingName(1), u"Renamed");
  // Image 1 and object 2 are the same picture, so the new name must be visible through both
  // numberings.
  EXPECT_EQ(drawing.ObjectName(2), u"Renamed");
  EXPECT_EQ(ErrorOf([&] { drawing.DrawingName(2); }), int32_t(XlsErr::xeInternalError));
  EXPECT_THROW(drawing.SetImageProperties(-1, properties, &grid), std::exception);
}

TEST(SheetDrawing, ObjectPathsResolveOrRaiseNamingThePath) {
  TBook book;
  book.Shape(1);
  book.Shape(5);
  TEscherContainerRecord* second = book.Drawing().Navigate(1, u"");
  struct TCase {
    int32_t Index;
    UnicodeString Path;
    TEscherContainerRecord* Expected;  // none: raises
    UnicodeString Named;
  } cases[] = {
      {0, u"\\2", second, u""},
      {7, u"\\2\\", second, u""},
      {0, u"\\x", nullptr, u"\\x"},
      {0, u"\\99999999999", nullptr, u"\\99999999999"},
      {0, u"\\3", nullptr, u"\\3"},
      {2, u"", nullptr, u""},
      {0, u"\\2\\9", nullptr, u"9"},
      {0, u"@nobody", nullptr, u"@nobody"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.Path));
    if (c.Expected) {
      EXPECT_EQ(book.Drawing().Navigate(c.Index, c.Path), c.Expected);
      continue;
    }
    UnicodeString message;
    EXPECT_EQ(ErrorOf([&] { book.Drawing().Navigate(c.Index, c.Path); }, &message),
              int32_t(XlsErr::xeObjectPathNotFound));
    // The message quotes the part that could not be resolved. For \2\9 the first step succeeds, so
    // only 9 is named; for index 2 with an empty path the quotes are empty.
    EXPECT_NE(message.find(u"\"" + c.Named + u"\""), UnicodeString::npos) << StringToUTF8(message);
  }
  book.Drawing().SetObjectName(1, u"", u"Named");
  // The @ prefix looks an object up by name without regard to case, and the | prefix below takes a
  // shape id in decimal.
  EXPECT_EQ(book.Drawing().Navigate(0, u"@NAMED"), second);
  EXPECT_EQ(book.Drawing().Navigate(0, u"|" + IntToStr(book.Drawing().ShapeId(1))), second);
}

TEST(SheetDrawing, ZOrderMovesAnchorsAndRecordsTogether) {
  TBook book;
  for (int32_t row : {1, 4, 7}) book.Shape(row);
  // Returns the shape ids in object order and checks that the patriarch's records have the same
  // order. Record 0 of the patriarch is not one of the objects, so object i is record i + 1.
  const auto order = [&] {
    std::vector<int64_t> ids;
    for (int32_t i = 0; i < book.Drawing().Get_ObjectCount(); ++i) ids.push_back(book.Drawing().GetOPT(i)->ShapeId());
    const TEscherContainerRecord* patriarch = book.Drawing().DwgCache()->Patriarch;
    for (int32_t i = 1; i < patriarch->FRecords.Get_Count(); ++i)
      EXPECT_EQ(static_cast<TEscherSpContainerRecord*>(patriarch->FRecords.Get_Item(i))->SP->Get_ShapeId(),
                uint32_t(ids[size_t(i - 1)]));
    return ids;
  };
  const std::vector<int64_t> start = order();
  // Index 0 is the back and the last index the front. These four moves ask for a place the object
  // already has or for one beyond the end, and must change nothing.
  book.Drawing().SendToBack(0);
  book.Drawing().BringToFront(2);
  book.Drawing().SendBack(0);
  book.Drawing().SendForward(2);
  EXPECT_EQ(order(), start);
  // With the start order a, b, c the swap gives c, b, a. Bringing object 0 to the front then gives
  // b, a, c, and sending object 2 to the back gives c, b, a again.
  book.Drawing().SwapObjects(0, 2);
  EXPECT_EQ(order(), (std::vector<int64_t>{start[2], start[1], start[0]}));
  book.Drawing().BringToFront(0);
  EXPECT_EQ(order(), (std::vector<int64_t>{start[1], start[0], start[2]}));
  book.Drawing().SendToBack(2);
  EXPECT_EQ(order(), (std::vector<int64_t>{start[2], start[1], start[0]}));
  book.Drawing().DeleteObject(1);
  EXPECT_EQ(order(), (std::vector<int64_t>{start[2], start[0]}));
  // After the deletion two objects remain, so index 2 is now out of range and must raise.
  EXPECT_EQ(ErrorOf([&] { book.Drawing().GetOPT(2); }), int32_t(XlsErr::xeInternalError));
  // A drawing to which nothing was added or loaded raises a load error on navigation, not the path
  // error of a bad index.
  TDrawing empty(&book.Group(), 0, MsoDrawingRecordId);
  EXPECT_EQ(ErrorOf([&] { empty.Navigate(0, u""); }), int32_t(XlsErr::xeEscherLoad));
}

TEST(SheetDrawing, TextBoxesTakeTextAndControlsGetTheirFont) {
  TBook book;
  TFontRecordList& fonts = book.Workbook->Globals().Fonts();
  TEscherClientDataRecord* shape = book.Shape(1);
  auto* container = shape->Get_Parent();
  book.Drawing().SetObjectText(*container, TRichString(u"Hello", {}), nullptr, fonts);
  auto* box = container->FindRec<TEscherClientTextBoxRecord>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(static_cast<TTXO*>(box->Get_ClientData())->Text, u"Hello");
  EXPECT_TRUE(static_cast<TTXO*>(box->Get_ClientData())->Runs.empty());
  // Property 0x0080 is set by hand so that its removal can be seen: empty text must take away both
  // the text box record and this property.
  container->FindRec<TEscherOPTRecord>()->SetLongProperty(0x0080, 5);
  book.Drawing().SetObjectText(*container, TRichString(), nullptr, fonts);
  EXPECT_EQ(container->FindRec<TEscherClientTextBoxRecord>(), nullptr);
  EXPECT_EQ(container->FindRec<TEscherOPTRecord>()->GetProperty(0x0080), nullptr);

  // A check box: the OBJ record of a check box in place of the shape's.
  TEscherClientDataRecord* check = book.Shape(5);
  std::unique_ptr<TBaseClientData> obj = TMsObj::CreateEmptyCheckbox(book.Drawing().DwgCache()->HighestObjectId, nullptr);
  check->AssignClientData(obj, false);
  book.Drawing().SetObjectText(*check->Get_Parent(), TRichString(u"Tick", {}), nullptr, fonts);
  const TTXO& txo = *static_cast<TTXO*>(check->Get_Parent()->FindRec<TEscherClientTextBoxRecord>()->Get_ClientData());
  // The text was passed without runs. The rectangle above stayed without any, but a control gets
  // one run with its own font, Tahoma at 160 twentieths of a point, which is 8 points.
  ASSERT_EQ(txo.Runs.size(), 1u);
  const TWbFont font = fonts.GetFont(txo.Runs[0].Font);
  EXPECT_EQ(font.Name, u"Tahoma");
  EXPECT_EQ(font.Size, 160);
}

// The same shape is added with each extension type. For slicers and timelines a fixed note
// replaces the given text, and the object becomes a white, non-printing placeholder.
TEST(SheetDrawing, ShapeTextGoesIntoTheTextBoxAndSlicersShowTheirNote) {
  struct TCase {
    TExtensionType Extension;
    const char16_t* Text;  // what the text box holds
  };
  const TCase cases[] = {
      {TExtensionType::None, u"Two words"},
      {TExtensionType::Slicer, u"This shape represents a slicer. Slicers are supported in Excel 2010 or later."},
      {TExtensionType::Timeline, u"Timeline: Works in Excel or higher. Do not move or resize."},
  };
  for (const TCase& c : cases) {
    TBook book;
    TDrawingValuesWorkbookDouble values;
    TFontRecordList& fonts = book.Workbook->Globals().Fonts();
    const TSheetAnchorGrid grid(book.Sheet());
    IObjectPropertiesPtr shape = FilledShape(kShapeRectangle, CellAnchor(1, 1, 4, 4), 0x000080, u"Box");
    shape->RichText = TDrawingRichString::Create(u"Two words");
    // The name is set in the plain case too, so the checks show that ExtensionType alone decides
    // whether the object is an extension.
    shape->ExtensionName = u"Slicer_Region";
    shape->ExtensionType = c.Extension;
    TEscherClientDataRecord* client = book.Drawing().AddObject(*shape, nullptr, &grid, &values, &fonts);
    ASSERT_NE(client, nullptr);
    const auto* box = client->Get_Parent()->FindRec<TEscherClientTextBoxRecord>();
    ASSERT_NE(box, nullptr);
    const UnicodeString text = static_cast<const TTXO*>(box->Get_ClientData())->Text;
    // Only the start is compared, since the table need not hold the whole note.
    EXPECT_EQ(text.substr(0, std::char_traits<char16_t>::length(c.Text)), c.Text);
    const TEscherOPTRecord& options = *book.Drawing().GetOPT(0);
    // The text is kept twice, in the text box record and in the extended text of the options, and
    // the two must agree.
    EXPECT_EQ(options.GetRawTextExt().ToRichString(&values, nullptr).Text(), text);
    const bool extension = c.Extension != TExtensionType::None;
    EXPECT_EQ(client->Obj()->IsExtension(), extension);
    EXPECT_EQ(client->Obj()->Get_IsPrintable(), !extension);
    EXPECT_EQ(options.GetUInt(kOptFillColor, 0), extension ? 0x00FFFFFFu : 0x000080u);
  }
}

// Runs copy, delete, insert and clear on one drawing in turn, so each expected row depends on the
// steps before it.
TEST(SheetDrawing, RangesMoveDeleteAndCopyObjects) {
  TBook book;
  book.Shape(4);                                   // rows 4..6
  book.Picture(CellAnchor(20, 1, 22, 3));          // rows 20..22
  TSheetInfo info;
  info.DestSheet = &book.Sheet();
  info.InsSheet = info.FormulaSheet = 0;
  // Two row copies of rows 3..7 inserted at row 10.
  TExcelObjectList copies(true);
  // Rows 3 to 7 are five rows, and two copies insert ten. The picture moves from row 20 to 30; the
  // shape, one row below the top of the range, gets copies at 10 + 1 and 15 + 1.
  book.Drawing().InsertAndCopyRange(false, TXlsCellRange::Create(3, 0, 7, 10), 10, 0, 2, 0, info, 0, &copies);
  ASSERT_EQ(book.Drawing().Get_ObjectCount(), 4);
  std::set<int64_t> ids;
  for (int32_t i = 0; i < 4; ++i) ids.insert(book.Drawing().ShapeId(i));
  EXPECT_EQ(ids.size(), 4u);
  std::vector<int32_t> rows;
  for (int32_t i = 0; i < 4; ++i) rows.push_back(book.Drawing().GetObjectAnchor(i, u"").Row1);
  EXPECT_EQ(rows, (std::vector<int32_t>{4, 30, 10 + 1, 15 + 1}));
  copies.AddCopy(2, 0);  // closes the list of copy 1
  ASSERT_TRUE(copies.Copies);
  // There is one list per copy, holding the new shape ids. The picture lay outside the source
  // range and appears in neither.
  EXPECT_EQ(*copies.Copies, (std::vector<std::vector<int64_t>>{{book.Drawing().ShapeId(2)}, {book.Drawing().ShapeId(3)}}));
  // Deleting rows 10..14 takes the first copy; the rows below move up.
  book.Drawing().DeleteRange(TXlsCellRange::Create(10, 0, 14, 255), 1, 0, info);
  ASSERT_EQ(book.Drawing().Get_ObjectCount(), 3);
  // The first copy lies in rows 11 to 13 and is deleted. The second moves up by five, from 16 to
  // 11, and takes index 2.
  EXPECT_EQ(book.Drawing().GetObjectAnchor(2, u"").Row1, 11);
  // Rows inserted on another sheet move nothing.
  info.InsSheet = 1;
  book.Drawing().ArrangeInsertRange(TXlsCellRange::Create(0, 0, 1, 255), 2, 0, info);
  EXPECT_EQ(book.Drawing().GetObjectAnchor(0, u"").Row1, 4);
  book.Drawing().ClearRange(TXlsCellRange::Create(0, 0, 100, 255));
  EXPECT_EQ(book.Drawing().Get_ObjectCount(), 0);
}

TEST(SheetDrawing, MovedObjectsKeepTheirSizeAndReplaceThoseAtTheDestination) {
  TBook book;
  book.Shape(2);                           // rows 2..4, columns 1..3: moved
  book.Picture(CellAnchor(11, 6, 12, 7));  // inside the destination: removed
  book.Picture(CellAnchor(30, 1, 31, 2));  // elsewhere: kept
  TSheetInfo info;
  info.DestSheet = &book.Sheet();
  info.InsSheet = info.FormulaSheet = 0;
  // The range moves by ten rows and five columns, so the shape at rows 2 to 4 and columns 1 to 3
  // lands at rows 12 to 14 and columns 6 to 8. The destination is rows 10 to 15 and columns 5 to
  // 9, which encloses the first picture.
  book.Drawing().MoveRange(TXlsCellRange::Create(0, 0, 5, 4), 10, 5, info);
  ASSERT_EQ(book.Drawing().Get_ObjectCount(), 2);
  EXPECT_EQ(book.Drawing().GetObjectAnchor(0, u""), CellAnchor(12, 6, 14, 8));
  EXPECT_EQ(book.Drawing().GetObjectAnchor(1, u"").Row1, 30);

  // The objects inside a range copied into another sheet's drawing, with new ids.
  TDrawing other(&book.Group(), 0, MsoDrawingRecordId);
  // The picture goes to the back, which makes the moved shape object 1, the index used for the id
  // comparison at the end.
  book.Drawing().SendToBack(1);
  // The copy is shifted by one row, from 12 to 13. The picture at row 30 lies outside rows 10 to
  // 20 and is not copied.
  other.CopyObjectsFrom(false, 1, 0, info, TXlsCellRange::Create(10, 0, 20, 10), book.Drawing());
  ASSERT_EQ(other.Get_ObjectCount(), 1);
  EXPECT_EQ(other.GetObjectAnchor(0, u""), CellAnchor(13, 6, 15, 8));
  EXPECT_NE(other.ShapeId(0), book.Drawing().ShapeId(1));
}

TEST(SheetDrawing, SheetCopiesTakeANewDrawingIdAndCluster) {
  TBook book;
  book.Shape(1);
  book.Picture(CellAnchor(4, 1, 6, 3));
  book.Workbook->InsertSheets(0, nullptr, 1, 1);
  TDrawing& source = book.Drawing();
  TDrawing& copy = book.Workbook->Sheets().Get_Item(1)->ObjectDrawing();
  ASSERT_EQ(copy.Get_ObjectCount(), 2);
  EXPECT_EQ(source.Get_ObjectCount(), 2);
  EXPECT_NE(copy.DwgCache()->Dg->Instance(), source.DwgCache()->Dg->Instance());
  // Dividing an id by 1024 gives its cluster: the source's first id, 1025, is in cluster 1, so the
  // copy's ids must start in cluster 2, from 2048 on.
  EXPECT_EQ(copy.ShapeId(0) / 1024, source.ShapeId(0) / 1024 + 1);
  EXPECT_EQ(copy.Get_DrawingCount(), 1);
  // The picture's bytes are not duplicated. The one entry gains a second reference, which must be
  // given back when the copy's picture is deleted below.
  EXPECT_EQ(book.Group().Get_BStore()->Get_Count(), 1);
  EXPECT_EQ(copy.GetBlip(0)->GetBlip(0x0104)->Get_References(), 2u);
  EXPECT_EQ(copy.GetObjectAnchor(1, u"").Row1, 4);
  // Deleting the copy's objects leaves the source whole.
  copy.DeleteObject(1);
  copy.DeleteObject(0);
  EXPECT_EQ(source.Get_ObjectCount(), 2);
  EXPECT_EQ(source.GetBlip(0)->GetBlip(0x0104)->Get_References(), 1u);
}

// The text and runs of the object's text box, "-" without one.
std::string TextOf(const TDrawing& drawing, int32_t index) {
  const auto* box = drawing.Navigate(index, u"")->FindRec<TEscherClientTextBoxRecord>();
  const auto* txo = box ? dynamic_cast<const TTXO*>(box->Get_ClientData()) : nullptr;
  if (!txo) return "-";
  std::string text = StringToUTF8(txo->Text);
  // Each run is added as first character and font index, so "Drawn words 0:5 6:0" means font 5
  // from character 0 and font 0 from character 6.
  for (const TTxoRun& run : txo->Runs) text += " " + std::to_string(run.FirstChar) + ":" + std::to_string(run.Font);
  return text;
}

// Saves two filled sheets, loads their drawings into a new workbook and compares object by object,
// then compares the bytes written again from both workbooks.
TEST(SheetDrawing, WorkbookStreamCarriesTheDrawingsAndLoadsBack) {
  TBook book;
  // The size is computed apart from the writing, so both must agree. This is checked for the empty
  // workbook here and again once the drawings are in.
  EXPECT_EQ(SaveWorkbook(*book.Workbook).size(), size_t(book.Workbook->TotalSize()));
  const TBytes empty = SaveWorkbook(*book.Workbook);
  book.Workbook->InsertSheets(-1, nullptr, 1, 1);
  const std::vector<TPlacedObject> placed = FillDrawings(*book.Workbook);
  const TBytes saved = SaveWorkbook(*book.Workbook);
  EXPECT_EQ(int64_t(saved.size()), book.Workbook->TotalSize());
  EXPECT_GT(saved.size(), empty.size());

  auto loaded = TWorkbook::CreateEmpty(TExcelFileFormat::v2003);
  // The target gets its second sheet before loading, so that both sheets' drawings have a place to
  // go.
  loaded->InsertSheets(-1, nullptr, 1, 1);
  LoadDrawings(saved, *loaded);
  int32_t agree = 0, total = 0;
  for (int32_t s = 0; s < 2; ++s) {
    const TDrawing& built = book.Workbook->Sheets().Get_Item(s)->ObjectDrawing();
    const TDrawing& read = loaded->Sheets().Get_Item(s)->ObjectDrawing();
    ASSERT_EQ(read.Get_ObjectCount(), built.Get_ObjectCount());
    total += built.Get_ObjectCount();
    ASSERT_EQ(read.Get_DrawingCount(), built.Get_DrawingCount());
    for (int32_t k = 0; k < built.Get_DrawingCount(); ++k) {
      const IImagePropertiesPtr want = built.GetImageProperties(k), got = read.GetImageProperties(k);
      EXPECT_TRUE(got->Equals(*want)) << s << " picture " << k;
      EXPECT_EQ(got->ShapeName, want->ShapeName);
    }
    for (int32_t i = 0; i < built.Get_ObjectCount(); ++i) {
      // Names, ids, anchors, option bytes and text must all match for an object to count; the
      // trace below gives the sheet and object index of one that does not.
      const bool same = read.ObjectName(i) == built.ObjectName(i) && read.ShapeId(i) == built.ShapeId(i) &&
                        read.GetObjectAnchor(i, u"") == built.GetObjectAnchor(i, u"") &&
                        read.GetOPT(i)->GetBiff8Data() == built.GetOPT(i)->GetBiff8Data() &&
                        TextOf(read, i) == TextOf(built, i);
      EXPECT_TRUE(same) << s << " " << i;
      agree += same;
    }
  }
  EXPECT_EQ(TextOf(book.Workbook->Sheets().Get_Item(1)->ObjectDrawing(), 3), "Drawn words 0:5 6:0");
  std::printf("drawings: %d of %d objects agree\n", agree, total);
  EXPECT_EQ(total, int32_t(placed.size()) + 2);  // with the check box and the comment
  EXPECT_EQ(agree, total);
  // The other records are not loaded: only the drawings' records are compared.
  loaded->Globals().DrawingGroup(false)->FixBSEPositions();
  TMemoryDataStream again;
  TSaveData save;
  loaded->Globals().DrawingGroup(false)->SaveToStream(again, save);
  for (int32_t s = 0; s < 2; ++s) loaded->Sheets().Get_Item(s)->ObjectDrawing().SaveToStream(again, save);
  TMemoryDataStream first;
  // Both sides write the group first and then sheets 0 and 1. The order must stay the same, or the
  // byte comparison would fail on equal drawings.
  book.Workbook->Globals().DrawingGroup(false)->SaveToStream(first, save);
  for (int32_t s = 0; s < 2; ++s) book.Workbook->Sheets().Get_Item(s)->ObjectDrawing().SaveToStream(first, save);
  EXPECT_EQ(again.Bytes(), first.Bytes());
}

}  // namespace
