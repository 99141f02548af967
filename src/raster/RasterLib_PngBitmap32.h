#pragma once
// PNG files to and from 32-bit bitmaps: the colour type is chosen from the pixels, every PNG colour
// type, bit depth and interlace method is decoded.
#include <functional>

#include "RasterLib.h"
#include "RasterLib_Png.h"
#include "RasterLib_PngCoder.h"

namespace vl {

using TPngProgressEvent = std::function<void(TObject* Sender, float Percent)>;

// The zlib level of the pictures that exports write: zlib's own default. Level 9 takes about three
// times as long on a scanned page, for a file about 1 % smaller.
constexpr uint8_t kExportPngCompressionLevel = 6;

class TCustomPngNonInterlacedDecoder : public TCustomPngDecoder {
 public:
  TCustomPngNonInterlacedDecoder(TStream& Stream, TChunkPngImageHeader& Header, const TChunkPngGamma* Gamma,
                                 const TChunkPngPalette* Palette, const TCustomPngTransparency* Transparency);
  void DecodeToScanline(TObject* Bitmap, const TScanLineCallback& ScanLineCallback) override;

 protected:
  virtual void TransferData(const uint8_t* Source, PColor32 Destination) = 0;
  uint32_t FBytesPerRow;
  uint32_t FRowByteSize;
};

class TCustomPngAdam7Decoder : public TCustomPngDecoder {
 public:
  TCustomPngAdam7Decoder(TStream& Stream, TChunkPngImageHeader& Header, const TChunkPngGamma* Gamma,
                         const TChunkPngPalette* Palette, const TCustomPngTransparency* Transparency);
  void DecodeToScanline(TObject* Bitmap, const TScanLineCallback& ScanLineCallback) override;

 protected:
  virtual void TransferData(int32_t Pass, const uint8_t* Source, PColor32 Destination) = 0;
};

class TCustomPngNonInterlacedEncoder : public TCustomPngEncoder {
 public:
  TCustomPngNonInterlacedEncoder(TStream& Stream, TChunkPngImageHeader& Header, const TChunkPngGamma* Gamma,
                                 const TChunkPngPalette* Palette, const TCustomPngTransparency* Transparency);
  void EncodeFromScanline(TObject* Bitmap, const TScanLineCallback& ScanLineCallback) override;
  // The first palette entry of the pixel's red, green and blue, -1 when none.
  int32_t ColorInPalette(TColor32 Color);

 protected:
  virtual void TransferData(const TColor32* Source, uint8_t* Destination) = 0;
  uint32_t FBytesPerRow;
  uint32_t FRowByteSize;

 private:
  std::vector<uint8_t> FWorkRow;
  std::vector<uint8_t> FOutputRow;
  TColor32 FLastColor = 0;
  int32_t FLastIndex = -2;
};

class TPortableNetworkGraphic32 : public TPortableNetworkGraphic {
 public:
  // Takes the bitmap's pixels with a colour type and bit depth chosen from them.
  void Assign(const TCustomBitmap32& Source);
  using TPortableNetworkGraphic::Assign;
  // Sizes the bitmap to the image and decodes into it.
  void AssignTo(TCustomBitmap32& Destination);
  // Decodes into the bitmap's rows; the bitmap must already hold the image's size.
  virtual void DrawToBitmap32(TCustomBitmap32& Bitmap);

  const TPngProgressEvent& GetProgress() const { return FProgressEvent; }
  void SetProgress(TPngProgressEvent Value) { FProgressEvent = std::move(Value); }
  // The bKGD colour, opaque; 0 without the chunk.
  TColor32 GetBackground() const;

 protected:
  virtual PColor32 RasterLibScanline(TObject* Bitmap, int32_t Y);
  virtual PColor32 RasterLibScanlineProgress(TObject* Bitmap, int32_t Y);

 private:
  TPngProgressEvent FProgressEvent;
};

// The bitmap as a PNG at the level of the pictures that exports write.
void SaveExportPng(const TCustomBitmap32& ABitmap, TStream& AStream);

}  // namespace vl
