#pragma once
// The typed "Resources" dictionary of a page, form XObject, Type 3 font or appearance: accessors
// for the resource categories, the fonts, and the link to the enclosing resource dictionary.
#include <cstdint>
#include <memory>

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.ResourceFonts.h"

namespace vl {

class TPdfObjectManager;
class IFontManager;
class TPdfImageData;
class TFontPlatform;

class TPdfObjResourceDictionary : public TPdfDictionary {
 public:
  TPdfObjResourceDictionary(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager);
  ~TPdfObjResourceDictionary() override;

  TPdfDictionary* GetExtGState() { return GetDictProperty(1); }
  void SetExtGState(TPdfDictionary* Value) { SetDictProperty(1, Value); }
  TPdfDictionary* GetColorSpace() { return GetDictProperty(2); }
  void SetColorSpace(TPdfDictionary* Value) { SetDictProperty(2, Value); }
  TPdfDictionary* GetPattern() { return GetDictProperty(3); }
  void SetPattern(TPdfDictionary* Value) { SetDictProperty(3, Value); }
  TPdfDictionary* GetShading() { return GetDictProperty(4); }
  void SetShading(TPdfDictionary* Value) { SetDictProperty(4, Value); }
  TPdfDictionary* GetProperties() { return GetDictProperty(8); }
  void SetProperties(TPdfDictionary* Value) { SetDictProperty(8, Value); }

  // These three add an empty category first when it is missing.
  TPdfDictionary* GetXObject();
  TPdfDictionary* GetPatternResDict();
  TPdfDictionary* GetShadingResDict();
  TPdfArray* GetProcSet();
  // Never creates the category.
  TPdfDictionary* GetFont();
  // Initialised from the "Font" dictionary while not marked initialised.
  TPdfFonts* GetFonts();

  TPdfObjResourceDictionary* GetParentResources() const { return FParentResources; }
  void SetParentResources(TPdfObjResourceDictionary* Value) { FParentResources = Value; }
  // The resolved value of Name in the category, here or else along the chain of parent resources.
  TPdfBaseObject* LookupResource(const UnicodeString& Category, const UnicodeString& Name);

  // Replace the category by a fresh indirect copy once, then answer that copy.
  TPdfDictionary* CreateNewFontDict();
  TPdfDictionary* CreateNewXObjectDict();
  TPdfDictionary* CreateNewShadingDict();
  TPdfDictionary* CreateNewPatternDict();
  TPdfDictionary* CreateNewExtGraphicStateDict();
  TPdfDictionary* CreateNewColorSpaceDict();
  void RemoveFontDict();
  void RemoveXObjectDict();
  void RemoveShadingDict();
  void RemovePatternDict();
  void RemoveExtGraphicsStateDict();
  void RemoveColorSpaceDict();

  // "Im1", "P1", "Sh1", ...: the first not taken in the category, which is created when missing.
  UnicodeString GetUniqueImageResourceName();
  UnicodeString GetUniquePatternResourceName();
  UnicodeString GetUniqueShadingResourceName();

  // The XObject dictionary of Resources, or of a form XObject reached from it, that holds Name.
  static TPdfDictionary* FindFormResource(TPdfDictionary* Resources, const UnicodeString& Name);

  // The image (with its alpha plane as "SMask") under the name, in the form's XObject dictionary
  // that defines the name already, else in this one; false when the name holds no stream.
  bool AddImage(const UnicodeString& AResourceName, const TPdfImageData& APdfImageData);
  // A standard font under the resource name; nothing when the name is taken.
  TPdfDictionary* AddBase14Font(const UnicodeString& AFontName, const UnicodeString& AResourceName);
  // An installed font embedded under the resource name; nothing when the name is taken, the
  // platform does not know the font or no widths can be had. The platform is the system's without one.
  TPdfDictionary* EmbeddOpenTypeFont(const UnicodeString& AFontName, const UnicodeString& AResourceName,
                                     TFontPlatform* APlatform = nullptr);

 protected:
  std::unique_ptr<TPdfBaseObject> DoGetClassInstance() override;
  void DoAssign(TPdfBaseObject* source) override;
  UnicodeString DoGetKeyString(int32_t index) override;

 private:
  // The category's dictionary, added empty when missing.
  TPdfDictionary* CategoryAddedWhenMissing(const UnicodeString& key);
  TPdfDictionary* CreateNewCategoryDict(const UnicodeString& key, TPdfDictionary* existing, bool& initialized);
  void RemoveCategoryDict(const UnicodeString& key, bool& initialized);
  static UnicodeString UniqueName(TPdfDictionary* category, const char16_t* format);
  // The "Font" dictionary, added direct when missing.
  TPdfDictionary* FontCategory();
  // The font registered and stored under the name, loaded by the font manager; the font reached
  // through the new entry.
  TPdfDictionary* StoreFont(TPdfDictionary* AFont, const UnicodeString& AResourceName);

  std::unique_ptr<TPdfFonts> FPdfFonts;
  TPdfObjectManager* FPdfObjectManager;
  std::shared_ptr<IFontManager> FPdfFontManager;
  bool FNewFontDictInitialized = false;
  bool FNewXObjectDictInitialized = false;
  bool FNewShadingDictInitialized = false;
  bool FNewPatternDictInitialized = false;
  bool FNewExtGraphicStateDictInitialized = false;
  bool FNewColorSpaceDictInitialized = false;
  TPdfObjResourceDictionary* FParentResources = nullptr;
};

}  // namespace vl
