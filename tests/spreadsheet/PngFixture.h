/*
 * Builds a whole PNG in memory: the signature, a header, one compressed data chunk and an empty
 * end chunk, each framed by AppendPngChunk.
 */
#pragma once
// A PNG file of one colour, for the picture tests.
#include <zlib.h>

#include <cstdint>
#include <string>

#include "KV_Strings.h"

namespace vl::xls::fixture {

inline void AppendPngChunk(TBytes& file, const char* type, const TBytes& data) {
  const auto put32 = [&](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<uint8_t>(v >> shift));
  };
  put32(static_cast<uint32_t>(data.size()));
  // The CRC covers the type and the data but not the length, so its start is taken after the
  // length is written.
  const size_t start = file.size();
  file.insert(file.end(), type, type + 4);
  file.insert(file.end(), data.begin(), data.end());
  put32(static_cast<uint32_t>(crc32(0, file.data() + start, static_cast<uInt>(file.size() - start))));
}

inline TBytes SolidPng(uint32_t width, uint32_t height, uint8_t red, uint8_t green, uint8_t blue) {
  TBytes file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  TBytes header;
  for (uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<uint8_t>(v >> shift));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
  AppendPngChunk(file, "IHDR", header);
  TBytes raw;
  for (uint32_t y = 0; y < height; ++y) {
    // Each PNG row begins with a filter byte; 0 leaves the pixels as they are.
    raw.push_back(0);
    for (uint32_t x = 0; x < width; ++x) raw.insert(raw.end(), {red, green, blue});
  }
  // compressBound gives the worst case; compress then sets size to the real length, to which
  // packed is cut.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  TBytes packed(size);
  compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  packed.resize(size);
  AppendPngChunk(file, "IDAT", packed);
  AppendPngChunk(file, "IEND", {});
  return file;
}

}  // namespace vl::xls::fixture
