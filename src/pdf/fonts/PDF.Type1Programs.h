#pragma once
// What the font dictionaries ask of a Type 1 font program, answered by running the program or,
// for the encoding, by reading its clear text where that defines it.
#include <string_view>

#include "platform/ArrayTypes.h"
#include "platform/KV_Classes.h"

namespace vl {

// Whether the data is a Type 1 font program (clear text or PFB segments).
bool Type1FontProgramLoads(std::string_view AData);
// The program's built-in encoding: 256 glyph names, empty where the program names none; false
// when the data is no Type 1 program.
bool Type1FontProgramEncoding(std::string_view AData, TStringArray& AEncoding);
// The weight word of the program's font info; empty where it gives none or the data is no Type 1 program.
UnicodeString Type1FontProgramWeight(std::string_view AData);
// Converts the program to CFF with Type 2 charstrings into the target; false when it cannot.
bool ConvertType1FontFile(std::string_view AData, TMemoryStream& ATarget);

}  // namespace vl
