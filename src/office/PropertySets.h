#pragma once
// OLE property-set streams of one section, and the summary and document summary sets of Office files.
#include <array>
#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

#include "KV_Classes.h"

namespace vl {

using TPropertySetGUID = std::array<uint8_t, 16>;  // as stored in the file

struct rProperty {
  int32_t iType = 0;
  RawByteString pData;  // the data as written
  int32_t iDataLen = 0;
  int32_t PropertyID = 0;
};
using prProperty = rProperty*;

// Type 2 small integer, 3 integer, 30 and 8 text, 11 Boolean, 64 file time.
using TPropertyValue = std::variant<int16_t, int32_t, RawByteString, bool, int64_t>;
using TEnumPropertyVariant = std::function<void(int32_t AType, int32_t AID, void* AUserData, const TPropertyValue& AValue)>;
using TEnumPropertyPointer =
    std::function<void(int32_t AType, int32_t AID, void* AUserData, const uint8_t* AData, int32_t ALength)>;

class TPropertySet {
 public:
  TPropertySet(const TPropertySetGUID& APropertyCLSID, const TPropertySetGUID& AFormatID)
      : FFormatID(AFormatID), FPropertyCLSID(APropertyCLSID) {}
  void ClearAll() { PropertyList.clear(); }

  bool Add_I2(int16_t AValue, int32_t AID);
  bool Add_I4(int32_t AValue, int32_t AID);
  bool AddBool(bool AValue, int32_t AID);
  bool AddFileTime(int32_t AID, int64_t AValue);
  bool Add_CLSID(int32_t AID, const TPropertySetGUID& AValue);
  bool Add_DWORD(uint32_t AValue, int32_t AType, int32_t AID);
  bool Add_LPSTR(const RawByteString& AText, int32_t AID) { return AddAnsiString(AText, 30, AID); }
  bool AddAnsiString(const RawByteString& AText, int32_t AType, int32_t AID);
  bool Add_Unknown(int32_t AID, int32_t AType);
  // A value of any type, its data as written after the type word (vectors among them).
  bool Add(int32_t AType, int32_t AID, RawByteString AData);

  bool SaveToStream(TStream* AStream) const;
  // False for a missing or short stream and for a section whose sizes, counts or offsets do not fit
  // it; then no property is kept.
  bool LoadFromStream(TStream* AStream);
  void EnumProperties_Variant(void* AUserData, const TEnumPropertyVariant& ACallback) const;
  void EnumProperties_Pointer(void* AUserData, const TEnumPropertyPointer& ACallback) const;
  int32_t GetPropertyCount() const { return static_cast<int32_t>(PropertyList.size()); }
  const TPropertySetGUID& GetFormatID() const { return FFormatID; }
  const TPropertySetGUID& GetPropertyCLSID() const { return FPropertyCLSID; }

  std::vector<rProperty> PropertyList;

 private:
  bool LoadSection(const RawByteString& ASection);

  TPropertySetGUID FFormatID;
  TPropertySetGUID FPropertyCLSID;
};

// 8-bit text in a code page (1252 unless the set names another; 65001 is UTF-8) and back.
RawByteString TextToCodePage(const UnicodeString& AText, uint16_t ACodePage);
UnicodeString CodePageToText(const RawByteString& ABytes, uint16_t ACodePage);

class TSummaryInformation {
 public:
  TSummaryInformation() { Initialize(); }
  void Initialize();
  bool SaveToStream(TStream* AStream) const;
  bool LoadFromStream(TStream* AStream);

  uint16_t CodePage;
  UnicodeString Title, Subject, Author, KeyWords, Comments, Template, LastSavedBy, RevisionNumber, NameOfCreatingApp;
  int32_t NumberOfPages, NumberOfWords, NumberOfChars;
};

class TDocSummaryInfo {
 public:
  TDocSummaryInfo() { Initialize(); }
  void Initialize();
  bool SaveToStream(TStream* AStream) const;
  bool LoadFromStream(TStream* AStream);

  uint16_t CodePage;
  UnicodeString PesentationFormat;
  int32_t ByteCount;
  UnicodeString Category;
  int32_t SlideCount, NoteCount, HiddenCount;
  UnicodeString Manager, Company;
};

extern const TPropertySetGUID kSummaryInformationFormatID;
extern const TPropertySetGUID kDocSummaryInformationFormatID;

}  // namespace vl
