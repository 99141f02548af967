// The class each record type of a loaded tree becomes; types without a class of their own keep their
// bytes and children as plain containers and data records.
#include "UEscherDwgRecords.h"
#include "UXlsBlipStore.h"
#include "XlsAdapter_UEscherRecords.h"

namespace vl::xls {

std::unique_ptr<TEscherRecord> CreateEscherRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent,
                                                  TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache,
                                                  bool) {
  if (TEscherRecord::IsContainer(header.Pre)) {
    if (header.RecordType == TEscherBStoreRecord::Type)
      return std::make_unique<TEscherBStoreRecord>(header, parent, dwg_cache, group_cache);
    return std::make_unique<TEscherContainerRecord>(header, parent, dwg_cache, group_cache);
  }
  switch (header.RecordType) {
    case TEscherDggRecord::Type: return std::make_unique<TEscherDggRecord>(header, parent, dwg_cache, group_cache);
    case TEscherBSERecord::Type: return std::make_unique<TEscherBSERecord>(header, parent, dwg_cache, group_cache);
    case TEscherDgRecord::Type: return std::make_unique<TEscherDgRecord>(header, parent, dwg_cache, group_cache);
    default: return std::make_unique<TEscherDataRecord>(header, parent, dwg_cache, group_cache);
  }
}

}  // namespace vl::xls
