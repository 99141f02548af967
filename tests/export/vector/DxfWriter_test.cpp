// The DXF writer: geometry of strokes and fills, layers, line types, texts, the colour mapping,
// the font mapping and the fill triangulation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "export/vector/dxf/Dxf.Colors.h"
#include "export/vector/dxf/Dxf.Writer.h"
#include "export/vector/dxf/DxfUtils.h"
#include "graphic/Graphic.Path.h"
#include "platform/KV_Strings.h"

namespace vl {
namespace {

// Calls the DXF writer directly and checks its entity list, layer and style tables, blocks and
// saved bytes. Small builders make closed polygons, Bézier circles and paths in page coordinates
// with y running down. A page fixture takes a writer through Initialize, NewDocument and
// SetPageDimension, in that order, before a test hands it paths or texts; the test then reads the
// entities back by type and casts them to see their fields. The triangulation tests mostly call
// the polygon routines on a bare writer, without a page.
std::string Text8(const UnicodeString& AText) { return StringToUTF8(AText); }

// Red sits in the low byte and blue in the third, so Rgb(255, 0, 0) is 0x0000FF and Rgb(0, 0, 255)
// is 0xFF0000. Nothing is masked: a component outside 0 to 255 would spill into its neighbours.
TColor Rgb(int R, int G, int B) { return static_cast<TColor>(R | (G << 8) | (B << 16)); }

struct TPage {
  explicit TPage(TDxfSpecification ASpec, TDxfLayerBase ABase = TDxfLayerBase::lbNone) {
    Writer.Initialize(ASpec, ABase, false, true);
    Writer.NewDocument();
    // The height of 842 is what the y coordinates in the tests are turned over against.
    Writer.SetPageDimension({0, 0, 595, 842});
  }
  // Lists the entity types in the order of the writer's list, so one comparison checks number,
  // kind and order together.
  std::vector<TDxfEntityType> Types() const {
    std::vector<TDxfEntityType> types;
    for (int32_t i = 0; i < Writer.GetEntities().GetCount(); ++i) types.push_back(Writer.GetEntities().GetItem(i)->GetEntityType());
    return types;
  }
  std::vector<std::string> Layers() {
    std::vector<std::string> names;
    TDxfLayerTable& layers = Writer.GetTables().GetLayers();
    for (int32_t i = 0; i < layers.Count(); ++i) names.push_back(Text8(layers.GetItem(i)->GetItemName()));
    return names;
  }
  // Mutable, so that the const Types can still call the writer's accessors as on a writer that is
  // not const.
  mutable TDxfWriter Writer;
};

TPdfShape Line(double x1, double y1, double x2, double y2) {
  TPdfShape shape;
  shape.StartPoint = {x1, y1};
  shape.EndPoint = {x2, y2};
  return shape;
}

TPdfShapes Polygon(const TPdfPoints& APoints) {
  TPdfShapes shapes;
  // The modulo closes the ring: with four points, i = 3 joins point 3 to point 0, so n points give
  // n lines. An empty list gives no shapes.
  for (size_t i = 0; i < APoints.size(); ++i)
    shapes.push_back(Line(APoints[i].X, APoints[i].Y, APoints[(i + 1) % APoints.size()].X,
                          APoints[(i + 1) % APoints.size()].Y));
  return shapes;
}

std::unique_ptr<TPdfPath> MakePath(TPathType AType, const TPdfShapesList& AShapes) {
  auto path = std::make_unique<TPdfPath>(AType);
  // The path's closed flag comes from the first subpath alone, and an empty list counts as open.
  // Later subpaths keep their own flags in the list passed on below.
  path->Initialize(TPdfPathState(), 0, nullptr, nullptr, nullptr, AShapes.empty() ? false : AShapes[0].IsClosed);
  path->UpdateShapesList(AShapes);
  return path;
}

TPdfShapes Circle(double cx, double cy, double r) {
  // The usual control point distance for a quarter circle drawn as a cubic Bézier. For r = 40 it
  // is about 22.09, and the curve then strays from the true circle by roughly a hundredth of a
  // unit.
  const double k = 0.5522847498 * r;
  const auto bezier = [](TPdfPoint a, TPdfPoint b, TPdfPoint c, TPdfPoint d) {
    TPdfShape s;
    s.LineType = TPdfLineType::ltBezier;
    s.StartPoint = a;
    s.StartCtrlPoint = b;
    s.EndCtrlPoint = c;
    s.EndPoint = d;
    return s;
  };
  // Four quarter arcs, each starting where the one before ended and the last returning to (cx + r,
  // cy). A gap between them would make this an open chain.
  return {bezier({cx + r, cy}, {cx + r, cy + k}, {cx + k, cy + r}, {cx, cy + r}),
          bezier({cx, cy + r}, {cx - k, cy + r}, {cx - r, cy + k}, {cx - r, cy}),
          bezier({cx - r, cy}, {cx - r, cy - k}, {cx - k, cy - r}, {cx, cy - r}),
          bezier({cx, cy - r}, {cx + k, cy - r}, {cx + r, cy - k}, {cx + r, cy})};
}

TEST(DxfColors, IndexesAndTrueColours) {
  // Index and true colour are separate answers: the greys 40 and 60 share index 250, but only 60
  // also needs a true colour. Likewise 254,255,254 shares index 0 with pure white and differs by
  // its true colour.
  const struct {
    int R, G, B;
    int Aci;
    bool HasTrueColor;
  } cases[] = {{255, 255, 255, 0, false}, {254, 255, 254, 0, true}, {0, 0, 0, 7, false}, {1, 1, 0, 7, false},
               {40, 40, 40, 250, false},  {60, 60, 60, 250, true},  {0, 0, 255, 5, true}, {255, 0, 0, 1, true}};
  for (const auto& c : cases) {
    const TColor color = Rgb(c.R, c.G, c.B);
    EXPECT_EQ(GetACIIndex(color, false), c.Aci) << c.R << "," << c.G << "," << c.B;
    EXPECT_EQ(GetTrueColorSwitched(color, false) != 0xFFFFFF, c.HasTrueColor) << c.R << "," << c.G << "," << c.B;
    // With the second argument true the colour no longer counts: every case gives index 7 and
    // 0xFFFFFF, the value that stands for no true colour in these checks.
    EXPECT_EQ(GetACIIndex(color, true), 7);
    EXPECT_EQ(GetTrueColorSwitched(color, true), 0xFFFFFF);
  }
  EXPECT_EQ(GetTrueColorSwitched(Rgb(60, 60, 60), false), 60 * 65536 + 60 * 256 + 60);
  EXPECT_EQ(ColorRelationString(200, 30, 30, true), "hss");
  // The index itself is left open; only the palette entry it leads to must be mainly red. Another
  // choice among the reds would still pass.
  const TDxfAciRgb red = AciPaletteEntry(GetACIIndex(Rgb(200, 30, 30), false));
  EXPECT_GT(red.R, red.G);
  EXPECT_GT(red.R, red.B);
  EXPECT_EQ(AciPaletteEntry(11).G, 127);
  EXPECT_EQ(AciPaletteEntry(21).G, 159);
  EXPECT_EQ(AciPaletteEntry(252).R, 132);
}

TEST(DxfFonts, CadAndTrueTypeNames) {
  // The three Unlisted rows can differ only by flags and styles. The serif flag gives romanc, a
  // flag set that is present but empty gives romans, and absent flags with a bold style give
  // romand. Symbol is accepted too, with an empty file name.
  const struct {
    const char16_t* Name;
    std::optional<TFontDescriptorFlags> Flags;
    TFontStyles Styles;
    const char16_t* File;
  } cases[] = {
      {u"ABCDEF+Arial-BoldMT", std::nullopt, {}, u"isocp"},
      {u"TimesNewRomanPS-BoldMT", std::nullopt, {TFontStyle::fsBold}, u"romant"},
      {u"Swiss721BT", std::nullopt, {}, u"isocp"},
      {u"Unlisted", TFontDescriptorFlags{TFontDescriptorFlag::ffSerif}, {}, u"romanc"},
      {u"Unlisted", TFontDescriptorFlags{}, {}, u"romans"},
      {u"Unlisted", std::nullopt, {TFontStyle::fsBold}, u"romand"},
      {u"Symbol", std::nullopt, {}, u""},
  };
  for (const auto& c : cases) {
    UnicodeString file, style;
    EXPECT_TRUE(GetCadFontFile(c.Name, c.Flags, c.Styles, file, style)) << Text8(c.Name);
    EXPECT_EQ(Text8(file), Text8(c.File)) << Text8(c.Name);
    EXPECT_EQ(style, file);
  }
  UnicodeString name = u"ABCDEF+Arial-BoldMT", file;
  // The name is both input and output: it goes in as ABCDEF+Arial-BoldMT and comes back as Swiss
  // 721, while the CAD font lands in the last argument.
  EXPECT_TRUE(GetAnnotTrueTypeFont(name, {}, file));
  EXPECT_EQ(Text8(name), "Swiss 721");
  EXPECT_EQ(Text8(file), "isocp");
  TFontStyles styles;
  LookupFontStyles(u"Helvetica-BoldOblique", styles);
  EXPECT_TRUE(styles.Contains(TFontStyle::fsBold) && styles.Contains(TFontStyle::fsItalic));
  TFontStyles none;
  LookupFontStyles(u"bold", none);
  EXPECT_FALSE(none.Contains(TFontStyle::fsBold));
}

TEST(DxfTriangulation, DiagonalsAndTriangles) {
  TDxfWriter writer;
  // A simple polygon of n corners splits into n - 2 triangles along n - 3 diagonals. The L has six
  // corners, hence 3 and 4.
  const struct {
    const char* Name;
    TPdfPoints Polygon;
    size_t Diagonals;
    size_t Triangles;
  } cases[] = {
      {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1, 2},
      {"pentagon", {{5, 10}, {0, 6}, {2, 0}, {8, 0}, {10, 6}}, 2, 3},
      {"triangle", {{0, 0}, {10, 0}, {5, 8}}, 0, 1},
      {"L hexagon", {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}, 3, 4},
  };
  for (const auto& c : cases) {
    TPdfPointsArray diagonals;
    ASSERT_TRUE(writer.GetPolygonDiagonals(c.Polygon, diagonals)) << c.Name;
    EXPECT_EQ(diagonals.size(), c.Diagonals) << c.Name;
    // A diagonal is a list of two points, its ends. Counting alone would accept one that runs
    // outside a concave shape such as the L.
    for (const TPdfPoints& d : diagonals)
      EXPECT_TRUE(TDxfWriter::LineInsidePolygon(c.Polygon, d[0], d[1], true)) << c.Name;
    // The array goes in holding the diagonals and comes out holding triangles only. For the L, 3
    // go in and 4 come out; diagonals left behind would make it 7.
    TPdfPointsArray triangles = diagonals;
    ASSERT_TRUE(writer.GetPolygonTriangles(c.Polygon, triangles)) << c.Name;
    EXPECT_EQ(triangles.size(), c.Triangles) << c.Name;
  }
  TPdfPointsArray pentagon;
  writer.GetPolygonDiagonals(cases[1].Polygon, pentagon);
  // The point (5, 10) is the only corner with y = 10, so both diagonals must start there and fan
  // out.
  for (const TPdfPoints& d : pentagon) EXPECT_EQ(d[0].Y, 10) << "both from the top vertex";
  const TPdfPoints l = cases[3].Polygon;
  // The middle of this line, (15, 15), lies in the corner cut out of the L.
  EXPECT_FALSE(TDxfWriter::LineInsidePolygon(l, {20, 10}, {10, 20}, true)) << "across the notch";
  // Through a vertex the edges are met at their ends only; across an edge's interior it is rejected.
  const TPdfPoints square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_TRUE(TDxfWriter::LineInsidePolygon(square, {0, 0}, {10, 10}, false));
  // The line leaves the square at (10, 5), inside the right edge and away from its corners.
  EXPECT_FALSE(TDxfWriter::LineInsidePolygon(square, {5, 5}, {15, 5}, false));
}

// Twice the area a polygon encloses, by the shoelace sum.
double DoubledArea(const TPdfPoints& APolygon) {
  double sum = 0;
  for (size_t i = 0; i < APolygon.size(); ++i) {
    const TPdfPoint& a = APolygon[i];
    const TPdfPoint& b = APolygon[(i + 1) % APolygon.size()];
    sum += a.X * b.Y - b.X * a.Y;
  }
  // The sign of the sum depends on the direction of the corners. Dropping it lets triangles be
  // added up whichever way they turn; the square of side 10 gives 200.
  return std::fabs(sum);
}

// A comb of ATeeth teeth 10 wide, 20 high, on a back 10 high, its corners on lines that diagonals
// could run along.
TPdfPoints Comb(int ATeeth) {
  // Teeth and gaps are both 10 wide and no gap follows the last tooth, so three teeth make 50.
  const double width = 20.0 * ATeeth - 10;
  TPdfPoints comb{{0, 0}, {width, 0}};
  // The base runs left to right, so the teeth must follow right to left to keep one ring without
  // crossings. Tooth 0 adds no gap, as the ring closes down the left side. This gives 4 corners
  // per tooth, 480 for 120 teeth.
  for (int tooth = ATeeth - 1; tooth >= 0; --tooth) {
    const double left = 20.0 * tooth;
    comb.insert(comb.end(), {{left + 10, 30}, {left, 30}});
    if (tooth > 0) comb.insert(comb.end(), {{left, 10}, {left - 10, 10}});
  }
  return comb;
}

// The triangles of a fill cover it once: a convex polygon of many vertices, flattened like an ellipse,
// an L of six, combs of three and of 120 teeth and a star of 300 points, in which most lines between
// two vertices leave the fill.
TEST(DxfTriangulation, TrianglesCoverTheFill) {
  TPdfPoints ellipse, star;
  for (int i = 0; i < 96; ++i)
    ellipse.push_back({100 + 80 * std::cos(i * M_PI / 48), 60 + 40 * std::sin(i * M_PI / 48)});
  for (int i = 0; i < 600; ++i) {
    // Even corners lie on radius 100, odd ones between 30 and 36, so the inner corners do not
    // share one circle.
    const double radius = i % 2 == 0 ? 100 : 30 + i % 7;
    star.push_back({radius * std::cos(i * M_PI / 300), radius * std::sin(i * M_PI / 300)});
  }
  const TPdfPoints l{{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};
  TDxfWriter writer;
  for (const auto& [name, polygon] : {std::pair{"ellipse", ellipse}, std::pair{"L", l}, std::pair{"comb", Comb(3)},
                                      std::pair{"long comb", Comb(120)}, std::pair{"star", star}}) {
    TPdfPointsArray triangles;
    ASSERT_TRUE(writer.GetPolygonDiagonals(polygon, triangles)) << name;
    ASSERT_TRUE(writer.GetPolygonTriangles(polygon, triangles)) << name;
    EXPECT_EQ(triangles.size(), polygon.size() - 2) << name;
    double area = 0;
    for (const TPdfPoints& t : triangles) area += DoubledArea(t);
    // The number of triangles says nothing about where they lie; an overlap or a gap shifts the
    // sum of their areas. The tolerance is relative because the shapes differ widely in size.
    EXPECT_NEAR(area, DoubledArea(polygon), 1e-9 * DoubledArea(polygon)) << name;
  }
}

TEST(DxfTriangulation, CancellingALargeFillDropsIt) {
  TPage page(TDxfSpecification::dxfR12);
  // The abort flag is passed by reference, so the first progress call already stops the work.
  page.Writer.SetOnProgress([](TObject*, int32_t, bool& AAbort) { AAbort = true; });
  TPdfPoints points;
  for (int i = 0; i < 200; ++i)
    points.push_back({300 + 100 * std::cos(i * 2 * 3.14159265 / 200), 400 + 100 * std::sin(i * 2 * 3.14159265 / 200)});
  auto path = MakePath(TPathType::ptFill, {{Polygon(points), true}});
  page.Writer.WriteFill(*path);
  // The cancelled fill leaves neither an entity on the page nor a block with part of its
  // triangles.
  EXPECT_TRUE(page.Writer.IsPageEmpty());
  EXPECT_TRUE(page.Writer.GetWriterAbort());
  EXPECT_EQ(page.Writer.GetBlocks().GetCount(), 0);
}

TEST(DxfTriangulation, TooManyVerticesGiveAnOutline) {
  TPage page(TDxfSpecification::dxfR12);
  TPdfPoints points;
  // With 1001 corners the R12 fill is no longer cut into triangles: one polyline is written in
  // place of a block insert, and the writer counts it as outlined.
  for (int i = 0; i < 1001; ++i)
    points.push_back({300 + 100 * std::cos(i * 2 * 3.14159265 / 1001), 400 + 100 * std::sin(i * 2 * 3.14159265 / 1001)});
  auto path = MakePath(TPathType::ptFill, {{Polygon(points), true}});
  page.Writer.WriteFill(*path);
  EXPECT_EQ(page.Types(), std::vector<TDxfEntityType>{TDxfEntityType::etPolyline});
  EXPECT_EQ(page.Writer.GetOutlinedFillCount(), 1);
}

TEST(DxfWriterGeometry, FillsStrokesAndCircles) {
  const TPdfShapesList rect{{Polygon({{100, 100}, {200, 100}, {200, 150}, {100, 150}}), true}};
  TPage r15(TDxfSpecification::dxfR15);
  r15.Writer.WriteFill(*MakePath(TPathType::ptFill, rect));
  ASSERT_EQ(r15.Types(), std::vector<TDxfEntityType>{TDxfEntityType::etHatch});
  auto& hatch = static_cast<TDxfHatchEntity&>(*r15.Writer.GetEntities().GetItem(0));
  ASSERT_EQ(hatch.FVerticesArray.size(), 1u);
  EXPECT_EQ(hatch.FVerticesArray[0].size(), 4u);
  // The first corner has y = 100 from the top, which becomes 742 from the bottom.
  EXPECT_EQ(hatch.FVerticesArray[0][0].Y, 842 - 100) << "y up";

  TPage r12(TDxfSpecification::dxfR12);
  // The same rectangle in R12 becomes an insert of an anonymous block that holds its 4 - 2 = 2
  // triangles.
  r12.Writer.WriteFill(*MakePath(TPathType::ptFill, rect));
  ASSERT_EQ(r12.Types(), std::vector<TDxfEntityType>{TDxfEntityType::etInsert});
  ASSERT_EQ(r12.Writer.GetBlocks().GetCount(), 1);
  EXPECT_EQ(Text8(r12.Writer.GetBlocks().GetItem(0)->GetName()), "*U1");
  EXPECT_EQ(r12.Writer.GetBlocks().GetItem(0)->GetCount(), 2);

  TPage broken(TDxfSpecification::dxfR15);
  // The two lines belong to one subpath, but the first ends at x = 10 and the next starts at 20,
  // so they must not be joined into one entity.
  broken.Writer.WriteStroke(*MakePath(TPathType::ptStroke, {{{Line(0, 0, 10, 0), Line(20, 0, 30, 0)}, false}}));
  EXPECT_EQ(broken.Types().size(), 2u);

  TPage circle(TDxfSpecification::dxfR15);
  circle.Writer.WriteStroke(*MakePath(TPathType::ptStroke, {{Circle(300, 300, 40), true}}));
  ASSERT_EQ(circle.Types(), std::vector<TDxfEntityType>{TDxfEntityType::etCircle});
  // The radius is recovered from the four Bézier curves, so it is compared with a tolerance.
  EXPECT_NEAR(static_cast<TDxfCircleEntity&>(*circle.Writer.GetEntities().GetItem(0)).FRadius, 40, 0.5);

  TPage r12Stroke(TDxfSpecification::dxfR12);
  r12Stroke.Writer.WriteStroke(*MakePath(TPathType::ptStroke, rect));
  ASSERT_EQ(r12Stroke.Types(), std::vector<TDxfEntityType>{TDxfEntityType::etPolyline});
  EXPECT_EQ(static_cast<TDxfPolylineEntity&>(*r12Stroke.Writer.GetEntities().GetItem(0)).Count(), 4);
}

TEST(DxfWriterLayers, LayersByColourAndWidth) {
  TPage page(TDxfSpecification::dxfR15, TDxfLayerBase::lbColor);
  const auto stroke = [&page](TColor AColor) {
    page.Writer.UpdateLayer(u"", false, AColor, TGraphicType::gtPath, 1, false);
    return Text8(page.Writer.GetCurrentLayer()->GetItemName());
  };
  // The name starts with a running number. A repeated red finds layer 1 again, blue opens layer 2,
  // and a red fill gets layer 3 because lines and fills are kept apart even in one colour.
  EXPECT_EQ(stroke(Rgb(255, 0, 0)), "1__LINE_ACI_1");
  EXPECT_EQ(stroke(Rgb(255, 0, 0)), "1__LINE_ACI_1");
  EXPECT_EQ(stroke(Rgb(0, 0, 255)), "2__LINE_ACI_5");
  page.Writer.UpdateLayer(u"", false, Rgb(255, 0, 0), TGraphicType::gtPath, 1, true);
  EXPECT_EQ(Text8(page.Writer.GetCurrentLayer()->GetItemName()), "3__FILL_ACI_1");
  EXPECT_EQ(stroke(Rgb(255, 0, 0)), "1__LINE_ACI_1");

  TPage widths(TDxfSpecification::dxfR18, TDxfLayerBase::lbLineWidth);
  widths.Writer.UpdateLayer(u"", false, 0, TGraphicType::gtPath, 1, false);
  // A width of 1 point is 25.4 / 72, about 0.353 mm, and is rounded to two decimals for the name.
  EXPECT_EQ(Text8(widths.Writer.GetCurrentLayer()->GetItemName()), "1__LINE_0.35_mm");

  TPage ocg(TDxfSpecification::dxfR15, TDxfLayerBase::lbColor);
  // A name that is given is used as it stands, without number or colour, although the page sorts
  // by colour. The true in second place leaves the layer switched off.
  ocg.Writer.UpdateLayer(u"Plan__alt_", true, 0, TGraphicType::gtPath, 1, false);
  EXPECT_EQ(Text8(ocg.Writer.GetCurrentLayer()->GetItemName()), "Plan__alt_");
  EXPECT_FALSE(ocg.Writer.GetCurrentLayer()->GetLayerEnabled());

  TPage none(TDxfSpecification::dxfR15, TDxfLayerBase::lbNone);
  none.Writer.UpdateLayer(u"", false, Rgb(255, 0, 0), TGraphicType::gtPath, 1, false);
  EXPECT_EQ(none.Layers(), std::vector<std::string>{"0"});
}

TEST(DxfWriterText, JustificationItalicAndSafeText) {
  TPage page(TDxfSpecification::dxfR12);
  page.Writer.WriteText(u"left", 0, 10, 1, {10, 10}, {0, 0}, {});
  page.Writer.UpdateStyle(u"italict", u"Times Italic");
  page.Writer.WriteText(u"a\nb", 0, 10, 1, {10, 10}, {50, 10}, {TFontStyle::fsItalic});
  auto& first = static_cast<TDxfTextEntity&>(*page.Writer.GetEntities().GetItem(0));
  auto& second = static_cast<TDxfTextEntity&>(*page.Writer.GetEntities().GetItem(1));
  EXPECT_EQ(first.FHorzJustification, 0);
  EXPECT_EQ(second.FHorzJustification, 3);
  EXPECT_FALSE(second.FFontStyles.Contains(TFontStyle::fsItalic));
  // DXF puts each value on a line of its own, so a line break inside a text would end the value
  // early; it becomes a space.
  EXPECT_EQ(Text8(second.FTextString), "a b");
  page.Writer.WriteUnicodeText(u"free\ntext", u"Arial", 0, 10, 50, {10, 10}, {60, 10}, {});
  EXPECT_EQ(page.Types().back(), TDxfEntityType::etText) << "no MTEXT in R12";
  page.Writer.UpdateStyle(u"x\"y", u"Font\"\nName");
  // The quote and the line break are each replaced by an underscore, which makes two in a row.
  EXPECT_EQ(Text8(page.Writer.GetTables().GetStyles().GetItem(2)->GetItemName()), "Font__Name");
}

TEST(DxfWriterText, OutputIsSevenBitAscii) {
  TPage page(TDxfSpecification::dxfR15, TDxfLayerBase::lbColor);
  page.Writer.UpdateLayer(u"Gr\u00F6\u00DFe\u03A9", false, 0, TGraphicType::gtText, 0, false);
  page.Writer.WriteText(u"\u00E4\u20AC\u03A9", 0, 10, 1, {10, 10}, {0, 0}, {});
  page.Writer.WriteUnicodeText(u"\u00E4\u20AC\u03A9", u"Arial", 0, 10, 50, {10, 10}, {0, 0}, {});
  TMemoryStream stream;
  page.Writer.SaveToStream(stream);
  const std::string& bytes = stream.Data();
  // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass as
  // less than 128.
  EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 128; }));
  // The characters must survive as escapes, not just vanish, which the ASCII check alone would
  // accept. The text, the formatted text and the layer name are looked up separately.
  EXPECT_NE(bytes.find("  1\r\n\\U+00E4\\U+20AC\\U+03A9\r\n"), std::string::npos) << "TEXT";
  EXPECT_NE(bytes.find("\\FArial;\\U+00E4\\U+20AC\\U+03A9"), std::string::npos) << "MTEXT";
  EXPECT_NE(bytes.find("Gr\\U+00F6\\U+00DFe\\U+03A9"), std::string::npos) << "layer";
}

}  // namespace
}  // namespace vl
