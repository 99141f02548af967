#pragma once
// What a path validation records: the chain from the trust anchor down, each certificate with its
// qualified state, the model, the verdict and the user notice of the policies.
#include <cstdint>
#include <ctime>
#include <vector>

#include "platform/KV_Strings.h"

namespace vl {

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

enum class TOcspResponseSource : uint8_t { ocspRsInternet, ocspRsSignatureEmbedded };

struct TOcspRevocationInfo {
  TRevocationStatus RevocationStatus = TRevocationStatus::rsNoRevocationCheck;
  TOcspResult OcspResult = TOcspResult::orNone;
  time_t RevocationTimeUTC = 0;
  TCrlReasonFlag RevocationReason = TCrlReasonFlag::rfUnspecified;
  UnicodeString OcspUrl;
  TOcspResponseSource Source = TOcspResponseSource::ocspRsInternet;
  time_t ProducedAtUTC = 0;
  int32_t RetentionPeriod = 0;  // whole years between producedAt and the archive cutoff
};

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
};

struct TCertificateValidationInfo {
  RawByteString FCertificateDER;
  TQualifiedCertificateStatus FQualifiedState = TQualifiedCertificateStatus::qcNonQualified;
  TCertificateRevocationInfo FRevocationInfo;
};

struct TCertificateChainValidationInfo {
  void Clear() { *this = TCertificateChainValidationInfo(); }

  std::vector<TCertificateValidationInfo> FCertificateValidationInfoList;
  TValidationModel FValidationModel = TValidationModel::vmUnknown;
  TCertficateStatus CertificateStatus = TCertficateStatus::csNoCertificateCheck;
  TRevocationStatus RevocationStatus = TRevocationStatus::rsNoRevocationCheck;
  UnicodeString UserNotice;
};

}  // namespace vl
