#include "pdf/core/PDF.ResourceFonts.h"

#include "pdf/core/PDF.ResourceDictionary.h"

namespace vl {

TPdfFonts::TPdfFonts(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager)
    : FPdfObjectManager(APdfObjectManager), FPdfFontManager(std::move(APdfFontManager)) {}

void TPdfFonts::Initialize(TPdfObjResourceDictionary* AResources) {
  FOwnerResource = AResources;
  if (FInitialized) return;
  FList.clear();
  TPdfDictionary* fonts = AResources ? AResources->GetFont() : nullptr;
  if (!fonts) return;
  for (const auto& [name, value] : fonts->GetDictionary()) FList.emplace_back(name, fonts->LookupAndResolve(name));
}

void TPdfFonts::Assign(const TPdfFonts* Source) {
  if (!Source || Source == this) return;
  FList.clear();
  for (const auto& [name, font] : Source->FList) {
    UnicodeString base_font;
    if (font && font->GetObjectType() == TPdfObjectType::otDictionary)
      static_cast<TPdfDictionary*>(font)->LookupName(u"BaseFont", base_font);
    FList.emplace_back(base_font, font);
  }
  FOwnerResource = Source->FOwnerResource;
  FInitialized = Source->FInitialized;
}

}  // namespace vl
