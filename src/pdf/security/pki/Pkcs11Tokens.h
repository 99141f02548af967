#pragma once
// Certificates and keys on PKCS#11 tokens and smart cards: the tokens are found through p11-kit
// (its configured modules, or one module file), their keys are used through OpenSSL's PKCS#11
// engine, so that a signature is made on the token and the private key never leaves it.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <openssl/types.h>

#include "platform/ErrorCodes.h"
#include "platform/KV_Strings.h"

namespace vl {

// The PKCS#11 return value of a token that waits for its user's login.
constexpr uint32_t kCkrUserNotLoggedIn = 0x101;

// A failure a token or its module answered, with the PKCS#11 return value.
class EPkcs11Error : public EKVException {
 public:
  explicit EPkcs11Error(uint32_t AReturnValue);
  uint32_t GetReturnValue() const { return FReturnValue; }

 private:
  uint32_t FReturnValue;
};

// The private key of a token certificate. It is reached after the login, or at once on a token that
// asks for none; the PIN goes to the token and is not kept.
class TPkcs11Key {
 public:
  // AKeyUri: the RFC 7512 address of the key on its token.
  TPkcs11Key(std::string AModuleFile, std::string AKeyUri, bool ALoginRequired);
  ~TPkcs11Key();
  TPkcs11Key(const TPkcs11Key&) = delete;
  TPkcs11Key& operator=(const TPkcs11Key&) = delete;

  // The key to sign with; raises EPkcs11Error (kCkrUserNotLoggedIn) while the token waits for the
  // login, or when the token has no such key.
  EVP_PKEY* Acquire();
  // The key once reached, else null.
  EVP_PKEY* Loaded() const;
  // Logs in with the PIN (empty: on the reader's own keypad) and reaches the key; false when the
  // token refuses the PIN or holds no such key.
  bool Login(const UnicodeString& APin);
  // Lets the key and the engine go; the token is asked again on the next use.
  void Release();

 private:
  bool Reach(const std::string* APin);

  std::string FModuleFile;
  std::string FKeyUri;
  bool FLoginRequired;
  mutable std::mutex FLock;
  ENGINE* FEngine = nullptr;  // a functional reference while the key is held
  EVP_PKEY* FKey = nullptr;
};

// A certificate of a token, with the slot it was found in.
struct TPkcs11TokenCertificate {
  uint32_t SlotID = 0;
  UnicodeString TokenLabel;
  UnicodeString Label;  // the certificate object's own label
  RawByteString CertificateDER;
  std::shared_ptr<TPkcs11Key> Key;  // null when the object carries no ID to find its key by
};

// The X.509 certificates of every token present, in module and slot order. An empty module file
// asks p11-kit's configured modules (those that only hold trust anchors left out). Raises
// EKVException (ceInvalidPkcs11Dll) when the module or p11-kit cannot be loaded.
std::vector<TPkcs11TokenCertificate> ReadPkcs11Certificates(const UnicodeString& AModuleFile);

}  // namespace vl
