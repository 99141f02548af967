#pragma once
// What a sheet asks of its drawing objects; the empty drawing stands in until sheets hold objects.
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

// No objects: nothing written, size 0.
class TEmptySheetDrawing : public ISheetDrawing {
 public:
  std::unique_ptr<ISheetDrawing> Clone(const TSheetInfo*) const override { return std::make_unique<TEmptySheetDrawing>(); }
  int32_t ObjectCount() const override { return 0; }
  int64_t TotalSize() const override { return 0; }
  void SaveToStream(IDataStream&, TSaveData&) const override {}
};

}  // namespace vl::xls
