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
#include "pdf/security/pki/CrlCache.h"
#include "pdf/security/pki/PathValidation.h"

namespace vl {

class TAdobeRevocationInformation;
class TCertificateStorageManager;

constexpr time_t kSecondsPerDay = 24 * 60 * 60;

// Issuers of CRLs and OCSP responders validated in turn, at most this deep.
constexpr int kMaxIssuerDepth = 8;

// The distribution point a CRL check walks: its full names, its CRL issuers and its reasons.
struct TCrlPointScope {
  const GENERAL_NAMES* FullNames = nullptr;
  const GENERAL_NAMES* CrlIssuers = nullptr;
  uint32_t Mask = 0x1FF;
};

class TRevocationCheck {
 public:
  TRevocationCheck(TCertificateStorageManager& AManager, TCertValidityModel AModel, time_t ATime, int ADepth)
      : FManager(AManager), FModel(AModel), FTime(ATime), FNow(std::time(nullptr)), FDepth(ADepth) {}

  // Every certificate of the chain, top-down; the anchor counts as good. The chain's status goes
  // into the info, each certificate's record into its entry.
  bool CertPathStatusCheck(const std::vector<std::shared_ptr<TX509Certificate>>& AChain,
                           TCertificateChainValidationInfo& AInfo);
  // One certificate on its own at the check's time, such as the substitute of an attribute certificate.
  void CertificateStatusCheck(const TX509Certificate& ACertificate, TCertificateRevocationInfo& ARecord) {
    SingleCertStatusCheck(ACertificate, FTime, ARecord);
  }
  // What a check of the certificate at the current time used when it found the certificate good:
  // the OCSP answer, else the CRLs; nothing when it did not.
  void CollectRevocationData(const TX509Certificate& ACertificate, TAdobeRevocationInformation& AInfo);

 private:
  void SingleCertStatusCheck(const TX509Certificate& ACertificate, time_t AModelTime, TCertificateRevocationInfo& ARecord);
  template <typename TRecord>
  void CheckRevocedCert(TRecord& ARecord, time_t AModelTime) const;
  // True when the responder said good; the response's DER goes out.
  bool CertificateStatusCheck_OCSP(const TX509Certificate& ACertificate, RawByteString& AResponse,
                                   TOcspRevocationInfo& ARecord, time_t ATime);
  // The responder's path validation goes into the info; a trusted root responder leaves it as it is.
  bool OcspSignerTrusted(OCSP_BASICRESP* AResponse, X509* AIssuer, time_t ATime, TCertificateChainValidationInfo& AInfo);
  void CertificateStatusCheck_CRL(const TX509Certificate& ACertificate, TCrlRevocationInfo& ARecord);
  void CheckRevocationWithDP(const TX509Certificate& ACertificate, const DIST_POINT* APoint, TCrlRevocationInfo& ARecord);
  // The point made of the certificate's issuer name and issuer alternative names.
  void CheckRevocationWithIssuer(const TX509Certificate& ACertificate, TCrlRevocationInfo& ARecord);
  // A general name allows a newer CRL to be fetched from it.
  void ProcessCrlInfos(const TX509Certificate& ACertificate, TCrlInfoList& AList, const GENERAL_NAME* AName,
                       const TCrlPointScope& APoint, TCrlRevocationInfo& ARecord);
  // False when the CRL may not serve; sets the record's result where the check says so.
  bool CrlServes(const TX509Certificate& ACertificate, TCrlInfo& AInfo, const GENERAL_NAME* AName,
                 const TCrlPointScope& APoint, TCrlRevocationInfo& ARecord);
  bool CheckIDP(const TX509Certificate& ACertificate, const TCrlPointScope& APoint, const TCrlInfo& AInfo) const;
  bool GoodAfterExpiry(const TX509Certificate& ACertificate) const;
  bool Done() const { return FReasonsMask == 0x1FF || FCertStatus != TCertStatus::csUnrevoked; }
  time_t CrlTime() const;

  TCertificateStorageManager& FManager;
  TCertValidityModel FModel;
  time_t FTime;
  time_t FNow;
  int FDepth;
  // The working state of one certificate's CRL check.
  uint32_t FReasonsMask = 0;
  TCertStatus FCertStatus = TCertStatus::csUnrevoked;
  time_t FRevocationTime = 0;
  bool FFound = false;
  std::vector<RawByteString> FUsedCrls;  // the DER of the CRLs that decided
};

time_t AsTime(const ASN1_TIME* ATime);

// In the SigG model the CRL of another name of the same German trust centre ("S-TRUST", "D-TRUST")
// may stand in for the certificate issuer's.
bool CheckCrlIssuerSigG(const X509_NAME* ACrlIssuer, const X509_NAME* ACertificateIssuer);

// The reason of a CRL entry, or none (-1).
int CrlEntryReason(X509_REVOKED* AEntry);

}  // namespace vl
