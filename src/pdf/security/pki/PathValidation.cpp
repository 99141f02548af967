/*
 * Validates a certificate chain from the trust anchor down to the last certificate, in the manner
 * of RFC 5280. Validate resets the state, then runs the basic checks on each certificate, followed
 * by the preparation for the next one or, for the last, the wrap-up. The policy tree, the name
 * constraints, the counters and the working issuer carry what earlier certificates imposed on
 * later ones, so the steps depend on their order. The first failure stores its status in the
 * caller's result and ends the run.
 */
#include "pdf/security/pki/PathValidation.h"

#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace vl {

namespace {

template <typename T, void (*Free)(T*)>
struct TExtFree {
  void operator()(T* value) const { Free(value); }
};

template <typename T, void (*Free)(T*)>
using TExtension = std::unique_ptr<T, TExtFree<T, Free>>;

// The decoded extension (null when absent or unreadable) and whether it is present at all.
template <typename T, void (*Free)(T*)>
TExtension<T, Free> Extension(X509* ACertificate, int ANid, bool* APresent = nullptr, bool* ACritical = nullptr) {
  // libcrypto sets this to 0 or 1 for an extension it found and to a negative value for an absent
  // one. A null result with APresent true therefore means that the extension could not be decoded.
  int critical = -1;
  auto* value = static_cast<T*>(X509_get_ext_d2i(ACertificate, ANid, &critical, nullptr));
  if (APresent) *APresent = critical >= 0;
  if (ACritical) *ACritical = critical == 1;
  return TExtension<T, Free>(value);
}

RawByteString OidBytes(const ASN1_OBJECT* AOid) {
  return RawByteString(reinterpret_cast<const char*>(OBJ_get0_data(AOid)), OBJ_length(AOid));
}

UnicodeString AsciiText(const ASN1_STRING* AText) {
  if (!AText) return {};
  if (ASN1_STRING_type(AText) == V_ASN1_UTF8STRING)
    return UTF8ToString(std::string_view(reinterpret_cast<const char*>(ASN1_STRING_get0_data(AText)),
                                         static_cast<size_t>(ASN1_STRING_length(AText))));
  UnicodeString text;
  for (int i = 0; i < ASN1_STRING_length(AText); ++i) text += static_cast<char16_t>(ASN1_STRING_get0_data(AText)[i]);
  return text;
}

// A null list is accepted and adds nothing. On failure AOut keeps the qualifiers read before it,
// so callers must discard it.
bool ReadQualifiers(STACK_OF(POLICYQUALINFO) * AQualifiers, std::vector<TPolicyQualifier>& AOut) {
  for (int i = 0; i < sk_POLICYQUALINFO_num(AQualifiers); ++i) {
    const POLICYQUALINFO* qualifier = sk_POLICYQUALINFO_value(AQualifiers, i);
    const int nid = OBJ_obj2nid(qualifier->pqualid);
    if (nid == NID_id_qt_cps) {
      AOut.push_back({{}, AsciiText(qualifier->d.cpsuri)});
    } else if (nid == NID_id_qt_unotice) {
      const USERNOTICE* notice = qualifier->d.usernotice;
      if (notice->noticeref && !notice->exptext) return false;
      if (notice->exptext && !notice->noticeref) AOut.push_back({AsciiText(notice->exptext), {}});
    } else {
      return false;
    }
  }
  return true;
}

// -1 stands for an absent value or one that does not fit 64 bits; KeepSmaller ignores it.
int64_t IntegerValue(const ASN1_INTEGER* AValue) {
  int64_t value = -1;
  return AValue && ASN1_INTEGER_get_int64(&value, AValue) == 1 ? value : -1;
}

// Constraints can only tighten a counter: 4 with value 2 becomes 2, while 7 or -1 leaves 4.
// Comparing in 64 bits first means the cast cannot cut off a large value.
int KeepSmaller(int ACounter, int64_t AValue) {
  return AValue >= 0 && AValue < ACounter ? static_cast<int>(AValue) : ACounter;
}

void FreePolicyMappings(POLICY_MAPPINGS* AMappings) { sk_POLICY_MAPPING_pop_free(AMappings, POLICY_MAPPING_free); }

bool HasUnknownCriticalExtension(X509* ACertificate) {
  for (int i = 0; i < X509_get_ext_count(ACertificate); ++i) {
    X509_EXTENSION* extension = X509_get_ext(ACertificate, i);
    if (X509_EXTENSION_get_critical(extension) && !X509_supported_extension(extension)) return true;
  }
  return false;
}

// X509_verify can also answer with a negative error code, so only exactly 1 counts as success.
bool VerifiesWith(X509* ACertificate, X509* AIssuer) {
  EVP_PKEY* key = X509_get0_pubkey(AIssuer);
  return key && X509_verify(ACertificate, key) == 1;
}

}  // namespace

bool IsSelfIssued(X509* ACertificate) {
  return X509_NAME_cmp(X509_get_subject_name(ACertificate), X509_get_issuer_name(ACertificate)) == 0;
}

// Equal names alone do not prove a self-signature, so the certificate's own key must verify it as
// well.
bool IsSelfSigned(X509* ACertificate) { return IsSelfIssued(ACertificate) && VerifiesWith(ACertificate, ACertificate); }

bool GetPolicies(X509* ACertificate, TPolicyList& APolicies) {
  APolicies.Clear();
  bool present = false;
  auto policies = Extension<CERTIFICATEPOLICIES, CERTIFICATEPOLICIES_free>(ACertificate, NID_certificate_policies, &present);
  // No extension is a valid case with an empty list; one that is present but cannot be decoded is
  // an error.
  if (!present) return true;
  if (!policies) return false;
  for (int i = 0; i < sk_POLICYINFO_num(policies.get()); ++i) {
    const POLICYINFO* info = sk_POLICYINFO_value(policies.get(), i);
    TCertPolicy policy;
    policy.ValidPolicy = OidBytes(info->policyid);
    policy.FExpectedPolicySet = {policy.ValidPolicy};
    if (!ReadQualifiers(info->qualifiers, policy.FQualifierSet)) return false;
    APolicies.Add(std::move(policy));
  }
  return true;
}

// Returns false so that a check can record its status and leave in one statement. It writes
// through FInfo, which Validate must have set.
bool TPathValidation::Fail(TCertficateStatus AStatus) {
  FInfo->CertificateStatus = AStatus;
  return false;
}

// AChain starts with the certificate issued by the anchor and ends with the one to be validated.
// FWorkingIssuer only borrows handles from the anchor and the chain, so both must stay alive
// during the call.
bool TPathValidation::Validate(const TX509Certificate& ATrustAnchor,
                               const std::vector<std::shared_ptr<TX509Certificate>>& AChain,
                               TCertificateChainValidationInfo& AInfo) {
  FInfo = &AInfo;
  const int n = static_cast<int>(AChain.size());
  FPolicyTree.Initialize();
  FNameConstraints.InitPermittedSubtrees();
  FNameConstraints.InitExcludedSubtrees();
  // Zero means the restriction applies at once, n + 1 that it cannot take effect by counting
  // alone: with n = 3 it starts at 4, two intermediates take it to 2 and the wrap-up to 1.
  FExplicitPolicy = FSettings.ExplicitPolicy ? 0 : n + 1;
  FInhibitAnyPolicy = FSettings.InhibitAnyPolicy ? 0 : n + 1;
  FPolicyMapping = FSettings.PolicyMappingInhibit ? 0 : n + 1;
  FMaxPathLength = n;
  FWorkingIssuer = ATrustAnchor.Handle();
  for (int i = 1; i <= n; ++i) {
    X509* certificate = AChain[static_cast<size_t>(i - 1)]->Handle();
    const bool self_issued = IsSelfIssued(certificate);
    if (!BasicCertificateProcessing(certificate, i, n, self_issued)) return false;
    if (!(i == n ? WrapUp(certificate, n, self_issued) : PrepareForNextCertificate(certificate, i, self_issued)))
      return false;
  }
  AInfo.UserNotice = FPolicyTree.GetUserNotice();
  AInfo.CertificateStatus = TCertficateStatus::csCertGood;
  return true;
}

bool TPathValidation::CheckValidity(X509* ACertificate, int i, int n) const {
  // In these two models a certificate before the last is not held against FTime; its start of
  // validity must lie within the working issuer's period, both ends included.
  const bool issued_in_issuer_life =
      (FModel == TCertValidityModel::cvmChainModel || FModel == TCertValidityModel::cvmSigGModel) && i < n;
  if (issued_in_issuer_life) {
    const ASN1_TIME* from = X509_get0_notBefore(ACertificate);
    return ASN1_TIME_compare(X509_get0_notBefore(FWorkingIssuer), from) <= 0 &&
           ASN1_TIME_compare(from, X509_get0_notAfter(FWorkingIssuer)) <= 0;
  }
  // A local copy, since X509_cmp_time takes a pointer to a non-const time and this method is
  // const.
  time_t at = FTime;
  return X509_cmp_time(X509_get0_notBefore(ACertificate), &at) <= 0 &&
         X509_cmp_time(X509_get0_notAfter(ACertificate), &at) >= 0;
}

// The order of the checks decides which status is reported when several would fail. The names are
// tested against constraints from earlier certificates only, as this one's own are added later in
// PrepareForNextCertificate.
bool TPathValidation::BasicCertificateProcessing(X509* ACertificate, int i, int n, bool ASelfIssued) {
  if (!VerifiesWith(ACertificate, FWorkingIssuer)) return Fail(TCertficateStatus::csInvalidCertSignature);
  if (!CheckValidity(ACertificate, i, n)) return Fail(TCertficateStatus::csBadValidityTime);
  if (X509_NAME_cmp(X509_get_issuer_name(ACertificate), X509_get_subject_name(FWorkingIssuer)) != 0)
    return Fail(TCertficateStatus::csIssuerCertNotFound);
  // Self-issued intermediates are exempt from the name constraints; the last certificate is not,
  // even when self-issued.
  if (!(ASelfIssued && i < n) && (!FNameConstraints.CertContainsPermittedSubtree(ACertificate) ||
                                  FNameConstraints.CertContainsExcludedSubtree(ACertificate)))
    return Fail(TCertficateStatus::csInvalidNameConstraint);
  bool present = false;
  bool critical = false;
  // Only the two flags are wanted here; the decoded value is freed at once and GetPolicies decodes
  // it again.
  Extension<CERTIFICATEPOLICIES, CERTIFICATEPOLICIES_free>(ACertificate, NID_certificate_policies, &present, &critical);
  if (present) {
    TPolicyList policies;
    if (!GetPolicies(ACertificate, policies)) return Fail(TCertficateStatus::csInvalidPolicy);
    FPolicyTree.ProcessPolicyExtension(policies, i);
    if (FInhibitAnyPolicy > 0 || (i < n && ASelfIssued)) FPolicyTree.ProcessAnyPolicy(policies, i);
    FPolicyTree.DeleteEmptyChilds(i);
    FPolicyTree.SetCriticalIndicator(critical, i);
  } else {
    // A certificate without policies empties the tree, which is fatal only once FExplicitPolicy
    // has reached zero.
    FPolicyTree.Clear();
  }
  if (FExplicitPolicy <= 0 && FPolicyTree.GetIsEmpty()) return Fail(TCertficateStatus::csInvalidPolicy);
  return true;
}

bool TPathValidation::PrepareForNextCertificate(X509* ACertificate, int i, bool ASelfIssued) {
  // Mappings come before the counters change, so an inhibitPolicyMapping in this same certificate
  // affects later certificates and not its own mappings.
  if (auto mappings = Extension<POLICY_MAPPINGS, FreePolicyMappings>(ACertificate, NID_policy_mappings)) {
    TPolicyMappings pairs;
    for (int k = 0; k < sk_POLICY_MAPPING_num(mappings.get()); ++k) {
      const POLICY_MAPPING* mapping = sk_POLICY_MAPPING_value(mappings.get(), k);
      pairs.emplace_back(OidBytes(mapping->issuerDomainPolicy), OidBytes(mapping->subjectDomainPolicy));
      if (pairs.back().first == kAnyPolicy || pairs.back().second == kAnyPolicy)
        return Fail(TCertficateStatus::csInvalidPolicyMapping);
    }
    if (FPolicyMapping > 0)
      FPolicyTree.MapPolicies(pairs, i);
    else
      FPolicyTree.InhibitMapping(pairs, i);
  }
  bool constrained = false;
  auto constraints = Extension<NAME_CONSTRAINTS, NAME_CONSTRAINTS_free>(ACertificate, NID_name_constraints, &constrained);
  if (constrained && (!constraints || !FNameConstraints.ProcessNameConstraint(constraints.get())))
    return Fail(TCertficateStatus::csUnsupportedNameConstraint);
  // Counting down comes before reading this certificate's constraints, otherwise a fresh value
  // would lose one step at once. With FExplicitPolicy at 4 and requireExplicitPolicy 1, it goes to
  // 3 and then to 1.
  if (!ASelfIssued) {
    for (int* counter : {&FExplicitPolicy, &FPolicyMapping, &FInhibitAnyPolicy})
      if (*counter > 0) --*counter;
  }
  if (auto policy = Extension<POLICY_CONSTRAINTS, POLICY_CONSTRAINTS_free>(ACertificate, NID_policy_constraints)) {
    FExplicitPolicy = KeepSmaller(FExplicitPolicy, IntegerValue(policy->requireExplicitPolicy));
    FPolicyMapping = KeepSmaller(FPolicyMapping, IntegerValue(policy->inhibitPolicyMapping));
  }
  if (auto inhibit = Extension<ASN1_INTEGER, ASN1_INTEGER_free>(ACertificate, NID_inhibit_any_policy))
    FInhibitAnyPolicy = KeepSmaller(FInhibitAnyPolicy, IntegerValue(inhibit.get()));
  // X509_get_version counts from zero, so the 2 below means X.509 v3.
  auto basic = Extension<BASIC_CONSTRAINTS, BASIC_CONSTRAINTS_free>(ACertificate, NID_basic_constraints);
  // The regulator's own CA certificates carry no basic constraints.
  if (X509_get_version(ACertificate) == 2 && (basic ? !basic->ca : !CertIssuedByBundesNetzAgentur(ACertificate)))
    return Fail(TCertficateStatus::csInvalidCA);
  // Self-issued certificates do not use up path length. Testing for zero before the decrement
  // keeps the counter from going negative.
  if (!ASelfIssued) {
    if (FMaxPathLength == 0) return Fail(TCertficateStatus::csInvalidPathLength);
    --FMaxPathLength;
  }
  // Applied after the decrement, so it limits the certificates that follow. A pathlen of 0 still
  // allows the last certificate, since WrapUp does not consult the counter, but another
  // intermediate that is not self-issued fails.
  if (basic && basic->pathlen) FMaxPathLength = KeepSmaller(FMaxPathLength, IntegerValue(basic->pathlen));
  // The key usage is tested only when the extension is present; a certificate without it is not
  // restricted.
  if ((X509_get_extension_flags(ACertificate) & EXFLAG_KUSAGE) && !(X509_get_key_usage(ACertificate) & KU_KEY_CERT_SIGN))
    return Fail(TCertficateStatus::csInvalidKeyUsage);
  if (HasUnknownCriticalExtension(ACertificate)) return Fail(TCertficateStatus::csUnknownCriticalCertExtension);
  // Moves on last, because the checks of this certificate needed its own issuer.
  FWorkingIssuer = ACertificate;
  return true;
}

bool TPathValidation::WrapUp(X509* ACertificate, int n, bool ASelfIssued) {
  if (!ASelfIssued && FExplicitPolicy > 0) --FExplicitPolicy;
  // No certificate follows, so only a value of 0 can still matter.
  if (auto policy = Extension<POLICY_CONSTRAINTS, POLICY_CONSTRAINTS_free>(ACertificate, NID_policy_constraints))
    if (IntegerValue(policy->requireExplicitPolicy) == 0) FExplicitPolicy = 0;
  if (HasUnknownCriticalExtension(ACertificate)) return Fail(TCertficateStatus::csUnknownCriticalCertExtension);
  TPolicyList any;
  any.Add(kAnyPolicy);
  // Without initial policies any policy is acceptable. The intersection has to precede the test
  // below, which must see a tree that it may have emptied.
  FPolicyTree.Intersect(FSettings.InitialPolicies ? *FSettings.InitialPolicies : any, n);
  if (FExplicitPolicy <= 0 && FPolicyTree.GetIsEmpty()) return Fail(TCertficateStatus::csInvalidPolicy);
  return true;
}

}  // namespace vl
