/*
 * Keeps triples of character code, glyph index and width, and sorts them by either of the first
 * two with one quicksort that takes the key as a function. The list owns each triple through a
 * unique_ptr, so sorting swaps pointers and leaves the triples in place.
 */
#include "FontData.h"

#include <algorithm>

#include "KV_Classes.h"

namespace vl {

namespace {

using TTriples = std::vector<std::unique_ptr<TCharCodeGlyphIndex>>;

// Quicksort with the middle element as pivot; keys compare as values, so extremes cannot overflow.
template <typename Key>
void QuickSortTriples(TTriples& items, int64_t lo, int64_t hi, Key key) {
  while (lo < hi) {
    // Copied as a value, since the swaps below may move the pivot element.
    const int32_t pivot = key(*items[static_cast<size_t>((lo + hi) / 2)]);
    int64_t i = lo, j = hi;
    while (i <= j) {
      while (key(*items[static_cast<size_t>(i)]) < pivot) ++i;
      while (key(*items[static_cast<size_t>(j)]) > pivot) --j;
      if (i <= j) std::swap(items[static_cast<size_t>(i++)], items[static_cast<size_t>(j--)]);
    }
    // Recursing into the shorter part and looping on the longer one limits the depth to about log2
    // of the count, or 16 levels for 65536 entries.
    if (j - lo < hi - i) {
      QuickSortTriples(items, lo, j, key);
      lo = i;
    } else {
      QuickSortTriples(items, i, hi, key);
      hi = j;
    }
  }
}

}  // namespace

void TCharCodeGlyphIndexList::Add(int32_t CharCode, int32_t GlyphIndex, int32_t CharWidth) {
  FCharCodeGlyphIndexList.push_back(std::make_unique<TCharCodeGlyphIndex>(TCharCodeGlyphIndex{CharCode, GlyphIndex, CharWidth}));
}

void TCharCodeGlyphIndexList::SortByCharCode() {
  if (GetCount() < 2) return;
  // The sort is not stable: entries with equal codes may change their relative order.
  QuickSortTriples(FCharCodeGlyphIndexList, 0, GetCount() - 1, [](const TCharCodeGlyphIndex& t) { return t.FCharcode; });
}

void TCharCodeGlyphIndexList::SortByGlyphIndex() {
  if (GetCount() < 2) return;
  QuickSortTriples(FCharCodeGlyphIndexList, 0, GetCount() - 1, [](const TCharCodeGlyphIndex& t) { return t.FGLyphIndex; });
}

TCharCodeGlyphIndex& TCharCodeGlyphIndexList::Checked(int32_t i) const {
  if (i < 0 || i >= GetCount()) throw EListError(u"List index out of bounds (" + IntToStr(i) + u")");
  return *FCharCodeGlyphIndexList[static_cast<size_t>(i)];
}

// The box gets its four elements before Clear writes to them.
TFontData::TFontData() : FFontBBox(4) { Clear(); }

void TFontData::Clear() {
  FAscent = FDescent = FUPM = 0;
  for (int i = 0; i < 4; ++i) FFontBBox.SetItem(i, 0);
  FLineGap = 0;
  FFirstChar = FLastChar = 0;
  FItalicAngle = 0;
  FUnderlinePosition = FUnderlineThickness = 0;
  FWeight = 0;
  FIsFixedPitch = false;
  FFontName.clear();
  FFamilyName.clear();
  FPostscriptName.clear();
}

}  // namespace vl
