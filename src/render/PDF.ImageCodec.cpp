#include "render/PDF.ImageCodec.h"

#include <map>
#include <mutex>

#include "platform/KV_SysUtils.h"
#include "platform/PdfProgress.h"
#include "raster/RasterLib.h"

namespace vl {

namespace {

struct TImageCodecClassList {
  std::mutex Lock;
  std::map<TStreamFilter, TPdfImageCodecClass> FDictionary;
};

TImageCodecClassList& ImageCodecClasses() {
  static TImageCodecClassList list;
  return list;
}

}  // namespace

UnicodeString StreamFilterToString(TStreamFilter AFilter) {
  static constexpr const char16_t* Names[] = {u"Unbekannt", u"ASCIIHex", u"RunLength", u"ASCII85", u"LZW", u"CCITTFax",
                                              u"DCT",       u"Flate",    u"JBig2",     u"JPeg2000", u"Crypt"};
  const auto index = static_cast<size_t>(AFilter);
  return index < std::size(Names) ? Names[index] : Names[0];
}

void RegisterImageCodec(TStreamFilter AFilter, TPdfImageCodecClass AClass) {
  std::lock_guard<std::mutex> lock(ImageCodecClasses().Lock);
  ImageCodecClasses().FDictionary[AFilter] = AClass;
}

TPdfImageCodecClass FindImageCodecClass(TStreamFilter AFilter) {
  std::lock_guard<std::mutex> lock(ImageCodecClasses().Lock);
  const auto found = ImageCodecClasses().FDictionary.find(AFilter);
  return found != ImageCodecClasses().FDictionary.end() ? found->second : nullptr;
}

void UnregisterImageCodec(TStreamFilter AFilter) {
  std::lock_guard<std::mutex> lock(ImageCodecClasses().Lock);
  ImageCodecClasses().FDictionary.erase(AFilter);
}

TPdfCustomImageCodec::TPdfCustomImageCodec() : FProgress(std::make_shared<TPdfProgressObject>()) {}

void TPdfCustomImageCodec::CodecProgress(int32_t APercent, bool& AAbort) {
  if (FProgress) FProgress->RaiseProgressDetailEvent(APercent);
  AAbort = false;
}

void TPdfCustomImageCodec::CodecError(const UnicodeString& AText, TStreamFilter AFilter) {
  if (FProgress) FProgress->RaiseErrorEvent(Format(u"%s-Dekoding Fehler", {StreamFilterToString(AFilter)}) + u": " + AText);
}

void TPdfCustomImageCodec::ShowErrorImage(TStreamFilter AFilter, const UnicodeString& AText) {
  if (!AText.empty()) CodecError(AText, AFilter);
  if (!FBitmap || FBitmap->Empty()) return;
  const int32_t w = FBitmap->GetWidth(), h = FBitmap->GetHeight();
  constexpr TColor32 red = 0xFFFF0000u;
  FBitmap->Clear(0xFFFFFFFFu);
  FBitmap->FrameRectS(0, 0, w, h, red);
  FBitmap->Line(0, 0, w - 1, h - 1, red);
  FBitmap->Line(0, h - 1, w - 1, 0, red);
}

}  // namespace vl
