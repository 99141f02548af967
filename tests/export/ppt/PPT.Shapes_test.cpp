// The shapes of a slide as drawing records: ids, anchors, properties, geometry, pictures, text boxes,
// actions and media clips.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PPT.Shapes.Actions.h"
#include "PPT.Shapes.TextBox.h"
#include "SlideFixture.h"
#include "TestSupport.h"
#include "office/OfficeBytes.h"

namespace vl::ppt {
namespace {

using test::Bytes;
using test::Hex;
using test::Saved;
using test::TFakePresentation;
using test::TSlideDrawing;

// Drops the record header: two bytes of version and instance, two of type and four of length. A
// string shorter than 8 bytes makes substr throw.
std::string Body(const std::string& record) { return record.substr(8); }
std::string HexOf(const TBytes& data) { return Hex(std::string(data.begin(), data.end())); }

// The order of the members matters. TShapes is given the addresses of the drawing and the
// presentation, so it is declared last: it is built after them and destroyed before them.
struct TSlide {
  TSlideDrawing slide;
  TFakePresentation presentation;
  TShapes shapes{&slide.drawing, &presentation};
};

TEscherClientAnchor* AnchorOf(TCustomShape* shape) {
  return shape->Container()->FindAs<TEscherClientAnchor>(rtEscherClientAnchor);
}

TEST(SlideShapes, IdsAndLoading) {
  TSlide s;
  ASSERT_TRUE(s.shapes.Background());
  EXPECT_EQ(s.shapes.Count(), 2) << "the group's own shape and the background";
  const int32_t shapes_before = s.slide.atom->NumberOfShapes;
  TCustomSimpleShape* first = s.shapes.AddAutoForm(1, 0, 0, 10, 10);
  TCustomSimpleShape* second = s.shapes.AddAutoForm(3, 0, 0, 10, 10);
  // Ids continue from the drawing atom's last id, and each new shape raises both LastShapeID and
  // NumberOfShapes. A stale atom would lead to duplicate ids.
  EXPECT_EQ(first->Container()->GetShapesAtom()->ShapeID, 2050);
  EXPECT_EQ(second->Container()->GetShapesAtom()->ShapeID, 2051);
  EXPECT_EQ(s.slide.atom->LastShapeID, 2051);
  EXPECT_EQ(s.slide.atom->NumberOfShapes, shapes_before + 2);
  s.shapes.AddTextBox(u"x", 0, 0, 10, 10);
  s.shapes.AddLine(0, 0, 10, 10);

  // A second collection over the saved drawing finds the shapes by their types.
  TMemoryStream stream(Saved(s.slide.drawing));
  std::unique_ptr<TCustomRecord> loaded = LoadRecord(stream);
  TShapes again(dynamic_cast<TCustomRecordContainer*>(loaded.get()), &s.presentation);
  // The group's own shape, two auto forms, the text box, the line and the background make six. The
  // background is read last, so the added shapes take indexes 1 to 4. Four ids from 2050 on end at
  // 2053.
  ASSERT_EQ(again.Count(), 6);
  EXPECT_TRUE(dynamic_cast<TAutoFormShape*>(again.GetShape(1)));
  EXPECT_TRUE(dynamic_cast<TTextBoxShape*>(again.GetShape(3)));
  EXPECT_TRUE(dynamic_cast<TLineShape*>(again.GetShape(4)));
  EXPECT_EQ(again.GetShape(1)->Parent(), again.GetShape(0));
  EXPECT_EQ(again.Background(), again.GetShape(5));
  EXPECT_EQ(again.LastShapesID(), 2053);

  // A drawing without a background shape is allowed and gives a null pointer. A drawing container
  // without its drawing atom is refused in the constructor.
  TSlideDrawing plain(false);
  EXPECT_EQ(TShapes(&plain.drawing, &s.presentation).Background(), nullptr);
  TEscherDgContainer empty;
  EXPECT_EQ(test::ErrorOf([&] { TShapes(&empty, &s.presentation); }), "EscherDg not found");
}

TEST(SlideShapes, LineAndAutoForms) {
  TSlide s;
  // The end points run backwards, but the anchor stores sorted edges as 16-bit eighths of a point
  // in the order top, left, right, bottom: 10 * 8 = 0x50, 20 * 8 = 0xA0, 100 * 8 = 0x320 and 50 *
  // 8 = 0x190.
  TLineShape* line = s.shapes.AddLine(100, 50, 20, 10);
  EXPECT_EQ(Hex(Body(Saved(*AnchorOf(line)))), "50 00 A0 00 20 03 90 01");
  // 0x0142 is version 2 with instance 0x14 = 20, the line type. The id is 0x0802 = 2050, and the
  // flags 0x0A00 say that the shape has an anchor and a type. Reversing both axes gives the same
  // line, so neither flip bit (0x40, 0x80) is set.
  EXPECT_EQ(Hex(Saved(*line->Container()->GetShapesAtom())), "42 01 0A F0 08 00 00 00 02 08 00 00 00 0A 00 00");
  EXPECT_EQ(line->GetLineWidth(), 1.0);
  // The 0x08 in the top byte marks a colour scheme index, here 2, and not an RGB value.
  EXPECT_EQ(line->GetProperty(0x0201, 0), 0x08000002u);

  TCustomSimpleShape* ellipse = s.shapes.AddAutoForm(3, 0, 0, 10, 10);
  EXPECT_EQ(ellipse->GetShapeType(), 3u);
  // A new auto form writes no properties of its own, so a reader applies the format's defaults.
  EXPECT_EQ(ellipse->Container()->GetOPT()->Count(), 0);
  TCustomSimpleShape* polygon = s.shapes.AddAutoForm(kPolygonShapeType, 0, 0, 10, 10);
  // A polygon has no preset type, so instance 0 is written and its outline comes from its geometry
  // properties. The object is still a TPolygonShape.
  EXPECT_EQ(polygon->Container()->GetShapesAtom()->GetInstance(), 0);
  EXPECT_TRUE(dynamic_cast<TPolygonShape*>(polygon));

  TCustomSimpleShape* rectangle = s.shapes.AddAutoForm(1, 0, 0, 10, 10);
  rectangle->SetLineColor(0x0000FF);
  rectangle->SetLineWidth(2);
  // Each property is a 2-byte id and a 4-byte value. The width is 0x6338 = 25400, which is 2
  // points at 12700 units each. In 0x01FF the upper half says which flags are given and the lower
  // half holds their values, so 0x00180018 turns the line on.
  EXPECT_EQ(Hex(Body(Saved(*rectangle->Container()->GetOPT()))),
            "C0 01 FF 00 00 00 CB 01 38 63 00 00 FF 01 18 00 18 00");
  rectangle->SetLineColor(clNone);
  // Removing the colour clears the value bit 0x08 but keeps its use bit in the upper half. The
  // line is thus explicitly off and not left to the default.
  EXPECT_EQ(rectangle->GetProperty(0x01FF, 0), 0x00180010u);
  auto* rounded = dynamic_cast<TRoundRectangle*>(s.shapes.AddAutoForm(2, 0, 0, 1, 1));
  ASSERT_TRUE(rounded);
  EXPECT_EQ(rounded->GetArcSize(), 20);
}

TEST(SlideShapes, FixedPointProperties) {
  TSlide s;
  TCustomSimpleShape* shape = s.shapes.AddAutoForm(1, 0, 0, 10, 10);
  // Angles are brought into one turn and stored with 16 fraction bits: 370 becomes 10 and -90
  // becomes 270.
  const std::pair<int32_t, uint32_t> rotations[] = {{370, 10u << 16}, {-90, 270u << 16}, {90, 90u << 16}};
  for (const auto& rotation : rotations) {
    shape->SetRotation(rotation.first);
    EXPECT_EQ(shape->GetProperty(0x0004, 0), rotation.second) << rotation.first;
  }
  shape->SetRotation(0);
  // No rotation is stored as a missing property, not as a zero value.
  EXPECT_EQ(shape->Container()->GetOPT()->GetProperty(0x0004), nullptr);

  // Opacity is limited to 1.0 and stored in 65536ths, so 1.5 gives 65536 and 0.5 gives 32768. The
  // miter limit below is likewise cut from 20 to 16.
  shape->Fill().SetOpacity(1.5);
  EXPECT_EQ(shape->GetProperty(0x0182, 0), 65536u);
  shape->Fill().SetOpacity(0.5);
  EXPECT_EQ(shape->GetProperty(0x0182, 0), 32768u);
  EXPECT_EQ(shape->Fill().GetOpacity(), 0.5);
  shape->SetMiterLimit(20);
  EXPECT_EQ(shape->GetMiterLimit(), 16.0);
  shape->Fill().SetForegroundColor(clNone);
  // The use bit 0x10 is set while its value bit is clear, which states that the shape has no fill.
  EXPECT_EQ(shape->GetProperty(0x01BF, 0), 0x00100000u);
  shape->Fill().SetBackgroundColor(clNone);
  EXPECT_EQ(shape->GetProperty(0x0183, 0), 0xFFFFFFFFu);
  shape->SetFlipVertical(true);
  EXPECT_EQ(shape->Container()->GetShapesAtom()->Flags.Bits() & 0x80, 0x80u);
}

TEST(SlideShapes, FreeFormGeometry) {
  TSlide s;
  TFreeFormShape* shape = s.shapes.AddFreeForm(0, 0, 10, 10);
  // The third number is the point type: 6 moves, 2 draws a line, 4 is a curve's control point and
  // 1 closes the figure. Two points of type 4 and the point after them form one curve, so (0,10)
  // ends the curve although its type is 2.
  shape->SetSegments({{0, 0, 6}, {10, 0, 2}, {10, 5, 4}, {5, 10, 4}, {0, 10, 2}, {0, 0, 1}});
  TEscherOPT* opt = shape->Container()->GetOPT();
  auto* vertices = dynamic_cast<TEscherComplexProperty*>(opt->GetProperty(0x0145));
  auto* codes = dynamic_cast<TEscherComplexProperty*>(opt->GetProperty(0x0146));
  ASSERT_TRUE(vertices && codes);
  // The array head says 6 elements, room for 6, and 0xFFF0 for elements of two 16-bit numbers. The
  // points follow in eighths: (10,5) becomes 0x50, 0x28.
  EXPECT_EQ(HexOf(vertices->ComplexData), Hex(Bytes("06 00 06 00 F0 FF 00 00 00 00 50 00 00 00 50 00 28 00 "
                                                     "28 00 50 00 00 00 50 00 00 00 00 00")));
  // Ten 2-byte codes. Leaving out the escape words 0xAC00 and 0xAD00, they are 0x4000 move, 0x0001
  // one line, 0x2001 one curve, 0x0001 the closing line, 0x6001 close and 0x8000 end. The closing
  // point therefore gives both a line and a close.
  EXPECT_EQ(HexOf(codes->ComplexData), Hex(Bytes("0A 00 0A 00 02 00 00 40 00 AC 01 00 00 AD 01 20 00 AC 01 00 "
                                                  "00 AC 01 60 00 80")));
  EXPECT_EQ(shape->GetProperty(0x0142, 0), 80u);
  EXPECT_EQ(shape->GetProperty(0x0143, 0), 80u);
  EXPECT_EQ(shape->GetProperty(0x0144, 0), 4u);

  // Entries of other types are stepped over one at a time.
  TFreeFormShape* other = s.shapes.AddFreeForm(0, 0, 10, 10);
  // The entry of type 9 adds no vertex. Two points remain, so the data is the 6-byte head plus 2 *
  // 4 = 14 bytes.
  other->SetSegments({{0, 0, 6}, {3, 3, 9}, {10, 0, 2}});
  EXPECT_EQ(dynamic_cast<TEscherComplexProperty*>(other->Container()->GetOPT()->GetProperty(0x0145))->PropData,
            6u + 2 * 4);

  TPolygonShape* polygon = s.shapes.AddPolygon({{1, 1}, {11, 6}}, 0, 0, 10, 5);
  // The geometry's right and bottom limits come from the largest coordinates and not from the 10
  // by 5 box: 11 * 8 = 88 and 6 * 8 = 48.
  EXPECT_EQ(polygon->GetProperty(0x0142, 0), 88u);
  EXPECT_EQ(polygon->GetProperty(0x0143, 0), 48u);
  EXPECT_TRUE(polygon->GetIsClosed());
}

TEST(SlideShapes, PicturesAreShared) {
  TSlide s;
  TBitmap32 bitmap;
  bitmap.SetSize(4, 3);
  bitmap.Clear(0xFF102030);
  TPictureShape* first = s.shapes.AddPNGFromBitmap(&bitmap, 0, 0, 4, 3);
  TPictureShape* second = s.shapes.AddPNGFromBitmap(&bitmap, 10, 0, 14, 3);
  TPictureShape* jpeg = s.shapes.AddJPEGFromBitmap(&bitmap, 20, 0, 24, 3);
  // The same bitmap added twice as PNG shares one store entry with two references. Its JPEG form
  // is different data and gets an entry of its own.
  EXPECT_EQ(first->GetBlipIndex(), second->GetBlipIndex());
  EXPECT_NE(first->GetBlipIndex(), jpeg->GetBlipIndex());
  ASSERT_EQ(s.presentation.store.Count(), 2);
  auto* entry = dynamic_cast<TEscherBStoreEntry*>(s.presentation.store.GetItem(0));
  EXPECT_EQ(entry->RefCount, 2u);
  EXPECT_EQ(entry->GetBlipType(), TBlipType::btPNG);
  // The store entry must repeat the size and offset of its picture, because a reader uses them to
  // find the data in the pictures stream.
  EXPECT_EQ(entry->BlipSize, s.presentation.images.GetItem(0)->ImageData.size());
  EXPECT_EQ(dynamic_cast<TEscherBStoreEntry*>(s.presentation.store.GetItem(1))->FileOffset,
            s.presentation.images.GetItem(1)->Offset);
  EXPECT_EQ(s.presentation.images.GetCount(), 2);
  // The flag says that the value is a number in the picture store and not picture data held in the
  // property.
  EXPECT_TRUE(first->Container()->GetOPT()->GetProperty(0x0104)->IsBlipID);
}

TEST(SlideShapes, Background) {
  TSlide s;
  s.shapes.Background()->SetColor(0x00FF00);
  EXPECT_EQ(s.shapes.Background()->GetColor(), 0x00FF00u);
  EXPECT_EQ(s.shapes.Background()->GetProperty(0x0304, 0), 9u);
  // This is the same value as for a line colour of clNone: the background has no outline.
  EXPECT_EQ(s.shapes.Background()->GetProperty(0x01FF, 0), 0x00180010u);
}

// Text boxes

TEST(TextBoxShapes, RecordsOfANewBox) {
  TSlide s;
  // The last two numbers are the right and bottom edges, not a width and height. In eighths, top
  // and left are 576 = 0x240, right is 1152 = 0x480 and bottom is 864 = 0x360.
  TTextBoxShape* box = s.shapes.AddTextBox(u"", 72, 72, 144, 108);
  EXPECT_EQ(Hex(Body(Saved(*AnchorOf(box)))), "40 02 40 02 80 04 60 03");
  TEscherTextboxRecord* record = box->TextboxRecord();
  // Even an empty text writes all three records, in this order: header, characters, style.
  ASSERT_EQ(record->Count(), 3);
  EXPECT_EQ(record->GetList(0)->RecordType, rtTextHeaderAtom);
  EXPECT_EQ(record->GetList(1)->RecordType, rtTextBytesAtom);
  EXPECT_EQ(record->GetList(2)->RecordType, rtStyleTextPropAtom);

  box->SetWrapMode(TTextWrapMode::wmNone);
  box->SetFitTextToShape(true);
  box->SetAnchorMode(TTextAnchorMode::amTopBaseLine);
  // Margins 1 to 4 map to the properties 0x0081 to 0x0084. The zeros are written out, since a
  // missing margin would mean the format's default.
  for (int32_t margin = 1; margin <= 4; ++margin) box->SetMargin(margin, 0);
  // 0x00A3 is version 3 with instance 10, the number of properties, and 10 * 6 = 0x3C bytes
  // follow. They stand in ascending order of id, whatever the order of the calls.
  EXPECT_EQ(Hex(Saved(*box->Container()->GetOPT())),
            Hex(Bytes("A3 00 0B F0 3C 00 00 00 80 00 74 3E 5C 01 81 00 00 00 00 00 82 00 00 00 00 00 "
                      "83 00 00 00 00 00 84 00 00 00 00 00 85 00 02 00 00 00 87 00 06 00 00 00 "
                      "BF 00 02 00 02 00 BF 01 00 00 10 00 FF 01 10 00 18 00")));
  box->SetMargin(2, 2);
  // Margins are given in points and stored at 12700 units each, so 2 becomes 25400.
  EXPECT_EQ(box->GetProperty(0x0082, 0), 25400u);
  EXPECT_EQ(box->GetMargin(2), 2.0f);
  EXPECT_EQ(box->GetWrapMode(), TTextWrapMode::wmNone);
}

TEST(TextBoxShapes, TextAndFont) {
  TSlide s;
  TTextBoxShape* box = s.shapes.AddTextBox(u"Arial", 72, 72, 144, 108);
  box->Font()->SetName(u"Arial");
  box->Font()->SetSize(12);
  box->Font()->SetColor(0);
  // Naming a font that the presentation lacks adds it to the font list. Arial becomes the second
  // entry, so the style record refers to it by index 1.
  EXPECT_EQ(s.presentation.fonts.size(), 2u);
  EXPECT_EQ(box->Font()->GetName(), u"Arial");
  // The runs cover 6 characters: five letters and the closing paragraph mark. The mask 0x00470000
  // announces two font indexes, a size and a colour, which follow as 1, 1, 12 and black with 0xFE
  // marking a direct RGB value.
  EXPECT_EQ(Hex(Saved(*box->TextboxRecord())),
            Hex(Bytes("0F 00 0D F0 3D 00 00 00 00 00 9F 0F 04 00 00 00 04 00 00 00 00 00 A8 0F 05 00 00 00 "
                      "41 72 69 61 6C 00 00 A1 0F 1C 00 00 00 06 00 00 00 00 00 00 00 00 00 "
                      "06 00 00 00 00 00 47 00 01 00 01 00 0C 00 00 00 00 FE")));

  // The euro sign, U+20AC, doesn't fit in one byte, so the 16-bit atom must replace the byte atom
  // and not stand beside it.
  TTextBoxShape* wide = s.shapes.AddTextBox(u"\u20AC", 0, 0, 10, 10);
  EXPECT_TRUE(wide->TextboxRecord()->Find(rtTextCharsAtom));
  EXPECT_FALSE(wide->TextboxRecord()->Find(rtTextBytesAtom));
}

TEST(TextBoxShapes, Ranges) {
  for (const bool equal_fonts : {false, true}) {
    TSlide s;
    TTextBoxShape* box = s.shapes.AddTextBox(u"", 0, 0, 10, 10);
    box->SetText(u"ab");
    box->Font()->SetSize(10);
    TTextRange* second = box->TextRanges().Add();
    second->SetText(u"cde");
    second->Font().SetSize(equal_fonts ? 10 : 12);
    EXPECT_EQ(box->GetText(), u"abcde");
    EXPECT_EQ(box->TextRanges().GetItem(0)->GetSelStart(), 0);
    EXPECT_EQ(second->GetSelStart(), 2);
    EXPECT_EQ(second->GetText(), u"cde");

    // The saved bytes are dropped. The call matters because the style runs are read after the
    // record has been written.
    Saved(*box->TextboxRecord());
    auto* style = box->TextboxRecord()->FindAs<TStyleTextPropAtom>(rtStyleTextPropAtom);
    std::vector<int32_t> runs;
    for (int32_t i = 0; i < style->CharacterFormats().Count(); ++i)
      runs.push_back(style->CharacterFormats().GetItem(i)->RunLength);
    // The last run includes the closing paragraph mark: 2 for "ab" and 3 + 1 for "cde".
    // Neighbouring ranges with equal formatting merge into one run of 6.
    const std::vector<int32_t> expected = equal_fonts ? std::vector<int32_t>{6} : std::vector<int32_t>{2, 4};
    EXPECT_EQ(runs, expected);
  }
}

TEST(TextBoxShapes, RulerAndHyperlinks) {
  TSlide s;
  TTextBoxShape* box = s.shapes.AddTextBox(u"0123456789", 0, 0, 10, 10);
  // The first call creates the ruler and inserts it at index 3. The second returns the same
  // record.
  TTextRulerAtom* ruler = box->Ruler();
  EXPECT_EQ(box->TextboxRecord()->IndexOf(ruler), 3) << "after the style atom";
  EXPECT_EQ(box->Ruler(), ruler);

  // A negative start links the whole text and ignores the length, giving 0 to 10. Otherwise the
  // start counts from one: start 3 with length 4 covers 2 to 6, the end being exclusive.
  box->SetHyperlink(u"http://a", -1, 4);
  box->SetHyperlink(u"http://b", 3, 4);
  TEscherTextboxRecord* record = box->TextboxRecord();
  auto* whole = record->FindAs<TTxInteractiveInfoAtom>(4063);
  // FindNext continues the search begun by the FindAs above, so no other search on this record may
  // come between them.
  auto* part = dynamic_cast<TTxInteractiveInfoAtom*>(record->FindNext());
  ASSERT_TRUE(whole && part);
  EXPECT_EQ(whole->StartPos, 0u);
  EXPECT_EQ(whole->EndPos, 10u);
  EXPECT_EQ(part->StartPos, 2u);
  EXPECT_EQ(part->EndPos, 6u);
  auto* info = record->FindAs<TInteractiveInfoContainer>(4082)->FindAs<TInteractiveInfoAtom>(4083);
  EXPECT_EQ(info->ActionType, TPPTInteractiveAction::iaHyperlinkAction);
  EXPECT_EQ(info->HyperlinkType, TPPTHyperlinkType::htUrl);
  EXPECT_EQ(info->ExHyperlinkID, 1u);
  EXPECT_EQ(s.presentation.objects.GetHyperLink(1)->GetTarget(), u"http://b");
}

// Actions and media

TEST(ShapeActions, InteractiveRecords) {
  TSlide s;
  TCustomSimpleShape* shape = s.shapes.AddAutoForm(1, 0, 0, 10, 10);
  TActionSetting& over = shape->ActionSettings().Item(TPptMouseActivation::maMouseOver);
  EXPECT_EQ(&shape->ActionSettings().Item(TPptMouseActivation::maMouseOver), &over);
  // Asking twice must not add a second record. Instance 1 marks the mouse-over action.
  over.GetInteractiveInfoAtom();
  over.GetInteractiveInfoAtom();
  auto* data = shape->Container()->FindAs<TEscherClientData>(rtEscherClientData);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->Count(), 1);
  EXPECT_EQ(data->GetList(0)->GetInstance(), 1);

  TActionSetting& click = shape->ActionSettings().Item(TPptMouseActivation::maMouseClick);
  click.SetAction(TPPtActionType::atActionNone);
  // The atom is the live record, not a copy: the next SetAction changes it in place, and the
  // fields set by hand below change what GetAction returns.
  TInteractiveInfoAtom* atom = click.GetInteractiveInfoAtom();
  EXPECT_EQ(atom->ActionType, TPPTInteractiveAction::iaNoAction);
  click.SetAction(TPPtActionType::atActionHyperlink);
  EXPECT_EQ(static_cast<int>(atom->ActionType), 4);
  EXPECT_EQ(static_cast<int>(atom->JumpType), 0);
  EXPECT_EQ(static_cast<int>(atom->HyperlinkType), 7);
  EXPECT_EQ(click.GetAction(), TPPtActionType::atActionHyperlink);
  // For a jump, the jump type decides the result: a slide id reads as a named slide show and no
  // jump reads as no action.
  atom->ActionType = TPPTInteractiveAction::iaJumpAction;
  atom->JumpType = TPPTInteractiveJumpTable::jtSlideId;
  EXPECT_EQ(click.GetAction(), TPPtActionType::atActionNamedSlideShow);
  atom->JumpType = TPPTInteractiveJumpTable::jtNoJump;
  EXPECT_EQ(click.GetAction(), TPPtActionType::atActionNone);

  TActionSetting& fresh = s.shapes.AddAutoForm(1, 0, 0, 1, 1)->ActionSettings().Item(TPptMouseActivation::maMouseClick);
  // On a shape without an action, the first call creates the link together with its external
  // object. Repeating it returns the same link, so one object with id 1 remains.
  TActionHyperLink* link = fresh.Hyperlink();
  ASSERT_TRUE(link);
  EXPECT_EQ(fresh.Hyperlink(), link);
  EXPECT_EQ(fresh.GetInteractiveInfoAtom()->ExHyperlinkID, 1u);
  EXPECT_EQ(s.presentation.objects.HyperlinkCount(), 1);
}

TEST(ShapeActions, MediaClips) {
  TSlide s;
  // Here the last two numbers are a width and a height, unlike AddTextBox: 10 + 30 = 40 on the
  // right and 20 + 40 = 60 at the bottom.
  TPictureShape* clip = s.shapes.AddMediaObject(u"film.mpg", 10, 20, 30, 40);
  float left = 0, top = 0, right = 0, bottom = 0;
  clip->GetBounds(left, top, right, bottom);
  EXPECT_EQ(std::vector<float>({left, top, right, bottom}), std::vector<float>({10, 20, 40, 60}));
  const TPowerPointImage* image = s.presentation.images.GetItem(0);
  TBitmap32 grey;
  grey.SetSize(30, 40);
  grey.Clear(0xFF7F7F7F);
  // The placeholder picture is plain grey with one pixel per point, so a bitmap of 30 by 40 has
  // the same hash.
  EXPECT_EQ(image->FHashValue, HashBitmap(&grey));
  TInteractiveInfoAtom* click = clip->ActionSettings().Item(TPptMouseActivation::maMouseClick).GetInteractiveInfoAtom();
  EXPECT_EQ(static_cast<int>(click->ActionType), 6);
  auto* data = clip->Container()->FindAs<TEscherClientData>(rtEscherClientData);
  // The shape refers to its clip by the external object's id, which must match the id in the media
  // atom of the object list.
  EXPECT_EQ(data->FindAs<TExObjRefAtom>(3009)->ExternalObjectID, 1);
  EXPECT_EQ(clip->Fill().GetForegroundColor(), clNone);

  // A further clip gets the next id in a container of its own; a huge one a bounded placeholder.
  TPictureShape* huge = s.shapes.AddMediaObject(u"b.mpg", 0, 0, 1e7f, 0.1f);
  EXPECT_EQ(huge->Container()->FindAs<TEscherClientData>(rtEscherClientData)->FindAs<TExObjRefAtom>(3009)->ExternalObjectID, 2);
  EXPECT_EQ(s.presentation.objects.GetObjectSeed(), 2);
  EXPECT_EQ(s.presentation.objects.Count(4103), 2);
  // The newest clip stands last in the object list, and its media atom lies two containers deep.
  auto* second_video = s.presentation.objects.GetItem(s.presentation.objects.Count() - 1);
  auto* media = dynamic_cast<TCustomRecordContainer*>(second_video)->FindAs<TExVideoContainer>(4101)
                    ->FindAs<TExMediaAtom>(rtExMediaAtom);
  EXPECT_EQ(media->ExObjId, 2u);
  huge->GetBounds(left, top, right, bottom);
  // Anchor edges are signed 16-bit eighths of a point, so a width of 1e7 stops at 32767 / 8 =
  // 4095.875 and doesn't wrap round to a negative edge.
  EXPECT_EQ(right, 32767 / 8.0f) << "the anchor stops at its largest value";
}

TEST(ShapeActions, SoundImport) {
  const vl::test::ScopedTempDir folder("ppt_sound");
  const std::filesystem::path file = folder / "ring.wav";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the import opens it.
  std::ofstream(file, std::ios::binary) << "RIFF....WAVE";
  TSlide s;
  TCustomSimpleShape* shape = s.shapes.AddAutoForm(1, 0, 0, 10, 10);
  shape->SoundFormat().ImportFromFile(UTF8ToString(file.string()));
  TSound* sound = shape->SoundFormat().Sound();
  ASSERT_TRUE(sound);
  // The sound keeps the file name without its folder, the extension in capitals with its dot, and
  // its reference number as text.
  EXPECT_EQ(TextOfStringAtom(sound->GetSoundName()), u"ring.wav");
  EXPECT_EQ(TextOfStringAtom(sound->GetSoundType()), u".WAV");
  EXPECT_EQ(TextOfStringAtom(sound->GetRefID()), u"1");
  // Importing a sound also makes a mouse click play it; no separate SetAction call is needed.
  EXPECT_EQ(shape->ActionSettings().Item(TPptMouseActivation::maMouseClick).GetAction(), TPPtActionType::atActionPlay);
  EXPECT_TRUE(s.presentation.objects.Find(4111));
  // A missing file must raise an error. Its wording is left open; the text just must not be empty.
  EXPECT_EQ(vl::ppt::test::ErrorOf([&] { shape->SoundFormat().ImportFromFile(u"/nonexistent/x.wav"); }).empty(), false);
}

}  // namespace
}  // namespace vl::ppt
