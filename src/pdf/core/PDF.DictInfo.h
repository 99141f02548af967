#pragma once
// The document information dictionary with its standard entries, trapping and the stamps of
// producer and dates that a save puts on it.
#include <vector>

#include "pdf/core/PDF.Collections.h"
#include "platform/PdfTypes.h"

namespace vl {

// "Korvald " + program name + " (Version " + version + ")", the bare name for version "0.0.0.0".
UnicodeString ProducerText(const UnicodeString& AProgramName, const UnicodeString& AVersion);
// The producer text of the running program.
UnicodeString ProducerText();

class TPdfDictInfo : public TPdfDictionary {
 public:
  TPdfDictInfo();

  UnicodeString GetAuthor() { return GetUnicodeStrProperty(1); }
  void SetAuthor(const UnicodeString& Value) { SetUnicodeStrProperty(1, Value); }
  TDateTime GetCreationDate() { return GetDateProperty(2); }
  TDateTime GetModifiedDate() { return GetDateProperty(3); }
  void SetModifiedDate(TDateTime Value) { SetDateProperty(3, Value); }
  UnicodeString GetCreator() { return GetUnicodeStrProperty(4); }
  UnicodeString GetProducer() { return GetUnicodeStrProperty(5); }
  void SetProducer(const UnicodeString& Value) { SetUnicodeStrProperty(5, Value); }
  UnicodeString GetTitle() { return GetUnicodeStrProperty(6); }
  void SetTitle(const UnicodeString& Value) { SetUnicodeStrProperty(6, Value); }
  UnicodeString GetSubject() { return GetUnicodeStrProperty(7); }
  void SetSubject(const UnicodeString& Value) { SetUnicodeStrProperty(7, Value); }
  UnicodeString GetKeywords() { return GetUnicodeStrProperty(8); }
  void SetKeywords(const UnicodeString& Value) { SetUnicodeStrProperty(8, Value); }

  TPdfTrappedInfo GetTrappedInfo();
  void SetTrappedInfo(TPdfTrappedInfo Value);
  // The information of a newly created document.
  void New();
  // Stamps producer and modification date and marks the dictionary modified.
  void SetModified();
  using TPdfDictionary::SetModified;
  static bool IsUserDefinedKey(const UnicodeString& AKey);
  // "key=text" for every user-defined entry whose value is a string.
  void GetUserDefinedValues(std::vector<UnicodeString>& AValues);

 protected:
  std::unique_ptr<TPdfBaseObject> DoGetClassInstance() override;
  void DoInitialize() override;
  UnicodeString DoGetKeyString(int32_t AIndex) override;
};

}  // namespace vl
