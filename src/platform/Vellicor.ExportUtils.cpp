/*
 * Formats numbers for text output, words the export comment and records which files an export
 * wrote. In TExportedFiles a list keeps the documents in the order they were added, a set of
 * upper-case names finds repeats, and a map holds the further files of each document. The getters
 * append to the caller's list and do not clear it first.
 */
#include "Vellicor.ExportUtils.h"

#include <algorithm>
#include <cmath>

#include <filesystem>

#include "KV_SysUtils.h"
#include "KV_SystemUtils.h"
#include "TranslateFmtStr.h"

namespace vl {

UnicodeString ExportComment(const UnicodeString& AOriginalFileName) {
  const UnicodeString program = ProgramName() + u" " + GetBuildInfo(UnicodeString()) + u" ";
  const UnicodeString file = UTF8ToString(std::filesystem::path(StringToUTF8(AOriginalFileName)).filename().string());
  // The German format is itself the catalogue key, so changing its wording loses the translation
  // until the catalogues follow.
  return TranslateFormat(u"Exportiert mit %s. Datei: %s", {program, file});
}

namespace {

constexpr int kMaxSignificantDigits = 18;

// Fixed notation with at most 18 significant digits; decimals beyond them are written as zeros.
UnicodeString FixedWithSignificantLimit(double value, int decimals) {
  const double magnitude = std::fabs(value);
  // 1234.5 has log10 of about 3.09, which gives 4 digits. Below 1 the count is 0, which also keeps
  // zero away from log10.
  const int integerDigits = magnitude >= 1 ? static_cast<int>(std::floor(std::log10(magnitude))) + 1 : 0;
  const int shownDecimals = std::max(0, std::min(decimals, kMaxSignificantDigits - integerDigits));
  UnicodeString text = FloatToStrFixed(value, shownDecimals);
  // For -123456789.5 with 10 decimals, 9 integer digits leave 9 decimals to format, and one zero
  // is added to reach 10.
  if (shownDecimals < decimals) {
    if (shownDecimals == 0) text += u'.';
    text.append(decimals - shownDecimals, u'0');
  }
  return text;
}

}  // namespace

UnicodeString DoubleToStr(double value) {
  // NaN has to be caught here, since it would fail both range comparisons below and reach the
  // formatting.
  if (value == 0 || std::isnan(value)) return u"0.0";
  if (value > 2147483646) return u"2147483647";
  if (value < -2147483646) return u"-2147483647";
  return FixedWithSignificantLimit(value, value < 0.0001 ? 10 : 2);
}

uint8_t GetProductType() { return 0; }

}  // namespace vl

namespace vl {

namespace {

bool ExportUtilsHolds(const TStringVector& AList, const UnicodeString& AText) {
  return std::find(AList.begin(), AList.end(), AText) != AList.end();
}

void ExportUtilsAppendMissing(const TStringVector& ASource, TStringVector& ATarget) {
  // The target is searched again for each file, so repeats within the source are dropped too. The
  // comparison is exact, letter case included.
  for (const UnicodeString& file : ASource)
    if (!ExportUtilsHolds(ATarget, file)) ATarget.push_back(file);
}

}  // namespace

void TExportedFiles::Clear() {
  FProcessedDocuments.clear();
  FKnownDocuments.clear();
  FAdditionalExportedFiles.clear();
}

void TExportedFiles::Add(const UnicodeString& ADocumentFileName, const TStringVector* AdditionalFiles) {
  // insert reports whether the upper-case name is new, so the first spelling of a document is the
  // one that is listed.
  if (FKnownDocuments.insert(UpperCase(ADocumentFileName)).second) FProcessedDocuments.push_back(ADocumentFileName);
  // The map entry is created even for an empty list, and GetAdditionalFiles then returns true
  // without adding a file.
  if (AdditionalFiles) ExportUtilsAppendMissing(*AdditionalFiles, FAdditionalExportedFiles[ADocumentFileName]);
}

void TExportedFiles::AddAll(const TExportedFiles& AOther) {
  // Documents go first to keep the other record's order; the map runs in name order and lacks
  // those without additional files.
  for (const UnicodeString& file : AOther.FProcessedDocuments) Add(file);
  for (const auto& [file, additional] : AOther.FAdditionalExportedFiles) Add(file, &additional);
}

void TExportedFiles::GetDocumentFiles(TStringVector& AFilesDst) const {
  ExportUtilsAppendMissing(FProcessedDocuments, AFilesDst);
}

bool TExportedFiles::GetAdditionalFiles(const UnicodeString& ADocumentFileName, TStringVector& AFilesDst) const {
  const auto found = FAdditionalExportedFiles.find(ADocumentFileName);
  if (found == FAdditionalExportedFiles.end()) return false;
  ExportUtilsAppendMissing(found->second, AFilesDst);
  return true;
}

void TExportedFiles::GetAllFiles(TStringVector& AFilesDst) const {
  for (const UnicodeString& file : FProcessedDocuments) {
    AFilesDst.push_back(file);
    GetAdditionalFiles(file, AFilesDst);
  }
}

}  // namespace vl
