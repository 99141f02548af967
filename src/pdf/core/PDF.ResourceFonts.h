#pragma once
// The fonts of one resource dictionary: the names under which its "Font" dictionary refers to them,
// with the font objects, which the font manager loads as font dictionary objects.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/KV_Strings.h"

namespace vl {

class TPdfBaseObject;
class TPdfDictBaseFont;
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
  TPdfBaseObject* GetFontObject(int32_t Index) const { return FList.at(static_cast<size_t>(Index)).second; }
  // The loaded font of the entry, kept by the font manager; nothing without one.
  TPdfDictBaseFont* GetFont(int32_t Index) const;

  // The /Name of every entry that has a font object.
  void GetFontNames(std::vector<UnicodeString>& AList) const;
  void GetAliasFontNames(std::vector<std::pair<UnicodeString, TPdfBaseObject*>>& AList) const { AList = FList; }
  // A leading "/" and blanks removed, compared ignoring case; -1 when absent.
  int32_t IndexOfAliasName(const UnicodeString& AAliasName) const;
  int32_t IndexOfFontName(const UnicodeString& AFontName) const;
  // A leading "/" removed; nothing when absent.
  TPdfDictBaseFont* FontByName(const UnicodeString& AFontName) const;
  // Answers -1: nothing marks the list initialised, which adding a font needs.
  int32_t AddBuildInFont(const UnicodeString& ARefName, const UnicodeString& ABuiltInFontName);

 private:
  std::vector<std::pair<UnicodeString, TPdfBaseObject*>> FList;
  bool FInitialized = false;
  TPdfObjResourceDictionary* FOwnerResource = nullptr;
  TPdfObjectManager* FPdfObjectManager;
  std::shared_ptr<IFontManager> FPdfFontManager;
};

}  // namespace vl
