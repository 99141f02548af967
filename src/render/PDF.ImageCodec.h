#pragma once
// The image codecs: the base every codec derives from, the registry by stream filter, the names
// of the filters in messages, and the error image.
#include <cstdint>
#include <memory>

#include "platform/ExportTypes.h"
#include "platform/KV_Strings.h"
#include "platform/PdfTypes.h"

namespace vl {

class IPdfProgress;
class TBitmap32;
class TColorRenderer;
class TPdfStream;
class TPsCustomColorSpace;
class TPSGraphicState;

// "Unbekannt" for sfUnknown and any value outside the enumeration.
UnicodeString StreamFilterToString(TStreamFilter AFilter);

class TPdfCustomImageCodec {
 public:
  TPdfCustomImageCodec();
  virtual ~TPdfCustomImageCodec() = default;
  TPdfCustomImageCodec(const TPdfCustomImageCodec&) = delete;
  TPdfCustomImageCodec& operator=(const TPdfCustomImageCodec&) = delete;

  // True when the bitmap holds the image, completely or as far as decoding got.
  bool DecodeImage() { return DoDecodeImage(); }
  virtual bool SupportsProgressiveDecoding() { return false; }
  virtual bool DecodeInit() { return false; }
  virtual int32_t ReadLine(void* /*ABuffer*/, int32_t /*ACount*/) { return 0; }
  virtual void DecodeEnd() {}

  // The progress handler of the row work: passes the percentage on and never cancels.
  void CodecProgress(int32_t APercent, bool& AAbort);
  // "<filter>-Dekoding Fehler: <text>" on the error channel.
  void CodecError(const UnicodeString& AText, TStreamFilter AFilter);
  // A white image with a red frame and diagonals; a non-empty text is reported first.
  void ShowErrorImage(TStreamFilter AFilter, const UnicodeString& AText);

  TColorRenderer* FColorRenderer = nullptr;
  TPSGraphicState* FGraphicState = nullptr;
  TPsCustomColorSpace* FColorSpace = nullptr;
  TPdfStream* FPdfStream = nullptr;
  TBitmap32* FBitmap = nullptr;
  int32_t FBits = 0;
  int32_t FBitsPerComponent = 0;
  TMaskType FMaskType = TMaskType::mtNoMask;
  bool FIsInline = false;
  std::shared_ptr<IPdfProgress> FProgress;

 protected:
  virtual bool DoDecodeImage() = 0;
};

using TPdfImageCodecClass = std::unique_ptr<TPdfCustomImageCodec> (*)();

template <class TCodec>
std::unique_ptr<TPdfCustomImageCodec> CreateImageCodec() {
  return std::make_unique<TCodec>();
}

// A second registration for a filter replaces the first.
void RegisterImageCodec(TStreamFilter AFilter, TPdfImageCodecClass AClass);
// Nothing when no codec is registered for the filter.
TPdfImageCodecClass FindImageCodecClass(TStreamFilter AFilter);
void UnregisterImageCodec(TStreamFilter AFilter);

}  // namespace vl
