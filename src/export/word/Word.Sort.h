#pragma once
// A stable merge sort for the orders of the Word export, whose comparisons use tolerances and so are
// no strict weak order: it only ever compares elements in range, so any comparison is safe.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace vl {

template <typename T, typename Less>
void StableSortTolerant(std::vector<T>& AItems, const Less& ALess) {
  const size_t count = AItems.size();
  if (count < 2) return;
  std::vector<T> buffer(count);
  for (size_t width = 1; width < count; width *= 2) {
    for (size_t left = 0; left < count; left += 2 * width) {
      const size_t middle = std::min(left + width, count), right = std::min(left + 2 * width, count);
      size_t i = left, j = middle, k = left;
      while (i < middle && j < right) buffer[k++] = ALess(AItems[j], AItems[i]) ? std::move(AItems[j++]) : std::move(AItems[i++]);
      while (i < middle) buffer[k++] = std::move(AItems[i++]);
      while (j < right) buffer[k++] = std::move(AItems[j++]);
    }
    AItems.swap(buffer);
  }
}

}  // namespace vl
