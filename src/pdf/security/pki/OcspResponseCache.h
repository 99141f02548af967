#pragma once
// OCSP responses remembered per certificate for the run of the program.
#include <ctime>
#include <memory>
#include <vector>

#include "pdf/security/pki/KV_CertificateUtils.h"

namespace vl {

struct TOcspResponse {
  std::shared_ptr<TX509Certificate> FCertificate;
  RawByteString FOcspResponseDER;
};

class TOcspResponseCache {
 public:
  void Clear() { FOcspResponseList.clear(); }
  int32_t GetCount() const { return static_cast<int32_t>(FOcspResponseList.size()); }
  const TOcspResponse& GetOcspResponse(int32_t i) const { return FOcspResponseList.at(static_cast<size_t>(i)); }
  // The response of the first entry for a certificate of the same encoding; empty when none.
  RawByteString GetOcspResponseForCert(const TX509Certificate& ACertificate) const;
  // An existing entry is never replaced.
  void Add(const TX509Certificate& ACertificate, const RawByteString& AOcspResponseDER);
  // Drops responses that do not parse, were produced more than a day before ANow, or whose single
  // responses have a next update before ANow.
  void RemoveOldResponses(time_t ANow);

 private:
  std::vector<TOcspResponse> FOcspResponseList;
};

}  // namespace vl
