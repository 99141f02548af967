#pragma once
// The parts of a text line that exporters place apart, such as the cells of a table row.
#include <vector>

namespace vl {

class TPdfText;
class TPdfTextLineRegion;

// The texts of an unturned line in runs that gaps wider than two ems separate, so that each stands where
// the PDF has it, whatever widths a reader's font gives the words before it; none for a turned line.
std::vector<std::vector<TPdfText*>> LinePieces(TPdfTextLineRegion& ALine);

}  // namespace vl
