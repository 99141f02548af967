/*
 * Exercises the settings objects of shapes, images and drawn objects, and the list that gathers
 * found objects with the ids of their copies. The tests build objects through factories, change
 * members directly, and then look at what the source and its clone each hold. Two rules recur:
 * clones are deep, so a change in one must not reach the other, while Equals passes over some
 * members. Utf16 and Anchor make the option bytes and the cell anchors; the texture test also
 * needs a workbook, for which a double stands in.
 */
#include "UObjectProperties.h"

#include <gtest/gtest.h>

#include "DrawingWorkbookDouble.h"
#include "UExcelObjectList.h"
#include "WbMessages.h"

namespace vl::xls {
namespace {

// The low byte of each character goes first and no terminator is added, so u"a" gives 0x61, 0x00.
TSharedBytes Utf16(std::u16string_view text) {
  TBytes bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<uint8_t>(c));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  return std::make_shared<const TBytes>(bytes);
}

// The alternative text has three sources. They are added here from the weakest to the strongest,
// so each check shows the new one winning: the shape's name, then the WordArt text, then the
// alternative text option.
TEST(ShapeProperties, DefaultsPathsAndAlternativeText) {
  auto shape = TShapeProperties_Create();
  EXPECT_TRUE(shape->Print && shape->Visible);
  EXPECT_EQ(shape->ObjectType, TObjectType::Undefined);
  EXPECT_EQ(shape->ShapeType, 0);
  EXPECT_FALSE(shape->ShapeOptions || shape->ShapeGeom);
  EXPECT_EQ(shape->Get_ChildrenCount(), 0);
  const std::pair<const char16_t*, const char16_t*> paths[] = {
      {u"\\0\\", u""}, {u"\\1\\0\\", u"0\\"}, {u"\\0\\2\\", u"2\\"}, {u"0\\", u""}, {u"\\\\0\\", u""}};
  for (auto [absolute, path] : paths) {
    shape->ObjectPathAbsolute = absolute;
    EXPECT_EQ(shape->Get_ObjectPath(), path) << StringToUTF8(absolute);
  }
  // The loop ends on a path whose object path is empty, so just the bar and the id are left.
  shape->ShapeId = 1025;
  EXPECT_EQ(shape->Get_ObjectPathShapeId(), u"|1025");

  shape->ShapeName = u"Shape 1";
  shape->ShapeOptions = TShapeOptionList_Create();
  EXPECT_EQ(shape->GetAlternateText(), u"Shape 1");
  shape->ShapeOptions->Add(kOptWordArtText, TShapeOptionValue::Create(Utf16(u"art")));
  EXPECT_EQ(shape->GetAlternateText(), u"art");
  shape->ShapeOptions->Add(kOptAlternativeText, TShapeOptionValue::Create(Utf16(u"alt")));
  EXPECT_EQ(shape->GetAlternateText(), u"alt");
  // Children counts from 1, so on a shape without children even 1 is out of range.
  EXPECT_THROW(shape->Children(1), ERangeError);
}

TEST(ShapeProperties, GroupsAndClones) {
  auto group = TShapeProperties_Create();
  auto first = TShapeProperties_Create();
  first->ShapeOptions = TShapeOptionList_Create();
  first->Anchor = TClientAnchor::Create(TWbAnchorType::MoveAndResize, 1, 0, 1, 0, 2, 0, 2, 0);
  group->AddChild(first);
  // The group has no options of its own yet, and those of its first child are handed out as the
  // same object, not a copy.
  EXPECT_EQ(group->Get_NestedOptions(), first->ShapeOptions);
  // With a single child the nested anchor stays null; once a second child is added, the first
  // child's anchor is given.
  EXPECT_TRUE(group->Get_NestedAnchor().IsNull());
  group->AddChild(TShapeProperties_Create());
  EXPECT_TRUE(group->Get_NestedAnchor() == first->Anchor);

  group->ShapeOptions = TShapeOptionList_Create();
  group->ShapeGeom = TShapeGeom_Create(u"rect");
  auto clone = group->Clone();
  // Writing to the clone's options must leave the group's list empty, which it would not if the
  // two shared one list.
  clone->ShapeOptions->SetLong(0x0181, 5, 0);
  EXPECT_TRUE(group->ShapeOptions->Get_Keys().empty());
  EXPECT_NE(clone->Children(1).get(), first.get());
  EXPECT_NE(clone->Children(1)->ShapeOptions.get(), first->ShapeOptions.get());
  EXPECT_NE(clone->ShapeGeom.get(), group->ShapeGeom.get());
}

// A search that finds nothing returns the complement of the place where the item belongs, so ~at
// is the insert position. When 3 arrives the list holds 1, 5, 9; it belongs at index 1 and the
// search returns -2.
TEST(ShapeProperties, ListKeptInOrderByBinarySearch) {
  TShapePropertiesList list;
  auto by_id = [](const IShapePropertiesPtr& a, const IShapePropertiesPtr& b) {
    return a->ShapeId < b->ShapeId ? -1 : (a->ShapeId > b->ShapeId ? 1 : 0);
  };
  for (int64_t id : {5, 1, 9, 3}) {
    auto item = TShapeProperties_Create();
    item->ShapeId = id;
    const int32_t at = list.BinarySearch(item, by_id);
    ASSERT_LT(at, 0);
    list.Insert(~at, item);
  }
  std::vector<int64_t> ids;
  for (int32_t i = 0; i < list.Get_Count(); ++i) ids.push_back(list.Get_Item(i)->ShapeId);
  EXPECT_EQ(ids, (std::vector<int64_t>{1, 3, 5, 9}));
  EXPECT_EQ(list.BinarySearch(list.Get_Item(2), by_id), 2);
  // Cloning the list clones the shapes in it, not just the pointers.
  EXPECT_NE(list.Clone().Get_Item(0).get(), list.Get_Item(0).get());
  // Get_Item counts from 0, unlike Children, so 4 is the first index past the four items.
  EXPECT_THROW(list.Get_Item(4), ERangeError);
}

// The picture may be held as bytes in the fill option or be a number that leads to the workbook.
// Bytes that hold no picture, like a missing option, give a null stream.
TEST(ShapeProperties, TexturePictures) {
  fixture::TDrawingValuesWorkbookDouble workbook;
  auto shape = TShapeProperties_Create();
  shape->ShapeOptions = TShapeOptionList_Create();
  // Both start at -1, so a 0 afterwards proves that the method writes the size even when it
  // returns no stream.
  double width = -1, height = -1;
  EXPECT_EQ(shape->GetTextureImageStream(workbook, width, height), nullptr);
  EXPECT_EQ(width, 0);
  shape->ShapeOptions->Add(kOptFillBlip, TShapeOptionValue::Create(std::make_shared<const TBytes>(TBytes{0x00, 0x10, 0, 0})));
  EXPECT_EQ(shape->GetTextureImageStream(workbook, width, height), nullptr);
  // The first two bytes, low byte first, are 0x6E00; the instance is what lies above the lowest
  // four bits, 0x6E0.
  const TBytes png = {0x00, 0x6E, 0x1E, 0xF0, 'P', 'N', 'G'};  // instance 0x6E0
  shape->ShapeOptions->Add(kOptFillBlip, TShapeOptionValue::Create(std::make_shared<const TBytes>(png)));
  // The width is stored in EMU and returned in points: 25400 / 12700 = 2.
  shape->ShapeOptions->SetLong(kOptFillWidth, 25400, 0);
  auto stream = shape->GetTextureImageStream(workbook, width, height);
  ASSERT_NE(stream, nullptr);
  // The stream has the full seven bytes, so the four header bytes are still in front of the
  // picture.
  EXPECT_EQ(stream->GetSize(), 7);
  EXPECT_EQ(width, 2);
  workbook.image = "JPEG";
  // A number replaces the bytes under the same option, and the picture now comes from the workbook
  // double.
  shape->ShapeOptions->Add(kOptFillBlip, TShapeOptionValue::Create(int64_t{1}));
  stream = shape->GetTextureImageStream(workbook, width, height);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->ReadAll(), "JPEG");
}

TClientAnchor Anchor(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
  // Create takes rows before columns, each followed by its offset, while this helper takes the
  // column first.
  return TClientAnchor::Create(TWbAnchorType::MoveAndResize, row1, 0, col1, 0, row2, 0, col2, 0);
}

TEST(ImageProperties, DefaultsEqualityAndMoves) {
  auto image = TImageProperties_Create(Anchor(2, 3, 5, 8), u"a.png");
  EXPECT_EQ(image->Contrast, 65536);
  EXPECT_EQ(image->Brightness, 0);
  EXPECT_EQ(image->TransparentColor, -1);
  EXPECT_TRUE(image->Lock && image->Print && image->LockAspectRatio && image->PreferRelativeSize);
  EXPECT_TRUE(image->Get_DefaultsToLockedAspectRatio());
  // A null crop area is not kept: reading it back gives the default one, whether it was set here
  // or came in through the values below.
  image->SetCropArea(TCropArea::Null());
  EXPECT_TRUE(image->Get_CropArea().EqualValues(TCropArea::Create()));

  auto other = std::static_pointer_cast<TImageProperties>(image->Clone());
  // Disabled and AutoFill take no part in equality, whereas Macro does.
  other->Disabled = true;
  other->AutoFill = true;
  EXPECT_TRUE(image->Equals(*other));
  other->Macro = u"Run";
  EXPECT_FALSE(image->Equals(*other));

  TImagePropertiesValues values;
  values.Anchor = Anchor(2, 3, 5, 8);
  values.CropArea = TCropArea::Null();
  values.Macro = u"Run";
  values.LockAspectRatio = false;
  auto full = TImageProperties_Create(values);
  // The answer depends on the class and not on the LockAspectRatio value: an image says true
  // although the values turn the lock off, and an object made from the same values says false.
  EXPECT_TRUE(full->Get_DefaultsToLockedAspectRatio());
  EXPECT_TRUE(full->Get_CropArea().EqualValues(TCropArea::Create()));
  EXPECT_EQ(full->Macro, u"Run");
  // An object made from values has text properties and a child list, unlike one made from just an
  // anchor and a name, which has neither.
  auto loaded = TObjectProperties_Create(values, nullptr, true, false, nullptr, TShapeLine_Create(), false);
  EXPECT_TRUE(loaded->TextProperties && loaded->Children && loaded->AutoSize && loaded->ShapeBorder);
  EXPECT_FALSE(loaded->Get_DefaultsToLockedAspectRatio());
  EXPECT_TRUE(loaded->Anchor == values.Anchor);

  // Inc returns a moved copy, one row and one column further, and leaves its source alone;
  // DecNoCopy moves the object itself back by one.
  auto moved = image->Inc();
  EXPECT_TRUE(moved->Anchor == Anchor(3, 4, 6, 9));
  EXPECT_TRUE(image->Anchor == Anchor(2, 3, 5, 8));
  image->DecNoCopy();
  EXPECT_TRUE(image->Anchor == Anchor(1, 2, 4, 7));
}

TEST(ObjectProperties, FactoriesClonesAndEquality) {
  auto object = TObjectProperties_Create();
  ASSERT_TRUE(object->TextProperties);
  EXPECT_TRUE(object->TextProperties->LockText);
  EXPECT_EQ(object->TextProperties->HAlign, THWbAlignment::Left);
  EXPECT_EQ(object->TextProperties->VAlign, TVWbAlignment::Top);
  ASSERT_TRUE(object->Children);
  EXPECT_TRUE(object->Children->empty());
  EXPECT_FALSE(object->ShapeFill || object->ShapeBorder);
  EXPECT_FALSE(object->LockAspectRatio);

  auto button = TObjectProperties_Create(Anchor(1, 1, 2, 2), u"Button 1");
  EXPECT_FALSE(button->TextProperties || button->Children);
  // Null text properties and a null child list must stay null in the clone, so Clone has to cope
  // with both.
  auto button_clone = std::static_pointer_cast<TObjectProperties>(button->Clone());
  EXPECT_FALSE(button_clone->TextProperties || button_clone->Children);

  // Without a child offset GetChOffs gives zero, so callers need no check of their own.
  EXPECT_EQ(object->GetChOffs().X.Emu, 0);
  object->ChildOffset = TDrawingPoint::Create(TDrawingCoordinate::Create(5), {});
  EXPECT_EQ(object->GetChOffs().X.Emu, 5);

  for (int i = 0; i < 3; ++i) object->Children->push_back(TObjectProperties_Create());
  object->ShapeFill = TShapeFill_Create(true, TSolidFill_Create(TDrawingColor::FromRgb(0, 0, 0)));
  auto clone = std::static_pointer_cast<TObjectProperties>(object->Clone());
  ASSERT_EQ(clone->Children->size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NE((*clone->Children)[i].get(), (*object->Children)[i].get());
    EXPECT_TRUE((*clone->Children)[i]->Equals(*(*object->Children)[i]));
  }
  EXPECT_NE(clone->ShapeFill.get(), object->ShapeFill.get());
  // Child lists are not compared: the clone still equals its source after losing its three
  // children.
  clone->Children->clear();
  EXPECT_TRUE(clone->Equals(*object));
  // Two default objects of different classes are not equal.
  EXPECT_FALSE(TImageProperties().Equals(TObjectProperties()));

  TBodyPr body;
  body.VerticalAnchor = TVWbAlignment::Center;
  body.AnchorCenter = true;
  // The number combines both members: Center with AnchorCenter gives 4, Justify without it gives
  // 0.
  EXPECT_EQ(body.Get_AnchorText(), 4);
  body.VerticalAnchor = TVWbAlignment::Justify;
  body.AnchorCenter = false;
  EXPECT_EQ(body.Get_AnchorText(), 0);
  TBodyPr inset = body;
  inset.LeftInset = TDrawingCoordinate::Create(0);
  EXPECT_TRUE(body.Equals(inset));
}

// AddCopy collects ids in CurrentCopies while the object number stays the same. Number 2 closes
// the first object, so 11 and 12 move to Copies as one entry and 13 starts the next; the last
// object's ids remain in CurrentCopies.
TEST(ExcelObjectList, CopiesComeObjectByObject) {
  TExcelObjectList list(true, 1);
  list.AddCopy(1, 11);
  list.AddCopy(1, 12);
  list.AddCopy(2, 13);
  EXPECT_EQ(*list.Copies, (std::vector<std::vector<int64_t>>{{11, 12}}));
  EXPECT_EQ(list.CurrentCopies, std::vector<int64_t>{13});
  TExcelObjectList skipping(true, 1);
  skipping.AddCopy(1, 11);
  try {
    // Object numbers must not skip: going from 1 to 3 throws before anything changes, so 12 is not
    // added.
    skipping.AddCopy(3, 12);
    FAIL();
  } catch (const EDudiDurCoreException& e) {
    EXPECT_EQ(e.Message(), u"DudiDur: Internal Error.");
  }
  EXPECT_EQ(skipping.CurrentCopies, std::vector<int64_t>{11});
  TExcelObjectList found;
  found.Add(7, 107);
  found.Add(4, 104);
  found.Reverse();
  EXPECT_EQ(found.Items, (std::vector{TIdAndShapeId::Create(4, 104), TIdAndShapeId::Create(7, 107)}));
  EXPECT_FALSE(found.Get_IncludeCopies());
}

}  // namespace
}  // namespace vl::xls
