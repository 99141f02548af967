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

// The stream from its position to its end, in one buffer of that size.
inline RawByteString ReadRemaining(TStream& AStream) {
  RawByteString data(static_cast<size_t>(std::max<int64_t>(AStream.GetSize() - AStream.GetPosition(), 0)), '\0');
  size_t filled = 0;
  while (filled < data.size()) {
    const int64_t read = AStream.Read(data.data() + filled, static_cast<int64_t>(data.size() - filled));
    if (read <= 0) break;
    filled += static_cast<size_t>(read);
  }
  data.resize(filled);
  return data;
}

}  // namespace vl
