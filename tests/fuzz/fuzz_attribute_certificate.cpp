// Attribute certificates of any bytes: read as DER or Base64, turned into their substitute
// certificate, and their issuer chain built.
#include <cstddef>
#include <cstdint>
#include <string>

#include "AttributeCertificate.h"
#include "CertificateStorages.h"
#include "KV_CertificateUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  vl::TX509AttributeCertificate certificate;
  try {
    certificate.LoadFromBuffer(bytes);
    if (!certificate.GetDER().empty()) certificate.SaveToX509();
  } catch (const vl::Exception&) {
  }
  static const vl::TCertificateStorageManager manager;
  vl::TRawByteStringList chain;
  manager.BuildAttributeCertificateChain(bytes, chain);
  return 0;
}
