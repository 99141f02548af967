#pragma once
// X.509 certificates as the certificate layer holds them (over libcrypto), with the private key
// when one is known, and the byte forms of certificates and of PKCS#7 recipient identifiers.
#include <memory>
#include <string_view>

#include <openssl/types.h>

#include "platform/KV_Strings.h"

namespace vl {

class TPkcs11Key;

class TX509Certificate {
 public:
  // Takes over both references; the key may be null.
  TX509Certificate(X509* ACertificate, EVP_PKEY* APrivateKey);
  ~TX509Certificate();
  TX509Certificate(const TX509Certificate&) = delete;
  TX509Certificate& operator=(const TX509Certificate&) = delete;

  // Raises EKVException (ceInvalidCertificateData) for bytes that are not one DER certificate.
  static std::shared_ptr<TX509Certificate> FromDER(std::string_view ADer);
  // A copy sharing the libcrypto objects.
  std::shared_ptr<TX509Certificate> Clone() const;

  const RawByteString& GetDER() const { return FDer; }
  RawByteString GetIssuerDER() const;
  RawByteString GetSubjectDER() const;
  // The content bytes of the serial number's INTEGER, as encoded.
  RawByteString GetSerialNumber() const;
  UnicodeString GetSubjectCommonName() const;
  // The first subject entry of that attribute (a libcrypto NID) as text; empty without one.
  UnicodeString GetSubjectEntry(int ANid) const;
  // A key held here or on a token.
  bool HasPrivateKey() const { return FPrivateKey || FTokenKey; }
  // Takes a reference when the key belongs to this certificate; false otherwise.
  bool SetPrivateKey(EVP_PKEY* AKey);
  X509* Handle() const { return FCertificate; }
  // The key at hand: held here, or on a token once reached; null otherwise.
  EVP_PKEY* PrivateKey() const;
  // The key to sign with; a token key raises EPkcs11Error while its token waits for the login.
  EVP_PKEY* SigningKey() const;
  // The certificate came from a token, which holds its key; copies share it.
  const std::shared_ptr<TPkcs11Key>& GetTokenKey() const { return FTokenKey; }
  void SetTokenKey(std::shared_ptr<TPkcs11Key> AKey) { FTokenKey = std::move(AKey); }
  bool Equals(const TX509Certificate& AOther) const { return FDer == AOther.FDer; }

 private:
  X509* FCertificate;
  EVP_PKEY* FPrivateKey;
  std::shared_ptr<TPkcs11Key> FTokenKey;
  RawByteString FDer;
};

// A password or PIN as libcrypto and tokens take it; wiped when it goes.
class TSecretText {
 public:
  explicit TSecretText(const UnicodeString& ASecret);
  ~TSecretText();
  TSecretText(const TSecretText&) = delete;
  TSecretText& operator=(const TSecretText&) = delete;
  const char* c_str() const { return FText.c_str(); }
  int size() const { return static_cast<int>(FText.size()); }
  const std::string& Text() const { return FText; }

 private:
  std::string FText;
};

// Overwrites a secret before it is emptied.
void WipeText(UnicodeString& ASecret);

// A recipient or signer identifier of a PKCS#7 message: issuer name (DER) and serial number bytes.
struct TPkcs7Issuer {
  RawByteString IssuerDER;
  RawByteString SerialNumber;
};

// The DER of a distinguished name; empty when it cannot be written.
RawByteString NameDER(const X509_NAME* AName);
// The DER of an IssuerAndSerialNumber SEQUENCE.
RawByteString EncodeIssuerAndSerial(const TPkcs7Issuer& AIssuer);
// The certificate is the one the identifier names.
bool MatchesIssuer(const TX509Certificate& ACertificate, const TPkcs7Issuer& AIssuer);
// The DER of a certificate in the CR LF armour of RFC 7468, or the bytes unchanged when they do not
// begin with it; empty when the armour does not close.
RawByteString GetBinaryCertificate(const RawByteString& ACertificate);
// Base64 text (line breaks allowed) decoded; empty for text that is not Base64 or gives more than
// AMaxBytes bytes (8192 by default).
RawByteString Base64DecodeCertificate(std::string_view AText, size_t AMaxBytes = 8192);
// A DER element: tag, definite length, content.
RawByteString DerElement(uint8_t ATag, std::string_view AContent);
// A distinguished name as text, in the order and form of RFC 2253.
UnicodeString DirectoryNameText(const X509_NAME* AName);
// "issuer, SN: serial" with the serial in upper-case hexadecimal digits.
UnicodeString FormatIssuerAndSerialNumber(const TX509Certificate& ACertificate);
// The issuer is the German telecommunications regulator, whose name its certificates write in
// T.61: countryName DE and that organizationName byte for byte.
bool CertIssuedByBundesNetzAgentur(X509* ACertificate);

struct TUrlParts {
  UnicodeString Protocol, User, Password, Host, Port, Path, Parameters;
};
// The parts of a URL (protocol "http" and port "80" unless it says otherwise; "443" for https, "21"
// for ftp; an IPv6 host in brackets; "localhost" for none); answers the request part, "/" and what
// follows the host.
UnicodeString ParseURL(const UnicodeString& AURL, TUrlParts& AParts);

}  // namespace vl
