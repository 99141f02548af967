#pragma once
// Sheet background pictures until the drawing layer's picture helpers exist: BMP and PNG found by
// their signatures, bitmap files and device-independent bitmaps turned into each other, and
// conversion between BMP and PNG through the raster library.
#include <cstdint>

#include "KV_Strings.h"

namespace vl::xls::PictureStandIn {

constexpr int32_t kPng = 3, kBmp = 4, kUnknown = 8;

int32_t GetImageType(const TBytes& data);
// Whether the bitmap file at the offset has more than 24 bits per pixel.
bool Is32BitBitmap(const TBytes& data, size_t offset);
// A bitmap file: the device-independent bitmap at the offset with a file header in front; empty when
// its header is cut short.
TBytes DibToBmp(const TBytes& data, size_t offset);
// The device-independent bitmap of a bitmap file with a 12-byte core header; false when the info header
// is shorter than 12 bytes, the size lies outside 0 to 32766, or the pixels are compressed.
bool BmpToDibCoreHeader(const TBytes& bmp, TBytes& dib);
// PNG, or the bitmap file of 24 bits per pixel, of a picture; type kUnknown and no bytes when it
// cannot be decoded.
TBytes ToPng(const TBytes& data, int32_t& type);
TBytes ToBmp24(const TBytes& data, int32_t& type);

}  // namespace vl::xls::PictureStandIn
