// A whole document opened from arbitrary bytes: the page tree walked and repaired, and every page's
// boxes, rotation, resources, content and annotations read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "KV_Classes.h"
#include "PDF.Annotations.h"
#include "PDF.Document.h"
#include "PDF.PageTree.h"

namespace {

void ReadPage(vl::TPdfObjPageAttributes& page) {
  vl::TBounds box;
  page.GetMediaBox(box);
  page.GetCropBox(box);
  page.GetPageWidth(true);
  page.getPageRotate();
  for (int32_t i = 0; i < page.GetAnnotations()->GetCount(); ++i) page.GetAnnotations()->GetAnnotationDict(i);
  // Resources and content resolve objects on demand, which may raise for damaged ones.
  try {
    page.GetResources();
    page.GetContentStream();
  } catch (const vl::Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vl::TMemoryStream source(std::string(reinterpret_cast<const char*>(data), size));
  vl::TPdfDocument document;
  if (!document.OpenDocument(&source)) return 0;
  const int32_t count = document.GetPageCount();
  for (int32_t i = 0; i < count; ++i) ReadPage(*document.GetPages()->GetPageAttributes(i));
  document.GetPages()->CheckTreeIsValid();
  return 0;
}
