#pragma once
// The DER forms of the validation records (their SaveToTag and LoadFromTag members are defined
// beside these) and of the revocation information a signature carries.
#include <string_view>

#include "pdf/security/PkiIntf.h"
#include "pdf/security/pki/CertificateValidationInfo.h"
#include "pdf/security/pki/SignatureValidationInfo.h"

namespace vl {

// SEQUENCE { [0] { SEQUENCE { CRLs } }, [1] { SEQUENCE { OCSP responses } },
// [2] { SEQUENCE { SEQUENCE { OID, OCTET STRING } ... } } }, each part only when it has entries.
RawByteString RevocationInformationToDER(const TAdobeRevocationInformation& AInfo);
// Adds what the value holds to the lists; false for bytes that are not that form.
bool RevocationInformationFromDER(std::string_view ADer, TAdobeRevocationInformation& AInfo);

}  // namespace vl
