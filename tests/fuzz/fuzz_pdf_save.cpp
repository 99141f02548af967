// A document opened from arbitrary bytes, saved in full and opened again: the saved file must
// open with the same page count.
#include <cstdlib>

#include "KV_Classes.h"
#include "PDF.Document.h"
#include "PDF.SaveContext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vl::TMemoryStream source(std::string(reinterpret_cast<const char*>(data), size));
  vl::TPdfDocument document;
  try {
    if (!document.OpenDocument(&source)) return 0;
    const int32_t pages = document.GetPageCount();
    vl::TMemoryStream saved;
    vl::TPdfSaveContext context;
    if (!document.SaveToStream(&saved, &context, {})) return 0;
    vl::TPdfDocument reopened;
    saved.SetPosition(0);
    if (!reopened.OpenDocument(&saved) || reopened.GetPageCount() != pages) std::abort();
  } catch (const vl::Exception&) {
    // A document that cannot be read completely is reported, not saved.
  }
  return 0;
}
