#pragma once
// Decoding image streams made in memory through the image renderer and its codecs.
#include <memory>
#include <string>
#include <vector>

#include "pdf/colour/ColourTestSupport.h"
#include "pdf/colour/PsColorSpace.h"
#include "platform/PdfProgress.h"
#include "raster/RasterLib.h"
#include "render/PDF.ImageRenderer.h"

namespace vl::test {

struct TDecodedImage {
  bool Decoded = false;
  std::unique_ptr<TBitmap32> Bitmap = std::make_unique<TBitmap32>();
  std::vector<std::string> Errors;
  std::vector<std::string> Statuses;
  int ProgressCalls = 0;

  TColor32 At(int32_t AX, int32_t AY) const { return *Bitmap->GetPixelPtr(AX, AY); }
  // The red channel, which is the grey value of a grey image.
  int Grey(int32_t AX, int32_t AY) const { return (At(AX, AY) >> 16) & 0xFF; }
};

// A stream with the dictionary and the raw (encoded) bytes.
inline std::unique_ptr<TPdfStream> EncodedStream(const std::string& ADictionary, const std::string& ARaw) {
  auto stream = std::make_unique<TPdfStream>();
  auto dictionary = Obj(ADictionary);
  stream->GetDictionary()->Assign(dictionary.get());
  stream->GetPdfStream()->Data() = ARaw;
  return stream;
}

struct TDecodeOptions {
  TMaskType Mask = TMaskType::mtNoMask;
  bool Inline = false;
  int32_t Bits = 8;
};

// Decodes the stream at the dictionary's Width and Height in the space (nothing for none).
inline TDecodedImage DecodeStreamImage(TPdfStream& AStream, TPsCustomColorSpace* ASpace, TDecodeOptions AOptions = {}) {
  TDecodedImage image;
  auto progress = std::make_shared<TPdfProgressObject>();
  progress->SetOnError([&](TObject*, const UnicodeString& AText) { image.Errors.push_back(StringToUTF8(AText)); });
  progress->SetOnStatusDetail([&](TObject*, const UnicodeString& AText) { image.Statuses.push_back(StringToUTF8(AText)); });
  progress->SetOnProgressDetail([&](TObject*, int32_t, bool&) { ++image.ProgressCalls; });
  TPdfImageRenderer renderer(nullptr, nullptr, ASpace, AOptions.Inline, nullptr);
  renderer.SetProgress(progress);
  TPdfDictionary& dictionary = *AStream.GetDictionary();
  image.Decoded = renderer.DecodeImage(AStream, *image.Bitmap, dictionary.LookupIntegerDef(u"Width", 0),
                                       dictionary.LookupIntegerDef(u"Height", 0), AOptions.Bits, AOptions.Mask);
  return image;
}

inline TDecodedImage DecodeImageData(const std::string& ADictionary, const std::string& ARaw,
                                     TPsColorSpaceType ASpace = TPsColorSpaceType::cstDeviceGray,
                                     TDecodeOptions AOptions = {}) {
  const std::unique_ptr<TPdfStream> stream = EncodedStream(ADictionary, ARaw);
  const std::unique_ptr<TPsCustomColorSpace> space = CreateColorSpace(ASpace);
  return DecodeStreamImage(*stream, space.get(), AOptions);
}

}  // namespace vl::test
