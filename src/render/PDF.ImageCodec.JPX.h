#pragma once
// JPEG 2000 images through the JPEG 2000 library loaded at run time.
#include <memory>

#include "render/PDF.ImageCodec.h"
#include "render/PDF.ImageStream.h"

namespace vl {

class TMemoryStream;

// Decodes the code stream into the bitmap, sized to the code stream's own size, through the
// space (by the component count without one) and the Decode ranges; false with a message, when
// there is one, when it cannot.
bool ReadJpeg2000DIB(TMemoryStream& AStream, TPsCustomColorSpace* AColorSpace, const TMaskRanges& ADecode,
                     UnicodeString& AErrorText, TBitmap32& ABitmap, const std::shared_ptr<IPdfProgress>& AProgress);

class TPdfJPXImageCodec : public TPdfCustomImageCodec {
 protected:
  bool DoDecodeImage() override;
};

}  // namespace vl
