/*
 * Keeps an ordered list of name and font object pairs taken from a resource dictionary, and finds
 * fonts in it by name or position. Initialize fills the list under the resource names, while
 * Assign copies another list under base font names, so what the name lookups match depends on
 * which of the two ran last. Lookups give an index or go through GetFont, which leaves loading to
 * the shared font manager. An entry whose object did not resolve stays in the list with a null
 * object.
 */
#include "pdf/core/PDF.ResourceFonts.h"

#include "pdf/core/PDF.FontInterface.h"
#include "pdf/core/PDF.ResourceDictionary.h"

namespace vl {

TPdfFonts::TPdfFonts(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager)
    : FPdfObjectManager(APdfObjectManager), FPdfFontManager(std::move(APdfFontManager)) {}

void TPdfFonts::Initialize(TPdfObjResourceDictionary* AResources) {
  FOwnerResource = AResources;
  // The owner above is replaced even when the list is kept. Filling does not set the flag, so
  // until SetIsInitialized or Assign sets it, another call rebuilds the list.
  if (FInitialized) return;
  FList.clear();
  TPdfDictionary* fonts = AResources ? AResources->GetFont() : nullptr;
  if (!fonts) return;
  for (const auto& [name, value] : fonts->GetDictionary()) FList.emplace_back(name, fonts->LookupAndResolve(name));
}

void TPdfFonts::Assign(const TPdfFonts* Source) {
  // Self-assignment has to stop here, since clearing FList would empty the source before it is
  // read.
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

TPdfDictBaseFont* TPdfFonts::GetFont(int32_t Index) const {
  // The index is checked by at(), so one out of range throws instead of giving nullptr.
  TPdfBaseObject* font = GetFontObject(Index);
  return font && FPdfFontManager ? FPdfFontManager->GetLoadedBaseFont(font) : nullptr;
}

void TPdfFonts::GetFontNames(std::vector<UnicodeString>& AList) const {
  AList.clear();
  for (const auto& [name, font] : FList) {
    // Skipped entries shift the output, so a position in AList need not be an index into FList.
    if (!font) continue;
    UnicodeString alias;
    if (font->GetObjectType() == TPdfObjectType::otDictionary) static_cast<TPdfDictionary*>(font)->LookupName(u"Name", alias);
    AList.push_back(alias);
  }
}

int32_t TPdfFonts::IndexOfFontName(const UnicodeString& AFontName) const {
  for (size_t i = 0; i < FList.size(); ++i)
    if (SameText(FList[i].first, AFontName)) return static_cast<int32_t>(i);
  return -1;
}

int32_t TPdfFonts::IndexOfAliasName(const UnicodeString& AAliasName) const {
  const UnicodeString name = Trim(!AAliasName.empty() && AAliasName[0] == u'/' ? AAliasName.substr(1) : AAliasName);
  const int32_t found = IndexOfFontName(name);
  return found >= 0 ? found : IndexOfFontName(LowerCase(name));
}

// Unlike IndexOfFontName this match is case-sensitive: "/F1" finds "F1" but not "f1".
TPdfDictBaseFont* TPdfFonts::FontByName(const UnicodeString& AFontName) const {
  const UnicodeString name = !AFontName.empty() && AFontName[0] == u'/' ? AFontName.substr(1) : AFontName;
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i].first == name) return GetFont(static_cast<int32_t>(i));
  return nullptr;
}

int32_t TPdfFonts::AddBuildInFont(const UnicodeString& /*ARefName*/, const UnicodeString& /*ABuiltInFontName*/) {
  return -1;
}

}  // namespace vl
