#pragma once
// Names from the subject of a DER-encoded X.509 certificate, for the address books of form data.
#include <string>

#include "platform/KV_Strings.h"

namespace vl {

enum class TCertificateName : uint8_t { cnCommonName, cnEmailAddress, cnOrganization };

// The subject's entry as text; empty when the certificate is unreadable or lacks the entry.
UnicodeString CertificateSubjectEntry(const std::string& ADer, TCertificateName AName);

}  // namespace vl
