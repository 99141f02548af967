/*
 * Computes digests, RC4 and AES transforms and random bytes through OpenSSL's EVP interface. The
 * AES functions check the data length, pick a cipher by key length and hand over to one shared
 * routine that sets up a fresh context for the call. RC4 takes the same route with a cipher
 * fetched from a private library context, which is built on first use and kept until the process
 * exits. Errors leave as ECryptoError, thrown by Fail with a short fixed text.
 */
#include "platform/PDF.Crypto.h"

#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/rand.h>

#include <memory>

namespace vl::crypto {

namespace {

// Lets unique_ptr release the context when Fail throws halfway through a cipher run.
struct TCipherCtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
struct TCipherFree {
  void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};

[[noreturn]] void Fail(const char* what) { throw ECryptoError(UTF8ToString(what)); }

RawByteString Digest(const EVP_MD* md, std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!EVP_Digest(data.data(), data.size(), out, &length, md, nullptr)) Fail("digest failed");
  // EVP_Digest reports how much of the buffer it filled: 16 bytes for MD5, 64 for SHA-512.
  return RawByteString(reinterpret_cast<const char*>(out), length);
}

// RC4 lives in the legacy provider; a library context of our own keeps the process default untouched.
class TLegacyContext {
 public:
  // Throws nothing itself: a step that fails leaves its pointer null, and Rc4Cipher or
  // LegacyLibraryContext reports it when the cipher or context is asked for.
  TLegacyContext() : FContext(OSSL_LIB_CTX_new()) {
    if (!FContext) return;
    FLegacy = OSSL_PROVIDER_load(FContext, "legacy");
    // Loading a provider by name stops OpenSSL from loading the default one by itself in this
    // context, so it is named too.
    FDefault = OSSL_PROVIDER_load(FContext, "default");
    if (FLegacy) FRc4 = EVP_CIPHER_fetch(FContext, "RC4", nullptr);
  }
  // The cipher goes before the provider it came from, and the context that holds them all goes
  // last.
  ~TLegacyContext() {
    EVP_CIPHER_free(FRc4);
    if (FLegacy) OSSL_PROVIDER_unload(FLegacy);
    if (FDefault) OSSL_PROVIDER_unload(FDefault);
    OSSL_LIB_CTX_free(FContext);
  }
  const EVP_CIPHER* Rc4() const { return FRc4; }
  OSSL_LIB_CTX* Context() const { return FContext; }

 private:
  OSSL_LIB_CTX* FContext;
  OSSL_PROVIDER* FLegacy = nullptr;
  OSSL_PROVIDER* FDefault = nullptr;
  EVP_CIPHER* FRc4 = nullptr;
};

TLegacyContext& LegacyContext() {
  // A function-local static is built once even when several threads arrive together.
  static TLegacyContext context;
  return context;
}

const EVP_CIPHER* Rc4Cipher() {
  if (!LegacyContext().Rc4()) Fail("RC4 is not available");
  return LegacyContext().Rc4();
}

RawByteString RunCipher(const EVP_CIPHER* cipher, std::string_view key, std::string_view iv,
                        std::string_view data, bool encrypt) {
  std::unique_ptr<EVP_CIPHER_CTX, TCipherCtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) Fail("cipher context");
  const OSSL_PARAM* no_params = nullptr;
  // The cipher is set first without a key, because the key length can be changed only between
  // choosing the cipher and loading the key. RC4 needs this for keys such as 5 bytes long.
  if (!EVP_CipherInit_ex2(ctx.get(), cipher, nullptr, nullptr, encrypt ? 1 : 0, no_params)) Fail("cipher init");
  if (!EVP_CIPHER_CTX_set_key_length(ctx.get(), static_cast<int>(key.size()))) Fail("cipher key length");
  const auto* key_bytes = reinterpret_cast<const unsigned char*>(key.data());
  const auto* iv_bytes = iv.empty() ? nullptr : reinterpret_cast<const unsigned char*>(iv.data());
  if (!EVP_CipherInit_ex2(ctx.get(), nullptr, key_bytes, iv_bytes, encrypt ? 1 : 0, no_params)) Fail("cipher key");
  // Without this, encrypting 32 bytes of AES data would give 48, and decrypting would check and
  // strip the last block.
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  // One spare block is the room EVP may ask for; the resize below cuts it off again.
  RawByteString out(data.size() + EVP_MAX_BLOCK_LENGTH, '\0');
  int written = 0;
  int final_written = 0;
  auto* out_bytes = reinterpret_cast<unsigned char*>(out.data());
  if (!EVP_CipherUpdate(ctx.get(), out_bytes, &written, reinterpret_cast<const unsigned char*>(data.data()),
                        static_cast<int>(data.size())) ||
      !EVP_CipherFinal_ex(ctx.get(), out_bytes + written, &final_written))
    Fail("cipher failed");
  out.resize(static_cast<size_t>(written + final_written));
  return out;
}

const EVP_CIPHER* AesCipher(std::string_view key, bool cbc) {
  if (key.size() == 16) return cbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb();
  if (key.size() == 32) return cbc ? EVP_aes_256_cbc() : EVP_aes_256_ecb();
  // A key of 24 bytes ends here as well. Fail does not return, so no value is needed after it.
  Fail("AES key length");
}

void CheckBlocks(std::string_view data) {
  // Zero bytes pass, 20 do not: with padding off, libcrypto cannot finish a partial block.
  if (data.size() % 16 != 0) Fail("AES data length");
}

}  // namespace

RawByteString Md5(std::string_view data) { return Digest(EVP_md5(), data); }
RawByteString Sha1(std::string_view data) { return Digest(EVP_sha1(), data); }
RawByteString Sha256(std::string_view data) { return Digest(EVP_sha256(), data); }
RawByteString Sha384(std::string_view data) { return Digest(EVP_sha384(), data); }
RawByteString Sha512(std::string_view data) { return Digest(EVP_sha512(), data); }

RawByteString Rc4(std::string_view key, std::string_view data) {
  // Comes before the key check, so empty data succeeds even with an empty key and without loading
  // the legacy provider.
  if (data.empty()) return {};
  if (key.empty()) Fail("RC4 key length");
  return RunCipher(Rc4Cipher(), key, {}, data, true);
}

RawByteString AesCbcEncrypt(std::string_view key, std::string_view iv, std::string_view data) {
  CheckBlocks(data);
  return RunCipher(AesCipher(key, true), key, iv, data, true);
}

RawByteString AesCbcDecrypt(std::string_view key, std::string_view iv, std::string_view data) {
  CheckBlocks(data);
  return RunCipher(AesCipher(key, true), key, iv, data, false);
}

RawByteString AesEcbEncrypt(std::string_view key, std::string_view data) {
  CheckBlocks(data);
  return RunCipher(AesCipher(key, false), key, {}, data, true);
}

RawByteString AesEcbDecrypt(std::string_view key, std::string_view data) {
  CheckBlocks(data);
  return RunCipher(AesCipher(key, false), key, {}, data, false);
}

OSSL_LIB_CTX* LegacyLibraryContext() {
  if (!LegacyContext().Context()) Fail("no library context");
  return LegacyContext().Context();
}

RawByteString RandomBytes(size_t count) {
  RawByteString out(count, '\0');
  if (count && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
    Fail("random generator failed");
  return out;
}

}  // namespace vl::crypto
