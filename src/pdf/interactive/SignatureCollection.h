#pragma once
// The signature fields of one document: the existing ones found on the pages and in the form,
// with what their signature dictionaries say, and new ones placed, drawn and written. A new field
// that names a signing certificate is signed when the document is saved (see PdfSignature.h).
#include <memory>
#include <vector>

#include "pdf/core/PDF.ImageData.h"
#include "platform/ExportTypes.h"
#include "platform/KV_DateUtils.h"
#include "platform/KV_GraphicTypes.h"
#include "platform/KV_Object.h"
#include "platform/PdfTypes.h"
#include "platform/TransformUtils.h"

namespace vl {

class IFontManager;
class IPdfProgress;
class TPasswordHandler;
class TPdfAppearance;
class TPdfArray;
class TPdfDictionary;
class TPdfDocument;
class TPdfObjectManager;
class TPdfObjPageAttributes;
class TSignatureCollection;
class TSignatureItem;
class TStream;
struct TPdfSignatureData;

enum class TSignatureVisibility : uint8_t { svInvisible, svPage, svAllPages, svLastPage };

// The rectangle (Left, Top = lower, Right, Bottom = upper) as a page turned by the angle shows it;
// APageWidth and APageHeight are the unturned page's. Other angles than 0, 90, 180, 270 leave AResult.
void RotateRect(const TRect& ARect, int32_t AAngle, int32_t APageWidth, int32_t APageHeight, TRect& AResult);

class TSignatureReference {
 public:
  void LoadFromDictionary(TPdfDictionary& ADictionary);
  void SaveToDictionary(TSignatureItem& AItem, TPdfDictionary& ADictionary, TPdfObjectManager& AManager);
  // /P 1, 2 or 3; anything else raises.
  TPdfDocMdpAccessPermission GetDocMDPAccessPermission() const;
  void SetDocMdpAccessPermission(TPdfDocMdpAccessPermission AValue);

  TPdfDictionary* FDictionary = nullptr;  // not owned
  int16_t FDocMDPAccessPermissions = 2;
  std::vector<UnicodeString> FFields;
  TPdfTransformMethod FTransformMethod = TPdfTransformMethod::tmDocMDP;
  TPdfHashAlgorithm FDigestMethod = TPdfHashAlgorithm::htMD5;
  TPdfBaseObject* FData = nullptr;  // not owned
  RawByteString FDigestValue;
  int32_t FDigestOffset = 0;
  int32_t FDigestSize = 0;
  UnicodeString FV = u"1.2";
  TPDFFieldMDPAction FAction = TPDFFieldMDPAction::faAll;
};

class TSignatureReferenceList {
 public:
  TSignatureReference& Add() { return *FList.emplace_back(std::make_unique<TSignatureReference>()); }
  void Delete(int32_t AIndex) { FList.erase(FList.begin() + AIndex); }
  void Clear() { FList.clear(); }
  int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }
  TSignatureReference& GetItem(int32_t AIndex) const { return *FList.at(AIndex); }
  bool HasDocMDP() const { return GetItemByTransformMethod(TPdfTransformMethod::tmDocMDP) != nullptr; }
  TSignatureReference* GetItemByTransformMethod(TPdfTransformMethod AMethod) const;
  void LoadFromArray(TPdfArray& AArray);
  // /Reference of the signature dictionary; nothing without references.
  void SaveToDictionary(TSignatureItem& AItem, TPdfDictionary* ADictionary, TPdfObjectManager& AManager);
  // Through the DocMDP reference; raises without one.
  TPdfDocMdpAccessPermission GetDocMdpAccessPermission() const;
  void SetDocMdpAccessPermission(TPdfDocMdpAccessPermission AValue);
  void SetObjectDigestHashAlgorithm(TPdfHashAlgorithm AValue);

 private:
  TSignatureReference& DocMDP() const;

  std::vector<std::unique_ptr<TSignatureReference>> FList;
};

class TSignatureItem : public TObject {
 public:
  explicit TSignatureItem(TSignatureCollection* ACollection);
  ~TSignatureItem() override;

  void LoadFromDictionary(TPdfDictionary& AAnnotDict);
  // The widget, its appearance and the signature dictionary of a new field.
  void SaveToDictionary(TPdfDictionary& AAnnotDict, TPdfDictionary& ACatalog);
  void SaveAppearance(TPdfDictionary& AApDict, const TRect& ASigRect, int32_t ARotate, const TRect& ARotatedRect);
  void AddImage(const TPdfImageData& AImageData);
  void AddPostscript(const RawByteString& APsCommands, double AProportions);
  // Lines split at line feeds, trimmed.
  void AddText(const UnicodeString& AText);
  TSignatureValidateResults Validate() const { return {TSignatureValidateResult::vrEmptySignature}; }
  UnicodeString GetUniqueSignatureName() const;
  void RemoveFromDocument(TPdfDictionary* AAcroForm);
  int32_t GetDocumentRevision() const;
  // The signed revision: the bytes the /ByteRange covers, copied from the file.
  bool SaveSignedVersion(TStream& AStream);
  // Lower-left corner on the page; 0, 0 without page.
  void ComputeSignaturePosition(int32_t& AX, int32_t& AY);
  void SetPage(TPdfObjPageAttributes* APage) { FPageHandle = APage; }
  // The certificates of a new field; the first one signs it when the document is saved, and its
  // private key must be in the certificate storages.
  void AddCertificate(const RawByteString& ACertificateDER);
  // A PFX, PKCS#12 or PEM file with its key, loaded into the certificate storages; an empty
  // password lets the credential hub ask.
  void AddCertificateFromFile(const UnicodeString& AFilename, const UnicodeString& APassword);
  const RawByteString& GetCertificate(int32_t AIndex) const { return FCertificates.at(AIndex); }
  int32_t GetCertificateCount() const { return static_cast<int32_t>(FCertificates.size()); }
  RawByteString GetSigningCertificate() const { return FCertificates.empty() ? RawByteString() : FCertificates.front(); }
  bool GetSignsWhenSaved() const { return FIsNew && !FCertificates.empty(); }
  // The bytes kept for the signature in /Contents, learnt by a trial signature when the field is
  // written.
  int32_t GetContentsSize() const { return FContentsSize; }
  // OID content octets.
  const RawByteString& GetHashAlgorithmOID() const { return FHashAlgorithmOID; }
  void SetHashAlgorithmOID(const RawByteString& AValue) { FHashAlgorithmOID = AValue; }
  // The digest the signature is made over: HashAlgorithmOID, SHA-256 when that is empty.
  RawByteString GetSigningDigestOid() const;
  // The digest of the byte ranges of a stream, and a detached PKCS#7 signature of a digest with the
  // signing certificate and its chain; both raise on failure.
  RawByteString DigestOfRanges(TStream& AStream, const TByteRanges& ARanges) const;
  RawByteString SignDigest(const RawByteString& ADigest) const;
  double GetUserUnits() const;
  void SetSignaturType(TPdfSignaturType AValue);

  // Guarded setters raise for an item read from a document.
  void SetTitle(const UnicodeString& AValue) { Guarded(FTitle, AValue); }
  void SetSignername(const UnicodeString& AValue) { Guarded(FSignername, AValue); }
  void SetSigningReason(const UnicodeString& AValue) { Guarded(FSigningReason, AValue); }
  void SetSigningLocation(const UnicodeString& AValue) { Guarded(FSigningLocation, AValue); }
  void SetContactInfo(const UnicodeString& AValue) { Guarded(FContactInfo, AValue); }
  void SetVisibility(TSignatureVisibility AValue) { Guarded(FVisibility, AValue); }
  void SetSignaturePosition(TSignaturePosition AValue) { Guarded(FSignaturePosition, AValue); }
  void SetGraphicAlignLeft(bool AValue) { Guarded(FGraphicAlignLeft, AValue); }
  void SetBackgroundColor(TColor AValue) { Guarded(FBackgroundColor, AValue); }
  void SetXOffset(int32_t AValue) { Guarded(FXOffset, AValue); }
  void SetYOffset(int32_t AValue) { Guarded(FYOffset, AValue); }
  void SetWidth(int32_t AValue) { Guarded(FWidth, AValue); }
  void SetHeight(int32_t AValue) { Guarded(FHeight, AValue); }
  void SetSigningTimeUTC(TDateTime AValue);
  void SetFontName(const UnicodeString& AValue);
  void SetPageNumber(int32_t AValue) { FPageNumber = AValue; }
  void SetIsNew(bool AValue) { FIsNew = AValue; }
  void SetAnnotID(int32_t AValue) { FAnnotID = AValue; }
  void SetAcroForm(TPdfDictionary* AValue) { FAcroForm = AValue; }
  void SetPdfObjectManager(TPdfObjectManager* AValue) { FPdfObjectManager = AValue; }
  // Set once the item's field is in the document, so that a second save adds it no more.
  bool GetWritten() const { return FWritten; }
  void SetWritten() { FWritten = true; }

  TPdfSignaturType GetSignaturType() const { return FSignaturType; }
  bool GetIsNew() const { return FIsNew; }
  bool GetIsEmpty() const { return !FSignatureDictionary; }
  const UnicodeString& GetTitle() const { return FTitle; }
  int32_t GetPageNumber() const { return FPageNumber; }
  TSignatureVisibility GetVisibility() const { return FVisibility; }
  bool GetNoRotate() const { return FNoRotate; }
  bool GetNoZoom() const { return FNoZoom; }
  int32_t GetXOffset() const { return FXOffset; }
  int32_t GetYOffset() const { return FYOffset; }
  int32_t GetWidth() const { return FWidth; }
  int32_t GetHeight() const { return FHeight; }
  const UnicodeString& GetSignername() const { return FSignername; }
  const UnicodeString& GetSigningReason() const { return FSigningReason; }
  const UnicodeString& GetSigningLocation() const { return FSigningLocation; }
  const UnicodeString& GetContactInfo() const { return FContactInfo; }
  TDateTime GetSigningTimeUTC() const { return FSigningTimeUTC; }
  const UnicodeString& GetFontName() const { return FFontName; }
  int32_t GetAnnotID() const { return FAnnotID; }
  TPdfDictionary* GetSignatureDictionary() const { return FSignatureDictionary; }
  TSignatureReferenceList& GetSigRefList() { return FSigRefList; }
  TPdfAppearance& GetAppearance() { return *FAppearance; }
  TPdfDocMdpAccessPermission GetDocMdpAccessPermission() const { return FSigRefList.GetDocMdpAccessPermission(); }
  void SetObjectDigestHashAlgorithm(TPdfHashAlgorithm AValue) { FSigRefList.SetObjectDigestHashAlgorithm(AValue); }

  bool FSetBorder = false;
  TColor FBorderColor = 12632256;
  double FBorderWidth = 0.5;
  bool FShowSigningTime = false;
  bool FShowSubjectCommonName = false;
  bool FNoRotate = false;
  bool FNoZoom = false;

 private:
  void CheckNew() const;
  template <class T>
  void Guarded(T& AField, const T& AValue) {
    CheckNew();
    AField = AValue;
  }
  std::vector<UnicodeString> AppearanceLines() const;
  void LearnContentsSize();
  UnicodeString SigningCommonName() const;

  TSignatureCollection* FCollection;
  TPdfSignaturType FSignaturType = TPdfSignaturType::stDocument;
  RawByteString FHashAlgorithmOID;
  int32_t FPageNumber = 1;
  bool FIsNew = true;
  UnicodeString FTitle;
  TSignatureVisibility FVisibility = TSignatureVisibility::svInvisible;
  int32_t FXOffset = 0, FYOffset = 0, FWidth = 150, FHeight = 72;
  TPdfImageData FPdfImageData;
  RawByteString FPostscriptLogo;
  double FPostscriptProportions = 0;
  std::vector<UnicodeString> FCustomText;
  bool FGraphicAlignLeft = true;
  TSignaturePosition FSignaturePosition = TSignaturePosition::spUserCoords;
  TColor FBackgroundColor = 0x1FFFFFFF;
  UnicodeString FSignername, FSigningReason, FSigningLocation, FContactInfo;
  TDateTime FSigningTimeUTC;
  UnicodeString FFontName = u"Helvetica";
  int32_t FAnnotID = -1;
  bool FWritten = false;
  std::vector<RawByteString> FCertificates;
  int32_t FContentsSize = 0;
  TPdfDictionary* FSignatureDictionary = nullptr;  // the document's
  TSignatureReferenceList FSigRefList;
  std::unique_ptr<TPdfAppearance> FAppearance;
  TPdfObjPageAttributes* FPageHandle = nullptr;
  TPdfObjectManager* FPdfObjectManager = nullptr;
  std::shared_ptr<IFontManager> FFontManager;
  TPdfDictionary* FAcroForm = nullptr;
  std::shared_ptr<IPdfProgress> FProgress;
};

class TSignatureCollection : public TObject {
 public:
  TSignatureCollection(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> AFontManager,
                       TPdfDictionary* AAcroForm);
  ~TSignatureCollection() override;

  TSignatureItem& Add();
  TSignatureItem& AddNew(TSignatureHandlerType AType, TSignatureHandlerSubtype ASubType);
  // Raises when a certification signature exists.
  TSignatureItem& AddNewMDP();
  TSignatureItem& AddExisting(TPdfDictionary& AAnnotDict, int32_t APageNumber);
  int32_t NewSignaturesCount() const;
  // Finds the signature fields of the pages' widgets, then of the form's /Fields.
  void Initialize(TPdfDocument& ADocument);
  void DeleteSignature(int32_t AItemIndex);
  TSignatureItem* Find(int32_t AAnnotID) const;
  int32_t GetCount() const { return static_cast<int32_t>(FItems.size()); }
  TSignatureItem& GetItem(int32_t AIndex) const { return *FItems.at(AIndex); }
  bool HasDocMDPSignature() const { return HasType(TPdfSignaturType::stMDP); }
  bool HasDocTimeStampSignature() const { return HasType(TPdfSignaturType::stDocTimeStamp); }
  bool HasEmptySignature() const;
  // New items whose fields are not in the document yet.
  bool HasUnwrittenSignatures() const;
  bool GetInitialized() const { return FInitialized; }
  TPdfObjectManager* GetPdfObjectManager() const { return FPdfObjectManager; }
  const std::shared_ptr<IFontManager>& GetFontManager() const { return FFontManager; }
  TPdfDictionary* GetAcroForm() const { return FAcroForm; }
  const std::shared_ptr<IPdfProgress>& GetProgress() const { return FProgress; }

 private:
  bool HasType(TPdfSignaturType AType) const;
  void Offer(TPdfDictionary* AAnnotation, int32_t APageNumber, TPdfObjPageAttributes* APage,
             std::vector<TPdfDictionary*>& AVisited);

  TPdfObjectManager* FPdfObjectManager;
  std::shared_ptr<IFontManager> FFontManager;
  std::shared_ptr<IPdfProgress> FProgress;
  TPdfDictionary* FAcroForm;
  bool FInitialized = false;
  std::vector<std::unique_ptr<TSignatureItem>> FItems;
};

// Adds the new, not yet written fields of the list to the document: invisible ones to the form
// only, visible ones also to the annotations of their page (the last page for svLastPage; the
// item's page for svAllPages as well).
void WriteNewSignatures(TSignatureCollection& ASignatures, TPdfDocument& ADocument);

}  // namespace vl
