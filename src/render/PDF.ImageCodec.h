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
class TPdfArray;
class TPdfDictionary;
class TPdfImageStream;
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

  // The image dictionary's "Decode", else "D"; nothing when it is not an array.
  TPdfArray* ImageDecodeArray();
  // "DecodeParms", else "DP", resolved; an array stands for its first dictionary.
  TPdfDictionary* ImageDecodeParams();
  // The Decode ranges, the colour key of a colour-keyed image, the colour renderer and, for
  // bitmaps above 400 pixels in one direction, the row progress.
  void PrepareImageStream(TPdfImageStream& AImage);
  // Renders the samples through the space. A shortfall of rows is reported; false when no row
  // was rendered or the space has more components than a colour holds.
  bool RenderImageStream(TPdfImageStream& AImage, TPsCustomColorSpace* ASpace, int32_t ABitsPerComponent,
                         TStreamFilter AFilter);
  // Reports rows missing from the bitmap; false when there are none at all.
  bool CheckRenderedRows(int32_t ARows, TStreamFilter AFilter);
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
