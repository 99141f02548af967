/*
 * Keeps an owning tree of structure elements whose child list appears on the first Add, and
 * resolves type names through the document-level lookup, carrying the ordinal from one enumeration
 * to the other.
 */
#include "graphic/Graphic.PageStructTree.h"

#include <stdexcept>

#include "pdf/core/PDF.StructTree.h"

namespace vl {

// Only the last members are compared, so a change of order in either enumeration must be repeated
// in the other by hand.
static_assert(static_cast<int>(TStructElementType::setForm) == static_cast<int>(TStructureType::stForm));

TStructElementType TPageStructElement::StrToStructureType(const UnicodeString& AName) {
  return static_cast<TStructElementType>(vl::StrToStructureType(AName));
}

TCustomPageStructElement::~TCustomPageStructElement() { TCustomPageStructElement::Clear(); }

int32_t TCustomPageStructElement::Add(std::unique_ptr<TCustomPageStructElement> AElement) {
  if (!FList) FList = std::make_unique<std::vector<std::unique_ptr<TCustomPageStructElement>>>();
  FList->push_back(std::move(AElement));
  return static_cast<int32_t>(FList->size()) - 1;
}

TCustomPageStructElement* TCustomPageStructElement::GetElement(int32_t Index) const {
  if (Index < 0 || Index >= GetCount()) throw std::out_of_range("page structure element index");
  return GetList(Index);
}

void TCustomPageStructElement::Clear() {
  if (FList) FList->clear();
}

TStructElementType TPageStructElement::GetStructureType() const {
  return FStructureType != TStructElementType::setUnknown ? FStructureType : StrToStructureType(FsStructureType);
}

}  // namespace vl
