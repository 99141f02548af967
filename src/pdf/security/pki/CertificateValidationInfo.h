#pragma once
// What a path validation records: the chain from the trust anchor down, each certificate with its
// qualified state, the model, the verdict and the user notice of the policies.
#include <cstdint>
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

struct TCertificateValidationInfo {
  RawByteString FCertificateDER;
  TQualifiedCertificateStatus FQualifiedState = TQualifiedCertificateStatus::qcNonQualified;
};

struct TCertificateChainValidationInfo {
  void Clear() { *this = TCertificateChainValidationInfo(); }

  std::vector<TCertificateValidationInfo> FCertificateValidationInfoList;
  TValidationModel FValidationModel = TValidationModel::vmUnknown;
  TCertficateStatus CertificateStatus = TCertficateStatus::csNoCertificateCheck;
  UnicodeString UserNotice;
};

}  // namespace vl
