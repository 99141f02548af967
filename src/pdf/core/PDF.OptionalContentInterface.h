#pragma once
// What the catalog uses of the optional-content model of the interactive subsystem: an object
// holding a copy of the "OCProperties" entries. Until that subsystem exists nothing is read from
// the groups and all content counts as visible; its own class replaces this one.
#include <cstdint>

#include "pdf/core/PDF.Collections.h"

namespace vl {

enum class TApplicationUsage : uint8_t { auViewOC, auPrintOC, auExportOC };

class TPdfOptionalContent : public TPdfDictionary {
 public:
  // Copies the entries when the object resolves to a dictionary; ends unmodified; answers 0.
  int32_t Initialize(TPdfBaseObject* AProperties, TApplicationUsage AUsage) {
    Clear();
    FApplicationUsage = AUsage;
    TPdfBaseObject* resolved = AProperties ? AProperties->GetAsObject() : nullptr;
    if (auto* properties = dynamic_cast<TPdfDictionary*>(resolved)) Assign(properties, false);
    SetModified(false);
    return 0;
  }
  TApplicationUsage GetApplicationUsage() const { return FApplicationUsage; }
  // The number of entries of /OCGs.
  int32_t GetOCGCount() {
    TPdfArray* groups = LookupArray(u"OCGs");
    return groups ? groups->GetCount() : 0;
  }

  // False only for a group the default configuration switches off, or a membership dictionary
  // whose groups and policy make it invisible.
  bool IsOptionalContentVisible(TPdfBaseObject* AObject);

 private:
  TApplicationUsage FApplicationUsage = TApplicationUsage::auViewOC;
};

}  // namespace vl
