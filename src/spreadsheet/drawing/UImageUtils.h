#pragma once
// Picture bytes typed by their signature, OLE headers taken off, pictures the store cannot keep
// converted to PNG, PNG and BMP decoded into 24-bit BMP files, and device-independent bitmaps turned
// into BMP files and back.
#include <cstdint>

#include "KV_Classes.h"
#include "KV_Strings.h"
#include "XlsAdapter_UEscherRecords.h"

namespace vl::xls {

struct TImageUtils {
  static TXlsImgType GetImageType(const TBytes& data, size_t offset = 0);
  // From the stream's position, which is kept.
  static TXlsImgType GetImageType(TStream& stream);
  // Strictly more bytes after the offset than the signature has, and they begin with it.
  static bool CompareHeader(const TBytes& data, const TBytes& signature, size_t offset);
  static TBytes StripOLEHeader(const TBytes& data);
  // Makes the picture storable; feInvalidImage when it stays unusable. keep_bitmaps keeps BMPs of
  // at most 24 bits.
  static void CheckImgValid(TBytes& data, TXlsImgType& kind, bool keep_bitmaps);
  // A BMP, GIF or TIFF picture decoded and encoded again as PNG; any other kind, or a picture that
  // does not decode, raises feInvalidImage. On failure data and kind are unchanged.
  static TBytes ImgConvert(const TBytes& data, TXlsImgType& kind);
  static bool Is32BitBitmap(const TBytes& data, size_t offset);
  static int32_t CalcBitOfs(const TBytes& data, size_t offset);
  static int32_t CalcBitsPerPixel(const TBytes& data, size_t offset);
  static TBytes DibToBmp(const TBytes& data, size_t offset);
  // The 14-byte file header that makes a BMP file of the device-independent bitmap at the offset.
  static TBytes DibFileHeader(const TBytes& data, size_t offset);
  // The bitmap with a 12-byte core header; false, writing nothing, when the bitmap header is cut short
  // or is neither a core header nor at least 40 bytes, the size lies outside 0 to 32766, or the pixels
  // are compressed.
  static bool BmpToDibCoreHeader(const TBytes& bmp, TStream& stream);
  // A BMP file with a 12-byte core header rewritten with the 40-byte header the raster reader takes;
  // other files unchanged.
  static TBytes CoreToInfoHeader(const TBytes& bmp);
  // A PNG or BMP picture decoded and written again as a BMP file of 24 bits per pixel with a 40-byte
  // header; feInvalidImage for other kinds and for pictures without pixels.
  static TBytes ToBitmap24(const TBytes& data);
  // The offset of the pixels from the start of a BMP file whose bitmap header is at offset: the file
  // header, the bitmap header, its colour masks and its colour table.
  static int64_t PixelDataOffset(const TBytes& data, size_t offset);
};

}  // namespace vl::xls
