/*
 * Loads and saves 32-bit bitmaps and does the pixel work around them: binarisation, skew
 * measurement, rotation, colour tests and trimming. Loading goes by the stream's first bytes: BMP
 * and PNG are decoded here through the raster library, and the other detected formats go to a
 * codec made by a registered factory, which is kept behind a lock. Saving goes by the configured
 * format instead and may first reduce the colours of the bitmap for TIFF, which uses the same
 * adaptive binarisation that callers can request directly. That binarisation compares each pixel
 * with the mean of its surroundings, read from a table of running sums, while the Otsu search
 * picks a cut from a histogram.
 */
#include "Bitmap32ImageConv.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <vector>

#include "RasterFormats.h"
#include "RasterLib_Png.h"
#include "RasterLib_PngBitmap32.h"
#include "RasterLib_Resamplers.h"
#include "RasterLib_Transforms.h"
#include "platform/KV_Classes.h"
#include "platform/KV_DateUtils.h"

namespace vl {

namespace {

// Lock guards Class: registration and lookup can come from different threads, so both take it
// before touching the pointer.
struct TImplRegistry {
  std::mutex Lock;
  TBitmap32ImageConvImplClass Class = nullptr;
};

// The registry is built on the first call, so a module that registers its codec during static
// initialisation finds it ready whatever the initialisation order.
TImplRegistry& ImplRegistry() {
  static TImplRegistry registry;
  return registry;
}

// In the default rounding mode halves go to the even neighbour: 12.5 gives 12 and 1.5 gives 2.
int32_t Nearest(double AValue) { return static_cast<int32_t>(std::nearbyint(AValue)); }

uint8_t Red(TColor32 C) { return static_cast<uint8_t>(C >> 16); }
uint8_t Green(TColor32 C) { return static_cast<uint8_t>(C >> 8); }
uint8_t Blue(TColor32 C) { return static_cast<uint8_t>(C); }
uint8_t Alpha(TColor32 C) { return static_cast<uint8_t>(C >> 24); }

// A spread of 1 between channels still counts as grey: (100, 101, 100) is no colour, (100, 102,
// 100) is one. Alpha plays no part.
bool IsColorPixel(TColor32 C) {
  const int r = Red(C), g = Green(C), b = Blue(C);
  return std::abs(r - g) > 1 || std::abs(r - b) > 1 || std::abs(g - b) > 1;
}

// The tolerance is one-sided: 0 to 2 pass as black, but white must be exactly 255, so 254 counts
// as grey.
bool IsBlackOrWhiteChannel(uint8_t AValue) { return AValue <= kBlackTolerance || AValue == 255; }

// Meaningful only after IsColorPixel has said no: pure green (0, 255, 0) has only extreme channels
// and would pass here as black or white.
bool IsGrayPixel(TColor32 C) {
  return !IsBlackOrWhiteChannel(Red(C)) || !IsBlackOrWhiteChannel(Green(C)) || !IsBlackOrWhiteChannel(Blue(C));
}

// Both sides are widened before the product, so a large bitmap does not overflow 32 bits.
size_t PixelCount(const TBitmap32& ABitmap) {
  return static_cast<size_t>(ABitmap.GetWidth()) * static_cast<size_t>(ABitmap.GetHeight());
}

bool Visible(TBitmap32& B, int32_t X, int32_t Y) { return (B.GetPixel(X, Y) >> 24) != 0; }

// Both ends are included; an empty range (X0 above X1) counts as clear.
bool RowClear(TBitmap32& B, int32_t Y, int32_t X0, int32_t X1) {
  for (int32_t x = X0; x <= X1; ++x)
    if (Visible(B, x, Y)) return false;
  return true;
}

bool ColumnClear(TBitmap32& B, int32_t X, int32_t Y0, int32_t Y1) {
  for (int32_t y = Y0; y <= Y1; ++y)
    if (Visible(B, X, y)) return false;
  return true;
}

// Index is the cell's position in the accumulator, from which CalcRotationAngle recovers the
// angle.
struct TVote {
  int32_t Count = 0;
  int32_t Index = 0;
};

// The 20 cells with the most votes, most first; an earlier cell stays before a later one of equal votes.
std::array<TVote, 20> GetBestLines(const std::vector<int32_t>& AAccumulator) {
  // Slots that no cell fills stay at 0 votes and index 0, since a cell without votes never passes
  // the test below.
  std::array<TVote, 20> best{};
  for (size_t cell = 0; cell < AAccumulator.size(); ++cell) {
    const int32_t votes = AAccumulator[cell];
    if (votes <= best.back().Count) continue;
    size_t at = best.size() - 1;
    // Insertion from the back. The strict comparison stops at an equal count, which keeps the
    // earlier cell in front.
    while (at > 0 && best[at - 1].Count < votes) {
      best[at] = best[at - 1];
      --at;
    }
    best[at] = {votes, static_cast<int32_t>(cell)};
  }
  return best;
}

}  // namespace

// At step k, omega is the share of the bins 0 to k - 1 and mu their weighted sum, so level k means
// "dark is below k". With half the pixels at 50 and half at 200, the mean is 126; at k = 51, omega
// is 0.5, mu 25.5 and v = 37.5² / 0.25 = 5625. The value stays the same up to k = 200, and the
// first maximum, 51, is returned.
int32_t OtsuThresholdLevel(const std::array<float, 256>& AP) {
  float mean = 0;
  for (int32_t i = 0; i < 256; ++i) mean += static_cast<float>(i + 1) * AP[static_cast<size_t>(i)];
  float best = 0, omega = 0, mu = 0;
  int32_t level = -1;
  for (int32_t k = 0; k < 256; ++k) {
    if (k > 0) {
      omega += AP[static_cast<size_t>(k - 1)];
      mu += static_cast<float>(k) * AP[static_cast<size_t>(k - 1)];
    }
    const float spread = omega * (1 - omega);
    const float difference = mean * omega - mu;
    // While one side holds no pixels the spread is 0 and the division is skipped. A histogram with
    // a single filled bin therefore never leaves level -1.
    const float v = spread > 0 ? difference * difference / spread : 0;
    if (v > best) best = v, level = k;
  }
  return level;
}

void RegisterBitmap32ImageConvImpl(TBitmap32ImageConvImplClass AClass) {
  std::lock_guard<std::mutex> lock(ImplRegistry().Lock);
  ImplRegistry().Class = AClass;
}

std::unique_ptr<TBitmap32ImageConvImpl> GetTBitmap32ImageConvImpl() {
  // The pointer is copied under the lock but called after its release, so a factory that itself
  // uses the registry does not deadlock.
  TBitmap32ImageConvImplClass create = nullptr;
  {
    std::lock_guard<std::mutex> lock(ImplRegistry().Lock);
    create = ImplRegistry().Class;
  }
  return create ? create() : nullptr;
}

bool TBitmap32ImageConv::DetectImageFormat(const UnicodeString& AFileName, TImageFormat& AImageFormat) {
  try {
    TFileStream stream(AFileName, TFileMode::fmOpenRead);
    return DetectImageFormat(stream, AImageFormat);
  } catch (const EStreamError&) {
    return false;
  }
}

bool TBitmap32ImageConv::DetectImageFormat(TStream& AStream, TImageFormat& AImageFormat) {
  AStream.SetPosition(0);
  uint8_t b[4] = {};
  const int64_t got = AStream.Read(b, 4);
  // Set back before the length check, so even a stream that is too short is returned at its start.
  // AImageFormat is written only when a signature matches.
  AStream.SetPosition(0);
  if (got < 4) return false;
  // TIFF stores the number 42 in the file's own byte order, so its third byte is 0x2A after "II"
  // and 0 after "MM".
  if (b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
    AImageFormat = TImageFormat::ifJpeg;
  else if (b[0] == 'G' && b[1] == 'I' && b[2] == 'F')
    AImageFormat = TImageFormat::ifGIF;
  else if (b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G')
    AImageFormat = TImageFormat::ifPng;
  else if (b[0] == 'B' && b[1] == 'M')
    AImageFormat = TImageFormat::ifBmp;
  else if ((b[0] == 'I' && b[1] == 'I' && b[2] == 0x2A) || (b[0] == 'M' && b[1] == 'M' && b[2] == 0))
    AImageFormat = TImageFormat::ifTiff;
  else
    return false;
  return true;
}

bool TBitmap32ImageConv::LoadFromFile(const UnicodeString& AFileName, TBitmap32& ABitmap32) {
  // No handler here: a stream error on opening passes to the caller, while SaveToFile turns it
  // into false.
  TFileStream stream(AFileName, TFileMode::fmOpenRead);
  return LoadFromStream(stream, ABitmap32);
}

bool TBitmap32ImageConv::LoadFromStream(TStream& AStream, TBitmap32& ABitmap32) {
  TImageFormat format{};
  if (!DetectImageFormat(AStream, format)) return false;
  switch (format) {
    case TImageFormat::ifBmp: {
      TBMPRasterFormat bmp;
      bmp.LoadImageFromStream(AStream, ABitmap32, 1, 0);
      return true;
    }
    case TImageFormat::ifPng: {
      TPortableNetworkGraphic32 png;
      png.LoadFromStream(AStream);
      png.AssignTo(ABitmap32);
      return true;
    }
    default:
      break;
  }
  // This looks at the configured format, not the detected one: a converter set to a vector format
  // hands nothing to the codec.
  switch (FConvConfig.ImageFormat) {
    case TImageFormat::ifEMF:
    case TImageFormat::ifSVG:
      return false;
    default:
      break;
  }
  std::unique_ptr<TBitmap32ImageConvImpl> impl = GetTBitmap32ImageConvImpl();
  AStream.SetPosition(0);
  // Without a registered codec impl is null, and the result is false rather than an exception.
  return impl && impl->LoadFromStream(ABitmap32, FConvConfig, AStream);
}

bool TBitmap32ImageConv::SaveToFile(TBitmap32& ABitmap32, const UnicodeString& AFilename) {
  try {
    TFileStream stream(AFilename, TFileMode::fmCreate);
    return SaveToStream(ABitmap32, stream);
  } catch (const EStreamError&) {
    return false;
  }
}

bool TBitmap32ImageConv::SaveToStream(TBitmap32& ABitmap32, TStream& AStream) {
  try {
    const TImageFormat format = FConvConfig.ImageFormat;
    if (format == TImageFormat::ifBmp && FConvConfig.BmpPixelFormat == TBmpPixelFormat::bpf32bit)
      return SaveAsBitmap(ABitmap32, AStream);
    if (format == TImageFormat::ifPng) return SaveAsPng(ABitmap32, AStream);
    if (format == TImageFormat::ifEMF || format == TImageFormat::ifSVG) return false;
    // The reduction works in place, so the caller's own bitmap is grey or black and white after
    // such a save.
    if (format == TImageFormat::ifTiff) {
      if (FConvConfig.TiffImageFormat == TTiffImageFormat::tifGrayscale) DownScaleBitmapColorSpace(ABitmap32, csGray);
      if (FConvConfig.TiffImageFormat == TTiffImageFormat::tifMonochrome)
        DownScaleBitmapColorSpace(ABitmap32, csBlackWhite);
    }
    std::unique_ptr<TBitmap32ImageConvImpl> impl = GetTBitmap32ImageConvImpl();
    // The size before encoding is kept because a codec's success counts only if the stream has
    // grown beyond it.
    const int64_t start = AStream.GetSize();
    return impl && impl->SaveToStream(ABitmap32, FConvConfig, AStream) && AStream.GetSize() > start;
  } catch (const std::exception&) {
    return false;
  }
}

bool TBitmap32ImageConv::SaveAsBitmap(TBitmap32& ABitmap32, TStream& AStream) {
  ABitmap32.SaveToStream(AStream, true);
  return true;
}

bool TBitmap32ImageConv::SaveAsPng(TBitmap32& ABitmap32, TStream& AStream) {
  TPortableNetworkGraphic32 png;
  // With PngCompress off the configured level is ignored and level 1 is used.
  png.SetCompressionLevel(FConvConfig.PngCompress ? FConvConfig.PngCompressionLevel : 1);
  png.Assign(ABitmap32);
  png.SetModifiedTime(Now());
  // The resolution is written only when both values are positive; otherwise the PNG gets none from
  // here.
  if (FConvConfig.DpiX > 0 && FConvConfig.DpiY > 0) {
    // Pixels per metre.
    png.SetPixelUnit(1);
    // An inch is 0.0254 m: 72 dpi gives 72 / 0.0254 = 2834.6, stored as 2835.
    png.SetPixelsPerUnitX(static_cast<uint32_t>(Nearest(FConvConfig.DpiX / 0.0254)));
    png.SetPixelsPerUnitY(static_cast<uint32_t>(Nearest(FConvConfig.DpiY / 0.0254)));
  }
  png.SaveToStream(AStream);
  return true;
}

namespace {

// The intensities of a bitmap and their integral image: each pixel against the window of the adaptive
// binarisation around it, a side of an eighth of the width.
class TThresholdWindows {
 public:
  // The intensities are copied out here, and nothing later reads the source. That is what lets
  // source and destination be one bitmap.
  explicit TThresholdWindows(const TBitmap32& ABitmap)
      : FWidth(ABitmap.GetWidth()), FHeight(ABitmap.GetHeight()), FIntensities(PixelCount(ABitmap)) {
    // Half the window's side, rounded twice: a width of 100 gives 12.5, then 12, then 6. The
    // height has no influence.
    FHalf = Nearest(Nearest(FWidth / 8.0) / 2.0);
    const TColor32* bits = ABitmap.GetBits();
    for (size_t i = 0; i < FIntensities.size(); ++i) FIntensities[i] = Intensity(bits[i]);
    // Sums wrap modulo 2^32; a window's sum is below that, so the differences stay exact.
    FIntegral.resize(FIntensities.size());
    for (int32_t y = 0; y < FHeight; ++y) {
      uint32_t row = 0;
      for (int32_t x = 0; x < FWidth; ++x) {
        const size_t i = Index(x, y);
        row += FIntensities[i];
        // The sum of this row so far plus the total of everything above it, so one pass fills the
        // table.
        FIntegral[i] = row + (y > 0 ? FIntegral[i - static_cast<size_t>(FWidth)] : 0u);
      }
    }
  }

  // AVisit(index, intensity × window size, window sum) for every pixel.
  template <typename Visit>
  void EachPixel(Visit AVisit) const {
    for (int32_t y = 0; y < FHeight; ++y) {
      const int32_t y1 = std::max(y - FHalf, 0), y2 = std::min(y + FHalf, FHeight - 1);
      for (int32_t x = 0; x < FWidth; ++x) {
        const int32_t x1 = std::max(x - FHalf, 0), x2 = std::min(x + FHalf, FWidth - 1);
        // The four-corner difference below leaves out column x1 and row y1, so the size is x2 - x1
        // by y2 - y1 without adding 1. With FHalf 6 and x = 50, x1 is 44 and x2 is 56, and the 12
        // columns 45 to 56 are summed. At the borders the window is clipped and count shrinks with
        // it.
        const int64_t count = int64_t{x2 - x1} * (y2 - y1);
        const uint32_t sum = At(x2, y2) - At(x2, y1) - At(x1, y2) + At(x1, y1);
        const size_t i = Index(x, y);
        // Passing intensity × count spares the visitor a division by the window size. The product
        // is formed in 64 bits.
        AVisit(i, static_cast<double>(FIntensities[i] * count), sum);
      }
    }
  }

 private:
  size_t Index(int32_t AX, int32_t AY) const {
    return static_cast<size_t>(AY) * static_cast<size_t>(FWidth) + static_cast<size_t>(AX);
  }
  uint32_t At(int32_t AX, int32_t AY) const { return FIntegral[Index(AX, AY)]; }

  int32_t FWidth, FHeight, FHalf = 0;
  std::vector<uint8_t> FIntensities;
  // The cell of (x, y) holds the sum of all intensities from (0, 0) to (x, y), both included.
  std::vector<uint32_t> FIntegral;
};

// A pixel turns white when it is lighter than AFactor times its window's mean.
void Binarise(const TThresholdWindows& AWindows, TBitmap32& ADestination, double AFactor) {
  TColor32* out = ADestination.GetBits();
  AWindows.EachPixel([&](size_t AIndex, double AWeighted, uint32_t ASum) {
    // With a window mean of 200 and a factor of 0.85 the cut is at 170: 171 turns white, 170 stays
    // black. Equality goes to black.
    out[AIndex] = AWeighted > ASum * AFactor ? 0xFFFFFFFFu : 0xFF000000u;
  });
  // The pixels were written straight through the bits pointer, so the change is reported once at
  // the end.
  ADestination.Changed();
}

// A pixel may be up to about 15 % darker than its window's mean and still turn white.
constexpr float kAdaptiveFactor = 0.85f;

// Otsu's level over the pixels' intensities relative to their window's mean, clipped at the mean: the
// ink of the page apart from its paper, however textured the paper is.
double PageFactor(const TThresholdWindows& AWindows, size_t APixels) {
  std::array<uint32_t, 256> histogram{};
  AWindows.EachPixel([&](size_t, double AWeighted, uint32_t ASum) {
    // A pixel at or above its window's mean lands in bin 255, one at half the mean in bin 127. A
    // window sum of 0 goes to bin 0 and avoids the division.
    ++histogram[ASum == 0 ? 0 : static_cast<size_t>(std::min(255.0, 255.0 * AWeighted / ASum))];
  });
  std::array<float, 256> p{};
  for (size_t i = 0; i < 256; ++i) p[i] = static_cast<float>(histogram[i]) / static_cast<float>(APixels);
  // A level of -1 becomes factor 0, with which any pixel of weighted intensity above 0 turns
  // white.
  return std::max(OtsuThresholdLevel(p), 0) / 255.0;
}

}  // namespace

void AdaptiveThreshold(TBitmap32& ASource, TBitmap32& ADestination) {
  if (PixelCount(ASource) == 0) return;
  // The windows must be built before SetSize and Binarise touch the destination, which may be the
  // source itself.
  const TThresholdWindows windows(ASource);
  ADestination.SetSize(ASource.GetWidth(), ASource.GetHeight());
  Binarise(windows, ADestination, static_cast<double>(kAdaptiveFactor));
}

void AdaptiveTextThreshold(TBitmap32& ASource, TBitmap32& ADestination) {
  const size_t n = PixelCount(ASource);
  if (n == 0) return;
  const TThresholdWindows windows(ASource);
  ADestination.SetSize(ASource.GetWidth(), ASource.GetHeight());
  // The page's factor can only lower the cut: a level of 128 gives 0.50 and is used, a level of
  // 230 gives 0.90 and the fixed 0.85 stays.
  Binarise(windows, ADestination, std::min(static_cast<double>(kAdaptiveFactor), PageFactor(windows, n)));
}

int32_t OtsuThresholding(TBitmap32& ABitmap, TBitmap32* ADestination) {
  const size_t n = PixelCount(ABitmap);
  std::array<uint32_t, 256> histogram{};
  const TColor32* bits = ABitmap.GetBits();
  for (size_t i = 0; i < n; ++i) ++histogram[Intensity(bits[i])];
  std::array<float, 256> p{};
  for (size_t i = 0; i < 256 && n > 0; ++i) p[i] = static_cast<float>(histogram[i]) / static_cast<float>(n);
  // A bitmap of one tone has no level; the threshold then is 0, no intensity lies below it, and
  // each pixel turns white whatever its tone.
  const int32_t threshold = std::max(OtsuThresholdLevel(p), 0);
  TBitmap32* target = &ABitmap;
  if (ADestination) {
    ADestination->Assign(ABitmap);
    target = ADestination;
  }
  TColor32* out = target->GetBits();
  for (size_t i = 0; i < n; ++i) {
    const TColor32 alpha = out[i] & 0xFF000000u;
    out[i] = Intensity(out[i]) < threshold ? alpha : alpha | 0x00FFFFFFu;
  }
  return threshold;
}

// A Hough transform: every lower edge pixel votes, for each candidate angle, for the line through
// it at that angle. Text baselines collect many votes in one cell, and the angles of the 20
// strongest cells are averaged. An empty bitmap gives 0 with 0 votes.
double CalcRotationAngle(TBitmap32& ABitmap, int32_t AMaxAngle, int32_t AThreshold, int32_t* ATopVotes) {
  if (ATopVotes) *ATopVotes = 0;
  const int32_t width = ABitmap.GetWidth(), height = ABitmap.GetHeight();
  if (width == 0 || height == 0 || !ABitmap.GetBits()) return 0;
  const double minAngle = -AMaxAngle;
  // Steps of a tenth of a degree, upper end excluded: an AMaxAngle of 10 gives 200 steps from
  // -10.0 to 9.9.
  const int32_t steps = Nearest(2.0 * AMaxAngle / 0.1);
  if (steps <= 0) return minAngle;
  // A line's distance y cos - x sin can be as low as about -width, so distances are shifted up by
  // the width to index the accumulator from 0.
  const int64_t minD = -int64_t{width};
  const int64_t rows = 2 * (int64_t{width} + height);
  std::vector<int32_t> accumulator(static_cast<size_t>(rows * steps), 0);
  std::vector<float> sines(static_cast<size_t>(steps)), cosines(static_cast<size_t>(steps));
  for (int32_t i = 0; i < steps; ++i) {
    const float theta = static_cast<float>((i * 0.1 + minAngle) * 0.017453292519943295);
    sines[static_cast<size_t>(i)] = std::sin(theta);
    cosines[static_cast<size_t>(i)] = std::cos(theta);
  }
  auto black = [&](int32_t x, int32_t y) { return Intensity(ABitmap.GetPixel(x, y)) < AThreshold; };
  for (int32_t y = 0; y + 1 < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      // Only a dark pixel with a light one directly below votes, which leaves the inside of dark
      // areas out. The last row has nothing below it and is not visited.
      if (!black(x, y) || black(x, y + 1)) continue;
      for (int32_t i = 0; i < steps; ++i) {
        const float t = static_cast<float>(y * static_cast<double>(cosines[static_cast<size_t>(i)]) -
                                           x * static_cast<double>(sines[static_cast<size_t>(i)]));
        const int64_t d = static_cast<int64_t>(std::trunc(static_cast<double>(t) - static_cast<double>(minD)));
        // Cells of one distance lie side by side, one per angle, so Index % steps gives the angle
        // back.
        if (d >= 0 && d < rows) ++accumulator[static_cast<size_t>(d * steps + i)];
      }
    }
  const std::array<TVote, 20> best = GetBestLines(accumulator);
  if (ATopVotes) *ATopVotes = best.front().Count;
  double sum = 0;
  // With 200 steps from -10, an index whose remainder is 100 stands for 0 degrees. Unfilled slots
  // have index 0 and add -AMaxAngle, so a page without votes averages to exactly that; ATopVotes
  // of 0 tells the case apart.
  for (const TVote& line : best) sum += (line.Index % steps) * 0.1 + minAngle;
  return sum / 20;
}

void RotateBitmap(TBitmap32& ASource, TBitmap32& ADestination, double AAngle) {
  // The angle is rounded to whole degrees for this test only: 0.4 gives a plain copy and 89.7 an
  // exact quarter turn, without resampling.
  const int32_t quarter = Nearest(AAngle);
  if (quarter % 90 == 0) {
    if (quarter == 0)
      ADestination.Assign(ASource);
    else if (quarter == 90)
      ASource.Rotate90(&ADestination);
    else if (quarter == 180)
      ASource.Rotate180(&ADestination);
    else if (quarter == 270)
      ASource.Rotate270(&ADestination);
    return;
  }
  const float w1 = static_cast<float>(ASource.GetWidth() - 1), h1 = static_cast<float>(ASource.GetHeight() - 1);
  TAffineTransformation transformation;
  transformation.SetSrcRect(FloatRect(0, 0, static_cast<float>(ASource.GetWidth()), static_cast<float>(ASource.GetHeight())));
  transformation.Clear();
  transformation.Rotate(w1 / 2, h1 / 2, static_cast<float>(AAngle));
  const float r = static_cast<float>(3.14159265358979 * AAngle / 180);
  // The bounding box of the turned rectangle: for w1 = 100, h1 = 50 and 30 degrees it is 86.6 + 25
  // = 111.6 wide and 50 + 43.3 = 93.3 high.
  const float newW = std::abs(std::cos(r) * w1) + std::abs(std::sin(r) * h1);
  const float newH = std::abs(std::sin(r) * w1) + std::abs(std::cos(r) * h1);
  // The turn is about the source's centre, so this shift moves the result to the centre of the
  // larger destination; without it corners would fall outside.
  transformation.Translate((newW - w1) / 2, (newH - h1) / 2);
  TNotifiedUpdate update(ADestination);
  ADestination.SetSize(static_cast<int32_t>(newW), static_cast<int32_t>(newH));
  // Filled after the resize and before the transform, because the turned source does not reach the
  // corners.
  ADestination.Clear(0xFF000000u);
  Transform(ADestination, ASource, transformation);
}

bool AlphaChannelUsed(const TBitmap32* ABitmap) {
  if (!ABitmap) return false;
  const TColor32* bits = ABitmap->GetBits();
  for (size_t i = 0, n = PixelCount(*ABitmap); i < n; ++i)
    if (Alpha(bits[i]) != 255) return true;
  return false;
}

// Pixels with alpha from 128 to 254 keep their partial alpha, and AColor is written with whatever
// alpha it carries.
void MakeOpaque(TBitmap32& ABitmap, TColor32 AColor) {
  TColor32* bits = ABitmap.GetBits();
  for (size_t i = 0, n = PixelCount(ABitmap); i < n; ++i)
    if (Alpha(bits[i]) < 128) bits[i] = AColor;
}

// The comparison includes alpha, so transparent white is not blank. A bitmap without pixels is.
bool IsBitmapBlankWhite(const TBitmap32& ABitmap) {
  const TColor32* bits = ABitmap.GetBits();
  for (size_t i = 0, n = PixelCount(ABitmap); i < n; ++i)
    if (bits[i] != 0xFFFFFFFFu) return false;
  return true;
}

void SetGrayScale(TBitmap32& ABitmap) {
  TColor32* bits = ABitmap.GetBits();
  for (size_t i = 0, n = PixelCount(ABitmap); i < n; ++i) {
    const TColor32 grey = Intensity(bits[i]);
    bits[i] = 0xFF000000u | grey << 16 | grey << 8 | grey;
  }
}

int32_t GetBitmapColorSpace(const TBitmap32* ABitmap) {
  if (!ABitmap) return csNoBitmap;
  int32_t space = csBlackWhite;
  const TColor32* bits = ABitmap->GetBits();
  for (size_t i = 0, n = PixelCount(*ABitmap); i < n; ++i) {
    if (IsColorPixel(bits[i])) return csColor;
    // Grey does not end the scan, since a later pixel may still be coloured; colour does.
    if (IsGrayPixel(bits[i])) space = csGray;
  }
  return space;
}

bool GetBitmapColorSpaceAndAlpha(const TBitmap32* ABitmap, int32_t& AColorSpace, bool& AHasAlpha) {
  AColorSpace = csNoBitmap;
  // On this exit AHasAlpha keeps the caller's value.
  if (!ABitmap || ABitmap->Empty()) return false;
  AColorSpace = csBlackWhite;
  AHasAlpha = false;
  const TColor32* bits = ABitmap->GetBits();
  for (size_t i = 0, n = PixelCount(*ABitmap); i < n; ++i) {
    if (Alpha(bits[i]) < 255) AHasAlpha = true;
    if (IsColorPixel(bits[i])) {
      AColorSpace = csColor;
      // The scan can stop early only when both answers are final: colour found and alpha found.
      if (AHasAlpha) break;
    } else if (AColorSpace == csBlackWhite && IsGrayPixel(bits[i])) {
      AColorSpace = csGray;
    }
  }
  return true;
}

void DownScaleBitmapColorSpace(TBitmap32& ABitmap, int32_t ATarget) {
  // The class numbers rise as colour is lost, so a black and white bitmap (3) asked for grey (2)
  // is left alone.
  if (GetBitmapColorSpace(&ABitmap) >= ATarget) return;
  if (ATarget == csGray) SetGrayScale(ABitmap);
  if (ATarget == csBlackWhite) AdaptiveThreshold(ABitmap, ABitmap);
}

int32_t GetTransparentImageBorder(TBitmap32& ABitmap, TRect& ARect) {
  if (ABitmap.Empty() || !ABitmap.GetBits()) return 0;
  const int32_t w = ABitmap.GetWidth(), h = ABitmap.GetHeight();
  // Corners are inclusive. Rows are trimmed first, so the column tests then look only at the rows
  // that remain.
  TRect r{0, 0, w - 1, h - 1};
  while (r.Top <= r.Bottom && RowClear(ABitmap, r.Top, r.Left, r.Right)) ++r.Top;
  while (r.Bottom >= r.Top && RowClear(ABitmap, r.Bottom, r.Left, r.Right)) --r.Bottom;
  if (r.Bottom >= r.Top) {
    while (r.Left <= r.Right && ColumnClear(ABitmap, r.Left, r.Top, r.Bottom)) ++r.Left;
    while (r.Right >= r.Left && ColumnClear(ABitmap, r.Right, r.Top, r.Bottom)) --r.Right;
  }
  // In a fully transparent bitmap Top runs past Bottom, and the column loops are skipped.
  if (r.Bottom < r.Top || r.Right < r.Left) {
    ARect = {0, 0, -1, -1};
    return 2;
  }
  ARect = r;
  return r.Left == 0 && r.Top == 0 && r.Right == w - 1 && r.Bottom == h - 1 ? 0 : 1;
}

void CutBitmap(TBitmap32& ABitmap, const TRect& ARect) {
  if (ABitmap.Empty() || ARect.Right - ARect.Left <= 0 || ARect.Bottom - ARect.Top <= 0) return;
  const TRect r{std::max(ARect.Left, 0), std::max(ARect.Top, 0), std::min(ARect.Right, ABitmap.GetWidth() - 1),
                std::min(ARect.Bottom, ABitmap.GetHeight() - 1)};
  // Both corners belong to the cut: Left 2 and Right 5 keep 4 columns. A rectangle wholly outside
  // the bitmap gives a size of 0 or less after clamping and is dropped below.
  const int32_t w = r.Right - r.Left + 1, h = r.Bottom - r.Top + 1;
  if (w <= 0 || h <= 0 || (w == ABitmap.GetWidth() && h == ABitmap.GetHeight())) return;
  TBitmap32 cut;
  cut.SetSize(w, h);
  // Copied row by row because the source's rows are longer than the cut's; the bitmap is replaced
  // only once the cut is complete.
  for (int32_t y = 0; y < h; ++y) std::copy_n(ABitmap.GetPixelPtr(r.Left, r.Top + y), w, cut.GetScanLine(y));
  ABitmap.Assign(cut);
}

}  // namespace vl
