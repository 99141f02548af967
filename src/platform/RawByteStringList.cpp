/*
 * Stores byte strings paired with object pointers, which a copied list shares.
 */
#include "RawByteStringList.h"

namespace vl {

int TRawByteStringList::AddObject(std::string_view bytes, void* object) {
  FList.emplace_back(RawByteString(bytes), object);
  return GetCount() - 1;
}

// An index outside the list throws std::out_of_range.
RawByteString TRawByteStringList::GetItem(int index) const { return FList.at(index).first; }

void TRawByteStringList::Assign(const TRawByteStringList& source) {
  if (&source != this) FList = source.FList;
}

}  // namespace vl
