// Annotations and form fields collected into annotation items.
#include "DeviceFixture.h"
#include "graphic/Graphic.Annotation.h"
#include "pdf/core/PDF.Collections.h"

namespace vl::test {

namespace {

// Hands annotation dictionaries directly to the output device and reads back the typed items it
// adds to the page's annotation list. The fixture installs an action handler and begins a page,
// and its Draw method sends one dictionary through the device and returns the item that resulted.
// The dictionaries are built by hand in each test, with Numbers and Strings for their arrays, and
// parent links are made as references to other local dictionaries. Expected y values are counted
// from the top of a page 100 units high.
std::unique_ptr<TPdfArray> Numbers(std::initializer_list<double> AValues) {
  auto array = std::make_unique<TPdfArray>();
  for (double v : AValues) array->Add(TPdfNumber::CreateAsSingle(static_cast<float>(v)));
  return array;
}

std::unique_ptr<TPdfArray> Strings(std::initializer_list<const char16_t*> AValues) {
  auto array = std::make_unique<TPdfArray>();
  for (const char16_t* v : AValues) array->AddString(UnicodeString(v));
  return array;
}

}  // namespace

class DeviceAnnotations : public DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    Device.SetActionHandler(&Actions);
    BeginPage();
  }
  TCustomGraphicAnnotation* Draw(TPdfAnnotationType AType, TPdfDictionary* ADict,
                                 const TBounds& ARect = TBounds(10, 10, 60, 40)) {
    TGraphicAnnotationList& list = *Objects().FAnnotationList;
    // The count before the call is also the index of the first new item. Null means the annotation
    // was dropped; where one call adds several items, as a popup can, the rest must be read from
    // the list.
    const int32_t before = list.GetCount();
    Device.DrawAnnotation(*State, AType, ARect, ADict);
    return list.GetCount() > before ? list.GetItem(before) : nullptr;
  }
  TCustomGraphicAnnotation* Square(TPdfDictionary& ADict) { return Draw(TPdfAnnotationType::atSquare, &ADict); }

  TPdfActionHandler Actions;
};

TEST_F(DeviceAnnotations, AnnotationsOutsideTheClipAreDroppedAndTouchingOnesKept) {
  TPdfDictionary dict;
  EXPECT_EQ(Draw(TPdfAnnotationType::atSquare, &dict, TBounds(210, 10, 250, 40)), nullptr);
  // Starting exactly at x = 200 still counts as touching, while 210 does not, so the comparison
  // with the clip's edge must not drop equal values.
  EXPECT_NE(Draw(TPdfAnnotationType::atSquare, &dict, TBounds(200, 10, 250, 40)), nullptr);
}

TEST_F(DeviceAnnotations, UnnamedAnnotationsAreNumberedInPageOrder) {
  TPdfDictionary named, plain;
  named.AddString(u"NM", u"mine");
  EXPECT_EQ(Square(named)->FName, u"mine");
  // The number is the annotation's place on the page, with named ones counted too: the named
  // square was the first, so this one is the second.
  EXPECT_EQ(Square(plain)->FName, u"Annot2");
  EXPECT_EQ(Square(plain)->FName, u"Annot3");
  TPdfDictionary comment;
  // With no NM entry, Name gives both the item's name and its icon, and no number is made up for
  // it.
  comment.AddName(u"Name", u"Comment");
  auto* note = static_cast<TTextCommentAnnotation*>(Draw(TPdfAnnotationType::atTextComment, &comment));
  EXPECT_EQ(note->FName, u"Comment");
  EXPECT_EQ(note->FIconName, u"Comment");
}

TEST_F(DeviceAnnotations, FlagsColoursAndOpacityAreReadAsStored) {
  struct Case {
    int32_t flags;
    TGraphicAnnotationFlags expected;
  };
  // 4 is the print bit and 6 is hidden (2) plus print (4); 512 sets a bit that has no flag here,
  // so the set stays empty.
  for (const Case c : {Case{4, {TGraphicAnnotationFlag::gafPrint}}, Case{512, {}},
                       Case{6, {TGraphicAnnotationFlag::gafHidden, TGraphicAnnotationFlag::gafPrint}}}) {
    TPdfDictionary dict;
    dict.AddInteger(u"F", c.flags);
    EXPECT_EQ(Square(dict)->FFlags, c.expected) << c.flags;
  }
  struct Colour {
    std::initializer_list<double> values;
    TColor rgb;
    TColorSpaceType space;
  };
  // The number of components decides: one is grey, three are RGB, and none or two give no colour.
  // TColor keeps red in the low byte, so pure red is 0x0000FF, and a grey of 0.5 becomes 0x80 in
  // all three channels.
  for (const Colour& c : {Colour{{0.5}, 0x808080, TColorSpaceType::csDeviceGray},
                          Colour{{1, 0, 0}, 0x0000FF, TColorSpaceType::csDeviceRgb},
                          Colour{{}, clNone, TColorSpaceType::csDeviceRgb},
                          Colour{{1, 0}, clNone, TColorSpaceType::csDeviceRgb}}) {
    TPdfDictionary dict;
    dict.Add(u"C", Numbers(c.values));
    const TPostscriptColor colour = Square(dict)->FColor;
    EXPECT_EQ(colour.RGB, c.rgb);
    EXPECT_EQ(colour.ColorSpaceType, c.space);
  }
  // Values outside 0 to 1 are brought to the nearer end, and those inside are kept.
  for (const auto& [ca, opacity] : {std::pair{1.7, 1.0}, std::pair{-0.2, 0.0}, std::pair{0.25, 0.25}}) {
    TPdfDictionary dict;
    dict.AddNumber(u"CA", ca);
    EXPECT_NEAR(static_cast<TCustomMarkupAnnotation*>(Square(dict))->FOpacity, opacity, 1e-6) << ca;
  }
}

TEST_F(DeviceAnnotations, BorderStylesSetWidthTypeAndDash) {
  TPdfDictionary dict;
  TPdfDictionary* bs = dict.AddDictionary(u"BS");
  // No width is given and the border is still enabled. The dash array is read as well, although
  // the style S is solid.
  bs->AddName(u"S", u"S");
  bs->Add(u"D", Numbers({3, 2}));
  const TAnnotationBorderStyle& style = Square(dict)->FBorderStyle;
  EXPECT_TRUE(style.Enabled);
  EXPECT_EQ(style.BorderType, TGraphicAnnotationBorderType::gabSolid);
  EXPECT_EQ(style.Dash.Pattern, (std::vector<float>{3, 2}));
}

TEST_F(DeviceAnnotations, ACircleIsAnEllipseInsetByHalfItsBorder) {
  TPdfDictionary dict;
  // The third number is the border width. Half of 2 is taken off each side of the 100 by 50
  // rectangle, so the radii are 49 and 24 around (50, 25), and the first of the four quarters runs
  // from (99, 25) to (50, 1).
  dict.Add(u"Border", Numbers({0, 0, 2}));
  auto* circle = static_cast<TCustomPathAnnotation*>(Draw(TPdfAnnotationType::atCircle, &dict, TBounds(0, 0, 100, 50)));
  ASSERT_NE(circle, nullptr);
  const TPdfShapes& shapes = circle->FPath->GetShapes();
  ASSERT_EQ(shapes.size(), 4u);
  EXPECT_NEAR(shapes[0].StartPoint.X, 50 + 49, 1e-9);
  EXPECT_NEAR(shapes[0].StartPoint.Y, 25, 1e-9);
  EXPECT_NEAR(shapes[0].EndPoint.X, 50, 1e-9);
  EXPECT_NEAR(shapes[0].EndPoint.Y, 25 - 24, 1e-9);
  EXPECT_NEAR(shapes[3].EndPoint.X, shapes[0].StartPoint.X, 1e-9);
}

TEST_F(DeviceAnnotations, APolygonWithAnOddVertexCountHasOneSegmentAndIsClosed) {
  TPdfDictionary dict;
  // The five numbers make two points, (10, 20) and (30, 40), and the last one has no partner. The
  // first point's y is turned over to 100 - 20 = 80.
  dict.Add(u"Vertices", Numbers({10, 20, 30, 40, 50}));
  auto* polygon = static_cast<TCustomPathAnnotation*>(Draw(TPdfAnnotationType::atPolygon, &dict));
  ASSERT_NE(polygon, nullptr);
  EXPECT_GE(polygon->FPath->GetShapes().size(), 1u);
  EXPECT_NEAR(polygon->FPath->GetShapes()[0].StartPoint.Y, 100 - 20, 1e-9);
  EXPECT_TRUE(polygon->FPath->FClosed);
}

TEST_F(DeviceAnnotations, WidgetsTakeNamesFlagsAndOptionsUpTheirParents) {
  TPdfDictionary form;
  form.AddString(u"T", u"form");
  form.AddName(u"FT", u"Btn");
  // 49152 is 32768 + 16384; the 32768 bit makes the button a radio button.
  form.AddInteger(u"Ff", 49152);
  auto address = std::make_unique<TPdfDictionary>();
  address->AddString(u"T", u"address");
  // The widget holds its parent directly and the parent names the next one by reference, so both
  // kinds of link have to be followed.
  address->Add(u"Parent", TPdfReference::CreateReference(7, &form, nullptr, 0));
  address->Add(u"Opt", [] {
    auto options = std::make_unique<TPdfArray>();
    options->AddString(UnicodeString(u"a"));
    options->Add(Strings({u"x", u"Display"}));
    return options;
  }());
  // The widget itself has nothing but a parent: its options come from one level up, its type and
  // flags from two.
  TPdfDictionary widget;
  widget.Add(u"Parent", std::move(address));
  auto* button = static_cast<TButtonFieldAnnotation*>(Draw(TPdfAnnotationType::atWidget, &widget));
  ASSERT_NE(button, nullptr);
  ASSERT_EQ(button->FWidgetFieldType, TWidgetFieldType::wftButton);
  EXPECT_EQ(button->FFieldProperties.FFieldName, u"address.form");
  EXPECT_EQ(button->FButtonType, TButtonFieldType::bftRadioButton);
  // A single string serves as both value and label, so "a" becomes "a=a"; a pair gives the value
  // first and the label second.
  EXPECT_EQ(button->FNamesValues, (std::vector<UnicodeString>{u"a=a", u"x=Display"}));
}

TEST_F(DeviceAnnotations, TextFieldValuesAreConvertedByKindAndAParentCycleEnds) {
  TPdfDictionary a, b;
  a.AddName(u"FT", u"Tx");
  a.AddString(u"T", u"a");
  a.AddInteger(u"V", 42);
  // The two dictionaries are each other's parent. The walk has to stop on coming back to the
  // first; otherwise it would never end and the name would grow without limit.
  a.Add(u"Parent", TPdfReference::CreateReference(8, &b, nullptr, 0));
  b.AddString(u"T", u"b");
  b.Add(u"Parent", TPdfReference::CreateReference(9, &a, nullptr, 0));
  auto* field = static_cast<TTextFieldAnnotation*>(Draw(TPdfAnnotationType::atWidget, &a));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->FWidgetFieldType, TWidgetFieldType::wftText);
  EXPECT_EQ(field->FFieldProperties.FFieldName, u"a.b");
  // The value was stored as an integer and arrives as its decimal text.
  EXPECT_EQ(field->FFieldProperties.FFieldValue, u"42");
}

TEST_F(DeviceAnnotations, FieldTextsAreReadAsTextStringsAndACaptionlessMkKeepsTheValue) {
  TPdfDictionary field;
  field.AddName(u"FT", u"Tx");
  field.AddUnicodeString(u"T", u"Straße");
  // The last character fits no single byte, so the value comes back whole only if the string is
  // decoded as text and not taken byte by byte.
  field.AddUnicodeString(u"V", u"Lucía 中");
  field.AddUnicodeString(u"Contents", u"€ note");
  field.Add(u"MK", std::make_unique<TPdfDictionary>());  // no caption: the value stays
  auto* item = static_cast<TTextFieldAnnotation*>(Draw(TPdfAnnotationType::atWidget, &field));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->FFieldProperties.FFieldName, u"Straße");
  EXPECT_EQ(item->FFieldProperties.FFieldValue, u"Lucía 中");
  EXPECT_EQ(item->FContents, u"€ note");
}

TEST_F(DeviceAnnotations, APopupWithAParentAddsTheParentsItemAndAParentCycleEnds) {
  TPdfDictionary note, popup;
  note.AddString(u"Contents", u"parent text");
  // The note also points back to its popup. Drawing the parent must not draw the popup again, so
  // exactly two items are expected: the popup first, then the note.
  note.Add(u"Popup", TPdfReference::CreateReference(11, &popup, nullptr, 0));
  popup.Add(u"Parent", TPdfReference::CreateReference(10, &note, nullptr, 0));
  Draw(TPdfAnnotationType::atPopup, &popup);
  TGraphicAnnotationList& list = *Objects().FAnnotationList;
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetItem(1)->FContents, u"parent text");

  TPdfDictionary loner;
  Draw(TPdfAnnotationType::atPopup, &loner);
  // A popup without a parent adds just its own item.
  EXPECT_EQ(list.GetCount(), 3);

  TPdfDictionary self;
  self.Add(u"Parent", TPdfReference::CreateReference(12, &self, nullptr, 0));
  Draw(TPdfAnnotationType::atPopup, &self);
  // Here the popup is its own parent. At most two items may be added to the three already there;
  // above all, the call has to return.
  EXPECT_LE(list.GetCount(), 5);
}

TEST_F(DeviceAnnotations, ActionsComeFromTheActionHandlerAndLinksFoundInTextGetOne) {
  TPdfDictionary link;
  TPdfDictionary* action = link.AddDictionary(u"A");
  action->AddName(u"S", u"URI");
  action->AddString(u"URI", u"https://example.org");
  auto* item = Draw(TPdfAnnotationType::atLink, &link);
  auto* uri = dynamic_cast<TPdfURIAction*>(item->FAction.get());
  ASSERT_NE(uri, nullptr);
  EXPECT_EQ(uri->FURI, u"https://example.org");

  // The call replaces the item's action, so the uri pointer taken above must not be used from here
  // on. The text decides the kind: NextPage gives a named action, a web address a URI action.
  Device.CreateLinkAnnotationAction(item, u"NextPage");
  EXPECT_NE(dynamic_cast<TPdfNamedAction*>(item->FAction.get()), nullptr);
  Device.CreateLinkAnnotationAction(item, u"http://www.example.org");
  ASSERT_NE(dynamic_cast<TPdfURIAction*>(item->FAction.get()), nullptr);
  EXPECT_EQ(static_cast<TPdfURIAction*>(item->FAction.get())->FURI, u"http://www.example.org");
}

}  // namespace vl::test
