// A document with any bytes opened while the certificate service holds a key: /Adobe.PubSec
// dictionaries, their recipient envelopes and the crypt filters of s5 go through the public-key
// handler and the PKCS#7 layer.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "CertificateStorages.h"
#include "KV_Classes.h"
#include "PDF.Document.h"
#include "PkiIntf.h"

namespace {

// A self-signed certificate with its key, made once, for the envelopes to be tried against.
void AddFuzzKey() {
  EVP_PKEY* key = EVP_RSA_gen(1024);
  X509* certificate = X509_new();
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
  X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 86400);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("fuzz"), -1, -1, 0);
  X509_set_issuer_name(certificate, name);
  X509_set_pubkey(certificate, key);
  X509_sign(certificate, key, EVP_sha256());
  vl::TMemoryCertStorage storage;
  storage.Add(vl::TX509Certificate(certificate, key));
  vl::GlobalPki()->GetCertStorageManager()->AddCertificates(storage);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool keyed = (AddFuzzKey(), true);
  (void)keyed;
  vl::TMemoryStream stream(std::string(reinterpret_cast<const char*>(data), size));
  vl::TPdfDocument document;
  try {
    if (document.OpenDocument(&stream)) document.GetPageCount();
  } catch (const vl::Exception&) {
  }
  return 0;
}
