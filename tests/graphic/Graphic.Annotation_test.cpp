// Annotation items, the annotation list and default appearances.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphic/Graphic.Annotation.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Objects.h"

namespace vl {
namespace {

using T = TGraphicAnnotationType;

// The lookup yields a factory to call, or null where no class fits. A widget needs a known field
// type as well, and a field type alone does not help an unknown annotation type.
TEST(Annotation, ClassesByType) {
  EXPECT_EQ(GetAnnotationClass(T::gatProjection, TWidgetFieldType::wftUnknown), nullptr);
  EXPECT_EQ(GetAnnotationClass(T::gatUnknown, TWidgetFieldType::wftText), nullptr);
  EXPECT_EQ(GetAnnotationClass(T::gatWidget, TWidgetFieldType::wftUnknown), nullptr);
  auto choice = GetAnnotationClass(T::gatWidget, TWidgetFieldType::wftChoice)();
  EXPECT_NE(dynamic_cast<TChoiceFieldAnnotation*>(choice.get()), nullptr);
  EXPECT_EQ(choice->FAnnotationType, T::gatWidget);
  // Walks the enumeration by number, so types without a class are skipped instead of failing. The
  // button field type lets the widget entry yield a factory too. Each object made must carry the
  // type it was requested for.
  for (int type = 1; type <= static_cast<int>(T::gatRedact); ++type) {
    const auto make = GetAnnotationClass(static_cast<T>(type), TWidgetFieldType::wftButton);
    if (make) {
      EXPECT_EQ(make()->FAnnotationType, static_cast<T>(type)) << type;
    }
  }
  EXPECT_FALSE(IsMarkupAnnotation(T::gatPopup));
  EXPECT_TRUE(IsMarkupAnnotation(T::gatRedact));
  EXPECT_TRUE(IsMarkupAnnotation(T::gatSoundAnnot));
}

TEST(Annotation, NameTablesIgnoreCase) {
  EXPECT_EQ(StrToHighlightMode(u"o"), TLinkHighLightMode::hmOutline);
  EXPECT_EQ(StrToHighlightMode(u"N"), TLinkHighLightMode::hmNone);
  EXPECT_EQ(StrToLineEndStyle(u"closedarrow"), TLineAnnotEndStyle::lesClosedArrow);
  // A name that is not in the table falls back to no line ending; a partial match with the closed
  // arrow does not count.
  EXPECT_EQ(StrToLineEndStyle(u"Arrow"), TLineAnnotEndStyle::lesNone);
  TRubberStampAnnotation stamp;
  stamp.SetName(u"forcomment");
  EXPECT_EQ(stamp.GetRubberStampType(), TRubberstampType::rstForComment);
  // Unlike the tables above, an unknown stamp name has a value of its own, user defined.
  stamp.SetName(u"Whatever");
  EXPECT_EQ(stamp.GetRubberStampType(), TRubberstampType::rstUserDefined);
  TButtonFieldAnnotation button;
  // A button that nobody has configured already reports itself as checked.
  EXPECT_TRUE(button.GetChecked());
}

// Clone is not a full copy, and what it drops differs by class. Code that relies on a cloned
// annotation must not expect its link target, action or paper metadata.
TEST(Annotation, CopyRules) {
  TLinkAnnotation link;
  link.FDestination = std::make_unique<TPdfDestination>();
  link.FAction = std::make_unique<TPdfCustomAction>();
  link.FHighlightMode = TLinkHighLightMode::hmPush;
  link.FObjectID = 12;
  auto linkCopy = link.Clone();
  auto& copiedLink = static_cast<TLinkAnnotation&>(*linkCopy);
  EXPECT_EQ(copiedLink.FDestination, nullptr);
  EXPECT_EQ(copiedLink.FAction, nullptr);
  // The highlight mode is not carried over either: hmPush becomes hmNone, while the object ID
  // survives.
  EXPECT_EQ(copiedLink.FHighlightMode, TLinkHighLightMode::hmNone);
  EXPECT_EQ(copiedLink.FObjectID, 12);

  TTextFieldAnnotation widget;
  widget.FPaperMetaData = std::make_unique<TWidgetPaperMetaData>();
  widget.FMaxLen = 8;
  auto widgetCopy = widget.Clone();
  EXPECT_EQ(static_cast<TTextFieldAnnotation&>(*widgetCopy).FPaperMetaData, nullptr);
  EXPECT_EQ(static_cast<TTextFieldAnnotation&>(*widgetCopy).FMaxLen, 8);

  TSquareAnnotation square;
  square.FInteriorColor.RGB = 0xFF;
  // A square loses its interior colour in the copy, whereas the line below keeps it. The temporary
  // clone lives until the end of the full expression, so reading through it is valid.
  EXPECT_EQ(static_cast<TSquareAnnotation&>(*square.Clone()).FInteriorColor.RGB, clNone);
  TLineAnnotation line;
  line.FInteriorColor.RGB = 0xFF;
  EXPECT_EQ(static_cast<TLineAnnotation&>(*line.Clone()).FInteriorColor.RGB, 0xFFu);
}

TEST(Annotation, PaperMetaDataNotifiesOnlyOnChange) {
  TWidgetPaperMetaData data;
  int calls = 0;
  data.FOnChanged = [&calls](TWidgetPaperMetaData*) { ++calls; };
  // A new object already holds these two values, so setting them is no change and the callback
  // stays silent. Only the step from 5 to 6 raises the count.
  data.SetECC(5);
  data.SetSymbology(u"PDF417");
  EXPECT_EQ(calls, 0);
  data.SetECC(6);
  EXPECT_EQ(calls, 1);
  TRichMediaContent content;
  content.Add();
  content.FInstances.Add();
  // Clear empties the content's own items but leaves the instances, which form a separate list.
  // Indexing the emptied list throws.
  content.Clear();
  EXPECT_EQ(content.Count(), 0);
  EXPECT_EQ(content.FInstances.Count(), 1);
  EXPECT_THROW(content.GetItem(0), std::out_of_range);
}

TEST(AnnotationList, UnsupportedTypesBecomeNotes) {
  TGraphicAnnotationList list;
  // The corners are passed in swapped, right before left and bottom before top. The annotation's
  // rectangle must come back ordered as (10, 20)-(50, 40).
  auto* note = list.AddAnnotation(T::gatProjection, TWidgetFieldType::wftUnknown, TBounds(50, 40, 10, 20), 3, nullptr,
                                  nullptr);
  ASSERT_EQ(note->FAnnotationType, T::gatTextComment);
  EXPECT_EQ(static_cast<TTextCommentAnnotation*>(note)->FTitle, u"Nicht unterstützter Anmerkungstyp (Projection)");
  const TPdfRect r = note->GetDimRect();
  EXPECT_EQ(r.Left, 10);
  EXPECT_EQ(r.Top, 20);
  EXPECT_EQ(r.Right, 50);
  EXPECT_EQ(r.Bottom, 40);
  auto* unknown = list.AddAnnotation(T::gatUnknown, TWidgetFieldType::wftUnknown, TBounds(0, 0, 1, 1), 4, nullptr,
                                     nullptr);
  // The unknown type has no name to show, so the brackets stay empty.
  EXPECT_EQ(static_cast<TTextCommentAnnotation*>(unknown)->FTitle, u"Nicht unterstützter Anmerkungstyp ()");
  auto copy = list.Clone();
  EXPECT_EQ(static_cast<TGraphicAnnotationList&>(*copy).GetCount(), 2);
  // Neither note was given an object ID, so both match -1 and the one added first is returned.
  EXPECT_EQ(list.FindAnnotByObjectID(-1), note);
}

// Adds a link with edges in the order left, top, right, bottom. The list is processed only after
// all links are in, and the finder is built after that.
TCustomGraphicAnnotation* AddLink(TGraphicAnnotationList& list, double l, double t, double r, double b, int32_t z) {
  return list.AddAnnotation(T::gatLink, TWidgetFieldType::wftUnknown, TBounds(l, t, r, b), z, nullptr, nullptr);
}

TEST(AnnotationList, FindByPosition) {
  const TGraphicAnnotationTypes links{T::gatLink};
  TGraphicAnnotationList empty;
  EXPECT_EQ(TAnnotationPositionFinder(empty).Find(links, {0, 0, 1, 1}, 0), nullptr);

  TGraphicAnnotationList list;
  TCustomGraphicAnnotation* link = AddLink(list, 10, 10, 50, 20, 1);
  list.ProcessList({});
  // The searched rectangle ends at 51 and the link at 50. The overhang of 1 is accepted with a
  // tolerance of 1 and refused with 0.
  EXPECT_EQ(TAnnotationPositionFinder(list).Find(links, {12, 12, 51, 18}, 1), link);
  EXPECT_EQ(TAnnotationPositionFinder(list).Find(links, {12, 12, 51, 18}, 0), nullptr);
  EXPECT_EQ(TAnnotationPositionFinder(list).Find(TGraphicAnnotationTypes{T::gatHighlight}, {12, 12, 40, 18}, 0), nullptr);

  TGraphicAnnotationList overlapping;
  TCustomGraphicAnnotation* first = AddLink(overlapping, 20, 10, 60, 30, 2);
  TCustomGraphicAnnotation* second = AddLink(overlapping, 10, 10, 50, 30, 1);
  overlapping.ProcessList({});
  // The position lies inside both links and their tops are equal. The second starts further left,
  // at 10 instead of 20, so it is found although it was added later.
  EXPECT_EQ(TAnnotationPositionFinder(overlapping).Find(links, {25, 15, 45, 25}, 0), second);
  EXPECT_NE(first, second);

  // A large link holding smaller ones: positions inside it but below them are found.
  TGraphicAnnotationList nested;
  TCustomGraphicAnnotation* big = AddLink(nested, 0, 0, 100, 200, 1);
  AddLink(nested, 0, 20, 10, 30, 2);
  AddLink(nested, 0, 40, 10, 50, 3);
  AddLink(nested, 50, 60, 60, 70, 4);
  nested.ProcessList({});
  // The small links all start below the large one's top and end above 100. A search that looked
  // only at the link starting nearest above the position would miss the large one.
  EXPECT_EQ(TAnnotationPositionFinder(nested).Find(links, {80, 100, 90, 110}, 0), big);
  // Inside both the large and the small link: the earlier in top-left order.
  EXPECT_EQ(TAnnotationPositionFinder(nested).Find(links, {52, 62, 58, 68}, 0), big);
}

// A grid of links over several blocks of the finder: each cell is found, between cells and below
// the grid nothing is, and a wide link below the grid is found past all the cells.
TEST(AnnotationList, FindByPositionAmongManyLinks) {
  const TGraphicAnnotationTypes links{T::gatLink};
  TGraphicAnnotationList grid;
  std::vector<TCustomGraphicAnnotation*> cells;
  // Cells measure 10 by 10 and repeat every 20 units, with tops at 5, 25 and so on. The last row
  // ends at 11 * 20 + 15 = 235, clear of the wide link that starts at 250.
  for (int32_t row = 0; row < 12; ++row)
    for (int32_t column = 0; column < 20; ++column)
      cells.push_back(AddLink(grid, column * 20.0, row * 20.0 + 5, column * 20.0 + 10, row * 20.0 + 15,
                              row * 20 + column + 1));
  TCustomGraphicAnnotation* below = AddLink(grid, 0, 250, 400, 300, 1000);
  grid.ProcessList({});
  const TAnnotationPositionFinder finder(grid);
  for (int32_t row = 0; row < 12; ++row)
    for (int32_t column = 0; column < 20; ++column) {
      // The probe is 6 by 6 and starts 2 units inside the cell, so it fits with 2 units to spare
      // on each side and needs no tolerance.
      const double x = column * 20.0 + 2, y = row * 20.0 + 7;
      EXPECT_EQ(finder.Find(links, {x, y, x + 6, y + 6}, 0), cells[static_cast<size_t>(row * 20 + column)]);
    }
  // The range 12 to 18 falls in the gap between the first column, ending at 10, and the second,
  // starting at 20.
  EXPECT_EQ(finder.Find(links, {12, 7, 18, 13}, 0), nullptr);
  EXPECT_EQ(finder.Find(links, {12, 260, 18, 270}, 0), below);
  EXPECT_EQ(finder.Find(links, {12, 400, 18, 410}, 0), nullptr);
  // Ordered comparisons with NaN are false, so a check that only rejects rectangles lying outside
  // would let this one through. Nothing may be found.
  EXPECT_EQ(finder.Find(links, {12, std::nan(""), 18, 13}, 0), nullptr);
}

// Builds the least a form field needs for automatic sizing: its type, its flags and a rectangle
// 100 wide. Zero flags are left out, so those cases also cover a missing entry.
std::unique_ptr<TPdfDictionary> Field(const UnicodeString& type, int32_t flags, double height) {
  auto field = std::make_unique<TPdfDictionary>();
  field->AddName(u"FT", type);
  if (flags) field->AddInteger(u"Ff", flags);
  auto rect = std::make_unique<TPdfArray>();
  for (double v : {0.0, 0.0, 100.0, height}) rect->Add(TPdfNumber::CreateAsSingle(static_cast<float>(v)));
  field->Add(u"Rect", std::move(rect));
  return field;
}

TEST(DefaultAppearance, Cases) {
  struct TCase {
    const char* Name;
    RawByteString DA;
    UnicodeString FieldType;
    int32_t Flags;
    double Size;
    bool Auto;
  };
  // All fields are 20 high, so the automatic sizes differ only through type and flags: 32768 marks
  // a radio button, 65536 a push button and 4096 multiline text. A given size loses its fraction,
  // 9.7 becoming 9. For the same reason 0.4 becomes 0, which means automatic.
  const TCase cases[] = {
      {"single-line text field", "/Helv 0 Tf 0 g", u"Tx", 0, 15, true},
      {"radio button", "/ZaDb 0 Tf", u"Btn", 32768, 5, true},
      {"check box", "/ZaDb 0 Tf", u"Btn", 0, 15, true},
      {"push button", "/Helv 0 Tf", u"Btn", 65536, 10, true},
      {"multiline text field", "/Helv 0 Tf", u"Tx", 4096, 10, true},
      {"size 9.7", "/Helv 9.7 Tf", u"Tx", 0, 9, false},
      {"size 0.4", "/Helv 0.4 Tf", u"Ch", 0, 10, true},
  };
  for (const TCase& c : cases) {
    auto field = Field(c.FieldType, c.Flags, 20);
    TDefaultAppearance appearance;
    EXPECT_TRUE(AssignDefaultAppeareance(nullptr, c.DA, field.get(), appearance));
    EXPECT_EQ(appearance.FontSize, c.Size) << c.Name;
    EXPECT_EQ(appearance.AutofontSize, c.Auto) << c.Name;
  }
}

TEST(DefaultAppearance, FontsAndColours) {
  TDefaultAppearance appearance;
  // The font name is matched without regard to case. Grey 0.5 gives 127.5 of 255, cut to 127,
  // which is 7F in each channel.
  AssignDefaultAppeareance(nullptr, "/helv 12 Tf 0.5 g", nullptr, appearance);
  EXPECT_EQ(appearance.Fontname, u"Helvetica");
  EXPECT_EQ(appearance.FontColor, 0x7F7F7Fu);
  // The later colour operator wins over the earlier one. Red lands in the lowest byte of the
  // colour value.
  AssignDefaultAppeareance(nullptr, "/TiIt 12 Tf 0 g 1 0 0 rg", nullptr, appearance);
  EXPECT_EQ(appearance.Fontname, u"Times New Roman");
  EXPECT_TRUE(appearance.FontStlye.Contains(TFontStyle::fsItalic));
  EXPECT_EQ(appearance.FontColor, 0x0000FFu);
  // An unknown font name falls back to Helvetica. The upper-case operator sets the stroke colour,
  // which text does not use; the result 0 also shows that red from the previous call is not left
  // behind in the reused record.
  AssignDefaultAppeareance(nullptr, "/F1 12 Tf 1 0 0 RG", nullptr, appearance);
  EXPECT_EQ(appearance.Fontname, u"Helvetica");
  EXPECT_EQ(appearance.FontColor, 0u);
  TDA_Params params;
  ParseDefaultAppeareance(nullptr, "/F1 12 Tf 1 0 0 RG", params);
  EXPECT_FALSE(params.HasColor);
  EXPECT_FALSE(params.HasTextMatrix);
  ParseDefaultAppeareance(nullptr, "2 0 0 2 10 20 Tm 0 0 0 1 k", params);
  EXPECT_TRUE(params.HasTextMatrix);
  // Index 5 is the last of the six matrix operands, the vertical offset.
  EXPECT_EQ(params.TextMatrix[5], 20);
  EXPECT_TRUE(params.HasColor);
  // Compares the lowest byte with everything from the third byte up, so black from CMYK must be
  // neutral between red and blue, without fixing its exact shade.
  EXPECT_EQ(params.FontColor & 0xFFu, params.FontColor >> 16);
}

}  // namespace
}  // namespace vl
