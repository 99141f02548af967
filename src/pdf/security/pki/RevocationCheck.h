#pragma once
// Revocation checking of a validated chain by CRLs (RFC 5280 section 6.3): the CRLs of the
// certificate's distribution points, held in memory or fetched through the request hub, judged by
// the validation model's times, their issuers validated in turn.
#include <ctime>
#include <memory>
#include <vector>

#include <openssl/types.h>

#include "pdf/security/pki/CertificateValidationInfo.h"
#include "pdf/security/pki/PathValidation.h"

namespace vl {

class TCertificateStorageManager;

// One CRL the manager holds.
struct TCrlEntry {
  std::shared_ptr<X509_CRL> Crl;
  RawByteString DER;
  UnicodeString Source;
};

class TRevocationCheck {
 public:
  TRevocationCheck(TCertificateStorageManager& AManager, TCertValidityModel AModel, time_t ATime, int ADepth)
      : FManager(AManager), FModel(AModel), FTime(ATime), FNow(std::time(nullptr)), FDepth(ADepth) {}

  // Every certificate of the chain, top-down; the anchor counts as good. The chain's status goes
  // into the info, each certificate's record into its entry.
  bool CertPathStatusCheck(const std::vector<std::shared_ptr<TX509Certificate>>& AChain,
                           TCertificateChainValidationInfo& AInfo);

 private:
  void SingleCertStatusCheck(const TX509Certificate& ACertificate, time_t AModelTime, TCertificateRevocationInfo& ARecord);
  void CertificateStatusCheck_CRL(const TX509Certificate& ACertificate, TCrlRevocationInfo& ARecord);
  void ProcessCrl(const TX509Certificate& ACertificate, const TCrlEntry& ACrl, uint32_t APointMask,
                  TCrlRevocationInfo& ARecord);
  bool CrlIssuerValid(X509_CRL* ACrl, std::shared_ptr<TX509Certificate>& AIssuer) const;
  time_t CrlTime() const;

  TCertificateStorageManager& FManager;
  TCertValidityModel FModel;
  time_t FTime;
  time_t FNow;
  int FDepth;
  // The working state of one certificate's CRL check.
  uint32_t FReasonsMask = 0;
  bool FRevoked = false;
  bool FFound = false;
};

// The reason of a CRL entry, or none (-1).
int CrlEntryReason(X509_REVOKED* AEntry);

}  // namespace vl
