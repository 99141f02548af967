/*
 * Writes bitmaps as the pages of a TIFF on a stream and loads a TIFF image back into a bitmap. New
 * opens the file, each WriteImage sets the tags, packs the pixels strip by strip and lets libtiff
 * compress them, and Close finishes the file. The tags come before the first strip because libtiff
 * fixes the layout once data is written. Errors parked by TTiffHandle surface at the Check calls
 * between these steps.
 */
#include "TiffWrapper.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "TiffLibrary.h"
#include "platform/KV_SysUtils.h"
#include "platform/TempFileManager.h"
#include "raster/Bitmap32ImageConv.h"

namespace vl {

namespace {

constexpr int64_t kStripBytes = 262144;

struct TPageLayout {
  TTiffImageFormat Format;
  uint16_t Compression;
};

// Alpha decides first, so a grey bitmap with transparency becomes RGBA. Whatever is neither colour
// nor grey ends up as monochrome.
TTiffImageFormat AutoLayout(const TBitmap32& ABitmap) {
  int32_t space = csNoBitmap;
  bool alpha = false;
  GetBitmapColorSpaceAndAlpha(&ABitmap, space, alpha);
  if (alpha) return TTiffImageFormat::tifRGBAlpha;
  if (space == csColor) return TTiffImageFormat::tifRGB;
  return space == csGray ? TTiffImageFormat::tifGrayscale : TTiffImageFormat::tifMonochrome;
}

// The compression can overrule even an explicitly requested layout: tifRGB with cmFaxG4 becomes
// monochrome, since G4 codes one bit per pixel, and a one-channel layout with cmJPEG is widened to
// RGB. Callers must therefore go on with the returned format and not with the requested one.
TPageLayout ChooseLayout(const TBitmap32& ABitmap, TTiffImageFormat ARequested, TTIFFCompressionMethod AMethod) {
  TTiffImageFormat format = ARequested == TTiffImageFormat::tifAuto ? AutoLayout(ABitmap) : ARequested;
  const bool oneChannel = format == TTiffImageFormat::tifGrayscale || format == TTiffImageFormat::tifMonochrome;
  switch (AMethod) {
    case TTIFFCompressionMethod::cmNone:
      return {format, COMPRESSION_NONE};
    case TTIFFCompressionMethod::cmAdobeDeflate:
      return {format, COMPRESSION_ADOBE_DEFLATE};
    case TTIFFCompressionMethod::cmLZW:
      if (format == TTiffImageFormat::tifMonochrome) return {format, COMPRESSION_CCITTFAX4};
      return {format, COMPRESSION_LZW};
    case TTIFFCompressionMethod::cmJPEG:
      return {oneChannel ? TTiffImageFormat::tifRGB : format, COMPRESSION_JPEG};
    case TTIFFCompressionMethod::cmFaxG4:
      return {TTiffImageFormat::tifMonochrome, COMPRESSION_CCITTFAX4};
  }
  return {format, COMPRESSION_NONE};
}

int64_t BytesPerRow(TTiffImageFormat AFormat, int64_t AWidth) {
  switch (AFormat) {
    case TTiffImageFormat::tifRGBAlpha:
      return AWidth * 4;
    case TTiffImageFormat::tifGrayscale:
      return AWidth;
    case TTiffImageFormat::tifMonochrome:
      // Rounds up to whole bytes: a row of 10 pixels takes (10 + 7) / 8 = 2.
      return (AWidth + 7) / 8;
    default:
      return AWidth * 3;
  }
}

// One row of samples; monochrome rows come from a bitmap of black and white pixels.
void PackRow(const TColor32* ARow, int32_t AWidth, TTiffImageFormat AFormat, uint8_t* AOut) {
  switch (AFormat) {
    case TTiffImageFormat::tifRGBAlpha:
      for (int32_t x = 0; x < AWidth; ++x) {
        // Pixels hold alpha in the top byte, then red, green and blue, while the file wants alpha
        // last: 0x80112233 is written as 11 22 33 80.
        const TColor32 c = ARow[x];
        *AOut++ = static_cast<uint8_t>(c >> 16), *AOut++ = static_cast<uint8_t>(c >> 8);
        *AOut++ = static_cast<uint8_t>(c), *AOut++ = static_cast<uint8_t>(c >> 24);
      }
      break;
    case TTiffImageFormat::tifGrayscale:
      // The red byte stands for the grey value, as the three channels of a grey pixel are equal.
      for (int32_t x = 0; x < AWidth; ++x) *AOut++ = static_cast<uint8_t>(ARow[x] >> 16);
      break;
    case TTiffImageFormat::tifMonochrome:
      // Bits are only ever set below, and the strip buffer is reused, so the row must be cleared
      // or pixels of the previous strip would remain.
      std::fill(AOut, AOut + (AWidth + 7) / 8, 0);
      // The leftmost pixel is the highest bit: a white pixel at x = 10 sets 0x80 >> 2 = 0x20 in
      // byte 1. A set bit means white, in line with PHOTOMETRIC_MINISBLACK.
      for (int32_t x = 0; x < AWidth; ++x)
        if (((ARow[x] >> 16) & 0xFF) >= 128) AOut[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      break;
    default:
      for (int32_t x = 0; x < AWidth; ++x) {
        const TColor32 c = ARow[x];
        *AOut++ = static_cast<uint8_t>(c >> 16), *AOut++ = static_cast<uint8_t>(c >> 8), *AOut++ = static_cast<uint8_t>(c);
      }
  }
}

void SetSampleTags(const TTiffFunctions& F, TIFF* T, TTiffImageFormat AFormat) {
  const bool rgb = AFormat == TTiffImageFormat::tifRGB || AFormat == TTiffImageFormat::tifRGBAlpha;
  F.SetField(T, TIFFTAG_PHOTOMETRIC, rgb ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
  F.SetField(T, TIFFTAG_SAMPLESPERPIXEL, AFormat == TTiffImageFormat::tifRGBAlpha ? 4 : rgb ? 3 : 1);
  F.SetField(T, TIFFTAG_BITSPERSAMPLE, AFormat == TTiffImageFormat::tifMonochrome ? 1 : 8);
  F.SetField(T, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
}

int64_t RowsPerStrip(int64_t ARowBytes, int64_t AHeight, bool AJpeg) {
  // At least one row, however wide, and no more than the image has. An RGB row of 1000 pixels
  // takes 3000 bytes, which gives 262144 / 3000 = 87 rows. The row size must not be zero;
  // WriteImage rejects empty bitmaps beforehand.
  int64_t rows = std::clamp<int64_t>(kStripBytes / ARowBytes, 1, std::max<int64_t>(AHeight, 1));
  // JPEG works in blocks of 8 rows, so 87 becomes 88. The result may exceed the image height.
  if (AJpeg) rows = (rows / 8 + 1) * 8;
  return rows;
}

std::string DateTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The text has 19 characters, plus the terminating zero.
  char text[20] = {};
  std::strftime(text, sizeof text, "%Y:%m:%d %H:%M:%S", &local);
  return text;
}

}  // namespace

TTiffWrapper::TTiffWrapper() : FDescription(ProgramFolderName()) {}

TTiffWrapper::~TTiffWrapper() { Close(); }

// The stream must outlive the open file, because closing still writes to it. Without the library
// the call fails before Close, so a file already open stays open; if the new one cannot be opened,
// the old one is closed by then.
bool TTiffWrapper::New(TStream& AStream, int32_t APageCount) {
  if (!TiffLibrary()) return false;
  Close();
  auto handle = std::make_unique<TTiffHandle>(AStream, "w");
  if (!handle->Get()) return false;
  FTIFFHandle = std::move(handle);
  FPageCount = APageCount;
  return true;
}

void TTiffWrapper::Close() {
  if (FTIFFHandle) FTIFFHandle->Close();
  FTIFFHandle.reset();
}

bool TTiffWrapper::WriteImage(const TBitmap32* ABitmap, double XRes, double YRes, int32_t APageNo) {
  if (!FTIFFHandle) throw Exception(u"TIFF filename not assigned");
  if (!ABitmap || ABitmap->Empty()) return false;
  const TTiffFunctions& F = FTIFFHandle->Functions();
  TIFF* T = FTIFFHandle->Get();
  const int32_t width = ABitmap->GetWidth(), height = ABitmap->GetHeight();
  F.SetField(T, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
  F.SetField(T, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
  const TPageLayout layout = ChooseLayout(*ABitmap, FImageFormat, FCompressionMethod);
  // Must come before the predictor, a tag that libtiff accepts only once the LZW codec has been
  // selected.
  F.SetField(T, TIFFTAG_COMPRESSION, layout.Compression);
  if (layout.Compression == COMPRESSION_LZW) F.SetField(T, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  SetSampleTags(F, T, layout.Format);
  const int64_t rowBytes = BytesPerRow(layout.Format, width);
  const int64_t rowsPerStrip = RowsPerStrip(rowBytes, height, layout.Compression == COMPRESSION_JPEG);
  F.SetField(T, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(rowsPerStrip));
  if (XRes != 0 && YRes != 0) {
    F.SetField(T, TIFFTAG_XRESOLUTION, XRes);
    F.SetField(T, TIFFTAG_YRESOLUTION, YRes);
    F.SetField(T, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  }
  const std::string description = StringToUTF8(Trim(FDescription));
  if (!description.empty()) {
    F.SetField(T, TIFFTAG_SOFTWARE, description.c_str());
    F.SetField(T, TIFFTAG_IMAGEDESCRIPTION, description.c_str());
  }
  F.SetField(T, TIFFTAG_DATETIME, DateTimeText().c_str());
  // One check covers all the tags above, since the handle keeps the first error.
  FTIFFHandle->Check();
  // Pixels that are neither black nor white become one bit by the adaptive threshold.
  const TBitmap32* source = ABitmap;
  // Declared outside the block because source may point to it until the last strip is packed.
  TBitmap32 binarised;
  if (layout.Format == TTiffImageFormat::tifMonochrome && GetBitmapColorSpace(ABitmap) != csBlackWhite) {
    AdaptiveThreshold(const_cast<TBitmap32&>(*ABitmap), binarised);
    source = &binarised;
  }
  // Limited to the image height, since the rounding for JPEG can ask for more rows than exist.
  std::vector<uint8_t> strip(static_cast<size_t>(rowBytes * std::min<int64_t>(rowsPerStrip, height)));
  for (int64_t first = 0, index = 0; first < height; first += rowsPerStrip, ++index) {
    // The last strip takes what is left: 200 rows at 87 per strip are written as 87, 87 and 26.
    const int64_t rows = std::min<int64_t>(rowsPerStrip, height - first);
    for (int64_t r = 0; r < rows; ++r)
      PackRow(source->GetBits() + (first + r) * width, width, layout.Format, strip.data() + r * rowBytes);
    const tmsize_t written = F.WriteEncodedStrip(T, static_cast<uint32_t>(index), strip.data(), rows * rowBytes);
    FTIFFHandle->Check();
    // Reached with a negative count only if libtiff failed without reporting a message, as Check
    // would have thrown otherwise.
    if (written < 0) {
      Close();
      return false;
    }
  }
  // Pages are counted from 1 here and from 0 in the file, so page 1 of 3 is stored as 0 and 3.
  // WriteDirectory completes the page, and the next WriteImage starts a new one. With page number
  // 0 the directory stays pending until Close.
  if (APageNo != 0) {
    F.SetField(T, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    F.SetField(T, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(APageNo - 1), static_cast<uint16_t>(FPageCount));
    F.WriteDirectory(T);
    FTIFFHandle->Check();
  }
  return true;
}

bool LoadTiffFromStream(TStream& AStream, TBitmap32& ABitmap) {
  TTiffHandle handle(AStream, "r");
  if (!handle.Get()) return false;
  const TTiffFunctions& F = handle.Functions();
  // The zeros matter: GetField leaves a variable untouched when the tag is absent, and the size
  // test below then rejects the file.
  uint32_t width = 0, height = 0;
  F.GetField(handle.Get(), TIFFTAG_IMAGEWIDTH, &width);
  F.GetField(handle.Get(), TIFFTAG_IMAGELENGTH, &height);
  if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return false;
  ABitmap.SetSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
  auto* pixels = reinterpret_cast<uint32_t*>(ABitmap.GetBits());
  // The orientation puts the top row first, as the bitmap expects. The final 0 lets libtiff go on
  // after a damaged part, but Check still raises the error it reported. The bitmap has been
  // resized by now, so a failure does not bring back its former content.
  const bool read = F.ReadRGBAImageOriented(handle.Get(), width, height, pixels, ORIENTATION_TOPLEFT, 0) == 1;
  handle.Check();
  if (!read) return false;
  // Red in the low byte, alpha in the top one: swap red and blue.
  for (size_t i = 0, n = size_t{width} * height; i < n; ++i) {
    // Alpha and green keep their places: 0xFF332211 becomes 0xFF112233.
    const uint32_t c = pixels[i];
    pixels[i] = (c & 0xFF00FF00u) | (c & 0xFFu) << 16 | (c >> 16 & 0xFFu);
  }
  return true;
}

}  // namespace vl
