#pragma once
// The standard properties of a workbook's empty-workbook image, read once for building property groups.
#include <memory>

#include "DocumentProperties.h"
#include "KV_Strings.h"

namespace vl::xls {

class TOlePropertySets;

class TImagePropertyReader {
 public:
  // No image reads every property as empty.
  explicit TImagePropertyReader(const RawByteString* image);
  ~TImagePropertyReader();
  TImagePropertyReader(const TImagePropertyReader&) = delete;
  TImagePropertyReader& operator=(const TImagePropertyReader&) = delete;

  // Valid while this reader lives.
  TOlePropertyReader Reader() const;

 private:
  std::unique_ptr<TOlePropertySets> sets_;
};

}  // namespace vl::xls
