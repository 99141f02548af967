/*
 * Wraps an OpenSSL certificate and an optional private key in TX509Certificate, and adds helpers
 * for names, serial numbers, PEM text, DER elements, secrets and URLs. Each TX509Certificate owns
 * one reference to the OpenSSL objects it holds and releases it in its destructor, so Clone and
 * SetPrivateKey count references up before sharing. FromDER throws on bad data, while the decoding
 * helpers return an empty result.
 */
#include "pdf/security/pki/KV_CertificateUtils.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/x509.h>

#include "pdf/security/pki/Pkcs11Tokens.h"
#include "platform/ErrorCodes.h"
#include "platform/KV_Utils.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// X509_NAME_cmp compares canonical forms, so names that differ only in letter case, string type or
// extra blanks are equal where a byte comparison would fail. A name that does not parse equals
// nothing.
bool SameName(const RawByteString& ALeft, const RawByteString& ARight) {
  const auto* left_bytes = reinterpret_cast<const unsigned char*>(ALeft.data());
  const auto* right_bytes = reinterpret_cast<const unsigned char*>(ARight.data());
  X509_NAME* left = d2i_X509_NAME(nullptr, &left_bytes, static_cast<long>(ALeft.size()));
  X509_NAME* right = d2i_X509_NAME(nullptr, &right_bytes, static_cast<long>(ARight.size()));
  const bool same = left && right && X509_NAME_cmp(left, right) == 0;
  X509_NAME_free(left);
  X509_NAME_free(right);
  return same;
}

constexpr std::string_view kPemBegin = "-----BEGIN CERTIFICATE-----\r\n";
constexpr std::string_view kPemEnd = "\r\n-----END CERTIFICATE-----\r\n";

}  // namespace

// Takes over one reference to each argument, so the caller must not free them. FDer stays empty if
// OpenSSL cannot encode the certificate.
TX509Certificate::TX509Certificate(X509* ACertificate, EVP_PKEY* APrivateKey)
    : FCertificate(ACertificate), FPrivateKey(APrivateKey) {
  unsigned char* bytes = nullptr;
  const int length = i2d_X509(FCertificate, &bytes);
  if (length > 0) {
    FDer.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    OPENSSL_free(bytes);
  }
}

TX509Certificate::~TX509Certificate() {
  X509_free(FCertificate);
  EVP_PKEY_free(FPrivateKey);
}

std::shared_ptr<TX509Certificate> TX509Certificate::FromDER(std::string_view ADer) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(ADer.data());
  X509* certificate = ADer.empty() ? nullptr : d2i_X509(nullptr, &bytes, static_cast<long>(ADer.size()));
  if (!certificate)
    throw EKVException(TKVErrorClass::fu_Certificates, TranslateText(u"Ungültige Zertifikatdaten"),
                       TKVError::ceInvalidCertificateData);
  return std::make_shared<TX509Certificate>(certificate, nullptr);
}

std::shared_ptr<TX509Certificate> TX509Certificate::Clone() const {
  // The copy frees its references in its own destructor; without these extra counts the same
  // objects would be released twice.
  X509_up_ref(FCertificate);
  if (FPrivateKey) EVP_PKEY_up_ref(FPrivateKey);
  auto copy = std::make_shared<TX509Certificate>(FCertificate, FPrivateKey);
  copy->FTokenKey = FTokenKey;
  return copy;
}

// A key held directly wins over the token key, and null comes back when there is neither.
// SigningKey follows the same order but asks the token key through Acquire instead of Loaded.
EVP_PKEY* TX509Certificate::PrivateKey() const {
  if (FPrivateKey || !FTokenKey) return FPrivateKey;
  return FTokenKey->Loaded();
}

EVP_PKEY* TX509Certificate::SigningKey() const {
  if (FPrivateKey || !FTokenKey) return FPrivateKey;
  return FTokenKey->Acquire();
}

RawByteString TX509Certificate::GetIssuerDER() const { return NameDER(X509_get_issuer_name(FCertificate)); }

RawByteString TX509Certificate::GetSubjectDER() const { return NameDER(X509_get_subject_name(FCertificate)); }

// OpenSSL stores the magnitude without DER's sign octet, so a serial encoded as 00 9F comes back
// as 9F.
RawByteString TX509Certificate::GetSerialNumber() const {
  const ASN1_INTEGER* serial = X509_get0_serialNumber(FCertificate);
  return RawByteString(reinterpret_cast<const char*>(ASN1_STRING_get0_data(serial)),
                       static_cast<size_t>(ASN1_STRING_length(serial)));
}

UnicodeString TX509Certificate::GetSubjectCommonName() const { return GetSubjectEntry(NID_commonName); }

UnicodeString TX509Certificate::GetSubjectEntry(int ANid) const {
  X509_NAME* subject = X509_get_subject_name(FCertificate);
  // Starting at -1 finds the first entry of this kind; further ones are ignored.
  const int index = subject ? X509_NAME_get_index_by_NID(subject, ANid, -1) : -1;
  if (index < 0) return {};
  unsigned char* utf8 = nullptr;
  const int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index)));
  if (length < 0) return {};
  UnicodeString name = UTF8ToString(std::string_view(reinterpret_cast<const char*>(utf8), static_cast<size_t>(length)));
  OPENSSL_free(utf8);
  return name;
}

bool TX509Certificate::SetPrivateKey(EVP_PKEY* AKey) {
  if (!AKey || X509_check_private_key(FCertificate, AKey) != 1) return false;
  // Counting up before the old key is released keeps the key alive when it is the one already
  // held. The caller keeps its own reference.
  EVP_PKEY_up_ref(AKey);
  EVP_PKEY_free(FPrivateKey);
  FPrivateKey = AKey;
  return true;
}

TSecretText::TSecretText(const UnicodeString& ASecret) : FText(StringToUTF8(ASecret)) {}

// OPENSSL_cleanse is not optimised away, as a memset just before the memory is released could be.
TSecretText::~TSecretText() { OPENSSL_cleanse(FText.data(), FText.size()); }

void WipeText(UnicodeString& ASecret) {
  // clear() alone would leave the characters in the buffer, so they are overwritten first; the
  // size is in bytes, two per character.
  OPENSSL_cleanse(ASecret.data(), ASecret.size() * sizeof(char16_t));
  ASecret.clear();
}

RawByteString NameDER(const X509_NAME* AName) {
  unsigned char* bytes = nullptr;
  const int length = i2d_X509_NAME(AName, &bytes);
  if (length <= 0) return {};
  RawByteString out(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
  OPENSSL_free(bytes);
  return out;
}

RawByteString EncodeIssuerAndSerial(const TPkcs7Issuer& AIssuer) {
  // An INTEGER needs at least one content octet, so an empty serial is written as zero. IssuerDER
  // is already a complete element and goes in unwrapped.
  RawByteString serial = AIssuer.SerialNumber.empty() ? RawByteString(1, '\0') : AIssuer.SerialNumber;
  return DerElement(0x30, AIssuer.IssuerDER + DerElement(0x02, serial));
}

bool MatchesIssuer(const TX509Certificate& ACertificate, const TPkcs7Issuer& AIssuer) {
  return ACertificate.GetSerialNumber() == AIssuer.SerialNumber && SameName(ACertificate.GetIssuerDER(), AIssuer.IssuerDER);
}

RawByteString GetBinaryCertificate(const RawByteString& ACertificate) {
  if (ACertificate.compare(0, kPemBegin.size(), kPemBegin) != 0) return ACertificate;
  // The size test keeps the subtraction from wrapping and the two markers from overlapping.
  if (ACertificate.size() < kPemBegin.size() + kPemEnd.size() ||
      ACertificate.compare(ACertificate.size() - kPemEnd.size(), kPemEnd.size(), kPemEnd) != 0)
    return {};
  return Base64DecodeCertificate(std::string_view(ACertificate)
                                     .substr(kPemBegin.size(), ACertificate.size() - kPemBegin.size() - kPemEnd.size()));
}

RawByteString Base64DecodeCertificate(std::string_view AText, size_t AMaxBytes) {
  RawByteString text;
  for (char c : AText)
    if (c != '\r' && c != '\n') text += c;
  // EVP_DecodeBlock takes whole groups of four and counts padding as data, hence the + 2: QQ==
  // gives 3 raw bytes for 1 real one and must pass with a limit of 1. The exact test follows after
  // trimming.
  if (text.empty() || text.size() % 4 != 0 || text.size() / 4 * 3 > AMaxBytes + 2) return {};
  RawByteString out(text.size() / 4 * 3, '\0');
  const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                     reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (length < 0) return {};
  size_t size = static_cast<size_t>(length);
  // Each = at the end stands for one surplus zero byte: QQ== decodes to 41 00 00 and shrinks to
  // 41.
  for (size_t i = text.size(); i > 0 && text[i - 1] == '=' && size > 0; --i) --size;
  if (size > AMaxBytes) return {};
  out.resize(size);
  return out;
}

RawByteString DerElement(uint8_t ATag, std::string_view AContent) {
  RawByteString out(1, static_cast<char>(ATag));
  const size_t length = AContent.size();
  if (length < 0x80) {
    out += static_cast<char>(length);
  } else {
    RawByteString digits;
    // A length of 200 becomes 81 C8 and one of 300 becomes 82 01 2C.
    for (size_t rest = length; rest; rest >>= 8) digits.insert(digits.begin(), static_cast<char>(rest & 0xFF));
    out += static_cast<char>(0x80 | digits.size());
    out += digits;
  }
  out.append(AContent);
  return out;
}

UnicodeString DirectoryNameText(const X509_NAME* AName) {
  std::unique_ptr<BIO, decltype(&BIO_free)> text(BIO_new(BIO_s_mem()), &BIO_free);
  // With ESC_MSB cleared, characters beyond ASCII stay as UTF-8 and are not turned into backslash
  // escapes, so UTF8ToString can read them.
  if (!text || X509_NAME_print_ex(text.get(), AName, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB) < 0) return {};
  char* data = nullptr;
  // The bytes belong to the BIO and are not terminated, so they are converted by length before it
  // is freed.
  const long length = BIO_get_mem_data(text.get(), &data);
  return UTF8ToString(std::string_view(data, static_cast<size_t>(length)));
}

UnicodeString FormatIssuerAndSerialNumber(const TX509Certificate& ACertificate) {
  return DirectoryNameText(X509_get_issuer_name(ACertificate.Handle())) + u", SN: " +
         EncodeBinToHexStr(ACertificate.GetSerialNumber());
}

bool CertIssuedByBundesNetzAgentur(X509* ACertificate) {
  // The comparison is on raw bytes: each umlaut is the T.61 pair of 0xC8 and the base letter, so
  // the same name in UTF-8 does not match.
  static const std::string kRegulator = "Regulierungsbeh\xC8orde f\xC8ur Telekommunikation und Post";
  const X509_NAME* issuer = X509_get_issuer_name(ACertificate);
  bool german = false, regulator = false;
  for (int i = 0; i < X509_NAME_entry_count(issuer); ++i) {
    const X509_NAME_ENTRY* entry = X509_NAME_get_entry(issuer, i);
    const ASN1_STRING* value = X509_NAME_ENTRY_get_data(entry);
    const std::string bytes(reinterpret_cast<const char*>(ASN1_STRING_get0_data(value)),
                            static_cast<size_t>(ASN1_STRING_length(value)));
    const int kind = OBJ_obj2nid(X509_NAME_ENTRY_get_object(entry));
    german = german || (kind == NID_countryName && bytes == "DE");
    regulator = regulator || (kind == NID_organizationName && bytes == kRegulator);
  }
  return german && regulator;
}

// Splits a URL into AParts and returns path and parameters as one request text. With scheme https
// and the rest user:pw@host:8443/a?b=1, Port is 8443, Path is /a, Parameters is b=1 and the result
// is /a?b=1.
UnicodeString ParseURL(const UnicodeString& AURL, TUrlParts& AParts) {
  AParts = {u"http", u"", u"", u"", u"80", u"", u""};
  UnicodeString rest = AURL;
  if (const size_t scheme = AURL.find(u"://"); scheme != UnicodeString::npos) {
    AParts.Protocol = AURL.substr(0, scheme);
    rest = AURL.substr(scheme + 3);
  }
  // The scheme's default is set before the host is read, so that a written port can replace it.
  if (UpperCase(AParts.Protocol) == u"HTTPS") AParts.Port = u"443";
  else if (UpperCase(AParts.Protocol) == u"FTP") AParts.Port = u"21";
  // An @ after the first slash belongs to the path and is not taken for a login.
  if (const size_t at = rest.find(u'@'); at != UnicodeString::npos && at < rest.find(u'/')) {
    const UnicodeString user = rest.substr(0, at);
    rest = rest.substr(at + 1);
    const size_t colon = user.find(u':');
    AParts.User = user.substr(0, colon);
    if (colon != UnicodeString::npos) AParts.Password = user.substr(colon + 1);
  }
  const size_t slash = rest.find(u'/');
  const UnicodeString host = rest.substr(0, slash);
  const UnicodeString remainder = slash == UnicodeString::npos ? UnicodeString() : rest.substr(slash + 1);
  // Brackets enclose an IPv6 address, whose colons must not be read as the port separator:
  // [::1]:8080 gives ::1 and 8080.
  if (!host.empty() && host[0] == u'[') {
    const size_t close = host.find(u']');
    AParts.Host = host.substr(1, close == UnicodeString::npos ? UnicodeString::npos : close - 1);
    if (close != UnicodeString::npos && close + 1 < host.size() && host[close + 1] == u':')
      AParts.Port = host.substr(close + 2);
  } else {
    const size_t colon = host.find(u':');
    AParts.Host = host.substr(0, colon);
    if (colon != UnicodeString::npos) AParts.Port = host.substr(colon + 1);
  }
  // The slash cut off above is put back, so an address without a path requests the root.
  const UnicodeString request = u"/" + remainder;
  const size_t question = request.find(u'?');
  AParts.Path = request.substr(0, question);
  if (question != UnicodeString::npos) AParts.Parameters = request.substr(question + 1);
  if (AParts.Host.empty()) AParts.Host = u"localhost";
  return request;
}

}  // namespace vl
