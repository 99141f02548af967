#pragma once
// An image the program writes into a PDF: size, bits, colour-space name, filter and encoded
// samples with an optional 8-bit alpha plane; and the stream class of the image XObject made from it.
#include <cstdint>
#include <memory>

#include "pdf/core/PDF.Stream.h"
#include "platform/KV_Classes.h"

namespace vl {

class TPdfImageData {
 public:
  TPdfImageData();
  TPdfImageData(const TPdfImageData&) = delete;
  TPdfImageData& operator=(const TPdfImageData&) = delete;

  int32_t GetWidth() const { return FWidth; }
  void SetWidth(int32_t Value) { FWidth = Value; }
  int32_t GetHeight() const { return FHeight; }
  void SetHeight(int32_t Value) { FHeight = Value; }
  int32_t GetBitsPerComponent() const { return FBitsPerComponent; }
  void SetBitsPerComponent(int32_t Value) { FBitsPerComponent = Value; }
  const UnicodeString& GetColorSpace() const { return FColorSpace; }
  void SetColorSpace(const UnicodeString& Value) { FColorSpace = Value; }
  // The filter the samples are already encoded with.
  TStreamFilter GetImageFilter() const { return FImageFilter; }
  void SetImageFilter(TStreamFilter Value) { FImageFilter = Value; }
  TMemoryStream* GetImageData() const { return FImageData.get(); }
  // One opacity byte a pixel.
  TMemoryStream* GetAlphaData() const { return FAlphaData.get(); }

  bool HasAlpha() const { return FAlphaData->GetSize() > 0; }
  bool IsEmpty() const { return FWidth == 0 || FHeight == 0; }
  void Assign(const TPdfImageData& Source);
  // The data into the stream's encoded bytes under the image filter, with the dictionary entries
  // of a thumbnail (no "Type" or "Subtype").
  void StoreEncoded(TPdfStream& AStream) const;

 private:
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  int32_t FBitsPerComponent = 8;
  std::unique_ptr<TMemoryStream> FImageData;
  std::unique_ptr<TMemoryStream> FAlphaData;
  UnicodeString FColorSpace = u"DeviceRGB";
  TStreamFilter FImageFilter = TStreamFilter::sfDCT;
};

class TPdfObjXObjectDictionary : public TPdfStream {
 public:
  // Only "Type", "Subtype", "Width", "Height", "BitsPerComponent" and "ColorSpace" remain, and the
  // data is stored as the image data's filter encoded it.
  void AssignImage(const TPdfImageData& APdfImageData);

 protected:
  std::unique_ptr<TPdfBaseObject> DoGetClassInstance() override;
};

}  // namespace vl
