#pragma once
// What the parser uses of the annotation classes: the object that replaces a parsed dictionary
// of /Type /Annot. Until those classes exist no replacement is made and the plain dictionary
// stays.
#include <memory>

#include "PDF.Collections.h"
#include "PDF.FontInterface.h"

namespace vl {

class TPdfObjectManager;

// The annotation object for the dictionary (a copy of its entries), or nothing when the plain
// dictionary is kept.
inline std::unique_ptr<TPdfDictionary> CreateAnnotation(TPdfDictionary& /*ADictionary*/,
                                                        TPdfObjectManager* /*APdfObjectManager*/,
                                                        const std::shared_ptr<IFontManager>& /*APdfFontManager*/) {
  return nullptr;
}

}  // namespace vl
