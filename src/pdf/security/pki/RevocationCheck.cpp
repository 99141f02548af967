/*
 * Finds out whether certificates are revoked, by walking a chain and asking OCSP first and CRLs
 * when that settles nothing. A CRL check goes through the certificate's distribution points and
 * then its issuer; candidate lists are filtered by scope and age, their issuer is validated, and
 * the certificate's entry is read. The reasons covered, the status found and the lists used are
 * members shared by these steps and reset at the start of each CRL check, so one object handles
 * one certificate at a time. Validating a CRL issuer leads back into the manager one level deeper,
 * up to a fixed depth.
 */
#include "pdf/security/pki/RevocationCheck.h"

#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>

#include "pdf/security/PkiIntf.h"
#include "pdf/security/pki/CertificateStorages.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// Positive results include weaker evidence than basic constraints, such as a self-signed version 1
// certificate.
bool IsCaCertificate(X509* ACertificate) { return X509_check_ca(ACertificate) > 0; }

struct TDistPoints {
  void operator()(CRL_DIST_POINTS* points) const { CRL_DIST_POINTS_free(points); }
};
// The list is freed with its names, so names taken from a certificate must be duplicated before
// they are put into it.
struct TPointNamesFree {
  void operator()(GENERAL_NAMES* names) const { GENERAL_NAMES_free(names); }
};
using TPointNamesPtr = std::unique_ptr<GENERAL_NAMES, TPointNamesFree>;

// Two names of one kind that are equal: directory names by comparison, URIs by their exact text.
bool SameName(const GENERAL_NAME* A, const GENERAL_NAME* B) {
  // The name is a union, so the types must agree before a member is read; kinds other than the two
  // below never match.
  if (A->type != B->type) return false;
  if (A->type == GEN_DIRNAME) return X509_NAME_cmp(A->d.directoryName, B->d.directoryName) == 0;
  if (A->type == GEN_URI) return ASN1_STRING_cmp(A->d.uniformResourceIdentifier, B->d.uniformResourceIdentifier) == 0;
  return false;
}

bool ShareAName(const GENERAL_NAMES* A, const GENERAL_NAMES* B) {
  // libcrypto reports -1 elements for a null stack, so a null list shares no name with anything.
  for (int i = 0; i < sk_GENERAL_NAME_num(A); ++i)
    for (int j = 0; j < sk_GENERAL_NAME_num(B); ++j)
      if (SameName(sk_GENERAL_NAME_value(A, i), sk_GENERAL_NAME_value(B, j))) return true;
  return false;
}

// Takes ownership of AName in either case: it ends up in the list or is freed. A null name, as
// from a failed copy, is reported as false.
bool Append(GENERAL_NAMES* ANames, GENERAL_NAME* AName) {
  if (AName && sk_GENERAL_NAME_push(ANames, AName)) return true;
  GENERAL_NAME_free(AName);
  return false;
}

// A null source gives an empty list, and null comes back only when the list itself cannot be made.
// A name that fails to copy is left out.
GENERAL_NAMES* CopyNames(const GENERAL_NAMES* ANames) {
  GENERAL_NAMES* copy = sk_GENERAL_NAME_new_null();
  for (int i = 0; copy && i < sk_GENERAL_NAME_num(ANames); ++i) Append(copy, GENERAL_NAME_dup(sk_GENERAL_NAME_value(ANames, i)));
  return copy;
}

GENERAL_NAME* DirectoryName(const X509_NAME* AName) {
  GENERAL_NAME* name = GENERAL_NAME_new();
  X509_NAME* copy = X509_NAME_dup(AName);
  if (!name || !copy) {
    GENERAL_NAME_free(name);
    X509_NAME_free(copy);
    return nullptr;
  }
  // The set0 call hands the copy to the new name, so from here on freeing the name frees both.
  GENERAL_NAME_set0_value(name, GEN_DIRNAME, copy);
  return name;
}

// The working CRL issuer name followed by the attributes of a name relative to it.
GENERAL_NAME* RelativeName(const X509_NAME* AIssuer, const STACK_OF(X509_NAME_ENTRY) * ARelative) {
  std::unique_ptr<X509_NAME, decltype(&X509_NAME_free)> name(X509_NAME_dup(AIssuer), &X509_NAME_free);
  if (!name) return nullptr;
  // The entries are appended at the end. Set 0 opens a new relative distinguished name and -1
  // joins the previous one, so two relative attributes after an issuer of two parts form a single
  // third part.
  for (int i = 0; i < sk_X509_NAME_ENTRY_num(ARelative); ++i)
    if (!X509_NAME_add_entry(name.get(), sk_X509_NAME_ENTRY_value(ARelative, i), -1, i == 0 ? 0 : -1)) return nullptr;
  return DirectoryName(name.get());
}

// The result still belongs to ANames and is null when the list has no directory name.
const X509_NAME* FirstDirectoryName(const GENERAL_NAMES* ANames) {
  for (int i = 0; i < sk_GENERAL_NAME_num(ANames); ++i)
    if (const GENERAL_NAME* name = sk_GENERAL_NAME_value(ANames, i); name->type == GEN_DIRNAME) return name->d.directoryName;
  return nullptr;
}

TCrlReasonFlag CertStatusToReasonFlag(TCertStatus AStatus) {
  switch (AStatus) {
    case TCertStatus::csPrivilegeWithdrawn: return TCrlReasonFlag::rfPrivilegeWithdrawn;
    case TCertStatus::csAACompromise: return TCrlReasonFlag::rfAACompromise;
    case TCertStatus::csRemoveFromCrl: return TCrlReasonFlag::rfRemoveFromCRL;
    case TCertStatus::csUnrevoked:
    case TCertStatus::csUndetermined: return TCrlReasonFlag::rfUnspecified;
    // The remaining statuses are cast by number, so both enumerations must keep the same values
    // for them.
    default: return static_cast<TCrlReasonFlag>(AStatus);
  }
}

}  // namespace

time_t AsTime(const ASN1_TIME* ATime) {
  struct tm parts {};
  // libcrypto would return the current time for a null pointer, so null is caught first. Zero
  // stands for a missing or unreadable time.
  if (!ATime || ASN1_TIME_to_tm(ATime, &parts) != 1) return 0;
  // ASN.1 times are UTC, so the conversion must not apply the local time zone.
  return timegm(&parts);
}

namespace {

std::string NameEntryText(const X509_NAME* AName, int ANid) {
  // The first entry of that kind counts; a name without one gives an empty text.
  const int index = X509_NAME_get_index_by_NID(AName, ANid, -1);
  if (index < 0) return {};
  unsigned char* text = nullptr;
  const int length = ASN1_STRING_to_UTF8(&text, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(AName, index)));
  std::string result = length > 0 ? std::string(reinterpret_cast<char*>(text), static_cast<size_t>(length)) : std::string();
  // The conversion allocates its output, and the pointer stays null when it fails, so it can be
  // freed in both cases.
  OPENSSL_free(text);
  return result;
}

}  // namespace

// Equal names always fit. Otherwise the certificate issuer's common name selects one of two name
// families whose CRLs may come from a differently named issuer, and both names must then have the
// country DE.
bool CheckCrlIssuerSigG(const X509_NAME* ACrlIssuer, const X509_NAME* ACertificateIssuer) {
  if (X509_NAME_cmp(ACrlIssuer, ACertificateIssuer) == 0) return true;
  const std::string crl_name = NameEntryText(ACrlIssuer, NID_commonName);
  const std::string certificate_name = NameEntryText(ACertificateIssuer, NID_commonName);
  const bool german = NameEntryText(ACrlIssuer, NID_countryName) == "DE" &&
                      NameEntryText(ACertificateIssuer, NID_countryName) == "DE";
  if (certificate_name.find("S-TRUST") != std::string::npos)
    return german && crl_name.find("S-TRUST") != std::string::npos;
  // This family must also agree in the organization; two names that both lack one compare as
  // equal.
  if (certificate_name.find("D-TRUST") != std::string::npos)
    return german && crl_name.find("D-TRUST") != std::string::npos &&
           NameEntryText(ACrlIssuer, NID_organizationName) == NameEntryText(ACertificateIssuer, NID_organizationName);
  return false;
}

int CrlEntryReason(X509_REVOKED* AEntry) {
  std::unique_ptr<ASN1_ENUMERATED, decltype(&ASN1_ENUMERATED_free)> reason(
      static_cast<ASN1_ENUMERATED*>(X509_REVOKED_get_ext_d2i(AEntry, NID_crl_reason, nullptr, nullptr)),
      &ASN1_ENUMERATED_free);
  // -1 stands for an entry without a readable reason, which keeps it apart from reason 0.
  return reason ? static_cast<int>(ASN1_ENUMERATED_get(reason.get())) : -1;
}

// The time a CRL has to serve: the validation time in the three models listed, the present in the
// others.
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
  // An info list longer than the chain starts with an anchor that the chain leaves out. The loop
  // below would never reach that entry, so it is marked good here.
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
    if (FManager.GetProgress().CheckAbort()) return false;
    // The chain runs from the issuing side down. In the chain-like models an issuer is judged at
    // the moment it issued the next certificate: if that one is valid from 1 May, the issuer is
    // checked for 1 May, and the last certificate for the model time.
    const time_t at = chain_like && j + 1 < AChain.size() ? AsTime(X509_get0_notBefore(AChain[j + 1]->Handle())) : model_time;
    TCertificateValidationInfo* entry = nullptr;
    for (auto& candidate : AInfo.FCertificateValidationInfoList)
      if (candidate.FCertificateDER == AChain[j]->GetDER()) entry = &candidate;
    // Entries are matched by the certificate's DER and must exist beforehand; without one there is
    // no place for the result, and the check ends undetermined.
    if (!entry) {
      AInfo.RevocationStatus = TRevocationStatus::rsRevocationUndetermined;
      return false;
    }
    SingleCertStatusCheck(*AChain[j], at, entry->FRevocationInfo);
    status = entry->FRevocationInfo.CombinedStatus();
    // One revoked certificate settles the chain, so the rest is not asked.
    if (status == TRevocationStatus::rsCertRevoked) break;
    if (status == TRevocationStatus::rsCertGood) ++good;
  }
  if (status != TRevocationStatus::rsCertRevoked && good == AChain.size()) status = TRevocationStatus::rsCertGood;
  // With nothing in the chain there is nothing to ask, and the result is good.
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
  // With a model time of 1 June, a revocation on 10 June for another reason becomes good, while
  // one exactly at the model time, or for key compromise, stays.
  if (ARecord.RevocationStatus == TRevocationStatus::rsCertRevoked && tolerant &&
      ARecord.RevocationReason != TCrlReasonFlag::rfKeyCompromise && ARecord.RevocationTimeUTC > AModelTime) {
    ARecord.RevocationStatus = TRevocationStatus::rsCertGood;
    ARecord.RevocationTimeUTC = 0;
    ARecord.RevocationReason = TCrlReasonFlag::rfUnspecified;
  }
}

void TRevocationCheck::CollectRevocationData(const TX509Certificate& ACertificate, TAdobeRevocationInformation& AInfo) {
  TCertificateRevocationInfo record;
  if (FManager.GetUseOcsp()) {
    RawByteString response;
    // A good OCSP answer is enough evidence by itself, so the CRLs are left alone.
    if (CertificateStatusCheck_OCSP(ACertificate, response, record.FOcspRevocationInfo, FNow) && !response.empty()) {
      AInfo.AddOcspResponse(response);
      return;
    }
  }
  CertificateStatusCheck_CRL(ACertificate, record.FCRLRevocationInfo);
  if (record.FCRLRevocationInfo.RevocationStatus != TRevocationStatus::rsCertGood) return;
  // FUsedCrls was reset and filled by the CRL check just above, so it holds the lists for this
  // certificate; they are handed over only if it is good.
  for (const RawByteString& crl : FUsedCrls) AInfo.AddCrlDER(crl);
}

void TRevocationCheck::SingleCertStatusCheck(const TX509Certificate& ACertificate, time_t AModelTime,
                                             TCertificateRevocationInfo& ARecord) {
  ARecord.FValidationTimeUTC = AModelTime;
  if (FManager.GetUseOcsp()) {
    RawByteString response;
    CertificateStatusCheck_OCSP(ACertificate, response, ARecord.FOcspRevocationInfo,
                                FModel == TCertValidityModel::cvmSignatureEmbedded ? FTime : FNow);
    // The tolerance is applied before the status is read, so a revocation tolerated here counts as
    // good and no CRL is asked.
    CheckRevocedCert(ARecord.FOcspRevocationInfo, AModelTime);
    const TRevocationStatus status = ARecord.CombinedStatus();
    // Only a definite answer ends the check; an undetermined one goes on to the CRLs.
    if (status == TRevocationStatus::rsCertGood || status == TRevocationStatus::rsCertRevoked) return;
  }
  CertificateStatusCheck_CRL(ACertificate, ARecord.FCRLRevocationInfo);
  CheckRevocedCert(ARecord.FCRLRevocationInfo, AModelTime);
}

void TRevocationCheck::CertificateStatusCheck_CRL(const TX509Certificate& ACertificate, TCrlRevocationInfo& ARecord) {
  TShownStatus shown(FManager.GetProgress(),
                     TranslateFormat(u"CRL-Prüfung für %s...", {DirectoryNameText(X509_get_subject_name(ACertificate.Handle()))}));
  // The members carry findings from one distribution point to the next, so they must start empty
  // or the previous certificate's result would leak into this one.
  FReasonsMask = 0;
  FCertStatus = TCertStatus::csUnrevoked;
  FRevocationTime = 0;
  FFound = false;
  FUsedCrls.clear();
  ARecord.CrlResult = TCrlResult::crlUnknown;
  ARecord.RevocationStatus = TRevocationStatus::rsNoRevocationCheck;
  std::unique_ptr<CRL_DIST_POINTS, TDistPoints> points(static_cast<CRL_DIST_POINTS*>(
      X509_get_ext_d2i(ACertificate.Handle(), NID_crl_distribution_points, nullptr, nullptr)));
  for (int i = 0; points && i < sk_DIST_POINT_num(points.get()) && !Done(); ++i)
    CheckRevocationWithDP(ACertificate, sk_DIST_POINT_value(points.get(), i), ARecord);
  // The points may be missing or may not cover all reasons, so the issuer's own CRL is the last
  // resort.
  if (!Done()) CheckRevocationWithIssuer(ACertificate, ARecord);
  if (!FFound) {
    ARecord.CrlResult = TCrlResult::crlNoCrlFound;
    ARecord.RevocationStatus = TRevocationStatus::rsRevocationUndetermined;
  } else if (FCertStatus == TCertStatus::csUndetermined) {
    // An entry that cannot be read settles nothing, either way.
    ARecord.RevocationStatus = TRevocationStatus::rsRevocationUndetermined;
  } else if (Done()) {
    ARecord.CrlResult = TCrlResult::crlSuccess;
  }
  // No entry found is good only once all nine reason bits are covered, possibly by several lists:
  // 0x07F from one and 0x180 from another make 0x1FF. With fewer, a revocation for an uncovered
  // reason could be missed.
  if (FFound && FCertStatus == TCertStatus::csUnrevoked)
    ARecord.RevocationStatus =
        FReasonsMask == 0x1FF ? TRevocationStatus::rsCertGood : TRevocationStatus::rsRevocationUndetermined;
  // The retention rule comes last because it can only take back a good result; a revoked
  // certificate stays revoked after its expiry.
  if (ARecord.RevocationStatus == TRevocationStatus::rsCertGood && !GoodAfterExpiry(ACertificate))
    ARecord.RevocationStatus = TRevocationStatus::rsRevocationUndetermined;
}

// CRLs keep an expired certificate's entry only for a while; the good answer holds for qualified
// certificates up to 1825 whole days after their expiry.
bool TRevocationCheck::GoodAfterExpiry(const TX509Certificate& ACertificate) const {
  // The embedded model looks from the validation time, the others from the present.
  const time_t reference = FModel == TCertValidityModel::cvmSignatureEmbedded ? FTime : FNow;
  const time_t valid_to = AsTime(X509_get0_notAfter(ACertificate.Handle()));
  if (valid_to >= reference) return true;
  const TQualifiedCertificateStatus qualified = FManager.QualifiedCertificate(ACertificate);
  // The division drops part days, so 1825 days and 23 hours still pass and 1826 days do not.
  return qualified != TQualifiedCertificateStatus::qcNonQualified && (reference - valid_to) / kSecondsPerDay <= 1825;
}

void TRevocationCheck::CheckRevocationWithDP(const TX509Certificate& ACertificate, const DIST_POINT* APoint,
                                             TCrlRevocationInfo& ARecord) {
  // A point with its own CRL issuer names the one who signs the list; otherwise the certificate's
  // issuer does. The result may be null if that field has no directory name.
  const X509_NAME* issuer = APoint->CRLissuer ? FirstDirectoryName(APoint->CRLissuer)
                                              : X509_get_issuer_name(ACertificate.Handle());
  // Type 0 is a list of full names, copied because the scope needs a list that can also take the
  // name built for type 1.
  TPointNamesPtr full_names(APoint->distpoint && APoint->distpoint->type == 0
                                  ? CopyNames(APoint->distpoint->name.fullname)
                                  : sk_GENERAL_NAME_new_null());
  if (!full_names) return;
  if (APoint->distpoint && APoint->distpoint->type == 1 && issuer)
    Append(full_names.get(), RelativeName(issuer, APoint->distpoint->name.relativename));
  ARecord.crl_issuer = issuer ? NameDER(issuer) : RawByteString();
  // The scope only borrows these pointers, so full_names must live until the last use below. A
  // null CRL issuer makes CrlServes demand the certificate's own issuer.
  const TCrlPointScope scope{full_names.get(), APoint->CRLissuer, ReasonFlagsToReasonMask(APoint->reasons)};
  TCrlCache& cache = FManager.GetCrlCache();
  TCrlInfoList list = cache.GetLocalCrlInfos(full_names.get(), issuer, FModel);
  FFound = FFound || !list.empty();
  // Lists already at hand are tried without a name, so a stale one is refused by CrlServes rather
  // than renewed.
  ProcessCrlInfos(ACertificate, list, nullptr, scope, ARecord);
  // The point's names are asked next and then the names of its CRL issuer, until the search is
  // done.
  const GENERAL_NAMES* const name_lists[] = {full_names.get(), APoint->CRLissuer};
  for (const GENERAL_NAMES* names : name_lists)
    for (int i = 0; i < sk_GENERAL_NAME_num(names) && !Done(); ++i) {
      const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, i);
      if (cache.GetCrlForDistributionPoint(name, issuer, FModel, list)) FFound = true;
      ProcessCrlInfos(ACertificate, list, name, scope, ARecord);
    }
}

void TRevocationCheck::CheckRevocationWithIssuer(const TX509Certificate& ACertificate, TCrlRevocationInfo& ARecord) {
  X509* certificate = ACertificate.Handle();
  TPointNamesPtr full_names(sk_GENERAL_NAME_new_null());
  // The issuer's name must be first in the list, because it is used below as the name to fetch by.
  if (!full_names || !Append(full_names.get(), DirectoryName(X509_get_issuer_name(certificate)))) return;
  TPointNamesPtr alternative(static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(certificate, NID_issuer_alt_name, nullptr, nullptr)));
  for (int i = 0; i < sk_GENERAL_NAME_num(alternative.get()); ++i)
    Append(full_names.get(), GENERAL_NAME_dup(sk_GENERAL_NAME_value(alternative.get(), i)));
  // No point limits the reasons here, so all nine bits are allowed.
  const TCrlPointScope scope{full_names.get(), nullptr, 0x1FF};
  TCrlCache& cache = FManager.GetCrlCache();
  const X509_NAME* issuer = X509_get_issuer_name(certificate);
  ARecord.crl_issuer = NameDER(issuer);
  TCrlInfoList list = cache.GetLocalCrlInfos(full_names.get(), issuer, FModel);
  const GENERAL_NAME* first = sk_GENERAL_NAME_value(full_names.get(), 0);
  // Fetching is left out if a distribution point already gave a list. Fetched lists join the local
  // ones unless their hash is already there, so none is processed twice.
  if (!FFound) {
    TCrlInfoList fetched;
    cache.GetCrlForDistributionPoint(first, issuer, FModel, fetched);
    for (TCrlInfo& info : fetched)
      if (std::none_of(list.begin(), list.end(), [&](const TCrlInfo& known) { return known.CrlHash == info.CrlHash; }))
        list.push_back(std::move(info));
  }
  FFound = FFound || !list.empty();
  ProcessCrlInfos(ACertificate, list, first, scope, ARecord);
}

void TRevocationCheck::ProcessCrlInfos(const TX509Certificate& ACertificate, TCrlInfoList& AList,
                                       const GENERAL_NAME* AName, const TCrlPointScope& APoint,
                                       TCrlRevocationInfo& ARecord) {
  // This function reports undetermined or revoked and never good; that is decided by the caller,
  // once the reasons of all lists are added up.
  ARecord.RevocationStatus = TRevocationStatus::rsRevocationUndetermined;
  for (TCrlInfo& info : AList) {
    if (Done() || FManager.GetProgress().CheckAbort()) break;
    if (!CrlServes(ACertificate, info, AName, APoint, ARecord)) continue;
    const uint32_t interim = IdpReasons(info.Idp.get()) & APoint.Mask;
    // A list that adds no new reason is skipped before the costly issuer check: with 0x00E
    // covered, one for 0x006 brings nothing.
    if ((interim & ~FReasonsMask) == 0) continue;
    std::unique_ptr<AUTHORITY_KEYID, decltype(&AUTHORITY_KEYID_free)> key_id(
        static_cast<AUTHORITY_KEYID*>(X509_CRL_get_ext_d2i(info.Crl.get(), NID_authority_key_identifier, nullptr, nullptr)),
        &AUTHORITY_KEYID_free);
    const X509_NAME* crl_issuer = X509_CRL_get_issuer(info.Crl.get());
    auto issuer = FManager.GetCrlIssuerCertificate(crl_issuer, key_id ? key_id->keyid : nullptr);
    // An issuer not known by name and key identifier may still be fetched by way of the point's
    // names.
    if (!issuer) issuer = FManager.FetchCertificateFromDistributionPoint(crl_issuer, APoint.FullNames);
    if (!issuer) {
      ARecord.CrlResult = TCrlResult::crlIssuerCertificateMissing;
      continue;
    }
    // Key usage restricts an issuer only where the extension exists; if it does, it must allow CRL
    // signing.
    if ((X509_get_extension_flags(issuer->Handle()) & EXFLAG_KUSAGE) && !(X509_get_key_usage(issuer->Handle()) & KU_CRL_SIGN))
      continue;
    TCertificateChainValidationInfo issuer_info;
    // The CRL issuer's own path may need further CRLs, so the depth limit keeps the recursion
    // finite; past it, the issuer counts as not validated.
    const bool issuer_valid = FDepth < kMaxIssuerDepth &&
                              FManager.ValidateCertificatePathAndStatusCheck(*issuer, FModel, issuer_info, FTime, FDepth + 1);
    *ARecord.FValidationInfo = std::move(issuer_info);
    if (!issuer_valid) {
      ARecord.CrlResult = TCrlResult::crlIssuerCertificateValidationFailed;
      continue;
    }
    // A critical extension that is not understood may change what the list means, so the list must
    // not be used.
    if (info.ContainsUnknownCriticalExtensions) {
      ARecord.CrlResult = TCrlResult::crlUnknownCriticalExtension;
      continue;
    }
    // The signature is checked with the issuer just validated, and before any entry of the list is
    // read.
    if (!FManager.GetCrlCache().ValidateCrl(info, *issuer)) {
      ARecord.CrlResult = TCrlResult::crlInvalidSignature;
      continue;
    }
    FManager.GetCrlCache().CheckCertificateStatus(info, ACertificate, FRevocationTime, FCertStatus, ARecord.CrlResult);
    // An entry that lifts an earlier hold means the certificate is not revoked.
    if (FCertStatus == TCertStatus::csRemoveFromCrl) FCertStatus = TCertStatus::csUnrevoked;
    // Reasons count as covered only when the list was read and holds no revocation.
    if (FCertStatus == TCertStatus::csUnrevoked) FReasonsMask |= interim;
    // The encoded list is kept as evidence for CollectRevocationData; libcrypto allocates the
    // buffer, which is freed on failure too.
    unsigned char* der = nullptr;
    const int length = i2d_X509_CRL(info.Crl.get(), &der);
    if (length > 0) FUsedCrls.emplace_back(reinterpret_cast<const char*>(der), static_cast<size_t>(length));
    OPENSSL_free(der);
  }
  // An entry that could not be read is no proof of revocation, so it leaves the status
  // undetermined.
  if (FCertStatus != TCertStatus::csUnrevoked && FCertStatus != TCertStatus::csUndetermined) {
    ARecord.RevocationStatus = TRevocationStatus::rsCertRevoked;
    ARecord.RevocationTimeUTC = FRevocationTime;
    ARecord.RevocationReason = CertStatusToReasonFlag(FCertStatus);
  }
}

bool TRevocationCheck::CrlServes(const TX509Certificate& ACertificate, TCrlInfo& AInfo, const GENERAL_NAME* AName,
                                 const TCrlPointScope& APoint, TCrlRevocationInfo& ARecord) {
  ARecord.CrlResult = TCrlResult::crlUnknown;
  ARecord.CrlSourceType = AInfo.CrlSourceType;
  // A delta list holds only changes against a base list and cannot answer alone.
  if (AInfo.IsDeltaCrl) return false;
  const bool needs_next = FModel == TCertValidityModel::cvmShellModel || FModel == TCertValidityModel::cvmHybridModel ||
                          FModel == TCertValidityModel::cvmSignatureEmbedded;
  // These models measure freshness by nextUpdate, so a list without one, or with its times
  // reversed, is unusable. The chain and SigG models go by thisUpdate instead.
  if (needs_next && (AInfo.NextUpdateUTC == 0 || AInfo.ThisUpdateUTC > AInfo.NextUpdateUTC)) return false;
  if (AInfo.ThisUpdateUTC > FNow) return false;
  const time_t crl_time = CrlTime();
  if (FModel == TCertValidityModel::cvmSignatureEmbedded) {
    // The embedded model needs a list whose period contains the validation time, both ends
    // included, and does not try to renew it.
    if (!(AInfo.ThisUpdateUTC <= crl_time && crl_time <= AInfo.NextUpdateUTC)) {
      ARecord.CrlResult = TCrlResult::crlOldCrl;
      return false;
    }
  } else if (needs_next ? AInfo.NextUpdateUTC < FNow : AInfo.ThisUpdateUTC < crl_time) {
    // For a validation time of 1 June in the chain model, a list issued on 28 May is too old.
    // Renewal needs a name to ask, and the renewed list must itself reach that time.
    if (!AName || !FManager.GetCrlCache().UpdateCrl(AName, AInfo) || (!needs_next && AInfo.ThisUpdateUTC < crl_time)) {
      ARecord.CrlResult = TCrlResult::crlOldCrl;
      return false;
    }
  }
  // Read after the renewal above, which works on AInfo itself, so that the record describes the
  // list actually used.
  const X509_NAME* crl_issuer = X509_CRL_get_issuer(AInfo.Crl.get());
  ARecord.CRL_Source = AInfo.CrlSource;
  ARecord.CrlSourceType = AInfo.CrlSourceType;
  ARecord.crl_issuer = NameDER(crl_issuer);
  ARecord.ThisUpdateUTC = AInfo.ThisUpdateUTC;
  ARecord.NextUpdateUTC = AInfo.NextUpdateUTC;
  bool issuer_fits = false;
  // Without a named CRL issuer the list must come from the certificate's issuer. With one, the
  // list must declare itself indirect and be issued under one of those names.
  if (!APoint.CrlIssuers) {
    issuer_fits = X509_NAME_cmp(crl_issuer, X509_get_issuer_name(ACertificate.Handle())) == 0;
  } else if (AInfo.Idp && AInfo.Idp->indirectCRL) {
    for (int i = 0; i < sk_GENERAL_NAME_num(APoint.CrlIssuers) && !issuer_fits; ++i) {
      const GENERAL_NAME* name = sk_GENERAL_NAME_value(APoint.CrlIssuers, i);
      issuer_fits = name->type == GEN_DIRNAME && X509_NAME_cmp(name->d.directoryName, crl_issuer) == 0;
    }
  }
  // The SigG model accepts some lists whose issuer name differs from the certificate issuer's.
  if (!issuer_fits && FModel == TCertValidityModel::cvmSigGModel)
    issuer_fits = CheckCrlIssuerSigG(crl_issuer, X509_get_issuer_name(ACertificate.Handle()));
  if (!issuer_fits) {
    ARecord.CrlResult = TCrlResult::crlNoCrlFound;
    return false;
  }
  if (!CheckIDP(ACertificate, APoint, AInfo)) {
    ARecord.CrlResult = TCrlResult::crlRfc3280_IDP_Check_Failed;
    return false;
  }
  return true;
}

bool TRevocationCheck::CheckIDP(const TX509Certificate& ACertificate, const TCrlPointScope& APoint,
                                const TCrlInfo& AInfo) const {
  const ISSUING_DIST_POINT* idp = AInfo.Idp.get();
  // Without the extension the list has no restricted scope and serves.
  if (!idp) return true;
  X509* certificate = ACertificate.Handle();
  if (idp->distpoint && idp->distpoint->type == 0 && sk_GENERAL_NAME_num(idp->distpoint->name.fullname) > 0) {
    const bool has_points = X509_get_ext_by_NID(certificate, NID_crl_distribution_points, -1) >= 0;
    if (!ShareAName(idp->distpoint->name.fullname, has_points ? APoint.FullNames : APoint.CrlIssuers)) return false;
  }
  // A list may be limited to end user or to CA certificates, and the certificate must be of the
  // kind it covers.
  if (idp->onlyuser && IsCaCertificate(certificate)) return false;
  if (idp->onlyCA && !IsCaCertificate(certificate)) return false;
  // A list for attribute certificates alone says nothing about a public key certificate.
  return !idp->onlyattr;
}

}  // namespace vl
