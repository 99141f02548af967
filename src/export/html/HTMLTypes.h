#pragma once
// The variants, image formats and navigation modes of the HTML and e-book export (shared with the
// settings), and the e-book layouts.
#include <cstdint>

#include "platform/ExportTypes.h"

namespace vl {

enum class THTMLLayout : uint8_t { hlFixed, hlFlowable };

}  // namespace vl
