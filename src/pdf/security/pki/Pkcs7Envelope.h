#pragma once
// PKCS#7 (CMS) enveloped data over libcrypto: the recipients of an envelope, opening it with a key
// of a storage, and making one for a list of certificates. Results carry the message layer's codes.
#include <cstdint>
#include <string_view>
#include <vector>

#include <openssl/obj_mac.h>

#include "pdf/security/pki/CertificateStorages.h"

namespace vl {

class TStream;

// The message layer's result codes that the certificate service translates.
namespace msgcode {
constexpr int32_t kOk = 0;
constexpr int32_t kNoData = 0x2001;
constexpr int32_t kNoCertificate = 0x2002;
constexpr int32_t kKeyDecryptionFailed = 0x2003;
constexpr int32_t kContentDecryptionFailed = 0x2005;
constexpr int32_t kInvalidFormat = 0x2006;
constexpr int32_t kUnsupportedAlgorithm = 0x2008;
constexpr int32_t kEncryptionFailed = 0x2009;
}  // namespace msgcode

// The algorithm of TSecurityParams::kPkcs7AlgorithmNotSet.
constexpr int32_t kDefaultEnvelopeCipher = NID_aes_256_cbc;

struct TEnvelopeResult {
  int32_t Code = msgcode::kOk;
  RawByteString Content;
  // The recipients of the envelope, in its order, when it could be read.
  std::vector<TPkcs7Issuer> Recipients;
};

// The issuer-and-serial recipients of an envelope in its order; empty when it is no envelope.
std::vector<TPkcs7Issuer> EnvelopeRecipients(std::string_view AMessage);

// Opens the envelope through the first recipient whose certificate the storage holds with its key.
TEnvelopeResult OpenEnvelope(std::string_view AMessage, const TMemoryCertStorage& AKeys);
// The same between streams: the whole input is read; the content is written to AOutput.
TEnvelopeResult OpenEnvelope(TStream& AInput, TStream& AOutput, const TMemoryCertStorage& AKeys);

// Enveloped data (DER, definite lengths) for every certificate. The cipher is a libcrypto NID
// (kDefaultEnvelopeCipher for 32767); AKeyBytes picks the key length of RC2 and RC4 only.
// Raises Exception when the certificates or the cipher do not serve.
RawByteString MakeEnvelope(std::string_view AContent, const std::vector<std::shared_ptr<TX509Certificate>>& ARecipients,
                           int32_t ACipherNid, int32_t AKeyBytes);

}  // namespace vl
