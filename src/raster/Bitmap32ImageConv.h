#pragma once
// Operations on 32-bit bitmaps shared by the renderer and the exporters: loading and saving them in
// the image formats of the system, binarisation, skew detection and rotation, alpha and colour
// tests, and trimming of transparent borders.
#include <array>
#include <cstdint>
#include <memory>

#include "RasterLib.h"
#include "platform/ExportTypes.h"

namespace vl {

class TStream;

struct TBitmap32ImageConvConfig {
  TImageFormat ImageFormat = TImageFormat::ifBmp;
  int32_t JpgCompressionQuality = 90;
  TTIFFCompressionMethod TIFFCompression = TTIFFCompressionMethod::cmLZW;
  TTiffImageFormat TiffImageFormat = TTiffImageFormat::tifAuto;
  bool PngCompress = true;
  TBmpPixelFormat BmpPixelFormat = TBmpPixelFormat::bpf32bit;
  int32_t DpiX = 72;
  int32_t DpiY = 72;
  uint8_t PngCompressionLevel = 9;  // the zlib level while PngCompress is on
};

// The codecs of the formats that the raster library does not handle itself (JPEG, TIFF, JPEG 2000,
// GIF and BMP of other depths than 32 bits).
class TBitmap32ImageConvImpl {
 public:
  virtual ~TBitmap32ImageConvImpl() = default;
  virtual bool LoadFromStream(TBitmap32& ABitmap32, const TBitmap32ImageConvConfig& AConvConfig, TStream& AStream) = 0;
  virtual bool SaveToStream(TBitmap32& ABitmap32, const TBitmap32ImageConvConfig& AConvConfig, TStream& AStream) = 0;
};

using TBitmap32ImageConvImplClass = std::unique_ptr<TBitmap32ImageConvImpl> (*)();
// The codec module registers its class when it is loaded; the last registration holds.
void RegisterBitmap32ImageConvImpl(TBitmap32ImageConvImplClass AClass);
// A new instance of the registered class; nil when none is registered.
std::unique_ptr<TBitmap32ImageConvImpl> GetTBitmap32ImageConvImpl();

class TBitmap32ImageConv {
 public:
  // From the first four bytes; the stream is set back to its start.
  static bool DetectImageFormat(const UnicodeString& AFileName, TImageFormat& AImageFormat);
  static bool DetectImageFormat(TStream& AStream, TImageFormat& AImageFormat);

  // False for an undetected or unsupported format; errors of the codecs pass to the caller.
  bool LoadFromFile(const UnicodeString& AFileName, TBitmap32& ABitmap32);
  bool LoadFromStream(TStream& AStream, TBitmap32& ABitmap32);
  // False when the format cannot be written or nothing was written; errors give false too.
  bool SaveToFile(TBitmap32& ABitmap32, const UnicodeString& AFilename);
  bool SaveToStream(TBitmap32& ABitmap32, TStream& AStream);

  TBitmap32ImageConvConfig FConvConfig;

 private:
  bool SaveAsBitmap(TBitmap32& ABitmap32, TStream& AStream);
  bool SaveAsPng(TBitmap32& ABitmap32, TStream& AStream);
};

// ((C × 38400 + (C and $00FF00FF) × 1862221) mod 2^32) shr 24: about (77 R + 150 G + 28 B) / 256.
inline uint8_t Intensity(TColor32 C) {
  return static_cast<uint8_t>((C * 38400u + (C & 0x00FF00FFu) * 1862221u) >> 24);
}

// Integral-image binarisation: black or white, opaque. Source and destination may be one bitmap.
void AdaptiveThreshold(TBitmap32& ASource, TBitmap32& ADestination);
// The same with a stricter cut where the page's ink stands out more: the Otsu level of the pixels
// relative to their window's mean. A textured or noisy grey paper then leaves no specks.
void AdaptiveTextThreshold(TBitmap32& ASource, TBitmap32& ADestination);
// Otsu's choice over a histogram of intensities normalised to 1: levels counted from 1, the first
// strict maximum of the between-class variance; -1 when no level gives a variance above 0.
int32_t OtsuThresholdLevel(const std::array<float, 256>& AP);
// Binarises ADestination (a copy of the bitmap) or, without one, the bitmap itself, keeping alpha;
// the threshold chosen.
int32_t OtsuThresholding(TBitmap32& ABitmap, TBitmap32* ADestination = nullptr);
// The skew in degrees from -AMaxAngle to AMaxAngle by the lower edges of dark areas; -AMaxAngle when
// no edge votes. ATopVotes, when given, receives the votes of the best line.
double CalcRotationAngle(TBitmap32& ABitmap, int32_t AMaxAngle, int32_t AThreshold, int32_t* ATopVotes = nullptr);
// Turns the source about its centre into the destination, sized to hold it, on opaque black.
void RotateBitmap(TBitmap32& ASource, TBitmap32& ADestination, double AAngle);

bool AlphaChannelUsed(const TBitmap32* ABitmap);
// Pixels whose alpha is below 128 become the colour.
void MakeOpaque(TBitmap32& ABitmap, TColor32 AColor);
bool IsBitmapBlankWhite(const TBitmap32& ABitmap);
// Every pixel becomes opaque grey of its intensity.
void SetGrayScale(TBitmap32& ABitmap);

// Colour classes of the bitmap tests. A channel value up to kBlackTolerance counts as 0: opaque black
// composited over white comes out that close to black.
inline constexpr int32_t csNoBitmap = 0, csColor = 1, csGray = 2, csBlackWhite = 3;
inline constexpr uint8_t kBlackTolerance = 2;
int32_t GetBitmapColorSpace(const TBitmap32* ABitmap);
// False for no bitmap or an empty one.
bool GetBitmapColorSpaceAndAlpha(const TBitmap32* ABitmap, int32_t& AColorSpace, bool& AHasAlpha);
// Grey (class 2) or black and white (class 3) unless the bitmap is of that class already.
void DownScaleBitmapColorSpace(TBitmap32& ABitmap, int32_t ATarget);

// The rectangle of the visible (alpha not 0) pixels, corners included: 0 when it is the whole
// bitmap, 1 when a transparent border surrounds it, 2 with (0, 0, -1, -1) when nothing is visible.
// An empty bitmap gives 0 and leaves the rectangle as it is.
int32_t GetTransparentImageBorder(TBitmap32& ABitmap, TRect& ARect);
// Crops the bitmap in place to the rectangle, corners included; a rectangle one pixel wide or high,
// or one of the bitmap's size, changes nothing.
void CutBitmap(TBitmap32& ABitmap, const TRect& ARect);

}  // namespace vl
