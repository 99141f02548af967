#pragma once
// The document fuzz target's road, shared with the regression test that replays its findings:
// a whole document opened from bytes, the page tree walked and repaired, and every page's boxes,
// rotation, resources, content and annotations read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "KV_Classes.h"
#include "PDF.Annotations.h"
#include "PDF.Document.h"
#include "PDF.PageTree.h"

namespace vl::fuzz {

inline void ReadFuzzedPage(TPdfObjPageAttributes& page) {
  TBounds box;
  page.GetMediaBox(box);
  page.GetCropBox(box);
  page.GetPageWidth(true);
  page.getPageRotate();
  for (int32_t i = 0; i < page.GetAnnotations()->GetCount(); ++i) page.GetAnnotations()->GetAnnotationDict(i);
  // Resources and content resolve objects on demand, which may raise for damaged ones.
  try {
    page.GetResources();
    page.GetContentStream();
  } catch (const Exception&) {
  }
}

inline void RunDocumentRoad(const uint8_t* data, size_t size) {
  TMemoryStream source(std::string(reinterpret_cast<const char*>(data), size));
  TPdfDocument document;
  if (!document.OpenDocument(&source)) return;
  const int32_t count = document.GetPageCount();
  for (int32_t i = 0; i < count; ++i) ReadFuzzedPage(*document.GetPages()->GetPageAttributes(i));
  document.GetPages()->CheckTreeIsValid();
}

}  // namespace vl::fuzz
