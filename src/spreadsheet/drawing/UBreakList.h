#pragma once
// The plan of where an Office Drawing stream is cut into BIFF8 records: the id and data size of each
// record, and the header bytes repeated at the start of each.
#include <cstdint>
#include <vector>

#include "KV_Strings.h"

namespace vl::xls {

struct TRBreak {
  int32_t Id = 0;
  int32_t Size = 0;      // the data that ends at this break
  int32_t AcumSize = 0;  // of this and all earlier breaks
};

class TBreakList {
 public:
  TBreakList(TBytes extra_data, int64_t zero_position);

  void Add(const TRBreak& item) { breaks_.push_back(item); }
  void Add(int32_t id, int32_t size);
  // The stream position at which the next BIFF8 record header is due.
  int64_t AcumSize() const;
  int32_t Get_CurrentId() const;
  int32_t Get_CurrentSize() const;
  const TBytes& Get_GetExtraData() const { return current_ == 0 ? extra_data_ : continued_extra_data_; }
  int32_t ExtraDataLen() const { return static_cast<int32_t>(extra_data_.size()); }
  void IncCurrent() { ++current_; }
  void AddToZeroPos(int64_t bytes) { zero_position_ += bytes; }
  int32_t Get_Count() const { return static_cast<int32_t>(breaks_.size()); }
  const TRBreak& Get_Item(int32_t index) const;

 private:
  int32_t current_ = 0;
  int64_t zero_position_;
  TBytes extra_data_;
  TBytes continued_extra_data_;
  std::vector<TRBreak> breaks_;

  const TRBreak& Current() const { return Get_Item(current_); }
};

}  // namespace vl::xls
