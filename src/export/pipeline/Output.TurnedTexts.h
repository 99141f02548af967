#pragma once
// Texts of a turned block that exporters set in one box.
namespace vl {

class TPdfText;

// Whether the text goes on along the baseline where the one before it ends, as the runs of a turned word
// set in two fonts do, on a page turned by APageRotation degrees: neither upright nor a link, turned
// alike, and starting within a fifth of an em of the other's end.
bool GoesOnAlongBaseline(const TPdfText& APrevious, const TPdfText& AText, double APageRotation);

}  // namespace vl
