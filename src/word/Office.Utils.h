#pragma once
// What the office writers share: byte-string output, and text keys compared without ASCII case
// (TCaseInsensitiveComparer of the platform).
#include <algorithm>
#include <string_view>

#include "platform/KV_Classes.h"
#include "platform/PdfUtils.h"

namespace vl {

// Markup is built as bytes; the whole text goes out in one write at the stream's position.
inline void WriteString(std::string_view AText, TStream& AStream) { AStream.WriteString(AText); }

}  // namespace vl
