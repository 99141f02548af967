#pragma once
// A font program as a document embeds it for one face of a family: readers register an embedded
// program under the family the document names and take its weight and slant from the program, so the
// program's names, weight class and style bits must say the same.
#include <string>

#include "platform/KV_Strings.h"
#include "platform/KV_GraphicTypes.h"

namespace vl {

// The program named as the face of AFamily in the styles (bold, italic or both; none: regular). Empty
// when the program cannot be read.
std::string NameFontFace(const std::string& AProgram, const UnicodeString& AFamily, TFontStyles AStyles);

}  // namespace vl
