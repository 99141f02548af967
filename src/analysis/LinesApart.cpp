/*
 * Compares the two lines that face each other across the gap between the stacks, then the widths
 * of the stacks; baselines grow down the page.
 */
#include "analysis/LinesApart.h"

#include <algorithm>
#include <cmath>

namespace vl {

namespace {

constexpr double MaxLineSizeRatio = 1.15;   // between the facing lines of one paragraph
constexpr double MaxLineWidthRatio = 1.5;   // of a line against the column of the lines beside it

double WidthOf(const TLineStack& AStack) { return AStack.Rect.Right - AStack.Rect.Left; }

bool WiderThanColumn(const TLineStack& ALine, const TLineStack& AColumn) {
  return ALine.LineCount == 1 && AColumn.LineCount >= 2 && WidthOf(ALine) > MaxLineWidthRatio * WidthOf(AColumn);
}

bool SameLine(const TBlockLine& A, const TBlockLine& B) {
  // Sizes 10 and 6 allow a distance of 5, so a mark raised by 4 still counts as part of its line.
  return std::fabs(A.BaseLine - B.BaseLine) <= std::max(A.FontSize, B.FontSize) / 2;
}

}  // namespace

TBlockLine OuterLine(const TBlockLine& A, const TBlockLine& B, bool ALower) {
  if (SameLine(A, B)) return {A.FontSize >= B.FontSize ? A.BaseLine : B.BaseLine, std::max(A.FontSize, B.FontSize)};
  return (A.BaseLine < B.BaseLine) == ALower ? B : A;
}

bool StandApartAsLines(const TLineStack& A, const TLineStack& B) {
  const bool below = B.Top.BaseLine > A.Bottom.BaseLine && !SameLine(A.Bottom, B.Top);
  // Stacks that overlap, with neither wholly above the other, end here as well.
  if (!below && (B.Bottom.BaseLine >= A.Top.BaseLine || SameLine(B.Bottom, A.Top))) return false;
  const TBlockLine& upper = below ? A.Bottom : B.Bottom;
  const TBlockLine& lower = below ? B.Top : A.Top;
  const double small = std::min(upper.FontSize, lower.FontSize);
  // Sizes 10 and 12 stand apart, as 12 exceeds 11.5; a size of zero leaves the decision to the
  // widths.
  if (small > 0 && std::max(upper.FontSize, lower.FontSize) > MaxLineSizeRatio * small) return true;
  return WiderThanColumn(A, B) || WiderThanColumn(B, A);
}

}  // namespace vl
