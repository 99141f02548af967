#pragma once
// What a signature validation records: for a document its signatures; for each signature its
// certificates with the attribute certificates they hold, its time stamps and signing time; and the
// totals over them. Every record has a DER form (defined with the chain records' DER).
#include <vector>

#include "pdf/security/pki/CertificateValidationInfo.h"
#include "platform/PdfTypes.h"
#include "platform/RawByteStringList.h"

namespace vl {

enum class TTimeStampIntegrityResult : uint8_t {
  tsirValidTimeStamp, tsirTimeStampNotBelongsToDocument, tsirUnsupportedAlgorithm, tsirInvalidTimeStampToken,
  tsirDifferentMultipleTimestamps, tsirNoTimestamp
};

enum class TTimestampValidationResult : uint8_t {
  tsvrValidTimestamp, tsvrInvalidTimestamp, tsvrExpired, tsvrRevocationUndetermined, tsvrRevoked, tsvrUntrustedRoot,
  tsvrIssuerCertNotFound, tsvrAlgorithmWeak
};

enum class TDocumentIntegrityResult : uint8_t {
  pvUnknownValidationResult, pvValidSignature, pvInvalidSignature, pvUnsupportedDigestAlgorithm,
  pvUnsupportedDigestEncryptionAlgorithm, pvUnsigned, pvNoSigningCertificate
};

enum class TValidationInfoDocumentType : uint8_t { vidtUnknown, vidtPdf, vidtPkcs7, vidtPkcs7Detached };

// No check when neither part checked; else a successful OCSP answer that settled the state, then a
// successful CRL check that did; else undetermined.
TRevocationStatus GetRevocationStatus(const TCertificateRevocationInfo& AInfo);

struct TAttributeCertificateValidationInfo {
  // The issuer chain and the revocation record emptied; status and qualification back to none.
  void Clear();
  TCertficateStatus GetTotalAttributeCertificateValidationResult() const;
  TRevocationStatus GetTotalAttributeCertificateRevocationResult() const;
  void SaveToTag(TDerTag& ATag) const;
  bool LoadFromTag(const TDerTag& ATag);
  RawByteString SaveAsAsn1();
  bool LoadFromAsn1(const RawByteString& AValidationInfoDER);

  RawByteString FAttributeCertificateDER;
  TQualifiedCertificateStatus FQualifiedState = TQualifiedCertificateStatus::qcNonQualified;
  TValidationModel FValidationModel = TValidationModel::vmUnknown;
  TCertificateChainValidationInfo FIssuerCertificatesValidationInfo;
  TCertficateStatus CertificateStatus = TCertficateStatus::csNoCertificateCheck;
  TCertificateRevocationInfo FRevocationInfo;
};

struct TAttributeCertificateChain {
  void SaveAttributeCertToTag(TDerTag& ATag) const;
  bool LoadAttributeCertFromTag(const TDerTag& ATag);

  RawByteString FAttributeCertificateDER;
  TRawByteStringList FIssuerCertificates;
  TAttributeCertificateValidationInfo FAttributeCertificateValidationInfo;
};

struct TAttributeCertificateChainList {
  void Clear() { FAttributeCertificates.clear(); }
  void AddAttributeCertificateChain(const RawByteString& AAttributeCertificateDER,
                                    const TRawByteStringList& AIssuerCertificates);
  int32_t GetCount() const { return static_cast<int32_t>(FAttributeCertificates.size()); }
  TAttributeCertificateChain& GetAttributeCertificateChain(int32_t AIndex) {
    return FAttributeCertificates.at(static_cast<size_t>(AIndex));
  }
  void SaveAttributeCertsToTag(TDerTag& ATag) const;
  bool LoadAttributeCertsFromTag(const TDerTag& ATag);

  std::vector<TAttributeCertificateChain> FAttributeCertificates;
};

struct TCertificateAndAttributeCertificates {
  void SaveCertWithAttributeCertsToTag(TDerTag& ATag) const;
  bool LoadCertWithAttributeCertsFromTag(const TDerTag& ATag);

  RawByteString FCertificateDER;
  TAttributeCertificateChainList FAttributeCertificateChains;
};

struct TTimeStampValidationInfo {
  void AddCertificate(const RawByteString& ACertificateDER) { FTSA_Certificates.Add(ACertificateDER); }
  int32_t GetCertificateCount() const { return FTSA_Certificates.GetCount(); }
  void SaveToTag(TDerTag& ATag) const;
  bool LoadFromTag(const TDerTag& ATag);

  TTimeStampIntegrityResult FTimeStampIntegrityResult = TTimeStampIntegrityResult::tsirInvalidTimeStampToken;
  time_t FTimeStampUTC = 0;
  RawByteString FSerialNumber;  // the token's serial number bytes
  RawByteString FPolicyOID;     // content octets
  UnicodeString FTSAName;
  TRawByteStringList FTSA_Certificates;
  TCertificateChainValidationInfo FCertificateChainValidationInfo;
};

struct TSignatureValidationInfo {
  // Certificates, time stamps, the chain record and both attribute-certificate lists emptied.
  void Clear();
  void AddCertificate(const RawByteString& ACertificateDER);
  // To the first certificate entry that holds it, else to the list without holder; always to the
  // list of all.
  void AddAttributeCertificateChain(const RawByteString& AAttributeCertificateDER,
                                    const TRawByteStringList& AIssuerCertificates);
  TTimeStampValidationInfo& AddTimeStampInfo();
  int32_t GetCertificateCount() const { return static_cast<int32_t>(FCertificates.size()); }
  RawByteString GetCertificate(int32_t AIndex) const { return FCertificates.at(static_cast<size_t>(AIndex)).FCertificateDER; }
  RawByteString GetSigningCertificate() const { return FCertificates.empty() ? RawByteString() : GetCertificate(0); }
  int32_t GetTimeStampCount() const { return static_cast<int32_t>(FTimeStampInfoList.size()); }
  TTimeStampValidationInfo& GetTimeStampInfo(int32_t AIndex) { return FTimeStampInfoList.at(static_cast<size_t>(AIndex)); }
  // The chain list of the first entry of that DER; null when there is none.
  TAttributeCertificateChainList* GetAttributeCertificatesForHolder(const RawByteString& ACertificateDER);
  RawByteString GetHolderCertificateForAttributeCertificate(const RawByteString& AAttributeCertificateDER) const;
  TCertficateStatus GetTotalAttributeCertificatesValidationResult() const;
  TRevocationStatus GetTotalAttributeCertificatesRevocationResult() const;
  void SaveToTag(TDerTag& ATag, TValidationInfoDocumentType ADocumentType) const;
  bool LoadFromTag(const TDerTag& ATag, TValidationInfoDocumentType ADocumentType);
  void SavePdfPropertiesToTag(TDerTag& ATag) const;
  bool LoadPdfPropertiesFromTag(const TDerTag& ATag);
  // The certificate entries, each in a SEQUENCE of its own.
  void SaveCertWithAttributeCertsToTag(TDerTag& ATag) const;
  bool LoadCertWithAttributeCertsFromTag(const TDerTag& ATag);

  std::vector<TCertificateAndAttributeCertificates> FCertificates;
  TCertificateChainValidationInfo FCertificateChainValidationInfo;
  TAttributeCertificateChainList FAttributeCertificateChainListNoHolder;
  TAttributeCertificateChainList FAllAttributeCertificateChainList;
  time_t FSigningTimeUTC = 0;
  std::vector<TTimeStampValidationInfo> FTimeStampInfoList;
  RawByteString FIssuer;        // DER of the signer's issuer name
  RawByteString FSerialNumber;  // the signer's serial number bytes
  RawByteString FDigestAlgorithm;
  RawByteString FDigestEncryptionAlgorithm;
  TSignatureValidateResults FPdfValidationResults;
  UnicodeString FSignatureReason;
  UnicodeString FSignername;
  UnicodeString FSigningLocation;
  UnicodeString FSignerContactInfo;
  UnicodeString FSignatureTitle;
  TPdfSignaturType FPdfSignaturType = TPdfSignaturType::stUnknown;
  int32_t FDocumentRevision = 0;
  int32_t FRevisionCount = 0;
};

struct TDocumentSignaturesValidationInfo {
  // Signatures, integrity, file names, type and both times reset; size, hash and model stay.
  void Clear();
  TSignatureValidationInfo& AddSignature();
  int32_t GetSignatureCount() const { return static_cast<int32_t>(FSignatureInfoList.size()); }
  TSignatureValidationInfo& GetSignatureInfo(int32_t AIndex) { return FSignatureInfoList.at(static_cast<size_t>(AIndex)); }
  int32_t GetTimeStampCount() const;
  int32_t GetTotalAttributeCertificateCount() const;
  TCertficateStatus GetTotalCertificateChainResult() const;
  TRevocationStatus GetTotalRevocationCheckResult() const;
  TTimeStampIntegrityResult GetTotalTimestampIntegrityResult() const;
  TCertficateStatus GetTotalAttributeCertificatesValidationResult() const;
  TRevocationStatus GetTotalAttributeCertificatesRevocationResult() const;
  // The time stamp that stands for the document; null when none qualifies.
  const TTimeStampValidationInfo* GetTimestamp() const;
  TTimestampValidationResult GetTimestampValidationResult() const;
  void SaveToTag(TDerTag& ATag) const;
  // Raises Exception for a format version other than 1.
  bool LoadFromTag(const TDerTag& ATag);
  void SaveDocumentInfoToTag(TDerTag& ATag) const;
  bool LoadDocumentInfoFromTag(const TDerTag& ATag);
  RawByteString SaveAsAsn1();
  bool LoadFromAsn1(const RawByteString& AValidationInfoDER);

  TValidationInfoDocumentType FDocumentType = TValidationInfoDocumentType::vidtUnknown;
  UnicodeString FSignedDocument;
  UnicodeString FDocument;
  int64_t FDocumentSize = 0;
  RawByteString FDocumentHashAlgorithmOID;  // content octets
  RawByteString FDocumentHash;
  std::vector<TSignatureValidationInfo> FSignatureInfoList;
  TDocumentIntegrityResult FIntegrityResult = TDocumentIntegrityResult::pvUnknownValidationResult;
  time_t FValidationTimeUTC = 0;
  time_t FRevocationCheckTimeUTC = 0;
  TValidationModel FValidationModel = TValidationModel::vmUnknown;
};

}  // namespace vl
