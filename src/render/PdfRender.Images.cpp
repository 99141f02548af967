// The image road: inline images and image XObjects to DrawBitmap.
#include "render/PDF.OutputDevice.h"
#include "render/PS.GraphicState.h"
#include "render/PS.InlineImage.h"
#include "render/PdfRender.h"

namespace vl {

void TPdfRenderer::InlineImage(TPSObjectWrapper&) { ++FImageOnSideCounter; }

void TPdfRenderer::doImage(const UnicodeString&, TPdfStream&) { ++FImageOnSideCounter; }

void TPdfRenderer::DoUpdateDisplay() {
  if (FProgressiveDisplay && FOnUpdateDisplay) FOnUpdateDisplay(*this);
}

}  // namespace vl
