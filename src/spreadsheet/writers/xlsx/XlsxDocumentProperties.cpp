/*
 * Parses the image once in the constructor and serves its properties through a callable.
 */
#include "XlsxDocumentProperties.h"

#include "KV_Classes.h"
#include "OlePropertySets.h"

namespace vl::xls {

TImagePropertyReader::TImagePropertyReader(const RawByteString* image) {
  if (!image) return;
  TMemoryStream stream(*image);
  sets_ = std::make_unique<TOlePropertySets>(stream);
}

// Defined here because deleting the sets needs TOlePropertySets as a complete type.
TImagePropertyReader::~TImagePropertyReader() = default;

TOlePropertyReader TImagePropertyReader::Reader() const {
  return [sets = sets_.get()](TPropertyId id) { return sets ? sets->GetStandardOLEProperty(id) : UnicodeString(); };
}

}  // namespace vl::xls
