#pragma once
// CCITT fax images: the filter's parameters, the fax decoder and the sample unpacking.
#include "render/PDF.ImageCodec.h"

namespace vl {

class TTiffDecoder;

class TPdfCCITTFaxImageCodec : public TPdfCustomImageCodec {
 protected:
  bool DoDecodeImage() override;

 private:
  void ReadParameters(TTiffDecoder& ADecoder);
  // The message in the middle of a transparent white bitmap.
  void ShowMessageImage(const UnicodeString& AMessage);
};

}  // namespace vl
