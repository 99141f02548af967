// The clipped path and image items of hand-made pages, filled into a grey bitmap, against
// pdftoppm's rendering of the same pages.
#include <cstdio>

#include "JobFixture.h"
#include "graphic/Graphic.ImageList.h"
#include "graphic/Graphic.PathList.h"
#include "raster/RasterLib_PolygonsEx.h"
#include "render/PDF.ImageCodec.h"

namespace vl::test {

namespace {

// These match the MediaBox written in ClipPagesPdf. At 72 dpi one point becomes one pixel, so both
// renderings can be compared index by index without scaling.
constexpr int kClipPageWidth = 200, kClipPageHeight = 100;

// Each page fills black under its own clip.
const std::vector<std::pair<std::string, std::string>> kClipPages = {
    {"nested", "20 10 160 80 re W n 40 0 60 100 re W n 0 0 200 100 re f"},
    {"even-odd", "20 10 160 80 re 60 30 80 40 re W* n 0 0 200 100 re f"},
    {"rotated", "100 5 m 150 50 l 100 95 l 50 50 l h W n 0 0 200 100 re f"},
    {"curved",
     "100 90 m 122 90 140 72 140 50 c 140 28 122 10 100 10 c 78 10 60 28 60 50 c 60 72 78 90 100 90 c h W n "
     "0 0 200 100 re f"},
    {"nested save", "q 10 10 100 80 re W n q 50 0 100 100 re W n 0 0 200 100 re f Q 0 0 30 30 re f Q"},
    {"ring", "20 10 m 180 10 l 180 90 l 20 90 l h 60 30 m 60 70 l 140 70 l 140 30 l h f"},
    {"image half", "q 0 0 100 100 re W n q 160 0 0 80 20 10 cm /Im1 Do Q Q"},
};

// Puts each entry of kClipPages on a page of its own. The second object starts as an empty
// placeholder, because the page tree needs all the page numbers and these are known only after the
// loop.
std::string ClipPagesPdf() {
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  for (const auto& [name, content] : kClipPages) {
    // The next object's number, as numbering starts at 1. Each page takes three in a row: the
    // first page is 3 with contents 4 and image 5, the second page is 6. The order of the three
    // push_back calls has to match.
    const size_t page = objects.size() + 1;
    kids += std::to_string(page) + " 0 R ";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources << /XObject << /Im1 " +
                      std::to_string(page + 2) + " 0 R >> >> /Contents " + std::to_string(page + 1) + " 0 R >>");
    objects.push_back(StreamObject("", content));
    objects.push_back(StreamObject("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray "
                                   "/BitsPerComponent 8",
                                   std::string(4, '\0')));
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kClipPages.size()) + " >>";
  return BuildPdf(objects);
}

// The pages' images are black throughout. The project registers no image decoder yet, so the
// test decodes them itself.
class TClipRefBlackCodec : public TPdfCustomImageCodec {
 protected:
  bool DoDecodeImage() override {
    // Opaque black, whatever the encoded data holds. It agrees with the four zero grey samples in
    // the file, which pdftoppm reads for itself.
    FBitmap->Clear(0xFF000000u);
    return true;
  }
};

using TDarkMask = std::vector<uint8_t>;  // 1 where dark, row by row

// Flattens one sub-path into a polygon. A curve contributes the points BezierToPoints gives, a
// line both its ends, so a corner shared by two lines appears twice. Such a repeat is an edge of
// no length and does not change the filled area.
TArrayOfFloatPoint ClipRefPolygon(const TPdfShapes& AShapes) {
  TArrayOfFloatPoint polygon;
  for (const TPdfShape& shape : AShapes) {
    if (shape.LineType == TPdfLineType::ltBezier) {
      TPdfBezierPoints points;
      BezierToPoints(shape, points);
      for (const TPdfBezierPoint& p : points)
        polygon.push_back({static_cast<float>(p.Point.X), static_cast<float>(p.Point.Y)});
    } else {
      polygon.push_back({static_cast<float>(shape.StartPoint.X),
                         static_cast<float>(shape.StartPoint.Y)});
      polygon.push_back({static_cast<float>(shape.EndPoint.X),
                         static_cast<float>(shape.EndPoint.Y)});
    }
  }
  return polygon;
}

// The page's filled paths and its images, each pixel dark or light.
TDarkMask RasteriseCollected(TGraphicObjects& AObjects) {
  TBitmap32 canvas;
  canvas.SetSize(kClipPageWidth, kClipPageHeight);
  // The ground is white, so whatever no path or image reaches counts as light.
  canvas.Clear(0xFFFFFFFFu);
  TPdfPathList& paths = *AObjects.FPathList;
  for (int32_t i = 0; i < paths.GetCount(); ++i) {
    TPdfPath& path = *paths.GetPath(i);
    // A path that is only stroked has no filled area to compare.
    if (path.FPathType == TPathType::ptStroke) continue;
    TArrayOfArrayOfFloatPoint polygons;
    for (const TPdfShapesSubPath& subPath : path.FShapesList) polygons.push_back(ClipRefPolygon(subPath.Shapes));
    // All sub-paths of a path go into one call, because the fill rule has to see them together. In
    // the "ring" page the inner rectangle runs against the outer one, so the winding number inside
    // it is 0 and the hole stays white; filled one by one, the hole would turn black.
    PolyPolygonFS(canvas, polygons, 0xFF000000u,
                  path.FFill.FFillRule == TPathFillRule::pfrEvenOdd ? TPolyFillMode::pfAlternate
                                                                    : TPolyFillMode::pfWinding);
  }
  TDarkMask mask(static_cast<size_t>(kClipPageWidth * kClipPageHeight));
  // Only black and white are drawn here, so the lowest colour byte is enough to tell dark from
  // light.
  for (int32_t y = 0; y < kClipPageHeight; ++y)
    for (int32_t x = 0; x < kClipPageWidth; ++x)
      mask[y * kClipPageWidth + x] = (canvas.GetBits()[y * kClipPageWidth + x] & 0xFF) < 128;
  TPdfImageList& images = *AObjects.FImageList;
  // Images are laid over the finished path mask without regard to drawing order. That suits these
  // pages, as none of them has both a filled path and an image.
  for (int32_t i = 0; i < images.GetCount(); ++i) {
    TPdfImage& image = *images.GetImageItem(i);
    TBitmap32 bitmap;
    if (!image.GetBitmap(bitmap) || bitmap.Empty()) continue;
    const TBounds& b = image.FBounds;
    for (int32_t y = 0; y < kClipPageHeight; ++y)
      for (int32_t x = 0; x < kClipPageWidth; ++x) {
        // A pixel belongs to the image if its centre lies inside the bounds, with right and bottom
        // excluded. For bounds from 0 to 100, column 99 (centre 99.5) is in and column 100 is out.
        const double cx = x + 0.5, cy = y + 0.5;
        if (cx < b.Left || cx >= b.Right || cy < b.Top || cy >= b.Bottom) continue;
        // Nearest sample: with bounds from 20 to 180 and a bitmap 2 pixels wide, centre 100.5
        // gives 80.5 / 160 * 2 = 1.006, column 1. The clamp keeps rounding at the edge from
        // leaving the bitmap.
        const auto sx = std::clamp(static_cast<int32_t>((cx - b.Left) / (b.Right - b.Left) * bitmap.GetWidth()), 0,
                                   bitmap.GetWidth() - 1);
        const auto sy = std::clamp(static_cast<int32_t>((cy - b.Top) / (b.Bottom - b.Top) * bitmap.GetHeight()), 0,
                                   bitmap.GetHeight() - 1);
        const TColor32 pixel = bitmap.GetBits()[sy * bitmap.GetWidth() + sx];
        // A mostly transparent pixel leaves the mask as it was, so parts clipped away through
        // alpha stay light.
        if ((pixel >> 24) >= 128) mask[y * kClipPageWidth + x] = (pixel & 0xFF) < 128;
      }
  }
  return mask;
}

// pdftoppm without anti-aliasing takes the pixel beyond a right or bottom edge of a filled path
// but not of a rectangular clip; a pixel that differs beside one dark in both is such an outline
// pixel and is not counted.
bool ClipRefOutlinePixel(const TDarkMask& A, const TDarkMask& B, int x, int y) {
  // Only the four direct neighbours count. A differing band two pixels wide is therefore excused
  // only in the column next to the common dark area; the outer column still counts as a
  // difference.
  const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (const auto& step : steps) {
    const int nx = x + step[0], ny = y + step[1];
    if (nx < 0 || ny < 0 || nx >= kClipPageWidth || ny >= kClipPageHeight) continue;
    const size_t i = static_cast<size_t>(ny * kClipPageWidth + nx);
    if (A[i] && B[i]) return true;
  }
  return false;
}

// A binary PGM as pdftoppm writes it.
bool ParsePgm(const std::string& AData, int& AWidth, int& AHeight, TDarkMask& AMask) {
  int maxValue = 0, consumed = 0;
  // %n is not counted in the result, so 3 means that all the numbers were read. It stores the
  // length of the header up to the last digit.
  if (std::sscanf(AData.c_str(), "P5 %d %d %d%n", &AWidth, &AHeight, &maxValue, &consumed) != 3) return false;
  // Exactly one whitespace byte separates the header from the pixels. For "P5", "200 100" and
  // "255" on three lines, consumed is 14 and the pixels start at 15.
  const size_t start = static_cast<size_t>(consumed) + 1;
  if (AData.size() < start + static_cast<size_t>(AWidth * AHeight)) return false;
  AMask.resize(static_cast<size_t>(AWidth * AHeight));
  // The cast matters where char is signed: white, 0xFF, would otherwise be -1 and pass for dark.
  for (size_t i = 0; i < AMask.size(); ++i) AMask[i] = static_cast<uint8_t>(AData[start + i]) < 128;
  return true;
}

}  // namespace

class ClipReference : public JobFixture {
 protected:
  void SetUp() override {
    JobFixture::SetUp();
    // Has to be read before the test codec is registered, or the original would be lost. It stays
    // null if there was none.
    Previous = FindImageCodecClass(TStreamFilter::sfFlate);
    RegisterImageCodec(TStreamFilter::sfFlate, CreateImageCodec<TClipRefBlackCodec>);
  }
  // The program's other tests decode Flate images with the codec registered before.
  void TearDown() override {
    UnregisterImageCodec(TStreamFilter::sfFlate);
    if (Previous) RegisterImageCodec(TStreamFilter::sfFlate, Previous);
  }
  TPdfImageCodecClass Previous = nullptr;
};

TEST_F(ClipReference, ClippedItemsAgreeWithPdftoppm) {
  // A negative exit code stands for a program that could not be started. The test is then skipped
  // rather than failed.
  if (RunProgram({"pdftoppm", "-v"}, true).ExitCode < 0) GTEST_SKIP() << "pdftoppm is not installed";
  const std::filesystem::path file = Write("clips.pdf", ClipPagesPdf());
  std::vector<TDarkMask> collected;  // in page order
  // The hook has to be in place before Run. Each page is rasterised at its end, while the device
  // still holds that page's objects, and collected outlives the run.
  Configure = [&collected](TRecordingExporter& ADevice) {
    ADevice.OnPageEnd = [&collected](TRecordingExporter& D) {
      collected.push_back(RasteriseCollected(*D.GetPage().GetGraphicObjects()));
    };
  };
  Add(file);
  ASSERT_TRUE(Run());
  int agree = 0;
  const int pages = static_cast<int>(kClipPages.size());
  for (int page = 1; page <= pages; ++page) {
    const std::string name = kClipPages[static_cast<size_t>(page - 1)].first;
    // Renders a single page to standard output, where ParsePgm picks it up. Anti-aliasing is off
    // so that edges are hard and the threshold of 128 has no grey to judge.
    const TProgramResult ppm = RunReferenceTool({"pdftoppm", "-r", "72", "-gray", "-aa", "no", "-aaVector", "no", "-f",
                                                 std::to_string(page), "-l", std::to_string(page), file.string()},
                                                file);
    int width = 0, height = 0;
    TDarkMask reference;
    ASSERT_TRUE(ParsePgm(ppm.Output, width, height, reference)) << name;
    // With both sizes confirmed, the two masks have the same length and one index fits both in the
    // loop below.
    ASSERT_EQ(width, kClipPageWidth);
    ASSERT_EQ(height, kClipPageHeight);
    ASSERT_LE(static_cast<size_t>(page), collected.size()) << name;
    const TDarkMask& ours = collected[static_cast<size_t>(page - 1)];
    int dark = 0, differ = 0;
    for (size_t i = 0; i < reference.size(); ++i) {
      // Pixels light in both are left out of the total, so a large white margin cannot hide a
      // difference.
      if (!reference[i] && !ours[i]) continue;
      ++dark;
      const int x = static_cast<int>(i) % kClipPageWidth, y = static_cast<int>(i) / kClipPageWidth;
      if (reference[i] != ours[i] && !ClipRefOutlinePixel(reference, ours, x, y)) ++differ;
    }
    // Less than 1 percent of the dark pixels may differ: of 8000, 79 pass and 80 do not. A page
    // blank in both renderings fails as well.
    const bool agrees = dark > 0 && differ * 100 < dark;
    if (agrees) ++agree;
    EXPECT_TRUE(agrees) << name << ": " << differ << " of " << dark << " dark pixels differ";
  }
  std::printf("clip: %d of %d pages agree\n", agree, pages);
  EXPECT_EQ(agree, pages);
}

}  // namespace vl::test
