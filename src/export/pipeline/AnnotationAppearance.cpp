/*
 * Keeps one process-wide render callback and forwards requests to it; installing again replaces
 * the callback, and installing an empty one makes requests return false.
 */
#include "AnnotationAppearance.h"

namespace vl {

namespace {

// Built on first use, so an installer that runs during static initialisation of another source
// file already finds it constructed.
TAnnotationAppearanceRender& InstalledRender() {
  static TAnnotationAppearanceRender render;
  return render;
}

}  // namespace

void SetAnnotationAppearanceRender(TAnnotationAppearanceRender ARender) { InstalledRender() = std::move(ARender); }

bool RenderAnnotationAppearance(TPdfDocument* ADocument, TPdfDictionary* AAnnotation, int32_t APageRotation,
                                const TFloatRect& ADestRect, TBitmap32& ABitmap) {
  const TAnnotationAppearanceRender& render = InstalledRender();
  return render && render(ADocument, AAnnotation, APageRotation, ADestRect, ABitmap);
}

}  // namespace vl
