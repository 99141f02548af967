/*
 * Keeps one process-wide pointer, null until set, which is stored and returned without taking
 * ownership.
 */
#include "PageImageSource.h"

namespace vl {

namespace {

TPageImageSource*& Source() {
  static TPageImageSource* source = nullptr;
  return source;
}

}  // namespace

TPageImageSource* PageImageSource() { return Source(); }

void SetPageImageSource(TPageImageSource* ASource) { Source() = ASource; }

}  // namespace vl
