#pragma once
// Number text for coordinates and sizes in text-based output files, the product variant, and the
// record of the files an export job wrote.
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "KV_Strings.h"

namespace vl {

// Fixed notation with '.' whatever the locale: 10 decimals below 0.0001 (negative values included),
// else 2; 0 and NaN give "0.0"; values beyond ±2147483646 are clamped to ±2147483647.
UnicodeString DoubleToStr(double value);

// The comment of an exported document's summary: "Exportiert mit <program> <version> . Datei: <file>",
// the PDF's file name without its folder.
UnicodeString ExportComment(const UnicodeString& AOriginalFileName);

// The product variant fixed at build time; this system is variant 0.
uint8_t GetProductType();

using TStringVector = std::vector<UnicodeString>;

// The output file of each input document, once each (letter case ignored), with the further files
// written for it (kept under the exact spelling given).
class TExportedFiles {
 public:
  void Clear();
  void Add(const UnicodeString& ADocumentFileName, const TStringVector* AdditionalFiles = nullptr);
  // Adds every file the other record holds.
  void AddAll(const TExportedFiles& AOther);
  // Appends the recorded output files that AFilesDst does not hold yet.
  void GetDocumentFiles(TStringVector& AFilesDst) const;
  // False when nothing is recorded for that output file.
  bool GetAdditionalFiles(const UnicodeString& ADocumentFileName, TStringVector& AFilesDst) const;
  // Each output file (unchecked), then its additional files that AFilesDst does not hold yet.
  void GetAllFiles(TStringVector& AFilesDst) const;
  int32_t GetDocumentCount() const { return static_cast<int32_t>(FProcessedDocuments.size()); }

 private:
  TStringVector FProcessedDocuments;
  // The recorded names in upper case, so that an export of thousands of files checks each at once.
  std::set<UnicodeString> FKnownDocuments;
  std::map<UnicodeString, TStringVector> FAdditionalExportedFiles;
};

}  // namespace vl
