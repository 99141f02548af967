#include "pdf/core/PDF.FasterStringList.h"

#include <algorithm>

#include "platform/KV_Classes.h"
#include "platform/KV_SysUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

int32_t TFasterStringList::AddObject(const UnicodeString& text, TObject* object) {
  if (!FSorted) {
    FItems.emplace_back(text, object);
    return GetCount() - 1;
  }
  int32_t index = 0;
  if (Find(text, index)) return index;
  FItems.insert(FItems.begin() + index, {text, object});
  return index;
}

void TFasterStringList::Delete(int32_t index) {
  if (index < 0 || index >= GetCount())
    throw EListError(TranslateFormat(u"Listenindex überschreitet das Maximum (%d)", {index}));
  FItems.erase(FItems.begin() + index);
}

void TFasterStringList::SetSorted(bool value) {
  if (value && !FSorted) Sort();
  FSorted = value;
}

void TFasterStringList::Assign(const TFasterStringList& source) {
  if (&source == this) return;
  if (FSorted && source.FSorted) {
    FItems = source.FItems;
    return;
  }
  Clear();
  for (const auto& [text, object] : source.FItems) AddObject(text, object);
}

void TFasterStringList::Sort() {
  std::stable_sort(FItems.begin(), FItems.end(),
                   [](const auto& a, const auto& b) { return CompareStrings(a.first, b.first) < 0; });
}

int32_t TFasterStringList::IndexOf(const UnicodeString& text) const {
  if (FSorted) {
    int32_t index = 0;
    return Find(text, index) ? index : -1;
  }
  for (int32_t i = 0; i < GetCount(); ++i)
    if (FCaseSensitive ? FItems[i].first == text : SameText(FItems[i].first, text)) return i;
  return -1;
}

bool TFasterStringList::Find(const UnicodeString& text, int32_t& index) const {
  auto found = std::lower_bound(FItems.begin(), FItems.end(), text,
                                [](const auto& item, const UnicodeString& t) { return CompareStrings(item.first, t) < 0; });
  index = static_cast<int32_t>(found - FItems.begin());
  return found != FItems.end() && found->first == text;
}

}  // namespace vl
