#include "pdf/interactive/PDF.CertificateNames.h"

#include <openssl/x509.h>

namespace vl {

namespace {

int NidOf(TCertificateName AName) {
  switch (AName) {
    case TCertificateName::cnCommonName: return NID_commonName;
    case TCertificateName::cnEmailAddress: return NID_pkcs9_emailAddress;
    case TCertificateName::cnOrganization: return NID_organizationName;
  }
  return NID_undef;
}

}  // namespace

UnicodeString CertificateSubjectEntry(const std::string& ADer, TCertificateName AName) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(ADer.data());
  X509* certificate = d2i_X509(nullptr, &bytes, static_cast<long>(ADer.size()));
  if (!certificate) return {};
  UnicodeString result;
  X509_NAME* subject = X509_get_subject_name(certificate);
  const int index = subject ? X509_NAME_get_index_by_NID(subject, NidOf(AName), -1) : -1;
  if (index >= 0) {
    unsigned char* utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index)));
    if (length > 0) result = UTF8ToString(std::string_view(reinterpret_cast<char*>(utf8), length));
    OPENSSL_free(utf8);
  }
  X509_free(certificate);
  return result;
}

}  // namespace vl
