#pragma once
// What the font dictionaries ask of a Type 1 font program, in one place. Until the Type 1 program
// reader is at hand, the answers come from the program's clear-text part only.
#include <string_view>

#include "platform/ArrayTypes.h"
#include "platform/KV_Classes.h"

namespace vl {

// Whether the data is a Type 1 font program (clear text or PFB segments).
bool Type1FontProgramLoads(std::string_view AData);
// The program's built-in encoding: 256 glyph names, empty where the program names none; false
// when the data is no Type 1 program or names no encoding.
bool Type1FontProgramEncoding(std::string_view AData, TStringArray& AEncoding);
// Converts the program to CFF into the target; false when it cannot.
bool ConvertType1FontFile(std::string_view AData, TMemoryStream& ATarget);

}  // namespace vl
