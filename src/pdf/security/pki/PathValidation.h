#pragma once
// Basic path validation of RFC 5280 section 6.1 over a built chain: signatures, validity by model,
// names, the policy tree, name constraints, path length, CA flags, key usage and critical
// extensions.
#include <ctime>
#include <memory>
#include <vector>

#include "pdf/security/pki/CertificatePolicyTree.h"
#include "pdf/security/pki/CertificateValidationInfo.h"
#include "pdf/security/pki/KV_CertificateUtils.h"
#include "pdf/security/pki/NameConstraints.h"

namespace vl {

enum class TCertValidityModel : uint8_t {
  cvmChainModel, cvmShellModel, cvmHybridModel, cvmSigGModel, cvmSignatureEmbedded
};

struct TPathValidationSettings {
  bool ExplicitPolicy = false;
  bool InhibitAnyPolicy = false;
  bool PolicyMappingInhibit = false;
  const TPolicyList* InitialPolicies = nullptr;  // the user-initial-policy set
};

// Subject and issuer name are equal.
bool IsSelfIssued(X509* ACertificate);
// Self-issued, and its own key verifies its signature.
bool IsSelfSigned(X509* ACertificate);
// The policies of the certificate-policies extension; false when it cannot be read.
bool GetPolicies(X509* ACertificate, TPolicyList& APolicies);

class TPathValidation {
 public:
  TPathValidation(const TPathValidationSettings& ASettings, TCertValidityModel AModel, time_t ATime)
      : FSettings(ASettings), FModel(AModel), FTime(ATime) {}

  // The chain runs from the certificate below the trust anchor down to the end certificate. The
  // anchor's trust is the caller's test; the status goes into the info.
  bool Validate(const TX509Certificate& ATrustAnchor, const std::vector<std::shared_ptr<TX509Certificate>>& AChain,
                TCertificateChainValidationInfo& AInfo);

 private:
  bool Fail(TCertficateStatus AStatus);
  bool BasicCertificateProcessing(X509* ACertificate, int i, int n, bool ASelfIssued);
  bool PrepareForNextCertificate(X509* ACertificate, int i, bool ASelfIssued);
  bool WrapUp(X509* ACertificate, int n, bool ASelfIssued);
  bool CheckValidity(X509* ACertificate, int i, int n) const;

  const TPathValidationSettings& FSettings;
  TCertValidityModel FModel;
  time_t FTime;
  TCertificateChainValidationInfo* FInfo = nullptr;
  TPolicyTree FPolicyTree;
  TNameConstraints FNameConstraints;
  X509* FWorkingIssuer = nullptr;
  int FExplicitPolicy = 0;
  int FInhibitAnyPolicy = 0;
  int FPolicyMapping = 0;
  int FMaxPathLength = 0;
};

}  // namespace vl
