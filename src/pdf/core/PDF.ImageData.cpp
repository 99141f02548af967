/*
 * Copies encoded samples and the alpha plane between image objects and writes the samples into a
 * PDF stream as they are, without encoding them again. The filter and the dictionary entries come
 * from the same object, so they must describe the bytes it holds.
 */
#include "pdf/core/PDF.ImageData.h"

namespace vl {

namespace {

void CopyBytes(TMemoryStream& ATarget, TMemoryStream& ASource) {
  ATarget.Clear();
  ASource.SetPosition(0);
  ATarget.CopyFrom(ASource, ASource.GetSize());
  ATarget.SetPosition(0);
}

}  // namespace

TPdfImageData::TPdfImageData()
    : FImageData(std::make_unique<TMemoryStream>()), FAlphaData(std::make_unique<TMemoryStream>()) {}

void TPdfImageData::Assign(const TPdfImageData& Source) {
  // CopyBytes empties its target first, so assigning an object to itself would lose the samples.
  if (&Source == this) return;
  CopyBytes(*FImageData, *Source.FImageData);
  CopyBytes(*FAlphaData, *Source.FAlphaData);
  FWidth = Source.FWidth;
  FHeight = Source.FHeight;
  FBitsPerComponent = Source.FBitsPerComponent;
  FColorSpace = Source.FColorSpace;
  FImageFilter = Source.FImageFilter;
}

void TPdfImageData::StoreEncoded(TPdfStream& AStream) const {
  TPdfDictionary* dictionary = AStream.GetDictionary();
  dictionary->AddInteger(u"Width", FWidth);
  dictionary->AddInteger(u"Height", FHeight);
  dictionary->AddInteger(u"BitsPerComponent", FBitsPerComponent);
  dictionary->AddName(u"ColorSpace", FColorSpace);
  TPdfStreamFilterList* filters = AStream.GetFilterList();
  filters->Clear();
  filters->Add(FImageFilter);
  filters->SetFilterChanged(false);
  // The decoded bytes belong to the former content, so they go before the new encoded bytes come
  // in.
  AStream.GetDecodedStream()->Clear();
  AStream.SetDecoded(false);
  CopyBytes(*AStream.GetPdfStream(), *FImageData);
  AStream.SetModified(true);
}

std::unique_ptr<TPdfBaseObject> TPdfObjXObjectDictionary::DoGetClassInstance() {
  return std::make_unique<TPdfObjXObjectDictionary>();
}

void TPdfObjXObjectDictionary::AssignImage(const TPdfImageData& APdfImageData) {
  GetDictionary()->Clear();
  GetDictionary()->AddName(u"Type", u"XObject");
  GetDictionary()->AddName(u"Subtype", u"Image");
  APdfImageData.StoreEncoded(*this);
}

}  // namespace vl
