#pragma once
// An image ready to be written as an image XObject: its size, components and encoded samples.
#include <cstdint>

#include "platform/KV_Strings.h"

namespace vl {

class TPdfImageData {
 public:
  void Assign(const TPdfImageData& ASource) { *this = ASource; }
  bool GetIsEmpty() const { return FWidth <= 0 || FHeight <= 0 || FData.empty(); }

  int32_t FWidth = 0;
  int32_t FHeight = 0;
  int32_t FBitsPerComponent = 8;
  UnicodeString FColorSpace = u"DeviceRGB";
  // The filter the samples are encoded with ("DCTDecode", "FlateDecode"), empty for raw samples.
  UnicodeString FFilter;
  RawByteString FData;
};

}  // namespace vl
