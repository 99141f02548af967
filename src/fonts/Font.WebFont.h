#pragma once
// A font program as browsers take it. A browser runs every downloaded font through a sanitizer and
// shows the page in another font when the sanitizer refuses it; so a web font keeps only the tables
// that set text, its glyphs and tables repaired as the font repair does, and one character map by Unicode.
#include <cstdint>
#include <map>
#include <string>

namespace vl {

// The program with its glyphs reachable under the Unicode characters they show (AUnicodes: the
// program's code to the character, taking precedence over the program's own map). Empty when the
// program cannot be read or made into one.
std::string MakeWebFont(const std::string& AProgram, const std::map<uint32_t, uint32_t>& AUnicodes);

}  // namespace vl
