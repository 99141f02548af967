/*
 * Looks up one subject entry of an encoded certificate by mapping the requested name to an OpenSSL
 * identifier.
 */
#include "pdf/interactive/PDF.CertificateNames.h"

#include <openssl/objects.h>

#include "pdf/security/pki/KV_CertificateUtils.h"
#include "platform/ErrorCodes.h"

namespace vl {

namespace {

int NidOf(TCertificateName AName) {
  switch (AName) {
    case TCertificateName::cnCommonName: return NID_commonName;
    case TCertificateName::cnEmailAddress: return NID_pkcs9_emailAddress;
    case TCertificateName::cnOrganization: return NID_organizationName;
  }
  // Reached just for a value outside the enum.
  return NID_undef;
}

}  // namespace

UnicodeString CertificateSubjectEntry(const std::string& ADer, TCertificateName AName) {
  try {
    return TX509Certificate::FromDER(ADer)->GetSubjectEntry(NidOf(AName));
  } catch (const EKVException&) {
    // Parse and lookup failures of this exception type become an empty string; others pass
    // through.
    return {};
  }
}

}  // namespace vl
