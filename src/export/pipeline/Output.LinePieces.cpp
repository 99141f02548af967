/*
 * Cuts an unturned text line into runs by comparing each gap with the font size of the text before
 * it; the runs hold pointers they do not own.
 */
#include "Output.LinePieces.h"

#include "graphic/Graphic.Text.h"
#include "graphic/TextRegions.h"

namespace vl {

std::vector<std::vector<TPdfText*>> LinePieces(TPdfTextLineRegion& ALine) {
  std::vector<std::vector<TPdfText*>> pieces;
  if (ALine.IsRotated()) return pieces;
  TPdfText* previous = nullptr;
  for (int32_t i = 0; i < ALine.GetCount(); ++i) {
    TPdfText* text = ALine.GetList(i);
    if (!text) continue;
    // At size 10 a gap of 21 starts a new run and a gap of 20 does not. The first text opens a
    // run, so back() below has one to use.
    if (!previous || text->GetDimRect().Left - previous->GetDimRect().Right > 2 * previous->FFontSize)
      pieces.emplace_back();
    pieces.back().push_back(text);
    previous = text;
  }
  return pieces;
}

}  // namespace vl
