#pragma once
// Page renderings compared with a reference renderer run as a black box (pdftoppm, mutool draw):
// both images are compared on their common top-left area by the mean absolute difference of R, G
// and B (0-255) and by the share of pixels where some channel differs by more than 64.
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

// How well the ink (pixels with a channel below 200) of two renderings of the same size agrees: the
// harmonic mean of the share of each one's ink within ATolerance pixels of the other's ink; 1 when
// neither has ink.
inline double InkOverlap(const TRgbImage& A, const TRgbImage& B, int32_t ATolerance = 2) {
  const int32_t w = std::min(A.Width, B.Width), h = std::min(A.Height, B.Height);
  const auto ink = [](const TRgbImage& I, int32_t x, int32_t y) {
    const uint8_t* p = &I.Rgb[(static_cast<size_t>(y) * I.Width + x) * 3];
    return p[0] < 200 || p[1] < 200 || p[2] < 200;
  };
  const auto near = [&](const TRgbImage& I, int32_t x, int32_t y) {
    for (int32_t dy = -ATolerance; dy <= ATolerance; ++dy)
      for (int32_t dx = -ATolerance; dx <= ATolerance; ++dx) {
        const int32_t nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < w && ny < h && ink(I, nx, ny)) return true;
      }
    return false;
  };
  int64_t inkA = 0, inkB = 0, hitA = 0, hitB = 0;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      if (ink(A, x, y)) ++inkA, hitA += near(B, x, y);
      if (ink(B, x, y)) ++inkB, hitB += near(A, x, y);
    }
  if (inkA == 0 && inkB == 0) return 1.0;
  if (inkA == 0 || inkB == 0) return 0.0;
  const double p = static_cast<double>(hitA) / inkA, r = static_cast<double>(hitB) / inkB;
  return p + r > 0 ? 2 * p * r / (p + r) : 0.0;
}

inline std::string DescribeDifference(const TPageDifference& D) {
  char text[96];
  std::snprintf(text, sizeof text, "mean %.2f, share %.2f %%%s", D.Mean, 100 * D.Share, D.SizeAgrees ? "" : ", size differs");
  return text;
}

}  // namespace vl::test
