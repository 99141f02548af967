#pragma once
// Revocation checking of a validated chain: OCSP first (RFC 6960), through the responder the
// certificate names or the responses a signature embeds, then CRLs (RFC 5280 section 6.3): the CRLs
// of the certificate's distribution points, held in memory or fetched through the request hub,
// judged by the validation model's times, their issuers validated in turn.
#include <ctime>
#include <memory>
#include <vector>

#include <openssl/ocsp.h>
#include <openssl/types.h>

#include "pdf/security/pki/CertificateValidationInfo.h"
#include "pdf/security/pki/PathValidation.h"

namespace vl {

class TCertificateStorageManager;

constexpr time_t kSecondsPerDay = 24 * 60 * 60;

// Issuers of CRLs and OCSP responders validated in turn, at most this deep.
constexpr int kMaxIssuerDepth = 8;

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
  template <typename TRecord>
  void CheckRevocedCert(TRecord& ARecord, time_t AModelTime) const;
  // True when the responder said good; the response's DER goes out.
  bool CertificateStatusCheck_OCSP(const TX509Certificate& ACertificate, RawByteString& AResponse,
                                   TOcspRevocationInfo& ARecord, time_t ATime);
  bool OcspSignerTrusted(OCSP_BASICRESP* AResponse, X509* AIssuer, time_t ATime);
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

time_t AsTime(const ASN1_TIME* ATime);

// The reason of a CRL entry, or none (-1).
int CrlEntryReason(X509_REVOKED* AEntry);

}  // namespace vl
