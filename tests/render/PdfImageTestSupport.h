#pragma once
// The image XObjects of PDF files decoded by the codecs, and the same images as pdfimages writes them.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.ResourceManager.h"
#include "raster/RasterLib_PngBitmap32.h"
#include "render/ImageCodecTestSupport.h"

namespace vl::test {

// The image stream of the object, or nothing.
inline TPdfStream* ImageStreamObject(TPdfDocument& ADocument, int32_t AObject) {
  auto* stream = dynamic_cast<TPdfStream*>(ADocument.GetPdfObjectManager()->GetResolvedObjectByID(AObject, 0));
  UnicodeString subtype;
  if (!stream || !stream->GetDictionary()->LookupName(u"Subtype", subtype) || subtype != u"Image") return nullptr;
  return stream;
}

// The colour space of the image dictionary, as the renderer reads it: DeviceGray for masks.
inline TPsCustomColorSpace* ImageColorSpace(TPdfDocument& ADocument, TPdfStream& AStream) {
  TPdfResourceManager& resources = *ADocument.GetPdfResourceManager();
  TPdfDictionary& dictionary = *AStream.GetDictionary();
  if (dictionary.LookupBooleanDef(u"ImageMask", false)) return resources.GetColorSpaceByType(TPsColorSpaceType::cstDeviceGray);
  TPdfBaseObject* space = dictionary.LookupAndResolve(u"ColorSpace");
  try {
    return space ? resources.AddColorSpaceResource(space) : nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
}

// Decodes the image XObject as the renderer does before masking.
inline TDecodedImage DecodePdfImage(TPdfDocument& ADocument, TPdfStream& AStream) {
  TPdfDictionary& dictionary = *AStream.GetDictionary();
  const bool mask = dictionary.LookupBooleanDef(u"ImageMask", false);
  TDecodeOptions options;
  options.Mask = mask ? TMaskType::mtStencil : TMaskType::mtNoMask;
  options.Bits = mask ? 1 : dictionary.LookupIntegerDef(u"BitsPerComponent", 1);
  try {
    return DecodeStreamImage(AStream, ImageColorSpace(ADocument, AStream), options);
  } catch (const std::exception& error) {
    TDecodedImage failed;
    failed.Errors.push_back(error.what());
    return failed;
  }
}

// A PNG file into the bitmap; false when it is absent or unreadable.
inline bool LoadPng(const std::filesystem::path& AFile, TBitmap32& ABitmap) {
  if (!std::filesystem::exists(AFile)) return false;
  try {
    TPortableNetworkGraphic32 png;
    png.LoadFromFile(UTF8ToString(AFile.string()));
    png.AssignTo(ABitmap);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// The PNG pdfimages writes for image number ANumber with the prefix.
inline std::filesystem::path PdfImagesPng(const std::filesystem::path& APrefix, int ANumber) {
  char name[16];
  std::snprintf(name, sizeof name, "-%03d.png", ANumber);
  return APrefix.string() + name;
}

// The peak signal-to-noise ratio over red, green and blue; infinite for equal pixels, 0 for
// bitmaps of different sizes.
inline double PixelPsnr(const TBitmap32& A, const TBitmap32& B) {
  if (A.GetWidth() != B.GetWidth() || A.GetHeight() != B.GetHeight() || A.Empty()) return 0;
  double squares = 0;
  const int64_t count = int64_t{A.GetWidth()} * A.GetHeight();
  for (int64_t i = 0; i < count; ++i)
    for (int shift : {0, 8, 16}) {
      const double d = static_cast<double>((A.GetBits()[i] >> shift) & 0xFF) - ((B.GetBits()[i] >> shift) & 0xFF);
      squares += d * d;
    }
  if (squares == 0) return INFINITY;
  return 10 * std::log10(255.0 * 255.0 / (squares / (3.0 * count)));
}

using TPixelFunction = std::function<TColor32(int32_t X, int32_t Y)>;

// A PBM (P4), PGM (P5) or PPM (P6) file of the pixels.
inline std::string Pnm(char AKind, int32_t AWidth, int32_t AHeight, const TPixelFunction& APixel) {
  std::string file = std::string("P") + AKind + "\n" + std::to_string(AWidth) + " " + std::to_string(AHeight) + "\n";
  if (AKind != '4') file += "255\n";
  for (int32_t y = 0; y < AHeight; ++y) {
    std::string row(AKind == '4' ? static_cast<size_t>(AWidth + 7) / 8 : 0, '\0');
    for (int32_t x = 0; x < AWidth; ++x) {
      const TColor32 c = APixel(x, y);
      if (AKind == '4' && (c & 0xFFFFFF) == 0) row[static_cast<size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
      if (AKind == '5') row.push_back(static_cast<char>(c & 0xFF));
      if (AKind == '6') row += {static_cast<char>(c >> 16), static_cast<char>(c >> 8), static_cast<char>(c)};
    }
    file += row;
  }
  return file;
}

inline void WriteFile(const std::filesystem::path& AFile, const std::string& ABytes) {
  std::ofstream(AFile, std::ios::binary) << ABytes;
}

inline std::string ReadFile(const std::filesystem::path& AFile) {
  std::ifstream in(AFile, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace vl::test
