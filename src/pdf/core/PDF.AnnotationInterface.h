#pragma once
// What the parser uses of the annotation classes: the object that replaces a parsed dictionary
// of /Type /Annot. The interactive folder registers the maker of the typed dictionaries at
// start-up; without it no replacement is made and the plain dictionary stays.
#include <functional>
#include <memory>

#include "PDF.Collections.h"
#include "PDF.FontInterface.h"

namespace vl {

class TPdfObjectManager;

using TAnnotationFactory = std::function<std::unique_ptr<TPdfDictionary>(
    TPdfDictionary& ADictionary, TPdfObjectManager* APdfObjectManager, const std::shared_ptr<IFontManager>& APdfFontManager)>;

inline TAnnotationFactory& AnnotationFactory() {
  static TAnnotationFactory factory;
  return factory;
}

inline void RegisterAnnotationFactory(TAnnotationFactory AFactory) { AnnotationFactory() = std::move(AFactory); }

// The annotation object for the dictionary, which takes over its entries, or nothing when the
// plain dictionary is kept.
inline std::unique_ptr<TPdfDictionary> CreateAnnotation(TPdfDictionary& ADictionary, TPdfObjectManager* APdfObjectManager,
                                                        const std::shared_ptr<IFontManager>& APdfFontManager) {
  if (const TAnnotationFactory& factory = AnnotationFactory()) return factory(ADictionary, APdfObjectManager, APdfFontManager);
  return nullptr;
}

}  // namespace vl
