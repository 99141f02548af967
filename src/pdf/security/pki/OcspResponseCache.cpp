/*
 * Keeps OCSP responses in a plain list searched by the certificate's DER encoding, and decodes
 * them only when old ones are to be removed.
 */
#include "pdf/security/pki/OcspResponseCache.h"

#include <openssl/ocsp.h>

#include "pdf/security/pki/RevocationCheck.h"

namespace vl {
namespace {

bool IsOutdated(const RawByteString& ADER, time_t ANow) {
  // The decoder advances the pointer it is given, so it gets a local one.
  const auto* bytes = reinterpret_cast<const unsigned char*>(ADER.data());
  std::unique_ptr<OCSP_RESPONSE, decltype(&OCSP_RESPONSE_free)> response(
      d2i_OCSP_RESPONSE(nullptr, &bytes, static_cast<long>(ADER.size())), &OCSP_RESPONSE_free);
  if (!response) return true;
  // The get1 call hands over a reference that must be released, and gives null when the response
  // carries no basic response.
  std::unique_ptr<OCSP_BASICRESP, decltype(&OCSP_BASICRESP_free)> basic(OCSP_response_get1_basic(response.get()),
                                                                        &OCSP_BASICRESP_free);
  if (!basic || AsTime(OCSP_resp_get0_produced_at(basic.get())) + kSecondsPerDay < ANow) return true;
  for (int i = 0; i < OCSP_resp_count(basic.get()); ++i) {
    // Stays null for a single response without a next update; then only the production time
    // counts.
    ASN1_GENERALIZEDTIME* next = nullptr;
    OCSP_single_get0_status(OCSP_resp_get0(basic.get(), i), nullptr, nullptr, nullptr, &next);
    if (next && AsTime(next) < ANow) return true;
  }
  return false;
}

}  // namespace

RawByteString TOcspResponseCache::GetOcspResponseForCert(const TX509Certificate& ACertificate) const {
  for (const TOcspResponse& entry : FOcspResponseList)
    if (entry.FCertificate->GetDER() == ACertificate.GetDER()) return entry.FOcspResponseDER;
  return {};
}

void TOcspResponseCache::Add(const TX509Certificate& ACertificate, const RawByteString& AOcspResponseDER) {
  // The clone lets the entry outlive the caller's certificate object.
  if (GetOcspResponseForCert(ACertificate).empty()) FOcspResponseList.push_back({ACertificate.Clone(), AOcspResponseDER});
}

void TOcspResponseCache::RemoveOldResponses(time_t ANow) {
  std::erase_if(FOcspResponseList, [ANow](const TOcspResponse& entry) { return IsOutdated(entry.FOcspResponseDER, ANow); });
}

}  // namespace vl
