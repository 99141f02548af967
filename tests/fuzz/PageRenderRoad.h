#pragma once
// The page-render fuzz target's road, shared with the regression test that replays its findings:
// pages of a document opened from bytes rendered into bitmaps at 36 dpi, with shadings and patterns
// drawn.
#include <cstddef>
#include <cstdint>
#include <string>

#include "KV_Classes.h"
#include "PDF.Document.h"
#include "export/image/PDF.PageRender.h"

namespace vl::fuzz {

inline void RunPageRenderRoad(const uint8_t* data, size_t size) {
  TMemoryStream source(std::string(reinterpret_cast<const char*>(data), size));
  TPdfDocument document;
  if (!document.OpenDocument(&source)) return;
  const int32_t pages = document.GetPageCount() < 3 ? document.GetPageCount() : 3;
  for (int32_t page = 0; page < pages; ++page) {
    TPdfPageRender render(&document);
    render.FShadingRenderType = TPdfShadingRenderType::srtImage;
    render.FPatternRenderType = TPdfPatternRenderType::prtImage;
    TBitmap32 bitmap;
    try {
      render.Render(page, bitmap, page % 2 == 1, 36);
    } catch (const std::exception&) {
    }
  }
}

}  // namespace vl::fuzz
