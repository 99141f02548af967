#pragma once
// The codec of every image whose data are plain samples: Flate, LZW, ASCII, run-length or none.
#include <memory>

#include "render/PDF.ImageCodec.h"

namespace vl {

class TByteReader;
class TStream;

class TPdfFlateImageCodec : public TPdfCustomImageCodec {
 protected:
  bool DoDecodeImage() override;

 private:
  void FlateDecodeProgress(TStream* ASender);
  // The predictor the stream layer left to the image: an inline image keeps its own, an XObject
  // only the TIFF predictor.
  int32_t RemainingPredictor();
  // The samples inflated as the rows are drawn, for a stream whose only filter is Flate and that
  // is not decoded yet; nothing where the whole data must be decoded first. The stream keeps its
  // encoded bytes.
  std::unique_ptr<TByteReader> StreamedSamples();
  bool RenderSamples(TPdfImageStream& AImage);
  // "Fehler beim Anzeigen einer Grafik (<message>)." as a status.
  void ReportDecodeFailure(const UnicodeString& AMessage);
};

}  // namespace vl
