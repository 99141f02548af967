#include "RawByteStringList.h"

#include "KV_Utils.h"

namespace vl {

int TRawByteStringList::AddObject(std::string_view bytes, void* object) {
  FList.emplace_back(EncodeBinToHex(bytes), object);
  return GetCount() - 1;
}

RawByteString TRawByteStringList::GetItem(int index) const { return DecodeHexToBin(FList.at(index).first); }

void TRawByteStringList::Assign(const TRawByteStringList& source) {
  if (&source != this) FList = source.FList;
}

}  // namespace vl
