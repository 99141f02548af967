#pragma once
// The catalog fuzz target's road, shared with the regression test that replays its findings: a
// document opened from bytes, its catalog's entries, structure tree (whole and page by page), output
// intents and XMP packet read, and the packet written back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "KV_Classes.h"
#include "PDF.Catalog.h"
#include "PDF.Document.h"
#include "PDF.OutputIntents.h"

namespace vl::fuzz {

inline void ReadCatalogEntries(TPdfCatalog& catalog) {
  catalog.GetPageLayout();
  catalog.GetPageMode();
  catalog.GetLanguageID();
  catalog.GetBaseURI();
  catalog.GetOCProperties();
  catalog.GetViewerPreferences()->GetPrintScaling();
  catalog.GetMarkInfo()->GetMarked();
  for (const char16_t* subtype : {u"GTS_PDFX", u"GTS_PDFA1", u"ISO_PDFE1"}) {
    catalog.GetOutputIntents()->GetCount(subtype);
    catalog.GetOutputIntents()->GetICCStream(subtype);
  }
}

inline void RunCatalogRoad(const uint8_t* data, size_t size) {
  TMemoryStream source(std::string(reinterpret_cast<const char*>(data), size));
  TPdfDocument document;
  if (!document.OpenDocument(&source)) return;
  TPdfCatalog& catalog = *document.GetCatalog();
  catalog.InitStructTree(&document, -1);
  for (int32_t i = 0; i < document.GetPageCount() && i < 4; ++i) catalog.InitStructTree(&document, i);
  TPdfMetaData& metadata = *catalog.GetMetaData();
  metadata.GetXMPPacket()->GetConformanceLevel();
  metadata.SetPDFAMode(TPdfAMode::paPDFA1B);
  // Entries resolve objects on demand, which may raise for damaged ones.
  try {
    ReadCatalogEntries(catalog);
    metadata.ApplyXMPPacket();
  } catch (const Exception&) {
  }
}

}  // namespace vl::fuzz
