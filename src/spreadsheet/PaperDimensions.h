#pragma once
// The paper sizes of the standard printer paper codes, with their names, in millimetres.
#include <cstdint>

#include "KV_Strings.h"

namespace vl::xls {

struct TPaperDimensions {
  UnicodeString PaperName;
  double Width = 0, Height = 0;  // millimetres

  // The cleared result for a code no paper has.
  static TPaperDimensions FromPaperSize(int32_t code);
  static TPaperDimensions FromMillimetres(const UnicodeString& name, double width, double height) {
    return {name, width, height};
  }
  bool IsCleared() const { return PaperName.empty() && Width == 0 && Height == 0; }
  bool operator==(const TPaperDimensions&) const = default;
};

}  // namespace vl::xls
