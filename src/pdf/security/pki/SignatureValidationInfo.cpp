/*
 * Fills the records of a signature validation and folds their individual results into totals for
 * an attribute certificate, a signature and a document. Callers add signatures, certificates,
 * attribute certificates and time stamps, a validator writes statuses into the entries, and the
 * total methods then read them without storing anything. Most totals go through FirstNotGood, so
 * the order of the entries decides which failure is reported. Certificates have to be added before
 * the attribute certificates they hold, because the holder is looked up at the moment of adding.
 */
#include "pdf/security/pki/SignatureValidationInfo.h"

#include <cstdlib>

#include "pdf/security/PkiIntf.h"

namespace vl {

namespace {

using R = TRevocationStatus;
using C = TCertficateStatus;

// The largest distance, in seconds, that a time stamp may have from the first one of the document:
// 86400 passes, 86401 does not.
constexpr time_t kOneDay = 24 * 60 * 60;

// The first status of the list that is not good; good when there is none, the empty answer for none.
template <typename TStatus, typename TItems, typename TTotal>
TStatus FirstNotGood(const TItems& AItems, TStatus AGood, TStatus AEmpty, TTotal ATotal) {
  // An empty list gets its own answer, so that "nothing was checked" is not reported as good.
  if (AItems.empty()) return AEmpty;
  // The first status that differs wins, not the worst one: good, undetermined, revoked gives
  // undetermined.
  for (const auto& item : AItems)
    if (const TStatus status = ATotal(item); status != AGood) return status;
  return AGood;
}

}  // namespace

TRevocationStatus GetRevocationStatus(const TCertificateRevocationInfo& AInfo) {
  const TOcspRevocationInfo& ocsp = AInfo.FOcspRevocationInfo;
  const TCrlRevocationInfo& crl = AInfo.FCRLRevocationInfo;
  if (ocsp.RevocationStatus == R::rsNoRevocationCheck && crl.RevocationStatus == R::rsNoRevocationCheck)
    return R::rsNoRevocationCheck;
  // Both the result and the status must settle it, so a status left by a failed query does not
  // count. A settled OCSP answer ends the search: with OCSP good and CRL revoked the outcome is
  // good.
  if (ocsp.OcspResult == TOcspResult::orSuccess && ocsp.RevocationStatus != R::rsRevocationUndetermined)
    return ocsp.RevocationStatus;
  if (crl.CrlResult == TCrlResult::crlSuccess && crl.RevocationStatus != R::rsRevocationUndetermined)
    return crl.RevocationStatus;
  return R::rsRevocationUndetermined;
}

// The attribute certificate's DER and the validation model keep their values.
void TAttributeCertificateValidationInfo::Clear() {
  FIssuerCertificatesValidationInfo.Clear();
  FRevocationInfo = TCertificateRevocationInfo();
  CertificateStatus = C::csNoCertificateCheck;
  FQualifiedState = TQualifiedCertificateStatus::qcNonQualified;
}

// The certificate's own failure comes first; the status of its issuer chain is reported only when
// the certificate itself is good.
TCertficateStatus TAttributeCertificateValidationInfo::GetTotalAttributeCertificateValidationResult() const {
  return CertificateStatus != C::csCertGood ? CertificateStatus : FIssuerCertificatesValidationInfo.CertificateStatus;
}

TRevocationStatus TAttributeCertificateValidationInfo::GetTotalAttributeCertificateRevocationResult() const {
  const R own = GetRevocationStatus(FRevocationInfo);
  const R issuers = FIssuerCertificatesValidationInfo.RevocationStatus;
  if (own == R::rsNoRevocationCheck && issuers == R::rsNoRevocationCheck) return R::rsNoRevocationCheck;
  // Revoked on either side outweighs whatever the other side says, so this test comes before the
  // others. Good needs both sides: an own status of good with unchecked issuers falls through to
  // undetermined.
  if (own == R::rsCertRevoked || issuers == R::rsCertRevoked) return R::rsCertRevoked;
  if (own == R::rsCertGood && issuers == R::rsCertGood) return R::rsCertGood;
  return R::rsRevocationUndetermined;
}

// Appends without looking for duplicates. The new entry's validation record starts as not checked
// until a validator fills it.
void TAttributeCertificateChainList::AddAttributeCertificateChain(const RawByteString& AAttributeCertificateDER,
                                                                  const TRawByteStringList& AIssuerCertificates) {
  TAttributeCertificateChain& chain = FAttributeCertificates.emplace_back();
  chain.FAttributeCertificateDER = AAttributeCertificateDER;
  chain.FIssuerCertificates = AIssuerCertificates;
}

// Signing time, issuer, serial number, algorithms and the PDF properties are left alone, so a
// record that is reused still carries them until they are overwritten.
void TSignatureValidationInfo::Clear() {
  FCertificates.clear();
  FTimeStampInfoList.clear();
  FCertificateChainValidationInfo.Clear();
  FAttributeCertificateChainListNoHolder.Clear();
  FAllAttributeCertificateChainList.Clear();
}

// Order matters: the first certificate added is the one GetSigningCertificate returns.
void TSignatureValidationInfo::AddCertificate(const RawByteString& ACertificateDER) {
  FCertificates.emplace_back().FCertificateDER = ACertificateDER;
}

void TSignatureValidationInfo::AddAttributeCertificateChain(const RawByteString& AAttributeCertificateDER,
                                                            const TRawByteStringList& AIssuerCertificates) {
  // Stays the target when no certificate added so far is the holder; certificates added later do
  // not move the entry.
  TAttributeCertificateChainList* target = &FAttributeCertificateChainListNoHolder;
  for (TCertificateAndAttributeCertificates& entry : FCertificates)
    if (GlobalPki()->IsHolderCertificate(entry.FCertificateDER, AAttributeCertificateDER)) {
      target = &entry.FAttributeCertificateChains;
      break;
    }
  target->AddAttributeCertificateChain(AAttributeCertificateDER, AIssuerCertificates);
  // This is a second, independent copy. The signature's totals read this list, so a validation
  // result written only to the holder's copy does not show up in them.
  FAllAttributeCertificateChainList.AddAttributeCertificateChain(AAttributeCertificateDER, AIssuerCertificates);
}

// The reference is good until the next stamp is added, since the vector may move its elements. A
// new stamp starts as an invalid token, so one left unfilled makes the document's time stamp total
// fail.
TTimeStampValidationInfo& TSignatureValidationInfo::AddTimeStampInfo() { return FTimeStampInfoList.emplace_back(); }

// Compares the DER byte for byte. A known certificate without attribute certificates gives an
// empty list rather than null. The pointer lasts until certificates are added or cleared.
TAttributeCertificateChainList* TSignatureValidationInfo::GetAttributeCertificatesForHolder(
    const RawByteString& ACertificateDER) {
  for (TCertificateAndAttributeCertificates& entry : FCertificates)
    if (entry.FCertificateDER == ACertificateDER) return &entry.FAttributeCertificateChains;
  return nullptr;
}

// Asks the PKI again instead of searching the stored lists, in the same first-match order as
// adding; empty when no certificate is the holder.
RawByteString TSignatureValidationInfo::GetHolderCertificateForAttributeCertificate(
    const RawByteString& AAttributeCertificateDER) const {
  for (const TCertificateAndAttributeCertificates& entry : FCertificates)
    if (GlobalPki()->IsHolderCertificate(entry.FCertificateDER, AAttributeCertificateDER)) return entry.FCertificateDER;
  return {};
}

TCertficateStatus TSignatureValidationInfo::GetTotalAttributeCertificatesValidationResult() const {
  return FirstNotGood(FAllAttributeCertificateChainList.FAttributeCertificates, C::csCertGood, C::csNoCertificateCheck,
                      [](const TAttributeCertificateChain& AChain) {
                        return AChain.FAttributeCertificateValidationInfo.GetTotalAttributeCertificateValidationResult();
                      });
}

TRevocationStatus TSignatureValidationInfo::GetTotalAttributeCertificatesRevocationResult() const {
  return FirstNotGood(FAllAttributeCertificateChainList.FAttributeCertificates, R::rsCertGood, R::rsNoRevocationCheck,
                      [](const TAttributeCertificateChain& AChain) {
                        return AChain.FAttributeCertificateValidationInfo.GetTotalAttributeCertificateRevocationResult();
                      });
}

void TDocumentSignaturesValidationInfo::Clear() {
  FSignatureInfoList.clear();
  FIntegrityResult = TDocumentIntegrityResult::pvUnknownValidationResult;
  FSignedDocument.clear();
  FDocument.clear();
  FDocumentType = TValidationInfoDocumentType::vidtUnknown;
  FValidationTimeUTC = 0;
  FRevocationCheckTimeUTC = 0;
}

TSignatureValidationInfo& TDocumentSignaturesValidationInfo::AddSignature() { return FSignatureInfoList.emplace_back(); }

int32_t TDocumentSignaturesValidationInfo::GetTimeStampCount() const {
  int32_t count = 0;
  for (const TSignatureValidationInfo& signature : FSignatureInfoList) count += signature.GetTimeStampCount();
  return count;
}

// Counts the list of all, which has each added attribute certificate once, whether or not a holder
// was found.
int32_t TDocumentSignaturesValidationInfo::GetTotalAttributeCertificateCount() const {
  int32_t count = 0;
  for (const TSignatureValidationInfo& signature : FSignatureInfoList)
    count += signature.FAllAttributeCertificateChainList.GetCount();
  return count;
}

TCertficateStatus TDocumentSignaturesValidationInfo::GetTotalCertificateChainResult() const {
  return FirstNotGood(FSignatureInfoList, C::csCertGood, C::csNoCertificateCheck,
                      [](const TSignatureValidationInfo& AInfo) { return AInfo.FCertificateChainValidationInfo.CertificateStatus; });
}

TRevocationStatus TDocumentSignaturesValidationInfo::GetTotalRevocationCheckResult() const {
  if (FSignatureInfoList.empty()) return R::rsNoRevocationCheck;
  // A pass of its own, so that a revoked chain in a later signature is not hidden by the status of
  // an earlier one.
  for (const TSignatureValidationInfo& signature : FSignatureInfoList)
    if (signature.FCertificateChainValidationInfo.RevocationStatus == R::rsCertRevoked) return R::rsCertRevoked;
  for (const TSignatureValidationInfo& signature : FSignatureInfoList)
    if (signature.FCertificateChainValidationInfo.RevocationStatus != R::rsRevocationUndetermined)
      return signature.FCertificateChainValidationInfo.RevocationStatus;
  return R::rsRevocationUndetermined;
}

TTimeStampIntegrityResult TDocumentSignaturesValidationInfo::GetTotalTimestampIntegrityResult() const {
  if (GetTimeStampCount() == 0) return TTimeStampIntegrityResult::tsirNoTimestamp;
  time_t reference = 0;
  for (const TSignatureValidationInfo& signature : FSignatureInfoList)
    for (const TTimeStampValidationInfo& time_stamp : signature.FTimeStampInfoList) {
      if (time_stamp.FTimeStampIntegrityResult != TTimeStampIntegrityResult::tsirValidTimeStamp)
        return time_stamp.FTimeStampIntegrityResult;
      // The first stamp becomes the reference and later ones are measured against it, not against
      // each other: stamps 20 hours before and 20 hours after it both pass, though they lie 40
      // hours apart. Zero marks the reference as not yet set.
      if (reference == 0)
        reference = time_stamp.FTimeStampUTC;
      else if (std::llabs(static_cast<long long>(time_stamp.FTimeStampUTC - reference)) > kOneDay)
        return TTimeStampIntegrityResult::tsirDifferentMultipleTimestamps;
    }
  return TTimeStampIntegrityResult::tsirValidTimeStamp;
}

// A signature without attribute certificates answers "no check", which is not good and therefore
// ends the walk with that answer.
TCertficateStatus TDocumentSignaturesValidationInfo::GetTotalAttributeCertificatesValidationResult() const {
  return FirstNotGood(FSignatureInfoList, C::csCertGood, C::csNoCertificateCheck,
                      [](const TSignatureValidationInfo& AInfo) { return AInfo.GetTotalAttributeCertificatesValidationResult(); });
}

TRevocationStatus TDocumentSignaturesValidationInfo::GetTotalAttributeCertificatesRevocationResult() const {
  return FirstNotGood(FSignatureInfoList, R::rsCertGood, R::rsNoRevocationCheck,
                      [](const TSignatureValidationInfo& AInfo) { return AInfo.GetTotalAttributeCertificatesRevocationResult(); });
}

const TTimeStampValidationInfo* TDocumentSignaturesValidationInfo::GetTimestamp() const {
  // One stamp that fails the integrity total rules out all of them, including those that are valid
  // by themselves.
  if (GetTotalTimestampIntegrityResult() != TTimeStampIntegrityResult::tsirValidTimeStamp) return nullptr;
  for (const TSignatureValidationInfo& signature : FSignatureInfoList)
    for (const TTimeStampValidationInfo& time_stamp : signature.FTimeStampInfoList) {
      const TCertificateChainValidationInfo& chain = time_stamp.FCertificateChainValidationInfo;
      if (chain.FCertificateValidationInfoList.empty()) continue;
      // An unknown state or an untrusted root still qualifies, and revocation is not looked at
      // here; GetTimestampValidationResult is the one that weighs these.
      if (chain.CertificateStatus == C::csCertGood || chain.CertificateStatus == C::csCertStateUnknown ||
          chain.CertificateStatus == C::csUntrustedRootCert)
        return &time_stamp;
    }
  return nullptr;
}

TTimestampValidationResult TDocumentSignaturesValidationInfo::GetTimestampValidationResult() const {
  using T = TTimestampValidationResult;
  // A document without time stamps ends here too, because "no time stamp" is not the valid result.
  if (GetTotalTimestampIntegrityResult() != TTimeStampIntegrityResult::tsirValidTimeStamp) return T::tsvrInvalidTimestamp;
  // Remembered instead of returned, so that a definite failure of a later stamp takes precedence:
  // undetermined followed by revoked gives revoked.
  bool undetermined = false;
  for (const TSignatureValidationInfo& signature : FSignatureInfoList)
    for (const TTimeStampValidationInfo& time_stamp : signature.FTimeStampInfoList) {
      const TCertificateChainValidationInfo& chain = time_stamp.FCertificateChainValidationInfo;
      // Without certificate records the chain has no path result to judge, so the stamp counts as
      // undetermined.
      if (chain.FCertificateValidationInfoList.empty()) {
        undetermined = true;
        continue;
      }
      switch (chain.CertificateStatus) {
        case C::csCertGood: break;
        case C::csUntrustedRootCert: return T::tsvrUntrustedRoot;
        case C::csIssuerCertNotFound: return T::tsvrIssuerCertNotFound;
        case C::csBadValidityTime: return T::tsvrExpired;
        // Takes the remaining statuses, among them the unknown state that GetTimestamp accepts.
        default: return T::tsvrInvalidTimestamp;
      }
      if (chain.RevocationStatus == R::rsCertRevoked) return T::tsvrRevoked;
      if (chain.RevocationStatus == R::rsRevocationUndetermined) undetermined = true;
    }
  return undetermined ? T::tsvrRevocationUndetermined : T::tsvrValidTimestamp;
}

}  // namespace vl
