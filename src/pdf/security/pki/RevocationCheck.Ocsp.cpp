// The OCSP half of the revocation check: the responder the certificate names is asked through the
// request hub (or a signature's embedded responses are used), and its answer is judged by its
// signer, its times and its single response for the certificate.
#include <openssl/evp.h>
#include <openssl/ocsp.h>
#include <openssl/x509v3.h>

#include <cstring>

#include "pdf/security/pki/CertificateStorages.h"
#include "pdf/security/pki/RevocationCheck.h"
#include "platform/TranslateFmtStr.h"

namespace vl {
namespace {

// The deleter is a compile-time function pointer, so the smart pointer stores nothing besides the
// object pointer, and a null result from libcrypto is simply never freed.
template <typename T, void (*Free)(T*)>
using TOwned = std::unique_ptr<T, std::integral_constant<decltype(Free), Free>>;
using TOcspResponsePtr = TOwned<OCSP_RESPONSE, OCSP_RESPONSE_free>;
using TBasicResponsePtr = TOwned<OCSP_BASICRESP, OCSP_BASICRESP_free>;
using TCertIdPtr = TOwned<OCSP_CERTID, OCSP_CERTID_free>;

// The template takes a function with one argument, so these two wrap the two-argument libcrypto
// calls; elements are freed together with their stack.
void FreeTypeSequence(ASN1_SEQUENCE_ANY* ASequence) { sk_ASN1_TYPE_pop_free(ASequence, ASN1_TYPE_free); }
// This drops one reference per certificate, so whoever pushes a certificate must hand over a
// reference of its own.
void FreeCertificateStack(STACK_OF(X509) * AStack) { sk_X509_pop_free(AStack, X509_free); }
using TTypeSequencePtr = TOwned<ASN1_SEQUENCE_ANY, FreeTypeSequence>;

// The text is taken by its stored length, because an ASN.1 string may hold zero bytes and need not
// end in one.
std::string Asn1Text(const ASN1_STRING* AText) {
  return std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(AText)), static_cast<size_t>(ASN1_STRING_length(AText)));
}

// The last OCSP address of the authority information access that is an http(s) URI.
UnicodeString OcspResponderUrl(X509* ACertificate) {
  // A missing or undecodable extension gives null; the loop condition tests for that, and the
  // empty URL then makes the caller give up the online check.
  TOwned<AUTHORITY_INFO_ACCESS, AUTHORITY_INFO_ACCESS_free> access(
      static_cast<AUTHORITY_INFO_ACCESS*>(X509_get_ext_d2i(ACertificate, NID_info_access, nullptr, nullptr)));
  UnicodeString url;
  for (int i = 0; access && i < sk_ACCESS_DESCRIPTION_num(access.get()); ++i) {
    const ACCESS_DESCRIPTION* description = sk_ACCESS_DESCRIPTION_value(access.get(), i);
    // The location is a union, so its type must be known to be a URI before the URI member is
    // read.
    if (OBJ_obj2nid(description->method) != NID_ad_OCSP || description->location->type != GEN_URI) continue;
    const std::string text = Asn1Text(description->location->d.uniformResourceIdentifier);
    if (text.size() >= 4 && strncasecmp(text.c_str(), "http", 4) == 0) url = UTF8ToString(text);
  }
  return url;
}

// The parser advances the local pointer, not the caller's string. It yields null for bytes that
// are no response, and it reads one structure from the front without looking at what follows it.
TOcspResponsePtr ParseResponse(const RawByteString& ADER) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(ADER.data());
  return TOcspResponsePtr(d2i_OCSP_RESPONSE(nullptr, &bytes, static_cast<long>(ADER.size())));
}

// Called for statuses other than successful. An internal error of the responder and unknown codes
// both fall to orServerError.
TOcspResult ResponderStatusResult(int AStatus) {
  switch (AStatus) {
    case OCSP_RESPONSE_STATUS_MALFORMEDREQUEST: return TOcspResult::orMalformedRequest;
    case OCSP_RESPONSE_STATUS_TRYLATER: return TOcspResult::orTryLater;
    case OCSP_RESPONSE_STATUS_SIGREQUIRED: return TOcspResult::orRequestMustBeSigned;
    case OCSP_RESPONSE_STATUS_UNAUTHORIZED: return TOcspResult::orUnauthorized;
    default: return TOcspResult::orServerError;
  }
}

RawByteString RequestDER(X509* ACertificate, X509* AIssuer) {
  TOwned<OCSP_REQUEST, OCSP_REQUEST_free> request(OCSP_REQUEST_new());
  // A null digest selects SHA-1 for the certificate id; the two lookups in responses build their
  // id the same way, so that request and answer can be matched.
  OCSP_CERTID* id = OCSP_cert_to_id(nullptr, ACertificate, AIssuer);
  // On success the request takes ownership of the id. On failure it does not, so the id is freed
  // by hand, which is harmless when it is null.
  if (!request || !id || !OCSP_request_add0_id(request.get(), id)) {
    OCSP_CERTID_free(id);
    return {};
  }
  unsigned char* der = nullptr;
  const int length = i2d_OCSP_REQUEST(request.get(), &der);
  // An encoding failure gives a length of zero or less and so an empty string, which callers read
  // as having no request to send.
  RawByteString result = length > 0 ? RawByteString(reinterpret_cast<const char*>(der), static_cast<size_t>(length)) : "";
  OPENSSL_free(der);
  return result;
}

// The extension's value is a SEQUENCE of an AlgorithmIdentifier and an OCTET STRING with the hash of
// the certificate's DER.
bool CheckCertHash(const ASN1_OCTET_STRING* AValue, const RawByteString& ACertificateDER) {
  const unsigned char* bytes = ASN1_STRING_get0_data(AValue);
  TTypeSequencePtr outer(
      d2i_ASN1_SEQUENCE_ANY(nullptr, &bytes, ASN1_STRING_length(AValue)));
  // Exactly two elements are accepted, and both types are tested before the matching union members
  // are read.
  if (!outer || sk_ASN1_TYPE_num(outer.get()) != 2) return false;
  const ASN1_TYPE* algorithm = sk_ASN1_TYPE_value(outer.get(), 0);
  const ASN1_TYPE* hash = sk_ASN1_TYPE_value(outer.get(), 1);
  if (algorithm->type != V_ASN1_SEQUENCE || hash->type != V_ASN1_OCTET_STRING) return false;
  // For a SEQUENCE held in an ASN1_TYPE the value is the complete encoding with its header, so it
  // can be parsed again as a sequence of its own.
  const unsigned char* inner_bytes = ASN1_STRING_get0_data(algorithm->value.sequence);
  TTypeSequencePtr inner(
      d2i_ASN1_SEQUENCE_ANY(nullptr, &inner_bytes, ASN1_STRING_length(algorithm->value.sequence)));
  const int parts = inner ? sk_ASN1_TYPE_num(inner.get()) : 0;
  // An AlgorithmIdentifier is an OID with optional parameters, hence one or two parts; a failed
  // parse counts as zero parts and is refused here too.
  if (parts < 1 || parts > 2 || sk_ASN1_TYPE_value(inner.get(), 0)->type != V_ASN1_OBJECT) return false;
  const EVP_MD* digest = EVP_get_digestbyobj(sk_ASN1_TYPE_value(inner.get(), 0)->value.object);
  if (!digest) return false;
  unsigned char value[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!EVP_Digest(ACertificateDER.data(), ACertificateDER.size(), value, &length, digest, nullptr)) return false;
  const ASN1_OCTET_STRING* expected = hash->value.octet_string;
  // Lengths are compared first, so a shorter hash in the extension fails instead of being read
  // past its end.
  return static_cast<int>(length) == ASN1_STRING_length(expected) &&
         std::memcmp(value, ASN1_STRING_get0_data(expected), length) == 0;
}

// The single response's certificate-hash extension, when there is one, matches the certificate.
bool CertificateHashAgrees(OCSP_SINGLERESP* ASingle, const RawByteString& ACertificateDER) {
  TOwned<ASN1_OBJECT, ASN1_OBJECT_free> oid(OBJ_txt2obj("1.3.36.8.3.13", 1));
  const int position = OCSP_SINGLERESP_get_ext_by_OBJ(ASingle, oid.get(), -1);
  // The extension is optional, so its absence counts as agreement; once present, it must parse and
  // match.
  if (position < 0) return true;
  return CheckCertHash(X509_EXTENSION_get_data(OCSP_SINGLERESP_get_ext(ASingle, position)), ACertificateDER);
}

// The cast drops the fraction: 730 days give 1.998 and so 1, while 731 days give 2.001 and so 2.
int32_t WholeYears(time_t AFrom, time_t ATo) { return static_cast<int32_t>((ATo - AFrom) / kSecondsPerDay / 365.25); }

}  // namespace

void TCertificateStorageManager::Add_OcspResponse(const RawByteString& AResponseDER) {
  // Byte-identical responses are stored once, since the same one may be added repeatedly.
  if (std::find(FEmbeddedOcspResponses.begin(), FEmbeddedOcspResponses.end(), AResponseDER) == FEmbeddedOcspResponses.end())
    FEmbeddedOcspResponses.push_back(AResponseDER);
}

RawByteString TCertificateStorageManager::LookupOcspResponse(const TX509Certificate& ACertificate, time_t ATime) const {
  std::shared_ptr<TX509Certificate> issuer = GetIssuerCertificate(ACertificate, TCertUsage::cuCertSign);
  // A certificate id needs the issuer's name and key, so without the issuer no response can be
  // matched.
  if (!issuer) return {};
  TCertIdPtr id(OCSP_cert_to_id(nullptr, ACertificate.Handle(), issuer->Handle()));
  RawByteString reply;
  for (const RawByteString& der : FEmbeddedOcspResponses) {
    TOcspResponsePtr response = ParseResponse(der);
    TBasicResponsePtr basic(response ? OCSP_response_get1_basic(response.get()) : nullptr);
    if (!basic || !id) continue;
    const time_t produced = AsTime(OCSP_resp_get0_produced_at(basic.get()));
    // The response must have been produced within two days either side of the asked time, limits
    // included: for noon on the 10th, from noon on the 8th to noon on the 12th.
    if (produced < ATime - 2 * kSecondsPerDay || produced > ATime + 2 * kSecondsPerDay) continue;
    if (OCSP_resp_find(basic.get(), id.get(), -1) >= 0) reply += der;
  }
  return reply;
}

bool TCertificateStorageManager::CertificateHasOcspNoCheckExtension(const TX509Certificate& ACertificate) {
  const int position = X509_get_ext_by_NID(ACertificate.Handle(), NID_id_pkix_OCSP_noCheck, -1);
  if (position < 0) return false;
  const ASN1_OCTET_STRING* value = X509_EXTENSION_get_data(X509_get_ext(ACertificate.Handle(), position));
  // The extension counts only when its value is exactly an encoded ASN.1 NULL, two bytes long.
  return ASN1_STRING_length(value) == 2 && std::memcmp(ASN1_STRING_get0_data(value), "\x05\x00", 2) == 0;
}

// The responder is the issuer itself or a responder the issuer delegated with id-kp-OCSPSigning, its
// signature holds, and its path validates (with its own revocation check unless it carries no-check).
bool TRevocationCheck::OcspSignerTrusted(OCSP_BASICRESP* AResponse, X509* AIssuer, time_t ATime,
                                         TCertificateChainValidationInfo& AInfo) {
  TOwned<STACK_OF(X509), FreeCertificateStack> known(sk_X509_new_null());
  // The stack owns its elements, so it gets a reference of its own; if the push fails, that
  // reference is given back. The issuer is added because a response signed by it need not carry
  // its certificate.
  if (AIssuer && X509_up_ref(AIssuer) && !sk_X509_push(known.get(), AIssuer)) X509_free(AIssuer);
  X509* signer = nullptr;
  if (OCSP_resp_get0_signer(AResponse, &signer, known.get()) != 1 || !signer) return false;
  // Without an extended key usage extension libcrypto reports all usage bits as set, so the flag
  // for its presence has to be tested along with the OCSP signing bit.
  const bool delegated = AIssuer && X509_check_issued(AIssuer, signer) == X509_V_OK &&
                         (X509_get_extension_flags(signer) & EXFLAG_XKUSAGE) &&
                         (X509_get_extended_key_usage(signer) & XKU_OCSP_SIGN);
  if (!(AIssuer && X509_cmp(signer, AIssuer) == 0) && !delegated) return false;
  TOwned<X509_STORE, X509_STORE_free> store(X509_STORE_new());
  // OCSP_NOVERIFY limits this call to the signature itself, which is why an empty store suffices;
  // the path is judged by the manager below.
  if (OCSP_basic_verify(AResponse, known.get(), store.get(), OCSP_NOVERIFY) != 1) return false;
  // The signer is merely borrowed from the response or the known stack, so a reference is taken
  // for the wrapper.
  X509_up_ref(signer);
  const TX509Certificate responder(signer, nullptr);
  if (FManager.IsTrustedRootCertificate(responder)) return true;
  if (TCertificateStorageManager::CertificateHasOcspNoCheckExtension(responder))
    return FManager.ValidateCertificatePath(responder, FModel, AInfo, ATime);
  // Checking the responder's own status can lead to another responder. The depth grows by one per
  // level, and the limit ends such a recursion with a refusal.
  return FDepth < kMaxIssuerDepth && FManager.ValidateCertificatePathAndStatusCheck(responder, FModel, AInfo, ATime, FDepth + 1);
}

// True means the certificate is good. False covers revoked as well as undecided, so callers must
// read ARecord to tell them apart. AResponse is filled once the answer has passed the checks, also
// for a revoked certificate.
bool TRevocationCheck::CertificateStatusCheck_OCSP(const TX509Certificate& ACertificate, RawByteString& AResponse,
                                                   TOcspRevocationInfo& ARecord, time_t ATime) {
  AResponse.clear();
  if (!FManager.GetUseOcsp()) return false;
  ARecord.OcspResult = TOcspResult::orUnknown;
  const bool embedded = FModel == TCertValidityModel::cvmSignatureEmbedded;
  UnicodeString url;
  if (embedded) {
    ARecord.Source = TOcspResponseSource::ocspRsSignatureEmbedded;
  } else {
    url = OcspResponderUrl(ACertificate.Handle());
    if (url.empty()) return false;
    ARecord.Source = TOcspResponseSource::ocspRsInternet;
    // Online answers are judged at the present time; the caller's ATime counts in the embedded
    // model alone.
    ATime = FNow;
  }
  IPdfProgress& progress = FManager.GetProgress();
  if (progress.CheckAbort()) return false;
  ARecord.RevocationStatus = TRevocationStatus::rsRevocationUndetermined;
  ARecord.OcspUrl = url;
  TShownStatus shown(progress, TranslateFormat(u"Zertifikatsperr-Anfrage für %s...",
                                      {DirectoryNameText(X509_get_subject_name(ACertificate.Handle()))}));

  std::shared_ptr<TX509Certificate> issuer = FManager.GetIssuerCertificate(ACertificate, TCertUsage::cuCertSign);
  X509* issuerHandle = issuer ? issuer->Handle() : nullptr;
  const RawByteString request = issuer ? RequestDER(ACertificate.Handle(), issuerHandle) : RawByteString();
  // A missing request is noted but does not end the check, because a cached or embedded reply may
  // still answer.
  if (request.empty())
    ARecord.OcspResult = issuer ? TOcspResult::orInvalidRequestData : TOcspResult::orRequestNoCertificates;
  RawByteString reply = FManager.GetOcspResponseCache().GetOcspResponseForCert(ACertificate);
  // The cache comes first. In the embedded model the network is never asked here, even when the
  // signature's responses yield nothing.
  if (reply.empty() && embedded) {
    reply = FManager.LookupOcspResponse(ACertificate, ATime);
  } else if (reply.empty() && !request.empty()) {
    TShownStatus sending(progress, Format(u"Sende Ocsp-Anfrage an %s...", {url}));
    TMemoryStream requestStream(request), replyStream;
    FManager.GetPkiHandler().RequestOcspResponse(url, requestStream, replyStream);
    reply = replyStream.Data();
  }
  if (progress.CheckAbort()) return false;
  if (reply.empty()) {
    // With no request the more precise reason noted above is kept.
    if (!request.empty()) ARecord.OcspResult = TOcspResult::orNoReply;
    return false;
  }

  TOcspResponsePtr response = ParseResponse(reply);
  if (!response) {
    ARecord.OcspResult = TOcspResult::orInvalidReplyData;
    return false;
  }
  if (const int status = OCSP_response_status(response.get()); status != OCSP_RESPONSE_STATUS_SUCCESSFUL) {
    ARecord.OcspResult = ResponderStatusResult(status);
    return false;
  }
  TBasicResponsePtr basic(OCSP_response_get1_basic(response.get()));
  if (!basic) {
    ARecord.OcspResult = TOcspResult::orInvalidReplyData;
    return false;
  }
  // The response's certificates go to the temporary storage before the signer is judged, so that
  // the path validation can find intermediates that came with the answer.
  const STACK_OF(X509)* certificates = OCSP_resp_get0_certs(basic.get());
  for (int i = 0; i < sk_X509_num(certificates); ++i) {
    X509* certificate = sk_X509_value(certificates, i);
    X509_up_ref(certificate);
    const TX509Certificate copy(certificate, nullptr);
    if (!FManager.LookupCertificate(copy, false)) FManager.AddCertToStorage(copy, FManager.GetTemporaryStorage());
  }
  // The reply is cached before signer and times are judged; a cached copy runs through the same
  // checks again on its next use.
  FManager.GetOcspResponseCache().Add(ACertificate, reply);
  if (!issuer) {
    ARecord.OcspResult = TOcspResult::orReplyNoIssuerCertificates;
    return false;
  }
  if (!OcspSignerTrusted(basic.get(), issuerHandle, ATime, *ARecord.FValidationInfo)) {
    ARecord.OcspResult = TOcspResult::orUntrustedOcspCertificateChain;
    return false;
  }
  TCertIdPtr id(OCSP_cert_to_id(nullptr, ACertificate.Handle(), issuerHandle));
  const int index = id ? OCSP_resp_find(basic.get(), id.get(), -1) : -1;
  // A correctly signed response may still be about other certificates, so it must contain an entry
  // for this id.
  if (index < 0) {
    ARecord.OcspResult = TOcspResult::orInvalidReplyData;
    return false;
  }
  OCSP_SINGLERESP* single = OCSP_resp_get0(basic.get(), index);
  int reason = -1;
  ASN1_GENERALIZEDTIME *revoked = nullptr, *thisUpdate = nullptr, *nextUpdate = nullptr;
  const int status = OCSP_single_get0_status(single, &reason, &revoked, &thisUpdate, &nextUpdate);
  // One day of clock difference is allowed: a thisUpdate 20 hours ahead passes, one 30 hours ahead
  // fails. A missing nextUpdate sets no upper limit.
  if (AsTime(thisUpdate) > FNow + kSecondsPerDay || (nextUpdate && AsTime(nextUpdate) < FNow - kSecondsPerDay)) {
    ARecord.OcspResult = TOcspResult::orBadResponseValidyPeriod;
    return false;
  }
  const time_t produced = AsTime(OCSP_resp_get0_produced_at(basic.get()));
  if (!embedded && (produced < FNow - kSecondsPerDay || produced > FNow + kSecondsPerDay)) return false;
  TOwned<ASN1_GENERALIZEDTIME, ASN1_GENERALIZEDTIME_free> cutoff(static_cast<ASN1_GENERALIZEDTIME*>(
      OCSP_BASICRESP_get1_ext_d2i(basic.get(), NID_id_pkix_OCSP_archiveCutoff, nullptr, nullptr)));
  if (cutoff) ARecord.RetentionPeriod = WholeYears(produced, AsTime(cutoff.get()));
  const time_t validTo = AsTime(X509_get0_notAfter(ACertificate.Handle()));
  // A responder may forget expired certificates, so for those the answer counts only with an
  // archive cutoff, which says how far back its records reach.
  if (validTo < FNow && !cutoff) {
    ARecord.OcspResult = TOcspResult::orNoRetentionPeriod;
    return false;
  }
  // The cutoff must not be later than the expiry: for a certificate expired on 1 March, a cutoff
  // of 1 January passes and one of 1 June fails.
  if (validTo < FNow && validTo < AsTime(cutoff.get())) {
    ARecord.OcspResult = TOcspResult::orRetentionPeriodExpired;
    return false;
  }
  if (!CertificateHashAgrees(single, ACertificate.GetDER())) {
    ARecord.OcspResult = TOcspResult::orInvalidReplyData;
    return false;
  }
  ARecord.ProducedAtUTC = produced;
  // orSuccess says the answer is usable, not that the certificate is good; with an unknown status
  // it stands beside rsRevocationUndetermined.
  ARecord.OcspResult = TOcspResult::orSuccess;
  AResponse = reply;
  if (status == V_OCSP_CERTSTATUS_GOOD) {
    ARecord.RevocationStatus = TRevocationStatus::rsCertGood;
    return true;
  }
  if (status == V_OCSP_CERTSTATUS_REVOKED) {
    ARecord.RevocationStatus = TRevocationStatus::rsCertRevoked;
    ARecord.RevocationTimeUTC = AsTime(revoked);
    // libcrypto leaves the reason at -1 when the responder gives none.
    ARecord.RevocationReason = reason < 0 ? TCrlReasonFlag::rfUnspecified : static_cast<TCrlReasonFlag>(reason);
  }
  return false;
}

}  // namespace vl
