#pragma once
// A token scan of an RTF file: the brace depth never goes below zero and ends at zero, every font
// and colour number used has its table entry, and no font has size 0. Returns the problems found,
// one per line; empty for a sound file.
#include <cctype>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

namespace vl::test {

inline std::string RtfProblems(std::string_view AText) {
  std::string problems;
  int depth = 0;
  int font_table = -1;   // the depth of the font table's group while inside it
  int color_table = -1;  // likewise of the colour table
  int colors = 0;        // entries of the colour table, the automatic colour 0 included
  std::set<long> fonts;
  std::set<long> used_fonts;
  std::set<long> used_colors;
  for (size_t i = 0; i < AText.size(); ++i) {
    const char c = AText[i];
    if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (depth == font_table) font_table = -1;
      if (depth == color_table) color_table = -1;
      if (--depth < 0) {
        problems += "closing brace below depth 0 at " + std::to_string(i) + "\n";
        depth = 0;
      }
    } else if (c == ';' && depth == color_table) {
      ++colors;
    } else if (c == '\\' && i + 1 < AText.size()) {
      const char next = AText[i + 1];
      if (next == '\'') {
        i += 3;
        continue;
      }
      if (!std::isalpha(static_cast<unsigned char>(next))) {
        ++i;
        continue;
      }
      size_t end = i + 1;
      while (end < AText.size() && std::isalpha(static_cast<unsigned char>(AText[end]))) ++end;
      const std::string word(AText.substr(i + 1, end - i - 1));
      const size_t number_start = end;
      if (end < AText.size() && AText[end] == '-') ++end;
      while (end < AText.size() && std::isdigit(static_cast<unsigned char>(AText[end]))) ++end;
      const bool has_number = end > number_start;
      const long number = has_number ? std::strtol(std::string(AText.substr(number_start, end - number_start)).c_str(), nullptr, 10) : 0;
      if (end < AText.size() && AText[end] == ' ') ++end;
      const size_t start = i;
      i = end - 1;
      if (word == "bin") {
        i += static_cast<size_t>(number);
        continue;
      }
      if (word == "fonttbl") font_table = depth;
      if (word == "colortbl") color_table = depth;
      if (word == "f" && has_number) (font_table >= 0 ? fonts : used_fonts).insert(number);
      if ((word == "af" || word.rfind("stshf", 0) == 0) && has_number) used_fonts.insert(number);
      if ((word == "cf" || word == "ulc" || word == "highlight" || word == "clcbpat" || word == "brdrcf") && has_number)
        used_colors.insert(number);
      if (word == "fs" && number == 0) problems += "\\fs0 at " + std::to_string(start) + "\n";
    }
  }
  if (depth != 0) problems += "brace depth " + std::to_string(depth) + " at the end\n";
  for (long font : used_fonts)
    if (!fonts.count(font)) problems += "font " + std::to_string(font) + " without entry\n";
  for (long color : used_colors)
    if (color < 0 || color >= colors) problems += "colour " + std::to_string(color) + " without entry\n";
  return problems;
}

}  // namespace vl::test
