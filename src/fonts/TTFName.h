/*
 * Keeps a font's name strings in memory and carries them between the name table in a stream and
 * callers that ask for a name by type or ID. TttName is the table: it holds the selected platform,
 * encoding and language, and passes storage, queries, removal and sorting on to its TttNameList.
 * The list owns the entries, which are told apart by platform, encoding, language and name ID.
 * Saving goes straight to the list's SaveToStream, while loading and the selection belong to
 * TttName itself.
 */
#pragma once
// The name table: name strings by platform, encoding, language and name ID.
#include <memory>
#include <vector>

#include "TTFTables.h"

namespace vl {

struct TttNameEntry {
  int32_t FPlatformID = 0;
  int32_t FEncodingID = 0;
  int32_t FLanguageID = 0;
  int32_t FNameID = 0;
  UnicodeString FNameValue;
  uint16_t FOffset = 0;
  uint16_t FLength = 0;  // the stored byte count, set with the offset when saving
  int32_t GetNumCharacterBytes() const;
};

// 1, 2 or 0 (not decoded) bytes per character.
int32_t GetNumCharBytes(int32_t APlatformID, int32_t AEncodingID);
int32_t GetNameID(TNameType ANameType);

class TttNameList {
 public:
  void AddName(int32_t APlatformID, int32_t AEncodingID, const UnicodeString& AValue, int32_t ALanguageID,
               int32_t ANameID);
  // The list owns the entry behind the returned pointer, so the pointer must not be deleted or
  // kept past the removal of that entry.
  TttNameEntry* FindNameEntry(int32_t APlatformID, int32_t AEncodingID, int32_t ALanguageID, int32_t ANameID) const;
  UnicodeString GetNameValue(int32_t APlatformID, int32_t AEncodingID, int32_t ALanguageID, int32_t ANameID) const;
  bool ExistsName(int32_t ANameID, int32_t ALanguageID) const;
  bool ExistsLanguage(int32_t ALanguageID) const;
  bool ExistsEncoding(int32_t APlatformID, int32_t AEncodingID) const;
  void RemoveLanguage(int32_t ALanguage);
  void RemoveEncoding(int32_t APlatformID, int32_t AEncodingID);
  void RemoveEmptyEntries();
  void SortEntriesByPlatformEncodingLanguageNameID();
  void SortEntriesByStringLength();
  // Encodes the values into shared string storage and sets every entry's offset.
  std::string CalcOffsets();
  void SaveToStream(TStream& AStream);
  int32_t GetCount() const { return static_cast<int32_t>(FNameTableEntryList.size()); }
  // The index is not checked: it must lie between 0 and GetCount() - 1.
  TttNameEntry* GetNameEntry(int32_t i) const { return FNameTableEntryList[static_cast<size_t>(i)].get(); }
  void Assign(const TttNameList& ASource);
  void Clear() { FNameTableEntryList.clear(); }

 private:
  // Entries are held by pointer, so their addresses stay the same when the vector grows or its
  // elements are moved.
  std::vector<std::unique_ptr<TttNameEntry>> FNameTableEntryList;
};

class TttName : public TttCustomTable {
 public:
  TttName() { FTableTag = MakeTag("name"); }
  void Clear() { FNameList.Clear(); }
  bool SelectPlatformAndEncoding(int32_t APlatformID, int32_t AEncodingID);
  bool SelectEncodingAndLanguageWindows(int32_t AEncodingID, int32_t ALanguageID);
  bool SelectEncodingAndLanguageMac(int32_t AEncodingID, int32_t ALanguageID);
  UnicodeString GetName(TNameType ANameType);
  void SetName(TNameType ANameType, const UnicodeString& AValue) { AddName(GetNameID(ANameType), AValue); }
  void AddName(int32_t ANameID, const UnicodeString& ANameValue);
  void AddName(TNameType ANameType, const UnicodeString& ANameValue) { AddName(GetNameID(ANameType), ANameValue); }
  // Asks for the ID in the selected language FLangID alone; platform and encoding are not passed
  // on.
  bool ExistsName(int32_t ANameID) const { return FNameList.ExistsName(ANameID, FLangID); }
  bool ExistsLanguage(int32_t ALanguageID) const { return FNameList.ExistsLanguage(ALanguageID); }
  bool ExistsEncoding(int32_t APlatformID, int32_t AEncodingID) const {
    return FNameList.ExistsEncoding(APlatformID, AEncodingID);
  }
  void RemoveLanguage(int32_t ALanguage) { FNameList.RemoveLanguage(ALanguage); }
  void RemoveEncoding(int32_t APlatformID, int32_t AEncodingID) { FNameList.RemoveEncoding(APlatformID, AEncodingID); }
  void SortByPlatformEncodingLanguageNameID() { FNameList.SortEntriesByPlatformEncodingLanguageNameID(); }
  TttNameList& GetNameList() { return FNameList; }

 protected:
  // Empties the names only; the selected platform, encoding and language stay as they are.
  void DoInitialize(TOTFOutlineType) override { Clear(); }
  void DoLoadFromStream(TStream& AStream) override;
  void DoSaveToStream(TStream& AStream) override { FNameList.SaveToStream(AStream); }
  void DoAssign(TttCustomTable& ATable) override;

 private:
  // -1 marks that nothing is selected, since 0 is itself a valid platform and encoding ID.
  int32_t FPlatformID = -1;
  int32_t FEncodingID = -1;
  int32_t FLangID = 0;
  TttNameList FNameList;
};

}  // namespace vl
