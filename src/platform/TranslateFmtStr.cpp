#include "TranslateFmtStr.h"

namespace vl {

UnicodeString TranslateText(std::u16string_view AText) { return UnicodeString(AText); }

UnicodeString TranslateFormat(std::u16string_view AFormat, std::initializer_list<TVarRec> AArgs) {
  return Format(TranslateText(AFormat), AArgs);
}

}  // namespace vl
