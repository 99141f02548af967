#pragma once
// Whether two stacks of text lines, one above the other, are lines of one paragraph or stand apart
// as a heading stands above its text: the lines that face each other differ in font size, or one
// stack is a single line wider than the column of the other's lines.
#include <cstdint>

#include "graphic/Graphic.Elements.h"

namespace vl {

// The baseline of a stack's top or bottom line and the largest font size on it.
struct TBlockLine {
  double BaseLine = 0;
  double FontSize = 0;
};

struct TLineStack {
  TPdfRect Rect;
  int32_t LineCount = 0;
  TBlockLine Top, Bottom;
};

// The upper (or, ALower, the lower) of two lines; one line, of the larger size, where their
// baselines lie within half of it, as a raised or lowered mark lies in its line.
TBlockLine OuterLine(const TBlockLine& A, const TBlockLine& B, bool ALower);

// False where the stacks share a line.
bool StandApartAsLines(const TLineStack& A, const TLineStack& B);

}  // namespace vl
