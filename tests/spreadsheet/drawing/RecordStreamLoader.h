#pragma once
// A record loader over the bytes of a BIFF8 stream, for tests and fuzz targets.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "UXlsEscher.h"

namespace vl::xls::fixture {

// The records of a BIFF8 stream, handed out in order; a record running past the end is cut there.
class TRecordStreamLoader : public IObjRecordLoader {
 public:
  explicit TRecordStreamLoader(const TBytes& stream) {
    for (size_t at = 0; at + 4 <= stream.size();) {
      const uint16_t id = BitOps::GetWord(stream, at);
      const size_t size = std::min<size_t>(BitOps::GetWord(stream, at + 2), stream.size() - at - 4);
      records_.push_back({id, TBytes(stream.begin() + static_cast<ptrdiff_t>(at + 4),
                                     stream.begin() + static_cast<ptrdiff_t>(at + 4 + size))});
      at += 4 + size;
    }
  }
  bool NextRecord(int32_t& id, TBytes& data) override {
    if (next_ >= records_.size()) return false;
    id = records_[next_].first, data = records_[next_].second;
    ++next_;
    return true;
  }
  int32_t PeekRecordId() const override { return next_ < records_.size() ? records_[next_].first : -1; }
  int64_t EscherSize() const {
    int64_t size = 0;
    bool in_drawing = false;
    for (const auto& [id, data] : records_) {
      if (id != ContinueRecordId) in_drawing = id == MsoDrawingRecordId;
      if (in_drawing) size += static_cast<int64_t>(data.size());
    }
    return size;
  }

 private:
  std::vector<std::pair<int32_t, TBytes>> records_;
  size_t next_ = 0;
};

}  // namespace vl::xls::fixture
