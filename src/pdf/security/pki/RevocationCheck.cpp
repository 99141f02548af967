#include "pdf/security/pki/RevocationCheck.h"

#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>

#include "pdf/security/pki/CertificateStorages.h"

namespace vl {

namespace {

constexpr uint32_t kAllReasons = 0x1FF;

// Reason flags into the mask of RFC 5280: bits 0 to 6 as numbered, privilegeWithdrawn 7, aACompromise 8.
uint32_t ReasonMask(const ASN1_BIT_STRING* AReasons) {
  if (!AReasons) return kAllReasons;
  uint32_t mask = 0;
  for (int bit = 0; bit <= 6; ++bit)
    if (ASN1_BIT_STRING_get_bit(AReasons, bit)) mask |= 1u << bit;
  if (ASN1_BIT_STRING_get_bit(AReasons, 7)) mask |= 1u << 7;
  if (ASN1_BIT_STRING_get_bit(AReasons, 8)) mask |= 1u << 8;
  return mask == 0 ? kAllReasons : mask;
}

bool IsCaCertificate(X509* ACertificate) { return X509_check_ca(ACertificate) > 0; }

struct TDistPoints {
  void operator()(CRL_DIST_POINTS* points) const { CRL_DIST_POINTS_free(points); }
};
struct TIssuingDistPoint {
  void operator()(ISSUING_DIST_POINT* point) const { ISSUING_DIST_POINT_free(point); }
};

// The http and ldap names of a distribution point's full name.
std::vector<UnicodeString> PointUrls(const DIST_POINT* APoint) {
  std::vector<UnicodeString> urls;
  if (!APoint->distpoint || APoint->distpoint->type != 0) return urls;
  const GENERAL_NAMES* names = APoint->distpoint->name.fullname;
  for (int i = 0; i < sk_GENERAL_NAME_num(names); ++i) {
    const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, i);
    if (name->type != GEN_URI) continue;
    const ASN1_IA5STRING* uri = name->d.uniformResourceIdentifier;
    urls.push_back(UTF8ToString(std::string_view(reinterpret_cast<const char*>(ASN1_STRING_get0_data(uri)),
                                                 static_cast<size_t>(ASN1_STRING_length(uri)))));
  }
  return urls;
}

// A critical extension that is none of the given ones.
bool HasCriticalExtensionBeyond(const STACK_OF(X509_EXTENSION) * AExtensions, std::initializer_list<int> AKnown) {
  for (int i = 0; i < sk_X509_EXTENSION_num(AExtensions); ++i) {
    X509_EXTENSION* extension = sk_X509_EXTENSION_value(AExtensions, i);
    const int nid = OBJ_obj2nid(X509_EXTENSION_get_object(extension));
    if (X509_EXTENSION_get_critical(extension) && std::find(AKnown.begin(), AKnown.end(), nid) == AKnown.end())
      return true;
  }
  return false;
}

bool HasUnknownCriticalCrlExtension(X509_CRL* ACrl) {
  return HasCriticalExtensionBeyond(X509_CRL_get0_extensions(ACrl), {NID_issuing_distribution_point, NID_delta_crl,
                                                                     NID_crl_number, NID_authority_key_identifier});
}

bool HasUnknownCriticalEntryExtension(X509_REVOKED* AEntry) {
  return HasCriticalExtensionBeyond(X509_REVOKED_get0_extensions(AEntry), {NID_crl_reason, NID_invalidity_date,
                                                                           NID_certificate_issuer, NID_hold_instruction_code});
}

// The scope of an issuing distribution point: false when the certificate lies outside it.
bool IdpAdmits(X509_CRL* ACrl, X509* ACertificate, uint32_t& AScopeMask) {
  AScopeMask = kAllReasons;
  std::unique_ptr<ISSUING_DIST_POINT, TIssuingDistPoint> idp(
      static_cast<ISSUING_DIST_POINT*>(X509_CRL_get_ext_d2i(ACrl, NID_issuing_distribution_point, nullptr, nullptr)));
  if (!idp) return true;
  if (idp->onlyuser && IsCaCertificate(ACertificate)) return false;
  if (idp->onlyCA && !IsCaCertificate(ACertificate)) return false;
  if (idp->onlyattr) return false;
  AScopeMask = ReasonMask(idp->onlysomereasons);
  return true;
}

}  // namespace

time_t AsTime(const ASN1_TIME* ATime) {
  struct tm parts {};
  if (!ATime || ASN1_TIME_to_tm(ATime, &parts) != 1) return 0;
  return timegm(&parts);
}

int CrlEntryReason(X509_REVOKED* AEntry) {
  std::unique_ptr<ASN1_ENUMERATED, decltype(&ASN1_ENUMERATED_free)> reason(
      static_cast<ASN1_ENUMERATED*>(X509_REVOKED_get_ext_d2i(AEntry, NID_crl_reason, nullptr, nullptr)),
      &ASN1_ENUMERATED_free);
  return reason ? static_cast<int>(ASN1_ENUMERATED_get(reason.get())) : -1;
}

time_t TRevocationCheck::CrlTime() const {
  switch (FModel) {
    case TCertValidityModel::cvmChainModel:
    case TCertValidityModel::cvmSigGModel:
    case TCertValidityModel::cvmSignatureEmbedded: return FTime;
    default: return FNow;
  }
}

bool TRevocationCheck::CertPathStatusCheck(const std::vector<std::shared_ptr<TX509Certificate>>& AChain,
                                           TCertificateChainValidationInfo& AInfo) {
  const bool chain_like = FModel == TCertValidityModel::cvmChainModel || FModel == TCertValidityModel::cvmSigGModel;
  const time_t model_time = FModel == TCertValidityModel::cvmShellModel ? FNow : FTime;
  if (!AInfo.FCertificateValidationInfoList.empty() && AChain.size() < AInfo.FCertificateValidationInfoList.size()) {
    TCertificateRevocationInfo& anchor = AInfo.FCertificateValidationInfoList.front().FRevocationInfo;
    anchor.FCRLRevocationInfo.CrlResult = TCrlResult::crlSuccess;
    anchor.FCRLRevocationInfo.RevocationStatus = TRevocationStatus::rsCertGood;
    anchor.FOcspRevocationInfo.OcspResult = TOcspResult::orSuccess;
    anchor.FOcspRevocationInfo.RevocationStatus = TRevocationStatus::rsCertGood;
  }
  size_t good = 0;
  TRevocationStatus status = TRevocationStatus::rsNoRevocationCheck;
  for (size_t j = 0; j < AChain.size(); ++j) {
    const time_t at = chain_like && j + 1 < AChain.size() ? AsTime(X509_get0_notBefore(AChain[j + 1]->Handle())) : model_time;
    TCertificateValidationInfo* entry = nullptr;
    for (auto& candidate : AInfo.FCertificateValidationInfoList)
      if (candidate.FCertificateDER == AChain[j]->GetDER()) entry = &candidate;
    if (!entry) {
      AInfo.RevocationStatus = TRevocationStatus::rsRevocationUndetermined;
      return false;
    }
    SingleCertStatusCheck(*AChain[j], at, entry->FRevocationInfo);
    status = entry->FRevocationInfo.CombinedStatus();
    if (status == TRevocationStatus::rsCertRevoked) break;
    if (status == TRevocationStatus::rsCertGood) ++good;
  }
  if (status != TRevocationStatus::rsCertRevoked && good == AChain.size()) status = TRevocationStatus::rsCertGood;
  if (AChain.empty()) status = TRevocationStatus::rsCertGood;
  AInfo.RevocationStatus = status;
  return status == TRevocationStatus::rsCertGood;
}

// A revocation after the model time is tolerated in the chain, SigG and hybrid models, unless the
// key was compromised.
template <typename TRecord>
void TRevocationCheck::CheckRevocedCert(TRecord& ARecord, time_t AModelTime) const {
  const bool tolerant = FModel == TCertValidityModel::cvmChainModel || FModel == TCertValidityModel::cvmSigGModel ||
                        FModel == TCertValidityModel::cvmHybridModel;
  if (ARecord.RevocationStatus == TRevocationStatus::rsCertRevoked && tolerant &&
      ARecord.RevocationReason != TCrlReasonFlag::rfKeyCompromise && ARecord.RevocationTimeUTC > AModelTime) {
    ARecord.RevocationStatus = TRevocationStatus::rsCertGood;
    ARecord.RevocationTimeUTC = 0;
    ARecord.RevocationReason = TCrlReasonFlag::rfUnspecified;
  }
}

void TRevocationCheck::SingleCertStatusCheck(const TX509Certificate& ACertificate, time_t AModelTime,
                                             TCertificateRevocationInfo& ARecord) {
  ARecord.FValidationTimeUTC = AModelTime;
  if (FManager.GetUseOcsp()) {
    RawByteString response;
    CertificateStatusCheck_OCSP(ACertificate, response, ARecord.FOcspRevocationInfo,
                                FModel == TCertValidityModel::cvmSignatureEmbedded ? FTime : FNow);
    CheckRevocedCert(ARecord.FOcspRevocationInfo, AModelTime);
    const TRevocationStatus status = ARecord.CombinedStatus();
    if (status == TRevocationStatus::rsCertGood || status == TRevocationStatus::rsCertRevoked) return;
  }
  CertificateStatusCheck_CRL(ACertificate, ARecord.FCRLRevocationInfo);
  CheckRevocedCert(ARecord.FCRLRevocationInfo, AModelTime);
}

void TRevocationCheck::CertificateStatusCheck_CRL(const TX509Certificate& ACertificate, TCrlRevocationInfo& ARecord) {
  FReasonsMask = 0;
  FRevoked = false;
  FFound = false;
  ARecord.CrlResult = TCrlResult::crlUnknown;
  ARecord.RevocationStatus = TRevocationStatus::rsNoRevocationCheck;
  X509* certificate = ACertificate.Handle();
  auto local_crls = [&] {
    std::vector<TCrlEntry> found;
    for (const TCrlEntry& crl : FManager.GetCrls())
      if (X509_NAME_cmp(X509_CRL_get_issuer(crl.Crl.get()), X509_get_issuer_name(certificate)) == 0) found.push_back(crl);
    return found;
  };
  auto process = [&](const std::vector<TCrlEntry>& ACrls, uint32_t AMask) {
    if (!ACrls.empty()) FFound = true;
    ARecord.RevocationStatus = TRevocationStatus::rsRevocationUndetermined;
    for (const TCrlEntry& crl : ACrls) {
      if (FReasonsMask == kAllReasons || FRevoked) break;
      ProcessCrl(ACertificate, crl, AMask, ARecord);
    }
  };
  std::unique_ptr<CRL_DIST_POINTS, TDistPoints> points(
      static_cast<CRL_DIST_POINTS*>(X509_get_ext_d2i(certificate, NID_crl_distribution_points, nullptr, nullptr)));
  for (int i = 0; points && i < sk_DIST_POINT_num(points.get()) && FReasonsMask != kAllReasons && !FRevoked; ++i) {
    const DIST_POINT* point = sk_DIST_POINT_value(points.get(), i);
    if (point->CRLissuer) continue;  // indirect CRLs are not followed
    const uint32_t mask = ReasonMask(point->reasons);
    process(local_crls(), mask);
    for (const UnicodeString& url : PointUrls(point)) {
      if (FReasonsMask == kAllReasons || FRevoked) break;
      if (auto fetched = FManager.FetchCrl(url)) process({*fetched}, mask);
    }
  }
  if (FReasonsMask != kAllReasons && !FRevoked) process(local_crls(), kAllReasons);
  if (!FFound) {
    ARecord.CrlResult = TCrlResult::crlNoCrlFound;
    ARecord.RevocationStatus = TRevocationStatus::rsRevocationUndetermined;
    return;
  }
  if (FRevoked) {
    ARecord.RevocationStatus = TRevocationStatus::rsCertRevoked;
    ARecord.CrlResult = TCrlResult::crlSuccess;
  } else if (ARecord.CrlResult == TCrlResult::crlSuccess || FReasonsMask == kAllReasons) {
    ARecord.RevocationStatus =
        FReasonsMask == kAllReasons ? TRevocationStatus::rsCertGood : TRevocationStatus::rsRevocationUndetermined;
  } else {
    ARecord.RevocationStatus = TRevocationStatus::rsRevocationUndetermined;
  }
}

bool TRevocationCheck::CrlIssuerValid(X509_CRL* ACrl, std::shared_ptr<TX509Certificate>& AIssuer) const {
  std::unique_ptr<AUTHORITY_KEYID, decltype(&AUTHORITY_KEYID_free)> key_id(
      static_cast<AUTHORITY_KEYID*>(X509_CRL_get_ext_d2i(ACrl, NID_authority_key_identifier, nullptr, nullptr)),
      &AUTHORITY_KEYID_free);
  AIssuer = FManager.GetCrlIssuerCertificate(X509_CRL_get_issuer(ACrl), key_id ? key_id->keyid : nullptr);
  return AIssuer != nullptr;
}

void TRevocationCheck::ProcessCrl(const TX509Certificate& ACertificate, const TCrlEntry& AEntry, uint32_t APointMask,
                                  TCrlRevocationInfo& ARecord) {
  X509_CRL* crl = AEntry.Crl.get();
  X509* certificate = ACertificate.Handle();
  ARecord.CrlResult = TCrlResult::crlUnknown;
  if (X509_CRL_get_ext_by_NID(crl, NID_delta_crl, -1) >= 0) return;
  const time_t this_update = AsTime(X509_CRL_get0_lastUpdate(crl));
  const time_t next_update = AsTime(X509_CRL_get0_nextUpdate(crl));
  const bool needs_next = FModel == TCertValidityModel::cvmShellModel || FModel == TCertValidityModel::cvmHybridModel ||
                          FModel == TCertValidityModel::cvmSignatureEmbedded;
  if (needs_next && (next_update == 0 || this_update > next_update)) return;
  if (this_update > FNow) return;
  const time_t crl_time = CrlTime();
  const bool outdated = FModel == TCertValidityModel::cvmSignatureEmbedded
                            ? !(this_update <= crl_time && crl_time <= next_update)
                            : (needs_next ? next_update < FNow : this_update < crl_time);
  if (outdated) {
    ARecord.CrlResult = TCrlResult::crlOldCrl;
    return;
  }
  ARecord.CRL_Source = AEntry.Source;
  ARecord.ThisUpdateUTC = this_update;
  ARecord.NextUpdateUTC = next_update;
  if (X509_NAME_cmp(X509_CRL_get_issuer(crl), X509_get_issuer_name(certificate)) != 0) {
    ARecord.CrlResult = TCrlResult::crlNoCrlFound;
    return;
  }
  uint32_t scope = kAllReasons;
  if (!IdpAdmits(crl, certificate, scope)) {
    ARecord.CrlResult = TCrlResult::crlRfc3280_IDP_Check_Failed;
    return;
  }
  const uint32_t interim = scope & APointMask;
  if ((interim & ~FReasonsMask) == 0) return;
  std::shared_ptr<TX509Certificate> issuer;
  if (!CrlIssuerValid(crl, issuer)) {
    ARecord.CrlResult = TCrlResult::crlIssuerCertificateMissing;
    return;
  }
  if ((X509_get_extension_flags(issuer->Handle()) & EXFLAG_KUSAGE) && !(X509_get_key_usage(issuer->Handle()) & KU_CRL_SIGN))
    return;
  TCertificateChainValidationInfo issuer_info;
  if (FDepth >= kMaxIssuerDepth ||
      !FManager.ValidateCertificatePathAndStatusCheck(*issuer, FModel, issuer_info, FTime, FDepth + 1)) {
    ARecord.CrlResult = TCrlResult::crlIssuerCertificateValidationFailed;
    return;
  }
  if (HasUnknownCriticalCrlExtension(crl)) {
    ARecord.CrlResult = TCrlResult::crlUnknownCriticalExtension;
    return;
  }
  EVP_PKEY* key = X509_get0_pubkey(issuer->Handle());
  if (!key || X509_CRL_verify(crl, key) != 1) {
    ARecord.CrlResult = TCrlResult::crlInvalidSignature;
    return;
  }
  ARecord.CrlResult = TCrlResult::crlSuccess;
  X509_REVOKED* entry = nullptr;
  if (X509_CRL_get0_by_serial(crl, &entry, X509_get0_serialNumber(certificate)) > 0 && entry) {
    if (HasUnknownCriticalEntryExtension(entry)) {
      ARecord.CrlResult = TCrlResult::crlUnknownCriticalEntryExtension;
      return;
    }
    const int reason = CrlEntryReason(entry);
    if (reason != static_cast<int>(TCrlReasonFlag::rfRemoveFromCRL)) {
      FRevoked = true;
      ARecord.RevocationTimeUTC = AsTime(X509_REVOKED_get0_revocationDate(entry));
      ARecord.RevocationReason = reason < 0 ? TCrlReasonFlag::rfUnspecified : static_cast<TCrlReasonFlag>(reason);
      return;
    }
  }
  FReasonsMask |= interim;
}

}  // namespace vl
