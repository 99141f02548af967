/*
 * Builds and searches the glyph list, by glyph index or by position. The list owns its items, so a
 * pointer handed out stays valid until Clear or destruction of the list.
 */
#include "FontOCRIntf.h"

namespace vl {

TFontOcrCharacterListItem* TFontOcrDataList::Add(int32_t AGlyphIndex, int32_t ACid, bool AHasContours) {
  auto item = std::make_unique<TFontOcrCharacterListItem>();
  item->SetGlyphIndex(AGlyphIndex);
  item->SetCID(ACid);
  item->SetHasContours(AHasContours);
  FList.push_back(std::move(item));
  // Growth of the vector moves only the unique_ptrs, so earlier pointers survive.
  return FList.back().get();
}

TFontOcrCharacterListItem* TFontOcrDataList::GetByItemByGlyphIndex(int32_t AGlyphIndex) const {
  for (const auto& item : FList)
    if (item->GetGlyphIndex() == AGlyphIndex) return item.get();
  return nullptr;
}

TFontOcrCharacterListItem* TFontOcrDataList::GetItem(int32_t i) const {
  if (i < 0 || i >= GetCount()) throw EListError(u"List index out of bounds (" + IntToStr(i) + u")");
  return FList[static_cast<size_t>(i)].get();
}

}  // namespace vl
