#pragma once
// The box of a cell comment: its anchor, text properties and the hidden flag.
#include <cstdint>
#include <memory>

#include "UObjectProperties.h"

namespace vl::xls {

class TCommentProperties;
using ICommentPropertiesPtr = std::shared_ptr<TCommentProperties>;

class TCommentProperties : public TObjectProperties {
 public:
  TCommentProperties() = default;
  TCommentProperties(const TClientAnchor& anchor, bool hidden);
  std::shared_ptr<TBaseImageProperties> Clone() const override;
  // The box a new comment of the 1-based cell gets: hidden, right of the cell from the row above, two
  // columns wide and four rows high, kept inside the sheet. The anchor is 1-based.
  static ICommentPropertiesPtr CreateStandard(int32_t row, int32_t col);
};

}  // namespace vl::xls
