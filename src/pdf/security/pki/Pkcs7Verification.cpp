/*
 * Reads and verifies PKCS#7 SignedData, and reads time-stamp tokens. libcrypto parses each message
 * and does the cryptography, while a separate walk over the tag tree fills the records that
 * callers inspect. The verifying functions look up the signers' certificates in the storage
 * manager by issuer and serial number and offer them beside the message's own. A kOk from them
 * covers signatures and digests, not the certificate chain. Failures come back as message codes,
 * some derived from libcrypto's error queue, which must therefore be read before it is cleared.
 */
#include "pdf/security/pki/Pkcs7Verification.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs7.h>
#include <openssl/ts.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "pdf/security/pki/AttributeCertificate.h"
#include "pdf/security/pki/CertificateStorages.h"

namespace vl {

namespace {

using CmsPtr = std::unique_ptr<CMS_ContentInfo, decltype(&CMS_ContentInfo_free)>;
using BioPtr = std::unique_ptr<BIO, decltype(&BIO_free)>;

// The stack owns one reference to each certificate, so whoever pushes one must take a reference
// first.
struct TSignerStackFree {
  void operator()(STACK_OF(X509)* AStack) const { sk_X509_pop_free(AStack, X509_free); }
};
using TSignerStackPtr = std::unique_ptr<STACK_OF(X509), TSignerStackFree>;

// libcrypto's error queue is left empty on every exit.
struct TErrorQueueScope {
  // Declared first in each function that uses it, the scope is destroyed last: after the return
  // code has been derived from the queue, and after the other libcrypto objects are freed.
  ~TErrorQueueScope() { ERR_clear_error(); }
};

// Null for empty or unreadable input. Bytes after the message do not make it fail, because d2i
// reads one element and stops.
CmsPtr ParseCms(std::string_view AMessage) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(AMessage.data());
  return CmsPtr(AMessage.empty() ? nullptr : d2i_CMS_ContentInfo(nullptr, &bytes, static_cast<long>(AMessage.size())),
                &CMS_ContentInfo_free);
}

bool IsSignedData(const CMS_ContentInfo* AMessage) { return OBJ_obj2nid(CMS_get0_type(AMessage)) == NID_pkcs7_signed; }

// Serial numbers compare as their magnitude bytes, as the certificates give them.
RawByteString SerialBytes(const RawByteString& AIntegerContent) {
  // DER puts 00 before a magnitude whose top bit is set. So 00 9F becomes 9F, while 01 23 and a
  // lone 00 stay as they are.
  if (AIntegerContent.size() > 1 && AIntegerContent[0] == '\0' && (static_cast<uint8_t>(AIntegerContent[1]) & 0x80))
    return AIntegerContent.substr(1);
  return AIntegerContent;
}

// Gives the OID's encoded content bytes, not its dotted form, and an empty string for a malformed
// identifier.
RawByteString AlgorithmOid(const TDerTag& AAlgorithm) {
  if (AAlgorithm.GetTag() != der::kSequence || AAlgorithm.GetCount() == 0 || AAlgorithm.GetItem(0).GetTag() != der::kOid)
    return {};
  return AAlgorithm.GetItem(0).GetContent();
}

// Stops at the first malformed attribute with the earlier ones already appended; ParsePkcs7Message
// then discards the whole result.
bool ReadAttributes(const TDerTag& ASet, std::vector<TPkcs7Attribute>& AAttributes) {
  for (const TDerTag& attribute : ASet.GetItems()) {
    if (attribute.GetTag() != der::kSequence || attribute.GetCount() != 2 || attribute.GetItem(0).GetTag() != der::kOid ||
        attribute.GetItem(1).GetTag() != der::kSet)
      return false;
    AAttributes.push_back({attribute.GetItem(0).GetContent(), attribute.GetItem(1).GetItems()});
  }
  return true;
}

bool ReadSigner(const TDerTag& ASigner, TPkcs7SignerRecord& ARecord) {
  // Version, signer ID, digest algorithm, signature algorithm and signature are mandatory; the two
  // attribute sets are optional.
  if (ASigner.GetTag() != der::kSequence || ASigner.GetCount() < 5) return false;
  const TDerTag& id = ASigner.GetItem(1);
  // A signer named by key identifier has another tag here, and its Issuer stays empty without
  // being an error.
  if (id.GetTag() == der::kSequence) {
    if (id.GetCount() != 2 || id.GetItem(1).GetTag() != der::kInteger) return false;
    ARecord.Issuer = {id.GetItem(0).Encode(), SerialBytes(id.GetItem(1).GetContent())};
  }
  ARecord.DigestAlgorithm = AlgorithmOid(ASigner.GetItem(2));
  size_t next = 3;
  // The index moves on only if the [0] element is there: the signature algorithm is item 4 with
  // signed attributes and item 3 without.
  if (ASigner.GetItem(next).GetTag() == der::Context(0) &&
      !ReadAttributes(ASigner.GetItem(next++), ARecord.SignedAttributes))
    return false;
  // Five items are enough only without signed attributes. With them next is 4, and 4 + 2 > 5
  // rejects the signer.
  if (next + 2 > ASigner.GetCount()) return false;
  ARecord.DigestEncryptionAlgorithm = AlgorithmOid(ASigner.GetItem(next++));
  if (next >= ASigner.GetCount() || ASigner.GetItem(next).GetTag() != der::kOctetString) return false;
  ARecord.SignatureValue = ASigner.GetItem(next++).GetContent();
  if (next < ASigner.GetCount() && ASigner.GetItem(next).GetTag() == der::Context(1) &&
      !ReadAttributes(ASigner.GetItem(next), ARecord.UnsignedAttributes))
    return false;
  return true;
}

// A message keeps only the attribute certificates that read.
bool LoadsAsAttributeCertificate(const RawByteString& ADer) {
  TX509AttributeCertificate attribute_certificate;
  try {
    attribute_certificate.LoadFromBuffer(ADer);
  } catch (const Exception&) {
    return false;
  }
  return !attribute_certificate.GetDER().empty();
}

// SignedData: version, digest algorithms, content, [0] certificates, [1] CRLs, signer infos.
bool ReadSignedData(const TDerTag& AContentInfo, TPkcs7SignedMessage& ASigned) {
  // The outer element holds the content type and a [0] wrapper with exactly one SignedData inside.
  if (AContentInfo.GetCount() != 2 || AContentInfo.GetItem(1).GetCount() != 1) return false;
  const TDerTag& data = AContentInfo.GetItem(1).GetItem(0);
  if (data.GetTag() != der::kSequence || data.GetCount() < 4) return false;
  if (data.GetItem(1).GetTag() != der::kSet) return false;
  for (const TDerTag& algorithm : data.GetItem(1).GetItems()) ASigned.DigestAlgorithms.push_back(AlgorithmOid(algorithm));
  const TDerTag& content = data.GetItem(2);
  if (content.GetTag() != der::kSequence || content.GetCount() == 0) return false;
  // A detached message has no second item here, and Content then stays empty.
  if (content.GetCount() > 1 && content.GetItem(1).GetCount() == 1 &&
      content.GetItem(1).GetItem(0).GetTag() == der::kOctetString)
    ASigned.Content = content.GetItem(1).GetItem(0).GetContent();
  // The last item is the signer infos, so the loop stops before it. With five items only item 3 is
  // looked at; CRLs under [1] are passed over.
  for (size_t i = 3; i + 1 < data.GetCount(); ++i) {
    if (data.GetItem(i).GetTag() != der::Context(0)) continue;
    for (const TDerTag& certificate : data.GetItem(i).GetItems()) {
      if (certificate.GetTag() == der::kSequence) {
        ASigned.Certificates.push_back(certificate.Encode());
      } else if (certificate.GetTag() == der::Context(1) || certificate.GetTag() == der::Context(2)) {
        RawByteString attribute_certificate = certificate.Encode();
        // Undoes the implicit tagging, so that the attribute certificate starts with its own
        // SEQUENCE tag again and can be loaded alone.
        attribute_certificate[0] = static_cast<char>(der::kSequence);
        if (LoadsAsAttributeCertificate(attribute_certificate))
          ASigned.AttributeCertificates.push_back(std::move(attribute_certificate));
      }
    }
  }
  const TDerTag& signers = data.GetItem(data.GetCount() - 1);
  if (signers.GetTag() != der::kSet) return false;
  for (const TDerTag& signer : signers.GetItems()) {
    // The record is added first and filled in place; a failure leaves it half filled for the
    // caller to discard.
    ASigned.Signers.emplace_back();
    if (!ReadSigner(signer, ASigned.Signers.back())) return false;
  }
  return true;
}

// Empty for a signer named by key identifier. libcrypto holds the serial as magnitude bytes
// without the leading 00, which matches what SerialBytes produces.
TPkcs7Issuer SignerIssuer(CMS_SignerInfo* ASigner) {
  ASN1_OCTET_STRING* key_id = nullptr;
  X509_NAME* issuer = nullptr;
  ASN1_INTEGER* serial = nullptr;
  if (CMS_SignerInfo_get0_signer_id(ASigner, &key_id, &issuer, &serial) != 1 || !issuer || !serial) return {};
  return {NameDER(issuer), RawByteString(reinterpret_cast<const char*>(ASN1_STRING_get0_data(serial)),
                                         static_cast<size_t>(ASN1_STRING_length(serial)))};
}

// The stored certificates of the message's signers, for the verifier beside the message's own.
TSignerStackPtr StoredSignerCertificates(CMS_ContentInfo* AMessage, const TCertificateStorageManager& AManager) {
  TSignerStackPtr certificates(sk_X509_new_null());
  STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(AMessage);
  // The count is -1 for a null stack, so a message without signers skips the loop.
  for (int i = 0; i < sk_CMS_SignerInfo_num(signers); ++i) {
    const TPkcs7Issuer issuer = SignerIssuer(sk_CMS_SignerInfo_value(signers, i));
    if (issuer.IssuerDER.empty()) continue;
    if (const auto stored = AManager.LookupCertificate(issuer, false)) {
      // The returned stack frees a reference for each entry, while the stored certificate keeps
      // its own.
      X509_up_ref(stored->Handle());
      sk_X509_push(certificates.get(), stored->Handle());
    }
  }
  return certificates;
}

// The verifier's failure by its meaning.
int32_t CodeOfVerifierFailure() {
  // Takes the newest entry, so this must run straight after the failed call, before anything else
  // can add to the queue.
  const unsigned long error = ERR_peek_last_error();
  // Errors from other libcrypto parts, such as the RSA code, are reported as an invalid signature.
  if (ERR_GET_LIB(error) != ERR_LIB_CMS) return msgcode::kInvalidSignature;
  switch (ERR_GET_REASON(error)) {
    case CMS_R_SIGNER_CERTIFICATE_NOT_FOUND: return msgcode::kNoCertificate;
    case CMS_R_CONTENT_TYPE_NOT_SIGNED_DATA:
    case CMS_R_NO_CONTENT:
    case CMS_R_NO_SIGNERS: return msgcode::kNoSignedData;
    case CMS_R_UNKNOWN_DIGEST_ALGORITHM:
    case CMS_R_NO_DIGEST_SET: return msgcode::kUnsupportedDigest;
    case CMS_R_UNSUPPORTED_SIGNATURE_ALGORITHM:
    case CMS_R_NOT_SUPPORTED_FOR_THIS_KEY_TYPE: return msgcode::kUnsupportedAlgorithm;
    default: return msgcode::kInvalidSignature;
  }
}

// A signer without signed attributes signs the digest itself.
bool DigestSignatureVerifies(CMS_SignerInfo* ASigner, X509* ACertificate, const EVP_MD* AMd,
                             const RawByteString& ADigest) {
  const ASN1_OCTET_STRING* signature = CMS_SignerInfo_get0_signature(ASigner);
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
      EVP_PKEY_CTX_new(X509_get0_pubkey(ACertificate), nullptr), &EVP_PKEY_CTX_free);
  // Only 1 means verified; 0 and negative results both count as failure. ADigest goes in without
  // further hashing, so its length must fit AMd.
  return context && EVP_PKEY_verify_init(context.get()) == 1 &&
         EVP_PKEY_CTX_set_signature_md(context.get(), AMd) == 1 &&
         EVP_PKEY_verify(context.get(), ASN1_STRING_get0_data(signature),
                         static_cast<size_t>(ASN1_STRING_length(signature)),
                         reinterpret_cast<const unsigned char*>(ADigest.data()), ADigest.size()) == 1;
}

// Expects CMS_set1_signers_certs to have run on the message, since that call attaches the
// certificate this function reads. The pointers obtained here are borrowed from the signer and are
// not freed.
int32_t VerifySignerOfDigest(CMS_SignerInfo* ASigner, const RawByteString& ADigest) {
  EVP_PKEY* key = nullptr;
  X509* certificate = nullptr;
  X509_ALGOR* digest_algorithm = nullptr;
  X509_ALGOR* signature_algorithm = nullptr;
  CMS_SignerInfo_get0_algs(ASigner, &key, &certificate, &digest_algorithm, &signature_algorithm);
  if (!certificate) return msgcode::kNoCertificate;
  const EVP_MD* md = EVP_get_digestbyobj(digest_algorithm->algorithm);
  if (!md) return msgcode::kUnsupportedDigest;
  // The count is -1 when the attributes are absent, hence the comparison with zero or less.
  if (CMS_signed_get_attr_count(ASigner) <= 0)
    return DigestSignatureVerifies(ASigner, certificate, md, ADigest) ? msgcode::kOk : msgcode::kInvalidSignature;
  // This checks the signature over the signed attributes only. The content is tied in by comparing
  // the message-digest attribute with ADigest below; without that step any content would pass.
  if (CMS_SignerInfo_verify(ASigner) != 1) return CodeOfVerifierFailure();
  // The -3 demands exactly one such attribute with exactly one value; a duplicate gives null and
  // so an invalid signature.
  const auto* carried = static_cast<const ASN1_OCTET_STRING*>(
      CMS_signed_get0_data_by_OBJ(ASigner, OBJ_nid2obj(NID_pkcs9_messageDigest), -3, V_ASN1_OCTET_STRING));
  if (!carried) return msgcode::kInvalidSignature;
  const RawByteString digest(reinterpret_cast<const char*>(ASN1_STRING_get0_data(carried)),
                             static_cast<size_t>(ASN1_STRING_length(carried)));
  return digest == ADigest ? msgcode::kOk : msgcode::kInvalidSignature;
}

// CMS_BINARY keeps the content from being treated as text with converted line ends. The other flag
// leaves out the certificate chain check, which is why the calls pass no certificate store.
constexpr unsigned kVerifyFlags = CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY;

// libcrypto allocates the UTF-8 buffer, so it is freed after conversion; on a negative length
// there is nothing to free.
UnicodeString Asn1StringText(const ASN1_STRING* AString) {
  unsigned char* utf8 = nullptr;
  const int length = ASN1_STRING_to_UTF8(&utf8, AString);
  if (length < 0) return {};
  const UnicodeString text = UTF8ToString(std::string_view(reinterpret_cast<const char*>(utf8), static_cast<size_t>(length)));
  OPENSSL_free(utf8);
  return text;
}

// Four bytes print as dotted decimal. Other lengths print as hex with a colon before each further
// pair, so 20 01 0D B8 at the start of a longer address gives 2001:0DB8, with no shortening of
// zero groups.
UnicodeString IpAddressText(const ASN1_OCTET_STRING* AAddress) {
  const unsigned char* bytes = ASN1_STRING_get0_data(AAddress);
  const int length = ASN1_STRING_length(AAddress);
  std::string text;
  for (int i = 0; i < length; ++i) {
    char part[8];
    if (length == 4)
      std::snprintf(part, sizeof part, i ? ".%u" : "%u", bytes[i]);
    else
      std::snprintf(part, sizeof part, i % 2 == 0 && i ? ":%02X" : "%02X", bytes[i]);
    text += part;
  }
  return UTF8ToString(text);
}

UnicodeString GeneralNameText(const GENERAL_NAME* AName) {
  switch (AName->type) {
    case GEN_EMAIL:
    case GEN_DNS:
    case GEN_URI: return Asn1StringText(AName->d.ia5);
    case GEN_DIRNAME: return DirectoryNameText(AName->d.directoryName);
    case GEN_EDIPARTY: return AName->d.ediPartyName->partyName ? Asn1StringText(AName->d.ediPartyName->partyName) : u"";
    case GEN_IPADD: return IpAddressText(AName->d.iPAddress);
    case GEN_RID: {
      char dotted[128];
      const int length = OBJ_obj2txt(dotted, sizeof dotted, AName->d.registeredID, 1);
      // OBJ_obj2txt returns the full text length even when it had to cut the text, so the length
      // is capped at the 127 characters that fit beside the terminator.
      return length > 0 ? UTF8ToString(std::string_view(dotted, static_cast<size_t>(std::min<int>(length, 127))))
                        : UnicodeString();
    }
    case GEN_OTHERNAME: {
      const ASN1_TYPE* value = AName->d.otherName->value;
      // An OBJECT, BOOLEAN or NULL value is not held as a string, so reading asn1_string would
      // misread the union; a SEQUENCE or SET holds encoded bytes rather than text.
      return value && value->type != V_ASN1_SEQUENCE && value->type != V_ASN1_SET &&
                     value->type != V_ASN1_OBJECT && value->type != V_ASN1_BOOLEAN && value->type != V_ASN1_NULL
                 ? Asn1StringText(value->value.asn1_string)
                 : UnicodeString();
    }
    default: return {};
  }
}

}  // namespace

// A readable message of another content type returns kOk with IsSignedData false, so callers must
// look at that flag as well as the code. Signatures are not checked here.
int32_t ParsePkcs7Message(std::string_view AMessage, TPkcs7SignedMessage& ASigned) {
  TErrorQueueScope errors;
  ASigned = TPkcs7SignedMessage();
  const CmsPtr message = ParseCms(AMessage);
  if (!message) return msgcode::kInvalidAsnData;
  if (!IsSignedData(message.get())) return msgcode::kOk;
  // DER is read as it stands, so attributes keep their order; other encodings (BER, trailing
  // padding) are read in libcrypto's DER form of the message.
  TDerTag root;
  if (!TDerTag::Parse(AMessage, root)) {
    unsigned char* encoded = nullptr;
    // i2d allocates the buffer when it is given a null pointer, so the bytes are copied and the
    // buffer is freed before parsing.
    const int length = i2d_CMS_ContentInfo(message.get(), &encoded);
    if (length <= 0) return msgcode::kInvalidAsnData;
    const RawByteString der(reinterpret_cast<const char*>(encoded), static_cast<size_t>(length));
    OPENSSL_free(encoded);
    if (!TDerTag::Parse(der, root)) return msgcode::kInvalidAsnData;
  }
  if (!ReadSignedData(root, ASigned)) {
    // Drops the parts read before the failure, so callers never see a half-filled message.
    ASigned = TPkcs7SignedMessage();
    return msgcode::kInvalidAsnData;
  }
  ASigned.IsSignedData = true;
  return msgcode::kOk;
}

// The pointers lead into AAttributes and hold only while that vector lives unchanged. AType is
// compared with the OID's encoded content bytes, not its dotted form.
std::vector<const TDerTag*> AttributeValues(const std::vector<TPkcs7Attribute>& AAttributes,
                                            const RawByteString& AType, bool AFirstOnly) {
  std::vector<const TDerTag*> values;
  for (const TPkcs7Attribute& attribute : AAttributes)
    if (attribute.Type == AType)
      for (const TDerTag& value : attribute.Values) {
        values.push_back(&value);
        // Leaves only the inner loop, so the first value of each matching attribute is kept.
        // Attributes of the type holding {a, b} and {c} give a and c.
        if (AFirstOnly) break;
      }
  return values;
}

// Every signer must verify against the same ADigest, and the first failure decides the code.
int32_t VerifyDetachedDigest(std::string_view AMessage, const RawByteString& ADigest,
                             const TCertificateStorageManager& AManager) {
  TErrorQueueScope errors;
  const CmsPtr message = ParseCms(AMessage);
  if (!message) return msgcode::kInvalidAsnData;
  if (!IsSignedData(message.get())) return msgcode::kNoSignedData;
  STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(message.get());
  // Without this check a message with no signers would skip the loops below and return kOk.
  if (sk_CMS_SignerInfo_num(signers) <= 0) return msgcode::kNoSignedData;
  TPkcs7SignedMessage parts;
  if (ParsePkcs7Message(AMessage, parts) != msgcode::kOk) return msgcode::kInvalidAsnData;
  // Each signer's digest algorithm must be among those the message declares up front.
  for (const TPkcs7SignerRecord& signer : parts.Signers)
    if (std::find(parts.DigestAlgorithms.begin(), parts.DigestAlgorithms.end(), signer.DigestAlgorithm) ==
        parts.DigestAlgorithms.end())
      return msgcode::kInvalidSignature;
  const TSignerStackPtr stored = StoredSignerCertificates(message.get(), AManager);
  // Stored certificates are tried first and, with flags 0, the message's own after them. The
  // return value is not needed: a signer left without a certificate yields kNoCertificate below.
  CMS_set1_signers_certs(message.get(), stored.get(), 0);
  for (int i = 0; i < sk_CMS_SignerInfo_num(signers); ++i)
    if (const int32_t code = VerifySignerOfDigest(sk_CMS_SignerInfo_value(signers, i), ADigest); code != msgcode::kOk)
      return code;
  return msgcode::kOk;
}

// AContent is filled only after verification has succeeded and the size fits; in all other cases
// it is returned empty.
int32_t VerifyEnveloping(std::string_view AMessage, const TCertificateStorageManager& AManager, size_t AMaxContent,
                         RawByteString& AContent) {
  TErrorQueueScope errors;
  AContent.clear();
  const CmsPtr message = ParseCms(AMessage);
  if (!message) return msgcode::kInvalidAsnData;
  if (!IsSignedData(message.get())) return msgcode::kNoSignedData;
  const TSignerStackPtr stored = StoredSignerCertificates(message.get(), AManager);
  BioPtr content(BIO_new(BIO_s_mem()), &BIO_free);
  // No separate content is passed, so it must be inside the message. The verifier writes it to the
  // memory BIO.
  if (CMS_verify(message.get(), stored.get(), nullptr, nullptr, content.get(), kVerifyFlags) != 1)
    return CodeOfVerifierFailure();
  char* data = nullptr;
  const long length = BIO_get_mem_data(content.get(), &data);
  // Content of exactly AMaxContent bytes still passes. The data pointer belongs to the BIO, so the
  // bytes are copied out before it is freed.
  if (static_cast<size_t>(length) > AMaxContent) return msgcode::kBufferTooSmall;
  AContent.assign(data, static_cast<size_t>(length));
  return msgcode::kOk;
}

// An empty ADataFile means that the content is in the message; otherwise the file supplies the
// content of a detached signature. With an empty AOutputFile the content is checked but not
// written.
int32_t VerifySignatureFile(std::string_view AMessage, const UnicodeString& ADataFile, const UnicodeString& AOutputFile,
                            const TCertificateStorageManager& AManager) {
  TErrorQueueScope errors;
  const CmsPtr message = ParseCms(AMessage);
  if (!message) return msgcode::kInvalidAsnData;
  if (!IsSignedData(message.get())) return msgcode::kNoSignedData;
  BioPtr data(ADataFile.empty() ? nullptr : BIO_new_file(StringToUTF8(ADataFile).c_str(), "rb"), &BIO_free);
  // Mode "wb" empties an existing file at once, before the verifier runs and whatever its result.
  BioPtr output(AOutputFile.empty() ? nullptr : BIO_new_file(StringToUTF8(AOutputFile).c_str(), "wb"), &BIO_free);
  // A null BIO has a meaning of its own for the verifier, so a file that failed to open must be
  // caught here and not passed on as "no file".
  if ((!ADataFile.empty() && !data) || (!AOutputFile.empty() && !output)) return msgcode::kInternalError;
  const TSignerStackPtr stored = StoredSignerCertificates(message.get(), AManager);
  if (CMS_verify(message.get(), stored.get(), nullptr, data.get(), output.get(), kVerifyFlags) != 1)
    return CodeOfVerifierFailure();
  return msgcode::kOk;
}

// Extracts the token's fields without checking its signature. A failure partway can leave some
// fields set, so AParsed counts only with kOk.
int32_t ParseTimeStampToken(std::string_view AToken, TTimeStampToken& AParsed) {
  TErrorQueueScope errors;
  AParsed = TTimeStampToken();
  const auto* bytes = reinterpret_cast<const unsigned char*>(AToken.data());
  std::unique_ptr<PKCS7, decltype(&PKCS7_free)> token(
      AToken.empty() ? nullptr : d2i_PKCS7(nullptr, &bytes, static_cast<long>(AToken.size())), &PKCS7_free);
  if (!token || !PKCS7_type_is_signed(token.get())) return msgcode::kInvalidFormat;
  std::unique_ptr<TS_TST_INFO, decltype(&TS_TST_INFO_free)> info(PKCS7_to_TS_TST_INFO(token.get()), &TS_TST_INFO_free);
  if (!info) return msgcode::kInvalidFormat;

  unsigned char* imprint = nullptr;
  // The imprint is kept as its whole DER structure, hash algorithm and hash together, so comparing
  // it covers both.
  const int imprint_length = i2d_TS_MSG_IMPRINT(TS_TST_INFO_get_msg_imprint(info.get()), &imprint);
  if (imprint_length <= 0) return msgcode::kInvalidFormat;
  AParsed.ImprintDER.assign(reinterpret_cast<const char*>(imprint), static_cast<size_t>(imprint_length));
  OPENSSL_free(imprint);

  struct tm generated = {};
  if (ASN1_TIME_to_tm(TS_TST_INFO_get_time(info.get()), &generated) != 1) return msgcode::kInvalidFormat;
  // The token's time is in UTC, and timegm reads it so; mktime would shift it by the local zone.
  // Fractions of a second are not kept, as struct tm has no place for them.
  AParsed.GenerationTime = timegm(&generated);
  // The authority is optional in a token; without it AuthorityName stays empty.
  if (const GENERAL_NAME* authority = TS_TST_INFO_get_tsa(info.get())) AParsed.AuthorityName = GeneralNameText(authority);

  // Borrowed from the token and null when it carries no certificates; the count is then -1 and the
  // loop does not run.
  const STACK_OF(X509)* certificates = token->d.sign->cert;
  for (int i = 0; i < sk_X509_num(certificates); ++i) {
    unsigned char* der = nullptr;
    const int length = i2d_X509(sk_X509_value(certificates, i), &der);
    // A certificate that cannot be encoded is left out and does not fail the token.
    if (length <= 0) continue;
    AParsed.Certificates.emplace_back(reinterpret_cast<const char*>(der), static_cast<size_t>(length));
    OPENSSL_free(der);
  }
  return msgcode::kOk;
}

// AttributeCertificateInfo: v2 starts with its version and names the issuer in [0] (v2Form, the
// names first); v1 has the subject in [0] or [1] and then the issuer's general names.
}  // namespace vl
