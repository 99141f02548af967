#pragma once
// The message layer of signature verification: signed messages and RFC 3161 tokens read into the
// parts the validation records take (through the system's tag tree), and libcrypto's CMS verifier
// for the signature checks, with its failures mapped onto the message layer's codes.
#include <ctime>
#include <string_view>
#include <vector>

#include "pdf/security/pki/DerTree.h"
#include "pdf/security/pki/KV_CertificateUtils.h"
#include "pdf/security/pki/Pkcs7Envelope.h"

namespace vl {

class TCertificateStorageManager;

namespace msgcode {
constexpr int32_t kBufferTooSmall = 0x2004;
constexpr int32_t kNoSignedData = 0x200B;
constexpr int32_t kInvalidSignature = 0x200D;
constexpr int32_t kInternalError = 0x200F;
constexpr int32_t kUnsupportedDigest = 0x2014;
// The parser's code for bytes that are no message.
constexpr int32_t kInvalidAsnData = 0x1E01;
}  // namespace msgcode

struct TPkcs7Attribute {
  RawByteString Type;  // OID content octets
  std::vector<TDerTag> Values;
};

struct TPkcs7SignerRecord {
  TPkcs7Issuer Issuer;              // empty for a signer named by key identifier
  RawByteString DigestAlgorithm;    // OID content octets
  RawByteString DigestEncryptionAlgorithm;
  RawByteString SignatureValue;
  std::vector<TPkcs7Attribute> SignedAttributes;
  std::vector<TPkcs7Attribute> UnsignedAttributes;
};

struct TPkcs7SignedMessage {
  bool IsSignedData = false;
  std::vector<RawByteString> DigestAlgorithms;  // OID content octets of the SignedData's set
  std::vector<RawByteString> Certificates;
  std::vector<RawByteString> AttributeCertificates;  // each as a SEQUENCE
  RawByteString Content;                             // the encapsulated content; empty when detached
  std::vector<TPkcs7SignerRecord> Signers;
};

// Reads a PKCS#7 message (BER or DER): 0, or kInvalidAsnData for bytes that are no message.
int32_t ParsePkcs7Message(std::string_view AMessage, TPkcs7SignedMessage& ASigned);
// The values of every attribute of that type (OID content octets), in order; with AFirstOnly the
// first value of each.
std::vector<const TDerTag*> AttributeValues(const std::vector<TPkcs7Attribute>& AAttributes,
                                            const RawByteString& AType, bool AFirstOnly);

// A detached signature of a digest; the signer's certificate from the message or the storages. A
// signer whose digest algorithm the message does not list fails, as with the full verifier.
int32_t VerifyDetachedDigest(std::string_view AMessage, const RawByteString& ADigest,
                             const TCertificateStorageManager& AManager);
// An enveloping signature; its content must fit AMaxContent bytes (kBufferTooSmall otherwise).
int32_t VerifyEnveloping(std::string_view AMessage, const TCertificateStorageManager& AManager, size_t AMaxContent,
                         RawByteString& AContent);
// A signature file: detached against ADataFile, or enveloping with its content written to
// AOutputFile (either may be empty).
int32_t VerifySignatureFile(std::string_view AMessage, const UnicodeString& ADataFile, const UnicodeString& AOutputFile,
                            const TCertificateStorageManager& AManager);

struct TTimeStampToken {
  RawByteString ImprintDER;
  time_t GenerationTime = 0;
  UnicodeString AuthorityName;  // empty when the token names none
  std::vector<RawByteString> Certificates;
};

// An RFC 3161 token (a signed message of TSTInfo): 0, or kInvalidFormat.
int32_t ParseTimeStampToken(std::string_view AToken, TTimeStampToken& AParsed);

}  // namespace vl
