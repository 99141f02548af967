/*
 * Reads certificates from files, keeps them in memory and uses them to find issuers, build chains
 * and validate certificates and attribute certificates. A loaded file is sorted into one main
 * certificate and its companions, which go into the temporary storage and, on request, the file
 * storage. Issuer searches combine these two with the trusted roots and turn to the directory when
 * nothing stored fits, which adds the fetched certificate to the temporary storage. Validation
 * first builds the path up to a self-signed anchor, then checks it, and the variants with a status
 * check go on to revocation.
 */
#include "pdf/security/pki/CertificateStorages.h"

#include "pdf/security/pki/AttributeCertificate.h"
#include "pdf/security/pki/SignatureValidationInfo.h"

#include <openssl/crypto.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <optional>
#include <filesystem>
#include <fstream>

#include "pdf/security/PkiIntf.h"
#include "platform/ErrorCodes.h"
#include "platform/PDF.Crypto.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// 16 << 20 is 16,777,216 bytes. The limit is compared before the buffer is allocated.
constexpr std::uintmax_t kMaxCertificateFile = 16u << 20;
// Bounds the issuer loops of BuildCertificateChain and ChainStep, so that a long row of issuers
// ends; the starting certificate counts as one of the 32.
constexpr size_t kMaxChainDepth = 32;

enum class TCertFileFormat : uint8_t { cfUnknown, cfDer, cfPem, cfPfx, cfSpc };

// What a certificate file gave: the certificate it is about, with its key where it has one, and
// the others it carries.
struct TLoadedCertificates {
  std::shared_ptr<TX509Certificate> Main;
  std::vector<std::shared_ptr<TX509Certificate>> Others;
};

struct TBioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
using TBio = std::unique_ptr<BIO, TBioFree>;

// The BIO reads straight from AContent without copying it, so the content has to outlive the BIO.
TBio MemoryBio(const RawByteString& AContent) {
  return TBio(BIO_new_mem_buf(AContent.data(), static_cast<int>(AContent.size())));
}

// Takes the size first and then reads exactly that many bytes, so a file that shrinks in between
// fails as unreadable. An empty file gives an empty string, which the caller treats as nothing
// loaded.
RawByteString ReadCertificateFile(const UnicodeString& AFilename) {
  const std::filesystem::path path(StringToUTF8(AFilename));
  std::error_code error;
  // The overload with an error code does not throw, so a missing file gets the translated message
  // below.
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) throw Exception(TranslateText(u"Datei nicht gefunden"));
  if (size > kMaxCertificateFile) throw Exception(TranslateText(u"Unbekanntes Format oder beschädigte Datei"));
  std::ifstream in(path, std::ios::binary);
  RawByteString content(static_cast<size_t>(size), '\0');
  if (!in.read(content.data(), static_cast<std::streamsize>(size)))
    throw Exception(TranslateText(u"Datei nicht lesbar"));
  return content;
}

// A trial parse of the outer structure, which needs no password. The local pointer is advanced by
// the parser, so AContent itself stays untouched.
bool IsPfx(const RawByteString& AContent) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(AContent.data());
  PKCS12* pfx = d2i_PKCS12(nullptr, &bytes, static_cast<long>(AContent.size()));
  PKCS12_free(pfx);
  return pfx != nullptr;
}

bool IsDerCertificate(const RawByteString& AContent) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(AContent.data());
  X509* certificate = d2i_X509(nullptr, &bytes, static_cast<long>(AContent.size()));
  X509_free(certificate);
  return certificate != nullptr;
}

bool IsSpc(const RawByteString& AContent) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(AContent.data());
  PKCS7* message = d2i_PKCS7(nullptr, &bytes, static_cast<long>(AContent.size()));
  // Has to be worked out before the message is freed, since the type is read from it.
  const bool signed_data = message && PKCS7_type_is_signed(message);
  PKCS7_free(message);
  return signed_data;
}

// PEM is recognised by its marker anywhere in the content, because text may stand before the first
// block. The binary formats are told apart by trial parsing, and the first one that parses
// decides.
TCertFileFormat DetectFormat(const RawByteString& AContent) {
  if (AContent.find("-----BEGIN ") != RawByteString::npos) return TCertFileFormat::cfPem;
  if (IsDerCertificate(AContent)) return TCertFileFormat::cfDer;
  if (IsPfx(AContent)) return TCertFileFormat::cfPfx;
  if (IsSpc(AContent)) return TCertFileFormat::cfSpc;
  return TCertFileFormat::cfUnknown;
}

// The word ENCRYPTED appears both in the header "BEGIN ENCRYPTED PRIVATE KEY" and in the
// "Proc-Type: 4,ENCRYPTED" line of the traditional key format, so one search covers both.
bool NeedsPassword(TCertFileFormat AFormat, const RawByteString& AContent) {
  if (AFormat == TCertFileFormat::cfPfx) return true;
  return AFormat == TCertFileFormat::cfPem && AContent.find("ENCRYPTED") != RawByteString::npos;
}

[[noreturn]] void FailPassword() { throw Exception(TextToTranslate(u"Ungültiges Passwort")); }

using TSafeBags = std::unique_ptr<STACK_OF(PKCS12_SAFEBAG), decltype([](STACK_OF(PKCS12_SAFEBAG) * ABags) {
                                     // Frees the bags together with the stack, so pointers taken
                                     // from it end with the TSafeBags.
                                     sk_PKCS12_SAFEBAG_pop_free(ABags, PKCS12_SAFEBAG_free);
                                   })>;

// The bags of one safe; an encrypted safe is opened in the library context that also holds the
// legacy ciphers, so that files of older programs (RC2-40) open as well.
TSafeBags SafeBags(PKCS7* ASafe, const char* APassword, int ALength) {
  switch (OBJ_obj2nid(ASafe->type)) {
    case NID_pkcs7_data:
      return TSafeBags(PKCS12_unpack_p7data(ASafe));
    case NID_pkcs7_encrypted: {
      const PKCS7_ENC_CONTENT* content = ASafe->d.encrypted ? ASafe->d.encrypted->enc_data : nullptr;
      // A null result also covers an encrypted safe without content; LoadPfx stops on it.
      if (!content || !content->enc_data) return nullptr;
      // The 1 makes OpenSSL wipe the decrypted buffer once the bags have been parsed from it.
      return TSafeBags(static_cast<STACK_OF(PKCS12_SAFEBAG)*>(
          PKCS12_item_decrypt_d2i_ex(content->algorithm, ASN1_ITEM_rptr(PKCS12_SAFEBAGS), APassword, ALength,
                                     content->enc_data, 1, crypto::LegacyLibraryContext(), nullptr)));
    }
    default:
      return nullptr;
  }
}

// Returns a key that the caller owns, or null. A plain key bag only lends its PKCS #8 structure,
// which must not be freed here; a shrouded one is decrypted into a new structure that must be.
EVP_PKEY* BagKey(const PKCS12_SAFEBAG* ABag, const char* APassword, int ALength) {
  if (PKCS12_SAFEBAG_get_nid(ABag) == NID_keyBag) return EVP_PKCS82PKEY(PKCS12_SAFEBAG_get0_p8inf(ABag));
  PKCS8_PRIV_KEY_INFO* info = PKCS12_decrypt_skey_ex(ABag, APassword, ALength, crypto::LegacyLibraryContext(), nullptr);
  EVP_PKEY* key = info ? EVP_PKCS82PKEY(info) : nullptr;
  PKCS8_PRIV_KEY_INFO_free(info);
  return key;
}

using TKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// The certificate that belongs to the key is the main one, else the first.
TLoadedCertificates LoadedFromBags(const TKey& AKey, std::vector<std::shared_ptr<TX509Certificate>> ACertificates) {
  TLoadedCertificates loaded;
  // The search also changes the match: SetPrivateKey attaches the key to the certificate that
  // accepts it, and find_if stops there, so at most one certificate receives the key. Without a
  // key nothing matches and the first certificate is taken.
  const auto own = std::find_if(ACertificates.begin(), ACertificates.end(), [&](const auto& ACertificate) {
    return AKey && ACertificate->SetPrivateKey(AKey.get());
  });
  if (own != ACertificates.end()) {
    // Copied before the erase, which invalidates the iterator.
    loaded.Main = *own;
    ACertificates.erase(own);
  } else if (!ACertificates.empty()) {
    loaded.Main = ACertificates.front();
    ACertificates.erase(ACertificates.begin());
  }
  loaded.Others = std::move(ACertificates);
  return loaded;
}

// Checks the password against the MAC, opens each safe in turn and gathers the first private key
// and the X.509 certificates. LoadedFromBags then pairs key and certificate after all safes are
// read, because the two may lie in different safes in either order.
TLoadedCertificates LoadPfx(const RawByteString& AContent, const UnicodeString& APassword) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(AContent.data());
  std::unique_ptr<PKCS12, decltype(&PKCS12_free)> pfx(d2i_PKCS12(nullptr, &bytes, static_cast<long>(AContent.size())),
                                                      &PKCS12_free);
  if (!pfx) throw Exception(TranslateText(u"Unbekanntes Format oder beschädigte Datei"));
  const TSecretText password(APassword);
  const char* pass = password.c_str();
  // A file without a MAC skips this test, so a wrong password shows up only when a safe or key is
  // decrypted.
  if (PKCS12_mac_present(pfx.get()) && !PKCS12_verify_mac(pfx.get(), pass, password.size())) {
    // An empty password may stand for none.
    if (password.size() != 0 || !PKCS12_verify_mac(pfx.get(), nullptr, 0)) FailPassword();
    // PKCS #12 derives different keys from an empty and from an absent password, so the form that
    // satisfied the MAC is also used for decrypting below.
    pass = nullptr;
  }
  const int length = pass ? password.size() : 0;
  std::unique_ptr<STACK_OF(PKCS7), decltype([](STACK_OF(PKCS7) * ASafes) { sk_PKCS7_pop_free(ASafes, PKCS7_free); })>
      safes(PKCS12_unpack_authsafes(pfx.get()));
  if (!safes) throw Exception(TranslateText(u"Unbekanntes Format oder beschädigte Datei"));
  TKey key(nullptr, &EVP_PKEY_free);
  std::vector<std::shared_ptr<TX509Certificate>> certificates;
  for (int i = 0; i < sk_PKCS7_num(safes.get()); ++i) {
    const TSafeBags bags = SafeBags(sk_PKCS7_value(safes.get(), i), pass, length);
    if (!bags) FailPassword();
    for (int j = 0; j < sk_PKCS12_SAFEBAG_num(bags.get()); ++j) {
      const PKCS12_SAFEBAG* bag = sk_PKCS12_SAFEBAG_value(bags.get(), j);
      const int kind = PKCS12_SAFEBAG_get_nid(bag);
      // Once a key is held, further key bags are passed over.
      if ((kind == NID_keyBag || kind == NID_pkcs8ShroudedKeyBag) && !key) {
        key.reset(BagKey(bag, pass, length));
        if (!key) FailPassword();
      } else if (kind == NID_certBag && PKCS12_SAFEBAG_get_bag_nid(bag) == NID_x509Certificate) {
        // The get1 call returns a reference of its own, so the certificate survives the freeing of
        // the bags.
        if (X509* certificate = PKCS12_SAFEBAG_get1_cert(bag))
          certificates.push_back(std::make_shared<TX509Certificate>(certificate, nullptr));
      }
    }
  }
  return LoadedFromBags(key, std::move(certificates));
}

// Callback that OpenSSL calls for an encrypted PEM key. It goes by the returned length, so no
// terminator is written; a password longer than the buffer gives -1, which makes the read fail
// instead of using a shortened password.
int PemPassword(char* buffer, int size, int, void* secret) {
  const auto* password = static_cast<const TSecretText*>(secret);
  if (password->size() > size) return -1;
  std::copy(password->c_str(), password->c_str() + password->size(), buffer);
  return password->size();
}

// Reads the content twice, first for certificates and then for a private key, since each PEM
// reader skips blocks of other kinds. This way the key may stand before, between or after the
// certificates. At least one certificate is required, a key is not.
TLoadedCertificates LoadPem(const RawByteString& AContent, const UnicodeString& APassword) {
  TLoadedCertificates loaded;
  std::vector<std::shared_ptr<TX509Certificate>> certificates;
  TBio bio = MemoryBio(AContent);
  while (X509* certificate = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr))
    certificates.push_back(std::make_shared<TX509Certificate>(certificate, nullptr));
  if (certificates.empty()) throw Exception(TranslateText(u"Unbekanntes Format oder beschädigte Datei"));
  const TSecretText password(APassword);
  // The first BIO has been read to its end, so the key search starts on a new one.
  bio = MemoryBio(AContent);
  EVP_PKEY* key = PEM_read_bio_PrivateKey(bio.get(), nullptr, PemPassword, const_cast<TSecretText*>(&password));
  // No key is fine for a file without one. The marker matches the plain, RSA and encrypted headers
  // alike, so a key block that is present but cannot be read counts as a wrong password.
  if (!key && AContent.find("PRIVATE KEY-----") != RawByteString::npos) FailPassword();
  for (const auto& certificate : certificates) {
    // Once Main is set the condition stops early, so the key is not offered to further
    // certificates.
    if (!loaded.Main && key && certificate->SetPrivateKey(key))
      loaded.Main = certificate;
    else
      loaded.Others.push_back(certificate);
  }
  // The certificate goes on using the key after this, so SetPrivateKey has to hold its own
  // reference. Freeing null does nothing.
  EVP_PKEY_free(key);
  if (!loaded.Main) {
    // Others cannot be empty here: there is at least one certificate, and none of them became
    // Main.
    loaded.Main = loaded.Others.front();
    loaded.Others.erase(loaded.Others.begin());
  }
  return loaded;
}

// Takes the certificates carried by signed PKCS #7 data, the first as the main one in the order of
// the file. No private key is involved.
TLoadedCertificates LoadSpc(const RawByteString& AContent) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(AContent.data());
  std::unique_ptr<PKCS7, decltype(&PKCS7_free)> message(d2i_PKCS7(nullptr, &bytes, static_cast<long>(AContent.size())),
                                                        &PKCS7_free);
  STACK_OF(X509)* certificates = message && PKCS7_type_is_signed(message.get()) ? message->d.sign->cert : nullptr;
  TLoadedCertificates loaded;
  for (int i = 0; i < sk_X509_num(certificates); ++i) {
    X509* certificate = sk_X509_value(certificates, i);
    // The message still owns its certificates and is freed on return, so each wrapper gets a
    // reference of its own.
    X509_up_ref(certificate);
    auto item = std::make_shared<TX509Certificate>(certificate, nullptr);
    if (loaded.Main) loaded.Others.push_back(item);
    else loaded.Main = item;
  }
  if (!loaded.Main) throw Exception(TranslateText(u"Unbekanntes Format oder beschädigte Datei"));
  return loaded;
}

// Only PEM and PFX use the password. An unknown format leaves the switch and ends in the exception
// below.
TLoadedCertificates LoadByFormat(TCertFileFormat AFormat, const RawByteString& AContent,
                                 const UnicodeString& APassword) {
  switch (AFormat) {
    case TCertFileFormat::cfDer: return {TX509Certificate::FromDER(AContent), {}};
    case TCertFileFormat::cfPem: return LoadPem(AContent, APassword);
    case TCertFileFormat::cfPfx: return LoadPfx(AContent, APassword);
    case TCertFileFormat::cfSpc: return LoadSpc(AContent);
    case TCertFileFormat::cfUnknown: break;
  }
  throw Exception(TranslateText(u"Unbekanntes Format oder beschädigte Datei"));
}

bool UsageAllows(X509* ACandidate, TCertUsage AUsage) {
  if (AUsage == TCertUsage::cuUnspecified) return true;
  // OpenSSL reports a missing key usage extension as all bits set. The flag test turns that into
  // 0, so a certificate without the extension is refused for a specific usage and accepted only
  // for cuUnspecified.
  const uint32_t usage = X509_get_extension_flags(ACandidate) & EXFLAG_KUSAGE ? X509_get_key_usage(ACandidate) : 0;
  return usage & (AUsage == TCertUsage::cuCertSign ? KU_KEY_CERT_SIGN : KU_CRL_SIGN);
}

// An identifier missing on either side counts as agreement; only two present and different
// identifiers rule the candidate out.
bool KeyIdentifiersAgree(X509* ACertificate, X509* ACandidate) {
  const ASN1_OCTET_STRING* subject_key = X509_get0_subject_key_id(ACandidate);
  const ASN1_OCTET_STRING* authority_key = X509_get0_authority_key_id(ACertificate);
  return !subject_key || !authority_key || ASN1_OCTET_STRING_cmp(subject_key, authority_key) == 0;
}

}  // namespace

// Returns the stored object itself and not a copy, so a private key set on the result is seen by
// later lookups.
std::shared_ptr<TX509Certificate> TMemoryCertStorage::Find(const TX509Certificate& ACertificate) const {
  for (const auto& stored : FCertificates)
    if (stored->Equals(ACertificate)) return stored;
  return nullptr;
}

namespace {

// The hash of the canonical form, which X509_NAME_cmp compares; 0 when it cannot be made.
unsigned long SubjectHash(const X509_NAME* AName) {
  int ok = 0;
  const unsigned long hash = X509_NAME_hash_ex(AName, nullptr, nullptr, &ok);
  return ok ? hash : 0;
}

}  // namespace

// Stores a clone, so later changes to the argument do not reach the storage. Duplicates are not
// checked for; callers that want none call Find or LookupCertificate first.
void TMemoryCertStorage::Add(const TX509Certificate& ACertificate) {
  FCertificates.push_back(ACertificate.Clone());
  IndexSubject(FCertificates.size() - 1);
}

// The index holds positions in FCertificates, not pointers, so each change of position has to be
// followed by re-indexing.
void TMemoryCertStorage::IndexSubject(size_t AIndex) {
  FBySubjectHash[SubjectHash(X509_get_subject_name(FCertificates[AIndex]->Handle()))].push_back(AIndex);
}

// Gives the certificates with this subject in the order they were added. The hash only picks the
// bucket; the comparison sorts out different names that share a hash.
std::vector<std::shared_ptr<TX509Certificate>> TMemoryCertStorage::WithSubject(const X509_NAME* AName) const {
  std::vector<std::shared_ptr<TX509Certificate>> found;
  const auto bucket = FBySubjectHash.find(SubjectHash(AName));
  if (bucket == FBySubjectHash.end()) return found;
  for (const size_t index : bucket->second)
    if (X509_NAME_cmp(X509_get_subject_name(FCertificates[index]->Handle()), AName) == 0)
      found.push_back(FCertificates[index]);
  return found;
}

// Removes the first equal certificate and does nothing when there is none.
void TMemoryCertStorage::Remove(const TX509Certificate& ACertificate) {
  const auto found = std::find_if(FCertificates.begin(), FCertificates.end(),
                                  [&](const auto& stored) { return stored->Equals(ACertificate); });
  if (found != FCertificates.end()) RemoveAt(static_cast<int32_t>(found - FCertificates.begin()));
}

// AIndex must be a valid position, as it is not checked here. Erasing moves the later certificates
// down, for example 2 and 3 to 1 and 2 when position 1 goes, so the whole index is rebuilt.
void TMemoryCertStorage::RemoveAt(int32_t AIndex) {
  FCertificates.erase(FCertificates.begin() + AIndex);
  FBySubjectHash.clear();
  for (size_t i = 0; i < FCertificates.size(); ++i) IndexSubject(i);
}

void TMemoryCertStorage::Clear() {
  FCertificates.clear();
  FBySubjectHash.clear();
}

namespace {

// One DER element from the bytes left: its universal tag and the whole element's bytes.
struct TDerItem {
  int Tag = 0;
  bool Constructed = false;
  // Views into the caller's buffer, which must stay alive as long as the item is used.
  std::string_view Content, Whole;
};

// Takes one element off the front of ABytes; on failure ABytes is left unchanged. With the bytes
// 30 03 0A 01 02 the header is 2 and the length 3, so Whole spans 5 bytes and Content the last 3.
bool ReadDerItem(std::string_view& ABytes, TDerItem& AItem) {
  const auto* start = reinterpret_cast<const unsigned char*>(ABytes.data());
  const unsigned char* p = start;
  long length = 0;
  int tag = 0, tag_class = 0;
  const int read = ASN1_get_object(&p, &length, &tag, &tag_class, static_cast<long>(ABytes.size()));
  // 0x80 reports a broken header or a length beyond the bytes left, so the views below stay in
  // range. 0x01 reports an indefinite length, which DER does not allow.
  if ((read & 0x80) || (read & 0x01) || tag_class != V_ASN1_UNIVERSAL) return false;
  const size_t header = static_cast<size_t>(p - start), whole = header + static_cast<size_t>(length);
  AItem = {tag, (read & V_ASN1_CONSTRUCTED) != 0, ABytes.substr(header, static_cast<size_t>(length)), ABytes.substr(0, whole)};
  ABytes.remove_prefix(whole);
  return true;
}

bool IsSequence(const TDerItem& AItem) { return AItem.Tag == V_ASN1_SEQUENCE && AItem.Constructed; }

}  // namespace

// Every root belongs to FAllCertificates, and the class storages mark its rank. A certificate
// added here counts as non-qualified, but one already known keeps the class it has.
void TTrustedRootStorage::AddCertificate(const TX509Certificate& ACertificate) {
  if (FAllCertificates.Find(ACertificate)) return;
  FNonQualifiedCertificates.Add(ACertificate);
  FAllCertificates.Add(ACertificate);
}

// AIndex counts in FAllCertificates; an index out of range is ignored.
void TTrustedRootStorage::Remove(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= FAllCertificates.GetCount()) return;
  // The shared pointer keeps the certificate alive while the storages drop their entries, since
  // each Remove still compares against it.
  const std::shared_ptr<TX509Certificate> root = FAllCertificates.GetCertificate(AIndex);
  for (TMemoryCertStorage* storage : {&FQualifiedCertificates, &FAccreditedCertificates, &FNonQualifiedCertificates,
                                      &FAllCertificates})
    storage->Remove(*root);
}

// The higher class is asked first, so a root held in both storages counts as accredited. An
// unlisted certificate also gives qcNonQualified.
TQualifiedCertificateStatus TTrustedRootStorage::QualifiedCertificate(const TX509Certificate& ACertificate) const {
  if (FAccreditedCertificates.Find(ACertificate)) return TQualifiedCertificateStatus::qcQualifiedAccredited;
  if (FQualifiedCertificates.Find(ACertificate)) return TQualifiedCertificateStatus::qcQualified;
  return TQualifiedCertificateStatus::qcNonQualified;
}

// Reads a DER sequence of entries, each a sequence of one ENUMERATED byte for the class and a
// certificate. Roots are added to what is already stored, and those read before a malformed entry
// stay in place when the result is false. An empty list is valid.
bool TTrustedRootStorage::LoadFromBuffer(std::string_view ABuffer) {
  TDerItem list;
  // The last test refuses bytes after the list.
  if (!ReadDerItem(ABuffer, list) || !IsSequence(list) || !ABuffer.empty()) return false;
  for (std::string_view entries = list.Content; !entries.empty();) {
    TDerItem entry, kind, certificate;
    if (!ReadDerItem(entries, entry) || !IsSequence(entry)) return false;
    std::string_view parts = entry.Content;
    // The class has to be exactly one byte, since only Content[0] is looked at below, and nothing
    // may follow the certificate.
    if (!ReadDerItem(parts, kind) || kind.Tag != V_ASN1_ENUMERATED || kind.Content.size() != 1 ||
        !ReadDerItem(parts, certificate) || !IsSequence(certificate) || !parts.empty())
      return false;
    std::shared_ptr<TX509Certificate> root;
    try {
      // The whole element is passed, header included, because a certificate is parsed from its
      // outer SEQUENCE on.
      root = TX509Certificate::FromDER(certificate.Whole);
    } catch (const EKVException&) {
      return false;
    }
    FAllCertificates.Add(*root);
    switch (kind.Content[0]) {
      case 1: FNonQualifiedCertificates.Add(*root); break;
      case 2: FQualifiedCertificates.Add(*root); break;
      case 3: FAccreditedCertificates.Add(*root); break;
      // A root of another class value is still trusted, but is found only through FAllCertificates
      // and so counts as non-qualified.
      default: break;
    }
  }
  return true;
}

void TTrustedRootStorage::Clear() {
  for (TMemoryCertStorage* storage : {&FQualifiedCertificates, &FAccreditedCertificates, &FNonQualifiedCertificates,
                                      &FAllCertificates})
    storage->Clear();
}

namespace {

// Tests what the certificate itself must show before its trusted roots are asked: a validity of at
// most 1831 days, an issuer in Germany and, unless it is a CA, a key usage for signatures of
// intent alone.
bool CheckQualified(const TX509Certificate& ACertificate) {
  X509* certificate = ACertificate.Handle();
  const time_t from = AsTime(X509_get0_notBefore(certificate)), to = AsTime(X509_get0_notAfter(certificate));
  if (to - from > 1831 * kSecondsPerDay) return false;
  const X509_NAME* issuer = X509_get_issuer_name(certificate);
  const int country = X509_NAME_get_index_by_NID(issuer, NID_countryName, -1);
  if (country < 0) return false;
  const ASN1_STRING* value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(issuer, country));
  std::string text(reinterpret_cast<const char*>(ASN1_STRING_get0_data(value)), static_cast<size_t>(ASN1_STRING_length(value)));
  // Upper-casing lets an issuer with "de" pass as well.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (text != "DE") return false;
  // CA certificates pass here without the key usage test, because QualifiedCertificate applies
  // this function to the upper chain too.
  if (X509_check_ca(certificate) > 0) return true;
  constexpr uint32_t kOtherUses =
      KU_DIGITAL_SIGNATURE | KU_KEY_ENCIPHERMENT | KU_DATA_ENCIPHERMENT | KU_KEY_AGREEMENT | KU_KEY_CERT_SIGN | KU_CRL_SIGN;
  const uint32_t usage = X509_get_key_usage(certificate);
  // Non-repudiation must be set and none of the listed uses beside it: non-repudiation alone
  // passes, non-repudiation with digital signature does not. A certificate without the extension
  // fails.
  return (X509_get_extension_flags(certificate) & EXFLAG_KUSAGE) && (usage & KU_NON_REPUDIATION) && !(usage & kOtherUses);
}

}  // namespace

// A certificate listed among the trusted roots answers for itself. Otherwise the last two
// certificates of its chain decide, and both must pass CheckQualified as well.
TQualifiedCertificateStatus TCertificateStorageManager::QualifiedCertificate(const TX509Certificate& ACertificate) const {
  using Q = TQualifiedCertificateStatus;
  if (!CheckQualified(ACertificate)) return Q::qcNonQualified;
  if (const Q own = FTrustedRoots.QualifiedCertificate(ACertificate); own != Q::qcNonQualified) return own;
  TMemoryCertStorage chain;
  BuildCertificateChain(ACertificate, chain);
  const int32_t count = chain.GetCount();
  // A chain of one means that no issuer was found or the certificate is self-signed, so there is
  // no listed authority above it.
  if (count <= 1) return Q::qcNonQualified;
  const TX509Certificate& root = *chain.GetCertificate(count - 1);
  const TX509Certificate& below = *chain.GetCertificate(count - 2);
  if (!CheckQualified(root) || !CheckQualified(below)) return Q::qcNonQualified;
  const Q root_class = FTrustedRoots.QualifiedCertificate(root);
  // An accredited or non-qualified root settles the class at once; only a qualified root leaves
  // the question to the certificate below it.
  if (root_class != Q::qcQualified) return root_class;
  // In a chain of two, below is the certificate itself, which was found unlisted above, so the
  // result is qcQualified.
  return FTrustedRoots.QualifiedCertificate(below) == Q::qcQualifiedAccredited ? Q::qcQualifiedAccredited : Q::qcQualified;
}

// Empties what was gathered while working; the trusted roots and the policy settings stay.
void TCertificateStorageManager::Clear() {
  FTemporaryStorage.Clear();
  FFileStorage.Clear();
  FOcspResponseCache.Clear();
  FCrlCache.ClearTempCrls();
}

// Adds only certificates found in neither the temporary nor the named file storage.
void TCertificateStorageManager::AddCertificates(const TMemoryCertStorage& AStorage) {
  for (int32_t i = 0; i < AStorage.GetCount(); ++i)
    if (!LookupCertificate(*AStorage.GetCertificate(i), false)) AddCertToStorage(*AStorage.GetCertificate(i), FTemporaryStorage);
}

void TCertificateStorageManager::AddPkcs11Certificates(const TMemoryCertStorage& AStorage) {
  // Equal entries go first, so the storage takes over the passed objects instead of keeping older
  // ones beside them.
  RemovePkcs11Certificates(AStorage);
  for (int32_t i = 0; i < AStorage.GetCount(); ++i) AddCertToStorage(*AStorage.GetCertificate(i), FTemporaryStorage);
}

void TCertificateStorageManager::RemovePkcs11Certificates(const TMemoryCertStorage& AStorage) {
  for (int32_t i = 0; i < AStorage.GetCount(); ++i) FTemporaryStorage.Remove(*AStorage.GetCertificate(i));
}

void TCertificateStorageManager::RemoveAllPkcs11Certificates() {
  // Runs from the end because RemoveAt moves later entries down; counting upwards would skip the
  // one after each removal.
  for (int32_t i = FTemporaryStorage.GetCount() - 1; i >= 0; --i)
    if (FTemporaryStorage.GetCertificate(i)->GetTokenKey()) FTemporaryStorage.RemoveAt(i);
}

// Returns the DER of the main certificate, or an empty string when the file is empty or the
// password request is cancelled. Reading, decoding and parsing errors leave as one exception with
// a common introduction. The storages are changed only after the whole file has loaded, so a
// failed load leaves them as they were.
RawByteString TCertificateStorageManager::AddCertificateFromFile(const UnicodeString& AFilename,
                                                                 const UnicodeString& APassword,
                                                                 TStorageType AStorageType) {
  TLoadedCertificates loaded;
  try {
    RawByteString content = ReadCertificateFile(AFilename);
    if (content.empty()) return {};
    content = GetBinaryCertificate(content);
    if (content.empty()) return {};
    const std::filesystem::path path(StringToUTF8(AFilename));
    // The exact extension ".pfx" settles the format without looking at the content; any other
    // name, ".PFX" included, goes by DetectFormat.
    TCertFileFormat format = path.extension() == ".pfx" ? TCertFileFormat::cfPfx : DetectFormat(content);
    UnicodeString password = APassword;
    // The user is asked only when the caller gave no password and the content calls for one.
    if (password.empty() && NeedsPassword(format, content)) {
      bool cancel = false;
      FPasswordHandler.RequestPfxPassword(password, cancel);
      if (cancel) return {};
    }
    loaded = LoadByFormat(format, content, password);
    std::fill(password.begin(), password.end(), u'\0');
  } catch (const std::exception& error) {
    // Exceptions of the program carry their text as a UnicodeString; for others what() is read as
    // UTF-8.
    const auto* known = dynamic_cast<const Exception*>(&error);
    throw Exception(TranslateFormat(u"Fehler beim Laden des Zertifikats.\r\nFehlermeldung: %s",
                                    {known ? known->Message() : UTF8ToString(error.what())}));
  }
  if (AStorageType == TStorageType::stFile) AddCertToStorage(*loaded.Main, FFileStorage);
  // A certificate already stored without its key receives the key from the file, so what was
  // loaded earlier for checking can now be used for signing. If it already has one, it is left
  // alone.
  if (auto stored = FTemporaryStorage.Find(*loaded.Main); stored && loaded.Main->HasPrivateKey() && !stored->HasPrivateKey())
    stored->SetPrivateKey(loaded.Main->PrivateKey());
  else if (!stored)
    AddCertToStorage(*loaded.Main, FTemporaryStorage);
  for (const auto& other : loaded.Others)
    if (!LookupCertificate(*other, false)) AddCertToStorage(*other, FTemporaryStorage);
  return loaded.Main->GetDER();
}

// The temporary storage comes first, and the file storage takes part only once it has a file name.
// The pointers refer to members of the manager and are not owned.
std::vector<const TMemoryCertStorage*> TCertificateStorageManager::LookupOrder() const {
  std::vector<const TMemoryCertStorage*> order{&FTemporaryStorage};
  if (!FFileStorage.GetFileName().empty()) order.push_back(&FFileStorage);
  return order;
}

std::shared_ptr<TX509Certificate> TCertificateStorageManager::LookupCertificate(const TX509Certificate& ACertificate,
                                                                                bool ANeedPrivateKey) const {
  for (const TMemoryCertStorage* storage : LookupOrder()) {
    auto found = storage->Find(ACertificate);
    // When a key is needed, an equal certificate without one does not end the search; the next
    // storage may hold it with its key.
    if (found && (!ANeedPrivateKey || found->HasPrivateKey())) return found;
  }
  return nullptr;
}

// Walks through all entries instead of using the subject index, and returns the first match in
// lookup order.
std::shared_ptr<TX509Certificate> TCertificateStorageManager::LookupCertificate(const TPkcs7Issuer& AIssuer,
                                                                                bool ANeedPrivateKey) const {
  for (const TMemoryCertStorage* storage : LookupOrder())
    for (int32_t i = 0; i < storage->GetCount(); ++i) {
      const auto& candidate = storage->GetCertificate(i);
      if ((!ANeedPrivateKey || candidate->HasPrivateKey()) && MatchesIssuer(*candidate, AIssuer)) return candidate;
    }
  return nullptr;
}

// Two passes over the trusted roots, the file storage (when named) and the temporary storage; the
// key identifiers must agree in the first pass, and in both when the issuer must sign certificates.
std::shared_ptr<TX509Certificate> TCertificateStorageManager::FindIssuer(const TX509Certificate& ACertificate,
                                                                         TCertUsage AUsage) const {
  // Trusted roots come first, so a root wins over a certificate with the same subject from a file
  // or a document.
  std::vector<const TMemoryCertStorage*> order{&FTrustedRoots.GetAllCertificates()};
  if (!FFileStorage.GetFileName().empty()) order.push_back(&FFileStorage);
  order.push_back(&FTemporaryStorage);
  X509* certificate = ACertificate.Handle();
  for (int pass = 0; pass < 2; ++pass)
    for (const TMemoryCertStorage* storage : order)
      for (const auto& candidate : storage->WithSubject(X509_get_issuer_name(certificate))) {
        X509* issuer = candidate->Handle();
        // Matching goes by name, key identifiers and usage, without verifying a signature. For
        // usages other than cuCertSign the second pass accepts a candidate whose identifiers
        // differ, but only after no storage had an agreeing one.
        const bool strict = pass == 0 || AUsage == TCertUsage::cuCertSign;
        if (strict && !KeyIdentifiersAgree(certificate, issuer)) continue;
        if (UsageAllows(issuer, AUsage)) return candidate;
      }
  return nullptr;
}

// Widens the search in steps: stored issuers with the wanted usage, then stored issuers of any
// usage, and last the directory, which costs a network request. The result is null if all of them
// fail.
std::shared_ptr<TX509Certificate> TCertificateStorageManager::GetIssuerCertificate(const TX509Certificate& ACertificate,
                                                                                   TCertUsage AUsage) const {
  auto issuer = FindIssuer(ACertificate, AUsage);
  // This step reaches issuers without a key usage extension, which UsageAllows refuses for a
  // specific usage, and those whose key identifiers differ.
  if (!issuer && AUsage != TCertUsage::cuUnspecified) issuer = FindIssuer(ACertificate, TCertUsage::cuUnspecified);
  if (!issuer) issuer = FetchIssuerCertificateFromBundesNetzAgentur(X509_get_issuer_name(ACertificate.Handle()));
  return issuer;
}

// Fills AChain from the certificate upwards, the root last if it is reached. AChain has to be
// empty on entry, since the walk starts at its position 0. A missing issuer simply ends the chain,
// so callers cannot take the last entry for a root without checking.
void TCertificateStorageManager::BuildCertificateChain(const TX509Certificate& ACertificate,
                                                       TMemoryCertStorage& AChain) const {
  AChain.Add(ACertificate);
  std::shared_ptr<TX509Certificate> current = AChain.GetCertificate(0);
  while (!IsSelfSigned(current->Handle()) && static_cast<size_t>(AChain.GetCount()) < kMaxChainDepth) {
    current = GetIssuerCertificate(*current, TCertUsage::cuCertSign);
    // An issuer already in the chain means two certificates name each other in a circle, which
    // would otherwise run on to the depth limit.
    if (!current || AChain.Find(*current)) break;
    AChain.Add(*current);
  }
}

void TCertificateStorageManager::BuildCertificateChain(const RawByteString& ACertificateDER,
                                                       TRawByteStringList& AChain) const {
  AChain.Clear();
  TMemoryCertStorage chain;
  // FromDER may throw on unreadable bytes; the list has been cleared by then.
  BuildCertificateChain(*TX509Certificate::FromDER(ACertificateDER), chain);
  for (int32_t i = 0; i < chain.GetCount(); ++i) AChain.Add(chain.GetCertificate(i)->GetDER());
}

// Finds the issuer by the first directory name among the issuer names of the attribute
// certificate, then by unique identifier and key usage. Unlike GetIssuerCertificate it uses stored
// certificates alone and does not retry with a wider usage.
std::shared_ptr<TX509Certificate> TCertificateStorageManager::GetAcIssuerCertificate(
    const TX509AttributeCertificate& AAttributeCertificate, TCertUsage AUsage) const {
  RawByteString issuer;
  for (const RawByteString& name : AAttributeCertificate.FAcIssuer)
    if (issuer = DirectoryNameOf(name); !issuer.empty()) break;
  // The parser reads from the issuer string, which therefore has to stay alive and unchanged until
  // the name is built.
  const auto* bytes = reinterpret_cast<const unsigned char*>(issuer.data());
  std::unique_ptr<X509_NAME, decltype(&X509_NAME_free)> name(
      issuer.empty() ? nullptr : d2i_X509_NAME(nullptr, &bytes, static_cast<long>(issuer.size())), &X509_NAME_free);
  if (!name) return nullptr;
  std::vector<const TMemoryCertStorage*> order{&FTrustedRoots.GetAllCertificates(), &FTemporaryStorage};
  if (!FFileStorage.GetFileName().empty()) order.push_back(&FFileStorage);
  for (const TMemoryCertStorage* storage : order)
    for (const auto& candidate : storage->WithSubject(name.get())) {
      const ASN1_BIT_STRING* subject_uid = nullptr;
      X509_get0_uids(candidate->Handle(), nullptr, &subject_uid);
      const RawByteString& wanted = AAttributeCertificate.FIssuerUniqueID;  // with its unused-bits octet
      // Either both sides lack a unique identifier or both have the same one; one side alone is a
      // mismatch. The first octet of the wanted value is dropped because OpenSSL keeps the unused
      // bits apart from the data: 00 A1 B2 is compared as A1 B2.
      if ((subject_uid || !wanted.empty()) &&
          (!subject_uid || wanted.empty() ||
           wanted.substr(1) != RawByteString(reinterpret_cast<const char*>(ASN1_STRING_get0_data(subject_uid)),
                                             static_cast<size_t>(ASN1_STRING_length(subject_uid)))))
        continue;
      if (UsageAllows(candidate->Handle(), AUsage)) return candidate;
    }
  return nullptr;
}

// The chain begins with the issuer, not with the attribute certificate itself. It is left
// untouched when no issuer is found.
void TCertificateStorageManager::BuildAttributeCertificateChain(const TX509AttributeCertificate& AAttributeCertificate,
                                                                TMemoryCertStorage& AChain) const {
  if (const auto issuer = GetAcIssuerCertificate(AAttributeCertificate, TCertUsage::cuCertSign))
    BuildCertificateChain(*issuer, AChain);
}

void TCertificateStorageManager::BuildAttributeCertificateChain(const RawByteString& AAttributeCertificateDER,
                                                                TRawByteStringList& AChain) const {
  // Cleared first, so an attribute certificate that cannot be read leaves an empty list and no
  // exception.
  AChain.Clear();
  TX509AttributeCertificate attribute_certificate;
  try {
    attribute_certificate.LoadFromBuffer(AAttributeCertificateDER);
  } catch (const Exception&) {
    return;
  }
  TMemoryCertStorage chain;
  BuildAttributeCertificateChain(attribute_certificate, chain);
  for (int32_t i = 0; i < chain.GetCount(); ++i) AChain.Add(chain.GetCertificate(i)->GetDER());
}

// Checks the attribute certificate itself and then the path of its issuer, and returns true only
// if both hold. Both results are recorded in AInfo.
bool TCertificateStorageManager::ValidateAttributeCertificatePath(const TX509AttributeCertificate& AAttributeCertificate,
                                                                  TCertValidityModel AModel,
                                                                  TAttributeCertificateValidationInfo& AInfo,
                                                                  time_t AValidationTime) const {
  // The shell model judges everything at the present moment, so the time passed in is replaced.
  if (AModel == TCertValidityModel::cvmShellModel) AValidationTime = std::time(nullptr);
  const auto substitute = AAttributeCertificate.SaveToX509();
  AInfo.FQualifiedState = substitute ? QualifiedCertificate(*substitute) : TQualifiedCertificateStatus::qcNonQualified;
  AInfo.FAttributeCertificateDER = AAttributeCertificate.GetDER();
  const auto issuer = GetAcIssuerCertificate(AAttributeCertificate, TCertUsage::cuCertSign);
  if (!issuer) {
    AInfo.CertificateStatus = TCertficateStatus::csIssuerCertNotFound;
    return false;
  }
  AInfo.CertificateStatus = TCertficateStatus::csCertGood;
  // The first failing test sets the status: signature, then validity, then critical extensions.
  // Both ends of the validity period still count as valid, and any critical extension leads to a
  // failure.
  if (!AAttributeCertificate.VerifySignature(*issuer))
    AInfo.CertificateStatus = TCertficateStatus::csInvalidCertSignature;
  else if (AAttributeCertificate.GetValidFrom() > AValidationTime || AAttributeCertificate.GetValidTo() < AValidationTime)
    AInfo.CertificateStatus = TCertficateStatus::csBadValidityTime;
  else if (std::any_of(AAttributeCertificate.FExtensions.begin(), AAttributeCertificate.FExtensions.end(),
                       [](const auto& extension) { return extension.FCritical; }))
    AInfo.CertificateStatus = TCertficateStatus::csUnknownCriticalCertExtension;
  std::vector<std::shared_ptr<TX509Certificate>> chain;
  // The issuer may be a trusted root itself.
  const bool issuer_valid = ValidatePathInternal(*issuer, AModel, AInfo.FIssuerCertificatesValidationInfo, false,
                                                 AValidationTime, chain);
  return AInfo.CertificateStatus == TCertficateStatus::csCertGood && issuer_valid;
}

// Adds revocation to the path check, in order: path, status of the attribute certificate, then
// path and status of the issuer. Each step runs only if the one before succeeded.
bool TCertificateStorageManager::ValidateAttributeCertificatePathAndStatusCheck(
    const TX509AttributeCertificate& AAttributeCertificate, TCertValidityModel AModel,
    TAttributeCertificateValidationInfo& AInfo, time_t AValidationTime) {
  if (AModel == TCertValidityModel::cvmShellModel) AValidationTime = std::time(nullptr);
  // Outdated responses go before the check, so that it does not rely on them.
  FOcspResponseCache.RemoveOldResponses(std::time(nullptr));
  const auto substitute = AAttributeCertificate.SaveToX509();
  TShownStatus shown(*FProgress, TranslateFormat(u"Prüfung des Attributs-Zertifikats mit Sperr-Anfragen für %s...",
                                        {substitute ? FormatIssuerAndSerialNumber(*substitute) : UnicodeString()}));
  if (!ValidateAttributeCertificatePath(AAttributeCertificate, AModel, AInfo, AValidationTime)) return false;
  // The path check does not hand out the issuer it found, so it is looked up again.
  const auto issuer = GetAcIssuerCertificate(AAttributeCertificate, TCertUsage::cuCertSign);
  if (!issuer) {
    AInfo.CertificateStatus = TCertficateStatus::csIssuerCertNotFound;
    return false;
  }
  if (!substitute) return false;
  TRevocationCheck check(*this, AModel, AValidationTime, 0);
  check.CertificateStatusCheck(*substitute, AInfo.FRevocationInfo);
  if (AInfo.FRevocationInfo.CombinedStatus() != TRevocationStatus::rsCertGood) return false;
  AInfo.FRevocationInfo.FValidationTimeSource = TValidationTimeSource::vtsValidFrom;
  // The issuer is judged at the moment the attribute certificate became valid, except in the shell
  // model, which puts in the present time. Depth 1 skips the progress text and the cache clean-up,
  // and lets the issuer be a trusted root that is not stored elsewhere.
  return ValidateCertificatePathAndStatusCheck(*issuer, AModel, AInfo.FIssuerCertificatesValidationInfo,
                                               AAttributeCertificate.GetValidFrom(), 1);
}

// Climbs from the certificate to a self-signed one, which is handed out apart as the anchor, and
// appends the rest to AChain from the top down. A path of leaf, CA and root gives the anchor root
// and the chain CA, leaf. A self-signed start gives an anchor and adds nothing. False means that
// no self-signed certificate was reached.
bool TCertificateStorageManager::ChainStep(const std::shared_ptr<TX509Certificate>& ACertificate,
                                           std::vector<std::shared_ptr<TX509Certificate>>& AChain,
                                           std::shared_ptr<TX509Certificate>& ATrustAnchor) const {
  std::vector<std::shared_ptr<TX509Certificate>> path{ACertificate};
  bool complete = false;
  while (path.size() <= kMaxChainDepth) {
    const auto& current = path.back();
    if (IsSelfSigned(current->Handle())) {
      // Copied before pop_back, because current refers to the element that is removed.
      ATrustAnchor = current;
      path.pop_back();
      complete = true;
      break;
    }
    auto issuer = GetIssuerCertificate(*current, TCertUsage::cuCertSign);
    // Stops when no issuer is known or when it is already on the path, which would make a circle.
    if (!issuer || std::any_of(path.begin(), path.end(), [&](const auto& seen) { return seen->Equals(*issuer); })) break;
    // May move the elements of path, so current must not be used after this.
    path.push_back(issuer);
  }
  // The loop ends with 33 certificates when the limit is passed; dropping the last brings the path
  // back to 32.
  if (!complete && path.size() > kMaxChainDepth) path.pop_back();
  // A partial path is handed over as well, so the caller can show how far it got.
  AChain.insert(AChain.end(), path.rbegin(), path.rend());
  return complete;
}

// Starts from the stored copy of the certificate. With AOnlyStored an unknown certificate fails at
// once; without it, a trusted root may also be the start. Both outputs are reset first, so results
// of an earlier call do not remain.
bool TCertificateStorageManager::BuildCertificateChainInternal(const TX509Certificate& ACertificate, bool AOnlyStored,
                                                               std::vector<std::shared_ptr<TX509Certificate>>& AChain,
                                                               std::shared_ptr<TX509Certificate>& ATrustAnchor) const {
  AChain.clear();
  ATrustAnchor.reset();
  if (auto stored = LookupCertificate(ACertificate, false)) return ChainStep(stored, AChain, ATrustAnchor);
  if (AOnlyStored) return false;
  auto anchor = FTrustedRoots.GetAllCertificates().Find(ACertificate);
  if (!anchor) return false;
  // A self-signed root is its own anchor with an empty chain; a trusted certificate signed by
  // another still needs its path upwards.
  if (IsSelfSigned(anchor->Handle())) {
    ATrustAnchor = anchor;
    return true;
  }
  return ChainStep(anchor, AChain, ATrustAnchor);
}

// Builds the chain, records it in AInfo, validates it and last asks whether the anchor is trusted.
// AChain is filled for callers that go on to check revocation.
bool TCertificateStorageManager::ValidatePathInternal(const TX509Certificate& ACertificate, TCertValidityModel AModel,
                                                      TCertificateChainValidationInfo& AInfo, bool AOnlyStored,
                                                      time_t AValidationTime,
                                                      std::vector<std::shared_ptr<TX509Certificate>>& AChain) const {
  std::shared_ptr<TX509Certificate> anchor;
  const bool built = BuildCertificateChainInternal(ACertificate, AOnlyStored, AChain, anchor);
  AInfo.Clear();
  // Indexed by the numeric value of AModel, so the order has to follow that enumeration.
  static constexpr TValidationModel kModels[] = {TValidationModel::vmChain, TValidationModel::vmShell,
                                                 TValidationModel::vmHybrid, TValidationModel::vmSigG,
                                                 TValidationModel::vmUnknown};
  AInfo.FValidationModel = kModels[static_cast<size_t>(AModel)];
  // The anchor comes first and the chain follows from the top down, so list position i + 1 belongs
  // to AChain[i] when there is an anchor. Entries are made even for an incomplete path.
  if (anchor) AInfo.FCertificateValidationInfoList.push_back({anchor->GetDER(), {}, {}});
  for (const auto& certificate : AChain) AInfo.FCertificateValidationInfoList.push_back({certificate->GetDER(), {}, {}});
  if (!built) {
    AInfo.CertificateStatus = TCertficateStatus::csIssuerCertNotFound;
    return false;
  }
  const TPathValidationSettings settings{FExplicitPolicy, FInhibitAnyPolicy, FPolicyMappingInhibit, &FInitialPolicies};
  TPathValidation validation(settings, AModel, AValidationTime);
  // The anchor is set whenever the build succeeded, so it can be dereferenced here.
  if (!validation.Validate(*anchor, AChain, AInfo)) return false;
  // Asked last, so csUntrustedRootCert means that the path was otherwise valid.
  if (!IsTrustedRootCertificate(*anchor)) {
    AInfo.CertificateStatus = TCertficateStatus::csUntrustedRootCert;
    return false;
  }
  return true;
}

// Takes only certificates present in the temporary or the named file storage, since AOnlyStored is
// true.
bool TCertificateStorageManager::ValidateCertificatePath(const TX509Certificate& ACertificate, TCertValidityModel AModel,
                                                         TCertificateChainValidationInfo& AInfo,
                                                         time_t AValidationTime) const {
  if (AModel == TCertValidityModel::cvmShellModel) AValidationTime = std::time(nullptr);
  std::vector<std::shared_ptr<TX509Certificate>> chain;
  return ValidatePathInternal(ACertificate, AModel, AInfo, true, AValidationTime, chain);
}

// Being listed is not enough: the certificate must be self-signed too, as paths end only at such
// certificates.
bool TCertificateStorageManager::IsTrustedRootCertificate(const TX509Certificate& ACertificate) const {
  return IsSelfSigned(ACertificate.Handle()) && FTrustedRoots.GetAllCertificates().Find(ACertificate) != nullptr;
}

// Copies only the valid policy of each item. A list with entries also demands an explicit policy;
// an empty list leaves that setting as it was.
void TCertificateStorageManager::SetInitialPolicies(const TPolicyList& APolicies) {
  FInitialPolicies.Clear();
  for (size_t i = 0; i < APolicies.GetCount(); ++i) FInitialPolicies.Add(APolicies.GetItem(i).ValidPolicy);
  if (APolicies.GetCount() > 0) FExplicitPolicy = true;
}

// Accepts any policy and sets no restrictions. It undoes the explicit policy demand that
// SetInitialPolicies may have switched on.
void TCertificateStorageManager::UseDefaultPathValidationSettings() {
  FExplicitPolicy = FInhibitAnyPolicy = FPolicyMappingInhibit = false;
  FInitialPolicies.Clear();
  FInitialPolicies.Add(kAnyPolicy);
}

// Validates the path and then the revocation status of its certificates. Depth 0 is the call for
// the certificate in question; greater depths are calls for the issuers met on the way, which
// share the progress text and the cleaned cache of the first.
bool TCertificateStorageManager::ValidateCertificatePathAndStatusCheck(const TX509Certificate& ACertificate,
                                                                       TCertValidityModel AModel,
                                                                       TCertificateChainValidationInfo& AInfo,
                                                                       time_t AValidationTime, int ADepth) {
  if (AModel == TCertValidityModel::cvmShellModel) AValidationTime = std::time(nullptr);
  // Declared outside the block so that the progress text stays up until the function returns, not
  // just until the block ends.
  std::optional<TShownStatus> shown;
  if (ADepth == 0) {
    shown.emplace(*FProgress, TranslateFormat(u"Prüfung des Signatur-Zertifikats mit Sperr-Anfragen für %s...",
                                     {DirectoryNameText(X509_get_subject_name(ACertificate.Handle()))}));
    FOcspResponseCache.RemoveOldResponses(std::time(nullptr));
    // An abort returns before AInfo is touched, so its contents then say nothing about this
    // certificate.
    if (FProgress->CheckAbort()) return false;
  }
  std::vector<std::shared_ptr<TX509Certificate>> chain;
  // The CRL issuers met on the way may be trust anchors themselves.
  if (!ValidatePathInternal(ACertificate, AModel, AInfo, ADepth == 0, AValidationTime, chain)) return false;
  TRevocationCheck check(*this, AModel, AValidationTime, ADepth);
  return check.CertPathStatusCheck(chain, AInfo);
}

bool TCertificateStorageManager::Add_CRL(const RawByteString& ACrlDER, const UnicodeString& ASource) {
  return FCrlCache.Add_DER_encoded_Crl(ACrlDER, TCrlSourceType::crlsourcePkcs7Embedded, ASource);
}

// Searches the stored certificates by name, trusted roots first, and then the directory. The key
// identifier narrows the choice between several certificates of one issuer, but only where both
// sides have one.
std::shared_ptr<TX509Certificate> TCertificateStorageManager::GetCrlIssuerCertificate(
    const X509_NAME* AIssuer, const ASN1_OCTET_STRING* AAuthorityKeyId) const {
  std::vector<const TMemoryCertStorage*> order{&FTrustedRoots.GetAllCertificates()};
  if (!FFileStorage.GetFileName().empty()) order.push_back(&FFileStorage);
  order.push_back(&FTemporaryStorage);
  for (const TMemoryCertStorage* storage : order)
    for (const auto& stored : storage->WithSubject(AIssuer)) {
      X509* candidate = stored->Handle();
      // Version value 2 means X.509 v3. Only a key usage extension without CRL signing rules a
      // candidate out; unlike in UsageAllows, a missing extension is accepted.
      if (X509_get_version(candidate) == 2 && (X509_get_extension_flags(candidate) & EXFLAG_KUSAGE) &&
          !(X509_get_key_usage(candidate) & KU_CRL_SIGN))
        continue;
      const ASN1_OCTET_STRING* subject_key = X509_get0_subject_key_id(candidate);
      if (AAuthorityKeyId && subject_key && ASN1_OCTET_STRING_cmp(AAuthorityKeyId, subject_key) != 0) continue;
      return stored;
    }
  return FetchIssuerCertificateFromBundesNetzAgentur(AIssuer);
}

// Finds the certificate together with its private key. ceNoPrivateKey or ceUserAbort leaves
// ASigningCert null, whereas ceCertExpired still hands out the certificate.
TKVError TCertificateStorageManager::LookupSigningCert(const TX509Certificate& ACertificate,
                                                       std::shared_ptr<TX509Certificate>& ASigningCert) {
  ASigningCert = LookupCertificate(ACertificate, true);
  if (!ASigningCert) {
    bool access = false;
    bool cancel = false;
    FPasswordHandler.RequestPrivateKeyAccess(ACertificate.GetDER(), access, cancel);
    return cancel ? TKVError::ceUserAbort : TKVError::ceNoPrivateKey;
  }
  time_t now = std::time(nullptr);
  // A positive result means that the time lies in the future, so a certificate that is not yet
  // valid is reported as ceCertExpired as well.
  if (X509_cmp_time(X509_get0_notBefore(ASigningCert->Handle()), &now) > 0 ||
      X509_cmp_time(X509_get0_notAfter(ASigningCert->Handle()), &now) < 0)
    return TKVError::ceCertExpired;
  return TKVError::ceOK;
}

// Issuers without a match are passed over silently, so ATarget may gain fewer entries than
// AIssuers has. An issuer listed twice adds its certificate twice.
void TCertificateStorageManager::LookupCertificatesFromIssuerList(const std::vector<TPkcs7Issuer>& AIssuers,
                                                                  TMemoryCertStorage& ATarget,
                                                                  bool ANeedPrivateKey) const {
  for (const TPkcs7Issuer& issuer : AIssuers)
    if (auto found = LookupCertificate(issuer, ANeedPrivateKey)) ATarget.Add(*found);
}

// Gathers revocation data for the chain into AInfo. With embedding switched off it succeeds
// without doing anything; false means that the user aborted, and AInfo may then hold data for part
// of the chain.
bool TCertificateStorageManager::FetchRevocationInfo(const TRawByteStringList& AChain,
                                                     TAdobeRevocationInformation& AInfo) {
  if (!FEmbeddRevocationInfo) return true;
  for (int32_t i = 0; i < AChain.GetCount(); ++i) {
    if (FProgress->CheckAbort()) return false;
    const auto certificate = TX509Certificate::FromDER(AChain.GetItem(i));
    // A self-signed certificate has no issuer above it that could report it as revoked.
    if (IsSelfSigned(certificate->Handle())) continue;
    // Each certificate gets a new check at the present time, starting at depth 0.
    TRevocationCheck(*this, TCertValidityModel::cvmShellModel, std::time(nullptr), 0)
        .CollectRevocationData(*certificate, AInfo);
  }
  return true;
}

}  // namespace vl
