#pragma once
// The public-key fuzz target's road, shared with the regression test that replays its findings: a
// document with any bytes opened while the certificate service holds a key, so that /Adobe.PubSec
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

namespace vl::fuzz {

// A self-signed certificate with its key, for the envelopes to be tried against; the caller owns
// the copy in the service's temporary storage.
inline TX509Certificate* NewPubsecFuzzKey() {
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
  auto* made = new TX509Certificate(certificate, key);
  GlobalPki()->GetCertStorageManager()->AddCertToStorage(*made, GlobalPki()->GetCertStorageManager()->GetTemporaryStorage());
  return made;
}

inline void RunPubsecRoad(const uint8_t* data, size_t size) {
  TMemoryStream stream(std::string(reinterpret_cast<const char*>(data), size));
  TPdfDocument document;
  try {
    if (document.OpenDocument(&stream)) document.GetPageCount();
  } catch (const Exception&) {
  }
}

}  // namespace vl::fuzz
