#pragma once
// Stand-in for the font subsystem's list of the fonts of one resource dictionary: the names under
// which its "Font" dictionary refers to them, with the font objects. The font subsystem's own
// class replaces it.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/KV_Strings.h"

namespace vl {

class TPdfBaseObject;
class TPdfObjectManager;
class TPdfObjResourceDictionary;
class IFontManager;

class TPdfFonts {
 public:
  TPdfFonts(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager);

  // Records the owner and, unless marked initialised, refills the list from its "Font" dictionary.
  void Initialize(TPdfObjResourceDictionary* AResources);
  // The source's fonts under their base font names, its owner and its initialised flag.
  void Assign(const TPdfFonts* Source);

  bool GetIsInitialized() const { return FInitialized; }
  void SetIsInitialized(bool Value) { FInitialized = Value; }
  TPdfObjResourceDictionary* GetOwnerResource() const { return FOwnerResource; }
  int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }
  const UnicodeString& GetName(int32_t Index) const { return FList.at(static_cast<size_t>(Index)).first; }
  // The resolved font object; it belongs to the object manager.
  TPdfBaseObject* GetFont(int32_t Index) const { return FList.at(static_cast<size_t>(Index)).second; }

 private:
  std::vector<std::pair<UnicodeString, TPdfBaseObject*>> FList;
  bool FInitialized = false;
  TPdfObjResourceDictionary* FOwnerResource = nullptr;
  TPdfObjectManager* FPdfObjectManager;
  std::shared_ptr<IFontManager> FPdfFontManager;
};

}  // namespace vl
