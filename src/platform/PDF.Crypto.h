#pragma once
// The cryptographic primitives of the security handlers, over libcrypto. Byte strings in and out;
// the ciphers never pad.
#include <string_view>

#include <openssl/types.h>

#include "platform/KV_Strings.h"
#include "platform/KV_SysUtils.h"

namespace vl::crypto {

class ECryptoError : public Exception {
 public:
  using Exception::Exception;
};

RawByteString Md5(std::string_view data);
RawByteString Sha1(std::string_view data);
RawByteString Sha256(std::string_view data);
RawByteString Sha384(std::string_view data);
RawByteString Sha512(std::string_view data);

// Encrypts and decrypts alike.
RawByteString Rc4(std::string_view key, std::string_view data);

// Key of 16 or 32 bytes (AES-128 or AES-256); data a multiple of 16 bytes, IV 16 bytes.
RawByteString AesCbcEncrypt(std::string_view key, std::string_view iv, std::string_view data);
RawByteString AesCbcDecrypt(std::string_view key, std::string_view iv, std::string_view data);
RawByteString AesEcbEncrypt(std::string_view key, std::string_view data);
RawByteString AesEcbDecrypt(std::string_view key, std::string_view data);

// The private library context with the default and legacy providers, for callers that need the
// legacy algorithms (RC2 and RC4 content keys of PKCS#7 envelopes); never null.
OSSL_LIB_CTX* LegacyLibraryContext();

// From the system's cryptographic random generator.
RawByteString RandomBytes(size_t count);

}  // namespace vl::crypto
