#pragma once
// The XML dialect of stored settings: one element per published property, nested elements for
// objects, string lists and collections; written byte by byte and read by a forward tag scanner.
#include <string>

#include "Korvald.Storage.h"

namespace vl {

enum class TXmlEncodingType { etNone, etISO88591, etUTF8 };

// The address written into the generator comment of every file.
inline constexpr std::string_view XmlGeneratorAddress = "https://vellicor.org";

RawByteString XmlEncode(std::u16string_view AText, TXmlEncodingType AEncoding);
UnicodeString XmlDecode(std::string_view ABytes, TXmlEncodingType AEncoding);
// The value of a pseudo-attribute of a declaration text; empty when it is absent.
UnicodeString GetValue(std::u16string_view AKey, std::u16string_view AText);
// Reads up to and including the next "<"; false at the end of the stream.
bool FindNextTag(TStream& AStream);
// Moves to the last byte of the next occurrence of the text; false, and the position kept, when none.
bool FindText(TStream& AStream, std::string_view AText);

class TXmlProperty : public TCustomProperty {
 public:
  TXmlProperty(TPersistent* AOwner, const UnicodeString& AOwnerName);

  double GetVersion() const { return FVersion; }
  TXmlEncodingType GetEncodingType() const { return FEncodingType; }
  void SetEncodingType(TXmlEncodingType AValue) { FEncodingType = AValue; }
  bool GetStandAlone() const { return FStandAlone; }
  void SetStandAlone(bool AValue) { FStandAlone = AValue; }
  // The declaration line, without its line end.
  RawByteString Header() const;

 protected:
  void BeforeStoring() override;
  void AfterStoring() override;
  void StoreObjectBegin(TPersistent* AObject, const UnicodeString& AName) override;
  void StoreObjectEnd(TPersistent* AObject, const UnicodeString& AName) override;
  void BeforeStoringProperty(const UnicodeString& AName) override;
  void AfterStoringProperty(const UnicodeString& AName) override;

  void StoreInteger(const UnicodeString& AName, int32_t AValue) override;
  void StoreChar(const UnicodeString& AName, char16_t AValue) override;
  void StoreEnumeration(const UnicodeString& AName, int64_t AOrdinal, const UnicodeString& AElement) override;
  void StoreBoolean(const UnicodeString& AName, bool AValue) override;
  void StoreFloat(const UnicodeString& AName, double AValue) override;
  void StoreString(const UnicodeString& AName, const UnicodeString& AValue) override;
  void StoreSet(const UnicodeString& AName, int64_t ABits, const UnicodeString& AMembers) override;
  void StoreInt64(const UnicodeString& AName, int64_t AValue) override;

  UnicodeString LoadNextPropertyName(const UnicodeString& AEnclosing) override;
  void BlindReadNextProperty(TPersistent* AObject, const UnicodeString& AName) override;
  int32_t LoadInteger() override;
  char16_t LoadChar() override;
  TOrdinalValue LoadEnumeration() override;
  bool LoadBoolean() override;
  double LoadFloat() override;
  UnicodeString LoadString() override;
  TOrdinalValue LoadSet() override;
  int64_t LoadInt64() override;

 private:
  void Write(std::string_view ABytes);
  void StoreIdent();
  void StoreTag(const UnicodeString& AName);
  void StoreLineFeed();
  // The raw bytes up to the next "<", which is consumed.
  RawByteString LoadNextPropValue();
  void ReadDeclaration(std::u16string_view AText);

  void StoreTStringList(TPersistent* AInstance);
  void LoadTStringList(TPersistent* AInstance, const UnicodeString& AName, bool& AProcessed);
  void StoreTCollection(TPersistent* AInstance);
  void LoadTCollection(TPersistent* AInstance, const UnicodeString& AName, bool& AProcessed);

  double FVersion = 1.0;
  TXmlEncodingType FEncodingType = TXmlEncodingType::etUTF8;
  bool FStandAlone = true;
  int32_t FIndent = 0;
  std::string FTagText;
};

}  // namespace vl
