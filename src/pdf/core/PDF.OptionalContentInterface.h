#pragma once
// How the catalog makes the optional-content model of the interactive folder (its class is in
// pdf/interactive/PDF.OptionalContent.h). Without a registered maker there is no model and all
// content is visible.
#include <cstdint>
#include <functional>

#include "pdf/core/PDF.RegisteredObject.h"

namespace vl {

class TPdfBaseObject;
class TPdfOptionalContent;

enum class TApplicationUsage : uint8_t { auViewOC, auPrintOC, auExportOC };

using TOptionalContentFactory =
    std::function<TRegisteredPtr<TPdfOptionalContent>(TPdfBaseObject* AProperties, TApplicationUsage AUsage)>;

inline TOptionalContentFactory& OptionalContentFactory() {
  static TOptionalContentFactory factory;
  return factory;
}

// Filled by the interactive folder at start-up.
inline void RegisterOptionalContentFactory(TOptionalContentFactory AFactory) {
  OptionalContentFactory() = std::move(AFactory);
}

// The model, initialised for the usage; none without a registered maker.
inline TRegisteredPtr<TPdfOptionalContent> CreateOptionalContent(TPdfBaseObject* AProperties,
                                                                 TApplicationUsage AUsage) {
  if (const TOptionalContentFactory& factory = OptionalContentFactory()) return factory(AProperties, AUsage);
  return NoRegisteredObject<TPdfOptionalContent>();
}

}  // namespace vl
