// The class each record type of a loaded tree becomes; types without a class of their own keep their
// bytes and children as plain containers and data records.
#include "UEscherAnchorRecords.h"
#include "UEscherDwgRecords.h"
#include "UEscherOPTRecord.h"
#include "UEscherShapeRecords.h"
#include "UEscherSolverRecords.h"
#include "UEscherXlsxShapeRecord.h"
#include "UXlsBlipStore.h"
#include "XlsAdapter_UEscherRecords.h"

namespace vl::xls {

// Tests the container mark in Pre first and the type number second, so both must match to get a
// special class. A header with type 0xF004 whose Pre fails IsContainer ends as a plain
// TEscherDataRecord. The caller owns the result, but constructors may already have stored raw
// pointers to it in the parent and the caches.
std::unique_ptr<TEscherRecord> CreateEscherRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent,
                                                  TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache,
                                                  bool header_picture) {
  if (TEscherRecord::IsContainer(header.Pre)) {
    if (header.RecordType == TEscherBStoreRecord::Type)
      return std::make_unique<TEscherBStoreRecord>(header, parent, dwg_cache, group_cache);
    if (header.RecordType == TEscherSpContainerRecord::Type)
      return std::make_unique<TEscherSpContainerRecord>(header, parent, dwg_cache, group_cache);
    // The constructor makes this record the drawing's solver and raises xeEscherDupSolver if the
    // cache already has another one.
    if (header.RecordType == TEscherSolverContainerRecord::Type)
      return std::make_unique<TEscherSolverContainerRecord>(header, parent, dwg_cache, group_cache);
    // The first group container built with a given drawing cache becomes its patriarch, so an
    // outer group has to be created before the groups inside it.
    if (header.RecordType == TEscherSpgrContainerRecord::Type)
      return std::make_unique<TEscherSpgrContainerRecord>(header, parent, dwg_cache, group_cache);
    return std::make_unique<TEscherContainerRecord>(header, parent, dwg_cache, group_cache);
  }
  switch (header.RecordType) {
    case TEscherDggRecord::Type: return std::make_unique<TEscherDggRecord>(header, parent, dwg_cache, group_cache);
    case TEscherBSERecord::Type: return std::make_unique<TEscherBSERecord>(header, parent, dwg_cache, group_cache);
    case TEscherDgRecord::Type: return std::make_unique<TEscherDgRecord>(header, parent, dwg_cache, group_cache);
    case TEscherOPTRecord::Type: return std::make_unique<TEscherOPTRecord>(header, parent, dwg_cache, group_cache);
    // This can throw: a size under 8 raises xeEscherLoad, and a non-null parent that is not a
    // shape container raises EInvalidCast.
    case TEscherSpRecord::Type: return std::make_unique<TEscherSpRecord>(header, parent, dwg_cache, group_cache);
    case TEscherSpgrRecord::Type: return std::make_unique<TEscherSpgrRecord>(header, parent, dwg_cache, group_cache);
    case TEscherChildAnchorRecord::Type:
      return std::make_unique<TEscherChildAnchorRecord>(header, parent, dwg_cache, group_cache);
    case TEscherBaseClientAnchorRecord::Type:
      // One type number serves two anchor classes and the header cannot tell them apart, so the
      // caller has to say which kind of drawing it loads.
      if (header_picture) return std::make_unique<TEscherHeaderAnchorRecord>(header, parent, dwg_cache, group_cache);
      return std::make_unique<TEscherImageAnchorRecord>(header, parent, dwg_cache, group_cache);
    case TEscherClientDataRecord::Type:
      return std::make_unique<TEscherClientDataRecord>(header, parent, dwg_cache, group_cache);
    // This class derives from TEscherClientDataRecord and shares its constructor, so text boxes
    // are added to ObjCache too.
    case TEscherClientTextBoxRecord::Type:
      return std::make_unique<TEscherClientTextBoxRecord>(header, parent, dwg_cache, group_cache);
    case TEscherXlsxShapeRecord::Type:
      return std::make_unique<TEscherXlsxShapeRecord>(header, parent, dwg_cache, group_cache);
    case TEscherConnectorRuleRecord::Type:
      return std::make_unique<TEscherConnectorRuleRecord>(header, parent, dwg_cache, group_cache);
    case TEscherAlignRuleRecord::Type:
      return std::make_unique<TEscherAlignRuleRecord>(header, parent, dwg_cache, group_cache);
    case TEscherArcRuleRecord::Type: return std::make_unique<TEscherArcRuleRecord>(header, parent, dwg_cache, group_cache);
    case TEscherCallOutRuleRecord::Type:
      return std::make_unique<TEscherCallOutRuleRecord>(header, parent, dwg_cache, group_cache);
    default: return std::make_unique<TEscherDataRecord>(header, parent, dwg_cache, group_cache);
  }
}

}  // namespace vl::xls
