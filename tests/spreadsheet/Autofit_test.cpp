// Autofit of one cell: the render engine's lines and angles, and the heights and widths that texts need.
#include <gtest/gtest.h>

#include <cmath>

#include "Autofit.h"
#include "AutofitWorkbookDouble.h"
#include "ExcelMetrics.h"
#include "FormatGlobalsDouble.h"
#include "RenderEngine.h"
#include "WbMessages.h"

using namespace vl;
using namespace vl::xls;

namespace {

// One format variable is changed step by step, so each added format inherits the settings before
// it: rotated also wraps. Reordering the steps changes what the later formats mean.
struct TFixture {
  fixture::TFormatGlobalsDouble globals;
  fixture::TAutofitWorkbookDouble workbook;
  int32_t plain = 0, wrapped = 0, rotated = 0, upright = 0;
  TFixture() {
    // A1:A2 and B1:C1 merged.
    workbook.merged = {TXlsCellRange::Create(1, 1, 2, 1), TXlsCellRange::Create(1, 2, 1, 3)};
    globals.AddNormal();
    TWbFormat format = TWbFormat::CreateStandard2007();
    plain = globals.AddFormat(format);
    format.WrapText = true;
    wrapped = globals.AddFormat(format);
    format.Rotation = 90;
    rotated = globals.AddFormat(format);
    // Wrapping has to be switched off again here, or the upright format would carry it over from
    // the two before.
    format.WrapText = false;
    format.Rotation = 255;
    upright = globals.AddFormat(format);
  }
};

// The lines that the engine makes of a text in Calibri 11 at a wrap width.
std::vector<UnicodeString> Lines(const UnicodeString& text, double wrap_width, bool vertical = false) {
  TTextRenderFactory engine;
  auto canvas = engine.CreateGraphicCanvas();
  TWbFont font = TWbFont::Create();
  font.Name = u"Calibri";
  // Font sizes are in twentieths of a point, so 220 is 11 points.
  font.Size = 220;
  TLineList lines;
  std::vector<int32_t> offsets;
  TTextSize size;
  engine.SplitText(*canvas, TRichString(text), offsets, vertical, size, lines, wrap_width, canvas->GetFont(font, 1),
                   1);
  std::vector<UnicodeString> result;
  // Lines come back as start and length within the text, so cutting them from the original shows
  // exactly which blanks stay and which line breaks are dropped.
  for (int32_t i = 0; i < lines.GetCount(); ++i) result.push_back(text.substr(lines.Line(i).Start, lines.Line(i).Length));
  return result;
}

// Points left free on one side of a text. Heights count it twice and column widths four times.
const double kMargin = 0.72;

}  // namespace

TEST(RenderEngine, AnglesAndLines) {
  TTextRenderFactory engine;
  // Rotations up to 90 are the angle itself, and those from 91 to 180 turn the other way as 90
  // minus the rotation, so 135 gives -45. 255 means upright letters at angle 0, and the
  // out-of-range 200 falls back to 0.
  struct {
    int32_t Rotation;
    double Angle;
    bool Vertical;
  } const angles[] = {{0, 0, false}, {45, 45, false}, {90, 90, false}, {91, -1, false},
                      {135, -45, false}, {180, -90, false}, {255, 0, true}, {200, 0, false}};
  for (const auto& c : angles) {
    // Starts with the opposite of the expected flag, so the check fails if CalcAngle leaves it
    // unset.
    bool vertical = !c.Vertical;
    EXPECT_EQ(engine.CalcAngle(c.Rotation, vertical), c.Angle) << c.Rotation;
    EXPECT_EQ(vertical, c.Vertical) << c.Rotation;
  }
  using TLines = std::vector<UnicodeString>;
  // A line break at the very end still opens a last, empty line.
  EXPECT_EQ(Lines(u"ab\ncd\n", 1000), (TLines{u"ab", u"cd", u""}));
  EXPECT_EQ(Lines(u"aaa bbb ccc", 1000), (TLines{u"aaa bbb ccc"}));
  // The blank at which a line is broken stays at the end of that line.
  EXPECT_EQ(Lines(u"aaa bbb ccc", 40), (TLines{u"aaa bbb ", u"ccc"}));
  EXPECT_EQ(Lines(u"aaaaaaaa", 12), (TLines{u"aa", u"aa", u"aa", u"aa"}));  // no blank: where it stops fitting
  EXPECT_EQ(Lines(u"abc", 0.1), (TLines{u"a", u"b", u"c"}));               // at least one character a line
  // Upright text gets a line for each character, and the line break itself yields none.
  EXPECT_EQ(Lines(u"a\nbc", 1000, true), (TLines{u"a", u"b", u"c"}));
  try {
    engine.RenderCells();
    ADD_FAILURE() << "no exception";
  } catch (const EDudiDurException& e) {
    EXPECT_EQ(UnicodeString(e.Message()), u"Rendering of cells is not available.");
  }
}

TEST(Autofit, RowHeightsOfCellTexts) {
  TFixture f;
  TRowHeightCalc calc(f.globals);
  // Both factors turn points into stored units: 20 twips a point for rows and 2560 / 64 = 40 width
  // units a point for columns.
  const double row_mult = 20, col_mult = 2560.0 / 64;  // a column is 64 points wide
  const int32_t font_height = TExcelMetrics::GetRowHeightInPixels(f.globals.Fonts().GetFont(0));
  const TRichString long_text(u"many words that do not fit into one narrow column at all");
  // Without a format (-1) the result is a fixed 255, whatever the text.
  EXPECT_EQ(calc.CalcCellHeight(5, 5, nullptr, col_mult, row_mult, f.workbook, -1, long_text), 255);
  // Text that neither wraps nor turns can't make a row taller, so the long text gives the same
  // height as the empty one below: that of the font.
  EXPECT_EQ(calc.CalcCellHeight(5, 5, nullptr, col_mult, row_mult, f.workbook, f.plain, long_text), font_height);
  EXPECT_EQ(calc.CalcCellHeight(5, 5, nullptr, col_mult, row_mult, f.workbook, f.wrapped, TRichString()), font_height);
  // Wrapped at 64 − 2 × 0.72 points: several lines of the font's line height.
  const int32_t wrapped = calc.CalcCellHeight(5, 5, nullptr, col_mult, row_mult, f.workbook, f.wrapped, long_text);
  TPlatformFont calibri = TExcelFont::CreateFont(u"Calibri", {}, 11);
  const double line = calibri.LineHeight(72);
  // Undoes the height calculation: twips to points, less the top and bottom margins, divided by
  // the height of one line.
  const double lines = (wrapped / row_mult - 2 * kMargin) / line;
  EXPECT_GE(lines, 3 - 1e-9);
  // Rounding up adds less than one twip, which is 1 / (20 × line) of a line, so the tolerance is
  // exactly that.
  EXPECT_NEAR(lines, std::round(lines), 1 / (row_mult * line));  // whole lines, up to the rounding up
  // A text merged over two rows is reported for the range and leaves the row at the font's height.
  TMultipleCellAutofitList merged;
  EXPECT_EQ(calc.CalcCellHeight(1, 1, &merged, col_mult, row_mult, f.workbook, f.wrapped, long_text), font_height);
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(merged[0].Range, TXlsCellRange::Create(1, 1, 2, 1));
  // A1:A2 is one column wide, so the text wraps as it did in the single cell and needs the same
  // height.
  EXPECT_EQ(merged[0].Size, wrapped);
  // Vertical letters: one line per character.
  const int32_t upright = calc.CalcCellHeight(5, 5, nullptr, col_mult, row_mult, f.workbook, f.upright, TRichString(u"abc"));
  EXPECT_EQ(upright, static_cast<int32_t>(std::ceil((2 * kMargin + 3 * line) * row_mult)));
}

TEST(Autofit, ColumnWidthsOfCellTexts) {
  TFixture f;
  TColWidthCalc calc(f.globals);
  // Here a point is 37.5 width units, so a width in points is multiplied by that and rounded up.
  const double row_mult = 20, col_mult = 37.5;
  TPlatformFont calibri = TExcelFont::CreateFont(u"Calibri", {}, 11);
  const UnicodeString text = u"A line that is measured whole";
  const double width = calibri.TextWidth(text, 72);
  EXPECT_EQ(calc.CalcCellWidth(5, 5, nullptr, col_mult, row_mult, f.workbook, f.plain, TRichString(text)),
            static_cast<int32_t>(std::ceil((4 * kMargin + width) * col_mult)));
  // An empty text asks for no width at all, whereas an empty cell still had a row height of one
  // font line.
  EXPECT_EQ(calc.CalcCellWidth(5, 5, nullptr, col_mult, row_mult, f.workbook, f.plain, TRichString()), 0);
  // A wrapped column never wraps; rotated by 90 degrees it wraps at the row height, 15 − 1.44 points.
  EXPECT_EQ(calc.CalcCellWidth(5, 5, nullptr, col_mult, row_mult, f.workbook, f.wrapped, TRichString(text)),
            static_cast<int32_t>(std::ceil((4 * kMargin + width) * col_mult)));
  const int32_t rotated = calc.CalcCellWidth(5, 5, nullptr, col_mult, row_mult, f.workbook, f.rotated, TRichString(text));
  // For text turned by 90 degrees the column width grows with the number of lines. Taking off the
  // four margins and dividing by the line height gives that number, and more than 1.5 proves that
  // the text wrapped.
  const double lines = (rotated / col_mult - 4 * kMargin) / calibri.LineHeight(72);
  EXPECT_GT(lines, 1.5);
  TMultipleCellAutofitList merged;
  // B1 is merged with C1, so the column itself gets 0 and the need is reported for the whole range
  // in the list.
  EXPECT_EQ(calc.CalcCellWidth(1, 2, &merged, col_mult, row_mult, f.workbook, f.plain, TRichString(text)), 0);
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(merged[0].Range, TXlsCellRange::Create(1, 2, 1, 3));
}

TEST(Autofit, NeedsTheRenderEngine) {
  fixture::TFormatGlobalsDouble globals;
  // The factory is shared by the whole process. It is taken away to make the constructor throw,
  // and must be assigned again below, or later tests that build a calculator would throw as well.
  TRenderFactory::ReleaseFactory();
  EXPECT_THROW(TRowHeightCalc{globals}, EDudiDurException);
  TRenderFactory::AssignFactory(std::make_unique<TTextRenderFactory>());
  EXPECT_NO_THROW(TColWidthCalc{globals});
}

TEST(Autofit, CommentBoxesSizedForTheirText) {
  TFixture f;
  TRowHeightCalc calc(f.globals);
  const TClientAnchor box = TClientAnchor::Create(TWbAnchorType::MoveAndResize, 2, 0, 2, 0, 6, 0, 4, 0);
  // Measures an anchor in pixels against the row heights and column widths of the test workbook.
  // The height comes first in the pair.
  const auto size = [&](const TClientAnchor& anchor) {
    double height = 0, width = 0;
    anchor.CalcImageCoords(f.workbook, height, width);
    return std::pair(height, width);
  };
  const auto [box_height, box_width] = size(box);
  const UnicodeString text = u"A comment long enough to need several lines in a box of this width, and then more";
  TPlatformFont calibri = TExcelFont::CreateFont(u"Calibri", {}, 11);
  // The expected box height for a given width. The width goes from pixels to points and loses both
  // margins, so 200 pixels leave 200 × 72 / 96 - 1.44 = 148.56 points to wrap in. The line heights
  // are then turned back into pixels and enlarged by 1.2, with 4 pixels added.
  const auto needed = [&](double width) {
    const size_t lines = Lines(text, width * 72 / 96 - 2 * kMargin).size();
    return std::ceil(4 + lines * calibri.LineHeight(72) / 72 * 96 * 1.2);
  };

  // Without a ratio only the height changes, from the same top-left corner.
  const TClientAnchor fitted = calc.CalcCommentHeight(f.workbook, TRichString(text), box, 4, 1, false, 0);
  EXPECT_EQ(fitted.Row1, box.Row1);
  EXPECT_EQ(fitted.Col1, box.Col1);
  // Anchors are tied to cells and offsets within them, so sizes are compared to within one pixel.
  EXPECT_NEAR(size(fitted).second, box_width, 1);
  EXPECT_NEAR(size(fitted).first, needed(box_width), 1);
  EXPECT_GT(size(fitted).first, box_height);

  // A short text keeps the box's height only when asked to.
  const TRichString short_text(u"ok");
  // With the flag off the box shrinks to the short text, and the 10 pixels rule out a mere
  // rounding difference.
  EXPECT_LT(size(calc.CalcCommentHeight(f.workbook, short_text, box, 4, 1, false, 0)).first, box_height - 10);
  EXPECT_NEAR(size(calc.CalcCommentHeight(f.workbook, short_text, box, 4, 1, true, 0)).first, box_height, 1);

  // A ratio reshapes the box towards it while the text keeps fitting.
  const auto [height, width] = size(calc.CalcCommentHeight(f.workbook, TRichString(text), box, 4, 1, false, 3));
  EXPECT_NEAR(width / height, 3, 0.5);
  // The height is checked against the new width, because a wider box wraps the text into fewer
  // lines.
  EXPECT_NEAR(height, needed(width), 1);
}
