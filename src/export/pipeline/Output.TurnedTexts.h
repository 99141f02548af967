#pragma once
// Texts of a turned block that exporters set in one box.
#include <vector>

namespace vl {

class TPdfText;

// Whether the text goes on along the baseline where the one before it ends, as the runs of a turned word
// set in two fonts do, on a page turned by APageRotation degrees: neither upright nor a link, turned
// alike, and starting within a fifth of an em of the other's end.
bool GoesOnAlongBaseline(const TPdfText& APrevious, const TPdfText& AText, double APageRotation);

// Hands ARun, the texts that go on one another, to AWrite and empties it; nothing for an empty run.
template <typename TWrite>
void WriteTurnedRun(std::vector<TPdfText*>& ARun, TWrite&& AWrite) {
  if (ARun.empty()) return;
  AWrite(ARun);
  ARun.clear();
}

// Adds AText to ARun, the run before it written first where AText does not go on from it.
template <typename TWrite>
void AddToTurnedRun(std::vector<TPdfText*>& ARun, TPdfText& AText, double APageRotation, TWrite&& AWrite) {
  if (!ARun.empty() && !GoesOnAlongBaseline(*ARun.back(), AText, APageRotation)) WriteTurnedRun(ARun, AWrite);
  ARun.push_back(&AText);
}

}  // namespace vl
