#pragma once
// Baseline and progressive JPEG images through libjpeg.
#include <cstdint>

#include "render/PDF.ImageCodec.h"

namespace vl {

class TMemoryStream;

// Decodes a whole JPEG into rows of interleaved 8-bit components: 1 for grey, 3 for YCbCr or RGB
// data (as RGB), 4 for CMYK or YCCK data (as CMYK, values as stored).
class TDCTDecoder {
 public:
  // Raises "JPEG ERROR -- #<message code>" for data libjpeg cannot decode.
  void Decode(TMemoryStream& ASourceStream, TMemoryStream& ADestStream);

  int32_t GetWidth() const { return FWidth; }
  int32_t GetHeight() const { return FHeight; }
  int32_t GetOutputComponents() const { return FOutputComponents; }

 private:
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  int32_t FOutputComponents = 0;
};

class TPdfDCTImageCodec : public TPdfCustomImageCodec {
 protected:
  bool DoDecodeImage() override;
};

}  // namespace vl
