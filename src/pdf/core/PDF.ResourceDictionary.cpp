/*
 * Gives typed access to the categories of a resource dictionary and finds resources by name in two
 * directions: up through the parent resources, or down into nested form XObjects. Categories live
 * as ordinary entries of the base dictionary, while the font list is a separate object built from
 * "Font" when first asked for. Before a category is changed, the CreateNew methods can swap it for
 * a copy, and a flag for each category records that this was done. The Remove methods clear the
 * flag along with the entry.
 */
#include "pdf/core/PDF.ResourceDictionary.h"

#include <unordered_set>

#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_SysUtils.h"

namespace vl {

namespace {

// Form XObjects nested deeper than this are not searched.
constexpr int kMaxFormDepth = 64;
// Longer chains of parent resources count as broken.
constexpr int kMaxParentChain = 256;

// The order is tied to the numbers the header passes to GetDictProperty and SetDictProperty: 1 is
// "ExtGState" and 8 is "Properties".
constexpr const char16_t* kResourceKeys[] = {u"ExtGState", u"ColorSpace", u"Pattern", u"Shading",
                                     u"XObject",   u"Font",       u"ProcSet", u"Properties"};

// Searches depth first and returns the dictionary that holds the name, not the resource itself, so
// that the caller can change the entry where it is defined.
TPdfDictionary* FindFormResourceBelow(TPdfDictionary* resources, const UnicodeString& name, int depth,
                                      std::unordered_set<TPdfDictionary*>& visited) {
  TPdfDictionary* xobjects = resources ? resources->LookupDictionary(u"XObject") : nullptr;
  // Forms can share resources or lead back to an outer one; a dictionary seen before is not
  // searched again, which ends such loops.
  if (!xobjects || !visited.insert(xobjects).second) return nullptr;
  if (xobjects->ContainsKey(name)) return xobjects;
  // Tested after the dictionary's own names, so at depth 64 the names are still checked and only
  // the forms below are left out.
  if (depth >= kMaxFormDepth) return nullptr;
  for (const auto& entry : xobjects->GetDictionary()) {
    TPdfStream* form = nullptr;
    // Entries that are no streams, and streams such as images that have no resources of their own,
    // lead nowhere.
    if (!xobjects->LookupStream(entry.first, form) || !form->GetDictionary()->ContainsKey(u"Resources")) continue;
    TPdfDictionary* form_resources = form->GetDictionary()->LookupDictionary(u"Resources");
    if (TPdfDictionary* found = FindFormResourceBelow(form_resources, name, depth + 1, visited)) return found;
  }
  return nullptr;
}

}  // namespace

// The font manager is copied into FPdfFonts and only then moved into its member. Members are
// initialised in the order of their declaration, so FPdfFonts must stay declared before
// FPdfFontManager, or it would be given an empty pointer.
TPdfObjResourceDictionary::TPdfObjResourceDictionary(TPdfObjectManager* APdfObjectManager,
                                                     std::shared_ptr<IFontManager> APdfFontManager)
    : FPdfFonts(std::make_unique<TPdfFonts>(APdfObjectManager, APdfFontManager)),
      FPdfObjectManager(APdfObjectManager),
      FPdfFontManager(std::move(APdfFontManager)) {
  FDictType = TPdfDictType::dtResource;
}

TPdfObjResourceDictionary::~TPdfObjResourceDictionary() = default;

std::unique_ptr<TPdfBaseObject> TPdfObjResourceDictionary::DoGetClassInstance() {
  return std::make_unique<TPdfObjResourceDictionary>(FPdfObjectManager, FPdfFontManager);
}

// The entries are copied before the fonts. Asking the source for its fonts may initialise them
// there. The parent link and the flags of the CreateNew methods are not carried over.
void TPdfObjResourceDictionary::DoAssign(TPdfBaseObject* source) {
  TPdfDictionary::DoAssign(source);
  if (auto* other = dynamic_cast<TPdfObjResourceDictionary*>(source); other && other != this)
    FPdfFonts->Assign(other->GetFonts());
}

UnicodeString TPdfObjResourceDictionary::DoGetKeyString(int32_t index) {
  // Counts from 1: 4 gives "Shading", while 0 and 9 give an empty string.
  return index >= 1 && index <= 8 ? kResourceKeys[index - 1] : UnicodeString();
}

TPdfDictionary* TPdfObjResourceDictionary::CategoryAddedWhenMissing(const UnicodeString& key) {
  // Tests the key and not its type: a value that is no dictionary is left alone, and the answer is
  // then null.
  if (!ContainsKey(key)) Add(key, std::make_unique<TPdfDictionary>());
  return LookupDictionary(key);
}

TPdfDictionary* TPdfObjResourceDictionary::GetXObject() { return CategoryAddedWhenMissing(u"XObject"); }
TPdfDictionary* TPdfObjResourceDictionary::GetPatternResDict() { return CategoryAddedWhenMissing(u"Pattern"); }
TPdfDictionary* TPdfObjResourceDictionary::GetShadingResDict() { return CategoryAddedWhenMissing(u"Shading"); }

TPdfArray* TPdfObjResourceDictionary::GetProcSet() {
  if (!ContainsKey(u"ProcSet")) Add(u"ProcSet", std::make_unique<TPdfArray>());
  return LookupArray(u"ProcSet");
}

TPdfDictionary* TPdfObjResourceDictionary::GetFont() { return LookupDictionary(u"Font"); }

TPdfFonts* TPdfObjResourceDictionary::GetFonts() {
  // StoreFont clears the mark after adding a font, so the list is built again here on the next
  // call.
  if (!FPdfFonts->GetIsInitialized()) FPdfFonts->Initialize(this);
  return FPdfFonts.get();
}

// The nearest definition wins. A category that lacks the name does not end the search: a font
// missing from a form's own "Font" is still found in the page's, if the page is the parent.
TPdfBaseObject* TPdfObjResourceDictionary::LookupResource(const UnicodeString& Category, const UnicodeString& Name) {
  std::unordered_set<TPdfObjResourceDictionary*> visited;
  for (TPdfObjResourceDictionary* resources = this; resources && visited.size() < kMaxParentChain;
       resources = resources->FParentResources) {
    // A dictionary met twice means the parent links form a loop, and the search ends without a
    // result.
    if (!visited.insert(resources).second) break;
    if (TPdfDictionary* category = resources->LookupDictionary(Category))
      if (TPdfBaseObject* value = category->LookupAndResolve(Name)) return value;
  }
  return nullptr;
}

TPdfDictionary* TPdfObjResourceDictionary::CreateNewCategoryDict(const UnicodeString& key, TPdfDictionary* existing,
                                                                 bool& initialized) {
  // The flag alone is not enough, as the category may have been deleted by other means since; then
  // a new one is made.
  if (initialized && existing) return existing;
  auto fresh = std::make_unique<TPdfDictionary>();
  // The copy must come before Add, which replaces the entry that existing was read from.
  if (existing) fresh->Assign(existing, false);
  // Taken now because fresh is empty once the dictionary has been handed over below.
  TPdfDictionary* result = fresh.get();
  if (FPdfObjectManager) {
    Add(key, FPdfObjectManager->AddObjectRef(fresh.release()));
  } else {
    Add(key, std::move(fresh));  // nothing to register with: kept direct
  }
  initialized = true;
  return result;
}

TPdfDictionary* TPdfObjResourceDictionary::CreateNewFontDict() {
  return CreateNewCategoryDict(u"Font", GetFont(), FNewFontDictInitialized);
}
TPdfDictionary* TPdfObjResourceDictionary::CreateNewXObjectDict() {
  // GetXObject adds a missing category, so here there is normally a dictionary to copy, if only an
  // empty one. The other categories are looked up without being added.
  return CreateNewCategoryDict(u"XObject", GetXObject(), FNewXObjectDictInitialized);
}
TPdfDictionary* TPdfObjResourceDictionary::CreateNewShadingDict() {
  return CreateNewCategoryDict(u"Shading", LookupDictionary(u"Shading"), FNewShadingDictInitialized);
}
TPdfDictionary* TPdfObjResourceDictionary::CreateNewPatternDict() {
  return CreateNewCategoryDict(u"Pattern", LookupDictionary(u"Pattern"), FNewPatternDictInitialized);
}
TPdfDictionary* TPdfObjResourceDictionary::CreateNewExtGraphicStateDict() {
  return CreateNewCategoryDict(u"ExtGState", LookupDictionary(u"ExtGState"), FNewExtGraphicStateDictInitialized);
}
TPdfDictionary* TPdfObjResourceDictionary::CreateNewColorSpaceDict() {
  return CreateNewCategoryDict(u"ColorSpace", LookupDictionary(u"ColorSpace"), FNewColorSpaceDictInitialized);
}

void TPdfObjResourceDictionary::RemoveCategoryDict(const UnicodeString& key, bool& initialized) {
  // Without this reset, a category added later under the key would pass for the private copy and
  // be changed in place.
  initialized = false;
  DeleteKey(key);
}

void TPdfObjResourceDictionary::RemoveFontDict() { RemoveCategoryDict(u"Font", FNewFontDictInitialized); }
void TPdfObjResourceDictionary::RemoveXObjectDict() { RemoveCategoryDict(u"XObject", FNewXObjectDictInitialized); }
void TPdfObjResourceDictionary::RemoveShadingDict() { RemoveCategoryDict(u"Shading", FNewShadingDictInitialized); }
void TPdfObjResourceDictionary::RemovePatternDict() { RemoveCategoryDict(u"Pattern", FNewPatternDictInitialized); }
void TPdfObjResourceDictionary::RemoveExtGraphicsStateDict() {
  RemoveCategoryDict(u"ExtGState", FNewExtGraphicStateDictInitialized);
}
void TPdfObjResourceDictionary::RemoveColorSpaceDict() {
  RemoveCategoryDict(u"ColorSpace", FNewColorSpaceDictInitialized);
}

// Fills the first gap: with "Im1" and "Im3" taken it returns "Im2". The name is not reserved, so a
// second call gives the same one until an entry is added. Parent resources and nested forms are
// not consulted.
UnicodeString TPdfObjResourceDictionary::UniqueName(TPdfDictionary* category, const char16_t* format) {
  for (int32_t number = 1;; ++number) {
    UnicodeString name = Format(format, {number});
    if (!category || !category->ContainsKey(name)) return name;
  }
}

UnicodeString TPdfObjResourceDictionary::GetUniqueImageResourceName() { return UniqueName(GetXObject(), u"Im%d"); }
UnicodeString TPdfObjResourceDictionary::GetUniquePatternResourceName() {
  return UniqueName(GetPatternResDict(), u"P%d");
}
UnicodeString TPdfObjResourceDictionary::GetUniqueShadingResourceName() {
  return UniqueName(GetShadingResDict(), u"Sh%d");
}

TPdfDictionary* TPdfObjResourceDictionary::FindFormResource(TPdfDictionary* Resources, const UnicodeString& Name) {
  // Fresh for each search, as the dictionaries seen for one name say nothing about another.
  std::unordered_set<TPdfDictionary*> visited;
  return FindFormResourceBelow(Resources, Name, 0, visited);
}

}  // namespace vl
