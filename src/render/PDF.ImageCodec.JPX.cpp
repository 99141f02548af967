/*
 * Decodes JPEG 2000 images through a library loaded on first need. ReadJpeg2000DIB opens the code
 * stream, lays out a buffer from the sizes the library reports, lets it decode there and turns
 * each pixel into a bitmap colour with TJ2KPixelConverter. The converter applies the Decode ranges
 * and the colour space and remembers the last colour. DoDecodeImage supplies the stream, space and
 * ranges, and draws the error image when decoding fails.
 */
#include "render/PDF.ImageCodec.JPX.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pdf/colour/PsColorSpace.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_SysUtils.h"
#include "platform/KV_System.Platform.h"
#include "platform/PdfProgress.h"
#include "platform/TranslateFmtStr.h"
#include "raster/RasterLib.h"
#include "render/PDF.J2KLibrary.h"

namespace vl {

namespace {

// Runs during static initialisation and enters the codec for the JPEG 2000 filter.
const bool JPXImageCodecRegistered = [] {
  RegisterImageCodec(TStreamFilter::sfJPeg2000, CreateImageCodec<TPdfJPXImageCodec>);
  return true;
}();

// Only marked for translation here; the translated text is fetched where the message is used.
const char16_t* const LibraryMissing = TextToTranslate(u"JPEG2000 Bibliothek konnte nicht geladen werden.");

// Closes the opened record however decoding ends.
class TJ2KOpened {
 public:
  // To be made only after a successful open, since the destructor closes the record without
  // asking.
  explicit TJ2KOpened(TJ2KImage& AImage) : FImage(AImage) {}
  ~TJ2KOpened() { J2K_Close(FImage); }
  TJ2KOpened(const TJ2KOpened&) = delete;
  TJ2KOpened& operator=(const TJ2KOpened&) = delete;

 private:
  TJ2KImage& FImage;
};

// The output layout: a byte per component, three for a one-component image that decodes to
// colour, four for three components, twice as many above 8 bits.
int32_t J2KBytesPerPixel(const TJ2KImage& AImage) {
  // At 8 bits, grey takes 1 byte, RGB 4 and CMYK 4; a one-component image with colour output also
  // takes 4. RGB at 16 bits takes 8.
  int32_t bytes = AImage.Components == 1 && (AImage.Flags & J2KFlagColourOutput) ? 3 : AImage.Components;
  if (bytes == 3) bytes = 4;
  return AImage.BitsPerComponent > 8 ? bytes * 2 : bytes;
}

// The component values of each decoded pixel through the space, into the bitmap.
class TJ2KPixelConverter {
 public:
  TJ2KPixelConverter(const TJ2KImage& AImage, TPsCustomColorSpace& ASpace, const TMaskRanges& ADecode)
      : FSpace(ASpace),
        FSampleBytes(AImage.BitsPerComponent > 8 ? 2 : 1),
        FComponents(std::min(ImageComponents(&ASpace), std::min(MaxImageComponents, AImage.BytesPerPixel / FSampleBytes))),
        FIndexed(ASpace.GetColorSpaceType() == TPsColorSpaceType::cstIndexed),
        FIndexTop((1 << std::clamp(AImage.BitsPerComponent, 1, 8)) - 1),
        FDecode(FIndexed ? ADecode : UnitRanges(ADecode)) {}

  TColor32 Convert(const uint8_t* APixel) {
    TPsColor color;
    // Of a two-byte sample only the first byte is used. FComponents is limited by the bytes of a
    // pixel, so a space with more components than the image does not read into the next pixel.
    for (int32_t c = 0; c < FComponents; ++c) color.Values[static_cast<size_t>(c)] = Value(APixel[c * FSampleBytes], c);
    // Neighbouring pixels are often equal, and this saves converting the same colour again.
    // FHaveLast keeps the first pixel from matching the initial FLast, for which no colour has
    // been computed.
    if (!FHaveLast || !(color == FLast)) {
      FLastPixel = Color32(FSpace.RenderColor(color));
      FLast = color;
      FHaveLast = true;
    }
    return FLastPixel;
  }

 private:
  uint8_t Value(uint8_t AByte, int32_t AComponent) const {
    const bool mapped = static_cast<size_t>(AComponent) < FDecode.size();
    if (FIndexed) {
      // Palette indexes are the samples as stored, mapped through index ranges.
      const double index = std::nearbyint(AByte * FIndexTop / 255.0);
      if (!mapped) return static_cast<uint8_t>(index);
      const TMaskRange& r = FDecode[static_cast<size_t>(AComponent)];
      // With 4 bits and a range from 15 to 0, index 3 becomes 15 - 3 = 12.
      return static_cast<uint8_t>(std::clamp(std::nearbyint(r.RangeFrom + index * (r.RangeTo - r.RangeFrom) / FIndexTop), 0.0, 255.0));
    }
    if (!mapped) return AByte;
    const TMaskRange& r = FDecode[static_cast<size_t>(AComponent)];
    // A range from 1 to 0 turns byte 0 into 255 and byte 255 into 0. The result is cut off, not
    // rounded, unlike that for the indexes above.
    return static_cast<uint8_t>(std::clamp(std::trunc(((r.RangeTo - r.RangeFrom) * AByte / 255 + r.RangeFrom) * 255), 0.0, 255.0));
  }

  TPsCustomColorSpace& FSpace;
  // The members are initialised in the order declared here, and it matters: FComponents is
  // computed from FSampleBytes, and FDecode depends on FIndexed.
  const int32_t FSampleBytes;
  const int32_t FComponents;
  const bool FIndexed;
  const int32_t FIndexTop;
  const TMaskRanges FDecode;
  TPsColor FLast;
  TColor32 FLastPixel = 0;
  bool FHaveLast = false;
};

bool SendProgress(const std::shared_ptr<IPdfProgress>& AProgress, int32_t AY, int32_t AHeight) {
  // Without a progress object nobody can abort, so the answer is to go on.
  if (!AProgress) return true;
  int32_t percent = 0;
  if (AHeight > 0) {
    const auto share = static_cast<float>(AY) / static_cast<float>(AHeight);
    // Row 500 of 2000 gives 25.
    percent = share < 0 ? 0 : share >= 1 ? 100 : static_cast<int32_t>(std::nearbyint(share * 100));
  }
  return AProgress->RaiseProgressDetailEvent(percent);
}

}  // namespace

bool ReadJpeg2000DIB(TMemoryStream& AStream, TPsCustomColorSpace* AColorSpace, const TMaskRanges& ADecode,
                     UnicodeString& AErrorText, TBitmap32& ABitmap, const std::shared_ptr<IPdfProgress>& AProgress) {
  if (AStream.GetSize() == 0) {
    AErrorText = u"Empty stream data";
    return false;
  }
  if (!JP2LibLoaded()) {
    // Set before loading is tried and not cleared when it succeeds, so the text has a meaning only
    // together with a false answer.
    AErrorText = TranslateText(LibraryMissing);
    if (!LoadJP2Lib()) return false;
  }
  if (J2K_GetVersion() < J2KRecordVersion) return false;
  TJ2KImage image;
  image.Version = J2KRecordVersion;
  // The converter looks the colours up in the space itself, so it needs the palette indexes and
  // not finished colours.
  if (AColorSpace && AColorSpace->GetColorSpaceType() == TPsColorSpaceType::cstIndexed) image.Flags = J2KFlagKeepIndexes;
  const std::string& data = AStream.Data();
  // The library answers 0 for success; anything else is its error code. The record is not closed
  // on this way out.
  if (const int32_t error = J2K_OpenMemory(reinterpret_cast<const uint8_t*>(data.data()), data.size(), image)) {
    AErrorText = Format(u"J2K_OpenMemory2: Errorcode %d", {error});
    return false;
  }
  const TJ2KOpened opened(image);
  // The layout depends on the component count and depth that opening filled in, so it can be set
  // only now, and must be set before decoding.
  image.BytesPerPixel = J2KBytesPerPixel(image);
  image.BytesPerRow = image.Width * image.BytesPerPixel;
  std::vector<uint8_t> buffer(static_cast<size_t>(image.BytesPerRow) * static_cast<size_t>(image.Height));
  image.Buffer = buffer.data();
  if (const int32_t error = J2K_DecodeA(image, "co=RGB")) {
    AErrorText = Format(u"J2K_Decode2: Errorcode %d", {error});
    return false;
  }
  // The size of the code stream replaces the one the bitmap had.
  ABitmap.SetSize(image.Width, image.Height);
  // Without a colour space the pixels are grey, RGB or CMYK by their component count.
  std::unique_ptr<TPsCustomColorSpace> device;
  TPsCustomColorSpace* space = AColorSpace;
  if (!space) {
    const int32_t components = image.Flags & J2KFlagColourOutput ? 3 : image.Components;
    // device owns the space made here until the function returns; a space passed in stays the
    // caller's.
    space = (device = CreateColorSpace(DeviceSpaceFor(components))).get();
  }
  TJ2KPixelConverter converter(image, *space, ADecode);
  // Has to precede the first Convert, and CleanUpRender has to follow the last one. The loop below
  // is left with break, not return, so that this holds after an abort too.
  space->PrepareRender();
  if (AProgress) AProgress->RaiseProgressDetailEvent(0);
  for (int32_t y = 0; y < image.Height; ++y) {
    // Checked at rows 0, 500, 1000 and so on. After an abort the rows drawn so far stay and the
    // function still answers true; the abort itself is passed on by the flag set below.
    if (y % 500 == 0 && !SendProgress(AProgress, y, image.Height)) break;
    const uint8_t* row = buffer.data() + static_cast<size_t>(y) * static_cast<size_t>(image.BytesPerRow);
    TColor32* line = ABitmap.GetScanLine(y);
    for (int32_t x = 0; x < image.Width; ++x) line[x] = converter.Convert(row + static_cast<size_t>(x) * image.BytesPerPixel);
  }
  space->CleanUpRender();
  if (AProgress) {
    AProgress->RaiseProgressDetailEvent(0);
    if (AProgress->CheckAbort()) AProgress->SetAbortFlag();
  }
  return true;
}

bool TPdfJPXImageCodec::DoDecodeImage() {
  const bool large = SystemPlatform().IsLargeSize(FBitmap->GetWidth(), FBitmap->GetHeight());
  if (large) FProgress->RaiseStatusDetailEvent(u"JPEG-2000 komprimiertes Bild wird erstellt...");
  FBitmap->ResetAlpha(255);
  FPdfStream->DecodeStream(false);
  TMemoryStream codeStream(FPdfStream->GetDecodedStream()->Data());
  UnicodeString error;
  // A smaller image gets no progress object, so it is drawn without reports and without a chance
  // to abort.
  const bool decoded = ReadJpeg2000DIB(codeStream, FColorSpace, ReadMaskRanges(ImageDecodeArray()), error, *FBitmap,
                                       large ? FProgress : nullptr);
  // With an empty text the error image is drawn but no error event is raised.
  if (!decoded) ShowErrorImage(TStreamFilter::sfJPeg2000, error);
  if (large) FProgress->RaiseStatusDetailEvent(u"");
  return decoded;
}

}  // namespace vl
