// Pages of a document opened from bytes rendered into bitmaps at 36 dpi, with shadings and patterns
// drawn: every drawing road of the bitmap device on hostile paths, groups, masks, text and images.
#include <cstddef>
#include <cstdint>
#include <string>

#include "KV_Classes.h"
#include "PDF.Document.h"
#include "export/image/PDF.PageRender.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vl::TMemoryStream source(std::string(reinterpret_cast<const char*>(data), size));
  vl::TPdfDocument document;
  if (!document.OpenDocument(&source)) return 0;
  const int32_t pages = document.GetPageCount() < 3 ? document.GetPageCount() : 3;
  for (int32_t page = 0; page < pages; ++page) {
    vl::TPdfPageRender render(&document);
    render.FShadingRenderType = vl::TPdfShadingRenderType::srtImage;
    render.FPatternRenderType = vl::TPdfPatternRenderType::prtImage;
    vl::TBitmap32 bitmap;
    try {
      render.Render(page, bitmap, page % 2 == 1, 36);
    } catch (const vl::Exception&) {
    } catch (const std::exception&) {
    }
  }
  return 0;
}
