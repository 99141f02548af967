#pragma once
// Typed views of resolved objects, shared by the comparison and the exchange of resources.
#include "PDF.Collections.h"
#include "PDF.Objects.h"
#include "PDF.Stream.h"

namespace vl {

inline TPdfArray* ArrayOf(TPdfBaseObject* AObject) { return ObjectAs<TPdfArray>(AObject, TPdfObjectType::otArray); }
inline TPdfStream* StreamOf(TPdfBaseObject* AObject) { return ObjectAs<TPdfStream>(AObject, TPdfObjectType::otStream); }
inline TPdfName* NameObjectOf(TPdfBaseObject* AObject) { return ObjectAs<TPdfName>(AObject, TPdfObjectType::otName); }
inline TPdfNumber* NumberOf(TPdfBaseObject* AObject) {
  return ObjectAs<TPdfNumber>(AObject, TPdfObjectType::otNumber);
}

// A stream stands for its dictionary, a dictionary for itself.
inline TPdfDictionary* StreamOrDictionary(TPdfBaseObject* AObject) {
  if (TPdfStream* stream = StreamOf(AObject)) return stream->GetDictionary();
  return AsDictionary(AObject);
}

// The name at the index of the array, resolved; empty when it is no name.
inline UnicodeString NameAt(TPdfArray* AArray, int32_t AIndex) {
  TPdfName* name = NameObjectOf(Resolved(AArray->GetItem(AIndex)));
  return name ? name->GetName() : UnicodeString();
}

}  // namespace vl
