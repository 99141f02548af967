#pragma once
// Page renderings compared with a reference renderer run as a black box (pdftoppm, mutool draw):
// both images are compared on their common top-left area by the mean absolute difference of R, G
// and B (0-255) and by the share of pixels where some channel differs by more than 64.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "raster/RasterLib.h"

namespace vl::test {

struct TRgbImage {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Rgb;  // three bytes a pixel, rows from the top
};

// The red, green and blue bytes of the pixel at AX, AY (inside the image).
inline const uint8_t* PixelAt(const TRgbImage& AImage, int32_t AX, int32_t AY) {
  return &AImage.Rgb[(static_cast<size_t>(AY) * AImage.Width + AX) * 3];
}

// A binary 8-bit PPM (P6).
inline bool ParsePpm(const std::string& AData, TRgbImage& AImage) {
  int width = 0, height = 0, maxValue = 0, consumed = 0;
  if (std::sscanf(AData.c_str(), "P6 %d %d %d%n", &width, &height, &maxValue, &consumed) != 3 || maxValue != 255 ||
      width <= 0 || height <= 0)
    return false;
  const size_t start = static_cast<size_t>(consumed) + 1, size = size_t{3} * width * height;
  if (AData.size() < start + size) return false;
  AImage.Width = width;
  AImage.Height = height;
  AImage.Rgb.assign(AData.begin() + static_cast<std::ptrdiff_t>(start),
                    AData.begin() + static_cast<std::ptrdiff_t>(start + size));
  return true;
}

// Writes a binary 8-bit PPM, to look at a difference.
inline bool WritePpm(const std::filesystem::path& AFile, const TRgbImage& AImage) {
  std::FILE* f = std::fopen(AFile.string().c_str(), "wb");
  if (!f) return false;
  std::fprintf(f, "P6\n%d %d\n255\n", AImage.Width, AImage.Height);
  const bool written = std::fwrite(AImage.Rgb.data(), 1, AImage.Rgb.size(), f) == AImage.Rgb.size();
  return std::fclose(f) == 0 && written;
}

// The red, green and blue of a bitmap; alpha is left out.
inline TRgbImage RgbOfBitmap(TBitmap32& ABitmap) {
  TRgbImage image;
  image.Width = ABitmap.GetWidth();
  image.Height = ABitmap.GetHeight();
  image.Rgb.reserve(size_t{3} * image.Width * image.Height);
  for (int32_t y = 0; y < image.Height; ++y)
    for (int32_t x = 0; x < image.Width; ++x) {
      const TColor32 c = ABitmap.GetPixel(x, y);
      image.Rgb.insert(image.Rgb.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    }
  return image;
}

struct TPageDifference {
  bool SizeAgrees = false;  // widths and heights differ by at most one pixel
  double Mean = 0;          // mean |ours - reference| over R, G and B, 0-255
  double Share = 0;         // share of pixels with a channel differing by more than 64
  int64_t Pixels = 0;       // compared pixels
};

// Our pixel (x, y) against the reference's (x + dx, y + dy), leaving out a border of the given width.
inline TPageDifference ComparePages(const TRgbImage& AOurs, const TRgbImage& AReference, int32_t dx = 0, int32_t dy = 0,
                                    int32_t ABorder = 0) {
  TPageDifference d;
  d.SizeAgrees = std::abs(AOurs.Width - AReference.Width) <= 1 && std::abs(AOurs.Height - AReference.Height) <= 1;
  const int32_t w = std::min(AOurs.Width, AReference.Width), h = std::min(AOurs.Height, AReference.Height);
  const int32_t x0 = std::max(ABorder, -dx), x1 = std::min(w - ABorder, w - dx);
  const int32_t y0 = std::max(ABorder, -dy), y1 = std::min(h - ABorder, h - dy);
  if (x1 <= x0 || y1 <= y0) return d;
  int64_t sum = 0, differing = 0;
  for (int32_t y = y0; y < y1; ++y) {
    const uint8_t* a = AOurs.Rgb.data() + size_t{3} * y * AOurs.Width;
    const uint8_t* b = AReference.Rgb.data() + size_t{3} * (y + dy) * AReference.Width + 3 * dx;
    for (int32_t x = 3 * x0; x < 3 * x1; x += 3) {
      int largest = 0;
      for (int c = 0; c < 3; ++c) {
        const int diff = std::abs(int(a[x + c]) - int(b[x + c]));
        sum += diff;
        largest = std::max(largest, diff);
      }
      if (largest > 64) ++differing;
    }
  }
  d.Pixels = int64_t{x1 - x0} * (y1 - y0);
  d.Mean = double(sum) / (3.0 * double(d.Pixels));
  d.Share = double(differing) / double(d.Pixels);
  return d;
}

// For renderings whose tile phases and shading edges round differently: the reference shifted by
// up to one pixel each way, the outer pixel border left out; the smallest mean counts.
inline TPageDifference ComparePagesWithShift(const TRgbImage& AOurs, const TRgbImage& AReference) {
  TPageDifference best;
  bool first = true;
  for (int32_t dy = -1; dy <= 1; ++dy)
    for (int32_t dx = -1; dx <= 1; ++dx) {
      const TPageDifference d = ComparePages(AOurs, AReference, dx, dy, 1);
      if (d.Pixels > 0 && (first || d.Mean < best.Mean)) best = d, first = false;
    }
  return best;
}

// The bars of agreement: pages with text allow for the replaced fonts.
inline bool PagesAgree(const TPageDifference& D, bool AWithText) {
  return D.SizeAgrees && D.Pixels > 0 && D.Mean <= (AWithText ? 6.0 : 3.0) && D.Share <= (AWithText ? 0.06 : 0.02);
}

// pdfinfo's page count of a file; 0 when it names none.
inline int32_t PdfPageCount(const std::filesystem::path& AFile) {
  const std::string info = RunReferenceTool({"pdfinfo", AFile.string()}, AFile).Output;
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
}

// Whether pdftoppm's picture of the page (from 1) stands in the default Letter size for a media box of
// four zeros, where the page is 3 by 3 units: its size and pixels are then no reference.
inline bool ReferenceOfAZeroBox(const TRgbImage& AReference, const std::filesystem::path& AFile, int32_t APage,
                                int32_t ADpi) {
  return std::abs(AReference.Width - 612 * ADpi / 72) <= 1 && std::abs(AReference.Height - 792 * ADpi / 72) <= 1 &&
         RawPageBoxes(AFile, APage - 1).value_or(TRawPageBoxes{}).ZeroMediaBox;
}

// pdftoppm's rendering of one page (from 1) of the crop box without annotations; cached by the input.
inline bool PdftoppmPage(const std::filesystem::path& AFile, int32_t APage, int32_t ADpi, TRgbImage& AImage) {
  const std::string page = std::to_string(APage);
  const TProgramResult result = RunReferenceTool({"pdftoppm", "-r", std::to_string(ADpi), "-cropbox", "-hide-annotations",
                                                  "-f", page, "-l", page, "-singlefile", AFile.string()},
                                                 AFile);
  return result.ExitCode == 0 && ParsePpm(result.Output, AImage);
}

// mutool's rendering of one page (from 1), which follows the ISO formulas of the non-separable blend modes.
inline bool MutoolPage(const std::filesystem::path& AFile, int32_t APage, int32_t ADpi, TRgbImage& AImage) {
  const TProgramResult result = RunReferenceTool(
      {"mutool", "draw", "-q", "-r", std::to_string(ADpi), "-c", "rgb", "-F", "ppm", "-o", "-", AFile.string(),
       std::to_string(APage)},
      AFile);
  return result.ExitCode == 0 && ParsePpm(result.Output, AImage);
}

// Ink: a pixel some channel of which is darker than 160. Each image's ink, dilated by ARadius pixels,
// covers a share of the other's ink on the common top-left area; the smaller share. 1 when neither
// has ink.
inline double InkOverlap(const TRgbImage& A, const TRgbImage& B, int32_t ARadius = 2) {
  const int32_t width = std::min(A.Width, B.Width), height = std::min(A.Height, B.Height);
  if (width <= 0 || height <= 0) return 0;
  const auto ink = [width, height](const TRgbImage& AImage) {
    std::vector<uint8_t> mask(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        const uint8_t* p = PixelAt(AImage, x, y);
        mask[static_cast<size_t>(y) * width + x] = std::min({p[0], p[1], p[2]}) < 160;
      }
    return mask;
  };
  const auto dilated = [width, height, ARadius](const std::vector<uint8_t>& AMask) {
    std::vector<uint8_t> rows(AMask.size()), result(AMask.size());
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        for (int32_t d = -ARadius; d <= ARadius && !rows[static_cast<size_t>(y) * width + x]; ++d)
          if (x + d >= 0 && x + d < width && AMask[static_cast<size_t>(y) * width + x + d]) rows[static_cast<size_t>(y) * width + x] = 1;
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        for (int32_t d = -ARadius; d <= ARadius && !result[static_cast<size_t>(y) * width + x]; ++d)
          if (y + d >= 0 && y + d < height && rows[static_cast<size_t>(y + d) * width + x]) result[static_cast<size_t>(y) * width + x] = 1;
    return result;
  };
  const std::vector<uint8_t> a = ink(A), b = ink(B), wideA = dilated(a), wideB = dilated(b);
  const auto covered = [](const std::vector<uint8_t>& AInk, const std::vector<uint8_t>& AOther) {
    size_t total = 0, hit = 0;
    for (size_t i = 0; i < AInk.size(); ++i)
      if (AInk[i]) {
        ++total;
        hit += AOther[i];
      }
    return total == 0 ? 1.0 : static_cast<double>(hit) / static_cast<double>(total);
  };
  return std::min(covered(a, wideB), covered(b, wideA));
}

// A PNG file as a PPM image, through ImageMagick; the area from (ALeft, ATop) of the given size when one is given.
inline bool PngImage(const std::filesystem::path& AFile, TRgbImage& AImage, int32_t ALeft = 0, int32_t ATop = 0,
                     int32_t AWidth = 0, int32_t AHeight = 0) {
  std::vector<std::string> args = {"convert", AFile.string()};
  if (AWidth > 0)
    args.insert(args.end(), {"-crop", std::to_string(AWidth) + "x" + std::to_string(AHeight) + "+" +
                                          std::to_string(ALeft) + "+" + std::to_string(ATop),
                             "+repage"});
  args.insert(args.end(), {"-background", "white", "-flatten", "-depth", "8", "ppm:-"});
  const TProgramResult result = RunProgram(args);
  return result.ExitCode == 0 && ParsePpm(result.Output, AImage);
}

// The pale yellow pixels of a highlighter's mark and the dark ink pixels within the rectangle of AImage.
struct TMarkPixels {
  int32_t Yellow = 0, Ink = 0;
};

inline TMarkPixels CountMarkPixels(const TRgbImage& AImage, int32_t ALeft, int32_t ATop, int32_t AWidth,
                                   int32_t AHeight) {
  TMarkPixels pixels;
  for (int32_t y = ATop; y < std::min(ATop + AHeight, AImage.Height); ++y)
    for (int32_t x = ALeft; x < std::min(ALeft + AWidth, AImage.Width); ++x) {
      const uint8_t* p = PixelAt(AImage, x, y);
      pixels.Yellow += p[0] > 240 && p[1] > 240 && p[2] < 170;
      pixels.Ink += std::max({p[0], p[1], p[2]}) < 90;
    }
  return pixels;
}

inline std::string DescribeDifference(const TPageDifference& D) {
  char text[96];
  std::snprintf(text, sizeof text, "mean %.2f, share %.2f %%%s", D.Mean, 100 * D.Share, D.SizeAgrees ? "" : ", size differs");
  return text;
}

}  // namespace vl::test
