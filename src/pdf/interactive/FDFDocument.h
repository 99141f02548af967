#pragma once
// Form data outside the PDF: field values, the PDF they belong to, XFDF annotations and the
// public-key settings of FDF files. Reads FDF and XFDF, writes FDF, XFDF and CSV.
#include <cstdint>
#include <memory>
#include <vector>

#include "pdf/core/PDF.Collections.h"
#include "platform/KV_Classes.h"
#include "platform/KV_Set.h"
#include "platform/PdfTypes.h"

namespace vl {

class IPdfProgress;
class TPdfObjectManager;

class TFDFField {
 public:
  TFDFField() = default;
  TFDFField(UnicodeString AName, TPdfBaseObject* AValue, bool AOwnsValue);
  ~TFDFField();
  // A copy owns a clone of an owned value and shares a value it does not own.
  TFDFField(const TFDFField& ASource);
  TFDFField& operator=(const TFDFField& ASource);
  TFDFField(TFDFField&& ASource) noexcept;
  TFDFField& operator=(TFDFField&& ASource) noexcept;

  UnicodeString FFieldName;
  TPdfBaseObject* FFieldValue = nullptr;
  bool FOwnsValue = false;
};

class TFDFFields {
 public:
  // Dotted full names from nested /Kids; only dictionaries with /T and /V give a field.
  void LoadFromArray(TPdfArray* AArray);
  // A flat list of /T and /V dictionaries.
  void SaveToArray(TPdfArray& AArray) const;
  void Add(const UnicodeString& AName, TPdfBaseObject* AValue, bool AOwnsValue) {
    FList.emplace_back(AName, AValue, AOwnsValue);
  }
  void Clear() { FList.clear(); }
  int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }
  const TFDFField& GetItem(int32_t AIndex) const { return FList.at(AIndex); }

  std::vector<TFDFField> FList;
};

struct TFDFAnnotation {
  TPdfAnnotationType FAnnotType = TPdfAnnotationType::atUnknown;
  int32_t FPageIndex = -1;
  TPdfRect FRect;
  UnicodeString FName, FSubject, FTitle, FIconName, FContents;
  std::string FAppearanceStream;
  float FWidth = 1;
  TAlignment FAlignment = TAlignment::taLeftJustify;
};

struct TFDFTimeStamp {
  UnicodeString FName, FURL;
  bool FAuthRequired = false;
  UnicodeString FUserID, FPassword;
};

struct TFDFDirSetting {
  UnicodeString FFriendlyName;
  int32_t FPort = 0;
  UnicodeString FIPAddress;
};

enum class TFDFTrustState : uint8_t { tsSigning, tsAuthenticDocuments, tsDynamicContent, tsJavaScript, tsIdentity, tsAnchor };
using TFDFTrustStates = TSet<TFDFTrustState>;

class TPPKAddressEntry {
 public:
  void LoadFromDictionary(TPdfDictionary& ADictionary);
  void SaveToDictionary(TPdfDictionary& ADictionary) const;

  int32_t FID = -1;
  UnicodeString FContact, FCommonName, FOrganization;
  std::string FCMS;                        // DER of a certificate a caller set; empty when none
  std::vector<std::string> FCertificates;  // DER
  TFDFTrustStates FTrust = {TFDFTrustState::tsAuthenticDocuments, TFDFTrustState::tsDynamicContent,
                            TFDFTrustState::tsJavaScript, TFDFTrustState::tsIdentity, TFDFTrustState::tsAnchor};
};

class TPPKAddressEntries {
 public:
  void LoadFromDictionary(TPdfDictionary& ADictionary);
  void SaveToDictionary(TPdfDictionary& ADictionary, TPdfObjectManager& AManager) const;
  void Clear() { FList.clear(); }
  int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }
  TPPKAddressEntry& Add() { return FList.emplace_back(); }

  std::vector<TPPKAddressEntry> FList;
  UnicodeString FSenderName, FSenderEMail;
};

enum class TAcrobatProcessingOption : uint8_t { poDoNotDelete, poDelete, poPrompt };

class TFDFCatalog : public TPdfDictionary {
 public:
  TFDFCatalog() { FDictType = TPdfDictType::dtFDFCataolg; }
  // Entries and collections of the other catalog; values are cloned and owned by the copy.
  void AssignCatalog(TFDFCatalog& ASource);
  void ClearCollections();

  TPPKAddressEntries FAddressEntries;
  std::vector<TFDFTimeStamp> FTimeStamps;
  std::vector<TFDFDirSetting> FDirSettings;
  TFDFFields FFields;
  std::vector<TFDFAnnotation> FAnnotations;
  UnicodeString FFileName;
  TBytes FFileID;

 protected:
  std::unique_ptr<TPdfBaseObject> DoGetClassInstance() override { return std::make_unique<TFDFCatalog>(); }
};

class TFDFDocument : public TObject {
 public:
  TFDFDocument();
  ~TFDFDocument() override;
  TFDFDocument(const TFDFDocument&) = delete;
  TFDFDocument& operator=(const TFDFDocument&) = delete;

  void New();
  // By extension: ".fdf", ".xfdf" or ".xml"; others raise.
  void LoadFromFile(const UnicodeString& AFileName);
  // ".xfdf" and ".xml" write XFDF, ".csv" and ".txt" CSV, anything else FDF.
  void SaveToFile(const UnicodeString& AFileName, TAcrobatProcessingOption AOption);
  void SaveToStream(TStream& AStream, TAcrobatProcessingOption AOption);
  void SaveXFDF(TStream& AStream);
  void SaveCSV(TStream& AStream);

  // The first PDF in the forms data file's folder with the identifier; false when none.
  static bool FindPDFFileByID(const UnicodeString& AFDFFileName, const TBytes& AID, UnicodeString& AFileName);
  bool FindAssociatedPDF(const UnicodeString& ASearchFolder, UnicodeString& AFileName);
  bool IsAssociatedPDF(const UnicodeString& APdfFileName);

  TFDFCatalog& GetCatalog() { return *FCatalog; }
  int32_t GetMajorVersion() const { return FMajorVersion; }
  int32_t GetMinorVersion() const { return FMinorVersion; }
  const std::shared_ptr<IPdfProgress>& GetProgress() const { return FProgress; }
  void SetProgress(std::shared_ptr<IPdfProgress> AValue) { FProgress = std::move(AValue); }

 private:
  // A new FDF file in the object manager; the collections stay.
  void StartFDF();
  void LoadFDF(const UnicodeString& AFileName);
  void LoadXFDF(const UnicodeString& AFileName);
  void ReadFDFDictionary(TPdfDictionary& AFDF, const UnicodeString& AFileName);
  void ReadPPK(TPdfDictionary& APPK, bool AAddressBookInside);
  TBytes CreateNewFileID();

  int32_t FMajorVersion = 1;
  int32_t FMinorVersion = 2;
  bool FStarted = false;
  std::unique_ptr<TFDFCatalog> FCatalog;
  std::shared_ptr<IPdfProgress> FProgress;
  std::unique_ptr<TPdfObjectManager> FPdfObjectManager;
};

}  // namespace vl
