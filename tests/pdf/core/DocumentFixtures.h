#pragma once
// Small documents opened from memory for the document, page-tree, page and annotation tests.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PdfFixtures.h"
#include "pdf/core/PDF.Document.h"
#include "platform/KV_Classes.h"

namespace vl::test {

// A file of the given objects (number, body) with a correct cross-reference table; object 1 is the root.
inline std::string DocumentBytes(const std::vector<std::pair<int, std::string>>& objects) {
  PdfBuilder builder;
  int size = 1;
  for (const auto& [number, body] : objects) {
    builder.Obj(number, body);
    size = std::max(size, number + 1);
  }
  const int64_t xref = builder.XRefTable();
  builder.Trailer("<</Size " + std::to_string(size) + "/Root 1 0 R>>").StartXRef(xref);
  return builder.Data();
}

// The same objects without a usable cross-reference: the file has to be repaired.
inline std::string DamagedDocumentBytes(const std::vector<std::pair<int, std::string>>& objects) {
  PdfBuilder builder;
  for (const auto& [number, body] : objects) builder.Obj(number, body);
  builder.Trailer("<</Size 20/Root 1 0 R>>").StartXRef(999999);
  return builder.Data();
}

struct TOpenedDocument {
  std::unique_ptr<TMemoryStream> Source = std::make_unique<TMemoryStream>();
  std::unique_ptr<TPdfDocument> Document = std::make_unique<TPdfDocument>();
  bool Opened = false;
};

inline std::unique_ptr<TOpenedDocument> OpenBytes(const std::string& bytes) {
  auto opened = std::make_unique<TOpenedDocument>();
  opened->Source->Data() = bytes;
  opened->Opened = opened->Document->OpenDocument(opened->Source.get());
  return opened;
}

}  // namespace vl::test
