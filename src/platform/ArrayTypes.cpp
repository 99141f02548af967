/*
 * Holds the out-of-line parts of the growable arrays: resizing, range errors, the number helpers
 * and the array that owns memory streams. Bad counts and indexes surface as the same translated
 * ERangeError. The template bodies are instantiated here, so the list near the end decides which
 * element types link.
 */
#include "ArrayTypes.h"

#include <algorithm>

#include "KV_SysExceptions.h"
#include "KV_SysUtils.h"
#include "TranslateFmtStr.h"

namespace vl {

namespace {

void CheckCount(int32_t count) {
  if (count < 0) throw ERangeError(TranslateText(u"Fehler bei Bereichsprüfung"));
}

void CheckIndex(int32_t index, size_t count) {
  if (index < 0 || static_cast<size_t>(index) >= count) throw ERangeError(TranslateText(u"Fehler bei Bereichsprüfung"));
}

UnicodeString NumberText(double value) { return FloatToStr(value); }
UnicodeString NumberText(int32_t value) { return IntToStr(value); }

}  // namespace

template <typename T>
void TValueArray<T>::SetCount(int32_t count) {
  // Checked before the cast, which would turn -1 into a huge size.
  CheckCount(count);
  FItems.resize(static_cast<size_t>(count));
}

template <typename T>
void TValueArray<T>::ThrowRangeError() {
  throw ERangeError(TranslateText(u"Fehler bei Bereichsprüfung"));
}

template <typename T>
void TNumberArray<T>::Reset() {
  std::fill(this->FItems.begin(), this->FItems.end(), T{0});
}

template <typename T>
bool TNumberArray<T>::AllZero() const {
  return std::all_of(this->FItems.begin(), this->FItems.end(), [](T v) { return v == 0; });
}

template <typename T>
UnicodeString TNumberArray<T>::AsString() const {
  // The integers 1 and 2 give "[1 2 ]".
  UnicodeString text = u"[";
  for (T v : this->FItems) text += NumberText(v) + u' ';
  return text + u']';
}

template class TValueArray<double>;
template class TValueArray<int32_t>;
template class TValueArray<UnicodeString>;
template class TNumberArray<double>;
template class TNumberArray<int32_t>;

void TStreamArray::SetCount(int32_t count) {
  CheckCount(count);
  // Emptied first, so a stream from before never survives, even when the count stays the same.
  FItems.clear();
  FItems.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) FItems.push_back(std::make_unique<TMemoryStream>());
}

TMemoryStream* TStreamArray::GetItem(int32_t index) const {
  CheckIndex(index, FItems.size());
  return FItems[static_cast<size_t>(index)].get();
}

void TStreamArray::Assign(const TStreamArray& source) {
  // SetCount below would free the source's own streams before they are copied.
  if (&source == this) return;
  SetCount(source.GetCount());
  for (int32_t i = 0; i < GetCount(); ++i) FItems[static_cast<size_t>(i)]->CopyFrom(*source.GetItem(i), 0);
}

}  // namespace vl
