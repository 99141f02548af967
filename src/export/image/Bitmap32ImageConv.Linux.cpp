/*
 * Converts between the 32-bit bitmap and encoded streams, with one load or save function per
 * format and two dispatching methods at the end. Loading picks the decoder by what the stream
 * contains, while saving follows the configured format. The C libraries shape the code: libjpeg
 * reports errors by jumping back, and giflib reads and writes through callbacks that must not let
 * exceptions out. Unsupported formats and most codec failures come back as false, whereas stream
 * errors outside the giflib callbacks may still be thrown.
 */
#include "Bitmap32ImageConv.Linux.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gif_lib.h>

#include "TiffWrapper.h"
#include "platform/IncrementalWindowsBitmap.h"
#include "platform/KV_Classes.h"
#include "render/JpegErrorManager.h"
#include "render/PDF.ImageCodec.DCT.h"
#include "render/PDF.J2KLibrary.h"

namespace vl {

namespace {

// The constant exists for its initialiser, which registers the factory during static
// initialisation.
const bool ImplRegistered = [] {
  RegisterBitmap32ImageConvImpl([] { return std::unique_ptr<TBitmap32ImageConvImpl>(new TBitmap32ImageConvImplLinux); });
  return true;
}();

// Packs the pixels as R, G, B without row padding and drops alpha, the layout that both the JPEG
// and the JPEG 2000 encoder are given. The pixel 0xFF102030 becomes the bytes 10 20 30.
std::string RgbRows(const TBitmap32& ABitmap) {
  const size_t n = static_cast<size_t>(ABitmap.GetWidth()) * static_cast<size_t>(ABitmap.GetHeight());
  std::string rgb(3 * n, '\0');
  const TColor32* bits = ABitmap.GetBits();
  for (size_t i = 0; i < n; ++i) {
    rgb[3 * i] = static_cast<char>(bits[i] >> 16);
    rgb[3 * i + 1] = static_cast<char>(bits[i] >> 8);
    rgb[3 * i + 2] = static_cast<char>(bits[i]);
  }
  return rgb;
}

// Only trivially destructible objects live in this frame, which libjpeg's errors jump back into. The
// encoded bytes are malloc'ed by libjpeg; the caller frees them.
bool EncodeJpegRows(const std::string& ARgb, const TBitmap32ImageConvConfig& AConfig, int32_t AWidth, int32_t AHeight,
                    unsigned char*& AOutput, unsigned long& AOutputSize) {
  // Zeroed, so that jpeg_destroy_compress has nothing to release if creation itself fails.
  jpeg_compress_struct info{};
  TJpegErrorManager error{};
  info.err = JpegErrors(error);
  // setjmp returns 0 when called and another value when a libjpeg error jumps here. It has to be
  // armed before the first library call that can fail.
  if (setjmp(error.Jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  // With a null buffer and size 0 from the caller, libjpeg allocates the memory and enlarges it as
  // needed.
  jpeg_mem_dest(&info, &AOutput, &AOutputSize);
  info.image_width = static_cast<JDIMENSION>(AWidth);
  info.image_height = static_cast<JDIMENSION>(AHeight);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space and also reset the density, so the colour space is set
  // before this call and quality and density after it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, std::clamp(AConfig.JpgCompressionQuality, 0, 100), TRUE);
  info.density_unit = 1;
  // The density fields are 16 bits wide, and unit 1 means dots per inch. A DPI of 0 becomes 1.
  info.X_density = static_cast<UINT16>(std::clamp(AConfig.DpiX, 1, 65535));
  info.Y_density = static_cast<UINT16>(std::clamp(AConfig.DpiY, 1, 65535));
  jpeg_start_compress(&info, TRUE);
  const size_t rowBytes = 3 * static_cast<size_t>(AWidth);
  // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE*>(ARgb.data() + rowBytes * info.next_scanline));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

// The image is encoded in memory first, so a failed encoding leaves AStream untouched. The buffer
// belongs to malloc and is released with free, not delete.
bool SaveJpeg(const TBitmap32& ABitmap, const TBitmap32ImageConvConfig& AConfig, TStream& AStream) {
  unsigned char* output = nullptr;
  unsigned long size = 0;
  const bool encoded = EncodeJpegRows(RgbRows(ABitmap), AConfig, ABitmap.GetWidth(), ABitmap.GetHeight(), output, size);
  if (encoded) AStream.WriteBuffer(output, static_cast<int64_t>(size));
  std::free(output);
  return encoded;
}

bool LoadJpeg(TBitmap32& ABitmap, TStream& AStream) {
  TMemoryStream jpeg(ReadRemaining(AStream)), rows;
  TDCTDecoder decoder;
  decoder.Decode(jpeg, rows);
  const int32_t components = decoder.GetOutputComponents();
  ABitmap.SetSize(decoder.GetWidth(), decoder.GetHeight());
  const auto* p = reinterpret_cast<const uint8_t*>(rows.Data().data());
  TColor32* bits = ABitmap.GetBits();
  for (size_t i = 0, n = static_cast<size_t>(decoder.GetWidth()) * static_cast<size_t>(decoder.GetHeight()); i < n;
       ++i, p += components) {
    // One component means grey, so all three channels start from it; with three or four components
    // they are replaced below. For the CMYK bytes 0, 255, 255, 0 the result is pure red: 255 * 255
    // / 255 = 255 for r and 0 for the others.
    uint32_t r = p[0], g = p[0], b = p[0];
    if (components == 3) {
      g = p[1], b = p[2];
    } else if (components == 4) {
      // CMYK as stored.
      r = (255 - p[0]) * (255 - p[3]) / 255, g = (255 - p[1]) * (255 - p[3]) / 255, b = (255 - p[2]) * (255 - p[3]) / 255;
    }
    bits[i] = 0xFF000000u | r << 16 | g << 8 | b;
  }
  return true;
}

bool SaveJpeg2000(const TBitmap32& ABitmap, TStream& AStream) {
  if (!LoadJP2Lib()) return false;
  std::string encoded;
  // The temporary string from RgbRows lives until the end of the whole condition, so the pointer
  // stays valid during the call.
  if (J2K_EncodeLossless(reinterpret_cast<const uint8_t*>(RgbRows(ABitmap).data()), ABitmap.GetWidth(),
                         ABitmap.GetHeight(), encoded) != 0)
    return false;
  AStream.WriteString(encoded);
  return true;
}

bool SaveTiff(const TBitmap32& ABitmap, const TBitmap32ImageConvConfig& AConfig, TStream& AStream) {
  TTiffWrapper writer;
  if (!writer.New(AStream, 1)) return false;
  // Format and compression must be set before WriteImage. Close also runs when writing failed.
  writer.FImageFormat = AConfig.TiffImageFormat;
  writer.FCompressionMethod = AConfig.TIFFCompression;
  const bool written = writer.WriteImage(&ABitmap, AConfig.DpiX, AConfig.DpiY, 0);
  writer.Close();
  return written;
}

// Bits per pixel, with 0 for formats that SaveBmpRows refuses.
int32_t BmpBits(TBmpPixelFormat AFormat) {
  switch (AFormat) {
    case TBmpPixelFormat::bpf1bit:
      return 1;
    case TBmpPixelFormat::bpf8bit:
      return 8;
    case TBmpPixelFormat::bpf24bit:
      return 24;
    case TBmpPixelFormat::bpf32bit:
      return 32;
    default:
      return 0;
  }
}

// 8 bits hold the intensity and 1 bit the adaptive threshold's black and white.
bool SaveBmpRows(const TBitmap32& ABitmap, TBmpPixelFormat AFormat, TStream& AStream) {
  const int32_t bits = BmpBits(AFormat);
  if (bits == 0) return false;
  // Greyscale and threshold work on a copy, because the caller's bitmap must keep its colours. A
  // bitmap that is already black and white skips the threshold.
  TBitmap32 prepared;
  prepared.Assign(ABitmap);
  if (bits == 8) SetGrayScale(prepared);
  if (bits == 1 && GetBitmapColorSpace(&prepared) != csBlackWhite) AdaptiveThreshold(prepared, prepared);
  TIncrementalWindowsBitmap writer;
  writer.InitializeWrite(&AStream, prepared.GetWidth(), prepared.GetHeight(), bits,
                         TIncrementalWindowsBitmapRowOrder::roBottomUp);
  // Rows go out in file order, last row first, to agree with roBottomUp.
  for (int32_t y = prepared.GetHeight() - 1; y >= 0; --y) writer.Write(prepared.GetScanLine(y), prepared.GetWidth());
  return writer.FinalizeWrite();
}

// An exception must not pass through giflib's C frames. Returning fewer bytes than asked makes the
// library report an error instead.
int GifWrite(GifFileType* AGif, const GifByteType* ABuffer, int ACount) {
  try {
    static_cast<TStream*>(AGif->UserData)->WriteBuffer(ABuffer, ACount);
    return ACount;
  } catch (const std::exception&) {
    return 0;
  }
}

int GifRead(GifFileType* AGif, GifByteType* ABuffer, int ACount) {
  try {
    return static_cast<int>(static_cast<TStream*>(AGif->UserData)->Read(ABuffer, ACount));
  } catch (const std::exception&) {
    return 0;
  }
}

// The palette of at most 256 colours is made by giflib's median cut.
bool SaveGif(const TBitmap32& ABitmap, TStream& AStream) {
  const int32_t width = ABitmap.GetWidth(), height = ABitmap.GetHeight();
  // GIF stores its dimensions in 16 bits.
  if (width > 65535 || height > 65535) return false;
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  std::vector<GifByteType> red(n), green(n), blue(n), indexes(n);
  const TColor32* bits = ABitmap.GetBits();
  for (size_t i = 0; i < n; ++i) {
    red[i] = static_cast<GifByteType>(bits[i] >> 16);
    green[i] = static_cast<GifByteType>(bits[i] >> 8);
    blue[i] = static_cast<GifByteType>(bits[i]);
  }
  int mapSize = 256;
  std::vector<GifColorType> colours(256);
  if (GifQuantizeBuffer(static_cast<unsigned>(width), static_cast<unsigned>(height), &mapSize, red.data(), green.data(),
                        blue.data(), indexes.data(), colours.data()) == GIF_ERROR)
    return false;
  // GifMakeMapObject accepts only powers of two, so the full 256 entries are passed even if the
  // quantiser lowered mapSize.
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  int error = 0;
  GifFileType* gif = EGifOpen(&AStream, GifWrite, &error);
  // The screen descriptor, the image descriptor and then the lines must be written in this order;
  // the first failure stops the rest.
  bool ok = gif && map && EGifPutScreenDesc(gif, width, height, 8, 0, map) != GIF_ERROR &&
            EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) != GIF_ERROR;
  for (int32_t y = 0; ok && y < height; ++y)
    ok = EGifPutLine(gif, indexes.data() + static_cast<size_t>(y) * static_cast<size_t>(width), width) != GIF_ERROR;
  // Closing writes the trailer and frees the handle, so it also runs after a failure. The map is
  // freed separately, since giflib keeps its own copy.
  if (gif && EGifCloseFile(gif, &error) == GIF_ERROR) ok = false;
  if (map) GifFreeMapObject(map);
  return ok;
}

// The first image, placed on a transparent canvas of the screen's size.
bool DecodeGif(GifFileType& AGif, TBitmap32& ABitmap) {
  if (DGifSlurp(&AGif) == GIF_ERROR || AGif.ImageCount < 1) return false;
  const SavedImage& image = AGif.SavedImages[0];
  // The image's own palette takes precedence over the global one.
  const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : AGif.SColorMap;
  if (!map || AGif.SWidth <= 0 || AGif.SHeight <= 0) return false;
  GraphicsControlBlock control{};
  // Without a graphics control extension the next call leaves control as it is, and no index
  // equals this value.
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  DGifSavedExtensionToGCB(&AGif, 0, &control);
  ABitmap.SetSize(AGif.SWidth, AGif.SHeight);
  ABitmap.Clear(0);
  const GifImageDesc& d = image.ImageDesc;
  for (int y = 0; y < d.Height; ++y)
    for (int x = 0; x < d.Width; ++x) {
      // Raster indexes are relative to the image, not the screen: with Left 5, column 2 lands at
      // 7. Skipped pixels, whether transparent, without a palette entry or outside the screen,
      // keep the cleared value 0.
      const int index = image.RasterBits[static_cast<size_t>(y) * static_cast<size_t>(d.Width) + static_cast<size_t>(x)];
      const int px = d.Left + x, py = d.Top + y;
      if (index == control.TransparentColor || index >= map->ColorCount || px >= AGif.SWidth || py >= AGif.SHeight)
        continue;
      const GifColorType& c = map->Colors[index];
      ABitmap.SetPixel(px, py, 0xFF000000u | TColor32{c.Red} << 16 | TColor32{c.Green} << 8 | c.Blue);
    }
  return true;
}

bool LoadGif(TBitmap32& ABitmap, TStream& AStream) {
  int error = 0;
  GifFileType* gif = DGifOpen(&AStream, GifRead, &error);
  if (!gif) return false;
  bool decoded = false;
  // The handle is closed on both paths; an exception, such as one from allocating the canvas, goes
  // on to the caller afterwards.
  try {
    decoded = DecodeGif(*gif, ABitmap);
  } catch (...) {
    DGifCloseFile(gif, &error);
    throw;
  }
  DGifCloseFile(gif, &error);
  return decoded;
}

}  // namespace

bool TBitmap32ImageConvImplLinux::LoadFromStream(TBitmap32& ABitmap32, const TBitmap32ImageConvConfig& AConvConfig,
                                                 TStream& AStream) {
  // The configured format matters only for this refusal; the decoder is chosen from the detected
  // one.
  if (AConvConfig.ImageFormat == TImageFormat::ifEMF || AConvConfig.ImageFormat == TImageFormat::ifSVG) return false;
  TImageFormat format{};
  if (!TBitmap32ImageConv::DetectImageFormat(AStream, format)) return false;
  switch (format) {
    case TImageFormat::ifJpeg:
      return LoadJpeg(ABitmap32, AStream);
    case TImageFormat::ifGIF:
      return LoadGif(ABitmap32, AStream);
    case TImageFormat::ifTiff:
      return LoadTiffFromStream(AStream, ABitmap32);
    default:
      return false;
  }
}

bool TBitmap32ImageConvImplLinux::SaveToStream(TBitmap32& ABitmap32, const TBitmap32ImageConvConfig& AConvConfig,
                                               TStream& AStream) {
  // Refusing an empty bitmap here spares the encoders zero dimensions.
  if (ABitmap32.Empty()) return false;
  switch (AConvConfig.ImageFormat) {
    case TImageFormat::ifJpeg:
      return SaveJpeg(ABitmap32, AConvConfig, AStream);
    case TImageFormat::ifTiff:
      return SaveTiff(ABitmap32, AConvConfig, AStream);
    case TImageFormat::ifJPeg2000:
      return SaveJpeg2000(ABitmap32, AStream);
    case TImageFormat::ifGIF:
      return SaveGif(ABitmap32, AStream);
    case TImageFormat::ifBmp:
      return SaveBmpRows(ABitmap32, AConvConfig.BmpPixelFormat, AStream);
    default:
      return false;
  }
}

}  // namespace vl
