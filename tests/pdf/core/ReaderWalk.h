#pragma once
// Reads every version of every object of an open document and decodes every stream, as the
// reader's own callers would. Read errors of damaged data (vl::Exception) are expected and
// passed over; any other exception escapes.
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "pdf/core/PDF.ObjectManagerImpl.h"
#include "pdf/core/PDF.Objects.h"
#include "pdf/core/PDF.Stream.h"
#include "pdf/core/PDF.XRefEntries.h"

namespace vl::test {

// Predictors and LZW's early change are honoured only when decoding with the parameters.
inline bool NeedsDecodeParams(TPdfStream& stream) {
  TPdfStreamFilterList* list = stream.GetFilterList();
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    TPdfDictionary* params = list->GetFilter(i)->GetDecodeParams();
    if (params->ContainsKey(u"Predictor") || params->ContainsKey(u"EarlyChange")) return true;
  }
  return false;
}

// The decoded bytes, or nothing when the data does not decode.
inline std::optional<std::string> DecodeStreamData(TPdfStream& stream) {
  try {
    if (NeedsDecodeParams(stream)) stream.DecodeStream(true);
    return stream.GetDecodedStream()->Data();
  } catch (const Exception&) {
    return std::nullopt;
  }
}

inline void ReadEveryObject(TPdfObjectManagerImpl& manager) {
  std::vector<TXRef*> entries;
  manager.GetEntries()->SaveEntriesToList(entries);
  // Numbers first: reading may change the store.
  std::vector<std::tuple<int32_t, int32_t, int32_t>> versions;
  for (const TXRef* entry : entries)
    if (entry->RefType != TXRefType::xtFree)
      versions.emplace_back(entry->ObjectID, entry->GenerationID, entry->UpdateNumber);
  for (const auto& [number, generation, update] : versions) {
    try {
      if (auto* stream =
              dynamic_cast<TPdfStream*>(manager.GetObjectByID(number, static_cast<uint16_t>(generation), update)))
        DecodeStreamData(*stream);
    } catch (const Exception&) {
    }
  }
}

}  // namespace vl::test
