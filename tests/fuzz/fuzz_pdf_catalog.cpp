// A document opened from arbitrary bytes: its catalog's entries, structure tree (whole and page by
// page), output intents and XMP packet read, and the packet written back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "KV_Classes.h"
#include "PDF.Catalog.h"
#include "PDF.Document.h"
#include "PDF.OutputIntents.h"

namespace {

void ReadEntries(vl::TPdfCatalog& catalog) {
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vl::TMemoryStream source(std::string(reinterpret_cast<const char*>(data), size));
  vl::TPdfDocument document;
  if (!document.OpenDocument(&source)) return 0;
  vl::TPdfCatalog& catalog = *document.GetCatalog();
  catalog.InitStructTree(&document, -1);
  for (int32_t i = 0; i < document.GetPageCount() && i < 4; ++i) catalog.InitStructTree(&document, i);
  vl::TPdfMetaData& metadata = *catalog.GetMetaData();
  metadata.GetXMPPacket()->GetConformanceLevel();
  metadata.SetPDFAMode(vl::TPdfAMode::paPDFA1B);
  // Entries resolve objects on demand, which may raise for damaged ones.
  try {
    ReadEntries(catalog);
    metadata.ApplyXMPPacket();
  } catch (const vl::Exception&) {
  }
  return 0;
}
