// Any bytes read as a chain validation record (in hexadecimal, as the records travel) and as the
// revocation information of a signature; what reads must save and read again.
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
  vl::TAdobeRevocationInformation info;
  if (vl::RevocationInformationFromDER(bytes, info)) {
    vl::TAdobeRevocationInformation again;
    if (!vl::RevocationInformationFromDER(vl::RevocationInformationToDER(info), again)) std::abort();
  }
  return 0;
}
