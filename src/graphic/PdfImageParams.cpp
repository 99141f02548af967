#include "render/PdfImageParams.h"

#include <algorithm>

namespace vl {

void TPdfImageParams::SetTransferFunctions(const std::vector<TPdfCustomFunction*>& ATransferFunction) {
  if (std::any_of(ATransferFunction.begin(), ATransferFunction.end(), [](auto* f) { return f != nullptr; }))
    FTransferFunctions = ATransferFunction;
}

}  // namespace vl
