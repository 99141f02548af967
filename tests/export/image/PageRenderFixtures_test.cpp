// Small pages, one feature each, rendered at 72 and 150 dpi and compared with pdftoppm (mutool for
// the Hue and Saturation blend modes, whose formulas pdftoppm does not follow).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "BitmapTestSupport.h"
#include "PageComparison.h"

namespace vl::test {
namespace {

// Describes small PDF pages as content and resource strings, renders each at two resolutions and
// compares the result with what an external renderer draws from the same bytes. FixturePages
// builds the list with the help of Circle, Form and BlendPage; the test wraps each entry in a 300
// by 200 page, writes it to disk and picks the reference by UseMutool. Entries of More become
// objects 5, 6, 7 in their order, so the references in Resources must be kept in step with them.
// WithText is handed to PagesAgree, which decides the verdict.
struct TFixturePage {
  const char* Name;
  std::string Content;
  std::string Resources = "<< >>";
  std::vector<std::string> More = {};  // objects from 5 on
  std::string PageEntries = "";
  bool WithText = false;
  bool UseMutool = false;
  bool WithImage = false;  // printed, not counted, until images decode
};

// A circle as four Bézier quarters.
std::string Circle(double X, double Y, double R) {
  // The usual distance of the control points for a quarter circle, as a share of the radius: about
  // 21 for a radius of 38.
  const double k = 0.5523 * R;
  char text[400];
  std::snprintf(text, sizeof text,
                "%g %g m %g %g %g %g %g %g c %g %g %g %g %g %g c %g %g %g %g %g %g c %g %g %g %g %g %g c h ", X + R, Y,
                X + R, Y + k, X + k, Y + R, X, Y + R, X - k, Y + R, X - R, Y + k, X - R, Y, X - R, Y - k, X - k, Y - R,
                X, Y - R, X + k, Y - R, X + R, Y - k, X + R, Y);
  // The path is closed but not painted, so callers can join several circles before one painting
  // operator. All circles run counterclockwise, which makes overlaps add up under the nonzero
  // rule.
  return text;
}

// AGroup holds only the extra entries of the transparency group, such as "/I true"; an empty
// string gives a plain form with no group. The bounding box is in the form's own space, before the
// caller's cm moves it.
std::string Form(const std::string& AGroup, const std::string& AResources, const std::string& AContent) {
  return StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 300 200] /Resources " + AResources +
                          (AGroup.empty() ? "" : " /Group << /S /Transparency " + AGroup + " >>"),
                      AContent);
}

// Four coloured bands across the page.
const std::string Bands =
    "0.9 0.2 0.2 rg 0 0 300 50 re f 0.2 0.8 0.3 rg 0 50 300 50 re f "
    "0.2 0.3 0.9 rg 0 100 300 50 re f 0.95 0.9 0.3 rg 0 150 300 50 re f ";

// One square per blend mode, seven to a row, each crossing two bands.
TFixturePage BlendPage(const char* AName, const std::vector<const char*>& AModes, bool AMutool) {
  TFixturePage page{AName, Bands};
  std::string states;
  const double colours[][3] = {{0.3, 0.6, 0.8}, {0.9, 0.5, 0.1}, {0.5, 0.5, 0.5}, {0.1, 0.9, 0.7}};
  for (size_t i = 0; i < AModes.size(); ++i) {
    // The names /B0, /B1 and so on must match the gs operators written into the content below.
    states += "/B" + std::to_string(i) + " << /BM /" + AModes[i] + " >> ";
    // The four colours repeat, so a mode listed again two places later is tried with another
    // colour.
    const double* c = colours[i % 4];
    char square[160];
    // Columns are 41 units apart and the second row starts at index 7: index 9 lands at x = 92, y
    // = 10 and spans 10 to 90, across the band edge at 50. There are two rows only, so a fifteenth
    // mode would cover the eighth. q and Q keep each blend mode from reaching the next square.
    std::snprintf(square, sizeof square, "q /B%zu gs %g %g %g rg %zu %d 35 80 re f Q ", i, c[0], c[1], c[2],
                  10 + 41 * (i % 7), i < 7 ? 110 : 10);
    page.Content += square;
  }
  page.Resources = "<< /ExtGState << " + states + ">> >>";
  page.UseMutool = AMutool;
  return page;
}

std::vector<TFixturePage> FixturePages() {
  std::vector<TFixturePage> pages;
  // The three open angles take cap and join styles 0, 1 and 2 in turn, so one page shows each
  // style at the line ends and at the corner.
  pages.push_back({"joins and caps",
                   "0.1 0.3 0.8 RG 12 w 0 J 0 j 30 40 m 60 160 l 90 40 l S 1 J 1 j 120 40 m 150 160 l 180 40 l S "
                   "2 J 2 j 210 40 m 240 160 l 270 40 l S"});
  // The first two angles have the same shape, with a miter length of about 4.8 line widths (143.2
  // / 30). A limit of 2 therefore cuts the corner and a limit of 10 keeps the point. The third, at
  // about 6.1, is cut by its limit of 1.5.
  pages.push_back({"miter limits",
                   "0.6 0.1 0.1 RG 8 w 0 j 2 M 30 30 m 60 170 l 90 30 l S 10 M 130 30 m 160 170 l 190 30 l S "
                   "1.5 M 220 100 m 280 110 l 220 120 l S"});
  // The second line starts 9 units into its pattern, so its first dash is 3 long. Round caps add
  // 1.5 to both ends of the third line's dashes and leave 1 unit of each 4-unit gap. Centred on .5
  // and 3 wide, the lines have their edges on whole pixels at 72 dpi.
  pages.push_back({"dashes",
                   "0 0 0 RG 3 w [12 6] 0 d 20 180.5 m 280 180.5 l S [12 6] 9 d 20 160.5 m 280 160.5 l S "
                   "[2 4 8 4] 0 d 1 J 20 140.5 m 280 140.5 l S [6] 0 d 0 J 40 40 m 40 110 60 120 150 60 c 260 20 l S "
                   "[10 5] 2 d 170.5 70.5 100 50 re S"});
  // Width 0 asks for the thinnest line the device can draw, at either resolution; the 0.5 lines
  // are half a pixel wide at 72 dpi.
  pages.push_back({"hairlines",
                   "0 w 0 0 0 RG 20 20 m 280 180 l S 20 180 m 280 20 l S 40.5 40.5 220 120 re S "
                   "0.5 w 0.8 0 0 RG 20 100 m 280 110 l S 60 60 m 150 90 240 60 c S"});
  // The same star is filled twice: f fills its middle, f* leaves it empty. The two circles at the
  // end form one path, so their overlap is filled too.
  pages.push_back({"fills",
                   "0.9 0.5 0.1 rg 75 180 m 105 90 l 30 145 l 120 145 l 45 90 l h f "
                   "0.1 0.5 0.9 rg 225 180 m 255 90 l 180 145 l 270 145 l 195 90 l h f* "
                   "0.2 0.7 0.3 rg 30 20 m 30 80 130 80 130 20 c h f 0.7 0.2 0.6 rg " +
                       Circle(200, 45, 35) + Circle(240, 45, 35) + "f"});
  // The outer clip ends at y = 180 and cuts off the triangle's tip at 220. Both squares of the
  // second clip run the same way round, so only the even-odd W* leaves the hole between 130 and
  // 170.
  pages.push_back({"nested and even-odd clips",
                   "q 20 20 260 160 re W n q 50 40 m 150 220 l 250 40 l h W n 0.8 0.1 0.1 rg 0 0 300 200 re f Q "
                   "q 100 60 m 100 160 l 200 160 l 200 60 l h 130 90 m 130 130 l 170 130 l 170 90 l h W* n "
                   "0.1 0.1 0.8 rg 0 0 300 200 re f Q Q"});
  {
    TFixturePage text{"text in the eight modes", ""};
    const char* fonts[] = {"/F1", "/F1", "/F2", "/F2", "/F1", "/F2", "/F1", "/F2"};
    for (int mode = 0; mode < 8; ++mode) {
      // Filling modes 0 to 3 stand in the left column and the clipping modes 4 to 7 in the right;
      // mode 5 is at x = 160, y = 145.
      const int x = mode < 4 ? 10 : 160, y = 170 - 25 * (mode % 4);
      char line[320];
      std::snprintf(line, sizeof line,
                    "q 0.1 0.2 0.7 rg 0.8 0.1 0.1 RG 0.8 w BT %s 20 Tf %d Tr %d %d Td (Mode %d Ag) Tj ET "
                    "0 0.6 0 rg %d %d 140 24 re f Q ",
                    fonts[mode], mode, x, y, mode, x - 5, y - 6);
      // The green bar paints only inside the glyphs of the clipping modes; keep it off the others.
      std::string item = line;
      // The cut also removes the Q that closes the line's q, so one is put back; without it the
      // states would pile up from line to line.
      if (mode < 4) item = item.substr(0, item.find(" 0 0.6 0 rg")) + " Q ";
      text.Content += item;
    }
    text.Content +=
        "BT /F1 11 Tf 10 50 Td (Helvetica: The quick brown fox jumps over the lazy dog.) Tj "
        "/F2 11 Tf 0 -16 Td (Times-Bold: Pack my box with five dozen liquor jugs.) Tj ET";
    text.Resources =
        "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> "
        "/F2 << /Type /Font /Subtype /Type1 /BaseFont /Times-Bold /Encoding /WinAnsiEncoding >> >> >>";
    text.WithText = true;
    pages.push_back(text);
  }
  {
    // Each group holds two overlapping circles at an opacity of 0.6 over the bands.
    const std::string inner = "/G gs 0.9 0.1 0.5 rg " + Circle(0, 0, 38) + "f 0.1 0.4 0.9 rg " + Circle(35, 0, 38) + "f";
    const std::string resources = "<< /ExtGState << /G << /ca 0.6 /BM /Multiply >> >> >>";
    TFixturePage groups{"isolated and non-isolated groups",
                        Bands + "q 1 0 0 1 40 100 cm /X1 Do Q q 1 0 0 1 135 100 cm /X2 Do Q "
                                "q 1 0 0 1 40 20 cm /X1 Do Q q 1 0 0 1 135 20 cm /X2 Do Q",
                        "<< /XObject << /X1 5 0 R /X2 6 0 R >> >>",
                        {Form("/I true", resources, inner), Form("/I false", resources, inner)}};
    pages.push_back(groups);
    // pdftoppm composites knockout groups as if they did not knock out; mutool follows the
    // knockout rule.
    TFixturePage knockout{"knockout groups",
                          Bands + "q 1 0 0 1 40 100 cm /X1 Do Q q 1 0 0 1 135 100 cm /X2 Do Q "
                                  "q 1 0 0 1 40 20 cm /X1 Do Q q 1 0 0 1 135 20 cm /X2 Do Q",
                          "<< /XObject << /X1 5 0 R /X2 6 0 R >> >>",
                          {Form("/K true", resources, inner), Form("/I true /K true", resources, inner)}};
    knockout.UseMutool = true;
    pages.push_back(knockout);
  }
  {
    // Masks: 5 alpha group, 6 luminosity group, 7 the inverting transfer function.
    const std::string alphaGroup = Form("/CS /DeviceGray", "<< /ExtGState << /H << /ca 0.4 >> >> >>",
                                        "0 g 20 110 60 80 re f q /H gs 80 110 60 80 re f Q");
    const std::string lumaGroup =
        Form("/CS /DeviceGray", "<< >>", "0.2 g 160 110 40 80 re f 0.5 g 200 110 40 80 re f 0.85 g 240 110 40 80 re f");
    // In the lower row cm comes before gs, because a soft mask is placed by the matrix in force
    // when gs sets it; the other way round it would stay over the upper row. The inverting
    // function turns alpha 1, 0.4 and 0 into 0, 0.6 and 1, so there the margins show and the
    // opaque half vanishes. In the last block /N removes the mask that /A has just set.
    TFixturePage masks{"alpha and luminosity soft masks",
                       "0.95 0.9 0.3 rg 0 0 300 200 re f "
                       "q /A gs 0.8 0.1 0.1 rg 10 105 140 90 re f Q q /L gs 0.1 0.2 0.8 rg 150 105 140 90 re f Q "
                       "q 1 0 0 1 0 -100 cm /AT gs 0.8 0.1 0.1 rg 10 105 140 90 re f Q "
                       "q 1 0 0 1 0 -100 cm /LT gs 0.1 0.2 0.8 rg 150 105 140 90 re f Q "
                       "q /A gs /N gs 0.1 0.6 0.2 rg 120 80 60 40 re f Q",
                       "<< /ExtGState << /A << /SMask << /S /Alpha /G 5 0 R >> >> "
                       "/L << /SMask << /S /Luminosity /G 6 0 R >> >> "
                       "/AT << /SMask << /S /Alpha /G 5 0 R /TR 7 0 R >> >> "
                       "/LT << /SMask << /S /Luminosity /G 6 0 R /TR 7 0 R >> >> /N << /SMask /None >> >> >>",
                       {alphaGroup, lumaGroup, StreamObject("/FunctionType 4 /Domain [0 1] /Range [0 1]", "{ 1 exch sub }")}};
    pages.push_back(masks);
  }
  pages.push_back(BlendPage("separable blend modes, Color and Luminosity",
                            {"Normal", "Multiply", "Screen", "Overlay", "Darken", "Lighten", "ColorDodge", "ColorBurn",
                             "HardLight", "SoftLight", "Difference", "Exclusion", "Color", "Luminosity"},
                            false));
  // Each mode comes twice, once in a strong colour and once in another from the table; the second
  // Hue square is a pure grey.
  pages.push_back(BlendPage("Hue and Saturation", {"Hue", "Saturation", "Hue", "Saturation"}, true));
  pages.push_back({"constant opacities",
                   Bands + "q /F gs 0.1 0.1 0.1 rg 20 20 120 160 re f Q q /S gs 0.9 0.1 0.9 RG 16 w 100 30 m 280 170 l S Q "
                           "q /F gs 1 1 1 rg 0 0 0 RG 10 w 180 40 90 60 re B Q",
                   "<< /ExtGState << /F << /ca 0.5 >> /S << /CA 0.4 >> >> >>"});
  for (int rotation : {90, 180, 270}) {
    // Name is only a pointer, so the strings must outlive this call; a local string would be gone
    // when the test prints. Rotations 90, 180 and 270 use slots 0, 1 and 2.
    static std::string names[3];
    std::string& name = names[rotation / 90 - 1];
    name = "/Rotate " + std::to_string(rotation);
    pages.push_back({name.c_str(),
                     "0.8 0.1 0.1 rg 10 10 80 40 re f 0.1 0.2 0.8 rg 290 190 m 200 190 l 290 120 l h f "
                     "0 0 0 RG 2 w 10 190 m 150 100 l S",
                     "<< >>", {}, "/Rotate " + std::to_string(rotation)});
  }
  // The box is 240.4 by 159.6 units, which is no whole number of pixels at 72 dpi, so the page
  // size has to be rounded. The small squares sit close to two opposite corners, where a shift
  // shows.
  pages.push_back({"crop box with fractional corners",
                   Bands + "0 0 0 RG 1.5 w 10.5 10.5 m 289.5 189.5 l S 0.1 0.1 0.1 rg 12.3 22.7 5.1 5.1 re f "
                           "240.2 170.4 9.9 9.9 re f",
                   "<< >>", {}, "/CropBox [10.3 20.6 250.7 180.2]"});
  {
    std::string rgb, grey;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        // The values stay within a byte: red and green reach 224 at most, and blue runs from 255
        // down to 31.
        rgb += {char(x * 32), char(y * 32), char(255 - x * 16 - y * 16)};
        grey += char((x + y) * 16);
      }
    pages.push_back({"raw RGB image", "q 200 0 0 120 50 40 cm /I Do Q", "<< /XObject << /I 5 0 R >> >>",
                     {StreamObject("/Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceRGB "
                                   "/BitsPerComponent 8",
                                   rgb)},
                     "", false, false, true});
    pages.push_back({"raw grey image, interpolated", "q 200 0 0 120 50 40 cm /I Do Q", "<< /XObject << /I 5 0 R >> >>",
                     {StreamObject("/Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceGray "
                                   "/BitsPerComponent 8 /Interpolate true",
                                   grey)},
                     "", false, false, true});
  }
  return pages;
}

class PageRenderFixtures : public TBitmapFixture {};

TEST_F(PageRenderFixtures, pages_agree_with_the_reference_renderers) {
  const auto dir = ScratchDir("page_render_fixtures");
  int agreeing = 0, counted = 0;
  std::vector<std::string> failures;
  int index = 0;
  for (const TFixturePage& page : FixturePages()) {
    const std::string pdf = BoxPagePdf(page.Content, page.Resources, page.More, page.PageEntries, "[0 0 300 200]");
    const auto file = dir / ("page" + std::to_string(++index) + ".pdf");
    for (int dpi : {72, 150}) {
      TRgbImage reference;
      // The unnamed stream is closed at the end of this statement, so the file is complete before
      // the reference renderer opens it.
      std::ofstream(file, std::ios::binary) << pdf;
      const bool referenced = page.UseMutool ? MutoolPage(file, 1, dpi, reference) : PdftoppmPage(file, 1, dpi, reference);
      if (!referenced) {
        ADD_FAILURE() << page.Name << ": the reference renderer failed";
        // The failure is already recorded, so the page is left out of the counts and is not
        // reported twice.
        continue;
      }
      const std::unique_ptr<TBitmap32> ours = Render(pdf, dpi);
      const TRgbImage rgb = RgbOfBitmap(*ours);
      const TPageDifference difference = ComparePages(rgb, reference);
      const bool agrees = PagesAgree(difference, page.WithText);
      char line[256];
      std::snprintf(line, sizeof line, "  %s at %d dpi: %s%s%s", page.Name, dpi, DescribeDifference(difference).c_str(),
                    page.WithImage ? " (image page, not counted)" : "", agrees || page.WithImage ? "" : " FAILS");
      std::printf("%s\n", line);
      if (const char* dump = std::getenv("VELLICOR_RENDER_DUMP")) {
        const std::string stem = "fixture" + std::to_string(index) + "-" + std::to_string(dpi);
        WritePpm(std::filesystem::path(dump) / (stem + "-ours.ppm"), rgb);
        WritePpm(std::filesystem::path(dump) / (stem + "-reference.ppm"), reference);
      }
      // Placed after the printing and dumping, so image pages can still be looked at although they
      // do not decide the result.
      if (page.WithImage) continue;
      ++counted;
      if (agrees) ++agreeing;
      else failures.push_back(line);
    }
  }
  std::printf("fixtures: %d of %d pages agree\n", agreeing, counted);
  // The list is put together only when the expectation fails, since the message is not evaluated
  // otherwise.
  EXPECT_EQ(agreeing, counted) << "pages beyond the bars:\n" << [&] {
    std::string all;
    for (const std::string& f : failures) all += f + "\n";
    return all;
  }();
}

}  // namespace
}  // namespace vl::test
