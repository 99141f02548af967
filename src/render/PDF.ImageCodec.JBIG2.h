#pragma once
// JBIG2 images through the jbig2dec program, exchanging files in a private folder made for each
// image.
#include <string>

#include "render/PDF.ImageCodec.h"

namespace vl {

// jbig2dec in the program's own folder when it is there, else Debian's /usr/bin/jbig2dec.
std::string JBIG2DecoderPath();

// Reads a raw PBM (P4) file into the bitmap, 1 bits black, 0 bits white. Raises "Invalid PBM
// file" for another kind of file and "JBIG2 decoder: invalid size (%d x %d)" for a size it cannot
// hold.
bool LoadPbmToBitmap32(const std::string& AFileName, TBitmap32& ABitmap);

// Decodes the data (with the global segments, when given) into the bitmap; false with the reason
// when the decoder is missing, fails or writes nothing. Where it decodes the image but says it left a
// part of it out (a kind of segment it does not implement), the answer is true with that reason. The
// exchange files are gone afterwards.
bool DecodeJBIG2(const std::string& AData, const std::string* AGlobals, TBitmap32& ABitmap, UnicodeString& AError,
                 const std::function<bool()>& AStop = {});

class TPdfJBIG2ImageCodec : public TPdfCustomImageCodec {
 protected:
  bool DoDecodeImage() override;

 private:
  // The decoded data of the JBIG2Globals stream, when there is one.
  bool ReadGlobals(std::string& AGlobals);
  void ApplyDecodeArray();
};

}  // namespace vl
