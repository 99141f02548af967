/*
 * Reads, opens and makes CMS enveloped data in memory with libcrypto. Reading and opening start in
 * ParseEnvelope, which turns bytes into an owned CMS object or null. Open then lists the
 * recipients, finds a stored certificate with its private key, sets that key and decrypts into a
 * memory BIO. The stream form of OpenEnvelope reads the rest of its input and hands it to the
 * in-memory form. Failures found while opening come back as a result code, while making an
 * envelope raises when the cipher cannot be fetched.
 */
#include "pdf/security/pki/Pkcs7Envelope.h"

#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>

#include <memory>

#include "pdf/core/PDF.SecurityInterface.h"
#include "platform/KV_Classes.h"
#include "platform/PDF.Crypto.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// The largest envelope read into memory: PDF recipients are small, files are bounded by it too.
constexpr int64_t kMaxEnvelopeBytes = int64_t{256} << 20;

struct TCmsFree {
  void operator()(CMS_ContentInfo* cms) const { CMS_ContentInfo_free(cms); }
};
using TCms = std::unique_ptr<CMS_ContentInfo, TCmsFree>;

struct TEnvelopeBioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
using TEnvelopeBio = std::unique_ptr<BIO, TEnvelopeBioFree>;

// The stack only; the certificates stay their owners'.
struct TX509StackFree {
  void operator()(STACK_OF(X509) * stack) const { sk_X509_free(stack); }
};

TCms ParseEnvelope(std::string_view AMessage) {
  if (AMessage.empty() || static_cast<int64_t>(AMessage.size()) > kMaxEnvelopeBytes) return nullptr;
  // Created before parsing so that the object carries the legacy library context, from which the
  // later decryption takes its algorithms.
  TCms cms(CMS_ContentInfo_new_ex(crypto::LegacyLibraryContext(), nullptr));
  TEnvelopeBio in(BIO_new_mem_buf(AMessage.data(), static_cast<int>(AMessage.size())));
  if (!cms || !in) return nullptr;
  // A failed read frees the object it was given and clears the pointer.
  CMS_ContentInfo* target = cms.release();
  const bool parsed = d2i_CMS_bio(in.get(), &target) != nullptr;
  cms.reset(target);
  if (!parsed) {
    ERR_clear_error();
    return nullptr;
  }
  // Other CMS types, such as signed data, parse well too, but count as no envelope.
  if (OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_enveloped) return nullptr;
  return cms;
}

std::vector<TPkcs7Issuer> RecipientsOf(CMS_ContentInfo* ACms) {
  std::vector<TPkcs7Issuer> recipients;
  STACK_OF(CMS_RecipientInfo)* infos = CMS_get0_RecipientInfos(ACms);
  for (int i = 0; i < sk_CMS_RecipientInfo_num(infos); ++i) {
    CMS_RecipientInfo* info = sk_CMS_RecipientInfo_value(infos, i);
    if (CMS_RecipientInfo_type(info) != CMS_RECIPINFO_TRANS) continue;
    ASN1_OCTET_STRING* key_id = nullptr;
    X509_NAME* issuer = nullptr;
    ASN1_INTEGER* serial = nullptr;
    // A recipient may be named by key identifier instead; issuer and serial are then null and it
    // is left out.
    if (!CMS_RecipientInfo_ktri_get0_signer_id(info, &key_id, &issuer, &serial) || !issuer || !serial) continue;
    // The bytes are the number's magnitude without the DER sign byte: a serial encoded as 00 80
    // gives the single byte 80.
    recipients.push_back({NameDER(issuer), RawByteString(reinterpret_cast<const char*>(ASN1_STRING_get0_data(serial)),
                                                           static_cast<size_t>(ASN1_STRING_length(serial)))});
  }
  return recipients;
}

// The envelope's order outranks the storage's. If the envelope names A then B, and the storage
// holds B at 0 and A at 1, both with keys, A is chosen.
std::shared_ptr<TX509Certificate> KeyFor(const std::vector<TPkcs7Issuer>& ARecipients, const TMemoryCertStorage& AKeys) {
  for (const TPkcs7Issuer& recipient : ARecipients)
    for (int32_t i = 0; i < AKeys.GetCount(); ++i) {
      const auto& candidate = AKeys.GetCertificate(i);
      if (candidate->PrivateKey() && MatchesIssuer(*candidate, recipient)) return candidate;
    }
  return nullptr;
}

TEnvelopeResult Open(TCms cms, const TMemoryCertStorage& AKeys) {
  TEnvelopeResult result;
  if (!cms) {
    result.Code = msgcode::kInvalidFormat;
    return result;
  }
  // Filled before the key search, so a result with kNoCertificate still tells whom the envelope is
  // for.
  result.Recipients = RecipientsOf(cms.get());
  const auto key = KeyFor(result.Recipients, AKeys);
  if (!key) {
    result.Code = msgcode::kNoCertificate;
    return result;
  }
  if (!CMS_decrypt_set1_pkey(cms.get(), key->PrivateKey(), key->Handle())) {
    ERR_clear_error();
    result.Code = msgcode::kKeyDecryptionFailed;
    return result;
  }
  TEnvelopeBio out(BIO_new(BIO_s_mem()));
  // Key and certificate are null because the step above has already set the key in the object.
  if (!out || !CMS_decrypt(cms.get(), nullptr, nullptr, nullptr, out.get(), CMS_BINARY)) {
    ERR_clear_error();
    result.Code = msgcode::kContentDecryptionFailed;
    return result;
  }
  char* data = nullptr;
  const long length = BIO_get_mem_data(out.get(), &data);
  // The BIO owns the data, so it is copied before the BIO goes; the length is explicit because
  // content may hold zero bytes.
  result.Content.assign(data, static_cast<size_t>(length));
  return result;
}

// RC2 and RC4 have separate NIDs by key length: RC2 with 5 bytes becomes the 40-bit cipher, with 8
// the 64-bit one, and with another length, say 16, plain rc2_cbc. Other ciphers pass unchanged.
int32_t VariableKeyCipher(int32_t ANid, int32_t AKeyBytes) {
  if (ANid == NID_rc2_cbc || ANid == NID_rc2_40_cbc || ANid == NID_rc2_64_cbc)
    return AKeyBytes == 5 ? NID_rc2_40_cbc : AKeyBytes == 8 ? NID_rc2_64_cbc : NID_rc2_cbc;
  if (ANid == NID_rc4 || ANid == NID_rc4_40) return AKeyBytes == 5 ? NID_rc4_40 : NID_rc4;
  return ANid;
}

}  // namespace

std::vector<TPkcs7Issuer> EnvelopeRecipients(std::string_view AMessage) {
  TCms cms = ParseEnvelope(AMessage);
  return cms ? RecipientsOf(cms.get()) : std::vector<TPkcs7Issuer>{};
}

TEnvelopeResult OpenEnvelope(std::string_view AMessage, const TMemoryCertStorage& AKeys) {
  return Open(ParseEnvelope(AMessage), AKeys);
}

TEnvelopeResult OpenEnvelope(TStream& AInput, TStream& AOutput, const TMemoryCertStorage& AKeys) {
  // Counts from the current position, so bytes already read are not part of the envelope.
  const int64_t size = AInput.GetSize() - AInput.GetPosition();
  TEnvelopeResult result;
  if (size <= 0 || size > kMaxEnvelopeBytes) {
    result.Code = size <= 0 ? msgcode::kNoData : msgcode::kInvalidFormat;
    return result;
  }
  RawByteString message(static_cast<size_t>(size), '\0');
  if (AInput.Read(message.data(), size) != size) {
    result.Code = msgcode::kInvalidFormat;
    return result;
  }
  result = OpenEnvelope(message, AKeys);
  // AOutput stays untouched on failure. On success the content is there alone, while the
  // recipients remain in the result.
  if (result.Code == msgcode::kOk) {
    AOutput.Write(result.Content.data(), static_cast<int64_t>(result.Content.size()));
    result.Content.clear();
  }
  return result;
}

RawByteString MakeEnvelope(std::string_view AContent, const std::vector<std::shared_ptr<TX509Certificate>>& ARecipients,
                           int32_t ACipherNid, int32_t AKeyBytes) {
  const int32_t nid = VariableKeyCipher(
      ACipherNid == TSecurityParams::kPkcs7AlgorithmNotSet ? kDefaultEnvelopeCipher : ACipherNid, AKeyBytes);
  const char* name = OBJ_nid2sn(nid);
  std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)> cipher(
      name ? EVP_CIPHER_fetch(crypto::LegacyLibraryContext(), name, nullptr) : nullptr, &EVP_CIPHER_free);
  if (!cipher) {
    ERR_clear_error();
    throw Exception(TranslateText(u"Nicht unterstützter Algorithmus"));
  }
  std::unique_ptr<STACK_OF(X509), TX509StackFree> certificates(sk_X509_new_null());
  // The stack takes no references, so ARecipients must keep the certificates alive until the
  // encryption is done.
  for (const auto& recipient : ARecipients) sk_X509_push(certificates.get(), recipient->Handle());
  TEnvelopeBio in(BIO_new_mem_buf(AContent.data(), static_cast<int>(AContent.size())));
  // CMS_BINARY keeps the content byte for byte; without it line ends would be rewritten to CR LF.
  TCms cms(CMS_encrypt_ex(certificates.get(), in.get(), cipher.get(), CMS_BINARY, crypto::LegacyLibraryContext(), nullptr));
  unsigned char* bytes = nullptr;
  // With a null pointer i2d allocates the buffer itself, hence OPENSSL_free after the copy. A
  // failed encryption or encoding gives an empty string.
  const int length = cms ? i2d_CMS_ContentInfo(cms.get(), &bytes) : 0;
  if (length <= 0) {
    ERR_clear_error();
    return {};
  }
  RawByteString out(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
  OPENSSL_free(bytes);
  return out;
}

}  // namespace vl
