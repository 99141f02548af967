/*
 * Keeps the table from stream filter to codec class and the parts the image codecs share. Codecs
 * enter themselves at start-up and are looked up by filter, with a lock around each access to the
 * table. The base class finds the Decode array and decode parameters, sets up the image stream
 * before drawing, and judges the result by the number of rows drawn. Errors go to the progress
 * object, and a failed image can be replaced by a crossed-out frame.
 */
#include "render/PDF.ImageCodec.h"

#include <map>
#include <mutex>

#include "pdf/colour/PsColorSpace.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_SysUtils.h"
#include "platform/PdfProgress.h"
#include "platform/TranslateFmtStr.h"
#include "raster/RasterLib.h"
#include "render/PDF.ImageStream.h"

namespace vl {

namespace {

struct TImageCodecClassList {
  std::mutex Lock;
  std::map<TStreamFilter, TPdfImageCodecClass> FDictionary;
};

TImageCodecClassList& ImageCodecClasses() {
  // Built at the first call, so a codec registering from another source file's static initialiser
  // finds the table ready whatever the order of initialisation.
  static TImageCodecClassList list;
  return list;
}

}  // namespace

UnicodeString StreamFilterToString(TStreamFilter AFilter) {
  // The names must stand in the order of the TStreamFilter values, as the value is the index. One
  // outside the table gives "Unbekannt"; a negative one becomes a huge index and does too.
  static constexpr const char16_t* Names[] = {u"Unbekannt", u"ASCIIHex", u"RunLength", u"ASCII85", u"LZW", u"CCITTFax",
                                              u"DCT",       u"Flate",    u"JBig2",     u"JPeg2000", u"Crypt"};
  const auto index = static_cast<size_t>(AFilter);
  return index < std::size(Names) ? Names[index] : Names[0];
}

void RegisterImageCodec(TStreamFilter AFilter, TPdfImageCodecClass AClass) {
  std::lock_guard<std::mutex> lock(ImageCodecClasses().Lock);
  // A second registration for the same filter replaces the first.
  ImageCodecClasses().FDictionary[AFilter] = AClass;
}

TPdfImageCodecClass FindImageCodecClass(TStreamFilter AFilter) {
  std::lock_guard<std::mutex> lock(ImageCodecClasses().Lock);
  const auto found = ImageCodecClasses().FDictionary.find(AFilter);
  // Null tells the caller that no codec is registered for the filter.
  return found != ImageCodecClasses().FDictionary.end() ? found->second : nullptr;
}

void UnregisterImageCodec(TStreamFilter AFilter) {
  std::lock_guard<std::mutex> lock(ImageCodecClasses().Lock);
  ImageCodecClasses().FDictionary.erase(AFilter);
}

// The object exists from the start, and the derived codecs call it in places without testing for
// null.
TPdfCustomImageCodec::TPdfCustomImageCodec() : FProgress(std::make_shared<TPdfProgressObject>()) {}

void TPdfCustomImageCodec::CodecProgress(int32_t APercent, bool& AAbort) {
  if (FProgress) FProgress->RaiseProgressDetailEvent(APercent);
  // The drawing is never asked to stop from here; the percentage is only passed on.
  AAbort = false;
}

// For the Flate filter the text reads "Flate-Dekoding Fehler: " and then the message, with the
// first part translated.
void TPdfCustomImageCodec::CodecError(const UnicodeString& AText, TStreamFilter AFilter) {
  if (FProgress)
    FProgress->RaiseErrorEvent(TranslateFormat(u"%s-Dekoding Fehler", {StreamFilterToString(AFilter)}) + u": " + AText);
}

void TPdfCustomImageCodec::ShowErrorImage(TStreamFilter AFilter, const UnicodeString& AText) {
  // Reported before the bitmap is looked at, so the message is not lost when there is nothing to
  // draw on.
  if (!AText.empty()) CodecError(AText, AFilter);
  if (!FBitmap || FBitmap->Empty()) return;
  const int32_t w = FBitmap->GetWidth(), h = FBitmap->GetHeight();
  constexpr TColor32 red = 0xFFFF0000u;
  FBitmap->Clear(0xFFFFFFFFu);
  FBitmap->FrameRectS(0, 0, w, h, red);
  // The ends are the last pixels inside: in a 100 x 50 bitmap the line runs from (0, 0) to (99,
  // 49).
  FBitmap->Line(0, 0, w - 1, h - 1, red);
  FBitmap->Line(0, h - 1, w - 1, 0, red);
}

TPdfArray* TPdfCustomImageCodec::ImageDecodeArray() {
  TPdfDictionary& dictionary = *FPdfStream->GetDictionary();
  TPdfBaseObject* decode = dictionary.LookupAndResolve(u"Decode");
  // Inline images may use the short key. It is tried only when the long one is missing, not when
  // that holds something other than an array.
  if (!decode) decode = dictionary.LookupAndResolve(u"D");
  return dynamic_cast<TPdfArray*>(decode);
}

TPdfDictionary* TPdfCustomImageCodec::ImageDecodeParams() {
  TPdfDictionary& dictionary = *FPdfStream->GetDictionary();
  TPdfBaseObject* params = dictionary.LookupAndResolve(u"DecodeParms");
  if (!params) params = dictionary.LookupAndResolve(u"DP");
  // With several filters the parameters form an array that may hold nulls. The first dictionary is
  // taken, whichever filter it belongs to: [null <<...>>] gives the second element. An array
  // without one ends in null below.
  if (auto* array = dynamic_cast<TPdfArray*>(params))
    for (int32_t i = 0; i < array->GetCount(); ++i)
      if (auto* element = dynamic_cast<TPdfDictionary*>(array->GetResolvedItem(i))) return element;
  return dynamic_cast<TPdfDictionary*>(params);
}

void TPdfCustomImageCodec::PrepareImageStream(TPdfImageStream& AImage) {
  AImage.SetDecodeArray(ImageDecodeArray());
  if (FMaskType == TMaskType::mtColorKey)
    AImage.SetColorKeyMaskArray(dynamic_cast<TPdfArray*>(FPdfStream->GetDictionary()->LookupAndResolve(u"Mask")));
  AImage.SetColorRender(FColorRenderer);
  // Smaller images are drawn without progress reports. The callback holds this codec, which must
  // therefore outlive the drawing.
  if (FBitmap->GetWidth() > 400 || FBitmap->GetHeight() > 400)
    AImage.SetOnProgress([this](int32_t APercent, bool& AAbort) { CodecProgress(APercent, AAbort); });
}

bool TPdfCustomImageCodec::RenderImageStream(TPdfImageStream& AImage, TPsCustomColorSpace* ASpace,
                                             int32_t ABitsPerComponent, TStreamFilter AFilter) {
  // Tested before drawing, so an image with too many components leaves the bitmap untouched.
  if (const int32_t components = ImageComponents(ASpace); components > MaxImageComponents) {
    CodecError(TranslateFormat(u"Bilder mit %d Farbkomponenten werden nicht unterstützt.", {components}), AFilter);
    return false;
  }
  return CheckRenderedRows(AImage.Render(ASpace, *FBitmap, ABitsPerComponent), AFilter);
}

bool TPdfCustomImageCodec::CheckRenderedRows(int32_t ARows, TStreamFilter AFilter) {
  // Too few rows are reported, but what was drawn is still accepted: 30 of 100 rows raise the
  // error and answer true, 0 rows answer false.
  if (ARows < FBitmap->GetHeight())
    CodecError(TranslateFormat(u"Die Bilddaten reichen für %d von %d Zeilen.", {ARows, FBitmap->GetHeight()}), AFilter);
  return ARows > 0;
}

}  // namespace vl
