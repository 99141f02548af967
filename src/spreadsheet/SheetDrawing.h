#pragma once
// What a sheet asks of its drawing objects.
#include <cstdint>
#include <memory>

#include "XlsBaseRecord.h"

namespace vl::xls {

class ISheetDrawing {
 public:
  virtual ~ISheetDrawing() = default;
  virtual std::unique_ptr<ISheetDrawing> Clone(const TSheetInfo* info) const = 0;
  virtual int32_t ObjectCount() const = 0;
  virtual int64_t TotalSize() const = 0;
  virtual void SaveToStream(IDataStream& stream, TSaveData& save) const = 0;
};

}  // namespace vl::xls
