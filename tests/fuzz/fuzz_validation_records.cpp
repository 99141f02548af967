// Any bytes read as a document, a chain and an attribute-certificate validation record (in
// hexadecimal, as the records travel) and as the revocation information of a signature; what reads
// must save and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "KV_Utils.h"
#include "ValidationRecordsDer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  vl::TCertificateChainValidationInfo chain;
  if (chain.LoadFromAsn1(vl::EncodeBinToHex(bytes))) {
    vl::TCertificateChainValidationInfo again;
    if (!again.LoadFromAsn1(chain.SaveAsAsn1())) std::abort();
  }
  const vl::RawByteString hex = vl::EncodeBinToHex(bytes);
  vl::TAttributeCertificateValidationInfo attribute;
  if (attribute.LoadFromAsn1(hex)) {
    vl::TAttributeCertificateValidationInfo again;
    if (!again.LoadFromAsn1(attribute.SaveAsAsn1())) std::abort();
  }
  try {
    vl::TDocumentSignaturesValidationInfo document;
    if (document.LoadFromAsn1(hex)) {
      vl::TDocumentSignaturesValidationInfo again;
      if (!again.LoadFromAsn1(document.SaveAsAsn1())) std::abort();
    }
  } catch (const vl::Exception&) {  // another format version
  }
  vl::TAdobeRevocationInformation info;
  if (vl::RevocationInformationFromDER(bytes, info)) {
    vl::TAdobeRevocationInformation again;
    if (!vl::RevocationInformationFromDER(vl::RevocationInformationToDER(info), again)) std::abort();
  }
  return 0;
}
