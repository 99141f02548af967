// Outlines, geometry and block arrows of shape options records: the DrawingML line written as options
// and read back, the geometry handed to the XLSX writer, and the arrows' adjust values in both units.
#include <gtest/gtest.h>

#include "UEscherAnchorRecords.h"
#include "UEscherOPTRecord.h"
#include "UShapePresets.h"
#include "spreadsheet/drawing/OptRecordFixture.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;

namespace {


IShapeLinePtr Line(const IFillStylePtr& fill, int32_t width, TLineDashing dashing = TLineDashing::Solid,
                   TLineArrow head = TLineArrow::GetNone(), TLineArrow tail = TLineArrow::GetNone()) {
  return TShapeLine_Create(true, TLineStyle_Create(fill, width, TPenAlignment::Center, TLineCap::Flat,
                                                   TCompoundLineType::Single, dashing, TLineJoin::Round, head, tail));
}

std::vector<TShapeOption> Keys(const TEscherOPTRecord& opt) { return opt.ShapeOptions()->Get_Keys(); }

double AdjustOf(const IShapeGeomPtr& geometry, const UnicodeString& name) {
  return dynamic_cast<TShapeVal&>(*geometry->AvList().Find(name)->Fmla()).Get_Value();
}

TEST(OptLine, LinesWriteOnlyWhatDiffersFromTheDefaults) {
  TOptShapes shapes;
  TEscherOPTRecord& plain = shapes.Add(1);
  const std::vector<TShapeOption> before = Keys(plain);
  plain.SetLineStyle(shapes.workbook, Line(TSolidFill_Create(TDrawingColor::FromRgb(255, 0, 0)), 9525), kDefaultSystem);
  EXPECT_EQ(Keys(plain), before);  // the template already holds the line colour
  EXPECT_EQ(plain.GetUInt(0x01C0, 7), 0xFFu);

  TEscherOPTRecord& styled = shapes.Add(1);
  styled.SetLineStyle(shapes.workbook,
                      Line(TSolidFill_Create(TDrawingColor::FromRgb(0, 0, 255)), 19050, TLineDashing::DashGEL,
                           TLineArrow::Create(TArrowStyle::Triangle, TArrowLen::Long, TArrowWidth::Narrow)),
                      kDefaultSystem);
  EXPECT_EQ(styled.GetUInt(0x01CB, 0), 19050u);
  EXPECT_EQ(styled.GetUInt(0x01CE, 0), uint32_t(TLineDashing::DashGEL));
  EXPECT_EQ(styled.GetUInt(0x01D0, 0), 1u);
  EXPECT_EQ(styled.GetUInt(0x01D3, 9), 2u);
  EXPECT_EQ(styled.GetUInt(0x01D2, 9), 0u);
  EXPECT_EQ(styled.GetProperty(0x01D1), nullptr);

  // No line, or a line without fill, clears the has-line flag with its use bit.
  TEscherOPTRecord& unfilled = shapes.Add(1);
  unfilled.SetLineStyle(shapes.workbook, Line(TNoFill_Create(), 9525), kDefaultSystem);
  EXPECT_EQ(unfilled.GetUInt(0x01FF, 0), 0x00080000u);
  TEscherOPTRecord& none = shapes.Add(1, {Entry(0x0180, 0)});
  none.SetLineStyle(shapes.workbook, nullptr, kDefaultSystem);
  EXPECT_EQ(Keys(none), (std::vector<TShapeOption>{0x0180, 0x01FF}));
  EXPECT_EQ(none.GetUInt(0x01FF, 0), 0x00080000u);
  EXPECT_EQ(none.GetLine(shapes.workbook), nullptr);
}

TEST(OptLine, OptionsReadBackAsLines) {
  TOptShapes shapes;
  // A comment's options have neither colour nor flags: a black solid line of the default width.
  TEscherContainerRecord& shape = shapes.book.tree.AddShape(*shapes.book.tree.patriarch, 202);
  auto note = TEscherOPTRecord::CreateFromDataNote(&shapes.book.tree.group, shapes.book.tree.cache.get(), &shape);
  const IShapeLinePtr line = note->GetLine(shapes.workbook);
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->Get_HasLine());
  const ILineStylePtr& style = line->Get_LineStyle();
  EXPECT_TRUE(style->Get_Fill()->Equals(*TSolidFill_Create(TDrawingColor::FromRgb(0, 0, 0))));
  EXPECT_EQ(style->Get_Width(), 9525);
  EXPECT_EQ(style->Get_Dashing(), TLineDashing::Solid);
  EXPECT_EQ(style->Get_HeadArrow(), std::nullopt);

  // A transparent colour gives a line only when one is forced; so does a cleared flag.
  TEscherOPTRecord& clear = shapes.Add(1, {Entry(0x01C0, 0x0800004F)});
  EXPECT_EQ(clear.GetLine(shapes.workbook), nullptr);
  EXPECT_NE(clear.GetLine(shapes.workbook, true, true, false, 0), nullptr);
  TEscherOPTRecord& off = shapes.Add(1, {Entry(0x01FF, 0x00080000)});
  EXPECT_EQ(off.GetLine(shapes.workbook), nullptr);
  EXPECT_FALSE(off.GetLine(shapes.workbook, true, true, false, 0)->Get_HasLine());
  // The shadow's colour replaces the line's.
  TEscherOPTRecord& shadow = shapes.Add(1, {Entry(0x0201, 0x000000FF), Entry(0x0202, 0x0000FF00)});
  EXPECT_TRUE(shadow.GetLine(shapes.workbook, false, true, true, 1)->Get_LineStyle()->Get_Fill()->Equals(
      *TSolidFill_Create(TDrawingColor::FromRgb(255, 0, 0))));
  EXPECT_TRUE(shadow.GetLine(shapes.workbook, false, true, true, 2)->Get_LineStyle()->Get_Fill()->Equals(
      *TSolidFill_Create(TDrawingColor::FromRgb(0, 255, 0))));

  // The kept line is what reads back.
  const IShapeLinePtr kept = Line(TSolidFill_Create(TDrawingColor::FromRgb(1, 2, 3)), 12700);
  clear.SetLineStyle(shapes.workbook, kept, kDefaultSystem);
  EXPECT_TRUE(clear.GetLine(shapes.workbook)->Equals(*kept));
  EXPECT_EQ(clear.GetRawShapeLine(), kept);
}

TEST(OptGeometry, PresetGeometriesTakeTheAdjustOptions) {
  TOptShapes shapes;
  const IShapeGeomPtr rect = shapes.Add(kShapeRectangle).GetGeom(nullptr);
  EXPECT_EQ(rect->Name(), u"rect");
  EXPECT_EQ(rect->AvList().Get_Count(), 0);
  const IShapeGeomPtr round = shapes.Add(kShapeRoundRectangle, {Entry(0x0147, 3600)}).GetGeom(nullptr);
  EXPECT_EQ(round->Name(), u"roundRect");
  ASSERT_EQ(round->AvList().Get_Count(), 1);
  EXPECT_EQ(AdjustOf(round, u"adj"), 16667);
  // Guides without an adjust option keep the preset's default: the pentagon's "hf" and "vf".
  EXPECT_EQ(shapes.Add(1).CreateGeom(u"pentagon", nullptr)->AvList().Get_Count(), 0);
  // On a shape that is no arrow, "rightArrow" converts its adjust values plainly.
  const IShapeGeomPtr arrow = shapes.Add(kShapeRectangle, {Entry(0x0147, 2700)}).CreateGeom(u"rightArrow", nullptr);
  EXPECT_EQ(AdjustOf(arrow, u"adj1"), 12500);
  EXPECT_EQ(AdjustOf(arrow, u"adj2"), 0);
  // A text box has no preset; nor has a shape without a shape record.
  EXPECT_EQ(shapes.Add(kShapeTextBox).GetGeom(nullptr), nullptr);
  auto loose = TEscherOPTRecord::CreateFromDataShape(nullptr, nullptr, nullptr);
  EXPECT_EQ(loose->Get_ShapeType(), kShapeNil);
  EXPECT_EQ(loose->GetGeom(nullptr), nullptr);

  // A kept geometry is handed out as it is, and merged onto its preset for the object's properties.
  TEscherOPTRecord& kept = shapes.Add(kShapeRoundRectangle);
  EXPECT_EQ(kept.GetFinalShapeGeom(), nullptr);
  IShapeGeomPtr own = TShapeGeom_Create(u"");
  own->AvList().Add(TShapeGuide_Create(u"adj", std::make_unique<TShapeVal>(5000)));
  kept.SetShapeGeom(own);
  EXPECT_TRUE(kept.Is2007());
  EXPECT_EQ(kept.GetGeom(nullptr), own);
  const IShapeGeomPtr merged = kept.GetFinalShapeGeom();
  EXPECT_EQ(merged->Name(), u"roundRect");
  EXPECT_EQ(AdjustOf(merged, u"adj"), 5000);
  EXPECT_EQ(TShapePresets::ShapeList(u"roundRect")->AvList().Get_Count(), 1);
  EXPECT_EQ(AdjustOf(TShapePresets::ShapeList(u"roundRect"), u"adj"), 16667);
}

// An arrow of the type about 200 pixels long and 50 high (or 0 wide), with a DrawingML geometry.
struct TArrow {
  TOptShapes shapes;
  TSheetSizesDouble sizes;
  TEscherOPTRecord* opt = nullptr;

  TArrow(int32_t type, std::initializer_list<TBytes> options, bool vertical = false, bool empty = false) {
    sizes.RowTwips[1] = 750;       // 50 pixels
    sizes.ColUnits[1] = 7314;      // 200 pixels
    opt = &shapes.Add(type, options);
    auto* anchor = static_cast<TEscherImageAnchorRecord*>(
        static_cast<TEscherSpContainerRecord*>(opt->Get_Parent())->ClientAnchor);
    anchor->Row1 = 0, anchor->Col1 = 0, anchor->Dx1 = anchor->Dy1 = 0;
    anchor->Row2 = vertical ? 4 : 1, anchor->Col2 = empty ? 0 : vertical ? 1 : 1, anchor->Dx2 = anchor->Dy2 = 0;
    if (vertical) sizes.RowTwips[1] = sizes.RowTwips[2] = sizes.RowTwips[3] = sizes.RowTwips[4] = 750 * 2;
    if (vertical) sizes.ColUnits[1] = 7314 / 2;  // 100 wide, 400 high
    opt->SetShapeGeom(TShapeGeom_Create(u""));
  }
};

TEST(OptArrow, DrawingMLAdjustValuesAreWrittenOverTheArrowsSize) {
  double length = 0, shorter = 0;
  TArrow probe(kShapeArrow, {});
  probe.opt->CalcArrowDimensions(&probe.sizes, length, shorter);
  ASSERT_NEAR(length, 200, 0.05);
  ASSERT_NEAR(shorter, 50, 0.05);

  struct TCase {
    int32_t Type;
    bool Vertical, Empty;
    uint32_t Head, Shaft;  // 0x0147 and 0x0148 as written
  };
  const TCase cases[] = {
      {kShapeArrow, false, false, 20925, 10800 - 1001},
      {kShapeLeftArrow, false, false, 675, 10800 - 1001},
      {kShapeDownArrow, true, false, 21600 - 675, 10800 - 1001},  // e = 2700 / 400 × 100
      {kShapeUpDownArrow, true, false, 10800 - 1001, 675},        // the options change places
      {kShapeArrow, false, true, 0, 10800 - 1001},                // no width: no head
  };
  for (const TCase& c : cases) {
    TArrow arrow(c.Type, {Entry(0x0147, 2003), Entry(0x0148, 2700)}, c.Vertical, c.Empty);
    const TBytes data = arrow.opt->GetBiff8Data(&arrow.sizes);
    EXPECT_EQ(BitOps::GetCardinal(data, 2), c.Head) << c.Type;
    EXPECT_EQ(BitOps::GetCardinal(data, 8), c.Shaft) << c.Type;
    // The stored values stay.
    EXPECT_EQ(arrow.opt->GetUInt(0x0147, 0), 2003u);
  }
  // Without a DrawingML geometry the stored values are written.
  TArrow stored(kShapeArrow, {Entry(0x0147, 2003), Entry(0x0148, 2700)});
  stored.opt->SetShapeGeom(nullptr);
  EXPECT_EQ(BitOps::GetCardinal(stored.opt->GetBiff8Data(&stored.sizes), 2), 2003u);
}

TEST(OptArrow, Biff8AdjustValuesReadBackOverTheArrowsSize) {
  struct TCase {
    int32_t Type;
    bool Empty;
    double Adj1, Adj2;
  };
  // 0x0147 = 16200 (head a quarter of the length from its end), 0x0148 = 5400 (half-thick shaft).
  const TCase cases[] = {
      {kShapeArrow, false, 50000, 100000},       // 5400 / 21600 × 100000 × 200 / 50
      {kShapeLeftArrow, false, 50000, 300000},   // reversed: 16200 is the head's length
      {kShapeArrow, true, 50000, 0},
  };
  for (const TCase& c : cases) {
    TArrow arrow(c.Type, {Entry(0x0147, 16200), Entry(0x0148, 5400)}, false, c.Empty);
    arrow.opt->SetShapeGeom(nullptr);
    const IShapeGeomPtr geometry = arrow.opt->GetGeom(&arrow.sizes);
    EXPECT_NEAR(AdjustOf(geometry, u"adj1"), c.Adj1, 0.5) << c.Type;
    EXPECT_NEAR(AdjustOf(geometry, u"adj2"), c.Adj2, 40) << c.Type;  // the widths are 0.05 px from exact
  }
  TArrow arrow(kShapeArrow, {});
  arrow.opt->SetShapeGeom(nullptr);
  EXPECT_EQ(AdjustOf(arrow.opt->GetGeom(&arrow.sizes), u"adj1"), 50000);  // 0x0148 defaults to 5400
  EXPECT_EQ(arrow.opt->ConvertAdjustFromBiff8(&arrow.sizes, 0x0149, 1080), 5000);
  EXPECT_THROW(arrow.opt->ConvertAdjustFromBiff8(&arrow.sizes, 0x0149, 2000000000), ERangeError);
}

}  // namespace
