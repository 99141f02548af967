#pragma once
// Reads every object of an open document as the reader's own callers would: every entry through
// ReadAllObjects, then every object reachable from the trailers by following references, with
// every stream decoded. Read errors of damaged data (vl::Exception) are expected and passed
// over; any other exception escapes.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.ObjectManagerImpl.h"
#include "pdf/core/PDF.Objects.h"
#include "pdf/core/PDF.Stream.h"
#include "pdf/core/PDF.Trailer.h"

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

class TReaderWalk {
 public:
  // on_stream, when given, sees every stream after its data was decoded.
  explicit TReaderWalk(TPdfObjectManagerImpl& manager, std::function<void(TPdfStream&)> on_stream = {})
      : FManager(manager), FOnStream(std::move(on_stream)) {}

  void Run() {
    try {
      FManager.ReadAllObjects();
    } catch (const Exception&) {
    }
    for (int32_t i = 0; i < FManager.GetUpdateCount(); ++i) FPending.push_back(FManager.GetUpdate(i));
    while (!FPending.empty()) {
      TPdfBaseObject* object = FPending.back();
      FPending.pop_back();
      Visit(object);
    }
  }

 private:
  void Visit(TPdfBaseObject* object) {
    if (!object) return;
    if (auto* reference = dynamic_cast<TPdfReference*>(object)) {
      if (FVisited.insert({reference->GetObjectID(), reference->GetGenerationID()}).second) Resolve(*reference);
    } else if (auto* array = dynamic_cast<TPdfArray*>(object)) {
      for (int32_t i = 0; i < array->GetCount(); ++i) FPending.push_back(array->GetItem(i));
    } else if (auto* stream = dynamic_cast<TPdfStream*>(object)) {
      DecodeStreamData(*stream);
      if (FOnStream) FOnStream(*stream);
      FPending.push_back(stream->GetDictionary());
    } else if (auto* dictionary = dynamic_cast<TPdfDictionary*>(object)) {
      for (const auto& entry : dictionary->GetDictionary()) FPending.push_back(entry.second.get());
    }
  }

  void Resolve(TPdfReference& reference) {
    try {
      FPending.push_back(reference.Resolve(TLoadContext::lcNormal, nullptr));
    } catch (const Exception&) {
    }
  }

  TPdfObjectManagerImpl& FManager;
  std::function<void(TPdfStream&)> FOnStream;
  std::vector<TPdfBaseObject*> FPending;
  std::set<std::pair<int32_t, int32_t>> FVisited;
};

inline void ReadEveryObject(TPdfObjectManagerImpl& manager, std::function<void(TPdfStream&)> on_stream = {}) {
  TReaderWalk(manager, std::move(on_stream)).Run();
}

}  // namespace vl::test
