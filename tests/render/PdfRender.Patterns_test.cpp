// Tiling patterns and smooth shadings as they reach a device: the tiled bitmap, the shading bitmap,
// and the solid pieces of each shading type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/RenderFixture.h"

namespace vl::test {
namespace {

// A tiling pattern object with the given cell.
std::string Tiling(const std::string& AEntries, const std::string& ACell) {
  // The cell's own resources are empty, so its content can use only operators that need no named
  // resource. AEntries supplies the paint type, the box and the steps.
  return StreamObject("/PatternType 1 /TilingType 1 /Resources << >> " + AEntries, ACell);
}

// Object 5 is the first one handed to Render, so the pattern has to lead the list.
const std::string PatternResources = "<< /Pattern << /P 5 0 R >> >>";

class TilingPatterns : public TRenderFixture {
 protected:
  void SetUp() override {
    TRenderFixture::SetUp();
    // Makes each tiling arrive as a bitmap, which the tests read back through the recorded line
    // and LastBitmap.
    device.RenderPatterns = TPdfPatternRenderType::prtImage;
  }
  std::string DrawBitmapLine() const {
    const std::vector<std::string> lines = device.With("DrawBitmap");
    // With none or several bitmaps the text gives their number, such as "DrawBitmap count 0", so a
    // failed size check shows what happened.
    return lines.size() == 1 ? lines[0] : "DrawBitmap count " + std::to_string(lines.size());
  }
  // A pixel; an opaque fill leaves alpha 254 on the transparent cell, read as opaque here.
  TColor32 Pixel(int32_t X, int32_t Y) {
    const TColor32 c = device.LastBitmap.GetPixel(X, Y);
    // For example 0xFE808080 is read as 0xFF808080, while a transparent pixel is returned
    // unchanged.
    return c >> 24 >= 254 ? c | 0xFF000000u : c;
  }
};

TEST_F(TilingPatterns, negative_steps_tile_like_positive_ones) {
  const std::string cell = "0.2 g 0 0 10 10 re f";
  ASSERT_EQ(Render("/Pattern cs /P scn 0 0 100 50 re f", PatternResources,
                   {Tiling("/PaintType 1 /BBox [0 0 10 10] /XStep 20 /YStep 20", cell)}),
            "");
  const std::string positive = DrawBitmapLine();
  device.Lines.clear();
  // Only the sign of the steps differs from the first page. The whole recorded line must be equal,
  // so the bitmap's size and place count too.
  ASSERT_EQ(Render("/Pattern cs /P scn 0 0 100 50 re f", PatternResources,
                   {Tiling("/PaintType 1 /BBox [0 0 10 10] /XStep -20 /YStep -20", cell)}),
            "");
  EXPECT_EQ(DrawBitmapLine(), positive);
  EXPECT_EQ(positive.rfind("DrawBitmap ", 0), 0u) << positive;
  // Two lines that both say "DrawBitmap count 0" would be equal as well; this check rules that
  // out.
  EXPECT_NE(positive.find("name <pattern fill> object -1"), std::string::npos) << positive;
}

TEST_F(TilingPatterns, a_step_below_the_minimum_makes_no_device_call) {
  // The baseline: the same rectangle, ended without painting. A pattern with too small a step must
  // leave the same calls behind, so not even the group calls may appear.
  ASSERT_EQ(Render("0 0 100 50 re n"), "");
  const std::vector<std::string> without = device.Lines;
  device.Lines.clear();
  ASSERT_EQ(Render("/Pattern cs /P scn 0 0 100 50 re f", PatternResources,
                   {Tiling("/PaintType 1 /BBox [0 0 10 10] /XStep 0.00005 /YStep 20", "0 0 10 10 re f")}),
            "");
  // Setting the pattern colour is the only difference.
  std::vector<std::string> with;
  for (const std::string& line : device.Lines)
    if (line.rfind("UpdateFillColor", 0) != 0) with.push_back(line);
  // The baseline is filtered in the same way, since colour updates may occur there too.
  std::vector<std::string> expected;
  for (const std::string& line : without)
    if (line.rfind("UpdateFillColor", 0) != 0) expected.push_back(line);
  EXPECT_EQ(with, expected);
}

TEST_F(TilingPatterns, the_tiling_bitmap_is_the_clip_box_truncated) {
  ASSERT_EQ(Render("/Pattern cs /P scn 0 0 99.7 50 re f", PatternResources,
                   {Tiling("/PaintType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10", "0 0 10 10 re f")}),
            "");
  // The box is 99.7 wide and the bitmap 99: the fraction is dropped, not rounded up.
  EXPECT_EQ(DrawBitmapLine().rfind("DrawBitmap 99x50 ", 0), 0u) << DrawBitmapLine();
}

TEST_F(TilingPatterns, tiling_starts_at_the_column_that_covers_the_clip_box) {
  // Cells 4 wide, red on their left half and blue on the right; the box starts at x = 10, in the
  // cell at x = 8, whose right half is cut by the bitmap edge.
  ASSERT_EQ(Render("/Pattern cs /P scn 10 0 20 4 re f", PatternResources,
                   {Tiling("/PaintType 1 /BBox [0 0 4 4] /XStep 4 /YStep 4",
                           "1 0 0 rg 0 0 2 4 re f 0 0 1 rg 2 0 2 4 re f")}),
            "");
  ASSERT_EQ(DrawBitmapLine().rfind("DrawBitmap 20x4 ", 0), 0u) << DrawBitmapLine();
  // Bitmap column 0 is x = 10 on the page. The cell from 8 to 12 has its blue half at 10 and 11,
  // so columns 0 and 1 are blue; the next cell starts red at x = 12, column 2, and turns blue at x
  // = 14, column 4.
  EXPECT_EQ(Pixel(0, 1), 0xFF0000FFu);
  EXPECT_EQ(Pixel(1, 1), 0xFF0000FFu);
  EXPECT_EQ(Pixel(2, 1), 0xFFFF0000u);
  EXPECT_EQ(Pixel(4, 1), 0xFF0000FFu);
}

TEST_F(TilingPatterns, an_uncoloured_pattern_draws_fills_and_strokes_in_the_selected_colour) {
  // The 0.5 before /P is a gray level in the underlying /DeviceGray space. An uncoloured cell sets
  // no colour of its own, so both its fill and its stroke take this one: 0.5 * 255 rounds to 128,
  // or 0x80.
  ASSERT_EQ(Render("/Cs cs 0.5 /P scn 0 0 20 20 re f", "<< /ColorSpace << /Cs [/Pattern /DeviceGray] >> /Pattern << /P 5 0 R >> >>",
                   {Tiling("/PaintType 2 /BBox [0 0 20 20] /XStep 20 /YStep 20",
                           "0 0 8 20 re f 4 w 14 0 m 14 20 l S")}),
            "");
  ASSERT_EQ(DrawBitmapLine().rfind("DrawBitmap ", 0), 0u) << DrawBitmapLine();
  EXPECT_EQ(Pixel(3, 10), 0xFF808080u);   // the fill
  // The line at x = 14 is 4 wide and covers 12 to 16, so column 13 lies inside the stroke and well
  // away from the fill, which ends at 8.
  EXPECT_EQ(Pixel(13, 10), 0xFF808080u);  // the stroke
}

// The cell builds a path but ends it with n. The group is still opened and closed as a pair, and
// only the empty bitmap is left out.
TEST_F(TilingPatterns, a_cell_that_draws_nothing_makes_the_group_calls_only) {
  ASSERT_EQ(Render("/Pattern cs /P scn 0 0 100 50 re f", PatternResources,
                   {Tiling("/PaintType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10", "0 0 10 10 re n")}),
            "");
  EXPECT_EQ(Count("BeginTilingPatternGroup"), 1u);
  EXPECT_EQ(Count("EndPatternGroup"), 1u);
  EXPECT_EQ(Count("DrawBitmap"), 0u);
}

TEST_F(TilingPatterns, only_a_pdf_device_gets_the_path_filled_before_the_pattern_image) {
  for (TPdfOutputFormat format : {TPdfOutputFormat::ofPdf, TPdfOutputFormat::ofSVG}) {
    device.SetOutputFormat(format);
    device.Lines.clear();
    ASSERT_EQ(Render("/Pattern cs /P scn 0 0 100 50 re f", PatternResources,
                     {Tiling("/PaintType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10", "0 0 5 5 re f")}),
              "");
    const size_t begin = IndexOf("BeginTilingPatternGroup"), fill = IndexOf("Fill "), bitmap = IndexOf("DrawBitmap");
    // An index below the number of lines shows that the call was found, so that the order checks
    // below compare real positions.
    ASSERT_LT(bitmap, device.Lines.size());
    if (format == TPdfOutputFormat::ofPdf) {
      // The fill belongs inside the group and under the image, hence the order group, fill,
      // bitmap.
      EXPECT_LT(begin, fill);
      EXPECT_LT(fill, bitmap);
    } else {
      EXPECT_EQ(Count("Fill "), 0u);
    }
  }
}

TEST_F(TilingPatterns, the_cell_keeps_its_size_after_the_ctm_is_scaled) {
  // A cell of 10 with its left half black; under "2 0 0 2 cm" the period on the page stays 10.
  for (const char* content : {"/Pattern cs /P scn 0 0 100 50 re f", "2 0 0 2 0 0 cm /Pattern cs /P scn 0 0 50 25 re f"}) {
    device.Lines.clear();
    ASSERT_EQ(Render(content, PatternResources,
                     {Tiling("/PaintType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10", "0 g 0 0 5 10 re f")}),
              "");
    // The black halves run from 0 to 5, 10 to 15 and so on up to 90 to 95. Nothing is painted in
    // the last five units of the box, and the bitmap is 95 wide instead of 100.
    ASSERT_EQ(DrawBitmapLine().rfind("DrawBitmap 95x50 ", 0), 0u) << content << ": " << DrawBitmapLine();
    // Black where x modulo 10 is below 5, transparent otherwise. Had the cell grown with the
    // matrix, its black half would reach from 0 to 10, and columns 5 and 9 in the next loop would
    // be black.
    for (int32_t x : {0, 4, 10, 14, 90})
      EXPECT_EQ(Pixel(x, 5), 0xFF000000u) << content << " at " << x;
    for (int32_t x : {5, 9, 15, 19})
      EXPECT_EQ(Pixel(x, 5) >> 24, 0u) << content << " at " << x;
  }
}

TEST_F(TilingPatterns, a_tiling_stops_at_its_cell_bound_with_one_error) {
  // Steps are whole numbers; a pattern matrix of 0.001 makes cells of 0.001 units, 2 * 10^10 of
  // them over the page, each drawing one opaque pixel.
  ASSERT_EQ(Render("/Pattern cs /P scn 0 0 200 100 re f", PatternResources,
                   {Tiling("/PaintType 1 /BBox [0 0 1000 1000] /XStep 1 /YStep 1 /Matrix [0.001 0 0 0.001 0 0]",
                           "0 0 1000 1000 re f")}),
            "");
  // Reaching the bound ends the tiling but not the drawing: one error in all, not one per missing
  // cell, then the bitmap with what was tiled so far, and the group is closed.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Kacheln"), std::string::npos) << errors[0];
  EXPECT_EQ(Count("DrawBitmap"), 1u);
  EXPECT_EQ(Count("EndPatternGroup"), 1u);
}

// Shadings.

std::string Shading(const std::string& AEntries) { return "<< /Shading << /Sh << " + AEntries + " >> >> >>"; }

// Writes the high byte first, as mesh streams expect: 300 becomes 0x01 0x2C. Only the low 16 bits
// of the value are kept.
void Put16(std::string& AData, int AValue) {
  AData += char((AValue >> 8) & 0xFF);
  AData += char(AValue & 0xFF);
}

// A mesh stream with 16-bit coordinates in page units and 8-bit RGB colours.
std::string Mesh(int AType, const std::string& AData) {
  // The /Decode range for coordinates equals the full 16-bit range, so a stored 120 means 120
  // units. The colour bytes 0 to 255 map to 0 to 1.
  return StreamObject("/ShadingType " + std::to_string(AType) +
                          " /ColorSpace /DeviceRGB /BitsPerCoordinate 16 /BitsPerComponent 8 /BitsPerFlag 8 "
                          "/Decode [0 65535 0 65535 0 1 0 1 0 1]",
                      AData);
}

std::string Triangles(int ACount, bool AColoured) {
  std::string data;
  for (int t = 0; t < ACount; ++t) {
    // The triangles fill a grid of 18 columns and 8 rows, 10 units apart, from (10, 10); t = 20
    // lands in column 2, row 1, at (30, 20). From t = 144 on they repeat earlier places, so any
    // count stays within x = 190 and y = 90.
    const int x = 10 + (t % 18) * 10, y = 10 + (t / 18 % 8) * 10;
    const int corners[3][2] = {{x, y}, {x + 10, y}, {x, y + 10}};
    for (int v = 0; v < 3; ++v) {
      // Flag 0 starts a new triangle, so no triangle shares an edge with the one before.
      data += char(0);
      Put16(data, corners[v][0]);
      Put16(data, corners[v][1]);
      // Coloured corners are pure red, green and blue, as far apart as they can be, which forces
      // the deepest subdivision. Otherwise all three are the same and nothing needs splitting.
      if (AColoured)
        data += {char(v == 0 ? 255 : 0), char(v == 1 ? 255 : 0), char(v == 2 ? 255 : 0)};
      else
        data += {char(40), char(80), char(120)};
    }
  }
  return Mesh(4, data);
}

std::string Patches(int ACount, bool AColoured) {
  std::string data;
  for (int p = 0; p < ACount; ++p) {
    // Flag 0 makes a patch of its own: all twelve points and all four colours follow, and none are
    // taken over from its predecessor.
    data += char(0);
    // Ten columns and five rows of 20 units; p = 13 lands at (60, 20). From p = 50 on the places
    // repeat.
    const int x = (p % 10) * 20, y = (p / 10 % 5) * 20;
    // The points go once round the square, starting at its lower left corner. Those at 7 and 13
    // lie on the straight edges, so the curves are straight lines and the patch is a plain square.
    const int points[12][2] = {{x, y},      {x, y + 7},       {x, y + 13},      {x, y + 20},
                               {x + 7, y + 20}, {x + 13, y + 20}, {x + 20, y + 20}, {x + 20, y + 13},
                               {x + 20, y + 7}, {x + 20, y},      {x + 13, y},      {x + 7, y}};
    for (const auto& point : points) {
      Put16(data, point[0]);
      Put16(data, point[1]);
    }
    // Corner 0 is 0 255 0 and corner 3 is 240 15 120. Uncoloured patches repeat one value for all
    // corners.
    for (int c = 0; c < 4; ++c)
      data += AColoured ? std::string{char(c * 80), char(255 - c * 80), char(c * 40)} : std::string{char(9), char(9), char(9)};
  }
  return Mesh(6, data);
}

class Shadings : public TRenderFixture {
 protected:
  // Status texts of the run, collected by the handler that SetUp installs; a test may replace that
  // handler.
  std::vector<std::string> statuses;
  void SetUp() override {
    TRenderFixture::SetUp();
    // The default for this fixture: each piece of a shading arrives as a Fill call and can be
    // counted. Tests of the bitmap route override it.
    device.RenderShadings = TPdfShadingRenderType::srtFill;
    progress->SetOnStatusDetail([this](TObject*, const UnicodeString& AText) { statuses.push_back(StringToUTF8(AText)); });
  }
  std::vector<std::string> Fills() const { return device.With("Fill "); }
  // The points of a fill's path.
  static size_t PointCount(const std::string& AFill) {
    size_t count = 0;
    // Counts the m and l operators after " path". A letter counts only with a blank on both sides,
    // so letters within words are passed over.
    for (size_t at = AFill.find(" path"); (at = AFill.find_first_of("ml", at + 1)) != std::string::npos;)
      if (AFill[at - 1] == ' ' && AFill[at + 1] == ' ') ++count;
    return count;
  }
  // The area enclosed by a fill's single subpath of lines.
  static double PathArea(const std::string& AFill) {
    std::vector<std::pair<double, double>> points;
    const char* at = AFill.c_str() + AFill.find(" path") + 5;
    double x = 0, y = 0;
    int used = 0;
    // The operator letter is skipped by %*c, and %n reports the characters used. Neither counts in
    // the result, so 2 means that one more point was read; anything else ends the path.
    while (std::sscanf(at, " %*c %lf %lf%n", &x, &y, &used) == 2) {
      points.emplace_back(x, y);
      at += used;
    }
    double area = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      const auto& [x0, y0] = points[i];
      const auto& [x1, y1] = points[(i + 1) % points.size()];
      // The shoelace formula. The result is signed by the direction of the path and is zero for a
      // strip without width. The index wraps round, so the last point is joined to the first.
      area += x0 * y1 - x1 * y0;
    }
    return area / 2;
  }
  // The four numbers after " box ": entries 0 and 2 bound x, entries 1 and 3 bound y.
  static std::vector<double> Box(const std::string& AFill) {
    std::vector<double> box(4);
    std::sscanf(AFill.c_str() + AFill.find(" box ") + 5, "%lf %lf %lf %lf", &box[0], &box[1], &box[2], &box[3]);
    return box;
  }
};

TEST_F(Shadings, the_image_route_draws_one_bitmap_in_device_space) {
  device.RenderShadings = TPdfShadingRenderType::srtImage;
  // Exponent 1 makes the colour run evenly from red at t = 0 to blue at t = 1.
  const std::string function = "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>";
  struct TCase {
    std::string Entries, Size, Bounds;
  } cases[] = {
      {"/ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 200 0] " + function, "200x100", "0 0 200 100"},
      // Without extension the strips end at the axis' end points; the rest is cut away.
      {"/ShadingType 2 /ColorSpace /DeviceRGB /Coords [50.5 0 150 0] " + function, "100x100", "50 0 150 100"},
  };
  for (const TCase& c : cases) {
    device.Lines.clear();
    ASSERT_EQ(Render("/Sh sh", Shading(c.Entries)), "");
    ASSERT_EQ(Count("DrawBitmap"), 1u) << c.Entries;
    const std::string line = device.With("DrawBitmap")[0];
    // In the second case the axis starts at 50.5, in the middle of a column. The whole column is
    // taken in, so the bitmap runs from 50 to 150 and is 100 wide.
    EXPECT_EQ(line.rfind("DrawBitmap " + c.Size + " ", 0), 0u) << line;
    EXPECT_NE(line.find("bounds " + c.Bounds + " "), std::string::npos) << line;
    EXPECT_NE(line.find("name <shading image> object -1 transform 2"), std::string::npos) << line;
    // The pieces are painted into the bitmap, so none may reach the device as a fill.
    EXPECT_EQ(Count("Fill"), 0u);
    // Every pixel the shading touched is opaque, the half-covered left column too.
    for (int32_t x : {0, 50, 99}) EXPECT_EQ(device.LastBitmap.GetPixel(x, 30) >> 24, 0xFFu) << c.Entries << " at " << x;
  }
}

// A shading without finite extent, with or without a /BBox, is drawn no larger than the clip box.
TEST_F(Shadings, the_image_route_keeps_each_shading_within_its_clip_box) {
  device.RenderShadings = TPdfShadingRenderType::srtImage;
  const std::string function = "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>";
  const std::string axial = "/ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 200 0] /Extend [true true] " + function;
  for (const std::string& entries : {axial, axial + " /BBox [0 0 500 500]",
                                     "/ShadingType 3 /ColorSpace /DeviceRGB /Coords [50 50 0 50 50 80] /Extend [true true] " +
                                         function}) {
    device.Lines.clear();
    std::string content;
    // Each clip is undone by its Q. Without that, the 2 by 2 boxes at x = 0, 5, 10 would intersect
    // to nothing after the first.
    for (int i = 0; i < 20; ++i) content += "q " + std::to_string(i * 5) + " 40 2 2 re W n /Sh sh Q ";
    ASSERT_EQ(Render(content, Shading(entries)), "");
    const std::vector<std::string> drawn = device.With("DrawBitmap");
    ASSERT_EQ(drawn.size(), 20u) << entries;
    for (const std::string& line : drawn) EXPECT_EQ(line.rfind("DrawBitmap 2x2 ", 0), 0u) << line;
  }
}

TEST_F(Shadings, function_shadings_split_until_uniform_at_least_once_and_at_most_six_times) {
  struct TCase {
    const char* Function;
    // The first function drops x and y and returns a constant, yet is still split once, into 4
    // pieces. The second returns x as gray, never becomes uniform, and is split six times: 4^6 =
    // 4096.
    size_t Fills;
  } cases[] = {{"{ pop pop 0.5 0.5 0.5 }", 4}, {"{ pop dup dup }", 4096}};
  for (const TCase& c : cases) {
    device.Lines.clear();
    // The matrix stretches the unit square of the domain to 200 by 100 units.
    ASSERT_EQ(Render("/Sh sh", Shading("/ShadingType 1 /ColorSpace /DeviceRGB /Matrix [200 0 0 100 0 0] /Function 5 0 R"),
                     {StreamObject("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1]", c.Function)}),
              "");
    EXPECT_EQ(Fills().size(), c.Fills) << c.Function;
  }
  // One status per shading, however many pieces it is split into.
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "Farbverlauf wird gezeichnet.."), 2);
}

TEST_F(Shadings, axial_strips_cover_the_parameter_range_within_the_clip_box) {
  const std::string function = "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>";
  struct TCase {
    const char* Name;
    std::string Entries;
    double Left, Right;
  } cases[] = {
      {"no extension", "/Coords [0 0 100 0] " + function, 0, 100},
      {"extended at the start", "/Coords [0 0 100 0] /Extend [true false] " + function, -50, 100},
  };
  for (const TCase& c : cases) {
    device.Lines.clear();
    // The clip box runs from x = -50 to 150 in the shading's space.
    ASSERT_EQ(Render("1 0 0 1 50 0 cm /Sh sh", Shading("/ShadingType 2 /ColorSpace /DeviceRGB " + c.Entries)), "");
    const std::vector<std::string> fills = Fills();
    // The number of strips is the same with and without extension: an extension widens the range
    // they share instead of adding strips.
    ASSERT_EQ(fills.size(), 256u) << c.Name;
    // The expected edges are in the shading's space, and the matrix moves them by 50 on the page:
    // the extended start at -50 becomes 0.
    EXPECT_NEAR(Box(fills.front())[0], c.Left + 50, 1e-3) << c.Name;
    EXPECT_NEAR(Box(fills.back())[2], c.Right + 50, 1e-3) << c.Name;
  }
  // Strips below t = 0 take the colour of t0: the first strip is pure red.
  const std::vector<std::string> colours = device.With("UpdateFillColor");
  ASSERT_FALSE(colours.empty());
  // The last 256 colours belong to the extended case, one per strip, so this index is that case's
  // first strip.
  EXPECT_EQ(colours[colours.size() - 256], "UpdateFillColor 255 0 0 0");
  EXPECT_EQ(colours.back(), "UpdateFillColor 0 0 255 0");

  // End points within 0.01 of each other: 256 strips of no width.
  device.Lines.clear();
  // The end points are about 0.007 apart. The strips are still issued, but none may enclose any
  // area.
  ASSERT_EQ(Render("/Sh sh", Shading("/ShadingType 2 /ColorSpace /DeviceRGB /Coords [50 50 50.005 50.005] " + function)), "");
  const std::vector<std::string> fills = Fills();
  ASSERT_EQ(fills.size(), 256u);
  for (const std::string& fill : fills) EXPECT_NEAR(PathArea(fill), 0, 1e-6) << fill;

}

TEST_F(Shadings, radial_polygons_follow_the_device_scale) {
  const std::string function = "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>";
  struct TCase {
    const char* Coords;
    // Expected corners of one circle. An outer radius of 0.5 gives as few as 3, and one of 1000
    // gives 200.
    size_t Corners;
  } cases[] = {{"[100 50 0.2 100 50 0.5]", 3}, {"[100 50 10 100 50 1000]", 200}};
  for (const TCase& c : cases) {
    device.Lines.clear();
    ASSERT_EQ(Render("/Sh sh", Shading(std::string("/ShadingType 3 /ColorSpace /DeviceRGB /Coords ") + c.Coords + " " + function)), "");
    const std::vector<std::string> fills = Fills();
    ASSERT_FALSE(fills.empty()) << c.Coords;
    // A ring: the two circles of concentric shadings, n corners each and the closing point.
    EXPECT_EQ(PointCount(fills[0]), 2 * (c.Corners + 1)) << c.Coords;
  }
}

TEST_F(Shadings, radial_extensions_fill_the_inner_disc_and_the_area_outside) {
  ASSERT_EQ(Render("/Sh sh", Shading("/ShadingType 3 /ColorSpace /DeviceRGB /Coords [100 50 0 100 50 100] "
                                     "/Extend [true true] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 1 0] "
                                     "/C1 [0 0 1] /N 1 >>")),
            "");
  const std::vector<std::string> fills = Fills();
  ASSERT_GE(fills.size(), 3u);
  // The inner disc of radius 0, then the clip box outside radius 100 in the colour of t1.
  EXPECT_EQ(Box(fills[fills.size() - 2]), (std::vector<double>{100, 50, 100, 50}));
  const std::vector<double> outer = Box(fills.back());
  EXPECT_EQ(outer[0], 0);
  EXPECT_EQ(outer[2], 200);
  // The circle of radius 100 around y = 50 reaches from -50 to 150. It is drawn as a polygon,
  // whose corners may miss its highest and lowest point by a little, hence the tolerance.
  EXPECT_NEAR(outer[1], -50, 0.2);
  EXPECT_NEAR(outer[3], 150, 0.2);
  EXPECT_EQ(device.With("UpdateFillColor").back(), "UpdateFillColor 0 0 255 0");
}

TEST_F(Shadings, meshes_subdivide_until_their_corners_agree) {
  struct TCase {
    const char* Name;
    std::string Mesh;
    // The expected pieces follow from splitting into four: 4^6 = 4096 for a coloured triangle, and
    // 4^5 = 1024 for each of 20 patches, one level less. Equal corners need no split, and with 129
    // patches each is drawn as a single flat piece.
    size_t Fills;
  } cases[] = {
      {"one-coloured triangle", Triangles(1, false), 1},
      {"RGB triangle", Triangles(1, true), 4096},
      {"20 patches from depth 1", Patches(20, true), 20 * 1024},
      {"one-coloured patches", Patches(20, false), 20},
      {"129 patches, flat", Patches(129, true), 129},
  };
  for (const TCase& c : cases) {
    device.Lines.clear();
    ASSERT_EQ(Render("/Sh sh", "<< /Shading << /Sh 5 0 R >> >>", {c.Mesh}), "") << c.Name;
    EXPECT_EQ(Fills().size(), c.Fills) << c.Name;
  }
  // Each flat patch has the colour of its first corner: 0 255 0.
  EXPECT_EQ(device.With("UpdateFillColor").back(), "UpdateFillColor 0 255 0 0");
}

TEST_F(Shadings, a_lattice_form_mesh_draws_nothing) {
  // Twelve bytes are four vertices of two coordinates and one gray value, enough for two rows of
  // two. The mesh is complete, so nothing is drawn because of its type, not for want of data. The
  // length is given because the data contains zero bytes.
  ASSERT_EQ(Render("/Sh sh", "<< /Shading << /Sh 5 0 R >> >>",
                   {StreamObject("/ShadingType 5 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 "
                                 "/VerticesPerRow 2 /Decode [0 255 0 255 0 1]",
                                 std::string("\x00\x00\x10\x10\x00\x20\x00\x10\x80\x10\x10\xff", 12))}),
            "");
  EXPECT_EQ(Fills().size(), 0u);
}

TEST_F(Shadings, an_aborted_conversion_stops_meshes) {
  // Replaces the handler from SetUp. The abort is raised as soon as the shading announces itself,
  // before its first piece, so the expected count is zero and not merely small.
  progress->SetOnStatusDetail([this](TObject*, const UnicodeString& AText) {
    if (AText == u"Farbverlauf wird gezeichnet..") progress->SetAbortFlag();
  });
  for (const std::string& mesh : {Triangles(4, true), Patches(4, true)}) {
    // The flag set during the first mesh would otherwise still stand and stop the second page on
    // its own.
    progress->ResetAbortFlag();
    device.Lines.clear();
    ASSERT_EQ(Render("/Sh sh", "<< /Shading << /Sh 5 0 R >> >>", {mesh}), "");
    EXPECT_EQ(Fills().size(), 0u);
  }
}

TEST_F(Shadings, a_shading_stops_at_its_piece_bound_with_one_error) {
  // 977 RGB triangles of 4096 pieces each pass 4,000,000 pieces.
  device.KeepLines = false;
  // 977 is the smallest count that passes the bound: 976 * 4096 = 3,997,696, and 977 * 4096 =
  // 4,001,792.
  ASSERT_EQ(Render("/Sh sh", "<< /Shading << /Sh 5 0 R >> >>", {Triangles(977, true)}), "");
  // The pieces up to the bound are all drawn and not one more. The device's own counter is used,
  // as the lines are not kept for so many calls.
  EXPECT_EQ(device.FillCount, TPdfRenderer::MaxShadingPieces);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Teilflächen"), std::string::npos) << errors[0];
}

TEST_F(Shadings, shading_patterns_paint_the_background_and_then_the_shading_clipped_by_the_path) {
  device.RenderPatterns = TPdfPatternRenderType::prtImage;
  device.RenderShadings = TPdfShadingRenderType::srtImage;
  ASSERT_EQ(Render("/Pattern cs /P scn 20 20 60 40 re f", "<< /Pattern << /P 5 0 R >> >>",
                   {"<< /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 200 0] "
                    "/Background [0 1 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> >>"}),
            "");
  // The background is a fill of its own ahead of the group, so the shading's bitmap comes to lie
  // on top of it.
  const size_t background = IndexOf("Fill "), group = IndexOf("BeginShadingPatternGroup"), bitmap = IndexOf("DrawBitmap");
  EXPECT_LT(background, group);
  EXPECT_LT(group, bitmap);
  EXPECT_LT(bitmap, device.Lines.size());
  // Device space counts y downwards on a page 100 high: the path from y = 20 to 60 becomes 100 -
  // 60 = 40 to 100 - 20 = 80, while x keeps 20 to 80.
  EXPECT_EQ(device.Lines[group], "BeginShadingPatternGroup 20 40 80 80");
  // The bitmap covers the page part of the clip box: the path's box.
  EXPECT_NE(device.Lines[bitmap].find("DrawBitmap 60x40 "), std::string::npos) << device.Lines[bitmap];
  EXPECT_NE(device.Lines[bitmap].find("bounds 20 40 80 80 "), std::string::npos) << device.Lines[bitmap];
}

// Shadings and tilings reach the device only as bitmaps: a device that takes no images gets the
// group calls but no bitmap, which is then not made at all.
TEST_F(TilingPatterns, a_device_without_images_gets_the_groups_but_no_bitmaps) {
  device.RenderShadings = TPdfShadingRenderType::srtImage;
  const std::string axial = "/ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 200 0] "
                            "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>";
  struct TCase {
    // Object becomes object 5 when it is not empty, and Group is the call that must appear exactly
    // once.
    std::string Content, Resources, Object, Group;
  } cases[] = {
      {"/Sh sh", Shading(axial), "", "BeginShadingGroup"},
      {"/Pattern cs /P scn 20 20 60 40 re f", PatternResources, "<< /PatternType 2 /Shading << " + axial + " >> >>",
       "BeginShadingPatternGroup"},
      {"/Pattern cs /P scn 0 0 100 50 re f", PatternResources,
       Tiling("/PaintType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10", "0 0 5 5 re f"), "BeginTilingPatternGroup"},
  };
  for (const TCase& c : cases)
    for (bool images : {true, false}) {
      device.SetRenderImages(images);
      device.Lines.clear();
      // The first case has its shading written directly into the resources and needs no further
      // object.
      const std::vector<std::string> more = c.Object.empty() ? std::vector<std::string>{} : std::vector{c.Object};
      ASSERT_EQ(Render(c.Content, c.Resources, more), "") << c.Content;
      // The group call is expected in both rounds; only the bitmap depends on whether the device
      // takes images.
      EXPECT_EQ(Count(c.Group), 1u) << c.Content;
      EXPECT_EQ(Count("DrawBitmap"), images ? 1u : 0u) << c.Content << " images " << images;
    }
}

}  // namespace
}  // namespace vl::test
