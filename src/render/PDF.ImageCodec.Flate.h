#pragma once
// The codec of every image whose data are plain samples: Flate, LZW, ASCII, run-length or none.
#include "render/PDF.ImageCodec.h"

namespace vl {

class TStream;

class TPdfFlateImageCodec : public TPdfCustomImageCodec {
 protected:
  bool DoDecodeImage() override;

 private:
  void FlateDecodeProgress(TStream* ASender);
  // The predictor the stream layer left to the image: an inline image keeps its own, an XObject
  // only the TIFF predictor.
  int32_t RemainingPredictor();
};

}  // namespace vl
