// Vertical writing: glyphs that stand upright one below the other, drawn in that order, are read down
// their column. Each becomes an item turned a quarter to the right, read downward with the columns from
// right to left, whose glyphs are marked upright, so that words, lines and their order follow the column.
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphic/Graphic.TextList.h"

namespace vl {

bool IsColumnScript(char16_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF);
}

namespace {

// A glyph of its own, upright and not yet read into a column.
bool MayStandInColumn(const TPdfText& AText) {
  return std::fabs(AText.FFontInfo.FAngle) < 0.5 && !AText.FFontInfo.FUpright && !AText.FText.empty() &&
         AText.FText.size() <= 2 && AText.FBounds.Width > 0 && AText.FBounds.Height > 0;
}

// B stands right below A in A's column, at about A's size.
bool StandsBelow(TPdfText& A, TPdfText& B) {
  const TPdfRect a = A.GetDimRect(), b = B.GetDimRect();
  const double width = std::max(a.Right - a.Left, b.Right - b.Left), height = a.Bottom - a.Top;
  const double centres = std::fabs((a.Left + a.Right) - (b.Left + b.Right)) / 2;
  return centres <= 0.25 * width && b.Top >= a.Top + 0.5 * height && b.Top - a.Bottom <= height &&
         std::fabs(A.FFontSize - B.FFontSize) <= 0.2 * std::max(A.FFontSize, B.FFontSize);
}

bool WritesInColumns(const TPdfText& AText) {
  return (AText.FFontInfo.FFont && AText.FFontInfo.FFont->GetWritingMode() == TWritingMode::wmVertical) ||
         IsColumnScript(AText.FText[0]);
}

// The item read downward: its box stays where the glyph stands.
void StandUpright(TPdfText& AText) {
  const TPdfRect box = AText.GetDimRect();
  const double width = box.Right - box.Left, height = box.Bottom - box.Top;
  AText.FFontInfo.FAngle = 270;
  AText.FFontInfo.FUpright = true;
  AText.FTransformParams.SetRotation(270);
  AText.FBounds = {box.Right, box.Top, height, width};
  AText.FRealWidth = height;
  AText.FBaseLine = {box.Left + width / 2, box.Top};
  AText.FDimRect = {};
  AText.GetDimRect();
}

}  // namespace

void TPdfTextList::ReadVerticalColumns() {
  if (FPageRotation != 0 || FList.size() < 2 || !FMayHoldColumnGlyphs) return;
  SetCurrentPageRotation(0);
  std::vector<TPdfText*> drawn;
  drawn.reserve(FList.size());
  for (TCustomGraphic* item : FList) drawn.push_back(static_cast<TPdfText*>(item));
  std::stable_sort(drawn.begin(), drawn.end(), [](TPdfText* a, TPdfText* b) { return a->GetZOrder() < b->GetZOrder(); });
  for (size_t first = 0; first < drawn.size();) {
    size_t end = first + 1;
    if (MayStandInColumn(*drawn[first]))
      while (end < drawn.size() && MayStandInColumn(*drawn[end]) && StandsBelow(*drawn[end - 1], *drawn[end])) ++end;
    const auto columnScript = static_cast<size_t>(
        std::count_if(drawn.begin() + static_cast<ptrdiff_t>(first), drawn.begin() + static_cast<ptrdiff_t>(end),
                      [](TPdfText* t) { return WritesInColumns(*t); }));
    if (end - first >= 2 && 2 * columnScript >= end - first)
      for (size_t i = first; i < end; ++i) StandUpright(*drawn[i]);
    first = end;
  }
}

}  // namespace vl
