/*
 * Decodes CCITT fax images into the codec's bitmap. DoDecodeImage collects the parameters, lets
 * TTiffDecoder expand the data into packed samples, and passes these through an image stream to
 * the shared rendering step. An exception on that way is reported, its message is drawn into the
 * bitmap and the result is false.
 */
#include "render/PDF.ImageCodec.CCITTFax.h"

#include <algorithm>
#include <memory>

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Stream.h"
#include "pdf/colour/PsColorSpace.h"
#include "platform/KV_SysUtils.h"
#include "platform/PdfProgress.h"
#include "raster/RasterLib.h"
#include "render/PDF.ImageStream.h"
#include "render/PDF.TiffDecoder.h"

namespace vl {

namespace {

const bool CCITTFaxImageCodecRegistered = [] {
  RegisterImageCodec(TStreamFilter::sfCCITTFax, CreateImageCodec<TPdfCCITTFaxImageCodec>);
  return true;
}();

}  // namespace

void TPdfCCITTFaxImageCodec::ReadParameters(TTiffDecoder& ADecoder) {
  TPdfDictionary& dictionary = *FPdfStream->GetDictionary();
  ADecoder.FRows = dictionary.LookupIntegerDef(u"Height", 0);
  TPdfDictionary* params = nullptr;
  if (TPdfStreamFilter* filter = FPdfStream->GetFilterList()->GetFilterByType(TStreamFilter::sfCCITTFax))
    params = filter->GetDecodeParams();
  // A dictionary under the short key used by inline images takes precedence over the filter's own
  // parameters.
  if (auto* inlineParams = dynamic_cast<TPdfDictionary*>(dictionary.LookupAndResolve(u"DP"))) params = inlineParams;
  if (!params || params->GetCount() == 0) {
    // Without parameters the bitmap gives the size, and the coding options keep the decoder's
    // initial values.
    ADecoder.FColumns = FBitmap->GetWidth();
    ADecoder.FRows = FBitmap->GetHeight();
  } else {
    ADecoder.FColumns = params->LookupIntegerDef(u"Columns", ADecoder.FColumns);
    // Only a positive count replaces the image height: with Height 100, Rows 0 leaves 100 and Rows
    // 80 gives 80.
    if (const int32_t rows = params->LookupIntegerDef(u"Rows", 0); rows > 0) ADecoder.FRows = rows;
    ADecoder.FEncoding = params->LookupIntegerDef(u"K", ADecoder.FEncoding);
    ADecoder.FEndOfLine = params->LookupBooleanDef(u"EndOfLine", ADecoder.FEndOfLine);
    ADecoder.FEndOfBlock = params->LookupBooleanDef(u"EndOfBlock", ADecoder.FEndOfBlock);
    ADecoder.FBlack = params->LookupBooleanDef(u"BlackIs1", ADecoder.FBlack);
    ADecoder.FByteAlign = params->LookupBooleanDef(u"EncodedByteAlign", ADecoder.FByteAlign);
  }
  // Rows below the bitmap are never shown.
  ADecoder.FRows = std::min(ADecoder.FRows, FBitmap->GetHeight());
  ADecoder.FBitsPerComponent = dictionary.LookupIntegerDef(u"BitsPerComponent", 1);
}

// Enlarges the font from 8 until the text with 10 pixels to spare fills the width, or the size
// reaches the bitmap's height.
void TPdfCCITTFaxImageCodec::ShowMessageImage(const UnicodeString& AMessage) {
  FBitmap->Clear(0x00FFFFFFu);
  TBitmapFont font = FBitmap->GetFont();
  font.Size = 8;
  FBitmap->SetFont(font);
  // An empty message would let the font grow for ever: it stops at the bitmap's height.
  while (FBitmap->TextWidth(AMessage) + 10 < FBitmap->GetWidth() && font.Size < std::max(8, FBitmap->GetHeight())) {
    font.Size += 1;
    FBitmap->SetFont(font);
  }
  // A message wider than the bitmap gets a negative start: width 100 and text 140 give -20, so it
  // overhangs both sides equally.
  FBitmap->Textout((FBitmap->GetWidth() - FBitmap->TextWidth(AMessage)) / 2,
                   (FBitmap->GetHeight() - FBitmap->TextHeight(AMessage)) / 2, AMessage);
}

bool TPdfCCITTFaxImageCodec::DoDecodeImage() {
  // Stands outside the try block, so an exception from here goes to the caller and no message is
  // drawn.
  FPdfStream->DecodeStream(false);
  TTiffDecoder decoder(FProgress);
  try {
    ReadParameters(decoder);
    decoder.LoadFromStream(*FPdfStream->GetDecodedStream());
    // An abort is not an error, so nothing is reported or drawn.
    if (FProgress->GetAborted()) return false;
    TPdfImageStream image(decoder.GetOutputStream(), FBitmap->GetWidth());
    PrepareImageStream(image);
    // Fax data are bilevel: without a colour space they are grey.
    std::unique_ptr<TPsCustomColorSpace> gray;
    TPsCustomColorSpace* space = FColorSpace;
    if (!space) space = (gray = CreateColorSpace(TPsColorSpaceType::cstDeviceGray)).get();
    // A bit depth of zero or less fails here without rendering.
    return decoder.FBitsPerComponent > 0 &&
           RenderImageStream(image, space, decoder.FBitsPerComponent, TStreamFilter::sfCCITTFax);
  } catch (const Exception& error) {
    CodecError(error.Message(), TStreamFilter::sfCCITTFax);
    ShowMessageImage(error.Message());
    return false;
  }
}

}  // namespace vl
