/*
 * Decodes JPEG images with libjpeg and renders them into the codec's bitmap. DecodeJpegRows does
 * the library work and reports the outcome as a value; TDCTDecoder turns failures into exceptions,
 * which DoDecodeImage lets pass to its caller. DoDecodeImage then picks a colour space that fits
 * the decoded component count, renders the rows, and enlarges a frame smaller than the target.
 */
#include "render/PDF.ImageCodec.DCT.h"

#include <cstdio>
#include <memory>

#include "pdf/colour/PsColorSpace.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_SysUtils.h"
#include "platform/KV_System.Platform.h"
#include "platform/PdfProgress.h"
#include "platform/TranslateFmtStr.h"
#include "raster/RasterLib.h"
#include "render/JpegErrorManager.h"
#include "render/PDF.ImageRenderer.h"
#include "render/PDF.ImageStream.h"

namespace vl {

namespace {

const bool DCTImageCodecRegistered = [] {
  RegisterImageCodec(TStreamFilter::sfDCT, CreateImageCodec<TPdfDCTImageCodec>);
  return true;
}();

enum class TJpegOutcome { joDecoded, joFailed, joTooLarge };

struct TJpegRows {
  int32_t Width = 0, Height = 0, Components = 0;
  int ErrorCode = 0;
};

// Only trivially destructible objects live in this frame, which libjpeg's errors jump back into.
TJpegOutcome DecodeJpegRows(const std::string& AData, std::string& ARows, TJpegRows& AResult) {
  jpeg_decompress_struct info{};
  TJpegErrorManager error{};
  // The structure starts zeroed and gets its error handlers before anything else, so that even a
  // failure while creating the decompressor can be cleaned up below.
  info.err = JpegErrors(error);
  // Must be armed before the first library call that can fail. A fatal error returns here a second
  // time with a non-zero value.
  if (setjmp(error.Jump)) {
    AResult.ErrorCode = error.Public.msg_code;
    jpeg_destroy_decompress(&info);
    return TJpegOutcome::joFailed;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(AData.data()), static_cast<unsigned long>(AData.size()));
  jpeg_read_header(&info, TRUE);
  // Gives the output size before decompression starts, so the pixel limit is checked before memory
  // is taken for the rows.
  jpeg_calc_output_dimensions(&info);
  AResult.Width = static_cast<int32_t>(info.output_width);
  AResult.Height = static_cast<int32_t>(info.output_height);
  AResult.Components = info.output_components;
  const uint64_t rowBytes = uint64_t{info.output_width} * static_cast<uint64_t>(info.output_components);
  // The product is formed in 64 bits: 65500 by 65500 pixels is over 4.2 billion and would overflow
  // an int32_t.
  if (uint64_t{info.output_width} * info.output_height > static_cast<uint64_t>(MaxImagePixels)) {
    jpeg_destroy_decompress(&info);
    return TJpegOutcome::joTooLarge;
  }
  jpeg_start_decompress(&info);
  ARows.assign(static_cast<size_t>(rowBytes * info.output_height), '\0');
  while (info.output_scanline < info.output_height) {
    // Rows are packed without padding. With 10 pixels of 3 components a row takes 30 bytes, so row
    // 2 starts at byte 60.
    JSAMPROW row = reinterpret_cast<JSAMPROW>(ARows.data() + rowBytes * info.output_scanline);
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return TJpegOutcome::joDecoded;
}

// Leaves the alpha byte as it is: 0xFF102030 becomes 0xFFEFDFCF.
void InvertColours(TBitmap32& ABitmap) {
  TColor32* bits = ABitmap.GetBits();
  const int64_t count = int64_t{ABitmap.GetWidth()} * ABitmap.GetHeight();
  for (int64_t i = 0; i < count; ++i) bits[i] ^= 0x00FFFFFFu;
}

}  // namespace

void TDCTDecoder::Decode(TMemoryStream& ASourceStream, TMemoryStream& ADestStream) {
  TJpegRows rows;
  // The rows are written straight into the destination's own buffer, which is why the position is
  // set back only at the end.
  std::string& pixels = ADestStream.Data();
  pixels.clear();
  // The rows are allocated only after the size is checked, so a failed allocation is a plain C++
  // exception raised outside libjpeg's frames.
  const TJpegOutcome outcome = DecodeJpegRows(ASourceStream.Data(), pixels, rows);
  if (outcome == TJpegOutcome::joFailed) throw Exception(u"JPEG ERROR -- #" + IntToStr(rows.ErrorCode));
  if (outcome == TJpegOutcome::joTooLarge)
    throw Exception(TranslateFormat(u"Bild konnte nicht erzeugt werden (%d x %d Pixel).", {rows.Width, rows.Height}));
  FWidth = rows.Width;
  FHeight = rows.Height;
  FOutputComponents = rows.Components;
  ADestStream.SetPosition(0);
}

bool TPdfDCTImageCodec::DoDecodeImage() {
  const bool large = SystemPlatform().IsLargeSize(FBitmap->GetWidth(), FBitmap->GetHeight());
  if (large) FProgress->RaiseStatusDetailEvent(u"JPEG komprimiertes Bild wird erstellt...");
  FPdfStream->DecodeStream(false);
  TMemoryStream jpeg(FPdfStream->GetDecodedStream()->Data()), rows;
  TDCTDecoder decoder;
  decoder.Decode(jpeg, rows);
  const int32_t components = decoder.GetOutputComponents();
  TPsCustomColorSpace* space = FColorSpace;
  std::unique_ptr<TPsCustomColorSpace> created;
  const bool separation = FColorSpace && FColorSpace->GetColorSpaceType() == TPsColorSpaceType::cstSeparation;
  // A Separation space is compared by its own component count, other spaces by that of their base
  // space. Without a base space the colour space does not fit.
  const bool fits = FColorSpace && (separation ? FColorSpace->GetColorComponents() == components
                                               : FColorSpace->GetBaseColorSpace() &&
                                                     FColorSpace->GetBaseColorSpace()->GetColorComponents() == components);
  // A mismatch falls back to the device space for the decoded count. With any other count, such as
  // 2, the image's own space stays, and if there is none nothing is rendered.
  if (!fits && (components == 1 || components == 3 || components == 4)) {
    created = CreateColorSpace(DeviceSpaceFor(components));
    space = created.get();
  }
  // A frame smaller than the image's /Width and /Height is scaled up to them, as viewers do.
  TBitmap32* target = FBitmap;
  TBitmap32 frame;
  // Neither side may be larger and at least one must be smaller. For a target of 200 by 100, a
  // frame of 100 by 50 qualifies but one of 100 by 120 does not.
  const bool smaller = decoder.GetWidth() <= target->GetWidth() && decoder.GetHeight() <= target->GetHeight() &&
                       (decoder.GetWidth() < target->GetWidth() || decoder.GetHeight() < target->GetHeight());
  // The rendering steps draw into FBitmap, so it is pointed at the local frame for a while. If the
  // frame cannot be sized, they draw into the target directly.
  if (smaller && decoder.GetWidth() > 0 && decoder.GetHeight() > 0 &&
      frame.SetSize(decoder.GetWidth(), decoder.GetHeight()))
    FBitmap = &frame;
  bool decoded = false;
  if (space) {
    TPdfImageStream image(rows, FBitmap->GetWidth());
    PrepareImageStream(image);
    // The decoder's samples are bytes whatever the dictionary says.
    decoded = RenderImageStream(image, space, 8, TStreamFilter::sfDCT);
  }
  if (FBitmap != target) {
    // Restored whether or not rendering succeeded, because the frame ends with this function.
    FBitmap = target;
    if (decoded) TPdfImageRenderer::StretchNearest(*target, frame);
  }
  // Applies only where a Separation space was replaced by a device space. It comes after the
  // enlargement so that it covers the final pixels.
  if (created && separation) InvertColours(*FBitmap);
  if (large) FProgress->RaiseStatusDetailEvent(u"");
  return decoded;
}

}  // namespace vl
