#pragma once
// fontconfig's parse of its configuration loses memory of the library's own: 82 blocks, 5,729 bytes
// with libfontconfig 2.14.1, and the same from a program that only calls FcInit. Starting fontconfig
// once before the first input, outside the leak checks, keeps that loss out of the findings; every
// font request of the inputs is still checked.
#include <fontconfig/fontconfig.h>
#include <sanitizer/lsan_interface.h>

namespace vl::fuzz {

inline void StartFontconfigBeforeInputs() {
  __lsan_disable();
  FcInit();
  __lsan_enable();
}

}  // namespace vl::fuzz
