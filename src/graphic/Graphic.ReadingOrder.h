#pragma once
// Right-to-left scripts in the order they are read. A page draws them left to right, glyph after
// glyph, so a line assembled from its items holds them backwards.
#include <string_view>
#include <vector>

#include "platform/KV_Strings.h"

namespace vl {

// Whether the text may hold a character of a right-to-left script: a quick test before the full one.
bool MayHoldRightToLeft(std::u16string_view AText);

// Whether the text holds a strong right-to-left character.
bool HoldsRightToLeft(std::u16string_view AText);

// The characters from the first to the last that is not a space within [AFirst, AEnd), reordered by
// the Unicode bidirectional algorithm: runs of strong right-to-left characters are reversed, numbers
// and neutral characters placed among them. The line reads right to left when those characters
// outnumber the strong left-to-right ones, else left to right, so that left-to-right parts of a mixed
// line keep their places. A text without a strong right-to-left character stays as it is.
void ToReadingOrder(UnicodeString& AText, size_t AFirst = 0, size_t AEnd = UnicodeString::npos);

// For each unit of ToReadingOrder's result on the text, the index of the unit of the text it comes from.
std::vector<size_t> ReadingOrderOf(std::u16string_view AText);

// The text of one glyph, which is in reading order, in the order of the glyphs drawn left to right
// around it, so that the line they make up comes into reading order as a whole. The reordering is its
// own inverse; it takes the glyph to stand in a line that reads left to right. On text in drawing
// order it gives the text that such a line shows as drawn.
void ToDrawingOrder(UnicodeString& AGlyphText);

// A run's text in drawing order as a reader lays it out in a line that reads left to right: the run
// stands in such a line, so it is ordered as one even where its right-to-left letters outnumber the
// others, and closed by a left-to-right mark, so that the words drawn after it stay on its right.
UnicodeString InDrawnPlace(const UnicodeString& AText);

}  // namespace vl
