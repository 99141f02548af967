#pragma once
// What a path validation records: the chain from the trust anchor down, each certificate with its
// qualified state, the model, the verdict and the user notice of the policies.
#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

#include "platform/KV_Strings.h"

namespace vl {

class TDerTag;
struct TCertificateChainValidationInfo;

// A record owned by value through a pointer, for records that nest in their own kind; copies are deep.
template <typename TRecord>
class TOwnedRecord {
 public:
  TOwnedRecord() : FRecord(std::make_unique<TRecord>()) {}
  TOwnedRecord(const TOwnedRecord& AOther) : FRecord(std::make_unique<TRecord>(*AOther.FRecord)) {}
  TOwnedRecord& operator=(const TOwnedRecord& AOther) {
    *FRecord = *AOther.FRecord;
    return *this;
  }
  TRecord& operator*() const { return *FRecord; }
  TRecord* operator->() const { return FRecord.get(); }

 private:
  std::unique_ptr<TRecord> FRecord;
};

enum class TCertficateStatus : uint8_t {
  csCertGood, csCertStateUnknown, csInvalidCertSignature, csUntrustedRootCert, csIssuerCertNotFound,
  csBadValidityTime, csInvalidCA, csInvalidPathLength, csInvalidPolicy, csInvalidKeyUsage,
  csUnknownCriticalCertExtension, csInvalidPolicyMapping, csInvalidNameConstraint, csUnsupportedNameConstraint,
  csNoCertificateCheck, csAttributeCertHolderNotFound
};

enum class TValidationModel : uint8_t { vmUnknown, vmChain, vmShell, vmHybrid, vmSigG, vmSignatureEmbedded };

enum class TQualifiedCertificateStatus : uint8_t { qcNonQualified, qcQualified, qcQualifiedAccredited };

enum class TRevocationStatus : uint8_t { rsCertGood, rsCertRevoked, rsRevocationUndetermined, rsNoRevocationCheck };

enum class TCrlResult : uint8_t {
  crlNone, crlUnknown, crlSuccess, crlNoCrlFound, crlInvalidSignature, crlUnknownCriticalEntryExtension,
  crlUnknownCriticalExtension, crlOldCrl, crlIssuerCertificateValidationFailed, crlIssuerCertificateMissing,
  crlRfc3280_IDP_Check_Failed
};

// The reason flags of RFC 5280 CRL entries, in the numbering of their CRLReason codes.
enum class TCrlReasonFlag : uint8_t {
  rfUnspecified, rfKeyCompromise, rfCACompromise, rfAffiliationChanged, rfSuperseded, rfCessationOfOperation,
  rfCertificateHold, rfObsolete1, rfRemoveFromCRL, rfPrivilegeWithdrawn, rfAACompromise
};

enum class TCrlSourceType : uint8_t { crlsourceUnknown, crlsourcePkcs7Embedded, crlsourceLocalFile, crlsourceInternet };

struct TCrlRevocationInfo {
  TOwnedRecord<TCertificateChainValidationInfo> FValidationInfo;  // the CRL issuer's path
  TRevocationStatus RevocationStatus = TRevocationStatus::rsNoRevocationCheck;
  TCrlResult CrlResult = TCrlResult::crlNone;
  time_t RevocationTimeUTC = 0;
  TCrlReasonFlag RevocationReason = TCrlReasonFlag::rfUnspecified;
  TCrlSourceType CrlSourceType = TCrlSourceType::crlsourceUnknown;
  UnicodeString CRL_Source;  // 8-bit characters
  RawByteString crl_issuer;  // DER of the CRL issuer's name; empty when unknown
  time_t ThisUpdateUTC = 0;
  time_t NextUpdateUTC = 0;
};

enum class TOcspResult : uint8_t {
  orNone, orUnknown, orSuccess, orMalformedRequest, orRequestMustBeSigned, orTryLater, orUnauthorized, orServerError,
  orNoReply, orRequestNoCertificates, orInvalidRequestData, orInvalidReplyData, orInvalidSignature,
  orReplyNoCertificates, orUntrustedOcspCertificateChain, orUnsupportedAlgorithm, orNoParameters,
  orReplyNoIssuerCertificates, orBadResponseValidyPeriod, orNoRetentionPeriod, orRetentionPeriodExpired
};

enum class TOcspResponseSource : uint8_t { ocspRsNone, ocspRsInternet, ocspRsSignatureEmbedded };

struct TOcspRevocationInfo {
  TOwnedRecord<TCertificateChainValidationInfo> FValidationInfo;  // the responder's path
  TRevocationStatus RevocationStatus = TRevocationStatus::rsNoRevocationCheck;
  TOcspResult OcspResult = TOcspResult::orNone;
  time_t RevocationTimeUTC = 0;
  TCrlReasonFlag RevocationReason = TCrlReasonFlag::rfUnspecified;
  UnicodeString OcspUrl;
  TOcspResponseSource Source = TOcspResponseSource::ocspRsNone;
  time_t ProducedAtUTC = 0;
  int32_t RetentionPeriod = 0;  // whole years between producedAt and the archive cutoff
};

enum class TValidationTimeSource : uint8_t { vtsValidFrom, vtsCertGeneration };

struct TCertificateRevocationInfo {
  // OCSP when it settled the status, else the CRL check.
  TRevocationStatus CombinedStatus() const {
    const TRevocationStatus ocsp = FOcspRevocationInfo.RevocationStatus;
    return ocsp == TRevocationStatus::rsCertGood || ocsp == TRevocationStatus::rsCertRevoked
               ? ocsp
               : FCRLRevocationInfo.RevocationStatus;
  }

  TOcspRevocationInfo FOcspRevocationInfo;
  TCrlRevocationInfo FCRLRevocationInfo;
  time_t FValidationTimeUTC = 0;
  TValidationTimeSource FValidationTimeSource = TValidationTimeSource::vtsValidFrom;

  // The DER elements of the record go into, and come from, the given constructed element.
  void SaveToTag(TDerTag& ATag) const;
  bool LoadFromTag(const TDerTag& ATag);
};

struct TCertificateValidationInfo {
  RawByteString FCertificateDER;
  TQualifiedCertificateStatus FQualifiedState = TQualifiedCertificateStatus::qcNonQualified;
  TCertificateRevocationInfo FRevocationInfo;

  void SaveToTag(TDerTag& ATag) const;
  bool LoadFromTag(const TDerTag& ATag);
};

struct TCertificateChainValidationInfo {
  void Clear() { *this = TCertificateChainValidationInfo(); }

  std::vector<TCertificateValidationInfo> FCertificateValidationInfoList;
  TValidationModel FValidationModel = TValidationModel::vmUnknown;
  TCertficateStatus CertificateStatus = TCertficateStatus::csNoCertificateCheck;
  TRevocationStatus RevocationStatus = TRevocationStatus::rsNoRevocationCheck;
  UnicodeString UserNotice;

  void SaveToTag(TDerTag& ATag) const;
  // Appends the certificate records read; the list is not emptied first.
  bool LoadFromTag(const TDerTag& ATag);
  // The record's DER as upper-case hexadecimal text; the record is cleared afterwards.
  RawByteString SaveAsAsn1();
  // Clears the record, then reads it from hexadecimal DER text; false for anything but one SEQUENCE
  // that reads.
  bool LoadFromAsn1(const RawByteString& AValidationInfoDER);
};

}  // namespace vl
