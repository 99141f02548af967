// Pages of one shading or tiling pattern each, rendered at 72 dpi as bitmaps and compared with
// pdftoppm, the reference shifted by up to a pixel.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "BitmapTestSupport.h"
#include "PageComparison.h"

namespace vl::test {
namespace {

// Draws shadings and tiling patterns and checks them in two ways. The first test takes whole pages
// from ShadingPages, whose mesh streams are packed byte by byte by the helpers, and compares them
// with pdftoppm. The others render short contents through RenderContent and look at single pixels
// or count colours, so they need no outside program. The tests set the fixture's render types
// before they render anything.
struct TShadingPage {
  const char* Name;
  std::string Content;
  std::string Resources;
  std::vector<std::string> More = {};  // objects from 5 on
};

// Mesh data is read with the high byte first: 280 is stored as 01 18 in hexadecimal.
void Put16(std::string& AData, int AValue) {
  AData += char((AValue >> 8) & 0xFF);
  AData += char(AValue & 0xFF);
}

void PutRgb(std::string& AData, int R, int G, int B) { AData += {char(R), char(G), char(B)}; }

// A mesh stream whose coordinates are 16-bit page units and whose colours are 8-bit RGB.
std::string MeshStream(int AType, const std::string& AData) {
  // The Decode array maps a stored coordinate to itself, so 280 means 280 units, and a colour byte
  // of 255 to 1. All fields are whole bytes, so records need no padding; MeshStream's callers must
  // write them in the order flag, coordinates, colours.
  return StreamObject("/ShadingType " + std::to_string(AType) +
                          " /ColorSpace /DeviceRGB /BitsPerCoordinate 16 /BitsPerComponent 8 /BitsPerFlag 8 "
                          "/Decode [0 65535 0 65535 0 1 0 1 0 1]",
                      AData);
}

std::string TriangleMesh() {
  std::string data;
  // Flag 0 starts a new triangle, so the six vertices make two separate ones of three 8-byte
  // records each. The point (100, 100) of the second lies inside the first, so the order of
  // painting shows as well.
  auto vertex = [&](int x, int y, int r, int g, int b) {
    data += char(0);
    Put16(data, x);
    Put16(data, y);
    PutRgb(data, r, g, b);
  };
  vertex(20, 20, 255, 0, 0);
  vertex(280, 40, 0, 255, 0);
  vertex(140, 185, 0, 0, 255);
  vertex(10, 180, 255, 255, 0);
  vertex(100, 100, 0, 255, 255);
  vertex(60, 190, 255, 0, 255);
  return MeshStream(4, data);
}

std::string CoonsMesh() {
  std::string data;
  // Flag 0 means a patch that shares no edge with an earlier one, so it needs all 12 points and 4
  // colours: 1 + 48 + 12 = 61 bytes.
  data += char(0);
  // The boundary from the lower left corner, up the left side, along the top, down the right side
  // and back along the bottom.
  const int points[12][2] = {{30, 20},   {20, 80},   {40, 140},  {30, 180}, {110, 190}, {190, 160},
                             {270, 185}, {280, 120}, {250, 60},  {270, 15}, {180, 40},  {100, 10}};
  for (const auto& p : points) {
    Put16(data, p[0]);
    Put16(data, p[1]);
  }
  // The colours belong to the corners, which are every third point: red at (30, 20), green at (30,
  // 180), blue at (270, 185) and yellow at (270, 15).
  PutRgb(data, 230, 30, 30);
  PutRgb(data, 30, 200, 60);
  PutRgb(data, 40, 60, 230);
  PutRgb(data, 240, 220, 40);
  return MeshStream(6, data);
}

std::vector<TShadingPage> ShadingPages() {
  std::vector<TShadingPage> pages;
  // Without Extend nothing is painted beyond the lines that cross the axis at its two ends, so the
  // corners near the origin and opposite it stay white.
  pages.push_back({"axial shading without extension", "/Sh sh",
                   "<< /Shading << /Sh << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [60 40 240 160] "
                   "/Function << /FunctionType 2 /Domain [0 1] /C0 [0.9 0.1 0.1] /C1 [0.1 0.2 0.9] /N 1 >> >> >> >>"});
  // The extensions fill the inner circle with the first colour and everything outside the outer
  // one with the last. The clip keeps that from covering the whole page.
  pages.push_back({"radial shading with both extensions", "q 20 20 260 160 re W n /Sh sh Q",
                   "<< /Shading << /Sh << /ShadingType 3 /ColorSpace /DeviceRGB /Coords [150 100 10 150 100 70] "
                   "/Extend [true true] "
                   "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0.9 0.2] /C1 [0.2 0.3 0.8] /N 1 >> >> >> >>"});
  // The centres are 110 units apart and the larger radius is 60, so the circles in between sweep
  // out a cone with its tip at (240, 100).
  pages.push_back({"radial shading from a point outside the circle, not extended", "/Sh sh",
                   "<< /Shading << /Sh << /ShadingType 3 /ColorSpace /DeviceRGB /Coords [240 100 0 130 100 60] "
                   "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0.2 0.1] /C1 [0.1 0.3 0.9] /N 1 >> >> >> >>"});
  // The matrix stretches the unit square over the page. The function turns x and y into x times y,
  // x, y: at (150, 50) the inputs are 0.5 and 0.25 and the colour is 0.125, 0.5, 0.25.
  pages.push_back({"function-based shading, type 4 function", "/Sh sh",
                   "<< /Shading << /Sh << /ShadingType 1 /ColorSpace /DeviceRGB /Domain [0 1 0 1] "
                   "/Matrix [300 0 0 200 0 0] /Function 5 0 R >> >> >>",
                   {StreamObject("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1]", "{ 2 copy mul 3 1 roll }")}});
  pages.push_back({"free-form triangle mesh", "/Sh sh", "<< /Shading << /Sh 5 0 R >> >>", {TriangleMesh()}});
  pages.push_back({"Coons patch mesh", "/Sh sh", "<< /Shading << /Sh 5 0 R >> >>", {CoonsMesh()}});
  // The step equals the cell's size and the cell is painted all over, so any seam between cells
  // would show. The rectangle starts at 15, half a cell in, which also tests where the pattern's
  // origin lies.
  pages.push_back({"coloured tiling pattern", "/Pattern cs /P scn 15 15 270 170 re f",
                   "<< /Pattern << /P 5 0 R >> >>",
                   {StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 30 30] /XStep 30 /YStep 30 "
                                 "/Resources << >>",
                                 "0.9 0.8 0.2 rg 0 0 30 30 re f 0.8 0.1 0.1 rg 3 3 12 12 re f "
                                 "0.1 0.3 0.8 rg 15 15 m 28 22 l 15 29 l h f")}});
  // The cell sets no colour of its own; it takes the components given before /P. One pattern is
  // used in two colours, so a cell kept from the first use must not serve the second as it is. Its
  // unpainted parts let the ground through.
  pages.push_back({"uncoloured tiling pattern", "0.9 0.9 0.8 rg 0 0 300 200 re f "
                   "/Cs cs 0.2 0.5 0.3 /P scn 15 15 270 170 re f 0.7 0.1 0.5 /P scn 100 60 m 200 180 l 260 40 l h f",
                   "<< /ColorSpace << /Cs [/Pattern /DeviceRGB] >> /Pattern << /P 5 0 R >> >>",
                   {StreamObject("/PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 20 20] /XStep 20 /YStep 20 "
                                 "/Resources << >>",
                                 "2 2 8 8 re f 4 w 10 10 m 20 20 l S")}});
  return pages;
}

class PatternShadingPages : public TBitmapFixture {};

TEST_F(PatternShadingPages, pages_agree_with_pdftoppm_within_a_pixel) {
  shadingRenderType = TPdfShadingRenderType::srtImage;
  patternRenderType = TPdfPatternRenderType::prtImage;
  const auto dir = ScratchDir("pattern_shading_pages");
  int agreeing = 0, index = 0;
  std::string failures;
  const std::vector<TShadingPage> pages = ShadingPages();
  for (const TShadingPage& page : pages) {
    const std::string pdf = BoxPagePdf(page.Content, page.Resources, page.More, "", "[0 0 300 200]");
    const auto file = dir / ("page" + std::to_string(++index) + ".pdf");
    std::ofstream(file, std::ios::binary) << pdf;
    TRgbImage reference;
    if (!PdftoppmPage(file, 1, 72, reference)) {
      ADD_FAILURE() << page.Name << ": pdftoppm failed";
      continue;
    }
    const TRgbImage ours = RgbOfBitmap(*Render(pdf, 72));
    const TPageDifference d = ComparePagesWithShift(ours, reference);
    // The check on Pixels keeps a comparison of nothing, whose figures say nothing, from counting
    // as agreement.
    const bool agrees = d.SizeAgrees && d.Pixels > 0 && d.Mean <= 3.0 && d.Share <= 0.015;
    std::printf("  %s: %s%s\n", page.Name, DescribeDifference(d).c_str(), agrees ? "" : " FAILS");
    if (const char* dump = std::getenv("VELLICOR_RENDER_DUMP")) {
      WritePpm(std::filesystem::path(dump) / ("shading" + std::to_string(index) + "-ours.ppm"), ours);
      WritePpm(std::filesystem::path(dump) / ("shading" + std::to_string(index) + "-reference.ppm"), reference);
    }
    if (agrees)
      ++agreeing;
    else
      failures += std::string(page.Name) + ": " + DescribeDifference(d) + "\n";
  }
  std::printf("shading and pattern pages: %d of %zu agree\n", agreeing, pages.size());
  EXPECT_EQ(agreeing, static_cast<int>(pages.size())) << failures;
  // The call to front() is evaluated only if the expectation fails, that is, only when there is an
  // error to show.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(PatternShadingPages, a_stroke_with_a_shading_pattern_shows_the_shading_inside_its_outline_only) {
  shadingRenderType = TPdfShadingRenderType::srtImage;
  patternRenderType = TPdfPatternRenderType::prtImage;
  std::unique_ptr<TBitmap32> page = RenderContent(
      "/Pattern CS /P SCN 10 w 20 50 m 180 50 l S", "<< /Pattern << /P 5 0 R >> >>",
      {"<< /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 200 0] "
       "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> >>"});
  // The line runs at device row 50, five units to each side.
  for (int32_t y : {46, 50, 53}) EXPECT_FALSE(IsWhite(page->GetPixel(100, y))) << y;
  // The shading has the same colour all along a column, so rows 40 and 60 would be coloured too if
  // it were not held to the stroke, which covers rows 45 to 55.
  for (int32_t y : {40, 60}) EXPECT_TRUE(IsWhite(page->GetPixel(100, y))) << y;
  EXPECT_TRUE(IsWhite(page->GetPixel(10, 50)));
  // Red at the left end, blue at the right.
  EXPECT_GT((page->GetPixel(25, 50) >> 16) & 0xFF, 200u);
  // The axis runs from 0 to 200, so x = 175 is at 0.875 and blue is about 223; red at x = 25 is
  // the same, which leaves some room above the bar of 200.
  EXPECT_GT(page->GetPixel(175, 50) & 0xFF, 200u);
}

TEST_F(PatternShadingPages, a_stroke_with_a_tiling_pattern_paints_the_outline_of_the_stroke) {
  patternRenderType = TPdfPatternRenderType::prtImage;
  struct TCase {
    const char* Name;
    std::string Content, Resources, Pattern;
    TColor32 Colour;
  } cases[] = {
      {"coloured", "/Pattern CS /P SCN 8 w 40 20 120 60 re S", "<< /Pattern << /P 5 0 R >> >>",
       "/PaintType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10", 0xFFFF0000u},
      // The fill colour space is not a pattern space; the stroke's components give the colour.
      {"uncoloured", "0 0 0 rg /Cs CS 0 0 1 /P SCN 8 w 40 20 120 60 re S",
       "<< /ColorSpace << /Cs [/Pattern /DeviceRGB] >> /Pattern << /P 5 0 R >> >>",
       "/PaintType 2 /BBox [0 0 10 10] /XStep 10 /YStep 10", 0xFF0000FFu},
  };
  for (const TCase& c : cases) {
    // Only the coloured cell may choose its colour. The uncoloured one just draws its shape, so a
    // wrong colour there comes from the operands of the stroke.
    const std::string cell = c.Colour == 0xFFFF0000u ? "1 0 0 rg 0 0 10 10 re f" : "0 0 10 10 re f";
    std::unique_ptr<TBitmap32> page = RenderContent(
        c.Content, c.Resources,
        {StreamObject("/PatternType 1 /TilingType 1 /Resources << >> " + c.Pattern, cell)});
    // The rectangle's left side runs at x = 40, its bottom at device row 80. An opaque fill leaves
    // alpha 254 in the cell, and the tiled bitmap is composited at 255/256 again.
    for (const auto& [x, y] : {std::pair{40, 50}, {38, 30}, {100, 80}, {100, 83}})
      EXPECT_LE(MaxChannelDifference(page->GetPixel(x, y), c.Colour), 6) << c.Name << " at " << x << ", " << y;
    // The stroke is 8 wide, so it covers x from 36 to 44 on the left and rows 76 to 84 at the
    // bottom. The first point is inside the rectangle and would be coloured if the path were
    // filled and not stroked.
    for (const auto& [x, y] : {std::pair{100, 50}, {30, 50}, {100, 90}})
      EXPECT_TRUE(IsWhite(page->GetPixel(x, y))) << c.Name << " at " << x << ", " << y;
  }
}

TEST_F(PatternShadingPages, text_filled_with_a_pattern_shows_the_pattern_in_its_glyphs) {
  // The switch from pattern to plain colour happens inside one text object, so the second string
  // also shows whether the pattern is let go in time.
  patternRenderType = TPdfPatternRenderType::prtImage;
  // Red cells fill "HHH"; the text object goes on with a blue "HHH" in a plain colour.
  std::unique_ptr<TBitmap32> page = RenderContent(
      "BT /F1 40 Tf 10 30 Td /Pattern cs /P scn (HHH) Tj 0 0 1 rg (HHH) Tj ET",
      "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> >> "
      "/Pattern << /P 5 0 R >> >>",
      {StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 /Resources << >>",
                    "1 0 0 rg 0 0 10 10 re f")});
  // Edge pixels mixed with white are high in both red and blue and mostly enter none of the three
  // counts.
  int64_t red = 0, blue = 0, other = 0;
  for (int32_t y = 0; y < page->GetHeight(); ++y)
    for (int32_t x = 0; x < page->GetWidth(); ++x) {
      const TColor32 c = page->GetPixel(x, y);
      if (IsWhite(c)) continue;
      if (Red(c) > 200 && Blue(c) < 60) ++red;
      else if (Blue(c) > 200 && Red(c) < 60) ++blue;
      else if (Red(c) < 100 && Blue(c) < 100) ++other;  // dark: drawn without the pattern
    }
  EXPECT_GT(red, 300);
  EXPECT_GT(blue, 300);
  EXPECT_EQ(other, 0);
  // The first string's glyphs only: the space between its letters stays white.
  EXPECT_GT(red, blue / 2);
  // Both strings have the same glyphs at the same size, so their counts should be close; the
  // factor of two leaves room for edge pixels but not for a filled box behind the letters.
  EXPECT_LT(red, 2 * blue);
}

}  // namespace
}  // namespace vl::test
