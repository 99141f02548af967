// The presentation adapter: dash classes, runs of paths, slide sizes, tab stops, runs, WordArt,
// picture encodings and the shapes that paths become.
#include <gtest/gtest.h>

#include "PPT.Adapter.Native.h"
#include "graphic/Graphic.ImageList.h"
#include "graphic/Graphic.Text.h"
#include "render/PdfImageParams.h"

namespace vl::ppt {
namespace {

// Every run goes into one sub-path, so two runs are told apart only by the jump from the last
// point of one to the first of the next. AClosed sets the flag on the sub-path and on the path
// alike; the points are never joined up here, so a closed outline must repeat its first point.
std::unique_ptr<TPdfPath> Path(TPathType AType, const std::vector<std::vector<TPdfPoint>>& ARuns, bool AClosed,
                               double ALineWidth = 1) {
  auto path = std::make_unique<TPdfPath>(AType);
  TPdfShapesSubPath subpath;
  // A run of n points gives n - 1 lines, so a square needs five points for its four sides. Testing
  // i + 1 against the size keeps an empty run from wrapping around, as size() - 1 would.
  for (const auto& points : ARuns)
    for (size_t i = 0; i + 1 < points.size(); ++i) subpath.Shapes.push_back({TPdfLineType::ltLine, points[i], {}, {}, points[i + 1]});
  subpath.IsClosed = AClosed;
  path->FShapesList.push_back(subpath);
  path->FClosed = AClosed;
  path->FOutline.LineWidth = ALineWidth;
  // Outline and fill get different colours, so that a test can tell which of the two a shape took
  // over.
  path->FOutline.Color.RGB = 0x0000FF;
  path->FFill.FColor.RGB = 0x00FF00;
  return path;
}

// Each character counts as 5 points wide: "ab" is 10 wide and "WWWW" 20. The bounds are worked out
// once, so a test that changes FRealWidth afterwards leaves FBounds at the old width.
std::unique_ptr<TPdfText> Text(const UnicodeString& AText, double ALeft, int32_t ARenderMode = 0) {
  auto text = std::make_unique<TPdfText>();
  text->FText = AText;
  text->FFontSize = 10;
  text->FRealWidth = 5.0 * static_cast<double>(AText.size());
  text->FBounds = TBounds(ALeft, 100, text->FRealWidth, 10);
  text->FBaseLine = {ALeft, 108};
  text->FTextRender = ARenderMode;
  text->FFontInfo.FWinFontname = TFontName(u"Liberation Sans");
  text->FFontInfo.FFillOpacity = text->FFontInfo.FStrokeOpacity = 1;
  return text;
}

// Starts each test with one slide and a page of 595 by 842. The slide has to be added first, since
// Shapes() reads from the current slide.
struct TAdapter {
  TNativePowerPointAdapter adapter{nullptr};
  TAdapter() {
    adapter.NewPresentation();
    adapter.AddSlide();
    adapter.SetPageDimensions({0, 0, 595, 842}, 0);
  }
  TShapes& Shapes() { return adapter.CurrentSlide()->GetShapes(); }
  // Needs at least one shape on the slide; with none the index would be -1.
  TCustomShape* Last() { return Shapes().GetShape(Shapes().Count() - 1); }
  // The cast is unchecked, so the shape must derive from TCustomSimpleShape. The edges come back
  // as left, top, right, bottom and are compared exactly, without a tolerance.
  std::vector<float> Bounds(TCustomShape* AShape) {
    float l = 0, t = 0, r = 0, b = 0;
    static_cast<TCustomSimpleShape*>(AShape)->GetBounds(l, t, r, b);
    return {l, t, r, b};
  }
};

TEST(PresentationAdapter, DashClasses) {
  // Equal dash and gap are classed by their length (3 gives 1, 6 gives 6), while an unequal pair
  // and a pattern of three entries both give 3, and no dashes give 0. A failure prints the number
  // of entries only, which is 2 for three of these cases.
  const std::pair<std::vector<float>, uint8_t> cases[] = {
      {{3, 3}, 1}, {{6, 6}, 6}, {{3, 5}, 3}, {{2, 2, 2}, 3}, {{}, 0}};
  for (const auto& c : cases) EXPECT_EQ(TCustomPowerPointAdapter::GetLineDash({c.first, 0}), c.second) << c.first.size();
}

TEST(PresentationAdapter, RunsOfPaths) {
  const std::vector<std::vector<TPdfPoint>> squares = {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
                                                       {{20, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 0}}};
  TPdfShapesList runs;
  // The path is passed as not closed, yet both runs are expected closed, because each square ends
  // on the point where it began.
  TCustomPowerPointAdapter::GetPolylineShapes(*Path(TPathType::ptStroke, squares, false), runs);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_TRUE(runs[0].IsClosed && runs[1].IsClosed);
  // A filled path is not split at the jump between the squares: its one run holds all 2 x 4 = 8
  // lines. The list still holds two runs from the call before, so a size of 1 also shows that the
  // call replaces what was there.
  TCustomPowerPointAdapter::GetPolylineShapes(*Path(TPathType::ptFill, squares, true), runs);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].Shapes.size(), 8u);
  EXPECT_TRUE(runs[0].IsClosed);

  auto off = Path(TPathType::ptStroke, {{{0, 0}, {10, 0}}}, false);
  // The second line starts 0.000002 away from the end of the first, and even that gap is enough to
  // begin a new run.
  off->FShapesList[0].Shapes.push_back({TPdfLineType::ltLine, {10.000002, 0}, {}, {}, {20, 0}});
  TCustomPowerPointAdapter::GetPolylineShapes(*off, runs);
  EXPECT_EQ(runs.size(), 2u);
}

TEST(PresentationAdapter, SlidesTakeTheLargestPage) {
  TAdapter a;
  a.adapter.AddSlide();
  // The fixture has already set 595 by 842. Width and height each keep their own maximum, so the
  // slide becomes 842 by 842, a size that neither page has.
  a.adapter.SetPageDimensions({0, 0, 842, 595}, 0);
  EXPECT_EQ(a.adapter.Presentation().PageSetup().GetSlideWidth(), 842);
  EXPECT_EQ(a.adapter.Presentation().PageSetup().GetSlideHeight(), 842);
}

TEST(PresentationAdapter, TabStopsAndRuns) {
  TAdapter a;
  a.adapter.InsertTextbox({100, 100, 200, 120});
  // The box is made a tenth larger to the right and downwards: 100 wide gives 200 + 10 = 210, and
  // 20 high gives 120 + 2 = 122. The left and top edges stay.
  EXPECT_EQ(a.Bounds(a.adapter.TextShape()), std::vector<float>({100, 100, 210, 122}));
  EXPECT_FALSE(a.adapter.TextShape()->GetFitShapeToText() || a.adapter.TextShape()->GetFitTextToShape());
  // Twenty-one stops at different positions are offered, and the count ends at the limit. The stop
  // after the loop, of another type and position, must leave the count as it is.
  for (int i = 1; i <= 21; ++i) a.adapter.InsertTabstop(TTabType::ttLeft, static_cast<float>(i));
  EXPECT_EQ(a.adapter.TextShape()->Ruler()->TabStops().Count(), kMaxTabStops);
  a.adapter.InsertTabstop(TTabType::ttRight, 150);
  EXPECT_EQ(a.adapter.TextShape()->Ruler()->TabStops().Count(), kMaxTabStops);

  TAdapter b;
  b.adapter.InsertTextbox({100, 100, 200, 120});
  b.adapter.InsertTabstop(TTabType::ttCenter, 150);
  // The stop lies 150 from the left edge, past the box's width of 110, so the right edge moves to
  // 250 plus 11, a tenth of that earlier width.
  EXPECT_EQ(b.Bounds(b.adapter.TextShape())[2], 100 + 150 + 11) << "widened to the stop plus a tenth";
  // LibreOffice sends a tab whose stop its wider glyphs have passed to the next default stop.
  EXPECT_EQ(b.adapter.TextShape()->Ruler()->DefaultTabSize, kDefaultTabMasterUnits) << "a word gap on, not an inch";
  auto first = Text(u"ab", 100), empty = Text(u"", 150), second = Text(u"cd", 160);
  second->FRealWidth = 12;  // wider than the reader's "cd" at 10 points
  b.adapter.InsertTextboxText(*first, false, 0, TSubSuperScriptType::ssNone);
  // A tab is asked for here and again for the next run, but the expected text holds just one: a
  // run without text adds nothing, not even its tab.
  b.adapter.InsertTextboxText(*empty, true, 0, TSubSuperScriptType::ssNone);
  b.adapter.InsertTextboxText(*second, true, 0, TSubSuperScriptType::ssNone);
  EXPECT_EQ(b.adapter.TextShape()->GetText(), u"ab\tcd") << "no tab for the empty run";
  EXPECT_EQ(b.adapter.TextShape()->Font()->GetName(), u"Liberation Sans");
  // This relies on the width of 12 set above. The helper's 10 is narrower than these letters at 10
  // points, and a run in that position is set smaller, as "WWWW" is below.
  EXPECT_EQ(b.adapter.TextShape()->Font()->GetSize(), 10);
  // The angle given with a run ends up on the whole text shape, not on the run alone.
  b.adapter.InsertTextboxText(*first, false, 270, TSubSuperScriptType::ssNone);
  EXPECT_EQ(b.adapter.TextShape()->GetRotation(), 270);
  // A run the reader's font sets wider than the PDF's is set smaller, so that it keeps to its place.
  auto wide = Text(u"WWWW", 100);
  // A new box makes a new text shape, so the rotation and the runs from before play no part in
  // what follows.
  b.adapter.InsertTextbox({100, 100, 120, 120});
  b.adapter.InsertTextboxText(*wide, false, 0, TSubSuperScriptType::ssNone);
  // The size follows from the font's own glyph widths: 10 x 20 / 37.8 is about 5.3, a whole size
  // of 5. With another font the 37.8 would not hold, so the check is left out then.
  if (b.adapter.TextShape()->Font()->GetName() == u"Liberation Sans")
    EXPECT_EQ(b.adapter.TextShape()->Font()->GetSize(), 5) << "20 points for 37.8 at 10 points";
}

// The pieces of a kerned word keep one size, the smaller: a reader parts a word where its size changes. A piece
// after a gap, or of another size in the PDF, keeps its own.
TEST(PresentationAdapter, PiecesOfAWordKeepOneSize) {
  TAdapter a;
  a.adapter.InsertTextbox({100, 100, 300, 120});
  // The positions decide what belongs together. "WWWW" ends at 100 + 20 = 120, where "ord" starts,
  // so these two are one word. "ord" ends at 135 and "next" starts at 140, a gap that is passed on
  // as a tab. "next" ends at 160, where "x" starts, so only the different size keeps "x" apart.
  auto kerned = Text(u"WWWW", 100), rest = Text(u"ord", 120), next = Text(u"next", 140), small = Text(u"x", 160);
  kerned->FRealWidth = 20;  // narrower than the reader's, which shrinks it
  small->FFontSize = 6;
  a.adapter.InsertTextboxText(*kerned, false, 0, TSubSuperScriptType::ssNone);
  a.adapter.InsertTextboxText(*rest, false, 0, TSubSuperScriptType::ssNone);
  a.adapter.InsertTextboxText(*next, true, 0, TSubSuperScriptType::ssNone);
  a.adapter.InsertTextboxText(*small, false, 0, TSubSuperScriptType::ssNone);
  const TTextRanges& ranges = a.adapter.TextShape()->TextRanges();
  ASSERT_EQ(ranges.Count(), 4);
  // Read back instead of written as a number, because it depends on the glyph widths of the font
  // that is measured.
  const int32_t shrunk = ranges.GetItem(0)->Font().GetSize();
  EXPECT_LT(shrunk, 10);
  EXPECT_EQ(ranges.GetItem(1)->Font().GetSize(), shrunk);
  EXPECT_EQ(ranges.GetItem(2)->Font().GetSize(), 10);
  EXPECT_EQ(ranges.GetItem(3)->Font().GetSize(), 6);
}

TEST(PresentationAdapter, EffectTextIsWordArtAndFakeBoldABoldRun) {
  TAdapter a;
  // In PDF, render mode 3 is invisible text and mode 1 is stroked text without a fill, so neither
  // shape may have a fill colour.
  auto invisible = Text(u"Hidden", 50, 3), outlined = Text(u"Outline", 50, 1);
  a.adapter.InsertWordArt(*invisible);
  auto* art = dynamic_cast<TWordArtShape*>(a.Last());
  ASSERT_TRUE(art);
  EXPECT_EQ(art->GetUnicodeText(), u"Hidden");
  EXPECT_EQ(art->Fill().GetForegroundColor(), clNone);
  // The value expected for the outlined text below differs from this one only in the bit 0x08,
  // which is clear for invisible text and set for outlined text. As neither has a fill, this
  // property is what tells them apart.
  EXPECT_EQ(art->GetProperty(0x01FF, 0), 0x00180010u);
  a.adapter.InsertWordArt(*outlined);
  // The cast is unchecked, so InsertWordArt must have added a TWordArtShape as its last shape, as
  // the ASSERT above showed for the first text.
  auto* stroked = static_cast<TWordArtShape*>(a.Last());
  EXPECT_EQ(stroked->Fill().GetForegroundColor(), clNone);
  EXPECT_EQ(stroked->GetProperty(0x01FF, 0), 0x00180018u);
  // The text effect is on, else a reader draws the shape's frame and none of its text.
  EXPECT_EQ(stroked->GetProperty(0x00FF, 0), 0x40004000u);
  // Fake bold, filled and thinly stroked, is a bold run.
  auto fakeBold = Text(u"Total", 50, 2);
  fakeBold->FFontInfo.FOutlineWidth = 0.3;
  a.adapter.InsertTextbox({50, 100, 80, 110});
  a.adapter.InsertTextboxText(*fakeBold, false, 0, TSubSuperScriptType::ssNone);
  EXPECT_TRUE(a.adapter.TextShape()->Font()->GetStyle().Contains(TFontStyle::fsBold));
}

TEST(PresentationAdapter, PictureEncodings) {
  struct TCase {
    const char* name;
    int32_t width, height;
    uint8_t alpha;
    TPdfImageFormat format;
    TImageType stored;
  };
  // Each later case differs from the first in one respect, either the alpha, the size or the
  // format, and that alone must turn the stored type from JPEG to PNG.
  const TCase cases[] = {
      {"opaque JPEG", 20, 10, 255, TPdfImageFormat::pifJPEG, TImageType::itJPEG},
      {"JPEG with alpha 254", 20, 10, 254, TPdfImageFormat::pifJPEG, TImageType::itPNG},
      {"JPEG larger than the screen", 2000, 1100, 255, TPdfImageFormat::pifJPEG, TImageType::itPNG},
      {"other image", 20, 10, 255, TPdfImageFormat::pifNotSpecified, TImageType::itPNG},
  };
  for (const TCase& c : cases) {
    // A new adapter for each case keeps its picture store empty at the start, so that item 0 is
    // this case's picture.
    TAdapter a;
    TBitmap32 bitmap;
    bitmap.SetSize(c.width, c.height);
    bitmap.Clear(0xFF336699);
    // With alpha 255 this writes the colour that is already there, and the bitmap stays opaque.
    // With 254 a single pixel out of 200 is slightly transparent, which is enough for PNG. The
    // cast comes before the shift because a uint8_t would otherwise be shifted as a signed int.
    bitmap.SetPixel(0, 0, (static_cast<TColor32>(c.alpha) << 24) | 0x336699);
    TPdfImageParams params;
    params.SetImageFormat(c.format);
    TPdfImageList images;
    TPdfImage* image = images.AddImage(&bitmap, {10, 10, 30, 20}, {10, 10, 30, 20}, 1, nullptr, nullptr, nullptr, params);
    a.adapter.InsertPicture(*image);
    ASSERT_EQ(a.adapter.Presentation().GetImages().GetCount(), 1) << c.name;
    EXPECT_EQ(a.adapter.Presentation().GetImages().GetItem(0)->GetImageType(), c.stored) << c.name;
  }
}

TEST(PathShapes, FormsBecomeShapes) {
  TAdapter a;
  a.adapter.InsertPath(*Path(TPathType::ptStroke, {{{10, 50}, {100, 50}}}, false));
  auto* line = dynamic_cast<TLineShape*>(a.Last());
  ASSERT_TRUE(line) << "a stroked horizontal line";
  EXPECT_EQ(line->Fill().GetForegroundColor(), clNone);
  EXPECT_EQ(line->GetLineColor(), 0x0000FFu);

  // The points are the same as for the stroked line, so only the path type leads to a different
  // shape. The outline takes the fill colour too, not the path's own outline colour 0x0000FF,
  // since the path is not stroked.
  a.adapter.InsertPath(*Path(TPathType::ptFill, {{{10, 50}, {100, 50}}}, false));
  auto* bar = dynamic_cast<TAutoFormShape*>(a.Last());
  ASSERT_TRUE(bar) << "the same line filled";
  EXPECT_EQ(bar->GetShapeType(), 1u);
  EXPECT_EQ(bar->Fill().GetForegroundColor(), 0x00FF00u);
  EXPECT_EQ(bar->GetLineColor(), 0x00FF00u);

  a.adapter.InsertPath(*Path(TPathType::ptStroke, {{{10, 10}, {110, 10}, {110, 60}, {10, 60}, {10, 10}}}, true, 2));
  EXPECT_EQ(static_cast<TCustomSimpleShape*>(a.Last())->GetShapeType(), 1u);
  EXPECT_EQ(a.Bounds(a.Last()), std::vector<float>({10, 10, 110, 60})) << "the box less half the line width";
  EXPECT_EQ(static_cast<TCustomSimpleShape*>(a.Last())->GetLineWidth(), 2.0);
}

TEST(PathShapes, PolygonsAndFreeForms) {
  TAdapter a;
  const std::vector<std::vector<TPdfPoint>> zigzags = {{{100, 100}, {150, 150}, {200, 100}}, {{300, 100}, {350, 150}, {400, 100}}};
  // Counted first, so that the test looks only at the shapes this path adds: one for each of its
  // two runs.
  const int32_t before = a.Shapes().Count();
  a.adapter.InsertPath(*Path(TPathType::ptStroke, zigzags, false));
  ASSERT_EQ(a.Shapes().Count(), before + 2);
  for (int32_t i = before; i < before + 2; ++i) {
    auto* polygon = dynamic_cast<TPolygonShape*>(a.Shapes().GetShape(i));
    ASSERT_TRUE(polygon);
    EXPECT_EQ(polygon->Fill().GetForegroundColor(), clNone);
    EXPECT_EQ(polygon->GetLineColor(), 0x0000FFu);
    EXPECT_FALSE(polygon->GetIsClosed());
    // Vertices are stored relative to the shape's own box. Its left edge is 99 for a first point
    // at 100, so the point lies 1 point inside, which is 8 master units at 576 to the inch. The
    // second run gives the same numbers from 300 and 299.
    auto* vertices = dynamic_cast<TEscherComplexProperty*>(polygon->Container()->GetOPT()->GetProperty(0x0145));
    // The first point (1, 1) in master units after the array's header.
    EXPECT_EQ(GetU16(vertices->ComplexData, 6), 8);
    EXPECT_EQ(GetU16(vertices->ComplexData, 8), 8);
  }
  // The line width of 1 is taken off the left and top only: the points span 100 to 200 and 100 to
  // 150, and the right and bottom edges stay on them.
  EXPECT_EQ(a.Bounds(a.Shapes().GetShape(before)), std::vector<float>({99, 99, 200, 150}));

  auto triangle = Path(TPathType::ptFill, {{{0, 0}, {10, 0}, {5, 8}, {0, 0}}}, true);
  // The curve starts at (0, 0), where the third line ended, so all four pieces form one run and
  // the codes hold a single move.
  triangle->FShapesList[0].Shapes.push_back({TPdfLineType::ltBezier, {0, 0}, {1, 1}, {2, 2}, {0, 0}});
  a.adapter.InsertPath(*triangle);
  auto* free_form = dynamic_cast<TFreeFormShape*>(a.Last());
  ASSERT_TRUE(free_form);
  auto* codes = dynamic_cast<TEscherComplexProperty*>(free_form->Container()->GetOPT()->GetProperty(0x0146));
  std::vector<uint16_t> words;
  // The codes are 16-bit words that start after the array's header of 6 bytes. Fourteen are
  // expected: one for the move, two for each of the three lines, two for the curve, and five from
  // there to the end.
  for (size_t at = 6; at < codes->ComplexData.size(); at += 2) words.push_back(GetU16(codes->ComplexData, at));
  // Move, three lines, a curve, then the close and the end.
  EXPECT_EQ(words, std::vector<uint16_t>({0x4000, 0xAC00, 1, 0xAC00, 1, 0xAC00, 1, 0xAD00, 0x2001, 0xAC00, 1, 0xAC00,
                                          0x6001, 0x8000}));
}

TEST(PathShapes, EllipsesKeepTheirBounds) {
  TAdapter a;
  auto circle = std::make_unique<TPdfPath>(TPathType::ptStroke);
  TPdfShapesSubPath subpath;
  // The usual factor for drawing a quarter circle as one Bezier curve, times the radius 10. The
  // four curves below go around the centre (50, 50), each starting where the one before ended.
  const double k = 0.5523 * 10;
  subpath.Shapes = {{TPdfLineType::ltBezier, {60, 50}, {60, 50 + k}, {50 + k, 60}, {50, 60}},
                    {TPdfLineType::ltBezier, {50, 60}, {50 - k, 60}, {40, 50 + k}, {40, 50}},
                    {TPdfLineType::ltBezier, {40, 50}, {40, 50 - k}, {50 - k, 40}, {50, 40}},
                    {TPdfLineType::ltBezier, {50, 40}, {50 + k, 40}, {60, 50 - k}, {60, 50}}};
  subpath.IsClosed = true;
  circle->FShapesList.push_back(subpath);
  circle->FClosed = true;
  circle->FOutline.LineWidth = 2;
  // Whether the path counts as a circle is decided by the page model, not by the adapter. The test
  // is skipped if it does not, as the checks below would then say nothing about how ellipses are
  // written.
  if (circle->GetGeometricForm() != TGeometricForm::gfCircle && circle->GetGeometricForm() != TGeometricForm::gfEllipse)
    GTEST_SKIP() << "the page model does not take this path for a circle";
  a.adapter.InsertPath(*circle);
  EXPECT_EQ(static_cast<TCustomSimpleShape*>(a.Last())->GetShapeType(), 3u);
  // The circle spans 40 to 60, and half the line width of 2 is added on every side.
  EXPECT_EQ(a.Bounds(a.Last()), std::vector<float>({39, 39, 61, 61})) << "line width included";
}

}  // namespace
}  // namespace vl::ppt
