// An object manager reading a document from memory, and minimal files written with PdfBuilder.
#pragma once

#include <memory>
#include <string>

#include "PdfFixtures.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.ObjectManagerImpl.h"
#include "platform/KV_Classes.h"

namespace vl::test {

struct TOpenedManager {
  explicit TOpenedManager(const std::string& bytes) : source(bytes), manager(std::make_unique<TPdfObjectManagerImpl>()) {
    opened = manager->OpenDocument(&source, {}, nullptr);
  }
  // As a reference resolves it, so objects missing from the cross-reference are searched for.
  TPdfDictionary* Dict(int32_t number) {
    auto ref = TPdfReference::CreateReference(number, nullptr, manager.get(), 0);
    return dynamic_cast<TPdfDictionary*>(ref->GetAsObject());
  }
  UnicodeString Type(int32_t number) {
    TPdfDictionary* dict = Dict(number);
    return dict ? dict->GetType() : UnicodeString(u"<none>");
  }

  TMemoryStream source;
  std::unique_ptr<TPdfObjectManagerImpl> manager;
  bool opened = false;
};

// The objects written so far with a table and the trailer.
inline std::string MinimalFileFrom(PdfBuilder& b, const std::string& trailer = MinimalTrailer()) {
  const int64_t xref = b.XRefTable();
  b.Trailer(trailer).StartXRef(xref);
  return b.Data();
}

}  // namespace vl::test
